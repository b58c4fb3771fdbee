// Sorting the symbol box by usage and selecting the used symbols: 500
// symbols on the symbolised map of 1,000,000 objects.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "document/Files.h"
#include "document/Kmd.h"
#include "symbols/SymBoxCommands.h"
#include "BenchMap.h"

using namespace BenchMaps;

namespace {

// The map's three symbols and 497 line symbols of its colours in memory.
struct TOpenMap {
    // The process number keeps two runs at the same time from sharing a copy.
    QString Copy = QDir::tempPath() + QStringLiteral("/zelk_bench_symbox_%1.kmd").arg(QCoreApplication::applicationPid());
    TKmd* Map = nullptr;
    bool Open()
    {
        // QFile::copy does not overwrite, so a leftover copy would make it fail.
        QFile::remove(Copy);
        if (!QFile::copy(SymbolizedBenchMap(), Copy) || !OpenKmd(Copy, Copy, false, false, Map, true))
            return false;
        SetCurrentKmd(Map);
        for (int i = 0; i < 497; ++i) {
            auto* line = static_cast<PLineSym>(NewSymbolRecord(stLineSym));
            // Numbers run from 300000 to 796000 in steps of 1000, so none occurs twice among the
            // added symbols.
            line->SymNum = 300000 + 1000 * i;
            // Cycles through colours 1, 2 and 3.
            line->LineColor = int16_t(1 + i % 3);
            line->LineWidth = 25;
            Symbols::CheckSymbol(line);
            Map->Symbols->SymList.Add(line);
        }
        // Needed after the additions, which went straight into the list, so that the table covers
        // them too.
        Map->Symbols->BuildSymTable();
        return true;
    }
    // Runs after a failed Open as well, when Map may still be null.
    ~TOpenMap()
    {
        SetCurrentKmd(nullptr);
        if (Map)
            ReleaseMap(Map);
        QFile::remove(Copy);
    }
};

void SortByUsageFrequency(benchmark::State& state)
{
    // Made anew for each repetition: sorting changes the order of the list, and a second pass
    // would start from a sorted one.
    TOpenMap m;
    if (!m.Open()) {
        state.SkipWithError("open failed");
        return;
    }
    for (auto _ : state)
        SymBox::SortSymbolsByUsageFrequency();
    state.counters["symbols"] = double(m.Map->Symbols->SymList.Count());
}
BENCHMARK(SortByUsageFrequency)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

void SelectUsedSymbols(benchmark::State& state)
{
    // Opened before the loop, so copying and opening the map are not timed.
    TOpenMap m;
    if (!m.Open()) {
        state.SkipWithError("open failed");
        return;
    }
    for (auto _ : state)
        SymBox::SelectUsedSymbols();
    state.counters["symbols"] = double(m.Map->Symbols->SymList.Count());
}
BENCHMARK(SelectUsedSymbols)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

}
