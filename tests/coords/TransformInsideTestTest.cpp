// The prepared inside test answers as the area object's own test does.
#include "coords/TransformInsideTest.h"

#include <gtest/gtest.h>

#include <cmath>

#include "document/ZelkObject.h"
#include "geometry/Calc.h"
#include "support/TestSupport.h"

namespace {

using ZelkTest::Mm;

// Points over the shape's square and around it: a grid of odd steps, the
// vertices themselves and points on the edges, some with flag bytes.
std::vector<TPoint> InsideProbes(const TZelkObject& o, int32_t half)
{
    std::vector<TPoint> probes;
    // The extra 128 puts alternate rows half a step off, so their y has bits in the flag byte.
    for (int32_t y = -half; y <= half; y += 41 * 256 + 128)
        for (int32_t x = -half; x <= half; x += 47 * 256)
            probes.push_back({x, y});
    for (uint32_t i = 0; i < o.nItem; ++i) {
        const TPoint p = Calc::GetPointWithoutFlags(o.Poly[i]);
        // The modulus closes the ring. Holes are not treated apart, so a few midpoints lie on
        // lines that join two rings.
        const TPoint q = Calc::GetPointWithoutFlags(o.Poly[(i + 1) % o.nItem]);
        for (const TPoint v : {p, TPoint{(p.x + q.x) / 2, (p.y + q.y) / 2}, TPoint{p.x | 5, p.y | 3}, TPoint{p.x + 256, p.y}})
            probes.push_back(v);
    }
    return probes;
}

TEST(AreaInsideTest, AnswersAsTheAreaTestForRingsCurvesAndHoles)
{
    TZelkObject wavy;
    wavy.Init(-1, otArea, 0, 0);
    for (int k = 0; k < 300; ++k) {
        // The radius swings between 34 and 46 mm in seven waves, which gives a concave outline;
        // the mask clears the flag byte.
        const double a = 2 * M_PI * k / 300, r = 40 + 6 * std::sin(7 * a);
        wavy.AddPoint({int32_t(std::lround(r * std::cos(a) * Mm)) & -256, int32_t(std::lround(r * std::sin(a) * Mm)) & -256});
    }
    TZelkObject circle;
    circle.Init(-1, otArea, 0, 0);
    int32_t count = 0;
    Calc::BezierCircle({3 * Mm, -2 * Mm}, 30 * Mm, circle.Poly, count);
    // BezierCircle writes straight into Poly and hands back the count, so nItem has to be set by
    // hand, unlike with AddPoint.
    circle.nItem = uint32_t(count);
    TZelkObject holed;
    holed.Init(-1, otArea, 0, 0);
    // HoleFlag on the fifth vertex starts a triangular hole within the square.
    for (TPoint p : {TPoint{-40 * Mm, -40 * Mm}, TPoint{40 * Mm, -40 * Mm}, TPoint{40 * Mm, 40 * Mm},
                     TPoint{-40 * Mm, 40 * Mm}, TPoint{-10 * Mm, -10 * Mm | HoleFlag}, TPoint{10 * Mm, -10 * Mm},
                     TPoint{0, 10 * Mm}})
        holed.AddPoint(p);
    int compared = 0;
    for (const TZelkObject* o : {&wavy, &circle, &holed}) {
        TAreaInsideTest test;
        test.Build(*o);
        // The disc must lie wholly inside the area: 0.7 * 30 = 21 mm, less 1024 units, is well
        // within the 30 mm circle.
        if (o == &circle)
            test.SetInnerDisc({3 * Mm, -2 * Mm}, 0.7 * 30 * Mm - 1024);
        int inside = 0;
        for (const TPoint p : InsideProbes(*o, 50 * Mm)) {
            ASSERT_EQ(test.Inside(p), o->IsPointInsidePoly(p)) << p.x << "," << p.y;
            inside += test.Inside(p);
            ++compared;
        }
        // Two tests that both answered false everywhere would agree as well, so a minimum of hits
        // is required.
        EXPECT_GT(inside, 100);
    }
    EXPECT_GT(compared, 3000);
}

}
