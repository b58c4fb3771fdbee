// AreaCalc.h — the geometry of area objects: rings and holes, inside tests,
// ring orientation, rebuilding of holes, area size and closedness.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "geometry/GeoBuffers.h"

class TZelkObject;

namespace AreaCalc {

// One ring of the list being rebuilt by ClarifyHoles.
struct TRingInfo {
    int32_t First = 0;   // index of the ring's first vertex in the input list
    int32_t Count = 0;   // vertices of the ring
    int32_t Parent = -1; // -1 no enclosing ring, -2 written out as a hole, else index in Rings
    LRect Extent;
};
extern thread_local std::vector<TRingInfo> Rings;
extern thread_local constinit int32_t nRings;

// Receives a shared buffer and its count; copies what it keeps before it returns.
using TAreaCallback = std::function<void(TDPoly& poly, int32_t n)>;

LRect& GetTDPolyCoordinatesExtent(LRect& rect, const TDPoly& poly, int32_t n);
// Compacts the list in place and returns the new count; dist in map units, 0 removes exact repeats.
int32_t RemoveClosePoints(TDPoly& poly, int32_t n, int32_t dist);
int32_t NextRingIndex(const TDPoly& poly, int32_t n, int32_t i);

// Even-odd test. start -1: all rings from first; onlyRing: just the ring at
// start; otherwise the first ring that is not the ring at start, before start.
bool IsPointInsideAreaEx(TPoint pt, const TDPoly& poly, int32_t first, int32_t n, int32_t start, bool onlyRing);
bool IsPointInsideArea(TPoint pt, const TDPoly& poly, int32_t first, int32_t n);
bool IsPointInsidePolyExceptRing(TPoint pt, const TDPoly& poly, int32_t n, int32_t exceptStart);
// Majority votes of the ring's vertices.
bool IsRingInsideArea(const TDPoly& poly, int32_t n, int32_t start);
bool IsRingInsideMainRing(const TDPoly& poly, int32_t n, int32_t start);

bool IsRingCcw(const TDPoly& poly, int32_t n, int32_t start);
void ReverseRing(TDPoly& poly, int32_t n, int32_t start);
// Outer rings counter-clockwise, holes clockwise.
void AdjustRingDirections(TDPoly& poly, int32_t n);
// Outer rings clockwise, holes counter-clockwise.
void AdjustRingDirectionsCw(TDPoly& poly, int32_t n);

// Rebuilds the ring structure: each outer ring with the holes inside it goes
// to callback (in WorkPoly) when its size is at least minArea.
void ClarifyHoles(TDPoly& poly, int32_t n, const TAreaCallback& callback, double minArea);

// In (0.01 mm)^2; start > 0: the ring at start alone; start 0: outer rings
// less holes. Callers take the absolute value.
double GetPolyArea(const TDPoly& poly, int32_t n, int32_t start);

bool isPolyClosed(const TZelkObject& obj, uint32_t index);

// ---- merging and cropping (AreaCalcMerge.cpp) ----
// Both outlines follow their stored direction: callers bring areas to the
// orientation of AdjustRingDirections first.

// One crossing of the first outline with the second, in the order the first is walked.
struct TCrossPoint {
    int32_t Index1 = 0;        // segment of Poly1
    int32_t Index2 = 0;        // segment of Poly2
    int32_t LinkIndex2 = -1;   // where the written stretch of Poly2 from here ends; -1 none
    int32_t RingStart1 = 0;    // first vertex of Index1's ring (0 for lines)
    int32_t RingStart2 = 0;
    double T1 = 0;
    double T2 = 0;
    double LinkT2 = 0;
    bool Entering = false;     // Poly1 lies inside Poly2 just after the crossing
    bool Used1 = false;        // a stretch of Poly1 at this crossing has been written
    bool Used2 = false;
};
extern thread_local std::vector<TCrossPoint> CrossPoints;
extern thread_local constinit int32_t nCrossPoints;

// Results longer than this are not built (the operation fails).
constexpr int32_t MaxPathPoints = 4000000;

// Appends to PathPoly, skipping an exact repeat of the last coordinate; at
// MaxPathPoints nothing is appended and the running operation fails.
void AddPathPoint(int32_t X, int32_t Y);
// The segment or curve of poly nearest to pt and the parameter on it; true
// when it lies within 12,800 (half a millimetre).
bool FindNearestOutlinePoint(TPoint pt, const TDPoly& poly, int32_t n, int32_t& index, double& t);
void FindCrossPoints(const TDPoly& poly1, const TDPoly& poly2, int32_t count1, int32_t count2, const LRect& extent1,
                     const LRect& extent2, bool isLine);
// Appends the stretch of poly from (fromIndex, fromT) to (toIndex, toT) to PathPoly.
void CopyPolyPart(const TDPoly& poly, int32_t n, int32_t fromIndex, int32_t toIndex, double fromT, double toT,
                  bool newRing, bool isLine, int32_t fromFlagsX, int32_t fromFlagsY, int32_t toFlagsX,
                  int32_t toFlagsY);
// The next unused crossing along poly2 after the crossing current, of the
// other direction and on the same ring; -1 when none or it would overlap a
// stretch already written.
int32_t FindNextCrossPoint(const TDPoly& poly2, int32_t count2, int32_t current);
void SortCrossPoints();
void RotateCrossPoints();

// The union of two areas; true when an outline of 3 or more points went to callback.
bool AreaMerge(const TDPoly& poly1, const TDPoly& poly2, int32_t count1, int32_t count2, const LRect& extent1,
               const LRect& extent2, const TAreaCallback& callback);
// The part of the area poly1 inside the area poly2 goes to callback (nothing when empty).
void CropAreaByArea(const TDPoly& poly1, const TDPoly& poly2, int32_t count1, int32_t count2, const LRect& extent1,
                    const LRect& extent2, const TAreaCallback& callback);
// Each piece of the line inside the area goes to callback on its own.
void CropLineByArea(const TDPoly& line, const TDPoly& area, int32_t count1, int32_t count2, const LRect& extent1,
                    const LRect& extent2, const TAreaCallback& callback);

// Even-odd inside test over an index of the outline's edges: the answers of
// IsPointInsideArea(pt, poly, 0, n) for an outline tested many times.
class TInsideIndex {
public:
    TInsideIndex(const TDPoly& poly, int32_t n);
    bool Inside(TPoint pt) const;

private:
    struct TEdge { TPoint a, b; };
    std::vector<TEdge> Edges;
    std::vector<int32_t> BandStart;   // first entry of each band in BandEdges, one more at the end
    std::vector<int32_t> BandEdges;
    int64_t MinY = 0, BandHeight = 1;
    int32_t nBands = 0;
};

} // namespace AreaCalc
