/*
 * Checks the conversions between map units, millimetres, real-world coordinates and pixels, and
 * the view state behind them. Real-world tests build settings from a parameter string and pass
 * them in; the forms without settings read the current document. Pixel tests call ScaleWork first,
 * because it turns a view and a work area into the global zoom factors, offsets, visible rectangle
 * and mark sizes that the pixel functions read. One millimetre is 25600 units and the low byte of
 * a coordinate holds flags, so positions move in steps of 256 units, or 0.01 mm. Failures show up
 * as recorded message boxes.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "coords/CooSys.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "platform/PlatformRegistry.h"
#include "support/TestSupport.h"
#include "document/View.h"

namespace {

// Builds a view that belongs to no document. Offset is the map point at the centre of the work
// area, with y growing upwards; ScaleWork may change both fields of the view it is given.
TView ViewAt(double zoom, TPoint offset) {
    TView v(nullptr);
    v.Zoom = zoom;
    v.Offset = offset;
    return v;
}

// A field in the string is a tab, a letter and a value: m is the scale's denominator, a the map
// angle in degrees, x and y the real-world point at map (0, 0), i the grid key. A field left out
// has its default, such as no angle and no offset.
TScaleAndCooSystem Settings(const char* ps) {
    TScaleAndCooSystem cs;
    cs.LoadFromParameterString(QString::fromUtf8(ps));
    return cs;
}

// The current document, the hooks and the pixel ratio are global, so they go back to neutral after
// a test. The zoom and offsets left by ScaleWork stay, so a pixel test cannot rely on their
// starting values.
class ScaleConversions : public ::testing::Test {
protected:
    void SetUp() override { ZelkTest::ResetBoxes(); }
    void TearDown() override {
        SetCurrentKmd(nullptr);
        // Some hooks capture locals of a test body by reference, so they must not stay installed
        // for a later test's ScaleWork to call.
        ScaleWorkSetScrollbarsHook = nullptr;
        ScaleWorkUpdateStatusBarHook = nullptr;
        DevicePixelRatio = 1;
    }
};

}

TEST_F(ScaleConversions, MillimetresAndMapUnits) {
    struct Case { double mm; int32_t units; };
    // Halves go to the even step of 256: 0.015 mm is 1.5 steps and 0.025 mm is 2.5, and both
    // become 2 steps = 512. -0.005 mm is half a step and becomes 0.
    const Case cases[] = {
        {1, 25600}, {-0.005, 0}, {0.015, 512}, {-1, -25600}, {2000, MaxCoord}, {0.025, 512},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mm2Zelk(c.mm), c.units) << c.mm;
    // The flags are not removed.
    EXPECT_NEAR(Zelk2Mm(25603), 1.000117, 5e-7);
    EXPECT_EQ(Zelk2Mm(-25600), -1);
}

TEST_F(ScaleConversions, RealWorldAndMapWithoutAngle) {
    const TScaleAndCooSystem cs = Settings("\tm10000");
    // 100 m at 1:10,000 is 10 mm on the map, so 10 * 25600 = 256000 units.
    const TPoint p = RealWorld2Zelk(cs, 100, 0);
    EXPECT_EQ(p.x, 256000);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(Zelk2RealWorld(cs, p).x, 100);

    const TScaleAndCooSystem placed = Settings("\tm15000\tx600000\ty5000000");
    // The origin is subtracted before scaling: 600150 - 600000 = 150 m, which at 1:15,000 is 10 mm
    // or 256000 units. 75 m south of the origin is -5 mm or -128000 units.
    const TPoint q = RealWorld2Zelk(placed, 600150, 4999925);
    EXPECT_EQ(q.x, 256000);
    EXPECT_EQ(q.y, -128000);
    const TFPoint back = Zelk2RealWorld(placed, q);
    EXPECT_DOUBLE_EQ(back.x, 600150);
    EXPECT_DOUBLE_EQ(back.y, 4999925);
}

TEST_F(ScaleConversions, RealWorldRoundsToTheNearestHundredthMillimetre) {
    // At 1:10,000 one metre is 0.1 mm = 2560 units; 0.01 mm = 256 units = 0.1 m.
    const TScaleAndCooSystem cs = Settings("\tm10000");
    // The prepared converter, the clamped form and the Try form must round just as RealWorld2Zelk
    // does; otherwise one real-world point would land on different map points depending on the
    // path taken.
    const TRealWorldToMap toMap(cs);
    struct Case { double metres; int32_t units; };
    // 0.06 m is 153.6 units, nearer to 256 than to 0; 0.14 m is 358.4 units, nearer to 256 than to
    // 512. Negative values mirror the positive ones.
    const Case cases[] = {
        {0.04, 0}, {0.06, 256}, {-0.04, 0}, {-0.06, -256}, {0.14, 256}, {0.16, 512}, {-0.16, -512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metres);
        EXPECT_EQ(RealWorld2Zelk(cs, c.metres, c.metres).x, c.units);
        EXPECT_EQ(RealWorld2Zelk(cs, c.metres, c.metres).y, c.units);
        EXPECT_EQ(RealWorld2ZelkClamped(cs, c.metres, 0).x, c.units);
        TPoint p;
        ASSERT_TRUE(toMap.Map(c.metres, c.metres, p));
        EXPECT_EQ(p.x, c.units);
        EXPECT_EQ(p.y, c.units);
        ASSERT_TRUE(TryRealWorld2Zelk(cs, 0, c.metres, p));
        EXPECT_EQ(p.y, c.units);
    }
}

TEST_F(ScaleConversions, MapAngleTurnsTheMapAgainstTheGrid) {
    const TScaleAndCooSystem turned = Settings("\tm10000\ta90");
    // A positive angle turns grid east towards map up, so at 90 degrees the 100 m east become (0,
    // 256000).
    const TPoint p = RealWorld2Zelk(turned, 100, 0);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 256000);
    const TFPoint back = Zelk2RealWorld(turned, p);
    // The turn goes through sine and cosine, which are not exact in floating point, hence a
    // tolerance where the unturned case compares exactly.
    EXPECT_NEAR(back.x, 100, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);

    // The cache follows a change of angle between calls.
    const TScaleAndCooSystem at45 = Settings("\tm10000\ta45");
    const TScaleAndCooSystem at30 = Settings("\tm10000\ta30");
    // The result is dropped: the call fills the cache for 45 degrees, so that a stale entry would
    // spoil the 30 degree result below.
    RealWorld2Zelk(at45, 100, 0);
    const TPoint q = RealWorld2Zelk(at30, 100, 0);
    EXPECT_EQ(q.y, int32_t(std::nearbyint(256000 * 0.5)) & -256);   // sin 30°
    // Masking and rounding agree for these values: 128000 is exactly 500 steps, and about 221702
    // is 866.02 steps, which gives 866 * 256 = 221696 either way.
    EXPECT_EQ(q.x, int32_t(std::nearbyint(256000 * std::cos(30 * 3.141592653589793 / 180))) & -256);
}

TEST_F(ScaleConversions, FlagsSurviveTheWayToTheRealWorld) {
    const TScaleAndCooSystem cs = Settings("\tm10000\ta12.5\tx1000\ty2000");
    const TPoint plain{256000, -512000};
    // Both coordinates are multiples of 256, so the OR puts the flags into an empty low byte, for
    // the negative one too, and leaves the position alone.
    const TPoint flagged{256000 | Bez1Flag, -512000 | HoleFlag};
    const TFPoint a = Zelk2RealWorld(cs, plain);
    const TFPoint b = Zelk2RealWorld(cs, flagged);
    EXPECT_EQ(b.xFlags, 1);
    EXPECT_EQ(b.yFlags, 2);
    EXPECT_EQ(a.xFlags, 0);
    // Exact equality holds only if the flag byte is removed before scaling; a single unit left in
    // would shift the result by 1/2560 m.
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
}

TEST_F(ScaleConversions, InsideTheDrawingAreaInRealWorldTerms) {
    const TScaleAndCooSystem cs = Settings("\tm10000");
    // 20000 m at 1:10,000 is 2000 mm, which is MaxCoord itself, and the edge counts as inside.
    EXPECT_TRUE(TestInOfBoundsRw(cs, 20000, 0));
    EXPECT_TRUE(TestInOfBoundsRw(cs, 20000.04, -20000));   // rounded back onto MaxCoord
    EXPECT_FALSE(TestInOfBoundsRw(cs, 20000.06, 0));       // rounded to the next 0.01 mm
    EXPECT_FALSE(TestInOfBoundsRw(cs, 20000.1, 0));
    EXPECT_FALSE(TestInOfBoundsRw(cs, 0, -20000.1));
    // About 2^32 map units away: must not wrap back into the area.
    EXPECT_FALSE(TestInOfBoundsRw(cs, 1677721.6, 0));
    // 1e300 fits no integer type and converting it would be undefined in C++, so the range has to
    // be checked on the floating-point value.
    EXPECT_FALSE(TestInOfBoundsRw(cs, 1e300, 0));
    // Being outside is an ordinary answer here, not a failure, so no box appears.
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(ScaleConversions, FailuresAreReportedWithNeutralResults) {
    // A scale of 0 makes the conversion impossible. The functions called with it show one box per
    // call and return a zero point, 0 or false.
    const TScaleAndCooSystem noScale = Settings("\tm0");
    EXPECT_EQ(RealWorld2Zelk(noScale, 1.5, 2.25), TPoint());
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains("Scale.RealWorld2Zelk\r\nrX: 1.500rY: 2.250"));
    EXPECT_EQ(RealWorldDistance2Zelk(noScale, 10), 0);
    // (0, 0) would be inside with a valid scale, so this false comes from the failure, and it adds
    // the third box.
    EXPECT_FALSE(TestInOfBoundsRw(noScale, 0, 0));
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 3u);

    // A point that no map coordinate can hold is a failure too, not a wrapped value.
    ZelkTest::ResetBoxes();
    // 1677721.6 m is 2^32 units, whose low 32 bits are zero. A wrapped value would look the same
    // as the neutral point, so the box count is what tells the two apart.
    EXPECT_EQ(RealWorld2Zelk(Settings("\tm10000"), 1677721.6, 0), TPoint());
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
}

// Grid coordinates are in the grid's unit, the paper's scale in ground metres:
// a map 181 mm wide at 1:10,000 covers 1,810 m, shown in feet on a feet grid;
// ground lengths stay in metres.
TEST_F(ScaleConversions, FeetGridsCoverTheGroundInFeet) {
    // unit is the length of one grid unit in metres. With 0.3048 the 1810 m become about 5938.32
    // ft, and multiplying the difference by unit leads back to 1810.
    struct Case { const char* ps; double unit; };
    const Case cases[] = {
        {"\tm10000\tx700000\ty100000\ti66013", 0.3048},        // Arizona East (ft)
        {"\tm10000\tx700000\ty100000\ti66030", 1200.0 / 3937},  // a US-survey-foot grid
        {"\tm10000\tx700000\ty100000\ti2032", 1},               // UTM, metres
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ps);
        const TScaleAndCooSystem cs = Settings(c.ps);
        const TPoint edge{Mm2Zelk(181), Mm2Zelk(-50)};
        const TFPoint rw = Zelk2RealWorld(cs, edge);
        EXPECT_NEAR((rw.x - 700000) * c.unit, 1810, 1e-6);
        EXPECT_NEAR((rw.y - 100000) * c.unit, -500, 1e-6);
        const TPoint back = RealWorld2Zelk(cs, rw.x, rw.y);
        EXPECT_EQ(back.x, edge.x);
        EXPECT_EQ(back.y, edge.y);
        EXPECT_DOUBLE_EQ(Zelk2RealWorldDistance(cs, Mm2Zelk(181)), 1810);
    }
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(ScaleConversions, RealWorldDistances) {
    const TScaleAndCooSystem cs = Settings("\tm10000\ta30\tx5");
    EXPECT_EQ(RealWorldDistance2Zelk(cs, 100), 256000);   // no angle, no offset
    EXPECT_EQ(RealWorldDistance2Zelk(cs, 0.05), 0);       // 128 units masked away
    // The low byte is dropped first, so 256255 units count as 256000 and give exactly 100 m.
    EXPECT_EQ(Zelk2RealWorldDistance(cs, 256000 + 255), 100);
}

TEST_F(ScaleConversions, RealWorldExtentBoundsTheTurnedRectangle) {
    const TScaleAndCooSystem cs = Settings("\tm10000\ta90\tx1000\ty2000");
    const LRect extent{0, 0, 256000, 512000};   // 100 m by 200 m
    // At 90 degrees map up is grid east and map right is grid south: corner (256000, 0) goes to
    // (1000, 1900) and (0, 512000) to (1200, 2000). The smallest and largest values must be taken
    // after turning, because the corners change roles.
    const TFRect r = RealWorldExtent(cs, extent);
    EXPECT_NEAR(r.x1, 1000, 1e-6);
    EXPECT_NEAR(r.x2, 1200, 1e-6);
    EXPECT_NEAR(r.y1, 1900, 1e-6);
    EXPECT_NEAR(r.y2, 2000, 1e-6);
}

TEST_F(ScaleConversions, DrawingAreaChecksCompareRawValues) {
    EXPECT_TRUE(CheckPointInsideDrawingArea({MaxCoord, MinCoord}));
    // Flags are not stripped, so a flagged point on the edge counts as outside. A caller with
    // flagged coordinates has to clear them first.
    EXPECT_FALSE(CheckPointInsideDrawingArea({MaxCoord | 1, 0}));
    EXPECT_FALSE(CheckPointInsideDrawingArea({0, MinCoord - 256}));
    EXPECT_TRUE(CheckRectangleInsideDrawingArea({MinCoord, MinCoord, MaxCoord, MaxCoord}));
    EXPECT_FALSE(CheckRectangleInsideDrawingArea({MinCoord - 256, 0, 0, 0}));
    EXPECT_FALSE(CheckRectangleInsideDrawingArea({0, 0, 0, MaxCoord + 256}));
}

TEST_F(ScaleConversions, RealWorldDecimalsFollowTheZoom) {
    const TScaleAndCooSystem cs = Settings("\tm10000");
    // The decimals match the ground size of a pixel: 8192 units at zoom 1 are 3.2 m, which needs
    // none; zoom 4 gives 0.8 m and one decimal, zoom 40 gives 0.08 m and two. Without a scale the
    // answer is 0.
    EXPECT_EQ(GetRealWorldDecimals(cs, 40), 2);
    EXPECT_EQ(GetRealWorldDecimals(cs, 4), 1);
    EXPECT_EQ(GetRealWorldDecimals(cs, 1), 0);
    EXPECT_EQ(GetRealWorldDecimals(Settings("\tm0"), 40), 0);
}

TEST_F(ScaleConversions, FormsWithoutSettingsReadTheCurrentDocument) {
    TKmd doc;
    doc.ScaleCs->LoadFromParameterString("\tm5000\tx100");
    // The short forms look up the settings at the time of the call. doc is a local object, so it
    // must stop being the current document before the body ends.
    SetCurrentKmd(&doc);
    EXPECT_EQ(RealWorld2Zelk(150, 0).x, 256000);
    EXPECT_EQ(Zelk2RealWorld(TPoint{256000, 0}).x, 150);
    EXPECT_EQ(RealWorldDistance2Zelk(50), 256000);
    SetCurrentKmd(nullptr);
    EXPECT_EQ(RealWorld2Zelk(100, 0).x, 256000);   // the defaults: 1:10,000
}

TEST_F(ScaleConversions, PixelsAtZoomOne) {
    TView view = ViewAt(1, {0, 0});
    ScaleWork(view, TWorkArea{1000, 800});
    // One pixel is 8192 units at zoom 1. ZoomY is negative because map y grows upwards and screen
    // y downwards.
    EXPECT_DOUBLE_EQ(ZoomX, 1.0 / 8192);
    EXPECT_DOUBLE_EQ(ZoomY, -1.0 / 8192);
    // OffsetX and OffsetY are the map point at pixel (0, 0), so one pixel right and down adds to x
    // and subtracts from y.
    EXPECT_EQ(Zelk2ScreenPoint({OffsetX + 8192, OffsetY - 8192}), QPoint(1, 1));
    EXPECT_EQ(Zelk2ScreenPoint({0, 0}), QPoint(500, 400));
    EXPECT_EQ(Screen2Zelk(QPoint(500, 400)), TPoint());
    EXPECT_EQ(Screen2Zelk(QPoint(501, 399)), (TPoint{8192, 8192}));
    EXPECT_EQ(Zelk2ScreenDistance(0), 0);
    EXPECT_EQ(Zelk2ScreenDistance(81920), 10);
    // A screen distance converts to at least 256 units, one map step, so zero or negative pixels
    // do not yield an empty tolerance.
    EXPECT_EQ(Screen2ZelkDistance(0), 256);
    EXPECT_EQ(Screen2ZelkDistance(-5), 256);
    EXPECT_EQ(Screen2ZelkDistance(3), 3 * 8192);
    EXPECT_EQ(BezierTolerance, 128);   // 4 pixels of 0.32 mm in hundredths of a millimetre
    EXPECT_EQ(MarkSizeZelk, 3 * 8192 + 128);
    EXPECT_EQ(SelectToleranceZelk, 3 * 8192 + 128);
    // Far beyond the drawing area the map point is held at ±2^30.
    EXPECT_EQ(Screen2Zelk(QPoint(2000000000, -2000000000)), (TPoint{1073741568, 1073741568}));
    // The two limits differ by one step: the positive one is 2^30 - 256 = 1073741568, with a clear
    // flag byte, the negative one is -2^30 itself.
    EXPECT_EQ(Screen2Zelk(QPoint(-2000000000, 0)).x, -1073741824);
    EXPECT_EQ(Zelk2ScreenZoom1(81920), 10);
    // No offset is added and y is not turned round here, unlike Zelk2ScreenPoint: -16384 stays -2.
    EXPECT_EQ(Zelk2ScreenPointZoom1({8192, -16384}), QPoint(1, -2));
}

TEST_F(ScaleConversions, RectanglesAndPolylinesOnScreen) {
    TView view = ViewAt(2, {0, 0});
    ScaleWork(view, TWorkArea{400, 400});
    // At zoom 2 a pixel is 4096 units, so the rectangle reaches 10 pixels right of and 5 above the
    // centre (200, 200). Its right() and bottom() are the corner pixels themselves, which makes
    // width() 11, and Screen2ZelkRect has to read them the same way.
    const QRect px = Zelk2ScreenRect(LRect{0, 0, 40960, 20480});
    EXPECT_EQ(px.top(), 195);      // the map rectangle's y2
    EXPECT_EQ(px.bottom(), 200);
    EXPECT_EQ(px.left(), 200);
    EXPECT_EQ(px.right(), 210);
    const LRect back = Screen2ZelkRect(px);
    EXPECT_EQ(back, (LRect{0, 0, 40960, 20480}));

    const TPoint poly[] = {{0, 0}, {4096, 0}, {4096, -4096}};
    QPoint pixels[3];
    EXPECT_EQ(Zelk2ScreenPoly(pixels, poly, 3), pixels);
    EXPECT_EQ(pixels[2], QPoint(201, 201));
}

TEST_F(ScaleConversions, ZoomAndScrollStayInsideTheDrawingArea) {
    // 1000 x 800 pixels cannot be zoomed below 0.08, where x is pinned to 0.
    TView view = ViewAt(0.01, {5000000, 0});
    ScaleWork(view, TWorkArea{1000, 800});
    // The least zoom fits the full width: 102400000 units over 1000 pixels are 102400 units a
    // pixel, and 8192 / 102400 = 0.08. ScaleWork writes the corrected zoom and offset back into
    // the view.
    EXPECT_DOUBLE_EQ(view.Zoom, 1000 / 51200000.0 * 4096);
    EXPECT_EQ(view.Offset.x, 0);
    EXPECT_EQ(VisibleMapRect.x1, MinCoord);
    EXPECT_EQ(VisibleMapRect.x2, MaxCoord);

    // Scrolling beyond an edge stops with the visible rectangle at the edge.
    for (const TPoint offset : {TPoint{MaxCoord, MaxCoord}, TPoint{MinCoord, MinCoord}, TPoint{60000000, -70000000}}) {
        TView v = ViewAt(1, offset);
        ScaleWork(v, TWorkArea{1000, 800});
        EXPECT_GE(VisibleMapRect.x1, MinCoord);
        EXPECT_LE(VisibleMapRect.x2, MaxCoord);
        EXPECT_GE(VisibleMapRect.y1, MinCoord);
        EXPECT_LE(VisibleMapRect.y2, MaxCoord);
        // The offsets push towards both ends, so either edge may be the one reached.
        EXPECT_TRUE(VisibleMapRect.x2 == MaxCoord || VisibleMapRect.x1 == MinCoord);
        EXPECT_TRUE(VisibleMapRect.y2 == MaxCoord || VisibleMapRect.y1 == MinCoord);
        EXPECT_EQ(OffsetX, VisibleMapRect.x1);
        EXPECT_EQ(OffsetY, VisibleMapRect.y2);
    }
    TView right = ViewAt(1, {MaxCoord, 0});
    ScaleWork(right, TWorkArea{1000, 800});
    EXPECT_EQ(VisibleMapRect.x2, MaxCoord);
    // Half the visible width is 500 * 8192 = 4096000 units, so the centre stops that far from the
    // edge.
    EXPECT_EQ(right.Offset.x, MaxCoord - 4096000);
}

TEST_F(ScaleConversions, ScrollBarsCountWholeMillimetresDownwards) {
    std::vector<std::pair<int32_t, int32_t>> seen;
    int statusUpdates = 0;
    ScaleWorkSetScrollbarsHook = [&](const TView&, int32_t h, int32_t v) { seen.push_back({h, v}); };
    ScaleWorkUpdateStatusBarHook = [&] { ++statusUpdates; };
    // The position is the offset divided by 25600 and cut towards zero, with y negated: 25599
    // gives 0 on both bars, and y = -51456 gives 2.01, cut to 2.
    for (const TPoint offset : {TPoint{25599, 25599}, TPoint{-25600, -25600}, TPoint{51200, -51456}}) {
        TView v = ViewAt(1, offset);
        ScaleWork(v, TWorkArea{100, 100});
    }
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(0, 0));
    EXPECT_EQ(seen[1], std::make_pair(-1, 1));
    EXPECT_EQ(seen[2], std::make_pair(2, 2));
    EXPECT_EQ(statusUpdates, 3);
}

TEST_F(ScaleConversions, MarkLineWidthGrowsEverySecondStep) {
    struct Case { int32_t markSize, width; };
    // The widths fit (size - 1) / 2 in whole numbers: 4 gives 1, 5 gives 2 and 7 gives 3.
    for (const Case c : {Case{3, 1}, Case{4, 1}, Case{5, 2}, Case{7, 3}}) {
        TView v = ViewAt(1, {0, 0});
        TWorkArea area{100, 100};
        area.MarkSize = c.markSize;
        ScaleWork(v, area);
        EXPECT_EQ(MarkLineWidth, c.width) << c.markSize;
        EXPECT_EQ(MarkSizePx, c.markSize);
    }
}

TEST_F(ScaleConversions, FailingStagesAreReportedAndTheLaterOnesRun) {
    int statusUpdates = 0;
    // Throwing makes the scroll bar stage fail; the status bar hook must still run after it.
    ScaleWorkSetScrollbarsHook = [](const TView&, int32_t, int32_t) { throw std::runtime_error("bar"); };
    ScaleWorkUpdateStatusBarHook = [&] { ++statusUpdates; };
    TView v = ViewAt(0, {0, 0});   // no work area: nothing raises a zoom of 0
    ScaleWork(v, TWorkArea{0, 0});
    EXPECT_EQ(statusUpdates, 1);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 2u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains("Scale.ScaleWork (1)"));
    EXPECT_TRUE(ZelkTest::ShownBoxes()[1].Request.Text.contains("Scale.ScaleWork.SetScrollbarPosition"));
}

TEST_F(ScaleConversions, BackingImageIsScaledOnceByTheDevicePixelRatio) {
    TView v = ViewAt(1, {0, 0});
    // Map (0, 0) falls on logical pixel (50, 25). The ratio is replaced afterwards and before
    // CreateWorkImage, which reads it when it makes the image.
    ScaleWork(v, TWorkArea{100, 50});
    EXPECT_GT(DevicePixelRatio, 0);
    DevicePixelRatio = 2;   // as on a screen with twice the pixel density
    QImage image = CreateWorkImage(100, 50);
    EXPECT_EQ(image.size(), QSize(200, 100));
    EXPECT_EQ(image.deviceIndependentSize(), QSizeF(100, 50));
    image.fill(Qt::white);
    {
        // The inner block ends the painter, so painting is finished before the pixels are read.
        QPainter painter(&image);
        painter.fillRect(QRect(Zelk2ScreenPoint({8192 * 10, -8192 * 5}), QSize(1, 1)), Qt::black);
    }
    // Logical pixel (60, 30) covers device pixels 120..121 and 60..61, and nothing else.
    EXPECT_EQ(image.pixelColor(120, 60), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(121, 61), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(122, 62), QColor(Qt::white));
    // pixelColor counts device pixels. A painter that ignored the ratio would have coloured (60,
    // 30), and one that applied it twice would have missed the 200 by 100 image.
    EXPECT_EQ(image.pixelColor(60, 30), QColor(Qt::white));
}

TEST_F(ScaleConversions, AppliedDpiFromTheSettings) {
    EXPECT_EQ(GetMonitorAppliedDpi(), 96);
    {
        Platform::TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("Control Panel\\Desktop\\WindowMetrics", true));
        registry.WriteInteger("AppliedDPI", 144);
    }
    // The value is read again at this call, so a setting written after the first call takes
    // effect; 96 was the answer without it.
    EXPECT_EQ(GetMonitorAppliedDpi(), 144);
}
