// The part-of-map export panel in a main window's right dock area: Map >
// Export Partial Map docks it with the rectangle from the print string and
// the rectangle tool, the boundary buttons switch the tool, Cancel gives the
// work mode back; not for course-setting projects.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>

#include "shell/Commands.h"
#include "course/Cs.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "exchange/ExpGlobal.h"
#include "exchange/ui/ExpGlobalDlg.h"
#include "exchange/ui/ExpPartOfMapDlg.h"
#include "foundation/StringX.h"
#include "support/TestSupport.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace {

using ZelkTest::Mm;

// Opens a new map with the export interface on a main window and tests the partial-map panel
// through the menu command and its buttons. The panel works on global state: the command fills
// PartOfMapRectangle from the map's print string and switches WorkMode to the rectangle tool, the
// boundary buttons switch between tools, and Cancel returns to the mode that was active before.
// SetUp therefore saves the modes and the rectangle, and TearDown restores them after the map has
// been released.
class PartOfMapPanel : public ::testing::Test {
protected:
    void SetUp() override {
        ZelkTest::ResetBoxes();
        SavedModes = {WorkMode, LineMode};
        SavedRect = ExpGlobal::PartOfMapRectangle;
        const QString name = Folder.File(QStringLiteral("forest.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        Kmd->ScaleCs->MapScale = 10000;
        SetCurrentKmd(Kmd);
        MapIsOpen = true;
        Window.resize(900, 700);
        InstallExportUi(&Window);
        Panel = ExpPartOfMapDlgInstance();
        ASSERT_NE(Panel, nullptr);
        Window.show();
    }
    void TearDown() override {
        // The panel or its dock can be missing if SetUp stopped early, and TearDown runs even
        // then.
        if (Panel && Panel->ExpPartOfMapDockPanel)
            Panel->ExpPartOfMapDockPanel->hide();
        // Ends the tool while its map is still current, before the interface and the map are taken
        // away.
        Work::CloseWorkMode();
        UninstallExportUi();
        SetCurrentKmd(nullptr);
        MapIsOpen = false;
        ReleaseMap(Kmd);
        std::tie(WorkMode, LineMode) = SavedModes;
        ExpGlobal::PartOfMapRectangle = SavedRect;
        ZelkTest::ResetBoxes();
    }

    ZelkTest::TTempFolder Folder;
    QMainWindow Window;
    TKmd* Kmd = nullptr;
    TExpPartOfMapDlg* Panel = nullptr;
    std::pair<int32_t, int32_t> SavedModes;
    LRect SavedRect{};
};

}  // namespace

TEST_F(PartOfMapPanel, TheCommandDocksItWithTheRectangleToolAndCancelGivesTheModeBack) {
    // Left and right, and bottom and top, are given the wrong way round: L 30 with R -10, and B 40
    // with T 5. The panel must sort them into x from -10 to 30 and y from 5 to 40.
    SetFloatField(Kmd->PrintPar, QLatin1Char('L'), 30, 6);
    SetFloatField(Kmd->PrintPar, QLatin1Char('B'), 40, 6);
    SetFloatField(Kmd->PrintPar, QLatin1Char('R'), -10, 6);
    SetFloatField(Kmd->PrintPar, QLatin1Char('T'), 5, 6);
    // Starts from a real editing tool, because this is the mode that both the object boundary and
    // Cancel have to bring back.
    WorkMode = wmSelectAndEditObjects;
    Work::InitWorkMode();
    Commands::FeatureCommand(QStringLiteral("MapExportPartOfMap"));
    QApplication::processEvents();
    QDockWidget* dock = Panel->ExpPartOfMapDockPanel;
    ASSERT_TRUE(dock->isVisible());
    EXPECT_EQ(dock->objectName(), QStringLiteral("ExpPartOfMapDlg.ExpPartOfMapDockPanel"));
    EXPECT_EQ(Window.dockWidgetArea(dock), Qt::RightDockWidgetArea);
    // The print string's rectangle, ordered, shown by the rectangle tool.
    EXPECT_EQ(ExpGlobal::PartOfMapRectangle, (LRect{-10 * Mm, 5 * Mm, 30 * Mm, 40 * Mm}));
    EXPECT_TRUE(Panel->RectBoundB->isChecked());
    EXPECT_EQ(WorkMode, wmPartOfMapRectangle);
    // The view button belongs to the rectangle boundary and the selected-objects box to the object
    // boundary, so exactly one of the two is enabled at a time.
    EXPECT_TRUE(Panel->RectBoundariesViewBtn->isEnabled());
    EXPECT_FALSE(Panel->ExpSelObjB->isEnabled());
    // The object boundary: back to the edit-object tool it came from.
    Panel->ObjBoundB->click();
    EXPECT_EQ(WorkMode, wmSelectAndEditObjects);
    EXPECT_FALSE(Panel->RectBoundariesViewBtn->isEnabled());
    EXPECT_TRUE(Panel->ExpSelObjB->isEnabled());
    Panel->RectBoundB->click();
    // Back on the rectangle tool before Cancel, so the return to the editing mode below is the
    // work of Cancel and not left over from the object boundary.
    EXPECT_EQ(WorkMode, wmPartOfMapRectangle);
    Panel->CancelBtn->click();
    QApplication::processEvents();
    EXPECT_FALSE(dock->isVisible());
    EXPECT_EQ(WorkMode, wmSelectAndEditObjects);
}

TEST_F(PartOfMapPanel, NotForCourseSettingProjects) {
    // Checked first, because the next line writes through it.
    ASSERT_TRUE(Kmd->Cs);
    Kmd->Cs->IsCourseSetting = true;
    Commands::FeatureCommand(QStringLiteral("MapExportPartOfMap"));
    QApplication::processEvents();
    // The dock is read without a null check: it exists once the panel is installed, and the
    // command must only leave it hidden.
    EXPECT_FALSE(Panel->ExpPartOfMapDockPanel->isVisible());
    // The flag is cleared again so that TearDown closes the map as an ordinary one.
    Kmd->Cs->IsCourseSetting = false;
}
