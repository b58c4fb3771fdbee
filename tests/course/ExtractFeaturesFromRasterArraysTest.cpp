// Pixels of loaded rasters and the subsets made of them, the window and
// direction helpers, and the area tracing of pixel squares.
#include <gtest/gtest.h>

#include <random>

#include "coords/ScaleAndCooSystemSys.h"
#include "course/CsFixture.h"
#include "course/ExtractFeaturesFromRaster.h"

using Calc::TBooleanImageArray;
using Calc::TByteImageArray;

namespace {

using namespace ExtractFeaturesFromRaster;
using namespace CsTest;

// A raster of one row with the given bytes.
std::unique_ptr<TRaster> Row(int32_t bitCount, int32_t width, std::vector<uint8_t> bytes)
{
    auto r = std::make_unique<TRaster>();
    r->BitCount = bitCount;
    r->Width = width;
    r->Height = 1;
    r->Bits = std::make_unique<uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), r->Bits.get());
    for (int i = 0; i < 256; ++i)
        r->Red[i] = r->Green[i] = r->Blue[i] = uint8_t(i);
    return r;
}

std::vector<bool> Subset(const TRaster& raster, const TSubsetRanges& q, bool gray)
{
    TBooleanImageArray img;
    CreateSubsetFromRaster(raster, q, gray, img);
    return img.empty() ? std::vector<bool>() : img[0];
}

TEST(RasterSubset, ChannelsRangesAndNearGray)
{
    TSubsetRanges gray;
    gray.GrayMin = 100;
    gray.GrayMax = 114;
    // True colour: (100, 110, 114) is near gray, (100, 115, 110) is 15 apart.
    const auto rgb = Row(24, 2, {114, 110, 100, 110, 115, 100});   // blue, green, red
    EXPECT_EQ(Subset(*rgb, gray, true), (std::vector<bool>{true, false}));
    TSubsetRanges colour;
    colour.RMin = 100;
    colour.RMax = 100;
    colour.GMin = 111;
    EXPECT_EQ(Subset(*rgb, colour, false), (std::vector<bool>{false, true}));
    // An 8-bit gray raster compares its gray value with the gray range.
    auto grey = Row(8, 3, {99, 100, 114});
    ASSERT_TRUE(IsGrayRaster(*grey));
    EXPECT_EQ(Subset(*grey, gray, false), (std::vector<bool>{false, true, true}));
    // 1 bit: the bit is 1; 4 bits: the nibble is 0.
    EXPECT_EQ(Subset(*Row(1, 4, {0b10100000}), gray, true), (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(Subset(*Row(4, 3, {0x0F, 0x00}), gray, false), (std::vector<bool>{true, false, true}));
}

TEST(RasterSubset, PixelOfAMapPointOnTheSheet)
{
    const auto raster = Row(24, 4, std::vector<uint8_t>(12, 0));
    const QString sTemp = RasterPositionString(QStringLiteral("r.png"), 0, 0, 0.1, 0.1);
    int32_t row = -1, col = -1;
    // The west edge lies 0.2 mm west of the centre.
    ASSERT_TRUE(GetBackgroundPixelFromCoord(sTemp, *raster, TPoint{-2 * 2560, 0}, row, col));
    EXPECT_EQ(col, 0);
    EXPECT_EQ(row, 0);
    EXPECT_FALSE(GetBackgroundPixelFromCoord(sTemp, *raster, TPoint{-2 * 2560 - 256, 0}, row, col));
    ASSERT_TRUE(GetBackgroundPixelFromCoord(sTemp, *raster, TPoint{2 * 2560 - 256, 0}, row, col));
    EXPECT_EQ(col, 3);
}

TEST(RasterHelpers, DirectionsAndWindows)
{
    EXPECT_EQ(DirectionDistance(1, 128), 1);
    EXPECT_EQ(DirectionDistance(1, 16), 4);
    EXPECT_EQ(DirectionDistance(0, 8), 1);
    EXPECT_EQ(DirectionDistance(0, 0), 0);
    TBooleanImageArray corner(5, std::vector<bool>(5, false));
    corner[0][0] = true;
    EXPECT_EQ(GetBooleanPercent(corner, 0, 0, 1), 25);
    // The summed window gives each cell what the window count gives.
    std::mt19937 random(151);
    TBooleanImageArray img(23, std::vector<bool>(31));
    for (auto& r : img)
        for (size_t c = 0; c < r.size(); ++c)
            r[c] = random() % 3 == 0;
    for (int32_t radius : {1, 4, 26}) {
        SCOPED_TRACE(radius);
        TByteImageArray bytes;
        GetPercentBooleanArray(img, bytes, radius);
        for (int32_t r = 0; r < 23; ++r)
            for (int32_t c = 0; c < 31; ++c)
                ASSERT_EQ(bytes[size_t(r)][size_t(c)], GetBooleanPercent(img, r, c, radius)) << r << "," << c;
    }
    TByteImageArray flow = {{1, 2, 4, 8, 16, 32, 64, 128, 3}};
    DirectionBitsToGray(flow);
    EXPECT_EQ(flow, (TByteImageArray{{0, 50, 100, 140, 170, 195, 220, 255, 3}}));
}

class AreaTracing : public CsProject {};

TEST_F(AreaTracing, PixelSquaresMergeAndSmallAreasGo)
{
    AddSymbol(stAreaSym, 401000);
    Kmd->BuildSymTable();
    Kmd->ScaleCs->MapScale = 10000;
    const QString sTemp = RasterPositionString(QStringLiteral("r.png"), 0, 0, 0.1, 0.1);
    TBooleanImageArray img(8, std::vector<bool>(8, false));
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 4; ++c)
            img[size_t(r)][size_t(c)] = true;
    img[6][6] = true;
    // A pixel of 0.1 mm is 1 m at 1:10,000: the block is 12 m², the lone pixel 1 m².
    struct TCase {
        const char* name;
        int32_t minArea;
        uint32_t areas;
    };
    for (const TCase& c : {TCase{"no filter", -1, 2}, TCase{"under 5 m² dropped", 5, 1}, TCase{"all under 50 m²", 50, 0}}) {
        SCOPED_TRACE(c.name);
        const uint32_t before = Kmd->nIndex;
        EXPECT_EQ(TraceAreaVectors(img, sTemp, 401000, c.minArea, 10), c.areas);
        uint32_t live = 0;
        for (uint32_t l = before + 1; l <= Kmd->nIndex; ++l)
            if (Kmd->GetObjectIndex(l, false) && MainObjectIndex.IsLive()) {
                ++live;
                EXPECT_EQ(MainObjectIndex.Sym, 401000);
                EXPECT_EQ(MainObjectIndex.ObjType, otArea);
            }
        EXPECT_EQ(live, c.areas);
        for (const auto& b : ZelkTest::ShownBoxes())
            ADD_FAILURE() << b.Request.Text.toStdString();
    }
}

}  // namespace
