/*
 * Checks how course strings are broken into legs, the stretches between two neighbouring leg ends.
 * GetCourseLegList lists the legs of one course, while GetAllLegs merges those of all courses into
 * the sorted LegList, which the lookup methods then search by index. Relay courses are first
 * expanded into one line per variant, and these tests run CheckCourse before that.
 */
#include "course/CsEventFixture.h"

using namespace CsTest;

namespace {

using CsLegs = CsEvent;

QStringList LegTexts(const std::vector<TLeg>& legs)
{
    QStringList out;
    for (const TLeg& l : legs)
        out << l.fromCode + QLatin1Char('-') + l.toCode;
    return out;
}

TEST_F(CsLegs, CourseLegsKeepTheirKinds)
{
    Course("A|R4|sS1|c31|c32|fF1");
    Cs->GetCourseLegList(0);
    ASSERT_EQ(Cs->CourseLegList.size(), 3u);
    const TCourseLeg& first = Cs->CourseLegList[0];
    EXPECT_EQ(first.fromType + first.fromCode + first.toType + first.toCode, QStringLiteral("sS1c31"));
    const TCourseLeg& last = Cs->CourseLegList[2];
    EXPECT_EQ(last.fromType + last.fromCode + last.toType + last.toCode, QStringLiteral("c32fF1"));

    // A marked route is a leg end; markers and crossing points are not.
    Cs->CourseList.Clear();
    // The list was emptied, so B takes index 0.
    Course("B|sS1|c31|k|m5|c32|fF1");
    Cs->GetCourseLegList(0);
    QStringList legs;
    for (const TCourseLeg& l : Cs->CourseLegList)
        legs << l.fromCode + QLatin1Char('-') + l.toCode;
    EXPECT_EQ(legs, (QStringList{"S1-31", "31-5", "5-32", "32-F1"}));
}

// Both courses run 31-33, so it appears once, with courses A and B and 4 + 6 = 10 runners. In the
// sort code each end is a kind digit and the code padded to three characters: S1 gives 00S1 and 31
// gives 1031.
TEST_F(CsLegs, SharedLegsMergeAndSortByKindAndCode)
{
    Course("A|R4|sS1|c32|c31|c33|fF1");
    Course("B|R6|sS1|c31|c33|fF1");
    Cs->GetAllLegs();
    // Starts (0...) before controls (1...), finishes (3...) last.
    EXPECT_EQ(LegTexts(Cs->LegList), (QStringList{"S1-31", "S1-32", "31-33", "32-31", "33-F1"}));
    EXPECT_EQ(Cs->LegList[0].sortCode, QStringLiteral("00S1_1031"));
    int l = -1;
    ASSERT_TRUE(Cs->IsLegInLegList(QStringLiteral("31"), QStringLiteral("33"), l));
    EXPECT_EQ(Cs->LegList[size_t(l)].Courses, (QStringList{"A", "B"}));
    EXPECT_EQ(Cs->LegList[size_t(l)].NumberOfRunners, 10);
    EXPECT_TRUE(Cs->IsCourseInLegListLeg(l, 1));
    EXPECT_EQ(Cs->GetLegListLegCourseIndex(l, 1), 1);
    // Legs have a direction: 33-31 is not 31-33, and a failed search sets the index to -1.
    EXPECT_FALSE(Cs->IsLegInLegList(QStringLiteral("33"), QStringLiteral("31"), l));
    EXPECT_EQ(l, -1);
}

// The fork has three branches, giving variants A, B and C. All of them run S1-31, yet its count
// stays at 10 and not 30. Its variants are joined in one entry, "A|B|C", while 31-33 belongs to
// the second branch alone and lists just B.
TEST_F(CsLegs, RelayForksExpandAndCountRunnersOnce)
{
    Course("R|Ys|L3|R10|F1|T10|sS1|c31|r3|v|c32|v|c33|v|c34|q|c35|fF1");
    QStringList lines;
    ASSERT_TRUE(CsPreview::CheckCourse(0, false, true, false, false, false));
    Cs->ExpandCourseVariations(lines, QStringLiteral("R"));
    EXPECT_EQ(lines, (QStringList{S("R|sS1|c31|c32|c35|fF1|KA"), S("R|sS1|c31|c33|c35|fF1|KB"),
                                  S("R|sS1|c31|c34|c35|fF1|KC")}));
    Cs->GetAllLegs();
    int l = -1;
    ASSERT_TRUE(Cs->IsLegInLegList(QStringLiteral("S1"), QStringLiteral("31"), l));
    EXPECT_EQ(Cs->LegList[size_t(l)].CourseVariants, QStringList{"A|B|C"});
    EXPECT_EQ(Cs->LegList[size_t(l)].NumberOfRunners, 10);
    ASSERT_TRUE(Cs->IsLegInLegList(QStringLiteral("31"), QStringLiteral("33"), l));
    EXPECT_EQ(Cs->LegList[size_t(l)].CourseVariants, QStringList{"B"});
}

// Two forks of two branches give 2 x 2 = 4 variants, with one letter per fork in field K.
TEST_F(CsLegs, OdometerTurnsTheLastForkFastest)
{
    Course("R|Ys|L2|sS1|r2|v|c31|v|c32|q|r2|v|c33|v|c34|q|fF1");
    ASSERT_TRUE(CsPreview::CheckCourse(0, false, true, false, false, false));
    QStringList lines;
    Cs->ExpandCourseVariations(lines, QStringLiteral("R"));
    QStringList codes;
    for (const QString& line : lines)
        codes << GetStrField(line, u'K');
    EXPECT_EQ(codes, (QStringList{"AA", "AB", "BA", "BB"}));
}

// Anything but exactly two parts returns false, but the parts found are still handed out:
// "31-32-33" yields 31 and 32, and "31" leaves the second empty.
TEST_F(CsLegs, SplitLegString)
{
    struct Case {
        const char* text;
        bool ok;
        const char *from, *to;
    };
    const Case cases[] = {{"31-32", true, "31", "32"}, {"31-32-33", false, "31", "32"}, {"31", false, "31", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QString from, to;
        EXPECT_EQ(TCs::SplitLegString(QString::fromLatin1(c.text), from, to), c.ok);
        EXPECT_EQ(from, QLatin1String(c.from));
        EXPECT_EQ(to, QLatin1String(c.to));
    }
}

}
