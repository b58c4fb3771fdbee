// ReferencePointSys.h — what every extent dialog shares: the reference point
// of a rectangle (3 × 3, counted row by row from the top left) and the
// conversions between a map rectangle and the numbers a dialog shows, in
// millimetres on paper or in metres of the map's real-world system.
#pragma once
#include <cstdint>
#include <functional>

#include "document/MatrixPolyRect.h"

class TScaleAndCooSystem;

namespace ReferencePointSys {

// Column and row of a reference point: 0 left / top, 1 centre / middle, 2 right / bottom.
constexpr int32_t Column(int32_t index) { return index % 3; }
constexpr int32_t Row(int32_t index) { return index / 3; }

// The rectangle whose reference point lies at (x, y), paper values in mm, real
// world in metres. A middle column or row takes half the size cut down to a
// whole map unit. An index outside 0..8 leaves x1 and y1 as they were.
void FormToRectangle(const TScaleAndCooSystem& cs, LRect& r, bool paper, int32_t index, double x, double y,
                     double width, double height);
void FormToRectangle(LRect& r, bool paper, int32_t index, double x, double y, double width, double height);
// The rectangle from its edges.
void FormToRectangle2(const TScaleAndCooSystem& cs, LRect& r, bool paper, double left, double bottom, double right,
                      double top);
void FormToRectangle2(LRect& r, bool paper, double left, double bottom, double right, double top);
// The inverses. An index outside 0..8 leaves x and y unwritten.
void RectangleToForm(const TScaleAndCooSystem& cs, const LRect& r, bool paper, int32_t index, double& x, double& y,
                     double& width, double& height);
void RectangleToForm(const LRect& r, bool paper, int32_t index, double& x, double& y, double& width, double& height);
void RectangleToForm2(const TScaleAndCooSystem& cs, const LRect& r, bool paper, double& left, double& bottom,
                      double& right, double& top);
void RectangleToForm2(const LRect& r, bool paper, double& left, double& bottom, double& right, double& top);

// The selector's geometry at 96 dpi; scaled gives the pixels on the monitor.
constexpr int32_t CellSide = 11, CellBorder = 2, CellStep = 15, FrameInset = 5;
// The index of the cell area under a point of the selector (pixels); the
// comparisons with the thresholds 12 and 27 are strict.
int32_t GetReferencePointIndex(int32_t x, int32_t y, const std::function<int32_t(int32_t)>& scaled);

}
