// RouteStandardsTest.cpp — routes on small maps of each foot standard: its
// uncrossable line symbol blocks the way whatever its width, the route takes
// the gap in it, and a black building counts as impassable in every standard.
#include <gtest/gtest.h>

#include <QScopeGuard>

#include "../symbols/IofSetBuilder.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/CsFixture.h"
#include "course/ImpassableFeatures.h"
#include "course/RouteGraph.h"
#include "course/RouteGraphFile.h"
#include "course/RouteSearch.h"
#include "document/LongWork.h"
#include "render/RasterBuffers.h"
#include "render/Redraw.h"

namespace {

using namespace CsAnalyzeRoute;
using CsTest::Xy;

struct TStandardCase {
    const char* Name;
    IofTest::Standard Set;
    TIofSpecification Expected;
    double Scale;
    int32_t Wall;   // an uncrossable line symbol of the standard
};

void PrintTo(const TStandardCase& c, std::ostream* os) { *os << c.Name; }

class RouteStandards : public CsTest::CsProject, public ::testing::WithParamInterface<TStandardCase> {
protected:
    void SetUp() override
    {
        CsProject::SetUp();
        SavedArea = ScreenAreaHook;
        SavedAntiAlias = AntiAlias;
        SavedAbort = UserAbort;
        SavedHooks = Redraw::AnalysisHooks;
        SavedTemp = ImpassableFeatures::TemporaryPathHook;
        SavedLongWork = LongWork::Hooks();
        SavedRoute = CsAnalyzeRoute::Hooks();
        ScreenAreaHook = [] { return TScreenArea{QSize(256, 256), QSize(256, 256)}; };
        AntiAlias = false;
        UserAbort = false;
        ImpassableFeatures::TemporaryPathHook = [this] { return Folder.Path() + QStringLiteral("/tmp/"); };
        RouteGraphFile::InstallReader();
        CsAnalyzeRoute::Hooks().WriteLogFileLn = [](const QString&) {};
        A = Cs->RouteAnalyzer.get();
        A->ParameterString = QStringLiteral("\tr0\te0");
    }
    void TearDown() override
    {
        A->Reset(false);
        RouteAnalyzerUnit::ObjVerticesArray().clear();
        RouteList().clear();
        ViaRouteList().clear();
        RemovedNodesList().clear();
        BlockedNodesList().clear();
        StartFinishTwinNodesList().clear();
        ScreenAreaHook = SavedArea;
        AntiAlias = SavedAntiAlias;
        UserAbort = SavedAbort;
        Redraw::AnalysisHooks = SavedHooks;
        ImpassableFeatures::TemporaryPathHook = SavedTemp;
        LongWork::Hooks() = SavedLongWork;
        CsAnalyzeRoute::Hooks() = SavedRoute;
        CsProject::TearDown();
    }
    void Object(int32_t sym, uint8_t otp, std::initializer_list<TPoint> points)
    {
        LMain.Init(sym, otp, 0, 0);
        for (const TPoint& p : points)
            LMain.AddPoint(p);
        ASSERT_TRUE(Kmd->AppendObject(0, 0, isNormal, false, false));
    }
    void Square(int32_t sym, double x, double y, double size)
    {
        Object(sym, otArea, {Xy(x, y), Xy(x + size, y), Xy(x + size, y + size), Xy(x, y + size), Xy(x, y)});
    }

    TRouteAnalyzer* A = nullptr;
    std::function<TScreenArea()> SavedArea;
    bool SavedAntiAlias = false;
    bool SavedAbort = false;
    Redraw::TAnalysisHooks SavedHooks;
    std::function<QString()> SavedTemp;
    LongWork::THooks SavedLongWork;
    CsAnalyzeRoute::THooks SavedRoute;
};

// A wall of the standard's uncrossable line, 0.15 mm wide (below the width
// rule at every scale), across the map with a 2 mm gap at y 9-11; a leg
// across it farther down takes the gap.
TEST_P(RouteStandards, TheRouteTakesTheGapInTheUncrossableLineAndBuildingsAreImpassable)
{
    const TStandardCase& c = GetParam();
    Kmd->ScaleCs->MapScale = c.Scale;
    IofTest::AddPalette(Kmd);
    IofTest::AddStandardSet(Kmd, c.Set);
    IofTest::Add(Kmd, IofTest::Line(c.Wall, IofTest::Black, 15));
    IofTest::Add(Kmd, IofTest::Line(516000, IofTest::Black, 15));   // a crossable fence
    IofTest::Add(Kmd, IofTest::Area(521000, IofTest::Black));         // building
    Kmd->Symbols->BuildSymTable();
    ASSERT_EQ(Kmd->Symbols->GetIofSpecification(false), c.Expected);

    const PBaseSym wall = Kmd->Symbols->FindSymbol(c.Wall), building = Kmd->Symbols->FindSymbol(521000),
                   fence = Kmd->Symbols->FindSymbol(516000);
    ASSERT_TRUE(wall && building && fence);
    EXPECT_TRUE(ImpassableFeatures::IsImpassableFeatureSymbolOfMap(Kmd, wall));
    EXPECT_TRUE(ImpassableFeatures::IsImpassableFeatureSymbolOfMap(Kmd, building));
    EXPECT_FALSE(ImpassableFeatures::IsImpassableFeatureSymbolOfMap(Kmd, fence)) << "the width rule stays for the rest";

    Object(c.Wall, otLine, {Xy(10, 0), Xy(10, 9)});
    Object(c.Wall, otLine, {Xy(10, 11), Xy(10, 20)});
    Square(521000, 13, 13, 4);
    Square(521000, 0, 0, 0.5);       // corners that widen the extent
    Square(521000, 19.5, 19.5, 0.5);
    ASSERT_TRUE(CreateRouteGraph(Kmd));
    // The analysis raster, 0.1 mm a cell, row 0 at the north edge of the extent.
    const auto blocked = [this](double x, double y) {
        const TPoint p = Xy(x, y);
        const size_t row = size_t((A->extent.y2 - p.y) / (0.1 * CsTest::Mm)),
                     col = size_t((p.x - A->extent.x1) / (0.1 * CsTest::Mm));
        return A->ImpassableArray.at(row).at(col);
    };
    EXPECT_TRUE(blocked(15, 15)) << "the building";
    EXPECT_TRUE(blocked(10, 5)) << "the wall";
    EXPECT_FALSE(blocked(10, 10)) << "the gap";
    EXPECT_FALSE(blocked(5, 15));

    QString message;
    const TPoint start = Xy(7, 5), finish = Xy(13, 5);
    ASSERT_TRUE(UpdateRouteGraphWithStartAndFinish(Kmd, start, finish, QStringLiteral("L"), message))
        << message.toStdString();
    FindShortestPath(Kmd, QStringLiteral("L"), false);
    ASSERT_FALSE(RouteList().empty());
    const TRoute& best = RouteList()[0];
    bool throughTheGap = false;
    for (const int32_t n : best.nodes) {
        const TPoint p = A->graph[size_t(n)].pt;
        throughTheGap = throughTheGap || (p.y >= Xy(0, 8.5).y && p.y <= Xy(0, 11.5).y);
    }
    EXPECT_TRUE(throughTheGap) << best.nodes.size() << " nodes";
    // Straight across is 6 mm; by the gap at least 2 × 5 mm.
    EXPECT_GT(best.length, Calc::GetPoint2PointDistance(start, Xy(10, 9)) * 2 * 0.98);
}

const TStandardCase StandardCases[] = {
    {"ISOM2000", IofTest::Standard::Isom2000, spISOM2000, 15000, 524000},
    {"ISOM2017", IofTest::Standard::Isom2017, spISOM2017, 10000, 518000},
    {"ISSOM2007", IofTest::Standard::Issom2007, spISSOM2007, 5000, 513100},
    {"ISSprOM2019", IofTest::Standard::Issprom2019_1, spISSprOM2019, 4000, 515000},
    {"ISSprOM2019_2", IofTest::Standard::Issprom2019_2, spISSprOM2019_2, 4000, 529000},
};

INSTANTIATE_TEST_SUITE_P(FootStandards, RouteStandards, ::testing::ValuesIn(StandardCases),
                         [](const ::testing::TestParamInfo<TStandardCase>& i) { return std::string(i.param.Name); });

}
