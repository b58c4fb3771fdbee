// RenderView.h — the screen view the render benchmarks draw into: a
// 1920 × 1080 window onto a map sheet, repainted whole in the benchmark loop.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <QImage>

#include "coords/Scale.h"
#include "platform/PlatformDC.h"
#include "render/GraphSys.h"
#include "render/RasterBuffers.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"

namespace BenchRender {

constexpr int32_t ViewW = 1920, ViewH = 1080;

// Centres the sheet (MapW × MapH map units, top-left at (0, MapH)) in the view,
// fitted whole and then ZoomIn times closer, and repaints it once per iteration.
inline void RepaintView(benchmark::State& state, TRenderDocument& d, int32_t MapW, int32_t MapH, double ZoomIn,
                        bool antiAlias) {
    using namespace GraphSys;
    ScreenAreaHook = [] { return TScreenArea{QSize(ViewW, ViewH), QSize(ViewW, ViewH)}; };
    AntiAlias = antiAlias;
    const double fit = std::min(double(ViewW) / MapW, double(ViewH) / MapH);
    ZoomX = fit * ZoomIn;
    ZoomY = -ZoomX;
    OffsetX = int32_t(MapW / 2 - ViewW / 2 / ZoomX);
    OffsetY = int32_t(MapH / 2 + ViewH / 2 / ZoomX);
    QImage window(ViewW, ViewH, QImage::Format_RGB32);
    Platform::TDeviceContext windowDC(&window);
    OutputDevice = odScreen;
    OutputDC = &windowDC;
    MinFlattenTolerance = int32_t(std::nearbyint(4 / (ZoomX * 256)));
    SetLineWidthAndIntensity(100, 100, true);
    CurrentRenderDocument = &d;
    for (auto _ : state) {
        const bool drawn =
            Redraw::DrawMap(QRect(0, 0, ViewW, ViewH), antiAlias, true, 1, nullptr, nullptr, false, -1);
        benchmark::DoNotOptimize(drawn);
    }
    OutputDC = nullptr;
    CurrentRenderDocument = nullptr;
}

}
