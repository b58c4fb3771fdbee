// The whole-map dialogs reached through the Map menu's routine names: what
// they show on opening and what their OK does.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "shell/FeatureMenus.h"
#include "wholemap/WholeMapFixture.h"
#include "coords/ui/ChangeScaleDlg.h"
#include "coords/ui/RotateMapDlg.h"
#include "coords/ui/StretchMapDlg.h"
#include "coords/ui/TransformMapMenu.h"
#include "platform/PlatformModal.h"

namespace {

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
        ZelkTest::InstallRecordingAnswerers();
        TWholeMap::TearDown();
    }
};

TEST_F(TransformMapDialogs, RotateOpensResetAndTurnsOnOk)
{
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
    EXPECT_EQ(First(1), (TPoint{-256000, 256000}));
    EXPECT_TRUE(Undo::CanUndo());
}

TEST_F(TransformMapDialogs, MirrorOpensWithBothBoxesOnAndStretchWithBothOff)
{
    struct Case { bool stretch; bool boxes; TPoint first; };
    for (const Case c : {Case{false, true, {-256000, -256000}}, Case{true, false, {-256000, -256000}}}) {
        SCOPED_TRACE(c.stretch);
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
    const WholeMapTest::TPicture before = Picture();
    Platform::SetModalAnswerer([&](QDialog&) {
        ChangeScaleDlg().NewScaleB->setEditText(QStringLiteral("100100"));
        return int(QDialog::Accepted);
    });
    FeatureMenus::CallRoutine(QStringLiteral("TChangeScaleDlg.Command"));
    EXPECT_EQ(Picture(), before);
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    Platform::SetModalAnswerer([&](QDialog&) {
        ChangeScaleDlg().NewScaleB->setEditText(QStringLiteral("100,000"));
        return int(QDialog::Accepted);
    });
    FeatureMenus::CallRoutine(QStringLiteral("TChangeScaleDlg.Command"));
    EXPECT_DOUBLE_EQ(Kmd->ScaleCs->MapScale, 100000);
}

}
