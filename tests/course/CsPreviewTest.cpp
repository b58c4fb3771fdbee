/*
 * Tests how a course string is resolved into the objects of one leg or map part, how courses and
 * classes are checked before use, and how leg and course lengths are measured. The stages talk
 * through globals: CheckCourse fills CourseInfo, DoCourse reads its sCourse and writes
 * ResolvedCourse and the fork arrays, and CalcCourseLength builds the length texts from them. A
 * test must therefore fill CourseInfo first, through CheckCourse or by hand, and the fixture has
 * to reset all this state afterwards.
 */
#include <QLocale>

#include "coords/ScaleAndCooSystemSys.h"
#include <QScopeGuard>
#include "course/CsFixture.h"
#include "course/CsPreview.h"
#include "course/CsVariation.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"

using namespace CsTest;
using namespace CsPreview;

namespace {

const QString T = QStringLiteral("\t");

// A project with start S1, controls 31 to 34 and finish F1 10 mm apart on a
// line, and the resolution state put back after each test.
class CsResolution : public CsProject {
protected:
    void SetUp() override
    {
        CsProject::SetUp();
        AddCourseSymbols();
        AddCsObject(QStringLiteral("s"), QStringLiteral("S1"), 701000, Xy(0, 0));
        for (int i = 0; i < 4; ++i)
            AddCsObject(QStringLiteral("c"), QString::number(31 + i), 703000, Xy(10 * (i + 1), 0));
        AddCsObject(QStringLiteral("f"), QStringLiteral("F1"), 706000, Xy(50, 0));
        Load();
        // Boxes shown during set-up must not count in a test.
        ZelkTest::ResetBoxes();
    }
    // These are globals, so values left here would leak into the next test: a stale ForkCount, for
    // example, would add letters to a variation string.
    void TearDown() override
    {
        ClearCourseInfo();
        ResolvedCourse.clear();
        ForkCount = 0;
        BranchCount.fill(0);
        SelectedBranch.fill(0);
        MaxBranches.fill(0);
        ForkLeg.fill(0);
        // Control numbering starts at 1, so this is the one counter not reset to zero.
        FirstControlNumber = 1;
        CsVariation::VariationCheckSumList.clear();
        CourseLengthText.clear();
        CourseLengthKmText.clear();
        LegLengths.clear();
        FinishLegLength.clear();
        CourseControlCount = 0;
        // Left true, it would make CheckCourse pass later courses without looking at them.
        Undo::UndoRedoRunning = false;
        CsProject::TearDown();
    }
    // The course string of the tabs-and-letters shorthand: "|" stands for a tab.
    static QString S(const char* text) { return QString::fromLatin1(text).replace(QLatin1Char('|'), T); }
    // Sets the course text directly, without CheckCourse or the course list, so DoCourse can be
    // tested on its own.
    void Use(const char* course)
    {
        ClearCourseInfo();
        CourseInfo.sCourse = S(course);
    }
    QStringList BoxTexts() const
    {
        QStringList texts;
        for (const auto& b : ZelkTest::ShownBoxes())
            texts << b.Request.Text;
        return texts;
    }
};

// A relay of two legs: after 31 a fork of two branches, r2, runs to 32 or 33. A v opens a branch
// and q closes the fork.
const char* const Fork = "A|Ys|L2|sS1|c31|r2|v|c32|v|c33|q|fF1";
// Legs 1 and 3 run the part under b1-3 with its fork, leg 2 runs the part under b2 with control
// 34; l and p enclose the parts.
const char* const LegVariation = "B|Ys|L3|sS1|l|b1-3|c31|r2|v|c32|v|c33|q|b2|c34|p|fF1";

TEST_F(CsResolution, ResolvesLegsPartsAndBranches)
{
    struct Case {
        const char* what;
        const char* course;
        // Leg 0 asks for all legs at once, part -1 for the course undivided by map changes.
        int leg, part;
        bool record, markers;
        int selected;   // branch of fork 0 to follow
        const char* resolved;
        int firstNumber;
    };
    // With leg 0 both branches are written out one after the other; with a leg given just the
    // selected one is. Part 1 begins after the map change, past controls 31 and 32, so its first
    // number is 3. The extra length E0.5 is not carried into the resolved course.
    const Case cases[] = {
        {"all branches", Fork, 0, -1, false, false, 0, "|sS1|c31|c32|JF1|I31|E2|c33|JF1|fF1", 1},
        {"leg 1, branch 1", Fork, 1, -1, false, false, 1, "|sS1|c31|c33|fF1", 1},
        {"recording", Fork, 1, -1, true, false, 1, "|sS1|c31|c32|K|fF1", 1},
        {"markers on a leg", Fork, 1, -1, false, true, 0, "|sS1|c31|H|c32|I31|E2|c33|fF1", 1},
        {"leg in its branch", LegVariation, 3, -1, false, false, 0, "|sS1|c31|c32|fF1", 1},
        {"leg not in the branch", LegVariation, 2, -1, false, true, 0, "|sS1|L|c34|P|fF1", 1},
        {"part 1 after a map change", "C|sS1|c31|c32|g|c33|fF1", 0, 1, false, false, 0, "|c33|fF1", 3},
        {"part 0 ends at the map change", "C|sS1|c31|c32|g|c33|fF1", 0, 0, false, false, 0, "|sS1|c31|c32|g", 1},
        {"whole course with a map flip", "C|sS1|c31|x|c33|fF1", 0, -1, false, false, 0, "|sS1|c31|x|c33|fF1", 1},
        {"markers and texts copied", "C|sS1|k|c31|w|tT1|E0.5|fF1", 0, -1, false, false, 0, "|sS1|k|c31|w|tT1|fF1", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Use(c.course);
        // Has to be set before DoCourse, which reads it. In the recording case the 1 has no
        // effect: the result runs through 32, the first branch.
        SelectedBranch[0] = uint8_t(c.selected);
        DoCourse(c.leg, c.part, c.record, c.markers);
        EXPECT_EQ(ResolvedCourse, S(c.resolved));
        EXPECT_EQ(FirstControlNumber, c.firstNumber);
    }
}

TEST_F(CsResolution, RecordsForksPerLeg)
{
    Use(LegVariation);
    DoCourse(3, -1, true, false);
    EXPECT_EQ(ForkCount, 1);
    // Recording notes for the fork how many branches it has and which runner of its leg group this
    // leg is.
    EXPECT_EQ(BranchCount[0], 2);
    EXPECT_EQ(ForkLeg[0], 2);   // leg 3 is the second leg of branch 1-3
    EXPECT_EQ(MaxBranches[0], 2);
    SelectedBranch[0] = 1;
    DoCourse(1, -1, true, false);
    EXPECT_EQ(ForkLeg[0], 1);
    EXPECT_EQ(SelectedBranch[0], 0);   // recording resets the selection
    DoCourse(2, -1, true, false);
    EXPECT_EQ(BranchCount[0], 1);   // skipped: recorded as one branch nobody runs
    EXPECT_EQ(ForkLeg[0], 0);
    // The real size of the fork stays known although leg 2 does not run it.
    EXPECT_EQ(MaxBranches[0], 2);
    Use(Fork);
    DoCourse(2, -1, true, false);
    // Without leg variations the position is simply the leg number.
    EXPECT_EQ(ForkLeg[0], 2);
}

// 256 forks are the most that can be recorded. One more makes CheckCourse refuse with a single
// box, and DoCourse, run all the same, stops counting at 256 while still resolving the rest.
TEST_F(CsResolution, TooManyForksAreRefusedAndNeverOverrun)
{
    for (int forks : {256, 257}) {
        SCOPED_TRACE(forks);
        QString course = QStringLiteral("M\tYs\tL1\tsS1");
        for (int i = 0; i < forks; ++i)
            course += QStringLiteral("\tr2\tv\tc31\tv\tc32\tq");
        Cs->CourseList.Clear();
        AddCourse(course + QStringLiteral("\tfF1"));
        ZelkTest::ResetBoxes();
        EXPECT_EQ(CheckCourse(0, false, true, false, false, false), forks == 256);
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), forks == 256 ? 0u : 1u);
        // Set by hand because the course of 257 forks was refused, and DoCourse is to run on it
        // too.
        CourseInfo.sCourse = Cs->CourseList.Strings(0);
        DoCourse(1, -1, true, false);
        EXPECT_EQ(ForkCount, 256);
        // A recording run writes one K per fork, so even the fork beyond the limit appears in the
        // text.
        EXPECT_EQ(ResolvedCourse.count(QStringLiteral("\tK")), forks);
    }
}

TEST_F(CsResolution, VariationStringAndCheckSum)
{
    CourseInfo.LegVar = true;
    ForkCount = 3;
    BranchCount[0] = 3, BranchCount[1] = 1, BranchCount[2] = 2;
    SelectedBranch[0] = 1;
    // Leg 2 comes first, then a letter per fork: B for branch 1 and A for branch 0. The middle
    // fork has a single branch and gives a blank, which the compact form drops.
    EXPECT_EQ(GetVariationString(2, false), QStringLiteral("2B A"));
    EXPECT_EQ(GetVariationString(2, true), QStringLiteral("2BA"));
    SelectedBranch[2] = 1;
    // The sum is 6: leg number 2, branch 1 of the first fork times 1, and branch 1 of the third
    // fork times 3, which equals the branch counts before it multiplied, 3 times 1.
    EXPECT_EQ(VariationCheckSum(2), 2 + 1 * 1 + 3 * 1);
    CourseInfo.LegVar = false;
    ForkCount = 0;
    EXPECT_EQ(GetVariationString(2, false), QString());
    EXPECT_EQ(VariationCheckSum(2), 0);

    // The list passes when all sums are equal; one differing value fails it.
    CsVariation::VariationCheckSumList = {4, 4, 4};
    EXPECT_TRUE(CsVariation::CheckVariationCheckSumList());
    CsVariation::VariationCheckSumList = {4, 5};
    EXPECT_FALSE(CsVariation::CheckVariationCheckSumList());
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());   // logged, not shown
}

TEST_F(CsResolution, CheckReportsEachProblem)
{
    const QString br = QStringLiteral("\r\n");
    struct Case {
        const char* what;
        const char* options;
        std::vector<const char*> classes;
        const char* course;
        int index;
        // In the order of the arguments of CheckCourse: the first tells whether index counts in
        // ClassList or CourseList, the others switch on single checks.
        bool isClass, objects, startNumbers, variations, oneClass;
        bool ok;
        QString box;   // empty: no box
    };
    // A box does not mean failure in every case: the relay without legs is reported and still
    // passes. An undefined symbol is reported even with the object check off, while a missing
    // object then goes unnoticed. A relay without its own start numbers may take them from its
    // class, here 1 to 5.
    const Case cases[] = {
        {"a good course", "", {}, "A|sS1|c31|fF1", 0, false, true, true, true, true, true, {}},
        {"missing object", "", {}, "A|sS1|c99|fF1", 0, false, true, false, false, false, false,
         s_Course + QStringLiteral(": A") + br + MergeMessageParts(s_ObjectNotFound, QStringLiteral("99"))},
        {"missing object unchecked", "", {}, "A|sS1|c99|fF1", 0, false, false, false, false, false, true, {}},
        {"unknown symbol", "", {}, "A|sS1|c77|fF1", 0, false, false, false, false, false, false,
         s_Object + QStringLiteral(": 77") + br + s_SymbolNotDefined},
        {"class without course", "|a0", {"H21"}, "A|sS1", 0, true, true, false, false, false, false,
         QStringLiteral("H21") + br + s_NoCourseAssigned},
        {"class of a missing course", "|a0", {"H21|cX"}, "A|sS1", 0, true, true, false, false, false, false,
         QStringLiteral("H21") + br + MergeMessageParts(s_CourseNotFound, QStringLiteral("X"))},
        {"relay without legs", "", {}, "R|Ys|sS1|fF1", 0, false, true, false, false, false, true,
         s_Course + QStringLiteral(": R") + br + s_NumLegsNotDefined},
        {"first start number 0", "", {}, "R|Ys|L2|F0|T9", 0, false, true, true, false, false, false,
         s_Class + QStringLiteral(": R") + br + s_StartNumNotCorrect + QStringLiteral(" (") + s_From + QStringLiteral(" = 0)")},
        {"last below first", "", {}, "R|Ys|L2|F5|T3", 0, false, true, true, false, false, false,
         s_Class + QStringLiteral(": R") + br + s_StartNumNotCorrect + QStringLiteral(" (") + s_To + QStringLiteral(" = 3)")},
        {"range from the classes", "|a0", {"H21|cR|f1|t5"}, "R|Ys|L2", 0, false, true, true, false, false, true, {}},
        {"two classes on a relay", "|a0", {"H21|cR", "D21|cR"}, "R|Ys|L2", 0, false, true, false, false, true, false,
         s_Course + QStringLiteral(" R ") + s_IsAssignedTo + QLatin1Char(' ') + s_Classes + QStringLiteral(" H21,D21")
             + br + s_OneClassRelayCourse},
    };
    // Object 77 exists but its symbol does not, unlike 99, which is no object at all; the two give
    // different boxes.
    AddCsObject(QStringLiteral("c"), QStringLiteral("77"), 999000, Xy(5, 5));
    Load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Cs->OptionsPs = S(c.options);
        Cs->CourseList.Clear();
        Cs->ClassList.Clear();
        for (const char* k : c.classes)
            Cs->ClassList.Add(S(k));
        AddCourse(S(c.course));
        // Clears what loading or the previous case has shown, so the count below belongs to this
        // case.
        ZelkTest::ResetBoxes();
        EXPECT_EQ(CheckCourse(c.index, c.isClass, c.objects, c.startNumbers, c.variations, c.oneClass), c.ok);
        const QStringList texts = BoxTexts();
        if (c.box.isEmpty()) {
            EXPECT_TRUE(texts.isEmpty()) << texts.join(QLatin1Char('|')).toStdString();
        } else {
            // Must stop the test on a wrong count, as the next line reads the first text.
            ASSERT_EQ(texts.size(), 1);
            EXPECT_EQ(texts[0], c.box);
        }
    }
}

// A relay whose start numbers were never entered: the box says the number is
// missing instead of ending in an empty "(From = )".
TEST_F(CsResolution, AMissingStartNumberIsNamedInTheBox)
{
    // The words are replaced by fixed English ones so the whole box can be compared. None appears
    // in lower case inside the brackets.
    const std::pair<QString*, const char*> words[] = {
        {&s_Class, "Class"}, {&s_StartNumNotCorrect, "Start number not correct."}, {&s_From, "From"}, {&s_None, "None"}};
    std::vector<std::pair<QString*, QString>> kept;
    for (const auto& [text, word] : words) {
        // The old text has to be copied before it is overwritten.
        kept.push_back({text, *text});
        *text = QString::fromLatin1(word);
    }
    // Puts the global words back however the test is left, so later tests find them unchanged.
    const auto restore = qScopeGuard([&] {
        for (const auto& [text, value] : kept)
            *text = value;
    });
    Load();
    Cs->CourseList.Clear();
    Cs->ClassList.Clear();
    AddCourse(S("R|Ys|L2"));
    ZelkTest::ResetBoxes();
    EXPECT_FALSE(CheckCourse(0, false, true, true, false, false));
    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("Class: R\r\nStart number not correct. (From = none)")});
}

// Negative indexes stand for no single course: -3 gives all courses, -2 and -1 all objects. Since
// no course limits the objects, one object with an undefined symbol anywhere in the map is enough
// to fail.
TEST_F(CsResolution, PseudoCoursesNeedEveryObjectsSymbol)
{
    for (int index : {-3, -2, -1}) {
        ASSERT_TRUE(CheckCourse(index, false, false, false, false, false));
        EXPECT_EQ(CourseInfo.sCourse, index == -3 ? QStringLiteral("<AllCourses>") : QStringLiteral("<All>"));
    }
    AddCsObject(QStringLiteral("c"), QStringLiteral("77"), 999000, Xy(5, 5));
    Load();
    ZelkTest::ResetBoxes();
    EXPECT_FALSE(CheckCourse(-1, false, false, false, false, false));
    ASSERT_EQ(BoxTexts().size(), 1);
    EXPECT_EQ(BoxTexts()[0], s_Object + QStringLiteral(": 77\r\n") + s_SymbolNotDefined);
}

TEST_F(CsResolution, CheckFillsFlagsAndTitles)
{
    Cs->OptionsPs = S("|a0");
    Cs->ClassList.Add(S("H21|cA"));
    Cs->ClassList.Add(S("D21|cA"));
    // The g, the l to p block and the x are what raise MapChange, LegVar and MapFlip below.
    AddCourse(S("A|sS1|c31|g|l|b1|p|x|fF1"));
    struct Case {
        const char* t;
        const char* single;
        const char* multi;
    };
    // The t option picks the title: 0 the classes, 1 the course with its classes, 2 the course
    // alone. The single-line form joins classes with a dash, the other puts each on its own line.
    const Case cases[] = {
        {"0", "H21 - D21", "H21\r\nD21"},
        {"1", "A: H21 - D21", "A\r\nH21\r\nD21"},
        {"2", "A", "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        Cs->OptionsPs = S("|a0|t") + QLatin1String(c.t);
        ASSERT_TRUE(CheckCourse(0, false, true, false, false, false));
        EXPECT_EQ(CourseInfo.sSingle, QString::fromLatin1(c.single));
        EXPECT_EQ(CourseInfo.sMulti, QString::fromLatin1(c.multi));
    }
    EXPECT_TRUE(CourseInfo.MapChange);
    EXPECT_TRUE(CourseInfo.LegVar);
    EXPECT_TRUE(CourseInfo.MapFlip);
    // Now index 1 is the second class. The options still hold t2 from the loop, yet the title
    // names both the course and the class.
    ASSERT_TRUE(CheckCourse(1, true, true, false, false, false));
    EXPECT_EQ(CourseInfo.sName, QStringLiteral("D21"));
    EXPECT_EQ(CourseInfo.sMulti, QStringLiteral("A\r\nD21"));
}

TEST_F(CsResolution, CheckPassesUntouchedWhileUndoRuns)
{
    CourseInfo.sName = QStringLiteral("kept");
    Undo::UndoRedoRunning = true;
    // There is no course 5 and all checks are on, so passing shows that nothing was looked up.
    EXPECT_TRUE(CheckCourse(5, false, true, true, true, true));
    EXPECT_EQ(CourseInfo.sName, QStringLiteral("kept"));
}

// The range 100 to 150 holds 51 teams, but sums are kept for 11 start numbers.
TEST_F(CsResolution, VariationCheckCoversElevenStartNumbers)
{
    AddCourse(S("R|Ys|L2|F100|T150|sS1|c31|r2|v|c32|v|c33|q|fF1"));
    ASSERT_TRUE(CheckCourse(0, false, true, false, true, false));
    EXPECT_EQ(CourseInfo.FromNum, 100);
    EXPECT_EQ(CourseInfo.ToNum, 150);
    ASSERT_EQ(CsVariation::VariationCheckSumList.size(), 11u);
    // Two legs take the two branches in turn: every team runs both.
    for (int32_t sum : CsVariation::VariationCheckSumList)
        EXPECT_EQ(sum, 1);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());

    // An uneven assignment is logged and the course still passes.
    Cs->CourseList.Clear();
    // With one leg a team runs just one of the two branches, so the sums differ between teams.
    AddCourse(S("R|Ys|L1|F1|T3|sS1|r2|v|c32|v|c33|q|fF1"));
    EXPECT_TRUE(CheckCourse(0, false, true, false, true, false));
    EXPECT_FALSE(CsVariation::CheckVariationCheckSumList());

    Cs->CourseList.Clear();
    // The range runs backwards, from 9 to 3. This is refused by the variation check, as the start
    // number check is off.
    AddCourse(S("R|Ys|L2|F9|T3|sS1|fF1"));
    EXPECT_FALSE(CheckCourse(0, false, true, false, true, false));
    ASSERT_EQ(BoxTexts().size(), 1);
    EXPECT_TRUE(BoxTexts()[0].contains(QLatin1String("Invalid start number range")));
}

class CsLength : public CsResolution {
protected:
    void SetUp() override
    {
        CsResolution::SetUp();
        // Has to be read before the default changes. The fixed locale makes the decimal sign a
        // point, as in 1.0, on any machine.
        SavedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Kmd->ScaleCs->MapScale = 10000;
    }
    void TearDown() override
    {
        QLocale::setDefault(SavedLocale);
        CsResolution::TearDown();
    }
    QLocale SavedLocale;
};

TEST_F(CsLength, MeasuresLegsAtTheMapScale)
{
    // 10 mm legs at 1:10,000 are 100 m each: 100 mm would be 1 km; five of them and 0.5 km extra.
    AddCourse(S("A|E0.5|sS1|c31|c32|c33|c34|fF1"));
    ASSERT_TRUE(CheckCourse(0, false, true, false, false, false));
    // Works on the CourseInfo that CheckCourse has just filled for the same course.
    CalcCourseLength(0, QString());
    EXPECT_EQ(CourseControlCount, 4);
    EXPECT_EQ(LegLengths, S("|sS1|d100|c31|d100|c32|d100|c33|d100|c34|d100|fF1"));
    EXPECT_EQ(FinishLegLength, QStringLiteral("100"));
    EXPECT_EQ(CourseLengthText, QStringLiteral("1000"));
    EXPECT_EQ(CourseLengthKmText, QStringLiteral("1.0"));

    // Texts of 5.234 km.
    Cs->CourseList.Clear();
    // S1 to F1 is 50 mm, or 0.5 km, and with 4.734 km extra makes 5.234 km. The texts round this
    // to 5230 m and 5.2 km. The object check is off below, or the unknown 99 would stop the course
    // there.
    AddCourse(S("B|E4.734|sS1|c99|fF1"));
    ASSERT_TRUE(CheckCourse(0, false, false, false, false, false));
    CalcCourseLength(0, QString());
    EXPECT_EQ(CourseLengthText, QStringLiteral("5230"));
    EXPECT_EQ(CourseLengthKmText, QStringLiteral("5.2"));
    EXPECT_EQ(LegLengths, S("|sS1|d500|fF1"));   // the unknown control is passed over
}

TEST_F(CsLength, MarkedRoutesCountTheirLine)
{
    const TPoint to = Xy(30, 0);
    AddCsObject(QStringLiteral("m"), QStringLiteral("M1"), 707000, Xy(10, 10), &to);
    Load();
    AddCourse(S("A|sS1|mM1|fF1"));
    ASSERT_TRUE(CheckCourse(0, false, true, false, false, false));
    CalcCourseLength(0, QString());
    // S1 to the route's start (14.14 mm), the route (22.36 mm), its end to F1 (20 mm).
    EXPECT_EQ(LegLengths, S("|sS1|d565|fF1"));
    EXPECT_EQ(CourseLengthText, QStringLiteral("570"));
    QString s;
    // A successful GetObject leaves the object in Cs->CsObj, which the next line reads, so a
    // failure has to end the test here.
    ASSERT_TRUE(Cs->GetObject(QStringLiteral("M1"), s));
    EXPECT_NEAR(MarkedRouteLength(*Cs->CsObj), std::hypot(20.0, 10.0) * 10, 0.01);
    ASSERT_TRUE(Cs->GetObject(QStringLiteral("S1"), s));
    // An object that is not a marked route has no length of its own.
    EXPECT_EQ(MarkedRouteLength(*Cs->CsObj), 0);
}

TEST_F(CsLength, OneManRelayMeasuresEveryLeg)
{
    // Leg 1 runs 32, leg 2 runs 33: the forks advance a branch per leg.
    AddCourse(S("O|Yo|L2|sS1|r2|v|c32|v|c34|q|fF1"));
    ASSERT_TRUE(CheckCourse(0, false, true, false, false, false));
    // Records the fork first, so that its branches are known when the lengths are measured.
    DoCourse(1, -1, true, false);
    CalcCourseLength(0, QString());
    // The first lap is 20 mm to 32 and 30 mm to the finish, then 50 mm back to the start; the
    // second goes through 34. One control per lap makes the count 2.
    EXPECT_EQ(LegLengths, S("|sS1|d200|c32|d300|fF1|d500|sS1|d400|c34|d100|fF1"));
    EXPECT_EQ(CourseControlCount, 2);
    // The branch moved on per lap is back at the first one afterwards.
    EXPECT_EQ(SelectedBranch[0], 0);

    // A runner's variation: the finish only after the last leg.
    CalcCourseLength(0, QStringLiteral("1B2A"));
    EXPECT_EQ(LegLengths, S("|sS1|d400|c34|d400|sS1|d200|c32|d300|fF1"));
}

}
