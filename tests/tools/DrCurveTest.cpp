// The curve tool driven through mouse events on the document window: the
// objects it stores, their undo and redo, and the marks it leaves behind.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QTest>

#include "shell/Commands.h"
#include "coords/Scale.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/ZelkObjectTools.h"
#include "document/Undo.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "render/RasterBuffers.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"
#include "tools/CurveToolFixture.h"
#include "symbols/Colors.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "tools/DrCurve.h"
#include "tools/DrawServices.h"
#include "tools/Follow.h"
#include "tools/DrawTool.h"
#include "tools/EditFeedback.h"
#include "window/SelectionCommands.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace {

// Mouse events are sent to the document window, and the tests check three things they leave
// behind: the objects stored in the document, the undo steps, and the pixels of the window image.
// Drawing tests compare vertices and flags after a line is ended by a click or by TerminateLine.
// Mark tests take a snapshot, mark, and then unmark, expecting the first image again, since
// drawing the same mark a second time erases it. Much of the state is global, such as LMain,
// WorkMode and the selection, so the order of the calls matters.
class CurveTool : public TCurveToolFixture {};

// Position and flags are kept apart because a stored word holds both: the flag byte sits below the
// coordinate and is compared exactly, while the position has a tolerance.
struct TExpect {
    TPoint Position;
    int32_t FlagsX, FlagsY;
};

// A wrong count returns from this helper alone, before want is used to index the points; the
// calling test goes on.
void ExpectCoordinates(const TZelkObject& o, const std::vector<TExpect>& want)
{
    ASSERT_EQ(o.nItem, want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "coordinate " << i);
        EXPECT_NEAR(o.Poly[i].x & CoordinateMask, want[i].Position.x, 512);
        EXPECT_NEAR(o.Poly[i].y & CoordinateMask, want[i].Position.y, 512);
        EXPECT_EQ(o.Poly[i].x & FlagByteMask, want[i].FlagsX);
        EXPECT_EQ(o.Poly[i].y & FlagByteMask, want[i].FlagsY);
    }
}

// Point reflection: through 10, the value 13 becomes 7. It works on whole words, so flag bits left
// in p would be subtracted along with the coordinate.
TPoint Mirror(TPoint through, TPoint p) { return {2 * through.x - p.x, 2 * through.y - p.y}; }

TEST_F(CurveTool, DrawnObjectsByStateAndEvent)
{
    const QPoint A(100, 200), B(220, 120), C(300, 200);
    const QPoint dragA = A + QPoint(30, -10), dragB = B + QPoint(25, 15);
    struct Case {
        const char* what;
        int32_t curveMode;
        bool straight;
        uint8_t otp;
        std::function<void(CurveTool&)> input;
        bool stored;
        // A function, so that the points are mapped when the result is checked. It stays empty for
        // input that stores nothing, where the loop moves on before calling it.
        std::function<std::vector<TExpect>()> want;
    };
    // In the curve cases the click at C ends the line without becoming a vertex: the stored line
    // stops at B, and B's outgoing handle is dropped. In the corner case a second drag from B sets
    // CornerFlag there and leaves the incoming handle as it was.
    const Case cases[] = {
        {"A-B-C, handles as dragged", 1, false, otLine,
         [&](CurveTool& t) { t.Drag(A, dragA); t.Drag(B, dragB); t.Drag(C, C); }, true,
         [&] {
             return std::vector<TExpect>{{Map(A), 0, 0}, {Map(dragA), Bez1Flag, 0},
                                         {Mirror(Map(B), Map(dragB)), Bez2Flag, 0}, {Map(B), 0, 0}};
         }},
        {"a first click alone stores nothing", 0, false, otLine, [&](CurveTool& t) { t.Drag(A, A); }, false, {}},
        {"straight clicks: a line of two is stored", 0, true, otLine,
         [&](CurveTool& t) { t.Drag(A, A); t.Drag(B, B); DrCurve::TerminateLine(); }, true,
         [&] { return std::vector<TExpect>{{Map(A), 0, 0}, {Map(B), 0, 0}}; }},
        {"straight clicks: an area of two is not", 0, true, otArea,
         [&](CurveTool& t) { t.Drag(A, A); t.Drag(B, B); DrCurve::TerminateLine(); }, false, {}},
        {"straight clicks: an area of three is", 0, true, otArea,
         [&](CurveTool& t) { t.Drag(A, A); t.Drag(B, B); t.Drag(C, C); DrCurve::TerminateLine(); }, true,
         [&] { return std::vector<TExpect>{{Map(A), 0, 0}, {Map(B), 0, 0}, {Map(C), 0, 0}}; }},
        {"a corner at B", 1, false, otLine,
         [&](CurveTool& t) { t.Drag(A, dragA); t.Drag(B, dragB); t.Drag(B, B + QPoint(0, 40)); t.Drag(C, C); },
         true,
         [&] {
             return std::vector<TExpect>{{Map(A), 0, 0}, {Map(dragA), Bez1Flag, 0},
                                         {Mirror(Map(B), Map(dragB)), Bez2Flag, 0}, {Map(B), 0, CornerFlag}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurveMode = c.curveMode;
        CurveModeChangeToStraightLineMode = c.straight;
        UseSymbol(c.otp);
        const uint32_t before = CurrentKmd->nIndex;
        c.input(*this);
        EXPECT_EQ(DrCurve::CurveStatus, DrCurve::st_Idle);
        EXPECT_TRUE(ObjectFinished);
        EXPECT_FALSE(DraftMarked);
        if (!c.stored) {
            // No index may be used up by input that stores nothing.
            EXPECT_EQ(CurrentKmd->nIndex, before);
            continue;
        }
        ASSERT_EQ(CurrentKmd->nIndex, before + 1);
        const TZelkObject o = Stored(before + 1);
        EXPECT_EQ(o.Otp, c.otp);
        ExpectCoordinates(o, c.want());
        EXPECT_EQ(SingleSelectedObject, before + 1);
        EXPECT_TRUE(EditSys::ObjectMarked);
    }
}

// The chord is 160 pixels, so both handles should be 64 pixels long, although the drags were only
// about 14 and 30 pixels. The drags give the direction, not the length.
TEST_F(CurveTool, HandlesOfCurveModeZeroAreFourTenthsOfTheChord)
{
    CurveMode = 0;
    const QPoint A(100, 200), B(260, 200);
    Drag(A, A + QPoint(10, -10));
    Drag(B, B + QPoint(0, 30));
    Drag(B + QPoint(60, 0), B + QPoint(60, 0));
    const TZelkObject o = Stored(CurrentKmd->nIndex);
    ASSERT_EQ(o.nItem, 4u);
    const auto length = [](TPoint a, TPoint b) {
        return std::hypot(double((a.x & CoordinateMask) - (b.x & CoordinateMask)),
                          double((a.y & CoordinateMask) - (b.y & CoordinateMask)));
    };
    const double chord = length(o.Poly[0], o.Poly[3]);
    EXPECT_NEAR(length(o.Poly[0], o.Poly[1]), 0.4 * chord, 512);
    // The first handle keeps the dragged direction: 45 degrees up and right.
    EXPECT_NEAR((o.Poly[1].x & CoordinateMask) - o.Poly[0].x, (o.Poly[1].y & CoordinateMask) - o.Poly[0].y, 512);
    EXPECT_NEAR(length(o.Poly[3], o.Poly[2]), 0.4 * chord, 512);
}

TEST_F(CurveTool, BackspaceSmoothsACornerAndGivesUpAnObject)
{
    CurveMode = 1;
    const QPoint A(100, 200), B(220, 120), dragA = A + QPoint(30, -10), dragB = B + QPoint(25, 15);
    Drag(A, dragA);
    Drag(B, dragB);
    Drag(B, B + QPoint(0, 40));
    ASSERT_EQ(LMain.nItem, 5u);
    EXPECT_EQ(LMain.Poly[3].y & CornerFlag, CornerFlag);
    // Character 8 is backspace. The first one takes back just the corner, so the number of points
    // stays at five.
    Work::WorkChar(8, true);
    ASSERT_EQ(LMain.nItem, 5u);
    EXPECT_EQ(LMain.Poly[3].y & CornerFlag, 0);
    // The handle mirrors the incoming one through B.
    const TPoint h = Mirror(LMain.Poly[3], TPoint{LMain.Poly[2].x & CoordinateMask, LMain.Poly[2].y});
    EXPECT_EQ(LMain.Poly[4].x, (h.x & CoordinateMask) | Bez1Flag);
    EXPECT_EQ(DrCurve::CurveStatus, DrCurve::st_NextPoint);
    // The handle and the vertex B go, then A's handle and the object.
    Work::WorkChar(8, true);
    // B, its outgoing handle and the handle before it are gone, which leaves A and A's own handle.
    EXPECT_EQ(LMain.nItem, 2u);
    Work::WorkChar(8, true);
    EXPECT_EQ(DrCurve::CurveStatus, DrCurve::st_Idle);
    EXPECT_TRUE(ObjectFinished);
    EXPECT_EQ(LiveObjects(), 0u);
}

TEST_F(CurveTool, UndoRemovesADrawnObjectAndRedoBringsItBackSelected)
{
    CurveModeChangeToStraightLineMode = true;
    Drag({100, 100}, {100, 100});
    Drag({200, 150}, {200, 150});
    DrCurve::TerminateLine();
    const uint32_t l = CurrentKmd->nIndex;
    ASSERT_EQ(LiveObjects(), 1u);
    ASSERT_TRUE(Undo::CanUndo());
    Undo::MakeUndo();
    EXPECT_EQ(LiveObjects(), 0u);
    ASSERT_TRUE(Undo::CanRedo());
    // Redo must restore the object under its former index, and also the selection that the undo
    // took away with it.
    Undo::MakeRedo();
    EXPECT_EQ(LiveObjects(), 1u);
    EXPECT_TRUE(ObjectIteration::IsObjectSelected(l));
    EXPECT_EQ(SingleSelectedObject, l);
}

// Presses that end without an object (a lone click, a click right after the
// first vertex's drag, a double click) leave nothing to undo.
TEST_F(CurveTool, InputThatMakesNoObjectLeavesNoUndoStep)
{
    CurveMode = 1;
    ASSERT_FALSE(Undo::CanUndo());
    // Two lone clicks, each ending without an object, come before the drag that really opens a
    // line.
    Drag({100, 100}, {100, 100});
    Drag({200, 150}, {200, 150});
    Drag({100, 100}, {160, 110});
    ASSERT_EQ(DrCurve::CurveStatus, DrCurve::st_NextPoint);
    // A double click as the window system sends it: the second press comes
    // as a press, then as the double click.
    const QPoint d(250, 250);
    Drag(d, d);
    QTest::mousePress(Child->WorkWin, Qt::LeftButton, {}, d);
    // The event is built by hand because the sequence needs an ordinary press just before it.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, d, Child->WorkWin->mapToGlobal(d), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(Child->WorkWin, &dbl);
    QTest::mouseRelease(Child->WorkWin, Qt::LeftButton, {}, d);
    EXPECT_EQ(DrCurve::CurveStatus, DrCurve::st_Idle);
    EXPECT_EQ(LiveObjects(), 0u);
    EXPECT_FALSE(Undo::CanUndo());
    // A drawn object afterwards is still one undo step.
    Drag({100, 100}, {130, 90});
    Drag({220, 120}, {245, 135});
    Drag({300, 200}, {300, 200});
    ASSERT_EQ(LiveObjects(), 1u);
    ASSERT_TRUE(Undo::CanUndo());
    Undo::MakeUndo();
    EXPECT_EQ(LiveObjects(), 0u);
    // One undo empties the history. A step left by the earlier presses would still be there and
    // make CanUndo true.
    EXPECT_FALSE(Undo::CanUndo());
}

TEST_F(CurveTool, TheRubberLeavesNoTraceOnTheImage)
{
    // The window draws into this image in place, so a deep copy is needed to keep the earlier
    // state.
    const QImage before = Child->WorkWin->Image.copy();
    Drag({100, 200}, {130, 190});
    for (int k = 0; k < 5; ++k)
        Move(QPoint(200 + 10 * k, 150 + 3 * k));
    // Shows that the rubber line was really drawn; otherwise the final comparison would pass
    // without testing anything.
    EXPECT_NE(Child->WorkWin->Image, before);
    Work::WorkChar(8, true);
    EXPECT_EQ(DrCurve::CurveStatus, DrCurve::st_Idle);
    Work::ReleaseEditDC();
    EXPECT_EQ(Child->WorkWin->Image, before);
}

// Marking and unmarking leaves the window's image as it was, whatever the
// object's type and its coordinates' flags, coinciding ones included.
class MarkUnmark : public CurveTool, public ::testing::WithParamInterface<std::tuple<uint8_t, int>> {};

TEST_P(MarkUnmark, LeavesTheImageByteIdentical)
{
    const auto [otp, flags] = GetParam();
    LMain.Init(symGraphicObject, otp, 0, 0);
    const TPoint base = Map({120, 160});
    for (int k = 0; k < 6; ++k) {
        // The steps are multiples of 256, so they leave the low byte of each word free for the
        // flags set below.
        TPoint p{base.x + 256 * 400 * k, base.y + 256 * 300 * (k % 2)};
        if (k == 2 || k == 4) {
            p.x |= flags & 0xFF;
            p.y |= flags >> 8;
        }
        LMain.AddPoint(p);
        if (k == 3)
            LMain.AddPoint(p);   // a coinciding vertex
    }
    Work::ReleaseEditDC();
    const QImage before = Child->WorkWin->Image.copy();
    EditSys::MarkObject();
    EXPECT_TRUE(EditSys::ObjectMarked);
    EXPECT_NE(Child->WorkWin->Image, before);
    EditSys::UnmarkObject();
    Work::ReleaseEditDC();
    EXPECT_EQ(Child->WorkWin->Image, before);
}

// Five object types with seven flag values give 35 cases. Flags shifted by 8 land in y, the others
// in x.
INSTANTIATE_TEST_SUITE_P(TypesAndFlags, MarkUnmark,
                         ::testing::Combine(::testing::Values(uint8_t(otLine), uint8_t(otArea), uint8_t(otPoint),
                                                              uint8_t(otLineText), uint8_t(otRectangle)),
                                            ::testing::Values(0, Bez1Flag, Bez2Flag, VirtualGapFlag,
                                                              CornerFlag << 8, HoleFlag << 8, DashFlag << 8)));


// Pixels of the window's image that differ from another image.
int32_t Changed(const QImage& a, const QImage& b, const QRect& in)
{
    int32_t n = 0;
    // The bottom and right of a QRect are inclusive, so a rectangle one pixel wide visits exactly
    // one column.
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                ++n;
    return n;
}

class Marks : public CurveTool {
public:
    QImage& Image() { return Child->WorkWin->Image; }
    QImage Snapshot()
    {
        // The edit drawing is released before the image is copied, so every comparison in these
        // tests is made in the same state.
        Work::ReleaseEditDC();
        return Image().copy();
    }
    // A line of count vertices, 6 pixels apart along rows.
    void Line(uint32_t count, uint8_t otp = otLine)
    {
        LMain.Init(symGraphicObject, otp, 0, 0);
        // There are 60 vertices to a row: vertex 59 lies at (364, 10) and vertex 60 starts the
        // next row at (10, 16).
        for (uint32_t i = 0; i < count; ++i)
            LMain.AddPoint(Map(QPoint(10 + int(i % 60) * 6, 10 + int(i / 60) * 6)));
    }
};

TEST_F(Marks, TheShapeOfAVertexMarkFollowsItsFlags)
{
    struct Case {
        const char* what;
        int32_t flagsX, flagsY;
        bool centre, corner;   // the centre pixel, a pixel at (-s, -s) from it
    };
    // Two pixels tell the shapes apart. A filled square changes both, an outline only the corner,
    // and a circle with its handle line only the centre. A diamond changes neither, so the count
    // of changed pixels shows that it was drawn at all.
    const Case cases[] = {
        {"a plain vertex: a filled square", 0, 0, true, true},
        {"a control point: a circle, its handle line from the centre", Bez1Flag, 0, true, false},
        {"a corner: a square outline", 0, CornerFlag, false, true},
        {"the first point of a hole: a square outline", 0, HoleFlag, false, true},
        {"a dash point: a diamond", 0, DashFlag, false, false},
    };
    const QPoint at(200, 150);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LMain.Init(symGraphicObject, otLine, 0, 0);
        // The neighbours at 100 and 300 make the tested vertex a middle one; the first vertex of a
        // line has a mark of its own.
        LMain.AddPoint(Map({100, 150}));
        TPoint v = Map(at);
        v.x |= c.flagsX;
        v.y |= c.flagsY;
        LMain.AddPoint(v);
        LMain.AddPoint(Map({300, 150}));
        const QImage before = Snapshot();
        EditSys::MarkPoint(LMain, 1, false);
        const QImage marked = Snapshot();
        const int32_t s = MarkSizePx;
        EXPECT_EQ(marked.pixel(at) != before.pixel(at), c.centre);
        EXPECT_EQ(marked.pixel(at - QPoint(s, s)) != before.pixel(at - QPoint(s, s)), c.corner);
        EXPECT_GT(Changed(marked, before, QRect(at - QPoint(8, 8), at + QPoint(8, 8))), 0);
        // The same call again takes the mark off, which must restore every pixel.
        EditSys::MarkPoint(LMain, 1, false);
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_F(Marks, EndsOfALineAndCoincidingVerticesAreMarkedOnce)
{
    Line(3);
    LMain.Poly[2] = LMain.Poly[1];   // the last vertex on the middle one
    const QImage before = Snapshot();
    EditSys::MarkPoint(LMain, 0, false);
    const QImage first = Snapshot();
    const QPoint p0 = Zelk2ScreenPoint(LMain.Poly[0]);
    // The first vertex: nested outlines, its centre left alone.
    EXPECT_EQ(first.pixel(p0), before.pixel(p0));
    EXPECT_GT(Changed(first, before, QRect(p0 - QPoint(8, 8), p0 + QPoint(8, 8))), 0);
    EditSys::MarkPoint(LMain, 0, false);
    // A middle vertex on an earlier one with the same flags is not marked again.
    LMain.AddPoint(LMain.Poly[1]);
    // This last point keeps vertex 3 from being the end of the line. Vertex 3 then coincides with
    // vertex 1, an earlier one with equal flags, so marking it must change nothing.
    LMain.AddPoint(Map({300, 300}));
    EditSys::MarkPoint(LMain, 3, false);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(Marks, UnmarkErasesWithTheArgumentsOfTheMark)
{
    Line(8);
    const QImage before = Snapshot();
    EditSys::MarkObject(false, true);
    EXPECT_TRUE(EditSys::ObjectMarked);
    // The arguments differ from those of the mark on purpose. The erasing must follow what was
    // drawn, or traces would remain; the new arguments are what the two flags hold afterwards.
    EditSys::UnmarkObject(true, false);
    EXPECT_FALSE(EditSys::ObjectMarked);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(EditSys::ObjectMarkDraft);
    EXPECT_FALSE(EditSys::ObjectMarkVertices);
    // Marked twice, drawn once.
    EditSys::MarkObject(true, true);
    const QImage once = Snapshot();
    // Since a repeated drawing erases, a second mark that was not ignored would make the marks
    // disappear.
    EditSys::MarkObject(true, true);
    EXPECT_EQ(Snapshot(), once);
    EditSys::UnmarkObject(true, true);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(Marks, ManyVisibleVerticesAreThinnedAndLoseTheirDraft)
{
    const int32_t savedMode = WorkMode;
    WorkMode = 18;
    // The 1200 vertices should be thinned to the 600 with even indexes.
    Line(1200);   // 1,200 visible vertices in the edit-object mode: every second one
    const QImage before = Snapshot();
    EditSys::MarkObject2(LMain, true, true);
    const QImage thinned = Snapshot();
    // This takes the marks off again, so that the vertices marked one by one start from the same
    // image. Equal results then show both the thinning and that the draft asked for was left out.
    EditSys::MarkObject2(LMain, true, true);
    for (uint32_t i = 0; i < LMain.nItem; i += 2)
        EditSys::MarkPoint(LMain, i, false);
    const QImage even = Snapshot();
    for (uint32_t i = 0; i < LMain.nItem; i += 2)
        EditSys::MarkPoint(LMain, i, false);
    WorkMode = savedMode;
    EXPECT_NE(thinned, before);
    EXPECT_EQ(thinned, even);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(Marks, HideMarkTakesTheMarksOffAndMarkBringsThemBack)
{
    UseSymbol(otLine);
    CurveModeChangeToStraightLineMode = true;
    Drag({100, 100}, {100, 100});
    Drag({200, 150}, {200, 150});
    DrCurve::TerminateLine();
    ASSERT_NE(SingleSelectedObject, 0u);
    const int32_t savedMode = WorkMode;
    const bool savedStretch = ObjectStretch;
    WorkMode = 18;
    ObjectStretch = true;
    // Finishing the line leaves it marked, so the marks are removed before the reference image is
    // taken.
    EditSys::UnmarkObject();
    const QImage before = Snapshot();
    EditSys::MarkObject();
    EditSys::MarkStretch();
    const QImage marked = Snapshot();
    EditSys::HideMark();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(EditSys::StretchMarked);
    // ObjectMarked stays true while the marks are hidden, although the image is bare.
    // StretchMarked is cleared, so Mark brings back the object's marks and the stretch frame has
    // to be marked again separately.
    EXPECT_TRUE(EditSys::ObjectMarked);
    EditSys::Mark();
    const QImage again = Snapshot();
    EXPECT_NE(again, before);
    EXPECT_NE(again, marked);   // all but the stretch frame
    EditSys::MarkStretch();
    EXPECT_EQ(Snapshot(), marked);
    EditSys::UnmarkStretch();
    EditSys::UnmarkObject();
    EXPECT_EQ(Snapshot(), before);
    WorkMode = savedMode;
    ObjectStretch = savedStretch;
}

TEST_F(Marks, AGroupIsFramedOnce)
{
    UseSymbol(otLine);
    CurveModeChangeToStraightLineMode = true;
    const auto draw = [&](QPoint a, QPoint b) {
        Drag(a, a);
        Drag(b, b);
        DrCurve::TerminateLine();
        return CurrentKmd->nIndex;
    };
    const uint32_t a = draw({60, 60}, {120, 100}), b = draw({200, 180}, {260, 220});
    for (uint32_t l : {a, b}) {
        ASSERT_TRUE(CurrentKmd->GetObjectIndex(l, false));
        // The group is set through MainObjectIndex, which GetObjectIndex has just filled for this
        // object and SaveObjectIndex writes back.
        MainObjectIndex.Group = 7;
        ASSERT_TRUE(CurrentKmd->SaveObjectIndex(l));
    }
    CurrentKmd->GroupList.Add(QStringLiteral("\tn7"));
    EditSys::UnmarkObject();
    ObjectIteration::DeselectAllObjects();
    ObjectIteration::ToggleObjectSelection(a);
    ObjectIteration::ToggleObjectSelection(b);
    LRect group;
    ASSERT_TRUE(EditSys::GroupExtent(7, group));
    const QImage before = Snapshot();
    EditSys::MarkMulti();
    const QImage framed = Snapshot();
    const QPoint outer = Zelk2ScreenPoint(TPoint{group.x2, group.y1});
    // The corner of the first object's own extent lies apart from that of the group. It must stay
    // unchanged, which shows one frame around both objects and not one around each.
    const QPoint innerA = Zelk2ScreenPoint(TPoint{CurrentKmd->Entry(a)->rc.x2, CurrentKmd->Entry(a)->rc.y1});
    EXPECT_NE(framed.pixel(outer), before.pixel(outer));
    EXPECT_EQ(framed.pixel(innerA), before.pixel(innerA));
    EditSys::UnmarkMulti();
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(Marks, TheLivePreviewDraftIsAsWideAsTheSymbolsLine)
{
    const bool savedPreview = LivePreview;
    TLineSym line{};
    line.SymNum = 201000;
    line.Otp = otLine;
    CurrentKmd->Symbols->ActSym = &line;
    LMain.Init(line.SymNum, otLine, 0, 0);
    LMain.AddPoint(Map({100, 150}));
    LMain.AddPoint(Map({300, 150}));
    struct Case {
        bool preview;
        int32_t pixels;   // wanted on the screen
    };
    // Without the preview a symbol 5 pixels wide still gives a draft of one pixel. With it the
    // draft is about 5 pixels wide, and a width of 0 is raised to 1 so that the line stays
    // visible.
    for (const Case c : {Case{false, 5}, Case{true, 5}, Case{true, 0}}) {
        SCOPED_TRACE(testing::Message() << c.preview << " " << c.pixels);
        LivePreview = c.preview;
        // LineWidth counts steps of 256 coordinate units, hence the division here and the
        // multiplication when the expected width is worked out.
        line.LineWidth = int16_t(Screen2ZelkDistance(c.pixels) / 256);
        const int32_t want = c.preview ? std::max(1, Zelk2ScreenDistance(line.LineWidth * 256)) : 1;
        const QImage before = Snapshot();
        EditSys::MarkDraft();
        const QImage drawn = Snapshot();
        EditSys::MarkDraft();
        EXPECT_EQ(Snapshot(), before);
        // The draft runs level at y 150, so the changed pixels in the single column at x 200, from
        // y 120 to 179, are its thickness.
        const int32_t across = Changed(drawn, before, QRect(200, 120, 1, 60));
        if (want == 1)
            EXPECT_EQ(across, 1);
        else
            EXPECT_NEAR(across, want, 1);
    }
    LivePreview = savedPreview;
    // ActSym points at a local variable of this test and must be cleared before that goes out of
    // scope.
    CurrentKmd->Symbols->ActSym = nullptr;
}

// A hole drawn into the selected area with cut hole.
TEST_F(CurveTool, CutHoleAddsARingAndAHoleOfTwoLeavesTheArea)
{
    CurveModeChangeToStraightLineMode = true;
    UseSymbol(otArea);
    Drag({40, 40}, {40, 40});
    Drag({380, 40}, {380, 40});
    Drag({210, 300}, {210, 300});
    DrCurve::TerminateLine();
    const uint32_t l = CurrentKmd->nIndex;
    ASSERT_EQ(Stored(l).nItem, 3u);
    ASSERT_EQ(SingleSelectedObject, l);
    const auto hole = [&](std::vector<QPoint> clicks) {
        Work::Tools()[8].Close();
        Work::Tools()[8].Init(DrawTool::pCutHole, false);
        // Opening the tool for a hole must have loaded the selected triangle into LMain.
        ASSERT_EQ(LMain.nItem, 3u);
        for (QPoint p : clicks)
            Drag(p, p);
        DrCurve::TerminateLine();
        EXPECT_TRUE(ObjectFinished);
    };
    // Two clicks do not make a ring, so the hole is dropped and the area keeps its three points.
    hole({{180, 100}, {240, 100}});
    EXPECT_EQ(Stored(l).nItem, 3u);
    EXPECT_EQ(CurrentKmd->nIndex, l);
    hole({{180, 100}, {240, 100}, {210, 160}});
    const TZelkObject o = Stored(l);
    ASSERT_EQ(o.nItem, 6u);
    // Only the first point of the new ring carries the flag; the three hole points follow the
    // three of the outline in the same object, whose index does not change.
    EXPECT_EQ(o.Poly[3].y & HoleFlag, HoleFlag);
    EXPECT_EQ(o.Poly[4].y & HoleFlag, 0);
    EXPECT_EQ(CurrentKmd->nIndex, l);
    ASSERT_TRUE(Undo::CanUndo());
    Undo::MakeUndo();
    EXPECT_EQ(Stored(l).nItem, 3u);
}

TEST_F(CurveTool, CutAreaAndReshapeRefuseUntilTheyExist)
{
    CurveModeChangeToStraightLineMode = true;
    UseSymbol(otArea);
    Drag({40, 40}, {40, 40});
    Drag({380, 40}, {380, 40});
    Drag({210, 300}, {210, 300});
    DrCurve::TerminateLine();
    const uint32_t objects = CurrentKmd->nIndex;
    // The tool is closed and opened again for each purpose. A click within the triangle must then
    // leave it idle, with no object added.
    for (int32_t purpose : {DrawTool::pCutArea, DrawTool::pReshape}) {
        SCOPED_TRACE(purpose);
        Work::Tools()[8].Close();
        Work::Tools()[8].Init(purpose, false);
        Drag({100, 100}, {100, 100});
        EXPECT_EQ(DrCurve::CurveStatus, DrCurve::st_Idle);
        EXPECT_EQ(CurrentKmd->nIndex, objects);
    }
}

// Appending and following with the follow mode.
TEST_F(CurveTool, AppendingContinuesTheLineAndStoresItInPlace)
{
    CurveModeChangeToStraightLineMode = true;
    UseSymbol(otLine);
    Drag({60, 200}, {60, 200});
    Drag({160, 200}, {160, 200});
    DrCurve::TerminateLine();
    const uint32_t l = CurrentKmd->nIndex;
    Move({60, 200});
    // Shift is held on the first vertex of the line, so the appending has to run from the front.
    QTest::mousePress(Child->WorkWin, Qt::LeftButton, Qt::ShiftModifier, {60, 200});
    QTest::mouseRelease(Child->WorkWin, Qt::LeftButton, Qt::ShiftModifier, {60, 200});
    EXPECT_TRUE(IsAppending);
    EXPECT_TRUE(AppendReversed);
    Drag({60, 100}, {60, 100});
    DrCurve::TerminateLine();
    EXPECT_EQ(CurrentKmd->nIndex, l);
    // The new point ends up before the old first vertex, and the line keeps its direction although
    // it was extended from its start.
    ExpectCoordinates(Stored(l), {{Map({60, 100}), 0, 0}, {Map({60, 200}), 0, 0}, {Map({160, 200}), 0, 0}});
}

TEST_F(CurveTool, FollowingTakesOverTheFollowedVertices)
{
    CurveModeChangeToStraightLineMode = true;
    LMain.Init(symGraphicObject, otLine, 0, 0);
    // The line to be followed has a middle vertex at x 170 that is never clicked, so finding it in
    // the result shows that it was taken over.
    for (QPoint p : {QPoint(120, 150), QPoint(170, 150), QPoint(220, 150)})
        LMain.AddPoint(Map(p));
    LMain.Col = 1;
    LMain.LineWidth = 20;
    ASSERT_TRUE(CurrentKmd->AppendObject(0, 0, 1, true, true));
    UseSymbol(otLine);
    Drag({100, 150}, {100, 150});
    EXPECT_EQ(DrCurve::CurveStatus, DrCurve::st_StraightLineVertex);
    Move({120, 150});
    QTest::mousePress(Child->WorkWin, Qt::LeftButton, Qt::ControlModifier, {120, 150});
    EXPECT_EQ(DrCurve::CurveStatus, DrCurve::st_Follow);
    Move({220, 150});
    QTest::mouseRelease(Child->WorkWin, Qt::LeftButton, Qt::ControlModifier, {220, 150});
    // Only mouse events are sent, with no release of the key, so the shared key state is cleared
    // by hand before the next straight click.
    CtrlDown = false;
    EXPECT_EQ(DrCurve::CurveStatus, DrCurve::st_FollowEnd);
    Drag({220, 250}, {220, 250});
    DrCurve::TerminateLine();
    // The vertices where the following begins and ends become corners, while the one taken over
    // between them has no flag.
    ExpectCoordinates(Stored(CurrentKmd->nIndex), {{Map({100, 150}), 0, 0},
                                                   {Map({120, 150}), 0, CornerFlag},
                                                   {Map({170, 150}), 0, 0},
                                                   {Map({220, 150}), 0, CornerFlag},
                                                   {Map({220, 250}), 0, 0}});
}

TEST_F(CurveTool, TheFinishJoinsAndTakesBackADeclinedCourseObject)
{
    CurveModeChangeToStraightLineMode = true;
    UseSymbol(otLine);
    int joins = 0;
    bool shown = false;
    DrawServices::Hooks().AutoJoin = [&] { ++joins; };
    // Returning false plays the user who declines the dialog; the line just drawn must then
    // vanish, and its selection and marks with it.
    DrawServices::Hooks().CheckAndAddCsObjectCommand = [&](bool showDialog) {
        shown = showDialog;
        return false;
    };
    AutoJoin = true;
    const uint32_t before = LiveObjects();
    Drag({60, 200}, {60, 200});
    Drag({160, 200}, {160, 200});
    DrCurve::TerminateLine();
    EXPECT_EQ(joins, 1);
    EXPECT_TRUE(shown);
    EXPECT_EQ(LiveObjects(), before);
    EXPECT_EQ(SingleSelectedObject, 0u);
    EXPECT_FALSE(EditSys::ObjectMarked);
    EXPECT_TRUE(ObjectFinished);
}

}


namespace {

TEST_F(CurveTool, UpdateObjectRedrawsOnlyAPreparedPendingChange)
{
    RedrawBackground = true;
    const bool savedPrepared = ObjectChangePrepared;
    const TMainObjectIndex savedNow = MainObjectIndex, savedOld = OldMainObjectIndex;
    const TPoint a = Map({100, 100}), b = Map({140, 60});
    MainObjectIndex.rc = LRect{a.x, a.y, b.x, b.y};
    OldMainObjectIndex.rc = MainObjectIndex.rc;
    OldMainObjectIndex.Index = 1;
    struct Case {
        bool changed, prepared, redraws;
    };
    // Either condition alone must not redraw. Only a change that is both pending and prepared
    // does.
    for (const Case c : {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.changed << c.prepared);
        Settle();
        // Cleared after the outstanding events have run, so a pending paint found below can only
        // come from UpdateObject.
        Child->Act.PaintPending = false;
        ObjectChanged = c.changed;
        ObjectChangePrepared = c.prepared;
        EditSys::UpdateObject();
        EXPECT_EQ(Child->Act.PaintPending, c.redraws);
        // The change is used up by the redraw alone: when it was not prepared, ObjectChanged stays
        // true and the change remains pending.
        EXPECT_EQ(ObjectChanged, c.changed && !c.redraws);
    }
    Settle();
    ObjectChangePrepared = savedPrepared;
    MainObjectIndex = savedNow;
    OldMainObjectIndex = savedOld;
}

}
