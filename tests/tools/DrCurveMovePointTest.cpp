// The curve tool's drag of a handle or vertex of the segment just drawn.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/Calc.h"
#include "support/ui/WorkWindowFixture.h"
#include "tools/DrCurve.h"
#include "tools/MovePoint.h"

namespace {

// Two drags draw a Bézier segment, then its second handle is picked up and moved while the line is
// still open. The test follows CurveStatus from waiting for the next point, through moving a
// point, and back, checking the working object LMain after the release and the stored object once
// a click has ended the line. The fixture opens the curve tool by hand and puts the shared curve
// settings back afterwards.
class CurveMovePoint : public ZelkTest::TWorkWindowFixture {
protected:
    int32_t StartWorkMode() const override { return 13; }
    void SetUp() override
    {
        ZelkTest::TWorkWindowFixture::SetUp();
        SavedCurveMode = CurveMode;
        CurveMode = 1;
        CurveModeChangeToStraightLineMode = false;
        DrCurve::Install();
        // The mode started by the base fixture is closed first, so that tool 8 opens afresh after
        // DrCurve is installed and the curve settings are made.
        Work::CloseWorkMode();
        Work::Tools()[8].Init(0, false);
        ASSERT_EQ(ActTool, 8);
    }
    void TearDown() override
    {
        if (ActTool == 8)
            DrCurve::DrCurveClose();
        // The status is shared by all tests in the process; a test that failed halfway through a
        // line would otherwise leave the next one in the middle of it.
        DrCurve::CurveStatus = DrCurve::st_Idle;
        CurveMode = SavedCurveMode;
        ZelkTest::TWorkWindowFixture::TearDown();
    }
    int32_t SavedCurveMode = 0;
};

TEST_F(CurveMovePoint, ASecondHandleOfTheLastSegmentIsDraggedAndItsOppositeTurns)
{
    const QPoint A(100, 200), B(220, 120), C(330, 220);
    Drag({A, A + QPoint(30, -10)});
    Drag({B, B + QPoint(25, 15)});
    ASSERT_EQ(DrCurve::CurveStatus, DrCurve::st_NextPoint);
    // The five points are A, its handle, the handle before B, B, and B's outgoing handle.
    ASSERT_EQ(LMain.nItem, 5u);
    // The second handle of the segment lies at the mirror of B's drag.
    const QPoint h2 = Pixel(LMain.Poly[2]);
    const double outgoing = Calc::GetPointDistance(LMain.Poly[3], LMain.Poly[4]);
    Press(h2);
    ASSERT_EQ(DrCurve::CurveStatus, DrCurve::st_MovePoint);
    Move(h2 + QPoint(-6, 12));
    Move(h2 + QPoint(-10, 20));
    Release(h2 + QPoint(-10, 20));
    Settle();
    EXPECT_EQ(DrCurve::CurveStatus, DrCurve::st_NextPoint);
    const TPoint moved = Map(h2 + QPoint(-10, 20));
    EXPECT_EQ(LMain.Poly[2].x & CoordinateMask, moved.x & CoordinateMask);
    EXPECT_EQ(LMain.Poly[2].y & CoordinateMask, moved.y & CoordinateMask);
    EXPECT_EQ(LMain.Poly[2].x & FlagByteMask, Bez2Flag);
    // B's outgoing handle stays on the line through B, at its length.
    const TPoint p2 = LMain.Poly[2], b = LMain.Poly[3], p4 = LMain.Poly[4];
    EXPECT_NEAR(Calc::GetPointDistance(b, p4), outgoing, 512);
    // The cross product divided by both lengths is the sine of the angle between the two handles'
    // directions. A limit of 0.01 allows a bend of about 0.6 degrees.
    const double cross = double((b.x & CoordinateMask) - (p2.x & CoordinateMask)) * ((p4.y & CoordinateMask) - (b.y & CoordinateMask))
                       - double((b.y & CoordinateMask) - (p2.y & CoordinateMask)) * ((p4.x & CoordinateMask) - (b.x & CoordinateMask));
    EXPECT_LT(std::fabs(cross) / Calc::GetPointDistance(p2, b) / Calc::GetPointDistance(b, p4), 0.01);
    // A click ends the line: the dragged handle is stored.
    Drag({C, C});
    ASSERT_NE(SingleSelectedObject, 0u);
    const TZelkObject o = Stored(SingleSelectedObject);
    // B's outgoing handle belongs to a segment that was not drawn, so it is dropped and four of
    // the five points are stored.
    ASSERT_EQ(o.nItem, 4u);
    EXPECT_EQ(o.Poly[2].x & CoordinateMask, moved.x & CoordinateMask);
    EXPECT_EQ(o.Poly[2].y & CoordinateMask, moved.y & CoordinateMask);
}

}
