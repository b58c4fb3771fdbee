// DrSketchEraser.h — the sketch eraser (tool 51): removes what it is dragged
// over from the strokes of the current sketch layer; one drag is one undo step
// and one write of the changed strokes.
#pragma once
#include <cstdint>
#include <functional>

#include "document/MapCoordinate.h"
#include "document/MatrixPolyRect.h"

namespace DrSketchEraser {

// At most one refresh of the screen per this many milliseconds of a drag.
constexpr int64_t RefreshIntervalMs = 150;

inline bool Erasing = false;
inline bool ErasedSinceRefresh = false;
inline TPoint LastPoint{};
// What the whole drag touched, and what since the last refresh.
inline LRect WholeRect{}, PendingRect{};
// Milliseconds of a steady clock; tests put their own in.
inline std::function<int64_t()> ClockHook;

void DrSketchEraserInit();
void DrSketchEraserClose();
void DrSketchEraserLdown();
void DrSketchEraserMove1();
void DrSketchEraserMove2();
void DrSketchEraserLUp();
// Both rectangles from a and b grown by the eraser's reach (reset), then the
// area around b added.
void UpdateEraserPointsAndRect(const TPoint& a, const TPoint& b, bool reset);

void Reset();

}
