// Part of the 1,000,000-object map into a new map file: a rectangle around
// the whole map and an A4 window of it, against saving the map itself.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

#include "BenchMap.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "exchange/ExpGlobal.h"
#include "exchange/ExpPartOfMap.h"

using namespace BenchMaps;

namespace {

QString Target(const QString& name) { return QDir::tempPath() + QStringLiteral("/zelk_bench_partofmap_") + name; }

// Works on a copy, so that the shared benchmark map stays as it is. On null no global has been
// set, and callers return without calling ExpPartOfMapClose.
TKmd* ExpPartOfMapOpenAs(const QString& target) {
    QFile::remove(target);
    QFile::copy(SymbolizedBenchMap(), target);
    TKmd* kmd = nullptr;
    if (!OpenKmd(target, target, false, false, kmd, true))
        return nullptr;
    SetCurrentKmd(kmd);
    MapIsOpen = true;
    return kmd;
}

void ExpPartOfMapClose(TKmd* kmd, const QString& target) {
    MapIsOpen = false;
    SetCurrentKmd(nullptr);
    ReleaseMap(kmd);
    QFile::remove(target);
}

void SaveMapForComparison(benchmark::State& state) {
    const QString target = Target(QStringLiteral("map.kmd"));
    TKmd* kmd = ExpPartOfMapOpenAs(target);
    if (!kmd) {
        state.SkipWithError("open failed");
        return;
    }
    for (auto _ : state) {
        // Set before each save, so that every iteration saves a map marked as changed.
        kmd->FileChanged = true;
        if (!Files::SaveFile(false))
            state.SkipWithError("save failed");
    }
    ExpPartOfMapClose(kmd, target);
}
BENCHMARK(SaveMapForComparison)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// state.range(0): 0 the whole map, 1 an A4 window in its middle.
void ExportPartOfMap(benchmark::State& state) {
    const QString source = Target(QStringLiteral("source.kmd"));
    const QString out = Target(QStringLiteral("out.kmd"));
    TKmd* kmd = ExpPartOfMapOpenAs(source);
    if (!kmd) {
        state.SkipWithError("open failed");
        return;
    }
    // The objects lie on a 1,000 × 1,000 mm grid from the origin.
    const LRect all{-5 * 25600, -5 * 25600, 1010 * 25600, 1010 * 25600};
    // With 25600 units to the millimetre this is 605 - 395 = 210 mm by 648 - 351 = 297 mm, about
    // the point (500, 499.5). The whole-map rectangle above leaves a margin of 5 mm before the
    // origin and reaches to 1010 mm.
    const LRect a4{395 * 25600, 351 * 25600, 605 * 25600, 648 * 25600};
    for (auto _ : state) {
        // The rectangle travels through a global, which has to be set before RectangleBoundary
        // makes the boundary from it. Any other argument, here 2, gives a 1 mm square from -9 to
        // -8 mm, which holds no grid point: the cost of an export with nothing of the grid inside.
        ExpGlobal::PartOfMapRectangle = state.range(0) == 0 ? all : state.range(0) == 1 ? a4 : LRect{-9 * 25600, -9 * 25600, -8 * 25600, -8 * 25600};
        ExpPartOfMap::TBoundary b;
        ExpPartOfMap::RectangleBoundary(*kmd, b);
        if (!ExpPartOfMap::ExportPartOfMap(*kmd, out, b, {}))
            state.SkipWithError("export failed");
        // Reading the size and removing the file are not timed; without the removal the next
        // export would meet an existing target.
        state.PauseTiming();
        state.counters["MB"] = double(QFileInfo(out).size()) / 1e6;
        QFile::remove(out);
        state.ResumeTiming();
    }
    ExpPartOfMapClose(kmd, source);
}
BENCHMARK(ExportPartOfMap)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
