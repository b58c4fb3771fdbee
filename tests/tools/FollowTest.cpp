// Follow mode through the straight-line tool: rings followed across their
// seam, curves followed backwards, side lines, releases that take nothing,
// overlapping objects in turn, and continuing lines and areas at their ends.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/PolylineToCurve.h"
#include "support/ui/WorkWindowFixture.h"
#include "symbols/Config.h"
#include "tools/DrFree.h"
#include "tools/Follow.h"

namespace {

using ZelkTest::Mm;

// Rounds millimetres to whole map units and clears the flag bits, so the result compares equal to
// a FollowPure point.
TPoint FollowP(double x, double y) { return {int32_t(std::lround(x * Mm)) & CoordinateMask, int32_t(std::lround(y * Mm)) & CoordinateMask}; }
TPoint FollowPure(const TPoint& p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }

// The tests drive the straight-line tool through its mouse handlers, without real mouse events.
// Down, MoveTo and Up put the cursor position and the keys into globals and then call the handler,
// and the results are read from LMain while drawing or from the map once the line is stored. Since
// tool, follow search and append state are all global, SetUp and TearDown both reset them.
class FollowMode : public ZelkTest::TWorkWindowFixture {
protected:
    void SetUp() override
    {
        ZelkTest::TWorkWindowFixture::SetUp();
        SavedSide = FollowingSideLine;
        FollowingSideLine = false;
        DrFree::Install();
        Follow::Reset();
        // Sym is a member and not a local of SetUp because ActSym keeps its address for the whole
        // test.
        Sym = TBaseSym{};
        Sym.SymNum = 201000;
        Sym.Otp = otLine;
        CurrentKmd->Symbols->ActSym = &Sym;
        StartTool();
    }
    void TearDown() override
    {
        // Only an open tool is closed, and before the status and the follow state are reset
        // beneath it.
        if (ActTool == 3)
            DrFree::DrFreeClose();
        DrFree::FreeStatus = DrFree::st_Idle;
        PolylineToCurve::FreehandRanges.clear();
        Follow::Reset();
        FollowingSideLine = SavedSide;
        IsAppending = AppendReversed = false;
        CtrlDown = ShiftDown = false;
        ZelkTest::TWorkWindowFixture::TearDown();
    }
    void StartTool()
    {
        // Closing the running mode first lets a test call StartTool again for each case and begin
        // with a fresh tool.
        Work::CloseWorkMode();
        WorkMode = LineMode = 8;
        Work::Tools()[3].Init(0, true);
    }
    void Down(const TPoint& p, bool ctrl = false, bool shift = false)
    {
        // DrFreeLDown takes no arguments, so the keys and the position must be in the globals
        // before the call.
        CtrlDown = ctrl;
        ShiftDown = shift;
        CursorPosMap = p;
        DrFree::DrFreeLDown();
    }
    void MoveTo(const TPoint& p)
    {
        // The first half of a move runs with the old cursor position and the second with the new
        // one, so the assignment has to stay between them.
        DrFree::DrFreeMove1();
        CursorPosMap = p;
        DrFree::DrFreeMove2();
    }
    void Up(const TPoint& p)
    {
        MoveTo(p);
        DrFree::DrFreeLUp();
        // The keys are let go only after the release has been handled, so a follow ends with Ctrl
        // still down.
        CtrlDown = ShiftDown = false;
    }
    // A follow from a to b as the first part of a new line; the line is stored.
    TZelkObject FollowAndStore(const TPoint& a, const TPoint& b)
    {
        Down(a, true);
        EXPECT_EQ(DrFree::FreeStatus, DrFree::st_Follow);
        Up(b);
        EXPECT_EQ(DrFree::FreeStatus, DrFree::st_Straight);
        DrFree::TerminateLine();
        // TerminateLine appends the new line, so it is the object with the highest number.
        return Stored(CurrentKmd->nIndex);
    }
    static std::vector<TPoint> Positions(const TZelkObject& o)
    {
        std::vector<TPoint> v;
        for (uint32_t i = 0; i < o.nItem; ++i)
            v.push_back(FollowPure(o.Poly[i]));
        return v;
    }
    uint32_t Add(uint8_t otp, const std::vector<TPoint>& points, int32_t sym = symGraphicObject)
    {
        // The object is built in LMain, which also holds the line being drawn. Call this before
        // Down, never in the middle of a drawing.
        LMain.Init(sym, otp, 0, 0);
        for (const TPoint& p : points)
            LMain.AddPoint(p);
        LMain.Col = 1;
        LMain.LineWidth = 20;
        EXPECT_TRUE(CurrentKmd->AppendObject(0, 0, 1, true, true));
        return CurrentKmd->nIndex;
    }

    TBaseSym Sym{};
    bool SavedSide = false;
};

TEST_F(FollowMode, AClosedRingIsFollowedTheShortWayAcrossItsSeamBothWays)
{
    // The ring is 140 mm round with its seam at (0, 0). From (5, 0) to (0, 5) it is 10 mm over the
    // seam and 130 mm the other way; from (35, 0) to (30, 30) it is 45 mm against 95 mm. The
    // doubled seam vertex must come out once.
    Add(otArea, {FollowP(0, 0), FollowP(40, 0), FollowP(40, 30), FollowP(0, 30), FollowP(0, 0)});
    struct Case {
        const char* what;
        TPoint from, to;
        std::vector<TPoint> want;
    };
    const Case cases[] = {
        {"forward over the seam", FollowP(5, 0), FollowP(0, 5), {FollowP(5, 0), FollowP(0, 0), FollowP(0, 5)}},
        {"backward over the seam", FollowP(0, 5), FollowP(5, 0), {FollowP(0, 5), FollowP(0, 0), FollowP(5, 0)}},
        {"round two corners", FollowP(35, 0), FollowP(30, 30), {FollowP(35, 0), FollowP(40, 0), FollowP(40, 30), FollowP(30, 30)}},
        {"and back", FollowP(30, 30), FollowP(35, 0), {FollowP(30, 30), FollowP(40, 30), FollowP(40, 0), FollowP(35, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartTool();
        const TZelkObject o = FollowAndStore(c.from, c.to);
        EXPECT_EQ(Positions(o), c.want);
        // Each start lies in the middle of an edge, so it must not be stored as a corner.
        EXPECT_EQ(o.Poly[0].y & CornerFlag, 0);
        // The next press must find the ring, not this line.
        ObjectIteration::DeselectAllObjects();
        EditSys::InitMarkFlags(true, true);
        CurrentKmd->DeleteObject(CurrentKmd->nIndex);
    }
}

TEST_F(FollowMode, TheSeamLiesHalfWayRoundFromTheStart)
{
    // This is the follow code's own object, filled by hand so that the rotation is tested without
    // a search.
    TZelkObject& o = Follow::FollowObject();
    o.Init(symGraphicObject, otArea, 0, 0);
    for (const TPoint& p : {FollowP(0, 0), FollowP(10, 0), FollowP(10, 10), FollowP(0, 10), FollowP(0, 0)})
        o.AddPoint(p);
    // Vertex 1 is (10, 0). The rotation moves it to index 2, and FollowStart must move with it.
    Follow::FollowStart = 1;
    Follow::RotateObject();
    // From (10, 0) half of 40 mm round is (0, 10).
    EXPECT_EQ(Positions(o), (std::vector<TPoint>{FollowP(0, 10), FollowP(0, 0), FollowP(10, 0), FollowP(10, 10), FollowP(0, 10)}));
    EXPECT_EQ(Follow::FollowStart, 2u);
}

TEST_F(FollowMode, FollowingACurveBackwardsKeepsItsShape)
{
    // A curve from p0 to p1 with a straight tail to p2. The follow starts on the tail and ends on
    // the curve, so it runs through p1 and back along part of the curve.
    const TPoint p0 = FollowP(0, 0), p1 = FollowP(40, 0), p2 = FollowP(60, 0);
    const TPoint h1{FollowP(10, 20).x | Bez1Flag, FollowP(10, 20).y}, h2{FollowP(30, 20).x | Bez2Flag, FollowP(30, 20).y};
    Add(otLine, {p0, h1, h2, p1, p2});
    // The cubic Bézier formula on coordinates without flags; flag bits left in would shift the
    // result.
    const auto bezier = [](TPoint a, TPoint b, TPoint c, TPoint d, double t) {
        const auto v = [t](double pa, double pb, double pc, double pd) {
            const double s = 1 - t;
            return s * s * s * pa + 3 * s * s * t * pb + 3 * s * t * t * pc + t * t * t * pd;
        };
        return std::pair<double, double>{v(FollowPure(a).x, FollowPure(b).x, FollowPure(c).x, FollowPure(d).x),
                                         v(FollowPure(a).y, FollowPure(b).y, FollowPure(c).y, FollowPure(d).y)};
    };
    // At t = 0.25 the weights are 0.421875, 0.421875, 0.140625 and 0.015625, which puts the
    // release at about (9.06, 11.25) mm.
    const auto q = bezier(p0, h1, h2, p1, 0.25);
    const TPoint release{int32_t(std::lround(q.first)) & CoordinateMask, int32_t(std::lround(q.second)) & CoordinateMask};
    const TZelkObject o = FollowAndStore(FollowP(50, 0), release);
    // The start, p1, the two handles of the cut curve and the release point.
    ASSERT_EQ(o.nItem, 5u);
    EXPECT_EQ(FollowPure(o.Poly[1]), p1);
    // Reversing swaps the handles, but the one right after the vertex must still carry Bez1Flag
    // and the next one Bez2Flag.
    EXPECT_TRUE(o.Poly[2].x & Bez1Flag);
    EXPECT_TRUE(o.Poly[3].x & Bez2Flag);
    // Every point of the new curve lies on the old one within one map unit step.
    std::vector<std::pair<double, double>> old;
    // The distance is measured to samples and not to the true curve, so they must be dense: 4000
    // steps keep neighbours within about 0.017 mm.
    for (int k = 0; k <= 4000; ++k)
        old.push_back(bezier(p0, h1, h2, p1, k / 4000.0));
    for (int k = 0; k <= 20; ++k) {
        const auto n = bezier(o.Poly[1], o.Poly[2], o.Poly[3], o.Poly[4], k / 20.0);
        double best = 1e18;
        for (const auto& m : old)
            best = std::min(best, std::hypot(m.first - n.first, m.second - n.second));
        EXPECT_LE(best, 256.0 + 64) << k;
    }
}

TEST_F(FollowMode, AReleaseOnTheStartOrOffTheObjectTakesNothing)
{
    // The press alone puts the start into LMain, so one point before and one after the release
    // means that nothing was taken.
    Add(otLine, {FollowP(0, 0), FollowP(20, 0), FollowP(40, 0)});
    struct Case {
        const char* what;
        TPoint release;
    };
    for (const Case& c : {Case{"on the start", FollowP(10, 0)}, Case{"off the object", FollowP(10, 15)}}) {
        SCOPED_TRACE(c.what);
        StartTool();
        Down(FollowP(10, 0), true);
        ASSERT_EQ(DrFree::FreeStatus, DrFree::st_Follow);
        ASSERT_EQ(LMain.nItem, 1u);
        Up(c.release);
        EXPECT_EQ(LMain.nItem, 1u);
        EXPECT_EQ(FollowPure(LMain.Poly[0]), FollowP(10, 0));
        DrFree::DrFreeClose();
    }
}

TEST_F(FollowMode, RepeatedPressesStepThroughOverlappingObjects)
{
    // Both lines run through (20, 0), so each press has two candidates. The third one must come
    // round to the first again.
    const uint32_t a = Add(otLine, {FollowP(0, 0), FollowP(40, 0)});
    const uint32_t b = Add(otLine, {FollowP(0, 0), FollowP(40, 0), FollowP(40, 20)});
    std::vector<uint32_t> seen;
    for (int k = 0; k < 3; ++k) {
        CursorPosMap = FollowP(20, 0);
        // An empty LMain and FirstDrawIdx 0 make each round the first part of a new line.
        // Follow::Reset is not called in between, so the search can go on from the object found
        // last.
        LMain.Init(symGraphicObject, otLine, 0, 0);
        FirstDrawIdx = 0;
        ASSERT_TRUE(Follow::StartFollow());
        seen.push_back(Follow::SearchStartIndex);
        Follow::UnmarkFollowObject();
    }
    EXPECT_EQ(seen, (std::vector<uint32_t>{a, b, a}));
}

TEST_F(FollowMode, ASideLineOfADoubleLineIsFollowed)
{
    auto* road = static_cast<TLineSym*>(NewSymbolRecord(stLineSym));
    road->SymNum = 60000;
    road->Extent = 100;
    road->DblMode = 1;
    road->DblWidth = 100;   // 1 mm between the side lines
    road->DblLeftWidth = 20;
    road->DblRightWidth = 20;
    CurrentKmd->Symbols->SymList.Add(road);
    // The record went into the list directly, so the table is built before an object refers to
    // symbol 60000 by number.
    CurrentKmd->BuildSymTable();
    Add(otLine, {FollowP(0, 0), FollowP(20, 0), FollowP(40, 0)}, 60000);
    FollowingSideLine = true;
    // Along the left side line, 0.6 mm above the centre line.
    const TZelkObject o = FollowAndStore(FollowP(5, 0.5), FollowP(30, 0.5));
    ASSERT_GE(o.nItem, 2u);
    for (uint32_t i = 0; i < o.nItem; ++i)
        EXPECT_NEAR(FollowPure(o.Poly[i]).y, FollowP(0, 0.6).y, 512) << i;
    EXPECT_EQ(FollowPure(o.Poly[o.nItem - 1]).x, FollowP(30, 0).x);
}

TEST_F(FollowMode, ALineContinuedAtItsFirstCoordinateIsReversedForDrawingAndBack)
{
    Sym.SymNum = 201000;
    const uint32_t l = Add(otLine, {FollowP(10, 0), FollowP(30, 0)}, 201000);
    Down(FollowP(10, 0), false, true);
    ASSERT_TRUE(IsAppending);
    EXPECT_TRUE(AppendReversed);
    EXPECT_EQ(SingleSelectedObject, l);
    // New points are added at the end, so the line is turned until the pressed end, (10, 0), comes
    // last.
    EXPECT_EQ(Positions(LMain), (std::vector<TPoint>{FollowP(30, 0), FollowP(10, 0)}));
    Up(FollowP(10, 20));
    // A press and release on one spot ends the drawing; (50, 50) does not become a vertex.
    Down(FollowP(50, 50));
    Up(FollowP(50, 50));
    // The continued line replaces the old one under its number, so no object is added.
    EXPECT_EQ(CurrentKmd->nIndex, l);
    const TZelkObject o = Stored(l);
    // Drawn as (30, 0), (10, 0), (10, 20) and turned back on storing, so the original direction is
    // kept.
    EXPECT_EQ(Positions(o), (std::vector<TPoint>{FollowP(10, 20), FollowP(10, 0), FollowP(30, 0)}));
    Undo::MakeUndo();
    EXPECT_EQ(Positions(Stored(l)), (std::vector<TPoint>{FollowP(10, 0), FollowP(30, 0)}));
}

TEST_F(FollowMode, AnAreaWithHolesIsContinuedAndKeepsItsHoles)
{
    // The symbol has to be an area before StartTool, since SetUp has already started the tool with
    // a line symbol.
    Sym.SymNum = 401000;
    Sym.Otp = otArea;
    StartTool();
    const TPoint hole0{FollowP(10, 10).x, FollowP(10, 10).y | HoleFlag};
    const uint32_t l = Add(otArea, {FollowP(0, 0), FollowP(40, 0), FollowP(40, 40), hole0, FollowP(20, 10), FollowP(20, 20)}, 401000);
    Down(FollowP(40, 40), false, true);
    ASSERT_TRUE(IsAppending);
    // Vertices 0 to 2 are the outline and the hole starts at 3. The new corner (0, 40) goes in at
    // 3, so the stored hole starts at 4.
    EXPECT_EQ(Follow::HoleSplit, 3u);
    Up(FollowP(0, 40));
    Down(FollowP(50, 50));
    Up(FollowP(50, 50));
    const TZelkObject o = Stored(l);
    EXPECT_EQ(Positions(o),
              (std::vector<TPoint>{FollowP(0, 0), FollowP(40, 0), FollowP(40, 40), FollowP(0, 40), FollowP(10, 10), FollowP(20, 10), FollowP(20, 20)}));
    EXPECT_EQ(o.Poly[4].y & HoleFlag, HoleFlag);
    EXPECT_EQ(Follow::HoleSplit, 0u);
}

TEST_F(FollowMode, TheDirectionUnderTheCursorComesWithAVertexThere)
{
    Add(otLine, {FollowP(0, 0), FollowP(20, 20), FollowP(40, 20)});
    CursorPosMap = FollowP(10, 10);
    double angle = 0;
    TPoint at{};
    ASSERT_TRUE(Follow::CheckAngleRectObject(angle, at));
    // (10, 10) is the middle of the first segment, which rises 20 mm over 20 mm: 45 degrees.
    EXPECT_NEAR(angle, 3.14159265 / 4, 1e-3);
    EXPECT_EQ(FollowPure(at), FollowP(10, 10));
    Follow::UnmarkFollowObject();
    // More than 10 mm from the nearest point of the line, so nothing is found.
    CursorPosMap = FollowP(10, 25);
    EXPECT_FALSE(Follow::CheckAngleRectObject(angle, at));
}

}
