// Overshoot.cpp — removing overshoots and undershoots of line ends.
#include "geometry/Overshoot.h"

#include <cmath>
#include <exception>

#include "document/Check.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "geometry/Bezier.h"
#include "geometry/Calc.h"
#include "geometry/Intersection.h"
#include "languages/Strings.h"
#include "settings/Settings.h"

namespace Overshoot {

// Row i of this list, of OvershootCrossPtList and of UndershootPtList belongs to the same line.
// RunOvershootPass clears all three at its start and appends one row to both record lists per
// line, so the three must grow together.
std::vector<uint32_t> LineList;
std::vector<std::vector<TOvershootCrossPt>> OvershootCrossPtList;
std::vector<std::vector<TUndershootPt>> UndershootPtList;
// AddCrossPointToList only appends, so ExaminePair empties both crossing lists at the start of
// each round. Entry c of one belongs to entry c of the other.
std::vector<TPoint> CrossPointList;
std::vector<uint32_t> CrossVertexList;
int32_t Mode = 0;
// Distances are tested with a strict less-than against this value, so at 0 no end counts as near
// and nothing is found. It must be set before RunOvershootPass, because the search boxes and
// extensions use it too.
int32_t Tolerance = 0;

namespace {

constexpr double Pi = 3.14159265358979323846;
// 0.10 mm: ends this close to an end of the other line are a joint, not a gap.
constexpr int32_t JointDistance = 10;

// The end found by the last search and the per-pair flags of each end.
TOvershootType FoundEnd = noOvershoot;
TPoint FoundPoint{};
// A set flag closes that end of A for the rest of the pair. ExaminePair resets all four for a new
// pair and sets one when it records a finding, so the next round moves on to the other end.
bool StartOvershootFlag = false, EndOvershootFlag = false;
bool StartUndershootFlag = false, EndUndershootFlag = false;

void Log(const char* where, const std::exception& e)
{
    SilentErrorLog(QLatin1String(where) + QLatin1Char(' ') + QString::fromUtf8(e.what()));
}

// A curve takes four items: its start vertex at k, two control points and its end vertex at k + 3.
// The bounds test comes first so that the flags are not read past the last item.
bool CurveAt(const TZelkObject& o, uint32_t k)
{
    return k + 3 < o.nItem && o.IsBez1Flag(k + 1) && o.IsBez2Flag(k + 2);
}

// One finding of either kind closes an end, so it cannot be both cut and moved because of the same
// other line.
bool StartOpen() { return !StartOvershootFlag && !StartUndershootFlag; }
bool EndOpen() { return !EndOvershootFlag && !EndUndershootFlag; }

// L units beyond the end vertex P, away from its neighbour Q, enough to reach
// the segment a..b that lies d away.
TPoint ExtensionPoint(TPoint P, TPoint Q, TPoint a, TPoint b, int32_t d)
{
    const double alpha = Calc::GetLineAngle(P, Q);
    const double beta = std::fabs(Calc::GetAngleBetweenLines(P, Q, a, b));
    // Seen at angle beta, a gap d needs d / sin(beta) along the line, and half the tolerance is
    // added as reserve. With d = 100, beta = 30 degrees and a tolerance of 512 this gives 200 +
    // 256 = 456. Near parallel the sine would blow the length up, so below 0.2 radians it is half
    // the tolerance plus 50 whatever d is.
    const double length = beta > 0.2 ? std::nearbyint(d / std::sin(beta) + Tolerance * 0.5)
                                     : std::nearbyint(Tolerance * 0.5 + 50);
    return Calc::GetPointByDistanceAndAngle(P, length, alpha + Pi, 0);
}

// Halves the curve recursively and lowers best wherever a small enough piece lies nearer to p. The
// result is approximate: a leaf counts as the midpoint between its two ends, not as the exact
// curve.
void MinDistanceRec(TPoint p, TPoint p0, TPoint p1, TPoint p2, TPoint p3, int32_t tol, int depth, int32_t& best)
{
    const int32_t x1 = std::min({p0.x, p1.x, p2.x, p3.x}), x2 = std::max({p0.x, p1.x, p2.x, p3.x});
    const int32_t y1 = std::min({p0.y, p1.y, p2.y, p3.y}), y2 = std::max({p0.y, p1.y, p2.y, p3.y});
    // A curve stays inside the box around its four control points, so a piece whose box, widened
    // by tol, misses p has no point within tol and can be dropped whole.
    if (p.x < x1 - tol || p.x > x2 + tol || p.y < y1 - tol || p.y > y2 + tol)
        return;
    // A piece is small enough once its box is at most 1024 units both ways. The depth limit ends
    // the recursion for huge curves whose pieces would still be larger.
    if (depth > 14 || (x2 - x1 <= 1024 && y2 - y1 <= 1024)) {
        // The sum is formed in 64 bits because two large coordinates could overflow 32.
        const TPoint m{int32_t((int64_t(p0.x) + p3.x) / 2), int32_t((int64_t(p0.y) + p3.y) / 2)};
        best = std::min(best, Calc::GetPoint2PointDistance(p, m));
        return;
    }
    TPoint a, b, c, ab, bc, mid;
    Bezier::MidPoint(p0, p1, a);
    Bezier::MidPoint(p1, p2, b);
    Bezier::MidPoint(p2, p3, c);
    Bezier::MidPoint(a, b, ab);
    Bezier::MidPoint(b, c, bc);
    Bezier::MidPoint(ab, bc, mid);
    MinDistanceRec(p, p0, a, ab, mid, tol, depth + 1, best);
    MinDistanceRec(p, mid, bc, c, p3, tol, depth + 1, best);
}

// The distance of p to B's segment or curve at k, in the measures of the search.
int32_t DistanceToPiece(TPoint p, const TZelkObject& B, uint32_t k)
{
    if (CurveAt(B, k))
        return GetPoint2BezierMinDistance(p, B.Poly, k, Tolerance);
    return GetPoint2SegmentMinDistance(p, B.Poly[k], B.Poly[k + 1], Tolerance);
}

bool NearB(TPoint p, const TZelkObject& B)
{
    // Control points start no piece and are skipped. Writing k + 1 < nItem instead of k < nItem -
    // 1 keeps the unsigned count from wrapping when B is empty.
    for (uint32_t k = 0; k + 1 < B.nItem; ++k)
        if (!B.IsBezFlag(k) && DistanceToPiece(p, B, k) < Tolerance)
            return true;
    return false;
}

// One vertex away from B is enough to fail. Control points of A are not tested, and an empty range
// yields true, so callers must pass a range that includes the vertices they care about.
bool RangeNearB(const TZelkObject& A, const TZelkObject& B, uint32_t first, uint32_t last)
{
    for (uint32_t v = first; v <= last && v < A.nItem; ++v)
        if (!A.IsBezFlag(v) && !NearB(Calc::GetPointWithoutFlags(A.Poly[v]), B))
            return false;
    return true;
}

// Mode 2: where the extended end of A meets B's piece at k; nearer finds win.
void FindUndershootPoint(TZelkObject& A, const TZelkObject& B, uint32_t k, bool start, TPoint ext, bool& first,
                         bool& r)
{
    const bool curve = CurveAt(B, k);
    const TPoint end = start ? A.Poly[0] : A.Poly[A.nItem - 1];
    TPoint x;
    bool hit = false;
    if (curve) {
        // The crossing routine for curves takes its straight segment from an object by index, so
        // the extension is put into A for the duration of the call. Inserted at 0 it makes segment
        // 0 run from ext to the old start; inserted at n it makes segment n - 1 run from the old
        // end to ext. Deleting it again restores A's item count and indices for the next piece of
        // B.
        const uint32_t n = A.nItem;
        if (start) {
            A.InsertPointAtIndex(ext, 0, 0, 0);
            hit = Intersection::LineBezierCrossPoints(A, &B, 0, k, x, true);
            A.DeleteItem(0);
        } else {
            A.InsertPointAtIndex(ext, n, 0, 0);
            hit = Intersection::LineBezierCrossPoints(A, &B, n - 1, k, x, true);
            A.DeleteItem(n);
        }
    } else {
        hit = Intersection::SegmentCross(end, ext, B.Poly[k], B.Poly[k + 1], x, true);
    }
    if (!hit)
        return;
    // The first find for an end is taken without comparing, because FoundPoint may still hold a
    // point from the other end or from an earlier pair.
    if (first || Calc::GetPoint2PointDistance(x, end) < Calc::GetPoint2PointDistance(FoundPoint, end))
        FoundPoint = Calc::GetPointWithoutFlags(x);
    first = false;
    FoundEnd = start ? startOvershoot : endOvershoot;
    r = true;
}

}

bool CheckOvershootSelection()
{
    try {
        if (!CurrentKmd)
            return false;
        return Intersection::TwoOrMoreSelectedLines();
    } catch (const std::exception& e) {
        Log("Overshoot.CheckOvershootSelection", e);
        return false;
    }
}

int32_t GetPoint2BezierMinDistance(TPoint p, const TDPoly& poly, uint32_t k, int32_t tol)
{
    // The search can only lower this start value, so the result never exceeds 8 * tol, and a curve
    // that is out of reach yields exactly that.
    int32_t best = 8 * tol;
    auto pure = [&poly, k](uint32_t d) { return Calc::GetPointWithoutFlags(poly[k + d]); };
    MinDistanceRec(Calc::GetPointWithoutFlags(p), pure(0), pure(1), pure(2), pure(3), tol, 1, best);
    return best;
}

// Walks sample points along the segment at whole-unit distances from a, and keeps the smallest
// distance found. The result never exceeds tol, which therefore also means "not near".
int32_t GetPoint2SegmentMinDistance(TPoint p, TPoint a, TPoint b, int32_t tol)
{
    p = Calc::GetPointWithoutFlags(p);
    a = Calc::GetPointWithoutFlags(a);
    b = Calc::GetPointWithoutFlags(b);
    const int32_t n = Calc::GetPoint2PointDistance(a, b);
    // A segment without length has nothing to sample and would divide by zero below; it counts as
    // out of reach.
    if (n <= 0)
        return tol;
    int32_t best = tol;
    // The step is at least 1 so that the walk also advances at tolerance 0. 64 bits keep s from
    // overflowing near the end of a very long segment.
    const int64_t step = std::max(tol, 1);
    double t = 1.0 / n;
    for (int64_t s = 1; t < 1;) {
        t = double(s) / n;
        const TPoint sample{int32_t(std::nearbyint(a.x + t * (double(b.x) - a.x))),
                            int32_t(std::nearbyint(a.y + t * (double(b.y) - a.y)))};
        const int32_t h = Calc::GetPoint2PointDistance(p, sample);
        // Moving on by tol changes the distance by about tol at most, so from beyond 2 * tol the
        // walk cannot jump over a place nearer than tol. With tol 512 and h 1500 the next sample
        // is still roughly 988 or more away. Closer in, it goes unit by unit to find the least
        // distance.
        if (h > 2 * tol) {
            s += step;
        } else {
            best = std::min(best, h);
            ++s;
        }
    }
    return best;
}

void AddCrossPointToList(TPoint point, uint32_t segment)
{
    try {
        CrossPointList.push_back(point);
        CrossVertexList.push_back(segment);
    } catch (const std::exception& e) {
        Log("Overshoot.AddCrossPointToList", e);
    }
}

// Mode 1 returns at the first piece of B that has an open end of A within the tolerance. Mode 2
// goes through all pieces and returns true only if an extended end really meets one. The end is
// reported through FoundEnd, which is left as it was when nothing is found.
bool CheckOvershoot(TZelkObject& A, const TZelkObject& B, uint32_t first, uint32_t last, bool rangeMode,
                    TPoint& extension, TPoint& found)
{
    if (rangeMode)
        return RangeNearB(A, B, first, last);
    bool r = false;
    try {
        if (A.nItem < 2)
            return false;
        bool firstStart = true, firstEnd = true;
        for (uint32_t k = 0; k + 1 < B.nItem; ++k) {
            if (B.IsBezFlag(k))
                continue;
            const uint32_t n = A.nItem;
            const TPoint s0 = A.Poly[0], s1 = A.Poly[1], e0 = A.Poly[n - 1], e1 = A.Poly[n - 2];
            const TPoint bEnd = B.Poly[k + 1];
            // A's open start or end at distance d of B's piece k: its extension;
            // true when that is all mode 1 asks, else its undershoot point.
            auto reached = [&](bool start, int32_t d) {
                extension = ExtensionPoint(start ? s0 : e0, start ? s1 : e1, B.Poly[k], bEnd, d);
                if (Mode == 1) {
                    FoundEnd = start ? startOvershoot : endOvershoot;
                    return true;
                }
                // Returning false keeps the scan going, since a later piece of B may meet the
                // extension nearer to the end; success is noted in r.
                FindUndershootPoint(A, B, k, start, extension, start ? firstStart : firstEnd, r);
                return false;
            };
            if (CurveAt(B, k)) {
                const int32_t ds = GetPoint2BezierMinDistance(s0, B.Poly, k, Tolerance);
                if (ds < Tolerance && StartOpen()) {
                    if (reached(true, ds))
                        return true;
                } else {
                    const int32_t de = GetPoint2BezierMinDistance(e0, B.Poly, k, Tolerance);
                    if (de < Tolerance && EndOpen() && reached(false, de))
                        return true;
                }
                continue;
            }
            const LRect seg = Calc::GetSegmentRect(B.Poly, int32_t(k));
            auto square = [](TPoint c) {
                const TPoint p = Calc::GetPointWithoutFlags(c);
                return LRect{p.x - Tolerance, p.y - Tolerance, p.x + Tolerance, p.y + Tolerance};
            };
            // If the square of half-width Tolerance around the end misses the segment's rectangle,
            // the end is farther away than the tolerance, so the costly sampling is skipped
            // without losing a find.
            if (LRectsIntersect(square(s0), seg)) {
                const int32_t ds = GetPoint2SegmentMinDistance(s0, B.Poly[k], bEnd, Tolerance);
                if (ds < Tolerance && StartOpen() && reached(true, ds))
                    return true;
            }
            if (LRectsIntersect(square(e0), seg)) {
                const int32_t de = GetPoint2SegmentMinDistance(e0, B.Poly[k], bEnd, Tolerance);
                if (de < Tolerance && EndOpen() && reached(false, de))
                    return true;
            }
        }
    } catch (const std::exception& e) {
        Log("Overshoot.CheckOvershoot", e);
    }
    // Only meaningful when the result is true: otherwise FoundPoint may come from an earlier pair.
    // Mode 1 and range mode return before this and leave found untouched.
    found = FoundPoint;
    return r;
}

// Needs FoundEnd from a preceding CheckOvershoot and the crossing lists filled for the same pair.
// A crossing is accepted when the whole stretch of A from the found end to it stays near B, so a
// line that runs far past B is not cut.
bool CheckRealOvershoot(TZelkObject& A, const TZelkObject& B, int32_t& vertexIndex, TPoint& point)
{
    try {
        if (FoundEnd == noOvershoot || A.nItem < 2 || B.nItem < 2)
            return false;
        TPoint ext, found;
        const TPoint b0 = B.Poly[0], b1 = B.Poly[B.nItem - 1];
        // An end of A this close to an end of B is a joint between two lines and must not be cut.
        auto apart = [&](TPoint p) {
            return !Calc::IsPointWithinDistance(p, b0, JointDistance) && !Calc::IsPointWithinDistance(p, b1, JointDistance);
        };
        bool accepted = false;
        if (FoundEnd == startOvershoot && !StartOvershootFlag) {
            if (!apart(A.Poly[0]))
                return false;
            for (size_t c = 0; c < CrossPointList.size(); ++c) {
                const uint32_t s = CrossVertexList[c];
                // With a crossing on segment 2, vertices 0, 1 and 2 must all lie near B, the same
                // ones the cut will drop. The loop does not stop at a success, so the last
                // accepted entry wins.
                if (CheckOvershoot(A, B, 0, s, true, ext, found)) {
                    vertexIndex = int32_t(s);
                    point = CrossPointList[c];
                    accepted = true;
                }
            }
        } else if (FoundEnd == endOvershoot && !EndOvershootFlag) {
            if (!apart(A.Poly[A.nItem - 1]))
                return false;
            for (size_t c = CrossPointList.size(); c-- > 0;) {
                const uint32_t s = CrossVertexList[c];
                // The first vertex after the crossed piece: for s = 5 that is 6 on a straight
                // segment and 8 on a curve, whose two control points are stepped over.
                const uint32_t e = s + 1 < A.nItem && A.IsBezFlag(s + 1) ? s + 3 : s + 1;
                if (CheckOvershoot(A, B, e, A.nItem - 1, true, ext, found)) {
                    vertexIndex = int32_t(e);
                    point = CrossPointList[c];
                    accepted = true;
                }
            }
        }
        return accepted;
    } catch (const std::exception& e) {
        Log("Overshoot.CheckRealOvershoot", e);
        return false;
    }
}

bool CheckUndershoot(const TZelkObject& A, const TZelkObject& B, TOvershootType end)
{
    try {
        if (end == noOvershoot || A.nItem < 2 || B.nItem < 2)
            return false;
        const uint32_t n = A.nItem, m = B.nItem;
        const TPoint P = end == startOvershoot ? A.Poly[0] : A.Poly[n - 1];
        const TPoint Q = end == startOvershoot ? A.Poly[1] : A.Poly[n - 2];
        TPoint x;
        auto free = [&](TPoint bEnd, TPoint bNext) {
            // An end segment that already crosses B's first or last segment is not a gap either,
            // so moving the end would be wrong there.
            return !Calc::IsPointWithinDistance(P, bEnd, JointDistance)
                && !Intersection::SegmentCross(P, Q, bEnd, bNext, x, false);
        };
        // Both ends of B: an end of A at one of B's ends is a joint, not a gap.
        return free(B.Poly[0], B.Poly[1]) && free(B.Poly[m - 1], B.Poly[m - 2]);
    } catch (const std::exception& e) {
        Log("Overshoot.CheckUndershoot", e);
        return false;
    }
}

namespace {

// Step C: the findings of one pair for row i.
void ExaminePair(TZelkObject& A, TZelkObject& B, uint32_t la, uint32_t lb, size_t row)
{
    StartOvershootFlag = EndOvershootFlag = StartUndershootFlag = EndUndershootFlag = false;
    FoundEnd = noOvershoot;
    // After an undershoot is recorded, recheck forces one more round even if CheckOvershoot finds
    // nothing, and undershootMark makes that round look for crossings although the mode is 2.
    bool recheck = false, undershootMark = false;
    // Each round closes an end or stops; four ends' worth is the most it can take.
    for (int round = 0; round < 8; ++round) {
        CrossPointList.clear();
        CrossVertexList.clear();
        TPoint ext, found;
        const bool r = CheckOvershoot(A, B, 0, 0, false, ext, found);
        if (!r && !recheck)
            return;
        recheck = false;
        if ((RemoveOvershoots && Mode == 1) || undershootMark) {
            Intersection::GetLineCrossPoints(A, B, la, lb, false, false, AddCrossPointToList);
            if (!CrossPointList.empty()) {
                int32_t v = 0;
                TPoint x;
                if (!CheckRealOvershoot(A, B, v, x))
                    return;
                if (FoundEnd == startOvershoot && !StartOvershootFlag) {
                    OvershootCrossPtList[row].push_back({v, x, startOvershoot});
                    StartOvershootFlag = true;
                } else if (FoundEnd == endOvershoot && !EndOvershootFlag) {
                    OvershootCrossPtList[row].push_back({v, x, endOvershoot});
                    EndOvershootFlag = true;
                }
                undershootMark = false;
                continue;
            }
        }
        if (!(RemoveUndershoots && Mode == 2 && CheckUndershoot(A, B, FoundEnd)))
            return;
        if (FoundEnd == startOvershoot && !StartUndershootFlag && !StartOvershootFlag) {
            UndershootPtList[row].push_back({FoundPoint, startOvershoot});
            StartUndershootFlag = true;
        } else if (FoundEnd == endOvershoot && !EndUndershootFlag && !EndOvershootFlag) {
            UndershootPtList[row].push_back({FoundPoint, endOvershoot});
            EndUndershootFlag = true;
        } else {
            return;
        }
        recheck = undershootMark = true;
    }
}

// SaveObject is given just the index, so the changed line is handed over through LMain.
void SaveLine(TZelkObject& A, uint32_t l)
{
    LMain.CopyFrom(A);
    CurrentKmd->SaveObject(l, false, true);
}

// Step I: the shortest cut at each end; returns whether A changed.
bool CorrectOvershoots(TZelkObject& A, uint32_t l, const std::vector<TOvershootCrossPt>& records)
{
    const TOvershootCrossPt* start = nullptr;
    const TOvershootCrossPt* end = nullptr;
    int32_t startDist = 0, endDist = 0;
    for (const TOvershootCrossPt& r : records) {
        if (r.VertexIndex < 0 || uint32_t(r.VertexIndex) >= A.nItem)
            continue;
        const int32_t d = Calc::GetPoint2PointDistance(A.Poly[r.VertexIndex], r.Point);
        if (d >= Tolerance)
            continue;
        // An end already on the crossing sticks out by nothing: cutting would only drop its flags.
        const bool atEnd = r.overshootType == startOvershoot ? r.VertexIndex == 0 : uint32_t(r.VertexIndex) + 1 == A.nItem;
        if (atEnd && IsSamePoint(A.Poly[r.VertexIndex], r.Point))
            continue;
        // The record nearest the line's own end wins, so that as little as possible is removed. Of
        // start records at vertex 3 with distance 40 and vertex 1 with distance 90, vertex 1 is
        // taken; the distance decides only between equal vertices. For the end, the highest index
        // wins.
        if (r.overshootType == startOvershoot
            && (!start || r.VertexIndex < start->VertexIndex
                || (r.VertexIndex == start->VertexIndex && d < startDist))) {
            start = &r;
            startDist = d;
        } else if (r.overshootType == endOvershoot
                   && (!end || r.VertexIndex > end->VertexIndex
                       || (r.VertexIndex == end->VertexIndex && d < endDist))) {
            end = &r;
            endDist = d;
        }
    }
    // Cutting both ends to one and the same point could leave a line without extent, so neither is
    // cut.
    if (start && end && start->Point.x == end->Point.x && start->Point.y == end->Point.y)
        start = end = nullptr;
    int32_t shift = 0;
    if (start) {
        uint32_t v = uint32_t(start->VertexIndex);
        const uint32_t before = A.nItem;
        uint32_t x;
        // x is the index of the crossing after insertion: right behind v on a straight segment,
        // behind two new control points on a curve. All items before it are dropped, which makes
        // the crossing the new start.
        if (CurveAt(A, v)) {
            Intersection::AddBezierPoint(A, l, v, start->Point, false);
            x = v + 3;
        } else {
            Intersection::AddLinePoint(A, l, v, start->Point, false);
            x = v + 1;
        }
        const int32_t inserted = int32_t(A.nItem) - int32_t(before);
        std::move(A.Poly.begin() + x, A.Poly.begin() + A.nItem, A.Poly.begin());
        A.nItem -= x;
        // Example: 10 items, a cut on the straight segment at v = 2. One item is inserted, x is 3
        // and 8 items remain; shift is 1 - 3 = -2, so an end record at 8 now means item 6.
        shift = inserted - int32_t(x);
    }
    if (end) {
        // The start's cut moved the items of the end record.
        const int32_t shifted = end->VertexIndex + shift;
        // An index of 0 or less means that the start's cut has already removed the place where the
        // end would be cut.
        if (shifted > 0 && uint32_t(shifted) < A.nItem) {
            const uint32_t v = uint32_t(shifted);
            uint32_t x;
            // The record names the first vertex after the crossing, so a curve begins three items
            // earlier and a segment one. In both cases the inserted crossing lands at index v, and
            // shortening nItem drops everything behind it.
            if (v >= 3 && A.IsBezFlag(v - 1) && CurveAt(A, v - 3)) {
                uint32_t s = v - 3;
                Intersection::AddBezierPoint(A, l, s, end->Point, false);
                x = v;
            } else {
                Intersection::AddLinePoint(A, l, v - 1, end->Point, false);
                x = v;
            }
            A.nItem = x + 1;
        }
    }
    return start || end;
}

// Step J: each end onto its nearest undershoot point, keeping its flags.
bool CorrectUndershoots(TZelkObject& A, const std::vector<TUndershootPt>& records)
{
    if (A.nItem < 2)
        return false;
    const uint32_t last = A.nItem - 1;
    const TUndershootPt* start = nullptr;
    const TUndershootPt* end = nullptr;
    int32_t startDist = 0, endDist = 0;
    for (const TUndershootPt& r : records) {
        const bool isStart = r.overshootType == startOvershoot;
        const int32_t d = Calc::GetPoint2PointDistance(A.Poly[isStart ? 0 : last], r.Point);
        if (d >= Tolerance)
            continue;
        if (isStart && (!start || d < startDist)) {
            start = &r;
            startDist = d;
        } else if (!isStart && r.overshootType == endOvershoot && (!end || d < endDist)) {
            end = &r;
            endDist = d;
        }
    }
    // Moving both ends to one point would join them there, so only the nearer end moves; on a tie
    // it is the end vertex.
    if (start && end && start->Point.x == end->Point.x && start->Point.y == end->Point.y) {
        if (startDist < endDist)
            end = nullptr;
        else
            start = nullptr;
    }
    auto moveTo = [&A](uint32_t i, TPoint p) {
        const TPoint old = A.Poly[i];
        // The bits outside CoordinateMask carry the vertex flags. They are kept from the old
        // vertex while the coordinate bits come from the new point.
        A.Poly[i] = {(p.x & CoordinateMask) | (old.x & ~CoordinateMask), (p.y & CoordinateMask) | (old.y & ~CoordinateMask)};
    };
    if (start)
        moveTo(0, start->Point);
    if (end)
        moveTo(last, end->Point);
    return start || end;
}

}

// Works in two phases: first all pairs are examined, then the lines are corrected. Saving a line
// during the search would change the geometry that later pairs are compared with.
bool RunOvershootPass()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return true;
    LineList.clear();
    OvershootCrossPtList.clear();
    UndershootPtList.clear();
    ObjectIteration::FirstSelectedObject();
    while (ObjectIteration::NextSelectedObject())
        if (MainObjectIndex.ObjType == otLine)
            LineList.push_back(MainObjectIndex.Index);
    if (LineList.empty())
        return true;
    TZelkObject A, B;
    for (size_t i = 0; i < LineList.size(); ++i) {
        OvershootCrossPtList.emplace_back();
        UndershootPtList.emplace_back();
        const TObjectIndex* ea = kmd->Entry(LineList[i]);
        if (ea && ea->IsLive()) {
            const LRect search{ea->rc.x1 - Tolerance, ea->rc.y1 - Tolerance, ea->rc.x2 + Tolerance,
                               ea->rc.y2 + Tolerance};
            // Both orders of a pair come up, since ExaminePair looks at the ends of its first line
            // only. The box of line i is widened by the tolerance so that a line just short of
            // touching still qualifies.
            for (size_t j = 0; j < LineList.size(); ++j) {
                const TObjectIndex* eb = kmd->Entry(LineList[j]);
                if (j == i || !eb || !eb->IsLive() || !LRectsIntersect(search, eb->rc))
                    continue;
                if (!kmd->GetObject(LineList[i], A, false) || !kmd->GetObject(LineList[j], B, false))
                    continue;
                ExaminePair(A, B, LineList[i], LineList[j], i);
            }
        }
        LongWork::Progress(int(i) + 1, int(i) + 1);
        LongWork::TestAbort();
        // Stopping here leaves the map as it was before this pass, because nothing has been saved
        // yet. The correction loop below has no such exit.
        if (UserAbort)
            return false;
    }
    for (size_t i = 0; i < LineList.size(); ++i) {
        if (OvershootCrossPtList[i].empty() && UndershootPtList[i].empty())
            continue;
        if (!kmd->GetObject(LineList[i], A, false))
            continue;
        // Both corrections must run, so their results are stored first; joining the calls with ||
        // would skip the second after a cut. The line is then saved once for both.
        const bool cut = CorrectOvershoots(A, LineList[i], OvershootCrossPtList[i]);
        const bool moved = CorrectUndershoots(A, UndershootPtList[i]);
        if (cut || moved)
            SaveLine(A, LineList[i]);
    }
    return true;
}

void RemoveOvershootsCommand(const std::function<bool()>& ask)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return;
    const Intersection::TTopologyCommandEnd finish([] {
        if (Undo::UndoRedoButtonsHook)
            Undo::UndoRedoButtonsHook();
        CrossPointList.clear();
        CrossVertexList.clear();
    });
    try {
        LongWork::ShowProgressOnStatusBar(QString(), s_ObjDone, int(SelectedObjectCount), 1, true);
        // Cleared before the passes, because RunOvershootPass gives up as soon as it sees the flag
        // set.
        UserAbort = false;
        Mode = 0;
        Intersection::BeginTopologyStep();
        if (!CheckOvershootSelection())
            return;
        if (ask && !ask())
            return;
        // Read after ask, which may have changed the settings. A setting of 2 becomes 512
        // coordinate units.
        Tolerance = OvershootTolerance * 256;
        // Undershoots go first. The overshoot pass builds its list anew and loads the lines again,
        // so it works on the moved ends, and an abort in the first pass skips it.
        if (RemoveUndershoots) {
            Mode = 2;
            if (!RunOvershootPass())
                return;
        }
        if (RemoveOvershoots) {
            Mode = 1;
            RunOvershootPass();
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Overshoot.RemoveOvershootsCommand"), QString::fromUtf8(e.what()));
    }
}

}
