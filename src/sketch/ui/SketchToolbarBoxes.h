// SketchToolbarBoxes.h — the sketch toolbar's paint boxes: the colour boxes,
// the current colour and the pen widths; a pick sets the sketch layer's pen
// and starts the sketch pen.
#pragma once
#include <QWidget>

class QToolBar;

class TSketchPaintBox : public QWidget {
public:
    enum class TKind { Colors, CurrentColor, PenWidth };
    TSketchPaintBox(TKind kind, QToolBar* bar);
    TKind Kind;
    // Lays the box out again (DPI, orientation, large boxes).
    void Relayout();
    // The release of a click at (x, y), as the mouse gives it.
    void MouseUp(int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    // The press is taken so that the release comes here.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QToolBar* Bar;
    bool Vertical() const;
    int Dpi() const;
};

namespace SketchToolbarBoxes {
// The paint box of that name ("SketchColorB", "SketchCurrentColorB",
// "SketchPenWidthB"), or nullptr for another name.
TSketchPaintBox* Create(const QString& name, QToolBar* bar);
// Every box lays itself out and repaints (large boxes changed, a pen chosen).
void RepaintAll();
}
