// DrCurve.cpp — the curve tool.
#include "tools/DrCurve.h"

#include <cmath>

#include "document/Check.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "settings/Settings.h"
#include "symbols/SymbolSys.h"
#include "tools/DrawServices.h"
#include "tools/DrawTool.h"
#include "tools/EditFeedback.h"
#include "tools/MovePoint.h"
#include "tools/Snapping.h"
#include "tools/WrText.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace DrCurve {
namespace {
using DrawTool::Near;

// Goes to BeginObject at the first press and later to CancelObject or Finish; no step in between
// changes it, so the end of a drawing works with the same value as its start.
uint32_t StartCount = 0;
// Length of the handles at the segment being shaped. A press sets it to 0.4 of the chord; with
// CurveMode other than 0 the drag then replaces it by the distance from the vertex to the cursor.
double HandleLength = 0;
bool AreaCompletionOn = false;
// True while the closing line of an area is on the screen. CompletionFrom and CompletionTo then
// hold the ends it was drawn with, which the erasing call needs even after the cursor or the
// points have changed.
bool CompletionShown = false;
TPoint CompletionFrom{}, CompletionTo{};
int16_t CursorNumber = 16;
// The position before the last mouse move (Move1 reads it).
TPoint PreviousCursor{};

// The rubber feedback on the screen, kept so that Move1 erases exactly what Move2 drew.
struct TRubber {
    // The three flags choose what Draw paints: Segment takes the four points of S, Line the
    // stretch from A to B, and Marks picks MarkLine instead of DrawEditLine for that stretch. With
    // all three false, Draw paints nothing.
    bool Line = false, Marks = false, Segment = false;
    TPoint A{}, B{};
    TPoint S[4]{};
};
TRubber Shown;

// Serves for showing and for erasing alike: the same record drawn a second time takes the feedback
// off again. Both passes must therefore use equal values.
void Draw(const TRubber& r)
{
    if (r.Segment)
        EditSys::MarkBezier(r.S[0], r.S[1], r.S[2], r.S[3]);
    if (r.Line) {
        if (r.Marks)
            EditSys::MarkLine(r.A, r.B);
        else
            EditSys::DrawEditLine(r.A, r.B);
    }
}
// Draws the stored record once more and then empties it, so a second call in a row paints nothing.
// That lets the handlers call it without asking whether feedback is on the screen.
void RemoveRubber()
{
    Draw(Shown);
    Shown = {};
}
// Overwrites Shown without erasing what it described. Call RemoveRubber first if something is
// displayed, or the old line stays on the screen with no record left to remove it.
void ShowLine(const TPoint& a, const TPoint& b, bool marks = false)
{
    TRubber r;
    r.Line = true;
    r.Marks = marks;
    r.A = a;
    r.B = b;
    Shown = r;
    Draw(r);
}

// Flags share the integers with the coordinates: Bez1Flag and Bez2Flag sit in x, CornerFlag in y.
// Masked strips them; WithX strips them and then puts one flag into x, so a corner flag in y is
// lost as well.
TPoint Masked(const TPoint& p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }
TPoint WithX(const TPoint& p, int32_t flag) { return {(p.x & CoordinateMask) | flag, p.y & CoordinateMask}; }
// Masks both points first, since flag bits left in a coordinate would falsify the length.
double Distance(const TPoint& a, const TPoint& b)
{
    return std::hypot(double((a.x & CoordinateMask) - (b.x & CoordinateMask)),
                      double((a.y & CoordinateMask) - (b.y & CoordinateMask)));
}
// The point at length from origin towards (or, negative, away from) target.
TPoint Along(const TPoint& origin, const TPoint& target, double length)
{
    // Scales the direction by length / d. From (0, 0) towards (300, 400) with length 100, d is 500
    // and the point becomes (60, 80) before masking. Coincident points have no direction and would
    // divide by zero, so the origin comes back.
    const double d = Distance(origin, target);
    if (d <= 0)
        return Masked(origin);
    const double ox = origin.x & CoordinateMask, oy = origin.y & CoordinateMask;
    const double tx = target.x & CoordinateMask, ty = target.y & CoordinateMask;
    return {int32_t(std::lround(ox + (tx - ox) * length / d)) & CoordinateMask,
            int32_t(std::lround(oy + (ty - oy) * length / d)) & CoordinateMask};
}

// N() is a reference, so ++N() and N() -= 3 change LMain itself. Pending() is the slot just behind
// the counted points: it can follow the mouse freely and joins the object when the count is raised
// over it.
uint32_t& N() { return LMain.nItem; }
TPoint& P(uint32_t i) { return LMain.Poly[i]; }
TPoint& Pending() { return LMain.Poly[LMain.nItem]; }

// The draft covers the fixed part; the segment pressed in state 3 is still being shaped.
uint32_t DraftEnd() { return CurveStatus == st_CurvePoint && N() >= 3 ? N() - 3 : N(); }
// Marking the shown draft again removes it, then the part up to DraftEnd is marked. DraftEnd
// depends on CurveStatus and on the count, so set both before calling this.
void RefreshDraft()
{
    if (EditSys::DraftShown())
        EditSys::MarkDraft();
    EditSys::MarkDraft(DraftEnd());
    DraftMarked = true;
}

// Drops the whole drawing. The feedback has to come off first, while the records of what was drawn
// still match the screen.
void Cancel()
{
    RemoveRubber();
    DrCurveResetAreaCompletation();
    DrawTool::CancelObject(Purpose, StartCount);
    CurveStatus = st_Idle;
}

// A first press released without a direction: the vertex goes, cut area is
// restored.
void GiveUpFirstPoint()
{
    RemoveRubber();
    DrCurveResetAreaCompletation();
    if (Purpose == DrawTool::pCutArea)
        DrawServices::CancelCutArea();
    // Cut and reshape are cancelled here as plain drawing; other purposes are passed on unchanged.
    DrawTool::CancelObject(Purpose == DrawTool::pCutArea || Purpose == DrawTool::pReshape ? DrawTool::pDraw : Purpose,
                           StartCount);
    CurveStatus = st_Idle;
}

// Reshape finishes only when the drawn line ends on the object or the user stops.
bool ReshapeMayFinish()
{
    // Purposes other than reshape may finish at once. For reshape, status 1 or 3 allows the end;
    // with any other status the caller keeps the line going.
    if (Purpose != DrawTool::pReshape)
        return true;
    const int32_t status = DrawServices::CheckReshapeStatus();
    return status == 1 || status == 3;
}

// The order of the tests matters: StartFollow runs only with Ctrl held and Alt released. When it
// returns true, the callers switch to st_Follow.
bool StartsFollowing()
{
    return CtrlDown && !AltDown && Follow::StartFollow();
}

// Turns the pending point into a counted one. CheckSize comes after the increment because the
// pending slot has moved one further and will be written next.
void CountPending()
{
    ++N();
    LMain.CheckSize();
}

// True means the press is used up: the message has been given and the line terminated, so the
// caller must return without touching the points.
bool AtLimit()
{
    if (N() < DrawTool::MaxDrawnPoints)
        return false;
    ErrorMessageBeep(s_MaxPoints, QString(), 1361);
    TerminateLine();
    return true;
}

// Draws nothing when the last counted point is not an outgoing handle, as after a straight vertex.
void ShowHandleLine()
{
    // State 2: the last vertex and its outgoing handle.
    if (N() >= 2 && (P(N() - 1).x & Bez1Flag))
        ShowLine(P(N() - 2), P(N() - 1));
}

// The last curve vertex and its second handle go; the first handle stays as
// the outgoing handle of the vertex before.
void RemoveLastCurveVertex()
{
    // Expects the points to end with vertex, first handle, second handle, curve vertex. Taking two
    // off leaves the vertex with its outgoing handle, which is the layout st_NextPoint works on.
    N() -= 2;
    CurveStatus = st_NextPoint;
}

// Starts text, a followed line or a vertex with a direction. If BeginObject fails, or the press
// went to text, CurveStatus stays st_Idle and DrCurveLDown reports the object as finished.
void StartObject()
{
    ObjectFinished = false;
    CompletionShown = false;
    if (DrawTool::PressToText())
        return;
    if (!DrawTool::BeginObject(Purpose, ShiftDown, StartCount))
        return;
    if (StartsFollowing()) {
        Pending() = CursorPosMap;
        CurveStatus = st_Follow;
    } else {
        // When appending, the last point already there serves as the start vertex, so none is
        // added and the handle line begins at it.
        if (!IsAppending)
            LMain.AddPoint(Masked(CursorPosMap));
        LMain.CheckSize();
        ShowHintOnStatusBar(s_IndicateDir);
        Pending() = WithX(CursorPosMap, Bez1Flag);
        ShowLine(P(N() - 1), Pending());
        CurveStatus = st_FirstPoint;
    }
    EditSys::MarkDraft();
    DraftMarked = true;
}

// (a) A press on a handle or vertex of the last curve segment drags it.
bool PressOnLastSegment()
{
    // In st_NextPoint the points end with start vertex n - 5, its handle n - 4, second handle n -
    // 3, end vertex n - 2 and outgoing handle n - 1. The first test demands n of at least
    // FirstDrawIdx + 5, which also keeps these unsigned indexes from wrapping.
    const uint32_t n = N();
    // Where the cursor shows 7: on a handle of the last segment, its end vertex smooth.
    if (FirstDrawIdx + 4 >= n || !(P(n - 4).x & Bez1Flag) || (P(n - 2).y & CornerFlag)
        || !(Near(CursorPosMap, P(n - 4), DrawTool::MarkDistance()) || Near(CursorPosMap, P(n - 3), DrawTool::MarkDistance())))
        return false;
    int32_t taken = -1;
    // There is no break, so where several points lie under the cursor the highest index wins. The
    // outgoing handle n - 1 is not among the candidates.
    for (uint32_t k = n - 5; k <= n - 2; ++k)
        if (Near(CursorPosMap, P(k), DrawTool::MarkDistance()))
            taken = int32_t(k);
    if (taken < 0)
        return false;
    RemoveRubber();
    // The draft goes while the segment is shaped; the drag draws its own marks.
    if (EditSys::DraftShown())
        EditSys::MarkDraft();
    HitVertexIndex = taken;
    MovePoint::MovePtInit();
    CurveStatus = st_MovePoint;
    return true;
}

// The last vertex is at n - 2 and its outgoing handle at n - 1. The press is tried in turn as a
// drag of the last segment, a followed line, a corner and a new curve vertex.
void PressNextPoint()
{
    const uint32_t n = N();
    // Tested before the limit, because dragging an existing point adds none and so still works on
    // a full line.
    if (PressOnLastSegment())
        return;
    if (AtLimit())
        return;
    if (StartsFollowing()) {
        RemoveRubber();
        Pending() = CursorPosMap;
        CurveStatus = st_Follow;
        return;
    }
    RemoveRubber();
    // The counted handle is dropped, which makes the vertex the last point. It gets the corner
    // flag, and the coming drag sets a new outgoing handle independent of the incoming one.
    if (Near(CursorPosMap, P(n - 2), DrawTool::MarkDistance())) {
        // (d) a corner at the last vertex
        --N();
        P(N() - 1).y |= CornerFlag;
        ShowHintOnStatusBar(s_IndicateDir);
        Pending() = WithX(CursorPosMap, Bez1Flag);
        CurveStatus = st_CornerPoint;
        return;
    }
    // (e) the handle rule
    const TPoint v = P(n - 2);
    const TPoint w = Masked(CursorPosMap);
    // With the vertex at (0, 0) and the press at (1000, 0) the length is 400. In CurveMode 0 the
    // first handle keeps its dragged direction but is set to this length; in other modes it stays
    // as dragged.
    HandleLength = 0.4 * Distance(v, w);
    if (CurveMode == 0)
        P(n - 1) = Along(v, P(n - 1), HandleLength);
    P(n - 1) = WithX(P(n - 1), Bez1Flag);
    LMain.CheckSize();
    // Appends the second handle, for now on top of the new vertex, then the vertex itself. The
    // count grows by two and the new outgoing handle waits in the pending slot. CheckSize runs
    // before each further slot is written.
    LMain.Poly[n] = WithX(w, Bez2Flag);
    N() = n + 1;
    LMain.CheckSize();
    LMain.Poly[N()] = w;
    N() = n + 2;
    LMain.CheckSize();
    Pending() = WithX(w, Bez1Flag);
    ShowHintOnStatusBar(s_IndicateDir);
    CurveStatus = st_CurvePoint;
}

// Here the last counted point is a vertex without a handle, unlike in PressNextPoint, so the
// nearness test looks at N() - 1.
void PressStraight()
{
    if (AtLimit())
        return;
    if (StartsFollowing()) {
        DrCurveResetAreaCompletation();
        RemoveRubber();
        Pending() = CursorPosMap;
        CurveStatus = st_Follow;
        return;
    }
    RemoveRubber();
    ShowHintOnStatusBar(s_IndicateDir);
    // A press on the last vertex adds no second vertex in the same place; it only starts a handle
    // there.
    if (Near(CursorPosMap, P(N() - 1), DrawTool::MarkDistance())) {
        Pending() = WithX(CursorPosMap, Bez1Flag);
        CurveStatus = st_CornerPoint;
        return;
    }
    // After following, a drag gives the new vertex its own handle. After a straight vertex the
    // meaning is still open: a release keeps the point as a vertex, a longer drag turns it into
    // the handle of the vertex before.
    const bool from5 = CurveStatus == st_FollowEnd;
    LMain.AddPoint(Masked(CursorPosMap));
    LMain.CheckSize();
    if (from5) {
        Pending() = WithX(CursorPosMap, Bez1Flag);
        CurveStatus = st_StraightAfterFollow;
    } else {
        DrCurveResetAreaCompletation();
        CurveStatus = st_StraightLineVertexDir;
    }
    RefreshDraft();
}

bool DoubleClickEnds()
{
    if (!CurveModeChangeToStraightLineMode || !DoubleClicked)
        return false;
    RemoveRubber();
    switch (CurveStatus) {
    // Takes back the two handles and the vertex this press had counted, so the line ends at the
    // vertex before.
    case st_CurvePoint: N() -= 3; break;
    case st_CornerPoint:
        if (N() >= 2 && Near(CursorPosMap, P(N() - 1), DrawTool::MarkDistance()))
            N() -= 1;
        break;
    case st_StraightLineVertexDir: N() -= 1; break;
    default: break;
    }
    if (ReshapeMayFinish())
        TerminateLine();
    return true;
}

// Distance from the new vertex decides: a release away from it keeps the segment and counts the
// outgoing handle, a release close to it is a click.
void ReleaseCurvePoint()
{
    const uint32_t n = N();
    if (!Near(CursorPosMap, P(n - 1), DrawTool::MarkDistance())) {
        DrCurveResetAreaCompletation();
        RemoveRubber();
        CountPending();
        // Must precede RefreshDraft: in st_CurvePoint the draft would stop three points short and
        // leave out the segment just completed.
        CurveStatus = st_NextPoint;
        RefreshDraft();
        ShowHandleLine();
        return;
    }
    // A click: the clicked vertex is not kept.
    RemoveRubber();
    // The vertex and both handles go, with the previous vertex now last. In straight-line mode the
    // clicked position is then stored as a plain vertex, in the slot that held the first handle.
    N() -= 3;
    if (CurveModeChangeToStraightLineMode) {
        ++N();
        P(N() - 1) = Masked(CursorPosMap);
        LMain.CheckSize();
        CurveStatus = st_StraightLineVertex;
        Pending() = Masked(CursorPosMap);
        RefreshDraft();
        ShowLine(P(N() - 1), Pending());
        return;
    }
    if (!ReshapeMayFinish()) {
        // Reshape goes on: V's outgoing handle is counted again.
        N() += 1;
        CurveStatus = st_NextPoint;
        RefreshDraft();
        ShowHandleLine();
        return;
    }
    TerminateLine();
}

}  // namespace

// Either carries on with points already in LMain, when the line mode is being switched, or waits
// idle for a first press.
void DrCurveInit(int32_t purpose)
{
    DrawTool::Guard("DrCurve.DrCurveInit", false, [&] {
        ActTool = 8;
        Purpose = purpose;
        // Forgets the old feedback without erasing it; nothing is drawn here.
        Shown = {};
        // The closing line is offered while moving only for area objects, and only for purposes 0
        // and 2.
        AreaCompletionOn = DrawTool::ActiveObjectType() == otArea && (purpose == 0 || purpose == 2);
        if (SwitchingLineMode && LMain.nItem > 0) {
            DrCurveResetAreaCompletation();
            // The last point taken over acts as a first vertex: DrCurveMove2 puts the pending
            // handle at the cursor and draws the line to it.
            CurveStatus = st_FirstPoint;
            LMain.CheckSize();
            DrCurveMove2();
            DraftMarked = true;
            SwitchingLineMode = false;
        } else {
            CurveStatus = st_Idle;
        }
        CursorNumber = purpose == 3 ? 49 : purpose > 0 ? 34 : 16;
        if (CurrentKmd && CurrentKmd->Symbols && purpose == 0)
            CurrentKmd->Symbols->EditSym = CurrentKmd->Symbols->ActSym;
        if (purpose > 0 && !SwitchingLineMode)
            DrawTool::LoadSelectedObject();
        Work::WorkCursor(CursorNumber);
        ShowHintOnStatusBar(s_NewCurve);
    });
}

// Presses in the other states are ignored, for example in st_CurvePoint, where the button is still
// shaping a segment.
void DrCurveLDown()
{
    DrawTool::Guard("DrCurve.DrCurveLDown", false, [&] {
        ObjectFinished = false;
        switch (CurveStatus) {
        case st_Idle: StartObject(); break;
        case st_NextPoint: PressNextPoint(); break;
        case st_FollowEnd:
        case st_StraightLineVertex: PressStraight(); break;
        default: break;
        }
        // Still idle after the press means that no line was begun.
        if (CurveStatus == st_Idle)
            ObjectFinished = true;
    });
}

// Runs before the feedback is redrawn: it erases what belongs to the old position, and
// DrCurveMove2 draws for the new one.
void DrCurveMove1()
{
    const bool straight = CurveStatus == st_StraightLineVertex || CurveStatus == st_StraightLineVertexDir;
    DrawTool::Guard(CurveStatus == st_StraightLineVertexDir ? "DrCurve.DrCurveMove1 (st_StraightLineVertexDir)"
                    : straight ? "DrCurve.DrCurveMove1 (st_StraightLineVertex)" : "DrCurve.DrCurveMove1",
                    !straight, [&] {
        PreviousCursor = CursorPosMap;
        switch (CurveStatus) {
        case st_FirstPoint:
        case st_CornerPoint:
        case st_StraightAfterFollow:
            RemoveRubber();
            break;
        case st_Follow:
            RemoveRubber();
            DrCurveResetAreaCompletation();
            break;
        case st_MovePoint:
            RemoveRubber();
            MovePoint::MovePtMove1(false);
            break;
        case st_CurvePoint:
            RemoveRubber();
            // The closing line runs from the new vertex, which stays put while its handle is
            // dragged. It is therefore drawn once and left standing, not toggled at each move.
            if (AreaCompletionOn && !CompletionShown)
                ShowCompletion(false);
            break;
        case st_StraightLineVertex:
            RemoveRubber();
            DrCurveResetAreaCompletation();
            break;
        case st_StraightLineVertexDir:
            // Up to four mark distances count as an unsteady click. Nothing is erased here, since
            // DrCurveMove2 draws no rubber line in this state.
            if (!Near(PreviousCursor, P(N() - 1), 4 * DrawTool::MarkDistance())) {
                // The press became a drag: X gives way to the handle of the vertex before.
                --N();
                Pending() = WithX(PreviousCursor, Bez1Flag);
                CurveStatus = st_StraightAfterFollow;
                RefreshDraft();
            }
            break;
        default: break;
        }
    });
}

// Updates the pending point from the cursor and draws the feedback for it. Over text being written
// it returns early, so no rubber line is shown there.
void DrCurveMove2()
{
    const bool straight = CurveStatus == st_StraightLineVertex;
    DrawTool::Guard(straight ? "DrCurve.DrCurveMove2 (st_StraightLineVertex)" : "DrCurve.DrCurveMove2", !straight,
                    [&] {
        int16_t cursor = CursorNumber;
        if (IsTextWriting && Check::CheckLine(CursorPosMap, LMain)) {
            Work::WorkCursor(41);
            WrText::WrTextMove2();
            return;
        }
        switch (CurveStatus) {
        case st_Follow:
            Pending() = CursorPosMap;
            ShowLine(P(N() - 1), Pending(), true);
            break;
        case st_FirstPoint:
        case st_StraightAfterFollow:
            Pending() = WithX(CursorPosMap, Bez1Flag);
            ShowLine(P(N() - 1), Pending());
            break;
        case st_CornerPoint:
            Pending() = WithX(CursorPosMap, Bez1Flag);
            ShowLine(P(N() - 1), Pending(), true);
            break;
        case st_CurvePoint: {
            const uint32_t n = N();
            // The points now end with vertex n - 4, handles n - 3 and n - 2, and the new vertex n
            // - 1.
            const TPoint w = P(n - 1);
            Pending() = WithX(CursorPosMap, Bez1Flag);
            if (!Near(CursorPosMap, w, DrawTool::MarkDistance())) {
                if (CurveMode != 0)
                    HandleLength = Distance(CursorPosMap, w);
                // The mirror of the drag through W, so the curve passes W smoothly.
                const TPoint mirror{2 * (w.x & CoordinateMask) - (CursorPosMap.x & CoordinateMask),
                                    2 * (w.y & CoordinateMask) - (CursorPosMap.y & CoordinateMask)};
                // With the vertex at (1000, 1000), the cursor at (1300, 1000) and a handle length
                // of 400, the mirror is (700, 1000) and the second handle lands at (600, 1000).
                // Close to the vertex this is skipped, as a direction from so short a drag would
                // be erratic.
                P(n - 2) = WithX(Along(w, mirror, HandleLength), Bez2Flag);
                TRubber r;
                r.Segment = true;
                r.S[0] = P(n - 4);
                r.S[1] = P(n - 3);
                r.S[2] = P(n - 2);
                r.S[3] = w;
                r.Line = true;
                r.A = w;
                r.B = Pending();
                Shown = r;
                Draw(r);
            }
            break;
        }
        case st_MovePoint:
            MovePoint::MovePtMove2(false);
            if (N() >= 2)
                ShowLine(P(N() - 2), P(N() - 1));
            break;
        case st_StraightLineVertex:
            Pending() = Masked(CursorPosMap);
            ShowLine(P(N() - 1), Pending());
            if (AreaCompletionOn)
                ShowCompletion(true);
            break;
        case st_NextPoint: {
            const uint32_t n = N();
            // The same conditions as in PressOnLastSegment, so the cursor announces exactly the
            // presses that will drag. Change both together.
            if (FirstDrawIdx + 4 < n && !(P(n - 2).y & CornerFlag) && (P(n - 4).x & Bez1Flag)
                && (Near(CursorPosMap, P(n - 4), DrawTool::MarkDistance())
                    || Near(CursorPosMap, P(n - 3), DrawTool::MarkDistance())))
                cursor = 7;
            break;
        }
        default: break;
        }
        // A snap shows its own cursor.
        if (!(SnappingEnabled && Snapping::SnapType != Snapping::snNone))
            Work::WorkCursor(cursor);
    });
}

// Completes what the press began, choosing between click and drag by the distance from the last
// counted vertex.
void DrCurveLUp()
{
    if (CurveStatus == st_MovePoint) {
        DrawTool::Guard("DrCurve.DrCurveLUp (st_MovePoint)", false, [&] {
            RemoveRubber();
            MovePoint::MovePtLUp();
            CurveStatus = st_NextPoint;
            RefreshDraft();
            ShowHandleLine();
        });
        // Cleared here as well, so a double click on a handle does not end the line at a later
        // release.
        DoubleClicked = false;
        return;
    }
    DrawTool::Guard("DrCurve.DrCurveLUp", false, [&] {
        if (DoubleClickEnds()) {
            DoubleClicked = false;
            return;
        }
        switch (CurveStatus) {
        case st_Idle:
            if (IsTextWriting)
                WrText::WrTextLUp();
            break;
        case st_Follow:
            RemoveRubber();
            // A failed or overfull follow ends the line instead of leaving it in a state that
            // would take more points.
            if (!Follow::EndFollow() || N() >= DrawTool::MaxDrawnPoints) {
                ErrorMessageBeep(s_MaxPoints, QString(), 1361);
                TerminateLine();
                break;
            }
            LMain.CheckSize();
            CurveStatus = st_FollowEnd;
            RefreshDraft();
            break;
        case st_FirstPoint:
            // A drag counts the handle and begins a curve. A mere click either starts a straight
            // line from the vertex or gives the object up, depending on
            // CurveModeChangeToStraightLineMode.
            if (!Near(CursorPosMap, P(N() - 1), DrawTool::MarkDistance())) {
                RemoveRubber();
                CountPending();
                CurveStatus = st_NextPoint;
                ShowHandleLine();
            } else if (CurveModeChangeToStraightLineMode) {
                RemoveRubber();
                CurveStatus = st_StraightLineVertex;
                Pending() = Masked(CursorPosMap);
            } else {
                GiveUpFirstPoint();
            }
            break;
        case st_CurvePoint: ReleaseCurvePoint(); break;
        case st_CornerPoint:
        case st_StraightAfterFollow:
            if (Near(CursorPosMap, P(N() - 1), DrawTool::MarkDistance())) {
                RemoveRubber();
                DrCurveResetAreaCompletation();
                // The pending handle is not counted yet, so terminating here ends the line at its
                // last vertex.
                if (!CurveModeChangeToStraightLineMode && ReshapeMayFinish()) {
                    TerminateLine();
                    break;
                }
            }
            RemoveRubber();
            CountPending();
            CurveStatus = st_NextPoint;
            ShowHandleLine();
            break;
        case st_StraightLineVertexDir:
            ShowCompletion(true);
            CurveStatus = st_StraightLineVertex;
            Pending() = Masked(CursorPosMap);
            ShowLine(P(N() - 1), Pending());
            break;
        default: break;
        }
        DoubleClicked = false;
    });
}

// Feeds text while idle; otherwise it handles Backspace, and only in the three states that wait
// for a press with no button drag under way.
void DrCurveChar(uint16_t key)
{
    DrawTool::Guard("DrCurve.DrCurveChar", false, [&] {
        if (IsTextWriting && CurveStatus == st_Idle) {
            WrText::WrTextAddChar(key);
            return;
        }
        if (key != 8)
            return;
        if (CurveStatus != st_NextPoint && CurveStatus != st_FollowEnd && CurveStatus != st_StraightLineVertex)
            return;
        RemoveRubber();
        DrCurveResetAreaCompletation();
        const uint32_t n = N();
        // Read before anything is removed: it tells whether the last vertex ends a curve, and is
        // used when that vertex has no outgoing handle.
        const bool curveBefore = [&] { return FirstDrawIdx + 3 < N() && (P(N() - 2).x & Bez2Flag); }();
        if (FirstDrawIdx + 1 < n && (P(n - 1).x & Bez1Flag)) {
            if (FirstDrawIdx + 4 < n && (P(n - 2).y & CornerFlag) && (P(n - 3).x & Bez2Flag)) {
                // The corner becomes smooth again: the handle mirrors the incoming one.
                const TPoint v = P(n - 2), h2 = P(n - 3);
                // With the vertex at (1000, 1000) and the incoming handle at (800, 900), the
                // outgoing handle becomes (1200, 1100). No point is removed in this case; only the
                // corner is taken back.
                P(n - 1) = {(2 * (v.x & CoordinateMask) - (h2.x & CoordinateMask)) | Bez1Flag,
                            2 * (v.y & CoordinateMask) - (h2.y & CoordinateMask)};
                P(n - 2).y &= ~CornerFlag;
                CurveStatus = st_NextPoint;
            } else {
                --N();
            }
            if (FirstDrawIdx + 3 < N() && (P(N() - 2).x & Bez2Flag))
                RemoveLastCurveVertex();
        } else if (FirstDrawIdx + 1 < n) {
            if (curveBefore)
                RemoveLastCurveVertex();
            else
                --N();
        }
        // Fewer than two points no longer make a line. A first vertex with its handle, for
        // instance, loses the handle and is then cancelled.
        if (N() < FirstDrawIdx + 2) {
            Cancel();
            return;
        }
        if (P(N() - 1).x & Bez1Flag)
            CurveStatus = st_NextPoint;
        RefreshDraft();
        if (CurveStatus == st_NextPoint) {
            ShowHandleLine();
        } else {
            Pending() = Masked(CursorPosMap);
            ShowLine(P(N() - 1), Pending());
        }
    });
}

// During a switch of line mode the object is not finished: an open press is completed as a
// release, the feedback goes and the points stay in LMain.
void TerminateLine()
{
    if (SwitchingLineMode) {
        DrawTool::Guard("DrCurve.TerminateLine (1)", false, [&] {
            if (CurveStatus == st_FirstPoint || CurveStatus == st_CurvePoint)
                DrCurveLUp();
            RemoveRubber();
            DrCurveResetAreaCompletation();
        });
        return;
    }
    int32_t step = 0;
    try {
        // The feedback is removed before Finish, because the records of the rubber and closing
        // lines describe the screen as it is now.
        CurveStatus = st_Idle;
        RemoveRubber();
        DrCurveResetAreaCompletation();
        DrawTool::Finish(Purpose, StartCount, step);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DrCurve.TerminateLine (2): ") + QString::number(step) + QStringLiteral("|")
                                 + QString::number(LMain.nItem) + QStringLiteral(" CurveStatus=")
                                 + QString::number(CurveStatus),
                             QString::fromUtf8(e.what()));
        ObjectFinished = true;
    }
}

// A toggle: with the line shown, the call erases it and returns, ignoring atCursor. To move the
// line, call it once to erase and again to draw.
void ShowCompletion(bool atCursor)
{
    DrawTool::Guard("DrCurve.ShowCompletion", false, [&] {
        if (CompletionShown) {
            EditSys::DrawEditLineWithPen2(CompletionFrom, CompletionTo);
            CompletionShown = false;
            return;
        }
        const uint32_t n = N();
        bool enough = n >= FirstDrawIdx + 4;
        // Three points enclose an area only if all are plain vertices; a vertex with two handles
        // does not. From four points on, no such test is made.
        if (n == FirstDrawIdx + 3) {
            enough = true;
            for (uint32_t i = FirstDrawIdx; i < n; ++i)
                if (P(i).x & (Bez1Flag | Bez2Flag))
                    enough = false;
        }
        if (!enough || n == 0)
            return;
        // Outside straight-line mode a cursor this close to the last point gets no closing line.
        if (!CurveModeChangeToStraightLineMode && Near(CursorPosMap, P(n - 1), DrawTool::MarkDistance()))
            return;
        CompletionFrom = atCursor ? Masked(CursorPosMap) : P(n - 1);
        CompletionTo = P(FirstDrawIdx);
        EditSys::DrawEditLineWithPen2(CompletionFrom, CompletionTo);
        CompletionShown = true;
    });
}

// Calls the toggle only when the line is shown, so it can erase but never draw.
void DrCurveResetAreaCompletation()
{
    DrawTool::Guard("DrCurve.DrCurveResetAreaCompletation", false, [&] {
        if (CompletionShown)
            ShowCompletion(false);
    });
}

// Settles an open line before leaving. The early return for a reshape that goes on skips the
// clean-up too, so ActTool stays 8 and the tool remains active.
void DrCurveClose()
{
    DrawTool::Guard("DrCurve.DrCurveClose", false, [&] {
        if (ActTool != 8)
            return;
        if (CurveStatus > st_Idle) {
            if (Purpose == DrawTool::pReshape) {
                const int32_t status = DrawServices::CheckReshapeStatus();
                if (status == 2)
                    return;   // the user goes on reshaping: the tool stays
                if (status == 1 || status == 3)
                    TerminateLine();
            } else {
                TerminateLine();
            }
        }
        RemoveRubber();
        DrawTool::CloseCommon(Purpose);
        Work::WorkCursor(0);
        ActTool = 0;
        ClearHintOnStatusBar();
    });
}

// The slot number must agree with the 8 that DrCurveInit stores in ActTool and DrCurveClose tests;
// otherwise closing would return without doing anything.
void Install()
{
    Work::TTool& t = Work::Tools()[8];
    t.Init = [](int32_t purpose, bool) { DrCurveInit(purpose); };
    t.Close = DrCurveClose;
    t.LDown = DrCurveLDown;
    t.Move1 = DrCurveMove1;
    t.Move2 = DrCurveMove2;
    t.LUp = DrCurveLUp;
    t.Char = DrCurveChar;
    t.HasChar = true;
    t.CharAlways = false;
}

}
