// Bezier.cpp — subdivision, splitting and nearest point of cubic segments.
#include "geometry/Bezier.h"

#include <algorithm>
#include <cmath>

#include "geometry/Calc.h"

namespace Bezier {

using Calc::RoundEven;
using Calc::RoundToCoordinate;

namespace {

// A map unit is 256 coordinate steps. The mask clears the low byte, where vertices carry their
// flags, and goes down for negative values too: -300 & -256 is -512.
constexpr int32_t Mask = -256;

// Half of a sum rounded to the even neighbour, in integers.
inline int32_t HalfEven(int64_t sum) {
    const int64_t q = sum >> 1;  // floor
    if ((sum & 1) == 0)
        return int32_t(q);
    // Sum 3 has the odd floor 1 and gives 2; sum 5 has the even floor 2 and keeps it.
    return int32_t((q & 1) ? q + 1 : q);
}

inline void Mid(TPoint p, TPoint q, TPoint& m) {
    m.x = HalfEven(int64_t(p.x) + q.x);
    m.y = HalfEven(int64_t(p.y) + q.y);
}

// GetPoint2PointDistance(p, q) > limit, with the root taken only near the limit.
inline bool FartherThan(TPoint p, TPoint q, int64_t limit) {
    const double dx = double((int64_t(q.x) & Mask) - (int64_t(p.x) & Mask));
    const double dy = double((int64_t(q.y) & Mask) - (int64_t(p.y) & Mask));
    const double d2 = dx * dx + dy * dy;
    // The distance call rounds its root to a whole step. Lengths below limit or above limit + 1
    // are therefore settled by their squares, and only the band between needs the call.
    const double lo = double(limit), hi = double(limit + 1);
    if (d2 < lo * lo)
        return false;
    if (d2 > hi * hi)
        return true;
    return Calc::GetPoint2PointDistance(p, q) > limit;
}

struct Flattener {
    TDPoly& out;
    int32_t outStart;
    // A piece at depth maxDepth may still be halved, so 3 allows at most 8 pieces: 8 entries, or
    // 24 with keepCurves.
    int32_t maxDepth;
    int64_t chord;
    bool keepCurves;
    int32_t counter = 0;

    void Emit(TPoint p1, TPoint p2, TPoint p3) {
        if (!keepCurves) {
            if (int64_t(out.size()) <= int64_t(outStart) + counter)
                GeoBuffers::EnsureCapacity(out, outStart + counter + 1);
            // p3 goes out with its low byte intact, so the last vertex of the curve keeps its
            // flags.
            out[outStart + counter] = p3;
            ++counter;
            return;
        }
        if (int64_t(out.size()) < int64_t(outStart) + counter + 4)
            GeoBuffers::EnsureCapacity(out, outStart + counter + 4);
        // Rounding comes before the mask, which alone would go down: 1000 becomes 1024, not 768.
        // The emptied low byte then takes the control point flag.
        out[outStart + counter] = TPoint{(RoundToCoordinate(p1.x) & Mask) | Bez1Flag, RoundToCoordinate(p1.y) & Mask};
        out[outStart + counter + 1] =
            TPoint{(RoundToCoordinate(p2.x) & Mask) | Bez2Flag, RoundToCoordinate(p2.y) & Mask};
        out[outStart + counter + 2] = TPoint{RoundToCoordinate(p3.x) & Mask, RoundToCoordinate(p3.y) & Mask};
        counter += 3;
    }

    void Subdivide(TPoint p0, TPoint p1, TPoint p2, TPoint p3, int32_t depth) {
        // The length of the chord decides, not its flatness, so straight pieces are cut as well.
        // Depth 1 skips that test because a loop whose ends meet has a chord of zero.
        if (depth <= maxDepth && (depth <= 1 || FartherThan(p0, p3, chord))) {
            TPoint q0, q1, q2, r0, r1, s;
            Mid(p0, p1, q0);
            Mid(p1, p2, q1);
            Mid(p2, p3, q2);
            Mid(q0, q1, r0);
            Mid(q1, q2, r1);
            Mid(r0, r1, s);
            // The first half is finished before the second starts, which keeps the entries in
            // curve order.
            Subdivide(p0, q0, r0, s, depth + 1);
            Subdivide(s, r1, q2, p3, depth + 1);
            return;
        }
        Emit(p1, p2, p3);
    }
};

struct NearestSearch {
    TPoint p;
    int32_t tol;
    int32_t best;
    // t and side are the caller's variables and are written only when a piece beats best.
    double& t;
    int32_t& side;

    void Search(TPoint p0, TPoint p1, TPoint p2, TPoint p3, int32_t depth, double t0, double t1) {
        const int32_t minX = std::min({p0.x, p1.x, p2.x, p3.x}), maxX = std::max({p0.x, p1.x, p2.x, p3.x});
        const int32_t minY = std::min({p0.y, p1.y, p2.y, p3.y}), maxY = std::max({p0.y, p1.y, p2.y, p3.y});
        // A curve stays inside the box of its control points, so a piece whose box is more than
        // tol away from p cannot come within tol and is dropped with all its halves.
        if (int64_t(p.x) - minX < -tol || int64_t(p.x) - maxX > tol || int64_t(p.y) - minY < -tol ||
            int64_t(p.y) - maxY > tol)
            return;
        // Pieces of at most 4 units each way, or at depth 15, are measured to the middle of their
        // chord. The distance is thus an approximation, and t is the middle of the piece's range,
        // such as 0.375 for 0.25..0.5.
        if (depth > 14 || (int64_t(maxX) - minX <= 1024 && int64_t(maxY) - minY <= 1024)) {
            const TPoint m{int32_t((int64_t(p0.x) + p3.x) / 2), int32_t((int64_t(p0.y) + p3.y) / 2)};
            const int32_t d = Calc::GetPoint2PointDistance(p, m);
            if (d < best) {
                best = d;
                t = (t0 + t1) / 2;
                // The cross product of the chord and the way to p is positive when p lies left of
                // the direction p0 to p3; a point on the chord gets side 2.
                const double c = (double(p0.y) - p3.y) * (double(p.x) - p0.x) + (double(p3.x) - p0.x) * (double(p.y) - p0.y);
                side = c > 0 ? 1 : 2;
            }
            return;
        }
        TPoint q0, q1, q2, r0, r1, s;
        MidPoint(p0, p1, q0);
        MidPoint(p1, p2, q1);
        MidPoint(p2, p3, q2);
        MidPoint(q0, q1, r0);
        MidPoint(q1, q2, r1);
        MidPoint(r0, r1, s);
        const double tm = (t0 + t1) / 2;
        Search(p0, q0, r0, s, depth + 1, t0, tm);
        Search(s, r1, q2, p3, depth + 1, tm, t1);
    }
};

inline TPoint Lerp(TPoint a, TPoint b, double t) {
    return TPoint{int32_t(RoundEven(t * b.x + (1 - t) * a.x)), int32_t(RoundEven(t * b.y + (1 - t) * a.y))};
}

inline TPoint Whole(TPoint p, int32_t xFlags) {
    return TPoint{(RoundToCoordinate(p.x) & Mask) | xFlags, RoundToCoordinate(p.y) & Mask};
}

void Casteljau(TPoint p0, TPoint p1, TPoint p2, TPoint p3, double t, TPoint& q0, TPoint& r0, TPoint& s, TPoint& r1,
               TPoint& q2) {
    // Flags left in the low byte would enter the interpolation as fractions of a unit.
    p0 = Calc::GetPointWithoutFlags(p0);
    p1 = Calc::GetPointWithoutFlags(p1);
    p2 = Calc::GetPointWithoutFlags(p2);
    p3 = Calc::GetPointWithoutFlags(p3);
    q0 = Lerp(p0, p1, t);
    // q1 belongs to neither part; it only feeds r0 and r1.
    const TPoint q1 = Lerp(p1, p2, t);
    q2 = Lerp(p2, p3, t);
    r0 = Lerp(q0, q1, t);
    r1 = Lerp(q1, q2, t);
    s = Lerp(r0, r1, t);
}

} // namespace

void MidPoint(TPoint p, TPoint q, TPoint& m) {
    Mid(p, q, m);
}

int32_t FlattenBezier(const TDPoly& poly, TDPoly& out, int32_t index, int32_t outStart, int32_t maxDepth,
                      int32_t tolerance, bool keepCurves) {
    Flattener f{out, outStart, maxDepth, int64_t(tolerance) * 256, keepCurves};
    f.Subdivide(poly[index], poly[index + 1], poly[index + 2], poly[index + 3], 1);
    return f.counter;
}

void OffsetPointNormal(TPoint src, double dist, double angle, TPoint& dst) {
    // dst must hold valid flags on entry, since its low bytes are read back. Angle 0 with dist 512
    // moves the point two units up in y.
    dst.x = (RoundToCoordinate(src.x - dist * std::sin(angle)) & Mask) | (dst.x & 0xFF);
    dst.y = (RoundToCoordinate(src.y + dist * std::cos(angle)) & Mask) | (dst.y & 0xFF);
}

void SplitBezierStart(TPoint p0, TPoint p1, TPoint p2, TPoint p3, double t, TPoint& c1, TPoint& c2, TPoint& s) {
    TPoint q0, r0, m, r1, q2;
    Casteljau(p0, p1, p2, p3, t, q0, r0, m, r1, q2);
    c1 = Whole(q0, Bez1Flag);
    c2 = Whole(r0, Bez2Flag);
    s = Whole(m, 0);
}

// For equal input, s is the same point that SplitBezierStart returns, so the two parts meet
// exactly.
void SplitBezierEnd(TPoint p0, TPoint p1, TPoint p2, TPoint p3, double t, TPoint& s, TPoint& c1, TPoint& c2) {
    TPoint q0, r0, m, r1, q2;
    Casteljau(p0, p1, p2, p3, t, q0, r0, m, r1, q2);
    s = Whole(m, 0);
    c1 = Whole(r1, Bez1Flag);
    c2 = Whole(q2, Bez2Flag);
}

int32_t GetPoint2SegmentDistanceAndSide(TPoint p, TPoint a, TPoint b, int32_t tol, double& t, int32_t& side) {
    int32_t vx, vy, wx, wy, ux, uy;
    Calc::GetDeltaXY(a, b, vx, vy);
    Calc::GetDeltaXY(a, p, wx, wy);
    Calc::GetDeltaXY(b, p, ux, uy);
    const int32_t l = Calc::GetPoint2PointDistance(a, b);
    if (l <= 0)
        return 2 * tol;
    // If p were within tol of a foot inside the segment, it would be nearer than tol + l to both
    // ends.
    if (int64_t(Calc::GetPoint2PointDistance(p, a)) >= int64_t(tol) + l &&
        int64_t(Calc::GetPoint2PointDistance(p, b)) >= int64_t(tol) + l)
        return 2 * tol;
    const double wv = double(wx) * vx + double(wy) * vy;
    const double uv = double(ux) * vx + double(uy) * vy;
    // wv is positive past a and uv negative before b, so this drops a foot at or beyond either
    // end.
    if (wv <= 0 || uv >= 0)
        return 2 * tol;
    const double c = double(wy) * vx - double(wx) * vy;
    const int32_t d = int32_t(std::llabs(RoundEven(c / l)));
    if (d > tol)
        return d;
    // For a (0,0), b (2560,0) and p (640,256), t is 0.25, d is 256 and side is 1. The earlier
    // returns leave t and side as they were.
    t = std::min(1.0, wv / (double(vx) * vx + double(vy) * vy));
    side = c > 0 ? 1 : 2;
    return d;
}

int32_t GetPoint2BezierDistance(TPoint p, const TDPoly& poly, uint32_t index, int32_t tol, double& t,
                                int32_t& side) {
    // The start value 8 * tol doubles as the answer for no hit. A result between tol and 8 * tol
    // can also occur, so callers compare with tol.
    NearestSearch s{p, tol, 8 * tol, t, side};
    s.Search(poly[index], poly[index + 1], poly[index + 2], poly[index + 3], 1, 0.0, 1.0);
    return s.best;
}

LRect GetBezierExtent(const TDPoly& poly, int32_t index) {
    LRect r;
    r.x1 = r.x2 = poly[index].x & Mask;
    r.y1 = r.y2 = poly[index].y & Mask;
    for (int32_t k = 1; k < 4; ++k)
        LRectIncludePoint(r, poly[index + k]);
    return r;
}

} // namespace Bezier
