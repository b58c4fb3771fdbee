// LineSys.cpp — the walk along lines that line symbols are laid out with.
#include "geometry/LineSys.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "geometry/Bezier.h"
#include "geometry/Calc.h"

namespace LineSys {

// The object that Split, GetNextSegment and the vertex functions read. This code borrows it and
// never deletes it, so the caller sets it first and keeps it alive until the walk is done. Being
// thread-local, it must be set on the thread that walks.
thread_local constinit TZelkObject* DrawObj = nullptr;
// Unlike the walk state around it, this setting is shared by all threads. RemoveCollinearPoints
// clamps it to 0..2, where a higher level means more passes and a wider tolerance.
int32_t SmoothFreehandDrawing = 1;

// Grown in blocks of 256 and not shrunk here. Entries from nSegments on are leftovers of earlier
// splits, so loops must stop at nSegments and not at the vector's size.
thread_local std::vector<TSegment> Segments(256);
thread_local constinit int32_t nSegments = 0;
// -1 means split but not yet advanced; GetNextSegment increments it before use. A value of
// nSegments means the sections have run out.
thread_local constinit int32_t SegmentIndex = -1;

// Index in the walk buffer of the current step's end point, so it is already one ahead of the
// start for a straight step and three ahead for a curve. It equals nWalkPoly once the walk has run
// off the end.
thread_local constinit uint32_t WalkIndex = 0;
thread_local constinit uint32_t WalkLastIndex = 0;
// Distance from the start of the walk buffer to the start of the current step, in whole map units.
// Together with StepLength it gives the range of distances the step covers.
thread_local constinit int32_t StepStart = 0;
thread_local constinit int32_t StepLength = 0;
thread_local constinit int32_t WalkDistance = 0;
thread_local constinit TPoint WalkPoint;
thread_local constinit TPoint StepStartPoint, StepCtrl1, StepCtrl2, StepEndPoint;
thread_local constinit bool StepIsCurve = false;
thread_local constinit bool AtCorner = false;
thread_local constinit int32_t SectionLength = 0;
thread_local constinit int32_t FirstRingLength = 0;
thread_local constinit int32_t StartLength = 0, FirstPartLength = 0, LastPartLength = 0, EndLength = 0;
thread_local constinit int32_t RepeatCount = 0;
// Factor for the dash parts, not for the gaps, that makes the pattern fill the section. It is 0
// when the gaps alone take up the whole section.
thread_local constinit double StretchFactor = 0;
thread_local constinit bool IsFirstSegment = false, IsLastSegment = false;
thread_local constinit bool SectionDetached = false;
thread_local constinit double WalkSin = 0, WalkCos = 1;
thread_local constinit double MiterFactor = 1;
thread_local constinit double PrevAngle = 0, CurAngle = 0;
thread_local constinit TPoint ParallelPoint1, ParallelPoint2;
// CasteljauP012 and CasteljauP123 lie on the curve's tangent at CasteljauPoint. GetWalkDirection
// takes its direction from these two, so they must be updated whenever the position on a curve
// moves.
thread_local constinit TPoint CasteljauP012, CasteljauP123, CasteljauPoint;
thread_local constinit double CasteljauT = 0;
thread_local constinit int32_t RingDashCount1 = 0, RingDashCount2 = 0;

namespace {

// The repeats one walk has left, and what the section last measured was allowed
// (walking back re-measures a section and must get the same count).
thread_local int64_t RepeatsLeft = MaxRepeatsPerWalk;
// Names the section that RepeatsLeft was last charged for. Split sets it to -1, so the first
// section of a new walk is charged afresh even though its index is the same as before.
thread_local int32_t ChargedSegment = -1;
thread_local int32_t ChargedAllowance = 0;

// The longest section, measured only when asked for: most walks never ask.
thread_local int32_t MaxLength = 0;
// Set by Split when measuring is wanted and cleared by the first MaxSegmentLength. It is a plain
// pointer, so the object must still exist, with the same vertices, when the length is asked for.
thread_local const TZelkObject* MaxLengthPendingFor = nullptr;

// The section GetNextSegment loaded as it stands, while nothing else has
// been loaded since: a section without curves is then loaded as measuring
// loads it.
thread_local int32_t RawSegmentLoaded = -1;

// The step lengths of the walk buffer as its last whole measuring found
// them, by the index each step starts at, so that the walk does not measure
// every step again.
thread_local std::vector<int32_t> StepLengths;
thread_local bool StepLengthsValid = false;
// Tells which of the two length formulas filled StepLengths. Rounded and estimated lengths must
// not be mixed in one walk, or the step starts would no longer add up to the measured section
// length.
thread_local bool StepLengthsExact = false;

// A coordinate holds map units times 256, with flags in its low eight bits. The mask strips the
// flags: 0x0501 becomes 0x0500, which is 5 units. Negative values round down, so -1 becomes -256.
constexpr int32_t Mask = -256;
constexpr double Pi = 3.14159265358979323846;

inline TPoint Clean(TPoint p) { return TPoint{p.x & Mask, p.y & Mask}; }
inline bool HasX(const TPoint& p, int32_t f) { return (p.x & f) != 0; }
inline bool HasY(const TPoint& p, int32_t f) { return (p.y & f) != 0; }

const TDPoly& Poly() { return DrawObj->Poly; }
int32_t Count() { return int32_t(DrawObj->nItem); }

// Exact: the rounded Euclidean length; estimated: max + min / 2.
int32_t StepLen(TPoint p, TPoint q, bool exact) {
    const int32_t dx = int32_t(std::llabs(int64_t(q.x) - p.x) >> 8);
    const int32_t dy = int32_t(std::llabs(int64_t(q.y) - p.y) >> 8);
    if (exact)
        return Calc::GetRoundedVectorLength(dx, dy);
    return dy < dx ? dx + dy / 2 : dy + dx / 2;
}

// Sums the steps of walk[from..to]; a curve piece counts by its chord. Each
// step's length goes to steps[its first index] when steps is given.
int32_t MeasurePoly(const TDPoly& walk, int32_t from, int32_t to, bool exact, int32_t* steps) {
    int64_t sum = 0;
    int32_t i = from;
    while (i < to) {
        // WalkStep must recognise curves by the same rule, with the end point still inside the
        // range. If the two differed, the walk would look up step lengths at indexes that were not
        // filled here.
        const bool curve = i + 3 <= to && HasX(walk[i + 1], Bez1Flag);
        const int32_t step = StepLen(walk[i], walk[curve ? i + 3 : i + 1], exact);
        if (steps)
            steps[i] = step;
        sum += step;
        i += curve ? 3 : 1;
    }
    return int32_t(std::min<int64_t>(sum, MaxSectionLength));
}

// Named once: each naming of a thread-local buffer costs a call.
int32_t MeasureWalkPoly(int32_t from, int32_t to, bool exact) { return MeasurePoly(WalkPoly, from, to, exact, nullptr); }

// The whole walk buffer measured, its step lengths kept for the walk.
int32_t MeasureWholeWalk(bool exact) {
    const int32_t n = nWalkPoly;
    // Doubling on growth keeps repeated measuring from reallocating each time. The max with 1
    // covers an empty walk buffer, for which the length is 0.
    if (StepLengths.size() < size_t(std::max(n, 1)))
        StepLengths.resize(size_t(std::max(n, 1)) * 2);
    const int32_t length = MeasurePoly(WalkPoly, 0, n - 1, exact, StepLengths.data());
    StepLengthsValid = true;
    StepLengthsExact = exact;
    return length;
}

// This thread's walk buffer, found once: each naming of the shared buffer
// runs its thread-local start-up check, a call for every point walked.
thread_local TDPoly* WalkBuffer = nullptr;
// The cached pointer is to the container, not to its points, so it stays good when the buffer
// grows. Pointers to the points do not.
TDPoly& Walk() {
    TDPoly* w = WalkBuffer;
    return w ? *w : *(WalkBuffer = &WalkPoly);
}

// The point is taken by value because growing the buffer may move its storage, which would leave a
// reference into that same buffer dangling.
void AppendTo(TDPoly& walk, int32_t& count, TPoint p) {
    GeoBuffers::EnsureCapacity(walk, count + 1);
    walk[count++] = p;
}

void AppendWalk(TPoint p) { AppendTo(Walk(), nWalkPoly, p); }

// The walk buffer is about to be loaded anew: what was known of it goes.
void ForgetWalk() {
    // Must run before the buffer is filled, not after: stale step lengths would otherwise be used
    // for new points, and GetNextSegment sets RawSegmentLoaded itself once its load is complete.
    RawSegmentLoaded = -1;
    StepLengthsValid = false;
}

// HoleFlag marks the first vertex of a further ring; the first ring starts at 0 without needing
// it. With the flag on vertex 4 of 7, vertex 5 leads to 4 and vertex 2 leads to 0.
int32_t RingFirst(const TZelkObject& o, int32_t k) {
    while (k > 0 && !HasY(o.Poly[k], HoleFlag))
        --k;
    return k;
}

bool IsRingLast(const TZelkObject& o, int32_t k) {
    // The test for the object's last vertex has to come first, as it keeps k + 1 within the
    // vertices.
    return k == int32_t(o.nItem) - 1 || HasY(o.Poly[k + 1], HoleFlag);
}

bool IsRingLast(int32_t k) { return IsRingLast(*DrawObj, k); }

// Areas close the section that ends a ring back to the ring's first vertex.
void CloseRingIn(const TZelkObject& o, TDPoly& walk, int32_t& count, int32_t last) {
    if (o.Otp != otArea || !IsRingLast(o, last))
        return;
    const TPoint first = o.Poly[RingFirst(o, last)];
    // When the ring's last vertex already lies on its first, a second copy would add a step of
    // length zero. Flags are ignored in this comparison.
    if (count > 0 && Clean(first) == Clean(walk[count - 1]))
        return;
    AppendTo(walk, count, first);
}

void CloseRing(int32_t last) { CloseRingIn(*DrawObj, Walk(), nWalkPoly, last); }

// A curve of the section as LoadSection cuts it: its first control point.
bool IsSectionCurve(const TZelkObject& o, int32_t first, int32_t a) {
    // A curve needs its start vertex inside the section, hence a > first, and its second control
    // point and end inside the object. A control point that fails this is loaded as an ordinary
    // point.
    return a > 0 && a > first && HasX(o.Poly[a], Bez1Flag) && a + 2 < int32_t(o.nItem);
}

// The dash and corner marks of the section's last vertex go onto its last walk point.
void MarkSectionEnd(const TZelkObject& o, TDPoly& walk, int32_t count, int32_t last) {
    if (count <= 0)
        return;
    if (HasY(o.Poly[last], DashFlag))
        walk[count - 1].y |= DashFlag;
    if (HasY(o.Poly[last], CornerFlag))
        walk[count - 1].y |= CornerFlag;
}

// Loads the section first..last of o into walk with curves cut into at most
// four Bezier pieces.
void LoadSection(const TZelkObject& o, TDPoly& walk, int32_t& count, int32_t first, int32_t last) {
    count = 0;
    const TDPoly& poly = o.Poly;
    int32_t a = first;
    while (a <= last) {
        if (IsSectionCurve(o, first, a)) {
            GeoBuffers::EnsureCapacity(walk, count + 16);
            // The start vertex a - 1 was stored in an earlier round, so the pieces are appended
            // behind it. Adding 3 then passes both control points and the end vertex.
            count += Bezier::FlattenBezier(poly, walk, a - 1, count, 2, 4, true);
            a += 3;
        } else {
            AppendTo(walk, count, poly[a]);
            ++a;
        }
    }
    CloseRingIn(o, walk, count, last);
    MarkSectionEnd(o, walk, count, last);
}

// Loads the section first..last into WalkPoly and returns its length.
int32_t MeasureSection(int32_t first, int32_t last, bool exact) {
    ForgetWalk();
    LoadSection(*DrawObj, Walk(), nWalkPoly, first, last);
    return MeasureWholeWalk(exact);
}

void ResetWalk() {
    ForgetWalk();
    WalkPoint = nWalkPoly > 0 ? Clean(WalkPoly[0]) : TPoint{};
    WalkIndex = 0;
    WalkLastIndex = 0;
    CurAngle = 0;
    RingDashCount1 = RingDashCount2 = 0;
}

// Expects the section already loaded and measured. Step start and length are zeroed because
// WalkStep adds the previous step's length to the start, and WalkLastIndex must be set before that
// call since its curve test reads it.
void StartWalk(bool exact) {
    WalkIndex = 0;
    WalkLastIndex = nWalkPoly > 0 ? uint32_t(nWalkPoly - 1) : 0;
    WalkPoint = nWalkPoly > 0 ? Clean(WalkPoly[0]) : TPoint{};
    if (nWalkPoly > 0 && HasY(WalkPoly[0], HoleFlag))
        RingDashCount1 = RingDashCount2 = 0;
    StepStart = 0;
    StepLength = 0;
    WalkDistance = 0;
    WalkStep(exact);
}

// The neighbours of the walk position at least 25 map units apart give the direction.
void NeighbourDirection(double& dx, double& dy) {
    if (nWalkPoly <= 0) {
        dx = dy = 0;
        return;
    }
    const TDPoly& walk = WalkPoly;
    int32_t c = std::min<int32_t>(int32_t(WalkIndex), nWalkPoly - 1);
    int32_t i = c > 0 ? c - 1 : 0;
    while (i > 0 && ArePointsClose(walk[i], WalkPoint, 25) && ArePointsClose(walk[i], walk[c], 25))
        --i;
    while (c < nWalkPoly - 1 && ArePointsClose(walk[c], WalkPoint, 25) && ArePointsClose(walk[i], walk[c], 25))
        ++c;
    dx = double(walk[c].x & Mask) - (walk[i].x & Mask);
    dy = double(walk[c].y & Mask) - (walk[i].y & Mask);
}

// De Casteljau with every intermediate point rounded; flags left out.
void Divide(TPoint p0, TPoint p1, TPoint p2, TPoint p3, double t, TPoint& q0, TPoint& r0, TPoint& s, TPoint& r1,
            TPoint& q2) {
    auto lerp = [t](TPoint a, TPoint b) {
        return TPoint{int32_t(Calc::RoundEven((1 - t) * a.x + t * b.x)), int32_t(Calc::RoundEven((1 - t) * a.y + t * b.y))};
    };
    p0 = Clean(p0);
    p1 = Clean(p1);
    p2 = Clean(p2);
    p3 = Clean(p3);
    q0 = lerp(p0, p1);
    const TPoint q1 = lerp(p1, p2);
    q2 = lerp(p2, p3);
    r0 = lerp(q0, q1);
    r1 = lerp(q1, q2);
    s = lerp(r0, r1);
}

inline int32_t Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

} // namespace

// A box test on each axis, limit included, not a true distance. With d = 4 the points may differ
// by up to 1024 in both x and y; d = 0 asks for the same position whatever the flags.
bool ArePointsClose(TPoint p, TPoint q, int32_t d) {
    const int64_t limit = int64_t(d) * 256;
    return std::llabs(int64_t(p.x & Mask) - (q.x & Mask)) <= limit &&
           std::llabs(int64_t(p.y & Mask) - (q.y & Mask)) <= limit;
}

namespace {

// Cuts the object into sections at corner, dash and gap marks and at ring ends. A gap flag on a
// vertex covers the step that leaves it, so a section runs up to and including the first vertex of
// a gap. With skipGaps, six vertices and gaps on 2 and 3 give the sections 0..2 and 4..5.
void Split(int32_t side, bool skipGaps, bool measure) {
    const int32_t gapX = VirtualGapFlag | (side == 1 ? LeftSidelineGapFlag : 0);
    const int32_t gapY = side == 2 ? RightSidelineGapFlag : 0;
    nWalkPoly = 0;
    nSegments = 0;
    MaxLength = 0;
    MaxLengthPendingFor = measure ? DrawObj : nullptr;
    SegmentIndex = -1;
    RepeatsLeft = MaxRepeatsPerWalk;
    ChargedSegment = -1;
    ForgetWalk();
    if (!DrawObj)
        return;
    int32_t start = 0;
    const TDPoly& poly = Poly();
    const int32_t n = Count();
    const bool area = DrawObj->Otp == otArea;
    auto hasGap = [&](int32_t k) { return (poly[k].x & gapX) != 0 || (poly[k].y & gapY) != 0; };
    auto addSegment = [&](int32_t k, bool beforeGap) {
        // Drops a section of a single vertex, which has no step to walk. This also absorbs calls
        // where a gap or ring end directly follows a section start.
        if (start >= k)
            return;
        if (nSegments >= int32_t(Segments.size()))
            Segments.resize(Segments.size() + 256);
        Segments[nSegments++] = TSegment{uint32_t(start), uint32_t(k), beforeGap};
    };
    // Most objects carry none of the marks that end a section: one pass over
    // their flag bits finds them one section, the whole object.
    int32_t marksX = 0, marksY = 0;
    for (int32_t k = 0; k < n; ++k) {
        marksX |= poly[k].x;
        marksY |= poly[k].y;
    }
    const bool unmarked = n >= 2 && (marksX & (VirtualGapFlag | LeftSidelineGapFlag)) == 0 &&
                          (marksY & (RightSidelineGapFlag | CornerFlag | DashFlag | HoleFlag)) == 0;
    // The last argument has to match what the loop below gives for the same object: true at the
    // end of a ring, false at the end of an open line.
    if (unmarked)
        addSegment(n - 1, area);
    for (int32_t k = unmarked ? n : 0; k < n; ++k) {
        if (skipGaps) {
            if (hasGap(k)) {
                addSegment(k, true);
                int32_t j = k + 1;
                while (j < n && hasGap(j))
                    ++j;
                if (j >= n)
                    break;
                start = j;
                // The loop's own increment brings k to j, so the first vertex after the gap still
                // gets its corner, ring and end checks.
                k = j - 1;
                continue;
            }
        } else if (k > 0 && !HasX(poly[k - 1], VirtualGapFlag) && !HasX(poly[k], VirtualGapFlag) &&
                   (HasX(poly[k - 1], LeftSidelineGapFlag) != HasX(poly[k], LeftSidelineGapFlag) ||
                    HasY(poly[k - 1], RightSidelineGapFlag) != HasY(poly[k], RightSidelineGapFlag))) {
            // Gaps are kept here, but a section is cut where the sideline gap flags change. Each
            // side of the cut then has one gap state, and the two sections share vertex k.
            addSegment(k, false);
            start = k;
        }
        if (!area && k == n - 1)
            addSegment(k, false);
        if (area && IsRingLast(k)) {
            addSegment(k, true);
            start = k + 1;
        }
        if (HasX(poly[k], VirtualGapFlag)) {
            if (k > 0 && !HasX(poly[k - 1], VirtualGapFlag))
                addSegment(k, true);
            // The step leaving this vertex is not walked, so the next section can begin at the
            // following vertex at the earliest. A run of such vertices moves the start along
            // without adding sections.
            start = k + 1;
        } else if ((HasY(poly[k], CornerFlag) || HasY(poly[k], DashFlag)) && start < k) {
            // The vertex ends one section and starts the next, so the line has no hole at a
            // corner. The test start < k keeps a mark on a section's first vertex from cutting an
            // empty section.
            addSegment(k, false);
            start = k;
        }
    }
    ResetWalk();
    // The walk starts at the last section's first point (where measuring all
    // sections in turn would leave it).
    if (nSegments > 0)
        WalkPoint = Clean(poly[Segments[nSegments - 1].First]);
    SegmentIndex = -1;
}

} // namespace

void SplitIntoSegments(int32_t side, bool skipGaps) { Split(side, skipGaps, true); }

void SplitIntoUnmeasuredSegments(int32_t side, bool skipGaps) { Split(side, skipGaps, false); }

int32_t MaxSegmentLength() {
    if (const TZelkObject* o = MaxLengthPendingFor) {
        // Cleared before measuring so that later calls return the stored maximum. The measuring
        // passes no step buffer, which leaves the lengths cached for a running walk untouched.
        MaxLengthPendingFor = nullptr;
        // In a buffer of its own: the walk may be under way.
        thread_local TDPoly scratch(256);
        int32_t count = 0;
        for (int32_t i = 0; i < nSegments; ++i) {
            LoadSection(*o, scratch, count, int32_t(Segments[i].First), int32_t(Segments[i].Last));
            MaxLength = std::max(MaxLength, MeasurePoly(scratch, 0, count - 1, true, nullptr));
        }
    }
    return MaxLength;
}

// Loads the section with its curves still as control points and does not start the walk;
// CalcNextLength does that after measuring. The index is advanced even when the result is false.
bool GetNextSegment() {
    ++SegmentIndex;
    if (!DrawObj || SegmentIndex >= nSegments)
        return false;
    const TSegment& s = Segments[SegmentIndex];
    ForgetWalk();
    nWalkPoly = 0;
    TDPoly& walk = Walk();
    const TDPoly& poly = Poly();
    // Room for the section's vertices, both ends included, plus one point to close a ring.
    GeoBuffers::EnsureCapacity(walk, int32_t(s.Last - s.First) + 2);
    for (uint32_t k = s.First; k <= s.Last; ++k)
        walk[nWalkPoly++] = poly[k];
    CloseRing(int32_t(s.Last));
    RawSegmentLoaded = SegmentIndex;
    if (nWalkPoly > 0 && HasY(WalkPoly[0], HoleFlag))
        RingDashCount1 = RingDashCount2 = 0;
    IsFirstSegment = SegmentIndex == 0;
    IsLastSegment = SegmentIndex == nSegments - 1;
    // True when the next section does not begin at this one's last vertex, because a gap or a ring
    // end lies between, and for the last section.
    SectionDetached = IsLastSegment || Segments[SegmentIndex + 1].First != s.Last;
    return true;
}

namespace {

// The section GetNextSegment loaded is the one measuring would load when it
// has no curve to cut; it then only needs its end marks.
bool RawSectionIsLoaded(int32_t first, int32_t last) {
    if (RawSegmentLoaded != SegmentIndex)
        return false;
    const TZelkObject& o = *DrawObj;
    for (int32_t a = std::max(first + 1, 1); a <= last; ++a)
        if (IsSectionCurve(o, first, a))
            return false;
    MarkSectionEnd(o, Walk(), nWalkPoly, last);
    return true;
}

}

// Fits the dash pattern into the current section and starts the walk on it. With section 1000,
// main 100, gap 20 and end parts 50, 880 is left, and 880 / 120 rounds to 7 repeats. The parts
// then sum to 800 and the 8 gaps to 160, so StretchFactor is 840 / 800 = 1.05.
void CalcNextLength(int32_t mainLength, int32_t gapLength, int32_t endPartLength, int32_t startLen, int32_t endLen,
                    int32_t minOne, bool exact) {
    try {
        if (SegmentIndex < 0 || SegmentIndex >= nSegments)
            throw std::out_of_range("no current section");
        const TSegment& s = Segments[SegmentIndex];
        SectionLength = RawSectionIsLoaded(int32_t(s.First), int32_t(s.Last))
                            ? MeasureWholeWalk(exact)
                            : MeasureSection(int32_t(s.First), int32_t(s.Last), exact);
        StartLength = IsFirstSegment ? startLen : 0;
        EndLength = IsLastSegment ? endLen : 0;
        FirstPartLength = endPartLength;
        // A dash mark wants a dash centred on the vertex, so the sections on both sides contribute
        // half a main part each. A start length takes precedence over this.
        if (StartLength == 0 && HasY(WalkPoly[0], DashFlag))
            FirstPartLength = mainLength / 2;
        LastPartLength = endPartLength;
        if (EndLength == 0 && HasY(WalkPoly[nWalkPoly - 1], DashFlag))
            LastPartLength = mainLength / 2;
        RepeatCount = 0;
        // Guards the division: a pattern with no length gets no repeats instead of an endless
        // number.
        if (mainLength + gapLength > 0) {
            const int64_t r = int64_t(SectionLength) -
                              (int64_t(StartLength) + FirstPartLength + gapLength + LastPartLength + EndLength);
            if (r > 0)
                RepeatCount = Calc::RoundToInt32(double(r) / (double(mainLength) + gapLength));
        }
        // Charges a section once, however often it is measured. With 10 repeats left, a section
        // wanting 7 leaves 3, and a following one wanting 5 gets 3. Measuring that one again finds
        // the same allowance of 3.
        if (SegmentIndex != ChargedSegment) {
            ChargedSegment = SegmentIndex;
            ChargedAllowance = int32_t(std::clamp<int64_t>(RepeatsLeft, 0, INT32_MAX));
            RepeatsLeft -= std::min(RepeatCount, ChargedAllowance);
        }
        RepeatCount = std::min(RepeatCount, ChargedAllowance);
        // Applied after the allowance, so minOne still yields one repeat when the walk's repeats
        // are used up.
        if (RepeatCount == 0 && minOne > 0)
            RepeatCount = 1;
        const double w = double(StartLength) + FirstPartLength + double(mainLength) * RepeatCount + LastPartLength +
                         EndLength;
        const double num = double(SectionLength) - double(gapLength) * (RepeatCount + 1);
        StretchFactor = (w > 0 && num > 0) ? num / w : 0;
        StartWalk(exact);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("LineSys.CalcNextLength"), QString::fromUtf8(e.what()));
    }
}

// Puts the whole object, curves cut, into the walk buffer and finds the longest section. It counts
// sections in nSegments but writes no entries to Segments, and it leaves the walk reset rather
// than started.
void FlattenCurrentObject(bool exact) {
    if (!DrawObj || DrawObj->nItem == 0)
        return;
    const TDPoly& poly = Poly();
    const int32_t n = Count();
    ForgetWalk();
    nWalkPoly = 0;
    AppendWalk(poly[0]);
    nSegments = 0;
    MaxLength = 0;
    MaxLengthPendingFor = nullptr;
    int32_t sectionStart = 0;
    int32_t i = 0;
    while (i < n - 1) {
        int32_t next;
        if (HasX(poly[i + 1], Bez1Flag) && i + 3 < n) {
            GeoBuffers::EnsureCapacity(WalkPoly, nWalkPoly + 32);
            const int32_t from = nWalkPoly;
            nWalkPoly += Bezier::FlattenBezier(poly, WalkPoly, i, nWalkPoly, 2, 4, true);
            const int32_t gx = poly[i].x & LeftSidelineGapFlag, gy = poly[i].y & RightSidelineGapFlag;
            // The start vertex's gap covers the whole curve, so the points cut into it must carry
            // the same flags or the gap would end at the first piece. The end point is left out
            // because it takes the flags of its own vertex.
            if (gx || gy)
                for (int32_t k = from; k < nWalkPoly - 1; ++k) {
                    WalkPoly[k].x |= gx;
                    WalkPoly[k].y |= gy;
                }
            WalkPoly[nWalkPoly - 1].x |= poly[i + 3].x & LeftSidelineGapFlag;
            WalkPoly[nWalkPoly - 1].y |= poly[i + 3].y & RightSidelineGapFlag;
            next = i + 3;
        } else {
            AppendWalk(poly[i + 1]);
            next = i + 1;
        }
        const bool atEnd = next >= n - 1;
        if ((n > 2 && atEnd) || HasY(poly[next], CornerFlag) || HasY(poly[next], DashFlag)) {
            // Section ends in the buffer are marked, the object's end included when it has more
            // than two points. A dash mark wins over a corner mark.
            WalkPoly[nWalkPoly - 1].y |= HasY(poly[next], DashFlag) ? DashFlag : CornerFlag;
            MaxLength = std::max(MaxLength, MeasureWalkPoly(sectionStart, nWalkPoly - 1, exact));
            ++nSegments;
            sectionStart = nWalkPoly - 1;
        }
        i = next;
    }
    ResetWalk();
    SegmentIndex = 0;
}

// Treats the first ring, or the whole line if no ring follows, as one section. Corners and gaps
// inside it do not divide it.
void StartWalkAlongObject(bool exact) {
    if (!DrawObj || DrawObj->nItem == 0)
        return;
    int32_t last = 0;
    while (last + 1 < Count() && !HasY(Poly()[last + 1], HoleFlag))
        ++last;
    FirstRingLength = MeasureSection(0, last, exact);
    StartWalk(exact);
}

// Advances to the next step and places the walk at its start. At the end of the buffer it leaves
// StepStart and StepLength alone, but WalkIndex has then reached nWalkPoly, which is what stops
// the loops that call it.
void WalkStep(bool exact) {
    AtCorner = false;
    StepIsCurve = false;
    CasteljauT = 0;
    if (nWalkPoly <= 0)
        return;
    const TDPoly& walk = Walk();
    const int32_t startIndex = std::min<int32_t>(int32_t(WalkIndex), nWalkPoly - 1);
    StepStartPoint = walk[startIndex];
    CasteljauP012 = StepStartPoint;
    WalkPoint = Clean(StepStartPoint);
    ++WalkIndex;
    if (int32_t(WalkIndex) >= nWalkPoly) {
        WalkPoint = Clean(StepEndPoint);
        return;
    }
    if (HasX(walk[WalkIndex], Bez1Flag) && int64_t(WalkIndex) < int64_t(WalkLastIndex) - 1) {
        StepCtrl1 = walk[WalkIndex];
        // With the start point in CasteljauP012, this gives the tangent at the curve's start, so
        // GetWalkDirection works before WalkToDistance has divided the curve.
        CasteljauP123 = StepCtrl1;
        StepCtrl2 = walk[WalkIndex + 1];
        WalkIndex += 2;
        StepIsCurve = true;
    }
    StepEndPoint = walk[WalkIndex];
    AtCorner = HasY(StepEndPoint, CornerFlag);
    // Uses the length of the step just left, so it must come before StepLength is replaced. Steps
    // of 30 and 50 units start at 0 and 30.
    StepStart = int32_t(std::min<int64_t>(int64_t(StepStart) + StepLength, MaxSectionLength));
    WalkDistance = StepStart;
    // The steps are those the measuring took, from the buffer's start.
    StepLength = StepLengthsValid && StepLengthsExact == exact ? StepLengths[size_t(startIndex)]
                                                               : StepLen(StepStartPoint, StepEndPoint, exact);
}

namespace {

// WalkStraightStepsBefore, appending the steps' ends to path only with Append.
template <bool Append>
bool StraightStepsBefore(int32_t target, bool exact, TDPoly* path, int32_t* pathCount) {
    const int32_t n = nWalkPoly;
    if (StepIsCurve || n <= 0)
        return false;
    const TDPoly& walk = Walk();
    const bool cached = StepLengthsValid && StepLengthsExact == exact;
    uint32_t index = WalkIndex;
    int32_t start = StepStart, length = StepLength;
    TPoint end = StepEndPoint;
    bool stepped = false;
    auto keep = [&] {
        if (!stepped)
            return;
        WalkIndex = index;
        StepStart = start;
        WalkDistance = start;
        StepLength = length;
        StepEndPoint = end;
        // Right because the steps taken here are straight, so the start lies directly before the
        // end. StepIsCurve needs no update for the same reason.
        StepStartPoint = walk[index - 1];
        CasteljauP012 = StepStartPoint;
        WalkPoint = Clean(StepStartPoint);
        AtCorner = HasY(end, CornerFlag);
        CasteljauT = 0;
    };
    // The buffers, the path's count and its last point are held here for the
    // loop; the count goes back to the caller's on every way out.
    const TPoint* points = walk.data();
    const int32_t* lengths = cached ? StepLengths.data() : nullptr;
    const int64_t lastIndex = int64_t(WalkLastIndex);
    int32_t count = Append ? *pathCount : 0;
    bool hasLast = count > 0;
    TPoint last = hasLast ? (*path)[size_t(count - 1)] : TPoint{};
    // A step of zero length does not count as reached, since WalkToDistance divides by StepLength.
    // The condition has to stay the same as the one there.
    while (!(int64_t(start) + length >= target && length > 0) && int32_t(index) < n) {
        if constexpr (Append) {
            // The step's end joins the path, as PathLineTo adds it.
            const TPoint p = Clean(end);
            if (!hasLast || last != p) {
                GeoBuffers::EnsureCapacity(*path, count + 1);
                (*path)[size_t(count++)] = p;
                last = p;
                hasLast = true;
            }
        }
        const uint32_t next = index + 1;
        if (int32_t(next) >= n || (HasX(points[next], Bez1Flag) && int64_t(next) < lastIndex - 1)) {
            // The walk's end or a curve: the full step takes it.
            if constexpr (Append)
                *pathCount = count;
            // WalkStep continues from the shared state, so the local copies must be stored first.
            keep();
            WalkStep(exact);
            return true;
        }
        start = int32_t(std::min<int64_t>(int64_t(start) + length, MaxSectionLength));
        length = lengths ? lengths[index] : StepLen(points[index], points[next], exact);
        end = points[next];
        index = next;
        stepped = true;
    }
    if constexpr (Append)
        *pathCount = count;
    keep();
    return stepped;
}

} // namespace

// Used to draw along the line: the ends of the steps passed are added to path, repeats of the last
// point left out. The step holding the target is not added, as its end lies at or beyond the
// target.
bool WalkStraightStepsBefore(int32_t target, bool exact, TDPoly& path, int32_t& pathCount) {
    return StraightStepsBefore<true>(target, exact, &path, &pathCount);
}

// Leaves the walk at the start of the step holding the target; WalkToDistance with the same target
// then finds the point inside it. Curves are taken singly, since the fast path refuses them.
void SkipStepsBefore(int32_t target, bool exact) {
    // WalkToDistance's loop, the straight steps in one go.
    while (!(int64_t(StepStart) + StepLength >= target && StepLength > 0) && int32_t(WalkIndex) < nWalkPoly)
        if (!StraightStepsBefore<false>(target, exact, nullptr, nullptr))
            WalkStep(exact);
}

// Null when the buffer has not been measured as a whole in the wanted way. The pointer is good
// until the buffer is loaded or measured again, and may be read just at indexes where a step
// starts.
const int32_t* MeasuredStepLengths(bool exact) {
    return StepLengthsValid && StepLengthsExact == exact ? StepLengths.data() : nullptr;
}

// Walks forward and does not go back past the current step, so targets should rise within a
// section. A target beyond the end puts the position on the last end point.
void WalkToDistance(int32_t target, bool exact) {
    auto reached = [target]() { return int64_t(StepStart) + StepLength >= target && StepLength > 0; };
    while (!reached() && int32_t(WalkIndex) < nWalkPoly)
        WalkStep(exact);
    if (!reached()) {
        WalkPoint = Clean(StepEndPoint);
        StepStart = target;
        StepLength = 0;
        CasteljauT = 1;
        return;
    }
    // A target behind the step keeps the position at the step's start instead
    // of putting it off the line.
    const double e = std::clamp(double(target - StepStart) / StepLength, 0.0, 1.0);
    CasteljauT = e;
    if (!StepIsCurve) {
        WalkPoint.x = int32_t(Calc::RoundEven((1 - e) * StepStartPoint.x + e * StepEndPoint.x)) & Mask;
        WalkPoint.y = int32_t(Calc::RoundEven((1 - e) * StepStartPoint.y + e * StepEndPoint.y)) & Mask;
    } else {
        double f = e;
        TPoint q0, r0, s, r1, q2;
        // Equal shares of t are not equal distances on a curve, so t is adjusted until the
        // distances to both ends divide as e asks. A share of 0.4 against e = 0.5 moves t by 0.05,
        // the most one pass may change it. The pass limit ends the search if it does not settle.
        for (int pass = 0; pass < 33; ++pass) {
            Divide(StepStartPoint, StepCtrl1, StepCtrl2, StepEndPoint, f, q0, r0, s, r1, q2);
            CasteljauP012 = r0;
            CasteljauP123 = r1;
            CasteljauPoint = s;
            CasteljauT = f;
            const double h = Calc::GetPointDistance(s, Clean(StepStartPoint));
            const double g = Calc::GetPointDistance(s, Clean(StepEndPoint));
            // Both ends lie on the point found, so there is no share to compute and the division
            // below would be by zero.
            if (h + g <= 0)
                break;
            const double nShare = h / (h + g);
            if (std::fabs(nShare - e) * (h + g) < 256)
                break;
            f += std::clamp(e - nShare, -0.05, 0.05);
            f = std::clamp(f, 0.0, 1.0);
        }
        WalkPoint = Clean(CasteljauPoint);
    }
    WalkDistance = target;
}

void GetWalkDirection() {
    double dx, dy;
    if (StepIsCurve) {
        dx = double(CasteljauP123.x & Mask) - (CasteljauP012.x & Mask);
        dy = double(CasteljauP123.y & Mask) - (CasteljauP012.y & Mask);
    } else {
        NeighbourDirection(dx, dy);
    }
    double d = std::sqrt(dx * dx + dy * dy);
    // With no direction to be had, sine and cosine both come out as 0 instead of not-a-number.
    if (d == 0)
        d = 1;
    WalkCos = dx / d;
    WalkSin = dy / d;
}

// Gives the two points dist units to either side of the walk position. Heading along +x with dist
// 10, they lie at y + 2560 and y - 2560. On a curve the direction is that of the step's start, not
// that of the point reached.
void GetWalkNormal(int32_t dist) {
    double dx, dy;
    if (StepIsCurve) {
        dx = double(StepCtrl1.x & Mask) - (StepStartPoint.x & Mask);
        dy = double(StepCtrl1.y & Mask) - (StepStartPoint.y & Mask);
    } else {
        NeighbourDirection(dx, dy);
    }
    double len = std::sqrt(dx * dx + dy * dy);
    if (len == 0)
        len = 1;
    const double factor = double(dist) * 256 / len;
    const int32_t sx = Calc::RoundToCoordinate(dx * factor), sy = Calc::RoundToCoordinate(dy * factor);
    ParallelPoint1 = TPoint{WalkPoint.x - sy, WalkPoint.y + sx};
    ParallelPoint2 = TPoint{WalkPoint.x + sy, WalkPoint.y - sx};
}

// Call it for i = 0, 1, 2 and so on, because the incoming angle is the outgoing angle kept from
// the previous call. A negative i clears that memory.
void GetParallelPoint(const TDPoly& poly, int32_t i, int32_t dist1, int32_t dist2, int32_t n) {
    if (i < 0) {
        CurAngle = 0;
        return;
    }
    if (i == 0)
        CurAngle = 0;
    // Both control points of a curve are offset along the same bisector. The first takes the angle
    // into the curve as PrevAngle and looks ahead to the angle out of it; the second must keep
    // that PrevAngle.
    if (!HasX(poly[i], Bez2Flag))
        PrevAngle = CurAngle;
    const int32_t c = HasX(poly[i], Bez1Flag) ? i + 1 : i;
    // Points within 4 units are passed over, as their angle would be mostly rounding. If none is
    // far enough, as at the last point, CurAngle stays and the offset is square to the incoming
    // line.
    for (int32_t e = c + 1; e <= n - 1; ++e)
        if (!ArePointsClose(poly[e], poly[c], 4)) {
            CurAngle = Calc::GetLineAngle(poly[c], poly[e]);
            if (i == 0)
                PrevAngle = CurAngle;
            break;
        }
    const double half = Calc::NormalizeAngleRad(CurAngle - PrevAngle) / 2;
    // Lengthens the offset at a bend so that the parallel lines keep their distance. At a right
    // angle half is 45 degrees and the factor about 362, so 10 units become 14.1. Near a full turn
    // back the cosine approaches 0, and a fixed factor of 4 units per unit is used.
    const double factor = std::cos(half) > 0.1 ? 256 / std::cos(half) : 1024;
    const double dir = PrevAngle + half - Pi / 2;
    const TPoint p = poly[i];
    auto offset = [&](int32_t dist) {
        // The vertex's flag bits are put back on, so the offset points keep their curve, corner
        // and gap marks.
        return TPoint{Calc::RoundToCoordinate(p.x + dist * factor * std::cos(dir)) | (p.x & 0xFF),
                      Calc::RoundToCoordinate(p.y + dist * factor * std::sin(dir)) | (p.y & 0xFF)};
    };
    ParallelPoint1 = offset(dist1);
    ParallelPoint2 = offset(dist2);
}

void OffsetPointsParallel(int32_t dist) {
    for (int32_t i = 0; i < nPathPoly; ++i) {
        // Working in place is possible because GetParallelPoint reads point i and later ones; the
        // direction of the points already overwritten is held in PrevAngle and CurAngle.
        GetParallelPoint(PathPoly, i, dist, 0, nPathPoly);
        PathPoly[i] = ParallelPoint1;
    }
}

// Like GetParallelPoint it must be called in vertex order from 0, and it shares the same two
// angles, so the two must not be interleaved. WalkSin and WalkCos receive the direction halfway
// between the incoming and outgoing line.
void GetVertexAngle(uint32_t i) {
    if (!DrawObj || i >= DrawObj->nItem)
        return;
    if (i == 0)
        CurAngle = 0;
    PrevAngle = CurAngle;
    for (uint32_t j = i + 1; j < DrawObj->nItem; ++j)
        if (!ArePointsClose(Poly()[j], Poly()[i], 0)) {
            CurAngle = Calc::GetLineAngle(Poly()[i], Poly()[j]);
            if (i == 0)
                PrevAngle = CurAngle;
            break;
        }
    const double b = Calc::NormalizeAngleRad(CurAngle - PrevAngle);
    // At a right angle the factor is 1.41; from a half angle whose cosine is 0.25 or less it is
    // held at 4, so sharp points do not run out endlessly.
    MiterFactor = std::cos(b / 2) > 0.25 ? 1 / std::cos(b / 2) : 4;
    WalkSin = std::sin(PrevAngle + b / 2);
    WalkCos = std::cos(PrevAngle + b / 2);
}

// Thins the points first..last in place, keeping both ends, marked vertices, curves and places
// where a sideline gap changes. The range must lie within the object and hold at least three
// points.
void RemoveCollinearPoints(TZelkObject& obj, int32_t first, int32_t last) {
    if (last - first < 2 || first < 0 || last >= int32_t(obj.nItem))
        return;
    const int32_t smooth = std::clamp(SmoothFreehandDrawing, 0, 2);
    const int32_t passes = smooth == 0 ? 1 : smooth == 1 ? 2 : 4;
    const double tol = smooth == 0 ? 256 : smooth == 1 ? 448 : 640;
    TDPoly& poly = obj.Poly;
    for (int32_t pass = 0; pass < passes; ++pass) {
        // Index of the last point kept. The first point is never dropped, so from the second on
        // poly[j] is a valid start for the comparison line.
        int32_t j = first - 1;
        for (int32_t k = first; k <= last; ++k) {
            bool drop = false;
            if (k != first && k != last && !HasY(poly[k], CornerFlag) && !HasY(poly[k], DashFlag) &&
                !HasY(poly[k], HoleFlag) && !HasY(poly[k + 1], HoleFlag) && !HasX(poly[k], Bez1Flag) &&
                !HasX(poly[k + 1], Bez1Flag) && !HasX(poly[k], Bez2Flag) && !HasX(poly[k - 1], Bez2Flag) &&
                HasX(poly[k - 1], LeftSidelineGapFlag) == HasX(poly[k], LeftSidelineGapFlag) &&
                HasY(poly[k - 1], RightSidelineGapFlag) == HasY(poly[k], RightSidelineGapFlag)) {
                const TPoint a = Clean(poly[j]), b = Clean(poly[k]), c = Clean(poly[k + 1]);
                const double bx = double(b.x) - a.x, by = double(b.y) - a.y;
                const double cx = double(c.x) - a.x, cy = double(c.y) - a.y;
                const double midX = double((int64_t(c.x) - a.x) / 2) - bx;
                const double midY = double((int64_t(c.y) - a.y) / 2) - by;
                // x and y are how far b lies from the line a to c, measured along each axis. With
                // a at 0,0, c at 5120,2560 and b at 2560,1536, x is 512 and y is -256, so b is
                // dropped at a tolerance of 256. Where the line runs along an axis, the distance
                // to its middle stands in, which avoids dividing by zero.
                const double x = a.y != c.y ? cx / cy * by - bx : midX;
                const double y = a.x != c.x ? cy / cx * bx - by : midY;
                drop = (std::fabs(bx) < 512 && std::fabs(by) < 512) || b == c || (a.x == b.x && b.x == c.x) ||
                       (a.y == b.y && b.y == c.y) || (a.y != c.y && std::fabs(x) <= tol) ||
                       (a.x != c.x && std::fabs(y) <= tol);
                if (!drop && smooth > 0) {
                    // A kept point moves by at most one unit per axis and pass: towards the line
                    // on the axis where it is nearer, towards the middle of a and c on the other.
                    // Steps of 256 leave the flag bits as they are.
                    if (std::fabs(x) < std::fabs(y)) {
                        if (std::fabs(x) > 256)
                            poly[k].x += 256 * Sign(x);
                        if (std::fabs(midY) > 256)
                            poly[k].y += 256 * Sign(midY);
                    } else {
                        if (std::fabs(y) > 256)
                            poly[k].y += 256 * Sign(y);
                        if (std::fabs(midX) > 256)
                            poly[k].x += 256 * Sign(midX);
                    }
                }
            }
            if (!drop)
                poly[++j] = poly[k];
        }
        // The vertices behind the range close up, so indexes beyond last that a caller holds are
        // out of date afterwards. The next pass works on the shortened range.
        const int32_t removed = last - j;
        for (int32_t m = last + 1; m < int32_t(obj.nItem); ++m)
            poly[m - removed] = poly[m];
        obj.nItem -= uint32_t(removed);
        last = j;
        if (last - first < 2)
            break;
    }
}

// Inserts a point on the step that starts at index, t being the curve parameter or the share of a
// straight step. On return index names the new point, or the existing end point if t lands within
// 4 units of it. Within 4 units of the start nothing changes.
void InsertPoint(TZelkObject& obj, uint32_t& index, double t) {
    const uint32_t n = obj.nItem;
    if (n < index + 1 || (n < index + 2 && obj.Otp != otArea))
        return;
    try {
        TDPoly& poly = obj.Poly;
        int32_t gx, gy;
        Calc::GetPointGapFlags(poly[index], gx, gy);
        if (index + 3 < n && HasX(poly[index + 1], Bez1Flag)) {
            TPoint q0, r0, s, r1, q2;
            Divide(poly[index], poly[index + 1], poly[index + 2], poly[index + 3], t, q0, r0, s, r1, q2);
            auto whole = [](TPoint p, int32_t xf, int32_t yf) {
                return TPoint{Calc::RoundToCoordinate(p.x) | xf, Calc::RoundToCoordinate(p.y) | yf};
            };
            s = whole(s, 0, 0);
            if (ArePointsClose(s, poly[index], 4))
                return;
            if (!ArePointsClose(s, poly[index + 3], 4)) {
                poly[index + 1] = whole(q0, Bez1Flag, 0);
                poly[index + 2] = whole(r0, Bez2Flag, 0);
                // The old end vertex moves back by one with each insertion, so the order is s at
                // 3, r1 at 4, q2 at 5 and the old end at 6, counted from index. The start's gap
                // flags go along, so a gap covers both halves.
                obj.InsertPointAtIndex(s, index + 3, gx, gy);
                obj.InsertPointAtIndex(whole(r1, Bez1Flag, 0), index + 4, gx, gy);
                obj.InsertPointAtIndex(whole(q2, Bez2Flag, 0), index + 5, gx, gy);
            }
            index += 3;
            return;
        }
        // The step from a ring's last vertex leads back to the ring's first, which is therefore
        // its end point.
        const bool closing = index + 1 >= n || HasY(poly[index + 1], HoleFlag);
        uint32_t ringFirst = index;
        while (ringFirst > 0 && !HasY(poly[ringFirst], HoleFlag))
            --ringFirst;
        const TPoint end = closing ? poly[ringFirst] : poly[index + 1];
        if (t >= 25600000)
            return;
        int32_t dx, dy;
        Calc::GetDeltaXY(poly[index], end, dx, dy);
        const TPoint p{Calc::RoundToCoordinate((poly[index].x & Mask) + t * dx),
                       Calc::RoundToCoordinate((poly[index].y & Mask) + t * dy)};
        if (ArePointsClose(p, poly[index], 4))
            return;
        if (!ArePointsClose(p, end, 4))
            obj.InsertPointAtIndex(p, index + 1, gx, gy);
        // Reads nItem again because an insertion has changed it. When nothing was inserted on a
        // closing step, the end point reached is the ring's first vertex.
        if (index + 1 >= obj.nItem || HasY(poly[index + 1], HoleFlag))
            index = ringFirst;
        else
            index = index + 1;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("LineSys.InsertPoint"), QString::fromUtf8(e.what()));
    }
}

} // namespace LineSys
