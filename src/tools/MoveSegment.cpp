// MoveSegment.cpp — the segment drag and the coinciding segments of other objects.
#include "tools/MoveSegment.h"

#include <cmath>
#include <exception>
#include <vector>

#include "course/Cs.h"
#include "document/Check.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/ZelkObject.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "geometry/AreaCalc.h"
#include "geometry/Calc.h"
#include "settings/Settings.h"
#include "tools/DrawTool.h"
#include "tools/Edit.h"
#include "tools/EditFeedback.h"
#include "tools/EditUpdate.h"
#include "tools/MovePoint.h"

namespace MoveSegmentUnit {

namespace {

// Drags one segment of LMain with the mouse and makes segments of other objects that lay on it
// follow. MoveSegmentInit records the segment, its ring and its old ends, and decides whether the
// drag keeps to one direction. MoveSegmentMove1 and MoveSegmentMove2 work as a pair round a cursor
// change, and MoveSegmentLUp removes the marks. UpdateOverlappingSegments comes after that and
// compares other objects with the old ends, so the drag's state must outlive the release. The
// state is held in plain variables, which allows one drag at a time.
constexpr double Pi = M_PI;
// An edge may be off parallel or off square by less than this, 1.8 degrees, and still count.
constexpr double Tolerance = 0.031415926535897934;   // π/100

// A coordinate carries flag bits beside its position, so positions are compared and subtracted
// without them.
TPoint Pure(TPoint p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }
// Gives a vertex a new position while its flag byte stays its own; a plain copy would bring in the
// flags of the other vertex.
TPoint WithFlagsOf(TPoint position, TPoint flags)
{
    return {(position.x & CoordinateMask) | (flags.x & FlagByteMask), (position.y & CoordinateMask) | (flags.y & FlagByteMask)};
}
// The sum is formed in 64 bits and then wrapped, so it cannot overflow. The offsets come from
// positions without flags, which leaves the flags of p as they were.
void MoveBy(TPoint& p, TPoint offset)
{
    p.x = Calc::Wrap32(int64_t(p.x) + offset.x);
    p.y = Calc::Wrap32(int64_t(p.y) + offset.y);
}
// Opposite directions fold to the same value, so it does not matter from which end an edge was
// measured.
double Fold(double a) { return Calc::NormalizeAngleRadHalf(a); }

// Unit state of the drag.
int32_t S = -1;
// Also the number of handles between the two end vertices: a curve from S = 4 has handles 5 and 6
// and ends at 4 + 2 + 1 = 7.
int32_t G = 0;   // 2 for a Bezier segment
TPoint PressPt{}, PrevPt{};
// Coordinates before and after S within its own ring, so holes of the same object stay out of
// reach.
int32_t Back = 0, Ahead = 0;
// The ends as they were at the press. They are not updated during the drag, because the other
// objects still lie there.
TPoint OldStart{}, OldEnd{};
bool RingClosure = false;
bool IsConstrained = false;
double Dir = 0;
// Indices shifted by the latest MoveSegmentMove2, kept so that their points can be marked.
std::vector<int32_t> Moved;

MovePoint::TDragMarks Marks;

// Accepts any index, also -1 or one past the end, so the flag tests below can be asked about
// neighbours that do not exist.
bool Valid(const TZelkObject& o, int32_t i) { return i >= 0 && uint32_t(i) < o.nItem; }
bool Bez1(const TZelkObject& o, int32_t i) { return Valid(o, i) && o.IsBez1Flag(uint32_t(i)); }
bool Bez2(const TZelkObject& o, int32_t i) { return Valid(o, i) && o.IsBez2Flag(uint32_t(i)); }
bool Handle(const TZelkObject& o, int32_t i) { return Valid(o, i) && o.IsBezFlag(uint32_t(i)); }
// Unchecked: the caller must know that the index is valid.
TPoint& At(int32_t i) { return LMain.Poly[size_t(i)]; }
TPoint PureAt(int32_t i) { return Pure(LMain.Poly[size_t(i)]); }

int32_t RingFirst() { return S - Back; }
int32_t RingLast() { return S + Ahead; }
// S is the ring's last coordinate here, so the segment runs back to the first. In a ring 0 to 3
// with S = 3, EndIndex gives 0.
bool ClosingSegment() { return Ahead == 0; }
// The segment's end vertex; the closing segment ends at the ring's first coordinate.
int32_t EndIndex() { return ClosingSegment() ? RingFirst() : S + G + 1; }

// A formatted text's frame is a closed ring as an area's is.
bool ClosedRing() { return LMain.Otp == otArea || LMain.Otp == otFormattedText; }
// The segment that starts at vertex a of the ring (the ring's closing line from its last coordinate).
void SegmentFrom(int32_t a)
{
    if (a == RingLast()) {
        if (ClosedRing())
            Marks.Straight(a, RingFirst());
    } else if (Bez1(LMain, a + 1)) {
        Marks.Curve(a);
    } else {
        Marks.Straight(a, a + 1);
    }
}
// The segment that ends at vertex e (for the ring's first, the closing line of an area or frame).
void SegmentTo(int32_t e)
{
    if (e == RingFirst()) {
        if (ClosedRing())
            Marks.Straight(RingLast(), e);
    } else if (Bez2(LMain, e - 1)) {
        // A curve is named by its start vertex, three coordinates before its end: the curve ending
        // at 6 starts at 3.
        Marks.Curve(e - 3);
    } else {
        Marks.Straight(e - 1, e);
    }
}

struct TRingCounts {
    int32_t back = 0, ahead = 0;
};
TRingCounts CountsAt(const TZelkObject& o, int32_t s)
{
    return {int32_t(o.HowManyPointsBackToHoleOrStart(uint32_t(s))), int32_t(o.HowManyPointsToHoleOrEnd(uint32_t(s + 1)))};
}

// The directions of the edges round the segment; false where a curve leaves no constraint.
bool Directions(double& b, double& d, double& f)
{
    const TZelkObject& o = LMain;
    const int32_t first = RingFirst(), last = RingLast();
    // Closed means that the ring ends on its own start, which makes the neighbour edge lie one
    // coordinate further inside the ring.
    const bool closed = last > first && AreaCalc::isPolyClosed(o, uint32_t(S));
    // b: the previous edge, towards the segment's start.
    if (Back > 0) {
        if (Bez2(o, S - 1))
            return false;
        b = Calc::GetLineAngle(PureAt(S - 1), PureAt(S));
    } else if (closed) {
        // S is the first coordinate, so the previous edge is found at the ring's end. The last
        // coordinate repeats the first, which is why the one before it is tried first.
        if (!Bez2(o, last - 1))
            b = Calc::GetLineAngle(PureAt(last - 1), PureAt(S));
        else if (!Bez2(o, last))
            b = Calc::GetLineAngle(PureAt(last), PureAt(S));
        else
            b = 0;
    } else {
        // Without a previous edge the x direction stands in for it in the tests of
        // MoveSegmentInit.
        b = 0;
    }
    // d: the next edge, from its far end back towards the segment's end.
    if (Ahead > 1 && !Bez1(o, S + 1) && !Bez1(o, S + 2)) {
        d = Calc::GetLineAngle(PureAt(S + 2), PureAt(S + 1));
    } else if (o.Otp == otLine && Ahead < 2) {
        d = b + Pi / 4;   // no next edge: never parallel
    } else if (Ahead == 1 && !closed && !Bez1(o, S + 1) && !Bez1(o, first)) {
        // The segment ends on the last coordinate of a ring that does not repeat its start, so the
        // next edge is the closing line to the first coordinate.
        d = Calc::GetLineAngle(PureAt(first), PureAt(S + 1));
    } else if ((Ahead == 1 && closed) || (Ahead == 0 && !closed)) {
        // The segment ends where the ring starts, either on the repeated coordinate or through the
        // closing line. The next edge is then the ring's first one.
        if (Bez1(o, first + 1) || Bez1(o, first) || !Valid(o, first + 1))
            return false;
        d = Calc::GetLineAngle(PureAt(first + 1), PureAt(first));
    } else {
        return false;
    }
    // f: the segment itself.
    if (Ahead > 0) {
        // A curve has no single direction, so a curved segment is dragged freely.
        if (Bez1(o, S + 1))
            return false;
        f = Calc::GetLineAngle(PureAt(S), PureAt(S + 1));
    } else {
        if (Bez1(o, first + 1))
            return false;
        f = Calc::GetLineAngle(PureAt(S), PureAt(first));
    }
    return true;
}

void ShowLength()
{
    if (LMain.Otp == otLine || LMain.Otp == otArea || LMain.Otp == otLineText)
        ShowLengthAndAreaOnStatusBar(false, LMain.Otp);
}

bool CourseSettingMap()
{
    const TKmd* kmd = CurrentKmd;
    return kmd && kmd->Cs && kmd->Cs->IsCourseSetting;
}

}

bool IsRingClosureFollowing(const TZelkObject& o, int32_t s)
{
    if (!LetLineAndAreaObjectsClosedWhenEditing || (o.Otp != otLine && o.Otp != otArea) || !Valid(o, s))
        return false;
    const TRingCounts c = CountsAt(o, s);
    // The shared corner is touched only by the ring's first segment or its last one, straight or
    // curved. In a ring 0 to 4 whose coordinate 4 lies on 0, s = 0 and s = 3 pass, while s = 2 has
    // two coordinates before and two after it and fails.
    if (c.back != 0 && !(c.ahead == 1 || (c.ahead == 3 && Bez1(o, s + 1))))
        return false;
    const int32_t first = s - c.back, last = s + c.ahead;
    return last > first && Pure(o.Poly[size_t(first)]) == Pure(o.Poly[size_t(last)])
        && AreaCalc::isPolyClosed(o, uint32_t(s));
}

bool IsRingClosureFollowing(int32_t s) { return IsRingClosureFollowing(LMain, s); }

bool Constrained() { return IsConstrained; }
double Direction() { return Dir; }

void MarkMovingSegment()
{
    try {
        if (!Valid(LMain, S))
            return;
        SegmentTo(S);
        SegmentFrom(S);
        SegmentFrom(EndIndex());
        // In a closed ring the first and last coordinates coincide, so the line between them has
        // no length. The real neighbour lies at the other end of the ring and is marked here as
        // well.
        if (RingClosure) {
            if (Back == 0)
                SegmentTo(RingLast());
            if (Ahead == G + 1)
                SegmentFrom(RingFirst());
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("MoveSegment.MarkMovingSegment\r\n") + ExceptionText(e));
    }
}

void MoveSegmentInit()
{
    try {
        // The marks and the constraint are reset before the early return, so a press without a
        // valid segment inherits neither from the previous drag.
        Marks.Forget();
        Moved.clear();
        IsConstrained = false;
        Dir = 0;
        S = HitSegmentIndex;
        PressPt = PrevPt = Pure(CursorPosMap);
        if (!Valid(LMain, S))
            return;
        const TRingCounts c = CountsAt(LMain, S);
        Back = c.back;
        Ahead = c.ahead;
        // Both handles must exist before the segment counts as a curve: with four coordinates S =
        // 0 qualifies, since 0 < 2.
        G = Bez1(LMain, S + 1) && S < int32_t(LMain.nItem) - 2 ? 2 : 0;
        OldStart = PureAt(S);
        const int32_t e = EndIndex();
        OldEnd = Valid(LMain, e) ? PureAt(e) : OldStart;
        // Decided once at the press and then kept for the whole drag.
        RingClosure = IsRingClosureFollowing(S);
        double b = 0, d = 0, f = 0;
        if (Directions(b, d, f)) {
            if (std::fabs(Fold(d - b)) < Tolerance) {
                // Folded directions either side of ±π/2 would average to 0: the mean of b and d folded once.
                IsConstrained = true;
                // With b = 1.56 and d = -1.56 the difference -3.12 folds to about 0.022, half of
                // it is added to b, and the result is about 1.571, upright like both edges. The
                // plain mean would be 0, square to them.
                Dir = Fold(b + Fold(d - b) / 2);
            } else {
                if (std::fabs(std::fabs(Fold(f - b)) - Pi / 2) < Tolerance) {
                    IsConstrained = true;
                    Dir = Fold(b);
                }
                // Runs after the test against the previous edge, so the next edge wins if both
                // hold. With f = π/2, b = 0.02 and d = -0.02 the neighbours differ by 0.04 and are
                // not parallel, yet both tests pass and Dir becomes -0.02.
                if (std::fabs(std::fabs(Fold(f - d)) - Pi / 2) < Tolerance) {
                    IsConstrained = true;
                    Dir = Fold(d);
                }
            }
        }
        EditSys::SegmentMoveMarked = true;
        MarkMovingSegment();
        ShowLength();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("MoveSegment.MoveSegmentInit\r\n") + ExceptionText(e));
    }
}

void MoveSegmentMove1()
{
    Marks.Erase();
    MovePoint::MovingVertexMarks = true;
}

void MoveSegmentMove2()
{
    try {
        if (!Valid(LMain, S))
            return;
        const TPoint cur = Pure(CursorPosMap);
        TPoint target = cur;
        if (IsConstrained && Dir != 0) {
            int32_t dist = 0;
            double alpha = 0;
            Calc::GetDistanceAndAngle(PressPt, cur, dist, alpha);
            // Projects the cursor's travel onto the allowed direction through the press point.
            // With Dir at 30 degrees, a travel of 100 at 90 degrees gives 100 · cos 60° = 50 along
            // it; the length turns negative when the cursor goes the other way.
            target = Calc::GetPointByDistanceAndAngle(PressPt, dist * std::cos(alpha - Dir), Dir, 0);
        } else if (IsConstrained) {
            // For a direction of exactly 0 the larger travel picks the axis: 300 in x and 100 in y
            // moves the segment by 300 in x alone. The differences are taken in 64 bits so that
            // far apart points do not overflow.
            if (std::llabs(int64_t(cur.x) - PressPt.x) >= std::llabs(int64_t(cur.y) - PressPt.y))
                target = {cur.x, PressPt.y};
            else
                target = {PressPt.x, cur.y};
        }
        // The step since the previous move, not since the press, as the vertices already hold the
        // earlier steps. The mask keeps flag bits out of it.
        const TPoint offset{Calc::Wrap32(int64_t(target.x) - PrevPt.x) & CoordinateMask,
                            Calc::Wrap32(int64_t(target.y) - PrevPt.y) & CoordinateMask};
        const int32_t n = int32_t(LMain.nItem);
        Moved.clear();
        const auto move = [&](int32_t i) {
            if (!Valid(LMain, i))
                return;
            MoveBy(At(i), offset);
            Moved.push_back(i);
        };
        // A handle travels with its vertex, otherwise the neighbouring curve would change its
        // direction at the joint.
        if (S > 0 && Bez2(LMain, S - 1))
            move(S - 1);
        if (G == 2) {
            move(S + 1);
            move(S + 2);
        }
        const int32_t e = EndIndex();
        // The bound on the ring's last coordinate keeps the drag from reaching into the next ring.
        if (!ClosingSegment() && Bez1(LMain, e + 1) && e + 1 <= RingLast())
            move(e + 1);
        move(S);
        if (!ClosingSegment()) {
            move(e);
        } else {
            move(e);
            if (Bez1(LMain, e + 1))
                move(e + 1);
        }
        if (RingClosure) {
            const int32_t first = RingFirst(), last = RingLast();
            // S is the ring's first coordinate, so the last one has to follow. It is set to the
            // position S has just reached rather than shifted, which keeps the two exactly equal.
            if (Back == 0 && last != S) {
                if (Bez2(LMain, last - 1))
                    move(last - 1);
                At(last) = WithFlagsOf(At(S), At(last));
                Moved.push_back(last);
            }
            // The opposite case: the segment ends on the last coordinate and the first one
            // follows.
            if (Ahead == G + 1 && first != e) {
                if (Bez1(LMain, first + 1))
                    move(first + 1);
                At(first) = WithFlagsOf(At(last), At(first));
                Moved.push_back(first);
            }
        }
        (void)n;
        for (const int32_t i : Moved)
            Marks.Point(i);
        // The target and not the cursor is remembered. In a constrained drag the segment stands at
        // the target, and the next step must start there.
        PrevPt = target;
        MarkMovingSegment();
        ShowLength();
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("MoveSegment.MoveSegmentMove2\r\n") + ExceptionText(e));
    }
}

void MoveSegmentLUp()
{
    Marks.Erase();
    MovePoint::MovingVertexMarks = false;
    // S, OldStart and OldEnd are left set, since the overlapping objects are brought along after
    // the release.
    EditSys::SegmentMoveMarked = false;
}

// Measures the cursor's travel, even where the constraint has held the segment back.
int32_t MoveSegmentDistance() { return Calc::GetPoint2PointDistance(PressPt, CursorPosMap); }

bool IsAtOldSegmentEnd(const TZelkObject& o, uint32_t k)
{
    return k < o.nItem
        && (Calc::GetPoint2PointDistance(OldStart, o.Poly[k]) == 0 || Calc::GetPoint2PointDistance(OldEnd, o.Poly[k]) == 0);
}

namespace {

// Read from the edited object before the others are visited, because LMain holds another object by
// the time they are used.
TPoint NewStart{}, NewEnd{};
// Tells for one visited object whether anything in it moved.
bool OtherChanged = false;

bool OnOld(int32_t k, TPoint old) { return Valid(LMain, k) && Calc::GetPoint2PointDistance(old, LMain.Poly[size_t(k)]) == 0; }

// The vertex is set to the exact new position so that it meets the edited object again; its
// handles are shifted and keep their shape.
void MoveVertexWithHandles(int32_t k, TPoint to, TPoint offset)
{
    At(k) = WithFlagsOf(to, At(k));
    if (Bez2(LMain, k - 1))
        MoveBy(At(k - 1), offset);
    if (Bez1(LMain, k + 1))
        MoveBy(At(k + 1), offset);
}

}

void MoveSharedSegment(int32_t i, int32_t j, bool reverse)
{
    OtherChanged = true;
    // i and j name the start and the end, lo and hi the same two in index order, which the handle
    // and ring arithmetic below needs.
    const int32_t lo = reverse ? j : i, hi = reverse ? i : j;
    const TRingCounts c = CountsAt(LMain, lo);
    // Asked before any vertex moves: the test compares the first and last coordinates, which
    // differ once one of them has moved.
    const bool follow = IsRingClosureFollowing(LMain, lo);
    const TPoint offset{NewStart.x - OldStart.x, NewStart.y - OldStart.y};
    At(i) = WithFlagsOf(NewStart, At(i));
    At(j) = WithFlagsOf(NewEnd, At(j));
    // More than one index apart means a curve, whose two inner handles go along.
    if (hi - lo > 1) {
        MoveBy(At(lo + 1), offset);
        MoveBy(At(lo + 2), offset);
    }
    if (Bez2(LMain, lo - 1))
        MoveBy(At(lo - 1), offset);
    if (Bez1(LMain, hi + 1))
        MoveBy(At(hi + 1), offset);
    if (!follow)
        return;
    const int32_t first = lo - c.back, last = lo + c.ahead;
    if (c.back == 0 && last != lo) {
        if (Bez2(LMain, last - 1) && last - 1 != hi)
            MoveBy(At(last - 1), offset);
        At(last) = WithFlagsOf(At(lo), At(last));
    }
    if (hi == last && first != lo) {
        if (Bez1(LMain, first + 1))
            MoveBy(At(first + 1), offset);
        At(first) = WithFlagsOf(At(last), At(first));
    }
}

void UpdateOverlappingSegments()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || CourseSettingMap())
        return;
    const uint32_t edited = ActObjIndex;
    // Made outside the try block, so it lives until the function is left, also through the
    // handler.
    const MovePoint::TOverlappingRestore restore{edited, kmd};
    try {
        if (!Valid(LMain, S) || MovePoint::OverlappingList.empty())
            return;
        // LMain still holds the edited object here.
        NewStart = PureAt(S);
        const int32_t e = EndIndex();
        NewEnd = Valid(LMain, e) ? PureAt(e) : NewStart;
        const TPoint sOffset{NewStart.x - OldStart.x, NewStart.y - OldStart.y};
        const TPoint eOffset{NewEnd.x - OldEnd.x, NewEnd.y - OldEnd.y};
        MovePoint::UpdateOverlappingObjects(*kmd, edited, [&] {
            OtherChanged = false;
            const int32_t n = int32_t(LMain.nItem);
            for (int32_t k = 0; k < n; ++k) {
                const bool onS = OnOld(k, OldStart), onE = OnOld(k, OldEnd);
                // A vertex on the old end alone is moved by itself; one on the old start is first
                // checked for a whole shared segment.
                if (onE && !onS) {
                    MoveVertexWithHandles(k, NewEnd, eOffset);
                    OtherChanged = true;
                } else if (onS) {
                    // The far end is the next coordinate for a straight segment and the third one
                    // for a curve. Just the two ends are compared, so a curve's handles need not
                    // match those of the edited segment.
                    if (!Handle(LMain, k + 1) && OnOld(k + 1, OldEnd))
                        MoveSharedSegment(k, k + 1, false);
                    else if (k + 3 < n && Handle(LMain, k + 1) && OnOld(k + 3, OldEnd))
                        MoveSharedSegment(k, k + 3, false);
                    else if (k > 0 && !Handle(LMain, k - 1) && OnOld(k - 1, OldEnd))
                        MoveSharedSegment(k, k - 1, true);
                    else if (k > 0 && Handle(LMain, k - 1) && OnOld(k - 3, OldEnd))
                        MoveSharedSegment(k, k - 3, true);
                    else {
                        // The object touches the segment's start without sharing the segment, so
                        // one vertex moves.
                        MoveVertexWithHandles(k, NewStart, sOffset);
                        OtherChanged = true;
                    }
                }
            }
            return OtherChanged;
        });
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("MovePoint.UpdateOverlappingSegments\r\n") + ExceptionText(e));
    }
}

void Install()
{
    Edit::TEditEntries& entries = Edit::Entries();
    entries.MoveSegmentInit = MoveSegmentInit;
    entries.MoveSegmentMove1 = MoveSegmentMove1;
    entries.MoveSegmentMove2 = MoveSegmentMove2;
    entries.MoveSegmentLUp = MoveSegmentLUp;
    entries.MoveSegmentDistance = MoveSegmentDistance;
    entries.UpdateOverlappingSegments = UpdateOverlappingSegments;
}

}
