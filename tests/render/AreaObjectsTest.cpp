// Tests of area objects: fills with holes, hatch lines on the map grid,
// structures in their placement modes, and the hand-over of the border.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "RenderFixture.h"
#include "SymbolRecords.h"
#include "render/AreaObjects.h"
#include "render/AreaStructures.h"
#include "geometry/Calc.h"
#include "render/Redraw.h"
#include "support/SymbolRecordBuilder.h"

using namespace GraphSys;
using namespace RenderTest;

namespace {

// The symbols' colour and the colour pass in ActColor have to agree for a part to be drawn, so
// both take this constant.
constexpr int16_t AreaObjectsColour = 5;

// The rings go one after another into a single point list. With an outer ring and a hole of five
// points each, the hole starts at index 5, and that point alone carries HoleFlag in its y. The
// angle is in tenths of a degree. Symbol number 1000 matters where a test enters the symbol in the
// document.
TZelkObject Area(std::vector<std::vector<TPoint>> rings, int16_t angle = 0) {
    TZelkObject o;
    o.Sym = 1000;
    o.Otp = otArea;
    o.Ang = angle;
    uint32_t n = 0;
    for (size_t r = 0; r < rings.size(); ++r)
        for (size_t i = 0; i < rings[r].size(); ++i) {
            TPoint p = rings[r][i];
            if (r > 0 && i == 0)
                p.y |= HoleFlag;
            o.Poly[n++] = p;
        }
    o.nItem = n;
    return o;
}

// The first corner is repeated at the end, so the ring has five points and is closed. Coordinates
// are in millimetres.
std::vector<TPoint> AreaObjectsSquare(double x1, double y1, double x2, double y2) {
    return {Xy(x1, y1), Xy(x2, y1), Xy(x2, y2), Xy(x1, y2), Xy(x1, y1)};
}

// Draws one area object with one symbol on the converting device and keeps what it makes.
struct TConvert {
    TMemoryRenderDocument Doc;
    // Gathers over several Draw() calls, so a test with two areas must note the count between them
    // to tell their pieces apart.
    TMadeObjects Made;
    // Drawing reads these globals, so they are set before the first Draw(). The view of ±60 mm
    // holds the areas drawn through this struct, the widest of which reach ±30 mm. 1 / 2560 is 10
    // pixels a millimetre at 25600 units; ZoomY is negative because map y goes up and pixel rows
    // go down.
    TConvert() {
        OutputDevice = odGraphicObjects;
        ActColor = AreaObjectsColour;
        ViewRect = LRect{-60 * Mm, -60 * Mm, 60 * Mm, 60 * Mm};
        ZoomX = 1.0 / 2560;
        ZoomY = -1.0 / 2560;
        UserAbort = false;
    }
    ~TConvert() {
        OutputDevice = odScreen;
        // CurSymbol points at a symbol owned by the test, which would be left dangling for the
        // next test.
        CurSymbol = nullptr;
    }
    // DrawAreaObject takes its object and symbol from CurObject and CurSymbol, so both are filled
    // first. The object is copied, up to its nItem points; the symbol is only pointed at and has
    // to outlive the call.
    void Draw(const TZelkObject& o, const TRenderSymbol& s) {
        CurObject.Header() = o.Header();
        CurObject.Poly.assign(o.Poly.begin(), o.Poly.begin() + o.nItem);
        CurSymbol = &s;
        DrawAreaObject(Doc, 0);
    }
};

// An area symbol with hatching only.
struct THatchSymbol : TSymbolRecord {
    // Angles are in tenths of a degree, widths and distances in hundredths of a millimetre: the
    // line width of 10 is 0.1 mm, and a distance of 200 is 2 mm.
    THatchSymbol(int16_t mode, int16_t angle1, int16_t angle2, int16_t distance) : TSymbolRecord(stAreaSym, {}) {
        TAreaSym& a = Area();
        a.HatchMode = mode;
        a.HatchColor = AreaObjectsColour;
        a.HatchLineWidth = 10;
        a.HatchDist = distance;
        a.HatchAngle1 = angle1;
        a.HatchAngle2 = angle2;
    }
};

// The middle of the box of an object's points, flags removed.
TPoint Middle(const TZelkObject& o) {
    // The box is made from the raw points, whose x and y may hold flag bits, so its edges are
    // masked before they are averaged. For a dot or circle this middle is the position the element
    // was placed at.
    LRect r;
    LRectFromPoints(r, o.Poly, o.nItem);
    return TPoint{((r.x1 & CoordinateMask) + (r.x2 & CoordinateMask)) / 2,
                  ((r.y1 & CoordinateMask) + (r.y2 & CoordinateMask)) / 2};
}

}

TEST(AreaHatch, ConvertedHatchKeepsOnlyThePiecesInsideTheArea) {
    TConvert c;
    THatchSymbol sym(1, 0, 0, 200);   // every 2 mm
    const TRenderSymbol s = sym.Render({AreaObjectsColour});
    c.Draw(Area({AreaObjectsSquare(1, 1, 9, 9)}), s);
    ASSERT_EQ(c.Made.Objects.size(), 4u);   // at 2, 4, 6 and 8 mm
    std::set<int32_t> rows;
    for (const TZelkObject& o : c.Made.Objects) {
        ASSERT_EQ(o.nItem, 2u);
        EXPECT_EQ(o.LineWidth, 10);
        EXPECT_EQ(o.Poly[0].y, o.Poly[1].y);
        // The pieces end exactly on the border at 1 and 9 mm. Taking the smaller and the larger x
        // leaves open in which direction a piece runs.
        EXPECT_EQ(std::min(o.Poly[0].x, o.Poly[1].x), 1 * Mm);
        EXPECT_EQ(std::max(o.Poly[0].x, o.Poly[1].x), 9 * Mm);
        // Dividing by the distance numbers the lines: y = 6 mm gives 3. Four objects and four
        // different numbers mean one unbroken piece a line.
        rows.insert(o.Poly[0].y / (2 * Mm));
    }
    EXPECT_EQ(rows, (std::set<int32_t>{1, 2, 3, 4}));
}

// Two areas share the edge x = 5 mm. If the hatch started at each object's own corner instead of
// at a grid fixed to the map, the lines would jump at that edge.
TEST(AreaHatch, NeighbouringAreasContinueEachOthersLines) {
    TConvert c;
    THatchSymbol sym(1, 450, 0, 150);
    const TRenderSymbol s = sym.Render({AreaObjectsColour});
    c.Draw(Area({AreaObjectsSquare(1, 1, 5, 9)}), s);
    // Objects below this index belong to the left area, the later ones to the right.
    const size_t left = c.Made.Objects.size();
    c.Draw(Area({AreaObjectsSquare(5, 1, 9, 9)}), s);
    ASSERT_GT(left, 2u);
    ASSERT_GT(c.Made.Objects.size(), left + 2);
    const double sn = std::sin(M_PI / 4), cs = std::cos(M_PI / 4);
    std::vector<TPoint> leftEnds, rightStarts;
    for (size_t k = 0; k < c.Made.Objects.size(); ++k) {
        const TZelkObject& o = c.Made.Objects[k];
        // Every piece lies on a line of the one grid: its normal offset is a whole number of distances.
        for (uint32_t i = 0; i < o.nItem; ++i) {
            // (-sin, cos) is the unit normal of a line at 45 degrees, and a distance of 150 is 150
            // × 256 units. The point (1, 3.12) mm gives (-1 + 3.12) × 0.707 = 1.5 mm, so offset 1,
            // the first line beside the one through the origin.
            const double offset = (-o.Poly[i].x * sn + o.Poly[i].y * cs) / (150 * 256.0);
            EXPECT_NEAR(offset, std::round(offset), 0.01);
        }
        for (uint32_t i = 0; i < o.nItem; ++i)
            if (std::abs(o.Poly[i].x - 5 * Mm) <= 256)
                (k < left ? leftEnds : rightStarts).push_back(o.Poly[i]);
    }
    ASSERT_FALSE(leftEnds.empty());
    EXPECT_EQ(leftEnds.size(), rightStarts.size());
    for (const TPoint& p : leftEnds) {
        bool met = false;
        // Each area computes its own cut with the edge and rounds it, so the two ends may differ a
        // little; 512 units are 0.02 mm.
        for (const TPoint& q : rightStarts)
            met |= std::abs(p.x - q.x) <= 512 && std::abs(p.y - q.y) <= 512;
        EXPECT_TRUE(met) << p.x << " " << p.y;
    }
}

TEST(AreaHatch, TwoCrossingSetsTurnWithTheObject) {
    TConvert c;
    THatchSymbol sym(2, 450, -450, 100);
    const TRenderSymbol s = sym.Render({AreaObjectsColour});
    c.Draw(Area({AreaObjectsSquare(0, 0, 10, 10)}, 100), s);
    std::set<int32_t> directions;
    for (const TZelkObject& o : c.Made.Objects) {
        if (Calc::GetPoint2PointDistance(o.Poly[0], o.Poly[1]) < Mm)
            continue;   // corner snippets are too short to measure
        const double a = std::atan2(double(o.Poly[1].y - o.Poly[0].y), double(o.Poly[1].x - o.Poly[0].x)) * 180 / M_PI;
        // A line has no preferred direction, so angles are taken modulo 180. -35 degrees gives 325
        // and then 145, and the same line drawn from its other end, 145, gives 505 and then 145
        // too.
        directions.insert(int32_t(std::lround(std::fmod(a + 360, 180))));
    }
    EXPECT_EQ(directions, (std::set<int32_t>{55, 145}));   // 45 + 10 and -45 + 10 degrees
}

// A distance of 20 is 0.2 mm, or 2 pixels at 10 pixels a millimetre. Four times that is 8, the
// first multiple of even steps above the 7 pixels smoothing needs; twice is 4, enough for the 3
// pixels needed without it.
TEST(AreaHatch, ScreenThinsLinesTooCloseToPart) {
    struct Case { bool antiAlias; int32_t wantStep; };
    const Case cases[] = {{true, 8}, {false, 4}};   // 2 px apart: 7 px minimum -> x4, 3 px -> x2
    for (const Case& k : cases) {
        SCOPED_TRACE(k.antiAlias);
        AntiAlias = k.antiAlias;
        TCanvas canvas(100, 100, odScreen);
        TMemoryRenderDocument doc;
        ActColor = AreaObjectsColour;
        THatchSymbol sym(1, 0, 0, 20);
        const TRenderSymbol s = sym.Render({AreaObjectsColour});
        const TZelkObject o = Area({{P(10, 10), P(90, 10), P(90, 90), P(10, 90), P(10, 10)}});
        CurObject.Header() = o.Header();
        CurObject.Poly.assign(o.Poly.begin(), o.Poly.begin() + o.nItem);
        CurSymbol = &s;
        DrawAreaObject(doc, 0);
        std::vector<int> dark;
        // One column is read from top to bottom. The scan starts and ends two pixels inside the
        // square, so its edges don't count as lines.
        for (int y = 12; y < 88; ++y)
            if (canvas.Dark(50, y))
                dark.push_back(y);
        ASSERT_GE(dark.size(), 3u);
        for (size_t i = 1; i < dark.size(); ++i)
            EXPECT_EQ(dark[i] - dark[i - 1], k.wantStep);
        // The symbol ends with this round of the loop, so the global pointer to it is cleared
        // first.
        CurSymbol = nullptr;
    }
    AntiAlias = true;
}

namespace {

// A forest outline of 38 curves and two corners about (c, -c) mm.
TZelkObject CurvedForest(double c, double r, int32_t sym) {
    // The outline has 38 × 3 + 3 = 117 points. Its radius swings between 0.65 r and 1.35 r at
    // most, which gives the hatch many short crossings and bays.
    TZelkObject o;
    o.Init(sym, otArea, 0, 0);
    // The coordinate is masked before the flag is added, since rounding can leave bits set in the
    // flags' place, and a plain corner would then read as a curve point.
    auto at = [&](double a, double rr, int32_t flag) {
        return TPoint{(int32_t(std::lround((c + rr * std::cos(a)) * Mm)) & CoordinateMask) | flag,
                      int32_t(std::lround((-c + rr * std::sin(a)) * Mm)) & CoordinateMask};
    };
    auto radius = [r](double a) { return r * (1 + 0.25 * std::sin(5 * a) + 0.1 * std::cos(13 * a)); };
    // The curves take nine tenths of the turn, 324 degrees. Two straight edges over an inner
    // corner close the rest, so the outline mixes both kinds.
    const double span = 2 * M_PI * 0.9;
    for (int32_t i = 0; i < 38; ++i) {
        const double a0 = span * i / 38, a1 = span * (i + 1) / 38, d = (a1 - a0) / 3;
        // A curve adds its start and two control points, a third of its angle from either end. Its
        // end is the start of the next curve, which is why the end of the last one is added after
        // the loop.
        o.AddPoint(at(a0, radius(a0), 0));
        o.AddPoint(at(a0 + d, radius(a0) * 1.05, Bez1Flag));
        o.AddPoint(at(a1 - d, radius(a1) * 1.05, Bez2Flag));
    }
    o.AddPoint(at(span, radius(span), 0));
    o.AddPoint(at(span + 0.3, radius(span + 0.3) * 0.8, 0));
    // The same point as the first, so the ring is closed.
    o.AddPoint(at(0, radius(0), 0));
    return o;
}

}

// The outline is halved for the clip (more than 64 points); a halving that
// missed the curves' crossings dropped pieces of the hatch. The hatch covers
// its share of the filled outline, and 8 bands draw the bytes of one.
TEST(AreaHatch, CurvedOutlinesAreHatchedWholeInEveryBandCount) {
    // The same outline near the map's origin and far from it, where coordinates are about seven
    // times as large.
    for (const double centre : {14.0, 100.0}) {
        SCOPED_TRACE(centre);
        int64_t dark[2] = {0, 0};   // hatch, fill
        QByteArray bytes[2];
        // The hatched and the filled area have the same outline, so the fill's pixel count is the
        // measure for the hatch, and the irregular shape needs no formula for its area.
        for (int32_t filled = 0; filled < 2; ++filled) {
            TMemoryRenderDocument doc;
            ZelkTest::TSymbolRecordBuilder area(stAreaSym, 4090);
            TAreaSym& a = area.As<TAreaSym>();
            if (filled) {
                a.FillOn = true;
                a.FillColor = 1;
            } else {
                a.HatchMode = 1;   // green vertical lines, 0.18 mm every 0.6 mm
                a.HatchColor = 1;
                a.HatchLineWidth = 18;
                a.HatchDist = 60;
                a.HatchAngle1 = 900;
            }
            // The symbol keeps a plain pointer to these bytes, so the record has to stay until the
            // drawing is done.
            const std::vector<uint8_t> record = area.Finish();
            TRenderSymbol s;
            s.SymNum = 4090;
            s.Otp = otArea;
            s.nColors = 1;
            s.Colors = {1};
            s.Record = record.data();
            doc.Symbols[4090] = s;
            doc.Colors = {QStringLiteral("Green\tn1\tc76\tm0\ty91\tk0")};
            const TZelkObject o = CurvedForest(centre, 10, 4090);
            doc.AddObject(o);
            LRect box;
            LRectFromPoints(box, o.Poly, o.nItem);
            const int32_t w = 320, h = 320;
            TRasterView view(w, h, Mm / 10);   // 10 pixels a millimetre
            // Half a millimetre is left free at the left and the top; the top is y2 because map y
            // goes up. The outline is at most 2 × 1.35 × 10 = 27 mm across and fits the 32 mm of
            // the window.
            OffsetX = (box.x1 & CoordinateMask) - Mm / 2;
            OffsetY = (box.y2 & CoordinateMask) + Mm / 2;
            // One band has to come first: its bytes are the reference for the eight.
            for (const int32_t bands : {1, 8}) {
                CurrentRenderDocument = &doc;
                ASSERT_TRUE(Redraw::DrawMapInBands(QRect(0, 0, w, h), false, false, 1, nullptr, nullptr, false, -1,
                                                   bands));
                QByteArray drawn;
                for (int32_t y = 0; y < h; ++y)
                    drawn.append(reinterpret_cast<const char*>(RasterBuffers[0].Row(y)), 4 * w);
                if (bands == 1) {
                    bytes[filled] = drawn;
                    for (int32_t y = 0; y < h; ++y)
                        for (int32_t x = 0; x < w; ++x)
                            dark[filled] += view.Pixel(x, y) != qRgb(255, 255, 255);
                } else {
                    EXPECT_TRUE(drawn == bytes[filled]);
                }
            }
        }
        // Guards the division below and an empty picture. A circle of 10 mm radius already has
        // about 31400 pixels at this zoom.
        ASSERT_GT(dark[1], 10000);
        // By width the share is 0.18 / 0.6 = 0.30, but a pixel counts as soon as it isn't white. A
        // line of 1.8 pixels that marks two columns in six gives 2 / 6 = 0.33.
        EXPECT_NEAR(double(dark[0]) / double(dark[1]), 0.33, 0.03) << dark[0] << " " << dark[1];
    }
}

namespace {

// Extents that hold the symbols, as a map file's do: the bands take objects
// from a narrower margin.
struct TTightDocument : TMemoryRenderDocument {
    bool ExtentsHoldSymbols() const override { return true; }
};

// Hatched areas whose lines cross many band edges: curved forests (halved
// for the clip, the largest also for its size), a wide straight outline, a
// turned object; vertical, nearly vertical, crossed and flat hatches of
// forest-like widths and distances.
struct THatchedMap {
    TTightDocument Doc;
    // Owns the bytes that the symbols in Doc point to, so the two must live together. A copy of
    // this struct would have symbols that still point into the first one's records.
    std::vector<std::vector<uint8_t>> Records;
    THatchedMap() {
        // Angles are in tenths of a degree, width and distance in hundredths of a millimetre. The
        // entries become symbols 4090 to 4097 in this order, and the objects below choose their
        // hatch by that number. angle2 matters for the two entries of mode 2.
        struct Hatch { int16_t mode, angle1, angle2, width, distance; };
        const Hatch hatches[] = {{1, 900, 0, 18, 60}, {1, 890, 0, 25, 45}, {2, 450, 1350, 12, 50},
                                 {1, 0, 0, 18, 60},   {1, 880, 0, 10, 30}, {1, 905, 0, 18, 33},
                                 {1, 897, 0, 5, 20},  {2, 893, 50, 8, 25}};
        Records.reserve(std::size(hatches));
        int32_t sym = 4090;
        for (const Hatch& k : hatches) {
            ZelkTest::TSymbolRecordBuilder area(stAreaSym, sym);
            TAreaSym& a = area.As<TAreaSym>();
            a.HatchMode = k.mode;
            a.HatchColor = 1;
            a.HatchLineWidth = k.width;
            a.HatchDist = k.distance;
            a.HatchAngle1 = k.angle1;
            a.HatchAngle2 = k.angle2;
            Records.push_back(area.Finish());
            TRenderSymbol s;
            s.SymNum = sym;
            s.Otp = otArea;
            s.nColors = 1;
            s.Colors = {1};
            s.Record = Records.back().data();
            Doc.Symbols[sym] = s;
            ++sym;
        }
        Doc.Colors = {QStringLiteral("Green\tn1\tc76\tm0\ty91\tk0")};
        Doc.AddObject(CurvedForest(14, 11, 4090));
        Doc.AddObject(CurvedForest(22, 9, 4091));
        TZelkObject wide;
        wide.Init(4092, otArea, 0, 0);
        for (const TPoint& p : {Xy(1.3, -2.1), Xy(37.7, -3.3), Xy(35.1, -36.9), Xy(2.9, -33.7), Xy(1.3, -2.1)})
            wide.AddPoint(TPoint{p.x & CoordinateMask, p.y & CoordinateMask});
        Doc.AddObject(wide);
        TZelkObject turned;
        turned.Init(4093, otArea, 0, 0);
        for (const TPoint& p : {Xy(5.1, -20.3), Xy(30.7, -6.1), Xy(33.3, -30.9), Xy(5.1, -20.3)})
            turned.AddPoint(TPoint{p.x & CoordinateMask, p.y & CoordinateMask});
        // 17 degrees. Symbol 4093 is the flat hatch, so on this object its lines slant and cross
        // band edges at a low angle.
        turned.Ang = 170;
        Doc.AddObject(turned);
        // Four forests centred at 12, 17, 22 and 27 mm, with symbols 4094 to 4097. With a radius
        // of 8 mm they overlap, so lines of different hatches also meet at the band edges.
        for (int32_t k = 0; k < 4; ++k)
            Doc.AddObject(CurvedForest(12 + 5 * k, 8, 4094 + k));
        // Wider than 4000 pixels at the closest zoom, mostly outside the view.
        Doc.AddObject(CurvedForest(120, 140, 4090));
        Doc.AddObject(CurvedForest(100, 130, 4091));
    }
};

}

// Every band count up to 16 draws the bytes one band draws: on the
// bitmap, on the screen (which thins the lines) and on the printer, with and
// without the double-size smoothing, at zooms where the lines are one pixel,
// a few and a pen of pieces wide, on as many threads as bands.
TEST(AreaHatch, HatchLinesCrossingBandEdgesAreDrawnAsByOneBand) {
    THatchedMap map;
    // Put back however the test ends.
    struct TThreads {
        // An ASSERT leaves the test at once, so the old value is restored by a destructor and not
        // by a line at the end.
        int32_t Saved = RenderThreads;
        ~TThreads() { RenderThreads = Saved; }
    } threads;
    struct Zoom { const char* name; int32_t unitsPerPixel; };
    // Given in units a pixel: 25600 × 10 / 226 = 1132 units make 22.6 pixels a millimetre. A line
    // of 0.18 mm is then about 4 pixels wide, and at 4 pixels a millimetre less than one.
    const Zoom zooms[] = {{"4 px/mm", Mm / 4}, {"10 px/mm", Mm / 10}, {"22.6 px/mm", Mm * 10 / 226}};
    for (const Zoom& z : zooms)
        for (const int32_t device : {odBitmap, odScreen, odPrinter})
            for (const bool doubleSize : {false, true}) {
                SCOPED_TRACE(testing::Message() << z.name << " device " << device << (doubleSize ? " double size" : ""));
                const int32_t w = 260, h = 300;
                TRasterView view(w, h, z.unitsPerPixel);
                OutputDevice = device;
                AntiAlias = doubleSize;
                // The view's corner a little off the map grid, so band edges fall between lines.
                OffsetX = Mm / 7;
                OffsetY = -Mm / 9;
                QByteArray one;
                // Starts with 1, whose bytes are kept for comparison. The odd and prime counts
                // divide the 300 rows unevenly and put the edges on different rows each time.
                for (const int32_t bands : {1, 2, 3, 4, 5, 7, 8, 11, 13, 16}) {
                    SCOPED_TRACE(bands);
                    RenderThreads = bands;
                    CurrentRenderDocument = &map.Doc;
                    ASSERT_TRUE(Redraw::DrawMapInBands(QRect(0, 0, w, h), doubleSize, false, 1, nullptr, nullptr,
                                                       false, -1, bands));
                    if (bands > 1) {
                        // If the drawing fell back to fewer bands, the comparison would hold
                        // without having tested anything.
                        ASSERT_EQ(Redraw::LastBandCount, bands);
                    }
                    // The size is read from the buffer and not taken from w and h, so the
                    // comparison covers the whole buffer with double-size smoothing as well.
                    const int32_t rows = RasterBuffers[0].Height(), bytes = 4 * RasterBuffers[0].Width();
                    QByteArray drawn;
                    for (int32_t y = 0; y < rows; ++y)
                        drawn.append(reinterpret_cast<const char*>(RasterBuffers[0].Row(y)), bytes);
                    if (bands == 1) {
                        one = drawn;
                        int64_t dark = 0;
                        // One byte of the four is enough to tell a coloured pixel from white in
                        // this count.
                        for (int32_t i = 0; i < drawn.size(); i += 4)
                            dark += uint8_t(drawn[i]) != 255;
                        // drawn.size() / 4 is the number of pixels, so at least a twentieth of
                        // them must be coloured. Without this, two blank pictures would pass as
                        // equal.
                        ASSERT_GT(dark, drawn.size() / 4 / 20);   // the hatches are drawn at all
                        continue;
                    }
                    ASSERT_EQ(drawn.size(), one.size());
                    int64_t differ = 0, firstRow = -1;
                    // Compared pixel by pixel, so that a failure tells how many differ and in
                    // which row the first lies; that row points to the band edge concerned.
                    for (int32_t i = 0; i < drawn.size(); i += 4)
                        if (std::memcmp(drawn.constData() + i, one.constData() + i, 4) != 0) {
                            if (firstRow < 0)
                                firstRow = i / bytes;
                            ++differ;
                        }
                    EXPECT_EQ(differ, 0) << "first at row " << firstRow;
                }
            }
}

// A structure clipped to the curved outline covers what it covers inside the
// same outline made of straight edges (each curve sampled in 16 pieces).
TEST(AreaStructure, CurvedOutlinesAreFilledWholeLikeTheirStraightCopies) {
    int64_t dark[2] = {0, 0};
    for (int32_t flat = 0; flat < 2; ++flat) {
        TMemoryRenderDocument doc;
        ZelkTest::TSymbolRecordBuilder area(stAreaSym, 4090);
        area.Add({seDot, 1, 0, 30, {TPoint{0, 0}}});
        TAreaSym& a = area.As<TAreaSym>();
        a.StructMode = AreaStructures::smRectangular;
        a.StructDraw = AreaStructures::sdClipped;
        a.StructWidth = a.StructHeight = 60;
        const std::vector<uint8_t> record = area.Finish();
        TRenderSymbol s;
        s.SymNum = 4090;
        s.Otp = otArea;
        s.nColors = 1;
        s.Colors = {1};
        s.Record = record.data();
        doc.Symbols[4090] = s;
        doc.Colors = {QStringLiteral("Green\tn1\tc76\tm0\ty91\tk0")};
        TZelkObject o = CurvedForest(100, 10, 4090);
        if (flat) {
            TZelkObject f;
            f.Init(4090, otArea, 0, 0);
            for (uint32_t i = 0; i < o.nItem; ++i) {
                // A curve is known by the flag on the point after its start. The index test comes
                // first, so the last points of the list are never read past their end.
                if (i + 3 < o.nItem && (o.Poly[i + 1].x & Bez1Flag)) {
                    const TPoint p0 = o.Poly[i], p1 = o.Poly[i + 1], p2 = o.Poly[i + 2], p3 = o.Poly[i + 3];
                    // t runs from 0 to 15/16. The curve's end, t = 1, is left out because the next
                    // piece adds it as its start; otherwise the point would be there twice. The
                    // copy has 38 × 16 + 3 = 611 points.
                    for (int32_t k = 0; k < 16; ++k) {
                        const double t = k / 16.0, u = 1 - t;
                        auto at = [&](int32_t a0, int32_t a1, int32_t a2, int32_t a3) {
                            // The cubic Bézier formula, with the flag bits taken off each
                            // coordinate before it is weighted.
                            return int32_t(std::lround(u * u * u * (a0 & CoordinateMask) + 3 * u * u * t * (a1 & CoordinateMask) +
                                                       3 * u * t * t * (a2 & CoordinateMask) + t * t * t * (a3 & CoordinateMask)));
                        };
                        f.AddPoint(TPoint{at(p0.x, p1.x, p2.x, p3.x) & CoordinateMask, at(p0.y, p1.y, p2.y, p3.y) & CoordinateMask});
                    }
                    // Together with the loop's own step this moves on by three, to the end of the
                    // curve, which may start the next one.
                    i += 2;
                    continue;
                }
                f.AddPoint(TPoint{o.Poly[i].x & CoordinateMask, o.Poly[i].y & CoordinateMask});
            }
            o = f;
        }
        doc.AddObject(o);
        LRect box;
        LRectFromPoints(box, o.Poly, o.nItem);
        const int32_t w = 320, h = 320;
        TRasterView view(w, h, Mm / 10);
        OffsetX = (box.x1 & CoordinateMask) - Mm / 2;
        OffsetY = (box.y2 & CoordinateMask) + Mm / 2;
        ASSERT_TRUE(view.Draw(doc));
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                dark[flat] += view.Pixel(x, y) != qRgb(255, 255, 255);
    }
    // A dot of 0.3 mm has 0.071 mm² in a cell of 0.36 mm², which is 0.196 of it.
    ASSERT_GT(dark[1], 3000);   // dots of 0.3 mm every 0.6 mm: a fifth of the outline
    EXPECT_NEAR(double(dark[0]) / double(dark[1]), 1.0, 0.05) << dark[0] << " " << dark[1];
}

// One square with a square hole is looked at in four places: between the rings, in the hole, on
// the outer edge and outside. A damaged symbol still keeps its hole empty, and the key-line view
// leaves the outline alone.
TEST(AreaFill, HolesStayEmptyAndDamagedSymbolsShowTheInvalidColour) {
    struct Case {
        const char* what;
        int32_t extraBytes;   // a wrong record size damages the symbol
        bool keyLine;
        QRgb inside, inHole, onEdge;
    };
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255), red = qRgb(255, 0, 0);
    const Case cases[] = {
        {"filled", 0, false, black, white, black},
        {"damaged symbol", 8, false, red, white, black},   // darker outline on the screen
        {"key-line view", 0, true, white, white, black},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TCanvas canvas(100, 100, odScreen);
        TMemoryRenderDocument doc;
        doc.KeyLine = k.keyLine;
        ActColor = AreaObjectsColour;
        // The third argument makes the record longer than its contents call for; that mismatch is
        // what marks the symbol as damaged.
        TSymbolRecord sym(stAreaSym, {}, k.extraBytes);
        sym.Area().FillOn = 1;
        sym.Area().FillColor = AreaObjectsColour;
        const TRenderSymbol s = sym.Render({AreaObjectsColour});
        const TZelkObject o = Area({{P(10, 10), P(90, 10), P(90, 90), P(10, 90), P(10, 10)},
                                    {P(40, 40), P(60, 40), P(60, 60), P(40, 60), P(40, 40)}});
        CurObject.Header() = o.Header();
        CurObject.Poly.assign(o.Poly.begin(), o.Poly.begin() + o.nItem);
        CurSymbol = &s;
        DrawAreaObject(doc, 0);
        const QImage& im = canvas.Done();
        EXPECT_EQ(im.pixel(25, 25), k.inside);
        EXPECT_EQ(im.pixel(50, 50), k.inHole);
        EXPECT_EQ(im.pixel(50, 10), k.onEdge);
        EXPECT_EQ(im.pixel(5, 5), white);
        CurSymbol = nullptr;
    }
}

// Both areas use a damaged symbol, which would otherwise show in the invalid colour. The first
// stays empty for its two points alone, as the display setting is changed after it; the second has
// enough points and is held back by the setting.
TEST(AreaFill, TwoCoordinatesDrawNothingAndHiddenUnsymbolisedAreasStayHidden) {
    TCanvas canvas(100, 100, odScreen);
    TMemoryRenderDocument doc;
    TSymbolRecord sym(stAreaSym, {}, 8);
    const TRenderSymbol s = sym.Render({AreaObjectsColour});
    CurSymbol = &s;
    CurObject.Header() = Area({{P(10, 10), P(90, 90)}}).Header();
    CurObject.Poly.assign({P(10, 10), P(90, 90)});
    CurObject.nItem = 2;
    DrawAreaObject(doc, 0);
    doc.DisplayParValue = "\ti1";
    const TZelkObject o = Area({{P(10, 10), P(90, 10), P(90, 90), P(10, 10)}});
    CurObject.Header() = o.Header();
    CurObject.Poly.assign(o.Poly.begin(), o.Poly.begin() + o.nItem);
    DrawAreaObject(doc, 0);
    // One count at the end covers both draws, since the canvas isn't cleared between them.
    EXPECT_EQ(canvas.DarkCount(), 0);
    CurSymbol = nullptr;
}

// The line drawer is replaced by one that counts. It is called with the area's own symbol and
// object type still in the globals, so finding the border symbol by its number is left to the line
// drawer. Symbol 2000 isn't in the document here, and the call is made all the same.
TEST(AreaBorder, BorderGoesToTheLineDrawerWithTheAreaSymbol) {
    struct Case { const char* what; uint8_t borderOn; int32_t extraBytes; int wantCalls; };
    const Case cases[] = {{"border", 1, 0, 1}, {"no border", 0, 0, 0}, {"damaged symbol", 1, 8, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TConvert c;
        TSymbolRecord sym(stAreaSym, {}, k.extraBytes);
        sym.Area().BorderOn = k.borderOn;
        sym.Area().BorderSym = 2000;
        const TRenderSymbol s = sym.Render({AreaObjectsColour});
        int calls = 0;
        Redraw::ObjectDrawers.DrawLineObject = [&](TRenderDocument&) {
            ++calls;
            EXPECT_EQ(CurSymbol, &s);
            EXPECT_EQ(CurObject.Otp, otArea);
        };
        c.Draw(Area({AreaObjectsSquare(0, 0, 10, 10)}), s);
        // The counting function holds references to variables of this round, so the default
        // drawers are put back before those end.
        Redraw::ObjectDrawers = Redraw::TObjectDrawers();
        EXPECT_EQ(calls, k.wantCalls);
    }
}

// Take the grid points 0, 10 and 20 mm. The circle at (20, 10) reaches to 22, past the edge at 21,
// so it counts by its centre alone. The one at (0, 10) reaches to 2, past the edge at 1.5, so just
// its rim is inside. (0, 0) is 2.12 mm from the corner and misses it.
TEST(AreaStructure, PlacementModesKeepTheElementsTheyPromise) {
    // Circles of 2 mm radius on a 10 mm grid in a square from 1.5 to 21 mm:
    // the one at (10, 10) lies wholly inside, four have their centre inside,
    // four more reach in with their rim only, (0, 0) stays outside.
    struct Case { const char* what; uint8_t draw; size_t want; };
    const Case cases[] = {
        {"clipped", AreaStructures::sdClipped, 4},
        {"completely inside", AreaStructures::sdCompletelyInside, 1},
        {"centre inside", AreaStructures::sdCentreInside, 4},
        {"partially inside", AreaStructures::sdPartiallyInside, 8},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TConvert c;
        TSymbolRecord sym(stAreaSym, {{seCircle, AreaObjectsColour, 20, 380, {TPoint{0, 0}}}});
        TAreaSym& a = sym.Area();
        a.StructMode = AreaStructures::smRectangular;
        a.StructDraw = k.draw;
        a.StructWidth = a.StructHeight = 1000;
        const TRenderSymbol s = sym.Render({AreaObjectsColour});
        c.Draw(Area({AreaObjectsSquare(1.5, 1.5, 21, 21)}), s);
        EXPECT_EQ(c.Made.Objects.size(), k.want);
        // The middle of what was made lies on the grid, so whole circles were converted. A circle
        // cut at the border would have its middle moved off the grid, in the clipped mode too.
        for (const TZelkObject& o : c.Made.Objects) {
            const TPoint m = Middle(o);
            EXPECT_EQ(m.x % (10 * Mm), 0);
            EXPECT_EQ(m.y % (10 * Mm), 0);
        }
    }
}

TEST(AreaStructure, OffsetRowsShiftEveryOddRowByHalfAWidth) {
    TConvert c;
    TSymbolRecord sym(stAreaSym, {{seDot, AreaObjectsColour, 0, 100, {TPoint{0, 0}}}});
    TAreaSym& a = sym.Area();
    a.StructMode = AreaStructures::smOffsetRows;
    a.StructDraw = AreaStructures::sdCentreInside;
    a.StructWidth = a.StructHeight = 1000;
    const TRenderSymbol s = sym.Render({AreaObjectsColour});
    c.Draw(Area({AreaObjectsSquare(-24, -24, 24, 24)}), s);
    std::set<int32_t> rows;
    for (const TZelkObject& o : c.Made.Objects) {
        const TPoint m = Middle(o);
        // Rounded and not truncated, so a small deviation can't put an element into the row beside
        // it, below zero as well.
        const int32_t row = int32_t(std::lround(double(m.y) / (10 * Mm)));
        rows.insert(row);
        const int32_t shift = (row & 1) ? 5 * Mm : 0;
        // Half a width added to an odd row brings it back to the 10 mm grid. The remainder is
        // taken twice because % keeps the sign in C++: -7 % 10 is -7, and (-7 + 10) % 10 is 3.
        EXPECT_EQ(((m.x + shift) % (10 * Mm) + 10 * Mm) % (10 * Mm), 0) << row;
    }
    // Rows -1 and 1 must both occur, as the parity of a negative row number is easily got wrong.
    EXPECT_TRUE(rows.count(-1) && rows.count(1) && rows.count(0));
    // Column -1 of an odd row sits at -15 mm: the shift is to the left.
    int32_t leftmostOdd = INT32_MAX;
    for (const TZelkObject& o : c.Made.Objects)
        if (std::lround(double(Middle(o).y) / (10 * Mm)) == 1)
            leftmostOdd = std::min(leftmostOdd, Middle(o).x);
    EXPECT_EQ(leftmostOdd, -15 * Mm);
}

TEST(AreaStructure, IrregularPlacementDependsOnlyOnTheGridPosition) {
    // Returns the places as a set, so the order of drawing doesn't matter, and an element made by
    // both of two neighbours counts once.
    auto centres = [](const std::vector<std::vector<TPoint>>& squares, uint8_t varX, uint8_t varY, int16_t minDist) {
        TConvert c;
        TSymbolRecord sym(stAreaSym, {{seDot, AreaObjectsColour, 0, 100, {TPoint{0, 0}}}});
        TAreaSym& a = sym.Area();
        a.StructMode = AreaStructures::smRectangular;
        a.StructDraw = AreaStructures::sdCentreInside;
        a.StructWidth = a.StructHeight = 1000;
        a.StructIrregularVarX = varX;
        a.StructIrregularVarY = varY;
        a.StructIrregularMinDist = minDist;
        const TRenderSymbol s = sym.Render({AreaObjectsColour});
        for (const auto& sq : squares)
            c.Draw(Area({sq}), s);
        std::set<std::pair<int32_t, int32_t>> out;
        for (const TZelkObject& o : c.Made.Objects)
            out.emplace(Middle(o).x, Middle(o).y);
        return out;
    };
    // One area, or the same ground as two neighbours: every element keeps its place.
    const auto whole = centres({AreaObjectsSquare(-30, -30, 30, 30)}, 50, 50, 0);
    // The cut at x = 0 runs along a grid column, whose shifted elements fall on either side of it.
    // They would be lost or moved if the shift depended on the object, its box or the number of
    // elements placed before.
    const auto halves = centres({AreaObjectsSquare(-30, -30, 0, 30), AreaObjectsSquare(0, -30, 30, 30)}, 50, 50, 0);
    EXPECT_EQ(whole, halves);
    EXPECT_EQ(whole, centres({AreaObjectsSquare(-30, -30, 30, 30)}, 50, 50, 0));
    bool offGrid = false;
    for (const auto& [x, y] : whole) {
        // The shift is at most 2.5 mm, less than half the grid width of 10 mm, so the nearest grid
        // point is the one the element belongs to.
        const int32_t gx = int32_t(std::lround(double(x) / (10 * Mm))) * 10 * Mm;
        const int32_t gy = int32_t(std::lround(double(y) / (10 * Mm))) * 10 * Mm;
        EXPECT_LE(std::abs(x - gx), Mm * 5 / 2);   // at most half of 50 % of the width
        EXPECT_LE(std::abs(y - gy), Mm * 5 / 2);
        offGrid |= x != gx || y != gy;
    }
    // Without this the test would also pass if the variation had no effect at all.
    EXPECT_TRUE(offGrid);
    // Without variation the minimum distance alone keeps the grid regular.
    for (const auto& [x, y] : centres({AreaObjectsSquare(-30, -30, 30, 30)}, 0, 0, 300)) {
        EXPECT_EQ(x % (10 * Mm), 0);
        EXPECT_EQ(y % (10 * Mm), 0);
    }
}

TEST(AreaStructure, IrregularOffsetStaysInItsRangeAndStartsFromTheTable) {
    const uint8_t start[10] = {19, 40, 59, 3, 75, 70, 27, 61, 79, 52};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(AreaStructures::JitterTable[0][i], start[i]);
    for (int32_t mode : {1, 2})
        for (int32_t row = -20; row <= 20; ++row)
            for (int32_t col = -20; col <= 20; ++col) {
                // Grid positions on both sides of zero, in map units: column 20 is 20 × 10 mm =
                // 5120000. Negative ones count because a remainder of a negative number could lead
                // outside the table.
                const int32_t x = col * 1000 * 256, y = row * 1000 * 256;
                double dx, dy, dx2, dy2;
                AreaStructures::IrregularOffset(x, y, mode, 1000, 1000, 0.9, 0.9, 60, 60, dx, dy);
                // The second call gets the same arguments and must give exactly the same result,
                // so no running random state may be kept between calls.
                AreaStructures::IrregularOffset(x, y, mode, 1000, 1000, 0.9, 0.9, 60, 60, dx2, dy2);
                EXPECT_EQ(dx, dx2);
                EXPECT_EQ(dy, dy2);
                // The offsets are shares of the grid width and height: 0.5 is half a cell to
                // either side, the most an element may move.
                EXPECT_GE(dx, -0.5);
                EXPECT_LE(dx, 0.5);
                EXPECT_GE(dy, -0.5);
                EXPECT_LE(dy, 0.5);
            }
}

TEST(AreaStructure, NegativePointCountEndsTheElementBlock) {
    TConvert c;
    TSymbolRecord sym(stAreaSym, {{seDot, AreaObjectsColour, 0, 100, {TPoint{0, 0}}}, {seDot, AreaObjectsColour, 0, 100, {Xy(1, 0)}}});
    int16_t bad = -1;
    // The first element takes 24 bytes, a head of 16 and one point of 8, so the second head starts
    // at 8 × 3, with its point count 10 bytes in. The bytes are changed before Render() makes the
    // symbol.
    std::memcpy(sym.Sym->Bytes() + AreaEltStart + 8 * 3 + 10, &bad, 2);   // the second head's stnPoly
    TAreaSym& a = sym.Area();
    a.StructMode = AreaStructures::smRectangular;
    a.StructDraw = AreaStructures::sdCentreInside;
    a.StructWidth = a.StructHeight = 1000;
    const TRenderSymbol s = sym.Render({AreaObjectsColour});
    // The square holds one grid point, (10, 10). An intact second element would have its centre at
    // 11 mm, also inside, and give a second object.
    c.Draw(Area({AreaObjectsSquare(5, 5, 15, 15)}), s);
    ASSERT_EQ(c.Made.Objects.size(), 1u);
    EXPECT_EQ(Middle(c.Made.Objects[0]).x, 10 * Mm);
}

TEST(AreaHatch, PiecesThatCoverNoPixelAreAcceptedWithoutDrawing) {
    // A refused piece would be halved again and again by the area splitter.
    TCanvas canvas(100, 100, odScreen);
    // The third point lies a fifth of a pixel from the line between the other two, so the triangle
    // is 80 pixels long and has an area but reaches no pixel.
    PathOf({P(10, 10), P(90, 10), TPoint{50 * Px, -10 * Px - Px / 5}, P(10, 10)});
    EXPECT_EQ(ClipToPath(), 2);
    PathOf({P(0, 50), P(99, 50)});
    DrawPath(20, 4);   // the failed clip is not left behind
    // Columns 5 and 95 lie outside the triangle's 10 to 90. They would stay white if its clip were
    // still in force.
    EXPECT_TRUE(canvas.Dark(5, 50));
    EXPECT_TRUE(canvas.Dark(95, 50));
}

// A filled symbol gets its pattern in the pass of its fill colour, so it isn't drawn twice. A
// symbol without fill has no such pass, so it is shown in whichever pass comes.
TEST(AreaFill, HatchAreasViewShowsPatternedFillsWithOutlinesAndNoStructures) {
    struct Case { const char* what; uint8_t fillOn; int32_t pass; bool drawn; };
    const Case cases[] = {
        {"fill pass of a filled symbol", 1, AreaObjectsColour, true},
        {"other pass of a filled symbol", 1, AreaObjectsColour + 1, false},
        {"any pass of a symbol without fill", 0, AreaObjectsColour + 1, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TCanvas canvas(100, 100, odScreen);
        SetHatchAreas(true);
        TMemoryRenderDocument doc;
        doc.HatchAreasValue = true;
        ActColor = k.pass;
        // Dense dots of the other colour would fill the area if structures were drawn.
        TSymbolRecord sym(stAreaSym, {{seDot, AreaObjectsColour + 1, 0, 50, {TPoint{0, 0}}}});
        TAreaSym& a = sym.Area();
        a.FillOn = k.fillOn;
        a.FillColor = AreaObjectsColour;
        a.StructMode = AreaStructures::smRectangular;
        a.StructWidth = a.StructHeight = 30;
        const TRenderSymbol s = sym.Render({AreaObjectsColour, int16_t(AreaObjectsColour + 1)});
        const TZelkObject o = Area({{P(10, 10), P(90, 10), P(90, 90), P(10, 90), P(10, 10)}});
        CurObject.Header() = o.Header();
        CurObject.Poly.assign(o.Poly.begin(), o.Poly.begin() + o.nItem);
        CurSymbol = &s;
        DrawAreaObject(doc, 0);
        int dark = 0, white = 0;
        // The scan keeps 10 pixels away from the outline, so the dark pixels found are those of
        // the pattern.
        for (int y = 20; y < 80; ++y)
            for (int x = 20; x < 80; ++x)
                (canvas.Dark(x, y) ? dark : white) += 1;
        EXPECT_EQ(canvas.Dark(50, 10), k.drawn);   // the outline
        EXPECT_EQ(dark > 0, k.drawn);
        EXPECT_GT(white, 0);                        // a pattern, not a solid fill
        SetHatchAreas(false);
        CurSymbol = nullptr;
    }
}

// The deciding value is the smallest spacing the screen allows, 3 pixels or 6 with smoothing, over
// the spacing of the elements. Above 0.6 the requested mode is replaced by clipping. Two elements
// in a cell count as a spacing smaller by √2: 6 / 1.41 = 4.24, and 3 / 4.24 = 0.71. The last case
// is 6 / 11 = 0.55 and keeps its mode.
TEST(AreaStructure, DenseStructuresAreClippedOnTheScreen) {
    struct Case { bool antiAlias; int16_t gridMm100; int elements; int32_t want; };
    // The fixture's zoom: 10 pixels per millimetre.
    const Case cases[] = {
        {false, 40, 1, AreaStructures::sdClipped},            // 4 px: 3 / 4 above 0.6
        {false, 60, 1, AreaStructures::sdCompletelyInside},   // 6 px: 0.5
        {false, 60, 2, AreaStructures::sdClipped},            // 6 px shared by two: 0.71
        {true, 90, 1, AreaStructures::sdClipped},             // 6 / 9 above 0.6
        {true, 110, 1, AreaStructures::sdCompletelyInside},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.gridMm100);
        AntiAlias = k.antiAlias;
        // Nothing is drawn on it; it sets up the screen device and the zoom that the spacing in
        // pixels is computed from.
        TCanvas canvas(10, 10, odScreen);
        std::vector<TElement> elements(size_t(k.elements), TElement{seDot, AreaObjectsColour, 0, 10, {TPoint{0, 0}}});
        TSymbolRecord sym(stAreaSym, elements);
        sym.Area().StructMode = AreaStructures::smRectangular;
        sym.Area().StructWidth = sym.Area().StructHeight = k.gridMm100;
        EXPECT_EQ(AreaStructures::ThinStructuresOnScreen(sym.Area(), AreaStructures::sdCompletelyInside), k.want);
    }
    AntiAlias = true;
}

// Here the line drawer in place does the work. It gets from the object's symbol 1000 to the border
// symbol 2000 through the document, so both have to be entered before the draw.
TEST(AreaBorder, LineDrawerStrokesTheRingsWithTheBorderSymbol) {
    TConvert c;
    TSymbolRecord area(stAreaSym, {});
    area.Area().BorderOn = 1;
    area.Area().BorderSym = 2000;
    PBaseSym line = AllocSym(sizeof(TLineSym));
    line->Otp = stLineSym;
    line->SymNum = 2000;
    static_cast<TLineSym*>(line)->LineColor = AreaObjectsColour;
    static_cast<TLineSym*>(line)->LineWidth = 50;
    TRenderSymbol ls;
    ls.SymNum = 2000;
    ls.Otp = stLineSym;
    ls.nColors = 1;
    ls.Colors = {AreaObjectsColour};
    // The symbol points at the allocated record, which is therefore freed at the end, after the
    // last use of the drawing.
    ls.Record = line;
    c.Doc.Symbols[1000] = area.Render({AreaObjectsColour});
    c.Doc.Symbols[2000] = ls;
    c.Draw(Area({AreaObjectsSquare(0, 0, 10, 10), AreaObjectsSquare(3, 3, 6, 6)}), c.Doc.Symbols[1000]);
    ASSERT_FALSE(c.Made.Objects.empty());
    for (const TZelkObject& o : c.Made.Objects) {
        EXPECT_EQ(o.Otp, otLine);
        EXPECT_EQ(o.LineWidth, 50);
    }
    LRect r;
    LRectFromPoints(r, c.Made.Objects[0].Poly, c.Made.Objects[0].nItem);
    // The right edge of the first object is that of the outer ring: the line is kept as its centre
    // line with a width, not widened into an outline.
    EXPECT_EQ(r.x2 & CoordinateMask, 10 * Mm);
    FreeSym(line);
}

TEST(AreaStructure, ScreenDrawsDenseStructuresWiderApart) {
    AntiAlias = false;
    TCanvas canvas(100, 100, odScreen);
    TMemoryRenderDocument doc;
    ActColor = AreaObjectsColour;
    // Dots 2 px apart, below the 3 px minimum: every second grid step is used.
    TSymbolRecord sym(stAreaSym, {{seDot, AreaObjectsColour, 0, 10, {TPoint{0, 0}}}});
    TAreaSym& a = sym.Area();
    a.StructMode = AreaStructures::smRectangular;
    a.StructWidth = a.StructHeight = 20;
    const TRenderSymbol s = sym.Render({AreaObjectsColour});
    const TZelkObject o = Area({{P(10, 10), P(90, 10), P(90, 90), P(10, 90), P(10, 10)}});
    CurObject.Header() = o.Header();
    CurObject.Poly.assign(o.Poly.begin(), o.Poly.begin() + o.nItem);
    CurSymbol = &s;
    DrawAreaObject(doc, 0);
    std::vector<int> dark;
    // Row 40 is a multiple of the 4 pixels between the rows that are drawn, so it has dots; row 42
    // would have them at the symbol's own 2 pixels. Any pixel that isn't white counts, as a dot of
    // 0.1 mm is just one pixel wide and may be pale.
    for (int x = 20; x < 80; ++x)
        if (!canvas.White(x, 40))
            dark.push_back(x);
    ASSERT_GE(dark.size(), 3u);
    for (size_t i = 1; i < dark.size(); ++i)
        EXPECT_EQ(dark[i] - dark[i - 1], 4);
    EXPECT_TRUE(canvas.White(50, 42));   // the row between stays empty
    CurSymbol = nullptr;
    AntiAlias = true;
}

TEST(AreaThematic, RingOutlinesStayOpenAndThematicAreasGoToTheirLayer) {
    TConvert c;
    // The rings don't repeat their first point, so they hold 4 and 3 points. The same counts in
    // the result show that no closing point was added and that the hole became an object of its
    // own.
    const TZelkObject o = Area({{Xy(0, 0), Xy(10, 0), Xy(10, 10), Xy(0, 10)}, {Xy(3, 3), Xy(6, 3), Xy(6, 6)}});
    CurObject.Header() = o.Header();
    CurObject.Poly.assign(o.Poly.begin(), o.Poly.begin() + o.nItem);
    AreaObjects::DrawRingOutlines(40);
    ASSERT_EQ(c.Made.Objects.size(), 2u);
    EXPECT_EQ(c.Made.Objects[0].nItem, 4u);
    EXPECT_EQ(c.Made.Objects[1].nItem, 3u);
    EXPECT_EQ(c.Made.Objects[1].LineWidth, 40);
    EXPECT_EQ(c.Made.Objects[1].DiamFlags, 4);

    int32_t part = -1;
    AreaObjects::DrawThematicArea = [&](TRenderDocument&, int32_t p) { part = p; };
    TZelkObject t = o;
    t.Sym = symThematicObject;
    // Just the header is replaced; the points are still those assigned above. The symbol number in
    // it is what sends the object to the thematic drawer, and the second argument of
    // DrawAreaObject reaches that drawer as the part.
    CurObject.Header() = t.Header();
    DrawAreaObject(c.Doc, 1);
    // The function holds a reference to a variable of this test and must not outlast it.
    AreaObjects::DrawThematicArea = nullptr;
    EXPECT_EQ(part, 1);
}
