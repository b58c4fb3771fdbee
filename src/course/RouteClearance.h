// RouteClearance.h — keeping a drawn route line off the impassable features.
#pragma once
#include <cstdint>
#include <vector>

#include "geometry/Calc.h"

class TRouteAnalyzer;

namespace CsAnalyzeRoute {

// The distance on the map a route line keeps from impassable features: 0.15 mm.
constexpr int32_t RouteClearance = 3840;

// The distance (map units) from p to the nearest impassable cell of the
// analysis raster, looked for up to `reach`; reach + 1 when none is nearer.
// dir is the unit direction away from that cell (0, 0 when none).
double ImpassableDistance(const TRouteAnalyzer& a, TPoint p, double reach, double& dirX, double& dirY);

// The route's line cuts the raster's cells (0.1-0.127 mm) in the middle of a
// segment or at a corner it passes: where a segment comes nearer than the
// clearance and half a cell (the feature's edge may lie that far beyond its
// cells) to an impassable cell, a vertex pushed away to that distance is
// put in, as long as the two new segments see each other across the raster
// and the new vertex has more room. A gap narrower than twice the clearance
// keeps its line in the middle. The first and last points (start and finish
// of the leg) and their surroundings are left as they are.
void KeepRouteClearance(const TRouteAnalyzer& a, std::vector<TPoint>& points);

}
