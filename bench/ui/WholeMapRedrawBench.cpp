// The redraw (F5) of the tiled forest map (269,500 symbolised objects) in a
// real 1920 × 1080 document window, offscreen, with anti-aliasing on every
// core: the time from the command until the window has painted the last
// pixel and its event loop is idle again, against the renderer's own time for
// the same view (one DrawMap of the whole window into an image). The whole
// map and zoomed in ×5.66 about its centre.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include "TiledForestMap.h"
#include "coords/Scale.h"
#include "document/Kmd.h"
#include "document/View.h"
#include "platform/PlatformDC.h"
#include "render/GraphSys.h"
#include "render/KmdRenderDocument.h"
#include "render/RasterBuffers.h"
#include "render/Redraw.h"
#include "support/ui/BenchWorkWindow.h"
#include "window/Work.h"

namespace {

using namespace BenchWork;

TKmd* ForestMap() {
    static TKmd* kmd = [] {
        TKmd* k = nullptr;
        const QString& name = BenchMaps::TiledForestMap();
        if (!OpenKmd(name, name, false, false, k, true))
            qFatal("cannot open the benchmark map");
        return k;
    }();
    return kmd;
}

void FitForest(TKmd* kmd, double times) {
    TView& v = *kmd->View;
    v.Zoom = std::min(double(ViewW) / BenchMaps::ForestMapW, double(ViewH) / BenchMaps::ForestMapH) * 8192 * times;
    v.Offset = TPoint{BenchMaps::ForestMapW / 2, BenchMaps::ForestMapH / 2};
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// state.range(0): the zoom × 100.
void WindowRedrawSettles(benchmark::State& state) {
    const double zoom = double(state.range(0)) / 100;
    AntiAlias = true;
    TWorkWindow w(ForestMap());
    FitForest(w.Kmd, zoom);
    w.Child->WorkWinWmPaint(w.Child->WorkWin->rect());
    w.Child->FinishPaint();
    QApplication::processEvents();
    std::vector<double> settled, renderer;
    QImage image(w.Child->WorkWin->Image.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        // What the Redraw command does: the whole work area asked for again.
        Work::RedrawActiveWindow();
        bool started = false;
        while (!started || w.Child->PaintRunning()) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            started = started || w.Child->PaintRunning() || !w.Child->Act.PaintPending;
        }
        // The last band on screen.
        QApplication::processEvents();
        settled.push_back(clock.nsecsElapsed() / 1e6);

        state.PauseTiming();
        // The renderer alone, the same view into an image of the window's size.
        TKmdRenderDocument doc(*w.Kmd);
        SetCurrentKmd(w.Kmd);
        CurrentRenderDocument = &doc;
        ScaleWork(*w.Kmd->View, TWorkArea{w.Child->Act.WorkWidth, w.Child->Act.WorkHeight, 3, 3, nullptr});
        QElapsedTimer alone;
        alone.start();
        {
            using namespace GraphSys;
            Platform::TDeviceContext dc(&image);
            Platform::TDeviceContext* savedDC = OutputDC;
            OutputDevice = odScreen;
            OutputDC = &dc;
            SetLineWidthAndIntensity(100, 100, true);
            Redraw::DrawMap(image.rect(), AntiAlias, true, 1, nullptr, nullptr, false, -1);
            dc.SelectImage(nullptr);
            OutputDC = savedDC;
        }
        renderer.push_back(alone.nsecsElapsed() / 1e6);
        CurrentRenderDocument = nullptr;
        state.ResumeTiming();
    }
    const double s = Median(settled), r = Median(renderer);
    state.counters["settled_ms"] = s;
    state.counters["renderer_ms"] = r;
    state.counters["ratio"] = r > 0 ? s / r : 0;
}

}

BENCHMARK(WindowRedrawSettles)
    ->ArgName("zoom")->Arg(100)->Arg(566)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);
