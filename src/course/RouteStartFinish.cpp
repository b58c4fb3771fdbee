// RouteStartFinish.cpp — a leg's start and finish in the route graph: the
// previous leg's ends taken out, an end on impassable ground moved to the
// nearest open cell, both put in as nodes 0 and 1 and linked to what they see.
#include "course/RouteSearch.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/Cs.h"
#include "course/ExtractFeaturesFromRaster.h"
#include "course/RouteGraph.h"
#include "languages/Strings.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"
#include "terrain/Dem.h"

namespace CsAnalyzeRoute {

namespace {

int32_t RsfRows(const TRouteAnalyzer& a) { return int32_t(a.ImpassableArray.size()); }
// The first row's length stands for all rows, so the array must be rectangular; the test keeps an
// empty array from being indexed.
int32_t RsfCols(const TRouteAnalyzer& a) { return a.ImpassableArray.empty() ? 0 : int32_t(a.ImpassableArray[0].size()); }

// The cell is not checked against the raster here. Callers test it with
// IsRowColInsideImpassableArray before using it as an index.
void RsfCell(const TRouteAnalyzer& a, TPoint pt, int32_t& row, int32_t& col)
{
    ExtractFeaturesFromRaster::GetRasterPixelFromZelkCoord(a.RasterParString, RsfRows(a), RsfCols(a), pt, row, col);
}

TPoint RsfClear(TPoint p) { return TPoint{p.x & CoordinateMask, p.y & CoordinateMask}; }

// Builds the node from a raster cell, so its point is the one the raster gives for that cell and
// not the exact position asked for. The height stays at its default without a loaded model and a
// scale.
TGraphNode RsfEndNode(const TRouteAnalyzer& a, int32_t row, int32_t col)
{
    TGraphNode n;
    n.pt = ExtractFeaturesFromRaster::GetZelkCoordFromRasterPixel(a.RasterParString, RsfRows(a), RsfCols(a), row, col);
    n.pt = RsfClear(n.pt);
    n.rasterRow = row;
    n.rasterCol = col;
    const TKmd* kmd = a.Cs ? a.Cs->o : nullptr;
    if (kmd && kmd->Dem && kmd->Dem->Loaded && kmd->ScaleCs) {
        const int32_t h = kmd->Dem->GetHeightRealWorld100(Zelk2RealWorld(*kmd->ScaleCs, n.pt));
        // The field is unsigned, so a negative height has to become 0 before the cast.
        n.height = h > 0 ? uint32_t(h) : 0u;
    }
    return n;
}

}

// This and the four functions below each hand out a reference to one static list, created on the
// first call. What one function puts in is seen by all the others, and it stays from leg to leg
// until someone clears it.
std::vector<TRoute>& RouteList()
{
    static std::vector<TRoute> list;
    return list;
}

std::vector<TRoute>& ViaRouteList()
{
    static std::vector<TRoute> list;
    return list;
}

std::vector<int32_t>& RemovedNodesList()
{
    static std::vector<int32_t> list;
    return list;
}

std::vector<int32_t>& BlockedNodesList()
{
    static std::vector<int32_t> list;
    return list;
}

std::vector<int32_t>& StartFinishTwinNodesList()
{
    static std::vector<int32_t> list;
    return list;
}

namespace {

// The graph whose ends were linked last: after that only the nodes the two
// ends link to carry edges to them, as both edge builders add the way back.
const void* RsfLinkedGraph = nullptr;
// Compared together with the address, so a graph that has grown or shrunk since the last linking
// is not taken for the same one. The address is only compared, never followed.
size_t RsfLinkedSize = 0;

void RsfDropEdgesToEnds(TRouteGraph& g, size_t node)
{
    g.RemoveEdgesIf(node, [](const TNeighbor& n) { return n.toNode == 0 || n.toNode == 1; });
}

}

// Takes the previous leg's ends out of the graph's edges, leaving nodes 0 and 1 in place to be
// overwritten. The edges of the two ends must be cleared last, because the quick path reads them
// to find which nodes point back.
void ResetStartFinishNeighbors(TRouteAnalyzer& analyzer)
{
    try {
        auto& g = analyzer.graph;
        // Caught below: the error is shown and the function returns normally, with the graph
        // untouched.
        if (g.size() < 2)
            throw std::runtime_error("graph without start and finish");
        // Quick path for the next leg on the same graph: only the nodes linked to the old ends are
        // visited. With 40 such nodes among 20000, 40 edge lists are filtered instead of nearly
        // all of them.
        if (g.data() == RsfLinkedGraph && g.size() == RsfLinkedSize) {
            for (const size_t end : {size_t(0), size_t(1)})
                for (const TNeighbor& n : g.Edges(end))
                    if (n.toNode >= 2 && size_t(n.toNode) < g.size())
                        RsfDropEdgesToEnds(g, size_t(n.toNode));
        } else {
            // The index is unsigned, but it starts at 1 or more and stops on reaching 1, so it
            // cannot wrap below zero. With just two nodes the body does not run.
            for (size_t i = g.size() - 1; i >= 2; --i)
                RsfDropEdgesToEnds(g, i);
        }
        g.ClearEdges(0);
        g.ClearEdges(1);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.ResetStartFinishNeighbors"), ExceptionText(e));
    }
}

// A point outside the raster counts as not impassable. Callers that need a real cell must test the
// extent themselves.
bool IsPointInsideImpassableFeatures(TPoint pt, const TRouteAnalyzer& analyzer)
{
    try {
        int32_t row = -1, col = -1;
        RsfCell(analyzer, pt, row, col);
        if (!IsRowColInsideImpassableArray(row, col, analyzer))
            return false;
        return analyzer.ImpassableArray[size_t(row)][size_t(col)];
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.IsPointInsideImpassableFeatures (2)"), ExceptionText(e));
        return false;
    }
}

bool MovePt(TPoint pt, int32_t maxDistance, const TRouteAnalyzer& analyzer, TPoint& newPt)
{
    try {
        // This also accepts a point outside the raster, so the caller has to check the extent
        // first.
        if (!IsPointInsideImpassableFeatures(pt, analyzer)) {
            newPt = pt;
            return true;
        }
        int32_t row0 = -1, col0 = -1;
        RsfCell(analyzer, pt, row0, col0);
        const bool weighted = analyzer.IsWeightedGraph();
        const auto& run = analyzer.CombinedRunnabilityArray;
        // Candidates must be strictly nearer than this, so one at exactly maxDistance is refused.
        int32_t best = maxDistance;
        bool found = false;
        // The rings grow outward one cell at a time, and found is tested only here, so a ring is
        // always completed and its nearest cell wins. A maxDistance of 30720 allows 12 rings. The
        // product is 64-bit so that it cannot overflow.
        for (int32_t k = 1; !found && int64_t(k) * 2560 <= maxDistance; ++k) {
            for (int32_t r = row0 - k; r <= row0 + k; ++r) {
                for (int32_t c = col0 - k; c <= col0 + k; ++c) {
                    // Skips the inside of the square, which earlier rings have covered. For k = 2
                    // the loops visit 25 cells and 16 get past this test.
                    if (std::abs(r - row0) != k && std::abs(c - col0) != k)
                        continue;
                    if (!IsRowColInsideImpassableArray(r, c, analyzer))
                        continue;
                    const TPoint q = ExtractFeaturesFromRaster::GetZelkCoordFromRasterPixel(
                        analyzer.RasterParString, RsfRows(analyzer), RsfCols(analyzer), r, c);
                    if (!analyzer.IsPointInsidePerimeter(q) || IsPointInsideImpassableFeatures(q, analyzer))
                        continue;
                    // In a weighted graph a cell can be passable and still have a runnability of
                    // 0; such a cell is not taken as an end. The sizes are tested because this
                    // array is separate from the impassable one.
                    if (weighted && size_t(r) < run.size() && size_t(c) < run[size_t(r)].size()
                        && run[size_t(r)][size_t(c)] == 0) {
                        WriteRouteLog(QStringLiteral("Route start or end point passable but runnability = 0"));
                        continue;
                    }
                    const int32_t d = Calc::GetPoint2PointDistance(pt, q);
                    if (d < best) {
                        best = d;
                        // newPt is written only for an accepted cell, so it keeps its old value
                        // when the function returns false.
                        newPt = RsfClear(q);
                        found = true;
                    }
                }
            }
        }
        return found;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.MovePt"), ExceptionText(e));
        return false;
    }
}

// Comes before AddEndPointToGraph, which refuses an empty graph. Every check precedes the change,
// so a false result leaves node 0 as it was.
bool AddStartPointToGraph(int32_t row, int32_t col, TRouteAnalyzer& analyzer)
{
    if (analyzer.RasterFile.isEmpty()) {
        WriteRouteLog(QStringLiteral("AddStartPointToGraph: no raster file loaded"));
        return false;
    }
    if (!IsRowColInsideImpassableArray(row, col, analyzer)) {
        WriteRouteLog(QStringLiteral("AddStartPointToGraph: iRow/iCol out of extent"));
        return false;
    }
    auto& g = analyzer.graph;
    TGraphNode start = RsfEndNode(analyzer, row, col);
    // The start costs nothing to reach and is its own predecessor, so a chain followed back from
    // the finish ends at index 0.
    start.shortestTimeFromStart = 0;
    start.shortestDistFromStart = 0;
    start.previousVertex = 0;
    // Deleting node 0 and inserting the start there, without moving the others.
    if (g.empty())
        g.push_back(std::move(start));
    else
        g[0] = std::move(start);
    return true;
}

bool AddEndPointToGraph(int32_t row, int32_t col, TRouteAnalyzer& analyzer)
{
    auto& g = analyzer.graph;
    if (g.empty()) {
        WriteRouteLog(QStringLiteral("AddEndPointToGraph: missing start node"));
        return false;
    }
    if (analyzer.RasterFile.isEmpty()) {
        WriteRouteLog(QStringLiteral("AddEndPointToGraph: no raster file loaded"));
        return false;
    }
    if (!IsRowColInsideImpassableArray(row, col, analyzer)) {
        WriteRouteLog(QStringLiteral("AddEndPointToGraph: iRow/iCol out of extent"));
        return false;
    }
    TGraphNode finish = RsfEndNode(analyzer, row, col);
    // Either way the finish lands at index 1: it replaces the old one, or is appended behind a
    // lone start. The indices held by other nodes' edges stay valid.
    if (g.size() > 1)
        g[1] = std::move(finish);
    else
        g.push_back(std::move(finish));
    return true;
}

// Works in a fixed order: old links out, both ends checked and moved, nodes 0 and 1 replaced,
// nodes sharing their cells noted, new links made. A false result before the linking leaves the
// ends without edges.
bool UpdateRouteGraphWithStartAndFinish(TKmd* doc, TPoint start, TPoint finish, const QString& legName,
                                        QString& message)
{
    try {
        TRouteAnalyzer* a = doc && doc->Cs ? doc->Cs->RouteAnalyzer.get() : nullptr;
        if (!a)
            return false;
        ResetStartFinishNeighbors(*a);
        StartFinishTwinNodesList().clear();
        // Ends 256 units apart or less count as the same point. This is only logged; message is
        // left as it was.
        if (Calc::GetPoint2PointDistance(start, finish) <= 256) {
            WriteRouteLog(legName + QStringLiteral(": no route because start/finish identical"));
            return false;
        }
        // An end beyond the analysed raster has no cell: say so, not "no route ()".
        int32_t row = -1, col = -1;
        // Must come before MovePt, which would take a point off the raster for passable and return
        // it unchanged.
        RsfCell(*a, start, row, col);
        if (!IsRowColInsideImpassableArray(row, col, *a)) {
            WriteRouteLog(legName + QStringLiteral(": start out of extent"));
            message = QStringLiteral("Starts outside the area the route analysis covers");
            return false;
        }
        RsfCell(*a, finish, row, col);
        if (!IsRowColInsideImpassableArray(row, col, *a)) {
            WriteRouteLog(legName + QStringLiteral(": finish out of extent"));
            message = QStringLiteral("Ends outside the area the route analysis covers");
            return false;
        }
        constexpr int32_t maxMove = 30720;   // 1.2 mm on the map
        TPoint s{}, f{};
        if (!MovePt(start, maxMove, *a, s)) {
            message = QStringLiteral("Starts within impassable area");
            return false;
        }
        // The cell is read again because the end may have been moved.
        RsfCell(*a, s, row, col);
        if (!AddStartPointToGraph(row, col, *a))
            return false;
        if (!MovePt(finish, maxMove, *a, f)) {
            message = QStringLiteral("Ends within impassable area");
            return false;
        }
        RsfCell(*a, f, row, col);
        if (!AddEndPointToGraph(row, col, *a))
            return false;
        const auto& g = a->graph;
        auto& twins = StartFinishTwinNodesList();
        // Starts at 2, as the ends would match themselves. A node is compared by raster cell, not
        // by point, and enters the list once even if both tests hold.
        for (size_t i = 2; i < g.size(); ++i) {
            const bool onFinish = g[i].rasterRow == g[1].rasterRow && g[i].rasterCol == g[1].rasterCol;
            const bool onStart = g[i].rasterRow == g[0].rasterRow && g[i].rasterCol == g[0].rasterCol;
            if (onFinish || onStart)
                twins.push_back(int32_t(i));
        }
        const bool linked = a->IsWeightedGraph() ? SetGraphEdgesWithRunningTime(*a, 0, 1, false)
                                                 : FindVisibleNeighbors(*a, 0, 1, false);
        // Recorded after linking and even when linked is false, so that edges made for just one
        // end are still found and removed for the next leg.
        RsfLinkedGraph = a->graph.data();
        RsfLinkedSize = a->graph.size();
        return linked;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.UpdateRouteGraphWithStartAndFinish"), ExceptionText(e));
        return false;
    }
}

// Without weights an edge is enough. With weights at least one edge must take less than 999999, so
// a node whose edges all reach that value counts as cut off. A node outside the graph is reported
// and gives false.
bool IsStartFinishNodeAccessible(const TRouteAnalyzer& analyzer, int32_t node)
{
    try {
        if (node < 0 || size_t(node) >= analyzer.graph.size())
            throw std::out_of_range("node " + std::to_string(node));
        const auto e = analyzer.graph.Edges(size_t(node));
        if (!analyzer.IsWeightedGraph())
            return !e.empty();
        return std::any_of(e.begin(), e.end(), [](const TNeighbor& n) { return n.time < 999999; });
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.IsStartFinishNodeAccessible"), ExceptionText(e));
        return false;
    }
}

namespace {

// Floods the open cells reachable from (row, col), four ways: how many, whether
// the flood reaches the raster's edge, and whether it reached the other cell.
size_t RsfFlood(const TRouteAnalyzer& a, int32_t row, int32_t col, int32_t otherRow, int32_t otherCol, bool& edge,
                bool& other)
{
    edge = other = false;
    size_t count = 0;
    const auto& cells = a.ImpassableArray;
    const int32_t rows = int32_t(cells.size()), cols = rows ? int32_t(cells[0].size()) : 0;
    // A first cell outside the raster gives 0 cells, with both flags false.
    if (row < 0 || col < 0 || row >= rows || col >= cols)
        return 0;
    std::vector<uint8_t> seen(size_t(rows) * size_t(cols), 0);
    std::vector<int32_t> todo{row * cols + col};
    // Cells are marked when put on the list, not when taken off, so none is queued or counted
    // twice.
    seen[size_t(row) * size_t(cols) + size_t(col)] = 1;
    while (!todo.empty()) {
        const int32_t at = todo.back();
        todo.pop_back();
        ++count;
        // Undoes row * cols + col: with 100 columns, 307 is row 3, column 7.
        const int32_t r = at / cols, c = at % cols;
        if (r == otherRow && c == otherCol)
            other = true;
        if (r == 0 || c == 0 || r == rows - 1 || c == cols - 1)
            edge = true;
        // No diagonal steps, so two impassable cells that touch only at their corners still hold
        // the flood back.
        const int32_t next[4][2] = {{r - 1, c}, {r + 1, c}, {r, c - 1}, {r, c + 1}};
        for (const auto& n : next) {
            if (n[0] < 0 || n[1] < 0 || n[0] >= rows || n[1] >= cols)
                continue;
            const size_t k = size_t(n[0]) * size_t(cols) + size_t(n[1]);
            if (seen[k] || cells[size_t(n[0])][size_t(n[1])])
                continue;
            seen[k] = 1;
            todo.push_back(n[0] * cols + n[1]);
        }
    }
    return count;
}

}

// Floods from each end and compares what it finds: whether the ground reaches the raster's edge,
// and how many cells it has.
QString GetNoRouteReason(const TRouteAnalyzer& analyzer)
{
    if (analyzer.graph.size() < 2 || analyzer.ImpassableArray.empty())
        return QString();
    const TGraphNode &s = analyzer.graph[0], &f = analyzer.graph[1];
    bool startEdge = false, startReaches = false, finishEdge = false, finishReaches = false;
    const size_t startCells = RsfFlood(analyzer, s.rasterRow, s.rasterCol, f.rasterRow, f.rasterCol, startEdge, startReaches);
    // The open cells do join the two ends, so the raster cannot explain the missing route and the
    // second flood is spared.
    if (startReaches)
        return QString();
    const size_t finishCells =
        RsfFlood(analyzer, f.rasterRow, f.rasterCol, s.rasterRow, s.rasterCol, finishEdge, finishReaches);
    // The ground open to the edge beside a larger closed one is the margin
    // outside a map its boundary closes; a smaller closed one is a pen.
    const QString closed = QStringLiteral("the %1 lies in a place impassable features close all round");
    const QString outside = QStringLiteral("the %1 lies outside the mapped area, which impassable features close off");
    // Size tells the cases apart when only the finish reaches the edge. With 50000 cells at the
    // start and 8000 at the finish, the finish is outside; with 40 at the start, the start is
    // closed in. Equal counts also give closed in.
    if (finishEdge && !startEdge)
        return startCells > finishCells ? outside.arg(QStringLiteral("finish")) : closed.arg(QStringLiteral("start"));
    // The same test with the ends exchanged.
    if (startEdge && !finishEdge)
        return finishCells > startCells ? outside.arg(QStringLiteral("start")) : closed.arg(QStringLiteral("finish"));
    // Both grounds reach the edge or neither does, so neither end can be singled out.
    return QStringLiteral("impassable features cut the start off from the finish");
}

QString GetNoRouteFoundText(const TRouteAnalyzer& analyzer)
{
    // The ground each end reaches tells the user more than a node without edges.
    const QString reason = GetNoRouteReason(analyzer);
    if (!reason.isEmpty())
        return s_NoRouteFound + QStringLiteral(" (") + reason + QLatin1Char(')');
    // Added without a separator, because the text brings its own leading space.
    return s_NoRouteFound + GetStartFinishAccessibilityText(analyzer);
}

// When both ends fail it reads " StartNode impassable, FinishNode impassable"; the comma is added
// only after a first part.
QString GetStartFinishAccessibilityText(const TRouteAnalyzer& analyzer)
{
    QString text;
    if (!IsStartFinishNodeAccessible(analyzer, 0))
        text = QStringLiteral(" StartNode impassable");
    if (!IsStartFinishNodeAccessible(analyzer, 1)) {
        if (!text.isEmpty())
            text += QLatin1Char(',');
        text += QStringLiteral(" FinishNode impassable");
    }
    return text;
}

}
