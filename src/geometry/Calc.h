// Calc.h — plane geometry on map coordinates: rounding into the coordinate
// grid, coordinate flags, distances, crossings, angles, rotations, and the
// arcs, circles and lengths built from Bezier segments.
#pragma once
#include <cstdint>
#include <cmath>

#include "geometry/GeoBuffers.h"

namespace Calc {

// Rounds to the nearest integer, halves to the even neighbour (the default
// rounding mode). Adding and taking away 1.5 * 2^52 rounds without a library
// call for every value below 2^51 in size.
inline int64_t RoundEven(double d) {
    constexpr double Shift = 6755399441055744.0;
    if (d > -2251799813685248.0 && d < 2251799813685248.0) {
        const double shifted = d + Shift;
        return int64_t(shifted - Shift);
    }
    return std::llrint(d);
}

// RoundEven held in 32 bits: values past the range stop at its ends and NaN
// gives 0, so damaged sizes and angles cannot make an undefined conversion.
inline int32_t RoundToInt32(double d) {
    if (!(d == d))
        return 0;
    if (d >= 2147483647.0)
        return INT32_MAX;
    if (d <= -2147483648.0)
        return INT32_MIN;
    return int32_t(RoundEven(d));
}

// A sum of coordinates and offsets brought back into 32 bits by wrapping:
// damaged coordinates may lie anywhere, and a wrapped point is only drawn in
// the wrong place, where an overflowing int would be undefined.
inline int32_t Wrap32(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

// Rounding and ranges
void ValidateRange(int32_t& value, int32_t min, int32_t max, int32_t def);
void ValidateRangeSmallInt(int16_t& value, int16_t min, int16_t max, int16_t def);
int16_t RoundToSmallInt(double d);
int32_t RoundToCoordinate(double d);
// A value moved by whole steps of 2 × limit into -limit..limit (angles in
// tenths of a degree, which must stay within 16 bits).
int32_t WrapToRange(int32_t value, int32_t limit);
void RoundToFive(int32_t& v);
int16_t TrimAngle(int16_t angle, int32_t limit);
int32_t NormalizeAngleTenthDeg(int32_t a);
double NormalizeAngleDeg180(double a);
double NormalizeAngleDeg360(double a);
double NormalizeAngleRad(double a);
double NormalizeAngleRadHalf(double a);
double NormalizeAngleRadQuarter(double a);

// Byte order
int32_t SwapEndian32(int32_t v);
int64_t SwapEndian64(int64_t v);
double SwapEndianDouble(double d);

// Flags of a coordinate
TPoint GetPointWithoutFlags(TPoint p);
TPoint ClearHoleFlag(TPoint p);
void GetPointFlags(TPoint p, int32_t& xFlags, int32_t& yFlags);
void GetPointGapFlags(TPoint p, int32_t& xGap, int32_t& yGap);
TPoint SetPointFlags(TPoint p, int32_t xFlags, int32_t yFlags);

// Distances and products
// Inline: the dash and symbol walks measure every segment of every line.
inline double GetVectorLength(double a, double b) { return std::sqrt(a * a + b * b); }
inline int64_t RoundVectorLength(int64_t a, int64_t b) { return RoundEven(GetVectorLength(double(a), double(b))); }
inline int32_t GetRoundedVectorLength(int32_t a, int32_t b) {
    const int64_t l = RoundVectorLength(a, b);
    return l >= 2147483647 ? 2147483647 : int32_t(l);
}
double GetPointDistance(TPoint p, TPoint q);
double GetFPointDistance(const TFPoint& p, const TFPoint& q);
double GetDistanceXY(double x1, double y1, double x2, double y2);
// The program's standard distance: flags cleared, rounded; 256 is one map unit.
int32_t GetPoint2PointDistance(TPoint p, TPoint q);
void GetDeltaXY(TPoint p, TPoint q, int32_t& dx, int32_t& dy);
// dist in map units.
bool IsPointWithinDistance(TPoint p, TPoint q, int32_t dist);
// Round(√(dx² + dy²)) within min..max, in integers: a square is never the
// square of a half, so the rounded root is d exactly when (2d − 1)² ≤ 4·sq <
// (2d + 1)². Inline: the rings of the elevation models ask it per cell.
inline bool IsDistanceInRange(int32_t dx, int32_t dy, int32_t min, int32_t max)
{
    const int64_t sq4 = 4 * (int64_t(dx) * dx + int64_t(dy) * dy);
    if (max < 0 || sq4 >= (2 * int64_t(max) + 1) * (2 * int64_t(max) + 1))
        return false;
    return min <= 0 || sq4 >= (2 * int64_t(min) - 1) * (2 * int64_t(min) - 1);
}
TPoint SubtractPoints(TPoint p, TPoint q);
TPoint GetVector(TPoint p, TPoint q);
double GetDotProduct(TPoint p0, TPoint p1, TPoint p2, TPoint p3);
double GetCrossProduct(TPoint p0, TPoint p1, TPoint p2, TPoint p3);

// Lines and crossings
TPoint GetLineNormalVectorPoint(TPoint p, TPoint a, TPoint b);
bool GetLineCrossPoint(TPoint p1, TPoint p2, TPoint p3, TPoint p4, TPoint& x);
bool GetLineSegmentCrossPoint(TPoint p1, TPoint p2, TPoint p3, TPoint p4, TPoint& x, bool firstIsLine);
bool GetPolySegmentCrossPoint(const TDPoly& poly1, const TDPoly& poly2, int32_t i, int32_t j, TPoint& x,
                              bool firstIsLine);
int32_t GetPoint2LineDistanceAndCrossPt(TPoint p, TPoint a, TPoint b);
bool GetPoint2LineDistanceAndCrossPt(TPoint p, TPoint a, TPoint b, int32_t& dist);
int32_t GetPoint2LineSegmentDistanceAndCrossPt(TPoint p, TPoint a, TPoint b, TPoint& x, bool& onSegment);
bool IsPointNearLineSegment(TPoint p, TPoint a, TPoint b, int32_t tol);
int32_t GetLineXAtY(TPoint p, TPoint q, int32_t y);
int32_t GetLineYAtX(TPoint p, TPoint q, int32_t x);

// Angles and polar points (radians, 0 along +x, counter-clockwise with y north)
double GetAngleFromDelta(double dx, double dy);
double GetLineAngle(TPoint p, TPoint q);
double GetLineAngleF(const TFPoint& p, const TFPoint& q);
double GetNormalAngle(TPoint p, TPoint q);
double GetDeflectionAngle(TPoint p0, TPoint p1, TPoint p2);
double GetAngleBetweenLines(TPoint a1, TPoint a2, TPoint b1, TPoint b2);
void GetDistanceAndAngle(TPoint p, TPoint q, int32_t& dist, double& angle);
TPoint GetPointByDistanceAndAngle(TPoint p, double dist, double angle, int32_t xFlags);
TPoint GetPointOnLineAtDistance(TPoint p, TPoint q, int32_t dist);

// Midpoints and rectangles
TPoint GetMidPoint(TPoint p, TPoint q);
LRect GetRectFromPoints(TPoint p, TPoint q);
LRect GetSegmentRect(const TDPoly& poly, int32_t i);
TPoint GetRectCorner(const LRect& r, uint8_t corner);
TPoint GetRectCenter(const LRect& r);
void GetRectSizeInPixels(const LRect& r, int32_t dpi, int32_t& width, int32_t& height);

// Rotation: counter-clockwise about (cx, cy) by the angle of sinA, cosA.
void RotatePoint(int32_t cx, int32_t cy, TPoint p, TPoint& r, double sinA, double cosA);
void RotatePointBack(int32_t cx, int32_t cy, TPoint p, TPoint& r, double sinA, double cosA);
void RotatePolyPoints(int32_t cx, int32_t cy, const TDPoly& src, TDPoly& dst, double sinA, double cosA, int32_t n);
void RotatePolyBack(int32_t cx, int32_t cy, const TDPoly& src, TDPoly& dst, double sinA, double cosA, int32_t n);
void RotatePointF(double cx, double cy, const TFPoint& p, TFPoint& r, double sinA, double cosA);
void RotatePointBackF(int32_t cx, int32_t cy, TPoint p, TFPoint& r, double sinA, double cosA);
void RotateFPoly(int32_t cx, int32_t cy, const TFPoly& src, TFPoly& dst, double sinA, double cosA, int32_t n);
void RotateFPolyBack(int32_t cx, int32_t cy, const TFPoly& src, TFPoly& dst, double sinA, double cosA, int32_t n);
void RotatePoly90(TDPoly& poly, int32_t n, int32_t code);

// Arcs and circles as Bezier segments; lengths of lists with curves.
// Writes the arc from Poly[startIndex] on (growing Poly); returns the index after the last entry.
int32_t BezierArcPie(TPoint center, double radius, double startAngle, double endAngle, TDPoly& poly,
                     int32_t startIndex);
// Always counter-clockwise from startAngle.
int32_t BezierArc(TPoint center, double radius, double startAngle, double endAngle, TDPoly& poly);
// Thirteen entries, from the leftmost point counter-clockwise; Poly grows to hold them.
void BezierCircle(TPoint center, int32_t radius, TDPoly& poly, int32_t& count);
// In map units; curves along their flattening, each ring that a hole follows closed.
double GetPolyLength(const TDPoly& poly, int32_t count);

} // namespace Calc
