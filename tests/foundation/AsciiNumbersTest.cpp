// Tests of the byte number formats: the same characters as the QString
// formatters for every magnitude, sign and decimal count, halves included.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "foundation/AsciiNumbers.h"
#include "foundation/StringX.h"

namespace {

std::string Fixed(double v, int decimals) {
    std::string s = "x";
    AsciiNumbers::AppendPointFixed(s, v, decimals);
    return s.substr(1);   // appended, not replaced
}

}

TEST(AsciiNumbers, FixedMatchesFloatToPointStrOnEdgeValues) {
    const double values[] = {0, -0.0, 0.004, -0.004, 0.005, -0.005, 0.125, -0.125, 1.005, 2.675, 0.995, 9.995,
                             99.995, -99.995, 0.045, 1e-9, 123456.785, 1234567.8949999, 21474836.47, 21474836.475,
                             -21474836.48, 1e12, -3.5e15, 1e300, 0.5, 1.5, 2.5, -2.5,
                             std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (double v : values)
        for (int d : {0, 1, 2, 3, 6, 12})
            EXPECT_EQ(Fixed(v, d), FloatToPointStr(v, d).toStdString()) << v << " " << d;
}

TEST(AsciiNumbers, FixedMatchesFloatToPointStrOnRandomValues) {
    std::mt19937_64 random(50);
    std::uniform_real_distribution<double> mantissa(-1, 1);
    std::uniform_int_distribution<int> exponent(-6, 12), decimals(0, 5), cents(-2000000, 2000000);
    for (int k = 0; k < 200000; ++k) {
        // Arbitrary doubles, and products like the writers' that land near halves.
        const double v = k % 2 ? mantissa(random) * std::pow(10.0, exponent(random))
                               : (cents(random) + 0.5) / 100.0 * (k % 4 ? 1 : 72.0 / 2540);
        const int d = decimals(random);
        ASSERT_EQ(Fixed(v, d), FloatToPointStr(v, d).toStdString()) << v << " " << d;
    }
}

TEST(AsciiNumbers, IntegersAsQStringNumber) {
    for (int64_t v : {int64_t(0), int64_t(-1), int64_t(7), int64_t(-1234567890123), INT64_MIN, INT64_MAX}) {
        std::string s;
        AsciiNumbers::AppendInt(s, v);
        EXPECT_EQ(s, QString::number(v).toStdString());
    }
}
