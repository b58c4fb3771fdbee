// ImpassableFeaturesBench.cpp — the impassable-features image of a 40 × 30 cm
// course-setting map at 0.05 mm a pixel (8,000 × 6,000 pixels) beside the
// 1-bit TIFF export of the same extent, and the image while the route graph
// collects the outline corners of impassable objects. The map is written by
// our own document code: buildings, roads, fences, water, open land and
// contours, about 20,000 objects.
#include <benchmark/benchmark.h>

#include "CourseBenchMap.h"

#include <cmath>
#include <cstring>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "course/Cs.h"
#include "course/ImpassableFeatures.h"
#include "course/RouteAnalyzer.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "exchange/ExpTiff.h"
#include "render/KmdRenderDocument.h"
#include "render/RasterBuffers.h"
#include "render/Redraw.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace {

// Builds one map on first use and draws the same extent of it in three ways, chosen by the
// benchmark's argument. ImpBenchPrepare runs before the timed loop: it sets the global drawing
// state and makes the map current, so building the map is not measured. The drawing code is
// steered through globals, and the loop sets the render document or the collecting flag just
// before a call and resets it right after.
constexpr int32_t ImpBenchMm = 25600;
// In map units the sheet is 400 * 25600 = 10,240,000 wide and 7,680,000 high. A pixel of 0.05 mm
// is 1280 units, which gives the 8,000 by 6,000 pixels.
const LRect ImpBenchExtent{0, 0, 400 * ImpBenchMm, 300 * ImpBenchMm};

QString ImpBenchFile(const char* name) { return QDir::temp().filePath(QString::fromLatin1(name)); }

TKmd* ImpBenchMap()
{
    // Built once and kept for the life of the process. A failure is kept as well: the null pointer
    // is returned on later calls without another try.
    static TKmd* kmd = [] {
        const QString name = ImpBenchFile("zelk_impassable_bench.kmd");
        QFile::remove(name);
        TKmd* k = nullptr;
        if (!WriteNewMapFile(name, true) || !OpenKmd(name, name, true, false, k, true))
            return static_cast<TKmd*>(nullptr);
        SetCurrentKmd(k);
        k->ScaleCs->MapScale = 10000;
        for (const char* c : {"Black\tn1\tc0\tm0\ty0\tk100", "Blue\tn2\tc100\tm0\ty0\tk0",
                              "Brown\tn3\tc0\tm56\ty100\tk18", "Yellow\tn4\tc0\tm27\ty79\tk0"}) {
            const QString s = QString::fromLatin1(c);
            k->ColorList.AddNum(s, k->AppendParString(s, 9, 0));
        }
        CourseBench::AddPlainSymbol(k, stPointSym, 701000, 1, 0, 1);
        CourseBench::AddPlainSymbol(k, stLineSym, 101000, 3, 14);
        CourseBench::AddPlainSymbol(k, stAreaSym, 401000, 4, 0);
        CourseBench::AddPlainSymbol(k, stAreaSym, 301000, 2, 0);
        CourseBench::AddPlainSymbol(k, stAreaSym, 521000, 1, 0);
        CourseBench::AddPlainSymbol(k, stLineSym, 502000, 1, 60);
        CourseBench::AddPlainSymbol(k, stLineSym, 516000, 1, 40);
        // Comes after the seven symbols have been added and before the first object uses one.
        k->BuildSymTable();
        const auto P = [](double x, double y) {
            // Takes millimetres on the sheet: 2 mm becomes 51,200 units. The mask then keeps just
            // the bits that belong to the coordinate.
            return TPoint{int32_t(x * ImpBenchMm) & CoordinateMask, int32_t(y * ImpBenchMm) & CoordinateMask};
        };
        // Contours across the sheet, 2.5 mm apart.
        for (int i = 0; i < 120; ++i) {
            std::vector<TPoint> c;
            // Each contour has 201 points, 2 mm apart. The phase shifts by i, so neighbours differ
            // in shape, yet with waves of 1.2 mm they stay more than 1.3 mm apart vertically and
            // do not cross.
            for (int j = 0; j <= 200; ++j)
                c.push_back(P(j * 2, i * 2.5 + 1.2 * std::sin(j * 0.15 + i)));
            CourseBench::AddPlainObject(k, 101000, otLine, c);
        }
        // Blocks of buildings with roads between them, open land and ponds.
        for (int bx = 0; bx < 20; ++bx)
            for (int by = 0; by < 15; ++by) {
                // The 20 by 15 blocks of 20 mm cover the sheet. Each holds 52 objects: one open
                // area, 49 buildings, a pond and a fence.
                const double x0 = bx * 20, y0 = by * 20;
                CourseBench::AddPlainObject(k, 401000, otArea, {P(x0 + 1, y0 + 1), P(x0 + 19, y0 + 1), P(x0 + 19, y0 + 19),
                                                   P(x0 + 1, y0 + 19), P(x0 + 1, y0 + 1)});
                for (int i = 0; i < 7; ++i)
                    for (int j = 0; j < 7; ++j) {
                        // Buildings of 1.6 by 1.4 mm repeat every 2.4 mm, leaving gaps of 0.8 and
                        // 1 mm. The last one ends 18 mm into the block, inside the open land that
                        // ends at 19.
                        const double x = x0 + 2 + i * 2.4, y = y0 + 2 + j * 2.4;
                        CourseBench::AddPlainObject(k, 521000, otArea,
                                       {P(x, y), P(x + 1.6, y), P(x + 1.6, y + 1.4), P(x, y + 1.4), P(x, y)});
                    }
                std::vector<TPoint> pond;
                for (int a = 0; a <= 24; ++a)
                    pond.push_back(P(x0 + 10 + 2 * std::cos(a * M_PI / 12), y0 + 10 + 1.5 * std::sin(a * M_PI / 12)));
                // At a = 24 the angle is a full turn, but rounding can put the point a unit away
                // from the first. Copying the first point closes the ring exactly.
                pond.back() = pond.front();
                CourseBench::AddPlainObject(k, 301000, otArea, pond);
                CourseBench::AddPlainObject(k, 516000, otLine, {P(x0 + 1, y0 + 1), P(x0 + 19, y0 + 3), P(x0 + 19, y0 + 19)});
            }
        // Roads run on the block borders, in the 2 mm strip between neighbouring open areas: 21
        // upright ones here and 16 level ones below.
        for (int i = 0; i <= 20; ++i)
            CourseBench::AddPlainObject(k, 502000, otLine, {P(i * 20, 0), P(i * 20, 300)});
        for (int j = 0; j <= 15; ++j)
            CourseBench::AddPlainObject(k, 502000, otLine, {P(0, j * 20), P(400, j * 20)});
        return k;
    }();
    return kmd;
}

bool ImpBenchPrepare()
{
    // A fixed answer for the screen size keeps the drawing independent of the machine's display.
    ScreenAreaHook = [] { return TScreenArea{QSize(1920, 1080), QSize(1920, 1080)}; };
    AntiAlias = false;
    UserAbort = false;
    TKmd* kmd = ImpBenchMap();
    if (!kmd)
        return false;
    // ImpBenchMap makes the map current just when it builds it; on later calls another map, or
    // none, may be current.
    SetCurrentKmd(kmd);
    kmd->TiffPar = QStringLiteral("\tc1");
    kmd->ExportPar = QStringLiteral("TIFF\tw1\ti0.5");
    return true;
}

// arg 0: 0 the 1-bit TIFF export, 1 the impassable-features image, 2 the image while collecting vertices.
void ImpassableFeaturesImage(benchmark::State& state)
{
    if (!ImpBenchPrepare()) {
        state.SkipWithError("no map");
        return;
    }
    TKmd* kmd = ImpBenchMap();
    const int64_t what = state.range(0);
    const QString file = ImpBenchFile("zelk_impassable_bench.tif");
    state.SetLabel(what == 0 ? "1-bit TIFF export" : what == 1 ? "impassable-features image" : "image, collecting vertices");
    TKmdRenderDocument doc(*kmd);
    size_t vertices = 0;
    for (auto _ : state) {
        // Emptied in every round, so the counter shows the corners of one image and not a sum.
        RouteAnalyzerUnit::ImpassableObjectVertices().clear();
        if (what == 0) {
            // The document is a local of this function, so the previous pointer is put back before
            // the global could outlive it.
            TRenderDocument* saved = CurrentRenderDocument;
            CurrentRenderDocument = &doc;
            // 508 dots per inch is 25.4 / 508 = 0.05 mm a pixel, the size the other two cases pass
            // directly.
            benchmark::DoNotOptimize(ExpTiff::ExpTiffFile(ImpBenchExtent, 508, ExpTiff::tmBW1, file, false, false, false));
            CurrentRenderDocument = saved;
        } else {
            RouteAnalyzerUnit::IsCollectingImpassableVertices = what == 2;
            // The call gets a fresh copy of the name, so the original still serves for the size
            // and the removal below.
            QString name = file;
            benchmark::DoNotOptimize(ImpassableFeatures::PrepareImpassableFeaturesMapImage(kmd, ImpBenchExtent, 0.05, name));
            RouteAnalyzerUnit::IsCollectingImpassableVertices = false;
        }
        vertices = RouteAnalyzerUnit::ImpassableObjectVertices().size();
    }
    state.counters["vertices"] = double(vertices);
    state.counters["file_MB"] = double(QFileInfo(file).size()) / 1048576;
    RouteAnalyzerUnit::ImpassableObjectVertices().clear();
    QFile::remove(file);
    QFile::remove(ImpBenchFile("zelk_impassable_bench.tfw"));
}

}

BENCHMARK(ImpassableFeaturesImage)
    ->ArgNames({"what"})
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
