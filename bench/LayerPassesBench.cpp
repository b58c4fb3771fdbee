// LayerPassesBench.cpp — the layers drawn outside the colour passes, in a
// 1920 × 1080 view with anti-aliasing: an 8,000 × 8,000 true-colour
// background map turned 30 degrees under the 100,000-object map (the whole
// repaint, and the resampling alone), 10,000 sketch strokes of 500 points,
// and 5,000 pie charts of a thematic map.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <QDir>
#include <QFile>

#include "RenderView.h"
#include "background/BackgroundMapOptions.h"
#include "document/Kmd.h"
#include "print/Layers.h"
#include "print/ThematicMap.h"
#include "render/RasterTransform.h"
#include "sketch/SketchLayer.h"

using namespace GraphSys;

namespace {

// Times single drawing layers by filling an in-memory document and repainting it through
// BenchRender::RepaintView; ResampleBackground instead sets the view's globals itself and calls
// the transform directly. Those globals are shared by the whole process, so a benchmark that
// installs drawers, a screen hook or an opacity puts them back after its timed loop. The 8000 ×
// 8000 raster, 192 MB of pixels, is built once on first use, and both background benchmarks take
// it through AddBackground. Random content comes from fixed seeds, so repeated runs draw the same
// picture.
std::shared_ptr<TRaster> BigRaster() {
    static std::shared_ptr<TRaster> raster = [] {
        auto r = std::make_shared<TRaster>();
        r->Width = r->Height = 8000;
        r->BitCount = 24;
        r->Bits = std::make_unique<uint8_t[]>(size_t(8000) * 8000 * 3);
        // As the raster readers do: large pages keep a turned walk's rows in the TLB.
        BackgroundMapOptions::AskForLargePages(r->Bits.get(), uint64_t(8000) * 8000 * 3);
        uint8_t* p = r->Bits.get();
        for (int32_t y = 0; y < 8000; ++y)
            for (int32_t x = 0; x < 8000; ++x, p += 3) {
                // Neighbouring pixels differ: x = 300, y = 5 gives 44, 5 and 37 (300 ^ 5 is 297,
                // shifted right by 3).
                p[0] = uint8_t(x);
                p[1] = uint8_t(y);
                p[2] = uint8_t((x ^ y) >> 3);
            }
        return r;
    }();
    return raster;
}

// The background map covers the sheet, turned 30 degrees about its centre.
void AddBackground(TMemoryRenderDocument& d) {
    const QString folder = QDir::tempPath();
    // An empty file is enough to make the name exist on disk; the pixels are supplied by the
    // Rasters entry below, keyed by the same bare file name that opens the BackgroundMaps line.
    QFile f(folder + QStringLiteral("/zelk_bench_background.png"));
    if (!f.exists() && f.open(QIODevice::WriteOnly))
        f.close();
    d.Name = folder + QStringLiteral("/zelk_bench_background.kmd");
    d.Rasters[QStringLiteral("zelk_bench_background.png")] = BigRaster();
    d.BackgroundMaps = {QStringLiteral("zelk_bench_background.png\tx200\ty150\tu0.05\tv0.05\ta30\tb30")};
}

void BackgroundUnderMap(benchmark::State& state) {
    TMemoryRenderDocument& d = BenchRender::HundredThousandObjectMap();
    BenchRender::InstallStandInDrawers();
    AddBackground(d);
    BenchRender::RepaintView(state, d, BenchRender::MapW, BenchRender::MapH, 1, true);
    d.BackgroundMaps.clear();
    Redraw::ObjectDrawers = Redraw::TObjectDrawers();
}

// TransformRaster alone over the anti-aliased raster (3840 × 2160).
void ResampleBackground(benchmark::State& state) {
    using namespace BenchRender;
    TMemoryRenderDocument d;
    AddBackground(d);
    ScreenAreaHook = [] { return TScreenArea{QSize(ViewW, ViewH), QSize(ViewW, ViewH)}; };
    AntiAlias = true;
    // The smaller ratio wins, so the whole map fits into the view.
    const double fit = std::min(double(ViewW) / MapW, double(ViewH) / MapH);
    // Twice the fitting scale, because the anti-aliased raster has two pixels for each view pixel
    // in both directions.
    ZoomX = 2 * fit;
    ZoomY = -ZoomX;
    // These offsets centre the map. Along the axis that limits the fit, the view spans exactly the
    // map (ViewW / fit equals MapW, so OffsetX is 0); the other axis gets equal margins on both
    // sides.
    OffsetX = int32_t(MapW / 2 - ViewW / fit / 2);
    OffsetY = int32_t(MapH / 2 + ViewH / fit / 2);
    GetRasterBuf(0, 255);
    Redraw::CurBackgroundMapPs = d.BackgroundMaps[0];
    const std::shared_ptr<TRaster> r = BigRaster();
    for (auto _ : state) {
        const bool ok = Redraw::TransformRaster(d, *r, 2 * ViewW, 2 * ViewH, 0.8);
        benchmark::DoNotOptimize(ok);
    }
    ScreenAreaHook = nullptr;
}

// The repaint of an empty map: what every figure above includes.
void EmptyView(benchmark::State& state) {
    TMemoryRenderDocument d;
    BenchRender::RepaintView(state, d, BenchRender::MapW, BenchRender::MapH, 1, true);
}

void SketchStrokes(benchmark::State& state) {
    using namespace BenchRender;
    TMemoryRenderDocument d;
    d.SketchModel->AddLayer(QStringLiteral("Sketch-1"));
    // The seed makes the strokes the same for both opacities, so their figures differ only by the
    // blending.
    std::mt19937 rnd(11);
    std::uniform_int_distribution<int32_t> at(0, MapW), up(0, MapH), step(-2 * MapUnitsPerMm / 10, 2 * MapUnitsPerMm / 10);
    for (int k = 0; k < 10000; ++k) {
        TSketchFeature f;
        f.color = uint32_t(rnd() & 0xFFFFFF);
        f.width = 30;
        f.Status = 1;
        // Braces evaluate from left to right, so x is drawn before y and the sequence is fixed.
        TPoint p{at(rnd) & CoordinateMask, up(rnd) & CoordinateMask};
        for (int i = 0; i < 500; ++i) {
            f.sketchpoints.push_back(p);
            // Clamping before masking keeps a stroke on the sheet: the mask can only clear bits of
            // a non-negative value, so the result stays between 0 and the limit.
            p.x = std::clamp(p.x + step(rnd), 0, MapW) & CoordinateMask;
            p.y = std::clamp(p.y + step(rnd), 0, MapH) & CoordinateMask;
        }
        d.SketchModel->AppendFeature(f);
    }
    // The opacity is a global setting, so the previous value is put back after the repaint.
    const int32_t saved = Redraw::SketchLayerOpacity;
    Redraw::SketchLayerOpacity = int32_t(state.range(0));
    RepaintView(state, d, MapW, MapH, 1, true);
    Redraw::SketchLayerOpacity = saved;
}

void Pies(benchmark::State& state) {
    using namespace BenchRender;
    TMemoryRenderDocument d;
    d.Thematic = true;
    TTheme theme;
    theme.Name = QStringLiteral("population");
    // The same name appears in the layer list and in the a field of each object's string; keep the
    // three alike.
    theme.IdentName = QStringLiteral("population");
    theme.VisualizationProperties.FillColor = {"0 0 0 100", "0 100 0 0", "100 0 0 0", "0 0 100 0"};
    theme.VisualizationProperties.ThresholdDrawSingleValue = 20;
    d.ThematicModel->Themes.push_back(theme);
    d.LayersModel->LayerList.Add(QStringLiteral("population\ta1"));
    std::mt19937 rnd(5);
    TZelkObject o;
    o.Sym = symThematicObject;
    o.Otp = otPoint;
    o.nItem = 1;
    for (int k = 0; k < 5000; ++k) {
        o.Poly[0] = TPoint{int32_t(rnd() % uint32_t(MapW)) & CoordinateMask, int32_t(rnd() % uint32_t(MapH)) & CoordinateMask};
        // Three shares that add up to 36000. a lies in 3000..22999 and b below 33000 - a, so c is
        // at least 3001; a = 10000 and b = 12000 leave c = 14000.
        const int32_t a = 3000 + int32_t(rnd() % 20000), b = int32_t(rnd() % (33000 - a)), c = 36000 - a - b;
        o.ObjectString = QStringLiteral("\tapopulation\tb1\tt34\tg1\td1|2|3\ts%1\tu%2|%3|%4")
                             .arg(200 + int32_t(rnd() % 300)).arg(a).arg(b).arg(c);
        const uint32_t l = d.AddObject(o);
        // All entries share one text; the number ties each to the object just added.
        d.ThematicModel->ObjectList.AddNum(QStringLiteral("pie"), int32_t(l));
    }
    RepaintView(state, d, MapW, MapH, 1, true);
}

}

// Wall time sets the iteration count and the result, so work done on other threads is counted too.
BENCHMARK(BackgroundUnderMap)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5)->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(ResampleBackground)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5)->Repetitions(5)
    ->ReportAggregatesOnly(true);
// The CPU column covers all threads of the process, not just the one that runs the loop.
BENCHMARK(EmptyView)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->MinTime(0.5)->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(SketchStrokes)->ArgNames({"opacity"})->Arg(100)->Arg(90)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()
    ->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(Pies)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->MinTime(0.5)->Repetitions(5)
    ->ReportAggregatesOnly(true);
