// DrSketch.h — the sketch pen (tool 50): free-hand strokes in the sketch
// layer's pen, each release one stored stroke.
#pragma once
#include <cstdint>

#include "document/MapCoordinate.h"

namespace DrSketch {

// A stroke is in progress.
inline bool Drawing = false;
inline TPoint LastPoint{};
// Map units the pointer must move in x or y before a point is taken.
inline int32_t MinimumTravel = 2048;
// The previous and the present point of the painted segment.
inline TPoint SegmentA{}, SegmentB{};
inline bool SegmentToggle = false;

// 512 map units from zoom 32 on, 768 from 16, 1,024 from 8, 1,536 from 4, else 2,048.
int32_t GetMinimumMoveDistanceByZoomFactor(double zoom);

void DrSketchInit();
void DrSketchClose();
void DrSketchLdown();
void DrSketchMove1();
void DrSketchMove2();
void DrSketchLUp();

// Puts the pen and the eraser into the tool table (slots 50 and 51) and the
// sketch layer's hooks in.
void Install();
// Puts the tool's state back (tests).
void Reset();

}
