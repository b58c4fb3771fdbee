// The symbol-wide dialogs offscreen: new symbol by type, select by number,
// colour, font, type and status, and the routines the menus call.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include "shell/FeatureMenus.h"
#include "document/WorkState.h"
#include "symbols/SymbolBuilder.h"
#include "symbols/ui/AreaSymDlg.h"
#include "symbols/ui/ByColorDlg.h"
#include "symbols/ui/ByFontDlg.h"
#include "symbols/ui/NewSymDlg.h"
#include "symbols/ui/SelectSymbolByStatusDlg.h"
#include "symbols/ui/SelectSymbolBySymbolNumberDlg.h"
#include "symbols/ui/SelectSymbolBySymbolTypeDlg.h"
#include "symbols/ui/SymbolDlgFixture.h"
#include "symbols/ui/SymbolSelectUi.h"

namespace {

// Runs the symbol-wide dialogs with no user. Each fixture test appends symbols to the map, hands
// over a function that plays the user, calls the dialog's command and then reads the result from
// the symbols' Selected flags, the active index or the texts the dialog listed. The playing
// function runs inside the command, so it has to be set before the call. The routine test at the
// end needs no map and stands outside the fixture.
class SymbolSelectDialogs : public ZelkTest::TSymbolDlgFixture {
protected:
    void SetUp() override
    {
        TSymbolDlgFixture::SetUp();
        // WorkMode outlives a test and the colour test overwrites it, so its value is kept here
        // and put back in TearDown.
        SavedWorkMode = WorkMode;
    }
    void TearDown() override
    {
        WorkMode = SavedWorkMode;
        TSymbolDlgFixture::TearDown();
    }
    void Add(const QByteArray& bytes)
    {
        const QByteArray b = bytes;
        // The range constructor converts each char to uint8_t, so a byte above 127 keeps its bit
        // pattern.
        AddSymbol(std::vector<uint8_t>(b.begin(), b.end()));
    }
    // Gives the numbers in list order, so a comparison with it fails on a missing symbol, an extra
    // one or a different order.
    std::vector<int32_t> Selected() const
    {
        std::vector<int32_t> n;
        const TSymList& list = Kmd->Symbols->SymList;
        for (int i = 0; i < list.Count(); ++i)
            if (list.GetSym(i)->Selected)
                n.push_back(list.GetSym(i)->SymNum);
        return n;
    }
    template <class Dlg> void Answer(std::function<int(Dlg&)> answer)
    {
        // The function is captured by value because the parameter is gone by the time the dialog
        // opens. The cast is unchecked: the next dialog to open must really be a Dlg.
        Platform::SetModalAnswerer([answer](QDialog& d) { return answer(static_cast<Dlg&>(d)); });
    }
    int32_t SavedWorkMode = 0;
};

TEST_F(SymbolSelectDialogs, ByNumberListsByPaddedNumberAndMakesTheChoiceActive)
{
    // Numbers count in thousandths, so 2500 shows as 2.500. They are added out of order, and
    // sorted as plain text 101.000 would come before 2.500; the expected rows follow the numeric
    // value.
    for (int32_t n : {101000, 1234567000, 2500, 1000})
        Add(SymTest::PointSymbol(n, {}));
    // Selected beforehand so that the empty selection at the end proves the command clears old
    // flags.
    Kmd->Symbols->SymList.GetSym(0)->Selected = 1;
    QStringList shown;
    Answer<TSelectSymbolBySymbolNumberDlg>([&](TSelectSymbolBySymbolNumberDlg& d) {
        for (int i = 0; i < d.SymbolCb->count(); ++i)
            shown << d.SymbolCb->itemText(i);
        d.SymbolCb->setCurrentIndex(1);
        return int(QDialog::Accepted);
    });
    SelectSymbolBySymbolNumberDlg().Command();
    // Stops the test here on a wrong count, since the next lines index four rows.
    ASSERT_EQ(shown.size(), 4);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("1.000")));
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("2.500")));
    EXPECT_TRUE(shown[2].startsWith(QStringLiteral("101.000")));
    EXPECT_TRUE(shown[3].startsWith(QStringLiteral("1234567.000")));
    // SymIndex is a position in SymList, not a symbol number, so the choice is checked through the
    // list.
    EXPECT_EQ(Kmd->Symbols->SymList.GetSym(Kmd->Symbols->SymIndex)->SymNum, 2500);
    EXPECT_TRUE(Selected().empty());
}

TEST_F(SymbolSelectDialogs, ByColourSelectsItsUsersAndEndsInEditPoint)
{
    Add(SymTest::LineSymbol(1000, 5, 20));
    Add(SymTest::LineSymbol(2000, 0, 20));
    Add(SymTest::LineSymbol(3000, 5, 30));
    struct Case {
        const char* what;
        int item;   // -1 cancels
        int32_t workMode, workModeAfter;
        std::vector<int32_t> selected;
    };
    // The cases share one map and run in order: the cancel case expects 2000 because the black
    // case left it selected. They also pin that modes 8 and 13 both end as 17, the latter even on
    // cancel, while 18 stays.
    const Case cases[] = {
        {"blue: two symbols, multi mode", 1, 8, 17, {1000, 3000}},
        {"black: one symbol becomes active", 0, 18, 18, {2000}},
        {"cancel: the flags as they were", -1, 13, 17, {2000}},
    };
    QStringList items;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkMode = c.workMode;
        Answer<TByColorDlg>([&](TByColorDlg& d) {
            // The function runs once per case; without the clearing the rows of all three runs
            // would pile up.
            items.clear();
            for (int i = 0; i < d.ColorB->count(); ++i)
                items << d.ColorB->itemText(i);
            if (c.item < 0)
                return int(QDialog::Rejected);
            d.ColorB->setCurrentIndex(c.item);
            return int(QDialog::Accepted);
        });
        ByColorDlg().Command();
        EXPECT_EQ(Selected(), c.selected);
        // A single hit becomes active: 2000 sits at position 1. With two hits no symbol is active,
        // hence -1.
        EXPECT_EQ(Kmd->Symbols->SymIndex, c.selected.size() == 1 ? 1 : -1);
        EXPECT_EQ(WorkMode, c.workModeAfter);
    }
    EXPECT_EQ(items, (QStringList{QStringLiteral("0 Black"), QStringLiteral("5 Blue")}));
}

TEST_F(SymbolSelectDialogs, ByColourNobodyUsesSelectsNothing)
{
    Add(SymTest::LineSymbol(1000, 0, 20));
    // Goes in behind the fixture's two colours, so its row is 2 although its number is 9.
    Kmd->Colors->InsertColor(2, MakeColorString(QStringLiteral("Green"), 9, 100, 0, 100, 0, false, 100));
    Answer<TByColorDlg>([](TByColorDlg& d) {
        d.ColorB->setCurrentIndex(2);
        return int(QDialog::Accepted);
    });
    ByColorDlg().Command();
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(Kmd->Symbols->SymIndex, -1);
}

TEST_F(SymbolSelectDialogs, ByFontListsANameOnceAndSelectsEveryLetterCase)
{
    Add(SymTest::TextSymbol(1000, "Arial", 100, 0));
    Add(SymTest::TextSymbol(2000, "ARIAL", 100, 0));
    Add(SymTest::TextSymbol(3000, "Liberation Serif", 100, 0));
    QStringList items;
    Answer<TByFontDlg>([&](TByFontDlg& d) {
        for (int i = 0; i < d.FontB->count(); ++i)
            items << d.FontB->itemText(i);
        d.FontB->setCurrentIndex(0);
        return int(QDialog::Accepted);
    });
    ByFontDlg().SelectByFont();
    // Arial and ARIAL share one row, spelled as in the first symbol, and picking that row selects
    // both.
    EXPECT_EQ(items, (QStringList{QStringLiteral("Arial"), QStringLiteral("Liberation Serif")}));
    EXPECT_EQ(Selected(), (std::vector<int32_t>{1000, 2000}));
}

TEST_F(SymbolSelectDialogs, ByTypeAndByStatusReplaceTheSelection)
{
    Add(SymTest::PointSymbol(1000, {}));
    Add(SymTest::LineSymbol(2000, 0, 20));
    Add(SymTest::LineSymbol(3000, 0, 20));
    Add(SymTest::TextSymbol(4000, "Arial", 100, 0));
    TSymList& list = Kmd->Symbols->SymList;
    // A point symbol, so the line choice below must drop it as well as add its own.
    list.GetSym(0)->Selected = 1;
    // The value is 18, so a status test for equality with 2 would miss this symbol; the hidden bit
    // has to be tested alone.
    list.GetSym(2)->Status = 2 | 16;   // hidden, and marked for the while
    list.GetSym(3)->Status = 1;
    Answer<TSelectSymbolBySymbolTypeDlg>([](TSelectSymbolBySymbolTypeDlg& d) {
        EXPECT_FALSE(d.PointSymbolB->isChecked());   // every use starts empty
        d.LineSymbolB->setChecked(true);
        return int(QDialog::Accepted);
    });
    SelectSymbolBySymbolTypeDlg().Command();
    EXPECT_EQ(Selected(), (std::vector<int32_t>{2000, 3000}));

    Answer<TSelectSymbolByStatusDlg>([](TSelectSymbolByStatusDlg& d) {
        // Two ticked boxes add up: 3000 comes in as hidden, 4000 through its status 1.
        d.HiddenB->setChecked(true);
        d.ProtectedB->setChecked(true);
        return int(QDialog::Accepted);
    });
    SelectSymbolByStatusDlg().Command();
    EXPECT_EQ(Selected(), (std::vector<int32_t>{3000, 4000}));

    // Nothing checked selects nothing; Cancel changes nothing.
    Answer<TSelectSymbolByStatusDlg>([](TSelectSymbolByStatusDlg& d) {
        // Ticks boxes before cancelling, so a dialog that applied them regardless would change the
        // selection.
        d.SelectAllBtn->click();
        return int(QDialog::Rejected);
    });
    SelectSymbolByStatusDlg().Command();
    EXPECT_EQ(Selected(), (std::vector<int32_t>{3000, 4000}));
    Answer<TSelectSymbolBySymbolTypeDlg>([](TSelectSymbolBySymbolTypeDlg&) { return int(QDialog::Accepted); });
    SelectSymbolBySymbolTypeDlg().Command();
    EXPECT_TRUE(Selected().empty());
}

// One symbol of each type 1-7 (number = type × 1000): each box ticked alone
// selects its own type and no other; the second text kind (5) has no box, so
// neither the text nor the line-text box takes it, and all boxes leave it out.
TEST_F(SymbolSelectDialogs, EachTypeBoxAloneSelectsExactlyItsType)
{
    Add(SymTest::PointSymbol(1000, {}));
    Add(SymTest::LineSymbol(2000, 0, 20));
    Add(SymTest::AreaSymbol(3000));
    Add(SymTest::TextSymbol(4000, "Arial", 100, 0));
    // Built field by field at fixed offsets: the font name at 796 and two 16-bit values at 830 and
    // 832, in a record of 1036 bytes.
    SymTest::RecordBytes multiText(stMultiTextSym, 1036);
    multiText.Number(5000).ShortString(796, "Arial").I16(830, 100).I16(832, 400);
    Add(multiText.Finish());
    Add(SymTest::LineTextSymbol(6000, 100, 0));
    Add(SymTest::RectSymbol(7000, 0, 20));
    const TSymList& list = Kmd->Symbols->SymList;
    // Guards the loop below, which reads positions 0 to 6 and checks that types 1 to 7 lie there
    // in order.
    ASSERT_EQ(list.Count(), 7);
    for (int i = 0; i < 7; ++i)
        ASSERT_EQ(list.GetSym(i)->Otp, i + 1);

    using TBox = QCheckBox* TSelectSymbolBySymbolTypeDlg::*;
    const struct {
        const char* Box;
        // A pointer to member, because the dialog to apply it to is only known once the answer
        // runs.
        TBox Member;
        std::vector<int32_t> Selects;
    } cases[] = {
        {"point", &TSelectSymbolBySymbolTypeDlg::PointSymbolB, {1000}},
        {"line", &TSelectSymbolBySymbolTypeDlg::LineSymbolB, {2000}},
        {"area", &TSelectSymbolBySymbolTypeDlg::AreaSymbolB, {3000}},
        {"text", &TSelectSymbolBySymbolTypeDlg::TextSymbolB, {4000}},
        {"line text", &TSelectSymbolBySymbolTypeDlg::LinetextSymbolB, {6000}},
        {"rectangle", &TSelectSymbolBySymbolTypeDlg::RectangleSymbolB, {7000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Box);
        Answer<TSelectSymbolBySymbolTypeDlg>([&c](TSelectSymbolBySymbolTypeDlg& d) {
            (d.*c.Member)->setChecked(true);
            return int(QDialog::Accepted);
        });
        // Each round starts with the previous type still selected, so the comparison also shows
        // that the old choice is replaced.
        SelectSymbolBySymbolTypeDlg().Command();
        EXPECT_EQ(Selected(), c.Selects);
    }
    Answer<TSelectSymbolBySymbolTypeDlg>([](TSelectSymbolBySymbolTypeDlg& d) {
        d.SelectAllBtn->click();
        return int(QDialog::Accepted);
    });
    SelectSymbolBySymbolTypeDlg().Command();
    EXPECT_EQ(Selected(), (std::vector<int32_t>{1000, 2000, 3000, 4000, 6000, 7000}));
}

TEST_F(SymbolSelectDialogs, NewSymbolOpensTheChosenTypesDialog)
{
    std::vector<std::string> shown;
    // Set directly instead of through Answer, since two dialogs of different types pass through
    // this one function; the dynamic_cast tells them apart.
    Platform::SetModalAnswerer([&](QDialog& d) {
        shown.push_back(d.objectName().toStdString());
        if (auto* dlg = dynamic_cast<TNewSymDlg*>(&d)) {
            EXPECT_TRUE(dlg->SymTpItems[0]->isChecked());
            dlg->SymTpItems[2]->setChecked(true);
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
    NewSymDlg().Command();
    // Exactly the type choice and then one editor must have opened; shown[1] is read next.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], AreaSymDlg().objectName().toStdString());
}

TEST(SymbolSelectRoutines, RegisteredUnderTheMenusNamesAndRemovedAgain)
{
    const char* names[] = {"TNewSymDlg.Command", "TSelectSymbolBySymbolNumberDlg.Command", "TByColorDlg.Command",
                           "TByFontDlg.SelectByFont", "TSelectSymbolBySymbolTypeDlg.Command",
                           "TSelectSymbolByStatusDlg.Command", "TSymbolReplaceFontDlg.Command",
                           "TSymbolReplaceColorDlg.Command"};
    SymbolSelectUi::Install();
    // EXPECT lets the loop run on after a missing name, so Uninstall is still reached.
    for (const char* n : names)
        EXPECT_TRUE(FeatureMenus::HasRoutine(QString::fromLatin1(n))) << n;
    SymbolSelectUi::Uninstall();
    for (const char* n : names)
        EXPECT_FALSE(FeatureMenus::HasRoutine(QString::fromLatin1(n))) << n;
}

}
