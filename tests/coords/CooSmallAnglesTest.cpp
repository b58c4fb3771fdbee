// The series that stand in for the library's sine, cosine and arctangent must
// agree with it to the last places: a dropped or mistyped term moves a grid
// point by micrometres to metres, well below the table-wide test's sight.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "coords/CooSmallAngles.h"

using namespace CooSmallAngles;

TEST(CooSmallAngles, TableSinCosAgreesWithTheLibraryOverItsRangeAndBeyond)
{
    double worst = 0;
    // Every node and the halfway points between them, where the rest is
    // largest, and a fine sweep; both edges of the table and past them.
    for (int k = -4 * 128; k <= 4 * 128; ++k) {
        for (const double x : {k / 128.0, k / 128.0 + 1e-3, k / 128.0 - 0.0078125 * 0.999}) {
            double s = 2, c = 2;
            TableSinCos(x, s, c);
            worst = std::max({worst, std::fabs(s - std::sin(x)), std::fabs(c - std::cos(x))});
        }
    }
    EXPECT_LT(worst, 2.5e-16);
    for (const double x : {4.0, -4.0, 10.0, 1e6}) {
        double s = 2, c = 2;
        TableSinCos(x, s, c);
        EXPECT_EQ(s, std::sin(x)) << x;
        EXPECT_EQ(c, std::cos(x)) << x;
    }
    double s = 0, c = 0;
    TableSinCos(std::numeric_limits<double>::quiet_NaN(), s, c);
    EXPECT_TRUE(std::isnan(s) && std::isnan(c));
}

TEST(CooSmallAngles, AngleNearGivesTheArctangentOrDeclines)
{
    struct Case {
        double a, turn;
        bool taken;
    };
    const Case cases[] = {
        {0.9, 0.0, true},     {0.9, 0.0099, true},   {-1.2, -0.0099, true}, {3.0, 0.005, true},
        {0.3, 0.0101, false}, {0.3, -0.02, false},   {0.3, 2.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " + " << c.turn);
        const double target = c.a + c.turn;
        const double r = 6.4e6;   // directions as long as the earth's radius
        const double x = r * std::cos(target), y = r * std::sin(target);
        double angle = -9;
        EXPECT_EQ(AngleNear(y, x, c.a, std::sin(c.a), std::cos(c.a), angle), c.taken);
        if (c.taken)
            EXPECT_NEAR(angle, std::atan2(y, x), 4e-16);
        else
            EXPECT_EQ(angle, -9);
    }
}
