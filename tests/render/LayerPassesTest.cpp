// Tests of the layers drawn outside the colour passes: raster background
// maps, layout images and elements, thematic layers, lines and charts, and
// the sketch layer.
#include <gtest/gtest.h>

#include <cstring>
#include <QFile>

#include "RenderFixture.h"
#include "document/Kmd.h"
#include "languages/Strings.h"
#include "print/Layers.h"
#include "print/Layout.h"
#include "print/ThematicMap.h"
#include "render/BackgroundMapDrawing.h"
#include "sketch/SketchDrawing.h"
#include "print/ThematicCharts.h"
#include "print/ThematicLines.h"
#include "sketch/SketchLayer.h"
#include "support/TestSupport.h"

using namespace GraphSys;
using namespace RenderTest;

namespace {

// Makes an 8-bit raster whose palette maps each index to the same grey, so the byte that fills
// Bits is also the brightness: 0 is black, 90 a dark grey. Bits holds w * h bytes, one for each
// pixel, with no padding between rows.
std::shared_ptr<TRaster> GreyRaster(int32_t w, int32_t h, uint8_t grey) {
    auto r = std::make_shared<TRaster>();
    r->Width = w;
    r->Height = h;
    r->BitCount = 8;
    r->Bits = std::make_unique<uint8_t[]>(size_t(w) * size_t(h));
    std::memset(r->Bits.get(), grey, size_t(w) * size_t(h));
    for (int i = 0; i < 256; ++i)
        r->Red[i] = r->Green[i] = r->Blue[i] = uint8_t(i);
    return r;
}

// Creates an empty file, or empties an existing one. The pixels a test draws come from the
// document's Rasters, not from this file. ASSERT_TRUE returns from this helper alone, so after a
// failed open the calling test is marked failed but carries on.
void Touch(const QString& file) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// Every session-hidden map, box and hook a test sets goes again at its end.
struct TLayerTest {
    ZelkTest::TTempFolder Folder;
    // Clears what an earlier test may have left, so that counts of shown boxes start at zero and
    // no map begins a test hidden.
    TLayerTest() {
        ZelkTest::ResetBoxes();
        Redraw::ResetHiddenForSession();
    }
    // Declared first in a test, this object is destroyed last. By then the recorders and lists
    // that the hooks capture are already gone, so nothing may draw between their end and this
    // reset.
    ~TLayerTest() {
        Redraw::ResetHiddenForSession();
        Redraw::ObjectDrawers = Redraw::TObjectDrawers();
        Redraw::LayerDrawers = Redraw::TLayerDrawers();
        Redraw::SketchPolylineWatch = nullptr;
        GraphSys::VectorOutput = nullptr;
        ZelkTest::ResetBoxes();
    }
};

// Builds a closed ring: the fifth point repeats the first. The points are written by index, which
// relies on a new TZelkObject having room for five, and nItem then says how many of them count.
TZelkObject LayerPassesSquare(int32_t sym, int32_t x, int32_t y, int32_t side, const QString& objectString = QString()) {
    TZelkObject o;
    o.Sym = sym;
    o.Otp = otArea;
    const TPoint pts[] = {P(x, y), P(x + side, y), P(x + side, y + side), P(x, y + side), P(x, y)};
    for (int i = 0; i < 5; ++i)
        o.Poly[size_t(i)] = pts[i];
    o.nItem = 5;
    o.ObjectString = objectString;
    return o;
}

// Areas filled black; the passes they are drawn in are noted.
struct TBlackAreas {
    std::vector<std::pair<int32_t, int32_t>> Calls;   // (ActColor, pass)
    TBlackAreas() {
        // Captures this, so the struct must stay where it is while the hook is set. It notes
        // ActColor as it stands when the area is reached, then paints the area black whatever its
        // colour is, which lets a test check both the order of the calls and the pixels.
        Redraw::ObjectDrawers.DrawAreaObject = [this](TRenderDocument&, int32_t pass) {
            Calls.emplace_back(ActColor, pass);
            CurColor = TCmyk{0, 0, 0, 255};
            FillPoly(CurObject.Poly, int32_t(CurObject.nItem), false);
        };
    }
};

}

// ---- Background maps ----

TEST(BackgroundMaps, ARasterIsDrawnWithItsDimFactor) {
    TLayerTest t;
    Touch(t.Folder.File("photo.png"));
    TRasterView view;
    TMemoryRenderDocument d;
    d.Name = t.Folder.File("map.kmd");
    // The key is the bare file name, as in the map string, while the file itself lies in the
    // test's folder next to map.kmd.
    d.Rasters["photo.png"] = GreyRaster(10, 10, 0);
    d.BackgroundMaps = {"photo.png\tx1\ty-1\tu0.1\tv0.1\td50"};
    EXPECT_TRUE(view.Draw(d));
    EXPECT_EQ(view.Pixel(10, 10), qRgb(128, 128, 128));   // black dimmed by half
    // A pixel beyond the raster keeps the white of the paper, so the dimming is seen to affect the
    // raster alone.
    EXPECT_EQ(view.Pixel(20, 20), qRgb(255, 255, 255));
}

TEST(BackgroundMaps, AFailingMapIsHiddenForTheSessionAndTheMapKeepsItsString) {
    TLayerTest t;
    Touch(t.Folder.File("broken.png"));
    Touch(t.Folder.File("flat.png"));
    TRasterView view;
    TMemoryRenderDocument d;
    d.Name = t.Folder.File("map.kmd");
    d.Rasters["flat.png"] = GreyRaster(4, 4, 0);
    // The two maps fail at different stages. broken.png exists on disk but has no entry in
    // Rasters, so it cannot be loaded; flat.png loads, but u0 gives it no width to be placed with.
    const QStringList maps = {"broken.png\tx1\ty-1", "flat.png\tx1\ty-1\tu0"};
    d.BackgroundMaps = maps;
    for (int i = 0; i < 3; ++i)
        view.Draw(d);
    // One report for the load, one for the placement, however often drawn.
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 3u);
    // Hiding is kept in a session list beside the document, so the strings, which belong to the
    // map, must come through unchanged.
    EXPECT_EQ(d.BackgroundMaps, maps);
    // The list is asked by document, kind of list and the whole map string, parameters included.
    EXPECT_TRUE(Redraw::IsHiddenForSession(d, Redraw::THiddenList::BackgroundMaps, maps[0]));
    EXPECT_TRUE(Redraw::IsHiddenForSession(d, Redraw::THiddenList::BackgroundMaps, maps[1]));
    // A new session tries them again.
    Redraw::ResetHiddenForSession();
    EXPECT_FALSE(Redraw::IsHiddenForSession(d, Redraw::THiddenList::BackgroundMaps, maps[0]));
}

TEST(BackgroundMaps, AMapReachedAgainThroughAnotherIsDrawnOnce) {
    TLayerTest t;
    Touch(t.Folder.File("a.kmd"));
    Touch(t.Folder.File("b.kmd"));
    TRasterView view;
    TBlackAreas areas;
    // Each open of a file gives a document of its own, as opening a map file does.
    TMemoryRenderDocument a, b, aAgain;
    // All three documents need the symbol, or a second drawing of the first map could go unnoticed
    // for want of anything to draw.
    for (TMemoryRenderDocument* d : {&a, &b, &aAgain}) {
        d->Colors = {"Black\tn1\tk100"};
        TRenderSymbol s;
        s.SymNum = 1000;
        s.Otp = otArea;
        s.nColors = 1;
        s.Colors = {1};
        d->Symbols[1000] = s;
    }
    // a and aAgain are different objects with the same Name, so the repeat has to be recognised by
    // the file's name; comparing the documents' addresses would miss it.
    a.Name = aAgain.Name = t.Folder.File("a.kmd");
    b.Name = t.Folder.File("b.kmd");
    a.BackgroundMaps = {"b.kmd"};
    // The d40 makes this entry differ from a plain reference to a.kmd, and it must still count as
    // the same map.
    b.BackgroundMaps = {"a.kmd\td40"};
    a.MapFiles[t.Folder.File("b.kmd")] = &b;
    b.MapFiles[t.Folder.File("a.kmd")] = &aAgain;
    a.AddObject(LayerPassesSquare(1000, 0, 0, 5));
    aAgain.AddObject(LayerPassesSquare(1000, 0, 0, 5));
    b.AddObject(LayerPassesSquare(1000, 10, 0, 5));
    view.Draw(a);
    // The chain runs a, b, aAgain, and each document holds one square. A missed repeat would give
    // a third call.
    EXPECT_EQ(areas.Calls.size(), 2u);   // a and b, not a again
}

TEST(BackgroundMaps, RasterFlagsForPrintsAndExports) {
    TLayerTest t;
    Touch(t.Folder.File("photo.png"));
    TMemoryRenderDocument d;
    d.Name = t.Folder.File("map.kmd");
    d.Colors = {"Black\tn1\tk100"};
    // PrepareBackgroundMapSpotColors takes no document; it works from this global and the output
    // settings. d is local, so the pointer has to be cleared before the test ends.
    CurrentRenderDocument = &d;
    struct Case {
        const char* what;
        int32_t device, mode;
        bool enabled, antiAlias;
        QStringList maps;
        QString colour;
        bool top, background, transparency;
    };
    // The last three values of a row are the expected top, background and transparency flags. The
    // raster row and the row without maps agree, so a raster below does not stop the map's own
    // objects from being vectors. A colour with t50 does, and it sets the transparency flag.
    const Case cases[] = {
        {"disabled", odPdf, comNormal, false, false, {"photo.png"}, "Black\tn1\tk100", false, false, false},
        {"a raster map under the map", odPdf, comNormal, true, false, {"photo.png"}, "Black\tn1\tk100", true, false, false},
        {"no map below", odPdf, comNormal, true, false, {}, "Black\tn1\tk100", true, false, false},
        {"a translucent colour on a printer", odPrinter, comNormal, true, false, {}, "Black\tn1\tk100\tt50", false, false, true},
        {"anti-aliased screen rasterises all", odScreen, comNormal, true, true, {"photo.png"}, "Black\tn1\tk100", false, false, false},
        {"course printing", odPdf, comCoursePrint, true, false, {"photo.png"}, "Black\tn1\tk100", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row sets all the inputs afresh, because they are globals and would otherwise carry
        // over from the row before.
        OutputDevice = c.device;
        ColorOutputMode = c.mode;
        AntiAlias = c.antiAlias;
        d.BackgroundMaps = c.maps;
        d.Colors = {c.colour};
        Redraw::PrepareBackgroundMapSpotColors(c.enabled);
        EXPECT_EQ(Redraw::TopObjectsAsVectors, c.top);
        EXPECT_EQ(Redraw::BackgroundMapObjectsAsVectors, c.background);
        EXPECT_EQ(Redraw::TransparencyPresent, c.transparency);
    }
    // As the first row shows, false turns all three flags off, which leaves them clear for later
    // tests. The loop checks with EXPECT, which does not return, so this clean-up is reached even
    // when a row fails.
    Redraw::PrepareBackgroundMapSpotColors(false);
    CurrentRenderDocument = nullptr;
    OutputDevice = odScreen;
    ColorOutputMode = comNormal;
    AntiAlias = true;
}

// ---- Layout ----

TEST(Layout, ElementsBlendOneAfterAnotherWithTheirOwnOpacity) {
    struct Case {
        const char* what;
        std::vector<QString> opacities;
        QRgb alone, overlap;
    };
    // Black at 70 % over white leaves 0.3 * 255 = 76.5, shown as 77. The second element on top of
    // that leaves 0.3 * 77 = 23. An opacity of 150 is held at 100, so no white shows through and
    // nothing wraps.
    const Case cases[] = {
        {"two at 70", {"\to70", "\to70"}, qRgb(77, 77, 77), qRgb(23, 23, 23)},
        {"150 is drawn opaque", {"\to150", "\to150"}, qRgb(0, 0, 0), qRgb(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TLayerTest t;
        TRasterView view;
        TBlackAreas areas;
        TMemoryRenderDocument d;
        d.Colors = {"Black\tn1\tk100"};
        // The first square covers pixels 0 to 20 and the second 10 to 30 in both directions, so
        // (5, 5) lies in one of them and (15, 15) in both.
        const uint32_t e1 = d.AddObject(LayerPassesSquare(symLayoutObject, 0, 0, 20, c.opacities[0]));
        const uint32_t e2 = d.AddObject(LayerPassesSquare(symLayoutObject, 10, 10, 20, c.opacities[1]));
        // Drawn from the last entry to the first.
        d.LayoutModel->ObjectList.AddNum("second\tr0\ts1", int32_t(e2));
        // The number added with each string is the index that AddObject returned; it ties the
        // layout entry to its object.
        d.LayoutModel->ObjectList.AddNum("first\tr0\ts1", int32_t(e1));
        view.Draw(d);
        EXPECT_EQ(view.Pixel(5, 5), c.alone);
        EXPECT_EQ(view.Pixel(15, 15), c.overlap);
        EXPECT_EQ(areas.Calls.size(), 2u);
    }
}

TEST(Layout, ImagesAreDrawnAndAFailingOneIsHiddenForTheSession) {
    TLayerTest t;
    TRasterView view;
    TMemoryRenderDocument d;
    // gone.png has no raster here, so loading it fails, while logo.png can be drawn. The failure
    // of one entry must not cost the other its place.
    d.Rasters["logo.png"] = GreyRaster(4, 4, 0);
    d.LayoutModel->ObjectList.Add("gone.png\tr1\ts1\tx3\ty-3");
    d.LayoutModel->ObjectList.Add("logo.png\tr1\ts1\tx1\ty-1");
    view.Draw(d);
    // The second draw would bring a second box if the failed image were tried again.
    view.Draw(d);
    EXPECT_EQ(view.Pixel(9, 9), qRgb(0, 0, 0));
    EXPECT_EQ(view.Pixel(12, 12), qRgb(255, 255, 255));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    // The failed entry stays in the layout with its text unchanged; it is hidden for the session,
    // not removed.
    EXPECT_EQ(d.LayoutModel->ObjectList.Strings(0), "gone.png\tr1\ts1\tx3\ty-3");
}

TEST(Layout, AHiddenLayoutOrAStringWithoutKindDrawsNothing) {
    TLayerTest t;
    TRasterView view;
    TBlackAreas areas;
    TMemoryRenderDocument d;
    const uint32_t e = d.AddObject(LayerPassesSquare(symLayoutObject, 0, 0, 20));
    // The r parameter gives the kind of entry: r0 an element, r1 an image. Without it the entry is
    // passed over, although it points to an object that exists.
    d.LayoutModel->ObjectList.AddNum("no kind\ts1", int32_t(e));
    view.Draw(d);
    // The entry is made valid before the layout is hidden, so that Hide alone can be the reason
    // why the second draw paints nothing.
    d.LayoutModel->ObjectList.SetStrings(0, "element\tr0\ts1");
    d.LayoutModel->Hide = true;
    view.Draw(d);
    EXPECT_TRUE(areas.Calls.empty());
}

// ---- Thematic layers ----

TEST(ThematicLayers, ColourLayersAndThematicLayersInterleave) {
    TLayerTest t;
    TRasterView view;
    TBlackAreas areas;
    TMemoryRenderDocument d;
    d.Thematic = true;
    d.Colors = {"Top\tn1\tk100", "Bottom\tn2\tk100"};
    TRenderSymbol s;
    s.SymNum = 1000;
    s.Otp = otArea;
    s.nColors = 2;
    // The symbol uses both colours, so its one square is reached twice: with ActColor 2 in the
    // bottom layer and with ActColor 1 in the top one.
    s.Colors = {1, 2};
    d.Symbols[1000] = s;
    d.AddObject(LayerPassesSquare(1000, 0, 0, 5));
    const uint32_t road = d.AddObject(LayerPassesSquare(symThematicObject, 10, 0, 5, "\taroads\tb2"));
    // The object's a parameter names its layer. No entry in LayerList is called other, so this
    // object must not appear among the calls.
    const uint32_t other = d.AddObject(LayerPassesSquare(symThematicObject, 20, 0, 5, "\taother\tb2"));
    // Layer 0 is colour 0, layer 1 the roads, layer 2 colour 1: drawn bottom first.
    d.LayersModel->LayerList.Add("Top\ta5");
    // The roads layer stands between the two colours, so its object has to be drawn after colour 2
    // and before colour 1.
    d.LayersModel->LayerList.Add("roads\ta2");
    d.LayersModel->LayerList.Add("Bottom\ta5");
    d.ThematicModel->ObjectList.AddNum("road", int32_t(road));
    d.ThematicModel->ObjectList.AddNum("other", int32_t(other));
    view.Draw(d);
    // A type-2 layer draws its objects in both passes; the other layer's object is not drawn.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{2, 0}, {symThematicObject, 0}, {symThematicObject, 1}, {1, 0}};
    EXPECT_EQ(areas.Calls, expected);
}

namespace {

// Records what a vector device is handed.
struct TRecorder : TVectorOutput {
    struct TOp {
        char Kind;   // 'f' fill, 's' stroke, 'd' dot, 'c' circle
        LRect Box;
        int32_t Width = 0;
        TCmyk Colour{};
        std::vector<TPoint> Points;
    };
    std::vector<TOp> Ops;
    // Keeps all n points for the test but lets Box grow by those on the curve alone, since control
    // points can lie outside the shape. If no point is on the curve, Box stays zero.
    void Add(char kind, const TDPoly& p, int32_t n, int32_t width) {
        // CurColor is read at the moment of the call, so the entry keeps the colour in force when
        // the shape was handed over, whatever is set later.
        TOp op{kind, {}, width, CurColor, {}};
        bool first = true;
        for (int32_t i = 0; i < n; ++i) {
            // The low bits of a coordinate carry flags. They are masked off for storing and
            // comparing, while the test for a control point below needs the unmasked x.
            const TPoint q{p[size_t(i)].x & CoordinateMask, p[size_t(i)].y & CoordinateMask};
            op.Points.push_back(q);
            if (p[size_t(i)].x & 3)
                continue;   // the box holds the points on the curve
            if (first)
                op.Box = LRect{q.x, q.y, q.x, q.y};
            first = false;
            op.Box.x1 = std::min(op.Box.x1, q.x);
            op.Box.y1 = std::min(op.Box.y1, q.y);
            op.Box.x2 = std::max(op.Box.x2, q.x);
            op.Box.y2 = std::max(op.Box.y2, q.y);
        }
        Ops.push_back(op);
    }
    // Pens are ignored, because StrokePath is given the width itself.
    void SetPen(int32_t, int32_t, bool) override {}
    void StrokePath(const TDPoly& path, int32_t count, int32_t width, int32_t) override { Add('s', path, count, width); }
    bool FillRing(const TDPoly& poly, int32_t count) override {
        Add('f', poly, count, 0);
        return true;
    }
    // Recorded with the same kind as FillRing, so a test that counts fills does not depend on
    // which of the two the drawing chose.
    void FillSmallArea(const TDPoly& path, int32_t count) override { Add('f', path, count, 0); }
    bool ClipToPath(const TDPoly&, int32_t) override { return false; }
    void EndClip() override {}
    // The diameter goes into Width, and Box shrinks to the centre point.
    void DrawDot(const TPoint& c, int32_t d) override {
        TDPoly p(1);
        p[0] = c;
        Add('d', p, 1, d);
    }
    void DrawCircle(const TPoint& c, int32_t w, int32_t d) override {
        TDPoly p(1);
        p[0] = c;
        Add('c', p, 1, w);
        // Box.x2 is overwritten with d, so the Box of a 'c' entry carries that value and must not
        // be read as an extent.
        Ops.back().Box.x2 = d;
    }
};

// A chart or line of symbol -5 drawn on a vector device.
struct TVectorChart {
    TLayerTest Test;
    TCanvas Canvas{100, 100, odPdf};
    TRecorder Recorder;
    TMemoryRenderDocument D;
    TVectorChart() {
        // The drawing functions find the recorder through this global. Test, the first member and
        // so the last destroyed, sets it back to null.
        VectorOutput = &Recorder;
        TTheme theme;
        theme.Name = "t";
        theme.IdentName = "t";
        // The colours are CMYK percentages, picked by value index: 0 is black, 1 magenta, 2 cyan.
        // In the recorded TCmyk, 100 percent is 255.
        theme.VisualizationProperties.FillColor = {"0 0 0 100", "0 100 0 0", "100 0 0 0"};
        theme.VisualizationProperties.StrokeColor = "0 0 100 0";
        theme.VisualizationProperties.MinSize = 100;
        D.ThematicModel->Themes.push_back(theme);
        // Copies the theme's settings into Style once. Tests then change them through Style(),
        // which leaves the theme in Themes as it was.
        D.ThematicModel->GetThemeStyle("t", D.ThematicModel->Style);
    }
    TThemeVisualizationProperties& Style() { return D.ThematicModel->Style; }
    // Replaces the global CurObject, which the line and chart drawing reads instead of taking an
    // object as a parameter. It has to be called again before a different object is drawn.
    void Object(uint8_t otp, std::initializer_list<TPoint> points, const QString& os) {
        CurObject = TZelkObject();
        CurObject.Sym = symThematicObject;
        CurObject.Otp = otp;
        uint32_t i = 0;
        for (const TPoint& p : points)
            CurObject.Poly[i++] = p;
        CurObject.nItem = i;
        CurObject.ObjectString = os;
    }
    // Returns copies in the order of drawing, so back() is the last operation of that kind and the
    // result outlives a later Ops.clear().
    std::vector<TRecorder::TOp> Of(char kind) const {
        std::vector<TRecorder::TOp> out;
        for (const auto& op : Recorder.Ops)
            if (op.Kind == kind)
                out.push_back(op);
        return out;
    }
};

using ZelkTest::Mm;

}

TEST(ThematicLines, ValueLinesTakeTheirValuesColour) {
    struct Case {
        const char* what;
        QString os;
        bool showZero;
        int strokes;
        TCmyk colour;
    };
    // The zero colour is 20 % black: 0.2 * 255 = 51.
    const TCmyk black{0, 0, 0, 255}, zero{0, 0, 0, 51};
    // Turning ShowZeroValue off removes the line whose value is 0, but not the one with -3, which
    // still takes the zero colour. With type 28 and e0 the line takes the zero colour too, even
    // though its value is 5.
    const Case cases[] = {
        {"positive value", "\tt16\tb1\td5|2", true, 1, black},
        {"zero shown", "\tt16\tb1\td0", true, 1, zero},
        {"zero hidden", "\tt16\tb1\td0", false, 0, zero},
        {"negative counts as not positive but stays", "\tt16\tb1\td-3", false, 1, zero},
        {"no valid class", "\tt28\tb1\td5\te0", true, 1, zero},
        {"unknown type draws no value line", "\tt15\tb1\td5", true, 0, black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TVectorChart v;
        v.Style().ShowZeroValue = c.showZero;
        v.Style().FillColor = {"0 0 0 100"};
        v.Style().ZeroValueFillColor = "0 0 0 20";
        v.Object(otLine, {TPoint{0, 0}, TPoint{10 * Mm, 0}}, c.os);
        ThematicLines::DrawThematicLine(v.D);
        const auto strokes = v.Of('s');
        ASSERT_EQ(int(strokes.size()), c.strokes);
        if (c.strokes) {
            EXPECT_EQ(CmykAsInt(strokes[0].Colour), CmykAsInt(c.colour));
        }
    }
}

TEST(ThematicLines, AnArrowsHeadAndShaft) {
    TVectorChart v;
    // s50 is the shaft's width in hundredths of a millimetre, and it also enters the size of the
    // head.
    v.Object(otLine, {TPoint{0, 0}, TPoint{20 * Mm, 0}}, "\tt17\tb1\td5\ts50");
    ThematicLines::DrawThematicLine(v.D);
    EXPECT_EQ(ThematicLines::ArrowHeadSize(50), 450);   // 400 + 50 exceeds 75
    const auto strokes = v.Of('s');
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].Width, 50);
    // The shaft stops 3.825 mm before the tip.
    EXPECT_EQ(strokes[0].Points.back().x, (20 * Mm - 97920) & CoordinateMask);
    const auto fills = v.Of('f');
    ASSERT_EQ(fills.size(), 1u);
    // The head runs back 4.50 mm at 30 degrees either side.
    EXPECT_EQ(fills[0].Box.x2, 20 * Mm);
    // The head's sides are 450 * 256 = 115200 units long; at 30 degrees they reach 99766 units, or
    // 3.897 mm, back along the line. The shaft ends 3.825 mm before the tip, so it runs slightly
    // into the head and leaves no gap.
    EXPECT_NEAR(fills[0].Box.x1, 20 * Mm - 450 * 256 * std::cos(M_PI / 6), 300);
    EXPECT_NEAR(fills[0].Box.y2, 450 * 256 * 0.5, 300);
    EXPECT_NEAR(fills[0].Box.y1, -450 * 256 * 0.5, 300);
}

TEST(ThematicLines, LegendEntriesAndLayerLines) {
    TVectorChart v;
    v.D.ThematicModel->Themes[0].VisualisedAttributes = 2;
    // The r parameter asks for magenta. As the theme shows two attributes, one colour cannot stand
    // for the line, and black is expected instead.
    v.Object(otLine, {TPoint{0, 0}, TPoint{Mm, 0}}, "\tt16\tb4\th5\tr0 100 0 0");
    ThematicLines::DrawThematicLine(v.D);
    ASSERT_EQ(v.Of('s').size(), 1u);
    EXPECT_EQ(CmykAsInt(v.Of('s')[0].Colour), CmykAsInt(TCmyk{0, 0, 0, 255}));   // two attributes: black
    // Without this the legend line would still be counted, and index 0 below would be the wrong
    // stroke.
    v.Recorder.Ops.clear();
    v.D.LayersModel->LayerList.Add("rivers\ta4\td100 0 0 0\te35");
    // m0 points to the first entry in LayerList. Width and colour come from there: e35 gives 35,
    // and d100 0 0 0 gives cyan.
    v.Object(otLine, {TPoint{0, 0}, TPoint{Mm, 0}}, "\tt99\tb4\th7\tm0");
    ThematicLines::DrawThematicLine(v.D);
    ASSERT_EQ(v.Of('s').size(), 1u);
    EXPECT_EQ(v.Of('s')[0].Width, 35);
    EXPECT_EQ(CmykAsInt(v.Of('s')[0].Colour), CmykAsInt(TCmyk{255, 0, 0, 0}));
}

// ---- Charts ----

TEST(ThematicCharts, SmallSectorsAreSharedOutInProportion) {
    // Angles are in hundredths of a degree and add up to 36000. The chord of the last sector is 2
    // * 1000 * sin(1°) = 34.9, rounded to 35.
    QStringList u = {"30000", "5800", "200"};
    // The 2-degree sector's chord at 10 mm is 0.35 mm.
    EXPECT_EQ(ThematicCharts::SectorChordLength(1000, 200), 35);
    // The chord of 35 is below the limit of 100, so the 200 are shared out: 200 * 30000 / 35800 =
    // 168 go to the first sector and 32 to the second. The sum stays 36000, so the pie closes
    // without a gap.
    ThematicCharts::MergeSmallSectors(u, 0, 2, 1, 1000, 100);
    EXPECT_EQ(u, (QStringList{"30168", "5832", "0"}));
    QStringList kept = {"30000", "5800", "200"};
    // With a limit of 30 the same chord of 35 is long enough, and nothing moves.
    ThematicCharts::MergeSmallSectors(kept, 0, 2, 1, 1000, 30);
    EXPECT_EQ(kept, (QStringList{"30000", "5800", "200"}));

    TVectorChart v;
    v.Style().ThresholdDrawSingleValue = 100;
    // The same sectors as above, now merged by the drawing itself. The third sector ends up with
    // no angle and gives neither a fill nor an outline.
    v.Object(otPoint, {TPoint{0, 0}}, "\tt34\tb1\tg1\td1|2|3\ts1000\tu30000|5800|200");
    for (int32_t k = 0; k < 3; ++k)
        ThematicCharts::DrawThematicChart(v.D, 0, k);
    EXPECT_EQ(v.Of('f').size(), 2u);   // two sectors
    EXPECT_TRUE(v.Of('s').empty());
    // Pass 0 fills one value at a time and needs a call for each index; pass 1 draws all the
    // chart's outlines in a single call.
    ThematicCharts::DrawThematicChart(v.D, 1, 0);
    EXPECT_EQ(v.Of('s').size(), 3u);   // two sector outlines and the pie's
}

TEST(ThematicCharts, APieBelowTheSubdivisionIsOneCircleOfItsLargestValue) {
    TVectorChart v;
    // The chart's size of 1000 is below this threshold, so it is not divided into sectors.
    v.Style().ThresholdSubdivideChart = 2000;
    v.Object(otPoint, {TPoint{0, 0}}, "\tt34\tb1\tg1\td1|2|3\ts1000\tu6000|20000|10000");
    ThematicCharts::DrawThematicChart(v.D, 0, 1);
    ASSERT_EQ(v.Of('f').size(), 1u);
    // Value 1 has the largest angle, 20000 of 36000, so the circle takes FillColor[1], magenta.
    EXPECT_EQ(CmykAsInt(v.Of('f')[0].Colour), CmykAsInt(TCmyk{0, 255, 0, 0}));
    // A whole circle of 10 mm (its points on the curve lie within the circle).
    EXPECT_GT(v.Of('f')[0].Box.x2 - v.Of('f')[0].Box.x1, 19 * Mm);
    EXPECT_LE(v.Of('f')[0].Box.x2 - v.Of('f')[0].Box.x1, 20 * Mm);
    EXPECT_LE(v.Of('f')[0].Box.y2 - v.Of('f')[0].Box.y1, 20 * Mm);
}

TEST(ThematicCharts, TwoGroupPiesMirrorEachOtherAboutAVerticalBaseline) {
    TVectorChart v;
    v.Style().ShowBaseline = true;
    v.Style().DistMaxBetweenGroups = 200;
    // The first two angles belong to group 0 and the last two to group 1. Each pair adds up to
    // 18000, so each group fills a half circle.
    v.Object(otPoint, {TPoint{0, 0}}, "\tt34\tb1\tg2\td1|2|3|4\ts1000|1000\tu9000|9000|12000|6000");
    ThematicCharts::DrawThematicChart(v.D, 0, 0);
    ThematicCharts::DrawThematicChart(v.D, 0, 1);
    const auto fills = v.Of('f');
    ASSERT_EQ(fills.size(), 4u);
    // Value 0 of both groups, then value 1: group 0 on the left of its
    // centre 1 mm left, group 1 on the right of its centre 1 mm right.
    EXPECT_LE(fills[0].Box.x2, -Mm + 256);
    EXPECT_LE(fills[2].Box.x2, -Mm + 256);
    EXPECT_GE(fills[1].Box.x1, Mm - 256);
    EXPECT_GE(fills[3].Box.x1, Mm - 256);
    // Both start straight up and run away from each other.
    EXPECT_NEAR(fills[0].Box.y2, 10 * Mm, 256);
    EXPECT_NEAR(fills[1].Box.y2, 10 * Mm, 256);
    // Value 0 of group 0 spans 9000, a quarter circle. Starting straight up, it ends level with
    // the centre and must not reach below it, apart from a hundredth of a millimetre for rounding.
    EXPECT_GE(fills[0].Box.y1, -256);
    ThematicCharts::DrawThematicChart(v.D, 1, 0);
    const auto strokes = v.Of('s');
    ASSERT_FALSE(strokes.empty());
    // The baseline is the last stroke of the outline pass. It stands midway between the two
    // centres and is as long as a pie of 10 mm radius is high.
    const auto& baseline = strokes.back();
    EXPECT_EQ(baseline.Box.x1, 0);
    EXPECT_EQ(baseline.Box.x2, 0);
    EXPECT_EQ(baseline.Box.y2 - baseline.Box.y1, 2 * 10 * Mm);
}

TEST(ThematicCharts, BarsHaveAMinimumAndNegativeOnesHangDown) {
    TVectorChart v;
    v.Style().MinSize = 100;
    v.Style().BarWidth = 200;
    v.Style().DistBetweenShapes = 0;
    // The size 20 is below MinSize 100 and is raised to it. The size -300 is large enough; its
    // sign turns the bar downwards. Both bars start at the centre's height, y = 0.
    v.Object(otPoint, {TPoint{0, 0}}, "\tt8\tb1\td0.2|-3\ts20|-300\tc1|2");
    ThematicCharts::DrawThematicChart(v.D, 0, 0);
    ThematicCharts::DrawThematicChart(v.D, 0, 1);
    const auto fills = v.Of('f');
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].Box.y1, 0);
    EXPECT_EQ(fills[0].Box.y2, Mm);           // 0.2 mm drawn 1 mm high
    EXPECT_EQ(fills[1].Box.y1, -3 * Mm);      // hangs 3 mm below the centre
    EXPECT_EQ(fills[1].Box.y2, 0);
    // With DistBetweenShapes at 0 the bars share an edge, with neither gap nor overlap.
    EXPECT_EQ(fills[0].Box.x2, fills[1].Box.x1);   // side by side
}

TEST(ThematicCharts, OutlineWidthFollowsItsShare) {
    TThemeVisualizationProperties p;
    p.DecreaseStroke = true;
    p.StrokeMaxWidth = 40;
    p.StrokeMinWidth = 10;
    EXPECT_EQ(ThematicCharts::ChartStrokeWidth(p, {"50"}, 0), 20);   // 0.20 mm
    // 10 % of 40 would be 4, so StrokeMinWidth takes over. An empty list of shares falls back to
    // the same minimum.
    EXPECT_EQ(ThematicCharts::ChartStrokeWidth(p, {"10"}, 0), 10);
    EXPECT_EQ(ThematicCharts::ChartStrokeWidth(p, {}, 0), 10);
    p.DecreaseStroke = false;
    // Without DecreaseStroke the share is ignored and the full width is used.
    EXPECT_EQ(ThematicCharts::ChartStrokeWidth(p, {"50"}, 0), 40);
}

TEST(ThematicCharts, VectorOutputWritesEachValuesFillsTogetherBeforeAnyOutline) {
    TVectorChart v;
    const std::vector<TPoint> centres = {TPoint{0, 0}, TPoint{30 * Mm, 0}};
    // CurObject holds one object at a time, so going back and forth between the charts means
    // setting it before each draw.
    auto chart = [&](const TPoint& c) {
        v.Object(otPoint, {c}, "\tt8\tb1\td1|2|3\ts100|200|300\tc1|2|3");
    };
    // As the vector export draws: every chart once per value index, then the outlines.
    std::vector<size_t> before;
    for (int32_t k = 0; k < 3; ++k) {
        // Remembers where the operations of value k begin. With one fill for each bar of the two
        // charts, before becomes 0, 2, 4 and outlines 6.
        before.push_back(v.Recorder.Ops.size());
        for (const TPoint& c : centres) {
            chart(c);
            ThematicCharts::DrawThematicChart(v.D, 0, k);
        }
    }
    const size_t outlines = v.Recorder.Ops.size();
    for (const TPoint& c : centres) {
        chart(c);
        ThematicCharts::DrawThematicChart(v.D, 1, 0);
    }
    // Value 2's fills: one per chart, in its colour, one after the other.
    ASSERT_EQ(outlines - before[2], 2u);
    for (size_t i = before[2]; i < outlines; ++i) {
        EXPECT_EQ(v.Recorder.Ops[i].Kind, 'f');
        EXPECT_EQ(CmykAsInt(v.Recorder.Ops[i].Colour), CmykAsInt(TCmyk{255, 0, 0, 0}));
    }
    // A stroke among these would mean that a chart drew its outline before the fills of all charts
    // were complete.
    for (size_t i = 0; i < outlines; ++i)
        EXPECT_EQ(v.Recorder.Ops[i].Kind, 'f');
    for (size_t i = outlines; i < v.Recorder.Ops.size(); ++i)
        EXPECT_EQ(v.Recorder.Ops[i].Kind, 's');
}

TEST(ThematicCharts, ANoDataChartShowsOnlyItsTriangleWhenAsked) {
    for (bool show : {true, false}) {
        SCOPED_TRACE(show);
        TVectorChart v;
        v.Style().ShowNoData = show;
        // Both groups have "-" for a value. The sizes and angles are filled in on purpose: they
        // must not bring any sector onto the page.
        v.Object(otPoint, {TPoint{0, 0}}, "\tt34\tb1\tg2\td-|-\ts1000|1000\tu9000|9000|9000|9000");
        ThematicCharts::DrawThematicChart(v.D, 0, 0);
        ThematicCharts::DrawThematicChart(v.D, 1, 0);
        EXPECT_TRUE(v.Of('f').empty());
        // One triangle stands for the whole chart, although it has two groups.
        ASSERT_EQ(v.Of('s').size(), show ? 1u : 0u);
        if (show) {
            EXPECT_EQ(v.Of('s')[0].Box.x2 - v.Of('s')[0].Box.x1, 2 * 15360);   // the triangle, 1.2 mm wide
        }
    }
}

// ---- Sketch layer ----

namespace {

// The colour has red in its lowest byte: 0x0000FF is red and 0xFF0000 blue.
TSketchFeature Stroke(uint32_t colour, uint32_t width, std::initializer_list<TPoint> points) {
    TSketchFeature f;
    f.color = colour;
    f.width = width;
    f.Status = 1;
    f.sketchpoints = points;
    return f;
}

// A sketch view: the screen, where sketches are drawn.
struct TSketchView {
    TLayerTest Test;
    TRasterView View;
    TMemoryRenderDocument D;
    int32_t SavedOpacity = Redraw::SketchLayerOpacity;
    TSketchView() { D.SketchModel->AddLayer("Sketch-1"); }
    ~TSketchView() { Redraw::SketchLayerOpacity = SavedOpacity; }
    // The device is set before each draw, since a test may have left it on the printer, where
    // sketches are not drawn.
    void Draw() {
        OutputDevice = odScreen;
        View.Draw(D);
    }
};

}

TEST(SketchLayer, StrokesAreDrawnWithTheirOpacity) {
    struct Case {
        const char* what;
        uint32_t colour;
        int32_t opacity;
        QRgb expected;
    };
    // Red at 50 over white leaves half of the paper's green and blue: 127.5, shown as 128. Colour
    // 0 does not mean black; such a stroke gets the default grey.
    const Case cases[] = {
        {"opaque red", 0x0000FF, 100, qRgb(255, 0, 0)},
        {"red at 50", 0x0000FF, 50, qRgb(255, 128, 128)},
        {"colour 0 is the default grey", 0, 100, qRgb(66, 66, 66)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSketchView s;
        // Set after the view is built, which has saved the old opacity by then and puts it back at
        // its end.
        Redraw::SketchLayerOpacity = c.opacity;
        s.D.SketchModel->AppendFeature(Stroke(c.colour, 50, {P(5, 20), P(35, 20)}));
        s.Draw();
        EXPECT_EQ(s.View.Pixel(20, 20), c.expected);
        EXPECT_EQ(s.View.Pixel(20, 5), qRgb(255, 255, 255));
    }
}

TEST(SketchLayer, LongStrokesGoInPiecesThatShareTheirEnds) {
    TSketchView s;
    std::vector<std::vector<QPoint>> pieces;
    // The points are copied during the call, so nothing depends on the pointer remaining valid
    // afterwards.
    Redraw::SketchPolylineWatch = [&](const QPoint* p, int32_t n) { pieces.emplace_back(p, p + n); };
    TSketchFeature f = Stroke(0x00FF00, 1, {});
    // Each piece after the first repeats the end of the one before, so the line has no gap. The
    // 600 points go as 256, then 255 new ones, then the last 89, which with the shared point make
    // 90.
    for (int i = 0; i < 600; ++i)
        f.sketchpoints.push_back(P(i % 40, i / 40));
    s.D.SketchModel->AppendFeature(f);
    s.Draw();
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].size(), 256u);
    EXPECT_EQ(pieces[1].size(), 256u);
    EXPECT_EQ(pieces[2].size(), 90u);
    EXPECT_EQ(pieces[0].back(), pieces[1].front());
    EXPECT_EQ(pieces[1].back(), pieces[2].front());
}

// While the eraser works, pieces off the view are dropped; in view they are
// the pieces of the ordinary drawing: parts of one, two and many points,
// points that do not move, pieces of 256.
TEST(SketchLayer, TheEraserCutsTheSamePiecesInView) {
    TSketchView s;
    TSketchFeature f = Stroke(0x00FF00, 1, {});
    // Below 300 the index is divided by three, so neighbouring points often share a position. The
    // flags start new parts at 5, 6, 9, 650 and 699, which gives the parts 0-4, 5, 6-8, 9-649,
    // 650-698 and 699.
    for (int i = 0; i < 700; ++i) {
        TPoint p = P(i < 300 ? i / 3 % 40 : i % 40, 2 + i / 40);
        if (i == 5 || i == 6 || i == 9 || i == 650 || i == 699)
            p.x |= SketchPartStartFlag;
        f.sketchpoints.push_back(p);
    }
    s.D.SketchModel->AppendFeature(f);
    s.D.SketchModel->AppendFeature(Stroke(0xFF0000, 1, {P(5, 30)}));
    std::vector<std::vector<QPoint>> pieces[2];
    const bool saved = SketchEraserErasing;
    for (bool erasing : {false, true}) {
        SketchEraserErasing = erasing;
        // Set anew in each round, because the lambda refers to erasing, which lives for one round
        // of the loop. The bool also serves as index: 0 for ordinary drawing, 1 for erasing.
        Redraw::SketchPolylineWatch = [&](const QPoint* p, int32_t n) { pieces[erasing].emplace_back(p, p + n); };
        s.Draw();
    }
    // Restored before the checks, since a failing ASSERT leaves the test at once and TLayerTest
    // does not reset this flag.
    SketchEraserErasing = saved;
    // Five parts, the fourth in two pieces, a last point alone, the dot.
    ASSERT_EQ(pieces[0].size(), 8u);
    EXPECT_EQ(pieces[0], pieces[1]);
    EXPECT_EQ(pieces[0][1], std::vector<QPoint>(2, pieces[0][1][0]));   // point 5 alone, doubled
    EXPECT_EQ(pieces[0][3].size(), 256u);
    EXPECT_EQ(pieces[0][3].back(), pieces[0][4].front());
}

// A point whose screen position lies beyond 32 bits keeps the low 32 bits,
// as every conversion of the drawing does, inside a part as at its ends.
TEST(SketchLayer, PointsBeyond32BitsWrapAsEveryConversionDoes) {
    TSketchView s;
    const double savedX = ZoomX, savedY = ZoomY;
    ZoomX = 8;
    ZoomY = -8;
    // Eight times this value is 2^32 + 2048, just beyond 32 bits, so the expected screen
    // coordinate is 2048.
    const int32_t far = (1 << 29) + 256;
    s.D.SketchModel->AppendFeature(
        Stroke(0xFF0000, 1, {TPoint{0, 0}, TPoint{far, -far}, TPoint{768, -far}, TPoint{512, -512}}));
    // Goes through 64 bits and then drops the upper half. Casting a double this large straight to
    // int32_t would be undefined in C++.
    const auto wrap = [](double v) { return int32_t(uint32_t(uint64_t(std::llrint(v)))); };
    const std::vector<QPoint> expected{QPoint(0, 0), QPoint(wrap(8.0 * far), wrap(8.0 * far)),
                                       QPoint(6144, wrap(8.0 * far)), QPoint(4096, 4096)};
    const bool saved = SketchEraserErasing;
    for (bool erasing : {false, true}) {
        SCOPED_TRACE(erasing);
        SketchEraserErasing = erasing;
        std::vector<std::vector<QPoint>> pieces;
        Redraw::SketchPolylineWatch = [&](const QPoint* p, int32_t n) { pieces.emplace_back(p, p + n); };
        s.Draw();
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_EQ(pieces[0], expected);
    }
    SketchEraserErasing = saved;
    ZoomX = savedX;
    ZoomY = savedY;
}

TEST(SketchLayer, PartsSinglePointsAndPrinting) {
    TSketchView s;
    std::vector<std::vector<QPoint>> pieces;
    Redraw::SketchPolylineWatch = [&](const QPoint* p, int32_t n) { pieces.emplace_back(p, p + n); };
    // The flag marks the first point of a new part, so no line joins (20, 10) to (30, 10).
    TPoint cut = P(30, 10);
    cut.x |= SketchPartStartFlag;
    s.D.SketchModel->AppendFeature(Stroke(0xFF0000, 1, {P(10, 10), P(20, 10), cut, P(35, 10)}));
    s.D.SketchModel->AppendFeature(Stroke(0xFF0000, 1, {P(5, 30)}));
    s.Draw();
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].size(), 2u);
    EXPECT_EQ(pieces[1].size(), 2u);
    EXPECT_EQ(pieces[2], (std::vector<QPoint>{QPoint(5, 30), QPoint(5, 30)}));   // one point, doubled
    // Empties the list, so that what is found below can come from the print alone.
    pieces.clear();
    OutputDevice = odPrinter;   // prints draw no sketches
    // Calls the view directly, because s.Draw() would switch the device back to the screen.
    s.View.Draw(s.D);
    EXPECT_TRUE(pieces.empty());
}

TEST(BackgroundMaps, ABlockOutMapPaintsItsSpotColour) {
    TLayerTest t;
    Touch(t.Folder.File("mask.png"));
    TRasterView view;
    TMemoryRenderDocument d;
    d.Name = t.Folder.File("map.kmd");
    // The name serves to match pBlue in the map string. The colour painted comes from the
    // components, and c100 alone shows as cyan.
    d.SpotColors = {"Blue\tc100\tm0\ty0\tk0"};
    // The raster's own grey of 90 must not show anywhere in the result.
    d.Rasters["mask.png"] = GreyRaster(10, 10, 90);
    d.BackgroundMaps = {"mask.png\tx1\ty-1\tt1\tq1\tpBlue"};
    view.Draw(d);
    // Every painted pixel of the mask takes the spot colour.
    EXPECT_EQ(view.Pixel(10, 10), qRgb(0, 255, 255));
    EXPECT_EQ(view.Pixel(20, 20), qRgb(255, 255, 255));
}

TEST(BackgroundMaps, DimFactorsMultiplyThroughNestedMapFiles) {
    TLayerTest t;
    Touch(t.Folder.File("a.kmd"));
    Touch(t.Folder.File("b.kmd"));
    TRasterView view;
    TMemoryRenderDocument top, a, b;
    for (TMemoryRenderDocument* d : {&top, &a, &b}) {
        d->Colors = {"Black\tn1\tk100"};
        TRenderSymbol s;
        s.SymNum = 1000;
        s.Otp = otArea;
        s.nColors = 1;
        s.Colors = {1};
        d->Symbols[1000] = s;
    }
    top.Name = t.Folder.File("top.kmd");
    a.Name = t.Folder.File("a.kmd");
    b.Name = t.Folder.File("b.kmd");
    // d40 leaves a factor of 0.6 for a.kmd, and d50 leaves 0.5 for b.kmd within it.
    top.BackgroundMaps = {"a.kmd\td40"};
    a.BackgroundMaps = {"b.kmd\td50"};
    top.MapFiles[t.Folder.File("a.kmd")] = &a;
    a.MapFiles[t.Folder.File("b.kmd")] = &b;
    a.AddObject(LayerPassesSquare(1000, 0, 0, 5));
    b.AddObject(LayerPassesSquare(1000, 10, 0, 5));
    // Leaves CurColor as the drawing has set it, since the dimmed colour is what is being tested.
    // TBlackAreas would overwrite it with full black.
    Redraw::ObjectDrawers.DrawAreaObject = [](TRenderDocument&, int32_t) {
        FillPoly(CurObject.Poly, int32_t(CurObject.nItem), false);
    };
    view.Draw(top);
    EXPECT_EQ(view.Pixel(2, 2), CmykToQRgb(TCmyk{0, 0, 0, 153}, false));   // 0.6
    // 0.3 * 255 is 76.5, and the expected value is 76: the fraction is dropped, not rounded up.
    EXPECT_EQ(view.Pixel(12, 2), CmykToQRgb(TCmyk{0, 0, 0, 76}, false));   // 0.6 × 0.5 = 0.3
}
