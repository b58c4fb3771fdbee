// Plane geometry primitives: rounding, distances, crossings, angles, rotations.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <cstring>

#include "geometry/Calc.h"
#include "support/TestSupport.h"

using namespace Calc;

namespace {
// Checks the plane geometry primitives against results that can be worked out by hand. CalcP takes
// raw coordinates and CalcU whole map units of 256 raw steps; the low byte of a coordinate can
// hold flags, so many tests add small offsets to see whether a routine drops, keeps or counts
// them. Output variables are often preset or reused from the call before, which shows whether a
// failed call leaves them alone.
TPoint CalcP(int32_t x, int32_t y) { return TPoint{x, y}; }
// A point in whole map units.
TPoint CalcU(int32_t x, int32_t y) { return TPoint{x * 256, y * 256}; }
} // namespace

TEST(CalcRounding, RoundsIntoTheCoordinateGrid) {
    struct Case { double d; int32_t expected; };
    // Values go to the nearest multiple of 256, halves to the even one: 384 / 256 = 1.5 gives 2,
    // so 512, while 128 gives 0. Beyond the range the limit itself is returned unrounded;
    // 1073741823 is still in range and rounds up to 2^30.
    const Case cases[] = {
        {383.9, 256}, {384.0, 512}, {-128.0, 0}, {128.0, 0}, {-384.0, -512},
        {2e9, 1073741823}, {-2e9, -1073741824}, {1073741823.0, 1073741824},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        EXPECT_EQ(RoundToCoordinate(c.d), c.expected);
    }
    // The two limits are not symmetric: the lower one is -32764, the upper one 32767.
    EXPECT_EQ(RoundToSmallInt(-40000.0), -32764);
    EXPECT_EQ(RoundToSmallInt(40000.0), 32767);
    EXPECT_EQ(RoundToSmallInt(2.5), 2);
    EXPECT_EQ(RoundToSmallInt(3.5), 4);
}

TEST(CalcRounding, RoundsToFiveAndTrimsAngles) {
    // Negative numbers mirror positive ones: -12 goes to -10 and -13 to -15.
    const std::pair<int32_t, int32_t> fives[] = {{12, 10}, {13, 15}, {18, 20}, {-12, -10}, {-13, -15},
                                                 {-2, 0}, {-3, -5}, {0, 0}, {25, 25}};
    for (auto [in, out] : fives) {
        int32_t v = in;
        RoundToFive(v);
        EXPECT_EQ(v, out) << in;
    }
    // The second argument is half a turn, so a full turn of 3600 is taken off: 2300 - 3600 =
    // -1300. The limit 1800 itself stays.
    EXPECT_EQ(TrimAngle(2300, 1800), -1300);
    EXPECT_EQ(TrimAngle(-2300, 1800), 1300);
    EXPECT_EQ(TrimAngle(1800, 1800), 1800);
    // Here a half turn is the period, as for a line without direction: 1000 - 1800 = -800, and
    // 3000 needs two steps to reach -600.
    EXPECT_EQ(NormalizeAngleTenthDeg(1000), -800);
    EXPECT_EQ(NormalizeAngleTenthDeg(-1000), 800);
    EXPECT_EQ(NormalizeAngleTenthDeg(3000), -600);
    // The upper end belongs to the range, so two full turns give 360 and not 0.
    EXPECT_DOUBLE_EQ(NormalizeAngleDeg360(720), 360);
    EXPECT_DOUBLE_EQ(NormalizeAngleDeg360(-0.5), 359.5);
    EXPECT_DOUBLE_EQ(NormalizeAngleDeg180(190), -170);
    EXPECT_DOUBLE_EQ(NormalizeAngleDeg180(-180), -180);
    EXPECT_NEAR(NormalizeAngleRad(3 * std::numbers::pi / 2), -std::numbers::pi / 2, 1e-12);
    // The period is half a turn here and a quarter turn in the next line: 135 degrees becomes -45,
    // and -45 becomes 45.
    EXPECT_NEAR(NormalizeAngleRadHalf(3 * std::numbers::pi / 4), -std::numbers::pi / 4, 1e-12);
    EXPECT_NEAR(NormalizeAngleRadQuarter(-std::numbers::pi / 4), std::numbers::pi / 4, 1e-12);

    // Values no loop could bring into range come back at once.
    EXPECT_TRUE(std::isnan(NormalizeAngleRad(std::nan(""))));
    EXPECT_TRUE(std::isinf(NormalizeAngleDeg360(INFINITY)));
    // A billion full turns plus 90 degrees; taking them off one by one would be far too slow.
    EXPECT_NEAR(NormalizeAngleDeg180(360e9 + 90), 90, 1e-3);
    // A half turn of 0 leaves no period to take off, so the angle comes back unchanged.
    EXPECT_EQ(TrimAngle(2300, 0), 2300);

    int32_t v = 7;
    // An out-of-range value is replaced by the default 3, not clamped to the nearer limit 5.
    ValidateRange(v, 0, 5, 3);
    EXPECT_EQ(v, 3);
    int16_t s = -1;
    ValidateRangeSmallInt(s, 0, 5, 2);
    EXPECT_EQ(s, 2);
}

TEST(CalcBytes, SwapsByteOrder) {
    EXPECT_EQ(SwapEndian32(0x01020304), 0x04030201);
    EXPECT_EQ(SwapEndian64(0x0102030405060708LL), 0x0807060504030201LL);
    const double d = 1.5;
    const double swapped = SwapEndianDouble(d);
    unsigned char a[8], b[8];
    // The bytes are compared in memory, since the swapped pattern has no useful meaning as a
    // number.
    std::memcpy(a, &d, 8);
    std::memcpy(b, &swapped, 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(a[i], b[7 - i]);
    EXPECT_EQ(SwapEndianDouble(swapped), d);
}

TEST(CalcFlags, ReadsAndSetsFlagBytes) {
    const TPoint p{0x1234 * 256 + 0x0D, 0x99 * 256 + 0x0F};
    int32_t xf, yf;
    GetPointFlags(p, xf, yf);
    EXPECT_EQ(xf, 0x0D);
    EXPECT_EQ(yf, 0x0F);
    // Only the gap flags pass the mask: x = 0x0D yields two of them, y = 0x0F just one.
    GetPointGapFlags(p, xf, yf);
    EXPECT_EQ(xf, LeftSidelineGapFlag | VirtualGapFlag);
    EXPECT_EQ(yf, RightSidelineGapFlag);
    EXPECT_EQ(ClearHoleFlag(p).y, 0x99 * 256 + 0x0D);
    // The new flags replace the old low byte; combining them with 0x0D and 0x0F would leave those
    // unchanged.
    EXPECT_EQ(SetPointFlags(p, 1, 2), (TPoint{0x1234 * 256 + 1, 0x99 * 256 + 2}));
    EXPECT_EQ(GetPointWithoutFlags(p), (TPoint{0x1234 * 256, 0x99 * 256}));
}

TEST(CalcDistances, StandardDistanceClearsFlagsAndClamps) {
    // Without the flag bytes 5 and 9 the sides are 768 and 1024, which gives exactly 1280.
    EXPECT_EQ(GetPoint2PointDistance(CalcP(0, 0), CalcP(768 + 5, 1024 + 9)), 1280);
    // Each side is 2^31 - 256, so the diagonal exceeds 32 bits and is clamped to the largest
    // value.
    EXPECT_EQ(GetPoint2PointDistance(CalcP(-(1 << 30), -(1 << 30)), CalcP((1 << 30) - 256, (1 << 30) - 256)), 2147483647);
    // The limit is in map units and inclusive: 512 raw steps are exactly 2 units.
    EXPECT_TRUE(IsPointWithinDistance(CalcP(0, 0), CalcP(512, 0), 2));
    EXPECT_FALSE(IsPointWithinDistance(CalcP(0, 0), CalcP(768, 0), 2));
    EXPECT_DOUBLE_EQ(GetPointDistance(CalcP(0, 0), CalcP(3, 4)), 5.0);
    EXPECT_EQ(GetRoundedVectorLength(3, 4), 5);
    EXPECT_EQ(GetRoundedVectorLength(2147483647, 2147483647), 2147483647);
    EXPECT_TRUE(IsDistanceInRange(3, 4, 5, 5));
    EXPECT_FALSE(IsDistanceInRange(3, 4, 6, 9));
    int32_t dx, dy;
    GetDeltaXY(CalcP(256 + 3, 512), CalcP(1024 + 1, 0), dx, dy);
    EXPECT_EQ(dx, 768);
    EXPECT_EQ(dy, -512);
    EXPECT_DOUBLE_EQ(GetDotProduct(CalcP(0, 0), CalcP(2, 0), CalcP(0, 0), CalcP(3, 4)), 6);
    // The sign is the reverse of the usual x1 * y2 - y1 * x2, which would give +8. A
    // counterclockwise turn is negative here.
    EXPECT_DOUBLE_EQ(GetCrossProduct(CalcP(0, 0), CalcP(2, 0), CalcP(0, 0), CalcP(3, 4)), -8);
}

TEST(CalcCrossings, CrossesLinesAndSegments) {
    // An arbitrary start value shows that parallel lines leave the result untouched.
    TPoint x{77, 77};
    EXPECT_FALSE(GetLineCrossPoint(CalcP(0, 0), CalcP(1000, 0), CalcP(0, 500), CalcP(1000, 500), x));
    EXPECT_EQ(x, (TPoint{77, 77}));
    // The lines cross at (1000, 300), which rounds to 4 and 1 whole units.
    ASSERT_TRUE(GetLineCrossPoint(CalcP(1000, 0), CalcP(1000, 2000), CalcP(0, 300), CalcP(3000, 300), x));
    EXPECT_EQ(x, (TPoint{1024, 256}));

    // Segments meeting only at a shared end point do not cross.
    EXPECT_FALSE(GetLineSegmentCrossPoint(CalcU(0, 0), CalcU(10, 0), CalcU(10, 0), CalcU(10, 10), x, false));
    EXPECT_TRUE(GetLineSegmentCrossPoint(CalcU(0, 0), CalcU(10, 10), CalcU(0, 10), CalcU(10, 0), x, false));
    EXPECT_EQ(x, CalcU(5, 5));
    // The first segment stops short of the second; as a line it reaches it.
    EXPECT_FALSE(GetLineSegmentCrossPoint(CalcU(0, 0), CalcU(1, 1), CalcU(0, 10), CalcU(10, 0), x, false));
    EXPECT_TRUE(GetLineSegmentCrossPoint(CalcU(0, 0), CalcU(1, 1), CalcU(0, 10), CalcU(10, 0), x, true));
    EXPECT_EQ(x, CalcU(5, 5));
}

TEST(CalcCrossings, ReportsOverflowInsteadOfWrapping) {
    ZelkTest::ResetBoxes();
    TPoint x{1, 1};
    // Nearly parallel lines far apart cross far outside the coordinate range.
    EXPECT_FALSE(GetLineCrossPoint(CalcP(0, 0), CalcP(1 << 29, 1), CalcP(0, 1 << 29), CalcP(1 << 29, (1 << 29) + 2), x));
    EXPECT_EQ(x, (TPoint{1, 1}));
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
}

TEST(CalcDistances, PointToLineAndSegment) {
    // The second point differs from the first only in its low bytes, so the line has no length and
    // the distance to the point is used: 3-4-5 units, or 1280.
    EXPECT_EQ(GetPoint2LineDistanceAndCrossPt(CalcU(3, 4), CalcU(0, 0), CalcP(5, 7)), 1280);
    EXPECT_EQ(GetPoint2LineDistanceAndCrossPt(CalcU(0, 7), CalcU(0, 0), CalcU(10, 0)), 7 * 256);
    int32_t dist = -1;
    EXPECT_TRUE(GetPoint2LineDistanceAndCrossPt(CalcU(5, 7), CalcU(0, 0), CalcU(10, 0), dist));
    EXPECT_EQ(dist, 7 * 256);

    TPoint x;
    bool on = true;
    // The foot would lie past the end at x = 10, so the end point is used: 3 across and 4 up make
    // 5 units.
    EXPECT_EQ(GetPoint2LineSegmentDistanceAndCrossPt(CalcU(13, 4), CalcU(0, 0), CalcU(10, 0), x, on), 5 * 256);
    EXPECT_FALSE(on);
    EXPECT_EQ(x, CalcU(10, 0));
    EXPECT_EQ(GetPoint2LineSegmentDistanceAndCrossPt(CalcU(4, 3), CalcU(0, 0), CalcU(10, 0), x, on), 3 * 256);
    EXPECT_TRUE(on);
    EXPECT_EQ(x, CalcU(4, 0));

    // A zero-length segment has nothing near it, not even a point on the same spot.
    EXPECT_FALSE(IsPointNearLineSegment(CalcU(1, 1), CalcU(1, 1), CalcU(1, 1), 1000));
    EXPECT_TRUE(IsPointNearLineSegment(CalcU(5, 0), CalcU(0, 0), CalcU(10, 0), 0));
    // The point is just one unit past the end, but its foot must fall on the segment.
    EXPECT_FALSE(IsPointNearLineSegment(CalcU(11, 0), CalcU(0, 0), CalcU(10, 0), 1000));
    EXPECT_EQ(GetLineXAtY(CalcU(0, 0), CalcU(10, 10), 5 * 256), 5 * 256);
    // A horizontal line has no single x for a given y; the middle of its two ends is returned.
    EXPECT_EQ(GetLineXAtY(CalcU(0, 3), CalcU(10, 3), 0), 5 * 256);
    EXPECT_EQ(GetLineYAtX(CalcU(0, 0), CalcU(10, 20), 5 * 256), 10 * 256);
}

TEST(CalcAngles, DirectionsAndPolarPoints) {
    // A zero delta has no direction and yields -pi/2 by convention, where atan2 would give 0.
    EXPECT_DOUBLE_EQ(GetAngleFromDelta(0, 0), -std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(GetAngleFromDelta(-1, 0), std::numbers::pi);
    EXPECT_DOUBLE_EQ(GetAngleFromDelta(0, 1), std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(GetAngleFromDelta(-1, -1), -3 * std::numbers::pi / 4);
    EXPECT_DOUBLE_EQ(GetLineAngle(CalcU(1, 1), CalcP(256 + 7, 256 + 3)), -std::numbers::pi / 2);
    EXPECT_NEAR(GetNormalAngle(CalcU(0, 0), CalcU(1, 0)), -std::numbers::pi / 2, 1e-12);
    // Line direction is ignored: the second line points almost backwards, yet the angle stays the
    // small one.
    EXPECT_NEAR(GetAngleBetweenLines(CalcU(0, 0), CalcU(10, 0), CalcU(0, 0), CalcU(-10, 1)), std::atan(0.1), 1e-12);
    EXPECT_NEAR(GetAngleBetweenLines(CalcU(0, 0), CalcU(10, 0), CalcU(0, 0), CalcU(0, 10)), std::numbers::pi / 2, 1e-12);
    // A left turn is negative, in line with the sign of GetCrossProduct.
    EXPECT_NEAR(GetDeflectionAngle(CalcU(0, 0), CalcU(10, 0), CalcU(10, 10)), -std::numbers::pi / 2, 1e-12);
    // The 5 in the base point's low byte is dropped, and the given flag goes into x.
    const TPoint q = GetPointByDistanceAndAngle(CalcP(0, 5), 2560, std::numbers::pi / 2, Bez1Flag);
    EXPECT_EQ(q, (TPoint{Bez1Flag, 2560}));
    EXPECT_EQ(GetPointOnLineAtDistance(CalcU(0, 0), CalcU(0, -10), 512), CalcU(0, -2));
}

TEST(CalcRects, MidpointsAndRectangles) {
    EXPECT_EQ(GetMidPoint(CalcP(0, 0), CalcP(256, 256)), CalcP(0, 0));
    EXPECT_EQ(GetMidPoint(CalcU(0, 0), CalcU(4, 6)), CalcU(2, 3));
    const LRect r = GetRectFromPoints(CalcP(512 + 3, 0), CalcP(0, 768 + 1));
    EXPECT_EQ(r, (LRect{0, 0, 512, 768}));
    EXPECT_EQ(GetRectCorner(r, 1), CalcP(512, 0));
    EXPECT_EQ(GetRectCorner(r, 3), CalcP(0, 768));
    // The exact middle is x = 384, one and a half units. It falls to 256, whereas
    // RoundToCoordinate would give 512.
    EXPECT_EQ(GetRectCenter(LRect{0, 0, 768, 512}), CalcP(256, 256));
    int32_t w, h;
    // At a resolution of 300, 2,540 map units make 300 pixels, so a tenth of that makes 30.
    GetRectSizeInPixels(LRect{0, 0, 2540 * 256, 254 * 256}, 300, w, h);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 30);
}

TEST(CalcRotation, RotatesKeepingFlags) {
    TPoint r;
    // The last two arguments are sine and cosine, here a quarter turn.
    RotatePoint(0, 0, CalcP(2560 + 1, 0 + 2), r, 1.0, 0.0);
    EXPECT_EQ(r, (TPoint{-256 + 1, 2560 + 2}));  // -2 falls to the unit below
    // Source and target are the same point, so both inputs must be read before either is written.
    // The raw y comes out as 255 and falls to 0, which undoes the shift above.
    RotatePointBack(0, 0, r, r, 1.0, 0.0);
    EXPECT_EQ(r, (TPoint{2560 + 1, 0 + 2}));

    TDPoly poly{CalcP(256 + Bez1Flag, 512 + HoleFlag), CalcP(-768 + VirtualGapFlag, 1024 + DashFlag)};
    const TDPoly original = poly;
    RotatePoly90(poly, 2, 1);
    EXPECT_EQ(poly[0], (TPoint{-512 + Bez1Flag, 256 + HoleFlag}));
    // One quarter turn plus three make a full turn, so the polygon must match exactly, flags
    // included.
    RotatePoly90(poly, 2, 3);
    EXPECT_EQ(poly, original);
    RotatePoly90(poly, 2, 4);
    EXPECT_EQ(poly, original);

    TFPoint f;
    RotatePointBackF(0, 0, CalcU(10, 0), f, 1.0, 0.0);
    EXPECT_DOUBLE_EQ(f.x, 0);
    EXPECT_DOUBLE_EQ(f.y, -2560);
}
