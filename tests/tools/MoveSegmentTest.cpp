// Dragging one segment of the edit object: the constrained directions, the
// handles and ring ends that go along, and the shared segments of other
// objects with Tab.
#include <gtest/gtest.h>

#include <cmath>

#include "document/Check.h"
#include "document/Index.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "settings/Settings.h"
#include "support/ui/WorkWindowFixture.h"
#include "tools/EditObjectFixture.h"
#include "tools/MovePoint.h"
#include "tools/MoveSegment.h"

namespace {

// Covers segment dragging twice: first on LMain alone, calling the MoveSegmentUnit functions
// directly, then with mouse events in a work window where stored objects, undo and the drawn
// picture are checked. In both, the ends of a segment slide along the neighbouring straight
// segments, so the result is usually not the cursor's own offset. The direct tests follow a fixed
// order: set HitSegmentIndex and CursorPosMap, init, a pair of move calls around each cursor
// change, then release. The window tests compare copies of the image taken before, during and
// after a drag.
constexpr int32_t MoveSegmentU = 25600;   // one unit of the figures below: a millimetre

TPoint MoveSegmentP(double x, double y, int32_t fx = 0, int32_t fy = 0)
{
    // Fractions are rounded to a unit and then cut to what the coordinate part can hold. Without
    // the mask, leftover low bits would read as flags.
    return {(int32_t(std::lround(x * MoveSegmentU)) & CoordinateMask) | fx, (int32_t(std::lround(y * MoveSegmentU)) & CoordinateMask) | fy};
}
TPoint MoveSegmentPure(TPoint p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }

class SegmentDrag : public TEditObjectFixture {};

TEST_F(SegmentDrag, NeighboursKeepTheirDirections)
{
    struct Case {
        const char* what;
        uint8_t otp;
        std::vector<TPoint> points;
        // Index of the segment's first coordinate. In an area the last index means the segment
        // back to coordinate 0.
        int32_t s;
        bool closedSetting;
        TPoint press, to;
        // Every coordinate's offset after the drag, millimetres.
        std::vector<std::pair<double, double>> moved;
    };
    // In the first case the drag is (5, 3), but the neighbours are horizontal, so just the 5
    // remains. With neighbours at 45 degrees a drag of (5, 0) is projected onto their direction
    // and gives (2.5, 2.5). The nearly vertical neighbours lean by 0.1 in 30, so 3 up brings 0.01
    // sideways, which the tolerance of 0.02 allows.
    const Case cases[] = {
        {"rectangle side, dragged mostly across", otLine, {MoveSegmentP(0, 0), MoveSegmentP(40, 0), MoveSegmentP(40, 30), MoveSegmentP(0, 30), MoveSegmentP(0, 0)}, 1, false,
         MoveSegmentP(40, 15), MoveSegmentP(45, 18), {{0, 0}, {5, 0}, {5, 0}, {0, 0}, {0, 0}}},
        {"rectangle bottom, neighbours vertical", otLine, {MoveSegmentP(0, 0), MoveSegmentP(40, 0), MoveSegmentP(40, 30), MoveSegmentP(0, 30), MoveSegmentP(0, 0)}, 0, false,
         MoveSegmentP(20, 0), MoveSegmentP(23, -5), {{0, -5}, {0, -5}, {0, 0}, {0, 0}, {0, 0}}},
        {"parallel neighbours: along them", otLine, {MoveSegmentP(0, 0), MoveSegmentP(10, 10), MoveSegmentP(30, 10), MoveSegmentP(40, 20)}, 1, false,
         MoveSegmentP(20, 10), MoveSegmentP(25, 10), {{0, 0}, {2.5, 2.5}, {2.5, 2.5}, {0, 0}}},
        {"near-vertical parallel neighbours: up, not sideways", otLine,
         {MoveSegmentP(-0.1, -30), MoveSegmentP(0, 0), MoveSegmentP(40, 0), MoveSegmentP(40.1, -30)}, 1, false, MoveSegmentP(20, 0), MoveSegmentP(25, 3),
         {{0, 0}, {0, 3}, {0, 3}, {0, 0}}},
        {"between Bezier segments: free, handles along", otLine,
         {MoveSegmentP(0, 0), MoveSegmentP(5, 5, Bez1Flag), MoveSegmentP(10, 5, Bez2Flag), MoveSegmentP(15, 0), MoveSegmentP(25, 0), MoveSegmentP(30, -5, Bez1Flag), MoveSegmentP(35, -5, Bez2Flag), MoveSegmentP(40, 0)},
         3, false, MoveSegmentP(20, 0), MoveSegmentP(22, 3), {{0, 0}, {0, 0}, {2, 3}, {2, 3}, {2, 3}, {2, 3}, {0, 0}, {0, 0}}},
        {"closing segment of an area ring", otArea, {MoveSegmentP(0, 0), MoveSegmentP(40, 0), MoveSegmentP(40, 30), MoveSegmentP(0, 30)}, 3, false, MoveSegmentP(0, 15),
         MoveSegmentP(-5, 16), {{-5, 0}, {0, 0}, {0, 0}, {-5, 0}}},
        {"first segment of a closed line, setting on", otLine, {MoveSegmentP(0, 0), MoveSegmentP(40, 0), MoveSegmentP(40, 30), MoveSegmentP(0, 30), MoveSegmentP(0, 0)}, 0,
         true, MoveSegmentP(20, 0), MoveSegmentP(21, -4), {{0, -4}, {0, -4}, {0, 0}, {0, 0}, {0, -4}}},
        {"first segment of a closed line, setting off", otLine, {MoveSegmentP(0, 0), MoveSegmentP(40, 0), MoveSegmentP(40, 30), MoveSegmentP(0, 30), MoveSegmentP(0, 0)}, 0,
         false, MoveSegmentP(20, 0), MoveSegmentP(21, -4), {{0, -4}, {0, -4}, {0, 0}, {0, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The setting decides whether the far end of a closed line follows: the last two cases
        // have the same drag and differ just in coordinate 4.
        LetLineAndAreaObjectsClosedWhenEditing = c.closedSetting;
        LMain.Init(symGraphicObject, c.otp, 0, 0);
        for (const TPoint& p : c.points)
            LMain.AddPoint(p);
        HitSegmentIndex = c.s;
        CursorPosMap = c.press;
        // Init reads the segment index and the cursor as they stand, so both have to be set before
        // it.
        MoveSegmentUnit::MoveSegmentInit();
        // Through a middle point, so that the moves add up.
        const TPoint mid{(c.press.x + c.to.x) / 2 & CoordinateMask, (c.press.y + c.to.y) / 2 & CoordinateMask};
        for (const TPoint to : {mid, c.to}) {
            MoveSegmentUnit::MoveSegmentMove1();
            CursorPosMap = to;
            MoveSegmentUnit::MoveSegmentMove2();
        }
        MoveSegmentUnit::MoveSegmentLUp();
        EXPECT_FALSE(MovePoint::MovingVertexMarks);
        ASSERT_EQ(LMain.nItem, c.points.size());
        for (size_t k = 0; k < c.points.size(); ++k) {
            EXPECT_NEAR(double(MoveSegmentPure(LMain.Poly[k]).x - MoveSegmentPure(c.points[k]).x) / MoveSegmentU, c.moved[k].first, 0.02) << k;
            EXPECT_NEAR(double(MoveSegmentPure(LMain.Poly[k]).y - MoveSegmentPure(c.points[k]).y) / MoveSegmentU, c.moved[k].second, 0.02) << k;
            // Flags must come through unchanged, or handles would turn into vertices after a drag.
            EXPECT_EQ(LMain.Poly[k].x & FlagByteMask, c.points[k].x & FlagByteMask) << k;
            EXPECT_EQ(LMain.Poly[k].y & FlagByteMask, c.points[k].y & FlagByteMask) << k;
        }
    }
}

TEST_F(SegmentDrag, TheDistanceMovedAndTheOldEnds)
{
    LMain.Init(symGraphicObject, otLine, 0, 0);
    for (const TPoint p : {MoveSegmentP(0, 0), MoveSegmentP(10, 0), MoveSegmentP(20, 5)})
        LMain.AddPoint(p);
    HitSegmentIndex = 0;
    CursorPosMap = MoveSegmentP(5, 0);
    MoveSegmentUnit::MoveSegmentInit();
    EXPECT_LT(MoveSegmentUnit::MoveSegmentDistance(), 1);
    CursorPosMap = MoveSegmentP(8, 4);
    // An offset of (3, 4) from the press gives 5 mm. Nothing has been moved yet, so the old ends
    // asked about below are (0, 0) and (10, 0).
    EXPECT_EQ(MoveSegmentUnit::MoveSegmentDistance(), 5 * MoveSegmentU);
    TZelkObject other;
    other.Init(symGraphicObject, otLine, 0, 0);
    for (const TPoint p : {MoveSegmentP(10, 0), MoveSegmentP(0, 0), MoveSegmentP(0, 0.01)})
        other.AddPoint(p);
    // Either end matches whatever its place in the other object, here in reverse order. The match
    // is exact: coordinate 2 is 0.01 mm off and does not count.
    EXPECT_TRUE(MoveSegmentUnit::IsAtOldSegmentEnd(other, 0));
    EXPECT_TRUE(MoveSegmentUnit::IsAtOldSegmentEnd(other, 1));
    EXPECT_FALSE(MoveSegmentUnit::IsAtOldSegmentEnd(other, 2));
    MoveSegmentUnit::MoveSegmentLUp();
}

using ZelkTest::Mm;

class SegmentTool : public ZelkTest::TWorkWindowFixture {
protected:
    void AddObjects(TKmd* kmd) override
    {
        // Two areas sharing the edge x = 0 from y -10 to 10 mm, one of them the
        // other way round; a line sharing only the end (0, 10) mm.
        Left = AddObject(kmd, otArea, {{-20 * Mm, -10 * Mm}, {0, -10 * Mm}, {0, 10 * Mm}, {-20 * Mm, 10 * Mm}});
        // The shared edge runs from coordinate 1 to 2 in Left, but from 0 to 1 and downwards here.
        // The tests rely on this order when they pair the ends.
        Right = AddObject(kmd, otArea, {{0, 10 * Mm}, {0, -10 * Mm}, {20 * Mm, -10 * Mm}, {20 * Mm, 10 * Mm}});
        Same = AddObject(kmd, otLine, {{0, -10 * Mm}, {0, 10 * Mm}, {5 * Mm, 30 * Mm}});
        EndOnly = AddObject(kmd, otLine, {{0, 10 * Mm}, {-10 * Mm, 30 * Mm}});
    }
    void SetUp() override
    {
        // The base goes first, so nothing in its set-up can overwrite the switch for dragging
        // segments that is set after it.
        ZelkTest::TWorkWindowFixture::SetUp();
        ::MoveSegment = true;
    }
    uint32_t Left = 0, Right = 0, Same = 0, EndOnly = 0;
};

TEST_F(SegmentTool, TabTakesSharedSegmentsAlongBothWaysInOneUndoStep)
{
    std::vector<TZelkObject> before;
    for (uint32_t l : {Left, Right, Same, EndOnly})
        before.push_back(Stored(l));
    SelectOne(Left);
    // Tab has to be on and the list built before the press. Ordinary snapping is off, so the
    // expected shift can be worked out from the pixels alone.
    TabSnapping = true;
    SnappingEnabled = false;
    Snapping::BuildSnappingObjectList(0);
    // Map point (0, 0) is the middle of the shared edge, well away from its ends at y = -10 and 10
    // mm, so the press takes the segment and not a vertex.
    const QPoint from = Pixel(0, 0), to = from + QPoint(9, 2);
    Drag({from, from + QPoint(4, 1), to});
    TabSnapping = false;
    const TZelkObject left = Stored(Left), right = Stored(Right), same = Stored(Same), endOnly = Stored(EndOnly);
    // The edge moved across (its neighbours are horizontal), by the drag's x.
    const int32_t dx = (Map(to).x & CoordinateMask) - (Map(from).x & CoordinateMask);
    // A shift of zero would let the comparisons below pass without any movement.
    ASSERT_NE(dx, 0);
    EXPECT_EQ(MoveSegmentPure(left.Poly[1]), (TPoint{dx, -10 * Mm}));
    EXPECT_EQ(MoveSegmentPure(left.Poly[2]), (TPoint{dx, 10 * Mm}));
    // The other way round, in the same direction, and the shared end alone.
    EXPECT_EQ(MoveSegmentPure(right.Poly[1]), MoveSegmentPure(left.Poly[1]));
    // Right runs downwards, so its coordinate 0 pairs with Left's coordinate 2, the upper end.
    EXPECT_EQ(MoveSegmentPure(right.Poly[0]), MoveSegmentPure(left.Poly[2]));
    EXPECT_EQ(MoveSegmentPure(same.Poly[0]), MoveSegmentPure(left.Poly[1]));
    EXPECT_EQ(MoveSegmentPure(same.Poly[1]), MoveSegmentPure(left.Poly[2]));
    EXPECT_EQ(MoveSegmentPure(same.Poly[2]), MoveSegmentPure(before[2].Poly[2]));
    EXPECT_EQ(MoveSegmentPure(endOnly.Poly[0]), MoveSegmentPure(left.Poly[2]));
    EXPECT_EQ(MoveSegmentPure(endOnly.Poly[1]), MoveSegmentPure(before[3].Poly[1]));
    EXPECT_EQ(Selected(), std::vector<uint32_t>{Left});
    EXPECT_TRUE(Undo::UndoEnabled);
    EXPECT_EQ(Edit::GetEditStatus(), 0);
    // One undo must restore the four objects together, though just one of them was selected.
    Undo::MakeUndo();
    int i = 0;
    for (uint32_t l : {Left, Right, Same, EndOnly}) {
        const TZelkObject o = Stored(l);
        for (uint32_t k = 0; k < o.nItem; ++k)
            EXPECT_EQ(MoveSegmentPure(o.Poly[k]), MoveSegmentPure(before[size_t(i)].Poly[k])) << l << ":" << k;
        ++i;
    }
}

TEST_F(SegmentTool, WithoutTabOnlyTheEditedObjectMoves)
{
    const TZelkObject right = Stored(Right);
    SelectOne(Left);
    const QPoint from = Pixel(0, 0), to = from + QPoint(9, 2);
    Drag({from, to});
    const TZelkObject left = Stored(Left);
    EXPECT_NE(MoveSegmentPure(left.Poly[1]).x, 0);
    // Right shares the dragged edge, so this corner would have moved had Tab been on.
    EXPECT_EQ(MoveSegmentPure(Stored(Right).Poly[1]), MoveSegmentPure(right.Poly[1]));
    Undo::MakeUndo();
    EXPECT_EQ(MoveSegmentPure(Stored(Left).Poly[1]), (TPoint{0, -10 * Mm}));
}

}

namespace {

TEST_F(SegmentTool, TheMarksOfADragLeaveNoTrace)
{
    // Each reading of the clock jumps ahead by 1000, so the result does not depend on how fast the
    // test runs. The counter is static because the lambda captures nothing.
    static int64_t clock = 0;
    Edit::ClockHook = [] { return clock += 1000; };
    SelectOne(Left);
    Settle();
    // Taken with the object already selected, so its normal marks are part of the picture that
    // must come back.
    const QImage before = Child->WorkWin->Image.copy();
    const QPoint from = Pixel(0, 0);
    Press(from);
    // If the press had not caught a segment, the moves would draw something else and the
    // comparisons would say nothing about segment marks.
    ASSERT_EQ(Edit::GetEditStatus(), Edit::esSegment);
    Move(from + QPoint(12, 3));
    Move(from + QPoint(20, -4));
    Settle();
    EXPECT_NE(Child->WorkWin->Image, before);
    // Back to the press point: nothing moved, so nothing is stored.
    Move(from);
    Release(from);
    Settle();
    EXPECT_FALSE(EditSys::SegmentMoveMarked);
    EXPECT_EQ(Child->WorkWin->Image, before);
    EXPECT_EQ(MoveSegmentPure(Stored(Left).Poly[1]), (TPoint{0, -10 * Mm}));
}

}

namespace {

// While a segment is dragged, the marks of the object as it was are gone: no
// stale vertex mark or frame line stays where the segment started.
TEST_F(SegmentTool, TheOldMarksGoWhileASegmentIsDragged)
{
    static int64_t clock = 0;
    Edit::ClockHook = [] { return clock += 1000; };
    Settle();
    // Taken before the selection: it shows the objects but no marks, and is the reference for the
    // spot once the marks should be gone.
    const QImage clean = Child->WorkWin->Image.copy();
    SelectOne(EndOnly);
    Settle();
    const QPoint a = Pixel(0, 10 * Mm), b = Pixel(-10 * Mm, 30 * Mm);
    const QPoint mid = (a + b) / 2;
    // A square of 17 pixels with the line's end in its centre, 8 on each side. The drag goes 50
    // pixels across and 26 up, so what is drawn at the new place stays out of it.
    const QRect around(a - QPoint(8, 8), QSize(17, 17));
    // Proves that the mark is there to begin with. Otherwise the later equality would hold even if
    // no mark had ever been drawn.
    ASSERT_NE(Child->WorkWin->Image.copy(around), clean.copy(around)) << "the end's mark is shown";
    Press(mid);
    ASSERT_EQ(Edit::GetEditStatus(), Edit::esSegment);
    Move(mid + QPoint(25, -13));
    Move(mid + QPoint(50, -26));
    Settle();
    EXPECT_EQ(Child->WorkWin->Image.copy(around), clean.copy(around));
    Release(mid + QPoint(50, -26));
    Settle();
    // Releasing stores the moved line, and the marks are on again for it.
    EXPECT_NE(MoveSegmentPure(Stored(EndOnly).Poly[0]), (TPoint{0, 10 * Mm}));
    EXPECT_TRUE(EditSys::ObjectMarked);
}

}

namespace {

// A formatted text's frame is a closed ring: dragging one of its edges draws
// the closing edge along with the other neighbour.
class FrameSegmentTool : public SegmentTool {
protected:
    void AddObjects(TKmd* kmd) override
    {
        // The base objects are added first, so they keep the same indices as in the other tests.
        SegmentTool::AddObjects(kmd);
        LMain.Init(symGraphicObject, otFormattedText, 0, 0);
        for (const TPoint& p : {TPoint{30 * Mm, -20 * Mm}, TPoint{50 * Mm, -20 * Mm}, TPoint{50 * Mm, -10 * Mm},
                                TPoint{30 * Mm, -10 * Mm}})
            LMain.AddPoint(p);
        // AppendObject is given no object: it stores what LMain holds, so text and colour must be
        // set before the call. The new object then has the highest index, nIndex.
        LMain.Text = QStringLiteral("frame");
        LMain.Col = 1;
        ASSERT_TRUE(kmd->AppendObject(0, 0, 1, true, true));
        Frame = kmd->nIndex;
    }
    uint32_t Frame = 0;
};

TEST_F(FrameSegmentTool, DraggingAnEdgeDrawsTheClosingEdgeToo)
{
    static int64_t clock = 0;
    Edit::ClockHook = [] { return clock += 1000; };
    Settle();
    const QImage clean = Child->WorkWin->Image.copy();
    SelectOne(Frame);
    Settle();
    // The edge from (50, -10) to (30, -10) mm: its neighbours are the edge
    // from (50, -20) and the closing edge to (30, -20).
    const QPoint mid = Pixel(40 * Mm, -10 * Mm);
    // Ten millimetres up, as pixels. More than 20 of them keep the spots checked below, halfway
    // along, over 10 pixels from both the old corners and the dragged edge, while the squares
    // reach 3.
    const QPoint shift = Pixel(40 * Mm, 0) - mid;
    ASSERT_GT(std::abs(shift.y()), 20);
    Press(mid);
    ASSERT_EQ(Edit::GetEditStatus(), Edit::esSegment);
    Move(mid + shift / 2);
    Move(mid + shift);
    Settle();
    // Where both side edges now run, past the frame's old corners.
    for (int32_t x : {50 * Mm, 30 * Mm}) {
        // At y = -5 mm the clean picture has nothing of the frame, whose top was at -10, and the
        // other objects end at x = 20. A difference here is therefore a side edge drawn for the
        // drag. The one at x = 30 is the closing edge from coordinate 3 to 0.
        const QPoint on = Pixel(x, -5 * Mm);
        const QRect around(on - QPoint(3, 3), QSize(7, 7));
        EXPECT_NE(Child->WorkWin->Image.copy(around), clean.copy(around)) << "edge at x " << x / Mm << " mm";
    }
    // Released only after the pictures are compared, because they are about what is drawn during
    // the drag and not about the stored result.
    Release(mid + shift);
    Settle();
}

}
