// The colour table editor offscreen: cells set, committed by moving on or by
// Close, and the stored colour strings compared; refusals with their message.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "support/TestSupport.h"
#include "symbols/ColorTable.h"
#include "symbols/Colors.h"
#include "symbols/ui/ColorPickerDlg.h"
#include "symbols/ui/ColorsDlg.h"
#include "platform/PlatformModal.h"

using namespace ColorTable;

namespace {

// Each test starts from a fresh map holding colours C1 to C5, numbered 1 to 5, plus one object
// drawn in colour 5, with the dialog already open on it. The tests call the dialog's handlers
// directly and then compare three places that can differ for a while: the grid cells, the map's
// ColorList and the stored colour records read by Stored.
class ColorsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Boxes recorded by an earlier test would otherwise be taken for this test's own by
        // LastBox and the empty checks.
        ZelkTest::ResetBoxes();
        const QString name = Folder.File(QStringLiteral("table.kmd"));
        ASSERT_TRUE(WriteNewMapFile(name, false));
        ASSERT_TRUE(OpenKmd(name, name, false, false, Kmd, true));
        SetCurrentKmd(Kmd);
        MapIsOpen = true;
        // Colour n sits at position n - 1 and has black 20 * n, so row 4 is colour 5 with 100 %
        // black and row 0 is colour 1 with 20 %.
        for (int n = 1; n <= 5; ++n)
            Kmd->ColorList.AddNum(MakeColorString(QStringLiteral("C%1").arg(n), n, 0, 0, 0, 20.0 * n, false, 100), 0);
        // Stored reads the records of the map and not the list in memory, so the list has to be
        // written out before the first comparison.
        SaveColorTable(*Kmd);
        // A graphic object in colour 5.
        LMain.Init(symGraphicObject, 2, 0, 0);
        // Only colour 5 is in use. That gives row 4 its usage count of 1 and makes deleting it ask
        // a question, while colours 1 to 4 go silently.
        LMain.Col = 5;
        LMain.AddPoint({0, 0});
        LMain.AddPoint({25600, 0});
        ASSERT_TRUE(Kmd->AppendObject(0, 0, 1, false, false));
        // The fixture borrows this dialog and does not delete it; TearDown only hides it.
        // Open(false) shows the usage column, Open(true) hides it.
        Dlg = &ColorsDlg();
        Dlg->Open(false);
    }
    void TearDown() override
    {
        // The dialog is hidden while its map still exists, and the map is released only once it is
        // no longer the current one.
        Dlg->hide();
        SetCurrentKmd(nullptr);
        MapIsOpen = false;
        ReleaseMap(Kmd);
        ZelkTest::InstallInterfaceAnswerers();
    }
    // Stands in for typing into a cell without committing it: the change reaches the stored
    // strings only when the test then moves to another cell or closes the dialog.
    void Type(int row, int column, const QString& text)
    {
        Dlg->ListG->setCurrentCell(row, column);
        // The old text has to be taken before the cell is overwritten below.
        Dlg->sOldValue = Dlg->ListG->item(row, column)->text();
        // ListGSetEditText may rewrite the text it is given, as when 150 becomes 100, so it works
        // on a copy and the cell receives what comes back.
        QString t = text;
        Dlg->ListGSetEditText(row, column, t);
        Dlg->ListG->item(row, column)->setText(t);
    }
    // Loads the colour records into a list of its own on each call, so it shows what has been
    // committed and not what the grid displays. A position past the end gives an empty string,
    // which fails a comparison instead of reading out of range.
    QString Stored(int position)
    {
        TNumStringList back;
        Kmd->LoadPStringList(back, ColorRecType);
        return position < back.Count() ? back.Strings(position) : QString();
    }
    QString LastBox() const
    {
        return ZelkTest::ShownBoxes().empty() ? QString() : ZelkTest::ShownBoxes().back().Request.Text;
    }
    ZelkTest::TTempFolder Folder;
    TKmd* Kmd = nullptr;
    TColorsDlg* Dlg = nullptr;
};

}

TEST_F(ColorsDialog, LoadsTheTableWithUsage)
{
    ASSERT_EQ(Dlg->ListG->rowCount(), 5);
    EXPECT_EQ(Dlg->ListG->item(4, colNumber)->text(), "5");
    EXPECT_EQ(Dlg->ListG->item(4, colBlack)->text(), "100");
    // The count comes from the fixture's single object in colour 5; row 3, colour 4, has none.
    EXPECT_EQ(Dlg->ListG->item(4, colMap)->text(), "1");
    EXPECT_EQ(Dlg->ListG->item(3, colMap)->text(), "0");
    // Colours 1 to 4 are unused, so there is something to delete.
    EXPECT_TRUE(Dlg->DelUnusedBtn->isEnabled());
    Dlg->hide();
    Dlg->Open(true);
    EXPECT_TRUE(Dlg->ListG->isColumnHidden(colMap));
    EXPECT_FALSE(Dlg->DelUnusedBtn->isVisible());
    EXPECT_FALSE(Dlg->RedrawScreenWhenChangingAColorCb->isChecked());
    Dlg->RedrawScreenWhenChangingAColorCb->setChecked(true);
}

// Moving to another column of the same row is enough to commit. Renumbering colour 5 to 7 must
// change the map's object as well as the table, or the object would point at a number that no
// longer exists.
TEST_F(ColorsDialog, RenumberingCommittedByMovingOn)
{
    Type(4, colNumber, QStringLiteral("7"));
    Dlg->ListG->setCurrentCell(4, colName);
    EXPECT_EQ(GetIntField(Stored(4), u'n', -1), 7);
    TZelkObject o;
    ASSERT_TRUE(Kmd->GetObject(1, o, false));
    EXPECT_EQ(o.Col, 7);
}

TEST_F(ColorsDialog, NumbersRefused)
{
    struct Case { const char* text; const QString* message; int stored; };
    // 3 already belongs to C3, 32001 lies just above the limit, and 32000 is the limit itself and
    // is accepted. The accepted case comes last because it changes the number of row 4, which the
    // refused cases expect to stay 5.
    const Case cases[] = {{"3", &s_ColorNumberUsed, 5}, {"32001", &s_MustBetween, 5}, {"32000", nullptr, 32000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ZelkTest::ResetBoxes();
        Type(4, colNumber, QString::fromLatin1(c.text));
        Dlg->ListG->setCurrentCell(4, colName);
        EXPECT_EQ(GetIntField(Stored(4), u'n', -1), c.stored);
        if (c.message) {
            // Only the part of the message before its first semicolon is compared, and the box has
            // to begin with it.
            EXPECT_TRUE(LastBox().startsWith(c.message->section(QLatin1Char(';'), 0, 0))) << LastBox().toStdString();
            // The refused cell stays current.
            EXPECT_EQ(Dlg->ListG->currentColumn(), colNumber);
            // The refused text is still in the cell, so the valid number is put back before the
            // next case starts.
            Dlg->ListG->item(4, colNumber)->setText(QStringLiteral("5"));
        }
    }
}

// The correction happens while the text is being entered, inside Type, before anything is
// committed.
TEST_F(ColorsDialog, TypingIsCorrectedAtOnce)
{
    Type(0, colCyan, QStringLiteral("150"));
    EXPECT_EQ(LastBox(), "Entered value is bigger than 100!");
    // The mask keeps only the icon bits of the message box style, so the choice of buttons does
    // not affect the comparison.
    EXPECT_EQ(ZelkTest::ShownBoxes().back().Request.Style & 0xF0, Platform::MB_ICONERROR);
    EXPECT_EQ(Dlg->ListG->item(0, colCyan)->text(), "100");
    // A text that is no number leaves the cell at the 100 it held before.
    Type(0, colCyan, QStringLiteral("4x"));
    EXPECT_EQ(Dlg->ListG->item(0, colCyan)->text(), "100");
    // Close commits the cell that is still current, which is how the corrected 100 reaches the c
    // field.
    Dlg->CloseBtnClick();
    EXPECT_EQ(GetFloatField(Stored(0), u'c', -1), 100.0);
}

// A click on the overprint cell flips the grid at once, while the stored string keeps its old 0.
// The later click on row 2 leaves row 1, and that commits the 1.
TEST_F(ColorsDialog, OverprintReachesTheStringAtTheNextCommit)
{
    Dlg->ListGMouseUp(1, colOverprint);
    EXPECT_EQ(Dlg->ListG->item(1, colOverprint)->text(), "1");
    EXPECT_EQ(GetStrField(Stored(1), u'o'), "0");
    Dlg->ListGMouseUp(2, colSwatch);
    EXPECT_EQ(GetStrField(Stored(1), u'o'), "1");
}

TEST_F(ColorsDialog, EmptyOpacityIsRefusedAndTheCloseBoxCommits)
{
    Type(2, colOpacity, QString());
    // An empty opacity blocks closing: the window stays open and the stored value remains 100.
    // Once the cell holds 40, the same close call both commits and succeeds.
    EXPECT_FALSE(Dlg->close());
    EXPECT_TRUE(Dlg->isVisible());
    EXPECT_EQ(GetIntField(Stored(2), u't', -1), 100);
    Dlg->ListG->item(2, colOpacity)->setText(QStringLiteral("40"));
    EXPECT_TRUE(Dlg->close());
    EXPECT_EQ(GetIntField(Stored(2), u't', -1), 40);
}

TEST_F(ColorsDialog, DeletingAUsedColourAsksFirst)
{
    Dlg->ListGMouseUp(4, colName);
    // The answer has to be queued before the click, because the question is asked and answered
    // inside DeleteRowBtnClick.
    ZelkTest::QueueAnswers({Platform::IDCANCEL});
    Dlg->DeleteRowBtnClick();
    EXPECT_EQ(Kmd->ColorList.Count(), 5);
    ASSERT_FALSE(ZelkTest::ShownBoxes().empty());
    EXPECT_TRUE(LastBox().contains(QStringLiteral("\"C5\"")));
    ZelkTest::QueueAnswers({Platform::IDOK});
    Dlg->DeleteRowBtnClick();
    EXPECT_EQ(Kmd->ColorList.Count(), 4);
    // An unused colour goes without a question.
    ZelkTest::ResetBoxes();
    Dlg->ListGMouseUp(0, colName);
    Dlg->DeleteRowBtnClick();
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    EXPECT_EQ(Kmd->ColorList.Count(), 3);
}

TEST_F(ColorsDialog, TitlesAndRowNumbersShowWhole)
{
    // The real English texts are needed here, since both the column widths and the wording of the
    // question depend on them.
    const ZelkTest::TEnglishTexts english;
    ASSERT_TRUE(english.Loaded);
    // Twelve colours bring two-digit row numbers, which need a wider row header than the fixture's
    // five.
    for (int n = 6; n <= 12; ++n)
        Kmd->ColorList.AddNum(MakeColorString(QStringLiteral("C%1").arg(n), n, 0, 0, 0, 0, false, 100), 0);
    SaveColorTable(*Kmd);
    // The dialog is opened again so that it loads the longer table and sizes its columns for it.
    Dlg->hide();
    Dlg->Open(false);
    QHeaderView* top = Dlg->ListG->horizontalHeader();
    for (int c = 0; c < Dlg->ListG->columnCount(); ++c) {
        SCOPED_TRACE(top->model()->headerData(c, Qt::Horizontal).toString().toStdString());
        if (!Dlg->ListG->isColumnHidden(c)) {
            EXPECT_GE(Dlg->ListG->columnWidth(c), top->sectionSizeHint(c));
        }
    }
    QHeaderView* left = Dlg->ListG->verticalHeader();
    EXPECT_GE(left->width(), left->sizeHint().width());
    // The question reads as a sentence: the uses follow after a blank.
    Dlg->ListGMouseUp(4, colName);
    ZelkTest::QueueAnswers({Platform::IDCANCEL});
    Dlg->DeleteRowBtnClick();
    EXPECT_TRUE(LastBox().contains(QStringLiteral("\"C5\"? (") + s_UsedInMap + QLatin1Char(')')))
        << LastBox().toStdString();
}

TEST_F(ColorsDialog, DeletingTheLastColourLeavesANewOne)
{
    // Colours 1 to 4 are deleted from the front without a question, until the used colour 5 is
    // first in the list. The count is tested first so that Strings(0) is not read from an empty
    // list.
    while (Kmd->ColorList.Count() > 0 && GetIntField(Kmd->ColorList.Strings(0), u'n', 0) != 5) {
        Dlg->ListGMouseUp(0, colName);
        Dlg->DeleteRowBtnClick();
    }
    // Only this last deletion concerns a used colour, so only it needs an answer.
    ZelkTest::QueueAnswers({Platform::IDOK});
    Dlg->ListGMouseUp(0, colName);
    Dlg->DeleteRowBtnClick();
    ASSERT_EQ(Kmd->ColorList.Count(), 1);
    EXPECT_EQ(Dlg->ListG->item(0, colName)->text(), "NEW COLOR");
    // The new row already shows its name in the grid, but the stored string still has an empty
    // name before the tab. The name gets there with the commit made by Close.
    EXPECT_EQ(Stored(0), "\tn1");
    EXPECT_EQ(Dlg->ListG->currentColumn(), colName);
    Dlg->CloseBtnClick();
    EXPECT_EQ(Stored(0), "NEW COLOR\tn1");
}

TEST_F(ColorsDialog, PickerSetsTheProcessPercentages)
{
    Dlg->ListGMouseUp(0, colName);
    // The answerer runs in place of the user while the picker is open. Both returns are cast to
    // int because a lambda with a deduced return type needs the same type from each of them.
    Platform::SetModalAnswerer([](QDialog& d) {
        auto* picker = dynamic_cast<TColorPickerDlg*>(&d);
        if (!picker)
            return int(QDialog::Rejected);
        picker->ColorCyanE->setValue(33);
        return int(Platform::IDOK);
    });
    Dlg->ChooseColorFromColorPickerBtnClick();
    EXPECT_EQ(Dlg->ListG->item(0, colCyan)->text(), "33");
    // The picked value is stored at once, without moving to another cell first.
    EXPECT_EQ(GetStrField(Stored(0), u'c'), "33");
}

TEST_F(ColorsDialog, Search)
{
    // The search ignores case, so c3 finds C3. A hit is listed as number, dash and name, and
    // clicking it selects row 2, the position of colour 3.
    Dlg->FindColorEdit->setText(QStringLiteral("c3"));
    ASSERT_EQ(Dlg->FindColorList->count(), 1);
    EXPECT_EQ(Dlg->FindColorList->item(0)->text(), "3 - C3");
    Dlg->FindColorListClick(0);
    EXPECT_EQ(Dlg->ListG->currentRow(), 2);
    Dlg->FindColorEdit->setText(QStringLiteral("1"));
    EXPECT_EQ(Dlg->FindColorList->count(), 1);
    Dlg->FindColorEdit->clear();
    EXPECT_FALSE(Dlg->FindColorList->isVisible());
}

TEST_F(ColorsDialog, DraggingARowMovesTheColour)
{
    // Taking row 0 out of 1 2 3 4 5 leaves 2 3 4 5, and putting it in at position 3 gives 2 3 4 1
    // 5. The list, the grid and the stored records must all agree on that order.
    Dlg->ListGRowMoved(0, 3);
    QList<int> numbers;
    for (int i = 0; i < Kmd->ColorList.Count(); ++i)
        numbers << GetIntField(Kmd->ColorList.Strings(i), u'n', 0);
    EXPECT_EQ(numbers, (QList<int>{2, 3, 4, 1, 5}));
    EXPECT_EQ(Dlg->ListG->item(3, colNumber)->text(), "1");
    EXPECT_EQ(GetIntField(Stored(3), u'n', 0), 1);
}

// The grid still holds a name typed for the first map when the current map changes. AddBtnClick
// then only reloads the grid from the new map: no colour is added there, and the typed name
// reaches neither map, so the first one still stores C1.
TEST_F(ColorsDialog, AnotherCurrentDocumentReloadsTheTableFirst)
{
    const QString name = Folder.File(QStringLiteral("other.kmd"));
    ASSERT_TRUE(WriteNewMapFile(name, false));
    TKmd* other = nullptr;
    ASSERT_TRUE(OpenKmd(name, name, false, false, other, true));
    other->ColorList.AddNum(MakeColorString(QStringLiteral("Only"), 9, 0, 0, 0, 0, false, 100), 0);
    Type(0, colName, QStringLiteral("Typed for the first map"));
    SetCurrentKmd(other);
    Dlg->AddBtnClick();
    EXPECT_EQ(other->ColorList.Count(), 1);
    ASSERT_EQ(Dlg->ListG->rowCount(), 1);
    EXPECT_EQ(Dlg->ListG->item(0, colName)->text(), "Only");
    EXPECT_EQ(GetFirstField(Stored(0)), "C1");
    // The fixture's map is made current again before the other one is released, and TearDown
    // releases only its own.
    SetCurrentKmd(Kmd);
    ReleaseMap(other);
}

TEST_F(ColorsDialog, DeleteUnusedKeepsWhatIsUsedAndNothingWithShift)
{
    Dlg->hide();
    Dlg->Open(true);
    // After Open(true) the handler must leave all five colours alone, even when it is called
    // directly.
    Dlg->DelUnusedBtnClick();
    EXPECT_EQ(Kmd->ColorList.Count(), 5);
    Dlg->hide();
    Dlg->Open(false);
    Dlg->RedrawScreenWhenChangingAColorCb->setChecked(true);
    ZelkTest::QueueAnswers({Platform::IDOK});
    Dlg->DelUnusedBtnClick();
    ASSERT_EQ(Kmd->ColorList.Count(), 1);
    EXPECT_EQ(GetIntField(Stored(0), u'n', 0), 5);
    // Only the used colour 5 is left, so there is nothing more to delete.
    EXPECT_FALSE(Dlg->DelUnusedBtn->isEnabled());
}
