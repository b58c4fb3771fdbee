// SketchSelectors.cpp — layout and hit tests of the sketch toolbar's boxes.
#include "sketch/SketchSelectors.h"

#include <cmath>

#include "sketch/SketchLayerSys.h"

// Computes the geometry of the toolbar's colour boxes and pen-width bars and maps pointer
// positions back to indexes. Layout must run first and again when size, direction or DPI changes,
// because the box and hit-test methods use the measures it stores. The two selectors at the end
// are shared static objects.
void TSketchColorSelector::Layout(bool large, bool isVertical, int32_t dpi)
{
    const int32_t n = int32_t(SketchColors.size());
    margin = SketchScaled(large ? 4 : 0, dpi);
    box = SketchScaled(large ? 16 : 11, dpi);
    gap = SketchScaled(2, dpi);
    if (large) {
        columns = isVertical ? 1 : n;
        rows = isVertical ? n : 1;
        const int32_t along = n * box + (n - 1) * gap + margin, across = box + 2 * margin;
        width = isVertical ? across : along;
        height = isVertical ? along : across;
    } else {
        // Rounds up so that an odd number of colours still fits: 7 colours take 4 columns in two
        // rows.
        const int32_t half = (n + 1) / 2;
        columns = isVertical ? 2 : half;
        rows = isVertical ? half : 2;
        const int32_t along = half * box + (half - 1) * gap, across = 2 * box + gap;
        width = isVertical ? across : along;
        height = isVertical ? along : across;
    }
}

TSketchBox TSketchColorSelector::Box(int32_t index) const
{
    if (columns <= 0)
        return {};
    const int32_t c = index % columns, r = index / columns;
    const int32_t x = margin + c * (box + gap), y = margin + r * (box + gap);
    return {x, y, x + box, y + box};
}

int32_t TSketchColorSelector::GetColorIndex(int32_t x, int32_t y) const
{
    const int32_t p = box + gap;
    if (p <= 0 || columns <= 0)
        return -1;
    // Half the gap on either side belongs to the nearer box. With box 11, gap 2 and margin 0, x =
    // 11 gives column 0 and x = 12 column 1.
    const int32_t g = gap / 2;
    // Division truncating towards zero, as the boxes were laid out.
    const int32_t column = (x - margin + g) / p, row = (y - margin + g) / p;
    return row * columns + column;
}

void TSketchColorSelector::CurrentColorBox(int32_t dpi, int32_t& w, int32_t& h, TSketchBox& fill) const
{
    const int32_t d = SketchScaled(2, dpi);
    // A selector taller than wide is vertical, so the fill is inset at top and bottom instead of
    // left and right.
    if (height > width) {
        w = width;
        h = gap / 2 + box + 4;
        fill = {0, d, w, h - d};
    } else {
        w = gap / 2 + box + 4;
        h = height;
        fill = {d, 0, w - d, h};
    }
}

void TSketchPenWidthSelector::Layout(bool isVertical, int32_t monitorDpi)
{
    dpi = monitorDpi;
    vertical = isVertical;
    margin = SketchScaled(12, dpi);
    step = SketchScaled(16, dpi);
    gap = 0;
    crossSize = SketchScaled(24, dpi);
    baselineOffset = crossSize / 8;
    const int32_t n = int32_t(SketchPenWidths.size());
    const int32_t along = 2 * margin + n * step + (n - 1) * gap;
    width = vertical ? crossSize : along;
    height = vertical ? along : crossSize;
}

TSketchBox TSketchPenWidthSelector::Bar(int32_t i) const
{
    // Widths are hundredths of a pixel at 96 DPI: 500 gives 5 pixels, and 8 (7.5 rounded) at 144
    // DPI.
    const int32_t t = int32_t(std::lround(double(SketchPenWidths[size_t(i)]) * dpi / 96 / 100));
    const int32_t a1 = margin + i * (step + gap), a2 = a1 + step;
    if (vertical)
        return {baselineOffset, a1, baselineOffset + t, a2};
    return {a1, crossSize - baselineOffset - t, a2, crossSize - baselineOffset};
}

int32_t TSketchPenWidthSelector::GetPenWidthIndex(int32_t x, int32_t y) const
{
    const int32_t c = vertical ? y : x;
    if (c < margin || step <= 0)
        return -1;
    // Divides by step alone, which agrees with Bar only while Layout keeps gap at 0. With margin
    // 12 and step 16, coordinate 30 gives bar 1.
    return (c - margin) / step;
}

int32_t GetIndexFromCurrentPenWidth(const TSketchLayer* layer)
{
    if (!layer)
        return -1;
    // Only an exact match in hundredths counts; any other width gives -1.
    for (size_t i = 0; i < SketchPenWidths.size(); ++i)
        if (SketchPenWidths[i] == layer->currentPenWidth100)
            return int32_t(i);
    return -1;
}

TSketchColorSelector& SketchColorSelector()
{
    static TSketchColorSelector s;
    return s;
}

TSketchPenWidthSelector& SketchPenWidthSelector()
{
    static TSketchPenWidthSelector s;
    return s;
}
