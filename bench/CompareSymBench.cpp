// The comparison report of two sets of 700 symbols, the current map being a
// copy of the symbolised map of 1,000,000 objects, with "used symbols only"
// so that every entry needs its object count.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "document/Files.h"
#include "document/Kmd.h"
#include "symbols/CompareSym.h"
#include "BenchMap.h"

using namespace BenchMaps;

namespace {

// 700 line symbols in memory, every seventh differing between the two sets.
void AddSymbols(TKmd& kmd, bool reference)
{
    for (int i = 0; i < 700; ++i) {
        auto* line = static_cast<PLineSym>(NewSymbolRecord(stLineSym));
        line->SymNum = 200000 + 1000 * i;
        line->LineColor = 1;
        line->LineWidth = int16_t(reference && i % 7 == 0 ? 30 : 25);
        line->MainLength = 200;
        kmd.Symbols->SymList.Add(line);
    }
}

void CompareTwoSetsOverOneMillionObjects(benchmark::State& state)
{
    const QString copy = QDir::tempPath() + QStringLiteral("/zelk_bench_compare_%1.kmd").arg(QCoreApplication::applicationPid());
    const QString refName = copy + QStringLiteral(".ref.kmd");
    QFile::remove(copy);
    if (!QFile::copy(SymbolizedBenchMap(), copy) || !WriteNewMapFile(refName, false)) {
        state.SkipWithError("copy failed");
        return;
    }
    TKmd* map = nullptr;
    TKmd* ref = nullptr;
    if (!OpenKmd(copy, copy, false, false, map, true) || !OpenKmd(refName, refName, false, false, ref, true)) {
        state.SkipWithError("open failed");
        return;
    }
    SetCurrentKmd(map);
    AddSymbols(*map, false);
    AddSymbols(*ref, true);
    CompareSym::TCompareOptions options;
    options.UsedSymbolsOnly = true;
    qsizetype lines = 0;
    for (auto _ : state) {
        CompareSym::TCompareReport report(*map, *ref, options);
        report.Run(copy, refName);
        lines = report.compareList.size();
    }
    state.counters["lines"] = double(lines);
    SetCurrentKmd(nullptr);
    ReleaseMap(ref);
    ReleaseMap(map);
    QFile::remove(refName);
    QFile::remove(copy);
}
BENCHMARK(CompareTwoSetsOverOneMillionObjects)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

}
