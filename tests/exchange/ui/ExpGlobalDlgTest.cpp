// The Export panel in a main window's right dock area: docking, the format
// list and pages, the compression list by depth, the paper-size window, and
// what Close, Cancel and File > Export do.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>

#include "shell/Commands.h"
#include "shell/MenuState.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "exchange/ExpGlobal.h"
#include "exchange/RecentlyExportedDocuments.h"
#include "exchange/ui/ExpGlobalDlg.h"
#include "platform/PlatformShell.h"
#include "print/PrinterSys.h"
#include "render/GraphSys.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"
#include "window/Work.h"
#include "window/WorkModes.h"

using namespace ExpGlobal;

namespace {

// Opens a new 1:10000 map in a temporary folder, installs the export interface on a main window
// and gives each test the Export panel. Tests drive the panel through its combo boxes, handlers
// and buttons, then look at the dock, the globals for work mode and rectangle, and the map's
// ExportPar string. Work modes, default settings, rectangle and output scale are process-wide, so
// SetUp saves them and TearDown writes them back. Choose picks a format by its code and not by its
// place in the list.
class ExportPanel : public ::testing::Test {
protected:
    void SetUp() override {
        ZelkTest::ResetBoxes();
        SavedModes = {WorkMode, LineMode};
        SavedDefault = DefaultExportSettings;
        SavedRect = ScreenWinRect;
        SavedScale = GraphSys::OutputScale;
        // Default settings left by an earlier test would otherwise be able to decide the format a
        // new map starts with.
        DefaultExportSettings.clear();
        const QString name = Folder.File(QStringLiteral("forest.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        Kmd->ScaleCs->MapScale = 10000;
        SetCurrentKmd(Kmd);
        MapIsOpen = true;
        Window.resize(900, 700);
        // The panel instance is fetched only after the interface is installed on the window, and
        // the window is shown last.
        InstallExportUi(&Window);
        Panel = ExpGlobalDlgInstance();
        ASSERT_NE(Panel, nullptr);
        Window.show();
    }
    void TearDown() override {
        // TearDown also runs after a fatal failure in SetUp, when the panel or its dock may not
        // exist yet.
        if (Panel && Panel->ExportDockPanel)
            Panel->ExportDockPanel->hide();
        // The work mode is closed while the map is still current; only then do the interface, the
        // current map and the map itself go, in this order.
        Work::CloseWorkMode();
        UninstallExportUi();
        SetCurrentKmd(nullptr);
        MapIsOpen = false;
        ReleaseMap(Kmd);
        std::tie(WorkMode, LineMode) = SavedModes;
        DefaultExportSettings = SavedDefault;
        ScreenWinRect = SavedRect;
        GraphSys::OutputScale = SavedScale;
        ExportFormat = 0;
        ZelkTest::ResetBoxes();
    }
    void Choose(int32_t code) {
        const int i = Panel->ExpFormatB->findData(code);
        // A fatal failure here leaves only this helper; the calling test goes on with the format
        // it had.
        ASSERT_GE(i, 0) << code;
        Panel->ExpFormatB->setCurrentIndex(i);
        // setCurrentIndex sends no change signal when the index stays the same, so the handler is
        // called directly to bring the pages up to date in that case too.
        Panel->ExpFormatBChange();
    }

    ZelkTest::TTempFolder Folder;
    QMainWindow Window;
    TKmd* Kmd = nullptr;
    TExpGlobalDlg* Panel = nullptr;
    std::pair<int32_t, int32_t> SavedModes;
    QString SavedDefault;
    LRect SavedRect{};
    double SavedScale = 0;
};

}  // namespace

TEST_F(ExportPanel, FileExportDocksThePanelRight) {
    // Goes through the command name, as the menu does, so the link from command to panel is tested
    // as well.
    Commands::FeatureCommand(QStringLiteral("FileExport"));
    QApplication::processEvents();
    QDockWidget* dock = Panel->ExportDockPanel;
    ASSERT_TRUE(dock->isVisible());
    EXPECT_EQ(dock->objectName(), QStringLiteral("ExpGlobalDlg.ExportDockPanel"));
    EXPECT_EQ(Window.dockWidgetArea(dock), Qt::RightDockWidgetArea);
    EXPECT_TRUE(ExpGlobalDlg::IsPanelVisible());
    // A new map starts in TIFF with the full-colour depth.
    EXPECT_EQ(Panel->ExpFormatB->currentData().toInt(), efTiff);
    EXPECT_EQ(Panel->ExpFormatB->count(), 12);
    EXPECT_EQ(Panel->ColorDepthB->count(), 7);
    EXPECT_EQ(Panel->ColorDepthB->currentIndex(), cdFull24);
    EXPECT_EQ(Panel->CompressionB->count(), 2);
    EXPECT_EQ(Panel->CompressionB->currentIndex(), 1);
}

// File > Export with no map open says what it needs and opens nothing.
TEST_F(ExportPanel, FileExportWithoutAMapSaysItNeedsOne) {
    // Only the flag is cleared; the map stays loaded and current, which shows that the command
    // goes by MapIsOpen.
    MapIsOpen = false;
    ZelkTest::ResetBoxes();
    Commands::FeatureCommand(QStringLiteral("FileExport"));
    QApplication::processEvents();
    MapIsOpen = true;
    // Passes both when no dock has been made yet and when there is one that is hidden.
    EXPECT_FALSE(Panel->ExportDockPanel && Panel->ExportDockPanel->isVisible());
    // The boxes were reset just before the command, so the single one counted here comes from it.
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QLatin1String("Open a map first")));
    ZelkTest::ResetBoxes();
}

TEST_F(ExportPanel, OneBitDepthsOfferTheFaxCompressions) {
    Panel->Command(false);
    Choose(efTiff);
    EXPECT_FALSE(Panel->Panel14ColorDepth->isHidden());
    EXPECT_FALSE(Panel->Panel15Comperssion->isHidden());
    Panel->ColorDepthB->setCurrentIndex(cdBW1);
    Panel->ColorDepthBChange();
    EXPECT_EQ(Panel->CompressionB->count(), 4);
    // Selects the last of the four one-bit entries on purpose. After the change to grey only
    // entries 0 and 1 are left, so index 3 cannot survive and the selection must come back to 1.
    Panel->CompressionB->setCurrentIndex(3);
    Panel->ColorDepthB->setCurrentIndex(cdGray);
    Panel->ColorDepthBChange();
    EXPECT_EQ(Panel->CompressionB->count(), 2);
    EXPECT_EQ(Panel->CompressionB->currentIndex(), 1);
    // PDF hides the raster pages and shows the scale.
    Choose(efPdf);
    EXPECT_TRUE(Panel->Panel14ColorDepth->isHidden());
    EXPECT_FALSE(Panel->Panel7Scale->isHidden());
    EXPECT_TRUE(Panel->Panel9Colors->isHidden());   // no spot colours
}

TEST_F(ExportPanel, PaperSizeFollowsTheExportScale) {
    Panel->Command(false);
    ASSERT_GT(Panel->PaperSizeCb->count(), 0);
    // The map is 1:10000, so an export at 1:15000 needs a window 1.5 times the paper size on the
    // map: a paper 210 wide gives 210 * 25600 * 1.5 = 8064000 units.
    Panel->ExpScaleB->setCurrentText(QStringLiteral("15000"));
    Panel->PaperSizeCb->setCurrentIndex(0);
    Panel->PaperSizeCbChange();
    TPaperFormat paper;
    PrinterSys::GetPaperFormat(Panel->PaperSizeCb->currentData().toInt(), paper);
    const LRect r = PartOfMapRectangle;
    EXPECT_NEAR(r.x2 - r.x1, paper.Width * 25600 * 1.5, 2);
    EXPECT_NEAR(r.y2 - r.y1, paper.Height * 25600 * 1.5, 2);
    // The window is centred on the view, so its middle must be the view offset exactly, while the
    // sizes above may be off by 2 for rounding.
    EXPECT_EQ((r.x1 + r.x2) / 2, Kmd->View->Offset.x);
    EXPECT_TRUE(Panel->PartOfMapB->isChecked());
    EXPECT_EQ(WorkMode, wmPartOfMapRectangle);
    // A new export scale resizes the window.
    Panel->ExpScaleB->setCurrentText(QStringLiteral("20000"));
    // No handler is called by the test here, so the panel itself has to react to the new text. The
    // factor is now 20000 / 10000 = 2, with the same paper as before.
    EXPECT_NEAR(PartOfMapRectangle.x2 - PartOfMapRectangle.x1, paper.Width * 25600 * 2, 2);
}

TEST_F(ExportPanel, CancelStoresNothingCloseStores) {
    Panel->Command(false);
    Choose(efPng);
    Panel->AntiAliasB->setChecked(false);
    Panel->CancelBtnClick();
    QApplication::processEvents();
    EXPECT_FALSE(Panel->ExportDockPanel->isVisible());
    // The string was empty for the new map and must still be, although format and anti-aliasing
    // were changed in the panel.
    EXPECT_TRUE(Kmd->ExportPar.isEmpty());
    Panel->Command(false);
    // The same choices are made again, so the two runs differ only in the button that ends them.
    Choose(efPng);
    Panel->AntiAliasB->setChecked(false);
    Panel->CloseBtnClick();
    QApplication::processEvents();
    EXPECT_FALSE(Panel->ExportDockPanel->isVisible());
    EXPECT_TRUE(Kmd->ExportPar.startsWith(QStringLiteral("PNG\t")));
    // Close writes the settings to the map and to the process-wide default, as the same string.
    EXPECT_EQ(DefaultExportSettings, Kmd->ExportPar);
}

TEST_F(ExportPanel, TheRecentExportMenuOpensThroughTheList) {
    ASSERT_TRUE(MenuState::OpenRecentDocHook);
    std::vector<QString> opened;
    // Records the name and reports success, so no outside program is started for the picture.
    Platform::SetOpenHandler([&opened](const QString& name, QString&) {
        opened.push_back(name);
        return true;
    });
    const QString png = Folder.File(QStringLiteral("forest.png"));
    {
        // An empty file is enough, since only its name is passed on; the block closes it before it
        // is added to the list.
        QFile f(png);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(RecentlyExportedDocuments::AddDoc(png));
    MenuState::OpenRecentDocHook(png);
    // The handler refers to the local vector, so it is taken out before the test ends.
    Platform::SetOpenHandler(nullptr);
    EXPECT_EQ(opened, std::vector<QString>{png});
}

TEST_F(ExportPanel, EscapeClosesWithoutStoring) {
    Panel->Command(false);
    Choose(efBmp);
    EXPECT_TRUE(Panel->FormKeyEventTimer->isActive());
    EXPECT_EQ(Panel->FormKeyEventTimer->interval(), 1000);
    // The timer's handler is called by hand, so the test need not wait the 1000 ms. This first
    // tick has no Escape to act on and must leave the panel open.
    Panel->FormKeyEventTimerTimer();
    EXPECT_TRUE(Panel->ExportDockPanel->isVisible());
    // Escape reaches the panel through the shared input record, which the next tick reads; no key
    // event is sent.
    Work::SeenInput().Escape = true;
    Panel->FormKeyEventTimerTimer();
    QApplication::processEvents();
    // UserAbort is global and is cleared so that it cannot carry over into later tests.
    UserAbort = false;
    EXPECT_FALSE(Panel->ExportDockPanel->isVisible());
    EXPECT_FALSE(Panel->FormKeyEventTimer->isActive());
    EXPECT_TRUE(Kmd->ExportPar.isEmpty());
}
