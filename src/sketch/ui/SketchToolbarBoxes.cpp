// SketchToolbarBoxes.cpp — drawing the sketch toolbar's boxes and turning
// their clicks into the pen's colour and width.
#include "sketch/ui/SketchToolbarBoxes.h"

#include <vector>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolBar>

#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "forms/DpiSys.h"
#include "foundation/Messages.h"
#include "settings/Settings.h"
#include "shell/Toolbar.h"
#include "sketch/SketchLayerSys.h"
#include "sketch/SketchSelectors.h"

namespace {

// The paint boxes created so far. A QPointer turns null when its widget is destroyed, so entries
// are not taken out and each reader must test for null first.
std::vector<QPointer<TSketchPaintBox>>& Boxes()
{
    static std::vector<QPointer<TSketchPaintBox>> boxes;
    return boxes;
}

// The sketch layer of the current map, or nullptr without an open map; callers test it before use.
TSketchLayer* PaintBoxSketch() { return MapIsOpen && CurrentKmd ? CurrentKmd->SketchLayer.get() : nullptr; }

// Red sits in the low byte: 0x0000FF gives pure red, 0xFF0000 pure blue.
QColor FromBgr(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// x2 and y2 lie just outside the box: x1 = 2 and x2 = 10 fill the eight pixels 2 to 9.
void FillBox(QPainter& p, const TSketchBox& b, const QColor& c)
{
    p.fillRect(QRect(b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1), c);
}

// The pen starts unless it runs already.
void StartPen()
{
    // Without a hook the pick itself still counts, but the work mode does not change.
    if (WorkMode != wmSketchPen && Toolbar::ClickButtonHook)
        Toolbar::ClickButtonHook(QStringLiteral("SketchPenBtn"));
}

TSketchPaintBox* Box(TSketchPaintBox::TKind kind)
{
    for (const QPointer<TSketchPaintBox>& b : Boxes())
        if (b && b->Kind == kind)
            return b;
    return nullptr;
}

}  // namespace

TSketchPaintBox::TSketchPaintBox(TKind kind, QToolBar* bar) : QWidget(bar), Kind(kind), Bar(bar)
{
    // Registering makes the box reachable for RepaintAll and Box. The connection below has the
    // widget as its context and so ends with it.
    Boxes().push_back(this);
    QObject::connect(bar, &QToolBar::orientationChanged, this, [this] { Relayout(); });
    Relayout();
}

// A box whose bar is null counts as horizontal.
bool TSketchPaintBox::Vertical() const { return Bar && Bar->orientation() == Qt::Vertical; }

int TSketchPaintBox::Dpi() const { return TDpiAware::GetScaledPixelsByMonitor(96, this); }

// Sets the widget's fixed size from the selector's layout and asks for a repaint. paintEvent and
// MouseUp do not lay out the colour grid or the width bars themselves but use the positions left
// by this step, so it has to run after a change of orientation or box size.
void TSketchPaintBox::Relayout()
{
    const char* where = Kind == TKind::Colors ? "TMainFm.SketchColorBPaint"
                        : Kind == TKind::CurrentColor ? "TMainFm.SketchCurrentColorBPaint"
                                                      : "TMainFm.SketchPenWidthBPaint";
    ReportInternalErrors(where, [this] {
        TSketchColorSelector& colors = SketchColorSelector();
        colors.Layout(SketchToolbarLargeColorBoxes, Vertical(), Dpi());
        if (Kind == TKind::Colors) {
            setFixedSize(colors.width, colors.height);
        } else if (Kind == TKind::CurrentColor) {
            int w = 0, h = 0;
            TSketchBox fill;
            colors.CurrentColorBox(Dpi(), w, h, fill);
            setFixedSize(w, h);
        } else {
            TSketchPenWidthSelector& widths = SketchPenWidthSelector();
            widths.Layout(Vertical(), Dpi());
            setFixedSize(widths.width, widths.height);
        }
        update();
    });
}

void TSketchPaintBox::paintEvent(QPaintEvent*)
{
    ReportInternalErrors("TSketchColorSelector.Paint", [this] {
        QPainter p(this);
        if (Kind == TKind::Colors) {
            const TSketchColorSelector& colors = SketchColorSelector();
            // Two limits apply, the cells of the grid and the colours there are: a grid of 2 by 10
            // with 18 colours stops after the 18th.
            for (int32_t i = 0; i < colors.columns * colors.rows && i < int32_t(SketchColors.size()); ++i)
                FillBox(p, colors.Box(i), FromBgr(SketchColors[size_t(i)]));
        } else if (Kind == TKind::CurrentColor) {
            TSketchLayer* s = PaintBoxSketch();
            if (!s)
                return;
            int w = 0, h = 0;
            TSketchBox fill;
            SketchColorSelector().CurrentColorBox(Dpi(), w, h, fill);
            FillBox(p, fill, FromBgr(uint32_t(s->currentColor)));
        } else {
            TSketchPenWidthSelector& widths = SketchPenWidthSelector();
            // The selection is taken from the layer at every paint, so the black bar shows the
            // pen's actual width and not merely the last click.
            widths.selected = GetIndexFromCurrentPenWidth(PaintBoxSketch());
            for (int32_t i = 0; i < int32_t(SketchPenWidths.size()); ++i)
                FillBox(p, widths.Bar(i), i == widths.selected ? QColor(0, 0, 0) : QColor(0x88, 0x88, 0x88));
        }
    });
}

void TSketchPaintBox::mousePressEvent(QMouseEvent* event) { event->accept(); }

void TSketchPaintBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        MouseUp(int(event->position().x()), int(event->position().y()));
}

// Applies a pick to the sketch layer and then starts the pen. A return inside the lambda also
// skips StartPen, so without a layer the colour and width boxes do nothing. The current colour box
// has nothing to pick and only starts the pen.
void TSketchPaintBox::MouseUp(int x, int y)
{
    const char* where = Kind == TKind::Colors ? "TMainFm.SketchColorBMouseUp"
                        : Kind == TKind::CurrentColor ? "TMainFm.SketchCurrentColorBMouseUp"
                                                      : "TMainFm.SketchPenWidthBMouseUp";
    ReportInternalErrors(where, [&] {
        TSketchLayer* s = PaintBoxSketch();
        if (Kind == TKind::Colors) {
            if (!s)
                return;
            const int32_t i = SketchColorSelector().GetColorIndex(x, y);
            // A click between the boxes gives no valid index: the colour stays, yet the pen is
            // still started below.
            if (i >= 0 && i < int32_t(SketchColors.size()))
                s->SetColor(int32_t(SketchColors[size_t(i)]));
            // The current colour is shown by another widget, which would keep the old colour until
            // its next repaint.
            if (TSketchPaintBox* current = Box(TKind::CurrentColor))
                current->update();
        } else if (Kind == TKind::PenWidth) {
            if (!s)
                return;
            TSketchPenWidthSelector& widths = SketchPenWidthSelector();
            // A miss may leave an invalid index here; the repaint asked for below sets it again
            // from the layer.
            widths.selected = widths.GetPenWidthIndex(x, y);
            if (widths.selected >= 0 && widths.selected < int32_t(SketchPenWidths.size()))
                s->SetPenWidth(SketchPenWidths[size_t(widths.selected)]);
            update();
        }
        StartPen();
    });
}

namespace SketchToolbarBoxes {

// The new widget is a child of the bar, which therefore owns and deletes it. Names are compared
// exactly, including case.
TSketchPaintBox* Create(const QString& name, QToolBar* bar)
{
    if (name == QLatin1String("SketchColorB"))
        return new TSketchPaintBox(TSketchPaintBox::TKind::Colors, bar);
    if (name == QLatin1String("SketchCurrentColorB"))
        return new TSketchPaintBox(TSketchPaintBox::TKind::CurrentColor, bar);
    if (name == QLatin1String("SketchPenWidthB"))
        return new TSketchPaintBox(TSketchPaintBox::TKind::PenWidth, bar);
    return nullptr;
}

// Relayout ends with update, so laying out is enough to repaint as well.
void RepaintAll()
{
    for (const QPointer<TSketchPaintBox>& b : Boxes())
        if (b)
            b->Relayout();
}

}  // namespace SketchToolbarBoxes
