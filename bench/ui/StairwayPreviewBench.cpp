// StairwayPreviewBench.cpp — the stairway tool's tread preview in a 1920 ×
// 1080 document window: one mouse move (Move1 and Move2) while the tread
// depth is dragged and 10,000 tread lines are shown. The goal is one frame
// at 60 Hz (16.7 ms).
#include <benchmark/benchmark.h>

#include <QDir>

#include "support/ui/BenchWorkWindow.h"
#include "coords/Scale.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "tools/DrStairway.h"
#include "tools/EditFeedback.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace {

void StairwayTreadPreviewMove(benchmark::State& state)
{
    TKmd* kmd = BenchWork::NewMap(QDir::tempPath() + QStringLiteral("/zelk_bench_stairway.kmd"));
    BenchWork::TWorkWindow w(kmd);
    EditSys::InstallFeedback();
    DrStairway::Install();
    TBaseSym sym{};
    sym.SymNum = 201000;
    sym.Otp = otLine;
    kmd->Symbols->ActSym = &sym;
    Work::Tools()[32].Init(0, false);
    // A stairway across the view, 1 mm wide, its treads 1/100 of a millimetre apart
    // at the start of the drag and 10,000 of them wherever the cursor goes.
    const TPoint p0 = Screen2Zelk(QPoint(100, 500)), p1 = Screen2Zelk(QPoint(1800, 500));
    const TPoint p2 = Screen2Zelk(QPoint(1800, 560));
    auto drag = [](TPoint from, TPoint to) {
        CursorPosMap = from;
        Work::WorkLDown();
        Work::WorkMove1();
        CursorPosMap = to;
        Work::WorkMove2();
        Work::WorkLUp();
    };
    drag(p0, p1);
    drag(p1, p2);
    const int32_t length = p1.x - p0.x;
    const int32_t tread = length / 10000;
    CursorPosMap = p2;
    Work::WorkLDown();
    int k = 0;
    for (auto _ : state) {
        Work::WorkMove1();
        CursorPosMap = TPoint{p2.x - tread - (k % 2) * 8, p2.y};
        Work::WorkMove2();
        ++k;
    }
    state.counters["treads"] = double(DrStairway::TreadCount(length, tread));
    Work::CloseWorkMode();
    kmd->Symbols->ActSym = nullptr;
    EditSys::UninstallFeedback();
}
BENCHMARK(StairwayTreadPreviewMove)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}
