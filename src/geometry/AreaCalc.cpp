// AreaCalc.cpp — rings, inside tests, orientation, holes and area size.
#include "geometry/AreaCalc.h"

#include <cmath>
#include <exception>

#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "geometry/Bezier.h"
#include "geometry/Calc.h"

namespace AreaCalc {

// Each thread has its own ring table, which ClarifyHoles still uses while its callback runs, so a
// callback must not start another ClarifyHoles.
thread_local std::vector<TRingInfo> Rings;
thread_local constinit int32_t nRings = 0;

namespace {

// -256 is 0xFFFFFF00: it keeps the coordinate and clears the low byte with the flags, so 0x1203
// becomes 0x1200.
constexpr int32_t Mask = -256;

inline bool IsHole(const TPoint& p) { return (p.y & HoleFlag) != 0; }
inline bool IsBez1(const TPoint& p) { return (p.x & Bez1Flag) != 0; }
inline bool IsBez2(const TPoint& p) { return (p.x & Bez2Flag) != 0; }
inline bool IsControl(const TPoint& p) { return (p.x & (Bez1Flag | Bez2Flag)) != 0; }
inline TPoint Clean(TPoint p) { return TPoint{p.x & Mask, p.y & Mask}; }

// The index after the ring that starts at start.
int32_t RingEnd(const TDPoly& poly, int32_t n, int32_t start) {
    // Starting one past start keeps the flag on the ring's own first vertex from ending the
    // search, and loops from ring to ring move on by at least one vertex.
    int32_t e = start + 1;
    while (e < n && !IsHole(poly[e]))
        ++e;
    return e;
}

// Whether the edge a-b crosses the horizontal ray to the left of pt.
inline bool Crosses(TPoint pt, TPoint a, TPoint b) {
    a = Clean(a);
    b = Clean(b);
    // A vertex exactly at pt.y counts as not below it. With pt.y 512, the edges 256 to 512 and 512
    // to 768 together give one crossing, not two, and a level edge is rejected before its x is
    // asked for.
    return (a.y < pt.y) != (b.y < pt.y) && Calc::GetLineXAtY(a, b, pt.y) <= pt.x;
}

// The buffer is an open chain of count - 1 edges; a closing edge counts only if the caller put it
// there.
int32_t CountCrossings(TPoint pt, const TDPoly& buf, int32_t count) {
    int32_t crossings = 0;
    for (int32_t k = 0; k + 1 < count; ++k)
        if (Crosses(pt, buf[k], buf[k + 1]))
            ++crossings;
    return crossings;
}

bool HasControlPoints(const TDPoly& poly, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        if (IsControl(poly[i]))
            return true;
    return false;
}

// Grows the buffer but leaves nFlatPoly alone; the caller sets the count.
inline void PutFlat(int32_t index, TPoint p) {
    GeoBuffers::EnsureCapacity(FlatPoly, index + 1);
    FlatPoly[index] = p;
}

// Puts the edge from vertex i (or the curve starting there, flattened) into FlatPoly.
void BufferCurve(const TDPoly& poly, int32_t i) {
    PutFlat(0, poly[i]);
    nFlatPoly = Bezier::FlattenBezier(poly, FlatPoly, i, 1, 4, 4, false) + 1;
}

// The doubled signed area term of the edge a-b, flag bytes left out.
inline double EdgeSum(TPoint a, TPoint b, double x0) {
    a = Clean(a);
    b = Clean(b);
    // Twice the signed area between the edge and the vertical line at x0. Over a closed ring x0
    // cancels out; choosing it near the ring keeps the products small and the sum precise. Working
    // in double avoids int32 overflow.
    return (double(b.y) - a.y) * (double(a.x) + b.x - 2 * x0);
}

double RingSum(const TDPoly& buf, int32_t count, double x0) {
    double s = 0;
    for (int32_t k = 0; k + 1 < count; ++k)
        s += EdgeSum(buf[k], buf[k + 1], x0);
    return s;
}

void DeleteVertex(TDPoly& poly, int32_t& n, int32_t index, int32_t ringFirst) {
    // Read before the shift overwrites the vertex. If the flag were not passed on to the next
    // vertex, the hole would merge with the ring before it.
    const bool hole = index == ringFirst && IsHole(poly[index]);
    for (int32_t k = index; k + 1 < n; ++k)
        poly[k] = poly[k + 1];
    --n;
    if (hole && index < n)
        poly[index].y |= HoleFlag;
}

// Removes the spikes of one ring; returns its new vertex count.
int32_t RemoveRingSpikes(TDPoly& poly, int32_t& n, int32_t f, int32_t c) {
    // Points up to 256 apart, one map unit, count as the same place. del lowers n and c together,
    // so last() follows the ring's current end.
    auto apart = [&poly](int32_t a, int32_t b) { return Calc::GetPoint2PointDistance(poly[a], poly[b]) > 256; };
    auto del = [&](int32_t index) {
        DeleteVertex(poly, n, index, f);
        --c;
    };
    auto last = [&]() { return f + c - 1; };
    // The first vertex is a spike's tip when its neighbours, the second and the last, meet. The
    // next loop does the same for the last vertex.
    while (c > 2 && apart(f, last()) && !apart(f + 1, last()))
        del(f);
    while (c > 2 && apart(f, last()) && !apart(f, last() - 1))
        del(last());
    // In a ring that repeats its first point, that point can itself be the tip: A B C D B A
    // becomes B C D B, which is still closed.
    while (c > 3 && !apart(f, last()) && Calc::GetPoint2PointDistance(poly[f + 1], poly[last() - 1]) == 0) {
        del(last());
        del(f);
    }
    for (int32_t i = last() - 2; i >= f && c > 2; --i) {
        // Deletions shorten the ring, so i is pulled back to keep i + 2 inside it. In a ring of 6
        // from index 0, deleting at i = 3 leaves last() at 3, and the next i, 2, becomes 1.
        i = std::min(i, last() - 2);
        if (i < f)
            break;
        // When i and i + 2 meet, i + 1 is a tip. The higher index is deleted first so that the
        // lower one stays valid.
        if (!apart(i, i + 2)) {
            del(i + 2);
            del(i + 1);
        }
    }
    if (c >= 4)
        for (int32_t i = last() - 3; i >= f && c > 3; --i) {
            i = std::min(i, last() - 3);
            if (i < f)
                break;
            // A spike with a blunt end: i + 1 and i + 2 form the tip, and i + 3 is back at i.
            if (!apart(i, i + 3) && !apart(i + 1, i + 2)) {
                del(i + 3);
                del(i + 2);
                del(i + 1);
            }
        }
    return c;
}

void CopyRing(const TDPoly& src, int32_t first, int32_t count, TDPoly& dst, int32_t& nDst, bool hole) {
    GeoBuffers::EnsureCapacity(dst, int64_t(nDst) + count);
    for (int32_t k = 0; k < count; ++k)
        dst[nDst + k] = src[first + k];
    // The ring's role in the new list decides the flag, whatever it was in the source. This writes
    // to the first copied vertex, so count must be at least 1.
    if (hole)
        dst[nDst].y |= HoleFlag;
    else
        dst[nDst].y &= ~HoleFlag;
    nDst += count;
}

} // namespace

LRect& GetTDPolyCoordinatesExtent(LRect& rect, const TDPoly& poly, int32_t n) {
    // An empty list leaves rect as the caller had it.
    if (n <= 0)
        return rect;
    rect.x1 = rect.x2 = poly[0].x & Mask;
    rect.y1 = rect.y2 = poly[0].y & Mask;
    for (int32_t i = 1; i < n; ++i)
        LRectIncludePoint(rect, poly[i]);
    return rect;
}

int32_t RemoveClosePoints(TDPoly& poly, int32_t n, int32_t dist) {
    // i visits the end points of segments and last is the one handled before, so control points of
    // the curve into i lie between them. out does not overtake i, which allows packing in place.
    int32_t i = 0, out = 0, last = -1;
    while (i < n) {
        const int32_t next = (i < n - 3 && IsBez1(poly[i + 1])) ? i + 3 : i + 1;
        // A vertex stays if it carries flags, ends a curve whose control points were just written,
        // or is the last one before a hole.
        const bool droppable = (poly[i].x & 0xFF) == 0 && (poly[i].y & 0xFF) == 0 &&
                               !(out > 2 && IsBez2(poly[out - 1])) && !(i + 1 < n && IsHole(poly[i + 1]));
        if (droppable && out > 0 && Calc::IsPointWithinDistance(poly[i], poly[out - 1], dist)) {
            // dropped with the control points in front of it
        } else if (droppable && next < n && Calc::IsPointWithinDistance(poly[i], poly[next], dist)) {
            // The curve into i now ends at the following vertex.
            if (next == i + 1)
                for (int32_t k = std::max(last + 1, i - 2); k < i; ++k)
                    if ((k == i - 2 && IsBez1(poly[k])) || (k == i - 1 && IsBez2(poly[k])))
                        poly[out++] = poly[k];
        } else {
            for (int32_t k = last + 1; k <= i; ++k)
                poly[out++] = poly[k];
        }
        last = i;
        i = next;
    }
    return out;
}

int32_t NextRingIndex(const TDPoly& poly, int32_t n, int32_t i) {
    if (i + 1 < n && !IsHole(poly[i + 1]))
        return i + 1;
    // At the end of a ring the walk goes back to its first vertex: with an outer ring 0 to 3 and a
    // hole 4 to 7, index 3 gives 0 and index 7 gives 4.
    int32_t k = i;
    while (k > 0 && !IsHole(poly[k]))
        --k;
    return k;
}

bool IsPointInsideAreaEx(TPoint pt, const TDPoly& poly, int32_t first, int32_t n, int32_t start, bool onlyRing) {
    int32_t i = (onlyRing && start > first) ? start : first;
    int32_t ringFirst = i;
    int32_t crossings = 0;
    while (i < n) {
        if (!onlyRing && i == start) {
            // The ring at start takes no part; what follows it is another ring.
            break;
        }
        if (i == first || IsHole(poly[i]))
            ringFirst = i;
        PutFlat(0, poly[i]);
        nFlatPoly = 1;
        int32_t next = i + 1;
        const bool inReach = onlyRing || start < 0;
        if (i + 3 < n && IsBez1(poly[i + 1]) && (inReach || i + 3 < start)) {
            // Outside the curve's extent the chord gives the same odd or even count as the curve,
            // so flattening is spared.
            if (IsPointInLRect(Bezier::GetBezierExtent(poly, i), pt))
                BufferCurve(poly, i);
            else {
                PutFlat(1, poly[i + 3]);
                nFlatPoly = 2;
            }
            next = i + 3;
        } else if (inReach || i < start) {
            const bool closes = i + 1 >= n || IsHole(poly[i + 1]) || i + 1 == start;
            const TPoint far = closes ? poly[ringFirst] : poly[i + 1];
            // A ring that repeats its first point has a closing edge without length, which is left
            // out.
            if (Calc::GetPoint2PointDistance(far, FlatPoly[0]) != 0) {
                PutFlat(1, far);
                nFlatPoly = 2;
            }
        }
        crossings += CountCrossings(pt, FlatPoly, nFlatPoly);
        i = next;
        // With a start given, one ring is enough; the next hole flag ends the walk.
        if (start >= 0 && i < n && IsHole(poly[i]))
            break;
    }
    return (crossings & 1) != 0;
}

bool IsPointInsideArea(TPoint pt, const TDPoly& poly, int32_t first, int32_t n) {
    return IsPointInsideAreaEx(pt, poly, first, n, -1, false);
}

bool IsPointInsidePolyExceptRing(TPoint pt, const TDPoly& poly, int32_t n, int32_t exceptStart) {
    int32_t crossings = 0;
    int32_t ringFirst = 0;
    int32_t i = 0;
    while (i < n) {
        if (i == exceptStart) {
            // The jump lands on the next ring's flagged first vertex, so ringFirst is set anew
            // there.
            i = RingEnd(poly, n, i);
            continue;
        }
        if (i == 0 || IsHole(poly[i]))
            ringFirst = i;
        if (i + 3 < n && IsBez1(poly[i + 1])) {
            BufferCurve(poly, i);
            crossings += CountCrossings(pt, FlatPoly, nFlatPoly);
            i += 3;
            continue;
        }
        const bool closes = i + 1 >= n || IsHole(poly[i + 1]);
        if (Crosses(pt, poly[i], closes ? poly[ringFirst] : poly[i + 1]))
            ++crossings;
        ++i;
    }
    return (crossings & 1) != 0;
}

bool IsRingInsideArea(const TDPoly& poly, int32_t n, int32_t start) {
    const int32_t end = RingEnd(poly, n, start);
    // A ring alone has no other ring to lie in: every vertex would count as
    // outside. Most areas are one ring, and normalising a whole map asks this
    // of every one of them.
    if (start == 0 && end >= n)
        return false;
    int32_t inside = 0, outside = 0;
    for (int32_t k = start; k < end; ++k) {
        // Control points need not lie on the outline, so they have no vote.
        if (IsControl(poly[k]))
            continue;
        if (IsPointInsidePolyExceptRing(poly[k], poly, n, start))
            ++inside;
        else
            ++outside;
    }
    // Vertices touching another ring may fall either way, hence the vote; a tie counts as outside.
    return inside > outside;
}

bool IsRingInsideMainRing(const TDPoly& poly, int32_t n, int32_t start) {
    if (start <= 0)
        return false;
    const int32_t end = RingEnd(poly, n, start);
    // Each vote walks the main ring, so large lists are sampled: n = 250000 gives a step of 251,
    // at most 200 votes for a ring of 50000 vertices.
    const int32_t step = n <= 100000 ? 1 : n / 1000 + 1;
    int32_t inside = 0, outside = 0;
    for (int32_t k = start; k < end; k += step) {
        if (IsControl(poly[k]))
            continue;
        if (IsPointInsideAreaEx(poly[k], poly, 0, n, start, false))
            ++inside;
        else
            ++outside;
    }
    return inside > outside;
}

bool IsRingCcw(const TDPoly& poly, int32_t n, int32_t start) {
    const int32_t end = RingEnd(poly, n, start);
    const double x0 = poly[start].x;
    double sum = 0;
    for (int32_t k = start; k + 1 < end; ++k)
        sum += (double(poly[k + 1].y) - poly[k].y) * (double(poly[k].x) + poly[k + 1].x - 2 * x0);
    const TPoint& l = poly[end - 1];
    const TPoint& f = poly[start];
    sum += (double(f.y) - l.y) * (double(l.x) + f.x - 2 * x0);
    // The square (0,0), (256,0), (256,256), (0,256) sums to 256 * 512 = 131072 and is
    // counter-clockwise. A ring without area gives false. Control points count as plain vertices.
    return sum > 0;
}

void ReverseRing(TDPoly& poly, int32_t n, int32_t start) {
    const int32_t e = RingEnd(poly, n, start) - 1;
    const int32_t len = e - start + 1;
    for (int32_t k = 0; k < len / 2; ++k)
        std::swap(poly[start + k], poly[e - k]);
    // The ring's last vertex takes the segment flags of its closing edge back to
    // the first vertex, never those of the next ring's first vertex.
    const int32_t firstX = poly[start].x, firstY = poly[start].y;
    // The loop must run upwards: vertex j reads flags from later vertices, which still have to be
    // in their old state.
    for (int32_t j = start; j <= e; ++j) {
        int32_t& x = poly[j].x;
        // Reversed, a curve meets its second control point first, so the two marks change places.
        const int32_t bez = x & (Bez1Flag | Bez2Flag);
        x &= ~(Bez1Flag | Bez2Flag);
        if (bez == Bez1Flag)
            x |= Bez2Flag;
        else if (bez == Bez2Flag)
            x |= Bez1Flag;
        int32_t mx, my;
        if (j == e) {
            mx = firstX;
            my = firstY;
        } else {
            // Segment flags sit on the segment's start vertex, so after the swap they are found
            // one vertex further on, or three for a curve. Its nearer control point still has the
            // old Bez2 mark here.
            const int32_t m = (IsBez2(poly[j + 1]) && j + 3 <= e) ? j + 3 : j + 1;
            mx = poly[m].x;
            my = poly[m].y;
        }
        int32_t& y = poly[j].y;
        // Walking the other way exchanges left and right, so each gap flag moves to the other
        // side.
        y = (y & ~RightSidelineGapFlag) | ((mx & LeftSidelineGapFlag) ? RightSidelineGapFlag : 0);
        x = (x & ~(LeftSidelineGapFlag | VirtualGapFlag)) | ((my & RightSidelineGapFlag) ? LeftSidelineGapFlag : 0) |
            (mx & VirtualGapFlag);
    }
    // The swap carried the hole flag to the ring's end; it belongs on the first vertex.
    if (start > 0)
        poly[start].y |= HoleFlag;
    if (e > start)
        poly[e].y &= ~HoleFlag;
}

void AdjustRingDirections(TDPoly& poly, int32_t n) {
    // Equal answers mean a counter-clockwise inner ring or a clockwise outer one, and both need
    // turning. Reversing keeps the ring's bounds, so RingEnd still finds the next ring.
    for (int32_t s = 0; s < n; s = RingEnd(poly, n, s))
        if (IsRingInsideArea(poly, n, s) == IsRingCcw(poly, n, s))
            ReverseRing(poly, n, s);
}

void AdjustRingDirectionsCw(TDPoly& poly, int32_t n) {
    for (int32_t s = 0; s < n; s = RingEnd(poly, n, s))
        if (IsRingInsideArea(poly, n, s) == !IsRingCcw(poly, n, s))
            ReverseRing(poly, n, s);
}

double GetPolyArea(const TDPoly& poly, int32_t n, int32_t start) {
    if (n <= 0)
        return 0;
    const double x0 = poly[0].x & Mask;
    double total = 0;
    int32_t i = start;
    while (i < n) {
        const int32_t ringFirst = i;
        const int32_t end = RingEnd(poly, n, i);
        double ring = 0;
        while (i < end) {
            if (i + 3 < end && IsBez1(poly[i + 1])) {
                BufferCurve(poly, i);
                ring += RingSum(FlatPoly, nFlatPoly, x0);
                // The curve's end vertex is visited next, for the edge that leaves it.
                i += 3;
                continue;
            }
            ring += EdgeSum(poly[i], i + 1 < end ? poly[i + 1] : poly[ringFirst], x0);
            ++i;
        }
        if (start > 0)
            return std::fabs(ring) / 131072.0;
        // Rings are compared with the first ring alone, so the outer ring must come first in the
        // list.
        if (IsRingInsideMainRing(poly, n, ringFirst))
            total -= std::fabs(ring);
        else
            total += std::fabs(ring);
        i = end;
    }
    // 131072 is 2 * 256 * 256: it halves the doubled sum and turns it into square map units. A
    // square of side 25600 sums to 1310720000 and gives 10000, which is 1 square millimetre.
    return total / 131072.0;
}

void ClarifyHoles(TDPoly& poly, int32_t n, const TAreaCallback& callback, double minArea) {
    nRings = 0;
    int32_t lastRingStart = 0;
    TDPoly temp(32768);
    try {
        // 1. Spikes, ring by ring from the last.
        if (!HasControlPoints(poly, n)) {
            std::vector<int32_t> starts;
            for (int32_t s = 0; s < n; s = RingEnd(poly, n, s))
                starts.push_back(s);
            // Deleting shifts only what lies behind, so the starts of earlier rings stay valid.
            // The list is edited in place, while the shorter n stays local to this call.
            for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
                const int32_t s = *it;
                RemoveRingSpikes(poly, n, s, RingEnd(poly, n, s) - s);
            }
        }
        // 2. The ring table.
        Rings.clear();
        for (int32_t s = 0; s < n;) {
            const int32_t e = RingEnd(poly, n, s);
            lastRingStart = s;
            // Rings of fewer than 3 vertices enclose nothing and do not enter the table.
            if (e - s >= 3) {
                TRingInfo info;
                info.First = s;
                info.Count = e - s;
                info.Parent = -1;
                info.Extent = LRect{poly[s].x, poly[s].y, poly[s].x, poly[s].y};
                for (int32_t k = s + 1; k < e; ++k) {
                    info.Extent.x1 = std::min(info.Extent.x1, poly[k].x);
                    info.Extent.y1 = std::min(info.Extent.y1, poly[k].y);
                    info.Extent.x2 = std::max(info.Extent.x2, poly[k].x);
                    info.Extent.y2 = std::max(info.Extent.y2, poly[k].y);
                }
                Rings.push_back(info);
            }
            s = e;
        }
        nRings = int32_t(Rings.size());
        // 3. Parents.
        for (int32_t k = nRings - 1; k >= 0; --k)
            for (int32_t r = 0; r < nRings; ++r) {
                // The cheap extent test spares most copying and voting for rings that lie apart.
                if (r == k || !LRectsOverlap(Rings[r].Extent, Rings[k].Extent))
                    continue;
                int32_t nTemp = 0;
                CopyRing(poly, Rings[r].First, Rings[r].Count, temp, nTemp, false);
                CopyRing(poly, Rings[k].First, Rings[k].Count, temp, nTemp, true);
                // In temp, ring r is the main ring and ring k starts right behind it, at index
                // Rings[r].Count. The first enclosing ring found becomes the parent, not
                // necessarily the innermost.
                if (IsRingInsideMainRing(temp, nTemp, Rings[r].Count)) {
                    Rings[k].Parent = r;
                    break;
                }
            }

        std::function<void(int32_t)> addHole = [&](int32_t parent) {
            int32_t h = -1;
            try {
                for (h = 0; h < nRings; ++h) {
                    if (Rings[h].Parent != parent)
                        continue;
                    int32_t nTemp = 0;
                    CopyRing(poly, Rings[h].First, Rings[h].Count, temp, nTemp, false);
                    for (int32_t k = 0; k < nTemp; ++k)
                        temp[k] = Clean(temp[k]);
                    // With the flags cleared, control points count as corners. Rings below 100, a
                    // square of 0.1 mm, keep their parent and are left for step 5.
                    if (std::fabs(GetPolyArea(temp, nTemp, 0)) < 100)
                        continue;
                    CopyRing(poly, Rings[h].First, Rings[h].Count, WorkPoly, nWorkPoly, true);
                    // Marked before the recursion, so a ring is not added twice and a containment
                    // cycle comes to an end. Rings nested deeper join the same output list.
                    Rings[h].Parent = -2;
                    addHole(h);
                }
            } catch (const std::exception& e) {
                InternalErrorMessage(QStringLiteral("AreaCalc.ClarifyHoles.AddHole: %1, %2").arg(parent).arg(h),
                                     QString::fromUtf8(e.what()));
            }
        };
        auto writeArea = [&](int32_t r, const char* tag) {
            nWorkPoly = 0;
            CopyRing(poly, Rings[r].First, Rings[r].Count, WorkPoly, nWorkPoly, false);
            // The outer ring is already in WorkPoly, as GetPolyArea needs it first to subtract the
            // holes.
            addHole(r);
            if (nWorkPoly < 3) {
                SilentErrorMessage(QStringLiteral("ClarifyHoles: Invalid area object. nOut < 3 ") +
                                       QLatin1String(tag),
                                   QString(), -999);
                return;
            }
            if (std::fabs(GetPolyArea(WorkPoly, nWorkPoly, 0)) >= minArea)
                callback(WorkPoly, nWorkPoly);
        };
        // 4. Outer rings with their holes.
        for (int32_t r = 0; r < nRings; ++r)
            if (Rings[r].Parent == -1)
                writeArea(r, "(1)");
        // 5. What is left: holes too small to be added, rings of a containment cycle.
        for (int32_t r = 0; r < nRings; ++r)
            if (Rings[r].Parent >= 0) {
                // Marked first, so that in a cycle of A and B, writing A adds B as a hole but does
                // not add A again.
                Rings[r].Parent = -2;
                writeArea(r, "(2)");
            }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("AreaCalc.ClarifyHoles: %1").arg(lastRingStart),
                             QString::fromUtf8(e.what()));
    }
    // A huge area's room goes back; the usual room is kept for the next.
    if (WorkPoly.size() > size_t(16 * GeoBuffers::InitialPoints))
        TDPoly(GeoBuffers::InitialPoints).swap(WorkPoly);
    nWorkPoly = 0;
}

bool isPolyClosed(const TZelkObject& obj, uint32_t index) {
    if (obj.nItem < 2 || index >= obj.nItem)
        return false;
    uint32_t first = index;
    while (first > 0 && !IsHole(obj.Poly[first]))
        --first;
    // index may be any vertex of the ring; the search for the end starts behind it, so a flag on
    // index itself does not stop it.
    uint32_t last = index + 1;
    while (last < obj.nItem && !IsHole(obj.Poly[last]))
        ++last;
    --last;
    if (last <= first)
        return false;
    // Ends less than one map unit apart count as closed; a ring of one vertex was refused above.
    return Calc::GetPoint2PointDistance(obj.Poly[last], obj.Poly[first]) < 256;
}

} // namespace AreaCalc
