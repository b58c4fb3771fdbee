// ZelkUpDown.h — the arrow pair beside a number edit. The edit (the buddy)
// holds the value as its text; the arrows step it, and the checks of the
// typed text live with the dialogs' other checks.
#pragma once
#include <cstdint>
#include <functional>
#include <QPointer>
#include <QWidget>

class QLineEdit;
class QToolButton;

enum class TUDBtnType { btNext, btPrev };

class TCustomUpDown : public QWidget {
public:
    explicit TCustomUpDown(QWidget* parent = nullptr);
    ~TCustomUpDown() override;

    QLineEdit* Associate() const { return FAssociate; }
    void SetAssociate(QLineEdit* buddy);

    // Asked before a step; setting the flag false refuses it.
    std::function<void(TCustomUpDown* sender, bool& allowChange)> OnChanging;
    std::function<void(TCustomUpDown* sender, TUDBtnType button)> OnClick;

    // What a press of the up (btNext) or down (btPrev) arrow does.
    virtual void Click(TUDBtnType button) = 0;

    QToolButton* UpButton() const { return Up; }
    QToolButton* DownButton() const { return Down; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool AllowChange();
    // The arrow keys in the buddy press the arrows while this is set.
    bool ArrowKeys = true;

private:
    QPointer<QLineEdit> FAssociate;
    QToolButton* Up;
    QToolButton* Down;
};

// Whole numbers; the buddy shows the position.
class TIntUpDown : public TCustomUpDown {
public:
    explicit TIntUpDown(QWidget* parent = nullptr);

    int32_t Min() const { return FMin; }
    int32_t Max() const { return FMax; }
    void SetMin(int32_t value);
    void SetMax(int32_t value);
    int32_t Increment = 1;
    // The buddy shows thousands separators.
    bool Thousands() const { return FThousands; }
    void SetThousands(bool value);
    bool Wrap = false;

    // The buddy's number, as the system control reads it back; the last
    // position set when the text holds none.
    int32_t Position() const;
    // Kept within Min..Max; the buddy's text follows.
    void SetPosition(int32_t value);
    int32_t Value() const { return Position(); }
    void SetValue(int32_t value) { SetPosition(value); }

    void Click(TUDBtnType button) override;

private:
    void WriteText();

    int32_t FMin = 0, FMax = 100, FPosition = 0;
    bool FThousands = true;
};

// Reals with a fixed number of decimals; the value lives in the buddy's text
// alone ("." and the local decimal separator both read).
class TRealUpDown : public TCustomUpDown {
public:
    explicit TRealUpDown(QWidget* parent = nullptr);

    double MinValue = 0;
    double MaxValue = 50.0;
    double Increment = 1;
    int32_t Decimals = 2;
    bool KeysControlArrows() const { return ArrowKeys; }
    void SetKeysControlArrows(bool value) { ArrowKeys = value; }

    // 0 without a buddy; a text that is no number gives the in-range value nearest 0.
    double Value() const;
    // Clamped (MaxValue wins when the limits cross) and written with Decimals decimals.
    void SetValue(double x);

    // Snaps to the next multiple of the increment above or below.
    void Click(TUDBtnType button) override;
};
