// The saved-selection, search and date dialogs reached through the main
// window's commands, answered by the tests' modal answerer.
#include <gtest/gtest.h>

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>

#include "shell/Commands.h"
#include "shell/MenuState.h"
#include "document/BySymbol.h"
#include "document/SaveSelection.h"
#include "document/SelectObjectsbyDate.h"
#include "foundation/StringX.h"
#include "platform/PlatformModal.h"
#include "support/ui/WorkWindowFixture.h"
#include "window/ObjectInformationDlg.h"
#include "window/SaveSelectionDlg.h"
#include "window/SelectionSearchDlgs.h"

namespace {

using ZelkTest::Mm;

// Each test plays the user through a modal answerer: Run starts a menu command, the command opens
// its dialog, and the installed lambda fills the dialog and returns its result. The tests then
// compare Selected() or the map's stored lists with the ids kept in Lines, which follow the order
// of creation.
class SelectionDialogs : public ZelkTest::TWorkWindowFixture {
protected:
    void AddObjects(TKmd* kmd) override
    {
        // Lines[k] stands at x = k mm for k from 0 to 3, and Lines[4] has the same two points as
        // Lines[0]. The duplicate test depends on that one pair and on the copy coming last.
        for (int k = 0; k < 4; ++k)
            Lines.push_back(AddLine(kmd, {k * Mm, 0}, {k * Mm, 3 * Mm}));
        Lines.push_back(AddLine(kmd, {0, 0}, {0, 3 * Mm}));   // a copy of the first
    }
    void TearDown() override
    {
        // The lambdas of the tests capture their locals by reference, so the answerer is dropped
        // here, when those locals no longer exist. The reload dialog is not modal and can still be
        // open after its test; it is closed while the base fixture's map is there.
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallInterfaceAnswerers();
        if (ReloadSelectionDlg().isVisible())
            ReloadSelectionDlg().close();
        ZelkTest::TWorkWindowFixture::TearDown();
    }
    void Run(const char* item) { Commands::FeatureCommand(QString::fromLatin1(item)); }
    TKmd& Kmd() { return *CurrentKmd; }

    std::vector<uint32_t> Lines;
};

TEST_F(SelectionDialogs, SavedFromTheMenuReloadedFromItsSubmenuAndSortedByValue)
{
    ObjectIteration::ToggleObjectSelection(Lines[0]);
    ObjectIteration::ToggleObjectSelection(Lines[2]);
    ObjectIteration::ToggleObjectSelection(Lines[3]);
    for (const auto& [l, metres] : {std::pair{Lines[0], -5.0}, {Lines[2], -10.0}, {Lines[3], 2.0}}) {
        ASSERT_TRUE(Kmd().GetObject(l, LMain, false));
        LMain.SetHeightMeter(metres);
        ASSERT_TRUE(Kmd().SaveObject(l, false, false));
    }
    QString offered;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto* dlg = dynamic_cast<TSaveSelectionDlg*>(&d);
        // An unexpected dialog is rejected, so it ends at once and the checks below fail instead
        // of the test waiting for a user.
        if (!dlg)
            return int(QDialog::Rejected);
        offered = dlg->SelectionNameB->text();
        dlg->SelectionNameB->setText(QStringLiteral("Steep"));
        return int(QDialog::Accepted);
    });
    Run("SelectSaveSelection");
    EXPECT_EQ(offered, QStringLiteral("Selection 1"));
    ASSERT_EQ(Kmd().SelectionList.Count(), 1);
    EXPECT_EQ(GetFirstField(Kmd().SelectionList.Strings(0)), QStringLiteral("Steep"));
    // With the selection emptied first, the three ids checked below can come only from the
    // reloaded entry. The hook counts from 1, whereas the list holds that entry at index 0.
    ObjectIteration::DeselectAllObjects();
    ASSERT_TRUE(MenuState::ReloadSelectionHook);
    MenuState::ReloadSelectionHook(1);
    EXPECT_EQ(Selected(), (std::vector<uint32_t>{Lines[0], Lines[2], Lines[3]}));
    TReloadSelectionDlg& reload = ReloadSelectionDlg();
    ASSERT_TRUE(reload.isVisible());
    EXPECT_TRUE(reload.windowTitle().contains(QStringLiteral("Steep  (3 ")));
    ASSERT_EQ(reload.SelectionGrid->rowCount(), 3);
    // By elevation: -10 before -5, whatever their texts.
    reload.SortStringGrid(6);
    EXPECT_EQ(reload.SelectionGrid->item(0, 6)->text(), QStringLiteral("-10.00"));
    EXPECT_EQ(reload.SelectionGrid->item(1, 6)->text(), QStringLiteral("-5.00"));
    EXPECT_EQ(reload.SelectionGrid->item(2, 6)->text(), QStringLiteral("2.00"));
}

TEST_F(SelectionDialogs, EditingWorksOnACopyUntilOk)
{
    // An entry is a line of fields parted by tabs with the name in front. Renaming must replace
    // that first field alone: "B\tn2\to;2;" becomes "Bridges\tn2\to;2;".
    Kmd().SelectionList.Add(QStringLiteral("A\tn1\to;1;"));
    Kmd().SelectionList.Add(QStringLiteral("B\tn2\to;2;"));
    struct Case { const char* what; bool ok; int expected; };
    // The order matters, because both cases work on the same list: the cancelled deletion has to
    // leave two entries, or row 1 would not exist for the rename.
    const Case cases[] = {{"delete all, cancel", false, 2}, {"rename, ok", true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Platform::SetModalAnswerer([&](QDialog& d) {
            auto* dlg = dynamic_cast<TEditSelectionDlg*>(&d);
            if (!dlg)
                return int(QDialog::Rejected);
            if (!c.ok) {
                dlg->DeleteAllBtnClick();
                EXPECT_FALSE(dlg->DeleteAllBtn->isEnabled());
                return int(QDialog::Rejected);
            }
            dlg->SelectionsLb->setCurrentRow(1);
            dlg->SelectionNameB->setText(QStringLiteral("Bridges"));
            dlg->RenameBtnClick();
            return int(QDialog::Accepted);
        });
        Run("SelectEditSelection");
        ASSERT_EQ(Kmd().SelectionList.Count(), c.expected);
    }
    EXPECT_EQ(Kmd().SelectionList.Strings(1), QStringLiteral("Bridges\tn2\to;2;"));
}

TEST_F(SelectionDialogs, DuplicatesFromTheMenuShowTheOneCopyInTheInformationWindow)
{
    // Of the equal pair, the later object is the one selected: Lines[4] and not Lines[0]. The
    // information window must then show that same id in its first row.
    Run("SelectDuplicateObjectsMenuItem");
    EXPECT_EQ(Selected(), (std::vector<uint32_t>{Lines[4]}));
    ASSERT_TRUE(ObjectInformationDlg().isVisible());
    EXPECT_EQ(ObjectInformationDlg().ObjectInfoGrid->item(0, 1)->text(), QString::number(Lines[4]));
    ObjectInformationDlg().close();
}

TEST_F(SelectionDialogs, DatesWithToBeforeFromAreRefused)
{
    ZelkTest::ResetBoxes();
    bool refused = false;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto* dlg = dynamic_cast<TSelectObjectsbyDateDlg*>(&d);
        if (!dlg)
            return int(QDialog::Rejected);
        const QDateTime now = QDateTime::currentDateTime();
        dlg->FromDatePicker->setDateTime(now);
        dlg->ToDatePicker->setDateTime(now.addDays(-1));
        // The close query is asked directly with From at now and To one day earlier. Its false
        // result means refusal, and the one box counted below is the message it showed; the dialog
        // is then left through Rejected.
        refused = !dlg->FormCloseQuery();
        return int(QDialog::Rejected);
    });
    Run("SelectObjectsbyDateMenuItem");
    EXPECT_TRUE(refused);
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    // Cancel writes no settings.
    QString stored;
    Kmd().LoadPString(stored, SelectObjectsbyDate::RecType);
    EXPECT_TRUE(stored.isEmpty());
}

TEST_F(SelectionDialogs, BySymbolSelectsTheChosenClassAtOkAndNothingAtCancel)
{
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        ObjectIteration::DeselectAllObjects();
        Platform::SetModalAnswerer([ok](QDialog& d) {
            auto* dlg = dynamic_cast<TBySymbolDlg*>(&d);
            if (!dlg)
                return int(QDialog::Rejected);
            // The class is chosen in both rounds, so the button alone decides: OK selects the five
            // lines, Cancel none. Clicking the real button lets the dialog set the result that is
            // returned.
            dlg->SetItemIndex(BySymbol::scGraphic);
            (ok ? dlg->OKBtn : dlg->CancelBtn)->click();
            return dlg->result();
        });
        // The map has no symbols, so the menu's entry is off: the dialog directly.
        BySymbolDlg().SelectObjectsBySymbol(true);
        EXPECT_EQ(Selected().size(), ok ? Lines.size() : 0u);
    }
}

TEST_F(SelectionDialogs, ByPropertiesStaysBesideTheMapUntilClosed)
{
    Run("SelectObjectsByProperty");
    TSelectByPropertiesDlg& dlg = SelectByPropertiesDlg();
    // A failed ASSERT leaves the test early; the guard hides the dialog on that path too, so it
    // does not stay open for later tests.
    auto closed = qScopeGuard([&dlg] { dlg.hide(); });
    ASSERT_TRUE(dlg.isVisible());
    EXPECT_GT(dlg.PropertiesListB->count(), 0);
    dlg.CloseBtn->click();
    EXPECT_FALSE(dlg.isVisible());
}

}
