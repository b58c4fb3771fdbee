// Intersection.cpp — self-crossings of map objects.
#include "geometry/Intersection.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "document/MatrixPolyRect.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "geometry/AreaCalc.h"
#include "geometry/Bezier.h"
#include "geometry/Calc.h"

namespace Intersection {

namespace {

constexpr int32_t FlattenDepth = 6;
constexpr int32_t FlattenTolerance = 10;

// A curve as its flattened point list, the start vertex first.
void FlattenCurve(const TZelkObject& o, uint32_t i, std::vector<TPoint>& out)
{
    static thread_local TDPoly buffer(64);
    const int32_t m = Bezier::FlattenBezier(o.Poly, buffer, int32_t(i), 0, FlattenDepth, FlattenTolerance, false);
    out.assign(1, o.Poly[i]);
    out.insert(out.end(), buffer.begin(), buffer.begin() + m);
}

// The end of A's straight segment at j: the next coordinate, or for an
// unclosed area the first coordinate when the ring ends there; false when none.
bool StraightEnd(const TZelkObject& A, uint32_t j, bool own, TPoint& end)
{
    if (j + 1 < A.nItem && !A.IsHoleFlag(j + 1)) {
        end = A.Poly[j + 1];
        return true;
    }
    if (own && A.Otp == otArea && !AreaCalc::isPolyClosed(A, 0)) {
        end = A.Poly[0];
        return true;
    }
    return false;
}

LRect PieceRect(TPoint a, TPoint b)
{
    LRect r;
    LRectFromTwoPoints(r, Calc::GetPointWithoutFlags(a), Calc::GetPointWithoutFlags(b));
    return r;
}

bool PiecesCross(const std::vector<TPoint>& a, const std::vector<TPoint>& b, TPoint& x, bool extendFirst)
{
    for (size_t i = 0; i + 1 < a.size(); ++i) {
        const LRect ra = PieceRect(a[i], a[i + 1]);
        for (size_t j = 0; j + 1 < b.size(); ++j) {
            if (!extendFirst && !LRectsIntersect(ra, PieceRect(b[j], b[j + 1])))
                continue;
            if (Calc::GetLineSegmentCrossPoint(a[i], a[i + 1], b[j], b[j + 1], x, extendFirst))
                return true;
        }
    }
    return false;
}

}

bool GetBezierCrossPoints(const TZelkObject& A, const TZelkObject* B, uint32_t i, uint32_t j, TPoint& x)
{
    try {
        const TZelkObject& b = B ? *B : A;
        std::vector<TPoint> pa, pb;
        FlattenCurve(A, i, pa);
        FlattenCurve(b, j, pb);
        return PiecesCross(pa, pb, x, false);
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("Intersection.GetBezierCrossPoints ") + QString::fromUtf8(e.what()));
        return false;
    }
}

bool BezierLineCrossPoints(const TZelkObject& A, const TZelkObject* B, uint32_t i, uint32_t j, TPoint& x)
{
    try {
        const TZelkObject& b = B ? *B : A;
        TPoint end;
        if (!StraightEnd(b, j, B == nullptr, end))
            return false;
        std::vector<TPoint> pa;
        FlattenCurve(A, i, pa);
        return PiecesCross(pa, {b.Poly[j], end}, x, false);
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("Intersection.BezierLineCrossPoints ") + QString::fromUtf8(e.what()));
        return false;
    }
}

bool LineBezierCrossPoints(const TZelkObject& A, const TZelkObject* B, uint32_t i, uint32_t j, TPoint& x,
                           bool extend)
{
    try {
        const TZelkObject& b = B ? *B : A;
        if (i + 1 >= A.nItem)
            return false;
        std::vector<TPoint> pb;
        FlattenCurve(b, j, pb);
        return PiecesCross({A.Poly[i], A.Poly[i + 1]}, pb, x, extend);
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("Intersection.LineBezierCrossPoints ") + QString::fromUtf8(e.what()));
        return false;
    }
}

bool CheckSelfIntersections(const TZelkObject& A, int32_t& index)
{
    index = -1;
    try {
        const uint32_t n = A.nItem;
        if (n < 3)
            return false;
        const TDPoly& P = A.Poly;
        auto hole = [&A](uint32_t k) { return A.IsHoleFlag(k); };
        auto curveAt = [&](uint32_t k) { return k + 3 < n && A.IsBez1Flag(k + 1) && A.IsBez2Flag(k + 2); };
        auto curveClean = [&](uint32_t k) { return curveAt(k) && !hole(k + 1) && !hole(k + 2) && !hole(k + 3); };
        TPoint x;
        // Loops inside one curve: pieces that are not neighbours.
        std::vector<TPoint> flat;
        for (uint32_t i = 0; i < n; ++i) {
            if (!curveAt(i) || hole(i + 1) || hole(i + 2))
                continue;
            FlattenCurve(A, i, flat);
            for (size_t p = 0; p + 1 < flat.size(); ++p)
                for (size_t k = p + 2; k + 1 < flat.size(); ++k)
                    if (LRectsIntersect(PieceRect(flat[p], flat[p + 1]), PieceRect(flat[k], flat[k + 1]))
                        && Calc::GetLineSegmentCrossPoint(flat[p], flat[p + 1], flat[k], flat[k + 1], x, false)) {
                        index = int32_t(i);
                        return true;
                    }
        }
        const bool closed = (P[0].x == P[n - 1].x) && (P[0].y == P[n - 1].y);
        const bool openArea = A.Otp == otArea && !AreaCalc::isPolyClosed(A, 0);
        auto lastOfRing = [&](uint32_t k) { return k + 1 >= n || hole(k + 1); };
        // Each segment's box once: the pair loop is quadratic.
        static thread_local std::vector<LRect> rects;
        rects.resize(n);
        for (uint32_t k = 0; k + 1 < n; ++k)
            rects[k] = curveAt(k) ? Bezier::GetBezierExtent(P, int32_t(k)) : Calc::GetSegmentRect(P, int32_t(k));
        // One pair of segments (or curves) p < k of one ring, with the
        // implicit closing segment of an unclosed area where k ends its ring.
        auto pairCrosses = [&](uint32_t p, uint32_t k) {
            const bool pCurve = curveAt(p), kCurve = curveAt(k);
            const LRect& pRect = rects[p];
            if (pCurve && kCurve)
                return curveClean(p) && curveClean(k) && LRectsIntersect(pRect, rects[k])
                    && GetBezierCrossPoints(A, nullptr, p, k, x);
            if (pCurve) {
                if (!curveClean(p))
                    return false;
                if (k + 1 < n && !hole(k + 1) && LRectsIntersect(pRect, rects[k])
                    && BezierLineCrossPoints(A, nullptr, p, k, x))
                    return true;
                return lastOfRing(k) && openArea && LRectsIntersect(pRect, PieceRect(P[k], P[0]))
                    && BezierLineCrossPoints(A, nullptr, p, k, x);
            }
            if (kCurve)
                return !hole(p + 1) && curveClean(k) && LRectsIntersect(pRect, rects[k])
                    && LineBezierCrossPoints(A, nullptr, p, k, x, false);
            if (k - p < 2)
                return false;
            if (k + 1 < n && !hole(p + 1) && !hole(k + 1) && LRectsOverlap(pRect, rects[k])
                && Calc::GetLineSegmentCrossPoint(P[p], P[p + 1], P[k], P[k + 1], x, false))
                return true;
            return lastOfRing(k) && openArea && LRectsOverlap(pRect, PieceRect(P[k], P[0]))
                && Calc::GetLineSegmentCrossPoint(P[p], P[p + 1], P[k], P[0], x, false);
        };
        // The pair scan in index order would be quadratic; only pairs whose
        // boxes overlap in x can cross, so a sweep along x finds the same
        // pairs. The closing segments are tried for each segment on its own.
        std::vector<int32_t> ring(n);
        for (uint32_t k = 0, r = 0; k < n; ++k) {
            if (k > 0 && hole(k))
                ++r;
            ring[k] = int32_t(r);
        }
        auto asFirst = [&](uint32_t p) { return !(closed && (p == 0 || p + 2 == n)); };
        int32_t first = -1;
        auto found = [&](uint32_t p) {
            if (first < 0 || int32_t(p) < first)
                first = int32_t(p);
        };
        std::vector<uint32_t> items;
        items.reserve(n);
        for (uint32_t k = 0; k + 1 < n; ++k)
            if (!A.IsBezFlag(k) && !lastOfRing(k))
                items.push_back(k);
        if (openArea)
            for (uint32_t p : items) {
                uint32_t last = p + 1;
                while (!lastOfRing(last))
                    ++last;
                if (asFirst(p) && last > p && !A.IsBezFlag(last) && pairCrosses(p, last))
                    found(p);
            }
        std::sort(items.begin(), items.end(), [&](uint32_t a, uint32_t b) { return rects[a].x1 < rects[b].x1; });
        std::vector<uint32_t> active;
        for (uint32_t item : items) {
            const int32_t x1 = rects[item].x1;
            size_t kept = 0;
            for (uint32_t other : active) {
                if (rects[other].x2 < x1)
                    continue;   // ends before this one starts, and before every later one
                active[kept++] = other;
                if (ring[other] != ring[item])
                    continue;
                const uint32_t p = std::min(other, item), k = std::max(other, item);
                if (first >= 0 && int32_t(p) >= first)
                    continue;
                if (asFirst(p) && pairCrosses(p, k))
                    found(p);
            }
            active.resize(kept);
            active.push_back(item);
        }
        if (first >= 0) {
            index = first;
            return true;
        }
        return false;
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("Intersection.CheckSelfIntersections ") + QString::fromUtf8(e.what()));
        return false;
    }
}

bool IsSelfIntersecting(const TZelkObject& A)
{
    int32_t index;
    return CheckSelfIntersections(A, index);
}

}
