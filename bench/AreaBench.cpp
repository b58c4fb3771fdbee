// AreaBench.cpp — one large area (50,000 vertices, 20 holes) filled, hatched
// and structured, drawn into a 1920 × 1080 view by the map renderer: whole
// sheet and zoomed in, with and without anti-aliasing, on one thread and on
// one per core (threads 0).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "coords/Scale.h"
#include "platform/PlatformDC.h"
#include "render/GraphSys.h"
#include "render/RasterBuffers.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"
#include "symbols/Config.h"
#include "RenderView.h"

using namespace GraphSys;

namespace {

// Builds a map with one generated area and times how the renderer repaints it in eight
// combinations of zoom, anti-aliasing and thread count. The document is made on the first call and
// kept in a static, so later runs draw the same geometry. Object, symbol entry and symbol record
// are tied together by the number 401000. The thread count is a global that each run sets and then
// puts back.
constexpr int32_t AreaMapW = 400 * MapUnitsPerMm, AreaMapH = 300 * MapUnitsPerMm;
constexpr int32_t AreaVertices = 50000, Holes = 20, HoleVertices = 24;

// Fill colour 3, hatch colour 2, structure dots colour 1.
PBaseSym AreaSymbol() {
    TSymElt dot{};
    dot.stType = seDot;
    dot.stColor = 1;
    dot.stDiameter = 30;
    dot.stnPoly = 1;
    const int32_t units = 3;
    // The 24 bytes behind AreaEltStart take the dot element and its one point. DataSize gives the
    // same length in units of eight bytes, so the two must change together.
    PBaseSym s = AllocSym(AreaEltStart + 8 * units);
    auto* a = static_cast<TAreaSym*>(s);
    a->Otp = stAreaSym;
    a->SymNum = 401000;
    a->FillOn = 1;
    a->FillColor = 3;
    a->HatchMode = 2;
    a->HatchColor = 2;
    a->HatchLineWidth = 10;
    a->HatchDist = 50;
    a->HatchAngle1 = 450;
    a->HatchAngle2 = -450;
    a->StructMode = 2;
    a->StructDraw = 0;
    a->StructWidth = 150;
    a->StructHeight = 150;
    a->DataSize = units;
    std::memcpy(s->Bytes() + AreaEltStart, &dot, sizeof dot);   // its one point is the origin
    return s;
}

TMemoryRenderDocument& AreaMap() {
    static TMemoryRenderDocument d;
    static PBaseSym symbol = nullptr;
    // The object is added last, so a count above zero means the document is complete and the
    // colours are not appended again.
    if (d.ObjectCount() > 0)
        return d;
    d.Colors << QString("Dots\tn1\tc0\tm0\ty0\tk100") << QString("Hatch\tn2\tc100\tm0\ty0\tk0")
             << QString("Fill\tn3\tc0\tm0\ty60\tk0");
    symbol = AreaSymbol();
    TRenderSymbol s;
    s.SymNum = symbol->SymNum;
    s.Otp = otArea;
    s.nColors = 3;
    s.Colors = {1, 2, 3};
    s.Record = symbol;
    d.Symbols[s.SymNum] = s;

    TZelkObject o;
    o.Sym = s.SymNum;
    o.Otp = otArea;
    o.Poly.resize(AreaVertices + 1);
    const double cx = AreaMapW / 2.0, cy = AreaMapH / 2.0;
    // The holes take 20 * 24 = 480 vertices, which leaves 49,520 for the outline.
    const int32_t outer = AreaVertices - Holes * HoleVertices;
    uint32_t n = 0;
    // A wavy outline over most of the sheet.
    for (int32_t i = 0; i < outer; ++i) {
        const double t = 2 * M_PI * i / outer;
        // The waves keep r between 119 and 141 mm, so the outline reaches at most 197.4 of the 200
        // mm half width and 141 of the 150 mm half height.
        const double r = (130 + 8 * std::sin(37 * t) + 3 * std::sin(301 * t)) * MapUnitsPerMm;
        o.Poly[n++] = TPoint{int32_t(cx + 1.4 * r * std::cos(t)) & CoordinateMask,
                             int32_t(cy + r * std::sin(t)) & CoordinateMask};
    }
    // Twenty round holes on a ring inside it.
    for (int32_t h = 0; h < Holes; ++h) {
        const double a = 2 * M_PI * h / Holes;
        // Neighbouring centres are nearest at the left and right ends, about 25.4 mm apart, so
        // circles of 12 mm radius do not touch.
        const double hx = cx + 120 * MapUnitsPerMm * std::cos(a), hy = cy + 80 * MapUnitsPerMm * std::sin(a);
        for (int32_t k = 0; k < HoleVertices; ++k) {
            // The minus sign turns the holes against the direction of the outline.
            const double t = -2 * M_PI * k / HoleVertices;
            TPoint p{int32_t(hx + 12 * MapUnitsPerMm * std::cos(t)) & CoordinateMask,
                     int32_t(hy + 12 * MapUnitsPerMm * std::sin(t)) & CoordinateMask};
            // The flag on its first point marks where a new hole starts in the one point list. It
            // is set after the masking.
            if (k == 0)
                p.y |= HoleFlag;
            o.Poly[n++] = p;
        }
    }
    o.nItem = n;
    d.AddObject(o);
    return d;
}

void DrawArea(benchmark::State& state) {
    TMemoryRenderDocument& d = AreaMap();
    Redraw::ObjectDrawers = Redraw::TObjectDrawers();
    const int32_t threads = RenderThreads;
    RenderThreads = int32_t(state.range(2));
    BenchRender::RepaintView(state, d, AreaMapW, AreaMapH, state.range(0) != 0 ? 8 : 1, state.range(1) != 0);
    RenderThreads = threads;
}

}

// Wall time is used because the calling thread's CPU time would miss the work of other threads.
BENCHMARK(DrawArea)
    ->ArgNames({"zoomed", "antialias", "threads"})
    ->ArgsProduct({{0, 1}, {0, 1}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
