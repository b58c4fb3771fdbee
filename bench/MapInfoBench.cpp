// Map information's counts over the 1,000,000-object map, beside the least
// they need: one plain pass of GetObjectIndex over every entry. Goal: the
// counts within 1.5 times the plain pass.
#include <benchmark/benchmark.h>

#include "BenchMap.h"
#include "document/Files.h"
#include "reports/MapInfo.h"

namespace {

TKmd* OpenBenchMap()
{
    TKmd* kmd = nullptr;
    if (!OpenKmd(BenchMaps::SymbolizedBenchMap(), BenchMaps::SymbolizedBenchMap(), false, false, kmd, true))
        qFatal("cannot open the benchmark map");
    SetCurrentKmd(kmd);
    MapIsOpen = true;
    return kmd;
}

void Close(TKmd* kmd)
{
    MapIsOpen = false;
    SetCurrentKmd(nullptr);
    ReleaseMap(kmd);
}

void PlainGetObjectIndexPass(benchmark::State& state)
{
    TKmd* kmd = OpenBenchMap();
    for (auto _ : state) {
        uint32_t live = 0;
        for (uint32_t l = 1; l <= kmd->nIndex; ++l)
            live += kmd->GetObjectIndex(l, false) ? 1 : 0;
        benchmark::DoNotOptimize(live);
    }
    Close(kmd);
}
BENCHMARK(PlainGetObjectIndexPass)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);

void MapInformationCounts(benchmark::State& state)
{
    TKmd* kmd = OpenBenchMap();
    for (auto _ : state) {
        MapInfo::TObjectCounts c = MapInfo::CountObjects(*kmd);
        benchmark::DoNotOptimize(c);
    }
    Close(kmd);
}
BENCHMARK(MapInformationCounts)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);

}
