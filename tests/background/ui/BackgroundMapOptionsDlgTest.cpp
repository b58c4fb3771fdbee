/*
 * Tests the background map manager on a map file in a temporary folder, and after it the relinking
 * and bulk export dialogs. The manager is a non-modal window that the menu routine shows and,
 * called again, hides; it lives on until the fixture deletes it. Clicks on cells and buttons are
 * made by calling the handlers, and the results are read mainly from the strings stored in the
 * map. The handlers count rows from one, while the table's items and the stored records count from
 * zero. Modal dialogs opened on the way are answered by a lambda.
 */
#include "background/ui/BackgroundMapOptionsDlg.h"

#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "background/ui/BackgroundMapAdjustDlg.h"
#include "background/ui/BackgroundMapGeorefDlg.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "forms/MessageDialogs.h"
#include "languages/Strings.h"
#include "document/EkmdPassword.h"
#include "document/EkmdCrypt.h"
#include "document/ExpEkmd.h"
#include "document/ui/ExpEkmdDlg.h"
#include "shell/Commands.h"
#include "document/ui/EkmdInfoDlg.h"
#include "document/ui/EkmdPasswordDlg.h"
#include "platform/PlatformModal.h"
#include "platform/PlatformRegistry.h"
#include "shell/FeatureMenus.h"
#include "shell/NonModalForms.h"
#include "shell/RegistryZelk.h"
#include "support/TestSupport.h"
#include "window/WorkModes.h"

using namespace BackgroundMapManager;

namespace {

class BackgroundMapManagerWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ZelkTest::ResetBoxes();
        // Copied before the installation below puts the manager's own hooks in, so that TearDown
        // can give back what was there.
        SavedHooks = BackgroundMapOptions::Hooks();
        const QString name = Folder.File(QStringLiteral("map.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        // Three records for the different cases: a raster with dim value 30, a map file, and a
        // raster whose q1 leaves it without a dim value in the grid.
        for (const char* r : {"a.png\ts0\td30", "b.kmd\ts0", "c.png\ts0\tq1"})
            Kmd->Bm->BackgroundMapList.AddNum(QString::fromUtf8(r), Kmd->AppendParString(QString::fromUtf8(r), 8, 0));
        InstallBackgroundMapManagerUi();
    }
    void TearDown() override {
        // A test that did not open the window has nothing to delete here.
        if (auto* dlg = MessageDialogs::Existing<TBackgroundMapOptionsDlg>()) {
            dlg->hide();
            delete dlg;
        }
        UninstallBackgroundMapManagerUi();
        Work::ResetTools();
        BackgroundMapOptions::Hooks() = SavedHooks;
        // The current map is unset first, so that it does not point at the map while that is being
        // released.
        SetCurrentKmd(nullptr);
        Kmd->Usage = 1;
        ReleaseMap(Kmd);
        ZelkTest::ResetBoxes();
    }
    // Call it while the window is hidden, since the same routine closes a visible one. The manager
    // must be installed, or there is no dialog to return.
    TBackgroundMapOptionsDlg& Shown() {
        FeatureMenus::CallRoutine(QStringLiteral("TBackgroundMapOptionsDlg.Command"));
        return *MessageDialogs::Existing<TBackgroundMapOptionsDlg>();
    }
    // Loads the records afresh from the map's strings of type 8, so a check proves that a change
    // was written and not merely shown or kept in the list.
    QString Stored(int i) {
        TNumStringList stored;
        Kmd->LoadPStringList(stored, 8);
        return stored.Strings(i);
    }

    // Members are destroyed after TearDown, so the folder of the map file outlasts the release of
    // the map.
    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
    BackgroundMapOptions::THooks SavedHooks;
};

}

TEST_F(BackgroundMapManagerWindow, TheMenuRoutineShowsAndClosesTheGridOfTheList) {
    TBackgroundMapOptionsDlg& dlg = Shown();
    ASSERT_TRUE(dlg.isVisible());
    EXPECT_TRUE(BackgroundMapManagerVisibleHook && BackgroundMapManagerVisibleHook());
    EXPECT_TRUE(dlg.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(dlg.isModal());
    ASSERT_EQ(dlg.ListB->rowCount(), 3);
    // Row 1 is b.kmd, as a map file takes no spot colour. Row 2 is the raster with q1.
    EXPECT_EQ(dlg.ListB->item(1, colSpot)->text(), QStringLiteral("-"));
    EXPECT_EQ(dlg.ListB->item(2, colDim)->text(), QStringLiteral("-"));
    EXPECT_TRUE(dlg.ListB->isColumnHidden(colSpot)) << "no spot colours in the map";
    // Counted from one, so this is the first record, a.png.
    EXPECT_EQ(dlg.SelectedRow(), 1);
    EXPECT_TRUE(NonModalForms::IsOneNonModalFormsVisible());
    FeatureMenus::CallRoutine(QStringLiteral("TBackgroundMapOptionsDlg.Command"));
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(BackgroundMapManagerVisibleHook());
}

// Opened over the main window the first time, the grid keeps its width: every
// column and the file names show without scrolling.
TEST_F(BackgroundMapManagerWindow, OverTheMainWindowTheGridShowsEveryColumn) {
    // The first time: no place kept from a dialog an earlier test closed.
    Platform::TRegistry().DeleteKey(RegistryZelk::ProgramKey() + QStringLiteral("\\Dialogs\\BackgroundMapOptions"));
    QWidget main;
    main.resize(1200, 800);
    main.show();
    QApplication::setActiveWindow(&main);
    // Stops here if the activation did not take, as the dialog would then have no active main
    // window to open over.
    ASSERT_EQ(QApplication::activeWindow(), &main);
    TBackgroundMapOptionsDlg& dlg = Shown();
    QApplication::processEvents();
    // A scroll bar whose maximum is 0 has nowhere to go, so all columns fit in the view.
    EXPECT_EQ(dlg.ListB->horizontalScrollBar()->maximum(), 0) << "dialog width " << dlg.width();
    EXPECT_GE(dlg.ListB->columnWidth(colFileName), dlg.ListB->columnWidth(colDim));
    // The two distances are added without their signs: 25 pixels across and 10 down make 35, which
    // still passes. The margin leaves room for window frames and rounding.
    const QPoint offset = dlg.frameGeometry().center() - main.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 40) << "centred on the main window";
}

TEST_F(BackgroundMapManagerWindow, AWrongDimValueBlocksEveryOtherStepUntilCorrected) {
    TBackgroundMapOptionsDlg& dlg = Shown();
    // The click opens an editor over the cell, filled with the stored value. Until that value is
    // taken, later steps have to get past it first.
    dlg.CellClicked(1, colDim);
    ASSERT_TRUE(dlg.DimPanel->isVisible());
    EXPECT_EQ(dlg.DimE->text(), QStringLiteral("30"));
    dlg.DimE->setText(QStringLiteral("105"));
    dlg.CellClicked(1, colVisible);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u) << "the dim value is refused";
    // The click on the other cell was dropped as a whole: the raster keeps s0, and the wrong 105
    // stays in the editor.
    EXPECT_EQ(GetStrField(Stored(0), QLatin1Char('s')), QStringLiteral("0"));
    dlg.DownBtnClick();
    EXPECT_EQ(GetFirstField(Stored(0)), QStringLiteral("a.png")) << "no move either";
    dlg.CloseBtnClick();
    EXPECT_TRUE(dlg.isVisible());
    dlg.DimE->setText(QStringLiteral("40"));
    // With a valid value one click does both: it stores d40 and closes the editor, then sets t1 in
    // the cell that was clicked.
    dlg.CellClicked(1, colTransparent);
    EXPECT_EQ(GetStrField(Stored(0), QLatin1Char('d')), QStringLiteral("40"));
    EXPECT_EQ(GetStrField(Stored(0), QLatin1Char('t')), QStringLiteral("1"));
    EXPECT_FALSE(dlg.DimPanel->isVisible());
}

TEST_F(BackgroundMapManagerWindow, ReorderingAndTheNonModalSlot) {
    TBackgroundMapOptionsDlg& dlg = Shown();
    // The order goes from a, b, c to b, a, c by the button, and to b, c, a by dropping row 2 on
    // row 3. The selection moves along with a.png.
    dlg.SelectRow(1);
    dlg.DownBtnClick();
    EXPECT_EQ(dlg.SelectedRow(), 2);
    EXPECT_EQ(GetFirstField(Stored(0)), QStringLiteral("b.kmd"));
    EXPECT_TRUE(dlg.Drop(2, 3));
    EXPECT_EQ(GetFirstField(Stored(2)), QStringLiteral("a.png"));
    // Leaves an editor open, to see that it does not come back with the window.
    dlg.CellClicked(3, colDim);
    ASSERT_TRUE(dlg.DimPanel->isVisible());
    // Closing and opening work as a pair: the second call brings back the window that the first
    // one hid.
    NonModalForms::CloseVisibleNonModalForms();
    EXPECT_FALSE(dlg.isVisible());
    NonModalForms::OpenVisibleNonModalForms();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(dlg.DimPanel->isVisible()) << "the editor is hidden on the way";
    EXPECT_EQ(dlg.Manager.LastSelectedListRow, -1);
}

TEST_F(BackgroundMapManagerWindow, InstallingPutsInTheHooksAndUninstallingTakesThemOut) {
    EXPECT_TRUE(FeatureMenus::HasRoutine(QStringLiteral("TBackgroundMapOptionsDlg.Command")));
    // Installing the manager brings the adjustment tool along: its menu routine here, and its
    // mouse handler in tool slot 19 below.
    EXPECT_TRUE(FeatureMenus::HasRoutine(QStringLiteral("TBackgroundMapAdjustDlg.Command")));
    EXPECT_TRUE(BackgroundMapOptions::Hooks().KmdGeoref);
    EXPECT_TRUE(BackgroundMapOptions::Hooks().TemporaryFolder);
    EXPECT_TRUE(Work::Tools()[19].LDown);
    UninstallBackgroundMapManagerUi();
    EXPECT_FALSE(FeatureMenus::HasRoutine(QStringLiteral("TBackgroundMapOptionsDlg.Command")));
    EXPECT_FALSE(BackgroundMapOptions::Hooks().KmdGeoref);
    EXPECT_FALSE(Work::Tools()[19].LDown);
    // Installed again, so that TearDown finds the state it expects to take down.
    InstallBackgroundMapManagerUi();
}

TEST_F(BackgroundMapManagerWindow, SpotColoursAreChosenInTheBoxOverTheCell) {
    // A map without spot colours hides the column, so the names have to be there before the window
    // is shown.
    Kmd->SpotColorList.AddNum(QStringLiteral("Brown"), 0);
    Kmd->SpotColorList.AddNum(QStringLiteral("Blue"), 1);
    TBackgroundMapOptionsDlg& dlg = Shown();
    EXPECT_FALSE(dlg.ListB->isColumnHidden(BackgroundMapManager::colSpot));
    dlg.CellClicked(2, BackgroundMapManager::colSpot);
    EXPECT_FALSE(dlg.SepColorPanel->isVisible()) << "not for a map file";
    dlg.CellClicked(1, BackgroundMapManager::colSpot);
    ASSERT_TRUE(dlg.SepColorPanel->isVisible());
    // Two colours and the entry for none, which comes first. Index 2 is therefore Blue, the second
    // colour.
    ASSERT_EQ(dlg.SepColorB->count(), 3);
    EXPECT_EQ(dlg.SepColorB->itemText(0), s_NoSpotColor);
    EXPECT_EQ(dlg.SepColorB->currentIndex(), 0);
    dlg.SepColorB->setCurrentIndex(2);
    // Qt sends activated for a choice made by the user and not for setCurrentIndex, so the signal
    // that stores the choice is sent by hand.
    Q_EMIT dlg.SepColorB->activated(2);
    EXPECT_EQ(GetStrField(Stored(0), QLatin1Char('p')), QStringLiteral("Blue"));
    EXPECT_EQ(dlg.ListB->item(0, BackgroundMapManager::colSpot)->text(), QStringLiteral("Blue"));
    EXPECT_FALSE(dlg.SepColorPanel->isVisible());
    dlg.CellClicked(1, BackgroundMapManager::colSpot);
    EXPECT_EQ(dlg.SepColorB->currentText(), QStringLiteral("Blue"));
    dlg.SepColorB->setCurrentIndex(0);
    // Choosing the first entry takes the field p out of the record; it does not store a name for
    // having no colour.
    Q_EMIT dlg.SepColorB->activated(0);
    EXPECT_FALSE(HasField(Stored(0), QLatin1Char('p'))) << "no spot colour";
}

namespace {

// The information column of an encrypted map shows its owner's settings,
// after its password when it is not loaded.
TEST_F(BackgroundMapManagerWindow, TheInformationOfAnEncryptedMapShowsItsOwnerSettings) {
    const int iterations = EkmdKeyIterations;
    // Fewer rounds keep the key derivation short. The count is global, so the guard below gives
    // back the old one.
    EkmdKeyIterations = 1000;
    InstallEkmdDialogs();
    ExpEkmd::TExportRequest r;
    // Written next to map.kmd, as the record names the file without a folder.
    r.FileName = Folder.File(QStringLiteral("bg.ekmd"));
    r.Password = QStringLiteral("secret");
    r.MapOwner = QStringLiteral("Club North");
    r.AllowPrintExport = false;
    ASSERT_TRUE(ExpEkmd::Export(r));
    const QString record = QStringLiteral("bg.ekmd\ts0");
    Kmd->Bm->BackgroundMapList.AddNum(record, Kmd->AppendParString(record, 8, 0));
    QString owner, permission;
    int passwords = 0;
    Platform::SetModalAnswerer([&](QDialog& d) {
        // Both dialogs arrive at the same answerer and are told apart by their type. The password
        // goes through the real OK button, so the dialog's own check decides its result.
        if (auto* p = dynamic_cast<TEkmdPasswordDlg*>(&d)) {
            ++passwords;
            p->PassE->setText(QStringLiteral("secret"));
            p->OkBtn->click();
            return d.result();
        }
        if (auto* info = dynamic_cast<TEkmdInfoDlg*>(&d)) {
            owner = info->MapOwnerL->text();
            permission = info->AllowPrintExportL->text();
        }
        return int(QDialog::Accepted);
    });
    // Runs however the test is left, also after a failed assertion further down. The password hook
    // and the export command are global and would otherwise reach later tests.
    const auto back = qScopeGuard([iterations] {
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        if (ZelkTest::InstallInterfaceAnswerers)
            ZelkTest::InstallInterfaceAnswerers();
        EkmdPassword::SetAskPasswordHook({});
        Commands::FeatureCommands().erase(QStringLiteral("FileExportEncryptedFile"));
        EkmdKeyIterations = iterations;
    });
    TBackgroundMapOptionsDlg& dlg = Shown();
    // The fourth row is the record added above, after the three of the fixture.
    dlg.CellClicked(4, colInfo);
    EXPECT_EQ(passwords, 1);
    // Just the end is compared, so the label may carry a caption before the value.
    EXPECT_TRUE(owner.endsWith(QStringLiteral("Club North"))) << owner.toStdString();
    EXPECT_TRUE(permission.endsWith(s_No)) << permission.toStdString();
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

}

// Relinking: OK hands back both folders with their trailing "/"; a folder
// that does not exist keeps the dialog open; Cancel hands back nothing.
TEST(RelinkDirectoriesDlg, OkGivesBothFoldersAndCancelNothing) {
    ZelkTest::ResetBoxes();
    ZelkTest::TTempFolder folder;
    const QString target = folder.File(QStringLiteral("new"));
    ASSERT_TRUE(QDir().mkpath(target));
    bool missingKeptOpen = false;
    bool cancel = false;
    // Serves both runs: the flag, captured by reference, turns the second one into a Cancel.
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = dynamic_cast<TRelinkDirectoriesDlg&>(d);
        if (cancel) {
            dlg.CancelBtn->click();
            return d.result();
        }
        // This folder was not created, so OK must leave the result short of Accepted. The second
        // OK, with the existing folder, then ends the dialog.
        dlg.NewDirectoryE->setText(target + QStringLiteral("-missing"));
        dlg.OkBtn->click();
        missingKeptOpen = d.result() != QDialog::Accepted;
        dlg.NewDirectoryE->setText(target);
        dlg.OkBtn->click();
        return d.result();
    });
    const auto back = qScopeGuard([] {
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        if (ZelkTest::InstallInterfaceAnswerers)
            ZelkTest::InstallInterfaceAnswerers();
        ZelkTest::ResetBoxes();
    });
    TRelinkDirectoriesDlg dlg;
    QString oldFolder, newFolder;
    ASSERT_TRUE(dlg.Command({QStringLiteral("D:/maps"), QStringLiteral("C:/old")}, oldFolder, newFolder));
    EXPECT_TRUE(missingKeptOpen);
    // The answerer chose no old folder, so this is the one the dialog proposes by itself, though
    // it came second in the list.
    EXPECT_EQ(oldFolder, QStringLiteral("C:/old/"));
    EXPECT_EQ(newFolder, target + QLatin1Char('/'));
    cancel = true;
    // Emptied after the first run, so that it can show whether Cancel writes to it.
    oldFolder.clear();
    EXPECT_FALSE(dlg.Command({QStringLiteral("C:/old")}, oldFolder, newFolder));
    EXPECT_TRUE(oldFolder.isEmpty());
}

// The bulk export window closes as rejected from its Close button.
TEST(BackgroundMapBulkExportDlg, CloseRejects) {
    Platform::SetModalAnswerer([](QDialog& d) {
        dynamic_cast<TBackgroundMapBulkExportDlg&>(d).CloseBtn->click();
        return d.result();
    });
    const auto back = qScopeGuard([] {
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        if (ZelkTest::InstallInterfaceAnswerers)
            ZelkTest::InstallInterfaceAnswerers();
    });
    TBackgroundMapBulkExportDlg dlg;
    // Text put in before the window runs must be gone afterwards, so output of an earlier export
    // does not show up in a new one.
    dlg.Memo->setPlainText(QStringLiteral("left over"));
    EXPECT_EQ(dlg.ShowModal(), int(QDialog::Rejected));
    EXPECT_TRUE(dlg.Memo->toPlainText().isEmpty());
}
