// AreaCalcMerge.cpp — merging two areas, cropping an area or a line by an
// area: crossings found by sampling, the result walked crossing to crossing.
#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

#include "foundation/Messages.h"
#include "geometry/AreaCalc.h"
#include "geometry/Bezier.h"
#include "geometry/Calc.h"

namespace AreaCalc {

// Combines two outlines into a merged or cropped outline, or cuts a line into the stretches inside
// an area. FindCrossPoints samples Poly1 against a TInsideIndex of Poly2 and fills CrossPoints in
// Poly1's order. The area operations then alternate between the outlines: NextInRingGroup steps
// along Poly1, FindNextCrossPoint along Poly2, and CopyPolyPart writes the stretch between two
// crossings. Output gathers in the shared PathPoly, which goes to the callback after
// RemoveClosePoints. The crossing table and the overflow mark are per-thread state, so StartPath
// and FindCrossPoints must run before a walk begins.
thread_local std::vector<TCrossPoint> CrossPoints;
// Number of valid records. The vector's size is only its capacity, and slots at or beyond this
// count may hold records of an earlier operation.
thread_local constinit int32_t nCrossPoints = 0;

namespace {

constexpr int32_t MergeMask = CoordinateMask;
constexpr double StraightSampleStep = 2560;   // ten map units
constexpr double CurveSampleStep = 5120;
constexpr int32_t NearestReach = 12800;        // half a millimetre

// Set when a result ran into MaxPathPoints: the operation then hands nothing on.
thread_local bool PathOverflow = false;

inline bool MergeIsHole(const TPoint& p) { return (p.y & HoleFlag) != 0; }
inline bool MergeIsBez1(const TPoint& p) { return (p.x & Bez1Flag) != 0; }
inline bool MergeIsControl(const TPoint& p) { return (p.x & (Bez1Flag | Bez2Flag)) != 0; }
inline TPoint MergeClean(TPoint p) { return TPoint{p.x & MergeMask, p.y & MergeMask}; }
// A curve takes four consecutive points: start, two controls, end. The bound comes first, so the
// flag is not read past the outline; with n = 4 only i = 0 can begin a curve.
inline bool IsCurveAt(const TDPoly& poly, int32_t n, int32_t i) { return i + 3 < n && MergeIsBez1(poly[i + 1]); }

// Index 0 starts the first ring even without a HoleFlag, so records on the outer ring of Poly1
// have RingStart1 = 0, which RotateCrossPoints relies on.
int32_t RingFirstOf(const TDPoly& poly, int32_t i) {
    while (i > 0 && !MergeIsHole(poly[i]))
        --i;
    return i;
}

// Gives the index one past the ring. The start itself is not tested for HoleFlag, so an index in
// the middle of a ring works as well as its first.
int32_t RingEndOf(const TDPoly& poly, int32_t n, int32_t start) {
    int32_t e = start + 1;
    while (e < n && !MergeIsHole(poly[e]))
        ++e;
    return e;
}

// The successor of vertex i along its segment: lines never wrap.
inline int32_t Successor(const TDPoly& poly, int32_t n, int32_t i, bool isLine) {
    // The last vertex of a line is its own successor, which makes a segment of length zero instead
    // of one back to the start.
    return isLine ? std::min(i + 1, n - 1) : NextRingIndex(poly, n, i);
}

inline TPoint Interpolate(TPoint a, TPoint b, double t) {
    // Flags share the integers with the coordinates and must go before weighting, or they would be
    // averaged into the position.
    a = MergeClean(a);
    b = MergeClean(b);
    // Rounded to the nearest whole map unit: the flag byte holds no position.
    return TPoint{Calc::RoundToCoordinate((1 - t) * a.x + t * b.x), Calc::RoundToCoordinate((1 - t) * a.y + t * b.y)};
}

inline TPoint CurvePoint(const TDPoly& poly, int32_t i, double t) {
    TPoint c1, c2, s;
    Bezier::SplitBezierStart(poly[i], poly[i + 1], poly[i + 2], poly[i + 3], t, c1, c2, s);
    return MergeClean(s);
}

// Replaces whatever flags the point carried with the ones given, so a computed point cannot pass
// on stray curve or hole marks.
inline void Put(TPoint p, int32_t xFlags, int32_t yFlags) { AddPathPoint((p.x & MergeMask) | xFlags, (p.y & MergeMask) | yFlags); }

// A lower bound of the distance of pt to a box, for skipping far segments.
inline double BoxDistance(TPoint pt, const LRect& r) {
    pt = MergeClean(pt);
    // Zero on an axis where the point lies within the box, so a point inside the box gets distance
    // 0 and its segment is always measured exactly.
    const double dx = pt.x < r.x1 ? double(r.x1) - pt.x : (pt.x > r.x2 ? double(pt.x) - r.x2 : 0);
    const double dy = pt.y < r.y1 ? double(r.y1) - pt.y : (pt.y > r.y2 ? double(pt.y) - r.y2 : 0);
    return std::sqrt(dx * dx + dy * dy);
}

void AddCrossPoint(const TDPoly& poly1, const TDPoly& poly2, int32_t index1, int32_t index2, double t1, double t2,
                   bool entering, bool isLine) {
    // Growing the table may move its records, so no reference into it may be held across this
    // call. The walks take references only after FindCrossPoints has finished.
    if (nCrossPoints >= int32_t(CrossPoints.size()))
        CrossPoints.resize(CrossPoints.size() + 64);
    TCrossPoint& c = CrossPoints[size_t(nCrossPoints++)];
    // The slot may still hold used marks and links from an earlier operation; a fresh record
    // clears them before the walks read them.
    c = TCrossPoint{};
    c.Index1 = index1;
    c.Index2 = index2;
    c.T1 = t1;
    c.T2 = t2;
    c.Entering = entering;
    // Records of a line keep the default ring starts, as ring grouping is used only by the area
    // walks.
    if (!isLine) {
        c.RingStart1 = RingFirstOf(poly1, index1);
        c.RingStart2 = RingFirstOf(poly2, index2);
    }
}

// The first record of the run of records that share record k's ring of Poly1.
int32_t FirstOfRingGroup(int32_t k) {
    // Works because records of one ring are neighbours in the table: FindCrossPoints visits Poly1
    // in index order, and the later rotation stays within one ring's run.
    while (k > 0 && CrossPoints[size_t(k - 1)].RingStart1 == CrossPoints[size_t(k)].RingStart1)
        --k;
    return k;
}

// The crossing after k along Poly1: the next record of its ring group, or the group's first.
int32_t NextInRingGroup(int32_t k) {
    // A ring's only record gets itself back. The walks compare the result with their argument to
    // notice that there is no second crossing to go to.
    const int32_t next = k + 1;
    if (next < nCrossPoints && CrossPoints[size_t(next)].RingStart1 == CrossPoints[size_t(k)].RingStart1)
        return next;
    return FirstOfRingGroup(k);
}

void GapFlags(const TDPoly& poly, int32_t i, int32_t& x, int32_t& y) { Calc::GetPointGapFlags(poly[i], x, y); }

// An input that is PathPoly itself would be overwritten by the result.
const TDPoly& Detach(const TDPoly& poly, int32_t n, std::unique_ptr<TDPoly>& copy) {
    // The result refers either to the input or to the caller's copy, so the caller must keep the
    // unique_ptr alive as long as it uses the reference.
    if (&poly != &PathPoly)
        return poly;
    copy = std::make_unique<TDPoly>(poly.begin(), poly.begin() + std::min<size_t>(size_t(std::max(n, 0)), poly.size()));
    return *copy;
}

void StartPath(int32_t capacity) {
    nPathPoly = 0;
    PathOverflow = false;
    GeoBuffers::EnsureCapacity(PathPoly, std::max(capacity, 0));
}

// Whether any crossing of the ring at start of Poly1 (or Poly2) has been used.
bool RingHasCrossing(int32_t start, bool second, bool usedOnly) {
    // With usedOnly false an unused crossing counts too. The merge asks for used ones, since a
    // ring with only unused crossings is not yet in the result; the crop leaves out a ring with
    // any crossing.
    for (int32_t k = 0; k < nCrossPoints; ++k) {
        const TCrossPoint& c = CrossPoints[size_t(k)];
        if ((second ? c.RingStart2 : c.RingStart1) != start)
            continue;
        if (!usedOnly || (second ? c.Used2 : c.Used1))
            return true;
    }
    return false;
}

void AppendRing(const TDPoly& poly, int32_t start, int32_t end) {
    // Exactly the first point carries HoleFlag, because that flag is what separates rings. Curve
    // flags in x pass through unchanged.
    AddPathPoint(poly[start].x, poly[start].y | HoleFlag);
    for (int32_t k = start + 1; k < end; ++k)
        AddPathPoint(poly[k].x, poly[k].y & ~HoleFlag);
}

} // namespace

// ---- the inside index ----

TInsideIndex::TInsideIndex(const TDPoly& poly, int32_t n) {
    // The edges IsPointInsideArea counts, curves always flattened: a point outside
    // a curve's control box crosses the flattening as often, in parity, as its chord.
    TDPoly flat(64);
    int32_t ringFirst = 0;
    for (int32_t i = 0; i < n;) {
        if (i == 0 || MergeIsHole(poly[i]))
            ringFirst = i;
        if (IsCurveAt(poly, n, i)) {
            flat[0] = poly[i];
            const int32_t m = Bezier::FlattenBezier(poly, flat, i, 1, 4, 4, false) + 1;
            for (int32_t k = 0; k + 1 < m; ++k)
                Edges.push_back(TEdge{MergeClean(flat[k]), MergeClean(flat[k + 1])});
            // Lands on the curve's end point, which starts the next segment. The control points
            // are thereby not taken for vertices.
            i += 3;
            continue;
        }
        // The last point of a ring gets an edge back to the ring's first point. If the outline
        // already repeats that point, the distance is 0 and no edge is added.
        const bool closes = i + 1 >= n || MergeIsHole(poly[i + 1]);
        const TPoint far = closes ? poly[ringFirst] : poly[i + 1];
        if (Calc::GetPoint2PointDistance(far, poly[i]) != 0)
            Edges.push_back(TEdge{MergeClean(poly[i]), MergeClean(far)});
        ++i;
    }
    std::erase_if(Edges, [](const TEdge& e) { return e.a.y == e.b.y; });   // never straddle
    if (Edges.empty())
        return;
    // Held in 64 bits so that the difference of two far apart 32-bit coordinates cannot overflow.
    int64_t lo = INT64_MAX, hi = INT64_MIN;
    for (const TEdge& e : Edges) {
        lo = std::min<int64_t>(lo, std::min(e.a.y, e.b.y));
        hi = std::max<int64_t>(hi, std::max(e.a.y, e.b.y));
    }
    MinY = lo;
    const int64_t edges = int64_t(Edges.size());
    int64_t bands = std::clamp<int64_t>(edges / 2, 1, 1 << 20);
    // Fewer bands while long edges would fill too many of them.
    for (;;) {
        // The added 1 keeps the height above zero and puts the topmost value into the last band.
        // With lo = 0, hi = 100 and 4 bands the height is 26, and 100 / 26 = 3 is still a valid
        // band.
        BandHeight = (hi - lo) / bands + 1;
        int64_t total = 0;
        for (const TEdge& e : Edges)
            total += (std::max(e.a.y, e.b.y) - MinY) / BandHeight - (std::min(e.a.y, e.b.y) - MinY) / BandHeight + 1;
        // Bounds memory to about eight entries per edge. 100 edges that all span a height of 10000
        // start at 50 bands with 5000 entries, above the limit of 864; halving to 25, 12 and 6
        // bands ends at 600.
        if (total <= 8 * edges + 64 || bands == 1)
            break;
        bands = std::max<int64_t>(1, bands / 2);
    }
    nBands = int32_t((hi - lo) / BandHeight + 1);
    // Offsets into BandEdges: band b owns the entries from BandStart[b] up to, not including,
    // BandStart[b + 1]. The extra slot closes the last band.
    BandStart.assign(size_t(nBands) + 1, 0);
    auto range = [this](const TEdge& e, int64_t& b1, int64_t& b2) {
        b1 = (std::min(e.a.y, e.b.y) - MinY) / BandHeight;
        b2 = (std::max(e.a.y, e.b.y) - MinY) / BandHeight;
    };
    for (const TEdge& e : Edges) {
        int64_t b1, b2;
        range(e, b1, b2);
        // Counted one slot ahead, so that the running sum below turns counts into starts: counts
        // 2, 0, 3 become 0, 2, 2, 5.
        for (int64_t b = b1; b <= b2; ++b)
            ++BandStart[size_t(b) + 1];
    }
    for (int32_t b = 0; b < nBands; ++b)
        BandStart[size_t(b) + 1] += BandStart[size_t(b)];
    BandEdges.resize(size_t(BandStart[size_t(nBands)]));
    // Write positions are advanced on a copy, because Inside still needs the starts themselves.
    std::vector<int32_t> fill(BandStart.begin(), BandStart.end() - 1);
    for (int32_t k = 0; k < int32_t(Edges.size()); ++k) {
        int64_t b1, b2;
        range(Edges[size_t(k)], b1, b2);
        // An edge is entered in every band its height touches. That is why Inside can decide from
        // a single band.
        for (int64_t b = b1; b <= b2; ++b)
            BandEdges[size_t(fill[size_t(b)]++)] = k;
    }
}

bool TInsideIndex::Inside(TPoint pt) const {
    // Must precede the division: an offset below zero would be truncated to band 0 or give a
    // negative index.
    if (nBands == 0 || pt.y < MinY)
        return false;
    const int64_t b = (int64_t(pt.y) - MinY) / BandHeight;
    if (b >= nBands)
        return false;
    int32_t crossings = 0;
    for (int32_t k = BandStart[size_t(b)]; k < BandStart[size_t(b) + 1]; ++k) {
        const TEdge& e = Edges[size_t(BandEdges[size_t(k)])];
        // Counts edges at or left of the point. The one-sided test counts a shared vertex once: at
        // y = 10 an edge from 0 to 10 straddles, while its neighbour from 10 to 20 does not.
        if ((e.a.y < pt.y) != (e.b.y < pt.y) && Calc::GetLineXAtY(e.a, e.b, pt.y) <= pt.x)
            ++crossings;
    }
    return (crossings & 1) != 0;
}

// ---- building blocks ----

void AddPathPoint(int32_t X, int32_t Y) {
    // The point is dropped and the overflow remembered, so that callers discard the whole result
    // instead of handing on an outline cut short.
    if (nPathPoly >= MaxPathPoints) {
        PathOverflow = true;
        return;
    }
    // Flags are part of the comparison: a point at the same position that differs in a curve or
    // hole flag is still written.
    if (nPathPoly > 0 && PathPoly[size_t(nPathPoly - 1)].x == X && PathPoly[size_t(nPathPoly - 1)].y == Y)
        return;
    if (nPathPoly >= int32_t(PathPoly.size()))
        PathPoly.resize(PathPoly.size() + 4096);
    PathPoly[size_t(nPathPoly++)] = TPoint{X, Y};
}

// Finds the segment and the parameter on it nearest to pt. The out values may have been set even
// when the answer is false, so they count only on true.
bool FindNearestOutlinePoint(TPoint pt, const TDPoly& poly, int32_t n, int32_t& index, double& t) {
    int32_t best = 102400;
    int32_t ringFirst = 0;
    for (int32_t i = 0; i < n;) {
        if (i == 0 || MergeIsHole(poly[i]))
            ringFirst = i;
        const int32_t dv = Calc::GetPoint2PointDistance(pt, poly[i]);
        // Vertices are tried before their segments, and later candidates must be strictly nearer.
        // A tie thus keeps the vertex with t = 0.
        if (dv < best) {
            best = dv;
            index = i;
            t = 0;
        }
        if (IsCurveAt(poly, n, i)) {
            // Only a curve whose box comes nearer than the best can win.
            if (BoxDistance(pt, Bezier::GetBezierExtent(poly, i)) < best + 512) {
                double ct = 0;
                int32_t side = 0;
                const int32_t d = Bezier::GetPoint2BezierDistance(pt, poly, uint32_t(i), NearestReach, ct, side);
                if (d < best) {
                    best = d;
                    index = i;
                    t = ct;
                }
            }
            i += 3;
            continue;
        }
        const bool closes = i + 1 >= n || MergeIsHole(poly[i + 1]);
        const TPoint next = closes ? poly[ringFirst] : poly[i + 1];
        if (BoxDistance(pt, Calc::GetRectFromPoints(poly[i], next)) < best + 512) {
            double st = -1;
            int32_t side = 0;
            const int32_t d = Bezier::GetPoint2SegmentDistanceAndSide(pt, poly[i], next, NearestReach, st, side);
            // The parameter starts at -1, and the segment is accepted only if the call has set it
            // to zero or more; otherwise its end points compete as vertices.
            if (d < best && st >= 0) {
                best = d;
                index = i;
                t = st;
            }
        }
        ++i;
    }
    return best <= NearestReach;
}

// Leaves the table empty if either outline has no points or the extents do not meet. Records come
// out ascending by index and then parameter along Poly1, the order the walks depend on.
void FindCrossPoints(const TDPoly& poly1, const TDPoly& poly2, int32_t count1, int32_t count2, const LRect& extent1,
                     const LRect& extent2, bool isLine) {
    nCrossPoints = 0;
    if (count1 < 1 || count2 < 1 || !LRectsIntersect(extent1, extent2))
        return;
    const TInsideIndex inside(poly2, count2);
    bool state = inside.Inside(poly1[0]);
    // A line that starts inside has no crossing there, so its first vertex becomes an entering
    // record. Areas need none, since their walks go round the ring.
    if (isLine && state)
        AddCrossPoint(poly1, poly2, 0, 0, 0, 0, true, isLine);

    // Samples of one segment; where the inside answer changes, bisection to half a map unit.
    auto sample = [&](int32_t pos, int32_t samples, auto&& pointAt) {
        for (int32_t i = 1; i <= samples; ++i) {
            const double t = double(i) / samples;
            const bool in = inside.Inside(pointAt(t));
            if (in == state)
                continue;
            // Throughout the bisection the answer at lo is the old state and the answer at hi the
            // new one. It ends once the point moves less than 128 on both axes, with 64 steps as
            // the limit.
            double lo = double(i - 1) / samples, hi = t, mid = t;
            TPoint before = pointAt(t);
            for (int32_t step = 0; step < 64; ++step) {
                mid = (lo + hi) / 2;
                const TPoint p = pointAt(mid);
                if (inside.Inside(p) == state)
                    lo = mid;
                else
                    hi = mid;
                const bool settled = std::abs(int64_t(p.x) - before.x) < 128 && std::abs(int64_t(p.y) - before.y) < 128;
                before = p;
                if (settled)
                    break;
            }
            // Follows the new side even if no outline point is near enough for a record. It is set
            // before AddCrossPoint because it doubles as the Entering value: now inside means
            // entering.
            state = in;
            int32_t index2 = 0;
            double t2 = 0;
            if (FindNearestOutlinePoint(pointAt(mid), poly2, count2, index2, t2))
                AddCrossPoint(poly1, poly2, pos, index2, mid, t2, state, isLine);
        }
    };

    const int32_t end = isLine ? count1 - 1 : count1;
    for (int32_t pos = 0; pos < end;) {
        // The step from one ring to the next is not an edge, so the answer of the previous ring
        // must not carry over and appear as a crossing.
        if (pos > 0 && !isLine && MergeIsHole(poly1[pos]))
            state = inside.Inside(poly1[pos]);
        if (IsCurveAt(poly1, count1, pos)) {
            if (LRectsIntersect(Bezier::GetBezierExtent(poly1, pos), extent2)) {
                const double chord = Calc::GetPointDistance(MergeClean(poly1[pos]), MergeClean(poly1[pos + 3]));
                // At least two samples, so a curve whose ends coincide, with chord 0, is still
                // tested at t = 0.5. A chord of 12800 gives 2.5 + 0.5 = 3 samples.
                const int32_t samples = std::max<int32_t>(2, int32_t(Calc::RoundEven(chord / CurveSampleStep + 0.5)));
                sample(pos, samples, [&](double t) { return CurvePoint(poly1, pos, t); });
            }
            pos += 3;
            continue;
        }
        // For areas this includes the edge from a ring's last vertex to its first. For lines the
        // loop has already stopped before the last vertex.
        const int32_t next = Successor(poly1, count1, pos, isLine);
        const TPoint a = MergeClean(poly1[pos]), b = MergeClean(poly1[next]);
        const double length = Calc::GetPointDistance(a, b);
        if (length > 0 && LRectsIntersect(Calc::GetRectFromPoints(a, b), extent2)) {
            const int32_t samples = std::max<int32_t>(2, int32_t(Calc::RoundEven(length / StraightSampleStep + 0.5)));
            sample(pos, samples, [&](double t) { return Interpolate(a, b, t); });
        }
        ++pos;
    }
    // The counterpart of the entering record at the start: a line that ends inside is closed at
    // its last vertex. A lone record also gets a partner here, as CropLineByArea works on pairs.
    if (isLine && (inside.Inside(poly1[count1 - 1]) || nCrossPoints == 1))
        AddCrossPoint(poly1, poly2, count1 - 1, 0, 0, 0, false, isLine);
}

// Writes the outline forwards from one index and parameter to another. Without newRing the start
// point is left out, since the path already ends at that crossing, reached along the other
// outline.
void CopyPolyPart(const TDPoly& poly, int32_t n, int32_t fromIndex, int32_t toIndex, double fromT, double toT,
                  bool newRing, bool isLine, int32_t fromFlagsX, int32_t fromFlagsY, int32_t toFlagsX,
                  int32_t toFlagsY) {
    if (fromIndex == toIndex && fromT == toT)
        return;
    if (n < 1 || fromIndex < 0 || fromIndex >= n || toIndex < 0 || toIndex >= n)
        return;
    // Both ends on one segment, the target ahead. If the target lies behind, as from 0.8 to 0.3,
    // the copy goes round the whole ring back to this segment.
    const bool sameSegmentAhead = toIndex == fromIndex && fromT < toT;
    int32_t o = fromIndex;
    if (fromT > 0) {
        if (IsCurveAt(poly, n, fromIndex)) {
            const TPoint p3 = poly[size_t(fromIndex + 3)];
            TPoint s, c1, c2;
            Bezier::SplitBezierEnd(poly[fromIndex], poly[fromIndex + 1], poly[fromIndex + 2], p3, fromT, s, c1, c2);
            if (newRing)
                Put(s, fromFlagsX, HoleFlag | fromFlagsY);
            if (sameSegmentAhead) {
                TPoint d1, d2, e;
                // The remaining curve has its own parameter from 0 to 1, so toT is rescaled: from
                // 0.25 to 0.75 gives 0.5 / 0.75, about 0.67.
                Bezier::SplitBezierStart(s, c1, c2, p3, (toT - fromT) / (1 - fromT), d1, d2, e);
                // When the ends all but coincide the control points are left out, and the piece
                // becomes a straight step.
                if (!Calc::IsPointWithinDistance(s, e, 16)) {
                    Put(d1, Bez1Flag | fromFlagsX, fromFlagsY);
                    Put(d2, Bez2Flag | fromFlagsX, fromFlagsY);
                }
                Put(e, fromFlagsX, fromFlagsY);
                return;
            }
            if (!Calc::IsPointWithinDistance(s, p3, 16)) {
                Put(c1, Bez1Flag | fromFlagsX, fromFlagsY);
                Put(c2, Bez2Flag | fromFlagsX, fromFlagsY);
            }
            o = fromIndex + 3;
        } else {
            const int32_t next = Successor(poly, n, fromIndex, isLine);
            const TPoint s = Interpolate(poly[fromIndex], poly[next], fromT);
            if (newRing)
                Put(s, fromFlagsX, HoleFlag | fromFlagsY);
            if (sameSegmentAhead) {
                Put(Interpolate(poly[fromIndex], poly[next], toT), fromFlagsX, fromFlagsY);
                return;
            }
            o = next;
        }
        AddPathPoint(poly[o].x, poly[o].y & ~HoleFlag);
    } else if (newRing) {
        AddPathPoint(poly[fromIndex].x, poly[fromIndex].y | HoleFlag);
    }
    // Forward to toIndex, round the ring's closing edge when it lies behind.
    for (int32_t steps = 0; o != toIndex && steps <= n; ++steps) {
        int32_t next = o + 1;
        if (next >= n || (!isLine && MergeIsHole(poly[next]))) {
            // At the ring's end a target further on, or one before the ring's first vertex,
            // belongs to another ring, so copying stops.
            if (toIndex > o)
                break;
            next = RingFirstOf(poly, o);
            if (toIndex < next)
                break;
        }
        o = next;
        AddPathPoint(poly[o].x, poly[o].y & ~HoleFlag);
    }
    // With toT = 0 the target vertex itself was the end. If the loop stopped short of the target,
    // no partial segment is added.
    if (toT <= 0 || o != toIndex)
        return;
    if (IsCurveAt(poly, n, o)) {
        TPoint c1, c2, s;
        Bezier::SplitBezierStart(poly[o], poly[o + 1], poly[o + 2], poly[o + 3], toT, c1, c2, s);
        if (!Calc::IsPointWithinDistance(s, poly[o], 16)) {
            Put(c1, Bez1Flag | toFlagsX, toFlagsY);
            Put(c2, Bez2Flag | toFlagsX, toFlagsY);
        }
        Put(s, toFlagsX, toFlagsY);
    } else {
        Put(Interpolate(poly[o], poly[Successor(poly, n, o, isLine)], toT), toFlagsX, toFlagsY);
    }
}

// Goes forward on the current record's ring of Poly2 to the nearest unused crossing of the
// opposite direction, or returns -1. From 5.5 with candidates at 2.3, 7.1 and 8.0 it picks 7.1.
int32_t FindNextCrossPoint(const TDPoly& poly2, int32_t count2, int32_t current) {
    if (current < 0 || current >= nCrossPoints)
        return -1;
    const TCrossPoint& cur = CrossPoints[size_t(current)];
    const int32_t b = cur.Index2;
    const double c = cur.T2;
    const int32_t ringEnd = RingEndOf(poly2, count2, b);
    const int32_t ringFirst = cur.RingStart2;
    auto before = [](int32_t i1, double t1, int32_t i2, double t2) { return i1 < i2 || (i1 == i2 && t1 < t2); };
    auto candidate = [&](int32_t k) {
        const TCrossPoint& x = CrossPoints[size_t(k)];
        return k != current && x.Entering != cur.Entering && !x.Used2 && x.RingStart2 == ringFirst;
    };
    int32_t choice = -1;
    for (int32_t k = 0; k < nCrossPoints; ++k) {
        const TCrossPoint& x = CrossPoints[size_t(k)];
        if (!candidate(k) || x.Index2 >= ringEnd || before(x.Index2, x.T2, b, c))
            continue;
        if (choice < 0 || before(x.Index2, x.T2, CrossPoints[size_t(choice)].Index2, CrossPoints[size_t(choice)].T2))
            choice = k;
    }
    // Nothing ahead on the ring, so the search restarts at its first vertex and takes the earliest
    // candidate before the current position: with 2.3 and 3.0 left, 5.5 leads to 2.3.
    const bool wraps = choice < 0;
    if (wraps)
        for (int32_t k = 0; k < nCrossPoints; ++k) {
            const TCrossPoint& x = CrossPoints[size_t(k)];
            if (!candidate(k) || x.Index2 < ringFirst || !before(x.Index2, x.T2, b, c))
                continue;
            if (choice < 0 ||
                before(x.Index2, x.T2, CrossPoints[size_t(choice)].Index2, CrossPoints[size_t(choice)].T2))
                choice = k;
        }
    if (choice < 0)
        return -1;
    // No stretch of Poly2 may be written twice. Stretches lie on one ring, so
    // only links of this ring can overlap.
    const double from = b + c;
    const double to = CrossPoints[size_t(choice)].Index2 + CrossPoints[size_t(choice)].T2;
    for (int32_t k = 0; k < nCrossPoints; ++k) {
        const TCrossPoint& x = CrossPoints[size_t(k)];
        if (x.LinkIndex2 < 0 || x.RingStart2 != ringFirst)
            continue;
        const double start = x.Index2 + x.T2, stop = x.LinkIndex2 + x.LinkT2;
        const bool linkWraps = start > stop;
        // Two stretches that both pass the ring's end must overlap. If only the new one does, a
        // link has to fit between its end and its start: going from 8.2 round to 1.5, a link from
        // 3.0 to 6.0 is free, one from 0.5 to 4.0 is not.
        if (wraps) {
            if (linkWraps)
                return -1;
            // The choice's stretch runs from `from` to the ring's end and on from its start to `to`.
            if (stop > from || start < to)
                return -1;
        } else if (linkWraps) {
            if (stop > from || start < to)
                return -1;
        } else if (start < to && stop > from) {
            return -1;
        }
    }
    return choice;
}

// The walks of a crop follow each ring of Poly1 from crossing to crossing
// in the table's order, so the records of a ring keep their order along it:
// ordering a hole's records by their place on Poly2 would run its walk
// backwards and drop the crop. Only the outer ring's run is turned, to begin
// where Poly1 enters.
void SortCrossPoints() {
    if (nCrossPoints < 2)
        return;
    RotateCrossPoints();
}

void RotateCrossPoints() {
    try {
        int32_t run = 0;
        while (run < nCrossPoints && CrossPoints[size_t(run)].RingStart1 == 0)
            ++run;
        // At most one full turn: if no record of the run is entering, the order ends as it began.
        // Rotation keeps the cyclic sequence, so leave, enter, leave, enter becomes enter, leave,
        // enter, leave.
        for (int32_t moves = 0; moves < run; ++moves) {
            if (CrossPoints[0].Entering)
                break;
            std::rotate(CrossPoints.begin(), CrossPoints.begin() + 1, CrossPoints.begin() + run);
        }
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("SortCrossPoints\n") + QString::fromUtf8(e.what()));
    }
}

// ---- the operations ----

bool AreaMerge(const TDPoly& poly1In, const TDPoly& poly2In, int32_t count1, int32_t count2, const LRect& extent1,
               const LRect& extent2, const TAreaCallback& callback) {
    try {
        std::unique_ptr<TDPoly> copy1, copy2;
        const TDPoly& poly1 = Detach(poly1In, count1, copy1);
        const TDPoly& poly2 = Detach(poly2In, count2, copy2);
        nCrossPoints = 0;
        StartPath(count1 + count2);
        FindCrossPoints(poly1, poly2, count1, count2, extent1, extent2, false);
        // A single crossing cannot be paired, so it is dropped and the areas are treated as not
        // crossing at all.
        if (nCrossPoints == 1)
            nCrossPoints = 0;
        int32_t gx1, gy1, gx2, gy2;
        for (int32_t b = 0; b < nCrossPoints; ++b) {
            const TCrossPoint& start = CrossPoints[size_t(b)];
            if (!start.Entering || start.Used1 || start.Used2)
                continue;
            int32_t e = b;
            bool first = true, closed = false;
            for (int32_t guard = 0; guard <= nCrossPoints; ++guard) {
                const int32_t f = FindNextCrossPoint(poly2, count2, e);
                if (f < 0 || CrossPoints[size_t(f)].Used1)
                    break;
                const int32_t g = NextInRingGroup(f);
                if (g == f || CrossPoints[size_t(g)].Used1)
                    break;
                TCrossPoint& ce = CrossPoints[size_t(e)];
                TCrossPoint& cf = CrossPoints[size_t(f)];
                TCrossPoint& cg = CrossPoints[size_t(g)];
                GapFlags(poly2, ce.Index2, gx1, gy1);
                GapFlags(poly2, cf.Index2, gx2, gy2);
                CopyPolyPart(poly2, count2, ce.Index2, cf.Index2, ce.T2, cf.T2, first, false, gx1, gy1, gx2, gy2);
                // Each record is marked separately for each outline, because a crossing ends a
                // stretch on one and begins a stretch on the other. The link tells later searches
                // which part of Poly2 is taken.
                ce.Used2 = cf.Used2 = true;
                ce.LinkIndex2 = cf.Index2;
                ce.LinkT2 = cf.T2;
                GapFlags(poly1, cf.Index1, gx1, gy1);
                GapFlags(poly1, cg.Index1, gx2, gy2);
                CopyPolyPart(poly1, count1, cf.Index1, cg.Index1, cf.T1, cg.T1, false, false, gx1, gy1, gx2, gy2);
                cf.Used1 = cg.Used1 = true;
                first = false;
                // Used on Poly2 already means that a stretch has started here, so the ring is
                // complete.
                if (cg.Used2) {
                    closed = true;
                    break;
                }
                e = g;
            }
            // An unfinished walk gives up the entire merge, unlike CropAreaByArea, which drops
            // just that ring.
            if (!closed)
                return false;
        }
        // Rings without a used crossing that stick out of the other area.
        auto appendOutside = [&](const TDPoly& poly, int32_t n, const TDPoly& other, int32_t otherCount,
                                 const LRect& otherExtent, bool second) {
            std::unique_ptr<TInsideIndex> index;
            for (int32_t s = 0; s < n; s = RingEndOf(poly, n, s)) {
                const int32_t end = RingEndOf(poly, n, s);
                if (nPathPoly > 0 && RingHasCrossing(s, second, true))
                    continue;
                bool outside = false;
                for (int32_t k = s; k < end && !outside; ++k) {
                    // The cheap box test comes first, and the index is built only when a vertex
                    // falls within the box. One vertex outside is enough to keep the ring.
                    if (!IsPointInLRect(otherExtent, MergeClean(poly[k]))) {
                        outside = true;
                        break;
                    }
                    if (!index)
                        index = std::make_unique<TInsideIndex>(other, otherCount);
                    outside = !index->Inside(poly[k]);
                }
                if (outside)
                    AppendRing(poly, s, end);
            }
        };
        appendOutside(poly1, count1, poly2, count2, extent2, false);
        appendOutside(poly2, count2, poly1, count1, extent1, true);
        if (PathOverflow || nPathPoly < 1)
            return false;
        // The first ring must start without HoleFlag, while the rings after it keep theirs as
        // separators.
        PathPoly[0].y &= ~HoleFlag;
        nPathPoly = RemoveClosePoints(PathPoly, nPathPoly, 0);
        if (nPathPoly < 3)
            return false;
        callback(PathPoly, nPathPoly);
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("AreaCalc.AreaMerge"), QString::fromUtf8(e.what()));
        return false;
    }
}

void CropAreaByArea(const TDPoly& poly1In, const TDPoly& poly2In, int32_t count1, int32_t count2, const LRect& extent1,
                    const LRect& extent2, const TAreaCallback& callback) {
    // An area needs three points; with fewer there is no output and the callback is not called.
    if (count1 < 3 || count2 < 3)
        return;
    std::unique_ptr<TDPoly> copy1, copy2;
    const TDPoly& poly1 = Detach(poly1In, count1, copy1);
    const TDPoly& poly2 = Detach(poly2In, count2, copy2);
    StartPath(count1 + count2);
    FindCrossPoints(poly1, poly2, count1, count2, extent1, extent2, false);
    SortCrossPoints();
    int32_t gx1, gy1, gx2, gy2;
    for (int32_t b = 0; b < nCrossPoints; ++b) {
        const TCrossPoint& start = CrossPoints[size_t(b)];
        if (!start.Entering || start.Used1 || start.Used2)
            continue;
        // Remembers where this ring begins, so that a walk that fails to close can be taken back
        // without losing earlier rings. Its used marks stay, and those records do not start
        // another walk.
        const int32_t mark = nPathPoly;
        int32_t c = b;
        bool first = true, closed = false;
        for (int32_t guard = 0; guard <= nCrossPoints; ++guard) {
            // The reverse order of AreaMerge: first along Poly1, inside Poly2, to the exit, then
            // along Poly2 to a point where Poly1 enters again.
            const int32_t d = NextInRingGroup(c);
            if (d == c || CrossPoints[size_t(c)].Used1 || CrossPoints[size_t(d)].Used1)
                break;
            const int32_t e = FindNextCrossPoint(poly2, count2, d);
            if (e < 0)
                break;
            TCrossPoint& cc = CrossPoints[size_t(c)];
            TCrossPoint& cd = CrossPoints[size_t(d)];
            TCrossPoint& ce = CrossPoints[size_t(e)];
            GapFlags(poly1, cc.Index1, gx1, gy1);
            GapFlags(poly1, cd.Index1, gx2, gy2);
            CopyPolyPart(poly1, count1, cc.Index1, cd.Index1, cc.T1, cd.T1, first, false, gx1, gy1, gx2, gy2);
            cc.Used1 = cd.Used1 = true;
            // The ends of the Poly2 stretch take their gap flags from Poly1, the exit's flags at
            // the start and the next entry's at the end.
            GapFlags(poly1, ce.Index1, gx1, gy1);
            CopyPolyPart(poly2, count2, cd.Index2, ce.Index2, cd.T2, ce.T2, false, false, gx2, gy2, gx1, gy1);
            cd.Used2 = ce.Used2 = true;
            cd.LinkIndex2 = ce.Index2;
            cd.LinkT2 = ce.T2;
            first = false;
            if (ce.Used1) {
                closed = true;
                break;
            }
            c = e;
        }
        if (!closed)
            nPathPoly = mark;
    }
    if (nPathPoly > 0)
        PathPoly[0].y &= ~HoleFlag;
    // Rings without crossings that lie wholly inside the other area.
    auto appendInside = [&](const TDPoly& poly, int32_t n, const TDPoly& other, int32_t otherCount,
                            const LRect& otherExtent, bool second) {
        std::unique_ptr<TInsideIndex> index;
        for (int32_t s = 0; s < n; s = RingEndOf(poly, n, s)) {
            const int32_t end = RingEndOf(poly, n, s);
            if (RingHasCrossing(s, second, false))
                continue;
            int32_t vertices = 0;
            bool inside = true;
            for (int32_t k = s; k < end && inside; ++k) {
                // Control points may lie outside although the curve stays inside, so only points
                // on the outline decide.
                if (MergeIsControl(poly[k]))
                    continue;
                ++vertices;
                inside = IsPointInLRect(otherExtent, MergeClean(poly[k]));
                if (!inside)
                    break;
                if (!index)
                    index = std::make_unique<TInsideIndex>(other, otherCount);
                inside = index->Inside(poly[k]);
            }
            if (inside && vertices > 1)
                AppendRing(poly, s, end);
        }
    };
    appendInside(poly1, count1, poly2, count2, extent2, false);
    // Also covers a Poly2 lying wholly within Poly1, where the result is Poly2's own outline.
    appendInside(poly2, count2, poly1, count1, extent1, true);
    if (PathOverflow || nPathPoly < 1)
        return;
    // Needed again because the first ring may have come from AppendRing, which sets the flag.
    PathPoly[0].y &= ~HoleFlag;
    nPathPoly = RemoveClosePoints(PathPoly, nPathPoly, 0);
    if (nPathPoly > 2)
        callback(PathPoly, nPathPoly);
}

void CropLineByArea(const TDPoly& lineIn, const TDPoly& areaIn, int32_t count1, int32_t count2, const LRect& extent1,
                    const LRect& extent2, const TAreaCallback& callback) {
    if (count1 < 2 || count2 < 3)
        return;
    // Copied in every case, since PathPoly is rewritten for each piece while the line is still
    // being read. The vector must hold at least count1 points.
    const TDPoly line(lineIn.begin(), lineIn.begin() + count1);
    std::unique_ptr<TDPoly> copy2;
    const TDPoly& area = Detach(areaIn, count2, copy2);
    FindCrossPoints(line, area, count1, count2, extent1, extent2, true);
    int32_t gx1, gy1, gx2, gy2;
    // Neighbouring records bound one piece, and each piece goes to the callback by itself. Enter,
    // leave, enter, leave gives pieces 0 to 1 and 2 to 3; the pair 1 to 2 is the stretch outside
    // and is skipped.
    for (int32_t j = 0; j + 1 < nCrossPoints; ++j) {
        StartPath(0);
        const TCrossPoint& a = CrossPoints[size_t(j)];
        const TCrossPoint& b = CrossPoints[size_t(j + 1)];
        if (!a.Entering)
            continue;
        GapFlags(line, a.Index1, gx1, gy1);
        GapFlags(line, b.Index1, gx2, gy2);
        CopyPolyPart(line, count1, a.Index1, b.Index1, a.T1, b.T1, true, true, gx1, gy1, gx2, gy2);
        if (PathOverflow || nPathPoly < 1)
            continue;
        PathPoly[0].y &= ~HoleFlag;
        nPathPoly = RemoveClosePoints(PathPoly, nPathPoly, 0);
        // A piece reduced to one point is no longer a line and is not handed on.
        if (nPathPoly > 1)
            callback(PathPoly, nPathPoly);
    }
}

} // namespace AreaCalc
