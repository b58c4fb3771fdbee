// MainFmDocking.cpp — the main window's right dock site, its splitter, the
// status bar's resize and hide-status cells, and the window's two timers.
#include "app/MainFm.h"

#include <cmath>
#include <exception>
#include <QDockWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QComboBox>
#include <QFrame>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QToolTip>

#include "course/ui/CsBoxDlg.h"
#include "devices/ui/GpsRealTimeDlg.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "forms/PaintSafety.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "platform/ui/PlatformDocking.h"
#include "reports/Db.h"
#include "reports/ui/DbBoxDlg.h"
#include "symbols/ui/SymBoxDlg.h"
#include "window/ViewCommands.h"

namespace {

// The dock manager and the timers call the handlers below from Qt's event loop, which an exception
// must not cross, so each handler's catch ends here with its own name as the place. The newline
// puts the exception's text below that name.
void ReportDockingError(const char* where, const std::exception& e) {
    InternalErrorMessage(QString::fromLatin1(where), QLatin1Char('\n') + QString::fromLocal8Bit(e.what()));
}

// Calls back on the events of the objects it watches.
class TEventHook : public QObject {
public:
    // The parent owns the hook and deletes it. The callback must not outlive what it captures,
    // which holds here because the window it captures is also the parent.
    TEventHook(QObject* parent, std::function<void(QObject*, QEvent*)> onEvent)
        : QObject(parent), OnEvent(std::move(onEvent)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        OnEvent(watched, event);
        // The hook only listens: false lets the event go on to the watched object, which still
        // does its own handling.
        return false;
    }

private:
    std::function<void(QObject*, QEvent*)> OnEvent;
};

// The status bar's one row of eight hide-status cells (column 3 a gap); the
// main window draws each cell and gives each hint.
class THideStatusGrid : public QWidget {
public:
    // The owner supplies the pixel sizes, the drawing and the hints, so the grid holds no state of
    // its own beyond that pointer.
    THideStatusGrid(TMainFm* owner, QWidget* parent) : QWidget(parent), Owner(owner) {
        setObjectName(QStringLiteral("HideStatusGrid"));
        setProperty("HelpContext", 16);
        // With hover on, Qt repaints the grid when the mouse enters or leaves it.
        setAttribute(Qt::WA_Hover);
    }
    int CellWidth() const { return Owner->DpiAwarePx16; }
    int GapWidth() const { return Owner->DpiAwarePx3; }
    // Eight columns, but one is the narrow gap: with 16-pixel cells and a 3-pixel gap the grid
    // asks for 7 * 16 + 3 = 115 by 16 pixels.
    QSize sizeHint() const override { return QSize(7 * CellWidth() + GapWidth(), CellWidth()); }
    // Asks the same rectangle function that places the drawn cells, so a hint belongs to the cell
    // under the mouse. The row is one cell high, so a fixed y of 1 will do. Right of the last cell
    // the answer is -1.
    int ColumnAt(int x) const {
        for (int c = 0; c < 8; ++c)
            if (Status::HideStatusCellRect(c, CellWidth(), GapWidth()).contains(x, 1))
                return c;
        return -1;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        for (int c = 0; c < 8; ++c)
            Owner->HideStatusGridDrawCell(p, c);
    }
    bool event(QEvent* e) override {
        if (e->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(e);
            const int c = ColumnAt(help->pos().x());
            // Both -1 and the gap give an empty hint, which takes down a tip still showing from
            // the neighbouring cell.
            const QString hint = c >= 0 ? Owner->HideStatusGridGridHint(c) : QString();
            if (hint.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), hint, this);
            // The tip is dealt with even when nothing is shown, so QWidget's own tooltip handling
            // must not run after it.
            return true;
        }
        return QWidget::event(e);
    }

private:
    TMainFm* Owner;
};

// Tells the symbol box and the GPS box from the other panels by id. Only these two set and clear
// CurrentlyTryingToDock in the dock callbacks.
bool IsBoxPanel(const Platform::TDockManager* m, const QDockWidget* p) {
    const QString id = m->PanelId(p);
    return id == RightBox::SymBoxId || id == RightBox::GpsBoxId;
}

}  // namespace

// Builds the right dock area in a fixed order: the manager first, then the boxes, then RightBox
// with the manager and splitter it works on, and last the callbacks that lead to the handlers
// below. The timers and the status grid follow. FreeRightDockArea takes back the pointers given
// out here.
void TMainFm::CreateRightDockArea() {
    auto* m = new Platform::TDockManager(this, RightBox::MainSiteId);
    ZELKMainFMDockmanager = m;
    // The boxes that are not built yet stand in as empty panels.
    InstallDbBox(this);
    InstallGpsRealTimeBox(this);
    InstallCsBox(this);
    RightBox::TRightDockArea area;
    area.Dockmanager = m;
    area.SymSplitter = &SymSplitter;
    area.SiteChange = [this] { LMDDockSite1Change(); };
    RightBox::Install(area);
    m->OnChange = [this] { LMDDockSite1Change(); };
    m->OnDockOver = [this] { LMDDockSite1DockOver(); };
    m->OnUpdateHotSpots = [this](unsigned& areas) { RightDockSiteUpdateHotSpots(areas); };
    m->OnSplitterMoved = [this] { SymSplitterMoved(); };
    // The symbol box's and the GPS box's start- and end-dock handlers.
    m->OnStartDock = [this, m](QDockWidget* p) {
        if (IsBoxPanel(m, p))
            CurrentlyTryingToDock = true;
    };
    // The panel list is refreshed while the flag is still set. Clearing the flag then lets
    // HideUnusedDockTimerTimer collapse a site that stayed empty.
    m->OnEndDock = [this, m](QDockWidget* p) {
        if (!IsBoxPanel(m, p))
            return;
        RightBox::UpdateDockingPanelList();
        CurrentlyTryingToDock = false;
    };

    HideUnusedDockTimer = new QTimer(this);
    // Not started here: RightDockSiteUpdateHotSpots starts it when a drag opens the site, and
    // LMDDockSite1DockOver stops it when the panel is over the site.
    HideUnusedDockTimer->setInterval(750);
    connect(HideUnusedDockTimer, &QTimer::timeout, this, [this] { HideUnusedDockTimerTimer(); });
    ViewTimer = new QTimer(this);
    ViewTimer->setInterval(1000);
    connect(ViewTimer, &QTimer::timeout, this, [this] { ViewTimerTimer(); });
    ViewTimer->start();
    // View keeps a pointer to a timer that the window owns, so FreeRightDockArea sets it back to
    // null before the window's children are deleted.
    View::SetViewTimer(ViewTimer);

    if (StatusControls) {
        auto* grid = new THideStatusGrid(this, StatusControls->HideStatus);
        auto* box = new QHBoxLayout(StatusControls->HideStatus);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(grid);
        StatusControls->HideStatusGrid = grid;
        // The status bar gets its own resize events, so the window has to watch it to keep the
        // centre panels in place.
        statusBar()->installEventFilter(new TEventHook(this, [this](QObject* watched, QEvent* event) {
            if (event->type() == QEvent::Resize && watched == statusBar())
                StatusResize();
        }));
    }
}

void TMainFm::FreeRightDockArea() {
    UninstallGpsRealTimeBox();
    RightBox::Uninstall();
    View::SetViewTimer(nullptr);
    if (StatusControls)
        StatusControls->HideStatusGrid = nullptr;
}

// Halves what the centre and view panels leave over: a bar of 1000 with panels of 200 and 100
// gives (1000 - 300) / 2 = 350. For a bar of 250 the half is -25, and the result is 0.
int TMainFm::LeftStatusWidth(int status, int center, int view) {
    if (center >= status)
        return 0;
    // A bar too narrow for both panels leaves no room on the left.
    return std::max(0, (status - center - view) / 2);
}

void TMainFm::StatusResize() {
    if (!StatusControls)
        return;
    const TStatusBarControls& c = *StatusControls;
    c.LeftStatus->setFixedWidth(LeftStatusWidth(c.Bar->width(), c.CenterStatus->width(), c.ViewStatusCb->width()));
}

// Runs once for each column inside the grid's paint event, so a failure goes to PaintSafety and
// not to ReportDockingError, which would put up its message in the middle of painting. With no
// document the cell stays undrawn.
void TMainFm::HideStatusGridDrawCell(QPainter& canvas, int column) {
    try {
        if (!CurrentKmd)
            return;
        // The cell's place comes from its column alone.
        const QRect cell = Status::HideStatusCellRect(column, DpiAwarePx16, DpiAwarePx3);
        HideStatusGridUpdate(canvas, column, cell);
    } catch (const std::exception& e) {
        PaintSafety::ReportAfterPaint(QStringLiteral("MainFm.HideStatusGridDrawCell"),
                                      QLatin1Char('\n') + QString::fromLocal8Bit(e.what()));
    }
}

QString TMainFm::HideStatusGridGridHint(int column) { return column == 3 ? QString() : GetHideStatusHint(column); }

// Copies the layout the user made into the document's DisplayPar and the settings, then puts the
// site back to its stored width. DockLayoutChanging keeps out changes that the program makes
// itself, which would otherwise be stored as the user's. DisplayPar is changed in place through
// the reference.
void TMainFm::LMDDockSite1Change() {
    if (!MapIsOpen || RightBox::DockLayoutChanging || !CurrentKmd || !ZELKMainFMDockmanager)
        return;
    try {
        Platform::TDockManager& m = *ZELKMainFMDockmanager;
        TKmd& kmd = *CurrentKmd;
        QString& dp = kmd.DisplayPar;
        RightBox::UpdateDockingPanelList();
        const std::vector<QDockWidget*> panels = m.SitePanels();
        bool showing = false;
        for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
            QDockWidget* p = *it;
            if (!p->isHidden())
                showing = true;
            const QString id = m.PanelId(p);
            int zoneA = 0;
            // FirstSplitterLeadingZone is asked only for the symbol box and fills zoneA. When it
            // returns false, neither the h field nor a Top position is touched.
            if (id == RightBox::SymBoxId && m.FirstSplitterLeadingZone(zoneA)) {
                const bool horz = GetStrFieldDef(dp, QLatin1Char('z'), QStringLiteral("VERT")) == QLatin1String("HORZ");
                // h holds the symbol box's extent along the split: its width when z is HORZ,
                // otherwise its height. The floor is 27, so a box squeezed to 20 pixels is stored
                // as 27.
                SetIntField(dp, QLatin1Char('h'), std::max(27, horz ? p->width() : p->height()));
                // The three tests are independent, so one splitter position can go to several
                // boxes at once.
                if (RealTime)
                    Cfg.GPSBoxDlgPosition.Top = zoneA;
                if (kmd.Db && kmd.Db->IsDatabase)
                    Cfg.DbBoxDlgPosition.Top = zoneA;
                if (kmd.IsThematicMap)
                    Cfg.ThematicMapEditDlgPosition.Top = zoneA;
            }
            // A hidden GPS box leaves r alone, so the height it last had while visible is kept.
            if (!p->isHidden() && id == RightBox::GpsBoxId)
                SetIntField(dp, QLatin1Char('r'), p->height());
        }
        // v is a width at 96 DPI, 268 when the document has none. It is applied only while at
        // least one panel is visible, so a site with nothing to show is not widened.
        if (showing && !panels.empty())
            m.SetSiteWidth(RightBox::Scaled(GetIntField(dp, QLatin1Char('v'), 268)));
        if (SymBoxDlgExists())
            SymBoxDlg().ResizeSymbolBox();
    } catch (const std::exception& e) {
        ReportDockingError("TMainFm.LMDDockSite1Change", e);
    }
}

void TMainFm::LMDDockSite1DockOver() {
    try {
        // An empty site used as a drop target stays open.
        HideUnusedDockTimer->stop();
    } catch (const std::exception& e) {
        ReportDockingError("TMainFm.LMDDockSite1DockOver", e);
    }
}

void TMainFm::RightDockSiteUpdateHotSpots(unsigned& areas) {
    try {
        Platform::TDockManager& m = *ZELKMainFMDockmanager;
        using namespace Platform;
        // A site that holds panels offers its four outer edges as targets, an empty one the zones
        // and tabs.
        areas = m.SitePanelCount() > 0 ? hsaSiteLeft | hsaSiteTop | hsaSiteRight | hsaSiteBottom
                                       : hsaZoneLeft | hsaZoneTop | hsaZoneRight | hsaZoneBottom | hsaTabs;
        // A collapsed site opens so that it can take the panel.
        m.SetSiteWidth(std::max(m.SiteWidth(), RightBox::Scaled(250)));
        // Starting a running timer begins its 750 ms again, so each further call puts off the
        // collapse of the empty site.
        HideUnusedDockTimer->start();
    } catch (const std::exception& e) {
        ReportDockingError("TMainFm.RightDockSiteUpdateHotSpots", e);
    }
}

// Accepts a width from MinSize up to the window's width less a scaled 50, so the splitter cannot
// cover the document area. A refused width is replaced by the present one, or by 0 without a
// manager.
bool TMainFm::SymSplitterCanResize(int& newSize) {
    if (newSize >= SymSplitter.MinSize && newSize <= width() - RightBox::Scaled(50))
        return true;
    newSize = ZELKMainFMDockmanager ? ZELKMainFMDockmanager->SiteWidth() : 0;
    return false;
}

void TMainFm::SymSplitterMoved() {
    if (!MapIsOpen || !CurrentKmd || !ZELKMainFMDockmanager)
        return;
    try {
        TKmd& kmd = *CurrentKmd;
        const int width = ZELKMainFMDockmanager->SiteWidth();
        // v defaults to 27 here, unlike in the layout.
        const int v = GetIntField(kmd.DisplayPar, QLatin1Char('v'), 27);
        // Nothing is stored when the width already matches v, except that a site under a scaled 10
        // always goes on. A document without v compares as 27, so a site standing at the layout's
        // default of 268 is still written.
        if (width >= RightBox::Scaled(10) && width == RightBox::Scaled(v))
            return;
        // Turns screen pixels back into 96 DPI units, so that the document opens alike on other
        // screens: 402 pixels at 144 DPI are stored as 402 * 96 / 144 = 268. The lower bound of 1
        // prevents a division by zero.
        SetIntField(kmd.DisplayPar, QLatin1Char('v'), int(std::lround(double(width) * 96 / std::max(1, RightBox::Ppi()))));
        kmd.SavePStringType(kmd.DisplayPar, 1024);
        // Comes after v is written, so the panel is set up again with the document already holding
        // the new width.
        RightBox::SetupRightPanel(0);
    } catch (const std::exception& e) {
        ReportDockingError("TDbBoxDlg.SymSplitterMoved", e);
    }
}

void TMainFm::HideUnusedDockTimerTimer() {
    try {
        // Returning without a stop leaves the timer running, so the question comes up again 750 ms
        // later, until the drag has ended.
        if (CurrentlyTryingToDock)
            return;
        Platform::TDockManager& m = *ZELKMainFMDockmanager;
        if (m.SiteWidth() > 0 && m.SitePanelCount() == 0)
            m.SetSiteWidth(0);
        // Otherwise the timer serves once per start, whether or not the site had to be collapsed.
        HideUnusedDockTimer->stop();
    } catch (const std::exception& e) {
        ReportDockingError("TDbBoxDlg.HideUnusedDockTimerTimer", e);
    }
}

void TMainFm::ViewTimerTimer() {
    try {
        View::HideZoomFactorFrame();
    } catch (const std::exception& e) {
        ReportDockingError("MainFm.ViewTimerTimer", e);
    }
}
