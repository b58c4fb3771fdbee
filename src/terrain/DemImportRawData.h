// DemImportRawData.h — scattered points into a height grid: binning into the
// cells of a raw-data grid, inverse-distance heights at the nodes, gaps filled
// from four quadrants, the rest inside a raster's outline at the model's
// minimum, and the raster of the cells that held points.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <QString>

#include "terrain/DemImport.h"

class TDem;

// The points of every cell, cell after cell (row-major), each cell's points in
// the order they were binned: one array of point numbers sorted by counting,
// not a list per cell and no copy of the points.
class TRawDataGrid {
public:
    void Clear();
    // Sizes the grid to the model and sorts the points into its cells; data
    // must outlive the grid's use.
    void Bin(const TDem& dem, const TDemAsciiData& data);
    int32_t Rows() const { return RowCount; }
    int32_t Columns() const { return ColumnCount; }
    bool Empty(int32_t row, int32_t col) const { return Start[Index(row, col)] == Start[Index(row, col) + 1]; }
    // The numbers of a cell's points in the list binned.
    const uint32_t* Begin(int32_t row, int32_t col) const { return Order.data() + Start[Index(row, col)]; }
    const uint32_t* End(int32_t row, int32_t col) const { return Order.data() + Start[Index(row, col) + 1]; }
    const TPointRecord& Point(uint32_t number) const { return Data->PointRecord[number]; }

private:
    size_t Index(int32_t row, int32_t col) const { return size_t(row) * size_t(ColumnCount) + size_t(col); }
    int32_t RowCount = 0, ColumnCount = 0;
    const TDemAsciiData* Data = nullptr;
    std::vector<uint32_t> Start;   // cells + 1 offsets into Order
    std::vector<uint32_t> Order;
};
TRawDataGrid& RawDataGrid();

namespace DemImportRawData {

// The cell of a point, or false when it lies outside the grid.
bool CellOf(const TDem& dem, int64_t easting100, int64_t northing100, int32_t& row, int32_t& col);
// The node pass; false when aborted (UserAbort).
bool InterpolateRawDataByIdw(TDem& dem, const TRawDataGrid& grid);
// The search radius of the gap pass, in cells.
int32_t GapSearchRadius(int32_t cellsize100, bool srtm);
// inside (from DemFootprint::NodesInside) limits the passes to the rasters'
// outlines: a node outside them stays no data. Without outlines the gap pass
// fills what its radius reaches, and the minimum-height pass fills nothing:
// a node still empty then lies farther from every point than the radius,
// outside the data.
bool FillGapsByIdw(TDem& dem, bool srtm, const std::vector<uint8_t>& inside = {});
bool FillGapsWithMinimumHeight(TDem& dem, const std::vector<uint8_t>& inside);
// Takes the heights of the node pass off the nodes outside the outlines.
void ClearOutside(TDem& dem, const std::vector<uint8_t>& inside);
// "<base>_DemDataPoints.tif" with its ".tfw": black where a cell held points.
bool DemDataPoint2Tiff(const TDem& dem, const TRawDataGrid& grid, const QString& fileNameBase);
// The binned points of data into the model: the node pass, the nodes outside
// data's outlines cleared, the gap pass (srtm: its radius) and the
// minimum-height pass; the points' raster where builder asks for it.
// stageDone(1..3) after the clearing, the gap pass and the minimum pass;
// false when a pass is aborted.
bool ModelFromBinnedPoints(TDemCreateKmdDem& builder, TDem& dem, const TRawDataGrid& grid, const TDemAsciiData& data,
                           bool srtm, const std::function<void(int stage)>& stageDone);

}

namespace DemImportAscii {

// Input kind 2: binning, node, gap and zero passes into dem.
bool CommandImportRawDataByIdwInterpolation(bool isDtm, TDemCreateKmdDem& builder, TDem& dem, const TDemAsciiData& data);

}
