// The sketch saved as an image of 196,000,000 pixels (a 280 mm square at
// 0.02 mm), against the PNG export of the same extent and pixel size with the
// same drawing code: the image may take at most 1.2 times the export. Peak
// memory is reported.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "coords/Scale.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/Undo.h"
#include "exchange/ExpGlobal.h"
#include "exchange/ExpPng.h"
#include "sketch/SketchLayerSys.h"

namespace {

double SketchImagePeakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

// A map with a few strokes over a 280 mm square, current.
TKmd* SketchImageMap(const QString& folder)
{
    const QString name = folder + QStringLiteral("/sketch_image_bench.kmd");
    QFile::remove(name);
    TKmd* kmd = nullptr;
    if (!WriteNewMapFile(name, false) || !OpenKmd(name, name, false, false, kmd, true))
        return nullptr;
    SetCurrentKmd(kmd);
    MapIsOpen = true;
    Undo::UndoEnabled = false;
    TSketchLayer& s = *kmd->SketchLayer;
    s.CheckLayer();
    constexpr int32_t side = 280 * MapUnitsPerMm;
    for (int k = 0; k < 40; ++k) {
        TSketchFeature f;
        f.width = 0;
        f.color = uint32_t(0x0000FF * (k % 2));
        f.Status = skNormal;
        for (int j = 0; j <= 40; ++j)
            f.sketchpoints.push_back({j * side / 40, (k * side / 40 + j * side / 160) % side});
        f.sketchpoints.push_back({0, 0});
        f.sketchpoints.push_back({side, side});
        s.AppendFeature(f);
    }
    Undo::UndoEnabled = true;
    return kmd;
}

// arg 0: the sketch image; 1: the PNG export of that extent.
void SketchImage196Mpx(benchmark::State& state)
{
    const QString folder = QDir::tempPath() + QStringLiteral("/zelk_sketch_image_bench");
    QDir().mkpath(folder);
    TKmd* kmd = SketchImageMap(folder);
    if (!kmd) {
        state.SkipWithError("map failed");
        return;
    }
    const bool image = state.range(0) == 0;
    state.SetLabel(image ? "sketch image" : "PNG export of the extent");
    LRect rc{};
    kmd->SketchLayer->GetExtent(rc, LRect{0, 0, 0, 0});
    const QString png = folder + QStringLiteral("/export.png");
    for (auto _ : state) {
        if (image) {
            const QString file = kmd->SketchLayer->SaveAsImage(16, false);
            benchmark::DoNotOptimize(file);
            state.PauseTiming();
            QFile::remove(file);
            state.ResumeTiming();
        } else {
            ExpGlobal::ExportFormat = 8;
            benchmark::DoNotOptimize(ExpPng::ExpPngFile(rc, 25.4 / 0.02, png, true, true, false, 8));
            ExpGlobal::ExportFormat = 0;
        }
    }
    state.counters["megapixels"] = double(rc.x2 - rc.x1) / 512 * (double(rc.y2 - rc.y1) / 512) / 1e6;
    state.counters["peak_rss_mb"] = SketchImagePeakRssMb();
    MapIsOpen = false;
    SetCurrentKmd(nullptr);
    ReleaseMap(kmd);
    QDir(folder).removeRecursively();
}
BENCHMARK(SketchImage196Mpx)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

}
