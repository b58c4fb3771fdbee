// Check.h — hit tests of one map object against a point: near its line or
// inside its area. The document window's tools pick objects with them.
#pragma once
#include <cstdint>

#include "document/MapCoordinate.h"

class TZelkObject;

namespace Check {

// The nearest segment of the last segment test: the index of its first
// vertex, and the position 0..1 on it (0 when a vertex was nearest).
inline uint32_t HitSegmentIndex = 0;
inline double HitSegmentParameter = 0;

// Nearest vertex, curve or straight segment of O within tolerance t (map
// units); areas, formatted texts and rectangles get their closing segments.
bool CheckNearestSegment(const TPoint& P, const TZelkObject& O, int32_t t, int32_t& D);
// With fromSymbol the tolerance grows to the drawn width of the line.
bool CheckLineEx(const TPoint& P, const TZelkObject& O, bool fromSymbol, int32_t& D);
bool CheckLine(const TPoint& P, const TZelkObject& O);
// Inside by the even-odd rule; for areas SelectedHoleIndex becomes the start
// of the smallest hole holding P, and a point in a hole counts as a hit.
bool CheckArea(const TPoint& P, const TZelkObject& O);

} // namespace Check
