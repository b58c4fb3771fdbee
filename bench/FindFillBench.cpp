// Find through every object and Fill of 10,000 selected areas with its Undo,
// on the 1,000,000-object map of the building benchmarks, each beside what it
// is measured against: the object iteration over the whole map reading every
// object (and so its text), and a plain pass that reads and saves 20,000
// objects. The find runs a second time on a map of 1,000,000 texts, where it
// has every text to read.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "coords/ScaleAndCooSystem.h"
#include "document/Act.h"
#include "document/Files.h"
#include "document/Fill.h"
#include "document/FindReplaceText.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "support/BuildingsMap.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace {

using namespace BuildingsBenchMap;

// 1,000,000 unformatted texts on the buildings map's grid.
const QString& TextsMap()
{
    static const QString name = [] {
        const QString fileName = QDir::tempPath() + QStringLiteral("/zelk_bench_1M_texts_v1.kmd");
        if (QFileInfo(fileName).size() > int64_t(Objects) * 56)
            return fileName;
        const QString source = fileName + QStringLiteral(".new");
        TKmd* kmd = nullptr;
        if (!WriteNewMapFile(source, false) || !OpenKmd(source, source, true, false, kmd, true))
            qFatal("cannot create the benchmark map");
        for (uint32_t k = 0; k < Objects; ++k) {
            LMain.NewTextObject(-2, {int32_t(k % 1000) * Cell, int32_t(k / 1000) * Cell},
                                QStringLiteral("Spot height %1").arg(k));
            if (!kmd->AppendObject(0, 0, 1, false, false))
                qFatal("append failed");
        }
        kmd->WorkFile.CopyTo(fileName);
        ReleaseMap(kmd);
        QFile::remove(source);
        return fileName;
    }();
    return name;
}

// An open copy of a map, current, in an active window with its undo file.
struct TFindFillMap {
    TKmd* Kmd = nullptr;
    std::unique_ptr<TAct> Ring = std::make_unique<TAct>();
    TFindFillMap(benchmark::State& state, const QString& name)
    {
        if (!OpenKmd(name, name, false, false, Kmd, true)) {
            state.SkipWithError("open failed");
            return;
        }
        SetCurrentKmd(Kmd);
        MapIsOpen = true;
        Kmd->ScaleCs->MapScale = 10000;
        Ring->FileLoaded = true;
        Act = Ring.get();
        if (!Undo::CreateUndoFile(QDir::tempPath() + QStringLiteral("/zelk_bench_findfill_undo")))
            state.SkipWithError("no undo file");
    }
    ~TFindFillMap()
    {
        ObjectIteration::DeselectAllObjects();
        if (Kmd && Kmd->Symbols)
            Kmd->Symbols->ActSym = nullptr;
        Undo::DeleteUndoFile();
        Act = nullptr;
        MapIsOpen = false;
        SetCurrentKmd(nullptr);
        if (Kmd)
            ReleaseMap(Kmd);
    }
};

const QString& MapOf(const benchmark::State& state) { return state.range(0) == 0 ? BuildingsMap() : TextsMap(); }

// The landed iteration over every object, each read whole.
void IterateAllReadingEachObject(benchmark::State& state)
{
    TFindFillMap m(state, MapOf(state));
    const LRect all{DrawingAreaMin, DrawingAreaMin, DrawingAreaMax, DrawingAreaMax};
    uint64_t characters = 0, objects = 0;
    for (auto _ : state) {
        characters = objects = 0;
        ObjectIteration::FirstObject(*m.Kmd, 0);
        while (ObjectIteration::NextObject(*m.Kmd, all, -1)) {
            if (m.Kmd->GetObject(MainObjectIndex.Index, LMain, false))
                characters += uint64_t(LMain.Text.size());
            ++objects;
        }
        benchmark::DoNotOptimize(characters);
    }
    state.counters["objects"] = double(objects);
}

// A text no object holds: the search walks the whole map once.
void FindThroughAllObjects(benchmark::State& state)
{
    TFindFillMap m(state, MapOf(state));
    FindReplaceText::TOptions o;
    o.WholeWords = true;
    uint32_t hit = 0;
    for (auto _ : state) {
        m.Kmd->FindObjectIndex = 0;
        hit = FindReplaceText::FindNext(*m.Kmd, QStringLiteral("Trig point"), o);
        benchmark::DoNotOptimize(hit);
    }
    if (hit != 0)
        state.SkipWithError("found what is not there");
}

// What the fill is measured against: 10,000 areas and 10,000 other objects read and saved.
void PlainReadAndSave20000(benchmark::State& state)
{
    TFindFillMap m(state, BuildingsMap());
    std::vector<uint32_t> list;
    for (uint32_t k = 0; k < Objects && list.size() < 20000; ++k)
        list.push_back(k + 1);
    for (auto _ : state) {
        TKmd::TObjectBatch batch(*m.Kmd);
        for (const uint32_t l : list)
            if (m.Kmd->GetObjectIndex(l, false) && m.Kmd->GetObject(l, LMain, false))
                m.Kmd->SaveObject(l, false, true);
    }
    state.counters["objects"] = double(list.size());
}

// Fill of 10,000 selected areas with a line symbol (a border line each), as
// the Fill button runs it over a selection: one batch of appends, one undo
// step; then its Undo. state.range(0): 1 with the flush of the work file to
// disk that ends the command, 0 without it (the plain pass has none).
void Fill10000AreasWithUndo(benchmark::State& state)
{
    TFindFillMap m(state, BuildingsMap());
    PBaseSym s = NewSymbolRecord(stLineSym);
    s->SymNum = 599000;
    Symbols::CheckSymbol(s);
    if (Symbols::AppendSymbol(m.Kmd, s) != 599000) {
        state.SkipWithError("no symbol");
        return;
    }
    const TBaseSym* record = nullptr;
    m.Kmd->GetSymInfo(599000, record);
    m.Kmd->Symbols->ActSym = const_cast<TBaseSym*>(record);
    m.Kmd->Symbols->SymIndex = m.Kmd->Symbols->SymList.Count() - 1;
    std::vector<uint32_t> areas;
    for (uint32_t k = 0; k < Objects && areas.size() < 10000; ++k)
        if (IsArea(k))
            areas.push_back(k + 1);
    size_t made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Undo::ClearUndo();
        Undo::TruncateUndoFile();
        ObjectIteration::SelectObjectsFromList(areas);
        state.ResumeTiming();
        std::vector<uint32_t> created;
        Undo::UndoEnabled = false;
        {
            TKmd::TObjectBatch batch(*m.Kmd);
            for (const uint32_t l : areas) {
                if (!m.Kmd->GetObject(l, LMain, false))
                    continue;
                LMain.DatabaseString.clear();
                Fill::CreateFromObject(0, nullptr, created);
            }
        }
        Undo::UndoEnabled = true;
        ObjectIteration::SelectObjectsFromList(created);
        Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
        Undo::StoreUndo(Undo::u_AppendMulti, 0, 0, 0);
        Undo::SetUndoRect(SelectionExtent);
        if (state.range(0) == 1)
            m.Kmd->FlushWork();
        Undo::MakeUndo();
        made = created.size();
    }
    state.counters["created"] = double(made);
}

BENCHMARK(IterateAllReadingEachObject)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(FindThroughAllObjects)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(PlainReadAndSave20000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(Fill10000AreasWithUndo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

}
