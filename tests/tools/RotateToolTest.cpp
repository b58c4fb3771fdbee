// The rotate tool driven by presses, moves and releases on a document: the
// centre, the dragged turn of one object (a hole ring alone, a point's
// angle kept in range) and of a selection as one undo step, and the edit
// surface left clean when the tool ends in the middle of a turn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "document/Undo.h"
#include "support/MapPoints.h"
#include "support/ui/WorkWindowFixture.h"
#include "tools/EditFeedback.h"
#include "tools/RotateObjects.h"

namespace {

using ZelkTest::Mm;

using ZelkTest::P;
// The point at a distance and direction (degrees) from c.
TPoint At(TPoint c, double r, double degrees)
{
    // P takes millimetres while c is in map units, so c is divided by Mm; r is in millimetres
    // already. At(P(10, 10), 10, 45) gives about (17.07, 17.07) mm.
    const double a = degrees * M_PI / 180;
    return P(c.x / double(Mm) + r * std::cos(a), c.y / double(Mm) + r * std::sin(a));
}

// The stored bytes the same, but for the modification date that the undo
// stamps on what it puts back.
bool SameBytes(const TZelkObject& a, const TZelkObject& b)
{
    // The headers are copied, so clearing the dates leaves the compared objects as they are.
    TZelkObjectHeader x = a.Header(), y = b.Header();
    x.ModificationDate1 = y.ModificationDate1 = x.ModificationDate2 = y.ModificationDate2 = 0;
    // The item counts are compared before the points, since std::equal takes its length from a
    // alone and would otherwise read past the end of a shorter b.
    return std::memcmp(&x, &y, sizeof x) == 0 && a.nItem == b.nItem
           && std::equal(a.Poly.begin(), a.Poly.begin() + a.nItem, b.Poly.begin()) && a.Text == b.Text;
}

// Drives the tool through the global WorkMode, CursorPosMap and the Work handlers, as mouse input
// would. RotateState() goes from 0 at the start to 2 once the centre is set, 3 while a turn is
// dragged, and back to 0 at the release, so each further turn needs its centre set again.
class RotateTool : public ZelkTest::TWorkWindowFixture {
protected:
    // Selected by a click in the edit tool's mode.
    void SelectOne(uint32_t l)
    {
        // The running tool is closed before WorkMode changes, so that it ends in its own mode.
        Work::CloseWorkMode();
        WorkMode = 17;
        TWorkWindowFixture::SelectOne(l);
    }
    void StartTool()
    {
        Work::CloseWorkMode();
        // Mode 22 starts tool 14 only if something is selected, so select first. A failed ASSERT
        // here leaves just this helper, not the calling test.
        WorkMode = 22;
        Work::InitWorkMode();
        ASSERT_EQ(ActTool, 14);
        ASSERT_EQ(RotateObjects::RotateState(), 0);
    }
    void SetCentre(TPoint c)
    {
        // The handlers take no position; they work from CursorPosMap, which has to be set before
        // each call.
        CursorPosMap = c;
        Work::WorkLDown();
        Work::WorkLUp();
        ASSERT_EQ(RotateObjects::RotateState(), 2);
    }
    // A press at from, moves through the points, no release.
    void Turn(TPoint from, const std::vector<TPoint>& through)
    {
        CursorPosMap = from;
        Work::WorkLDown();
        ASSERT_EQ(RotateObjects::RotateState(), 3);
        for (const TPoint& p : through) {
            // WorkMove1 runs while CursorPosMap still holds the old position, WorkMove2 once it
            // holds the new one.
            Work::WorkMove1();
            CursorPosMap = p;
            Work::WorkMove2();
        }
    }
    void Rotate(TPoint centre, TPoint from, TPoint to)
    {
        SetCentre(centre);
        Turn(from, {to});
        Work::WorkLUp();
        EXPECT_EQ(RotateObjects::RotateState(), 0);
    }
    uint32_t AddPoint(TPoint p, int16_t ang)
    {
        // LMain is the shared working object, so its former content is lost here. The angle is in
        // tenths of a degree, and the appended object's number is the document's new nIndex.
        LMain.Init(symGraphicObject, otPoint, 0, ang);
        LMain.AddPoint(p);
        EXPECT_TRUE(CurrentKmd->AppendObject(0, 0, 1, true, true));
        return CurrentKmd->nIndex;
    }
    void SelectAll(const std::vector<uint32_t>& list)
    {
        Work::CloseWorkMode();
        WorkMode = 17;
        // The selection must be empty before the loop because the toggle would drop an object that
        // is already selected; for the same reason list must not name an object twice.
        ObjectIteration::DeselectAllObjects();
        EditSys::InitMarkFlags(true, true);
        for (const uint32_t l : list)
            ObjectIteration::ToggleObjectSelection(l);
        Check::GetSelectionExtent();
    }
    void ExpectPoints(uint32_t l, const std::vector<TPoint>& want)
    {
        const TZelkObject o = Stored(l);
        // Stops here on a wrong count, as the loop indexes the stored points by the wanted ones.
        ASSERT_EQ(o.nItem, want.size());
        for (size_t k = 0; k < want.size(); ++k) {
            // The coordinates may differ by 256 units from rounding in the rotation, but the flags
            // must match exactly: a turn has to carry a corner or hole flag along with its vertex.
            EXPECT_NEAR(o.Poly[k].x & CoordinateMask, want[k].x & CoordinateMask, 256) << k;
            EXPECT_NEAR(o.Poly[k].y & CoordinateMask, want[k].y & CoordinateMask, 256) << k;
            EXPECT_EQ(o.Poly[k].x & FlagByteMask, want[k].x & FlagByteMask) << k;
            EXPECT_EQ(o.Poly[k].y & FlagByteMask, want[k].y & FlagByteMask) << k;
        }
    }
};

TEST_F(RotateTool, TurnsOneObjectByTheDraggedAngle)
{
    const std::vector<TPoint> line{P(10, 10), P(20, 10, 0, CornerFlag), P(30, 10)};
    const std::vector<TPoint> holed{P(0, 0), P(40, 0), P(40, 40), P(0, 40), P(10, 10, 0, HoleFlag), P(20, 10),
                                    P(20, 20)};
    struct Case {
        const char* what;
        uint8_t otp;
        std::vector<TPoint> points;
        int32_t hole;
        TPoint centre;
        double from, to;   // directions of press and release from the centre, degrees
        std::vector<TPoint> want;
    };
    // The line is 20 mm long, so at 45 degrees its end lies 14.14 mm from the centre in both x and
    // y, and its middle vertex half of that.
    const double r = std::sqrt(0.5) * 20;
    const Case cases[] = {
        {"90 degrees on a line", otLine, line, 0, P(10, 10), 0, 90, {P(10, 10), P(10, 20, 0, CornerFlag), P(10, 30)}},
        {"45 degrees on a line", otLine, line, 0, P(10, 10), 0, 45,
         {P(10, 10), P(10 + r / 2, 10 + r / 2, 0, CornerFlag), P(10 + r, 10 + r)}},
        {"a drag starting elsewhere turns by the difference", otLine, line, 0, P(10, 10), 120, 210,
         {P(10, 10), P(10, 20, 0, CornerFlag), P(10, 30)}},
        {"only the hole ring turns", otArea, holed, 4, P(15, 15), 0, 180,
         {P(0, 0), P(40, 0), P(40, 40), P(0, 40), P(20, 20, 0, HoleFlag), P(10, 20), P(10, 10)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t l = AddObject(CurrentKmd, c.otp, c.points);
        SelectOne(l);
        const TZelkObject before = Stored(l);
        StartTool();
        // The index of the hole's first vertex, or 0 to turn the whole object. With 4, vertices 0
        // to 3 stay and the ring from 4 on turns about (15, 15): (20, 10) goes to (10, 20). The
        // variable is global and is set back to 0 after each case.
        HitHoleIndex = c.hole;
        Rotate(c.centre, At(c.centre, 50, c.from), At(c.centre, 50, c.to));
        ExpectPoints(l, c.want);
        // The tool stays active after a turn with the object still marked; only the anchor mark
        // goes.
        EXPECT_EQ(ActTool, 14);
        EXPECT_TRUE(EditSys::ObjectMarked);
        EXPECT_FALSE(EditSys::AnchorMarked);
        // One undo gives the object back as it was stored.
        Undo::MakeUndo();
        EXPECT_TRUE(SameBytes(Stored(l), before));
        HitHoleIndex = 0;
        Work::CloseWorkMode();
    }
}

TEST_F(RotateTool, APointTurnsItsAngleWithinRangeAndKeepsItsGaps)
{
    const uint32_t l = AddPoint(P(20, 10), 0);
    // The stored object is loaded, given a second coordinate and saved under the same number. The
    // turn must move the first coordinate only.
    CurrentKmd->GetObject(l, LMain, false);
    LMain.AddPoint({100, 400});   // a gap of the circle: not a position
    CurrentKmd->SaveObject(l, false, false);
    SelectOne(l);
    StartTool();
    Rotate(P(10, 10), At(P(10, 10), 5, 0), At(P(10, 10), 5, 45));
    TZelkObject o = Stored(l);
    EXPECT_EQ(o.Ang, 450);
    ExpectPoints(l, {At(P(10, 10), 10, 45), TPoint{100, 400}});
    // Ten turns of 350 degrees: the angle never leaves one turn either way.
    int32_t sum = 450;
    for (int i = 0; i < 10; ++i) {
        // From -170 to 180 degrees is a turn of 350, or 3500 tenths. The sum ends at 35450, more
        // than 16 bits can hold, so an angle that was only ever added up would not fit.
        Rotate(P(10, 10), At(P(10, 10), 5, -170), At(P(10, 10), 5, 180));
        sum += 3500;
        o = Stored(l);
        EXPECT_GE(o.Ang, -3600);
        EXPECT_LE(o.Ang, 3600);
        // Angles that differ by whole turns count as equal. After the first pass the sum is 3950,
        // and both 350 and -3250 would pass.
        EXPECT_EQ(((o.Ang - sum) % 3600 + 3600) % 3600, 0) << i;
    }
}

TEST_F(RotateTool, ASelectionTurnsAsOneUndoStep)
{
    const uint32_t a = AddObject(CurrentKmd, otLine, {P(10, 10), P(20, 10)});
    const uint32_t b = AddObject(CurrentKmd, otArea, {P(30, 10), P(40, 10), P(40, 20), P(30, 10)});
    const uint32_t p = AddPoint(P(20, 20), 100);
    const TZelkObject before[3] = {Stored(a), Stored(b), Stored(p)};
    SelectAll({a, b, p});
    StartTool();
    EXPECT_TRUE(EditSys::MultiMarked);
    Rotate(P(10, 10), At(P(10, 10), 5, 0), At(P(10, 10), 5, 90));
    // A quarter turn about (10, 10) takes (x, y) to (20 - y, x): the area's corner (40, 20) goes
    // to (0, 40), and the point's angle grows from 100 to 1000.
    ExpectPoints(a, {P(10, 10), P(10, 20)});
    ExpectPoints(b, {P(10, 30), P(10, 40), P(0, 40), P(10, 30)});
    ExpectPoints(p, {P(0, 20)});
    EXPECT_EQ(Stored(p).Ang, 1000);
    EXPECT_EQ(SelectedObjectCount, 3u);
    EXPECT_TRUE(EditSys::MultiMarked);
    // A single undo has to bring back all three objects; one step per object would restore just
    // one of them.
    Undo::MakeUndo();
    EXPECT_TRUE(SameBytes(Stored(a), before[0]));
    EXPECT_TRUE(SameBytes(Stored(b), before[1]));
    EXPECT_TRUE(SameBytes(Stored(p), before[2]));
}

TEST_F(RotateTool, EndingTheToolMidTurnSavesNothingAndLeavesTheSurfaceClean)
{
    struct Case {
        const char* what;
        bool several;
    };
    const Case cases[] = {{"one object", false}, {"a selection", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t a = AddObject(CurrentKmd, otLine, {P(10, 10), P(20, 10), P(20, 15)});
        const uint32_t b = AddObject(CurrentKmd, otLine, {P(30, 10), P(40, 10)});
        if (c.several)
            SelectAll({a, b});
        else
            SelectOne(a);
        const TZelkObject before[2] = {Stored(a), Stored(b)};
        Work::CloseWorkMode();
        Settle();
        // The reference picture is taken with no tool running. copy() gives it pixels of its own,
        // which later drawing into Image can't change.
        const QImage clean = Child->WorkWin->Image.copy();
        StartTool();
        SetCentre(P(15, 15));
        // No release follows, so the turn is still open. The last move repeats 60 degrees to cover
        // a move that brings no new angle.
        Turn(At(P(15, 15), 5, 0), {At(P(15, 15), 5, 30), At(P(15, 15), 5, 60), At(P(15, 15), 5, 60)});
        // Shows that the turn did draw something; without this the later comparison with the clean
        // picture would prove nothing.
        EXPECT_NE(Child->WorkWin->Image, clean);
        Work::CloseWorkMode();
        EXPECT_EQ(ActTool, 0);
        EXPECT_FALSE(EditSys::AnchorMarked);
        EXPECT_EQ(Child->WorkWin->Image, clean);
        EXPECT_TRUE(SameBytes(Stored(a), before[0]));
        EXPECT_TRUE(SameBytes(Stored(b), before[1]));
        if (!c.several) {
            // With one object the working copy in LMain must be back in its unturned form too, or
            // a later save could store the turn.
            EXPECT_TRUE(SameBytes(LMain, before[0]));
        }
    }
}

TEST_F(RotateTool, DoesNotStartWithoutASelectionAndHoldsTheWheelWhileTurning)
{
    ObjectIteration::DeselectAllObjects();
    WorkMode = 22;
    // Called directly, since StartTool asserts that the tool does start.
    Work::InitWorkMode();
    EXPECT_NE(ActTool, 14);
    Work::CloseWorkMode();
    const uint32_t l = AddObject(CurrentKmd, otLine, {P(10, 10), P(20, 10)});
    SelectOne(l);
    StartTool();
    ASSERT_TRUE(Work::RotateHoldsWheelHook);
    EXPECT_FALSE(Work::RotateHoldsWheelHook());
    CursorPosMap = P(10, 10);
    Work::WorkLDown();
    // The wheel is held during the press that sets the centre as well, not just during a turn.
    EXPECT_TRUE(Work::RotateHoldsWheelHook());
    Work::WorkLUp();
    EXPECT_FALSE(Work::RotateHoldsWheelHook());
    // A press within 0.03 mm of the centre gives the angle 0: no turn.
    Turn(P(10, 10), {P(20, 10)});
    EXPECT_TRUE(Work::RotateHoldsWheelHook());
    Work::WorkLUp();
    // The drag ends at direction 0 from the centre, the same as the angle taken for the press, so
    // the difference is 0 and the line stays.
    ExpectPoints(l, {P(10, 10), P(20, 10)});
}

}
