// ZelkVcl.h — the base of every dialog: TOForm loads its texts through its
// string loader at every showing, so a dialog always opens in the current
// language; F1 opens the dialog's help topic. Beside it the program's own
// scroll bar and hint grid.
#pragma once
#include <cstdint>
#include <functional>
#include <QDialog>
#include <QPointer>
#include <QScrollBar>
#include <QTableWidget>

class QLabel;
class QTimer;

class TOForm;

// Fills a dialog's texts from the interface strings. Not owned by the form;
// dialogs keep it as a member (FormLoader1) and register it in FormCreate.
class TFormLoader {
public:
    explicit TFormLoader(TOForm* form = nullptr) : Form(form) {}

    std::function<void(TFormLoader* sender)> OnLoadStrings;
    std::function<void(TFormLoader* sender)> OnCheckData;
    bool DataOk = false;   // set by the OnCheckData handler

    void LoadStrings();
    // True without a handler; a failing handler is reported and counts as true.
    bool CheckData();

    TOForm* Form;
};

class TOForm : public QDialog {
public:
    explicit TOForm(QWidget* parent = nullptr);

    TFormLoader* FormLoader() const { return FFormLoader; }
    void SetFormLoader(TFormLoader* value);

    // The help topic of F1 and of the dialog's Help button; 0: none.
    int HelpContext = 0;

    // Modal showing through the platform's modal hook. Texts are loaded
    // before the hook runs, so an answerer sees the dialog as shown.
    int ShowModal();

    // Opens the dialog's help topic (F1, Help button).
    void ShowHelp();

protected:
    // The dialog's own preparation, run at every showing before its texts load.
    virtual void FormShow() {}

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void DoShow();

    TFormLoader* FFormLoader = nullptr;
    bool ShowPrepared = false;   // DoShow already ran for the showing under way
};

// Called by each dialog's FormCreate before it registers its loader: advances
// the start-up progress. The start-up binds the splash window's step.
void UpdateStartupProgress();
void SetStartupProgressHook(std::function<void()> hook);
// A dialog's FormCreate: the start-up progress steps on and the loader is
// registered; a failure is reported as an internal error of where.
void RegisterFormLoader(TOForm& form, TFormLoader& loader, const QString& where);

// The plain message of the base classes' own failures (not an exception report).
void ShowPlainMessage(const QString& text);

// A scroll bar whose owner does all the scrolling arithmetic: a scroll action
// raises OnScroll and moves nothing; only Position (or SetParams) moves it.
class TOScrollBar : public QScrollBar {
public:
    explicit TOScrollBar(QWidget* parent = nullptr);

    // Throws std::logic_error "Invalid Scroll Range." when aMax < aMin,
    // changing nothing; the position is clamped into the range.
    void SetParams(int aPosition, int aMin, int aMax);
    int Position() const { return FPosition; }
    void SetPosition(int value) { SetParams(value, FMin, FMax); }
    int Min() const { return FMin; }
    int Max() const { return FMax; }
    void SetMin(int value) { SetParams(FPosition, value, FMax); }
    void SetMax(int value) { SetParams(FPosition, FMin, value); }
    // Another kind swaps width and height.
    Qt::Orientation Kind() const { return orientation(); }
    void SetKind(Qt::Orientation value);

    // Kept for the owner; the control itself does not use them.
    int16_t SmallChange = 1;
    int16_t LargeChange = 1;

    // Scroll codes: 0 line up, 1 line down, 2 page up, 3 page down, 4 thumb
    // position, 5 thumb track, 6 top, 7 bottom, 8 end of scrolling.
    std::function<void(TOScrollBar* sender, int scrollCode, int& scrollPos)> OnScroll;
    std::function<void(TOScrollBar* sender)> OnChange;

    // What a scroll message does: OnScroll with the 16-bit position.
    void Scroll(int scrollCode, int position);

private:
    int FPosition = 0, FMin = 0, FMax = 100;
    bool Tracking = false;
    int TrackPos = 0;   // where the dragged thumb was last
};

// A string grid that shows a hint for the cell the mouse rests on (after
// 500 ms, for about 2 s), floats an edit panel over a cell and moves rows.
// Rows and columns are the table's own; its header is the fixed row.
class THintGrid : public QTableWidget {
public:
    explicit THintGrid(QWidget* parent = nullptr);
    ~THintGrid() override;

    std::function<void(THintGrid* sender, int aCol, int aRow, QString& hintText)> OnGridHint;

    // The mouse's screen position and the screen's extent; tests set their own.
    std::function<QPoint()> MousePos;
    std::function<QRect()> ScreenRect;

    void ShowPanel(QWidget* p, QWidget* c, int aCol, int aRow);
    void HidePanel();
    void MovePanel();
    // Scrolls the panel's row to the top (as far as it goes) and focuses t
    // when it is an edit or a combo box.
    void ShowCell(QWidget* t);
    void DeleteRowInGrid(int rowNumber);
    // Swap the current row's texts with its neighbour's; false when it cannot move.
    bool MoveUp(int firstRow);
    bool MoveDown(int firstRow);

    // One 100 ms tick of the hint timer.
    void HintTick();
    // The mouse moved to a screen point, with buttons or modifiers held or not.
    void HintMouseMove(QPoint screenPos, bool buttonsOrKeysHeld);
    void StopHint();

    QLabel* HintWindow() const { return FHintWindow; }
    bool HintTimerRunning() const;
    int HintCol = -1, HintRow = -1;
    int HintTime = 0;
    int HintStatus = 0;   // 0 waiting, 1 shown, 2 done
    QPoint HintPos;
    QString HintText;
    QPointer<QWidget> Panel;
    QPointer<QWidget> Control;
    int ActCol = -1, ActRow = -1;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CellAt(QPoint screenPos, int& col, int& row) const;
    void HideHint();

    QLabel* FHintWindow;
    QTimer* HintTimer;
};
