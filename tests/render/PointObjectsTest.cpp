// Tests of point objects: symbols turned by the object's angle, circles
// broken at the object's gaps, graphic points, the placeholder cross and the
// point symbol of a text.
#include <gtest/gtest.h>

#include <cmath>

#include "RenderFixture.h"
#include "SymbolRecords.h"
#include "render/PointObjects.h"

using namespace GraphSys;
using namespace RenderTest;

namespace {

// Builds symbol records in memory, draws single objects from them and checks the graphic objects
// that result rather than pixels. TConvertPoints switches the global output device to object
// conversion, Draw fills the shared CurObject and CurSymbol, and the results gather in
// Made.Objects, which the tests read back in millimetres. Since this state is global, the fixture
// must exist before anything is drawn. The constant is the colour of the pass being drawn; symbol
// elements in another colour must yield nothing.
constexpr int16_t PointObjectsColour = 4;

// The view reaches 60 mm each way, so the points used here, up to 40 mm out, all lie inside it.
// ActColor and ViewRect keep these values after the fixture is gone.
struct TConvertPoints {
    TMemoryRenderDocument Doc;
    TMadeObjects Made;
    TConvertPoints() {
        OutputDevice = odGraphicObjects;
        ActColor = PointObjectsColour;
        ViewRect = LRect{-60 * Mm, -60 * Mm, 60 * Mm, 60 * Mm};
    }
    // CurSymbol points into a symbol owned by the test or by Doc, so it must not outlast them.
    // Without the device reset, later tests would still be converting to objects.
    ~TConvertPoints() {
        OutputDevice = odScreen;
        CurSymbol = nullptr;
    }
    // Resetting the header first keeps fields of an earlier call from leaking into this one. Width
    // 30 and diameter 600 are hundredths of a millimetre and serve graphic circles and dots; point
    // symbols bring their own sizes.
    void Draw(uint8_t otp, std::vector<TPoint> points, int16_t angle, const TRenderSymbol* s) {
        CurObject.Header() = TZelkObjectHeader();
        CurObject.Sym = s ? s->SymNum : 1000;
        CurObject.Otp = otp;
        CurObject.Ang = angle;
        CurObject.LineWidth = 30;
        CurObject.DiamFlags = 600;
        CurObject.Poly = points;
        CurObject.nItem = uint32_t(points.size());
        CurSymbol = s;
        DrawPointObject(Doc, 0, 0);
    }
};

// The low bits of a coordinate can carry flags, so they are masked off before the conversion to
// millimetres.
void ExpectNear(const TPoint& p, double xMm, double yMm) {
    EXPECT_NEAR((p.x & CoordinateMask) / double(Mm), xMm, 0.01);
    EXPECT_NEAR((p.y & CoordinateMask) / double(Mm), yMm, 0.01);
}

}

TEST(PointSymbol, ElementsTurnWithTheObjectAngle) {
    // Angles are tenths of a degree. The line is 10 mm long from (20, 30), so 900 puts its end at
    // (20, 40); 3700 is 370 degrees and must be stored as 100, while -900 stays negative.
    struct Case { int16_t angle, storedAngle; double endX, endY; };
    const Case cases[] = {
        {0, 0, 30, 30},
        {900, 900, 20, 40},
        {3700, 100, 20 + 10 * std::cos(M_PI / 18), 30 + 10 * std::sin(M_PI / 18)},
        {-900, -900, 20, 20},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.angle);
        TConvertPoints c;
        TSymbolRecord sym(stPointSym, {{seLine, PointObjectsColour, 25, 0, {TPoint{0, 0}, Xy(10, 0)}},
                                       {seLine, PointObjectsColour + 1, 25, 0, {TPoint{0, 0}, Xy(0, 10)}}});   // another pass
        const TRenderSymbol s = sym.Render({PointObjectsColour, PointObjectsColour + 1});
        c.Draw(otPoint, {Xy(20, 30)}, k.angle, &s);
        EXPECT_EQ(CurObject.Ang, k.storedAngle);
        ASSERT_EQ(c.Made.Objects.size(), 1u);
        const TZelkObject& o = c.Made.Objects[0];
        // The width comes from the symbol element, not from the 30 that Draw puts in the object.
        EXPECT_EQ(o.LineWidth, 25);
        ASSERT_EQ(o.nItem, 2u);
        ExpectNear(o.Poly[0], 20, 30);
        ExpectNear(o.Poly[1], k.endX, k.endY);
    }
}

TEST(PointSymbol, CirclesAreDrawnAsArcsBetweenTheGaps) {
    TConvertPoints c;
    // Diameter 1000 gives a radius of 5 mm. The points after the first in the object are gaps, x
    // holding the start angle and y the end angle.
    TSymbolRecord sym(stPointSym, {{seCircle, PointObjectsColour, 20, 1000, {TPoint{0, 0}}},
                                   {seLine, PointObjectsColour, 10, 0, {Xy(-1, 0), Xy(1, 0)}},
                                   {seDot, PointObjectsColour, 0, 100, {TPoint{0, 0}}}});
    const TRenderSymbol s = sym.Render({PointObjectsColour});
    // Gaps from 0 to 90 and from 180 to 270 degrees.
    c.Draw(otPoint, {Xy(20, 30), TPoint{0, 900}, TPoint{1800, 2700}}, 0, &s);
    // Two gaps leave two arcs, 90 to 180 and 270 to 360 degrees; the line and the dot make four
    // objects.
    ASSERT_EQ(c.Made.Objects.size(), 4u);
    const TZelkObject& first = c.Made.Objects[0];
    const TZelkObject& second = c.Made.Objects[1];
    EXPECT_EQ(first.Otp, otLine);
    EXPECT_EQ(first.LineWidth, 20);
    ExpectNear(first.Poly[0], 20, 35);                 // 90 degrees
    ExpectNear(first.Poly[first.nItem - 1], 15, 30);   // 180 degrees
    ExpectNear(second.Poly[0], 20, 25);                // 270 degrees
    ExpectNear(second.Poly[second.nItem - 1], 25, 30); // 360 degrees
    // Lines and dots are drawn whole.
    EXPECT_EQ(c.Made.Objects[2].Otp, otLine);
    EXPECT_EQ(c.Made.Objects[2].nItem, 2u);
    EXPECT_EQ(c.Made.Objects[3].Otp, otArea);

    // Without gaps the circle is one whole circle, and the gaps turn with the object.
    TConvertPoints whole;
    whole.Draw(otPoint, {Xy(20, 30)}, 0, &s);
    ASSERT_EQ(whole.Made.Objects.size(), 3u);
    EXPECT_EQ(whole.Made.Objects[0].nItem, 13u);
    TConvertPoints turned;
    turned.Draw(otPoint, {Xy(20, 30), TPoint{0, 900}, TPoint{1800, 2700}}, 900, &s);
    ExpectNear(turned.Made.Objects[0].Poly[0], 15, 30);   // 90 + 90 degrees
}

TEST(PointSymbol, MissingOrDamagedSymbolsShowTheCross) {
    // A wantWidth of 0 means that nothing may be drawn; reachMm is the length of a cross arm from
    // the centre.
    struct Case { const char* what; int32_t extraBytes; bool keyLine, hide; int16_t wantWidth; double reachMm; };
    const Case cases[] = {
        {"record 8 bytes too long", 8, false, false, 15, 0.30},
        {"unsymbolised hidden", 8, false, true, 0, 0},
        {"key-line view", 0, true, false, 5, 0.15},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TConvertPoints c;
        c.Doc.KeyLine = k.keyLine;
        c.Doc.DisplayParValue = k.hide ? "\ti1" : "";
        TSymbolRecord sym(stPointSym, {{seDot, PointObjectsColour, 0, 100, {TPoint{0, 0}}}}, k.extraBytes);
        const TRenderSymbol s = sym.Render({PointObjectsColour});
        c.Draw(otPoint, {Xy(20, 30)}, 0, &s);
        if (k.wantWidth == 0) {
            EXPECT_TRUE(c.Made.Objects.empty());
            continue;
        }
        ASSERT_EQ(c.Made.Objects.size(), 2u);
        for (const TZelkObject& o : c.Made.Objects)
            EXPECT_EQ(o.LineWidth, k.wantWidth);
        // The horizontal stroke runs right to left and the vertical one towards larger y, so a
        // change of point order fails here too.
        ExpectNear(c.Made.Objects[0].Poly[0], 20 + k.reachMm, 30);
        ExpectNear(c.Made.Objects[0].Poly[1], 20 - k.reachMm, 30);
        ExpectNear(c.Made.Objects[1].Poly[0], 20, 30 - k.reachMm);
        ExpectNear(c.Made.Objects[1].Poly[1], 20, 30 + k.reachMm);
    }
    TConvertPoints none;
    none.Draw(otPoint, {Xy(20, 30)}, 0, nullptr);   // no symbol at all
    EXPECT_EQ(none.Made.Objects.size(), 2u);
}

TEST(PointSymbol, SymbolEditorDrawsOnlyGraphicCirclesAndDots) {
    TConvertPoints c;
    c.Doc.SymEditor = true;
    TSymbolRecord sym(stPointSym, {{seDot, PointObjectsColour, 0, 100, {TPoint{0, 0}}}});
    const TRenderSymbol s = sym.Render({PointObjectsColour});
    // The symbol is valid, yet a point object draws nothing in the editor, not even the cross.
    c.Draw(otPoint, {Xy(20, 30)}, 0, &s);
    EXPECT_TRUE(c.Made.Objects.empty());
    c.Draw(otCircle, {Xy(20, 30)}, 0, &s);   // width 30, diameter 600
    c.Draw(otDot, {Xy(40, 30)}, 0, &s);
    ASSERT_EQ(c.Made.Objects.size(), 2u);
    EXPECT_EQ(c.Made.Objects[0].Otp, otLine);
    EXPECT_EQ(c.Made.Objects[0].LineWidth, 30);
    ExpectNear(c.Made.Objects[0].Poly[0], 17, 30);   // the leftmost point of the 3 mm radius
    EXPECT_EQ(c.Made.Objects[1].Otp, otArea);
}

TEST(PointSymbol, TextPointSymbolSitsInTheMiddleOfTheTextBox) {
    TConvertPoints c;
    TSymbolRecord point(stPointSym, {{seDot, PointObjectsColour, 0, 200, {TPoint{0, 0}}}});
    point.Sym->SymNum = 3000;
    PBaseSym text = AllocSym(sizeof(TTextSym));
    text->Otp = stTextSym;
    text->SymNum = 1000;
    static_cast<TTextSym*>(text)->PointSymOn = 1;
    // The number 3000 links the text symbol to the point symbol, which is stored in Doc.Symbols
    // under the same key.
    static_cast<TTextSym*>(text)->PointSymNumber = 3000;
    c.Doc.Symbols[3000] = point.Render({PointObjectsColour});
    TRenderSymbol ts;
    ts.SymNum = 1000;
    ts.Otp = stTextSym;
    ts.Record = text;
    c.Doc.Symbols[1000] = ts;
    struct Case { uint8_t otp; std::vector<TPoint> points; };
    const Case cases[] = {
        {otUnformattedText, {Xy(0, 0), Xy(10, 10), Xy(30, 10), Xy(30, 20), Xy(10, 20)}},   // anchor, then the box
        {otFormattedText, {Xy(10, 10), Xy(30, 10), Xy(30, 20), Xy(10, 20)}},
    };
    // Both boxes have their middle at (20, 15). Counting the anchor of the unformatted text as a
    // corner would stretch the box to (0, 0) and move the middle to (15, 10).
    for (const Case& k : cases) {
        SCOPED_TRACE(k.otp);
        c.Made.Objects.clear();
        CurObject.Header() = TZelkObjectHeader();
        CurObject.Sym = 1000;
        CurObject.Otp = k.otp;
        CurObject.Poly = k.points;
        CurObject.nItem = uint32_t(k.points.size());
        CurSymbol = &c.Doc.Symbols[1000];
        DrawTextPointSymbol(c.Doc);
        // Drawing the point symbol must leave the text's own symbol current for whatever is drawn
        // next.
        EXPECT_EQ(CurSymbol, &c.Doc.Symbols[1000]);
        ASSERT_EQ(c.Made.Objects.size(), 1u);
        LRect r;
        LRectFromPoints(r, c.Made.Objects[0].Poly, c.Made.Objects[0].nItem);
        // A dot is symmetrical, so the middle of its bounds is its position whatever its diameter.
        EXPECT_NEAR(((r.x1 & CoordinateMask) + (r.x2 & CoordinateMask)) / 2.0 / Mm, 20, 0.01);
        EXPECT_NEAR(((r.y1 & CoordinateMask) + (r.y2 & CoordinateMask)) / 2.0 / Mm, 15, 0.01);
    }
    // CurObject and CurSymbol still hold the last text, so the cleared switch alone accounts for
    // the empty result.
    static_cast<TTextSym*>(text)->PointSymOn = 0;
    c.Made.Objects.clear();
    DrawTextPointSymbol(c.Doc);
    EXPECT_TRUE(c.Made.Objects.empty());
    FreeSym(text);
}
