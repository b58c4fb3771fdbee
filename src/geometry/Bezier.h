// Bezier.h — cubic Bezier segments of lines and areas: subdivision into
// polylines, splitting at a parameter, nearest point, control-point box.
#pragma once
#include <cstdint>

#include "geometry/GeoBuffers.h"

namespace Bezier {

// Raw midpoint, rounded half to even; the low byte is sub-unit remainder, not flags.
void MidPoint(TPoint p, TPoint q, TPoint& m);

// Subdivides the segment poly[index..index+3] into out from outStart on and
// returns the number of entries written; the start vertex is not written.
// tolerance in map units. out grows as needed. Without keepCurves the pieces'
// end points are written (the last one is poly[index+3] unchanged); with it each
// piece is written as two control points and its end, in whole map units.
int32_t FlattenBezier(const TDPoly& poly, TDPoly& out, int32_t index, int32_t outStart, int32_t maxDepth,
                      int32_t tolerance, bool keepCurves);

// The point dist coordinate steps to the left of direction angle; dst keeps its flags.
void OffsetPointNormal(TPoint src, double dist, double angle, TPoint& dst);

// The parts of p0..p3 at parameter t: start part p0, c1, c2, s; end part s, c1, c2, p3.
void SplitBezierStart(TPoint p0, TPoint p1, TPoint p2, TPoint p3, double t, TPoint& c1, TPoint& c2, TPoint& s);
void SplitBezierEnd(TPoint p0, TPoint p1, TPoint p2, TPoint p3, double t, TPoint& s, TPoint& c1, TPoint& c2);

// Perpendicular distance of p to the segment a-b when its foot lies strictly
// inside; 2 tol (or the larger distance) means no hit. side 1 left, 2 right.
int32_t GetPoint2SegmentDistanceAndSide(TPoint p, TPoint a, TPoint b, int32_t tol, double& t, int32_t& side);

// Nearest distance of p to the curve poly[index..index+3]; 8 tol when nothing came within reach.
int32_t GetPoint2BezierDistance(TPoint p, const TDPoly& poly, uint32_t index, int32_t tol, double& t,
                                int32_t& side);

// The control-point box of poly[index..index+3], flags cleared.
LRect GetBezierExtent(const TDPoly& poly, int32_t index);

} // namespace Bezier
