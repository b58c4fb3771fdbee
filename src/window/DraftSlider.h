// DraftSlider.h — the draft slider of the view toolbar: how strongly the map
// (upper thumb) and the background maps (lower thumb) are shown in the draft
// view modes, in percent.
#pragma once
#include <cstdint>
#include <functional>
#include "forms/QtClassDeclarations.h"

class QSize;

namespace DraftSlider {

inline int32_t MapPercent = 50;
inline int32_t BackgroundMapPercent = 50;
// Repaints the slider; its paint box installs it.
inline std::function<void()> RepaintHook;
// The monitor scaling of the paint box (1 at 96 DPI), taken at each paint and press.
inline double PixelFactor = 1;

// The press state: a press on a thumb row runs; it grabbed a thumb (map or
// background), whose value then follows the pointer.
struct TDragState {
    bool Dragging = false;
    bool Grabbed = false;
    bool GrabbedMap = false;
    int32_t GrabOffset = 0;
};
inline TDragState Drag;

// N pixels at 96 DPI for the paint box's monitor.
int32_t Px(int32_t n);
// The scale's ends.
int32_t X0();
int32_t X1();
int32_t PercentToPixel(int32_t percent);
int32_t PixelToPercent(int32_t x);

// Each repaints the slider only when its value changes.
void SetMapPercent(int32_t percent);
void SetBackgroundMapPercent(int32_t percent);

// The paint box's mouse handlers; height is the paint box's.
void DraftSliderDown(int x, int y, int height);
void DraftSliderMove(int x, int y, int height);
// Stores the two values into the current view by its view mode, saves the
// view and marks the document changed.
void DraftSliderUp();
void PaintDraftSlider(QPainter& p);

// The owner-drawn paint box (96 × 24 pixels at 96 DPI).
QWidget* CreatePaintBox(QWidget* parent);

}
