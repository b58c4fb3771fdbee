// WorkPaintBench.cpp — a full repaint of a 100,000-object map (lines and
// areas of eight colours) in a 1920 × 1080 document window, whole map and
// zoomed in, with and without anti-aliasing: the longest gap of a 1 ms timer
// while the window paints in bands, against one unbanded DrawMap.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>

#include "coords/Scale.h"
#include "document/Kmd.h"
#include "document/View.h"
#include "render/KmdRenderDocument.h"
#include "render/Redraw.h"
#include "support/ui/BenchWorkWindow.h"
#include "window/Work.h"

namespace {

using namespace BenchWork;

TKmd* WorkPaintMap() {
    static TKmd* kmd = EightColourMap(QDir::tempPath() + QStringLiteral("/zelk_bench_work_100k_v1.kmd"));
    return kmd;
}

void FullRepaintInBands(benchmark::State& state) {
    TWorkWindow w(WorkPaintMap());
    w.View(state.range(0) != 0, state.range(1) != 0);
    // One paint first: a change of the anti-aliasing setting makes new rasters.
    w.Child->WorkWinWmPaint(w.Child->WorkWin->rect());
    w.Child->FinishPaint();
    double longest = 0, total = 0;
    int paints = 0;
    for (auto _ : state) {
        QElapsedTimer clock, gap;
        QTimer tick;
        tick.setInterval(1);
        double worst = 0;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            worst = std::max(worst, gap.nsecsElapsed() / 1e6);
            gap.restart();
        });
        clock.start();
        gap.start();
        tick.start();
        w.Child->WorkWinWmPaint(w.Child->WorkWin->rect());
        while (w.Child->PaintRunning())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        tick.stop();
        worst = std::max(worst, gap.nsecsElapsed() / 1e6);
        total += clock.nsecsElapsed() / 1e6;
        longest = std::max(longest, worst);
        ++paints;
    }
    state.counters["longest_gap_ms"] = longest;
    state.counters["paint_ms"] = total / std::max(1, paints);
}

void UnbandedDrawMap(benchmark::State& state) {
    TWorkWindow w(WorkPaintMap());
    w.View(state.range(0) != 0, state.range(1) != 0);
    QImage image(ViewW, ViewH, QImage::Format_RGB32);
    TKmdRenderDocument doc(*WorkPaintMap());
    for (auto _ : state) {
        SetCurrentKmd(WorkPaintMap());
        CurrentRenderDocument = &doc;
        ScaleWork(*WorkPaintMap()->View, TWorkArea{ViewW, ViewH, 3, 3, nullptr});
        Work::PaintBand(image, image.rect(), 1);
        CurrentRenderDocument = nullptr;
    }
}

}

BENCHMARK(FullRepaintInBands)
    ->ArgNames({"zoomed", "antialias"})
    ->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(UnbandedDrawMap)
    ->ArgNames({"zoomed", "antialias"})
    ->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
