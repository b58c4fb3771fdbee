// Change Symbol over all objects of a symbol and Convert into Graphic Object,
// each beside the plain work they cannot do without, on the shared symbolized
// map of 1,000,000 objects: the 333,334 areas of 103000 change to the line
// symbol 102000 (with the Undo of it), against reading and saving the same
// objects plus a copy of the work file; 10,000 selected objects become graphic
// objects, against drawing them into the object-making device and appending
// what it made.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>
#include <QDir>
#include <QFile>

#include "BenchMap.h"
#include "coords/Scale.h"
#include "document/Act.h"
#include "document/ChangeSymbols.h"
#include "document/Files.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "render/ConvertIntoGraphicObject.h"
#include "render/GraphSys.h"
#include "render/KmdRenderDocument.h"
#include "render/ObjectListDrawing.h"
#include "render/RenderDocument.h"
#include "render/RenderEntryOfIndex.h"

namespace {

constexpr uint32_t Converted = 10000;

// A fresh copy of the map, current, in an active window with its undo file.
struct TMap {
    TKmd* Kmd = nullptr;
    std::unique_ptr<TAct> Ring = std::make_unique<TAct>();
    explicit TMap(benchmark::State& state)
    {
        const QString& name = BenchMaps::SymbolizedBenchMap();
        if (!OpenKmd(name, name, false, false, Kmd, true)) {
            state.SkipWithError("open failed");
            return;
        }
        SetCurrentKmd(Kmd);
        MapIsOpen = true;
        Ring->FileLoaded = true;
        Act = Ring.get();
        if (!Undo::CreateUndoFile(QDir::tempPath() + QStringLiteral("/zelk_bench_conversions_undo")))
            state.SkipWithError("no undo file");
    }
    ~TMap()
    {
        ObjectIteration::DeselectAllObjects();
        Undo::DeleteUndoFile();
        Act = nullptr;
        MapIsOpen = false;
        SetCurrentKmd(nullptr);
        if (Kmd)
            ReleaseMap(Kmd);
    }
};

void ChangeAllAreasWithUndo(benchmark::State& state)
{
    TMap m(state);
    for (auto _ : state) {
        const auto r = ChangeSymbols::Command({103000, QString(), 102000});
        Undo::MakeUndo();
        state.counters["changed"] = double(r.Changed);
    }
}
BENCHMARK(ChangeAllAreasWithUndo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

void ReadAndSaveTheAreasAndCopy(benchmark::State& state)
{
    TMap m(state);
    const QString copy = QDir::tempPath() + QStringLiteral("/zelk_bench_conversions_copy.kmd");
    for (auto _ : state) {
        {
            TKmd::TObjectBatch batch(*m.Kmd);
            for (uint32_t l = 1; l <= m.Kmd->nIndex; ++l)
                if (m.Kmd->GetObjectIndex(l, false) && MainObjectIndex.Sym == 103000
                    && m.Kmd->GetObject(l, LMain, false))
                    m.Kmd->SaveObject(l, true, true);
        }
        m.Kmd->FlushWork();
        QFile::remove(copy);
        m.Kmd->WorkFile.CopyTo(copy);
    }
    QFile::remove(copy);
}
BENCHMARK(ReadAndSaveTheAreasAndCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

void SelectFirst(TKmd& kmd)
{
    ObjectIteration::DeselectAllObjects();
    for (uint32_t l = 1; l <= Converted && l <= kmd.nIndex; ++l)
        ObjectIteration::ToggleObjectSelection(l);
}

void ConvertIntoGraphicObjects(benchmark::State& state)
{
    TMap m(state);
    for (auto _ : state) {
        state.PauseTiming();
        SelectFirst(*m.Kmd);
        state.ResumeTiming();
        const std::vector<uint32_t> made = ConvertIntoGraphicObject::Command();
        state.PauseTiming();
        state.counters["made"] = double(made.size());
        Undo::MakeUndo();
        state.ResumeTiming();
    }
}
BENCHMARK(ConvertIntoGraphicObjects)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

// The same objects drawn once into the graphic-object device, and what it made appended.
void DrawIntoTheDeviceAndAppend(benchmark::State& state)
{
    TMap m(state);
    std::vector<TRenderEntry> entries;
    for (uint32_t l = 1; l <= Converted; ++l)
        if (m.Kmd->GetObjectIndex(l, false))
            entries.push_back(RenderEntryOfIndex(l));
    const uint32_t before = m.Kmd->nIndex;
    for (auto _ : state) {
        GraphSys::OutputDevice = GraphSys::odGraphicObjects;
        GraphSys::SetLineWidthAndIntensity(100, 100, false);
        ZoomX = 1.0 / 2560;
        ZoomY = -1.0 / 2560;
        OffsetX = OffsetY = 0;
        GraphSys::ViewRect = GraphSys::WindowRect = LRect{DrawingAreaMin, DrawingAreaMin, DrawingAreaMax, DrawingAreaMax};
        // Without a hook the device appends what it makes to the current document itself.
        {
            TKmdRenderDocument document(*m.Kmd);
            Redraw::DrawObjectList(document, entries, false);
        }
        GraphSys::OutputDevice = GraphSys::odScreen;
        m.Kmd->FlushWork();
        state.counters["made"] = double(m.Kmd->nIndex - before);
        state.PauseTiming();
        for (uint32_t l = m.Kmd->nIndex; l > before; --l)
            m.Kmd->DeleteObject(l);
        state.ResumeTiming();
    }
}
BENCHMARK(DrawIntoTheDeviceAndAppend)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

}
