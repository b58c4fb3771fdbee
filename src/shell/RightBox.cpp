// RightBox.cpp — the right dock site's panels, their layout text and each map's stored layout.
#include "shell/RightBox.h"

#include <cmath>
#include <exception>
#include <map>
#include <stdexcept>
#include <QApplication>
#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include "course/Cs.h"
#include "course/ui/CsBoxDlg.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "forms/DpiSys.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "platform/PlatformRegistry.h"
#include "platform/ui/PlatformDocking.h"
#include "reports/Db.h"
#include "reports/ui/DbBoxDlg.h"
#include "symbols/SymbolSys.h"
#include "symbols/ui/SymBoxDlg.h"

using Platform::TDockManager;

namespace RightBox {

namespace {

TRightDockArea Area;

struct TRegistered {
    QPointer<QDockWidget> Panel;
    TPanelHooks Hooks;
};
std::map<QString, TRegistered>& Registry() {
    static std::map<QString, TRegistered> r;
    return r;
}

const QString kCrLf = QStringLiteral("\r\n");

void Report(const QString& routine, const std::exception& e) {
    InternalErrorMessage(QStringLiteral("RightBox.") + routine, QLatin1Char('\n') + QString::fromLocal8Bit(e.what()));
}

// A share of a zone; a zone of no size is no layout.
double Part(double value, double whole) {
    if (whole == 0)
        throw std::runtime_error("division by zero");
    return value / whole;
}

QString PanelZoneStart(const QString& id) { return QStringLiteral("<zone kind=\"PANEL\" id=\"") + id; }
QString ShortZone(const QString& id) { return PanelZoneStart(id) + QStringLiteral("\" visible=\"1\"/>"); }
QString ZoneDsizeBefore(const QString& id, const QString& d) {
    return PanelZoneStart(id) + QStringLiteral("\" dsize=\"") + d + QStringLiteral("\" visible=\"1\"/>");
}
QString ZoneDsizeAfter(const QString& id, const QString& d) {
    return PanelZoneStart(id) + QStringLiteral("\" visible=\"1\" dsize=\"") + d + QStringLiteral("\" />");
}
QString ZoneTwoBlanks(const QString& id, const QString& d) {
    return PanelZoneStart(id) + QStringLiteral("\" visible=\"1\"  dsize=\"") + d + QStringLiteral("\" />");
}
QString DockedSite() { return QStringLiteral("<site id=\"") + MainSiteId + QStringLiteral("\">"); }
QString OrientationZone(const QString& kind, int size) {
    return QStringLiteral("<zone kind=\"") + kind + QStringLiteral("\" size=\"") + QString::number(size) +
           QStringLiteral("\" dsize=\"1\">");
}
QString FloatingSite(int left, int top, int width, int height) {
    return QStringLiteral("<site floating=\"1\" left=\"%1\" top=\"%2\"  width=\"%3\" height=\"%4\">")
        .arg(left)
        .arg(top)
        .arg(width)
        .arg(height);
}
QByteArray Join(const QStringList& lines) { return lines.join(kCrLf).toUtf8(); }
QStringList Header() {
    return {QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"), QStringLiteral("<sitelist>")};
}

bool HasDb(const TKmd& kmd) { return kmd.Db && kmd.Db->IsDatabase; }
bool IsCourseLayout(const TKmd& kmd) { return kmd.Cs && kmd.Cs->IsCourseSetting && kmd.Cs->IsNotExportedCourseMap(); }

bool PanelVisible(const QString& id) {
    auto it = Registry().find(id);
    if (it == Registry().end())
        return false;
    if (it->second.Hooks.Visible)
        return it->second.Hooks.Visible();
    return it->second.Panel && !it->second.Panel->isHidden();
}

void ClosePanelById(const QString& id) {
    QDockWidget* p = RegisteredPanel(id);
    if (!p || p->isHidden())
        return;
    if (Area.Dockmanager)
        Area.Dockmanager->ClosePanel(p);
    else
        p->close();
}

void RescaleAndLayOutSymbolBox() {
    if (!SymBoxDlgExists())
        return;
    TSymBoxDlg& box = SymBoxDlg();
    if (!SymBoxFloating)
        box.wmDpiChanged();
    box.ResizeSymbolBox();
}

QWidget* MainWindow() { return Area.Dockmanager ? Area.Dockmanager->Window() : nullptr; }
int ClientWidth() { return MainWindow() ? MainWindow()->width() : 0; }

TLayoutFacts Facts(int siteWidth) {
    TLayoutFacts f;
    f.SiteHeight = Area.Dockmanager ? Area.Dockmanager->SiteHeight() : 0;
    f.SiteWidth = siteWidth;
    f.Ppi = Ppi();
    f.ScrollBarWidth = ScrollBarWidth();
    f.WorkMode = WorkMode;
    f.RealTime = RealTime;
    f.SymBoxFloating = SymBoxFloating;
    f.GPSBoxFloating = GPSBoxFloating;
    f.SymBoxPos = Cfg.SymBoxDlgPosition;
    f.GPSBoxPos = Cfg.GPSBoxDlgPosition;
    f.CsBoxMinSize = TCsBoxDlg::GetMinSize();
    return f;
}

// The width the site keeps, at 96 dpi, in field v.
void StoreSiteWidth(TKmd& kmd, int width) {
    SetIntField(kmd.DisplayPar, QLatin1Char('v'), int(std::lround(double(width) * 96 / std::max(1, Ppi()))));
    SaveLayoutOfPanels(kmd);
}

}  // namespace

void Install(const TRightDockArea& area) {
    Area = area;
    if (!Area.Dockmanager)
        return;
    for (auto& [id, r] : Registry())
        if (r.Panel)
            Area.Dockmanager->AddPanel(id, r.Panel);
}

void Uninstall() { Area = TRightDockArea{}; }

TDockManager* Dockmanager() { return Area.Dockmanager; }
TSymSplitter* SymSplitter() {
    static TSymSplitter none;
    return Area.SymSplitter ? Area.SymSplitter : &none;
}

void RegisterPanel(const QString& id, QDockWidget* panel, TPanelHooks hooks) {
    TRegistered& r = Registry()[id];
    if (panel) {
        r.Panel = panel;
        panel->setObjectName(id);
        if (Area.Dockmanager)
            Area.Dockmanager->AddPanel(id, panel);
    }
    if (hooks.Visible || hooks.Close || hooks.Command || hooks.ReloadData)
        r.Hooks = std::move(hooks);
}

void UnregisterPanel(const QString& id) {
    Registry().erase(id);
    if (Area.Dockmanager)
        Area.Dockmanager->RemovePanel(id);
}

namespace {

// A panel's contents, scrolled upright: as wide as they need, as high as the
// space the site or the screen leaves.
class TPanelScroll : public QScrollArea {
public:
    explicit TPanelScroll(QWidget* parent) : QScrollArea(parent) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The panel shows through, as it did behind the contents unscrolled.
        viewport()->setAutoFillBackground(false);
    }
    QSize minimumSizeHint() const override {
        QSize inner(0, 0);
        if (const QWidget* w = widget())
            inner = w->minimumSizeHint().expandedTo(w->minimumSize());
        return QSize(inner.width() + verticalScrollBar()->sizeHint().width(), std::min(inner.height(), 120));
    }
    QSize sizeHint() const override {
        const QSize inner = widget() ? widget()->sizeHint() : QSize(0, 0);
        return QSize(inner.width() + verticalScrollBar()->sizeHint().width(), inner.height());
    }

protected:
    // The contents change with their page: the site asks for the new width.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }
};

}  // namespace

QDockWidget* NewPanel(QWidget* mainWindow, const QString& id, const QString& caption, QWidget* content) {
    auto* panel = new QDockWidget(caption, mainWindow);
    if (content && (id == ExportId || id == ExpPartOfMapId)) {
        // The export panels are taller than many screens: they scroll
        // instead of stretching the site or their floating window past it.
        auto* scroll = new TPanelScroll(panel);
        scroll->setWidget(content);
        panel->setWidget(scroll);
    } else {
        panel->setWidget(content ? content : new QWidget(panel));
    }
    panel->hide();
    RegisterPanel(id, panel);
    return panel;
}

TPanelHooks PanelHooks(const QString& id) {
    auto it = Registry().find(id);
    return it == Registry().end() ? TPanelHooks{} : it->second.Hooks;
}

QDockWidget* RegisteredPanel(const QString& id) {
    auto it = Registry().find(id);
    return it == Registry().end() ? nullptr : it->second.Panel.data();
}

int Ppi() {
    if (PpiOverride > 0)
        return PpiOverride;
    return TDpiAware::PixelsPerInch(MainWindow());
}

int Scaled(int pixels) { return TDpiAware::ScalePixels(pixels, Ppi()); }

int ScrollBarWidth() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

int DocumentKind(const TKmd& kmd) {
    if (kmd.Cs && kmd.Cs->IsCourseSetting)
        return 1;
    if (HasDb(kmd))
        return kmd.IsThematicMap ? 5 : 4;
    return kmd.IsThematicMap ? 3 : 2;
}

QString Share(double value) { return QString::number(value, 'f', 2); }

TLayout MakeRightPanelLayout(TKmd& kmd, const TLayoutFacts& f) {
    TLayout l;
    QString& dp = kmd.DisplayPar;
    auto scaled = [&f](int pixels) { return TDpiAware::ScalePixels(pixels, f.Ppi); };
    const int H = f.SiteHeight;
    const int W = f.SiteWidth;
    QStringList lines = Header();
    if (IsCourseLayout(kmd)) {
        l.Course = true;
        l.CloseDbBox = true;
        l.SplitterMinSize = scaled(f.CsBoxMinSize);
        const int h = GetIntField(dp, QLatin1Char('h'), 27);
        const int r = GetIntField(dp, QLatin1Char('r'), scaled(170));
        lines << DockedSite() << OrientationZone(QStringLiteral("VERT"), H);
        lines << ZoneDsizeBefore(SymBoxId, Share(Part(h, H)));
        lines << ZoneDsizeAfter(CsBoxId, Share(Part(H - h, H)));
        if (f.RealTime)
            lines << ZoneTwoBlanks(GpsBoxId, Share(Part(r, H)));
        lines << QStringLiteral("</zone>") << QStringLiteral("</site>") << QStringLiteral("</sitelist>");
        l.LeadingZoneSize = GetIntField(dp, QLatin1Char('h'), scaled(75));
        l.Text = Join(lines);
        return l;
    }
    const bool db = HasDb(kmd);
    const bool thematic = kmd.IsThematicMap;
    const bool symDocked = !f.SymBoxFloating;
    const bool gpsDocked = f.RealTime && !f.GPSBoxFloating;
    l.CloseDbBox = !db;
    l.CloseGpsBox = !f.RealTime;
    if (f.SymBoxFloating) {
        const TScreenRect& p = f.SymBoxPos;
        lines << FloatingSite(p.Left, p.Top, p.Width(), p.Height()) << ShortZone(SymBoxId) << QStringLiteral("</site>");
    }
    if (f.RealTime && f.GPSBoxFloating) {
        const TScreenRect& p = f.GPSBoxPos;
        lines << FloatingSite(p.Left, p.Top, p.Width(), p.Height()) << ShortZone(GpsBoxId) << QStringLiteral("</site>");
    }
    const bool horz = GetStrFieldDef(dp, QLatin1Char('z'), QStringLiteral("VERT")) == QLatin1String("HORZ");
    const QString orientation = horz ? QStringLiteral("HORZ") : QStringLiteral("VERT");
    lines << DockedSite() << OrientationZone(orientation, std::max(20, horz ? W : H));

    const int h = GetIntField(dp, QLatin1Char('h'), 27);
    if (db)
        l.SplitterMinSize = horz ? scaled(268 + h) : scaled(268);
    else if (thematic)
        l.SplitterMinSize = scaled(248);
    else if (gpsDocked)
        l.SplitterMinSize = scaled(170);
    else if (symDocked)
        l.SplitterMinSize = scaled(f.ScrollBarWidth + 39);

    const int g = gpsDocked ? GetIntField(dp, QLatin1Char('r'), scaled(170)) : 0;
    const int t = thematic ? GetIntField(dp, QLatin1Char('e'), 600) : 0;
    QString symShare, dbShare;
    if (db && !horz) {
        const int h2 = GetIntField(dp, QLatin1Char('h'), 268);
        symShare = Share(Part(h2, H));
        dbShare = Share(Part(H - h2 - t - g, H));
    } else if (db) {
        if (W < h) {
            symShare = dbShare = QStringLiteral("0.50");
        } else {
            symShare = Share(Part(h, W));
            dbShare = Share(Part(std::max(W - h, 268), W));
        }
    } else {
        symShare = Share(Part(H - t - g, H));
        dbShare = QStringLiteral("0.00");
    }
    if (dbShare.startsWith(QLatin1Char('-')))
        dbShare = QStringLiteral("0.10");
    const QString gpsShare = Share(Part(g, H));

    TNumStringList& list = kmd.DockingPanelList;
    const QString symName = TDockManager::PanelName(SymBoxId);
    if (list.IsEmpty()) {
        if (symDocked)
            lines << ZoneDsizeBefore(SymBoxId, symShare);
        if (db)
            lines << ZoneDsizeBefore(DbBoxId, dbShare);
        if (gpsDocked)
            lines << ZoneDsizeBefore(GpsBoxId, gpsShare);
    } else {
        if (list.Count() == 1 && GetFirstField(list.Strings(0)) == symName) {
            list.Insert(0, orientation);
            SetStrField(dp, QLatin1Char('z'), orientation);
            l.SaveDisplayPar = true;
        }
        const bool printWindow = f.WorkMode == 34 || f.WorkMode == 35;
        bool gpsPlaced = false;
        for (int i = 1; i < list.Count(); ++i) {
            const QString n = GetFirstField(list.Strings(i));
            const bool print = n == TDockManager::PanelName(PrintId) || n == TDockManager::PanelName(CsPrintId);
            const bool exportPanel = n == TDockManager::PanelName(ExportId);
            // A print or export panel's place goes to the symbol box outside its work mode.
            if (symDocked && (n == symName || (print && !printWindow) || (exportPanel && f.WorkMode != 36))) {
                lines << ZoneDsizeBefore(SymBoxId, symShare);
                if (n != symName) {
                    QString entry = list.Strings(i);
                    SetFirstField(entry, symName);
                    list.SetStrings(i, entry);
                }
            } else if (n == TDockManager::PanelName(DbBoxId) && db) {
                lines << ZoneDsizeBefore(DbBoxId, dbShare);
            } else if (n == TDockManager::PanelName(GpsBoxId) && gpsDocked) {
                lines << ZoneDsizeBefore(GpsBoxId, gpsShare);
                gpsPlaced = true;
            }
        }
        // A list stored while no GPS session ran holds no place for its box:
        // a new session's box goes below the others, as on a map without a list.
        if (gpsDocked && !gpsPlaced)
            lines << ZoneDsizeBefore(GpsBoxId, gpsShare);
    }
    lines << QStringLiteral("</zone>") << QStringLiteral("</site>") << QStringLiteral("</sitelist>");
    l.Text = Join(lines);
    return l;
}

QByteArray MakeSingleDialogLayout(const QString& id, bool docked, int siteHeight, const TScreenRect& floating,
                                  int floatingHeight) {
    QStringList lines = Header();
    if (docked)
        lines << DockedSite() << OrientationZone(QStringLiteral("VERT"), siteHeight) << ShortZone(id)
              << QStringLiteral("</zone>") << QStringLiteral("</site>");
    else
        lines << FloatingSite(floating.Left, floating.Top, floating.Width(), floatingHeight) << ShortZone(id)
              << QStringLiteral("</site>");
    lines << QStringLiteral("</sitelist>");
    return Join(lines);
}

void SetupRightPanel(int) {
    if (DocksSaved)
        return;
    TDockManager* m = Area.Dockmanager;
    DockLayoutChanging = true;
    if (!MapIsOpen || !CurrentKmd || !m) {
        DockLayoutChanging = false;
        return;
    }
    try {
        TKmd& kmd = *CurrentKmd;
        TSymSplitter& splitter = *SymSplitter();
        splitter.Width = Scaled(WiderSplitter ? 12 : 6);
        int width = Scaled(GetIntField(kmd.DisplayPar, QLatin1Char('v'), ScrollBarWidth() + 131));
        const TLayout l = MakeRightPanelLayout(kmd, Facts(width));
        if (l.CloseDbBox)
            ClosePanelById(DbBoxId);
        if (l.CloseGpsBox)
            ClosePanelById(GpsBoxId);
        if (l.SplitterMinSize >= 0)
            splitter.MinSize = l.SplitterMinSize;
        if (l.SaveDisplayPar)
            SaveLayoutOfPanels(kmd);
        m->LoadFromStream(l.Text);   // a text the site refuses leaves it as it is
        m->ShowAllHeaders(!l.Course);
        if (l.Course) {
            m->SetLockSet(Platform::dlDockIn | Platform::dlUndockFrom | Platform::dlPanelClose);
            int leading = 0;
            if (m->FirstSplitterLeadingZone(leading))
                m->SetLeadingZoneSize(l.LeadingZoneSize);
        } else {
            m->SetLockSet(Platform::dlNone);
        }
        m->SetSiteShowing(true);
        splitter.Visible = true;

        const int client = ClientWidth();
        if (m->SitePanelCount() > 0) {
            width = std::max(width, splitter.MinSize);
            if (client - splitter.Width < width)
                width = client - splitter.Width - Scaled(80);
        } else {
            width = 0;
        }
        m->SetSizeLimits(splitter.MinSize, client - Scaled(50));
        m->SetSiteWidth(width);
        if (m->SiteWidth() > 0)
            StoreSiteWidth(kmd, m->SiteWidth());
        RescaleAndLayOutSymbolBox();
        // The course box fills itself for the map now shown.
        if (l.Course && PanelHooks(CsBoxId).ReloadData)
            PanelHooks(CsBoxId).ReloadData();
    } catch (const std::exception& e) {
        SilentErrorMessage(QStringLiteral("RightBox.SetupRightPanel\n") + QString::fromLocal8Bit(e.what()), QString(), 0);
    }
    DockLayoutChanging = false;
}

void SaveCurrentDocks() {
    TDockManager* m = Area.Dockmanager;
    if (DocksSaved || !m)
        return;
    try {
        SavedDocks = m->SaveState();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("RightBox.SaveCurrentDocks: Can't save Docks"),
                             QLatin1Char('\n') + QString::fromLocal8Bit(e.what()));
    }
    DocksSaved = true;
}

void ReloadCurrentDocks() {
    TDockManager* m = Area.Dockmanager;
    if (!MapIsOpen || !DocksSaved || InSingleDialogShowing || (m && m->Loading()))
        return;
    // The stream goes first: a panel closed by the restore must not restore again.
    const QByteArray saved = SavedDocks;
    SavedDocks.clear();
    DocksSaved = false;
    if (!m)
        return;
    if (!saved.isEmpty()) {
        DockLayoutChanging = true;
        if (!m->LoadState(saved))
            InternalErrorMessage(QStringLiteral("RightBox.ReloadCurrentDocks: Can't restore Docks"),
                                 QStringLiteral("\nthe saved state was refused"));
        DockLayoutChanging = false;
    }
    try {
        m->SetSiteWidth(m->SitePanelCount() > 0 && CurrentKmd
                            ? Scaled(GetIntField(CurrentKmd->DisplayPar, QLatin1Char('v'), 268))
                            : 0);
        const bool course = CurrentKmd && CurrentKmd->Cs && CurrentKmd->Cs->IsCourseSetting;
        if (course || m->LockSet() == Platform::dlNone) {
            if (Area.SiteChange)
                Area.SiteChange();
        } else {
            m->SetLockSet(Platform::dlNone);
        }
        SymSplitter()->Visible = true;
        DockLayoutChanging = true;
        RescaleAndLayOutSymbolBox();
    } catch (const std::exception& e) {
        Report(QStringLiteral("ReloadCurrentDocks"), e);
    }
    DockLayoutChanging = false;
}

void HideRightPanel(bool reload) {
    TDockManager* m = Area.Dockmanager;
    if (!m) {
        if (reload)
            ReloadCurrentDocks();
        return;
    }
    try {
        if (MapIsOpen) {
            m->SetSiteWidth(0);
        } else {
            SymSplitter()->Visible = false;
            m->SetSiteShowing(false);
        }
        // The docked site's panels, then the floating ones; closed last first.
        std::vector<QDockWidget*> panels = m->SitePanels();
        for (QDockWidget* p : m->AllPanels())
            if (!p->isHidden() && std::find(panels.begin(), panels.end(), p) == panels.end())
                panels.push_back(p);
        for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
            if ((*it)->isHidden())
                continue;
            ClosingDockPanels = true;
            m->ClosePanel(*it);
            ClosingDockPanels = false;
        }
    } catch (const std::exception& e) {
        ClosingDockPanels = false;
        Report(QStringLiteral("HideRightPanel"), e);
    }
    if (reload)
        ReloadCurrentDocks();
}

void SingleDialogShowing(const QString& id, int height) {
    if (!MapIsOpen)
        return;
    TDockManager* m = Area.Dockmanager;
    QDockWidget* panel = RegisteredPanel(id);
    if (!m) {
        // A window of its own, without the main window's site: the panel docks right there.
        if (!panel)
            return;
        if (auto* window = qobject_cast<QMainWindow*>(panel->parentWidget())) {
            if (window->dockWidgetArea(panel) != Qt::RightDockWidgetArea || panel->isFloating()) {
                panel->setFloating(false);
                window->addDockWidget(Qt::RightDockWidgetArea, panel);
            }
        }
        panel->show();
        return;
    }
    InSingleDialogShowing = true;
    HideRightPanel(false);
    InSingleDialogShowing = false;
    SymSplitter()->Visible = false;
    const TScreenRect& pos = Cfg.SymBoxDlgPosition;
    const int floatingHeight = height > 0 && height > pos.Height() ? height : pos.Height();
    const TKmd* kmd = CurrentKmd;
    const bool course = kmd && kmd->Cs && kmd->Cs->IsCourseSetting;
    const bool symEditor = kmd && kmd->Symbols && kmd->Symbols->SymEditor;
    const bool layoutEditor = kmd && kmd->EditLayout;
    const bool docked = !SymBoxFloating || course || symEditor || layoutEditor;
    m->LoadFromStream(MakeSingleDialogLayout(id, docked, m->SiteHeight(), pos, floatingHeight));
    try {
        if (SymBoxFloating)
            m->SetSiteWidth(0);
        else
            m->SetSiteShowing(true);
        m->SetLockSet(Platform::dlDockIn | Platform::dlUndockFrom);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("RightBox.SingleDialogShowing: ") + id,
                             QLatin1Char('\n') + QString::fromLocal8Bit(e.what()));
    }
}

void SetDpiAwareRightDockPanelWidth(int width) {
    TDockManager* m = Area.Dockmanager;
    if (!m)
        return;
    try {
        m->SetSiteWidth(std::max(m->SiteWidth(), Scaled(width)));
    } catch (const std::exception& e) {
        Report(QStringLiteral("SetDpiAwareRightDockPanelWidth"), e);
    }
}

void ResizeRightBoxPanels() {
    if (!MapIsOpen || !CurrentKmd)
        return;
    const TKmd& kmd = *CurrentKmd;
    try {
        if (kmd.Cs && kmd.Cs->IsCourseSetting && PanelVisible(CsBoxId))
            TCsBoxDlg::ResizeCsBoxDockPanel();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("RightBox.ResizeRightBoxPanels"),
                             QStringLiteral("\n\n") + QString::fromLocal8Bit(e.what()));
        return;
    }
    if (HasDb(kmd) && PanelVisible(DbBoxId))
        TDbBoxDlg::ResizeDbBoxDockPanel();
}

void CheckRightDockingPanels() {
    if (!MapIsOpen || !CurrentKmd)
        return;
    const bool course = CurrentKmd->Cs && CurrentKmd->Cs->IsCourseSetting;
    auto it = Registry().find(CsPrintId);
    if (course) {
        if (PanelVisible(CsPrintId) && it != Registry().end() && it->second.Hooks.ReloadData)
            it->second.Hooks.ReloadData();
    } else if (PanelVisible(CsPrintId)) {
        // The course print panel belongs to course-setting projects only.
        if (it != Registry().end() && it->second.Hooks.Close)
            it->second.Hooks.Close();
        else
            ClosePanelById(CsPrintId);
        ReloadCurrentDocks();
        SetupRightPanel(0);
    }
    ReopenOrReloadPanel(PrintId);
    ReopenOrReloadPanel(ExportId);
    ReopenOrReloadPanel(ExpPartOfMapId);
}

void ReopenOrReloadPanel(const QString& id) {
    if (!PanelVisible(id))
        return;
    try {
        const TPanelHooks hooks = Registry()[id].Hooks;
        if (IsDocumentKindChanged()) {
            if (hooks.Close)
                hooks.Close();
            else
                ClosePanelById(id);
            ReloadCurrentDocks();
            SetupRightPanel(0);
            if (hooks.Command)
                hooks.Command();
        } else if (hooks.ReloadData) {
            hooks.ReloadData();
        }
    } catch (const std::exception& e) {
        Report(QStringLiteral("ReopenOrReloadPanel"), e);
    }
}

bool IsDocumentKindChanged() {
    if (!MapIsOpen || !CurrentKmd || LastDocumentKind == 0)
        return false;
    const int kind = DocumentKind(*CurrentKmd);
    return kind == 1 ? LastDocumentKind > 1 : LastDocumentKind != kind;
}

bool IsPrintOrExportPanelVisible() {
    return PanelVisible(PrintId) || PanelVisible(ExportId) || PanelVisible(ExpPartOfMapId) || PanelVisible(CsPrintId);
}

void UpdateDockingPanelList() {
    TDockManager* m = Area.Dockmanager;
    if (!CurrentKmd || !m)
        return;
    try {
        TKmd& kmd = *CurrentKmd;
        TNumStringList& list = kmd.DockingPanelList;
        list.Clear();
        const std::vector<QDockWidget*> panels = m->SitePanels();
        if (!m->SiteShowing() || panels.empty())
            return;
        const QString orientation =
            m->RootZoneKind() == Platform::TDockZoneKind::Horz ? QStringLiteral("HORZ") : QStringLiteral("VERT");
        SetStrField(kmd.DisplayPar, QLatin1Char('z'), orientation);
        SaveLayoutOfPanels(kmd);
        list.Add(orientation);
        QPoint origin = panels.front()->geometry().topLeft();
        for (const QDockWidget* p : panels)
            origin = QPoint(std::min(origin.x(), p->x()), std::min(origin.y(), p->y()));
        for (const QDockWidget* p : panels) {
            const QPoint at = p->geometry().topLeft() - origin;
            list.Insert(GetPanelListIndex(p), TDockManager::PanelName(m->PanelId(p)) + QStringLiteral("\tl") +
                                                  QString::number(at.x()) + QStringLiteral("\tt") +
                                                  QString::number(at.y()));
        }
    } catch (const std::exception& e) {
        Report(QStringLiteral("UpdateDockingPanelList"), e);
    }
}

void SaveLayoutOfPanels(TKmd& kmd) {
    const bool changed = kmd.FileChanged;
    kmd.SavePStringType(kmd.DisplayPar, 1024);
    kmd.FileChanged = changed;
}

int GetPanelListIndex(const QDockWidget* panel) {
    TDockManager* m = Area.Dockmanager;
    if (!CurrentKmd || !m || !panel)
        return 0;
    const TNumStringList& list = CurrentKmd->DockingPanelList;
    if (list.IsEmpty())
        return 0;
    const QString first = list.Strings(0);
    const bool horz = first == QLatin1String("HORZ");
    if (!horz && first != QLatin1String("VERT"))
        return 0;
    QPoint origin = panel->geometry().topLeft();
    for (const QDockWidget* p : m->SitePanels())
        origin = QPoint(std::min(origin.x(), p->x()), std::min(origin.y(), p->y()));
    const QPoint at = panel->geometry().topLeft() - origin;
    int index = 1;
    for (int i = 1; i < list.Count(); ++i) {
        const QString& s = list.Strings(i);
        if (horz ? GetIntField(s, QLatin1Char('l'), 0) < at.x() : GetIntField(s, QLatin1Char('t'), 0) < at.y())
            ++index;
    }
    return index;
}

}  // namespace RightBox

namespace TDocking {

void Reset() {
    using namespace RightBox;
    try {
        SymBoxFloating = false;
        GPSBoxFloating = false;
        Cfg.SymBoxDlgPosition = Cfg.DbBoxDlgPosition = Cfg.GPSBoxDlgPosition = Cfg.ThematicMapEditDlgPosition =
            TScreenRect{};
        Platform::TRegistry().DeleteKey(Settings::ProgramKey() + QStringLiteral("\\Docking"));
        if (MapIsOpen && CurrentKmd) {
            CurrentKmd->DockingPanelList.Clear();
            CurrentKmd->SavePStringList(CurrentKmd->DockingPanelList, 53);
        }
        DocksSaved = false;
        SavedDocks.clear();
        if (MapIsOpen && CurrentKmd) {
            DeleteField(CurrentKmd->DisplayPar, QLatin1Char('v'));
            DeleteField(CurrentKmd->DisplayPar, QLatin1Char('h'));
            CurrentKmd->SavePStringType(CurrentKmd->DisplayPar, 1024);
        }
        SetupRightPanel(0);
        TDockManager* m = Dockmanager();
        const TSymSplitter& splitter = *SymSplitter();
        const int client = m && m->Window() ? m->Window()->width() : 0;
        const int siteWidth = m ? m->SiteWidth() : 0;
        const int panels = m ? m->SitePanelCount() : 0;
        const int left = client - siteWidth - splitter.Width;
        if (splitter.MinSize >= 20 && client - left >= 20 && siteWidth > 0 && panels >= 1)
            return;
        InternalErrorMessage(QStringLiteral("TDocking.Reset: Please restart ZELK!"),
                             QStringLiteral("\n  MainForm.Width=%1  Splitter.Min=%2  Splitter.Left=%3  DockSite.Width=%4"
                                            "  DockPanel.Count=%5")
                                 .arg(client)
                                 .arg(splitter.MinSize)
                                 .arg(left)
                                 .arg(siteWidth)
                                 .arg(panels));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDocking.Reset"), QLatin1Char('\n') + QString::fromLocal8Bit(e.what()));
    }
}

}
