// RouteRecords.cpp — a found path as a route record (nodes, length, climb,
// time) and the tests that let an alternative join the leg's routes: not much
// longer than the best one, and away from every listed route by more than
// 4 mm, across the beeline or behind impassable ground.
#include "course/RouteSearch.h"

#include <algorithm>
#include <cmath>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/Cs.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"
#include "terrain/Dem.h"

namespace CsAnalyzeRoute {

namespace {

// Turns the predecessor chain left in the graph by FindPath into a TRoute and decides whether it
// joins the list. AddRouteToList is the way in: UpdateRoute walks the chain from the finish, then
// IsNewRouteDifferent looks for the most similar listed route through GetRouteMaxDifference and
// tests the place where the two lie farthest apart. A rejected route can still have an effect, as
// it may replace a listed one or add a node to the blocked list that later searches read.
constexpr int32_t RrrNoDifference = 12800000;   // 500 mm on the map

TPoint RrrClear(TPoint p) { return TPoint{p.x & CoordinateMask, p.y & CoordinateMask}; }

// A result other than null also guarantees that the map and its ScaleCs exist, which
// AddSegmentToRoute relies on for its step.
const TDem* RrrDem(const TRouteAnalyzer& a)
{
    const TKmd* kmd = a.Cs ? a.Cs->o : nullptr;
    return kmd && kmd->Dem && kmd->Dem->Loaded && kmd->ScaleCs ? kmd->Dem.get() : nullptr;
}

// Adds the segment from cur to prev (prev follows cur) to the front of the route.
void AddSegmentToRoute(const TRouteAnalyzer& a, TRoute& route, int64_t& ascend, int32_t cur, int32_t prev)
{
    const auto& g = a.graph;
    route.nodes.insert(route.nodes.begin(), cur);
    const TGraphNode& c = g.at(size_t(cur));
    const TGraphNode& p = g.at(size_t(prev));
    int32_t d = Calc::GetPoint2PointDistance(c.pt, p.pt);
    route.length += d;
    // A height of 0 counts as unknown: the segment adds to the length but not to the climb.
    if (c.height == 0 || p.height == 0)
        return;
    const TDem* dem = RrrDem(a);
    const int32_t step = dem ? RealWorldDistance2Zelk(*a.Cs->o->ScaleCs, 5) : 0;
    const int64_t hc = c.height, hp = p.height;
    // Without a terrain model, or on a short segment, only the heights of the two nodes count. The
    // runner goes from cur to prev, so it is a climb when hp is the greater.
    if (!dem || step <= 0 || d <= step) {
        if (hc < hp)
            ascend += hp - hc;
        return;
    }
    TPoint at = RrrClear(p.pt);
    int64_t h = dem->GetHeightKmd100(at);
    // The walk runs from prev back to cur, against the running direction, so a fall along it is a
    // climb for the runner. Heights 10000, 9800, 9900 and finally 9700 at cur give 200 + 200 =
    // 400.
    while (step < d) {
        int32_t rest = 0;
        double angle = 0;
        Calc::GetDistanceAndAngle(at, c.pt, rest, angle);
        // Taking at most half the rest avoids a tiny last piece: with step 10 and d 35 the pieces
        // are 10, 10 and 7, and 8 is left. As d is above step, d / 2 is at least 1 and the walk
        // moves on.
        at = RrrClear(Calc::GetPointByDistanceAndAngle(at, std::min(step, d / 2), angle, 0));
        const int64_t h2 = dem->GetHeightKmd100(at);
        if (h > 0 && h2 > 0 && h2 < h)
            ascend += h - h2;
        d = Calc::GetPoint2PointDistance(at, c.pt);
        h = h2;
    }
    // The last piece ends at the node's own height, not at one read from the model.
    if (h >= 1 && hc < h)
        ascend += h - hc;
}

bool RrrLineDistance(TPoint p, TPoint a, TPoint b, int32_t& d) { return Calc::GetPoint2LineDistanceAndCrossPt(p, a, b, d); }

}

void UpdateRoute(const TRouteAnalyzer& analyzer, TRoute& route)
{
    try {
        const auto& g = analyzer.graph;
        route = TRoute{};
        route.nodes = {1};
        int64_t time = 0, ascend = 0;
        // In the unweighted graph the search never writes times, so the mark for unreached is
        // still there and the route's time stays 0.
        if (g.at(1).shortestTimeFromStart < 2000000000)
            time = g[1].shortestTimeFromStart;
        int32_t cur = 1, prev = 1;
        // A chain can only be as long as the graph: more means a loop.
        size_t guard = g.size();
        // Stops before node 0, which is added after the loop. With predecessors 1 to 7, 7 to 4 and
        // 4 to 0 the nodes become 0, 4, 7, 1.
        while (g.at(size_t(cur)).previousVertex > 0) {
            if (guard-- == 0)
                throw std::runtime_error("predecessor loop");
            prev = cur;
            cur = g[size_t(cur)].previousVertex;
            AddSegmentToRoute(analyzer, route, ascend, cur, prev);
        }
        AddSegmentToRoute(analyzer, route, ascend, 0, cur);
        // Climb and time are summed in hundredths and rounded only once here, so 1250 becomes 13.
        route.ascend = int32_t(std::lround(double(ascend) / 100));
        route.time = int32_t(std::lround(double(time) / 100));
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.UpdateRoute"));
    }
}

bool AreNodesOnOppositeSidesOfBeeline(const TRouteGraph& graph, TPoint p, TPoint q)
{
    if (graph.size() < 2)
        return false;
    const TPoint a = graph[0].pt, b = graph[1].pt;
    int32_t dp = 0, dq = 0, dm = 0;
    if (!RrrLineDistance(p, a, b, dp) || !RrrLineDistance(q, a, b, dq)
        || !RrrLineDistance(Calc::GetMidPoint(p, q), a, b, dm))
        return false;
    // Distances have no sign, so the midpoint decides. Nodes 300 and 200 off on opposite sides
    // have it at 50, below both; on the same side it is at 250. Very unequal distances do not
    // count as opposite: 300 and 50 put it at 125.
    return dm < std::min(dp, dq);
}

// For each inner node of the first route the nearest inner node of the second is found, and the
// largest of these distances is the result, with its positions in i1 and j2. The measure is
// one-sided, so swapping the routes can change it. If only the second route lacks inner nodes, the
// result is 2147483647.
int32_t GetRouteMaxDifference(const TRouteGraph& graph, const std::vector<int32_t>& nodes1,
                              const std::vector<int32_t>& nodes2, int32_t& i1, int32_t& j2)
{
    try {
        int32_t result = 0;
        i1 = 0;
        j2 = 0;
        const int32_t n1 = int32_t(nodes1.size()), n2 = int32_t(nodes2.size());
        auto pt = [&](int32_t node) { return graph.at(size_t(node)).pt; };
        for (int32_t i = 1; i <= n1 - 2; ++i) {
            int32_t m = 2147483647, jm = 1;
            for (int32_t j = 1; j <= n2 - 2; ++j) {
                const int32_t d = Calc::GetPoint2PointDistance(pt(nodes1[size_t(i)]), pt(nodes2[size_t(j)]));
                if (d < m) {
                    m = d;
                    jm = j;
                }
            }
            if (m > result) {
                result = m;
                i1 = i;
                j2 = jm;
            }
        }
        if (n1 < 3)
            return result;
        const TPoint A = pt(nodes1[size_t(i1)]);
        auto refine = [&](int32_t ja, int32_t jb, int which) {
            const TPoint B = pt(nodes2[size_t(ja)]), C = pt(nodes2[size_t(jb)]);
            if (Calc::GetPoint2PointDistance(A, B) <= 0 || Calc::GetPoint2PointDistance(A, C) <= 0)
                return;
            int32_t d = 0;
            if (!RrrLineDistance(A, B, C, d)) {
                WriteRouteLog(QStringLiteral("GetRouteMaxDifference: Could not calculate Point2LineDistance (%1)").arg(which));
                WriteRouteLog(QStringLiteral("Route nodes: %1/%2").arg(n1).arg(n2));
                for (const auto& [pos, p] : {std::pair{i1, A}, std::pair{ja, B}, std::pair{jb, C}})
                    WriteRouteLog(QStringLiteral("%1: %2, %3").arg(pos).arg(p.x).arg(p.y));
                return;
            }
            if (d < result)
                result = d;
        };
        // These bounds keep start and finish out of the lines, as the node loops above do.
        if (j2 >= 2)
            refine(j2 - 1, j2, 1);
        if (j2 >= 1 && j2 < n2 - 2)
            refine(j2, j2 + 1, 2);
        return result;
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.GetRouteMaxDifference"));
        return 0;
    }
}

bool IsImpassableFeatureBetweenRoute(const TRouteAnalyzer& analyzer, const std::vector<int32_t>& nodes1,
                                     const std::vector<int32_t>& nodes2, int32_t i, int32_t j)
{
    try {
        const int32_t n1 = int32_t(nodes1.size()), n2 = int32_t(nodes2.size());
        if (i < 1 || i > n1 - 2)
            return false;
        const auto& g = analyzer.graph;
        const TPoint A = g.at(size_t(nodes1[size_t(i)])).pt;
        // The neighbours of j are tried as well, since the nearest node may be reached past the
        // obstacle while the next one lies behind it.
        for (int32_t k = j - 1; k <= j + 1; ++k) {
            if (k < 1 || k > n2 - 2 || nodes2[size_t(k)] == nodes1[size_t(i)])
                continue;
            const TPoint B = g.at(size_t(nodes2[size_t(k)])).pt;
            const TPoint m = Calc::GetMidPoint(A, B), a = Calc::GetMidPoint(A, m), b = Calc::GetMidPoint(m, B);
            const TPoint e = Calc::GetMidPoint(A, a), f = Calc::GetMidPoint(m, a);
            auto imp = [&](TPoint p) { return IsPointInsideImpassableFeatures(p, analyzer); };
            // On a connection of length 800 the points e, a, f, m and b lie at 100, 200, 300, 400
            // and 600. Either e and f, or a, m and b must all be inside, so a single hit is not
            // enough.
            if ((imp(e) && imp(f)) || (imp(a) && imp(m) && imp(b)))
                return true;
        }
        return false;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.IsImpassableFeatureBetweenRoute"), ExceptionText(e));
        return false;
    }
}

bool IsNewRouteDifferent(TRouteAnalyzer& analyzer, TRoute& route, int32_t minDifference)
{
    try {
        auto& list = RouteList();
        int32_t min = RrrNoDifference, kMin = -1, iMin = 0, jMin = 0;
        for (int32_t k = int32_t(list.size()) - 1; k >= 0; --k) {
            int32_t i = 0, j = 0;
            const int32_t dk = GetRouteMaxDifference(analyzer.graph, route.nodes, list[size_t(k)].nodes, i, j);
            // Strictly less while going from the end, so among equally close routes the later
            // entry is kept.
            if (dk < min) {
                min = dk;
                kMin = k;
                iMin = i;
                jMin = j;
            }
        }
        if (kMin < 0)
            return false;
        const TRoute& other = list[size_t(kMin)];
        if (min < RrrNoDifference && min > minDifference) {
            const auto& g = analyzer.graph;
            return AreNodesOnOppositeSidesOfBeeline(g, g.at(size_t(route.nodes.at(size_t(iMin)))).pt,
                                                    g.at(size_t(other.nodes.at(size_t(jMin)))).pt)
                || IsImpassableFeatureBetweenRoute(analyzer, route.nodes, other.nodes, iMin, jMin);
        }
        // Too close to a listed route: the shorter of the two keeps the place, though the best
        // route at index 0 is never replaced. If the new one is not shorter, its most distant node
        // is blocked to steer later searches elsewhere. The result is false either way, so the
        // caller does not add the route a second time.
        if (min < minDifference && kMin > 0) {
            if (route.length < other.length)
                list[size_t(kMin)] = route;
            else
                BlockedNodesList().push_back(route.nodes.at(size_t(iMin)));
        }
        return false;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.IsNewRouteDifferent"), ExceptionText(e));
        return false;
    }
}

void AddRouteToList(TRouteAnalyzer& analyzer, std::vector<TRoute>& routeList, bool force)
{
    try {
        // A negative predecessor of the finish means that no path was found or the search was
        // aborted.
        if (analyzer.graph.size() < 2 || analyzer.graph[1].previousVertex < 0)
            return;
        TRoute route;
        UpdateRoute(analyzer, route);
        if (force || routeList.empty()) {
            routeList.push_back(std::move(route));
            return;
        }
        constexpr int32_t minDifference = 102400;   // 4 mm on the map
        // A route of two nodes runs straight from start to finish and has no inner node to
        // compare. With a first route of 1000 the length may be up to 1300. IsNewRouteDifferent
        // compares with RouteList(), so routeList has to be that same list here.
        if (route.nodes.size() >= 3 && route.length <= std::lround(1.3 * routeList[0].length)
            && IsNewRouteDifferent(analyzer, route, minDifference))
            routeList.push_back(std::move(route));
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.AddRouteToList"));
    }
}

}
