// DEM > "Resize..." and DEM > "Merge...": the dialogs keep their values on
// the grid and inside the model, stay open for a mistake, and save the result.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLineEdit>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "platform/PlatformModal.h"
#include "support/TestSupport.h"
#include "terrain/ui/DemMapFixture.h"
#include "terrain/Dem.h"
#include "terrain/ui/DemMergeDlg.h"
#include "terrain/ui/DemResizeDlg.h"

namespace {

// Drives the resize and merge dialogs from their Command() calls to the model file they save and
// load. LoadModel() writes a flat model to the test folder and loads it into the document, which
// resizing needs beforehand and merging does not. An answerer plays the user inside each dialog,
// first making a mistake and then correcting it, while the SaveFileDialog hook supplies the name
// of the result. Both are shared by the whole program, so TearDown() puts them back.
class DemTileDialogs : public DemTest::TDemMapFixture {
protected:
    DemTileDialogs() : TDemMapFixture("resize.kmd") {}
    void SetUp() override
    {
        TDemMapFixture::SetUp();
        if (HasFatalFailure())
            return;
    }
    void TearDown() override
    {
        ZelkTest::InstallRecordingAnswerers();
        // The hook set by a test refers to a local string of that test, so it has to go before
        // another save dialog is asked for.
        DemHooks() = TDemHooks();
        TDemMapFixture::TearDown();
    }
    // A model from (west, south) metres, cols x rows nodes, as the document's.
    void LoadModel(double west, double south, uint16_t cell100, int32_t cols, int32_t rows)
    {
        TDem dem(nullptr);
        // SetGrid() takes the north edge, so it is worked out from the south. Nodes are counted,
        // not cells: 101 rows at 1 m from 500 m give 50000 + 100 * 100 = 60000, which is 600 m.
        const int32_t north = int32_t(south * 100) + (rows - 1) * cell100;
        ASSERT_TRUE(dem.SetGrid(int32_t(west * 100), north, cell100, cols, rows,
                                std::vector<uint32_t>(size_t(cols) * size_t(rows), 50000)));
        const QString path = Folder.File(QStringLiteral("model.kmdDem"));
        ASSERT_TRUE(dem.SaveKmdDem(dem, false, path));
        // The model goes through a file, so the document's model has a file name and is loaded in
        // the ordinary way.
        Kmd->Dem->Filename = path;
        Kmd->Dem->LoadKmdDem(false, false);
        ASSERT_TRUE(Kmd->Dem->Loaded);
    }
};

TEST_F(DemTileDialogs, ResizeSnapsOntoTheGridAndTheCutBecomesTheModel)
{
    struct Case {
        const char* what;
        double west;
        uint16_t cell100;
        int32_t cols;
        double same, e1, e2;
        int32_t expectedWest100, expectedColumns;
    };
    // Values off the grid move to a node. With 1 m cells 1200.4 becomes 1200 and 1499.6 becomes
    // 1500, so (1500 - 1200) / 1 + 1 = 301 columns. With 2 m cells from 1001 the nodes are odd
    // metres; 1100 and 1300 lie midway and move outwards, giving (1301 - 1099) / 2 + 1 = 102.
    const Case cases[] = {
        {"1 m cells from 1,000 m", 1000, 100, 1001, 1300, 1200.4, 1499.6, 120000, 301},
        // 1,100 .. 1,300 m becomes 1,099 .. 1,301 m.
        {"2 m cells from 1,001 m", 1001, 200, 501, 1301, 1100, 1300, 109900, 102},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadModel(c.west, 500, c.cell100, c.cols, 101);
        const QString result = Folder.File(QStringLiteral("cut.kmdDem"));
        DemHooks().SaveFileDialog = [&](const QString&, const QString&, const QString&) { return result; };
        bool keptOpen = false;
        Platform::SetModalAnswerer([&](QDialog& d) {
            auto& dlg = static_cast<TDemResizeDlg&>(d);
            d.show();
            // Equal values keep the dialog open with a message.
            dlg.MinimumEastingR->setValue(c.same);
            dlg.MaximumEastingR->setValue(c.same);
            d.accept();
            // Read before the values are corrected, since the second accept closes the dialog.
            keptOpen = d.isVisible() && ZelkTest::ShownBoxes().size() == 1;
            dlg.MinimumEastingR->setValue(c.e1);
            dlg.MaximumEastingR->setValue(c.e2);
            d.accept();
            return d.result();
        });
        ASSERT_TRUE(TDemResizeDlg::Command());
        EXPECT_TRUE(keptOpen);
        EXPECT_TRUE(Kmd->Dem->Loaded);
        EXPECT_EQ(Kmd->Dem->Filename, result);
        EXPECT_EQ(Kmd->Dem->Header.EastingMin100, c.expectedWest100);
        EXPECT_EQ(Kmd->Dem->Columns(), c.expectedColumns);
        // Only the eastings were changed, so all rows remain.
        EXPECT_EQ(Kmd->Dem->Rows(), 101);
        // The next case again expects exactly one box, so this case's message must not be counted
        // with it.
        ZelkTest::ResetBoxes();
    }
}

TEST_F(DemTileDialogs, ResizeWithoutAModelAndMergeCancelledDoNothing)
{
    bool shown = false;
    Platform::SetModalAnswerer([&](QDialog&) {
        shown = true;
        return int(QDialog::Rejected);
    });
    // Without a model the command gives up before it opens a dialog. The flag is checked before
    // the merge command runs, because that one does open its dialog and sets it.
    EXPECT_FALSE(TDemResizeDlg::Command());
    EXPECT_FALSE(shown);
    EXPECT_FALSE(TDemMergeDlg::Command());
    EXPECT_TRUE(shown);
    EXPECT_FALSE(Kmd->Dem->Loaded);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(DemTileDialogs, MergeWaitsForBothFilesAndLoadsTheResult)
{
    for (const auto& [file, west] : {std::pair{"one.kmdDem", 600000}, std::pair{"two.kmdDem", 600004}}) {
        TDem dem(nullptr);
        // Each tile has 5 nodes 1 m apart, so the first spans 600000 to 600004 m and the second
        // 600004 to 600008 m: they share one column.
        ASSERT_TRUE(dem.SetGrid(west * 100, 20000400, 100, 5, 5, std::vector<uint32_t>(25, 40000)));
        ASSERT_TRUE(dem.SaveKmdDem(dem, false, Folder.File(QString::fromLatin1(file))));
    }
    const QString result = Folder.File(QStringLiteral("merged.kmdDem"));
    DemHooks().SaveFileDialog = [&](const QString&, const QString&, const QString&) { return result; };
    bool refused = false;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = static_cast<TDemMergeDlg&>(d);
        d.show();
        EXPECT_TRUE(dlg.LoadMergeDemB->isChecked());
        dlg.Dem1E->setText(Folder.File(QStringLiteral("one.kmdDem")));
        // No file of this name was written, so the first OK must be refused with one message.
        dlg.Dem2E->setText(Folder.File(QStringLiteral("missing.kmdDem")));
        d.accept();
        refused = d.isVisible() && ZelkTest::ShownBoxes().size() == 1;
        dlg.Dem2E->setText(Folder.File(QStringLiteral("two.kmdDem")));
        d.accept();
        return d.result();
    });
    ASSERT_TRUE(TDemMergeDlg::Command());
    EXPECT_TRUE(refused);
    EXPECT_TRUE(Kmd->Dem->Loaded);
    EXPECT_EQ(Kmd->Dem->Filename, result);
    // The shared column at 600004 m counts once: 5 + 5 - 1 = 9.
    EXPECT_EQ(Kmd->Dem->Columns(), 9);
}

}  // namespace
