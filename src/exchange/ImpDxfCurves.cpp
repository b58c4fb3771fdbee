// ImpDxfCurves.cpp — arcs, bulges and splines of DXF entities as the cubic
// Bezier segments of map objects.
#include "exchange/ImpDxf.h"

#include <algorithm>
#include <cmath>

#include "document/ZelkObject.h"

namespace ImpDxf {

namespace {

constexpr double DxcPi = 3.14159265358979323846;
// Coordinates beyond this cannot be stored with their flag byte.
constexpr double DxcLimit = 2147483000.0;

// Grows Poly to at least n points, doubling so that repeated appends stay cheap. nItem is left
// alone, and growing may move the points, so take references into Poly only afterwards.
void DxcEnsure(TZelkObject& o, uint32_t n) {
    if (o.Poly.size() < n)
        o.Poly.resize(std::max<size_t>(n, o.Poly.size() * 2));
}

// The nearest point of the 0.01 mm grid, as the rest of the import rounds.
int32_t DxcGrid(double v) { return int32_t(std::lround(v / 256)) * 256; }

// The negated test also turns NaN away. The limit leaves room for rounding up: 2147483000 / 256
// rounds to 8388605, giving 2147482880, while a value near the 32-bit maximum would round to
// 2147483648 and overflow. On false, out keeps its old value.
bool DxcCoord(double v, int32_t& out) {
    if (!(std::fabs(v) < DxcLimit))
        return false;
    out = DxcGrid(v);
    return true;
}

// The low byte of a stored coordinate holds flags, so it is masked off before any arithmetic.
double DxcX(const TPoint& p) { return double(p.x & CoordinateMask); }
double DxcY(const TPoint& p) { return double(p.y & CoordinateMask); }

// Weighted mean of two points on the grid. Weights 2 and 1 give the point a third of the way from
// a to b. Flags of both inputs are dropped and only xFlag is set.
TPoint DxcMix(const TPoint& a, const TPoint& b, double wa, double wb, int32_t xFlag) {
    const double x = (DxcX(a) * wa + DxcX(b) * wb) / (wa + wb), y = (DxcY(a) * wa + DxcY(b) * wb) / (wa + wb);
    return TPoint{DxcGrid(x) | xFlag, DxcGrid(y)};
}

// Measures from the stored, already rounded point, so a handle belongs to the point that is really
// drawn. A negative dist goes the opposite way, which clockwise arcs rely on.
bool DxcPolar(const TPoint& from, double dist, double angle, int32_t xFlag, TPoint& out) {
    int32_t x = 0, y = 0;
    if (!DxcCoord(DxcX(from) + dist * std::cos(angle), x) || !DxcCoord(DxcY(from) + dist * std::sin(angle), y))
        return false;
    out = TPoint{x | xFlag, y};
    return true;
}

// The handle length of a cubic Bezier through both ends of an arc piece of
// the sweep (radians, at most 90 degrees): 4/3 tan(sweep/4) of the radius
// keeps the middle on the circle and strays less than 0.03 % of the radius.
double DxcHandle(double radius, double sweep) { return 4.0 / 3.0 * std::tan(sweep / 4) * radius; }

}  // namespace

// Values are rounded to whole knots and counted, so 0, 0, 0, 0, 1 becomes {0: 4, 1: 1}. Negative,
// non-finite and huge values are skipped; the bound of 2e9 keeps the cast within int32_t.
void CountKnot(TKnotTable& knots, double value) {
    if (!std::isfinite(value))
        return;
    const double r = std::nearbyint(value);
    if (r < 0 || r > 2e9)
        return;
    ++knots[int32_t(r)];
}

// Writes the point and grows Poly if needed, but does not raise nItem; the caller does that once
// its whole segment is in place.
bool SetPolarPoint(TZelkObject& o, double cx, double cy, double radius, double angle, uint32_t k, int32_t xFlag) {
    int32_t x = 0, y = 0;
    if (!DxcCoord(cx + radius * std::cos(angle), x) || !DxcCoord(cy + radius * std::sin(angle), y))
        return false;
    DxcEnsure(o, k + 1);
    o.Poly[k] = TPoint{x | xFlag, y};
    return true;
}

// The object's last point must already lie at angle a; it is not checked. The sweep s may be
// negative for a clockwise arc. nItem rises only on success, so after a failure the object still
// ends at its old last point.
bool AddArcSegment(TZelkObject& o, double cx, double cy, double r, double a, double s) {
    if (o.nItem == 0)
        return false;
    const uint32_t last = o.nItem - 1;
    DxcEnsure(o, o.nItem + 3);
    // The end point comes first because the second handle is measured back from it.
    if (!SetPolarPoint(o, cx, cy, r, a + s, last + 3, 0))
        return false;
    // With a negative sweep k is negative too, which turns both handles round: for -90 degrees the
    // first one points to a - 90 instead of a + 90.
    const double k = DxcHandle(r, s);
    if (!DxcPolar(o.Poly[last], k, a + DxcPi / 2, Bez1Flag, o.Poly[last + 1])
        || !DxcPolar(o.Poly[last + 3], k, a + s - DxcPi / 2, Bez2Flag, o.Poly[last + 2]))
        return false;
    o.nItem += 3;
    return true;
}

// Replaces the straight segment between the last two points. On false that segment stays as it
// was, so a caller can simply carry on with a line.
bool AddBulgeArc(TZelkObject& o, double b) {
    if (o.nItem < 2 || b == 0 || !std::isfinite(b))
        return false;
    const TPoint p1 = o.Poly[o.nItem - 2], p2 = o.Poly[o.nItem - 1];
    // A DXF bulge is the tangent of a quarter of the arc's angle, positive for counter-clockwise,
    // so theta is that quarter and the whole arc sweeps 4 * theta.
    const double theta = std::atan(b);
    const double mx = std::trunc((DxcX(p1) + DxcX(p2)) / 2), my = std::trunc((DxcY(p1) + DxcY(p2)) / 2);
    const double hx = mx - DxcX(p1), hy = my - DxcY(p1);
    // The centre lies on the perpendicular through the chord's middle, at half the chord times
    // cot(2 * theta). Bulge 1 gives f = 0, a semicircle about the middle; bulge 0.4142 gives f =
    // 1, a quarter circle. A negative f puts the centre to the right of the direction from p1 to
    // p2.
    const double f = std::tan(DxcPi / 2 - 2 * theta);
    const double cx = mx - std::nearbyint(hy * f), cy = my + std::nearbyint(hx * f);
    // A bulge too small to bend the segment leaves it straight.
    if (!(std::fabs(cx) < DxcLimit) || !(std::fabs(cy) < DxcLimit))
        return false;
    const double r = std::hypot(DxcX(p1) - cx, DxcY(p1) - cy);
    const double a0 = std::atan2(DxcY(p1) - cy, DxcX(p1) - cx);
    const uint32_t saved = o.nItem;
    // Takes p2 off, so that the first arc piece continues from p1.
    --o.nItem;
    // Keeps each piece within 90 degrees, where DxcHandle is accurate. Bulge 0.5 has theta 26.6
    // and gives two pieces of 53.1 degrees; bulge 2 has theta 63.4 and gives four pieces of 63.4.
    const int n = std::fabs(b) <= 1 ? 2 : 4;
    const double sweep = n == 2 ? 2 * theta : theta;
    for (int i = 0; i < n; ++i)
        if (!AddArcSegment(o, cx, cy, r, a0 + i * sweep, sweep)) {
            // The first piece may have overwritten the place of p2 with a handle, so the point is
            // put back along with the count.
            o.nItem = saved;
            o.Poly[saved - 1] = p2;
            return false;
        }
    // The computed end may be a grid step off; the exact p2, with its flags, keeps the next
    // segment joined to the vertex.
    o.Poly[o.nItem - 1] = p2;
    return true;
}

// Starts the object anew from point 0. On false it may hold only some of the segments, so the
// caller must not store it.
bool BuildArc(TZelkObject& o, double cx, double cy, double r, double start, double end, bool circle) {
    if (circle) {
        start = 0;
        end = 360;
    }
    if (!std::isfinite(start) || !std::isfinite(end) || std::fabs(start) > 3600 || std::fabs(end) > 3600
        || !std::isfinite(r))
        return false;
    // An arc through 0 degrees, such as 350 to 10, becomes 350 to 370 and sweeps 20 degrees.
    if (start > end)
        end += 360;
    const double sweep = end - start;
    // Whole-number division plus one keeps the pieces below 90 degrees once the sweep exceeds 90:
    // 100 gives two of 50, and 180 gives three of 60.
    const int n = circle ? 4 : sweep > 90 ? int(std::lround(sweep)) / 90 + 1 : 1;
    const double rad = DxcPi / 180;
    o.nItem = 0;
    if (!SetPolarPoint(o, cx, cy, r, start * rad, 0, 0))
        return false;
    o.nItem = 1;
    double prev = start;
    for (int k = 1; k <= n; ++k) {
        // Each angle is computed from start rather than added to the previous one, so rounding
        // does not build up along the arc.
        const double ak = start + sweep * k / n;
        const uint32_t last = o.nItem - 1;
        DxcEnsure(o, o.nItem + 3);
        if (!SetPolarPoint(o, cx, cy, r, ak * rad, last + 3, 0))
            return false;
        const double handle = DxcHandle(r, (ak - prev) * rad);
        if (!DxcPolar(o.Poly[last], handle, (prev + 90) * rad, Bez1Flag, o.Poly[last + 1])
            || !DxcPolar(o.Poly[last + 3], handle, (ak - 90) * rad, Bez2Flag, o.Poly[last + 2]))
            return false;
        o.nItem += 3;
        prev = ak;
    }
    // Rounding could leave the end beside the start; copying the first point closes the circle
    // exactly.
    if (circle)
        o.Poly[o.nItem - 1] = o.Poly[0];
    return true;
}

// Sets the curve flags on points already laid out as an open spline, using how often each whole
// knot value occurs. With more than four points and an empty table nothing is changed.
void SetOpenSplineFlags(TZelkObject& o, const TKnotTable& knots) {
    const uint32_t n = o.nItem;
    auto clear = [&](uint32_t i) {
        if (i < n)
            o.Poly[i].x &= CoordinateMask;
    };
    // The bounds checks here and in clear matter because the last group of three may reach past
    // the final point.
    auto flag = [&](uint32_t i, int32_t f) {
        if (i < n)
            o.Poly[i].x = (o.Poly[i].x & CoordinateMask) | f;
    };
    if (n > 4 && !knots.empty()) {
        clear(0);
        uint32_t i = 1;
        int64_t j = 0;
        while (i < n) {
            // Each knot value j takes the next points. A value missing from the table or occurring
            // more than twice takes two handles and an end point; one occurring once or twice
            // takes that many plain points. Seven points with multiplicities 4, 3, 4 become two
            // Bezier segments. Table counts start at 1, so i moves on every turn.
            const auto e = j <= INT32_MAX ? knots.find(int32_t(j)) : knots.end();
            if (e == knots.end() || e->second > 2) {
                flag(i, Bez1Flag);
                flag(i + 1, Bez2Flag);
                clear(i + 2);
                i += 3;
            } else {
                const uint32_t m = uint32_t(e->second);
                for (uint32_t t = 0; t < m; ++t)
                    clear(i + t);
                i += m;
            }
            ++j;
        }
    } else if (n == 4) {
        flag(1, Bez1Flag);
        flag(2, Bez2Flag);
    } else if (n == 3) {
        // Three points are a quadratic curve. Raising it to a cubic puts each handle two thirds of
        // the way from an end to the middle point. The copies are needed because places 1 and 2
        // are overwritten.
        const TPoint p0 = o.Poly[0], p1 = o.Poly[1], p2 = o.Poly[2];
        DxcEnsure(o, 4);
        o.Poly[1] = DxcMix(p1, p0, 2, 1, Bez1Flag);
        o.Poly[2] = DxcMix(p1, p2, 2, 1, Bez2Flag);
        o.Poly[3] = p2;
        o.nItem = 4;
    }
}

// Turns the control polygon of a closed uniform cubic B-spline into Bezier segments, one for each
// polygon edge. The last point must repeat the first. Fewer than four points are left unchanged.
void ClosedBSplineToBezier(TZelkObject& o) {
    const uint32_t n = o.nItem;
    if (n < 4)
        return;
    // Every control point counts: a cut spline would not close.
    std::vector<TPoint> p(o.Poly.begin(), o.Poly.begin() + n);
    // Five points make four edges and 3 * 5 - 2 = 13 points.
    const uint32_t edges = n - 1;
    std::vector<TPoint> a(edges), b(edges);
    for (uint32_t j = 0; j < edges; ++j) {
        a[j] = DxcMix(p[j], p[j + 1], 2, 1, Bez1Flag);
        b[j] = DxcMix(p[j], p[j + 1], 1, 2, Bez2Flag);
    }
    // The curve passes midway between the handles on either side of p[j], which is (p[j-1] + 4
    // p[j] + p[j+1]) / 6. Corner 0 takes its earlier handle from the last edge, which closes the
    // ring.
    auto junction = [&](uint32_t j) { return DxcMix(b[j == 0 ? edges - 1 : j - 1], a[j], 1, 1, 0); };
    DxcEnsure(o, 3 * n - 2);
    uint32_t k = 0;
    for (uint32_t j = 0; j < edges; ++j) {
        o.Poly[k++] = junction(j);
        o.Poly[k++] = a[j];
        o.Poly[k++] = b[j];
    }
    o.Poly[k++] = o.Poly[0];
    o.nItem = k;
}

// Flags a chain laid out as end point, handle, handle, end point. A doubled point or one with
// HoleFlag interrupts the chain, and the grouping by three starts again from there.
void SetBezierChainFlags(TZelkObject& o) {
    const uint32_t n = o.nItem;
    if (n < 3)
        return;
    o.Poly[0].x &= CoordinateMask;
    auto hole = [&](uint32_t i) { return (o.Poly[i].y & HoleFlag) != 0; };
    auto same = [&](uint32_t i, uint32_t j) {
        return (o.Poly[i].x & CoordinateMask) == (o.Poly[j].x & CoordinateMask)
               && (o.Poly[i].y & CoordinateMask) == (o.Poly[j].y & CoordinateMask);
    };
    int64_t i = 0;
    bool marker = false;
    while (i <= int64_t(n) - 3) {
        const uint32_t u = uint32_t(i);
        // Every interrupting case moves i to one past the point where the next segment starts, and
        // sets marker to remember that.
        if (same(u, u + 1)) {
            marker = true;
            i += 2;
        } else if (hole(u)) {
            marker = true;
            i += 1;
        } else if (hole(u + 1)) {
            marker = true;
            i += 2;
        } else if (hole(u + 2)) {
            marker = true;
            i += 3;
        } else {
            // Steps back onto that starting point. If points 0 and 1 coincide, i is 2 here and
            // becomes 1, so points 2 and 3 are the handles and 4 the next end point.
            if (marker)
                i -= 1;
            const uint32_t v = uint32_t(i);
            o.Poly[v + 1].x = (o.Poly[v + 1].x & CoordinateMask) | Bez1Flag;
            o.Poly[v + 2].x = (o.Poly[v + 2].x & CoordinateMask) | Bez2Flag;
            marker = false;
            i += 3;
        }
    }
}

}  // namespace ImpDxf

// ---- splines by control points and knots, or by fit points ---------------

namespace ImpDxf {

namespace {

// A point of the curve in homogeneous form (x·w, y·w, w).
struct TDxcH {
    double x = 0, y = 0, w = 0;
};

TDxcH DxcLerp(const TDxcH& a, const TDxcH& b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.w + (b.w - a.w) * t};
}

// De Boor's evaluation on the knot span k (knots[k] <= u <= knots[k + 1]) of a
// spline of the degree whose control point j weighs the basis function j.
TDxcH DxcDeBoor(const std::vector<TDxcH>& c, const double* knots, int degree, size_t k, double u) {
    // Room for degree 15 at most, the limit DxcBuildFromKnots enforces. k must be at least the
    // degree, or the index below would wrap.
    TDxcH d[16];
    for (int j = 0; j <= degree; ++j)
        d[j] = c[k - size_t(degree) + size_t(j)];
    // j runs downwards because d[j] still needs d[j - 1] from the previous round.
    for (int r = 1; r <= degree; ++r)
        for (int j = degree; j >= r; --j) {
            const size_t i = size_t(j) + k - size_t(degree);
            // Repeated knots make den 0; the weight 0 then avoids the division.
            const double den = knots[i + size_t(degree - r) + 1] - knots[i];
            d[j] = DxcLerp(d[j - 1], d[j], den > 0 ? (u - knots[i]) / den : 0);
        }
    return d[degree];
}

// Holds the control points in homogeneous form together with those of the derivative. The knots
// must number control points + degree + 1, which the constructor relies on without checking.
class TDxcBSpline {
public:
    TDxcBSpline(const TDxfSpline& s, int degree) : Degree(degree), Knots(s.Knots) {
        for (size_t i = 0; i < s.Control.size(); ++i) {
            // A missing, zero or negative weight counts as 1.
            const double w = i < s.Weights.size() && s.Weights[i] > 0 ? s.Weights[i] : 1;
            C.push_back({s.Control[i].x * w, s.Control[i].y * w, w});
        }
        // The derivative's control points: degree p - 1 on the knots without the first.
        for (size_t j = 0; j + 1 < C.size(); ++j) {
            const double den = Knots[j + size_t(Degree) + 1] - Knots[j + 1];
            const double f = den > 0 ? Degree / den : 0;
            D.push_back({(C[j + 1].x - C[j].x) * f, (C[j + 1].y - C[j].y) * f, (C[j + 1].w - C[j].w) * f});
        }
    }
    // The point and the derivative at u on span k.
    void At(size_t k, double u, TDxfXY& p, TDxfXY& d) const {
        const TDxcH a = DxcDeBoor(C, Knots.data(), Degree, k, u);
        // The derivative's knots lack the first one, so both the knot pointer and the span index
        // shift by one.
        const TDxcH da = Degree > 0 ? DxcDeBoor(D, Knots.data() + 1, Degree - 1, k - 1, u) : TDxcH{};
        const double w = a.w != 0 ? a.w : 1;
        p = {a.x / w, a.y / w};
        // The quotient rule for x / w; with equal weights da.w is 0 and only the division by w
        // remains.
        d = {(da.x - da.w * p.x) / w, (da.y - da.w * p.y) / w};
    }
    int Degree;
    std::vector<double> Knots;
    std::vector<TDxcH> C, D;
};

struct TDxcCubic {
    TDxfXY P0, P1, P2, P3;
    TDxfXY At(double t) const {
        const double u = 1 - t, a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        return {a * P0.x + b * P1.x + c * P2.x + d * P3.x, a * P0.y + b * P1.y + c * P2.y + d * P3.y};
    }
};

// A cubic leaves its end with three times the handle as derivative, so each handle is a third of
// the derivative times the parameter length h.
TDxcCubic DxcHermite(const TDxfXY& p0, const TDxfXY& d0, const TDxfXY& p3, const TDxfXY& d3, double h) {
    return {p0, {p0.x + d0.x * h / 3, p0.y + d0.y * h / 3}, {p3.x - d3.x * h / 3, p3.y - d3.y * h / 3}, p3};
}

// Appends the cubic after the object's last point; false outside the 32-bit range.
bool DxcAppendCubic(TZelkObject& o, const TDxcCubic& c) {
    // P0 is not written: the object's last point must already be its rounded position. nItem rises
    // only when all three points fit.
    const TDxfXY pts[3] = {c.P1, c.P2, c.P3};
    const int32_t flags[3] = {Bez1Flag, Bez2Flag, 0};
    DxcEnsure(o, o.nItem + 3);
    for (int i = 0; i < 3; ++i) {
        int32_t x = 0, y = 0;
        // Rounding here sends exact halves to even under the default rounding mode: 640 / 256 =
        // 2.5 becomes 2, so 512. DxcCoord then leaves the multiple of 256 as it is.
        if (!DxcCoord(std::nearbyint(pts[i].x / 256) * 256, x) || !DxcCoord(std::nearbyint(pts[i].y / 256) * 256, y))
            return false;
        o.Poly[o.nItem + uint32_t(i)] = TPoint{x | flags[i], y};
    }
    o.nItem += 3;
    return true;
}

bool DxcStart(TZelkObject& o, const TDxfXY& p) {
    int32_t x = 0, y = 0;
    if (!DxcCoord(std::nearbyint(p.x / 256) * 256, x) || !DxcCoord(std::nearbyint(p.y / 256) * 256, y))
        return false;
    DxcEnsure(o, 1);
    o.Poly[0] = TPoint{x, y};
    o.nItem = 1;
    return true;
}

// Cubic pieces of a span [a, b]; a cubic of the span's own end points and
// derivatives is the span itself up to degree 3, higher degrees and weights
// are halved until the cubic keeps within the tolerance.
bool DxcFitSpan(TZelkObject& o, const TDxcBSpline& s, size_t k, double a, double b, bool exact, double tol,
                int depth, uint32_t& budget) {
    TDxfXY p0, d0, p3, d3;
    s.At(k, a, p0, d0);
    s.At(k, b, p3, d3);
    const TDxcCubic c = DxcHermite(p0, d0, p3, d3, b - a);
    // Twelve halvings allow at most 4096 pieces per span. The budget is shared by the whole
    // spline, and with fewer than 64 left a piece is taken without testing.
    bool fits = exact || depth >= 12 || budget < 64;
    for (int i = 1; i < 8 && !fits; ++i) {
        TDxfXY p, d;
        s.At(k, a + (b - a) * i / 8, p, d);
        const TDxfXY q = c.At(i / 8.0);
        if (std::hypot(p.x - q.x, p.y - q.y) > tol)
            break;
        // Only passing at all seven inner points, 1/8 to 7/8, accepts the cubic; one miss leaves
        // fits false and the span is halved.
        fits = i == 7;
    }
    if (fits) {
        --budget;
        return DxcAppendCubic(o, c);
    }
    // The left half must go first, since pieces are appended to the object's end.
    const double m = (a + b) / 2;
    return DxcFitSpan(o, s, k, a, m, exact, tol, depth + 1, budget)
           && DxcFitSpan(o, s, k, m, b, exact, tol, depth + 1, budget);
}

bool DxcBuildFromKnots(TZelkObject& o, const TDxfSpline& s, double tol) {
    const size_t n = s.Control.size(), m = s.Knots.size();
    if (n < 2 || m <= n)
        return false;
    // Without a stated degree it follows from the counts: 8 knots and 4 control points give degree
    // 3.
    const int degree = s.Degree > 0 ? s.Degree : int(m - n - 1);
    if (degree < 1 || degree > 15 || m != n + size_t(degree) + 1)
        return false;
    for (size_t i = 0; i + 1 < m; ++i)
        if (!std::isfinite(s.Knots[i]) || s.Knots[i + 1] < s.Knots[i])
            return false;
    // The curve exists only between these two knots; an empty range would give no segment.
    if (!(s.Knots[n] > s.Knots[size_t(degree)]))
        return false;
    const TDxcBSpline b(s, degree);
    bool rational = false;
    // Equal weights cancel out, so a spline with every weight 2 still counts as polynomial and
    // needs no subdivision up to degree 3.
    for (size_t i = 0; i < n; ++i)
        rational |= b.C[i].w != b.C[0].w;
    const bool exact = degree <= 3 && !rational;
    o.nItem = 0;
    // Pieces enough for any real drawing; a hostile one ends as straight cubics.
    uint32_t budget = 20000;
    // Repeated knots give spans of no length, which are skipped. Degree 3 with knots 0 0 0 0 1 2 2
    // 2 2 has five control points and yields two segments, 0 to 1 and 1 to 2.
    for (size_t k = size_t(degree); k < n; ++k) {
        const double a = s.Knots[k], e = s.Knots[k + 1];
        if (!(e > a))
            continue;
        if (o.nItem == 0) {
            TDxfXY p, d;
            b.At(k, a, p, d);
            if (!DxcStart(o, p))
                return false;
        }
        // Degree 1 is a polyline, so its points are stored plain, without handles.
        if (degree == 1) {
            TDxfXY p, d;
            b.At(k, e, p, d);
            DxcEnsure(o, o.nItem + 1);
            int32_t x = 0, y = 0;
            if (!DxcCoord(std::nearbyint(p.x / 256) * 256, x) || !DxcCoord(std::nearbyint(p.y / 256) * 256, y))
                return false;
            o.Poly[o.nItem++] = TPoint{x, y};
        } else if (!DxcFitSpan(o, b, k, a, e, exact, tol, 0, budget)) {
            return false;
        }
    }
    return o.nItem >= 2;
}

// The direction at the first (or last) fit point by Akima's five-point rule,
// the differences extended past the end as CAD programs estimate it; unit length.
TDxfXY DxcAkimaEnd(const std::vector<TDxfXY>& p, bool atEnd) {
    // Needs at least three points, as diff(2) reaches the third from the chosen end. Differences
    // keep the direction of the curve at both ends, so the result always points forward along it.
    const size_t n = p.size();
    auto diff = [&](size_t k) {   // forward differences, k counted from the chosen end
        return atEnd ? TDxfXY{p[n - k].x - p[n - 1 - k].x, p[n - k].y - p[n - 1 - k].y}
                     : TDxfXY{p[k].x - p[k - 1].x, p[k].y - p[k - 1].y};
    };
    const TDxfXY q1 = diff(1), q2 = diff(2);
    const TDxfXY q0{2 * q1.x - q2.x, 2 * q1.y - q2.y}, qm{2 * q0.x - q1.x, 2 * q0.y - q1.y};
    auto cross = [](const TDxfXY& a, const TDxfXY& b) { return std::fabs(a.x * b.y - a.y * b.x); };
    const double a = cross(qm, q0), b = cross(q1, q2);
    // Where the points lie on a line both products are 0, and the even split avoids 0 / 0. For q1
    // = (2, 0) and q2 = (2, 2), q0 is (2, -2), alpha is 0.5 and v is (2, -1).
    const double alpha = a + b > 0 ? a / (a + b) : 0.5;
    const TDxfXY v{(1 - alpha) * q0.x + alpha * q1.x, (1 - alpha) * q0.y + alpha * q1.y};
    const double l = std::hypot(v.x, v.y);
    return l > 0 ? TDxfXY{v.x / l, v.y / l} : TDxfXY{};
}

// A C2 cubic through the fit points, by chord length; the ends take the
// given tangents or those of Akima's rule.
bool DxcBuildFromFitPoints(TZelkObject& o, const TDxfSpline& s) {
    // Points no more than 1 unit from the last one kept are dropped, so no chord length in h is 0
    // and the divisions below are valid.
    std::vector<TDxfXY> p;
    for (const TDxfXY& q : s.Fit)
        if (p.empty() || std::hypot(q.x - p.back().x, q.y - p.back().y) > 1)
            p.push_back(q);
    if (s.Closed && p.size() > 2 && std::hypot(p[0].x - p.back().x, p[0].y - p.back().y) > 1)
        p.push_back(p[0]);
    const size_t n = p.size();
    if (n < 2)
        return false;
    std::vector<double> h(n - 1);
    std::vector<TDxfXY> delta(n - 1);
    for (size_t i = 0; i + 1 < n; ++i) {
        h[i] = std::hypot(p[i + 1].x - p[i].x, p[i + 1].y - p[i].y);
        delta[i] = {(p[i + 1].x - p[i].x) / h[i], (p[i + 1].y - p[i].y) / h[i]};
    }
    // Only the direction of a given tangent is used; a zero or non-finite one gives way to the
    // estimate.
    auto unit = [](const TDxfXY& t, const TDxfXY& fallback) {
        const double l = std::hypot(t.x, t.y);
        return l > 0 && std::isfinite(l) ? TDxfXY{t.x / l, t.y / l} : fallback;
    };
    std::vector<TDxfXY> d(n);
    if (n == 2) {
        // Two points make a straight segment, whatever tangents were given.
        d[0] = d[1] = delta[0];
    } else {
        const TDxfXY bs = DxcAkimaEnd(p, false), be = DxcAkimaEnd(p, true);
        d[0] = s.HasStartTangent ? unit(s.StartTangent, bs) : bs;
        d[n - 1] = s.HasEndTangent ? unit(s.EndTangent, be) : be;
        // h[i] d[i-1] + 2 (h[i-1] + h[i]) d[i] + h[i-1] d[i+1] = 3 (h[i] delta[i-1] + h[i-1] delta[i]).
        std::vector<double> diag(n), upper(n);
        std::vector<TDxfXY> rhs(n);
        // Solves the tridiagonal system in one forward pass without pivoting: diag is twice the
        // sum of its neighbours' factors, so it stays positive. The known end tangents move to the
        // right-hand side in the first and last rows; with three points the single row does both.
        for (size_t i = 1; i + 1 < n; ++i) {
            const double lo = h[i];
            diag[i] = 2 * (h[i - 1] + h[i]);
            upper[i] = h[i - 1];
            rhs[i] = {3 * (h[i] * delta[i - 1].x + h[i - 1] * delta[i].x),
                      3 * (h[i] * delta[i - 1].y + h[i - 1] * delta[i].y)};
            if (i == 1) {
                rhs[i].x -= lo * d[0].x;
                rhs[i].y -= lo * d[0].y;
            } else {
                const double f = lo / diag[i - 1];
                diag[i] -= f * upper[i - 1];
                rhs[i].x -= f * rhs[i - 1].x;
                rhs[i].y -= f * rhs[i - 1].y;
            }
            if (i + 2 == n) {
                rhs[i].x -= upper[i] * d[n - 1].x;
                rhs[i].y -= upper[i] * d[n - 1].y;
                upper[i] = 0;
            }
        }
        // Back substitution from the last inner point; n is at least 3 here, so the unsigned i
        // stops at 0 without wrapping.
        for (size_t i = n - 2; i >= 1; --i) {
            const TDxfXY next = i + 2 < n ? d[i + 1] : TDxfXY{};
            d[i] = {(rhs[i].x - upper[i] * next.x) / diag[i], (rhs[i].y - upper[i] * next.y) / diag[i]};
        }
    }
    if (!DxcStart(o, p[0]))
        return false;
    for (size_t i = 0; i + 1 < n; ++i)
        if (!DxcAppendCubic(o, DxcHermite(p[i], d[i], p[i + 1], d[i + 1], h[i])))
            return false;
    return true;
}

}  // namespace

// Control points and knots take precedence; fit points are used only when that attempt fails. Both
// attempts write from point 0, so on false nItem is restored but the points themselves may have
// been overwritten.
bool BuildSpline(TZelkObject& o, const TDxfSpline& s, double tolerance) {
    const uint32_t saved = o.nItem;
    if (DxcBuildFromKnots(o, s, tolerance))
        return true;
    o.nItem = saved;
    if (DxcBuildFromFitPoints(o, s))
        return true;
    o.nItem = saved;
    return false;
}

}  // namespace ImpDxf
