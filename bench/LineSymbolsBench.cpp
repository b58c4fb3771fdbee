// LineSymbolsBench.cpp — a full repaint of a map of 50,000 dashed double lines
// with symbols along them (roads with a dot row) into a 1920 × 1080 view, the
// whole sheet in view, through the line-symbol drawers.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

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

// A map sheet of 400 × 300 mm.
constexpr int32_t LineSymbolsMapW = 400 * MapUnitsPerMm, LineSymbolsMapH = 300 * MapUnitsPerMm;

// Side lines dashed in colour 1, a solid fill in colour 2, a dot of colour 3 in every gap of the pattern.
std::vector<uint8_t>& RoadSymbol() {
    static std::vector<uint8_t> bytes;
    if (!bytes.empty())
        return bytes;
    TSymElt dot{};
    dot.stType = seDot;
    dot.stColor = 3;
    dot.stDiameter = 40;
    dot.stnPoly = 1;
    bytes.assign(sizeof(TLineSym) + 3 * 8, 0);
    TLineSym s{};
    s.Otp = stLineSym;
    s.SymNum = 100000;
    s.LineColor = 1;
    s.LineWidth = 0;
    s.MainLength = 800;
    s.EndLength = 400;
    s.MainGap = 200;
    s.nPrimSym = 1;
    s.PrimDSize = 3;
    s.DblMode = 3;
    s.DblFlags = 1;
    s.DblWidth = 100;
    s.DblLeftWidth = 20;
    s.DblRightWidth = 20;
    s.DblLeftColor = 1;
    s.DblRightColor = 1;
    s.DblFillColor = 2;
    s.DblLength = 300;
    s.DblGap = 100;
    s.Size = int32_t(bytes.size());
    std::memcpy(bytes.data(), &s, sizeof s);
    std::memcpy(bytes.data() + sizeof s, &dot, sizeof dot);   // the dot at the origin follows its head
    return bytes;
}

TMemoryRenderDocument& LineSymbolsMap() {
    static TMemoryRenderDocument d;
    if (d.ObjectCount() > 0)
        return d;
    d.Colors << "Black\tn1\tc0\tm0\ty0\tk100" << "Yellow\tn2\tc0\tm20\ty100\tk0" << "Brown\tn3\tc0\tm56\ty100\tk18";
    TRenderSymbol road;
    road.SymNum = 100000;
    road.Otp = otLine;
    road.nColors = 3;
    road.Colors = {1, 2, 3};
    road.Record = RoadSymbol().data();
    d.Symbols[road.SymNum] = road;
    std::mt19937 rnd(11);
    std::uniform_int_distribution<int32_t> step(-4 * MapUnitsPerMm, 4 * MapUnitsPerMm);
    TZelkObject o;
    const int32_t cells = 224;
    for (int i = 0; i < 50000; ++i) {
        const int32_t cx = (i % cells) * LineSymbolsMapW / cells, cy = ((i / cells) % cells) * LineSymbolsMapH / cells;
        o.Sym = road.SymNum;
        o.Otp = otLine;
        const int n = 4 + int(rnd() % 8);
        TPoint p{(cx + step(rnd)) & CoordinateMask, (cy + step(rnd)) & CoordinateMask};
        for (int k = 0; k < n; ++k) {
            o.Poly[size_t(k)] = p;
            p.x = (p.x + step(rnd)) & CoordinateMask;
            p.y = (p.y + step(rnd)) & CoordinateMask;
        }
        o.nItem = uint32_t(n);
        d.AddObject(o);
    }
    return d;
}

void LineSymbolsRender(benchmark::State& state) {
    TMemoryRenderDocument& d = LineSymbolsMap();
    Redraw::ObjectDrawers = Redraw::TObjectDrawers();
    BenchRender::RepaintView(state, d, LineSymbolsMapW, LineSymbolsMapH, 1, state.range(0) != 0);
}

}

BENCHMARK(LineSymbolsRender)->Name("Render")->ArgNames({"antialias"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
