// Reference points and extent rectangles: the rectangle a dialog's numbers
// give, the numbers a rectangle gives, and the selector's hit test.
#include <gtest/gtest.h>

#include <cmath>

#include "coords/ScaleAndCooSystemSys.h"
#include "exchange/ReferencePointSys.h"
#include "support/TestSupport.h"

namespace {

using ZelkTest::Mm;

// Offsets are in metres and the scale is the denominator, 10000 for 1:10,000. RealWorldAngle keeps
// its default; the rotated test sets it afterwards.
TScaleAndCooSystem RealWorld(double scale, int32_t ofsX, int32_t ofsY) {
    TScaleAndCooSystem cs;
    cs.MapScale = scale;
    cs.IsRealWorldCord = true;
    cs.RealWorldOfsX = ofsX;
    cs.RealWorldOfsY = ofsY;
    return cs;
}

}

TEST(ReferencePointSys, FieldsGiveTheRectangleOfTheirReferencePoint) {
    const TScaleAndCooSystem cs = RealWorld(10000, 0, 0);
    struct Case {
        const char* what;
        int32_t index;
        double x, y, w, h;
        LRect expected;
    };
    // Indexes run row by row from the top left: 0 to 2 on top, 3 to 5 in the middle, 6 to 8 at the
    // bottom. Y grows upwards, so for the first case the top is 20 and the bottom 20 - 40 = -20.
    // One hundredth of a millimetre is 256 units, and an odd width gives its spare hundredth to
    // the right: 100.01 mm around 100 runs from 50 to 150.01.
    const Case cases[] = {
        {"top left", 0, 10, 20, 30, 40, LRect{10 * Mm, -20 * Mm, 40 * Mm, 20 * Mm}},
        {"centre, odd hundredth to the right", 4, 100, 0, 100.01, 10,
         LRect{50 * Mm, -5 * Mm, 150 * Mm + 256, 5 * Mm}},
        {"centre, 1.01 mm", 4, 0, 0, 1.01, 1.01, LRect{-128 * 100, -128 * 100, 101 * 256 - 12800, 101 * 256 - 12800}},
        {"bottom right", 8, 50, 50, 20, 10, LRect{30 * Mm, 50 * Mm, 50 * Mm, 60 * Mm}},
        {"middle left", 3, 0, 0, 10, 10, LRect{0, -5 * Mm, 10 * Mm, 5 * Mm}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LRect r;
        ReferencePointSys::FormToRectangle(cs, r, true, c.index, c.x, c.y, c.w, c.h);
        EXPECT_EQ(r, c.expected);
    }
}

TEST(ReferencePointSys, CentreWithOddWidthPutsTheLeftEdgeHalfAWholeHundredthLeft) {
    const TScaleAndCooSystem cs = RealWorld(10000, 0, 0);
    LRect r;
    ReferencePointSys::FormToRectangle(cs, r, true, 4, 20, 20, 1.01, 1.01);
    // The width is 101 hundredths; half of it in whole hundredths is 50, so the left edge is 20 -
    // 0.50 and the right one 19.50 + 1.01.
    EXPECT_DOUBLE_EQ(r.x1 / 25600.0, 19.5);
    EXPECT_DOUBLE_EQ(r.x2 / 25600.0, 20.51);
}

TEST(ReferencePointSys, AnIndexOutsideTheBoxKeepsTheCornerAndWritesNoPoint) {
    const TScaleAndCooSystem cs = RealWorld(10000, 0, 0);
    // The two zeros are replaced: x2 becomes 1 + 10 = 11 mm and y2 becomes 2 + 20 = 22 mm, while
    // the point 50, 50 is ignored.
    LRect r{Mm, 2 * Mm, 0, 0};
    ReferencePointSys::FormToRectangle(cs, r, true, 9, 50, 50, 10, 20);
    EXPECT_EQ(r, (LRect{Mm, 2 * Mm, 11 * Mm, 22 * Mm}));
    // No edge of the rectangle lies at -1, so finding -1 afterwards shows that x and y were not
    // written; width and height are still filled in.
    double x = -1, y = -1, w = 0, h = 0;
    ReferencePointSys::RectangleToForm(cs, r, true, -1, x, y, w, h);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
    EXPECT_DOUBLE_EQ(w, 10);
    EXPECT_DOUBLE_EQ(h, 20);
}

TEST(ReferencePointSys, RectangleToFieldsAndBackIsTheSameRectangle) {
    const TScaleAndCooSystem cs = RealWorld(15000, 600000, 5200000);
    // Width 100 mm and height 32 mm halve to whole hundredths, so the centre indexes lose nothing
    // and the comparison can be exact, on paper as in metres.
    const LRect r{-30 * Mm, 12 * Mm, 70 * Mm, 44 * Mm};
    for (bool paper : {true, false})
        for (int32_t index = 0; index <= 8; ++index) {
            SCOPED_TRACE(testing::Message() << (paper ? "paper " : "real world ") << index);
            double x = 0, y = 0, w = 0, h = 0;
            ReferencePointSys::RectangleToForm(cs, r, paper, index, x, y, w, h);
            LRect back;
            ReferencePointSys::FormToRectangle(cs, back, paper, index, x, y, w, h);
            EXPECT_EQ(back, r);
            double left = 0, bottom = 0, right = 0, top = 0;
            // This pair takes the four edges instead of a point and a size, so it needs no index.
            ReferencePointSys::RectangleToForm2(cs, r, paper, left, bottom, right, top);
            ReferencePointSys::FormToRectangle2(cs, back, paper, left, bottom, right, top);
            EXPECT_EQ(back, r);
        }
}

TEST(ReferencePointSys, RealWorldFieldsAreMetresFromTheOffsets) {
    const TScaleAndCooSystem cs = RealWorld(10000, 600000, 5200000);
    // 10 mm at 1:10,000 is 100 m.
    const LRect r{10 * Mm, 20 * Mm, 30 * Mm, 50 * Mm};
    double left = 0, bottom = 0, right = 0, top = 0;
    ReferencePointSys::RectangleToForm2(cs, r, false, left, bottom, right, top);
    EXPECT_NEAR(left, 600100, 1e-6);
    EXPECT_NEAR(bottom, 5200200, 1e-6);
    EXPECT_NEAR(right, 600300, 1e-6);
    EXPECT_NEAR(top, 5200500, 1e-6);
    double x = 0, y = 0, w = 0, h = 0;
    // Index 6 is the bottom left, so the point equals left and bottom above; 20 mm by 30 mm at
    // this scale are 200 m by 300 m.
    ReferencePointSys::RectangleToForm(cs, r, false, 6, x, y, w, h);
    EXPECT_NEAR(x, 600100, 1e-6);
    EXPECT_NEAR(y, 5200200, 1e-6);
    EXPECT_NEAR(w, 200, 1e-6);
    EXPECT_NEAR(h, 300, 1e-6);
}

TEST(ReferencePointSys, TheSelectorPicksTheLowerCellOnAThreshold) {
    const auto unscaled = [](int32_t n) { return n; };
    // The function passed in scales the thresholds and not the click: doubled, 12 and 27 become 24
    // and 54, so x = 24 is still column 0 and 25 is column 1.
    const auto doubled = [](int32_t n) { return 2 * n; };
    struct Case {
        int32_t x, y, expected;
        bool twice;
    };
    // The result is 3 * row + column. For 0, 28 the column is 0 and, as 28 lies above 27, the row
    // is 2, which gives 6.
    const Case cases[] = {
        {0, 0, 0, false},   {12, 12, 0, false}, {13, 12, 1, false}, {27, 0, 1, false}, {28, 0, 2, false},
        {0, 28, 6, false},  {20, 20, 4, false}, {40, 40, 8, false}, {24, 24, 0, true}, {25, 54, 4, true},
        {55, 55, 8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << (c.twice ? " at 200 %" : ""));
        // The two lambdas have different types, so both are wrapped in std::function to give the
        // conditional operator one common type.
        EXPECT_EQ(ReferencePointSys::GetReferencePointIndex(c.x, c.y, c.twice ? std::function<int32_t(int32_t)>(doubled)
                                                                             : std::function<int32_t(int32_t)>(unscaled)),
                  c.expected);
    }
}

TEST(ReferencePointSys, ARotatedMapRoundTripsWithinOneMapUnit) {
    TScaleAndCooSystem cs = RealWorld(15000, 600000, 5200000);
    cs.RealWorldAngle = 7.5;
    const LRect r{-37 * Mm + 512, 12 * Mm, 41 * Mm, 80 * Mm - 256};
    // The diagonal 0, 4, 8 takes in each row and each column once. Turning brings rounding, so 256
    // units, a hundredth of a millimetre, are allowed where the unturned test asks for equality.
    for (int index : {0, 4, 8}) {
        SCOPED_TRACE(index);
        double x = 0, y = 0, w = 0, h = 0;
        ReferencePointSys::RectangleToForm(cs, r, false, index, x, y, w, h);
        LRect back{};
        ReferencePointSys::FormToRectangle(cs, back, false, index, x, y, w, h);
        EXPECT_NEAR(back.x1, r.x1, 256);
        EXPECT_NEAR(back.y2, r.y2, 256);
        EXPECT_NEAR(back.x2 - back.x1, r.x2 - r.x1, 256);
    }
    double left = 0, bottom = 0, right = 0, top = 0;
    ReferencePointSys::RectangleToForm2(cs, r, false, left, bottom, right, top);
    LRect back{};
    ReferencePointSys::FormToRectangle2(cs, back, false, left, bottom, right, top);
    EXPECT_NEAR(back.x1, r.x1, 256);
    EXPECT_NEAR(back.y1, r.y1, 256);
    EXPECT_NEAR(back.x2, r.x2, 256);
    EXPECT_NEAR(back.y2, r.y2, 256);
    // The corners turn with the map: the easting of the bottom left is not
    // the unturned one.
    EXPECT_GT(std::abs(left - (600000 + (r.x1 / 25600.0) * 15)), 1.0);
}

TEST(ReferencePointSys, TheThresholdsScaleAt144Dpi) {
    // lround takes halves away from zero: 27 * 1.5 = 40.5 becomes 41. Truncation would give 40 and
    // put a click at 41 into the next cell.
    const auto scaled = [](int32_t n) { return int32_t(std::lround(n * 1.5)); };
    // S(12) = 18, S(27) = 41: a click on either stays in the lower cell.
    const int32_t low = scaled(12), high = scaled(27);
    EXPECT_EQ(ReferencePointSys::GetReferencePointIndex(low, low, scaled), 0);
    EXPECT_EQ(ReferencePointSys::GetReferencePointIndex(low + 1, low, scaled), 1);
    EXPECT_EQ(ReferencePointSys::GetReferencePointIndex(high, high, scaled), 4);
    // Both coordinates pass the second threshold here, so row 2 and column 2 give 3 * 2 + 2 = 8.
    EXPECT_EQ(ReferencePointSys::GetReferencePointIndex(high + 1, high + 1, scaled), 8);
}
