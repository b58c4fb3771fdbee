// Curve fitting: few curves through the traced points, the tolerance honoured,
// corners, gaps, existing curves and rings kept; the straight-part mode keeps
// long segments straight and rounds the corners between them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "document/ZelkObject.h"
#include "geometry/Calc.h"
#include "geometry/PolylineToCurve.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"

namespace {

using ZelkTest::Mm;

struct TSettingGuard {
    int32_t Saved = ToCurveTolerance;
    ~TSettingGuard()
    {
        ToCurveTolerance = Saved;
        PolylineToCurve::FreehandRanges.clear();
        PolylineToCurve::PolyLine2CurveByKeepingStraightParts.Reset();
    }
};

TPoint PolylineToCurvePure(const TPoint& p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }

double Coordinate(double a, double b, double c, double d, double t)
{
    const double s = 1 - t;
    return s * s * s * a + 3 * s * s * t * b + 3 * s * t * t * c + t * t * t * d;
}

// The distance of p from the curves and lines of o, by dense sampling.
double DistanceTo(const TZelkObject& o, const TPoint& p)
{
    double best = 1e18;
    for (uint32_t i = 0; i + 1 < o.nItem;) {
        if (i + 3 < o.nItem && (o.Poly[i + 1].x & Bez1Flag)) {
            const TPoint a = PolylineToCurvePure(o.Poly[i]), b = PolylineToCurvePure(o.Poly[i + 1]), c = PolylineToCurvePure(o.Poly[i + 2]), d = PolylineToCurvePure(o.Poly[i + 3]);
            for (int k = 0; k <= 400; ++k) {
                const double t = k / 400.0;
                best = std::min(best, std::hypot(Coordinate(a.x, b.x, c.x, d.x, t) - p.x,
                                                 Coordinate(a.y, b.y, c.y, d.y, t) - p.y));
            }
            i += 3;
        } else {
            best = std::min(best, std::hypot(double(PolylineToCurvePure(o.Poly[i]).x - p.x), double(PolylineToCurvePure(o.Poly[i]).y - p.y)));
            ++i;
        }
    }
    const TPoint last = PolylineToCurvePure(o.Poly[o.nItem - 1]);
    return std::min(best, std::hypot(double(last.x - p.x), double(last.y - p.y)));
}

TEST(FreehandToCurve, AnArcBecomesAFewCurvesWithinTheTolerance)
{
    TSettingGuard guard;
    struct Case {
        int32_t tolerance;
        uint32_t atMost;   // coordinates of the result
    };
    for (const Case c : {Case{10, 32}, Case{50, 14}, Case{100, 14}}) {
        SCOPED_TRACE(c.tolerance);
        ToCurveTolerance = c.tolerance;
        TZelkObject o;
        o.Init(-2, 2, 0, 0);
        o.AddPoint({-10 * Mm, 0});   // a straight start outside the part
        std::vector<TPoint> arc;
        for (int k = 0; k <= 90; ++k) {
            const double a = k * 3.14159265358979 / 90;
            arc.push_back({int32_t(std::lround(30 * Mm * (1 - std::cos(a)))) & CoordinateMask,
                           int32_t(std::lround(20 * Mm * std::sin(a))) & CoordinateMask});
            o.AddPoint(arc.back());
        }
        PolylineToCurve::FreehandRanges = {{1, o.nItem - 1}};
        ASSERT_TRUE(PolylineToCurve::FreehandToCurve(o));
        EXPECT_LE(o.nItem, c.atMost);
        EXPECT_EQ(o.Poly[0], (TPoint{-10 * Mm, 0}));
        EXPECT_EQ(o.Poly[1], arc.front());
        EXPECT_EQ(o.Poly[o.nItem - 1], arc.back());
        bool curves = false;
        for (uint32_t i = 0; i < o.nItem; ++i)
            curves = curves || (o.Poly[i].x & Bez1Flag);
        EXPECT_TRUE(curves);
        // The box test of a curve accepts up to the tolerance in x and in y.
        for (const TPoint& p : arc)
            EXPECT_LE(DistanceTo(o, p), 1.5 * c.tolerance * 256);
    }
}

TEST(FreehandToCurve, NothingHappensWithoutParts)
{
    TSettingGuard guard;
    TZelkObject o;
    o.Init(-2, 2, 0, 0);
    o.AddPoint({0, 0});
    o.AddPoint({Mm, Mm});
    o.AddPoint({2 * Mm, 0});
    EXPECT_FALSE(PolylineToCurve::FreehandToCurve(o));
    EXPECT_EQ(o.nItem, 3u);
}

}

namespace {

using namespace PolylineToCurve;

TZelkObject PolylineToCurveMake(uint8_t otp, std::initializer_list<TPoint> points)
{
    TZelkObject o;
    o.Init(-2, otp, 0, 0);
    for (const TPoint& p : points)
        o.AddPoint(p);
    return o;
}

std::vector<TPoint> Points(const TZelkObject& o) { return {o.Poly.begin(), o.Poly.begin() + o.nItem}; }

bool IsControl(const TPoint& p) { return (p.x & (Bez1Flag | Bez2Flag)) != 0; }

// The direction from a to b, radians.
double Direction(const TPoint& a, const TPoint& b)
{
    return std::atan2(double(PolylineToCurvePure(b).y - PolylineToCurvePure(a).y), double(PolylineToCurvePure(b).x - PolylineToCurvePure(a).x));
}

// The distance of p from the output's curves and segments: coarse samples,
// then the best stretch sampled finer, so sampling adds well under a unit.
double NearestDistance(const TZelkObject& o, const TPoint& p)
{
    double best = 1e18;
    auto at = [&](const TPoint c[4], double t) {
        return std::hypot(Coordinate(c[0].x, c[1].x, c[2].x, c[3].x, t) - p.x,
                          Coordinate(c[0].y, c[1].y, c[2].y, c[3].y, t) - p.y);
    };
    for (uint32_t i = 0; i + 1 < o.nItem;) {
        if (i + 3 < o.nItem && (o.Poly[i + 1].x & Bez1Flag)) {
            const TPoint c[4] = {PolylineToCurvePure(o.Poly[i]), PolylineToCurvePure(o.Poly[i + 1]), PolylineToCurvePure(o.Poly[i + 2]), PolylineToCurvePure(o.Poly[i + 3])};
            double lo = 0, hi = 1;
            for (int round = 0; round < 4; ++round) {
                double bestT = lo, bestD = 1e18;
                for (int k = 0; k <= 32; ++k) {
                    const double t = lo + (hi - lo) * k / 32;
                    const double d = at(c, t);
                    if (d < bestD) {
                        bestD = d;
                        bestT = t;
                    }
                }
                best = std::min(best, bestD);
                const double w = (hi - lo) / 32;
                lo = std::max(0.0, bestT - w);
                hi = std::min(1.0, bestT + w);
            }
            i += 3;
        } else {
            const TPoint a = PolylineToCurvePure(o.Poly[i]), b = PolylineToCurvePure(o.Poly[i + 1]);
            const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
            const double t = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0;
            best = std::min(best, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
            ++i;
        }
    }
    return best;
}

double AngleDiff(double a, double b) { return std::fabs(std::remainder(a - b, 2 * 3.14159265358979323846)); }

}

TEST(PolylineToCurve, LeavesWhatItCannotConvert)
{
    TSettingGuard guard;
    const TZelkObject cases[] = {
        PolylineToCurveMake(otLine, {{0, 0}, {Mm, Mm}}),
        PolylineToCurveMake(otPoint, {{0, 0}, {Mm, 0}, {2 * Mm, Mm}}),
        PolylineToCurveMake(otUnformattedText, {{0, 0}, {Mm, 0}, {2 * Mm, Mm}}),
    };
    for (const TZelkObject& c : cases) {
        TZelkObject o;
        o.CopyFrom(c);
        ObjectToCurve(o, 100, false, false, 90);
        EXPECT_EQ(Points(o), Points(c));
        ObjectToCurveByKeepingStraightParts(o);
        EXPECT_EQ(Points(o), Points(c));
    }
}

TEST(PolylineToCurve, ThreeCollinearVerticesGiveTwoCubicsAlongTheLine)
{
    TSettingGuard guard;
    for (const int32_t factor : {100, 50}) {
        SCOPED_TRACE(factor);
        TZelkObject o = PolylineToCurveMake(otLine, {{0, 0}, {10 * Mm, 0}, {20 * Mm, 0}});
        ObjectToCurve(o, factor, false, false, 90);
        const int32_t t = int32_t(std::lround(0.4 * factor / 100 * 10 * Mm)) & CoordinateMask;
        const std::vector<TPoint> expected = {{0, 0},
                                              {t | Bez1Flag, 0},
                                              {(10 * Mm - t) | Bez2Flag, 0},
                                              {10 * Mm, 0},
                                              {(10 * Mm + t) | Bez1Flag, 0},
                                              {(20 * Mm - t) | Bez2Flag, 0},
                                              {20 * Mm, 0}};
        EXPECT_EQ(Points(o), expected);
    }
}

TEST(PolylineToCurve, CornersGapsAndCurvesEndRuns)
{
    TSettingGuard guard;
    // Two arcs joined at a corner, then a stretch with a virtual gap, then an existing curve.
    TZelkObject o;
    o.Init(-2, otLine, 0, 0);
    for (int k = 0; k <= 10; ++k)
        o.AddPoint({k * Mm, int32_t(std::lround(std::sin(k / 10.0 * 3.14159) * 3 * Mm)) & CoordinateMask});
    o.Poly[10].y |= CornerFlag;
    for (int k = 1; k <= 5; ++k)
        o.AddPoint({(10 + k) * Mm, (-k * k * Mm / 5) & CoordinateMask});
    o.Poly[o.nItem - 1].x |= VirtualGapFlag;   // the gap starts at the last vertex of the second run
    o.AddPoint({16 * Mm, -6 * Mm});
    const TPoint c1{(17 * Mm) | Bez1Flag, -8 * Mm}, c2{(18 * Mm) | Bez2Flag, -8 * Mm}, end{19 * Mm, -6 * Mm};
    o.AddPoint(c1);
    o.AddPoint(c2);
    o.AddPoint(end);
    const std::vector<TPoint> input = Points(o);
    ObjectToCurve(o, 100, false, false, 90);
    const std::vector<TPoint> out = Points(o);
    // Each vertex that ends a run is in the output with its flags.
    for (const TPoint& kept : {input[10], input[15], input[16]})
        EXPECT_NE(std::find(out.begin(), out.end(), kept), out.end()) << kept.x << " " << kept.y;
    // The existing curve comes through unchanged at the end.
    ASSERT_GE(out.size(), 4u);
    EXPECT_EQ(std::vector<TPoint>(out.end() - 4, out.end()), std::vector<TPoint>(input.end() - 4, input.end()));
    // The stretch into the gap vertex is a straight segment: a run of one segment.
    const auto gap = std::find(out.begin(), out.end(), input[15]);
    ASSERT_NE(gap + 1, out.end());
    EXPECT_EQ(*(gap + 1), input[16]);
}

TEST(PolylineToCurve, KeepEndAnglesStartsAndEndsAlongTheLine)
{
    TSettingGuard guard;
    TZelkObject o = PolylineToCurveMake(otLine, {{0, 0}, {4 * Mm, 3 * Mm}, {8 * Mm, 2 * Mm}, {12 * Mm, 6 * Mm}, {16 * Mm, 1 * Mm}});
    const std::vector<TPoint> in = Points(o);
    ObjectToCurve(o, 100, true, false, 90);
    const std::vector<TPoint> out = Points(o);
    ASSERT_GE(out.size(), 4u);
    ASSERT_TRUE(out[1].x & Bez1Flag);
    EXPECT_LT(AngleDiff(Direction(out[0], out[1]), Direction(in[0], in[1])), 0.01);
    EXPECT_LT(AngleDiff(Direction(out[out.size() - 2], out.back()), Direction(in[in.size() - 2], in.back())), 0.01);

    // A closed ring: start and end tangents collinear.
    ToCurveTolerance = 5;
    TZelkObject ring;
    ring.Init(-2, otArea, 0, 0);
    for (int k = 0; k < 24; ++k) {
        const double a = k * 2 * 3.14159265358979 / 24;
        ring.AddPoint({int32_t(std::lround(10 * Mm * std::cos(a) * (1 + 0.2 * (k % 3)))) & CoordinateMask,
                       int32_t(std::lround(7 * Mm * std::sin(a))) & CoordinateMask});
    }
    ring.AddPoint(ring.Poly[0]);
    ObjectToCurve(ring, 100, true, false, 90);
    const std::vector<TPoint> r = Points(ring);
    ASSERT_GE(r.size(), 7u);
    EXPECT_EQ(r.front(), r.back());
    EXPECT_LT(AngleDiff(Direction(r[r.size() - 2], r.back()), Direction(r[0], r[1])), 0.01);
}

TEST(PolylineToCurve, KeepIncontinuityKeepsASharpTurnSharp)
{
    TSettingGuard guard;
    ToCurveTolerance = 100;
    // A gentle arc, a 45-degree turn at vertex 6, another gentle arc.
    TZelkObject o;
    o.Init(-2, otLine, 0, 0);
    for (int k = 0; k <= 6; ++k)
        o.AddPoint({k * 2 * Mm, (int32_t(std::lround(0.05 * k * k * Mm))) & CoordinateMask});
    const TPoint turn = o.Poly[6];
    const double d = std::atan2(0.05 * 13 * Mm / (2 * Mm), 1.0) - 3.14159265358979 / 4;
    for (int k = 1; k <= 6; ++k)
        o.AddPoint({(turn.x + int32_t(std::lround(k * 2 * Mm * std::cos(d)))) & CoordinateMask,
                    (turn.y + int32_t(std::lround(k * 2 * Mm * std::sin(d)))) & CoordinateMask});
    const std::vector<TPoint> in = Points(o);
    TZelkObject sharp;
    sharp.CopyFrom(o);
    ObjectToCurve(sharp, 100, false, true, 30);
    const std::vector<TPoint> out = Points(sharp);
    const auto at = std::find(out.begin(), out.end(), turn);
    ASSERT_NE(at, out.end());
    ASSERT_TRUE(at != out.begin() && at + 1 != out.end());
    // Reached along the segment before the turn, left along the one after it.
    EXPECT_LT(AngleDiff(Direction(*(at - 1), *at), Direction(in[5], in[6])), 0.01);
    EXPECT_LT(AngleDiff(Direction(*at, *(at + 1)), Direction(in[6], in[7])), 0.01);
}

TEST(PolylineToCurve, FitsRandomLinesWithinTheTolerance)
{
    TSettingGuard guard;
    std::mt19937 random(20261217);
    for (const int32_t tolerance : {5, 20, 100}) {
        ToCurveTolerance = tolerance;
        for (int trial = 0; trial < 12; ++trial) {
            SCOPED_TRACE(testing::Message() << "tolerance " << tolerance << " trial " << trial);
            TZelkObject o;
            const bool circle = trial % 2 == 1;
            o.Init(-2, circle ? otArea : otLine, 0, 0);
            std::uniform_int_distribution<int32_t> step(-3 * Mm, 3 * Mm), noise(-Mm / 10, Mm / 10);
            const int n = 10 + trial * 6;
            TPoint p{0, 0};
            for (int k = 0; k < n; ++k) {
                if (circle) {
                    const double a = k * 2 * 3.14159265358979 / n;
                    p = {int32_t(std::lround(20 * Mm * std::cos(a))) + noise(random),
                         int32_t(std::lround(20 * Mm * std::sin(a))) + noise(random)};
                } else {
                    p = {p.x + 2 * Mm + std::abs(step(random)) / 3, p.y + step(random)};
                }
                o.AddPoint({p.x & CoordinateMask, p.y & CoordinateMask});
            }
            if (circle)
                o.AddPoint(o.Poly[0]);
            const std::vector<TPoint> in = Points(o);
            ObjectToCurve(o, 100, trial % 4 < 2, false, 90);
            const std::vector<TPoint> out = Points(o);
            EXPECT_EQ(out.front(), in.front());
            EXPECT_EQ(out.back(), in.back());
            // Every point on the curve is an input vertex, flags and all.
            std::vector<size_t> onCurve;
            for (const TPoint& v : out)
                if (!IsControl(v)) {
                    const auto at = std::find(in.begin(), in.end(), v);
                    ASSERT_NE(at, in.end());
                    onCurve.push_back(size_t(at - in.begin()));
                }
            // A ring's first and last curve are turned afterwards to meet in
            // one tangent: the vertices they span may lie farther away.
            size_t from = 0, to = in.size();
            if (circle && onCurve.size() > 2) {
                from = onCurve[1];
                to = onCurve[onCurve.size() - 2] + 1;
            }
            for (size_t k = from; k < to; ++k)
                EXPECT_LE(NearestDistance(o, in[k]), std::sqrt(2.0) * tolerance * 256 + 256);
        }
    }
}

TEST(PolylineToCurve, ALongContourFitsWithoutDeepRecursion)
{
    TSettingGuard guard;
    ToCurveTolerance = 5;
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> noise(-2 * 256, 2 * 256);
    TZelkObject o;
    o.Init(-2, otLine, 0, 0);
    // A slowly turning spiral: the farthest vertex lies near one end at every level.
    for (int k = 0; k < 100000; ++k) {
        const double a = k * 0.0002;
        const double r = 5 * Mm + k * 4.0;
        o.AddPoint({(int32_t(std::lround(r * std::cos(a))) + noise(random)) & CoordinateMask,
                    (int32_t(std::lround(r * std::sin(a))) + noise(random)) & CoordinateMask});
    }
    const TPoint first = o.Poly[0], last = o.Poly[o.nItem - 1];
    ObjectToCurve(o, 100, false, false, 90);
    EXPECT_LT(o.nItem, 100000u);
    EXPECT_EQ(o.Poly[0], first);
    EXPECT_EQ(o.Poly[o.nItem - 1], last);
}

TEST(PolylineToCurve, AnAreaWithTwoHolesKeepsItsRingsInOrder)
{
    TSettingGuard guard;
    auto ring = [](TZelkObject& o, int32_t cx, int32_t cy, int32_t r, bool hole) {
        const uint32_t start = o.nItem;
        for (int k = 0; k <= 64; ++k) {
            const double a = (k % 64) * 2 * 3.14159265358979 / 64;
            o.AddPoint({(cx + int32_t(std::lround(r * std::cos(a)))) & CoordinateMask,
                        (cy + int32_t(std::lround(r * std::sin(a)))) & CoordinateMask});
        }
        if (hole)
            o.Poly[start].y |= HoleFlag;
    };
    TZelkObject o;
    o.Init(-2, otArea, 0, 0);
    ring(o, 0, 0, 40 * Mm, false);
    ring(o, -15 * Mm, 0, 5 * Mm, true);
    ring(o, 15 * Mm, 0, 6 * Mm, true);
    const std::vector<TPoint> in = Points(o);
    const std::vector<uint32_t> inStarts = {0, 65, 130};

    auto starts = [](const TZelkObject& a) {
        std::vector<uint32_t> s = {0};
        for (uint32_t i = 1; i < a.nItem; ++i)
            if (a.Poly[i].y & HoleFlag)
                s.push_back(i);
        return s;
    };
    TZelkObject all;
    all.CopyFrom(o);
    ConvertObject(all, TConversion{}, 0);
    const std::vector<uint32_t> s = starts(all);
    ASSERT_EQ(s.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(all.Poly[s[k]], in[inStarts[k]]);   // each ring starts where it did
        const uint32_t end = k + 1 < 3 ? s[k + 1] - 1 : all.nItem - 1;
        EXPECT_EQ(PolylineToCurvePure(all.Poly[end]), PolylineToCurvePure(in[inStarts[k]]));   // and stays closed
        EXPECT_TRUE(all.Poly[s[k] + 1].x & Bez1Flag);   // each ring converted
    }

    // With the second hole selected, only it changes.
    TZelkObject one;
    one.CopyFrom(o);
    ConvertObject(one, TConversion{}, 130);
    const std::vector<TPoint> got = Points(one);
    EXPECT_EQ(std::vector<TPoint>(got.begin(), got.begin() + 130), std::vector<TPoint>(in.begin(), in.begin() + 130));
    EXPECT_TRUE(got[131].x & Bez1Flag);
    EXPECT_EQ(starts(one).size(), 3u);
}

TEST(PolylineToCurve, StraightPartsKeepLongSegmentsAndRoundTheirCorners)
{
    TSettingGuard guard;
    // Two 2 mm segments meeting at 10 degrees: a rounded corner from 0.5 mm
    // before to 0.5 mm after the former corner.
    const double turn = 10 * 3.14159265358979 / 180;
    const TPoint corner{2 * Mm, 0};
    TZelkObject o = PolylineToCurveMake(otLine, {{0, 0}, corner,
                                  {(corner.x + int32_t(std::lround(2 * Mm * std::cos(turn)))) & CoordinateMask,
                                   int32_t(std::lround(2 * Mm * std::sin(turn))) & CoordinateMask}});
    ObjectToCurveByKeepingStraightParts(o);
    const std::vector<TPoint> out = Points(o);
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(out[0], (TPoint{0, 0}));
    EXPECT_NEAR(PolylineToCurvePure(out[1]).x, corner.x - Mm / 2, 256);   // the curve starts 0.5 mm before the corner
    EXPECT_EQ(out[1].y & CoordinateMask, 0);
    EXPECT_TRUE(out[2].x & Bez1Flag);
    EXPECT_TRUE(out[3].x & Bez2Flag);
    EXPECT_NEAR(Calc::GetPointDistance(corner, out[4]), Mm / 2, 256);   // and ends 0.5 mm after it
    EXPECT_EQ(out[5], o.Poly[5]);
    EXPECT_FALSE(IsControl(out[4]) || IsControl(out[5]));

    // A 0.5 mm link between two straight parts meeting them at 20 degrees
    // becomes one curve tangent to both.
    const double a = 20 * 3.14159265358979 / 180;
    const TPoint b{3 * Mm, 0};
    const TPoint c{(b.x + int32_t(std::lround(Mm / 2 * std::cos(a)))) & CoordinateMask,
                   int32_t(std::lround(Mm / 2 * std::sin(a))) & CoordinateMask};
    const TPoint d{(c.x + 3 * Mm) & CoordinateMask, c.y};
    TZelkObject link = PolylineToCurveMake(otLine, {{0, 0}, b, c, d});
    ObjectToCurveByKeepingStraightParts(link);
    const std::vector<TPoint> l = Points(link);
    size_t bez = 0;
    for (size_t i = 0; i < l.size(); ++i)
        if (l[i].x & Bez1Flag)
            bez = i;
    ASSERT_GT(bez, 0u);
    ASSERT_LT(bez + 2, l.size());
    EXPECT_EQ(std::count_if(l.begin(), l.end(), [](const TPoint& p) { return (p.x & Bez1Flag) != 0; }), 1);
    EXPECT_LT(AngleDiff(Direction(l[bez - 1], l[bez]), 0), 0.01);   // leaves along the first part
    EXPECT_LT(AngleDiff(Direction(l[bez + 1], l[bez + 2]), 0), 0.01);   // reaches the second along it
    EXPECT_EQ(l.front(), (TPoint{0, 0}));
    EXPECT_EQ(l.back(), d);
}

// Two vertices equally far from the chord: the run splits at the first of
// them, whose curve then leaves it parallel to the chord; the second is split
// later, from the chord of the run that is left.
TEST(PolylineToCurve, OfTwoVerticesEquallyFarFromTheChordTheFirstSplits)
{
    TSettingGuard guard;
    TZelkObject o = PolylineToCurveMake(otLine, {{0, 0}, {10 * Mm, 10 * Mm}, {20 * Mm, 10 * Mm}, {30 * Mm, 0}});
    ObjectToCurve(o, 100, false, false, 90);
    const std::vector<TPoint> p = Points(o);
    ASSERT_EQ(p.size(), 10u);
    EXPECT_EQ(p[3], (TPoint{10 * Mm, 10 * Mm}));
    EXPECT_EQ(p[6], (TPoint{20 * Mm, 10 * Mm}));
    // Parallel to the chord (level) at the first; along the later chord at the second.
    EXPECT_EQ(PolylineToCurvePure(p[2]).y, PolylineToCurvePure(p[3]).y);
    EXPECT_EQ(PolylineToCurvePure(p[4]).y, PolylineToCurvePure(p[3]).y);
    EXPECT_NE(PolylineToCurvePure(p[5]).y, PolylineToCurvePure(p[6]).y);
}
