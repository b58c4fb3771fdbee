// DemFilters.h — what the elevation model's filters share with their callers:
// the radii of the terrain-adaptive smoothing and a row-parallel loop.
#pragma once
#include <cstdint>
#include <functional>

namespace DemFilters {

struct TTpiRadii {
    int32_t Light = 0;
    int32_t Strong = 1;
    int32_t Tpi = 2;
};
// The light, strong and position-index radii for a cell size (cm) and map scale.
TTpiRadii TpiSmoothingRadii(int32_t cellsize100, bool isRuzadidazazoMap, double mapScale);

// Runs body(first, last) over row blocks of [0, rows) on the machine's cores;
// each row is written by one block only.
void ParallelRows(int32_t rows, const std::function<void(int32_t first, int32_t last)>& body);
// Runs each(row) for every row of [0, rows), 256 rows a block, each block
// over the cores as above; progress (when set) hears the percentage of rows
// begun before each block.
void ParallelRowBlocks(int32_t rows, const std::function<void(int32_t percent)>& progress,
                       const std::function<void(int32_t row)>& each);

}
