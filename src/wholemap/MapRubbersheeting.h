// MapRubbersheeting.h — bending the map inside a drawn perimeter onto pairs
// of an old and a new position, each pair weighted by the inverse square of
// its distance; the shift may fade out towards the perimeter's border.
// Nothing outside the perimeter moves, and one run is one undo step.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "coords/TransformInsideTest.h"
#include "document/MapCoordinate.h"
#include "document/MatrixPolyRect.h"

class TKmd;
class TZelkObject;

namespace MapRubbersheeting {

// What a click of the tool does.
enum class TMapRubbersheetStatus { st_Init, st_Perimeter, st_MarkMap, st_MarkRef };

// One pair: the old position and the position where that place belongs.
struct TMapRubbersheetPoint {
    TPoint mapPoint{};
    TPoint refPoint{};
    int32_t dx = 0, dy = 0;      // refPoint - mapPoint, raw map units
    double weight = 0;           // scratch: for the vertex computed last
    double distance = 0;
    bool used = false;
};

// The perimeter object holds at most this many vertices.
constexpr uint32_t MaxPerimeterVertices = 32768;
// Scales all weights; it cancels out except against the border weight.
constexpr double WeightScale = 25600000.0;

// Shared by the panel, the tool and the transformation.
struct TMapRubbersheeting {
    TMapRubbersheeting();
    ~TMapRubbersheeting();
    // An area of symbol -1; the last vertex joins the first.
    std::unique_ptr<TZelkObject> PerimeterObject;
    // Whoever may change it makes the prepared tests stale.
    TZelkObject& Perimeter()
    {
        Prepared = false;
        return *PerimeterObject;
    }
    const TZelkObject& Perimeter() const { return *PerimeterObject; }
    std::vector<TMapRubbersheetPoint> RefPointList;
    TMapRubbersheetStatus Status = TMapRubbersheetStatus::st_Init;

    uint32_t PerimeterCount() const;
    // False (nothing added) when the perimeter is full.
    bool AddPerimeterVertex(TPoint p);
    void ClearPerimeter();
    // Perimeter and pairs emptied, status st_Init.
    void Clear();
    bool IsInsidePerimeter(TPoint p) const;
    bool HasUsedPair() const;
    // The smallest distance from p to the perimeter's edge lines, whole map units.
    int32_t BorderDistance(TPoint p) const;

private:
    // Prepared from the perimeter when first asked after it changed.
    struct TEdgeLine {
        TPoint A, B;        // as stored
        double Ax, Ay, Ex, Ey, Length;   // flag bytes removed
    };
    void Prepare() const;
    mutable TAreaInsideTest InsideTest;
    mutable std::vector<TEdgeLine> EdgeLines;
    mutable std::vector<double> EdgeScratch;
    mutable bool Prepared = false;
};

// The one record of the program.
TMapRubbersheeting& Rubbersheeting();

// dx and dy of every pair, used or not; always true.
bool CalcTransformationVectors(TMapRubbersheeting& rs);

// The objects the run may change, in index order: normal entries whose
// extent meets the perimeter's, of a known symbol (or none, -1), protected
// ones and layout objects only on request, with a coordinate inside.
std::vector<uint32_t> CollectObjectsInPerimeter(TKmd& kmd, const TMapRubbersheeting& rs, bool transformProtected,
                                                bool transformLayout);

// Shifts the coordinates of o inside the perimeter; control points go with
// their vertex. False when a coordinate would leave the drawing area (that
// coordinate kept its place).
bool RubbersheetCoords(TMapRubbersheeting& rs, TZelkObject& o, bool decreaseTowardsBorder);

// The shift of one raw position inside the perimeter (flag bits included in
// the distances), whole 0.01 mm; false when no weight applies (no used pair
// and no border weight).
bool ShiftAt(TMapRubbersheeting& rs, TPoint p, bool decreaseTowardsBorder, int32_t& sx, int32_t& sy);

// The whole run on the document, one undo group; false, with nothing
// changed or stored, when no used pair is there and the border option is
// off (no weight would apply) or the perimeter has fewer than three vertices.
bool MapRubbersheetingTransformation(TKmd& kmd, TMapRubbersheeting& rs, bool transformProtected, bool transformLayout,
                                     bool decreaseTowardsBorder);

// The symbol tests of the collection and the run: true when the object of
// this symbol number stays.
bool SkipBySymbol(TKmd& kmd, int32_t sym, bool transformProtected, bool transformLayout);

}
