// The parallel offset of lines and rings: mitres, styled corners, curves,
// dropped segments, and Shapely's mitred offsets as the oracle.
#include <gtest/gtest.h>

#include <cmath>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "document/ZelkObject.h"
#include "geometry/Calc.h"
#include "geometry/Parallel.h"
#include "support/TestSupport.h"

namespace {

using ZelkTest::Mm;
// Offset distances are given in hundredths of a millimetre, so d * H turns one into coordinate
// units: 100 becomes 25600.
constexpr int32_t H = 256;   // 1/100 mm

// The bits outside CoordinateMask carry flags, so a flag can be ORed in without moving the point,
// provided the coordinate's own low bits are clear.
TPoint ParallelP(int32_t x, int32_t y, int32_t fx = 0, int32_t fy = 0) { return {x | fx, y | fy}; }
// Drops the flags, so that two points compare by position alone.
TPoint ParallelPure(TPoint p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }

// Points are added as given, flags included, and a ring is not closed here: a caller that wants
// the first point repeated must pass it.
TZelkObject ParallelMake(uint8_t otp, const std::vector<TPoint>& points)
{
    TZelkObject o{TZelkObject::TGrowOnDemand{64}};
    o.Init(symGraphicObject, otp, 0, 0);
    for (const TPoint& p : points)
        o.AddPoint(p);
    return o;
}

// The EXPECT_TRUE records a refused offset but does not stop the calling test, so callers assert
// nItem before they index Poly. A test that expects a refusal has to call MoveParallelCommand
// directly.
TZelkObject Offset(const TZelkObject& source, int32_t d, bool styled = false, int32_t style = 0)
{
    TZelkObject out{TZelkObject::TGrowOnDemand{64}};
    EXPECT_TRUE(Parallel::MoveParallelCommand(source, out, d, styled, style));
    return out;
}

// Without the masking, a flag bit would count as part of the length.
double Distance(TPoint a, TPoint b) { return Calc::GetPointDistance(ParallelPure(a), ParallelPure(b)); }

TEST(ParallelOffset, AStraightLineMovesToTheRightOfItsDirectionForPositiveDistances)
{
    struct Case {
        const char* what;
        TPoint a, b;
        int32_t d;
        TPoint shift;
    };
    // North is +y. Heading west, the right-hand side is therefore north, and a distance of 250
    // shifts the line by 2.5 mm in +y.
    const Case cases[] = {
        {"east, right", {0, 0}, {10 * Mm, 0}, 100, {0, -Mm}},
        {"east, left", {0, 0}, {10 * Mm, 0}, -100, {0, Mm}},
        {"north, right", {0, 0}, {0, 10 * Mm}, 100, {Mm, 0}},
        {"west, right", {10 * Mm, 0}, {0, 0}, 250, {0, 2 * Mm + Mm / 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TZelkObject out = Offset(ParallelMake(otLine, {c.a, c.b}), c.d);
        ASSERT_EQ(out.nItem, 2u);
        EXPECT_EQ(ParallelPure(out.Poly[0]), (TPoint{c.a.x + c.shift.x, c.a.y + c.shift.y}));
        EXPECT_EQ(ParallelPure(out.Poly[1]), (TPoint{c.b.x + c.shift.x, c.b.y + c.shift.y}));
    }
}

TEST(ParallelOffset, CornersAreMitredUpToTenTimesTheDistance)
{
    // A right angle: the corner moves 1/cos 45° of the distance along the bisector.
    TZelkObject out = Offset(ParallelMake(otLine, {{0, 0}, {10 * Mm, 0}, {10 * Mm, 10 * Mm}}), 100);
    ASSERT_EQ(out.nItem, 3u);
    // The tolerance of 400 units is about 0.016 mm, which leaves room for rounding to the
    // coordinate grid.
    EXPECT_NEAR(Distance(out.Poly[1], {10 * Mm, 0}), Mm * std::sqrt(2.0), 400);
    // The length alone would also fit a corner on the wrong side. Right of east is south and right
    // of north is east, so the corner must land at (11 mm, -1 mm).
    EXPECT_NEAR(Distance(out.Poly[1], {11 * Mm, -Mm}), 0, 400);
    // A 170° turn would put the mitre 11.5 times away: it stops at 10 times.
    const double a = 10 * M_PI / 180;
    const TPoint tip{10 * Mm, 0};
    // The second leg leaves the tip at 10° to the way back, so an uncapped mitre would be 1 / sin
    // 5°, about 11.5 times the distance.
    const TPoint back{Calc::RoundToCoordinate(tip.x - 10.0 * Mm * std::cos(a)) & CoordinateMask,
                      Calc::RoundToCoordinate(10.0 * Mm * std::sin(a)) & CoordinateMask};
    out = Offset(ParallelMake(otLine, {{0, 0}, tip, back}), 100);
    ASSERT_EQ(out.nItem, 3u);
    // Ten times the 1 mm offset. Only the length of the capped mitre is checked, not its
    // direction.
    EXPECT_NEAR(Distance(out.Poly[1], tip), 10.0 * Mm, 600);
}

TEST(ParallelOffset, StyledCornersAreRoundOrBevelledOnTheOutsideOnly)
{
    const TPoint v{10 * Mm, 0};
    struct Case {
        const char* what;
        int32_t turnY;   // the line turns left (north) or right (south) at v
        int32_t d, style;
        bool styled;     // the offset side is the outside
    };
    // A positive distance lies outside a left turn and a negative one outside a right turn. The
    // last two rows swap the signs and so cover the inside.
    const Case cases[] = {
        {"round", 10 * Mm, 100, 1, true},
        {"round, style 4", 10 * Mm, 100, 4, true},
        {"bevel", 10 * Mm, 100, 2, true},
        {"round on the left of a right turn", -10 * Mm, -100, 1, true},
        {"bevel on the left of a right turn", -10 * Mm, -100, 3, true},
        {"inside of a left turn", 10 * Mm, -100, 1, false},
        {"inside of a right turn", -10 * Mm, 100, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TZelkObject out = Offset(ParallelMake(otLine, {{0, 0}, v, {10 * Mm, c.turnY}}), c.d, true, c.style);
        const double r = std::abs(c.d) * double(H);
        // On the inside the style has no effect: the corner is one plain mitre point, at the
        // distance times √2 for this right angle.
        if (!c.styled) {
            ASSERT_EQ(out.nItem, 3u);
            EXPECT_NEAR(Distance(out.Poly[1], v), r * std::sqrt(2.0), 400);
            continue;
        }
        const bool round = c.style == 1 || c.style == 4;
        // A bevel gives the two line ends plus two corner points, four in all. A round corner also
        // needs at least one pair of control points between its two ends, hence six or more.
        if (!round)
            ASSERT_EQ(out.nItem, 4u);
        else
            ASSERT_GT(out.nItem, 5u);
        // The corner starts at the end of the incoming offset and ends at the outgoing one's start.
        const int32_t side = c.d > 0 ? -1 : 1;
        EXPECT_NEAR(Distance(out.Poly[1], {v.x, side * int32_t(r)}), 0, 300);
        // The outgoing leg runs north with its right side offset, or south with its left side
        // offset. Both move it east, so no sign is needed here, unlike the y of the incoming end.
        EXPECT_NEAR(Distance(out.Poly[out.nItem - 2], {v.x + int32_t(r), 0}), 0, 300);
        // The first and last points are the ends of the line and not part of the corner. Control
        // points are skipped because they do not lie on the circle around v.
        for (uint32_t k = 1; k + 1 < out.nItem; ++k) {
            if (!out.IsBezFlag(k)) {
                EXPECT_NEAR(Distance(out.Poly[k], v), r, 300) << k;
            }
        }
        if (round) {
            EXPECT_TRUE(out.IsBez1Flag(2));
            EXPECT_TRUE(out.IsBez2Flag(3));
        }
    }
}

TEST(ParallelOffset, ClosedRingsStayClosed)
{
    const std::vector<TPoint> square{{0, 0}, {10 * Mm, 0}, {10 * Mm, 10 * Mm}, {0, 10 * Mm}, {0, 0}};
    // A line whose last point repeats its first must be treated as a ring too. Offset as an open
    // line to the right, this square would start at (0, -1 mm) and end at (-1 mm, 0).
    for (const uint8_t otp : {otLine, otArea}) {
        for (const int32_t d : {100, -100}) {
            for (const bool styled : {false, true}) {
                SCOPED_TRACE(testing::Message() << int(otp) << " " << d << " " << styled);
                const TZelkObject out = Offset(ParallelMake(otp, square), d, styled, 1);
                ASSERT_GE(out.nItem, 5u);
                EXPECT_EQ(ParallelPure(out.Poly[0]), ParallelPure(out.Poly[out.nItem - 1]));
                // The case left out is the styled outward one, where the corner at the origin is
                // not a single mitre point.
                if (!styled || d < 0) {
                    // Outward (right of an anticlockwise ring is outside) or mitred inward.
                    const int32_t s = d > 0 ? -Mm : Mm;
                    EXPECT_EQ(ParallelPure(out.Poly[0]), (TPoint{s, s}));
                }
            }
        }
    }
}

TEST(ParallelOffset, AnAreaRingWithoutItsClosingCoordinateGetsEveryCorner)
{
    // Four corners, the ring not repeated: each outside corner is round, and the result closes.
    const TZelkObject area = ParallelMake(otArea, {{0, 0}, {10 * Mm, 0}, {10 * Mm, 10 * Mm}, {0, 10 * Mm}});
    const TZelkObject out = Offset(area, 100, true, 2);
    // Style 2 puts two points at each of the four corners, and the repeated first point makes
    // nine.
    ASSERT_EQ(out.nItem, 9u);
    EXPECT_EQ(ParallelPure(out.Poly[0]), ParallelPure(out.Poly[8]));
    const TPoint corners[4] = {{0, 0}, {10 * Mm, 0}, {10 * Mm, 10 * Mm}, {0, 10 * Mm}};
    // Points 0 and 1 belong to corner 0, points 2 and 3 to corner 1, and so on, so k / 2 picks the
    // corner. This also fixes that the result starts at the first source corner.
    for (uint32_t k = 0; k < 8; ++k)
        EXPECT_NEAR(Distance(out.Poly[k], corners[k / 2]), Mm, 300) << k;
}

TEST(ParallelOffset, ASegmentTheOffsetReversesIsDropped)
{
    // A 1.4 mm chamfer between two left turns, offset 2 mm to the inside: its
    // offset runs backwards, so it goes, and its neighbours meet at their crossing.
    const TZelkObject source = ParallelMake(otLine, {{0, 0}, {20 * Mm, 0}, {21 * Mm, Mm}, {21 * Mm, 20 * Mm}, {40 * Mm, 20 * Mm}});
    // The chamfer's offset line meets y = 2 mm at x = 19.17 mm and x = 19 mm at y = 1.83 mm. It
    // would run down and to the left, against its source direction, so five source points give
    // four.
    const TZelkObject out = Offset(source, -200);
    ASSERT_EQ(out.nItem, 4u);
    const TPoint want[4] = {{0, 2 * Mm}, {19 * Mm, 2 * Mm}, {19 * Mm, 22 * Mm}, {40 * Mm, 22 * Mm}};
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(Distance(out.Poly[size_t(k)], want[k]), 0, 400) << k;
    // Coinciding consecutive coordinates give one offset point.
    const TZelkObject twice = Offset(ParallelMake(otLine, {{0, 0}, {10 * Mm, 0}, {10 * Mm + 2 * H, H}, {20 * Mm, 0}}), 100);
    // The two middle points are about 0.022 mm apart, so they count as one corner.
    EXPECT_EQ(twice.nItem, 3u);
}

TEST(ParallelOffset, AnOffsetThatSwallowsTheLineKeepsTheSource)
{
    const TZelkObject source = ParallelMake(otLine, {{0, 0}, {H, 0}});
    TZelkObject out = Offset(source, 100);
    ASSERT_EQ(out.nItem, 2u);
    // Both coordinates within 0.05 mm: one offset point only, so the source's stay.
    const TZelkObject tiny = ParallelMake(otLine, {{0, 0}, {2 * H, 0}});
    out = Offset(tiny, 100);
    ASSERT_EQ(out.nItem, 2u);
    // Compared without masking, so the flags must survive as well as the positions.
    EXPECT_EQ(out.Poly[0], tiny.Poly[0]);
    EXPECT_EQ(out.Poly[1], tiny.Poly[1]);
    TZelkObject empty{TZelkObject::TGrowOnDemand{64}};
    EXPECT_FALSE(Parallel::MoveParallelCommand(ParallelMake(otLine, {{0, 0}}), empty, 100, false, 0));
}

TEST(ParallelOffset, CurvesKeepTheirFlagsAndScaleTheirControlPoints)
{
    // A quarter circle of radius 10 mm about the origin, anticlockwise; right is outside.
    const int32_t r = 10 * Mm, k = Calc::RoundToCoordinate(10.0 * Mm * 0.5522847498) & CoordinateMask;
    // The tangent is north at the start and west at the end, so moving right pushes the ends out
    // to (11 mm, 0) and (0, 11 mm).
    const TZelkObject arc = ParallelMake(otLine, {ParallelP(r, 0), ParallelP(r, k, Bez1Flag), ParallelP(k, r, Bez2Flag), ParallelP(0, r)});
    const TZelkObject out = Offset(arc, 100);
    ASSERT_EQ(out.nItem, 4u);
    EXPECT_TRUE(out.IsBez1Flag(1));
    EXPECT_TRUE(out.IsBez2Flag(2));
    EXPECT_EQ(ParallelPure(out.Poly[0]), (TPoint{11 * Mm, 0}));
    EXPECT_EQ(ParallelPure(out.Poly[3]), (TPoint{0, 11 * Mm}));
    // Scaled by 11/10: the offset is the circle of radius 11 mm.
    EXPECT_NEAR(double(ParallelPure(out.Poly[1]).y), k * 1.1, 600);
}

TEST(ParallelOffset, AgreesWithShapelysMitredOffset)
{
    QFile file(ZelkTest::FixturesFolder() + QStringLiteral("/parallel_offset.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray cases = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("cases")).toArray();
    // Unreadable JSON yields an empty array, and the loop below would then pass without checking
    // anything.
    ASSERT_GE(cases.size(), 50);
    int index = 0;
    for (const QJsonValue& value : cases) {
        SCOPED_TRACE(index++);
        const QJsonObject c = value.toObject();
        std::vector<TPoint> points;
        for (const QJsonValue& p : c.value(QStringLiteral("points")).toArray())
            points.push_back({p.toArray()[0].toInt() * H, p.toArray()[1].toInt() * H});
        const QJsonArray want = c.value(QStringLiteral("offset")).toArray();
        const TZelkObject out = Offset(ParallelMake(otLine, points), c.value(QStringLiteral("distance")).toInt());
        // Equal counts also keep want[k] within its bounds in the loop below.
        ASSERT_EQ(int(out.nItem), want.size());
        for (uint32_t k = 0; k < out.nItem; ++k) {
            // Hundredths of a millimetre: the offset points lie on the coordinate grid.
            EXPECT_NEAR(double(out.Poly[k].x & CoordinateMask) / H, want[int(k)].toArray()[0].toDouble(), 1.0) << k;
            EXPECT_NEAR(double(out.Poly[k].y & CoordinateMask) / H, want[int(k)].toArray()[1].toDouble(), 1.0) << k;
        }
    }
}

// Goes through the object's own MoveParallel, which must carry over the header field Col as well
// as produce the shifted points.
TEST(ParallelOffset, TheObjectsCopyKeepsItsHeader)
{
    TZelkObject line = ParallelMake(otLine, {{0, 0}, {10 * Mm, 0}});
    line.Col = 7;
    TZelkObject moved;
    ASSERT_TRUE(line.MoveParallel(moved, 100, false, 0));
    EXPECT_EQ(moved.Col, 7);
    EXPECT_EQ(ParallelPure(moved.Poly[0]), (TPoint{0, -Mm}));
    // A point object is refused with false.
    EXPECT_FALSE(ParallelMake(otPoint, {{0, 0}}).MoveParallel(moved, 100, false, 0));
}

}
