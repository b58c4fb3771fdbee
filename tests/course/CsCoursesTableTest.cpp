// The course table's rules: names, checks, saves, duplicates and rows.
#include "course/CsEventFixture.h"

#include "coords/ScaleAndCooSystem.h"
#include "course/CsCoursesTable.h"
#include "languages/Strings.h"

using namespace CsTest;
using namespace CsCoursesTable;

namespace {

class CsTable : public CsEvent {
protected:
    // Names in list order, so a comparison checks the position of a course as well as its name.
    QStringList Names() const
    {
        QStringList out;
        for (int i = 0; i < Cs->CourseList.Count(); ++i)
            out << GetFirstField(Cs->CourseList.Strings(i));
        return out;
    }
    // Classes of their own: not one per course.
    void OwnClasses() { Cs->OptionsPs = S("|a0"); }
    void Class(const char* s) { Cs->ClassList.AddNum(S(s), Kmd->AppendParString(S(s), 3, 0)); }
};

TEST_F(CsTable, NewCoursesAreNumberedByLanguage)
{
    struct Case {
        const char* language;
        QStringList names;
    };
    const Case cases[] = {{"English", {"Course 1", "Course 2", "Course 3"}}, {"Norsk", {"1", "2", "3"}}};
    TSetString course(s_Course, "Course");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        TSetString language(s_UsedLanguage, c.language);
        Cs->CourseList.Clear();
        // The index passed is the current course, behind which the new one goes. It starts at -1
        // for the empty list, and the default name is worked out again from the courses present
        // each time.
        for (int i = 0; i < 3; ++i)
            CsCoursesTable::AddCourse(*Cs, i - 1, DefaultCourseName(*Cs));
        EXPECT_EQ(Names(), c.names);
    }
    // A new course goes behind the current one.
    EXPECT_EQ(CsCoursesTable::AddCourse(*Cs, 0, QStringLiteral("x")), 1);
    EXPECT_EQ(Names(), (QStringList{"1", "x", "2", "3"}));
}

TEST_F(CsTable, DuplicatesTakeTheFirstFreeNumberOfTheirBase)
{
    Course("Long|sS1|c31|fF1");
    Course("Long (2)|sS1|c32|fF1");
    struct Case {
        const char* name;
        const char* copy;
    };
    // A bracketed ending is cut off even when it holds no number, so Short (x) gives the base
    // Short. Numbering starts at 2; for Long that is taken, so both of its cases give 3.
    for (const Case& c : {Case{"Long (2)", "Long (3)"}, Case{"Long", "Long (3)"}, Case{"Short (x)", "Short (2)"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DuplicateName(*Cs, QLatin1String(c.name)), QLatin1String(c.copy));
    }

    // The copy follows its course with the user-moved previews copied.
    const uint32_t moved = AddPreviewObject(S("Long|d31"), vtCsPreview);
    AddPreviewObject(S("Long|o31"), vtCsPreviewUnmodified);
    Load();
    EXPECT_EQ(DuplicateCourse(*Cs, 0), 1);
    EXPECT_EQ(Cs->CourseList.Strings(1), S("Long (3)|sS1|c31|fF1"));
    const QStringList previews = PreviewStrings();
    EXPECT_TRUE(previews.contains(S("Long (3)|d31")));
    EXPECT_FALSE(previews.contains(S("Long (3)|o31")));
    EXPECT_TRUE(IsLive(moved));
}

TEST_F(CsTable, CellChecks)
{
    Course("A|sS1|c31|fF1");
    Course("B|Ys|L3|sS1|c31|r3|v|c32|v|c33|v|q|fF1");
    Course("C|sS1|c31|fF1");
    OwnClasses();
    Class("K1|cC");
    Class("K2|cC");
    QString message, detail;
    EXPECT_FALSE(CheckName(*Cs, 0, QStringLiteral("  "), message, detail));
    EXPECT_EQ(message, s_NoCourseName);
    // A name used by another course is refused and returned in detail. The course's own name
    // passes, and so does b beside B, as case counts.
    EXPECT_FALSE(CheckName(*Cs, 0, QStringLiteral("B"), message, detail));
    EXPECT_EQ(detail, QStringLiteral("B"));
    EXPECT_TRUE(CheckName(*Cs, 0, QStringLiteral("A"), message, detail));
    EXPECT_TRUE(CheckName(*Cs, 0, QStringLiteral("b"), message, detail));

    TSetString assigned(s_IsAssignedTo, "is assigned to");
    EXPECT_FALSE(CheckType(*Cs, 1, 0, message));
    EXPECT_EQ(message, s_SwitchOffRelay);
    EXPECT_TRUE(CheckType(*Cs, 1, 2, message));
    // C is refused because two classes use it, and the message lists them both. The same change is
    // allowed for A, which has no class.
    EXPECT_FALSE(CheckType(*Cs, 2, 1, message));
    EXPECT_TRUE(message.contains(QStringLiteral("is assigned to")));
    EXPECT_TRUE(message.contains(QStringLiteral("K1,K2")));
    EXPECT_TRUE(CheckType(*Cs, 0, 1, message));

    // B is set up for three legs, so 4 is refused while the present number passes.
    EXPECT_FALSE(CheckLegs(*Cs, 1, 4, message));
    EXPECT_EQ(message, s_ChangeLegs);
    EXPECT_TRUE(CheckLegs(*Cs, 1, 3, message));
}

// Each save edits its own field and leaves the order of the others alone. Renaming also has to
// reach the classes and preview objects that refer to the course by name.
TEST_F(CsTable, SavesRewriteTheCourseString)
{
    Course("A|Ys|L3|F1|T9|E0.5|sS1|c31|fF1");
    Class("K1|cA");
    Class("K2|cB");
    const uint32_t preview = AddPreviewObject(S("A|o31"));
    Load();
    SaveName(*Cs, 0, QStringLiteral("Z"));
    SaveExtraLength(*Cs, 0, 1.256);
    SaveClimb(*Cs, 0, 124.6);
    SaveLegs(*Cs, 0, 4);
    // 1.256 is rounded to two decimals and 124.6 to a whole number. The string had no climb field,
    // so C125 is added at the end.
    EXPECT_EQ(Cs->CourseList.Strings(0), S("Z|Ys|L4|F1|T9|E1.26|sS1|c31|fF1|C125"));
    EXPECT_EQ(Cs->ClassList.Strings(0), S("K1|cZ"));
    EXPECT_EQ(Cs->ClassList.Strings(1), S("K2|cB"));
    EXPECT_EQ(Kmd->GetObjectString(preview), S("Z|o31"));

    SaveType(*Cs, 0, 0);
    // Switching to type 0 drops the L, F and T fields, which belong to the relay; extra length and
    // climb remain.
    EXPECT_EQ(Cs->CourseList.Strings(0), S("Z|Yn|E1.26|sS1|c31|fF1|C125"));
    SaveType(*Cs, 0, 2);
    SaveLegs(*Cs, 0, 2);
    EXPECT_EQ(GetStrField(Cs->CourseList.Strings(0), u'L'), QStringLiteral("2"));
}

TEST_F(CsTable, RowsOfNormalCoursesAndRelaysWithoutLegs)
{
    Kmd->ScaleCs->MapScale = 10000;
    Course("A|R7|E0.25|C120|sS1|c31|c32|fF1");
    Course("R|Ys|sS1|c31|fF1");
    Load();
    const TRowTexts a = RowTexts(*Cs, 0, false);
    EXPECT_EQ(a.Cells[colName], QStringLiteral("A"));
    // Counts 31 and 32; start and finish are left out.
    EXPECT_EQ(a.Cells[colControls], QStringLiteral("2"));
    EXPECT_EQ(a.Cells[colLegs], QString());
    EXPECT_FALSE(a.LegsMissing);
    EXPECT_EQ(a.TypeIndex, 0);
    // S1 at 0, 31 at 20 mm, 32 at 40 mm, F1 at 200 mm: 2 km at 1:10,000, and the extra 0.25 km.
    EXPECT_EQ(a.Cells[colLength], QStringLiteral("2.25"));

    const TRowTexts r = RowTexts(*Cs, 1, false);
    // Without an L field there is no leg number to work with, so the row shows placeholders
    // instead of computed values.
    EXPECT_TRUE(r.LegsMissing);
    EXPECT_EQ(r.Cells[colLength], QStringLiteral("0.00"));
    EXPECT_EQ(r.Cells[colControls], QStringLiteral("-"));
    EXPECT_EQ(r.Cells[colLegs], QString());
    EXPECT_EQ(r.TypeIndex, 1);
    EXPECT_EQ(FirstCourseWithoutLegs(*Cs, false), 1);

    const Reports::TReportTable report = Report(*Cs);
    // Two courses give three rows: the courses begin at row 1. The report prints 1 for the legs
    // where the table cell is empty.
    ASSERT_EQ(report.Rows.size(), 3u);
    EXPECT_EQ(report.Rows[2][colLegs], QStringLiteral("1"));
    EXPECT_EQ(report.Rows[1][colLegs], QStringLiteral("1"));
}

TEST_F(CsTable, DeletingAsksWhenClassesUseTheCourse)
{
    Course("A|sS1|c31|fF1");
    Course("B|sS1|c32|fF1");
    OwnClasses();
    Class("K1|cA");
    const uint32_t preview = AddPreviewObject(S("A|o31"));
    Load();
    // Cancel must leave the list untouched. After OK the course and its preview go, but the class
    // keeps its reference to A.
    ZelkTest::QueueAnswers({Platform::IDCANCEL});
    EXPECT_FALSE(DeleteCourse(*Cs, 0));
    EXPECT_EQ(Names(), (QStringList{"A", "B"}));
    ZelkTest::QueueAnswers({Platform::IDOK});
    EXPECT_TRUE(DeleteCourse(*Cs, 0));
    EXPECT_EQ(Names(), (QStringList{"B"}));
    EXPECT_FALSE(IsLive(preview));
    EXPECT_EQ(Cs->ClassList.Strings(0), S("K1|cA"));
    // Index 0 is now B, which no class uses, so no answer is queued for a question.
    EXPECT_TRUE(DeleteCourse(*Cs, 0));
}

}
