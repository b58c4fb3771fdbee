// Centroid.cpp — the centroid of the largest ring of a map object.
#include "geometry/Centroid.h"

#include <cmath>
#include <exception>
#include <vector>

#include "document/MatrixPolyRect.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "geometry/AreaCalc.h"
#include "geometry/Calc.h"

namespace Centroid {

namespace {

// Computes a centre point for a map object from its ring with the most coordinates.
// CalculateCentroid works on a copy, has CloseRings close the rings of an area, takes the vertices
// of the chosen ring in whole map units and forms their area-weighted mean. A ring without area,
// or a result outside the extent, falls back to a simpler point.
constexpr int32_t Mask = -256;

inline bool IsHole(const TPoint& p) { return (p.y & HoleFlag) != 0; }

// Each ring of an area ends on its first vertex (a copy without the hole flag).
void CloseRings(TZelkObject& obj) {
    if (obj.Otp != otArea || obj.nItem == 0)
        return;
    TDPoly closed;
    closed.reserve(obj.nItem + 64);
    uint32_t first = 0;
    for (uint32_t k = 0; k < obj.nItem; ++k) {
        if (k > 0 && IsHole(obj.Poly[k])) {
            // The added vertex is masked because a hole flag on it would start another ring.
            if (!IsSamePoint(closed.back(), obj.Poly[first]))
                closed.push_back(TPoint{obj.Poly[first].x & Mask, obj.Poly[first].y & Mask});
            first = k;
        }
        closed.push_back(obj.Poly[k]);
    }
    if (!IsSamePoint(closed.back(), obj.Poly[first]))
        closed.push_back(TPoint{obj.Poly[first].x & Mask, obj.Poly[first].y & Mask});
    GeoBuffers::EnsureCapacity(obj.Poly, int64_t(closed.size()));
    std::copy(closed.begin(), closed.end(), obj.Poly.begin());
    obj.nItem = uint32_t(closed.size());
}

} // namespace

TPoint CalculateCentroid(const TZelkObject& original) {
    TPoint result{0, 0};
    try {
        TZelkObject obj;
        obj.CopyFrom(original);
        if (obj.Otp == otLine && obj.nItem == 2)
            return Calc::GetMidPoint(obj.Poly[0], obj.Poly[1]);
        if (obj.nItem <= 2)
            return result;
        CloseRings(obj);
        const int32_t n = int32_t(obj.nItem);
        AreaCalc::AdjustRingDirectionsCw(obj.Poly, n);

        // The first ring with the most coordinates.
        int32_t bestStart = 0, bestSize = 0;
        for (int32_t s = 0; s < n;) {
            int32_t e = s + 1;
            while (e < n && !IsHole(obj.Poly[e]))
                ++e;
            // The strict comparison keeps the earlier ring on a tie. Control points count towards
            // the size here although they are skipped below.
            if (e - s > bestSize) {
                bestSize = e - s;
                bestStart = s;
            }
            s = e;
        }
        std::vector<int64_t> xs, ys;
        for (int32_t k = bestStart; k < bestStart + bestSize; ++k) {
            const TPoint& p = obj.Poly[k];
            // A curve is thereby reduced to the chord between its end vertices.
            if (p.x & (Bez1Flag | Bez2Flag))
                continue;
            xs.push_back(p.x / 256);
            ys.push_back(p.y / 256);
        }
        const size_t m = xs.size();
        if (m <= 2)
            return result;
        // Sums about the first vertex: the same centroid, with terms small
        // enough for any map and no dependence on the distance from the origin.
        const int64_t ox = xs[0], oy = ys[0];
        int64_t a2 = 0, sx = 0, sy = 0;
        for (size_t k = 0; k < m; ++k) {
            const size_t j = (k + 1) % m;
            const int64_t xk = xs[k] - ox, yk = ys[k] - oy, xj = xs[j] - ox, yj = ys[j] - oy;
            // Twice the signed area of the triangle with the first vertex. For a square of side
            // 10, a2 is 200 and sx is 3000, so the centre lies 3000 / 600 = 5 from the first
            // vertex.
            const int64_t c = xk * yj - xj * yk;
            a2 += c;
            sx += (xk + xj) * c;
            sy += (yk + yj) * c;
        }
        // Integer halving also turns an a2 of 1 or -1 into 0, so such a sliver takes the midpoint
        // of its first two vertices.
        const int64_t a = a2 / 2;
        if (a != 0) {
            const int64_t cx = ox + Calc::RoundEven(double(sx) / (3.0 * double(a2)));
            const int64_t cy = oy + Calc::RoundEven(double(sy) / (3.0 * double(a2)));
            result = TPoint{int32_t(cx * 256), int32_t(cy * 256)};
        } else {
            result = TPoint{int32_t((xs[0] + xs[1]) / 2 * 256), int32_t((ys[0] + ys[1]) / 2 * 256)};
        }
        LRect extent;
        AreaCalc::GetTDPolyCoordinatesExtent(extent, obj.Poly, n);
        if (!IsPointInLRect(extent, result))
            result = Calc::GetRectCenter(extent);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Centroid.CalculateCentroid\n") + QString::fromUtf8(e.what()));
    }
    return TPoint{result.x & Mask, result.y & Mask};
}

} // namespace Centroid
