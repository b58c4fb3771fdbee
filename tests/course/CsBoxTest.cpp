// Composing the selected course in the course box: insertion, removal,
// selection, Insert... and their undo steps. In the cases "|" stands for a TAB.
#include <gtest/gtest.h>

#include "CsFixture.h"
#include "course/CsBox.h"
#include "course/CsBoxScheme.h"
#include "course/CsCompose.h"
#include "languages/Strings.h"

namespace {

using namespace CsTest;

// Edits one course string through the course box and checks the string, the insert position, the
// message boxes and the undo steps after each change. Course stores a course, loads the project
// and picks a row of the code list; a test then sets the insert position or the selected item,
// calls the box and reads the course back with Now. Positions are 1-based and normally fall on the
// letter that opens a field, and a removal takes the field in front of the selected position. The
// dialog and tool hooks and the box state outlive a test, so the fixture saves, resets and
// restores them.
QString BoxRows(const char* text) { return QString::fromLatin1(text).replace(QLatin1Char('|'), QLatin1Char('\t')); }

class CsBoxCompose : public CsProject {
protected:
    void SetUp() override
    {
        CsProject::SetUp();
        CsBox::ResetState();
        SavedDialog = CsBox::InsertDialogHook;
        SavedClose = CsBox::CloseToolHook;
        AddCourseSymbols();
        AddSymbol(stPointSym, 710000, 1, 4);
        AddCsObject(QStringLiteral("s"), QStringLiteral("S1"), 701000, Xy(0, 0));
        // The controls give the insertion tests rows to choose from. D1 further down is listed as
        // well but is a control description, which a course does not take up.
        for (const char* code : {"31", "32", "33", "35"})
            AddCsObject(QStringLiteral("c"), QString::fromLatin1(code), 703000, Xy(10, 10));
        AddCsObject(QStringLiteral("f"), QStringLiteral("1"), 706000, Xy(20, 0));
        AddCsObject(QStringLiteral("d"), QStringLiteral("D1"), 710000, Xy(30, 0));
    }
    void TearDown() override
    {
        CsBox::InsertDialogHook = SavedDialog;
        CsBox::CloseToolHook = SavedClose;
        CsBox::ResetState();
        CsProject::TearDown();
    }
    // A project of one course, selected, with the row of code chosen.
    void Course(const char* course, const char* code = nullptr)
    {
        // The course is added behind those already in the list while index 0 is the one selected,
        // so a loop over cases has to clear the list before each call.
        AddCourse(BoxRows(course));
        Load();
        Cs->SelectedCourseIndex = 0;
        // The row is looked up after loading. Without a code it is -1, meaning no row is chosen.
        Box.Row = code ? int(Cs->GetListWithAllCodes().indexOf(QString::fromLatin1(code))) : -1;
    }
    QString Now() const { return Cs->CourseList.Strings(0); }

    bool (*SavedDialog)(QString&, int32_t) = nullptr;
    void (*SavedClose)() = nullptr;
};

TEST_F(CsBoxCompose, PositionHelperReadsFieldsByLetterPosition)
{
    const QString s = BoxRows("A|c31|c32");
    QChar letter;
    QString value;
    EXPECT_EQ(CsPos::FirstField(s), 3);
    // The result is the letter position of the next field. For the last field, at 7, it is 10, one
    // behind the 9 characters of the string.
    EXPECT_EQ(CsPos::ReadField(s, 3, letter, value), 7);
    EXPECT_EQ(letter, u'c');
    EXPECT_EQ(value, QStringLiteral("31"));
    EXPECT_EQ(CsPos::ReadField(s, 7, letter, value), 10);
    EXPECT_EQ(value, QStringLiteral("32"));
    EXPECT_TRUE(CsPos::IsLetterPos(s, 7));
    EXPECT_FALSE(CsPos::IsLetterPos(s, 8));
    EXPECT_EQ(CsPos::PastNextTab(s, 3), 7);
    // With no further tab the result is 11, the length plus 2, as if a tab followed the string.
    // That is one more than ReadField gives for the same field, so the two ends must not be mixed
    // up.
    EXPECT_EQ(CsPos::PastNextTab(s, 7), 11);
    EXPECT_EQ(CsPos::FirstField(QStringLiteral("A")), 2);
}

TEST_F(CsBoxCompose, InsertionTable)
{
    struct Case {
        const char* what;
        const char* course;
        const char* code;   // the selected row; null for none
        int32_t insertPos;  // the position set before; 0 keeps the parameter's
        int32_t pos;        // InsertCsObjectToCourse's argument
        const char* after;
        int32_t posAfter;
    };
    // c32 starts at 7 in A|c31|c32. Inserting c33 there moves c32 to 11, and the position follows
    // to 11, behind the new item. A second insertion at 11 finds c33 directly in front and changes
    // nothing, and the same holds at the end of the course. Position 8 is inside a field, so it is
    // refused.
    const Case cases[] = {
        {"in front of c32", "A|c31|c32", "33", 7, 0, "A|c31|c33|c32", 11},
        {"by the argument", "A|c31|c32", "33", 0, 7, "A|c31|c33|c32", 11},
        {"the same item twice", "A|c31|c33|c32", "33", 11, 0, "A|c31|c33|c32", 11},
        {"appended", "A|c31", "33", 6, 0, "A|c31|c33", 10},
        {"appended twice", "A|c31|c33", "33", 10, 0, "A|c31|c33", 10},
        {"a control description", "A|c31", "D1", 6, 0, "A|c31", 6},
        {"no row", "A|c31", nullptr, 6, 0, "A|c31", 6},
        {"not at a field", "A|c31|c32", "33", 8, 0, "A|c31|c32", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Cs->CourseList.Clear();
        Course(c.course, c.code);
        CsBox::SetInsertPos(c.insertPos);
        CsBox::InsertCsObjectToCourse(c.pos);
        EXPECT_EQ(Now(), BoxRows(c.after));
        EXPECT_EQ(CsBox::InsertPos, c.posAfter);
    }
    // The refused insertions in the table are silent: none of them shows a message.
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(CsBoxCompose, LockedCoursesRefuseChanges)
{
    Course("A|c31|c32", "33");
    Cs->IsCoursesLocked = true;
    int closed = 0;
    // The hook is a plain function pointer, so its lambda cannot capture. It reaches the local
    // count through this static pointer instead.
    static int* counter = nullptr;
    counter = &closed;
    CsBox::CloseToolHook = [] { ++*counter; };
    CsBox::SetInsertPos(7);
    CsBox::InsertCsObjectToCourse(0);
    CsBox::SelectedItemPos = 7;
    CsBox::RemoveCsObjectFromCourse();
    EXPECT_EQ(Now(), BoxRows("A|c31|c32"));
    // The insertion and the removal each show the message, but only one of the two closes the
    // tool.
    EXPECT_EQ(closed, 1);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 2u);
    for (const ZelkTest::TShownBox& b : ZelkTest::ShownBoxes()) {
        EXPECT_EQ(b.Request.Text, s_CoursesLocked);
        EXPECT_EQ(b.Request.HelpContext, 1333);
    }
}

TEST_F(CsBoxCompose, RemovalTable)
{
    struct Case {
        const char* what;
        const char* course;
        int32_t selected;   // SelectedItemPos
        std::vector<int> answers;
        const char* after;
        int32_t posAfter;
        const QString* box;  // the message shown first, or null
    };
    // In the long course the variation runs from l at 7 to p at 23, and c35 starts at 25. So 25
    // selects the whole variation and 19 selects the start of branch 2; both remove everything
    // from l to p once confirmed. 16 stands behind c33 and removes just that control. A position
    // past the end, such as 40, acts on the last field.
    const Case cases[] = {
        {"c32", "A|c31|c32|f1", 11, {}, "A|c31|f1", 7, nullptr},
        {"the last field", "A|c31|c32|f1", 13, {}, "A|c31|c32", 11, nullptr},
        {"a leg variation, OK", "A|c31|l|b1|c33|b2|c32|p|c35|f1", 25, {Platform::IDOK}, "A|c31|c35|f1", 7,
         &s_RemoveSplit},
        {"a leg variation, Cancel", "A|c31|l|b1|c33|b2|c32|p|c35|f1", 25, {Platform::IDCANCEL},
         "A|c31|l|b1|c33|b2|c32|p|c35|f1", 25, &s_RemoveSplit},
        {"a branch start takes its variation", "A|c31|l|b1|c33|b2|c32|p|c35|f1", 19, {Platform::IDOK},
         "A|c31|c35|f1", 7, &s_RemoveSplit},
        {"an item inside a branch", "A|c31|l|b1|c33|b2|c32|p|c35|f1", 16, {}, "A|c31|l|b1|b2|c32|p|c35|f1", 12,
         nullptr},
        {"the only control between variations", "A|l|b1|c31|p|c35|l|b1|c33|p", 18, {}, "A|l|b1|c31|p|c35|l|b1|c33|p",
         18, &s_ControlBetweenVar},
        {"a stale selection", "A|c31|c32", 40, {}, "A|c31", 7, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        // The answers have to be queued before the removal, which asks its question while it runs.
        ZelkTest::QueueAnswers(c.answers);
        Cs->CourseList.Clear();
        Course(c.course);
        CsBox::SelectedItemPos = c.selected;
        CsBox::RemoveCsObjectFromCourse();
        EXPECT_EQ(Now(), BoxRows(c.after));
        // After a removal this is where the removed field began. For the last field that is one
        // more than the end of the shortened string: A|c31|c32 ends before 10, yet the position is
        // 11.
        EXPECT_EQ(CsBox::InsertPos, c.posAfter);
        // The selection is dropped in every case, even when the removal was cancelled or refused.
        EXPECT_EQ(CsBox::SelectedItemPos, -1);
        if (c.box) {
            ASSERT_FALSE(ZelkTest::ShownBoxes().empty());
            EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, *c.box);
        } else {
            EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
        }
    }
    // Without a selection nothing is removed; the course is still the result of the last case.
    CsBox::SelectedItemPos = -1;
    CsBox::RemoveCsObjectFromCourse();
    EXPECT_EQ(Now(), BoxRows("A|c31"));
}

TEST_F(CsBoxCompose, RemovingAControlDeletesItsPreviewObjects)
{
    AddPreviewObject(BoxRows("A|o32"));
    AddPreviewObject(BoxRows("A|o31"));
    Course("A|c31|c32|f1");
    CsBox::SelectedItemPos = 11;
    CsBox::RemoveCsObjectFromCourse();
    // Only the preview object of the removed code 32 goes; the one of c31, which is still in the
    // course, stays.
    EXPECT_EQ(PreviewStrings(), QStringList{BoxRows("A|o31")});
}

TEST_F(CsBoxCompose, InsertButtonTable)
{
    struct Case {
        const char* what;
        const char* course;
        const char* legs;
        int32_t insertPos;
        const char* answer;   // null: Cancel
        const char* after;
        int32_t posAfter;
    };
    // After an insertion the position moves past two tabs. From 13 in the relay it goes to b1 at
    // 15 and then to b2 at 18. In A|c31|k|c32 it goes from 7 to 9, and then, with no tab left, to
    // 13, the length 11 plus 2. A cancelled or refused insertion leaves it alone.
    const Case cases[] = {
        {"a leg variation into a relay", "R|Ys|L3|c31|f1", "1-2-3", 13, "|l|b1|b2|b3|p", "R|Ys|L3|c31|l|b1|b2|b3|p|f1", 18},
        {"appended", "A|c31", "1", 6, "|k", "A|c31|k", 9},
        {"a marker goes two fields on", "A|c31|c32", "1", 7, "|k", "A|c31|k|c32", 13},
        {"Cancel", "A|c31|c32", "1", 7, nullptr, "A|c31|c32", 7},
        {"a variation behind a variation", "A|l|b1|c31|p|f1", "1-2", 14, "|l|b1|b2|p", "A|l|b1|c31|p|f1", 14},
        {"a variation before a variation", "A|f1|l|b1|c31|p", "1-2", 6, "|l|b1|b2|p", "A|f1|l|b1|c31|p", 6},
    };
    // Static because the dialog hook is a plain function pointer and its lambda can use only what
    // needs no capture.
    static QString given, answer;
    static int32_t givenLegs = 0;
    static bool ok = false;
    // Stands in for the dialog: it notes the proposal and leg count it is given and replaces the
    // text only when the case has an answer. Returning false is Cancel.
    CsBox::InsertDialogHook = [](QString& s, int32_t legs) {
        given = s;
        givenLegs = legs;
        if (ok)
            s = answer;
        return ok;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        Cs->CourseList.Clear();
        Course(c.course);
        CsBox::MakeLegLabels(CsBox::CountBranchLegs(QString::fromLatin1(c.legs)));
        CsBox::InsertLegCount = CsBox::CountBranchLegs(QString::fromLatin1(c.legs));
        CsBox::SetInsertPos(c.insertPos);
        ok = c.answer != nullptr;
        answer = ok ? BoxRows(c.answer) : QString();
        CsBox::InsertBtnClick();
        EXPECT_EQ(Now(), BoxRows(c.after));
        EXPECT_EQ(CsBox::InsertPos, c.posAfter);
        EXPECT_EQ(givenLegs, CsBox::InsertLegCount);
    }
    EXPECT_EQ(CsBox::BuildLegVariationProposal(QStringLiteral("1-2-3")), BoxRows("|l|b1|b2|b3|p"));
    // The boxes are cleared for each case, so this one belongs to the last: a variation directly
    // in front of another needs a control between them.
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, s_ControlBetweenVar);
}

TEST_F(CsBoxCompose, EachChangeIsOneUndoStep)
{
    StartUndo();
    Course("A|c31|c32", "33");
    CsBox::SetInsertPos(7);
    CsBox::InsertCsObjectToCourse(0);
    ASSERT_EQ(Now(), BoxRows("A|c31|c33|c32"));
    // A|c31|c33|c32 has 13 characters, so 14 selects the last control, c32.
    CsBox::SelectedItemPos = 14;
    CsBox::RemoveCsObjectFromCourse();
    ASSERT_EQ(Now(), BoxRows("A|c31|c33"));
    Undo::MakeUndo();
    EXPECT_EQ(Now(), BoxRows("A|c31|c33|c32"));
    Undo::MakeUndo();
    EXPECT_EQ(Now(), BoxRows("A|c31|c32"));
    // Two undos bring back the first course and leave nothing more to undo, so neither change
    // stored an extra step.
    EXPECT_FALSE(Undo::CanUndo());
    Undo::MakeRedo();
    EXPECT_EQ(Now(), BoxRows("A|c31|c33|c32"));
}

TEST_F(CsBoxCompose, SaveCourseRecordsByItsFlag)
{
    StartUndo();
    Course("A|c31");
    // Saving the text the course already has stores no undo step.
    CsBox::SaveCourse(BoxRows("A|c31"), true);
    EXPECT_FALSE(Undo::CanUndo());

    // Recording off: a step that starts an action is not stored...
    Undo::UndoEnabled = false;
    CsBox::SaveCourse(BoxRows("A|c31|c32"), true);
    EXPECT_FALSE(Undo::UndoEnabled);
    Undo::UndoEnabled = true;
    EXPECT_FALSE(Undo::CanUndo());

    // ...one that belongs to the running action is.
    Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
    Undo::UndoEnabled = false;
    // Passing false marks the change as part of the action begun above, so it is stored although
    // recording is off. The call must leave the switch off, as the next line checks.
    CsBox::SaveCourse(BoxRows("A|c31|c32|c33"), false);
    EXPECT_FALSE(Undo::UndoEnabled);
    Undo::UndoEnabled = true;
    EXPECT_EQ(Now(), BoxRows("A|c31|c32|c33"));
    Undo::MakeUndo();
    EXPECT_EQ(Now(), BoxRows("A|c31|c32"));
}

TEST_F(CsBoxCompose, SelectingTheObjectOfTheListInTheScheme)
{
    Course("A|c31|c32|c31|f1", "31");
    // A click left pending would be resolved by the next paint and replace the selection made
    // here, so selecting has to clear it.
    CsBox::IsClickPending = true;
    CsBox::SelectCourseObjectInCoursePaintPanel();
    // The last occurrence wins.
    EXPECT_EQ(CsBox::SelectedItemPos, 15);
    EXPECT_EQ(CsBox::InsertPos, 15);
    EXPECT_FALSE(CsBox::IsClickPending);
    QString code;
    // The position behind an item leads back to it: 15 gives the c31 that starts at 11. At 3 there
    // is no item in front, so the result is -1 and the code is emptied.
    EXPECT_EQ(CsBox::GetSelectedObjectCodeByInsertPos(15, code), 11);
    EXPECT_EQ(code, QStringLiteral("31"));
    EXPECT_EQ(CsBox::GetSelectedObjectCodeByInsertPos(3, code), -1);
    EXPECT_TRUE(code.isEmpty());
    EXPECT_EQ(CsBox::GetSelectedObjectCodeByInsertPos(2, code), -1);
}

TEST_F(CsBoxCompose, DoubleClicksInsertAtTheLastConfirmedPosition)
{
    Course("A|c31|c32", "33");
    CsBox::SetInsertPos(7);
    // Changes the current position alone. The double click still inserts at 7, the position set
    // through SetInsertPos.
    CsBox::InsertPos = 3;
    CsBox::ObjectListDblClick();
    EXPECT_EQ(Now(), BoxRows("A|c31|c33|c32"));
}

TEST_F(CsBoxCompose, TheComposingToolsReachTheCourseAndTheBox)
{
    Course("A|c31|c32", "33");
    CsCompose::TCourseEntries& entries = CsCompose::Entries();
    EXPECT_FALSE(entries.IsCourseEmpty());
    entries.SetInsertPos(7);
    entries.InsertCsObjectToCourse(0);
    EXPECT_EQ(Now(), BoxRows("A|c31|c33|c32"));
    EXPECT_EQ(entries.GetInsertPos(), 11);
    EXPECT_TRUE(entries.IsCourseObjectUsedInCourse(QStringLiteral("33")));
    EXPECT_EQ(entries.GetPosAfterCourseObject(QStringLiteral("c"), QStringLiteral("33")), 11);
    EXPECT_EQ(entries.GetPosAfterLastCourseObject(), 14);
    EXPECT_TRUE(entries.IsCourseObjectUsedAtEndOfCourse(QStringLiteral("c"), QStringLiteral("32")));
    // The list covers the codes of the project, not just those of the course: 35 is not in this
    // course.
    EXPECT_TRUE(entries.GetListWithAllCodes().contains(QStringLiteral("35")));
}

}
