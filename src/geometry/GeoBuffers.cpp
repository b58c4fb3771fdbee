// GeoBuffers.cpp — the geometry's scratch coordinate buffers.
#include "geometry/GeoBuffers.h"

TDPoly WorkPoly(32768);
int32_t nWorkPoly = 0;
TDPoly PathPoly(32768);
int32_t nPathPoly = 0;
TDPoly WalkPoly(32768);
int32_t nWalkPoly = 0;

namespace GeoBuffers {

void EnsureCapacity(TDPoly& poly, int64_t needed) {
    if (int64_t(poly.size()) >= needed + 32)
        return;
    const int64_t step = 32768;
    poly.resize(size_t((needed + 32 + step - 1) / step * step));
}

} // namespace GeoBuffers
