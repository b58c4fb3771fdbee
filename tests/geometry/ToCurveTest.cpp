// Curve fitting of freehand parts: few curves through the traced points,
// the parts outside left as they are, and the tolerance honoured.
#include <gtest/gtest.h>

#include <cmath>

#include "document/ZelkObject.h"
#include "geometry/ToCurve.h"
#include "settings/Settings.h"

namespace {

constexpr int32_t Mm = 25600;

struct TSettingGuard {
    int32_t Saved = ToCurveTolerance;
    ~TSettingGuard()
    {
        ToCurveTolerance = Saved;
        ToCurve::FreehandParts.clear();
    }
};

TPoint Pure(const TPoint& p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }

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
            const TPoint a = Pure(o.Poly[i]), b = Pure(o.Poly[i + 1]), c = Pure(o.Poly[i + 2]), d = Pure(o.Poly[i + 3]);
            for (int k = 0; k <= 400; ++k) {
                const double t = k / 400.0;
                best = std::min(best, std::hypot(Coordinate(a.x, b.x, c.x, d.x, t) - p.x,
                                                 Coordinate(a.y, b.y, c.y, d.y, t) - p.y));
            }
            i += 3;
        } else {
            best = std::min(best, std::hypot(double(Pure(o.Poly[i]).x - p.x), double(Pure(o.Poly[i]).y - p.y)));
            ++i;
        }
    }
    const TPoint last = Pure(o.Poly[o.nItem - 1]);
    return std::min(best, std::hypot(double(last.x - p.x), double(last.y - p.y)));
}

TEST(ToCurve, AnArcBecomesAFewCurvesWithinTheTolerance)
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
        ToCurve::FreehandParts = {{1, o.nItem - 1}};
        ASSERT_TRUE(ToCurve::FreehandToCurve(o));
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

TEST(ToCurve, NothingHappensWithoutParts)
{
    TSettingGuard guard;
    TZelkObject o;
    o.Init(-2, 2, 0, 0);
    o.AddPoint({0, 0});
    o.AddPoint({Mm, Mm});
    o.AddPoint({2 * Mm, 0});
    EXPECT_FALSE(ToCurve::FreehandToCurve(o));
    EXPECT_EQ(o.nItem, 3u);
}

}
