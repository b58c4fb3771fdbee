// SketchSelectors.h — the sketch toolbar's colour and pen-width boxes as
// numbers: the two tables, where each box lies at a monitor's DPI, and which
// box a click falls in.
#pragma once
#include <array>
#include <cstdint>

class TSketchLayer;

// 0x00BBGGRR.
inline constexpr std::array<uint32_t, 13> SketchColors = {0x000000, 0x003399, 0xFF8000, 0x006600, 0x00CC00,
                                                          0x66FF66, 0x009999, 0x00EEFF, 0xFFFFFF, 0xA0A0A0,
                                                          0x0099FF, 0x0000FF, 0xFF007F};
// Hundredths of a screen pixel at 96 DPI.
inline constexpr std::array<int32_t, 6> SketchPenWidths = {150, 300, 500, 700, 1000, 1400};

// n pixels at 96 DPI at dpi.
inline int32_t SketchScaled(int32_t n, int32_t dpi) { return n * dpi / 96; }

struct TSketchBox {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The colour boxes as the last paint laid them out.
struct TSketchColorSelector {
    int32_t columns = 0, rows = 0, margin = 0, box = 0, gap = 0;
    int32_t width = 0, height = 0;   // of the paint box

    void Layout(bool large, bool vertical, int32_t dpi);
    // The box of index i (column, row from the index).
    TSketchBox Box(int32_t index) const;
    // Index of the box under (x, y): truncating, so a click in the margin
    // before the first box still gives 0; -1 without a layout.
    int32_t GetColorIndex(int32_t x, int32_t y) const;
    // The current-colour box beside it: its size and the filled rectangle.
    void CurrentColorBox(int32_t dpi, int32_t& w, int32_t& h, TSketchBox& fill) const;
};

struct TSketchPenWidthSelector {
    int32_t margin = 0, step = 0, gap = 0, crossSize = 0, baselineOffset = 0;
    int32_t selected = -1;
    bool vertical = false;
    int32_t width = 0, height = 0;
    int32_t dpi = 96;

    void Layout(bool isVertical, int32_t monitorDpi);
    // Bar i as drawn: standing on a common base line.
    TSketchBox Bar(int32_t i) const;
    int32_t GetPenWidthIndex(int32_t x, int32_t y) const;
};

// Index of the sketch layer's pen width in the table, -1 when it is none.
int32_t GetIndexFromCurrentPenWidth(const TSketchLayer* layer);

// The program-wide selectors.
TSketchColorSelector& SketchColorSelector();
TSketchPenWidthSelector& SketchPenWidthSelector();
