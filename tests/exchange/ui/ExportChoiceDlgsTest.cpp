// The blend-mode and raster-resolution dialogs of the exports: shown for the
// current map, Cancel ends them with Cancel and stores nothing.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>

#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "exchange/ui/ExportBlendModeDlg.h"
#include "exchange/ui/RasterResDlg.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformModal.h"
#include "support/TestSupport.h"

namespace {

// Runs the blend-mode and the raster-resolution dialog for a new current map, each ended by a
// click on its Cancel button from a modal answerer. The answerer returns the dialog's own result,
// so the test sees both what the click set and what ShowModal hands to its caller. The map is made
// current before the dialogs are built, and TearDown restores the answerers and the previous map.
class ExportChoiceDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        ZelkTest::ResetBoxes();
        const QString name = Folder.File(QStringLiteral("forest.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SavedCurrent = CurrentKmd;
        SetCurrentKmd(Kmd);
    }
    void TearDown() override {
        ZelkTest::InstallRecordingAnswerers();
        // This installer is a hook that may be unset, so it is called only when there is one.
        if (ZelkTest::InstallInterfaceAnswerers)
            ZelkTest::InstallInterfaceAnswerers();
        SetCurrentKmd(SavedCurrent);
        ReleaseMap(Kmd);
        ZelkTest::ResetBoxes();
    }
    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
    TKmd* SavedCurrent = nullptr;
};

}  // namespace

TEST_F(ExportChoiceDialogs, CancelEndsBothDialogsWithCancel) {
    // Both start at -1, so an answerer that never ran would be noticed.
    int blendResult = -1, rows = -1;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TExportBlendModeDlg&>(d);
        rows = dlg.ColorListG->rowCount();
        dlg.CancelBtn->click();
        blendResult = d.result();
        return blendResult;
    });
    TExportBlendModeDlg blend;
    EXPECT_EQ(blend.ShowModal(), int(Platform::IDCANCEL));
    EXPECT_EQ(blendResult, int(Platform::IDCANCEL));
    // The table has one row for each colour of the map.
    EXPECT_EQ(rows, Kmd->ColorList.Count());

    int rasterResult = -1;
    // The answerer must be replaced before the second dialog runs, because the first one casts its
    // argument to the blend-mode type.
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TRasterResDlg&>(d);
        dlg.CanclBtn->click();
        rasterResult = d.result();
        return rasterResult;
    });
    TRasterResDlg raster;
    EXPECT_EQ(raster.ShowModal(), int(Platform::IDCANCEL));
    EXPECT_EQ(rasterResult, int(Platform::IDCANCEL));
}
