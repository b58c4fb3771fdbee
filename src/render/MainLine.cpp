// MainLine.cpp — main lines of line symbols along the line walk: solid,
// pointed and dashed strokes, with curves kept as curves.
#include "render/MainLine.h"

#include <algorithm>
#include <cmath>

#include "coords/Scale.h"
#include "document/ZelkObject.h"
#include "geometry/Bezier.h"
#include "geometry/Calc.h"
#include "geometry/GeoBuffers.h"
#include "geometry/LineSys.h"
#include "render/GraphSys.h"
#include "render/LineObjects.h"
#include "render/Redraw.h"
#include "symbols/Config.h"

using namespace GraphSys;
namespace LS = LineSys;

namespace MainLine {

bool SkipDashesOnOnePixel = true;
thread_local constinit uint64_t DashWalks = 0;

namespace {

// The ring-start and first-dash stores; their counts are the walk's, which
// empties them at every walk start and at the first point of a hole.
thread_local TPoint RingStartStore[4];
thread_local TPoint FirstDashStore[4];
// Looked up on each use: a reference bound once would name the first
// thread's counts, and every band would share them.
int32_t& RingStartCount() { return LS::RingDashCount1; }
int32_t& FirstDashCount() { return LS::RingDashCount2; }

// Where the current path ends on the walk's current step, so that a curve is
// continued from there and not from its start.
thread_local int32_t SectionSerial = 0;
thread_local int32_t PathSerial = -1;
thread_local uint32_t PathStep = 0;
thread_local double PathT = 0;

// The last CalcSection arguments, for walking back.
thread_local int32_t CalcMain = 0, CalcGap = 0, CalcEnd = 0;

const TLineSym& Sym() { return *LineObjects::CurLineSym; }
bool Exact() { return LineObjects::ExactLengths; }

TPoint Clean(TPoint p) { return TPoint{p.x & CoordinateMask, p.y & CoordinateMask}; }
bool SameSpot(TPoint p, TPoint q) { return Clean(p) == Clean(q); }
int32_t Round(double v) { return Calc::RoundToInt32(v); }

void NotePathAtWalk() {
    PathSerial = SectionSerial;
    PathStep = LS::WalkIndex;
    PathT = LS::StepIsCurve ? LS::CasteljauT : 0;
}

double PathStartOnStep() { return PathSerial == SectionSerial && PathStep == LS::WalkIndex ? PathT : 0; }

// Control points of the piece t0..t1 of the walk's current curve step.
void AppendCurvePiece(double t0, double t1) {
    const TPoint p0 = Clean(LS::StepStartPoint), p1 = Clean(LS::StepCtrl1), p2 = Clean(LS::StepCtrl2),
                 p3 = Clean(LS::StepEndPoint);
    TPoint c1, c2, s;
    if (t0 <= 0 && t1 >= 1) {
        c1 = TPoint{p1.x | Bez1Flag, p1.y};
        c2 = TPoint{p2.x | Bez2Flag, p2.y};
    } else if (t1 >= 1) {
        Bezier::SplitBezierEnd(p0, p1, p2, p3, t0, s, c1, c2);
    } else {
        TPoint a1, a2, e;
        Bezier::SplitBezierStart(p0, p1, p2, p3, t1, a1, a2, e);
        if (t0 <= 0) {
            c1 = a1;
            c2 = a2;
        } else {
            Bezier::SplitBezierEnd(p0, Clean(a1), Clean(a2), e, t1 > 0 ? t0 / t1 : 0, s, c1, c2);
        }
    }
    // PathLineTo drops a point equal to the last; control points must all stay.
    GeoBuffers::EnsureCapacity(PathPoints, PathCount + 2);
    PathPoints[size_t(PathCount++)] = c1;
    PathPoints[size_t(PathCount++)] = c2;
}

void CopyFirstSegment(TPoint* store, int32_t& count) {
    count = PathCount >= 4 && (PathPoints[1].x & Bez1Flag) ? 4 : 2;
    std::copy(PathPoints.begin(), PathPoints.begin() + count, store);
}

void AppendStored(const TPoint* store, int32_t count) {
    if (count < 2 || PathCount < 1 || !SameSpot(PathPoints[size_t(PathCount - 1)], store[0]))
        return;
    GeoBuffers::EnsureCapacity(PathPoints, PathCount + count);
    for (int32_t i = 1; i < count; ++i)
        PathPoints[size_t(PathCount++)] = store[i];
}

// TrimShortEnds holds while the dashes are drawn, and not a moment longer;
// StrokesNearBand is set section by section and back as it was after them.
struct TTrimShortEnds {
    bool Near = StrokesNearBand;
    TTrimShortEnds() { TrimShortEnds = true; }
    ~TTrimShortEnds() {
        TrimShortEnds = false;
        StrokesNearBand = Near;
    }
};

// Point lengths: the whole point length, or less where the section is short.
void PointLengths(int32_t c, int32_t d, bool shareWithOtherEnd, int32_t& a, int32_t& b) {
    const int32_t L = LS::SectionLength;
    if (shareWithOtherEnd && c + d > 0 && L < (c + d) * 3 / 2) {
        a = Round(c * 2.0 / 3.0 * L / (c + d));
        b = a / 2;
    } else if (!shareWithOtherEnd && L < c * 3 / 2) {
        a = c * 2 / 3;
        b = a / 2;
    } else {
        a = c;
        b = c / 2;
    }
}

// The part of the current section whose strokes can reach the band being
// drawn: from the start of its first step with a point near the band's rows
// (or with points on both sides of them) to the end of its last such step.
// A stroke along the section wholly before or after it leaves the band as it
// was. Empty (Lo > Hi) when no step comes near; everything without lengths.
struct TBandSpan {
    int64_t Lo = INT64_MIN, Hi = INT64_MAX;
    bool AllNear = false;   // every point of the section lies near the band
    bool Before(int64_t a, int64_t b) const { return std::max(a, b) + 1 < Lo; }
    bool After(int64_t a, int64_t b) const { return std::min(a, b) - 1 > Hi; }
    bool Misses(int64_t a, int64_t b) const { return Before(a, b) || After(a, b); }
};

TBandSpan FindBandSpan(const TBandSides& sides) {
    TBandSpan span;
    const int32_t* lengths = LS::MeasuredStepLengths(Exact());
    if (!lengths)
        return span;
    span.Lo = INT64_MAX;
    span.Hi = INT64_MIN;
    const TDPoly& walk = WalkPoly;   // named once, as the walk does
    const int32_t last = nWalkPoly - 1;
    if (last < 0)
        return span;
    // Most sections lie near the band's rows all along: their points' rows
    // tell, without their steps.
    int64_t nearest = INT64_MAX, farthest = INT64_MIN;
    for (int32_t i = 0; i <= last; ++i) {
        const int64_t d = sides.Distance(walk[size_t(i)]);
        nearest = std::min(nearest, d);
        farthest = std::max(farthest, d);
    }
    if (sides.Near(nearest, farthest)) {
        span.Lo = INT64_MIN;
        span.Hi = INT64_MAX;
        span.AllNear = true;
        return span;
    }
    // Steps as the walk takes them: a curve from a first control point on
    // with its end inside the section.
    int64_t start = 0;
    int32_t startSide = sides.Side(walk[0]);
    for (int32_t i = 0; i < last;) {
        const bool curve = i + 3 <= last && (walk[size_t(i + 1)].x & Bez1Flag);
        const int32_t j = curve ? i + 3 : i + 1;
        const int32_t endSide = sides.Side(walk[size_t(j)]);
        bool near = startSide == 0 || endSide != startSide;
        if (curve && !near)
            near = sides.Side(walk[size_t(i + 1)]) != startSide || sides.Side(walk[size_t(i + 2)]) != startSide;
        const int64_t end = std::min<int64_t>(start + lengths[i], LS::MaxSectionLength);
        if (near) {
            span.Lo = std::min(span.Lo, start);
            span.Hi = end;
        }
        start = end;
        startSide = endSide;
        i = j;
    }
    return span;
}

bool TooThinForPoints() { return Sym().LineWidth * 256.0 * std::fabs(ZoomX) < 1.5; }

// Every point the strokes of the object can have (its points with any flag
// bits, curve splits inside their control polygons) rounds to the same device
// pixel. Rounding is monotone, so the ends of the object's box decide.
bool ObjectOnOnePixel() {
    const TZelkObject* o = LS::DrawObj;
    if (!o || o->nItem == 0 || !IsGdiDevice(OutputDevice))
        return false;
    int64_t x1 = INT64_MAX, y1 = INT64_MAX, x2 = INT64_MIN, y2 = INT64_MIN;
    for (uint32_t i = 0; i < o->nItem; ++i) {
        const TPoint& p = o->Poly[i];
        x1 = std::min<int64_t>(x1, p.x & CoordinateMask);
        x2 = std::max<int64_t>(x2, int64_t(p.x & CoordinateMask) + 255);
        y1 = std::min<int64_t>(y1, p.y & CoordinateMask);
        y2 = std::max<int64_t>(y2, int64_t(p.y & CoordinateMask) + 255);
    }
    // The device transformation wraps at 32 bits; a box across the wrap is not one pixel.
    auto inRange = [](int64_t a, int64_t b, int64_t offset) {
        return a - offset >= INT32_MIN && b - offset <= INT32_MAX && b <= INT32_MAX;
    };
    if (!inRange(x1, x2, OffsetX) || !inRange(y1, y2, OffsetY))
        return false;
    const QPoint a = Zelk2ScreenPoint(TPoint{int32_t(x1), int32_t(y1)});
    const QPoint b = Zelk2ScreenPoint(TPoint{int32_t(x2), int32_t(y2)});
    return a == b;
}

} // namespace

// ---- The walk ----

bool NextSection() {
    ++SectionSerial;
    return LS::GetNextSegment();
}

void CalcSection(int32_t mainLength, int32_t gap, int32_t endLength) {
    const TLineSym& s = Sym();
    CalcMain = mainLength;
    CalcGap = gap;
    CalcEnd = endLength;
    ++SectionSerial;
    LS::CalcNextLength(mainLength, gap, endLength, s.DistFromStart, s.DistToEnd, s.MinSym, Exact());
}

bool SectionHasBreak() {
    return LS::SegmentIndex >= 0 && LS::SegmentIndex < LS::nSegments && LS::Segments[size_t(LS::SegmentIndex)].BeforeGapSegment;
}

void MoveWalkTo(int32_t distance) {
    // The walk only goes forward; a place behind it is reached from the section start.
    if (distance < LS::StepStart) {
        const int32_t serial = SectionSerial, ring = RingStartCount(), dash = FirstDashCount();
        CalcSection(CalcMain, CalcGap, CalcEnd);
        SectionSerial = serial;
        RingStartCount() = ring;
        FirstDashCount() = dash;
    }
    LS::WalkToDistance(distance, Exact());
}

void StartPathAtWalk() {
    PathMoveTo(LS::WalkPoint);
    NotePathAtWalk();
}

void AddPathToDistance(int32_t d) {
    auto inside = [d] { return int64_t(LS::StepStart) + LS::StepLength >= d && LS::StepLength > 0; };
    while (!inside() && int32_t(LS::WalkIndex) < nWalkPoly) {
        // Straight steps in one go; the path's state is that of their last.
        if (LS::WalkStraightStepsBefore(d, Exact(), PathPoints, PathCount)) {
            NotePathAtWalk();
            continue;
        }
        if (LS::StepIsCurve)
            AppendCurvePiece(PathStartOnStep(), 1);
        PathLineTo(Clean(LS::StepEndPoint));
        LS::WalkStep(Exact());
        NotePathAtWalk();
    }
    LS::WalkToDistance(d, Exact());
    if (LS::StepStart >= d || LS::StepLength == 0)
        return;
    if (LS::StepIsCurve)
        AppendCurvePiece(PathStartOnStep(), LS::CasteljauT);
    PathLineTo(LS::WalkPoint);
    NotePathAtWalk();
}

// ---- Closing joins ----

void AppendFirstSegmentIfClosed() {
    if (RingStartCount() == 0 && PathCount >= 2)
        CopyFirstSegment(RingStartStore, RingStartCount());
    AppendStored(RingStartStore, RingStartCount());
}

void AppendFirstDashIfClosed() { AppendStored(FirstDashStore, FirstDashCount()); }

void RememberFirstDash(int32_t dashIndex) {
    if (FirstDashCount() != 0 || PathCount < 2)
        return;
    if ((LS::nSegments >= 2 && LS::IsFirstSegment) || (LS::RepeatCount > 0 && dashIndex == 0))
        CopyFirstSegment(FirstDashStore, FirstDashCount());
}

// ---- Solid lines ----

void DrawSolidLine(int32_t width, int32_t style) {
    const int32_t drawStyle = style & ~2;
    PathClear();
    LS::SplitIntoUnmeasuredSegments(0, false);
    const TDPoly& walk = WalkPoly;   // named once: each naming runs the buffer's start-up check
    while (NextSection()) {
        for (int32_t k = 0; k < nWalkPoly; ++k) {
            const TPoint p = walk[size_t(k)];
            const int32_t control = p.x & (Bez1Flag | Bez2Flag);
            if (control) {
                GeoBuffers::EnsureCapacity(PathPoints, PathCount + 1);
                PathPoints[size_t(PathCount++)] = TPoint{(p.x & CoordinateMask) | control, p.y & CoordinateMask};
            } else {
                PathLineTo(Clean(p));
            }
        }
        if (!LS::SectionDetached)
            continue;
        if (drawStyle != 1)
            AppendFirstSegmentIfClosed();
        DrawPath(width, drawStyle);
        PathClear();
    }
}

void DrawPointedStart() {
    const TLineSym& s = Sym();
    int32_t a, b;
    PointLengths(s.DistFromStart, s.DistToEnd, LS::nSegments == 1, a, b);
    if (TooThinForPoints() || a <= 0) {
        StartPathAtWalk();
        AddPathToDistance(a);
        return;
    }
    const TPoint S = LS::WalkPoint;
    MoveWalkTo(b);
    LS::GetWalkNormal(s.LineWidth / 3);
    const TPoint L1 = LS::ParallelPoint1, R1 = LS::ParallelPoint2;
    MoveWalkTo(a);
    LS::GetWalkNormal(s.LineWidth / 2);
    const TPoint L2 = LS::ParallelPoint1, R2 = LS::ParallelPoint2;
    PathClear();
    for (const TPoint& p : {S, L1, L2, R2, R1})
        PathLineTo(p);
    FillPath(false);
    StartPathAtWalk();
}

void DrawPointedEnd() {
    const TLineSym& s = Sym();
    const int32_t L = LS::SectionLength;
    int32_t a, b;
    PointLengths(s.DistToEnd, s.DistFromStart, LS::IsFirstSegment, a, b);
    if (TooThinForPoints() || a <= 0) {
        AddPathToDistance(L);
        DrawPath(s.LineWidth, 1);
        return;
    }
    AddPathToDistance(L - a);
    DrawPath(s.LineWidth, 1);
    LS::GetWalkNormal(s.LineWidth / 2);
    const TPoint L2 = LS::ParallelPoint1, R2 = LS::ParallelPoint2;
    MoveWalkTo(L - b);
    LS::GetWalkNormal(s.LineWidth / 3);
    const TPoint L1 = LS::ParallelPoint1, R1 = LS::ParallelPoint2;
    const TPoint T = Clean(WalkPoly[size_t(std::max(nWalkPoly - 1, 0))]);
    PathClear();
    for (const TPoint& p : {L2, L1, T, R1, R2})
        PathLineTo(p);
    FillPath(false);
}

void DrawMainLineWithEnds() {
    const TLineSym& s = Sym();
    if (s.DistFromStart == 0 && s.DistToEnd == 0) {
        DrawSolidLine(s.LineWidth, s.LineStyle);
        return;
    }
    const bool pointed = (s.LineStyle & 2) != 0;
    const int32_t style = s.LineStyle & ~2;
    LS::SplitIntoSegments(0, false);
    bool previousBreak = false;
    while (NextSection()) {
        CalcSection(s.MainLength, s.MainGap, s.EndLength);
        const bool brk = SectionHasBreak();
        if (LS::IsFirstSegment || previousBreak) {
            if (pointed) {
                DrawPointedStart();
            } else {
                if (LS::IsFirstSegment)
                    MoveWalkTo(s.DistFromStart);
                StartPathAtWalk();
            }
        }
        previousBreak = brk;
        if (!LS::IsLastSegment && !brk) {
            AddPathToDistance(LS::SectionLength);
            continue;
        }
        if (pointed && s.DistToEnd > 0) {
            DrawPointedEnd();
            continue;
        }
        AddPathToDistance(LS::IsLastSegment ? LS::SectionLength - s.DistToEnd : LS::SectionLength);
        DrawPath(s.LineWidth, style);
    }
}

// ---- Dashes ----

void CutGapInDash(int32_t dashStart, int32_t dashEnd, int32_t gap, int32_t width, int32_t style) {
    if (gap <= 0 || int64_t(dashStart) + gap >= dashEnd || LS::StretchFactor <= 0.5)
        return;
    AddPathToDistance(int32_t((int64_t(dashStart) + dashEnd - gap) / 2));
    DrawPath(width, style);
    MoveWalkTo(int32_t((int64_t(dashStart) + dashEnd + gap) / 2));
    StartPathAtWalk();
}

void DrawDashes(const TDashPattern& pattern) {
    // Negative lengths only come from damaged records; as 0 they keep every
    // place along the walk inside the section.
    TDashPattern p = pattern;
    for (int32_t* v : {&p.MainLength, &p.Gap, &p.EndLength, &p.SecGap, &p.EndGap})
        *v = std::max(*v, 0);
    ++DashWalks;
    TTrimShortEnds trim;
    const TLineSym& s = Sym();
    const bool joins = p.JoinsAlways || p.Style != 1;
    auto stroke = [&p] {
        if (p.Offset != 0)
            LS::OffsetPointsParallel(p.Offset);
        DrawPath(p.Width, p.Style);
    };
    auto closeAtBreak = [&] {
        if (joins)
            AppendFirstSegmentIfClosed();
        stroke();
    };
    LS::SplitIntoSegments(p.Side, p.SplitAtSideGaps);
    // In a band, the repeated dashes that cannot reach its rows are passed
    // over, not drawn to be dropped; offset strokes are all drawn.
    const TBandSides sides = p.Offset == 0 ? BandSidesOfStroke(p.Width, p.Style) : TBandSides{};
    bool open = false, previousBreak = false;
    while (NextSection()) {
        CalcSection(p.MainLength, p.Gap, p.EndLength);
        bool spanKnown = false, behind = false;
        // Nothing of the section is passed over outside a band, nor once its
        // span is the whole section.
        bool passNone = !sides.Active;
        StrokesNearBand = trim.Near;
        TBandSpan span;
        // After dashes passed over, the walk catches up over their steps
        // without a path.
        auto moveWalkTo = [&](int32_t d) {
            if (behind)
                LS::SkipStepsBefore(d, Exact());
            behind = false;
            MoveWalkTo(d);
        };
        // A dash wholly outside the span is passed over unless it is the
        // first dash a closing join would take again.
        auto passOver = [&](int64_t a, int64_t b) {
            if (passNone || (FirstDashCount() == 0 && LS::nSegments >= 2 && LS::IsFirstSegment))
                return false;
            if (!spanKnown) {
                span = FindBandSpan(sides);
                spanKnown = true;
                passNone = span.Lo == INT64_MIN && span.Hi == INT64_MAX;
                StrokesNearBand = StrokesNearBand || span.AllNear;
            }
            return span.Misses(a, b);
        };
        const bool brk = SectionHasBreak();
        const bool afterBreak = previousBreak;
        previousBreak = brk;
        if (LS::SectionLength - LS::StartLength - LS::EndLength < 1) {
            // An empty section still ends the stroke at its break.
            if (open && brk) {
                closeAtBreak();
                open = false;
            }
            continue;
        }
        const double st = LS::StretchFactor;
        auto gapMade = [&](int32_t near) {
            return st > 0.5 || (p.LongSectionRule && s.MinSym >= 0 && LS::MaxSegmentLength() - near < LS::SectionLength);
        };
        const int32_t startDist = Round(st * LS::StartLength);
        int32_t A = Round(st * (LS::StartLength + LS::FirstPartLength));
        if (!open || afterBreak) {
            MoveWalkTo(startDist);
            StartPathAtWalk();
            open = true;
        }
        if (p.EndGap > 0)
            CutGapInDash(startDist, A, p.EndGap, p.Width, p.Style);
        if (p.Gap > 0 && gapMade(10)) {
            AddPathToDistance(A);
            RememberFirstDash(0);
            stroke();
            open = false;
        }
        if (LS::RepeatCount > 0 && st * p.MainLength > 0) {
            // Where dash k ends; A is that of dash k - 1 (of the first part for k = 1).
            const auto dashEnd = [&](int32_t k) {
                return Round(st * (LS::StartLength + LS::FirstPartLength + double(k) * p.MainLength) +
                             double(k) * p.Gap);
            };
            const int32_t repeats = LS::RepeatCount;
            for (int32_t k = 1; k <= repeats; ++k) {
                const int32_t N = dashEnd(k);
                if (!open && p.Gap > 0 && gapMade(5) && passOver(int64_t(A) + p.Gap, N)) {
                    // The dash ends grow with k, and a dash passed over leaves
                    // the stroke closed: past the span every later dash is
                    // passed over too, before it those up to the last that
                    // ends before it.
                    if (span.After(int64_t(A) + p.Gap, N)) {
                        A = dashEnd(repeats);
                        behind = true;
                        break;
                    }
                    int32_t last = k, beyond = repeats + 1;
                    while (beyond - last > 1) {
                        const int32_t mid = last + (beyond - last) / 2;
                        if (span.Before(int64_t(dashEnd(mid - 1)) + p.Gap, dashEnd(mid)))
                            last = mid;
                        else
                            beyond = mid;
                    }
                    A = last == k ? N : dashEnd(last);
                    k = last;
                    behind = true;
                    continue;
                }
                if (!open && p.Gap > 0) {
                    moveWalkTo(A + p.Gap);
                    StartPathAtWalk();
                    open = true;
                }
                if (p.SecGap > 0)
                    CutGapInDash(A + p.Gap, N, p.SecGap, p.Width, p.Style);
                if (open && p.Gap > 0 && gapMade(5)) {
                    AddPathToDistance(N);
                    RememberFirstDash(k);
                    stroke();
                    open = false;
                }
                A = N;
            }
        }
        if (!open)
            A += p.Gap;
        const int32_t E = LS::SectionLength - Round(st * LS::EndLength);
        // An open stroke still runs on to E, or its last piece would be lost.
        if (A < E) {
            if (!open) {
                moveWalkTo(A);
                StartPathAtWalk();
                open = true;
            }
            if (p.EndGap > 0)
                CutGapInDash(A, E, p.EndGap, p.Width, p.Style);
        } else if (!open) {
            continue;
        }
        AddPathToDistance(E);
        RememberFirstDash(0);
        if (brk) {
            closeAtBreak();
            open = false;
        }
    }
    if (!open)
        return;
    if (joins) {
        if (FirstDashCount() > 0)
            AppendFirstDashIfClosed();
        else
            AppendFirstSegmentIfClosed();
    }
    stroke();
}

void DrawDashedMainLine() {
    const TLineSym& s = Sym();
    if (SkipDashesOnOnePixel && ObjectOnOnePixel()) {
        PathClear();
        for (uint32_t i = 0; i < LS::DrawObj->nItem; ++i)
            PathLineTo(Clean(LS::DrawObj->Poly[i]));
        DrawPath(s.LineWidth, s.LineStyle & ~2);
        return;
    }
    TDashPattern p;
    p.MainLength = s.MainLength;
    p.Gap = s.MainGap;
    p.EndLength = s.EndLength;
    p.SecGap = s.SecGap;
    p.EndGap = s.EndGap;
    p.Width = s.LineWidth;
    p.Style = s.LineStyle & ~2;
    DrawDashes(p);
}

} // namespace MainLine
