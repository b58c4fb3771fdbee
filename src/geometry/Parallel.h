// Parallel.h — the parallel offset of a line, an area ring or a line text:
// mitred corners, optionally round or bevelled outside corners, curves
// carried along with scaled control points, and the segments that the offset
// reverses dropped.
#pragma once
#include <cstdint>

#include "document/MapCoordinate.h"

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

// One round over count coordinates of in: each curve that turns so far from
// its chord that its offset control points would not follow it is halved;
// out receives the list, the result is the number of coordinates added.
uint32_t SplitSharpCurves(const TDPoly& in, uint32_t count, TDPoly& out);

// The object's sharp curves halved (two rounds), ready for an offset: the
// model's part of preparing a parallel move, for routines outside the tools.
void PrepareMovingAndAddVertexes(TZelkObject& object);

}
