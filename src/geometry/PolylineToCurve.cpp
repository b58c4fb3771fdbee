// PolylineToCurve.cpp — curve fitting by splitting a run at its farthest vertex.
#include "geometry/PolylineToCurve.h"

#include <algorithm>
#include <cmath>

#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "geometry/Bezier.h"
#include "geometry/Calc.h"
#include "settings/Settings.h"

namespace PolylineToCurve {

// Replaces runs of straight segments by Bézier curves that pass within a tolerance of the vertices
// they leave out. The conversions set tolerance and run state in the global Polyline2Curve and cut
// the object into runs; SegToCurve splits a run at its farthest vertex until CheckSeg accepts each
// piece and appends it to the shared output. A curve relies on its start vertex being there
// already, so pieces are finished from left to right. The object receives the result only after a
// pass fits the size limit. Because of the shared globals, two conversions must not run at the
// same time.
TPolyline2Curve Polyline2Curve;
std::vector<TRange> FreehandRanges;
TPolyLine2CurveByKeepingStraightParts PolyLine2CurveByKeepingStraightParts;

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr uint32_t MaxOutputPoints = 4000000;
constexpr int32_t ToleranceStep = 1280;   // 5 map units

TPolyline2Curve& F() { return Polyline2Curve; }

// OutPoly keeps its size from pass to pass and is overwritten from the start, so its valid part is
// the first OutCount points, not its size.
void AddOutPoint(const TPoint& p)
{
    TPolyline2Curve& f = F();
    if (f.OutPoly.size() <= f.OutCount)
        f.OutPoly.resize(std::max<size_t>(f.OutPoly.size() * 2, 65535));
    f.OutPoly[f.OutCount++] = p;
}

// Real angles are in radians and lie far above −900, so only the marker for "no angle given" falls
// below it.
bool Missing(double a) { return a < -900; }

// The turn at vertex i in whole degrees, -180..180.
double TurnDeg(const TDPoly& p, uint32_t i)
{
    // Reads both neighbours, so i needs one on each side. Because of the rounding a turn of 30.4°
    // counts as 30 and does not exceed a limit of 30.
    return Calc::NormalizeAngleDeg180(std::round(Calc::GetDeflectionAngle(p[i - 1], p[i], p[i + 1]) * 180 / Pi));
}

TPoint Offset(const TPoint& base, double dist, double angle, int32_t xFlags, int32_t yFlags)
{
    TPoint out{xFlags, yFlags};
    Bezier::OffsetPointNormal(Calc::GetPointWithoutFlags(base), dist, angle, out);
    return out;
}

// These tests answer false past the end, so callers may ask about i + 1 at the last vertex.
bool StartsRing(const TZelkObject& o, uint32_t i) { return i < o.nItem && (o.Poly[i].y & HoleFlag); }
bool IsBez1(const TZelkObject& o, uint32_t i) { return i < o.nItem && (o.Poly[i].x & Bez1Flag); }
bool IsBezPoint(const TZelkObject& o, uint32_t i) { return i < o.nItem && (o.Poly[i].x & (Bez1Flag | Bez2Flag)); }
bool IsCorner(const TZelkObject& o, uint32_t i) { return i < o.nItem && (o.Poly[i].y & CornerFlag); }

// The side-line and virtual gap flags change between the two vertices.
bool GapFlagsDiffer(const TPoint& a, const TPoint& b)
{
    return ((a.x ^ b.x) & (LeftSidelineGapFlag | VirtualGapFlag)) != 0 || ((a.y ^ b.y) & RightSidelineGapFlag) != 0;
}

// Start and end tangents of a fitted closed run made collinear.
void AdjustClosedEnds(const TZelkObject& obj, uint32_t first, uint32_t last, uint32_t outStart)
{
    TPolyline2Curve& f = F();
    // Fewer than four points since the run's start cannot hold a curve with two handles.
    if (f.OutCount < outStart + 4)
        return;
    const TDPoly& p = obj.Poly;
    const double b = Calc::GetNormalAngle(p[first], p[first + 1]);
    const double e = Calc::GetNormalAngle(p[last], p[last - 1]);
    // Both normals are taken leaving the shared point, so a difference of exactly π means the
    // tangents already form one line.
    if (std::fabs(e - b) == Pi)
        return;
    // Each end takes half of what is missing to π. With b = 0 and e = π/2, l becomes −π/4, the
    // start turns to −π/4 and the end to 3π/4, which are π apart.
    double l = (Pi - std::fabs(e - b)) / 2;
    if (b < e)
        l = -l;
    TPoint& second = f.OutPoly[outStart + 1];
    TPoint& beforeLast = f.OutPoly[f.OutCount - 2];
    const TPoint start = f.OutPoly[outStart], end = f.OutPoly[f.OutCount - 1];
    // The handle is only turned: its length and its low flag byte are kept.
    second = Offset(start, Calc::GetPointDistance(start, second), b + l, second.x & 0xFF, second.y & 0xFF);
    beforeLast = Offset(end, Calc::GetPointDistance(end, beforeLast), e - l, beforeLast.x & 0xFF,
                        beforeLast.y & 0xFF);
}

struct TRun {
    int32_t TangentPercent = 100;
    bool KeepEndAngles = false;
    bool KeepIncontinuity = false;
    // In whole degrees. At 180 no turn exceeds it, which switches the corner rules off.
    int32_t MaxAngle = 180;
};

// One pass of the vertex walk; the straight-part mode adds its rules.
void ConvertPass(const TZelkObject& obj, const TRun& run, bool straightParts)
{
    TPolyline2Curve& f = F();
    const TDPoly& p = obj.Poly;
    const uint32_t n = obj.nItem;
    const TPolyLine2CurveByKeepingStraightParts& sp = PolyLine2CurveByKeepingStraightParts;
    auto straight = [&](uint32_t s) { return straightParts && sp.Contains(s); };
    f.OutCount = 0;
    AddOutPoint(p[0]);
    bool open = !IsBez1(obj, 1);
    bool noMoreRuns = false;
    uint32_t first = 0;
    for (uint32_t i = 1; i < n; ++i) {
        if (open) {
            // The segment after first is a straight part: copied as it is, and the next run may
            // begin at its far end.
            if (straightParts && i == first + 1 && straight(first)) {
                AddOutPoint(p[i]);
                // A run ends at the last vertex, a corner, the end of a ring, the start of an
                // existing curve, a change of gap flags or the start of a straight part.
                open = false;
            } else if (i == n - 1 || IsCorner(obj, i) || StartsRing(obj, i + 1) || IsBez1(obj, i + 1)
                       || GapFlagsDiffer(p[i - 1], p[i]) || straight(i)) {
                open = false;
                if (i == first + 1) {
                    const int32_t d = Calc::GetPoint2PointDistance(p[first], p[i]);
                    // Between 0.3 mm and 0.75 mm, at 256 units to 0.01 mm; other single segments
                    // stay straight.
                    if (straightParts && d > 7680 && d < 19200) {
                        // A short link between straight parts becomes a curve along them.
                        double a1 = Calc::GetLineAngle(p[first], p[i]);
                        // If a straight part or a curve arrives at first, the first handle carries
                        // on in that direction instead of along the link, so no kink is left
                        // there. The second handle does the same with what follows i, looking
                        // backwards.
                        if (first > 0 && (straight(first - 1) || (p[first - 1].x & Bez2Flag)))
                            a1 = Calc::GetLineAngle(p[first - 1], p[first]);
                        double a2 = Calc::GetLineAngle(p[i], p[first]);
                        if (i + 1 < n && (straight(i) || IsBez1(obj, i + 1)))
                            a2 = Calc::GetLineAngle(p[i + 1], p[i]);
                        // Handles are a quarter of the link long: 2500 for a link of 10000.
                        const double q = std::floor(d / 4.0);
                        AddOutPoint(Calc::GetPointByDistanceAndAngle(p[first], q, a1, Bez1Flag));
                        AddOutPoint(Calc::GetPointByDistanceAndAngle(p[i], q, a2, Bez2Flag));
                    }
                    AddOutPoint(p[i]);
                } else {
                    double sa = NoAngle, ea = NoAngle;
                    if (straightParts) {
                        // The fit takes over the direction of the segments outside the run, so it
                        // joins them without a bend. A segment of zero length has no direction and
                        // leaves the angle open.
                        if (first > 0 && Calc::GetPoint2PointDistance(p[first - 1], p[first]) > 0)
                            sa = Calc::GetNormalAngle(p[first - 1], p[first]);
                        if (i + 1 < n && Calc::GetPoint2PointDistance(p[i], p[i + 1]) > 0)
                            ea = Calc::GetNormalAngle(p[i], p[i + 1]);
                    } else if (run.KeepEndAngles && Calc::GetPointDistance(p[first], p[i]) > 0) {
                        sa = Calc::GetNormalAngle(p[first], p[first + 1]);
                        ea = Calc::GetNormalAngle(p[i - 1], p[i]);
                    }
                    // CheckSeg learns from these two whether a piece touches the end of the whole
                    // run, so they must be set before SegToCurve.
                    f.FirstIndex = first;
                    f.LastIndex = i;
                    SegToCurve(obj, first, i, sa, ea, run.TangentPercent, run.KeepEndAngles, run.KeepIncontinuity,
                               run.MaxAngle);
                }
            }
        } else {
            AddOutPoint(p[i]);
        }
        // From the second ring on, vertices are only copied; ConvertObject therefore passes rings
        // one by one.
        if (StartsRing(obj, i + 1))
            noMoreRuns = true;
        else if (!open && !noMoreRuns && i != n - 1 && !IsBezPoint(obj, i) && !IsBez1(obj, i + 1)) {
            open = true;
            first = i;
        }
    }
}

// Repeats the pass with a growing tolerance until the output fits, then
// hands it to the object.
void ConvertWithGrowingTolerance(TZelkObject& obj, const TRun& run, bool straightParts)
{
    TPolyline2Curve& f = F();
    for (;;) {
        ConvertPass(obj, run, straightParts);
        // Raised after the successful pass too, so each conversion has to set the tolerance again
        // before it starts.
        f.Tolerance += ToleranceStep;
        if (f.OutCount <= MaxOutputPoints)
            break;
    }
    obj.CopyPolyFromTDPoly(f.OutPoly, f.OutCount);
}

bool Convertible(const TZelkObject& obj)
{
    return (obj.Otp == otLine || obj.Otp == otArea || obj.Otp == otLineText) && obj.nItem > 2;
}

}

// Tests a square of the tolerance around the point, not a circle. A Bézier curve stays inside the
// box of its four control points, so a box farther away than the tolerance rules out its whole
// part.
bool IsPointNearCurve(TPoint pt, const TPoint curve[4])
{
    // Halving to depth 14 at most; the stack holds the right halves still to try.
    struct TBranch {
        TPoint C[4];
        int Depth;
    };
    // In 64 bits, so that box edge plus or minus tolerance cannot overflow near the ends of the
    // coordinate range.
    const int64_t t = F().Tolerance;
    // Taking a part of depth k leaves at most k − 1 right halves waiting, and splitting adds two.
    // The deepest split is at depth 14, so 15 entries are the most; a larger depth limit needs a
    // larger stack.
    TBranch stack[16];
    int top = 0;
    stack[top++] = {{curve[0], curve[1], curve[2], curve[3]}, 1};
    while (top > 0) {
        const TBranch b = stack[--top];
        int64_t x1 = b.C[0].x, x2 = x1, y1 = b.C[0].y, y2 = y1;
        for (int k = 1; k < 4; ++k) {
            x1 = std::min<int64_t>(x1, b.C[k].x);
            x2 = std::max<int64_t>(x2, b.C[k].x);
            y1 = std::min<int64_t>(y1, b.C[k].y);
            y2 = std::max<int64_t>(y2, b.C[k].y);
        }
        if (pt.x < x1 - t || pt.x > x2 + t || pt.y < y1 - t || pt.y > y2 + t)
            continue;
        // The part is now no larger than the tolerance, or halved often enough, and the middle of
        // its ends stands for it.
        if (b.Depth > 14 || (x2 - x1 <= t && y2 - y1 <= t)) {
            const double mx = (double(b.C[0].x) + b.C[3].x) / 2, my = (double(b.C[0].y) + b.C[3].y) / 2;
            if (std::fabs(pt.x - mx) <= t && std::fabs(pt.y - my) <= t)
                return true;
            continue;
        }
        TPoint p01, p12, p23, p012, p123, s;
        Bezier::MidPoint(b.C[0], b.C[1], p01);
        Bezier::MidPoint(b.C[1], b.C[2], p12);
        Bezier::MidPoint(b.C[2], b.C[3], p23);
        Bezier::MidPoint(p01, p12, p012);
        Bezier::MidPoint(p12, p23, p123);
        Bezier::MidPoint(p012, p123, s);
        // The left half first, as the recursion tries it.
        stack[top++] = {{s, p123, p23, b.C[3]}, b.Depth + 1};
        // Pushed last, so it is taken first.
        stack[top++] = {{b.C[0], p01, p012, s}, b.Depth + 1};
    }
    return false;
}

// Tries one curve from first to last. On success it appends two handles and the end vertex, the
// start being in the output already; on a miss it appends nothing, so the caller can split and try
// again.
bool CheckSeg(const TZelkObject& obj, uint32_t first, uint32_t last, double startAngle, double endAngle,
              int32_t tangentPercent, bool atStart, bool atEnd, bool /*keepEndAngles*/, bool keepIncontinuity,
              int32_t maxAngle)
{
    try {
        const TDPoly& p = obj.Poly;
        const TPoint a = p[first], b = p[last];
        // At 100 percent a handle is 0.4 of the chord: 4000 for a chord of 10000, and 3200 at 80
        // percent.
        const double length = tangentPercent * 0.4 / 100 * Calc::GetPoint2PointDistance(a, b);
        const double c = Calc::GetNormalAngle(a, b);
        if (Missing(startAngle) && Missing(endAngle))
            startAngle = endAngle = c;
        else if (Missing(startAngle))
            startAngle = c - (endAngle - c);
        else if (Missing(endAngle))
            endAngle = c - (startAngle - c);
        // Where a split falls on a sharp turn, each side takes the direction of its own segment
        // rather than the common tangent, so the corner survives. The ends of the whole run are
        // exempt and keep the angles handed in.
        if (keepIncontinuity) {
            if (!atStart && first > 0 && first + 1 < obj.nItem && std::fabs(TurnDeg(p, first)) > maxAngle)
                startAngle = Calc::GetNormalAngle(p[first], p[first + 1]);
            if (!atEnd && last > 0 && last + 1 < obj.nItem && std::fabs(TurnDeg(p, last)) > maxAngle)
                endAngle = Calc::GetNormalAngle(p[last - 1], p[last]);
        }
        int32_t gx = 0, gy = 0;
        Calc::GetPointGapFlags(a, gx, gy);
        const TPoint c1 = Offset(a, length, startAngle, Bez1Flag | gx, gy);
        // The negative length puts this handle behind the end vertex, against the direction of
        // travel.
        const TPoint c2 = Offset(b, -length, endAngle, Bez2Flag | gx, gy);
        const TPoint curve[4] = {Calc::GetPointWithoutFlags(a), Calc::GetPointWithoutFlags(c1),
                                 Calc::GetPointWithoutFlags(c2), Calc::GetPointWithoutFlags(b)};
        // Only vertices strictly between the ends are tested. A single segment has none and is
        // accepted, which is what brings the splitting to an end.
        for (uint32_t i = first + 1; i < last; ++i)
            if (!IsPointNearCurve(Calc::GetPointWithoutFlags(p[i]), curve))
                return false;
        // Set only when the last piece of the run is written; SegToCurve aligns the ends of a
        // closed run only then.
        if (atEnd)
            F().ClosedEnd = true;
        AddOutPoint(c1);
        AddOutPoint(c2);
        AddOutPoint(b);
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ToCurve.CheckSeg()\r\n") + QString::fromLocal8Bit(e.what()));
        return false;
    }
}

void SegToCurve(const TZelkObject& obj, uint32_t first, uint32_t last, double startAngle, double endAngle,
                int32_t tangentPercent, bool keepEndAngles, bool keepIncontinuity, int32_t maxAngle)
{
    // A long contour can split thousands of levels deep: the pending halves
    // live on a stack of our own, not the call stack.
    struct TFrame {
        uint32_t First, Last;
        double StartAngle, EndAngle;
        uint32_t H = 0;
        double L = 0;
        int Stage = 0;
    };
    try {
        TPolyline2Curve& f = F();
        const TDPoly& p = obj.Poly;
        // The run's start vertex is already the last point written, so the run begins one before
        // OutCount.
        const uint32_t outStart = f.OutCount == 0 ? 0 : f.OutCount - 1;
        auto check = [&](uint32_t a, uint32_t b, double sa, double ea) {
            return CheckSeg(obj, a, b, sa, ea, tangentPercent, a == f.FirstIndex, b == f.LastIndex, keepEndAngles,
                            keepIncontinuity, maxAngle);
        };
        std::vector<TFrame> stack;
        stack.push_back({first, last, startAngle, endAngle});
        // Stage 0 picks the split vertex and tries the left part, stage 1 tries the right part,
        // stage 2 removes the frame. A part that fails becomes a frame on top and is finished
        // first, so the right part is not written before all of the left. The run handed in is
        // split without being tried as one curve.
        while (!stack.empty()) {
            TFrame& fr = stack.back();
            if (fr.Stage == 0) {
                if (fr.Last <= fr.First + 1) {
                    check(fr.First, fr.Last, fr.StartAngle, fr.EndAngle);
                    stack.pop_back();
                    continue;
                }
                const TPoint a = p[fr.First];
                const TPoint& b = p[fr.Last];
                uint32_t h = fr.First + 1;
                // Starting below zero makes the first inner vertex count even when every vertex
                // lies on the chord, so h is a real split point.
                double best = -1, l;
                const bool closed = a == b;
                double cl = 0, sl = 0;
                if (closed) {
                    l = 0;
                } else {
                    // The normal of the chord serves twice: its cosine and sine give each vertex's
                    // distance from the chord, and it becomes the tangent angle at the split
                    // vertex, which therefore runs parallel to the chord.
                    l = Calc::GetNormalAngle(a, b);
                    cl = std::cos(l);
                    sl = std::sin(l);
                }
                const double ax = a.x & CoordinateMask, ay = a.y & CoordinateMask;
                for (uint32_t i = fr.First + 1; i < fr.Last; ++i) {
                    // With both ends in one place there is no chord, so the distance from that
                    // place decides.
                    const double d = closed ? double(Calc::GetPoint2PointDistance(a, p[i]))
                                            : std::fabs(cl * ((p[i].x & CoordinateMask) - ax)
                                                        + sl * ((p[i].y & CoordinateMask) - ay));
                    if (d <= best)
                        continue;
                    best = d;
                    h = i;
                    // A sharp turn that is also a new farthest vertex ends the search, so the
                    // split falls on the corner.
                    if (keepIncontinuity && std::fabs(TurnDeg(p, i)) > maxAngle)
                        break;
                }
                if (closed) {
                    // On a closed piece the tangent at h stands at right angles to the line from
                    // the start to h.
                    l = Calc::GetNormalAngle(a, p[h]);
                    l = l > 0 ? l - Pi / 2 : l + Pi / 2;
                }
                // A normal and its opposite describe the same line. If it points against the way
                // the vertices pass h, it is turned by π; otherwise the handles at h would point
                // backwards.
                if (std::fabs(Calc::NormalizeAngleRad(Calc::GetNormalAngle(p[h - 1], p[h + 1]) - l)) > Pi / 2)
                    l = Calc::NormalizeAngleRad(l + Pi);
                fr.H = h;
                fr.L = l;
                // Set before the push below, which may move the frames in memory and leave fr
                // dangling. For the same reason the values are copied out of fr before each push.
                fr.Stage = 1;
                if (!check(fr.First, h, fr.StartAngle, l)) {
                    const TFrame sub{fr.First, h, fr.StartAngle, l};
                    stack.push_back(sub);
                }
                continue;
            }
            if (fr.Stage == 1) {
                fr.Stage = 2;
                const uint32_t h = fr.H, e = fr.Last;
                const double l = fr.L, ea = fr.EndAngle;
                if (!check(h, e, l, ea))
                    stack.push_back({h, e, l, ea});
                continue;
            }
            stack.pop_back();
        }
        if (f.ClosedEnd && first == f.FirstIndex && last == f.LastIndex
            && Calc::GetPointDistance(p[first], p[last]) == 0)
            AdjustClosedEnds(obj, first, last, outStart);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ToCurve.SegToCurve()\r\n") + QString::fromLocal8Bit(e.what()));
    }
}

void ObjectToCurve(TZelkObject& obj, int32_t tangentPercent, bool keepEndAngles, bool keepIncontinuity,
                   int32_t maxAngle)
{
    try {
        TPolyline2Curve& f = F();
        f.Tolerance = ToCurveTolerance * 256;
        f.FirstIndex = f.LastIndex = 0;
        f.ClosedEnd = false;
        if (!Convertible(obj))
            return;
        // Directions are taken from neighbouring vertices, and two in the same place have none.
        // The removal can shorten the object, hence the second count check.
        obj.RemoveDuplicateVertices(0);
        if (obj.nItem < 2)
            return;
        ConvertWithGrowingTolerance(obj, TRun{tangentPercent, keepEndAngles, keepIncontinuity, maxAngle}, false);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("PolylineToCurve.ObjectToCurve()\r\n")
                             + QString::fromLocal8Bit(e.what()));
    }
}

// Fits only the stretches listed in FreehandRanges and copies the vertices between them. The
// ranges are indices into the object as it stands, so duplicates are not removed here: that would
// shift them.
bool FreehandToCurve(TZelkObject& obj)
{
    try {
        if (FreehandRanges.empty() || obj.nItem == 0)
            return false;
        TPolyline2Curve& f = F();
        f.Tolerance = ToCurveTolerance * 256;
        const uint32_t n = obj.nItem;
        for (;;) {
            f.OutCount = 0;
            f.ClosedEnd = false;
            AddOutPoint(obj.Poly[0]);
            uint32_t next = 1;
            for (const TRange& r : FreehandRanges) {
                // Ranges out of order or past the end are the drawing's fault: skipped.
                if (r.First + 1 < next || r.Last >= n || r.Last < r.First)
                    continue;
                // Copies up to and including the range's first vertex, which SegToCurve expects to
                // find written.
                for (; next <= r.First; ++next)
                    AddOutPoint(obj.Poly[next]);
                if (r.Last > r.First + 1) {
                    // Each range is a run of its own, so only a closed range gets collinear ends.
                    f.FirstIndex = r.First;
                    f.LastIndex = r.Last;
                    f.ClosedEnd = false;
                    SegToCurve(obj, r.First, r.Last, NoAngle, NoAngle, 100, false, false, 180);
                } else if (r.Last == r.First + 1) {
                    AddOutPoint(obj.Poly[r.Last]);
                }
                next = std::max(next, r.Last + 1);
            }
            for (; next < n; ++next)
                AddOutPoint(obj.Poly[next]);
            f.Tolerance += ToleranceStep;
            if (f.OutCount <= MaxOutputPoints)
                break;
        }
        obj.CopyPolyFromTDPoly(f.OutPoly, f.OutCount);
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ToCurve.FreehandToCurve()\r\n") + QString::fromLocal8Bit(e.what()));
        return false;
    }
}

// The list exists only between Init and Reset. Without it Contains answers false and Add does
// nothing, so Init has to come before the preparation.
void TPolyLine2CurveByKeepingStraightParts::Init()
{
    try {
        if (!StraightPartStarts)
            StraightPartStarts = new std::vector<uint32_t>();
        StraightPartStarts->clear();
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("TPolyLine2CurveByKeepingStraightParts.Init: ") + QString::fromLocal8Bit(e.what()));
    }
}

void TPolyLine2CurveByKeepingStraightParts::Reset()
{
    delete StraightPartStarts;
    StraightPartStarts = nullptr;
}

bool TPolyLine2CurveByKeepingStraightParts::Contains(uint32_t s) const
{
    return StraightPartStarts && std::binary_search(StraightPartStarts->begin(), StraightPartStarts->end(), s);
}

void TPolyLine2CurveByKeepingStraightParts::Add(uint32_t s)
{
    if (!StraightPartStarts)
        return;
    // Keeps the list sorted and free of duplicates. The binary search in Contains needs the order,
    // and neighbouring vertices often report the same segment twice.
    const auto it = std::lower_bound(StraightPartStarts->begin(), StraightPartStarts->end(), s);
    if (it == StraightPartStarts->end() || *it != s)
        StraightPartStarts->insert(it, s);
}

// Looks for segments longer than 19200 (0.75 mm), enters the index of each one's start vertex, and
// reshapes the vertices around them so that the later fit meets the straight parts smoothly.
void PrepareForKeepingStraightPart(TZelkObject& obj)
{
    try {
        if (!Convertible(obj))
            return;
        obj.Smooth(2, 181, false, -1);
        TPolyLine2CurveByKeepingStraightParts& sp = PolyLine2CurveByKeepingStraightParts;
        auto towards = [&](uint32_t from, uint32_t to) {
            int32_t d;
            double a;
            Calc::GetDistanceAndAngle(obj.Poly[from], obj.Poly[to], d, a);
            return a;
        };
        auto moveTo = [&](uint32_t i, const TPoint& p) { obj.Poly[i] = p; };
        auto insertAt = [&](uint32_t i, const TPoint& p) { obj.InsertPointAtIndex(p, i, p.x & 0xFF, p.y & 0xFF); };
        // Each vertex of the smoothed object once; the points put in are not visited again.
        for (uint32_t q = 1; q + 1 < obj.nItem; ++q) {
            if (IsBezPoint(obj, q - 1) || IsBezPoint(obj, q) || IsBezPoint(obj, q + 1) || IsCorner(obj, q)
                || StartsRing(obj, q) || StartsRing(obj, q + 1))
                continue;
            const TPoint at = Calc::GetPointWithoutFlags(obj.Poly[q]);
            const int32_t d1 = Calc::GetPoint2PointDistance(obj.Poly[q - 1], obj.Poly[q]);
            const int32_t d2 = Calc::GetPoint2PointDistance(obj.Poly[q], obj.Poly[q + 1]);
            const double turn = std::fabs(TurnDeg(obj.Poly, q));
            const double back = towards(q, q - 1), on = towards(q, q + 1);
            if (d1 > 19200 && d2 > 19200) {
                if (turn > 1) {
                    // Gentle turns between long segments get a wider curve. The limits leave room
                    // for the cut: 64% of 20000 takes 12800 from a segment longer than 28800.
                    const double r = turn < 15 && d1 > 28800 && d2 > 28800   ? 20000
                                     : turn < 20 && d1 > 23040 && d2 > 23040 ? 15000
                                                                              : 10000;
                    const double outer = std::round(r * 6400 / 10000), inner = std::round(r * 2560 / 10000);
                    // The corner becomes a curve of four points: q drawn back on the incoming
                    // segment, two handles nearer to the old corner, and an end on the outgoing
                    // one. For r = 10000 these lie 6400 and 2560 from the corner.
                    moveTo(q, Calc::GetPointByDistanceAndAngle(at, outer, back, 0));
                    insertAt(q + 1, Calc::GetPointByDistanceAndAngle(at, inner, back, Bez1Flag));
                    TPoint c2 = Calc::GetPointByDistanceAndAngle(at, inner, on, 0);
                    insertAt(q + 2, TPoint{c2.x | Bez2Flag, c2.y});
                    insertAt(q + 3, Calc::GetPointByDistanceAndAngle(at, outer, on, 0));
                    sp.Add(q - 1);
                    sp.Add(q + 3);
                    // Moves on to the curve's end, so the next vertex visited is an original one.
                    q += 3;
                } else {
                    sp.Add(q - 1);
                    sp.Add(q);
                }
            } else if (d1 > 19200) {
                if (turn > 30) {
                    // Only the long side is straight. The corner is cut back 5120 along it and, if
                    // the short side has room, gets a second point 3072 along that one, which
                    // spreads the turn over two vertices.
                    moveTo(q, Calc::GetPointByDistanceAndAngle(at, 5120, back, 0));
                    if (d2 > 5120) {
                        insertAt(q + 1, Calc::GetPointByDistanceAndAngle(at, 3072, on, 0));
                        sp.Add(q - 1);
                        ++q;
                        continue;
                    }
                }
                sp.Add(q - 1);
            } else if (d2 > 19200) {
                if (turn > 30) {
                    moveTo(q, Calc::GetPointByDistanceAndAngle(at, 5120, on, 0));
                    if (d1 > 5120) {
                        insertAt(q, Calc::GetPointByDistanceAndAngle(at, 3072, back, 0));
                        // The moved vertex now follows the new point; its long segment is the straight one.
                        ++q;
                    }
                }
                sp.Add(q);
            }
        }
        if (!sp.StraightPartStarts)
            return;
        std::vector<uint32_t>& list = *sp.StraightPartStarts;
        // Cutting corners shortens segments after they were entered: one of 20000 that loses 6400
        // is 13600 long and no longer counts as straight.
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](uint32_t s) {
                                      return s + 1 >= obj.nItem
                                             || Calc::GetPoint2PointDistance(obj.Poly[s], obj.Poly[s + 1]) < 19200;
                                  }),
                   list.end());
        for (size_t k = 0; k + 1 < list.size(); ++k) {
            const uint32_t b = list[k];
            // Looks for two straight parts with exactly one segment between them, such as entries
            // 4 and 6 with the link from 5 to 6.
            if (list[k + 1] != b + 2)
                continue;
            const uint32_t q = b + 1;
            if (q + 2 >= obj.nItem || IsBezPoint(obj, q - 1) || IsBezPoint(obj, q) || IsBezPoint(obj, q + 1)
                || IsCorner(obj, q) || StartsRing(obj, q) || StartsRing(obj, q + 1))
                continue;
            const TPoint a = Calc::GetPointWithoutFlags(obj.Poly[q]), e = Calc::GetPointWithoutFlags(obj.Poly[q + 1]);
            // Both directions must be read before the points move.
            const double back = towards(q, q - 1), on = towards(q + 1, q + 2);
            // The link becomes a curve reaching 6400 into each straight part. A part of the
            // minimum 19200 that is cut at both ends still keeps 6400.
            moveTo(q, Calc::GetPointByDistanceAndAngle(a, 6400, back, 0));
            moveTo(q + 1, Calc::GetPointByDistanceAndAngle(a, 2560, back, Bez1Flag));
            const TPoint c2 = Calc::GetPointByDistanceAndAngle(e, 2560, on, 0);
            insertAt(q + 2, TPoint{c2.x | Bez2Flag, c2.y});
            insertAt(q + 3, Calc::GetPointByDistanceAndAngle(e, 6400, on, 0));
            // Two points were put in before the later parts, so their start indices move up by
            // two; entry 6 becomes 8, the end of the new curve.
            for (size_t j = k + 1; j < list.size(); ++j)
                list[j] += 2;
        }
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("PolyLine2CurveByKeepingStraightParts.PrepareForKeepingStraightPart: ")
                       + QString::fromLocal8Bit(e.what()));
    }
}

void ObjectToCurveByKeepingStraightParts(TZelkObject& obj)
{
    TPolyLine2CurveByKeepingStraightParts& sp = PolyLine2CurveByKeepingStraightParts;
    try {
        TPolyline2Curve& f = F();
        // Begins at a fixed 1280, where the other conversions start from the setting.
        f.Tolerance = ToleranceStep;
        f.FirstIndex = f.LastIndex = 0;
        f.ClosedEnd = false;
        if (!Convertible(obj))
            return;
        obj.RemoveDuplicateVertices(0);
        sp.Init();
        PrepareForKeepingStraightPart(obj);
        if (obj.nItem >= 2)
            ConvertWithGrowingTolerance(obj, TRun{80, false, false, 180}, true);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("PolylineToCurve.ObjectToCurveByKeepingStraightParts()\r\n")
                             + QString::fromLocal8Bit(e.what()));
    }
    // After the try block, so the list is freed after an exception as well; a list left over would
    // hold indices of another object.
    sp.Reset();
}

void ConvertObject(TZelkObject& obj, const TConversion& c, int32_t selectedHoleStart)
{
    auto convert = [&c](TZelkObject& o) {
        if (c.Mode == 1)
            ObjectToCurveByKeepingStraightParts(o);
        else
            ObjectToCurve(o, c.TangentPercent, c.KeepEndAngles, c.KeepIncontinuity, c.MaxAngle);
    };
    if (!obj.HasHoles()) {
        convert(obj);
        return;
    }
    // Ring by ring: each ring alone is the object the fitting sees.
    TZelkObject copy;
    copy.CopyFrom(obj);
    TZelkObject result;
    result.CopyFrom(obj);
    result.nItem = 0;
    TDPoly out;
    uint32_t outCount = 0;
    uint32_t start = 0;
    while (start < copy.nItem) {
        uint32_t end = start + 1;
        // A ring reaches up to the next vertex with the hole flag. The flag on a ring's own first
        // vertex does not stop its fit, since ConvertPass asks only about index 2 and up.
        while (end < copy.nItem && !(copy.Poly[end].y & HoleFlag))
            ++end;
        obj.CopyPolyPartFromTDPoly(copy.Poly, start, end - start);
        // Zero or less converts every ring. Otherwise only the ring starting at that index of the
        // original object is fitted, and the others go through unchanged.
        if (selectedHoleStart <= 0 || int64_t(start) == selectedHoleStart)
            convert(obj);
        // Makes room before the append; out only grows, and outCount tells how much of it is
        // valid.
        out.resize(std::max<size_t>(out.size(), size_t(outCount) + obj.nItem));
        obj.AppendPolyToTDPoly(out, outCount);
        start = end;
    }
    result.CopyPolyFromTDPoly(out, outCount);
    obj.CopyFrom(result);
}

}
