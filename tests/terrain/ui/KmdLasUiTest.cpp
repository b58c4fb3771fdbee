// DEM > LiDAR Point Cloud Manager: Load, Show Frame, Close and the
// point-cloud information list, with the hooks the interface installs.
#include <gtest/gtest.h>

#include <QTableWidget>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "support/TestSupport.h"
#include "terrain/ui/DemMapFixture.h"
#include "terrain/KmdLas.h"
#include "terrain/ui/DemKmdLasInfoDlg.h"
#include "terrain/ui/KmdLasUi.h"
#include "window/Work.h"

namespace {

class KmdLasCommands : public DemTest::TDemMapFixture {
protected:
    KmdLasCommands() : TDemMapFixture("cloud.kmd") {}
    void SetUp() override
    {
        TDemMapFixture::SetUp();
        if (HasFatalFailure())
            return;
        Kmd->ScaleCs->MapScale = 10000;
        KmdLasUi::Install();
        // A cloud of two points written through the import's store.
        TLasData& d = LasData();
        d.PointRecord.resize(2);
        d.PointRecord[0].x = 10040;
        d.PointRecord[0].y = 50000;
        d.PointRecord[1].x = 20560;
        d.PointRecord[1].y = 50100;
        d.iImportedPoints = 2;
        Kmd->Las->Init();
        ASSERT_TRUE(Kmd->Las->Save(Folder.File(QStringLiteral("tile.kmdLas"))));
        DemLasSys::ResetLasData();
    }
    void TearDown() override
    {
        KmdLasUi::Uninstall();
        TDemMapFixture::TearDown();
    }
};

}

TEST_F(KmdLasCommands, LoadToggleAndCloseThroughTheRoutines)
{
    EXPECT_TRUE(bool(Work::PaintOverlays().PointCloud)) << "the frame is painted";
    static QString chosen;
    chosen = Folder.File(QStringLiteral("tile.kmdLas"));
    KmdLasHooks().OpenFileDialog = [](const QString&, const QString& filter, const QString&) {
        EXPECT_TRUE(filter.endsWith(QLatin1String("(*.kmdLas)")));
        return chosen;
    };
    TKmdLas& las = *Kmd->Las;
    KmdLasUi::Open({});
    ASSERT_TRUE(las.Loaded);
    EXPECT_TRUE(las.IsShowingFrame);
    KmdLasUi::ToggleShowFrame({});
    EXPECT_FALSE(las.IsShowingFrame);
    // The information list: the file's name first, no titles, nothing to select.
    TDemKmdLasInfoDlg dialog;
    dialog.Fill();
    ASSERT_EQ(dialog.List->rowCount(), 14);
    EXPECT_EQ(dialog.List->item(0, 1)->text(), QStringLiteral("tile.kmdLas"));
    EXPECT_EQ(dialog.List->item(3, 1)->text(), QStringLiteral("2"));
    EXPECT_EQ(dialog.List->selectionMode(), QAbstractItemView::NoSelection);
    EXPECT_EQ(dialog.List->editTriggers(), QAbstractItemView::NoEditTriggers);
    KmdLasUi::Close({});
    EXPECT_FALSE(las.Loaded);
    EXPECT_TRUE(las.Points.empty());
    // Without a cloud the information command shows nothing (it would block).
    TDemKmdLasInfoDlg::Command();
    dialog.Fill();
    EXPECT_EQ(dialog.List->rowCount(), 0);
    // A dropped file loads as well.
    KmdLasUi::LoadDroppedKmdLas(chosen);
    EXPECT_TRUE(las.Loaded);
}

TEST_F(KmdLasCommands, UninstallLeavesNoHook)
{
    KmdLasUi::Uninstall();
    EXPECT_FALSE(bool(Work::PaintOverlays().PointCloud));
    EXPECT_FALSE(bool(KmdLasHooks().OpenFileDialog));
    EXPECT_FALSE(bool(KmdLasHooks().AskOkCancel));
    KmdLasUi::Install();
}
