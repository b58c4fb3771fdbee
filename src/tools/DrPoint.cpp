// DrPoint.cpp — the point tool.
#include "tools/DrPoint.h"

#include <cmath>
#include <cstdlib>

#include "coords/Scale.h"
#include "course/Cs.h"
#include "course/CsCompose.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "render/EditObjectFeedback.h"
#include "settings/Settings.h"
#include "shell/ShellWindow.h"
#include "symbols/SymbolSys.h"
#include "symbols/ui/SymBoxDlg.h"
#include "tools/DrawServices.h"
#include "tools/DrawTool.h"
#include "tools/EditFeedback.h"
#include "tools/Snapping.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace DrPoint {
namespace {

CsCompose::TCourseEntries& Cs() { return CsCompose::Entries(); }

// The press point and the direction line between it and the drag.
bool DirectionShown = false;
// The ends of the line as it was last drawn. They are kept apart from DirStart and DirEnd because
// the line is erased by drawing it again, which needs exactly the same points even after the drag
// has moved on.
TPoint DirectionA{}, DirectionB{};
// The course insert position to go back to: taken at each press in compose course and again when
// insert mode begins; -1 after Reset.
int32_t SavedInsertPos = -1;
// The course object under the press, copied from MainObjectIndex and LMain at that moment, since
// later lookups write to LMain. DrPointMove2 uses the copies to hand a drag to the edit tool.
uint32_t PressedObjectIndex = 0;
TPoint PressedObjectPoint{};
bool PressedOnMarkedRoute = false;

// Holds one point for the frame at the cursor. nItem 0 means that no preview is prepared, and
// DrPointMove2 then neither moves nor shows it.
TZelkObject& Preview()
{
    static TZelkObject preview(TZelkObject::TGrowOnDemand{4});
    return preview;
}
// Follows whether the frame is on the screen. The same call draws and removes it, so this flag
// must change with every call and nowhere else except in Reset.
bool PreviewShown = false;
// Where the preview was set up after the last release. Until the cursor has left its surroundings
// (2560 units) the frame stays hidden, so it doesn't cover the point just placed.
TPoint PreviewStart{};
bool PreviewMoved = false;

// A copy of the last object placed, against which DrPointLUp compares the next press point. nItem
// 0 means there is none, so the next release can't count as a repetition.
TZelkObject& LastPlaced()
{
    static TZelkObject last(TZelkObject::TGrowOnDemand{4});
    return last;
}

bool DraftShownNow = false;
// The draft exactly as drawn. ConnectionLineDraft may change while the line is visible; erasing
// must use this copy.
TConnectionLineDraft DraftOnScreen;

// Drops the bits outside CoordinateMask, so that differences and distances are taken from the
// coordinates alone.
TPoint Masked(const TPoint& p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }

bool PreviewOn() { return LivePreview || ShowLegibilityHalo; }
// Also needs a selected course. The plain test of WorkMode used further down is therefore not the
// same: in wmComposeCourse without a course this is false, yet the preview and the direction line
// stay off.
bool ComposeCourse() { return WorkMode == wmComposeCourse && Cs().IsCourseSelected(); }
bool CourseMode() { return WorkMode == wmComposeCourse || WorkMode == wmAddCourseObject; }

// Null without a map or its course data; the functions below then return 0. That is why a
// comparison with MarkedRouteSym() mostly goes with a test for 0: otherwise an object with symbol
// 0 would pass as a marked route.
const TCsSymbolNumbers* Numbers() { return CurrentKmd && CurrentKmd->Cs ? &CurrentKmd->Cs->SymbolNumbers : nullptr; }
int32_t StartSym() { return Numbers() ? Numbers()->Start : 0; }
int32_t ControlSym() { return Numbers() ? Numbers()->ControlPoint : 0; }
int32_t FinishSym() { return Numbers() ? Numbers()->Finish : 0; }
int32_t MarkedRouteSym() { return Numbers() ? Numbers()->MarkedRoute : 0; }

// The active symbol by its number (the symbol box when it is there).
void UseSymbol(int32_t number)
{
    // 0 means that the number isn't known; the active symbol then stays as it is.
    if (number == 0)
        return;
    SymBox::SelectSymbolByNumber(number);
    if (CurrentKmd && CurrentKmd->Symbols)
        CurrentKmd->Symbols->EditSym = CurrentKmd->Symbols->ActSym;
}

QString Letter(const TZelkObject& o) { return GetStrField(o.ObjectString, QLatin1Char('Y')); }
QString Code(const TZelkObject& o) { return GetStrField(o.ObjectString, QLatin1Char('a')); }

// The XOR line of the direction.
void ToggleDirection(const TPoint& a, const TPoint& b)
{
    // Drawing the same line a second time removes it, so each call must be paired with one on the
    // same points.
    EditSys::DrawEditLine(a, b);
}
void RemoveDirection()
{
    if (!DirectionShown)
        return;
    ToggleDirection(DirectionA, DirectionB);
    DirectionShown = false;
}
void ShowDirection()
{
    // The old line has to go before DirectionA and DirectionB are overwritten, or its points would
    // be lost and it could no longer be erased.
    RemoveDirection();
    DirectionA = DirStart;
    DirectionB = DirEnd;
    ToggleDirection(DirectionA, DirectionB);
    DirectionShown = true;
}

// The point preview: the extent frame of the active symbol at the cursor.
void PointObjMarkDraft()
{
    EditSys::MarkObject2(Preview(), false, true);
    PreviewShown = !PreviewShown;
    DraftMarked = PreviewShown;
}
void HidePreview()
{
    if (PreviewShown)
        PointObjMarkDraft();
}
// Only prepares the point; nothing is drawn here. Without an active symbol it falls back to
// symGraphicObject, as the press does for the real object.
void InitPreview(const TPoint& at)
{
    const TKmd* kmd = CurrentKmd;
    const TBaseSym* sym = kmd && kmd->Symbols ? kmd->Symbols->ActSym : nullptr;
    Preview().Init(sym ? sym->SymNum : symGraphicObject, otPoint, 1, 0);
    Preview().CheckSize();
    Preview().Poly[0] = Masked(at);
    Preview().nItem = 1;
}

// The connection-line draft: two or three points, the first segment leaving
// the start object's circle free.
void ToggleConnectionDraft(const TConnectionLineDraft& d)
{
    TPoint from = d.From;
    const double dx = double(d.To.x & CoordinateMask) - (d.From.x & CoordinateMask);
    const double dy = double(d.To.y & CoordinateMask) - (d.From.y & CoordinateMask);
    const double length = std::hypot(dx, dy);
    // Moves the start along the line by StartGap. Example: from (0, 0) to (3000, 4000) the length
    // is 5000; a gap of 1000 gives the start (600, 800).
    if (d.StartGap > 0) {
        // The target lies inside the gap, so nothing is drawn, not even the third point's segment.
        // This also keeps a length of 0 out of the division below. The same draft takes the same
        // way when it is erased, so drawing and erasing still match.
        if (length <= d.StartGap)
            return;
        from = {Calc::RoundToCoordinate((d.From.x & CoordinateMask) + dx * d.StartGap / length),
                Calc::RoundToCoordinate((d.From.y & CoordinateMask) + dy * d.StartGap / length)};
    }
    EditSys::DrawEditLineWithPen2(from, d.To);
    if (d.Count == 3)
        EditSys::DrawEditLineWithPen2(d.To, d.Third);
}
void MarkConnectionLineDraft()
{
    // A second call while the draft is visible would erase it, and would replace the copy needed
    // for erasing.
    if (DraftShownNow)
        return;
    DraftOnScreen = ConnectionLineDraft;
    ToggleConnectionDraft(DraftOnScreen);
    DraftShownNow = true;
}
void UnmarkConnectionLineDraft()
{
    if (!DraftShownNow)
        return;
    ToggleConnectionDraft(DraftOnScreen);
    DraftShownNow = false;
}

// The hint depends on the state of the course, so it is asked for again after each move and
// release that may have changed the course or InsertMode.
QString ComposeHint()
{
    if (Cs().IsCourseEmpty())
        return s_ComposeCourseAddStartHint;
    if (Cs().IsStartAndFinishUsedInCourse())
        return InsertMode ? s_ComposeCourseInsertHint : s_ComposeCourseRemoveHint;
    return s_ComposeCourseAddControlFinishHint;
}

// The course object under a point: read into LMain and made current.
bool CourseObjectNear(const TPoint& p)
{
    return Cs().CheckAndSelectCsObjectNear(p, Cs().GetCsMinimumDistanceZelkBetweenControls(), true, true);
}

// In place of the press of a double click in compose course: a control the
// pointer rests on at the end of a course without start and finish becomes
// its finish, with the smallest free finish code.
void DoubleClickOnControl()
{
    // Applies only while appending, without Shift or Ctrl, and as long as the course still lacks
    // its start or its finish.
    if (!AppendAtCourseEnd || ShiftDown || CtrlDown || Cs().IsStartAndFinishUsedInCourse())
        return;
    if (!CourseObjectNear(CursorPosMap) || Letter(LMain) != QLatin1String("c"))
        return;
    const QString finish = Cs().GetCsLetterFromIndex(2);
    const QStringList used = Cs().GetListWithAllCodes();
    // Takes the first gap in the numbers: if the finish letter is in use with 1 and 3, n stops at
    // 2. Codes of the whole list count, not only those of this course.
    int n = 1;
    while (used.contains(finish + QString::number(n)))
        ++n;
    const QString code = finish + QString::number(n);
    if (Letter(LMain) == finish && Code(LMain) == code)
        return;
    LMain.Sym = FinishSym();
    Cs().ChangeCsObjectCodeAndOrType(QStringLiteral("c"), finish, Code(LMain), code);
}

void ResetDraftAndMark()
{
    UnmarkConnectionLineDraft();
    ResetInsertMark();
}

// Starts tool 13 and passes it the current press, as if the button had gone down there. Callers
// close this work mode first, and the edit tool sees the cursor position as it stands at the call.
void HandToEditTool()
{
    Work::TTool& edit = Work::Tools()[13];
    if (edit.Init)
        edit.Init(0, false);
    if (edit.LDown)
        edit.LDown();
}

void ClosesWorkMode() { Work::CloseWorkMode(); }

// Runs the body of a tool method. A std::exception is reported with the method's name and closes
// the work mode instead of reaching the caller. A return inside the body leaves only the body.
// Calls can be nested: an error in an inner one is dealt with there, and the outer body goes on.
template <class F> void Run(const char* where, F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        InternalErrorMessage(QString::fromUtf8(where), QString::fromUtf8(e.what()));
        ClosesWorkMode();
    }
}

}  // namespace

// The direction from a to b in tenths of a degree, turned back by 90 degrees and brought into
// -1800 to 1800, which fits the int16_t of Ang.
int32_t GetSegmentAngle10(const TPoint& a, const TPoint& b)
{
    const double degrees = Calc::GetLineAngle(a, b) * 180.0 / 3.14159265358979323846;
    // GetLineAngle gives radians. Example: a line at 180 degrees becomes 900; one at 315 degrees
    // becomes 2250, which the loop below brings to -1350.
    int32_t angle = int32_t(std::lround((degrees - 90) * 10));
    while (angle > 1800)
        angle -= 3600;
    while (angle < -1800)
        angle += 3600;
    return angle;
}

// Forgets the state without drawing anything: lines still on the screen aren't erased, since the
// flags that would remove them are cleared here too.
void Reset()
{
    PointPressed = PressOnCsObject = RemoveMode = DragCsObject = AppendAtCourseEnd = InsertMode = RecomputeInsert =
        false;
    DirectionShown = PreviewShown = PreviewMoved = DraftShownNow = false;
    SavedInsertPos = -1;
    PressedObjectIndex = 0;
    ConnectionLineDraft = {};
    LastPlaced().nItem = 0;
    Preview().nItem = 0;
}

// Sets up the draft from the object in LMain to the cursor: 2 points for appending, 3 for
// inserting, where the line goes on to the next object. It only fills ConnectionLineDraft;
// MarkConnectionLineDraft draws it.
void SetNextConnectionLinePts(int32_t count)
{
    Run("SetNextConnectionLinePts", [&] {
        TConnectionLineDraft& d = ConnectionLineDraft;
        // Without a point in LMain there is no start, and the draft keeps its former values.
        if (LMain.nItem == 0)
            return;
        if (LMain.Sym == MarkedRouteSym() && MarkedRouteSym() != 0) {
            // A marked route is left at its last point and without a gap; other objects are left
            // from their first point, at the edge of their symbol.
            d.From = Masked(LMain.Poly[LMain.nItem - 1]);
            d.StartGap = 0;
        } else {
            d.From = Masked(LMain.Poly[0]);
            const int32_t extent = CurrentKmd ? CurrentKmd->GetSymExtent(LMain.Sym) : 0;
            // Example: an extent of 117 gives 100 * 256 = 25600. An extent of 17 or less gives 0,
            // and the line then starts at the object's point itself.
            d.StartGap = std::max(0, extent - 17) * 256;
        }
        d.To = Masked(CursorPosMap);
        d.Count = count;
        if (count == 3)
            d.Third = Cs().GetConnectionLineEndpoint(d.From);
    });
}

bool IsDraggingCsObject() { return DragCsObject; }

// Ends insert mode; outside it nothing happens, so callers needn't check first.
void ResetInsertMark()
{
    if (!InsertMode)
        return;
    // Needs the index of the marked line, so it comes before the index is set to -1.
    Cs().HideMarkCs(Cs().InsertIndex);
    Cs().InsertIndex = -1;
    InsertMode = false;
    Cs().ShowMarkCs(-1);
}

void DrPointInit()
{
    Run("DrPoint.DrPointInit", [&] {
        if (!MapIsOpen || !CurrentKmd)
            return;
        if (CourseMode()) {
            // Locked courses can't be changed: the mode falls back to selecting and editing. The
            // return comes before ActTool is set, so the point tool doesn't become active.
            if (Cs().IsCoursesLocked()) {
                WorkMode = wmSelectObjectAndEditVertex;
                Work::ReleaseWorking();
                ErrorMessage(s_CoursesLocked, QString(), 1333);
                return;
            }
            Cs().InitStandardSymbolNumbers();
            if (ComposeCourse()) {
                Snapping::BuildSnappingObjectList(0);
                AppendAtCourseEnd = InsertMode = RecomputeInsert = false;
                DraftShownNow = false;
                if (Cs().IsCourseEmpty()) {
                    UseSymbol(StartSym());
                    ShowHintOnStatusBar(s_ComposeCourseAddStartHint);
                } else {
                    UseSymbol(ControlSym());
                    ShowHintOnStatusBar(Cs().IsStartAndFinishUsedInCourse() ? s_ComposeCourseRemoveHint
                                                                            : s_ComposeCourseAddControlFinishHint);
                }
            }
        } else if (PreviewOn()) {
            InitPreview(CursorPosMap);
            // Lets the frame appear at the first move. False would hold it back near PreviewStart,
            // which matters only after a point has been placed.
            PreviewMoved = true;
        }
        // Otherwise the first click after starting the tool, on the spot of the last object, would
        // be taken for a repetition and place nothing.
        LastPlaced().nItem = 0;
        ActTool = 2;
        PointPressed = false;
        if (CurrentKmd->Symbols)
            CurrentKmd->Symbols->EditSym = CurrentKmd->Symbols->ActSym;
        Work::WorkCursor(ComposeCourse() && Cs().IsStartAndFinishUsedInCourse() ? 7 : 23);
        // F1 while placing points opens the page on drawing a point object.
        if (TShellWindow* fm = ShellWindow())
            fm->SetHelpContext(1162);
    });
}

// Prepares LMain and decides what the release will do: place a new object, or insert, remove or
// drag the course object under the pointer. Nothing is stored in the map here; that is left to
// DrPointLUp.
void DrPointLdown()
{
    Run("DrPoint.DrPointLdown", [&] {
        // A further press before the release is ignored, so it can't overwrite the state of the
        // first.
        if (PointPressed || !CurrentKmd)
            return;
        ObjectIteration::DeselectAllObjects();
        PressOnCsObject = RemoveMode = DragCsObject = RecomputeInsert = false;
        const bool compose = ComposeCourse();
        if (compose) {
            // Read before the search for a course object, so that the branches below can put it
            // back.
            SavedInsertPos = Cs().GetInsertPos();
            Cs().InitStandardSymbolNumbers();
            if (Cs().IsCourseEmpty()) {
                // The first object of a course is its start; from then on, objects are appended
                // with the control symbol.
                AppendAtCourseEnd = true;
                UseSymbol(StartSym());
            } else {
                UseSymbol(ControlSym());
            }
        }
        const TBaseSym* sym = CurrentKmd->Symbols ? CurrentKmd->Symbols->ActSym : nullptr;
        const int otp = CurrentKmd->Symbols ? CurrentKmd->Symbols->GetActSymOtp() : 0;
        LMain.Init(sym ? sym->SymNum : symGraphicObject, otp > 0 ? uint8_t(otp) : uint8_t(otPoint), 1, 0);
        DrawTool::SetGraphicParameter();
        LMain.CheckSize();
        LMain.Poly[0] = Masked(CursorPosMap);
        // With PressOnCsObject set, the release places no second object on top of an existing one.
        if (WorkMode == wmAddCourseObject && Cs().CheckAndSelectCsObjectNear(CursorPosMap, 76800, false, true))
            PressOnCsObject = true;
        if (compose) {
            // Four cases follow: an object not yet in the course is added at the end or at the
            // insert position; with Ctrl an object of the course is removed; without append mode
            // it can be dragged; while appending it can be visited once more.
            if (CourseObjectNear(CursorPosMap)) {
                Work::SetCursorToActPosition();
                PressOnCsObject = true;
                const bool inCourse = Cs().IsCourseObjectUsedInCourse(Code(LMain));
                if (!inCourse && AppendAtCourseEnd) {
                    // The first object of an empty course, or one more at its end.
                    Cs().SetInsertPos(Cs().GetPosAfterLastCourseObject());
                } else if (!inCourse) {
                    Cs().SetInsertPos(SavedInsertPos);
                } else if (CtrlDown) {
                    AppendAtCourseEnd = false;
                    ResetInsertMark();
                    RemoveMode = true;
                } else if (!AppendAtCourseEnd) {
                    DragCsObject = true;
                    PressedObjectIndex = MainObjectIndex.Index;
                    PressedObjectPoint = LMain.nItem > 0 ? Masked(LMain.Poly[0]) : Masked(CursorPosMap);
                    PressedOnMarkedRoute = LMain.Sym == MarkedRouteSym() && MarkedRouteSym() != 0;
                } else {
                    Cs().SetInsertPos(SavedInsertPos);
                }
            } else {
                int32_t insertIndex = -1;
                // A press on a connection line belongs to the edit tool. The return leaves before
                // PointPressed is set, so the release places nothing here.
                if (Cs().IsNearConnectionLine(CursorPosMap, insertIndex)) {
                    ClosesWorkMode();
                    HandToEditTool();
                    return;
                }
                // A press on the free map, while neither appending nor inserting and without Ctrl,
                // has nothing to add.
                if (!AppendAtCourseEnd && !InsertMode && !CtrlDown)
                    return;
            }
        }
        // Both ends start at the same point, so a click without a drag has no direction.
        DirStart = DirEnd = Masked(CursorPosMap);
        // Set last: after each earlier return the tool counts as not pressed, and DrPointLUp does
        // nothing for that press.
        PointPressed = true;
    });
}

// The first half of a move, working with the old position: it erases the draft, the frame and the
// direction line. DrPointMove2 then draws them at the new position.
void DrPointMove1()
{
    Run("DrPoint.DrPointMove1", [&] {
        if (CourseDoubleClicked)
            return;
        if (ComposeCourse() && !PointPressed) {
            int32_t insertIndex = -1;
            // Reads the object at the old position into LMain again. DrPointMove2 needs it there
            // when the pointer leaves an object while RecomputeInsert is set.
            if (!Cs().IsNearConnectionLine(OldCursorPosMap, insertIndex))
                CourseObjectNear(OldCursorPosMap);
            DragCsObject = false;
        }
        UnmarkConnectionLineDraft();
        if (PreviewShown) {
            const TPoint p = Preview().nItem > 0 ? Preview().Poly[0] : TPoint{};
            if (PreviewMoved || !DrawTool::Near(p, PreviewStart, 2560))
                HidePreview();
        }
        if (PointPressed && WorkMode != wmComposeCourse)
            RemoveDirection();
    });
}

// Handles three situations in turn: hovering while composing a course, which chooses between
// appending and inserting; dragging a course object; and, outside compose course, moving the
// preview or the direction line.
void DrPointMove2()
{
    Run("DrPoint.DrPointMove2", [&] {
        if (CourseDoubleClicked)
            return;
        const bool compose = ComposeCourse();
        if (compose && !PointPressed) {
            int32_t insertIndex = -1;
            const bool onLine = Cs().IsNearConnectionLine(CursorPosMap, insertIndex);
            Work::WorkCursor(onLine || Cs().IsStartAndFinishUsedInCourse() ? 7 : 23);
            bool skip = false;
            if (CourseObjectNear(CursorPosMap)) {
                const QString letter = Letter(LMain), code = Code(LMain);
                const bool last = Cs().IsCourseObjectUsedAtEndOfCourse(letter, code);
                const bool routeOrControl = letter == QLatin1String("s") || letter == QLatin1String("c")
                                            || (LMain.Sym == MarkedRouteSym() && MarkedRouteSym() != 0);
                // Ctrl over a control inside the course offers its removal, so no draft line is
                // drawn.
                if ((CtrlDown || RemoveMode) && letter == QLatin1String("c") && !last) {
                    Work::WorkCursor(7);
                    skip = true;
                } else if (routeOrControl && last) {
                    // Resting on the last object of the course starts append mode: the draft runs
                    // from it to the cursor, and the next object goes to the end.
                    AppendAtCourseEnd = true;
                    RecomputeInsert = false;
                    ResetInsertMark();
                    Cs().SetInsertPos(Cs().GetPosAfterLastCourseObject());
                    SetNextConnectionLinePts(2);
                } else if (letter == QLatin1String("f")) {
                    // Nothing follows a finish, so appending and inserting end, and the return
                    // skips the draft.
                    AppendAtCourseEnd = false;
                    ResetInsertMark();
                    return;
                } else if (routeOrControl && !AppendAtCourseEnd && Cs().IsCourseObjectUsedInCourse(code)) {
                    // Inserting goes after an object of the course; one not yet in it is only appended.
                    if (!InsertMode) {
                        InsertMode = true;
                        Cs().SetInsertPos(Cs().GetPosAfterCourseObject(letter, code));
                        // Keeps the new position as the one to return to, so that a later release
                        // doesn't go back to an older one.
                        SavedInsertPos = Cs().GetInsertPos();
                        Cs().InsertIndex = Cs().GetConnectionLineIndexByFromControl(Masked(LMain.Poly[0]));
                        Cs().ShowMarkCs(Cs().InsertIndex);
                        SetNextConnectionLinePts(3);
                    } else {
                        // Another object of the course while already inserting: it may be the
                        // object to insert or the start of a new insertion. The draft only snaps
                        // to it; the choice is made when the pointer leaves it without a press.
                        RecomputeInsert = true;
                        ConnectionLineDraft.To = Masked(LMain.Poly[0]);
                    }
                } else if (!(InsertMode && LMain.Sym == MarkedRouteSym())) {
                    ConnectionLineDraft.To = Masked(LMain.Poly[0]);
                }
            } else {
                if (AppendAtCourseEnd || InsertMode)
                    ConnectionLineDraft.To = Masked(CursorPosMap);
                else if (CtrlDown)
                    Work::WorkCursor(7);
                // The pointer has left that object, which is still in LMain. Inserting now goes
                // after it, so the position, the marked line and the draft are set anew.
                if (RecomputeInsert) {
                    RecomputeInsert = false;
                    Cs().SetInsertPos(Cs().GetPosAfterCourseObject(Letter(LMain), Code(LMain)));
                    if (LMain.nItem > 0) {
                        Cs().InsertIndex = Cs().GetConnectionLineIndexByFromControl(Masked(LMain.Poly[0]));
                        Cs().ShowMarkCs(Cs().InsertIndex);
                    }
                    SetNextConnectionLinePts(3);
                    ConnectionLineDraft.To = Masked(CursorPosMap);
                }
            }
            if (!skip && (AppendAtCourseEnd || InsertMode)) {
                UseSymbol(ControlSym());
                // Drawn only after all changes to the draft above, because the copy taken here is
                // the one erased at the next move.
                MarkConnectionLineDraft();
                if (AppendAtCourseEnd)
                    Cs().SetInsertPos(Cs().GetPosAfterLastCourseObject());
            }
            if (!CtrlDown)
                RemoveMode = false;
            DragCsObject = false;
            ShowHintOnStatusBar(ComposeHint());
            return;
        }
        if (compose && PointPressed && DragCsObject) {
            // Measured from the object's point, not from where the press fell. Closer than this
            // the gesture still counts as a click, and DrPointLUp handles it.
            const bool far = !DrawTool::Near(CursorPosMap, PressedObjectPoint, 64000);
            if (far && !PressedOnMarkedRoute) {
                DragCsObject = false;
                PointPressed = false;
                // A local copy, so that closing the work mode can't change the index used
                // afterwards.
                const uint32_t pressed = PressedObjectIndex;
                ClosesWorkMode();
                ObjectIteration::DeselectAllObjects();
                // Puts the cursor back on the object, so that the press passed to the edit tool
                // falls on it and not on the place the drag has reached. The object is selected
                // before the tool starts.
                CursorPosMap = PressedObjectPoint;
                // Indexes count from 1 to nIndex; 0 means that no object was recorded.
                if (pressed > 0 && CurrentKmd && pressed <= CurrentKmd->nIndex)
                    ObjectIteration::ToggleObjectSelection(pressed);
                HandToEditTool();
            }
            return;
        }
        if (!PointPressed) {
            if (Preview().nItem > 0)
                Preview().Poly[0] = Masked(CursorPosMap);
        } else if (WorkMode != wmComposeCourse) {
            DirEnd = Masked(CursorPosMap);
            ShowDirection();
            Preview().Ang = int16_t(GetSegmentAngle10(DirStart, DirEnd));
        }
        if (WorkMode != wmComposeCourse && PreviewOn() && !PreviewShown && Preview().nItem > 0) {
            // Right after a release the frame waits until the cursor is more than 2560 units away;
            // once it has been shown, PreviewMoved switches this check off.
            const bool justPlaced = !PreviewMoved && DrawTool::Near(CursorPosMap, PreviewStart, 2560);
            if (!justPlaced) {
                PointObjMarkDraft();
                PreviewMoved = true;
            }
        }
    });
}

// Completes what the press prepared: it stores a new object, or inserts or removes the course
// object that was pressed.
void DrPointLUp()
{
    Run("DrPoint.DrPointLUp", [&] {
        TKmd* kmd = CurrentKmd;
        if (!kmd)
            return;
        const bool compose = ComposeCourse();
        // The double click's second press came as a press: its release does the double click.
        if (compose && (DoubleClicked || CourseDoubleClicked)) {
            PointPressed = false;
            RemoveDirection();
            DoubleClickOnControl();
            DrPointDblClick();
            return;
        }
        if (CourseDoubleClicked && !PointPressed) {
            DrPointDblClick();
            return;
        }
        if (!PointPressed)
            return;
        if (Cs().IsAutoControlDescription())
            Cs().SetObjectDirection(-1);
        RemoveDirection();
        ObjectIteration::DeselectAllObjects();
        const bool symbolEditor = kmd->Symbols && kmd->Symbols->SymEditor;
        if (!PressOnCsObject) {
            // The object lies where the button went down; the drag only gives its direction.
            LMain.Poly[0] = DirStart;
            LMain.nItem = 1;
            // The drag is measured in screen pixels, so the threshold feels the same at every
            // zoom. One axis beyond it is enough; shorter movements count as a click, and LMain
            // keeps its angle.
            const QPoint a = Zelk2ScreenPoint(DirStart), b = Zelk2ScreenPoint(DirEnd);
            const int32_t px16 = DrawTool::DpiAwarePx(16);
            if (!symbolEditor && !kmd->EditLayout
                && (std::abs(a.x() - b.x()) > px16 || std::abs(a.y() - b.y()) > px16)) {
                LMain.Ang = int16_t(GetSegmentAngle10(DirStart, DirEnd));
                if (Cs().IsAutoControlDescription())
                    Cs().SetObjectDirection(0);
            }
        }
        // The drag never went far enough for the edit tool, so the release counts as a click, with
        // the insert position from the press.
        if (compose && DragCsObject) {
            DragCsObject = false;
            ActTool = 2;
            if (InsertMode && Cs().GetInsertPos() != SavedInsertPos)
                Cs().SetInsertPos(SavedInsertPos);
        }
        // Compares the press points, not the places of release. An object of the course under the
        // pointer is exempt, since clicking it has its own meaning.
        const bool repeated = LastPlaced().nItem > 0 && !PressOnCsObject
                              && Calc::GetPointDistance(Masked(LastPlaced().Poly[0]), DirStart) < 2560;
        if (repeated) {
            // A second release on the same spot places nothing, and prepares
            // no undo step that would leave the next undo empty.
        } else if (PressOnCsObject) {
            if (compose) {
                // Ctrl must still be down at the release; letting go of it before keeps the object
                // from being removed.
                if (CtrlDown && RemoveMode) {
                    Cs().SelectCourseObjectInCoursePaintPanel();
                    Cs().RemoveCsObjectFromCourse();
                } else if (!Cs().IsCourseObjectUsedAtEndOfCourse(Letter(LMain), Code(LMain))) {
                    const int32_t line = Cs().GetConnectionLineIndexByFromControl(Masked(LMain.Poly[0]));
                    if (Cs().InsertIndex < 0 || line < Cs().InsertIndex - 1 || line > Cs().InsertIndex + 2) {
                        // Clears the mark while its index still fits the course, before the
                        // insertion changes the course. The insert position itself stays as it is.
                        ResetDraftAndMark();
                        Cs().InsertCsObjectToCourse(0);
                        if (Letter(LMain) == QLatin1String("f"))
                            AppendAtCourseEnd = false;
                    }
                }
            }
        } else {
            // Has to come before the object is appended, so that the undo step holds the state
            // without it.
            PrepareObjectChange(0, 0);
            if (kmd->AppendObject(0, 0, 1, true, true)) {
                // Keeps the index of the new object for selecting or deleting it, whatever the
                // calls in between do to MainObjectIndex.
                const uint32_t l = MainObjectIndex.Index;
                if (DrawServices::CheckAndAddCsObjectCommand(!ShiftDown && WorkMode != wmComposeCourse)) {
                    if (compose) {
                        ResetDraftAndMark();
                        Cs().InsertCsObjectToCourse(0);
                        // The next line starts at the object just added.
                        if (AppendAtCourseEnd)
                            SetNextConnectionLinePts(2);
                    }
                    ObjectIteration::SelectSingleObject(l);
                    if (RedrawBackground) {
                        EditSys::UpdateRect(MainObjectIndex.rc);
                    } else {
                        Work::ReleaseEditDC();
                        Redraw::DrawEditObject();
                    }
                } else {
                    // The course command didn't accept the object, so it is taken out of the map
                    // again.
                    kmd->DeleteObject(l);
                }
                LastPlaced().CopyFrom(LMain);
                kmd->FlushWork();
                if (Work::UpdateToolBarHook)
                    Work::UpdateToolBarHook();
            }
        }
        if (compose)
            ShowHintOnStatusBar(ComposeHint());
        PointPressed = false;
        if (WorkMode != wmComposeCourse && PreviewOn()) {
            // The old frame is removed first: InitPreview overwrites the point that erasing it
            // needs.
            HidePreview();
            InitPreview(CursorPosMap);
            PreviewMoved = false;
            PreviewStart = Preview().Poly[0];
        }
        // A control description is placed only once, so the tool closes and the selection mode
        // takes over, together with its button.
        if (kmd->Symbols && kmd->Symbols->IsControlDescriptionSymbol()) {
            ClosesWorkMode();
            WorkMode = wmSelectObjectAndEditVertex;
            if (Work::PressToolButtonHook)
                Work::PressToolButtonHook(wmSelectObjectAndEditVertex);
        }
    });
}

void DrPointChar(uint16_t key)
{
    Run("DrPoint.DrPointChar", [&] {
        // Only Escape (27) while composing a course: it ends appending and inserting but leaves
        // the tool active. Resting on an object of the course can start either again.
        if (key != 27 || !ComposeCourse())
            return;
        UnmarkConnectionLineDraft();
        ResetInsertMark();
        AppendAtCourseEnd = false;
        Work::WorkCursor(7);
    });
}

void DrPointDblClick()
{
    Run("DrPoint.DrPointDblClick", [&] {
        if (!MapIsOpen)
            return;
        RedrawScreen();
        // A double click ends the work only when the course has both start and finish; otherwise
        // appending goes on. DrPointLUp calls this after DoubleClickOnControl, so a finish made
        // there already counts.
        if (ComposeCourse() && Cs().IsStartAndFinishUsedInCourse()) {
            AppendAtCourseEnd = false;
            ResetInsertMark();
            ObjectIteration::DeselectAllObjects();
        }
    });
}

// Removes only the preview frame, and only while the point tool is active; the next move shows it
// again.
void DrPointHideDraft()
{
    if (WorkMode != wmComposeCourse && ActTool == 2)
        HidePreview();
}

void DrPointClose()
{
    Run("DrPoint.DrPointClose", [&] {
        if (AppendAtCourseEnd || InsertMode) {
            UnmarkConnectionLineDraft();
            ResetInsertMark();
        }
        if (PreviewOn())
            DrPointHideDraft();
        RemoveDirection();
        // Only when the point tool is still the active one, so that closing it doesn't switch off
        // another tool.
        if (ActTool == 2) {
            ActTool = 0;
            Work::WorkCursor(0);
        }
        PointPressed = false;
    });
}

void Install()
{
    // The slot must be the number that DrPointInit writes to ActTool. The int and bool passed to
    // Init aren't used by this tool.
    Work::TTool& t = Work::Tools()[2];
    t.Init = [](int32_t, bool) { DrPointInit(); };
    t.Close = DrPointClose;
    t.LDown = DrPointLdown;
    t.Move1 = DrPointMove1;
    t.Move2 = DrPointMove2;
    t.LUp = DrPointLUp;
    t.Char = DrPointChar;
    t.HasChar = true;
    t.CharAlways = false;
}

}
