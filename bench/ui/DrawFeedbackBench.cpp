// DrawFeedbackBench.cpp — the curve tool's feedback in a 1920 × 1080 document
// window: one mouse move (Move1 and Move2) while a 15,000-vertex draft is
// shown, and mark plus unmark of a 14,999-vertex line.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QMdiArea>

#include "coords/Scale.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "tools/DrCurve.h"
#include "tools/DrawTool.h"
#include "tools/EditFeedback.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace {

// Times the feedback drawn for a long line held in the global LMain: cursor moves with the draft
// marked, and marking plus unmarking the line. Each benchmark opens its own TDrawFeedbackWindow on
// a new map, which installs the feedback and takes it away again. Zigzag fills LMain afterwards,
// since it needs the open window's size and scale to turn pixels into map coordinates.
struct TDrawFeedbackWindow {
    QMdiArea Area;
    TMdiChild* Child = nullptr;
    TKmd* Kmd = nullptr;
    TDrawFeedbackWindow()
    {
        const QString name = QDir::tempPath() + QStringLiteral("/zelk_bench_draw_feedback.kmd");
        QFile::remove(name);
        if (!WriteNewMapFile(name, false) || !OpenKmd(name, name, false, false, Kmd, true))
            qFatal("cannot create the benchmark map");
        SetCurrentKmd(Kmd);
        Kmd->View->Zoom = 1;
        Kmd->View->Offset = TPoint{0, 0};
        // Has to be set before CreateNewChild, which is not given an area. It captures this, so
        // the destructor resets it.
        Work::MdiAreaHook = [this] { return &Area; };
        Area.resize(1980, 1140);
        Area.show();
        if (!Work::CreateNewChild(name, Child))
            qFatal("no window");
        Child->Act.FileLoaded = true;
        Child->FormActivate();
        QApplication::processEvents();
        Child->FinishPaint();
        DrCurve::Install();
        EditSys::InstallFeedback();
    }
    ~TDrawFeedbackWindow()
    {
        // The feedback goes while the window still exists. The globals are cleared last, so that
        // none is left referring to this window.
        EditSys::UninstallFeedback();
        delete Child;
        Work::MdiAreaHook = nullptr;
        ::Act = nullptr;
    }
    // A zig-zag of count vertices across the window.
    void Zigzag(uint32_t count, uint8_t otp)
    {
        LMain.Init(symGraphicObject, otp, 0, 0);
        const QSize s = Child->WorkWin->size();
        // Keeps 20 pixels from the edges, so the window must be wider than 40. In a work area of
        // 1940 × 1040, i = 51 lands on x = 20 + 357 = 377 and y = 20 + 1000 / 50 = 40.
        for (uint32_t i = 0; i < count; ++i) {
            const QPoint px(20 + int(i * 7 % uint32_t(s.width() - 40)), 20 + int(i % 50) * (s.height() - 40) / 50);
            LMain.AddPoint(Screen2Zelk(px));
        }
        LMain.CheckSize();
    }
};

void CurveMoveOverDraft(benchmark::State& state)
{
    TDrawFeedbackWindow w;
    w.Zigzag(15000, otLine);
    // Tool and status are set directly instead of by clicks, so that the move handlers find a
    // curve in progress.
    ActTool = 8;
    DrCurve::CurveStatus = DrCurve::st_StraightLineVertex;
    EditSys::MarkDraft();
    DraftMarked = true;
    int k = 0;
    for (auto _ : state) {
        // Move1 runs with the previous cursor position and Move2 with the new one, so the position
        // changes between the two calls.
        Work::WorkMove1();
        CursorPosMap = Screen2Zelk(QPoint(400 + (k % 200), 300 + (k % 100)));
        Work::WorkMove2();
        ++k;
    }
    Work::WorkMove1();
    // Matches the MarkDraft before the loop; the flag is cleared with it, as these globals outlive
    // the window.
    EditSys::MarkDraft();
    DraftMarked = false;
    DrCurve::CurveStatus = DrCurve::st_Idle;
    ActTool = 0;
}
BENCHMARK(CurveMoveOverDraft)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void MarkAndUnmarkLine(benchmark::State& state)
{
    TDrawFeedbackWindow w;
    w.Zigzag(14999, otLine);
    for (auto _ : state) {
        EditSys::MarkObject();
        EditSys::UnmarkObject();
    }
}
BENCHMARK(MarkAndUnmarkLine)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}
