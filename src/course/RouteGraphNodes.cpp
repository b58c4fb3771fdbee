// RouteGraphNodes.cpp — the nodes of the route graph: the two placeholders,
// nodes beside the corners of impassable features (distance only) and the
// grid over runnable ground (running time).
#include "course/RouteGraph.h"

#include <cmath>
#include <cstdlib>

#include "coords/Scale.h"
#include "course/Cs.h"
#include "course/ExtractFeaturesFromRaster.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "terrain/Dem.h"

namespace CsAnalyzeRoute {

namespace {

using Calc::TBooleanImageArray;
using ExtractFeaturesFromRaster::TRasterPosition;

// The row and column counts describe a rectangular array: the width is read from the first row
// alone, and an array without rows has width 0.
int32_t RgnRows(const TBooleanImageArray& a) { return int32_t(a.size()); }
int32_t RgnCols(const TBooleanImageArray& a) { return a.empty() ? 0 : int32_t(a[0].size()); }

// Cells outside the array read as false, so the neighbour tests below can reach over the edges
// without checks of their own.
bool RgnAt(const TBooleanImageArray& a, int32_t row, int32_t col)
{
    return row >= 0 && row < RgnRows(a) && col >= 0 && size_t(col) < a[size_t(row)].size() && a[size_t(row)][size_t(col)];
}

bool RgnImpassable(const TRouteAnalyzer& an, int32_t row, int32_t col) { return RgnAt(an.ImpassableArray, row, col); }

// Outside the array the value is 0, the same value that makes AddForestNodesToGraph pass a cell
// over.
uint8_t RgnRunnability(const TRouteAnalyzer& an, int32_t row, int32_t col)
{
    const auto& r = an.CombinedRunnabilityArray;
    if (row < 0 || size_t(row) >= r.size() || col < 0 || size_t(col) >= r[size_t(row)].size())
        return 0;
    return r[size_t(row)][size_t(col)];
}

// Escape seen: the silent abort ends the step.
void RgnAbortCheck()
{
    LongWork::TestAbort();
    if (UserAbort)
        throw EAbort();
}

// Escape and the progress bar are served only on rows that are multiples of 250, row 0 included:
// with 600 rows that is 0, 250 and 500.
void RgnRowDone(int32_t row)
{
    if (row % 250 != 0)
        return;
    RgnAbortCheck();
    LongWork::Progress(row, row);
}

// Closes the progress display in its destructor, so an early return or an abort thrown from
// RgnRowDone can't leave it open.
struct TRgnProgress {
    explicit TRgnProgress(int32_t total)
    {
        LongWork::ShowProgressOnStatusBar(s_CreateGraphNodes + QStringLiteral("..."), QString(), total, 1, true);
    }
    ~TRgnProgress() { LongWork::CloseProgress(); }
};

// Marks the cell only when the graph took the point; a cell refused by the perimeter stays
// unmarked. NodesArray must already have the raster's size.
void RgnPutNode(TRouteAnalyzer& an, int32_t row, int32_t col)
{
    if (AddPointToGraph(row, col, an))
        an.NodesArray[size_t(row)][size_t(col)] = true;
}

}

// Whatever sits at index 0 is taken for the old start and erased, so call it on an empty graph or
// on one that already has its start. Replacing it leaves the index of every other node as it was,
// but the new start has no edges.
void AddDummyStartPointToGraph(TRouteGraph& graph)
{
    if (!graph.empty())
        graph.EraseNode(0);
    TGraphNode start;
    // The start costs nothing to reach, while other nodes keep their huge defaults. It is its own
    // predecessor, which sets it apart from the -1 of a node not reached.
    start.shortestTimeFromStart = 0;
    start.shortestDistFromStart = 0;
    start.previousVertex = 0;
    graph.InsertNode(0, start);
}

// Needs the start at index 0 first. Anything already at index 1 is replaced, so later nodes keep
// their index; the new finish has no edges.
void AddDummyEndPointToGraph(TRouteGraph& graph)
{
    if (graph.empty()) {
        SilentErrorLog(QStringLiteral("AddDummyEndPointToGraph: missing start node"));
        return;
    }
    if (graph.size() > 1)
        graph.EraseNode(1);
    graph.InsertNode(1, TGraphNode{});
}

bool IsRowColInsideImpassableArray(int32_t row, int32_t col, const TRouteAnalyzer& analyzer)
{
    return row >= 0 && row < RgnRows(analyzer.ImpassableArray) && col >= 0 && col < RgnCols(analyzer.ImpassableArray);
}

// Appends the pixel's centre as a node; on success its index is size() - 1. Both placeholders must
// exist, so that real nodes begin at 2. Neither impassable ground nor a node already on the cell
// is checked here: callers do that through their arrays.
bool AddPointToGraph(int32_t row, int32_t col, TRouteAnalyzer& analyzer)
{
    if (analyzer.graph.size() < 2) {
        SilentErrorLog(QStringLiteral("AddPointToGraph: missing start/finish node"));
        return false;
    }
    // Without the raster's parameters a pixel can't be placed on the map.
    if (analyzer.RasterParString.isEmpty())
        return false;
    const int32_t rows = RgnRows(analyzer.ImpassableArray), cols = RgnCols(analyzer.ImpassableArray);
    const TPoint pt = TRasterPosition::Of(analyzer.RasterParString).PixelCentre(rows, cols, row, col);
    if (!analyzer.IsPointInsidePerimeter(pt))
        return false;
    TGraphNode n;
    n.pt = pt;
    n.rasterRow = row;
    n.rasterCol = col;
    const TKmd* kmd = analyzer.Cs ? analyzer.Cs->o : nullptr;
    // The height stays 0 when no elevation model is loaded or the map has no scale. Heights below
    // zero become 0 too, because the field is unsigned.
    if (kmd && kmd->Dem && kmd->Dem->Loaded && kmd->ScaleCs) {
        const int32_t h = kmd->Dem->GetHeightRealWorld100(Zelk2RealWorld(*kmd->ScaleCs, pt));
        n.height = h > 0 ? uint32_t(h) : 0u;
    }
    analyzer.graph.push_back(n);
    return true;
}

// Counts the set cells of one ring, from radius - 1 to radius around the cell, without the cell
// itself. Larger radii therefore don't include the inner rings, and callers test each ring
// separately. Cells of the last row and last column are not counted.
int32_t BlackNeighbors(const TBooleanImageArray& array, int32_t row, int32_t col, int32_t radius)
{
    const int32_t rows = RgnRows(array), cols = RgnCols(array);
    int32_t count = 0;
    for (int32_t i = -radius; i <= radius; ++i) {
        const int32_t r = row + i;
        if (r < 0 || r >= rows - 1)
            continue;
        for (int32_t j = -radius; j <= radius; ++j) {
            const int32_t c = col + j;
            if ((i == 0 && j == 0) || c < 0 || c >= cols - 1)
                continue;
            if (Calc::IsDistanceInRange(i, j, radius - 1, radius) && RgnAt(array, r, c))
                ++count;
        }
    }
    return count;
}

// A side is black when all three cells along it are set. The exclusive-or gives true for one or
// three black sides: a wall above only is true, a passage with walls above and below is false.
bool HasOddNumberOfBlackSides(const TBooleanImageArray& array, int32_t row, int32_t col)
{
    const int32_t rows = RgnRows(array), cols = RgnCols(array);
    auto threeInRow = [&](int32_t r) {
        return RgnAt(array, r, col - 1) && RgnAt(array, r, col) && RgnAt(array, r, col + 1);
    };
    auto threeInColumn = [&](int32_t c) {
        return RgnAt(array, row - 1, c) && RgnAt(array, row, c) && RgnAt(array, row + 1, c);
    };
    // A side that would reach outside the array counts as not black.
    const bool colInside = col >= 1 && col < cols - 1, rowInside = row >= 1 && row < rows - 1;
    const bool above = row >= 1 && colInside && threeInRow(row - 1);
    const bool below = row < rows - 1 && colInside && threeInRow(row + 1);
    const bool left = rowInside && col >= 1 && threeInColumn(col - 1);
    const bool right = rowInside && col < cols - 1 && threeInColumn(col + 1);
    return above ^ below ^ left ^ right;
}

// Looks at the cell itself, then ring by ring outwards, so a vertex in a nearer ring wins; within
// a ring the first in row order does. When nothing is found, vRow and vCol hold the cell itself.
bool IsNearRelevantObjectVertex(const TRouteAnalyzer& analyzer, int32_t row, int32_t col, int32_t maxRadius,
                                int32_t& vRow, int32_t& vCol)
{
    const TBooleanImageArray& vertices = RouteAnalyzerUnit::ObjVerticesArray();
    vRow = row;
    vCol = col;
    if (RgnAt(vertices, row, col))
        return true;
    for (int32_t radius = 1; radius <= maxRadius; ++radius)
        for (int32_t i = -radius; i <= radius; ++i)
            for (int32_t j = -radius; j <= radius; ++j) {
                const int32_t r = row + i, c = col + j;
                if ((i == 0 && j == 0) || !IsRowColInsideImpassableArray(r, c, analyzer)
                    || !Calc::IsDistanceInRange(i, j, radius - 1, radius))
                    continue;
                // A vertex that already carries a node is passed over, and the search goes on to
                // the next one.
                if (RgnAt(vertices, r, c) && !RgnAt(analyzer.NodesArray, r, c)) {
                    vRow = r;
                    vCol = c;
                    return true;
                }
            }
    return false;
}

// Marks the object vertices on the raster, then makes nodes in two passes: corner cells first,
// then the vertices these left over. The placeholders must be in the graph already. An empty
// raster is a success without nodes.
bool AddNodesAlongImpassableFeaturesToGraph(TRouteAnalyzer& analyzer)
{
    const TBooleanImageArray& imp = analyzer.ImpassableArray;
    const int32_t rows = RgnRows(imp), cols = RgnCols(imp);
    try {
        TRgnProgress progress(rows);
        TBooleanImageArray& vertices = RouteAnalyzerUnit::ObjVerticesArray();
        vertices.assign(size_t(rows), std::vector<bool>(size_t(cols), false));
        analyzer.NodesArray.assign(size_t(rows), std::vector<bool>(size_t(cols), false));
        if (!rows || !cols)
            return true;
        const TRasterPosition& position = TRasterPosition::Of(analyzer.RasterParString);
        for (const TPoint& p : RouteAnalyzerUnit::ImpassableObjectVertices()) {
            if (!analyzer.IsPointInsidePerimeter(p))
                continue;
            // The start value -1 fails the bounds test below if Pixel leaves it unchanged.
            int32_t r = -1, c = -1;
            position.Pixel(rows, cols, p, r, c);
            // A vertex on an impassable pixel is dropped. Several vertices in one pixel leave a
            // single mark, and so at most one node.
            if (IsRowColInsideImpassableArray(r, c, analyzer) && !imp[size_t(r)][size_t(c)])
                vertices[size_t(r)][size_t(c)] = true;
        }
        TBooleanImageArray& nodes = analyzer.NodesArray;
        // Corners: a cell touching one impassable pixel beside an object vertex.
        for (int32_t row = 0; row < rows; ++row) {
            for (int32_t col = 0; col < cols; ++col) {
                if (imp[size_t(row)][size_t(col)] || nodes[size_t(row)][size_t(col)]
                    || BlackNeighbors(imp, row, col, 1) != 1)
                    continue;
                int32_t vr = 0, vc = 0;
                if (!IsNearRelevantObjectVertex(analyzer, row, col, 4, vr, vc) || nodes[size_t(vr)][size_t(vc)])
                    continue;
                // The vertex cell takes the node if it has fewer than 3 impassable neighbours.
                // Otherwise the corner cell takes it, but only when it touches the vertex: for a
                // corner at 10,10, a vertex at 11,11 gives a node at 10,10, one at 10,12 gives
                // none.
                if (BlackNeighbors(imp, vr, vc, 1) < 3)
                    RgnPutNode(analyzer, vr, vc);
                else if (std::max(std::abs(row - vr), std::abs(col - vc)) == 1)
                    RgnPutNode(analyzer, row, col);
            }
            RgnRowDone(row);
        }
        // The vertices left: a node unless no impassable pixel lies near.
        for (int32_t row = 0; row < rows; ++row) {
            for (int32_t col = 0; col < cols; ++col) {
                // The last test counts nodes, not impassable cells: a vertex with a node right
                // beside it gets none of its own.
                if (!vertices[size_t(row)][size_t(col)] || imp[size_t(row)][size_t(col)] || nodes[size_t(row)][size_t(col)]
                    || BlackNeighbors(nodes, row, col, 1) != 0)
                    continue;
                auto within = [](int32_t n, int32_t hi) { return n >= 1 && n <= hi; };
                // One ring with a small count is enough to keep the vertex. Counts of 0, 0, 2 and
                // 7 keep it, since 2 lies within 1 to 4 at radius 3; 0, 0, 0 and 6 drop it unless
                // an odd number of sides is black. Too many impassable cells thus fail a ring just
                // as none do.
                const bool far = !within(BlackNeighbors(imp, row, col, 1), 2) && !within(BlackNeighbors(imp, row, col, 2), 3)
                    && !within(BlackNeighbors(imp, row, col, 3), 4) && !within(BlackNeighbors(imp, row, col, 4), 5)
                    && !HasOddNumberOfBlackSides(imp, row, col);
                if (!far)
                    RgnPutNode(analyzer, row, col);
            }
            RgnRowDone(row);
        }
        return true;
    } catch (const std::exception& e) {
        // Nodes added before the failure stay in the graph.
        InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.AddNodesAlongImpassableFeaturesToGraph"), ExceptionText(e));
        return false;
    }
}

// For a cell of the fine grid (step s), tells whether something impassable lies between it and the
// coarse grid (step 2s) around it. With s = 2 the coarse lines are at 0, 4, 8 and so on.
bool IsNearImpassableOnGridLine(const TRouteAnalyzer& analyzer, int32_t row, int32_t col, int32_t s)
{
    const int32_t g = 2 * s;
    const bool midRow = row % g >= 1, midCol = col % g >= 1;
    // The middle of a coarse square, such as 6,6: a blocked corner, say 4,4, counts only if 6,4 or
    // 4,6 is blocked as well.
    if (midRow && midCol) {
        for (int32_t i = row - s; i <= row + s; ++i)
            for (int32_t k = col - s; k <= col + s; ++k) {
                if (i % g != 0 || k % g != 0 || (i == row && k == col) || !IsRowColInsideImpassableArray(i, k, analyzer))
                    continue;
                if (RgnImpassable(analyzer, i, k) && (RgnImpassable(analyzer, row, k) || RgnImpassable(analyzer, i, col)))
                    return true;
            }
        return false;
    }
    // On a coarse row between two coarse columns: every pixel along the row counts, for 8,6 the
    // columns 4 to 8. The next case does the same along a column.
    if (!midRow && midCol) {
        for (int32_t k = col - s; k <= col + s; ++k)
            if (k != col && IsRowColInsideImpassableArray(row, k, analyzer) && RgnImpassable(analyzer, row, k))
                return true;
        return false;
    }
    if (midRow && !midCol) {
        for (int32_t i = row - s; i <= row + s; ++i)
            if (i != row && IsRowColInsideImpassableArray(i, col, analyzer) && RgnImpassable(analyzer, i, col))
                return true;
        return false;
    }
    // A crossing of coarse lines is never near in this sense.
    return false;
}

// Compares the cell with its neighbours on the grid of step s, at most eight. None may be better,
// fewer than six may be equal, and the rounded mean must be lower. With a value of 80, five
// neighbours at 80 and three at 60 average 72.5 and pass; three at 79 instead average 79.625,
// which rounds to 80 and fails.
bool IsRunnabilityLocalMaximum(const TRouteAnalyzer& analyzer, int32_t row, int32_t col, int32_t s)
{
    if (!analyzer.Settings.UseRunnability)
        return false;
    const int32_t v = RgnRunnability(analyzer, row, col);
    // Only the middle of a coarse square may tie with a neighbour; elsewhere one equal value
    // rejects the cell, which keeps even ground from filling with nodes.
    const bool centre = row % (2 * s) >= 1 && col % (2 * s) >= 1;
    int64_t sum = 0;
    int32_t n = 0, equal = 0;
    for (int32_t i = row - s; i <= row + s; ++i)
        for (int32_t k = col - s; k <= col + s; ++k) {
            if (i % s != 0 || k % s != 0 || (i == row && k == col) || !IsRowColInsideImpassableArray(i, k, analyzer))
                continue;
            const int32_t w = RgnRunnability(analyzer, i, k);
            if (w > v || (w == v && !centre))
                return false;
            sum += w;
            ++n;
            if (w == v)
                ++equal;
        }
    return n > 0 && equal < 6 && Calc::RoundEven(double(sum) / n) < v;
}

// Lays a coarse grid of step 4 over runnable ground and adds cells of step 2 only where they help:
// near impassable ground or at a peak of runnability. NodesArray is started afresh, so nodes of an
// earlier step are not seen here.
bool AddForestNodesToGraph(TRouteAnalyzer& analyzer)
{
    const TBooleanImageArray& imp = analyzer.ImpassableArray;
    const int32_t rows = RgnRows(imp), cols = RgnCols(imp);
    try {
        TRgnProgress progress(rows);
        analyzer.NodesArray.assign(size_t(rows), std::vector<bool>(size_t(cols), false));
        // Index 0 can stand for no node, because node 0 is the start placeholder.
        analyzer.NodesIdxArray.assign(size_t(rows), std::vector<uint32_t>(size_t(cols), 0u));
        if (!rows || !cols || analyzer.RasterParString.isEmpty())
            return true;
        const TRasterPosition& position = TRasterPosition::Of(analyzer.RasterParString);
        for (int32_t row = 0; row < rows; row += 2) {
            for (int32_t col = 0; col < cols; col += 2) {
                if (imp[size_t(row)][size_t(col)] || RgnRunnability(analyzer, row, col) == 0
                    || !analyzer.IsPointInsidePerimeter(position.PixelCentre(rows, cols, row, col)))
                    continue;
                // The coarse step is tried first: 8,4 becomes a node without further tests, while
                // 8,6 is reached only at s = 2 and must pass one of the two tests.
                for (int32_t s = 4; s >= 2; s /= 2) {
                    if (row % s != 0 || col % s != 0)
                        continue;
                    if (s == 2 && !IsNearImpassableOnGridLine(analyzer, row, col, 2)
                        && !IsRunnabilityLocalMaximum(analyzer, row, col, 2))
                        continue;
                    if (AddPointToGraph(row, col, analyzer)) {
                        analyzer.NodesArray[size_t(row)][size_t(col)] = true;
                        analyzer.NodesIdxArray[size_t(row)][size_t(col)] = uint32_t(analyzer.graph.size() - 1);
                        // Stops a cell added at step 4 from being added again at step 2.
                        break;
                    }
                }
            }
            // Rows advance by two, and 250 is even, so each multiple of it is still met.
            RgnRowDone(row);
        }
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.AddForestNodesToGraph"), ExceptionText(e));
        return false;
    }
}

}
