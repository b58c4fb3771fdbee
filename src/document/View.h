// View.h — what a document window shows of its map: zoom, centre and the
// display switches the document keeps with it.
#pragma once
#include <cstdint>
#include <functional>
#include <QSize>
#include <QString>
#include "document/MapCoordinate.h"
#include "document/MatrixPolyRect.h"
#include "foundation/StringLists.h"

class TKmd;

// The zoom is 1 at 8,192 map units per pixel; Offset is the map point at the
// centre of the work area. Whoever changes either runs ScaleWork.
class TView {
public:
    TView() = default;
    explicit TView(TKmd* owner) : Kmd(owner) {}
    TView(double zoom, TPoint offset) : Zoom(zoom), Offset(offset) {}

    TKmd* Kmd = nullptr;
    double Zoom = 1;
    TPoint Offset;                 // view centre in map units
    int32_t ViewMode = 0;          // 0 normal, 1 spot colours, 2 draft, 3 background favourites
    QString ParameterString;       // type 1030
    uint8_t DraftPercMap = 50;
    uint8_t DraftPercBackgroundMap = 50;
    uint8_t DraftPercMapOnlyFavorites = 50;
    uint8_t DraftPercBackgroundMapOnlyFavorites = 50;
    bool HatchAreas = false;
    bool KeyLine = false;
    bool PrecisionZelk10 = false;
    bool ShowRulers = false;
    bool ShowRulerGuides = false;
    TPoint RulerOrigin;
    QString RulersPs;              // type 1058
    QString RulerGuidesPs;         // type 1059

    // The map rectangle the work window shows, the same in whole real-world
    // units (0, 0, 0, 0 without a real-world system), and that area when
    // online background maps were last loaded.
    LRect DrawingAreaZelk{};
    LRect DrawingAreaRealWorld{};
    LRect LastWmsDrawingAreaRealWorld{};
    // From the active work window's size and the current zoom; isAntiAlias
    // while the renderer draws at double size (its zoom is doubled then).
    void SetActViewAsRectangle(bool isAntiAlias);
    static void ResetViewRectangle(LRect& r) { r = LRect{}; }
    bool HasViewRectangleMoved() const;
    TNumStringList ZoomList;         // type 12
    int32_t ZoomListIndex = 0;       // the entry of ZoomList in view
    TNumStringList BookmarkList;     // type 18
    TNumStringList RulerGuidesList;  // type 26
};

// The work area of the active document window, in pixels; the window installs it.
inline std::function<QSize()> ActiveWorkAreaHook;

// The unit View's model side: the zoom limit, the view history and the
// positions typed in map or real-world units.
namespace View {

constexpr double MaxZoom = 64;
inline double GetMaxZoom() { return MaxZoom; }
// Lowers the zoom to 64 when it is above.
void CheckMaxZoom(TView& view);

// A history entry: empty first field, x and y of the centre in millimetres
// and the zoom, each with six decimals.
QString ZoomListEntry(TPoint offset, double zoom);
void ReadZoomListEntry(const QString& entry, TPoint& offset, double& zoom);
constexpr int ZoomListMax = 32;
constexpr int32_t ZoomListRecType = 12;
// Records the present view at the end of the history, once; the oldest of
// 33 goes. The history is stored with the map as strings of type 12.
void UpdateZoomlist(TKmd& kmd);
// Keeps at most 32 entries (after a map is loaded).
void CutZoomlist(TKmd& kmd);
inline void SetZoomListIndexToLast(TView& view) { view.ZoomListIndex = view.ZoomList.Count() - 1; }
// Shows a history entry (centre and zoom).
void ShowZoomListEntry(TView& view, int index);

// The map point of a typed position: metres on a map with real-world
// coordinates, else millimetres. False when a text is no number.
bool CalculateMovedPosition(const TKmd& kmd, const QString& x, const QString& y, TPoint& p);
// Both coordinates within ±2,000 mm, bounds included.
inline bool InsideDrawingArea(int64_t v) { return v >= DrawingAreaMin && v <= DrawingAreaMax; }

}
