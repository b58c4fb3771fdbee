// FeaturesRunnabilityTest.cpp — the runnability raster folded from the
// symbols under each pixel, and the urban test.
#include <gtest/gtest.h>

#include "course/FeaturesRunnability.h"

namespace {

TRunnabilitySymbolRecord Rec(int32_t iof, int32_t runnability, TSymbolPassability p = pbPassable)
{
    TRunnabilitySymbolRecord r;
    r.IofSymNum = iof;
    r.ZelkSymNum = iof;
    r.routeAnalyzerRunnability = runnability;
    r.Passability = p;
    return r;
}

TEST(RunnabilityLayers, FoldLowestFirstFromTheForest)
{
    // 0 vegetation walk, 1 marsh, 2 wall, 3 road, 4 contour, 5 footpath, 6 open land
    const std::vector<TRunnabilitySymbolRecord> records = {
        Rec(408000, 37),      Rec(308000, 75), Rec(521000, 0, pbImpassableForbidden), Rec(502000, 100),
        Rec(101000, 9999),    Rec(505000, 93), Rec(401000, 90),
    };
    struct TCase {
        const char* what;
        std::vector<uint16_t> list;
        uint8_t v;
    };
    const TCase cases[] = {
        {"empty", {}, 83},
        {"vegetation walk", {0}, 31},
        {"walk then marsh multiplies", {0, 1}, 23},
        {"walk, marsh, footpath", {0, 1, 5}, 93},
        {"wall", {2}, 0},
        {"wall then road", {2, 3}, 100},
        {"road then wall", {3, 2}, 0},
        {"contour has no effect", {4}, 83},
        {"open land above the forest replaces", {6}, 90},
        {"walk then marsh then walk replaces", {0, 1, 0}, 37},
        {"an index beyond the list is ignored", {40}, 83},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FeaturesRunnabilityRules::CombinePixel(c.list, records, 83), c.v);
    }
}

TEST(RunnabilityLayers, UrbanAboveFortyPercentRounded)
{
    EXPECT_FALSE(FeaturesRunnabilityRules::IsUrban(1000, 400));
    EXPECT_TRUE(FeaturesRunnabilityRules::IsUrban(1000, 410));
    EXPECT_FALSE(FeaturesRunnabilityRules::IsUrban(1000, 405));   // 40.5 rounds to 40

    // Over a raster: 2 of 4 covered pixels are fast or forbidden; an empty pixel does not count.
    TFeaturesRunnability f(nullptr);
    f.SymbolSemanticsIndex.List = {Rec(502000, 100), Rec(408000, 37), Rec(521000, 0, pbImpassableForbidden)};
    f.SymbolsIdxImageArray.Init(1, 5);
    f.AddSymbolIdxToImageArray(0, 0, 0, false);
    f.AddSymbolIdxToImageArray(0, 1, 1, false);
    f.AddSymbolIdxToImageArray(0, 2, 1, false);
    f.AddSymbolIdxToImageArray(0, 3, 2, false);
    Calc::TByteImageArray raster;
    bool urban = false;
    ASSERT_TRUE(f.CombineRunnabilityLayers(83, QString(), raster, urban));
    EXPECT_EQ(raster, (Calc::TByteImageArray{{100, 31, 31, 0, 83}}));
    EXPECT_TRUE(urban);   // 50 %
    // A forest map: open land, contours and a cliff are fast or closed but no
    // town; only the path among four covered pixels is built ground.
    f.SymbolSemanticsIndex.List = {Rec(401000, 95), Rec(101000, 100), Rec(201000, 0, pbImpassableForbidden),
                                   Rec(505000, 100)};
    f.SymbolsIdxImageArray.Init(1, 4);
    for (uint16_t i = 0; i < 4; ++i)
        f.AddSymbolIdxToImageArray(0, i, i, false);
    urban = true;
    ASSERT_TRUE(f.CombineRunnabilityLayers(83, QString(), raster, urban));
    EXPECT_FALSE(urban);   // 25 % built on
    // Nothing covered: the flag keeps its value.
    f.SymbolsIdxImageArray.Init(2, 2);
    urban = true;
    ASSERT_TRUE(f.CombineRunnabilityLayers(83, QString(), raster, urban));
    EXPECT_EQ(raster, (Calc::TByteImageArray{{83, 83}, {83, 83}}));
    EXPECT_TRUE(urban);
}

}
