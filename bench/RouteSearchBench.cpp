// RouteSearchBench.cpp — the path search on the weighted graph of the
// runnability benchmark's map (10 km² at 1:10,000): a corner-to-corner leg
// beside a plain std::priority_queue Dijkstra over the same node and edge
// arrays and beside python3-networkx's Dijkstra on that graph, and an
// all-legs run of 300 legs (ends linked, searched) beside 300 plain searches.
// Goals: corner to corner within 1.5 x the plain search and 1.0 x networkx;
// 300 legs within 1.5 x the 300 plain searches.
#include <benchmark/benchmark.h>

#include "CourseBenchMap.h"

#include <queue>
#include <random>

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

#include "course/ImpassableFeatures.h"
#include "course/RouteGraph.h"
#include "course/RouteGraphFile.h"
#include "course/RouteSearch.h"
#include "document/WorkState.h"
#include "render/Redraw.h"

namespace {

// Compares the program's path search with a plain Dijkstra and with networkx on one weighted
// graph, for a single long leg and for 300 random legs. The analyzer is built on first use and
// shared, and this pointer is set during that build, so linking works only after the analyzer has
// been asked for. A leg is first linked into the graph, whose nodes 0 and 1 are its start and
// finish, and then searched. Each link changes the shared graph, so every benchmark links its own
// ends and does not rely on what an earlier one left.
TKmd* RsBenchKmd = nullptr;

TRouteAnalyzer* RsBenchAnalyzer()
{
    // Runs once and also remembers failure. The map pointer is set before the graph is created, so
    // it can be non-null although this returns null; callers therefore test the analyzer.
    static TRouteAnalyzer* analyzer = [] {
        ScreenAreaHook = [] { return TScreenArea{QSize(1920, 1080), QSize(1920, 1080)}; };
        AntiAlias = false;
        UserAbort = false;
        TKmd* kmd = CourseBench::RunnabilityMap();
        if (!kmd)
            return static_cast<TRouteAnalyzer*>(nullptr);
        SetCurrentKmd(kmd);
        RsBenchKmd = kmd;
        ImpassableFeatures::TemporaryPathHook = [] { return QDir::tempPath() + QStringLiteral("/zelk_route_search_bench/"); };
        RouteGraphFile::InstallReader();
        TRouteAnalyzer* a = kmd->Cs->RouteAnalyzer.get();
        a->ParameterString = QStringLiteral("\tr1\te0");
        if (!CsAnalyzeRoute::CreateRouteGraph(kmd))
            return static_cast<TRouteAnalyzer*>(nullptr);
        return a;
    }();
    return analyzer;
}

// The graph nodes nearest two opposite corners of the extent.
void RsBenchCorners(const TRouteAnalyzer& a, TPoint& s, TPoint& f)
{
    // Both start at the maximum, so the first real node always wins; on equal distance the earlier
    // node stays. With no node from index 2 on, the two points keep the caller's values.
    int64_t bestS = INT64_MAX, bestF = INT64_MAX;
    const LRect& e = a.extent;
    for (size_t i = 2; i < a.graph.size(); ++i) {
        const TPoint p = a.graph[i].pt;
        // Distance is the sum of the x and y offsets from the corner. In an extent from (0, 0) to
        // (1000, 500) a node at (10, 20) has 30 to the first corner and 990 + 480 = 1,470 to the
        // opposite one.
        const int64_t ds = int64_t(p.x - e.x1) + int64_t(p.y - e.y1), df = int64_t(e.x2 - p.x) + int64_t(e.y2 - p.y);
        if (ds < bestS) {
            bestS = ds;
            s = p;
        }
        if (df < bestF) {
            bestF = df;
            f = p;
        }
    }
}

bool RsBenchLink(TPoint s, TPoint f)
{
    QString message;
    return CsAnalyzeRoute::UpdateRouteGraphWithStartAndFinish(RsBenchKmd, s, f, QString(), message);
}

// Textbook Dijkstra on time from 0 to 1 over the same arrays.
int64_t RsBenchPlainDijkstra(const TRouteGraph& g, std::vector<int64_t>& dist)
{
    // The maximum value marks nodes not reached yet. The caller's vector is refilled, so its
    // memory serves again for the next leg.
    dist.assign(g.size(), INT64_MAX);
    using TItem = std::pair<int64_t, int32_t>;
    // std::greater turns the queue round, so the smallest time comes out first.
    std::priority_queue<TItem, std::vector<TItem>, std::greater<>> q;
    dist[0] = 0;
    q.push({0, 0});
    while (!q.empty()) {
        const auto [d, u] = q.top();
        q.pop();
        // The queue cannot lower an entry, so a better time is pushed as a second one. If node 7
        // was pushed with 50 and later with 40, the 40 is handled first and the 50 is dropped
        // here.
        if (d != dist[size_t(u)])
            continue;
        // A node's time is final when it leaves the queue, as long as no edge time is negative, so
        // the search can stop at the finish without visiting the rest.
        if (u == 1)
            return d;
        for (const TNeighbor& e : g.Edges(size_t(u))) {
            const int64_t nd = d + e.time;
            if (nd < dist[size_t(e.toNode)]) {
                dist[size_t(e.toNode)] = nd;
                q.push({nd, e.toNode});
            }
        }
    }
    // The queue ran empty before node 1 came out: the finish cannot be reached.
    return -1;
}

void RouteSearchCornerToCorner(benchmark::State& state)
{
    TRouteAnalyzer* a = RsBenchAnalyzer();
    TPoint s{}, f{};
    // The comma makes the corners known before they are linked, and the || keeps both steps from
    // running on a null analyzer.
    if (!a || (RsBenchCorners(*a, s, f), !RsBenchLink(s, f))) {
        state.SkipWithError("no graph");
        return;
    }
    for (auto _ : state)
        CsAnalyzeRoute::FindPath(*a, QString());
    state.counters["nodes"] = double(a->graph.size());
    // The search leaves its result in node 1. Times are in hundredths of a second, so 12,345 is
    // shown as 123.45.
    state.counters["time_s"] = a->graph[1].shortestTimeFromStart / 100.0;
}

void RouteSearchPlainDijkstra(benchmark::State& state)
{
    TRouteAnalyzer* a = RsBenchAnalyzer();
    TPoint s{}, f{};
    if (!a || (RsBenchCorners(*a, s, f), !RsBenchLink(s, f))) {
        state.SkipWithError("no graph");
        return;
    }
    std::vector<int64_t> dist;
    int64_t t = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(t = RsBenchPlainDijkstra(a->graph, dist));
    // Same unit as the counter of the corner-to-corner run, so the two can be compared directly;
    // an unreachable finish shows as -0.01.
    state.counters["time_s"] = double(t) / 100.0;
}

// networkx's dijkstra_path_length on the same edges, in milliseconds; -1 without it.
double RsBenchNetworkx(const TRouteGraph& g)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return -1;
    const QString file = QDir::temp().filePath(QStringLiteral("zelk_route_search_bench_edges.bin"));
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return -1;
    // Three integers for each edge, in the order from, to, time, as the script's slices expect.
    std::vector<int32_t> flat;
    for (size_t i = 0; i < g.size(); ++i)
        for (const TNeighbor& e : g.Edges(i)) {
            flat.push_back(int32_t(i));
            flat.push_back(e.toNode);
            flat.push_back(e.time);
        }
    f.write(reinterpret_cast<const char*>(flat.data()), qint64(flat.size() * sizeof(int32_t)));
    f.close();
    // Reading and graph building stay outside the clock. The search from node 0 to node 1 runs
    // five times and the shortest time is printed.
    const char* script = R"(
import array, sys, time
import networkx as nx
a = array.array('i')
with open(sys.argv[1], 'rb') as f:
    a.frombytes(f.read())
g = nx.DiGraph()
g.add_nodes_from(range(int(sys.argv[2])))
g.add_weighted_edges_from(zip(a[0::3], a[1::3], a[2::3]))
best = None
for _ in range(5):
    t = time.perf_counter()
    nx.dijkstra_path_length(g, 0, 1)
    ms = (time.perf_counter() - t) * 1000.0
    best = ms if best is None else sorted([best, ms])[0]
print(best)
)";
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QString::fromLatin1(script), file, QString::number(g.size())});
    // Waits at most twenty minutes. networkx raises an exception when there is no path, so an
    // unreachable finish also ends with a non-zero exit code and gives -1.
    const bool done = p.waitForFinished(1200000) && p.exitCode() == 0;
    QFile::remove(file);
    return done ? QString::fromLatin1(p.readAllStandardOutput()).trimmed().toDouble() : -1;
}

void RouteSearchNetworkx(benchmark::State& state)
{
    TRouteAnalyzer* a = RsBenchAnalyzer();
    TPoint s{}, f{};
    if (!a || (RsBenchCorners(*a, s, f), !RsBenchLink(s, f))) {
        state.SkipWithError("no graph");
        return;
    }
    for (auto _ : state) {
        const double ms = RsBenchNetworkx(a->graph);
        if (ms < 0) {
            state.SkipWithError("no python3-networkx");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
    }
}

// 300 legs between random graph nodes, the same for both runs.
std::vector<std::pair<TPoint, TPoint>> RsBenchLegs(const TRouteAnalyzer& a)
{
    // The fixed seed makes both runs draw the same sequence of indices.
    std::mt19937 rnd(300);
    std::uniform_int_distribution<size_t> pick(2, a.graph.size() - 1);
    std::vector<std::pair<TPoint, TPoint>> legs;
    // Pairs with equal ends are drawn again, so there are always exactly 300 legs. The loop can
    // only finish if the graph has at least two different points from index 2 on.
    while (legs.size() < 300) {
        const TPoint s = a.graph[pick(rnd)].pt, f = a.graph[pick(rnd)].pt;
        if (s != f)
            legs.emplace_back(s, f);
    }
    return legs;
}

void RouteSearchAllLegs(benchmark::State& state)
{
    TRouteAnalyzer* a = RsBenchAnalyzer();
    if (!a) {
        state.SkipWithError("no graph");
        return;
    }
    const auto legs = RsBenchLegs(*a);
    // Linking is part of the measured time here. A leg that cannot be linked is not searched but
    // still counts in the legs counter.
    for (auto _ : state)
        for (const auto& [s, f] : legs)
            if (RsBenchLink(s, f))
                CsAnalyzeRoute::FindPath(*a, QString());
    state.counters["legs"] = double(legs.size());
}

void RouteSearchAllLegsPlain(benchmark::State& state)
{
    TRouteAnalyzer* a = RsBenchAnalyzer();
    if (!a) {
        state.SkipWithError("no graph");
        return;
    }
    const auto legs = RsBenchLegs(*a);
    std::vector<int64_t> dist;
    for (auto _ : state) {
        // The plain searches get the same linked graphs, linked outside the clock.
        for (const auto& [s, f] : legs) {
            state.PauseTiming();
            const bool ok = RsBenchLink(s, f);
            state.ResumeTiming();
            if (ok)
                benchmark::DoNotOptimize(RsBenchPlainDijkstra(a->graph, dist));
        }
    }
    state.counters["legs"] = double(legs.size());
}

}

BENCHMARK(RouteSearchCornerToCorner)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(RouteSearchPlainDijkstra)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
// Each repetition starts the script anew, so three repetitions make fifteen searches, and the
// reported figures summarise the three best times.
BENCHMARK(RouteSearchNetworkx)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(RouteSearchAllLegs)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(RouteSearchAllLegsPlain)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
