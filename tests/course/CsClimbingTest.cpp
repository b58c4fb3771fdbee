// The climb of a course by the elevation model: heights from the model or
// entered, summed along the legs, and the hook the courses table asks.
#include <gtest/gtest.h>

#include "coords/ScaleAndCooSystemSys.h"
#include "course/CsClimbing.h"
#include "course/CsFixture.h"
#include "course/CsPreview.h"
#include "course/RouteAnalyzer.h"
#include "terrain/Dem.h"

namespace {

// Start, controls 31 to 34 and finish 10 mm (100 m at 1:10,000) apart on a
// line over ground rising 1 m every metre eastwards from 400 m.
class CsClimbingFixture : public CsTest::CsProject {
protected:
    void SetUp() override
    {
        CsProject::SetUp();
        AddCourseSymbols();
        AddCsObject(QStringLiteral("s"), QStringLiteral("S1"), 701000, CsTest::Xy(0, 0));
        for (int i = 0; i < 4; ++i)
            AddCsObject(QStringLiteral("c"), QString::number(31 + i), 703000, CsTest::Xy(10 * (i + 1), 0));
        AddCsObject(QStringLiteral("f"), QStringLiteral("F1"), 706000, CsTest::Xy(50, 0));
        Load();
        TScaleAndCooSystem& cs = *Kmd->ScaleCs;
        cs.MapScale = 10000;
        cs.IsRealWorldCord = true;
        cs.RealWorldOfsX = 600000;
        cs.RealWorldOfsY = 200000;
        std::vector<uint32_t> h(601 * 3);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 601; ++c)
                h[size_t(r) * 601 + size_t(c)] = uint32_t(40000 + 100 * c);
        ASSERT_TRUE(Kmd->Dem->SetGrid(60000000, 20000100, 100, 601, 3, std::move(h)));
    }
    void TearDown() override
    {
        CsClimbing::Clear();
        CsPreview::ClearCourseInfo();
        CsPreview::LegLengths.clear();
        CsPreview::CourseLengthText.clear();
        CsPreview::CourseLengthKmText.clear();
        CsPreview::FinishLegLength.clear();
        CsPreview::CourseControlCount = 0;
        CsProject::TearDown();
    }
    void AddCourseText(const char* text) { AddCourse(QString::fromLatin1(text).replace(QLatin1Char('|'), QLatin1Char('\t'))); }
    void Enter(const QString& code, const char* metres)
    {
        for (int i = 0; i < Cs->ObjectList.Count(); ++i)
            if (GetStrField(Cs->ObjectList.Strings(i), QLatin1Char('a')) == code)
                Cs->ObjectList.SetStrings(i, Cs->ObjectList.Strings(i) + QStringLiteral("\tu") + QLatin1String(metres));
    }
};

// Climb along courses with a marked route: its start and end both count,
// and the next object is measured from its end.
TEST_F(CsClimbingFixture, ClimbAlongMarkedRoutes)
{
    // M1 runs downhill from 850 m to 750 m, M2 uphill from 750 m to 850 m.
    const TPoint downFrom = CsTest::Xy(45, 0), downTo = CsTest::Xy(35, 0);
    AddCsObject(QStringLiteral("m"), QStringLiteral("M1"), 707000, downFrom, &downTo);
    AddCsObject(QStringLiteral("m"), QStringLiteral("M2"), 707000, downTo, &downFrom);
    Load();
    struct Case { const char* course; double climb; };
    const Case cases[] = {
        {"A|sS1|c31|c34|mM1|fF1", 60000},   // 400, 500, 800, 850 > 750, 900: 100 + 300 + 50 + 150
        {"B|sS1|c31|mM2|fF1", 50000},       // 400, 500, 750 > 850, 900: 100 + 250 + 100 + 50
        {"C|sS1|mM1|c31|fF1", 85000},       // 400, 850 > 750, 500, 900: 450 + 400
    };
    for (int i = 0; i < int(std::size(cases)); ++i)
        AddCourseText(cases[i].course);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].course);
        EXPECT_DOUBLE_EQ(CsClimbing::GetDemClimbing(i), cases[i].climb);
    }
    EXPECT_EQ(CsClimbing::GetObjectEndHeight(QStringLiteral("M1")), 75000);
}

TEST_F(CsClimbingFixture, ClimbAlongTheLegsWithEnteredHeightsAndGaps)
{
    AddCourseText("A|sS1|c31|c33|c32|fF1");
    // 400, 500, 700, 600, 900 m: up 100, 200, then 300 from 600.
    EXPECT_DOUBLE_EQ(CsClimbing::GetDemClimbing(0), 60000);
    EXPECT_EQ(CsClimbing::GetObjectHeight(QStringLiteral("33")), 70000);
    EXPECT_EQ(CsClimbing::GetObjectHeight(QStringLiteral("99")), 0);

    // An entered elevation wins over the model's.
    Enter(QStringLiteral("32"), "650.5");
    EXPECT_DOUBLE_EQ(CsClimbing::GetDemClimbing(0), 54950);
    // An object without height starts the measuring afresh: 31 at 0 m.
    Enter(QStringLiteral("31"), "0");
    Kmd->Dem->Heights[100] = 0;
    Kmd->Dem->Heights[601 + 100] = 0;
    Kmd->Dem->Heights[2 * 601 + 100] = 0;
    // 400, (none), 700, 650.5, 900: from 700 on only.
    EXPECT_DOUBLE_EQ(CsClimbing::GetDemClimbing(0), 24950);

    // The hook the courses table reads, and nothing without a model or course.
    CsAnalyzeRoute::Hooks().GetDemClimbing = [](int32_t i) { return int32_t(CsClimbing::GetDemClimbing(i)); };
    EXPECT_EQ(CsAnalyzeRoute::GetDemClimbing(0), 24950);
    EXPECT_EQ(CsAnalyzeRoute::GetDemClimbing(1), 0);
    CsAnalyzeRoute::Hooks().GetDemClimbing = nullptr;
    Kmd->Dem->Reset();
    EXPECT_DOUBLE_EQ(CsClimbing::GetDemClimbing(0), 0) << "one entered height alone climbs nothing";
}

}
