// RunningTimeTest.cpp — running time of a piece of terrain with its slope
// cost, the penalty for running across a slope, the time along a route
// object, and the climb of a course.
#include <gtest/gtest.h>

#include <cmath>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/CsClimbing.h"
#include "course/CsEventFixture.h"
#include "course/ExtractFeaturesFromRaster.h"
#include "course/RouteAnalyzer.h"
#include "course/RunningTime.h"
#include "terrain/CsDem.h"
#include "terrain/Dem.h"
#include "document/SubsetTestSupport.h"
#include "foundation/StringX.h"
#include "support/TestSupport.h"

#include <QScopeGuard>

namespace {

using namespace CsTest;

// Costs are whole numbers on a scale where flat ground is 1707, so a ratio to 1707 gives the
// factor on the running time. A gradient of 0.05 costs 2070, about 1.21 times the flat time. The
// pairs either side of -0.2618 and 0.3152 pin the branch limits: the cost falls from 2286 to 1916
// at the first and goes on from 6159 to 6160 at the second.
TEST(RunningTimeSlopeCost, FollowsTheThreeBranchesRoundedHalvesToEven)
{
    struct TCase {
        double g;
        int32_t k;
    };
    const TCase cases[] = {
        {0.0, 1707}, {0.05, 2070}, {0.005, 1736}, {-0.3, 2196}, {0.4, 7815},
        // The downhill branch starts below the polynomial's edge value: the cost drops.
        {-0.2617, 2286}, {-0.2618, 1916}, {0.3152, 6159}, {0.3153, 6160},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.g);
        EXPECT_EQ(RunningTime::SlopeCost(c.g), c.k);
    }
    // A tie goes to the even neighbour: 2.5 gives 2 where rounding halves up would give 3. The
    // value 3.5 gives 4 under both rules, so the first line is the one that tells them apart.
    EXPECT_EQ(RunningTime::RoundToInt(2.5), 2);
    EXPECT_EQ(RunningTime::RoundToInt(3.5), 4);
    // A value beyond the 32-bit range comes back as the largest int32_t instead of an undefined
    // cast.
    EXPECT_EQ(RunningTime::RoundToInt(1e300), INT32_MAX);
}

TEST(RunningTimeDirections, CodesAndTheAnglesBetweenThem)
{
    struct TCase {
        double a;
        uint8_t code;
    };
    // The eight codes are sectors of 45°, with 4 to the east, 1 north, 64 west and 16 south. A
    // value on a limit belongs to the sector with the smaller angle: 0.3927 is still 4 and -0.3927
    // is already 8. Angles past ±π are not wrapped: 4.0 would wrap to about -2.28, which is code
    // 32, but gives 64.
    const TCase codes[] = {{0, 4},           {0.3927, 4},  {0.4, 2},      {1.1781, 2}, {1.5, 1},  {2.0, 128},
                           {M_PI, 64},       {-M_PI, 64},  {-2.7489, 64}, {-2.7, 32},  {-1.6, 16}, {-0.5, 8},
                           {-0.3927, 8},     {4.0, 64},    {-4.0, 64}};
    for (const TCase& c : codes) {
        SCOPED_TRACE(c.a);
        EXPECT_EQ(RunningTime::AngleToDirectionCode(c.a), c.code);
    }
    struct TAngle {
        int32_t run, aspect, degrees;
    };
    // Opposite codes give 0 like equal ones, since running straight up a slope is no more across
    // it than running straight down. Other angles are not folded: 2 against 16 stays 135 and does
    // not become 45.
    const TAngle angles[] = {{4, 16, 90},   {16, 16, 0},  {1, 16, 0},    {8, 16, 45}, {2, 16, 135},
                             {128, 1, 45},  {64, 1, 90},   {128, 2, 90}, {1, 4, 90}, {64, 16, 90}};
    for (const TAngle& c : angles) {
        SCOPED_TRACE(std::to_string(c.run) + " " + std::to_string(c.aspect));
        EXPECT_EQ(RunningTime::AngleBetweenDirectionCodes(c.run, c.aspect), c.degrees);
    }
}

// The fixture fixes the scale at 1:10,000 and the base speed at 200, which makes 1000 m of flat,
// fully runnable ground take 200 s. The expected times of the tests below all rest on these two
// values.
class RunningTimeProject : public CsEvent {
protected:
    void SetUp() override
    {
        CsEvent::SetUp();
        A = Cs->RouteAnalyzer.get();
        SavedScale = Kmd->ScaleCs->MapScale;
        SavedRealWorld = Kmd->ScaleCs->IsRealWorldCord;
        Kmd->ScaleCs->MapScale = 10000;
        Kmd->ScaleCs->IsRealWorldCord = true;
        A->Settings.BaseSpeed = 200;
        A->Settings.UseRunnability = true;
    }
    void TearDown() override
    {
        // The map's scale, model and climb data are put back before the base class tears down,
        // because this code still reaches them through Kmd. The model is emptied by hand since
        // SlopeUnderOrigin writes its header directly, without loading a model.
        Kmd->ScaleCs->MapScale = SavedScale;
        Kmd->ScaleCs->IsRealWorldCord = SavedRealWorld;
        Kmd->Dem->Loaded = false;
        Kmd->Dem->Heights.clear();
        Kmd->Dem->Header = TDemHeader();
        CsClimbing::Clear();
        CsEvent::TearDown();
    }
    // One pixel of the given width in millimetres centred on the map origin.
    void OnePixelRaster(double widthMm, uint8_t runnability)
    {
        // The position string and both arrays must describe the same single row and column,
        // because a map point is turned into an index by the one and looked up in the others.
        A->RasterParString = ExtractFeaturesFromRaster::RasterPositionString(QString(), 0, 0, widthMm, widthMm);
        A->ImpassableArray.assign(1, std::vector<bool>(1, false));
        A->CombinedRunnabilityArray.assign(1, std::vector<uint8_t>(1, runnability));
    }
    // An elevation-model cell under the origin with a slope and an aspect.
    void SlopeUnderOrigin(uint8_t slope, uint8_t aspect)
    {
        // The header counts in hundredths of a metre, so the cell is 1 m wide and the map origin
        // lies at its north-west corner. The slope is stored in fifths of a degree: 100 stands for
        // 20°.
        const TFPoint rw = Zelk2RealWorld(*Kmd->ScaleCs, TPoint{0, 0});
        Kmd->Dem->Header.EastingMin100 = int32_t(std::lround(rw.x * 100));
        Kmd->Dem->Header.NorthingMax100 = int32_t(std::lround(rw.y * 100));
        Kmd->Dem->Header.Cellsize100 = 100;
        A->SlopeArray.assign(1, std::vector<uint8_t>(1, slope));
        A->AspectArray.assign(1, std::vector<uint8_t>(1, aspect));
    }
    void SetHeight(const char* code, const char* metres)
    {
        // The field is appended, not replaced, so a code should get its height once. A code that
        // is not in the list changes nothing.
        for (int i = 0; i < Cs->ObjectList.Count(); ++i)
            if (GetStrField(Cs->ObjectList.Strings(i), u'a') == QLatin1String(code))
                Cs->ObjectList.SetStrings(i, Cs->ObjectList.Strings(i) + QStringLiteral("\tu") + QLatin1String(metres));
    }

    TRouteAnalyzer* A = nullptr;
    double SavedScale = 0;
    bool SavedRealWorld = false;
};

// A map without a model of its own takes the one a map shown as its
// background map carries.
TEST_F(RunningTimeProject, InitDemTakesABackgroundMapsModel)
{
    ZelkTest::TTempFolder folder;
    TKmd* const own = Kmd;
    const QString ownParameters = Kmd->Dem->ParameterString;
    TKmd* lender = ZelkTest::OpenNewMap(folder.File(QStringLiteral("lender.kmd")));
    SetCurrentKmd(own);
    ASSERT_TRUE(lender);
    // The guard also runs when an ASSERT leaves the test early. The hook goes first because it
    // captures both map pointers, and own closes its model before the lender that carries it is
    // released. Being declared after the folder, the guard runs before the folder is removed.
    const auto restore = qScopeGuard([&] {
        TDem::BackgroundMapDocumentsHook = nullptr;
        own->Dem->CommandClose();
        own->Dem->ParameterString = ownParameters;
        lender->Usage = 1;
        ReleaseMap(lender);
        SetCurrentKmd(own);
    });
    TDem grid(nullptr);
    ASSERT_TRUE(grid.SetGrid(50000000, 20000000, 100, 4, 3,
                             {10000, 20000, 30000, 45001, 40000, 50000, 60000, 70000, 80000, 10001, 10003, 55555}));
    TCsDem embedded;
    ASSERT_TRUE(embedded.ConvertFromKmdDem(grid));
    ASSERT_TRUE(lender->Dem->EmbedCsDemBinaryIntoKmdFile(embedded, false));
    // The list names own as well, which has no model, so the search has to pass over it to reach
    // the lender.
    TDem::BackgroundMapDocumentsHook = [own, lender](TKmd*) { return std::vector<TKmd*>{own, lender}; };
    // The path leads to a file that does not exist, so own cannot load a model by itself and the
    // background map is the one source left.
    SetFirstField(own->Dem->ParameterString, folder.File(QStringLiteral("no such model.kmdDem")));
    ASSERT_FALSE(own->Dem->Loaded);
    A->InitDem(false);
    ASSERT_TRUE(own->Dem->Loaded);
    EXPECT_EQ(own->Dem->BackgroundMapEmbeddedDemKmdPointer, lender);
    EXPECT_EQ(own->Dem->Columns(), 4);
}

TEST_F(RunningTimeProject, CalculateTimeOverRunnabilityHeightsAndFactors)
{
    struct TCase {
        const char* what;
        int32_t distance, runnability, from, to;
        bool elevation;
        double climbFactor, dec;
        int32_t time;
    };
    const int32_t km = 2560000, hundred = 256000;   // 1000 m and 100 m at 1:10,000
    // Times are in hundredths of a second and heights in hundredths of a metre: 10000 to 10500
    // over 100 m is a gradient of 0.05. Gradient 0.005 costs 1736, only 29 above flat, and so
    // counts as flat. The slope-across penalty is a share of the time at full runnability: 0.24 ×
    // 2000 = 480, added to the 4000 that runnability 50 takes.
    const TCase cases[] = {
        {"flat, full runnability", km, 100, 0, 0, true, 1.0, 0, 20000},
        {"half runnability", km, 50, 0, 0, true, 1.0, 0, 40000},
        {"not runnable", km, 0, 10000, 10500, true, 1.0, 0.5, 999999},
        {"uphill g 0.05", hundred, 100, 10000, 10500, true, 1.0, 0, 2425},   // 2000 × 2070 / 1707
        {"uphill g 0.05, factor 0.8", hundred, 100, 10000, 10500, true, 0.8, 0, 1940},   // × 1656 / 1707
        {"downhill g -0.05 is faster, the factor acts uphill only", hundred, 100, 10500, 10000, true, 0.8, 0, 1763},
        {"steep downhill g -0.3", hundred, 100, 13000, 10000, true, 1.0, 0, 2573},   // 2000 × 2196 / 1707
        {"g 0.005 within 100 of flat", hundred, 100, 10000, 10050, true, 1.0, 0, 2000},
        {"zero height at one end", hundred, 100, 0, 10500, true, 1.0, 0, 2000},
        {"elevation not used", hundred, 100, 10000, 10500, false, 1.0, 0, 2000},
        {"climb factor 0", hundred, 100, 10000, 10500, true, 0.0, 0, 2000},
        {"slope-across penalty, independent of runnability", hundred, 50, 0, 0, true, 1.0, 0.24, 4000 + 480},
        {"no length", 0, 100, 10000, 10500, true, 1.0, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Both settings are written for every case because the analyzer keeps them from one case
        // to the next.
        A->Settings.UseElevation = c.elevation;
        A->Settings.ClimbImpactCorrectionFactor = c.climbFactor;
        EXPECT_EQ(A->CalculateTime(c.distance, c.runnability, c.from, c.to, c.dec), c.time);
    }
    A->Settings.UseElevation = true;
    A->Settings.ClimbImpactCorrectionFactor = 1.0;
    EXPECT_EQ(A->CalculateTime(hundred, 100, 10000, 10500, 0), int32_t(std::nearbyint(2000.0 * 2070 / 1707)));
}

TEST_F(RunningTimeProject, DecelerationAcrossTheSlopeOnly)
{
    OnePixelRaster(1, 83);
    SlopeUnderOrigin(100, 16);   // 20°, falling south
    // The penalty is five times the cube of the tangent, about 0.241 at 20°. At 45° to the fall
    // line only the part across the slope counts, sin 45° cubed, which leaves about 0.085.
    const double full = std::pow(std::tan(20 * M_PI / 180), 3) * 5;
    const double diagonal = std::pow(std::sqrt(0.5), 3) * full;
    struct TCase {
        const char* what;
        TPoint to;
        int32_t runnability;
        double dec;
    };
    // Runnability 92 still takes the whole penalty and 93 none, so the limit lies between them.
    const TCase cases[] = {
        {"along the contour", Xy(10, 0), 92, full},      {"fast ground 93", Xy(10, 0), 93, 0},
        {"road 100", Xy(10, 0), 100, 0},                 {"down the fall line", Xy(0, -10), 83, 0},
        {"up the fall line", Xy(0, 10), 83, 0},          {"45° (SE)", Xy(10, -10), 83, diagonal},
        {"135° (NE)", Xy(10, 10), 83, diagonal},         {"west", Xy(-10, 0), 83, full},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(A->GetDecelerationBySlopeAndRunningDirection(TPoint{0, 0}, c.to, 0, 0, c.runnability), c.dec,
                    1e-9);
    }
    SlopeUnderOrigin(0, 16);
    EXPECT_EQ(A->GetDecelerationBySlopeAndRunningDirection(TPoint{0, 0}, Xy(10, 0), 0, 0, 83), 0);
    // A cell outside the model's arrays.
    SlopeUnderOrigin(100, 16);
    // The model's west edge moves 10 m east, which puts the origin ten cells outside the single
    // column. The lookup must answer 0 and not index the arrays there.
    Kmd->Dem->Header.EastingMin100 += 1000;
    EXPECT_EQ(A->GetDecelerationBySlopeAndRunningDirection(TPoint{0, 0}, Xy(10, 0), 0, 0, 83), 0);
}

TEST_F(RunningTimeProject, TimeAlongARouteObject)
{
    TZelkObject line;
    line.Init(0, otLine, 0, 0);
    line.AddPoint(Xy(-10, 0));
    line.AddPoint(Xy(10, 0));   // 200 m: 40 s on open ground
    struct TCase {
        const char* what;
        uint8_t raster;
        int32_t seconds;
    };
    // The 40 s are divided by the runnability: 40 / 0.60 is 66.7, so 67. A raster value of 50 is
    // replaced by 83, giving 40 / 0.83 = 48.2, so 48, where a plain 50 would give 80.
    const TCase cases[] = {{"raster 60", 60, 67}, {"raster 50 takes the forest's 83", 50, 48}, {"raster 100", 100, 40}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        OnePixelRaster(100, c.raster);
        EXPECT_EQ(A->GetTimeAlongRouteObject(line), c.seconds);
    }
    OnePixelRaster(1, 100);   // the midpoint lies in the raster, the ends do not matter
    EXPECT_EQ(A->GetTimeAlongRouteObject(line), 40);
    OnePixelRaster(100, 100);
    A->RasterParString = ExtractFeaturesFromRaster::RasterPositionString(QString(), 500, 500, 100, 100);
    EXPECT_EQ(A->GetTimeAlongRouteObject(line), 0) << "midpoint outside the raster";
    OnePixelRaster(100, 100);
    TZelkObject point;
    point.Init(0, otLine, 0, 0);
    point.AddPoint(Xy(0, 0));
    EXPECT_EQ(A->GetTimeAlongRouteObject(point), 0);
    // With both settings off the result is 0 even though the raster under the line is usable.
    A->Settings.UseRunnability = A->Settings.UseElevation = false;
    EXPECT_EQ(A->GetTimeAlongRouteObject(line), 0);
}

TEST_F(RunningTimeProject, ClimbOfACourseFromControlToControl)
{
    // A marked route whose heights come from the elevation model: 101 m at
    // its start, 104 m at its end.
    const TPoint end = Xy(30, 10);
    AddCsObject(QStringLiteral("m"), QStringLiteral("6"), 707000, Xy(30, 0), &end);
    Load();
    // One cell is 10 mm on the map, 100 m on the ground. The upper row holds 104 m and the lower
    // 101 m, so the route starts on 101 m at y 0 and ends on 104 m at y 10.
    const TFPoint nw = Zelk2RealWorld(*Kmd->ScaleCs, Xy(20, 10));
    const double cell = Zelk2RealWorldDistance(*Kmd->ScaleCs, int32_t(10 * Mm)) * 100;
    ASSERT_TRUE(Kmd->Dem->SetGrid(int32_t(std::lround(nw.x * 100)), int32_t(std::lround(nw.y * 100)),
                                  uint16_t(std::lround(cell)), 3, 2, {10400, 10400, 10400, 10100, 10100, 10100}));
    SetHeight("S1", "100");
    SetHeight("31", "103");
    SetHeight("32", "101");
    SetHeight("F1", "104");
    Course("A|sS1|c31|c32|c33|fF1");   // 33 has no height: the finish starts afresh
    Course("B|sS1|c31|c32|m6|fF1");
    Course("R|Ys|L2|sS1|c31|c32|fF1");
    Course("C|sS1|c31|C250|fF1");
    struct TCase {
        int32_t course;
        double climb;
    };
    // Only rises add up. Course 0 climbs 3 m from S1 to 31 and drops to 32; without a height at 33
    // the rise to the finish is lost, which leaves 300. Course 1 adds the 3 m from 101 to 104 and
    // reaches 600. The course with the Y and L fields and indexes outside the list give 0.
    for (const TCase& c : {TCase{0, 300}, TCase{1, 600}, TCase{2, 0}, TCase{4, 0}, TCase{-1, 0}}) {
        SCOPED_TRACE(c.course);
        EXPECT_EQ(CsClimbing::GetDemClimbing(c.course), c.climb);
    }
    EXPECT_EQ(CsClimbing::GetObjectHeight(QStringLiteral("6")), 10100);
    EXPECT_EQ(CsClimbing::GetObjectEndHeight(QStringLiteral("6")), 10400);
    EXPECT_EQ(CsClimbing::GetObjectEndHeight(QStringLiteral("31")), 0);
    EXPECT_EQ(CsClimbing::GetObjectHeight(QStringLiteral("99")), 0);
    Cs->SelectedCourseIndex = 0;
    // The course's own C field, 250, wins over its heights, which would add up to 400. With no
    // course selected the answer is 0 whatever index is passed.
    EXPECT_EQ(CsClimbing::GetCourseClimb(3), 250);
    Cs->SelectedCourseIndex = -1;
    EXPECT_EQ(CsClimbing::GetCourseClimb(3), 0);
}

}
