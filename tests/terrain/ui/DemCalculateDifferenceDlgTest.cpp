// DEM > "Calculate Difference between 2 DEMs...": OK waits for two existing
// models; the difference is saved where the save dialog says and shown.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "platform/PlatformModal.h"
#include "support/TestSupport.h"
#include "terrain/ui/DemMapFixture.h"
#include "terrain/Dem.h"
#include "terrain/ui/DemCalculateDifferenceDlg.h"

namespace {

// Each test gets two flat models on the same grid of 5 x 5 points, one at 50000 and one at 40000,
// so the difference is 10000 at every point.
class DifferenceDialog : public DemTest::TDemMapFixture {
protected:
    DifferenceDialog() : TDemMapFixture("difference.kmd") {}
    void SetUp() override
    {
        TDemMapFixture::SetUp();
        // The models are written into the folder that the base class prepares, so nothing is
        // written when its SetUp failed.
        if (HasFatalFailure())
            return;
        for (const auto& [file, height] : {std::pair{"upper.kmdDem", 50000u}, std::pair{"lower.kmdDem", 40000u}}) {
            TDem dem(nullptr);
            ASSERT_TRUE(dem.SetGrid(60000000, 20000400, 100, 5, 5, std::vector<uint32_t>(25, height)));
            ASSERT_TRUE(dem.SaveKmdDem(dem, false, Folder.File(QString::fromLatin1(file))));
        }
    }
    void TearDown() override
    {
        // The answerer and the save hook capture local variables of a test and are replaced before
        // the map is taken down.
        ZelkTest::InstallRecordingAnswerers();
        DemHooks() = TDemHooks();
        TDemMapFixture::TearDown();
    }
};

TEST_F(DifferenceDialog, OkWaitsForBothModelsAndTheResultIsShown)
{
    const QString result = Folder.File(QStringLiteral("diff.kmdDem"));
    DemHooks().SaveFileDialog = [&](const QString&, const QString&, const QString&) { return result; };
    bool refused = false;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TDemCalculateDifferenceDlg&>(d);
        // The dialog has to be on screen, or isVisible() could not tell a refused OK from an
        // accepted one.
        d.show();
        EXPECT_TRUE(dlg.LoadDifferenceDemB->isChecked());
        dlg.UpperDemE->setText(Folder.File(QStringLiteral("upper.kmdDem")));
        dlg.LowerDemE->setText(Folder.File(QStringLiteral("missing.kmdDem")));
        d.accept();
        // A refusal means both that the dialog is still open and that exactly one message was
        // shown. The missing lower model is then replaced by an existing one, and the second OK
        // closes the dialog.
        refused = d.isVisible() && ZelkTest::ShownBoxes().size() == 1;
        dlg.LowerDemE->setText(Folder.File(QStringLiteral("lower.kmdDem")));
        d.accept();
        return d.result();
    });
    ASSERT_TRUE(TDemCalculateDifferenceDlg::Command());
    EXPECT_TRUE(refused);
    ASSERT_TRUE(QFileInfo::exists(result));
    EXPECT_TRUE(Kmd->Dem->Loaded);
    EXPECT_EQ(Kmd->Dem->Filename, result);
    // The upper minus the lower model: 50000 - 40000 = 10000. The opposite order would be negative
    // and could not appear in the unsigned heights.
    EXPECT_EQ(Kmd->Dem->At(2, 2), 10000u);
}

TEST_F(DifferenceDialog, CancelComputesNothing)
{
    // Rejecting without touching the dialog leaves both file names as they were, and no complaint
    // about them may appear.
    Platform::SetModalAnswerer([](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_FALSE(TDemCalculateDifferenceDlg::Command());
    EXPECT_FALSE(Kmd->Dem->Loaded);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

}  // namespace
