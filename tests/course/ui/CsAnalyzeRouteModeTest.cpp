// CsAnalyzeRouteModeTest.cpp — work mode 49 driven by presses, moves,
// releases and keys as the document window sends them: the perimeter, a
// leg marked and analysed, legs dropped, the restart of the tool.
#include <gtest/gtest.h>

#include "coords/ScaleAndCooSystemSys.h"
#include "course/CsFixture.h"
#include "course/ImpassableFeatures.h"
#include "course/RouteGraph.h"
#include "course/RouteGraphFile.h"
#include "course/RouteSearch.h"
#include "course/ui/CsAnalyzeRouteMode.h"
#include "document/Index.h"
#include "geometry/Calc.h"
#include "document/WorkState.h"
#include "languages/Strings.h"
#include "render/RasterBuffers.h"
#include "render/Redraw.h"
#include "window/WorkModes.h"

namespace {

using CsTest::Xy;

// Fixture for the tests of tool 49. SetUp builds a small map with one obstacle block and swaps
// several process-wide hooks and globals for test versions; TearDown puts them back. The tests
// then play the window's part by setting CursorPosMap and calling the AnalyzeRoute handlers in the
// order a real mouse would.
class CsAnalyzeRouteMode : public CsTest::CsProject {
protected:
    void SetUp() override
    {
        // The base goes first because Kmd and Cs are used further down. The globals are saved
        // before any of them is replaced, so TearDown restores what was there before this test.
        CsProject::SetUp();
        SavedArea = ScreenAreaHook;
        SavedAntiAlias = AntiAlias;
        SavedHooks = Redraw::AnalysisHooks;
        SavedTemp = ImpassableFeatures::TemporaryPathHook;
        SavedRoute = CsAnalyzeRoute::Hooks();
        SavedWorkMode = WorkMode;
        // A fixed 256 by 256 area stands in for a real window, so the handlers can ask for the
        // screen size without one.
        ScreenAreaHook = [] { return TScreenArea{QSize(256, 256), QSize(256, 256)}; };
        AntiAlias = false;
        ImpassableFeatures::TemporaryPathHook = [this] { return Folder.Path() + QStringLiteral("/tmp/"); };
        RouteGraphFile::InstallReader();
        Kmd->ScaleCs->MapScale = 15000;
        Kmd->ColorList.AddNum(QStringLiteral("Black\tn1\tc0\tm0\ty0\tk100"), 0);
        // A is a borrowed pointer; the analyzer stays owned by Cs, so A may only be used until the
        // base TearDown.
        A = Cs->RouteAnalyzer.get();
        A->ParameterString = QStringLiteral("\tr0\te0");
        AddCourseSymbols();
        MakeActive(703000);
        CsTest::AppendPlainArea(Kmd, 521000, 1);
        // The obstacle covers x 6 to 10 and y 2 to 6, in millimetres. The first point is repeated
        // at the end to close the ring. A leg along y = 4 from x = 3 to x = 13 runs straight into
        // it and has to go round.
        LMain.Init(521000, otArea, 0, 0);
        for (const TPoint& p : {Xy(6, 2), Xy(10, 2), Xy(10, 6), Xy(6, 6), Xy(6, 2)})
            LMain.AddPoint(p);
        ASSERT_TRUE(Kmd->AppendObject(0, 0, isNormal, false, false));
        // Small blocks that widen the map's extent around the legs.
        for (const TPoint& at : {Xy(0, -4), Xy(16, 12)}) {
            // Each block is 12800 units, half a millimetre, on a side. They sit at (0, -4) and
            // (16, 12), well off the legs along y = 4, so they stretch the extent without standing
            // in the way.
            LMain.Init(521000, otArea, 0, 0);
            for (const TPoint& p : {at, TPoint{at.x + 12800, at.y}, TPoint{at.x + 12800, at.y + 12800},
                                    TPoint{at.x, at.y + 12800}, at})
                LMain.AddPoint(p);
            ASSERT_TRUE(Kmd->AppendObject(0, 0, isNormal, false, false));
        }
        Cs->IsCourseSetting = true;
    }
    void TearDown() override
    {
        // The tool is closed and the analyzer reset while the test hooks are still in place and
        // the project still exists. The lists cleared next are shared outside the fixture and
        // would otherwise carry over into the following test.
        CsAnalyzeRoute::AnalyzeRouteClose();
        A->Reset(false);
        RouteAnalyzerUnit::ObjVerticesArray().clear();
        CsAnalyzeRoute::RouteList().clear();
        CsAnalyzeRoute::StartFinishTwinNodesList().clear();
        ScreenAreaHook = SavedArea;
        AntiAlias = SavedAntiAlias;
        Redraw::AnalysisHooks = SavedHooks;
        ImpassableFeatures::TemporaryPathHook = SavedTemp;
        CsAnalyzeRoute::Hooks() = SavedRoute;
        WorkMode = SavedWorkMode;
        ActTool = 0;
        ShiftDown = false;
        DoubleClicked = false;
        CsProject::TearDown();
    }
    void Press(TPoint p)
    {
        CursorPosMap = p;
        CsAnalyzeRoute::AnalyzeRouteLDown();
    }
    // Plays one whole mouse gesture. The handlers take no position and read CursorPosMap instead,
    // so the first move still sees the starting point and the cursor must be changed before the
    // second move and the release.
    void Drag(TPoint from, TPoint to)
    {
        Press(from);
        CsAnalyzeRoute::AnalyzeRouteMove1();
        CursorPosMap = to;
        CsAnalyzeRoute::AnalyzeRouteMove2();
        CsAnalyzeRoute::AnalyzeRouteLUp();
    }
    // Counts the route objects now on the map. Object numbers start at 1 and nIndex is included.
    // An object that cannot be read adds 0, and the && keeps IsCsRoute from being asked about it.
    size_t RouteObjects()
    {
        size_t n = 0;
        TZelkObject o(TZelkObject::TGrowOnDemand{64});
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l)
            n += Kmd->GetObject(l, o, false) && o.IsCsRoute();
        return n;
    }

    TRouteAnalyzer* A = nullptr;
    std::function<TScreenArea()> SavedArea;
    bool SavedAntiAlias = false;
    Redraw::TAnalysisHooks SavedHooks;
    std::function<QString()> SavedTemp;
    CsAnalyzeRoute::THooks SavedRoute;
    int32_t SavedWorkMode = 17;
};

TEST_F(CsAnalyzeRouteMode, APerimeterOfClicksEndsWithEnterAndEscapeStartsItAgain)
{
    CsAnalyzeRoute::CsAnalyzerRouteInit(1);
    EXPECT_EQ(WorkMode, wmAnalyzeRoute);
    EXPECT_EQ(ActTool, 49);
    for (const TPoint& p : {Xy(0, 0), Xy(20, 0), Xy(20, 20)})
        Press(p);
    EXPECT_EQ(A->perimeter.nItem, 3u);
    CsAnalyzeRoute::AnalyzeRouteChar(13);
    EXPECT_EQ(ActTool, 0);
    EXPECT_EQ(WorkMode, wmSelectObjectAndEditVertex);
    EXPECT_EQ(A->perimeter.nItem, 3u) << "kept for the graph";

    CsAnalyzeRoute::CsAnalyzerRouteInit(1);
    EXPECT_EQ(A->perimeter.nItem, 0u) << "a new perimeter";
    Press(Xy(0, 0));
    // 27 is Escape. Unlike Enter above, it empties the perimeter and leaves WorkMode on the tool.
    // Init(0) afterwards resumes in the perimeter state, so the next click counts as point 1.
    CsAnalyzeRoute::AnalyzeRouteChar(27);
    EXPECT_EQ(A->perimeter.nItem, 0u);
    EXPECT_EQ(ActTool, 0);
    EXPECT_EQ(WorkMode, wmAnalyzeRoute) << "the window starts the tool again";
    CsAnalyzeRoute::CsAnalyzerRouteInit(0);
    EXPECT_EQ(A->status, st_AnalyzeRoutePerimeter);
    Press(Xy(1, 1));
    EXPECT_EQ(A->perimeter.nItem, 1u);

    // With a graph a click ends the perimeter at once.
    A->graph.resize(2);
    // Two empty nodes are enough to make the graph non-empty. The click is not added, so the count
    // stays at 1, and the tool ends.
    Press(Xy(5, 5));
    EXPECT_EQ(A->perimeter.nItem, 1u);
    EXPECT_EQ(ActTool, 0);
}

// The loop does not delete routes between cases, so the routed case stands last: the two before it
// expect no route objects at all.
TEST_F(CsAnalyzeRouteMode, ALegDrawnOnTheMapGetsItsRouteAndShortOrOutsideLegsAreDropped)
{
    struct TCase {
        const char* what;
        TPoint from, to;
        bool perimeter;
        size_t boxes;
        bool routed;
    } const cases[] = {
        {"2 mm: dropped", Xy(3, 4), Xy(5, 4), false, 0, false},
        {"released outside the perimeter", Xy(3, 4), Xy(30, 4), true, 1, false},
        {"round the block", Xy(3, 4), Xy(13, 4), false, 0, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Boxes and perimeter are reset for each case, so the box count belongs to this drag alone
        // and an earlier perimeter cannot reject a later leg.
        ZelkTest::ResetBoxes();
        A->perimeter = TRouteAnalyzerPerimeter{};
        if (c.perimeter) {
            // The perimeter reaches x = 20, so the release at x = 30 falls outside while the press
            // at x = 3 is inside. nItem is set by hand because the point count is kept apart from
            // Poly.
            A->perimeter.Poly = {Xy(-1, -1), Xy(20, -1), Xy(20, 10), Xy(-1, 10)};
            A->perimeter.nItem = 4;
        }
        CsAnalyzeRoute::CsAnalyzerRouteInit(2);
        EXPECT_EQ(ActTool, 49);
        Drag(c.from, c.to);
        EXPECT_EQ(ActTool, 0);
        EXPECT_EQ(WorkMode, wmSelectObjectAndEditVertex);
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, s_LegOutOfPerimeter);
        }
        EXPECT_EQ(RouteObjects() > 0, c.routed);
        // A routed leg keeps both its ends, hence 2; a dropped one leaves nothing behind, whether
        // or not a box was shown.
        EXPECT_EQ(A->currentLeg.nItem, c.routed ? 2 : 0);
    }
}

TEST_F(CsAnalyzeRouteMode, ALegBetweenTwoControlsTakesTheirCodes)
{
    AddCsObject(QStringLiteral("c"), QStringLiteral("31"), 703000, Xy(3, 4));
    AddCsObject(QStringLiteral("c"), QStringLiteral("32"), 703000, Xy(13, 4));
    Load();
    Cs->SymbolNumbers.ControlPoint = 703000;
    // 25600 units are 1 mm. The press lands 0.5 mm from control 31 and the release about 0.45 mm
    // from control 32, so both fall within the radius and the leg snaps to the exact centres.
    ASSERT_GT(Cs->GetCsControlPointOuterRadius(), 25600);
    CsAnalyzeRoute::CsAnalyzerRouteInit(2);
    Drag(Xy(3.5, 4), Xy(12.6, 4.2));
    EXPECT_EQ(A->currentLeg.fromCode, QStringLiteral("31"));
    EXPECT_EQ(A->currentLeg.toCode, QStringLiteral("32"));
    EXPECT_EQ(A->currentLeg.fromPt, Xy(3, 4));
    EXPECT_EQ(A->currentLeg.toPt, Xy(13, 4));
    EXPECT_GT(RouteObjects(), 0u);
}

TEST_F(CsAnalyzeRouteMode, TheRestartedToolInTheLegStateWaitsForTheBox)
{
    CsAnalyzeRoute::CsAnalyzerRouteInit(2);
    // Init(0) after Init(2) leaves the status at st_AnalyzeRouteInit, where a drag that would
    // otherwise give a route marks no leg.
    CsAnalyzeRoute::CsAnalyzerRouteInit(0);
    EXPECT_EQ(A->status, st_AnalyzeRouteInit);
    Drag(Xy(3, 4), Xy(13, 4));
    EXPECT_EQ(RouteObjects(), 0u);
    EXPECT_EQ(A->currentLeg.nItem, 0);
}

TEST_F(CsAnalyzeRouteMode, ViaPointsDraggedOffARouteGiveAFurtherRoute)
{
    CsAnalyzeRoute::CsAnalyzerRouteInit(2);
    Drag(Xy(3, 4), Xy(13, 4));
    ASSERT_GT(RouteObjects(), 0u);
    // A point on the best route: the midpoint of its second segment.
    TZelkObject line(TZelkObject::TGrowOnDemand{64});
    // The break leaves the first route line found in line, and the points below are read from it.
    // Three points are needed to have a second segment.
    for (uint32_t l = 1; l <= Kmd->nIndex; ++l)
        if (Kmd->GetObject(l, line, false) && line.IsCsRoute() && line.Otp == otLine)
            break;
    ASSERT_GE(line.nItem, 3u);
    const TPoint on = Calc::GetMidPoint(line.Poly[1], line.Poly[2]);
    // The route may pass the block on either side of y = 4, so the sign is chosen to drag away
    // from the leg, not back across the block. A quarter of it is 19200 units, 0.75 mm, which is
    // under the 1 mm limit.
    const int32_t away = on.y > Xy(0, 4).y ? 76800 : -76800;   // 3 mm further out
    struct TCase {
        const char* what;
        int32_t drag;
        bool runs;
    } const cases[] = {
        {"less than 1 mm: dropped", away / 4, false},
        {"one via point 3 mm out", away, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Routes from the first leg are already on the map, so a run is recognised by the count
        // growing, not by its being above zero.
        const size_t before = RouteObjects();
        CsAnalyzeRoute::CsAnalyzerRouteInit(3);
        // A press away from every route only shows the hint.
        Press(Xy(18, -3));
        EXPECT_EQ(A->currentLeg.nItem, 0);
        CsAnalyzeRoute::AnalyzeRouteLUp();
        CsAnalyzeRoute::CsAnalyzerRouteInit(3);
        Drag(on, TPoint{on.x, on.y + c.drag});
        EXPECT_EQ(ActTool, 0);
        EXPECT_EQ(RouteObjects() > before, c.runs);
    }
}

}

// Checks the entry for tool 49 in the shared tool table. After the uninstall the mouse and key
// handlers are empty, but the HasChar and CharAlways flags remain, and Init and Close still work,
// setting ActTool to 49 and back to 0.
TEST_F(CsAnalyzeRouteMode, TakenOutTheToolIsTheBareEntryPointAgain)
{
    CsAnalyzeRoute::InstallAnalyzeRouteMode();
    EXPECT_TRUE(Work::Tools()[49].LDown);
    CsAnalyzeRoute::UninstallAnalyzeRouteMode();
    Work::TTool& t = Work::Tools()[49];
    EXPECT_FALSE(t.LDown);
    EXPECT_FALSE(t.Char);
    EXPECT_TRUE(t.HasChar);
    EXPECT_TRUE(t.CharAlways);
    t.Init(0, false);
    EXPECT_EQ(ActTool, 49);
    t.Close();
    EXPECT_EQ(ActTool, 0);
}
