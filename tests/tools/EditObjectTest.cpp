// The edit-object tool on a work window: what a press starts, the drags by
// edit status and their undo, frames, the arrow keys and the type toggles.
#include <gtest/gtest.h>

#include <cmath>

#include "document/Undo.h"
#include "support/ui/WorkWindowFixture.h"
#include "tools/Edit.h"
#include "tools/MovePoint.h"

namespace {

using ZelkTest::Mm;

// The lambda given to ClockHook captures nothing, so the time it returns has to live outside the
// fixture.
int64_t FakeClock = 0;

// Works on one three-point line, one area and two short lines. Tests either call the tool directly
// with exact map points or send pixel events to the window, where positions are rounded to what a
// pixel maps to.
class EditTool : public ZelkTest::TWorkWindowFixture {
protected:
    // The places matter to the tests below: the objects lie far enough apart that a press near one
    // does not reach another, and the point (0, -2) mm is on none of them.
    void AddObjects(TKmd* kmd) override
    {
        Line = AddObject(kmd, otLine, {{-30 * Mm, 10 * Mm}, {0, 10 * Mm}, {30 * Mm, 10 * Mm}});
        Area = AddObject(kmd, otArea, {{-30 * Mm, -20 * Mm}, {-10 * Mm, -20 * Mm}, {-10 * Mm, -5 * Mm}, {-30 * Mm, -5 * Mm}});
        Short1 = AddLine(kmd, {10 * Mm, -15 * Mm}, {20 * Mm, -15 * Mm});
        Short2 = AddLine(kmd, {10 * Mm, -20 * Mm}, {20 * Mm, -20 * Mm});
    }
    void SetUp() override
    {
        ZelkTest::TWorkWindowFixture::SetUp();
        FakeClock = 1000;
        // The tool reads the time from here, so a test decides how long a press lasts without
        // waiting.
        Edit::ClockHook = [] { return FakeClock; };
        MoveSegment = true;
        // Off by default, since moving several objects would otherwise ask first; the test of that
        // question turns it on.
        MoveMultipleObjectsWarning = false;
    }
    void SelectSeveral(const std::vector<uint32_t>& list)
    {
        // The work mode is closed before the selection changes and opened again after it, so that
        // it starts with the whole list marked.
        Work::CloseWorkMode();
        ObjectIteration::DeselectAllObjects();
        EditSys::InitMarkFlags(true, true);
        ObjectIteration::SelectObjectsFromList(list);
        Work::InitWorkMode();
        ASSERT_TRUE(EditSys::MultiMarked);
    }
    // Compares positions without their flags, so flags need checks of their own. The count is
    // asserted first, which keeps the loop inside the stored coordinates.
    void ExpectAt(uint32_t l, const std::vector<TPoint>& want)
    {
        const TZelkObject o = Stored(l);
        ASSERT_EQ(o.nItem, want.size());
        for (size_t k = 0; k < want.size(); ++k) {
            EXPECT_EQ(o.Poly[k].x & CoordinateMask, want[k].x) << l << ":" << k;
            EXPECT_EQ(o.Poly[k].y & CoordinateMask, want[k].y) << l << ":" << k;
        }
    }
    static std::vector<TPoint> Shifted(std::vector<TPoint> points, TPoint d)
    {
        for (TPoint& p : points)
            p = {p.x + d.x, p.y + d.y};
        return points;
    }
    // The map step of a pixel drag at this zoom (the pixels map exactly back).
    static TPoint Delta(QPoint from, QPoint to)
    {
        const TPoint a = Map(from), b = Map(to);
        // Both ends are masked before subtracting, because stored coordinates move in whole steps
        // of the mask; the masked difference of the raw points could be one step off.
        return {(b.x & CoordinateMask) - (a.x & CoordinateMask), (b.y & CoordinateMask) - (a.y & CoordinateMask)};
    }

    // The indexes under which the objects are stored in the document.
    uint32_t Line = 0, Area = 0, Short1 = 0, Short2 = 0;
    const std::vector<TPoint> LinePoints{{-30 * Mm, 10 * Mm}, {0, 10 * Mm}, {30 * Mm, 10 * Mm}};
};

// Mode 17 edits vertices and segments, mode 18 moves the object as a whole. The table fixes which
// edit a press starts from the mode, the keys held and what lies under the cursor.
TEST_F(EditTool, WhatAPressStarts)
{
    // The keys are bits, so a case can combine them: Shift | Ctrl is 3.
    enum Keys { None = 0, Shift = 1, Ctrl = 2, Alt = 4, CtrlSpace = 8 };
    struct Case {
        const char* what;
        int32_t workMode;
        int which;    // 0 the line, 1 the area, 2 the two short lines
        int keys;
        TPoint at;
        bool moveSegment;
        int32_t status;
    };
    // The points follow from the objects above: a vertex and the middle of a segment of the line,
    // a free place, the inside of the area, and the middle of the upper short line.
    const TPoint vertex{0, 10 * Mm}, segment{-15 * Mm, 10 * Mm}, empty{0, -2 * Mm}, inArea{-20 * Mm, -12 * Mm},
        inSelection{15 * Mm, -15 * Mm};
    const Case cases[] = {
        {"vertex, mode 17", 17, 0, None, vertex, true, Edit::esVertex},
        {"vertex, mode 18", 18, 0, None, vertex, true, Edit::esObject},
        {"segment, mode 17", 17, 0, None, segment, true, Edit::esSegment},
        {"segment, mode 17, segments do not move", 17, 0, None, segment, false, Edit::esSelect},
        {"segment, mode 18", 18, 0, None, segment, true, Edit::esObject},
        {"segment, mode 18, Shift", 18, 0, Shift, segment, true, Edit::esSelect},
        {"Ctrl and Shift on the line", 17, 0, Shift | Ctrl, segment, true, Edit::esInsertVertex},
        {"Ctrl on a vertex", 17, 0, Ctrl, vertex, true, Edit::esRemoveVertex},
        {"Ctrl+Space on a vertex", 17, 0, Ctrl | CtrlSpace, vertex, true, Edit::esToggleVertex},
        {"Ctrl+Space on a segment", 17, 0, Ctrl | CtrlSpace, segment, true, Edit::esToggleSegment},
        {"empty map", 17, 0, None, empty, true, Edit::esSelect},
        {"Alt on a vertex", 17, 0, Alt, vertex, true, Edit::esSelect},
        {"inside an area, mode 18", 18, 1, None, inArea, true, Edit::esObject},
        {"inside an area, mode 17", 17, 1, None, inArea, true, Edit::esSelect},
        {"inside a selection", 17, 2, None, inSelection, true, Edit::esSelection},
        {"inside a selection, Shift", 17, 2, Shift, inSelection, true, Edit::esSelect},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The mode and the segment setting are set before the selection, and the keys after it, so
        // that selecting is not affected by the keys.
        WorkMode = c.workMode;
        MoveSegment = c.moveSegment;
        if (c.which == 0)
            SelectOne(Line);
        else if (c.which == 1)
            SelectOne(Area);
        else
            SelectSeveral({Short1, Short2});
        ShiftDown = c.keys & Shift;
        CtrlDown = c.keys & Ctrl;
        AltDown = c.keys & Alt;
        CtrlSpaceDown = c.keys & CtrlSpace;
        CursorPosMap = c.at;
        Edit::EditLDown();
        EXPECT_EQ(Edit::GetEditStatus(), c.status);
        // The keys are global and must be up again before the tool is closed and the next case
        // makes its selection.
        ShiftDown = CtrlDown = AltDown = CtrlSpaceDown = false;
        Work::CloseWorkMode();
        // Closing in the middle of an edit must bring the status back to 0, or the next case would
        // start inside the old one.
        EXPECT_EQ(Edit::GetEditStatus(), 0);
    }
}

TEST_F(EditTool, AVertexDragIsStoredOnceAndUndone)
{
    SelectOne(Line);
    // The drag is given in pixels and its end is mapped back to the map, so the expected point is
    // the one the tool really saw.
    const QPoint from = Pixel(0, 10 * Mm), to = from + QPoint(20, -12);
    Drag({from, from + QPoint(10, -6), to});
    // The vertex goes where the cursor is.
    const TPoint at = Map(to);
    ExpectAt(Line, {LinePoints[0], {at.x & CoordinateMask, at.y & CoordinateMask}, LinePoints[2]});
    EXPECT_EQ(Edit::GetEditStatus(), 0);
    EXPECT_TRUE(EditSys::ObjectMarked);
    // A single undo brings back the original line, so the point passed on the way left no step of
    // its own.
    Undo::MakeUndo();
    ExpectAt(Line, LinePoints);
}

TEST_F(EditTool, AnUnmovedVertexPressIsAClickOnlyWithin400ms)
{
    // The hook's lambda captures nothing, so the counter has to be static; it therefore keeps its
    // value until it is set back.
    static int cleared = 0;
    SelectionClearedHook = [](bool) { ++cleared; };
    struct Case {
        int64_t held;
        bool click;
    };
    // The limit itself is outside: 399 ms is a click, 400 ms is not.
    for (const Case c : {Case{399, true}, Case{400, false}, Case{2000, false}}) {
        SCOPED_TRACE(c.held);
        SelectOne(Line);
        // Set back after SelectOne, since making the selection may clear the old one and would be
        // counted too.
        cleared = 0;
        const QPoint at = Pixel(0, 10 * Mm);
        // The clock is set before the press and moved on before the release, so the tool sees
        // exactly the time held.
        FakeClock = 5000;
        Press(at);
        ASSERT_EQ(Edit::GetEditStatus(), Edit::esVertex);
        FakeClock = 5000 + c.held;
        Release(at);
        Settle();
        EXPECT_EQ(cleared > 0, c.click);
        // Even the click, which clears the selection, ends with the line selected again, so the
        // two cases differ only in the hook having been called.
        EXPECT_EQ(Selected(), std::vector<uint32_t>{Line});
        ExpectAt(Line, LinePoints);
    }
    SelectionClearedHook = nullptr;
}

// A press and release on the spot moves nothing: no undo step, no change.
TEST_F(EditTool, AClickOnTheSelectedObjectStoresNothing)
{
    struct Case {
        const char* what;
        int32_t workMode;
        bool area;
        TPoint at;
    };
    const Case cases[] = {
        {"inside an area, mode 18", 18, true, {-20 * Mm, -12 * Mm}},
        {"on a segment, mode 18", 18, false, {-15 * Mm, 10 * Mm}},
        {"on a vertex, mode 18", 18, false, {0, 10 * Mm}},
        {"on a vertex, mode 17", 17, false, {0, 10 * Mm}},
        {"on a segment, mode 17", 17, false, {-15 * Mm, 10 * Mm}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkMode = c.workMode;
        const uint32_t l = c.area ? Area : Line;
        const TZelkObject before = Stored(l);
        SelectOne(l);
        // Undo steps and the change mark are cleared after selecting, so whatever is found later
        // comes from the press and release.
        Undo::ClearUndo();
        CurrentKmd->FileChanged = false;
        const QPoint at = Pixel(c.at);
        Press(at);
        Release(at);
        Settle();
        EXPECT_FALSE(Undo::CanUndo());
        EXPECT_FALSE(CurrentKmd->FileChanged);
        EXPECT_EQ(Selected(), std::vector<uint32_t>{l});
        const TZelkObject after = Stored(l);
        ASSERT_EQ(after.nItem, before.nItem);
        for (uint32_t k = 0; k < after.nItem; ++k)
            EXPECT_EQ(after.Poly[k].x, before.Poly[k].x) << k;
    }
}

TEST_F(EditTool, TheWholeObjectMovesInMode18)
{
    WorkMode = 18;
    SelectOne(Line);
    const QPoint from = Pixel(-15 * Mm, 10 * Mm), to = from + QPoint(14, 9);
    Drag({from, from + QPoint(7, 4), to});
    // The expected shift is the masked step between the two pixels, applied to each vertex alike.
    ExpectAt(Line, Shifted(LinePoints, Delta(from, to)));
}

TEST_F(EditTool, ASelectionMovesAsOneStepAndUndoRestoresEveryObject)
{
    // The copies are taken before the drag, because the wanted places after the move and after the
    // undo are both worked out from them.
    const std::vector<uint32_t> three{Area, Short1, Short2};
    std::vector<TZelkObject> before;
    for (uint32_t l : three)
        before.push_back(Stored(l));
    SelectSeveral(three);
    // The press lies inside the area, one of the selected objects, and starts the move of all
    // three.
    const QPoint from = Pixel(-20 * Mm, -12 * Mm), to = from + QPoint(16, -11);
    Drag({from, from + QPoint(8, -5), to});
    const TPoint d = Delta(from, to);
    for (size_t i = 0; i < three.size(); ++i) {
        std::vector<TPoint> want;
        for (uint32_t k = 0; k < before[i].nItem; ++k)
            want.push_back({(before[i].Poly[k].x & CoordinateMask) + d.x, (before[i].Poly[k].y & CoordinateMask) + d.y});
        ExpectAt(three[i], want);
    }
    EXPECT_TRUE(Undo::UndoEnabled);
    // One call must bring back all three objects; a step for each object would leave two of them
    // moved.
    Undo::MakeUndo();
    for (size_t i = 0; i < three.size(); ++i) {
        std::vector<TPoint> want;
        for (uint32_t k = 0; k < before[i].nItem; ++k)
            want.push_back({before[i].Poly[k].x & CoordinateMask, before[i].Poly[k].y & CoordinateMask});
        ExpectAt(three[i], want);
    }
}

TEST_F(EditTool, CancellingTheMoveQuestionLeavesEverythingInPlace)
{
    MoveMultipleObjectsWarning = true;
    SelectSeveral({Short1, Short2});
    // The answer is queued before the drag, because the question comes up while the drag is being
    // handled.
    ZelkTest::QueueAnswers({Platform::IDCANCEL});
    const QPoint from = Pixel(15 * Mm, -15 * Mm);
    Drag({from, from + QPoint(10, 10)});
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    ExpectAt(Short1, {{10 * Mm, -15 * Mm}, {20 * Mm, -15 * Mm}});
    ExpectAt(Short2, {{10 * Mm, -20 * Mm}, {20 * Mm, -20 * Mm}});
    // Cancelling gives up the move and not the selection, which stays marked.
    EXPECT_TRUE(EditSys::MultiMarked);
}

TEST_F(EditTool, AFrameDraggedPastItsOppositeCornerKeepsItsOrder)
{
    const uint32_t r = AddObject(CurrentKmd, otRectangle,
                                 {{-25 * Mm, 15 * Mm}, {-5 * Mm, 15 * Mm}, {-5 * Mm, 22 * Mm}, {-25 * Mm, 22 * Mm}});
    // The rectangle reaches from (-25, 15) to (-5, 22) mm. Its lower left corner stays fixed, and
    // with the cursor at (-28, 12) mm that corner becomes the upper right one.
    SelectOne(r);
    // The upper right corner down and left beyond the lower left one.
    const QPoint from = Pixel(-5 * Mm, 22 * Mm), to = Pixel(-28 * Mm, 12 * Mm);
    Press(from);
    ASSERT_EQ(Edit::GetEditStatus(), Edit::esFrame);
    Move(Pixel(-15 * Mm, 18 * Mm));
    Move(to);
    Release(to);
    Settle();
    // The pixel is mapped back, since -28 and 12 mm need not fall exactly on one.
    const TPoint c = Map(to);
    const int32_t x = c.x & CoordinateMask, y = c.y & CoordinateMask;
    // Lower left, lower right, upper right, upper left again.
    ExpectAt(r, {{x, y}, {-25 * Mm, y}, {-25 * Mm, 15 * Mm}, {x, 15 * Mm}});
}

TEST_F(EditTool, ArrowKeysStepByPixelsOfAtLeast256)
{
    struct StepCase {
        bool shift;
        double zoomX;
        int32_t step;
    };
    // 1,024 map units a pixel, and a zoom where a pixel is below 256.
    const StepCase steps[] = {{false, 1.0 / 1024, 1024}, {true, 1.0 / 1024, 10240}, {false, 1e6, 256}, {true, 1e6, 256}};
    const double savedZoom = ZoomX;
    for (const StepCase& s : steps) {
        ZoomX = s.zoomX;
        EXPECT_EQ(Edit::ArrowStep(s.shift), s.step) << s.zoomX;
    }
    // Put back before the line is selected, because the key steps below are to use the real zoom
    // of the window.
    ZoomX = savedZoom;

    SelectOne(Line);
    Work::ScaleActWork();
    const int32_t one = Edit::ArrowStep(false), ten = Edit::ArrowStep(true);
    // Equal steps would mean that both were raised to the minimum, and the Shift case below would
    // show nothing.
    EXPECT_GT(ten, one);
    struct KeyCase {
        int key;
        Qt::KeyboardModifiers keys;
        TPoint d;
    };
    // Map y grows upwards, so the Up key adds to it.
    const KeyCase keys[] = {
        {Qt::Key_Left, {}, {-one, 0}},
        {Qt::Key_Right, {}, {one, 0}},
        {Qt::Key_Up, {}, {0, one}},
        {Qt::Key_Down, {}, {0, -one}},
        {Qt::Key_Right, Qt::ShiftModifier, {ten, 0}},
    };
    std::vector<TPoint> at = LinePoints;
    for (const KeyCase& k : keys) {
        Key(k.key, k.keys);
        // The expected line is carried on from key to key, so each press must add to the one
        // before: after Left and Right the line is back at its start.
        at = Shifted(at, k.d);
        ExpectAt(Line, at);
    }
}

TEST_F(EditTool, APickedVertexIsNudgedWithItsHandles)
{
    // Two curves that meet at coordinate 3. Coordinates 2 and 4 are the handles on either side of
    // that vertex, while 1 and 5 belong to the outer vertices.
    const uint32_t curve = AddObject(CurrentKmd, otLine,
                                     {{-20 * Mm, 20 * Mm}, {-15 * Mm | Bez1Flag, 23 * Mm}, {-10 * Mm | Bez2Flag, 23 * Mm},
                                      {-5 * Mm, 20 * Mm}, {0 | Bez1Flag, 17 * Mm}, {5 * Mm | Bez2Flag, 17 * Mm}, {10 * Mm, 20 * Mm}});
    const TZelkObject before = Stored(curve);
    SelectOne(curve);
    CursorPosMap = {-5 * Mm, 20 * Mm};
    Edit::PickVertexForKeys();
    ASSERT_EQ(Edit::GetEditStatus(), Edit::esPickedVertex);
    ASSERT_EQ(HitVertexIndex, 3);
    Key(Qt::Key_Up);
    const TZelkObject after = Stored(curve);
    const int32_t step = Edit::ArrowStep(false);
    for (uint32_t k = 0; k < after.nItem; ++k) {
        // Only the vertex and its own two handles move, so the curve keeps its shape at the
        // vertex. The comparison includes the low bits, so the handle flags must survive as well.
        const int32_t dy = k >= 2 && k <= 4 ? step : 0;
        EXPECT_EQ(after.Poly[k].x, before.Poly[k].x) << k;
        EXPECT_EQ(after.Poly[k].y, before.Poly[k].y + dy) << k;
    }
}

TEST_F(EditTool, CtrlSpaceCyclesVertexAndSegmentTypes)
{
    const uint32_t area = AddObject(CurrentKmd, otArea,
                                    {{0, 15 * Mm}, {20 * Mm, 15 * Mm}, {20 * Mm, 24 * Mm}, {0, 24 * Mm},
                                     {5 * Mm, 17 * Mm}, {8 * Mm, 17 * Mm}, {8 * Mm, 20 * Mm}});
    {
        // The hole starts at coordinate 4.
        TZelkObject o = Stored(area);
        // SaveObject stores what is in LMain, so the object is loaded there, given the flag and
        // saved under its own index.
        LMain.CopyFrom(o);
        LMain.Poly[4].y |= HoleFlag;
        ASSERT_TRUE(CurrentKmd->SaveObject(area, true, true));
    }
    // Calls the tool directly with an exact map point, so the hit does not depend on the zoom or
    // on pixel rounding.
    const auto click = [&](TPoint at) {
        CtrlDown = true;
        CtrlSpaceDown = true;
        CursorPosMap = at;
        Edit::EditLDown();
        Edit::EditLUp();
        CtrlDown = CtrlSpaceDown = false;
    };
    SelectOne(Line);
    // The order of the types, starting from a plain vertex: dash, corner, and plain again at the
    // third click.
    const int32_t cycle[] = {DashFlag, CornerFlag, 0};
    for (const int32_t flags : cycle) {
        click({0, 10 * Mm});
        EXPECT_EQ(Stored(Line).Poly[1].y & (DashFlag | CornerFlag), flags);
    }
    SelectOne(area);
    for (const int32_t flags : cycle) {
        click({5 * Mm, 17 * Mm});
        // The hole flag shares the low bits of y with the type flags. A toggle that overwrote them
        // all would join the hole to the outline.
        EXPECT_EQ(Stored(area).Poly[4].y & (DashFlag | CornerFlag | HoleFlag), flags | HoleFlag);
    }
    // A straight segment gets handles of a quarter of its length, and loses them again.
    SelectOne(Line);
    // The segment from 0 to 30 mm gets its handles at 7.5 and 22.5 mm, a quarter of its length
    // from each end. They lie on the line, so the shape does not change yet.
    click({15 * Mm, 10 * Mm});
    ExpectAt(Line, {LinePoints[0], LinePoints[1], {15 * Mm / 2, 10 * Mm}, {45 * Mm / 2, 10 * Mm}, LinePoints[2]});
    EXPECT_TRUE(Stored(Line).IsBez1Flag(2));
    EXPECT_TRUE(Stored(Line).IsBez2Flag(3));
    // The segment before continues through the smooth vertex 1.
    click({-15 * Mm, 10 * Mm});
    const TZelkObject o = Stored(Line);
    ASSERT_EQ(o.nItem, 7u);
    // The segment from -30 to 0 mm gets handles at -22.5 and -7.5 mm. The last one mirrors the
    // handle at 7.5 mm across the vertex, which now has index 3, so the line runs through it
    // smoothly.
    EXPECT_EQ(o.Poly[1].x & CoordinateMask, -45 * Mm / 2);
    EXPECT_EQ(o.Poly[2].x & CoordinateMask, -15 * Mm / 2);
    EXPECT_EQ(o.Poly[2].x & CoordinateMask, -(o.Poly[4].x & CoordinateMask));
    // The curve is still flat and its middle is still at 15 mm, so the same points hit the same
    // segments and the toggles can be taken back.
    click({15 * Mm, 10 * Mm});
    click({-15 * Mm, 10 * Mm});
    ExpectAt(Line, LinePoints);
}

TEST_F(EditTool, TabTakesACoincidingVertexOfAnotherObjectAlong)
{
    // A second area sharing the area's corner (-10, -5) mm, and a line ending one unit beside it.
    const uint32_t other = AddObject(CurrentKmd, otArea, {{-10 * Mm, -5 * Mm}, {0, -5 * Mm}, {0, 5 * Mm}});
    // The line ends 256 units beside the shared corner, the smallest distance two coordinates can
    // have. It must stay, so only vertices at exactly the same place go along.
    const uint32_t beside = AddLine(CurrentKmd, {-10 * Mm + 256, -5 * Mm}, {-10 * Mm + 256, 3 * Mm});
    SelectOne(Area);
    // The list of objects to snap to is built with the Tab setting already on and before the
    // press, so that the drag finds it ready.
    TabSnapping = true;
    Snapping::BuildSnappingObjectList(0);
    const QPoint from = Pixel(-10 * Mm, -5 * Mm), to = from + QPoint(6, -8);
    Drag({from, from + QPoint(3, -4), to});
    TabSnapping = false;
    const TPoint moved = Map(to);
    const TPoint m{moved.x & CoordinateMask, moved.y & CoordinateMask};
    // Snapping may have put the drag onto a vertex; the two areas share it either way.
    const TZelkObject a = Stored(Area), b = Stored(other);
    EXPECT_EQ(a.Poly[2].x & CoordinateMask, b.Poly[0].x & CoordinateMask);
    EXPECT_EQ(a.Poly[2].y & CoordinateMask, b.Poly[0].y & CoordinateMask);
    // Without this check the two corners would also agree if neither had moved.
    EXPECT_NE(a.Poly[2].x & CoordinateMask, -10 * Mm);
    (void)m;
    ExpectAt(beside, {{-10 * Mm + 256, -5 * Mm}, {-10 * Mm + 256, 3 * Mm}});
    // The other area is changed without becoming part of the selection.
    EXPECT_EQ(Selected(), std::vector<uint32_t>{Area});
    EXPECT_TRUE(Undo::UndoEnabled);
    // Both areas belong to one step, so a single undo joins them again at the old corner.
    Undo::MakeUndo();
    ExpectAt(Area, {{-30 * Mm, -20 * Mm}, {-10 * Mm, -20 * Mm}, {-10 * Mm, -5 * Mm}, {-30 * Mm, -5 * Mm}});
    ExpectAt(other, {{-10 * Mm, -5 * Mm}, {0, -5 * Mm}, {0, 5 * Mm}});
}

}
