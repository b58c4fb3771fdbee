// The courses dialog, the course picker and the course-object dialog,
// answered in place of the user.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "course/CsAutoCd.h"
#include "course/CsCoursesTable.h"
#include "course/CsEventFixture.h"
#include "course/ui/CsCourses.h"
#include "course/ui/CsObject.h"
#include "course/ui/CsSelectOneCourse.h"
#include "languages/Strings.h"
#include "platform/PlatformModal.h"

using namespace CsTest;

namespace {

// Works the courses dialog, the course picker and the course-object dialog through an answerer and
// then checks the course list and the map's objects. Edits in the courses dialog reach the
// document while it is still open, so tests read Cs both inside and after the lambda. Rows 0 and 1
// of the table are headers, so course 0 is in row 2. TearDown also resets the dialog hook and the
// automatic description settings, which are shared by the whole program.
class CsCoursesDialog : public CsEvent {
protected:
    void TearDown() override
    {
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        CsObject::ShowDialogHook = nullptr;
        Cs->IsAutoControlDescription = false;
        // -1 marks an unused place in the symbol list. Without this reset the symbols set by one
        // test would be offered in the next.
        CsAutoCd::CsSymbolNumber.fill(-1);
        CsAutoCd::CsSymbolNumberCounter = 0;
        CsEvent::TearDown();
    }
    // Runs the courses dialog; answer works it and returns whether Close went through.
    bool Run(bool add, const QString& name, const std::function<bool(TCsCoursesDlg&)>& answer)
    {
        Platform::SetModalAnswerer([&](QDialog& d) {
            // The answer calls CloseBtnClick itself and passes on its result, so a lambda can try
            // to close, see it refused, correct the entry and close again.
            return answer(dynamic_cast<TCsCoursesDlg&>(d)) ? QDialog::Accepted : QDialog::Rejected;
        });
        return CsCoursesDlg().Command(add, name);
    }
    QStringList Names() const
    {
        QStringList out;
        for (int i = 0; i < Cs->CourseList.Count(); ++i)
            out << GetFirstField(Cs->CourseList.Strings(i));
        return out;
    }
    static QString Cell(TCsCoursesDlg& d, int row, int column)
    {
        // A cell without an item reads as empty text instead of following a null pointer.
        return d.ListB->item(row, column) ? d.ListB->item(row, column)->text() : QString();
    }
    bool BoxShown(const QString& text) const
    {
        for (const auto& b : ZelkTest::ShownBoxes())
            if (b.Request.Text.contains(text))
                return true;
        return false;
    }
};

TEST_F(CsCoursesDialog, AddsNumberedCoursesAndNamedOnes)
{
    TSetString course(s_Course, "Course");
    struct Case {
        const char* language;
        QStringList names;
    };
    // New courses are numbered from 1. With English the number follows the word for course, and
    // with Norsk the number stands alone.
    const Case cases[] = {{"English", {"Course 1", "Course 2", "Course 3"}}, {"Norsk", {"1", "2", "3"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        TSetString language(s_UsedLanguage, c.language);
        // The list is emptied for each language, otherwise the second round would go on from the
        // first one's courses.
        Cs->CourseList.Clear();
        EXPECT_TRUE(Run(false, QString(), [](TCsCoursesDlg& d) {
            for (int i = 0; i < 3; ++i)
                d.AddBtnClick();
            EXPECT_FALSE(d.EditNamePanelB->isHidden());
            return d.CloseBtnClick();
        }));
        EXPECT_EQ(Names(), c.names);
    }
    // The course box's new course comes with its name; it becomes the selected course.
    EXPECT_TRUE(Run(true, QStringLiteral("Relay 1"), [](TCsCoursesDlg& d) { return d.CloseBtnClick(); }));
    EXPECT_EQ(Names().back(), QStringLiteral("Relay 1"));
    // The last round left three courses at 0 to 2, so the added one is at index 3.
    EXPECT_EQ(Cs->SelectedCourseIndex, 3);
    EXPECT_TRUE(Box.Called(QStringLiteral("UpdateCourses")));
}

// A course added as the dialog opens: once it shows, the name editor lies on
// the new course's row, not on the header.
TEST_F(CsCoursesDialog, TheNameEditorLiesOnTheNewCoursesRow)
{
    Course("A|sS1|c31|fF1");
    QRect editor, cell;
    EXPECT_TRUE(Run(true, QStringLiteral("B"), [&](TCsCoursesDlg& d) {
        // Positions are real only once the window is laid out, so the dialog is shown and its
        // pending events are handled before anything is measured.
        d.resize(1000, 400);
        d.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
        QApplication::processEvents();
        const QRect r = d.ListB->visualRect(d.ListB->model()->index(d.ListB->rowCount() - 1, 0));
        // visualRect is relative to the table's viewport and the editor to its own parent. Both
        // are mapped to the dialog so that the two rectangles can be compared.
        cell = QRect(d.ListB->viewport()->mapTo(&d, r.topLeft()), r.size());
        editor = QRect(d.EditNamePanelB->mapTo(&d, QPoint(0, 0)), d.EditNamePanelB->size());
        return d.CloseBtnClick();
    }));
    EXPECT_EQ(editor, cell);
}

TEST_F(CsCoursesDialog, RenamingReachesClassesAndPreviews)
{
    Cs->OptionsPs = S("|a0");
    Course("A|sS1|c31|fF1");
    Cs->ClassList.AddNum(S("K1|cA"), 0);
    // A preview object carries its course's name in the first field, which is how the renaming has
    // to find it.
    const uint32_t preview = AddPreviewObject(S("A|o31"));
    Load();
    EXPECT_TRUE(Run(false, QString(), [](TCsCoursesDlg& d) {
        d.ListBMouseUp(0, 2);
        // The blanks around the name are dropped. Closing commits the editor that is still open,
        // so no separate commit is needed here.
        d.EditNameE->setText(QStringLiteral(" B "));
        return d.CloseBtnClick();
    }));
    EXPECT_EQ(Names(), QStringList{QStringLiteral("B")});
    // The class refers to its course by name in field c, and so does the preview object. Both must
    // follow the new name or they would point to a course that no longer exists.
    EXPECT_EQ(Cs->ClassList.Strings(0), S("K1|cB"));
    EXPECT_EQ(Kmd->GetObjectString(preview), S("B|o31"));
}

// Return in the name cell takes the name; the table stays open for the next edit.
TEST_F(CsCoursesDialog, ReturnInTheNameCellTakesTheNameAndKeepsTheTableOpen)
{
    Course("A|sS1|c31|fF1");
    bool openAfterReturn = false, editorClosed = false;
    QString nameAfterReturn;
    EXPECT_TRUE(Run(false, QString(), [&](TCsCoursesDlg& d) {
        d.resize(1000, 400);
        d.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
        d.ListBMouseUp(0, 2);
        d.EditNameE->setText(QStringLiteral("Long"));
        // A real key event is sent because QDialog reacts to Return by pressing its default
        // button, which could close the table.
        QTest::keyClick(d.EditNameE, Qt::Key_Return);
        QApplication::processEvents();
        // These values are taken before CloseBtnClick, which would hide the dialog and commit the
        // name by itself.
        openAfterReturn = d.isVisible();
        editorClosed = d.EditNamePanelB->isHidden();
        nameAfterReturn = GetFirstField(Cs->CourseList.Strings(0));
        return d.CloseBtnClick();
    }));
    EXPECT_TRUE(openAfterReturn);
    EXPECT_TRUE(editorClosed);
    EXPECT_EQ(nameAfterReturn, QStringLiteral("Long"));
    EXPECT_EQ(Names(), QStringList{QStringLiteral("Long")});
}

TEST_F(CsCoursesDialog, RelayWithoutLegsKeepsTheDialogOpen)
{
    // Y is s for a relay, and the L field with the number of legs is left out.
    Course("R|Ys|sS1|c31|fF1");
    Load();
    bool closed = true;
    EXPECT_TRUE(Run(false, QString(), [&](TCsCoursesDlg& d) {
        // The missing number of legs is marked by a coloured, empty cell. Until it is known the
        // length reads 0.00 and the controls a dash.
        EXPECT_EQ(d.ListB->item(2, CsCoursesTable::colLegs)->background().color(), QColor(0xFF, 0xB1, 0xB1));
        EXPECT_EQ(Cell(d, 2, CsCoursesTable::colLegs), QString());
        EXPECT_EQ(Cell(d, 2, CsCoursesTable::colLength), QStringLiteral("0.00"));
        EXPECT_EQ(Cell(d, 2, CsCoursesTable::colControls), QStringLiteral("-"));
        // The first close is refused with a message naming the course. Entering 3 legs in the same
        // session lets the second one through and ends up as L3.
        closed = d.CloseBtnClick();
        d.ListBMouseUp(CsCoursesTable::colLegs, 2);
        d.EditE->setText(QStringLiteral("3"));
        return d.CloseBtnClick();
    }));
    EXPECT_FALSE(closed);
    EXPECT_TRUE(BoxShown(QStringLiteral("R")));
    EXPECT_EQ(GetStrField(Cs->CourseList.Strings(0), u'L'), QStringLiteral("3"));
}

TEST_F(CsCoursesDialog, EditorsKeepTheirRanges)
{
    Course("A|sS1|c31|fF1");
    Load();
    struct Case {
        int column;
        const char* typed;
        bool accepted;
        char field;
        const char* value;
    };
    // Each column has one value out of range and one within it. An accepted extra length is stored
    // with two decimals, so -1.5 becomes -1.50, while the climb 85 is stored as typed.
    const Case cases[] = {
        {CsCoursesTable::colExtra, "250", false, 'E', ""},
        {CsCoursesTable::colExtra, "-1.5", true, 'E', "-1.50"},
        {CsCoursesTable::colClimbUsed, "10001", false, 'C', ""},
        {CsCoursesTable::colClimbUsed, "85", true, 'C', "85"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ZelkTest::ResetBoxes();
        bool closed = false;
        // The result of Run is not checked, as a refused value makes the lambda return false and
        // the dialog end as cancelled.
        Run(false, QString(), [&](TCsCoursesDlg& d) {
            d.ListBMouseUp(c.column, 2);
            d.EditE->setText(QLatin1String(c.typed));
            closed = d.CloseBtnClick();
            return closed;
        });
        EXPECT_EQ(closed, c.accepted);
        // A box must appear exactly when the value is refused.
        EXPECT_EQ(ZelkTest::ShownBoxes().empty(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(GetStrField(Cs->CourseList.Strings(0), QChar::fromLatin1(c.field)), QLatin1String(c.value));
        }
    }
}

TEST_F(CsCoursesDialog, DuplicateMoveAndDelete)
{
    Course("Long (2)|sS1|c31|fF1");
    Course("Short|sS1|c32|fF1");
    Load();
    EXPECT_TRUE(Run(false, QString(), [](TCsCoursesDlg& d) {
        EXPECT_EQ(d.ActCourse, 1);
        // This makes the first course, Long (2), the active one. Its copy goes in right below it
        // and gets the next number, Long (3), instead of a second number after the first.
        d.ListBMouseUp(1, 2);
        d.DuplicateBtnClick();
        EXPECT_EQ(Cell(d, 3, 0), QStringLiteral("Long (3)"));
        // The copy is active now, so it moves: Long (2), Long (3), Short becomes Long (2), Short,
        // Long (3). Deleting row 2 then leaves Short and Long (3).
        d.MoveDownBtnClick();
        d.ListBMouseUp(1, 2);
        d.DeleteBtnClick();
        EXPECT_EQ(d.ActCourse, 0);
        return d.CloseBtnClick();
    }));
    EXPECT_EQ(Names(), (QStringList{"Short", "Long (3)"}));
}

TEST_F(CsCoursesDialog, PickerOkTakesTheFirstCourse)
{
    Course("A|sS1|fF1");
    Course("B|sS1|fF1");
    Platform::SetModalAnswerer([](QDialog& d) {
        auto& picker = dynamic_cast<TCsSelectOneCourseDlg&>(d);
        EXPECT_EQ(picker.CourseListB->count(), 2);
        // OK is available without a click in the list, and accepting gives index 0.
        EXPECT_TRUE(picker.OkBtn->isEnabled());
        return int(QDialog::Accepted);
    });
    int32_t index = -1;
    EXPECT_TRUE(CsSelectOneCourseDlg().Command(index));
    EXPECT_EQ(index, 0);
    Platform::SetModalAnswerer([](QDialog&) { return int(QDialog::Rejected); });
    // The 7 is a value the picker would not give for two courses, so finding it unchanged shows
    // that Cancel leaves the caller's index alone.
    index = 7;
    EXPECT_FALSE(CsSelectOneCourseDlg().Command(index));
    EXPECT_EQ(index, 7);
}

// A start asks only its code: the dialog is as small as its controls, with no empty half.
TEST_F(CsCoursesDialog, CourseObjectDialogWithoutTheDescriptionRowKeepsToItsControls)
{
    // Sends the request to the real dialog, which then reaches the answerer like the others.
    // TearDown removes the hook.
    CsObject::ShowDialogHook = [](CsObject::TDialogRequest& r) { return CsObjectDlg().ShowRequest(r); };
    MakeActive(701000);
    LMain.Init(701000, otPoint, 0, 0);
    LMain.AddPoint(Xy(50, 50));
    ASSERT_TRUE(Kmd->AppendObject(0, 0, isNormal, false, false));
    QSize size, hint;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = dynamic_cast<TCsObjectDlg&>(d);
        // Both sizes are read while the dialog is open and compared after the command has
        // returned.
        size = dlg.size();
        hint = dlg.sizeHint();
        EXPECT_TRUE(dlg.ObjectGrid->isHidden());
        return int(QDialog::Rejected);
    });
    CsObject::CheckAndAddCsObjectCommand(true);
    EXPECT_EQ(size, hint);
    EXPECT_LT(size.width(), 555);
}

TEST_F(CsCoursesDialog, CourseObjectDialogRefusesTakenCodesAndEditsColumnF)
{
    CsObject::ShowDialogHook = [](CsObject::TDialogRequest& r) { return CsObjectDlg().ShowRequest(r); };
    Cs->IsAutoControlDescription = true;
    // Two places hold symbols and the rest are unused. An entry such as 5001 is written as 5.001
    // in the object's fields.
    CsAutoCd::CsSymbolNumber = {-1, 5001, -1, 5003, -1, -1};
    MakeActive(703000);
    LMain.Init(703000, otPoint, 0, 0);
    LMain.AddPoint(Xy(50, 50));
    ASSERT_TRUE(Kmd->AppendObject(0, 0, isNormal, false, false));
    // The index of the new object is kept here, so that its string can be read after the dialog
    // has closed.
    const uint32_t l = MainObjectIndex.Index;
    QStringList steps;
    Platform::SetModalAnswerer([&](QDialog& d) {
        auto& dlg = dynamic_cast<TCsObjectDlg&>(d);
        EXPECT_FALSE(dlg.ObjectGrid->isHidden());
        // The dialog proposes 37 for the new control, as the event already has 31 to 36.
        EXPECT_EQ(dlg.CodeB->text(), QStringLiteral("37"));
        dlg.CodeB->setText(QStringLiteral("s1"));
        // The start S1 exists, and s1 counts as the same code, so the dialog stays open and a
        // message names it.
        EXPECT_FALSE(dlg.FormCloseQuery());
        dlg.CodeB->setText(QStringLiteral("90"));
        EXPECT_EQ(GetStrField(dlg.RowString(1), u'a'), QStringLiteral("90"));
        for (int i = 0; i < 3; ++i) {
            // Each Tab goes to the next used symbol and skips the places with -1: 5.001, then
            // 5.003, then none. The object therefore ends without a d field.
            dlg.CodeBKeyUp(Qt::Key_Tab);
            steps << GetStrField(dlg.CsObjectString, u'd');
        }
        // A typed dimension removes the column-F symbol; a chosen symbol removes the dimension.
        dlg.CsObjectString += S("|f1.001");
        dlg.ObjectGridMouseDown(5);
        dlg.Size1B->setText(QStringLiteral("2"));
        dlg.Size2B->setText(QStringLiteral("3"));
        dlg.GetDimensionColumnF();
        // Two dimensions are joined by a semicolon. With Size3B checked the same numbers are
        // joined by a slash, as 2/3.
        EXPECT_EQ(GetStrField(dlg.CsObjectString, u's'), QStringLiteral("2;3"));
        EXPECT_FALSE(HasField(dlg.CsObjectString, u'f'));
        dlg.Size3B->setChecked(true);
        dlg.GetDimensionColumnF();
        EXPECT_EQ(GetStrField(dlg.CsObjectString, u's'), QStringLiteral("2/3"));
        // Column F holds either a symbol or a dimension, so choosing a symbol removes field s and
        // hides the size controls.
        dlg.SelectionGridMouseDown(7, 7);
        EXPECT_FALSE(HasField(dlg.CsObjectString, u's'));
        EXPECT_TRUE(dlg.SizeGrp->isHidden());
        EXPECT_TRUE(dlg.FormCloseQuery());
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(CsObject::CheckAndAddCsObjectCommand(true));
    EXPECT_EQ(steps, (QStringList{"5.001", "5.003", ""}));
    EXPECT_TRUE(BoxShown(QStringLiteral("s1")));
    const QString s = Kmd->GetObjectString(l);
    EXPECT_EQ(GetStrField(s, u'a'), QStringLiteral("90"));
    // Field a keeps the code as typed, while the first field of the stored object is 1090.
    EXPECT_EQ(GetFirstField(s), QStringLiteral("1090"));
    EXPECT_FALSE(HasField(s, u'd'));
}

}
