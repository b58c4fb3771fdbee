// GeoBuffers.cpp — the geometry's scratch coordinate buffers.
#include "geometry/GeoBuffers.h"

#include <algorithm>
#include <cstdint>

#include "document/ZelkObject.h"

thread_local TDPoly WorkPoly(32768);
thread_local constinit int32_t nWorkPoly = 0;
thread_local TDPoly PathPoly(32768);
thread_local constinit int32_t nPathPoly = 0;
thread_local TDPoly WalkPoly(32768);
thread_local constinit int32_t nWalkPoly = 0;

namespace GeoBuffers {

void GrowCapacity(TDPoly& poly, int64_t needed) {
    EnsurePolyCapacity(poly, uint32_t(std::clamp<int64_t>(needed, 0, INT32_MAX)));
}

} // namespace GeoBuffers
