// RouteSearchTest.cpp — a leg's routes over the route graph: the ends put in
// and moved off impassable ground, the search's rules on small hand-made
// graphs, the heap against a plain transcription of the list walk on many
// random graphs, the route records and the comparison of alternatives, and
// networkx's Dijkstra as an oracle on graph files.
#include <gtest/gtest.h>

#include <random>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "coords/ScaleAndCooSystemSys.h"
#include "course/CsFixture.h"
#include "course/ExtractFeaturesFromRaster.h"
#include "course/RouteGraph.h"
#include "course/RouteGraphFile.h"
#include "course/RouteOracle.h"
#include "course/RouteSearch.h"
#include "document/WorkState.h"
#include "geometry/Calc.h"

namespace {

using namespace CsAnalyzeRoute;

// Restores the search's lists and the analysis hooks.
class TRouteSearchState {
public:
    // Copies the hooks and the abort flag before a test can change them. The lists are emptied
    // rather than saved, so a test begins with none of an earlier test's routes or excluded nodes.
    TRouteSearchState() : Hooks(CsAnalyzeRoute::Hooks()), Abort(UserAbort) { Clear(); }
    // Putting UserAbort back matters because EscapeLeavesNoRoute sets it to true; left standing,
    // it would reach the searches of later tests.
    ~TRouteSearchState()
    {
        Clear();
        CsAnalyzeRoute::Hooks() = Hooks;
        UserAbort = Abort;
    }
    // Also drops the three lists of excluded nodes. Their indices mean something only for the
    // graph of the test that filled them, and would shut out unrelated nodes in the next graph.
    static void Clear()
    {
        RouteList().clear();
        ViaRouteList().clear();
        RemovedNodesList().clear();
        BlockedNodesList().clear();
        StartFinishTwinNodesList().clear();
    }

private:
    CsAnalyzeRoute::THooks Hooks;
    bool Abort;
};

// ---- Start and finish ------------------------------------------------------------

// A 60 × 60 raster of 0.1 mm pixels over the map's first 6 mm, '#' impassable.
class RouteStartFinish : public CsTest::CsProject {
protected:
    void SetUp() override
    {
        CsProject::SetUp();
        // State is a member and so was built before SetUp runs. It therefore holds the hooks from
        // before this logging one and puts them back when the fixture is destroyed.
        CsAnalyzeRoute::Hooks().WriteLogFileLn = [this](const QString& line) { Log << line; };
        A = Cs->RouteAnalyzer.get();
        A->ParameterString = QStringLiteral("\tr0\te0");
        A->LoadSettingsFromParameterStrings();
        A->RasterFile = QStringLiteral("imp.tiff");
        // The centre at 3, 3 mm with 60 pixels of 0.1 mm each way makes the raster cover 0 to 6
        // mm. Centre() and the analyzer read the same string, so their coordinates can be compared
        // exactly.
        A->RasterParString = ExtractFeaturesFromRaster::RasterPositionString(A->RasterFile, 3, 3, 0.1, 0.1);
        A->ImpassableArray.assign(60, std::vector<bool>(60, false));
        A->graph.clear();
        // The start must have index 0 and the finish index 1. The tests address them by these
        // numbers, and nodes added later begin at 2.
        AddDummyStartPointToGraph(A->graph);
        AddDummyEndPointToGraph(A->graph);
    }
    void TearDown() override
    {
        A->graph.clear();
        CsProject::TearDown();
    }
    // Gives the map point of a raster cell, row first and then column, so the tests can state ends
    // in whole cells.
    TPoint Centre(int r, int c) const
    {
        return ExtractFeaturesFromRaster::GetZelkCoordFromRasterPixel(A->RasterParString, 60, 60, r, c);
    }
    // Both corners are included: Block(20, 28, 40, 32) fills 21 rows and 5 columns. Indices are
    // not checked, so they must lie within 0 to 59.
    void Block(int r1, int c1, int r2, int c2)
    {
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c)
                A->ImpassableArray[size_t(r)][size_t(c)] = true;
    }
    // Relies on the new node being appended. If adding fails, the expectation reports it but the
    // test runs on, and the index returned is that of the node that was last before.
    int Node(int r, int c)
    {
        EXPECT_TRUE(AddPointToGraph(r, c, *A));
        return int(A->graph.size()) - 1;
    }
    // False means the leg gets no route. The message then gives the reason for an end on
    // impassable ground, but stays empty for identical ends, which only the log mentions.
    bool Link(TPoint s, TPoint f, QString& message)
    {
        return UpdateRouteGraphWithStartAndFinish(Kmd, s, f, QStringLiteral("L"), message);
    }
    // Looks in both directions: edges from ordinary nodes to node 0 or 1, and edges leaving the
    // ends themselves. Leftovers of either kind would let the next leg run through the ends of the
    // previous one.
    bool AnyEdgeToEnds() const
    {
        for (size_t i = 2; i < A->graph.size(); ++i)
            for (const TNeighbor& e : A->graph.Edges(i))
                if (e.toNode < 2)
                    return true;
        return !A->graph.Edges(0).empty() || !A->graph.Edges(1).empty();
    }
    TRouteSearchState State;
    TRouteAnalyzer* A = nullptr;
    QStringList Log;
};

TEST_F(RouteStartFinish, EndsOnOpenGroundLinkToWhatTheySeeAndIdenticalEndsAreRefused)
{
    // The wall covers rows 20 to 40 and columns 28 to 32. The straight line from the start at (30,
    // 20) to the node at (10, 30) is at row 14 when it reaches column 28, so it passes above the
    // wall, and the finish sees the node likewise.
    Block(20, 28, 40, 32);
    const int n = Node(10, 30);
    QString message;
    ASSERT_TRUE(Link(Centre(30, 20), Centre(30, 40), message));
    EXPECT_TRUE(message.isEmpty());
    EXPECT_EQ(A->graph[0].pt, Centre(30, 20));
    EXPECT_EQ(A->graph[0].rasterRow, 30);
    // No predecessor and a distance of 999999999 mark a node that has not been reached. Linking
    // only prepares the graph; FindPath fills these in.
    EXPECT_EQ(A->graph[1].previousVertex, -1);
    EXPECT_EQ(A->graph[1].shortestDistFromStart, 999999999);
    ASSERT_EQ(A->graph.Edges(0).size(), 1u) << "the wall hides the finish";
    EXPECT_EQ(A->graph.Edges(0)[0].toNode, n);
    // One edge leads to the start and one to the finish, so linking adds edges in both directions
    // between an end and the node it sees.
    ASSERT_EQ(A->graph.Edges(size_t(n)).size(), 2u);
    EXPECT_TRUE(GetStartFinishAccessibilityText(*A).isEmpty());

    // The next leg's ends replace this one's edges; identical ends get no route.
    EXPECT_FALSE(Link(Centre(5, 5), Centre(5, 5), message));
    EXPECT_TRUE(message.isEmpty());
    EXPECT_TRUE(Log.contains(QStringLiteral("L: no route because start/finish identical")));
    // The refusal comes after the old edges are removed, so a refused leg does not leave the
    // previous leg's links in the graph.
    EXPECT_FALSE(AnyEdgeToEnds());
}

TEST_F(RouteStartFinish, AnEndOnImpassableGroundMovesToTheNearestOpenCellWithin1point2Millimetres)
{
    // Impassable from column 30 to 59; 0.5 mm is 5 pixels.
    Block(0, 30, 59, 59);
    // toCol counts only when moves is true; the last case carries 0 as a filler. The nearest open
    // column is 29, so column 40 is 11 pixels or 1.1 mm away, and column 41 is 12 pixels or 1.2 mm
    // away, which no longer counts as near enough.
    struct TCase {
        const char* what;
        int row, col;
        bool moves;
        int toCol;
    } const cases[] = {
        {"open ground stays", 30, 20, true, 20},
        {"0.5 mm inside", 30, 34, true, 29},
        {"1.1 mm inside", 30, 40, true, 29},
        {"exactly 1.2 mm inside", 30, 41, false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TPoint moved{};
        // The limit is in map units of 25600 to the millimetre: 1.2 × 25600 = 30720.
        ASSERT_EQ(MovePt(Centre(c.row, c.col), 30720, *A, moved), c.moves);
        if (c.moves) {
            EXPECT_EQ(moved, Centre(c.row, c.toCol));
        }
    }
    QString message;
    // Column 45 is 16 pixels or 1.6 mm from open column 29, beyond the limit, so this end cannot
    // be moved. The same point is then used as the finish to get the other message.
    EXPECT_FALSE(Link(Centre(30, 45), Centre(30, 10), message));
    EXPECT_EQ(message, QStringLiteral("Starts within impassable area"));
    message.clear();
    EXPECT_FALSE(Link(Centre(30, 10), Centre(30, 45), message));
    EXPECT_EQ(message, QStringLiteral("Ends within impassable area"));

    // Weighted: an open cell of runnability 0 is never chosen.
    A->Settings.UseRunnability = true;
    A->CombinedRunnabilityArray.assign(60, std::vector<uint8_t>(60, 100));
    // Column 29 stays passable but gets runnability 0. From column 31 the move must therefore skip
    // it and end at column 28, three pixels away instead of two.
    for (int r = 0; r < 60; ++r)
        A->CombinedRunnabilityArray[size_t(r)][29] = 0;
    TPoint moved{};
    ASSERT_TRUE(MovePt(Centre(30, 31), 30720, *A, moved));
    EXPECT_EQ(moved, Centre(30, 28));
    EXPECT_TRUE(Log.contains(QStringLiteral("Route start or end point passable but runnability = 0")));
    // Runnability 0 rules a cell out only as a target of a move. An end already on passable ground
    // stays where it is, even on such a cell.
    EXPECT_TRUE(MovePt(Centre(30, 29), 30720, *A, moved)) << "passable itself: not moved";
    EXPECT_EQ(moved, Centre(30, 29));
}

TEST_F(RouteStartFinish, NodesOnTheEndsCellsAreTwinsAndEndsWithoutEdgesAreNamed)
{
    const int onStart = Node(10, 10);
    const int onFinish = Node(50, 50);
    Node(30, 30);
    Block(20, 0, 20, 59);   // a wall across the whole raster
    QString message;
    // The wall separates the two ends, yet linking succeeds: whether a way through exists is for
    // the search to find out, not for this step.
    ASSERT_TRUE(Link(Centre(10, 10), Centre(50, 50), message));
    // The twin of the start comes first, then that of the finish. The node at (30, 30) shares a
    // cell with neither end and must not be listed. The search leaves listed nodes out.
    EXPECT_EQ(StartFinishTwinNodesList(), (std::vector<int32_t>{onStart, onFinish}));

    A->graph.ClearEdges(0);
    A->graph.ClearEdges(1);
    EXPECT_EQ(GetStartFinishAccessibilityText(*A), QStringLiteral(" StartNode impassable, FinishNode impassable"));
    // An end counts as accessible by the edges that leave it, so one edge out of node 1 is enough
    // to take the finish out of the text.
    A->graph.AddEdge(1, TNeighbor{2, 100, 0});
    EXPECT_EQ(GetStartFinishAccessibilityText(*A), QStringLiteral(" StartNode impassable"));
    A->Settings.UseRunnability = true;
    // With runnability in use the edge is judged by its time, so its distance of 100 no longer
    // helps.
    A->graph.MutableEdges(1)[0].time = 999999;
    EXPECT_EQ(GetStartFinishAccessibilityText(*A), QStringLiteral(" StartNode impassable, FinishNode impassable"))
        << "an edge of 999999 or more is no way out";
}

// ---- Path search on hand-made graphs ---------------------------------------------

// Nodes on a line 1 mm apart unless placed; edges both ways with the given
// distance and time.
struct THandGraph {
    TRouteAnalyzer A;
    TRouteSearchState State;
    // The start's position is set again after the dummy start is put in, so that node 0 lies at
    // the origin whatever that call wrote there. No edges exist until a test adds them.
    explicit THandGraph(int nodes, bool weighted)
    {
        A.Settings.UseRunnability = weighted;
        A.graph.resize(size_t(nodes));
        for (int i = 0; i < nodes; ++i)
            A.graph[size_t(i)].pt = TPoint{i * 25600, 0};
        AddDummyStartPointToGraph(A.graph);
        A.graph[0].pt = TPoint{0, 0};
    }
    // The order in which edges are added is part of a test: it decides which node is opened first,
    // and so which one wins among equal keys.
    void Edge(int a, int b, int d, int t = 0)
    {
        A.graph.AddEdge(size_t(a), TNeighbor{b, d, t});
        A.graph.AddEdge(size_t(b), TNeighbor{a, d, t});
    }
    // Follows the predecessors back from the finish, so the result reads finish first: the route
    // 0, 3, 4, 1 comes out as {1, 4, 3, 0}. An unreached finish gives {1} alone. The size limit
    // ends the walk should the predecessors form a loop.
    std::vector<int32_t> Chain() const
    {
        std::vector<int32_t> c;
        for (int32_t i = 1; i > 0 && c.size() <= A.graph.size(); i = A.graph[size_t(i)].previousVertex)
            c.push_back(i);
        if (A.graph[1].previousVertex >= 0)
            c.push_back(0);
        return c;
    }
};

TEST(RoutePathSearch, FollowsTheRulesOfTheSearch)
{
    {
        SCOPED_TRACE("unreachable finish");
        THandGraph h(4, false);
        h.Edge(0, 2, 10);
        h.Edge(2, 3, 10);
        // An unreachable finish is an ordinary outcome and still returns true; the missing
        // predecessor of node 1 tells it apart. False is what an aborted search returns.
        EXPECT_TRUE(FindPath(h.A, QString()));
        EXPECT_EQ(h.A.graph[1].previousVertex, -1);
        AddRouteToList(h.A, RouteList(), false);
        EXPECT_TRUE(RouteList().empty());
    }
    {
        SCOPED_TRACE("a node that sees the finish tries only that edge");
        THandGraph h(4, false);
        h.Edge(0, 2, 5);
        h.Edge(0, 1, 100);
        h.Edge(2, 1, 5);
        h.Edge(0, 3, 1);
        FindPath(h.A, QString());
        // The way through node 2 would cost 5 + 5 = 10 against 100 for the direct edge. It is not
        // found because the start sees the finish and so tries no other edge, which also leaves
        // nodes 2 and 3 without a predecessor.
        EXPECT_EQ(h.Chain(), (std::vector<int32_t>{1, 0})) << "the longer direct edge wins";
        EXPECT_EQ(h.A.graph[2].previousVertex, -1) << "never relaxed";
        EXPECT_EQ(h.A.graph[3].previousVertex, -1);
    }
    {
        SCOPED_TRACE("equal keys: the node opened first goes first");
        THandGraph h(5, false);
        // Nodes 3 and 2 both get key 10, and 3 is opened first because its edge was added first.
        // It gives node 4 the distance 15; node 2 then offers 15 as well, which is not smaller, so
        // the predecessor remains 3. The lower index does not decide.
        h.Edge(0, 3, 10);
        h.Edge(0, 2, 10);
        h.Edge(3, 4, 5);
        h.Edge(2, 4, 5);
        h.Edge(4, 1, 5);
        FindPath(h.A, QString());
        EXPECT_EQ(h.Chain(), (std::vector<int32_t>{1, 4, 3, 0}));
    }
    {
        SCOPED_TRACE("excluded nodes are never entered");
        THandGraph h(5, false);
        // Three separate ways of length 2, 4 and 6 lead through nodes 2, 3 and 4. Excluding node 2
        // must give the way through 3, and excluding both 2 and 3 the way through 4.
        h.Edge(0, 2, 1);
        h.Edge(2, 1, 1);
        h.Edge(0, 3, 2);
        h.Edge(3, 1, 2);
        h.Edge(0, 4, 3);
        h.Edge(4, 1, 3);
        // Node 2 stands in one list at a time, so each of the three lists has to keep it out on
        // its own.
        for (auto* list : {&RemovedNodesList(), &BlockedNodesList(), &StartFinishTwinNodesList()}) {
            list->push_back(2);
            FindPath(h.A, QString());
            EXPECT_EQ(h.Chain(), (std::vector<int32_t>{1, 3, 0}));
            EXPECT_EQ(h.A.graph[2].previousVertex, -1);
            list->clear();
        }
        StartFinishTwinNodesList() = {2, 3};
        FindPath(h.A, QString());
        EXPECT_EQ(h.Chain(), (std::vector<int32_t>{1, 4, 0}));
    }
}

TEST(RoutePathSearch, EscapeLeavesNoRoute)
{
    THandGraph h(3000, false);
    // Builds a single chain 0, 2, 3 … 2999, 1. The finish is reachable, but only after 2999 nodes
    // have been expanded, so its missing predecessor comes from the abort and not from the graph.
    for (int i = 2; i + 1 < 3000; ++i)
        h.Edge(i, i + 1, 1);
    h.Edge(0, 2, 1);
    h.Edge(2999, 1, 1);
    UserAbort = true;
    EXPECT_FALSE(FindPath(h.A, QString()));
    EXPECT_EQ(h.A.graph[1].previousVertex, -1);
}

// The search as a walk over lists in opening order, step by step as the
// rules read; nodes carry the estimates the real search left.
void ListSearch(TRouteAnalyzer& a)
{
    auto& g = a.graph;
    const bool weighted = a.IsWeightedGraph();
    // Begins at 1 so that the start keeps its own values. The estimates are not touched either:
    // FindPath must have run on this graph before, or the weighted keys would lack them.
    for (size_t i = 1; i < g.size(); ++i) {
        g[i].shortestTimeFromStart = 2000000000;
        g[i].shortestDistFromStart = 999999999;
        g[i].previousVertex = -1;
    }
    // New nodes go to the back of the open list, so its order is the order of opening, on which
    // the choice among equal keys rests.
    std::vector<int32_t> open{0}, closed;
    auto in = [](const std::vector<int32_t>& l, int32_t n) { return std::find(l.begin(), l.end(), n) != l.end(); };
    int32_t act = -1;
    while (!open.empty()) {
        const int32_t previous = act;
        int32_t best = -1;
        int32_t min = weighted ? 2000000000 : 999999999;
        for (const int32_t n : open) {
            if (n == act)
                continue;
            const int32_t key = weighted ? g[size_t(n)].shortestTimeFromStart + g[size_t(n)].estimatedTimeToFinish
                                         : g[size_t(n)].shortestDistFromStart;
            // The strict comparison keeps the first of several equal keys, which is the node
            // opened earliest. With <= the latest would win and the predecessors would differ from
            // those of the heap.
            if (key < min && (weighted || key < 999999999)) {
                min = key;
                best = n;
            }
        }
        act = best;
        // The search ends when the finish has the smallest key, not when it is first reached, so a
        // better offer can still arrive in between. With -1 nothing is left to open and the finish
        // stays unreached.
        if (act == 1 || act == -1)
            break;
        open.erase(std::find(open.begin(), open.end(), act));
        if (!in(closed, act))
            closed.push_back(act);
        auto check = [&](const TNeighbor& e) {
            const int32_t n = e.toNode;
            // The edge straight back to the node we came from is not tried.
            if (n == g[size_t(act)].previousVertex)
                return;
            TGraphNode &A = g[size_t(act)], &N = g[size_t(n)];
            if (!weighted) {
                // Unreached nodes hold 999999999, so this one comparison covers both the first
                // offer and a later, shorter one.
                if (A.shortestDistFromStart + e.distance < N.shortestDistFromStart) {
                    N.previousVertex = act;
                    N.shortestDistFromStart = A.shortestDistFromStart + e.distance;
                    if (!in(open, n))
                        open.push_back(n);
                }
                return;
            }
            const int32_t t = A.shortestTimeFromStart + e.time;
            // A node already seen takes a better time but is not put back into the open list; if
            // it is closed, its neighbours keep what they got from its earlier time. A node not
            // seen yet is opened without a comparison.
            if ((in(closed, n) || in(open, n)) && t < N.shortestTimeFromStart) {
                N.previousVertex = act;
                N.shortestTimeFromStart = t;
                // In a weighted search the distance is only carried along: it belongs to the
                // fastest way found and need not be the shortest.
                N.shortestDistFromStart = A.shortestDistFromStart + e.distance;
            } else if (!in(closed, n) && !in(open, n)) {
                N.previousVertex = act;
                N.shortestTimeFromStart = t;
                N.shortestDistFromStart = A.shortestDistFromStart + e.distance;
                open.push_back(n);
            }
        };
        const auto list = g.Edges(size_t(act));
        const auto toFinish = std::find_if(list.begin(), list.end(), [](const TNeighbor& e) { return e.toNode == 1; });
        // As soon as the node has an edge to the finish, all its other edges are left out, even if
        // a detour would be shorter.
        if (toFinish != list.end())
            check(*toFinish);
        else
            for (const TNeighbor& e : list)
                check(e);
        if (act < 0 || act == previous)
            act = -1;
    }
}

// Nodes on a coarse grid and edge weights from a short list: many equal keys.
void RandomGraph(std::mt19937& rnd, TRouteAnalyzer& a, int nodes, int edges)
{
    a.graph.assign(size_t(nodes), TGraphNode{});
    // Positions fall on 6 × 6 points 1 mm apart. With just four weights, many ways have equal
    // sums, which puts the order among equal keys to the test.
    std::uniform_int_distribution<int> node(0, nodes - 1), cell(0, 5), weight(1, 4);
    for (auto& n : a.graph)
        n.pt = TPoint{cell(rnd) * 25600, cell(rnd) * 25600};
    AddDummyStartPointToGraph(a.graph);
    a.graph[0].pt = TPoint{0, 0};
    for (int k = 0; k < edges; ++k) {
        const int i = node(rnd), j = node(rnd);
        // An edge from a node to itself is dropped, so a graph can have fewer edges than asked
        // for. The same pair may be drawn more than once and then has parallel edges.
        if (i == j)
            continue;
        const int d = weight(rnd) * 10, t = weight(rnd) * 7;
        a.graph.AddEdge(size_t(i), TNeighbor{j, d, t});
        // When k is divisible by 3 the edge goes one way only, so reachability can differ by
        // direction.
        if (k % 3)
            a.graph.AddEdge(size_t(j), TNeighbor{i, d, t});
    }
}

TEST(RoutePathSearch, TheHeapGivesThePredecessorsOfTheListWalkOnRandomGraphs)
{
    TRouteSearchState state;
    // A fixed seed repeats the same graphs in each run, so the round number in a failure is enough
    // to find the graph again.
    std::mt19937 rnd(150);
    for (int round = 0; round < 1000; ++round) {
        TRouteAnalyzer a;
        // Even rounds search by distance, odd ones by time. The graphs have 6 to 35 nodes and 10
        // to 79 drawn edges, few enough in some rounds to leave nodes unreached.
        a.Settings.UseRunnability = round % 2 == 1;
        RandomGraph(rnd, a, 6 + round % 30, 10 + round % 70);
        FindPath(a, QString());
        // The predecessors are copied out before ListSearch runs, because it overwrites the same
        // fields of the same graph. All nodes are compared, not just the route, so a different
        // order of expansion shows even where the route is the same.
        std::vector<int32_t> heap;
        for (const TGraphNode& n : a.graph)
            heap.push_back(n.previousVertex);
        ListSearch(a);
        std::vector<int32_t> list;
        for (const TGraphNode& n : a.graph)
            list.push_back(n.previousVertex);
        ASSERT_EQ(heap, list) << "round " << round;
    }
}

// A map at 1:10,000 gives the weighted search its estimates: 200 hundredths
// of a second per millimetre at base speed 200.
class RouteSearchOnMap : public CsTest::CsProject {
protected:
    void SetUp() override
    {
        CsProject::SetUp();
        Kmd->ScaleCs->MapScale = 10000;
        A = Cs->RouteAnalyzer.get();
        A->Settings.UseRunnability = true;
        A->Settings.BaseSpeed = 200;
        A->graph.clear();
    }
    void TearDown() override
    {
        A->graph.clear();
        CsProject::TearDown();
    }
    // The first point is the start, the second the finish, and the others get indices from 2 in
    // the order given. At least one point is needed, as the start's position is read from the list
    // afterwards.
    void Nodes(std::initializer_list<TPoint> points)
    {
        for (const TPoint& p : points) {
            A->graph.push_back(TGraphNode{});
            A->graph.back().pt = p;
        }
        AddDummyStartPointToGraph(A->graph);
        A->graph[0].pt = *points.begin();
    }
    TRouteSearchState State;
    TRouteAnalyzer* A = nullptr;
};

TEST_F(RouteSearchOnMap, AClosedNodeTakesABetterTimeButIsNotExpandedAgain)
{
    using CsTest::Xy;
    // Start at 0, finish 10 mm east, node 2 halfway, node 3 10 mm west.
    Nodes({Xy(0, 0), Xy(10, 0), Xy(5, 0), Xy(-10, 0)});
    // These edges go one way. From node 3 to node 2 the estimate falls from 4000 to 1000 over an
    // edge of time 10, so node 3 looks worse than the way through it is, and node 2 gets closed
    // first.
    A->graph.SetEdges(0, std::vector<TNeighbor>{{2, 10, 1500}, {3, 10, 10}});
    A->graph.SetEdges(2, std::vector<TNeighbor>{{1, 10, 5000}});
    A->graph.SetEdges(3, std::vector<TNeighbor>{{2, 10, 10}});
    FindPath(*A, QString());
    EXPECT_EQ(A->graph[2].estimatedTimeToFinish, 1000);
    EXPECT_EQ(A->graph[3].estimatedTimeToFinish, 4000);
    // 2 (key 2500) is closed before 3 (key 4010), which then offers it time 20.
    EXPECT_EQ(A->graph[2].previousVertex, 3);
    EXPECT_EQ(A->graph[2].shortestTimeFromStart, 20);
    // The 6500 is 1500 + 5000, from when node 2 was reached directly. The predecessors now read 0,
    // 3, 2, 1, but the better time of 20 is not passed on to the finish.
    EXPECT_EQ(A->graph[1].shortestTimeFromStart, 6500) << "the finish keeps the time of 2's only expansion";
    EXPECT_EQ(A->graph[1].previousVertex, 2);
}

TEST_F(RouteSearchOnMap, AlternativesOnlyUnweightedOrInTheCity)
{
    using CsTest::Xy;
    // Two ways round a block: north through 2, south through 3.
    Nodes({Xy(0, 0), Xy(20, 0), Xy(10, 8), Xy(10, -9)});
    auto edge = [this](int a, int b) {
        // The time per millimetre is 25600 / 100 = 256, above the estimate of 200, so the
        // estimates do not exceed the real times. North is about 25.6 mm and south about 26.9 mm,
        // which makes north the best and south short enough for an alternative.
        const int32_t d = Calc::GetPoint2PointDistance(A->graph[size_t(a)].pt, A->graph[size_t(b)].pt);
        A->graph.AddEdge(size_t(a), TNeighbor{b, d, d / 100});
        A->graph.AddEdge(size_t(b), TNeighbor{a, d, d / 100});
    };
    edge(0, 2);
    edge(2, 1);
    edge(0, 3);
    edge(3, 1);
    FindShortestPath(Kmd, QStringLiteral("L"), false);
    ASSERT_EQ(RouteList().size(), 1u);
    EXPECT_EQ(RouteList()[0].nodes, (std::vector<int32_t>{0, 2, 1}));
    FindAlternativePaths(Kmd, QStringLiteral("L"));
    EXPECT_EQ(RouteList().size(), 1u) << "weighted, not urban";
    A->isUrbanTerrainType = true;
    FindAlternativePaths(Kmd, QStringLiteral("L"));
    ASSERT_EQ(RouteList().size(), 2u);
    EXPECT_EQ(RouteList()[1].nodes, (std::vector<int32_t>{0, 3, 1}));
    // The search for alternatives excludes nodes for its own use and must leave both lists empty,
    // or the next search would avoid these nodes too.
    EXPECT_TRUE(RemovedNodesList().empty());
    EXPECT_TRUE(BlockedNodesList().empty());

    // Keeps just the best route, so that a second one must come from the unweighted call that
    // follows.
    RouteList().resize(1);
    A->isUrbanTerrainType = false;
    A->Settings.UseRunnability = false;
    FindAlternativePaths(Kmd, QStringLiteral("L"));
    EXPECT_EQ(RouteList().size(), 2u) << "unweighted";
}

// ---- Route records ------------------------------------------------------------------

TRoute RouteThrough(std::vector<int32_t> inner, int32_t length)
{
    // The length is taken as given and not measured, so a test can choose it independently of
    // where the nodes lie.
    TRoute r;
    r.nodes = {0};
    r.nodes.insert(r.nodes.end(), inner.begin(), inner.end());
    r.nodes.push_back(1);
    r.length = length;
    return r;
}

TEST_F(RouteSearchOnMap, AlternativesMustStrayMoreThan4MillimetresAcrossTheBeelineOrBehindImpassableGround)
{
    using CsTest::Xy;
    // The best route bulges 10 mm north through node 3.
    Nodes({Xy(0, 0), Xy(100, 0), Xy(50, 0), Xy(50, 10), Xy(50, -10), Xy(50, 13), Xy(50, -9), Xy(50, -8)});
    // The detour really is longer than 100 mm; only the comparison with the lengths given to the
    // other routes matters here.
    const int32_t best = 100 * 25600;
    RouteList() = {RouteThrough({3}, best)};
    struct TCase {
        const char* what;
        TRoute r;
        bool different;
    } const cases[] = {
        {"3 mm beyond it, within 4 mm", RouteThrough({5}, best), false},
        {"10 mm away on the beeline, nothing between", RouteThrough({2}, best), false},
        {"20 mm away across the beeline", RouteThrough({4}, best), true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Uses a copy, so the table's route stays as written whatever the call does to its
        // argument.
        TRoute r = c.r;
        // 102400 is 4 mm in map units. Node 5 lies 3 mm from node 3, which is too near; node 2 is
        // 10 mm off but on the beeline, not beyond it; node 4 is 20 mm off on the other side.
        EXPECT_EQ(IsNewRouteDifferent(*A, r, 102400), c.different);
    }
    EXPECT_TRUE(BlockedNodesList().empty()) << "route 0 is never replaced and blocks nothing";
    EXPECT_EQ(RouteList().size(), 1u);

    // Near a listed alternative (k > 0): a shorter one takes its place, a
    // longer one blocks its farthest node.
    RouteList().push_back(RouteThrough({4}, best + 1000));
    TRoute nearShorter = RouteThrough({6}, best);
    // The result is false although the route was taken into the list: it has already replaced the
    // old one, so the caller must not add it again. Node 6 lies 1 mm from node 4, and the new
    // route is 1000 units shorter.
    EXPECT_FALSE(IsNewRouteDifferent(*A, nearShorter, 102400));
    EXPECT_EQ(RouteList()[1].nodes, nearShorter.nodes);
    TRoute nearLonger = RouteThrough({7}, best + 5000);
    EXPECT_FALSE(IsNewRouteDifferent(*A, nearLonger, 102400));
    // Node 7 lies 1 mm from node 6 of the route now listed, and the new route is 5000 units
    // longer. Blocking its only inner node keeps the next search from offering the same way again.
    EXPECT_EQ(BlockedNodesList(), (std::vector<int32_t>{7}));
}

TEST_F(RouteSearchOnMap, AnAlternativeUpTo1point3TimesTheBestJoinsAndATwoNodeRouteOnlyFirstOrForced)
{
    using CsTest::Xy;
    Nodes({Xy(0, 0), Xy(20, 0), Xy(10, 6), Xy(10, -10)});
    // Chain 0 -> 3 -> 1 as a search leaves it.
    A->graph[3].previousVertex = 0;
    A->graph[1].previousVertex = 3;
    TRoute probe;
    // No search has run here, so the length cannot come from stored distances; it is the sum of
    // the segments between the node positions.
    UpdateRoute(*A, probe);
    ASSERT_EQ(probe.nodes, (std::vector<int32_t>{0, 3, 1}));
    EXPECT_EQ(probe.length, 2 * Calc::GetPoint2PointDistance(Xy(0, 0), Xy(10, -10)));
    struct TCase {
        const char* what;
        int32_t firstLength;
        bool joins;
    } const cases[] = {
        {"exactly 1.3 times after rounding", int32_t(std::lround(probe.length / 1.3)), true},
        {"a little more", int32_t(std::lround(probe.length / 1.3)) - 20, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TRoute> list{RouteThrough({2}, c.firstLength)};
        // The same first route stands in the local list, whose size is checked, and in
        // RouteList(), which IsNewRouteDifferent works on. Nodes 2 and 3 lie 16 mm apart across
        // the beeline, so only the length decides.
        RouteList() = list;
        AddRouteToList(*A, list, false);
        EXPECT_EQ(list.size(), c.joins ? 2u : 1u);
    }
    // The chain is now 0, 1. The direct way of 20 mm is shorter than the listed route, so it is
    // turned down for having two nodes and not for its length.
    A->graph[1].previousVertex = 0;
    std::vector<TRoute> list{RouteThrough({2}, probe.length)};
    RouteList() = list;
    AddRouteToList(*A, list, false);
    EXPECT_EQ(list.size(), 1u) << "two nodes";
    AddRouteToList(*A, list, true);
    EXPECT_EQ(list.size(), 2u) << "forced";
}

TEST_F(RouteSearchOnMap, ClimbCountsRisesInTheRunningDirection)
{
    using CsTest::Xy;
    // No model: node heights alone.
    Nodes({Xy(0, 0), Xy(0.2, 0), Xy(0.1, 0)});
    // Heights are in centimetres. The segments are +150 and -50, and the rise of 1.5 m is rounded
    // to 2. Counted from the finish backwards, the only rise would be 0.5 m.
    A->graph[0].height = 10000;
    A->graph[2].height = 10150;
    A->graph[1].height = 10100;
    A->graph[2].previousVertex = 0;
    A->graph[1].previousVertex = 2;
    A->graph[1].shortestTimeFromStart = 12345;
    TRoute r;
    UpdateRoute(*A, r);
    EXPECT_EQ(r.ascend, 2) << "1.5 m up, then down";
    // The search keeps hundredths of a second and the route record whole seconds: 12345 becomes
    // 123.
    EXPECT_EQ(r.time, 123);
    // A height of 0 stands for unknown. Taken as a real height, it would make the first segment a
    // climb of 101.5 m.
    A->graph[0].height = 0;
    UpdateRoute(*A, r);
    EXPECT_EQ(r.ascend, 0) << "a segment without a height adds nothing";
}

// ---- networkx as the oracle ----------------------------------------------------------

using namespace RouteOracleTest;

TEST(RouteSearchOracle, LengthsAndTimesMatchDijkstraOfNetworkxOnRandomGraphs)
{
    // Without python3 or networkx there is nothing to compare with, so the test is skipped rather
    // than failed.
    if (!OracleAvailable())
        GTEST_SKIP() << "no python3-networkx";
    TRouteSearchState state;
    // The folder has to outlive the loop: python3 reads the graph files only in
    // ExpectOracleAgrees, after all of them are written.
    ZelkTest::TTempFolder folder;
    std::mt19937 rnd(15);
    std::vector<TOracleCase> cases;
    for (int round = 0; round < 50; ++round) {
        TRouteAnalyzer a;
        a.Settings.UseRunnability = round % 2 == 1;
        RandomGraph(rnd, a, 20 + round, 40 + 3 * round);
        std::vector<int32_t> excluded;
        // Every fifth round shuts out nodes 2 and 3. As 5 is odd, these rounds fall on searches by
        // distance and by time alike.
        if (round % 5 == 0)
            excluded = {2, 3};
        // Set in each round, also to an empty list, so that exclusions do not last into the next
        // graph. The same nodes go into the oracle's job, so both sides search the same reduced
        // graph.
        StartFinishTwinNodesList() = excluded;
        FindPath(a, QString());
        // Takes the results out of the analyzer right after the search, because the analyzer is
        // gone at the end of the round.
        cases.push_back(OracleCase(a, folder.File(QStringLiteral("g%1.kmdGraph").arg(round)), excluded));
    }
    ExpectOracleAgrees(cases);
}

}
