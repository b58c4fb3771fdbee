// Work.cpp — the document window: creation, layout, caption, activation,
// the close query and close, and the edit DC.
#include "window/Work.h"

#include <cmath>
#include <unordered_set>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QMdiArea>
#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabletEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTimer>

#include "shell/ShellWindow.h"
#include "shell/NonModalForms.h"
#include "shell/RightBox.h"
#include "background/BackgroundMapOptions.h"
#include "coords/Scale.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "forms/Status.h"
#include "languages/Strings.h"
#include "symbols/SymbolSys.h"
#include "platform/PlatformDC.h"
#include "platform/PlatformMessages.h"
#include "render/KmdRenderDocument.h"
#include "render/Redraw.h"
#include "window/Rulers.h"
#include "window/WorkModes.h"

namespace {

std::unique_ptr<Platform::TDeviceContext> StockDC;
QPointer<TWorkWin> StockDCWin;

QString WorkWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }

TMdiChild* ChildOf(TAct* act) { return act ? dynamic_cast<TMdiChild*>(act->Form) : nullptr; }

// The window whose document is current, found among the live windows: ::Act
// may still name a window that is gone.
TMdiChild* CurrentChild() {
    for (TMdiChild* c : Work::Children())
        if (::Act == &c->Act)
            return c;
    return nullptr;
}

}

// --- Drawing surface ---

TWorkWin::TWorkWin(TMdiChild* owner, QWidget* parent) : QWidget(parent), Owner(owner) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAutoFillBackground(false);
}

void TWorkWin::Present(const QRect& r) {
    const QRect shown = r.intersected(rect());
    if (!shown.isEmpty())
        update(shown);
}

void TWorkWin::PresentNow(const QRect& r) {
    const QRect shown = r.intersected(rect());
    if (shown.isEmpty())
        return;
    // Within its own paint event the surface cannot paint again: the area
    // shows at the next turn.
    if (!isVisible() || testAttribute(Qt::WA_WState_InPaintEvent)) {
        update(shown);
        return;
    }
    repaint(shown);
}

void TWorkWin::Invalidate(const QRect& r) {
    const QRect asked = r.intersected(rect());
    if (asked.isEmpty())
        return;
    const bool first = Asked.isEmpty();
    Asked += asked;
    if (!first)
        return;
    QPointer<TWorkWin> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        const QRect all = self->Asked.boundingRect();
        self->Asked = QRegion();
        self->Owner->WorkWinWmPaint(all);
    });
}

void TWorkWin::ResizeImage(QSize logical) {
    const double dpr = devicePixelRatioF();
    const QSize device(int(std::ceil(logical.width() * dpr)), int(std::ceil(logical.height() * dpr)));
    if (device.isEmpty()) {
        Image = QImage();
        return;
    }
    if (Image.size() == device && Image.devicePixelRatio() == dpr)
        return;
    // XOR needs an image without alpha: the alpha byte would be flipped too.
    QImage next(device, QImage::Format_RGB32);
    next.fill(Qt::white);
    if (!Image.isNull() && Image.devicePixelRatio() == dpr) {
        QPainter p(&next);
        p.drawImage(0, 0, Image);
    }
    next.setDevicePixelRatio(dpr);
    if (StockDCWin == this)
        Work::ReleaseEditDC();
    Image = next;
}

void TWorkWin::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    if (Image.isNull()) {
        p.fillRect(event->rect(), Qt::white);
        return;
    }
    // The edit DC draws on the image at a ratio of 1 and shows it meanwhile:
    // its pixels stay those of the ratio it was made for.
    const double dpr = Work::EditDCWindow() == this ? HeldImageRatio : Image.devicePixelRatio();
    for (const QRect& r : event->region())
        p.drawImage(r, Image, QRectF(r.topLeft() * dpr, r.size() * dpr));
}

void TWorkWin::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Invalidate(rect());
}

void TWorkWin::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (Owner->DrawingBand) {
        // The band's painter holds the image: it is replaced after the band.
        Owner->ResizeAfterBand = true;
        return;
    }
    Owner->FormResize();
}

void TWorkWin::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    Owner->WorkWinMouseDown(event->button(), event->modifiers(), p.x(), p.y());
}

void TWorkWin::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    Owner->WorkWinMouseMove(event->modifiers(), event->buttons(), p.x(), p.y());
}

void TWorkWin::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    Owner->WorkWinMouseUp(event->button(), event->modifiers(), p.x(), p.y());
}

void TWorkWin::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press came as a press already; this only tells the double click.
    if (event->button() == Qt::LeftButton)
        Owner->WorkWinDblClick(event->modifiers());
}

void TWorkWin::tabletEvent(QTabletEvent* event) {
    const QPoint p = event->position().toPoint();
    switch (event->type()) {
    case QEvent::TabletPress:
        Owner->WorkWinMouseDown(Qt::LeftButton, event->modifiers(), p.x(), p.y());
        break;
    case QEvent::TabletMove:
        Owner->WorkWinMouseMove(event->modifiers(), event->buttons() & Qt::LeftButton, p.x(), p.y());
        break;
    case QEvent::TabletRelease:
        Owner->WorkWinMouseUp(Qt::LeftButton, event->modifiers(), p.x(), p.y());
        break;
    default:
        event->ignore();
        return;
    }
    // Accepted: no mouse events are made from it.
    event->accept();
}

void TWorkWin::wheelEvent(QWheelEvent* event) {
    const QPoint p = event->position().toPoint();
    const QPoint d = event->angleDelta();
    // A horizontal wheel turns like Shift with the vertical one.
    const bool horizontal = d.y() == 0 && d.x() != 0;
    Owner->WorkWinMouseWheel(event->modifiers() | (horizontal ? Qt::ShiftModifier : Qt::NoModifier),
                             horizontal ? d.x() : d.y(), p);
    event->accept();
}

void TWorkWin::keyPressEvent(QKeyEvent* event) {
    int key = event->key();
    Owner->FormKeyDown(key, event->modifiers());
    if (key != 0 && !event->text().isEmpty()) {
        for (QChar c : event->text()) {
            QChar ch = c;
            Owner->FormKeyPress(ch);
        }
    }
    event->accept();
}

void TWorkWin::keyReleaseEvent(QKeyEvent* event) {
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    int key = event->key();
    Owner->FormKeyUp(key, event->modifiers());
    // A swallowed Alt never reaches the menu bar.
    event->accept();
}

bool TWorkWin::focusNextPrevChild(bool) { return false; }

// --- Document window ---

namespace {
// The document windows whose destructor has not begun: the area may announce
// another window's activation while one is being destroyed, when the pointer
// to it is not yet cleared.
std::unordered_set<TMdiChild*>& LiveChildren() {
    static std::unordered_set<TMdiChild*> live;
    return live;
}

// The symbol element editor of the window being left saves its symbol in
// that window's map, whichever map is current meanwhile.
void EndSymbolEditorOfWindowLeft() {
    // Found among the live windows: ::Act may still name a window that is gone.
    TMdiChild* left = nullptr;
    for (TMdiChild* c : Work::Children())
        if (::Act == &c->Act)
            left = c;
    if (!left || !left->MdiKmd || !left->MdiKmd->Symbols || !left->MdiKmd->Symbols->SymEditor
        || !Work::EndSymbolEditorHook)
        return;
    TKmd* current = CurrentKmd;
    TAct* act = ::Act;
    left->MakeCurrent();
    Work::EndSymbolEditorHook(false);
    // The window left keeps no steps of the editor's session, not even the
    // saving of its symbol.
    ObjectIteration::DeselectAllObjects();
    Undo::ClearUndo();
    SetCurrentKmd(current);
    ::Act = act;
}

}

TMdiChild::TMdiChild(TKmd* kmd, QWidget* parent) : QMdiSubWindow(parent), MdiKmd(kmd) {
    LiveChildren().insert(this);
    setAttribute(Qt::WA_DeleteOnClose);
    Act = TAct{};
    Act.Form = this;
    Body = new QWidget(this);
    VerScale = Rulers::CreateRulerBox(this, Rulers::TRulerBoxKind::Vertical, Body);
    HorScale = Rulers::CreateRulerBox(this, Rulers::TRulerBoxKind::Horizontal, Body);
    RulerOriginPb = Rulers::CreateRulerBox(this, Rulers::TRulerBoxKind::Origin, Body);
    WorkWin = new TWorkWin(this, Body);
    VScroll = new QScrollBar(Qt::Vertical, Body);
    HScroll = new QScrollBar(Qt::Horizontal, Body);
    for (QScrollBar* s : {VScroll, HScroll}) {
        s->setRange(-2000, 2000);
        s->setFocusPolicy(Qt::NoFocus);
    }
    ScrollTimer = new QTimer(this);
    ScrollTimer->setInterval(70);
    MouseMoveTimer = new QTimer(this);
    MouseMoveTimer->setInterval(10);
    ConnectInput();
    // Rulers, origin box, work area and scroll bars as the 17-pixel frame around it.
    auto* grid = new QGridLayout(Body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    const int px17 = 17;
    RulerOriginPb->setFixedSize(px17, px17);
    VerScale->setFixedWidth(px17);
    HorScale->setFixedHeight(px17);
    grid->addWidget(RulerOriginPb, 0, 0);
    grid->addWidget(HorScale, 0, 1, 1, 2);
    grid->addWidget(VerScale, 1, 0, 2, 1);
    grid->addWidget(WorkWin, 1, 1);
    grid->addWidget(VScroll, 1, 2);
    grid->addWidget(HScroll, 2, 1);
    setWidget(Body);
    if (kmd)
        RenderDoc = std::make_unique<TKmdRenderDocument>(*kmd);
    Work::WatchInput();
}

TMdiChild::~TMdiChild() {
    LiveChildren().erase(this);
    if (Job) {
        Job.reset();
        Painting = false;
    }
    if (StockDCWin == WorkWin)
        Work::ReleaseEditDC();
    if (::Act == &Act)
        ::Act = nullptr;
}

void TMdiChild::MakeCurrent() {
    SetCurrentKmd(MdiKmd);
    ::Act = &Act;
    // The tools that lay out or measure before the window's first paint (the
    // text typed after a rangefinder point) draw with this window's document.
    if (RenderDoc)
        CurrentRenderDocument = RenderDoc.get();
}

void TMdiChild::FormResize() {
    WorkWin->ResizeImage(WorkWin->size());
    Act.WorkWidth = WorkWin->width();
    Act.WorkHeight = WorkWin->height();
    WorkWin->Invalidate(WorkWin->rect());
    if (MapIsOpen && Work::ActiveChild() == this && !isMaximized() && !isMinimized() && CurrentKmd)
        Work::SetMainFmFileCaption(CurrentKmd->FileName);
}

void TMdiChild::FormActivate() {
    try {
        Act.hWork = WorkWin;
        if (::Act != &Act) {
            Work::CloseWorkMode();
            EndSymbolEditorOfWindowLeft();
            // The tool windows show the document being left: out of sight until the switch is done.
            NonModalForms::CloseVisibleNonModalForms();
            // The position shown was on the map left.
            ClearCoordsOnStatusBar();
            SingleSelectedObject = 0;
            SelectedObjectCount = 0;
            switch (WorkMode) {
            case 3: case 4:
                WorkMode = 17;
                LineMode = 13;
                break;
            case 34: case 35: case 37: case 38: case 39: case 40: case 48: case 49:
                WorkMode = 17;
                break;
            default: break;
            }
            if (Act.FileLoaded) {
                MakeCurrent();
                MapIsOpen = true;
                RightBox::SetupRightPanel(0);
                RightBox::CheckRightDockingPanels();
                NonModalForms::OpenVisibleNonModalForms();
            }
        }
        if (Act.FileLoaded) {
            MakeCurrent();
            MapIsOpen = true;
        }
        if (Act.PaintPending)
            InvalidatePending();
        if (MapIsOpen) {
            if (WorkWin->isVisible() && WorkWin->isEnabled() && !WorkWin->hasFocus())
                WorkWin->setFocus();
            Work::InitWorkMode();
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Work.FormActivate"), WorkWhat(e));
    }
}

void TMdiChild::FormDeactivate() {
    try {
        if (MdiKmd)
            LastDocumentKind = RightBox::DocumentKind(*MdiKmd);
        Work::ReleaseEditDC();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Work.FormDeactivate"), WorkWhat(e));
    }
}

bool TMdiChild::FormCloseQuery() {
    if (!Act.FileLoaded)
        return true;
    bool canClose = false;
    try {
        MakeCurrent();
        if (Painting || Working)
            return false;
        Work::CloseWorkMode();
        // The symbol being edited is settled before the map's changes are asked about.
        if (MdiKmd && MdiKmd->Symbols && MdiKmd->Symbols->SymEditor && Work::EndSymbolEditorHook)
            Work::EndSymbolEditorHook(true);
        SingleSelectedObject = 0;
        SelectedObjectCount = 0;
        Working = true;
        if (UnattendedRun)
            return true;   // the script that closes the window owns Working
        TKmd* kmd = MdiKmd;
        if (kmd && kmd->FileChanged && kmd->WorksOnCopy()) {
            const QString name = kmd->FileName.isEmpty() ? s_Untitled : kmd->FileName;
            const int answer = AskYesNoCancel(s_FileModified, name, 1103);
            if (answer == Platform::IDYES) {
                MakeCurrent();
                // On exit the window closed before this one left no map open;
                // without it the save would refuse silently.
                MapIsOpen = true;
                canClose = Work::SaveFileHook && Work::SaveFileHook();
            } else if (answer == Platform::IDNO) {
                canClose = true;
            } else {
                Working = false;
                Work::InitWorkMode();
                return false;
            }
        } else if (kmd) {
            kmd->SaveViewInParameterStrings();
            kmd->SaveFileNameInHeader(kmd->FileName);
            canClose = true;
        }
        if (canClose && kmd && !kmd->FileName.isEmpty())
            AddToRecentFiles(kmd->FileName);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Work.FormCloseQuery"), WorkWhat(e));
        canClose = false;
    }
    Working = false;
    if (!canClose)
        Work::InitWorkMode();
    return canClose;
}

void TMdiChild::FormClose() {
    if (!Act.FileLoaded)
        return;
    try {
        if (Job) {
            Job.reset();
            Painting = false;
        }
        MakeCurrent();
        if (MdiKmd && MdiKmd->Symbols && MdiKmd->Symbols->SymEditor && Work::EndSymbolEditorHook)
            Work::EndSymbolEditorHook(true);
        NonModalForms::CloseVisibleNonModalForms();
        if (MapIsOpen && RightBox::IsPrintOrExportPanelVisible()) {
            RightBox::HideRightPanel(true);
            RightBox::SetupRightPanel(0);
        }
        if (CurrentRenderDocument == RenderDoc.get())
            CurrentRenderDocument = nullptr;
        RenderDoc.reset();
        TKmd* kmd = MdiKmd;
        MdiKmd = nullptr;
        if (kmd)
            BackgroundMapOptions::UnloadAllBackgroundMaps(*kmd);
        SetCurrentKmd(nullptr);
        if (kmd && Work::CloseDocumentHook)
            Work::CloseDocumentHook(kmd);
        else if (kmd)
            ReleaseMap(kmd);
        Act.FileLoaded = false;
        MapIsOpen = false;
        RightBox::HideRightPanel(true);
        if (Work::Children().size() <= 1)
            LastDocumentKind = 0;
        if (Work::UpdateToolBarHook)
            Work::UpdateToolBarHook();
        ClearStatusBar();
        Work::ReleaseEditDC();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Work.FormClose"), WorkWhat(e));
    }
}

void TMdiChild::ForcePainting() {
    FormDeactivate();
    FormActivate();
}

namespace {

// The window being left for a new one ends its work mode on its own map and
// surface, as a switch between windows does: its selection marks are not
// drawn again on the new window, nor erased there.
void LeaveCurrentChild() {
    TMdiChild* left = CurrentChild();
    if (!left || !left->Act.FileLoaded || !MapIsOpen)
        return;
    TKmd* opening = CurrentKmd;
    left->MakeCurrent();
    Work::CloseWorkMode();
    SingleSelectedObject = 0;
    SelectedObjectCount = 0;
    SetCurrentKmd(opening);
}

}

void TMdiChild::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    QMdiSubWindow::closeEvent(event);
}

void TMdiChild::changeEvent(QEvent* event) {
    QMdiSubWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && CurrentKmd && MdiKmd == CurrentKmd)
        Work::SetMainFmFileCaption(MdiKmd->FileName);
}

// --- Unit routines ---

namespace Work {

QMdiArea* MdiArea() {
    if (MdiAreaHook)
        return MdiAreaHook();
    return ShellWindow() ? ShellWindow()->MdiArea() : nullptr;
}

TMdiChild* ActiveChild() {
    QMdiArea* area = MdiArea();
    return area ? dynamic_cast<TMdiChild*>(area->activeSubWindow()) : nullptr;
}

std::vector<TMdiChild*> Children() {
    std::vector<TMdiChild*> list;
    if (QMdiArea* area = MdiArea())
        for (QMdiSubWindow* w : area->subWindowList())
            if (auto* c = dynamic_cast<TMdiChild*>(w))
                list.push_back(c);
    return list;
}

bool CreateNewChild(const QString& FileName, TMdiChild*& Form) {
    Form = nullptr;
    try {
        EndSymbolEditorOfWindowLeft();
        LeaveCurrentChild();
        MapIsOpen = false;
        QMdiArea* area = MdiArea();
        if (!area)
            throw std::runtime_error("no document area");
        if (!area->property("zelkWork").toBool()) {
            area->setProperty("zelkWork", true);
            // Kept as the sub-window it is: a window being destroyed is no
            // TMdiChild any more, and only a live one is reached as such.
            auto last = std::make_shared<QPointer<QMdiSubWindow>>();
            QObject::connect(area, &QMdiArea::subWindowActivated, area, [last](QMdiSubWindow* w) {
                if (const QMdiSubWindow* left = last->data(); left && left != w)
                    for (TMdiChild* c : LiveChildren())
                        if (static_cast<const QMdiSubWindow*>(c) == left) {
                            c->FormDeactivate();
                            break;
                        }
                *last = w;
                if (auto* child = dynamic_cast<TMdiChild*>(w))
                    child->FormActivate();
            });
        }
        InstallDispatcher();
        if (!ActiveWorkAreaHook)
            ActiveWorkAreaHook = [] { return ::Act ? QSize(::Act->WorkWidth, ::Act->WorkHeight) : QSize(); };
        auto* child = new TMdiChild(CurrentKmd);
        area->addSubWindow(child);
        // The window's own system menu would take Ctrl+W beside File > Close,
        // and Qt runs neither of two actions with one key.
        if (QMenu* system = child->systemMenu())
            for (QAction* a : system->actions())
                a->setShortcuts({});
        if (!FileName.isEmpty()) {
            child->setWindowTitle(FileName);
        } else {
            child->setWindowTitle(s_Untitled);
        }
        child->Act.hWork = child->WorkWin;
        ::Act = &child->Act;
        // The position shown was on another map.
        ClearCoordsOnStatusBar();
        child->Scrolled = false;
        child->showMaximized();
        if (!FileName.isEmpty())
            SetMainFmFileCaption(FileName);
        Form = child;
        return true;
    } catch (const std::exception& e) {
        SilentErrorLog("Work.CreateNewChild: " + FileName + " " + WorkWhat(e));
        return false;
    }
}

TMdiChild* FindChild(const QString& FileName) {
    if (FileName.isEmpty())
        return nullptr;
    for (TMdiChild* c : Children())
        if (c->MdiKmd && c->MdiKmd->FileName == FileName)
            return c;
    return nullptr;
}

TMdiChild* FindChild(const TKmd* kmd) {
    if (!kmd)
        return nullptr;
    for (TMdiChild* c : Children())
        if (c->MdiKmd == kmd)
            return c;
    return nullptr;
}

QString ShortenedCaption(const QString& FileName, int limit) {
    // An untitled document keeps the name its window was opened with.
    if (FileName.isEmpty())
        return s_Untitled;
    const QFileInfo info(FileName);
    const QString folder = info.path();
    if (!FileName.contains(QLatin1Char('/')) || folder.size() <= limit)
        return FileName;
    // The root of the path stands for the drive.
    const QString root = FileName.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : folder.section('/', 0, 0) + '/';
    return root + QStringLiteral(".../") + info.fileName();
}

void SetMainFmFileCaption(const QString& FileName) {
    // The current document's window: a window just opened is current before
    // the area makes it active, and the one left keeps its own name.
    TMdiChild* c = CurrentChild();
    if (!c)
        c = ActiveChild();
    if (!c)
        return;
    const QString name = QFileInfo(FileName).fileName();
    int limit;
    if (MapIsOpen && !c->isMaximized() && !c->isMinimized())
        limit = int(std::nearbyint((c->width() - 600) / 8.0)) + 50;
    else
        limit = 80 - int(name.size());
    c->setWindowTitle(ShortenedCaption(FileName, limit));
}

Platform::TDeviceContext* EditDC() {
    try {
        if (!StockDC) {
            TMdiChild* c = ChildOf(::Act);
            if (!c || c->WorkWin->Image.isNull())
                return nullptr;
            TWorkWin* win = c->WorkWin;
            win->HeldImageRatio = win->Image.devicePixelRatio();
            win->Image.setDevicePixelRatio(1);
            StockDC = std::make_unique<Platform::TDeviceContext>(&win->Image);
            StockDC->SetPen(qRgb(255, 255, 255), 0, Platform::TPenShape::Round);
            StockDC->SetNullBrush();
            StockDC->SetXorMode(true);
            StockDCWin = win;
        }
        // Whatever the tool draws shows at the next turn of the event loop.
        if (StockDCWin)
            StockDCWin->Present(StockDCWin->rect());
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Work.EditDC"), WorkWhat(e));
    }
    return StockDC.get();
}

void ReleaseEditDC() {
    if (!StockDC)
        return;
    try {
        StockDC.reset();
        // The marks go back to the window they were drawn on, whichever is active now.
        if (TWorkWin* win = StockDCWin) {
            win->Image.setDevicePixelRatio(win->devicePixelRatioF());
            win->Present(win->rect());
        }
        StockDCWin = nullptr;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Work.ReleaseEditDC"), WorkWhat(e));
    }
}

TWorkWin* EditDCWindow() { return StockDC ? StockDCWin.data() : nullptr; }

QPoint EditDCPixel(QPoint logical) {
    const TWorkWin* win = EditDCWindow();
    const double r = win ? win->HeldImageRatio : 1.0;
    return {int(std::lround(logical.x() * r)), int(std::lround(logical.y() * r))};
}

void WorkCursor(int16_t Index) {
    try {
        if (!MapIsOpen)
            return;
        TMdiChild* c = ChildOf(::Act);
        if (!c)
            return;
        QCursor cursor;
        if (Index >= 1)
            cursor = CursorHook ? CursorHook(Index) : QCursor(Qt::ArrowCursor);
        else
            switch (Index) {
            case -1: cursor = QCursor(Qt::BlankCursor); break;
            case -3: cursor = QCursor(Qt::CrossCursor); break;
            case -11: cursor = QCursor(Qt::WaitCursor); break;
            default: cursor = QCursor(Qt::ArrowCursor); break;
            }
        c->WorkWin->setCursor(cursor);
    } catch (const std::exception& e) {
        InternalErrorMessage("TMdiChild.WorkCursor " + QString::number(Index), WorkWhat(e));
    }
}

void FocusActiveWorkWindow() {
    if (TMdiChild* c = ChildOf(::Act); c && c->WorkWin->isVisible())
        c->WorkWin->setFocus();
}

}
