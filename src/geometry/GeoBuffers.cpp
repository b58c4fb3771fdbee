// GeoBuffers.cpp — the geometry's scratch coordinate buffers.
#include "geometry/GeoBuffers.h"

#include <algorithm>
#include <cstdint>

#include "document/ZelkObject.h"

// Gives each thread its own scratch coordinate lists with their point counts, and grows a list on
// request without ever shrinking it.
thread_local TDPoly WorkPoly(GeoBuffers::InitialPoints);
thread_local constinit int32_t nWorkPoly = 0;
thread_local TDPoly PathPoly(GeoBuffers::InitialPoints);
thread_local constinit int32_t nPathPoly = 0;
thread_local TDPoly WalkPoly(GeoBuffers::InitialPoints);
thread_local constinit int32_t nWalkPoly = 0;

namespace GeoBuffers {

void GrowCapacity(TDPoly& poly, int64_t needed) {
    const size_t need = size_t(std::clamp<int64_t>(needed, 0, INT32_MAX)) + 32;
    // Doubling keeps repeated small growth cheap: 1024 entries asked to hold 1000 need 1032 and
    // become 2048.
    if (poly.size() < need)
        poly.resize(std::max(need, 2 * poly.size()));
}

} // namespace GeoBuffers
