// RouteGraphBench.cpp — the route graph of the runnability benchmark's map
// (10 km² at 1:10,000, the weighted grid of about half a million nodes)
// beside python3-networkx building a graph of the same nodes and edges from
// our lists; the graph file saved and loaded beside cp of it; and the line of
// sight on unweighted graphs of 5,000 and 20,000 corner nodes.
#include <benchmark/benchmark.h>

#include "CourseBenchMap.h"

#include <map>
#include <memory>
#include <random>
#include <sys/resource.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

#include "course/ExtractFeaturesFromRaster.h"
#include "course/ImpassableFeatures.h"
#include "course/RouteGraph.h"
#include "course/RouteGraphFile.h"
#include "document/WorkState.h"
#include "render/Redraw.h"

namespace {

// Times the route graph in four ways: building the weighted nodes and edges, networkx building the
// same graph, graph file input and output, and line-of-sight tests. The first three share one
// analyzer that is built on first use and kept for the process, so a benchmark that changes its
// graph has to leave a usable one behind. The visibility benchmark does not touch that analyzer;
// it makes its own corner graphs, one for each requested node count. Set-up stays outside the
// timed loops, and a missing graph or tool ends a benchmark with an error message, not a time.
double RgBenchPeakMb()
{
    // Linux gives ru_maxrss in kilobytes, so dividing by 1024 yields megabytes. It is the highest
    // value since the process started and never falls, so earlier benchmarks in the same run count
    // too.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// The analyzer of the map with its rasters and graph built once.
TRouteAnalyzer* RgBenchWeighted()
{
    // The lambda runs once, on the first call. A failure is remembered as well: later calls return
    // the same null pointer without trying again, so each caller has to test it.
    static TRouteAnalyzer* analyzer = [] {
        ScreenAreaHook = [] { return TScreenArea{QSize(1920, 1080), QSize(1920, 1080)}; };
        AntiAlias = false;
        UserAbort = false;
        TKmd* kmd = CourseBench::RunnabilityMap();
        if (!kmd)
            return static_cast<TRouteAnalyzer*>(nullptr);
        SetCurrentKmd(kmd);
        ImpassableFeatures::TemporaryPathHook = [] { return QDir::tempPath() + QStringLiteral("/zelk_route_bench/"); };
        RouteGraphFile::InstallReader();
        TRouteAnalyzer* a = kmd->Cs->RouteAnalyzer.get();
        a->ParameterString = QStringLiteral("\tr1\te0");
        if (!CsAnalyzeRoute::CreateRouteGraph(kmd))
            return static_cast<TRouteAnalyzer*>(nullptr);
        return a;
    }();
    return analyzer;
}

size_t RgBenchEdges(const TRouteGraph& g) { return g.EdgeCount(); }

// networkx's add_weighted_edges_from over our edge list, in milliseconds; -1 without it.
double RgBenchNetworkx(const TRouteGraph& g)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return -1;
    const QString file = QDir::temp().filePath(QStringLiteral("zelk_route_bench_edges.bin"));
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return -1;
    // Each edge becomes three consecutive 32-bit integers: from, to, time. An edge from node 5 to
    // node 9 with time 120 is stored as 5, 9, 120, which the script takes apart again with the
    // slices 0::3, 1::3 and 2::3.
    std::vector<int32_t> flat;
    flat.reserve(RgBenchEdges(g) * 3);
    for (size_t i = 0; i < g.size(); ++i)
        for (const TNeighbor& e : g.Edges(i)) {
            flat.push_back(int32_t(i));
            flat.push_back(e.toNode);
            flat.push_back(e.time);
        }
    f.write(reinterpret_cast<const char*>(flat.data()), qint64(flat.size() * sizeof(int32_t)));
    // Closing flushes the buffered data; the Python process opens the file by name and would
    // otherwise read a shortened list.
    f.close();
    // The script starts its clock after the file is read and the tuples are made, so only the
    // building of the networkx graph is measured. It prints the milliseconds first, then the edge
    // count.
    const char* script = R"(
import array, sys, time
import networkx as nx
a = array.array('i')
with open(sys.argv[1], 'rb') as f:
    a.frombytes(f.read())
nodes = int(sys.argv[2])
edges = list(zip(a[0::3], a[1::3], a[2::3]))
t = time.perf_counter()
g = nx.DiGraph()
g.add_nodes_from(range(nodes))
g.add_weighted_edges_from(edges)
print((time.perf_counter() - t) * 1000.0, g.number_of_edges())
)";
    QProcess p;
    // With -c the arguments after the script begin at sys.argv[1]. The node count is passed
    // separately because a node without edges does not appear in the edge list.
    p.start(python, {QStringLiteral("-c"), QString::fromLatin1(script), file, QString::number(g.size())});
    // Waits at most ten minutes. If networkx is not installed, the import fails and the exit code
    // is not 0, which gives -1 just like a missing python3.
    const bool done = p.waitForFinished(600000) && p.exitCode() == 0;
    QFile::remove(file);
    if (!done)
        return -1;
    // Takes the part before the first space: "812.5 3000000" gives 812.5.
    return QString::fromLatin1(p.readAllStandardOutput()).split(QLatin1Char(' ')).value(0).toDouble();
}

// The nodes and edges of the weighted graph on the prepared rasters.
void RouteGraphWeighted(benchmark::State& state)
{
    TRouteAnalyzer* a = RgBenchWeighted();
    if (!a) {
        state.SkipWithError("no graph");
        return;
    }
    for (auto _ : state) {
        // The graph is emptied first, so that every pass builds from nothing. The two dummy points
        // go in before the forest nodes and take indices 0 and 1; the edge pass therefore starts
        // at 2, and its last index can only be read once the forest nodes are in.
        a->graph.ReleaseMemory();
        CsAnalyzeRoute::AddDummyStartPointToGraph(a->graph);
        CsAnalyzeRoute::AddDummyEndPointToGraph(a->graph);
        CsAnalyzeRoute::AddForestNodesToGraph(*a);
        CsAnalyzeRoute::SetGraphEdgesWithRunningTime(*a, 2, int32_t(a->graph.size()) - 1, false);
    }
    state.counters["nodes"] = double(a->graph.size());
    state.counters["edges"] = double(RgBenchEdges(a->graph));
    state.counters["rows"] = double(a->ImpassableArray.size());
    state.counters["cols"] = double(a->ImpassableArray.empty() ? 0 : a->ImpassableArray[0].size());
    state.counters["peak_MB"] = RgBenchPeakMb();
}

// networkx building a graph of the same nodes and edges from our lists.
void RouteGraphNetworkx(benchmark::State& state)
{
    TRouteAnalyzer* a = RgBenchWeighted();
    if (!a) {
        state.SkipWithError("no graph");
        return;
    }
    for (auto _ : state) {
        const double ms = RgBenchNetworkx(a->graph);
        if (ms < 0) {
            state.SkipWithError("no python3-networkx");
            return;
        }
        // The script's own time is reported, in seconds as the library expects, so writing the
        // edge file and starting Python do not count.
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["edges"] = double(RgBenchEdges(a->graph));
}

QString RgBenchGraphFile()
{
    TRouteAnalyzer* a = RgBenchWeighted();
    return a ? a->OwnGraphFileName() : QString();
}

// arg 0: cp of the graph file; 1: saving it (with its companion images); 2: loading it
// (with its images read into the rasters); 3 and 4: the graph file alone written and read.
void RouteGraphFileIo(benchmark::State& state)
{
    TRouteAnalyzer* a = RgBenchWeighted();
    if (!a) {
        state.SkipWithError("no graph");
        return;
    }
    const QString file = RgBenchGraphFile();
    const int what = int(state.range(0));
    const char* labels[] = {"cp", "save", "load", "file written", "file read"};
    state.SetLabel(labels[what]);
    // Saving refuses a graph read from its own file: keep the built one's images.
    const QString raster = a->RasterFile, run = a->RunnabilityFile;
    // Loading works on the shared analyzer, so its graph is copied here and put back after the
    // loop together with the two file names. The next repetition and the other benchmarks then
    // find the built graph again.
    const TRouteGraph built = a->graph;
    for (auto _ : state) {
        if (what == 0) {
            QProcess p;
            p.start(QStringLiteral("cp"), {file, file + QStringLiteral(".copy")});
            p.waitForFinished(60000);
        } else if (what == 1) {
            benchmark::DoNotOptimize(a->SaveGraphToFile());
        } else if (what == 2) {
            benchmark::DoNotOptimize(a->LoadGraphFromFile(true));
        } else if (what == 3) {
            // Building the bytes and writing them are both timed. The target is the .copy name, so
            // the analyzer's own graph file stays as it is for the other cases.
            QByteArray bytes;
            RouteGraphFile::TFault fault = RouteGraphFile::TFault::None;
            QString why;
            RouteGraphFile::Build(a->graph, true, {}, bytes, fault, why);
            benchmark::DoNotOptimize(RouteGraphFile::WriteBeside(file + QStringLiteral(".copy"), bytes, why));
        } else {
            // Opening and reading the file count here along with parsing; the contents go into a
            // local object and leave the analyzer's graph alone.
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            RouteGraphFile::TContents contents;
            RouteGraphFile::TFault fault = RouteGraphFile::TFault::None;
            QString why;
            benchmark::DoNotOptimize(RouteGraphFile::Parse(f.readAll(), contents, fault, why));
        }
    }
    QFile::remove(file + QStringLiteral(".copy"));
    a->RasterFile = raster;
    a->RunnabilityFile = run;
    a->graph = built;
    state.counters["file_MB"] = double(QFileInfo(file).size()) / 1e6;
}

// Unweighted: random impassable blocks on a 3,000 × 3,000 raster with their
// outline corners as object vertices: one block for every four nodes asked for.
struct TRgBenchCorners {
    TRouteAnalyzer A;
    // Each block supplies four corners, so 5,000 requested nodes mean 1,250 blocks. The node count
    // reported later is read from the finished graph, not from this request.
    explicit TRgBenchCorners(int nodes)
    {
        const int size = 3000;
        A.ImpassableArray.assign(size, std::vector<bool>(size, false));
        A.RasterParString = ExtractFeaturesFromRaster::RasterPositionString(QStringLiteral("imp.tiff"), 150, 150, 0.1, 0.1);
        // The fixed seed gives the same blocks on each run, so times of different runs can be
        // compared.
        std::mt19937 random(20261219u);
        // The ranges keep blocks and corners inside the raster without bounds checks: a block
        // starts at 2,980 at most and is at most 12 long, so its outer corner reaches 2,992 of
        // 3,000, and the lowest corner is 9.
        std::uniform_int_distribution<int> at(10, size - 20), side(3, 12);
        // This is a reference to a list that lives outside this object, so it is cleared before
        // filling and again once the nodes are made; otherwise the second graph would also get the
        // corners of the first.
        auto& vertices = RouteAnalyzerUnit::ImpassableObjectVertices();
        vertices.clear();
        for (int i = 0; i < nodes / 4; ++i) {
            const int r = at(random), c = at(random), h = side(random), w = side(random);
            for (int y = r; y < r + h; ++y)
                for (int x = c; x < c + w; ++x)
                    A.ImpassableArray[size_t(y)][size_t(x)] = true;
            // The corners lie one pixel diagonally outside the block. A block at row 100, column
            // 200, 3 high and 5 wide fills rows 100 to 102 and columns 200 to 204; its corners are
            // (99, 199), (99, 205), (103, 205) and (103, 199).
            for (auto [y, x] : {std::pair{r - 1, c - 1}, {r - 1, c + w}, {r + h, c + w}, {r + h, c - 1}})
                vertices.push_back(ExtractFeaturesFromRaster::GetZelkCoordFromRasterPixel(A.RasterParString, size, size, y, x));
        }
        CsAnalyzeRoute::AddDummyStartPointToGraph(A.graph);
        CsAnalyzeRoute::AddDummyEndPointToGraph(A.graph);
        CsAnalyzeRoute::AddNodesAlongImpassableFeaturesToGraph(A);
        vertices.clear();
    }
};

// The time of one visibility test between candidate pairs within 1000 pixels.
void RouteGraphVisibility(benchmark::State& state)
{
    // Kept between calls, so the repetitions for one node count reuse the same graph.
    static std::map<int, std::unique_ptr<TRgBenchCorners>> graphs;
    auto& g = graphs[int(state.range(0))];
    if (!g)
        g = std::make_unique<TRgBenchCorners>(int(state.range(0)));
    const TRouteAnalyzer& a = g->A;
    std::vector<std::pair<int32_t, int32_t>> pairs;
    std::vector<int32_t> list;
    // Starts behind the two dummy nodes and samples every seventh node and every fifth of its
    // neighbours. The limit is tested only between nodes, so the list can end slightly above
    // 200,000 pairs.
    for (int32_t i = 2; i < int32_t(a.graph.size()) && pairs.size() < 200000; i += 7) {
        list.clear();
        CsAnalyzeRoute::GetNearestNodesWithinDistance(a, 2, i, list);
        for (size_t k = 0; k < list.size(); k += 5)
            pairs.emplace_back(i, list[k]);
    }
    size_t seen = 0;
    for (auto _ : state) {
        // Reset on each pass, so the visible share refers to one pass over the pairs.
        seen = 0;
        for (const auto& [i, j] : pairs) {
            const TGraphNode &p = a.graph[size_t(i)], &q = a.graph[size_t(j)];
            seen += CsAnalyzeRoute::CheckVisibility(a, p.rasterRow, p.rasterCol, q.rasterRow, q.rasterCol);
        }
        benchmark::DoNotOptimize(seen);
    }
    state.counters["nodes"] = double(a.graph.size());
    state.counters["tests"] = double(pairs.size());
    state.counters["visible_share"] = pairs.empty() ? 0 : double(seen) / double(pairs.size());
    // Seconds per test.
    state.counters["per_test"] = benchmark::Counter(double(pairs.size()), benchmark::Counter::kIsIterationInvariantRate
                                                                              | benchmark::Counter::kInvert);
}

}

BENCHMARK(RouteGraphWeighted)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
// Manual time is needed for the value given to SetIterationTime to be the one reported.
BENCHMARK(RouteGraphNetworkx)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
// Wall-clock time, because the work of cp happens in a child process and does not show in this
// process's CPU time.
BENCHMARK(RouteGraphFileIo)
    ->ArgNames({"what"})
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(RouteGraphVisibility)
    ->ArgNames({"nodes"})
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
