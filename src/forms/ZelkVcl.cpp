/*
 * Base widgets for the program's forms, with the startup progress hook and message helpers. A form
 * runs FormShow and then its loader's string handler when it is shown, and failures there become
 * plain messages. The scroll bar takes back the user's moves, reports them as a code and position
 * through OnScroll, and moves when SetParams is called. The grid drives cell hints from a 100 ms
 * timer and a status (0 waiting, 1 showing, 2 done for this cell), keeps an edit panel on its
 * cell, and moves or deletes rows by copying texts.
 */
#include "forms/ZelkVcl.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include "foundation/Help.h"
#include "foundation/Messages.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformModal.h"

namespace {
std::function<void()>& StartupProgressHook() {
    static std::function<void()> hook;
    return hook;
}

QString FormName(const QWidget* form) { return form ? form->objectName() : QString(); }

// Runs one step of the base classes and shows their own plain message when it fails.
template <typename F>
void Guarded(const QString& message, F&& step) {
    // Exceptions stop here because showEvent is among the callers and they must not cross Qt's
    // event handling. Whatever the step changed before it failed stays changed.
    try {
        step();
    } catch (const std::exception&) {
        ShowPlainMessage(message);
    } catch (...) {
        ShowPlainMessage(message);
    }
}
}  // namespace

void UpdateStartupProgress() {
    if (StartupProgressHook())
        StartupProgressHook()();
}

void RegisterFormLoader(TOForm& form, TFormLoader& loader, const QString& where) {
    try {
        UpdateStartupProgress();
        form.SetFormLoader(&loader);
    } catch (const std::exception& e) {
        InternalErrorMessage(where, ExceptionText(e));
    }
}

void SetStartupProgressHook(std::function<void()> hook) { StartupProgressHook() = std::move(hook); }

void ShowPlainMessage(const QString& text) {
    Platform::TMessageBoxRequest r;
    r.Text = text;
    r.Caption = QCoreApplication::applicationName();
    r.Style = Platform::MB_OK;
    Platform::RunMessageBox(r);
}

void TFormLoader::LoadStrings() {
    Guarded(QStringLiteral("TFormLoader.LoadStrings (") + FormName(Form) + QLatin1Char(')'), [&] {
        if (OnLoadStrings)
            OnLoadStrings(this);
    });
}

bool TFormLoader::CheckData() {
    if (!OnCheckData)
        return true;
    bool ok = true;
    Guarded(QStringLiteral("TFormLoader.CheckData (") + FormName(Form) + QLatin1Char(')'), [&] {
        OnCheckData(this);
        ok = DataOk;
    });
    return ok;
}

TOForm::TOForm(QWidget* parent) : QDialog(parent) {}

void TOForm::SetFormLoader(TFormLoader* value) {
    FFormLoader = value;
    if (value && !value->Form)
        value->Form = this;
}

void TOForm::DoShow() {
    Guarded(QStringLiteral("TOForm.DoShow (") + objectName() + QLatin1Char(')'), [&] {
        // A throw in FormShow skips LoadStrings; one in the string handler is caught and reported
        // by LoadStrings itself.
        FormShow();
        if (FFormLoader)
            FFormLoader->LoadStrings();
    });
}

int TOForm::ShowModal() {
    DoShow();
    // Tells showEvent that the texts are already loaded, or DoShow would run a second time when
    // the dialog appears.
    ShowPrepared = true;
    // Cleared however the modal run ends, so the next showing loads its texts.
    struct TClear {
        bool& Flag;
        ~TClear() { Flag = false; }
    } clear{ShowPrepared};
    return Platform::RunModal(*this);
}

void TOForm::ShowHelp() { HelpContextToPageName(this, HelpContext); }

void TOForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // For forms shown without ShowModal. The flag then stays set until the form hides, so a
    // further show event doesn't load again.
    if (!ShowPrepared)
        DoShow();
    ShowPrepared = true;
}

void TOForm::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    ShowPrepared = false;
}

void TOForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        ShowHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}

// --- Scroll bar ---

TOScrollBar::TOScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
    setRange(FMin, FMax);
    setValue(FPosition);
    setFocusPolicy(Qt::StrongFocus);
    resize(121, style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    // Qt's slider moves before it tells; the pending move is taken back and
    // handed to the owner as a scroll message instead.
    QObject::connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
        // Qt applies the slider position as the value once this handler returns, so with the old
        // one restored the bar stays where it was unless OnScroll calls SetParams. Codes 0 and 1
        // are a step back or on, 2 and 3 a page, 6 and 7 the ends, and 5 a thumb being dragged.
        const int pending = sliderPosition();
        setSliderPosition(FPosition);
        switch (action) {
        case SliderSingleStepSub: Scroll(0, pending); break;
        case SliderSingleStepAdd: Scroll(1, pending); break;
        case SliderPageStepSub: Scroll(2, pending); break;
        case SliderPageStepAdd: Scroll(3, pending); break;
        case SliderToMinimum: Scroll(6, pending); break;
        case SliderToMaximum: Scroll(7, pending); break;
        case SliderMove:
            // A drag tracks the thumb; the wheel moves by lines, as the system's bar does.
            if (Tracking) {
                TrackPos = pending;
                Scroll(5, pending);
            } else {
                Scroll(pending < FPosition ? 0 : 1, pending);
            }
            break;
        default: break;
        }
    });
    QObject::connect(this, &QAbstractSlider::sliderPressed, this, [this] {
        Tracking = true;
        TrackPos = FPosition;
    });
    QObject::connect(this, &QAbstractSlider::sliderReleased, this, [this] {
        Tracking = false;
        setSliderPosition(FPosition);
        // Code 4 carries the last dragged position and 8 closes the scroll; FPosition is read
        // again for 8, after the owner has dealt with 4.
        Scroll(4, TrackPos);
        Scroll(8, FPosition);
    });
}

void TOScrollBar::Scroll(int scrollCode, int position) {
    // Keeps the low 16 bits as a signed number, so positions within -32768..32767 pass unchanged
    // and 40000 arrives as -25536.
    int pos = int16_t(uint16_t(position));
    if (OnScroll)
        OnScroll(this, scrollCode, pos);
}

void TOScrollBar::SetParams(int aPosition, int aMin, int aMax) {
    if (aMax < aMin)
        throw std::logic_error("Invalid Scroll Range.");
    // At position 80, SetParams(90, 0, 50) clamps 90 to 50, narrows the range, sets the slider to
    // 50 because 80 no longer fits, and calls OnChange once. A new range that leaves the position
    // alone raises no OnChange. Qt's own signals are blocked during these updates, so OnChange is
    // the only notice.
    aPosition = std::clamp(aPosition, aMin, aMax);
    if (aMin != FMin || aMax != FMax) {
        FMin = aMin;
        FMax = aMax;
        const QSignalBlocker block(this);
        setRange(aMin, aMax);
        setValue(FPosition < aMin || FPosition > aMax ? aPosition : FPosition);
    }
    if (aPosition != FPosition) {
        FPosition = aPosition;
        const QSignalBlocker block(this);
        setValue(aPosition);
        if (OnChange)
            OnChange(this);
    }
}

void TOScrollBar::SetKind(Qt::Orientation value) {
    if (value == orientation())
        return;
    const QSize s = size();
    setOrientation(value);
    resize(s.height(), s.width());
}

// --- Hint grid ---

THintGrid::THintGrid(QWidget* parent) : QTableWidget(parent) {
    MousePos = [] { return QCursor::pos(); };
    ScreenRect = [this] {
        const QScreen* s = screen();
        return s ? s->geometry() : QRect(0, 0, 1920, 1080);
    };
    FHintWindow = new QLabel(this, Qt::ToolTip);
    FHintWindow->setWordWrap(true);
    FHintWindow->setMargin(3);
    FHintWindow->setMaximumWidth(300);
    FHintWindow->setAutoFillBackground(true);
    QPalette p = FHintWindow->palette();
    p.setColor(QPalette::Window, p.color(QPalette::ToolTipBase));
    p.setColor(QPalette::WindowText, p.color(QPalette::ToolTipText));
    FHintWindow->setPalette(p);
    FHintWindow->hide();
    HintTimer = new QTimer(this);
    HintTimer->setInterval(100);
    QObject::connect(HintTimer, &QTimer::timeout, this, [this] { HintTick(); });
    // Without tracking, Qt sends move events only while a button is held, and no hint would start.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    // The edit panel stays on its cell as rows and columns change size.
    QObject::connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { MovePanel(); });
    QObject::connect(verticalHeader(), &QHeaderView::sectionResized, this, [this] { MovePanel(); });
}

THintGrid::~THintGrid() { HintTimer->stop(); }

// A panel opened while the grid was still being laid out sat where its
// cell was then (scrolled to the top of a tiny view): it follows the cell.
void THintGrid::scrollContentsBy(int dx, int dy) {
    QTableWidget::scrollContentsBy(dx, dy);
    MovePanel();
}

void THintGrid::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    MovePanel();
}

bool THintGrid::HintTimerRunning() const { return HintTimer->isActive(); }

void THintGrid::CellAt(QPoint screenPos, int& col, int& row) const {
    const QModelIndex index = indexAt(viewport()->mapFromGlobal(screenPos));
    col = index.isValid() ? index.column() : -1;
    row = index.isValid() ? index.row() : -1;
}

void THintGrid::HideHint() { FHintWindow->hide(); }

// Notes the cell under the pointer, so after a click further moves within it don't start a hint;
// that takes another cell.
void THintGrid::StopHint() {
    HintPos = MousePos();
    CellAt(HintPos, HintCol, HintRow);
    HintTimer->stop();
    if (HintStatus == 1)
        HideHint();
}

void THintGrid::HintMouseMove(QPoint screenPos, bool buttonsOrKeysHeld) {
    HintPos = screenPos;
    int col = -1, row = -1;
    CellAt(screenPos, col, row);
    if (col < 0 || row < 0 || (col == HintCol && row == HintRow) || buttonsOrKeysHeld)
        return;
    const bool wasShown = HintStatus == 1;
    StopHint();
    // The next cell's hint comes after one tick when one was showing.
    HintTime = wasShown ? 500 : 0;
    // StopHint has overwritten the position and cell with the pointer's own, so they are set again
    // after it.
    HintPos = screenPos;
    HintTimer->start();
    HintStatus = 0;
    HintCol = col;
    HintRow = row;
}

void THintGrid::HintTick() {
    // The pointer is looked up anew at each tick, so leaving the grid ends the hint without any
    // mouse event. Forgetting the cell lets a return to it start over.
    if (!viewport()->rect().contains(viewport()->mapFromGlobal(MousePos()))) {
        HintTimer->stop();
        if (HintStatus == 1)
            HideHint();
        HintStatus = 0;
        HintCol = HintRow = -1;
        return;
    }
    HintTime += 100;
    if (HintStatus == 0 && HintTime >= 500) {
        // Cleared first, so a handler that leaves it alone means no hint; status 2 then keeps the
        // cell from being asked about at every tick.
        HintText.clear();
        if (OnGridHint)
            OnGridHint(this, HintCol, HintRow, HintText);
        if (!HintText.isEmpty()) {
            FHintWindow->setText(HintText);
            FHintWindow->adjustSize();
            const QSize size = FHintWindow->sizeHint().boundedTo(QSize(300, QWIDGETSIZE_MAX));
            const QRect screenRect = ScreenRect();
            int x = HintPos.x();
            // QRect::right() is the last pixel inside, hence the + 1. Near the edge the hint flips
            // to the left: at x 1800, 200 wide on a screen ending at 1920, it opens at 1600.
            if (x + size.width() >= screenRect.right() + 1)
                x -= size.width();
            FHintWindow->setGeometry(QRect(QPoint(x, HintPos.y() + 20), size));
            FHintWindow->show();
            HintStatus = 1;
        } else {
            HintStatus = 2;
        }
    } else if (HintStatus == 1 && HintTime >= 2500) {
        HideHint();
        HintStatus = 2;
    }
    // The timer runs on to notice the pointer leaving; the cap keeps the count from growing
    // meanwhile.
    HintTime = std::min(HintTime, 2500);
}

void THintGrid::mouseMoveEvent(QMouseEvent* event) {
    HintMouseMove(event->globalPosition().toPoint(),
                  event->buttons() != Qt::NoButton || event->modifiers() != Qt::NoModifier);
    QTableWidget::mouseMoveEvent(event);
}

void THintGrid::mousePressEvent(QMouseEvent* event) {
    StopHint();
    QTableWidget::mousePressEvent(event);
}

void THintGrid::mouseReleaseEvent(QMouseEvent* event) {
    StopHint();
    QTableWidget::mouseReleaseEvent(event);
}

void THintGrid::ShowPanel(QWidget* p, QWidget* c, int aCol, int aRow) {
    Panel = p;
    Control = c;
    ActCol = aCol;
    ActRow = aRow;
}

// Only lets go of the panel, so MovePanel leaves it alone; its visibility isn't changed here.
void THintGrid::HidePanel() { Panel = nullptr; }

void THintGrid::MovePanel() {
    // Follows the cell while the dialog is still hidden too: a scroll the
    // grid takes before it shows moves the viewport's children with it.
    if (!Panel || Panel->isHidden())
        return;
    const QRect cell = visualRect(model()->index(ActRow, ActCol));
    // The mapping goes through the window because mapTo needs an ancestor, and the panel's parent
    // need not be one of the viewport.
    const QWidget* parent = Panel->parentWidget();
    const QPoint topLeft = parent ? viewport()->mapTo(parent->window(), cell.topLeft()) : cell.topLeft();
    Panel->setGeometry(QRect(parent ? parent->mapFrom(parent->window(), topLeft) : topLeft, cell.size()));
}

void THintGrid::ShowCell(QWidget* t) {
    if (ActRow < 0 || ActRow >= rowCount())
        return;
    // rowAt gives -1 where no row lies. With the rows ending above the lower edge, every row from
    // top on is in view. A partly visible row counts as visible.
    const int top = rowAt(0);
    const int bottom = rowAt(viewport()->height() - 1);
    const bool visible = top >= 0 && ActRow >= top && (bottom < 0 || ActRow <= bottom);
    if (!visible)
        scrollTo(model()->index(ActRow, std::max(0, ActCol)), QAbstractItemView::PositionAtTop);
    if (qobject_cast<QLineEdit*>(t) || qobject_cast<QComboBox*>(t))
        t->setFocus();
}

namespace {

QString CellText(const QTableWidget* grid, int row, int col) {
    const QTableWidgetItem* item = grid->item(row, col);
    return item ? item->text() : QString();
}

void SetCellText(QTableWidget* grid, int row, int col, const QString& text) {
    // A cell without an item reads as empty, so none is created just to hold empty text.
    QTableWidgetItem* item = grid->item(row, col);
    if (item)
        item->setText(text);
    else if (!text.isEmpty())
        grid->setItem(row, col, new QTableWidgetItem(text));
}

// Swaps texts alone: item data, flags and row heights stay where they are.
void SwapRowTexts(QTableWidget* grid, int a, int b) {
    for (int c = 0; c < grid->columnCount(); ++c) {
        const QString t = CellText(grid, a, c);
        SetCellText(grid, a, c, CellText(grid, b, c));
        SetCellText(grid, b, c, t);
    }
}

}  // namespace

void THintGrid::DeleteRowInGrid(int rowNumber) {
    if (rowNumber < 0 || rowNumber >= rowCount())
        return;
    setCurrentCell(rowNumber, std::max(0, currentColumn()));
    // Copies each following row's texts one up, then drops the last row: with 4 rows, deleting 1
    // moves 2 to 1 and 3 to 2.
    for (int r = rowNumber; r + 1 < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            SetCellText(this, r, c, CellText(this, r + 1, c));
    setRowCount(rowCount() - 1);
}

bool THintGrid::MoveUp(int firstRow) {
    const int row = currentRow();
    // firstRow is the topmost row that can't rise: with 1, row 2 swaps with 1 but row 1 stays.
    if (row <= firstRow || row <= 0)
        return false;
    SwapRowTexts(this, row, row - 1);
    setCurrentCell(row - 1, std::max(0, currentColumn()));
    return true;
}

bool THintGrid::MoveDown(int /*firstRow*/) {
    const int row = currentRow();
    // currentRow() is -1 without a current cell, and the last row has nowhere to go.
    if (row < 0 || row >= rowCount() - 1)
        return false;
    SwapRowTexts(this, row, row + 1);
    setCurrentCell(row + 1, std::max(0, currentColumn()));
    return true;
}
