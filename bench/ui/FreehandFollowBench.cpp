// FreehandFollowBench.cpp — follow mode and the freehand tool in a 1920 ×
// 1080 document window: one follow (press and release) a quarter round a
// closed ring of 100,000 vertices, and one freehand Move2 while the object
// being traced holds 1,000,000 coordinates.
#include <benchmark/benchmark.h>

#include <cmath>
#include <QApplication>
#include <QDir>
#include <QMdiArea>

#include "coords/Scale.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "geometry/PolylineToCurve.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "tools/DrFree.h"
#include "tools/DrawTool.h"
#include "tools/EditFeedback.h"
#include "tools/Follow.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace {

// Times following a quarter of a dense closed ring, and a freehand move while the traced object is
// already huge. Each benchmark opens its own TFreehandFollowWindow on a new map and places its
// points through the window's scale. The tools read the cursor from CursorPosMap and build their
// line in LMain, so both globals are set before each call that depends on them.
constexpr double Pi = 3.14159265358979323846;

struct TFreehandFollowWindow {
    QMdiArea Area;
    TMdiChild* Child = nullptr;
    TKmd* Kmd = nullptr;
    TFreehandFollowWindow()
    {
        const QString name = QDir::tempPath() + QStringLiteral("/zelk_bench_freehand_follow.kmd");
        QFile::remove(name);
        if (!WriteNewMapFile(name, false) || !OpenKmd(name, name, false, false, Kmd, true))
            qFatal("cannot create the benchmark map");
        SetCurrentKmd(Kmd);
        Kmd->View->Zoom = 1;
        Kmd->View->Offset = TPoint{0, 0};
        // Has to be in place before CreateNewChild so that the window opens in this Area; the
        // destructor resets it.
        Work::MdiAreaHook = [this] { return &Area; };
        Area.resize(1980, 1140);
        Area.show();
        if (!Work::CreateNewChild(name, Child))
            qFatal("no window");
        Child->Act.FileLoaded = true;
        Child->FormActivate();
        QApplication::processEvents();
        Child->FinishPaint();
        DrFree::Install();
        EditSys::InstallFeedback();
    }
    ~TFreehandFollowWindow()
    {
        EditSys::UninstallFeedback();
        delete Child;
        Work::MdiAreaHook = nullptr;
        ::Act = nullptr;
    }
    QPoint Centre() const { return QPoint(Child->WorkWin->width() / 2, Child->WorkWin->height() / 2); }
};

// The ring's point at angle a: a circle of 400 pixels round the window's centre.
TPoint RingPoint(const TFreehandFollowWindow& w, double a)
{
    // Centre and radius are converted from pixels by the scale of the open window, so the window
    // has to exist first. The masks come after rounding, as the rounded sum can hold bits outside
    // CoordinateMask.
    const TPoint c = Screen2Zelk(w.Centre());
    const int32_t r = Screen2ZelkDistance(400);
    return {int32_t(std::lround(c.x + r * std::cos(a))) & CoordinateMask,
            int32_t(std::lround(c.y + r * std::sin(a))) & CoordinateMask};
}

void FollowClosedRing(benchmark::State& state)
{
    TFreehandFollowWindow w;
    const uint32_t n = 100000;
    LMain.Init(symGraphicObject, otArea, 0, 0);
    // The product is a double from the start, so i / n is never an integer division, which would
    // put all points at angle 0.
    for (uint32_t i = 0; i < n; ++i)
        LMain.AddPoint(RingPoint(w, 2 * Pi * i / n));
    // Repeating the first vertex closes the ring, which then has 100,001 coordinates.
    LMain.AddPoint(LMain.Poly[0]);
    LMain.Col = 1;
    if (!w.Kmd->AppendObject(0, 0, 1, true, true))
        qFatal("no ring");
    // Press and release half-way between vertices, a quarter round apart.
    const TPoint from = RingPoint(w, 2 * Pi * (1000.5 / n)), to = RingPoint(w, 2 * Pi * (26000.5 / n));
    for (auto _ : state) {
        // Each iteration starts with an empty line, so what an earlier follow took does not pile
        // up. The ring is not lost, as it has been stored in the map.
        LMain.Init(symGraphicObject, otLine, 0, 0);
        FirstDrawIdx = 0;
        CursorPosMap = from;
        if (!Follow::StartFollow())
            state.SkipWithError("no follow start");
        CursorPosMap = to;
        Follow::EndFollow();
        benchmark::DoNotOptimize(LMain.nItem);
    }
    state.counters["taken"] = double(LMain.nItem);
    Follow::Reset();
}
BENCHMARK(FollowClosedRing)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void FreehandMove2OnAMillionCoordinates(benchmark::State& state)
{
    TFreehandFollowWindow w;
    // The map gets a pointer to this symbol, which is set back to null before the window closes.
    static TBaseSym line{};
    line.SymNum = 201000;
    line.Otp = otLine;
    w.Kmd->Symbols->ActSym = &line;
    WorkMode = LineMode = 7;
    Work::Tools()[3].Init(0, false);
    const QPoint c = w.Centre();
    CursorPosMap = Screen2Zelk(c);
    // A press and a release at the centre start the stroke in the normal way; its first point is
    // kept as the end of the long line made below.
    DrFree::DrFreeLDown();
    DrFree::DrFreeLUp();
    // The traced object grown to a million coordinates of earlier strokes.
    const TPoint last = LMain.Poly[0];
    LMain.nItem = 0;
    // The points approach the real one from the left in steps of 512: the first is 512,000,000
    // units away, which still fits 32 bits, and the last is 512 away. The height alternates
    // between 0 and 2560, so neighbours never lie on one level.
    for (uint32_t i = 0; i < 1000000; ++i)
        LMain.AddPoint({last.x - int32_t(1000000 - i) * 512, last.y + int32_t(i % 2) * 2560});
    LMain.AddPoint(last);
    // Holds one range, from the last coordinate to itself, index 1,000,000. It has to follow the
    // final AddPoint, because it is taken from nItem.
    PolylineToCurve::FreehandRanges.assign(1, {LMain.nItem - 1, LMain.nItem - 1});
    LMain.CheckSize();
    int k = 0;
    for (auto _ : state) {
        // Runs before the cursor is changed. The cursor then goes 3 pixels right each time and
        // flips between 3 above and 3 below the centre: k = 1 gives (3, 3), k = 2 gives (6, -3),
        // and k = 300 starts again at 0.
        Work::WorkMove1();
        // Each move turns: the pending point becomes a vertex.
        CursorPosMap = Screen2Zelk(c + QPoint(3 * (k % 300), (k % 2) ? 3 : -3));
        Work::WorkMove2();
        ++k;
    }
    state.counters["coordinates"] = double(LMain.nItem);
    Work::WorkMove1();
    // Line, ranges and status are globals that outlive the window, so they are emptied before the
    // tool is closed.
    LMain.nItem = 0;
    PolylineToCurve::FreehandRanges.clear();
    DrFree::FreeStatus = DrFree::st_Idle;
    Work::Tools()[3].Close();
    w.Kmd->Symbols->ActSym = nullptr;
}
BENCHMARK(FreehandMove2OnAMillionCoordinates)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}
