// The elevation model's filters: the per-node radius against the ring search,
// the Gaussian around a spike, edges and gaps kept, filter files, and the
// terrain-adaptive smoothing end to end.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <QFileInfo>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "support/TestSupport.h"
#include "terrain/Dem.h"
#include "terrain/DemExtractFeatures.h"
#include "terrain/DemFilters.h"

namespace {

// A grid of rows × cols nodes of 1 m, every height given by f(row, col).
template <class F>
void FillDem(TDem& dem, int32_t rows, int32_t cols, F f)
{
    std::vector<uint32_t> heights;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c)
            heights.push_back(f(r, c));
    ASSERT_TRUE(dem.SetGrid(0, 100000, 100, cols, rows, heights));
}

TEST(DemFilterRadius, TheDistanceArrayEqualsTheRingSearch)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> percent(0, 99);
    for (int32_t radius : {1, 3, 7, 20}) {
        SCOPED_TRACE(radius);
        TDem dem(nullptr);
        FillDem(dem, 41, 37, [&](int32_t, int32_t) { return percent(random) < 6 ? 0u : 5000u; });
        ASSERT_TRUE(dem.UpdateDistFromBorderOrZeroHeightArray(uint32_t(radius)));
        for (int32_t r = 0; r < dem.Rows(); ++r)
            for (int32_t c = 0; c < dem.Columns(); ++c) {
                const int32_t border = dem.GetMinCellDistanceFromBorder(r, c);
                const int32_t ring = border > 0 ? dem.GetMinCellDistanceFromZeroHeight(r, c, radius) : radius;
                ASSERT_EQ(dem.DistFromBorderOrZeroHeight[size_t(r)][size_t(c)], std::min(border, ring))
                    << r << "," << c;
            }
    }
}

TEST(DemFilterRadius, EdgesAndGapsLimitTheRadius)
{
    TDem dem(nullptr);
    FillDem(dem, 20, 20, [](int32_t r, int32_t c) { return r == 10 && c == 10 ? 0u : 7000u; });
    ASSERT_TRUE(dem.UpdateDistFromBorderOrZeroHeightArray(4));
    const auto& d = dem.DistFromBorderOrZeroHeight;
    EXPECT_EQ(d[0][7], 0);
    EXPECT_EQ(d[2][5], 2);     // two nodes in
    EXPECT_EQ(d[10][11], 1);   // beside the gap
    EXPECT_EQ(d[10][10], 0);   // the gap itself
    EXPECT_EQ(d[5][5], 4);     // the radius it was built for
    EXPECT_EQ(dem.GetMinCellDistanceFromZeroHeight(10, 10, 4), 0);
}

TEST(DemLowPass, ConstantGridSpikeEdgesAndGaps)
{
    // A constant grid stays.
    TDem flat(nullptr);
    FillDem(flat, 15, 15, [](int32_t, int32_t) { return 12345u; });
    ASSERT_TRUE(flat.CreateLowPassFilterDem(3, false, false, QString()));
    for (uint32_t h : flat.Heights)
        ASSERT_EQ(h, 12345u);

    // A spike spreads as the Gaussian of radius 2, renormalised to 1.
    constexpr uint32_t Base = 100000, Spike = 100000;
    TDem dem(nullptr);
    FillDem(dem, 21, 21, [](int32_t r, int32_t c) { return r == 10 && c == 10 ? Base + Spike : Base; });
    const TDemHeights before = dem.Heights;
    ASSERT_TRUE(dem.CreateLowPassFilterDem(2, false, false, QString()));
    Calc::TDoubleImageArray kernel;
    Calc::SetGaussianKernel(kernel, 2);
    for (int32_t di = -2; di <= 2; ++di)
        for (int32_t dj = -2; dj <= 2; ++dj)
            EXPECT_EQ(dem.At(10 + di, 10 + dj), uint32_t(std::lround(Base + Spike * kernel[size_t(2 - di)][size_t(2 - dj)])))
                << di << "," << dj;
    EXPECT_EQ(dem.At(10, 13), Base);
    // The edge is never changed.
    for (int32_t c = 0; c < 21; ++c)
        EXPECT_EQ(dem.At(0, c), before[size_t(c)]);

    // A node without height stays 0 and is left out of its neighbours' sums.
    TDem gap(nullptr);
    FillDem(gap, 9, 9, [](int32_t r, int32_t c) { return r == 4 && c == 4 ? 0u : 9000u; });
    ASSERT_TRUE(gap.CreateLowPassFilterDem(3, false, false, QString()));
    EXPECT_EQ(gap.At(4, 4), 0u);
    EXPECT_EQ(gap.At(4, 5), 9000u);
}

// The radius array is built for each run: a tile after another of the same
// size is filtered around its own gaps, as if it were the first.
TEST(DemLowPass, ASecondTileIsFilteredAsIfFresh)
{
    const auto first = [](int32_t r, int32_t c) { return r == 3 && c == 3 ? 0u : uint32_t(1000 + 37 * r + 11 * c * c); };
    const auto second = [](int32_t r, int32_t c) { return r == 12 && c == 9 ? 0u : uint32_t(2000 + 13 * r * r + 5 * c); };
    TDem reused(nullptr);
    FillDem(reused, 16, 16, first);
    ASSERT_TRUE(reused.CreateLowPassFilterDem(2, false, false, QString()));
    FillDem(reused, 16, 16, second);
    ASSERT_TRUE(reused.CreateLowPassFilterDem(4, false, false, QString()));
    TDem fresh(nullptr);
    FillDem(fresh, 16, 16, second);
    ASSERT_TRUE(fresh.CreateLowPassFilterDem(4, false, false, QString()));
    EXPECT_TRUE(reused.Heights == fresh.Heights);
}

TEST(DemLowPass, RadiusZeroStillWritesItsFile)
{
    ZelkTest::TTempFolder folder;
    TDem dem(nullptr);
    FillDem(dem, 5, 6, [](int32_t r, int32_t c) { return uint32_t(100 + r * 10 + c); });
    dem.Filename = folder.File(QStringLiteral("tile.kmdDem"));
    const TDemHeights before = dem.Heights;
    ASSERT_TRUE(dem.CreateLowPassFilterDem(0, true, false, QString()));
    const QString written = folder.File(QStringLiteral("tile_filter_0.kmdDem"));
    EXPECT_EQ(dem.Filename, written);
    TDemHeader h;
    TDemHeights read;
    ASSERT_EQ(DemFile::Read(written, h, read), QString());
    EXPECT_TRUE(read == before);
}

TEST(DemArrays, LogarithmicHeights)
{
    TDem dem(nullptr);
    ASSERT_TRUE(dem.SetGrid(0, 100000, 100, 3, 1, {100, 1000000, 0}));
    Calc::TByteImageArray bytes;
    ASSERT_TRUE(dem.CopyHeightsToByteArray(bytes));
    EXPECT_EQ(bytes[0], (std::vector<uint8_t>{85, 255, 0}));
    Calc::TCardinalImageArray copy;
    ASSERT_TRUE(dem.CopyHeightsToCardinalArray(copy));
    copy[0][2] = 77;
    ASSERT_TRUE(dem.CopyHeightsFromCardinalArray(copy));
    EXPECT_EQ(dem.At(0, 2), 77u);
}

TEST(DemTpiSmoothing, RadiiByCellSizeAndScale)
{
    struct Case {
        int32_t cell;
        bool ruzadidazazo;
        double scale;
        int32_t light, strong, tpi;
    };
    const Case cases[] = {
        {100, true, 10000, 0, 1, 4},
        {100, true, 25000, 2, 4, 10},
        {50, true, 10000, 1, 2, 8},
        {100, false, 10000, 2, 4, 10},
        {1000, true, 10000, 0, 1, 1},
        {1000, false, 50000, 0, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        const DemFilters::TTpiRadii r = DemFilters::TpiSmoothingRadii(c.cell, c.ruzadidazazo, c.scale);
        EXPECT_EQ(r.Light, c.light);
        EXPECT_EQ(r.Strong, c.strong);
        EXPECT_EQ(r.Tpi, c.tpi);
    }
}

TEST(DemTpi, RadiiInTheWrongOrderAndFlatGround)
{
    TDem dem(nullptr);
    FillDem(dem, 12, 12, [](int32_t, int32_t) { return 40000u; });
    Calc::TDoubleImageArray tpi;
    EXPECT_FALSE(DemExtractFeatures::CalculateTpi(dem, tpi, 3, 2, 0.56));
    ASSERT_TRUE(DemExtractFeatures::CalculateTpi(dem, tpi, 1, 4, 0.56));
    for (const auto& row : tpi)
        for (double v : row)
            ASSERT_EQ(v, 0.0);
}

// On a map at 1:10,000 with 1 m cells the smoothing combines the light filter
// (radius 0) and the strong one (radius 1) and ends with the combined model
// loaded; both filter files are gone.
TEST(DemTpiSmoothing, EndsWithTheCombinedModelLoaded)
{
    ZelkTest::ResetBoxes();
    ZelkTest::TTempFolder folder;
    const QString map = folder.File(QStringLiteral("smooth.kmd"));
    ASSERT_TRUE(WriteNewMapFile(map, false));
    TKmd* kmd = nullptr;
    ASSERT_TRUE(OpenKmd(map, map, false, false, kmd, true));
    SetCurrentKmd(kmd);
    kmd->ScaleCs->MapScale = 10000;
    TDem& dem = *kmd->Dem;
    FillDem(dem, 30, 30, [](int32_t r, int32_t c) {
        return uint32_t(50000 + 40 * std::abs(r - 15) * std::abs(c - 12) + ((r * 7 + c * 3) % 5) * 30);
    });
    const QString source = folder.File(QStringLiteral("ground.kmdDem"));
    ASSERT_TRUE(dem.SaveKmdDem(dem, true, source));
    ASSERT_TRUE(dem.Loaded);
    const TDemHeights original = dem.Heights;
    ASSERT_TRUE(dem.CreateTpiSmoothedDemByCombiningFilters(true));
    EXPECT_EQ(QFileInfo(dem.Filename).fileName(), QStringLiteral("ground_combine_0_1.kmdDem"));
    EXPECT_TRUE(dem.Loaded);
    EXPECT_TRUE(QFileInfo::exists(dem.Filename));
    EXPECT_FALSE(QFileInfo::exists(folder.File(QStringLiteral("ground_filter_0.kmdDem"))));
    EXPECT_FALSE(QFileInfo::exists(folder.File(QStringLiteral("ground_filter_1.kmdDem"))));
    EXPECT_FALSE(dem.Heights == original);
    // Every height lies between the light (unfiltered) and the strong one.
    TDem strong(nullptr);
    strong.Header = dem.Header;
    strong.Heights = original;
    ASSERT_TRUE(strong.CreateLowPassFilterDem(1, false, false, QString()));
    for (size_t i = 0; i < original.size(); ++i)
        ASSERT_LE(std::abs(int64_t(dem.Heights[i]) - int64_t(strong.Heights[i])),
                  std::abs(int64_t(original[i]) - int64_t(strong.Heights[i])) + 1);
    SetCurrentKmd(nullptr);
    ReleaseMap(kmd);
    ZelkTest::ResetBoxes();
}

}  // namespace
