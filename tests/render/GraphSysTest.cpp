// Tests of the drawing layer: state rules, the path, the raster primitives and
// the object-making and counting devices.
#include <gtest/gtest.h>

#include <cmath>

#include "RenderFixture.h"

using namespace GraphSys;
using namespace RenderTest;

namespace {

// Collects the objects devices 8, 11 and 12 append.
struct TAppended {
    std::vector<TZelkObject> Objects;
    TAppended() {
        // The copy is made during the call and takes only the first nItem points, since Poly may
        // be longer than the part in use.
        AppendObjectHook = [this](TZelkObject& o) {
            TZelkObject copy;
            copy.Header() = o.Header();
            copy.Poly.assign(o.Poly.begin(), o.Poly.begin() + o.nItem);
            Objects.push_back(copy);
            return true;
        };
    }
    // The hook holds a pointer to this collector and must not outlive it.
    ~TAppended() { AppendObjectHook = nullptr; }
};

}

TEST(GraphSysState, WidthAndIntensityOutsideTheirRangesBecome100) {
    struct Case { int32_t width, intensity, wantWidth, wantIntensity; };
    // Width is kept from 10 to 150 and intensity from 10 to 100, ends included. Each is judged
    // alone: width 9 becomes 100 while its intensity of 50 stays.
    const Case cases[] = {{9, 50, 100, 50}, {151, 101, 100, 100}, {10, 10, 10, 10}, {150, 9, 150, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        SetLineWidthAndIntensity(c.width, c.intensity, true);
        EXPECT_EQ(LineWidthPercent, c.wantWidth);
        EXPECT_EQ(IntensityPercent, c.wantIntensity);
    }
    // Both percentages are global, so they return to 100 for the tests that follow.
    SetLineWidthAndIntensity(100, 100, false);
}

// The curve tolerance is 4 pixels in hundredths of a millimetre, rounded to
// the nearest: at zoom z of the window (ZoomX = z / 8192) it is 128 / z.
TEST(GraphSysState, ZoomToleranceIsFourPixelsInHundredthsOfAMillimetre) {
    struct Case { double zoom; int32_t want; };
    const Case cases[] = {{1, 128},     {2, 64},      {16, 8},   {0.25, 512}, {5.66, 23},
                          {128 / 42.4, 42}, {128 / 42.6, 43}, {200, 1},  {300, 0}};
    const double savedZoom = ZoomX;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        ZoomX = c.zoom / 8192;
        // For zoom 5.66, 128 / 5.66 is 22.6 and gives 23. The cases at 42.4 and 42.6 lie on either
        // side of a half, and zoom 300 gives 0.43, so a tolerance of 0 is possible.
        EXPECT_EQ(ZoomTolerance(), c.want);
        SetZoomTolerances();
        EXPECT_EQ(BezierTolerance, c.want);
        EXPECT_EQ(MinFlattenTolerance, c.want);
    }
    // The tolerances are derived from ZoomX, so the zoom has to be restored before they are set
    // again.
    ZoomX = savedZoom;
    SetZoomTolerances();
}

TEST(GraphSysPath, LineToDropsOnlyExactRepeats) {
    PathMoveTo(TPoint{256, 256});
    PathLineTo(TPoint{256, 256});
    EXPECT_EQ(PathCount, 1);
    // Points are compared with their flag bits, so a point that differs only in a flag is kept.
    PathLineTo(TPoint{256 | Bez1Flag, 256});   // same place, other flags
    EXPECT_EQ(PathCount, 2);
}

TEST(GraphSysPath, ShapesStartWhereTheyShould) {
    // The point is the centre and 2560 the side, so corners lie 1280 away. The fifth point repeats
    // the first and closes the ring.
    PathSquare(TPoint{25600, 25600}, 2560);
    ASSERT_EQ(PathCount, 5);
    EXPECT_EQ(PathPoints[0], (TPoint{25600 - 1280, 25600 - 1280}));
    EXPECT_EQ(PathPoints[1], (TPoint{25600 + 1280, 25600 - 1280}));   // counter-clockwise
    EXPECT_EQ(PathPoints[4], PathPoints[0]);
    // Here the point is the middle of the base: x runs from -500 to 500 and y from 0 up to 512.
    // The mask keeps the low bits of 500 from being taken for flags.
    PathRectangleOnBase(TPoint{0, 0}, 1000, 512);
    EXPECT_EQ(PathPoints[0], (TPoint{-500 & CoordinateMask, 0}));
    EXPECT_EQ(PathPoints[2], (TPoint{500 & CoordinateMask, 512}));
    PathMoveTo(TPoint{0, 0});
    // The circle is built around the current point, which it replaces: one start point and four
    // Bezier pieces of three points make 13. Diameter 100 puts the start 50 hundredths of a
    // millimetre to the left.
    PathCircle(100);
    EXPECT_EQ(PathCount, 13);
    EXPECT_EQ(PathPoints[0].x & CoordinateMask, -50 * 256);
}

TEST(GraphSysPath, TrimShortEndsDropsTheShorterPieceOnly) {
    struct Case { int32_t first, last; };
    // Two short segments: the shorter one's inner vertex goes, the last on a tie.
    const Case cases[] = {{300, 500}, {500, 300}, {400, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        PathOf({TPoint{0, 0}, TPoint{c.first, 0}, TPoint{c.first + c.last, 0}});
        // With a single inner vertex, dropping either piece leaves the same path. The end points
        // stay, so 300 and 500 become one segment from 0 to 800.
        TrimShortEndPieces(1000);
        ASSERT_EQ(PathCount, 2);
        EXPECT_EQ(PathPoints[0], (TPoint{0, 0}));
        EXPECT_EQ(PathPoints[1], (TPoint{c.first + c.last, 0}));
    }
    // Long first piece, short last piece: only the last goes.
    PathOf({TPoint{0, 0}, TPoint{5000, 0}, TPoint{5100, 0}});
    // 5000 is above the limit of 1000 and 100 is below it. The vertex at 5000 goes, not the end at
    // 5100.
    TrimShortEndPieces(1000);
    ASSERT_EQ(PathCount, 2);
    EXPECT_EQ(PathPoints[1], (TPoint{5100, 0}));
}

TEST(GraphSysPath, CutRepeatedFirstSegmentEndsAtTheRepetition) {
    // The segment from (0, 0) to (10, 0) comes again at the end. Cutting after the fourth point
    // leaves the ring closed, without the second run along its first side.
    PathOf({P(0, 0), P(10, 0), P(10, 10), P(0, 0), P(10, 0)});
    CutRepeatedFirstSegment();
    EXPECT_EQ(PathCount, 4);
}

TEST(GraphSysRaster, StrokesAreSolidAndRespectWidth) {
    TCanvas c;
    PathOf({P(10, 50), P(90, 50)});
    // The stroke covers about y 45 to 55, so row 46 is inside and row 40 outside.
    DrawPath(100, 4);   // 1 mm: 10 pixels, flat caps
    EXPECT_TRUE(c.Dark(50, 50));
    EXPECT_TRUE(c.Dark(50, 46));
    EXPECT_TRUE(c.White(50, 40));
    EXPECT_TRUE(c.White(5, 50));     // flat cap: nothing before the start
}

TEST(GraphSysRaster, LongStrokesAreDrawnInPiecesWithoutGaps) {
    TCanvas c(400, 40);
    PathClear();
    for (int32_t i = 0; i <= 300; ++i)   // 301 points on a zigzag of one pixel
        PathLineTo(P(20 + i, 20 + (i % 2)));
    DrawPath(30, 1);
    // The line swings between rows 20 and 21, so either may be dark; a column with neither would
    // be a gap between two pieces.
    for (int32_t x = 21; x < 320; ++x)
        ASSERT_TRUE(c.Dark(x, 20) || c.Dark(x, 21)) << x;
}

TEST(GraphSysRaster, ThinLinesAreFilledAsThePathFillerWouldAndInDrawingOrder) {
    // Lines of 2 and 3 pixels at many angles, partly outside the raster: the
    // raster's own fill (unclipped) and the path filler (under a clip that
    // keeps everything) must set the same pixels.
    auto draw = [](bool clipped) {
        TCanvas c(120, 100);
        if (clipped) {
            // The clip reaches 5 pixels past the raster on each side, so it removes nothing and
            // only changes the way of filling.
            PathOf({P(-5, -5), P(125, -5), P(125, 105), P(-5, 105), P(-5, -5)});
            EXPECT_EQ(ClipToPath(), 1);
        }
        for (int32_t k = 0; k < 24; ++k) {
            // 24 steps of 0.27 radians go nearly once round. At 70 pixels from (60, 50) many ends
            // leave the 120 by 100 raster; the first lies at x 130.
            const double a = k * 0.27;
            PathOf({P(60, 50), P(60 + int32_t(std::lround(70 * std::cos(a))), 50 + int32_t(std::lround(70 * std::sin(a)))),
                    P(60 + k, 95 - k)});
            DrawPath(k % 2 ? 20 : 30, 0);
        }
        if (clipped)
            EndClip();
        return c.Done();
    };
    const QImage direct = draw(false), byPath = draw(true);
    EXPECT_EQ(direct, byPath);

    TCanvas c;
    PathOf({P(10, 50), P(90, 50)});
    DrawPath(20, 0);
    CurColor = TCmyk{0, 255, 0, 0};
    // The magenta square lies between two black lines in time. A thin line held back and painted
    // after the fill would show at (45, 50).
    PathOf({P(40, 40), P(60, 40), P(60, 60), P(40, 60), P(40, 40)});
    FillPath(false);
    CurColor = TCmyk{0, 0, 0, 255};
    PathOf({P(50, 10), P(50, 90)});
    DrawPath(20, 0);
    EXPECT_EQ(c.Done().pixel(45, 50), qRgb(255, 0, 255));   // the square covers the first line
    EXPECT_TRUE(c.Dark(50, 45));                             // the second line covers the square
    EXPECT_TRUE(c.Dark(20, 50));

    // A raster of two device pixels per pixel (a window on a dense screen) gets the line at its scale.
    TCanvas dense(200, 200);
    // The image is taken out while its pixel ratio changes and selected again so that the device
    // context works with the new ratio.
    dense.DC.SelectImage(nullptr);
    dense.Image.setDevicePixelRatio(2);
    dense.DC.SelectImage(&dense.Image);
    PathOf({P(10, 50), P(90, 50)});
    DrawPath(20, 0);
    // At ratio 2 the line at y 50 falls on device row 100, and row 50 stays empty.
    EXPECT_TRUE(dense.Dark(100, 100));
    EXPECT_TRUE(dense.White(100, 50));
}

TEST(GraphSysRaster, PathWithoutLengthPaintsNothingEvenRound) {
    TCanvas c;
    PathOf({P(50, 50)});
    // The second point is written straight into the array, giving a path of two equal points. Even
    // with round caps, such a path must not leave a dot.
    PathPoints[1] = PathPoints[0];   // PathLineTo would drop the repeat
    PathCount = 2;
    DrawPath(100, 1);
    EXPECT_EQ(c.DarkCount(), 0);
}

TEST(GraphSysRaster, DotSizes) {
    struct Case { int32_t diameterPx10; int32_t wantDark; };
    // Diameter in 0.01 mm; at 10 px/mm 20 is 2 pixels, 10 is 1 pixel.
    const Case cases[] = {{10, 0}, {20, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.diameterPx10);
        TCanvas c;
        PathMoveTo(P(50, 50));
        DrawDot(k.diameterPx10);
        EXPECT_EQ(c.DarkCount(), k.wantDark);
    }
    TCanvas c;
    PathMoveTo(P(50, 50));
    // The radius is 10 pixels: row 42 is 8 from the centre and inside, row 38 is 12 away and
    // outside.
    DrawDot(200);   // 20 pixels
    EXPECT_TRUE(c.Dark(50, 50));
    EXPECT_TRUE(c.Dark(50, 42));
    EXPECT_TRUE(c.White(50, 38));
}

TEST(GraphSysRaster, CircleLineIsCentredOnItsDiameterAndWideOnesAreDots) {
    {
        TCanvas c;
        PathMoveTo(P(50, 50));
        // The first argument is the line width, the second the diameter. The ring lies about 20
        // pixels from the centre, so points 14 and 24 pixels away stay white.
        DrawCircle(20, 400);   // radius 20 px, line 2 px
        EXPECT_TRUE(c.White(50, 50));
        EXPECT_TRUE(c.Dark(70, 50) || c.Dark(69, 50));
        EXPECT_TRUE(c.White(74, 50));
        EXPECT_TRUE(c.White(64, 50));
    }
    TCanvas c;
    PathMoveTo(P(50, 50));
    DrawCircle(300, 200);
    EXPECT_TRUE(c.Dark(50, 50));   // width >= diameter: the dot
}

TEST(GraphSysRaster, FillsOfManyPointsOrHolesAreSplitWithoutSeams) {
    TCanvas c(200, 200);
    PathClear();
    // A 160-point ring (a square with many vertices) around a square hole.
    for (int32_t i = 0; i < 40; ++i) PathLineTo(P(20 + 4 * i, 20));
    for (int32_t i = 0; i < 40; ++i) PathLineTo(P(180, 20 + 4 * i));
    for (int32_t i = 0; i < 40; ++i) PathLineTo(P(180 - 4 * i, 180));
    for (int32_t i = 0; i < 40; ++i) PathLineTo(P(20, 180 - 4 * i));
    PathLineTo(P(20, 20));
    TPoint h = P(80, 80);
    // HoleFlag in y marks the first point of a new ring; the points after it belong to the hole.
    h.y |= HoleFlag;
    PathLineTo(h);
    PathLineTo(P(120, 80));
    PathLineTo(P(120, 120));
    PathLineTo(P(80, 120));
    PathLineTo(P(80, 80));
    FillPath(false);
    EXPECT_TRUE(c.White(100, 100));   // the hole
    EXPECT_TRUE(c.White(10, 10));
    for (int32_t x = 22; x < 178; ++x)
        for (int32_t y : {30, 50, 99, 100, 101, 150}) {
            // The hole and one pixel around it are left out, as edge pixels may fall either way.
            // Rows 99 to 101 cross the middle, where a seam between pieces would show.
            if (x < 79 || x > 121 || y < 79 || y > 121) {
                ASSERT_TRUE(c.Dark(x, y)) << x << "," << y;
            }
        }
}

TEST(GraphSysRaster, HatchDirectionAndPhaseFollowTheColourNumber) {
    struct Case { int32_t colour; int32_t dx, dy; };   // a painted pixel repeats along (dx, dy)
    // Colours 4 to 7 stand for horizontal, vertical and the two diagonal directions.
    const Case cases[] = {{4, 1, 0}, {5, 0, 1}, {6, 1, 1}, {7, 1, -1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.colour);
        TCanvas c(64, 64);
        SetHatchAreas(true);
        ActColor = k.colour;
        PathOf({P(0, 0), P(64, 0), P(64, 64), P(0, 64), P(0, 0)});
        FillPath(true);
        const QImage& im = c.Done();
        int dark = 0;
        // A margin of 8 pixels keeps the neighbour looked up below inside the raster.
        for (int y = 8; y < 56; ++y)
            for (int x = 8; x < 56; ++x)
                if (qGray(im.pixel(x, y)) < 128) {
                    ++dark;
                    ASSERT_LT(qGray(im.pixel(x + k.dx, y + k.dy)), 128) << x << "," << y;
                }
        EXPECT_GT(dark, 0);
        // The hatch must leave more than half of the 48 by 48 pixels unpainted, so a solid fill
        // fails.
        EXPECT_LT(dark, 48 * 48 / 2);
    }
    // Colours 5 and 13 differ only in phase: origin (1, 0) against (3, 0).
    auto column = [](int32_t colour) {
        TCanvas c(32, 32);
        SetHatchAreas(true);
        ActColor = colour;
        PathOf({P(0, 0), P(32, 0), P(32, 32), P(0, 32), P(0, 0)});
        FillPath(true);
        // The first dark column of row 16, modulo 8, gives the phase of the vertical lines; -1
        // means nothing was painted.
        for (int x = 0; x < 32; ++x)
            if (c.Dark(x, 16))
                return x % 8;
        return -1;
    };
    // Adding 8 keeps the remainder from going negative when the first phase is the smaller one: 3
    // - 1 gives 2, and so does 0 - 6 + 8.
    EXPECT_EQ((column(13) - column(5) + 8) % 8, 2);
}

TEST(GraphSysRaster, ClipResults) {
    TCanvas c;
    PathOf({P(10, 10), P(20, 10)});
    EXPECT_EQ(ClipToPath(), 2);   // fewer than 3 points
    PathClear();
    // 65 points are one more than a clip path may have.
    for (int32_t i = 0; i < 65; ++i) PathLineTo(P(10 + i, 10 + (i % 2) * 10));
    EXPECT_EQ(ClipToPath(), 0);   // more than 64
    PathOf({P(10, 10), P(30, 10), P(30, 30), P(10, 10)});
    PathPoints[2].y |= HoleFlag;
    EXPECT_EQ(ClipToPath(), 0);   // a hole
    PathOf({P(500, 500), P(600, 500), P(600, 600), P(500, 500)});
    EXPECT_EQ(ClipToPath(), 2);   // outside the view
    PathOf({P(10, 10), P(40, 10), P(40, 40), P(10, 40), P(10, 10)});
    ASSERT_EQ(ClipToPath(), 1);
    PathOf({P(0, 25), P(99, 25)});
    // The line crosses the whole raster, but only its part between x 10 and 40 passes the clip.
    DrawPath(20, 4);
    EndClip();
    EXPECT_TRUE(c.Dark(20, 25));
    EXPECT_TRUE(c.White(60, 25));   // cut off by the clip
    // The result also depends on the device: the same kind of triangle gives 1 when objects are
    // made and 2 when strokes are merely counted.
    OutputDevice = odGraphicObjects;
    PathOf({P(10, 10), P(40, 10), P(40, 40), P(10, 10)});
    EXPECT_EQ(ClipToPath(), 1);
    OutputDevice = odCountPaths;
    EXPECT_EQ(ClipToPath(), 2);
}

TEST(GraphSysRaster, PrinterBevelChainHasNoGapsAtSharpTurns) {
    TCanvas c(200, 200, odPrinter);
    PathOf({P(20, 180), P(100, 20), P(180, 180), P(60, 120), P(175, 118)});
    DrawPath(50, 2);   // 0.5 mm bevel: filled as quadrilaterals
    auto along = [&](TPoint a, TPoint b) {
        for (int i = 1; i < 20; ++i) {
            // Takes 19 points between the ends and turns each back into a pixel; y changes sign
            // because the coordinates run upwards and the rows downwards.
            const int x = (a.x + (b.x - a.x) * i / 20) / Px, y = -(a.y + (b.y - a.y) * i / 20) / Px;
            if (!c.Dark(x, y))
                return false;
        }
        return true;
    };
    EXPECT_TRUE(along(P(20, 180), P(100, 20)));
    EXPECT_TRUE(along(P(100, 20), P(180, 180)));
    EXPECT_TRUE(along(P(60, 120), P(175, 118)));   // nearly a reversal before it
    EXPECT_TRUE(c.Dark(100, 21));
}

TEST(GraphSysDevices, GraphicObjectDeviceMakesOneObjectPerStroke) {
    // The collector has to exist before anything is drawn, as objects reach it only through its
    // hook.
    TAppended appended;
    TCanvas c(100, 100, odGraphicObjects);
    ActColor = 7;
    PathOf({P(10, 10), P(50, 10), P(50, 50), P(10, 10)});
    DrawPath(35, 4);
    PathOf({P(0, 0), P(5, 5)});
    DrawPath(20, 1);
    PathOf({P(0, 0)});
    DrawPath(20, 1);   // one point: nothing
    PathOf({P(0, 0), P(5, 5)});
    DrawPath(0, 1);    // width 0: nothing
    ASSERT_EQ(appended.Objects.size(), 2u);
    const TZelkObject& o = appended.Objects[0];
    EXPECT_EQ(o.Sym, symGraphicObject);
    EXPECT_EQ(o.Otp, otLine);
    EXPECT_EQ(o.Col, 7);
    EXPECT_EQ(o.LineWidth, 35);
    EXPECT_EQ(o.DiamFlags, 4);
    EXPECT_EQ(o.nItem, 4u);   // the closed ring is not doubled
}

TEST(GraphSysDevices, ObjectDevicesKeepAreasWholeAndTakeTheirColours) {
    TAppended appended;
    TCanvas c(100, 100, odGraphicObjects);
    ActColor = 3;
    // Five points of the outer ring and four of the hole give one object of nine points, with the
    // hole starting at index 5.
    PathOf({P(0, 0), P(90, 0), P(90, 90), P(0, 90), P(0, 0)});
    TPoint h = P(30, 30);
    h.y |= HoleFlag;
    PathLineTo(h);
    PathLineTo(P(60, 30));
    PathLineTo(P(60, 60));
    PathLineTo(P(30, 30));
    FillPath(true);
    ASSERT_EQ(appended.Objects.size(), 1u);
    EXPECT_EQ(appended.Objects[0].Otp, otArea);
    EXPECT_EQ(appended.Objects[0].nItem, 9u);
    EXPECT_TRUE(appended.Objects[0].Poly[5].y & HoleFlag);

    OutputDevice = odLayoutObjects;
    CurColor = TCmyk{1, 2, 3, 4};
    PathMoveTo(P(10, 10));
    DrawDot(100);    // a Bezier circle filled: one area
    PathMoveTo(P(10, 10));
    DrawCircle(10, 100);   // one line
    ASSERT_EQ(appended.Objects.size(), 3u);
    EXPECT_EQ(appended.Objects[1].Sym, symLayoutObject);
    EXPECT_EQ(appended.Objects[1].Otp, otArea);
    EXPECT_EQ(appended.Objects[1].nItem, 13u);
    // The colour comes from CurColor, not from ActColor, which is still 3. Cyan is the lowest byte
    // and black the highest.
    EXPECT_EQ(appended.Objects[1].Col, 0x04030201);
    EXPECT_EQ(appended.Objects[2].Otp, otLine);
    OutputDevice = odImageObjects;
    PathOf({P(0, 0), P(10, 0), P(10, 10), P(0, 0)});
    FillSmallArea();
    ASSERT_EQ(appended.Objects.size(), 4u);
    EXPECT_EQ(appended.Objects[3].Sym, symImageObject);
}

TEST(GraphSysDevices, CountingDeviceCountsStrokesOnly) {
    TCanvas c(100, 100, odCountPaths);
    DrawPathCount = 0;
    for (int i = 0; i < 3; ++i) {
        PathOf({P(0, 0), P(10, 10)});
        DrawPath(10, 1);
    }
    PathOf({P(0, 0), P(10, 0), P(10, 10), P(0, 0)});
    // A fill and a dot leave the count alone, so it stays at the three strokes made in the loop.
    FillPath(false);
    PathMoveTo(P(5, 5));
    DrawDot(50);
    EXPECT_EQ(DrawPathCount, 3);
}

TEST(GraphSysDevices, SymbolElementRecordsDropWhatNoLongerFits) {
    TCanvas c(100, 100, odSymbolElements);
    OffsetX = 1000;
    OffsetY = 2000;
    ActColor = 9;
    SymElementCount = 0;
    PathOf({TPoint{1256, 2512}, TPoint{5000, 6000}});
    DrawPath(25, 1);
    // A record takes two units for the head and one for each point, so two points need four units
    // and the coordinates start at index 2.
    ASSERT_EQ(SymElementCount, 4);
    TSymElt head;
    std::memcpy(&head, &SymElementBuffer[0], sizeof head);
    EXPECT_EQ(head.stType, 1);
    EXPECT_EQ(head.stFlags, 1);
    EXPECT_EQ(head.stColor, 9);
    EXPECT_EQ(head.stLineWidth, 25);
    EXPECT_EQ(head.stnPoly, 2);
    int32_t xy[2];
    std::memcpy(xy, &SymElementBuffer[2], 8);
    // The offset is subtracted: 1256 - 1000 is 256, and 2512 - 2000 is 512.
    EXPECT_EQ(xy[0], 256);   // relative to the offset
    EXPECT_EQ(xy[1], 512);

    SymElementCount = 32760;
    PathClear();
    for (int i = 0; i < 7; ++i) PathLineTo(TPoint{i * 256, 0});
    // Seven points and the head would bring the count to 32769. The record is dropped whole and
    // the count stays where it was.
    DrawPath(10, 1);            // 9 units: does not fit
    EXPECT_EQ(SymElementCount, 32760);
    PathMoveTo(TPoint{0, 0});
    // A record dropped earlier does not close the buffer: this shorter one, a head and one point,
    // is still stored at 32760.
    DrawDot(50);                // 3 units: fits
    EXPECT_EQ(SymElementCount, 32763);
    std::memcpy(&head, &SymElementBuffer[32760], sizeof head);
    EXPECT_EQ(head.stType, 4);
    EXPECT_EQ(head.stDiameter, 50);
}
