// Mouse, wheel and keys of the document window as the running tool sees
// them; scrolling, the zoom commands, the view history, the pan and zoom
// tool and moving the view.
#include <gtest/gtest.h>
#include <QScopeGuard>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "shell/Commands.h"
#include "shell/Toolbar.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "languages/Strings.h"
#include "platform/PlatformDC.h"
#include "platform/PlatformModal.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"
#include "tools/EditSys.h"
#include "tools/Snapping.h"
#include "window/ViewCommands.h"
#include "window/ViewDlg.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace {

// Map units in one millimetre. At zoom 1 a pixel is 8192 units, so a millimetre is 3.125 pixels
// there.
constexpr int32_t WorkInputMmUnits = 25600;

// The smallest move that counts shrinks in map units as the zoom grows. The cases sit on both
// sides of the steps: exactly 64 still gives 512 and 64.5 gives 256, while 32 belongs to the 512
// band and 31.9 falls to 768. Below 4 the distance stays at 2048.
TEST(WorkInputRules, SmallestCountedMoveByZoom) {
    struct Case {
        double zoom;
        int32_t distance;
    };
    const Case cases[] = {{64.5, 256}, {64, 512}, {32, 512}, {31.9, 768}, {16, 768}, {8, 1024},
                          {4, 1536},   {3.99, 2048}, {1, 2048}, {0.01, 2048}};
    for (const Case& c : cases)
        EXPECT_EQ(Work::MinMoveDistance(c.zoom), c.distance) << c.zoom;
}

// The lock compares the distances from the anchor, not the coordinates themselves. For (5000,
// 2100) and the anchor (4000, 2000) they are 1000 and 100, so x is kept and y goes back to 2000. A
// tie such as 512 against 512 keeps y.
TEST(WorkInputRules, AltDragKeepsTheLargerComponent) {
    struct Case {
        const char* what;
        TPoint p, anchor, locked;
    };
    const Case cases[] = {
        {"mostly horizontal", {1000, 300}, {0, 0}, {1000, 0}},
        {"mostly vertical", {-200, -900}, {0, 0}, {0, -900}},
        {"equal components move vertically", {512, -512}, {0, 0}, {0, -512}},
        {"away from the anchor", {5000, 2100}, {4000, 2000}, {5000, 2000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TPoint r = Work::AxisLocked(c.p, c.anchor);
        EXPECT_EQ(r.x, c.locked.x);
        EXPECT_EQ(r.y, c.locked.y);
    }
}

// A tool that writes down each call with the positions it sees then.
struct TWorkInputRecordingTool {
    // The positions are copied at the moment of the call, because the globals they come from are
    // overwritten by the next mouse event.
    struct TCall {
        std::string What;
        TPoint Map, OldMap;
        QPoint Pixel;
    };
    std::vector<TCall> Calls;
    std::vector<std::string> Names() const {
        std::vector<std::string> n;
        for (const TCall& c : Calls)
            n.push_back(c.What);
        return n;
    }
    // Puts the recorder into slot n of the shared tool table. The callbacks hold this object's
    // address, so it must neither move nor go away while the slot can still be called;
    // Work::ResetTools is what the fixture uses to empty the table again.
    void Install(int32_t n) {
        Work::TTool& t = Work::Tools()[size_t(n)];
        // CursorPosMap and OldCursorPosMap are globals, but the pixel belongs to the active child;
        // without one, a null point is recorded.
        auto note = [this](const char* what) {
            TMdiChild* c = Work::ActiveChild();
            Calls.push_back({what, CursorPosMap, OldCursorPosMap, c ? c->CursorPos : QPoint()});
        };
        t.Init = [n, note](int32_t, bool) {
            note("Init");
            ActTool = n;
        };
        // ActTool is cleared only if this tool is still the running one, so a late Close cannot
        // switch off a tool that has started since.
        t.Close = [n, note] {
            note("Close");
            if (ActTool == n)
                ActTool = 0;
        };
        t.LDown = [note] { note("LDown"); };
        t.Move1 = [note] { note("Move1"); };
        t.Move2 = [note] { note("Move2"); };
        t.LUp = [note] { note("LUp"); };
        // Characters are gathered apart from the call list, so a test can compare the typed text
        // as a whole.
        t.Char = [this, note](uint16_t ch) {
            note("Char");
            Chars += QChar(ch);
        };
    }
    QString Chars;
};

// Runs a real document window on a new map, with a recorder as tool 13, the tool work mode 17
// starts. Input goes in through Qt events or by calling the child's handlers directly, and the
// tests read the recorded calls, the view and the global input state. That state is shared by the
// whole program, which is why SetUp saves settings and TearDown puts so much back.
class WorkInput : public ::testing::Test {
protected:
    void SetUp() override {
        Saved = {WorkMode, LineMode};
        // The order of the seven settings here must match the std::tie in TearDown. They are all
        // bool, so a swapped pair would compile and restore the wrong values.
        Settings = {AutoScroll, LivePreview, ShowLegibilityHalo, ContextMenu, ChangeBetweenDrawingAndEditing,
                    UseMouseWheelToZoomInsteadOfScrolling, SnappingEnabled};
        // The recorder goes in after the reset, which would otherwise take it out of the table
        // again.
        Work::ResetTools();
        Edit.Install(13);
        WorkMode = 17;
        Area.resize(420, 320);
        // The hook hands out the fixture's own area, and is set before CreateNewChild so the
        // child's window has a place to go.
        Work::MdiAreaHook = [this] { return &Area; };
        Area.show();
        const QString name = Folder.File("input.kmd");
        ASSERT_TRUE(WriteNewMapFile(name, false));
        TKmd* kmd = nullptr;
        ASSERT_TRUE(OpenKmd(name, name, false, false, kmd, true));
        SetCurrentKmd(kmd);
        // A known view makes the sums in the tests simple: the map's origin is in the middle of
        // the window and one pixel is 8192 map units.
        kmd->View->Zoom = 1;
        kmd->View->Offset = TPoint{0, 0};
        TMdiChild* child = nullptr;
        ASSERT_TRUE(Work::CreateNewChild(name, child));
        Child = child;
        Child->Act.FileLoaded = true;
        Child->FormActivate();
        Settle();
        // Calls that came from activating and painting the window are dropped, so a test sees its
        // own input alone.
        Edit.Calls.clear();
    }
    void TearDown() override {
        // A pan or zoom tool left running is closed while the child and its view still exist,
        // since its close works on them.
        if (ActTool == 1)
            View::PanModeClose();
        Platform::SetModalAnswerer(nullptr);
        ZelkTest::InstallRecordingAnswerers();
        ZelkTest::ResetBoxes();
        // Child is a QPointer and becomes null if FormClose destroys the window. The delete then
        // gets a null pointer and does nothing; otherwise it frees the window here.
        if (Child) {
            Child->FormClose();
            delete Child.data();
        }
        SetDispatcher(nullptr);
        Work::MdiAreaHook = nullptr;
        Work::ShowPopupHook = nullptr;
        Work::PostInputHook = nullptr;
        Work::ToolButtonEnabledHook = nullptr;
        Work::UpdateToolBarHook = nullptr;
        Work::FillWorkModeContextHook = nullptr;
        EditSys::EditCommands() = EditSys::TEditCommands();
        ActiveWorkAreaHook = nullptr;
        // Same order as where the tuple was filled in SetUp. The tuple was taken before any test
        // changed a setting, so a test may set them freely and need not restore them.
        std::tie(AutoScroll, LivePreview, ShowLegibilityHalo, ContextMenu, ChangeBetweenDrawingAndEditing,
                 UseMouseWheelToZoomInsteadOfScrolling, SnappingEnabled) = Settings;
        WorkMode = Saved.first;
        LineMode = Saved.second;
        ActTool = 0;
        Working = Painting = false;
        MapIsOpen = false;
        MouseReleased = true;
        UserAbort = false;
        CursorPosMap = OldCursorPosMap = TPoint{};
        ShiftDown = CtrlDown = AltDown = ShiftToggle = CtrlToggle = AltToggle = false;
        LeftButtonDown = MovePending = DoubleClicked = CourseDoubleClicked = CtrlSpaceDown = false;
        AltSavedWorkMode = 0;
        TabSnapping = WrTextActive = ContinueDrawing = false;
        DrawingIdle = true;
        View::ViewToolState = 0;
        View::ViewToolLocked = false;
        View::ViewToolPreviousTool = 0;
        SingleSelectedObject = 0;
        SelectedObjectCount = 0;
        Work::ResetTools();
        SetCurrentKmd(nullptr);
        ::Act = nullptr;
    }
    // Handling events can post new ones, and painting can be left in parts, so ten rounds
    // alternate between the two. Child is tested in every round because handling events may
    // destroy it.
    void Settle() {
        for (int i = 0; i < 10; ++i) {
            QApplication::processEvents();
            if (Child)
                Child->FinishPaint();
        }
    }
    TView& V() { return *Child->MdiKmd->View; }
    // The conversion uses the global scale, which is stale after a change of zoom or offset.
    // Refreshing it first makes the result belong to the present view, so a test that needs the
    // point under the old view must ask before the change.
    TPoint MapAt(QPoint p) {
        Work::ScaleActWork();
        return Screen2Zelk(p);
    }
    QWidget* Win() { return Child->WorkWin; }
    // Sends a real wheel event, so the window's own event handling is tested as well. The delta
    // goes in as the vertical angle, where 120 is one notch; the pixel delta stays empty.
    void Wheel(int delta, Qt::KeyboardModifiers mods, QPoint at) {
        QWheelEvent e(at, Win()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods, Qt::NoScrollPhase,
                      false);
        QApplication::sendEvent(Win(), &e);
    }
    std::pair<int32_t, int32_t> Saved;
    // Seven plain bools, told apart by position alone; index 0 is AutoScroll, which the pan test
    // reads.
    std::tuple<bool, bool, bool, bool, bool, bool, bool> Settings;
    TWorkInputRecordingTool Edit;
    QMdiArea Area;
    ZelkTest::TTempFolder Folder;
    QPointer<TMdiChild> Child;
};

// A move calls the tool twice, before and after the position is changed, so a tool can take off
// what it drew at the old place and draw at the new one. Two moves between press and release
// therefore give six calls, and the last, LUp, sees the place of the second move.
TEST_F(WorkInput, ADragReachesTheToolInOrderWithThePositionsEachCallSees) {
    ASSERT_EQ(ActTool, 13);
    const QPoint a(100, 100), b(130, 100), c(130, 140);
    QTest::mousePress(Win(), Qt::LeftButton, Qt::NoModifier, a);
    EXPECT_TRUE(LeftButtonDown);
    EXPECT_FALSE(MouseReleased);
    QTest::mouseMove(Win(), b);
    QTest::mouseMove(Win(), c);
    QTest::mouseRelease(Win(), Qt::LeftButton, Qt::NoModifier, c);
    EXPECT_FALSE(LeftButtonDown);
    EXPECT_TRUE(MouseReleased);
    ASSERT_EQ(Edit.Names(), (std::vector<std::string>{"LDown", "Move1", "Move2", "Move1", "Move2", "LUp"}));
    const auto& k = Edit.Calls;
    EXPECT_EQ(k[0].Map, MapAt(a));
    // Move1 while the old place holds, Move2 at the new one with the old as OldCursorPosMap.
    EXPECT_EQ(k[1].Map, MapAt(a));
    EXPECT_EQ(k[1].Pixel, a);
    EXPECT_EQ(k[2].Map, MapAt(b));
    EXPECT_EQ(k[2].OldMap, MapAt(a));
    EXPECT_EQ(k[2].Pixel, b);
    EXPECT_EQ(k[3].Map, MapAt(b));
    EXPECT_EQ(k[4].Map, MapAt(c));
    EXPECT_EQ(k[5].Map, MapAt(c));
}

// A move as long as the limit counts. At zoom 32 a pixel is 256 units and the limit is 512, so one
// pixel is dropped and two pass. At zoom 64 a pixel is 128 units: three make 384 and are dropped,
// four make 512 and pass.
TEST_F(WorkInput, SmallMovesAreDroppedBeforeTheTool) {
    struct Case {
        double zoom;
        int step;   // pixels
        bool reaches;
    };
    // 1 pixel is 8192 / zoom map units.
    const Case cases[] = {{1, 1, true}, {32, 1, false}, {32, 2, true}, {64, 3, false}, {64, 4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom * 100 + c.step);
        V().Zoom = c.zoom;
        // The first move sets the place from which the second is measured, and its own calls are
        // cleared. Without it the distance would depend on where the previous case left the
        // cursor.
        Child->WorkWinMouseMove(Qt::NoModifier, Qt::NoButton, 100, 100);
        Edit.Calls.clear();
        Child->WorkWinMouseMove(Qt::NoModifier, Qt::NoButton, 100 + c.step, 100);
        // A move that counts reaches the tool as Move1 and Move2, hence two calls or none.
        EXPECT_EQ(Edit.Calls.size(), c.reaches ? 2u : 0u);
    }
}

// While the timer runs, drag moves are kept back and each one replaces the one before. The tick
// plays the last, so of (60, 50) and (70, 55) the tool sees only the second. Tool 13 waits 50 ms
// between moves and tool 3 waits 10.
TEST_F(WorkInput, LivePreviewThrottlesDragMovesToTheLastOne) {
    LivePreview = true;
    struct Case {
        int32_t tool;
        int interval;
    };
    for (const Case& c : {Case{13, 50}, Case{3, 10}}) {
        SCOPED_TRACE(c.tool);
        TWorkInputRecordingTool tool;
        if (c.tool != 13)
            tool.Install(c.tool);
        TWorkInputRecordingTool& t = c.tool == 13 ? Edit : tool;
        ActTool = c.tool;
        // The timer is stopped first, so that the move below finds it idle and has to start it
        // with the interval of this case.
        Child->MouseMoveTimer->stop();
        Child->WorkWinMouseMove(Qt::NoModifier, Qt::LeftButton, 50, 50);
        ASSERT_TRUE(Child->MouseMoveTimer->isActive());
        EXPECT_EQ(Child->MouseMoveTimer->interval(), c.interval);
        t.Calls.clear();
        Child->WorkWinMouseMove(Qt::NoModifier, Qt::LeftButton, 60, 50);
        Child->WorkWinMouseMove(Qt::NoModifier, Qt::LeftButton, 70, 55);
        EXPECT_TRUE(t.Calls.empty());
        EXPECT_TRUE(MovePending);
        // The clock ticks: the last kept move is played, and the replay arms nothing.
        Child->MouseMoveTimerTimer();
        EXPECT_FALSE(MovePending);
        EXPECT_FALSE(Child->MouseMoveTimer->isActive());
        ASSERT_EQ(t.Names(), (std::vector<std::string>{"Move1", "Move2"}));
        EXPECT_EQ(t.Calls[1].Pixel, QPoint(70, 55));
    }
}

// The first move stays inside the window and the second, at x = -30, leaves it and starts the
// scroll timer. The test calls the timer's handler itself, so the number of ticks does not depend
// on the clock.
TEST_F(WorkInput, ADragOutsideScrollsTenPixelsATickAndTheReleaseOutsideReachesTheTool) {
    const int w = Child->Act.WorkWidth;
    Child->WorkWinMouseDown(Qt::LeftButton, Qt::NoModifier, 50, 100);
    Child->WorkWinMouseMove(Qt::NoModifier, Qt::LeftButton, 20, 100);
    Child->WorkWinMouseMove(Qt::NoModifier, Qt::LeftButton, -30, 100);
    EXPECT_TRUE(Child->ScrollTimer->isActive());
    EXPECT_EQ(Child->ScrollTimer->interval(), 70);
    Work::ScaleActWork();
    const int32_t before = V().Offset.x;
    // ZoomX is pixels per map unit, so its inverse is 8192 at zoom 1. Two ticks of ten pixels take
    // 20 * 8192 = 163840 units off the offset, the view moving left towards the cursor.
    const double unitsPerPixel = 1 / ZoomX;
    Child->ScrollTimerTimer();
    Child->ScrollTimerTimer();
    EXPECT_EQ(V().Offset.x, before - int32_t(std::lround(20 * unitsPerPixel)));
    EXPECT_TRUE(Child->Scrolled);
    Edit.Calls.clear();
    Child->WorkWinMouseUp(Qt::LeftButton, Qt::NoModifier, -30, 100);
    EXPECT_FALSE(Child->ScrollTimer->isActive());
    EXPECT_FALSE(Child->Scrolled);
    // The release sends Move2 before LUp, so the tool has taken over the last position by the time
    // it finishes, even though that lies outside the window.
    ASSERT_EQ(Edit.Names(), (std::vector<std::string>{"Move2", "LUp"}));
    EXPECT_EQ(Edit.Calls[1].Map, MapAt(QPoint(-30, 100)));
    // The last pixel column counts as outside, right wins over left.
    Child->CursorPos = QPoint(w - 1, 5);
    const int32_t x = V().Offset.x;
    Child->ScrollTimerTimer();
    EXPECT_GT(V().Offset.x, x);
}

// The axis is chosen anew at every move and measured from the press. The first move is (40, 20)
// away, so y is held; the second is (20, 50) away, so x returns to its start although the drag had
// already gone sideways.
TEST_F(WorkInput, AnAltDragMovesAlongOneAxis) {
    Child->WorkWinMouseDown(Qt::LeftButton, Qt::AltModifier, 100, 100);
    const TPoint start = CursorPosMap;
    Child->WorkWinMouseMove(Qt::AltModifier, Qt::LeftButton, 140, 120);
    EXPECT_EQ(CursorPosMap.y, start.y);
    EXPECT_NE(CursorPosMap.x, start.x);
    Child->WorkWinMouseMove(Qt::AltModifier, Qt::LeftButton, 120, 150);
    EXPECT_EQ(CursorPosMap.x, start.x);
    // With Ctrl the lock is off.
    Child->WorkWinMouseMove(Qt::AltModifier | Qt::ControlModifier, Qt::LeftButton, 150, 160);
    EXPECT_NE(CursorPosMap.x, start.x);
    EXPECT_NE(CursorPosMap.y, start.y);
    Child->WorkWinMouseUp(Qt::LeftButton, Qt::NoModifier, 150, 160);
}

// One notch is tried under each mix of modifier and setting. The setting swaps the roles of the
// plain wheel and the wheel with Ctrl, so with both on it scrolls.
TEST_F(WorkInput, TheWheelScrollsZoomsAndDelaysTheNextPress) {
    struct Case {
        const char* what;
        Qt::KeyboardModifiers mods;
        bool zoomSetting;
        int dx, dy;   // pixels the view moves right and down; 0, 0 a zoom
    };
    const Case cases[] = {
        {"a notch scrolls 120 pixels up", Qt::NoModifier, false, 0, -120},
        {"Shift scrolls sideways", Qt::ShiftModifier, false, -120, 0},
        {"Ctrl zooms", Qt::ControlModifier, false, 0, 0},
        {"the setting zooms without Ctrl", Qt::NoModifier, true, 0, 0},
        {"the setting and Ctrl scroll", Qt::ControlModifier, true, 0, -120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseMouseWheelToZoomInsteadOfScrolling = c.zoomSetting;
        V().Zoom = 1;
        V().Offset = TPoint{0, 0};
        // Cleared in each case, so the check after the wheel shows that this very turn started the
        // delay.
        Child->ActivationDelay = false;
        Work::ScaleActWork();
        const TPoint before = V().Offset;
        Wheel(120, c.mods, QPoint(200, 150));
        EXPECT_TRUE(Child->ActivationDelay);
        // Both distances at zero mark a zoom case, where a notch doubles the zoom from 1 to 2. The
        // offset is left unchecked there, because zooming about the cursor moves it.
        if (c.dx == 0 && c.dy == 0) {
            EXPECT_EQ(V().Zoom, 2);
        } else {
            EXPECT_EQ(V().Zoom, 1);
            EXPECT_EQ(V().Offset.x - before.x, c.dx * 8192);
            // Map y grows upwards and pixel y downwards, hence the minus sign: dy = -120 raises
            // Offset.y by 120 * 8192 = 983040.
            EXPECT_EQ(V().Offset.y - before.y, -c.dy * 8192);
        }
        Settle();
    }
    // The press after a wheel turn is ignored; the release ends the delay.
    Edit.Calls.clear();
    // The press is swallowed because the last case left ActivationDelay set. Its release clears
    // the flag and is kept from the tool too, so the tool never sees an LUp without an LDown.
    Child->WorkWinMouseDown(Qt::LeftButton, Qt::NoModifier, 10, 10);
    Child->WorkWinMouseUp(Qt::LeftButton, Qt::NoModifier, 10, 10);
    EXPECT_TRUE(Edit.Calls.empty());
    EXPECT_FALSE(Child->ActivationDelay);
    // Over the rulers: no scroll, yet the delay and the change.
    Child->MdiKmd->FileChanged = false;
    UseMouseWheelToZoomInsteadOfScrolling = false;
    const TPoint before = V().Offset;
    Child->WorkWinMouseWheel(Qt::NoModifier, 120, QPoint(-8, 40));
    EXPECT_EQ(V().Offset, before);
    EXPECT_TRUE(Child->ActivationDelay);
    EXPECT_TRUE(Child->MdiKmd->FileChanged);
    // The scroll timer's tick also ends the delay, so a wheel turn with no press after it does not
    // hold back later input.
    Child->ScrollTimerTimer();
    EXPECT_FALSE(Child->ActivationDelay);
}

// A notch doubles the zoom, which would give 80, and the limit makes it 64. The offset must be
// worked out from the limited zoom: using 80 would let the point under the cursor slip away.
TEST_F(WorkInput, WheelZoomAtFortyGivesSixtyFourAndKeepsThePointUnderTheCursor) {
    V().Zoom = 40;
    V().Offset = TPoint{3 * WorkInputMmUnits, -2 * WorkInputMmUnits};
    Child->WorkWinMouseMove(Qt::NoModifier, Qt::NoButton, 300, 60);
    const TPoint under = CursorPosMap;
    Child->WorkWinMouseWheel(Qt::ControlModifier, 120, QPoint(300, 60));
    EXPECT_EQ(V().Zoom, 64);
    Work::ScaleActWork();
    // The same map point at the same pixel, to a map unit (one pixel is 128 units).
    const QPoint px = Zelk2ScreenPoint(under);
    EXPECT_EQ(px, QPoint(300, 60));
    // The pixel test above would miss an error of less than one pixel, here 128 units. Turning
    // pixel 300 back into map units without rounding narrows the allowed error to one unit.
    const double back = 300 / ZoomX + OffsetX;
    EXPECT_LE(std::fabs(back - under.x), 1.0);
    Child->ActivationDelay = false;
    Child->WorkWinMouseWheel(Qt::ControlModifier, 120, QPoint(300, 60));
    EXPECT_EQ(V().Zoom, 64);
}

// The press and the release share the button. If the press opens the pop-up, the release must not
// toggle as well, even with the toggle switched on; that is the first case. With the pop-up off,
// the release goes from edit mode 17 to the mode in LineMode, 8.
TEST_F(WorkInput, TheRightButtonOpensThePopUpOrTogglesDrawingAndEditing) {
    int popups = 0;
    Work::ShowPopupHook = [&popups](QPoint, bool) { ++popups; };
    TWorkInputRecordingTool straight;
    straight.Install(3);
    Work::FillWorkModeContextHook = [](Work::TWorkModeContext& c) { c.ObjectType = 2; };
    LineMode = 8;
    struct Case {
        const char* what;
        bool contextMenu, toggle;
        int popups;
        int32_t workModeAfter;
    };
    const Case cases[] = {
        {"pop-up on the press", true, true, 1, 17},
        {"the release toggles to drawing", false, true, 0, 8},
        {"switched off: nothing", false, false, 0, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        popups = 0;
        WorkMode = 17;
        ContextMenu = c.contextMenu;
        ChangeBetweenDrawingAndEditing = c.toggle;
        Child->WorkWinMouseDown(Qt::RightButton, Qt::NoModifier, 40, 40);
        Child->WorkWinMouseUp(Qt::RightButton, Qt::NoModifier, 40, 40);
        EXPECT_EQ(popups, c.popups);
        EXPECT_EQ(WorkMode, c.workModeAfter);
    }
}

// Escape sets UserAbort in every case, but the tool is closed only when a drawing is in progress,
// and the object is deleted only if the mode is not reshape, 45. An idle tool stays open and
// nothing is deleted.
TEST_F(WorkInput, EscapeAbortsAndDiscardsAnObjectInProgress) {
    TWorkInputRecordingTool curve;
    curve.Install(8);
    int deletes = 0;
    bool deletedWhileWorking = false;
    EditSys::EditCommands().DeleteFunc = [&] {
        ++deletes;
        // Working is read inside the callback, because it may have changed back by the time the
        // key event returns.
        deletedWhileWorking = Working;
    };
    struct Case {
        const char* what;
        int32_t workMode;
        bool idle;
        int deletes;
    };
    const Case cases[] = {
        {"a curve in progress", 13, false, 1},
        {"nothing drawn yet", 13, true, 0},
        {"reshape closes without deleting", 45, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        deletes = 0;
        UserAbort = false;
        WorkMode = c.workMode;
        // The mode's own tool is closed and tool 8 is started by hand, so the three cases run the
        // same recorder whatever tool their mode would start. DrawingIdle is set after that, so
        // Init cannot change it.
        Work::CloseWorkMode();
        Work::Tools()[8].Init(0, false);
        DrawingIdle = c.idle;
        curve.Calls.clear();
        QTest::keyClick(Win(), Qt::Key_Escape);
        EXPECT_TRUE(UserAbort);
        EXPECT_EQ(deletes, c.deletes);
        if (c.deletes) {
            EXPECT_TRUE(deletedWhileWorking);
        }
        // Close has to be the first recorded call. The list was cleared after Init, so whatever
        // stands in it was caused by the key.
        const bool closed = !curve.Calls.empty() && curve.Calls[0].What == "Close";
        EXPECT_EQ(closed, !c.idle);
    }
}

// Pressing Alt keeps the present mode, 20, in AltSavedWorkMode and goes to 17. The release asks
// whether the mode's button is enabled: if so 20 comes back, if not 17 stays. The saved mode is
// cleared either way, so a later release cannot bring back an old one.
TEST_F(WorkInput, AltHoldsEditModeSeventeenAndReturnsWhenTheButtonIsEnabled) {
    TWorkInputRecordingTool cut;
    cut.Install(8);
    bool enabled = true;
    Work::ToolButtonEnabledHook = [&enabled](int32_t) { return enabled; };
    for (bool e : {true, false}) {
        SCOPED_TRACE(e);
        enabled = e;
        WorkMode = 20;
        // An object counts as selected while Alt is pressed; the id is a plain number, with no
        // such object made in this test.
        SingleSelectedObject = 5;
        Work::CloseWorkMode();
        Work::InitWorkMode();
        ASSERT_EQ(ActTool, 8);
        QTest::keyPress(Win(), Qt::Key_Alt, Qt::AltModifier);
        EXPECT_EQ(WorkMode, 17);
        EXPECT_EQ(ActTool, 13);
        EXPECT_EQ(AltSavedWorkMode, 20);
        QTest::keyRelease(Win(), Qt::Key_Alt, Qt::NoModifier);
        EXPECT_EQ(AltSavedWorkMode, 0);
        EXPECT_EQ(WorkMode, e ? 20 : 17);
    }
}

TEST_F(WorkInput, TabCtrlSpaceAndTheZoomKeys) {
    // Tab in edit mode snaps while it is held.
    QTest::keyPress(Win(), Qt::Key_Tab);
    EXPECT_TRUE(TabSnapping);
    QTest::keyRelease(Win(), Qt::Key_Tab);
    EXPECT_FALSE(TabSnapping);
    EXPECT_EQ(ActTool, 13);   // the focus stays

    // Ctrl+Space: letters wait for the release of Space.
    TWorkInputRecordingTool text;
    text.Install(10);
    // The tool and the object type are set directly, without starting a work mode, to make the
    // window treat letters as text input. Both are set back before the zoom keys, which are to be
    // tested with the edit tool.
    ActTool = 10;
    LMain.Otp = otFormattedText;
    QTest::keyPress(Win(), Qt::Key_Space, Qt::ControlModifier);
    EXPECT_TRUE(CtrlSpaceDown);
    // While Ctrl+Space is held the letter is swallowed, not queued: after the release, the second
    // B gives "b" and not "bb".
    QTest::keyClick(Win(), Qt::Key_B);
    EXPECT_EQ(text.Chars, QString());
    QTest::keyRelease(Win(), Qt::Key_Space, Qt::ControlModifier);
    EXPECT_FALSE(CtrlSpaceDown);
    QTest::keyClick(Win(), Qt::Key_B);
    EXPECT_EQ(text.Chars, QStringLiteral("b"));
    LMain.Otp = 0;
    ActTool = 13;

    // Zoom keys act on the release with Ctrl: the plus and minus keys, main or pad.
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        double zoom;
    };
    const Case cases[] = {
        {Qt::Key_Plus, Qt::ControlModifier, 2},
        {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, 2},
        {Qt::Key_Equal, Qt::ControlModifier, 2},
        {Qt::Key_Minus, Qt::ControlModifier, 0.5},
        {Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, 0.5},
        {Qt::Key_Plus, Qt::NoModifier, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.key) + int(c.mods));
        // Each case starts at 1, so the expected zoom is the factor of one key. The check between
        // press and release proves that the press alone does nothing; a held key that repeats its
        // press would otherwise zoom on and on.
        V().Zoom = 1;
        QTest::keyPress(Win(), c.key, c.mods);
        EXPECT_EQ(V().Zoom, 1);
        QTest::keyRelease(Win(), c.key, c.mods);
        EXPECT_EQ(V().Zoom, c.zoom);
    }
    // Alt alone is swallowed on its release.
    int key = Qt::Key_Alt;
    // FormKeyUp takes the key by reference, and setting it to 0 tells the caller that the key is
    // used up.
    Child->FormKeyUp(key, Qt::NoModifier);
    EXPECT_EQ(key, 0);
}

// Space puts the pan tool over the running tool and remembers 13 as the one to return to. The tool
// is locked, so the end of a drag leaves it ready for the next one, and the release of Space ends
// it.
TEST_F(WorkInput, ASpacePanScrollsWithTheMouseAndEndsOnRelease) {
    QTest::keyPress(Win(), Qt::Key_Space);
    EXPECT_EQ(ActTool, 1);
    EXPECT_TRUE(View::ViewToolLocked);
    EXPECT_EQ(View::ViewToolPreviousTool, 13);
    Child->WorkWinMouseMove(Qt::NoModifier, Qt::NoButton, 100, 100);
    Child->WorkWinMouseDown(Qt::LeftButton, Qt::NoModifier, 100, 100);
    EXPECT_EQ(View::ViewToolState, 1);
    // Automatic scrolling is off during the drag, as it would move the view along with the pan.
    // The release of the button restores the user's value, which is compared below with the one
    // saved in SetUp.
    EXPECT_FALSE(AutoScroll);
    Work::ScaleActWork();
    const TPoint before = V().Offset;
    Child->WorkWinMouseMove(Qt::NoModifier, Qt::LeftButton, 130, 90);
    // Dragged right and up: the map follows the mouse.
    EXPECT_EQ(V().Offset.x, before.x - 30 * 8192);
    // Up by 10 pixels lowers Offset.y by 81920: map y grows upwards, so for the map to follow the
    // mouse up, the middle of the view has to go down.
    EXPECT_EQ(V().Offset.y, before.y - 10 * 8192);
    Child->WorkWinMouseUp(Qt::LeftButton, Qt::NoModifier, 130, 90);
    EXPECT_EQ(View::ViewToolState, 0);   // locked: ready again
    EXPECT_TRUE(AutoScroll == std::get<0>(Settings));
    QTest::keyRelease(Win(), Qt::Key_Space);
    EXPECT_EQ(ActTool, 13);
    EXPECT_EQ(Edit.Names(), std::vector<std::string>{});   // the edit tool lay under it untouched
}

// The keys nest: Shift goes down first and up last, with Ctrl inside it and F2 innermost. F2 is
// thus pressed and released while both modifiers are down, and neither stays down afterwards.
TEST_F(WorkInput, SendKeyInputWrapsTheKeyInTheToggles) {
    std::vector<std::pair<int, bool>> posted;
    // The hook takes the events in place of the system and copies out the key and direction at
    // once, so nothing refers to an event after the call.
    Work::PostInputHook = [&posted](QWidget*, QEvent* e) {
        auto* k = static_cast<QKeyEvent*>(e);
        posted.emplace_back(k->key(), e->type() == QEvent::KeyPress);
    };
    ShiftToggle = CtrlToggle = true;
    const std::vector<std::pair<int, bool>> expected = {
        {Qt::Key_Shift, true}, {Qt::Key_Control, true}, {Qt::Key_F2, true},
        {Qt::Key_F2, false},   {Qt::Key_Control, false}, {Qt::Key_Shift, false}};
    EXPECT_EQ(Work::SendKeyInput(Qt::Key_F2), expected);
    EXPECT_EQ(posted, expected);
}

// --- Scrolling and the view ---

TEST_F(WorkInput, ScrollingStopsAtTheEdgeOfTheDrawingArea) {
    Work::ScaleActWork();
    // Offset is the middle of the view, so its limit is the edge less half the window's width in
    // map units, masked to whole coordinates. The view then starts five pixels short of it, and of
    // the 40 pixels asked for, five are left.
    const int32_t hw = int32_t(std::nearbyint(Child->Act.WorkWidth / ZoomX / 2)) & CoordinateMask;
    V().Offset = TPoint{DrawingAreaMax - hw - 5 * 8192, 0};
    int32_t painted = 0;   // columns drawn since the scroll
    // The hook takes itself out while it calls PaintBand, so that call does the real painting
    // instead of coming back here, and then it puts itself back for the next band.
    Work::PaintBandHook = [&painted](QImage& image, const QRect& band, double dpr) {
        painted += band.width();
        auto hook = std::move(Work::PaintBandHook);
        Work::PaintBand(image, band, dpr);
        Work::PaintBandHook = std::move(hook);
    };
    const auto restore = qScopeGuard([] { Work::PaintBandHook = nullptr; });
    Child->ScrollWork(40, 0);
    Settle();
    EXPECT_EQ(V().Offset.x, DrawingAreaMax - hw);
    // Only five pixels came in on the right (a band may start one early, on an even edge).
    EXPECT_GE(painted, 5);
    EXPECT_LE(painted, 6);
    painted = 0;
    // At the limit a further scroll moves the view by nothing, so no column may be painted again.
    Child->ScrollWork(40, 0);
    Settle();
    EXPECT_EQ(painted, 0);
}

// The bars count in millimetres. The vertical one runs downwards while map y runs upwards, so a
// map from -50 to 80 mm gives a bar from -80 to 50. The last case expects the values of the one
// before it, as a single point changes nothing; the order of the cases therefore matters.
TEST_F(WorkInput, ScrollBarRangesFromTheMapExtent) {
    struct Case {
        const char* what;
        LRect r;
        bool enlarge;
        int hMin, hMax, vMin, vMax;
    };
    const Case cases[] = {
        {"narrowed to the rectangle", {-100 * WorkInputMmUnits, -50 * WorkInputMmUnits, 200 * WorkInputMmUnits, 80 * WorkInputMmUnits}, false, -100, 200,
         -80, 50},
        {"beyond 2000 mm the bar keeps its end", {-3000 * WorkInputMmUnits, -10 * WorkInputMmUnits, 10 * WorkInputMmUnits, 2500 * WorkInputMmUnits}, false,
         -2000, 10, -2000, 10},
        {"a single point with enlarging leaves the bars", {WorkInputMmUnits, WorkInputMmUnits, WorkInputMmUnits, WorkInputMmUnits}, true, -2000, 10,
         -2000, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Work::InitScrollBars(c.r, c.enlarge);
        EXPECT_EQ(Child->HScroll->minimum(), c.hMin);
        EXPECT_EQ(Child->HScroll->maximum(), c.hMax);
        EXPECT_EQ(Child->VScroll->minimum(), c.vMin);
        EXPECT_EQ(Child->VScroll->maximum(), c.vMax);
    }
}

// The 33 views lie at 0 to 32 mm, and each is reported twice but kept once. The 33rd pushes out
// the oldest, so entry 0 is the view at 1 mm. The index points at the view being shown, 31 for the
// newest of 32.
TEST_F(WorkInput, TheHistoryKeepsThirtyTwoViewsOnceEachAndStepsWithinIt) {
    TKmd& kmd = *Child->MdiKmd;
    V().ZoomList.Clear();
    for (int i = 0; i < 33; ++i) {
        V().Offset = TPoint{i * WorkInputMmUnits, 0};
        View::UpdateZoomlist(kmd);
        View::UpdateZoomlist(kmd);   // a repeated view once
    }
    ASSERT_EQ(V().ZoomList.Count(), 32);
    EXPECT_EQ(V().ZoomListIndex, 31);
    TPoint first;
    double zoom = 0;
    View::ReadZoomListEntry(V().ZoomList.Strings(0), first, zoom);
    EXPECT_EQ(first.x, WorkInputMmUnits);   // the oldest went
    EXPECT_EQ(zoom, 1);
    EXPECT_EQ(V().ZoomList.Strings(0), QStringLiteral("\tx1.000000\ty0.000000\tz1.000000"));
    // The map holds the same 32 entries.
    TNumStringList stored;
    kmd.LoadPStringList(stored, View::ZoomListRecType);
    EXPECT_EQ(stored.Count(), 32);
    // Next at the end and previous at the start change nothing.
    View::ZoomNext();
    EXPECT_EQ(V().ZoomListIndex, 31);
    // Forty steps are more than the 31 there are, so the last ones run against the start. Stepping
    // must not record views, so the count is checked again after it.
    for (int i = 0; i < 40; ++i)
        View::ZoomPrevious();
    EXPECT_EQ(V().ZoomListIndex, 0);
    EXPECT_EQ(V().Offset.x, WorkInputMmUnits);
    EXPECT_EQ(V().ZoomList.Count(), 32);
    View::ZoomNext();
    EXPECT_EQ(V().ZoomListIndex, 1);
    EXPECT_EQ(V().Offset.x, 2 * WorkInputMmUnits);
    // Zoom out to a previous view without a smaller zoom halves and records.
    V().ZoomList.Clear();
    V().ZoomListIndex = 0;
    V().Zoom = 4;
    View::UpdateZoomlist(kmd);
    // The list holds one entry, at zoom 4, and so no smaller zoom to go back to. The command
    // halves to 2 instead and adds that view, which makes two entries.
    View::ZoomOutPrevious();
    EXPECT_EQ(V().Zoom, 2);
    EXPECT_EQ(V().ZoomList.Count(), 2);
}

TEST_F(WorkInput, ZoomToARectangleAndTheEntireMap) {
    // No width: refused, the view stays.
    V().Zoom = 3;
    V().Offset = TPoint{WorkInputMmUnits, WorkInputMmUnits};
    // The second and fourth values are both 5 mm, so the rectangle has no extent in that direction
    // and no zoom could be worked out from it. The call returns false before it touches the view.
    EXPECT_FALSE(View::ZoomToRectangle(LRect{0, 5 * WorkInputMmUnits, 20 * WorkInputMmUnits, 5 * WorkInputMmUnits}, true, 64));
    EXPECT_EQ(V().Zoom, 3);
    EXPECT_EQ(V().Offset, (TPoint{WorkInputMmUnits, WorkInputMmUnits}));
    // A tiny rectangle stops at the maximum.
    EXPECT_TRUE(View::ZoomToRectangle(LRect{0, 0, 512, 512}, true, 64));
    EXPECT_EQ(V().Zoom, 64);
    // An empty map shows ±10.5 mm, enlarged by one per cent.
    View::ShowEntireMap();
    EXPECT_EQ(V().Offset, (TPoint{0, 0}));
    // In map units 10.5 mm are 268800, so the full side is 537600. One per cent of it, 5376, is
    // added at both ends, which gives 548352. The smaller side of the window decides the zoom, so
    // that the whole square fits.
    const double side = 2 * 268800 + 2 * (std::nearbyint(2 * 268800 * 0.01));
    const double w = Child->Act.WorkWidth, h = Child->Act.WorkHeight;
    EXPECT_NEAR(V().Zoom, 8192 * std::min(w, h) / side, 0.05);
}

// The states of the tool are 2 while it waits for the button and 3 while a rectangle is dragged.
// The small rectangle, 10 by 8 pixels, asks for far more than the limit. As the tool is not
// locked, the release also returns to tool 13.
TEST_F(WorkInput, TheZoomRectangleToolAtFortyStopsAtSixtyFour) {
    V().Zoom = 40;
    View::ZoomInModeInit();
    ASSERT_EQ(ActTool, 1);
    EXPECT_EQ(View::ViewToolState, 2);
    Child->WorkWinMouseDown(Qt::LeftButton, Qt::NoModifier, 100, 100);
    EXPECT_EQ(View::ViewToolState, 3);
    Child->WorkWinMouseMove(Qt::NoModifier, Qt::LeftButton, 110, 108);
    Child->WorkWinMouseUp(Qt::LeftButton, Qt::NoModifier, 110, 108);
    EXPECT_EQ(V().Zoom, 64);
    EXPECT_EQ(ActTool, 13);   // unlocked: the tool before it again
    // A click doubles the zoom and centres on the point.
    V().Zoom = 2;
    View::ZoomInModeInit();
    Child->WorkWinMouseMove(Qt::NoModifier, Qt::NoButton, 60, 70);
    // Taken before the click, because afterwards the same pixel shows another map point. The
    // offset keeps coordinates without their flag bits, so the expected point is masked in the
    // same way.
    const TPoint clicked = MapAt(QPoint(60, 70));
    Child->WorkWinMouseDown(Qt::LeftButton, Qt::NoModifier, 60, 70);
    Child->WorkWinMouseUp(Qt::LeftButton, Qt::NoModifier, 60, 70);
    EXPECT_EQ(V().Zoom, 4);
    EXPECT_EQ(V().Offset, (TPoint{clicked.x & CoordinateMask, clicked.y & CoordinateMask}));
    // The zoom-factor click is capped like the rest.
    View::ZoomFactorModeInit(100);
    Child->WorkWinMouseDown(Qt::LeftButton, Qt::NoModifier, 60, 70);
    Child->WorkWinMouseUp(Qt::LeftButton, Qt::NoModifier, 60, 70);
    EXPECT_EQ(V().Zoom, 64);
}

// The locked zoom tool under a command: the working bracket ends it and its
// end raises the view buttons, so a click no longer zooms and no button says
// it would; a view command leaves tool and button as they were.
TEST_F(WorkInput, TheLockedZoomToolEndsWithItsButtonOnlyUnderACommand) {
    std::vector<QString> raised;
    Toolbar::RaiseButtonHook = [&raised](const QString& b) { raised.push_back(b); };
    const auto back = qScopeGuard([] { Toolbar::RaiseButtonHook = nullptr; });
    Work::InstallDispatcher();
    // The sequence is compared as well as the names, so this list has to follow the order in which
    // the buttons are raised.
    const std::vector<QString> viewButtons = {QStringLiteral("PanBtn"), QStringLiteral("ZoomInBtn"),
                                              QStringLiteral("PanLockedBtn"), QStringLiteral("ZoomInLockedBtn"),
                                              QStringLiteral("ZoomOutPrevBtn")};
    struct Case {
        const char* what;
        bool command;
        double zoomAfterClick;
        int32_t tool;
    };
    // After the view frame the locked tool is still there, so the click zooms from 1 to 2 and
    // leaves it running. After the command frame tool 13 is back, so the same click goes to the
    // edit tool and the zoom stays at 1.
    const Case cases[] = {
        {"view frame", false, 2, 1},
        {"command frame", true, 1, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        V().Zoom = 1;
        View::ZoomInModeInit();
        View::ViewToolLocked = true;
        // The second case starts the tool while the first case's one still runs, which raises
        // buttons as well. Clearing the list here leaves just what the frame itself raises.
        raised.clear();
        if (c.command)
            Commands::RunCommand(QStringLiteral("WorkInputTest"), [] {});
        else
            Commands::RunView([] {});
        EXPECT_EQ(raised, c.command ? viewButtons : std::vector<QString>{});
        EXPECT_EQ(ActTool, c.tool);
        Child->WorkWinMouseMove(Qt::NoModifier, Qt::NoButton, 60, 70);
        Child->WorkWinMouseDown(Qt::LeftButton, Qt::NoModifier, 60, 70);
        Child->WorkWinMouseUp(Qt::LeftButton, Qt::NoModifier, 60, 70);
        EXPECT_EQ(V().Zoom, c.zoomAfterClick);
        EXPECT_EQ(ActTool, c.tool);
    }
}

// Starting a view tool while one runs ends that one, which raises every view
// button; the new tool's button is pressed after that, not before.
TEST_F(WorkInput, AViewToolStartedOverAnotherKeepsItsButtonDown) {
    std::vector<QString> seen;
    Toolbar::RaiseButtonHook = [&seen](const QString& b) { seen.push_back(QStringLiteral("raise ") + b); };
    Toolbar::PressButtonHook = [&seen](const QString& b) { seen.push_back(QStringLiteral("press ") + b); };
    // InstallCommands writes into the table shared by the whole program, so a copy is kept and the
    // guard puts it back, also when an ASSERT ends the test early.
    const auto kept = Commands::FeatureCommands();
    const auto back = qScopeGuard([&kept] {
        Toolbar::RaiseButtonHook = nullptr;
        Toolbar::PressButtonHook = nullptr;
        Commands::FeatureCommands() = kept;
    });
    View::InstallCommands();
    struct Case {
        const char* item;
        const char* button;
        int32_t state;
        bool locked;
    };
    const Case cases[] = {
        {"ViewZoomIn", "ZoomInBtn", 2, false},
        {"ViewPan", "PanBtn", 0, false},
        {"ScPanLocked", "PanLockedBtn", 0, true},
        {"ScZoomInLocked", "ZoomInLockedBtn", 2, true},
    };
    // Each case starts from a locked zoom tool, so there is a tool to end and the lock must be set
    // anew by the command. "ViewPan", for instance, has to end unlocked although the tool before
    // it was locked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        View::ZoomInModeInit();
        View::ViewToolLocked = true;
        seen.clear();
        Commands::FeatureCommand(QString::fromLatin1(c.item));
        // Five raised buttons and one pressed make six calls. With the press in last place no
        // raise can follow it, so the new button stays down.
        ASSERT_EQ(seen.size(), 6u);
        EXPECT_EQ(seen.front(), QStringLiteral("raise PanBtn"));
        EXPECT_EQ(seen.back(), QStringLiteral("press ") + QString::fromLatin1(c.button));
        EXPECT_EQ(ActTool, 1);
        EXPECT_EQ(View::ViewToolState, c.state);
        EXPECT_EQ(View::ViewToolLocked, c.locked);
        View::PanModeClose();
    }
}

// The zoom-factor frame (2x above the zoom) through a repaint of the whole
// window: it is on the screen after it, and the next move leaves one frame,
// at the new place, none at the old.
TEST_F(WorkInput, TheZoomFactorFrameOutlivesARepaint) {
    // The frame stays while the cursor is away: no timer looks where it is.
    QTimer still;
    View::SetViewTimer(&still);
    // An overlay drawn before the tool's lines leaves the DC with a pen of its own, as the screen grid does.
    Work::TPaintOverlays& overlays = Work::PaintOverlays();
    const std::function<void()> keptGrid = overlays.ScreenGrid;
    overlays.ScreenGrid = [] {
        // The edit DC may be missing during a paint, so the overlay checks for it. Leaving XOR
        // mode off and a grey pen selected forces the tool to set up both for itself before it
        // draws its frame.
        if (Platform::TDeviceContext* dc = Work::EditDC()) {
            dc->SetXorMode(false);
            dc->SetPen(qRgb(128, 128, 128), 0, Platform::TPenShape::Round);
        }
    };
    const auto back = qScopeGuard([&overlays, keptGrid] {
        View::SetViewTimer(nullptr);
        overlays.ScreenGrid = keptGrid;
    });
    V().Zoom = 1;
    Child->WorkWin->Invalidate(Child->WorkWin->rect());
    Settle();
    // This copy of the finished map without a frame is what later pixels are compared with, so the
    // test holds whatever the map shows there.
    const QImage plain = Child->WorkWin->Image.copy();
    View::ZoomFactorModeInit(2);
    ASSERT_EQ(View::ViewToolState, 4);
    // Half the window each way at twice the zoom: a frame of half its size.
    const int hw = Child->Act.WorkWidth / 4;
    const QPoint first(150, 120), second(170, 130);
    Child->WorkWinMouseMove(Qt::NoModifier, Qt::NoButton, first.x(), first.y());
    ASSERT_TRUE(View::ZoomFrameDrawn);
    // The edit DC is given back before the repaint and before the pixels are read, so what the
    // tool drew through it is in the window's image by then.
    Work::ReleaseEditDC();
    Child->WorkWin->Invalidate(Child->WorkWin->rect());
    Settle();
    // Pixels off the map's own along a row across a left edge, 3 pixels each side.
    auto marked = [&plain, this](int edgeX, int y) {
        const QImage& now = Child->WorkWin->Image;
        int n = 0;
        // Seven columns are searched, so a frame edge that rounding puts a pixel or so to one side
        // is still found, while the frame's other edge is too far away to be counted.
        for (int x = edgeX - 3; x <= edgeX + 3; ++x)
            n += now.pixel(x, y) != plain.pixel(x, y);
        return n;
    };
    EXPECT_GT(marked(first.x() - hw, first.y()), 0) << "the frame is on the screen after the repaint";
    Child->WorkWinMouseMove(Qt::NoModifier, Qt::NoButton, second.x(), second.y());
    Work::ReleaseEditDC();
    EXPECT_EQ(marked(first.x() - hw, first.y()), 0) << "the old frame is gone";
    EXPECT_GT(marked(second.x() - hw, second.y()), 0) << "the frame follows the cursor";
}

// On a scaled screen the edit DC draws in the image's device pixels: the
// zoom-factor frame and the dragged zoom rectangle go round the cursor at
// the window's positions times the ratio (drawn at the same numbers of
// device pixels they showed at half size and half way to the top left).
// The image stands for one of a screen of that ratio, white, so each line
// drawn shows black; the tool's end leaves it white again.
TEST_F(WorkInput, TheZoomFrameAndRectangleSitAtTheCursorOnAScaledScreen) {
    QTimer still;
    View::SetViewTimer(&still);
    TWorkWin* win = Child->WorkWin;
    const QImage saved = win->Image;
    // The order counts: the tool is closed first, as it may still take off its drawing, then the
    // DC that draws on the test image is released, and after that the window gets its own image
    // back.
    const auto back = qScopeGuard([&] {
        if (ActTool == 1)
            View::PanModeClose();
        Work::ReleaseEditDC();
        win->Image = saved;
        View::SetViewTimer(nullptr);
    });
    // What the edit DC drew, in image pixels: the box round the black
    // pixels, empty for none; a box with one more black pixel than its
    // outline has is returned as a line's width bigger, so two outlines or
    // a stroke left inside never match one.
    auto drawn = [win] {
        QRect box;
        int n = 0;
        for (int y = 0; y < win->Image.height(); ++y)
            for (int x = 0; x < win->Image.width(); ++x)
                if ((win->Image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                    box |= QRect(x, y, 1, 1);
                    ++n;
                }
        // A closed outline one pixel wide has 2 * (width + height) - 4 pixels, the four corners
        // being shared. The frame at ratio 1 is 192 by 132 pixels and so has 644. A different
        // count makes the box one pixel larger, and the comparison fails.
        const int outline = box.isEmpty() ? 0 : 2 * (box.width() + box.height()) - 4;
        return n == outline ? box : box.adjusted(0, 0, 1, 1);
    };
    V().Zoom = 1;
    const QPoint first(150, 120), second(170, 130), corner(230, 170);
    // The frame is 95 by 65 window pixels each way from the cursor (half the
    // window at twice the zoom); a rectangle's outline takes in the pixel
    // past its right and bottom corner.
    struct Case {
        double ratio;
        QPoint frame1, frame2, moved, rect1, rect2, grown2;   // image pixels, corners included
    };
    // At ratio 1 the frame runs from 150 - 95 = 55 to 150 + 95 + 1 = 246. At 1.5 the left edge is
    // 82.5, rounded to 83, and the right one 367.5, rounded to 368 and with the extra pixel 369.
    // The extra pixel is one device pixel and does not grow with the ratio.
    const Case cases[] = {
        {1, {55, 55}, {246, 186}, {20, 10}, {150, 120}, {171, 131}, {231, 171}},
        {1.5, {83, 83}, {369, 279}, {30, 15}, {225, 180}, {256, 196}, {346, 256}},
        {2, {110, 110}, {491, 371}, {40, 20}, {300, 240}, {341, 261}, {461, 341}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ratio " << c.ratio);
        // The DC of the former image is released before the image is replaced, so the tool gets a
        // new one made for this size and ratio.
        Work::ReleaseEditDC();
        QImage image(int(std::ceil(win->width() * c.ratio)), int(std::ceil(win->height() * c.ratio)),
                     QImage::Format_RGB32);
        image.fill(Qt::white);
        image.setDevicePixelRatio(c.ratio);
        win->Image = image;
        View::ZoomFactorModeInit(2);
        ASSERT_EQ(View::ViewToolState, 4);
        Child->WorkWinMouseMove(Qt::NoModifier, Qt::NoButton, first.x(), first.y());
        ASSERT_TRUE(View::ZoomFrameDrawn);
        ASSERT_EQ(Work::EditDCWindow(), win);
        EXPECT_EQ(drawn(), QRect(c.frame1, c.frame2)) << "the frame round the cursor";
        Child->WorkWinMouseMove(Qt::NoModifier, Qt::NoButton, second.x(), second.y());
        // Moving the expected box, not just testing for black pixels, proves that the old frame
        // was taken off: with both frames left, the union box and the pixel count would be wrong.
        EXPECT_EQ(drawn(), QRect(c.frame1, c.frame2).translated(c.moved))
            << "one frame, round the cursor's new place";
        View::PanModeClose();
        EXPECT_EQ(drawn(), QRect()) << "no frame after the tool";
        Work::ReleaseEditDC();
        win->Image.setDevicePixelRatio(c.ratio);
        View::ZoomInModeInit();
        Child->WorkWinMouseMove(Qt::NoModifier, Qt::NoButton, first.x(), first.y());
        View::PanModeLDown();
        ASSERT_EQ(View::ViewToolState, 3);
        Child->WorkWinMouseMove(Qt::NoModifier, Qt::LeftButton, second.x(), second.y());
        ASSERT_EQ(Work::EditDCWindow(), win);
        EXPECT_EQ(drawn(), QRect(c.rect1, c.rect2)) << "the rectangle from the button's place to the cursor";
        Child->WorkWinMouseMove(Qt::NoModifier, Qt::LeftButton, corner.x(), corner.y());
        EXPECT_EQ(drawn(), QRect(c.rect1, c.grown2)) << "one rectangle, to the cursor's new place";
        View::PanModeClose();
        EXPECT_EQ(drawn(), QRect()) << "no rectangle after the tool";
    }
}

// The zoom is the map's scale over the wanted one: 10000 / 5000 = 2, and 10000 / 10 = 1000,
// limited to 64. The position is in millimetres and may not go past 2000. A refusal shows one box
// and leaves the zoom at 1.
TEST_F(WorkInput, SetViewPortChecksItsValues) {
    Child->MdiKmd->ScaleCs->MapScale = 10000;
    struct Case {
        const char* what;
        const char *x, *y, *scale;
        bool ok;
        double zoom;
    };
    const Case cases[] = {
        {"-s 5000 on 1:10,000", "10", "-20", "5000", true, 2},
        {"capped at 64", "0", "0", "10", true, 64},
        {"a scale of 0", "0", "0", "0", false, 1},
        {"a negative scale", "0", "0", "-5", false, 1},
        {"no number", "ten", "0", "5000", false, 1},
        {"outside", "2000.01", "0", "5000", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        V().Zoom = 1;
        V().Offset = TPoint{};
        EXPECT_EQ(View::SetViewPort(c.x, c.y, c.scale), c.ok);
        EXPECT_EQ(V().Zoom, c.zoom);
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), c.ok ? 0u : 1u);
        if (c.ok && c.zoom == 2) {
            EXPECT_EQ(V().Offset, (TPoint{10 * WorkInputMmUnits, -20 * WorkInputMmUnits}));
        }
    }
}

// The refusal names the field at fault. The texts "-2000,01" and "12,5" show that a comma works as
// the decimal sign: the first is refused for its size, and the second passes, so the message is
// about "north". The pointer to the message is null in the case that moves, and is not read there.
TEST_F(WorkInput, MoveToAcceptsTheEdgeAndRefusesBeyondIt) {
    struct Case {
        const char *x, *y;
        bool moves;
        const QString* refusal;
    };
    const Case cases[] = {
        {"2000", "-2000", true, nullptr},
        {"2000.01", "0", false, &s_HorPosOutside},
        {"0", "-2000,01", false, &s_VerPosOutside},
        {"east", "0", false, &s_HorPosOutside},
        {"12,5", "north", false, &s_VerPosOutside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        ZelkTest::ResetBoxes();
        V().Offset = TPoint{};
        QString shownUnit;
        // The cast is unchecked, so this answerer suits this command alone. Clicking OK runs the
        // dialog's own checks, and the result they leave is what the command receives.
        Platform::SetModalAnswerer([&](QDialog& d) {
            auto& dlg = static_cast<TViewDlg&>(d);
            shownUnit = dlg.HorUnitL->text();
            d.show();
            dlg.HorPosE->setText(QString::fromUtf8(c.x));
            dlg.VerPosE->setText(QString::fromUtf8(c.y));
            dlg.OKBtn->click();
            const int result = d.result();
            d.hide();
            return result;
        });
        View::MoveViewTo();
        EXPECT_EQ(shownUnit, QStringLiteral("mm"));
        if (c.moves) {
            // The window stays inside the drawing area: the view stops short of the corner.
            EXPECT_GT(V().Offset.x, 1900 * WorkInputMmUnits);
            EXPECT_LT(V().Offset.y, -1900 * WorkInputMmUnits);
            EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
        } else {
            EXPECT_EQ(V().Offset, TPoint{});
            ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
            EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(*c.refusal));
        }
    }
    EXPECT_EQ(ViewDlg().HelpContext, 1031);
}

}

namespace {

// Shift on both presses counts as well, so it is the equality of the modifiers that matters and
// not their absence. The handlers are called in the order of a real double click: press, release,
// press, double click, release.
TEST_F(WorkInput, ADoubleClickCountsOnlyWithTheSameModifiersOnBothPresses) {
    struct Case {
        Qt::KeyboardModifiers first, second;
        bool counts;
    };
    for (const Case& c : {Case{Qt::NoModifier, Qt::NoModifier, true}, Case{Qt::NoModifier, Qt::ShiftModifier, false},
                          Case{Qt::ShiftModifier, Qt::ShiftModifier, true}}) {
        SCOPED_TRACE(int(c.first) + 2 * int(c.second));
        bool seen = false;
        // The flag is visible to the tool only during LUp, as the release clears it afterwards.
        // The lambda replaces the recorder's LUp and keeps a true value once seen, so both
        // releases are covered.
        Work::Tools()[13].LUp = [&seen] { seen = seen || DoubleClicked; };
        Child->WorkWinMouseDown(Qt::LeftButton, c.first, 80, 80);
        Child->WorkWinMouseUp(Qt::LeftButton, c.first, 80, 80);
        Child->WorkWinMouseDown(Qt::LeftButton, c.second, 80, 80);
        Child->WorkWinDblClick(c.second);
        Child->WorkWinMouseUp(Qt::LeftButton, c.second, 80, 80);
        EXPECT_EQ(seen, c.counts);
        EXPECT_FALSE(DoubleClicked);   // cleared by the release
    }
}

}
