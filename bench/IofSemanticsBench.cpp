// The IOF standard of the map of 1,000,000 objects, whose set also carries
// the ski and mountain bike lines so that every use test walks the objects,
// and the classification of a set of 700 symbols.
#include <benchmark/benchmark.h>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "symbols/Config.h"
#include "symbols/MapSymbolSemantics.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"
#include "BenchMap.h"

using namespace BenchMaps;

namespace {

// Only number, colour and width are set here; the other fields stay as NewSymbolRecord left them.
// CheckSymbol runs last, so it sees the finished values.
PBaseSym NewLine(int32_t number, int16_t color, int16_t width)
{
    // The record type passed here must match the cast below: the line fields are written through
    // the cast pointer without a check.
    PBaseSym sm = NewSymbolRecord(stLineSym);
    sm->SymNum = number;
    auto* ls = static_cast<PLineSym>(sm);
    ls->LineColor = color;
    ls->LineWidth = width;
    Symbols::CheckSymbol(sm);
    return sm;
}

PBaseSym NewArea(int32_t number, int16_t color)
{
    PBaseSym sm = NewSymbolRecord(stAreaSym);
    sm->SymNum = number;
    auto* as = static_cast<PAreaSym>(sm);
    as->FillOn = 1;
    as->FillColor = color;
    Symbols::CheckSymbol(sm);
    return sm;
}

void IofSpecificationOfOneMillion(benchmark::State& state)
{
    TKmd* kmd = nullptr;
    if (!OpenKmd(SymbolizedBenchMap(), SymbolizedBenchMap(), false, false, kmd, true)) {
        state.SkipWithError("open failed");
        return;
    }
    SetCurrentKmd(kmd);
    // The colour goes in at position 0 but carries number 3, which is the number the 801000 line
    // refers to.
    kmd->Colors->InsertColor(0, MakeColorString(QStringLiteral("Green"), 3, 76, 0, 91, 0, false, 100));
    Symbols::AppendSymbol(kmd, NewLine(101000, 2, 14));
    Symbols::AppendSymbol(kmd, NewLine(801000, 3, 30));
    Symbols::AppendSymbol(kmd, NewLine(831000, 1, 30));
    Symbols::AppendSymbol(kmd, NewLine(815000, 1, 30));
    TIofSpecification sp = spUndefined;
    for (auto _ : state)
        sp = kmd->Symbols->GetIofSpecification(false);
    state.counters["standard"] = sp;
    // The current map is cleared before the release, so that it doesn't go on pointing at a
    // released document.
    SetCurrentKmd(nullptr);
    ReleaseMap(kmd);
}
BENCHMARK(IofSpecificationOfOneMillion)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// 700 symbols over the classes of an ISOM 2017 set, lines and areas in turn.
void Classify700Symbols(benchmark::State& state)
{
    const QString file = QDir::tempPath() + QStringLiteral("/zelk_bench_classify.kmd");
    TKmd* kmd = nullptr;
    if (!WriteNewMapFile(file, false) || !OpenKmd(file, file, false, false, kmd, true)) {
        state.SkipWithError("open failed");
        return;
    }
    SetCurrentKmd(kmd);
    kmd->ScaleCs->MapScale = 15000;
    const struct { const char* name; double c, m, y, k; } colours[] = {
        {"Black", 0, 0, 0, 100}, {"Brown", 0, 56, 100, 18}, {"Blue", 100, 0, 0, 0},
        {"Green", 76, 0, 91, 0}, {"Yellow", 0, 27, 79, 0}, {"Purple", 0, 100, 0, 0},
    };
    // A colour's number is its table position plus one: Black is 1, Brown 2, Purple 6. Symbols
    // refer to these numbers, so reordering the table recolours the set.
    for (int i = 0; i < 6; ++i)
        kmd->Colors->InsertColor(i, MakeColorString(QString::fromLatin1(colours[i].name), i + 1, colours[i].c,
                                                    colours[i].m, colours[i].y, colours[i].k, false, 100));
    // These three take the places of i = 0 to 2 in the loop below, which starts at 3 and so brings
    // the appended symbols to 700.
    Symbols::AppendSymbol(kmd, NewLine(101000, 2, 14));
    Symbols::AppendSymbol(kmd, NewLine(104000, 2, 25));
    Symbols::AppendSymbol(kmd, NewLine(503000, 1, 35));
    const int32_t classes[] = {100000, 200000, 300000, 400000, 500000, 600000, 700000};
    for (int i = 3; i < 700; ++i) {
        // For i = 3 this gives 400000 + 1000 + 1 = 401001, for i = 10 it gives 402001. The numbers
        // don't repeat, and the final 1 keeps them apart from the three fixed ones above, which
        // end in 000.
        const int32_t number = classes[i % 7] + 1000 * (1 + i / 7) + 1;
        const int16_t colour = int16_t(1 + i % 6);
        Symbols::AppendSymbol(kmd, i % 2 ? NewLine(number, colour, int16_t(10 + i % 50)) : NewArea(number, colour));
    }
    const TSymList& list = kmd->Symbols->SymList;
    int found = 0;
    for (auto _ : state) {
        // Reset on every pass, so that the counter holds the result of one pass however many are
        // run.
        found = 0;
        for (int i = 0; i < list.Count(); ++i)
            found += MapSymbolSemantics::GetIofSymbolNumber(kmd, list.GetSym(i)) != 0;
    }
    state.counters["classified"] = found;
    state.counters["symbols"] = list.Count();
    SetCurrentKmd(nullptr);
    ReleaseMap(kmd);
    QFile::remove(file);
}
BENCHMARK(Classify700Symbols)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

}
