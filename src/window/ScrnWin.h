// ScrnWin.h — the tool that moves and resizes the print or export window on
// the map (tool 21, work modes 34 to 36) and shows its size on paper.
#pragma once
#include <cstdint>
#include <functional>
#include <QString>

#include "document/MatrixPolyRect.h"

namespace ScrnWin {

// 0 print window, 1 print window that only moves, 3 export window.
inline int32_t ScreenWinKind = 0;
// 0 none, 1 moving, 2 resizing.
inline int32_t ScreenWinDragMode = 0;
// Hit code: 1 left, 2 bottom, 4 right, 8 top, sums for corners, 15 inside, 0 outside.
inline int32_t ScreenWinHandle = 0;

// What the export panel tells the tool; without it nothing is exported (format 0).
struct TExportPanelState {
    int32_t ExportFormatCode = 0;   // 1 to 4 vector formats, 15 KMZ tiles
    bool KmzTilesChosen = false;    // KMZ tiles or Garmin custom maps checked
    int32_t TileCount = 0;
};
inline std::function<TExportPanelState()> ExportPanelHook;
// The window was resized: the export panel forgets its chosen paper size.
inline std::function<void()> PaperSizeUnselectHook;
// The extent dialogs refresh their fields from the rectangle.
inline std::function<void()> UpdateExtentHook;
// The output scale of the print or export; the panels install it. Without it 0.
inline std::function<double()> OutputScaleHook;

// The hit code of a map point against rect with tolerance t (map units), and
// the cursor number that goes with it.
struct THit {
    int32_t Code = 0;
    int16_t Cursor = 0;
};
THit HitCode(const LRect& rect, TPoint p, int32_t t, bool resizable);
// The size text of the status bar for a window at an output scale.
QString SizeText(const LRect& rect, int32_t kind, double outputScale, double mapScale, const TExportPanelState& panel);

void ScreenWinInit(int32_t kind);
void ScreenWinClose();
void ScreenWinLeftDown();
void ScreenWinMove1();
void ScreenWinMove2();
void ScreenWinLeftUp();
int32_t GetScreenWinHandle();
bool IsPointNearRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void ShowSizeOnStausBar();

// Puts the tool into the dispatch table.
void Install();

}
