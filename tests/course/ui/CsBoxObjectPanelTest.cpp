// The object panel of the course box, offscreen, on the event fixture with
// a few description symbols of columns D and F.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include "shell/RightBox.h"
#include "course/CdSys.h"
#include "course/CsBox.h"
#include "course/CsBoxObject.h"
#include "course/CsEventFixture.h"
#include "course/ui/CsBoxDlg.h"
#include "course/ui/CsBoxObjectPanel.h"
#include "course/ui/CsOptions.h"
#include "languages/Strings.h"

using namespace CsTest;

namespace {

// The whole box dialog stands on the event here, and P reaches its object panel. Tests act through
// the panel's editors and mouse methods, then read the row of Cs->ObjectList back, so they check
// what is stored and not just what is displayed.
class CsObjectPanel : public CsEvent {
protected:
    void SetUp() override
    {
        CsEvent::SetUp();
        CsBox::ResetState();
        // The override is global, so the old value is kept for TearDown. A fixed 96 keeps pixel
        // sizes independent of the screen the test runs on.
        SavedPpi = RightBox::PpiOverride;
        RightBox::PpiOverride = 96;
        // Numbers are in thousandths: 1001 appears in a row as 1.001 and 10001 as 10.001. Column
        // indexes count from 0, so 3 is column D and 5 is column F.
        for (int32_t n : {1001, 1002, 1003})
            AddSymbol(stPointSym, n, 2)->CsCdFlags = CdSys::ColumnBit(3);
        AddSymbol(stPointSym, 10001, 2)->CsCdFlags = CdSys::ColumnBit(5);
        Dlg = std::make_unique<TCsBoxDlg>();
        Dlg->resize(268, 700);
        Dlg->show();
        Dlg->SetupCsBox();
        // Dlg owns the panel. P is a plain pointer into it and must not be used once Dlg is reset.
        P = Dlg->ObjectPanel.get();
    }
    void TearDown() override
    {
        // The dialog goes first, while the event it works on still exists. The base fixture is
        // torn down last.
        Dlg.reset();
        RightBox::PpiOverride = SavedPpi;
        CsBox::ResetState();
        CsEvent::TearDown();
    }
    // Compares field a of each row and returns the first match, or -1 when no row has the code.
    int RowOf(const QString& code) const
    {
        for (int i = 0; i < Cs->ObjectList.Count(); ++i)
            if (GetStrField(Cs->ObjectList.Strings(i), u'a') == code)
                return i;
        return -1;
    }
    // Selecting and loading are two calls: the first chooses the row, the second fills the editors
    // from it. A test that leaves out the load would look at the editors of the earlier object.
    void Pick(const char* code)
    {
        int row = RowOf(QString::fromLatin1(code));
        Dlg->SelectCsObjectInListBox(row);
        Dlg->LoadDataFromParameterStrings();
    }
    // The row number is passed on unchecked, so the code must be one the event has. The row is
    // read anew at each call, so a text kept from before an edit can be compared with a later one.
    QString Row(const char* code) const { return Cs->ObjectList.Strings(RowOf(QString::fromLatin1(code))); }
    // Control 31 with extra fields, selected.
    void Control31With(const char* fields)
    {
        const int row = RowOf(QStringLiteral("31"));
        QString s = Cs->ObjectList.Strings(row);
        // Fields f, s, d and t are taken out first, so the row holds just the given ones of these.
        // With "|s2;4" control 31 has s but no symbol in D or F and no description.
        for (QChar c : {u'f', u's', u'd', u't'})
            DeleteField(s, c);
        Cs->ObjectListSaveObject(row, s + S(fields));
        // A click on the column whose chooser is open closes it. A chooser left open by an earlier
        // step would turn the test's next CdBoxMouseDown(5) into a close, so it is shut before the
        // row is picked.
        P->CloseSymbolChooser();
        Pick("31");
    }

    std::unique_ptr<TCsBoxDlg> Dlg;
    TCsBoxObjectPanel* P = nullptr;
    int SavedPpi = 0;
};

TEST_F(CsObjectPanel, EditorsShowByTypeAndAnInvalidRowDisablesThem)
{
    struct Case {
        const char* code;
        bool description, grid, funnel;
    };
    for (const Case& c : {Case{"S1", true, true, false}, Case{"31", true, true, false}, Case{"5", true, false, true},
                          Case{"F1", false, false, false}}) {
        SCOPED_TRACE(c.code);
        Pick(c.code);
        EXPECT_TRUE(Dlg->ObjectGrp->isEnabled());
        EXPECT_EQ(Dlg->ObjectGrp->title(), s_Object + QStringLiteral(": ") + QString::fromLatin1(c.code));
        // isHidden tells the widget's own state, while isVisible would also depend on its parents
        // being shown.
        EXPECT_EQ(!P->DescB->isHidden(), c.description);
        EXPECT_EQ(!P->CdBox->isHidden(), c.grid);
        EXPECT_EQ(!P->FunnelB->isHidden(), c.funnel);
        EXPECT_FALSE(P->ClassesB->isHidden());
        EXPECT_FALSE(P->RunnersB->isHidden());
        EXPECT_TRUE(P->TextBlockB->isHidden());
        EXPECT_TRUE(P->TextCDB->isHidden());
    }
    // The description editor stores at each change, so emptying it for "no object" could write
    // into the row shown before. The kept copy of row 31 proves that it does not.
    const QString before = Row("31");
    int none = -1;
    Dlg->SelectCsObjectInListBox(none);
    Dlg->LoadDataFromParameterStrings();
    EXPECT_FALSE(Dlg->ObjectGrp->isEnabled());
    EXPECT_EQ(Dlg->ObjectGrp->title(), s_Object);
    EXPECT_FALSE(P->DescB->isEnabled());
    EXPECT_TRUE(P->DescB->text().isEmpty());
    EXPECT_EQ(Row("31"), before);
}

TEST_F(CsObjectPanel, RunnersAndClassesOfAControlFillWithoutWriting)
{
    Course("A|sS1|c31|fF1|R7");
    // Each class goes into the map's parameter strings and into the loaded ClassList, under the
    // number AppendParString returns.
    for (const char* c : {"H21|cA|r4", "D21|cA|r3"})
        Cs->ClassList.AddNum(S(c), Kmd->AppendParString(S(c), 3, 0));
    SetBoolField(Cs->OptionsPs, u'a', false);
    const QString before = Row("31");
    Pick("31");
    // The expected texts come from CsStatistik itself, so the test holds the panel to showing that
    // result and does not fix how runners are counted.
    const QString classes = CsStatistik::GetClassesFromControl(*Cs, QStringLiteral("31"));
    EXPECT_EQ(P->RunnersB->text(), QString::number(CsStatistik::GetControlStatistic(*Cs, QStringLiteral("31"))));
    EXPECT_EQ(P->ClassesB->toPlainText(), classes);
    EXPECT_EQ(P->ClassesB->toolTip(), CsBoxObject::ClassLines(classes));
    EXPECT_EQ(Row("31"), before);
}

// With no object chosen (a project just opened), the panel shows no classes
// or runners of the object, or project, shown before.
TEST_F(CsObjectPanel, NoObjectChosenShowsNoClassesOrRunners)
{
    Course("A|sS1|c31|fF1|R7");
    for (const char* c : {"H21|cA|r4", "D21|cA|r3"})
        Cs->ClassList.AddNum(S(c), Kmd->AppendParString(S(c), 3, 0));
    SetBoolField(Cs->OptionsPs, u'a', false);
    Pick("31");
    // Both editors must hold something first, or the checks for empty text below would pass on a
    // panel that was never filled.
    ASSERT_FALSE(P->ClassesB->toPlainText().isEmpty());
    ASSERT_FALSE(P->RunnersB->text().isEmpty());
    int none = -1;
    Dlg->SelectCsObjectInListBox(none);
    Dlg->LoadDataFromParameterStrings();
    EXPECT_TRUE(P->ClassesB->toPlainText().isEmpty());
    EXPECT_TRUE(P->ClassesB->toolTip().isEmpty());
    EXPECT_TRUE(P->RunnersB->text().isEmpty());
}

TEST_F(CsObjectPanel, ColumnFOpensWithItsTextSplitAndWritesNothing)
{
    struct Case {
        const char* fields;
        const char *first, *second;
        bool slope;
    };
    // A text without a separator stays whole in the first editor, so 2x3 is not split. 1.5/3
    // splits at the slash and ticks Size3B, 2;4 splits at the semicolon without the tick, and a
    // symbol in field f leaves both editors empty.
    for (const Case& c : {Case{"|s2x3", "2x3", "", false}, Case{"|s1.5/3", "1.5", "3", true},
                          Case{"|s2;4", "2", "4", false}, Case{"|f10.001", "", "", false}}) {
        SCOPED_TRACE(c.fields);
        Control31With(c.fields);
        const QString before = Row("31");
        P->CdBoxMouseDown(5);
        EXPECT_EQ(Dlg->iSelectedCdBoxColumn, 5);
        EXPECT_FALSE(P->CdSymbolBox->isHidden());
        EXPECT_FALSE(P->SizeB->isHidden());
        EXPECT_EQ(P->Size1B->text(), QString::fromLatin1(c.first));
        EXPECT_EQ(P->Size2B->text(), QString::fromLatin1(c.second));
        EXPECT_EQ(P->Size3B->isChecked(), c.slope);
        EXPECT_EQ(Row("31"), before);
        // The second click on the same column closes the chooser and sets the selected column to
        // -1, which also leaves the next case a closed chooser to start from.
        P->CdBoxMouseDown(5);
        EXPECT_EQ(Dlg->iSelectedCdBoxColumn, -1);
        EXPECT_TRUE(P->SizeB->isHidden());
    }
}

TEST_F(CsObjectPanel, DimensionEditsWriteAtOnceAndSavingEmptyEditorsKeepsTheText)
{
    Control31With("|f10.001");
    P->CdBoxMouseDown(5);
    QTest::keyClicks(P->Size1B, QStringLiteral("3"));
    EXPECT_EQ(GetStrField(Row("31"), u's'), QStringLiteral("3"));
    // Column F holds either a symbol or a dimension: typing 3 writes s and takes f10.001 out of
    // the row.
    EXPECT_FALSE(HasField(Row("31"), u'f'));
    // The tick alone already adds the slash, so 3 becomes 3/ while the second editor is still
    // empty, and typing 4 there makes it 3/4.
    QTest::mouseClick(P->Size3B, Qt::LeftButton);
    EXPECT_EQ(GetStrField(Row("31"), u's'), QStringLiteral("3/"));
    QTest::keyClicks(P->Size2B, QStringLiteral("4"));
    EXPECT_EQ(GetStrField(Row("31"), u's'), QStringLiteral("3/4"));
    QTest::mouseClick(P->Size3B, Qt::LeftButton);
    P->Size2B->clear();
    // A typed Backspace empties field s but leaves it in the row. HasField is checked apart from
    // the text, so that an emptied field is not mistaken for a removed one.
    QTest::keyClick(P->Size1B, Qt::Key_Backspace);
    EXPECT_TRUE(HasField(Row("31"), u's'));
    EXPECT_TRUE(GetStrField(Row("31"), u's').isEmpty());

    Control31With("|s2");
    P->CdBoxMouseDown(5);
    // clear() is a change by program, for which QLineEdit sends no textEdited, unlike the keys
    // typed above. The save then meets empty editors and has to keep s2 while closing the chooser.
    P->Size1B->clear();
    P->SaveDataToParamaterStrings();
    EXPECT_EQ(GetStrField(Row("31"), u's'), QStringLiteral("2"));
    EXPECT_TRUE(P->SizeB->isHidden());
    EXPECT_TRUE(P->CdSymbolBox->isHidden());
}

TEST_F(CsObjectPanel, ChosenCellsSetOrRemoveTheColumnsSymbol)
{
    Control31With("|d1.001|s2;4");
    P->CdBoxMouseDown(3);
    EXPECT_EQ(P->CdSymbolBox->Rows, 1);
    // Cells count from 0, so (1, 0) is the second of the three symbols of column D and d goes from
    // 1.001 to 1.002.
    P->CdSymbolBoxMouseDown(1, 0);
    EXPECT_EQ(GetStrField(Row("31"), u'd'), QStringLiteral("1.002"));
    EXPECT_TRUE(P->CdSymbolBox->isHidden());
    EXPECT_EQ(P->CdBoxHint(3), QString());   // the test symbols have no description
    P->CdBoxMouseDown(3);
    // Cell 7 lies past the three symbols. Choosing it removes field d instead of setting it.
    P->CdSymbolBoxMouseDown(7, 0);
    EXPECT_FALSE(HasField(Row("31"), u'd'));
    P->CdBoxMouseDown(5);
    // The reverse of typing a dimension: a symbol chosen for column F removes s2;4 and empties the
    // editor.
    P->CdSymbolBoxMouseDown(0, 0);
    EXPECT_EQ(GetStrField(Row("31"), u'f'), QStringLiteral("10.001"));
    EXPECT_FALSE(HasField(Row("31"), u's'));
    EXPECT_TRUE(P->Size1B->text().isEmpty());
}

TEST_F(CsObjectPanel, DescriptionIsStoredAtEachChange)
{
    Pick("32");
    // No save is called, so the text can reach the row just through the editor's own change
    // handling.
    QTest::keyClicks(P->DescB, QStringLiteral("ab"));
    EXPECT_EQ(GetStrField(Row("32"), u't'), QStringLiteral("ab"));
}

TEST_F(CsObjectPanel, TheAnchorOfASheetIsOneUndoStep)
{
    StartUndo();
    AddSymbol(stPointSym, 710000, 1, 4);
    const uint32_t sheet = AddCsObject(QStringLiteral("d"), QStringLiteral("D1"), 710000, Xy(5, 5));
    // The box was filled in SetUp, before the sheet existed, so it is set up again before the
    // sheet is picked.
    Dlg->SetupCsBox();
    Pick("D1");
    EXPECT_FALSE(P->TextCDB->isHidden());
    EXPECT_TRUE(P->DescB->isHidden());
    EXPECT_TRUE(P->ClassesB->isHidden());
    P->ControlDescriptionPositionRb->Buttons->button(1)->click();
    TZelkObject o(TZelkObject::TGrowOnDemand{8});
    ASSERT_TRUE(Kmd->GetObject(sheet, o, false));
    EXPECT_EQ(o.Ang, 900);
    // One undo takes Ang from 900 back to 0. The object is read from the map again, since o still
    // holds the values from before. The choice in the panel stays, which is why the save below
    // writes p as 1.
    Undo::MakeUndo();
    ASSERT_TRUE(Kmd->GetObject(sheet, o, false));
    EXPECT_EQ(o.Ang, 0);
    // Field p follows with the next save.
    P->SaveDataToParamaterStrings();
    EXPECT_EQ(GetIntField(Row("D1"), u'p', 0), 1);
    // The preview takes both choices away.
    EXPECT_TRUE(P->TextCDB->isEnabled());
    Cs->IsPreview = true;
    Dlg->UpdateControls();
    EXPECT_FALSE(P->TextCDB->isEnabled());
    EXPECT_FALSE(P->ControlDescriptionPositionRb->isEnabled());
    Cs->IsPreview = false;
}

}
