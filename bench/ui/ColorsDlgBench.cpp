// ColorsDlgBench.cpp — opening the colour table editor with 100 colours on
// the map of 1,000,000 objects, with its usage columns and with Shift held.
#include <benchmark/benchmark.h>

#include "BenchMap.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "symbols/Colors.h"
#include "symbols/ui/ColorsDlg.h"

using namespace BenchMaps;

namespace {

TKmd* ColorsDlgOpenMap()
{
    static TKmd* kmd = [] {
        TKmd* k = nullptr;
        if (!OpenKmd(SymbolizedBenchMap(), SymbolizedBenchMap(), false, false, k, true))
            qFatal("cannot open the benchmark map");
        for (int n = 4; n <= 100; ++n)
            k->ColorList.AddNum(MakeColorString(QStringLiteral("C%1").arg(n), n, 0, 0, 0, n, false, 100), 0);
        SetCurrentKmd(k);
        MapIsOpen = true;
        return k;
    }();
    return kmd;
}

void OpenTheColourTable(benchmark::State& state)
{
    ColorsDlgOpenMap();
    const bool shift = state.range(0) != 0;
    for (auto _ : state) {
        ColorsDlg().Open(shift);
        ColorsDlg().hide();
    }
}
BENCHMARK(OpenTheColourTable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}
