// Intersection.h — where a line or area object crosses itself: the
// read-only self-crossing test and the segment finders it is built from.
// Straight segments are tested exactly, Bezier segments flattened first.
#pragma once
#include <cstdint>

#include "document/MapCoordinate.h"

class TZelkObject;

namespace Intersection {

// Crossing of A's curve at i with B's curve at j (B null: A's own).
bool GetBezierCrossPoints(const TZelkObject& A, const TZelkObject* B, uint32_t i, uint32_t j, TPoint& x);
// A's curve at i with the straight segment at j; of A itself, an unclosed
// area's last segment of a ring runs back to A's first coordinate.
bool BezierLineCrossPoints(const TZelkObject& A, const TZelkObject* B, uint32_t i, uint32_t j, TPoint& x);
// A's straight segment at i with the curve at j; extend: A's segment as a whole line.
bool LineBezierCrossPoints(const TZelkObject& A, const TZelkObject* B, uint32_t i, uint32_t j, TPoint& x,
                           bool extend);
// True at the first self-crossing; index: the first segment of the pair, -1 none.
bool CheckSelfIntersections(const TZelkObject& A, int32_t& index);
bool IsSelfIntersecting(const TZelkObject& A);

}
