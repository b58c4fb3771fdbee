// Optimize/Repair of the 1,000,000-object map without its dialog, as the bulk
// commands run it; each run starts from a fresh copy, so every run rewrites
// the same map.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "BenchMap.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/Optimize.h"

using namespace BenchMaps;

namespace {

// Times Optimize::Command(false) alone, since copying, opening and releasing the map all happen
// while the timer is paused. A pass makes a temporary copy of the cached map, opens it, publishes
// it through SetCurrentKmd and MapIsOpen, and runs the command. File sizes then come from
// Optimize::LastResult and the object count from the map itself, which is why the map is released
// only after the counters are set.
void OptimizeOptimizeSilent(benchmark::State& state)
{
    const QString& map = SymbolizedBenchMap();
    const QString target = QDir::tempPath() + QStringLiteral("/zelk_bench_optimize.kmd");
    for (auto _ : state) {
        state.PauseTiming();
        // QFile::copy refuses to overwrite, so a copy left by an interrupted run has to go first.
        QFile::remove(target);
        QFile::copy(map, target);
        TKmd* kmd = nullptr;
        if (!OpenKmd(target, target, false, false, kmd, true)) {
            state.SkipWithError("open failed");
            return;
        }
        SetCurrentKmd(kmd);
        MapIsOpen = true;
        state.ResumeTiming();
        const bool ok = Optimize::Command(false);
        state.PauseTiming();
        if (!ok)
            state.SkipWithError("optimize failed");
        state.counters["old_MB"] = double(Optimize::LastResult().OldFileSize) / 1e6;
        state.counters["new_MB"] = double(Optimize::LastResult().NewFileSize) / 1e6;
        state.counters["objects"] = double(kmd->nIndex);
        MapIsOpen = false;
        SetCurrentKmd(nullptr);
        ReleaseMap(kmd);
        QFile::remove(target);
        state.ResumeTiming();
    }
}
BENCHMARK(OptimizeOptimizeSilent)->Name("OptimizeSilent")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
