// The legibility dialog: its defaults, its menu routine and the options it
// forwards to the run.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "document/Index.h"
#include "document/ObjectIteration.h"
#include "platform/PlatformModal.h"
#include "reports/ui/CheckLegibilityDlg.h"
#include "shell/FeatureMenus.h"
#include "symbols/IofSetBuilder.h"

using namespace IofTest;

namespace {

class CheckLegibilityDialog : public ::testing::Test {
protected:
    // The selection, the object under construction and the main index are globals shared with
    // other tests, so they are emptied here along with the hooks.
    void TearDown() override
    {
        CheckLegibilityUi::Uninstall();
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        if (ZelkTest::InstallInterfaceAnswerers)
            ZelkTest::InstallInterfaceAnswerers();
        ObjectIteration::DeselectAllObjects();
        LMain.Init(0, 0, 0, 0);
        MainObjectIndex = TMainObjectIndex{};
    }
    Maps maps;
};

} // namespace

TEST_F(CheckLegibilityDialog, DefaultsAndTheRunItForwards)
{
    TKmd* kmd = maps.OpenSet(Standard::Isom2017, 7500);
    SetCurrentKmd(kmd);
    MapIsOpen = true;
    // A single line, 2560 coordinate units long, which is 0.1 mm. It is the one object in the map
    // and is meant to be too short for its symbol.
    LMain.Init(104000, otLine, 0, 0);
    LMain.AddPoint({0, 0});
    LMain.AddPoint({2560, 0});
    ASSERT_TRUE(kmd->AppendObject(0, 0, 1, false, false));
    CheckLegibilityUi::Install();
    // Looked up with count because the operator[] used further down would insert an empty function
    // for a missing name, and calling that would throw instead of giving a clear failure.
    ASSERT_TRUE(FeatureMenus::Routines().count(QStringLiteral("TCheckLegibilityDlg.Command")));

    TCheckLegibilityDlg& dlg = CheckLegibilityDlg();
    int shown = 0;
    // This answerer serves both displays, so the expectations below run twice. The first run
    // unticks the distance and area boxes, and the second finds them ticked again, so Command has
    // to restore the defaults each time it opens the dialog.
    Platform::SetModalAnswerer([&](QDialog& d) {
        EXPECT_EQ(&d, &dlg);
        ++shown;
        EXPECT_EQ(dlg.HelpContext, 1244);
        // 0.15 mm grown by the scale factor of 1:7,500.
        EXPECT_EQ(dlg.MinDistE->text(), QStringLiteral("0.30"));
        EXPECT_TRUE(dlg.CheckLineLengthB->isChecked());
        EXPECT_TRUE(dlg.CheckAreaSizeB->isChecked());
        EXPECT_TRUE(dlg.CheckColorGroupsB->isChecked());
        EXPECT_TRUE(dlg.CheckDistanceBetweenObjectsB->isEnabled());
        EXPECT_TRUE(dlg.CheckDistanceBetweenObjectsB->isChecked());
        EXPECT_TRUE(dlg.MinDistE->isEnabled());
        // Before the run the dialog says what the distance pass adds to the map.
        EXPECT_FALSE(dlg.MarkersNoteL->isHidden());
        EXPECT_TRUE(dlg.MarkersNoteL->text().contains(QStringLiteral("10600.001")))
            << dlg.MarkersNoteL->text().toStdString();
        EXPECT_TRUE(dlg.MarkersNoteL->text().contains(QStringLiteral("Undo")));
        // Without the distance pass its options go off with it.
        dlg.CheckDistanceBetweenObjectsB->setChecked(false);
        EXPECT_FALSE(dlg.CheckColorGroupsB->isEnabled());
        EXPECT_FALSE(dlg.MinDistE->isEnabled());
        EXPECT_TRUE(dlg.AllObjectsRb->isChecked());
        dlg.CheckAreaSizeB->setChecked(false);
        // The first display is accepted and starts the run; the second, from the direct call to
        // Command, is cancelled.
        return shown == 1 ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    FeatureMenus::Routines()[QStringLiteral("TCheckLegibilityDlg.Command")]({});
    EXPECT_EQ(shown, 1);
    // The options still carry the last state of the dialog. The distance pass is off, yet its
    // minimum distance and colour group choice keep their values, since unticking the box disables
    // those fields without clearing them.
    const CheckLegibility::TOptions o = dlg.Options();
    EXPECT_TRUE(o.CheckLineLength);
    EXPECT_FALSE(o.CheckAreaSize);
    EXPECT_FALSE(o.SelectedSymbolsOnly);
    EXPECT_FALSE(o.CheckDistance);
    EXPECT_DOUBLE_EQ(o.MinDistanceMm, 0.30);
    EXPECT_TRUE(o.SameColorGroupOnly);
    // The 0.1 mm earth bank was found and saved.
    ASSERT_EQ(kmd->SelectionList.Count(), 1);
    EXPECT_TRUE(kmd->SelectionList.Strings(0).contains(QStringLiteral(";1;")));
    // Cancel runs nothing.
    dlg.Command();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(kmd->SelectionList.Count(), 1);
}
