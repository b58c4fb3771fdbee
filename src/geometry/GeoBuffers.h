// GeoBuffers.h — the scratch coordinate buffers the geometry routines share
// with the drawing code, and the growth rule they follow.
#pragma once
#include <cstdint>

#include "document/MapCoordinate.h"
#include "document/MatrixPolyRect.h"

// Flattened curves for inside tests, sums and lengths: the document's buffer
// for flattened curves under the name the geometry uses.
inline TDPoly& FlatPoly = BezierPoly;
inline int32_t& nFlatPoly = nBezierPoly;
// Rebuilt holes (and the drawing layer's second list).
extern thread_local TDPoly WorkPoly;
extern thread_local constinit int32_t nWorkPoly;
// The drawing layer's current path; offset in place by the line walk.
extern thread_local TDPoly PathPoly;
extern thread_local constinit int32_t nPathPoly;
// The line section being walked.
extern thread_local TDPoly WalkPoly;
extern thread_local constinit int32_t nWalkPoly;

namespace GeoBuffers {

// Room a thread's scratch buffer starts with: enough for most objects, and
// small, since every drawing thread has its own set.
constexpr int32_t InitialPoints = 1024;
// Grows poly to at least needed + 32 coordinates, doubling, for the indices
// the geometry counts in.
void GrowCapacity(TDPoly& poly, int64_t needed);
// Inline: the path grows by one point per call of its builders.
inline void EnsureCapacity(TDPoly& poly, int64_t needed) {
    if (int64_t(poly.size()) < needed + 32)
        GrowCapacity(poly, needed);
}

} // namespace GeoBuffers
