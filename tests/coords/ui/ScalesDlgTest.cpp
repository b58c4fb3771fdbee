/*
 * Tests the scale and coordinate dialog through its menu routine: which boxes it shows and
 * enables, which input it refuses and what ends up in the map's scale settings. The fixture loads
 * a fixed set of settings, Run opens the dialog, applies a test's edits and presses a button, and
 * the test then reads CurrentScaleCs. These settings are global, so they are copied before a test
 * and written back after it. The main rule checked is that limits apply to edited boxes, while an
 * untouched box keeps its stored value exactly.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "shell/FeatureMenus.h"
#include "coords/CooSys.h"
#include "coords/CooSystem.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "coords/ui/ScalesDlg.h"
#include "platform/PlatformModal.h"
#include "support/TestSupport.h"

namespace {

class ScalesDialog : public ::testing::Test {
protected:
    void SetUp() override {
        CooSys::InitCooSysTables();
        ZelkTest::ResetBoxes();
        SavedCs = CurrentScaleCs();
        CurrentScaleCs().LoadFromParameterString(
            QStringLiteral("\tm15000\tg1000\tr1\tx612000\ty5187000\ta1.5\td500\tb250\tc-3.5\ti2032"));
        InstallScalesDlg();
    }
    void TearDown() override {
        // The answerer from Run holds this fixture and the test's edits, so it is replaced before
        // both disappear.
        ZelkTest::InstallRecordingAnswerers();
        UninstallScalesDlg();
        CooSystem::CommandHook = nullptr;
        CurrentScaleCs() = SavedCs;
        ZelkTest::ResetBoxes();
    }
    // Acts in the dialog, then presses OK (or Cancel); a refused OK is counted.
    void Run(std::function<void(TScalesDlg&)> act, bool ok = true) {
        // Counts for one run alone, as several tests call Run more than once.
        Refused = 0;
        Platform::SetModalAnswerer([this, act, ok](QDialog& d) {
            d.show();
            act(ScalesDlg());
            (ok ? ScalesDlg().OkBtn : ScalesDlg().CancelBtn)->click();
            if (d.isVisible()) {
                ++Refused;
                // Closes the dialog after a refused OK; the result becomes Rejected, so the
                // refused input must not reach the settings.
                ScalesDlg().CancelBtn->click();
            }
            return d.result();
        });
        FeatureMenus::CallRoutine(QStringLiteral("TScalesDlg.Command"));
    }
    TScaleAndCooSystem SavedCs;
    int Refused = 0;
};

}

// Boxes left as shown keep their stored values, also those outside their limits.
TEST_F(ScalesDialog, UneditedValuesAreKeptAsStored) {
    ASSERT_TRUE(FeatureMenus::HasRoutine(QStringLiteral("TScalesDlg.Command")));
    Run([](TScalesDlg& dlg) {
        EXPECT_EQ(dlg.GridDistE->text(), QStringLiteral("1000.0000"));
        EXPECT_EQ(dlg.LocalEastingOffsetE->text(), QStringLiteral("250.00"));
        EXPECT_EQ(dlg.AngleE->text(), QStringLiteral("1.50"));
        EXPECT_TRUE(dlg.RealCordB->isChecked());
        // With real-world coordinates selected the grid distance is locked, while the local offset
        // is open because grid 2032 permits one.
        EXPECT_FALSE(dlg.GridDistE->isEnabled());
        EXPECT_TRUE(dlg.LocalEastingOffsetE->isEnabled());
    });
    EXPECT_EQ(Refused, 0);
    // Saving writes fixed numbers of decimals: six for the scale, four for the grid distance,
    // eight for the angle. It also adds the e field, which the loaded string does not have.
    const QString stored = QStringLiteral("\tm15000.000000\tg1000.0000\tr1\tx612000\ty5187000\ta1.50000000\td500.00"
                                          "\tb250.00\tc-3.50\ti2032\te32632");
    EXPECT_EQ(CurrentScaleCs().SaveToParameterString(), stored);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(ScalesDialog, EditedValues) {
    // One row of the table: a label for the trace, the edits, the number of refusals expected and
    // a check of the settings afterwards.
    struct Case { const char* what; std::function<void(TScalesDlg&)> act; int refused; std::function<void(const TScaleAndCooSystem&)> check; };
    const Case cases[] = {
        {"a scale with thousands separators", [](TScalesDlg& d) { d.MapScaleB->setEditText(QStringLiteral("12,500")); }, 0,
         [](const TScaleAndCooSystem& cs) { EXPECT_EQ(cs.MapScale, 12500); }},
        {"an empty angle is 0", [](TScalesDlg& d) { d.AngleE->clear(); }, 0,
         [](const TScaleAndCooSystem& cs) { EXPECT_EQ(cs.RealWorldAngle, 0); }},
        {"361 is refused", [](TScalesDlg& d) { d.AngleE->setText(QStringLiteral("361")); }, 1,
         [](const TScaleAndCooSystem& cs) { EXPECT_EQ(cs.RealWorldAngle, 1.5); }},
        {"an edited box out of its limits is refused", [](TScalesDlg& d) { d.GridDistE->setText(QStringLiteral("999")); }, 1,
         [](const TScaleAndCooSystem& cs) { EXPECT_EQ(cs.GridDistance, 1000); }},
        {"an edited box in its limits is stored", [](TScalesDlg& d) { d.LocalEastingOffsetE->setText(QStringLiteral("12,5")); }, 0,
         [](const TScaleAndCooSystem& cs) {
             // In this box the comma is a decimal sign, so 12,5 is 12.5; in the scale box above it
             // separates thousands and 12,500 is 12500.
             EXPECT_EQ(cs.RealWorldLocalOfsX, 12.5);
             // 40 passes further down and 999 is refused, so the stored 1000 lies beyond the limit
             // as well. It survives because this box was not edited.
             EXPECT_EQ(cs.GridDistance, 1000);
         }},
        {"paper coordinates keep the real-world boxes, tested and stored",
         [](TScalesDlg& d) {
             d.PaperCordB->click();
             EXPECT_FALSE(d.EastingOffsetE->isEnabled());
             // setText also works on a disabled box, which is how the test shows that OK still
             // reads boxes the user cannot reach at that moment.
             d.EastingOffsetE->setText(QStringLiteral("600000"));
             d.GridDistE->setText(QStringLiteral("40"));
         },
         0,
         [](const TScaleAndCooSystem& cs) {
             EXPECT_FALSE(cs.IsRealWorldCord);
             EXPECT_EQ(cs.RealWorldOfsX, 600000);
             EXPECT_EQ(cs.GridDistance, 40);
             EXPECT_EQ(cs.RealWorldAngle, 1.5);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Loaded afresh for each row, as an accepted row changes the settings and would spoil the
        // expectations of the next.
        CurrentScaleCs().LoadFromParameterString(
            QStringLiteral("\tm15000\tg1000\tr1\tx612000\ty5187000\ta1.5\td500\tb250\tc-3.5\ti2032"));
        ZelkTest::ResetBoxes();
        Run(c.act);
        EXPECT_EQ(Refused, c.refused);
        // One message per refusal, and none when the input is accepted.
        EXPECT_EQ(int(ZelkTest::ShownBoxes().size()), c.refused);
        c.check(CurrentScaleCs());
    }
}

TEST_F(ScalesDialog, LocalOffsetAndTheChosenCoordinateSystem) {
    struct Case { int32_t key; bool editable; };
    for (const Case& c : {Case{-2032, true}, Case{2032, true}, Case{1000, false}}) {
        SCOPED_TRACE(c.key);
        CurrentScaleCs().GridZone = c.key;
        // Starts as the opposite of the expected value, so the check fails if the answerer never
        // runs.
        bool editable = !c.editable;
        // Ended with Cancel, since the state of the box on opening is all that is needed.
        Run([&](TScalesDlg& d) { editable = d.LocalNorthingOffsetE->isEnabled(); }, false);
        EXPECT_EQ(editable, c.editable);
    }
    // The chooser stores its key at once: Cancel here leaves it.
    CurrentScaleCs().GridZone = 1000;
    CooSystem::CommandHook = [](bool useGps) {
        // This dialog asks for the chooser without the GPS position.
        EXPECT_FALSE(useGps);
        CurrentScaleCs().GridZone = -2018;
    };
    Run([](TScalesDlg& d) {
        EXPECT_FALSE(d.LocalEastingOffsetE->isEnabled());
        d.ChooseCooSysBtn->click();
        EXPECT_EQ(d.CooSysB->text(), CooSys::GetGridNameText(-2018));
        // The box was locked under grid 1000 and opens as soon as the chooser returns, without the
        // dialog being opened again.
        EXPECT_TRUE(d.LocalEastingOffsetE->isEnabled());
    }, false);
    EXPECT_EQ(CurrentScaleCs().GridZone, -2018);
}
