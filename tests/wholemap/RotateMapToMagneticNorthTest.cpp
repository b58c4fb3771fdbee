// Turning the map to magnetic north: the proposal, what stays in place, Undo.
#include "wholemap/RotateMapToMagneticNorth.h"

#include "WholeMapFixture.h"
#include "foundation/StringX.h"

using WholeMapTest::TWholeMap;

namespace {

class RotateToMagneticNorth : public TWholeMap {};

TEST_F(RotateToMagneticNorth, TheProposalMakesTheMapAngleTheGridMagneticAngle)
{
    Kmd->ScaleCs->RealWorldAngle = 1.5;
    // 2.34 - 1.5 = 0.84, which one decimal shows as 0.8. The turn uses the value read back from
    // that text, so the map angle ends at 1.5 + 0.8 = 2.3 and not at 2.34.
    const double proposal = RotateMapToMagneticNorth::Proposal(2.34, 1.5);
    const QString shown = FloatToTrimmedStr(proposal, 1, 8);
    EXPECT_EQ(shown, QStringLiteral("0.8"));
    double typed = 0;
    ASSERT_TRUE(TryTextToFloat(shown, typed));
    ASSERT_TRUE(RotateMapToMagneticNorth::Rotate(*Kmd, typed, {}));
    EXPECT_NEAR(Kmd->ScaleCs->RealWorldAngle, 2.3, 1e-12);
}

TEST_F(RotateToMagneticNorth, KeptObjectsStayAndOneUndoTakesTheTurnBack)
{
    Line(-3, {{512000, 512000}, {768000, 512000}}, 1);   // an image object
    // Leaves the rotation as the one thing to undo; the added line stays part of the picture.
    Undo::ClearUndo();
    const WholeMapTest::TPicture before = Picture();
    const TPoint layout = First(3), image = First(5);
    ASSERT_TRUE(RotateMapToMagneticNorth::Rotate(*Kmd, 60, {}));   // beyond the arrows' range: taken
    EXPECT_EQ(First(3), layout);
    EXPECT_EQ(First(5), image);
    EXPECT_NE(First(1), (TPoint{256000, 256000}));
    TZelkObject o;
    ASSERT_TRUE(Kmd->GetObject(4, o, false));
    EXPECT_EQ(o.Ang, 450);   // north-oriented: its angle stays
    Undo::MakeUndo();
    EXPECT_EQ(Picture(), before);

    // With the three options off, layout and image objects turn too. The Undo above has put them
    // back, so the positions noted at the start still serve for comparison.
    RotateMapToMagneticNorth::TOptions all{false, false, false};
    ASSERT_TRUE(RotateMapToMagneticNorth::Rotate(*Kmd, 10, all));
    EXPECT_NE(First(3), layout);
    EXPECT_NE(First(5), image);
}

}
