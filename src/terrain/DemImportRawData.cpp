/*
 * Turns scattered points into a regular height model. Bin sorts point numbers by cell,
 * InterpolateRawDataByIdw gives each node a height from the cells around it, and the gap passes
 * then work on nodes still at 0, which stands for no height throughout. ModelFromBinnedPoints runs
 * these steps in their required order and limits them to the outlines of the data. The grid only
 * refers to the points it was binned from, so they must outlive its use.
 */
#include "terrain/DemImportRawData.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>

#include "document/LongWork.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "terrain/Dem.h"
#include "terrain/DemBmp2Tiff.h"
#include "terrain/DemFilters.h"
#include "terrain/DemFootprint.h"

void TRawDataGrid::Clear()
{
    RowCount = ColumnCount = 0;
    Data = nullptr;
    Start = {};
    Order = {};
}

// Afterwards the point numbers of cell k stand in Order from Start[k] up to, but not including,
// Start[k + 1]. Points off the model are in no cell.
void TRawDataGrid::Bin(const TDem& dem, const TDemAsciiData& data)
{
    Clear();
    RowCount = dem.Rows();
    ColumnCount = dem.Columns();
    Data = &data;
    const size_t cells = size_t(RowCount) * size_t(ColumnCount);
    // The extra entry is the end of the last cell. Counts go one place beyond their cell, so that
    // summing them yields starts: counts 2, 0, 3 are stored as 0, 2, 0, 3 and become 0, 2, 2, 5.
    Start.assign(cells + 1, 0);
    // Counting sort in two passes over the points: counts per cell, then
    // each point's number at its cell's next place. The cell is worked out
    // twice instead of being kept for every point.
    for (uint32_t i = 0; i < data.iImportedPoints; ++i) {
        const TPointRecord& p = data.PointRecord[i];
        int32_t r, c;
        if (DemImportRawData::CellOf(dem, p.x, p.y, r, c))
            ++Start[Index(r, c) + 1];
    }
    for (size_t k = 1; k <= cells; ++k)
        Start[k] += Start[k - 1];
    Order.resize(size_t(Start[cells]));
    // Each cell's start serves as its running place; once all are placed it
    // is the next cell's start, and one shift puts the starts back.
    for (uint32_t i = 0; i < data.iImportedPoints; ++i) {
        // Points are placed in ascending number, so each cell keeps them in input order. This pass
        // must accept the same points as the first, or the places would not match the counts.
        const TPointRecord& p = data.PointRecord[i];
        int32_t r, c;
        if (DemImportRawData::CellOf(dem, p.x, p.y, r, c))
            Order[size_t(Start[Index(r, c)]++)] = i;
    }
    // Runs downwards so that each value is read before it is overwritten. In the example, placing
    // leaves 2, 2, 5, 5 and the shift restores 0, 2, 2, 5.
    for (size_t k = cells; k > 0; --k)
        Start[k] = Start[k - 1];
    Start[0] = 0;
}

TRawDataGrid& RawDataGrid()
{
    // One grid for the whole program, created at the first call, so two imports cannot use it at
    // the same time.
    static TRawDataGrid grid;
    return grid;
}

namespace DemImportRawData {

bool CellOf(const TDem& dem, int64_t easting100, int64_t northing100, int32_t& row, int32_t& col)
{
    // Rows count from the north edge down, columns from the west edge. With a cell of 1000 and the
    // north edge at 500000, a northing of 497500 gives row 2, 500900 still gives row 0, and 501000
    // gives -1 and is refused. On false, row and col are left as they were.
    const int64_t cell = dem.Header.Cellsize100;
    if (cell <= 0)
        return false;
    // Truncating division: a point less than a cell beyond the north or west
    // edge falls into the edge cell.
    const int64_t r = (int64_t(dem.Header.NorthingMax100) - northing100) / cell;
    const int64_t c = (easting100 - int64_t(dem.Header.EastingMin100)) / cell;
    if (r < 0 || c < 0 || r >= dem.Rows() || c >= dem.Columns())
        return false;
    row = int32_t(r);
    col = int32_t(c);
    return true;
}

bool InterpolateRawDataByIdw(TDem& dem, const TRawDataGrid& grid)
{
    const int32_t rows = dem.Rows(), cols = dem.Columns();
    const int64_t cell = dem.Header.Cellsize100;
    // Distances are scaled down for cells above 10000; the integer division makes 25000 give 2.
    const double a = cell > 10000 ? double(cell / 10000) : 1.0;
    std::atomic<bool> aborted{false};
    DemFilters::ParallelRows(rows, [&](int32_t first, int32_t last) {
        for (int32_t r = first; r < last; ++r) {
            // Abort is tested once per row, and the shared flag stops the other blocks at their
            // next row. Rows already done keep their new heights.
            if (UserAbort || aborted) {
                aborted = true;
                return;
            }
            const int64_t north = int64_t(dem.Header.NorthingMax100) - int64_t(r) * cell;
            for (int32_t c = 0; c < cols; ++c) {
                const int64_t east = int64_t(dem.Header.EastingMin100) + int64_t(c) * cell;
                // Sums in 64 bits: mean × weight overflows 32 bits in high terrain.
                uint64_t sumMv = 0, sumV = 0;
                bool onNode = false;
                uint32_t nodeHeight = 0;
                // Node (r, c) is the north-west corner of cell (r, c), so these are the four cells
                // that meet at it. At the model's edge some do not exist and are passed over.
                const int32_t cells[4][2] = {{r - 1, c - 1}, {r - 1, c}, {r, c}, {r, c - 1}};
                for (const auto& rc : cells) {
                    if (rc[0] < 0 || rc[1] < 0 || rc[0] >= grid.Rows() || rc[1] >= grid.Columns())
                        continue;
                    const uint32_t* k = grid.Begin(rc[0], rc[1]);
                    const uint32_t* end = grid.End(rc[0], rc[1]);
                    if (k == end)
                        continue;
                    const bool own = rc[0] == r && rc[1] == c;
                    double sumW = 0, sumWh = 0;
                    const double n = double(end - k);
                    for (; k != end; ++k) {
                        const TPointRecord& p = grid.Point(*k);
                        const uint32_t height = uint32_t(std::max(p.z, 0));
                        const double dx = double(east - p.x) / a, dy = double(north - p.y) / a;
                        const int64_t distance1000 = Calc::RoundEven(10 * std::sqrt(dx * dx + dy * dy));
                        // A zero distance has no inverse. Such a point in the node's own cell sets
                        // the height directly; among several, the last in input order wins.
                        if (distance1000 == 0) {
                            if (own) {
                                onNode = true;
                                nodeHeight = height;
                            }
                            continue;
                        }
                        // With a cell of 1000, a point 500 away has distance1000 = 5000 and weight
                        // 20, one 1000 away has weight 10. Heights 12000 and 15000 then average to
                        // 13000.
                        const double w = double(cell) * 100.0 / double(distance1000);
                        sumW += w;
                        sumWh += w * height;
                    }
                    if (sumW <= 0)
                        continue;
                    // Each cell enters with its mean height and its mean weight, here 30 / 2 = 15,
                    // so a densely measured cell does not outvote a sparse one by its number of
                    // points. A mean of 0 counts as no height and is left out.
                    const uint64_t m = uint64_t(Calc::RoundEven(sumWh / sumW));
                    const uint64_t v = uint64_t(Calc::RoundEven(sumW / n));
                    if (m > 0) {
                        sumMv += m * v;
                        sumV += v;
                    }
                }
                uint32_t h = 0;
                if (onNode)
                    h = nodeHeight;
                else if (sumMv != 0 && sumV != 0)
                    h = uint32_t(std::min<int64_t>(UINT32_MAX, Calc::RoundEven(double(sumMv) / double(sumV))));
                // Each block writes only the nodes of its own rows and the grid is only read, so
                // no lock is needed.
                dem.At(r, c) = h;
            }
        }
    });
    return !aborted;
}

int32_t GapSearchRadius(int32_t cellsize100, bool srtm)
{
    // The radius is in cells. For SRTM it spans 20000 units rounded up, so a cell of 3000 gives 7;
    // otherwise a cell of 1000 gives 500. The search stops one ring short of the radius, so a
    // radius of 2 looks at the direct neighbours only.
    if (srtm)
        return cellsize100 >= 10000 ? 2 : int32_t(std::ceil(2.0 * 10000.0 / std::max(cellsize100, 1)));
    return cellsize100 <= 100 ? 50 : int32_t(Calc::RoundEven(cellsize100 / 100.0)) * 50;
}

bool FillGapsByIdw(TDem& dem, bool srtm, const std::vector<uint8_t>& inside)
{
    // A mask of another length than the heights is ignored, and every gap may then be filled.
    const bool limited = inside.size() == dem.Heights.size();
    const int32_t rows = dem.Rows(), cols = dem.Columns();
    const int32_t radius = GapSearchRadius(dem.Header.Cellsize100, srtm);
    // The pass reads the heights as they were before it: a value it fills is
    // written with the top bit set, read as no height, and the marks are
    // cleared at the end. Heights in centimetres never reach that bit, and
    // the grid needs no copy.
    constexpr uint32_t FilledMark = 0x80000000u;
    uint32_t* heights = dem.Heights.data();
    const auto at = [heights, cols](int32_t r, int32_t c) {
        // Another block may be writing this node at the same moment. The old 0 and the new marked
        // value both read as 0, so the result does not depend on the timing of the threads.
        const uint32_t h = std::atomic_ref<uint32_t>(heights[size_t(r) * size_t(cols) + size_t(c)]).load(std::memory_order_relaxed);
        return (h & FilledMark) ? 0u : h;
    };
    // Quadrants: row and column directions, and which axis each owns.
    struct TQuadrant {
        int32_t dr, dc;
        bool ownsColumnAxis;   // the column through the node on its side; else the row
    };
    // The quadrants own the north, east, south and west axis in this order, so a node on an axis
    // is counted exactly once.
    const TQuadrant quadrants[4] = {{-1, -1, true}, {-1, 1, false}, {1, 1, true}, {1, -1, false}};
    std::atomic<bool> aborted{false};
    std::atomic<int32_t> rowsDone{0};
    DemFilters::ParallelRows(rows, [&](int32_t first, int32_t last) {
        for (int32_t r = first; r < last; ++r) {
            if (UserAbort || aborted) {
                aborted = true;
                return;
            }
            for (int32_t s = 0; s < cols; ++s) {
                if (at(r, s) != 0 || (limited && !inside[size_t(r) * size_t(cols) + size_t(s)]))
                    continue;
                double sumH = 0, sumW = 0;
                int positive = 0;
                bool aboveOne = false;
                for (const TQuadrant& q : quadrants) {
                    double sumHw = 0, sumWeights = 0;
                    int64_t n = 0;
                    for (int32_t k = 1; k < radius; ++k) {
                        const int32_t cornerRow = r + q.dr * k, cornerCol = s + q.dc * k;
                        // The quadrant ends when the ring's corner leaves the model, which also
                        // keeps every read in take inside the grid.
                        if (cornerRow < 0 || cornerRow >= rows || cornerCol < 0 || cornerCol >= cols)
                            break;
                        const auto take = [&](int32_t i, int32_t j) {
                            const uint32_t h = at(r + q.dr * i, s + q.dc * j);
                            if (h == 0)
                                return;
                            // The weight is 100 over the distance in cells: 100 for a direct
                            // neighbour, 20 at offsets 3 and 4. Far beyond 200 cells it rounds to
                            // 0 and the node is ignored.
                            const int64_t w = Calc::RoundEven(100.0 / std::sqrt(double(i) * i + double(j) * j));
                            if (w == 0)
                                return;
                            sumHw += double(h) * double(w);
                            sumWeights += double(w);
                            ++n;
                        };
                        // The horizontal side (row offset k), column offsets from the axis to the corner.
                        for (int32_t j = q.ownsColumnAxis ? 0 : 1; j <= k; ++j)
                            take(k, j);
                        // The vertical side (column offset k), row offsets from the axis up to below the corner.
                        for (int32_t i = q.ownsColumnAxis ? 1 : 0; i < k; ++i)
                            take(i, k);
                        // Only the nearest ring with a height counts in each quadrant.
                        if (n > 0)
                            break;
                    }
                    if (n == 0)
                        continue;
                    // Dividing by n gives each quadrant its mean, so one with many heights on its
                    // ring does not dominate.
                    const int64_t H = Calc::RoundEven(10.0 * sumHw / double(n));
                    const int64_t W = Calc::RoundEven(1000.0 * sumWeights / double(n));
                    sumH += double(H);
                    sumW += double(W);
                    if (W > 0)
                        ++positive;
                    if (W > 1)
                        aboveOne = true;
                }
                // One quadrant with a height is enough, since a counted weight is at least 1 and
                // makes W at least 1000.
                if ((positive == 4 || aboveOne) && sumW > 0) {
                    // The factors 10, 1000 and 100 cancel out. Direct neighbours of 10000, 10100,
                    // 10200 and 10316 give 10154, stored as 10150 after rounding to tens. The
                    // clamp keeps the mark bit free.
                    const int64_t value = Calc::RoundEven(100.0 * sumH / sumW);
                    const auto filled = uint32_t(std::clamp<int64_t>(Calc::RoundEven(value / 10.0) * 10, 0, FilledMark - 1));
                    if (filled != 0)
                        std::atomic_ref<uint32_t>(heights[size_t(r) * size_t(cols) + size_t(s)])
                            .store(filled | FilledMark, std::memory_order_relaxed);
                }
            }
            ++rowsDone;
        }
    });
    // Runs after an abort as well, so no marked height is left in the model.
    for (size_t k = 0, n = dem.Heights.size(); k < n; ++k)
        heights[k] &= ~FilledMark;
    LongWork::ClearHintOnStatusBar();
    return !aborted;
}

bool FillGapsWithMinimumHeight(TDem& dem, const std::vector<uint8_t>& inside)
{
    if (inside.size() != dem.Heights.size())
        return !UserAbort;
    // A negative minimum becomes 0, and the gaps then stay at 0.
    const uint32_t lowest = uint32_t(std::max(dem.Header.HeightMin100, 0));
    for (size_t k = 0, n = dem.Heights.size(); k < n; ++k) {
        if (UserAbort)
            return false;
        if (dem.Heights[k] == 0 && inside[k])
            dem.Heights[k] = lowest;
    }
    return true;
}

// Interpolation also reaches nodes just beyond the outline, because it draws on all four cells
// around a node; their heights are taken back here.
void ClearOutside(TDem& dem, const std::vector<uint8_t>& inside)
{
    if (inside.size() != dem.Heights.size())
        return;
    for (size_t k = 0, n = dem.Heights.size(); k < n; ++k)
        if (!inside[k])
            dem.Heights[k] = 0;
}

bool DemDataPoint2Tiff(const TDem& dem, const TRawDataGrid& grid, const QString& fileNameBase)
{
    try {
        // Cells holding at least one point become 0, all others stay 255.
        Calc::TByteImageArray raster(size_t(dem.Rows()), std::vector<uint8_t>(size_t(dem.Columns()), 255));
        for (int32_t r = 0; r < grid.Rows() && r < dem.Rows(); ++r)
            for (int32_t c = 0; c < grid.Columns() && c < dem.Columns(); ++c)
                if (!grid.Empty(r, c))
                    raster[size_t(r)][size_t(c)] = 0;
        QString base = fileNameBase;
        const int dot = base.lastIndexOf(QLatin1Char('.'));
        // Only a dot after the last slash starts an extension: "a/site.x" loses it, while
        // "a.b/site" stays whole.
        if (dot > base.lastIndexOf(QLatin1Char('/')))
            base.truncate(dot);
        return DemBmp2Tiff::CopyByteArrayTo8bitGrayscaleTiff(raster, dem, base + QStringLiteral("_DemDataPoints.tif"));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDemImportRawData.DemDataPoint2Tiff"), ExceptionText(e));
        return false;
    }
}

bool ModelFromBinnedPoints(TDemCreateKmdDem& builder, TDem& dem, const TRawDataGrid& grid, const TDemAsciiData& data,
                           bool srtm, const std::function<void(int stage)>& stageDone)
{
    if (!InterpolateRawDataByIdw(dem, grid))
        return false;
    const std::vector<uint8_t> inside = DemFootprint::NodesInside(dem.Header, data.Outlines);
    // Must come before the gap pass, which would otherwise spread heights from outside the outline
    // inwards.
    ClearOutside(dem, inside);
    stageDone(1);
    if (!FillGapsByIdw(dem, srtm, inside))
        return false;
    stageDone(2);
    if (!FillGapsWithMinimumHeight(dem, inside))
        return false;
    stageDone(3);
    // As the other interpolated imports: the raster follows the option the user sets.
    if (builder.doDemRawDataPoints)
        DemDataPoint2Tiff(dem, grid, builder.FileNameBase);
    return true;
}

}  // namespace DemImportRawData

namespace DemImportAscii {

bool CommandImportRawDataByIdwInterpolation(bool isDtm, TDemCreateKmdDem& builder, TDem& dem, const TDemAsciiData& data)
{
    const auto bar = [&](int32_t percent) {
        if (builder.Wizard.Progress)
            builder.Wizard.Progress(isDtm ? 1 : 2, percent);
    };
    try {
        TRawDataGrid& grid = RawDataGrid();
        grid.Clear();
        bar(17);
        grid.Bin(dem, data);
        bar(33);
        if (!DemImportRawData::ModelFromBinnedPoints(builder, dem, grid, data, false, [&](int stage) {
                // Stages run from 1 to 3, so this table needs one entry for each stage that
                // ModelFromBinnedPoints reports.
                constexpr int32_t percent[] = {50, 67, 83};
                bar(percent[stage - 1]);
                if (stage == 1)
                    LongWork::ShowHintOnStatusBar(s_Interpolation);
            }))
            return false;
        bar(100);
        LongWork::CloseProgress();
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral(": DemImportAscii.CommandImportRawDataByIdwInterpolation"), ExceptionText(e));
        return false;
    }
}

}  // namespace DemImportAscii
