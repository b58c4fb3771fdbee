// RoutePathSearch.cpp — the best-first search from the leg's start (node 0)
// to its finish (node 1): on running time plus a straight-line estimate in
// the weighted graph, on distance in the unweighted one; then alternative
// routes found by taking the best route's bulges out of the graph.
#include "course/RouteSearch.h"

#include <algorithm>
#include <cmath>

#include "course/Cs.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"

namespace CsAnalyzeRoute {

namespace {

// Shortest paths are left in the graph itself: the search writes previousVertex into the nodes it
// reaches, and AddRouteToList follows that chain back from node 1 to build a route. TRpsSearch
// reads the removed, blocked and twin node lists once, when it is built, so they must be filled
// before a search starts. FindAlternativePaths picks the turning points of each listed route, has
// UpdateRemovedNodesList put their surroundings on the removed list and searches again. Those
// lists are shared by the whole program, so it empties the removed and blocked ones when it is
// done.
constexpr int32_t RpsNoTime = 2000000000;
// Like RpsNoTime, the mark of a node not reached yet. Both fit int32_t, but 2000000000 plus an
// estimate may not, which is why Key adds in int64_t.
constexpr int32_t RpsNoDistance = 999999999;

// Open nodes in a binary heap keyed (f, opening number): among equal keys the
// node opened first comes first, as a walk over a list in opening order would
// give. A lowered key keeps the node's number; entries left behind by a
// lowered key or a reopening are dropped when they come to the top.
struct TRpsEntry {
    int64_t f;
    uint64_t number;
    int32_t node;
};

struct TRpsLater {
    bool operator()(const TRpsEntry& a, const TRpsEntry& b) const
    {
        // The comparison is reversed because the standard heap keeps its greatest element in
        // front; this way the least f, and then the lowest number, comes to the front.
        return a.f != b.f ? a.f > b.f : a.number > b.number;
    }
};

// The search's buffers, one set for the program (the search runs on the GUI thread).
struct TRpsBuffers {
    std::vector<uint8_t> Flags;
    std::vector<uint64_t> Number;
    std::vector<TRpsEntry> Heap;
};
TRpsBuffers& RpsBuffers()
{
    // Two TRpsSearch objects alive at once would overwrite each other's flags and heap, so one
    // search must end before the next is built.
    static TRpsBuffers b;
    return b;
}

class TRpsSearch {
public:
    TRpsSearch(TRouteAnalyzer& analyzer) : A(analyzer), G(analyzer.graph), Weighted(analyzer.IsWeightedGraph())
    {
        const size_t n = G.size();
        // Buffers kept from search to search: only the flags need clearing, a
        // number counts only while its node is open.
        Flags.assign(n, 0);
        // The buffer only grows. Numbers left from an earlier search do no harm, since Push writes
        // a new one whenever a node is opened.
        if (Number.size() < n)
            Number.resize(n);
        Heap.clear();
        // The lists become flags here, so CheckNeighbor needs one bit test per edge instead of
        // three list searches. Changes to the lists during a search have no effect on it, and
        // numbers outside the graph are passed over.
        for (const auto* list : {&RemovedNodesList(), &BlockedNodesList(), &StartFinishTwinNodesList()})
            for (const int32_t i : *list)
                if (i >= 0 && size_t(i) < n)
                    Flags[size_t(i)] |= fExcluded;
    }

    int64_t Key(int32_t i) const
    {
        const TGraphNode& g = G[size_t(i)];
        // The estimate must already be set in the weighted case; Push sees to that by calling
        // Estimate before it takes the key.
        return Weighted ? int64_t(g.shortestTimeFromStart) + g.estimatedTimeToFinish : int64_t(g.shortestDistFromStart);
    }

    // The estimate of a node is made when the search first reaches it: only
    // reached nodes are ever keyed, and most of a large graph is not.
    void Estimate(int32_t i)
    {
        if (!Weighted || (Flags[size_t(i)] & fEstimated))
            return;
        // The flag is cleared only by the constructor, so the estimate is worked out once per
        // search, even if the node's time is lowered several times.
        Flags[size_t(i)] |= fEstimated;
        TGraphNode& node = G[size_t(i)];
        if (i == 1) {
            node.estimatedTimeToFinish = 0;
            return;
        }
        const TGraphNode& finish = G[1];
        const int32_t d = Calc::GetPoint2PointDistance(node.pt, finish.pt);
        node.estimatedTimeToFinish = A.CalculateTime(d, 100, int32_t(node.height), int32_t(finish.height), 0.0);
    }

    void Push(int32_t i, bool newNumber)
    {
        Estimate(i);
        if (newNumber)
            Number[size_t(i)] = ++Opened;
        Flags[size_t(i)] |= fOpen;
        // The heap cannot change an entry in place, so a lowered key adds a second entry. A node
        // first pushed with f 900 and then with 700 has two entries of the same number; the one
        // with 700 comes up first, and the one with 900 is dropped later by Next.
        Heap.push_back(TRpsEntry{Key(i), Number[size_t(i)], i});
        std::push_heap(Heap.begin(), Heap.end(), TRpsLater());
    }

    // The open node of least key, -1 when none counts.
    int32_t Next()
    {
        while (!Heap.empty()) {
            const TRpsEntry top = Heap.front();
            const size_t i = size_t(top.node);
            // An entry counts only if its node is still open and both number and key are the
            // current ones. The key is computed afresh from the graph, so times and distances of
            // an open node must not change without a new Push.
            if (!(Flags[i] & fOpen) || top.number != Number[i] || top.f != Key(top.node)) {
                std::pop_heap(Heap.begin(), Heap.end(), TRpsLater());
                Heap.pop_back();
                continue;
            }
            // The list walk takes a node only below these starting minima.
            if (top.f >= (Weighted ? RpsNoTime : RpsNoDistance))
                return -1;
            // The entry stays in the heap. Close must follow before the next call, otherwise the
            // same node is returned again.
            return top.node;
        }
        return -1;
    }

    void Close(int32_t i)
    {
        // Clearing fOpen also makes the node's remaining heap entries invalid, without having to
        // look for them.
        Flags[size_t(i)] = uint8_t((Flags[size_t(i)] & ~fOpen) | fClosed);
    }

    void CheckNode(int32_t t, int32_t d, int32_t a, int32_t n)
    {
        TGraphNode& from = G[size_t(a)];
        TGraphNode& to = G[size_t(n)];
        if (!Weighted) {
            // Unreached nodes hold RpsNoDistance, so the same comparison serves the first visit
            // and later improvements. The sum is made in int64_t to keep it from overflowing
            // before the test.
            const int64_t dist = int64_t(from.shortestDistFromStart) + d;
            if (dist < to.shortestDistFromStart) {
                to.previousVertex = a;
                to.shortestDistFromStart = int32_t(dist);
                // A closed node whose distance improves is opened again.
                Push(n, !(Flags[size_t(n)] & fOpen));
            }
            return;
        }
        const int64_t time = int64_t(from.shortestTimeFromStart) + t;
        const bool known = Flags[size_t(n)] & (fOpen | fClosed);
        // An unreached node skips this test and is taken whatever its time. For a known one only a
        // strictly shorter time counts, so the first of two equal paths stays.
        if (known && time >= to.shortestTimeFromStart)
            return;
        to.previousVertex = a;
        to.shortestTimeFromStart = int32_t(std::min<int64_t>(time, RpsNoTime));
        to.shortestDistFromStart = int32_t(std::min<int64_t>(int64_t(from.shortestDistFromStart) + d, RpsNoDistance));
        // An open node keeps its number and gets a second heap entry, an unreached one is opened
        // with a new number. A closed node has just taken over the better time and predecessor but
        // is not expanded again, unlike in the unweighted graph.
        if (Flags[size_t(n)] & fOpen)
            Push(n, false);
        else if (!(Flags[size_t(n)] & fClosed))
            Push(n, true);
    }

    void CheckNeighbor(int32_t a, const TNeighbor& e)
    {
        const int32_t n = e.toNode;
        // The edge back to the node's own predecessor is left out too, as it could only lead to a
        // longer way.
        if (n < 0 || size_t(n) >= G.size() || (Flags[size_t(n)] & fExcluded) || n == G[size_t(a)].previousVertex)
            return;
        // The catch is inside the loop over the edges, so an error at one neighbour is reported
        // and the others are still tried.
        try {
            CheckNode(Weighted ? e.time : 0, e.distance, a, n);
        } catch (const std::exception& ex) {
            InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.CheckNode: iNeighbor=") + QString::number(n),
                                 ExceptionText(ex));
        }
    }

    void CheckNeighbors(int32_t a)
    {
        const auto list = G.Edges(size_t(a));
        // From a node that sees the finish no other edge is tried.
        for (const TNeighbor& e : list)
            if (e.toNode == 1) {
                CheckNeighbor(a, e);
                return;
            }
        for (const TNeighbor& e : list)
            CheckNeighbor(a, e);
    }

    TRouteAnalyzer& A;
    TRouteGraph& G;
    const bool Weighted;
    // Bits, not states: a node reopened in the unweighted graph carries fOpen and fClosed
    // together.
    enum : uint8_t { fOpen = 1, fClosed = 2, fExcluded = 4, fEstimated = 8 };
    std::vector<uint8_t>& Flags = RpsBuffers().Flags;
    std::vector<uint64_t>& Number = RpsBuffers().Number;
    std::vector<TRpsEntry>& Heap = RpsBuffers().Heap;
    uint64_t Opened = 0;
};

void InitGraphNodes(TRouteGraph& g)
{
    // Node 0 is left as it is, and its stored time and distance are the base of all sums, so they
    // must be right before FindPath is called.
    for (size_t i = 1; i < g.size(); ++i) {
        g[i].shortestTimeFromStart = RpsNoTime;
        g[i].shortestDistFromStart = RpsNoDistance;
        g[i].previousVertex = -1;
    }
}

struct TRpsProgress {
    TRpsProgress(const QString& legName, int32_t total)
    {
        const QString caption = s_FindPath + (legName.isEmpty() ? QStringLiteral("...") : QStringLiteral(" (") + legName + QStringLiteral(")..."));
        LongWork::ShowProgressOnStatusBar(caption, QString(), total, std::max(10, int(std::lround(total / 5.0))), true);
    }
    // Closing in the destructor covers the normal end, an abort and an exception alike.
    ~TRpsProgress() { LongWork::CloseProgress(); }
};

// A line distance from the leg's beeline; false when start and finish coincide.
bool RpsBeelineDistance(const TRouteGraph& g, TPoint p, int32_t& d)
{
    return Calc::GetPoint2LineDistanceAndCrossPt(p, g[0].pt, g[1].pt, d);
}

void RpsAppendUnique(std::vector<int32_t>& list, int32_t v)
{
    if (std::find(list.begin(), list.end(), v) == list.end())
        list.push_back(v);
}

TRouteAnalyzer* RpsAnalyzerOf(TKmd* doc) { return doc && doc->Cs ? doc->Cs->RouteAnalyzer.get() : nullptr; }

}

// Searches the lists as they are now, whereas a running TRpsSearch keeps to the flags it set at
// its start.
bool IsNodeExcluded(int32_t node)
{
    for (const auto* list : {&RemovedNodesList(), &BlockedNodesList(), &StartFinishTwinNodesList()})
        if (std::find(list->begin(), list->end(), node) != list->end())
            return true;
    return false;
}

// False means only that the user aborted. True is also returned for a graph without two nodes,
// when no path exists and after a reported error; whether there is a path shows in previousVertex
// of node 1.
bool FindPath(TRouteAnalyzer& analyzer, const QString& legName)
{
    auto& g = analyzer.graph;
    if (g.size() < 2)
        return true;
    int32_t actNodeId = -1;
    bool aborted = false;
    TRpsProgress progress(legName, int32_t(g.size()));
    try {
        InitGraphNodes(g);
        TRpsSearch s(analyzer);
        s.Push(0, true);
        int32_t expanded = 0;
        while (!s.Heap.empty()) {
            actNodeId = s.Next();
            // The search stops when the finish has the least key, not when it is first reached,
            // since a better way to it may still turn up until then. A value of -1 means that no
            // usable open node is left.
            if (actNodeId == 1 || actNodeId < 0)
                break;
            s.Close(actNodeId);
            s.CheckNeighbors(actNodeId);
            ++expanded;
            // True at 1024, 2048 and so on, which keeps the cost of the status bar and the abort
            // test away from most nodes.
            if ((expanded & 1023) == 0) {
                LongWork::Progress(expanded, expanded);
                LongWork::TestAbort();
                if (UserAbort) {
                    aborted = true;
                    break;
                }
            }
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.FindPath: actNodeId=") + QString::number(actNodeId),
                             ExceptionText(e));
    }
    // Escape leaves no half-searched route behind.
    if (aborted) {
        g[1].previousVertex = -1;
        WriteRouteLog(legName + QStringLiteral(": path search aborted"));
    }
    return !aborted;
}

void FindShortestPath(TKmd* doc, const QString& legName, bool force)
{
    try {
        TRouteAnalyzer* a = RpsAnalyzerOf(doc);
        if (!a)
            return;
        // The result can be ignored: after an abort node 1 has no predecessor, and AddRouteToList
        // then adds nothing.
        FindPath(*a, legName);
        AddRouteToList(*a, RouteList(), force);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.FindShortestPath"), ExceptionText(e));
    }
}

void UpdateRemovedNodesList(const TRouteAnalyzer& analyzer, int32_t node, bool checkOutward)
{
    try {
        // Without its start or finish no route could be found, so the ends are refused here and
        // skipped among the neighbours below.
        if (node == 0 || node == 1) {
            InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.UpdateRemovedNodesList: ") + QString::number(node));
            return;
        }
        const auto& g = analyzer.graph;
        auto& removed = RemovedNodesList();
        // The list is added to, not replaced, so that several candidates can be removed together.
        // The caller clears it.
        RpsAppendUnique(removed, node);
        constexpr int32_t nearLimit = 76800, outwardLimit = 307200;   // 3 mm and 12 mm
        const TPoint p = g.at(size_t(node)).pt;
        for (const TNeighbor& e : g.Edges(size_t(node))) {
            const int32_t v = e.toNode;
            if (v == 0 || v == 1 || std::find(removed.begin(), removed.end(), v) != removed.end())
                continue;
            if (e.distance < nearLimit) {
                removed.push_back(v);
                continue;
            }
            if (!checkOutward || e.distance >= outwardLimit)
                continue;
            int32_t dn = 0, dm = 0;
            // A neighbour between the two limits goes only if the middle of the edge lies farther
            // from the beeline than the node. With the node 5 mm off, a midpoint at 6 mm removes
            // the neighbour and one at 4 mm keeps it, which leaves the way on the inner side open.
            if (RpsBeelineDistance(g, p, dn) && RpsBeelineDistance(g, Calc::GetMidPoint(p, g.at(size_t(v)).pt), dm)
                && dm > dn)
                removed.push_back(v);
        }
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.UpdateRemovedNodesList"));
    }
}

void FindAlternativePaths(TKmd* doc, const QString& legName)
{
    TRouteAnalyzer* a = RpsAnalyzerOf(doc);
    if (!a || (a->IsWeightedGraph() && !a->isUrbanTerrainType))
        return;
    std::vector<int32_t> candidates;
    try {
        auto& routes = RouteList();
        if (routes.empty()) {
            WriteRouteLog(legName + QStringLiteral(": FindAlternativePaths aborted because no shortest route"));
            return;
        }
        RemovedNodesList().clear();
        const auto& g = a->graph;
        // The size is read on each turn, so routes added inside the loop are examined for bulges
        // as well.
        for (size_t r = 0; r < routes.size() && !UserAbort; ++r) {
            // A copy: AddRouteToList may replace entries of the list.
            const std::vector<int32_t> nodes = routes[r].nodes;
            int32_t prev = 0, peak = 0;
            for (size_t p = 1; p < nodes.size(); ++p) {
                int32_t d = 0;
                if (!RpsBeelineDistance(g, g.at(size_t(nodes[p])).pt, d))
                    continue;
                // A bulge ends where the route crosses the beeline. If it was still growing there,
                // no peak has been noted, so the last node before the crossing is taken, provided
                // it rose above 25600 (1 mm) and this route has no candidate yet.
                if (AreNodesOnOppositeSidesOfBeeline(g, g.at(size_t(nodes[p - 1])).pt, g.at(size_t(nodes[p])).pt)) {
                    if (p > 1 && peak > 25600 && candidates.empty())
                        candidates.push_back(nodes[p - 1]);
                    prev = 0;
                    peak = 0;
                }
                if (d > prev)
                    peak = d;
                else if (prev >= peak && d < prev)
                    candidates.push_back(nodes[p - 1]);
                prev = d;
            }
            // First each bulge is taken out alone, then, if there are several, all of them at
            // once, which can give a route that neither single removal finds.
            for (const int32_t c : candidates) {
                UpdateRemovedNodesList(*a, c, true);
                if (!FindPath(*a, legName))
                    break;
                AddRouteToList(*a, routes, false);
                RemovedNodesList().clear();
            }
            if (candidates.size() > 1 && !UserAbort) {
                for (const int32_t c : candidates)
                    UpdateRemovedNodesList(*a, c, true);
                if (FindPath(*a, legName))
                    AddRouteToList(*a, routes, false);
            }
            RemovedNodesList().clear();
            // UpdateRemovedNodesList only serves to collect the nodes here. They move to the
            // blocked list, which is kept until the end, so searches from later routes do not
            // return to these bulges.
            for (const int32_t c : candidates)
                UpdateRemovedNodesList(*a, c, true);
            auto& blocked = BlockedNodesList();
            blocked.insert(blocked.end(), RemovedNodesList().begin(), RemovedNodesList().end());
            RemovedNodesList().clear();
            candidates.clear();
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CsAnalyzeRoute.FindAlternativePaths"), ExceptionText(e));
    }
    // Outside the try block, so that after an exception too no node stays excluded from the next
    // leg's search.
    RemovedNodesList().clear();
    BlockedNodesList().clear();
}

}
