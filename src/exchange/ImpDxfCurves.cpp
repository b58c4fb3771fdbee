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

void DxcEnsure(TZelkObject& o, uint32_t n) {
    if (o.Poly.size() < n)
        o.Poly.resize(std::max<size_t>(n, o.Poly.size() * 2));
}

bool DxcCoord(double v, int32_t& out) {
    if (!(std::fabs(v) < DxcLimit))
        return false;
    out = int32_t(std::lround(v)) & CoordinateMask;
    return true;
}

double DxcX(const TPoint& p) { return double(p.x & CoordinateMask); }
double DxcY(const TPoint& p) { return double(p.y & CoordinateMask); }

TPoint DxcMix(const TPoint& a, const TPoint& b, double wa, double wb, int32_t xFlag) {
    const double x = (DxcX(a) * wa + DxcX(b) * wb) / (wa + wb), y = (DxcY(a) * wa + DxcY(b) * wb) / (wa + wb);
    return TPoint{(int32_t(std::lround(x)) & CoordinateMask) | xFlag, int32_t(std::lround(y)) & CoordinateMask};
}

bool DxcPolar(const TPoint& from, double dist, double angle, int32_t xFlag, TPoint& out) {
    int32_t x = 0, y = 0;
    if (!DxcCoord(DxcX(from) + dist * std::cos(angle), x) || !DxcCoord(DxcY(from) + dist * std::sin(angle), y))
        return false;
    out = TPoint{x | xFlag, y};
    return true;
}

}  // namespace

void CountKnot(TKnotTable& knots, double value) {
    if (!std::isfinite(value))
        return;
    const double r = std::nearbyint(value);
    if (r < 0 || r > 2e9)
        return;
    ++knots[int32_t(r)];
}

bool SetPolarPoint(TZelkObject& o, double cx, double cy, double radius, double angle, uint32_t k, int32_t xFlag) {
    int32_t x = 0, y = 0;
    if (!DxcCoord(cx + radius * std::cos(angle), x) || !DxcCoord(cy + radius * std::sin(angle), y))
        return false;
    DxcEnsure(o, k + 1);
    o.Poly[k] = TPoint{x | xFlag, y};
    return true;
}

bool AddArcSegment(TZelkObject& o, double cx, double cy, double r, double a, double s) {
    if (o.nItem == 0)
        return false;
    const uint32_t last = o.nItem - 1;
    DxcEnsure(o, o.nItem + 3);
    if (!SetPolarPoint(o, cx, cy, r, a + s, last + 3, 0))
        return false;
    const double k = 0.8 * r * std::sin(s / 2);
    if (!DxcPolar(o.Poly[last], k, a + DxcPi / 2, Bez1Flag, o.Poly[last + 1])
        || !DxcPolar(o.Poly[last + 3], k, a + s - DxcPi / 2, Bez2Flag, o.Poly[last + 2]))
        return false;
    o.nItem += 3;
    return true;
}

bool AddBulgeArc(TZelkObject& o, double b) {
    if (o.nItem < 2 || b == 0 || !std::isfinite(b))
        return false;
    const TPoint p1 = o.Poly[o.nItem - 2], p2 = o.Poly[o.nItem - 1];
    const double theta = std::atan(b);
    const double mx = std::trunc((DxcX(p1) + DxcX(p2)) / 2), my = std::trunc((DxcY(p1) + DxcY(p2)) / 2);
    const double hx = mx - DxcX(p1), hy = my - DxcY(p1);
    const double f = std::tan(DxcPi / 2 - 2 * theta);
    const double cx = mx - std::nearbyint(hy * f), cy = my + std::nearbyint(hx * f);
    // A bulge too small to bend the segment leaves it straight.
    if (!(std::fabs(cx) < DxcLimit) || !(std::fabs(cy) < DxcLimit))
        return false;
    const double r = std::hypot(DxcX(p1) - cx, DxcY(p1) - cy);
    const double a0 = std::atan2(DxcY(p1) - cy, DxcX(p1) - cx);
    const uint32_t saved = o.nItem;
    --o.nItem;
    const int n = std::fabs(b) <= 1 ? 2 : 4;
    const double sweep = n == 2 ? 2 * theta : theta;
    for (int i = 0; i < n; ++i)
        if (!AddArcSegment(o, cx, cy, r, a0 + i * sweep, sweep)) {
            o.nItem = saved;
            o.Poly[saved - 1] = p2;
            return false;
        }
    o.Poly[o.nItem - 1] = p2;
    return true;
}

bool BuildArc(TZelkObject& o, double cx, double cy, double r, double start, double end, bool circle) {
    if (circle) {
        start = 0;
        end = 360;
    }
    if (!std::isfinite(start) || !std::isfinite(end) || std::fabs(start) > 3600 || std::fabs(end) > 3600
        || !std::isfinite(r))
        return false;
    if (start > end)
        end += 360;
    const double sweep = end - start;
    const int n = circle ? 4 : sweep > 90 ? int(std::lround(sweep)) / 90 + 1 : 1;
    const double rad = DxcPi / 180;
    o.nItem = 0;
    if (!SetPolarPoint(o, cx, cy, r, start * rad, 0, 0))
        return false;
    o.nItem = 1;
    double prev = start;
    for (int k = 1; k <= n; ++k) {
        const double ak = start + sweep * k / n;
        const uint32_t last = o.nItem - 1;
        DxcEnsure(o, o.nItem + 3);
        if (!SetPolarPoint(o, cx, cy, r, ak * rad, last + 3, 0))
            return false;
        const double c = std::hypot(DxcX(o.Poly[last + 3]) - DxcX(o.Poly[last]),
                                    DxcY(o.Poly[last + 3]) - DxcY(o.Poly[last]));
        if (!DxcPolar(o.Poly[last], 0.4 * c, (prev + 90) * rad, Bez1Flag, o.Poly[last + 1])
            || !DxcPolar(o.Poly[last + 3], 0.4 * c, (ak - 90) * rad, Bez2Flag, o.Poly[last + 2]))
            return false;
        o.nItem += 3;
        prev = ak;
    }
    if (circle)
        o.Poly[o.nItem - 1] = o.Poly[0];
    return true;
}

void SetOpenSplineFlags(TZelkObject& o, const TKnotTable& knots) {
    const uint32_t n = o.nItem;
    auto clear = [&](uint32_t i) {
        if (i < n)
            o.Poly[i].x &= CoordinateMask;
    };
    auto flag = [&](uint32_t i, int32_t f) {
        if (i < n)
            o.Poly[i].x = (o.Poly[i].x & CoordinateMask) | f;
    };
    if (n > 4 && !knots.empty()) {
        clear(0);
        uint32_t i = 1;
        int64_t j = 0;
        while (i < n) {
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
        const TPoint p0 = o.Poly[0], p1 = o.Poly[1], p2 = o.Poly[2];
        DxcEnsure(o, 4);
        o.Poly[1] = DxcMix(p1, p0, 2, 1, Bez1Flag);
        o.Poly[2] = DxcMix(p1, p2, 2, 1, Bez2Flag);
        o.Poly[3] = p2;
        o.nItem = 4;
    }
}

void ClosedBSplineToBezier(TZelkObject& o) {
    const uint32_t n = o.nItem;
    if (n < 4)
        return;
    // Every control point counts: a cut spline would not close.
    std::vector<TPoint> p(o.Poly.begin(), o.Poly.begin() + n);
    const uint32_t edges = n - 1;
    std::vector<TPoint> a(edges), b(edges);
    for (uint32_t j = 0; j < edges; ++j) {
        a[j] = DxcMix(p[j], p[j + 1], 2, 1, Bez1Flag);
        b[j] = DxcMix(p[j], p[j + 1], 1, 2, Bez2Flag);
    }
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
