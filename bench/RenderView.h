// RenderView.h — the screen view the render benchmarks draw into: a
// 1920 × 1080 window onto a map sheet, repainted whole in the benchmark loop.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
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

// A map sheet of 400 × 300 mm.
inline constexpr int32_t MapW = 400 * MapUnitsPerMm, MapH = 300 * MapUnitsPerMm;

// The 100,000-object map: lines and areas of eight colours in spatial order.
inline TMemoryRenderDocument& HundredThousandObjectMap() {
    static TMemoryRenderDocument d;
    if (d.ObjectCount() > 0)
        return d;
    const int cmyk[8][4] = {{0, 0, 0, 100}, {100, 0, 0, 0}, {0, 100, 0, 0}, {0, 0, 100, 0},
                            {50, 0, 100, 0}, {0, 50, 100, 0}, {20, 0, 0, 0}, {0, 0, 30, 0}};
    for (int c = 0; c < 8; ++c)
        d.Colors << QString("Colour %1\tn%1\tc%2\tm%3\ty%4\tk%5")
                        .arg(c + 1).arg(cmyk[c][0]).arg(cmyk[c][1]).arg(cmyk[c][2]).arg(cmyk[c][3]);
    for (int c = 0; c < 8; ++c) {
        TRenderSymbol line;
        line.SymNum = (100 + c) * 1000;
        line.Otp = otLine;
        line.nColors = 1;
        line.Colors = {int16_t(c + 1)};
        d.Symbols[line.SymNum] = line;
        TRenderSymbol area = line;
        area.SymNum = (400 + c) * 1000;
        area.Otp = otArea;
        d.Symbols[area.SymNum] = area;
    }
    std::mt19937 rnd(7);
    std::uniform_int_distribution<int32_t> step(-3 * MapUnitsPerMm, 3 * MapUnitsPerMm);
    TZelkObject o;
    // Objects in spatial order, as a map grows: index blocks stay local.
    const int32_t cells = 316;
    for (int i = 0; i < 100000; ++i) {
        const int32_t cx = (i % cells) * MapW / cells, cy = ((i / cells) % cells) * MapH / cells;
        const int c = int(rnd() % 8);
        const bool area = i % 3 == 0;
        o.Sym = ((area ? 400 : 100) + c) * 1000;
        o.Otp = area ? otArea : otLine;
        int n = 6 + int(rnd() % 10);
        TPoint p{(cx + step(rnd)) & CoordinateMask, (cy + step(rnd)) & CoordinateMask};
        for (int k = 0; k < n; ++k) {
            o.Poly[size_t(k)] = p;
            p.x = (p.x + step(rnd) / 2) & CoordinateMask;
            p.y = (p.y + step(rnd) / 2) & CoordinateMask;
        }
        if (area)
            o.Poly[size_t(n++)] = o.Poly[0];
        o.nItem = uint32_t(n);
        d.AddObject(o);
    }
    return d;
}

// The render benchmark's map generator with ten times the objects at ten
// times the density, for the growth from 100,000 to 1,000,000 objects.
inline TMemoryRenderDocument& MillionObjectMap() {
    static TMemoryRenderDocument d;
    if (d.ObjectCount() > 0)
        return d;
    const TMemoryRenderDocument& small = HundredThousandObjectMap();
    d.Colors = small.Colors;
    d.Symbols = small.Symbols;
    std::mt19937 rnd(11);
    std::uniform_int_distribution<int32_t> step(-3 * MapUnitsPerMm, 3 * MapUnitsPerMm);
    TZelkObject o;
    const int32_t cells = 1000;
    for (int i = 0; i < 1000000; ++i) {
        const int32_t cx = (i % cells) * (MapW / cells), cy = ((i / cells) % cells) * (MapH / cells);
        const int c = int(rnd() % 8);
        const bool area = i % 3 == 0;
        o.Sym = ((area ? 400 : 100) + c) * 1000;
        o.Otp = area ? otArea : otLine;
        int n = 6 + int(rnd() % 10);
        TPoint p{(cx + step(rnd)) & CoordinateMask, (cy + step(rnd)) & CoordinateMask};
        for (int k = 0; k < n; ++k) {
            o.Poly[size_t(k)] = p;
            p.x = (p.x + step(rnd) / 2) & CoordinateMask;
            p.y = (p.y + step(rnd) / 2) & CoordinateMask;
        }
        if (area)
            o.Poly[size_t(n++)] = o.Poly[0];
        o.nItem = uint32_t(n);
        d.AddObject(o);
    }
    return d;
}

// Stand-in drawers: a plain stroke or fill an object.
inline void InstallStandInDrawers() {
    Redraw::ObjectDrawers.DrawLineObject = [](TRenderDocument&) {
        GraphSys::PathClear();
        for (uint32_t i = 0; i < CurObject.nItem; ++i)
            GraphSys::PathLineTo(CurObject.Poly[i]);
        GraphSys::DrawPath(35, CurObject.Sym % 4000 == 0 ? 1 : 0);   // most line symbols flat, some round
    };
    Redraw::ObjectDrawers.DrawAreaObject = [](TRenderDocument&, int32_t) {
        GraphSys::FillPoly(CurObject.Poly, int32_t(CurObject.nItem), true);
    };
}


}
