// FeatureMarks.h — the XOR marks of features that live elsewhere: the
// position of numeric input and the real-time GPS position. Drawing one twice
// removes it; the flagged ones are drawn again after a repaint. The frames of
// layout images are the layout-image tools'; the course-setting marks wait
// for courses.
#pragma once
#include <functional>

#include "document/MapCoordinate.h"

namespace EditSys {

inline bool NumericMarked = false;
inline bool GpsMarked = false;

// The cross at the numeric input position; set / (when set) clear NumericMarked.
void MarkNumeric();
void UnmarkNumeric();

// The real-time position: the real-time GPS panel installs it (map
// coordinates; false while there is no position or it lies off the drawing
// area). The serial receiver gives no error radius, so there is no accuracy
// circle; the mark is drawn again after every paint.
inline std::function<bool(TPoint& position)> GpsPositionHook;
void DrawGpsMark();
// Draws the GPS mark and sets GpsMarked / when GpsMarked, draws it again and clears it.
void MarkGps();
void UnmarkGps();

}
