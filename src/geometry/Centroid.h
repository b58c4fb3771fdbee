// Centroid.h — a representative point of a map object: the area centroid of
// its largest ring, in whole map units.
#pragma once
#include "document/MapCoordinate.h"

class TZelkObject;

namespace Centroid {

// Flags cleared; the extent's centre when the centroid falls outside the
// extent, the midpoint for a two-point line, (0, 0) when too few vertices.
TPoint CalculateCentroid(const TZelkObject& obj);

} // namespace Centroid
