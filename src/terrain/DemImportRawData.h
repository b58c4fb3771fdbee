// DemImportRawData.h — scattered points into a height grid: binning into the
// cells of a raw-data grid, inverse-distance heights at the nodes, gaps filled
// from four quadrants, the rest at the model's minimum, and the raster of the
// cells that held points.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <QString>

#include "terrain/DemImport.h"

class TDem;

struct TRawDataPoint {
    int32_t Easting100 = 0;
    int32_t Northing100 = 0;
    uint32_t iHeight100 = 0;
    uint16_t Intensity = 0;
    uint8_t Classification = 0;
};

// The points of every cell, cell after cell (row-major), each cell's points in
// the order they were binned: one array sorted by counting, no list per cell.
class TRawDataGrid {
public:
    void Clear();
    // Sizes the grid to the model and sorts the points into its cells.
    void Bin(const TDem& dem, const TDemAsciiData& data);
    int32_t Rows() const { return RowCount; }
    int32_t Columns() const { return ColumnCount; }
    bool Empty(int32_t row, int32_t col) const { return Begin(row, col) == End(row, col); }
    const TRawDataPoint* Begin(int32_t row, int32_t col) const { return Points.data() + Start[Index(row, col)]; }
    const TRawDataPoint* End(int32_t row, int32_t col) const { return Points.data() + Start[Index(row, col) + 1]; }

private:
    size_t Index(int32_t row, int32_t col) const { return size_t(row) * size_t(ColumnCount) + size_t(col); }
    int32_t RowCount = 0, ColumnCount = 0;
    std::vector<uint64_t> Start;   // cells + 1 offsets
    std::vector<TRawDataPoint> Points;
};
TRawDataGrid& RawDataGrid();

namespace DemImportRawData {

// The cell of a point, or false when it lies outside the grid.
bool CellOf(const TDem& dem, int64_t easting100, int64_t northing100, int32_t& row, int32_t& col);
// The node pass; false when aborted (UserAbort).
bool InterpolateRawDataByIdw(TDem& dem, const TRawDataGrid& grid);
// The search radius of the gap pass, in cells.
int32_t GapSearchRadius(int32_t cellsize100, bool srtm);
bool FillGapsByIdw(TDem& dem, bool srtm);
bool FillGapsWithMinimumHeight(TDem& dem);
// "<base>_DemDataPoints.tif" with its ".tfw": black where a cell held points.
bool DemDataPoint2Tiff(const TDem& dem, const TRawDataGrid& grid, const QString& fileNameBase);

}

namespace DemImportAscii {

// Input kind 2: binning, node, gap and zero passes into dem.
bool CommandImportRawDataByIdwInterpolation(bool isDtm, TDemCreateKmdDem& builder, TDem& dem, const TDemAsciiData& data);

}
