// RenderMap.cpp — a full repaint of a 100,000-object map (lines and areas of
// eight colours) into a 1920 × 1080 view, whole map and zoomed in, with and
// without anti-aliasing. The objects are drawn by stand-in drawers (a plain
// stroke or fill each), so the figures time the repaint loop, the object
// iteration and the path filler, not the symbol drawers; MapFileRender times
// the real ones.
#include <benchmark/benchmark.h>

#include <random>

#include "coords/Scale.h"
#include "platform/PlatformDC.h"
#include "render/GraphSys.h"
#include "render/RasterBuffers.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"
#include "RenderView.h"

using namespace GraphSys;

namespace {

// A map sheet of 400 × 300 mm.
constexpr int32_t MapW = 400 * MapUnitsPerMm, MapH = 300 * MapUnitsPerMm;

TMemoryRenderDocument& Map() {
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

void InstallDrawers() {
    Redraw::ObjectDrawers.DrawLineObject = [](TRenderDocument&) {
        PathClear();
        for (uint32_t i = 0; i < CurObject.nItem; ++i)
            PathLineTo(CurObject.Poly[i]);
        DrawPath(35, CurObject.Sym % 4000 == 0 ? 1 : 0);   // most line symbols flat, some round
    };
    Redraw::ObjectDrawers.DrawAreaObject = [](TRenderDocument&, int32_t) {
        FillPoly(CurObject.Poly, int32_t(CurObject.nItem), true);
    };
}

void Render(benchmark::State& state) {
    TMemoryRenderDocument& d = Map();
    InstallDrawers();
    state.SetLabel("stand-in drawers");
    BenchRender::RepaintView(state, d, MapW, MapH, state.range(0) != 0 ? 8 : 1, state.range(1) != 0);
}

}

BENCHMARK(Render)
    ->ArgNames({"zoomed", "antialias"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
