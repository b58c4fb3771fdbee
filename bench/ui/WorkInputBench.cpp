// WorkInputBench.cpp — input of a 1920 × 1080 document window on a
// 100,000-object map (lines and areas of eight colours): a wheel scroll step
// and a wheel zoom step, each with its repaint, and 10,000 mouse moves that
// reach a tool doing nothing.
#include <benchmark/benchmark.h>

#include <QDir>

#include "document/WorkState.h"
#include "support/ui/BenchWorkWindow.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace {

using namespace BenchWork;

// Built at the first call and shared by the three benchmarks below.
TKmd* WorkInputMap() {
    static TKmd* kmd = EightColourMap(QDir::tempPath() + QStringLiteral("/zelk_bench_input_100k_v1.kmd"));
    return kmd;
}

void WheelScrollStep(benchmark::State& state) {
    TWorkWindow w(WorkInputMap());
    // Zoomed in, without anti-aliasing.
    w.View(true, false);
    w.Repaint();
    const QPoint centre(ViewW / 2, ViewH / 2);
    int notch = 120;
    for (auto _ : state) {
        w.Child->ActivationDelay = false;
        w.Child->WorkWinMouseWheel(Qt::NoModifier, notch, centre);
        w.Repaint();
        // Turning the wheel back on every second pass keeps the view near its start: 20 passes
        // make ten steps each way.
        notch = -notch;
    }
}

void WheelZoomStep(benchmark::State& state) {
    TWorkWindow w(WorkInputMap());
    w.View(true, false);
    w.Repaint();
    const QPoint centre(ViewW / 2, ViewH / 2);
    w.Child->WorkWinMouseMove(Qt::NoModifier, Qt::NoButton, centre.x(), centre.y());
    int notch = 120;
    for (auto _ : state) {
        w.Child->ActivationDelay = false;
        // The Control key is what separates this step from the plain scroll above.
        w.Child->WorkWinMouseWheel(Qt::ControlModifier, notch, centre);
        w.Repaint();
        notch = -notch;
    }
}

void MouseMoves(benchmark::State& state) {
    TWorkWindow w(WorkInputMap());
    w.View(true, false);
    w.Repaint();
    Work::TTool& tool = Work::Tools()[13];
    // The tool table outlives this run, so the entry is copied here and put back at the end.
    const Work::TTool saved = tool;
    // Empty handlers leave only the window's own cost of passing a move on.
    tool.Move1 = [] {};
    tool.Move2 = [] {};
    ActTool = 13;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            // Consecutive positions always differ, and all stay inside the window: i = 0 gives
            // (100, 100), i = 1 gives (101, 101), i = 1700 starts a new row at (100, 103), and i =
            // 9999 gives (1599, 116).
            const int x = 100 + (i % 1700), y = 100 + (i / 1700) * 3 + (i % 2);
            w.Child->WorkWinMouseMove(Qt::NoModifier, Qt::NoButton, x, y);
        }
    }
    tool = saved;
    ActTool = 0;
}

}

BENCHMARK(WheelScrollStep)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(WheelZoomStep)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
// One iteration is the whole batch, so the reported time is for 10,000 moves.
BENCHMARK(MouseMoves)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
