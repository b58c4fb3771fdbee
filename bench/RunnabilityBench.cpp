// RunnabilityBench.cpp — the runnability raster of 10 km² at 1:10,000
// (400 × 250 mm at 0.127 mm: 3,150 × 1,969 pixels) on a map of 30,000
// objects in 40 symbols and 10 colours written by our own document code,
// beside as many plain renders of the same extent and size as the run makes
// images; and the memory of the pixel lists per pixel.
#include <benchmark/benchmark.h>

#include "CourseBenchMap.h"

#include <cmath>
#include <QDir>
#include <QFile>

#include "coords/ScaleAndCooSystemSys.h"
#include "course/Cs.h"
#include "course/FeaturesRunnability.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "exchange/ExpRaster.h"
#include "exchange/Export.h"
#include "render/KmdRenderDocument.h"
#include "render/RasterBuffers.h"
#include "render/Redraw.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace {

constexpr int32_t RunBenchMm = 25600;
const LRect RunBenchExtent{0, 0, 400 * RunBenchMm, 250 * RunBenchMm};
constexpr double RunBenchRes = 200;   // 0.127 mm a pixel

TKmd* RunBenchMap() { return CourseBench::RunnabilityMap(); }

bool RunBenchPrepare()
{
    ScreenAreaHook = [] { return TScreenArea{QSize(1920, 1080), QSize(1920, 1080)}; };
    AntiAlias = false;
    UserAbort = false;
    TKmd* kmd = RunBenchMap();
    if (!kmd)
        return false;
    SetCurrentKmd(kmd);
    return true;
}

// One plain render of the extent at the run's size, read into the same kind of 1-bit array.
bool RunBenchPlainRender(Calc::TBooleanImageArray& image)
{
    return FeaturesRunnabilityImages::RenderBlackImage(RunBenchExtent, RunBenchRes, image);
}

// arg 0: as many plain renders as the run makes images; 1: the runnability raster and layers.
void RunnabilityRaster(benchmark::State& state)
{
    if (!RunBenchPrepare()) {
        state.SkipWithError("no map");
        return;
    }
    TKmd* kmd = RunBenchMap();
    TFeaturesRunnability& f = *kmd->Cs->FeaturesRunnability;
    f.isWeightedGraphRouteAnalyzer = true;
    static int images = 0;
    if (images == 0) {
        f.ProgressHint = [](const QString& hint) {
            if (!hint.isEmpty())
                ++images;
        };
        f.PrepareRunnabilityArray(RunBenchExtent, RunBenchRes, QString());
        f.ProgressHint = nullptr;
    }
    const bool plain = state.range(0) == 0;
    state.SetLabel(plain ? "plain renders" : "runnability raster and layers");
    TKmdRenderDocument doc(*kmd);
    Calc::TByteImageArray raster;
    for (auto _ : state) {
        if (plain) {
            TRenderDocument* saved = CurrentRenderDocument;
            CurrentRenderDocument = &doc;
            for (int i = 0; i < images; ++i) {
                Calc::TBooleanImageArray image;
                benchmark::DoNotOptimize(RunBenchPlainRender(image));
            }
            CurrentRenderDocument = saved;
        } else {
            bool urban = false;
            benchmark::DoNotOptimize(f.PrepareRunnabilityArray(RunBenchExtent, RunBenchRes, QString()));
            benchmark::DoNotOptimize(f.CombineRunnabilityLayers(83, QString(), raster, urban));
        }
    }
    const double pixels = double(f.SymbolsIdxImageArray.Rows()) * f.SymbolsIdxImageArray.Cols();
    state.counters["images"] = images;
    state.counters["pixels"] = pixels;
    if (!plain && pixels > 0)
        state.counters["list_bytes_per_pixel"] = double(f.SymbolsIdxImageArray.MemoryBytes()) / pixels;
}

}

BENCHMARK(RunnabilityRaster)
    ->ArgNames({"what"})
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
