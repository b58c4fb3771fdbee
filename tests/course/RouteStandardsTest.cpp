// RouteStandardsTest.cpp — routes on small maps of each foot standard: its
// uncrossable line symbol blocks the way whatever its width, the route takes
// the gap in it, and a black building counts as impassable in every standard.
#include <gtest/gtest.h>

#include <QScopeGuard>

#include "../symbols/IofSetBuilder.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/CsFixture.h"
#include "course/ExtractFeaturesFromRaster.h"
#include "course/ImpassableFeatures.h"
#include "course/RouteClearance.h"
#include "course/RouteGraph.h"
#include "course/RouteGraphFile.h"
#include "course/RouteSearch.h"
#include "document/LongWork.h"
#include "render/RasterBuffers.h"
#include "render/Redraw.h"

namespace {

using namespace CsAnalyzeRoute;
using CsTest::Xy;

// One row of the first test. Set chooses the symbols put into the map, and Expected is the
// standard the program must recognise from them. Scale goes into the map before the symbols are
// built.
struct TStandardCase {
    const char* Name;
    IofTest::Standard Set;
    TIofSpecification Expected;
    double Scale;
    int32_t Wall;   // an uncrossable line symbol of the standard
};

// googletest finds this by argument type when it prints a parameter. Without it a failing case
// would be shown as raw bytes instead of its name.
void PrintTo(const TStandardCase& c, std::ostream* os) { *os << c.Name; }

// Swaps the program-wide hooks and flags for test versions and puts them back afterwards, so no
// test leaks state into the next. It has no parameter itself, which lets the plain TEST_F below
// share it with the two parameterised fixtures.
class RouteStandardsBase : public CsTest::CsProject {
protected:
    void SetUp() override
    {
        // Must come first: Cs and Kmd, used from here on, belong to the base fixture.
        CsProject::SetUp();
        // Each global is copied before its override further down. A new override needs the same
        // pair of lines, a save here and a restore in TearDown.
        SavedArea = ScreenAreaHook;
        SavedAntiAlias = AntiAlias;
        SavedAbort = UserAbort;
        SavedHooks = Redraw::AnalysisHooks;
        SavedTemp = ImpassableFeatures::TemporaryPathHook;
        SavedLongWork = LongWork::Hooks();
        SavedRoute = CsAnalyzeRoute::Hooks();
        // Fixed sizes make the drawing independent of the screen of the machine that runs the
        // tests.
        ScreenAreaHook = [] { return TScreenArea{QSize(256, 256), QSize(256, 256)}; };
        // The analysis looks for black pixels. Smoothed edges would turn thin lines partly grey
        // and make the result depend on blending.
        AntiAlias = false;
        UserAbort = false;
        // The lambda holds this fixture's address, so it must not stay installed after the test.
        // TearDown puts the old hook back while the fixture still exists.
        ImpassableFeatures::TemporaryPathHook = [this] { return Folder.Path() + QStringLiteral("/tmp/"); };
        RouteGraphFile::InstallReader();
        CsAnalyzeRoute::Hooks().WriteLogFileLn = [](const QString&) {};
        A = Cs->RouteAnalyzer.get();
        // The r field picks the route mode: r0 is the shortest route and r1 the fastest. The
        // symbol test overwrites this string for its second mode.
        A->ParameterString = QStringLiteral("\tr0\te0");
    }
    // Runs in the reverse order of SetUp: the analyzer is reset while its owner Cs is still there,
    // and the base fixture is torn down last.
    void TearDown() override
    {
        A->Reset(false);
        // These lists are reached through free functions, not through the project, so they would
        // carry nodes and routes over into the next test unless emptied here.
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
    // Builds the object in the shared buffer LMain and appends it to the map. Init has to precede
    // the points, since it starts the buffer anew for this symbol and object type.
    void Object(int32_t sym, uint8_t otp, std::initializer_list<TPoint> points)
    {
        LMain.Init(sym, otp, 0, 0);
        for (const TPoint& p : points)
            LMain.AddPoint(p);
        // A failed ASSERT returns from this helper only. The failure is recorded, but the calling
        // test carries on with the object absent.
        ASSERT_TRUE(Kmd->AppendObject(0, 0, isNormal, false, false));
    }
    // x and y are the lower left corner in millimetres. The first point is repeated to close the
    // ring: Square(521000, 13, 13, 4) covers 13 to 17 both ways, with its centre at (15, 15).
    void Square(int32_t sym, double x, double y, double size)
    {
        Object(sym, otArea, {Xy(x, y), Xy(x + size, y), Xy(x + size, y + size), Xy(x, y + size), Xy(x, y)});
    }

    // A route stores indexes into A->graph, not points, so the text is only meaningful while the
    // graph that produced the route is unchanged.
    std::string RouteNodes(const TRoute& r) const
    {
        std::string s;
        for (const int32_t n : r.nodes)
            s += "(" + std::to_string(A->graph[size_t(n)].pt.x / CsTest::Mm) + ","
                + std::to_string(A->graph[size_t(n)].pt.y / CsTest::Mm) + ") ";
        return s;
    }

    // Borrowed from Cs, which owns the analyzer. It is valid from SetUp until the base fixture's
    // TearDown.
    TRouteAnalyzer* A = nullptr;
    std::function<TScreenArea()> SavedArea;
    bool SavedAntiAlias = false;
    bool SavedAbort = false;
    Redraw::TAnalysisHooks SavedHooks;
    std::function<QString()> SavedTemp;
    LongWork::THooks SavedLongWork;
    CsAnalyzeRoute::THooks SavedRoute;
};

class RouteStandards : public RouteStandardsBase, public ::testing::WithParamInterface<TStandardCase> {};

// A wall of the standard's uncrossable line, 0.15 mm wide (below the width
// rule at every scale), across the map with a 2 mm gap at y 9-11; a leg
// across it farther down takes the gap.
TEST_P(RouteStandards, TheRouteTakesTheGapInTheUncrossableLineAndBuildingsAreImpassable)
{
    const TStandardCase& c = GetParam();
    // Set before the symbols and the graph, because the line width rule depends on the scale.
    Kmd->ScaleCs->MapScale = c.Scale;
    IofTest::AddPalette(Kmd);
    IofTest::AddStandardSet(Kmd, c.Set);
    IofTest::Add(Kmd, IofTest::Line(c.Wall, IofTest::Black, 15));
    // It has the same colour and width as the wall line above, so neither of these can explain why
    // one blocks and the other does not.
    IofTest::Add(Kmd, IofTest::Line(516000, IofTest::Black, 15));   // a crossable fence
    IofTest::Add(Kmd, IofTest::Area(521000, IofTest::Black));         // building
    // Comes after the last Add and before the lookups by number, so that the table covers the
    // symbols just added.
    Kmd->Symbols->BuildSymTable();
    // Stops the test if the set is taken for another standard, because every later expectation
    // rests on that standard's meaning of the numbers.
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
    // With these two squares at opposite corners the objects span 0 to 20 mm in both directions.
    Square(521000, 0, 0, 0.5);       // corners that widen the extent
    Square(521000, 19.5, 19.5, 0.5);
    ASSERT_TRUE(CreateRouteGraph(Kmd));
    // The analysis raster, 0.1 mm a cell, row 0 at the north edge of the extent.
    const auto blocked = [this](double x, double y) {
        // Rows count down from the north edge and columns up from the west. With an extent of
        // exactly 0 to 20 mm, (15, 15) gives row 5 / 0.1 = 50 and column 15 / 0.1 = 150. A
        // position outside the raster makes at() throw instead of reading past the end.
        const TPoint p = Xy(x, y);
        const size_t row = size_t((A->extent.y2 - p.y) / (0.1 * CsTest::Mm)),
                     col = size_t((p.x - A->extent.x1) / (0.1 * CsTest::Mm));
        return A->ImpassableArray.at(row).at(col);
    };
    EXPECT_TRUE(blocked(15, 15)) << "the building";
    EXPECT_TRUE(blocked(10, 5)) << "the wall";
    // The middle of the gap lies 1 mm from either wall end, ten cells, so the drawn line ends do
    // not reach it.
    EXPECT_FALSE(blocked(10, 10)) << "the gap";
    // Open ground as a control: a raster that came out black all over would pass the checks on the
    // wall and the building.
    EXPECT_FALSE(blocked(5, 15));

    QString message;
    // Both points lie 3 mm from the wall and 4 mm below the gap, so the direct leg runs straight
    // into the wall.
    const TPoint start = Xy(7, 5), finish = Xy(13, 5);
    // Ties the two points into the finished graph under the leg name L. The search below asks for
    // the same name, so this must come first.
    ASSERT_TRUE(UpdateRouteGraphWithStartAndFinish(Kmd, start, finish, QStringLiteral("L"), message))
        << message.toStdString();
    FindShortestPath(Kmd, QStringLiteral("L"), false);
    // Guards the access to element 0 below, which would be undefined on an empty list.
    ASSERT_FALSE(RouteList().empty());
    const TRoute& best = RouteList()[0];
    bool throughTheGap = false;
    for (const int32_t n : best.nodes) {
        const TPoint p = A->graph[size_t(n)].pt;
        // The band reaches 0.5 mm past the gap on both sides, because a route can pass through the
        // gap while its nodes lie just before and after it.
        throughTheGap = throughTheGap || (p.y >= Xy(0, 8.5).y && p.y <= Xy(0, 11.5).y);
    }
    EXPECT_TRUE(throughTheGap) << best.nodes.size() << " nodes";
    // Straight across is 6 mm; by the gap at least 2 × 5 mm.
    EXPECT_GT(best.length, Calc::GetPoint2PointDistance(start, Xy(10, 9)) * 2 * 0.98);
}

// One symbol of one standard as a wall across the map with a 2 mm gap at
// y 9-11: what the standard's numbers make of it.
struct TSymbolCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* Name;
    IofTest::Standard Set;
    double Scale;
    int32_t Number;
    // True builds the wall from two filled strips 1 mm wide, false from two lines.
    bool Area;
    int16_t Colour;
    int16_t Width;   // 0.01 mm; lines only
    // The expected verdict, which the raster, the route and its length are all checked against.
    bool Blocks;
};

void PrintTo(const TSymbolCase& c, std::ostream* os) { *os << c.Name; }

// The parameter pairs a symbol with a route mode, false for shortest and true for fastest, so each
// symbol is tested in both.
class RouteStandardSymbols : public RouteStandardsBase,
                             public ::testing::WithParamInterface<std::tuple<TSymbolCase, bool>> {};

// The list and the drawn image agree for the symbol, and a leg across the
// wall takes the gap exactly when the symbol blocks, in both route modes.
TEST_P(RouteStandardSymbols, TheListTheImageAndTheRouteAgree)
{
    const auto& [c, weighted] = GetParam();
    A->ParameterString = weighted ? QStringLiteral("\tr1\te0") : QStringLiteral("\tr0\te0");
    Kmd->ScaleCs->MapScale = c.Scale;
    IofTest::AddPalette(Kmd);
    IofTest::AddStandardSet(Kmd, c.Set);
    // A purple area gets no plain fill colour but -1, and its colour comes from the hatching
    // instead. The other areas are filled with their own colour.
    if (c.Area)
        IofTest::Add(Kmd, c.Colour == IofTest::Purple
                              ? IofTest::Area(c.Number, -1, [](TAreaSym& a) { IofTest::Hatched(a, IofTest::Purple, 25, 60); })
                              : IofTest::Area(c.Number, c.Colour));
    else
        IofTest::Add(Kmd, IofTest::Line(c.Number, c.Colour, c.Width));
    // The corner squares need a number different from the tested symbol's. When 521000 itself is
    // under test they take 521001, so that they neither clash with it nor change its definition.
    IofTest::Add(Kmd, IofTest::Area(521000 == c.Number ? 521001 : 521000, IofTest::Black));   // corners of the extent
    Kmd->Symbols->BuildSymTable();
    const PBaseSym wall = Kmd->Symbols->FindSymbol(c.Number);
    ASSERT_TRUE(wall);
    if (c.Area) {
        // The strip is centred on x = 10, so the raster checks at (10, 5) and (10, 15) fall in the
        // middle of its two halves.
        Object(c.Number, otArea, {Xy(9.5, 0), Xy(10.5, 0), Xy(10.5, 9), Xy(9.5, 9), Xy(9.5, 0)});
        Object(c.Number, otArea, {Xy(9.5, 11), Xy(10.5, 11), Xy(10.5, 20), Xy(9.5, 20), Xy(9.5, 11)});
    } else {
        Object(c.Number, otLine, {Xy(10, 0), Xy(10, 9)});
        Object(c.Number, otLine, {Xy(10, 11), Xy(10, 20)});
    }
    const int32_t corner = 521000 == c.Number ? 521001 : 521000;
    Square(corner, 0, 0, 0.5);
    Square(corner, 19.5, 19.5, 0.5);
    ASSERT_TRUE(CreateRouteGraph(Kmd));
    // The analysis raster where its own position puts it (the fastest route's cells are larger).
    const auto blocked = [this](double x, double y) {
        // Pixel fills in row and col from the raster's own parameters and size, so the same check
        // works for both modes. A negative result would become a huge index after the cast, and
        // at() would throw.
        int32_t row = 0, col = 0;
        ExtractFeaturesFromRaster::TRasterPosition(A->RasterParString)
            .Pixel(int32_t(A->ImpassableArray.size()), int32_t(A->ImpassableArray[0].size()), Xy(x, y), row, col);
        return bool(A->ImpassableArray.at(size_t(row)).at(size_t(col)));
    };
    // Drawn black exactly when it blocks, and then it is listed too.
    EXPECT_EQ(blocked(10, 5), c.Blocks) << "the wall";
    // The upper half is checked as well: a break there would open a second way round and spoil the
    // route checks.
    EXPECT_EQ(blocked(10, 15), c.Blocks) << "the wall";
    EXPECT_FALSE(blocked(10, 10)) << "the gap";
    // Checked in one direction only. A passable symbol is judged by the drawing and the route, not
    // by the list.
    if (c.Blocks) {
        EXPECT_TRUE(ImpassableFeatures::IsImpassableFeatureSymbolOfMap(Kmd, wall));
    }

    QString message;
    const TPoint start = Xy(7, 5), finish = Xy(13, 5);
    ASSERT_TRUE(UpdateRouteGraphWithStartAndFinish(Kmd, start, finish, QStringLiteral("L"), message))
        << message.toStdString();
    FindShortestPath(Kmd, QStringLiteral("L"), false);
    ASSERT_FALSE(RouteList().empty());
    const TRoute& best = RouteList()[0];
    // The line as it is drawn: the graph's nodes kept off the features.
    std::vector<TPoint> line;
    // The points are copied out, so working on the line leaves the graph's nodes and best.length
    // as the search left them.
    for (const int32_t n : best.nodes)
        line.push_back(A->graph[size_t(n)].pt);
    KeepRouteClearance(*A, line);
    // Every stretch stays off the wall (its axis, or the strip's edge) and
    // crosses x = 10 in the gap exactly when the symbol blocks.
    bool throughTheGap = false;
    // Half the width of the wall in millimetres: 0.5 for the 1 mm strip and 0.075 for a 0.15 mm
    // line.
    const double reach = c.Area ? 0.5 : 0.075;
    for (size_t i = 1; i < line.size(); ++i) {
        const TPoint p = line[i - 1], q = line[i];
        // Samples each stretch at 41 points, ends included, since both ends can be clear while the
        // middle cuts the wall. A 6 mm stretch is tested every 0.15 mm. The loop does not run for
        // passable symbols.
        for (int k = 0; k <= 40 && c.Blocks; ++k) {
            const double x = (p.x + (q.x - p.x) * k / 40.0) / CsTest::Mm, y = (p.y + (q.y - p.y) * k / 40.0) / CsTest::Mm;
            // Beside either half of the wall the second term is 0, so the distance is simply that
            // from x = 10: the point (7, 5) gives 3. At gap height the fixed 1 exceeds both
            // reaches, so such points pass.
            const double off = y < 9 ? std::hypot(x - 10, std::max(0.0, y - 9))
                : y > 11             ? std::hypot(x - 10, std::min(0.0, y - 11))
                                     : 1;
            EXPECT_GT(off, reach) << x << " " << y;
        }
        // The product is zero or negative when the ends lie on opposite sides of x = 10 or touch
        // it. The cast keeps it from overflowing as an integer, and unequal x values rule out a
        // division by zero below.
        if ((p.x - Xy(10, 0).x) * double(q.x - Xy(10, 0).x) <= 0 && p.x != q.x) {
            // Interpolates the height of the crossing: from (9, 8) to (11, 12) it is 8 + 4 * 1 / 2
            // = 10, inside the gap. A direct leg from (7, 5) to (13, 5) gives 5 and does not
            // count.
            const double y = (p.y + (q.y - p.y) * double(Xy(10, 0).x - p.x) / (q.x - p.x)) / CsTest::Mm;
            throughTheGap = throughTheGap || (y > 9 && y < 11);
        }
    }
    if (c.Blocks) {
        EXPECT_TRUE(throughTheGap) << RouteNodes(best);
    }
    // 6 mm here. A blocked leg must exceed 9.8 mm and a passable one stay under 6.3 mm, so no
    // length satisfies both. The 5 percent leaves room for a route that bends from node to node.
    const double straight = Calc::GetPoint2PointDistance(start, finish);
    if (c.Blocks) {
        EXPECT_GT(best.length, Calc::GetPoint2PointDistance(start, Xy(10, 9)) * 2 * 0.98);
    } else {
        EXPECT_LT(best.length, straight * 1.05);
    }
}

// The four symbols of an ISOM 2000 forest map the list and the drawing read
// differently: a lake of light blue, the permanently out-of-bounds area and
// its bounding line, the high stone wall. Each is listed and drawn black.
TEST_F(RouteStandardsBase, OneJudgementListsAndDrawsTheOlderForestSymbols)
{
    Kmd->ScaleCs->MapScale = 15000;
    IofTest::AddPalette(Kmd);
    IofTest::AddStandardSet(Kmd, IofTest::Standard::Isom2000);
    IofTest::Add(Kmd, IofTest::Area(301000, IofTest::LightBlue));
    IofTest::Add(Kmd, IofTest::Area(528000, -1, [](TAreaSym& a) { IofTest::Hatched(a, IofTest::Black, 25, 60); }));
    IofTest::Add(Kmd, IofTest::Line(528001, IofTest::Black, 15));
    IofTest::Add(Kmd, IofTest::Line(521000, IofTest::Black, 15));
    Kmd->Symbols->BuildSymTable();
    ASSERT_EQ(Kmd->Symbols->GetIofSpecification(false), spISOM2000);
    // The four objects lie in separate quarters of the map, so a black pixel at one test point
    // cannot come from a neighbour.
    Square(301000, 2, 2, 4);
    Square(528000, 12, 2, 4);
    Object(528001, otLine, {Xy(2, 12), Xy(8, 12)});
    Object(521000, otLine, {Xy(12, 12), Xy(18, 12)});
    const LRect rc{0, 0, 20 * CsTest::Mm, 20 * CsTest::Mm};
    QString file = Folder.File(QStringLiteral("forest.tiff"));
    // This test needs no graph: it draws the features to a file at 0.1 mm a cell and reads the
    // black pixels back.
    ASSERT_TRUE(ImpassableFeatures::PrepareImpassableFeaturesMapImage(Kmd, rc, 0.1, file));
    Calc::TBooleanImageArray black;
    ASSERT_TRUE(ImpassableFeatures::ReadRasterFileBlackPixels(file, black));
    // The picture starts at the north edge, so y is turned over: (4, 4) is row 16 / 0.1 = 160 and
    // column 40.
    const auto at = [&](double x, double y) { return bool(black.at(size_t((20 - y) / 0.1)).at(size_t(x / 0.1))); };
    struct TCase {
        int32_t number;
        double x, y;
    } const cases[] = {{301000, 4, 4}, {528000, 14, 4}, {528001, 5, 12}, {521000, 15, 12}};
    for (const TCase& c : cases) {
        // Adds the symbol number to any failure in this pass, as the expectations below do not
        // show it.
        SCOPED_TRACE(c.number);
        EXPECT_TRUE(ImpassableFeatures::IsImpassableFeatureSymbolOfMap(Kmd, Kmd->Symbols->FindSymbol(c.number)));
        EXPECT_TRUE(at(c.x, c.y));
    }
    // A point between all four objects, which must stay white. Otherwise an image black throughout
    // would satisfy the loop.
    EXPECT_FALSE(at(10, 8));
}

// Numbers as the templates and the program's tables give them: lines 0.15 mm
// wide (below every width limit) when they block, 0.5 mm (above it) when a
// passable feature shares the number elsewhere.
const TSymbolCase SymbolCases[] = {
    {"ISOM2000_201_ImpassableCliff", IofTest::Standard::Isom2000, 15000, 201000, false, IofTest::Black, 15, true},
    {"ISOM2000_301002_BankLine", IofTest::Standard::Isom2000, 15000, 301002, false, IofTest::Black, 15, true},
    {"ISOM2000_304_UncrossableWatercourse", IofTest::Standard::Isom2000, 15000, 304000, false, IofTest::Blue, 15, true},
    {"ISOM2000_521_HighStoneWall", IofTest::Standard::Isom2000, 15000, 521000, false, IofTest::Black, 15, true},
    {"ISOM2000_524_HighFence", IofTest::Standard::Isom2000, 15000, 524000, false, IofTest::Black, 15, true},
    {"ISOM2000_526_Building", IofTest::Standard::Isom2000, 15000, 526000, true, IofTest::DarkGray, 0, true},
    {"ISOM2000_301_Lake", IofTest::Standard::Isom2000, 15000, 301000, true, IofTest::LightBlue, 0, true},
    {"ISOM2000_518_Tunnel", IofTest::Standard::Isom2000, 15000, 518000, false, IofTest::Black, 50, false},
    {"ISOM2000_515_NotAWall", IofTest::Standard::Isom2000, 15000, 515000, false, IofTest::Black, 15, false},
    {"ISOM2017_201_ImpassableCliff", IofTest::Standard::Isom2017, 10000, 201000, false, IofTest::Black, 15, true},
    {"ISOM2017_301100_BankLine", IofTest::Standard::Isom2017, 10000, 301100, false, IofTest::Black, 15, true},
    {"ISOM2017_301003_BankLine", IofTest::Standard::Isom2017, 10000, 301003, false, IofTest::Black, 15, true},
    {"ISOM2017_515_ImpassableWall", IofTest::Standard::Isom2017, 10000, 515000, false, IofTest::Black, 15, true},
    {"ISOM2017_518_ImpassableFence", IofTest::Standard::Isom2017, 10000, 518000, false, IofTest::Black, 15, true},
    {"ISOM2017_529_ImpassableLine", IofTest::Standard::Isom2017, 10000, 529000, false, IofTest::Black, 15, true},
    {"ISOM2017_521_Building", IofTest::Standard::Isom2017, 10000, 521000, true, IofTest::Black, 0, true},
    {"ISOM2017_708_OutOfBoundsBoundary", IofTest::Standard::Isom2017, 10000, 708000, false, IofTest::Purple, 70, true},
    {"ISOM2017_709_OutOfBoundsArea", IofTest::Standard::Isom2017, 10000, 709000, true, IofTest::Purple, 0, true},
    {"ISOM2017_512_BridgeOrTunnel", IofTest::Standard::Isom2017, 10000, 512000, false, IofTest::Black, 50, false},
    {"ISOM2017_509_Railway", IofTest::Standard::Isom2017, 10000, 509000, false, IofTest::Black, 15, false},
    {"ISSOM2007_521_ImpassableWall", IofTest::Standard::Issom2007, 4000, 521101, false, IofTest::Black, 15, true},
    {"ISSOM2007_524_ImpassableFence", IofTest::Standard::Issom2007, 4000, 524000, false, IofTest::Black, 15, true},
    {"ISSOM2007_421001_Hedge", IofTest::Standard::Issom2007, 4000, 421001, false, IofTest::DarkGreen, 15, true},
    {"ISSOM2007_526_Building", IofTest::Standard::Issom2007, 4000, 526000, true, IofTest::DarkGray, 0, true},
    {"ISSOM2007_515_Railway", IofTest::Standard::Issom2007, 4000, 515000, false, IofTest::Black, 50, false},
    {"ISSOM2007_518_Underpass", IofTest::Standard::Issom2007, 4000, 518000, false, IofTest::Black, 50, false},
    {"ISSOM2007_529_PavedArea", IofTest::Standard::Issom2007, 4000, 529003, true, IofTest::Black, 0, false},
    {"ISSprOM2019_515_ImpassableWall", IofTest::Standard::Issprom2019_1, 4000, 515000, false, IofTest::Black, 15, true},
    {"ISSprOM2019_518_ImpassableFence", IofTest::Standard::Issprom2019_1, 4000, 518000, false, IofTest::Black, 15, true},
    {"ISSprOM2019_521100_BuildingOutline", IofTest::Standard::Issprom2019_1, 4000, 521100, false, IofTest::Black, 15, true},
    {"ISSprOM2019_301100_BankLine", IofTest::Standard::Issprom2019_1, 4000, 301100, false, IofTest::Black, 15, true},
    {"ISSprOM2019_512200_Underpass", IofTest::Standard::Issprom2019_1, 4000, 512200, false, IofTest::Black, 50, false},
    {"ISSprOM2019_513_PassableWall", IofTest::Standard::Issprom2019_1, 4000, 513100, false, IofTest::Black, 50, false},
    {"ISSprOM2019_2_529_ImpassableLine", IofTest::Standard::Issprom2019_2, 4000, 529000, false, IofTest::Black, 15, true},
    {"ISSprOM2019_2_518_ImpassableFence", IofTest::Standard::Issprom2019_2, 4000, 518000, false, IofTest::Black, 15, true},
    {"ISSprOM2019_2_521_Building", IofTest::Standard::Issprom2019_2, 4000, 521000, true, IofTest::Black, 0, true},
    {"ISSprOM2019_2_512200_Underpass", IofTest::Standard::Issprom2019_2, 4000, 512200, false, IofTest::Black, 50, false},
};

// Combine pairs every row of the table with both modes, so a new row brings two tests.
INSTANTIATE_TEST_SUITE_P(FootStandards, RouteStandardSymbols,
                         ::testing::Combine(::testing::ValuesIn(SymbolCases), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<TSymbolCase, bool>>& i) {
                             // The suffix is needed because both modes of a row share its Name,
                             // and test names within a suite must differ.
                             return std::string(std::get<0>(i.param).Name)
                                 + (std::get<1>(i.param) ? "_Fastest" : "_Shortest");
                         });

// The wall numbers belong to their standard and cannot be swapped: 518000 is an impassable fence
// in ISOM2017, but a passable tunnel in ISOM2000.
const TStandardCase StandardCases[] = {
    {"ISOM2000", IofTest::Standard::Isom2000, spISOM2000, 15000, 524000},
    {"ISOM2017", IofTest::Standard::Isom2017, spISOM2017, 10000, 518000},
    {"ISSOM2007", IofTest::Standard::Issom2007, spISSOM2007, 5000, 521000},
    {"ISSprOM2019", IofTest::Standard::Issprom2019_1, spISSprOM2019, 4000, 515000},
    {"ISSprOM2019_2", IofTest::Standard::Issprom2019_2, spISSprOM2019_2, 4000, 529000},
};

// The prefix may be the same as above because the fixture differs, and that keeps the full test
// names apart.
INSTANTIATE_TEST_SUITE_P(FootStandards, RouteStandards, ::testing::ValuesIn(StandardCases),
                         [](const ::testing::TestParamInfo<TStandardCase>& i) { return std::string(i.param.Name); });

}
