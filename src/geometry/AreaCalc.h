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
extern thread_local int32_t nRings;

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

} // namespace AreaCalc
