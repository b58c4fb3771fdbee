// Pushing a circle of the map towards a target.
#include "wholemap/MapLocalTransformation.h"

#include "WholeMapFixture.h"

namespace {

using MapLocalTransformation::TLocalTransformation;
using ZelkTest::Mm;

// Centre of the circle in map units, 500 mm in x and y. Expected positions are written relative to
// it through At.
constexpr TPoint C{500 * Mm, 500 * Mm};

// Offsets are whole millimetres from C, so At(2, 0) is the point 2 mm to the right.
TPoint At(int32_t dxMm, int32_t dyMm) { return TPoint{C.x + dxMm * Mm, C.y + dyMm * Mm}; }

// A circle of 10 mm about C, away from the fixture's own objects, pulled 2 mm to the right.
class LocalTransformation : public WholeMapTest::TWholeMap {
protected:
    void SetUp() override
    {
        TWholeMap::SetUp();
        // SetCircle also resets the target to the centre, so T has to be set after it; the other
        // way round the pull would be lost.
        Lt.SetCircle(C, 10);
        Lt.T = At(2, 0);
    }
    void TearDown() override
    {
        Kmd->DisplayPar.clear();
        TWholeMap::TearDown();
    }
    void Run(bool prot = false, bool layout = false)
    {
        // The objects are collected afresh for each run, because a test may move the circle or
        // change the display settings between two runs.
        MapLocalTransformation::CollectObjectsInCircle(*Kmd, Lt);
        MapLocalTransformation::MapLocalTransformationTransformation(*Kmd, Lt, prot, layout);
    }
    TZelkObject Read(uint32_t l)
    {
        TZelkObject o;
        EXPECT_TRUE(Kmd->GetObject(l, o, false));
        return o;
    }
    TLocalTransformation Lt;
};

// The pull fades evenly from the centre to the edge. With 2 mm and a radius of 10 mm, the vertex
// at 5 mm moves 1 mm to 6, the one at 10 mm moves 0, and the one at 15 mm lies outside. The shared
// map holds four objects, so the new line is number 5.
TEST_F(LocalTransformation, TheCentreLandsOnTheTargetHalfwayMovesHalfTheEdgeAndOutsideStay)
{
    Line(-1, {C, At(5, 0), At(0, 10), At(15, 0)}, 10);
    Run();
    const TZelkObject o = Read(5);
    EXPECT_EQ(o.Poly[0], At(2, 0));
    EXPECT_EQ(o.Poly[1], At(6, 0));
    EXPECT_EQ(o.Poly[2], At(0, 10));
    EXPECT_EQ(o.Poly[3], At(15, 0));
    EXPECT_EQ(First(4), (TPoint{100 * Mm, -100 * Mm}));
}

TEST_F(LocalTransformation, ControlPointsFollowTheirVertexEvenOutsideTheCircle)
{
    // Both control points lie outside the circle. The first belongs to the centre vertex and goes
    // along by the full 2 mm, from 30 to 32. The second belongs to the vertex at 50 mm, which
    // stays, and so it stays as well.
    const TPoint out1 = At(30, 0), out2 = At(40, 0);
    Line(-1, {C, {out1.x | Bez1Flag, out1.y}, {out2.x | Bez2Flag, out2.y}, At(50, 0)}, 10);
    // The reverse case: a control point inside the circle whose vertex at -40 mm is outside must
    // not move.
    const TPoint in = At(1, 1);
    Line(-1, {At(-40, 0), {in.x | Bez1Flag, in.y}, {At(-30, 0).x | Bez2Flag, C.y}, At(-50, 0)}, 10);
    Run();
    TZelkObject o = Read(5);
    EXPECT_EQ(o.Poly[0], At(2, 0));
    EXPECT_EQ(o.Poly[1], (TPoint{At(32, 0).x | Bez1Flag, C.y}));
    EXPECT_EQ(o.Poly[2], (TPoint{out2.x | Bez2Flag, out2.y}));
    o = Read(6);
    EXPECT_EQ(o.Poly[1], (TPoint{in.x | Bez1Flag, in.y}));
}

TEST_F(LocalTransformation, BoxesDecideProtectedAndLayoutObjectsAndHiddenOnesNeverMove)
{
    Line(-4, {C, At(20, 0)}, 10);   // 5 layout
    Line(-2, {C, At(20, 0)}, 10);   // 6 graphic
    Kmd->DisplayPar = QStringLiteral("\tj1");
    // Both boxes are off, so the layout line is held by one and the graphic line, protected
    // through j1, by the other.
    Run();
    EXPECT_EQ(Read(5).Poly[0], C);
    EXPECT_EQ(Read(6).Poly[0], C);
    Run(true, true);
    EXPECT_EQ(Read(5).Poly[0], At(2, 0));
    EXPECT_EQ(Read(6).Poly[0], At(2, 0));
    // With j2 the graphic line is hidden and stays although both boxes are on, while the layout
    // line still moves on from 2 to 4 mm.
    Kmd->DisplayPar = QStringLiteral("\tj2");
    Lt.SetCircle(At(2, 0), 10);
    Lt.T = At(4, 0);
    Run(true, true);
    EXPECT_EQ(Read(5).Poly[0], At(4, 0));
    EXPECT_EQ(Read(6).Poly[0], At(2, 0));
}

TEST_F(LocalTransformation, OneUndoTakesTheOperationBack)
{
    Line(-1, {C, At(5, 0)}, 10);
    // About 4.2 mm from the centre, so one undo has two changed objects to restore.
    Point(-1, At(-3, 3), 0);
    const WholeMapTest::TPicture before = Picture();
    Run();
    EXPECT_NE(Picture(), before);
    EXPECT_TRUE(Undo::UndoEnabled);
    Undo::MakeUndo();
    EXPECT_EQ(Picture(), before);
}

TEST_F(LocalTransformation, ANewCentreIsItsOwnTargetAndThePreviewSavesNothing)
{
    Line(-1, {C, At(5, 0)}, 10);
    Lt.SetCircle(C, 10);
    EXPECT_EQ(Lt.T, C);
    EXPECT_TRUE(Lt.IsInsideCircle(At(9, 0)));
    // 8 mm in both directions are 11.3 mm away. A test against the bounding square would wrongly
    // let this point in.
    EXPECT_FALSE(Lt.IsInsideCircle(At(8, 8)));
    Lt.T = At(0, 3);
    MapLocalTransformation::CollectObjectsInCircle(*Kmd, Lt);
    const QString stored = Object(5);
    std::vector<TPoint> marked;
    // The callback receives the object as it would look after the move, here 3 mm up. The stored
    // object must read the same as before, and no undo entry may appear.
    MapLocalTransformation::PreviewLocalTransformation(*Kmd, Lt, false, false,
                                                       [&](TZelkObject& o) { marked.push_back(o.Poly[0]); });
    EXPECT_EQ(marked, (std::vector<TPoint>{At(0, 3)}));
    EXPECT_EQ(Object(5), stored);
    EXPECT_FALSE(Undo::CanUndo());
}

}
