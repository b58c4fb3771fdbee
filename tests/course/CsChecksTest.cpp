/*
 * Builds small events from course strings and object strings, runs one check of Cs on them and
 * compares the lines it returns, where order, tabs and separators count as much as the findings.
 * Courses go in through Course, while ids and descriptions are written straight into the strings
 * of ObjectList. Where a message would depend on the language, TSetString first gives it short
 * words, with ";" standing where a value is filled in. The control codes and positions come from
 * the fixture, so a change there shifts the expected distances and the unused controls.
 */
#include "coords/ScaleAndCooSystemSys.h"
#include "course/CsEventFixture.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"

using namespace CsTest;

namespace {

using CsChecks = CsEvent;

// B lacks both finish and climb, and its two findings share one line after the tab. R has an s
// field without a code, which counts as no start, but as a relay (Ys) it is not asked for a climb.
// O is of type Yo and is still asked for it, so sparing must look at the type and not just at the
// presence of a Y field.
TEST_F(CsChecks, MissingItemsSpareTheClimbOfRelaysOnly)
{
    TSetString start(s_NoStart, "No start"), finish(s_NoFinish, "No finish"), climb(s_NoClimbZero, "No climb");
    Course("A|sS1|c31|fF1|C10");
    Course("B|sS1|c31");
    Course("R|Ys|L2|s|c31|fF1");
    Course("O|Yo|L2|sS1|c31|fF1");
    QStringList list;
    Cs->CheckCourseMissingItems(list);
    EXPECT_EQ(list, (QStringList{"B\tNo finish, No climb", "R\tNo start", "O\tNo climb"}));
}

// A course is listed with the equal courses after it, so A gives "A, B, C", B gives "B, C", and C,
// with none after it, gives no line. D has the same controls and differs by its climb field alone,
// which is enough to keep it out.
TEST_F(CsChecks, IdenticalCoursesFromEachPlace)
{
    for (const char* c : {"A|sS1|c31|fF1", "B|sS1|c31|fF1", "D|sS1|c31|fF1|C5", "C|sS1|c31|fF1"})
        Course(c);
    QStringList list;
    Cs->GetIdenticalCourses(list);
    EXPECT_EQ(list, (QStringList{"A, B, C", "B, C"}));
}

TEST_F(CsChecks, ShortestDistancesUseTheScaleLimit)
{
    Kmd->ScaleCs->MapScale = 4000;   // 1 mm is 4 m: the limit is 25 m
    // 24 m (6 mm) from 31 is listed, 25 m (6.25 mm) from 32 is not; 7 m sorts before 12 m.
    AddCsObject(QStringLiteral("c"), QStringLiteral("41"), 703000, Xy(26, 0));
    AddCsObject(QStringLiteral("c"), QStringLiteral("42"), 703000, Xy(40 + 6.25, 0));
    AddCsObject(QStringLiteral("c"), QStringLiteral("43"), 703000, Xy(60, 1.75));
    AddCsObject(QStringLiteral("c"), QStringLiteral("44"), 703000, Xy(80, 3));
    Load();
    QStringList list;
    int32_t limit = 0;
    Cs->GetShortestDistancesBetweenControls(list, limit);
    EXPECT_EQ(limit, 25);
    const QString none = s_NoControlDescription;
    const QString arrow = QStringLiteral(" U+02194 ");
    // The distances come from 1.75 mm, 3 mm and 6 mm at 4 m each. The 7 is padded with a blank to
    // the width of two digits; as plain text "12 m" would otherwise sort before "7 m".
    EXPECT_EQ(list, (QStringList{QStringLiteral(" 7 m\t33") + arrow + QStringLiteral("43\t") + none + arrow + none,
                                 QStringLiteral("12 m\t34") + arrow + QStringLiteral("44\t") + none + arrow + none,
                                 QStringLiteral("24 m\t31") + arrow + QStringLiteral("41\t") + none + arrow + none}));
}

// Column D is always wanted, a crossing or junction in F needs E, and two features in D and E need
// F or G. The code e9001 in E does not count as a second feature, so that case has no finding.
// "F|G" is one finding in one line, not two.
TEST_F(CsChecks, ControlDescriptionFindings)
{
    struct Case {
        const char* what;
        const char* fields;
        const char* findings;   // columns, in order
    };
    const Case cases[] = {
        {"complete", "|d1001|e1002|f10001", ""},
        {"no column D", "|e1001|f10001", "D"},
        {"crossing without E", "|d1001|f10001", "E"},
        {"junction without E", "|d1001|f10002", "E"},
        {"two features, no F or G", "|d1001|e1002", "F|G"},
        {"E no feature", "|d1001|e9001", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Cs->ObjectList.SetStrings(1, S("1031|Yc|a31") + S(c.fields));   // control 31
        // The other controls get a column D so that they are complete. Index 1 is left out because
        // its whole string was just set for the case.
        for (int i = 0; i < Cs->ObjectList.Count(); ++i)
            if (i != 1 && GetStrField(Cs->ObjectList.Strings(i), u'Y') == QLatin1String("c"))
                Cs->ObjectList.SetStrings(i, Cs->ObjectList.Strings(i) + S("|d1001"));
        QStringList list;
        Cs->CheckControlDescriptionConsistency(list);
        QStringList columns;
        for (const QString& line : list) {
            if (!line.startsWith(QStringLiteral("31\t")))
                continue;
            columns << line.section(QLatin1Char('\t'), 1, 1);
        }
        EXPECT_EQ(columns.join(QLatin1Char(' ')), QLatin1String(c.findings));
        // The loop above appends to the strings, so the project is loaded again before the next
        // case; otherwise the d fields would pile up.
        Load();
    }
}

TEST_F(CsChecks, OppositeLegsOnWholeCodes)
{
    Course("A|sS1|c31|c32|fF1");
    Course("B|sS1|c32|c31|fF1");
    Course("C|sS1|c31|c32|fF1");
    QStringList list;
    Cs->GetOppositeDirectionLegs(list, false);
    // C runs 31-32 as A does: only B is opposite, once on A's line and once on B's.
    EXPECT_EQ(list, (QStringList{"A, B: \t31 <-> 32", "B, C: \t32 <-> 31"}));
    // The same list is passed again without clearing it, and its first line is already the new
    // one: this call replaces the content of the list. With true the names are followed by the tab
    // alone, without a colon.
    Cs->GetOppositeDirectionLegs(list, true);
    EXPECT_EQ(list.first(), QStringLiteral("A, B\t31 U+02194 32"));

    TSetString relay(s_LegsOppositeDirectionRelayNotVerified, "Not verified: ;");
    Cs->CourseList.Clear();
    Course("A|sS1|c31|c32|fF1");
    // Leg 32-310 begins with the same characters as 32-31. A search for the bare text would report
    // it as opposite to A's 31-32, so codes must be compared to their end.
    Course("B|sS1|c32|c310|fF1");
    // R does run 32-31 against A, but relays are left out of the comparison and are just named in
    // the note.
    Course("R|Ys|L2|sS1|c32|c31|fF1");
    Cs->GetOppositeDirectionLegs(list, false);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first(), QStringLiteral("Not verified: R\t"));
}

TEST_F(CsChecks, PunchingUnitIdsOnALegAndInACourse)
{
    auto setIds = [&](const char* code, const char* ids) {
        for (int i = 0; i < Cs->ObjectList.Count(); ++i)
            if (GetStrField(Cs->ObjectList.Strings(i), u'a') == QLatin1String(code))
                Cs->ObjectList.SetStrings(i, Cs->ObjectList.Strings(i) + S("|i") + QString::fromLatin1(ids));
    };
    // Blanks around an id do not count. Controls 31 and 32 now share 131, and 34 has no id at all.
    setIds("31", " 131; 231 ");
    setIds("32", "131");
    setIds("33", "133");
    // In A the shared id stands on neighbouring controls, the second and third, which gives the
    // error "2-3" and also the warning for the course. In B the two visits to 33 have 34 between
    // them, so there is a warning and no error.
    Course("A|sS1|c33|c31|c32|fF1");
    Course("B|sS1|c33|c34|c33|fF1");
    TSetString error(s_ErrorPunchingUnitIDs, "Error: ; at XXX of ;."),
        warning(s_WarningPunchingUnitIDs, "Warning: ; twice in ;.");
    // The entry already in the list must survive: this check appends its lines, unlike the one for
    // opposite legs.
    QStringList list{QStringLiteral("kept")};
    Cs->CheckPunchingUnitIds(list);
    EXPECT_EQ(list, (QStringList{"kept", "Error: 131 at 2-3 of A.", "Warning: 131 twice in A.", "Warning: 133 twice in B."}));
}

// The ids read as the punching-unit dialog and the exports read them: as numbers, each once per control.
TEST_F(CsChecks, PunchingUnitIdsReadAsTheirField)
{
    auto setIds = [&](const char* code, const char* ids) {
        for (int i = 0; i < Cs->ObjectList.Count(); ++i)
            if (GetStrField(Cs->ObjectList.Strings(i), u'a') == QLatin1String(code))
                Cs->ObjectList.SetStrings(i, Cs->ObjectList.Strings(i) + S("|i") + QString::fromLatin1(ids));
    };
    // As a number 0133 equals 133, so 31 and 33 collide in A although their texts differ.
    setIds("31", "0133");
    // The id written twice at one control counts once. Course B, which visits 33 a single time,
    // therefore gets no warning.
    setIds("33", "133;133");
    Course("A|sS1|c33|c31|fF1");
    Course("B|sS1|c33|fF1");
    TSetString error(s_ErrorPunchingUnitIDs, "Error: ; at XXX of ;."),
        warning(s_WarningPunchingUnitIDs, "Warning: ; twice in ;.");
    QStringList list;
    Cs->CheckPunchingUnitIds(list);
    EXPECT_EQ(list, (QStringList{"Error: 133 at 1-2 of A.", "Warning: 133 twice in A."}));
}

TEST_F(CsChecks, UnusedObjectsAndCourseControls)
{
    Course("A|sS1|c31|m5|c33|fF1");
    EXPECT_EQ(Cs->GetUnusedControls(), QStringLiteral("32, 34, 35, 36"));
    // Just the c fields are kept, with their letter; start, finish and the m5 between the controls
    // drop out.
    EXPECT_EQ(TCs::GetCourseControlsString(S("A|sS1|c31|m5|c33|fF1")), S("c31|c33"));
}

}
