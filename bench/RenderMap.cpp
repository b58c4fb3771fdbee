// RenderMap.cpp — a full repaint of a 100,000-object map (lines and areas of
// eight colours) into a 1920 × 1080 view, whole map and zoomed in, with and
// without anti-aliasing. The objects are drawn by stand-in drawers (a plain
// stroke or fill each), so the figures time the repaint loop, the object
// iteration and the path filler, not the symbol drawers; MapFileRender times
// the real ones.
#include <benchmark/benchmark.h>

#include "coords/Scale.h"
#include "platform/PlatformDC.h"
#include "render/GraphSys.h"
#include "render/RasterBuffers.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"
#include "RenderView.h"

using namespace GraphSys;

namespace {

void RenderMapRender(benchmark::State& state) {
    TMemoryRenderDocument& d = BenchRender::HundredThousandObjectMap();
    BenchRender::InstallStandInDrawers();
    state.SetLabel("stand-in drawers");
    BenchRender::RepaintView(state, d, BenchRender::MapW, BenchRender::MapH, state.range(0) != 0 ? 8 : 1, state.range(1) != 0);
}

}

BENCHMARK(RenderMapRender)->Name("Render")
    ->ArgNames({"zoomed", "antialias"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
