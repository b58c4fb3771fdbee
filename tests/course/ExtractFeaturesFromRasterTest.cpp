// Raster pixels and map points, edges of gray images cleaned of dead ends,
// and chains of edge pixels traced into lines and area rings.
#include <gtest/gtest.h>

#include <string>

#include "course/ExtractFeaturesFromRaster.h"
#include "document/ZelkObject.h"

using Calc::TBooleanImageArray;
using Calc::TByteImageArray;

namespace {

using namespace ExtractFeaturesFromRaster;

// Rows of '#' (set / black) and '.' (clear / white).
TBooleanImageArray Bools(const std::vector<std::string>& rows) {
    TBooleanImageArray img;
    for (const std::string& r : rows) {
        img.emplace_back();
        for (char ch : r)
            img.back().push_back(ch == '#');
    }
    return img;
}

TByteImageArray Bytes(const std::vector<std::string>& rows) {
    TByteImageArray img;
    for (const std::string& r : rows) {
        img.emplace_back();
        for (char ch : r)
            img.back().push_back(ch == '#' ? 0 : 255);
    }
    return img;
}

std::vector<std::string> Text(const TBooleanImageArray& img) {
    std::vector<std::string> rows;
    for (const auto& r : img) {
        rows.emplace_back();
        for (bool b : r)
            rows.back().push_back(b ? '#' : '.');
    }
    return rows;
}

const QString Pos = RasterPositionString(QStringLiteral("image.tif"), 0, 0, 0.1, 0.1);

TEST(RasterPixels, MapPointsAndPixelsConvertBothWays) {
    // 3 x 3 pixels of 0.1 mm round (0, 0).
    EXPECT_EQ(GetZelkCoordFromRasterPixel(Pos, 3, 3, 1, 1), (TPoint{0, 0}));
    EXPECT_EQ(GetZelkCoordFromRasterPixel(Pos, 3, 3, 0, 0), (TPoint{-2560, 2560}));
    EXPECT_EQ(GetZelkCoordFromRasterPixel(Pos, 3, 3, 2, 2), (TPoint{2560, -2560}));
    const QString shifted = RasterPositionString(QString(), 12.5, -3.25, 0.02, 0.02);
    for (auto [rows, cols] : {std::pair{4, 6}, std::pair{5, 7}}) {
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < cols; ++c) {
                const TPoint p = GetZelkCoordFromRasterPixel(shifted, rows, cols, r, c);
                int32_t row = -9, col = -9;
                GetRasterPixelFromZelkCoord(shifted, rows, cols, p, row, col);
                EXPECT_EQ(row, r);
                EXPECT_EQ(col, c);
            }
    }
    // A point off the image gives a pixel off it; the caller checks.
    int32_t row = 0, col = 0;
    GetRasterPixelFromZelkCoord(Pos, 3, 3, TPoint{-2560 * 3, 0}, row, col);
    EXPECT_EQ(col, -2);
    EXPECT_EQ(row, 1);
}

TEST(EdgeDetection, FindsTheBrightSideOfEveryBoundaryOnly) {
    const TExtractFeaturesFromImageArray x;
    TBooleanImageArray edges;
    x.EdgeDetection(Bytes({"..", "#."}), edges, Pos);
    EXPECT_EQ(Text(edges), (std::vector<std::string>{"..", ".."}));
    x.EdgeDetection(Bytes({"....", "....", "...."}), edges, Pos);
    EXPECT_EQ(Text(edges), (std::vector<std::string>{"....", "....", "...."}));
    // One black pixel: its eight white neighbours form a ring that the cleaning keeps.
    x.EdgeDetection(Bytes({".....", ".....", "..#..", ".....", "....."}), edges, Pos);
    EXPECT_EQ(Text(edges), (std::vector<std::string>{".....", ".###.", ".#.#.", ".###.", "....."}));
}

TEST(CleanEdges, EatsLooseEndsAndKeepsRings) {
    struct Case {
        const char* what;
        std::vector<std::string> in, out;
    };
    const Case cases[] = {
        {"a vertical line of five keeps its middle pixel",
         {".....", "..#..", "..#..", "..#..", "..#..", "..#..", "....."},
         {".....", ".....", ".....", "..#..", ".....", ".....", "....."}},
        {"two pixels are both dead ends", {"....", ".#..", ".#..", "...."}, {"....", "....", "....", "...."}},
        {"a closed square stays", {"......", ".####.", ".#..#.", ".#..#.", ".####.", "......"},
         {"......", ".####.", ".#..#.", ".#..#.", ".####.", "......"}},
        {"a spur two pixels wide goes", {"......", "..##..", "..##..", "......"}, {"......", "......", "......", "......"}},
    };
    const TExtractFeaturesFromImageArray x;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TBooleanImageArray img = Bools(c.in);
        x.CleanEdges(img);
        EXPECT_EQ(Text(img), c.out);
    }
}

TEST(TraceVectors, StartsWhereTheScanMeetsAChainAndFollowsIt) {
    const TExtractFeaturesFromImageArray x;
    TZelkObject o;
    x.TraceVectors(Bools({"...", "...", "..."}), Pos, true, o);
    EXPECT_EQ(o.nItem, 0u);
    EXPECT_EQ(o.Otp, otArea);
    EXPECT_EQ(o.Sym, -1);
    x.TraceVectors(Bools({"...", ".#.", "..."}), Pos, false, o);
    EXPECT_EQ(o.Otp, otLine);
    ASSERT_EQ(o.nItem, 1u);
    EXPECT_EQ(o.Poly[0], (TPoint{0, 0}));
    // A run in the last row: from its west end eastward.
    x.TraceVectors(Bools({".....", ".....", ".###."}), Pos, false, o);
    ASSERT_EQ(o.nItem, 3u);
    EXPECT_EQ(o.Poly[0], GetZelkCoordFromRasterPixel(Pos, 3, 5, 2, 1));
    EXPECT_EQ(o.Poly[2], GetZelkCoordFromRasterPixel(Pos, 3, 5, 2, 3));
    // A rectangle outline: from its south-west corner east and round, closed.
    const TBooleanImageArray ring = Bools({".......", ".#####.", ".#...#.", ".#####.", "......."});
    // Pixels of 0.01 mm: shorter than 1 mm, so not smoothed.
    const QString fine = RasterPositionString(QString(), 0, 0, 0.01, 0.01);
    x.TraceVectors(ring, fine, true, o);
    ASSERT_GE(o.nItem, 4u);
    EXPECT_EQ(o.Poly[0], GetZelkCoordFromRasterPixel(fine, 5, 7, 3, 1));
    EXPECT_EQ(o.Poly[1], GetZelkCoordFromRasterPixel(fine, 5, 7, 3, 2));
    EXPECT_EQ(o.Poly[o.nItem - 1].x & CoordinateMask, o.Poly[0].x & CoordinateMask);
    EXPECT_EQ(o.Poly[o.nItem - 1].y & CoordinateMask, o.Poly[0].y & CoordinateMask);
    // Every pixel of the ring once, the start and second pixel again, then the closing copy.
    EXPECT_EQ(o.nItem, 12u + 2u + 1u);
}

}  // namespace
