// WorkPaintBench.cpp — a full repaint of a 100,000-object map (lines and
// areas of eight colours) in a 1920 × 1080 document window, whole map and
// zoomed in, with and without anti-aliasing: the longest gap of a 1 ms timer
// while the window paints in bands, against one unbanded DrawMap.
#include <benchmark/benchmark.h>

#include <random>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QTimer>

#include "coords/Scale.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/View.h"
#include "document/ZelkObject.h"
#include "render/KmdRenderDocument.h"
#include "render/RasterBuffers.h"
#include "render/Redraw.h"
#include "symbols/Colors.h"
#include "window/Work.h"

namespace {

constexpr int32_t MapW = 400 * MapUnitsPerMm, MapH = 300 * MapUnitsPerMm;
constexpr int ViewW = 1920, ViewH = 1080;

// Graphic lines and areas in spatial order, eight colours, made by the document code.
TKmd* Map() {
    static TKmd* kmd = [] {
        const QString name = QDir::tempPath() + QStringLiteral("/zelk_bench_work_100k_v1.kmd");
        QFile::remove(name);
        TKmd* k = nullptr;
        if (!WriteNewMapFile(name, false) || !OpenKmd(name, name, false, false, k, true))
            qFatal("cannot create the benchmark map");
        SetCurrentKmd(k);
        const int cmyk[8][4] = {{0, 0, 0, 100}, {100, 0, 0, 0}, {0, 100, 0, 0}, {0, 0, 100, 0},
                                {50, 0, 100, 0}, {0, 50, 100, 0}, {20, 0, 0, 0}, {0, 0, 30, 0}};
        for (int c = 0; c < 8; ++c)
            k->Colors->InsertColor(c, MakeColorString(QStringLiteral("Colour %1").arg(c + 1), c + 1, cmyk[c][0],
                                                      cmyk[c][1], cmyk[c][2], cmyk[c][3], false, 100));
        std::mt19937 rnd(7);
        std::uniform_int_distribution<int32_t> step(-3 * MapUnitsPerMm, 3 * MapUnitsPerMm);
        const int32_t cells = 316;
        for (int i = 0; i < 100000; ++i) {
            const int32_t cx = (i % cells) * (MapW / cells), cy = ((i / cells) % cells) * (MapH / cells);
            const bool area = i % 3 == 0;
            LMain.Init(symGraphicObject, area ? otArea : otLine, 0, 0);
            LMain.Col = int32_t(rnd() % 8) + 1;
            LMain.LineWidth = 35;
            const int n = 6 + int(rnd() % 10);
            TPoint p{(cx + step(rnd)) & CoordinateMask, (cy + step(rnd)) & CoordinateMask};
            const TPoint first = p;
            for (int j = 0; j < n; ++j) {
                LMain.AddPoint(p);
                p.x = (p.x + step(rnd) / 2) & CoordinateMask;
                p.y = (p.y + step(rnd) / 2) & CoordinateMask;
            }
            if (area)
                LMain.AddPoint(first);
            if (!k->AppendObject(0, 0, 1, false, false))
                qFatal("append failed");
        }
        k->FlushWork();
        return k;
    }();
    return kmd;
}

struct TWindow {
    QMdiArea Area;
    TMdiChild* Child = nullptr;
    TWindow() {
        Work::MdiAreaHook = [this] { return &Area; };
        SetCurrentKmd(Map());
        Area.resize(ViewW + 60, ViewH + 60);
        Area.show();
        if (!Work::CreateNewChild(Map()->FileName, Child))
            qFatal("no window");
        Child->Act.FileLoaded = true;
        Child->FormActivate();
        QApplication::processEvents();
        // The work area exactly 1920 × 1080.
        Area.resize(Area.width() + ViewW - Child->WorkWin->width(), Area.height() + ViewH - Child->WorkWin->height());
        QApplication::processEvents();
        Child->FinishPaint();
    }
    ~TWindow() {
        Child->FinishPaint();
        delete Child;
        Work::MdiAreaHook = nullptr;
        ::Act = nullptr;
    }
    void View(bool zoomed, bool antiAlias) {
        AntiAlias = antiAlias;
        TView& v = *Map()->View;
        const double fit = std::min(double(ViewW) / MapW, double(ViewH) / MapH);
        v.Zoom = fit * 8192 * (zoomed ? 8 : 1);
        v.Offset = TPoint{MapW / 2, MapH / 2};
    }
};

void FullRepaintInBands(benchmark::State& state) {
    TWindow w;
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
    TWindow w;
    w.View(state.range(0) != 0, state.range(1) != 0);
    QImage image(ViewW, ViewH, QImage::Format_RGB32);
    TKmdRenderDocument doc(*Map());
    for (auto _ : state) {
        SetCurrentKmd(Map());
        CurrentRenderDocument = &doc;
        ScaleWork(*Map()->View, TWorkArea{ViewW, ViewH, 3, 3, nullptr});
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
