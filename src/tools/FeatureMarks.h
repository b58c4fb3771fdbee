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

// The real-time position, once a position source installs itself here (map
// coordinates; false while there is no position). No location service of the
// system is used, so there is no accuracy circle.
inline std::function<bool(TPoint& position)> GpsPositionHook;
void DrawGpsMark();
// Draws the GPS mark and sets GpsMarked / when GpsMarked, draws it again and clears it.
void MarkGps();
void UnmarkGps();

}
