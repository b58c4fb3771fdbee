// Rectify of 10,000 buildings and the counter-clockwise pass over 300,000
// areas on a map of 1,000,000 objects, each beside what it is measured
// against: a copy of the work file (the snapshot rectify's undo takes is as
// much) and a plain pass that reads and saves the same objects. The map is
// written by our own document code the first time and kept in the temporary
// folder for later runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "coords/ScaleAndCooSystem.h"
#include "document/Act.h"
#include "document/DirectAreaObjectsCcw.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/RectifyObjects.h"
#include "document/Undo.h"
#include "support/BuildingsMap.h"

namespace {

using namespace BuildingsBenchMap;

// An open copy of the map, current, in an active window with its undo file;
// the object indices of its buildings and of its areas.
struct TMap {
    TKmd* Kmd = nullptr;
    std::unique_ptr<TAct> Ring = std::make_unique<TAct>();
    std::vector<uint32_t> Buildings, Areas;
    explicit TMap(benchmark::State& state)
    {
        const QString& name = BuildingsMap();
        if (!OpenKmd(name, name, false, false, Kmd, true)) {
            state.SkipWithError("open failed");
            return;
        }
        SetCurrentKmd(Kmd);
        Kmd->ScaleCs->MapScale = 10000;
        Ring->FileLoaded = true;
        Act = Ring.get();
        if (!Undo::CreateUndoFile(QDir::tempPath() + QStringLiteral("/zelk_bench_buildings_undo")))
            state.SkipWithError("no undo file");
        // Appended in order: object k has index k + 1.
        for (uint32_t k = 0; k < Objects && k < Kmd->nIndex; ++k) {
            if (IsBuilding(k))
                Buildings.push_back(k + 1);
            if (IsArea(k))
                Areas.push_back(k + 1);
        }
    }
    ~TMap()
    {
        RectifyObjects::objectsToRectifyList.clear();
        ObjectIteration::DeselectAllObjects();
        Undo::DeleteUndoFile();
        Act = nullptr;
        SetCurrentKmd(nullptr);
        if (Kmd)
            ReleaseMap(Kmd);
    }
    void Fresh()
    {
        Undo::ClearUndo();
        Undo::TruncateUndoFile();
    }
    void PlainPass(const std::vector<uint32_t>& list)
    {
        TKmd::TObjectBatch batch(*Kmd);
        for (const uint32_t l : list)
            if (Kmd->GetObjectIndex(l, false) && Kmd->GetObject(l, LMain, false))
                Kmd->SaveObject(l, false, true);
    }
};

// What the snapshot in rectify's undo is measured against.
void CopyOfWorkFile(benchmark::State& state)
{
    TMap m(state);
    m.Kmd->FlushWork();
    const std::filesystem::path from = m.Kmd->WorkFile.FileName().toStdString();
    const std::filesystem::path to = (QDir::tempPath() + QStringLiteral("/zelk_bench_buildings_copy")).toStdString();
    for (auto _ : state) {
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
        state.PauseTiming();
        std::filesystem::remove(to);
        state.ResumeTiming();
    }
    state.counters["MB"] = double(std::filesystem::file_size(from)) / 1e6;
}

// state.range(0): 0 the 10,000 buildings, 1 the 300,000 areas.
void PlainReadAndSaveOf(benchmark::State& state)
{
    TMap m(state);
    const std::vector<uint32_t>& list = state.range(0) == 0 ? m.Buildings : m.Areas;
    for (auto _ : state)
        m.PlainPass(list);
    state.counters["objects"] = double(list.size());
}

// The command with its undo records; each run starts from the map as made.
template <typename F>
void CommandThenUndo(benchmark::State& state, F command)
{
    TMap m(state);
    for (auto _ : state) {
        state.PauseTiming();
        m.Fresh();
        state.ResumeTiming();
        const uint32_t done = command(m);
        state.PauseTiming();
        state.counters["changed"] = double(done);
        Undo::MakeUndo();
        state.ResumeTiming();
    }
}

void Rectify10000Buildings(benchmark::State& state)
{
    CommandThenUndo(state, [](TMap& m) {
        RectifyObjects::objectsToRectifyList = m.Buildings;
        return RectifyObjects::Rectify(150, false, false, 0);
    });
}

void CounterClockwiseAllAreas(benchmark::State& state)
{
    CommandThenUndo(state, [](TMap&) { return DirectAreaObjectsCcw::Direct(0); });
}

BENCHMARK(CopyOfWorkFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(PlainReadAndSaveOf)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(Rectify10000Buildings)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(CounterClockwiseAllAreas)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

}
