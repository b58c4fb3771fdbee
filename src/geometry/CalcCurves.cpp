// CalcCurves.cpp — arcs and circles as Bezier segments, and the length of a
// coordinate list with curves (unit Calc).
#include "geometry/Calc.h"

#include <numbers>
#include <algorithm>
#include <cmath>
#include <exception>

#include "foundation/Messages.h"
#include "geometry/Bezier.h"

namespace Calc {

namespace {
// Writes arcs and circles as cubic Bezier segments into a coordinate list and measures the length
// of such a list. BezierArc brings its angles into order and hands over to BezierArcPie, which
// writes from a given index and returns the index behind the last point; BezierCircle fills a
// fixed pattern of 13 points. Flags sit in the low byte of x and y, so BezierCircle masks a
// position before it ors a flag in.
constexpr int32_t CurveMask = -256;
// Control points of a quarter circle lie this share of the radius along the tangents.
constexpr double CircleFactor = 0.55228474983;
} // namespace

int32_t BezierArcPie(TPoint center, double radius, double startAngle, double endAngle, TDPoly& poly,
                     int32_t startIndex) {
    try {
        if (!std::isfinite(startAngle) || !std::isfinite(endAngle))
            return startIndex;
        // More than a turn only draws the circle again.
        const double sweep = std::clamp(endAngle - startAngle, -2 * std::numbers::pi, 2 * std::numbers::pi);
        // A piece stays below a quarter turn, which keeps the curve close to the circle: half a
        // turn gives trunc(2) + 1 = 3 pieces, thus 1 + 3 * 3 = 10 points.
        const int32_t n = int32_t(std::trunc(std::fabs(sweep) / std::numbers::pi * 2)) + 1;
        GeoBuffers::EnsureCapacity(poly, int64_t(startIndex) + 3 * int64_t(n) + 1);
        poly[startIndex] = GetPointByDistanceAndAngle(center, radius, startAngle, 0);
        int32_t c = startIndex + 1;
        double prev = startAngle;
        for (int32_t k = 1; k <= n; ++k) {
            const double a = startAngle + sweep / n * k;
            poly[c + 2] = GetPointByDistanceAndAngle(center, radius, a, 0);
            // The sign of t follows the sweep, so a backward arc gets its handles turned round
            // without a case of its own.
            const double t = (a - prev) / (std::numbers::pi / 2) * CircleFactor * radius;
            poly[c] = GetPointByDistanceAndAngle(poly[c - 1], t, prev + std::numbers::pi / 2, Bez1Flag);
            poly[c + 1] = GetPointByDistanceAndAngle(poly[c + 2], t, a - std::numbers::pi / 2, Bez2Flag);
            c += 3;
            prev = a;
        }
        return c;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Calc.BezierArcPie"), QString::fromUtf8(e.what()));
        return 0;
    }
}

int32_t BezierArc(TPoint center, double radius, double startAngle, double endAngle, TDPoly& poly) {
    if (!std::isfinite(startAngle) || !std::isfinite(endAngle))
        return 0;
    // Whole turns at once: far-apart angles would otherwise loop for ever.
    if (startAngle - endAngle > 4 * std::numbers::pi)
        endAngle += 2 * std::numbers::pi * std::floor((startAngle - endAngle) / (2 * std::numbers::pi));
    // With angles 5 pi and 0, the step above adds two turns, and this loop adds the third:
    // endAngle is 6 pi and the sweep pi.
    while (startAngle > endAngle)
        endAngle += 2 * std::numbers::pi;
    return BezierArcPie(center, radius, startAngle, endAngle, poly, 0);
}

void BezierCircle(TPoint center, int32_t radius, TDPoly& poly, int32_t& count) {
    GeoBuffers::EnsureCapacity(poly, 13);
    const double cx = center.x, cy = center.y, r = radius, k = r * CircleFactor;
    auto R = [](double v) { return RoundToCoordinate(v) & CurveMask; };
    const int32_t cxm = center.x & CurveMask, cym = center.y & CurveMask;
    poly[0] = TPoint{R(cx - r), cym};
    poly[1] = TPoint{(int32_t(int64_t(center.x) - radius) & CurveMask) | Bez1Flag, R(cy - k)};
    poly[2] = TPoint{R(cx - k) | Bez2Flag, R(cy - r)};
    poly[3] = TPoint{cxm, R(cy - r)};
    poly[4] = TPoint{R(cx + k) | Bez1Flag, R(cy - r)};
    poly[5] = TPoint{R(cx + r) | Bez2Flag, R(cy - k)};
    poly[6] = TPoint{R(cx + r), cym};
    poly[7] = TPoint{R(cx + r) | Bez1Flag, R(cy + k)};
    poly[8] = TPoint{R(cx + k) | Bez2Flag, R(cy + r)};
    poly[9] = TPoint{cxm, R(cy + r)};
    poly[10] = TPoint{R(cx - k) | Bez1Flag, R(cy + r)};
    poly[11] = TPoint{R(cx - r) | Bez2Flag, R(cy + k)};
    poly[12] = poly[0];
    count = 13;
}

double GetPolyLength(const TDPoly& poly, int32_t count) {
    double sum = 0;
    int32_t ringStart = 0;
    int32_t i = 0;
    while (i < count - 1) {
        if (i < count - 3 && (poly[i + 1].x & Bez1Flag)) {
            // The start vertex takes slot 0 and FlattenBezier writes from slot 1, so the count is
            // n + 1. FlatPoly is shared scratch: whatever a caller kept there is lost.
            GeoBuffers::EnsureCapacity(FlatPoly, 1);
            FlatPoly[0] = poly[i];
            const int32_t n = Bezier::FlattenBezier(poly, FlatPoly, i, 1, 4, 4, false);
            nFlatPoly = n + 1;
            for (int32_t k = 0; k + 1 < nFlatPoly; ++k)
                sum += GetPointDistance(FlatPoly[k], FlatPoly[k + 1]);
            i += 3;
            continue;
        }
        // The hole flag marks the first vertex of a new ring, so the jump to it is replaced by the
        // way back to ringStart, which is 0 for a ring that is already closed.
        if (poly[i + 1].y & HoleFlag) {
            sum += GetPointDistance(poly[i], poly[ringStart]);
            ringStart = i + 1;
        } else {
            sum += GetPointDistance(poly[i], poly[i + 1]);
        }
        ++i;
    }
    return sum / 256;
}

} // namespace Calc
