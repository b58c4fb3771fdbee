// Pasting two symbols into the map of 1,000,000 objects: the paste stores
// them and refreshes the objects of every symbol number.
#include <benchmark/benchmark.h>

#include "document/Files.h"
#include "document/Kmd.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"
#include "symbols/SymbolsCommands.h"
#include "BenchMap.h"

using namespace BenchMaps;

namespace {

void PasteTwoSymbolsIntoOneMillion(benchmark::State& state)
{
    TKmd* kmd = nullptr;
    if (!OpenKmd(SymbolizedBenchMap(), SymbolizedBenchMap(), false, false, kmd, true)) {
        state.SkipWithError("open failed");
        return;
    }
    SetCurrentKmd(kmd);
    MapIsOpen = true;
    // The map's own line and area symbol, as another instance would offer them.
    const TSymList& list = kmd->Symbols->SymList;
    QByteArray block;
    for (int i = 0; i < list.Count(); ++i)
        if (list.GetSym(i)->SymNum == 102000 || list.GetSym(i)->SymNum == 103000)
            block += SymToBytes(list.GetSym(i));
    block += QByteArray(4, '\0');
    kmd->Symbols->SymIndex = 0;
    kmd->Symbols->ActSym = list.GetSym(0);
    int pasted = 0;
    for (auto _ : state)
        pasted = Symbols::PasteSymbols(block);
    state.counters["pasted"] = pasted;
    MapIsOpen = false;
    SetCurrentKmd(nullptr);
    ReleaseMap(kmd);
}
BENCHMARK(PasteTwoSymbolsIntoOneMillion)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}
