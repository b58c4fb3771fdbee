// Stretching and mirroring the whole map.
#include "wholemap/RotateMap.h"
#include "wholemap/StretchMap.h"

#include "WholeMapFixture.h"

using WholeMapTest::TWholeMap;

namespace {

// Each test checks a command's result against Picture() or a traced point, and the first two also
// expect Undo to restore the picture.
class StretchMapCommand : public TWholeMap {};

TEST_F(StretchMapCommand, MirrorBothWaysIsAHalfTurnAndUndoTakesObjectsAndSketchBack)
{
    const WholeMapTest::TPicture before = Picture();
    ASSERT_TRUE(StretchMap::Stretch(*Kmd, StretchMap::Factor(100, true), StretchMap::Factor(100, true)));
    const WholeMapTest::TPicture mirrored = Picture();
    Undo::MakeUndo();
    EXPECT_EQ(Picture(), before);
    // The rotation has to start from the same map as the mirroring, hence the undo before it.
    ASSERT_TRUE(RotateMap::Rotate(*Kmd, 180, false, true));
    EXPECT_EQ(Picture().Objects, mirrored.Objects);
    EXPECT_EQ(Picture().Sketch, mirrored.Sketch);
}

TEST_F(StretchMapCommand, ScalesAboutTheOriginAndLeavesTheSettings)
{
    const WholeMapTest::TPicture before = Picture();
    ASSERT_TRUE(StretchMap::Stretch(*Kmd, 2, 0.5));
    // Object 1 starts at (256000, 256000), so x doubles and y halves.
    EXPECT_EQ(First(1), (TPoint{512000, 128000}));
    EXPECT_EQ(Picture().Settings, before.Settings);
    EXPECT_EQ(Picture().Lists, before.Lists);
    Undo::MakeUndo();
    EXPECT_EQ(Picture(), before);
}

TEST_F(StretchMapCommand, HundredPercentStillSavesEveryObjectAndStoresTheGroup)
{
    const WholeMapTest::TSaveCounter saves;
    ASSERT_TRUE(StretchMap::Stretch(*Kmd, 1, 1));
    // The three lines and one point from SetUp, which were appended before the counter existed.
    EXPECT_EQ(saves.Saved(), 4);
    EXPECT_TRUE(Undo::CanUndo());
}

}
