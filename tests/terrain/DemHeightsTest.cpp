// Height queries: the node lookup, the interpolation with its tests and
// weights, rings, sectors and quadrants, and the segment walk.
#include <gtest/gtest.h>

#include <set>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/ZelkObject.h"
#include "support/TestSupport.h"
#include "symbols/SymbolSys.h"
#include "terrain/Dem.h"

namespace {

TFPoint Rw(double x, double y)
{
    TFPoint p;
    p.x = x;
    p.y = y;
    return p;
}

// A georeferenced map (1:10,000) whose DEM the tests fill.
class DemHeights : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        const QString name = Folder.File(QStringLiteral("heights.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        TScaleAndCooSystem& cs = *Kmd->ScaleCs;
        cs.IsRealWorldCord = true;
        cs.MapScale = 10000;
        cs.RealWorldOfsX = 0;
        cs.RealWorldOfsY = 1000;
    }
    void TearDown() override
    {
        SetCurrentKmd(nullptr);
        ReleaseMap(Kmd);
        ZelkTest::ResetBoxes();
    }
    TDem& Dem() { return *Kmd->Dem; }
    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
};

TEST(DemLookup, TruncatingNodeLookup)
{
    TDem dem(nullptr);
    std::vector<uint32_t> heights;
    for (uint32_t k = 1; k <= 25; ++k)
        heights.push_back(k * 100);
    ASSERT_TRUE(dem.SetGrid(0, 100000, 200, 5, 5, heights));
    struct Case {
        double x, y;
        int32_t height;
    };
    const Case cases[] = {
        {3.99, 998.01, 200},     // row 0, column 1
        {-1.0, 999.0, 100},      // west of the grid, still column 0
        {-2.0, 999.0, 0},        // a whole cell west
        {0.0, 1001.99, 100},     // north of the grid, still row 0
        {0.0, 1002.0, 0},
        {8.0, 992.0, 2500},      // the south-east node
        {10.0, 992.0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dem.GetHeightRealWorld100(Rw(c.x, c.y)), c.height) << c.x << ", " << c.y;
    TDem empty(nullptr);
    EXPECT_EQ(empty.GetHeightRealWorld100(Rw(0, 0)), 0);   // cell size 0: reported, 0
    EXPECT_FALSE(ZelkTest::ShownBoxes().empty());
    ZelkTest::ResetBoxes();
}

TEST_F(DemHeights, InterpolationTable)
{
    // 3 x 3 nodes 2 m apart, north-west node at (0 m, 1,000 m).
    ASSERT_TRUE(Dem().SetGrid(0, 100000, 200, 3, 3, {100, 200, 1, 400, 300, 1, 0, 0, 0}));
    struct Case {
        const char* what;
        double x, y, metres;
    };
    const Case cases[] = {
        {"on a node", 0, 1000, 1.00},
        {"on a node without height", 0, 996, 0},
        {"middle of the cell 100/200/300/400", 1, 999, 2.50},
        {"0.3 cm west of node (0, 1)", 1.997, 1000, 2.00},
        {"a corner without height", 1, 997, 0},
        {"outside the extent", 4.01, 1000, 0},
        {"east edge nodes of 1 cm round to 0", 4, 999, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(Dem().GetHeightRealWorld(Rw(c.x, c.y)), c.metres);
    }
    // Along the north edge a quarter of the way from 100 to 200: squared
    // distances 2,500 and 22,500, weights Round(10 * 25000 / 2500) = 100 and
    // Round(10 * 25000 / 22500) = 11: (100 * 100 + 11 * 200) / 111 = 109.9.
    EXPECT_DOUBLE_EQ(Dem().GetHeightRealWorld(Rw(0.5, 1000)), 1.10);
    // Heights of 1 cm interpolate to 1, which is no height.
    EXPECT_DOUBLE_EQ(Dem().GetHeightRealWorld(Rw(4, 999)), 0);
}

TEST_F(DemHeights, InterpolationNeedsRealWorldAndNoSymbolEditor)
{
    ASSERT_TRUE(Dem().SetGrid(0, 100000, 200, 2, 2, {500, 500, 500, 500}));
    EXPECT_DOUBLE_EQ(Dem().GetHeightRealWorld(Rw(1, 999)), 5.0);
    Kmd->Symbols->SymEditor = true;
    EXPECT_DOUBLE_EQ(Dem().GetHeightRealWorld(Rw(1, 999)), 0);
    Kmd->Symbols->SymEditor = false;
    Kmd->ScaleCs->IsRealWorldCord = false;
    EXPECT_DOUBLE_EQ(Dem().GetHeightRealWorld(Rw(1, 999)), 0);
    Kmd->ScaleCs->IsRealWorldCord = true;
    Dem().Loaded = false;
    EXPECT_DOUBLE_EQ(Dem().GetHeightRealWorld(Rw(1, 999)), 0);
}

TEST_F(DemHeights, SegmentWalk)
{
    // Flat at 300 m over 200 m x 200 m with 2 m cells.
    ASSERT_TRUE(Dem().SetGrid(0, 100000, 200, 101, 101, std::vector<uint32_t>(101 * 101, 30000)));
    const TPoint a = RealWorld2Zelk(*Kmd->ScaleCs, 10, 990), b = RealWorld2Zelk(*Kmd->ScaleCs, 150, 900);
    EXPECT_TRUE(Dem().IsMinMaxHeightAlongSegmentWithinThreshold(a, b, 30000, 0));
    EXPECT_TRUE(Dem().IsMinMaxHeightAlongSegmentWithinThreshold(a, b, 30050, 50));
    EXPECT_FALSE(Dem().IsMinMaxHeightAlongSegmentWithinThreshold(a, b, 30051, 50));
    // 256 map units are too short to walk.
    EXPECT_FALSE(Dem().IsMinMaxHeightAlongSegmentWithinThreshold(a, TPoint{a.x + 256, a.y}, 30000, 100));
    // Leaving the grid meets a point without height.
    const TPoint out = RealWorld2Zelk(*Kmd->ScaleCs, 260, 990);
    EXPECT_FALSE(Dem().IsMinMaxHeightAlongSegmentWithinThreshold(a, out, 30000, 100));
}

TEST_F(DemHeights, PolygonStatisticsFoldTheNodesInside)
{
    // 5 x 5 nodes 2 m apart; heights rise eastwards by 1 m a column, with a knoll of 310 m at (2, 2).
    std::vector<uint32_t> h(25);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            h[size_t(r * 5 + c)] = uint32_t(30000 + 100 * c);
    h[12] = 31000;
    ASSERT_TRUE(Dem().SetGrid(0, 100000, 200, 5, 5, h));
    // A square around nodes (1..3, 1..3), at 305 m.
    const TScaleAndCooSystem& cs = *Kmd->ScaleCs;
    TZelkObject obj;
    obj.Init(1000, otArea, 5, 0);
    obj.Poly.resize(5);
    const TPoint a = RealWorld2Zelk(cs, 1, 999), b = RealWorld2Zelk(cs, 7, 993);
    obj.Poly[0] = TPoint{a.x, a.y};
    obj.Poly[1] = TPoint{b.x, a.y};
    obj.Poly[2] = TPoint{b.x, b.y};
    obj.Poly[3] = TPoint{a.x, b.y};
    obj.Poly[4] = obj.Poly[0];
    obj.SetHeightMeter(305);
    const LRect extent{a.x, b.y, b.x, a.y};
    EXPECT_EQ(Dem().GetHeightMinInsidePoly(extent, obj), 30100u);   // column 1
    EXPECT_EQ(Dem().GetHeightMaxInsidePoly(extent, obj), 31000u);   // the knoll
    EXPECT_EQ(Dem().GetHeightDiffToMinInsidePoly(extent, obj), 400u);
    EXPECT_EQ(Dem().GetHeightDiffToMaxInsidePoly(extent, obj), 500u);
    EXPECT_EQ(Dem().GetHeightDiffInsidePoly(extent, obj), 900u);
}

// A 7 x 7 grid, centre (3, 3) and the one node at the offset with a height.
TDem Single(int32_t di, int32_t dj, uint32_t height)
{
    TDem dem(nullptr);
    std::vector<uint32_t> h(49, 0);
    h[3 * 7 + 3] = 5000;
    h[size_t((3 + di) * 7 + 3 + dj)] = height;
    EXPECT_TRUE(dem.SetGrid(0, 100000, 100, 7, 7, h));
    return dem;
}

TEST(DemRings, RingsOfRadiiOneAndTwo)
{
    for (int32_t radius : {1, 2}) {
        std::set<std::pair<int, int>> ring;
        for (int32_t di = -3; di <= 3; ++di)
            for (int32_t dj = -3; dj <= 3; ++dj)
                if (di || dj) {
                    const TDem dem = Single(di, dj, 7000);
                    if (dem.GetHeightNeighborsMax100(3, 3, radius, radius) == 7000)
                        ring.insert({di, dj});
                }
        if (radius == 1) {
            EXPECT_EQ(ring.size(), 8u);   // Round(1.41) = 1
        } else {
            EXPECT_TRUE(ring.count({0, 2}));
            EXPECT_TRUE(ring.count({1, 2}));
            EXPECT_TRUE(ring.count({2, 1}));
            EXPECT_FALSE(ring.count({2, 2}));   // Round(2.83) = 3
            EXPECT_FALSE(ring.count({1, 1}));
            EXPECT_EQ(ring.size(), 12u);
        }
    }
}

TEST(DemRings, QuadrantsCoverEveryOffsetOnce)
{
    for (int32_t di = -2; di <= 2; ++di)
        for (int32_t dj = -2; dj <= 2; ++dj) {
            if (!di && !dj)
                continue;
            const TDem dem = Single(di, dj, 7000);
            uint32_t q[4];
            dem.GetHeightBy4SectorsMax100(3, 3, 0, 3, q[0], q[1], q[2], q[3]);
            EXPECT_EQ(std::count(q, q + 4, 7000u), 1) << di << ", " << dj;
            EXPECT_EQ(dem.GetNeighborSectorsLowerThan(3, 3, 0, 3, 7001), 1u);
            EXPECT_EQ(dem.GetNeighborSectorsLowerThan(3, 3, 0, 3, 7000), 0u);
            // Sectors: a diagonal offset in no main sector, a straight one in no diagonal.
            uint32_t s[8];
            dem.GetHeightBy8SectorsMax100(3, 3, 0, 3, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
            const int main = int(std::count(s, s + 4, 7000u)), diagonal = int(std::count(s + 4, s + 8, 7000u));
            EXPECT_EQ(main, std::abs(di) == std::abs(dj) ? 0 : 1);
            EXPECT_EQ(diagonal, di == 0 || dj == 0 ? 0 : 1);
        }
}

TEST(DemRings, MeansAndSectorExtremes)
{
    TDem dem(nullptr);
    std::vector<uint32_t> h(25);
    for (size_t k = 0; k < h.size(); ++k)
        h[k] = uint32_t(1000 + k);
    ASSERT_TRUE(dem.SetGrid(0, 100000, 100, 5, 5, h));
    // A corner node lacks some sectors: their maximum stays 0.
    EXPECT_EQ(dem.GetHeightBy8SectorsLowestMax100(0, 0, 1, 2), 0u);
    EXPECT_GT(dem.GetHeightBy8SectorsLowestMax100(2, 2, 1, 2), 0u);
    // Each sector holds one node at radius 1; the highest is SE's (3, 3).
    EXPECT_EQ(dem.GetHeightBy8SectorsHighestMin100(2, 2, 1, 1), 1018u);
    uint32_t sorted[8];
    dem.GetHeightBy8SectorsMin100Array(2, 2, 1, 1, sorted);
    EXPECT_TRUE(std::is_sorted(sorted, sorted + 8));
    EXPECT_EQ(dem.GetHeightNeighborsMean100(2, 2, 1, 1), 1012u);
    EXPECT_EQ(dem.GetHeightNeighborsMin100(2, 2, 1, 1), 1006u);
    EXPECT_EQ(dem.GetHeightNeighborsMax100(2, 2, 1, 1), 1018u);
    const TDem lonely = Single(1, 1, 0);
    EXPECT_EQ(lonely.GetHeightNeighborsMean100(3, 3, 1, 2), 5000u);
    EXPECT_EQ(lonely.GetHeightNeighborsMean100(0, 0, 1, 2), 0u);
}

}
