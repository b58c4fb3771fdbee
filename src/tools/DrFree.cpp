// DrFree.cpp — the freehand and straight-line tool.
#include "tools/DrFree.h"

#include <cstdlib>
#include <functional>
#include <string>

#include "coords/Scale.h"
#include "document/Check.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "geometry/LineSys.h"
#include "geometry/PolylineToCurve.h"
#include "languages/Strings.h"
#include "settings/Settings.h"
#include "symbols/SymbolSys.h"
#include "tools/DrawServices.h"
#include "tools/DrawTool.h"
#include "tools/EditFeedback.h"
#include "tools/Snapping.h"
#include "tools/WrText.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace DrFree {
namespace {

// Set by DrFreeInit. It decides what a release does: in straight mode it adds a corner vertex, in
// freehand mode it starts tracing. It also limits DrFreeChar to straight lines and smoothing to
// freehand ones.
bool Straight = false;
bool TabletMode = false;
// True until a press has ended the first traced stroke. While it is true, a freehand release near
// A cannot finish the object, so the opening click always leads into tracing.
bool FirstSegment = false;
// The vertex count from before this drawing, so StartCount - 1 is the old end of a continued line.
// Cancelling and storing both receive it.
uint32_t StartCount = 0;
int16_t CursorNumber = 21;
// A is the fixed end of the rubber segment and B its moving end. While tracing, B is also the
// candidate for the next vertex. PressPoint is where the button went down, which straight mode
// compares with the release.
TPoint A{}, B{}, PressPoint{};
bool AreaCompletionOn = false;
bool CompletionShown = false;
TPoint CompletionFrom{}, CompletionTo{};
// Result of the latest reshape check, kept because the next press in PressStraight depends on it.
int32_t LastReshapeStatus = 0;

// The rubber segment on the screen, kept so that it is erased exactly.
bool RubberShown = false;
// Copies of the ends as drawn, because A and B have often moved on by the time the segment is
// erased.
TPoint RubberA{}, RubberB{};

// Vertex index ranges of the traced strokes, the only stretches SmoothLine works on. They live in
// PolylineToCurve, whose FreehandToCurve is passed nothing but LMain.
std::vector<PolylineToCurve::TRange>& Parts() { return PolylineToCurve::FreehandRanges; }

// Strips the flag bits that share the coordinate words, so a corner or curve flag is not carried
// into a new vertex.
TPoint Masked(const TPoint& p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }
uint32_t& N() { return LMain.nItem; }
// Needs at least one vertex, since the index is unsigned and wraps at nItem 0. The point comes
// back with its flag bits still set.
TPoint Last() { return LMain.Poly[LMain.nItem - 1]; }

// Erases by drawing the same segment a second time, so each drawing must be matched by exactly one
// removal. RubberShown keeps that balance.
void RemoveRubber()
{
    if (!RubberShown)
        return;
    EditSys::DrawEditLine(RubberA, RubberB);
    RubberShown = false;
}
void ShowRubber()
{
    RemoveRubber();
    RubberA = A;
    RubberB = B;
    EditSys::DrawEditLine(RubberA, RubberB);
    RubberShown = true;
}

// ShowCompletion is a toggle, so it may be called here only while the line is on the screen.
void RemoveCompletion()
{
    if (CompletionShown)
        ShowCompletion();
}
void CompletionWhenOn()
{
    if (AreaCompletionOn && !CompletionShown)
        ShowCompletion();
}

// Both points within n screen pixels of each other in x and in y.
bool NearOnScreen(const TPoint& p, const TPoint& q, int32_t pixels)
{
    const QPoint a = Zelk2ScreenPoint(p), b = Zelk2ScreenPoint(q);
    return std::abs(a.x() - b.x()) <= pixels && std::abs(a.y() - b.y()) <= pixels;
}

// The range starts at the vertex already there, so the stroke stays joined to what precedes it.
// With N 5 it becomes {4, 4}; after three more vertices CloseOpenPart makes it {4, 7}.
void OpenPart()
{
    if (N() > 0)
        Parts().push_back({N() - 1, N() - 1});
}
// Moves the end of the newest range whether or not it was closed before, so call it only when
// leaving st_Curved. Otherwise vertices of a later straight segment would fall into the range and
// be smoothed.
void CloseOpenPart()
{
    if (!Parts().empty() && N() > 0)
        Parts().back().Last = N() - 1;
}

// A coordinate of the drawn part added, and its segment drawn into the draft.
void Add(const TPoint& p)
{
    LMain.AddPoint(Masked(p));
    LMain.CheckSize();
    EditSys::ExtendDraft(N() - 1);
}

// The key test comes first, so StartFollow runs only with Ctrl held and Alt not held. After true,
// callers read A from Last().
bool StartsFollowing() { return CtrlDown && !AltDown && Follow::StartFollow(); }

bool AtLimit() { return N() >= DrawTool::MaxDrawnPoints; }

// The object is not thrown away at the limit: what has been drawn so far is finished in the usual
// way.
void LimitReached()
{
    ErrorMessageBeep(s_MaxPoints, QString(), 1361);
    TerminateLine();
}

// The ranges go together with the object, since their indices would otherwise point into the next
// one.
void GiveUp()
{
    RemoveRubber();
    RemoveCompletion();
    DrawTool::CancelObject(Purpose, StartCount);
    Parts().clear();
    FreeStatus = st_Idle;
}

void ShowDrawingHint() { ShowHintOnStatusBar(s_Drawing + QStringLiteral("...")); }

// The release of state 1 in freehand mode away from the finish: a segment to
// the cursor when it moved, then tracing from the last coordinate.
void StartTracing()
{
    if (!NearOnScreen(CursorPosMap, A, DrawTool::DpiAwarePx(3))) {
        LMain.CheckSize();
        B = Masked(CursorPosMap);
        Add(CursorPosMap);
        A = B = Masked(CursorPosMap);
    }
    // Opened only after the segment's vertex is in, so the straight segment itself stays outside
    // the smoothed range.
    OpenPart();
    FreeStatus = st_Curved;
}

void StartObject()
{
    CompletionShown = false;
    RubberShown = false;
    // A press taken over as text leaves FreeStatus at st_Idle, which DrFreeLDown then reports as
    // finished.
    if (DrawTool::PressToText())
        return;
    if (!DrawTool::BeginObject(Purpose, ShiftDown, StartCount))
        return;
    ShowDrawingHint();
    A = B = PressPoint = Masked(CursorPosMap);
    FirstSegment = true;
    Parts().clear();
    if (StartsFollowing()) {
        A = Last();
        FreeStatus = st_Follow;
    } else {
        // A continued object starts from its existing end; otherwise the pressed point becomes the
        // first vertex.
        if (IsAppending && N() > 0)
            A = Last();
        else
            LMain.AddPoint(A);
        LMain.CheckSize();
        FreeStatus = st_Segment;
        // In tablet mode the stroke is drawn with the button down, so tracing starts at the press
        // and does not wait for a release.
        if (TabletMode) {
            OpenPart();
            FreeStatus = st_Curved;
        }
    }
    // Index of the vertex the new drawing starts from, taken after that vertex is in. A new line
    // has N 1 and gets 0; a continued line of 5 vertices gets 4.
    FirstDrawIdx = N() > 0 ? N() - 1 : 0;
    EditSys::DraftStartIndex = FirstDrawIdx;
    if (!EditSys::DraftShown())
        EditSys::MarkDraft();
    DraftMarked = true;
    ShowRubber();
}

// A mouse click ends the traced stroke.
void PressTracing()
{
    // A tablet stroke ends with the release, so a press is not expected in this state; it is
    // logged and changes nothing.
    if (TabletMode) {
        SilentErrorLog(QStringLiteral("DrFreeLDown: isTabletMode with FreeStatus = st_Curved"));
        return;
    }
    RemoveRubber();
    RemoveCompletion();
    B = Masked(CursorPosMap);
    // The stroke ends at the press itself, unless the last vertex is already within 2 pixels,
    // which would give a nearly duplicate point. The range is closed afterwards so that it
    // includes this vertex.
    if (!NearOnScreen(A, B, DrawTool::DpiAwarePx(2)))
        Add(B);
    CloseOpenPart();
    FirstSegment = false;
    // With A at the press and FirstSegment false, releasing on the spot finishes the object, while
    // dragging away adds a straight segment and then resumes tracing.
    A = B = PressPoint = Masked(CursorPosMap);
    if (StartsFollowing()) {
        A = Last();
        ShowRubber();
        FreeStatus = st_Follow;
    } else {
        ShowRubber();
        FreeStatus = st_Segment;
    }
}

// Also reached in freehand mode, when a reshape stays open after a release and waits in
// st_Straight.
void PressStraight()
{
    if (AtLimit()) {
        LimitReached();
        return;
    }
    LMain.CheckSize();
    PressPoint = Masked(CursorPosMap);
    if (StartsFollowing()) {
        A = Last();
        B = Masked(CursorPosMap);
        ShowRubber();
        FreeStatus = st_Follow;
    } else {
        A = Last();
        B = Masked(CursorPosMap);
        ShowRubber();
        // After a reshape check that gave 2, the press adds the cursor point and goes straight on
        // tracing from it.
        if (Purpose == DrawTool::pReshape && LastReshapeStatus == 2) {
            Add(CursorPosMap);
            OpenPart();
            FreeStatus = st_Curved;
        } else {
            FreeStatus = st_Segment;
        }
    }
    CompletionWhenOn();
}

// Freehand sampling in window pixels: the pending point B becomes a vertex
// once the cursor has left it and A, B and the cursor do not lie on one
// pixel row, column or evenly spaced.
void Sample()
{
    const QPoint a = Zelk2ScreenPoint(A), b = Zelk2ScreenPoint(B), c = Zelk2ScreenPoint(CursorPosMap);
    const int32_t step = DrawTool::DpiAwarePx(2);
    // The distance is measured from B, and leaving it along one axis is enough.
    if (std::abs(c.x() - b.x()) <= step && std::abs(c.y() - b.y()) <= step) {
        // the cursor has not left the pending point
    } else if (a == b) {
        // B is the last vertex itself: there is nothing to add, the cursor is the next candidate.
        B = Masked(CursorPosMap);
    } else {
        // Drops points that add no shape. With A (10,10) and B (14,10), a cursor at (18,10) shares
        // the row and B just waits; at (20,13) B is added, becomes A, and (20,13) is the new
        // candidate. The halfway test catches slanted runs only when both steps are equal, such as
        // (4,3) and (4,3).
        const bool column = a.x() == b.x() && b.x() == c.x();
        const bool row = a.y() == b.y() && b.y() == c.y();
        const bool halfway = b - a == c - b;
        if (!column && !row && !halfway) {
            Add(B);
            A = B;
            B = Masked(CursorPosMap);
        }
    }
    ShowRubber();
    CompletionWhenOn();
}

// Results 1 and 3 end the reshape and every other result keeps it open. Other purposes are never
// held open here.
bool ReshapeGoesOn()
{
    if (Purpose != DrawTool::pReshape)
        return false;
    LastReshapeStatus = DrawServices::CheckReshapeStatus();
    return LastReshapeStatus != 1 && LastReshapeStatus != 3;
}

void ReleaseSegment()
{
    // A click without a drag ends the line. Straight mode compares with the press because A is the
    // previous vertex there; freehand compares with A, which PressTracing has put at the press.
    const bool finish = Straight ? NearOnScreen(CursorPosMap, PressPoint, DrawTool::DpiAwarePx(3))
                                 : !FirstSegment && NearOnScreen(CursorPosMap, A, DrawTool::DpiAwarePx(3));
    if (finish) {
        RemoveRubber();
        RemoveCompletion();
        if (ReshapeGoesOn()) {
            FreeStatus = st_Straight;
            return;
        }
        TerminateLine();
        return;
    }
    if (Straight) {
        LMain.CheckSize();
        RemoveRubber();
        Add(B);
        // Set after Add, because Add masks the flag bits away.
        LMain.Poly[N() - 1].y |= CornerFlag;
        FreeStatus = st_Straight;
        return;
    }
    StartTracing();
}

// A false result from EndFollow is handled as reaching the point limit. Otherwise the new range
// starts at the last followed vertex, so the followed stretch is not smoothed.
void ReleaseFollow()
{
    RemoveRubber();
    if (!Follow::EndFollow()) {
        LimitReached();
        return;
    }
    LMain.CheckSize();
    OpenPart();
    A = B = Last();
    FreeStatus = Straight ? st_Straight : st_Curved;
}

void ReleaseTablet()
{
    // FirstDrawIdx is the start vertex, so with FirstDrawIdx 4 a count of 5 means nothing came
    // after it.
    if (N() <= FirstDrawIdx + 1) {
        // A tap: nothing drawn.
        GiveUp();
        return;
    }
    CloseOpenPart();
    if (Purpose == DrawTool::pReshape) {
        LastReshapeStatus = DrawServices::CheckReshapeStatus();
        if (LastReshapeStatus != 1 && LastReshapeStatus != 3) {
            if (LastReshapeStatus == 2)
                FreeStatus = st_Straight;
            return;
        }
    }
    RemoveRubber();
    TerminateLine();
}

// The last coordinate of what is stored is a corner for areas closed while
// drawing only; a line continued in straight mode keeps a corner at its old end.
void CornerFlags()
{
    if (N() == 0)
        return;
    if (CloseAreasObjectsWhenDrawing && LMain.Otp == otArea)
        LMain.Poly[N() - 1].y |= CornerFlag;
    else
        LMain.Poly[N() - 1].y &= ~CornerFlag;
    // StartCount 5 marks vertex 4, the old end. The bound is checked because the object may by now
    // hold fewer vertices.
    if (IsAppending && Straight && LMain.Otp == otLine && StartCount > 0 && StartCount - 1 < N())
        LMain.Poly[StartCount - 1].y |= CornerFlag;
}

}  // namespace

void DrFreeInit(int32_t purpose, bool straight)
{
    DrawTool::Guard("DrFreeInit", false, [&] {
        ActTool = 3;
        Purpose = purpose;
        Straight = straight;
        RubberShown = false;
        AreaCompletionOn = DrawTool::ActiveObjectType() == otArea && (purpose == 0 || purpose == 2);
        TabletMode = FreehandModeForTablets && !straight;
        const bool continuing = SwitchingLineMode && LMain.nItem > 0;
        // BeginObject does not run for a handed-over object, so the count is derived from
        // FirstDrawIdx. A continued line with 5 old vertices has FirstDrawIdx 4 and gets 5; for a
        // hole the index of its first vertex already equals the count before it.
        if (continuing) {
            // The object goes on from where the other line tool left it.
            StartCount = IsAppending ? FirstDrawIdx + 1 : purpose == DrawTool::pCutHole ? FirstDrawIdx : 0;
            EditSys::RedrawDraftAround([] { LMain.DeleteBezierPointsAfterLastVertex(); });
            LMain.CheckSize();
            DraftMarked = true;
            // Must be cleared here, or the next TerminateLine would hand the object over again and
            // not store it.
            SwitchingLineMode = false;
            if (straight) {
                FreeStatus = st_Straight;
            } else {
                ShowDrawingHint();
                A = B = PressPoint = Last();
                CompletionShown = false;
                Parts().clear();
                // With FirstSegment true, the ReleaseSegment call below cannot finish the object,
                // so it goes straight into tracing from the last vertex.
                FirstSegment = true;
                FreeStatus = st_Segment;
                ReleaseSegment();
            }
        } else {
            FreeStatus = st_Idle;
            IsAppending = false;
            CompletionShown = false;
        }
        if (CurrentKmd && CurrentKmd->Symbols && purpose == 0)
            CurrentKmd->Symbols->EditSym = CurrentKmd->Symbols->ActSym;
        // A continued object is already in LMain, so the selected one is loaded only for a fresh
        // start.
        if (purpose > 0 && !continuing)
            DrawTool::LoadSelectedObject();
        CursorNumber = purpose == DrawTool::pReshape ? (straight ? 51 : 50)
                       : purpose > 0                 ? (straight ? 40 : 39)
                                                     : (straight ? 22 : 21);
        Work::WorkCursor(CursorNumber);
    });
}

void DrFreeLDown()
{
    DrawTool::Guard("DrFreeLDown", false, [&] {
        if (DoubleClicked)
            return;
        ObjectFinished = false;
        switch (FreeStatus) {
        case st_Idle: StartObject(); break;
        case st_Curved: PressTracing(); break;
        case st_Straight: PressStraight(); break;
        default: break;
        }
        // Idle after the handlers means that no object was begun or that the press ended it.
        if (FreeStatus == st_Idle)
            ObjectFinished = true;
    });
}

// Takes the temporary lines off the screen; DrFreeMove2 draws them again for the new cursor
// position.
void DrFreeMove1()
{
    const std::string where = "DrFreeMove1: nSmooth=" + std::to_string(Parts().size());
    DrawTool::Guard(where.c_str(), true, [&] {
        if (FreeStatus == st_Segment || FreeStatus == st_Follow || FreeStatus == st_Curved
            || FreeStatus == st_Straight) {
            RemoveRubber();
            RemoveCompletion();
        }
    });
}

void DrFreeMove2()
{
    const std::string where = "DrFreeMove2: nSmooth=" + std::to_string(Parts().size());
    DrawTool::Guard(where.c_str(), true, [&] {
        if (IsTextWriting && Check::CheckLine(CursorPosMap, LMain)) {
            Work::WorkCursor(41);
            WrText::WrTextMove2();
            return;
        }
        if (!(SnappingEnabled && Snapping::SnapType != Snapping::snNone))
            Work::WorkCursor(CursorNumber);
        switch (FreeStatus) {
        case st_Segment:
        case st_Follow:
            B = Masked(CursorPosMap);
            ShowRubber();
            CompletionWhenOn();
            break;
        case st_Straight:
            // Between the presses of straight lines the next segment follows the cursor.
            if (N() == 0)
                break;
            A = Last();
            B = Masked(CursorPosMap);
            ShowRubber();
            CompletionWhenOn();
            break;
        case st_Curved:
            if (AtLimit()) {
                // TerminateLine smooths without closing the range on its normal path, so it would
                // still see the range as a single vertex.
                CloseOpenPart();
                LimitReached();
                break;
            }
            Sample();
            break;
        default: break;
        }
    });
}

// Outside tablet mode a release in st_Curved is ignored: tracing goes on with the button up until
// the next press.
void DrFreeLUp()
{
    DrawTool::Guard("DrFreeLUp", false, [&] {
        switch (FreeStatus) {
        case st_Idle:
            if (IsTextWriting)
                WrText::WrTextLUp();
            break;
        case st_Segment: ReleaseSegment(); break;
        case st_Follow: ReleaseFollow(); break;
        case st_Curved:
            if (TabletMode)
                ReleaseTablet();
            break;
        default: break;
        }
    });
}

void DrFreeChar(uint16_t key)
{
    DrawTool::Guard("DrFreeChar", false, [&] {
        if (IsTextWriting && FreeStatus == st_Idle) {
            WrText::WrTextAddChar(key);
            return;
        }
        // Key 8 takes back the last vertex, but only in straight mode and between presses.
        if (!Straight || FreeStatus != st_Straight || key != 8)
            return;
        // The rubber starts at the vertex that goes.
        RemoveRubber();
        RemoveCompletion();
        EditSys::RedrawDraftAround([] {
            // The start vertex is never removed here. For a start, a vertex, two handles and an
            // end, N goes from 5 to 4; the last point is then the second handle, so two more go
            // and N is 2.
            if (N() > FirstDrawIdx + 1)
                --N();
            // A curve taken over by following goes with its handles.
            if (N() > FirstDrawIdx + 2 && (LMain.Poly[N() - 1].x & Bez2Flag))
                N() -= 2;
            // Ranges that begin beyond the new end are dropped and one that crosses it is
            // shortened, so no index points past the object.
            while (!Parts().empty() && Parts().back().First >= N())
                Parts().pop_back();
            if (!Parts().empty() && Parts().back().Last >= N())
                Parts().back().Last = N() - 1;
        });
        // With only the start vertex left there is no line to continue, so the whole object is
        // cancelled.
        if (N() < FirstDrawIdx + 2)
            GiveUp();
    });
}

void SmoothLine()
{
    DrawTool::Guard("DrFree.SmoothLine", false, [&] {
        if (Parts().empty())
            return;
        ShowHintOnStatusBar(s_Smoothing + QStringLiteral("..."));
        if (FreehandToCurve) {
            PolylineToCurve::FreehandToCurve(LMain);
        } else {
            // The thinning reads the strength from its own copy of the setting.
            const int32_t saved = LineSys::SmoothFreehandDrawing;
            LineSys::SmoothFreehandDrawing = ::SmoothFreehandDrawing;
            // Runs from the last range to the first, because removing vertices shifts the indices
            // behind them and would spoil ranges still to be done.
            for (size_t k = Parts().size(); k-- > 0;)
                LineSys::RemoveCollinearPoints(LMain, int32_t(Parts()[k].First), int32_t(Parts()[k].Last));
            LineSys::SmoothFreehandDrawing = saved;
        }
        Parts().clear();
    });
}

void TerminateLine()
{
    // When switching line tools nothing is stored: the object stays in LMain and the flag stays
    // set for the next DrFreeInit. A freehand stroke is smoothed now, while its ranges are still
    // valid.
    if (SwitchingLineMode) {
        DrawTool::Guard("DrFree.TerminateLine", false, [&] {
            ClearHintOnStatusBar();
            RemoveRubber();
            if (!Straight) {
                RemoveCompletion();
                if (FreeStatus == st_Curved)
                    CloseOpenPart();
                EditSys::RedrawDraftAround([] { SmoothLine(); });
            }
            FreeStatus = st_Idle;
        });
        return;
    }
    int32_t step = 0;
    try {
        const bool wasNew = Purpose == DrawTool::pDraw && !IsAppending;
        // Set before storing, so the tool is idle even when a later step throws.
        FreeStatus = st_Idle;
        ClearHintOnStatusBar();
        RemoveRubber();
        RemoveCompletion();
        if (DraftMarked || EditSys::DraftShown())
            EditSys::MarkDraft();
        DraftMarked = false;
        // Smoothing can change the vertex count, so it comes before CornerFlags looks for the last
        // vertex.
        if (!Straight)
            SmoothLine();
        if (Purpose == DrawTool::pDraw || Purpose == DrawTool::pCutHole)
            CornerFlags();
        const uint32_t stored = DrawTool::Finish(Purpose, StartCount, step);
        if (wasNew && stored == 0)
            ObjectIteration::DeselectAllObjects();
        ClearHintOnStatusBar();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DrFree.TerminateLine"), QString::number(step) + QStringLiteral("\n")
                                                                         + QString::fromUtf8(e.what()));
        ObjectFinished = true;
    }
    Parts().clear();
}

// A toggle: the first call draws the line from B to the first drawn vertex, the next one erases it
// from the saved ends. With fewer than two vertices nothing is drawn.
void ShowCompletion()
{
    DrawTool::Guard("DrFree.ShowCompletion", false, [&] {
        if (CompletionShown) {
            EditSys::DrawEditLineWithPen2(CompletionFrom, CompletionTo);
            CompletionShown = false;
            return;
        }
        if (N() <= 1 || FirstDrawIdx >= N())
            return;
        CompletionFrom = B;
        CompletionTo = LMain.Poly[FirstDrawIdx];
        EditSys::DrawEditLineWithPen2(CompletionFrom, CompletionTo);
        CompletionShown = true;
    });
}

// Only erases; the next mouse move draws the line again if completion is on.
void RefreshCompletion() { RemoveCompletion(); }

void DrFreeClose()
{
    DrawTool::Guard("DrFreeClose", false, [&] {
        // Does nothing once another tool has become active, so that tool's state is left alone.
        if (ActTool != 3)
            return;
        if (FreeStatus > st_Idle) {
            if (FreeStatus == st_Curved)
                CloseOpenPart();
            // An unfinished reshape is stored for results 1 and 3 and cancelled for the rest,
            // except 2, which returns with ActTool unchanged. Objects of other purposes are stored
            // as they stand.
            if (Purpose == DrawTool::pReshape) {
                LastReshapeStatus = DrawServices::CheckReshapeStatus();
                if (LastReshapeStatus == 2)
                    return;   // the user goes on reshaping: the tool stays
                if (LastReshapeStatus == 1 || LastReshapeStatus == 3)
                    TerminateLine();
                else
                    GiveUp();
            } else {
                TerminateLine();
            }
        }
        RemoveRubber();
        RemoveCompletion();
        DrawTool::CloseCommon(Purpose);
        Work::WorkCursor(0);
        ActTool = 0;
    });
}

void Install()
{
    // The slot must match the 3 that DrFreeInit puts into ActTool and DrFreeClose tests.
    Work::TTool& t = Work::Tools()[3];
    t.Init = [](int32_t purpose, bool straight) { DrFreeInit(purpose, straight); };
    t.Close = DrFreeClose;
    t.LDown = DrFreeLDown;
    t.Move1 = DrFreeMove1;
    t.Move2 = DrFreeMove2;
    t.LUp = DrFreeLUp;
    t.Char = DrFreeChar;
    t.HasChar = true;
    t.CharAlways = false;
}

}
