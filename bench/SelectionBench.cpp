// Selection: Select All on the map of 1,000,000 objects; a click pick at a
// dense spot and a rubber band over the whole view on a map of 100,000 of
// them; the self-intersection search over 10,000 lines of 2,000 vertices.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "coords/Scale.h"
#include "document/Check.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/Selection.h"
#include "geometry/Intersection.h"
#include "BenchMap.h"

using namespace BenchMaps;

namespace {

constexpr uint32_t SmallCount = 100000;

// The first 100,000 objects of the large map: rows of 1,000 objects 1 mm
// apart, each line about 24 mm long, so some 24 objects lie under any point.
const QString& SmallMap()
{
    static const QString name = [] {
        const QString fileName = QDir::tempPath() + QStringLiteral("/zelk_bench_100k_v1.kmd");
        if (QFileInfo(fileName).size() > int64_t(SmallCount) * (56 + 8 * Vertices))
            return fileName;
        const QString source = fileName + QStringLiteral(".new");
        TKmd* kmd = nullptr;
        if (!WriteNewMapFile(source, false) || !OpenKmd(source, source, true, false, kmd, true))
            qFatal("cannot create the benchmark map");
        for (uint32_t k = 0; k < SmallCount; ++k) {
            MakeObject(k);
            if (!kmd->AppendObject(0, 0, 1, false, false))
                qFatal("append failed");
        }
        kmd->WorkFile.CopyTo(fileName);
        ReleaseMap(kmd);
        QFile::remove(source);
        return fileName;
    }();
    return name;
}

// Zoom 1 on a 1920 × 1080 window: 96 pixels per inch.
void ScreenScale()
{
    ZoomX = 96.0 / 25.4 / 25600;
    ZoomY = -ZoomX;
    OffsetX = 0;
    OffsetY = 100 * 25600;
    SelectToleranceZelk = int32_t(3 / ZoomX) + 128;
    MarkSizeZelk = SelectToleranceZelk;
}

TKmd* SelectionOpen(const QString& name, benchmark::State& state)
{
    TKmd* kmd = nullptr;
    if (!OpenKmd(name, name, false, false, kmd, true)) {
        state.SkipWithError("open failed");
        return nullptr;
    }
    SetCurrentKmd(kmd);
    MapIsOpen = true;
    return kmd;
}

void SelectionClose(TKmd* kmd)
{
    ObjectIteration::DeselectAllObjects();
    MapIsOpen = false;
    SetCurrentKmd(nullptr);
    ReleaseMap(kmd);
}

void SelectAllOneMillion(benchmark::State& state)
{
    TKmd* kmd = SelectionOpen(BenchMap(), state);
    if (!kmd)
        return;
    for (auto _ : state) {
        Selection::SelectAllObjectsCommand();
        benchmark::DoNotOptimize(SelectedObjectCount);
    }
    state.counters["selected"] = double(SelectedObjectCount);
    SelectionClose(kmd);
}
BENCHMARK(SelectAllOneMillion)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void ClickPickAtADenseSpot(benchmark::State& state)
{
    TKmd* kmd = SelectionOpen(SmallMap(), state);
    if (!kmd)
        return;
    ScreenScale();
    // Among the lines and areas of row 50, 30 mm from the left.
    const TPoint p{30 * 25600 + 640, 50 * 25600 + 3 * 1280};
    CursorPosMap = p;
    uint32_t picked = 0;
    for (auto _ : state) {
        ObjectIteration::DeselectAllObjects();
        EditSys::InitMarkFlags(true, true);
        Check::SelectObjects(LRect{p.x, p.y, p.x, p.y}, 0);
        picked = SingleSelectedObject;
        benchmark::DoNotOptimize(picked);
    }
    state.counters["picked"] = double(picked);
    SelectionClose(kmd);
}
BENCHMARK(ClickPickAtADenseSpot)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void RubberBandOverTheWholeView(benchmark::State& state)
{
    TKmd* kmd = SelectionOpen(SmallMap(), state);
    if (!kmd)
        return;
    ScreenScale();
    // 1920 × 1080 pixels at zoom 1: 508 × 286 mm from the view's top left.
    const LRect view{0, 100 * 25600 - 286 * 25600, 508 * 25600, 100 * 25600};
    for (auto _ : state) {
        ObjectIteration::DeselectAllObjects();
        EditSys::InitMarkFlags(true, true);
        Check::SelectObjects(view, 0);
        benchmark::DoNotOptimize(SelectedObjectCount);
    }
    state.counters["selected"] = double(SelectedObjectCount);
    SelectionClose(kmd);
}
BENCHMARK(RubberBandOverTheWholeView)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

// Lines that do not cross themselves (a zigzag going right), so every pair is looked at.
void SelfIntersectionSearch(benchmark::State& state)
{
    const int lines = int(state.range(0));
    TZelkObject line;
    line.Init(-1, otLine, 0, 0);
    for (int32_t i = 0; i < 2000; ++i)
        line.AddPoint({i * 2560, (i % 2) * 25600});
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (int k = 0; k < lines; ++k)
            found += Intersection::IsSelfIntersecting(line) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.counters["lines"] = lines;
    state.counters["crossing"] = found;
}
BENCHMARK(SelfIntersectionSearch)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

}
