// Intersection.cpp — crossings of map objects and the actions taken at them.
#include "geometry/Intersection.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "document/Check.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/MatrixPolyRect.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "foundation/Messages.h"
#include "geometry/AreaCalc.h"
#include "geometry/Bezier.h"
#include "geometry/Calc.h"

namespace Intersection {

// Finds where map lines cross or touch and, depending on the run settings, flags a vertex, cuts
// the line or places a point object there. Curves are flattened to point lists and compared piece
// by piece. InsertIntersectionsCommand collects the selected lines and runs GetSelfIntersections
// on a single line and GetLineCrossPoints on a pair; both pass a crossing on to AddLinePoint or
// AddBezierPoint. The run's lists, RunSettings and the current pair are shared state, so
// ClearRunLists has to come before and after a run. CheckSelfIntersections only reports and
// changes nothing.
bool LineCross(TPoint p1, TPoint p2, TPoint p3, TPoint p4, TPoint& x)
{
    // The same sums as the plane's crossing, in doubles, to see where it would land.
    const double d = (double(p2.y) - p1.y) * (double(p3.x) - p4.x) - (double(p4.y) - p3.y) * (double(p1.x) - p2.x);
    // Zero means that the lines are parallel or that one segment has no length; the divisions
    // below need this ruled out.
    if (d == 0)
        return false;
    const double c1 = double(p1.y) * p2.x - double(p2.y) * p1.x;
    const double c2 = double(p3.y) * p4.x - double(p4.y) * p3.x;
    const double cx = ((double(p1.x) - p2.x) * c2 - (double(p3.x) - p4.x) * c1) / d;
    const double cy = (c1 * (double(p4.y) - p3.y) - c2 * (double(p2.y) - p1.y)) / d;
    // This is 2147483392, the largest 32-bit value with a clear low byte. Nearly parallel lines
    // can meet far beyond it, where a TPoint cannot hold the result.
    constexpr double Reach = 8388607.0 * 256;
    if (!std::isfinite(cx) || !std::isfinite(cy) || std::fabs(cx) >= Reach || std::fabs(cy) >= Reach)
        return false;
    return Calc::GetLineCrossPoint(p1, p2, p3, p4, x);
}

bool SegmentCross(TPoint p1, TPoint p2, TPoint p3, TPoint p4, TPoint& x, bool firstIsLine)
{
    TPoint y;
    // LineCross runs first as a range check, and its point y is dropped; x comes from the segment
    // test alone.
    return LineCross(p1, p2, p3, p4, y) && Calc::GetLineSegmentCrossPoint(p1, p2, p3, p4, x, firstIsLine);
}

namespace {

constexpr int32_t FlattenDepth = 6;
constexpr int32_t FlattenTolerance = 10;

// A curve as its flattened point list, the start vertex first.
void FlattenCurve(const TZelkObject& o, uint32_t i, std::vector<TPoint>& out)
{
    // The buffer is reused by the next call on this thread, so the points are copied to out. That
    // lets a caller flatten two curves one after the other and compare them.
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
    // Reached when j is the object's last coordinate or the next one starts a hole. Only an area
    // tested against itself has the implied segment back to its first coordinate.
    if (own && A.Otp == otArea && !AreaCalc::isPolyClosed(A, 0)) {
        end = A.Poly[0];
        return true;
    }
    return false;
}

LRect PieceRect(TPoint a, TPoint b)
{
    LRect r;
    // Flags share the low byte with the position and would shift the box slightly, so they are
    // removed first.
    LRectFromTwoPoints(r, Calc::GetPointWithoutFlags(a), Calc::GetPointWithoutFlags(b));
    return r;
}

// Where the two segments lie at their objects' ends, for the touch rule.
struct TEnds {
    bool aFirst, aLast, bFirst, bLast;
};

TEnds SegmentEnds(const TZelkObject& A, uint32_t i, bool aCurve, const TZelkObject& B, uint32_t j, bool bCurve)
{
    // A curve covers four coordinates and a straight segment two. In an object of 10 items a curve
    // at 6 is the last one (6 + 4), and so is a straight segment at 8 (8 + 2).
    return {i == 0, i + (aCurve ? 4 : 2) == A.nItem, j == 0, j + (bCurve ? 4 : 2) == B.nItem};
}

bool PiecesCross(const std::vector<TPoint>& a, const std::vector<TPoint>& b, TPoint& x, bool extendFirst,
                 const TEnds* ends = nullptr)
{
    // The answer is the first hit in the order of a's pieces, then b's, not the one nearest to
    // some point. A pair of curves that cross several times therefore yields one crossing per
    // call.
    for (size_t i = 0; i + 1 < a.size(); ++i) {
        const LRect ra = PieceRect(a[i], a[i + 1]);
        for (size_t j = 0; j + 1 < b.size(); ++j) {
            const bool near = LRectsIntersect(ra, PieceRect(b[j], b[j + 1]));
            // When the first line counts as endless, it can cross b outside its own box, so a
            // missed box proves nothing. The touch test further down still asks for near.
            if (!extendFirst && !near)
                continue;
            if (SegmentCross(a[i], a[i + 1], b[j], b[j + 1], x, extendFirst))
                return true;
            if (!ends || !near)
                continue;
            // CheckTouchIntersection gets piece indices and list sizes here, so its first and last
            // mean those of the flattened list. Whether a piece really lies at the end of its
            // object has to be decided beforehand, from ends.
            const bool atEnd = (i == 0 && ends->aFirst) || (i + 2 == a.size() && ends->aLast)
                || (j == 0 && ends->bFirst) || (j + 2 == b.size() && ends->bLast);
            TPoint p;
            if (atEnd && LineCross(a[i], a[i + 1], b[j], b[j + 1], p)
                && CheckTouchIntersection(uint32_t(i), uint32_t(j), uint32_t(a.size()), uint32_t(b.size()), a.data(),
                                          b.data(), p)) {
                // The point is worked out in p and copied only on success, so a refused touch does
                // not leave its position in x.
                x = p;
                return true;
            }
        }
    }
    return false;
}

bool CurveAt(const TZelkObject& o, uint32_t k)
{
    // The end vertex at k + 3 must exist too: of four items only index 0 can start a curve.
    return k + 3 < o.nItem && o.IsBez1Flag(k + 1) && o.IsBez2Flag(k + 2);
}

}

bool GetBezierCrossPoints(const TZelkObject& A, const TZelkObject* B, uint32_t i, uint32_t j, TPoint& x, bool touch)
{
    try {
        // Without B the object is compared with itself. The touch rule is then left out, because
        // it deals with the ends of two different lines.
        const TZelkObject& b = B ? *B : A;
        std::vector<TPoint> pa, pb;
        FlattenCurve(A, i, pa);
        FlattenCurve(b, j, pb);
        const TEnds ends = SegmentEnds(A, i, true, b, j, true);
        return PiecesCross(pa, pb, x, false, touch && B ? &ends : nullptr);
    } catch (const std::exception& e) {
        // A failure is logged and reported as no crossing, so callers cannot tell the two apart.
        SilentErrorLog(QStringLiteral("Intersection.GetBezierCrossPoints ") + QString::fromUtf8(e.what()));
        return false;
    }
}

bool BezierLineCrossPoints(const TZelkObject& A, const TZelkObject* B, uint32_t i, uint32_t j, TPoint& x, bool touch)
{
    try {
        const TZelkObject& b = B ? *B : A;
        TPoint end;
        // Passing B == nullptr as own allows the closing segment of an unclosed area only in a
        // comparison of the object with itself.
        if (!StraightEnd(b, j, B == nullptr, end))
            return false;
        std::vector<TPoint> pa;
        FlattenCurve(A, i, pa);
        const TEnds ends = SegmentEnds(A, i, true, b, j, false);
        return PiecesCross(pa, {b.Poly[j], end}, x, false, touch && B ? &ends : nullptr);
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("Intersection.BezierLineCrossPoints ") + QString::fromUtf8(e.what()));
        return false;
    }
}

bool LineBezierCrossPoints(const TZelkObject& A, const TZelkObject* B, uint32_t i, uint32_t j, TPoint& x,
                           bool extend, bool touch)
{
    try {
        const TZelkObject& b = B ? *B : A;
        // A has no closing segment here: a segment that starts at the last coordinate has no end
        // and gives no crossing.
        if (i + 1 >= A.nItem)
            return false;
        std::vector<TPoint> pb;
        FlattenCurve(b, j, pb);
        const TEnds ends = SegmentEnds(A, i, false, b, j, true);
        // With extend, A's segment counts as an endless line, so crossings beyond its two ends are
        // found as well.
        return PiecesCross({A.Poly[i], A.Poly[i + 1]}, pb, x, extend, touch && B ? &ends : nullptr);
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("Intersection.LineBezierCrossPoints ") + QString::fromUtf8(e.what()));
        return false;
    }
}

bool CheckSelfIntersections(const TZelkObject& A, int32_t& index)
{
    // The index stays -1 unless a crossing is found, also for fewer than three items and after a
    // failure. A loop inside one curve is reported at once; among crossing pairs the lowest first
    // segment wins.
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
            // Neighbouring pieces share a point and would be taken for a crossing, so the second
            // piece starts two further on.
            for (size_t p = 0; p + 1 < flat.size(); ++p)
                for (size_t k = p + 2; k + 1 < flat.size(); ++k)
                    if (LRectsIntersect(PieceRect(flat[p], flat[p + 1]), PieceRect(flat[k], flat[k + 1]))
                        && SegmentCross(flat[p], flat[p + 1], flat[k], flat[k + 1], x, false)) {
                        index = int32_t(i);
                        return true;
                    }
        }
        // The comparison includes the flag bits, so the two ends count as the same vertex only if
        // their flags agree as well.
        const bool closed = (P[0].x == P[n - 1].x) && (P[0].y == P[n - 1].y);
        const bool openArea = A.Otp == otArea && !AreaCalc::isPolyClosed(A, 0);
        auto lastOfRing = [&](uint32_t k) { return k + 1 >= n || hole(k + 1); };
        // Each segment's box once: the pair loop is quadratic.
        static thread_local std::vector<LRect> rects;
        // The entry at n - 1 belongs to no segment and may hold a box from an earlier call. Code
        // that reads rects[k] must first make sure that k + 1 < n.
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
                // BezierLineCrossPoints picks the closing segment by itself: StraightEnd finds no
                // next coordinate in this ring and returns P[0].
                return lastOfRing(k) && openArea && LRectsIntersect(pRect, PieceRect(P[k], P[0]))
                    && BezierLineCrossPoints(A, nullptr, p, k, x);
            }
            if (kCurve)
                return !hole(p + 1) && curveClean(k) && LRectsIntersect(pRect, rects[k])
                    && LineBezierCrossPoints(A, nullptr, p, k, x, false);
            // Straight neighbours meet in their common vertex, which is no crossing. Their closing
            // segment is skipped with them.
            if (k - p < 2)
                return false;
            if (k + 1 < n && !hole(p + 1) && !hole(k + 1) && LRectsOverlap(pRect, rects[k])
                && SegmentCross(P[p], P[p + 1], P[k], P[k + 1], x, false))
                return true;
            return lastOfRing(k) && openArea && LRectsOverlap(pRect, PieceRect(P[k], P[0]))
                && SegmentCross(P[p], P[p + 1], P[k], P[0], x, false);
        };
        // The pair scan in index order would be quadratic; only pairs whose
        // boxes overlap in x can cross, so a sweep along x finds the same
        // pairs. The closing segments are tried for each segment on its own.
        std::vector<int32_t> ring(n);
        // Coordinates get the number of their ring. A hole flag starts the next one; at index 0 it
        // is ignored, as the first ring begins there anyway.
        for (uint32_t k = 0, r = 0; k < n; ++k) {
            if (k > 0 && hole(k))
                ++r;
            ring[k] = int32_t(r);
        }
        // In a closed list the first and the last segment meet at the common end vertex. With n =
        // 5 these are segments 0 and 3, and neither is taken as the first of a pair.
        auto asFirst = [&](uint32_t p) { return !(closed && (p == 0 || p + 2 == n)); };
        int32_t first = -1;
        auto found = [&](uint32_t p) {
            // The sweep meets pairs in order of x, not of index, so the smallest index has to be
            // kept along the way.
            if (first < 0 || int32_t(p) < first)
                first = int32_t(p);
        };
        std::vector<uint32_t> items;
        items.reserve(n);
        // Only coordinates that start a segment within their ring enter the sweep; control points
        // and the last vertex of a ring do not.
        for (uint32_t k = 0; k + 1 < n; ++k)
            if (!A.IsBezFlag(k) && !lastOfRing(k))
                items.push_back(k);
        if (openArea)
            for (uint32_t p : items) {
                // The implied closing segment starts at the last vertex of the ring that holds p,
                // so that vertex is looked up first and then paired with p.
                uint32_t last = p + 1;
                while (!lastOfRing(last))
                    ++last;
                if (asFirst(p) && last > p && !A.IsBezFlag(last) && pairCrosses(p, last))
                    found(p);
            }
        // Sorting by the left edge is what lets the sweep drop a box for good: once it ends before
        // the current item starts, it ends before the later ones too.
        std::sort(items.begin(), items.end(), [&](uint32_t a, uint32_t b) { return rects[a].x1 < rects[b].x1; });
        std::vector<uint32_t> active;
        for (uint32_t item : items) {
            const int32_t x1 = rects[item].x1;
            size_t kept = 0;
            for (uint32_t other : active) {
                if (rects[other].x2 < x1)
                    continue;   // ends before this one starts, and before every later one
                // Survivors move to the front of the list while it is being read. That is safe for
                // the loop because kept cannot run ahead of the reading position.
                active[kept++] = other;
                if (ring[other] != ring[item])
                    continue;
                const uint32_t p = std::min(other, item), k = std::max(other, item);
                // Only a lower first index could still change the answer, so other pairs skip the
                // costly test.
                if (first >= 0 && int32_t(p) >= first)
                    continue;
                if (asFirst(p) && pairCrosses(p, k))
                    found(p);
            }
            active.resize(kept);
            // The item joins after its own comparisons, so it is not paired with itself, and a
            // pair is looked at once.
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


// ---- the touch rule

TIntersectionSettings RunSettings;
// The lines of the current run. Pieces cut off a line are appended while the run goes on, so they
// get their own turn.
std::vector<uint32_t> IntersectionLineList;
// Position to the index of the point object placed there, which keeps a second one off the same
// spot.
QHash<QString, uint32_t> IntersectionPointList;
// Position to the lines found ending there; CheckTouchIntersection uses it to recognise a meeting
// of more than two lines.
QHash<QString, std::vector<uint32_t>> IntersectionTouchPtList;
// Cuts already made, as line index and vertex, so that a vertex is not cut again when another pair
// or pass comes across it.
QSet<QString> IntersectionCutList;
// The pair being compared. InsertIntersectionsOfLines sets both before a comparison because
// CheckTouchIntersection has no parameter for the line numbers.
uint32_t PairFirst = 0, PairSecond = 0;

namespace {

constexpr int32_t TouchReach = 500;
constexpr int32_t TouchApart = 256;
constexpr int32_t NearVertex = 256;
// A split leaves new segments that may cross again, so the repetition needs a bound.
constexpr int MaxPasses = 5;

QString PointKey(TPoint p)
{
    // Without the flags, two vertices at one position give the same key even if one is a corner
    // and the other is not.
    return QString::number(p.x & CoordinateMask) + QLatin1Char('_') + QString::number(p.y & CoordinateMask);
}

QString CutKey(uint32_t l, TPoint v)
{
    // The line index is part of the key, so a position cut on one line can still be cut on
    // another.
    return QString::number(l) + QStringLiteral("\tx") + QString::number(v.x) + QStringLiteral("\ty")
        + QString::number(v.y);
}

// The vertices each line was cut at, to copy them to a piece cut off it.
QHash<uint32_t, std::vector<TPoint>> CutVertices;

void AddCutRecord(uint32_t l, TPoint v)
{
    // Both containers must change together: the set answers whether a cut was made, and the list
    // is what gets copied to a new piece.
    IntersectionCutList.insert(CutKey(l, v));
    CutVertices[l].push_back(v);
}

bool SamePoly(const TZelkObject& o, const TDPoly& poly, uint32_t n)
{
    // The count is compared first, so equal reads no more than n coordinates on either side.
    return o.nItem == n && std::equal(poly.begin(), poly.begin() + n, o.Poly.begin());
}

// Writes a line back when the actions changed it.
void SaveIfChanged(TZelkObject& L, uint32_t l, const TDPoly& before, uint32_t n)
{
    if (SamePoly(L, before, n))
        return;
    // SaveObject receives an index but no object, so the changed line has to be put into LMain
    // first.
    LMain.CopyFrom(L);
    CurrentKmd->SaveObject(l, false, true);
}

void ClearRunLists()
{
    IntersectionLineList.clear();
    IntersectionPointList.clear();
    IntersectionTouchPtList.clear();
    IntersectionCutList.clear();
    CutVertices.clear();
    PairFirst = PairSecond = 0;
}

}

bool CheckTouchIntersection(uint32_t i, uint32_t j, uint32_t na, uint32_t nb, const TPoint* a, const TPoint* b,
                            TPoint& x)
{
    try {
        const TPoint A0 = Calc::GetPointWithoutFlags(a[i]), A1 = Calc::GetPointWithoutFlags(a[i + 1]);
        const TPoint B0 = Calc::GetPointWithoutFlags(b[j]), B1 = Calc::GetPointWithoutFlags(b[j + 1]);
        auto dist = [&x](TPoint q) { return Calc::GetPoint2PointDistance(x, q); };
        bool answer = false;
        // x is the crossing of the two endless lines. A line end touches when it lies within
        // TouchReach of x, the matching end of the other line is more than TouchApart away, and x
        // is near the other segment. The tests run in turn and write the same variable, so the
        // last one that applies decides.
        if (i == 0 && dist(A0) <= TouchReach && dist(B0) > TouchApart)
            answer = Calc::IsPointNearLineSegment(x, B0, B1, TouchReach);
        if (i + 2 == na && dist(A1) <= TouchReach && dist(B1) > TouchApart)
            answer = Calc::IsPointNearLineSegment(x, B0, B1, TouchReach);
        if (j == 0 && dist(B0) <= TouchReach && dist(A0) > TouchApart)
            answer = Calc::IsPointNearLineSegment(x, A0, A1, TouchReach);
        if (j + 2 == nb && dist(B1) <= TouchReach && dist(A1) > TouchApart)
            answer = Calc::IsPointNearLineSegment(x, A0, A1, TouchReach);
        if (answer)
            return true;
        const bool endA = (i == 0 && dist(A0) <= TouchReach) || (i + 2 == na && dist(A1) <= TouchReach);
        const bool endB = (j == 0 && dist(B0) <= TouchReach) || (j + 2 == nb && dist(B1) <= TouchReach);
        // From here on both lines end at x. Two such ends alone are just a joint between lines and
        // not a crossing.
        if (!endA || !endB)
            return false;
        const QString key = PointKey(x);
        auto it = IntersectionTouchPtList.find(key);
        if (it == IntersectionTouchPtList.end()) {
            IntersectionTouchPtList.insert(key, {PairFirst, PairSecond});
            return false;
        }
        for (const uint32_t l : {PairFirst, PairSecond})
            if (std::find(it->begin(), it->end(), l) == it->end())
                it->push_back(l);
        return it->size() > 2;
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("Intersection.CheckTouchIntersection ") + QString::fromUtf8(e.what()));
        return false;
    }
}

// ---- actions at one crossing

void AddIntersectionPointObject(TPoint P, int32_t symbol)
{
    TKmd* kmd = CurrentKmd;
    const QString key = PointKey(P);
    // A crossing is met again when the pair is compared the other way round, so a position that
    // already has its object is skipped.
    if (!kmd || IntersectionPointList.contains(key))
        return;
    LMain.Init(symbol, otPoint, 0, 0);
    LMain.AddPoint(Calc::GetPointWithoutFlags(P));
    // If the append fails, the position is not recorded, so a later meeting may try again.
    if (!kmd->AppendObject(vtNormal, 0, isNormal, true, true))
        return;
    kmd->SaveObjectIndex(kmd->nIndex);
    IntersectionPointList.insert(key, kmd->nIndex);
}

void CutLineAtVertex(TZelkObject& L, uint32_t l, uint32_t c)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || c >= L.nItem)
        return;
    const TPoint v = L.Poly[c];
    // Without this check, a vertex that several pairs report would be cut again and again.
    if (IntersectionCutList.contains(CutKey(l, v)))
        return;
    // LMain takes the whole line before L is shortened. With 6 items and c = 2, L keeps items 0 to
    // 2 and the piece gets items 2 to 5, so the cut vertex ends up in both.
    LMain.CopyFrom(L);
    L.nItem = c + 1;
    AddCutRecord(l, v);
    const uint32_t rest = LMain.nItem - c;
    // At the last vertex nothing is left to split off, so only the record remains.
    if (rest <= 1)
        return;
    std::move(LMain.Poly.begin() + c, LMain.Poly.begin() + LMain.nItem, LMain.Poly.begin());
    LMain.nItem = rest;
    // The piece is a new object and must not carry the server id or the database text of the line
    // it came from.
    LMain._ServerObjectId = -1;
    LMain.DatabaseString.clear();
    if (!kmd->AppendObject(vtNormal, 0, isNormal, true, true))
        return;
    const uint32_t piece = kmd->nIndex;
    ObjectIteration::ToggleObjectSelection(piece);
    // The list is taken as a copy, since AddCutRecord changes CutVertices while the loop runs. The
    // piece inherits the cuts so that they are not repeated under its new index.
    const std::vector<TPoint> old = CutVertices.value(l);
    AddCutRecord(piece, v);
    for (const TPoint& w : old)
        AddCutRecord(piece, w);
    // L itself is not saved here. The caller sees from the lower item count that it was cut and
    // writes it back at the end.
    IntersectionLineList.push_back(piece);
}

// Runs an insertion; a failure is logged under the routine's name and
// inserts nothing.
template <class TInsert>
static uint32_t Logged(const char* routine, TInsert insert)
{
    try {
        return insert();
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("Intersection.") + QLatin1String(routine) + QLatin1Char(' ')
                       + QString::fromUtf8(e.what()));
        return 0;
    }
}

static uint32_t InsertLinePoint(TZelkObject& L, uint32_t l, uint32_t i, TPoint P, bool insert)
{
    P = Calc::GetPointWithoutFlags(P);
    const uint32_t n = L.nItem;
    if (i + 1 >= n)
        return 0;
    // Without insert, a plain vertex is added and the run settings play no part.
    if (!insert) {
        L.InsertPointAtIndex(P, i + 1, 0, 0);
        return 1;
    }
    if (RunSettings.Action == 2) {
        AddIntersectionPointObject(P, RunSettings.Symbol);
        return 0;
    }
    // Close to an existing vertex that vertex is used, which avoids two vertices almost on top of
    // each other. The start wins if both ends are near.
    const bool nearStart = ArePointsNear(P, L.Poly[i], NearVertex);
    const bool nearEnd = !nearStart && ArePointsNear(P, L.Poly[i + 1], NearVertex);
    switch (RunSettings.Action) {
    case 0:
        if (nearStart) {
            // The two end vertices of a line get no flag, so the first and last index are left
            // out.
            if (0 < i && i + 1 < n)
                L.Poly[i].y |= RunSettings.VertexFlag;
            return 0;
        }
        if (nearEnd) {
            if (i + 2 < n)
                L.Poly[i + 1].y |= RunSettings.VertexFlag;
            return 0;
        }
        L.InsertPointAtIndex(P, i + 1, 0, RunSettings.VertexFlag);
        return 1;
    case 1:
        if (nearStart) {
            if (0 < i && i + 1 < n)
                CutLineAtVertex(L, l, i);
            return 0;
        }
        if (nearEnd) {
            if (i + 2 < n)
                CutLineAtVertex(L, l, i + 1);
            return 0;
        }
        L.InsertPointAtIndex(P, i + 1, 0, 0);
        CutLineAtVertex(L, l, i + 1);
        // The result counts the items added in front of what follows, and a cut leaves none. With
        // n = 5 and i = 1, the insertion makes 6 items and the cut leaves 3, so the result is 0.
        // It is 1 if the cut was refused as already made.
        return L.nItem > n ? 1 : 0;
    default:
        return 0;
    }
}

uint32_t AddLinePoint(TZelkObject& L, uint32_t l, uint32_t i, TPoint P, bool insert)
{
    return Logged("AddLinePoint", [&] { return InsertLinePoint(L, l, i, P, insert); });
}

static uint32_t InsertBezierPoint(TZelkObject& L, uint32_t l, uint32_t& s, TPoint P, bool insert)
{
    P = Calc::GetPointWithoutFlags(P);
    const uint32_t n = L.nItem;
    if (s + 1 >= n)
        return 0;
    double t = 0.5;
    int32_t side = 0;
    const bool curve = CurveAt(L, s);
    // P comes from the flattened curve, so the parameter t for the split has to be found again on
    // the curve itself.
    if (curve)
        Bezier::GetPoint2BezierDistance(P, L.Poly, s, 65535, t, side);
    // Steps from the start vertex to the end vertex of the segment: two control points lie between
    // them on a curve, none on a straight one.
    const uint32_t m = curve ? 3 : 1;
    auto split = [&](int32_t yFlag) {
        if (!curve) {
            L.InsertPointAtIndex(P, s + 1, 0, yFlag);
            return;
        }
        L.InsertBezierPointAtIndex(P, s, t, 0, yFlag);
    };
    if (!insert) {
        split(0);
        return L.nItem - n;
    }
    if (RunSettings.Action == 2) {
        AddIntersectionPointObject(P, RunSettings.Symbol);
        return 0;
    }
    const bool nearStart = ArePointsNear(P, L.Poly[s], NearVertex);
    const bool nearEnd = !nearStart && ArePointsNear(P, L.Poly[s + m], NearVertex);
    switch (RunSettings.Action) {
    case 0:
        if (nearStart) {
            if (0 < s && s + 1 < n)
                L.Poly[s].y |= RunSettings.VertexFlag;
            return 0;
        }
        if (nearEnd) {
            if (0 < s + m && s + m + 1 < n)
                L.Poly[s + m].y |= RunSettings.VertexFlag;
            return 0;
        }
        // If CheckLine refuses the point, nothing is inserted and the difference below is 0.
        if (Check::CheckLine(P, L))
            split(RunSettings.VertexFlag);
        return L.nItem - n;
    case 1:
        if (nearStart) {
            if (0 < s && s + 1 < n)
                CutLineAtVertex(L, l, s);
            return 0;
        }
        if (nearEnd) {
            if (0 < s + m && s + m + 1 < n)
                CutLineAtVertex(L, l, s + m);
            return 0;
        }
        split(0);
        // Without a new vertex, index s + m is still the old end of the segment, and the cut would
        // fall in the wrong place.
        if (L.nItem == n)
            return 0;
        // After the split the new vertex stands at s + m, because the first half of a curve has
        // two control points of its own.
        CutLineAtVertex(L, l, s + m);
        // A cut leaves s + m + 1 items, which is not more than n. The comparison also keeps the
        // unsigned difference from wrapping round.
        return L.nItem > n ? L.nItem - n : 0;
    default:
        return 0;
    }
}

uint32_t AddBezierPoint(TZelkObject& L, uint32_t l, uint32_t& s, TPoint P, bool insert)
{
    return Logged("AddBezierPoint", [&] { return InsertBezierPoint(L, l, s, P, insert); });
}

void CleanUp(TZelkObject& L, const std::vector<TPoint>& X, uint32_t n)
{
    try {
        // n is the number of insertions in the run, so at most that many vertices are removed.
        if (n == 0)
            return;
        uint32_t removed = 0;
        // A vertex that goes must take the two control points of its curve along, or they would be
        // left without a start or end vertex.
        auto dropControlsAfter = [&L](uint32_t j) {
            if (j + 2 < L.nItem && L.IsBezFlag(j + 1) && L.IsBezFlag(j + 2)) {
                L.DeleteItem(j + 1);
                L.DeleteItem(j + 1);
            }
        };
        for (size_t c = 0; c < X.size() && removed < n; ++c) {
            for (uint32_t j = 0; j + 2 <= L.nItem && removed < n;) {
                if (L.IsBezFlag(j)) {
                    ++j;
                    continue;
                }
                // The next vertex is three items on across a curve, otherwise one. With j = 4 and
                // a control point at 5, k is 7.
                const uint32_t k = L.IsBezFlag(j + 1) ? j + 3 : j + 1;
                if (k >= L.nItem)
                    break;
                const TPoint v = L.Poly[j], w = L.Poly[k];
                // After a removal j stays where it is, since the next vertex has moved up and must
                // be compared with its new neighbour.
                if (v.x == w.x && v.y == w.y) {
                    dropControlsAfter(j);
                    L.DeleteItem(j);
                    ++removed;
                } else if (Calc::IsPointWithinDistance(v, w, 3)) {
                    if (v.x == X[c].x && v.y == X[c].y) {
                        // Of two vertices almost at one place the one on the crossing stays. Item
                        // k goes first, because removing the control points before it would shift
                        // its index by two.
                        L.DeleteItem(k);
                        dropControlsAfter(j);
                    } else {
                        dropControlsAfter(j);
                        L.DeleteItem(j);
                    }
                    ++removed;
                } else {
                    ++j;
                }
            }
        }
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("Intersection.CleanUp ") + QString::fromUtf8(e.what()));
    }
}

// ---- crossings of two lines, of one line with itself

namespace {

LRect SegmentBox(const TZelkObject& o, uint32_t k, bool curve)
{
    return curve ? Bezier::GetBezierExtent(o.Poly, int32_t(k)) : Calc::GetSegmentRect(o.Poly, int32_t(k));
}

bool HoleIn(const TZelkObject& o, uint32_t from, uint32_t to)
{
    // The range includes both ends and stops at the object's last item, so callers may ask beyond
    // it.
    for (uint32_t k = from; k <= to && k < o.nItem; ++k)
        if (o.IsHoleFlag(k))
            return true;
    return false;
}

// Meets no other box.
constexpr LRect NoBox{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};

// The box of each segment (none at control points) and their union.
void SegmentBoxes(const TZelkObject& o, std::vector<LRect>& boxes, LRect& extent)
{
    // Boxes are indexed like the coordinates. Control points and the last vertex start no segment
    // and keep a box that meets nothing.
    boxes.assign(o.nItem, NoBox);
    bool any = false;
    for (uint32_t k = 0; k + 1 < o.nItem; ++k) {
        if (o.IsBezFlag(k))
            continue;
        boxes[k] = SegmentBox(o, k, CurveAt(o, k));
        if (!any)
            extent = boxes[k];
        extent = {std::min(extent.x1, boxes[k].x1), std::min(extent.y1, boxes[k].y1), std::max(extent.x2, boxes[k].x2),
                  std::max(extent.y2, boxes[k].y2)};
        any = true;
    }
    if (!any)
        extent = NoBox;
}

// The items an action at segment k of L inserted: a curve or a straight one.
uint32_t ActAt(TZelkObject& L, uint32_t l, uint32_t k, TPoint x)
{
    if (CurveAt(L, k)) {
        // AddBezierPoint takes the index by reference, so it gets a copy and k stays the caller's.
        uint32_t s = k;
        return AddBezierPoint(L, l, s, x, true);
    }
    return AddLinePoint(L, l, k, x, true);
}

}

bool GetLineCrossPoints(TZelkObject& A, TZelkObject& B, uint32_t la, uint32_t lb, bool insert, bool touch,
                        const TCrossCollector& collect)
{
    // Loads both lines into A and B and returns whether they cross or touch. With insert it
    // carries out the action and saves; without it nothing is saved and collect receives the point
    // and the segment of A.
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return false;
    bool result = false;
    try {
        const TObjectIndex* ea = kmd->Entry(la);
        const TObjectIndex* eb = kmd->Entry(lb);
        // The extents in the index rule out most distant pairs before the coordinates are loaded.
        if (!ea || !eb || !ea->IsLive() || !eb->IsLive() || !LRectsIntersect(ea->rc, eb->rc))
            return false;
        if (!kmd->GetObject(la, A, false) || !kmd->GetObject(lb, B, false))
            return false;
        // These copies let SaveIfChanged see at the end whether the actions altered anything.
        const TDPoly oldA(A.Poly.begin(), A.Poly.begin() + A.nItem), oldB(B.Poly.begin(), B.Poly.begin() + B.nItem);
        const uint32_t nA = A.nItem, nB = B.nItem;
        std::vector<TPoint> crossings;
        uint32_t inserted = 0;
        // Only segments whose boxes meet can cross or touch: B's segments that
        // meet A's extent are the candidates of every row, in index order.
        std::vector<LRect> boxesA, boxesB;
        LRect extA{}, extB{};
        std::vector<uint32_t> candidates;
        // Boxes and candidates hold indices into the coordinates, so an insertion or a cut makes
        // them useless and they must be built anew.
        auto rebuild = [&] {
            SegmentBoxes(A, boxesA, extA);
            SegmentBoxes(B, boxesB, extB);
            candidates.clear();
            for (uint32_t j = 0; j + 1 < B.nItem; ++j)
                if (!B.IsBezFlag(j) && LRectsIntersect(boxesB[j], extA))
                    candidates.push_back(j);
        };
        for (int pass = 0; pass < MaxPasses; ++pass) {
            if (A.nItem < 2 || B.nItem < 2)
                break;
            rebuild();
            uint32_t passInserted = 0;
            for (uint32_t i = 0; i + 2 <= A.nItem; ++i) {
                if (A.IsBezFlag(i) || !LRectsIntersect(boxesA[i], extB))
                    continue;
                size_t c = 0;
                // Conditions on i are repeated here because an action can shorten A or move i
                // within the row.
                for (uint32_t j = 0; j + 2 <= B.nItem && i + 2 <= A.nItem && !A.IsBezFlag(i);) {
                    // Candidates are in ascending order and j only grows, so c moves forward until
                    // the list is rebuilt.
                    while (c < candidates.size() && candidates[c] < j)
                        ++c;
                    if (c == candidates.size())
                        break;
                    j = candidates[c];
                    if (!LRectsIntersect(boxesA[i], boxesB[j])) {
                        ++j;
                        continue;
                    }
                    const bool aCurve = CurveAt(A, i), bCurve = CurveAt(B, j);
                    // A hole flag inside the span means that a new ring starts there, so the
                    // coordinates form no continuous curve.
                    const bool aClean = !aCurve || !HoleIn(A, i + 1, i + 3);
                    const bool bClean = !bCurve || !HoleIn(B, j + 1, j + 3);
                    TPoint x{};
                    bool shared = false, found = false;
                    // A vertex common to both lines is a crossing without any calculation. The
                    // first vertex of either line is left out of this test.
                    if (i > 0 && j > 0 && IsSamePoint(A.Poly[i], B.Poly[j])) {
                        shared = found = true;
                        x = Calc::GetPointWithoutFlags(A.Poly[i]);
                    } else if (aCurve && bCurve) {
                        found = aClean && bClean && LRectsIntersect(SegmentBox(A, i, true), SegmentBox(B, j, true))
                            && GetBezierCrossPoints(A, &B, i, j, x, touch);
                    } else if (aCurve) {
                        found = aClean && !B.IsHoleFlag(j + 1)
                            && LRectsIntersect(SegmentBox(A, i, true), SegmentBox(B, j, false))
                            && BezierLineCrossPoints(A, &B, i, j, x, touch);
                    } else if (bCurve) {
                        found = bClean && !A.IsHoleFlag(i + 1)
                            && LRectsIntersect(SegmentBox(A, i, false), SegmentBox(B, j, true))
                            && LineBezierCrossPoints(A, &B, i, j, x, false, touch);
                    } else if (LRectsIntersect(SegmentBox(A, i, false), SegmentBox(B, j, false))) {
                        found = SegmentCross(A.Poly[i], A.Poly[i + 1], B.Poly[j], B.Poly[j + 1], x,
                                                               false);
                        // Straight segments try the touch rule only if the proper crossing failed.
                        // The indices are those of whole lines here, so first and last mean the
                        // true ends.
                        if (!found && insert && touch && LineCross(A.Poly[i], A.Poly[i + 1], B.Poly[j],
                                                                                   B.Poly[j + 1], x))
                            found = CheckTouchIntersection(i, j, A.nItem, B.nItem, A.Poly.data(), B.Poly.data(), x);
                    }
                    uint32_t insA = 0, insB = 0;
                    const uint32_t countA = A.nItem, countB = B.nItem;
                    if (found) {
                        result = true;
                        x = Calc::GetPointWithoutFlags(x);
                        crossings.push_back(x);
                        if (insert) {
                            if (shared) {
                                // The crossing is already a vertex of both lines, so AddLinePoint
                                // will flag it or cut there, and a curve needs no split.
                                insA = AddLinePoint(A, la, i, x, true);
                                insB = AddLinePoint(B, lb, j, x, true);
                            } else {
                                insA = ActAt(A, la, i, x);
                                insB = ActAt(B, lb, j, x);
                            }
                            // Only insertions into B are counted, both for another pass and as the
                            // limit for CleanUp.
                            if (insB > 0) {
                                ++inserted;
                                ++passInserted;
                            }
                        } else if (collect) {
                            collect(x, i);
                        }
                    }
                    if (insA > 0 || insB > 0) {
                        // Both indices move to the part behind the crossing. If one vertex each
                        // went in at i = 2 and j = 5, the row continues with 3 and 6. Otherwise
                        // the same crossing would be found again at once.
                        j += insB;
                        i += insA;
                        rebuild();
                        c = 0;
                    } else {
                        // A cut returns 0 although the line became shorter, so the item counts are
                        // compared too. Old boxes would reach beyond the end of the line.
                        if (A.nItem != countA || B.nItem != countB) {
                            rebuild();
                            c = 0;
                        }
                        ++j;
                    }
                }
            }
            if (passInserted == 0)
                break;
        }
        if (insert) {
            // Cleaning comes before saving, so the stored lines no longer hold the doubled
            // vertices it removes.
            CleanUp(A, crossings, inserted);
            CleanUp(B, crossings, inserted);
            SaveIfChanged(A, la, oldA, nA);
            SaveIfChanged(B, lb, oldB, nB);
        }
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("Intersection.GetLineCrossPoints ") + QString::fromUtf8(e.what()));
    }
    return result;
}

void GetSelfIntersections(TZelkObject& A, uint32_t la)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return;
    try {
        if (!kmd->GetObject(la, A, false))
            return;
        const TDPoly old(A.Poly.begin(), A.Poly.begin() + A.nItem);
        const uint32_t n0 = A.nItem;
        // Loops inside one curve.
        std::vector<TPoint> flat;
        for (uint32_t i = 0; i < A.nItem; ++i) {
            if (!CurveAt(A, i) || A.IsHoleFlag(i + 1) || A.IsHoleFlag(i + 2))
                continue;
            FlattenCurve(A, i, flat);
            TPoint x;
            bool found = false;
            // This is the search for a loop from CheckSelfIntersections, but it ends at the first
            // hit and keeps the point.
            for (size_t p = 0; p + 1 < flat.size() && !found; ++p)
                for (size_t k = p + 2; k + 1 < flat.size() && !found; ++k)
                    found = LRectsIntersect(PieceRect(flat[p], flat[p + 1]), PieceRect(flat[k], flat[k + 1]))
                        && SegmentCross(flat[p], flat[p + 1], flat[k], flat[k + 1], x, false);
            if (!found)
                continue;
            uint32_t s = i;
            const uint32_t d = AddBezierPoint(A, la, s, x, true);
            if (d > 0) {
                // A loop runs through x twice, so the curve needs a vertex in both passages. The
                // first split leaves the rest of the curve at i + d, and that part is split at the
                // same point.
                uint32_t t = i + d;
                AddBezierPoint(A, la, t, x, true);
            }
        }
        // Crossing pairs; a line can always cross itself again where a
        // split left new pieces, so the passes are bounded like a pair's.
        int pass = 0;
        for (;; ++pass) {
            if (pass == MaxPasses) {
                SilentErrorLog(QStringLiteral("Intersection.GetSelfIntersections: stopped after %1 passes at object %2")
                                   .arg(MaxPasses)
                                   .arg(la));
                break;
            }
            uint32_t passInserted = 0;
            std::vector<LRect> boxes;
            LRect extent;
            SegmentBoxes(A, boxes, extent);
            for (uint32_t i = 0; i + 3 <= A.nItem; ++i) {
                if (A.IsBezFlag(i))
                    continue;
                const uint32_t n = A.nItem;
                // Tested afresh for each first segment, because a cut can turn a closed line into
                // an open one.
                const bool closed = A.Poly[0].x == A.Poly[n - 1].x && A.Poly[0].y == A.Poly[n - 1].y;
                if (closed && (i == 0 || i + 2 == n))
                    continue;
                for (uint32_t k = i + 1; k + 2 <= A.nItem && i + 3 <= A.nItem;) {
                    // Segments apart cannot cross, nor share a vertex.
                    if (A.IsBezFlag(k) || !LRectsIntersect(boxes[i], boxes[k])) {
                        ++k;
                        continue;
                    }
                    const uint32_t m = A.nItem;
                    const bool iCurve = CurveAt(A, i), kCurve = CurveAt(A, k);
                    TPoint x{};
                    bool found = false;
                    if ((iCurve || kCurve) && k + 3 > m) {
                        // The curve cases below look as far as k + 3, so a pair this close to the
                        // end of the line is passed over.
                        found = false;
                    } else if (i > 0 && IsSamePoint(A.Poly[i], A.Poly[k]) && !(closed && k + 1 == m)) {
                        // The line visits the same vertex twice, so the crossing is there already
                        // and only needs the action.
                        found = true;
                        x = Calc::GetPointWithoutFlags(A.Poly[i]);
                    } else if (iCurve && kCurve) {
                        found = !HoleIn(A, i + 1, i + 3) && !HoleIn(A, k + 1, k + 3)
                            && LRectsIntersect(SegmentBox(A, i, true), SegmentBox(A, k, true))
                            && GetBezierCrossPoints(A, nullptr, i, k, x);
                    } else if (iCurve) {
                        found = !HoleIn(A, i + 1, i + 3) && !A.IsHoleFlag(k + 1)
                            && LRectsIntersect(SegmentBox(A, i, true), SegmentBox(A, k, false))
                            && BezierLineCrossPoints(A, nullptr, i, k, x);
                    } else if (kCurve) {
                        found = !HoleIn(A, k + 1, k + 3) && !A.IsHoleFlag(i + 1)
                            && LRectsIntersect(SegmentBox(A, i, false), SegmentBox(A, k, true))
                            && LineBezierCrossPoints(A, nullptr, i, k, x, false);
                    } else {
                        found = !A.IsHoleFlag(i + 1) && !A.IsHoleFlag(k + 1)
                            && LRectsIntersect(SegmentBox(A, i, false), SegmentBox(A, k, false))
                            && SegmentCross(A.Poly[i], A.Poly[i + 1], A.Poly[k], A.Poly[k + 1], x,
                                                              false);
                    }
                    if (!found) {
                        ++k;
                        continue;
                    }
                    x = Calc::GetPointWithoutFlags(x);
                    const uint32_t before = A.nItem;
                    const uint32_t d = ActAt(A, la, i, x);
                    uint32_t e = 0;
                    // Items added at i move the second segment from k to k + d. If the line became
                    // shorter, it was cut, and the second segment may now belong to the new piece,
                    // which gets its own turn through IntersectionLineList.
                    if (A.nItem >= before && k + d + 1 < A.nItem) {
                        e = ActAt(A, la, k + d, x);
                        if (e > 0)
                            ++passInserted;
                    }
                    // If both splits added more than one item, i and k jump behind the crossing.
                    // Otherwise only k does: with k = 6 and one vertex added to each segment, the
                    // second segment starts at 7, its new vertex is 8, and k becomes 8.
                    if (d > 1 && e > 1) {
                        k += d + e;
                        i += d;
                    } else {
                        k += 1 + d;
                    }
                    // Setting a flag moves nothing, so the boxes stay valid then and are rebuilt
                    // only after a change in the items.
                    if (A.nItem != before || d > 0 || e > 0)
                        SegmentBoxes(A, boxes, extent);
                }
            }
            if (passInserted == 0)
                break;
        }
        // This is also reached after the pass limit, so what was done until then is kept.
        SaveIfChanged(A, la, old, n0);
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("Intersection.GetSelfIntersections ") + QString::fromUtf8(e.what()));
    }
}

// ---- the command

TIntersectionSettings StoredSettings()
{
    TIntersectionSettings s;
    if (!CurrentKmd)
        return s;
    const QString& ps = CurrentKmd->IntersectionPar;
    const int32_t a = GetIntField(ps, QLatin1Char('a'), 0);
    // An unknown action falls back to 0, flagging a vertex.
    s.Action = a >= 0 && a <= 2 ? a : 0;
    const int32_t v = GetIntField(ps, QLatin1Char('v'), 0);
    // The value is ored into a y coordinate, so other bits must not get through: they could move
    // the vertex or turn it into something else.
    s.VertexFlag = v == CornerFlag || v == DashFlag ? v : 0;
    s.Symbol = GetIntField(ps, QLatin1Char('s'), -1);
    s.Touch = GetBoolField(ps, QLatin1Char('t'), true);
    return s;
}

bool IsFunctionEnabled()
{
    try {
        TKmd* kmd = CurrentKmd;
        if (!kmd)
            return false;
        // A single object must be a line, which can still cross itself; otherwise at least two
        // lines have to be selected.
        if (SingleSelectedObject != 0) {
            const TObjectIndex* e = kmd->Entry(SingleSelectedObject);
            return e && e->ObjType == otLine;
        }
        return TwoOrMoreSelectedLines();
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("IsIntersectionFunctionEnable ") + QString::fromUtf8(e.what()));
        return false;
    }
}

void InsertIntersectionsOfLines(bool touch)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return;
    IntersectionLineList.clear();
    ObjectIteration::FirstSelectedObject();
    // The walk moves the shared MainObjectIndex, so the lines are noted first and compared
    // afterwards.
    while (ObjectIteration::NextSelectedObject())
        if (MainObjectIndex.ObjType == otLine)
            IntersectionLineList.push_back(MainObjectIndex.Index);
    TZelkObject A, B;
    // Cuts append to the list during the loops. Its size is therefore read anew at each step, and
    // elements are reached by index, since growth can move them in memory.
    for (size_t i = 0; i < IntersectionLineList.size(); ++i) {
        for (size_t j = 0; j < IntersectionLineList.size(); ++j) {
            // Pairs come up in both orders, (2, 5) as well as (5, 2), and a line paired with
            // itself is searched for its own crossings.
            PairFirst = IntersectionLineList[i];
            PairSecond = IntersectionLineList[j];
            if (i == j) {
                GetSelfIntersections(A, PairFirst);
                continue;
            }
            // The extents are looked up for each pair because an earlier pair may have changed a
            // line or added a piece.
            const TObjectIndex* ea = kmd->Entry(PairFirst);
            const TObjectIndex* eb = kmd->Entry(PairSecond);
            if (ea && eb && LRectsIntersect(ea->rc, eb->rc))
                GetLineCrossPoints(A, B, PairFirst, PairSecond, true, touch);
        }
        LongWork::Progress(int(i) + 2, int(i) + 2);
        LongWork::TestAbort();
        // An abort keeps the changes made so far; the command still goes on to complete its undo
        // step.
        if (UserAbort)
            break;
    }
}

TTopologyCommandEnd::~TTopologyCommandEnd()
{
    // The destructor runs on each way out of the command, also after an early return or an
    // exception, so undo cannot stay switched off.
    Undo::UndoEnabled = true;
    if (Clear)
        Clear();
    LongWork::CloseProgress();
    RedrawScreen();
}

bool TwoOrMoreSelectedLines()
{
    if (SelectedObjectCount < 2)
        return false;
    // The walk stops at the second line. It uses the shared iteration state, so this must not be
    // called in the middle of another walk over the selection.
    int lines = 0;
    ObjectIteration::FirstSelectedObject();
    while (ObjectIteration::NextSelectedObject())
        if (MainObjectIndex.ObjType == otLine && ++lines >= 2)
            return true;
    return false;
}

void BeginTopologyStep()
{
    // Both records have to be stored before undo is switched off. From then on single saves are
    // meant to leave no steps of their own, and the caller must switch undo on again.
    Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
    Undo::StoreUndo(Undo::u_SaveMulti, 0, 0, 0);
    Undo::UndoEnabled = false;
}

void InsertIntersectionsCommand(const std::function<bool()>& ask)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return;
    // Created before the first undo record, so that the cleanup covers the code after it.
    const TTopologyCommandEnd finish(ClearRunLists);
    try {
        // Objects are appended with rising indices, so those made by this run are n0 + 1 and up.
        // With 20 before and 23 after, they are 21 to 23.
        const uint32_t n0 = kmd->nIndex;
        BeginTopologyStep();
        ClearRunLists();
        if (IsFunctionEnabled()) {
            // An empty ask counts as consent. A refusal leaves before a line has been touched.
            if (ask && !ask())
                return;
            // Read after ask, so that settings it changes in the map already apply to this run.
            RunSettings = StoredSettings();
            LongWork::ShowProgressOnStatusBar(QString(), s_ObjDone, int(SelectedObjectCount), 1, true);
            UserAbort = false;
            InsertIntersectionsOfLines(RunSettings.Touch);
        }
        // The undo record for appended objects is stored while exactly the live new objects are
        // selected, so the old selection has to go first.
        ObjectIteration::DeselectAllObjects();
        for (uint32_t l = n0 + 1; l <= kmd->nIndex; ++l)
            if (const TObjectIndex* e = kmd->Entry(l); e && e->IsLive())
                ObjectIteration::ToggleObjectSelection(l);
        Check::GetSelectionExtent();
        Undo::UndoEnabled = true;
        Undo::StoreUndo(Undo::u_AppendMulti, 0, 0, 0);
        if (Undo::UndoRedoButtonsHook)
            Undo::UndoRedoButtonsHook();
        // Finally the lines of the run and their pieces become the selection. This must happen
        // before finish clears IntersectionLineList.
        ObjectIteration::SelectObjectsFromCardinalList(IntersectionLineList);
        Check::GetSelectionExtent();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("IntersectionDlg.Command"), QString::fromUtf8(e.what()));
    }
}

}
