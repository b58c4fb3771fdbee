/*
 * Checks how a background map is placed against the current map from the real-world systems of the
 * two. Each test prepares both systems, calls Command on the background map and looks at what
 * changed: the current map's system, the background map's shift or the message shown. Command
 * takes just the background map, so the fixture has to make the other one current first.
 * GeorefDialogHook stands in for the dialog: it sees the proposed form, may edit it, and its
 * result decides whether loading goes on.
 */
#include <gtest/gtest.h>

#include "BackgroundMapFixture.h"
#include "background/BackgroundMapGeoref.h"
#include "course/Cs.h"
#include "document/Index.h"

using namespace BackgroundMapGeoref;
using BgTest::TBackgroundMapTest;

namespace {

// Sets the five values first and saves last, so the parameter strings of the map hold the same
// system as the object. A test that reads the settings back from the map depends on this order.
void GeorefSetSystem(TKmd& kmd, bool real, int32_t grid, int32_t x, int32_t y, double angle) {
    TScaleAndCooSystem& cs = *kmd.ScaleCs;
    cs.IsRealWorldCord = real;
    cs.GridZone = grid;
    cs.RealWorldOfsX = x;
    cs.RealWorldOfsY = y;
    cs.RealWorldAngle = angle;
    cs.SaveDataInParameterStrings();
}

class BackgroundMapGeoreferencing : public TBackgroundMapTest {
protected:
    void SetUp() override {
        TBackgroundMapTest::SetUp();
        Current = MakeMap(QStringLiteral("map.kmd"));
        Background = MakeMap(QStringLiteral("bg.kmd"), false);
        ASSERT_TRUE(Current && Background);
        GeorefSetSystem(*Background, true, 2032, 600000, 200000, 2.5);
        Background->ScaleCs->RealWorldGridDistance = 1000;
        SetCurrentKmd(Current);
    }
    void TearDown() override {
        // Both are globals that outlive the fixture. The hook often captures the test object, and
        // a changed choice would steer the next test.
        GeorefDialogHook = nullptr;
        LastNewOffset = true;
        TBackgroundMapTest::TearDown();
    }
    TKmd* Current = nullptr;
    TKmd* Background = nullptr;
    int Asked = 0;
    TGeorefForm Shown;
};

}

TEST_F(BackgroundMapGeoreferencing, AMapWithoutPositionIsAskedAndTakesTheBackgroundMapsSystem) {
    GeorefDialogHook = [this](TGeorefForm& form) {
        ++Asked;
        // The form is copied before it is edited, so Shown holds what was proposed and the edit
        // below shows up just in the result.
        Shown = form;
        form.MapScaleText = QStringLiteral("15,000");
        return true;
    };
    ASSERT_TRUE(Command(*Background));
    EXPECT_EQ(Asked, 1);
    EXPECT_TRUE(Shown.NewOffset);
    EXPECT_EQ(Shown.Easting, QStringLiteral("600000"));
    EXPECT_EQ(Shown.Northing, QStringLiteral("200000"));
    EXPECT_EQ(Shown.Angle, QStringLiteral("2.50"));
    EXPECT_EQ(Shown.Values.value(0), QStringLiteral("bg.kmd"));
    EXPECT_EQ(Shown.Values.value(5), QStringLiteral("1:10,000"));
    EXPECT_EQ(Shown.ExistingOffsets, QStringLiteral("(0 / 0 / 0.00)"));
    const TScaleAndCooSystem& c = *Current->ScaleCs;
    EXPECT_TRUE(c.IsRealWorldCord);
    EXPECT_EQ(c.GridZone, 2032);
    EXPECT_EQ(c.RealWorldOfsX, 600000);
    EXPECT_EQ(c.RealWorldOfsY, 200000);
    EXPECT_DOUBLE_EQ(c.RealWorldAngle, 2.5);
    EXPECT_DOUBLE_EQ(c.RealWorldGridDistance, 1000);
    EXPECT_DOUBLE_EQ(c.MapScale, 15000);
    // A second object reads the map's parameter strings, which proves that the system was stored
    // and not merely set on the live object.
    TScaleAndCooSystem reread(Current);
    reread.LoadDataFromParameterStrings();
    EXPECT_EQ(reread.GridZone, 2032) << "saved in the map";
    // The map took over the offset of the background map, so no difference is left to shift by.
    EXPECT_EQ(Background->OffsetShiftX, 0);
}

TEST_F(BackgroundMapGeoreferencing, CancelLoadsNothingAndChangesNothing) {
    GeorefDialogHook = [](TGeorefForm&) { return false; };
    EXPECT_FALSE(Command(*Background));
    EXPECT_FALSE(Current->ScaleCs->IsRealWorldCord);
}

TEST_F(BackgroundMapGeoreferencing, AMapInTheSameGridIsShiftedByTheDifferenceWithoutADialog) {
    // The shift is background minus current: 600000 - 600100 = -100 m and 200000 - 199950 = +50 m.
    // At 1:10,000 these are -10 mm and +5 mm on paper, and with 25600 units to the millimetre
    // -256000 and 128000.
    GeorefSetSystem(*Current, true, 2032, 600100, 199950, 2.5);
    // Counts and accepts, so an unexpected dialog is seen in Asked and does not change the course
    // of the test.
    GeorefDialogHook = [this](TGeorefForm&) { return ++Asked, true; };
    ASSERT_TRUE(Command(*Background));
    EXPECT_EQ(Asked, 0);
    // -100 m and +50 m at 1:10,000.
    EXPECT_EQ(Background->OffsetShiftX, -256000);
    EXPECT_EQ(Background->OffsetShiftY, 128000);
}

TEST_F(BackgroundMapGeoreferencing, OnlyTwoRealGridsCanDiffer) {
    // A zone of 1000 on either side goes with 2032 without a message. 60000 against 2032 is
    // refused, with one box.
    struct {
        int32_t Current, Background;
        bool Loads;
    } cases[] = {{1000, 2032, true}, {2032, 1000, true}, {60000, 2032, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Current);
        // The boxes are counted per case, so those of the case before must go.
        ZelkTest::ResetBoxes();
        GeorefSetSystem(*Current, true, c.Current, 600000, 200000, 2.5);
        GeorefSetSystem(*Background, true, c.Background, 600000, 200000, 2.5);
        EXPECT_EQ(Command(*Background), c.Loads);
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), c.Loads ? 0u : 1u);
        if (!c.Loads) {
            EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, s_ZelkBackgroundMapDifferentCoordinateSystem);
        }
    }
}

TEST_F(BackgroundMapGeoreferencing, CourseSettingTakesTheSystemUnaskedWithTheAngleReduced) {
    Current->Cs->IsCourseSetting = true;
    // 370 is more than a full turn, so the map receives 370 - 360 = 10, while the other values are
    // taken as they are.
    GeorefSetSystem(*Background, true, 2032, 600000, 200000, 370);
    GeorefDialogHook = [this](TGeorefForm&) { return ++Asked, true; };
    ASSERT_TRUE(Command(*Background));
    EXPECT_EQ(Asked, 0);
    EXPECT_DOUBLE_EQ(Current->ScaleCs->RealWorldAngle, 10);
    EXPECT_EQ(Current->ScaleCs->GridZone, 2032);
    Current->Cs->IsCourseSetting = false;
}

// "Existing offset" chosen for some other map before stays the choice for a
// project that has offsets to keep, not for one that has none.
TEST_F(BackgroundMapGeoreferencing, ACourseProjectWithoutOffsetsTakesTheMapsAfterExistingWasChosen) {
    struct Case {
        const char* what;
        int32_t ownX, ownY;
        int32_t expectedX, expectedY;
    };
    const Case cases[] = {
        {"no offsets of its own", 0, 0, 1000, 500},
        {"an easting of its own", 1, 0, 1, 0},
        {"a northing of its own", 0, 1, 0, 1},
    };
    // Close enough that a map kept in its own place still lies in the drawing area.
    GeorefSetSystem(*Background, true, 2032, 1000, 500, 0);
    Current->Cs->IsCourseSetting = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again for each case, because the expectation at the end of the loop is that Command
        // leaves it alone.
        LastNewOffset = false;
        // One offset other than 0 is enough to count as having offsets: (1, 0) and (0, 1) are
        // kept, and (0, 0) is replaced by (1000, 500).
        GeorefSetSystem(*Current, false, 1000, c.ownX, c.ownY, 0);
        ASSERT_TRUE(Command(*Background));
        EXPECT_EQ(Current->ScaleCs->RealWorldOfsX, c.expectedX);
        EXPECT_EQ(Current->ScaleCs->RealWorldOfsY, c.expectedY);
        EXPECT_FALSE(LastNewOffset) << "the choice itself stays";
    }
    Current->Cs->IsCourseSetting = false;
}

// A full turn itself is kept, which a plain remainder would turn into 0: 720 loses one turn and
// stays at 360. The sign is kept too, as -725 + 720 = -5.
TEST_F(BackgroundMapGeoreferencing, AnglesAreReducedOnlyBeyondAFullTurn) {
    EXPECT_EQ(ReduceAngle(360), 360);
    EXPECT_EQ(ReduceAngle(-360), -360);
    EXPECT_EQ(ReduceAngle(370), 10);
    EXPECT_EQ(ReduceAngle(720), 360);
    EXPECT_EQ(ReduceAngle(-725), -5);
}

TEST_F(BackgroundMapGeoreferencing, APlacementOutsideTheDrawingAreaIsUndone) {
    // An object in the background map, so that its extent moves with the shift.
    LMain.Init(-2, 2, 0, 0);
    LMain.AddPoint({0, 0});
    LMain.AddPoint({2560, 2560});
    ASSERT_TRUE(Background->AppendObject(0, 0, 1, false, false));
    GeorefDialogHook = [](TGeorefForm& form) {
        form.Easting = QStringLiteral("9600000");   // 9,000 km off
        return true;
    };
    // The dialog was accepted, so the refusal comes from the placement check that follows it. By
    // then the new system had been set, and it has to be taken back.
    EXPECT_FALSE(Command(*Background));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, s_ZelkBackgroundMapOutOfTheCurrentDrawingArea);
    EXPECT_FALSE(Current->ScaleCs->IsRealWorldCord) << "the settings are read back";
    EXPECT_EQ(Current->ScaleCs->RealWorldOfsX, 0);
}
