// The whole-map dialogs reached through the Map menu's routine names: what
// they show on opening and what their OK does.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "shell/FeatureMenus.h"
#include "wholemap/WholeMapFixture.h"
#include "coords/ui/ChangeScaleDlg.h"
#include "coords/ui/MapCenterMapToDrawingAreaDlg.h"
#include "coords/ui/MoveMapDlg.h"
#include "coords/ui/RotateMapDlg.h"
#include "coords/ui/StretchMapDlg.h"
#include "coords/ui/TransformMapMenu.h"
#include "platform/PlatformModal.h"

namespace {

// Fixture with a whole map and the Map menu's transformation routines installed. A test registers
// an answerer that fills in the shared dialog object, calls the routine by name as the menu does,
// and then looks at the map's first point, its picture or its scale.
class TransformMapDialogs : public WholeMapTest::TWholeMap {
protected:
    void SetUp() override
    {
        TWholeMap::SetUp();
        TransformMapMenu::Install();
    }
    void TearDown() override
    {
        TransformMapMenu::Uninstall();
        // The answerers refer to local variables of the test, so they are replaced before the
        // fixture goes away.
        ZelkTest::InstallRecordingAnswerers();
        TWholeMap::TearDown();
    }
};

TEST_F(TransformMapDialogs, RotateOpensResetAndTurnsOnOk)
{
    // The dialog object outlives its openings and would keep these settings. Both boxes are set
    // against their defaults to prove that the command resets them before showing the dialog.
    RotateMapDlg().RotSymB->setChecked(false);
    RotateMapDlg().RotateLayoutObjB->setChecked(true);
    bool reset = false;
    Platform::SetModalAnswerer([&](QDialog&) {
        TRotateMapDlg& d = RotateMapDlg();
        reset = d.RotSymB->isChecked() && !d.RotateLayoutObjB->isChecked() && d.RotateByE->text() == QStringLiteral("0.0");
        d.RotateByE->setText(QStringLiteral("90"));
        return int(QDialog::Accepted);
    });
    FeatureMenus::CallRoutine(QStringLiteral("TRotateMapDlg.Command"));
    EXPECT_TRUE(reset);
    // Fits a first point at (256000, 256000) turned about the origin, where 90 degrees takes (x,
    // y) to (-y, x).
    EXPECT_EQ(First(1), (TPoint{-256000, 256000}));
    EXPECT_TRUE(Undo::CanUndo());
}

TEST_F(TransformMapDialogs, MirrorOpensWithBothBoxesOnAndStretchWithBothOff)
{
    struct Case { bool stretch; bool boxes; TPoint first; };
    // The order of the rows matters: the stretch works on the map the mirror has already turned
    // over, so both rows expect the same point.
    for (const Case c : {Case{false, true, {-256000, -256000}}, Case{true, false, {-256000, -256000}}}) {
        SCOPED_TRACE(c.stretch);
        // Starts as the opposite of the expected value, so an answerer that never runs is noticed.
        bool shown = !c.boxes;
        Platform::SetModalAnswerer([&](QDialog&) {
            TStretchOrShrinkMapDlg& d = StretchOrShrinkMapDlg();
            shown = d.MirrorHorB->isChecked() && d.MirrorVerB->isChecked();
            return int(QDialog::Accepted);
        });
        // The mirror turns the map over; the stretch by 100 % leaves it there.
        FeatureMenus::CallRoutine(QStringLiteral("TStretchOrShrinkMapDlg.Command"), {c.stretch});
        EXPECT_EQ(shown, c.boxes);
        EXPECT_EQ(First(1), c.first);
    }
}

TEST_F(TransformMapDialogs, ChangeScaleRefusesMoreThanTenTimes)
{
    // Copy of the whole map's state, to show that a refused scale changes nothing at all.
    const WholeMapTest::TPicture before = Picture();
    Platform::SetModalAnswerer([&](QDialog&) {
        ChangeScaleDlg().NewScaleB->setEditText(QStringLiteral("100100"));
        // The answerer accepts without asking the dialog's own close check, so the refusal seen
        // here comes from the command after the dialog has closed.
        return int(QDialog::Accepted);
    });
    FeatureMenus::CallRoutine(QStringLiteral("TChangeScaleDlg.Command"));
    EXPECT_EQ(Picture(), before);
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    Platform::SetModalAnswerer([&](QDialog&) {
        // The limit itself is allowed: from a scale of 10000, 100,000 is exactly ten times and
        // passes, while 100100 lies just above and was refused. The comma is read as a thousands
        // separator.
        ChangeScaleDlg().NewScaleB->setEditText(QStringLiteral("100,000"));
        return int(QDialog::Accepted);
    });
    FeatureMenus::CallRoutine(QStringLiteral("TChangeScaleDlg.Command"));
    EXPECT_DOUBLE_EQ(Kmd->ScaleCs->MapScale, 100000);
}

// The buttons of Move and Centre: OK closes only on values that read, Cancel
// rejects and leaves the map where it is.
TEST_F(TransformMapDialogs, MoveAndCentreAcceptReadableValuesAndCancelLeavesTheMap)
{
    // The two dialogs share this test, so a row holds the routine's name and pointers to the
    // dialog's buttons and boxes. The pointers are taken before the routine runs and rely on the
    // dialog object staying the same.
    struct Case { const char* routine; QPushButton* ok; QPushButton* cancel; QLineEdit* first; QLineEdit* second; };
    for (const Case c : {Case{"TMoveMapDlg.Command", MoveMapDlg().OkBtn, MoveMapDlg().CancelBtn, MoveMapDlg().EastingE,
                              MoveMapDlg().NorthingE},
                         Case{"TCenterMapToDrawingAreaDlg.Command", CenterMapToDrawingAreaDlg().OKBtn,
                              CenterMapToDrawingAreaDlg().CancelBtn, CenterMapToDrawingAreaDlg().NewEastingB,
                              CenterMapToDrawingAreaDlg().NewNorthingB}}) {
        SCOPED_TRACE(c.routine);
        const WholeMapTest::TPicture before = Picture();
        int badResult = -1, cancelResult = -1;
        Platform::SetModalAnswerer([&](QDialog& d) {
            // A marker that is neither Accepted (1) nor Rejected (0). If it is still there after
            // OK was clicked with an unreadable x, the dialog did not close.
            d.setResult(-1);
            c.first->setText(QStringLiteral("x"));
            c.ok->click();
            badResult = d.result();
            // Readable values again, so that the map staying as it was is due to Cancel and not to
            // bad input.
            c.first->setText(QStringLiteral("0"));
            c.second->setText(QStringLiteral("0"));
            c.cancel->click();
            cancelResult = d.result();
            return d.result();
        });
        FeatureMenus::CallRoutine(QString::fromLatin1(c.routine), {false});
        EXPECT_EQ(badResult, -1);
        EXPECT_EQ(cancelResult, int(QDialog::Rejected));
        EXPECT_EQ(Picture(), before);
        // Second opening of the same dialog: zeros can be read, so this time OK has to close it as
        // accepted.
        int okResult = -1;
        Platform::SetModalAnswerer([&](QDialog& d) {
            c.first->setText(QStringLiteral("0"));
            c.second->setText(QStringLiteral("0"));
            c.ok->click();
            okResult = d.result();
            return d.result();
        });
        FeatureMenus::CallRoutine(QString::fromLatin1(c.routine), {false});
        EXPECT_EQ(okResult, int(QDialog::Accepted));
    }
    // Drops the messages recorded so far, such as those the unreadable values may have raised.
    ZelkTest::ResetBoxes();
}

}
