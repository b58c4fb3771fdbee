// Parallel.h — the parallel offset of a line, an area ring or a line text:
// mitred corners, optionally round or bevelled outside corners, curves
// carried along with scaled control points, and the segments that the offset
// reverses dropped.
#pragma once
#include <cstdint>

class TZelkObject;

namespace Parallel {

// The coordinates of source moved sideways by distance (0.01 mm; positive to
// the right of the direction of travel) into destination; only destination's
// coordinates change. With styledCorners the outside corners between two
// straight segments are round (cornerStyle 1 or 4) or bevelled (any other).
// An offset that swallows the whole line leaves the source's coordinates.
// False for a source of fewer than 2 coordinates or a failure (reported).
bool MoveParallelCommand(const TZelkObject& source, TZelkObject& destination, int32_t distance,
                         bool bStyledCorners, int32_t iCornerStyle);

}
