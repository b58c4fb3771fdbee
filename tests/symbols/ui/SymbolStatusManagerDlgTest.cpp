// The status manager's dialog: saving a set (and refusing to replace one on
// Cancel), loading it, deleting, and the export and import of selected sets.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "document/Files.h"
#include "document/Kmd.h"
#include "platform/PlatformMessages.h"
#include "support/TestSupport.h"
#include "symbols/SymbolBuilder.h"
#include "symbols/SymbolStatusManager.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"
#include "symbols/ui/SymbolStatusManagerDlg.h"

namespace {

// Two open maps share one dialog: A has symbols 101000 and 102000, B has just 102000. The
// difference shows what happens when a set names a symbol that the map lacks.
class StatusManagerDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        for (auto [file, kmd] : {std::pair{QStringLiteral("a.kmd"), &A}, {QStringLiteral("b.kmd"), &B}}) {
            const QString name = Folder.File(file);
            ASSERT_TRUE(WriteNewMapFile(name, false));
            ASSERT_TRUE(OpenKmd(name, name, false, false, *kmd, true));
        }
        for (int32_t n : {101000, 102000})
            ASSERT_EQ(Symbols::AppendSymbol(A, SymTest::Make(SymTest::PointSymbol(n, {}))), n);
        ASSERT_EQ(Symbols::AppendSymbol(B, SymTest::Make(SymTest::PointSymbol(102000, {}))), 102000);
        SetCurrentKmd(A);
    }
    void TearDown() override
    {
        // The dialog object outlives the test, so it is closed and its list and edit box are
        // emptied before the maps it showed are released.
        TSymbolStatusManagerDlg& d = SymbolStatusManagerDlg();
        d.close();
        d.SymbolStatusLb->clear();
        d.SaveNameE->clear();
        SetCurrentKmd(nullptr);
        ReleaseMap(A);
        ReleaseMap(B);
        ZelkTest::InstallRecordingAnswerers();
    }
    PBaseSym Sym(TKmd* k, int i) { return k->Symbols->SymList.GetSym(i); }
    void Select(const std::vector<int>& rows)
    {
        QListWidget* lb = SymbolStatusManagerDlg().SymbolStatusLb;
        lb->clearSelection();
        for (int r : rows) {
            lb->item(r)->setSelected(true);
            // The Select flag adds the row to the selection; a plain setCurrentRow would drop the
            // rows selected before it.
            lb->setCurrentRow(r, QItemSelectionModel::Select);
        }
    }

    ZelkTest::TTempFolder Folder;
    TKmd* A = nullptr;
    TKmd* B = nullptr;
};

TEST_F(StatusManagerDialog, SavesLoadsDeletesAndExchangesSets)
{
    TSymbolStatusManagerDlg& d = SymbolStatusManagerDlg();
    EXPECT_TRUE(TSymbolStatusManagerDlg::IsFunctionEnabled());
    d.Command();
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.LoadBtn->isEnabled());

    // An empty name is refused with a report.
    d.SaveNameE->setText(QStringLiteral("  "));
    // Two blanks count as an empty name, so one box appears and nothing is stored.
    d.SaveBtnClick();
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(A->Symbols->StatusManagerList.Count(), 0);

    d.SaveNameE->setText(QStringLiteral(" Day "));
    d.SaveBtnClick();
    // The status changes between the two saves, so Day holds 0 for both symbols while Night holds
    // 2 for 102000.
    Sym(A, 1)->Status = 2;
    d.SaveNameE->setText(QStringLiteral("Night"));
    d.SaveBtnClick();
    ASSERT_EQ(d.SymbolStatusLb->count(), 2);

    // The same name again, Cancel: nothing changes.
    Sym(A, 0)->Status = 1;
    ZelkTest::ResetBoxes();
    ZelkTest::QueueAnswers({int(Platform::IDCANCEL)});
    // Lower case on purpose: "day" must be found as the existing "Day", or no question would be
    // asked and a third set would appear.
    d.SaveNameE->setText(QStringLiteral("day"));
    d.SaveBtnClick();
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    // Symbol 101000 has status 1 by now, so the 0 in the string proves that Cancel kept the old
    // set.
    EXPECT_EQ(A->Symbols->StatusManagerList.Strings(0), QStringLiteral("Day\ts101000|0|102000|0"));

    // Loading Day brings both symbols back to normal and names the edit box.
    Select({0});
    EXPECT_TRUE(d.LoadBtn->isEnabled());
    d.LoadBtnClick();
    EXPECT_EQ(Sym(A, 0)->Status, 0);
    EXPECT_EQ(Sym(A, 1)->Status, 0);
    EXPECT_EQ(d.SaveNameE->text(), QStringLiteral("Day"));

    // Both sets out to a file and into the other map.
    const QString file = Folder.File(QStringLiteral("sets.xml"));
    Select({0, 1});
    d.ExportBtnClick(file);
    SetCurrentKmd(B);
    // Switching the current map does not by itself refill the dialog; the list is reloaded here so
    // that the import adds to B's sets and not to those shown for A.
    d.LoadDataFromParameterStrings();
    d.ImportBtnClick(file);
    ASSERT_EQ(d.SymbolStatusLb->count(), 2);
    EXPECT_EQ(d.SymbolStatusLb->item(1)->text(), QStringLiteral("Night"));
    Select({1});
    d.LoadBtnClick();
    // Night also names 101000, which B lacks. That entry is passed over, and 102000, index 0 in B,
    // gets its status 2.
    EXPECT_EQ(Sym(B, 0)->Status, 2);

    // Delete, OK: the selected set goes and the list is stored.
    ZelkTest::QueueAnswers({int(Platform::IDOK)});
    // Row 1, Night, is still selected from the load above, so Day remains. The list is then read
    // back from B's stored strings, not from the widget.
    d.DeleteBtnClick();
    ASSERT_EQ(d.SymbolStatusLb->count(), 1);
    TNumStringList stored;
    B->LoadPStringList(stored, StatusManagerRecType);
    ASSERT_EQ(stored.Count(), 1);
    EXPECT_EQ(GetFirstField(stored.Strings(0)), QStringLiteral("Day"));

    // The command works as a switch: called while the dialog is visible, it closes it.
    d.Command();
    EXPECT_FALSE(d.isVisible());
}

} // namespace
