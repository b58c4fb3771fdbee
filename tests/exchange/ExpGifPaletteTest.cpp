// Tests of the median-cut palette: boxes, means and the index table.
#include <gtest/gtest.h>

#include <set>

#include "exchange/ExpGif.h"

using namespace ExpGif;

namespace {

// Leaves no palette behind for the next test.
struct TPaletteScope {
    TPaletteScope() { ClearPalette(); }
    ~TPaletteScope() { ClearPalette(); }
};

}  // namespace

TEST(MedianCut, OneColourGivesItsEntryAndTheEmptyBoxsMiddle) {
    TPaletteScope scope;
    for (int i = 0; i < 10; ++i)
        CountColor(80, 160, 40);   // cell (10, 20, 5)
    MedianCut();
    ASSERT_EQ(BoxCount(), 2);
    EXPECT_EQ(Palette()[0], (TRgb{80, 160, 40}));
    // The first split cuts green below the cell: 10, |20 + 19| div 2 = 19, 5.
    EXPECT_EQ(Palette()[1], (TRgb{80, 152, 40}));
    for (int i = 2; i < 256; ++i)
        EXPECT_EQ(Palette()[i], TRgb{}) << i;
    EXPECT_EQ(PaletteIndex(80, 160, 40), 0);
    EXPECT_EQ(PaletteIndex(87, 167, 47), 0);   // the same cell
}

TEST(MedianCut, AMeanOf31_30_31InBoxOneBecomesWhite) {
    TPaletteScope scope;
    // Green cells 30 and 31: box 1 takes plane 30, box 0 plane 31.
    for (int i = 0; i < 4; ++i)
        CountColor(255, 240, 255);
    CountColor(255, 248, 255);
    MedianCut();
    ASSERT_EQ(BoxCount(), 2);
    EXPECT_EQ(Box(1).g0, 30);
    EXPECT_EQ(Box(1).g1, 30);
    EXPECT_EQ(Palette()[1], (TRgb{255, 255, 255}));
    // In box 0 the same mean keeps its green.
    ClearPalette();
    CountColor(255, 240, 255);
    MedianCut();
    EXPECT_EQ(Palette()[0], (TRgb{255, 240, 255}));
}

TEST(MedianCut, DistinctColoursGetOneBoxEach) {
    for (int n : {2, 3, 17, 100, 255, 256}) {
        SCOPED_TRACE(n);
        TPaletteScope scope;
        std::vector<TRgb> colours;
        // Spread over the cube, each on the 5-bit grid, with counts of their own.
        for (int k = 0; k < n; ++k) {
            const TRgb c{uint8_t((k * 7 % 32) * 8), uint8_t((k * 13 / 7 % 32) * 8), uint8_t((k / 32 * 5 % 32) * 8)};
            colours.push_back(c);
            for (int i = 0; i <= k % 5; ++i)
                CountColor(c.r, c.g, c.b);
        }
        std::set<std::tuple<int, int, int>> distinct;
        for (const TRgb& c : colours)
            distinct.insert({c.r, c.g, c.b});
        ASSERT_EQ(int(distinct.size()), n);
        MedianCut();
        EXPECT_EQ(BoxCount(), n);
        for (int i = 0; i < BoxCount(); ++i) {
            EXPECT_EQ(Box(i).volume, 1) << i;
            EXPECT_GT(Box(i).count, 0u) << i;
        }
        auto expected = [](uint8_t v) { return v > 30 * 8 ? uint8_t(255) : v; };
        for (const TRgb& c : colours) {
            const TRgb e = Palette()[PaletteIndex(c.r, c.g, c.b)];
            EXPECT_EQ(e, (TRgb{expected(c.r), expected(c.g), expected(c.b)}));
        }
    }
}

TEST(MedianCut, AnUncountedColourMapsToZero) {
    TPaletteScope scope;
    CountColor(0, 0, 255);
    CountColor(255, 0, 0);
    CountColor(0, 255, 0);
    MedianCut();
    EXPECT_EQ(PaletteIndex(128, 128, 128), 0);
    EXPECT_NE(PaletteIndex(0, 0, 255), PaletteIndex(255, 0, 0));
}

TEST(MedianCut, NearestEntryBySummedDifferencesLowestOnTies) {
    TPaletteScope scope;
    CountColor(0, 0, 0);
    CountColor(200, 200, 200);
    MedianCut();
    // Unused entries are black: black's index is the lowest among the equal ones.
    const uint8_t black = NearestPaletteIndex(0, 0, 0);
    EXPECT_EQ(Palette()[black], TRgb{});
    for (int i = 0; i < black; ++i)
        EXPECT_FALSE(Palette()[i] == TRgb{}) << i;
    EXPECT_EQ(Palette()[NearestPaletteIndex(190, 210, 200)], (TRgb{200, 200, 200}));
}
