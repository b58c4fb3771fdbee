// A full repaint of the 1,000,000-object map file (dashed lines, filled areas
// with borders) into a 1920 × 1080 view, read through the map-document
// adapter and drawn by the real drawers: whole map and zoomed in, on one
// thread and in one band per core (threads 0). The CPU column counts every
// thread of the process, so it shows what the bands cost beside one thread.
#include <benchmark/benchmark.h>

#include "BenchMap.h"
#include "RenderView.h"
#include "render/KmdRenderDocument.h"

namespace {

// The map's objects lie in a square of 1000 × 1000 mm from the origin.
constexpr int32_t MapFileRenderMapW = 1000 * MapUnitsPerMm, MapFileRenderMapH = 1000 * MapUnitsPerMm;

TKmd* OpenedMap() {
    static TKmd* kmd = [] {
        TKmd* k = nullptr;
        const QString& name = BenchMaps::SymbolizedBenchMap();
        if (!OpenKmd(name, name, false, false, k, true))
            qFatal("cannot open the benchmark map");
        return k;
    }();
    return kmd;
}

void RenderMapFile(benchmark::State& state) {
    TKmd* kmd = OpenedMap();
    SetCurrentKmd(kmd);
    TKmdRenderDocument d(*kmd);
    Redraw::ObjectDrawers = Redraw::TObjectDrawers();   // the drawing units' own
    const int32_t savedThreads = RenderThreads;
    RenderThreads = int32_t(state.range(2));   // 0: one band per core
    BenchRender::RepaintView(state, d, MapFileRenderMapW, MapFileRenderMapH, state.range(0) != 0 ? 8 : 1, state.range(1) != 0);
    RenderThreads = savedThreads;
    state.counters["objects"] = double(kmd->nIndex);
    SetCurrentKmd(nullptr);
}

}

BENCHMARK(RenderMapFile)
    ->ArgNames({"zoomed", "antialias", "threads"})
    ->ArgsProduct({{0, 1}, {0, 1}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()->MeasureProcessCPUTime()
    ->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
