// The dormant internet-map wizard and points-of-interest dialog: page flow,
// the finishing button, the input checks, the enabled states, relinking and
// resetting the map table, and commands that do nothing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "document/Files.h"
#include "document/Kmd.h"
#include "exchange/ui/TivExportAssistant.h"
#include "foundation/StringLists.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"
#include "support/TestSupport.h"

namespace {

// Exercises the wizard and the point dialog by calling their handlers directly, mostly without
// showing them, and reads the outcome from the controls and from the lists of the map. Each test
// works on a freshly written map that is made the current one, because the forms read and change
// the file and search lists stored there. Interface texts, hooks and answerers are shared by the
// whole program, so SetUp fixes the texts and TearDown puts things back.
class TivForms : public ::testing::Test {
protected:
    void SetUp() override {
        ZelkTest::ResetBoxes();
        MapName = Folder.File(QStringLiteral("forest.kmd"));
        ASSERT_TRUE(WriteNewMapFile(MapName, false));
        ASSERT_TRUE(OpenKmd(MapName, MapName, false, false, Kmd, true));
        // The former current map is remembered before it is replaced, and only then is the new one
        // made current.
        SavedCurrent = CurrentKmd;
        SetCurrentKmd(Kmd);
        // The order in this list is the order in which TearDown reads it back by index; a new text
        // must be added in both places.
        SavedTexts = {s_NextBtn, s_FinishBtn, s_ToCreateTheTiv_ClickFinish};
        // Fixed texts keep the comparisons independent of the language that happens to be loaded.
        s_NextBtn = QStringLiteral("Next >");
        s_FinishBtn = QStringLiteral("Finish");
        s_ToCreateTheTiv_ClickFinish = QStringLiteral("Click Finish.");
    }
    void TearDown() override {
        ZelkTest::InstallRecordingAnswerers();
        // This answerer can be unset, hence the test before the call.
        if (ZelkTest::InstallInterfaceAnswerers)
            ZelkTest::InstallInterfaceAnswerers();
        // A hook set by a test captures that test's local variables by reference, so it must not
        // stay behind.
        TivExport::Hooks() = TivExport::THooks{};
        s_NextBtn = SavedTexts[0];
        s_FinishBtn = SavedTexts[1];
        s_ToCreateTheTiv_ClickFinish = SavedTexts[2];
        // The current map is switched back before the release, so that CurrentKmd does not point
        // to a map that has been given up.
        SetCurrentKmd(SavedCurrent);
        ReleaseMap(Kmd);
        ZelkTest::ResetBoxes();
    }
    ZelkTest::TTempFolder Folder;
    QString MapName;
    TKmd* Kmd = nullptr;
    TKmd* SavedCurrent = nullptr;
    QStringList SavedTexts;
};

TEST_F(TivForms, PagesGoBackOneAtATimeAndPageFiveFinishes) {
    TTivExportAssistantFormDlg w;
    // Page 2 is the lowest one that can be reached by going back, which is why the Back button is
    // off here.
    w.SelectPage(2);
    EXPECT_FALSE(w.BackBtn->isEnabled());
    w.NextBtnClick();   // no action
    EXPECT_EQ(w.Page(), 2);
    w.SelectPage(5);
    EXPECT_EQ(w.NextBtn->text(), QStringLiteral("Finish"));
    EXPECT_EQ(w.FinishL->text(), QStringLiteral("Click Finish."));
    // Three steps lead from page 5 to page 2; the fourth click has no effect, hence the second 2.
    for (int expected : {4, 3, 2, 2}) {
        w.BackBtnClick();
        EXPECT_EQ(w.Page(), expected);
    }
    EXPECT_EQ(w.NextBtn->text(), QStringLiteral("Next >"));
    // Closing with any other result resets the finishing button.
    w.SelectPage(5);
    // The button read Finish on page 5; without the reset it would still do so when the wizard is
    // next opened.
    w.reject();
    EXPECT_EQ(w.NextBtn->text(), QStringLiteral("Next >"));
    // A map file that is gone keeps the wizard on the zoom page.
    Kmd->TivMapFileList.Add(Folder.File(QStringLiteral("gone.kmd")) + QStringLiteral("\tf0\tt12"));
    w.SelectPage(4);
    EXPECT_EQ(w.Page(), 3);
    // The entry now names the map written in SetUp, a file that exists, so the same step to page 4
    // goes through.
    Kmd->TivMapFileList.SetStrings(0, MapName);
    w.SelectPage(4);
    EXPECT_EQ(w.Page(), 4);
    w.Command();   // nothing is shown
    EXPECT_FALSE(w.isVisible());
}

TEST_F(TivForms, CancelClosesTheWizardAndThePointDialogRejected) {
    std::vector<int> results;
    Platform::SetModalAnswerer([&](QDialog& d) {
        // The button is looked up by its object name, which lets one answerer serve both dialogs.
        // Renaming it in either of them would make this a null pointer.
        d.findChild<QPushButton*>(QStringLiteral("CancelBtn"))->click();
        results.push_back(d.result());
        return d.result();
    });
    TTivExportAssistantFormDlg w;
    w.SelectPage(2);
    EXPECT_EQ(w.ShowModal(), int(QDialog::Rejected));
    TTivPoiSelectorDlg p;
    EXPECT_EQ(p.ShowModal(), int(QDialog::Rejected));
    // Two entries prove that both dialogs were really shown and closed, and did not just return
    // Rejected by themselves.
    EXPECT_EQ(results, (std::vector<int>{int(QDialog::Rejected), int(QDialog::Rejected)}));
}

TEST_F(TivForms, ZoomAndPointEditsReplaceValuesOutOfRange) {
    TTivExportAssistantFormDlg w;
    // The upper limit is set first because the lower one is checked against it: 11 is above 10 and
    // falls back to 0, while 4 is kept.
    w.ZoomToE->setText(QStringLiteral("10"));
    w.ZoomFromE->setText(QStringLiteral("11"));
    w.ZoomFromEChange();
    EXPECT_EQ(w.ZoomFromE->text(), QStringLiteral("0"));
    w.ZoomFromE->setText(QStringLiteral("4"));
    w.ZoomFromEChange();
    EXPECT_EQ(w.ZoomFromE->text(), QStringLiteral("4"));
    // The check works the other way round as well: 3 is below the lower limit of 4, so the upper
    // one goes to the maximum.
    w.ZoomToE->setText(QStringLiteral("3"));
    w.ZoomToEChange();
    EXPECT_EQ(w.ZoomToE->text(), QString::number(TivExport::MaxZoomLevel));
    w.ZoomToE->setText(QStringLiteral("99"));
    w.ZoomToEChange();
    EXPECT_EQ(w.ZoomToE->text(), QString::number(TivExport::MaxZoomLevel));
    // An emptied field is filled again when it is left: the lower limit with 0, the upper one with
    // the maximum.
    w.ZoomFromE->clear();
    w.ZoomFromEExit();
    EXPECT_EQ(w.ZoomFromE->text(), QStringLiteral("0"));
    w.ZoomToE->clear();
    w.ZoomToEExit();
    EXPECT_EQ(w.ZoomToE->text(), QString::number(TivExport::MaxZoomLevel));

    TTivPoiSelectorDlg p;
    // The check is a pointer to a member function, so one loop can run a different handler for
    // each edit.
    struct TEdit { QLineEdit* edit; void (TTivPoiSelectorDlg::*check)(); const char* bad; const char* good; const char* becomes; };
    // The good values sit on the edge of the range and the bad ones a step beyond: opacity stops
    // at 0 and 100, the radius at 3 and 6. A bad opacity becomes 40 and a bad radius 6, whichever
    // side it left the range on.
    const TEdit edits[] = {{p.FillOpacityE, &TTivPoiSelectorDlg::FillOpacityEChange, "101", "100", "40"},
                           {p.StrokeOpacityE, &TTivPoiSelectorDlg::StrokeOpacityEChange, "-1", "0", "40"},
                           {p.RadiusE, &TTivPoiSelectorDlg::RadiusEChange, "2", "3", "6"},
                           {p.RadiusE, &TTivPoiSelectorDlg::RadiusEChange, "7", "6", "6"}};
    for (const TEdit& e : edits) {
        SCOPED_TRACE(e.bad);
        e.edit->setText(QString::fromLatin1(e.good));
        (p.*e.check)();
        EXPECT_EQ(e.edit->text(), QString::fromLatin1(e.good));
        e.edit->setText(QString::fromLatin1(e.bad));
        (p.*e.check)();
        EXPECT_EQ(e.edit->text(), QString::fromLatin1(e.becomes));
    }
    EXPECT_TRUE(TTivPoiSelectorDlg::IsFunctionEnabled());
    EXPECT_EQ(p.VisibleFromZoomE->text(), QStringLiteral("0"));
}

TEST_F(TivForms, ClassicLayoutAndOverviewGovernTheirBoxes) {
    TTivExportAssistantFormDlg w;
    w.SelectPage(2);
    EXPECT_FALSE(w.LegendCb->isEnabled());
    EXPECT_FALSE(w.AdvertCb->isEnabled());
    // Ticked beforehand, so that the classic layout has something to untick.
    w.GlobalSearchCb->setChecked(true);
    w.ClassicLayoutCb->setChecked(true);
    // Setting a box from code does not count as a click in Qt, so the click handler has to be
    // called by hand.
    w.ClassicLayoutCbClick();
    EXPECT_FALSE(w.GlobalSearchCb->isEnabled());
    EXPECT_FALSE(w.GlobalSearchCb->isChecked());
    EXPECT_TRUE(w.LegendCb->isEnabled());
    EXPECT_FALSE(w.LegendE->isEnabled());
    // No handler is called after this one: the legend controls follow the change of state itself.
    w.LegendCb->setChecked(true);
    EXPECT_TRUE(w.LegendE->isEnabled() && w.LegendBtn->isEnabled());
    w.ClassicLayoutCb->setChecked(false);
    w.ClassicLayoutCbClick();
    EXPECT_TRUE(w.GlobalSearchCb->isEnabled());
    EXPECT_FALSE(w.LegendE->isEnabled());
    EXPECT_FALSE(w.MaximizeOverviewCb->isEnabled());
    w.OverviewMapCb->setChecked(true);
    EXPECT_TRUE(w.MaximizeOverviewCb->isEnabled());
    // Without datasets nothing can be added; without entries nothing edited.
    EXPECT_FALSE(w.AddBtn->isEnabled());
    EXPECT_FALSE(w.EditBtn->isEnabled());
    Kmd->TivFindList.Add(QStringLiteral("Huts"));
    Kmd->TivFindList.Add(QStringLiteral("Wells"));
    // The lists were filled behind the form's back, so the table must be rebuilt before the button
    // states are worked out again.
    w.FillPoiTable();
    w.UpdateStates();
    EXPECT_TRUE(w.RemoveBtn->isEnabled());
    // Remove acts on the row of the current cell. Row 0 is Huts, which leaves Wells as the single
    // entry.
    w.PoiTable->setCurrentCell(0, 0);
    w.RemoveBtnClick();
    ASSERT_EQ(Kmd->TivFindList.Count(), 1);
    EXPECT_EQ(Kmd->TivFindList.Strings(0), QStringLiteral("Wells"));
}

TEST_F(TivForms, RelinkReplacesTheFolderAndResetTakesTheMap) {
    TTivExportAssistantFormDlg w;
    w.FillMapTable();
    w.RelinkBtnClick();   // no rows
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("No itmes found!")));
    // The first two folders differ in upper and lower case alone, which must count as one folder
    // when they are offered and when they are replaced.
    Kmd->TivMapFileList.Add(QStringLiteral("/Maps/Old/a.kmd\tf0\tt10"));
    Kmd->TivMapFileList.Add(QStringLiteral("/maps/old/b.kmd\tf11\tt14"));
    Kmd->TivMapFileList.Add(QStringLiteral("/other/c.kmd"));
    w.FillMapTable();
    QStringList offered;
    // Stands in for the dialog that asks for the folders. The old folder is given in lower case,
    // yet it must also match the entry that begins with /Maps/Old/.
    TivExport::Hooks().RelinkDirectories = [&](const QStringList& folders, QString& oldFolder, QString& newFolder) {
        offered = folders;
        oldFolder = QStringLiteral("/maps/old/");
        newFolder = QStringLiteral("/new/");
        return true;
    };
    w.RelinkBtnClick();
    // Three entries give two folders, and the doubled one keeps the spelling in which it was met
    // first.
    EXPECT_EQ(offered, (QStringList{"/Maps/Old/", "/other/"}));
    // Only the folder is exchanged; the file name and the fields behind the tabs stay as they
    // were.
    EXPECT_EQ(Kmd->TivMapFileList.Strings(0), QStringLiteral("/new/a.kmd\tf0\tt10"));
    EXPECT_EQ(Kmd->TivMapFileList.Strings(1), QStringLiteral("/new/b.kmd\tf11\tt14"));
    EXPECT_EQ(Kmd->TivMapFileList.Strings(2), QStringLiteral("/other/c.kmd"));
    EXPECT_EQ(w.MapTable->item(0, 1)->text(), QStringLiteral("/new/a.kmd"));
    // Each entry now points to the open map. GetFirstField cuts the path off at the first tab, so
    // the remaining fields do not disturb the comparison.
    w.ResetBtnClick();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(GetFirstField(Kmd->TivMapFileList.Strings(i)), Kmd->FileName);
    // The single box is the one from the empty table, so neither the second relink nor the reset
    // has shown another.
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
}

}  // namespace
