// ScreenWinMarks.h — the XOR outlines of the print or export window and of
// the printed pages on the work window, drawn again after every repaint
// while their flags are raised.
#pragma once
#include <cstdint>
#include <vector>
#include <QRect>

#include "document/ScreenWinState.h"

namespace EditSys {

inline bool ScreenWinMarked = false;
inline bool PrintPagesMarked = false;

// Each drawing twice removes it.
void MarkScreenWin();
void MarkPrintPages();

// The map rectangles of the pages of a layout, centred on the window.
std::vector<LRect> PrintPageRects(const LRect& window, const TPrintPageLayout& layout);

}
