/*
 * Exercises course queries and course edits, calling the static helpers of TCs and the Cs object
 * that the CsProject fixture supplies. A course is one tab-separated string: its name, then fields
 * and elements such as s1, c31 or f1, each marked by its first letter. The tests fill the project
 * with AddCourse, AddPreviewObject and AddCsObject, call Load where objects or previews matter,
 * and then compare strings, positions and the calls recorded in Box. Removal acts on the course at
 * SelectedCourseIndex, so that index has to be set first.
 */
#include "course/CsFixture.h"

using namespace CsTest;

namespace {

TEST(CsCourseTypes, ByFieldYAndLegsByFieldL)
{
    struct Case {
        const char* s;
        bool normal, relay, oneMan, legsDefined;
        int legs;
    };
    // The letter after Y gives the type: s a relay, o a one-man relay, while n, a blank or no Y at
    // all leaves a normal course. L3 is defined and gives 3 legs; Lx, like a missing L, is
    // undefined and gives 1.
    const Case cases[] = {
        {"A\ts1\tf1", true, false, false, false, 1},
        {"A\tYn\ts1", true, false, false, false, 1},
        {"A\tY \ts1", true, false, false, false, 1},
        {"R\tYs\tL3\ts1", false, true, false, true, 3},
        {"O\tYo\tLx", false, false, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        const QString s = QString::fromLatin1(c.s);
        EXPECT_EQ(TCs::IsNormalCourse(s), c.normal);
        EXPECT_EQ(TCs::IsRelayCourse(s), c.relay);
        EXPECT_EQ(TCs::IsOneManRelayCourse(s), c.oneMan);
        EXPECT_EQ(TCs::IsRelayOrOneManRelayCourse(s), c.relay || c.oneMan);
        EXPECT_EQ(TCs::IsNumberOfLegsDefined(s), c.legsDefined);
        EXPECT_EQ(TCs::GetNumberOfLegsByCourse(s), c.legs);
    }
}

TEST_F(CsProject, CourseIndexesOutsideTheListAnswerFalse)
{
    // With one course, 0 is the sole valid index, so -1 and 1 probe both sides. IsRelayCourse
    // refuses them silently, whereas IsRelayOrOneManRelayCourse also shows a message naming the
    // index. The check for no boxes therefore has to come before that last call.
    AddCourse(QStringLiteral("R\tYs"));
    EXPECT_TRUE(Cs->IsRelayCourse(0));
    EXPECT_FALSE(Cs->IsRelayCourse(-1));
    EXPECT_FALSE(Cs->IsRelayCourse(1));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    EXPECT_FALSE(Cs->IsRelayOrOneManRelayCourse(1));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QLatin1String("TCs.IsRelayOrOneManRelayCourse.NotInRange(1)")));
}

// Every element predicate sees c31 whole: never inside c310.
TEST_F(CsProject, ElementsMatchWhole)
{
    AddCourseSymbols();
    AddCsObject(QStringLiteral("c"), QStringLiteral("31"), 703000, Xy(0, 0));
    AddCsObject(QStringLiteral("c"), QStringLiteral("310"), 703000, Xy(1, 0));
    // Course A holds 310 but not 31; course B holds both, with 31 last. A plain text search would
    // find 31 inside A's c310, so A must answer no where B answers yes.
    AddCourse(QStringLiteral("A\ts1\tc310\tf1"));
    AddCourse(QStringLiteral("B\ts1\tc310\tc31"));
    Load();
    const QString c31 = QStringLiteral("31"), c = QStringLiteral("c");
    EXPECT_FALSE(Cs->IsControlUsedInCourse(0, c31));
    EXPECT_TRUE(Cs->IsControlUsedInCourse(1, c31));
    EXPECT_FALSE(Cs->IsCourseObjectUsedInCourse(0, c31));
    EXPECT_FALSE(TCs::IsCsElementInCourseString(Cs->CourseList.Strings(0), c31));
    EXPECT_TRUE(TCs::IsCsElementInCourseString(Cs->CourseList.Strings(1), c31));
    // Positions count from 1, so 0 is free to mean that the element was not found.
    EXPECT_EQ(Cs->GetPosAfterCourseObject(0, c, c31), 0);
    EXPECT_FALSE(Cs->IsCourseObjectUsedAtEndOfCourse(0, c, c31));
    EXPECT_TRUE(Cs->IsCourseObjectUsedAtEndOfCourse(1, c, c31));
    QString courses;
    // Starts as true so that the false expected below proves that the call writes the flag.
    bool inSelected = true;
    EXPECT_TRUE(Cs->CsCheckObjectInCourses(QStringLiteral("c31"), courses, inSelected));
    EXPECT_EQ(courses, QLatin1String("B"));
    EXPECT_FALSE(inSelected);
    EXPECT_TRUE(Cs->IsCourseObjectUsedInAnyCourse(c31));
    EXPECT_FALSE(Cs->IsCourseObjectUsedInAnyCourse(QStringLiteral("3")));
    Cs->SelectedCourseIndex = 0;
    Box.Calls.clear();
    // The selected course A has no c31, so the removal must stop before it saves, reloads or
    // repaints.
    Cs->RemoveCsObjectFromSelectedCourse(QStringLiteral("c31"));
    EXPECT_TRUE(Box.Calls.empty());
    // Kinds used by a course, from the project's objects.
    EXPECT_TRUE(Cs->IsControlUsedInCourse(0));
    // The course string does contain s1, but the project was given no start object, so the answer
    // is false. The control query above is true because c310 has its object.
    EXPECT_FALSE(Cs->IsStartUsedInCourse(0));
    EXPECT_FALSE(Cs->IsStartAndFinishUsedInCourse(0));
}

TEST_F(CsProject, PositionsAfterCourseObjectsAreOneBased)
{
    // Positions:      A=1 tab=2 s1=3,4 tab=5 c31=6..8 tab=9 c32=10..12 tab=13 c31=14..16 tab=17 k5=18,19
    AddCourse(QStringLiteral("A\ts1\tc31\tc32\tc31\tk5"));
    AddCourse(QStringLiteral("B\tR5"));
    // c31 stands twice and the last one counts: it ends at 16, its tab is 17, so the answer is 18,
    // where k5 begins. For s1 the same step gives 4 + 2 = 6.
    EXPECT_EQ(Cs->GetPosAfterCourseObject(0, QStringLiteral("c"), QStringLiteral("31")), 18);
    EXPECT_EQ(Cs->GetPosAfterCourseObject(0, QStringLiteral("s"), QStringLiteral("1")), 6);
    // k5 does not count as a course object, so c31 is still the last one and the answer is 18
    // again. Course B has nothing but the field R5; its answer is one past its 4 characters.
    EXPECT_EQ(Cs->GetPosAfterLastCourseObject(0), 18);
    EXPECT_EQ(Cs->GetPosAfterLastCourseObject(1), 5);
    EXPECT_TRUE(Cs->IsCourseObjectUsedAtEndOfCourse(0, QStringLiteral("c"), QStringLiteral("31")));
    EXPECT_FALSE(Cs->IsCourseEmpty(0));
    EXPECT_TRUE(Cs->IsCourseEmpty(1));
}

TEST_F(CsProject, RemovingFromTheSelectedCourseKeepsItsOtherElements)
{
    AddCourse(QStringLiteral("Long\ts1\tc31\tc32\tf1"));
    AddPreviewObject(QStringLiteral("Long\to31"));
    AddPreviewObject(QStringLiteral("Long\td31"));
    AddPreviewObject(QStringLiteral("Long\tf1\tt31"));
    // The same control under another course name has to survive, so previews must be matched by
    // course as well as by code.
    AddPreviewObject(QStringLiteral("Other\to31"));
    Load();
    Cs->SelectedCourseIndex = 0;
    Box.Calls.clear();
    Cs->RemoveCsObjectFromSelectedCourse(QStringLiteral("c31"));
    // The insert position is where c31 began: Long fills 1 to 4, a tab 5, s1 6 and 7, a tab 8, so
    // c32 now starts at 9.
    EXPECT_EQ(Box.Calls, (std::vector<QString>{QStringLiteral("SaveCourse Long\ts1\tc32\tf1 0"), QStringLiteral("InsertPos 9"),
                                               QStringLiteral("LoadData"), QStringLiteral("Repaint")}));
    // c31 no longer in the course: its number goes with its circle and lines.
    EXPECT_EQ(PreviewStrings(), QStringList{QStringLiteral("Other\to31")});
}

TEST_F(CsProject, ANumberStaysWhileItsControlIsStillInTheCourse)
{
    AddCourse(QStringLiteral("Loop\ts1\tc31\tc32\tc31\tf1"));
    AddPreviewObject(QStringLiteral("Loop\to31"));
    AddPreviewObject(QStringLiteral("Loop\td31"));
    AddPreviewObject(QStringLiteral("Loop\tf1\tt31"));
    Load();
    Cs->SelectedCourseIndex = 0;
    // Just the first c31 goes; the one after c32 stays. The circle o31 and the line from 1 to 31
    // are dropped all the same, while the number d31 still has a control to label.
    Cs->RemoveCsObjectFromSelectedCourse(QStringLiteral("c31"));
    EXPECT_TRUE(Box.Called(QStringLiteral("SaveCourse Loop\ts1\tc32\tc31\tf1 0")));
    EXPECT_EQ(PreviewStrings(), QStringList{QStringLiteral("Loop\td31")});
}

TEST_F(CsProject, ACodeChangeRewritesCoursesAndPreviewsAndLeavesLongerCodes)
{
    // The two neighbouring c31 share one tab. A replacement that used up the tab behind the first
    // would miss the second.
    AddCourse(QStringLiteral("A\ts1\tc31\tc31\tc310\tf1"));
    AddCourse(QStringLiteral("B\ts1\tc310"));
    AddCourse(QStringLiteral("C\ts1\tc31"));
    AddPreviewObject(QStringLiteral("A\to31"));
    AddPreviewObject(QStringLiteral("A\tf31\tt310"));
    AddPreviewObject(QStringLiteral("A\td310"));
    Load();
    Cs->UpdateCourseList(QStringLiteral("c"), QStringLiteral("c"), QStringLiteral("31"), QStringLiteral("131"));
    Cs->UpdatePreviewList(QStringLiteral("31"), QStringLiteral("131"));
    const QStringList courses{QStringLiteral("A\ts1\tc131\tc131\tc310\tf1"), QStringLiteral("B\ts1\tc310"),
                              QStringLiteral("C\ts1\tc131")};
    // Read back from the project, because the change must reach the stored courses and not just
    // CourseList.
    TNumStringList stored;
    Kmd->LoadPStringList(stored, 2);
    ASSERT_EQ(stored.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Cs->CourseList.Strings(i), courses[i]);
        EXPECT_EQ(stored.Strings(i), courses[i]);
    }
    EXPECT_EQ(PreviewStrings(), (QStringList{QStringLiteral("A\to131"), QStringLiteral("A\tf131\tt310"),
                                             QStringLiteral("A\td310")}));
    // GetNum leads from the preview row to its map object, whose own string must carry the new
    // code too.
    EXPECT_EQ(Kmd->GetObjectString(uint32_t(Cs->PreviewList.GetNum(1))), QLatin1String("A\tf131\tt310"));
}

TEST_F(CsProject, ClassesOfACourseWithAutomaticClassesOnAndOff)
{
    AddCourse(QStringLiteral("A\tR12\ts1"));
    AddCourse(QStringLiteral("B\tR3"));
    Cs->ClassList.Add(QStringLiteral("H21\tcA\tr20"));
    Cs->ClassList.Add(QStringLiteral("D21\tcA\tr5"));
    Cs->ClassList.Add(QStringLiteral("H35\tcB"));
    const QString a = Cs->CourseList.Strings(0);
    struct Case {
        const char* options;
        const char* classes;
        int runners;
    };
    // With no option or with a1 the course is its own single class, and R12 gives its 12 runners.
    // With a0 the class list entries whose c field names the course count instead: H21 and D21, 20
    // + 5 = 25 runners.
    for (const Case& c : {Case{"", "A", 12}, Case{"\ta1", "A", 12}, Case{"\ta0", "H21|D21", 25}}) {
        SCOPED_TRACE(c.options);
        Cs->OptionsPs = QString::fromLatin1(c.options);
        EXPECT_EQ(Cs->GetClassesAssignedToCourse(a, QStringLiteral("|")), QLatin1String(c.classes));
        EXPECT_EQ(Cs->GetNumberOfClassesAssignedToCourse(a), int(QString::fromLatin1(c.classes).count(u'|')) + 1);
        EXPECT_EQ(Cs->GetRunnersOrTeamsPerCourse(a), c.runners);
    }
    EXPECT_EQ(Cs->GetClassesAssignedToCourse(QStringLiteral("Z"), QStringLiteral("|")), QString());
    QString names;
    EXPECT_TRUE(Cs->IsCourseUsedInClassList(0, names));
    EXPECT_EQ(names, QLatin1String("H21, D21"));
    Cs->ClassList.Clear();
    EXPECT_FALSE(Cs->IsCourseUsedInClassList(0, names));
}

TEST_F(CsProject, OptionsLookUpsAndTheSelectedCoursesName)
{
    AddCourse(QStringLiteral("A\ts1"));
    AddCourse(QStringLiteral("B\tx\ts1"));
    // The argument is a whole course string, of which just the name is compared: the field Rx is
    // not in the listed course B.
    EXPECT_EQ(Cs->GetCourseIndexByName(QStringLiteral("B\tRx")), 1);
    EXPECT_EQ(Cs->GetCourseIndexByCourseName(QStringLiteral("b")), -1);
    EXPECT_TRUE(Cs->HasMapFlip());
    for (auto [index, name] : {std::pair{-3, "<AllCourses>"}, std::pair{-1, "<All>"}, std::pair{1, "B"}}) {
        Cs->SelectedCourseIndex = index;
        EXPECT_EQ(Cs->GetSelectedCoursePreviewName(), QLatin1String(name));
    }
    Cs->OptionsPs = QStringLiteral("\tt1");
    EXPECT_TRUE(Cs->IsCourseTitleCourseAndClasses());
    EXPECT_TRUE(Cs->IsCourseTitleClassesOrCourseAndClasses());
    EXPECT_TRUE(Cs->IsCourseTitleCourseAndClassesOrCourseOnly());
    EXPECT_FALSE(Cs->IsCourseTitleClasses());
    Cs->OptionsPs.clear();
    // Empty options fall back to the defaults: classes as the title, and classes created
    // automatically.
    EXPECT_TRUE(Cs->IsCourseTitleClasses());
    EXPECT_TRUE(Cs->IsClassesCreatedAutomatically());
}

}
