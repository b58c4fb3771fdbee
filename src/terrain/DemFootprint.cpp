/*
 * Turns raster extents into limits for the elevation model. RasterOutline walks the edge of a
 * raster and hands each point to the caller's place function, collecting a ring in grid
 * centimetres. NodesInside then scans such rings row by row against the model's header and returns
 * a mask of the nodes they cover.
 */
#include "terrain/DemFootprint.h"

#include <algorithm>
#include <cmath>

#include "terrain/Dem.h"

namespace DemFootprint {

// Gives at most 64 points, 16 a side. The start of each side is a corner and must be placed, or
// the whole ring is given up.
TRing RasterOutline(int32_t width, int32_t height, double west, double north, double xPixel, double yPixel,
                    const TPlace& place)
{
    TRing ring;
    if (width <= 0 || height <= 0)
        return ring;
    constexpr int Steps = 16;
    const double east = west + xPixel * width, south = north - yPixel * height;
    // Clockwise from the north-west corner, each side without its end.
    const double corners[5][2] = {{west, north}, {east, north}, {east, south}, {west, south}, {west, north}};
    for (int side = 0; side < 4; ++side)
        for (int k = 0; k < Steps; ++k) {
            const double t = double(k) / Steps;
            const double x = corners[side][0] + (corners[side + 1][0] - corners[side][0]) * t;
            const double y = corners[side][1] + (corners[side + 1][1] - corners[side][1]) * t;
            double e = 0, n = 0;
            if (!place(x, y, e, n) || !std::isfinite(e) || !std::isfinite(n)) {
                if (k == 0)
                    return TRing();   // a corner outside the systems' reach
                // A point within a side may fail: it is left out and its neighbours are joined
                // straight.
                continue;
            }
            ring.emplace_back(e * 100, n * 100);
        }
    return ring;
}

std::vector<uint8_t> NodesInside(const TDemHeader& header, const std::vector<TRing>& rings)
{
    std::vector<uint8_t> inside;
    if (rings.empty() || header.EastingCount <= 0 || header.NorthingCount <= 0)
        return inside;
    const int32_t rows = header.NorthingCount, cols = header.EastingCount;
    const double cell = header.Cellsize100;
    inside.assign(size_t(rows) * size_t(cols), 0);
    // Row by row, the crossings of the rings with the row's northing mark
    // the spans inside (even-odd per ring).
    std::vector<double> crossings;
    for (int32_t r = 0; r < rows; ++r) {
        const double y = double(header.NorthingMax100) - r * cell;
        uint8_t* row = inside.data() + size_t(r) * size_t(cols);
        for (const TRing& ring : rings) {
            crossings.clear();
            const size_t n = ring.size();
            for (size_t i = 0; i < n; ++i) {
                const auto& [x1, y1] = ring[i];
                const auto& [x2, y2] = ring[(i + 1) % n];
                // The half-open test counts a vertex lying on the row once where the ring passes
                // through it and skips level edges, so crossings come in pairs and y2 - y1 is
                // never 0.
                if ((y1 <= y && y2 > y) || (y2 <= y && y1 > y))
                    crossings.push_back(x1 + (y - y1) / (y2 - y1) * (x2 - x1));
            }
            std::sort(crossings.begin(), crossings.end());
            for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
                // Nodes on the edge count as inside.
                // Clamped to the grid before any conversion to an integer.
                const double from = std::max(0.0, std::ceil((crossings[i] - header.EastingMin100) / cell - 1e-9));
                // With cells of 1000, crossings 1500 and 4000 east of the grid's edge give from 2
                // and to 4, so columns 2 to 4 are set.
                const double to = std::min(cols - 1.0, std::floor((crossings[i + 1] - header.EastingMin100) / cell + 1e-9));
                // A span between two neighbouring columns, or wholly beside the grid, ends with
                // from above to and marks nothing.
                if (!(from <= to))
                    continue;
                for (int64_t c = int64_t(from); c <= int64_t(to); ++c)
                    row[c] = 1;
            }
        }
    }
    return inside;
}

}  // namespace DemFootprint
