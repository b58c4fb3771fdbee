// Tests of the halftone screen: the grid a cell size and angle give, the dot
// order, the share of a cell a tint inks and the join of strips screened apart.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "exchange/HalftoneScreen.h"

using namespace HalftoneScreen;

namespace {

// Leaves no screen behind for the next test.
struct TScreenScope {
    ~TScreenScope() { SetHalftoneScreen(0, 0); }
};

// A strip of W × H pixels, blue, green, red, every pixel's first byte tint(x, y).
template <class F>
std::vector<uint8_t> Strip(int32_t W, int32_t H, F tint) {
    std::vector<uint8_t> s(size_t(3) * W * H);
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            uint8_t* p = &s[(size_t(y) * W + x) * 3];
            p[0] = tint(x, y);
            p[1] = 77;
            p[2] = 99;
        }
    return s;
}

}  // namespace

TEST(HalftoneScreen, AnglesAQuarterTurnApartGiveOneScreen) {
    TScreenScope scope;
    struct Case { double angle; int32_t dx, dy; };
    const Case cases[] = {
        {0, 10, 0}, {90, 10, 0}, {180, 10, 0}, {-90, 10, 0}, {450, 10, 0},
        {45, 7, 7}, {-45, 7, 7}, {30, 9, 5}, {120, 9, 5},
    };
    SetHalftoneScreen(10, 0);
    const std::vector<THalftoneDot> reference = HalftoneDotList();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        SetHalftoneScreen(10, c.angle);
        EXPECT_EQ(Screen().dx, c.dx);
        EXPECT_EQ(Screen().dy, c.dy);
        EXPECT_DOUBLE_EQ(Screen().f, std::sqrt(double(c.dx * c.dx + c.dy * c.dy)));
        EXPECT_DOUBLE_EQ(Screen().Step, 256 / double(c.dx * c.dx + c.dy * c.dy));
        if (c.dy == 0) {
            ASSERT_EQ(HalftoneDotList().size(), reference.size());
            for (size_t k = 0; k < reference.size(); ++k)
                EXPECT_EQ(HalftoneDotList()[k].Offset, reference[k].Offset) << k;
        }
    }
    // Halves round to even: 2.5 × cos 0 gives 2.
    SetHalftoneScreen(2.5, 0);
    EXPECT_EQ(Screen().dx, 2);
}

TEST(HalftoneScreen, DotsGrowFromTheCentreOverEveryPixelOfTheCellOnce) {
    TScreenScope scope;
    SetHalftoneScreen(10, 30);   // f = sqrt(106), n = 11 div 2 = 5
    const std::vector<THalftoneDot>& dots = HalftoneDotList();
    ASSERT_EQ(dots.size(), 4u * 6 * 6);
    std::set<std::pair<int32_t, int32_t>> seen;
    for (size_t k = 0; k < dots.size(); ++k) {
        const int32_t x = DotX(dots[k].Offset), y = DotY(dots[k].Offset);
        EXPECT_TRUE(x >= -6 && x <= 5 && y >= -6 && y <= 5) << x << "," << y;
        EXPECT_TRUE(seen.insert({x, y}).second) << x << "," << y;
        if (k > 0) {
            EXPECT_LE(dots[k - 1].Key, dots[k].Key);
        }
        // The key is the quadrant's squared distance plus 0 to 3.
        const int32_t i = y >= 0 ? y : -y - 1, j = x >= 0 ? x : -x - 1;
        EXPECT_GE(dots[k].Key - (i * i + j * j), 0);
        EXPECT_LE(dots[k].Key - (i * i + j * j), 3);
    }
    // The four centre pixels first, one per quadrant.
    EXPECT_EQ(dots[0].Offset, PackDotOffset(0, 0));
    EXPECT_EQ(dots[0].Key, 0);
    EXPECT_EQ(DotX(PackDotOffset(-6, -1)), -6);
    EXPECT_EQ(DotY(PackDotOffset(-6, -1)), -1);
}

TEST(HalftoneScreen, FullInkStaysBlackAndNoInkBecomesWhite) {
    TScreenScope scope;
    for (const double cell : {0.0, 6.0}) {   // also before any screen exists
        SCOPED_TRACE(cell);
        SetHalftoneScreen(cell, 45);
        for (const uint8_t tint : {uint8_t(0), uint8_t(255)}) {
            std::vector<uint8_t> s = Strip(40, 13, [tint](int32_t, int32_t) { return tint; });
            ApplyHalftoneScreen(s.data(), 40, 13, 100);
            for (size_t p = 0; p < s.size(); p += 3) {
                if (tint == 0)
                    ASSERT_TRUE(s[p] == 0 && s[p + 1] == 77 && s[p + 2] == 99) << p / 3;
                else
                    ASSERT_TRUE(s[p] == 255 && s[p + 1] == 255 && s[p + 2] == 255) << p / 3;
            }
        }
    }
}

TEST(HalftoneScreen, ATintInksItsShareOfEveryCell) {
    TScreenScope scope;
    // dx² + dy² = F: a square of F × F pixels holds exactly F cells of the grid.
    struct Case { double cell, angle; int32_t F; };
    const Case cases[] = {{10, 0, 100}, {10, 45, 98}, {10, 30, 106}, {6, 10, 37}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        SetHalftoneScreen(c.cell, c.angle);
        ASSERT_EQ(Screen().dx * Screen().dx + Screen().dy * Screen().dy, c.F);
        const int32_t margin = 13, W = c.F + 2 * margin;
        std::vector<uint8_t> lighter;
        for (const int tint : {255, 250, 200, 128, 90}) {
            SCOPED_TRACE(tint);
            std::vector<uint8_t> s = Strip(W, W, [tint](int32_t, int32_t) { return uint8_t(tint); });
            ApplyHalftoneScreen(s.data(), W, W, 0);
            int64_t black = 0;
            for (int32_t y = margin; y < margin + c.F; ++y)
                for (int32_t x = margin; x < margin + c.F; ++x)
                    black += s[(size_t(y) * W + x) * 3] == 0;
            const double perCell = double(black) / c.F;
            EXPECT_NEAR(perCell, (255 - tint) / 256.0 * c.F, 1.0);
            // Dots grow: what a lighter tint inks, every darker one inks too.
            for (size_t p = 0; p < lighter.size(); p += 3)
                ASSERT_TRUE(lighter[p] != 0 || s[p] == 0) << p / 3;
            lighter = std::move(s);
        }
    }
}

TEST(HalftoneScreen, StripsScreenedApartJoinWithoutASeam) {
    TScreenScope scope;
    SetHalftoneScreen(7.3, 75);
    const int32_t W = 61, H = 50;
    auto tint = [](int32_t x, int32_t y) { return uint8_t((x * 3 + y * 5) % 256); };
    std::vector<uint8_t> whole = Strip(W, H, tint);
    ApplyHalftoneScreen(whole.data(), W, H, 0);
    for (const int32_t split : {1, 17, 25, 49}) {
        SCOPED_TRACE(split);
        std::vector<uint8_t> parts = Strip(W, H, tint);
        ApplyHalftoneScreen(parts.data(), W, split, 0);
        ApplyHalftoneScreen(parts.data() + size_t(3) * W * split, W, H - split, split);
        EXPECT_EQ(parts, whole);
    }
}
