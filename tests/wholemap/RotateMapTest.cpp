// Rotating the whole map: the out-of-area question, the angle setting, and
// one Undo for objects, sketch, setting and background maps.
#include "wholemap/RotateMap.h"

#include "WholeMapFixture.h"
#include "geometry/Calc.h"

using WholeMapTest::TWholeMap;

namespace {

class RotateMapCommand : public TWholeMap {};

TEST_F(RotateMapCommand, TurnsEverythingAndOneUndoTakesItBack)
{
    const WholeMapTest::TPicture before = Picture();
    ASSERT_TRUE(RotateMap::Rotate(*Kmd, 90, true, false));
    // A quarter turn about the origin takes (x, y) to (-y, x), so (256000, 256000) lands here.
    EXPECT_EQ(First(1), (TPoint{-256000, 256000}));
    EXPECT_EQ(First(3), (TPoint{1024000, 1024000}));   // layout objects stay
    EXPECT_DOUBLE_EQ(Kmd->ScaleCs->RealWorldAngle, 90);
    EXPECT_EQ(GetFloatField(Kmd->Bm->BackgroundMapList.Strings(0), QLatin1Char('x'), 0), 20);
    EXPECT_EQ(GetFloatField(Kmd->Bm->BackgroundMapList.Strings(0), QLatin1Char('a'), 0), 90);
    EXPECT_NE(Picture(), before);
    Undo::MakeUndo();
    EXPECT_EQ(Picture(), before);
    EXPECT_FALSE(Undo::CanUndo());
}

TEST_F(RotateMapCommand, AddsTheAngleWithin180)
{
    // The sum is brought back into the range by a full turn: 170 + 20 = 190 is stored as -170, and
    // -170 - 20 = -190 as 170. 90 + 90 stays 180 and does not become -180.
    struct Case { double current, by, stored; };
    for (const Case c : {Case{170, 20, -170}, Case{90, 90, 180}, Case{-170, -20, 170}, Case{0, 0, 0}}) {
        SCOPED_TRACE(c.current);
        // Set anew in each pass, so a case does not build on the angle the previous one stored.
        Kmd->ScaleCs->RealWorldAngle = c.current;
        ASSERT_TRUE(RotateMap::Rotate(*Kmd, c.by, true, false));
        EXPECT_DOUBLE_EQ(Kmd->ScaleCs->RealWorldAngle, c.stored);
    }
    EXPECT_DOUBLE_EQ(Calc::NormalizeAngleDeg180(180), 180);
}

TEST_F(RotateMapCommand, ACornerLeavingOnlyByTheTurnAsksAndCancelChangesNothing)
{
    // Near the corner of the area: inside, but turned by 45 degrees beyond it.
    Line(-2, {{50000000, 50000000}, {50000000, 50000000}}, 1);
    // Drops what adding the line may have stored, so that CanUndo below answers for the rotation
    // alone.
    Undo::ClearUndo();
    const WholeMapTest::TPicture before = Picture();
    // The line lies at about 1953 mm in x and y; turned by 45 degrees it comes to about 2762 mm on
    // one axis, past the 2000 mm limit.
    ZelkTest::QueueAnswers({Platform::IDCANCEL});
    EXPECT_FALSE(RotateMap::Rotate(*Kmd, 45, true, false));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(Picture(), before);
    EXPECT_FALSE(Undo::CanUndo());

    ZelkTest::QueueAnswers({Platform::IDOK});
    EXPECT_TRUE(RotateMap::Rotate(*Kmd, 45, true, false));
    EXPECT_EQ(Object(5), QStringLiteral("-"));   // left the area: deleted
    Undo::MakeUndo();
    EXPECT_EQ(Picture(), before);
}

TEST_F(RotateMapCommand, WithRotSymOffNorthOrientedObjectsKeepTheirAngle)
{
    // The third argument turns the symbols, the fourth takes the layout objects along.
    ASSERT_TRUE(RotateMap::Rotate(*Kmd, 30, false, true));
    TZelkObject o;
    ASSERT_TRUE(Kmd->GetObject(4, o, false));
    EXPECT_EQ(o.Ang, 450);   // no symbol record: not rotatable
    EXPECT_NE(First(3), (TPoint{1024000, 1024000}));
    ASSERT_TRUE(RotateMap::Rotate(*Kmd, 30, true, true));
    ASSERT_TRUE(Kmd->GetObject(4, o, false));
    // Angles are in tenths of a degree: 450 + 300. The first turn added nothing, or this would be
    // 1050.
    EXPECT_EQ(o.Ang, 750);
}

}
