// Bending the map inside a perimeter onto point pairs.
#include "wholemap/MapRubbersheeting.h"

#include "WholeMapFixture.h"

namespace {

using MapRubbersheeting::TMapRubbersheeting;
using MapRubbersheeting::TMapRubbersheetPoint;
using ZelkTest::Mm;

// The perimeter ±200 mm around the origin on a fixture map whose four
// objects all lie inside it.
class Rubbersheeting : public WholeMapTest::TWholeMap {
protected:
    void SetUp() override
    {
        TWholeMap::SetUp();
        for (TPoint p : {TPoint{-200 * Mm, -200 * Mm}, TPoint{200 * Mm, -200 * Mm}, TPoint{200 * Mm, 200 * Mm},
                         TPoint{-200 * Mm, 200 * Mm}})
            Rs.AddPerimeterVertex(p);
    }
    void TearDown() override
    {
        Kmd->DisplayPar.clear();
        TWholeMap::TearDown();
    }
    void Pair(TPoint from, TPoint to, bool used = true)
    {
        TMapRubbersheetPoint p;
        p.mapPoint = from;
        p.refPoint = to;
        p.used = used;
        Rs.RefPointList.push_back(p);
        MapRubbersheeting::CalcTransformationVectors(Rs);
    }
    TPoint Shift(TPoint at, bool border)
    {
        int32_t sx = 0, sy = 0;
        EXPECT_TRUE(MapRubbersheeting::ShiftAt(Rs, at, border, sx, sy));
        return TPoint{sx, sy};
    }
    bool Run(bool prot = false, bool layout = false, bool border = false)
    {
        return MapRubbersheeting::MapRubbersheetingTransformation(*Kmd, Rs, prot, layout, border);
    }
    TMapRubbersheeting Rs;
};

TEST_F(Rubbersheeting, OneUsedPairMovesEveryInnerVertexByItsVectorAndNothingOutside)
{
    // A line from inside the perimeter to far outside it, and one wholly outside.
    Line(-1, {{10 * Mm, 10 * Mm}, {150 * Mm, -20 * Mm}, {400 * Mm, 30 * Mm}}, 10);
    Line(-1, {{300 * Mm, 300 * Mm}, {350 * Mm, 300 * Mm}}, 10);
    Pair({0, 0}, {3 * Mm, -2 * Mm});
    const QString outside = Object(6);
    ASSERT_TRUE(Run());
    TZelkObject o;
    ASSERT_TRUE(Kmd->GetObject(5, o, false));
    EXPECT_EQ(o.Poly[0], (TPoint{13 * Mm, 8 * Mm}));
    EXPECT_EQ(o.Poly[1], (TPoint{153 * Mm, -22 * Mm}));
    EXPECT_EQ(o.Poly[2], (TPoint{400 * Mm, 30 * Mm}));
    EXPECT_EQ(Object(6), outside);
    EXPECT_EQ(First(4), (TPoint{103 * Mm, -102 * Mm}));
}

TEST_F(Rubbersheeting, ShiftTableOfPairsAndBorder)
{
    // Two pairs with opposite vectors at ±100 mm on the x axis.
    Pair({-100 * Mm, 0}, {-100 * Mm, 4 * Mm});
    Pair({100 * Mm, 0}, {100 * Mm, -4 * Mm});
    EXPECT_EQ(Shift({0, 0}, false), (TPoint{0, 0}));
    const TPoint nearFirst = Shift({-100 * Mm + 256, 2 * Mm}, false);
    EXPECT_GE(nearFirst.y, 3 * Mm);
    EXPECT_LT(nearFirst.y, 4 * Mm);
    // A coincident pair draws its surroundings towards no shift.
    Rs.RefPointList.clear();
    Pair({-100 * Mm, 0}, {-100 * Mm, 4 * Mm});
    EXPECT_EQ(Shift({50 * Mm, 0}, false), (TPoint{0, 4 * Mm}));
    Pair({50 * Mm, 10 * Mm}, {50 * Mm, 10 * Mm});
    EXPECT_LT(Shift({50 * Mm, 0}, false).y, 1 * Mm);
}

TEST_F(Rubbersheeting, BorderWeightFadesTheShiftAndCountsUnusedPairs)
{
    Pair({0, 0}, {0, 10 * Mm});
    // On the perimeter line the border weight rules; deep inside it hardly counts.
    EXPECT_EQ(Shift({200 * Mm, 50 * Mm}, true), (TPoint{0, 0}));
    const TPoint inside = Shift({1 * Mm, 0}, true);
    EXPECT_GE(inside.y, 9 * Mm);
    // An unused pair takes no part in the mean, but it counts in the border's N.
    const TPoint before = Shift({100 * Mm, 0}, true);
    EXPECT_EQ(Shift({100 * Mm, 0}, false), (TPoint{0, 10 * Mm}));
    Pair({150 * Mm, 150 * Mm}, {100 * Mm, 100 * Mm}, false);
    EXPECT_EQ(Shift({100 * Mm, 0}, false), (TPoint{0, 10 * Mm}));
    EXPECT_LT(Shift({100 * Mm, 0}, true).y, before.y);
}

TEST_F(Rubbersheeting, RawShiftsAreRoundedDownToWholeHundredthsOfAMillimetre)
{
    const struct {
        int32_t dx;
        int32_t want;
    } rows[] = {{300, 256}, {-10, -256}, {256, 256}, {0, 0}, {511, 256}, {-256, -256}};
    for (const auto& r : rows) {
        Rs.RefPointList.clear();
        Pair({0, 0}, {r.dx, 0});
        EXPECT_EQ(Shift({10 * Mm, 10 * Mm}, false).x, r.want) << r.dx;
    }
}

TEST_F(Rubbersheeting, ControlPointsGoWithTheirVertexOnly)
{
    // A curve from inside to outside: vertex, two control points, vertex; a
    // second curve whose inner control point belongs to outer vertices.
    Line(-1, {{10 * Mm, 0}, {20 * Mm | Bez1Flag, 0}, {250 * Mm | Bez2Flag, 0}, {260 * Mm, 0}}, 10);
    Line(-1, {{300 * Mm, 0}, {190 * Mm | Bez1Flag, 0}, {300 * Mm | Bez2Flag, 10 * Mm}, {310 * Mm, 0}}, 10);
    Pair({0, 0}, {0, 5 * Mm});
    ASSERT_TRUE(Run());
    TZelkObject o;
    ASSERT_TRUE(Kmd->GetObject(5, o, false));
    EXPECT_EQ(o.Poly[0], (TPoint{10 * Mm, 5 * Mm}));
    EXPECT_EQ(o.Poly[1], (TPoint{20 * Mm | Bez1Flag, 5 * Mm}));
    EXPECT_EQ(o.Poly[2], (TPoint{250 * Mm | Bez2Flag, 0}));
    EXPECT_EQ(o.Poly[3], (TPoint{260 * Mm, 0}));
    ASSERT_TRUE(Kmd->GetObject(6, o, false));
    EXPECT_EQ(o.Poly[1], (TPoint{190 * Mm | Bez1Flag, 0}));
}

TEST_F(Rubbersheeting, AnObjectPushedOutOfTheDrawingAreaStaysWholeWhileOthersMove)
{
    Rs.ClearPerimeter();
    for (TPoint p : {TPoint{-10 * Mm, -10 * Mm}, TPoint{10 * Mm, -10 * Mm}, TPoint{10 * Mm, 2000 * Mm},
                     TPoint{-10 * Mm, 2000 * Mm}})
        Rs.AddPerimeterVertex(p);
    Line(-1, {{0, 1990 * Mm}, {1 * Mm, 0}}, 10);
    Point(-1, {2 * Mm, 0}, 0);
    Pair({0, 0}, {0, 50 * Mm});
    const QString pushed = Object(5);
    ASSERT_TRUE(Run());
    EXPECT_EQ(Object(5), pushed);
    EXPECT_EQ(First(6), (TPoint{2 * Mm, 50 * Mm}));
}

TEST_F(Rubbersheeting, OneUndoTakesTheRunBackAndTransformTwiceShiftsTwice)
{
    Pair({0, 0}, {1 * Mm, 1 * Mm});
    const WholeMapTest::TPicture before = Picture();
    ASSERT_TRUE(Run(true, true));
    ASSERT_TRUE(Run(true, true));
    EXPECT_EQ(First(4), (TPoint{102 * Mm, -98 * Mm}));
    EXPECT_TRUE(Undo::UndoEnabled);
    Undo::MakeUndo();
    EXPECT_EQ(First(4), (TPoint{101 * Mm, -99 * Mm}));
    Undo::MakeUndo();
    EXPECT_EQ(Picture(), before);
}

TEST_F(Rubbersheeting, WithoutWeightNothingRunsAndNothingIsStored)
{
    Pair({0, 0}, {1 * Mm, 1 * Mm}, false);
    const WholeMapTest::TPicture before = Picture();
    EXPECT_FALSE(Run());
    EXPECT_FALSE(Undo::CanUndo());
    EXPECT_EQ(Picture(), before);
    // The border option alone gives weight: the unused pair moves nothing.
    EXPECT_TRUE(Run(true, true, true));
    EXPECT_EQ(Picture().Objects, before.Objects);
}

TEST_F(Rubbersheeting, CollectionFollowsTheSymbolRulesAndTheBoxes)
{
    Line(999000, {{1 * Mm, 1 * Mm}, {2 * Mm, 2 * Mm}}, 10);   // a symbol missing from the set
    Pair({0, 0}, {1 * Mm, 0});
    // Objects 1 graphic, 2 image, 3 layout, 4 unsymbolized, 5 unknown symbol.
    using V = std::vector<uint32_t>;
    EXPECT_EQ(MapRubbersheeting::CollectObjectsInPerimeter(*Kmd, Rs, false, false), (V{1, 2, 4}));
    EXPECT_EQ(MapRubbersheeting::CollectObjectsInPerimeter(*Kmd, Rs, false, true), (V{1, 2, 3, 4}));
    // Graphic objects protected by the display settings, then hidden.
    Kmd->DisplayPar = QStringLiteral("\tj1");
    EXPECT_EQ(MapRubbersheeting::CollectObjectsInPerimeter(*Kmd, Rs, false, false), (V{2, 4}));
    EXPECT_EQ(MapRubbersheeting::CollectObjectsInPerimeter(*Kmd, Rs, true, false), (V{1, 2, 4}));
    Kmd->DisplayPar = QStringLiteral("\tj2");
    EXPECT_EQ(MapRubbersheeting::CollectObjectsInPerimeter(*Kmd, Rs, false, false), (V{1, 2, 4}));
    // A perimeter away from every object takes none.
    Rs.ClearPerimeter();
    for (TPoint p : {TPoint{500 * Mm, 500 * Mm}, TPoint{600 * Mm, 500 * Mm}, TPoint{600 * Mm, 600 * Mm}})
        Rs.AddPerimeterVertex(p);
    EXPECT_TRUE(MapRubbersheeting::CollectObjectsInPerimeter(*Kmd, Rs, true, true).empty());
}

TEST(RubbersheetingRecord, PerimeterStopsAtItsCapacityAndClearEmptiesAll)
{
    TMapRubbersheeting rs;
    for (uint32_t i = 0; i < MapRubbersheeting::MaxPerimeterVertices; ++i)
        ASSERT_TRUE(rs.AddPerimeterVertex({int32_t(i) * 256, 0}));
    EXPECT_FALSE(rs.AddPerimeterVertex({0, 256}));
    EXPECT_EQ(rs.PerimeterCount(), MapRubbersheeting::MaxPerimeterVertices);
    rs.RefPointList.push_back({});
    rs.Status = MapRubbersheeting::TMapRubbersheetStatus::st_MarkRef;
    rs.Clear();
    EXPECT_EQ(rs.PerimeterCount(), 0u);
    EXPECT_TRUE(rs.RefPointList.empty());
    EXPECT_EQ(rs.Status, MapRubbersheeting::TMapRubbersheetStatus::st_Init);
}

}
