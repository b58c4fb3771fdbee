// The canvases and automatic-description dialogs, answered in place of the user.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include "background/BackgroundMapSys.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/CsAutoCd.h"
#include "course/CsEventFixture.h"
#include "course/Preview.h"
#include "course/ui/CsAutoCdDlg.h"
#include "course/ui/CsCanvasDefineExtentDlg.h"
#include "course/ui/CsCanvasDlg.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "print/PrinterSys.h"
#include "window/WorkModes.h"
#include "document/ScreenWinState.h"
#include "exchange/ExpCourseMaps.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "shell/FeatureMenus.h"
#include "window/ScrnWin.h"
#include "window/Work.h"

using namespace CsTest;

namespace {

// Installs both dialog units on a loaded event with one course. The dialogs are modal, so a test
// gives its answer as a function first and then opens the dialog. That function works the dialog's
// widgets and returns its result.
class CanvasDialogs : public CsEvent {
protected:
    void SetUp() override {
        CsEvent::SetUp();
        SavedRect = ScreenWinRect;
        // The hooks are global and installing the dialogs sets them, so the copies have to be
        // taken before that.
        SavedPanel = ExpCourseMaps::Hooks();
        SavedPreview = Preview::Hooks();
        SavedCanvasOverlay = Work::PaintOverlays().Canvas;
        // The map scale enters the paper size that the rectangle window's test expects.
        Kmd->ScaleCs->MapScale = 15000;
        Course("Men A|sS1|c31|fF1");
        Load();
        InstallCsCanvasUi();
        InstallCsAutoCdUi();
    }
    void TearDown() override {
        // Uninstalling comes before the saved hooks are put back, so that it cannot clear them
        // again.
        UninstallCsAutoCdUi();
        UninstallCsCanvasUi();
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        ExpCourseMaps::Hooks() = SavedPanel;
        Preview::Hooks() = SavedPreview;
        Work::PaintOverlays().Canvas = SavedCanvasOverlay;
        ScreenWinRect = SavedRect;
        CsEvent::TearDown();
    }
    // The function gets the open dialog and its int becomes the dialog's result. It stays in force
    // for each later modal dialog until it is replaced or TearDown drops it.
    void Answer(const std::function<int(QDialog&)>& answer) { Platform::SetModalAnswerer(answer); }

    LRect SavedRect;
    ExpCourseMaps::THooks SavedPanel;
    Preview::THooks SavedPreview;
    std::function<void()> SavedCanvasOverlay;
};

}

TEST_F(CanvasDialogs, TheProgramsHooksAreInstalled) {
    EXPECT_TRUE(FeatureMenus::HasRoutine(QStringLiteral("TCsCanvasDlg.Command")));
    EXPECT_TRUE(FeatureMenus::HasRoutine(QStringLiteral("TCsAutoCdDlg.Command")));
    // A std::function converts to true when it holds a target, so these checks tell that a hook is
    // set without calling it.
    EXPECT_TRUE(bool(ExpCourseMaps::Hooks().AddExportStatus));
    EXPECT_TRUE(bool(Preview::Hooks().SetControlDescriptionParameter));
    EXPECT_TRUE(bool(Work::PaintOverlays().Canvas));
    EXPECT_TRUE(bool(CsAutoCd::Hooks().GetControlDescription));
    EXPECT_TRUE(bool(ScrnWin::UpdateExtentHook));
    // Not shown: the export goes on.
    EXPECT_TRUE(ExpCourseMaps::Hooks().AddExportStatus(QStringLiteral("x")));
}

TEST_F(CanvasDialogs, CloseStoresTheCanvasesAndPutsTheDisplayBack) {
    Cs->OptionsPs = QStringLiteral("\ts6.00\ti20");
    // A rectangle that is easy to recognise. The answer below overwrites it with nines, as a look
    // at other extents would, and closing has to bring 1, 2, 3, 4 back.
    ScreenWinRect = LRect{1, 2, 3, 4};
    Answer([](QDialog& d) {
        // The cast to a reference throws when another dialog has opened, so the test cannot go on
        // with the wrong one.
        auto& dlg = dynamic_cast<TCsCanvasDlg&>(d);
        EXPECT_TRUE(dlg.NewCanvas(QStringLiteral("Forest")));
        // Names are compared without regard to case, so forest is refused beside Forest. The same
        // holds for renaming: Town cannot become FOREST but can become Park.
        EXPECT_FALSE(dlg.NewCanvas(QStringLiteral("forest")));
        EXPECT_TRUE(dlg.NewCanvas(QStringLiteral("Town")));
        EXPECT_FALSE(dlg.RenameCanvas(QStringLiteral("FOREST")));
        EXPECT_TRUE(dlg.RenameCanvas(QStringLiteral("Park")));
        dlg.CanvasCoursesClassesClb->item(1)->setCheckState(Qt::Checked);
        ScreenWinRect = LRect{9, 9, 9, 9};
        // The button closes the dialog and sets its result, which is handed back as the answer.
        dlg.CloseBtn->click();
        return dlg.result();
    });
    FeatureMenus::CallRoutine(QStringLiteral("TCsCanvasDlg.Command"));
    QString stored;
    // String type 1093 holds the canvases as tagged text, so names and courses can be looked for
    // in it directly.
    Kmd->LoadPString(stored, 1093);
    EXPECT_TRUE(stored.contains(QStringLiteral("<Name>Forest</Name>")));
    EXPECT_TRUE(stored.contains(QStringLiteral("<Name>Park</Name>\r\n")));
    EXPECT_TRUE(stored.contains(QStringLiteral("<Course>Men A</Course>")));
    EXPECT_EQ(ScreenWinRect, (LRect{1, 2, 3, 4}));
    EXPECT_EQ(Cs->Canvases->List.size(), 2u);

    // The close box stores nothing.
    Answer([](QDialog& d) {
        auto& dlg = dynamic_cast<TCsCanvasDlg&>(d);
        // The deletion happens in the dialog and is then dropped by the rejection, so the stored
        // text must be the same as before.
        dlg.DeleteCanvas();
        return int(QDialog::Rejected);
    });
    FeatureMenus::CallRoutine(QStringLiteral("TCsCanvasDlg.Command"));
    QString again;
    Kmd->LoadPString(again, 1093);
    EXPECT_EQ(again, stored);
}

TEST_F(CanvasDialogs, AbortStopsTheExportAtTheNextFile) {
    TCsCanvasDlg& dlg = CsCanvasDlg();
    // The window has to be showing, since a hidden one just lets the export go on.
    dlg.show();
    dlg.ExportCounter = 0;
    dlg.ExportMaxCounter = 3;
    dlg.DoAbort = false;
    EXPECT_TRUE(dlg.AddExportStatus(QStringLiteral("Created: a.pdf")));
    dlg.DoAbort = true;
    EXPECT_FALSE(dlg.AddExportStatus(QStringLiteral("Created: b.pdf")));
    EXPECT_EQ(dlg.ExportLb->item(dlg.ExportLb->count() - 1)->text(), QStringLiteral("2/3 - Created: b.pdf"));
    // The flag and the window are set back by hand, so that neither stays on the dialog that
    // CsCanvasDlg() hands out.
    dlg.DoAbort = false;
    dlg.hide();
}

TEST_F(CanvasDialogs, AutomaticDescriptionNeedsAMapFileBackgroundMap) {
    bool shown = false;
    Answer([&shown](QDialog&) {
        shown = true;
        return int(QDialog::Rejected);
    });
    // Earlier messages are cleared, so that the one box counted below belongs to this call.
    ZelkTest::ResetBoxes();
    FeatureMenus::CallRoutine(QStringLiteral("TCsAutoCdDlg.Command"));
    // Without a background map the command shows a message and returns before the dialog opens.
    // The flag proves that the answerer was not run.
    EXPECT_FALSE(shown);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, s_OpenCsBackgroundmap);

    const QString bgName = Folder.File(QStringLiteral("forest.kmd"));
    ASSERT_TRUE(WriteNewMapFile(bgName, false));
    TKmd* bg = nullptr;
    // Two things make the background map usable: the file is open as a map, and the list of
    // background maps has a record naming it.
    ASSERT_TRUE(OpenKmd(bgName, bgName, true, false, bg, true));
    QString record = QStringLiteral("forest.kmd\ts1");
    Kmd->Bm->BackgroundMapList.AddNum(record, Kmd->AppendParString(record, 8, 0));
    Answer([](QDialog& d) {
        auto& dlg = dynamic_cast<TCsAutoCdDlg&>(d);
        EXPECT_EQ(dlg.AutoCdFileCb->currentText(), QStringLiteral("forest.kmd"));
        EXPECT_EQ(dlg.MapSpecificationCb->currentIndex(), 2);
        dlg.UseAutoCd->setChecked(true);
        return int(QDialog::Accepted);
    });
    FeatureMenus::CallRoutine(QStringLiteral("TCsAutoCdDlg.Command"));
    EXPECT_TRUE(Cs->IsAutoControlDescription);
    EXPECT_EQ(Cs->AutoCdTable.size(), 203u);
    EXPECT_EQ(CsAutoCd::LinkedDocument(*Cs), bg);
    // LinkedDocument gives the open map while it exists and null once it is released. Keeping the
    // old pointer would leave the event with a map that is gone.
    ReleaseMap(bg);
    EXPECT_EQ(CsAutoCd::LinkedDocument(*Cs), nullptr);
}

TEST_F(CanvasDialogs, TheAllocationTableShowsTheStandardsTableAndCancelKeepsIt) {
    // The built-in table goes through the same conversion as the event's own, so both can be
    // compared row by row.
    const CsAutoCd::TGridRows builtIn = CsAutoCd::GridFromTable(CsAutoCd::DefaultTable(CsAutoCd::msIsom2017));
    // Starts at -1, so that the count below fails if the dialog does not open at all.
    int rows = -1;
    Answer([&rows](QDialog& d) {
        auto& dlg = dynamic_cast<TCsAutoCdAllocationTableDlg&>(d);
        rows = dlg.GridB->rowCount();
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(CsAutoCdAllocationTableDlg().Command(CsAutoCd::msIsom2017));
    EXPECT_EQ(rows, int(builtIn.size()));
    EXPECT_EQ(CsAutoCd::GridFromTable(Cs->AutoCdTable), builtIn);
}

TEST_F(CanvasDialogs, TheRectangleWindowSizesSavesAndKeepsABadRectangleOpen) {
    // Paper formats and work mode are globals that the fixture does not save, so this test keeps
    // them itself and puts them back at its end.
    const std::vector<TPaperFormat> savedFormats = PrinterSys::PaperFormats;
    PrinterSys::InitPaperFormat();
    const int32_t savedMode = WorkMode;
    TCsCanvasDefineExtentDlg& d = CsCanvasDefineExtentDlg();
    // With the view at the origin, the rectangle lies evenly around 0 and its corners are easy to
    // work out.
    Kmd->View->Offset = TPoint{0, 0};
    // This window is not modal: the call returns with the window open, and the test works it
    // directly instead of through an answerer.
    d.CommandNonModal(0, QString(), 10000);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(WorkMode, 36);
    // A4 portrait at 1:10,000 on a 1:15,000 map: 140 × 198 mm of the map, the fields 210 and 297.
    d.PaperSizeCb->setCurrentIndex(d.PaperSizeCb->findData(9));
    d.PaperSizeCbChange();
    // Both sides are scaled by 10000/15000. 210 becomes 140, so 70 to each side of the origin, and
    // 297 becomes 198, so 99 up and down. The fields go on showing the paper's size.
    EXPECT_EQ(d.exportRect, (LRect{-70 * ZelkTest::Mm, -99 * ZelkTest::Mm, 70 * ZelkTest::Mm, 99 * ZelkTest::Mm}));
    EXPECT_DOUBLE_EQ(d.WidthB->value(), 210);
    EXPECT_DOUBLE_EQ(d.HeightB->value(), 297);
    EXPECT_EQ(ScreenWinRect, d.exportRect);

    d.SaveNameE->setText(QStringLiteral("North"));
    ASSERT_TRUE(d.SaveBtnClick());
    EXPECT_EQ(ChangedExtentWhenDefiningCanvas, QStringLiteral("North"));
    // The saved rectangle is read back from string type 29, with its name as the first field.
    TNumStringList stored;
    Kmd->LoadPStringList(stored, 29);
    ASSERT_EQ(stored.Count(), 1);
    EXPECT_EQ(GetFirstField(stored.Strings(0)), QStringLiteral("North"));
    EXPECT_TRUE(d.IsCurrentRectSaved());

    // Moved past the drawing area: the check keeps the window open.
    ZelkTest::ResetBoxes();
    // The values lie just below the largest 32-bit number, 2147483647, so they are valid
    // coordinates but far outside the drawing area.
    d.exportRect = LRect{2140000000, 0, 2147000000, 25600};
    d.WidthB->setValue(1e9);
    // The close asks a question about the bad rectangle, and the queued No answers it. Without a
    // queued answer the result would depend on what the recording boxes return.
    ZelkTest::QueueAnswers({Platform::IDNO});
    EXPECT_FALSE(d.CloseBtnClick());
    EXPECT_TRUE(d.isVisible());
    // The refused close leaves the window open, so the rectangle is emptied and the window hidden
    // by hand.
    d.exportRect = LRect{0, 0, 0, 0};
    d.hide();
    ChangedExtentWhenDefiningCanvas.clear();
    // The mode is closed through its own routine first, and the saved number is put back after
    // that.
    Work::CloseWorkMode();
    WorkMode = savedMode;
    PrinterSys::PaperFormats = savedFormats;
}

TEST_F(CanvasDialogs, AllocationGridHintsNameTheSymbolsOfBothMaps) {
    const QString bgName = Folder.File(QStringLiteral("forest.kmd"));
    ASSERT_TRUE(WriteNewMapFile(bgName, false));
    TKmd* bg = nullptr;
    ASSERT_TRUE(OpenKmd(bgName, bgName, true, false, bg, true));
    AddSymbolTo(bg, stPointSym, 111000)->SetDescription(QStringLiteral("Knoll"));
    AddSymbol(stPointSym, 1009)->SetDescription(QStringLiteral("Knoll description"));
    Cs->IsAutoControlDescription = true;
    // The link to the background map is its file name. The hint for 111000 comes from that map,
    // the one for 1009 from the course map.
    Cs->AutoCdDocument = bgName;
    TCsAutoCdAllocationTableDlg& d = CsAutoCdAllocationTableDlg();
    // Column 0 shows the map's symbol and the columns after it the description symbols. The first
    // of the six is 1009; the second is 0, which stands for no symbol and so gets no hint.
    d.LoadData({{111000, {1009, 0, 0, 0, 0, 0}, CsAutoCd::tFootSide, CsAutoCd::tTop}});
    EXPECT_EQ(d.GridB->item(0, 0)->toolTip(), QStringLiteral("Knoll"));
    EXPECT_EQ(d.GridB->item(0, 1)->toolTip(), QStringLiteral("Knoll description"));
    EXPECT_TRUE(d.GridB->item(0, 2)->toolTip().isEmpty());
    EXPECT_TRUE(d.GridB->item(0, 8)->toolTip().startsWith(QStringLiteral("None or Beneath")));
    // Without the link there is no map to take the name from, so SetHints has to empty the old
    // hint and not leave it standing.
    Cs->AutoCdDocument.clear();
    d.SetHints();
    EXPECT_TRUE(d.GridB->item(0, 0)->toolTip().isEmpty());
    Cs->IsAutoControlDescription = false;
    ReleaseMap(bg);
}

TEST_F(CanvasDialogs, DraggingMovesSymbolsOnlyBetweenPartnerLists) {
    Answer([](QDialog& d) {
        auto& dlg = dynamic_cast<TCsCanvasDlg&>(d);
        EXPECT_TRUE(dlg.NewCanvas(QStringLiteral("Forest")));
        QListWidget* notUsed = dlg.UsageNotUsedSymbolsGrid;
        QListWidget* used = dlg.UsageUsedSymbolsGrid;
        // The number of symbols offered is taken from the dialog, so the counts below hold
        // whatever the fixture adds, as long as there are two.
        const int offered = notUsed->count();
        EXPECT_GE(offered, 2);
        EXPECT_EQ(used->count(), 0);
        // A list takes nothing from itself, from the other kind or from outside.
        EXPECT_FALSE(dlg.DropOnUsageList(used, used, true));
        EXPECT_FALSE(dlg.DropOnUsageList(used, dlg.UsageNotUsedBmLb, true));
        EXPECT_FALSE(dlg.DropOnUsageList(dlg.UsageUsedBmLb, notUsed, true));
        EXPECT_FALSE(dlg.DropOnUsageList(used, nullptr, true));

        auto drag = [&](QListWidget* from, QListWidget* to, int row) {
            from->setCurrentRow(row);
            // The key is read before the drop, because the row holds another symbol or none once
            // the move is done.
            const QString key = from->item(row)->data(Qt::UserRole).toString();
            // Dragging over moves nothing; the drop moves the selection after the drag.
            EXPECT_TRUE(dlg.DropOnUsageList(to, from, false));
            EXPECT_TRUE(dlg.DropOnUsageList(to, from, true));
            EXPECT_TRUE(to->findItems(from->item(row)->text(), Qt::MatchExactly).isEmpty());
            // The move waits in the event queue and runs here. Up to this point the item is still
            // in its old list, which is what the check above relies on.
            QCoreApplication::processEvents();
            return key;
        };
        // The second symbol is moved before the first, so a list that simply appended would show
        // them in the wrong order.
        const QString second = drag(notUsed, used, 1);
        const QString first = drag(notUsed, used, 0);
        // The used list keeps the order of the offered one.
        EXPECT_EQ(notUsed->count(), offered - 2);
        // A fatal gtest check cannot stand in a function that returns an int, so the failure is
        // added by hand. Returning here also keeps item(1) from being null below.
        if (used->count() != 2) {
            ADD_FAILURE() << "two symbols should be used";
            return int(QDialog::Rejected);
        }
        EXPECT_EQ(used->item(0)->data(Qt::UserRole).toString(), first);
        EXPECT_EQ(used->item(1)->data(Qt::UserRole).toString(), second);
        EXPECT_EQ(drag(used, notUsed, 0), first);
        EXPECT_EQ(used->count(), 1);
        EXPECT_EQ(notUsed->count(), offered - 1);
        return int(QDialog::Rejected);
    });
    FeatureMenus::CallRoutine(QStringLiteral("TCsCanvasDlg.Command"));
}

TEST_F(CanvasDialogs, AHiddenEntryIsCrossedOutInRed) {
    Answer([](QDialog& d) {
        auto& dlg = dynamic_cast<TCsCanvasDlg&>(d);
        EXPECT_TRUE(dlg.NewCanvas(QStringLiteral("Forest")));
        dlg.ShowPage(TCsCanvasDlg::pgUsage);
        const QString key = dlg.UsageNotUsedSymbolsGrid->item(0)->data(Qt::UserRole).toString();
        EXPECT_FALSE(dlg.UsageNotUsedSymbolsGrid->item(0)->icon().isNull());
        // Marks the symbol as used directly, without a drag. The visibility page is shown
        // afterwards, so that it lists the symbol.
        dlg.SetUsed(true, key, true);
        dlg.ShowPage(TCsCanvasDlg::pgVisibility);
        // Both helpers fetch the item anew at each call, so they still hold if the toggle replaces
        // the item or its icon.
        auto state = [&] { return dlg.VisibilitySymbolGrid->item(0, 0); };
        // The cross runs through the corners, so the pixel at (1, 1) shows it. Red above 200 with
        // green below 100 tells it from white, which has 255 in both.
        auto corner = [&] { return state()->icon().pixmap(22, 22).toImage().pixelColor(1, 1); };
        if (dlg.VisibilitySymbolGrid->rowCount() != 1) {
            ADD_FAILURE() << "one used symbol";
            return int(QDialog::Rejected);
        }
        // A newly used symbol starts hidden.
        EXPECT_EQ(state()->data(Qt::UserRole).toString(), QStringLiteral("0"));
        EXPECT_GT(corner().red(), 200);
        EXPECT_LT(corner().green(), 100);
        dlg.ToggleVisibility(true, 0);
        EXPECT_EQ(state()->data(Qt::UserRole).toString(), QStringLiteral("1"));
        // The two conditions are negated together, since a white corner also has much red and
        // differs just in its green.
        EXPECT_FALSE(corner().red() > 200 && corner().green() < 100);
        return int(QDialog::Rejected);
    });
    FeatureMenus::CallRoutine(QStringLiteral("TCsCanvasDlg.Command"));
}
