// DemFootprint.h — where an input holds terrain, so that no pass invents any
// outside it. A raster hands over its outline, reprojected into the map's
// grid; points are their own footprint (the gap pass reaches no farther than
// its search radius from them).
#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

struct TDemHeader;

namespace DemFootprint {

// A closed ring in grid centimetres (easting, northing); the last point joins
// the first.
using TRing = std::vector<std::pair<double, double>>;

// The places a raster reader knows: a position in the file's own units into
// grid metres; false when it cannot be placed.
using TPlace = std::function<bool(double fileX, double fileY, double& easting, double& northing)>;

// The outer edge of a raster of width x height pixels whose first pixel's
// outer corner is (west, north) in the file's units, walked in steps of at
// most a sixteenth of each side so that a reprojected edge keeps its bend.
// Empty when a corner cannot be placed. A raster placed through a matrix
// (turned, south-up) passes 0, 0, 1, -1 and a place that takes (column, row).
TRing RasterOutline(int32_t width, int32_t height, double west, double north, double xPixel, double yPixel,
                    const TPlace& place);

// One byte a node of the model's grid, row-major: 1 inside any ring, else 0.
// Empty when there are no rings (nothing limits the model).
std::vector<uint8_t> NodesInside(const TDemHeader& header, const std::vector<TRing>& rings);

}  // namespace DemFootprint
