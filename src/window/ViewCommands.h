// ViewCommands.h — the unit View: zoom commands and the view history, the
// pan and zoom tool (tool 1), and moving the view to objects and positions.
// Every command acts on the current document and its window.
#pragma once
#include <cstdint>
#include <QString>

#include "document/MatrixPolyRect.h"

class QTimer;

namespace View {

// Draws the current document's window anew.
void RedrawScreen();

// --- Zoom commands ---
void ZoomOut();
void SetZoomFactor(double factor);
// A preset: above the present zoom the zoom-with-factor tool, below it at
// once, the same factor the pan tool.
void SetZoom(double factor);
void ZoomPrevious();
void ZoomNext();
void ZoomOutPrevious();
// The wheel zoom around CursorPosMap, which stays where it is.
void ScrollZoom(bool zoomIn);
// Fits a map rectangle into the window; false (view unchanged) when it has
// no width or no height once clamped to the drawing area.
bool ZoomToRectangle(LRect r, bool enlarge, double maxZoom);
bool IsObjectSelected();
void ZoomToSelectedObjects();
void ShowEntireMap();

// --- The pan and zoom tool ---
// 0 pan ready, 1 panning, 2 zoom rectangle ready, 3 zoom rectangle dragged,
// 4 zoom-factor frame following the cursor, 5 zoom-factor button down.
inline int32_t ViewToolState = 0;
// The tool stays after each pan or zoom (locked buttons, Space pan).
inline bool ViewToolLocked = false;
inline int32_t ViewToolPreviousTool = 0;
inline double ZoomFactorTarget = 1;
inline bool ZoomFrameDrawn = false;
void PanModeInit();
void ZoomInModeInit();
void ZoomFactorModeInit(double factor);
// Space without Ctrl, or the middle button: a locked pan until released.
void SpacePanModeInit();
// Ends the tool and gives control back to the tool before it.
void PanModeClose();
void PanModeLDown();
void PanModeMove1();
void PanModeMove2();
void PanModeLUp();
void PanModeChar(uint16_t key);
// After a paint of the active window: the zoom rectangle or frame shown is
// drawn again where the map was painted afresh under its XOR lines.
void RedrawToolFeedback();
// The view timer: the zoom-factor frame goes when the cursor leaves the window.
void HideZoomFactorFrame();
// The main window's view timer, which runs HideZoomFactorFrame itself; the
// preview sets it to 100 ms. Without one the unit keeps a timer of its own.
void SetViewTimer(QTimer* timer);

// --- Moving the view ---
// Makes the object the only selected one and brings it into view (unless it
// is well inside already and always is false).
void SelectAndShowObject(uint32_t index, bool always);
// The next selected object (backwards with Shift) to the middle of the view.
void FindSelectedObjects();
// Centres on x, y (metres on a real-world map, else mm) at map scale / scale.
// Texts from the command line or a second instance: false with a message,
// and the view kept, for a text that is no number, a position outside the
// drawing area or a scale of 0 or below.
bool SetViewPort(const QString& x, const QString& y, const QString& scale);
// View > Move To...: the dialog, then the move.
void MoveViewTo();

// The View menu's zoom, pan and move commands for the main window.
void InstallCommands();

}
