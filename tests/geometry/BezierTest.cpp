// Bezier curves: flattening, splitting, nearest point, arcs, circles, lengths.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geometry/Bezier.h"
#include "geometry/Calc.h"

using namespace Bezier;

namespace {
// Checks the curve routines on points from BezierU, where 256 raw steps make one map unit and the
// low byte of x and y holds flags. One S-curve, built afresh by Curve(), is flattened, split and
// searched; arcs, circles and lengths are then checked on round figures. Results come back through
// reference arguments, and some tests reuse an output array or t across calls, so the order of
// those calls matters.
TPoint BezierU(int32_t x, int32_t y, int32_t xf = 0, int32_t yf = 0) { return TPoint{x * 256 + xf, y * 256 + yf}; }
// A gentle S-curve whose ends lie 1,000 map units apart.
TDPoly Curve() { return {BezierU(0, 0), BezierU(300, 200, Bez1Flag), BezierU(700, -200, Bez2Flag), BezierU(1000, 0, 0, CornerFlag)}; }
} // namespace

TEST(BezierFlatten, EmitsPiecesBoundedByDepthAndChord) {
    TDPoly out(4);
    // Depth 4 allows four halvings, so 2^4 = 16 pieces. Writing starts at index 1, which puts the
    // last end point at out[16].
    EXPECT_EQ(FlattenBezier(Curve(), out, 0, 1, 4, 4, false), 16);
    EXPECT_GE(out.size(), 17u);  // grown beyond the four entries it was given
    EXPECT_EQ(out[16], Curve()[3]);  // the end vertex, flags included

    const TDPoly same{BezierU(5, 5), BezierU(5, 5, Bez1Flag), BezierU(5, 5, Bez2Flag), BezierU(5, 5)};
    // With all points on one spot the chord limit stops the halving after the first cut: 2 pieces
    // instead of 16.
    EXPECT_EQ(FlattenBezier(same, out, 0, 1, 4, 4, false), 2);

    EXPECT_EQ(FlattenBezier(Curve(), out, 0, 1, 0, 4, false), 1);
    EXPECT_EQ(out[1], Curve()[3]);
}

TEST(BezierFlatten, KeepsCurvesInWholeMapUnits) {
    TDPoly out(1);
    const TDPoly c = Curve();
    // When curves are kept, each piece takes three entries (two control points and an end), so
    // depth 0 yields 3 instead of 1.
    EXPECT_EQ(FlattenBezier(c, out, 0, 1, 0, 4, true), 3);
    EXPECT_EQ(out[1], BezierU(300, 200, Bez1Flag));
    EXPECT_EQ(out[2], BezierU(700, -200, Bez2Flag));
    EXPECT_EQ(out[3], BezierU(1000, 0));  // corner flag not carried: pieces are rounded to whole units

    const int32_t n = FlattenBezier(c, out, 0, 1, 2, 4, true);
    ASSERT_EQ(n, 12);
    for (int i = 1; i <= n; ++i) {
        const int expected = (i % 3 == 1) ? Bez1Flag : (i % 3 == 2) ? Bez2Flag : 0;
        // The low byte must hold the flag alone; a fraction left by the halving would read as a
        // flag.
        EXPECT_EQ(out[i].x & 0xFF, expected) << i;
        EXPECT_EQ(out[i].y & 0xFF, 0) << i;
    }
    EXPECT_EQ(out[n], BezierU(1000, 0));
}

TEST(BezierSplit, SplitsIntoTwoMatchingParts) {
    const TDPoly c = Curve();
    TPoint c1, c2, s, s2, d1, d2;
    // Repeated midpoints give the numbers: the first two points meet at (150,100), the control
    // points at (500,0), and halfway between those lies c2 = (325,50).
    SplitBezierStart(c[0], c[1], c[2], c[3], 0.5, c1, c2, s);
    SplitBezierEnd(c[0], c[1], c[2], c[3], 0.5, s2, d1, d2);
    EXPECT_EQ(s, s2);
    EXPECT_EQ(s, BezierU(500, 0));
    EXPECT_EQ(c1, BezierU(150, 100, Bez1Flag));
    EXPECT_EQ(c2, BezierU(325, 50, Bez2Flag));
    EXPECT_EQ(d1, BezierU(675, -50, Bez1Flag));
    EXPECT_EQ(d2, BezierU(850, -100, Bez2Flag));
}

TEST(BezierNearest, SegmentDistanceAndSide) {
    double t = -1;
    int32_t side = 0;
    const int32_t tol = 10 * 256;
    // The foot of the perpendicular falls exactly on the segment's start, which is not accepted.
    // Like the zero-length segment below, this returns twice the tolerance and leaves t alone.
    EXPECT_EQ(GetPoint2SegmentDistanceAndSide(BezierU(0, 5), BezierU(0, 0), BezierU(100, 0), tol, t, side), 2 * tol);
    EXPECT_EQ(GetPoint2SegmentDistanceAndSide(BezierU(3, 3), BezierU(3, 3), BezierU(3, 3), tol, t, side), 2 * tol);
    EXPECT_EQ(t, -1);
    EXPECT_EQ(GetPoint2SegmentDistanceAndSide(BezierU(25, 5), BezierU(0, 0), BezierU(100, 0), tol, t, side), 5 * 256);
    EXPECT_DOUBLE_EQ(t, 0.25);
    EXPECT_EQ(side, 1);
    EXPECT_EQ(GetPoint2SegmentDistanceAndSide(BezierU(50, -4), BezierU(0, 0), BezierU(100, 0), tol, t, side), 4 * 256);
    EXPECT_EQ(side, 2);
    // Farther than the tolerance: the distance itself, t and side untouched.
    t = -1;
    EXPECT_EQ(GetPoint2SegmentDistanceAndSide(BezierU(50, 20), BezierU(0, 0), BezierU(100, 0), tol, t, side), 20 * 256);
    EXPECT_EQ(t, -1);
}

TEST(BezierNearest, CurveDistance) {
    const TDPoly c = Curve();
    double t = -1;
    int32_t side = 0;
    const int32_t tol = 10 * 256;
    // A miss on a whole curve returns 8 times the tolerance, not the 2 times of a single segment.
    EXPECT_EQ(GetPoint2BezierDistance(BezierU(500, 500), c, 0, tol, t, side), 8 * tol);
    EXPECT_EQ(t, -1);
    EXPECT_EQ(side, 0);
    EXPECT_LE(GetPoint2BezierDistance(BezierU(500, 3), c, 0, tol, t, side), 4 * 256);
    EXPECT_NEAR(t, 0.5, 0.01);
    EXPECT_EQ(side, 1);
    // The box spans the control points: the curve itself rises only about 58 units, yet the box
    // reaches 200.
    EXPECT_EQ(GetBezierExtent(c, 0), (LRect{0, -200 * 256, 1000 * 256, 200 * 256}));
}

TEST(BezierOffset, OffsetsToTheLeftKeepingFlags) {
    TPoint dst{Bez1Flag, HoleFlag};
    // The source point has no flags; those in the result are what dst held before the call.
    OffsetPointNormal(BezierU(10, 10), 2560, 0, dst);
    EXPECT_EQ(dst, BezierU(10, 20, Bez1Flag, HoleFlag));
}

TEST(CalcArcs, ArcsAndCircles) {
    TDPoly poly;
    // A full quarter turn is cut into two curve pieces: 2 * 3 + 1 = 7 points.
    EXPECT_EQ(Calc::BezierArcPie(BezierU(0, 0), 2560, 0, std::numbers::pi / 2, poly, 0), 7);
    EXPECT_EQ(poly[0], BezierU(10, 0));
    EXPECT_EQ(poly[1].x & 0xFF, Bez1Flag);
    EXPECT_EQ(poly[2].x & 0xFF, Bez2Flag);
    EXPECT_EQ(poly[6], BezierU(0, 10));
    EXPECT_EQ(Calc::BezierArcPie(BezierU(0, 0), 2560, 0, 0, poly, 5), 9);

    // The end angle is smaller than the start, so the arc runs on through the full turn and covers
    // a quarter.
    ASSERT_EQ(Calc::BezierArc(BezierU(0, 0), 2560, 3 * std::numbers::pi / 2, 0, poly), 7);
    EXPECT_EQ(poly[0], BezierU(0, -10));
    EXPECT_EQ(poly[6], BezierU(10, 0));

    TDPoly circle;
    int32_t count = 0;
    Calc::BezierCircle(TPoint{0, 0}, 2560, circle, count);
    ASSERT_EQ(count, 13);
    EXPECT_EQ(circle[0], BezierU(-10, 0));
    // The handle of a quarter circle is about 0.5523 of the radius, here 5.52 units, rounded to 6
    // whole units.
    EXPECT_EQ(circle[1], BezierU(-10, -6, Bez1Flag));
    EXPECT_EQ(circle[3], BezierU(0, -10));
    EXPECT_EQ(circle[6], BezierU(10, 0));
    EXPECT_EQ(circle[9], BezierU(0, 10));
    EXPECT_EQ(circle[12], circle[0]);
}

TEST(CalcLength, ClosesRingsFollowedByAHole) {
    // A 10-unit square stored open, then a 2-unit square hole stored open.
    const TDPoly poly{BezierU(0, 0), BezierU(10, 0), BezierU(10, 10), BezierU(0, 10),
                      BezierU(2, 2, 0, HoleFlag), BezierU(4, 2), BezierU(4, 4), BezierU(2, 4)};
    // The outer ring counts 30 plus a closing edge of 10 because a hole follows. The last ring
    // stays open and adds three sides of 2; the jump between the rings is not counted.
    EXPECT_NEAR(Calc::GetPolyLength(poly, 8), 40 + 6, 0.001);  // raw values: the hole flag adds a trace
    const TDPoly closed{BezierU(0, 0), BezierU(10, 0), BezierU(10, 10), BezierU(0, 10), BezierU(0, 0), BezierU(2, 2, 0, HoleFlag), BezierU(4, 2)};
    EXPECT_NEAR(Calc::GetPolyLength(closed, 7), 40 + 2, 0.001);
    // Nearly a quarter circle of radius 1,000 units, measured along its 16 pieces.
    TDPoly arc;
    // Stopping 0.01 radians short of a quarter turn keeps the arc in one piece of 4 points.
    const int32_t n = Calc::BezierArcPie(BezierU(0, 0), 256000, 0, std::numbers::pi / 2 - 0.01, arc, 0);
    ASSERT_EQ(n, 4);
    EXPECT_NEAR(Calc::GetPolyLength(arc, n), 1000 * (std::numbers::pi / 2 - 0.01), 1.0);
}

TEST(BezierFlatten, MidpointsRoundHalvesToEven) {
    const std::pair<int32_t, int32_t> sums[] = {{1, 0}, {3, 0}, {-1, 0}, {-3, 0}, {5, 0}, {-5, 0}, {7, 2}};
    const int32_t expected[] = {0, 2, 0, -2, 2, -2, 4};
    for (size_t k = 0; k < std::size(sums); ++k) {
        TPoint m;
        MidPoint(TPoint{sums[k].first, 0}, TPoint{sums[k].second, 0}, m);
        EXPECT_EQ(m.x, expected[k]) << sums[k].first << "+" << sums[k].second;
    }
    uint32_t seed = 12345;
    for (int k = 0; k < 10000; ++k) {
        seed = seed * 1664525u + 1013904223u;
        // The shift keeps both values within 2^29 in size, so their sum fits in 32 bits and the
        // double used for comparison is exact.
        const int32_t a = int32_t(seed) >> 2;
        seed = seed * 1664525u + 1013904223u;
        const int32_t b = int32_t(seed) >> 2;
        TPoint m;
        MidPoint(TPoint{a, b}, TPoint{b, a}, m);
        ASSERT_EQ(m.x, int32_t(std::llrint((double(a) + b) / 2))) << a << " " << b;
    }
}
