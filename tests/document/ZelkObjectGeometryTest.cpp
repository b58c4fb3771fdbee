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

// Coordinates are stored as multiples of 256, so the low byte of x and of y is free for flags.
// That is why the tests can write 10 * ZelkObjectGeometryU | CornerFlag: the OR changes no
// coordinate bit, for negative multiples too.
constexpr int32_t ZelkObjectGeometryU = 256;        // one map unit (1/100 mm)
using ZelkTest::Mm;

// The angle is in tenths of a degree, so 900 is a quarter turn. An empty list gives an object with
// no coordinates, which several tests then fill with AddPoint.
TZelkObject ZelkObjectGeometryMake(uint8_t otp, std::initializer_list<TPoint> pts, int16_t ang = 0)
{
    TZelkObject o;
    o.Init(101000, otp, 0, ang);
    for (const TPoint& p : pts)
        o.AddPoint(p);
    return o;
}

// Poly can hold more entries than the object uses; nItem is the number in use. Comparing Poly
// itself would take in spare entries, so only the first nItem are copied, flags included.
std::vector<TPoint> ZelkObjectGeometryPoints(const TZelkObject& o) { return {o.Poly.begin(), o.Poly.begin() + o.nItem}; }

// Puts back the program-wide values these tests touch.
struct TGlobalsGuard {
    // The member initialisers take the snapshot when the guard is constructed, so a test must
    // declare the guard before its first change to one of these values.
    int32_t Hole = SelectedHoleIndex;
    TMainObjectIndex Main = MainObjectIndex;
    // LMain is saved as a whole object, because a test may put its own coordinates and symbol into
    // it.
    TZelkObject Edit = LMain;
    int32_t MarkSize = MarkSizeZelk, SelectTolerance = SelectToleranceZelk;
    // Running in the destructor means the values also come back when a failed ASSERT returns from
    // the test early.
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

// A ring starts at the coordinate whose y carries HoleFlag and runs to the next such coordinate or
// to the end. The outer ring has no flag; it starts at index 0.
TEST(ZelkObjectGeometry, RingQueries)
{
    // Outer ring 0..3, hole 4..6, hole 7..8.
    TZelkObject a = ZelkObjectGeometryMake(otArea, {{0, 0}, {10 * ZelkObjectGeometryU, 0}, {10 * ZelkObjectGeometryU, 10 * ZelkObjectGeometryU}, {0, 10 * ZelkObjectGeometryU},
                                  {ZelkObjectGeometryU, ZelkObjectGeometryU | HoleFlag}, {2 * ZelkObjectGeometryU, ZelkObjectGeometryU}, {2 * ZelkObjectGeometryU, 2 * ZelkObjectGeometryU},
                                  {5 * ZelkObjectGeometryU, 5 * ZelkObjectGeometryU | HoleFlag}, {6 * ZelkObjectGeometryU, 5 * ZelkObjectGeometryU}});
    // 99 is no index of this object, so the check for 4 shows that HasHoles really wrote its
    // argument.
    uint32_t first = 99;
    EXPECT_TRUE(a.HasHoles(first));
    EXPECT_EQ(first, 4u);
    EXPECT_EQ(a.CountPolyItemsUntilHole(), 4u);
    EXPECT_EQ(a.HowManyElementsInAreaObject(), 3u);
    struct Case { uint32_t from; uint32_t toHoleOrEnd; uint32_t backToHole; };
    // From index 5 the forward count is 2 (5 and 6, then the hole at 7) and the way back to the
    // ring's start at 4 is 1. Starting on a hole's first coordinate gives 0 forward, since that
    // coordinate carries the flag itself; to get a hole's length, count from the next coordinate
    // and add one: 1 + 2 = 3 for the hole at 4.
    const Case cases[] = {{0, 4, 0}, {2, 2, 2}, {4, 0, 0}, {5, 2, 1}, {8, 1, 1}, {3, 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(a.HowManyPointsToHoleOrEnd(c.from), c.toHoleOrEnd);
        EXPECT_EQ(a.HowManyPointsBackToHoleOrStart(c.from), c.backToHole);
    }
    TZelkObject line = ZelkObjectGeometryMake(otLine, {{0, 0}, {ZelkObjectGeometryU, 0}});
    // A line has no rings: the element count is 0, while the count until a hole still covers both
    // of its coordinates.
    EXPECT_FALSE(line.HasHoles());
    EXPECT_EQ(line.CountPolyItemsUntilHole(), 2u);
    EXPECT_EQ(line.HowManyElementsInAreaObject(), 0u);
    uint32_t at = 7;
    EXPECT_TRUE(a.PointExists({ZelkObjectGeometryU, ZelkObjectGeometryU | HoleFlag}, at));
    EXPECT_EQ(at, 4u);
    EXPECT_FALSE(a.PointExists({ZelkObjectGeometryU, ZelkObjectGeometryU}, at));   // flags count
    // A failed search sets the index to 0, which is also the index of the first coordinate, so
    // only the return value tells a miss from a hit there.
    EXPECT_EQ(at, 0u);
}

TEST(ZelkObjectGeometry, BezierOnlyAllowsOneStraightSegmentBetweenCurves)
{
    // A curve takes four coordinates: a start vertex, a control point with Bez1Flag, one with
    // Bez2Flag and an end vertex. Both flags sit in x.
    const TPoint v{0, 0}, b1{ZelkObjectGeometryU | Bez1Flag, 0}, b2{ZelkObjectGeometryU | Bez2Flag, 0};
    struct Case { const char* what; std::vector<TPoint> pts; bool only; };
    // Two vertices in a row between curves make one straight segment, which is accepted. Three
    // make two segments and are refused, as are a straight segment before the first curve and an
    // object without curves.
    const Case cases[] = {
        {"vertex curve vertex vertex curve", {v, b1, b2, v, v, b1, b2, v}, true},
        {"two plain vertices first", {v, v, b1, b2, v}, false},
        {"no curve at all", {v, v}, false},
        {"three plain vertices after a curve", {v, b1, b2, v, v, v, b1, b2, v}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The object starts empty because the helper takes an initializer_list, while the table
        // holds vectors.
        TZelkObject o = ZelkObjectGeometryMake(otLine, {});
        for (const TPoint& p : c.pts)
            o.AddPoint(p);
        EXPECT_EQ(o.IsBezierOnly(), c.only);
    }
}

TEST(ZelkObjectGeometry, MeasuresAndShapes)
{
    // The length comes in 1/100 mm, so 100 mm gives 10000. The M variant takes the map scale and
    // gives metres: 0.1 m on paper at 1:15000 is 1500 m.
    TZelkObject line = ZelkObjectGeometryMake(otLine, {{0, 0}, {100 * Mm, 0}});
    EXPECT_DOUBLE_EQ(line.GetLineLength(), 10000);
    EXPECT_DOUBLE_EQ(line.GetLineLengthM(15000), 1500);
    // The ring is closed by repeating its first corner. 10 mm is 1000 units, so the area is 1000 *
    // 1000 = 1e6 square units; at 1:10000 each side is 100 m on the ground.
    TZelkObject square = ZelkObjectGeometryMake(otArea, {{0, 0}, {10 * Mm, 0}, {10 * Mm, 10 * Mm}, {0, 10 * Mm}, {0, 0}});
    EXPECT_NEAR(square.GetAreaSize(), 1e6, 1);
    EXPECT_NEAR(square.GetAreaSizeM(10000), 100 * 100, 0.01);
    EXPECT_TRUE(square.IsShapeHorizontalRectangle());
    // This is also a square, but turned by 45 degrees, so the test must look at the direction of
    // the sides and not only at their lengths and angles.
    TZelkObject diamond = ZelkObjectGeometryMake(otArea, {{0, 0}, {5 * Mm, 5 * Mm}, {0, 10 * Mm}, {-5 * Mm, 5 * Mm}, {0, 0}});
    EXPECT_FALSE(diamond.IsShapeHorizontalRectangle());
    LRect r{1, 2, 3, 4};
    square.GetCoordinatesExtent(r, 9);   // past the end: unchanged
    EXPECT_EQ(r, (LRect{1, 2, 3, 4}));
    square.GetCoordinatesExtent(r, 0);
    EXPECT_EQ(r, (LRect{0, 0, 10 * Mm, 10 * Mm}));
    // The result is the middle of the bounding box, (0 + 10) / 2 = 5 mm on each axis.
    EXPECT_EQ(square.GetCentroidFromCoordinatesExtent(), (TPoint{5 * Mm, 5 * Mm}));
}

TEST(ZelkObjectGeometry, TransformationsKeepFlags)
{
    // Two flags in x and two in y, so an operation that drops, swaps or overwrites the low byte of
    // either coordinate shows up in the comparison.
    const TPoint flagged{10 * ZelkObjectGeometryU | VirtualGapFlag | Bez1Flag, 20 * ZelkObjectGeometryU | CornerFlag | DashFlag};
    struct Case {
        const char* what;
        // The lambdas give the operations one signature; those whose result is not under test here
        // simply return true.
        std::function<bool(TZelkObject&)> op;
        TPoint expect;
        bool result;
    };
    // Offsets with a stray low byte, such as 5 units + 7, must not add into the flags: x goes from
    // 10 to 15 units and keeps its flag byte. Mirroring about x = 100 gives 2 * 100 - 10 = 190.
    // The quarter turn about (10, 0) takes the offset (0, 20) to (-20, 0), hence (-10, 0). In the
    // last case the point lies on the centre, and the stray 9 there stays far below half a unit
    // even when tripled.
    const Case cases[] = {
        {"shift", [](TZelkObject& o) { o.Shift(5 * ZelkObjectGeometryU + 7, -3 * ZelkObjectGeometryU, false); return true; },
         {15 * ZelkObjectGeometryU | VirtualGapFlag | Bez1Flag, 17 * ZelkObjectGeometryU | CornerFlag | DashFlag}, true},
        {"move", [](TZelkObject& o) { return o.MoveObject(ZelkObjectGeometryU + 1, 2 * ZelkObjectGeometryU); },
         {11 * ZelkObjectGeometryU | VirtualGapFlag | Bez1Flag, 22 * ZelkObjectGeometryU | CornerFlag | DashFlag}, true},
        {"enlarge", [](TZelkObject& o) { return o.Enlarge(2, -1); },
         {20 * ZelkObjectGeometryU | VirtualGapFlag | Bez1Flag, -20 * ZelkObjectGeometryU | CornerFlag | DashFlag}, true},
        {"mirror x", [](TZelkObject& o) { return o.Mirror(true, 100 * ZelkObjectGeometryU, 0); },
         {190 * ZelkObjectGeometryU | VirtualGapFlag | Bez1Flag, 20 * ZelkObjectGeometryU | CornerFlag | DashFlag}, true},
        {"rotate 90 about (10, 0)", [](TZelkObject& o) { o.RotatePoly(10 * ZelkObjectGeometryU, 0, 900, 0, 1); return true; },
         {-10 * ZelkObjectGeometryU | VirtualGapFlag | Bez1Flag, 0 | CornerFlag | DashFlag}, true},
        {"scale element about (10, 20)", [](TZelkObject& o) { return o.ScaleSymbolElement(10 * ZelkObjectGeometryU + 9, 20 * ZelkObjectGeometryU, 3, 3, false); },
         flagged, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TZelkObject o = ZelkObjectGeometryMake(otLine, {flagged, {0, 0}});
        EXPECT_EQ(c.op(o), c.result);
        EXPECT_EQ(o.Poly[0], c.expect);
    }
}

// The limit applies to each vertex as a whole, and the result is false as soon as one vertex had
// to stay. The object is then partly changed, so a caller that needs all or nothing must keep a
// copy.
TEST(ZelkObjectGeometry, DrawingAreaLimitsMovingAndScaling)
{
    // One vertex would go past 2,000 mm: it stays, the others move.
    TZelkObject o = ZelkObjectGeometryMake(otLine, {{1990 * Mm, 0}, {0, 0}});
    // Vertex 0 would reach 1990 + 20 = 2010 mm in x. It keeps its old y as well, although the step
    // of 1 mm in y alone would have fitted.
    EXPECT_FALSE(o.MoveObject(20 * Mm, Mm));
    EXPECT_EQ(ZelkObjectGeometryPoints(o), (std::vector<TPoint>{{1990 * Mm, 0}, {20 * Mm, Mm}}));
    TZelkObject e = ZelkObjectGeometryMake(otLine, {{1500 * Mm, 0}, {Mm, Mm}});
    // Doubling takes 1500 mm to 3000 mm, so that vertex stays while the other goes from 1 to 2 mm.
    EXPECT_FALSE(e.Enlarge(2, 2));
    EXPECT_EQ(ZelkObjectGeometryPoints(e), (std::vector<TPoint>{{1500 * Mm, 0}, {2 * Mm, 2 * Mm}}));
    // Shift does not test.
    TZelkObject s = ZelkObjectGeometryMake(otLine, {{1990 * Mm, 0}});
    s.Shift(20 * Mm, 0, false);
    EXPECT_EQ(s.Poly[0].x, 2010 * Mm);
}

// Each coordinate as scaling it alone with the library's rounding gives it:
// to whole map units, a 256th half to even; a point that would leave the
// drawing area stays and makes the result false. Huge factors too.
TEST(ZelkObjectGeometry, ScalingRoundsEachCoordinateAsTheLibraryDoes)
{
    // The set mixes plain points with set low bytes, up to 0xFF, coordinates at both ends of the
    // int32 range, points just inside the drawing area and the origin, which must stay in place
    // when it is the centre.
    const TPoint points[] = {{ZelkObjectGeometryU | 1, -2 * ZelkObjectGeometryU | 0xFF}, {3 * ZelkObjectGeometryU, 5 * ZelkObjectGeometryU | HoleFlag}, {-7 * ZelkObjectGeometryU, 9 * ZelkObjectGeometryU},
                             {INT32_MIN | 3, INT32_MAX}, {1999 * Mm, -1999 * Mm}, {0, 0}, {-12345 * ZelkObjectGeometryU, 6789 * ZelkObjectGeometryU + 1}};
    struct Case { double sx, sy; TPoint centre; };
    // The factors cover mirroring, shrinking, growing, identity, one so small that x collapses
    // onto the centre, and one so large that a product leaves the int32 range.
    const Case cases[] = {{1.5, -1.5, {0, 0}},   {-1.5, 1.5, {3 * ZelkObjectGeometryU, -ZelkObjectGeometryU}}, {0.1, 10, {0, 0}},
                          {2.0 / 3, 0.5, {-ZelkObjectGeometryU, 0}}, {1, 1, {0, 0}},           {1e-310, -0.25, {5 * ZelkObjectGeometryU, 5 * ZelkObjectGeometryU}},
                          {3e8, 1, {0, 0}},       {-10, 0.01, {100 * ZelkObjectGeometryU, -100 * ZelkObjectGeometryU}}};
    for (const Case& c : cases) {
        // Each leading part of the list is run as an object of its own. With factor 1, the first
        // three points all fit and the result is true; from four points on, the int32 extremes
        // make it false.
        for (uint32_t n = 1; n <= std::size(points); ++n) {
            SCOPED_TRACE(testing::Message() << c.sx << " x " << c.sy << ", " << n << " points");
            TZelkObject o = ZelkObjectGeometryMake(otLine, {});
            bool all = true;
            std::vector<TPoint> want;
            for (uint32_t i = 0; i < n; ++i) {
                const TPoint p = points[i];
                o.AddPoint(p);
                // nearbyint rounds halves to even in the default rounding mode: 3 units * 1.5 =
                // 4.5 becomes 4, and 5 units * -1.5 = -7.5 becomes -8. The clamp at about 2^30
                // lies far outside the drawing area, so a clamped value still counts as outside.
                const auto scaled = [](double v) {
                    return std::clamp(std::nearbyint(v / 256) * 256, -1073741824.0, 1073741823.0);
                };
                // Flags are masked off first, or they would be scaled as part of the coordinate.
                // The subtraction is done in double because INT32_MIN minus a positive centre
                // would overflow an int. Example: centre 3, factor -1.5, point 1 gives 3 + (1 - 3)
                // * -1.5 = 6 units.
                const double x = scaled(c.centre.x + ((p.x & CoordinateMask) - double(c.centre.x)) * c.sx);
                const double y = scaled(c.centre.y + ((p.y & CoordinateMask) - double(c.centre.y)) * c.sy);
                // Both axes must fit, and a point exactly on the limit is inside.
                const bool inside = std::abs(x) <= DrawingAreaMax && std::abs(y) <= DrawingAreaMax;
                all = all && inside;
                // The cast to int32_t is reached only for values inside the area, so it cannot
                // overflow. These are multiples of 256, so the flag byte can be ORed back in; a
                // point outside is expected back untouched, with both its old coordinates.
                want.push_back(inside ? TPoint{int32_t(x) | (p.x & FlagByteMask), int32_t(y) | (p.y & FlagByteMask)} : p);
            }
            EXPECT_EQ(o.ScaleSymbolElement(c.centre.x, c.centre.y, c.sx, c.sy, false), all);
            EXPECT_EQ(ZelkObjectGeometryPoints(o), want);
        }
    }
}

// A mirrored rectangle must still list its corners in the same turning direction from the same
// kind of corner, so the corners are exchanged after the multiplication.
TEST(ZelkObjectGeometry, EnlargeByMinusOneKeepsRectangleCornerOrder)
{
    TZelkObject r = ZelkObjectGeometryMake(otRectangle, {{0, 0}, {10 * ZelkObjectGeometryU, 0}, {10 * ZelkObjectGeometryU, 5 * ZelkObjectGeometryU}, {0, 5 * ZelkObjectGeometryU}});
    // Multiplying x by -1 alone would give (0,0), (-10,0), (-10,5), (0,5). Exchanging corners 0
    // with 1 and 2 with 3 puts the left one first again.
    EXPECT_TRUE(r.Enlarge(-1, 1));
    EXPECT_EQ(ZelkObjectGeometryPoints(r), (std::vector<TPoint>{{-10 * ZelkObjectGeometryU, 0}, {0, 0}, {0, 5 * ZelkObjectGeometryU}, {-10 * ZelkObjectGeometryU, 5 * ZelkObjectGeometryU}}));
    // For a mirrored y the exchange is 0 with 3 and 1 with 2, so corner 0 is again the one with
    // the smallest x and y.
    EXPECT_TRUE(r.Enlarge(1, -1));
    EXPECT_EQ(ZelkObjectGeometryPoints(r), (std::vector<TPoint>{{-10 * ZelkObjectGeometryU, -5 * ZelkObjectGeometryU}, {0, -5 * ZelkObjectGeometryU}, {0, 0}, {-10 * ZelkObjectGeometryU, 0}}));
}

TEST(ZelkObjectGeometry, RotateByAngle)
{
    // RotateByAngle takes degrees, while Ang holds tenths. 175 + 10 = 185 degrees passes the half
    // turn and is stored as 185 - 360 = -175, that is -1750.
    TZelkObject p = ZelkObjectGeometryMake(otPoint, {{10 * ZelkObjectGeometryU, 0}}, 1750);
    EXPECT_TRUE(p.RotateByAngle(10, true, false));
    EXPECT_EQ(p.Ang, -1750);

    // A turned rectangle turns all its corners, whichever option turns it.
    struct Case { bool symbolRotated, direction; int16_t ang; TPoint corner2; };
    // The turn is about the origin, so corner 0 goes from (10, 0) to (0, 10) in all three cases.
    // Corner 2 goes from (20, 5) to (-5, 20) when the rectangle turns; otherwise it keeps its
    // offset (10, 5) from corner 0 and lands on (10, 15).
    const Case cases[] = {
        {true, false, 900, {-5 * ZelkObjectGeometryU, 20 * ZelkObjectGeometryU}},
        {false, true, 900, {-5 * ZelkObjectGeometryU, 20 * ZelkObjectGeometryU}},
        {false, false, 0, {10 * ZelkObjectGeometryU, 15 * ZelkObjectGeometryU}},   // moves with corner 0 without turning
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbolRotated * 2 + c.direction);
        TZelkObject r = ZelkObjectGeometryMake(otRectangle, {{10 * ZelkObjectGeometryU, 0}, {20 * ZelkObjectGeometryU, 0}, {20 * ZelkObjectGeometryU, 5 * ZelkObjectGeometryU}, {10 * ZelkObjectGeometryU, 5 * ZelkObjectGeometryU}});
        EXPECT_TRUE(r.RotateByAngle(90, c.symbolRotated, c.direction));
        EXPECT_EQ(r.Poly[0], (TPoint{0, 10 * ZelkObjectGeometryU}));
        EXPECT_EQ(r.Poly[2], c.corner2);
        EXPECT_EQ(r.Ang, c.ang);
    }
    // Turned by 45 degrees, this vertex would lie about 1999 * 1.414 = 2827 mm up the y axis,
    // outside the drawing area, so the call reports false.
    TZelkObject far = ZelkObjectGeometryMake(otLine, {{1999 * Mm, 1999 * Mm}});
    EXPECT_FALSE(far.RotateByAngle(45, false, false));
}

TEST(ZelkObjectGeometry, MovesAlongTheObjectAngle)
{
    // The distance is given in map units, so 100 becomes 100 * 256 in the coordinate. The flag set
    // on the source point does not appear in the moved one.
    TZelkObject p = ZelkObjectGeometryMake(otPoint, {{ZelkObjectGeometryU | Bez1Flag, 0}}, 0);
    TZelkObject moved;
    EXPECT_TRUE(p.MoveAccordingObjectAngle(moved, 100));   // points: angle + 90 degrees
    EXPECT_EQ(moved.Poly[0], (TPoint{ZelkObjectGeometryU, 100 * ZelkObjectGeometryU}));
    // Text moves along its own angle with nothing added: at 90 degrees that is straight up, so
    // corner 2 goes from y = 1 to 11. The same target object is used again and must be overwritten
    // by the call.
    TZelkObject t = ZelkObjectGeometryMake(otFormattedText, {{0, 0}, {ZelkObjectGeometryU, 0}, {ZelkObjectGeometryU, ZelkObjectGeometryU}, {0, ZelkObjectGeometryU}}, 900);
    t.Text = QStringLiteral("x");
    EXPECT_TRUE(t.MoveAccordingObjectAngle(moved, 10));
    EXPECT_EQ(moved.Poly[2], (TPoint{ZelkObjectGeometryU, 11 * ZelkObjectGeometryU}));
    // A line has no direction of its own to follow, so the call refuses it.
    TZelkObject line = ZelkObjectGeometryMake(otLine, {{0, 0}, {ZelkObjectGeometryU, 0}});
    EXPECT_FALSE(line.MoveAccordingObjectAngle(moved, 10));
}

TEST(ZelkObjectGeometry, VertexEditing)
{
    // A curve split at its middle: P0, Q0, R0, new vertex, R1, Q2, P3.
    TZelkObject c = ZelkObjectGeometryMake(otLine, {{0, VirtualGapFlag * 0 | 0}, {0 | Bez1Flag, 100 * ZelkObjectGeometryU}, {100 * ZelkObjectGeometryU | Bez2Flag, 100 * ZelkObjectGeometryU},
                                  {100 * ZelkObjectGeometryU, 0}});
    // The gap flag on the curve's start vertex belongs to the whole segment, so the split has to
    // hand it on to both halves.
    c.Poly[0].x |= LeftSidelineGapFlag;
    // Repeated halving gives the points: the first midpoints are (0,50), (50,100) and (100,50),
    // the next (25,75) and (75,75), and their middle (50,75) is the new vertex. Three coordinates
    // are added, 4 to 7. The last argument supplies the y flags of the new vertex, and the end
    // vertex gets no gap flag because it starts the next segment.
    c.InsertBezierPointAtIndex({50 * ZelkObjectGeometryU, 75 * ZelkObjectGeometryU}, 0, 0.5, 0, CornerFlag);
    ASSERT_EQ(c.nItem, 7u);
    const int32_t g = LeftSidelineGapFlag;
    EXPECT_EQ(ZelkObjectGeometryPoints(c), (std::vector<TPoint>{{g, 0}, {g | Bez1Flag, 50 * ZelkObjectGeometryU}, {25 * ZelkObjectGeometryU | g | Bez2Flag, 75 * ZelkObjectGeometryU},
                                              {50 * ZelkObjectGeometryU | g, 75 * ZelkObjectGeometryU | CornerFlag}, {75 * ZelkObjectGeometryU | g | Bez1Flag, 75 * ZelkObjectGeometryU},
                                              {100 * ZelkObjectGeometryU | g | Bez2Flag, 50 * ZelkObjectGeometryU}, {100 * ZelkObjectGeometryU, 0}}));
    c.InsertBezierPointAtIndex({0, 0}, 5, 0.5, 0, 0);   // no curve starts there
    EXPECT_EQ(c.nItem, 7u);

    // Two control points without an end vertex describe no curve, so both are cut off and the
    // object ends at its last real vertex.
    TZelkObject tail = ZelkObjectGeometryMake(otLine, {{0, 0}, {ZelkObjectGeometryU, 0}, {2 * ZelkObjectGeometryU | Bez1Flag, 0}, {3 * ZelkObjectGeometryU | Bez2Flag, 0}});
    tail.DeleteBezierPointsAfterLastVertex();
    EXPECT_EQ(tail.nItem, 2u);

    TZelkObject dup = ZelkObjectGeometryMake(otLine, {{0, 0}, {0, 0}, {ZelkObjectGeometryU, 0}, {2 * ZelkObjectGeometryU, 0}});
    EXPECT_EQ(dup.RemoveDuplicateVertices(0), 1u);
    // Equal coordinates are left alone in a point object; only the line above loses its repeated
    // vertex.
    TZelkObject pt = ZelkObjectGeometryMake(otPoint, {{0, 0}, {0, 0}});
    EXPECT_EQ(pt.RemoveDuplicateVertices(0), 0u);

    // Gap flags are spread over both coordinates: the left side line and virtual gaps in x, the
    // right side line gap in y. All three go, while the curve and corner flags must survive.
    TZelkObject flags = ZelkObjectGeometryMake(otLine, {{ZelkObjectGeometryU | Bez1Flag | LeftSidelineGapFlag | VirtualGapFlag, RightSidelineGapFlag | CornerFlag}});
    flags.DeleteBorderGapAndSideLineGapFlags(0);
    EXPECT_EQ(flags.Poly[0], (TPoint{ZelkObjectGeometryU | Bez1Flag, CornerFlag}));
    flags.ReverseBezierFlags(0);
    EXPECT_EQ(flags.Poly[0].x, ZelkObjectGeometryU | Bez2Flag);

    TZelkObject rect = ZelkObjectGeometryMake(otLine, {{ZelkObjectGeometryU | VirtualGapFlag, 2 * ZelkObjectGeometryU}});
    // The rectangle is written into Poly from the given index without raising nItem, so its
    // corners are read past the used part. The opposite corner is (1 + 10, 2 + 5) = (11, 7) with
    // the x flag carried along, and a fifth entry closes the ring.
    rect.Create4PointRect(0, 10 * ZelkObjectGeometryU, 5 * ZelkObjectGeometryU);
    EXPECT_EQ(rect.nItem, 1u);
    EXPECT_EQ(rect.Poly[2], (TPoint{11 * ZelkObjectGeometryU | VirtualGapFlag, 7 * ZelkObjectGeometryU}));
    EXPECT_EQ(rect.Poly[4], rect.Poly[0]);
}

TEST(ZelkObjectGeometry, RemoveInvalidHoles)
{
    const TPoint o0{0, 0}, o1{10 * ZelkObjectGeometryU, 0}, o2{10 * ZelkObjectGeometryU, 10 * ZelkObjectGeometryU}, h{ZelkObjectGeometryU, ZelkObjectGeometryU | HoleFlag}, p{2 * ZelkObjectGeometryU, ZelkObjectGeometryU}, q{2 * ZelkObjectGeometryU, 2 * ZelkObjectGeometryU};
    struct Case { const char* what; std::vector<TPoint> pts; uint32_t removed; uint32_t left; };
    // The removed value counts coordinates, not holes: dropping the one hole with two coordinates
    // gives 2. Three coordinates are enough for a hole to stay.
    const Case cases[] = {
        {"one-coordinate hole before a hole of four", {o0, o1, o2, h, h, p, q, p}, 1, 7},
        {"two-coordinate hole at the end", {o0, o1, o2, h, p}, 2, 3},
        {"one-coordinate hole on the last index stays", {o0, o1, o2, h}, 0, 4},
        {"good hole", {o0, o1, o2, h, p, q}, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TZelkObject a = ZelkObjectGeometryMake(otArea, {});
        for (const TPoint& pt : c.pts)
            a.AddPoint(pt);
        EXPECT_EQ(a.RemoveInvalidHoles(), c.removed);
        EXPECT_EQ(a.nItem, c.left);
    }
    // Only areas have holes, so a HoleFlag in a line is ignored and nothing is removed.
    TZelkObject line = ZelkObjectGeometryMake(otLine, {o0, h});
    EXPECT_EQ(line.RemoveInvalidHoles(), 0u);
}

TEST(ZelkObjectGeometry, FlatteningCurves)
{
    // End points 0.1 mm apart: two points, the middle and the end vertex.
    TZelkObject small = ZelkObjectGeometryMake(otLine, {{0, 0}, {0 | Bez1Flag, 5 * ZelkObjectGeometryU}, {10 * ZelkObjectGeometryU | Bez2Flag, 5 * ZelkObjectGeometryU},
                                      {10 * ZelkObjectGeometryU | LeftSidelineGapFlag, 0 | CornerFlag}});
    EXPECT_TRUE(small.ToPolyline());
    ASSERT_EQ(small.nItem, 3u);
    // ToPolyline keeps the end vertex's flags in both x and y, while the point put in on the curve
    // carries none in x.
    EXPECT_EQ(small.Poly[2], (TPoint{10 * ZelkObjectGeometryU | LeftSidelineGapFlag, CornerFlag}));
    EXPECT_EQ(small.Poly[1].x & 0xFF, 0);

    TZelkObject straight = ZelkObjectGeometryMake(otLine, {{0, 0}, {ZelkObjectGeometryU, ZelkObjectGeometryU}, {2 * ZelkObjectGeometryU, 0}});
    const auto before = ZelkObjectGeometryPoints(straight);
    // An object without curves comes through unchanged and still counts as a success; false is for
    // types that are no line or area, as with the point below.
    EXPECT_TRUE(straight.ToPolyline());
    EXPECT_EQ(ZelkObjectGeometryPoints(straight), before);
    TZelkObject point = ZelkObjectGeometryMake(otPoint, {{0, 0}, {ZelkObjectGeometryU, 0}});
    EXPECT_FALSE(point.ToPolyline());

    // ConvertBezPolyToPoints: the end vertex keeps its X flags only.
    TZelkObject any = ZelkObjectGeometryMake(otRectangle, {{0, 0}, {0 | Bez1Flag, 500 * ZelkObjectGeometryU}, {500 * ZelkObjectGeometryU | Bez2Flag, 500 * ZelkObjectGeometryU},
                                         {500 * ZelkObjectGeometryU | VirtualGapFlag, 0 | CornerFlag}});
    any.ConvertBezPolyToPoints();
    EXPECT_EQ(any.Poly[any.nItem - 1], (TPoint{500 * ZelkObjectGeometryU | VirtualGapFlag, 0}));
    EXPECT_GE(any.nItem, 3u);
}

TEST(ZelkObjectGeometry, ReverseMovesSegmentFlags)
{
    // ReversePoly is checked further down for how it treats LMain, and this test overwrites LMain
    // itself, so the guard comes first.
    TGlobalsGuard guard;
    // A segment's flags sit on the coordinate where it starts. After reversal the segment starts
    // at the other end, and what was left of it is now right of it: the left flag in x of the
    // first point becomes the right flag in y of the other.
    TZelkObject ab = ZelkObjectGeometryMake(otLine, {{0 | LeftSidelineGapFlag, 0}, {10 * ZelkObjectGeometryU, 0}});
    ab.ReversePoly();
    EXPECT_EQ(ZelkObjectGeometryPoints(ab), (std::vector<TPoint>{{10 * ZelkObjectGeometryU, RightSidelineGapFlag}, {0, 0}}));
    ab.ReversePoly();
    EXPECT_EQ(ZelkObjectGeometryPoints(ab), (std::vector<TPoint>{{0 | LeftSidelineGapFlag, 0}, {10 * ZelkObjectGeometryU, 0}}));

    // A curve: its start vertex's flags go to its new start, Bez flags exchange.
    TZelkObject c = ZelkObjectGeometryMake(otLine, {{0 | VirtualGapFlag, 0}, {0 | Bez1Flag | VirtualGapFlag, ZelkObjectGeometryU},
                                  {ZelkObjectGeometryU | Bez2Flag | VirtualGapFlag, ZelkObjectGeometryU}, {ZelkObjectGeometryU, 0}, {2 * ZelkObjectGeometryU, 0}});
    c.ReversePoly();
    EXPECT_EQ(ZelkObjectGeometryPoints(c), (std::vector<TPoint>{{2 * ZelkObjectGeometryU, 0}, {ZelkObjectGeometryU | VirtualGapFlag, 0}, {ZelkObjectGeometryU | Bez1Flag | VirtualGapFlag, ZelkObjectGeometryU},
                                              {0 | Bez2Flag | VirtualGapFlag, ZelkObjectGeometryU}, {0, 0}}));

    // Rings are reversed in place: the hole stays at 3..5, its old last point moves to index 3 and
    // takes HoleFlag, and the old first point loses it. If the flag travelled with its point, the
    // ring would begin at the wrong index.
    TZelkObject holed = ZelkObjectGeometryMake(otArea, {{0, 0}, {10 * ZelkObjectGeometryU, 0}, {10 * ZelkObjectGeometryU, 10 * ZelkObjectGeometryU}, {ZelkObjectGeometryU, ZelkObjectGeometryU | HoleFlag}, {2 * ZelkObjectGeometryU, ZelkObjectGeometryU}, {2 * ZelkObjectGeometryU, 2 * ZelkObjectGeometryU}});
    holed.ReversePoly();
    EXPECT_EQ(holed.Poly[3], (TPoint{2 * ZelkObjectGeometryU, 2 * ZelkObjectGeometryU | HoleFlag}));
    EXPECT_EQ(holed.Poly[5], (TPoint{ZelkObjectGeometryU, ZelkObjectGeometryU}));

    // The edit object is given back.
    LMain.Init(5000, otPoint, 0, 0);
    LMain.AddPoint({7 * ZelkObjectGeometryU, 7 * ZelkObjectGeometryU});
    holed.ReversePoly();
    EXPECT_EQ(LMain.Sym, 5000);
    EXPECT_EQ(LMain.nItem, 1u);
}

TEST(ZelkObjectGeometry, SplitPiecesShareVerticesOrRings)
{
    TGlobalsGuard guard;
    // The pieces take their original object index from this global and not from an argument, so it
    // has to be set before the split.
    MainObjectIndex.Index = 42;
    TZelkObject line = ZelkObjectGeometryMake(otLine, {});
    for (int i = 0; i < 250; ++i)
        line.AddPoint({i * ZelkObjectGeometryU, (i % 7) * ZelkObjectGeometryU});
    TSplittedObjectsList list;
    line.SplitForFasterProcessing(list);
    ASSERT_EQ(list.SplittedObjects.size(), 3u);
    // A line is cut after every 100 segments and neighbours share the vertex at the cut, so 101 +
    // 101 + 50 = 252 is the 250 coordinates plus two shared ones. Without sharing, the segment
    // between two pieces would be missing.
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
    // Piece 1 covers x from 100 to 200, and i % 7 lets y run from 0 to 6. The box is that of the
    // piece, not of the whole line.
    EXPECT_EQ(list.SplittedObjects[1].rcSplitted, (LRect{100 * ZelkObjectGeometryU, 0, 200 * ZelkObjectGeometryU, 6 * ZelkObjectGeometryU}));

    // A piece end never falls on a control point.
    TZelkObject curvy = ZelkObjectGeometryMake(otLine, {});
    // The cut would fall on index 100, a control point. It moves on to the curve's end vertex at
    // 102, which is also the last coordinate, so a single piece remains.
    for (int i = 0; i < 103; ++i)
        curvy.AddPoint({i * ZelkObjectGeometryU | (i == 100 ? Bez1Flag : i == 101 ? Bez2Flag : 0), 0});
    TSplittedObjectsList cl;
    curvy.SplitForFasterProcessing(cl);
    ASSERT_EQ(cl.SplittedObjects.size(), 1u);
    EXPECT_EQ(cl.SplittedObjects[0].objSplitted->nItem, 103u);

    // Areas are cut by ring, however short, and the pieces share no coordinates: the offsets are
    // 0, 3 and 6, each the start of a ring.
    TZelkObject holed = ZelkObjectGeometryMake(otArea, {{0, 0}, {10 * ZelkObjectGeometryU, 0}, {10 * ZelkObjectGeometryU, 10 * ZelkObjectGeometryU}, {ZelkObjectGeometryU, ZelkObjectGeometryU | HoleFlag}, {2 * ZelkObjectGeometryU, ZelkObjectGeometryU},
                                      {2 * ZelkObjectGeometryU, 2 * ZelkObjectGeometryU}, {5 * ZelkObjectGeometryU, 5 * ZelkObjectGeometryU | HoleFlag}, {6 * ZelkObjectGeometryU, 5 * ZelkObjectGeometryU}, {6 * ZelkObjectGeometryU, 6 * ZelkObjectGeometryU}});
    TSplittedObjectsList hl;
    holed.SplitForFasterProcessing(hl);
    ASSERT_EQ(hl.SplittedObjects.size(), 3u);
    EXPECT_EQ(hl.SplittedObjects[1].itemOffset, 3u);
    EXPECT_EQ(hl.SplittedObjects[1].objSplitted->nItem, 3u);
    EXPECT_EQ(hl.SplittedObjects[2].itemOffset, 6u);
}

TEST(ZelkObjectGeometry, HitTestsByType)
{
    TZelkObject area = ZelkObjectGeometryMake(otArea, {{0, 0}, {100 * ZelkObjectGeometryU, 0}, {100 * ZelkObjectGeometryU, 100 * ZelkObjectGeometryU}, {0, 100 * ZelkObjectGeometryU},
                                     {40 * ZelkObjectGeometryU, 40 * ZelkObjectGeometryU | HoleFlag}, {60 * ZelkObjectGeometryU, 40 * ZelkObjectGeometryU}, {60 * ZelkObjectGeometryU, 60 * ZelkObjectGeometryU}, {40 * ZelkObjectGeometryU, 60 * ZelkObjectGeometryU}});
    TGlobalsGuard guard;
    // Fixed tolerances keep the hits below independent of whatever values were set before this
    // test.
    MarkSizeZelk = 2 * ZelkObjectGeometryU;
    SelectToleranceZelk = 2 * ZelkObjectGeometryU;
    // IsPointNear also records what was hit in SelectedHoleIndex: 0 for the outer ring, otherwise
    // the index of the hole's first coordinate. A point in a hole is therefore near, although
    // IsPointInsidePoly says it is not inside the area.
    EXPECT_TRUE(area.IsPointNear({10 * ZelkObjectGeometryU, 10 * ZelkObjectGeometryU}));
    EXPECT_EQ(SelectedHoleIndex, 0);
    EXPECT_TRUE(area.IsPointNear({50 * ZelkObjectGeometryU, 50 * ZelkObjectGeometryU}));   // inside the hole: picks it
    EXPECT_EQ(SelectedHoleIndex, 4);
    EXPECT_FALSE(area.IsPointNear({150 * ZelkObjectGeometryU, 50 * ZelkObjectGeometryU}));
    EXPECT_TRUE(area.IsPointInsidePoly({10 * ZelkObjectGeometryU, 10 * ZelkObjectGeometryU}));
    EXPECT_FALSE(area.IsPointInsidePoly({50 * ZelkObjectGeometryU, 50 * ZelkObjectGeometryU}));
    TZelkObject line = ZelkObjectGeometryMake(otLine, {{0, 0}, {100 * ZelkObjectGeometryU, 0}});
    EXPECT_TRUE(line.IsPointNear({50 * ZelkObjectGeometryU, 0}));
    EXPECT_FALSE(line.IsPointNear({50 * ZelkObjectGeometryU, 50 * ZelkObjectGeometryU}));
    TZelkObject point = ZelkObjectGeometryMake(otPoint, {{0, 0}});
    // The tolerance is inclusive: a point at exactly that distance still hits, one three units
    // further does not.
    EXPECT_TRUE(point.IsPointNear({HitTolerance(), 0}));
    EXPECT_FALSE(point.IsPointNear({HitTolerance() + 3 * ZelkObjectGeometryU, 0}));
    EXPECT_FALSE(point.IsPointInsidePoly({0, 0}));
}

// ---- properties over random objects

namespace {

// A random line or holed area: rings of vertices and curves, with random
// flags. Segment flags are left off the last coordinate of each ring, which
// starts no segment of its ring.
TZelkObject RandomObject(std::mt19937& rng, bool area)
{
    // The coordinates stay within 20 mm of the origin, and each coin test succeeds once in four.
    std::uniform_int_distribution<int32_t> coord(-2000, 2000), count(2, 12), coin(0, 3);
    TZelkObject o = ZelkObjectGeometryMake(area ? otArea : otLine, {});
    // The division gives 0 to 4, so an area has one outer ring and up to four holes.
    const int rings = area ? count(rng) / 3 + 1 : 1;
    for (int r = 0; r < rings; ++r) {
        const uint32_t ringStart = o.nItem;
        const int pieces = count(rng);
        for (int k = 0; k < pieces; ++k) {
            // Flags of the segment that starts here. The control points below get the same x
            // flags, but from y only the side line gap, because corner and dash flags belong to
            // the vertex alone.
            const int32_t sx = (coin(rng) == 0 ? LeftSidelineGapFlag : 0) | (coin(rng) == 0 ? VirtualGapFlag : 0);
            const int32_t sy = (coin(rng) == 0 ? RightSidelineGapFlag : 0) | (coin(rng) == 0 ? CornerFlag : 0)
                               | (coin(rng) == 0 ? DashFlag : 0);
            o.AddPoint({coord(rng) * ZelkObjectGeometryU | sx, coord(rng) * ZelkObjectGeometryU | sy});
            // A curve is added only when another piece follows, whose vertex is its end vertex. So
            // no ring ends on a control point.
            if (k + 1 < pieces && coin(rng) == 0) {
                o.AddPoint({coord(rng) * ZelkObjectGeometryU | Bez1Flag | sx, coord(rng) * ZelkObjectGeometryU | (sy & RightSidelineGapFlag)});
                o.AddPoint({coord(rng) * ZelkObjectGeometryU | Bez2Flag | sx, coord(rng) * ZelkObjectGeometryU | (sy & RightSidelineGapFlag)});
            }
        }
        if (r > 0)
            o.Poly[ringStart].y |= HoleFlag;
        // Reversal moves segment flags to the other end of their segment. A flag on a ring's last
        // coordinate has no such segment, and the round trip could not be expected to return it.
        o.Poly[o.nItem - 1].x &= ~(LeftSidelineGapFlag | VirtualGapFlag);
        o.Poly[o.nItem - 1].y &= ~RightSidelineGapFlag;
    }
    return o;
}

}

TEST(ZelkObjectGeometry, ReversingTwiceGivesTheObjectBack)
{
    TGlobalsGuard guard;
    // The fixed seed gives the same objects on every run of a build, so the number in a failure
    // message is enough to find the object again.
    std::mt19937 rng(35);
    for (int n = 0; n < 400; ++n) {
        TZelkObject o = RandomObject(rng, n % 2 == 1);
        const auto before = ZelkObjectGeometryPoints(o);
        o.ReversePoly();
        ASSERT_EQ(o.nItem, before.size());
        o.ReversePoly();
        ASSERT_EQ(ZelkObjectGeometryPoints(o), before) << "object " << n;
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
            // Skipping two takes in the second control point and the end vertex. A following curve
            // shares that vertex and starts directly with its own control point: vertex, curve,
            // curve counts as 1 vertex and 2 curves, giving limits of 5 and 65 points.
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
        // A curve has three coordinates after its start and yields at least two points, so
        // flattening can shorten the object by one coordinate per curve at most.
        EXPECT_GE(o.nItem, before - curves);
        copy.ConvertBezPolyToPoints();
        // Both ways of flattening must divide curves into the same number of points; they may
        // differ in flags.
        EXPECT_EQ(copy.nItem, o.nItem);
    }
}

TEST(ZelkObjectGeometry, GrowOnDemandObjectsDoubleUntilTheStep)
{
    // The storage starts small and doubles, so 200 points need far less than a full step. The read
    // of Poly[199] shows that growing keeps the contents.
    TZelkObject small(TZelkObject::TGrowOnDemand{16});
    small.Init(1000, otLine, 0, 0);
    for (int i = 0; i < 200; ++i)
        small.AddPoint({i * ZelkObjectGeometryU, 0});
    EXPECT_LE(small.Poly.size(), 512u);
    EXPECT_EQ(small.Poly[199].x, 199 * ZelkObjectGeometryU);
    // At 40,000 points the growth has gone over to whole steps, so the size is a multiple of
    // CapacityStep.
    for (int i = 200; i < 40000; ++i)
        small.AddPoint({i * ZelkObjectGeometryU, 0});
    EXPECT_EQ(small.Poly.size() % TZelkObject::CapacityStep, 0u);
}

TEST(ZelkObjectGeometry, FloatPointsAndMatrices)
{
    TObjectPolyF f;
    // The third and fourth values are the flags for x and y. Scaling by 2 gives 3.2 and -4.4
    // units, and both are rounded down, not towards zero: 3 and -5.
    f.AddPoint({1.6 * ZelkObjectGeometryU, -2.2 * ZelkObjectGeometryU, 1, 2});
    f.AddPoint({10.0 * ZelkObjectGeometryU, 0, 0, 0});
    TZelkObject o = ZelkObjectGeometryMake(otLine, {});
    o.CopyPolyF(f, 2.0);
    EXPECT_EQ(ZelkObjectGeometryPoints(o), (std::vector<TPoint>{{3 * ZelkObjectGeometryU | 1, -5 * ZelkObjectGeometryU | 2}, {20 * ZelkObjectGeometryU, 0}}));
    TMatrix m;
    m.KmdAndMatrixCoordRelation = 2.0;
    m.Translate(ZelkObjectGeometryU, 0);   // one matrix unit is two map units
    // The shift of one matrix unit is multiplied by the relation 2, so x goes from 3 to 5 units,
    // and the flags 1 and 2 stay in place.
    o.applyMatrix(m);
    EXPECT_EQ(o.Poly[0], (TPoint{5 * ZelkObjectGeometryU | 1, -5 * ZelkObjectGeometryU | 2}));
}

TEST(ZelkObjectGeometry, RectangleBecomesItsOutline)
{
    // Declared first, so the folder goes out of scope last, after the map file in it has been
    // released.
    ZelkTest::TTempFolder folder;
    const QString name = folder.File(QStringLiteral("rect.kmd"));
    TKmd* kmd = nullptr;
    ASSERT_TRUE(WriteNewMapFile(name, false));
    ASSERT_TRUE(OpenKmd(name, name, false, false, kmd, true));
    TKmd* keep = CurrentKmd;
    TGlobalsGuard guard;
    SetCurrentKmd(kmd);
    MainObjectIndex.ObjType = otRectangle;
    TZelkObject r = ZelkObjectGeometryMake(otRectangle, {{0, 0}, {10 * ZelkObjectGeometryU, 0}, {10 * ZelkObjectGeometryU, 5 * ZelkObjectGeometryU}, {0, 5 * ZelkObjectGeometryU}});
    r.Sym = symLayoutObject;
    r.Text = QStringLiteral("gone");
    // The four corners become a closed ring by repeating the first one. The object takes the new
    // symbol and type and loses its text.
    EXPECT_TRUE(r.ConvertRectangleToLineOrArea(-2, otArea));
    EXPECT_EQ(ZelkObjectGeometryPoints(r), (std::vector<TPoint>{{0, 0}, {10 * ZelkObjectGeometryU, 0}, {10 * ZelkObjectGeometryU, 5 * ZelkObjectGeometryU}, {0, 5 * ZelkObjectGeometryU}, {0, 0}}));
    EXPECT_EQ(r.Sym, -2);
    EXPECT_EQ(r.Otp, otArea);
    EXPECT_TRUE(r.Text.isEmpty());
    EXPECT_FALSE(r.ConvertRectangleToLineOrArea(-2, otArea));   // no longer a rectangle
    // The earlier map is made current again before the release; the other way round, the map being
    // released would still be the current one. The lines since the switch use only EXPECT, so a
    // failed check cannot skip this.
    SetCurrentKmd(keep);
    ReleaseMap(kmd);
}
