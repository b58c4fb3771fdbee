// The freehand and straight-line tool, driven by synthetic calls and by
// mouse, tablet and key events on the work window: sampling, the stored
// objects, smoothing, Tab, undo and the marks left behind.
#include <gtest/gtest.h>

#include <QTabletEvent>
#include <QPointingDevice>

#include "geometry/LineSys.h"
#include "geometry/PolylineToCurve.h"
#include "support/ui/WorkWindowFixture.h"
#include "tools/DrCurve.h"
#include "tools/DrFree.h"
#include "tools/Follow.h"
#include "tools/ToolTestObjects.h"

namespace {

using ZelkTest::Mm;

// Tests reach the tool in two ways: Down, Up and MoveTo call DrFree directly after setting
// CursorPosMap, while Tablet and the inherited Drag, Move and Key go through the work window. Both
// end in the same globals, LMain and DrFree::FreeStatus, so a test can read its result there in
// either case.
class FreeTool : public ZelkTest::TWorkWindowFixture {
protected:
    void SetUp() override
    {
        ZelkTest::TWorkWindowFixture::SetUp();
        // The order here must match the std::tie in TearDown. Three of the values are bool, so two
        // of them exchanged would still compile and would be restored into each other's setting.
        SavedSettings = {FreehandToCurve, CloseAreasObjectsWhenDrawing, FreehandModeForTablets, SmoothFreehandDrawing,
                         ToCurveTolerance};
        FreehandToCurve = false;
        CloseAreasObjectsWhenDrawing = false;
        FreehandModeForTablets = false;
        SmoothFreehandDrawing = 0;
        // Both tools are installed because the Tab test starts in the curve tool and continues in
        // this one.
        DrFree::Install();
        DrCurve::Install();
        // A test that picks no symbol of its own, such as the undo test, starts with a line in
        // freehand mode from here.
        UseSymbol(otLine, false);
    }
    void TearDown() override
    {
        // A test that stops at a failed assertion can leave an object open, so the tool is closed
        // first if it is still active. The states and ranges below are static and would otherwise
        // carry over into the next test.
        if (ActTool == 3)
            DrFree::DrFreeClose();
        DrFree::FreeStatus = DrFree::st_Idle;
        DrCurve::CurveStatus = DrCurve::st_Idle;
        PolylineToCurve::FreehandRanges.clear();
        Follow::Reset();
        DrawTool::DpiScale = 0;
        IsAppending = AppendReversed = false;
        std::tie(FreehandToCurve, CloseAreasObjectsWhenDrawing, FreehandModeForTablets, SmoothFreehandDrawing,
                 ToCurveTolerance) = SavedSettings;
        ZelkTest::TWorkWindowFixture::TearDown();
    }
    // The active symbol of a line or area and the tool in freehand or straight mode.
    void UseSymbol(uint8_t otp, bool straight)
    {
        // ActSym points at this member, not at a copy made here, so Sym has to live as long as the
        // tool can still look at its symbol.
        Sym = TBaseSym{};
        Sym.SymNum = otp == otArea ? 401000 : 201000;
        Sym.Otp = otp;
        CurrentKmd->Symbols->ActSym = &Sym;
        Work::CloseWorkMode();
        // The mode numbers are 8 for straight lines and 7 for freehand; the Tab test expects the
        // same two values in WorkMode after its key presses.
        WorkMode = LineMode = straight ? 8 : 7;
        Work::Tools()[3].Init(0, straight);
        // A failed fatal assertion leaves only this helper. The calling test runs on, with the
        // failure already recorded.
        ASSERT_EQ(ActTool, 3);
    }
    // The synthetic events of the window.
    void At(QPoint p) { CursorPosMap = Map(p); }
    // DrFreeLDown takes no position, so the cursor must be in CursorPosMap before the call; the
    // same holds for Up.
    void Down(QPoint p)
    {
        At(p);
        DrFree::DrFreeLDown();
    }
    void Up(QPoint p)
    {
        At(p);
        DrFree::DrFreeLUp();
    }
    // The move has two halves: DrFreeMove1 runs while CursorPosMap still holds the old position,
    // DrFreeMove2 once it holds the new one. Setting the position before the first half would hide
    // the old cursor from it.
    void MoveTo(QPoint p)
    {
        DrFree::DrFreeMove1();
        At(p);
        DrFree::DrFreeMove2();
    }
    // Gives the vertices of the open object back in window pixels, so that one expected list can
    // serve at different zooms.
    std::vector<QPoint> VertexPixels() const
    {
        std::vector<QPoint> v;
        for (uint32_t i = 0; i < LMain.nItem; ++i)
            v.push_back(Pixel(LMain.Poly[i]));
        return v;
    }
    uint32_t LiveObjects() { return ToolTests::LiveObjects(*CurrentKmd); }
    // Qt separates the button that caused an event from the buttons held after it: a release still
    // names the left button but reports none held. sendEvent handles the event before it returns,
    // so the event may live on the stack.
    void Tablet(QEvent::Type type, QPoint p)
    {
        QWidget* w = Child->WorkWin;
        const Qt::MouseButtons buttons = type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton;
        QTabletEvent e(type, QPointingDevice::primaryPointingDevice(), QPointF(p), QPointF(w->mapToGlobal(p)), 0.5,
                       0, 0, 0, 0, 0, {}, Qt::LeftButton, buttons);
        QApplication::sendEvent(w, &e);
    }

    TBaseSym Sym{};
    std::tuple<bool, bool, bool, int32_t, int32_t> SavedSettings;
};

// A vertex is added one move late: a move makes a pending point, and a later move in another
// direction turns it into a vertex. That is why the last move of a case is missing from its
// expected vertices. In the first case the move to (120, 110) stores (105, 100) and is itself
// still pending.
TEST_F(FreeTool, SamplingTakesThePendingPointOnlyWhenTheDirectionChanges)
{
    struct Case {
        const char* what;
        double zoom, dpiScale;
        std::vector<QPoint> moves;
        std::vector<QPoint> vertices;
    };
    const QPoint s(100, 100);
    // The last two cases use the same moves. At density 1 the step from (100, 100) to (103, 102)
    // counts and becomes a vertex. At density 2 it is below four pixels and is dropped, so (106,
    // 103) is the first vertex after the start.
    const Case cases[] = {
        {"a horizontal run keeps its first candidate", 1, 1, {{105, 100}, {110, 100}, {115, 100}, {120, 110}},
         {s, {105, 100}}},
        {"a vertical run likewise", 1, 1, {{100, 105}, {100, 110}, {100, 118}, {90, 125}}, {s, {100, 105}}},
        {"exactly half-way stays pending", 1, 1, {{104, 102}, {108, 104}, {112, 110}}, {s, {104, 102}}},
        {"within two pixels nothing moves", 1, 1, {{102, 101}, {105, 103}, {106, 104}, {110, 100}}, {s, {105, 103}}},
        {"zoomed in the pixels decide", 2, 1, {{105, 100}, {110, 100}, {115, 100}, {120, 110}}, {s, {105, 100}}},
        {"one pixel density", 1, 1, {{103, 102}, {106, 103}, {108, 104}, {112, 100}}, {s, {103, 102}, {106, 103}}},
        {"twice the density: a four-pixel step", 1, 2, {{103, 102}, {106, 103}, {108, 104}, {112, 100}},
         {s, {106, 103}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Zoom and density are set before the tool is started and before any pixel is mapped,
        // since At converts pixels with the view in force at that moment.
        CurrentKmd->View->Zoom = c.zoom;
        Work::ScaleActWork();
        DrawTool::DpiScale = c.dpiScale;
        UseSymbol(otLine, false);
        // Press and release at one place are a click, after which tracing goes on without a button
        // held.
        Down(s);
        Up(s);
        ASSERT_EQ(DrFree::FreeStatus, DrFree::st_Curved);
        for (QPoint p : c.moves)
            MoveTo(p);
        EXPECT_EQ(VertexPixels(), c.vertices);
        DrFree::DrFreeClose();
    }
    // The same pixels are twice as close on the map when zoomed in twice.
    CurrentKmd->View->Zoom = 1;
    Work::ScaleActWork();
}

// FlagsY holds the bits expected on top of the coordinate in y. x is compared as it is, so a flag
// there would fail the test.
struct TWant {
    QPoint At;
    int32_t FlagsY;
};

// The first drag gives two vertices, each later drag only its end. The later drags begin at P, far
// from the last vertex, to show that the place of the press does not matter; the closing click at
// P adds no vertex either.
TEST_F(FreeTool, StraightSegmentsAreDraggedAndAClickFinishes)
{
    const QPoint A(60, 60), B(200, 80), C(220, 220), P(300, 250);
    struct Case {
        const char* what;
        uint8_t otp;
        bool closeAreas;
        int segments;   // drags after the first one
        bool stored;
        std::vector<TWant> want;
    };
    // A corner is expected where two segments meet, so at B as soon as there is a C. The last
    // vertex gets one only in an area that is closed while drawing, where the closing side meets
    // it.
    const Case cases[] = {
        {"a line of three", otLine, false, 1, true, {{A, 0}, {B, CornerFlag}, {C, 0}}},
        {"a line of two", otLine, false, 0, true, {{A, 0}, {B, 0}}},
        {"an area of two is not stored", otArea, false, 0, false, {}},
        {"an area closed while drawing: a corner at its end", otArea, true, 1, true,
         {{A, 0}, {B, CornerFlag}, {C, CornerFlag}}},
        {"an area otherwise without", otArea, false, 1, true, {{A, 0}, {B, CornerFlag}, {C, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CloseAreasObjectsWhenDrawing = c.closeAreas;
        UseSymbol(c.otp, true);
        const uint32_t before = CurrentKmd->nIndex;
        Drag({A, (A + B) / 2, B});
        EXPECT_EQ(DrFree::FreeStatus, DrFree::st_Straight);
        if (c.segments > 0)
            Drag({P, (B + C) / 2, C});
        Drag({P, P});
        EXPECT_EQ(DrFree::FreeStatus, DrFree::st_Idle);
        EXPECT_TRUE(ObjectFinished);
        EXPECT_FALSE(DraftMarked);
        if (!c.stored) {
            EXPECT_EQ(CurrentKmd->nIndex, before);
            EXPECT_EQ(SingleSelectedObject, 0u);
            continue;
        }
        ASSERT_EQ(CurrentKmd->nIndex, before + 1);
        const TZelkObject o = Stored(before + 1);
        EXPECT_EQ(o.Otp, c.otp);
        ASSERT_EQ(o.nItem, c.want.size());
        for (size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_EQ(o.Poly[i], (TPoint{Map(c.want[i].At).x, Map(c.want[i].At).y | c.want[i].FlagsY})) << i;
        }
        EXPECT_EQ(SingleSelectedObject, before + 1);
    }
}

// Between the presses of straight lines the next segment follows the
// cursor from the last vertex; each move takes the one before away, and
// Backspace and the finish leave no line behind.
TEST_F(FreeTool, InStraightModeTheNextSegmentFollowsTheCursor)
{
    UseSymbol(otLine, true);
    const QImage before = Child->WorkWin->Image.copy();
    const QPoint A(60, 60), B(200, 80);
    Drag({A, (A + B) / 2, B});
    ASSERT_EQ(DrFree::FreeStatus, DrFree::st_Straight);
    Work::ReleaseEditDC();
    const QImage segment = Child->WorkWin->Image.copy();
    // Counts the pixels that differ from the picture with only the first segment, at nine places
    // between the two ends. From B to C, k = 5 looks at (210, 150). The tests ask for 8 of 9,
    // which leaves room for one place where rounding misses the line.
    auto changedAlong = [this, &segment](QPoint from, QPoint to) {
        int changed = 0;
        for (int k = 1; k < 10; ++k) {
            const QPoint p = from + (to - from) * k / 10;
            changed += Child->WorkWin->Image.pixel(p) != segment.pixel(p);
        }
        return changed;
    };
    const QPoint C(220, 220), D(60, 250);
    Move(C);
    Work::ReleaseEditDC();
    EXPECT_GE(changedAlong(B, C), 8) << "no rubber segment from the last vertex to the cursor";
    Move(D);
    Work::ReleaseEditDC();
    EXPECT_EQ(changedAlong(B, C), 0) << "the segment of the move before stayed";
    EXPECT_GE(changedAlong(B, D), 8);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(DrFree::FreeStatus, DrFree::st_Idle);
    Work::ReleaseEditDC();
    EXPECT_EQ(Child->WorkWin->Image, before);
}

// Two drags give three vertices. The first Backspace leaves two and the tool stays in straight
// mode; the second would leave a single point, so the whole object goes and nothing is stored.
TEST_F(FreeTool, BackspaceTakesBackSegmentsAndTheObject)
{
    UseSymbol(otLine, true);
    const QImage before = Child->WorkWin->Image.copy();
    Drag({{60, 60}, {120, 70}, {200, 80}});
    Drag({{300, 250}, {210, 150}, {220, 220}});
    ASSERT_EQ(LMain.nItem, 3u);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(LMain.nItem, 2u);
    EXPECT_EQ(DrFree::FreeStatus, DrFree::st_Straight);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(DrFree::FreeStatus, DrFree::st_Idle);
    EXPECT_TRUE(ObjectFinished);
    EXPECT_EQ(LiveObjects(), 0u);
    Work::ReleaseEditDC();
    EXPECT_EQ(Child->WorkWin->Image, before);
}

// A drag with equal ends serves as a click. The move to (250, 90) and the click there must give
// one vertex between them, hence exactly two points in the stored line.
TEST_F(FreeTool, AFreehandClickStartsTracingAndTheNextClickThereFinishes)
{
    struct Case {
        const char* what;
        uint8_t otp;
        bool stored;
    };
    for (const Case c : {Case{"a line of two is stored", otLine, true}, Case{"an area of two is not", otArea, false}}) {
        SCOPED_TRACE(c.what);
        UseSymbol(c.otp, false);
        const uint32_t before = CurrentKmd->nIndex;
        Move({80, 80});
        Drag({{80, 80}, {80, 80}});
        EXPECT_EQ(DrFree::FreeStatus, DrFree::st_Curved);
        Move({250, 90});
        Drag({{250, 90}, {250, 90}});
        EXPECT_EQ(DrFree::FreeStatus, DrFree::st_Idle);
        EXPECT_EQ(CurrentKmd->nIndex, before + (c.stored ? 1 : 0));
        if (c.stored) {
            const TZelkObject o = Stored(before + 1);
            ASSERT_EQ(o.nItem, 2u);
            EXPECT_EQ(o.Poly[0], Map({80, 80}));
            EXPECT_EQ(o.Poly[1], Map({250, 90}));
        }
    }
}

// A zig-zag stroke, smoothed by the strength of the setting.
TEST_F(FreeTool, EachPartIsThinnedWithTheSettingsStrength)
{
    std::vector<QPoint> stroke;
    // The heights alternate and drift, 154, 150, 156 for the first three points, so that the
    // direction keeps changing and sampling leaves enough vertices to thin.
    for (int k = 1; k <= 40; ++k)
        stroke.push_back({60 + 6 * k, 150 + ((k % 2) ? 3 : -2) + (k % 7)});
    std::vector<std::vector<TPoint>> results;
    for (int32_t smooth : {0, 1, 2}) {
        SCOPED_TRACE(smooth);
        SmoothFreehandDrawing = smooth;
        UseSymbol(otLine, false);
        Down({60, 150});
        Up({60, 150});
        for (QPoint p : stroke)
            MoveTo(p);
        ASSERT_EQ(PolylineToCurve::FreehandRanges.size(), 1u);
        // What the thinning gives for this strength on the traced part.
        TZelkObject traced;
        // Copied before the press, so that the end point in the copy is added by the test alone
        // and cannot be there twice.
        traced.CopyFrom(LMain);
        const QPoint end = stroke.back() + QPoint(5, 20);
        At(end);
        DrFree::DrFreeLDown();
        traced.AddPoint(Map(end));
        // This variable of LineSys is separate from the setting of the same name. It goes back to
        // 1 before the release, so the tool has to pass on the setting itself; a tool that did not
        // would thin with 1 in the rounds for 0 and 2.
        LineSys::SmoothFreehandDrawing = smooth;
        LineSys::RemoveCollinearPoints(traced, 0, int32_t(traced.nItem - 1));
        LineSys::SmoothFreehandDrawing = 1;
        DrFree::DrFreeLUp();
        ASSERT_EQ(DrFree::FreeStatus, DrFree::st_Idle);
        const TZelkObject o = Stored(CurrentKmd->nIndex);
        ASSERT_EQ(o.nItem, traced.nItem);
        std::vector<TPoint> got;
        for (uint32_t i = 0; i < o.nItem; ++i) {
            EXPECT_EQ(o.Poly[i], traced.Poly[i]) << i;
            got.push_back(o.Poly[i]);
        }
        results.push_back(got);
    }
    // Without this difference the stroke might be too smooth for the strength to matter, and the
    // comparison above would prove little.
    EXPECT_NE(results[0], results[2]);
}

// The trace is half an ellipse from (60, 200) over a top at y = 100. The cast to int cuts the last
// x to 359, so the finishing click at (360, 200) is a point of its own.
TEST_F(FreeTool, FreehandToCurveFitsCurvesThroughTheTracedPoints)
{
    FreehandToCurve = true;
    ToCurveTolerance = 100;
    UseSymbol(otLine, false);
    Down({60, 200});
    Up({60, 200});
    std::vector<TPoint> traced;
    for (int k = 1; k <= 60; ++k) {
        const double a = k * 3.14159 / 60;
        MoveTo(QPoint(60 + int(150 - 150 * std::cos(a)), 200 - int(100 * std::sin(a))));
    }
    for (uint32_t i = 0; i < LMain.nItem; ++i)
        traced.push_back(LMain.Poly[i]);
    Down({360, 200});
    Up({360, 200});
    const TZelkObject o = Stored(CurrentKmd->nIndex);
    bool curves = false;
    for (uint32_t i = 0; i < o.nItem; ++i)
        curves = curves || (o.Poly[i].x & Bez1Flag);
    EXPECT_TRUE(curves);
    // The trace was read before the finishing click, so the fitted curve must have fewer points
    // even than the trace without its end.
    EXPECT_LT(o.nItem, traced.size());
    EXPECT_EQ(o.Poly[0], traced.front());
    EXPECT_EQ(o.Poly[o.nItem - 1], Map({360, 200}));
}

// With the tablet setting on, the press starts tracing and the lift ends it, with no second click.
// A tap has one point only and must leave neither an object nor a changed pixel.
TEST_F(FreeTool, ATabletTapStoresNothingAndAStrokeIsStoredAtTheLift)
{
    FreehandModeForTablets = true;
    UseSymbol(otLine, false);
    const uint32_t before = CurrentKmd->nIndex;
    const QImage image = Child->WorkWin->Image.copy();
    Tablet(QEvent::TabletPress, {100, 100});
    EXPECT_EQ(DrFree::FreeStatus, DrFree::st_Curved);
    Tablet(QEvent::TabletRelease, {100, 100});
    Settle();
    EXPECT_EQ(DrFree::FreeStatus, DrFree::st_Idle);
    EXPECT_TRUE(ObjectFinished);
    EXPECT_FALSE(DraftMarked);
    EXPECT_EQ(CurrentKmd->nIndex, before);
    Work::ReleaseEditDC();
    EXPECT_EQ(Child->WorkWin->Image, image);
    Tablet(QEvent::TabletPress, {100, 100});
    for (QPoint p : {QPoint(110, 104), QPoint(120, 112), QPoint(130, 125), QPoint(140, 140), QPoint(150, 160)})
        Tablet(QEvent::TabletMove, p);
    Tablet(QEvent::TabletRelease, {150, 160});
    Settle();
    ASSERT_EQ(CurrentKmd->nIndex, before + 1);
    // Sampling decides how many of the five moves become vertices, so only the minimum and the
    // start are fixed here.
    EXPECT_GE(Stored(before + 1).nItem, 2u);
    EXPECT_EQ(Stored(before + 1).Poly[0], Map({100, 100}));
}

TEST_F(FreeTool, TabInTheMiddleContinuesTheObjectAndStoresItOnce)
{
    // Curve (straight clicks) → straight → freehand.
    CurveModeChangeToStraightLineMode = true;
    // Set up by hand because UseSymbol starts tool 3, while this test has to begin in the curve
    // tool.
    Sym = TBaseSym{};
    Sym.SymNum = 201000;
    Sym.Otp = otLine;
    CurrentKmd->Symbols->ActSym = &Sym;
    Work::CloseWorkMode();
    WorkMode = LineMode = 13;
    Work::Tools()[8].Init(0, false);
    const uint32_t before = CurrentKmd->nIndex;
    const QPoint A(60, 60), B(150, 60), C(200, 150), D(300, 160);
    Move(A);
    Drag({A, A});
    Move(B);
    Drag({B, B});
    ASSERT_EQ(LMain.nItem, 2u);
    Key(Qt::Key_Tab);
    ASSERT_EQ(ActTool, 3);
    EXPECT_EQ(WorkMode, 8);
    EXPECT_EQ(DrFree::FreeStatus, DrFree::st_Straight);
    // The drag starts away from B, yet only C is added: the object taken over from the curve tool
    // continues from its last vertex.
    Drag({{250, 250}, {180, 120}, C});
    EXPECT_EQ(LMain.nItem, 3u);
    Key(Qt::Key_Tab);
    EXPECT_EQ(WorkMode, 7);
    EXPECT_EQ(DrFree::FreeStatus, DrFree::st_Curved);
    Move(D);
    Drag({D, D});
    EXPECT_EQ(DrFree::FreeStatus, DrFree::st_Idle);
    ASSERT_EQ(CurrentKmd->nIndex, before + 1);
    const TZelkObject o = Stored(before + 1);
    ASSERT_EQ(o.nItem, 4u);
    EXPECT_EQ(o.Poly[0], Map(A));
    // The flags are masked off because B joins two parts; the test leaves open which flags it
    // carries.
    EXPECT_EQ((TPoint{o.Poly[1].x & CoordinateMask, o.Poly[1].y & CoordinateMask}), Map(B));
    EXPECT_EQ(o.Poly[3], Map(D));
}

TEST_F(FreeTool, UndoRemovesTheFreehandObjectRedoBringsItBackAndNoMarkStays)
{
    const QImage before = Child->WorkWin->Image.copy();
    Move({80, 80});
    Drag({{80, 80}, {80, 80}});
    for (QPoint p : {QPoint(100, 90), QPoint(120, 110), QPoint(150, 120), QPoint(170, 160), QPoint(200, 170)})
        Move(p);
    // Closing the tool in the middle of a trace, without a finishing click, stores the object.
    Work::CloseWorkMode();
    ASSERT_EQ(LiveObjects(), 1u);
    const uint32_t l = CurrentKmd->nIndex;
    ASSERT_TRUE(Undo::CanUndo());
    Undo::MakeUndo();
    Settle();
    EXPECT_EQ(LiveObjects(), 0u);
    // Selection marks are drawn into the same picture, so they are removed before it is compared
    // with the empty one.
    EditSys::UnmarkObject();
    Work::ReleaseEditDC();
    EXPECT_EQ(Child->WorkWin->Image, before);
    ASSERT_TRUE(Undo::CanRedo());
    Undo::MakeRedo();
    EXPECT_EQ(LiveObjects(), 1u);
    EXPECT_TRUE(ObjectIteration::IsObjectSelected(l));
}

}
