// RouteAnalyzerTest.cpp — the route analyzer's settings from the map's
// parameter strings, its perimeter tests, the prepared and reset tests, and
// which files a reset with clean-up deletes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "coords/ScaleAndCooSystemSys.h"
#include "course/CsFixture.h"
#include "course/RouteAnalyzer.h"
#include "languages/Strings.h"
#include "terrain/Dem.h"

namespace {

using namespace CsTest;

// The fixture works on the analyzer that the project object holds, so A is a borrowed pointer,
// usable only between SetUp and TearDown. Tests change two things outside the analyzer, the
// terrain model's Loaded flag and the impassable-vertices list reached through a free function,
// and TearDown puts the flag back and empties the list so that neither leaks into the next test.
class RouteAnalyzerProject : public CsProject {
protected:
    void SetUp() override
    {
        CsProject::SetUp();
        A = Cs->RouteAnalyzer.get();
        SavedDemLoaded = Kmd->Dem->Loaded;
    }
    void TearDown() override
    {
        // Done before the base class's TearDown, because it still goes through Kmd.
        Kmd->Dem->Loaded = SavedDemLoaded;
        RouteAnalyzerUnit::ImpassableObjectVertices().clear();
        CsProject::TearDown();
    }
    // Writes one byte and closes the file when f leaves scope, so it is on disk on return. A
    // failed ASSERT leaves only this helper, not the calling test.
    static void Touch(const QString& name)
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // The map's path without an ending; tests append endings such as ".kmdGraph" or ".~imp.tiff"
    // to name its companion files.
    QString Base() const { return Folder.File(QStringLiteral("course")); }

    TRouteAnalyzer* A = nullptr;
    bool SavedDemLoaded = false;
};

TEST_F(RouteAnalyzerProject, SettingsComeFromTheParameterStringWithTheProjectsDefaults)
{
    // One parameter string with the settings it must give. A field is a tab, a letter and its
    // value, so "\te1\tc1.25\tr0" turns elevation on, sets the climb factor to 1.25 and turns
    // runnability off; elevation alone still makes the graph weighted, hence the base speed of
    // 200.
    struct TCase {
        const char* ps;
        bool isom, dem;
        bool elevation, runnability;
        int32_t baseSpeed;
        double climb;
    };
    // ISOM rows first: the ISSOM area symbol, once added, stays.
    const TCase cases[] = {
        {"", true, false, false, true, 200, 1.0},
        {"", true, true, true, true, 200, 1.0},
        {"\tr0\te0\tb240", true, true, false, false, 0, 1.0},
        {"\trx", true, false, false, true, 200, 1.0},   // default true: anything but "0" is true
        {"\tex", true, true, true, true, 200, 1.0},
        {"", false, true, false, false, 0, 1.0},   // not ISOM: no elevation even with a model
        {"\tb240", false, true, false, false, 0, 1.0},   // unweighted: the stored pace is ignored
        {"\tr1\tb240", false, false, false, true, 240, 1.0},
        {"\te1\tc1.25\tr0", false, false, true, false, 200, 1.25},
        {"\tex", false, true, false, false, 0, 1.0},   // default false: only "1" is true
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.ps) + (c.isom ? " ISOM" : " ISSOM") + (c.dem ? " DEM" : ""));
        // Having area symbol 714000 is what turns the map from ISOM to ISSOM, and the guard adds
        // it once for all the ISSOM rows.
        if (!c.isom && !Kmd->IsAreaSymbol(714000))
            AddSymbol(stAreaSym, 714000);
        // Stops the test if an ISOM row is ever placed after an ISSOM one.
        ASSERT_EQ(Cs->IsIofSpecificationISOM(), c.isom);
        Kmd->Dem->Loaded = c.dem;
        // Known values before each load, so that nothing left from the row before can pass for a
        // loaded setting. Rows without a "c" field expect the factor 1.0 on ISSOM too: loading is
        // not expected to bring in the 0.8 of the specification's default.
        A->Settings.UseElevation = A->Settings.UseRunnability = false;
        A->Settings.BaseSpeed = 0;
        A->Settings.ClimbImpactCorrectionFactor = 1.0;
        A->ParameterString = QString::fromLatin1(c.ps);
        A->LoadSettingsFromParameterStrings();
        EXPECT_EQ(A->Settings.UseElevation, c.elevation);
        EXPECT_EQ(A->Settings.UseRunnability, c.runnability);
        EXPECT_EQ(A->Settings.BaseSpeed, A->IsWeightedGraph() ? c.baseSpeed : 0);
        EXPECT_DOUBLE_EQ(A->Settings.ClimbImpactCorrectionFactor, c.climb);
    }
}

TEST_F(RouteAnalyzerProject, ClimbFactorDefaultsToFourFifthsOnSprintAndParkMaps)
{
    A->Settings.SetDefaultClimbImpactCorrectionFactorBySpecification(Cs);
    EXPECT_DOUBLE_EQ(A->Settings.ClimbImpactCorrectionFactor, 1.0);
    AddSymbol(stAreaSym, 714000);
    // The same call again must replace the 1.0 just checked, since only the symbol set has changed
    // in between.
    A->Settings.SetDefaultClimbImpactCorrectionFactorBySpecification(Cs);
    EXPECT_DOUBLE_EQ(A->Settings.ClimbImpactCorrectionFactor, 0.8);
}

TEST_F(RouteAnalyzerProject, ForestRunnabilityIsTheUsersOr83)
{
    // A reference to the project's own list, so the items added here are what the analyzer reads.
    // A value counts only under 405000 and only when "r" has a number: the 60 stored under 406000
    // still gives 83.
    TNumStringList& list = Cs->UserDefinedSymbolRunnabilityList;
    EXPECT_EQ(A->GetUserDefinedForestRunnability(), 83);
    struct TCase {
        const char* item;
        int32_t expected;
    } const cases[] = {
        {"405000\tnForest", 83}, {"405000\tnForest\tr", 83}, {"405000\tnForest\tr60", 60},
        {"406000\tnSlow running\tr60", 83},
    };
    for (const TCase& c : cases) {
        list.Clear();
        list.Add(QString::fromLatin1(c.item));
        EXPECT_EQ(A->GetUserDefinedForestRunnability(), c.expected) << c.item;
    }
    list.Clear();
}

TEST_F(RouteAnalyzerProject, WithoutThreePerimeterPointsEveryPointIsInside)
{
    const TPoint outside = Xy(500, 500), inside = Xy(5, 5);
    const std::vector<TPoint> square = {Xy(0, 0), Xy(10, 0), Xy(10, 10), Xy(0, 10)};
    // The polygon grows from no corner to three; the fourth is never reached. With n = 3 it is the
    // triangle (0,0), (10,0), (10,10), and the inside point (5,5) lies exactly on its slanting
    // side, so a point on that edge must count as inside.
    for (uint32_t n = 0; n <= 3; ++n) {
        SCOPED_TRACE(n);
        // The corner list and its count are separate fields and have to be set together.
        A->perimeter.Poly.assign(square.begin(), square.begin() + n);
        A->perimeter.nItem = n;
        ZelkTest::ResetBoxes();
        EXPECT_EQ(A->IsPointInsidePerimeter(outside), n < 3);
        EXPECT_EQ(A->CheckLegInsidePerimeter(outside), n < 3);
        EXPECT_TRUE(A->IsPointInsidePerimeter(inside));
        // Both checks ran on the outside point, yet one box is expected at n = 3: the plain point
        // test stays silent and only the leg check tells the user.
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), n < 3 ? 0u : 1u);
        if (n == 3) {
            EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(s_LegOutOfPerimeter));
        }
    }
    A->perimeter = {};
}

// Without runnability every open pixel inside the perimeter runs at full
// speed, on the impassable image's grid; the scale alone tells urban.
TEST_F(RouteAnalyzerProject, TheSimplifiedRunnabilityLayerIsOpenGroundInsideThePerimeter)
{
    A->Settings.UseRunnability = false;
    A->extent = LRect{0, 0, int32_t(4 * Mm), int32_t(2 * Mm)};   // 4 × 2 pixels of 1 mm
    A->ImpassableArray = {{false, true, false, false}, {false, false, false, false}};
    // A triangle over the left half and the lower right pixel's centre (3.5, 0.5).
    A->perimeter.Poly = {Xy(0, 0), Xy(4, 0), Xy(0, 4)};
    A->perimeter.nItem = 3;
    // Row 0 is the upper row, with centres at y = 1.5, and the slanting side is x + y = 4. Above,
    // 0.5 is open, 1.5 is impassable, 2.5 lies on the side and 3.5 beyond it: 100, 0, 0, 0. Below,
    // at y = 0.5, the first three are inside and 3.5 lies on the side: 100, 100, 100, 0. A centre
    // on that side thus counts as outside here.
    const Calc::TByteImageArray expected = {{100, 0, 0, 0}, {100, 100, 100, 0}};
    const double savedScale = Kmd->ScaleCs->MapScale;
    for (const double scale : {5000.0, 5001.0}) {
        SCOPED_TRACE(scale);
        Kmd->ScaleCs->MapScale = scale;
        // Starts as the opposite of the expected answer, so the check passes only if the call sets
        // the flag itself. The limit belongs to urban: 5000 is, 5001 is not.
        A->isUrbanTerrainType = scale > 5000;
        // With runnability off this gives the simplified layer, and 0.127 does not change its
        // grid, which stays 2 rows by 4 columns.
        ASSERT_TRUE(A->PrepareRunnabilityLayer(0.127));
        EXPECT_EQ(A->CombinedRunnabilityArray, expected);
        EXPECT_EQ(A->isUrbanTerrainType, scale <= 5000);
    }
    Kmd->ScaleCs->MapScale = savedScale;
    // Without an impassable image the call still succeeds, but the layer left from the loop must
    // be gone.
    A->ImpassableArray.clear();
    ASSERT_TRUE(A->PrepareSimplifiedRunnabilityLayer(15000));
    EXPECT_TRUE(A->CombinedRunnabilityArray.empty());
    A->perimeter = {};
}

TEST_F(RouteAnalyzerProject, PreparedNeedsRastersAndNodesAndResetClearsOnlyTheGraph)
{
    EXPECT_TRUE(A->IsReset());
    EXPECT_FALSE(A->IsGraphPrepared());
    A->perimeter.Poly = {Xy(0, 0), Xy(10, 0), Xy(10, 10)};
    A->perimeter.nItem = 3;
    EXPECT_TRUE(A->IsReset());   // a perimeter alone is no graph
    A->RasterFile = QStringLiteral("imp.tiff");
    A->RasterParString = QStringLiteral("imp.tiff\tx1");
    A->ImpassableArray.assign(2, std::vector<bool>(2, false));
    // Three nodes without any edges are enough to count as a graph.
    A->graph.resize(3);
    EXPECT_FALSE(A->IsReset());
    A->Settings.UseRunnability = false;
    EXPECT_TRUE(A->IsGraphPrepared());
    A->Settings.UseRunnability = true;   // weighted: the runnability raster is missing
    EXPECT_FALSE(A->IsGraphPrepared());
    A->CombinedRunnabilityArray.assign(2, std::vector<uint8_t>(2, 100));
    EXPECT_TRUE(A->IsGraphPrepared());

    // A real folder with a file in it, to show that Reset removes the work folder with its
    // contents even when called without clean-up.
    A->tmpPath = Folder.File(QStringLiteral("_rte_course/"));
    ASSERT_TRUE(QDir().mkpath(A->tmpPath));
    Touch(A->tmpPath + QStringLiteral("imp.tiff"));
    // From here each field gets a value that differs from its cleared state, so the checks after
    // Reset can tell cleared from untouched.
    A->currentLeg.fromCode = QStringLiteral("31");
    A->currentLeg.nItem = 2;
    A->currentLeg.fromPt = Xy(1, 2);
    A->iSymBestRoute = 801000;
    A->status = st_AnalyzeRouteAddLeg;
    A->SlopeArray.assign(1, std::vector<uint8_t>(1, 7));
    A->ParameterString = QStringLiteral("\tb200");
    RouteAnalyzerUnit::ImpassableObjectVertices().push_back(Xy(1, 1));
    A->Reset(false);
    EXPECT_TRUE(A->IsReset());
    EXPECT_TRUE(A->currentLeg.fromCode.isEmpty());
    EXPECT_EQ(A->currentLeg.nItem, 0);
    EXPECT_EQ(A->iSymBestRoute, -1);
    EXPECT_TRUE(A->CombinedRunnabilityArray.empty());
    EXPECT_TRUE(RouteAnalyzerUnit::ImpassableObjectVertices().empty());
    EXPECT_FALSE(QFileInfo::exists(Folder.File(QStringLiteral("_rte_course"))));
    EXPECT_TRUE(A->tmpPath.isEmpty());
    // What it leaves alone.
    EXPECT_EQ(A->perimeter.nItem, 3u);
    EXPECT_EQ(A->status, st_AnalyzeRouteAddLeg);
    // The leg is cleared only in part: its code and point count go, its coordinates stay.
    EXPECT_EQ(A->currentLeg.fromPt, Xy(1, 2));
    EXPECT_EQ(A->ParameterString, QStringLiteral("\tb200"));
    EXPECT_EQ(A->SlopeArray.size(), 1u);
    A->perimeter = {};
    A->SlopeArray.clear();
}

TEST_F(RouteAnalyzerProject, CleanUpDeletesOnlyTheMapsOwnGraphFiles)
{
    const QString graph = Base() + QStringLiteral(".kmdGraph");
    const QString imp = Base() + QStringLiteral(".~imp.tiff"), run = Base() + QStringLiteral(".~run.tiff");
    const QString impWorld = Base() + QStringLiteral(".~imp.tfw"), runWorld = Base() + QStringLiteral(".~run.tfw");
    // The foreign files carry the same names as the map's own in another folder, so a comparison
    // of file names without their folders would delete them.
    ZelkTest::TTempFolder elsewhere;
    const QString foreign = elsewhere.File(QStringLiteral("course.kmdGraph"));
    const QString foreignImp = elsewhere.File(QStringLiteral("course.~imp.tiff"));
    // Run again before each part, because the part before may have deleted some of the files.
    auto touchAll = [&] {
        for (const QString& f : {graph, imp, run, impWorld, runWorld, foreign, foreignImp})
            Touch(f);
    };
    auto exists = [](const QString& f) { return QFileInfo::exists(f); };

    // The map's own files, the rasters its companions.
    touchAll();
    A->ParameterString = graph + QStringLiteral("\tb200");
    A->RasterFile = imp;
    A->RunnabilityFile = run;
    A->Reset(true);
    for (const QString& f : {graph, imp, run, impWorld, runWorld})
        EXPECT_FALSE(exists(f)) << f.toStdString();
    EXPECT_TRUE(exists(foreign));
    // Only the files go; the parameter string keeps the graph's name.
    EXPECT_EQ(GetFirstField(A->ParameterString), graph);

    // Rasters in the work folder, as after a fresh build: the companions
    // copied beside the map still go with its graph file, the rasters stay.
    touchAll();
    const QString workImp = Folder.File(QStringLiteral("imp.tiff")), workRun = Folder.File(QStringLiteral("run.tif"));
    Touch(workImp);
    Touch(workRun);
    A->ParameterString = graph + QStringLiteral("\tb200");
    A->RasterFile = workImp;
    A->RunnabilityFile = workRun;
    A->CleanupGraphFiles();
    for (const QString& f : {graph, imp, run, impWorld, runWorld})
        EXPECT_FALSE(exists(f)) << f.toStdString();
    EXPECT_TRUE(exists(workImp) && exists(workRun));

    // A graph file named elsewhere, or none: nothing is deleted.
    for (const QString& named : {foreign, QString(), elsewhere.File(QStringLiteral("../course.kmdGraph")),
                                 Base() + QStringLiteral(".kmd")}) {
        touchAll();
        A->ParameterString = named;
        A->RasterFile = foreignImp;
        A->Reset(true);
        for (const QString& f : {graph, imp, foreign, foreignImp})
            EXPECT_TRUE(exists(f)) << named.toStdString() << " " << f.toStdString();
    }
}

TEST_F(RouteAnalyzerProject, OnlyTheMapsOwnGraphFileIsRead)
{
    QStringList read;
    // Puts the default hooks back when the test ends. It is declared after the list, so it is
    // destroyed first, and the hook never outlives the list it captures by reference.
    struct THooksBack {
        ~THooksBack() { CsAnalyzeRoute::Hooks() = CsAnalyzeRoute::THooks{}; }
    } back;
    // Stands in for the real reader and reports success, so the one-byte files are never parsed
    // and the list records which paths got that far.
    CsAnalyzeRoute::Hooks().ReadGraphFile = [&read](TRouteAnalyzer&, const QString& f) {
        read << f;
        return true;
    };
    const QString graph = Base() + QStringLiteral(".kmdGraph");
    A->ParameterString = graph;
    EXPECT_FALSE(A->LoadGraphFromFile(true));   // not there yet
    Touch(graph);
    ZelkTest::TTempFolder elsewhere;
    const QString foreign = elsewhere.File(QStringLiteral("x.kmdGraph"));
    Touch(foreign);
    EXPECT_TRUE(A->LoadGraphFromFile(true));
    A->ParameterString = foreign;
    EXPECT_FALSE(A->LoadGraphFromFile(true));
    // With false the name in the parameter string, still the foreign one, is passed over.
    EXPECT_TRUE(A->LoadGraphFromFile(false));   // the map's own name
    // Exactly two reads, both of the map's own file: the missing and the foreign file were refused
    // before the reader was called.
    EXPECT_EQ(read, (QStringList{graph, graph}));
}

}
