// SymBoxDlg.cpp — the docked symbol box.
#include "symbols/ui/SymBoxDlg.h"
#include "symbols/ui/SymBoxDlgMenu.h"
#include "symbols/ui/SymBoxDlgTree.h"

#include <algorithm>
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>

#include "shell/Commands.h"
#include "shell/ShellWindow.h"
#include "shell/RightBox.h"
#include "shell/Toolbar.h"
#include "course/Cs.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "forms/DpiSys.h"
#include "forms/PaintSafety.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "languages/ui/Strings.h"
#include "settings/Settings.h"
#include "symbols/Config.h"
#include "symbols/SymBox.h"
#include "symbols/SymbolIcon.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace {

// The one symbol box. It is created by SymBoxDlg(), cleared by the destructor, and tested for null
// by the hooks and the free functions, since these can be called while no box exists.
TSymBoxDlg* TheSymBox = nullptr;
QMainWindow* SymBoxMainWindow = nullptr;

QString SymBoxReason(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The gate for nearly all handlers here: null means there is no map whose symbols could be shown.
// The list belongs to the current map, so callers fetch it anew each time instead of keeping the
// pointer.
TSymbols* SymBoxSymbols()
{
    if (!MapIsOpen || !CurrentKmd || !CurrentKmd->Symbols)
        return nullptr;
    return CurrentKmd->Symbols.get();
}

// Reads one yes/no field of the map's display settings. The codes used here are 'f' for the
// favorites grid and 't' for the symbol tree; without a map the answer is false.
bool DisplayFlag(QChar code)
{
    return CurrentKmd && GetBoolField(CurrentKmd->DisplayPar, code, false);
}

// The selection has two forms: SymIndex at 0 or above is the single active symbol, while SymIndex
// below 0 leaves the Selected flags to form a multi-selection. Code that makes one symbol active
// clears the flags first, or old ones would come back with the next multi-selection.
void ClearSelectedFlags(TSymbols& s)
{
    for (int i = 0; i < s.SymList.Count(); ++i)
        s.SymList.GetSym(i)->Selected = 0;
}

// A shift press: the symbols from one place to the other that the grid
// shows join the multi-selection.
template <class TShown>
void SelectRange(TSymbols& s, int from, int to, TShown shown)
{
    // Ends the single selection; the symbol that was active is usually the start of the range and
    // gets its flag in the loop. Going from 7 to 4 marks 4, 5, 6 and 7 as far as they are shown.
    // Flags set earlier stay, and the count limits a range end that has gone out of date.
    s.SymIndex = -1;
    for (int j = std::min(from, to); j <= std::max(from, to) && j < s.SymList.Count(); ++j)
        if (shown(s.SymList.GetSym(j)))
            s.SymList.GetSym(j)->Selected = 1;
}

// A ctrl press: the active symbol joins the multi-selection, sm goes in or out.
void ToggleInMultiSelection(TSymbols& s, TBaseSym* sm)
{
    // With symbol 3 active, a ctrl press on 5 flags both and leaves no active symbol. The flag
    // must be set before SymIndex is given up, or symbol 3 would drop out of the selection.
    if (s.SymIndex >= 0)
        s.SymList.GetSym(s.SymIndex)->Selected = 1;
    s.SymIndex = -1;
    sm->Selected = sm->Selected ? 0 : 1;
}

void ShowSymbolOnStatusBar(const TBaseSym* sm)
{
    if (!sm)
        return;
    ShowSymbolInfoOnStatusBar(sm->GetNumberAndDescription());
    SymbolHintOnStatusBar();
}

void ShowActiveSymbolOfTheMapInFront()
{
    const TSymbols* s = SymBoxSymbols();
    if (s && s->SymIndex >= 0 && s->SymIndex < s->SymList.Count()) {
        // Remembering the index keeps the next paint of the active cell from reporting the same
        // symbol again.
        SymBox::LastStatusIndex = s->SymIndex;
        ShowSymbolInfoOnStatusBar(s->SymList.GetSym(s->SymIndex)->GetNumberAndDescription());
    } else {
        // A value that no symbol index can have, so the next active cell painted counts as new and
        // reports itself.
        SymBox::LastStatusIndex = -999;
        ClearSymbolInfoOnStatusBar();
    }
}

// The two toggles count as held keys, so ranges and multi-selections also work without a keyboard.
bool ShiftHeld(const QMouseEvent* e) { return (e->modifiers() & Qt::ShiftModifier) || ShiftToggle; }
bool CtrlHeld(const QMouseEvent* e) { return (e->modifiers() & Qt::ControlModifier) || CtrlToggle; }

// The XOR pen of the cell marks: each mark drawn twice leaves the icon as it was.
void XorPen(QPainter& p, QColor color, int width)
{
    QPen pen(color);
    pen.setWidth(width);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
}

// A rectangle given as left, top, right, bottom with right and bottom outside it.
void Frame(QPainter& p, int l, int t, int r, int b) { p.drawRect(l, t, r - l - 1, b - t - 1); }

}  // namespace

// ---- TSymGrid ----

TSymGrid::TSymGrid(QWidget* parent, bool scrollable) : QWidget(parent)
{
    setMouseTracking(true);
    // paintEvent fills the whole exposed area itself, so Qt need not erase it first, which would
    // flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (scrollable) {
        // Only a scrollable grid gets a bar. In the other kind TopRow is always 0 and SetTopRow
        // does nothing.
        Scroll = new QScrollBar(Qt::Vertical, this);
        Scroll->hide();
        QObject::connect(Scroll, &QScrollBar::valueChanged, this, [this](int) { update(); });
    }
}

int TSymGrid::TopRow() const { return Scroll ? Scroll->value() : 0; }

void TSymGrid::SetTopRow(int row)
{
    if (Scroll)
        Scroll->setValue(row);
}

int TSymGrid::VisibleRowCount() const
{
    // A row takes its own height plus the grid line. With a step of 25 and a height of 103, (103 -
    // 3) / 25 gives 4 rows. The lower limits of 1 prevent a division by zero and keep a very low
    // grid at one row.
    const int step = std::max(1, DefaultRowHeight + GridLineWidth);
    return std::max(1, (height() - 3) / step);
}

int TSymGrid::ScrollBarWidth() const { return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this); }

void TSymGrid::UpdateScrollBar(bool needed)
{
    if (!Scroll)
        return;
    // Ten rows of which four fit give the range 0 to 6, so the last position ends with the last
    // row. When no bar is needed the range shrinks to 0, which also takes the grid back to its
    // top.
    Scroll->setRange(0, needed ? std::max(0, RowCount - VisibleRowCount()) : 0);
    Scroll->setPageStep(VisibleRowCount());
    Scroll->setSingleStep(1);
    Scroll->setGeometry(width() - ScrollBarWidth(), 0, ScrollBarWidth(), height());
    Scroll->setVisible(needed);
}

// Turns a point into a cell, counting the line to the right of and below a cell as part of it.
// With a cell step of 25, x = 60 gives column 2. True means only that the cell lies inside the
// grid; it may still be an empty place after the last symbol.
bool TSymGrid::MouseToCell(QPoint p, int& col, int& row) const
{
    const int cw = DefaultColWidth + GridLineWidth, rh = DefaultRowHeight + GridLineWidth;
    if (p.x() < 0 || p.y() < 0 || cw <= 0 || rh <= 0)
        return false;
    col = p.x() / cw;
    row = p.y() / rh + TopRow();
    return col < ColCount && row < RowCount;
}

// The reverse of MouseToCell, without the grid line. A row scrolled out at the top gets a negative
// y, which is harmless for repainting.
QRect TSymGrid::CellRect(int col, int row) const
{
    const int cw = DefaultColWidth + GridLineWidth, rh = DefaultRowHeight + GridLineWidth;
    return QRect(col * cw, (row - TopRow()) * rh, DefaultColWidth, DefaultRowHeight);
}

void TSymGrid::InvalidateCell(int col, int row) { update(CellRect(col, row)); }

void TSymGrid::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(event->rect(), Qt::white);
    const int cw = DefaultColWidth + GridLineWidth, rh = DefaultRowHeight + GridLineWidth;
    const int first = TopRow();
    // One row more than the height holds, so that a partly visible row at the bottom is painted
    // too.
    const int last = std::min(RowCount - 1, first + height() / std::max(1, rh) + 1);
    p.setPen(QColor(192, 192, 192));
    for (int row = first; row <= last; ++row)
        for (int col = 0; col < ColCount; ++col) {
            const QRect cell = CellRect(col, row);
            // A blink repaints a single cell; skipping the others avoids building their icons.
            if (!cell.intersects(event->rect()))
                continue;
            if (GridLineWidth > 0) {
                p.fillRect(cell.right() + 1, cell.top(), GridLineWidth, rh, QColor(192, 192, 192));
                p.fillRect(cell.left(), cell.bottom() + 1, cw, GridLineWidth, QColor(192, 192, 192));
            }
            if (OnDrawCell) {
                // The handler may change pen, brush or clipping. Saving and restoring keeps that
                // out of the next cell, and the clip keeps long text inside this one.
                p.save();
                p.setClipRect(cell);
                OnDrawCell(p, col, row, cell);
                p.restore();
            }
        }
}

namespace {

// A handler of the grid's owner, where it set one.
template <class Handler, class... Args> void Raise(const Handler& handler, Args... args)
{
    if (handler)
        handler(args...);
}

}

void TSymGrid::mousePressEvent(QMouseEvent* event) { Raise(OnMouseDown, event); }
void TSymGrid::mouseMoveEvent(QMouseEvent* event) { Raise(OnMouseMove, event); }
void TSymGrid::mouseReleaseEvent(QMouseEvent* event) { Raise(OnMouseUp, event); }

void TSymGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends this event in place of the second press, so without a handler it is treated as an
    // ordinary press and no quick click is lost.
    if (OnDoubleClick)
        OnDoubleClick(event);
    else
        mousePressEvent(event);
}

void TSymGrid::wheelEvent(QWheelEvent* event)
{
    // A negative delta is a turn toward the user and is passed on as true, meaning down. Purely
    // horizontal turns are dropped.
    if (OnWheel && event->angleDelta().y() != 0)
        OnWheel(event->angleDelta().y() < 0);
    event->accept();
}

void TSymGrid::enterEvent(QEnterEvent*) { Raise(OnMouseEnter); }
void TSymGrid::leaveEvent(QEvent*) { Raise(OnMouseLeave); }

void TSymGrid::resizeEvent(QResizeEvent*)
{
    if (Scroll)
        Scroll->setGeometry(width() - ScrollBarWidth(), 0, ScrollBarWidth(), height());
}

bool TSymGrid::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && OnHint) {
        auto* help = static_cast<QHelpEvent*>(event);
        int col = 0, row = 0;
        // Outside the grid, and on a cell without a symbol, the hint is empty and a tip still
        // showing is hidden.
        const QString hint = MouseToCell(help->pos(), col, row) ? OnHint(col, row) : QString();
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, this, CellRect(col, row));
        return true;
    }
    return QWidget::event(event);
}

// ---- TSymBoxDlg ----

TSymBoxDlg::TSymBoxDlg(QWidget* parent) : TOForm(parent), FormLoader1(this)
{
    setObjectName(QStringLiteral("SymBoxDlg"));
    // A form is a window of its own by default; as a plain widget it can be placed inside the dock
    // panel.
    setWindowFlags(Qt::Widget);
    FavorB = new TSymGrid(this, false);
    FavorB->setObjectName(QStringLiteral("FavorB"));
    SymTree = new QTreeWidget(this);
    SymTree->setObjectName(QStringLiteral("SymTree"));
    SymTree->hide();
    SymTreeSplitter = new QWidget(this);
    SymTreeSplitter->hide();
    SymbolsB = new TSymGrid(this, true);
    SymbolsB->setObjectName(QStringLiteral("SymbolsB"));
    SymbolsB->setFocusPolicy(Qt::ClickFocus);
    SymBoxTimer = new QTimer(this);
    // Five ticks a second drive the blinking of the active symbol's frame.
    SymBoxTimer->setInterval(200);
    QObject::connect(SymBoxTimer, &QTimer::timeout, this, [this] { SymBoxTimerTimer(); });

    SymbolsB->OnDrawCell = [this](QPainter& p, int col, int row, const QRect& cell) {
        DrawSymbolCell(p, cell, SymBox::GetSymbolIndex(col, row), false, col, row);
    };
    FavorB->OnDrawCell = [this](QPainter& p, int col, int row, const QRect& cell) {
        DrawSymbolCell(p, cell, SymBox::GetFavorSymbolIndex(col, row), true, col, row);
    };
    SymbolsB->OnMouseDown = [this](QMouseEvent* e) { SymbolsBMouseDown(e); };
    SymbolsB->OnMouseMove = [this](QMouseEvent* e) { SymbolsBMouseMove(e); };
    SymbolsB->OnMouseUp = [this](QMouseEvent* e) { SymbolsBMouseUp(e); };
    SymbolsB->OnWheel = [this](bool down) { return SymbolsBMouseWheel(down); };
    // The flag lets the wheel scroll the grid. It stays low during long work and while another
    // application is in front.
    SymbolsB->OnMouseEnter = [this] {
        if (!Working && QGuiApplication::applicationState() == Qt::ApplicationActive)
            isMouseInsideSymbolBox = true;
    };
    SymbolsB->OnMouseLeave = [this] {
        try {
            isMouseInsideSymbolBox = false;
            // Keyboard focus goes back to the map when the mouse leaves, except after a right
            // press: the pointer then leaves for the pop-up, and moving the focus would disturb
            // it.
            if (!mbRightNoFocus && MapIsOpen)
                Work::FocusActiveWorkWindow();
        } catch (const std::exception& e) {
            FormInternalErrorMessage(this, QStringLiteral("SymbolsBMouseLeave"), QStringLiteral("\n") + SymBoxReason(e));
        }
    };
    // Shared by both grids. The index is checked again here because the map can change between
    // painting and the moment a tip is wanted.
    auto hint = [](int index) {
        TSymbols* s = SymBoxSymbols();
        if (!s || index < 0 || index >= s->SymList.Count())
            return QString();
        return s->SymList.GetSym(index)->GetNumberAndDescription();
    };
    SymbolsB->OnHint = [hint](int col, int row) { return hint(SymBox::GetSymbolIndex(col, row)); };
    FavorB->OnHint = [hint](int col, int row) { return hint(SymBox::GetFavorSymbolIndex(col, row)); };
    FavorB->OnMouseDown = [this](QMouseEvent* e) { FavorBMouseDown(e); };
    // A double click opens the editor of the symbol it made active, docked
    // or floating; the second press has made it active already.
    SymbolsB->OnDoubleClick = [this](QMouseEvent* e) {
        SymbolsBMouseDown(e);
        GridDoubleClick(e);
    };
    FavorB->OnDoubleClick = [this](QMouseEvent* e) {
        FavorBMouseDown(e);
        GridDoubleClick(e);
    };
    FavorB->OnMouseUp = [this](QMouseEvent* e) { FavorBMouseUp(e); };
    FormLoader1.OnLoadStrings = [this](TFormLoader* sender) { FormLoader1LoadStrings(sender); };
    // The grids must exist by now, as the pixel sizes are written into them.
    FormCreate();
}

TSymBoxDlg::~TSymBoxDlg()
{
    if (TheSymBox == this)
        TheSymBox = nullptr;
}

void TSymBoxDlg::FormCreate()
{
    // An exception is reported here instead of leaving the constructor, so the box exists even
    // when one of its parts failed to set up.
    try {
        UpdateStartupProgress();
        SetFormLoader(&FormLoader1);
        SetPixelByDpi();
        isMouseInsideSymbolBox = false;
        SymbolIcon::CreateIconDib();
        FormLoader1.LoadStrings();
        SymBoxTimer->start();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TSymBoxDlg.FormCreate"), SymBoxReason(e));
    }
}

void TSymBoxDlg::FormLoader1LoadStrings(TFormLoader*)
{
    SetFormFontByLanguage(this);
    setWindowTitle(s_SymbolBox);
    // The panel exists only once InstallSymBox has docked the box; the strings are loaded before
    // that for the first time.
    if (SymDockPanel)
        SymDockPanel->setWindowTitle(s_SymbolBox);
}

int TSymBoxDlg::Ppi() const { return PpiOverride > 0 ? PpiOverride : TDpiAware::PixelsPerInch(this); }

void TSymBoxDlg::SetPixelByDpi()
{
    try {
        const int ppi = Ppi();
        // The cell is the 22 pixel icon with a border on both sides: a border of 2 gives 26 before
        // scaling. The clamp keeps this between 22 and 42 whatever the setting holds.
        const int cell = SymBox::Scaled(2 * std::clamp(SymbolboxBorderWidth, 0, 10) + 22, ppi);
        // This runs at every resize, so it leaves early when neither the scale nor the border
        // width has changed.
        if (SymBox::Scaled(22, ppi) == DpiAwarePx22 && SymbolsB->DefaultColWidth == cell)
            return;
        DpiAwarePx6 = SymBox::Scaled(6, ppi);
        DpiAwarePx10 = SymBox::Scaled(10, ppi);
        DpiAwarePx16 = SymBox::Scaled(16, ppi);
        DpiAwarePx22 = SymBox::Scaled(22, ppi);
        DpiAwarePx30 = SymBox::Scaled(30, ppi);
        DpiAwarePx31 = SymBox::Scaled(31, ppi);
        DpiAwarePx45 = SymBox::Scaled(45, ppi);
        for (TSymGrid* g : {SymbolsB, FavorB}) {
            g->DefaultColWidth = cell;
            g->DefaultRowHeight = cell;
        }
        SymbolsB->setMinimumHeight(DpiAwarePx30);
        SymTree->setMinimumHeight(DpiAwarePx30);
        FavorB->setMinimumHeight(DpiAwarePx31);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("SetPixelByDpi"), SymBoxReason(e));
    }
}

void TSymBoxDlg::wmDpiChanged() { SetPixelByDpi(); }

void TSymBoxDlg::resizeEvent(QResizeEvent* event)
{
    TOForm::resizeEvent(event);
    // The pixel sizes come first, because the layout that follows computes with them.
    SetPixelByDpi();
    ResizeSymbolBox();
}

void TSymBoxDlg::keyPressEvent(QKeyEvent* event)
{
    // Left unhandled so that Escape travels on to the parent, instead of being treated by the form
    // as a request to close.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    TOForm::keyPressEvent(event);
}

// Lays the box out from top to bottom: favorites and tree where the map's settings ask for them,
// then the symbol grid in the remaining height. It has to run again whenever the size, the number
// of symbols or the tree group changes.
void TSymBoxDlg::ResizeSymbolBox()
{
    try {
        if (SymBox::Scaled(22, Ppi()) != DpiAwarePx22)
            SetPixelByDpi();
        TSymbols* s = SymBoxSymbols();
        if (!s)
            return;
        // Raised for the duration of the layout and lowered on the normal and on the exception
        // path, so that a failed layout does not block later ones.
        SymBox::LayoutInProgress = true;
        int top = 0;
        const int width = this->width();
        const int border = std::clamp(SymbolboxBorderWidth, 0, 10);
        if (DisplayFlag(QLatin1Char('f')) && width > 0) {
            // The grid takes the height its favorites need at this width, so the count is taken
            // anew at each layout.
            const int n = SymBox::FavoriteCount(*s);
            const int cell = SymBox::Scaled(2 * border + 22, Ppi());
            const SymBox::TFavoritesLayout l =
                SymBox::FavoritesLayout(n, width, cell, FavorB->GridLineWidth, SymBox::Scaled(FavorB->GridLineWidth, Ppi()));
            if (l.ColumnsReported)
                SilentErrorMessage(QStringLiteral("SymBox.ResizeSymBox: c=%1, width=%2, cell=%3, line=%4, border=%5")
                                       .arg(0)
                                       .arg(width)
                                       .arg(cell)
                                       .arg(FavorB->GridLineWidth)
                                       .arg(border),
                                   QString(), 0);
            FavorB->ColCount = l.Columns;
            FavorB->RowCount = l.Rows;
            FavorB->DefaultColWidth = l.ColumnWidth;
            FavorB->DefaultRowHeight = l.CellHeight;
            FavorBoxMinHeight = l.Height;
            FavorB->setGeometry(0, 0, width, l.Height);
            FavorB->show();
            FavorB->update();
            top = l.Height + 10;
        } else {
            FavorB->hide();
        }
        if (DisplayFlag(QLatin1Char('t'))) {
            SymBoxTree::BuildSymTree(*this, top);
        } else {
            // With the tree hidden no group may stay chosen, or the grid would be filtered by
            // something the user cannot see or change.
            s->SymTreeGroup = -1;
            SymTree->hide();
            SymTreeSplitter->hide();
        }
        // The grid keeps a minimum height even when favorites and tree use up the box; its lower
        // part then lies outside the visible area.
        SymbolsB->setGeometry(0, top, width, std::max(DpiAwarePx30, height() - top));
        SymbolsB->show();
        // Needs the geometry set just above, since columns and rows follow from the grid's width
        // and height.
        SetSymbolGridSize();
        SymBox::LayoutInProgress = false;
        RightBox::ResizeRightBoxPanels();
    } catch (const std::exception& e) {
        SymBox::LayoutInProgress = false;
        SilentErrorMessage(QStringLiteral("SymBoxDlg.ResizeSymbolBox\n") + SymBoxReason(e), QString(), 0);
    }
}

void TSymBoxDlg::SetSymbolGridSize()
{
    TSymbols* s = SymBoxSymbols();
    const int n = s ? SymBox::ShownCount(*s) : 0;
    const SymBox::TGridLayout g =
        SymBox::SymbolGridLayout(n, SymbolsB->width(), SymbolsB->height(), SymbolsB->DefaultColWidth,
                                 SymbolsB->GridLineWidth, SymbolsB->ScrollBarWidth());
    SymbolsB->ColCount = g.Columns;
    SymbolsB->RowCount = g.Rows;
    SymbolsB->UpdateScrollBar(g.ScrollBar);
    // GetSymbolsBRectBySymIndex divides by this copy, so it must change together with ColCount.
    nColumn = g.Columns;
    SymbolsB->update();
}

// Draws the icon of one symbol with its status and selection marks at the base size; scaling is
// left to DrawSymbolCell. The caller must have checked that a map is open and that the index is
// valid.
QImage TSymBoxDlg::CellPicture(int index)
{
    TSymbols* s = SymBoxSymbols();
    PBaseSym sm = s->SymList.GetSym(index);
    SymbolIcon::FillIconDib(sm);
    QImage icon = SymbolIcon::IconDibImage();
    QPainter p(&icon);
    // Drawing by XOR keeps a mark visible on any colour: the grey 128 turns white 255 into 127 and
    // black 0 into 128.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const QColor grey(128, 128, 128);
    XorPen(p, grey, 3);
    // Status 1 gets one diagonal, status 2 or 3 a cross, unless bit 8 of Status suppresses the
    // cross.
    if (sm->GetStatus() == 1) {
        p.drawLine(0, 20, 20, 0);
    } else if ((sm->GetStatus() == 2 || sm->GetStatus() == 3) && !(sm->Status & 8)) {
        p.drawLine(0, 20, 20, 0);
        p.drawLine(0, 0, 20, 20);
    }
    // Flags count only while no symbol is active, so a flag left on a symbol beside an active one
    // is not drawn.
    if (s->SymIndex < 0 && sm->Selected) {
        XorPen(p, grey, 1);
        p.drawPolygon(QPolygon({QPoint(0, 0), QPoint(0, 21), QPoint(21, 21), QPoint(21, 0)}));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        for (const QRect& r : {QRect(0, 0, 5, 5), QRect(0, 18, 5, 5), QRect(18, 18, 5, 5), QRect(18, 0, 5, 5)})
            p.drawRect(r);
    }
    XorPen(p, Qt::white, 1);
    if (s->SymIndex >= 0 && index == s->SymIndex) {
        // The pen takes the current blink level: level 0 leaves the icon unchanged, and 238 nearly
        // inverts it. Without blinking the white pen inverts it fully.
        if (SelectedSymbolBlink)
            XorPen(p, selColor, 1);
        // Three nested frames, each one pixel further in, make a band three pixels wide. They do
        // not overlap, as a pixel drawn twice would return to its old colour.
        Frame(p, 0, 0, 21, 21);
        Frame(p, 1, 1, 20, 20);
        Frame(p, 2, 2, 19, 19);
    }
    // The marker stands at the left edge, since a dragged symbol goes in front of this cell. It is
    // left out where the active symbol would stay in place: on itself and on the cell after it.
    if (index == SymBox::DropMarkerIndex && index != s->SymIndex && index != s->SymIndex + 1)
        Frame(p, 0, 3, 5, 19);
    return icon;
}

void TSymBoxDlg::DrawSymbolCell(QPainter& p, const QRect& cell, int index, bool favorites, int col, int row)
{
    try {
        TSymbols* s = SymBoxSymbols();
        if (!s || index < 0 || index >= s->SymList.Count()) {
            p.fillRect(QRect(cell.topLeft(), cell.bottomRight() + QPoint(2, 2)), Qt::white);
            // The first cell of an empty favorites grid carries a text, so the strip does not look
            // broken.
            if (s && favorites && col == 0 && row == 0) {
                p.setPen(Qt::black);
                p.drawText(cell.topLeft() + QPoint(5, 5 + p.fontMetrics().ascent()), s_NoFavorites);
            }
            return;
        }
        p.fillRect(cell, Qt::white);
        const QImage icon = CellPicture(index);
        if (s->SymIndex >= 0 && index == s->SymIndex) {
            // The list may have been reloaded since the symbol was chosen, so the pointer is
            // renewed from the index.
            s->ActSym = s->SymList.GetSym(index);
            if (index != SymBox::LastStatusIndex) {
                // Recorded before the message is queued, so further paints of the same cell do not
                // queue it again.
                SymBox::LastStatusIndex = index;
                // The status bar is a widget of the same window: it may only
                // change once this paint has ended.
                PaintSafety::AfterPaint(this, [] {
                    // The map can be closed or changed before this runs, so the symbols are looked
                    // up again and nothing from the paint is reused.
                    const TSymbols* now = SymBoxSymbols();
                    if (now && now->SymIndex >= 0 && now->SymIndex < now->SymList.Count())
                        ShowSymbolInfoOnStatusBar(now->SymList.GetSym(now->SymIndex)->GetNumberAndDescription());
                });
            }
        }
        const int border = SymBox::Scaled(std::clamp(SymbolboxBorderWidth, 0, 10), Ppi());
        // At 96 ppi the icon is copied pixel for pixel and stays sharp; at other scales it is
        // stretched to the size set in SetPixelByDpi.
        if (Ppi() == 96)
            p.drawImage(cell.topLeft() + QPoint(border, border), icon);
        else
            p.drawImage(QRect(cell.topLeft() + QPoint(border, border), QSize(DpiAwarePx22, DpiAwarePx22)), icon);
    } catch (const std::exception& e) {
        // A message box opened inside a paint event would start another paint, so the report waits
        // until this one has ended.
        PaintSafety::ReportAfterPaint(
            favorites ? QStringLiteral("SymBoxDlg.FavorBDrawCell") : QStringLiteral("SymbolsBDrawCell"), SymBoxReason(e));
    }
}

// Prepares the selection for a right press in either grid and tells whether the caller should go
// on to the pop-up. A press on empty ground (i = -1) also answers true and leaves the selection
// alone.
bool TSymBoxDlg::RightPressMakesActive(TSymbols& s, int i) {
    // A course's preview has no pop-up.
    if (CurrentKmd->Cs && CurrentKmd->Cs->IsPreview)
        return false;
    // A right press on another symbol makes it active, unless it belongs to
    // the multi-selection the pop-up is for.
    if (i < 0 || i == s.SymIndex || (s.SymIndex < 0 && s.SymList.GetSym(i)->Selected))
        return true;
    ClearSelectedFlags(s);
    s.SymIndex = i;
    s.ActSym = s.SymList.GetSym(i);
    ShowSymbolOnStatusBar(s.ActSym);
    SymBox::SetDrawModeForSymbol(s.ActSym->SymNum);
    RepaintGrids();
    return true;
}

void TSymBoxDlg::RepaintGrids()
{
    // Painted at once rather than queued, so the press shows before slower work follows.
    SymbolsB->repaint();
    if (FavorB->isVisible())
        FavorB->repaint();
}

void TSymBoxDlg::SymBoxTimerTimer()
{
    try {
        if (!SelectedSymbolBlink || !MapIsOpen)
            return;
        TSymbols* s = SymBoxSymbols();
        if (!s || s->SymIndex < 0)
            return;
        QWidget* focus = QApplication::focusWidget();
        // The frame blinks only while the symbol grid or a map window has the focus; in a dialog
        // it stands still.
        if (focus != SymbolsB && !dynamic_cast<TWorkWin*>(focus))
            return;
        // Counts 1, 2, 3, 4, 5 and then 1 again, since 5 % 5 + 1 is 1. One less is the index into
        // the five levels, so a full cycle takes one second.
        selColorCount = selColorCount % 5 + 1;
        static const int levels[] = {0, 51, 102, 170, 238};
        const int v = levels[selColorCount - 1];
        selColor = QColor(v, v, v);
        // Only the active symbol's cells are repainted, not the whole grids, because this happens
        // five times a second.
        SymBox::InvalidateSymbolCell(s->SymIndex);
        SymBox::InvalidateFavorCell(s->SymIndex);
    } catch (const std::exception& e) {
        // Stopped before the message, or the same error would be reported again at the next tick.
        SymBoxTimer->stop();
        InternalErrorMessage(QStringLiteral("SymBoxDlg.SymBoxTimerTimer"), SymBoxReason(e));
    }
}

// Decides what a press does: a right press prepares the pop-up, a plain left press makes the
// symbol active or begins a drag, shift extends a range and ctrl toggles one symbol. Changes of
// order are left to SymbolsBMouseUp.
void TSymBoxDlg::SymbolsBMouseDown(QMouseEvent* e)
{
    try {
        TSymbols* s = SymBoxSymbols();
        if (!s || s->SymList.IsEmpty())
            return;
        Work::CloseWorkMode();
        int col = 0, row = 0;
        const int i = SymbolsB->MouseToCell(e->position().toPoint(), col, row) ? SymBox::GetSymbolIndex(col, row) : -1;
        if (e->button() == Qt::RightButton) {
            if (!RightPressMakesActive(*s, i))
                return;
            SymPopupPos = e->globalPosition().toPoint();
            // Keeps the focus where it is when the mouse leaves for the pop-up; ReleaseTail lowers
            // it again.
            mbRightNoFocus = true;
            PopupShowsGridItems = true;
            return;
        }
        if (e->button() != Qt::LeftButton)
            return;
        const bool shift = ShiftHeld(e), ctrl = CtrlHeld(e);
        // A range starts at the active symbol if there is one, and otherwise at the symbol pressed
        // last.
        if (s->SymIndex >= 0)
            StartField = s->SymIndex;
        PlainPress = false;
        if (i < 0)
            return;
        PBaseSym sm = s->SymList.GetSym(i);
        // True only for a member of a real multi-selection. Such a press must not clear the flags
        // yet, since it may be the start of dragging the whole group.
        const bool inMulti = s->SymIndex < 0 && sm->Selected;
        if (!shift && !ctrl && !inMulti) {
            ClearSelectedFlags(*s);
            s->SymIndex = StartField = DestField = i;
            SymBox::DropMarkerIndex = -1;
            s->ActSym = sm;
            ShowSymbolOnStatusBar(sm);
            // Besides selecting, this scrolls the symbol into view.
            SymBox::SelectSymbolByNumber(sm->SymNum);
            SymBox::SetDrawModeForSymbol(sm->SymNum);
            // Every plain press may become a drag, unless the positions are locked. DestField
            // equals the start, so a release without a move has no new place to go to.
            SymBox::Dragging = !LockSymbolPositions;
        } else if (!shift && !ctrl) {
            StartField = DestField = i;
            SymBox::Dragging = !LockSymbolPositions;
            // Tells the release that this was a press without keys on a member: if the mouse has
            // not moved by then, the group is reduced to this one symbol.
            PlainPress = true;
        } else if (shift && !ctrl && StartField >= 0) {
            // The test uses the chosen tree group, so symbols hidden by it do not join the
            // selection unseen.
            SelectRange(*s, StartField, i, [s](PBaseSym j) { return SymBox::IsShownInView(j, s->SymTreeGroup); });
        } else if (ctrl && !shift && i != s->SymIndex) {
            ToggleInMultiSelection(*s, sm);
        }
        RepaintGrids();
        if (s->SymIndex < 0)
            ClearSymbolInfoOnStatusBar();
        StartField = i;
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("SymbolsBMouseDown"), QStringLiteral("\n") + SymBoxReason(e));
    }
}

void TSymBoxDlg::SymbolsBMouseMove(QMouseEvent* e)
{
    try {
        if (!SymBox::Dragging || !(e->buttons() & Qt::LeftButton))
            return;
        int col = 0, row = 0;
        if (!SymbolsB->MouseToCell(e->position().toPoint(), col, row))
            return;
        const int i = SymBox::GetSymbolIndex(col, row);
        // Moves inside the same cell need no repaint, and over empty ground the last valid target
        // stays.
        if (i < 0 || i == DestField)
            return;
        // Both cells are repainted: the old one loses the marker and the new one gets it.
        SymBox::InvalidateSymbolCell(DestField);
        DestField = SymBox::DropMarkerIndex = i;
        SymBox::InvalidateSymbolCell(i);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("SymbolsBMouseMove"), QStringLiteral("\n") + SymBoxReason(e));
    }
}

// Finishes the press in one of three ways: the active symbol is moved, a click reduces a
// multi-selection to one symbol, or a dragged multi-selection is gathered at the target.
// ReleaseTail then runs for either button.
void TSymBoxDlg::SymbolsBMouseUp(QMouseEvent* e)
{
    try {
        TSymbols* s = SymBoxSymbols();
        if (!s || s->SymList.IsEmpty())
            return;
        const bool right = e->button() == Qt::RightButton;
        if (!right) {
            // Removed before the grids are redrawn, so no marker is left behind.
            SymBox::DropMarkerIndex = -1;
            if (SymBox::Dragging && s->SymIndex >= 0) {
                // The list is saved only when the order really changed. The symbol's new place is
                // then read back from SymIndex, which the move has adjusted.
                if (SymBox::MoveActiveSymbol(*s, DestField)) {
                    DestField = s->SymIndex;
                    Symbols::SaveSymList(CurrentKmd, false);
                }
                SymbolsB->update();
                FavorB->update();
            } else if (s->SymIndex < 0 && DestField == StartField && PlainPress &&
                       (SymBox::Dragging || LockSymbolPositions) && DestField >= 0 &&
                       DestField < s->SymList.Count()) {
                // A press without a move on a member of a multi-selection.
                ClearSelectedFlags(*s);
                s->SymIndex = StartField = DestField;
                s->ActSym = s->SymList.GetSym(DestField);
                ShowSymbolOnStatusBar(s->ActSym);
                SymbolsB->update();
                FavorB->update();
            } else if (SymBox::Dragging && s->SymIndex < 0 && DestField != StartField && DestField != StartField + 1) {
                // The flagged symbols are brought together at the target, and the list is saved
                // only if that changed something.
                if (SymBox::GatherSelection(*s, DestField))
                    Symbols::SaveSymList(CurrentKmd, false);
                StartField = DestField;
                SymbolsB->update();
                FavorB->update();
            }
            if (SymBox::Dragging)
                StartField = DestField;
            if (s->SymIndex < 0)
                ClearSymbolInfoOnStatusBar();
        }
        PlainPress = false;
        ReleaseTail(false, right, SymPopupPos);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("SymbolsBMouseUp"), QStringLiteral("\n") + SymBoxReason(e));
    }
}

// The common end of a click in either grid: pop-up, drawing mode, focus and toolbar. It runs after
// the selection is final, because the drawing mode depends on the active symbol.
void TSymBoxDlg::ReleaseTail(bool fromFavorites, bool right, QPoint popupPos)
{
    TSymbols* s = SymBoxSymbols();
    if (right && !(CurrentKmd->Cs && CurrentKmd->Cs->IsPreview)) {
        if (SymBox::PopupHook)
            SymBox::PopupHook(popupPos, fromFavorites);
        // Lowered only after the pop-up call has returned, so that leaving the grid while it runs
        // does not move the focus.
        mbRightNoFocus = false;
    }
    SymBox::Dragging = false;
    // If the setting asks for it, choosing a symbol starts drawing at once. A multi-selection has
    // no active symbol and leaves the mode unchanged.
    if (s && s->SymIndex >= 0 && ChangeToDrawingModeWhenSelectingASymbol) {
        WorkMode = SymBox::GetDrawingLineMode();
        Work::InitWorkMode();
    }
    if (ActTool == 0)
        Work::InitWorkMode();
    if (parentWidget())
        SymbolsB->setFocus();
    Toolbar::UpdateToolBar();
    // The real-time GPS panel takes its settings here once it exists.
}

void TSymBoxDlg::GridDoubleClick(QMouseEvent* e)
{
    TSymbols* s = SymBoxSymbols();
    // Needs exactly one active symbol, so a double click that ends in a multi-selection opens
    // nothing.
    if (e->button() != Qt::LeftButton || !s || !s->IsOneSymbolSelected() || s->SymIndex < 0)
        return;
    if (CurrentKmd->Cs && CurrentKmd->Cs->IsPreview)
        return;
    // After the click's release: the editor is a modal dialog.
    QTimer::singleShot(0, this, [] {
        // The window and its handler are looked up when the timer fires, and without either of
        // them nothing happens.
        if (TShellWindow* fm = ShellWindow())
            if (std::function<void()> edit = fm->Handler(QStringLiteral("SymbolEdit")))
                edit();
    });
}

// Works like the press in the symbol grid, but starts no drag, as favorites are not reordered
// here, and it keeps the tree group in step with the chosen symbol.
void TSymBoxDlg::FavorBMouseDown(QMouseEvent* e)
{
    try {
        TSymbols* s = SymBoxSymbols();
        if (!s)
            return;
        Work::CloseWorkMode();
        int col = 0, row = 0;
        const int i = FavorB->MouseToCell(e->position().toPoint(), col, row) ? SymBox::GetFavorSymbolIndex(col, row) : -1;
        if (e->button() == Qt::RightButton) {
            if (!RightPressMakesActive(*s, i))
                return;
            FavorPopupPos = e->globalPosition().toPoint();
            PopupShowsGridItems = false;
            return;
        }
        if (e->button() != Qt::LeftButton || i < 0)
            return;
        const bool shift = ShiftHeld(e), ctrl = CtrlHeld(e);
        if (s->SymIndex >= 0)
            StartField = s->SymIndex;
        PBaseSym sm = s->SymList.GetSym(i);
        const bool treeShown = s->SymTreeGroup != -1 && DisplayFlag(QLatin1Char('t'));
        if (!shift && !ctrl) {
            ClearSelectedFlags(*s);
            s->SymIndex = i;
            s->ActSym = sm;
            ShowSymbolOnStatusBar(sm);
            SymBox::SetDrawModeForSymbol(sm->SymNum);
            // The symbol may lie outside the group now shown, so the grid is switched to a group
            // that holds it before it is scrolled into view.
            if (treeShown)
                s->SymTreeGroup = sm->GetFirstSymbolTreeGroup();
            SymBox::MakeSymVisible();
        } else if (shift && !ctrl && StartField >= 0) {
            // The range runs over places in the whole symbol list, not over favorites cells, so
            // the symbols between that are not favorites have to be left out.
            SelectRange(*s, StartField, i, [](PBaseSym j) { return j->IsInSymbolFavorites(); });
        } else if (ctrl && !shift && i != s->SymIndex) {
            ToggleInMultiSelection(*s, sm);
        }
        // Favorites of a multi-selection can belong to different groups, so the filter is dropped
        // and the box laid out again to show them together.
        if (s->SymIndex < 0 && treeShown) {
            s->SymTreeGroup = -1;
            ResizeSymbolBox();
        }
        RepaintGrids();
        StartField = i;
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, QStringLiteral("FavorBMouseDown"), QStringLiteral("\n") + SymBoxReason(e));
    }
}

void TSymBoxDlg::FavorBMouseUp(QMouseEvent* e)
{
    try {
        if (!SymBoxSymbols())
            return;
        ReleaseTail(true, e->button() == Qt::RightButton, FavorPopupPos);
    } catch (const std::exception& ex) {
        FormInternalErrorMessage(this, QStringLiteral("FavorBMouseUp"), QStringLiteral("\n") + SymBoxReason(ex));
    }
}

// Scrolls one row per call and reports the turn as handled in all cases, also when the mouse is
// outside or the grid is at its end.
bool TSymBoxDlg::SymbolsBMouseWheel(bool down)
{
    try {
        if (!isMouseInsideSymbolBox)
            return true;
        const int rh = SymbolsB->DefaultRowHeight + SymbolsB->GridLineWidth;
        if (down) {
            // Scrolls on only while the rows from the top one down do not fit. With ten rows of 25
            // and a height of 103, top row 5 leaves 125 > 100 and moves to 6, where 100 > 100
            // fails and the grid stops.
            if ((SymbolsB->RowCount - SymbolsB->TopRow()) * rh > SymbolsB->height() - 3)
                SymbolsB->SetTopRow(SymbolsB->TopRow() + 1);
        } else if (SymbolsB->TopRow() > 0) {
            SymbolsB->SetTopRow(SymbolsB->TopRow() - 1);
        }
    } catch (const std::exception& e) {
        FormInternalErrorMessage(this, down ? QStringLiteral("SymbolsBMouseWheelDown") : QStringLiteral("SymbolsBMouseWheelUp"),
                                 QStringLiteral("\n") + SymBoxReason(e));
    }
    return true;
}

// ---- the box's life and hooks ----

TSymBoxDlg& SymBoxDlg()
{
    // Created on first use and without a parent; InstallSymBox puts it into its panel later. A
    // call after UninstallSymBox would create a new box.
    if (!TheSymBox)
        TheSymBox = new TSymBoxDlg(nullptr);
    return *TheSymBox;
}

bool SymBoxDlgExists() { return TheSymBox != nullptr; }

void InstallSymBox(QMainWindow* mainWindow)
{
    TSymBoxDlg& box = SymBoxDlg();
    // A second call does not dock the box twice, but it does set the hooks again.
    if (mainWindow && !box.SymDockPanel) {
        SymBoxMainWindow = mainWindow;
        // The right site's layout places the panel once a map is open.
        box.SymDockPanel = RightBox::NewPanel(mainWindow, RightBox::SymBoxId, s_SymbolBox, &box);
        // A document window coming to the front brings its symbols into the box,
        // and its active symbol (or none) to the status bar: the index the
        // active cell last showed was another map's. The window's map becomes
        // the current one only after this signal, hence the queued call.
        if (auto* mdi = qobject_cast<QMdiArea*>(mainWindow->centralWidget()))
            QObject::connect(mdi, &QMdiArea::subWindowActivated, &box, [b = &box] {
                SymBox::LastStatusIndex = -999;
                QTimer::singleShot(0, b, [] { ShowActiveSymbolOfTheMapInFront(); });
                SymBox::RefreshSymbolBox();
            });
    }
    SymBox::RefreshSymbolBoxHook = [] {
        // The hooks are plain functions that hold no box, so they have to find out whether one
        // exists each time.
        if (!TheSymBox)
            return;
        TheSymBox->SymbolsB->update();
        TheSymBox->FavorB->update();
        TheSymBox->ResizeSymbolBox();
    };
    // A click on an object and the course-object buttons make a symbol active here.
    Commands::SelectSymbolByNumberHook = [](int32_t n) { SymBox::SelectSymbolByNumber(n); };
    SymBoxDpiChangedHook = [] {
        if (TheSymBox) {
            TheSymBox->wmDpiChanged();
            // New cell sizes change the number of columns, so a layout must follow.
            TheSymBox->ResizeSymbolBox();
        }
    };
    SymBox::MakeSymVisibleHook = [] {
        try {
            TSymbols* s = SymBoxSymbols();
            if (!TheSymBox || !s || s->SymIndex < 0 || s->SymIndex >= s->SymList.Count())
                return;
            TSymGrid* grid = TheSymBox->SymbolsB;
            int p = s->SymIndex;
            if (s->SymTreeGroup != -1 && DisplayFlag(QLatin1Char('t'))) {
                // With a group chosen, the cell follows from the symbol's place among those shown,
                // not from its place in the list. A negative place means the group hides it: the
                // group is then changed to the symbol's first one and the place is looked up
                // again.
                p = SymBox::ShownPosition(*s, s->SymIndex);
                if (p < 0) {
                    s->SymTreeGroup = s->SymList.GetSym(s->SymIndex)->GetFirstSymbolTreeGroup();
                    TheSymBox->ResizeSymbolBox();
                    p = std::max(0, SymBox::ShownPosition(*s, s->SymIndex));
                }
            }
            // Place 23 in a grid of 5 columns lies in row 4.
            const int r = p / std::max(1, grid->ColCount);
            const int visible = grid->VisibleRowCount();
            if (grid->TopRow() <= r && r <= grid->TopRow() + visible)
                return;
            // The row goes to the top of the grid, but no further than the last full page: with
            // ten rows of which four fit, row 8 gives top row 6.
            grid->SetTopRow(std::max(0, std::min(r, grid->RowCount - visible)));
        } catch (const std::exception& e) {
            InternalErrorMessage(QStringLiteral("SymBox.MakeSymVisible"), SymBoxReason(e));
        }
    };
    // The drawing tools take the active symbol's type and preferred tool from here.
    Work::FillWorkModeContextHook = [](Work::TWorkModeContext& c) {
        TSymbols* s = SymBoxSymbols();
        // The cases are tried in order, the symbol editor before the layout editor and both before
        // the ordinary selection. If none applies, the caller's object type stays as it was.
        if (s && s->SymEditor) {
            c.ObjectType = s->GetActSymOtp();
            c.NotSymEditorOrEditLayout = false;
        } else if (s && CurrentKmd && CurrentKmd->EditLayout && s->ActSym) {
            // The layout editor's type: its pseudo symbol is the active one.
            c.ObjectType = s->ActSym->Otp;
            c.NotSymEditorOrEditLayout = false;
        } else if (s && s->IsOneSymbolSelected() && s->ActSym) {
            c.ObjectType = s->ActSym->Otp;
            c.PreferredDrawingTool = s->ActSym->PreferredDrawingTool;
        }
        c.CourseSetting = CurrentKmd && CurrentKmd->Cs && CurrentKmd->Cs->IsCourseSetting;
        c.LineModeBeforeSketch = LineModeBeforeSketch;
    };
    // Menu and tree come last, when the box and its hooks are in place.
    SymBoxMenu::Install(mainWindow);
    SymBoxTree::Install(box);
}

// The hooks are emptied before the box is deleted, so no call can reach it while it is being
// destroyed. The shared drag and status values return to their neutral state for a later box.
void UninstallSymBox()
{
    SymBoxMenu::Uninstall();
    SymBoxTree::Uninstall();
    SymBox::RefreshSymbolBoxHook = nullptr;
    Commands::SelectSymbolByNumberHook = nullptr;
    SymBox::MakeSymVisibleHook = nullptr;
    SymBox::PopupHook = nullptr;
    SymBoxDpiChangedHook = nullptr;
    Work::FillWorkModeContextHook = nullptr;
    SymBox::Dragging = false;
    SymBox::DropMarkerIndex = -1;
    SymBox::LastStatusIndex = -999;
    // Stays raised while there is no box; the first completed layout of a new one lowers it.
    SymBox::LayoutInProgress = true;
    delete TheSymBox;
    TheSymBox = nullptr;
    SymBoxMainWindow = nullptr;
}

// ---- the unit's routines ----

namespace SymBox {

int GetSymbolIndex(int col, int row)
{
    TSymbols* s = SymBoxSymbols();
    if (!s || !TheSymBox || col < 0 || row < 0)
        return -1;
    // Cells are counted row by row: column 2 in row 3 of a grid with 5 columns is place 17.
    // ShownIndex then turns this place among the shown symbols into an index in the whole list.
    const int k = col + row * TheSymBox->SymbolsB->ColCount;
    if (k >= s->SymList.Count())
        return -1;
    return ShownIndex(*s, k);
}

int GetFavorSymbolIndex(int col, int row)
{
    TSymbols* s = SymBoxSymbols();
    if (!s || !TheSymBox || col < 0 || row < 0)
        return -1;
    // The favorites grid has its own column count, and the place counts favorites only, so the two
    // grids give different symbols for the same cell.
    return FavoriteIndex(*s, col + row * TheSymBox->FavorB->ColCount);
}

QRect GetSymbolsBRectBySymIndex(int index)
{
    try {
        TSymbols* s = SymBoxSymbols();
        if (!s || !TheSymBox || index < 0 || index >= s->SymList.Count() || TheSymBox->nColumn <= 0)
            return QRect();
        // The reverse of GetSymbolIndex: place 17 with 5 columns is column 2, row 3. A symbol that
        // is not shown has no place and gives a null rectangle, which the callers take as nothing
        // to repaint.
        const int p = ShownPosition(*s, index);
        if (p < 0)
            return QRect();
        return TheSymBox->SymbolsB->CellRect(p % TheSymBox->nColumn, p / TheSymBox->nColumn);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SymBox.GetSymbolsBRectBySymIndex %1").arg(index), SymBoxReason(e));
        return QRect();
    }
}

QRect GetFavorBRectBySymIndex(int index)
{
    try {
        TSymbols* s = SymBoxSymbols();
        if (!s || !TheSymBox || index < 0 || index >= s->SymList.Count())
            return QRect();
        const int columns = TheSymBox->FavorB->ColCount;
        // A symbol that is no favorite has no cell here, which is an ordinary case and not an
        // error.
        const int p = FavoritePosition(*s, index);
        if (p < 0 || columns <= 0)
            return QRect();
        return TheSymBox->FavorB->CellRect(p % columns, p / columns);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SymBox.GetFavorBRectBySymIndex %1").arg(index), SymBoxReason(e));
        return QRect();
    }
}

// Accepts any index, including -1 for no symbol, because the null rectangle then skips the update.
// Callers need not test first.
void InvalidateSymbolCell(int index)
{
    const QRect r = GetSymbolsBRectBySymIndex(index);
    if (TheSymBox && !r.isNull())
        TheSymBox->SymbolsB->update(r);
}

void InvalidateFavorCell(int index)
{
    const QRect r = GetFavorBRectBySymIndex(index);
    if (TheSymBox && !r.isNull() && TheSymBox->FavorB->isVisible())
        TheSymBox->FavorB->update(r);
}

// Makes the first symbol with this number the active one. If the number is not positive or not
// found, the present selection stays as it is.
void SelectSymbolByNumber(int32_t symbolNumber)
{
    TSymbols* s = SymBoxSymbols();
    if (!s || symbolNumber <= 0)
        return;
    for (int i = 0; i < s->SymList.Count(); ++i) {
        PBaseSym sm = s->SymList.GetSym(i);
        if (sm->SymNum != symbolNumber)
            continue;
        ClearSelectedFlags(*s);
        // Set before MakeSymVisible, which takes the symbol to scroll to from this index.
        s->SymIndex = i;
        MakeSymVisible();
        if (TheSymBox) {
            TheSymBox->SymbolsB->update();
            TheSymBox->FavorB->update();
        }
        s->ActSym = sm;
        ShowSymbolInfoOnStatusBar(sm->GetNumberAndDescription());
        return;
    }
}

// Chooses the drawing tool that suits a symbol just selected. In course setting, a start, control
// or finish symbol switches to adding a course object; otherwise the symbol's preferred tool sets
// LineMode, and WorkMode follows where it may.
void SetDrawModeForSymbol(int32_t symbolNumber)
{
    if (symbolNumber <= 0)
        return;
    TSymbols* s = SymBoxSymbols();
    if (!s)
        return;
    TCs* cs = CurrentKmd->Cs.get();
    if (cs && cs->IsCourseSetting && WorkMode <= 16) {
        // The numbers must be filled in before the symbol is compared with them below.
        cs->InitStandardSymbolNumbers();
        QAction* start = ShellWindow() ? ShellWindow()->Action(QStringLiteral("CsAddStartBtn")) : nullptr;
        const TCsSymbolNumbers& n = cs->SymbolNumbers;
        // The mode is entered only if the button for it could be pressed now, so the symbol opens
        // no way around a disabled command.
        if (start && start->isVisible() && start->isEnabled() &&
            (symbolNumber == n.Start || symbolNumber == n.ControlPoint || symbolNumber == n.Finish)) {
            // Adding a course object, as its button does.
            WorkMode = LineMode = wmAddCourseObject;
            Toolbar::UpdateToolBar();
            // The preferred tool must not replace the mode just set, so the general part is
            // skipped.
            return;
        }
        if (LineMode == 3 || LineMode == 4)
            LineMode = 8;
    }
    for (int i = 0; i < s->SymList.Count(); ++i) {
        const PBaseSym sm = s->SymList.GetSym(i);
        if (sm->SymNum != symbolNumber)
            continue;
        // The current mode goes in as well, because the result depends on it and not on the
        // symbol's preference alone.
        LineMode = LineModeForPreferredTool(sm->PreferredDrawingTool, LineMode, LineModeBeforeSketch);
        break;
    }
    // A work mode that does not depend on the line mode is left alone, so choosing a symbol does
    // not throw the user out of it.
    if (WorkModeFollowsLineMode(WorkMode))
        WorkMode = GetDrawingLineMode();
}

// Rebuilds the selection state from the Selected flags after other code, such as the selection by
// symbol type, has set them. Flags on 2 and 6 leave a multi-selection and an empty status bar; a
// flag on 6 alone makes SymIndex 6.
void UpdateSelection()
{
    try {
        TSymbols* s = SymBoxSymbols();
        if (!s)
            return;
        s->SymIndex = -1;
        int count = 0, last = -1;
        for (int i = 0; i < s->SymList.Count(); ++i)
            if (s->SymList.GetSym(i)->Selected) {
                ++count;
                last = i;
            }
        if (count == 1) {
            s->SymIndex = last;
            // Only a single symbol replaces ActSym; with none or several it keeps its former
            // value, so SymIndex has to be asked whether a symbol is active.
            s->ActSym = s->SymList.GetSym(last);
            ShowSymbolInfoOnStatusBar(s->ActSym->GetNumberAndDescription());
        } else {
            ClearSymbolInfoOnStatusBar();
        }
        // Comes after SymIndex is final, since the cells are drawn from it.
        RefreshSymbolBox();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SymBox.UpdateSelection"), SymBoxReason(e));
    }
}

int32_t GetDrawingLineMode() { return DrawingLineMode(LineMode, LineModeBeforeSketch); }

}
