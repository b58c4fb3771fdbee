// Copy of 50,000 selected lines and areas in their symbols: the copy itself
// (object and symbol blocks, symbol elements, the picture's snapshot), and
// apart from it the first request of the 300 dpi picture, which draws it.
#include <benchmark/benchmark.h>

#include <memory>
#include <QDir>
#include <QMimeData>

#include "../BenchMap.h"
#include "document/Files.h"
#include "document/ObjectIteration.h"
#include "document/WorkState.h"
#include "tools/Func.h"

using namespace BenchMaps;

namespace {

// Times a clipboard copy of 50,000 selected objects and, apart from it, the first read of the
// picture from the copied data. Each benchmark makes its own TCopyMap, which builds the map, makes
// it current with everything selected, and closes and deletes it on return. Func::CopyToMimeData
// takes no argument: what it copies is set beforehand through the current map and its selection.
constexpr uint32_t Count = 50000;

// Gives null if the file cannot be written or opened, but a partly filled map if an append fails.
// TCopyMap::Made rejects both by comparing nIndex with Count.
TKmd* MakeMap(const QString& name)
{
    TKmd* kmd = nullptr;
    if (!WriteNewMapFile(name, false) || !OpenKmd(name, name, true, false, kmd, true))
        return nullptr;
    SetCurrentKmd(kmd);
    MapIsOpen = true;
    // Both symbols below refer to this colour by its number, 1.
    kmd->Colors->InsertColor(0, MakeColorString(QStringLiteral("Black"), 1, 0, 0, 0, 100, false, 100));
    auto* line = static_cast<TLineSym*>(NewSymbolRecord(2));
    line->SymNum = 102000;
    line->LineWidth = 30;
    line->LineColor = 1;
    Symbols::CheckSymbol(line);
    Symbols::AppendSymbol(kmd, line);
    auto* area = static_cast<TAreaSym*>(NewSymbolRecord(3));
    area->SymNum = 103000;
    area->FillOn = 1;
    area->FillColor = 1;
    Symbols::CheckSymbol(area);
    Symbols::AppendSymbol(kmd, area);
    for (uint32_t k = 0; k < Count; ++k) {
        MakeObject(k);
        if (!kmd->AppendObject(0, 0, 1, false, false))
            return kmd;
    }
    // Toggling selects only what was not selected before, so the selection is emptied first.
    // Object indexes start at 1, hence the loop up to and including nIndex.
    ObjectIteration::DeselectAllObjects();
    for (uint32_t l = 1; l <= kmd->nIndex; ++l)
        ObjectIteration::ToggleObjectSelection(l);
    return kmd;
}

// The map of one benchmark, closed and removed at its end.
struct TCopyMap {
    QString Name = QDir::tempPath() + QStringLiteral("/zelk_bench_copy_picture.kmd");
    TKmd* Kmd = MakeMap(Name);
    ~TCopyMap()
    {
        // Runs while the map is still the current one; the map is released only after it has
        // stopped being current.
        ObjectIteration::DeselectAllObjects();
        MapIsOpen = false;
        SetCurrentKmd(nullptr);
        if (Kmd)
            ReleaseMap(Kmd);
        QFile::remove(Name);
    }
    bool Made() const { return Kmd && Kmd->nIndex == Count; }
};

void CopyFiftyThousand(benchmark::State& state)
{
    const TCopyMap map;
    if (!map.Made()) {
        state.SkipWithError("map not made");
        return;
    }
    qsizetype elements = 0;
    for (auto _ : state) {
        std::unique_ptr<QMimeData> mime(Func::CopyToMimeData());
        if (!mime) {
            state.SkipWithError("copy failed");
            break;
        }
        elements = mime->data(QStringLiteral("application/x-zelk2018-symbol-graphics")).size();
        state.PauseTiming();
        // Freed here with the clock stopped. Left to the end of the loop body, the destructor
        // would count as copy time.
        mime.reset();
        state.ResumeTiming();
    }
    state.counters["element units"] = double(elements) / 8;
}
BENCHMARK(CopyFiftyThousand)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void FirstPictureRequest(benchmark::State& state)
{
    const TCopyMap map;
    if (!map.Made()) {
        state.SkipWithError("map not made");
        return;
    }
    qsizetype svg = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh copy for each round, made off the clock, keeps the request below a first one; a
        // second request to the same data need not draw again.
        std::unique_ptr<QMimeData> mime(Func::CopyToMimeData());
        state.ResumeTiming();
        if (!mime) {
            state.SkipWithError("copy failed");
            break;
        }
        svg = mime->data(Func::CopyPictureFormat).size();
        state.PauseTiming();
        mime.reset();
        state.ResumeTiming();
    }
    state.counters["SVG MB"] = double(svg) / 1e6;
}
BENCHMARK(FirstPictureRequest)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
}
