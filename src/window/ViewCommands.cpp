// ViewCommands.cpp — zoom commands, the view history, the pan and zoom tool
// and moving the view, for the current document and its window.
#include "window/ViewCommands.h"

#include <algorithm>
#include <cmath>
#include <QCoreApplication>
#include <QCursor>
#include <QPointer>
#include <QTimer>

#include "shell/Commands.h"
#include "shell/ShellWindow.h"
#include "shell/Toolbar.h"
#include "background/BackgroundMapOptions.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/ScreenWinState.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "forms/Status.h"
#include "languages/Strings.h"
#include "platform/PlatformDC.h"
#include "platform/PlatformMessages.h"
#include "settings/Settings.h"
#include "symbols/SymbolSys.h"
#include "terrain/Dem.h"
#include "window/ViewDlg.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace View {

namespace {

// Changes the centre and zoom of the current document's view through zoom commands, the ZoomList
// history, a mouse tool and direct moves. The tool runs while ActTool is 1, and ViewToolState goes
// from waiting to pressed: 0 to 1 pans, 2 to 3 draws a zoom box, 4 to 5 places the frame of a
// chosen factor. PanModeLDown makes that step, PanModeMove1 and PanModeMove2 follow the cursor,
// and PanModeLUp applies the result. Box and frame are erased by drawing them a second time, so
// their drawn flags must match the screen.
QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Null without a document or without its view. A non-null result also proves that CurrentKmd is
// set, which callers rely on when they dereference it.
TView* CurrentView() { return CurrentKmd ? CurrentKmd->View.get() : nullptr; }

void UpdateToolBar() {
    if (Work::UpdateToolBarHook)
        Work::UpdateToolBarHook();
}

// Zoom and position count as part of the document, so changing them marks the file as changed.
void MarkChanged() {
    if (CurrentKmd)
        CurrentKmd->FileChanged = true;
}

// Records the present view unless the history shows its last entry.
void RecordWhenNotAtLast() {
    // Must run before Zoom or Offset changes. With five entries and the index at 2 after stepping
    // back, the view about to be left is recorded; at index 4 it is the last entry already.
    TView* v = CurrentView();
    if (v && v->ZoomListIndex != v->ZoomList.Count() - 1)
        UpdateZoomlist(*CurrentKmd);
}

// Redraws, then records the view the window really shows.
void RedrawAndRecord() {
    RedrawScreen();
    Work::ScaleActWork();
    if (CurrentKmd)
        UpdateZoomlist(*CurrentKmd);
    // Comes last so that the toolbar sees the history with the new entry.
    UpdateToolBar();
}

// Ends the view tool alone; other tools have other ActTool values and stay active.
void EndToolWhenRunning() {
    if (ActTool == 1)
        PanModeClose();
}

// The tool's process-wide rest.
TPoint PanLast;                 // pixels
// In map coordinates: x1, y1 is where the button went down and x2, y2 follows the cursor, so the
// second corner may be the smaller one.
LRect ZoomRect{};
// True while the box is on screen. Drawing again then removes it.
bool ZoomRectDrawn = false;
// In the window's logical pixels, unlike ZoomRect.
QPoint ZoomFrameHalf, ZoomFrameCentre;
// The AutoScroll setting from before a pan; it is meaningful only while PanDragging is true.
bool SavedAutoScroll = true;
bool PanDragging = false;
QCursor PreviousCursor;
// A QPointer, because the application object owns the timer made here and may delete it first; the
// pointer then turns null.
QPointer<QTimer> ViewTimer;

// Makes the timer on first use, and returns null as long as there is no application object. A
// timer given to SetViewTimer is used instead.
QTimer* TheViewTimer() {
    if (!ViewTimer && QCoreApplication::instance()) {
        ViewTimer = new QTimer(QCoreApplication::instance());
        ViewTimer->setInterval(100);
        QObject::connect(ViewTimer, &QTimer::timeout, ViewTimer, [] { HideZoomFactorFrame(); });
    }
    return ViewTimer;
}
// The preview looks every 100 ms whether the cursor left the window.
void StartViewTimer() {
    if (QTimer* t = TheViewTimer()) {
        // Set again because a timer handed in may carry another interval. Starting a running timer
        // begins a new wait.
        t->setInterval(100);
        t->start();
    }
}
void StopViewTimer() {
    if (ViewTimer)
        ViewTimer->stop();
}

// Falls back to the form of Act when no child is active; the result is null if that is no
// TMdiChild either.
QWidget* ActiveWorkWin() {
    TMdiChild* c = Work::ActiveChild();
    if (!c && ::Act)
        c = dynamic_cast<TMdiChild*>(::Act->Form);
    return c ? c->WorkWin : nullptr;
}
QPoint WindowCursorPos() {
    TMdiChild* c = Work::ActiveChild();
    if (!c && ::Act)
        c = dynamic_cast<TMdiChild*>(::Act->Form);
    return c ? c->CursorPos : QPoint();
}

// The edit DC draws in the image's own pixels, the window's positions are
// logical ones: on a scaled screen the corners go to the image's ratio.
QRect EditDCRect(QPoint a, QPoint b) { return QRect(Work::EditDCPixel(a), Work::EditDCPixel(b)); }

// Draws or erases, depending on what is on screen, and leaves the flag to the caller. The map
// rectangle is converted with the present scale, so the scale must not change between drawing and
// erasing.
void DrawZoomRect() {
    if (Platform::TDeviceContext* dc = Work::EditDC()) {
        dc->SetNullBrush();
        const QRect logical = Zelk2ScreenRect(ZoomRect);
        dc->Rectangle(EditDCRect(logical.topLeft(), logical.bottomRight()));
    }
}
void DrawZoomFrame() {
    if (Platform::TDeviceContext* dc = Work::EditDC()) {
        dc->SetNullBrush();
        dc->Rectangle(EditDCRect(ZoomFrameCentre - ZoomFrameHalf, ZoomFrameCentre + ZoomFrameHalf));
    }
}

// Callers end a running view tool first. Otherwise the remembered previous tool would be 1 and
// PanModeClose could not leave the tool.
void StartTool(int32_t state, int cursor) {
    ViewToolPreviousTool = ActTool;
    ActTool = 1;
    ViewToolState = state;
    // Each start clears the lock, so a locked variant sets it after this call.
    ViewToolLocked = false;
    if (QWidget* w = ActiveWorkWin())
        PreviousCursor = w->cursor();
    Work::WorkCursor(int16_t(cursor));
    Work::ScaleActWork();
}

}

// The leading colons reach the global function; without them this one would call itself.
void RedrawScreen() { ::RedrawScreen(); }

// --- Zoom commands ---

void ZoomOut() {
    TView* v = CurrentView();
    if (!v)
        return;
    EndToolWhenRunning();
    RecordWhenNotAtLast();
    // The centre stays, so halving a zoom of 4 to 2 shows twice the width and height around the
    // same point.
    v->Zoom /= 2;
    RedrawAndRecord();
    MarkChanged();
}

void SetZoomFactor(double factor) {
    TView* v = CurrentView();
    if (!v)
        return;
    EndToolWhenRunning();
    v->Zoom = factor;
    // Limits the requested factor before it is drawn and recorded.
    CheckMaxZoom(*v);
    RedrawAndRecord();
}

void SetZoom(double factor) {
    TView* v = CurrentView();
    if (!v || !MapIsOpen || !::Act || !::Act->FileLoaded)
        return;
    // Zooming in needs a new centre, so a frame is offered for placing. At zoom 4, a factor of 8
    // starts the frame, 2 is applied at once around the present centre, and 4 starts panning.
    if (factor > v->Zoom)
        ZoomFactorModeInit(factor);
    else if (factor != v->Zoom)
        SetZoomFactor(factor);
    else
        PanModeInit();
    MarkChanged();
}

namespace {

// The view a step back through the zoom list walks, its running tool ended;
// none without a view, or when the index stood past the list's end: then it is
// only put back on the last entry.
TView* StepBackInZoomList() {
    TView* v = CurrentView();
    if (!v)
        return nullptr;
    EndToolWhenRunning();
    if (v->ZoomListIndex > v->ZoomList.High()) {
        SetZoomListIndexToLast(*v);
        return nullptr;
    }
    return v;
}

}

void ZoomPrevious() {
    TView* v = StepBackInZoomList();
    if (!v)
        return;
    // Only the index moves and nothing is recorded, so the later entries remain for ZoomNext. On
    // the first entry the view is just redrawn.
    if (v->ZoomList.Count() > 1 && v->ZoomListIndex > 0) {
        --v->ZoomListIndex;
        ShowZoomListEntry(*v, v->ZoomListIndex);
    }
    RedrawScreen();
    UpdateToolBar();
}

void ZoomNext() {
    TView* v = CurrentView();
    if (!v)
        return;
    EndToolWhenRunning();
    // On the last entry there is nowhere to go, and the present view is only redrawn.
    if (v->ZoomListIndex < v->ZoomList.High()) {
        ++v->ZoomListIndex;
        ShowZoomListEntry(*v, v->ZoomListIndex);
    }
    RedrawScreen();
    UpdateToolBar();
}

void ZoomOutPrevious() {
    TView* v = StepBackInZoomList();
    if (!v)
        return;
    bool shown = false;
    if (v->ZoomList.Count() >= 2) {
        // Passes over entries that do not show more of the map. With zooms 2, 8, 4 and the index
        // on the 4, the 8 is skipped and the 2 is shown. An equal zoom does not count.
        while (v->ZoomListIndex > 0 && !shown) {
            --v->ZoomListIndex;
            TPoint offset;
            double zoom = 1;
            ReadZoomListEntry(v->ZoomList.Strings(v->ZoomListIndex), offset, zoom);
            if (zoom < v->Zoom) {
                v->Offset = offset;
                v->Zoom = zoom;
                shown = true;
            }
        }
    }
    // No earlier view was wider, so the zoom is halved and the result recorded as a new view.
    if (!shown) {
        v->Zoom /= 2;
        Work::ScaleActWork();
        UpdateZoomlist(*CurrentKmd);
    }
    RedrawScreen();
    UpdateToolBar();
}

void ScrollZoom(bool zoomIn) {
    try {
        TView* v = CurrentView();
        if (!v)
            return;
        const double z0 = v->Zoom;
        if (zoomIn) {
            // At the limit nothing may change; going on would redraw and record the same view
            // again.
            if (v->Zoom >= MaxZoom)
                return;
            v->Zoom *= 2;
            CheckMaxZoom(*v);
        } else {
            v->Zoom /= 2;
        }
        // The map point under the cursor stays under it.
        const double f = v->Zoom / z0;
        // With the cursor 1000 units right of the centre and the zoom going from 2 to 4, f is 2
        // and the centre moves by 1000 - 500 = 500. The remaining 500 units cover as many pixels
        // as the 1000 did. As f comes from the limited zoom, a shortened step fits too.
        const double dx = double(CursorPosMap.x) - v->Offset.x, dy = double(CursorPosMap.y) - v->Offset.y;
        v->Offset.x += int32_t(std::nearbyint(dx - dx / f));
        v->Offset.y += int32_t(std::nearbyint(dy - dy / f));
        RedrawAndRecord();
        MarkChanged();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("View.ScrollZoom"), What(e));
    }
}

bool ZoomToRectangle(LRect r, bool enlarge, double maxZoom) {
    TView* v = CurrentView();
    if (!v || !::Act)
        return false;
    // A line without width or height has nothing to fit, enlarged or not.
    if (r.x2 == r.x1 || r.y2 == r.y1)
        return false;
    if (enlarge)
        Work::EnlargeRectangleExtent(r);
    // A true result means that the rectangle cannot be used; the view is still untouched then.
    if (Work::ClampToDrawingArea(r))
        return false;
    // The sum is formed in 64 bits, since two large 32-bit coordinates could overflow before the
    // halving.
    v->Offset = TPoint{int32_t((int64_t(r.x1) + r.x2) / 2) & CoordinateMask,
                       int32_t((int64_t(r.y1) + r.y2) / 2) & CoordinateMask};
    const double s = MonitorScalingFactor;
    const double fx = ::Act->WorkWidth / std::fabs(double(r.x2) - r.x1) / s;
    const double fy = ::Act->WorkHeight / std::fabs(double(r.y2) - r.y1) / s;
    // The smaller ratio makes both sides fit: with 0.001 across and 0.002 down, the zoom is 8192 *
    // 0.001 = 8.192, unless maxZoom is lower.
    v->Zoom = std::min(8192 * std::min(fx, fy), maxZoom);
    CheckMaxZoom(*v);
    RedrawAndRecord();
    MarkChanged();
    return true;
}

bool IsObjectSelected() {
    // A single object is known by its index and several by their count, so both have to be asked.
    return MapIsOpen && ::Act && ::Act->FileLoaded && (SingleSelectedObject > 0 || SelectedObjectCount > 1);
}

void ZoomToSelectedObjects() {
    if (!IsObjectSelected() || !CurrentKmd)
        return;
    EndToolWhenRunning();
    // One object uses the rectangle of its own index entry, several use their common
    // SelectionExtent. A missing entry leaves the view alone.
    if (SingleSelectedObject > 0) {
        const TObjectIndex* e = CurrentKmd->Entry(SingleSelectedObject);
        if (e)
            ZoomToRectangle(e->rc, true, MaxZoom);
    } else {
        ZoomToRectangle(SelectionExtent, true, MaxZoom);
        ShowHintOnStatusBar(MergeMessageParts(s_ObjectsSelected, QString::number(SelectedObjectCount)));
    }
}

void ShowEntireMap() {
    if (!CurrentKmd || !CurrentView())
        return;
    // Closing the view tool brings back the tool beneath it, so the test for tool 21 further down
    // also works when a view tool was running over it.
    EndToolWhenRunning();
    RecordWhenNotAtLast();
    LRect r{};
    TKmd& kmd = *CurrentKmd;
    // Objects, the sketch layer, layout images and visible background maps;
    // an empty map gives ±10.5 mm.
    if (kmd.Bm)
        BackgroundMapOptions::BackgroundMapExtent(kmd, r);
    else
        kmd.MapExtent(r, true);
    const bool symbolEditor = kmd.Symbols && kmd.Symbols->SymEditor;
    if (kmd.Dem && kmd.Dem->Loaded && kmd.Dem->IsShowingFrame && !symbolEditor) {
        LRect model = kmd.Dem->GetDemExtent();
        // The corners may come in either order, but the union needs the smaller value first.
        if (model.x1 > model.x2)
            std::swap(model.x1, model.x2);
        if (model.y1 > model.y2)
            std::swap(model.y1, model.y2);
        // The extent an empty map yields. If the map has no objects, the model's frame replaces
        // it, so a model far from the origin is not joined with an empty area around the origin.
        // HasMapObjects tells apart a drawn map that happens to have this very extent.
        const LRect empty{-268800, -268800, 268800, 268800};
        if (LRectsEqual(r, empty) && !kmd.HasMapObjects())
            r = model;
        else
            LRectUnion(r, model);
    }
    // The print or export window being placed stays in view.
    if (ActTool == 21)
        LRectUnion(r, ScreenWinRect);
    Work::InitScrollBars(r, true);
    ZoomToRectangle(r, true, MaxZoom);
}

// --- The pan and zoom tool ---

void PanModeInit() {
    EndToolWhenRunning();
    // Set after the old tool has ended, because PanModeClose clears the status bar.
    ShowHintOnStatusBar(s_PanHint);
    StartTool(0, 28);
}

void ZoomInModeInit() {
    EndToolWhenRunning();
    StartTool(2, 29);
}

void ZoomFactorModeInit(double factor) {
    TView* v = CurrentView();
    // A factor of zero cannot be divided by, and a negative one gives no frame.
    if (!v || !::Act || factor <= 0)
        return;
    EndToolWhenRunning();
    ZoomFactorTarget = factor;
    // The frame outlines what will fill the window. From zoom 2 to 8, f is 0.25, so a window 800
    // pixels wide gets a half width of 100 and a frame of 200.
    const double f = v->Zoom / factor;
    ZoomFrameHalf = QPoint(int(std::nearbyint(::Act->WorkWidth / 2 * f)), int(std::nearbyint(::Act->WorkHeight / 2 * f)));
    ZoomFrameDrawn = false;
    StartViewTimer();
    ViewToolPreviousTool = ActTool;
    ActTool = 1;
    ViewToolState = 4;
    ViewToolLocked = false;
    QWidget* w = ActiveWorkWin();
    if (w)
        PreviousCursor = w->cursor();
    if (w) {
        const QPoint p = w->mapFromGlobal(QCursor::pos());
        // The frame appears at once if the cursor is over the window; otherwise the first mouse
        // move draws it.
        if (p.x() >= 0 && p.x() < ::Act->WorkWidth && p.y() >= 0 && p.y() < ::Act->WorkHeight) {
            Work::ScaleActWork();
            ZoomFrameCentre = p;
            DrawZoomFrame();
            ZoomFrameDrawn = true;
        }
    }
    Work::WorkCursor(29);
    Work::ScaleActWork();
}

void SpacePanModeInit() {
    // A view tool already running goes on undisturbed; starting anew would break off its drag.
    if (ActTool == 1)
        return;
    PanModeInit();
    ViewToolLocked = true;
    MarkChanged();
}

void PanModeClose() {
    if (ActTool != 1)
        return;
    ClearHintOnStatusBar();
    // Restored only during a drag, because the saved value is stale at other times.
    if (PanDragging) {
        AutoScroll = SavedAutoScroll;
        PanDragging = false;
    }
    if (ViewToolState == 4 && ZoomFrameDrawn) {
        DrawZoomFrame();
        ZoomFrameDrawn = false;
    }
    // Drawing over the visible box removes it. That needs the edit DC, so it comes before the
    // release below.
    if (ViewToolState == 3 && ZoomRectDrawn) {
        DrawZoomRect();
        ZoomRectDrawn = false;
    }
    Work::ReleaseEditDC();
    // Returns to the tool that was active before the view tool started.
    ActTool = ViewToolPreviousTool;
    Work::ScaleActWork();
    if (QWidget* w = ActiveWorkWin())
        w->setCursor(PreviousCursor);
    StopViewTimer();
    // The view buttons stay down until clicked again: the tool's end raises them.
    if (Toolbar::RaiseButtonHook)
        for (const char* b : {"PanBtn", "ZoomInBtn", "PanLockedBtn", "ZoomInLockedBtn", "ZoomOutPrevBtn"})
            Toolbar::RaiseButtonHook(QString::fromLatin1(b));
    ViewToolLocked = false;
    UpdateToolBar();
}

// Meant for the moment after a repaint has wiped the window: it draws what the flags claim and
// leaves them as they are. With the shapes still visible it would erase them.
void RedrawToolFeedback() {
    if (ActTool != 1)
        return;
    if (ViewToolState == 3 && ZoomRectDrawn)
        DrawZoomRect();
    if ((ViewToolState == 4 || ViewToolState == 5) && ZoomFrameDrawn)
        DrawZoomFrame();
}

void PanModeLDown() {
    switch (ViewToolState) {
    case 0: {
        const QPoint p = WindowCursorPos();
        // Kept in pixels, because the map point under the cursor does not serve as a measure while
        // the view itself scrolls.
        PanLast = TPoint{p.x(), p.y()};
        ViewToolState = 1;
        StopViewTimer();
        // Leaving the window while panning must not scroll on its own.
        SavedAutoScroll = AutoScroll;
        AutoScroll = false;
        PanDragging = true;
        break;
    }
    case 2:
        // Both corners start at the pressed point, and PanModeMove2 moves the second one.
        ZoomRect = LRect{CursorPosMap.x, CursorPosMap.y, CursorPosMap.x, CursorPosMap.y};
        ZoomRectDrawn = false;
        ViewToolState = 3;
        break;
    // Only notes that the button is down; the view changes on release.
    case 4: ViewToolState = 5; break;
    default: break;
    }
}

// First half of a mouse move: erases the shape at its old place. It must run before PanModeMove2
// changes the corners or the centre, since erasing needs the same coordinates as drawing.
void PanModeMove1() {
    switch (ViewToolState) {
    case 3:
        if (ZoomRectDrawn) {
            DrawZoomRect();
            ZoomRectDrawn = false;
        }
        break;
    case 4: case 5:
        if (ZoomFrameDrawn)
            DrawZoomFrame();
        break;
    default: break;
    }
}

void PanModeMove2() {
    switch (ViewToolState) {
    case 1: {
        const QPoint p = WindowCursorPos();
        // Dragging from x 100 to x 130 scrolls by -30. PanLast then moves along, so each call
        // scrolls by its own step and not by the whole drag.
        Work::ScrollView(PanLast.x - p.x(), PanLast.y - p.y());
        PanLast = TPoint{p.x(), p.y()};
        break;
    }
    case 3:
        ZoomRect.x2 = CursorPosMap.x;
        ZoomRect.y2 = CursorPosMap.y;
        DrawZoomRect();
        ZoomRectDrawn = true;
        break;
    case 4: case 5:
        ZoomFrameCentre = Zelk2ScreenPoint(CursorPosMap);
        DrawZoomFrame();
        ZoomFrameDrawn = true;
        // Restarts the wait, as HideZoomFactorFrame stops the timer once it has taken the frame
        // away.
        StartViewTimer();
        break;
    default: break;
    }
}

void PanModeLUp() {
    TView* v = CurrentView();
    if (!v || !::Act)
        return;
    // Handles the pressed states 1, 3 and 5. A release without a press before it finds a waiting
    // state and does nothing.
    switch (ViewToolState) {
    case 1:
        if (PanDragging) {
            AutoScroll = SavedAutoScroll;
            PanDragging = false;
        }
        RecordWhenNotAtLast();
        RedrawAndRecord();
        // A locked tool goes back to waiting for the next drag instead of ending.
        if (ViewToolLocked)
            ViewToolState = 0;
        else
            PanModeClose();
        break;
    case 3: {
        // The box is erased while the old zoom still holds; with the new one it would be drawn
        // elsewhere.
        if (ZoomRectDrawn) {
            DrawZoomRect();
            ZoomRectDrawn = false;
        }
        Work::ReleaseEditDC();
        RecordWhenNotAtLast();
        const QRect px = Zelk2ScreenRect(ZoomRect);
        const int w = px.right() - px.left(), h = px.bottom() - px.top();
        // A box of at most 3 pixels in both directions counts as a click and doubles the zoom.
        if (w <= 3 && h <= 3) {
            v->Zoom *= 2;
        } else {
            // A side of zero gets the factor 1 instead of a division by zero. In a window of 800
            // by 600, a box of 200 by 100 gives 4 and 6, so the zoom grows fourfold; a box of 0 by
            // 100 gives 1 and 6 and only moves the centre.
            const double fx = w == 0 ? 1 : std::fabs(double(::Act->WorkWidth) / w);
            const double fy = h == 0 ? 1 : std::fabs(double(::Act->WorkHeight) / h);
            v->Zoom *= std::min(fx, fy);
        }
        CheckMaxZoom(*v);
        v->Offset = TPoint{int32_t((int64_t(ZoomRect.x1) + ZoomRect.x2) / 2) & CoordinateMask,
                           int32_t((int64_t(ZoomRect.y1) + ZoomRect.y2) / 2) & CoordinateMask};
        if (ViewToolLocked)
            ViewToolState = 2;
        else
            PanModeClose();
        // Drawn after the state has left 3, so the tool's feedback no longer includes the box.
        RedrawAndRecord();
        break;
    }
    case 5:
        if (ZoomFrameDrawn)
            DrawZoomFrame();
        ZoomFrameDrawn = false;
        Work::ReleaseEditDC();
        RecordWhenNotAtLast();
        // The frame's centre becomes the view's centre, and the factor kept since
        // ZoomFactorModeInit becomes its zoom.
        v->Offset = CursorPosMap;
        v->Zoom = ZoomFactorTarget;
        // The presets stop at 64 like every other zoom.
        CheckMaxZoom(*v);
        PanModeClose();
        RedrawAndRecord();
        break;
    default: break;
    }
}

void PanModeChar(uint16_t key) {
    // Ends the tool even when it is locked. A pan already made stays.
    if (key == 27)
        PanModeClose();
}

void SetViewTimer(QTimer* timer) {
    // Deletes only a timer owned by the application object, as the one made here is; one with
    // another parent stays with its owner. No timeout is connected for the new timer, so whoever
    // hands it in must connect HideZoomFactorFrame.
    if (ViewTimer && ViewTimer->parent() == QCoreApplication::instance() && ViewTimer != timer)
        delete ViewTimer.data();
    ViewTimer = timer;
}

void HideZoomFactorFrame() {
    try {
        // Only the waiting frame is hidden. In state 5 the button is down and the frame is still
        // needed.
        if (ActTool != 1 || ViewToolState != 4 || !ZoomFrameDrawn || !::Act)
            return;
        QWidget* w = ActiveWorkWin();
        if (!w)
            return;
        const QPoint p = w->mapFromGlobal(QCursor::pos());
        if (p.x() < 0 || p.x() > ::Act->WorkWidth || p.y() < 0 || p.y() > ::Act->WorkHeight) {
            DrawZoomFrame();
            Work::ReleaseEditDC();
            ZoomFrameDrawn = false;
            // Nothing is left to watch; the next move over the window draws the frame and starts
            // the timer again.
            StopViewTimer();
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("MainFm.ViewTimerTimer"), What(e));
    }
}

// --- Moving the view ---

void SelectAndShowObject(uint32_t index, bool always) {
    if (index == 0 || !CurrentKmd || !CurrentView())
        return;
    TKmd& kmd = *CurrentKmd;
    // Clearing first makes the toggle a plain selection, so exactly this object ends up selected.
    ObjectIteration::ClearObjectSelection();
    ObjectIteration::ToggleObjectSelection(index);
    if (!kmd.GetLMainObject(index))
        return;
    LRect extent = MainObjectIndex.rc;
    TPoint target{int32_t((int64_t(extent.x1) + extent.x2) / 2) & CoordinateMask,
                  int32_t((int64_t(extent.y1) + extent.y2) / 2) & CoordinateMask};
    if (LMain.Otp == otPoint && LMain.nItem > 0) {
        // A point symbol is centred on its point, with the symbol's extent around it.
        const int32_t e = kmd.GetSymExtent(LMain.Sym) << 8;
        const TPoint p{LMain.Poly[0].x & CoordinateMask, LMain.Poly[0].y & CoordinateMask};
        extent = LRect{p.x - e, p.y - e, p.x + e, p.y + e};
        target = p;
    }
    SelectionExtent = extent;
    Work::ScaleActWork();
    // A margin of ten pixels in map units: with ZoomX at 0.05 it is 200. An object closer to the
    // edge than that counts as not fully visible.
    const int32_t mx = int32_t(std::nearbyint(10 / ZoomX)) & CoordinateMask;
    // The vertical scale may be negative, so the margin is made positive.
    const int32_t my = std::abs(int32_t(std::nearbyint(10 / ZoomY))) & CoordinateMask;
    const LRect& vis = VisibleMapRect;
    const bool inside = extent.x1 >= vis.x1 + mx && extent.x2 <= vis.x2 - mx && extent.y1 >= vis.y1 + my &&
                        extent.y2 <= vis.y2 - my;
    if (!always && inside)
        return;
    // Only the centre moves. The zoom stays, even if the object is larger than the window.
    CurrentView()->Offset = target;
    RedrawScreen();
}

void FindSelectedObjects() {
    if (!CurrentKmd || !CurrentView())
        return;
    // Centres the view on the object the search found last, whose rectangle is in MainObjectIndex,
    // and keeps the zoom.
    auto show = [] {
        const LRect& rc = MainObjectIndex.rc;
        CurrentView()->Offset = TPoint{int32_t((int64_t(rc.x1) + rc.x2) / 2) & CoordinateMask,
                                       int32_t((int64_t(rc.y1) + rc.y2) / 2) & CoordinateMask};
        UpdateZoomlist(*CurrentKmd);
        RedrawScreen();
    };
    if (ObjectIteration::FindNextSelectedObject(false)) {
        show();
        return;
    }
    if (ShiftDown)
        ObjectIteration::FindSelectedObjectFromEnd();
    else
        ObjectIteration::FindSelectedObjectFromStart();
    // The search has already been set back to the start, or with Shift to the end, so OK only has
    // to search once more. Cancel leaves the view where it is.
    if (ShowMessageBox(s_NoMoreObjects + QStringLiteral("\n") + s_StartFromBeginning, QString(), 0,
                       Platform::MB_OKCANCEL, false) == Platform::IDOK &&
        ObjectIteration::FindNextSelectedObject(false))
        show();
}

bool SetViewPort(const QString& x, const QString& y, const QString& scale) {
    try {
        TView* v = CurrentView();
        if (!v || !CurrentKmd->ScaleCs)
            return false;
        TPoint p;
        const bool number = CalculateMovedPosition(*CurrentKmd, x, y, p);
        if (!number || !InsideDrawingArea(p.x)) {
            ErrorMessage(s_HorPosOutside, x, 0);
            return false;
        }
        if (!InsideDrawingArea(p.y)) {
            ErrorMessage(s_VerPosOutside, y, 0);
            return false;
        }
        double s = 0;
        // The zoom divides by the scale: nothing else may come in.
        if (!TryTextToFloat(scale.trimmed(), s) || !std::isfinite(s) || s <= 0) {
            ErrorMessage(s_InvalidMapScale, scale, 0);
            return false;
        }
        // A map of scale 10000 viewed at 5000 gets the zoom 2.
        const double zoom = CurrentKmd->ScaleCs->MapScale / s;
        // Even a valid scale can push the quotient to infinity or down to zero. The negated
        // comparison also catches a value that is not a number.
        if (!(zoom > 0) || !std::isfinite(zoom)) {
            ErrorMessage(s_InvalidMapScale, scale, 0);
            return false;
        }
        // Assigned only after all checks have passed, so refused input leaves the view as it was.
        v->Offset = p;
        v->Zoom = zoom;
        CheckMaxZoom(*v);
        RedrawScreen();
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("View.SetViewPort"), What(e));
        return false;
    }
}

void MoveViewTo() {
    try {
        TView* v = CurrentView();
        if (!v)
            return;
        EndToolWhenRunning();
        TViewDlg& dlg = ViewDlg();
        if (dlg.ShowModal() == QDialog::Accepted) {
            TPoint p;
            // The position is checked after OK; if it is refused, the view does not move.
            if (dlg.CheckPosition(p)) {
                v->Offset = p;
                RedrawScreen();
            }
        }
        MarkChanged();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("View.MoveViewTo"), What(e));
    }
}

}

namespace View {

void InstallCommands() {
    auto& commands = Commands::FeatureCommands();
    // Each start ends a running view tool, which raises every view button,
    // the one just clicked too: the tool's own button goes down again.
    auto press = [](const char* button) {
        if (Toolbar::PressButtonHook)
            Toolbar::PressButtonHook(QString::fromLatin1(button));
    };
    commands[QStringLiteral("ViewZoomOut")] = [] { ZoomOut(); };
    // The helper is captured by value because the stored commands outlive this function.
    commands[QStringLiteral("ViewZoomIn")] = [press] {
        ZoomInModeInit();
        press("ZoomInBtn");
    };
    commands[QStringLiteral("ViewPan")] = [press] {
        PanModeInit();
        press("PanBtn");
    };
    commands[QStringLiteral("ScPanLocked")] = [press] {
        PanModeInit();
        // Must follow PanModeInit, which clears the lock when it starts the tool.
        ViewToolLocked = true;
        press("PanLockedBtn");
    };
    commands[QStringLiteral("ScZoomInLocked")] = [press] {
        ZoomInModeInit();
        ViewToolLocked = true;
        press("ZoomInLockedBtn");
    };
    commands[QStringLiteral("ViewZoomtoSelectedObjects")] = [] { ZoomToSelectedObjects(); };
    commands[QStringLiteral("ViewShowEntireMap")] = [] { ShowEntireMap(); };
    commands[QStringLiteral("ScZoomPrevious")] = [] { ZoomPrevious(); };
    commands[QStringLiteral("ScZoomNext")] = [] { ZoomNext(); };
    commands[QStringLiteral("ScZoomOutPrevious")] = [] { ZoomOutPrevious(); };
    commands[QStringLiteral("ViewMoveTo")] = [] { MoveViewTo(); };
}

}
