// File > Export in the main window: the panel docks, a draft view offers no
// vector format but PDF, and choosing PDF brings the normal view back.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDockWidget>

#include "app/MainFm.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "exchange/ExpGlobal.h"
#include "exchange/ui/ExpGlobalDlg.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"

TEST(MainFm, FileExportOpensThePanelAndPdfLeavesTheDraftView) {
    const int32_t savedMode = WorkMode;
    const QString savedDefault = DefaultExportSettings;
    DefaultExportSettings.clear();
    {
        TMainFm fm;
        fm.show();
        TKmd kmd;
        CurrentKmd = &kmd;
        MapIsOpen = true;
        kmd.View->ViewMode = 2;
        // The main window read the last export's settings from the registry; this map has its own.
        kmd.ExportPar = QStringLiteral("BMP");
        fm.Handler(QStringLiteral("FileExport"))();
        TExpGlobalDlg* panel = ExpGlobalDlgInstance();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(ExpGlobalDlg::IsPanelVisible());
        EXPECT_EQ(panel->ExpFormatB->findData(ExpGlobal::efSvg), -1);
        EXPECT_EQ(panel->ExpFormatB->findData(ExpGlobal::efEps), -1);
        const int pdf = panel->ExpFormatB->findData(ExpGlobal::efPdf);
        ASSERT_GE(pdf, 0);
        panel->ExpFormatB->setCurrentIndex(pdf);
        panel->ExpFormatBChange();
        EXPECT_EQ(kmd.View->ViewMode, 0);
        // PDF keeps the view normal; with BMP a draft view takes the vector formats away.
        fm.Handler(QStringLiteral("ViewDraftMode"))();
        EXPECT_EQ(kmd.View->ViewMode, 0);
        panel->ExpFormatB->setCurrentIndex(panel->ExpFormatB->findData(ExpGlobal::efBmp));
        panel->ExpFormatBChange();
        fm.Handler(QStringLiteral("ViewDraftMode"))();
        EXPECT_EQ(kmd.View->ViewMode, 2);
        EXPECT_EQ(panel->ExpFormatB->findData(ExpGlobal::efSvg), -1);
        EXPECT_EQ(panel->ExpFormatB->currentData().toInt(), ExpGlobal::efBmp);
        panel->ExportDockPanel->hide();
        MapIsOpen = false;
        CurrentKmd = nullptr;
        fm.hide();
    }
    WorkMode = savedMode;
    DefaultExportSettings = savedDefault;
    ExpGlobal::ExportFormat = 0;
    ZelkTest::ResetBoxes();
}
