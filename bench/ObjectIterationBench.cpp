// Iterating the objects of a 200 x 200 mm view rectangle in a map of
// 1,000,000 objects. The map is the one the opening benchmark writes (same
// name and content), made here when it is missing.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>

#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "BenchMap.h"

using namespace BenchMaps;

namespace {

void IterateViewRectangle(benchmark::State& state)
{
    const QString& name = BenchMap();
    TKmd* kmd = nullptr;
    if (!OpenKmd(name, name, false, false, kmd, true)) {
        state.SkipWithError("open failed");
        return;
    }
    // Objects lie 1 mm apart in rows of 1,000 mm; the view is in the middle.
    const LRect view{400 * 25600, 400 * 25600, 600 * 25600, 600 * 25600};
    uint64_t found = 0;
    for (auto _ : state) {
        found = 0;
        ObjectIteration::FirstObject(*kmd, 0);
        while (ObjectIteration::GetNextObjectInViewRectangle(*kmd, view))
            ++found;
        benchmark::DoNotOptimize(found);
    }
    state.counters["objects"] = double(found);
    ReleaseMap(kmd);
}
BENCHMARK(IterateViewRectangle)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);

void IterateViewRectangleByColour(benchmark::State& state)
{
    const QString& name = BenchMap();
    TKmd* kmd = nullptr;
    if (!OpenKmd(name, name, false, false, kmd, true)) {
        state.SkipWithError("open failed");
        return;
    }
    const LRect view{400 * 25600, 400 * 25600, 600 * 25600, 600 * 25600};
    for (auto _ : state) {
        uint64_t found = 0;
        ObjectIteration::FirstObject(*kmd, 0);
        while (ObjectIteration::NextObject(*kmd, view, 5))
            ++found;
        benchmark::DoNotOptimize(found);
    }
    ReleaseMap(kmd);
}
BENCHMARK(IterateViewRectangleByColour)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);

}
