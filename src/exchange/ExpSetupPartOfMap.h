// ExpSetupPartOfMap.h — the rules of the part-of-map rectangle dialog and of
// the define-extent window without their widgets: the rectangle they start
// from, a paper format centred on the view, the check, the named
// rectangles (RecType 29, kept in a working copy until OK) and what OK stores.
#pragma once
#include <cstdint>
#include <functional>
#include <QString>

#include "document/MatrixPolyRect.h"
#include "foundation/StringLists.h"

class TKmd;

namespace ExpSetupPartOfMap {

// PartOfMapRectangle, or the view when it is still a new document's
// -10..10 mm.
LRect InitialRectangle(const LRect& partOfMap, const LRect& currentView);
// A paper of W × H mm on the map, centred on the view centre: half sizes
// rounded up to whole map units.
LRect PaperFormatRectangle(double widthMm, double heightMm, TPoint viewCentre);
// The rectangle lies inside the drawing area and has width and height;
// each failure is reported in the dialog's order.
bool CheckExportRectangle(const LRect& r);

enum class TSaveResult { Saved, Replaced, EmptyName, Kept, Refused };
// Save button: the check, then the trimmed name; a name that exists is
// replaced only after s_ThisNameAlreadyExistsReplace is answered with OK.
TSaveResult SaveNamed(TNumStringList& list, const QString& name, const LRect& r);
// Load button: the entry's corners (0 where a field is missing); false for
// an index outside the list.
bool LoadNamed(const TNumStringList& list, int index, LRect& r);

// OK: PartOfMapRectangle, the print string's L, B, R, T (mm, 6 decimals,
// type 1026), field r of the part-of-map string (type 1044) and the named
// rectangles (type 29).
void SaveDataToParamaterStrings(TKmd& kmd, const LRect& r, int32_t referencePointIndex, const TNumStringList& list);

}

namespace DefineExtent {

// What the define-extent window needs of the work window.
struct THooks {
    std::function<double()> Zoom;
    std::function<void(double zoom)> SetZoom;
    std::function<LRect(int32_t borderPixels)> CurrentView;
    // Centres the view on r and zooms to fit it, at most to maxZoom.
    std::function<void(const LRect& r, double maxZoom)> ZoomToRectangle;
    // The rectangle tool's frame line, in map units (at least 256).
    std::function<int32_t()> FrameWidth;
    std::function<int32_t()> WorkMode;
    // Ends the running tool, sets the work mode and starts its tool.
    std::function<void(int32_t mode)> SwitchWorkMode;
    std::function<void()> Redraw;
    // Reopens the sketch-app data exchange.
    std::function<void()> ReopenSketchAppDataTransfer;
    // The whole map with its visible background maps.
    std::function<LRect()> EntireMap;
};
THooks& Hooks();

constexpr int32_t SketchAppDataTransfer = 2;

// One run of the window; the interface shows it on top while Visible.
struct TState {
    int32_t NonModalForm = 0;
    LRect CurrentRect{};
    int32_t BackupWorkMode = 0;
    LRect CancelRect{};
    bool Visible = false;
};
TState& State();

// Starts a run: the work mode to return to (17 when it was 36), the default
// rectangle (empty: the part of the whole map in the view, at zoom 1 or
// less) shown and placed in work mode 36.
bool CommandNonModal(int32_t form, const LRect& defaultRect, const LRect& cancelRect);
// The rectangle tool moved or resized PartOfMapRectangle.
void UpdateExtent();
// "Set entire map".
void EntireMap();
// OK or Cancel: back to the work mode; Cancel puts the caller's rectangle back.
void Close(bool ok);

}
