// The map object's geometry: queries, transformations with their flags,
// curve flattening, reversal and pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "coords/Scale.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/MatrixPolyRect.h"
#include "document/ZelkObject.h"
#include "document/ZelkObjectTools.h"
#include "support/TestSupport.h"

namespace {

constexpr int32_t U = 256;        // one map unit (1/100 mm)
constexpr int32_t Mm = 25600;

TZelkObject Make(uint8_t otp, std::initializer_list<TPoint> pts, int16_t ang = 0)
{
    TZelkObject o;
    o.Init(101000, otp, 0, ang);
    for (const TPoint& p : pts)
        o.AddPoint(p);
    return o;
}

std::vector<TPoint> Points(const TZelkObject& o) { return {o.Poly.begin(), o.Poly.begin() + o.nItem}; }

// Puts back the program-wide values these tests touch.
struct TGlobalsGuard {
    int32_t Hole = SelectedHoleIndex;
    TMainObjectIndex Main = MainObjectIndex;
    TZelkObject Edit = LMain;
    int32_t MarkSize = MarkSizeZelk, SelectTolerance = SelectToleranceZelk;
    ~TGlobalsGuard()
    {
        SelectedHoleIndex = Hole;
        MainObjectIndex = Main;
        LMain = Edit;
        MarkSizeZelk = MarkSize;
        SelectToleranceZelk = SelectTolerance;
    }
};

}

TEST(ZelkObjectGeometry, RingQueries)
{
    // Outer ring 0..3, hole 4..6, hole 7..8.
    TZelkObject a = Make(otArea, {{0, 0}, {10 * U, 0}, {10 * U, 10 * U}, {0, 10 * U},
                                  {U, U | HoleFlag}, {2 * U, U}, {2 * U, 2 * U},
                                  {5 * U, 5 * U | HoleFlag}, {6 * U, 5 * U}});
    uint32_t first = 99;
    EXPECT_TRUE(a.HasHoles(first));
    EXPECT_EQ(first, 4u);
    EXPECT_EQ(a.CountPolyItemsUntilHole(), 4u);
    EXPECT_EQ(a.HowManyElementsInAreaObject(), 3u);
    struct Case { uint32_t from; uint32_t toHoleOrEnd; uint32_t backToHole; };
    const Case cases[] = {{0, 4, 0}, {2, 2, 2}, {4, 0, 0}, {5, 2, 1}, {8, 1, 1}, {3, 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(a.HowManyPointsToHoleOrEnd(c.from), c.toHoleOrEnd);
        EXPECT_EQ(a.HowManyPointsBackToHoleOrStart(c.from), c.backToHole);
    }
    TZelkObject line = Make(otLine, {{0, 0}, {U, 0}});
    EXPECT_FALSE(line.HasHoles());
    EXPECT_EQ(line.CountPolyItemsUntilHole(), 2u);
    EXPECT_EQ(line.HowManyElementsInAreaObject(), 0u);
    uint32_t at = 7;
    EXPECT_TRUE(a.PointExists({U, U | HoleFlag}, at));
    EXPECT_EQ(at, 4u);
    EXPECT_FALSE(a.PointExists({U, U}, at));   // flags count
    EXPECT_EQ(at, 0u);
}

TEST(ZelkObjectGeometry, BezierOnlyAllowsOneStraightSegmentBetweenCurves)
{
    const TPoint v{0, 0}, b1{U | Bez1Flag, 0}, b2{U | Bez2Flag, 0};
    struct Case { const char* what; std::vector<TPoint> pts; bool only; };
    const Case cases[] = {
        {"vertex curve vertex vertex curve", {v, b1, b2, v, v, b1, b2, v}, true},
        {"two plain vertices first", {v, v, b1, b2, v}, false},
        {"no curve at all", {v, v}, false},
        {"three plain vertices after a curve", {v, b1, b2, v, v, v, b1, b2, v}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TZelkObject o = Make(otLine, {});
        for (const TPoint& p : c.pts)
            o.AddPoint(p);
        EXPECT_EQ(o.IsBezierOnly(), c.only);
    }
}

TEST(ZelkObjectGeometry, MeasuresAndShapes)
{
    TZelkObject line = Make(otLine, {{0, 0}, {100 * Mm, 0}});
    EXPECT_DOUBLE_EQ(line.GetLineLength(), 10000);
    EXPECT_DOUBLE_EQ(line.GetLineLengthM(15000), 1500);
    TZelkObject square = Make(otArea, {{0, 0}, {10 * Mm, 0}, {10 * Mm, 10 * Mm}, {0, 10 * Mm}, {0, 0}});
    EXPECT_NEAR(square.GetAreaSize(), 1e6, 1);
    EXPECT_NEAR(square.GetAreaSizeM(10000), 100 * 100, 0.01);
    EXPECT_TRUE(square.IsShapeHorizontalRectangle());
    TZelkObject diamond = Make(otArea, {{0, 0}, {5 * Mm, 5 * Mm}, {0, 10 * Mm}, {-5 * Mm, 5 * Mm}, {0, 0}});
    EXPECT_FALSE(diamond.IsShapeHorizontalRectangle());
    LRect r{1, 2, 3, 4};
    square.GetCoordinatesExtent(r, 9);   // past the end: unchanged
    EXPECT_EQ(r, (LRect{1, 2, 3, 4}));
    square.GetCoordinatesExtent(r, 0);
    EXPECT_EQ(r, (LRect{0, 0, 10 * Mm, 10 * Mm}));
    EXPECT_EQ(square.GetCentroidFromCoordinatesExtent(), (TPoint{5 * Mm, 5 * Mm}));
}

TEST(ZelkObjectGeometry, TransformationsKeepFlags)
{
    const TPoint flagged{10 * U | VirtualGapFlag | Bez1Flag, 20 * U | CornerFlag | DashFlag};
    struct Case {
        const char* what;
        std::function<bool(TZelkObject&)> op;
        TPoint expect;
        bool result;
    };
    const Case cases[] = {
        {"shift", [](TZelkObject& o) { o.Shift(5 * U + 7, -3 * U, false); return true; },
         {15 * U | VirtualGapFlag | Bez1Flag, 17 * U | CornerFlag | DashFlag}, true},
        {"move", [](TZelkObject& o) { return o.MoveObject(U + 1, 2 * U); },
         {11 * U | VirtualGapFlag | Bez1Flag, 22 * U | CornerFlag | DashFlag}, true},
        {"enlarge", [](TZelkObject& o) { return o.Enlarge(2, -1); },
         {20 * U | VirtualGapFlag | Bez1Flag, -20 * U | CornerFlag | DashFlag}, true},
        {"mirror x", [](TZelkObject& o) { return o.Mirror(true, 100 * U, 0); },
         {190 * U | VirtualGapFlag | Bez1Flag, 20 * U | CornerFlag | DashFlag}, true},
        {"rotate 90 about (10, 0)", [](TZelkObject& o) { o.RotatePoly(10 * U, 0, 900, 0, 1); return true; },
         {-10 * U | VirtualGapFlag | Bez1Flag, 0 | CornerFlag | DashFlag}, true},
        {"scale element about (10, 20)", [](TZelkObject& o) { return o.ScaleSymbolElement(10 * U + 9, 20 * U, 3, 3, false); },
         flagged, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TZelkObject o = Make(otLine, {flagged, {0, 0}});
        EXPECT_EQ(c.op(o), c.result);
        EXPECT_EQ(o.Poly[0], c.expect);
    }
}

TEST(ZelkObjectGeometry, DrawingAreaLimitsMovingAndScaling)
{
    // One vertex would go past 2,000 mm: it stays, the others move.
    TZelkObject o = Make(otLine, {{1990 * Mm, 0}, {0, 0}});
    EXPECT_FALSE(o.MoveObject(20 * Mm, Mm));
    EXPECT_EQ(Points(o), (std::vector<TPoint>{{1990 * Mm, 0}, {20 * Mm, Mm}}));
    TZelkObject e = Make(otLine, {{1500 * Mm, 0}, {Mm, Mm}});
    EXPECT_FALSE(e.Enlarge(2, 2));
    EXPECT_EQ(Points(e), (std::vector<TPoint>{{1500 * Mm, 0}, {2 * Mm, 2 * Mm}}));
    // Shift does not test.
    TZelkObject s = Make(otLine, {{1990 * Mm, 0}});
    s.Shift(20 * Mm, 0, false);
    EXPECT_EQ(s.Poly[0].x, 2010 * Mm);
}

// Each coordinate as scaling it alone with the library's rounding gives it:
// to whole map units, a 256th half to even; a point that would leave the
// drawing area stays and makes the result false. Huge factors too.
TEST(ZelkObjectGeometry, ScalingRoundsEachCoordinateAsTheLibraryDoes)
{
    const TPoint points[] = {{U | 1, -2 * U | 0xFF}, {3 * U, 5 * U | HoleFlag}, {-7 * U, 9 * U},
                             {INT32_MIN | 3, INT32_MAX}, {1999 * Mm, -1999 * Mm}, {0, 0}, {-12345 * U, 6789 * U + 1}};
    struct Case { double sx, sy; TPoint centre; };
    const Case cases[] = {{1.5, -1.5, {0, 0}},   {-1.5, 1.5, {3 * U, -U}}, {0.1, 10, {0, 0}},
                          {2.0 / 3, 0.5, {-U, 0}}, {1, 1, {0, 0}},           {1e-310, -0.25, {5 * U, 5 * U}},
                          {3e8, 1, {0, 0}},       {-10, 0.01, {100 * U, -100 * U}}};
    for (const Case& c : cases) {
        for (uint32_t n = 1; n <= std::size(points); ++n) {
            SCOPED_TRACE(testing::Message() << c.sx << " x " << c.sy << ", " << n << " points");
            TZelkObject o = Make(otLine, {});
            bool all = true;
            std::vector<TPoint> want;
            for (uint32_t i = 0; i < n; ++i) {
                const TPoint p = points[i];
                o.AddPoint(p);
                const auto scaled = [](double v) {
                    return std::clamp(std::nearbyint(v / 256) * 256, -1073741824.0, 1073741823.0);
                };
                const double x = scaled(c.centre.x + ((p.x & CoordinateMask) - double(c.centre.x)) * c.sx);
                const double y = scaled(c.centre.y + ((p.y & CoordinateMask) - double(c.centre.y)) * c.sy);
                const bool inside = std::abs(x) <= DrawingAreaMax && std::abs(y) <= DrawingAreaMax;
                all = all && inside;
                want.push_back(inside ? TPoint{int32_t(x) | (p.x & FlagByteMask), int32_t(y) | (p.y & FlagByteMask)} : p);
            }
            EXPECT_EQ(o.ScaleSymbolElement(c.centre.x, c.centre.y, c.sx, c.sy, false), all);
            EXPECT_EQ(Points(o), want);
        }
    }
}

TEST(ZelkObjectGeometry, EnlargeByMinusOneKeepsRectangleCornerOrder)
{
    TZelkObject r = Make(otRectangle, {{0, 0}, {10 * U, 0}, {10 * U, 5 * U}, {0, 5 * U}});
    EXPECT_TRUE(r.Enlarge(-1, 1));
    EXPECT_EQ(Points(r), (std::vector<TPoint>{{-10 * U, 0}, {0, 0}, {0, 5 * U}, {-10 * U, 5 * U}}));
    EXPECT_TRUE(r.Enlarge(1, -1));
    EXPECT_EQ(Points(r), (std::vector<TPoint>{{-10 * U, -5 * U}, {0, -5 * U}, {0, 0}, {-10 * U, 0}}));
}

TEST(ZelkObjectGeometry, RotateByAngle)
{
    TZelkObject p = Make(otPoint, {{10 * U, 0}}, 1750);
    EXPECT_TRUE(p.RotateByAngle(10, true, false));
    EXPECT_EQ(p.Ang, -1750);

    // A turned rectangle turns all its corners, whichever option turns it.
    struct Case { bool symbolRotated, direction; int16_t ang; TPoint corner2; };
    const Case cases[] = {
        {true, false, 900, {-5 * U, 20 * U}},
        {false, true, 900, {-5 * U, 20 * U}},
        {false, false, 0, {10 * U, 15 * U}},   // moves with corner 0 without turning
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbolRotated * 2 + c.direction);
        TZelkObject r = Make(otRectangle, {{10 * U, 0}, {20 * U, 0}, {20 * U, 5 * U}, {10 * U, 5 * U}});
        EXPECT_TRUE(r.RotateByAngle(90, c.symbolRotated, c.direction));
        EXPECT_EQ(r.Poly[0], (TPoint{0, 10 * U}));
        EXPECT_EQ(r.Poly[2], c.corner2);
        EXPECT_EQ(r.Ang, c.ang);
    }
    TZelkObject far = Make(otLine, {{1999 * Mm, 1999 * Mm}});
    EXPECT_FALSE(far.RotateByAngle(45, false, false));
}

TEST(ZelkObjectGeometry, MovesAlongTheObjectAngle)
{
    TZelkObject p = Make(otPoint, {{U | Bez1Flag, 0}}, 0);
    TZelkObject moved;
    EXPECT_TRUE(p.MoveAccordingObjectAngle(moved, 100));   // points: angle + 90 degrees
    EXPECT_EQ(moved.Poly[0], (TPoint{U, 100 * U}));
    TZelkObject t = Make(otFormattedText, {{0, 0}, {U, 0}, {U, U}, {0, U}}, 900);
    t.Text = QStringLiteral("x");
    EXPECT_TRUE(t.MoveAccordingObjectAngle(moved, 10));
    EXPECT_EQ(moved.Poly[2], (TPoint{U, 11 * U}));
    TZelkObject line = Make(otLine, {{0, 0}, {U, 0}});
    EXPECT_FALSE(line.MoveAccordingObjectAngle(moved, 10));
}

TEST(ZelkObjectGeometry, VertexEditing)
{
    // A curve split at its middle: P0, Q0, R0, new vertex, R1, Q2, P3.
    TZelkObject c = Make(otLine, {{0, VirtualGapFlag * 0 | 0}, {0 | Bez1Flag, 100 * U}, {100 * U | Bez2Flag, 100 * U},
                                  {100 * U, 0}});
    c.Poly[0].x |= LeftSidelineGapFlag;
    c.InsertBezierPointAtIndex({50 * U, 75 * U}, 0, 0.5, 0, CornerFlag);
    ASSERT_EQ(c.nItem, 7u);
    const int32_t g = LeftSidelineGapFlag;
    EXPECT_EQ(Points(c), (std::vector<TPoint>{{g, 0}, {g | Bez1Flag, 50 * U}, {25 * U | g | Bez2Flag, 75 * U},
                                              {50 * U | g, 75 * U | CornerFlag}, {75 * U | g | Bez1Flag, 75 * U},
                                              {100 * U | g | Bez2Flag, 50 * U}, {100 * U, 0}}));
    c.InsertBezierPointAtIndex({0, 0}, 5, 0.5, 0, 0);   // no curve starts there
    EXPECT_EQ(c.nItem, 7u);

    TZelkObject tail = Make(otLine, {{0, 0}, {U, 0}, {2 * U | Bez1Flag, 0}, {3 * U | Bez2Flag, 0}});
    tail.DeleteBezierPointsAfterLastVertex();
    EXPECT_EQ(tail.nItem, 2u);

    TZelkObject dup = Make(otLine, {{0, 0}, {0, 0}, {U, 0}, {2 * U, 0}});
    EXPECT_EQ(dup.RemoveDuplicateVertices(0), 1u);
    TZelkObject pt = Make(otPoint, {{0, 0}, {0, 0}});
    EXPECT_EQ(pt.RemoveDuplicateVertices(0), 0u);

    TZelkObject flags = Make(otLine, {{U | Bez1Flag | LeftSidelineGapFlag | VirtualGapFlag, RightSidelineGapFlag | CornerFlag}});
    flags.DeleteBorderGapAndSideLineGapFlags(0);
    EXPECT_EQ(flags.Poly[0], (TPoint{U | Bez1Flag, CornerFlag}));
    flags.ReverseBezierFlags(0);
    EXPECT_EQ(flags.Poly[0].x, U | Bez2Flag);

    TZelkObject rect = Make(otLine, {{U | VirtualGapFlag, 2 * U}});
    rect.Create4PointRect(0, 10 * U, 5 * U);
    EXPECT_EQ(rect.nItem, 1u);
    EXPECT_EQ(rect.Poly[2], (TPoint{11 * U | VirtualGapFlag, 7 * U}));
    EXPECT_EQ(rect.Poly[4], rect.Poly[0]);
}

TEST(ZelkObjectGeometry, RemoveInvalidHoles)
{
    const TPoint o0{0, 0}, o1{10 * U, 0}, o2{10 * U, 10 * U}, h{U, U | HoleFlag}, p{2 * U, U}, q{2 * U, 2 * U};
    struct Case { const char* what; std::vector<TPoint> pts; uint32_t removed; uint32_t left; };
    const Case cases[] = {
        {"one-coordinate hole before a hole of four", {o0, o1, o2, h, h, p, q, p}, 1, 7},
        {"two-coordinate hole at the end", {o0, o1, o2, h, p}, 2, 3},
        {"one-coordinate hole on the last index stays", {o0, o1, o2, h}, 0, 4},
        {"good hole", {o0, o1, o2, h, p, q}, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TZelkObject a = Make(otArea, {});
        for (const TPoint& pt : c.pts)
            a.AddPoint(pt);
        EXPECT_EQ(a.RemoveInvalidHoles(), c.removed);
        EXPECT_EQ(a.nItem, c.left);
    }
    TZelkObject line = Make(otLine, {o0, h});
    EXPECT_EQ(line.RemoveInvalidHoles(), 0u);
}

TEST(ZelkObjectGeometry, FlatteningCurves)
{
    // End points 0.1 mm apart: two points, the middle and the end vertex.
    TZelkObject small = Make(otLine, {{0, 0}, {0 | Bez1Flag, 5 * U}, {10 * U | Bez2Flag, 5 * U},
                                      {10 * U | LeftSidelineGapFlag, 0 | CornerFlag}});
    EXPECT_TRUE(small.ToPolyline());
    ASSERT_EQ(small.nItem, 3u);
    EXPECT_EQ(small.Poly[2], (TPoint{10 * U | LeftSidelineGapFlag, CornerFlag}));
    EXPECT_EQ(small.Poly[1].x & 0xFF, 0);

    TZelkObject straight = Make(otLine, {{0, 0}, {U, U}, {2 * U, 0}});
    const auto before = Points(straight);
    EXPECT_TRUE(straight.ToPolyline());
    EXPECT_EQ(Points(straight), before);
    TZelkObject point = Make(otPoint, {{0, 0}, {U, 0}});
    EXPECT_FALSE(point.ToPolyline());

    // ConvertBezPolyToPoints: the end vertex keeps its X flags only.
    TZelkObject any = Make(otRectangle, {{0, 0}, {0 | Bez1Flag, 500 * U}, {500 * U | Bez2Flag, 500 * U},
                                         {500 * U | VirtualGapFlag, 0 | CornerFlag}});
    any.ConvertBezPolyToPoints();
    EXPECT_EQ(any.Poly[any.nItem - 1], (TPoint{500 * U | VirtualGapFlag, 0}));
    EXPECT_GE(any.nItem, 3u);
}

TEST(ZelkObjectGeometry, ReverseMovesSegmentFlags)
{
    TGlobalsGuard guard;
    TZelkObject ab = Make(otLine, {{0 | LeftSidelineGapFlag, 0}, {10 * U, 0}});
    ab.ReversePoly();
    EXPECT_EQ(Points(ab), (std::vector<TPoint>{{10 * U, RightSidelineGapFlag}, {0, 0}}));
    ab.ReversePoly();
    EXPECT_EQ(Points(ab), (std::vector<TPoint>{{0 | LeftSidelineGapFlag, 0}, {10 * U, 0}}));

    // A curve: its start vertex's flags go to its new start, Bez flags exchange.
    TZelkObject c = Make(otLine, {{0 | VirtualGapFlag, 0}, {0 | Bez1Flag | VirtualGapFlag, U},
                                  {U | Bez2Flag | VirtualGapFlag, U}, {U, 0}, {2 * U, 0}});
    c.ReversePoly();
    EXPECT_EQ(Points(c), (std::vector<TPoint>{{2 * U, 0}, {U | VirtualGapFlag, 0}, {U | Bez1Flag | VirtualGapFlag, U},
                                              {0 | Bez2Flag | VirtualGapFlag, U}, {0, 0}}));

    TZelkObject holed = Make(otArea, {{0, 0}, {10 * U, 0}, {10 * U, 10 * U}, {U, U | HoleFlag}, {2 * U, U}, {2 * U, 2 * U}});
    holed.ReversePoly();
    EXPECT_EQ(holed.Poly[3], (TPoint{2 * U, 2 * U | HoleFlag}));
    EXPECT_EQ(holed.Poly[5], (TPoint{U, U}));

    // The edit object is given back.
    LMain.Init(5000, otPoint, 0, 0);
    LMain.AddPoint({7 * U, 7 * U});
    holed.ReversePoly();
    EXPECT_EQ(LMain.Sym, 5000);
    EXPECT_EQ(LMain.nItem, 1u);
}

TEST(ZelkObjectGeometry, SplitPiecesShareVerticesOrRings)
{
    TGlobalsGuard guard;
    MainObjectIndex.Index = 42;
    TZelkObject line = Make(otLine, {});
    for (int i = 0; i < 250; ++i)
        line.AddPoint({i * U, (i % 7) * U});
    TSplittedObjectsList list;
    line.SplitForFasterProcessing(list);
    ASSERT_EQ(list.SplittedObjects.size(), 3u);
    const uint32_t starts[] = {0, 100, 200}, counts[] = {101, 101, 50};
    for (int k = 0; k < 3; ++k) {
        const TSplittedZelkObject& r = list.SplittedObjects[size_t(k)];
        EXPECT_EQ(r.itemOffset, starts[k]);
        EXPECT_EQ(r.objSplitted->nItem, counts[k]);
        EXPECT_EQ(r.objIndexOriginal, 42u);
        EXPECT_EQ(r.objSplitted->Poly[0], line.Poly[starts[k]]);
        // Pieces grow on demand instead of each taking 32,768 coordinates.
        EXPECT_LT(r.objSplitted->Poly.size(), 1024u);
    }
    EXPECT_EQ(list.SplittedObjects[1].rcSplitted, (LRect{100 * U, 0, 200 * U, 6 * U}));

    // A piece end never falls on a control point.
    TZelkObject curvy = Make(otLine, {});
    for (int i = 0; i < 103; ++i)
        curvy.AddPoint({i * U | (i == 100 ? Bez1Flag : i == 101 ? Bez2Flag : 0), 0});
    TSplittedObjectsList cl;
    curvy.SplitForFasterProcessing(cl);
    ASSERT_EQ(cl.SplittedObjects.size(), 1u);
    EXPECT_EQ(cl.SplittedObjects[0].objSplitted->nItem, 103u);

    TZelkObject holed = Make(otArea, {{0, 0}, {10 * U, 0}, {10 * U, 10 * U}, {U, U | HoleFlag}, {2 * U, U},
                                      {2 * U, 2 * U}, {5 * U, 5 * U | HoleFlag}, {6 * U, 5 * U}, {6 * U, 6 * U}});
    TSplittedObjectsList hl;
    holed.SplitForFasterProcessing(hl);
    ASSERT_EQ(hl.SplittedObjects.size(), 3u);
    EXPECT_EQ(hl.SplittedObjects[1].itemOffset, 3u);
    EXPECT_EQ(hl.SplittedObjects[1].objSplitted->nItem, 3u);
    EXPECT_EQ(hl.SplittedObjects[2].itemOffset, 6u);
}

TEST(ZelkObjectGeometry, HitTestsByType)
{
    TZelkObject area = Make(otArea, {{0, 0}, {100 * U, 0}, {100 * U, 100 * U}, {0, 100 * U},
                                     {40 * U, 40 * U | HoleFlag}, {60 * U, 40 * U}, {60 * U, 60 * U}, {40 * U, 60 * U}});
    TGlobalsGuard guard;
    MarkSizeZelk = 2 * U;
    SelectToleranceZelk = 2 * U;
    EXPECT_TRUE(area.IsPointNear({10 * U, 10 * U}));
    EXPECT_EQ(SelectedHoleIndex, 0);
    EXPECT_TRUE(area.IsPointNear({50 * U, 50 * U}));   // inside the hole: picks it
    EXPECT_EQ(SelectedHoleIndex, 4);
    EXPECT_FALSE(area.IsPointNear({150 * U, 50 * U}));
    EXPECT_TRUE(area.IsPointInsidePoly({10 * U, 10 * U}));
    EXPECT_FALSE(area.IsPointInsidePoly({50 * U, 50 * U}));
    TZelkObject line = Make(otLine, {{0, 0}, {100 * U, 0}});
    EXPECT_TRUE(line.IsPointNear({50 * U, 0}));
    EXPECT_FALSE(line.IsPointNear({50 * U, 50 * U}));
    TZelkObject point = Make(otPoint, {{0, 0}});
    EXPECT_TRUE(point.IsPointNear({HitTolerance(), 0}));
    EXPECT_FALSE(point.IsPointNear({HitTolerance() + 3 * U, 0}));
    EXPECT_FALSE(point.IsPointInsidePoly({0, 0}));
}

// ---- properties over random objects

namespace {

// A random line or holed area: rings of vertices and curves, with random
// flags. Segment flags are left off the last coordinate of each ring, which
// starts no segment of its ring.
TZelkObject RandomObject(std::mt19937& rng, bool area)
{
    std::uniform_int_distribution<int32_t> coord(-2000, 2000), count(2, 12), coin(0, 3);
    TZelkObject o = Make(area ? otArea : otLine, {});
    const int rings = area ? count(rng) / 3 + 1 : 1;
    for (int r = 0; r < rings; ++r) {
        const uint32_t ringStart = o.nItem;
        const int pieces = count(rng);
        for (int k = 0; k < pieces; ++k) {
            const int32_t sx = (coin(rng) == 0 ? LeftSidelineGapFlag : 0) | (coin(rng) == 0 ? VirtualGapFlag : 0);
            const int32_t sy = (coin(rng) == 0 ? RightSidelineGapFlag : 0) | (coin(rng) == 0 ? CornerFlag : 0)
                               | (coin(rng) == 0 ? DashFlag : 0);
            o.AddPoint({coord(rng) * U | sx, coord(rng) * U | sy});
            if (k + 1 < pieces && coin(rng) == 0) {
                o.AddPoint({coord(rng) * U | Bez1Flag | sx, coord(rng) * U | (sy & RightSidelineGapFlag)});
                o.AddPoint({coord(rng) * U | Bez2Flag | sx, coord(rng) * U | (sy & RightSidelineGapFlag)});
            }
        }
        if (r > 0)
            o.Poly[ringStart].y |= HoleFlag;
        o.Poly[o.nItem - 1].x &= ~(LeftSidelineGapFlag | VirtualGapFlag);
        o.Poly[o.nItem - 1].y &= ~RightSidelineGapFlag;
    }
    return o;
}

}

TEST(ZelkObjectGeometry, ReversingTwiceGivesTheObjectBack)
{
    TGlobalsGuard guard;
    std::mt19937 rng(35);
    for (int n = 0; n < 400; ++n) {
        TZelkObject o = RandomObject(rng, n % 2 == 1);
        const auto before = Points(o);
        o.ReversePoly();
        ASSERT_EQ(o.nItem, before.size());
        o.ReversePoly();
        ASSERT_EQ(Points(o), before) << "object " << n;
    }
}

TEST(ZelkObjectGeometry, FlatteningBounds)
{
    std::mt19937 rng(3501);
    for (int n = 0; n < 300; ++n) {
        TZelkObject o = RandomObject(rng, n % 2 == 1);
        // Vertices apart from curves, and curves (two control points and an end vertex each).
        uint32_t curves = 0, vertices = 0;
        for (uint32_t i = 0; i < o.nItem; ++i) {
            if (o.IsBez1Flag(i) && i > 0 && i + 2 < o.nItem) {
                ++curves;
                i += 2;
            } else {
                ++vertices;
            }
        }
        const uint32_t before = o.nItem;
        TZelkObject copy = o;
        ASSERT_TRUE(o.ToPolyline());
        EXPECT_GE(o.nItem, vertices + 2 * curves) << n;   // each curve: 2..32 points
        EXPECT_LE(o.nItem, vertices + 32 * curves) << n;
        EXPECT_FALSE(o.IsBezier());
        EXPECT_GE(o.nItem, before - curves);
        copy.ConvertBezPolyToPoints();
        EXPECT_EQ(copy.nItem, o.nItem);
    }
}

TEST(ZelkObjectGeometry, GrowOnDemandObjectsDoubleUntilTheStep)
{
    TZelkObject small(TZelkObject::TGrowOnDemand{16});
    small.Init(1000, otLine, 0, 0);
    for (int i = 0; i < 200; ++i)
        small.AddPoint({i * U, 0});
    EXPECT_LE(small.Poly.size(), 512u);
    EXPECT_EQ(small.Poly[199].x, 199 * U);
    for (int i = 200; i < 40000; ++i)
        small.AddPoint({i * U, 0});
    EXPECT_EQ(small.Poly.size() % TZelkObject::CapacityStep, 0u);
}

TEST(ZelkObjectGeometry, FloatPointsAndMatrices)
{
    TObjectPolyF f;
    f.AddPoint({1.6 * U, -2.2 * U, 1, 2});
    f.AddPoint({10.0 * U, 0, 0, 0});
    TZelkObject o = Make(otLine, {});
    o.CopyPolyF(f, 2.0);
    EXPECT_EQ(Points(o), (std::vector<TPoint>{{3 * U | 1, -5 * U | 2}, {20 * U, 0}}));
    TMatrix m;
    m.KmdAndMatrixCoordRelation = 2.0;
    m.Translate(U, 0);   // one matrix unit is two map units
    o.applyMatrix(m);
    EXPECT_EQ(o.Poly[0], (TPoint{5 * U | 1, -5 * U | 2}));
}

TEST(ZelkObjectGeometry, RectangleBecomesItsOutline)
{
    ZelkTest::TTempFolder folder;
    const QString name = folder.File(QStringLiteral("rect.kmd"));
    TKmd* kmd = nullptr;
    ASSERT_TRUE(WriteNewMapFile(name, false));
    ASSERT_TRUE(OpenKmd(name, name, false, false, kmd, true));
    TKmd* keep = CurrentKmd;
    TGlobalsGuard guard;
    SetCurrentKmd(kmd);
    MainObjectIndex.ObjType = otRectangle;
    TZelkObject r = Make(otRectangle, {{0, 0}, {10 * U, 0}, {10 * U, 5 * U}, {0, 5 * U}});
    r.Sym = symLayoutObject;
    r.Text = QStringLiteral("gone");
    EXPECT_TRUE(r.ConvertRectangleToLineOrArea(-2, otArea));
    EXPECT_EQ(Points(r), (std::vector<TPoint>{{0, 0}, {10 * U, 0}, {10 * U, 5 * U}, {0, 5 * U}, {0, 0}}));
    EXPECT_EQ(r.Sym, -2);
    EXPECT_EQ(r.Otp, otArea);
    EXPECT_TRUE(r.Text.isEmpty());
    EXPECT_FALSE(r.ConvertRectangleToLineOrArea(-2, otArea));   // no longer a rectangle
    SetCurrentKmd(keep);
    ReleaseMap(kmd);
}
