// Snapping onto end points, vertices, lines and point objects of the objects
// in view, in the work modes where it applies.
#include <gtest/gtest.h>

#include "support/ui/WorkWindowFixture.h"
#include "tools/Snapping.h"

#include <cstring>
#include <QScopeGuard>

#include "course/Cs.h"
#include "course/RouteAnalyzer.h"
#include "document/WorkState.h"
#include "support/SymbolRecordBuilder.h"
#include "symbols/Symbols.h"
#include "tools/ToolTestObjects.h"

namespace {

using ZelkTest::Mm;

class SnappingWindow : public ZelkTest::TWorkWindowFixture {
protected:
    int32_t StartWorkMode() const override { return 13; }
    void AddObjects(TKmd* kmd) override
    {
        // Two lines meeting at (0, 0); a line with an inner vertex; a point object.
        A = AddObject(kmd, otLine, {{-20 * Mm, 0}, {0, 0}});
        B = AddObject(kmd, otLine, {{0, 0}, {0, 20 * Mm}});
        C = AddObject(kmd, otLine, {{20 * Mm, -20 * Mm}, {30 * Mm, -20 * Mm}, {40 * Mm, -20 * Mm}});
        LMain.Init(symGraphicObject, otPoint, 0, 0);
        LMain.AddPoint({-20 * Mm, -20 * Mm});
        EXPECT_TRUE(kmd->AppendObject(0, 0, 1, true, true));
        D = kmd->nIndex;
    }
    void SetUp() override
    {
        ZelkTest::TWorkWindowFixture::SetUp();
        SnappingEnabled = true;
        SnappingTolerance = 5;
        Work::CloseWorkMode();
        // A drawing tool runs: snapping examines every candidate.
        ActTool = 8;
        Tolerance = std::max(256, Screen2ZelkDistance(5));
    }
    // The check at p; the pixel position it leaves.
    QPoint Check(TPoint p)
    {
        CursorPosMap = p;
        QPoint pixel = Pixel(p);
        Snapping::CheckSnapping(pixel, true);
        return pixel;
    }

    uint32_t A = 0, B = 0, C = 0, D = 0;
    int32_t Tolerance = 256;
};

TEST_F(SnappingWindow, SnapsByKindAndPass)
{
    const int32_t t = Tolerance;
    struct Case {
        const char* what;
        TPoint cursor;
        int32_t type;
        TPoint snapped;
        int16_t cursorNumber;
    };
    const Case cases[] = {
        {"end point where two lines meet", {t / 3, t / 4}, Snapping::snEndPoint, {0, 0}, Snapping::crEndPoint},
        {"inner vertex", {30 * Mm + t / 3, -20 * Mm - t / 3}, Snapping::snVertex, {30 * Mm, -20 * Mm},
         Snapping::crVertex},
        {"line, far from its vertices", {-10 * Mm, t / 2}, Snapping::snLine, {-10 * Mm, 0}, Snapping::crLine},
        {"point object, exactly", {-20 * Mm + t / 2, -20 * Mm - t / 3}, Snapping::snPointObject,
         {-20 * Mm, -20 * Mm}, Snapping::crPointObject},
        {"nothing near", {-10 * Mm, 10 * Mm}, Snapping::snNone, {-10 * Mm, 10 * Mm}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Snapping::ResetSnapping();
        const QPoint pixel = Check(c.cursor);
        EXPECT_EQ(Snapping::SnapType, c.type);
        EXPECT_EQ(CursorPosMap.x, c.snapped.x);
        EXPECT_EQ(CursorPosMap.y, c.snapped.y);
        EXPECT_EQ(Snapping::SnapCursor, c.cursorNumber);
        if (c.type != Snapping::snNone) {
            EXPECT_EQ(pixel, Pixel(c.snapped));
        }
    }
}

// An area's closing edge, from its last vertex back to the first, is snapped
// to like every other edge.
TEST_F(SnappingWindow, AnAreasClosingEdgeIsALineLikeTheOthers)
{
    const uint32_t area =
        AddObject(CurrentKmd, otArea, {{50 * Mm, 0}, {70 * Mm, 0}, {70 * Mm, 20 * Mm}, {50 * Mm, 20 * Mm}});
    Snapping::ViewChanged();
    struct Case { const char* what; TPoint cursor; TPoint snapped; };
    const Case cases[] = {
        {"first edge", {60 * Mm, Tolerance / 2}, {60 * Mm, 0}},
        {"closing edge", {50 * Mm + Tolerance / 2, 10 * Mm}, {50 * Mm, 10 * Mm}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Snapping::ResetSnapping();
        Check(c.cursor);
        EXPECT_EQ(Snapping::SnapType, Snapping::snLine);
        EXPECT_EQ(Snapping::SnapObjectIndex, area);
        EXPECT_EQ(CursorPosMap.x, c.snapped.x);
        EXPECT_EQ(CursorPosMap.y, c.snapped.y);
    }
}

TEST_F(SnappingWindow, EarlierCandidateWinsTheVertexPassAndTheMarkFollows)
{
    Check({Tolerance / 4, Tolerance / 4});
    ASSERT_EQ(Snapping::SnapType, Snapping::snEndPoint);
    EXPECT_EQ(Snapping::SnapObjectIndex, A);
    EXPECT_EQ(Snapping::MarkedIndex, A);
    // The view list in the other order: the other line wins.
    std::reverse(Snapping::SnappingCandidateList.begin(), Snapping::SnappingCandidateList.end());
    Check({Tolerance / 4, Tolerance / 5});
    EXPECT_EQ(Snapping::SnapObjectIndex, B);
    EXPECT_EQ(Snapping::MarkedIndex, B);
    // A candidate near, but nothing hit: the mark goes.
    AddLine(CurrentKmd, {-20 * Mm, 5 * Mm}, {-5 * Mm, 20 * Mm});
    Check({-19 * Mm, 19 * Mm});
    EXPECT_EQ(Snapping::SnapType, Snapping::snNone);
    EXPECT_EQ(Snapping::SnapObjectIndex, 0u);
    EXPECT_EQ(Snapping::MarkedIndex, 0u);
}

TEST_F(SnappingWindow, AVertexOfAnyCandidateBeatsACloserLine)
{
    // The cursor is closer to line A's body than to the end of this line,
    // but a vertex found in the first pass wins.
    const uint32_t E = AddLine(CurrentKmd, {-10 * Mm + Tolerance / 2, Tolerance}, {-10 * Mm + Tolerance / 2, 10 * Mm});
    Snapping::ViewChanged();
    Check({-10 * Mm, Tolerance / 4});
    EXPECT_EQ(Snapping::SnapType, Snapping::snEndPoint);
    EXPECT_EQ(Snapping::SnapObjectIndex, E);
}

TEST_F(SnappingWindow, OnlyInTheModesWhereItApplies)
{
    struct Case {
        const char* what;
        int32_t workMode;
        int32_t tool;
        int32_t editStatus;
        bool snaps;
    };
    const Case cases[] = {
        {"curve tool", 13, 8, 0, true},
        {"select and edit object", 18, 13, 0, false},
        {"edit vertex, idle", 17, 13, 0, false},
        {"edit vertex, a vertex moved", 17, 13, Edit::esVertex, true},
        {"cut area with a drawing tool", 20, 8, 0, true},
    };
    ObjectIteration::SelectSingleObject(C);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Snapping::ResetSnapping();
        WorkMode = c.workMode;
        ActTool = c.tool;
        Edit::EditStatus = c.editStatus;
        const TPoint near{Tolerance / 3, Tolerance / 4};
        Check(near);
        EXPECT_EQ(Snapping::SnapType != Snapping::snNone, c.snaps);
        if (!c.snaps) {
            EXPECT_EQ(CursorPosMap.x, near.x);
            EXPECT_EQ(CursorPosMap.y, near.y);
        }
    }
    Edit::EditStatus = 0;
}

// Composing a course snaps with the button off, only to course-setting
// objects, within the distance controls keep; a marked route is taken at its start.
TEST_F(SnappingWindow, ComposingACourseSnapsToCourseObjectsOnly)
{
    TKmd* kmd = CurrentKmd;
    ASSERT_TRUE(kmd->Cs);
    TCs& cs = *kmd->Cs;
    const bool wasCourseSetting = cs.IsCourseSetting;
    const auto restore = qScopeGuard([&cs, wasCourseSetting] { cs.IsCourseSetting = wasCourseSetting; });
    cs.IsCourseSetting = true;
    cs.InitStandardSymbolNumbers();
    ASSERT_NE(cs.SymbolNumbers.MarkedRoute, 0);
    auto courseObject = [kmd](int32_t sym, uint8_t otp, const std::vector<TPoint>& points) {
        LMain.Init(sym, otp, 0, 0);
        for (const TPoint& p : points)
            LMain.AddPoint(p);
        LMain.ObjectStringType = ostCsObject;
        LMain.ObjectString = QStringLiteral("31");
        EXPECT_TRUE(kmd->AppendObject(0, 0, 1, true, true));
        return kmd->nIndex;
    };
    // The course symbols: a control circle of 6 mm, a line.
    auto addSymbol = [kmd](uint8_t otp, int32_t number, int16_t diameter) {
        ZelkTest::TSymbolRecordBuilder b(otp, number);
        if (otp == stPointSym)
            b.Add({seCircle, 0, 35, diameter, {TPoint{0, 0}}});
        else
            b.As<TLineSym>().LineWidth = 35;
        EXPECT_EQ(ToolTests::AppendBuiltSymbol(kmd, b), number);
    };
    addSymbol(stPointSym, cs.SymbolNumbers.ControlPoint, 600);
    addSymbol(stLineSym, cs.SymbolNumbers.MarkedRoute, 0);
    const TPoint control{10 * Mm, 30 * Mm};
    courseObject(cs.SymbolNumbers.ControlPoint, otPoint, {control});
    const TPoint routeStart{30 * Mm, 10 * Mm};
    courseObject(cs.SymbolNumbers.MarkedRoute, otLine, {routeStart, {50 * Mm, 10 * Mm}});
    Snapping::ViewChanged();

    SnappingEnabled = false;
    WorkMode = wmComposeCourse;
    ActTool = 13;
    const int32_t controls = cs.GetCsMinimumDistanceZelkBetweenControls(false);
    const int32_t away = std::min(controls * 4 / 5, 3 * Mm);
    ASSERT_GT(away, Tolerance) << "the controls' distance reaches farther than the setting: " << controls;
    Snapping::ResetSnapping();
    Check({control.x + away, control.y});
    EXPECT_EQ(Snapping::SnapType, Snapping::snPointObject);
    EXPECT_EQ(CursorPosMap.x, control.x);
    EXPECT_EQ(CursorPosMap.y, control.y);
    // The point object of the map itself is no course object.
    Snapping::ResetSnapping();
    const TPoint nearD{-20 * Mm + Tolerance / 3, -20 * Mm};
    Check(nearD);
    EXPECT_EQ(Snapping::SnapType, Snapping::snNone);
    EXPECT_EQ(CursorPosMap.x, nearD.x);
    // On the marked route: its first coordinate.
    Snapping::ResetSnapping();
    Check({40 * Mm, 10 * Mm});
    EXPECT_EQ(Snapping::SnapType, Snapping::snPointObject);
    EXPECT_EQ(CursorPosMap.x, routeStart.x);
    EXPECT_EQ(CursorPosMap.y, routeStart.y);
}

// The route analysis: while a leg is placed the cursor snaps onto course
// objects (the button off), while a via point is placed onto routes only;
// its other states and other work modes leave the cursor alone.
TEST_F(SnappingWindow, RouteAnalysisLegsSnapToCourseObjects)
{
    TKmd* kmd = CurrentKmd;
    ASSERT_TRUE(kmd->Cs);
    TCs& cs = *kmd->Cs;
    const bool wasCourseSetting = cs.IsCourseSetting;
    std::unique_ptr<TRouteAnalyzer> saved = std::move(cs.RouteAnalyzer);
    const auto restore = qScopeGuard([&] {
        cs.IsCourseSetting = wasCourseSetting;
        cs.RouteAnalyzer = std::move(saved);
    });
    cs.IsCourseSetting = true;
    cs.InitStandardSymbolNumbers();
    ZelkTest::TSymbolRecordBuilder b(stPointSym, cs.SymbolNumbers.ControlPoint);
    b.Add({seCircle, 0, 35, 600, {TPoint{0, 0}}});
    ASSERT_EQ(ToolTests::AppendBuiltSymbol(kmd, b), cs.SymbolNumbers.ControlPoint);
    const TPoint control{10 * Mm, 30 * Mm};
    LMain.Init(cs.SymbolNumbers.ControlPoint, otPoint, 0, 0);
    LMain.AddPoint(control);
    LMain.ObjectStringType = ostCsObject;
    LMain.ObjectString = QStringLiteral("31");
    ASSERT_TRUE(kmd->AppendObject(0, 0, 1, true, true));
    Snapping::ViewChanged();
    cs.RouteAnalyzer = std::make_unique<TRouteAnalyzer>(&cs);

    SnappingEnabled = false;
    WorkMode = wmAnalyzeRoute;
    ActTool = 0;
    const TPoint nearControl{control.x + Tolerance / 2, control.y};
    struct Case { const char* what; TRouteAnalyzerStatus status; bool leg, via; int32_t snap; };
    const Case cases[] = {
        {"placing a leg", st_AnalyzeRouteAddLeg, true, false, Snapping::snPointObject},
        {"placing a via point", st_AnalyzeRouteAddViaPoint, false, true, Snapping::snNone},
        {"drawing the perimeter", st_AnalyzeRoutePerimeter, false, false, Snapping::snNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cs.RouteAnalyzer->status = c.status;
        EXPECT_EQ(Snapping::IsRouteLegSnapping(), c.leg);
        EXPECT_EQ(Snapping::IsRouteViaPointSnapping(), c.via);
        Snapping::ResetSnapping();
        Check(nearControl);
        EXPECT_EQ(Snapping::SnapType, c.snap);
        EXPECT_EQ(CursorPosMap.x, c.snap == Snapping::snNone ? nearControl.x : control.x);
    }
    // Another work mode: the analysis's state no longer counts.
    cs.RouteAnalyzer->status = st_AnalyzeRouteAddLeg;
    WorkMode = 13;
    EXPECT_FALSE(Snapping::IsRouteLegSnapping());
}

TEST_F(SnappingWindow, AStaleViewListIsNeverReadPastTheObjects)
{
    Check({Tolerance / 4, Tolerance / 4});
    ASSERT_FALSE(Snapping::SnappingCandidateList.empty());
    // An index beyond the document: the list is emptied, nothing is read.
    Snapping::SnappingCandidateList.front() = CurrentKmd->nIndex + 5;
    EXPECT_FALSE(Snapping::StartSnapping());
    EXPECT_TRUE(Snapping::SnappingCandidateList.empty());
    // More entries than objects: the list is built anew.
    Snapping::SnappingCandidateList.assign(CurrentKmd->nIndex + 3, A);
    EXPECT_TRUE(Snapping::StartSnapping());
    EXPECT_LE(Snapping::SnappingCandidateList.size(), CurrentKmd->nIndex);
}

TEST_F(SnappingWindow, ADeletedObjectIsNoCandidate)
{
    CurrentKmd->DeleteObject(A);
    CurrentKmd->DeleteObject(B);
    Check({Tolerance / 4, Tolerance / 4});
    EXPECT_EQ(Snapping::SnapType, Snapping::snNone);
}

}
