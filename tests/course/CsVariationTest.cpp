/*
 * Checks how relay teams are spread over the branches of forks, from the permutation tables up to
 * whole courses. A course string goes into the global CourseInfo, InitVariationPermutations
 * derives one divisor per fork from it, and then for each leg DoCourse resolves the course before
 * SetVariationsForStartNumber picks the branches for a team. The results are read as variation
 * letters or added up in a check sum per team. Since all of this state is global, the fixture
 * clears it after each test.
 */
#include <set>

#include "course/CsFixture.h"
#include "course/CsPreview.h"
#include "course/CsVariation.h"

using namespace CsTest;
using namespace CsPreview;

namespace {

// Relay courses over start S1, controls 31 to 36 and finish F1; the
// resolution and variation state put back after each test.
class CsAssignment : public CsProject {
protected:
    void SetUp() override
    {
        CsProject::SetUp();
        AddCourseSymbols();
        AddCsObject(QStringLiteral("s"), QStringLiteral("S1"), 701000, Xy(0, 0));
        for (int i = 0; i < 6; ++i)
            AddCsObject(QStringLiteral("c"), QString::number(31 + i), 703000, Xy(10 * (i + 1), 0));
        AddCsObject(QStringLiteral("f"), QStringLiteral("F1"), 706000, Xy(80, 0));
        Load();
    }
    void TearDown() override
    {
        ClearCourseInfo();
        ResolvedCourse.clear();
        ForkCount = 0;
        BranchCount.fill(0);
        SelectedBranch.fill(0);
        MaxBranches.fill(0);
        ForkLeg.fill(0);
        FirstControlNumber = 1;
        CsVariation::VariationCheckSumList.clear();
        CsVariation::PermutationDivisor.clear();
        CsProject::TearDown();
    }
    void Use(const QString& course, int legs, bool legVar = false)
    {
        // Old values are cleared first, and the course, leg count and leg variation flag are in
        // place before the permutations are set up. The bar stands for the tab between fields to
        // keep the course strings readable.
        ClearCourseInfo();
        CourseInfo.sCourse = QString(course).replace(QLatin1Char('|'), QLatin1Char('\t'));
        CourseInfo.nLegs = legs;
        CourseInfo.LegVar = legVar;
        CsVariation::InitVariationPermutations();
    }
    // The variant codes of one team, one per leg.
    QStringList Team(int32_t s)
    {
        QStringList codes;
        for (int32_t leg = 1; leg <= CourseInfo.nLegs; ++leg) {
            // Every leg is resolved anew, because the team's branch choice applies to the course
            // as resolved for that leg.
            DoCourse(leg, -1, true, false);
            CsVariation::SetVariationsForStartNumber(s);
            codes << GetVariationString(leg, true);
        }
        return codes;
    }
    std::vector<int32_t> CheckSums(int32_t from, int32_t to)
    {
        CourseInfo.FromNum = from;
        // One slot per team, with FromNum as the number of the first: for teams 1 to 20 there are
        // 20 slots, and team 1 uses the first. Each slot collects the sum over all legs.
        CsVariation::VariationCheckSumList.assign(size_t(to - from + 1), 0);
        for (int32_t s = from; s <= to; ++s)
            for (int32_t leg = 1; leg <= CourseInfo.nLegs; ++leg) {
                DoCourse(leg, -1, true, false);
                CsVariation::SetVariationsForStartNumber(s);
                CsVariation::AddVariationCheckSum(s, leg);
            }
        return CsVariation::VariationCheckSumList;
    }
};

TEST(CsPermutationTables, RowsArePermutationsOfTheirCounts)
{
    // Counts 2 to 5 have all their permutations (2, 6, 24, 120), while 6 and 7 have a selection of
    // 66 and 112 rows. Counts 0, 1 and 8 have no rows.
    const int rows[] = {0, 0, 2, 6, 24, 120, 66, 112, 0};
    for (int n = 0; n <= 8; ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(CsVariation::PermutationRowCount(n), rows[n]);
        std::set<std::vector<int>> seen;
        for (int r = 0; r < rows[n]; ++r) {
            std::vector<int> row;
            for (int c = 0; c < n; ++c)
                row.push_back(CsVariation::PermutationEntry(n, r, c));
            std::vector<int> sorted = row;
            std::sort(sorted.begin(), sorted.end());
            for (int c = 0; c < n; ++c)
                ASSERT_EQ(sorted[size_t(c)], c + 1) << "row " << r;
            seen.insert(row);
        }
        EXPECT_EQ(int(seen.size()), rows[n]) << "rows repeat";
    }
    // Row k of a block is its base turned left by k places.
    EXPECT_EQ(CsVariation::PermutationEntry(4, 1, 0), 2);
    EXPECT_EQ(CsVariation::PermutationEntry(4, 3, 0), 4);
    EXPECT_EQ(CsVariation::PermutationEntry(4, 4, 3), 3);
}

TEST_F(CsAssignment, ThreeBranchForkShiftsAfterSixTeams)
{
    Use(QStringLiteral("R|Ys|L3|sS1|r3|v|c31|v|c32|v|c33|q|fF1"), 3);
    ASSERT_EQ(CsVariation::PermutationDivisor, std::vector<int64_t>{6});
    // Teams 1 to 6 use up the six orders. The next six begin one row further on, so team 7 gets
    // BCA and not ABC again, team 12 gets ABC, and team 13, shifted by two, gets CAB.
    const std::pair<int, const char*> teams[] = {{1, "ABC"}, {2, "BCA"}, {3, "CAB"}, {4, "BAC"},  {5, "CBA"},
                                                 {6, "ACB"}, {7, "BCA"}, {12, "ABC"}, {13, "CAB"}};
    for (const auto& [s, legs] : teams)
        EXPECT_EQ(Team(s).join(QString()), QLatin1String(legs)) << "team " << s;
    // Branches count from 0, so a team that runs all three has 0 + 1 + 2 = 3 whatever the order.
    for (int32_t sum : CheckSums(1, 20))
        EXPECT_EQ(sum, 3);
    EXPECT_TRUE(CsVariation::CheckVariationCheckSumList());
}

TEST_F(CsAssignment, ChainedForksMultiplyTheirDivisors)
{
    Use(QStringLiteral("R|Ys|L3|sS1|r3|v|c31|v|c32|v|c33|q|r3|v|c34|v|c35|v|c36|q|fF1"), 3);
    // The second divisor is 6 * 6, and in the check sum the second fork weighs double: 1 * 3 + 2 *
    // 3 = 9.
    EXPECT_EQ(CsVariation::PermutationDivisor, (std::vector<int64_t>{6, 36}));
    EXPECT_EQ(Team(1), (QStringList{"AB", "BC", "CA"}));
    EXPECT_EQ(Team(2), (QStringList{"BC", "CA", "AB"}));
    for (int32_t sum : CheckSums(1, 40))
        EXPECT_EQ(sum, 1 * 3 + 2 * 3);
}

TEST_F(CsAssignment, EightBranchesRunInTurn)
{
    QString course = QStringLiteral("R|Ys|L8|sS1|r8");
    for (int i = 0; i < 8; ++i)
        course += QStringLiteral("|v|c3") + QString::number(1 + i % 6);
    Use(course + QStringLiteral("|q|fF1"), 8);
    // Eight branches have no table rows, so they are handed out in turn. Team 9 starts at (9 + 1 -
    // 2) % 8 = 0, branch A, like team 1; team 30 starts at 29 % 8 = 5, branch F.
    for (int32_t s : {1, 2, 9, 30}) {
        const QStringList legs = Team(s);
        for (int leg = 1; leg <= 8; ++leg)
            EXPECT_EQ(legs[leg - 1], QString(QChar(u'A' + (s + leg - 2) % 8))) << s << " leg " << leg;
    }
}

TEST_F(CsAssignment, ForkInALegBranchNotRunIsLeftAlone)
{
    Use(QStringLiteral("R|Ys|L3|sS1|l|b1-3|c31|r2|v|c32|v|c33|q|b2|c34|p|fF1"), 3, true);
    for (int32_t s = 1; s <= 4; ++s) {
        // Leg 2 runs the branch with control 34, while the fork lies in the branch of legs 1 and
        // 3. The fork must get neither a place nor a selection for this leg.
        DoCourse(2, -1, true, false);
        CsVariation::SetVariationsForStartNumber(s);
        EXPECT_EQ(ForkLegPlace[0], 0);
        EXPECT_EQ(ForkSelection[0], 0);
        EXPECT_EQ(GetVariationCheckSum(2), 2);
    }
    // Legs 1 and 3 are places 1 and 2 of their branch and share the fork.
    EXPECT_EQ(Team(1), (QStringList{"1A", "2", "3B"}));
    // The comma operator makes CheckSums fill the global list before the check reads it.
    EXPECT_TRUE((CheckSums(1, 11), CsVariation::CheckVariationCheckSumList()));
}

TEST_F(CsAssignment, ElevenChainedFourBranchForksStayPositive)
{
    QString course = QStringLiteral("R|Ys|L4|sS1");
    for (int f = 0; f < 11; ++f)
        course += QStringLiteral("|r4|v|c31|v|c32|v|c33|v|c34|q");
    Use(course + QStringLiteral("|fF1"), 4);
    ASSERT_EQ(CsVariation::PermutationDivisor.size(), 11u);
    // Eleven forks of 24 orders multiply to far more than 32 bits hold. The divisors are capped,
    // and the last one sits exactly at the cap.
    for (int64_t d : CsVariation::PermutationDivisor) {
        EXPECT_GT(d, 0);
        EXPECT_LE(d, CsVariation::MaxPermutationDivisor);
    }
    EXPECT_EQ(CsVariation::PermutationDivisor.back(), CsVariation::MaxPermutationDivisor);
    // The largest 32-bit team number tests the arithmetic at its end; the code must still have one
    // letter for each of the eleven forks.
    for (int32_t s : {1, 1000, 2147483647}) {
        const QStringList legs = Team(s);
        for (const QString& code : legs)
            EXPECT_EQ(code.size(), 11);
    }
    for (int32_t sum : CheckSums(1, 11))
        EXPECT_EQ(sum, 6 * (1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 11));
}

}
