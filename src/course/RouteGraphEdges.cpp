// RouteGraphEdges.cpp — the edges of the route graph: a line of sight over
// the impassable raster, every visible pair within 1000 pixels (distance
// only), or the nearest visible grid nodes around each node with running times.
#include "course/RouteGraph.h"

#include <cmath>
#include <cstdlib>

#include "course/ExtractFeaturesFromRaster.h"
#include "document/Files.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"

namespace CsAnalyzeRoute {

namespace {

// Each row is a vector of its own, so the column is checked against the length of that very row
// before it is read. CheckVisibility makes no bounds test itself and relies on this one.
bool RgeImpassable(const TRouteAnalyzer& an, int32_t row, int32_t col)
{
    const auto& a = an.ImpassableArray;
    // Off the raster nothing is known: it blocks.
    if (row < 0 || size_t(row) >= a.size() || col < 0 || size_t(col) >= a[size_t(row)].size())
        return true;
    return a[size_t(row)][size_t(col)];
}

// Kept apart from the lookup because AddNeighbors must tell a midpoint outside the raster, which
// gets the user's forest value, from one inside whose stored value is 0.
bool RgeInsideRunnability(const TRouteAnalyzer& an, int32_t row, int32_t col)
{
    const auto& r = an.CombinedRunnabilityArray;
    return row >= 0 && size_t(row) < r.size() && col >= 0 && size_t(col) < r[size_t(row)].size();
}

// Yields 0 both for a pixel outside the raster and for one that holds 0. CheckRunnability treats
// the two alike and goes on to the next candidate pixel.
int32_t RgeRunnability(const TRouteAnalyzer& an, int32_t row, int32_t col)
{
    return RgeInsideRunnability(an, row, col) ? an.CombinedRunnabilityArray[size_t(row)][size_t(col)] : 0;
}

// UserAbort is read only after TestAbort has had its turn. The exception ends the running loop at
// once: edges added so far stay in the graph, and TRgeProgress takes the bar down on the way out.
void RgeAbortCheck()
{
    LongWork::TestAbort();
    if (UserAbort)
        throw EAbort();
}

// Progress and Escape about 30 times in all, every 10 steps on small graphs.
void RgeStep(int32_t i, int32_t count)
{
    if (count > 400) {
        // For 3000 steps this gives every 100th, for 401 every 13th. Step 0 reports as well, since
        // 0 is a multiple of any interval.
        const int32_t every = int32_t(Calc::RoundEven(count / 30.0));
        if (every > 0 && i % every == 0) {
            RgeAbortCheck();
            LongWork::Progress(i, i);
        }
    } else if (i % 10 == 0) {
        RgeAbortCheck();
        LongWork::Progress(i, i);
    }
}

// Ties the hourglass and the status bar to a scope, so they are undone on a normal return and on
// an exception alike. On is remembered so that the destructor undoes only what the constructor
// did.
struct TRgeProgress {
    bool On;
    TRgeProgress(bool on, int32_t total) : On(on)
    {
        if (!On)
            return;
        if (Files::FilesHooks().HourGlass)
            Files::FilesHooks().HourGlass(true);
        LongWork::ShowProgressOnStatusBar(s_FindNeighbors + QStringLiteral("..."), QString(), total, 1, true);
    }
    ~TRgeProgress()
    {
        if (!On)
            return;
        if (Files::FilesHooks().HourGlass)
            Files::FilesHooks().HourGlass(false);
        LongWork::CloseProgress();
    }
};

}

// Walks the longer axis one pixel at a time, starting from the end with the lower coordinate, so
// swapping the two points gives the same answer. Only pixels strictly between the ends are tested:
// a node standing on an impassable pixel does not block itself, and adjacent or equal pixels
// always see each other.
bool CheckVisibility(const TRouteAnalyzer& analyzer, int32_t row1, int32_t col1, int32_t row2, int32_t col2)
{
    const int32_t dr = std::abs(row1 - row2), dc = std::abs(col1 - col2);
    if (dr >= 1 && dr >= dc) {
        const bool secondLower = row2 < row1;
        const int32_t lowRow = secondLower ? row2 : row1, lowCol = secondLower ? col2 : col1;
        const int32_t otherCol = secondLower ? col1 : col2;
        const int32_t sign = otherCol < lowCol ? -1 : 1;
        for (int32_t r = lowRow + 1; r < lowRow + dr; ++r) {
            // The exact crossing usually falls between two columns, and the step is blocked only
            // if both are impassable. From (0,0) to (4,2), row 1 gives t = 0.5 and tests columns 0
            // and 1; row 2 gives t = 1, where floor and ceil agree, so column 1 alone decides.
            const double t = double(r - lowRow) / dr * dc;
            const int32_t a = lowCol + sign * int32_t(std::floor(t)), b = lowCol + sign * int32_t(std::ceil(t));
            if (RgeImpassable(analyzer, r, a) && RgeImpassable(analyzer, r, b))
                return false;
        }
        return true;
    }
    // The same walk with rows and columns exchanged, reached when the line is wider than it is
    // high. Two equal points skip it and count as visible.
    if (dc >= 1) {
        const bool secondLower = col2 < col1;
        const int32_t lowCol = secondLower ? col2 : col1, lowRow = secondLower ? row2 : row1;
        const int32_t otherRow = secondLower ? row1 : row2;
        const int32_t sign = otherRow < lowRow ? -1 : 1;
        for (int32_t c = lowCol + 1; c < lowCol + dc; ++c) {
            const double t = double(c - lowCol) / dc * dr;
            const int32_t a = lowRow + sign * int32_t(std::floor(t)), b = lowRow + sign * int32_t(std::ceil(t));
            if (RgeImpassable(analyzer, a, c) && RgeImpassable(analyzer, b, c))
                return false;
        }
    }
    return true;
}

// Appends to the list without clearing it, so the caller must do that. The node itself is
// included, at distance 0, if its index is not below fromIndex; FindVisibleNeighbors filters it
// out.
void GetNearestNodesWithinDistance(const TRouteAnalyzer& analyzer, int32_t fromIndex, int32_t nodeId,
                                   std::vector<int32_t>& list)
{
    const auto& g = analyzer.graph;
    if (nodeId < 0 || size_t(nodeId) >= g.size()) {
        InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.GetNearestNodesWithinDistance: nodeId=") + QString::number(nodeId));
        return;
    }
    const TGraphNode& n = g[size_t(nodeId)];
    for (size_t j = size_t(std::max(fromIndex, 0)); j < g.size(); ++j) {
        // Taken in 64 bits so that neither the difference nor the sum of squares overflows.
        const int64_t dR = std::abs(int64_t(n.rasterRow) - g[j].rasterRow), dC = std::abs(int64_t(n.rasterCol) - g[j].rasterCol);
        // The straight distance is never longer than the sum of both offsets, so a sum below 1000
        // settles the matter without a square root. Offsets 600 and 700 sum to 1300 but lie about
        // 922 apart and are kept; 600 and 800 give exactly 1000 and are left out.
        if (dR + dC < 1000 || Calc::RoundEven(std::sqrt(double(dR * dR + dC * dC))) < 1000)
            list.push_back(int32_t(j));
    }
}

// Looks only at the edges leaving a, one after another. The index a must be valid, as it is not
// checked here.
bool IsAlreadyNeighbor(const TRouteAnalyzer& analyzer, int32_t a, int32_t b)
{
    for (const TNeighbor& e : analyzer.graph.Edges(size_t(a)))
        if (e.toNode == b)
            return true;
    return false;
}

// Joins nodes fromNode to toNode with every visible node near them, in both directions and with
// time 0. The range is cut to the graph's size. It can be stopped only when progress is shown,
// because the abort check sits in RgeStep.
bool FindVisibleNeighbors(TRouteAnalyzer& analyzer, int32_t fromNode, int32_t toNode, bool showProgress)
{
    try {
        auto& g = analyzer.graph;
        const int32_t count = int32_t(g.size());
        TRgeProgress progress(showProgress, count);
        std::vector<int32_t> list;
        for (int32_t i = std::max(fromNode, 0); i <= toNode && i < count; ++i) {
            list.clear();
            // fromNode is also the lower bound for the partners, so no edge is made to a node
            // before it.
            GetNearestNodesWithinDistance(analyzer, fromNode, i, list);
            for (const int32_t j : list) {
                // Edges are added both ways, so a pair joined when i was the lower node turns up
                // again when the other one has its turn, and is skipped here.
                if (j == i || IsAlreadyNeighbor(analyzer, i, j))
                    continue;
                const int32_t d = Calc::GetPoint2PointDistance(g[size_t(i)].pt, g[size_t(j)].pt);
                // Nodes lying on the same point would give an edge without length; they are logged
                // and left unconnected.
                if (d <= 0) {
                    WriteRouteLog(QStringLiteral("FindVisibleNeighbors: fromId=%1 toId=%2 dist=%3").arg(i).arg(j).arg(d));
                    continue;
                }
                if (CheckVisibility(analyzer, g[size_t(i)].rasterRow, g[size_t(i)].rasterCol, g[size_t(j)].rasterRow,
                                    g[size_t(j)].rasterCol)) {
                    g.AddEdge(size_t(i), TNeighbor{j, d, 0});
                    g.AddEdge(size_t(j), TNeighbor{i, d, 0});
                }
            }
            if (showProgress)
                RgeStep(i, count);
        }
        if (toNode > 1) {
            g.Compact();
            WriteRouteLog(QStringLiteral("FindVisibleNeighbors finished"));
        }
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.FindVisibleNeighbors"), ExceptionText(e));
        return false;
    }
}

// Searches square rings of growing radius around a pixel and lists the indices of the visible
// nodes on them. The list is cleared first. The indices come straight from NodesIdxArray, so
// AddNeighbors still checks them against the graph.
void GetGridNeighbors(const TRouteAnalyzer& analyzer, int32_t row, int32_t col, std::vector<int32_t>& list)
{
    list.clear();
    const auto& nodes = analyzer.NodesArray;
    const auto& idx = analyzer.NodesIdxArray;
    int32_t step = 2;
    // Leaves step at 2 if row and column are both even, otherwise at 1. From an even pixel only
    // even pixels are looked at, while an odd one looks at every pixel of its rings.
    while (step > 1 && (row % step != 0 || col % step != 0))
        step /= 2;
    const bool onCoarseGrid = row % 4 == 0 && col % 4 == 0;
    // Pixels on multiples of 4 reach farther. There the corner (6,6) still counts with a sum of 12
    // and (8,8) does not; elsewhere (4,4) is the last corner, with a sum of 8.
    const int32_t maxRadius = onCoarseGrid ? 8 : 6, maxManhattan = onCoarseGrid ? 12 : 8;
    bool found[8] = {};
    // The eight main directions: E, S, W, N, NE, SE, SW, NW (row grows south).
    auto direction = [](int32_t dr, int32_t dc) {
        if (dr == 0)
            return dc > 0 ? 0 : 2;
        if (dc == 0)
            return dr > 0 ? 1 : 3;
        // Offsets such as (2,4) lie on no main direction. They get -1 and are never held back by a
        // nearer node.
        if (std::abs(dr) != std::abs(dc))
            return -1;
        if (dr < 0)
            return dc > 0 ? 4 : 7;
        return dc > 0 ? 5 : 6;
    };
    for (int32_t R = step, ring = 1; R <= maxRadius; R += step, ++ring) {
        for (int32_t r = row - R; r <= row + R; r += step) {
            if (r < 0 || size_t(r) >= nodes.size())
                continue;
            for (int32_t c = col - R; c <= col + R; c += step) {
                const int32_t dr = r - row, dc = c - col;
                // Keeps to the rim of the square, since the inner pixels belonged to earlier
                // rings. The bounds of c are tested before the node array is read.
                if ((std::abs(dr) != R && std::abs(dc) != R) || c < 0 || size_t(c) >= nodes[size_t(r)].size()
                    || !nodes[size_t(r)][size_t(c)] || std::abs(dr) + std::abs(dc) > maxManhattan)
                    continue;
                const int dir = direction(dr, dc);
                // Behind a visible node in the same main direction a farther one is left out, as
                // it can be reached through the nearer one.
                if (ring >= 2 && dir >= 0 && found[dir])
                    continue;
                if (!CheckVisibility(analyzer, row, col, r, c))
                    continue;
                if (size_t(r) < idx.size() && size_t(c) < idx[size_t(r)].size())
                    list.push_back(int32_t(idx[size_t(r)][size_t(c)]));
                if (dir >= 0)
                    found[dir] = true;
            }
        }
    }
}

// Takes the value at the given map midpoint and, if that is 0, looks around the middle of the two
// raster positions. A result of 0 means no candidate had a value, and AddNeighbors then makes no
// edge.
int32_t CheckRunnability(const TRouteAnalyzer& analyzer, int32_t row1, int32_t col1, int32_t row2, int32_t col2,
                         int32_t midRow, int32_t midCol)
{
    const int32_t v = RgeRunnability(analyzer, midRow, midCol);
    if (v != 0)
        return v;
    const int32_t dR = row2 - row1, dC = col2 - col1;
    const double halfR = dR / 2.0, halfC = dC / 2.0;
    const int32_t mr = row1 + int32_t(Calc::RoundEven(halfR)), mc = col1 + int32_t(Calc::RoundEven(halfC));
    if ((std::abs(dR) < 1 || std::abs(dR) < std::abs(dC)) && std::abs(dC) > 0) {
        if (const int32_t m = RgeRunnability(analyzer, mr, mc))
            return m;
        // Half of an odd offset falls between two pixels, so both are read and the larger value
        // wins. With dR = 1 and dC = 4, halfR is 0.5, and the rows row1 and row1 + 1 are compared
        // at column col1 + 2.
        return std::max(RgeRunnability(analyzer, row1 + int32_t(std::floor(halfR)), mc),
                        RgeRunnability(analyzer, row1 + int32_t(std::ceil(halfR)), mc));
    }
    if (std::abs(dR) >= 1 && std::abs(dR) >= std::abs(dC)) {
        if (const int32_t m = RgeRunnability(analyzer, mr, mc))
            return m;
        return std::max(RgeRunnability(analyzer, mr, col1 + int32_t(std::floor(halfC))),
                        RgeRunnability(analyzer, mr, col1 + int32_t(std::ceil(halfC))));
    }
    return 0;
}

// Collects the node's edges in a separate list and sets them in one go at the end. If no target
// yields an edge, the node keeps those it had.
void AddNeighbors(TRouteAnalyzer& analyzer, int32_t nodeIndex)
{
    auto& g = analyzer.graph;
    if (nodeIndex < 0 || size_t(nodeIndex) >= g.size())
        return;
    std::vector<int32_t> targets;
    GetGridNeighbors(analyzer, g[size_t(nodeIndex)].rasterRow, g[size_t(nodeIndex)].rasterCol, targets);
    const int32_t rows = int32_t(analyzer.ImpassableArray.size());
    const int32_t cols = rows ? int32_t(analyzer.ImpassableArray[0].size()) : 0;
    const auto& position = ExtractFeaturesFromRaster::TRasterPosition::Of(analyzer.RasterParString);
    std::vector<TNeighbor> edges;
    bool started = false;
    for (const int32_t t : targets) {
        if (t == nodeIndex) {
            WriteRouteLog(QStringLiteral("AddNeighbors: fromId=%1 toId=%2").arg(nodeIndex).arg(t));
            continue;
        }
        if (t < 0 || size_t(t) >= g.size())
            continue;
        const TGraphNode& from = g[size_t(nodeIndex)];
        const TGraphNode& to = g[size_t(t)];
        const int32_t d = Calc::GetPoint2PointDistance(from.pt, to.pt);
        if (d <= 0)
            continue;
        const TPoint mid = Calc::GetMidPoint(from.pt, to.pt);
        // Values of -1 lie outside the raster, so a midpoint for which Pixel sets nothing falls
        // back to the user's forest runnability.
        int32_t midRow = -1, midCol = -1;
        position.Pixel(rows, cols, mid, midRow, midCol);
        const int32_t runnability = RgeInsideRunnability(analyzer, midRow, midCol)
            ? CheckRunnability(analyzer, from.rasterRow, from.rasterCol, to.rasterRow, to.rasterCol, midRow, midCol)
            : analyzer.GetUserDefinedForestRunnability();
        // Without runnability no running time can be given, so the pair stays unconnected.
        if (runnability == 0)
            continue;
        const double dec =
            analyzer.GetDecelerationBySlopeAndRunningDirection(from.pt, to.pt, midRow, midCol, runnability);
        const int32_t fromHeight = int32_t(from.height), toHeight = int32_t(to.height);
        // The new list replaces the node's own once it holds an edge.
        if (!started) {
            started = true;
            edges.reserve(targets.size());
        }
        edges.push_back(TNeighbor{t, d, analyzer.CalculateTime(d, runnability, fromHeight, toHeight, dec)});
        // Node 1 also gets edges leading to it, with the two heights exchanged because the climb
        // is reversed. They are appended to the target's list and last only until that list is set
        // anew by a call for the target.
        if (nodeIndex == 1)
            g.AddEdge(size_t(t), TNeighbor{1, d, analyzer.CalculateTime(d, runnability, toHeight, fromHeight, dec)});
    }
    if (started)
        g.SetEdges(size_t(nodeIndex), edges);
}

// With fromNode 0 only nodes 0 and toNode get their edges. With any other fromNode the whole grid
// is walked, and toNode merely decides whether the graph is compacted afterwards.
bool SetGraphEdgesWithRunningTime(TRouteAnalyzer& analyzer, int32_t fromNode, int32_t toNode, bool showProgress)
{
    try {
        const int32_t rows = int32_t(analyzer.NodesArray.size());
        // The grid is walked by rows: the bar counts rows.
        TRgeProgress progress(showProgress, fromNode == 0 ? int32_t(analyzer.graph.size()) : rows);
        if (fromNode == 0) {
            AddNeighbors(analyzer, 0);
            AddNeighbors(analyzer, toNode);
            return true;
        }
        const auto& nodes = analyzer.NodesArray;
        for (int32_t row = 0; row < rows; ++row) {
            const auto& line = nodes[size_t(row)];
            // NodesIdxArray is checked on its own, since its size need not match NodesArray.
            for (size_t col = 0; col < line.size(); ++col)
                if (line[col] && size_t(row) < analyzer.NodesIdxArray.size()
                    && col < analyzer.NodesIdxArray[size_t(row)].size())
                    AddNeighbors(analyzer, int32_t(analyzer.NodesIdxArray[size_t(row)][col]));
            if (showProgress && row % 250 == 0) {
                RgeAbortCheck();
                LongWork::Progress(row, row);
            }
        }
        if (toNode > 1) {
            analyzer.graph.Compact();
            WriteRouteLog(QStringLiteral("SetGraphEdgesWithRunningTime finished"));
        }
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.SetGraphEdgesWithRunningTime"), ExceptionText(e));
        return false;
    }
}

}
