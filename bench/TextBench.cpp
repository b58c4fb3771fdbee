// TextBench.cpp — a full repaint of 5,000 formatted texts (three to four lines
// each, two colours: glyphs and a framing line) into a 1920 × 1080 view, with
// and without anti-aliasing.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "coords/Scale.h"
#include "platform/PlatformDC.h"
#include "render/GraphSys.h"
#include "render/RasterBuffers.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"
#include "render/TextObjects.h"
#include "symbols/Config.h"
#include "RenderView.h"

using namespace GraphSys;

namespace {

// A sheet of 400 × 225 mm fits the view.
constexpr int32_t TextMapW = 400 * MapUnitsPerMm, TextMapH = 225 * MapUnitsPerMm;

// Only alignment and frame mode vary between the symbols; the frame colour and width are filled in
// even where the frame mode is 0.
TTextSym Symbol(int32_t num, int16_t alignment, uint8_t frame)
{
    TTextSym t;
    // Zeroes every field that is not assigned below, so no record carries stray bytes.
    std::memset(&t, 0, sizeof t);
    t.Size = sizeof t;
    t.SymNum = num;
    t.Otp = stTextSym;
    TextToShortString(t.FontName, 32, "Arial");
    t.FontColor = 1;
    t.FontSize = 80;
    t.Weight = 400;
    t.WordSpace = 100;
    t.LineSpace = 110;
    t.Alignment = alignment;
    t.FrMode = frame;
    t.FrColor = 2;
    t.FrWidth = 10;
    return t;
}

// The render symbols keep pointers to these records, so the array has to outlive the map.
TTextSym Symbols[3] = {Symbol(1000, 0, 0), Symbol(2000, 3, 2), Symbol(3000, 1, 0)};

// Built on the first call and shared by all later runs; without the count check each run would add
// another 5,000 objects.
TMemoryRenderDocument& TextMap() {
    static TMemoryRenderDocument d;
    if (d.ObjectCount() > 0)
        return d;
    d.Colors << "Black\tn1\tc0\tm0\ty0\tk100" << "White\tn2\tc0\tm0\ty0\tk0";
    for (const TTextSym& t : Symbols) {
        TRenderSymbol s;
        s.SymNum = t.SymNum;
        s.Otp = stTextSym;
        // A framed symbol lists both colours, 1 for the glyphs and 2 for the frame; the other two
        // list colour 1 alone.
        s.nColors = t.FrMode ? 2 : 1;
        s.Colors = t.FrMode ? std::vector<int16_t>{1, 2} : std::vector<int16_t>{1};
        s.Record = &t;
        d.Symbols[t.SymNum] = s;
    }
    const char* words[] = {"Ridge", "marsh", "north", "boulder", "field", "stream", "open", "land", "hill", "cliff",
                           "path", "pond", "ruin", "fence", "thicket", "knoll"};
    // The fixed seed gives the same words in every run, so timings stay comparable.
    std::mt19937 rnd(11);
    const int32_t columns = 100;
    TZelkObject o;
    for (int i = 0; i < 5000; ++i) {
        // 100 columns by 50 rows give cells of 4 × 4.5 mm, filled from the top left. Object 101
        // lands in column 1, row 1: x = 4 mm, upper edge y = 220.5 mm.
        const int32_t x = (i % columns) * (TextMapW / columns), y = TextMapH - (i / columns) * (TextMapH / 50);
        const int32_t w = 35 * MapUnitsPerMm / 10, h = 4 * MapUnitsPerMm;
        o.Sym = Symbols[i % 3].SymNum;
        o.Otp = otFormattedText;
        o.Ang = 0;
        QString text;
        const int n = 5 + int(rnd() % 6);
        for (int k = 0; k < n; ++k)
            text += QString::fromLatin1(words[rnd() % 16]) + (k % 4 == 3 ? "\r\n" : " ");
        // Drops the separator after the last word: with eight words the text would otherwise end
        // in a line break.
        o.Text = text.trimmed();
        o.Poly[0] = TPoint{x & CoordinateMask, (y - h) & CoordinateMask};
        o.Poly[1] = TPoint{(x + w) & CoordinateMask, (y - h) & CoordinateMask};
        o.Poly[2] = TPoint{(x + w) & CoordinateMask, y & CoordinateMask};
        o.Poly[3] = TPoint{x & CoordinateMask, y & CoordinateMask};
        o.nItem = 4;
        // Needs the text and the corners set above, and runs while the map is built, ahead of the
        // repaint.
        Texts::CalcTextObjectLayout(d, o);
        d.AddObject(o);
    }
    return d;
}

void RenderTexts(benchmark::State& state) {
    TMemoryRenderDocument& d = TextMap();
    // Drops drawers installed earlier, so both settings start from the same default set.
    Redraw::ObjectDrawers = Redraw::TObjectDrawers();
    BenchRender::RepaintView(state, d, TextMapW, TextMapH, 1, state.range(0) != 0);
}

}

BENCHMARK(RenderTexts)->ArgNames({"antialias"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
