// Stretching the selection at its frame marks: the fixed point by mark and
// Shift, proportions at corners, mirroring, the worked-on hole, kept flags,
// and one undo step for many objects.
#include <gtest/gtest.h>

#include "document/Undo.h"
#include "support/ui/WorkWindowFixture.h"
#include "tools/StretchObject.h"

namespace {

using ZelkTest::Mm;

// The flags are ORed into the low bits of the same integer as the coordinate, so a point built
// here carries both, and the checks below compare both at once. fx goes into x and fy into y.
TPoint StretchP(int32_t x, int32_t y, int32_t fx = 0, int32_t fy = 0) { return {x * Mm | fx, y * Mm | fy}; }

// Drives the stretch by setting the globals that the mouse handlers read, then compares what is
// stored in the document with the expected points.
class Stretch : public ZelkTest::TWorkWindowFixture {
protected:
    int32_t StartWorkMode() const override { return 18; }
    void SetUp() override
    {
        ZelkTest::TWorkWindowFixture::SetUp();
        ObjectStretch = true;
    }
    // Press on a mark at a point, drag to another, release.
    static void Drag(int32_t mark, TPoint from, TPoint to, bool shift = false)
    {
        // Shift and the mark are set before StretchInit and held until the release has been
        // handled. StretchMove1 runs with the old cursor position and StretchMove2 with the new
        // one, a pair for each mouse move. Both globals are put back at the end, so the next drag
        // starts without Shift and without a mark.
        ShiftDown = shift;
        HitStretchMark = mark;
        CursorPosMap = from;
        StretchObject::StretchInit();
        StretchObject::StretchMove1();
        CursorPosMap = to;
        StretchObject::StretchMove2();
        StretchObject::StretchLUp();
        ShiftDown = false;
        HitStretchMark = -1;
    }
    void Expect(uint32_t l, const std::vector<TPoint>& want)
    {
        // Reads the stored object, not the working copy. A wrong count leaves this helper before
        // the loop can index past the points, but the calling test goes on.
        const TZelkObject o = Stored(l);
        ASSERT_EQ(o.nItem, want.size());
        for (size_t k = 0; k < want.size(); ++k) {
            EXPECT_EQ(o.Poly[k].x, want[k].x) << k;
            EXPECT_EQ(o.Poly[k].y, want[k].y) << k;
        }
    }
};

TEST_F(Stretch, OneObjectByMark)
{
    // Extent (0, 0)–(40, 20) mm; a curve and a corner to show the flags survive.
    const std::vector<TPoint> line{StretchP(0, 0), StretchP(8, 20, Bez1Flag), StretchP(16, 20, Bez2Flag), StretchP(24, 0, VirtualGapFlag, CornerFlag),
                                   StretchP(40, 20)};
    struct Case {
        const char* what;
        int32_t mark;
        TPoint from, to;
        bool shift;
        std::vector<TPoint> want;
    };
    // Worked factors: in the first case the width from the fixed x 40 shrinks from 40 to 20, so x
    // 8 becomes 40 - 32 * 0.5 = 24. In the second x gives 0.25 and y gives 0.5, and 0.25 is used
    // for both. An edge ignores the other axis, here the 3 mm of y. With Shift the centre x 20 is
    // fixed: (50 - 20) / 20 = 1.5 takes x 0 to -10. The last factor is -10 / 20 = -0.5, which
    // turns the y values over.
    const Case cases[] = {
        {"lower-left corner halfway: half the size about the upper right", 0, StretchP(0, 0), StretchP(20, 10), false,
         {StretchP(20, 10), StretchP(24, 20, Bez1Flag), StretchP(28, 20, Bez2Flag), StretchP(32, 10, VirtualGapFlag, CornerFlag), StretchP(40, 20)}},
        {"a corner takes the smaller factor", 0, StretchP(0, 0), StretchP(30, 10), false,
         {StretchP(30, 15), StretchP(32, 20, Bez1Flag), StretchP(34, 20, Bez2Flag), StretchP(36, 15, VirtualGapFlag, CornerFlag), StretchP(40, 20)}},
        {"right edge: x only", 3, StretchP(40, 10), StretchP(60, 13), false,
         {StretchP(0, 0), StretchP(12, 20, Bez1Flag), StretchP(24, 20, Bez2Flag), StretchP(36, 0, VirtualGapFlag, CornerFlag), StretchP(60, 20)}},
        {"right edge with Shift: about the centre", 3, StretchP(40, 10), StretchP(50, 10), true,
         {StretchP(-10, 0), StretchP(2, 20, Bez1Flag), StretchP(14, 20, Bez2Flag), StretchP(26, 0, VirtualGapFlag, CornerFlag), StretchP(50, 20)}},
        {"top edge past the bottom: mirrored", 5, StretchP(20, 20), StretchP(20, -10), false,
         {StretchP(0, 0), StretchP(8, -10, Bez1Flag), StretchP(16, -10, Bez2Flag), StretchP(24, 0, VirtualGapFlag, CornerFlag), StretchP(40, -10)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case stretches a new object, so its result does not depend on the case before.
        const uint32_t l = AddObject(CurrentKmd, otLine, line);
        SelectOne(l);
        Drag(c.mark, c.from, c.to, c.shift);
        Expect(l, c.want);
        EXPECT_TRUE(EditSys::ObjectMarked);
        EXPECT_TRUE(EditSys::StretchMarked);
        // A single undo must bring back the points with their flags.
        Undo::MakeUndo();
        Expect(l, line);
    }
}

TEST_F(Stretch, OnlyTheWorkedOnHole)
{
    const std::vector<TPoint> area{StretchP(0, 0), StretchP(40, 0), StretchP(40, 40), StretchP(0, 40), StretchP(10, 10, 0, HoleFlag), StretchP(20, 10), StretchP(20, 20),
                                   StretchP(10, 20), StretchP(25, 25, 0, HoleFlag), StretchP(30, 25), StretchP(30, 30)};
    const uint32_t l = AddObject(CurrentKmd, otArea, area);
    SelectOne(l);
    // The index of the hole's first point, the one that carries HoleFlag. The outline takes
    // indexes 0 to 3 and the second hole starts at 8.
    ActHoleStart = 4;
    // The hole's own extent (10, 10)–(20, 20): its right edge to x 30.
    Drag(3, StretchP(20, 15), StretchP(30, 15));
    ActHoleStart = 0;
    // With x 10 fixed the factor is (30 - 10) / (20 - 10) = 2. Only the two points at x 20 move;
    // the outline and the other hole must stay as they were.
    std::vector<TPoint> want = area;
    want[5] = StretchP(30, 10);
    want[6] = StretchP(30, 20);
    Expect(l, want);
}

TEST_F(Stretch, SeveralObjectsAreStoredAtTheReleaseAsOneStep)
{
    const uint32_t a = AddObject(CurrentKmd, otLine, {StretchP(0, 0), StretchP(10, 10)});
    const uint32_t b = AddObject(CurrentKmd, otLine, {StretchP(20, 0, 0, CornerFlag), StretchP(40, 20)});
    // The work mode is closed while the selection changes and started again afterwards, so it
    // begins with both objects selected.
    Work::CloseWorkMode();
    ObjectIteration::DeselectAllObjects();
    EditSys::InitMarkFlags(true, true);
    ObjectIteration::SelectObjectsFromList({a, b});
    Work::InitWorkMode();
    // The lower-right corner from (40, 0) to (60, -10): factor 1.5 about the upper left (0, 20).
    HitStretchMark = 2;
    CursorPosMap = StretchP(40, 0);
    // The steps of Drag are written out here because the stored objects are checked between the
    // last move and the release.
    StretchObject::StretchInit();
    StretchObject::StretchMove1();
    CursorPosMap = StretchP(60, -10);
    StretchObject::StretchMove2();
    // Nothing is stored while the mouse moves.
    Expect(a, {StretchP(0, 0), StretchP(10, 10)});
    StretchObject::StretchLUp();
    HitStretchMark = -1;
    EXPECT_DOUBLE_EQ(StretchObject::FactorX(), 1.5);
    // With y 20 fixed, y 0 becomes 20 - 20 * 1.5 = -10 and y 10 becomes 5. Both objects use the
    // frame around the whole selection, not their own extents.
    Expect(a, {StretchP(0, -10), StretchP(15, 5)});
    Expect(b, {StretchP(30, -10, 0, CornerFlag), StretchP(60, 20)});
    EXPECT_TRUE(Undo::UndoEnabled);
    EXPECT_TRUE(EditSys::MultiMarked);
    Undo::MakeUndo();
    Expect(a, {StretchP(0, 0), StretchP(10, 10)});
    Expect(b, {StretchP(20, 0, 0, CornerFlag), StretchP(40, 20)});
}

TEST_F(Stretch, OffsetsKeepTheGridAndTheFlagBytes)
{
    // No stretch runs: the frame alone gives the factors.
    StretchObject::SetStretchFrame(1000 * 256, -512, 3 * 256, 0);
    CursorPosMap = {1000 * 256 + 4 * 256, 0};
    StretchObject::StretchUpdate();
    // 4/3: 300 units of 256 become 400.
    EXPECT_EQ(StretchObject::StretchX(1300 * 256 | Bez2Flag | VirtualGapFlag), 1400 * 256 | Bez2Flag | VirtualGapFlag);
    // With a frame of no height y stays as it is, flag included.
    EXPECT_EQ(StretchObject::StretchY(7 * 256 | HoleFlag), 7 * 256 | HoleFlag);
    LRect r{1000 * 256, 0, 1003 * 256, 5 * 256};
    StretchObject::StretchRect(r);
    // The right side lies 3 * 256 from the fixed x, and 4/3 of that is 4 * 256.
    EXPECT_EQ(r.x2, 1004 * 256);
    EXPECT_EQ(r.y2, 5 * 256);
}

}

namespace {

TEST_F(Stretch, TheOutlineOfAStretchLeavesNoTrace)
{
    const uint32_t l = AddObject(CurrentKmd, otLine, {StretchP(0, 0), StretchP(10, 5)});
    SelectOne(l);
    // Pending painting has to be finished first, or the picture kept for comparison would differ
    // for other reasons.
    Settle();
    const QImage before = Child->WorkWin->Image.copy();
    HitStretchMark = 4;
    CursorPosMap = StretchP(10, 5);
    StretchObject::StretchInit();
    // The last point is the starting point again, so the release leaves the object at its old size
    // and the old picture is the right one to compare with.
    for (const TPoint to : {StretchP(14, 7), StretchP(20, 9), StretchP(10, 5)}) {
        StretchObject::StretchMove1();
        CursorPosMap = to;
        StretchObject::StretchMove2();
        // Only the positions away from the start must show an outline.
        if (to.x != StretchP(10, 5).x) {
            EXPECT_NE(Child->WorkWin->Image, before);
        }
    }
    StretchObject::StretchLUp();
    HitStretchMark = -1;
    // Before the repaint the release asked for: every outline drawn was taken off again.
    EXPECT_EQ(Child->WorkWin->Image, before);
}

}
