// Recording and undoing a step over every object of the 1,000,000-object map,
// and undoing the deletion of 100,000 selected objects, against one copy of
// the work file.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "document/Act.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "BenchMap.h"

using namespace BenchMaps;

namespace {

// An open copy of the map in an active window with its ring and the undo file.
struct TUndoBench {
    // Starts null so that the destructor can tell a map that was opened from none, and calls
    // ReleaseMap only for the former.
    TKmd* Kmd = nullptr;
    // Act is a raw pointer to this object, so the ring has to live as long as the steps are
    // recorded and undone.
    std::unique_ptr<TAct> Ring = std::make_unique<TAct>();
    explicit TUndoBench(benchmark::State& state)
    {
        const QString& name = BenchMap();
        if (!OpenKmd(name, name, false, false, Kmd, true)) {
            state.SkipWithError("open failed");
            return;
        }
        SetCurrentKmd(Kmd);
        Ring->FileLoaded = true;
        Act = Ring.get();
        if (!Undo::CreateUndoFile(QDir::tempPath() + QStringLiteral("/zelk_bench_undo")))
            state.SkipWithError("no undo file");
    }
    ~TUndoBench()
    {
        // The order matters: the selection and the undo file go while the map is still current,
        // and both globals are cleared before what they point to is released. Ring itself is freed
        // only after this body has run.
        ObjectIteration::DeselectAllObjects();
        Undo::DeleteUndoFile();
        Act = nullptr;
        SetCurrentKmd(nullptr);
        if (Kmd)
            ReleaseMap(Kmd);
    }
};

void UndoCopyWorkFileOnce(benchmark::State& state)
{
    const QString& name = BenchMap();
    for (auto _ : state) {
        // Creating and deleting the work file lie inside the timed loop, so the figure covers the
        // whole life of one copy.
        TWorkFile work;
        if (!CreateWorkFile(work) || !work.CopyFrom(name))
            state.SkipWithError("copy failed");
        work.Delete();
    }
}
// One iteration with five repetitions enters the function five times, giving five separate timings
// instead of one average.
BENCHMARK(UndoCopyWorkFileOnce)->Name("CopyWorkFileOnce")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

void RecordSaveAllStep(benchmark::State& state)
{
    TUndoBench b(state);
    for (auto _ : state) {
        // Emptying the file and the list first keeps the size reported below to a single step.
        Undo::TruncateUndoFile();
        Undo::ClearUndo();
        Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
        Undo::StoreUndo(Undo::u_SaveAll, 0, 0, 0);
    }
    state.counters["undo_file_MB"] = double(Undo::UndoFileSize()) / 1e6;
}
BENCHMARK(RecordSaveAllStep)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

// state.range(0): every k-th object is changed after the step (0: none), as
// a transform changes all and a symbol change some.
void UndoSaveAllStep(benchmark::State& state)
{
    TUndoBench b(state);
    // The step between changed objects: 10 changes objects 1, 11, 21 and so on. With 0 the guard
    // in the loop condition keeps the loop from being entered, as adding 0 would never end it.
    const uint32_t every = uint32_t(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Undo::TruncateUndoFile();
        Undo::ClearUndo();
        Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
        Undo::StoreUndo(Undo::u_SaveAll, 0, 0, 0);
        // Recording is off while the objects change, so that MakeUndo has just the stored SaveAll
        // step to take back.
        Undo::UndoEnabled = false;
        {
            // The batch has a block of its own so that it ends before recording is switched on and
            // the timer resumes.
            TKmd::TObjectBatch batch(*b.Kmd);
            for (uint32_t l = 1; every > 0 && l <= b.Kmd->nIndex; l += every)
                if (b.Kmd->GetObject(l, LMain, false)) {
                    LMain.Shift(256, 256, false);
                    b.Kmd->SaveObject(l, false, false);
                }
        }
        Undo::UndoEnabled = true;
        state.ResumeTiming();
        Undo::MakeUndo();
    }
    state.counters["undo_file_MB"] = double(Undo::UndoFileSize()) / 1e6;
}
BENCHMARK(UndoSaveAllStep)->Arg(0)->Arg(10)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

void UndoDeleting100000Selected(benchmark::State& state)
{
    TUndoBench b(state);
    std::vector<uint32_t> every10th;
    // Takes 1, 11, 21 up to 999,991, which makes 100,000 of 1,000,000 objects.
    for (uint32_t l = 1; l <= ObjectCount; l += 10)
        every10th.push_back(l);
    for (auto _ : state) {
        state.PauseTiming();
        Undo::TruncateUndoFile();
        Undo::ClearUndo();
        // The u_DeleteMulti step is given no object numbers, so the selection has to stand before
        // it is stored.
        ObjectIteration::SelectObjectsFromList(every10th);
        Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
        Undo::StoreUndo(Undo::u_DeleteMulti, 0, 0, 0);
        Undo::UndoEnabled = false;
        for (uint32_t l : every10th)
            b.Kmd->DeleteObject(l);
        Undo::UndoEnabled = true;
        // The selection is dropped with the timer still paused, which keeps that work out of the
        // undo time.
        ObjectIteration::DeselectAllObjects();
        state.ResumeTiming();
        Undo::MakeUndo();
    }
    state.counters["undo_file_MB"] = double(Undo::UndoFileSize()) / 1e6;
}
BENCHMARK(UndoDeleting100000Selected)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

}
