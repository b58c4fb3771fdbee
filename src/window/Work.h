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
#include <QPointer>
#include <QRegion>
#include <QString>

#include "document/Act.h"
#include "document/MatrixPolyRect.h"
#include "platform/PlatformAbort.h"

class QMdiArea;
class QScrollBar;
class QTimer;
class TKmd;
class TKmdRenderDocument;
class TMdiChild;
namespace Platform { class TDeviceContext; }

// The drawing surface: shows the backing image, and turns what the system
// asks to be painted into paint requests of its window.
class TWorkWin : public QWidget {
public:
    TWorkWin(TMdiChild* owner, QWidget* parent);
    // The map pixels, device pixels scaled by the device-pixel ratio.
    QImage Image;
    // Shows new pixels of an area.
    void Present(const QRect& r);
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
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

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
    // Moves the image by (dx, dy) pixels and asks only for the uncovered strips.
    void ScrollWork(int32_t dx, int32_t dy);
    // A paint runs in bands; true until its last band or its abort.
    bool PaintRunning() const { return Job != nullptr; }
    // Runs the paint to its end in this call (tests and the benchmark).
    void FinishPaint();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class TWorkWin;
    // A paint in bands of columns, left to right: each band is drawn in the
    // renderer's rows on every core, with the view's full height.
    struct TPaintJob {
        QRect Rect;                 // the pending rectangle the paint took on
        int32_t NextLeft = 0;       // left edge of the next band
        int32_t BandWidth = 32;
        TKmd* SavedKmd = nullptr;
        TAct* SavedAct = nullptr;
        LRect Asked{};              // asked for while the paint ran
        bool HasAsked = false;
        std::unique_ptr<Platform::TUserAbortWatch> Watch;
    };
    std::unique_ptr<TPaintJob> Job;
    // Starts the next band. A timer, not a posted call: with a chain of
    // posted calls no other timer of the program ran until the paint ended.
    QTimer* PaintTimer = nullptr;
    std::unique_ptr<TKmdRenderDocument> RenderDoc;
    QWidget* Body = nullptr;
    void Layout();
    void PaintWork();
    void PaintNextBand();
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
// when it is longer than limit.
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
void WorkCursor(int16_t Index);
void SetCursorToActPosition();
// The current map position (CursorPosMap) of the mouse input; until it exists the view centre serves.
inline std::function<TPoint()> CursorPosMapHook;
void FocusActiveWorkWindow();
// The cursor of a number of the cursor table; the main window installs it.
inline std::function<QCursor(int)> CursorHook;

// Saves the current document for the close query (true when saved); the
// file commands install it. Without it nothing can be saved and the window stays.
inline std::function<bool()> SaveFileHook;
// Ends the document of a closed window (its work file and all); the file
// commands install it. Without it the document is released.
inline std::function<void(TKmd*& kmd)> CloseDocumentHook;
// The overlays of a paint, drawn with XOR on the edit DC clipped to the painted
// area; the subsystems that own them put them in. Mark is the selection mark.
struct TPaintOverlays {
    std::function<void()> Frames, AnalysisMarks, Snapping, GpsTail, ScreenGrid, RulerGuides, Canvas, Mark;
};
TPaintOverlays& PaintOverlays();
// The paint of one slice of the work window into its image through the
// renderer (which draws it in parallel bands). The view is scaled.
inline std::function<void(QImage& image, const QRect& band, double dpr)> PaintBandHook;
void PaintBand(QImage& image, const QRect& band, double dpr);
// Time a band should take; the paint picks the band height from the last one.
inline int32_t BandTargetMs = 40;

}
