// Dragging one coordinate of the edit object: what follows it and what stays.
#include <gtest/gtest.h>

#include <cmath>
#include <QScopeGuard>

#include "document/Check.h"
#include "document/Index.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "forms/Status.h"
#include "geometry/Calc.h"
#include "settings/Settings.h"
#include "tools/EditObjectFixture.h"
#include "tools/MovePoint.h"

namespace {

// Simulates mouse drags on LMain, the edit object, without a window, and checks which coordinates
// follow the grabbed one. A drag is steered through the globals HitVertexIndex and CursorPosMap:
// MovePtInit takes the press, a pair of calls brackets each change of the cursor, and MovePtLUp
// ends it. The figures are in millimetres of 25600 units. Flags share the integers with the
// coordinates, so some checks mask them off and others compare them on purpose.
constexpr int32_t MovePointU = 25600;   // one unit of the figures below: a millimetre

// 25600 is a multiple of 1024, so the low bits of any whole millimetre are zero, negative ones
// included, and the flags can simply be ORed in.
TPoint MovePointP(int32_t x, int32_t y, int32_t fx = 0, int32_t fy = 0) { return {x * MovePointU | fx, y * MovePointU | fy}; }
TPoint MovePointPure(TPoint p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }

class MoveVertex : public TEditObjectFixture {
protected:
    // Press on coordinate v, drag through the points, release.
    static void DragVertex(int32_t v, std::vector<TPoint> to, bool rightAngle = false)
    {
        HitVertexIndex = v;
        // The press is exactly on the coordinate, so the vertex ends exactly where the cursor does
        // and the tests can compare with the last drag point.
        CursorPosMap = MovePointPure(LMain.Poly[size_t(v)]);
        MovePoint::MovePtInit();
        for (const TPoint& p : to) {
            // The first call must come while CursorPosMap still holds the old position, the second
            // after it has changed. Both get the same right-angle state.
            MovePoint::MovePtMove1(rightAngle);
            CursorPosMap = p;
            MovePoint::MovePtMove2(rightAngle);
        }
        MovePoint::MovePtLUp();
    }
    static double Angle(TPoint a, TPoint v, TPoint b)
    {
        // The angle at v comes from the dot product of the two arms divided by their lengths, so
        // it is between 0 and pi and has no sign. Arms (0, 30) and (40, 0) give 0 and thus pi / 2.
        // Neither arm may have length zero.
        const double ax = double(MovePointPure(a).x - MovePointPure(v).x), ay = double(MovePointPure(a).y - MovePointPure(v).y);
        const double bx = double(MovePointPure(b).x - MovePointPure(v).x), by = double(MovePointPure(b).y - MovePointPure(v).y);
        return std::acos((ax * bx + ay * by) / std::hypot(ax, ay) / std::hypot(bx, by));
    }
};

// A moving vertex of a line, area or line text measures the object on the
// status bar at the press and at every move; a point object is not measured.
TEST_F(MoveVertex, LinesAndAreasAreMeasuredOnTheStatusBarAsTheVertexMoves)
{
    std::vector<int> measured;
    Status::TDocumentState state;
    state.MapIsOpen = [] { return true; };
    // The callback stands in for the real measuring and just records the object type it is asked
    // about. It holds a reference to the local vector, so it must not stay installed after the
    // test.
    state.LengthOrArea = [&measured](bool includeCursor, int objectType, double& length, double& area) {
        EXPECT_FALSE(includeCursor);
        measured.push_back(objectType);
        length = area = 0;
        return QString();
    };
    Status::SetDocumentState(state);
    // Declared after the vector, so it is destroyed first: the callback is gone before the vector
    // it writes to, also when the test is left early.
    const auto restore = qScopeGuard([] { Status::SetDocumentState({}); });
    for (const uint8_t otp : {otLine, otArea, otLineText, otPoint}) {
        SCOPED_TRACE(int(otp));
        // Cleared before Make, so a measurement taken while the object is built would also spoil
        // the expected count of three.
        measured.clear();
        if (otp == otPoint)
            Make(otp, {MovePointP(0, 0)});
        else
            Make(otp, {MovePointP(0, 0), MovePointP(10, 0), MovePointP(10, 10)});
        DragVertex(otp == otPoint ? 0 : 1, {MovePointP(12, 1), MovePointP(14, 2)});
        if (otp == otPoint)
            EXPECT_TRUE(measured.empty());
        else
            EXPECT_EQ(measured, std::vector<int>(3, int(otp))) << "at the press and after each of the two moves";
    }
}

TEST_F(MoveVertex, AVertexTakesItsHandlesAlongButNotTheNeighboursOnes)
{
    // V0 H H V3 H H V6 H H V9, vertex 6 a corner.
    Make(otLine, {MovePointP(0, 0), MovePointP(10, 10, Bez1Flag), MovePointP(20, 10, Bez2Flag), MovePointP(30, 0), MovePointP(40, -10, Bez1Flag),
                  MovePointP(50, -10, Bez2Flag), MovePointP(60, 0, 0, CornerFlag), MovePointP(70, 10, Bez1Flag), MovePointP(80, 10, Bez2Flag), MovePointP(90, 0)});
    const TZelkObject before = [] { TZelkObject o; o.CopyFrom(LMain); return o; }();
    for (int32_t v : {3, 6}) {
        SCOPED_TRACE(v);
        LMain.CopyFrom(before);
        DragVertex(v, {MovePointP(v * 10 + 2, 3), MovePointP(v * 10 + 5, 7)});
        for (uint32_t k = 0; k < LMain.nItem; ++k) {
            // For vertex 3 that is coordinates 2 to 4, for vertex 6 it is 5 to 7. Handles 1 and 8
            // belong to the vertices at the far ends and stay.
            const bool moves = int32_t(k) >= v - 1 && int32_t(k) <= v + 1;
            // The offset is that of the last drag point, (5, 7), not the sum of both points.
            // Adding whole millimetres leaves the flag bits alone, so the comparison covers flags
            // as well.
            const TPoint want = moves ? TPoint{before.Poly[k].x + 5 * MovePointU, before.Poly[k].y + 7 * MovePointU} : before.Poly[k];
            EXPECT_EQ(LMain.Poly[k].x, want.x) << k;
            EXPECT_EQ(LMain.Poly[k].y, want.y) << k;
        }
    }
}

TEST_F(MoveVertex, AHandleTurnsItsOppositeAtASmoothVertexOnly)
{
    struct Case {
        const char* what;
        int32_t cornerFlag;
        bool turns;
    };
    for (const Case c : {Case{"smooth", 0, true}, Case{"corner", CornerFlag, false}}) {
        SCOPED_TRACE(c.what);
        // Vertex 3 with its incoming handle 2 and outgoing handle 4.
        Make(otLine, {MovePointP(0, 0), MovePointP(10, 10, Bez1Flag), MovePointP(20, 0, Bez2Flag), MovePointP(30, 0, 0, c.cornerFlag),
                      MovePointP(40, 0, Bez1Flag), MovePointP(50, 10, Bez2Flag), MovePointP(60, 0)});
        const TPoint opposite = LMain.Poly[2];
        // The opposite handle is 10 mm long and keeps that length while the dragged one grows to
        // about 11.3. With the handle at (8, 8) from the vertex, the opposite one ends near
        // (-7.07, -7.07) from it.
        const double length = Calc::GetPointDistance(LMain.Poly[2], LMain.Poly[3]);
        DragVertex(4, {MovePointP(38, 6), MovePointP(38, 8)});
        EXPECT_EQ(MovePointPure(LMain.Poly[4]), MovePointPure(MovePointP(38, 8)));
        if (!c.turns) {
            EXPECT_EQ(LMain.Poly[2], opposite);
            continue;
        }
        // On the line from the handle through the vertex, at its old length, flags kept.
        EXPECT_NEAR(Calc::GetPointDistance(LMain.Poly[2], LMain.Poly[3]), length, 512);
        EXPECT_NEAR(Angle(LMain.Poly[2], LMain.Poly[3], LMain.Poly[4]), M_PI, 2e-3);
        EXPECT_EQ(LMain.Poly[2].x & FlagByteMask, Bez2Flag);
    }
}

TEST_F(MoveVertex, ShiftKeepsARightAngledCornerRight)
{
    struct Case {
        const char* what;
        bool rightAngle;   // Shift without Alt
    };
    for (const Case c : {Case{"Shift", true}, Case{"Alt and Shift", false}}) {
        SCOPED_TRACE(c.what);
        // A rectangle drawn as a closed line.
        Make(otLine, {MovePointP(0, 0), MovePointP(40, 0), MovePointP(40, 30), MovePointP(0, 30), MovePointP(0, 0)});
        DragVertex(2, {MovePointP(45, 33), MovePointP(52, 37)}, c.rightAngle);
        const TDPoly& p = LMain.Poly;
        if (c.rightAngle) {
            // The previous corner wraps round, from 0 to 3, but the next one does not: for corner
            // 3 it is coordinate 4, the closing one that lies on coordinate 0.
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(Angle(p[size_t((k + 3) % 4)], p[size_t(k)], p[size_t(k + 1)]), M_PI / 2, 1e-3) << k;
            // The corner goes to (52, 37). Its neighbours slide along the sides that lead to the
            // fixed corner (0, 0), so one takes the new x and the other the new y.
            EXPECT_EQ(MovePointPure(p[1]), MovePointPure(MovePointP(52, 0)));
            EXPECT_EQ(MovePointPure(p[3]), MovePointPure(MovePointP(0, 37)));
        } else {
            EXPECT_EQ(MovePointPure(p[1]), MovePointPure(MovePointP(40, 0)));
            EXPECT_EQ(MovePointPure(p[3]), MovePointPure(MovePointP(0, 30)));
        }
    }
}

TEST_F(MoveVertex, TheEndsOfAClosedLineFollowWithTheSetting)
{
    for (const bool setting : {true, false}) {
        SCOPED_TRACE(setting);
        LetLineAndAreaObjectsClosedWhenEditing = setting;
        // Both ends are tried, since either may be the one grabbed. The line is built anew for
        // each because a drag changes LMain.
        for (const int32_t v : {0, 4}) {
            Make(otLine, {MovePointP(0, 0), MovePointP(40, 0), MovePointP(40, 30), MovePointP(0, 30), MovePointP(0, 0)});
            DragVertex(v, {MovePointP(-3, -4), MovePointP(-5, -6)});
            const TPoint other = LMain.Poly[v == 0 ? 4 : 0];
            EXPECT_EQ(MovePointPure(LMain.Poly[size_t(v)]), MovePointPure(MovePointP(-5, -6)));
            EXPECT_EQ(MovePointPure(other), setting ? MovePointPure(MovePointP(-5, -6)) : MovePointPure(MovePointP(0, 0))) << v;
        }
    }
}

TEST_F(MoveVertex, ATextFrameFollowsItsAnchor)
{
    Make(otUnformattedText, {MovePointP(10, 10), MovePointP(8, 8), MovePointP(30, 8), MovePointP(30, 14), MovePointP(8, 14)});
    DragVertex(0, {MovePointP(15, 12), MovePointP(20, 15)});
    // Coordinate 0 is the anchor and the other four are the frame. The anchor goes from (10, 10)
    // to (20, 15), so each corner shifts by (10, 5).
    const TPoint want[5] = {MovePointP(20, 15), MovePointP(18, 13), MovePointP(40, 13), MovePointP(40, 19), MovePointP(18, 19)};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(MovePointPure(LMain.Poly[size_t(k)]), MovePointPure(want[k])) << k;
}

TEST_F(MoveVertex, ThePressPointGivesTheDistanceMoved)
{
    Make(otLine, {MovePointP(0, 0), MovePointP(10, 0)});
    HitVertexIndex = 1;
    CursorPosMap = MovePointP(10, 0);
    MovePoint::MovePtInit();
    EXPECT_LT(MovePoint::MovePtDistance(), 1);
    // The cursor is 3 mm across and 4 mm up from the press, so 5 mm away. No move call is made:
    // the distance follows from the cursor and the remembered press point.
    CursorPosMap = MovePointP(13, 4);
    EXPECT_EQ(MovePoint::MovePtDistance(), 5 * MovePointU);
    MovePoint::MovePtLUp();
    EXPECT_FALSE(MovePoint::MovingVertexMarks);
}

}
