// SketchAppExportBench.cpp — the sketch app's transfer set of a 40 × 30 cm map
// at 1,270 dpi (48 tiles of 2,500 pixels) against one PNG export of the same
// extent, and the export's peak memory, which must stay below two tiles'
// rasters and 64 MB.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <QDir>
#include <QFile>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ZelkObject.h"
#include "exchange/ExpPng.h"
#include "online/ZelkMobileDataTransferSys.h"

namespace {

constexpr int32_t SketchAppMm = 25600;
constexpr double SketchAppDpi = 1270;   // a tile is 50 mm

double SketchAppPeakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

// A map of graphic lines inside 400 × 300 mm, current and open.
TKmd* SketchAppBenchMap()
{
    static TKmd* kmd = [] {
        const QString name = QDir::temp().filePath(QStringLiteral("zelk_sketch_app_bench.kmd"));
        TKmd* k = nullptr;
        if (!WriteNewMapFile(name, false) || !OpenKmd(name, name, false, false, k, true))
            qFatal("cannot create the benchmark map");
        k->ScaleCs->MapScale = 10000;
        SetCurrentKmd(k);
        MapIsOpen = true;
        for (int32_t i = 0; i < 2000; ++i) {
            LMain.Init(symGraphicObject, otLine, 0, 0);
            LMain.LineWidth = 20;
            const int32_t x = 2 * SketchAppMm + (i * 7919 % 396) * SketchAppMm, y = 2 * SketchAppMm + (i * 104729 % 296) * SketchAppMm;
            LMain.AddPoint({x, y});
            LMain.AddPoint({std::min(x + 30 * SketchAppMm, 398 * SketchAppMm), std::min(y + 10 * SketchAppMm, 298 * SketchAppMm)});
            if (!k->AppendObject(0, 0, isNormal, false, false))
                qFatal("append failed");
        }
        // The frame, its line inside 400 × 300 mm: 8 × 6 tiles.
        LMain.Init(symGraphicObject, otLine, 0, 0);
        LMain.LineWidth = 20;
        for (TPoint p : {TPoint{SketchAppMm, SketchAppMm}, TPoint{399 * SketchAppMm, SketchAppMm}, TPoint{399 * SketchAppMm, 299 * SketchAppMm}, TPoint{SketchAppMm, 299 * SketchAppMm}})
            LMain.AddPoint(p);
        k->AppendObject(0, 0, isNormal, false, false);
        return k;
    }();
    return kmd;
}

// arg 0: the transfer set, 1: one PNG of the same extent.
void SketchAppExport(benchmark::State& state)
{
    TKmd* kmd = SketchAppBenchMap();
    const QString folder = QDir::temp().filePath(QStringLiteral("zelk_sketch_app_bench/"));
    const bool png = state.range(0) != 0;
    state.SetLabel(png ? "one PNG of the extent" : "transfer set, 48 tiles");
    const double before = SketchAppPeakRssMb();
    int64_t files = 0;
    for (auto _ : state) {
        if (png) {
            QDir().mkpath(folder);
            // The tiles' extent: 400 × 300 mm.
            LRect r{0, 0, 400 * SketchAppMm, 300 * SketchAppMm};
            benchmark::DoNotOptimize(ExpPng::ExpPngFile(r, SketchAppDpi, folder + QStringLiteral("one.png"), false, false,
                                                        false, 0));
        } else {
            TZelkAppExportSettings settings;
            settings.TmpProjectExportPath = folder;
            settings.iMapAsPngResolution = int32_t(SketchAppDpi);
            QStringList list;
            TZelkAppExport().DoExport(settings, list);
            files = list.size();
        }
    }
    if (!png)
        state.counters["files"] = double(files);
    state.counters["rss_growth_MB"] = SketchAppPeakRssMb() - before;
    state.counters["two_tiles_MB"] = 2.0 * 2500 * 2500 * 3 / 1048576;
    QDir(folder).removeRecursively();
    (void)kmd;
}

}

BENCHMARK(SketchAppExport)
    ->ArgNames({"png"})
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
