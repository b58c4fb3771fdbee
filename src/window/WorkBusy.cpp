// WorkBusy.cpp — the command bracket and the abort tests of long work.
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMdiArea>
#include <QMouseEvent>

#include "shell/Commands.h"
#include "shell/Cursors.h"
#include "shell/ShellWindow.h"
#include "shell/Toolbar.h"
#include "coords/Scale.h"
#include "document/Check.h"
#include "document/Kmd.h"
#include "document/MatrixPolyRect.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "foundation/FileClass.h"
#include "foundation/Messages.h"
#include "platform/PlatformAbort.h"
#include "tools/DrCurve.h"
#include "tools/DrFree.h"
#include "tools/DrSketch.h"
#include "tools/DrPoint.h"
#include "tools/DrCircle.h"
#include "tools/DrEllipse.h"
#include "tools/DrMultiple.h"
#include "tools/DrNumeric.h"
#include "tools/DrRect.h"
#include "tools/DrStairway.h"
#include "tools/DrFillBoundedArea.h"
#include "tools/DrRectangular.h"
#include "tools/DrText.h"
#include "tools/EditFeedback.h"
#include "tools/Snapping.h"
#include "window/Grid.h"
#include "window/RulerGuidesDlg.h"
#include "window/Rulers.h"
#include "window/ScrnWin.h"
#include "window/SelectionCommands.h"
#include "window/ViewBookmarkDlg.h"
#include "window/ViewCommands.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace Work {

namespace {

// Watches every key press and click of the application for the abort tests.
// It only looks: the input goes on to its window.
class TInputFilter : public QObject {
public:
    // Raises flags in SeenInput() and clears none of them; SetWorking and ResetUserAbort do that.
    // The test functions further down can therefore run long after the key press and still find
    // it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Escape)
                SeenInput().Escape = true;
            // Modifiers, Space and Tab are left out, so holding one of them does not end a
            // preview. Escape passes this test too and raises both flags.
            if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt && key != Qt::Key_Space &&
                key != Qt::Key_Tab)
                SeenInput().ActionKey = true;
            break;
        }
        case QEvent::MouseButtonPress:
        // A press on a window's title bar or border counts like one on its contents; the middle
        // button does not count.
        case QEvent::NonClientAreaMouseButtonPress: {
            const auto b = static_cast<QMouseEvent*>(event)->button();
            if (b == Qt::LeftButton || b == Qt::RightButton)
                SeenInput().Click = true;
            break;
        }
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Parented to the application object, which deletes it. The QPointer then turns null, so
// WatchInput can install a new one.
QPointer<TInputFilter> Filter;

// Passes the tools' calls on to the Work functions, so that tool code reaches them through the
// TToolDispatcher interface alone.
class TWorkDispatcher : public TToolDispatcher {
public:
    void CloseWorkMode() override { Work::CloseWorkMode(); }
    void InitWorkMode() override { Work::InitWorkMode(); }
    void SetWorking() override { Work::SetWorking(); }
    void ReleaseWorking() override { Work::ReleaseWorking(); }
};

}

TSeenInput& SeenInput() {
    static TSeenInput seen;
    return seen;
}

// May be called repeatedly: an existing filter is kept, so an event is not handled twice. Without
// an application object it does nothing and can be called again later.
void WatchInput() {
    if (Filter || !QCoreApplication::instance())
        return;
    Filter = new TInputFilter;
    Filter->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(Filter);
}

// The dispatcher is static because its address is handed out and has to stay valid after this
// function returns.
void InstallDispatcher() {
    static TWorkDispatcher dispatcher;
    SetDispatcher(&dispatcher);
}

// Connects the lower layers to the window code through function pointers and lambdas. The lambdas
// look up the shell window, the active view and the current map when they run, so they can be
// installed before these exist.
void InstallHooks() {
    InstallDispatcher();
    UpdateToolBarHook = [] { Toolbar::UpdateToolBar(); };
    CursorHook = [](int number) { return Cursors::Cursor(number); };
    ShowPopupHook = [](QPoint global, bool) {
        if (QMenu* menu = ShellWindow() ? ShellWindow()->findChild<QMenu*>(QStringLiteral("WorkPopUp")) : nullptr)
            menu->popup(global);
    };
    View::InstallCommands();
    WatchInput();
    SelectionCommands::Install();
    DrCurve::Install();
    DrFree::Install();
    DrPoint::Install();
    DrText::Install();
    DrRectangular::Install();
    DrCircle::Install();
    DrEllipse::Install();
    DrRect::Install();
    DrStairway::Install();
    DrMultiple::Install();
    DrNumeric::Install();
    DrFillBoundedArea::Install();
    DrSketch::Install();
    Rulers::Install();
    TRulerGuidesDlg::Install();
    Grid::Install();
    ScrnWin::Install();
    // The current view (less a border) the print and export rectangles start from.
    CurrentWorkWindowSizeHook = [](int32_t& width, int32_t& height) {
        // Without an active view both values stay as the caller set them.
        if (::Act) {
            width = ::Act->WorkWidth;
            height = ::Act->WorkHeight;
        }
    };
    ViewBookmarkMenu::InstallCommands();
    EditSys::InstallFeedback();
    Snapping::Install();
    // The edit marks' size at the current zoom: what the undo of a step
    // repaints around the object, the marks included.
    SetMarkSizeInMapUnitsHook(&Check::MarkSizeDistance);
    // Files named relative to the map are read from the current map's folder.
    SetCurrentMapFileNameHook([] { return CurrentKmd ? CurrentKmd->FileName : QString(); });
}

// Opens the bracket that ReleaseWorking closes. The running mode is closed before Working goes up.
// In a nested call Working is already true and the flags are kept, so an Escape pressed during the
// outer command still counts.
void SetWorking() {
    CloseWorkMode();
    // A command starts: an Escape or click seen before it (a menu closed, the
    // click on its item) is not an abort of its work.
    if (!Working) {
        SeenInput().Escape = false;
        SeenInput().ActionKey = false;
        SeenInput().Click = false;
    }
    Working = true;
}

// Working is a flag and not a count, so one release ends the bracket however often SetWorking was
// called. It drops first, so the repaints and the mode start below no longer run as busy.
void ReleaseWorking() {
    Working = false;
    try {
        // Windows with a paint still owed are invalidated now.
        for (TMdiChild* c : Children())
            if (c->Act.PaintPending)
                c->InvalidatePending();
        InitWorkMode();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Work.ReleaseWorking"), QString::fromUtf8(e.what()));
    }
}

// Takes a character code (27 is ASCII Escape), not a Qt::Key value.
bool IsEscapeKey(uint16_t key) { return key == 27; }

void ResetUserAbort() {
    SeenInput().Escape = false;
    SeenInput().ActionKey = false;
    SeenInput().Click = false;
    UserAbort = false;
}

// The exchange reads and clears the flag in one step, so one press is reported once. UserAbort
// stays set until it is reset.
bool IsEscapePressed() {
    const bool pressed = SeenInput().Escape.exchange(false);
    if (pressed)
        UserAbort = true;
    return pressed;
}

// Unlike IsEscapePressed it leaves the Escape flag up, so later tests see the same press.
void PeekEscapeKey() {
    Platform::TUserAbortWatch::Poll();
    if (SeenInput().Escape)
        UserAbort = true;
}

// Keeps the poll cheap in tight loops: with N = 100 it runs at Counter 0, 100, 200 and so on. N =
// 0 switches it off and also avoids a division by zero.
void PeekEscapeKeyEveryNth(uint32_t Counter, uint32_t N) {
    if (N != 0 && Counter % N == 0)
        PeekEscapeKey();
}

// The current map is put back after the poll, even when the poll throws; that is why the exception
// is swallowed here.
void PeekUserAbort() {
    TKmd* saved = CurrentKmd;
    try {
        PeekEscapeKey();
    } catch (...) {
    }
    SetCurrentKmd(saved);
}

// Runs the event loop so that the input filter gets to see waiting keys. Slots and paints can run
// inside this call, so the caller's state must allow for that. Once UserAbort is set, no more
// events are processed.
void TestAbort() {
    try {
        // The keys are handled in order, so an Escape behind another key counts.
        if (!UserAbort && QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
        if (SeenInput().Escape)
            UserAbort = true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Work.TestAbort"), QString::fromUtf8(e.what()));
    }
}

// The widest test: any action key or click ends the work, not just Escape. The flags stay up
// afterwards.
void TestActionForUserAbort() {
    try {
        Platform::TUserAbortWatch::Poll();
        if (SeenInput().Escape || SeenInput().ActionKey || SeenInput().Click)
            UserAbort = true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Work.TestActionForUserAbort"), QString::fromUtf8(e.what()));
    }
}

// Moves the mouse pointer to CursorPosMap, going from map units to widget pixels and then to
// screen pixels. It relies on the scale factors being those of the active window.
void SetCursorToActPosition() {
    try {
        if (!::Act || !::Act->hWork || !CurrentKmd)
            return;
        auto* win = dynamic_cast<QWidget*>(::Act->hWork);
        if (!win)
            return;
        // Through the widget: the window may be anywhere, maximised or not.
        QPoint p;
        Zelk2Screen(CursorPosMap, p);
        QCursor::setPos(win->mapToGlobal(p));
    } catch (const std::exception& e) {
        SilentErrorLog("Work.SetCursorToActPosition " + QString::fromUtf8(e.what()));
    }
}

}
