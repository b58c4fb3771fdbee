// Tests of line objects and line symbols: the strokes, fills and symbol
// elements they draw, read back as the objects that the object-making device
// turns them into.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <string>

#include <QScopeGuard>

#include "coords/Scale.h"
#include "geometry/LineSys.h"
#include "render/GraphSys.h"
#include "render/LineObjects.h"
#include "render/MainLine.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"
#include "render/SymbolsAlongLines.h"
#include "symbols/Config.h"
#include "support/SymbolRecordBuilder.h"
#include "RenderFixture.h"

using namespace GraphSys;

namespace {

constexpr int32_t LineObjectsU = 256;   // map units per 0.01 mm

TPoint Pt(int32_t x, int32_t y, int32_t xFlags = 0, int32_t yFlags = 0) { return TPoint{x * LineObjectsU | xFlags, y * LineObjectsU | yFlags}; }

// The line symbol under test, 1000, drawn in colour 1, 0.6 mm wide.
struct TLineSymbolRecord : ZelkTest::TSymbolRecordBuilder {
    TLineSymbolRecord() : TSymbolRecordBuilder(stLineSym, 1000) {
        Sym().LineColor = 1;
        Sym().LineWidth = 60;
    }
    TLineSym& Sym() { return As<TLineSym>(); }
    // One element of the colour, coordinates in 0.01 mm.
    void AddElement(int group, int16_t type, int16_t colour, std::initializer_list<std::pair<int, int>> points,
                    int16_t width = 10, int16_t diameter = 0, int32_t nPoly = INT32_MIN) {
        Add(group, {type, colour, width, diameter, ZelkTest::Hundredths(points), 0, nPoly});
    }
    const void* Record() { return Finish().data(); }
};

struct TDrawn {
    uint8_t Otp;
    int16_t Width, Style;
    int32_t Col;
    std::vector<TPoint> Points;
};

// Draws through the object-making device (8, or 11 to see the colour) and
// keeps what comes out; 0.01 mm per map unit step of 256.
struct TLineDrawing {
    std::vector<TDrawn> Drawn;
    TMemoryRenderDocument Doc;
    TLineSymbolRecord Symbol;
    TAreaSym BorderArea{};

    explicit TLineDrawing(int32_t device = odGraphicObjects) {
        ZoomX = 1.0 / 2560;
        ZoomY = -1.0 / 2560;
        OffsetX = OffsetY = 0;
        OutputDevice = device;
        OutputDC = nullptr;
        ColorOutputMode = comNormal;
        CurColor = TCmyk{0, 0, 0, 255};
        ActColor = 1;
        AppendObjectHook = [this](TZelkObject& o) {
            Drawn.push_back(TDrawn{o.Otp, o.LineWidth, o.DiamFlags, o.Col,
                                   std::vector<TPoint>(o.Poly.begin(), o.Poly.begin() + o.nItem)});
            return true;
        };
    }
    ~TLineDrawing() {
        AppendObjectHook = nullptr;
        OutputDevice = odScreen;
        ColorOutputMode = comNormal;
        CurSymbol = nullptr;
    }
    // Symbol 5000 becomes an area symbol whose border is this line symbol (1000).
    void UseAsAreaBorder() {
        BorderArea = TAreaSym{};
        BorderArea.Size = sizeof BorderArea;
        BorderArea.Otp = stAreaSym;
        BorderArea.BorderOn = 1;
        BorderArea.BorderSym = 1000;
        TRenderSymbol as;
        as.Otp = otArea;
        as.Record = &BorderArea;
        Doc.Symbols[5000] = as;
        TRenderSymbol ls;
        ls.Otp = otLine;
        ls.Record = Symbol.Record();
        Doc.Symbols[1000] = ls;
    }
    void Object(std::initializer_list<TPoint> points, int32_t sym = 1000, uint8_t otp = otLine) {
        CurObject.Init(sym, otp, 0, 0);
        for (const TPoint& p : points)
            CurObject.AddPoint(p);
    }
    // Draws CurObject in the passes of the colours given.
    void Draw(std::initializer_list<int32_t> colours = {1}) {
        TRenderSymbol s;
        s.SymNum = 1000;
        s.Otp = otLine;
        s.Record = Symbol.Record();
        Doc.Symbols[1000] = s;
        CurSymbol = &Doc.Symbols[1000];
        for (int32_t c : colours) {
            ActColor = c;
            DrawLineObject(Doc);
        }
    }
    // Each object as "L" or "A" and its points in 0.01 mm ("x" alone when y is 0), " | " between objects.
    std::string Text() const {
        std::string out;
        for (const TDrawn& d : Drawn) {
            if (!out.empty())
                out += " | ";
            out += d.Otp == otArea ? "A" : "L";
            for (const TPoint& p : d.Points) {
                const long x = std::lround((p.x & CoordinateMask) / double(LineObjectsU));
                const long y = std::lround((p.y & CoordinateMask) / double(LineObjectsU));
                out += " " + std::to_string(x);
                if (y != 0)
                    out += "," + std::to_string(y);
            }
        }
        return out;
    }
};

// Puts the line symbol of the record into the document, drawn in colour 1;
// the document points into the record, which must outlive it.
void AddLineSymbol(TMemoryRenderDocument& doc, ZelkTest::TSymbolRecordBuilder& record, int32_t number)
{
    TRenderSymbol s;
    s.SymNum = number;
    s.Otp = otLine;
    s.nColors = 1;
    s.Colors = {1};
    s.Record = record.Finish().data();
    doc.Symbols[number] = s;
}

// A line object of the symbol through the points.
void AddLine(TMemoryRenderDocument& doc, int32_t sym, std::initializer_list<TPoint> points)
{
    TZelkObject o;
    o.Init(sym, otLine, 0, 0);
    for (const TPoint& p : points)
        o.AddPoint(p);
    doc.AddObject(o);
}

// The view of w by h pixels drawn in so many bands: its rows' bytes.
QByteArray BandedPicture(TMemoryRenderDocument& doc, int32_t w, int32_t h, bool doubleSize, int32_t bands)
{
    CurrentRenderDocument = &doc;
    Redraw::DrawMapInBands(QRect(0, 0, w, h), doubleSize, false, 1, nullptr, nullptr, false, -1, bands);
    QByteArray bytes;
    for (int32_t y = 0; y < h; ++y)
        bytes.append(reinterpret_cast<const char*>(RasterBuffers[0].Row(y)), 4 * w);
    return bytes;
}

// Plain and anti-aliased, the view drawn in each count of bands, and in the
// last count on 4 threads, gives the bytes of one band on one thread.
void ExpectBandsDrawTheBytesOfOne(TMemoryRenderDocument& doc, int32_t w, int32_t h, std::initializer_list<int32_t> counts)
{
    const int32_t savedThreads = RenderThreads;
    auto restore = qScopeGuard([savedThreads] { RenderThreads = savedThreads; });
    for (bool doubleSize : {false, true}) {
        SCOPED_TRACE(doubleSize ? "anti-aliased" : "plain");
        RenderThreads = 1;
        const QByteArray one = BandedPicture(doc, w, h, doubleSize, 1);
        EXPECT_NE(one.count(char(255)), one.size());
        for (int32_t bands : counts)
            EXPECT_TRUE(BandedPicture(doc, w, h, doubleSize, bands) == one) << bands << " bands";
        RenderThreads = 4;
        const int32_t last = *(counts.end() - 1);
        EXPECT_TRUE(BandedPicture(doc, w, h, doubleSize, last) == one) << last << " bands on 4 threads";
    }
}

} // namespace

// Main lines along a straight 10 mm line (or as given), one table row per
// symbol setting, against the strokes and point polygons drawn.
TEST(LineSymbol, MainLineStrokes) {
    struct Case {
        const char* what;
        int32_t length;
        int16_t style, fromStart, toEnd, mainLength, endLength, mainGap, secGap, endGap, minSym;
        const char* strokes;
    };
    const Case cases[] = {
        {"solid", 1000, 0, 0, 0, 0, 0, 0, 0, 0, 0, "L 0 1000"},
        {"start and end left out", 1000, 0, 100, 200, 0, 0, 0, 0, 0, 0, "L 100 800"},
        {"dashes stretched to fit", 1000, 0, 0, 0, 300, 150, 100, 0, 0, 0, "L 0 117 | L 217 450 | L 550 783 | L 883 1000"},
        {"secondary gaps centred in the dashes", 1100, 0, 0, 0, 300, 100, 100, 40, 0, 0,
         "L 0 100 | L 200 330 | L 370 500 | L 600 730 | L 770 900 | L 1000 1100"},
        {"end gaps in the end dashes", 1100, 0, 0, 0, 300, 200, 100, 0, 50, 0,
         "L 0 55 | L 105 160 | L 260 500 | L 600 840 | L 940 995 | L 1045 1100"},
        {"secondary gaps alone keep the last piece", 900, 0, 0, 0, 300, 0, 0, 40, 0, 0,
         "L 0 130 | L 170 430 | L 470 730 | L 770 900"},
        {"too short to stretch but the longest section", 200, 0, 0, 0, 300, 150, 100, 0, 0, 0, "L 0 50 | L 150 200"},
        {"too short to stretch, long-section rule off", 200, 0, 0, 0, 300, 150, 100, 0, 0, -1, "L 0 200"},
        {"a secondary gap not shorter than its dash is ignored", 600, 0, 0, 0, 30, 0, 0, 40, 0, 0, "L 0 600"},
        {"pointed ends", 1000, 2, 100, 100, 0, 0, 0, 0, 0, 0,
         "A 0 50,20 100,30 100,-30 50,-20 | L 100 900 | A 900,30 950,20 1000 950,-20 900,-30"},
        {"pointed ends share a short line", 200, 2, 100, 100, 0, 0, 0, 0, 0, 0,
         "A 0 33,20 67,30 67,-30 33,-20 | L 67 133 | A 133,30 167,20 200 167,-20 133,-30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TLineDrawing t;
        TLineSym& s = t.Symbol.Sym();
        s.LineStyle = c.style;
        s.DistFromStart = c.fromStart;
        s.DistToEnd = c.toEnd;
        s.MainLength = c.mainLength;
        s.EndLength = c.endLength;
        s.MainGap = c.mainGap;
        s.SecGap = c.secGap;
        s.EndGap = c.endGap;
        s.MinSym = c.minSym;
        t.Object({Pt(0, 0), Pt(c.length, 0)});
        t.Draw();
        EXPECT_EQ(t.Text(), c.strokes);
        EXPECT_FALSE(TrimShortEnds);
    }
}

TEST(LineSymbol, PointedLineStrokesRoundUpToItsPoints) {
    TLineDrawing t;
    t.Symbol.Sym().LineStyle = 2 | 4;
    t.Symbol.Sym().DistFromStart = 100;
    t.Symbol.Sym().DistToEnd = 100;
    t.Object({Pt(0, 0), Pt(1000, 0)});
    t.Draw();
    ASSERT_EQ(t.Drawn.size(), 3u);
    EXPECT_EQ(t.Drawn[1].Style, 1);
    EXPECT_EQ(t.Drawn[1].Width, 60);
}

TEST(LineSymbol, TooThinForPointsRunsToTheEnds) {
    TLineDrawing t;
    ZoomX = 1.0 / 25600 / 8;   // 0.06 mm is below 1.5 device units
    t.Symbol.Sym().LineStyle = 2;
    t.Symbol.Sym().DistFromStart = 100;
    t.Symbol.Sym().DistToEnd = 100;
    t.Object({Pt(0, 0), Pt(1000, 0)});
    t.Draw();
    EXPECT_EQ(t.Text(), "L 0 100 1000");
}

TEST(LineSymbol, DashesRunThroughCornersAndStopAtVirtualGaps) {
    TLineDrawing t;
    TLineSym& s = t.Symbol.Sym();
    s.MainLength = 300;
    s.EndLength = 150;
    s.MainGap = 100;
    s.MinSym = -1;
    // A turn at 600 (not a corner point: one section), then a virtual gap from 400 to 600 up.
    t.Object({Pt(0, 0), Pt(600, 0), Pt(600, 400, VirtualGapFlag), Pt(600, 600), Pt(600, 1100)});
    t.Draw();
    // Section one is 1000 long: the dash over the turn keeps its vertex; after
    // the gap a section of 500 begins with a dash of its own.
    EXPECT_EQ(t.Text(), "L 0 117 | L 217 450 | L 550 600 600,183 | L 600,283 600,400 | "
                        "L 600,600 600,800 | L 600,900 600,1100");
}

TEST(LineSymbol, DashesOnCurvesStayOnTheCurve) {
    TLineDrawing t;
    TLineSym& s = t.Symbol.Sym();
    s.MainLength = 1000;
    s.EndLength = 500;
    s.MainGap = 500;
    // A quarter circle of 50 mm radius.
    const TPoint p0 = Pt(0, 0), p1 = Pt(0, 2761, Bez1Flag), p2 = Pt(2239, 5000, Bez2Flag), p3 = Pt(5000, 5000);
    t.Object({p0, p1, p2, p3});
    t.Draw();
    auto onCurve = [&](double x, double y) {
        double best = 1e18;
        for (int i = 0; i <= 20000; ++i) {
            const double u = i / 20000.0, v = 1 - u;
            const double bx = 3 * v * u * u * 2239 + u * u * u * 5000;
            const double by = 3 * v * v * u * 2761 + 3 * v * u * u * 5000 + u * u * u * 5000;
            best = std::min(best, std::hypot(bx - x, by - y));
        }
        return best;
    };
    ASSERT_GE(t.Drawn.size(), 4u);
    int32_t pieces = 0;
    for (const TDrawn& d : t.Drawn) {
        auto at = [&d](size_t k) { return TPoint{d.Points[k].x & CoordinateMask, d.Points[k].y & CoordinateMask}; };
        EXPECT_LT(onCurve(at(0).x / double(LineObjectsU), at(0).y / double(LineObjectsU)), 2.0) << t.Text();
        for (size_t i = 0; i + 3 < d.Points.size(); i += 3) {
            ASSERT_TRUE(d.Points[i + 1].x & Bez1Flag) << t.Text();
            ASSERT_TRUE(d.Points[i + 2].x & Bez2Flag) << t.Text();
            // The piece's own middle lies on the original curve: its control points belong to it.
            const TPoint q0 = at(i), q1 = at(i + 1), q2 = at(i + 2), q3 = at(i + 3);
            const double mx = (q0.x + 3.0 * q1.x + 3.0 * q2.x + q3.x) / 8 / LineObjectsU;
            const double my = (q0.y + 3.0 * q1.y + 3.0 * q2.y + q3.y) / 8 / LineObjectsU;
            EXPECT_LT(onCurve(mx, my), 3.0) << t.Text();
            EXPECT_LT(onCurve(q3.x / double(LineObjectsU), q3.y / double(LineObjectsU)), 2.0) << t.Text();
            ++pieces;
        }
    }
    EXPECT_GT(pieces, int32_t(t.Drawn.size()));
}

// Closing joins, read from the symbol-element device, which keeps every path point.
TEST(LineSymbol, ClosedLinesJoinAtTheirStart) {
    struct Case {
        const char* what;
        int32_t sym;
        int16_t style;
        int32_t points;
    };
    const Case cases[] = {
        {"flat line symbol", 1000, 0, 6},
        {"mitred line symbol", 1000, 4, 6},
        {"round line symbol", 1000, 1, 5},
        {"flat graphic line", symGraphicObject, 0, 6},
        {"round graphic line", symGraphicObject, 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TLineDrawing t(odSymbolElements);
        SymElementCount = 0;
        t.Symbol.Sym().LineStyle = c.style;
        t.Object({Pt(0, 0), Pt(1000, 0), Pt(1000, 1000), Pt(0, 1000), Pt(0, 0)}, c.sym);
        CurObject.Col = 1;
        CurObject.LineWidth = 50;
        CurObject.DiamFlags = c.style;
        t.Draw();
        TSymElt head;
        std::memcpy(&head, SymElementBuffer.data(), sizeof head);
        EXPECT_EQ(head.stnPoly, c.points);
        EXPECT_EQ(SymElementCount, c.points + 2);
    }
}

TEST(LineSymbol, LastStrokeOfADashedRingIsDrawnOnce) {
    TLineDrawing t;
    TLineSym& s = t.Symbol.Sym();
    s.MainLength = 300;
    s.EndLength = 150;
    s.MainGap = 100;
    t.Object({Pt(0, 0), Pt(1000, 0), Pt(1000, 1000), Pt(0, 1000), Pt(0, 0)});
    t.Draw();
    // 4000 long, one section: ten dashes, the first and last meet at the start.
    int32_t touchingStart = 0;
    for (const TDrawn& d : t.Drawn)
        for (const TPoint& p : d.Points)
            touchingStart += (p.x & CoordinateMask) == 0 && (p.y & CoordinateMask) == 0;
    EXPECT_EQ(touchingStart, 2) << t.Text();
}

TEST(LineObject, KindsWithoutALineSymbol) {
    struct Case {
        const char* what;
        int32_t sym;
        int32_t sizeChange;   // of the line symbol record
        bool keyLine;
        QString display;
        TCmyk current;
        int32_t width;        // -1: nothing drawn
        TCmyk colour;
    };
    const TCmyk black{0, 0, 0, 255}, none{0, 0, 0, 0}, red{0, 255, 255, 0}, cyan{255, 0, 0, 0};
    const Case cases[] = {
        {"valid symbol", 1000, 0, false, "", black, 60, black},
        {"record one byte short", 1000, -1, false, "", black, 1, red},
        {"record one byte long", 1000, 1, false, "", black, 1, red},
        {"missing symbol", 2000, 0, false, "", black, 1, red},
        {"unsymbolized objects hidden", 2000, 0, false, "\ti2", black, -1, none},
        {"key line in the current colour", 1000, 0, true, "", cyan, 3, cyan},
        {"key line in the key-line colour", 1000, 0, true, "", none, 3, black},
        {"key line of an undefined symbol", -1, 0, true, "", cyan, 3, red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TLineDrawing t(odLayoutObjects);
        KeyLineColor = black;
        InvalidSymbolColor = red;
        t.Doc.KeyLine = c.keyLine;
        t.Doc.DisplayParValue = c.display;
        t.Object({Pt(0, 0), Pt(1000, 0)}, c.sym);
        t.Symbol.Record();
        TRenderSymbol s;
        s.Otp = otLine;
        s.Record = t.Symbol.Bytes.data();
        t.Symbol.Sym().Size += c.sizeChange;
        t.Doc.Symbols[1000] = s;
        CurColor = c.current;
        ActColor = 1;
        DrawLineObject(t.Doc);
        if (c.width < 0) {
            EXPECT_TRUE(t.Drawn.empty());
            continue;
        }
        ASSERT_EQ(t.Drawn.size(), 1u);
        EXPECT_EQ(t.Drawn[0].Width, c.width);
        EXPECT_EQ(t.Drawn[0].Col, CmykAsInt(c.colour));
        EXPECT_EQ(CmykAsInt(CurColor), CmykAsInt(c.current));
    }
}

TEST(LineObject, OneCoordinateDrawsNothing) {
    TLineDrawing t;
    t.Object({Pt(0, 0)});
    t.Draw();
    EXPECT_TRUE(t.Drawn.empty());
}

TEST(LineObject, GraphicLinesDrawInTheirOwnColourOnly) {
    TLineDrawing t;
    t.Object({Pt(0, 0), Pt(1000, 0)}, symGraphicObject);
    CurObject.Col = 2;
    CurObject.LineWidth = 25;
    CurObject.DiamFlags = 4;
    t.Draw({1, 2, 3});
    ASSERT_EQ(t.Drawn.size(), 1u);
    EXPECT_EQ(t.Drawn[0].Width, 25);
    EXPECT_EQ(t.Drawn[0].Style, 4);
}

TEST(LineSymbol, FeaturesInTheirOrderAndColours) {
    TLineDrawing t;
    TLineSym& s = t.Symbol.Sym();
    s.FrColor = 1;
    s.FrWidth = 90;
    s.LineColor = 1;
    s.LineWidth = 30;
    s.DblMode = 1;
    s.DblFlags = 1;
    s.DblWidth = 200;
    s.DblLeftColor = 1;
    s.DblLeftWidth = 11;
    s.DblRightColor = 2;
    s.DblRightWidth = 12;
    s.DblFillColor = 1;
    t.Object({Pt(0, 0), Pt(1000, 0)});
    t.Draw({1, 2});
    std::vector<int16_t> widths;
    for (const TDrawn& d : t.Drawn)
        widths.push_back(d.Width);
    EXPECT_EQ(widths, (std::vector<int16_t>{90, 30, 11, 200, 12}));
}

// Double lines by mode along a straight 10 mm line: fill 100 wide, left line 20
// (offset 60 to the left), right line 40 (offset 70 to the right).
TEST(DoubleLine, SideLinesAndFillByMode) {
    struct Case {
        const char* what;
        uint16_t mode, flags;
        int16_t leftWidth;
        const char* left;
        const char* right;
        const char* fill;
    };
    const char* solidLeft = "L 0,60 1000,60";
    const char* solidRight = "L 0,-70 1000,-70";
    const char* dashedLeft = "L 0,60 175,60 | L 275,60 450,60 | L 550,60 725,60 | L 825,60 1000,60";
    const char* dashedRight = "L 0,-70 175,-70 | L 275,-70 450,-70 | L 550,-70 725,-70 | L 825,-70 1000,-70";
    const Case cases[] = {
        {"all solid", 1, 1, 20, solidLeft, solidRight, "L 0 1000"},
        {"left dashed", 2, 1, 20, dashedLeft, solidRight, "L 0 1000"},
        {"both sides dashed", 3, 1, 20, dashedLeft, dashedRight, "L 0 1000"},
        {"all dashed", 4, 1, 20, dashedLeft, dashedRight, "L 0 175 | L 275 450 | L 550 725 | L 825 1000"},
        {"no fill without its flag", 1, 0, 20, solidLeft, solidRight, ""},
        {"no left line of width 0", 1, 1, 0, "", solidRight, "L 0 1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const char* expected[] = {c.left, c.right, c.fill};
        for (int part = 0; part < 3; ++part) {
            TLineDrawing t;
            TLineSym& s = t.Symbol.Sym();
            s.LineWidth = 0;
            s.DblMode = c.mode;
            s.DblFlags = c.flags;
            s.DblWidth = 100;
            s.DblLeftWidth = c.leftWidth;
            s.DblRightWidth = 40;
            s.DblLength = 200;
            s.DblGap = 100;
            s.DblLeftColor = 1;
            s.DblRightColor = 2;
            s.DblFillColor = 3;
            t.Object({Pt(0, 0), Pt(1000, 0)});
            t.Draw({part + 1});
            EXPECT_EQ(t.Text(), expected[part]) << "part " << part;
        }
    }
}

TEST(DoubleLine, SideLineGapsRemoveOneSideOnOneSegment) {
    struct Case {
        const char* what;
        uint16_t mode;
        int32_t colour;
        const char* strokes;
    };
    const Case cases[] = {
        {"solid left line", 1, 1, "L 0,60 500,60 | L 1000,60 1500,60"},
        {"solid right line", 1, 2, "L 0,-70 500,-70 1000,-70 1500,-70"},
        {"fill", 1, 3, "L 0 500 1000 1500"},
        {"dashed left line", 3, 1, "L 0,60 200,60 | L 300,60 500,60 | L 1000,60 1200,60 | L 1300,60 1500,60"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TLineDrawing t;
        TLineSym& s = t.Symbol.Sym();
        s.LineWidth = 0;
        s.DblMode = c.mode;
        s.DblFlags = 1;
        s.DblWidth = 100;
        s.DblLeftWidth = 20;
        s.DblRightWidth = 40;
        s.DblLength = 200;
        s.DblGap = 100;
        s.DblLeftColor = 1;
        s.DblRightColor = 2;
        s.DblFillColor = 3;
        t.Object({Pt(0, 0), Pt(500, 0, LeftSidelineGapFlag), Pt(1000, 0), Pt(1500, 0)});
        t.Draw({c.colour});
        EXPECT_EQ(t.Text(), c.strokes);
    }
}

TEST(DoubleLine, SolidSideLinesRunThroughVirtualGapsTheFillStops) {
    TLineDrawing t;
    TLineSym& s = t.Symbol.Sym();
    s.LineWidth = 0;
    s.DblMode = 1;
    s.DblFlags = 1;
    s.DblWidth = 100;
    s.DblLeftWidth = 20;
    s.DblLeftColor = 1;
    s.DblFillColor = 1;
    t.Object({Pt(0, 0), Pt(500, 0, VirtualGapFlag), Pt(1000, 0), Pt(1500, 0)});
    t.Draw();
    EXPECT_EQ(t.Text(), "L 0,60 500,60 1000,60 1500,60 | L 0 500 | L 1000 1500");
}

TEST(DoubleLine, AreaRingsGetClosedSideLines) {
    TLineDrawing t;
    TLineSym& s = t.Symbol.Sym();
    s.LineWidth = 0;
    s.DblMode = 1;
    s.DblWidth = 100;
    s.DblLeftWidth = 20;
    s.DblLeftColor = 1;
    t.UseAsAreaBorder();
    // Outer ring counter-clockwise, hole clockwise: the left side lies inside the outer ring and outside the hole.
    t.Object({Pt(0, 0), Pt(1000, 0), Pt(1000, 1000), Pt(0, 1000), Pt(400, 400, 0, HoleFlag), Pt(400, 600),
              Pt(600, 600), Pt(600, 400)},
             5000, otArea);
    ActColor = 1;
    DrawLineObject(t.Doc);
    ASSERT_EQ(t.Drawn.size(), 2u) << t.Text();
    EXPECT_EQ(t.Drawn[0].Points.size(), 5u);
    EXPECT_EQ(t.Drawn[1].Points.size(), 5u);
    // Each ring ends where it began (the first point is offset along the first
    // segment's normal, the last along the closing one's).
    EXPECT_EQ(t.Text().substr(0, 14), "L 0,60 940,60 ");
}

TEST(DoubleLine, OffsetAtSharpTurnsIsLimited) {
    // A hairpin: the half turn's cosine is below 0.1, so the vertex moves 4 times the offset.
    TLineDrawing t;
    TLineSym& s = t.Symbol.Sym();
    s.LineWidth = 0;
    s.DblMode = 1;
    s.DblWidth = 80;
    s.DblLeftWidth = 20;
    s.DblLeftColor = 1;
    t.Object({Pt(0, 0), Pt(1000, 0), Pt(0, 10)});
    t.Draw();
    ASSERT_EQ(t.Drawn.size(), 1u);
    const TPoint v = t.Drawn[0].Points[1];
    const double d = std::hypot((v.x & CoordinateMask) / double(LineObjectsU) - 1000, (v.y & CoordinateMask) / double(LineObjectsU));
    EXPECT_NEAR(d, 4 * 50, 1.5);
}

// A quarter circle of radius 5000 about (5000, 0): the left side line keeps the
// curve, 60 outside it, so no sliver opens between the side line and the fill.
TEST(DoubleLine, SideLinesFollowCurves) {
    TLineDrawing t;
    TLineSym& s = t.Symbol.Sym();
    s.LineWidth = 0;
    s.DblMode = 1;
    s.DblFlags = 1;
    s.DblWidth = 100;
    s.DblLeftWidth = 20;
    s.DblLeftColor = 1;
    t.Object({Pt(0, 0), Pt(0, 2761, Bez1Flag), Pt(2239, 5000, Bez2Flag), Pt(5000, 5000)});
    t.Draw();
    ASSERT_EQ(t.Drawn.size(), 1u) << t.Text();
    const std::vector<TPoint>& p = t.Drawn[0].Points;
    auto radius = [](double x, double y) { return std::hypot(x / LineObjectsU - 5000, y / LineObjectsU); };
    auto at = [&](size_t i) { return std::pair<double, double>(p[i].x & CoordinateMask, p[i].y & CoordinateMask); };
    int curves = 0;
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        if (!(p[i + 1].x & Bez1Flag)) {
            const auto [x, y] = at(i);
            EXPECT_NEAR(radius(x, y), 5060, 3) << "vertex " << i << ": " << t.Text();
            continue;
        }
        ASSERT_LT(i + 3, p.size());
        ASSERT_TRUE(p[i + 2].x & Bez2Flag) << t.Text();
        // The middle of each curve piece lies on the side line's circle too.
        const auto [x0, y0] = at(i);
        const auto [x1, y1] = at(i + 1);
        const auto [x2, y2] = at(i + 2);
        const auto [x3, y3] = at(i + 3);
        const double mx = (x0 + 3 * x1 + 3 * x2 + x3) / 8, my = (y0 + 3 * y1 + 3 * y2 + y3) / 8;
        EXPECT_NEAR(radius(mx, my), 5060, 3) << "curve at " << i << ": " << t.Text();
        ++curves;
        i += 2;
    }
    EXPECT_GT(curves, 0) << t.Text();
    const auto [xe, ye] = at(p.size() - 1);
    EXPECT_NEAR(radius(xe, ye), 5060, 3);
}

// Symbols along lines: a tick element (0,0)-(0,40) shows where a symbol stands,
// which way it looks and how large it is.
TEST(SymbolsAlongLine, Positions) {
    struct Case {
        const char* what;
        int32_t length;
        int16_t mainLength, endLength, mainGap, nPrim, primDist;
        uint16_t decMode;
        int16_t decSize;
        uint8_t decDistance;
        bool secondary;
        const char* ticks;
    };
    const Case cases[] = {
        {"one in the middle of each gap", 1000, 300, 150, 100, 1, 0, 0, 0, 0, false,
         "L 167 167,40 | L 500 500,40 | L 833 833,40"},
        {"a group of three centred on the gap", 1000, 300, 150, 100, 3, 100, 0, 0, 0, false,
         "L 67 67,40 | L 167 167,40 | L 267 267,40 | L 400 400,40 | L 500 500,40 | L 600 600,40 | "
         "L 733 733,40 | L 833 833,40 | L 933 933,40"},
        {"a pair centred on the gap", 1000, 300, 150, 100, 2, 100, 0, 0, 0, false,
         "L 117 117,40 | L 217 217,40 | L 450 450,40 | L 550 550,40 | L 783 783,40 | L 883 883,40"},
        {"secondary symbols between, without primaries", 1000, 300, 150, 100, 0, 0, 0, 0, 0, true,
         "L 323 323,40 | L 656 656,40"},
        {"decreasing toward the end", 800, 200, 0, 0, 1, 0, 1, 50, 0, false,
         "L 0 0,40 | L 200 200,35 | L 400 400,30 | L 600 600,25 | L 800 800,20"},
        {"decreasing toward both ends", 800, 200, 0, 0, 1, 0, 2, 50, 0, false,
         "L 0 0,20 | L 200 200,30 | L 400 400,40 | L 600 600,30 | L 800 800,20"},
        {"decreasing toward the start", 800, 200, 0, 0, 1, 0, 3, 50, 0, false,
         "L 0 0,20 | L 200 200,25 | L 400 400,30 | L 600 600,35 | L 800 800,40"},
        {"decrease without a main length draws nothing", 800, 0, 0, 0, 1, 0, 1, 50, 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TLineDrawing t;
        TLineSym& s = t.Symbol.Sym();
        s.LineWidth = 0;
        s.MainLength = c.mainLength;
        s.EndLength = c.endLength;
        s.MainGap = c.mainGap;
        s.nPrimSym = c.nPrim;
        s.PrimSymDist = c.primDist;
        s.DecMode = c.decMode;
        s.DecSymbolSize = c.decSize;
        s.DecSymbolDistance = c.decDistance;
        if (c.nPrim > 0)
            t.Symbol.AddElement(lgPrimary, seLine, 1, {{0, 0}, {0, 40}});
        if (c.secondary) {
            t.Symbol.AddElement(lgSecondary, seLine, 1, {{0, 0}, {0, 40}});
            s.UseSymbolFlags |= 8;
        }
        t.Object({Pt(0, 0), Pt(c.length, 0)});
        t.Draw();
        EXPECT_EQ(t.Text(), c.ticks);
    }
}

TEST(SymbolsAlongLine, StartAndEndSymbolsTurnWithTheLine) {
    TLineDrawing t;
    TLineSym& s = t.Symbol.Sym();
    s.LineWidth = 0;
    s.UseSymbolFlags = 2 | 1;
    t.Symbol.AddElement(lgStart, seLine, 1, {{0, 0}, {50, 0}});
    t.Symbol.AddElement(lgEnd, seLine, 1, {{0, 0}, {50, 0}});
    t.Symbol.AddElement(lgEnd, seLine, 2, {{0, 0}, {0, 50}});   // another colour
    t.Object({Pt(0, 0), Pt(0, 1000)});   // northward: the symbols' x axis points up
    t.Draw();
    EXPECT_EQ(t.Text(), "L 0 0,50 | L 0,1000 0,1050");
}

TEST(SymbolsAlongLine, CornerSymbolsStretchAcrossTheLine) {
    TLineDrawing t;
    TLineSym& s = t.Symbol.Sym();
    s.LineWidth = 0;
    s.UseSymbolFlags = 4;
    t.Symbol.AddElement(lgCorner, seLine, 1, {{0, -100}, {0, 100}});
    t.Object({Pt(0, 0), Pt(1000, 0, 0, CornerFlag), Pt(1000, 1000)});
    t.Draw();
    EXPECT_EQ(t.Text(), "L 1099,-100 900,99");
    EXPECT_EQ(SymbolsAlongLines::SymbolScale, 1);
}

TEST(SymbolsAlongLine, CountingDevices) {
    struct Case {
        int32_t device;
        int32_t paths, elements;
    };
    const Case cases[] = {{odCountPaths, 4, 0}, {odCountSymbolElements, 0, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        TLineDrawing t(c.device);
        TLineSym& s = t.Symbol.Sym();
        s.MainLength = 300;
        s.EndLength = 150;
        s.MainGap = 100;
        s.nPrimSym = 1;
        t.Symbol.AddElement(lgPrimary, seLine, 1, {{0, 0}, {0, 40}});
        t.Symbol.AddElement(lgPrimary, seDot, 1, {{0, 0}}, 0, 30);
        t.Symbol.AddElement(lgPrimary, seDot, 2, {{0, 0}}, 0, 30);
        DrawPathCount = 0;
        SymbolElementCount = 0;
        t.Object({Pt(0, 0), Pt(1000, 0)});
        t.Draw();
        EXPECT_EQ(DrawPathCount, c.paths);
        EXPECT_EQ(SymbolElementCount, c.elements);
    }
}

TEST(SymbolsAlongLine, DamagedBlockStopsThatBlockOnly) {
    TLineDrawing t;
    TLineSym& s = t.Symbol.Sym();
    s.LineWidth = 0;
    s.UseSymbolFlags = 2 | 1;
    t.Symbol.AddElement(lgStart, seLine, 1, {{0, 0}, {50, 0}});
    // The second start element claims more points than its block holds.
    t.Symbol.AddElement(lgStart, seLine, 1, {{0, 0}, {0, 50}}, 10, 0, 40);
    t.Symbol.AddElement(lgEnd, seLine, 1, {{0, 0}, {50, 0}});
    t.Object({Pt(0, 0), Pt(1000, 0)});
    t.Draw();
    EXPECT_EQ(t.Text(), "L 0 50 | L 1000 1050");
}

TEST(LineObject, AnalysisImagesDrawAreaBordersOnlyWhenOn) {
    for (uint8_t borderOn : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(int(borderOn));
        TLineDrawing t;
        t.UseAsAreaBorder();
        t.BorderArea.BorderOn = borderOn;
        t.Object({Pt(0, 0), Pt(1000, 0)});
        ColorOutputMode = comRunnability;
        CurSymbol = &t.Doc.Symbols[5000];
        ActColor = 1;
        DrawLineObject(t.Doc);
        EXPECT_EQ(t.Drawn.size(), size_t(borderOn));
    }
}

TEST(LineSymbol, PrecisionSwitchMeasuresByTheLongerAxis) {
    struct Case {
        bool precision;
        const char* stroke;
    };
    // 300 × 400 is 500 long exactly, 400 + 300 / 2 = 550 by the quick measure.
    const Case cases[] = {{false, "L 0 240,320"}, {true, "L 0 245,327"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.precision);
        TLineDrawing t;
        t.Doc.PrecisionZelk10Value = c.precision;
        t.Symbol.Sym().DistToEnd = 100;
        t.Object({Pt(0, 0), Pt(300, 400)});
        t.Draw();
        EXPECT_EQ(t.Text(), c.stroke);
    }
}

TEST(LineSymbol, PointsOfShortSectionsTakeTwoThirds) {
    TLineDrawing t;
    TLineSym& s = t.Symbol.Sym();
    s.LineStyle = 2;
    s.DistFromStart = 100;
    s.DistToEnd = 100;
    // Two sections of 1 mm, each shorter than 1.5 points.
    t.Object({Pt(0, 0), Pt(100, 0, 0, CornerFlag), Pt(200, 0)});
    t.Draw();
    EXPECT_EQ(t.Text(), "A 0 33,20 66,30 66,-30 33,-20 | L 66 100 134 | A 134,30 167,20 200 167,-20 134,-30");
}

TEST(DoubleLine, AreaRingKeepsItsClosingSegmentAfterAGap) {
    TLineDrawing t;
    TLineSym& s = t.Symbol.Sym();
    s.LineWidth = 0;
    s.DblMode = 1;
    s.DblWidth = 100;
    s.DblLeftWidth = 20;
    s.DblLeftColor = 1;
    t.UseAsAreaBorder();
    // No left line from the third vertex to the fourth; the way back to the first stays.
    t.Object({Pt(0, 0), Pt(1000, 0), Pt(1000, 1000, LeftSidelineGapFlag), Pt(0, 1000)}, 5000, otArea);
    ActColor = 1;
    DrawLineObject(t.Doc);
    ASSERT_EQ(t.Drawn.size(), 2u) << t.Text();
    EXPECT_EQ(t.Drawn[0].Points.size(), 3u);
    EXPECT_EQ(t.Drawn[1].Points.size(), 2u);
}

// Symbols along lines of several sections: the first section decreases toward
// the start, the last toward the end, a middle one never.
TEST(SymbolsAlongLine, DecreasingOnLinesOfSeveralSections) {
    const std::string full1 = "L 0 0,40 | L 200 200,40 | L 400 400,40 | L 600 600,40 | L 800 800,40";
    const std::string toStart1 = "L 0 0,20 | L 200 200,25 | L 400 400,30 | L 600 600,35 | L 800 800,40";
    const std::string full2 = "L 800 800,40 | L 1000 1000,40 | L 1200 1200,40 | L 1400 1400,40 | L 1600 1600,40";
    const std::string toEnd2 = "L 800 800,40 | L 1000 1000,35 | L 1200 1200,30 | L 1400 1400,25 | L 1600 1600,20";
    const std::string toEnd3 = "L 1600 1600,40 | L 1800 1800,35 | L 2000 2000,30 | L 2200 2200,25 | L 2400 2400,20";
    struct Case {
        const char* what;
        uint16_t decMode;
        bool threeSections;
        std::string ticks;
    };
    const Case cases[] = {
        {"toward the end", 1, false, full1 + " | " + toEnd2},
        {"toward both ends", 2, false, toStart1 + " | " + toEnd2},
        {"toward the start", 3, false, toStart1 + " | " + full2},
        {"toward both ends, a middle section", 2, true, toStart1 + " | " + full2 + " | " + toEnd3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TLineDrawing t;
        TLineSym& s = t.Symbol.Sym();
        s.LineWidth = 0;
        s.MainLength = 200;
        s.nPrimSym = 1;
        s.DecMode = c.decMode;
        s.DecSymbolSize = 50;
        t.Symbol.AddElement(lgPrimary, seLine, 1, {{0, 0}, {0, 40}});
        // Corner points cut the straight line into sections of 8 mm.
        if (c.threeSections)
            t.Object({Pt(0, 0), Pt(800, 0, 0, CornerFlag), Pt(1600, 0, 0, CornerFlag), Pt(2400, 0)});
        else
            t.Object({Pt(0, 0), Pt(800, 0, 0, CornerFlag), Pt(1600, 0)});
        t.Draw();
        EXPECT_EQ(t.Text(), c.ticks);
    }
}

// Start and end symbols stand once each, at the ends of the whole line, however
// many sections it has; a section too short for its distances has none.
TEST(SymbolsAlongLine, StartAndEndSymbolsOnlyAtTheLineEnds) {
    struct Case {
        const char* what;
        int16_t fromStart, toEnd;
        const char* ticks;
    };
    const Case cases[] = {
        {"three sections", 0, 0, "L 0 50 | L 0,1000 -50,1000"},
        {"the last section too short for its end distance", 0, 600, "L 0 50"},
        {"the first section too short for its start distance", 600, 0, "L 0,1000 -50,1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TLineDrawing t;
        TLineSym& s = t.Symbol.Sym();
        s.LineWidth = 0;
        s.DistFromStart = c.fromStart;
        s.DistToEnd = c.toEnd;
        s.UseSymbolFlags = 2 | 1;
        t.Symbol.AddElement(lgStart, seLine, 1, {{0, 0}, {50, 0}});
        t.Symbol.AddElement(lgEnd, seLine, 1, {{0, 0}, {50, 0}});
        // East 5 mm, north 10 mm, west 5 mm: three sections.
        t.Object({Pt(0, 0), Pt(500, 0, 0, CornerFlag), Pt(500, 1000, 0, CornerFlag), Pt(0, 1000)});
        t.Draw();
        EXPECT_EQ(t.Text(), c.ticks);
    }
}

// A dash open at the end of a section runs on round the corner into the next.
TEST(LineSymbol, DashesRunOnFromSectionToSection) {
    TLineDrawing t;
    TLineSym& s = t.Symbol.Sym();
    s.MainLength = 300;
    s.EndLength = 150;
    s.MainGap = 100;
    // Two sections of 11 mm, each two main dashes long, the second turning south.
    t.Object({Pt(0, 0), Pt(1100, 0, 0, CornerFlag), Pt(1100, -1100)});
    t.Draw();
    EXPECT_EQ(t.Text(), "L 0 133 | L 233 500 | L 600 867 | L 967 1100 1100,-133 | L 1100,-233 1100,-500 | "
                        "L 1100,-600 1100,-867 | L 1100,-967 1100,-1100");
}

// A closed dashed line cut into two sections at a point: its last dash ends
// where the first began and takes the first dash's first segment on, so the
// two meet in a join, except for round dashes, whose caps already meet.
TEST(LineSymbol, ClosedDashedLineOfTwoSectionsJoinsItsFirstDash) {
    // A 10 mm square, cut where it turns west; the cut at a dash point centres half dashes on it.
    const std::string atCorner = "L 0 107 | L 207 529 | L 629 950 | L 1000,50 1000,371 | L 1000,471 1000,793 | "
                                 "L 1000,893 1000,1000 893,1000 | L 793,1000 471,1000 | L 371,1000 50,1000 | "
                                 "L 0,950 0,629 | L 0,529 0,207 | L 0,107 0";
    const std::string atDashPoint = "L 0 103 | L 203 514 | L 614 924 | L 1000,24 1000,334 | L 1000,434 1000,745 | "
                                    "L 1000,845 1000,1000 845,1000 | L 745,1000 434,1000 | L 334,1000 24,1000 | "
                                    "L 0,924 0,614 | L 0,514 0,203 | L 0,103 0";
    struct Case {
        const char* what;
        int16_t style;
        int32_t cutFlag;
        std::string strokes;
    };
    const Case cases[] = {
        {"flat, cut at a corner point", 0, CornerFlag, atCorner + " 107"},
        {"mitred, cut at a corner point", 4, CornerFlag, atCorner + " 107"},
        {"round, cut at a corner point", 1, CornerFlag, atCorner},
        {"flat, cut at a dash point", 0, DashFlag, atDashPoint + " 103"},
        {"round, cut at a dash point", 1, DashFlag, atDashPoint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TLineDrawing t;
        TLineSym& s = t.Symbol.Sym();
        s.LineStyle = c.style;
        s.MainLength = 300;
        s.EndLength = 100;
        s.MainGap = 100;
        t.Object({Pt(0, 0), Pt(1000, 0), Pt(1000, 1000, 0, c.cutFlag), Pt(0, 1000), Pt(0, 0)});
        t.Draw();
        EXPECT_EQ(t.Text(), c.strokes);
    }
}

// A dashed line whose points all round to one pixel is drawn as its main line
// without a walk along its dashes, on raster devices only; every other line
// keeps the walk. The pixels are those of the full walk in every case.
TEST(LineSymbol, DashesOnOnePixelAreNotWalked) {
    struct TSkipOn {
        ~TSkipOn() { MainLine::SkipDashesOnOnePixel = true; }
    } restore;
    struct Case {
        const char* what;
        int32_t device;
        std::vector<TPoint> points;   // 0.01 mm, ten a pixel
        bool walked;
    };
    const Case cases[] = {
        {"inside one pixel", odBitmap, {Pt(16, -16), Pt(24, -18), Pt(17, -24), Pt(23, -21)}, false},
        {"curve inside one pixel", odBitmap,
         {Pt(16, -16), Pt(24, -16, Bez1Flag), Pt(24, -24, Bez2Flag), Pt(16, -24)}, false},
        {"across a pixel edge", odBitmap, {Pt(16, -16), Pt(26, -18), Pt(17, -24)}, true},
        {"a longer line", odBitmap, {Pt(100, -500), Pt(900, -500), Pt(900, -200)}, true},
        {"inside one pixel, on the object device", odGraphicObjects, {Pt(16, -16), Pt(24, -18), Pt(17, -24)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QImage drawn[2];
        uint64_t walks[2];
        size_t strokes[2];
        for (int skip = 0; skip < 2; ++skip) {
            MainLine::SkipDashesOnOnePixel = skip == 1;
            TLineDrawing t(c.device);
            TLineSym& s = t.Symbol.Sym();
            s.LineWidth = 8;
            s.MainLength = 6;
            s.EndLength = 3;
            s.MainGap = 2;
            RenderTest::TCanvas canvas(100, 60, c.device);
            CurObject.Init(1000, otLine, 0, 0);
            for (const TPoint& p : c.points)
                CurObject.AddPoint(p);
            const uint64_t before = MainLine::DashWalks;
            t.Draw();
            walks[skip] = MainLine::DashWalks - before;
            strokes[skip] = t.Drawn.size();
            drawn[skip] = canvas.Done().copy();
        }
        EXPECT_EQ(walks[0], 1u);
        EXPECT_EQ(walks[1], c.walked ? 1u : 0u);
        EXPECT_EQ(strokes[1], strokes[0]);
        EXPECT_TRUE(drawn[1] == drawn[0]);
        if (c.device == odGraphicObjects) {
            EXPECT_GT(strokes[1], 0u);
        }
    }
}

// Seen from far, a map of small dashed lines draws the same pixels with the
// walk left out where it can be, with and without anti-aliasing.
TEST(LineSymbol, ManyDashedLinesOnFewPixelsDrawTheSameWithoutTheirWalks) {
    struct TSkipOn {
        ~TSkipOn() { MainLine::SkipDashesOnOnePixel = true; }
    } restore;
    TMemoryRenderDocument doc;
    ZelkTest::TSymbolRecordBuilder line(stLineSym, 1000);
    line.As<TLineSym>().LineColor = 1;
    line.As<TLineSym>().LineWidth = 25;
    line.As<TLineSym>().MainLength = 20;
    line.As<TLineSym>().EndLength = 10;
    line.As<TLineSym>().MainGap = 4;
    AddLineSymbol(doc, line, 1000);
    doc.Colors = {QStringLiteral("Brown\tn1\tm56\ty100\tk18")};
    // Zigzags of 0.12 × 0.08 mm every 0.45 mm, some with a curve.
    for (int32_t k = 0; k < 400; ++k) {
        TZelkObject o;
        o.Init(1000, otLine, 0, 0);
        const int32_t x0 = (k % 20) * 45, y0 = -(k / 20) * 45;
        const bool curve = k % 4 == 0;
        for (int32_t i = 0; i < 6; ++i) {
            const int32_t flag = curve && i == 1 ? Bez1Flag : curve && i == 2 ? Bez2Flag : 0;
            o.AddPoint(Pt(x0 + i * 2 + k % 7, y0 - (i % 2) * 8 - k % 5, flag));
        }
        doc.AddObject(o);
    }
    const int32_t w = 24, h = 24;
    RenderTest::TRasterView view(w, h, 5 * 2560);   // 0.5 mm a pixel
    for (bool doubleSize : {false, true}) {
        SCOPED_TRACE(doubleSize ? "anti-aliased" : "plain");
        QByteArray bytes[2];
        uint64_t walks[2];
        for (int skip = 0; skip < 2; ++skip) {
            MainLine::SkipDashesOnOnePixel = skip == 1;
            const uint64_t before = MainLine::DashWalks;
            bytes[skip] = BandedPicture(doc, w, h, doubleSize, 1);
            walks[skip] = MainLine::DashWalks - before;
        }
        EXPECT_TRUE(bytes[1] == bytes[0]);
        EXPECT_NE(bytes[0].count(char(255)), bytes[0].size());
        EXPECT_EQ(walks[0], 400u);
        EXPECT_LT(walks[1], walks[0]);
        EXPECT_GT(walks[1], 0u);
    }
}

// Dashed lines across many bands: zigzags through every band's rows, curves
// (one a loop of no length whose control points reach far), corners, a
// closed ring, a wide line and one with secondary gaps. Drawn in bands, on
// one thread and on several, they draw the bytes of one band.
TEST(LineSymbol, DashedLinesAcrossManyBandsDrawTheBytesOfOneBand) {
    TMemoryRenderDocument doc;
    doc.Colors = {QStringLiteral("Brown\tn1\tm56\ty100\tk18")};
    std::deque<ZelkTest::TSymbolRecordBuilder> records;   // the symbols point into them
    auto addSymbol = [&doc, &records](int32_t number, int16_t width, int16_t secGap) {
        ZelkTest::TSymbolRecordBuilder& line = records.emplace_back(stLineSym, number);
        TLineSym& l = line.As<TLineSym>();
        l.LineColor = 1;
        l.LineWidth = width;
        l.MainLength = 150;
        l.EndLength = 75;
        l.MainGap = 40;
        l.SecGap = secGap;
        AddLineSymbol(doc, line, number);
    };
    addSymbol(1000, 25, 0);
    addSymbol(2000, 150, 0);
    addSymbol(3000, 40, 12);
    auto add = [&doc](int32_t sym, std::initializer_list<TPoint> points) { AddLine(doc, sym, points); };
    // Up and down through the whole view, 0.1 mm a pixel: 120 × 90 pixels.
    TZelkObject zigzag;
    zigzag.Init(1000, otLine, 0, 0);
    for (int32_t i = 0; i <= 24; ++i)
        zigzag.AddPoint(Pt(30 + i * 47, i % 2 ? -880 : -15));
    doc.AddObject(zigzag);
    // Many short steps round a circle.
    TZelkObject circle;
    circle.Init(3000, otLine, 0, 0);
    for (int32_t i = 0; i <= 300; ++i)
        circle.AddPoint(Pt(600 + int32_t(std::lround(380 * std::cos(i * 0.031))),
                           -450 + int32_t(std::lround(380 * std::sin(i * 0.031)))));
    doc.AddObject(circle);
    add(1000, {Pt(40, -60), Pt(300, -900, Bez1Flag), Pt(500, 100, Bez2Flag), Pt(700, -800), Pt(900, -820),
               Pt(900, -820, Bez1Flag), Pt(1100, 50, Bez2Flag), Pt(900, -820), Pt(1150, -100)});
    add(1000, {Pt(100, -850), Pt(100, -450, 0, CornerFlag), Pt(600, -440), Pt(650, -30, 0, DashFlag), Pt(1100, -860)});
    add(1000, {Pt(200, -200), Pt(1000, -200), Pt(1000, -700), Pt(200, -700), Pt(200, -200)});
    add(2000, {Pt(1150, -20), Pt(150, -870)});
    const int32_t w = 120, h = 90;
    RenderTest::TRasterView view(w, h, 10 * LineObjectsU);
    ExpectBandsDrawTheBytesOfOne(doc, w, h, {2, 5, 11});
}

// A view turned over (its rows running up the map, as a mirrored print's
// do) and one turned half round: lines through every band's rows, a ring
// and a tall curve, drawn in bands, draw the bytes of one band.
TEST(LineSymbol, TurnedViewsDrawnInBandsDrawTheBytesOfOneBand) {
    TMemoryRenderDocument doc;
    doc.Colors = {QStringLiteral("Brown\tn1\tm56\ty100\tk18")};
    ZelkTest::TSymbolRecordBuilder line(stLineSym, 1000);
    line.As<TLineSym>().LineColor = 1;
    line.As<TLineSym>().LineWidth = 40;
    AddLineSymbol(doc, line, 1000);
    auto add = [&doc](std::initializer_list<TPoint> points) { AddLine(doc, 1000, points); };
    add({Pt(30, -15), Pt(300, -880), Pt(600, -15), Pt(900, -880), Pt(1150, -40)});
    add({Pt(200, -200), Pt(1000, -200), Pt(1000, -700), Pt(200, -700), Pt(200, -200)});
    add({Pt(40, -60), Pt(300, -900, Bez1Flag), Pt(500, 100, Bez2Flag), Pt(700, -800)});
    add({Pt(560, -440), Pt(640, -460)});
    const int32_t w = 120, h = 90;
    RenderTest::TRasterView view(w, h, 10 * LineObjectsU);
    const int32_t savedThreads = RenderThreads;
    const double zoomX = ZoomX, zoomY = ZoomY;
    const int32_t offsetX = OffsetX, offsetY = OffsetY;
    auto restore = qScopeGuard([=] {
        RenderThreads = savedThreads;
        ZoomX = zoomX;
        ZoomY = zoomY;
        OffsetX = offsetX;
        OffsetY = offsetY;
    });
    auto draw = [&](int32_t bands) { return BandedPicture(doc, w, h, false, bands); };
    for (bool halfRound : {false, true}) {
        SCOPED_TRACE(halfRound ? "turned half round" : "turned over");
        // Row 0 on the map's lower edge, y = -900; turned half round, column 0 on its right edge too.
        ZoomY = -zoomY;
        OffsetY = -900 * LineObjectsU;
        ZoomX = halfRound ? -zoomX : zoomX;
        OffsetX = halfRound ? 1200 * LineObjectsU : 0;
        RenderThreads = 1;
        const QByteArray one = draw(1);
        EXPECT_NE(one.count(char(255)), one.size());
        for (int32_t bands : {2, 5})
            EXPECT_TRUE(draw(bands) == one) << bands << " bands";
        RenderThreads = 4;
        EXPECT_TRUE(draw(5) == one) << "5 bands on 4 threads";
    }
}

// Short strokes of thin and wide pens, round, bevelled and mitred, with a
// corner each, at every row near every band's edge: a band that left out a
// stroke whose pixels reach its rows would lose them. Drawn in bands, on one
// thread and on several, they draw the bytes of one band.
TEST(LineSymbol, ShortStrokesAtEveryRowNearBandEdgesDrawTheBytesOfOneBand) {
    TMemoryRenderDocument doc;
    doc.Colors = {QStringLiteral("Brown\tn1\tm56\ty100\tk18")};
    struct TPen {
        int16_t Width, Style;
    };
    const TPen pens[] = {{10, 0}, {30, 0}, {30, 1}, {20, 4}, {60, 0}, {60, 1}};
    std::deque<ZelkTest::TSymbolRecordBuilder> records;   // the symbols point into them
    const int32_t w = 300, h = 120;
    for (int32_t s = 0; s < int32_t(std::size(pens)); ++s) {
        const int32_t number = 1000 * (s + 1);
        ZelkTest::TSymbolRecordBuilder& line = records.emplace_back(stLineSym, number);
        line.As<TLineSym>().LineColor = 1;
        line.As<TLineSym>().LineWidth = pens[s].Width;
        line.As<TLineSym>().LineStyle = pens[s].Style;
        AddLineSymbol(doc, line, number);
        // Column by column, each 6 pixels (0.6 mm) on, the strokes start a row later.
        for (int32_t offset = 0; offset < 8; ++offset) {
            const int32_t x = 30 + (s * 8 + offset) * 60;
            for (int32_t row = offset; row < h; row += 8)
                AddLine(doc, number, {Pt(x - 10, -row * 10 - 15), Pt(x, -row * 10), Pt(x + 10, -row * 10 - 15)});
        }
    }
    RenderTest::TRasterView view(w, h, 10 * LineObjectsU);
    ExpectBandsDrawTheBytesOfOne(doc, w, h, {2, 3, 5, 7});
}

// Objects that reach two band edges or more are drawn once a colour pass
// and played in the other bands; objects on a band's edge row reach the
// band on either side. A curved double line of two colours, an area with a
// border of another colour, a hatched area (drawn by each band itself), a
// mitred zigzag turning just past the edges and lines exactly on every edge
// of 2, 3 and 5 bands: drawn in bands, on one thread and on several, they
// draw the bytes of one band.
TEST(LineSymbol, ObjectsAcrossBandEdgesAndOnThemDrawTheBytesOfOneBand) {
    TMemoryRenderDocument doc;
    doc.Colors = {QStringLiteral("Black\tn1\tk100"), QStringLiteral("Yellow\tn2\tm27\ty79"),
                  QStringLiteral("Blue\tn3\tc100")};
    std::deque<ZelkTest::TSymbolRecordBuilder> records;   // the symbols point into them
    auto addLine = [&](int32_t number, int16_t width, int16_t style) -> TLineSym& {
        ZelkTest::TSymbolRecordBuilder& line = records.emplace_back(stLineSym, number);
        TLineSym& l = line.As<TLineSym>();
        l.LineColor = 1;
        l.LineWidth = width;
        l.LineStyle = style;
        AddLineSymbol(doc, line, number);
        return l;
    };
    addLine(1000, 25, 0);
    addLine(2000, 60, 4);
    addLine(3000, 40, 1);
    {
        ZelkTest::TSymbolRecordBuilder& street = records.emplace_back(stLineSym, 4000);
        TLineSym& l = street.As<TLineSym>();
        l.DblMode = 1;
        l.DblFlags = 1;
        l.DblWidth = 70;
        l.DblFillColor = 2;
        l.DblLeftColor = 1;
        l.DblRightColor = 1;
        l.DblLeftWidth = 15;
        l.DblRightWidth = 15;
        TRenderSymbol s;
        s.SymNum = 4000;
        s.Otp = otLine;
        s.nColors = 2;
        s.Colors = {2, 1};
        s.Record = street.Finish().data();
        doc.Symbols[4000] = s;
    }
    auto addArea = [&](int32_t number, int16_t hatchMode, std::vector<int16_t> colours) {
        ZelkTest::TSymbolRecordBuilder& area = records.emplace_back(stAreaSym, number);
        TAreaSym& a = area.As<TAreaSym>();
        a.FillOn = hatchMode == 0;
        a.FillColor = 2;
        a.BorderOn = hatchMode == 0;
        a.BorderSym = 2000;
        a.HatchMode = hatchMode;
        a.HatchColor = 3;
        a.HatchLineWidth = 20;
        a.HatchDist = 60;
        a.HatchAngle1 = 450;
        TRenderSymbol s;
        s.SymNum = number;
        s.Otp = otArea;
        s.nColors = int16_t(colours.size());
        s.Colors = colours;
        s.Record = area.Finish().data();
        doc.Symbols[number] = s;
    };
    addArea(5000, 0, {2, 1});
    addArea(6000, 1, {3});
    auto add = [&doc](int32_t sym, std::initializer_list<TPoint> points, uint8_t otp = otLine) {
        TZelkObject o;
        o.Init(sym, otp, 0, 0);
        for (const TPoint& p : points)
            o.AddPoint(p);
        doc.AddObject(o);
    };
    // 120 × 90 pixels at 0.1 mm a pixel: row r at y = -10 r.
    add(4000, {Pt(100, -20), Pt(300, -300, Bez1Flag), Pt(50, -600, Bez2Flag), Pt(400, -870)});
    add(5000, {Pt(500, -40), Pt(700, -80), Pt(760, -860), Pt(520, -820), Pt(500, -40)}, otArea);
    add(6000, {Pt(800, -30), Pt(1150, -30), Pt(1150, -880), Pt(800, -880), Pt(800, -30)}, otArea);
    add(2000, {Pt(880, -10), Pt(960, -178), Pt(1040, -10), Pt(1100, -302), Pt(980, -452), Pt(1100, -548),
               Pt(880, -722), Pt(1120, -885)});
    for (const int32_t row : {18, 30, 36, 45, 54, 60, 72})
        add(row % 2 ? 3000 : 1000, {Pt(20, -10 * row), Pt(1180, -10 * row)});
    const int32_t w = 120, h = 90;
    RenderTest::TRasterView view(w, h, 10 * LineObjectsU);
    ExpectBandsDrawTheBytesOfOne(doc, w, h, {2, 3, 5, 11});
}
