// Selecting searches: duplicates among 200,000 objects (a quarter of them
// copies), and select by property on the map of 1,000,000 objects against
// one plain read pass over the same objects.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/SelectByProperties.h"
#include "document/SelectDuplicateObjects.h"
#include "BenchMap.h"

using namespace BenchMaps;

namespace {

constexpr uint32_t DuplicateMapCount = 200000;

// The objects of the large map, every fourth one followed by a copy of itself.
const QString& DuplicateMap()
{
    static const QString name = [] {
        const QString fileName = QDir::tempPath() + QStringLiteral("/zelk_bench_200k_duplicates_v1.kmd");
        if (QFileInfo(fileName).size() > int64_t(DuplicateMapCount) * (56 + 8 * Vertices))
            return fileName;
        const QString source = fileName + QStringLiteral(".new");
        TKmd* kmd = nullptr;
        if (!WriteNewMapFile(source, false) || !OpenKmd(source, source, true, false, kmd, true))
            qFatal("cannot create the benchmark map");
        for (uint32_t k = 0; kmd->nIndex < DuplicateMapCount; ++k) {
            MakeObject(k);
            if (!kmd->AppendObject(0, 0, 1, false, false))
                qFatal("append failed");
            if (k % 3 == 0 && kmd->nIndex < DuplicateMapCount) {
                MakeObject(k);
                if (!kmd->AppendObject(0, 0, 1, false, false))
                    qFatal("append failed");
            }
        }
        kmd->WorkFile.CopyTo(fileName);
        ReleaseMap(kmd);
        QFile::remove(source);
        return fileName;
    }();
    return name;
}

TKmd* SelectionSearchOpen(const QString& name, benchmark::State& state)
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

void SelectionSearchClose(TKmd* kmd)
{
    ObjectIteration::DeselectAllObjects();
    MapIsOpen = false;
    SetCurrentKmd(nullptr);
    ReleaseMap(kmd);
}

void DuplicatesAmong200000(benchmark::State& state)
{
    TKmd* kmd = SelectionSearchOpen(DuplicateMap(), state);
    if (!kmd)
        return;
    uint32_t found = 0;
    for (auto _ : state) {
        found = SelectDuplicateObjects::Command(false);
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = double(found);
    SelectionSearchClose(kmd);
}
BENCHMARK(DuplicatesAmong200000)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

// What select by property cannot do without: every object read once.
void ReadPassOneMillion(benchmark::State& state)
{
    TKmd* kmd = SelectionSearchOpen(SymbolizedBenchMap(), state);
    if (!kmd)
        return;
    uint64_t items = 0;
    for (auto _ : state) {
        items = 0;
        for (uint32_t l = 1; l <= kmd->nIndex; ++l)
            if (kmd->GetObject(l, LMain, false))
                items += LMain.nItem;
        benchmark::DoNotOptimize(items);
    }
    SelectionSearchClose(kmd);
}
BENCHMARK(ReadPassOneMillion)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

// Objects of 20 vertices or more: every object is read and selected.
void SelectByPropertyOneMillion(benchmark::State& state)
{
    // Objects whose symbol is missing are never selected: the map with its symbols.
    TKmd* kmd = SelectionSearchOpen(SymbolizedBenchMap(), state);
    if (!kmd)
        return;
    uint32_t selected = 0;
    const SelectByProperties::TQuery query{SelectByProperties::pVertices, SelectByProperties::opGreaterEqual, 20,
                                           SelectByProperties::smAllObjects, QString()};
    for (auto _ : state) {
        selected = SelectByProperties::SelectObjects(query);
        benchmark::DoNotOptimize(selected);
    }
    state.counters["selected"] = double(selected);
    SelectionSearchClose(kmd);
}
BENCHMARK(SelectByPropertyOneMillion)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}
