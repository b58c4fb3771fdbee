// Centroid of a map object and the quadtree of object indices.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ZelkObject.h"
#include "geometry/Centroid.h"
#include "geometry/QuadTree.h"
#include "ShapesFixture.h"
#include "support/TestSupport.h"

using Centroid::CalculateCentroid;

namespace {
TPoint CentroidQuadTreeU(int32_t x, int32_t y, int32_t xf = 0, int32_t yf = 0) { return TPoint{x * 256 + xf, y * 256 + yf}; }

void CentroidLoad(TZelkObject& obj, uint8_t otp, const TDPoly& poly) {
    obj.Otp = otp;
    std::copy(poly.begin(), poly.end(), obj.Poly.begin());
    obj.nItem = uint32_t(poly.size());
}
} // namespace

TEST(Centroid, OfRingsLinesAndPoints) {
    TZelkObject obj;
    CentroidLoad(obj, otArea, {CentroidQuadTreeU(0, 0), CentroidQuadTreeU(100, 0), CentroidQuadTreeU(100, 100), CentroidQuadTreeU(0, 100)});
    EXPECT_EQ(CalculateCentroid(obj), (TPoint{12800, 12800}));
    EXPECT_EQ(obj.nItem, 4u);  // the object itself is not changed

    CentroidLoad(obj, otLine, {CentroidQuadTreeU(0, 0), TPoint{3 * 256 + 7, 5 * 256 + 9}});
    EXPECT_EQ(CalculateCentroid(obj), CentroidQuadTreeU(1, 2));  // midpoint, low bytes cleared
    CentroidLoad(obj, otLine, {CentroidQuadTreeU(0, 0), CentroidQuadTreeU(90, 0), CentroidQuadTreeU(0, 90)});
    EXPECT_EQ(CalculateCentroid(obj), CentroidQuadTreeU(30, 30));  // closed by its last-to-first edge
    CentroidLoad(obj, otPoint, {CentroidQuadTreeU(5, 5)});
    EXPECT_EQ(CalculateCentroid(obj), (TPoint{0, 0}));
    // Collinear vertices: the midpoint of the first two.
    CentroidLoad(obj, otArea, {CentroidQuadTreeU(0, 0), CentroidQuadTreeU(10, 0), CentroidQuadTreeU(30, 0)});
    EXPECT_EQ(CalculateCentroid(obj), CentroidQuadTreeU(5, 0));
    // Far from the origin the sums do not overflow, and a small odd area
    // gives the same centroid there as near the origin.
    CentroidLoad(obj, otArea, {CentroidQuadTreeU(1500000, 1500000), CentroidQuadTreeU(1500100, 1500000), CentroidQuadTreeU(1500100, 1500100), CentroidQuadTreeU(1500000, 1500100)});
    EXPECT_EQ(CalculateCentroid(obj), CentroidQuadTreeU(1500050, 1500050));
    CentroidLoad(obj, otArea, {CentroidQuadTreeU(0, 0), CentroidQuadTreeU(3, 0), CentroidQuadTreeU(0, 3)});
    const TPoint near = CalculateCentroid(obj);
    CentroidLoad(obj, otArea, {CentroidQuadTreeU(4000000, -4000000), CentroidQuadTreeU(4000003, -4000000), CentroidQuadTreeU(4000000, -3999997)});
    const TPoint far = CalculateCentroid(obj);
    EXPECT_EQ(far.x - near.x, 4000000 * 256);
    EXPECT_EQ(far.y - near.y, -4000000 * 256);
}

TEST(Centroid, TakesTheLargestRingAndOnlyVertices) {
    TZelkObject obj;
    // The outer ring has more vertices than the hole: the outer ring's centroid.
    CentroidLoad(obj, otArea, {CentroidQuadTreeU(0, 0), CentroidQuadTreeU(50, 0), CentroidQuadTreeU(100, 0), CentroidQuadTreeU(100, 100), CentroidQuadTreeU(0, 100), CentroidQuadTreeU(0, 0), CentroidQuadTreeU(60, 60, 0, HoleFlag),
                       CentroidQuadTreeU(80, 60), CentroidQuadTreeU(80, 80), CentroidQuadTreeU(60, 60)});
    EXPECT_EQ(CalculateCentroid(obj), CentroidQuadTreeU(50, 50));
    // The hole has more: the hole's.
    CentroidLoad(obj, otArea, {CentroidQuadTreeU(0, 0), CentroidQuadTreeU(100, 0), CentroidQuadTreeU(100, 100), CentroidQuadTreeU(0, 0), CentroidQuadTreeU(60, 60, 0, HoleFlag), CentroidQuadTreeU(70, 60), CentroidQuadTreeU(80, 60),
                       CentroidQuadTreeU(80, 80), CentroidQuadTreeU(60, 80), CentroidQuadTreeU(60, 60)});
    EXPECT_EQ(CalculateCentroid(obj), CentroidQuadTreeU(70, 70));
    // Control points are left out: the curve bulging out does not move the centroid.
    CentroidLoad(obj, otArea, {CentroidQuadTreeU(0, 0), CentroidQuadTreeU(100, 0), CentroidQuadTreeU(150, 30, Bez1Flag), CentroidQuadTreeU(150, 70, Bez2Flag), CentroidQuadTreeU(100, 100), CentroidQuadTreeU(0, 100)});
    EXPECT_EQ(CalculateCentroid(obj), CentroidQuadTreeU(50, 50));
    // A chevron whose centroid lies inside the extent but outside the area keeps it.
    CentroidLoad(obj, otArea, {CentroidQuadTreeU(0, 0), CentroidQuadTreeU(50, 100), CentroidQuadTreeU(100, 0), CentroidQuadTreeU(50, 90)});
    const TPoint c = CalculateCentroid(obj);
    EXPECT_EQ(c.x, 50 * 256);
    EXPECT_LT(c.y, 90 * 256);
    EXPECT_GT(c.y, 0);
    // A crossed ring whose lobes nearly cancel puts the centroid far outside: the extent's centre.
    CentroidLoad(obj, otArea, {CentroidQuadTreeU(0, 0), CentroidQuadTreeU(100, 100), CentroidQuadTreeU(100, 0), CentroidQuadTreeU(0, 90)});
    EXPECT_EQ(CalculateCentroid(obj), CentroidQuadTreeU(50, 50));
}

TEST(Centroid, AgreesWithShapelyWithinOneMapUnit) {
    const auto cases = ShapesFixture::Rings();
    ASSERT_EQ(cases.size(), 200u);
    TZelkObject obj;
    for (size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(k);
        const TDPoly outer(cases[k].Poly.begin(), cases[k].Poly.begin() + cases[k].OuterCount);
        CentroidLoad(obj, otArea, outer);
        const TPoint c = CalculateCentroid(obj);
        EXPECT_LE(std::fabs(c.x / 256.0 - cases[k].CentroidX), 1.0);
        EXPECT_LE(std::fabs(c.y / 256.0 - cases[k].CentroidY), 1.0);
        // With the holes the outer ring, the largest, still decides.
        CentroidLoad(obj, otArea, cases[k].Poly);
        const TPoint d = CalculateCentroid(obj);
        EXPECT_LE(std::fabs(d.x / 256.0 - cases[k].CentroidX), 1.0);
        EXPECT_LE(std::fabs(d.y / 256.0 - cases[k].CentroidY), 1.0);
    }
}

TEST(QuadTree, SplitsAtCapacityAndHandsIndicesDown) {
    // Objects by index: their extents. 4 is deleted.
    std::map<uint32_t, LRect> objects{
        {1, LRect{0, 0, 10, 10}},     {2, LRect{0, 0, 60, 60}}, {3, LRect{1, 70, 2, 71}},
        {5, LRect{500, 500, 600, 600}}, {6, LRect{90, 90, 95, 95}},
    };
    SetQuadtreeSource({[] { return uint32_t(6); },
                       [&objects](uint32_t i, LRect& r) {
                           auto it = objects.find(i);
                           if (it == objects.end())
                               return false;
                           r = it->second;
                           return true;
                       }});
    TQuadtree root(nullptr, 0, LRect{0, 0, 100, 100}, 2);
    EXPECT_TRUE(root.Insert(1));
    EXPECT_TRUE(root.Insert(2));
    EXPECT_FALSE(root.divided);
    EXPECT_TRUE(root.Insert(3));
    ASSERT_TRUE(root.divided);
    EXPECT_TRUE(root.objIndexList.empty());
    // Quarters: nw (0, 50, 50, 100), ne (50, 50, 100, 100), sw (0, 0, 50, 50), se (50, 0, 100, 50).
    EXPECT_EQ(root.nw->rc, (LRect{0, 50, 50, 100}));
    EXPECT_EQ(root.se->rc, (LRect{50, 0, 100, 50}));
    EXPECT_EQ(root.nw->level, 1);
    EXPECT_EQ(root.ne->parentQuadrant, 1);
    EXPECT_EQ(root.se->parentQuadrant, 3);
    EXPECT_EQ(root.nw->parent, &root);
    // 1 touches only sw; 2 touches all four; 3 went to the first quarter that took it.
    EXPECT_EQ(root.sw->objIndexList, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(root.nw->objIndexList, (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(root.ne->objIndexList, (std::vector<uint32_t>{2}));
    EXPECT_EQ(root.se->objIndexList, (std::vector<uint32_t>{2}));
    EXPECT_FALSE(root.Insert(5));  // outside the root
    EXPECT_FALSE(root.Insert(4));  // deleted

    TQuadtree tree(nullptr, 0, LRect{0, 0, 100, 100}, 10);
    tree.AddObjects(1);
    EXPECT_EQ(tree.objIndexList, (std::vector<uint32_t>{1, 2, 3, 6}));
    SetQuadtreeSource({});
}

TEST(QuadTree, ObjectsPiledOnOneSpotEndTheSplitting) {
    SetQuadtreeSource({[] { return uint32_t(50); },
                       [](uint32_t, LRect& r) {
                           r = LRect{256, 256, 512, 512};
                           return true;
                       }});
    TQuadtree root(nullptr, 0, LRect{0, 0, 25600, 25600}, 2);
    root.AddObjects(1);
    // Walk down to the leaves and count what they hold.
    size_t held = 0;
    int32_t deepest = 0;
    std::function<void(const TQuadtree&)> walk = [&](const TQuadtree& q) {
        deepest = std::max(deepest, q.level);
        if (!q.divided) {
            held = std::max(held, q.objIndexList.size());
            return;
        }
        for (const TQuadtree* c : {q.nw.get(), q.ne.get(), q.sw.get(), q.se.get()})
            walk(*c);
    };
    walk(root);
    EXPECT_EQ(held, 50u);
    EXPECT_LE(deepest, 40);
    SetQuadtreeSource({});
}

TEST(QuadTree, ReadsTheCurrentDocumentsIndex) {
    ZelkTest::TTempFolder folder;
    const QString file = folder.File(QStringLiteral("quad.kmd"));
    ASSERT_TRUE(WriteNewMapFile(file, false));
    TKmd* kmd = nullptr;
    ASSERT_TRUE(OpenKmd(file, file, false, false, kmd, true));
    SetCurrentKmd(kmd);
    // Three small lines near the lower left corner, one far right.
    const int32_t xs[] = {10, 20, 30, 900};
    for (int32_t x : xs) {
        LMain.Init(-2, otLine, 0, 0);
        LMain.AddPoint(CentroidQuadTreeU(x, 10));
        LMain.AddPoint(CentroidQuadTreeU(x + 5, 15));
        ASSERT_TRUE(kmd->AppendObject(0, 0, 1, true, false));
    }
    kmd->DeleteObject(2);
    TQuadtree root(nullptr, 0, LRect{0, 0, 1000 * 256, 1000 * 256}, 10);
    root.AddObjects(1);
    EXPECT_EQ(root.objIndexList, (std::vector<uint32_t>{1, 3, 4}));
    TQuadtree part(nullptr, 0, LRect{0, 0, 100 * 256, 100 * 256}, 10);
    part.AddObjects(1);
    EXPECT_EQ(part.objIndexList, (std::vector<uint32_t>{1, 3}));
    SetCurrentKmd(nullptr);
    ReleaseMap(kmd);
}
