// Work.h — the document window: one MDI child per open map, its drawing
// surface with the backing image the map is painted into, its edit state,
// and the program-wide routines of the unit that keep Act, the current
// document and the busy flags in step with it.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
#include <QCursor>
#include <QImage>
#include <QMdiSubWindow>
#include <QPoint>
#include <QPointer>
#include <QRegion>
#include <QString>

#include "document/Act.h"
#include "document/MatrixPolyRect.h"
#include "platform/PlatformAbort.h"
#include "forms/QtClassDeclarations.h"

class TKmd;
class TKmdRenderDocument;
class TRenderDocument;
struct TAreaSym;
class TMdiChild;
namespace Platform { class TDeviceContext; }

// The drawing surface: shows the backing image, and turns what the system
// asks to be painted into paint requests of its window.
class TWorkWin : public QWidget {
public:
    TWorkWin(TMdiChild* owner, QWidget* parent);
    // The map pixels, device pixels scaled by the device-pixel ratio.
    QImage Image;
    // The image's ratio while the edit DC holds it at 1, for showing it.
    double HeldImageRatio = 1;
    // Shows new pixels of an area.
    void Present(const QRect& r);
    // Shows an area's new pixels and all the window's areas waiting to be
    // shown on the screen before returning, not at the event loop's next
    // turn behind the input that waited meanwhile.
    void PresentNow(const QRect& r);
    // Asks for an area to be painted, at the next turn of the event loop: the
    // system's paint request of this surface. Showing the image never asks,
    // since the image keeps the pixels.
    void Invalidate(const QRect& r);
    // Keeps the pixels that stay when the size changes.
    void ResizeImage(QSize logical);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Mouse, wheel and keys go to the document window's handlers.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // A tablet pen presses, moves and lifts as the left button does.
    void tabletEvent(QTabletEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // Tab belongs to the tools, not to the focus chain.
    bool focusNextPrevChild(bool next) override;

private:
    TMdiChild* Owner;
    QRegion Asked;       // invalidated, not yet handed to the window
};

class TMdiChild : public QMdiSubWindow {
public:
    TMdiChild(TKmd* kmd, QWidget* parent = nullptr);
    ~TMdiChild() override;

    QWidget* VerScale = nullptr;
    QWidget* HorScale = nullptr;
    QWidget* RulerOriginPb = nullptr;
    TWorkWin* WorkWin = nullptr;
    QScrollBar* VScroll = nullptr;
    QScrollBar* HScroll = nullptr;
    QTimer* ScrollTimer = nullptr;
    QTimer* MouseMoveTimer = nullptr;
    bool ActivationDelay = false;
    bool Scrolled = false;
    TKmd* MdiKmd = nullptr;
    TAct Act{};
    QPoint CursorPos, OldCursorPos, StartPos;

    void MakeCurrent();
    void FormResize();
    void FormActivate();
    void FormDeactivate();
    // False keeps the window open.
    bool FormCloseQuery();
    void FormClose();
    void ForcePainting();

    // The system asks for an area (work-window pixels) to be painted.
    void WorkWinWmPaint(const QRect& asked);
    // Invalidates the pending rectangle so that it is painted when idle.
    void InvalidatePending();
    // Scrolls the map by pixels (positive dx shows more to the right, dy more
    // to the bottom), no further than the drawing area lets the view move;
    // the kept pixels shift and only the uncovered strips are painted.
    void ScrollWork(int32_t dx, int32_t dy);
    // --- Input (WorkInput.cpp) ---
    // Every tool call is preceded by the globals of WorkState.h: CursorPos
    // (pixels) and CursorPosMap (map units, snapped and axis-locked), the
    // modifiers, LeftButtonDown and MouseReleased. A press reaches the tool's
    // LDown, each processed move Move1 (CursorPosMap still the old place,
    // for erasing) and then Move2 (the new place), a release LUp, a typed
    // character Char. Coordinates are work-window pixels.
    void WorkWinMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y);
    void WorkWinMouseMove(Qt::KeyboardModifiers shift, Qt::MouseButtons buttons, int X, int Y);
    void WorkWinMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y);
    void WorkWinDblClick(Qt::KeyboardModifiers shift);
    // Replays the move the throttle held back.
    void MouseMoveTimerTimer();
    // Auto-scroll every 70 ms, and the end of the delay after a wheel turn.
    void ScrollTimerTimer();
    // Delta in eighths of a degree (120 a notch); pos in work-window pixels.
    void WorkWinMouseWheel(Qt::KeyboardModifiers shift, int WheelDelta, QPoint MousePos);
    // Scroll codes: 0 line up, 1 line down, 2 page up, 3 page down, 4 position, 8 end.
    void HScrollScroll(int ScrollCode, int ScrollPos);
    void VScrollScroll(int ScrollCode, int ScrollPos);
    // Keys (Qt key codes) before the focused control sees them; a key set to 0 is swallowed.
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift);
    void FormKeyPress(QChar& Key);
    void FormKeyUp(int& Key, Qt::KeyboardModifiers Shift);
    TPoint lastPtZelk{};                  // anchor of the Alt axis lock
    // The modifiers of the last two presses: a double click counts only
    // when both pressed the same.
    bool DownShift = false, DownCtrl = false, DownAlt = false;
    bool PrevDownShift = false, PrevDownCtrl = false, PrevDownAlt = false;
    struct TKeptMove {
        Qt::KeyboardModifiers Shift;
        Qt::MouseButtons Buttons;
        int X = 0, Y = 0;
    } KeptMove;

    // A paint runs over turns of the event loop; true until its end or its abort.
    bool PaintRunning() const { return Job != nullptr; }
    // Runs the paint to its end in this call (tests and the benchmark).
    void FinishPaint();
    // Paints what is pending to its end in this call, even while a command
    // runs (the dialog that waits for the user lets it).
    void PaintPendingNow();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class TWorkWin;
    // Both scroll bars: horizontal or vertical, where names the handler for errors.
    void ScrollBarScroll(bool horizontal, int ScrollCode, int ScrollPos, const QString& where);
    // A paint of the pending rectangle, whole: one drawing on the renderer's
    // threads, its finished rows shown as they come.
    struct TPaintJob {
        QRect Rect;                 // the pending rectangle the paint took on
        bool Running = false;       // drawing now (its poll runs the event loop)
        TKmd* SavedKmd = nullptr;
        TAct* SavedAct = nullptr;
        LRect Asked{};              // asked for while the paint ran
        bool HasAsked = false;
        std::unique_ptr<Platform::TUserAbortWatch> Watch;
    };
    std::unique_ptr<TPaintJob> Job;
    // The drawing is under way: its poll lets events through, and a resize
    // then must wait for the drawing's end.
    bool DrawingBand = false, ResizeAfterBand = false;
    // A paint asked for while a menu is open looks again shortly.
    bool PaintWaitsForPopup = false;
    // Starts the paint. A timer, not a posted call: with a chain of posted
    // calls no other timer of the program ran until the paint ended.
    QTimer* PaintTimer = nullptr;
    std::unique_ptr<TKmdRenderDocument> RenderDoc;
    QWidget* Body = nullptr;
    void Layout();
    // The timers and scroll bars to their handlers.
    void ConnectInput();
    // Moves the kept pixels by (dx, dy) and asks for the uncovered strips.
    void ShiftImage(int32_t dx, int32_t dy);
    // The Alt drag's anchor, then the lock of CursorPosMap to one axis.
    void ApplyAxisLock();
    // The keys of the tools and object commands (key down).
    void KeyTable(int Key);
    // Snapping at the present position when it applies.
    void SnappingCall(bool force = false);
    void PaintWork();
    void RunPaint();
    // During the drawing: shows the rows just finished, lets the input in.
    void PaintProgressed(const QRect& shown);
    void EndPaint(bool completed);
    void DrawOverlays(const QRect& painted);
};

namespace Work {

// Makes a document window for the current document (the caller made it current).
bool CreateNewChild(const QString& FileName, TMdiChild*& Form);
// The area the windows go into; the main window's by default, tests set their own.
inline std::function<QMdiArea*()> MdiAreaHook;
QMdiArea* MdiArea();
TMdiChild* ActiveChild();
// Every document window.
std::vector<TMdiChild*> Children();
// The window showing the document of that file name, or that document; null when none.
TMdiChild* FindChild(const QString& FileName);
TMdiChild* FindChild(const TKmd* kmd);

// The caption of a file name: the folder part shortened to root + ".../"
// when it is longer than limit; s_Untitled without a file name.
QString ShortenedCaption(const QString& FileName, int limit);
void SetMainFmFileCaption(const QString& FileName);

// Clips r (pixels, right and bottom exclusive) to a w × h work area; false when nothing is left.
bool ClipToWork(LRect& r, int32_t w, int32_t h);
// Merges an area asked to be painted into the pending rectangle of act; false
// when the asked area is empty once clipped.
bool MergePaintRequest(TAct& act, LRect asked);

// The command bracket.
void SetWorking();
void ReleaseWorking();
// SetWorking for the life of the scope, ReleaseWorking also when it is left by an exception.
class TWorkingScope {
public:
    TWorkingScope() { SetWorking(); }
    ~TWorkingScope() { ReleaseWorking(); }
    TWorkingScope(const TWorkingScope&) = delete;
    TWorkingScope& operator=(const TWorkingScope&) = delete;
};

// While it lives, a dialog's wait for the user paints the document windows:
// the command that shows the dialog holds Working, which keeps every paint
// back until it ends, so a map opened or changed behind the dialog stayed
// blank. The paint runs when the dialog's own event loop is idle, never in a
// handler's processing or a loop nested in it; only for dialogs whose
// command has no worker changing the document while they wait.
class TPaintWhileDialogWaits {
public:
    TPaintWhileDialogWaits();
    ~TPaintWhileDialogWaits();
    TPaintWhileDialogWaits(const TPaintWhileDialogWaits&) = delete;
    TPaintWhileDialogWaits& operator=(const TPaintWhileDialogWaits&) = delete;

private:
    QMetaObject::Connection Idle;
};

// Abort tests. The input they look for has reached an application-wide
// filter that raised its flag: Escape, or any key but Shift, Ctrl, Alt,
// space and Tab, or a left or right click.
bool IsEscapeKey(uint16_t key);
void ResetUserAbort();
bool IsEscapePressed();
void PeekEscapeKey();
void PeekEscapeKeyEveryNth(uint32_t Counter, uint32_t N);
void PeekUserAbort();
void TestAbort();
void TestActionForUserAbort();
// What the filter saw since the last reset.
// The download thread of map tiles reads it too.
struct TSeenInput {
    std::atomic<bool> Escape{false};      // Escape pressed
    std::atomic<bool> ActionKey{false};   // a key other than the modifiers, space and Tab
    std::atomic<bool> Click{false};       // a left or right (also non-client) press
};
TSeenInput& SeenInput();
// Installs the filter and the document windows' tool bracket once there is
// an application; the windows do it.
void WatchInput();
void InstallDispatcher();
// The main window's tool bracket, toolbar update and cursors for the windows; run at start-up.
void InstallHooks();

// The XOR surface the tools draw their feedback on: the backing image of the
// active work window, without anti-aliasing.
Platform::TDeviceContext* EditDC();
void ReleaseEditDC();
// The window whose image the edit DC draws on; none while released.
TWorkWin* EditDCWindow();
// A window's logical position in the edit DC's pixels: the image's own, at
// the ratio it had when the DC took it (a scaled screen's); as it is while
// no DC is held.
QPoint EditDCPixel(QPoint logical);
void WorkCursor(int16_t Index);
void SetCursorToActPosition();
void FocusActiveWorkWindow();
// The mouse input's modifier state: the key held or its toggle.
void SetModifierState(Qt::KeyboardModifiers shift);
// Smallest counted mouse move at a zoom, map units.
int32_t MinMoveDistance(double Zoom);
// Arms the drag throttle after a Move2 (live preview or legibility halo only).
void MoveTimerUpdateSettingsAndEnable();
// Axis lock of an Alt drag: the larger component of the move from anchor stays.
TPoint AxisLocked(TPoint p, TPoint anchor);
// Scrolls the active document window and shows the new cursor position.
void ScrollView(int32_t Dx, int32_t Dy);
// Centres the current document's view on a map point and redraws.
void ViewPosition(int32_t X, int32_t Y);
// The scroll-bar ranges (mm) of the active window from a map rectangle.
void InitScrollBars(LRect Rect, bool Enlarge);
void EnlargeRectangleExtent(LRect& r);
// True when the clamped rectangle has no width or no height.
bool ClampToDrawingArea(LRect& r);
// Invalidates and erases the whole work window of the active document.
void RedrawActiveWindow();
// The view of the current document scaled for the active window.
void ScaleActWork();
// The right button without context menu: between drawing and editing.
void ChangeModeMouseButtonRight(bool ShiftDown);
// The next enabled drawing method (Tab).
void ChangeDrawMode(int32_t Mode);
void ChangeLineDrawMode(int32_t Mode);
// The edit tool's vertex hit at the last press (the hit tests install it);
// an Alt drag then keeps to its axes. False when none was hit.
inline std::function<bool(TPoint& vertex)> EditVertexAnchorHook;
// The rotate tool holds the wheel in its states 1 and 3; it installs this.
inline std::function<bool()> RotateHoldsWheelHook;
// Whether a work mode's tool button is visible and enabled; the main window
// installs it, without it every button counts.
inline std::function<bool(int32_t workMode)> ToolButtonEnabledHook;
// The main window's pop-up menus at a screen point: the work menu, and the
// course-preview menu (course true).
inline std::function<void(QPoint global, bool course)> ShowPopupHook;
// The main window's buttons the keys press: A, V, P and the returns of a
// temporary Alt mode; they run the work mode like a tool button.
inline std::function<void(int32_t workMode)> PressToolButtonHook;
// Puts a synthesised key on the input stream: the touch toolbar's toggles
// pressed around it in order (Shift, Ctrl, Alt down, the key down and up,
// then the toggles up in reverse). Returns the sequence (Qt key, down).
std::vector<std::pair<int, bool>> SendKeyInput(int Key);
// The input the program posts to itself; tests put a recorder in.
inline std::function<void(QWidget* target, QEvent* event)> PostInputHook;
// The cursor of a number of the cursor table; the main window installs it.
inline std::function<QCursor(int)> CursorHook;

// Saves the current document for the close query (true when saved); the
// file commands install it. Without it nothing can be saved and the window stays.
inline std::function<bool()> SaveFileHook;
// Ends the symbol element editor of the current document: when its window
// closes (showDialog: the symbol's dialog comes back) or another window
// becomes active (the symbol is saved at once). The editor installs it.
inline std::function<void(bool showDialog)> EndSymbolEditorHook;
// Ends the document of a closed window (its work file and all); the file
// commands install it. Without it the document is released.
inline std::function<void(TKmd*& kmd)> CloseDocumentHook;
// The overlays of a paint, drawn with XOR on the edit DC clipped to the painted
// area; the subsystems that own them put them in. Mark is the selection mark;
// Rubbersheeting the perimeter and point pairs of the rubbersheeting panel.
struct TPaintOverlays {
    std::function<void()> Frames, AnalysisMarks, Snapping, GpsTail, ScreenGrid, RulerGuides, Canvas, Mark;
    std::function<void()> Rubbersheeting;
    std::function<void()> PointCloud;
    // After a paint of the active window, off the DC: the point-cloud
    // manager draws its picture of the same view.
    std::function<void()> PointCloudImage;
};
TPaintOverlays& PaintOverlays();
// The paint of an area of the work window into its image through the
// renderer (which draws it in parallel bands). The view is scaled. While
// PaintProgress is set the drawing calls it every few milliseconds with the
// area (work-window pixels) whose rows it has just put on the image; an
// aborted drawing (UserAbort) leaves the rest of the image as it was.
inline std::function<void(QImage& image, const QRect& band, double dpr)> PaintBandHook;
void PaintBand(QImage& image, const QRect& band, double dpr);
// Set by the window that paints, for its drawing; on the GUI thread.
inline std::function<void(const QRect& shown)> PaintProgress;

// The symbol numbers of the live objects of kmd in a view (-1: none), each
// once, in order. Only the index is read: a paint's thread gathers them
// while its bands draw.
std::vector<int32_t> SymbolsInView(TKmd& kmd, const LRect& view);
// Whether the view holds an object the pass after the colour passes draws
// (see DrawObjects); gathered: SymbolsInView's numbers when taken before,
// else the index is read.
bool HasObjectsForSecondPass(TKmd& kmd, const LRect& view, const std::vector<int32_t>* gathered);

// Draws the objects of Doc in the view rectangle that match ActColor on the
// current DC with the drawers of their types; -2 takes the objects whose
// symbol is undefined or missing from the set (and graphic objects outside
// the symbol element editor), which the colour passes leave out.
void DrawObjects(TKmd& Doc, TRenderDocument& D);
// The symbol the symbol element editor edits; the editor installs it. While
// it answers none, a paint draws no structure repetitions.
inline std::function<const TAreaSym*()> EditedAreaSymbolHook;
// Where a paint repeats the objects of an edited area structure of W × H
// symbol units: the rows above and below (offset by half a width in mode 2),
// then left and right.
std::vector<QPoint> StructureRepetitionShifts(int32_t W, int32_t H, int32_t StructMode);
// The objects of the current document once more, shifted by (Dx, Dy) symbol
// units turned by the edited structure's angle, in InvalidSymbolColor.
void ShadowDraw(TRenderDocument& D, int32_t Dx, int32_t Dy);

}
