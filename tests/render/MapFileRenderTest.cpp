// A map file made by the document code, saved, closed and opened again, drawn
// whole with the real drawers through the map-document adapter: it must draw
// exactly what the same colours, symbols and objects held in memory draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <chrono>
#include <cmath>
#include <set>
#include <thread>

#include "RenderFixture.h"
#include "SymbolRecords.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "render/BackgroundMapDrawing.h"
#include "render/KmdRenderDocument.h"
#include "render/RasterBuffers.h"
#include "render/Redraw.h"
#include "render/RenderWorkers.h"
#include "support/TestSupport.h"
#include "symbols/Colors.h"
#include "symbols/SymbolBuilder.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"
#include "document/View.h"
#include "exchange/ExpDxf.h"
#include "exchange/ExpEps.h"
#include "exchange/ExpSvg.h"
#include "document/Kmd.h"
#include "sketch/SketchLayer.h"
#include <QFile>
#include <QScopeGuard>

using namespace GraphSys;
using namespace Symbols;

namespace {

using RenderTest::Mm;

// Map coordinates of a point in millimetres (y up).
TPoint MapFileRenderAt(double x, double y) { return RenderTest::Xy(x, y); }

// The colour table, top first; 15 colours so one symbol can use more than 14.
struct TColourDef {
    const char* Name;
    int Number;
    double C, M, Y, K;
};
const TColourDef ColourDefs[] = {
    {"Black", 1, 0, 0, 0, 100},  {"Blue", 2, 100, 0, 0, 0},  {"Brown", 3, 0, 56, 100, 18},
    {"Green", 4, 76, 0, 91, 0},  {"Yellow", 5, 0, 0, 100, 0}, {"Grey 6", 6, 0, 0, 0, 60},
    {"Grey 7", 7, 0, 0, 0, 55},  {"Grey 8", 8, 0, 0, 0, 50},  {"Grey 9", 9, 0, 0, 0, 45},
    {"Grey 10", 10, 0, 0, 0, 40}, {"Grey 11", 11, 0, 0, 0, 35}, {"Grey 12", 12, 0, 0, 0, 30},
    {"Grey 13", 13, 0, 0, 0, 25}, {"Grey 14", 14, 0, 0, 0, 20}, {"Grey 15", 15, 0, 0, 0, 15},
};

// Black and blue are printed with the spot colour "Ink", blue at half strength.
QStringList ColourStrings() {
    QStringList list;
    for (const TColourDef& c : ColourDefs) {
        QString s = MakeColorString(QString::fromLatin1(c.Name), c.Number, c.C, c.M, c.Y, c.K, false, 100);
        if (c.Number <= 2)
            s += c.Number == 1 ? QStringLiteral("\tsInk\tp100") : QStringLiteral("\tsInk\tp50");
        list << s;
    }
    return list;
}
const QString SpotInk = QStringLiteral("Ink\tc0\tm20\ty0\tk100");

// One symbol as stored, and what the renderer must see of it: its colour
// list (empty for "not known"), the colours of its elements then, its status.
struct TSymbolDef {
    PBaseSym Record;
    std::vector<int16_t> Colours;
    std::vector<int16_t> ElementColours;
    uint8_t Status = 0;
};

// A record as the symbol editors leave it: checked, its border's colours taken over.
PBaseSym Checked(const QByteArray& bytes) {
    PBaseSym sm = SymTest::Make(bytes);
    CheckSymbol(sm);
    return sm;
}

std::vector<TSymbolDef> SymbolDefs() {
    using SymTest::Elt;
    std::vector<TSymbolDef> defs;
    defs.push_back({Checked(SymTest::PointSymbol(101000, {{seCircle, 1, 25, 200, {{0, 0}}}, {seDot, 2, 0, 80, {{0, 0}}}})),
                    {1, 2}, {}});

    PBaseSym dashed = Checked(SymTest::LineSymbol(102000, 3, 35));
    auto* dl = static_cast<TLineSym*>(dashed);
    dl->MainLength = 400;
    dl->EndLength = 200;
    dl->MainGap = 100;
    defs.push_back({dashed, {3}, {}});

    PBaseSym dbl = SymTest::Make(SymTest::LineSymbol(103000, 1, 0));
    auto* db = static_cast<TLineSym*>(dbl);
    db->DblMode = 1;
    db->DblFlags = 1;
    db->DblWidth = 150;
    db->DblFillColor = 5;
    db->DblLeftColor = 1;
    db->DblRightColor = 1;
    db->DblLeftWidth = 18;
    db->DblRightWidth = 18;
    CheckSymbol(dbl);
    defs.push_back({dbl, {1, 5}, {}});

    PBaseSym area = SymTest::Make(SymTest::AreaSymbol(104000));
    auto* as = static_cast<TAreaSym*>(area);
    as->FillOn = 1;
    as->FillColor = 5;
    as->HatchMode = 1;
    as->HatchColor = 4;
    as->HatchLineWidth = 25;
    as->HatchDist = 200;
    as->HatchAngle1 = 450;
    as->BorderOn = 1;
    as->BorderSym = 102000;
    CheckSymbol(area);
    defs.push_back({area, {5, 4, 3}, {}});

    PBaseSym text = SymTest::Make(SymTest::TextSymbol(105000, "Arial", 120, 1));
    static_cast<TTextSym*>(text)->WordSpace = 100;
    static_cast<TTextSym*>(text)->LineSpace = 100;
    CheckSymbol(text);
    defs.push_back({text, {1}, {}});

    PBaseSym lineText = SymTest::Make(SymTest::LineTextSymbol(106000, 100, 2));
    static_cast<TLTextSym*>(lineText)->Weight = 400;
    static_cast<TLTextSym*>(lineText)->WordSpace = 100;
    CheckSymbol(lineText);
    defs.push_back({lineText, {2}, {}});

    defs.push_back({Checked(SymTest::RectSymbol(107000, 1, 30)), {1}, {}});

    PBaseSym hidden = Checked(SymTest::PointSymbol(108000, {{seDot, 2, 0, 300, {{0, 0}}}}));
    hidden->Status = 2;
    defs.push_back({hidden, {2}, {}, 2});

    // Fifteen colours: the list is "not known" and the elements tell the passes.
    std::vector<Elt> dots;
    std::vector<int16_t> all;
    for (int16_t c = 1; c <= 15; ++c) {
        dots.push_back({seDot, c, 0, 60, {{int32_t(c) * 40 - 300, 0}}});
        all.push_back(c);
    }
    defs.push_back({Checked(SymTest::PointSymbol(109000, dots)), {}, all});

    // An area of fifteen colours: its structure's thirteen, its fill and its hatch.
    std::vector<Elt> structure;
    for (int16_t c = 3; c <= 15; ++c)
        structure.push_back({seDot, c, 0, 40, {{int32_t(c) * 30 - 270, 0}}});
    PBaseSym many = SymTest::Make(SymTest::AreaSymbol(110000, structure));
    auto* ms = static_cast<TAreaSym*>(many);
    ms->FillOn = 1;
    ms->FillColor = 1;
    ms->HatchMode = 1;
    ms->HatchColor = 2;
    ms->HatchLineWidth = 25;
    ms->HatchDist = 200;
    ms->StructMode = 1;
    ms->StructWidth = 600;
    ms->StructHeight = 300;
    CheckSymbol(many);
    std::vector<int16_t> manyColours = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1, 2};
    defs.push_back({many, {}, manyColours});

    // A turned structure in offset rows whose elements are shifted at random.
    PBaseSym shifted = SymTest::Make(SymTest::AreaSymbol(111000, {{seDot, 5, 0, 50, {{0, 0}}},
                                                                 {seCircle, 9, 12, 90, {{120, 40}}}}));
    auto* ss = static_cast<TAreaSym*>(shifted);
    ss->StructMode = 2;
    ss->StructWidth = 400;
    ss->StructHeight = 350;
    ss->StructAngle = 250;
    ss->StructIrregularVarX = 60;
    ss->StructIrregularVarY = 45;
    ss->StructIrregularMinDist = 20;
    CheckSymbol(shifted);
    defs.push_back({shifted, {}, {9, 5}});
    return defs;
}

TZelkObject Object(int32_t sym, uint8_t otp, std::initializer_list<TPoint> points, const char* text = "") {
    TZelkObject o;
    o.Init(sym, otp, 0, 0);
    for (const TPoint& p : points)
        o.AddPoint(p);
    o.Text = QString::fromUtf8(text);
    return o;
}

// Whole millimetres: at two pixels a millimetre they fall on pixel centres.
std::vector<TZelkObject> Objects() {
    std::vector<TZelkObject> list;
    list.push_back(Object(101000, otPoint, {MapFileRenderAt(10, 70)}));
    list.push_back(Object(102000, otLine, {MapFileRenderAt(5, 60), MapFileRenderAt(45, 60), MapFileRenderAt(45, 50), MapFileRenderAt(33, 45)}));
    list.push_back(Object(103000, otLine, {MapFileRenderAt(50, 75), MapFileRenderAt(75, 75), MapFileRenderAt(75, 50)}));
    list.push_back(Object(104000, otArea,
                          {MapFileRenderAt(10, 10), MapFileRenderAt(40, 10), MapFileRenderAt(40, 40), MapFileRenderAt(10, 40), MapFileRenderAt(10, 10)}));
    const TPoint anchor = MapFileRenderAt(50, 25);
    list.push_back(Object(105000, otUnformattedText, {anchor, anchor, anchor, anchor, anchor}, "Hill"));
    list.push_back(Object(106000, otLineText, {MapFileRenderAt(50, 10), MapFileRenderAt(75, 15)}, "Along"));
    list.push_back(Object(107000, otRectangle, {MapFileRenderAt(50, 35), MapFileRenderAt(78, 35), MapFileRenderAt(78, 45), MapFileRenderAt(50, 45)}));
    TZelkObject graphic = Object(symGraphicObject, otLine, {MapFileRenderAt(5, 5), MapFileRenderAt(75, 5)});
    graphic.Col = 2;
    graphic.LineWidth = 50;
    list.push_back(graphic);
    list.push_back(Object(108000, otPoint, {MapFileRenderAt(20, 70)}));
    list.push_back(Object(109000, otPoint, {MapFileRenderAt(30, 70)}));
    list.push_back(Object(110000, otArea, {MapFileRenderAt(60, 55), MapFileRenderAt(70, 55), MapFileRenderAt(70, 65), MapFileRenderAt(60, 65), MapFileRenderAt(60, 55)}));
    return list;
}

// What one drawing made: every new object and the symbol of the object it came from.
struct TMade {
    int32_t From;
    uint8_t Otp;
    int32_t Col;
    int16_t LineWidth, Style;
    std::vector<TPoint> Poly;
    bool operator==(const TMade&) const = default;
};

class MapFileRender : public ::testing::Test {
protected:
    void SetUp() override {
        ZelkTest::ResetBoxes();
        Defs = SymbolDefs();
        MakeMapFile();
        ASSERT_TRUE(OpenKmd(Saved, Saved, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        Memory.Colors = ColourStrings();
        Memory.SpotColors = {SpotInk};
        Memory.PrecisionZelk10Value = true;
        for (const TSymbolDef& def : Defs) {
            TRenderSymbol s;
            s.SymNum = def.Record->SymNum;
            s.Otp = def.Record->Otp;
            s.Status = def.Status;
            s.nColors = def.Colours.empty() ? int16_t(-1) : int16_t(def.Colours.size());
            s.Colors = def.Colours;
            s.ElementColors = def.ElementColours;
            s.Record = def.Record;
            Memory.Symbols[s.SymNum] = s;
        }
        for (const TZelkObject& o : Objects())
            Memory.AddObject(o);
    }
    void TearDown() override {
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
        for (TSymbolDef& def : Defs)
            FreeSym(def.Record);
        OutputDevice = odScreen;
        AppendObjectHook = nullptr;
        CurSymbol = nullptr;
        for (TRasterBuffer& b : RasterBuffers)
            b = TRasterBuffer();
    }

    // Colours, symbols, objects and the view's line-precision switch into a new
    // map file, saved under another name and closed.
    void MakeMapFile() {
        const QString name = Folder.File("made.kmd");
        ASSERT_TRUE(WriteNewMapFile(name, false));
        TKmd* kmd = nullptr;
        ASSERT_TRUE(OpenKmd(name, name, false, false, kmd, true));
        SetCurrentKmd(kmd);
        const QStringList colours = ColourStrings();
        for (int i = 0; i < colours.size(); ++i)
            kmd->Colors->InsertColor(i, colours[i]);
        kmd->SpotColorList.AddNum(SpotInk, 0);
        ASSERT_TRUE(kmd->SavePStringList(kmd->SpotColorList, 10));
        for (const TSymbolDef& def : Defs)
            ASSERT_EQ(AppendSymbol(kmd, CopySym(def.Record)), def.Record->SymNum);
        TSymList& list = kmd->Symbols->SymList;
        for (int i = 0; i < list.Count(); ++i) {
            CopyBorderLineInfoToAreaSymbol(kmd, list.GetSym(i));
            kmd->Symbols->oldSymSize = list.GetSym(i)->Size;
            ASSERT_TRUE(SaveSymbol(kmd, i, true));
        }
        for (const TZelkObject& o : Objects()) {
            LMain.CopyFrom(o);
            ASSERT_TRUE(kmd->AppendObject(0, 0, 1, true, true));
        }
        kmd->View->PrecisionZelk10 = true;
        MapIsOpen = true;   // as while the map's window shows it
        const bool viewSaved = kmd->SaveViewInParameterStrings();
        MapIsOpen = false;
        ASSERT_TRUE(viewSaved);
        kmd->FlushWork();
        ASSERT_TRUE(kmd->WorkFile.CopyTo(Saved));
        SetCurrentKmd(nullptr);
        ReleaseMap(kmd);
    }

    // The whole document drawn on an object-making or counting device.
    std::vector<TMade> DrawOn(TRenderDocument& d, int32_t device) {
        std::vector<TMade> made;
        ZoomX = 1.0 / 2560;
        ZoomY = -1.0 / 2560;
        OffsetX = OffsetY = 0;
        OutputDevice = device;
        OutputDC = nullptr;
        ColorOutputMode = comNormal;
        MinFlattenTolerance = 0;
        SetLineWidthAndIntensity(100, 100, false);
        ViewRect = LRect{DrawingAreaMin, DrawingAreaMin, DrawingAreaMax, DrawingAreaMax};
        AppendObjectHook = [&made](TZelkObject& o) {
            made.push_back({CurObject.Sym, o.Otp, o.Col, o.LineWidth, o.DiamFlags,
                            std::vector<TPoint>(o.Poly.begin(), o.Poly.begin() + o.nItem)});
            return true;
        };
        TDrawContext ctx;
        ctx.Document = &d;
        Redraw::DrawDocument(ctx, d, 1.0, false, 0, nullptr);
        AppendObjectHook = nullptr;
        OutputDevice = odScreen;
        return made;
    }

    ZelkTest::TTempFolder Folder;
    const QString Saved = Folder.File("saved.kmd");
    std::vector<TSymbolDef> Defs;
    TKmd* Kmd = nullptr;
    TMemoryRenderDocument Memory;
};

} // namespace

TEST_F(MapFileRender, ReopenedFileMakesTheObjectsTheMapInMemoryMakes) {
    TKmdRenderDocument file(*Kmd);
    ASSERT_EQ(Kmd->nIndex, Objects().size());
    ASSERT_TRUE(Kmd->View && Kmd->View->PrecisionZelk10);
    const std::vector<TMade> expected = DrawOn(Memory, odGraphicObjects);
    const std::vector<TMade> drawn = DrawOn(file, odGraphicObjects);

    // Every visible object drew, in each colour of its symbol; the hidden symbol did not.
    std::set<int32_t> from;
    std::set<std::pair<int32_t, int32_t>> colours;
    for (const TMade& m : expected) {
        from.insert(m.From);
        colours.emplace(m.From, m.Col);
    }
    EXPECT_EQ(from, (std::set<int32_t>{symGraphicObject, 101000, 102000, 103000, 104000, 105000, 106000, 107000,
                                       109000, 110000}));
    for (int32_t c : {3, 4, 5})
        EXPECT_TRUE(colours.count({104000, c})) << c;
    for (int32_t c = 1; c <= 15; ++c) {
        EXPECT_TRUE(colours.count({109000, c})) << c;
        EXPECT_TRUE(colours.count({110000, c})) << c;
    }

    ASSERT_EQ(drawn.size(), expected.size());
    for (size_t i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(drawn[i].From, expected[i].From);
        EXPECT_EQ(drawn[i].Col, expected[i].Col);
        EXPECT_TRUE(drawn[i] == expected[i]);
    }
}

TEST_F(MapFileRender, ReopenedFileMakesTheSameObjectsInTheSpotColourView) {
    TKmdRenderDocument file(*Kmd);
    ASSERT_EQ(file.SpotColorCount(), 1);
    Kmd->View->ViewMode = 1;
    Memory.ViewModeValue = 1;
    const std::vector<TMade> expected = DrawOn(Memory, odGraphicObjects);
    const std::vector<TMade> drawn = DrawOn(file, odGraphicObjects);
    // Only black and blue print with the ink: the graphic line, texts, rectangle and points.
    std::set<int32_t> colours;
    for (const TMade& m : expected)
        colours.insert(m.Col);
    EXPECT_EQ(colours, (std::set<int32_t>{1, 2}));
    ASSERT_EQ(drawn.size(), expected.size());
    for (size_t i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(drawn[i] == expected[i]);
    }
}

TEST_F(MapFileRender, DisplaySettingsHideGraphicObjectsButNotInTheSymbolEditor) {
    TKmdRenderDocument file(*Kmd);
    auto drawsGraphic = [&] {
        for (const TMade& m : DrawOn(file, odGraphicObjects))
            if (m.From == symGraphicObject)
                return true;
        return false;
    };
    EXPECT_TRUE(drawsGraphic());
    SetIntField(Kmd->DisplayPar, QLatin1Char('j'), 2);
    EXPECT_FALSE(drawsGraphic());
    Kmd->Symbols->SymEditor = true;   // its graphic objects are the elements being edited
    EXPECT_TRUE(drawsGraphic());
    Kmd->Symbols->SymEditor = false;
}

TEST_F(MapFileRender, ReopenedFileCountsThePathsTheMapInMemoryCounts) {
    TKmdRenderDocument file(*Kmd);
    DrawPathCount = 0;
    DrawOn(Memory, odCountPaths);
    const int32_t expected = DrawPathCount;
    DrawPathCount = 0;
    DrawOn(file, odCountPaths);
    EXPECT_GT(expected, 20);
    EXPECT_EQ(DrawPathCount, expected);
}

TEST_F(MapFileRender, ReopenedFileDrawsOnScreen) {
    TKmdRenderDocument file(*Kmd);
    // 80 × 80 mm at two pixels a millimetre, the map's top edge (80 mm) at row 0.
    RenderTest::TRasterView view(160, 160, Mm / 2);
    OffsetY = 80 * Mm;
    ASSERT_TRUE(view.Draw(file));
    auto px = [](double mm) { return int(std::lround(mm * 2)); };
    auto colour = [&](int number) {
        int32_t n;
        TCmyk cmyk;
        file.GetColorInfo(number - 1, n, cmyk);
        EXPECT_EQ(n, number);
        return QRgb(CmykToQRgb(cmyk, false));
    };
    const QRgb yellow = colour(5), green = colour(4), brown = colour(3);

    // Inside the area: the fill, crossed by hatch lines.
    int fill = 0, hatch = 0;
    for (int y = px(80 - 30); y < px(80 - 20); ++y)
        for (int x = px(20); x < px(30); ++x) {
            fill += view.Pixel(x, y) == yellow;
            hatch += view.Pixel(x, y) == green;
        }
    EXPECT_GT(fill, 200);
    EXPECT_GT(hatch, 10);

    // Along the dashed line: mostly the line colour, with gaps.
    int line = 0, gaps = 0;
    for (int x = px(8); x < px(42); ++x) {
        line += view.Pixel(x, px(80 - 60)) == brown;
        gaps += view.Pixel(x, px(80 - 60)) == qRgb(255, 255, 255);
    }
    EXPECT_GT(line, 40);
    EXPECT_GT(gaps, 4);

    // The double line's fill between its sides, the rectangle's frame, the text's letters.
    EXPECT_EQ(view.Pixel(px(62), px(80 - 75)), yellow);
    EXPECT_EQ(view.Pixel(px(62), px(80 - 35)), colour(1));
    int letters = 0;
    for (int y = px(80 - 30); y < px(80 - 20); ++y)
        for (int x = px(45); x < px(60); ++x)
            letters += qGray(view.Pixel(x, y)) < 128;
    EXPECT_GT(letters, 10);

    // Away from everything, and where only the hidden symbol's object lies.
    EXPECT_EQ(view.Pixel(px(30), px(80 - 50)), qRgb(255, 255, 255));
    EXPECT_EQ(view.Pixel(px(20), px(80 - 70)), qRgb(255, 255, 255));
}

namespace {

// The bytes of raster 0 inside the view, row by row.
QByteArray ViewBytes(int32_t w, int32_t h) {
    QByteArray bytes;
    for (int32_t y = 0; y < h; ++y)
        bytes.append(reinterpret_cast<const char*>(RasterBuffers[0].Row(y)), 4 * w);
    return bytes;
}

struct TBandView {
    const char* Name;
    int32_t UnitsPerPixel;
    int32_t OffsetX, OffsetY;   // map units of the view's top-left corner
    bool DoubleSize;
    bool Mirrored = false;      // rows running up the map from its lower edge
};

// Whole map, zoomed in, zoomed in off the pixel grid, zoomed out; each with
// and without the doubled raster that anti-aliasing draws.
const TBandView BandViews[] = {
    {"whole", Mm / 2, 0, 80 * Mm, false},
    {"whole anti-aliased", Mm / 2, 0, 80 * Mm, true},
    {"zoomed", Mm / 7, 8 * Mm, 72 * Mm, false},
    {"zoomed anti-aliased", Mm / 7, 8 * Mm, 72 * Mm, true},
    {"off the grid", 3001, 5 * Mm + 1234, 70 * Mm - 777, false},
    {"off the grid anti-aliased", 3001, 5 * Mm + 1234, 70 * Mm - 777, true},
    {"zoomed out", Mm, -3 * Mm, 83 * Mm, true},
};

// Mirrored views, the map's lower edge on top: the texts stand upright about
// their anchors, rising across band edges their extents do not reach.
const TBandView MirroredBandViews[] = {
    {"mirrored", Mm / 2, 0, -3 * Mm, false, true},
    {"mirrored anti-aliased", Mm / 2, 0, -3 * Mm, true, true},
    {"mirrored, zoomed in", Mm / 7, 40 * Mm, 15 * Mm, false, true},
    {"mirrored, zoomed in anti-aliased", Mm / 7, 40 * Mm, 15 * Mm, true, true},
};

// Draws the view with the given bands; false when drawing failed.
QByteArray DrawBands(TRenderDocument& d, const TBandView& v, int32_t w, int32_t h, int32_t bands) {
    ZoomX = 1.0 / v.UnitsPerPixel;
    ZoomY = (v.Mirrored ? 1.0 : -1.0) / v.UnitsPerPixel;
    OffsetX = v.OffsetX;
    OffsetY = v.OffsetY;
    CurrentRenderDocument = &d;
    Redraw::DrawMapInBands(QRect(0, 0, w, h), v.DoubleSize, false, 1, nullptr, nullptr, false, -1, bands);
    return ViewBytes(w, h);
}

}

// Band edges run through the dashed line, the area's hatch and border, the
// structure, the texts and the rectangle: two, three and eight bands draw
// the bytes one thread draws, from the map file and from memory, on every
// core and on two threads that each take several bands in turn.
TEST_F(MapFileRender, BandsDrawTheBytesOfOneThread) {
    TKmdRenderDocument file(*Kmd);
    const int32_t w = 190, h = 170;
    RenderTest::TRasterView view(w, h, Mm / 2);
    const int32_t savedThreads = RenderThreads;
    for (TRenderDocument* d : {static_cast<TRenderDocument*>(&file), static_cast<TRenderDocument*>(&Memory)})
        for (const TBandView& v : BandViews) {
            SCOPED_TRACE(testing::Message() << v.Name << (d == &Memory ? " memory" : " file"));
            const QByteArray one = DrawBands(*d, v, w, h, 1);
            // Something of the map is in every view.
            EXPECT_NE(one.count(char(255)), one.size());
            for (int32_t threads : {0, 2}) {
                RenderThreads = threads;
                for (int32_t bands : {2, 3, 8}) {
                    EXPECT_TRUE(DrawBands(*d, v, w, h, bands) == one) << bands << " bands, threads " << threads;
                    EXPECT_EQ(Redraw::LastBandCount, bands);
                }
            }
            RenderThreads = savedThreads;
        }
}

// In a mirrored view each band of the map file takes the texts whose
// upright letters reach its rows from an anchor in the next band: the
// bytes one thread draws.
TEST_F(MapFileRender, MirroredBandsDrawTheBytesOfOneThread) {
    TKmdRenderDocument file(*Kmd);
    const int32_t w = 190, h = 170;
    RenderTest::TRasterView view(w, h, Mm / 2);
    const int32_t savedThreads = RenderThreads;
    const auto restore = qScopeGuard([savedThreads] { RenderThreads = savedThreads; });
    for (const TBandView& v : MirroredBandViews) {
        SCOPED_TRACE(v.Name);
        const QByteArray one = DrawBands(file, v, w, h, 1);
        EXPECT_NE(one.count(char(255)), one.size());
        for (int32_t threads : {0, 2}) {
            RenderThreads = threads;
            for (int32_t bands : {2, 3, 8})
                EXPECT_TRUE(DrawBands(file, v, w, h, bands) == one) << bands << " bands, threads " << threads;
        }
    }
}

// On the screen with its colour curves, each band clears, halves and
// corrects its own rows as it finishes, a halved row across two bands once
// both are drawn: the bytes one thread draws, clears and corrects whole, in
// bands whose edges fall on odd rows of the doubled raster too.
TEST_F(MapFileRender, ScreenBandsHalveAndCorrectTheBytesOfOneThread) {
    TKmdRenderDocument file(*Kmd);
    const int32_t w = 190, h = 170;
    RenderTest::TRasterView view(w, h, Mm / 2);
    const int32_t savedThreads = RenderThreads, savedGamma = GraphSys::ScreenGamma,
                  savedColour = GraphSys::ScreenColor;
    const bool savedCorrection = ColorCorrection;
    const auto restore = qScopeGuard([=] {
        RenderThreads = savedThreads;
        ColorCorrection = savedCorrection;
        GraphSys::ScreenGamma = savedGamma;
        GraphSys::ScreenColor = savedColour;
        GraphSys::InitColorCurveTables();
    });
    AntiAlias = true;
    OutputDevice = odScreen;
    GraphSys::ScreenGamma = 60;
    GraphSys::ScreenColor = 40;
    RenderThreads = 0;
    for (const TBandView& v : BandViews) {
        if (!v.DoubleSize)
            continue;
        SCOPED_TRACE(v.Name);
        ColorCorrection = false;
        const QByteArray plain = DrawBands(file, v, w, h, 1);
        ColorCorrection = true;
        const QByteArray one = DrawBands(file, v, w, h, 1);
        EXPECT_NE(one, plain) << "the curves change the picture";
        for (int32_t bands : {3, 7, 8}) {
            EXPECT_TRUE(DrawBands(file, v, w, h, bands) == one) << bands << " bands";
            EXPECT_EQ(Redraw::LastBandCount, bands);
        }
    }
}

// A drawing in bands tells of each band once it is drawn: together the
// bands cover the raster's rows once each, on any number of threads; the
// report is for the next drawing only.
TEST_F(MapFileRender, EachBandDrawnIsReportedOnceAndTheRowsAreCoveredOnce) {
    TKmdRenderDocument file(*Kmd);
    const int32_t w = 190, h = 170;
    RenderTest::TRasterView view(w, h, Mm / 2);
    const int32_t savedThreads = RenderThreads;
    const bool savedAntiAlias = AntiAlias;
    const auto restore = qScopeGuard([savedThreads, savedAntiAlias] {
        RenderThreads = savedThreads;
        AntiAlias = savedAntiAlias;
        Redraw::NextDrawingBandDrawn = nullptr;
    });
    for (bool doubleSize : {false, true})
        for (int32_t threads : {0, 2})
            for (int32_t bands : {2, 3, 8}) {
                AntiAlias = doubleSize;   // the rasters twice the size
                SCOPED_TRACE(testing::Message() << (doubleSize ? "doubled, " : "") << bands << " bands, threads "
                                                << threads);
                RenderThreads = threads;
                std::mutex lock;
                std::vector<std::pair<int32_t, int32_t>> drawn;
                Redraw::NextDrawingBandDrawn = [&](int32_t top, int32_t bottom) {
                    const std::lock_guard<std::mutex> hold(lock);
                    drawn.emplace_back(top, bottom);
                };
                DrawBands(file, TBandView{"whole", Mm / 2, 0, 80 * Mm, doubleSize}, w, h, bands);
                EXPECT_FALSE(Redraw::NextDrawingBandDrawn) << "taken by the drawing";
                ASSERT_EQ(int32_t(drawn.size()), bands);
                std::sort(drawn.begin(), drawn.end());
                int32_t row = 0;
                for (const auto& [top, bottom] : drawn) {
                    EXPECT_EQ(top, row);
                    EXPECT_GT(bottom, top);
                    row = bottom;
                }
                EXPECT_EQ(row, (doubleSize ? 2 : 1) * h);
                // A drawing after it reports to nobody.
                drawn.clear();
                DrawBands(file, TBandView{"whole", Mm / 2, 0, 80 * Mm, doubleSize}, w, h, bands);
                EXPECT_TRUE(drawn.empty());
            }
}

// The rows a window shows of a drawing before it ends are those the
// drawing's halving makes of them.
TEST(RasterRows, CopiedRowsAreThoseTheHalvingMakes) {
    const int32_t w = 61, h = 37;
    RasterBuffers[0] = TRasterBuffer(2 * w + 1, 2 * h + 1);
    const auto release = qScopeGuard([] { RasterBuffers[0] = TRasterBuffer(); });
    uint32_t seed = 12345;
    for (int32_t y = 0; y < RasterBuffers[0].Height(); ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(RasterBuffers[0].Row(y));
        for (int32_t x = 0; x < RasterBuffers[0].Width(); ++x)
            row[x] = (seed = seed * 1664525u + 1013904223u);
    }
    for (bool halved : {false, true}) {
        SCOPED_TRACE(halved ? "halved" : "as drawn");
        const QImage raster = RasterBuffers[0].Image.copy();
        QImage shown(w + 5, h + 5, QImage::Format_RGB32);
        shown.fill(Qt::red);
        const QPoint at(3, 2);
        // In pieces, as the bands finish, the last one clipped to the target.
        Redraw::CopyRasterRows(shown, at, w, 10, h + 9, halved);
        Redraw::CopyRasterRows(shown, at, w, 0, 10, halved);
        if (halved)
            Redraw::HalveBuffer(2 * w, 2 * h);
        const QImage& final = RasterBuffers[0].Image;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                ASSERT_EQ(shown.pixel(at.x() + x, at.y() + y) & 0xFFFFFF, final.pixel(x, y) & 0xFFFFFF)
                    << x << "," << y;
        EXPECT_EQ(shown.pixel(0, 0), qRgb(255, 0, 0)) << "nothing outside the rows";
        EXPECT_EQ(shown.pixel(at.x() + w, at.y()), qRgb(255, 0, 0));
        RasterBuffers[0].Image = raster;
    }
}

namespace {

// The view of a tiled map at a zoom: the whole of it fitted to w × h pixels,
// then zoom times closer about a point off the pixel grid near its centre.
QByteArray DrawZoomed(TRenderDocument& d, int32_t side, double zoom, bool doubleSize, int32_t w, int32_t h,
                      int32_t bands) {
    const double unitsPerPixel = double(side) / std::min(w, h) / zoom;
    ZoomX = 1.0 / unitsPerPixel;
    ZoomY = -ZoomX;
    OffsetX = int32_t(side / 2 - w / 2 * unitsPerPixel) + 1234;
    OffsetY = int32_t(side / 2 + h / 2 * unitsPerPixel) - 777;
    AntiAlias = doubleSize;
    CurrentRenderDocument = &d;
    if (bands == 0)
        Redraw::DrawMap(QRect(0, 0, w, h), doubleSize, false, 1, nullptr, nullptr, false, -1);
    else
        Redraw::DrawMapInBands(QRect(0, 0, w, h), doubleSize, false, 1, nullptr, nullptr, false, -1, bands);
    return ViewBytes(w, h);
}

}

// The map tiled six by six, so that the dashes, hatches, structures, double
// lines and texts cross band edges at every zoom: the whole map and views
// ×2.83, ×5.66 and ×16 closer, drawn on 2, 4 and 16 threads in as many bands
// as DrawMap takes and in a given number, and on one thread in bands, are
// the bytes of one thread, from the map file and from memory.
TEST_F(MapFileRender, ZoomedViewsOnEveryThreadCountDrawTheBytesOfOneThread) {
    const int32_t tile = 80 * Mm, tiles = 6;
    TMemoryRenderDocument tiled;
    tiled.Colors = Memory.Colors;
    tiled.SpotColors = Memory.SpotColors;
    tiled.PrecisionZelk10Value = true;
    tiled.Symbols = Memory.Symbols;
    // A turned area of the shifted structure across two tiles' rows and
    // several bands at every zoom (only in this map).
    TZelkObject turned = Object(111000, otArea, {MapFileRenderAt(3, 3), MapFileRenderAt(50, 8), MapFileRenderAt(77, 120),
                                                 MapFileRenderAt(20, 100), MapFileRenderAt(3, 3)});
    turned.Ang = 170;
    for (int32_t ty = 0; ty < tiles; ++ty)
        for (int32_t tx = 0; tx < tiles; ++tx) {
            std::vector<TZelkObject> objects = Objects();
            objects.push_back(turned);
            for (size_t k = 0; k < objects.size(); ++k) {
                TZelkObject& o = objects[k];
                for (uint32_t i = 0; i < o.nItem; ++i) {
                    o.Poly[i].x += tx * tile;
                    o.Poly[i].y += ty * tile;
                }
                tiled.AddObject(o);
                if (tx + ty > 0 || k + 1 == objects.size()) {
                    LMain.CopyFrom(o);
                    ASSERT_TRUE(Kmd->AppendObject(0, 0, 1, true, true));
                }
            }
        }
    TKmdRenderDocument file(*Kmd);
    const int32_t w = 200, h = 150;
    RenderTest::TRasterView view(w, h);
    const int32_t savedThreads = RenderThreads;
    auto restore = qScopeGuard([savedThreads] { RenderThreads = savedThreads; });
    // The window's device too, which thins hatches and spreads dense
    // structures, and the printer's, which mitres wide lines itself.
    for (int32_t device : {odBitmap, odScreen, odPrinter})
    for (TRenderDocument* d : {static_cast<TRenderDocument*>(&file), static_cast<TRenderDocument*>(&tiled)})
        for (double zoom : {1.0, 2.83, 5.66, 16.0})
            for (bool doubleSize : {false, true}) {
                SCOPED_TRACE(testing::Message() << "zoom " << zoom << (doubleSize ? " anti-aliased" : "")
                                                << (d == &tiled ? " memory" : " file")
                                                << (device == odScreen    ? " screen"
                                                    : device == odPrinter ? " printer"
                                                                          : " bitmap"));
                if (device == odPrinter && doubleSize)
                    continue;   // a print has no doubled raster
                OutputDevice = device;
                RenderThreads = 1;
                const QByteArray one = DrawZoomed(*d, tiles * tile, zoom, doubleSize, w, h, 0);
                EXPECT_EQ(Redraw::LastBandCount, 1);
                EXPECT_NE(one.count(char(255)), one.size());
                EXPECT_TRUE(DrawZoomed(*d, tiles * tile, zoom, doubleSize, w, h, 5) == one) << "5 bands, 1 thread";
                for (int32_t threads : {2, 4, 16}) {
                    RenderThreads = threads;
                    EXPECT_TRUE(DrawZoomed(*d, tiles * tile, zoom, doubleSize, w, h, 0) == one)
                        << Redraw::LastBandCount << " bands chosen, threads " << threads;
                    // Bands to spare beyond one a thread (as the rows allow):
                    // a held-up thread's share goes to another.
                    const int32_t rows = (doubleSize ? 2 : 1) * h;
                    EXPECT_GE(Redraw::LastBandCount,
                              std::min({RenderWorkers::ThreadCount() + 2, Redraw::BandCount(rows), std::max(1, rows / 16)}))
                        << "threads " << threads;
                    const int32_t bands = 2 * threads + 1;
                    EXPECT_TRUE(DrawZoomed(*d, tiles * tile, zoom, doubleSize, w, h, bands) == one)
                        << bands << " bands, threads " << threads;
                    EXPECT_GT(Redraw::LastBandCount, 1);
                }
            }
}

// Objects of far more coordinates than a drawing thread's scratch buffers
// start with: a dashed zigzag and a double line of curves of more than they
// once held, fixed, and a hatched, structured area, drawn on the calling thread
// and on the workers in bands. Each drawing grows the
// buffers it writes; the bytes stay those of one thread, and under the
// sanitizers no write passes a buffer's end.
TEST_F(MapFileRender, ObjectsOfManyPointsDrawOnEveryThreadAsOnOne) {
    TMemoryRenderDocument big;
    big.Colors = Memory.Colors;
    big.SpotColors = Memory.SpotColors;
    big.PrecisionZelk10Value = true;
    big.Symbols = Memory.Symbols;
    const int32_t n = 40000;
    TZelkObject zigzag;
    zigzag.Init(102000, otLine, 0, 0);
    for (int32_t i = 0; i < n; ++i)
        zigzag.AddPoint(MapFileRenderAt(2 + 76.0 * i / n, i % 2 ? 75 : 5));
    big.AddObject(zigzag);
    TZelkObject curves;
    curves.Init(103000, otLine, 0, 0);
    const int32_t segments = n / 3;
    curves.AddPoint(MapFileRenderAt(2, 40));
    for (int32_t k = 0; k < segments; ++k) {
        const double x = 2 + 76.0 * k / segments, dx = 76.0 / segments;
        TPoint c1 = MapFileRenderAt(x + dx / 3, k % 2 ? 10 : 70), c2 = MapFileRenderAt(x + 2 * dx / 3, k % 2 ? 70 : 10);
        c1.x |= Bez1Flag;
        c2.x |= Bez2Flag;
        curves.AddPoint(c1);
        curves.AddPoint(c2);
        curves.AddPoint(MapFileRenderAt(x + dx, 40));
    }
    big.AddObject(curves);
    // Fewer for the area: the splitter halves it into pieces of 128 points.
    TZelkObject star;
    star.Init(110000, otArea, 0, 0);
    const int32_t corners = 6000;
    for (int32_t i = 0; i < corners; ++i) {
        const double a = 2 * M_PI * i / corners, r = i % 2 ? 38 : 20;
        star.AddPoint(MapFileRenderAt(40 + r * std::cos(a), 40 + r * std::sin(a)));
    }
    star.AddPoint(star.Poly[0]);
    big.AddObject(star);
    const int32_t w = 200, h = 150;
    RenderTest::TRasterView view(w, h);
    const int32_t savedThreads = RenderThreads;
    auto restore = qScopeGuard([savedThreads] { RenderThreads = savedThreads; });
    RenderThreads = 1;
    const QByteArray one = DrawZoomed(big, 80 * Mm, 1, true, w, h, 0);
    EXPECT_NE(one.count(char(255)), one.size());
    RenderThreads = 4;
    EXPECT_TRUE(DrawZoomed(big, 80 * Mm, 1, true, w, h, 9) == one) << "9 bands, 4 threads";
    RenderThreads = 16;
    EXPECT_TRUE(DrawZoomed(big, 80 * Mm, 1, true, w, h, 0) == one) << Redraw::LastBandCount << " bands";
}

// The translucent colours are blended band by band in the second raster,
// and the draft view mixes two rasters: both stay as one thread makes them.
TEST_F(MapFileRender, BandsKeepTranslucentColoursAndTheDraftView) {
    QStringList colours = Memory.Colors;
    colours[2] += QStringLiteral("\tt40");
    colours[4] += QStringLiteral("\tt70");
    Memory.Colors = colours;
    const int32_t w = 160, h = 160;
    RenderTest::TRasterView view(w, h, Mm / 2);
    for (int32_t viewMode : {0, 2})
        for (const TBandView& v : BandViews) {
            SCOPED_TRACE(testing::Message() << v.Name << " view mode " << viewMode);
            Memory.ViewModeValue = viewMode;
            const QByteArray one = DrawBands(Memory, v, w, h, 1);
            for (int32_t bands : {2, 3, 8})
                EXPECT_TRUE(DrawBands(Memory, v, w, h, bands) == one) << bands << " bands";
        }
}

namespace {

// A grey raster whose rows and columns differ, so that a band drawn from
// the wrong rows shows.
std::shared_ptr<TRaster> Gradient(int32_t w, int32_t h) {
    auto r = std::make_shared<TRaster>();
    r->Width = w;
    r->Height = h;
    r->BitCount = 8;
    r->Bits = std::make_unique<uint8_t[]>(size_t(w) * size_t(h));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            r->Bits[size_t(y) * size_t(w) + size_t(x)] = uint8_t(64 + (3 * x + 5 * y) % 192);
    for (int i = 0; i < 256; ++i)
        r->Red[i] = r->Green[i] = r->Blue[i] = uint8_t(i);
    return r;
}

TSketchFeature SketchStroke(uint32_t colour, uint32_t width, std::initializer_list<TPoint> points) {
    TSketchFeature f;
    f.color = colour;
    f.width = width;
    f.Status = 1;
    f.sketchpoints = points;
    return f;
}

}

// Background maps (opaque and transparent rasters, a map file) below the
// objects and the sketch layer above or behind them are drawn whole by the
// calling thread, the objects over them in bands: the bytes of one thread,
// in the normal and the draft view.
TEST_F(MapFileRender, BandsDrawTheObjectsBetweenBackgroundMapsAndTheSketchLayer) {
    for (const char* name : {"photo.png", "overlay.png", "under.kmd"}) {
        QFile f(Folder.File(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The map file under the map: the same objects, moved by 7 and 5 mm.
    TMemoryRenderDocument under;
    under.Name = Folder.File("under.kmd");
    under.Colors = Memory.Colors;
    under.Symbols = Memory.Symbols;
    for (TZelkObject o : Objects()) {
        for (uint32_t i = 0; i < o.nItem; ++i) {
            o.Poly[i].x += 7 * Mm;
            o.Poly[i].y -= 5 * Mm;
        }
        under.AddObject(o);
    }
    Memory.MapFiles[under.Name] = &under;
    Memory.Name = Folder.File("map.kmd");
    Memory.Rasters["photo.png"] = Gradient(64, 64);
    Memory.Rasters["overlay.png"] = Gradient(20, 90);
    Memory.BackgroundMaps = {"overlay.png\tx30\ty84\tu1\tv1\tt1", "under.kmd\td40",
                             "photo.png\tx-2\ty84\tu1.5\tv1.5\td30"};
    Memory.SketchModel->AddLayer("Sketch-1");
    Memory.SketchModel->AppendFeature(SketchStroke(0x0000FF, 50, {MapFileRenderAt(2, 78), MapFileRenderAt(90, 5), MapFileRenderAt(40, 70)}));
    Memory.SketchModel->AppendFeature(SketchStroke(0x00FF00, 20, {MapFileRenderAt(10, 10), MapFileRenderAt(80, 75)}));
    const bool savedBehind = Redraw::DisplaySketchLayerBehindMap;
    const int32_t w = 160, h = 160;
    RenderTest::TRasterView view(w, h, Mm / 2);
    OutputDevice = odScreen;   // sketches are drawn on the screen only
    for (int32_t viewMode : {0, 2})
        for (bool behind : {false, true})
            for (const TBandView& v : {BandViews[0], BandViews[3], BandViews[4]}) {
                SCOPED_TRACE(testing::Message() << v.Name << " view mode " << viewMode << (behind ? " behind" : ""));
                Memory.ViewModeValue = viewMode;
                Redraw::DisplaySketchLayerBehindMap = behind;
                const QByteArray one = DrawBands(Memory, v, w, h, 1);
                for (int32_t bands : {2, 3, 8}) {
                    EXPECT_TRUE(DrawBands(Memory, v, w, h, bands) == one) << bands << " bands";
                    EXPECT_EQ(Redraw::LastBandCount, bands);
                }
            }
    Redraw::DisplaySketchLayerBehindMap = savedBehind;
    Redraw::ResetHiddenForSession();
}

// The abort test runs on the calling thread while the bands draw, and an
// abort it raises ends the drawing.
TEST_F(MapFileRender, BandsPollOnTheCallingThreadAndStopOnAbort) {
    TKmdRenderDocument file(*Kmd);
    RenderTest::TRasterView view(160, 160, Mm / 2);
    OffsetY = 80 * Mm;
    CurrentRenderDocument = &file;
    const std::thread::id caller = std::this_thread::get_id();
    bool elsewhere = false;
    Redraw::DrawMapInBands(QRect(0, 0, 160, 160), false, false, 1,
                           [&] {
                               elsewhere = elsewhere || std::this_thread::get_id() != caller;
                               UserAbort = true;
                           },
                           nullptr, false, -1, 4);
    EXPECT_FALSE(elsewhere);
    UserAbort = false;
}

namespace {

// A read waits until the abort test (which the calling thread runs while
// the bands draw) has raised the abort, so the bands are still drawing when
// it does, however the threads are scheduled; reads begun after the abort
// are counted apart.
class TSlowDocument : public TMemoryRenderDocument {
public:
    mutable std::atomic<int> Reads{0}, ReadsAfterAbort{0};
    bool GetObject(uint32_t l, TZelkObject& object) const override {
        if (UserAbort) {
            ++ReadsAfterAbort;
        } else {
            ++Reads;
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ZelkTest::WaitMs);
            while (!UserAbort && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return TMemoryRenderDocument::GetObject(l, object);
    }
};

}

// An abort raised by the abort test while the bands draw stops every band
// at its next object: each finishes at most the object it was reading, and
// what was drawn before stays.
TEST_F(MapFileRender, AnAbortStopsEveryBandAtItsNextObject) {
    TSlowDocument slow;
    slow.Colors = Memory.Colors;
    slow.SpotColors = Memory.SpotColors;
    slow.PrecisionZelk10Value = true;
    slow.Symbols = Memory.Symbols;
    int objects = 0;
    for (int copy = 0; copy < 8; ++copy)
        for (const TZelkObject& o : Objects()) {
            slow.AddObject(o);
            ++objects;
        }
    RenderTest::TRasterView view(160, 160, Mm / 2);
    OffsetY = 80 * Mm;
    CurrentRenderDocument = &slow;
    const int32_t bands = 4;
    int polls = 0;
    const bool drawn = Redraw::DrawMapInBands(QRect(0, 0, 160, 160), false, false, 1,
                                              [&] {
                                                  ++polls;
                                                  UserAbort = true;
                                              },
                                              nullptr, false, -1, bands);
    const bool aborted = UserAbort;
    UserAbort = false;
    EXPECT_EQ(Redraw::LastBandCount, bands);
    EXPECT_GE(polls, 1);
    EXPECT_TRUE(aborted);
    EXPECT_TRUE(drawn);
    EXPECT_GT(slow.Reads.load(), 0);
    EXPECT_LE(slow.ReadsAfterAbort.load(), bands);
    EXPECT_LT(slow.Reads.load() + slow.ReadsAfterAbort.load(), objects);
}

// The document lays an unformatted text out when it stores it: its corners
// and its index extent cover the text, not just the anchor point.
TEST_F(MapFileRender, StoredTextsCarryTheirLaidOutBox) {
    const TPoint anchor = MapFileRenderAt(50, 25);
    uint32_t found = 0;
    for (uint32_t l = 1; l <= Kmd->nIndex && !found; ++l)
        if (Kmd->Entry(l)->ObjType == otUnformattedText)
            found = l;
    ASSERT_NE(found, 0u);
    TZelkObject text;
    ASSERT_TRUE(Kmd->GetObject(found, text, false));
    ASSERT_EQ(text.nItem, 5u);
    int32_t x1 = anchor.x, x2 = anchor.x, y1 = anchor.y, y2 = anchor.y;
    for (uint32_t i = 1; i < 5; ++i) {
        x1 = std::min(x1, text.Poly[i].x & CoordinateMask);
        x2 = std::max(x2, text.Poly[i].x & CoordinateMask);
        y1 = std::min(y1, text.Poly[i].y & CoordinateMask);
        y2 = std::max(y2, text.Poly[i].y & CoordinateMask);
    }
    // "Hill" in a 1.2 mm font is more than a millimetre wide and about as high.
    EXPECT_GT(x2 - x1, Mm);
    EXPECT_GT(y2 - y1, Mm / 2);
    const LRect rc = Kmd->Entry(found)->rc;
    EXPECT_LE(rc.x1, x1);
    EXPECT_LE(rc.y1, y1);
    EXPECT_GE(rc.x2, x2);
    EXPECT_GE(rc.y2, y2);
}

// The map tiled twelve by twelve, so that each symbol's objects fill several
// parts of an export: EPS, SVG and both DXF forms written on every core and
// on three threads are the bytes written on one.
TEST_F(MapFileRender, VectorExportsOnEveryThreadCountWriteTheBytesOfOneThread) {
    const int32_t tile = 80 * Mm, tiles = 12;
    for (int32_t ty = 0; ty < tiles; ++ty)
        for (int32_t tx = 0; tx < tiles; ++tx) {
            if (tx + ty == 0)
                continue;
            for (TZelkObject& o : Objects()) {
                for (uint32_t i = 0; i < o.nItem; ++i) {
                    o.Poly[i].x += tx * tile;
                    o.Poly[i].y += ty * tile;
                }
                LMain.CopyFrom(o);
                ASSERT_TRUE(Kmd->AppendObject(0, 0, 1, true, true));
            }
        }
    TKmdRenderDocument file(*Kmd);
    const int32_t savedThreads = RenderThreads;
    auto restore = qScopeGuard([savedThreads] { RenderThreads = savedThreads; });
    const LRect extent{0, 0, tiles * tile, tiles * tile};
    const QString name = Folder.File("export.out");
    const auto write = [&](int kind, int32_t threads) {
        RenderThreads = threads;
        bool ok = false;
        if (kind == 0) {
            ExpEps::TEpsJob job;
            job.Extent = extent;
            job.FileName = name;
            ok = ExpEps::ExpEpsDocument(file, job);
        } else if (kind == 1) {
            ExpSvg::TSvgJob job;
            job.Extent = extent;
            job.FileName = name;
            ok = ExpSvg::ExpSvgDocument(file, job);
        } else {
            ExpDxf::TDxfJob job;
            job.Extent = extent;
            job.FileName = name;
            job.Options.Init();
            job.Options.IsExportingOnlySelectedSymbole = false;
            job.Options.ExportAsSplines = kind == 3;
            ok = ExpDxf::ExpDxfDocument(file, job);
        }
        EXPECT_TRUE(ok);
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    for (int kind : {0, 1, 2, 3}) {
        SCOPED_TRACE(kind == 0 ? "EPS" : kind == 1 ? "SVG" : kind == 2 ? "DXF" : "DXF splines");
        const QByteArray one = write(kind, 1);
        EXPECT_GT(one.size(), 100000);
        for (int32_t threads : {0, 3})
            EXPECT_TRUE(write(kind, threads) == one) << threads << " threads";
    }
}
