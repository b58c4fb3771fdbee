// Boolean images thinned to lines one pixel wide, gaps between facing pixels
// filled, and set cells listed by height for tracing.
#include <gtest/gtest.h>

#include <string>

#include "course/ExtractFeaturesFromRaster.h"

using Calc::TBooleanImageArray;

namespace {

using namespace ExtractFeaturesFromRaster;

TBooleanImageArray Grid(const std::vector<std::string>& rows)
{
    TBooleanImageArray img;
    for (const std::string& r : rows) {
        img.emplace_back();
        for (char ch : r)
            img.back().push_back(ch == '#');
    }
    return img;
}

std::vector<std::string> GridText(const TBooleanImageArray& img)
{
    std::vector<std::string> rows;
    for (const auto& r : img) {
        rows.emplace_back();
        for (bool b : r)
            rows.back().push_back(b ? '#' : '.');
    }
    return rows;
}

TEST(FillPixelGaps, FillsWhereAnOddNumberOfLinesShowAPair)
{
    struct TCase {
        const char* name;
        std::vector<std::string> in, out;
    };
    const TCase cases[] = {
        {"three in a row", {".....", ".....", ".#.#.", ".....", "....."}, {".....", ".....", ".###.", ".....", "....."}},
        {"a plus: row and column", {".....", "..#..", ".#.#.", "..#..", "....."},
         {".....", "..#..", ".#.#.", "..#..", "....."}},
        {"row, column and a diagonal", {".....", ".##..", ".#.#.", "..##.", "....."},
         {".....", ".##..", ".###.", "..##.", "....."}},
        {"nothing facing", {".....", ".#...", "...#.", ".....", "....."}, {".....", ".#...", "...#.", ".....", "....."}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TBooleanImageArray img = Grid(c.in);
        FillPixelGaps(img, 1, 1);
        EXPECT_EQ(GridText(img), c.out);
    }
}

TEST(RasterThinning, LeavesLinesOnePixelWideAndKeepsRings)
{
    struct TCase {
        const char* name;
        std::vector<std::string> in, out;
    };
    const TCase cases[] = {
        {"a 3 x 7 bar", {".........", ".#######.", ".#######.", ".#######.", "........."},
         {".........", ".........", "..######.", ".........", "........."}},
        {"a 2 x 2 block", {"....", ".##.", ".##.", "...."}, {"....", "....", ".##.", "...."}},
        {"a 5 x 5 square", {".......", ".#####.", ".#####.", ".#####.", ".#####.", ".#####.", "......."},
         {".......", ".......", ".......", "...##..", ".......", ".......", "......."}},
        {"a ring", {".......", ".#####.", ".#...#.", ".#...#.", ".#####.", "......."},
         {".......", ".#####.", ".#...#.", ".#...#.", ".#####.", "......."}},
        {"a line stays whole", {"......", ".####.", "......"}, {"......", ".####.", "......"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TBooleanImageArray img = Grid(c.in);
        RasterThinning(img, false, false);
        EXPECT_EQ(GridText(img), c.out);
    }
}

TEST(RasterThinning, TheCleanUpsRunFirst)
{
    // A lone pixel goes, the gap of the bar is filled before it is thinned.
    TBooleanImageArray img = Grid({"..........", "..........", "..........", "...##.###.", "...##.###.",
                                   "...##.###.", "..........", "..........", "#........."});
    TBooleanImageArray lone = Grid({"..........", "..........", "..........", "....#.....", "..........",
                                    "..........", "..........", "..........", ".........."});
    RasterThinning(lone, true, true);
    EXPECT_EQ(GridText(lone), GridText(Grid(std::vector<std::string>(9, ".........."))));
    RasterThinning(img, true, true);
    // The gap column filled, the 3 x 6 bar thinned to its middle row less its west end.
    EXPECT_EQ(GridText(img), (std::vector<std::string>{"..........", "..........", "..........", "..........",
                                                       "....#####.", "..........", "..........", "..........",
                                                       "#........."}));
}

TEST(GetOrderedHeightsList, LowestFirstAsText)
{
    const std::vector<std::vector<uint32_t>> heights = {{1500, 700}, {500, 9}};
    const TBooleanImageArray img = Grid({"#.", "##"});
    QStringList list;
    GetOrderedHeightsList(heights, img, list);
    EXPECT_EQ(list, (QStringList{QStringLiteral("00000009_1_1"), QStringLiteral("00000500_1_0"),
                                 QStringLiteral("00001500_0_0")}));
}

}  // namespace
