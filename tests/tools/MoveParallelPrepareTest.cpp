// The ring a parallel move works on: its sharp curves halved, the object's
// other rings put back round it, and the cursor's distance across it.
#include <gtest/gtest.h>

#include "document/Check.h"
#include "document/Index.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "tools/EditObjectFixture.h"
#include "tools/MoveParallelWithDistance.h"

namespace {

// Checks the stage before and after a parallel move, where LMain is cut down to the ring being
// worked on and later made whole again. HitVertexIndex picks the ring, PrepareMovingAndAddVertexes
// leaves that ring in LMain, and TerminateMoving joins it with the rings set aside in between. The
// offset direction and the cursor's distance are asked for between those two calls.
constexpr int32_t MoveParallelPrepareU = 25600;
TPoint MoveParallelPrepareP(int32_t x, int32_t y, int32_t fx = 0, int32_t fy = 0) { return {x * MoveParallelPrepareU | fx, y * MoveParallelPrepareU | fy}; }

class ParallelPreparation : public TEditObjectFixture {};

TEST_F(ParallelPreparation, SharpCurvesAreHalvedAtMostTwice)
{
    struct Case {
        const char* what;
        std::vector<TPoint> points;
        // A chain of n curves has 3n + 1 coordinates, so 4, 7 and 13 stand for one, two and four
        // curves: no halving, one, and two rounds.
        uint32_t count;
    };
    const Case cases[] = {
        {"a gentle curve stays", {MoveParallelPrepareP(0, 0), MoveParallelPrepareP(3, 2, Bez1Flag), MoveParallelPrepareP(7, 2, Bez2Flag), MoveParallelPrepareP(10, 0)}, 4},
        {"a U once", {MoveParallelPrepareP(0, 0), MoveParallelPrepareP(0, 10, Bez1Flag), MoveParallelPrepareP(10, 10, Bez2Flag), MoveParallelPrepareP(10, 0)}, 7},
        {"an S twice", {MoveParallelPrepareP(0, 0), MoveParallelPrepareP(0, 10, Bez1Flag), MoveParallelPrepareP(10, -10, Bez2Flag), MoveParallelPrepareP(10, 0)}, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Make(otLine, c.points);
        HitVertexIndex = 0;
        ASSERT_TRUE(MoveParallelWithDistance::PrepareMovingAndAddVertexes(LMain, true));
        // The loop below uses k % 3 as the expected flag value: 0 at a vertex, 1 at the first
        // handle, 2 at the second. That relies on Bez1Flag being 1 and Bez2Flag being 2.
        ASSERT_EQ(LMain.nItem, c.count);
        // Still curves from vertex to vertex, the ends where they were.
        for (uint32_t k = 0; k < LMain.nItem; ++k)
            EXPECT_EQ(k % 3 == 0 ? 0 : k % 3, LMain.Poly[k].x & (Bez1Flag | Bez2Flag)) << k;
        EXPECT_EQ(LMain.Poly[LMain.nItem - 1], c.points.back());
    }
}

TEST_F(ParallelPreparation, AnAreaMovesTheRingOfTheGrabbedVertex)
{
    const std::vector<TPoint> area{MoveParallelPrepareP(0, 0), MoveParallelPrepareP(40, 0), MoveParallelPrepareP(40, 40), MoveParallelPrepareP(0, 40), MoveParallelPrepareP(10, 10, 0, HoleFlag), MoveParallelPrepareP(20, 10),
                                   MoveParallelPrepareP(20, 20), MoveParallelPrepareP(25, 25, 0, HoleFlag), MoveParallelPrepareP(30, 25), MoveParallelPrepareP(30, 30)};
    Make(otArea, area);
    // Coordinate 5 lies in the first hole, which spans 4 to 6. RingEnd is inclusive, so LMain is
    // left with three coordinates.
    HitVertexIndex = 5;
    ASSERT_TRUE(MoveParallelWithDistance::PrepareMovingAndAddVertexes(LMain, true));
    EXPECT_EQ(MoveParallelWithDistance::RingStart(), 4);
    EXPECT_EQ(MoveParallelWithDistance::RingEnd(), 6);
    ASSERT_EQ(LMain.nItem, 3u);
    // The moved ring (here one coordinate more) goes back between the others.
    LMain.AddPoint(MoveParallelPrepareP(15, 15));
    MoveParallelWithDistance::TerminateMoving();
    std::vector<TPoint> want = area;
    // The added coordinate is number 3 of the ring and lands at 4 + 3 = 7. The second hole starts
    // at 8 instead of 7 and must still carry its HoleFlag, since the comparison includes the
    // flags.
    want.insert(want.begin() + 7, MoveParallelPrepareP(15, 15));
    ASSERT_EQ(LMain.nItem, want.size());
    for (size_t k = 0; k < want.size(); ++k)
        EXPECT_EQ(LMain.Poly[k], want[k]) << k;
}

TEST_F(ParallelPreparation, TheCursorsDistanceIsTruncatedTowardsZero)
{
    // East: the offset side (right) is south, the direction (0, -256).
    Make(otLine, {MoveParallelPrepareP(0, 0), MoveParallelPrepareP(10, 0)});
    HitVertexIndex = 0;
    ASSERT_TRUE(MoveParallelWithDistance::PrepareMovingAndAddVertexes(LMain, false));
    EXPECT_EQ(MoveParallelWithDistance::OffsetDirection(), (TPoint{0, -256}));
    struct Case {
        int32_t y;
        int32_t distance;
    };
    // The direction is 256 units long, a hundredth of a millimetre, and the result counts in such
    // steps, positive on the right. A y of 1023 is 3.99 steps to the left and gives -3, where
    // rounding down would give -4.
    for (const Case c : {Case{-1023, 3}, Case{1023, -3}, Case{-MoveParallelPrepareU, 100}, Case{MoveParallelPrepareU / 2, -50}, Case{-255, 0}}) {
        SCOPED_TRACE(c.y);
        CursorPosMap = {5 * MoveParallelPrepareU, c.y};
        EXPECT_EQ(MoveParallelWithDistance::ParallelDistanceAtCursor(), c.distance);
    }
}

}
