// Inserting and deleting one course element in several courses.
#include "course/CsEventFixture.h"

#include "course/CsDeleteCourseObjectFromCourses.h"
#include "course/CsInsertCourseObjectToCourses.h"
#include "languages/Strings.h"

using namespace CsTest;
using namespace CsInsertCourseObjectToCourses;

namespace {

// Course strings separate their elements with tabs. The tables write a bar for each tab, so
// "A|s1|c31" is A, s1 and c31 with tabs between, and a test course can hold no bar of its own.
QString Bars(const char* text) { return QString::fromUtf8(text).replace(QLatin1Char('|'), QLatin1Char('\t')); }

// An element matches only from one separator to the next, so c31 is not seen in c310. Each
// matching visit is served, and a place where the new element already stands is left alone, so
// repeating an insertion changes nothing.
TEST(CsInsertIntoCourse, ElementsMatchWholeAndAreNeverInsertedTwice)
{
    struct Case {
        const char* what;
        const char* course;
        const char* element;
        int condition;
        const char* after;
        const char* before;
        const char* expected;
    };
    // Between asks for direct neighbours, so c33 standing between c31 and c32 prevents the
    // insertion. Pairs may share an element: in c31, c31, c31 the middle one is Before for the
    // first pair and After for the second, and both gaps receive g.
    const Case cases[] = {
        {"after 31", "A|s1|c31|c32|f1", "c45", cdAfter, "c31", "", "A|s1|c31|c45|c32|f1"},
        {"after 31 again", "A|s1|c31|c45|c32|f1", "c45", cdAfter, "c31", "", "A|s1|c31|c45|c32|f1"},
        {"31 visited twice", "A|s1|c31|c32|c31|f1", "c45", cdAfter, "c31", "", "A|s1|c31|c45|c32|c31|c45|f1"},
        {"after 31 at the end", "A|s1|c31", "c45", cdAfter, "c31", "", "A|s1|c31|c45"},
        {"c310 is not c31", "A|s1|c310|f1", "c45", cdAfter, "c31", "", "A|s1|c310|f1"},
        {"c45 behind is not c450", "A|s1|c31|c450|f1", "c45", cdAfter, "c31", "", "A|s1|c31|c45|c450|f1"},
        {"before 32", "A|s1|c31|c32|f1", "c45", cdBefore, "", "c32", "A|s1|c31|c45|c32|f1"},
        {"before 32, 45 in place", "A|s1|c45|c32|f1", "c45", cdBefore, "", "c32", "A|s1|c45|c32|f1"},
        {"before 32 twice", "A|c32|c32", "k", cdBefore, "", "c32", "A|k|c32|k|c32"},
        {"between adjacent", "A|s1|c31|c32|f1", "c45", cdBetween, "c31", "c32", "A|s1|c31|c45|c32|f1"},
        {"between not adjacent", "A|s1|c31|c33|c32|f1", "c45", cdBetween, "c31", "c32", "A|s1|c31|c33|c32|f1"},
        {"between, already there", "A|s1|c31|c45|c32|f1", "c45", cdBetween, "c31", "c32", "A|s1|c31|c45|c32|f1"},
        {"between a chain", "A|c31|c31|c31", "g", cdBetween, "c31", "c31", "A|c31|g|c31|g|c31"},
        {"no condition appends", "A|Yn|s1|c31|f1|K1", "x", cdNone, "", "", "A|Yn|s1|c31|f1|K1|x"},
        {"inside a variation branch", "A|s1|r2|v|c31|v|c32|q|f1", "w", cdAfter, "c31", "", "A|s1|r2|v|c31|w|v|c32|q|f1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(InsertIntoCourse(Bars(c.course), QString::fromUtf8(c.element), c.condition, QString::fromUtf8(c.after),
                                   QString::fromUtf8(c.before)),
                  Bars(c.expected));
    }
}

// The expected results are those of one pass from left to right in which a match takes in the tab
// on either side. In A|s1|k|k|c31|f1 the first k uses up the tab that the second would need, so
// the second stays; with c31 between them both go.
TEST(CsDeleteFromCourse, ReplaceAllPatternsOfWholeElements)
{
    using CsDeleteCourseObjectFromCourses::DeleteFromCourse;
    struct Case {
        const char* what;
        const char* course;
        const char* element;
        int condition;
        const char* after;
        const char* before;
        const char* expected;
    };
    // An element at the very end is found too, although no tab follows it in the input. The last
    // row loses its trailing tab and space even though nothing matches.
    const Case cases[] = {
        {"two visits", "A|s1|c31|c32|c31|f1", "c31", cdEverywhere, "", "", "A|s1|c32|f1"},
        {"k directly after k: the second stays", "A|s1|k|k|c31|f1", "k", cdEverywhere, "", "", "A|s1|k|c31|f1"},
        {"k, something between", "A|s1|k|c31|k|f1", "k", cdEverywhere, "", "", "A|s1|c31|f1"},
        {"31 at the end", "A|s1|c32|c31", "c31", cdEverywhere, "", "", "A|s1|c32"},
        {"310 stays", "A|s1|c310|f1", "c31", cdEverywhere, "", "", "A|s1|c310|f1"},
        {"after 31", "A|s1|c31|c45|c32|f1", "c45", cdAfter, "c31", "", "A|s1|c31|c32|f1"},
        {"after 31, not directly", "A|s1|c31|c32|c45|f1", "c45", cdAfter, "c31", "", "A|s1|c31|c32|c45|f1"},
        {"after 31 at both visits, sharing a tab", "A|c31|c45|c31|c45", "c45", cdAfter, "c31", "", "A|c31|c31|c45"},
        {"after 31 at both visits apart", "A|c31|c45|c1|c31|c45", "c45", cdAfter, "c31", "", "A|c31|c1|c31"},
        {"after 31, a second 45 behind the first", "A|c31|c45|c45", "c45", cdAfter, "c31", "", "A|c31|c45"},
        {"before 32", "A|c45|c45|c32", "c45", cdBefore, "", "c32", "A|c45|c32"},
        {"between 31 and 32", "A|c31|c45|c32|c33|c45|c32", "c45", cdBetween, "c31", "c32", "A|c31|c32|c33|c45|c32"},
        {"untouched, trimmed", "A|s1|c31|f1\t ", "c99", cdEverywhere, "", "", "A|s1|c31|f1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DeleteFromCourse(Bars(c.course), QString::fromUtf8(c.element), c.condition, QString::fromUtf8(c.after),
                                   QString::fromUtf8(c.before)),
                  Bars(c.expected));
    }
}

// Extends the event of the base class by the objects these tests insert and delete. Control 310
// begins with the digits of 31, which would expose a list sorted as plain text.
class CsSeveralCourses : public CsEvent {
protected:
    void SetUp() override
    {
        CsEvent::SetUp();
        AddCsObject(QStringLiteral("c"), QStringLiteral("45"), 703000, Xy(50, 50));
        AddCsObject(QStringLiteral("c"), QStringLiteral("310"), 703000, Xy(60, 50));
        AddTextBlock(QStringLiteral("7"));
        Load();
    }
    // Finds the full object string by its bare code, 45 and not c45. An unknown code marks the
    // test as failed and yields an empty string, but the test runs on.
    QString Offered(const char* code)
    {
        for (const QString& s : OfferedCourseObjects(*Cs))
            if (GetStrField(s, u'a') == QString::fromUtf8(code))
                return s;
        ADD_FAILURE() << code;
        return QString();
    }
    // Fills in all three objects whatever the condition is, so After and Before must name offered
    // codes even for cdNone or cdEverywhere, or Offered fails the test. The courses are indexes
    // counted from 0.
    TChoice Choice(const char* object, std::vector<int> courses, int condition, const char* after, const char* before)
    {
        TChoice c;
        c.HasObject = c.HasAfter = c.HasBefore = true;
        c.ObjectText = QString::fromUtf8(object);
        c.ObjectString = Offered(object);
        c.Courses = std::move(courses);
        c.Condition = condition;
        c.AfterText = QString::fromUtf8(after);
        c.AfterString = Offered(after);
        c.BeforeText = QString::fromUtf8(before);
        c.BeforeString = Offered(before);
        return c;
    }
    // The course strings as stored in the map file, in "|" notation.
    QStringList Stored()
    {
        TNumStringList list;
        // Fetches the list anew through Kmd instead of reading Cs->CourseList, so the tests see
        // what a command has written back.
        Kmd->LoadPStringList(list, 2);
        QStringList out;
        for (int i = 0; i < list.Count(); ++i)
            out << QString(list.Strings(i)).replace(QLatin1Char('\t'), QLatin1Char('|'));
        return out;
    }
};

// Plain text order would put c310 between c31 and c32; here it follows c45.
TEST_F(CsSeveralCourses, OffersStartsControlsFinishesRoutesAndTextBlocksInListOrder)
{
    QStringList codes;
    for (const QString& s : OfferedCourseObjects(*Cs))
        codes << ElementText(s);
    EXPECT_EQ(codes.join(u' '), QStringLiteral("sS1 c31 c32 c33 c34 c35 c36 c45 c310 m5 fF1 t7"));
}

TEST_F(CsSeveralCourses, InsertWritesEverySelectedCourseBackAndLeavesTheOthers)
{
    Course("A|sS1|c31|c32|fF1");
    Course("B|sS1|c33|fF1");
    Course("C|sS1|c31|fF1");
    Cs->IsPreview = false;
    // A is selected and has c31, B is selected but lacks c31, and C has c31 but is not selected,
    // so only A changes. The Before object 32 plays no part under cdAfter.
    InsertCommand(*Cs, Choice("45", {0, 1}, cdAfter, "31", "32"));
    EXPECT_EQ(Stored(), QStringList({"A|sS1|c31|c45|c32|fF1", "B|sS1|c33|fF1", "C|sS1|c31|fF1"}));
    EXPECT_TRUE(Box.Called(QStringLiteral("Repaint")));
    // With FromMap false the element comes from Marker, so k is inserted although the choice still
    // carries object 45. cdNone puts it at the end, even behind the finish.
    TChoice marker = Choice("45", {2}, cdNone, "31", "32");
    marker.FromMap = false;
    marker.Marker = QStringLiteral("k");
    InsertCommand(*Cs, marker);
    EXPECT_EQ(Stored().value(2), QStringLiteral("C|sS1|c31|fF1|k"));
}

// The first three rows break several things at once, and the message tells which check wins: the
// object comes before the courses, the courses before Before, and Before ahead of After.
TEST_F(CsSeveralCourses, InsertRefusalsComeInTheirOrder)
{
    struct Case {
        const char* what;
        std::function<void(TChoice&)> change;
        const char* text;
    };
    // A missing After is refused even under the starting condition cdBefore, which does not use
    // it. An object beside itself is refused only if it comes from the map and the condition looks
    // at that neighbour, so the last two rows are accepted.
    const Case cases[] = {
        {"nothing offered, whatever the button", [](TChoice& c) { c.HasObject = false; c.FromMap = false; c.ObjectText.clear(); c.Courses.clear(); },
         "Invalid value: "},
        {"no course", [](TChoice& c) { c.Courses.clear(); c.HasBefore = false; }, "No courses selected"},
        {"no before object", [](TChoice& c) { c.HasBefore = false; c.HasAfter = false; c.BeforeText = QStringLiteral("?"); }, "Invalid value: ?"},
        {"no after object", [](TChoice& c) { c.HasAfter = false; c.AfterText = QStringLiteral("!"); }, "Invalid value: !"},
        {"45 after 45", [](TChoice& c) { c.Condition = cdAfter; c.AfterText = QStringLiteral("45"); c.AfterString = c.ObjectString; },
         "Invalid course object order: 45-45"},
        {"45 before 45", [](TChoice& c) { c.Condition = cdBetween; c.BeforeText = QStringLiteral("45"); c.BeforeString = c.ObjectString; },
         "Invalid course object order: 45-45"},
        {"a marker after the same object", [](TChoice& c) { c.FromMap = false; c.Condition = cdAfter; c.AfterString = c.ObjectString; }, ""},
        {"45 after 45 without condition", [](TChoice& c) { c.Condition = cdNone; c.AfterString = c.ObjectString; }, ""},
    };
    TSetString invalid(s_InvalidValue, "Invalid value");
    TSetString none(s_NoCoursesSelected, "No courses selected");
    TSetString order(s_InvalidCourseObjectOrder, "Invalid course object order");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TChoice choice = Choice("45", {0}, cdBefore, "31", "32");
        c.change(choice);
        QString text, detail;
        // An empty text in the table means that the choice must be accepted; the message is then
        // not compared.
        EXPECT_EQ(CheckInsertChoice(choice, text, detail), *c.text == 0);
        if (*c.text) {
            EXPECT_EQ(text, QString::fromUtf8(c.text));
        }
    }
}

TEST_F(CsSeveralCourses, DeleteRefusalsComeInTheirOrder)
{
    using CsDeleteCourseObjectFromCourses::CheckDeleteChoice;
    TSetString invalid(s_InvalidValue, "Invalid value");
    TSetString none(s_NoConditionChosen, "No condition chosen");
    TChoice c = Choice("45", {0}, cdNone, "31", "32");
    QString text, detail;
    EXPECT_FALSE(CheckDeleteChoice(c, text, detail));
    EXPECT_EQ(text, QStringLiteral("No condition chosen"));
    // Both neighbours are missing now, and the message carries the text of Before, so that one is
    // checked first.
    c.Condition = cdBetween;
    c.HasBefore = false;
    c.HasAfter = false;
    c.BeforeText = QStringLiteral("b");
    EXPECT_FALSE(CheckDeleteChoice(c, text, detail));
    EXPECT_EQ(text, QStringLiteral("Invalid value: b"));
    // Unlike the insertion, the element may equal the After object.
    c = Choice("45", {0}, cdAfter, "45", "32");
    EXPECT_TRUE(CheckDeleteChoice(c, text, detail));
}

TEST_F(CsSeveralCourses, DeleteWritesEverySelectedCourseBack)
{
    Course("A|sS1|c31|c45|c32|c45|fF1");
    Course("B|sS1|c45|fF1");
    // Both c45 of course A go, whatever stands beside them, because cdEverywhere ignores the After
    // and Before objects. B holds c45 too but is not selected and keeps it.
    CsDeleteCourseObjectFromCourses::DeleteCommand(*Cs, Choice("45", {0}, cdEverywhere, "31", "32"));
    EXPECT_EQ(Stored(), QStringList({"A|sS1|c31|c32|fF1", "B|sS1|c45|fF1"}));
}

}
