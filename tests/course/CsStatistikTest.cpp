/*
 * Checks how many runners reach a control, where it stands in each course, and what the event's
 * lists and text export contain. Each test builds small courses as strings in the event fixture,
 * then asks CsStatistik for single answers or calls Compute, which fills the shared EventStatistic
 * and ControlStatistics. ExportLines turns these results into lines and ExportStatistics writes
 * them, so Compute runs before the export.
 */
#include <QFile>

#include "course/CsEventFixture.h"
#include "languages/Strings.h"

using namespace CsTest;

namespace {

using CsStatistics = CsEvent;

TEST_F(CsStatistics, RunnersWeighTeamAndLegBranches)
{
    // Three legs, ten teams: the common part is run by every leg, a team
    // branch once per team, a leg branch by the legs it names.
    Course("R|Ys|L3|R10|F1|T10|sS1|c31|r3|v|c32|v|c33|v|c34|q|l|b1-3|c35|b2|c36|p|fF1");
    Course("A|R4|sS1|c31|c31|fF1");
    struct Case {
        const char* code;
        int runners;
    };
    // 31 gets 3 × 10 from the relay and 2 × 4 from course A, which visits it twice. b1-3 names
    // legs 1 and 3, not a range, hence 20 for 35. S1 is 30 + 4.
    const Case cases[] = {{"31", 30 + 8}, {"32", 10}, {"35", 20}, {"36", 10}, {"S1", 34}, {"5", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CsStatistik::GetControlStatistic(*Cs, QLatin1String(c.code)), c.runners) << c.code;
}

TEST_F(CsStatistics, PositionsInCourses)
{
    TSetString start(s_StartLetter, "S"), finish(s_FinishLetter, "F"), marked(s_MarkedLetter, "M");
    Course("A|sS1|c32|c31|m5|c33|c31|fF1");
    Course("R|Ys|L2|sS1|c31|fF1");
    struct Case {
        const char* code;
        const char *a, *r;
    };
    // In course A the controls count 32, 31, 33, 31 without the marked 5, and the last visit
    // decides, so 31 is at 4. A relay has no fixed position and gives X; a dash means not in the
    // course.
    const Case cases[] = {{"31", "4", "X"}, {"32", "1", "-"}, {"S1", "S", "S"}, {"5", "M", "-"}, {"F1", "F", "F"}, {"", "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(CsStatistik::GetPositionOfControlInCourse(*Cs, QLatin1String(c.code), 0), QLatin1String(c.a));
        EXPECT_EQ(CsStatistik::GetPositionOfControlInCourse(*Cs, QLatin1String(c.code), 1), QLatin1String(c.r));
    }
}

TEST_F(CsStatistics, EventListsAndExportReadBack)
{
    TSetString course(s_Course, "Course"), none(s_NoIdenticalCourses, "None"), controls(s_NumberOfControls, "Controls");
    Course("Course South|R5|C10|c31|c32|fF1");
    Course("B|R2|C10|sS1|c31|c32|fF1");
    Course("C|R2|C10|sS1|c31|c32|fF1");
    Course("D|R1|C10|sS1|c32|c31");
    // The number of classes still comes out as 4, one for each course.
    Cs->ClassList.Clear();
    CsStatistik::Compute(*Cs);
    const CsStatistik::TEventStatistic& e = CsStatistik::EventStatistic;
    EXPECT_EQ(e.CoursesWithoutStartOrFinish, (QStringList{"Course Course South: no start", "Course D: no finish"}));
    EXPECT_EQ(e.IdenticalCourses, QStringList{"Course B / Course C"});
    EXPECT_EQ(e.NumberOfControls, 6);
    EXPECT_EQ(e.NumberOfCourses, 4);
    EXPECT_EQ(e.NumberOfClasses, 4);
    ASSERT_EQ(CsStatistik::ControlStatistics.size(), 9u);
    const CsStatistik::TControlStatistics& c31 = CsStatistik::ControlStatistics[1];
    EXPECT_EQ(c31.controlCode, QStringLiteral("31"));
    EXPECT_EQ(c31.numberOfCourses, 4);
    // 5 + 2 + 2 + 1, the runners of the four courses.
    EXPECT_EQ(c31.numberOfRunners, 10);
    EXPECT_EQ(c31.Courses, (QStringList{"Course South", "B", "C", "D"}));
    // Course South has no start, yet its first control is still number 1.
    EXPECT_EQ(c31.coursePositions, (QStringList{"1", "1", "1", "2"}));

    const QString file = CsStatistik::DefaultExportFileName(Folder.File(QStringLiteral("event.kmd")));
    EXPECT_TRUE(file.endsWith(QStringLiteral("event.Statistics.txt")));
    QString error;
    ASSERT_TRUE(CsStatistik::ExportStatistics(file, CsStatistik::ExportLines(*Cs), error)) << error.toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    // Skips the three bytes of the byte order mark. As the file ends with a line break, the split
    // leaves an empty last entry, so the last real line is at size - 2.
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines[0], QStringLiteral("Controls 6"));
    EXPECT_EQ(lines.mid(3, 3), (QStringList{"", "*****", ""}));
    EXPECT_TRUE(lines.contains(S("31|4|10|Course South; B; C; D|"))) << lines.join(QLatin1Char('\n')).toStdString();
    // Course D runs from 32 to 31, so it is not counted for this leg but is listed with the
    // opposite direction below.
    EXPECT_TRUE(lines.contains(S("31-32|3|Course South; B; C|")));
    EXPECT_TRUE(lines.contains(S("|Course South|B|C|D")));
    EXPECT_TRUE(lines.contains(S("31|1|1|1|2")));
    EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("Course D: no finish"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Course South, D: \t31 <-> 32")));

    // A failed write reports and leaves nothing behind.
    const QString bad = Folder.File(QStringLiteral("missing/x.txt"));
    EXPECT_FALSE(CsStatistik::ExportStatistics(bad, {QStringLiteral("a")}, error));
    EXPECT_FALSE(QFile::exists(bad));
}

}

namespace {

TEST_F(CsStatistics, ACourseThatFailsIsReportedOnceAndLeftOut)
{
    Course("A|R4|sS1|c31|c99|fF1");
    Course("B|R2|sS1|c31|fF1");
    ZelkTest::ResetBoxes();
    CsStatistik::Compute(*Cs);
    EXPECT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(CsStatistik::ControlStatistics[1].numberOfRunners, 2);
    int l = -1;
    // The && keeps l = -1 from being used as an index. The check passes if the leg is missing or
    // if its courses leave out A.
    EXPECT_FALSE(Cs->IsLegInLegList(QStringLiteral("S1"), QStringLiteral("31"), l) && Cs->LegList[size_t(l)].Courses.contains(QStringLiteral("A")));
}

}
