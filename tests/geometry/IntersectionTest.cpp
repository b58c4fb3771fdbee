// Self-crossings of lines and areas, the touch rule at line ends, and both
// checked against Shapely on random polylines.
#include <gtest/gtest.h>

#include <initializer_list>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "document/ZelkObject.h"
#include "geometry/Calc.h"
#include "geometry/Intersection.h"
#include "support/TestSupport.h"

namespace {

using ZelkTest::Mm;

// Coordinates are in millimetres; the flags stay apart until the point is built, so a case can be
// written as plain numbers.
struct TV {
    double x, y;
    int32_t xFlags = 0;
    int32_t yFlags = 0;
};

// Scales millimetres to coordinates and ORs the flags in. This works while the scaled value leaves
// the low byte clear, as whole millimetres do here; the cast drops a fraction towards zero.
TZelkObject IntersectionMake(uint8_t otp, std::initializer_list<TV> vertices)
{
    TZelkObject o;
    o.Init(-1, otp, 0, 0);
    for (const TV& v : vertices)
        o.AddPoint({int32_t(v.x * Mm) | v.xFlags, int32_t(v.y * Mm) | v.yFlags});
    return o;
}

TEST(Intersection, SelfCrossingsOfLinesAndAreas)
{
    // `index` is the start vertex of the earlier of the two crossing segments, or -1 without a
    // crossing. In "later segments crossing" the last segment runs down x = 15 and cuts the
    // segment from vertex 1 to vertex 2 at (15, 0), which gives 1.
    struct Case { const char* what; TZelkObject object; bool crosses; int32_t index; };
    const Case cases[] = {
        {"figure eight", IntersectionMake(otLine, {{0, 0}, {10, 10}, {10, 0}, {0, 10}}), true, 0},
        {"zigzag", IntersectionMake(otLine, {{0, 0}, {10, 0}, {10, 10}, {20, 10}}), false, -1},
        {"closed line: the shared point is no crossing", IntersectionMake(otLine, {{0, 0}, {10, 0}, {10, 10}, {0, 0}}), false, -1},
        {"open area crossing its closing edge", IntersectionMake(otArea, {{0, 0}, {10, 10}, {10, 0}, {0, 10}}), true, 0},
        {"open square area", IntersectionMake(otArea, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}), false, -1},
        {"later segments crossing", IntersectionMake(otLine, {{0, 0}, {5, 0}, {20, 0}, {20, 10}, {15, 10}, {15, -5}}), true, 1},
        {"a curve looping on itself",
         IntersectionMake(otLine, {{0, 0}, {30, 20, Bez1Flag}, {-20, 20, Bez2Flag}, {10, 0}}), true, 0},
        {"a curve crossing a straight segment",
         IntersectionMake(otLine, {{0, 0}, {3, 10, Bez1Flag}, {7, 10, Bez2Flag}, {10, 0}, {10, 5}, {0, 5}}), true, 0},
        {"a hole is a ring of its own",
         IntersectionMake(otArea, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {2, 2, 0, HoleFlag}, {8, 2}, {8, 8}, {2, 8}, {2, 2}}),
         false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 99 is neither a result nor the -1 for no crossing, so the check below also proves that
        // the function writes the index when it finds nothing.
        int32_t index = 99;
        EXPECT_EQ(Intersection::CheckSelfIntersections(c.object, index), c.crosses);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(Intersection::IsSelfIntersecting(c.object), c.crosses);
    }
}

// The run's touch list and pair put back.
struct TTouchGuard {
    // The touch check remembers meeting points in a list shared by the whole program. Entries left
    // by an earlier run could count as further line ends here, so the list starts empty.
    TTouchGuard() { Intersection::IntersectionTouchPtList.clear(); }
    // Runs on a failed ASSERT too, since that returns from the test body, so the next test finds
    // neither points nor a pair from this one.
    ~TTouchGuard()
    {
        Intersection::IntersectionTouchPtList.clear();
        Intersection::PairFirst = Intersection::PairSecond = 0;
    }
};

// Whole units of 256 leave the low byte of both coordinates clear, the place where vertex flags
// are kept.
TPoint IntersectionU(int32_t x, int32_t y) { return {x * 256, y * 256}; }

TEST(IntersectionTouch, LineEndsThatStopShortOfAPiece)
{
    TTouchGuard guard;
    struct Case {
        const char* what;
        std::vector<TPoint> a, b;   // two-point pieces, each a whole line
        bool touches;
    };
    // b runs along x = 100 map units; a comes from the left.
    const std::vector<TPoint> b = {IntersectionU(100, 0), IntersectionU(100, 200)};
    // With a reach of 500, one unit (256) touches while two (512) and three (768) do not. At y =
    // 210 the extended line passes 10 units beyond the end of b, so closeness to its line alone is
    // not enough. The end at (99, 1) lies beside b's own end (100, 0), which makes it two ends
    // meeting instead of an end against a side.
    const Case cases[] = {
        {"start 1 unit short of the piece", {IntersectionU(99, 50), IntersectionU(0, 50)}, b, true},
        {"end 1 unit short", {IntersectionU(0, 50), IntersectionU(99, 50)}, b, true},
        {"3 units short is beyond the reach", {IntersectionU(0, 50), IntersectionU(97, 50)}, b, false},
        {"short of the piece's end, beside it", {IntersectionU(0, 210), IntersectionU(99, 210)}, b, false},
        {"an end near the other's end is no T", {IntersectionU(0, 0), IntersectionU(99, 1)}, b, false},
        {"2 units short (512 map units) is beyond the reach of 500", {IntersectionU(0, 50), IntersectionU(98, 50)}, b, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TPoint x;
        // The pieces are taken as endless lines here: a point is found although a stops short of
        // b. The touch check then decides whether that point counts.
        ASSERT_TRUE(Calc::GetLineCrossPoint(c.a[0], c.a[1], c.b[0], c.b[1], x));
        EXPECT_EQ(Intersection::CheckTouchIntersection(0, 0, 2, 2, c.a.data(), c.b.data(), x), c.touches);
    }
}

// Coordinates lie on a grid of 256 map units, so a reach between 362 (one
// diagonal step) and 500 shows only on a slanted line.
TEST(IntersectionTouch, AnEndADiagonalStepShortOfASlantedLineTouches)
{
    TTouchGuard guard;
    const std::vector<TPoint> b = {IntersectionU(0, 0), IntersectionU(100, 100)};
    // The end is 2 / sqrt(2) = 1.414 units from the line x = y, and 1.414 * 256 = 362.
    const std::vector<TPoint> a = {IntersectionU(0, 100), IntersectionU(49, 51)};   // 362 map units short of (50, 50)
    TPoint x;
    ASSERT_TRUE(Calc::GetLineCrossPoint(a[0], a[1], b[0], b[1], x));
    EXPECT_TRUE(Intersection::CheckTouchIntersection(0, 0, 2, 2, a.data(), b.data(), x));
    const std::vector<TPoint> further = {IntersectionU(0, 100), IntersectionU(48, 52)};   // 724 short
    ASSERT_TRUE(Calc::GetLineCrossPoint(further[0], further[1], b[0], b[1], x));
    EXPECT_FALSE(Intersection::CheckTouchIntersection(0, 0, 2, 2, further.data(), b.data(), x));
}

// The three lines all end at (50, 50). The calls build on each other through the shared list, so
// their order matters.
TEST(IntersectionTouch, TheThirdLineEndAtAMeetingPointMakesItACrossing)
{
    TTouchGuard guard;
    const std::vector<TPoint> one = {IntersectionU(0, 0), IntersectionU(50, 50)}, two = {IntersectionU(100, 0), IntersectionU(50, 50)}, three = {IntersectionU(50, 100), IntersectionU(50, 50)};
    // The check takes no object numbers as arguments. It reads them from the shared pair, which
    // must therefore be set before each call.
    auto meet = [](uint32_t first, uint32_t second, const std::vector<TPoint>& a, const std::vector<TPoint>& b) {
        Intersection::PairFirst = first;
        Intersection::PairSecond = second;
        TPoint x;
        EXPECT_TRUE(Calc::GetLineCrossPoint(a[0], a[1], b[0], b[1], x));
        return Intersection::CheckTouchIntersection(0, 0, 2, 2, a.data(), b.data(), x);
    };
    EXPECT_FALSE(meet(1, 2, one, two));
    // The same two lines in the other order bring no new line end to the point, so this still
    // counts as two.
    EXPECT_FALSE(meet(2, 1, two, one));
    EXPECT_TRUE(meet(1, 3, one, three));
    // One place stays one entry, however many pairs meet there.
    EXPECT_EQ(Intersection::IntersectionTouchPtList.size(), 1);
}

TEST(IntersectionTouch, TheSegmentFindersTouchOnlyWhenAsked)
{
    TTouchGuard guard;
    // A straight curve along the diagonal and a line whose end stops 1 unit above
    // it, the boxes of the flattened pieces reaching the line's.
    const TZelkObject curve = IntersectionMake(otLine, {{0, 0}, {3, 3, Bez1Flag}, {7, 7, Bez2Flag}, {10, 10}});
    TZelkObject line;
    line.Init(-1, otLine, 0, 0);
    line.AddPoint(IntersectionU(500, 1000));
    line.AddPoint(IntersectionU(500, 501));
    TPoint x;
    // The last argument switches the touch rule on. LineBezierCrossPoints has another flag before
    // it, which stays false in both calls; BezierLineCrossPoints has just the one.
    EXPECT_FALSE(Intersection::LineBezierCrossPoints(line, &curve, 0, 0, x, false, false));
    EXPECT_TRUE(Intersection::LineBezierCrossPoints(line, &curve, 0, 0, x, false, true));
    EXPECT_NEAR(x.x, IntersectionU(500, 0).x, 256);
    EXPECT_NEAR(x.y, IntersectionU(0, 500).y, 256);
    EXPECT_FALSE(Intersection::BezierLineCrossPoints(curve, &line, 0, 0, x, false));
    EXPECT_TRUE(Intersection::BezierLineCrossPoints(curve, &line, 0, 0, x, true));
}

TEST(IntersectionTouch, NearlyParallelLinesMeetingOutOfRangeDoNotCross)
{
    ZelkTest::ResetBoxes();
    // b rises by 256 over 2^29, so it would meet y = 0 at x = -2560 * 2^21, about -5.4e9. That
    // does not fit into 32 bits, and the point has to be rejected before it is stored as a TPoint.
    const TPoint a0{0, 0}, a1{1 << 29, 0}, b0{0, 2560}, b1{1 << 29, 2816};
    TPoint x;
    EXPECT_FALSE(Intersection::LineCross(a0, a1, b0, b1, x));
    EXPECT_FALSE(Intersection::SegmentCross(a0, a1, b0, b1, x, true));
    // The rejection must be silent: no message box may have been shown since ResetBoxes.
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    // Falling from 2560 to -2560 instead, b cuts a exactly half way, at 2^28. Long lines as such
    // are still crossed.
    EXPECT_TRUE(Intersection::LineCross(a0, a1, b0, {1 << 29, -2560}, x));
    EXPECT_EQ(x, (TPoint{1 << 28, 0}));
}

TEST(IntersectionCleanUp, NearDuplicatesLeftByInsertionMerge)
{
    // A vertex inserted at the crossing X = (5, 0) mm beside one 0.02 mm away.
    const TPoint X = IntersectionU(500, 0);
    struct Case {
        const char* what;
        std::vector<TPoint> line;
        uint32_t inserted;
        std::vector<TPoint> want;
    };
    // One unit is 0.01 mm: a neighbour 2 units from the crossing merges into it, one 4 units away
    // stays. The crossing survives whichever side the neighbour is on, and a count of 0 leaves
    // even close vertices alone.
    const Case cases[] = {
        {"the crossing keeps its place, the neighbour goes", {IntersectionU(0, 0), X, IntersectionU(502, 0), IntersectionU(900, 0)}, 1,
         {IntersectionU(0, 0), X, IntersectionU(900, 0)}},
        {"a vertex before the crossing goes", {IntersectionU(0, 0), IntersectionU(498, 0), X, IntersectionU(900, 0)}, 1, {IntersectionU(0, 0), X, IntersectionU(900, 0)}},
        {"an exact duplicate goes", {IntersectionU(0, 0), X, X, IntersectionU(900, 0)}, 1, {IntersectionU(0, 0), X, IntersectionU(900, 0)}},
        {"0.04 mm apart both stay", {IntersectionU(0, 0), X, IntersectionU(504, 0), IntersectionU(900, 0)}, 1, {IntersectionU(0, 0), X, IntersectionU(504, 0), IntersectionU(900, 0)}},
        {"nothing inserted, nothing merged", {IntersectionU(0, 0), X, IntersectionU(502, 0), IntersectionU(900, 0)}, 0,
         {IntersectionU(0, 0), X, IntersectionU(502, 0), IntersectionU(900, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TZelkObject o;
        o.Init(-1, otLine, 0, 0);
        for (const TPoint& p : c.line)
            o.AddPoint(p);
        Intersection::CleanUp(o, {X}, c.inserted);
        // Poly may hold more points than are in use, so the comparison stops at nItem.
        EXPECT_EQ(std::vector<TPoint>(o.Poly.begin(), o.Poly.begin() + o.nItem), c.want);
    }
}

// EXPECT is used because ASSERT cannot leave a function that returns a value. If the file does not
// open, the result is an empty object, which the caller's check for an empty list catches.
QJsonObject Crossings()
{
    QFile f(ZelkTest::FixturesFolder() + QStringLiteral("/geometry/crossings.json"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(f.readAll()).object();
}

TEST(IntersectionOracle, SelfCrossingAgreesWithShapely)
{
    const QJsonArray singles = Crossings()[QStringLiteral("singles")].toArray();
    // Without this an empty list would let the loop below pass with nothing tested.
    ASSERT_FALSE(singles.isEmpty());
    for (const QJsonValue& v : singles) {
        TZelkObject o;
        o.Init(-1, otLine, 0, 0);
        for (const QJsonValue& p : v.toObject()[QStringLiteral("points")].toArray())
            o.AddPoint(IntersectionU(p.toArray()[0].toInt(), p.toArray()[1].toInt()));
        // Shapely calls a line simple when it does not cross itself, hence the negation. A
        // mismatch prints the whole case so that it can be replayed.
        EXPECT_EQ(Intersection::IsSelfIntersecting(o), !v.toObject()[QStringLiteral("simple")].toBool())
            << QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact).toStdString();
    }
}

}
