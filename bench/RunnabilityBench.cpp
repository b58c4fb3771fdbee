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

TKmd* RunBenchMap()
{
    static TKmd* kmd = [] {
        const QString name = QDir::temp().filePath(QStringLiteral("zelk_runnability_bench.kmd"));
        QFile::remove(name);
        TKmd* k = nullptr;
        if (!WriteNewMapFile(name, true) || !OpenKmd(name, name, true, false, k, true))
            return static_cast<TKmd*>(nullptr);
        SetCurrentKmd(k);
        k->ScaleCs->MapScale = 10000;
        // Top colour first.
        const char* colours[] = {"Purple\tn10\tc0\tm100\ty0\tk0",  "Black\tn1\tc0\tm0\ty0\tk100",
                                 "Brown\tn3\tc0\tm56\ty100\tk18",  "Blue\tn2\tc100\tm0\ty0\tk0",
                                 "DarkGreen\tn5\tc76\tm0\ty91\tk0", "MiddleGreen\tn6\tc50\tm0\ty70\tk0",
                                 "LightGreen\tn7\tc20\tm0\ty40\tk0", "Yellow\tn4\tc0\tm27\ty79\tk0",
                                 "LightYellow\tn8\tc0\tm10\ty40\tk0", "LightBlue\tn9\tc40\tm0\ty0\tk0"};
        for (const char* c : colours) {
            const QString s = QString::fromLatin1(c);
            k->ColorList.AddNum(s, k->AppendParString(s, 9, 0));
        }
        // 40 symbols: areas of vegetation, open land and water, lines of
        // contours, paths, streams and fences, and black points.
        struct TS { uint8_t otp; int32_t number; int16_t colour, width; };
        std::vector<TS> syms;
        for (int i = 0; i < 6; ++i)
            syms.push_back({stAreaSym, 401000 + i * 1000, int16_t(i % 2 ? 8 : 4), 0});   // 401..406
        for (int i = 0; i < 6; ++i)
            syms.push_back({stAreaSym, 406000 + i * 1000 + 1, int16_t(5 + i % 3), 0});
        for (int i = 0; i < 4; ++i)
            syms.push_back({stAreaSym, 301000 + i * 1000, int16_t(i % 2 ? 9 : 2), 0});
        for (int i = 0; i < 6; ++i)
            syms.push_back({stLineSym, 101000 + i, 3, int16_t(14 + i * 4)});
        for (int i = 0; i < 8; ++i)
            syms.push_back({stLineSym, 502000 + i * 1000, 1, int16_t(25 + i * 10)});
        for (int i = 0; i < 4; ++i)
            syms.push_back({stLineSym, 304000 + i * 1000, 2, int16_t(18 + i * 6)});
        for (int i = 0; i < 4; ++i)
            syms.push_back({stAreaSym, 520000 + i * 1000, 1, 0});
        syms.push_back({stLineSym, 707000, 10, 35});
        syms.push_back({stLineSym, 516001, 1, 35});
        for (const TS& s : syms)
            CourseBench::AddPlainSymbol(k, s.otp, s.number, s.colour, s.width);
        k->BuildSymTable();
        const auto P = [](double x, double y) {
            return TPoint{int32_t(x * RunBenchMm) & CoordinateMask, int32_t(y * RunBenchMm) & CoordinateMask};
        };
        uint32_t seed = 12345;
        const auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return double((seed >> 8) & 0xffff) / 65536.0;
        };
        int made = 0;
        while (made < 30000) {
            const TS& s = syms[size_t(made) % syms.size()];
            const double x = next() * 396 + 2, y = next() * 246 + 2;
            if (s.otp == stAreaSym) {
                const double w = 1 + next() * 12, h = 1 + next() * 10;
                CourseBench::AddPlainObject(k, s.number, otArea,
                               {P(x, y), P(std::min(399.0, x + w), y), P(std::min(399.0, x + w), std::min(249.0, y + h)),
                                P(x, std::min(249.0, y + h)), P(x, y)});
            } else {
                std::vector<TPoint> line;
                for (int j = 0; j < 8; ++j)
                    line.push_back(P(std::min(399.0, x + j * 2.0), std::min(249.0, y + 1.5 * std::sin(j + x))));
                CourseBench::AddPlainObject(k, s.number, otLine, line);
            }
            ++made;
        }
        return k;
    }();
    return kmd;
}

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
