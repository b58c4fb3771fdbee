// ColorWidgets.h — the controls the colour dialogs share: the hexagon of
// preset colours, a slider's colour strip, the colour preview and the
// buttons beside a colour table.
#pragma once
#include <functional>
#include <QFrame>
#include <QWidget>

class QPushButton;

// The hexagon of 127 combs with two rows of greys below it and an
// intensity (0..100) that darkens the coloured combs.
class THexaColorPicker : public QWidget {
public:
    explicit THexaColorPicker(QWidget* parent = nullptr);

    // The chosen comb (-15..127), the intensity and the chosen comb's colour.
    int SelectedCombIndex() const { return FSelected; }
    int Intensity() const { return FIntensity; }
    void SetIntensity(int value);
    // RGB, red in the low byte.
    int32_t CurrentColor() const { return FCurrentColor; }
    int32_t ColorUnderCursor() const { return FUnderCursor; }
    // The colour a comb is drawn in at the present intensity.
    int32_t CombColor(int index) const;
    // Where a comb lies, and which comb a point hits (false: none).
    QPointF CombCentre(int index) const;
    bool CombAt(QPointF pos, int& index) const;
    // As a click on the comb: chooses it and runs the events.
    void ClickComb(int index);

    std::function<void()> OnMouseDown;
    std::function<void()> OnChange;

    QSize sizeHint() const override { return QSize(260, 260); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    double Radius() const;
    int FSelected = 0;
    int FIntensity = 100;
    int32_t FCurrentColor = 0xFFFFFF;
    int32_t FUnderCursor = -1;
};

// A colour strip under a slider: from white (Tag 0) or black (Tag 1) at the
// left to the box's colour at the right.
class TSliderPaintBox : public QWidget {
public:
    TSliderPaintBox(int tag, QColor color, QWidget* parent = nullptr);
    int Tag;
    QColor Color;
    QSize sizeHint() const override { return QSize(120, 8); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A framed preview whose colour can be set and read back (RGB, red low).
class TColorPanel : public QFrame {
public:
    explicit TColorPanel(QWidget* parent = nullptr);
    void SetColor(int32_t rgb);
    int32_t Color() const { return FColor; }
    QSize sizeHint() const override { return QSize(60, 40); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int32_t FColor = 0xFFFFFF;
};

// A button beside a colour table, found by its name; Enter does not press
// it while a cell is edited. The text, where given, is set at once.
QPushButton* ColorTableButton(QWidget* parent, const char* name, const QString& text = QString());

QColor RgbValueToQColor(int32_t rgb);
int32_t QColorToRgbValue(const QColor& c);
