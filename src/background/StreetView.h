// StreetView.h — the street-view tool: the user drags a line from a point in
// the direction of view, and street-level pictures of that point open in the
// web browser. Here the tool's state, its start, whether it can run and the
// address it opens; the dragging itself is the document window's.
#pragma once
#include <cstdint>
#include <QString>

#include "document/MapCoordinate.h"

namespace MapGoogleStreetView {

constexpr int32_t ToolNumber = 34;
constexpr int32_t HelpContext = 1249;
constexpr int32_t CursorNumber = 14;

// The dragged line and whether it is being dragged.
struct TState {
    TPoint P0{}, P1{};
    bool Dragging = false;
};
TState& State();

// The tool's start for work mode 47: no line, the running tool, the hint.
void Init();

// The direction of a → b in tenths of a degree, the line's angle less 90°
// (-1800..1800); 0 when they lie within 3 map units.
int32_t SegmentAngle10(const TPoint& a, const TPoint& b);
// The heading of the dragged line in whole degrees, clockwise from the map's
// up direction (0..359).
int32_t Direction(const TPoint& p0, const TPoint& p1);
// Each placeholder replaced at its first occurrence only, in exact case.
QString FillTemplate(QString address, const QString& latitude, const QString& longitude, int32_t direction,
                     double easting, double northing);
// The address of the line p0 → p1 on the current document with the template
// (the default template when it is empty).
QString Address(const QString& addressTemplate, const QString& defaultTemplate, const TPoint& p0, const TPoint& p1);

}

namespace StreetView {

// A map is open, outside the symbol editor, with a real-world grid.
bool IsFunctionEnabled();

}
