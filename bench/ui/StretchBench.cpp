// StretchBench.cpp — the stretch of 100,000 selected objects at a corner mark
// on a 1920 × 1080 document window, from the press to the end of the redraw,
// and its undo with the redraw.
#include <benchmark/benchmark.h>

#include <QDir>

#include "document/Check.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "settings/Settings.h"
#include "support/ui/BenchWorkWindow.h"
#include "tools/Edit.h"
#include "tools/EditFeedback.h"
#include "tools/StretchObject.h"
#include "window/SelectionCommands.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace {

// Both benchmarks drive the stretch tool through its own press, move and release functions on one
// map, which is opened on first use and kept for the whole program. A TStretchWindow sets up the
// window, the undo file and the selection, and its destructor takes down the window and the
// handlers but not the map. One benchmark times the stretches, the other only the undo and its
// redraw.
TKmd* StretchMap()
{
    static TKmd* kmd = BenchWork::EightColourMap(QDir::tempPath() + QStringLiteral("/zelk_bench_stretch_100k_v1.kmd"));
    return kmd;
}

struct TStretchWindow {
    BenchWork::TWorkWindow Window;
    TStretchWindow()
    {
        SetCurrentKmd(StretchMap());
        SelectionCommands::Install();
        EditSys::InstallFeedback();
        if (Undo::UndoFileName().isEmpty() && !Undo::CreateUndoFile(QDir::tempPath()))
            qFatal("no undo file");
        BenchWork::FitView(StretchMap(), 1);
        ObjectStretch = true;
        WorkMode = 18;
        Window.Open(StretchMap());
        Window.Repaint();
        // The mode is closed while the selection is replaced and started again below, so the tool
        // starts with all objects already selected.
        Work::CloseWorkMode();
        std::vector<uint32_t> all(StretchMap()->nIndex);
        // Object indices start at 1, vector positions at 0.
        for (uint32_t l = 1; l <= StretchMap()->nIndex; ++l)
            all[l - 1] = l;
        ObjectIteration::DeselectAllObjects();
        ObjectIteration::SelectObjectsFromList(all);
        Work::InitWorkMode();
    }
    ~TStretchWindow()
    {
        Work::CloseWorkMode();
        ObjectIteration::DeselectAllObjects();
        Window.Close();
        EditSys::UninstallFeedback();
        SelectionCommands::Uninstall();
    }
    // A drag of the upper-right mark by the factor, released; the window repainted.
    void Stretch(double factor)
    {
        // A copy, so that the press and the release points come from the same extent even if the
        // stretch updates the global.
        const LRect e = SelectionExtent;
        HitStretchMark = 4;
        CursorPosMap = {e.x2 & CoordinateMask, e.y2 & CoordinateMask};
        StretchObject::StretchInit();
        StretchObject::StretchMove1();
        // The lower-left corner stays fixed: with x1 = 1000, x2 = 2000 and factor 1.01 the mark
        // goes to x = 2010. The widths are taken in double so the subtraction can't overflow 32
        // bits.
        CursorPosMap = {int32_t(e.x1 + (double(e.x2) - e.x1) * factor) & CoordinateMask,
                        int32_t(e.y1 + (double(e.y2) - e.y1) * factor) & CoordinateMask};
        StretchObject::StretchMove2();
        StretchObject::StretchLUp();
        HitStretchMark = -1;
        Window.Repaint();
    }
};

void StretchSelection(benchmark::State& state)
{
    TStretchWindow w;
    state.counters["objects"] = double(SelectedObjectCount);
    bool grow = true;
    for (auto _ : state) {
        // Growing and shrinking by turns brings the objects back to about their old size every
        // second pass, so they don't keep growing.
        w.Stretch(grow ? 1.01 : 1 / 1.01);
        grow = !grow;
        if (!Undo::UndoEnabled)
            state.SkipWithError("undo stayed off");
    }
}
BENCHMARK(StretchSelection)->Unit(benchmark::kMillisecond)->Iterations(3);

void StretchSelectionUndo(benchmark::State& state)
{
    TStretchWindow w;
    for (auto _ : state) {
        state.PauseTiming();
        w.Stretch(1.01);
        // The tool is closed before the undo and started again after the redraw, both untimed, so
        // the next stretch finds it running.
        Work::CloseWorkMode();
        state.ResumeTiming();
        Undo::MakeUndo();
        w.Window.Repaint();
        state.PauseTiming();
        Work::InitWorkMode();
        state.ResumeTiming();
    }
}
BENCHMARK(StretchSelectionUndo)->Unit(benchmark::kMillisecond)->Iterations(3);

}
