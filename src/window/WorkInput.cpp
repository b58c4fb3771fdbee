// WorkInput.cpp — mouse, wheel and keys of the document window turned into
// calls of the running tool; scrolling by scroll bars, wheel and auto-scroll.
//
// A tool (or work mode) plugs in through its row of Work::Tools(): LDown on a
// press, Move1 then Move2 for every processed move, LUp on the release, Char
// for typed characters. Before each call the globals of WorkState.h hold the
// event: CursorPosMap (map units, snapped and axis-locked), OldCursorPosMap,
// ShiftDown/CtrlDown/AltDown, LeftButtonDown, DoubleClicked; the window's
// CursorPos and StartPos hold pixels.
#include <algorithm>
#include <cmath>
#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include "shell/Commands.h"
#include "shell/ShellWindow.h"
#include "coords/Scale.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "forms/Status.h"
#include "settings/Settings.h"
#include "symbols/SymbolSys.h"
#include "tools/DrFree.h"
#include "tools/DrPoint.h"
#include "tools/EditSys.h"
#include "tools/Snapping.h"
#include "tools/WrText.h"
#include "window/ViewCommands.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace {

QString InputWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Gives null for a null act as well as for a form of another type, so callers need a single test.
TMdiChild* ChildOfAct(TAct* act) { return act ? dynamic_cast<TMdiChild*>(act->Form) : nullptr; }

int DpiAwarePx1() { return ShellWindow() ? ShellWindow()->DpiAwarePx1 : 1; }
int DpiAwarePx10() { return ShellWindow() ? ShellWindow()->DpiAwarePx10 : 10; }

// The right and bottom limits are exclusive: with w = 800, x = 799 is inside and 800 is not.
bool Inside(const QPoint& p, int w, int h) { return p.x() >= 0 && p.x() < w && p.y() >= 0 && p.y() < h; }

bool IsArrow(int key) { return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down; }

bool OneOf(int32_t v, std::initializer_list<int32_t> list) { return std::find(list.begin(), list.end(), v) != list.end(); }

// Snapping switched on by Ctrl+Alt while the snapping button was up.
bool SnappingFromKeys = false;

// The held keys, not the toggles.
bool Held(Qt::KeyboardModifiers m, Qt::KeyboardModifier k) { return m & k; }

// A tool button's handler by its name, as the main window runs it.
void RunButtonHandler(const char* handler) {
    // Starts the first row with that handler name; a name that is not in the table does nothing.
    for (const Commands::TToolRow& row : Commands::ToolRows())
        if (QLatin1String(row.Handler) == QLatin1String(handler)) {
            Commands::StartTool(row);
            return;
        }
}

// A wheel turned over the rulers or the frame: no scroll, but the delay and the change.
class TFrameWheel : public QObject {
public:
    explicit TFrameWheel(TMdiChild* owner) : QObject(owner), Owner(owner) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The position is converted to WorkWin coordinates, so over a ruler it falls outside the
        // drawing and the wheel handler skips the scroll. Returning true stops the event there, so
        // the frame does not handle it as well.
        if (event->type() == QEvent::Wheel && watched != Owner->WorkWin) {
            auto* w = static_cast<QWheelEvent*>(event);
            const QPoint global = w->globalPosition().toPoint();
            Owner->WorkWinMouseWheel(w->modifiers(), w->angleDelta().y(), Owner->WorkWin->mapFromGlobal(global));
            return true;
        }
        return false;
    }
    TMdiChild* Owner;
};

}

// --- Document window ---

void TMdiChild::ConnectInput() {
    QObject::connect(ScrollTimer, &QTimer::timeout, this, [this] { ScrollTimerTimer(); });
    QObject::connect(MouseMoveTimer, &QTimer::timeout, this, [this] { MouseMoveTimerTimer(); });
    // Arrows and pages step; the thumb moves the view where it is let go.
    auto connectBar = [this](QScrollBar* bar, bool horizontal) {
        // The codes are those of ScrollBarScroll: 0 and 1 step back and forward, 2 and 3 page, 4
        // sets the position, 8 ends the action.
        auto scroll = [this, horizontal](int code, int pos) {
            if (horizontal)
                HScrollScroll(code, pos);
            else
                VScrollScroll(code, pos);
        };
        // Slider moves fall into the default case and return, so dragging the thumb does not
        // scroll until sliderReleased sends code 4.
        QObject::connect(bar, &QAbstractSlider::actionTriggered, this, [scroll, bar](int action) {
            switch (action) {
            case QAbstractSlider::SliderSingleStepSub: scroll(0, bar->sliderPosition()); break;
            case QAbstractSlider::SliderSingleStepAdd: scroll(1, bar->sliderPosition()); break;
            case QAbstractSlider::SliderPageStepSub: scroll(2, bar->sliderPosition()); break;
            case QAbstractSlider::SliderPageStepAdd: scroll(3, bar->sliderPosition()); break;
            default: return;
            }
            scroll(8, bar->sliderPosition());
        });
        QObject::connect(bar, &QAbstractSlider::sliderReleased, this, [scroll, bar] {
            scroll(4, bar->sliderPosition());
            scroll(8, bar->sliderPosition());
        });
    };
    connectBar(HScroll, true);
    connectBar(VScroll, false);
    Body->installEventFilter(new TFrameWheel(this));
    // The first window installs the two hooks for all of them. They look up the active window at
    // each call and capture nothing, so they outlast the window that set them.
    if (!ScaleWorkSetScrollbarsHook)
        ScaleWorkSetScrollbarsHook = [](const TView& view, int32_t h, int32_t v) {
            TMdiChild* c = ChildOfAct(::Act);
            // A view other than the active window's must not move that window's bars.
            if (!c || !c->MdiKmd || c->MdiKmd->View.get() != &view)
                return;
            const QSignalBlocker bh(c->HScroll), bv(c->VScroll);
            c->HScroll->setValue(h);
            c->VScroll->setValue(v);
        };
    if (!RedrawScreenHook)
        RedrawScreenHook = [] { Work::RedrawActiveWindow(); };
}

void TMdiChild::SnappingCall(bool force) {
    // Any one source is enough: the button, Ctrl+Alt held, Tab held, or a course or route setting.
    // CheckSnapping gets the pixel position, so CursorPos has to be current before this call.
    if (SnappingEnabled || (AltDown && CtrlDown) || TabSnapping || Snapping::IsCourseSettingSnapping() ||
        Snapping::IsRouteLegSnapping() || Snapping::IsRouteViaPointSnapping())
        Snapping::CheckSnapping(CursorPos, force);
}

void TMdiChild::WorkWinMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y) {
    try {
        // While ActivationDelay is set the press is dropped. The next button release or tick of
        // ScrollTimer clears it.
        if (ActivationDelay || !MapIsOpen)
            return;
        if (button == Qt::RightButton && !ChangeBetweenDrawingAndEditing)
            return;
        if (WorkWin->isVisible())
            WorkWin->setFocus();
        CursorPos = QPoint(X, Y);
        Work::ScaleActWork();
        StartPos = CursorPos;
        Work::SetModifierState(shift);
        // The modifiers of the last two presses are kept for WorkWinDblClick. The older set has to
        // be saved before the new one overwrites it.
        PrevDownShift = DownShift;
        PrevDownCtrl = DownCtrl;
        PrevDownAlt = DownAlt;
        DownShift = ShiftDown;
        DownCtrl = CtrlDown;
        DownAlt = AltDown;
        if (Act.FileLoaded) {
            Screen2Zelk(CursorPos, CursorPosMap);
            // The move before the press checked this very point and then moved
            // CursorPosMap onto the snap; the raw point just read must be checked again.
            SnappingCall(true);
        }
        if (button == Qt::MiddleButton) {
            if (ActTool == 2)
                DrPoint::DrPointHideDraft();
            View::SpacePanModeInit();
        }
        // Tested after SpacePanModeInit, so a middle press counts as the start of a drag if that
        // call made tool 1 the active one.
        if (button == Qt::LeftButton || (button == Qt::MiddleButton && ActTool == 1)) {
            MouseReleased = false;
            if (!Painting) {
                // LeftButtonDown goes up only after the tool has taken the press. During a paint,
                // or when WorkLDown throws, it stays false and keys are not held back as in a
                // drag.
                Work::WorkLDown();
                LeftButtonDown = true;
            }
        }
        // With ContextMenu on, the right button acts here on the press; with it off,
        // WorkWinMouseUp changes the mode on the release. MouseReleased is set at once because the
        // open menu can take the release.
        if (button == Qt::RightButton && !Painting && ContextMenu) {
            MouseReleased = true;
            if (Work::ShowPopupHook)
                Work::ShowPopupHook(mapToGlobal(WorkWin->mapTo(this, QPoint(X - 1, Y))), false);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(objectName() + QStringLiteral(".WorkWinMouseDown"), InputWhat(e));
        return;
    }
    // When a vertex is edited, the axis lock starts from the anchor the hook supplies and not from
    // the pressed point.
    if (ActTool == 13 && SingleSelectedObject != 0 && Work::EditVertexAnchorHook) {
        TPoint vertex;
        if (Work::EditVertexAnchorHook(vertex))
            lastPtZelk = vertex;
    }
    // These are the reference for the next move: its thinning measures from OldCursorPos. After an
    // exception above they keep their former values.
    OldCursorPos = CursorPos;
    OldCursorPosMap = CursorPosMap;
}

// The anchor of the axis lock, then the lock itself on CursorPosMap.
void TMdiChild::ApplyAxisLock() {
    TPoint vertex;
    // The anchor is chosen in order: the edited vertex, the last point of the line, area or line
    // text being drawn, else the place of the press. A polygon with three points is thus locked to
    // Poly[2].
    const bool editVertex = ActTool == 13 && SingleSelectedObject != 0 && Work::EditVertexAnchorHook &&
                            Work::EditVertexAnchorHook(vertex);
    if (!editVertex) {
        if (ActTool != 13 && (LMain.Otp == otLine || LMain.Otp == otArea || LMain.Otp == otLineText) &&
            LMain.nItem > 0)
            lastPtZelk = LMain.Poly[LMain.nItem - 1];
        else
            Screen2Zelk(StartPos, lastPtZelk);
    }
    CursorPosMap = Work::AxisLocked(CursorPosMap, lastPtZelk);
}

void TMdiChild::WorkWinMouseMove(Qt::KeyboardModifiers shift, Qt::MouseButtons buttons, int X, int Y) {
    try {
        // A window in the background is only hovered: the running tool is the active window's.
        if (ActivationDelay || !Act.FileLoaded || !MdiKmd || !MdiKmd->View || ::Act != &Act)
            return;
        // The zoom factors of this window: another one may have painted since.
        Work::ScaleActWork();
        // Map y grows upwards and pixel y downwards, so a usable scale has a positive ZoomX and a
        // negative ZoomY. Other values mean the view has no scale to convert with yet.
        if (!(ZoomX > 0 && ZoomY < 0))
            return;
        // Thinning: too small on the map or below a device pixel.
        const QPoint pixel(X, Y);
        TPoint p;
        Screen2Zelk(pixel, p);
        // Measured from CursorPosMap, which may lie on a snap or an axis. At zoom 20 the least
        // distance is 768, so an offset of (500, 500), about 707, is dropped. The doubles keep far
        // apart coordinates from overflowing.
        const double mapDistance = std::hypot(double(p.x) - CursorPosMap.x, double(p.y) - CursorPosMap.y);
        const QPoint d = pixel - OldCursorPos;
        if (mapDistance < Work::MinMoveDistance(MdiKmd->View->Zoom) ||
            std::max(std::abs(d.x()), std::abs(d.y())) < DpiAwarePx1())
            return;
        // Throttle: the timer replays the last move held back.
        if (MouseMoveTimer->isActive()) {
            // Only the newest move is kept; earlier ones held back in the same interval are
            // overwritten, so the tool jumps straight to the latest position.
            KeptMove = TKeptMove{shift, buttons, X, Y};
            MovePending = true;
            return;
        }
        const int w = Act.WorkWidth, h = Act.WorkHeight;
        // Move1 runs while CursorPosMap still holds the previous point, and Move2 after it has
        // changed. If that point lay outside during auto-scroll, this handler ran no Move2 for it,
        // so Move1 has no counterpart and is skipped.
        if (!AutoScroll || Inside(OldCursorPos, w, h)) {
            Work::WorkMove1();
            OldCursorPosMap = CursorPosMap;
        }
        CursorPos = pixel;
        const bool moved = CursorPos != OldCursorPos;
        OldCursorPos = CursorPos;
        Work::SetModifierState(shift);
        Screen2Zelk(CursorPos, CursorPosMap);
        // Locks for Alt alone, with the left button held. Snapping comes after the lock, so a snap
        // that is found has the last word on CursorPosMap.
        if (AltDown && (buttons & Qt::LeftButton) && !CtrlDown && !ShiftDown)
            ApplyAxisLock();
        if (moved)
            SnappingCall();
        if (!MapIsOpen)
            return;
        // Back inside the window the auto-scroll ends. The throttle timer starts after Move2, so
        // the interval counts from the end of the tool's work and not from its start.
        if (Inside(pixel, w, h) || !AutoScroll) {
            ScrollTimer->stop();
            ShowCoordsOnStatusBar();
            Work::WorkMove2();
            Work::MoveTimerUpdateSettingsAndEnable();
        } else if ((buttons & Qt::LeftButton) || (ShiftDown && OneOf(WorkMode, {3, 8, 13}))) {
            // Starting a running QTimer begins its interval anew; without this test steady mouse
            // moves outside the window would keep the scroll from ever coming.
            if (!ScrollTimer->isActive())
                ScrollTimer->start();
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TMdiChild.WorkWinMouseMove"), InputWhat(e));
    }
}

void TMdiChild::MouseMoveTimerTimer() {
    // Has to stop first: the move handler holds back whatever arrives while this timer is active,
    // so the replay would only be kept again.
    MouseMoveTimer->stop();
    if (MovePending) {
        try {
            WorkWinMouseMove(KeptMove.Shift, KeptMove.Buttons, KeptMove.X, KeptMove.Y);
        } catch (const std::exception& e) {
            InternalErrorMessage(objectName() + QStringLiteral(".MouseMoveTimerTimer"), InputWhat(e));
        }
    }
    // The replay may have started the timer again through MoveTimerUpdateSettingsAndEnable.
    // Stopping it here lets the next real move through at once.
    MovePending = false;
    MouseMoveTimer->stop();
}

void TMdiChild::WorkWinMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y) {
    try {
        // Cleared before any return, so a release that is dropped still ends the drag state for
        // FormKeyDown.
        LeftButtonDown = false;
        // The first release during the delay is used up to end it; no tool sees it.
        if (ActivationDelay) {
            ActivationDelay = false;
            ScrollTimer->stop();
            return;
        }
        MouseReleased = true;
        ScrollTimer->stop();
        Work::SetModifierState(shift);
        if (button == Qt::RightButton && !ChangeBetweenDrawingAndEditing)
            return;
        const QPoint pixel(X, Y);
        // Outside the window the move handler only keeps the scroll going, so the tool has not
        // seen this position. It gets a Move2 with the final point before LUp.
        if (AutoScroll && !Inside(pixel, Act.WorkWidth, Act.WorkHeight) && Act.FileLoaded) {
            CursorPos = pixel;
            Work::ScaleActWork();
            Screen2Zelk(CursorPos, CursorPosMap);
            if (AltDown && button == Qt::LeftButton && !CtrlDown)
                ApplyAxisLock();
            Work::WorkMove2();
        }
        // The tool finishes before PanModeClose below changes the mode, so LUp goes to the tool
        // that was active during the drag.
        if (button == Qt::LeftButton || (button == Qt::MiddleButton && ActTool == 1 && !Painting))
            Work::WorkLUp();
        if (button == Qt::RightButton && !ContextMenu)
            Work::ChangeModeMouseButtonRight(ShiftDown);
        if (button == Qt::MiddleButton)
            View::PanModeClose();
        OldCursorPosMap = CursorPosMap;
        if (Scrolled && Act.PaintPending)
            InvalidatePending();
        Scrolled = false;
        Work::ReleaseEditDC();
        if (ActTool == 0)
            Work::InitWorkMode();
        // Cleared after LUp, so the tool can still read both flags while it handles the release.
        DoubleClicked = false;
        CourseDoubleClicked = false;
        // What was asked for during the drag is painted now.
        if (Act.PaintPending)
            InvalidatePending();
    } catch (const std::exception& e) {
        InternalErrorMessage(objectName() + QStringLiteral(".WorkWinMouseUp"), InputWhat(e));
    }
}

void TMdiChild::WorkWinDblClick(Qt::KeyboardModifiers shift) {
    try {
        if (!MapIsOpen)
            return;
        // Combines held keys and toggles like SetModifierState, but in local values, so a double
        // click leaves the shared modifier state as it was.
        const bool s = (shift & Qt::ShiftModifier) || ShiftToggle, c = (shift & Qt::ControlModifier) || CtrlToggle,
                   a = (shift & Qt::AltModifier) || AltToggle;
        // Both presses and the double click must agree in all three modifiers. A plain click
        // followed by one with Shift gives s = true but PrevDownShift = false, and so counts as
        // two single clicks.
        if (s == DownShift && c == DownCtrl && a == DownAlt && s == PrevDownShift && c == PrevDownCtrl &&
            a == PrevDownAlt && !CtrlSpaceDown) {
            DoubleClicked = true;
            Work::ReleaseEditDC();
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(objectName() + QStringLiteral(".WorkWinDblClick"), InputWhat(e));
    }
}

void TMdiChild::ScrollTimerTimer() {
    try {
        if (!Act.FileLoaded)
            return;
        // The wheel handler borrows this timer to end its delay, so a tick can come without any
        // auto-scroll going on.
        if (ActivationDelay) {
            ActivationDelay = false;
            ScrollTimer->stop();
        }
        // Shifting the image under a running paint would tear it; the next tick scrolls.
        if (Painting)
            return;
        // The outermost pixels belong to the scroll zone: in a window 800 wide, x = 0 or less
        // scrolls by -10 and x = 799 or more by 10. In a corner both axes move.
        const int w = Act.WorkWidth, h = Act.WorkHeight;
        int32_t sx = 0, sy = 0;
        if (CursorPos.x() <= 0)
            sx = -10;
        if (CursorPos.x() + 1 >= w)
            sx = 10;
        if (CursorPos.y() <= 0)
            sy = -10;
        if (CursorPos.y() + 1 >= h)
            sy = 10;
        if (sx != 0 || sy != 0) {
            ScrollWork(sx, sy);
            Scrolled = true;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Work.ScrollTimerTimer"), InputWhat(e));
    }
}

void TMdiChild::WorkWinMouseWheel(Qt::KeyboardModifiers shift, int WheelDelta, QPoint MousePos) {
    try {
        // The wheel works in the active window only, and the hook lets tool 14 keep it for itself.
        if (::Act != &Act || (ActTool == 14 && Work::RotateHoldsWheelHook && Work::RotateHoldsWheelHook()))
            return;
        if (ActivationDelay)
            return;
        CtrlDown = (shift & Qt::ControlModifier) || CtrlToggle;
        ShiftDown = (shift & Qt::ShiftModifier) || ShiftToggle;
        // The setting and Ctrl cancel each other out. With the setting on, the plain wheel zooms
        // and Ctrl scrolls; with it off, the plain wheel scrolls and Ctrl zooms.
        if (UseMouseWheelToZoomInsteadOfScrolling != CtrlDown) {
            if (ActTool == 3)
                DrFree::RefreshCompletion();
            View::ScrollZoom(WheelDelta > 0);
        } else {
            // A wheel passed on from the rulers has a position beyond these limits and moves
            // nothing, but it still reaches the change mark and the delay below.
            if (!Main::IsBusy() && MousePos.x() >= 0 && MousePos.x() <= Act.WorkWidth && MousePos.y() >= 0 &&
                MousePos.y() <= Act.WorkHeight) {
                if (Act.PaintPending)
                    InvalidatePending();
                // The sign is turned: a delta of 120 scrolls by -120, towards the top, or towards
                // the left with Shift.
                if (ShiftDown)
                    Work::ScrollView(-WheelDelta, 0);
                else
                    Work::ScrollView(0, -WheelDelta);
                if (MdiKmd)
                    View::UpdateZoomlist(*MdiKmd);
            }
            if (MdiKmd)
                MdiKmd->FileChanged = true;
        }
        // Further wheel turns are dropped until the next timer tick, so a fast wheel cannot queue
        // up more redraws than the view can follow. The early returns above do not start the
        // delay.
        ActivationDelay = true;
        ScrollTimer->start();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TMdiChild..WorkWinMouseWheel"), InputWhat(e));
    }
}

void TMdiChild::HScrollScroll(int ScrollCode, int ScrollPos) {
    ScrollBarScroll(true, ScrollCode, ScrollPos, QStringLiteral("Work.HScrollScroll"));
}

void TMdiChild::VScrollScroll(int ScrollCode, int ScrollPos) {
    ScrollBarScroll(false, ScrollCode, ScrollPos, QStringLiteral("Work.VScrollScroll"));
}

void TMdiChild::ScrollBarScroll(bool horizontal, int ScrollCode, int ScrollPos, const QString& where) {
    try {
        if (Main::IsBusy() || !Act.FileLoaded || !MdiKmd)
            return;
        // A step is a tenth of the visible extent and a page nine of them, so a tenth of the old
        // view stays in sight. At 800 pixels that is 80 and 720.
        const int32_t a = (horizontal ? Act.WorkWidth : Act.WorkHeight) / 10;
        // A step along the bar's own axis.
        const auto scroll = [horizontal](int32_t d) {
            if (horizontal)
                Work::ScrollView(d, 0);
            else
                Work::ScrollView(0, d);
        };
        switch (ScrollCode) {
        case 0: scroll(-a); break;
        case 1: scroll(a); break;
        case 2: scroll(-9 * a); break;
        case 3: scroll(9 * a); break;
        case 4:
            // The bars count millimetres, as InitScrollBars sets them. The vertical bar grows
            // downwards and map y upwards, hence the minus: position 50 becomes -50 *
            // MapUnitsPerMm.
            if (horizontal)
                Work::ViewPosition(ScrollPos * MapUnitsPerMm, MdiKmd->View->Offset.y);
            else
                Work::ViewPosition(MdiKmd->View->Offset.x, ScrollPos * -MapUnitsPerMm);
            break;
        case 8:
            if (Act.PaintPending)
                InvalidatePending();
            break;
        default: break;
        }
        View::UpdateZoomlist(*MdiKmd);
        // The focus goes back to the drawing, so the next keys do not land on the scroll bar.
        if (WorkWin->isVisible())
            WorkWin->setFocus();
        MdiKmd->FileChanged = true;
    } catch (const std::exception& e) {
        InternalErrorMessage(where, InputWhat(e));
    }
}

// --- Keys ---

void TMdiChild::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) {
    try {
        if (Key == Qt::Key_Escape) {
            // Set before the busy test below, so Escape also reaches a command that is still
            // running.
            UserAbort = true;
            const bool drawingMode = (WorkMode >= 6 && WorkMode <= 16) || WorkMode == 45;
            if (drawingMode && OneOf(ActTool, {2, 3, 5, 6, 7, 8, 11, 12, 32}) && !DrawingIdle) {
                // The closing tool stores the object; the delete takes it away again.
                if (LeftButtonDown) {
                    // An open drag is ended first with a release at the current point.
                    // WorkWinMouseUp expects pixels, so the map position is converted back.
                    const QPoint p = Zelk2ScreenPoint(CursorPosMap);
                    WorkWinMouseUp(Qt::LeftButton, Shift, p.x(), p.y());
                }
                Work::SetWorking();
                // In mode 45 the tool is only closed; there is no new object of its own to delete.
                if (WorkMode >= 6 && WorkMode <= 16)
                    DeleteFunc();
                Work::ReleaseWorking();
            }
        }
        const bool ctrlAlt = Held(Shift, Qt::ControlModifier) && Held(Shift, Qt::AltModifier);
        // During a drag only Tab and Ctrl+Alt get through, because they switch snapping on while
        // the button is held. Escape has already done its part above.
        if (Main::IsBusy() || (LeftButtonDown && Key != Qt::Key_Tab && Key != Qt::Key_Backtab && !ctrlAlt))
            return;
        Work::SetModifierState(Shift);
        // Only Space decides: a letter typed meanwhile must not clear it.
        if (Key == Qt::Key_Space)
            CtrlSpaceDown = CtrlDown;
        // Holding Alt borrows mode 17 until FormKeyUp restores the saved mode. It needs the mouse
        // released, so a drag does not lose its tool.
        if (Key == Qt::Key_Alt && MouseReleased) {
            const bool cutTool = ActTool == 16 || ActTool == 17;
            const bool temporary = (WorkMode == 45 && DrawingIdle) ||
                                   (OneOf(WorkMode, {20, 21, 23}) && DrawingIdle) || cutTool ||
                                   (ActTool == 15 && WorkMode >= 24 && WorkMode <= 27) || WorkMode == 33;
            // Once mode 17 is on, a repeated Alt press is ignored; otherwise it would save 17 over
            // the mode to return to. From tools 16 and 17 the way back leads to mode 19.
            if (temporary && WorkMode != 17) {
                Work::CloseWorkMode();
                AltSavedWorkMode = cutTool ? 19 : WorkMode;
                WorkMode = 17;
                Work::InitWorkMode();
            }
        }
        if (Key == Qt::Key_Backspace && AltDown) {
            Work::SetWorking();
            Undo::MakeUndo();
            Work::ReleaseWorking();
        }
        // While text is being written, the editing keys belong to the text and KeyTable is not
        // reached. Typing an A or a P therefore starts no tool; the letters arrive through
        // FormKeyPress.
        if (WrTextActive) {
            if (Key == Qt::Key_End || Key == Qt::Key_Home || IsArrow(Key))
                WrText::WrTextCursorPosition(Key);
            else if (Key == Qt::Key_Insert && CtrlDown)
                WrText::WrTextCopy();
            else if (Key == Qt::Key_Insert && ShiftDown)
                WrText::WrTextPaste();
            else if (Key == Qt::Key_Delete && ShiftDown)
                WrText::WrTextCut();
            else if (Key == Qt::Key_Delete)
                WrText::WrTextDelete();
        } else if (!(MdiKmd && MdiKmd->Symbols && MdiKmd->Symbols->SymEditor) || WorkWin->hasFocus()) {
            // In the symbol editor these shortcuts work only while the drawing has the focus, so
            // typing in its other fields does not start tools.
            KeyTable(Key);
        }
        // SnappingFromKeys records that the keys, and not the button, switched snapping on; only
        // then does FormKeyUp switch it off again. The candidate list is built just when it is
        // empty.
        if (ctrlAlt && !Held(Shift, Qt::ShiftModifier)) {
            if (!SnappingEnabled)
                SnappingFromKeys = true;
            SnappingEnabled = true;
            if (Snapping::SnappingCandidateList.empty())
                Snapping::BuildSnappingObjectList(0);
        }
        if ((ShiftDown || CtrlDown || AltDown) && ActTool == 13)
            UpdateEditCursor();
        Work::ReleaseEditDC();
    } catch (const std::exception& e) {
        InternalErrorMessage(objectName() + QStringLiteral(".FormKeyDown"), InputWhat(e));
    }
}

void TMdiChild::KeyTable(int Key) {
    const bool tab = Key == Qt::Key_Tab || Key == Qt::Key_Backtab;
    // The first matching branch wins, so the order counts: Delete with Shift has to be tested
    // before plain Delete, or a cut would turn into a deletion.
    if (tab && WorkMode == 17) {
        TabSnapping = true;
        if (Snapping::SnappingCandidateList.empty())
            Snapping::BuildSnappingObjectList(0);
    } else if (tab && ((WorkMode >= 7 && WorkMode <= 13) || OneOf(WorkMode, {16, 20, 21, 45}))) {
        // One point, or two whose last is a first control point: nothing drawn yet.
        if (LMain.nItem <= 1 || (LMain.nItem == 2 && (LMain.Poly[1].x & 1)))
            DrawingIdle = true;
        // With nothing drawn, Tab goes to the next drawing mode by a full close and start.
        // ContinueDrawing is up only while the old mode closes.
        if (DrawingIdle) {
            ContinueDrawing = true;
            Work::CloseWorkMode();
            ContinueDrawing = false;
            Work::ChangeDrawMode(WorkMode);
            Work::InitWorkMode();
        } else if (OneOf(WorkMode, {7, 8, 9, 13})) {
            // With a line under way, ContinueDrawing stays up and ChangeLineDrawMode starts the
            // next line tool directly, without InitWorkMode, so the points drawn so far can be
            // carried on. DrawingIdle is lowered after that start.
            ContinueDrawing = true;
            Work::CloseWorkMode();
            Work::ChangeLineDrawMode(WorkMode);
            DrawingIdle = false;
            if (Work::UpdateToolBarHook)
                Work::UpdateToolBarHook();
        }
    } else if (Key == Qt::Key_Space && !CtrlDown) {
        // The pan lasts as long as Space is held; FormKeyUp closes it. With Ctrl the key has
        // another meaning and is tracked in CtrlSpaceDown.
        View::SpacePanModeInit();
    } else if (IsArrow(Key) && (ActTool == 13 || ActTool == 33)) {
        EditKeyDown(Key, ShiftDown);
    } else if (Key == Qt::Key_Insert && CtrlDown) {
        Work::TWorkingScope busy;
        CopyFunc();
    } else if (Key == Qt::Key_Insert && ShiftDown) {
        Work::TWorkingScope busy;
        PasteCommand();
    } else if (Key == Qt::Key_Delete && ShiftDown) {
        Work::TWorkingScope busy;
        CutFunc();
    } else if (Key == Qt::Key_Delete) {
        Work::TWorkingScope busy;
        DeleteFunc();
    } else if (Key == Qt::Key_A) {
        RunButtonHandler("SelectObjectAndEditVertexBtnClick");
    } else if (Key == Qt::Key_V) {
        RunButtonHandler("SelectAndEditObjectsBtnClick");
    } else if (Key == Qt::Key_P) {
        // P presses the button that belongs to LineMode, the last way of drawing. With LineMode 13
        // it runs CurveBtnClick; a value missing from the table does nothing.
        struct TLast {
            int32_t LineMode;
            const char* Handler;
        };
        static constexpr TLast last[] = {
            {3, "CsComposeCourseBtnClick"}, {4, "CsAddObjectBtnClick"},     {6, "NumericBtnClick"},
            {7, "FreehandBtnClick"},        {8, "StraightBtnClick"},        {9, "RectLineBtnClick"},
            {10, "RectangularBtnClick"},    {11, "CircleBtnClick"},         {12, "EllipseBtnClick"},
            {13, "CurveBtnClick"},          {14, "DrMultipleBtnClick"},     {15, "DrLaserDistanceBtnClick"},
            {16, "DrStairwayBtnClick"},     {52, "DrFillBoundedAreaBtnClick"},
        };
        for (const TLast& l : last)
            if (l.LineMode == LineMode)
                RunButtonHandler(l.Handler);
    }
}

void TMdiChild::FormKeyPress(QChar& Key) {
    try {
        if (Key.unicode() == 27)
            UserAbort = true;
        if (Main::IsBusy())
            return;
        // Key is a reference, so the caller sees the capital letter too. Only the toggle needs
        // this, as a held Shift key already gives one.
        if (ShiftToggle)
            Key = Key.toUpper();
        if (CtrlSpaceDown)
            return;
        const uint16_t ch = Key.unicode();
        // Tells the tool whether the character is text input: a text object is in work, or it is a
        // backspace (8), or an Escape (27) in mode 3.
        const bool text = LMain.Otp == otUnformattedText || LMain.Otp == otFormattedText ||
                          LMain.Otp == otLineText || ch == 8 || (ch == 27 && WorkMode == 3);
        // Tools that take every character get it whatever the condition.
        Work::WorkChar(ch, text);
        if (ActTool == 0)
            Work::InitWorkMode();
        Work::ReleaseEditDC();
    } catch (const std::exception& e) {
        InternalErrorMessage(objectName() + QStringLiteral(".FormKeyPress"), InputWhat(e));
    }
}

void TMdiChild::FormKeyUp(int& Key, Qt::KeyboardModifiers Shift) {
    try {
        Work::SetModifierState(Shift);
        // Ends the temporary mode 17 begun in FormKeyDown; zero means that none was begun. If the
        // saved mode's button has been disabled meanwhile, the present mode stays.
        if (Key == Qt::Key_Alt && MouseReleased && AltSavedWorkMode != 0) {
            Work::CloseWorkMode();
            if (!Work::ToolButtonEnabledHook || Work::ToolButtonEnabledHook(AltSavedWorkMode))
                WorkMode = AltSavedWorkMode;
            AltSavedWorkMode = 0;
            Work::InitWorkMode();
        }
        // Releasing Space ends either the Ctrl+Space state or the pan, depending on which one the
        // press began. Ctrl itself may already be up by now, so the flag decides and not CtrlDown.
        if (Key == Qt::Key_Space) {
            if (CtrlSpaceDown)
                CtrlSpaceDown = false;
            else
                View::PanModeClose();
        }
        const bool ctrlAlt = Held(Shift, Qt::ControlModifier) && Held(Shift, Qt::AltModifier) &&
                             !Held(Shift, Qt::ShiftModifier);
        // Runs as soon as one of the two keys is up or Shift joins them. Snapping switched on by
        // the button is left on.
        if (!ctrlAlt && SnappingFromKeys) {
            SnappingEnabled = false;
            SnappingFromKeys = false;
        }
        if (Key == Qt::Key_Tab || Key == Qt::Key_Backtab)
            TabSnapping = false;
        if (CtrlDown) {
            // The key that types a plus or a minus, on the main keys or the pad.
            if (Key == Qt::Key_Plus || Key == Qt::Key_Equal)
                View::ScrollZoom(true);
            else if (Key == Qt::Key_Minus || Key == Qt::Key_Underscore)
                View::ScrollZoom(false);
        }
        if (ActTool == 13)
            UpdateEditCursor();
        // Zero in the reference marks this Alt release as used.
        if (Key == Qt::Key_Alt && MouseReleased)
            Key = 0;
    } catch (const std::exception& e) {
        InternalErrorMessage(objectName() + QStringLiteral(".FormKeyUp"), InputWhat(e));
    }
}

// --- Unit routines ---

namespace Work {

// A modifier counts as down when it is held or its toggle is on. All three are set anew from the
// event, so a key released in another window does not stick.
void SetModifierState(Qt::KeyboardModifiers shift) {
    ShiftDown = (shift & Qt::ShiftModifier) || ShiftToggle;
    CtrlDown = (shift & Qt::ControlModifier) || CtrlToggle;
    AltDown = (shift & Qt::AltModifier) || AltToggle;
}

// The least move in map units, finer as the zoom grows. Only values above 64 give 256; exactly 64
// gives 512, exactly 4 gives 1536, and anything below 4 gives 2048.
int32_t MinMoveDistance(double Zoom) {
    if (Zoom > 64)
        return 256;
    if (Zoom >= 32)
        return 512;
    if (Zoom >= 16)
        return 768;
    if (Zoom >= 8)
        return 1024;
    if (Zoom >= 4)
        return 1536;
    return 2048;
}

// Keeps the longer component and takes the other from the anchor. With anchor (100, 100) and p
// (180, 130), dx = 80 beats dy = 30 and the result is (180, 100). The 64-bit differences cannot
// overflow.
TPoint AxisLocked(TPoint p, TPoint anchor) {
    const int64_t dx = std::llabs(int64_t(p.x) - anchor.x), dy = std::llabs(int64_t(p.y) - anchor.y);
    // Equal components count as a vertical move.
    if (dx > dy)
        p.y = anchor.y;
    else
        p.x = anchor.x;
    return p;
}

// Throttles moves only while a live preview or the halo makes them costly. The usual pause is 10
// ms; tools 2, 13 and 15 get 50 ms, or 100 ms when DpiAwarePx10 exceeds 10. MouseMoveTimerTimer
// stops the timer, so it fires once per start.
void MoveTimerUpdateSettingsAndEnable() {
    try {
        TMdiChild* c = ChildOfAct(::Act);
        if (!c || !(LivePreview || ShowLegibilityHalo) || c->MouseMoveTimer->isActive())
            return;
        int interval = 10;
        if (ActTool == 2 || ActTool == 13 || ActTool == 15)
            interval = DpiAwarePx10() <= 10 ? 50 : 100;
        c->MouseMoveTimer->setInterval(interval);
        c->MouseMoveTimer->start();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Work.MoveTimerUpdateSettingsAndEnable"), InputWhat(e));
    }
}

// The scale factors are shared by all windows. Call this before converting between pixels and map
// units, or the result may follow the zoom of another window.
void ScaleActWork() {
    TMdiChild* c = ChildOfAct(::Act);
    if (!c || !c->MdiKmd || !c->MdiKmd->View)
        return;
    ScaleWork(*c->MdiKmd->View, TWorkArea{c->Act.WorkWidth, c->Act.WorkHeight, 3, 3, c->window()->windowHandle()});
}

// Takes pixels. The mouse has not moved but the map under it has, so CursorPosMap is read again
// from the same pixel.
void ScrollView(int32_t Dx, int32_t Dy) {
    try {
        if (!::Act || !::Act->FileLoaded)
            return;
        TMdiChild* c = ActiveChild();
        if (!c)
            c = ChildOfAct(::Act);
        if (!c)
            return;
        c->ScrollWork(Dx, Dy);
        Screen2Zelk(c->CursorPos, CursorPosMap);
        ShowCoordsOnStatusBar();
    } catch (const std::exception& e) {
        InternalErrorMessage("Work.ScrollView " + QString::number(Dx) + "|" + QString::number(Dy), InputWhat(e));
    }
}

// Takes map units and sets the offset outright, unlike ScrollView, which shifts by a distance.
void ViewPosition(int32_t X, int32_t Y) {
    try {
        if (!CurrentKmd || !CurrentKmd->View)
            return;
        CurrentKmd->View->Offset = TPoint{X, Y};
        RedrawScreen();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Work.ViewPosition"), InputWhat(e));
    }
}

void RedrawActiveWindow() {
    TMdiChild* c = ChildOfAct(::Act);
    if (!c)
        return;
    ScaleActWork();
    c->WorkWin->Invalidate(c->WorkWin->rect());
}

// Adds a margin of one percent of the side that fills more of the window. For 20000 by 5000 units
// in 800 by 600 pixels, 25 beats 8.3 per pixel, so 200 units go on all four sides.
void EnlargeRectangleExtent(LRect& r) {
    try {
        const double w = double(r.x2) - r.x1, h = double(r.y2) - r.y1;
        // A window without a size counts as one pixel, which avoids a division by zero.
        const double ww = ::Act && ::Act->WorkWidth > 0 ? ::Act->WorkWidth : 1;
        const double wh = ::Act && ::Act->WorkHeight > 0 ? ::Act->WorkHeight : 1;
        int32_t g;
        if (w / ww > h / wh)
            g = int32_t(std::nearbyint(w * 0.01));
        else
            g = int32_t(std::nearbyint(h * 0.01)) & CoordinateMask;
        // Added in 64 bits and limited to the 32-bit range, so a rectangle at the edge of the
        // range does not wrap round to the other side.
        r = LRect{int32_t(std::max<int64_t>(INT32_MIN, int64_t(r.x1) - g)),
                  int32_t(std::max<int64_t>(INT32_MIN, int64_t(r.y1) - g)),
                  int32_t(std::min<int64_t>(INT32_MAX, int64_t(r.x2) + g)),
                  int32_t(std::min<int64_t>(INT32_MAX, int64_t(r.y2) + g))};
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Work.EnlargeRectangleExtent"), InputWhat(e));
    }
}

// Changes r in any case and returns true when no area is left, for instance when the rectangle lay
// wholly beyond one edge.
bool ClampToDrawingArea(LRect& r) {
    auto clamp = [](int32_t v) { return std::clamp(v, DrawingAreaMin, DrawingAreaMax); };
    r = LRect{clamp(r.x1), clamp(r.y1), clamp(r.x2), clamp(r.y2)};
    return r.x2 == r.x1 || r.y2 == r.y1;
}

void InitScrollBars(LRect Rect, bool Enlarge) {
    try {
        TMdiChild* c = ChildOfAct(::Act);
        if (!c)
            return;
        LRect r = Rect;
        if (Enlarge) {
            EnlargeRectangleExtent(r);
            // A rectangle without area gives no usable range, so the bars keep the one they have.
            if (ClampToDrawingArea(r))
                return;
        }
        auto mm = [](int32_t v) { return int32_t(std::nearbyint(v / double(MapUnitsPerMm))); };
        // The range starts at 2000 mm either way, and the rectangle can only narrow it. The upper
        // end is compared with the hMin just set, so the range cannot turn round. Edges at 100 and
        // 5000 mm give 100 to 2000.
        int32_t hMin = -2000, hMax = 2000, vMin = -2000, vMax = 2000;
        int32_t v = mm(r.x1);
        if (hMin < v && v < hMax)
            hMin = v;
        v = mm(r.x2);
        if (hMin < v && v < hMax)
            hMax = v;
        // Downwards positive: the larger map y is the upper end.
        v = -mm(r.y2);
        // Turning the sign swaps the ends: map y from 50 to 150 mm becomes a bar range from -150
        // to -50.
        if (vMin < v && v < vMax)
            vMin = v;
        v = -mm(r.y1);
        if (vMin < v && v < vMax)
            vMax = v;
        // A new range can shift a bar's value; the blockers keep that from being signalled as a
        // scroll.
        const QSignalBlocker bh(c->HScroll), bv(c->VScroll);
        c->HScroll->setRange(hMin, hMax);
        c->VScroll->setRange(vMin, vMax);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Work.InitScrollBars"), InputWhat(e));
    }
}

void ChangeModeMouseButtonRight(bool ShiftDown) {
    try {
        if (!MouseReleased)
            return;
        // Read before CloseWorkMode, because closing the tool can change LMain. It means that a
        // line for text has been drawn but no text typed yet.
        const bool typing = LMain.Otp == otLineText && LMain.nItem > 1 && LMain.Text.isEmpty() &&
                            OneOf(ActTool, {3, 5, 8});
        CloseWorkMode();
        if (SelectedObjectCount > 1)
            ObjectIteration::ClearObjectSelection();
        // From modes 17 to 49 the button goes back to the last drawing mode; from any other mode
        // it goes to 17.
        if (WorkMode >= 17 && WorkMode <= 49) {
            TWorkModeContext ctx;
            if (FillWorkModeContextHook)
                FillWorkModeContextHook(ctx);
            const int32_t T = ctx.ObjectType;
            // Some line modes need a certain object type: 52 needs 2 or 3, 16 needs 2 and 14 needs
            // 1. With another type LineMode falls back to 13.
            if ((LineMode == 52 && T != 2 && T != 3) || (LineMode == 16 && T != 2) || (LineMode == 14 && T != 1))
                LineMode = 13;
            // With Shift, modes 20, 21 and 45 stay as they are and are merely started again.
            if (!(ShiftDown && OneOf(WorkMode, {20, 21, 45})))
                WorkMode = LineMode;
        } else {
            WorkMode = 17;
        }
        if (UpdateToolBarHook)
            UpdateToolBarHook();
        InitWorkMode();
        if (typing)
            WrText::WrTextInit();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Work.ChangeModeMouseButtonRight"), InputWhat(e));
    }
}

namespace {
// The entry after mode among the enabled buttons of list; the first when
// mode is the last or not there.
int32_t NextEnabled(std::initializer_list<int32_t> list, int32_t mode) {
    // With list {13, 8, 7, 9} and 8 disabled, 13 leads to 7 and 9 wraps round to 13. A mode that
    // is itself disabled is not found and leads to the first entry. If no button is enabled the
    // mode does not change.
    std::vector<int32_t> enabled;
    for (int32_t m : list)
        if (!ToolButtonEnabledHook || ToolButtonEnabledHook(m))
            enabled.push_back(m);
    if (enabled.empty())
        return mode;
    const auto it = std::find(enabled.begin(), enabled.end(), mode);
    if (it == enabled.end() || it + 1 == enabled.end())
        return enabled.front();
    return *(it + 1);
}
}

void ChangeDrawMode(int32_t Mode) {
    try {
        if ((Mode >= 7 && Mode <= 13) || Mode == 16) {
            // Steps through the list in its own order and not by number: 11 is followed by 9, and
            // 7 by 13.
            WorkMode = NextEnabled({13, 12, 11, 9, 10, 16, 8, 7}, Mode);
            LineMode = WorkMode;
        } else if (Mode == 20 || Mode == 21 || Mode == 45) {
            // In these modes WorkMode stays and only the kind of line used inside them moves on.
            LineMode = NextEnabled({13, 8, 7, 9}, LineMode);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage("Work.ChangeDrawMode " + QString::number(Mode), InputWhat(e));
    }
}

void ChangeLineDrawMode(int32_t Mode) {
    try {
        if (!OneOf(Mode, {7, 8, 9, 13}))
            return;
        WorkMode = LineMode = NextEnabled({13, 8, 7, 9}, Mode);
        auto& tools = Tools();
        // Calls the tool's Init directly, so the line under way is not closed. Modes 7 and 8 share
        // row 3 and differ in the second argument. A row without Init is passed over.
        switch (WorkMode) {
        case 7: if (tools[3].Init) tools[3].Init(0, false); break;
        case 8: if (tools[3].Init) tools[3].Init(0, true); break;
        case 9: if (tools[5].Init) tools[5].Init(0, false); break;
        case 13: if (tools[8].Init) tools[8].Init(0, false); break;
        default: break;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage("Work.ChangeLineDrawMode " + QString::number(Mode), InputWhat(e));
    }
}

// Wraps the key in the toggled modifiers, released in reverse order. With the Shift and Ctrl
// toggles on, the sequence is Shift down, Ctrl down, key down, key up, Ctrl up, Shift up. The list
// is returned even when there was no target.
std::vector<std::pair<int, bool>> SendKeyInput(int Key) {
    std::vector<std::pair<int, bool>> sequence;
    try {
        std::vector<int> toggles;
        if (ShiftToggle)
            toggles.push_back(Qt::Key_Shift);
        if (CtrlToggle)
            toggles.push_back(Qt::Key_Control);
        if (AltToggle)
            toggles.push_back(Qt::Key_Alt);
        for (int t : toggles)
            sequence.emplace_back(t, true);
        sequence.emplace_back(Key, true);
        sequence.emplace_back(Key, false);
        for (auto it = toggles.rbegin(); it != toggles.rend(); ++it)
            sequence.emplace_back(*it, false);
        QWidget* target = QApplication::focusWidget();
        // Without a focused widget the keys go to the drawing of the active window.
        if (!target)
            if (TMdiChild* c = ChildOfAct(::Act))
                target = c->WorkWin;
        Qt::KeyboardModifiers mods;
        auto modifier = [](int key) {
            return key == Qt::Key_Shift ? Qt::ShiftModifier
                   : key == Qt::Key_Control ? Qt::ControlModifier
                   : key == Qt::Key_Alt ? Qt::AltModifier
                                        : Qt::NoModifier;
        };
        for (const auto& [key, down] : sequence) {
            // A modifier joins mods before its own press event and leaves after its release event
            // is built, so the key between them carries all toggled modifiers.
            if (down)
                mods |= modifier(key);
            auto* event = new QKeyEvent(down ? QEvent::KeyPress : QEvent::KeyRelease, key, mods);
            if (!down)
                mods &= ~modifier(key);
            // postEvent takes over the event and deletes it after delivery. The hook only borrows
            // it, and without a target nobody takes it, so both of those cases delete it here.
            if (PostInputHook) {
                PostInputHook(target, event);
                delete event;
            } else if (target) {
                QApplication::postEvent(target, event);
            } else {
                delete event;
            }
        }
    } catch (const std::exception& e) {
        InternalErrorMessage("Work.SendKeyInput " + QString::number(Key), InputWhat(e));
    }
    return sequence;
}

}
