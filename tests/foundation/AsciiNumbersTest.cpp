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

// Real-world coordinates in their finest decimals: northings and eastings
// in metres whose scaled value lies past 2^31, up to the fast path's end at
// 10^14 (just inside and outside), and values drawn at random up there.
TEST(AsciiNumbers, FixedMatchesFloatToPointStrOnLargeCoordinates) {
    const double values[] = {5123456.7891, -5123456.7891, 214748.36475, 214748.3648, 2147483.648, 9999999999.9949,
                             9999999999.9951, 99999999999.99, 9999999999999.9, 9999999999.99995, 1e10, 1e10 - 1e-4,
                             7654321.00005, 7654321.00015, 399999.99995};
    for (double v : values)
        for (int d : {2, 3, 4, 5})
            EXPECT_EQ(Fixed(v, d), FloatToPointStr(v, d).toStdString()) << v << " " << d;
    std::mt19937_64 random(51);
    std::uniform_real_distribution<double> metres(-1e10, 1e10);
    std::uniform_int_distribution<int> decimals(2, 8), tenths(-1000000, 1000000);
    for (int k = 0; k < 200000; ++k) {
        const int d = decimals(random);
        // Arbitrary values, and values a half of the last decimal off a round one.
        const double v = k % 2 ? metres(random) / std::pow(10.0, d - 2)
                               : 5.0e6 + tenths(random) / 10.0 + 0.5 / std::pow(10.0, d);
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
