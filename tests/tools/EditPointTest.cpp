// The vertex tools on a document: vertices set, inserted and removed, the
// direction of points, patterns and texts, and the parallel move by a drag;
// each action one undo step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "document/Undo.h"
#include "geometry/Calc.h"
#include "support/SymbolRecordBuilder.h"
#include "support/ui/WorkWindowFixture.h"
#include "symbols/Symbols.h"
#include "tools/EditPoint.h"
#include "tools/ToolTestObjects.h"

namespace {

using ZelkTest::Mm;

// Strips the flag bits that share the word with a coordinate. A computed position can then be
// compared with a tolerance as a plain number, since left-over flags would shift it.
TPoint EditPointPure(TPoint p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }
// Builds a point from whole millimetres and ORs the flags in, which works because a multiple of Mm
// leaves the flag bits zero. The word matters: curve handle, virtual gap and left side line gap
// flags go into x, while corner, dash, hole and right side line gap flags go into y.
TPoint EditPointP(int32_t x, int32_t y, int32_t fx = 0, int32_t fy = 0) { return {x * Mm | fx, y * Mm | fy}; }

constexpr int32_t HatchSym = 201000;

// Runs the vertex tools through the same press, move and release calls as the work window. Results
// are then read from the stored object, so a change that stayed only in the working copy LMain
// would not pass.
class VertexTools : public ZelkTest::TWorkWindowFixture {
protected:
    // Adds the one symbol that has a hatch angle of its own. The direction test depends on its 300
    // tenths of a degree: a drag at 45° must store 450 - 300 = 150.
    void AddObjects(TKmd* kmd) override
    {
        ZelkTest::TSymbolRecordBuilder b(stAreaSym, HatchSym);
        // The cast relies on the builder having been given stAreaSym; with another symbol type
        // these fields would land on the wrong bytes.
        const auto adjust = [&](TBaseSym* sm) {
            TAreaSym* area = reinterpret_cast<TAreaSym*>(sm);
            area->HatchMode = 1;
            area->HatchAngle1 = 300;
        };
        ASSERT_EQ(ToolTests::AppendBuiltSymbol(kmd, b, adjust), HatchSym);
        kmd->Symbols->SymIndex = -1;
    }
    // One object of the points, selected, and the tool of the work mode started on it.
    uint32_t Start(int32_t workMode, uint8_t otp, const std::vector<TPoint>& points, int32_t sym = symGraphicObject)
    {
        const uint32_t l = AddObject(CurrentKmd, otp, points);
        // The object is added without this symbol, so it is loaded into LMain, changed and written
        // back. This has to come before the selection and the tool start, which should find the
        // object with its final symbol.
        if (sym != symGraphicObject) {
            CurrentKmd->GetObject(l, LMain, false);
            LMain.Sym = sym;
            CurrentKmd->SaveObject(l, false, false);
        }
        // The object is selected under another work mode, and that mode is closed before the
        // wanted one is set. InitWorkMode therefore starts with the selection already in place,
        // which decides whether the vertex tool or the edit tool is activated.
        WorkMode = 17;
        SelectOne(l);
        Work::CloseWorkMode();
        WorkMode = workMode;
        Work::InitWorkMode();
        return l;
    }
    // A click of the running tool at a map point.
    static void Click(TPoint at)
    {
        // Press and release share one position with no move between them, so the tool gets a click
        // and not a drag.
        CursorPosMap = at;
        Work::WorkLDown();
        Work::WorkLUp();
    }
    void Expect(uint32_t l, const std::vector<TPoint>& want, bool flags = true)
    {
        ToolTests::ExpectCoordinates(Stored(l), want, flags);
    }
};

TEST_F(VertexTools, EachWorkModeStartsItsSubModeOnALineOrArea)
{
    struct Case {
        int32_t workMode, subMode;
    };
    // The sub modes do not follow the work mode numbers: 24 to 27 give 1 to 4, but 23 gives 5 and
    // 33 gives 6.
    for (const Case c : {Case{24, 1}, Case{25, 2}, Case{26, 3}, Case{27, 4}, Case{23, 5}, Case{33, 6}}) {
        SCOPED_TRACE(c.workMode);
        Start(c.workMode, otLine, {EditPointP(0, 0), EditPointP(10, 0)});
        EXPECT_EQ(ActTool, 15);
        EXPECT_EQ(EditPoint::SubMode(), c.subMode);
        EXPECT_TRUE(EditSys::ObjectMarked);
        // Closing must reset both the active tool and the mark, as the next round starts a new
        // tool on a new object.
        Work::CloseWorkMode();
        EXPECT_EQ(ActTool, 0);
        EXPECT_FALSE(EditSys::ObjectMarked);
    }
    // A point object: only the direction tool starts, the others fall back to the edit tool.
    Start(24, otPoint, {EditPointP(1, 1)});
    EXPECT_EQ(ActTool, 13);
    Start(23, otPoint, {EditPointP(2, 2)});
    EXPECT_EQ(ActTool, 15);
}

// The same click does two jobs. On a segment away from its vertices it inserts a vertex of the
// mode's type, and on an existing vertex it only changes the type, so the point count stays.
TEST_F(VertexTools, InsertAndSetVertexTypes)
{
    struct Case {
        const char* what;
        int32_t workMode;
        std::vector<TPoint> points;
        TPoint click;
        std::vector<TPoint> want;
    };
    // Mode 24 gives a normal vertex, 25 a corner and 26 a dash. The click at 8 mm on a 20 mm
    // segment is far from both ends and inserts; the clicks at (10, 0) hit a vertex. In the handle
    // row want equals points: the click must change nothing.
    const Case cases[] = {
        {"normal vertex inserted on a line", 24, {EditPointP(0, 0), EditPointP(20, 0)}, EditPointP(8, 0), {EditPointP(0, 0), EditPointP(8, 0), EditPointP(20, 0)}},
        {"corner vertex inserted", 25, {EditPointP(0, 0), EditPointP(20, 0)}, EditPointP(8, 0), {EditPointP(0, 0), EditPointP(8, 0, 0, CornerFlag), EditPointP(20, 0)}},
        {"dash vertex inserted", 26, {EditPointP(0, 0), EditPointP(20, 0)}, EditPointP(8, 0), {EditPointP(0, 0), EditPointP(8, 0, 0, DashFlag), EditPointP(20, 0)}},
        {"a dash vertex made normal, its gaps and its handle's cleared", 24,
         {EditPointP(0, 0), EditPointP(10, 0, VirtualGapFlag, DashFlag | RightSidelineGapFlag), EditPointP(12, 5, Bez1Flag | LeftSidelineGapFlag),
          EditPointP(18, 5, Bez2Flag), EditPointP(20, 0), EditPointP(30, 0)},
         EditPointP(10, 0), {EditPointP(0, 0), EditPointP(10, 0), EditPointP(12, 5, Bez1Flag), EditPointP(18, 5, Bez2Flag), EditPointP(20, 0), EditPointP(30, 0)}},
        {"a normal vertex made a corner", 25, {EditPointP(0, 0), EditPointP(10, 0), EditPointP(20, 5)}, EditPointP(10, 0),
         {EditPointP(0, 0), EditPointP(10, 0, 0, CornerFlag), EditPointP(20, 5)}},
        {"a corner vertex made a dash", 26, {EditPointP(0, 0), EditPointP(10, 0, 0, CornerFlag), EditPointP(20, 5)}, EditPointP(10, 0),
         {EditPointP(0, 0), EditPointP(10, 0, 0, DashFlag), EditPointP(20, 5)}},
        {"a handle is no corner", 25, {EditPointP(0, 0), EditPointP(4, 8, Bez1Flag), EditPointP(16, 8, Bez2Flag), EditPointP(20, 0)}, EditPointP(4, 8),
         {EditPointP(0, 0), EditPointP(4, 8, Bez1Flag), EditPointP(16, 8, Bez2Flag), EditPointP(20, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t l = Start(c.workMode, otLine, c.points);
        Click(c.click);
        Expect(l, c.want);
        // A single undo has to bring back positions and flags alike, including the gap flags that
        // a change to a normal vertex cleared.
        Undo::MakeUndo();
        Expect(l, c.points);
        Work::CloseWorkMode();
    }
}

TEST_F(VertexTools, InsertingOnACurveKeepsItsShapeAndNearAVertexChangesIt)
{
    // Halving this curve gives the handles (0, 10) and (10, 15) before the middle, and (30, 15)
    // and (40, 10) after it.
    const std::vector<TPoint> curve{EditPointP(0, 0), EditPointP(0, 20, Bez1Flag), EditPointP(40, 20, Bez2Flag), EditPointP(40, 0)};
    const uint32_t l = Start(24, otLine, curve);
    // The curve's middle at t = 1/2: (20, 15).
    Click(EditPointP(20, 15));
    const TZelkObject o = Stored(l);
    // Four points become seven: the new vertex and two more handles. The handle pairs then sit at
    // 1, 2 and 4, 5, with the new vertex at 3.
    ASSERT_EQ(o.nItem, 7u);
    // The click's foot on the curve lies within a map unit of the middle.
    EXPECT_NEAR(Calc::GetPointDistance(o.Poly[3], EditPointP(20, 15)), 0, 512);
    for (uint32_t k : {1u, 4u})
        EXPECT_TRUE(o.IsBez1Flag(k)) << k;
    for (uint32_t k : {2u, 5u})
        EXPECT_TRUE(o.IsBez2Flag(k)) << k;
    EXPECT_NEAR(Calc::GetPointDistance(o.Poly[1], EditPointP(0, 10)), 0, 512);
    EXPECT_NEAR(Calc::GetPointDistance(o.Poly[2], EditPointP(10, 15)), 0, 512);
    Work::CloseWorkMode();
    // Within 4 map units of a vertex nothing is inserted: that vertex takes the type.
    const uint32_t m = Start(25, otLine, {EditPointP(0, 0), EditPointP(10, 0), EditPointP(20, 0)});
    // The hit is set by hand after CheckLine, whose own result would otherwise be used. Segment 0
    // with a parameter just below 1 means a place 2 coordinate steps before vertex 1, so that
    // vertex becomes the corner and the line keeps three points.
    CursorPosMap = {10 * Mm + 256, 0};
    ASSERT_TRUE(Check::CheckLine(CursorPosMap, LMain));
    HitSegmentIndex = 0;
    HitSegmentParameter = (10.0 * Mm - 2) / (10.0 * Mm);
    EditPoint::InsertVertex(CornerFlag);
    Expect(m, {EditPointP(0, 0), EditPointP(10, 0, 0, CornerFlag), EditPointP(20, 0)});
}

TEST_F(VertexTools, RemoveVertices)
{
    struct Case {
        const char* what;
        uint8_t otp;
        std::vector<TPoint> points;
        TPoint click;
        std::vector<TPoint> want;
    };
    // The minimum counts vertices and not points: a single curve has four points but only two
    // vertices, so it stays. A line needs two vertices and an area three. HoleFlag marks the first
    // point of a hole and must pass to the next point when that one is removed, or the hole would
    // merge into the outline.
    const Case cases[] = {
        {"a straight vertex", otLine, {EditPointP(0, 0), EditPointP(10, 5), EditPointP(20, 0)}, EditPointP(10, 5), {EditPointP(0, 0), EditPointP(20, 0)}},
        {"the last vertex takes its curve's handles", otLine,
         {EditPointP(0, 0), EditPointP(10, 0), EditPointP(12, 5, Bez1Flag), EditPointP(18, 5, Bez2Flag), EditPointP(20, 0)}, EditPointP(20, 0), {EditPointP(0, 0), EditPointP(10, 0)}},
        {"a line of two stays", otLine, {EditPointP(0, 0), EditPointP(20, 0)}, EditPointP(20, 0), {EditPointP(0, 0), EditPointP(20, 0)}},
        {"an area of three stays", otArea, {EditPointP(0, 0), EditPointP(20, 0), EditPointP(10, 10)}, EditPointP(10, 10), {EditPointP(0, 0), EditPointP(20, 0), EditPointP(10, 10)}},
        {"a single curve stays", otLine, {EditPointP(0, 0), EditPointP(5, 5, Bez1Flag), EditPointP(15, 5, Bez2Flag), EditPointP(20, 0)}, EditPointP(20, 0),
         {EditPointP(0, 0), EditPointP(5, 5, Bez1Flag), EditPointP(15, 5, Bez2Flag), EditPointP(20, 0)}},
        {"the first vertex of a hole: the next one starts it", otArea,
         {EditPointP(0, 0), EditPointP(40, 0), EditPointP(40, 40), EditPointP(0, 40), EditPointP(10, 10, 0, HoleFlag), EditPointP(20, 10), EditPointP(20, 20), EditPointP(10, 20)}, EditPointP(10, 10),
         {EditPointP(0, 0), EditPointP(40, 0), EditPointP(40, 40), EditPointP(0, 40), EditPointP(20, 10, 0, HoleFlag), EditPointP(20, 20), EditPointP(10, 20)}},
        {"a hole of two keeps its other vertex, alone: it goes", otArea,
         {EditPointP(0, 0), EditPointP(40, 0), EditPointP(40, 40), EditPointP(0, 40), EditPointP(10, 10, 0, HoleFlag), EditPointP(20, 10)}, EditPointP(20, 10),
         {EditPointP(0, 0), EditPointP(40, 0), EditPointP(40, 40), EditPointP(0, 40)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t l = Start(27, c.otp, c.points);
        Click(c.click);
        Expect(l, c.want);
        Work::CloseWorkMode();
    }
}

TEST_F(VertexTools, RemovingTheVertexBetweenTwoCurvesLeavesOneWithItsHandlesDirections)
{
    // Seven points become four: the middle vertex goes together with the two handles beside it.
    // The outer handles give the directions of the curve that is left, both pointing up from the
    // ends.
    const std::vector<TPoint> two{EditPointP(0, 0),  EditPointP(0, 10, Bez1Flag),  EditPointP(10, 20, Bez2Flag, 0), EditPointP(20, 20),
                                  EditPointP(30, 20, Bez1Flag | VirtualGapFlag), EditPointP(40, 10, Bez2Flag), EditPointP(40, 0)};
    const uint32_t l = Start(27, otLine, two);
    Click(EditPointP(20, 20));
    const TZelkObject o = Stored(l);
    ASSERT_EQ(o.nItem, 4u);
    // The ends (0, 0) and (40, 0) are 40 mm apart, so handles of 0.4 of the chord are 16 mm long
    // and lie at (0, 16) and (40, 16).
    const double chord = 40.0 * Mm;
    // Up from the start, down into the end, 0.4 of the chord each.
    EXPECT_NEAR(double(EditPointPure(o.Poly[1]).x), 0, 256);
    EXPECT_NEAR(double(EditPointPure(o.Poly[1]).y), 0.4 * chord, 256);
    EXPECT_NEAR(double(EditPointPure(o.Poly[2]).x), 40.0 * Mm, 256);
    EXPECT_NEAR(double(EditPointPure(o.Poly[2]).y), 0.4 * chord, 256);
    EXPECT_TRUE(o.IsBez1Flag(1));
    // The second handle carried a gap: it is reduced to its position and Bez2Flag.
    EXPECT_EQ(o.Poly[2].x & FlagByteMask, Bez2Flag);
    Undo::MakeUndo();
    Expect(l, two);
}

TEST_F(VertexTools, ACtrlDragRemovesEveryVertexItPassesDownToTheMinimum)
{
    const uint32_t l = Start(27, otLine, {EditPointP(0, 0), EditPointP(10, 0), EditPointP(20, 0), EditPointP(30, 0), EditPointP(40, 0)});
    // The key is set before the press and cleared after the release, so the whole drag sees it. It
    // is global state and would otherwise reach later tests.
    CtrlDown = true;
    CursorPosMap = EditPointP(10, 0);
    Work::WorkLDown();
    // The vertices at 10, 20 and 30 go as the cursor reaches them, and 15 lies between two
    // vertices and removes nothing. At 40 only two vertices are left, so the last one stays.
    for (const int32_t x : {10, 15, 20, 30, 40}) {
        // WorkMove1 runs while the cursor still has its old position and WorkMove2 after it has
        // the new one; the position must change between the two.
        Work::WorkMove1();
        CursorPosMap = EditPointP(x, 0);
        Work::WorkMove2();
    }
    Work::WorkLUp();
    CtrlDown = false;
    Expect(l, {EditPointP(0, 0), EditPointP(40, 0)});
}

TEST_F(VertexTools, DirectionsByObjectType)
{
    struct Case {
        const char* what;
        uint8_t otp;
        int32_t sym;
        TPoint to;   // from the origin
        int16_t angle;
    };
    // Angles are tenths of a degree, counterclockwise. A point object counts from upwards, so a
    // drag to the right is -900. A text counts from the horizontal, so 45° is 450. The short drag
    // would be -450 by the point rule, so its 0 shows that it was ignored.
    const Case cases[] = {
        {"point, upwards", otPoint, symGraphicObject, EditPointP(0, 10), 0},
        {"point, to the right", otPoint, symGraphicObject, EditPointP(10, 0), -900},
        {"point, too short", otPoint, symGraphicObject, {512, 512}, 0},
        {"hatched area, 45°", otArea, HatchSym, EditPointP(10, 10), 150},
        {"unformatted text, 45°", otUnformattedText, symGraphicObject, EditPointP(10, 10), 450},
        {"area without symbol: the point rule", otArea, symGraphicObject, EditPointP(10, 0), -900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TPoint> points{EditPointP(5, 5)};
        if (c.otp == otArea)
            points = {EditPointP(0, 0), EditPointP(10, 0), EditPointP(10, 10)};
        // A text needs five points here: its anchor, then the four corners of its box.
        if (c.otp == otUnformattedText)
            points = {EditPointP(5, 5), EditPointP(4, 4), EditPointP(9, 4), EditPointP(9, 6), EditPointP(4, 6)};
        const uint32_t l = Start(23, c.otp, points, c.sym);
        ASSERT_EQ(ActTool, 15);
        // The drag starts at the origin although the point and the text lie at (5, 5): only the
        // vector of the drag counts, not where the object is.
        CursorPosMap = {0, 0};
        Work::WorkLDown();
        Work::WorkMove1();
        CursorPosMap = c.to;
        Work::WorkMove2();
        Work::WorkLUp();
        EXPECT_EQ(Stored(l).Ang, c.angle);
        Undo::MakeUndo();
        EXPECT_EQ(Stored(l).Ang, 0);
        Work::CloseWorkMode();
    }
    // A formatted text stays as it is although the tool offers itself for it.
    LMain.Init(symGraphicObject, otFormattedText, 0, 0);
    LMain.Text = QStringLiteral("x");
    // Neither rule would give 77 for this drag (-900 as a point, 0 as a text), so the value shows
    // that the angle was not touched.
    LMain.Ang = 77;
    EditPoint::SetObjectDirection({0, 0}, EditPointP(10, 0));
    EXPECT_EQ(LMain.Ang, 77);
}

TEST_F(VertexTools, ADirectionForSeveralObjectsIsOneUndoStep)
{
    const uint32_t a = AddObject(CurrentKmd, otPoint, {EditPointP(1, 1)});
    const uint32_t b = AddObject(CurrentKmd, otPoint, {EditPointP(5, 5)});
    Work::CloseWorkMode();
    // Start selects a single object, so here the selection of two is built by hand, before the
    // work mode is started.
    ObjectIteration::DeselectAllObjects();
    EditSys::InitMarkFlags(true, true);
    ObjectIteration::SelectObjectsFromList({a, b});
    WorkMode = 23;
    Work::InitWorkMode();
    ASSERT_EQ(ActTool, 15);
    EXPECT_TRUE(EditPoint::IsEditPointFunctionEnabled());
    CursorPosMap = {0, 0};
    Work::WorkLDown();
    Work::WorkMove1();
    CursorPosMap = EditPointP(10, 0);
    Work::WorkMove2();
    Work::WorkLUp();
    EXPECT_EQ(Stored(a).Ang, -900);
    EXPECT_EQ(Stored(b).Ang, -900);
    EXPECT_TRUE(Undo::UndoEnabled);
    // One call must reset both angles; with a step per object, one of them would still be -900.
    Undo::MakeUndo();
    EXPECT_EQ(Stored(a).Ang, 0);
    EXPECT_EQ(Stored(b).Ang, 0);
}

TEST_F(VertexTools, ADragFromAVertexMovesTheLineParallelOrAppendsACopy)
{
    const std::vector<TPoint> line{EditPointP(0, 0), EditPointP(20, 0), EditPointP(20, 20)};
    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy);
        const uint32_t l = Start(33, otLine, line);
        // Counted after Start, which itself adds an object, so a difference later comes from the
        // drag alone.
        const uint32_t count = CurrentKmd->nIndex;
        // Shift and Ctrl together turn the move into a copy.
        ShiftDown = CtrlDown = copy;
        CursorPosMap = EditPointP(20, 0);
        Work::WorkLDown();
        ASSERT_TRUE(EditPoint::PressAccepted());
        // The cursor 1.4 mm out along the corner's bisector: its offset direction
        // carries the mitre factor, so the distance is 2 mm, to the right of
        // the first segment (south) and of the second (east).
        for (const TPoint to : {TPoint{20 * Mm + Mm / 2, -Mm / 2}, EditPointP(21, -1)}) {
            // The first position alone would give 1 mm and the second gives 2 mm. The result must
            // be 2 and not 3: each move is measured from the original line, not added to the one
            // before.
            Work::WorkMove1();
            CursorPosMap = to;
            Work::WorkMove2();
        }
        Work::WorkLUp();
        ShiftDown = CtrlDown = false;
        // Object indices count from 1, so an appended copy has the index count + 1.
        const uint32_t moved = copy ? count + 1 : l;
        ASSERT_EQ(CurrentKmd->nIndex, copy ? count + 1 : count);
        const TZelkObject o = Stored(moved);
        ASSERT_EQ(o.nItem, 3u);
        // The line (0, 0), (20, 0), (20, 20) becomes (0, -2), (22, -2), (22, 20): the ends shift
        // at right angles to their segment, and the corner moves in both directions.
        EXPECT_NEAR(double(EditPointPure(o.Poly[0]).y), -2.0 * Mm, 512);
        EXPECT_NEAR(double(EditPointPure(o.Poly[1]).x), 22.0 * Mm, 512);
        EXPECT_NEAR(double(EditPointPure(o.Poly[1]).y), -2.0 * Mm, 512);
        EXPECT_NEAR(double(EditPointPure(o.Poly[2]).x), 22.0 * Mm, 512);
        if (copy) {
            Expect(l, line);
            EXPECT_EQ(Selected(), std::vector<uint32_t>{moved});
        }
        Undo::MakeUndo();
        // After the undo the copy may still have an index entry, so it counts as gone when it is
        // not found or its entry is not live. GetObjectIndex has to come first, as it loads the
        // entry that IsLive looks at.
        if (!copy)
            Expect(l, line);
        else
            EXPECT_FALSE(CurrentKmd->GetObjectIndex(moved, false) && MainObjectIndex.IsLive());
        Work::CloseWorkMode();
    }
}

}
