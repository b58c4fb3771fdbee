// ObjectTransformBench.cpp — rotate by angle and stretch or shrink of 100,000
// selected objects (2,500,000 vertices) of the 200,000-object map, each and
// its Undo, beside a plain pass that reads and saves the same objects and
// copies the undo file the command wrote; and the rotate tool's move pair
// (the old drafts off, the new ones on) with 1,000 objects selected.
//   bench_ObjectTransformBench --benchmark_filter=.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <vector>
#include <QDir>

#include "document/Check.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "foundation/VectorState.h"
#include "support/WholeMap.h"
#include "support/ui/BenchWorkWindow.h"
#include "tools/Edit.h"
#include "tools/EditFeedback.h"
#include "tools/RotateObjects.h"
#include "tools/RotateObjectsByAngleDlg.h"
#include "tools/StretchOrShrinkObjectsDlg.h"
#include "window/SelectionCommands.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace {

constexpr uint32_t Selected = 100000;

// One open copy of the map for the whole program, every command undone.
TKmd* Map()
{
    static TKmd* kmd = [] {
        TKmd* k = nullptr;
        const QString& name = BenchMaps::WholeMap();
        if (!OpenKmd(name, name, false, false, k, true))
            qFatal("cannot open the benchmark map");
        return k;
    }();
    return kmd;
}

// The map open in a 1920 × 1080 window, the whole of it in view, the first
// `count` objects selected in the edit tool's mode.
struct TSelectionWindow {
    TKmd* Kmd = Map();
    BenchWork::TWorkWindow Window;
    std::vector<uint32_t> List;

    explicit TSelectionWindow(uint32_t count)
    {
        SetCurrentKmd(Kmd);
        SelectionCommands::Install();
        EditSys::InstallFeedback();
        if (Undo::UndoFileName().isEmpty() && !Undo::CreateUndoFile(QDir::tempPath()))
            qFatal("no undo file");
        // The map spans ±500 mm by ±400 mm about the origin.
        Kmd->View->Zoom = std::min(double(BenchWork::ViewW) / (1000 * MapUnitsPerMm),
                                   double(BenchWork::ViewH) / (800 * MapUnitsPerMm)) * 8192;
        Kmd->View->Offset = TPoint{0, 0};
        WorkMode = 17;
        Window.Open(Kmd);
        Window.Repaint();
        Work::CloseWorkMode();
        List.resize(count);
        for (uint32_t l = 1; l <= count; ++l)
            List[l - 1] = l;
        ObjectIteration::DeselectAllObjects();
        ObjectIteration::SelectObjectsFromList(List);
        Check::GetSelectionExtent();
        Work::InitWorkMode();
        Window.Repaint();
    }
    ~TSelectionWindow()
    {
        Work::CloseWorkMode();
        ObjectIteration::DeselectAllObjects();
        Window.Close();
        EditSys::UninstallFeedback();
        SelectionCommands::Uninstall();
        Undo::ClearUndo();
        Undo::TruncateUndoFile();
    }
    void Fresh()
    {
        Undo::ClearUndo();
        Undo::TruncateUndoFile();
    }
};

// state.range(0): 0 times the command, 1 its Undo; the redraws untimed.
template <typename F>
void CommandAndUndo(benchmark::State& state, F command)
{
    TSelectionWindow w(Selected);
    const bool undo = state.range(0) == 1;
    const std::string undoFile = Undo::UndoFileName().toStdString();
    double written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.Fresh();
        if (!undo)
            state.ResumeTiming();
        command();
        if (!undo)
            state.PauseTiming();
        written = double(std::filesystem::file_size(undoFile)) / 1e6;
        w.Window.Repaint();
        if (undo)
            state.ResumeTiming();
        Undo::MakeUndo();
        if (undo)
            state.PauseTiming();
        w.Window.Repaint();
        if (SelectedObjectCount != Selected || !Undo::UndoEnabled)
            state.SkipWithError("the selection or the undo was not put back");
        state.ResumeTiming();
    }
    state.counters["undo MB"] = written;
}

void RotateByAngle(benchmark::State& state)
{
    CommandAndUndo(state, [] { RotateObjectsByAngle::RotateObjects(300, false); });
}
void StretchOrShrink(benchmark::State& state)
{
    CommandAndUndo(state, [] { StretchOrShrinkObjects::StretchObjects(2, 1); });
}
BENCHMARK(RotateByAngle)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(StretchOrShrink)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

// What the commands are held to: the read-and-save pass of WholeMapBench over
// the same 100,000 objects, then a copy of the undo file a rotation by angle
// writes (written once, untimed).
void ReadSaveAndCopyUndo(benchmark::State& state)
{
    TSelectionWindow w(Selected);
    w.Fresh();
    RotateObjectsByAngle::RotateObjects(300, false);
    w.Window.Repaint();
    const std::filesystem::path undo = Undo::UndoFileName().toStdString();
    const std::filesystem::path copy = undo.string() + ".copy";
    for (auto _ : state) {
        // WholeMapBench's pass runs without a window: this one too starts
        // with the vector registers as no painting left them (see
        // foundation/VectorState.h), as the commands do.
        VectorState::ClearUpperHalves();
        {
            TKmd::TObjectBatch batch(*w.Kmd);
            for (const uint32_t l : w.List)
                if (w.Kmd->GetObjectIndex(l, false) && w.Kmd->GetObject(l, LMain, false))
                    w.Kmd->SaveObject(l, false, true);
        }
        std::filesystem::copy_file(undo, copy, std::filesystem::copy_options::overwrite_existing);
    }
    state.counters["undo MB"] = double(std::filesystem::file_size(undo)) / 1e6;
    std::filesystem::remove(copy);
    Undo::MakeUndo();
}
BENCHMARK(ReadSaveAndCopyUndo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

// One mouse move of the rotate tool in the middle of a turn of 1,000
// selected objects: the drafts of the last angle off, those of the new one
// on (the goal: one 60 Hz frame, 16.7 ms).
void RotateToolMovePair(benchmark::State& state)
{
    TSelectionWindow w(1000);
    Work::CloseWorkMode();
    WorkMode = 22;
    Work::InitWorkMode();
    const LRect e = SelectionExtent;
    const TPoint centre{((e.x1 + e.x2) / 2) & CoordinateMask, ((e.y1 + e.y2) / 2) & CoordinateMask};
    CursorPosMap = centre;
    Work::WorkLDown();
    Work::WorkLUp();
    CursorPosMap = {(centre.x + 100 * MapUnitsPerMm) & CoordinateMask, centre.y};
    Work::WorkLDown();
    if (RotateObjects::RotateState() != 3)
        state.SkipWithError("the turn did not start");
    int step = 0;
    for (auto _ : state) {
        Work::WorkMove1();
        ++step;
        CursorPosMap = {(centre.x + 100 * MapUnitsPerMm) & CoordinateMask,
                        (centre.y + (step % 200) * MapUnitsPerMm) & CoordinateMask};
        Work::WorkMove2();
    }
    Work::CloseWorkMode();
}
BENCHMARK(RotateToolMovePair)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200)->Repetitions(5);

}
