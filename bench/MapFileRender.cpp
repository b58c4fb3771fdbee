// A full repaint of the 1,000,000-object map file (dashed lines, filled areas
// with borders) into a 1920 × 1080 view, read through the map-document
// adapter and drawn by the real drawers: whole map and zoomed in.
#include <benchmark/benchmark.h>

#include "BenchMap.h"
#include "RenderView.h"
#include "render/KmdRenderDocument.h"

namespace {

// The map's objects lie in a square of 1000 × 1000 mm from the origin.
constexpr int32_t MapW = 1000 * MapUnitsPerMm, MapH = 1000 * MapUnitsPerMm;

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
    BenchRender::RepaintView(state, d, MapW, MapH, state.range(0) != 0 ? 8 : 1, state.range(1) != 0);
    state.counters["objects"] = double(kmd->nIndex);
    SetCurrentKmd(nullptr);
}

}

BENCHMARK(RenderMapFile)
    ->ArgNames({"zoomed", "antialias"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
