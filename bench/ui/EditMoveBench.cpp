// EditMoveBench.cpp — the edit tool on a 1920 × 1080 document window over a
// 100,000-object map: a drag of all 100,000 selected objects from the
// release to the end of the redraw, its undo with the redraw, and one
// snapping check with about 50,000 objects in view.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <QApplication>
#include <QDir>
#include <QMdiArea>

#include "coords/Scale.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "render/EditObjectFeedback.h"
#include "render/RasterBuffers.h"
#include "settings/Settings.h"
#include "symbols/Colors.h"
#include "tools/Edit.h"
#include "tools/EditFeedback.h"
#include "tools/Snapping.h"
#include "window/SelectionCommands.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace {

// Times a move of the whole selection, the undo of that move, and snapping checks on one map of
// 100,000 short lines. EditMoveMap builds the map once per process, while each benchmark run opens
// and closes a TEditMoveWindow of its own on it. Changes to the map therefore carry over into the
// next run, and the move benchmarks are arranged to bring the objects back. Selection, work mode
// and tool are globals, which the window and the benchmarks set and reset in a fixed order.
constexpr int32_t MapW = 400 * MapUnitsPerMm, MapH = 300 * MapUnitsPerMm;
constexpr int ViewW = 1920, ViewH = 1080;
constexpr uint32_t Objects = 100000;

// Short graphic lines of 6 to 15 vertices on a grid, written by the document code.
TKmd* EditMoveMap()
{
    // Built on the first call only and never released, so that all runs share it.
    static TKmd* kmd = [] {
        const QString name = QDir::tempPath() + QStringLiteral("/zelk_bench_editmove_100k_v1.kmd");
        QFile::remove(name);
        TKmd* k = nullptr;
        if (!WriteNewMapFile(name, false) || !OpenKmd(name, name, false, false, k, true))
            qFatal("cannot create the benchmark map");
        SetCurrentKmd(k);
        k->Colors->InsertColor(0, MakeColorString(QStringLiteral("Black"), 1, 0, 0, 0, 100, false, 100));
        // The fixed seed gives the same vertex counts in each process.
        std::mt19937 rnd(11);
        std::uniform_int_distribution<int32_t> step(-MapUnitsPerMm, MapUnitsPerMm);
        const int32_t cells = 316;
        for (uint32_t i = 0; i < Objects; ++i) {
            // 316 × 316 cells are 99,856, fewer than the objects. The second remainder sends the
            // last 144 back to the first row: i = 99,856 gets cx = 0 and cy = 0.
            const int32_t cx = int32_t(i % cells) * (MapW / cells), cy = int32_t((i / cells) % cells) * (MapH / cells);
            LMain.Init(symGraphicObject, otLine, 0, 0);
            LMain.Col = 1;
            LMain.LineWidth = 25;
            TPoint p{cx & CoordinateMask, cy & CoordinateMask};
            const int n = 6 + int(rnd() % 10);
            for (int j = 0; j < n; ++j) {
                LMain.AddPoint(p);
                // A step is at most half a millimetre each way. The mask is applied again after
                // each one, since the sum can set bits that CoordinateMask leaves out.
                p.x = (p.x + step(rnd) / 2) & CoordinateMask;
                p.y = (p.y + step(rnd) / 2) & CoordinateMask;
            }
            if (!k->AppendObject(0, 0, 1, false, false))
                qFatal("append failed");
        }
        k->FlushWork();
        return k;
    }();
    return kmd;
}

// Shows the shared map in a work area of exactly ViewW × ViewH, with selection commands, edit
// feedback and snapping installed for as long as it lives.
struct TEditMoveWindow {
    QMdiArea Area;
    TMdiChild* Child = nullptr;
    TEditMoveWindow()
    {
        Work::MdiAreaHook = [this] { return &Area; };
        SetCurrentKmd(EditMoveMap());
        SelectionCommands::Install();
        EditSys::InstallFeedback();
        Snapping::Install();
        // The undo file is made by the first window that finds none; later windows go on using it.
        if (Undo::UndoFileName().isEmpty() && !Undo::CreateUndoFile(QDir::tempPath()))
            qFatal("no undo file");
        AntiAlias = false;
        TView& v = *EditMoveMap()->View;
        // The smaller ratio makes the whole map fit. Here 1920 / 400 is 4.8 pixels per mm and 1080
        // / 300 is 3.6, so the height decides.
        v.Zoom = std::min(double(ViewW) / MapW, double(ViewH) / MapH) * 8192;
        v.Offset = TPoint{MapW / 2, MapH / 2};
        WorkMode = 17;
        Area.resize(ViewW + 60, ViewH + 60);
        Area.show();
        if (!Work::CreateNewChild(EditMoveMap()->FileName, Child))
            qFatal("no window");
        Child->Act.FileLoaded = true;
        Child->FormActivate();
        QApplication::processEvents();
        // The frame round the work area is not known in advance, so the area is first shown a
        // little larger and then corrected by the difference. A work area that came out 1900 wide
        // makes it grow by 20.
        Area.resize(Area.width() + ViewW - Child->WorkWin->width(), Area.height() + ViewH - Child->WorkWin->height());
        Repaint();
    }
    ~TEditMoveWindow()
    {
        // Mode and selection are ended while the window is there to paint the result. The map
        // lives on, and a selection left in it would reach the next run.
        Work::CloseWorkMode();
        ObjectIteration::DeselectAllObjects();
        Child->FinishPaint();
        delete Child;
        Snapping::Uninstall();
        EditSys::UninstallFeedback();
        SelectionCommands::Uninstall();
        Work::MdiAreaHook = nullptr;
        ::Act = nullptr;
    }
    void Repaint()
    {
        // Handling events can ask for painting and painting can post new events, so one round may
        // leave work over.
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            Child->FinishPaint();
        }
    }
    void SelectAll()
    {
        // The mode is closed while the selection changes and opened again afterwards, so that it
        // starts with the full selection.
        Work::CloseWorkMode();
        std::vector<uint32_t> all(Objects);
        for (uint32_t l = 1; l <= Objects; ++l)
            all[l - 1] = l;
        ObjectIteration::DeselectAllObjects();
        ObjectIteration::SelectObjectsFromList(all);
        Work::InitWorkMode();
    }
    // Press on the first vertex of object 1, drag by (dx, dy) pixels; the release is not sent.
    QPoint PressAndDrag(int dx, int dy)
    {
        TZelkObject o;
        EditMoveMap()->GetObject(1, o, false);
        // Read from the map each time, because earlier drags have moved the object and the press
        // has to hit it where it is now.
        const QPoint from = Zelk2ScreenPoint(o.Poly[0]);
        Child->WorkWinMouseDown(Qt::LeftButton, Qt::NoModifier, from.x(), from.y());
        Child->WorkWinMouseMove(Qt::NoModifier, Qt::LeftButton, from.x() + dx / 2, from.y() + dy / 2);
        Child->WorkWinMouseMove(Qt::NoModifier, Qt::LeftButton, from.x() + dx, from.y() + dy);
        return from + QPoint(dx, dy);
    }
};

void SelectionMove(benchmark::State& state)
{
    TEditMoveWindow w;
    w.SelectAll();
    int sign = 1;
    for (auto _ : state) {
        state.PauseTiming();
        // Press and drag are off the clock; the time starts with the release and includes the
        // redraw.
        const QPoint to = w.PressAndDrag(20 * sign, 10 * sign);
        state.ResumeTiming();
        w.Child->WorkWinMouseUp(Qt::LeftButton, Qt::NoModifier, to.x(), to.y());
        w.Repaint();
        if (Edit::GetEditStatus() != 0 || SelectedObjectCount != Objects)
            state.SkipWithError("the selection did not move");
        // The directions alternate, +20, +10 and then -20, -10, so an even number of iterations
        // ends where it began.
        sign = -sign;
    }
}

void SelectionMoveUndo(benchmark::State& state)
{
    TEditMoveWindow w;
    w.SelectAll();
    for (auto _ : state) {
        state.PauseTiming();
        // Always the same direction, as the undo in each iteration takes the move back.
        const QPoint to = w.PressAndDrag(20, 10);
        w.Child->WorkWinMouseUp(Qt::LeftButton, Qt::NoModifier, to.x(), to.y());
        w.Repaint();
        // The mode is closed before the undo and opened again after it, both untimed; the next
        // drag needs it open.
        Work::CloseWorkMode();
        state.ResumeTiming();
        Undo::MakeUndo();
        w.Repaint();
        state.PauseTiming();
        Work::InitWorkMode();
        state.ResumeTiming();
    }
}

void SnappingCheck(benchmark::State& state)
{
    TEditMoveWindow w;
    // Half the map's area round its centre: about 50,000 objects in view.
    TView& v = *EditMoveMap()->View;
    // This changes the shared map's view. The next window's constructor sets zoom and offset anew,
    // so the factor does not add up over the repetitions.
    v.Zoom *= std::sqrt(2.0);
    Work::RedrawActiveWindow();
    w.Repaint();
    Work::CloseWorkMode();
    const bool saved = SnappingEnabled;
    SnappingEnabled = true;
    WorkMode = 13;
    ActTool = 8;
    Work::ScaleActWork();
    std::mt19937 rnd(3);
    QPoint pixel(ViewW / 2, ViewH / 2);
    // One check before the loop keeps what the first call has to set up out of the time, and the
    // candidate count is read after it.
    Snapping::CheckSnapping(pixel, true);
    state.counters["in view"] = double(Snapping::SnappingCandidateList.size());
    int hits = 0;
    for (auto _ : state) {
        pixel = QPoint(int(rnd() % ViewW), int(rnd() % ViewH));
        // Pixel and map position have to name the same place, so the global cursor follows each
        // random pixel.
        Screen2Zelk(pixel, CursorPosMap);
        Snapping::CheckSnapping(pixel, true);
        hits += Snapping::SnapType != Snapping::snNone;
    }
    // kAvgIterations divides by the number of iterations: 500 hits in 2,000 checks are shown as
    // 0.25.
    state.counters["snapped"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
    ActTool = 0;
    WorkMode = 17;
    SnappingEnabled = saved;
}

}

// Four iterations, an even number, let each repetition hand the map on with its objects back in
// place.
BENCHMARK(SelectionMove)->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(SelectionMoveUndo)->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(SnappingCheck)->Unit(benchmark::kMicrosecond)->Iterations(2000)->Repetitions(5)->ReportAggregatesOnly(true);
