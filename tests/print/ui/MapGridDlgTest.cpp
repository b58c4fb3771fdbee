// Map > Create Map Grid: the dialog's controls and OK drawing the grid.
#include "../LayoutFixture.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "platform/PlatformModal.h"
#include "print/MapGrid.h"
#include "print/ui/LayoutUi.h"
#include "shell/FeatureMenus.h"

namespace {

// Drives the map grid dialog through its registered menu routine and counts the objects it draws.
// SetUp puts one line into the map so that there is an extent to cover, then notes the next free
// object index, from which Made counts. The modal answerer stands in for the user: it fills the
// controls and emits the OK signal while the command runs.
class MapGridDialog : public LayoutTest::TLayoutFixture {
protected:
    void SetUp() override {
        TLayoutFixture::SetUp();
        Kmd->EditLayout = false;
        // Paper coordinates make the typed distances millimetres.
        Kmd->ScaleCs->IsRealWorldCord = false;
        LMain.Init(-1, otLine, 0, 0);
        LMain.AddPoint({-120 * 25600, -40 * 25600});
        LMain.AddPoint({130 * 25600, 60 * 25600});
        ASSERT_TRUE(Kmd->AppendObject(0, 0, 1, true, false));
        First = Kmd->nIndex + 1;
    }
    uint32_t Made() const { return Kmd->nIndex + 1 - First; }
    uint32_t First = 0;
};

TEST_F(MapGridDialog, TheMapMenuCommandShowsTheDialogAndDrawsOnOk)
{
    const bool open = MapIsOpen;
    MapIsOpen = true;
    auto& routines = FeatureMenus::Routines();
    const auto saved = routines.find(QStringLiteral("TCreateMapGridDlg.Command"));
    const bool had = saved != routines.end();
    // Copied before the install call, which may overwrite the entry the iterator points to.
    const FeatureMenus::TRoutine before = had ? saved->second : FeatureMenus::TRoutine();
    InstallMapGridDlg();
    // Starts as true, so the later check fails if the dialog was never shown.
    bool junctionsEnabled = true;
    Platform::SetModalAnswerer([&junctionsEnabled](QDialog& dlg) {
        dlg.findChild<QLineEdit*>(QStringLiteral("EastingDistanceE"))->setText(QStringLiteral("50"));
        dlg.findChild<QLineEdit*>(QStringLiteral("NorthingDistanceE"))->setText(QStringLiteral("0"));
        dlg.findChild<QCheckBox*>(QStringLiteral("CreateHorizontalGridLinesCb"))->setChecked(false);
        dlg.findChild<QCheckBox*>(QStringLiteral("GridLabelCb"))->setChecked(false);
        // Read after the horizontal lines are switched off: junctions need both directions.
        junctionsEnabled = dlg.findChild<QCheckBox*>(QStringLiteral("CreateVerticesAtGridJunctionsCb"))->isEnabled();
        Q_EMIT dlg.findChild<QDialogButtonBox*>()->accepted();
        return dlg.result();
    });
    FeatureMenus::CallRoutine(QStringLiteral("TCreateMapGridDlg.Command"));
    // The answerer refers to a local variable and must not outlive it.
    Platform::SetModalAnswerer(nullptr);
    if (had)
        routines[QStringLiteral("TCreateMapGridDlg.Command")] = before;
    else
        routines.erase(QStringLiteral("TCreateMapGridDlg.Command"));
    MapIsOpen = open;
    EXPECT_FALSE(junctionsEnabled);
    // Seven vertical lines, -150 .. 150 mm, no labels; the settings stored.
    EXPECT_EQ(Made(), 7u);
    EXPECT_EQ(MapGrid::Load(*Kmd).EastingDistance, 50);
    EXPECT_FALSE(MapGrid::Load(*Kmd).Horizontal);
}

}

