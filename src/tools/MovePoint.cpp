// MovePoint.cpp — the vertex drag and the coinciding vertices of other objects.
#include "tools/MovePoint.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "course/Cs.h"
#include "document/Check.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/ZelkObject.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"
#include "render/EditObjectFeedback.h"
#include "settings/Settings.h"
#include "tools/DrawTool.h"
#include "tools/EditFeedback.h"
#include "tools/EditUpdate.h"
#include "tools/MoveSegment.h"

namespace MovePoint {

namespace {

// Drags one coordinate of LMain together with whatever is tied to it, then carries the coinciding
// vertices of other objects along. MovePtInit records the ring, the neighbours and the positions
// at the press in the variables below. Each cursor step then runs MovePtMove1, the change of
// CursorPosMap, and MovePtMove2; MovePtLUp ends the drag.
// PrepareOverlappingObjectsListAndSaveForUndo fills OverlappingList, which
// UpdateOverlappingVertices works through once the edited object is stored. Coordinates carry
// flags in their low bits, so positions are masked before they are compared or computed with.
TPoint Pure(TPoint p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }
// Flags belong to the place in the array, not to the position. A coordinate that takes over
// another's position must keep its own, or handles, corners and hole starts would be mixed up.
TPoint WithFlagsOf(TPoint position, TPoint flags)
{
    return {(position.x & CoordinateMask) | (flags.x & FlagByteMask), (position.y & CoordinateMask) | (flags.y & FlagByteMask)};
}
// Moved by q − p, flags of pt kept.
void MoveBy(TPoint& pt, TPoint p, TPoint q) { AddPointDifference(pt, Pure(q), Pure(p)); }

// Unit state of the drag.
int32_t V = -1;
// Number of coordinates before and after V within its ring, so V - Back is the first of the ring
// and V + Ahead the last.
int32_t Back = 0, Ahead = 0;
int32_t Prev = -1, Prev2 = -1, Next = -1, Next2 = -1;
// Positions at the press. MovePtMove2 computes the right-angle shift from these, so rounding does
// not add up over the steps of a drag.
TPoint OldV{}, OldPrev{}, OldNext{}, PressPt{};
bool RingEndsFollow = false;
double OppositeLength = 0;
bool RightAngle = false;
// Directions of the edges from Prev and from Next to the vertex, set only together with
// RightAngle.
double FoldP = 0, FoldN = 0;

TDragMarks Marks;

// The flag tests below go through this check, so asking about a neighbour outside the object, such
// as V - 1 at the start, gives false instead of reading past the array.
bool Valid(int32_t i) { return i >= 0 && uint32_t(i) < LMain.nItem; }
bool Bez1(int32_t i) { return Valid(i) && LMain.IsBez1Flag(uint32_t(i)); }
bool Bez2(int32_t i) { return Valid(i) && LMain.IsBez2Flag(uint32_t(i)); }
bool Corner(int32_t i) { return Valid(i) && LMain.IsCornerFlag(uint32_t(i)); }
// No range check here: callers must know that the index is valid.
TPoint& At(int32_t i) { return LMain.Poly[size_t(i)]; }

bool IsLineLike() { return LMain.Otp == otLine || LMain.Otp == otArea || LMain.Otp == otLineText; }

// The length of a line, the area of an area, as the vertex moves.
void ShowLength()
{
    if (IsLineLike())
        ShowLengthAndAreaOnStatusBar(false, LMain.Otp);
}

int32_t RingStart() { return V - Back; }
int32_t RingEnd() { return V + Ahead; }

// The marks round v: the segments that move with it and their marks.
void CheckAndUpdateMark()
{
    try {
        if (!IsLineLike() && LMain.Otp != otCircle)
            return;
        const int32_t n = int32_t(LMain.nItem);
        const bool area = LMain.Otp == otArea;
        // A curve is stored as vertex, first handle, second handle, vertex. With V = 4 as a first
        // handle the curve starts at 3; if vertex 3 is smooth, handle 2 turns too, so the curve
        // from 0 is drawn as well.
        if (Bez1(V) && V > 0) {
            Marks.Curve(V - 1);
            if (V > 3 && !Corner(V - 1) && Bez2(V - 2))
                Marks.Curve(V - 4);
        } else if (Bez2(V) && V > 1) {
            // The mirrored case: V = 2 belongs to the curve from 0, and the curve from 3 changes
            // with it only if vertex 3 is smooth and coordinates up to 6 exist.
            Marks.Curve(V - 2);
            if (V < n - 4 && Bez1(V + 2) && !Corner(V + 1))
                Marks.Curve(V + 1);
        } else if (!Bez1(V) && !Bez2(V)) {
            if (V > 2 && Bez2(V - 1))
                Marks.Curve(V - 3);
            else if ((Back > 0 || area) && !Bez2(Prev)) {
                // The edge beyond Prev is marked as well, since a right-angle drag shifts Prev and
                // with it that edge. The same goes for Next below.
                Marks.Straight(Prev, V);
                if ((Back > 1 || area) && !Bez2(Prev2) && !Bez1(Prev))
                    Marks.Straight(Prev2, Prev);
            }
            if (V < n - 3 && Bez1(V + 1))
                Marks.Curve(V);
            else if ((Ahead > 0 || area) && !Bez1(Next)) {
                Marks.Straight(V, Next);
                if ((Ahead > 1 || area) && !Bez1(Next2) && !Bez2(Next))
                    Marks.Straight(Next, Next2);
            }
            // The ring's other end moves along, so a curve attached there changes although it is
            // far from V in the array.
            if (RingEndsFollow) {
                if (Ahead <= 1 && Bez1(RingStart() + 1))
                    Marks.Curve(RingStart());
                if (Back == 0 && Bez2(RingEnd() - 1))
                    Marks.Curve(RingEnd() - 3);
            }
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("MovePoint.CheckAndUpdateMark\r\n") + ExceptionText(e));
    }
}

// The point on the line from h through vertex, beyond the vertex, at length; flags of old kept.
TPoint Opposite(TPoint h, TPoint vertex, double length, TPoint old)
{
    const double dx = double(vertex.x & CoordinateMask) - (h.x & CoordinateMask);
    const double dy = double(vertex.y & CoordinateMask) - (h.y & CoordinateMask);
    // With h at (0,0), the vertex at (30,40) and length 100, d is 50 and the result is (90,120)
    // before rounding. A handle lying on its vertex gives no direction, so the old position stays.
    const double d = std::hypot(dx, dy);
    if (d <= 0)
        return old;
    const TPoint at{Calc::RoundToCoordinate((vertex.x & CoordinateMask) + dx / d * length),
                    Calc::RoundToCoordinate((vertex.y & CoordinateMask) + dy / d * length)};
    return WithFlagsOf(at, old);
}

TPoint Slide(TPoint from, double distance, double angle)
{
    const TPoint at{Calc::RoundToCoordinate((from.x & CoordinateMask) + distance * std::cos(angle)),
                    Calc::RoundToCoordinate((from.y & CoordinateMask) + distance * std::sin(angle))};
    return WithFlagsOf(at, from);
}

int32_t OppositeIndex()
{
    // The conditions must match those of TurnOppositeHandle: MovePtMove2 marks the index found
    // here as the one that function turned.
    const int32_t n = int32_t(LMain.nItem);
    if (V > 3 && Bez1(V) && !Corner(V - 1) && Bez2(V - 2))
        return V - 2;
    if (V > 1 && V < n - 2 && Bez2(V) && !Corner(V + 1) && Bez1(V + 2))
        return V + 2;
    return -1;
}

}

// The handle opposite to a dragged handle i of object o, when its vertex is smooth.
void TurnOppositeHandle(TZelkObject& o, uint32_t i, double length)
{
    const uint32_t n = o.nItem;
    // Handles 2 and 4 share vertex 3: dragging 4 turns 2, and dragging 2 turns 4. A corner vertex
    // leaves the other handle alone.
    if (i > 3 && o.IsBez1Flag(i) && !o.IsCornerFlag(i - 1) && o.IsBez2Flag(i - 2))
        o.Poly[i - 2] = Opposite(o.Poly[i], o.Poly[i - 1], length, o.Poly[i - 2]);
    else if (i > 1 && i + 2 < n && o.IsBez2Flag(i) && !o.IsCornerFlag(i + 1) && o.IsBez1Flag(i + 2))
        o.Poly[i + 2] = Opposite(o.Poly[i], o.Poly[i + 1], length, o.Poly[i + 2]);
}

double OppositeLengthOf(const TZelkObject& o, uint32_t i)
{
    const uint32_t n = o.nItem;
    if (i > 3 && o.IsBez1Flag(i) && !o.IsCornerFlag(i - 1) && o.IsBez2Flag(i - 2))
        return Calc::GetPointDistance(o.Poly[i - 2], o.Poly[i - 1]);
    if (i > 1 && i + 2 < n && o.IsBez2Flag(i) && !o.IsCornerFlag(i + 1) && o.IsBez1Flag(i + 2))
        return Calc::GetPointDistance(o.Poly[i + 1], o.Poly[i + 2]);
    return 0;
}

int32_t DraggedVertex() { return V; }
TPoint OldVertex() { return OldV; }

void MovePtInit()
{
    try {
        // The state is reset before the index is tested. With an invalid index MovePtMove2 returns
        // at once, so nothing of an earlier drag is applied.
        V = HitVertexIndex;
        Back = Ahead = 0;
        Prev = Prev2 = Next = Next2 = 0;
        Marks.Forget();
        RingEndsFollow = false;
        OppositeLength = 0;
        RightAngle = false;
        if (!Valid(V))
            return;
        OldV = At(V);
        PressPt = CursorPosMap;
        if (IsLineLike()) {
            Back = int32_t(LMain.HowManyPointsBackToHoleOrStart(uint32_t(V)));
            // The ring runs up to the next hole start or the end.
            int32_t e = V;
            while (e + 1 < int32_t(LMain.nItem) && !LMain.IsHoleFlag(uint32_t(e + 1)))
                ++e;
            Ahead = e - V;
            const int32_t s = V - Back;
            const bool closed = e > s && Pure(At(s)) == Pure(At(e));
            // In a closed ring the last coordinate repeats the first and is skipped as a
            // neighbour. For a ring 0 to 4, V = 0 gets Prev 3 and Prev2 2, and V = 1 gets Prev 0
            // and Prev2 3.
            Prev = Back == 0 ? (closed ? e - 1 : e) : V - 1;
            Prev2 = Back == 0 ? Prev - 1 : Back == 1 ? (closed ? e - 1 : e) : V - 2;
            Next = Ahead == 0 ? s : V + 1;
            Next2 = Ahead == 0 ? Next + 1 : Ahead == 1 ? (closed ? s + 1 : s) : V + 2;
            OldPrev = Valid(Prev) ? At(Prev) : OldV;
            OldNext = Valid(Next) ? At(Next) : OldV;
            // A vertex next to an end counts too, because a right-angle drag can move the end
            // itself as Prev or Next.
            RingEndsFollow = LetLineAndAreaObjectsClosedWhenEditing && (LMain.Otp == otLine || LMain.Otp == otArea)
                          && !Bez1(V) && !Bez2(V) && (Back <= 1 || Ahead <= 1) && closed;
            // A right-angled corner between two straight edges; an open line's
            // ends have a neighbour on one side only.
            const bool bothSides = (Back > 0 && Ahead > 0) || closed || LMain.Otp == otArea;
            if (bothSides && Valid(Prev) && Valid(Next) && Prev != V && Next != V && !Bez2(Prev) && !Bez1(Next)) {
                const double p = Calc::GetLineAngle(At(Prev), OldV);
                const double nAngle = Calc::GetLineAngle(At(Next), OldV);
                // The tolerance is a hundredth of π, or 1.8 degrees, so corners from about 88.2 to
                // 91.8 degrees count as right-angled.
                if (std::fabs(std::fabs(Calc::NormalizeAngleRadHalf(nAngle - p)) - M_PI / 2) < 0.031415926535897934) {
                    RightAngle = true;
                    FoldP = Calc::NormalizeAngleRadHalf(p);
                    FoldN = Calc::NormalizeAngleRadHalf(nAngle);
                }
            }
        }
        CheckAndUpdateMark();
        OppositeLength = OppositeLengthOf(LMain, uint32_t(V));
        ShowLength();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("MovePoint.MovePtInit\r\n") + ExceptionText(e));
    }
}

void MovePtMove1(bool)
{
    // Every mark of the last Move2 was recorded: drawing them again removes them.
    Marks.Erase();
    MovingVertexMarks = true;
}

void MovePtMove2(bool rightAngle)
{
    try {
        if (!Valid(V))
            return;
        const int32_t n = int32_t(LMain.nItem);
        const TPoint cur = Pure(CursorPosMap);
        if (LMain.Otp != otPoint) {
            // The attached handles must move before V is written: the shift is the cursor minus
            // At(V), which would be zero afterwards and leave them behind.
            if (V > 0 && Bez2(V - 1)) {
                MoveBy(At(V - 1), At(V), cur);
                Marks.Point(V - 1);
            }
            if (V < n - 1 && Bez1(V + 1)) {
                MoveBy(At(V + 1), At(V), cur);
                Marks.Point(V + 1);
            }
            if (LMain.Otp == otUnformattedText)
                for (int32_t k = 1; k <= 4 && k < n; ++k)
                    MoveBy(At(k), At(V), cur);
        }
        At(V) = WithFlagsOf(cur, At(V));
        Marks.Point(V);
        // This needs the new position of V, as the opposite handle is laid on the line from V
        // through the vertex. The length is the one from the press.
        if (const int32_t o = OppositeIndex(); o >= 0 && OppositeLength > 0) {
            TurnOppositeHandle(LMain, uint32_t(V), OppositeLength);
            Marks.Point(o);
        }
        // Each neighbour slides parallel to the other edge, which keeps the angle. With the corner
        // at (0,0), Prev at (-100,0), Next at (0,-100) and the cursor at (30,40), d is 50; Prev
        // moves by 40 to (-100,40) and Next by 30 to (30,-100).
        if (rightAngle && RightAngle) {
            int32_t d = 0;
            double alpha = 0;
            Calc::GetDistanceAndAngle(OldV, cur, d, alpha);
            At(Prev) = Slide(OldPrev, d * std::cos(alpha - FoldN), FoldN);
            At(Next) = Slide(OldNext, d * std::cos(alpha - FoldP), FoldP);
            Marks.Point(Prev);
            Marks.Point(Next);
        }
        // Runs after the right-angle step, which may have moved an end. In a ring 0 to 4 with V =
        // 3 or 4 the start copies the end; with V = 0 or 1 the end copies the start.
        if (RingEndsFollow) {
            const int32_t s = RingStart(), e = RingEnd();
            if (Back >= 2 && Ahead <= 1) {
                // The old position is kept so that the handle at this end can be shifted by the
                // same amount.
                const TPoint was = At(s);
                At(s) = WithFlagsOf(At(e), At(s));
                if (Bez1(s + 1))
                    MoveBy(At(s + 1), was, At(s));
                Marks.Point(s);
            } else {
                const TPoint was = At(e);
                At(e) = WithFlagsOf(At(s), At(e));
                if (Bez2(e - 1))
                    MoveBy(At(e - 1), was, At(e));
                Marks.Point(e);
            }
        }
        // Marks are drawn from LMain as it is now, so this has to follow the last change of a
        // coordinate.
        CheckAndUpdateMark();
        ShowLength();
    } catch (const std::exception& e) {
        // Logged without a message box, since this runs at every cursor step of a drag.
        SilentErrorLog(QStringLiteral("MovePoint.MovePtMove2\r\n") + ExceptionText(e));
    }
}

void MovePtLUp()
{
    Marks.Erase();
    MovingVertexMarks = false;
}

int32_t MovePtDistance() { return Calc::GetPoint2PointDistance(PressPt, CursorPosMap); }

bool IsAtOldVertexPosition(const TZelkObject& o, uint32_t k)
{
    return k < o.nItem && Calc::GetPoint2PointDistance(OldV, o.Poly[k]) == 0;
}

void PrepareOverlappingObjectsListAndSaveForUndo(bool segments)
{
    // Cleared before the early return, so that objects collected for an earlier drag are not moved
    // by this one.
    OverlappingList.clear();
    TKmd* kmd = CurrentKmd;
    if (!kmd || (kmd->Cs && kmd->Cs->IsCourseSetting))
        return;
    const uint32_t edited = SingleSelectedObject;
    TZelkObject other{TZelkObject::TGrowOnDemand{64}};
    const std::vector<uint32_t> view = Redraw::SnappingCandidates;
    for (const uint32_t l : view) {
        if (l == edited || l == 0 || l > kmd->nIndex || !kmd->GetObject(l, other, false))
            continue;
        for (uint32_t k = 0; k < other.nItem; ++k)
            if (segments ? MoveSegmentUnit::IsAtOldSegmentEnd(other, k) : IsAtOldVertexPosition(other, k)) {
                // One matching coordinate is enough; leaving the loop here enters each object once
                // per candidate.
                OverlappingList.push_back(l);
                break;
            }
    }
    if (OverlappingList.empty())
        return;
    TZelkObject kept;
    // LMain holds the edited object and is put back at the end, whatever the selection changes in
    // between load into it.
    kept.CopyFrom(LMain);
    Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
    // The collected objects are selected only for the u_SaveMulti call, so that this step records
    // them and not the edited object.
    ObjectIteration::DeselectAllObjects();
    ObjectIteration::SelectObjectsFromList(OverlappingList);
    Undo::StoreUndo(Undo::u_SaveMulti, 0, 0, 0);
    ObjectIteration::DeselectAllObjects();
    if (edited != 0 && edited <= kmd->nIndex && kmd->GetObjectIndex(edited, false))
        ObjectIteration::SelectSingleObject(edited);
    else
        InternalErrorMessage(QStringLiteral("EditSys.PrepareOverlappingObjectsListAndSaveForUndo: ")
                             + QString::number(edited));
    LMain.CopyFrom(kept);
}

void TDragMarks::Draw(const TPrimitive& d)
{
    switch (d.kind) {
    case TPrimitive::Line: EditSys::DrawEditLine(d.p[0], d.p[1]); break;
    case TPrimitive::Bezier: EditSys::MarkBezier(d.p[0], d.p[1], d.p[2], d.p[3]); break;
    case TPrimitive::Dot: EditSys::MarkPoint(d.p[0]); break;
    }
}

void TDragMarks::Add(const TPrimitive& d)
{
    Drawn.push_back(d);
    Draw(d);
}

void TDragMarks::Erase()
{
    // The primitives hold copies of the coordinates, so the marks come off where they were drawn
    // even if LMain has changed since.
    for (const TPrimitive& d : Drawn)
        Draw(d);
    Drawn.clear();
}

void TDragMarks::Curve(int32_t start)
{
    // All four coordinates must exist: start 3 needs at least 7 coordinates.
    if (start >= 0 && uint32_t(start) + 3 < LMain.nItem)
        Add({TPrimitive::Bezier, {LMain.Poly[size_t(start)], LMain.Poly[size_t(start) + 1],
                                  LMain.Poly[size_t(start) + 2], LMain.Poly[size_t(start) + 3]}});
}

void TDragMarks::Straight(int32_t a, int32_t b)
{
    if (a >= 0 && b >= 0 && uint32_t(a) < LMain.nItem && uint32_t(b) < LMain.nItem && a != b)
        Add({TPrimitive::Line, {LMain.Poly[size_t(a)], LMain.Poly[size_t(b)]}});
}

void TDragMarks::Point(int32_t i)
{
    if (i >= 0 && uint32_t(i) < LMain.nItem)
        Add({TPrimitive::Dot, {LMain.Poly[size_t(i)]}});
}

TOverlappingRestore::~TOverlappingRestore()
{
    // With everything deselected first, the toggle below can only select. The edited object is
    // read again because the update used LMain for the others.
    ObjectIteration::DeselectAllObjects();
    Undo::UndoEnabled = true;
    if (Edited != 0 && Edited <= Kmd->nIndex && Kmd->GetObject(Edited, LMain, false))
        ObjectIteration::ToggleObjectSelection(Edited);
}

void UpdateOverlappingObjects(TKmd& kmd, uint32_t edited, const std::function<bool()>& change)
{
    // Recording is still off when this returns or throws; the caller must hold a
    // TOverlappingRestore, whose destructor turns it on again.
    Undo::UndoEnabled = false;
    EditSys::SavedSelExtent = SelectionExtent;
    bool saved = false;
    for (const uint32_t l : OverlappingList) {
        if (l == edited || !kmd.GetObject(l, LMain, false) || LMain.nItem == 0)
            continue;
        if (!change())
            continue;
        if (kmd.SaveObject(l, true, true)) {
            saved = true;
            LRectUnion(SelectionExtent, MainObjectIndex.rc);
            Undo::SetUndoRect(SelectionExtent);
        }
    }
    if (saved)
        EditSys::UpdateMulti(true);
}

void UpdateOverlappingVertices()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || (kmd->Cs && kmd->Cs->IsCourseSetting) || OverlappingList.empty())
        return;
    const uint32_t edited = SingleSelectedObject;
    // Must be read before the update starts, which overwrites LMain with the other objects.
    const TPoint P = Valid(V) ? Pure(At(V)) : Pure(OldV);
    const TOverlappingRestore restore{edited, kmd};
    try {
        UpdateOverlappingObjects(*kmd, edited, [&] {
            bool changed = false;
            // The loop goes on after a match, so a closed ring with both ends on the old vertex
            // has both moved and stays closed.
            for (uint32_t k = 0; k < LMain.nItem; ++k) {
                if (!IsAtOldVertexPosition(LMain, k))
                    continue;
                // Measured before the coordinate moves, as the distance would change with it. It
                // is positive only if k is itself a handle at a smooth vertex, whose opposite
                // handle is then turned below.
                const double length = OppositeLengthOf(LMain, k);
                LMain.Poly[k] = WithFlagsOf(P, LMain.Poly[k]);
                if (k > 0 && LMain.IsBez2Flag(k - 1))
                    MoveBy(LMain.Poly[k - 1], OldV, P);
                if (k + 1 < LMain.nItem && LMain.IsBez1Flag(k + 1))
                    MoveBy(LMain.Poly[k + 1], OldV, P);
                if (length > 0)
                    TurnOppositeHandle(LMain, k, length);
                changed = true;
            }
            return changed;
        });
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("MovePoint.UpdateOverlappingVertices"), ExceptionText(e));
    }
}

}
