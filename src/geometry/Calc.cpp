// Calc.cpp — plane geometry primitives on map coordinates.
#include "geometry/Calc.h"

#include <cstring>
#include <limits>

#include "foundation/Messages.h"

namespace Calc {

namespace {

// Coordinates are whole map units times 256; the low byte is left for flags.
constexpr int32_t Mask = -256;
constexpr double Pi = 3.14159265358979323846;

// Coordinates stay within -2^30..2^30-1, so a difference fits an Int32; it is
// formed in 64 bits all the same so that no input can overflow.
inline double Diff(int32_t a, int32_t b) { return double(int64_t(a) - int64_t(b)); }

// The normalising loops step by one turn: a value that is no number or
// thousands of turns away is brought near first, so that no loop runs without end.
inline bool Unbounded(double a) { return !std::isfinite(a); }
// fmod keeps the sign and leaves less than one turn, so 720100 with turn 360 becomes 100. Smaller
// values are left to the loops, which need at most about 1000 steps.
inline double Near(double a, double turn) { return std::fabs(a) > 1000 * turn ? std::fmod(a, turn) : a; }

// A crossing value must come back into the coordinate range; anything else
// is the overflow the crossing routines report.
struct ArithmeticFault {};

int32_t CheckedCoordinate(double v) {
    // This test comes first because a value that is not finite or is too large has no valid
    // integer conversion.
    if (!std::isfinite(v) || std::fabs(v) > 2147483647.0)
        throw ArithmeticFault{};
    // Rounding is done twice, to a step and then to a unit: 1000.4 becomes 1000, then 4 units,
    // returned as 1024.
    const int64_t steps = RoundEven(v);
    const double units = std::nearbyint(double(steps) / 256.0);
    // 8388607 units are the most whose product with 256 still fits an int32_t.
    if (std::fabs(units) > 8388607.0)
        throw ArithmeticFault{};
    return int32_t(int64_t(units) * 256);
}

} // namespace

// ---- Rounding and ranges ------------------------------------------------

void ValidateRange(int32_t& value, int32_t min, int32_t max, int32_t def) {
    // A value out of range is replaced by def, not moved to the nearer limit, and def itself is
    // not checked.
    if (value < min || value > max)
        value = def;
}

void ValidateRangeSmallInt(int16_t& value, int16_t min, int16_t max, int16_t def) {
    if (value < min || value > max)
        value = def;
}

int16_t RoundToSmallInt(double d) {
    if (d > 32767.0)
        return 32767;
    // The lower limit is -32764, not the smallest int16_t, so -32766 also gives -32764.
    if (d < -32764.0)
        return -32764;
    return int16_t(RoundEven(d));
}

// Results are whole units, except that the upper limit 2^30 - 1 has a low byte of 255. Code that
// stores the result in a vertex masks it, or that byte would read as flags.
int32_t RoundToCoordinate(double d) {
    if (d > 1073741823.0)
        return 1073741823;
    if (d < -1073741824.0)
        return -1073741824;
    return int32_t(RoundEven(d / 256.0) * 256);
}

int32_t WrapToRange(int32_t value, int32_t limit) {
    if (limit <= 0)
        return value;
    // The number of spans to remove is found by a division rounded up, so no loop is needed. With
    // limit 180, 500 becomes 140 and 541 becomes -179, while 180 and -180 both stay.
    const int64_t span = 2 * int64_t(limit);
    int64_t v = value;
    if (v > limit)
        v -= (v - limit + span - 1) / span * span;
    else if (v < -limit)
        v += (-limit - v + span - 1) / span * span;
    return int32_t(v);
}

void RoundToFive(int32_t& v) {
    const int32_t mag = v < 0 ? -v : v;
    // Rounding works on the magnitude, so both signs behave alike: 12 gives 10, 13 gives 15 and
    // -13 gives -15.
    const int32_t r = mag % 5;
    int32_t rounded = mag - r;
    if (r >= 3)
        rounded += 5;
    v = v < 0 ? -rounded : rounded;
}

int16_t TrimAngle(int16_t angle, int32_t limit) {
    if (limit <= 0)
        return angle;
    // Twice the limit may exceed an int16_t, but the wrap cancels out in the loops, which also
    // count modulo 65536. With limit 20000, twice is -25536, and 30000 still ends at -10000.
    const int16_t twice = int16_t(uint16_t(uint32_t(2 * limit) & 0xFFFF));
    int16_t a = angle;
    while (a > limit)
        a = int16_t(a - twice);
    while (a < -limit)
        a = int16_t(a + twice);
    return a;
}

// Folds to -900..900 by dropping half turns, so opposite directions give one value: 2000 becomes
// 200 and 3000 becomes -600. There is no loop, so the input must lie within -6300..6300.
int32_t NormalizeAngleTenthDeg(int32_t a) {
    if (a > 2700)
        a -= 3600;
    if (a < -2700)
        a += 3600;
    if (a > 900)
        a -= 1800;
    if (a < -900)
        a += 1800;
    return a;
}

double NormalizeAngleDeg180(double a) {
    if (Unbounded(a))
        return a;
    a = Near(a, 360);
    // The comparisons are strict, so 180 and -180 both stay although they mean the same direction.
    while (a > 180)
        a -= 360;
    while (a < -180)
        a += 360;
    return a;
}

double NormalizeAngleDeg360(double a) {
    if (Unbounded(a))
        return a;
    a = Near(a, 360);
    // 0 and 360 both stay as they are, so equal directions can still compare as different.
    while (a > 360)
        a -= 360;
    while (a < 0)
        a += 360;
    return a;
}

double NormalizeAngleRad(double a) {
    if (Unbounded(a))
        return a;
    a = Near(a, 2 * Pi);
    while (a > Pi)
        a -= 2 * Pi;
    while (a < -Pi)
        a += 2 * Pi;
    return a;
}

double NormalizeAngleRadHalf(double a) {
    if (Unbounded(a))
        return a;
    a = Near(a, 2 * Pi);
    // Full turns bring the angle within three quarter turns of zero; then a single half turn is
    // enough to reach -Pi/2..Pi/2. 3/4 Pi ends at -Pi/4, the same line seen the other way.
    while (a > 3 * Pi / 2)
        a -= 2 * Pi;
    while (a < -3 * Pi / 2)
        a += 2 * Pi;
    if (a > Pi / 2)
        a -= Pi;
    if (a < -Pi / 2)
        a += Pi;
    return a;
}

// Angles a quarter turn apart mostly fall together here: -Pi/4 and Pi/4 both give Pi/4. The result
// lies in 0..Pi/2, both ends included.
double NormalizeAngleRadQuarter(double a) {
    a = NormalizeAngleRadHalf(a);
    if (a < 0)
        a += Pi / 2;
    return a;
}

// ---- Byte order ---------------------------------------------------------

int32_t SwapEndian32(int32_t v) {
    // Unsigned shifts bring in zeros; a negative value shifted right would spread its sign bit.
    // 0x11223344 becomes 0x44332211.
    const uint32_t u = uint32_t(v);
    return int32_t((u >> 24) | ((u >> 8) & 0xFF00u) | ((u << 8) & 0xFF0000u) | (u << 24));
}

int64_t SwapEndian64(int64_t v) {
    const uint64_t u = uint64_t(v);
    // Each half is swapped by itself and the halves then change places. The cast to uint32_t
    // before widening keeps a negative half from filling the upper 32 bits with ones.
    const uint64_t lo = uint32_t(SwapEndian32(int32_t(uint32_t(u & 0xFFFFFFFFu))));
    const uint64_t hi = uint32_t(SwapEndian32(int32_t(uint32_t(u >> 32))));
    return int64_t((lo << 32) | hi);
}

double SwapEndianDouble(double d) {
    int64_t bits;
    // The bits are copied, not converted, so the bytes are swapped whatever number they form.
    std::memcpy(&bits, &d, 8);
    bits = SwapEndian64(bits);
    double r;
    std::memcpy(&r, &bits, 8);
    return r;
}

// ---- Flags --------------------------------------------------------------

TPoint GetPointWithoutFlags(TPoint p) {
    return TPoint{p.x & Mask, p.y & Mask};
}

TPoint ClearHoleFlag(TPoint p) {
    return TPoint{p.x, p.y & ~HoleFlag};
}

void GetPointFlags(TPoint p, int32_t& xFlags, int32_t& yFlags) {
    xFlags = p.x & 0xFF;
    yFlags = p.y & 0xFF;
}

void GetPointGapFlags(TPoint p, int32_t& xGap, int32_t& yGap) {
    // The gap flags are split between the two coordinates: left and virtual in x, right in y. They
    // are returned as bits in place, not as 0 or 1.
    xGap = p.x & (LeftSidelineGapFlag | VirtualGapFlag);
    yGap = p.y & RightSidelineGapFlag;
}

TPoint SetPointFlags(TPoint p, int32_t xFlags, int32_t yFlags) {
    // The old flags are dropped altogether. New ones must fit the low byte, or they would alter
    // the coordinate.
    return TPoint{(p.x & Mask) | xFlags, (p.y & Mask) | yFlags};
}

// ---- Distances and products ---------------------------------------------

double GetPointDistance(TPoint p, TPoint q) {
    // The low bytes count here, unlike in GetPoint2PointDistance, which clears them and rounds to
    // whole steps.
    return GetVectorLength(Diff(q.x, p.x), Diff(q.y, p.y));
}

double GetFPointDistance(const TFPoint& p, const TFPoint& q) {
    return GetVectorLength(q.x - p.x, q.y - p.y);
}

double GetDistanceXY(double x1, double y1, double x2, double y2) {
    return GetVectorLength(x2 - x1, y2 - y1);
}

int32_t GetPoint2PointDistance(TPoint p, TPoint q) {
    // A way of 3 units by 4 units, 768 by 1024 steps, gives 1280, which is 5 units.
    const double d = GetVectorLength(Diff(q.x & Mask, p.x & Mask), Diff(q.y & Mask, p.y & Mask));
    const int64_t r = RoundEven(d);
    return r >= 2147483647 ? 2147483647 : int32_t(r);
}

void GetDeltaXY(TPoint p, TPoint q, int32_t& dx, int32_t& dy) {
    // The differences are formed in 32 bits and rely on coordinates staying within -2^30..2^30-1.
    dx = (q.x & Mask) - (p.x & Mask);
    dy = (q.y & Mask) - (p.y & Mask);
}

bool IsPointWithinDistance(TPoint p, TPoint q, int32_t dist) {
    // dist is in map units and the measured distance in steps, hence the factor 256, in 64 bits so
    // that a large dist cannot overflow.
    return int64_t(GetPoint2PointDistance(p, q)) <= int64_t(dist) * 256;
}

TPoint SubtractPoints(TPoint p, TPoint q) {
    return TPoint{p.x - q.x, p.y - q.y};
}

TPoint GetVector(TPoint p, TPoint q) {
    return TPoint{q.x - p.x, q.y - p.y};
}

double GetDotProduct(TPoint p0, TPoint p1, TPoint p2, TPoint p3) {
    return (double(p1.x) - p0.x) * (double(p3.x) - p2.x) + (double(p1.y) - p0.y) * (double(p3.y) - p2.y);
}

double GetCrossProduct(TPoint p0, TPoint p1, TPoint p2, TPoint p3) {
    // The sign is the reverse of the usual cross product: with y upwards, a second vector turned
    // left of the first gives a negative value, as (1,0) and (0,1) give -1.
    return (double(p1.y) - p0.y) * (double(p3.x) - p2.x) - (double(p1.x) - p0.x) * (double(p3.y) - p2.y);
}

// ---- Lines and crossings ------------------------------------------------

TPoint GetLineNormalVectorPoint(TPoint p, TPoint a, TPoint b) {
    // Adds the vector a-b, turned a quarter to the left, to p. p and the result thus span the
    // perpendicular through p that the distance routines cross with a-b.
    const int32_t vx = b.x - a.x, vy = b.y - a.y;
    return TPoint{p.x - vy, p.y + vx};
}

bool GetLineCrossPoint(TPoint p1, TPoint p2, TPoint p3, TPoint p4, TPoint& x) {
    // Cramer's rule on the two line equations; d is zero for parallel lines or when either pair of
    // points coincides. The lines (0,0)-(512,512) and (0,512)-(512,0) meet at (256,256).
    const double d = Diff(p2.y, p1.y) * Diff(p3.x, p4.x) - Diff(p4.y, p3.y) * Diff(p1.x, p2.x);
    if (d == 0)
        return false;
    try {
        const double c1 = double(p1.y) * p2.x - double(p2.y) * p1.x;
        const double c2 = double(p3.y) * p4.x - double(p4.y) * p3.x;
        // Both values are checked before x is written, so a failure leaves x unchanged. Nearly
        // parallel lines can meet beyond the coordinate range and end in the handler below.
        const int32_t cx = CheckedCoordinate((Diff(p1.x, p2.x) * c2 - Diff(p3.x, p4.x) * c1) / d);
        const int32_t cy = CheckedCoordinate((c1 * Diff(p4.y, p3.y) - c2 * Diff(p2.y, p1.y)) / d);
        x = TPoint{cx, cy};
        return true;
    } catch (const ArithmeticFault&) {
        InternalErrorMessage(QStringLiteral("Calc.GetLineCrossPoint"));
        return false;
    }
}

bool GetLineSegmentCrossPoint(TPoint p1, TPoint p2, TPoint p3, TPoint p4, TPoint& x, bool firstIsLine) {
    if (!GetLineCrossPoint(p1, p2, p3, p4, x))
        return false;
    const TPoint a = GetPointWithoutFlags(p1), b = GetPointWithoutFlags(p2);
    const TPoint c = GetPointWithoutFlags(p3), e = GetPointWithoutFlags(p4);
    auto outside = [&x](TPoint u, TPoint v) {
        // x already lies on both lines up to rounding, so comparing it with the boxes of the
        // segments is enough.
        return x.x > std::max(u.x, v.x) || x.x < std::min(u.x, v.x) || x.y > std::max(u.y, v.y) ||
               x.y < std::min(u.y, v.y);
    };
    if (!firstIsLine && outside(a, b))
        return false;
    if (outside(c, e))
        return false;
    auto same = [](TPoint u, TPoint v) { return u.x == v.x && u.y == v.y; };
    // A point that is an end of both segments counts as a shared vertex, not a crossing. An end
    // touching the inside of the other segment still counts. x has been written even when the
    // result is false.
    if ((same(x, a) || same(x, b)) && (same(x, c) || same(x, e)))
        return false;
    return true;
}

bool GetPolySegmentCrossPoint(const TDPoly& poly1, const TDPoly& poly2, int32_t i, int32_t j, TPoint& x,
                              bool firstIsLine) {
    return GetLineSegmentCrossPoint(poly1[i], poly1[i + 1], poly2[j], poly2[j + 1], x, firstIsLine);
}

int32_t GetPoint2LineDistanceAndCrossPt(TPoint p, TPoint a, TPoint b) {
    // Without a direction there is no perpendicular, so the distance to a is taken.
    if (GetPoint2PointDistance(a, b) <= 0)
        return GetPoint2PointDistance(p, a);
    const TPoint n = GetLineNormalVectorPoint(p, a, b);
    TPoint f;
    if (GetLineCrossPoint(a, b, p, n, f))
        return GetPoint2PointDistance(p, f);
    // Reached when the foot cannot be expressed as a coordinate. The result looks like a point on
    // the line; the overload below tells the two apart.
    return 0;
}

bool GetPoint2LineDistanceAndCrossPt(TPoint p, TPoint a, TPoint b, int32_t& dist) {
    dist = 0;
    // When a and b coincide, n equals p, the crossing fails and the result is false with dist 0.
    const TPoint n = GetLineNormalVectorPoint(p, a, b);
    TPoint f;
    if (!GetLineCrossPoint(a, b, p, n, f))
        return false;
    dist = GetPoint2PointDistance(p, f);
    return true;
}

int32_t GetPoint2LineSegmentDistanceAndCrossPt(TPoint p, TPoint a, TPoint b, TPoint& x, bool& onSegment) {
    const TPoint n = GetLineNormalVectorPoint(p, a, b);
    // The perpendicular counts as an endless line, so only a-b limits the foot. If p coincides
    // with an end, the crossing is refused as a shared vertex and the end distance 0 is returned
    // below.
    onSegment = GetLineSegmentCrossPoint(p, n, a, b, x, true);
    if (onSegment)
        return GetPoint2PointDistance(p, x);
    const int32_t da = GetPoint2PointDistance(p, a), db = GetPoint2PointDistance(p, b);
    if (da < db) {
        x = a;
        return da;
    }
    // Equal distances choose b. Either end is copied with its flags.
    x = b;
    return db;
}

bool IsPointNearLineSegment(TPoint p, TPoint a, TPoint b, int32_t tol) {
    p = GetPointWithoutFlags(p);
    a = GetPointWithoutFlags(a);
    b = GetPointWithoutFlags(b);
    // The box is not widened by tol, so p must lie within the extent of the segment itself; for a
    // horizontal segment it must have the same y. tol, in steps, matters only inside the box.
    if (p.x < std::min(a.x, b.x) || p.x > std::max(a.x, b.x) || p.y < std::min(a.y, b.y) ||
        p.y > std::max(a.y, b.y))
        return false;
    if (a.x == b.x && a.y == b.y)
        return false;
    return GetPoint2LineDistanceAndCrossPt(p, a, b) <= tol;
}

int32_t GetLineXAtY(TPoint p, TPoint q, int32_t y) {
    // A segment level within the same unit has no single x, so the middle is taken, which also
    // avoids dividing by zero.
    if ((p.y & Mask) == (q.y & Mask))
        return int32_t((int64_t(p.x) + q.x) / 2) & Mask;
    const double v = Diff(q.x, p.x) / Diff(q.y, p.y) * Diff(y, p.y) + p.x;
    // The line is extended beyond p and q when y lies outside them. The mask goes down to a whole
    // unit, so 650 gives 512.
    return int32_t(RoundEven(v)) & Mask;
}

int32_t GetLineYAtX(TPoint p, TPoint q, int32_t x) {
    if ((p.x & Mask) == (q.x & Mask))
        return int32_t((int64_t(p.y) + q.y) / 2) & Mask;
    const double v = Diff(q.y, p.y) / Diff(q.x, p.x) * Diff(x, p.x) + p.y;
    return int32_t(RoundEven(v)) & Mask;
}

// ---- Angles -------------------------------------------------------------

double GetAngleFromDelta(double dx, double dy) {
    double a;
    if (dx != 0)
        a = std::atan(dy / dx);
    else
        a = dy > 0 ? Pi / 2 : -Pi / 2;
    if (dx < 0)
        a = a > 0 ? a - Pi : a + Pi;
    return a;
}

double GetLineAngle(TPoint p, TPoint q) {
    return GetAngleFromDelta(Diff(q.x & Mask, p.x & Mask), Diff(q.y & Mask, p.y & Mask));
}

double GetLineAngleF(const TFPoint& p, const TFPoint& q) {
    return GetAngleFromDelta(q.x - p.x, q.y - p.y);
}

double GetNormalAngle(TPoint p, TPoint q) {
    // Points to the right of the direction from p to q, with y upwards.
    return NormalizeAngleRad(GetLineAngle(p, q) - Pi / 2);
}

double GetDeflectionAngle(TPoint p0, TPoint p1, TPoint p2) {
    // Positive for a right turn. The difference is not normalised and can reach beyond Pi either
    // way.
    return GetLineAngle(p0, p1) - GetLineAngle(p1, p2);
}

double GetAngleBetweenLines(TPoint a1, TPoint a2, TPoint b1, TPoint b2) {
    double d = GetLineAngle(a1, a2) - GetLineAngle(b1, b2);
    // Two angles can differ by nearly two turns of Pi; this step first brings them within 3/2 Pi,
    // so that the folding below ends.
    if (d > 3 * Pi / 2)
        d -= 2 * Pi;
    else if (d < -3 * Pi / 2)
        d += 2 * Pi;
    // The lines have no direction, so the result is the sharp angle, 0..Pi/2: a difference of 3/4
    // Pi gives Pi/4.
    while (d > Pi / 2 || d < -Pi / 2) {
        if (d > Pi / 2)
            d = Pi - d;
        if (d < -Pi / 2)
            d = d + Pi;
    }
    return d < 0 ? -d : d;
}

void GetDistanceAndAngle(TPoint p, TPoint q, int32_t& dist, double& angle) {
    angle = GetLineAngle(p, q);
    dist = GetPoint2PointDistance(p, q);
}

TPoint GetPointByDistanceAndAngle(TPoint p, double dist, double angle, int32_t xFlags) {
    return TPoint{(RoundToCoordinate(p.x + dist * std::cos(angle)) & Mask) | xFlags,
                  RoundToCoordinate(p.y + dist * std::sin(angle)) & Mask};
}

TPoint GetPointOnLineAtDistance(TPoint p, TPoint q, int32_t dist) {
    // dist is in steps and may run past q. If p and q coincide, the angle is -Pi/2 and the point
    // moves down in y.
    return GetPointByDistanceAndAngle(p, dist, GetLineAngle(p, q), 0);
}

// ---- Midpoints and rectangles -------------------------------------------

TPoint GetMidPoint(TPoint p, TPoint q) {
    // The mask goes down to a whole unit: 0 and 768 have the middle 384, which becomes 256.
    return TPoint{int32_t(RoundEven((double(p.x) + q.x) / 2)) & Mask,
                  int32_t(RoundEven((double(p.y) + q.y) / 2)) & Mask};
}

LRect GetRectFromPoints(TPoint p, TPoint q) {
    p = GetPointWithoutFlags(p);
    q = GetPointWithoutFlags(q);
    LRect r;
    r.x1 = std::min(p.x, q.x);
    r.x2 = std::max(p.x, q.x);
    r.y1 = std::min(p.y, q.y);
    r.y2 = std::max(p.y, q.y);
    return r;
}

LRect GetSegmentRect(const TDPoly& poly, int32_t i) {
    return GetRectFromPoints(poly[i], poly[i + 1]);
}

TPoint GetRectCorner(const LRect& r, uint8_t corner) {
    switch (corner) {
    case 1:
        return TPoint{r.x2, r.y1};
    case 2:
        return TPoint{r.x2, r.y2};
    case 3:
        return TPoint{r.x1, r.y2};
    // Corner 0 and values above 3 give x1, y1; 1 to 3 go on around the rectangle from there.
    default:
        return TPoint{r.x1, r.y1};
    }
}

TPoint GetRectCenter(const LRect& r) {
    return TPoint{int32_t((int64_t(r.x1) + r.x2) / 2) & Mask, int32_t((int64_t(r.y1) + r.y2) / 2) & Mask};
}

void GetRectSizeInPixels(const LRect& r, int32_t dpi, int32_t& width, int32_t& height) {
    // The size is cut to whole units before scaling. A width of 2540 units gives exactly dpi
    // pixels.
    width = int32_t(RoundEven(double(int64_t(dpi) * ((int64_t(r.x2) - r.x1) / 256)) / 2540.0));
    height = int32_t(RoundEven(double(int64_t(dpi) * ((int64_t(r.y2) - r.y1) / 256)) / 2540.0));
}

// ---- Rotation -----------------------------------------------------------

void RotatePoint(int32_t cx, int32_t cy, TPoint p, TPoint& r, double sinA, double cosA) {
    const double dx = Diff(p.x, cx), dy = Diff(p.y, cy);
    const TPoint turned{int32_t(RoundEven(cx + dx * cosA - dy * sinA)), int32_t(RoundEven(cy + dy * cosA + dx * sinA))};
    // Flags come from p, and the fraction of a unit left by the turn is dropped. With sinA 1 and
    // cosA 0 about the origin, (256,0) goes to (0,256).
    r = SetPointFlags(turned, p.x & 0xFF, p.y & 0xFF);
}

void RotatePointBack(int32_t cx, int32_t cy, TPoint p, TPoint& r, double sinA, double cosA) {
    const double dx = Diff(p.x, cx), dy = Diff(p.y, cy);
    // The signs of sinA are reversed, so the same sine and cosine undo RotatePoint, except for the
    // fractions dropped each time.
    const TPoint turned{int32_t(RoundEven(cx + dx * cosA + dy * sinA)), int32_t(RoundEven(cy + dy * cosA - dx * sinA))};
    r = SetPointFlags(turned, p.x & 0xFF, p.y & 0xFF);
}

void RotatePolyPoints(int32_t cx, int32_t cy, const TDPoly& src, TDPoly& dst, double sinA, double cosA, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        // The temporary lets src and dst be the same list. dst is not grown here and must already
        // have n entries.
        TPoint r;
        RotatePoint(cx, cy, src[i], r, sinA, cosA);
        dst[i] = r;
    }
}

void RotatePolyBack(int32_t cx, int32_t cy, const TDPoly& src, TDPoly& dst, double sinA, double cosA, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        TPoint r;
        RotatePointBack(cx, cy, src[i], r, sinA, cosA);
        dst[i] = r;
    }
}

void RotatePointF(double cx, double cy, const TFPoint& p, TFPoint& r, double sinA, double cosA) {
    // Both differences are taken before r is written, so p and r may be the same point.
    const double dx = p.x - cx, dy = p.y - cy;
    r.x = cx + dx * cosA - dy * sinA;
    r.y = cy + dy * cosA + dx * sinA;
}

void RotatePointBackF(int32_t cx, int32_t cy, TPoint p, TFPoint& r, double sinA, double cosA) {
    const double dx = Diff(p.x, cx), dy = Diff(p.y, cy);
    r.x = cx + dx * cosA + dy * sinA;
    r.y = cy + dy * cosA - dx * sinA;
}

void RotateFPoly(int32_t cx, int32_t cy, const TFPoly& src, TFPoly& dst, double sinA, double cosA, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        const double dx = src[i].x - cx, dy = src[i].y - cy;
        dst[i].x = cx + dx * cosA - dy * sinA;
        dst[i].y = cy + dy * cosA + dx * sinA;
    }
}

void RotateFPolyBack(int32_t cx, int32_t cy, const TFPoly& src, TFPoly& dst, double sinA, double cosA, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        const double dx = src[i].x - cx, dy = src[i].y - cy;
        dst[i].x = cx + dx * cosA + dy * sinA;
        dst[i].y = cy + dy * cosA - dx * sinA;
    }
}

void RotatePoly90(TDPoly& poly, int32_t n, int32_t code) {
    // Only the quarter turns modulo 4 count, so 5 acts as 1 and -1 as 3.
    code &= 3;
    if (code == 0)
        return;
    for (int32_t i = 0; i < n; ++i) {
        // Coordinates and flags are separated before the turn, as negating them together would
        // corrupt both.
        const int32_t x = poly[i].x & Mask, y = poly[i].y & Mask;
        const int32_t fx = poly[i].x & 0xFF, fy = poly[i].y & 0xFF;
        int32_t nx = x, ny = y;
        switch (code) {
        // Damaged coordinates may hold the lowest value, whose negation wraps.
        case 1:
            nx = Wrap32(-int64_t(y));
            ny = x;
            break;
        case 2:
            nx = Wrap32(-int64_t(x));
            ny = Wrap32(-int64_t(y));
            break;
        case 3:
            nx = y;
            ny = Wrap32(-int64_t(x));
            break;
        }
        // The flags stay with their own axis even when x and y change places. The negated values
        // are still multiples of 256, so the low byte is free for them.
        poly[i] = TPoint{nx | fx, ny | fy};
    }
}

} // namespace Calc
