// The symbolised 1,000,000-object map given 300 symbols and converted to a
// set of 400 (its lines and areas moved to new symbols, one symbol kept),
// and the sprint update list then run on the converted map, whose objects
// it moves once more. Each repetition works on a fresh copy of the map.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "BenchMap.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "symbols/SymbolSetConversion.h"
#include "symbols/UpdateSymbolset.h"

using namespace BenchMaps;

namespace {

// Times a symbol set conversion and the sprint update list on a large map. NewSet builds the
// target set once for the process, while TPrepared makes a copy of the bench map, adds colours and
// symbols, opens the set and fills the table of replacements. The first benchmark times Convert on
// that state; the second runs Convert untimed and then times the update list on the result. Both
// change the map, so each repetition prepares its own and makes one pass.
PBaseSym SymbolSetConversionLine(int32_t n, int16_t colour)
{
    auto* sm = static_cast<PLineSym>(NewSymbolRecord(stLineSym));
    sm->SymNum = n;
    sm->LineColor = colour;
    sm->LineWidth = 20;
    Symbols::CheckSymbol(sm);
    return sm;
}

PBaseSym Area(int32_t n, int16_t colour)
{
    auto* sm = static_cast<PAreaSym>(NewSymbolRecord(stAreaSym));
    // The fields are filled in before CheckSymbol sees the record, as with the lines.
    sm->SymNum = n;
    sm->FillOn = 1;
    sm->FillColor = colour;
    Symbols::CheckSymbol(sm);
    return sm;
}

void AddColours(TKmd* kmd, int first, int count)
{
    // Each colour goes in at the current end of the list, so the order follows the numbers: first
    // 10, count 30 gives colours 10 to 39.
    for (int n = first; n < first + count; ++n)
        kmd->Colors->InsertColor(kmd->ColorList.Count(),
                                 MakeColorString(QStringLiteral("Colour %1").arg(n), n, 0, 0, 0, n % 100, false, 100));
}

// 400 symbols: those the sprint list names, filled up with lines.
const QString& NewSet()
{
    // The static initialiser runs on the first call only; later repetitions get the name of the
    // finished file.
    static const QString name = [] {
        const QString fileName = QDir::tempPath() + QStringLiteral("/zelk_bench_set400_%1.kmd").arg(QCoreApplication::applicationPid());
        TKmd* kmd = nullptr;
        if (!WriteNewMapFile(fileName + QStringLiteral(".new"), false)
            || !OpenKmd(fileName + QStringLiteral(".new"), fileName, true, false, kmd, true))
            qFatal("cannot create the new set");
        SetCurrentKmd(kmd);
        kmd->ScaleCs->MapScale = 4000;
        // The symbols below use colours 1 to 50, so these come first.
        AddColours(kmd, 1, 50);
        // Seven records here, twelve from the next loop and eight from the one after make 27
        // before the filling starts.
        std::vector<PBaseSym> records = {Area(410000, 3), SymbolSetConversionLine(410002, 2), Area(411000, 3), SymbolSetConversionLine(411002, 2),
                                         SymbolSetConversionLine(512100, 1), Area(512310, 3), Area(512311, 3)};
        for (int32_t n = 512301; n <= 512314; ++n)
            if (n != 512310 && n != 512311)
                records.push_back(SymbolSetConversionLine(n, 1));
        for (int32_t n = 701000; n <= 708000; n += 1000)
            records.push_back(SymbolSetConversionLine(n, 11));
        for (int k = 0; records.size() < 400; ++k)
            records.push_back(SymbolSetConversionLine(600000 + k * 1000, int16_t(1 + k % 50)));
        for (PBaseSym sm : records)
            if (Symbols::AppendSymbol(kmd, sm) == 0)
                qFatal("cannot store a symbol of the new set");
        // Pending changes must reach the work file before it is copied, or the set would lack
        // them.
        kmd->FlushWork();
        kmd->WorkFile.CopyTo(fileName);
        SetCurrentKmd(nullptr);
        ReleaseMap(kmd);
        QFile::remove(fileName + QStringLiteral(".new"));
        return fileName;
    }();
    return name;
}

// Owns the map copy and the opened set for one repetition. If a step of the constructor fails it
// reports the skip and leaves Set null, which is what the benchmarks test.
struct TPrepared {
    QString Copy;
    TKmd* Map = nullptr;
    TKmd* Set = nullptr;
    std::vector<SymbolSetConversion::TSymbols> Rows;

    explicit TPrepared(benchmark::State& state)
    {
        Copy = QDir::tempPath() + QStringLiteral("/zelk_bench_convert_%1.kmd").arg(QCoreApplication::applicationPid());
        QFile::remove(Copy);
        if (!QFile::copy(SymbolizedBenchMap(), Copy) || !OpenKmd(Copy, Copy, false, false, Map, true)) {
            state.SkipWithError("map failed");
            return;
        }
        SetCurrentKmd(Map);
        Map->ScaleCs->MapScale = 4000;
        AddColours(Map, 10, 30);
        // Goes on until the map holds 300 symbols. The colours cycle through the 30 just added: k
        // = 31 gives colour 11.
        for (int k = 0; Map->Symbols->SymList.Count() < 300; ++k)
            Symbols::AppendSymbol(Map, SymbolSetConversionLine(300000 + k * 1000, int16_t(10 + k % 30)));
        // Comes before BuildRows, so that the table is up to date with the added symbols.
        Map->BuildSymTable();
        const QString set = NewSet();
        if (!OpenKmd(set, set, true, true, Set, true)) {
            state.SkipWithError("set failed");
            return;
        }
        // NewSet clears the current map when it builds the file, so the map is made current again
        // before its rows are read.
        SetCurrentKmd(Map);
        Rows = SymbolSetConversion::BuildRows(*Map);
        for (auto& row : Rows) {
            if (row.SymbolNumber == 102000)
                row = {102000, 410002, 2, true};
            else if (row.SymbolNumber == 103000)
                row = {103000, 410000, 3, true};
            else if (row.SymbolNumber == 300000)
                row.Checked = true;   // kept
        }
    }
    // Copes with a half-finished constructor: either pointer may be null. The copy is deleted only
    // after the map is released.
    ~TPrepared()
    {
        SetCurrentKmd(nullptr);
        if (Set)
            ReleaseMap(Set);
        if (Map)
            ReleaseMap(Map);
        QFile::remove(Copy);
    }
};

void ConvertOneMillionObjects(benchmark::State& state)
{
    TPrepared p(state);
    // A set that is open implies an open map as well, so this one test is enough.
    if (!p.Set)
        return;
    for (auto _ : state)
        if (!SymbolSetConversion::Convert(*p.Map, *p.Set, p.Rows, {}))
            state.SkipWithError("conversion failed");
    state.counters["symbols"] = p.Map->Symbols->SymList.Count();
}
BENCHMARK(ConvertOneMillionObjects)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

void SprintListOnOneMillionObjects(benchmark::State& state)
{
    TPrepared p(state);
    // Converted outside the loop, so that only the update list is timed and it finds objects
    // already on the new symbols.
    if (!p.Set || !SymbolSetConversion::Convert(*p.Map, *p.Set, p.Rows, {}))
        return;
    int lines = 0;
    for (auto _ : state) {
        UpdateSymbolset::TRun run(*p.Map, *p.Set, p.Set->FileName, 100, 100, {});
        run.Run(spISSprOM2019);
        // The length of the memo shows whether repetitions did the same work.
        lines = int(run.Memo.size());
    }
    state.counters["memo"] = lines;
}
BENCHMARK(SprintListOnOneMillionObjects)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

}
