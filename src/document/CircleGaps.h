// CircleGaps.h — the gaps cut into the circle of a point symbol: the circle
// on the map, hits on its line, and the ordered gap list a point object
// keeps after its position (vertex k: x the start, y the end of gap k in
// tenths of a degree, counter-clockwise and relative to the object's Ang).
#pragma once
#include <cstdint>

#include "document/MapCoordinate.h"

class TZelkObject;
struct TBaseSym;

namespace CutCircle {

struct TCircle {
    TPoint Centre{};         // map coordinates
    int32_t Radius = 0;      // 0.01 mm
    int32_t Tolerance = 0;   // 0.01 mm either side of the line
};

// A sound point symbol record whose first element is a circle.
bool IsCircleSymbol(const TBaseSym* sym);
// The circle of the symbol's first element for point o; selectTolerance in
// map units. False when the symbol has none.
bool CircleOf(const TZelkObject& o, const TBaseSym* sym, int32_t selectTolerance, TCircle& c);
// p lies on the circle line within the tolerance.
bool OnCircleLine(const TCircle& c, TPoint p);
// The direction from the centre to p, tenths of a degree, less ang.
int32_t AngleOnCircle(const TCircle& c, TPoint p, int32_t ang);

// Orders and merges the gap list after a gap was appended as the last vertex.
void NormalizeCircleGaps(TZelkObject& o);
// Appends the gap (start, end) and orders the list.
void AddGap(TZelkObject& o, int32_t start, int32_t end);
// The gap a click at angle lies inside, searched from the last; 0 none.
uint32_t GapAt(const TZelkObject& o, int32_t angle);

}
