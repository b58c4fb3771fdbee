// ScreenWinState.h — the print or export window on the map: the rectangle
// the print and export panels read and set and the window tool drags, and
// the page layout the print outlines are drawn from.
#pragma once
#include <cstdint>
#include <functional>

#include "document/MatrixPolyRect.h"

// Map units: left x1, bottom y1, right x2, top y2. Outlives the tool, so the
// next print or export starts from the last window.
inline LRect ScreenWinRect{};

// The pages of a print of ScreenWinRect: page size on the map and the overlap
// of neighbouring pages (0.01 mm), pages across and down.
struct TPrintPageLayout {
    int32_t PageWidth = 0;
    int32_t PageHeight = 0;
    int32_t OverlapX = 0;
    int32_t OverlapY = 0;
    int32_t PagesAcross = 0;
    int32_t PagesDown = 0;
};
// The printer layer's page layout (its CalculatePageLayout) installs itself
// here; without it no page outlines are drawn. False when there is no layout.
inline std::function<bool(TPrintPageLayout& layout)> CalculatePageLayoutHook;
