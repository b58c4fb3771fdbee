// Renumbering the controls of a course-setting project.
#include "course/CsEventFixture.h"

#include "course/CsRenumberControls.h"
#include "languages/Strings.h"

using namespace CsTest;
using CsRenumberControls::TOutcome;

namespace {

// Every bar becomes a tab, so a record typed here cannot hold a bar as data.
QString RenumberTabs(const char* text) { return QString::fromUtf8(text).replace(QLatin1Char('|'), QLatin1Char('\t')); }

// Objects is keyed by the code a control had when it was added. Renumbering leaves the keys alone,
// so tests go on asking for a control by its old code and read the new one from the map.
class CsRenumber : public CsProject {
protected:
    void SetUp() override
    {
        CsProject::SetUp();
        AddCourseSymbols();
        ZelkTest::ResetBoxes();
    }
    // x grows before each use, so the controls lie at 20, 30, 40 and so on. A code given twice
    // would keep only its last object in the map.
    void Controls(std::initializer_list<const char*> codes)
    {
        double x = 10;
        for (const char* code : codes)
            Objects[QString::fromUtf8(code)] = AddCsObject(QStringLiteral("c"), QString::fromUtf8(code), 703000, Xy(x += 10, 0));
    }
    uint32_t Start(const char* code) { return AddCsObject(QStringLiteral("s"), QString::fromUtf8(code), 701000, Xy(0, 0)); }
    // Builds the line in LMain and appends it. A failed append fails the test but does not stop
    // it, and the index returned is then whatever MainObjectIndex holds.
    uint32_t Route(const char* s)
    {
        LMain.Init(707000, otLine, 0, 0);
        LMain.AddPoint(Xy(20, 0));
        LMain.AddPoint(Xy(40, 0));
        LMain.ObjectString = RenumberTabs(s);
        LMain.ObjectStringType = ostCsRoute;
        EXPECT_TRUE(Kmd->AppendObject(0, 0, isNormal, false, false));
        return MainObjectIndex.Index;
    }
    // The controls' codes, in the order they were added.
    QString Codes(std::initializer_list<const char*> codes)
    {
        // The lookup uses operator[], so a code that was never added gives index 0 instead of an
        // error.
        QStringList out;
        for (const char* code : codes)
            out << GetStrField(Kmd->GetObjectString(Objects[QString::fromUtf8(code)]), u'a');
        return out.join(u' ');
    }
    // Both codes go in as text, so that input which is no number can be tried too.
    TOutcome Run(const char* oldText, const char* newText, bool closeGaps)
    {
        return CsRenumberControls::Renumber(*Cs, QString::fromUtf8(oldText), QString::fromUtf8(newText), closeGaps);
    }
    std::map<QString, uint32_t> Objects;
};

TEST_F(CsRenumber, ShiftsOrClosesTheGapsInNumericOrder)
{
    struct Case {
        const char* what;
        std::initializer_list<const char*> codes;
        const char* oldFirst;
        const char* newFirst;
        bool close;
        const char* expected;
    };
    // With gaps open each code moves by new minus old: 101 - 31 = 70 turns 35 into 105. With gaps
    // closed the codes count up from the new first one in numeric order, so 40, 31, 33 become 33,
    // 31, 32 in the order they were added. A1 keeps its code and takes no number.
    const Case cases[] = {
        {"gaps open", {"31", "32", "35"}, "31", "101", false, "101 102 105"},
        {"gaps closed", {"31", "32", "35"}, "31", "101", true, "101 102 103"},
        {"equal first codes, gaps closed", {"31", "33", "40"}, "31", "31", true, "31 32 33"},
        {"added out of order", {"40", "31", "33"}, "31", "31", true, "33 31 32"},
        // The sort key orders 1000 before 999; the codes are taken by value.
        {"999 before 1000", {"1000", "999", "1002"}, "999", "999", true, "1000 999 1001"},
        {"downwards", {"101", "102"}, "101", "1", false, "1 2"},
        {"a code that is no integer", {"31", "A1", "33"}, "31", "41", false, "41 A1 43"},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh project for each case.
        if (!first) {
            // The test framework has set up the first project and will tear down the last, so only
            // the change between two cases is made by hand. Objects must be emptied because its
            // indexes belong to the project just torn down.
            TearDown();
            Objects.clear();
            SetUp();
        }
        first = false;
        Controls(c.codes);
        Load();
        // The lowest code by value is expected wherever it was added: 31 from 40, 31, 33 and 999
        // from 1000, 999, 1002.
        EXPECT_EQ(CsRenumberControls::FirstUsedControlCode(*Cs), QString::fromUtf8(c.oldFirst).toInt());
        EXPECT_EQ(Run(c.oldFirst, c.newFirst, c.close), TOutcome::Renumbered);
        EXPECT_EQ(Codes(c.codes), QString::fromUtf8(c.expected));
    }
}

TEST_F(CsRenumber, EqualCodesWithGapsOpenChangeNothingAndStoreNoUndo)
{
    StartUndo();
    Controls({"31", "33"});
    AddCourse(RenumberTabs("A|c31|c33"));
    Load();
    EXPECT_EQ(Run("31", "31", false), TOutcome::Unchanged);
    EXPECT_EQ(Run("31", "31", true), TOutcome::Renumbered);
    EXPECT_EQ(Cs->CourseList.Strings(0), RenumberTabs("A|c31|c32"));
    // Two runs were made but one undo empties the stack, which proves that the Unchanged run
    // stored no step.
    Undo::MakeUndo();
    EXPECT_EQ(Cs->CourseList.Strings(0), RenumberTabs("A|c31|c33"));
    EXPECT_FALSE(Undo::CanUndo());
}

TEST_F(CsRenumber, WithoutControlsTheFirstCodeIs31AndNothingChanges)
{
    StartUndo();
    // A start with code 1 does not count as a control, so the answer stays at the default 31.
    Start("1");
    AddCourse(RenumberTabs("A|s1"));
    Load();
    EXPECT_EQ(CsRenumberControls::FirstUsedControlCode(*Cs), 31);
    EXPECT_EQ(Run("31", "40", true), TOutcome::Unchanged);
    EXPECT_FALSE(Undo::CanUndo());
}

TEST_F(CsRenumber, CoursesPreviewsAndRoutesFollowAndOneUndoRestoresThem)
{
    StartUndo();
    Start("1");
    // The shift by one makes the codes overlap: 31 takes the code that 32 gives up. Replacing one
    // code after the other in the strings would carry 31 on to 33.
    Controls({"31", "32", "A1"});
    AddCourse(RenumberTabs("Long|Yn|s1|c31|c32|cA1|c31|k"));
    AddCourse(RenumberTabs("Short|s1|c32"));
    const uint32_t number = AddPreviewObject(RenumberTabs("Long|o31 [4]|x32|oA1"));
    const uint32_t route = Route("1|n31-32|f31|t32|s1");
    Load();
    EXPECT_EQ(Run("31", "32", false), TOutcome::Renumbered);
    EXPECT_EQ(Codes({"31", "32", "A1"}), QStringLiteral("32 33 A1"));
    EXPECT_EQ(Cs->CourseList.Strings(0), RenumberTabs("Long|Yn|s1|c32|c33|cA1|c32|k"));
    EXPECT_EQ(Cs->CourseList.Strings(1), RenumberTabs("Short|s1|c33"));
    // Reads the course strings from the map as well, since a change to Cs->CourseList alone would
    // leave the stored ones behind.
    TNumStringList stored;
    Kmd->LoadPStringList(stored, 2);
    EXPECT_EQ(stored.Strings(1), RenumberTabs("Short|s1|c33"));
    EXPECT_EQ(Kmd->GetObjectString(number), RenumberTabs("Long|o32 [4]|x33|oA1"));
    // Each end changes once: 31 became 32, and that 32 does not go on to 33.
    EXPECT_EQ(Kmd->GetObjectString(route), RenumberTabs("1|n32-33|f32|t33|s1"));

    Undo::MakeUndo();
    EXPECT_EQ(Codes({"31", "32", "A1"}), QStringLiteral("31 32 A1"));
    EXPECT_EQ(Cs->CourseList.Strings(0), RenumberTabs("Long|Yn|s1|c31|c32|cA1|c31|k"));
    EXPECT_EQ(Kmd->GetObjectString(number), RenumberTabs("Long|o31 [4]|x32|oA1"));
    EXPECT_EQ(Kmd->GetObjectString(route), RenumberTabs("1|n31-32|f31|t32|s1"));
}

TEST_F(CsRenumber, CodesThatWouldClashOrFallBelowOneAreRefusedBeforeAnythingChanges)
{
    TSetString invalid(s_InvalidValue, "Invalid value");
    TSetString exists(s_CodeExists, "Code exists");
    struct Case {
        const char* what;
        const char* newFirst;
        bool close;
        const char* message;
    };
    // Starting at 99 moves 31 and 33 by 68, and 33 lands on 101, the start's code. The message
    // names the code that clashes, not the one typed.
    const Case cases[] = {
        {"a start's code", "99", false, "Code exists: 101"},
        {"a code below one", "0", false, "Invalid value: 0"},
        {"no integer", "x1", false, "Invalid value: x1"},
    };
    StartUndo();
    Start("101");
    Controls({"31", "33"});
    AddCourse(RenumberTabs("A|s101|c31|c33"));
    Load();
    // The cases share one project, which works only because a refusal leaves the codes, the course
    // and the undo stack as they were.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        EXPECT_EQ(Run("31", c.newFirst, c.close), TOutcome::Refused);
        // Must be an ASSERT, as the next line reads the first box.
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.startsWith(QString::fromUtf8(c.message))) << ZelkTest::ShownBoxes()[0].Request.Text.toStdString();
        EXPECT_EQ(Codes({"31", "33"}), QStringLiteral("31 33"));
        EXPECT_EQ(Cs->CourseList.Strings(0), RenumberTabs("A|s101|c31|c33"));
        EXPECT_FALSE(Undo::CanUndo());
    }
}

TEST(CsRenumberStrings, CourseAndPreviewFieldsByWholeCodeIgnoringCase)
{
    CsRenumberControls::TCodeMap map;
    map.Add(QStringLiteral("31"), QStringLiteral("41"), 0);
    map.Add(QStringLiteral("b2"), QStringLiteral("7"), 1);
    // The first field is the course's name and stays even when it looks like a control. Only c
    // fields are mapped, so s31 stays, and c310 is another code. cB2 matches b2 despite its case.
    EXPECT_EQ(CsRenumberControls::RenumberCourseString(RenumberTabs("c31|A|c31|c310|s31|cB2|g"), map), RenumberTabs("c31|A|c41|c310|s31|c7|g"));
    // In a preview string the o and l fields change and the text after the code is kept, but a c
    // field stays as it is.
    EXPECT_EQ(CsRenumberControls::RenumberPreviewString(RenumberTabs("31|o31 [2] x|l31|a310|cB2|n"), map), RenumberTabs("31|o41 [2] x|l41|a310|cB2|n"));
}

}
