// WorkInputBench.cpp — input of a 1920 × 1080 document window on a
// 100,000-object map (lines and areas of eight colours): a wheel scroll step
// and a wheel zoom step, each with its repaint, and 10,000 mouse moves that
// reach a tool doing nothing.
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
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "render/KmdRenderDocument.h"
#include "render/RasterBuffers.h"
#include "render/Redraw.h"
#include "settings/Settings.h"
#include "symbols/Colors.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace {

constexpr int32_t MapW = 400 * MapUnitsPerMm, MapH = 300 * MapUnitsPerMm;
constexpr int ViewW = 1920, ViewH = 1080;

// Graphic lines and areas in spatial order, eight colours, made by the document code.
TKmd* Map() {
    static TKmd* kmd = [] {
        const QString name = QDir::tempPath() + QStringLiteral("/zelk_bench_input_100k_v1.kmd");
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

// Paints what the step asked for, to the end.
void Repaint(TWindow& w) {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        w.Child->FinishPaint();
    }
}

void WheelScrollStep(benchmark::State& state) {
    TWindow w;
    w.View(true, false);
    Repaint(w);
    const QPoint centre(ViewW / 2, ViewH / 2);
    int notch = 120;
    for (auto _ : state) {
        w.Child->ActivationDelay = false;
        w.Child->WorkWinMouseWheel(Qt::NoModifier, notch, centre);
        Repaint(w);
        notch = -notch;
    }
}

void WheelZoomStep(benchmark::State& state) {
    TWindow w;
    w.View(true, false);
    Repaint(w);
    const QPoint centre(ViewW / 2, ViewH / 2);
    w.Child->WorkWinMouseMove(Qt::NoModifier, Qt::NoButton, centre.x(), centre.y());
    int notch = 120;
    for (auto _ : state) {
        w.Child->ActivationDelay = false;
        w.Child->WorkWinMouseWheel(Qt::ControlModifier, notch, centre);
        Repaint(w);
        notch = -notch;
    }
}

void MouseMoves(benchmark::State& state) {
    TWindow w;
    w.View(true, false);
    Repaint(w);
    Work::TTool& tool = Work::Tools()[13];
    const Work::TTool saved = tool;
    tool.Move1 = [] {};
    tool.Move2 = [] {};
    ActTool = 13;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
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
BENCHMARK(MouseMoves)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
