// Moving the whole map: ground or paper units, the turn by the map angle, the
// lists that follow, and one Undo for all of it.
#include "wholemap/MoveMap.h"

#include "WholeMapFixture.h"

using WholeMapTest::TWholeMap;

namespace {

// Adds nothing to the fixture but a test suite name of its own. GoogleTest makes a new fixture
// object for each test, so what one test does to Kmd is set up afresh for the next.
class MoveMapCommand : public TWholeMap {};

TEST_F(MoveMapCommand, HundredMetresEastAtAngle90GoAlongPaperYAndUndoTakesAllBack)
{
    // The angle is set and written to the parameter strings before the picture is taken, so it
    // belongs to the starting state and not to what Undo must restore.
    Kmd->ScaleCs->RealWorldAngle = 90;
    Kmd->ScaleCs->SaveDataInParameterStrings();
    // Gives the list an entry, so that the count of 0 after the move shows that Move empties it.
    Kmd->View->ZoomList.Add(View::ZoomListEntry({0, 0}, 1));
    const WholeMapTest::TPicture before = Picture();
    const int32_t dx = MoveMap::ShiftFromValue(*Kmd, 100);
    EXPECT_EQ(dx, 256000);   // 100 m at 1:10,000 is 10 mm
    ASSERT_TRUE(MoveMap::Move(*Kmd, dx, 0, true));
    // Object 1 starts at (256000, 256000). At map angle 90 the eastward shift becomes (0, 256000),
    // so x stays and y doubles.
    EXPECT_EQ(First(1), (TPoint{256000, 512000}));
    const QString photo = Kmd->Bm->BackgroundMapList.Strings(0);
    EXPECT_DOUBLE_EQ(GetFloatField(photo, QLatin1Char('x'), 0), 10.5);
    EXPECT_DOUBLE_EQ(GetFloatField(photo, QLatin1Char('y'), 0), -10);
    EXPECT_EQ(Kmd->Bm->BackgroundMapList.Strings(1), QStringLiteral("base.kmd\tx3\ty4\ts1"));   // map files stay
    EXPECT_DOUBLE_EQ(GetFloatField(Kmd->Layout->ObjectList.Strings(1), QLatin1Char('y'), 0), 50);
    EXPECT_EQ(Kmd->Layout->ObjectList.Strings(2), QStringLiteral("Title\tr0\tx1\ty2"));
    EXPECT_DOUBLE_EQ(GetFloatField(Kmd->View->BookmarkList.Strings(0), QLatin1Char('y'), 0), 12);
    EXPECT_EQ(Kmd->View->ZoomList.Count(), 0);
    Undo::MakeUndo();
    EXPECT_EQ(Picture(), before);
    // One MakeUndo has used up the whole store: objects and lists were in a single group.
    EXPECT_FALSE(Undo::CanUndo());
}

TEST_F(MoveMapCommand, PaperMillimetresWithoutTheOptionMoveOnlyObjectsAndSketch)
{
    Kmd->ScaleCs->IsRealWorldCord = false;
    Kmd->ScaleCs->SaveDataInParameterStrings();
    const WholeMapTest::TPicture before = Picture();
    // Without real world coordinates the value is paper millimetres: 2.5 × 25600 units = 64000.
    const int32_t dx = MoveMap::ShiftFromValue(*Kmd, 2.5);
    ASSERT_TRUE(MoveMap::Move(*Kmd, dx, -dx, false));
    EXPECT_EQ(First(1), (TPoint{256000 + 64000, 256000 - 64000}));
    EXPECT_EQ(Picture().Lists, before.Lists);
    // The sketch point started at (25600, 25600): plus 64000 in x, minus 64000 in y.
    EXPECT_EQ(Kmd->SketchLayer->SketchLayers[0].SketchFeaturesList->at(0).sketchpoints[0], (TPoint{89600, -38400}));
    Undo::MakeUndo();
    EXPECT_EQ(Picture(), before);
}

TEST_F(MoveMapCommand, AMoveByNothingStillSavesAndStoresItsGroup)
{
    // Has to exist before Move is called to count its saves.
    const WholeMapTest::TSaveCounter saves;
    ASSERT_TRUE(MoveMap::Move(*Kmd, 0, 0, true));
    EXPECT_EQ(saves.Saved(), 4);
    EXPECT_TRUE(Undo::CanUndo());
}

TEST_F(MoveMapCommand, ObjectsLeavingTheAreaAreDeletedAndComeBackWithUndo)
{
    Kmd->ScaleCs->IsRealWorldCord = false;
    const WholeMapTest::TPicture before = Picture();
    // 1950 mm brings object 1 from 10 to 1960 mm, still inside the area.
    const int32_t dx = MoveMap::ShiftFromValue(*Kmd, 1950);
    // Queued ahead because the question comes up inside Move; Cancel makes it return false.
    ZelkTest::QueueAnswers({Platform::IDCANCEL});
    EXPECT_FALSE(MoveMap::Move(*Kmd, dx, 0, true));
    EXPECT_EQ(Picture(), before);
    ZelkTest::QueueAnswers({Platform::IDOK});
    ASSERT_TRUE(MoveMap::Move(*Kmd, dx, 0, true));
    EXPECT_EQ(Object(4), QStringLiteral("-"));   // at 100 mm: beyond 2,000 mm
    EXPECT_NE(Object(1), QStringLiteral("-"));
    Undo::MakeUndo();
    EXPECT_EQ(Picture(), before);
}

}
