// EditObject.cpp — the edit-object tool: the press rules, the moves and
// releases by edit status, frame resize, type toggles and the arrow keys.
#include "tools/Edit.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <vector>

#include "coords/Scale.h"
#include "course/Cs.h"
#include "document/Check.h"
#include "document/EditSymbol.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/ZelkObject.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "platform/PlatformDC.h"
#include "platform/PlatformMessages.h"
#include "print/Layout.h"
#include "print/LayoutMoveImage.h"
#include "settings/Settings.h"
#include "symbols/SymbolSys.h"
#include "tools/DrawTool.h"
#include "tools/EditFeedback.h"
#include "tools/EditUpdate.h"
#include "tools/LayoutImageTools.h"
#include "tools/MovePoint.h"
#include "tools/SelectionChange.h"
#include "tools/Snapping.h"
#include "tools/WrText.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace Edit {

// The hook table is a function-local static, built at the first call, so code that registers a
// hook and the press, move and release handlers here share one instance. A hook may be unset: the
// ones called directly are tested first, the others go through EditSys::RunHook.
TEditEntries& Entries()
{
    static TEditEntries entries;
    return entries;
}

namespace {

// Coordinate words carry flag bits beside the position. The mask drops them, so that distances,
// comparisons and conversions work on the bare position.
TPoint Pure(TPoint p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }

// The clock is steady, so a change of the system time cannot distort the span between press and
// release. The value has no meaning by itself: ReleaseMove uses the difference of two readings.
int64_t Now()
{
    if (ClockHook)
        return ClockHook();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SetCursor(int16_t cursor)
{
    EditCursor = cursor;
    Work::WorkCursor(cursor);
}

bool CourseSettingMap()
{
    const TKmd* kmd = CurrentKmd;
    return kmd && kmd->Cs && kmd->Cs->IsCourseSetting;
}
bool CoursePreview()
{
    const TKmd* kmd = CurrentKmd;
    return kmd && kmd->Cs && kmd->Cs->IsPreview;
}

// The rubber rectangle and the moved selection's frame, drawn twice to go.
TPoint SelStart{}, SelEnd{};
// Drawing is by XOR, so a second identical drawing erases the first. This flag and
// SelectionFrameShown record whether a drawing is on screen; without them a hide with nothing
// shown would paint a stray rectangle.
bool RubberShown = false;
// Cursor position at the press of a selection move. Both the frame's pixel offset and the final
// offset of the objects are measured from here, so no error adds up over the single mouse moves.
TPoint MoveStart{};
// Cursor position at the last EditMove1. EditMove2 shifts a dragged object by the difference from
// here, in small steps, unlike the selection frame.
TPoint PrevPt{};
bool SelectionFrameShown = false;
// Pixel offset at which the frame was last drawn. The erase has to repeat exactly this offset, as
// the cursor has moved on by then.
QPoint SelectionFrameOffset{};
// Frame resize: centre, angle, the corners turned back, the moving coordinates.
int32_t FrameCx = 0, FrameCy = 0;
// Sine and cosine of the object's angle, taken once at the press and kept for the whole drag.
double FrameSin = 0, FrameCos = 1;
// The four corners in the unrotated position, where moving an edge means setting one x or one y
// for two corners.
TPoint Frame[4]{};
// Bits for the coordinates that follow the mouse: 1 is x of corners 0 and 3, 2 is y of corners 0
// and 1, 4 is x of corners 1 and 2, 8 is y of corners 2 and 3. A dragged corner combines two bits.
int32_t FrameMask = 0;
// Set when a vertex or segment move begins; ReleaseMove uses it to tell a click from a held press.
int64_t PressTime = 0;
// The press's object or frame followed the mouse: only then the release stores it.
bool ObjectShifted = false;

QPoint DevicePixel(const TPoint& p)
{
    return Work::EditDCPixel(Zelk2ScreenPoint(Pure(p)));
}

// The offset is added after the conversion to pixels, so the moved rectangle keeps its exact pixel
// size. The fifth point repeats the first to close the outline.
void XorRectangle(TPoint a, TPoint b, QPoint offset = {})
{
    const QPoint pa = DevicePixel(a) + offset, pb = DevicePixel(b) + offset;
    EditSys::XorPolylines({{pa, {pb.x(), pa.y()}, pb, {pa.x(), pb.y()}, pa}});
}

void ShowRubber()
{
    XorRectangle(SelStart, SelEnd);
    RubberShown = true;
}
// Erases by redrawing with the current SelStart and SelEnd, so it has to run before either
// changes. EditMove1 hides, then EditMove2 sets the new SelEnd and shows again.
void HideRubber()
{
    if (RubberShown)
        XorRectangle(SelStart, SelEnd);
    RubberShown = false;
}

// While several objects move only the frame of their extent moves.
QPoint OffsetFromMoveStart()
{
    return DevicePixel(CursorPosMap) - DevicePixel(MoveStart);
}
void ShowSelectionFrame(QPoint offset)
{
    XorRectangle({SelectionExtent.x1, SelectionExtent.y1}, {SelectionExtent.x2, SelectionExtent.y2}, offset);
    SelectionFrameOffset = offset;
    SelectionFrameShown = true;
}
// The erase reads SelectionExtent again, so the extent must be the same as when the frame was
// shown. For this reason the release hides the frame before it moves the objects.
void HideSelectionFrame()
{
    if (SelectionFrameShown)
        XorRectangle({SelectionExtent.x1, SelectionExtent.y1}, {SelectionExtent.x2, SelectionExtent.y2},
                     SelectionFrameOffset);
    SelectionFrameShown = false;
}

void UpdateToolBar()
{
    if (Work::UpdateToolBarHook)
        Work::UpdateToolBarHook();
}

bool Mode17() { return WorkMode == 17; }
// True in any mode except 17, not just in mode 18. StretchOffered compares with 18 itself and is
// therefore narrower when no images are marked.
bool Mode18() { return !Mode17(); }
uint8_t Type() { return LMain.Otp; }
bool TypeIn(std::initializer_list<uint8_t> types) { return std::find(types.begin(), types.end(), Type()) != types.end(); }

using LayoutImageTools::ImagesSelected;
int SelectedImagesCount()
{
    const TKmd* kmd = CurrentKmd;
    return kmd && kmd->Layout ? kmd->Layout->GetSelectedImagesCount() : 0;
}
// The selected images follow the mouse since the press.
bool ImagesMoving() { return LayoutMoveImage::MoveImageMode == LayoutMoveImage::miMove; }

// The stretch frame is offered in work mode 18 only, with the setting on;
// elsewhere its flag stays as the selection set it, but no press takes it.
bool StretchOffered() { return ObjectStretch && (WorkMode == 18 || ImagesMarked); }

// Before the first change since the last redraw: the undo step of the object.
void Prepare()
{
    // With ObjectChanged set, the object already has its undo step, and a second one would split
    // one edit into two.
    if (ObjectChanged)
        return;
    TKmd* kmd = CurrentKmd;
    if (kmd && ActObjIndex != 0)
        kmd->GetObjectIndex(ActObjIndex, false);
    PrepareObjectChange(ActObjIndex, 0);
}

// ObjectChanged is set whatever SaveObject returns; the result goes back to the caller. Without a
// document or an edited object nothing is stored and the flag stays as it was.
bool SaveEdited()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || ActObjIndex == 0)
        return false;
    const bool ok = kmd->SaveObject(ActObjIndex, true, true);
    ObjectChanged = true;
    return ok;
}

// The edited object back as stored: a drag that stored nothing leaves no
// trace, not even the undo step its press began.
void ReloadEdited()
{
    // LMain is the working copy that drags change directly. Reading the stored object over it
    // discards those changes.
    if (CurrentKmd && ActObjIndex != 0)
        CurrentKmd->GetObject(ActObjIndex, LMain, false);
    // Runs after the reload and takes back the step begun by Prepare, so that the user does not
    // find an undo that changes nothing.
    Undo::WithdrawEmptyAction();
}

void CommonEnd()
{
    if (ActObjIndex != 0)
        EditSys::MarkObject();
    if (SelectedObjectCount > 0)
        EditSys::MarkStretch();
    EditSys::UpdateUndoRedoButtons();
}

void StartRectangle()
{
    // Both corners start at the cursor. A release without a move thus leaves an empty rectangle,
    // which serves as a click.
    SelStart = SelEnd = CursorPosMap;
    EditStatus = esSelect;
    ShowRubber();
}

// The release of a selection rectangle or click.
void SelectionRelease()
{
    // Pending changes of the edited object are brought to the screen first, while it is still the
    // edited one; the selection below may replace it.
    if (ActObjIndex != 0 && ObjectChanged)
        EditSys::UpdateObject();
    HideRubber();
    EditStatus = esIdle;
    // Without Shift the old marks and selection go before the new search. With Shift they stay,
    // and SelectObjects runs on top of the existing selection.
    if (!ShiftDown) {
        EditSys::UnmarkObject();
        EditSys::UnmarkMulti();
        EditSys::UnmarkStretch();
        ObjectIteration::DeselectAllObjects();
        ActHoleStart = 0;
    }
    LRect r;
    // The rectangle ends at the present cursor position and not at SelEnd, so the result is right
    // even if no move step came after the last change of the cursor.
    LRectFromTwoPoints(r, SelStart, CursorPosMap);
    Check::SelectObjects(r, 0);
    AltToggle = false;
    UpdateToolBar();
}

// The selected objects moved by (dx, dy) with the several-objects undo step.
void MoveObjects(TKmd& kmd, int32_t dx, int32_t dy)
{
    if (Check::Feedback().BusyCursor)
        Check::Feedback().BusyCursor(true);
    // One undo step with the offset stands for the whole group. It has to be stored before undo is
    // switched off below.
    Undo::StoreUndo(Undo::u_MoveMulti, 0, dx, dy);
    EditSys::SavedSelExtent = SelectionExtent;
    // The indexes are collected into a list of their own first, so the saves in the loop cannot
    // disturb the walk through the selection.
    std::vector<uint32_t> selected = SelectionChange::SelectedIndexes();
    {
        // Undo is on again at every exit, a failed save included.
        struct TUndoBack {
            ~TUndoBack() { Undo::UndoEnabled = true; }
        } undoBack;
        // With undo off, the saves in the loop add no steps of their own to the group step. The
        // batch is declared after undoBack and so is destroyed before it: undo is still off while
        // the batch ends.
        Undo::UndoEnabled = false;
        TKmd::TObjectBatch batch(kmd);
        for (const uint32_t l : selected) {
            // An index that cannot be loaded, or an object without coordinates, is skipped. LMain
            // serves as the buffer here and holds the last object read after the loop, not
            // necessarily the edited one.
            if (!kmd.GetObject(l, LMain, false) || LMain.nItem == 0)
                continue;
            LMain.Shift(dx, dy, false);
            kmd.SaveObject(l, true, true);
        }
    }
    if (Check::Feedback().BusyCursor)
        Check::Feedback().BusyCursor(false);
    // The extent takes the same offset as the objects, so the caller can use it at once for the
    // undo rectangle and the redraw.
    LRectShift(SelectionExtent, dx, dy, true);
}

// How the selected layout images take part in a move of the selection.
enum class TImagesFollow { No, FinishMove, Shift };

// Moves every selected object by (dx, dy) with one several-objects undo step;
// the selected images join the same undo action.
void MoveSelection(int32_t dx, int32_t dy, TImagesFollow images = TImagesFollow::No)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return;
    // Opens the action before objects or images change, so that one undo takes back both.
    Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
    // A zero offset moves no objects, yet the function goes on: an image drag must still be
    // finished, and the marks must come back.
    const bool objects = SelectedObjectCount > 0 && (dx != 0 || dy != 0);
    if (objects)
        MoveObjects(*kmd, dx, dy);
    else
        EditSys::SavedSelExtent = SelectionExtent;
    // For the arrow keys, where the images have not moved yet. After a mouse drag they are already
    // in place and just need finishing further down.
    if (images == TImagesFollow::Shift)
        LayoutImageTools::ShiftSelectedLayoutImages(dx, dy);
    // The undo rectangle and the redraw have to cover the images as well as the objects, so their
    // extent is joined in before both.
    if (images != TImagesFollow::No && kmd->Layout)
        LRectUnion(SelectionExtent, kmd->Layout->SelectedImagesExtent);
    Undo::SetUndoRect(SelectionExtent);
    EditSys::UpdateMulti(true);
    ObjectChangePrepared = false;
    if (images == TImagesFollow::FinishMove) {
        LayoutMoveImage::FinishMoveImages();
        LayoutMoveImage::ShowImageMarks();
    }
    // The extent was widened for the redraw, so it is computed afresh before the marks are drawn
    // around it.
    Check::GetSelectionExtent();
    if (SelectedObjectCount > 0)
        EditSys::MarkMulti();
    EditSys::MarkStretch();
}

// A drag of the images that no release ends leaves no trace: they go back.
void CancelImagesMove(bool marked)
{
    // The marks sit at the dragged position, so they are hidden before the images jump back.
    if (ImagesMarked)
        LayoutMoveImage::HideImageMarks();
    LayoutMoveImage::CancelMoveImages();
    EditSys::UpdateMulti(true);
    // The caller says whether the marks return: yes when the tool stays active after a double
    // click, no when it closes.
    if (marked)
        LayoutMoveImage::ShowImageMarks();
}

// The release of a drag of the selected images alone.
void ReleaseImagesMove()
{
    LayoutMoveImage::HideImageMarks();
    // The undo action is opened before FinishMoveImages, so that the end of the move falls into
    // it.
    Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
    LayoutMoveImage::FinishMoveImages();
    if (CurrentKmd && CurrentKmd->Layout)
        LRectUnion(SelectionExtent, CurrentKmd->Layout->SelectedImagesExtent);
    Undo::SetUndoRect(SelectionExtent);
    EditSys::UpdateMulti(true);
    Check::GetSelectionExtent();
    LayoutMoveImage::ShowImageMarks();
    EditSys::MarkStretch();
    EditSys::UpdateUndoRedoButtons();
    EditStatus = esIdle;
}

// Frame resize of a rectangle object or formatted text.
void FrameInit()
{
    int64_t sx = 0, sy = 0;
    for (int k = 0; k < 4; ++k) {
        // Adding up quarters gives the mean of the four corners, and the 64-bit sums cannot
        // overflow. The mean is the centre the frame is turned about.
        sx += (LMain.Poly[k].x & CoordinateMask) / 4;
        sy += (LMain.Poly[k].y & CoordinateMask) / 4;
    }
    FrameCx = int32_t(sx);
    FrameCy = int32_t(sy);
    // Ang is in tenths of a degree: 900 gives 900 * pi / 1800 = pi / 2, a right angle.
    const double a = LMain.Ang * M_PI / 1800;
    FrameSin = std::sin(a);
    FrameCos = std::cos(a);
    for (int k = 0; k < 4; ++k)
        Calc::RotatePointBack(FrameCx, FrameCy, Pure(LMain.Poly[k]), Frame[k], FrameSin, FrameCos);
    // Edge k runs from corner k to the next one. Edge 0 has mask 2 and moves the y of corners 0
    // and 1; edge 3 has mask 1 and moves the x of corners 3 and 0.
    static const int32_t edgeMask[4] = {2, 4, 8, 1};
    // A corner moves both edges that meet in it. Corner 1 has mask 6 = 2 | 4: the y of corners 0
    // and 1 and the x of corners 1 and 2.
    static const int32_t cornerMask[4] = {3, 6, 12, 9};
    // The clamp keeps the table access in range when the hit segment index lies outside 0 to 3.
    FrameMask = edgeMask[std::clamp(HitSegmentIndex, 0, 3)];
    // Runs after the edge choice, so a corner near the cursor wins over the edge that was hit.
    for (int k = 0; k < 4; ++k)
        if (ArePointsNear(Pure(LMain.Poly[k]), Pure(CursorPosMap), DrawTool::MarkDistance()))
            FrameMask = cornerMask[k];
    EditStatus = esFrame;
}

void FrameStep()
{
    TPoint P;
    // The cursor is turned back about the centre fixed at the press. Were the centre taken anew
    // from the changing frame, the edges that should stand still would drift.
    Calc::RotatePointBack(FrameCx, FrameCy, Pure(CursorPosMap), P, FrameSin, FrameCos);
    if (FrameMask & 1)
        Frame[0].x = Frame[3].x = P.x;
    if (FrameMask & 2)
        Frame[0].y = Frame[1].y = P.y;
    if (FrameMask & 4)
        Frame[1].x = Frame[2].x = P.x;
    if (FrameMask & 8)
        Frame[2].y = Frame[3].y = P.y;
    // For each corner, the mask bits that affect it. With FrameMask 2, corners 0 and 1 match (3 &
    // 2 and 6 & 2), while corners 2 and 3 (12 and 9) do not and keep their stored coordinates,
    // free of rounding by the rotation.
    static const int32_t touches[4] = {1 | 2, 2 | 4, 4 | 8, 1 | 8};
    for (int k = 0; k < 4; ++k) {
        if (!(FrameMask & touches[k]))
            continue;
        TPoint r;
        Calc::RotatePoint(FrameCx, FrameCy, Frame[k], r, FrameSin, FrameCos);
        // The rotated position replaces the coordinate bits, and the flag bits of the old point
        // are put back beside it.
        LMain.Poly[k] = {(r.x & CoordinateMask) | (LMain.Poly[k].x & FlagByteMask),
                         (r.y & CoordinateMask) | (LMain.Poly[k].y & FlagByteMask)};
    }
}

// A frame dragged over its opposite edge is turned back into its usual order.
void FrameOrder()
{
    TDPoly& p = LMain.Poly;
    // Example: corners 0 and 1 lie at x 100 and 400, and the edge of corner 1 is dragged to 50.
    // Then 50 < 100, and the swaps of 0 with 1 and 2 with 3 restore rising x. The test is on the
    // unrotated frame, the swap on the rotated polygon.
    if (Frame[1].x < Frame[0].x) {
        std::swap(p[0], p[1]);
        std::swap(p[2], p[3]);
    }
    // Independent of the x test: a corner dragged across both opposite edges needs both swaps. In
    // the usual order corner 3 has the larger y.
    if (Frame[3].y < Frame[0].y) {
        std::swap(p[0], p[3]);
        std::swap(p[1], p[2]);
    }
}

// True while a part of an area with a nonzero start is being edited. The object drag and the arrow
// keys pass it on to LMain.Shift.
bool ShowsOnlyAreaPart()
{
    return LMain.Otp == otArea && ActHoleStart != 0;
}

// The press rules in order; true when one ended the press.
bool PressRules()
{
    const bool shift = ShiftDown, ctrl = CtrlDown, alt = AltDown;
    // The state at the press, used by R1, R3 and R4. From R5 on ObjectMarked is read anew, because
    // R4 can unmark the object without claiming the press, as with a vertex of a line text.
    const bool marked = EditSys::ObjectMarked;
    // R1 vertex
    if (marked && !ImagesMarked && !shift && !ctrl && !alt && Check::CheckVertex(CursorPosMap, 1)) {
        // The undo step has to begin while the object is still as stored, before a drag changes
        // LMain.
        Prepare();
        EditSys::UnmarkStretch();
        if (TypeIn({otRectangle, otFormattedText})) {
            // In mode 17 a rectangle or formatted text keeps its shape: a corner resizes the frame
            // instead of moving alone. In the other modes the same press moves the whole object.
            if (Mode17()) {
                FrameInit();
            } else {
                EditStatus = esObject;
                EditSys::UnmarkObject();
                EditSys::MarkObject();
                SetCursor(1);
            }
        } else if (Mode17()) {
            EditStatus = esVertex;
            MovePoint::MovePtInit();
            PressTime = Now();
        } else {
            EditStatus = esObject;
        }
        return true;
    }
    // R2 stretch
    if (!ctrl && !alt && StretchOffered() && Check::CheckStretchMarks()) {
        // Tested before the body, so a stretch mark that lies over the object wins. The move,
        // release and end of the stretch run through hooks.
        EditStatus = esStretch;
        EditSys::RunHook(Entries().StretchInit);
        return true;
    }
    // R3 body
    if (marked && !ImagesMarked && !ctrl && !alt && (Mode18() || !Check::CheckVertex(CursorPosMap, 2))) {
        // The area test can change ActHoleStart to the part that was hit. The earlier value is
        // needed to notice this and to put it back.
        const int32_t holeBefore = ActHoleStart;
        bool areaTested = false;
        bool hit = TypeIn({otLine, otArea, otFormattedText, otLineText}) && Check::CheckLine(CursorPosMap, LMain);
        if (!hit && TypeIn({otArea, otUnformattedText, otFormattedText}) && Mode18()) {
            areaTested = true;
            hit = Check::CheckArea(CursorPosMap, LMain);
        }
        if (hit) {
            if (areaTested && Type() == otArea && ActHoleStart != holeBefore) {
                // Another part of the area: the part being edited stays, a rectangle starts.
                ActHoleStart = holeBefore;
                EditSys::UnmarkStretch();
                SelStart = SelEnd = CursorPosMap;
                EditStatus = esSelect;
                return true;
            }
            Prepare();
            EditSys::UnmarkStretch();
            // Example: an area with 5 coordinates has segments 0 to 3 between neighbours, and
            // segment 4 leads from the last one back to the start; 4 + 1 == 5 identifies it.
            if (Mode17()) {
                // An area's closing segment starts at its last coordinate.
                const bool closing = Type() == otArea && uint32_t(HitSegmentIndex) + 1 == LMain.nItem;
                // If any of these conditions fails, the status stays idle and the press goes on to
                // the later rules, for instance to start writing when the cursor is on the text.
                if (MoveSegment && !CourseSettingMap() && (uint32_t(HitSegmentIndex) + 1 < LMain.nItem || closing)
                    && (TypeIn({otLine, otArea, otFormattedText}) || (Type() == otLineText && !IsCursorOnText()))) {
                    EditStatus = esSegment;
                    // The marks of the object as it was go for the drag (a
                    // formatted text's frame among them): only the moving
                    // segment is shown until the release marks it anew.
                    EditSys::UnmarkObject();
                    EditSys::RunHook(Entries().MoveSegmentInit);
                    PressTime = Now();
                }
            } else if (!shift) {
                EditStatus = esObject;
                EditSys::UnmarkObject();
                EditSys::MarkObject();
                SetCursor(1);
            }
            // Still idle here means that no segment move began in mode 17, or that Shift was held
            // in another mode. The press may then reach the selection rectangle, where Shift
            // extends the selection.
            if (EditStatus != esIdle)
                return true;
        }
    }
    // R4 toggles
    if (marked && !ImagesMarked && CtrlSpaceDown && Mode17() && TypeIn({otLine, otArea, otLineText})) {
        // The vertex is tried before the segment, since a cursor on a vertex is also on the line.
        if (Check::CheckVertex(CursorPosMap, 2) && Check::CheckVertex(CursorPosMap, 1)) {
            Prepare();
            EditSys::UnmarkObject();
            if (TypeIn({otLine, otArea}))
                EditStatus = esToggleVertex;
        } else if (Check::CheckLine(CursorPosMap, LMain) && uint32_t(HitSegmentIndex) + 1 < LMain.nItem) {
            // The condition above needs a following coordinate, so the closing segment of an area
            // is not toggled.
            Prepare();
            EditSys::UnmarkObject();
            if (TypeIn({otLine, otArea}) || !IsCursorOnText())
                EditStatus = esToggleSegment;
        }
        if (EditStatus != esIdle)
            return true;
    }
    // R5 text
    if (!CoursePreview() && EditSys::ObjectMarked && Mode17() && !alt && IsCursorOnText()) {
        // Writing begins its undo step directly and does not ask ObjectChanged as Prepare does.
        PrepareObjectChange(ActObjIndex, 0);
        EditSys::UnmarkObject();
        EditSys::UnmarkStretch();
        WrText::WrTextInit();
        WrText::WrTextLdown();
        return true;
    }
    // R6: a vertex while layout images are marked
    if (EditSys::ObjectMarked && !shift && !ctrl && !alt && Check::CheckVertex(CursorPosMap, 1)) {
        // The press is used up without starting anything: with an idle status the following moves
        // just update the cursor, and the release does nothing.
        EditStatus = esIdle;
        return true;
    }
    // R7, R8
    if (EditSys::ObjectMarked && shift && ctrl && !alt) {
        // This and the next rule just set the status. The vertex is inserted or removed at the
        // release, in EditLUp.
        EditStatus = esInsertVertex;
        return true;
    }
    if (EditSys::ObjectMarked && ctrl && !shift && !alt) {
        EditStatus = esRemoveVertex;
        return true;
    }
    // R9 move selection
    if ((EditSys::MultiMarked || (EditSys::ObjectMarked && ImagesMarked)) && !shift
        && (Check::IsPointInSelectionExtent() || Check::CheckLayoutImage(CursorPosMap))) {
        // Keeps the extent from before the move.
        EditSys::SavedSelExtent = SelectionExtent;
        EditSys::UnmarkStretch();
        EditStatus = esSelection;
        MoveStart = CursorPosMap;
        // Marked images join the drag of the objects; ReleaseSelectionMove finds out through
        // ImagesMoving and finishes or cancels them together.
        if (ImagesMarked)
            LayoutMoveImage::StartMoveImages(LayoutMoveImage::miMove);
        // Drawn at offset zero already at the press, so the first EditMove1 has a frame to erase.
        ShowSelectionFrame({});
        SetCursor(1);
        return true;
    }
    // R10 image marks
    if (ImagesMarked && !ctrl && !alt && CurrentKmd && CurrentKmd->Layout
        && Check::CheckLayoutImageMarks(CurrentKmd->Layout->SelectedImagesExtent)) {
        // Reached when R2 did not take the press, for example with the object stretch setting off.
        // From here on it is the same stretch.
        EditStatus = esStretch;
        EditSys::RunHook(Entries().StretchInit);
        return true;
    }
    // R11 image body
    if (ImagesMarked && !shift && Check::CheckLayoutImage(CursorPosMap)) {
        EditSys::UnmarkStretch();
        EditSys::SavedSelExtent = SelectionExtent;
        LayoutMoveImage::StartMoveImages(LayoutMoveImage::miMove);
        // Images alone move without a selection frame. When objects are marked too, R9 has
        // normally taken the press before.
        EditStatus = esImages;
        return true;
    }
    // R12: a control dragged into a course needs a course-setting document.
    return false;
}

void PressR13()
{
    ClearHintOnStatusBar();
    // Open writing is closed before the rectangle starts; WrTextClose takes the place of removing
    // the stretch marks here.
    if (IsTextWriting)
        WrText::WrTextClose();
    else if (EditSys::ObjectMarked || EditSys::MultiMarked)
        EditSys::UnmarkStretch();
    StartRectangle();
    Work::FocusActiveWorkWindow();
}

// A drag the double click's second press started goes back: the pick decides.
void CancelPressForDoubleClick()
{
    switch (EditStatus) {
    case esSelect: HideRubber(); break;
    case esVertex:
        // The vertex move is ended first, then the stored object is read back over LMain, and only
        // then are the marks drawn, so they show the restored shape.
        MovePoint::MovePtLUp();
        EditSys::UnmarkObject();
        ReloadEdited();
        EditSys::MarkObject();
        break;
    case esSelection:
        HideSelectionFrame();
        if (ImagesMoving())
            CancelImagesMove(true);
        break;
    case esImages: CancelImagesMove(true); break;
    case esObject:
    case esFrame:
    case esToggleSegment:
    case esToggleVertex:
    case esSegment:
        EditSys::UnmarkObject();
        ReloadEdited();
        EditSys::MarkObject();
        break;
    // Other statuses stay untouched. In particular esPickedVertex survives, so a vertex already
    // picked at the press is not picked a second time by the release.
    default: return;
    }
    EditStatus = esIdle;
}

// The release of a vertex or segment move.
void ReleaseMove(bool vertex)
{
    // Read before the calls below end the move. A missing hook counts as distance 0, and the
    // segment then goes back to where it was.
    const int32_t distance = vertex ? MovePoint::MovePtDistance()
                                    : (Entries().MoveSegmentDistance ? Entries().MoveSegmentDistance() : 0);
    if (vertex)
        MovePoint::MovePtLUp();
    else
        EditSys::RunHook(Entries().MoveSegmentLUp);
    EditStatus = esIdle;
    EditSys::UnmarkObject();
    // Less than one unit of movement stores nothing. A quick release then selects at the cursor
    // like a click, while a longer hold just restores the object and its marks.
    if (distance < 1) {
        ReloadEdited();
        if (Now() - PressTime < ClickMilliseconds) {
            // A click: the selection at the cursor.
            SelStart = SelEnd = CursorPosMap;
            // SelectionRelease is run directly with an empty rectangle, so a click on a vertex or
            // segment of the edited object can still select another object there.
            EditStatus = esSelect;
            SelectionRelease();
            return;
        }
        CommonEnd();
        return;
    }
    if (ActObjIndex != 0) {
        // The order matters: the overlapping objects are listed and saved for undo before the
        // edited object is stored, and follow it after that.
        if (MoveOverlapping)
            MovePoint::PrepareOverlappingObjectsListAndSaveForUndo(!vertex);
        SaveEdited();
        if (MoveOverlapping) {
            if (vertex)
                MovePoint::UpdateOverlappingVertices();
            else
                EditSys::RunHook(Entries().UpdateOverlappingSegments);
        }
        EditSys::UpdateObject();
    }
    CommonEnd();
}

void ReleaseSelectionMove()
{
    // The frame goes first, before the question can open and before the move changes
    // SelectionExtent.
    HideSelectionFrame();
    const bool images = ImagesMoving();
    if (images)
        LayoutMoveImage::HideImageMarks();
    EditStatus = esIdle;
    if (MoveMultipleObjectsWarning && !AskMoveSelectedObjects()) {
        if (images) {
            // The images followed the mouse: they go back to where the objects stayed.
            LayoutMoveImage::CancelMoveImages();
            LayoutMoveImage::ShowImageMarks();
            EditSys::UpdateMulti(true);
        }
        EditSys::MarkMulti();
        EditSys::MarkStretch();
        SetCursor(1);
        return;
    }
    // The flag bits are masked off on both sides before subtracting, so they cannot leak into the
    // offset.
    const TPoint d{(CursorPosMap.x & CoordinateMask) - (MoveStart.x & CoordinateMask),
                   (CursorPosMap.y & CoordinateMask) - (MoveStart.y & CoordinateMask)};
    // Dragged images need their move finished even when the cursor is back at its start, so they
    // get through with a zero offset.
    if (d.x != 0 || d.y != 0 || images)
        MoveSelection(d.x, d.y, images ? TImagesFollow::FinishMove : TImagesFollow::No);
    EditSys::UpdateUndoRedoButtons();
    SetCursor(1);
}

bool LockedCourseObjects()
{
    const TKmd* kmd = CurrentKmd;
    return kmd && kmd->Cs && kmd->Cs->IsCourseSetting && kmd->Cs->IsObjectsLocked && LMain.IsCsObject();
}

}

// Statuses 1 to 14 are reported as they are. Anything else gives 0, and a value above 14 is also
// logged.
int32_t GetEditStatus()
{
    try {
        if (EditStatus >= 1 && EditStatus <= 14)
            return EditStatus;
        if (EditStatus > 14)
            SilentErrorLog(QStringLiteral("Edit.GetEditStatus: ") + QString::number(EditStatus));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Edit.GetEditStatus\r\n") + ExceptionText(e));
    }
    return 0;
}

void EditInit(int32_t, bool)
{
    try {
        // Marks this tool as the active one; EditClose does nothing unless it finds this number.
        ActTool = 13;
        EditStatus = esIdle;
        ShiftToggle = CtrlToggle = false;
        IsTextWriting = false;
        VertexLocked = false;
        HitVertexIndex = -1;
        // Just the flags are cleared, with nothing drawn: an XOR here would paint a frame instead
        // of erasing one.
        RubberShown = SelectionFrameShown = false;
        TKmd* kmd = CurrentKmd;
        const bool images = ImagesSelected();
        // A single edited object without images is read afresh into LMain, because other code uses
        // LMain as a buffer. Objects together with images go to the branch for several.
        if (kmd && ActObjIndex != 0 && !images) {
            if (kmd->GetObject(ActObjIndex, LMain, false)) {
                EditSymbol::Take(*kmd, LMain.Sym);
                EditSys::MarkObject();
                EditSys::MarkStretch();
                SymbolHintOnStatusBar();
            }
        } else if (SelectedObjectCount + uint32_t(SelectedImagesCount()) >= 2 || images) {
            // Two or more selected items come here, and so does a single image. The hint counts
            // objects and images together: 3 objects and 1 image give 4.
            Check::GetSelectionExtent();
            if (SelectedObjectCount > 0)
                EditSys::MarkMulti();
            if (images) {
                LayoutMoveImage::ResetMoveImageMode();
                if (!ImagesMarked)
                    LayoutMoveImage::ShowImageMarks();
            }
            EditSys::MarkStretch();
            const uint32_t n = SelectedObjectCount + uint32_t(SelectedImagesCount());
            ShowHintOnStatusBar(MergeMessageParts(s_ObjectsSelected, QString::number(n)));
        }
        SetCursor(WorkMode == 3 || WorkMode == 17 ? 7 : 6);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Edit.EditInit\r\n") + ExceptionText(e));
    }
}

void EditClose()
{
    try {
        if (ActTool != 13)
            return;
        ClearHintOnStatusBar();
        // The XOR drawings are erased before anything below can change the extents they were drawn
        // with.
        HideRubber();
        HideSelectionFrame();
        // An unfinished vertex drag is not stored: the move is ended and the object returns to its
        // stored form.
        if (EditStatus == esVertex) {
            MovePoint::MovePtLUp();
            ReloadEdited();
        }
        if (EditSys::ObjectMarked) {
            EditSys::UnmarkObject();
            if (!IsTextWriting)
                EditSys::UnmarkStretch();
        }
        // Images in the middle of a drag go back before their marks are removed for good below.
        // The argument false keeps the marks from returning.
        if (ImagesMoving())
            CancelImagesMove(false);
        if (EditSys::MultiMarked) {
            EditSys::UnmarkMulti();
            if (ImagesMarked)
                LayoutMoveImage::HideImageMarks();
            EditSys::UnmarkStretch();
        } else if (ImagesMarked) {
            LayoutMoveImage::HideImageMarks();
            EditSys::UnmarkStretch();
        }
        if (IsTextWriting)
            WrText::WrTextClose();
        // After the text is closed, since closing may leave a changed object that still has to be
        // redrawn.
        if (ActObjIndex != 0 && ObjectChanged)
            EditSys::UpdateObject();
        EditStatus = esIdle;
        ActTool = 0;
        SetCursor(0);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Edit.EditClose\r\n") + ExceptionText(e));
    }
}

void EditLDown()
{
    try {
        if (!MapIsOpen)
            return;
        if (DoubleClicked) {
            if (EditStatus == esIdle)
                PickVertexForKeys();
            return;
        }
        if (IsTextWriting) {
            // A press on the text being written stays with the text tool. A press beside it closes
            // the text and starts a selection rectangle.
            if (IsCursorOnText()) {
                WrText::WrTextLdown();
                return;
            }
            PressR13();
            return;
        }
        if (EditStatus == esPickedVertex) {
            // The marks are removed while the picked vertex is still set, and drawn again after it
            // is cleared, so both drawings match their state.
            EditSys::UnmarkObject();
            HitVertexIndex = -1;
            VertexLocked = false;
            EditSys::MarkObject();
        }
        // PressRules relies on this: after several of its rules a status other than idle means
        // that the rule took the press.
        EditStatus = esIdle;
        ObjectShifted = false;
        if (!PressRules())
            PressR13();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Edit.EditLDown\r\n") + ExceptionText(e));
    }
}

// First half of a mouse move: it erases what was drawn at the old position. The caller has to
// update CursorPosMap between this and EditMove2, or the drag steps come out as zero.
void EditMove1()
{
    try {
        if (DoubleClicked)
            return;
        if (IsTextWriting && IsCursorOnText()) {
            SetCursor(41);
            return;
        }
        if (LockedCourseObjects()) {
            EditStatus = esIdle;
            return;
        }
        switch (EditStatus) {
        case esSelect: HideRubber(); break;
        case esVertex:
            MovePoint::MovePtMove1(ShiftDown && !AltDown);
            // With snapping active the cursor shape is left alone; otherwise the vertex move uses
            // shape 7.
            if (!(SnappingEnabled && Snapping::SnapType != Snapping::snNone))
                SetCursor(7);
            break;
        case esObject:
        case esFrame: EditSys::UnmarkObject(); break;
        case esSelection:
            HideSelectionFrame();
            if (ImagesMoving())
                LayoutMoveImage::EraseImageMarks();
            break;
        case esImages: LayoutMoveImage::EraseImageMarks(); break;
        case esStretch: EditSys::RunHook(Entries().StretchMove1); break;
        case esSegment:
            EditSys::RunHook(Entries().MoveSegmentMove1);
            if (!(SnappingEnabled && Snapping::SnapType != Snapping::snNone))
                SetCursor(7);
            break;
        default: UpdateEditCursor(); break;
        }
        // Stored last, as the starting point for the step that EditMove2 computes.
        PrevPt = CursorPosMap;
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("Edit.EditMove1\r\n") + ExceptionText(e));
    }
}

// Second half of a mouse move: it applies the new position and draws what EditMove1 erased. The
// two have to come in pairs for the XOR drawings to cancel out.
void EditMove2()
{
    try {
        if (DoubleClicked)
            return;
        if (IsTextWriting && IsCursorOnText()) {
            WrText::WrTextMove2();
            return;
        }
        if (LockedCourseObjects()) {
            EditStatus = esIdle;
            return;
        }
        switch (EditStatus) {
        case esSelect:
            // Once the button is up, no new rubber rectangle is drawn, as no release would follow
            // to erase it.
            if (MouseReleased)
                break;
            SelEnd = CursorPosMap;
            ShowRubber();
            break;
        case esVertex: MovePoint::MovePtMove2(ShiftDown && !AltDown); break;
        case esObject: {
            const int32_t dx = (CursorPosMap.x & CoordinateMask) - (PrevPt.x & CoordinateMask);
            const int32_t dy = (CursorPosMap.y & CoordinateMask) - (PrevPt.y & CoordinateMask);
            LMain.Shift(dx, dy, ShowsOnlyAreaPart());
            // Stays set once any step moved the object, so a drag that returns to its start still
            // counts as a drag and is stored.
            ObjectShifted = ObjectShifted || dx != 0 || dy != 0;
            EditSys::MarkObject();
            break;
        }
        case esFrame:
            ObjectShifted = ObjectShifted || (CursorPosMap.x & CoordinateMask) != (PrevPt.x & CoordinateMask)
                            || (CursorPosMap.y & CoordinateMask) != (PrevPt.y & CoordinateMask);
            FrameStep();
            EditSys::MarkObject();
            break;
        case esSelection:
            ShowSelectionFrame(OffsetFromMoveStart());
            if (ImagesMoving())
                LayoutMoveImage::MoveImages();
            break;
        case esImages: LayoutMoveImage::MoveImages(); break;
        case esStretch: EditSys::RunHook(Entries().StretchMove2); break;
        case esSegment: EditSys::RunHook(Entries().MoveSegmentMove2); break;
        default: break;
        }
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("Edit.EditMove2\r\n") + ExceptionText(e));
    }
}

// Ends what the press began, by status. Writing and double clicks are settled first, because they
// overrule whatever status the press left.
void EditLUp()
{
    try {
        if (IsTextWriting) {
            if (DoubleClicked)
                WrText::WrTextDblClick();
            WrText::WrTextLUp();
            return;
        }
        if (DoubleClicked) {
            // The second press of a double click came before the double click itself.
            CancelPressForDoubleClick();
            if (EditStatus == esIdle)
                PickVertexForKeys();
            return;
        }
        switch (EditStatus) {
        case esSelect: SelectionRelease(); break;
        case esVertex: ReleaseMove(true); break;
        case esSegment: ReleaseMove(false); break;
        case esObject:
            EditStatus = esIdle;
            EditSys::UnmarkObject();
            // Without movement the object is read back instead of saved, which also withdraws the
            // undo step begun at the press.
            if (ObjectShifted) {
                SaveEdited();
                EditSys::UpdateObject();
            } else {
                ReloadEdited();
            }
            CommonEnd();
            break;
        case esFrame:
            EditStatus = esIdle;
            EditSys::UnmarkObject();
            if (ObjectShifted) {
                // The corners are put in order before saving, so the stored object has the usual
                // corner order. During the drag they may be crossed.
                FrameOrder();
                SaveEdited();
                EditSys::UpdateObject();
            } else {
                ReloadEdited();
            }
            EditSys::MarkObject();
            EditSys::MarkStretch();
            EditSys::UpdateUndoRedoButtons();
            break;
        case esSelection: ReleaseSelectionMove(); break;
        case esStretch:
            EditSys::RunHook(Entries().StretchLUp);
            EditStatus = esIdle;
            break;
        case esInsertVertex:
        case esRemoveVertex:
            EditSys::UnmarkStretch();
            EditSys::RunHook(EditStatus == esInsertVertex ? Entries().InsertVertex : Entries().RemoveVertex);
            EditSys::MarkStretch();
            break;
        case esImages: ReleaseImagesMove(); break;
        case esToggleSegment:
        case esToggleVertex: {
            const bool segment = EditStatus == esToggleSegment;
            if (segment)
                ToggleSegmentPolylineBezierLUp();
            else
                ToggleVertexTypeLUp();
            EditStatus = esIdle;
            EditSys::UnmarkObject();
            if (ActObjIndex != 0) {
                SaveEdited();
                EditSys::UpdateObject();
            }
            EditSys::MarkObject();
            EditSys::UpdateUndoRedoButtons();
            break;
        }
        default: break;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Edit.EditLUp\r\n") + ExceptionText(e));
    }
}

void EditChar(uint16_t ch)
{
    try {
        // Characters are ignored during a drag and in the course preview.
        if (EditStatus != esIdle || CoursePreview())
            return;
        if (IsTextWriting) {
            WrText::WrTextAddChar(ch);
            return;
        }
        // Typing with a marked, non-empty plain or line text opens it for writing, and the typed
        // character becomes the first input. Formatted text is not opened this way.
        if (EditSys::ObjectMarked && (Type() == otUnformattedText || Type() == otLineText) && !LMain.Text.isEmpty()) {
            PrepareObjectChange(ActObjIndex, 0);
            EditSys::UnmarkObject();
            WrText::WrTextInit();
            WrText::WrTextAddChar(ch);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Edit.EditChar\r\n") + ExceptionText(e));
    }
}

// The step is one screen pixel, or ten with Shift, but at least 256 units. If a pixel measures 40
// units the step is 256 and with Shift 400. On a course-setting map Shift does not enlarge it.
int32_t ArrowStep(bool shift)
{
    return std::max(256, Screen2ZelkDistance(shift && !CourseSettingMap() ? 10 : 1));
}

void EditKeyDown(int key, bool shift)
{
    try {
        if (LockedCourseObjects())
            return;
        // Statuses of a running drag are refused, as a key step would change the object under the
        // mouse. A picked vertex and the insert and remove statuses let the keys through.
        if (EditStatus != esIdle && EditStatus != esVertex && EditStatus != esInsertVertex
            && EditStatus != esRemoveVertex && EditStatus != esPickedVertex)
            return;
        const int32_t step = ArrowStep(shift);
        int32_t dx = 0, dy = 0;
        switch (key) {
        case Qt::Key_Left: dx = -step; break;
        case Qt::Key_Right: dx = step; break;
        // The map's y grows upwards, so Up adds and Down subtracts.
        case Qt::Key_Up: dy = step; break;
        case Qt::Key_Down: dy = -step; break;
        default: return;
        }
        TKmd* kmd = CurrentKmd;
        if (!kmd)
            return;
        if (EditSys::ObjectMarked && ActObjIndex != 0) {
            kmd->GetObjectIndex(ActObjIndex, false);
            PrepareObjectChange(ActObjIndex, 0);
            EditSys::UnmarkStretch();
            EditSys::UnmarkObject();
            // A picked vertex moves alone with its handles; otherwise the whole object or the
            // edited area part moves.
            if (EditStatus == esPickedVertex) {
                if (HitVertexIndex >= 0)
                    NudgeVertex(dx, dy);
            } else {
                LMain.Shift(dx, dy, ShowsOnlyAreaPart());
            }
            SaveEdited();
            EditSys::UpdateObject();
            EditSys::MarkObject();
            // Selected images take the same step as the single object.
            LayoutImageTools::ShiftSelectedLayoutImages(dx, dy);
            EditSys::MarkStretch();
        } else if (EditSys::MultiMarked) {
            EditSys::UnmarkStretch();
            EditSys::UnmarkMulti();
            MoveSelection(dx, dy, ImagesSelected() ? TImagesFollow::Shift : TImagesFollow::No);
        } else if (ImagesSelected()) {
            Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
            EditSys::SavedSelExtent = SelectionExtent;
            EditSys::UnmarkStretch();
            LayoutImageTools::ShiftSelectedLayoutImages(dx, dy);
            Undo::SetUndoRect(SelectionExtent);
            Check::GetSelectionExtent();
            EditSys::UpdateMulti(true);
            EditSys::MarkStretch();
        }
        EditSys::UpdateUndoRedoButtons();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Edit.EditKeyDown\r\n") + ExceptionText(e));
    }
}

// Moves one vertex together with its Bezier handles. It changes LMain alone; the key handler
// stores the object afterwards. An index out of range does nothing.
void NudgeVertex(int32_t dx, int32_t dy)
{
    const int32_t i = HitVertexIndex;
    const int32_t n = int32_t(LMain.nItem);
    if (i < 0 || i >= n)
        return;
    // Measured before the move, since the move changes the geometry it is taken from. The value is
    // needed below to turn the opposite handle at its former length.
    const double opposite = MovePoint::OppositeLengthOf(LMain, uint32_t(i));
    TDPoly& p = LMain.Poly;
    const auto move = [&](int32_t k) {
        p[size_t(k)].x += dx;
        p[size_t(k)].y += dy;
    };
    move(i);
    // A curve is vertex, two handles, vertex, so the first vertex with an incoming handle has
    // index 3. With n = 4, vertex 3 takes handle 2 along (3 > 2), and vertex 0 takes handle 1
    // along (0 < 4 - 3).
    if (i > 2 && LMain.IsBez2Flag(uint32_t(i - 1)))
        move(i - 1);
    if (i < n - 3 && LMain.IsBez1Flag(uint32_t(i + 1)))
        move(i + 1);
    if (opposite > 0)
        MovePoint::TurnOppositeHandle(LMain, uint32_t(i), opposite);
    SymbolHintOnStatusBar();
}

// Turns the hit segment from a curve into a straight line, or the other way round. Just LMain
// changes; the release in EditLUp saves and redraws.
void ToggleSegmentPolylineBezierLUp()
{
    try {
        const int32_t s = HitSegmentIndex;
        const int32_t n = int32_t(LMain.nItem);
        if (s < 0 || s + 1 >= n)
            return;
        if (s + 2 < n && LMain.IsBez1Flag(uint32_t(s + 1))) {
            // The higher index goes first. Deleting s + 1 first would move the second handle down
            // to s + 1, and s + 2 would then hit the end vertex.
            LMain.DeleteItem(uint32_t(s + 2));
            LMain.DeleteItem(uint32_t(s + 1));
            return;
        }
        const TPoint a = Pure(LMain.Poly[size_t(s)]), b = Pure(LMain.Poly[size_t(s + 1)]);
        double length1, angle1, length2, angle2;
        // If the segment before is a curve and the start is no corner, the new handle takes the
        // direction and length of the handle on the other side, and the line runs through the
        // vertex without a bend.
        if (s > 0 && !LMain.IsCornerFlag(uint32_t(s)) && LMain.IsBez2Flag(uint32_t(s - 1))) {
            // The new handle continues the incoming one.
            const TPoint h = Pure(LMain.Poly[size_t(s - 1)]);
            length1 = Calc::GetPointDistance(h, a);
            angle1 = Calc::GetLineAngle(h, a);
        } else {
            // Without such a neighbour the handle lies on the straight line to the other end, at a
            // quarter of its length: for 1200 units, 300 from each end. The new curve then still
            // looks straight.
            length1 = double(Calc::GetPoint2PointDistance(a, b) / 4);
            angle1 = Calc::GetLineAngle(a, b);
        }
        // The same for the end vertex, with the first handle of the following segment, which lies
        // at s + 2 as long as nothing is inserted.
        if (s + 2 < n && !LMain.IsCornerFlag(uint32_t(s + 1)) && LMain.IsBez1Flag(uint32_t(s + 2))) {
            const TPoint h = Pure(LMain.Poly[size_t(s + 2)]);
            length2 = Calc::GetPointDistance(h, b);
            angle2 = Calc::GetLineAngle(h, b);
        } else {
            length2 = double(Calc::GetPoint2PointDistance(a, b) / 4);
            angle2 = Calc::GetLineAngle(b, a);
        }
        const TPoint h1 = Calc::GetPointByDistanceAndAngle(a, length1, angle1, 0);
        const TPoint h2 = Calc::GetPointByDistanceAndAngle(b, length2, angle2, 0);
        LMain.InsertPointAtIndex(Pure(h1), uint32_t(s + 1), Bez1Flag, 0);
        // The first insertion pushed the end vertex to s + 2. Inserting there again puts the
        // second handle before it and gives start, first handle, second handle, end.
        LMain.InsertPointAtIndex(Pure(h2), uint32_t(s + 2), Bez2Flag, 0);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Edit.ToggleSegmentPolylineBezierLUp\r\n") + ExceptionText(e));
    }
}

// Each call goes one step on in the cycle plain, dash, corner, plain. Bezier handles are left
// alone, as they are no vertices of the line.
void ToggleVertexTypeLUp()
{
    try {
        const int32_t v = HitVertexIndex;
        if (v < 0 || uint32_t(v) >= LMain.nItem || LMain.IsBezFlag(uint32_t(v)))
            return;
        // The flags sit in the y word beside the coordinate, so the bit changes below leave the
        // position as it is.
        int32_t& y = LMain.Poly[size_t(v)].y;
        // Tested before the corner: a point with both flags loses the dash and stays a corner.
        if (y & DashFlag)
            y = (y & ~DashFlag) | CornerFlag;
        else if (y & CornerFlag)
            y &= ~CornerFlag;
        else
            y |= DashFlag;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Edit.ToggleVertexTypeLUp\r\n") + ExceptionText(e));
    }
}

void PickVertexForKeys()
{
    if (!MapIsOpen)
        return;
    VertexLocked = false;
    if (Check::CheckVertex(CursorPosMap, 1)) {
        // The old marks go before status and lock change, and the new ones are drawn with both
        // set. With no vertex under the cursor, marks and status stay as they were.
        EditSys::UnmarkObject();
        EditStatus = esPickedVertex;
        VertexLocked = true;
        EditSys::MarkObject();
    }
}

bool AskMoveSelectedObjects()
{
    return AskOkCancel(s_DoYouWantToMoveTheSelectedObjects, QString(), 0) == Platform::IDOK;
}

bool IsCursorOnText()
{
    const uint8_t t = LMain.Otp;
    if ((t == otUnformattedText || t == otFormattedText) && !LMain.Text.isEmpty()) {
        // The area test can change ActHoleStart; a mere question about the cursor must not switch
        // the edited part, so the value is put back.
        const int32_t hole = ActHoleStart;
        const bool on = !Check::CheckVertex(CursorPosMap, 1) && Check::CheckArea(CursorPosMap, LMain);
        ActHoleStart = hole;
        return on;
    }
    // A vertex wins over the text here as well, so points of a line text can still be grabbed.
    if (t == otLineText)
        return !Check::CheckVertex(CursorPosMap, 1) && Check::CheckLineBody(CursorPosMap, LMain);
    return false;
}

// Follows the order of the press rules roughly, so the shape announces what a press would do. It
// tests and changes no object.
void UpdateEditCursor()
{
    const int32_t hole = ActHoleStart;
    try {
        const bool marked = EditSys::ObjectMarked;
        const bool plain = !AltDown && !CtrlDown;
        int16_t cursor;
        if ((!ShiftDown && EditSys::MultiMarked && Check::IsPointInSelectionExtent())
            || (marked && plain && Mode18() && Check::CheckVertex(CursorPosMap, 1))) {
            cursor = 1;
        } else if ((ActObjIndex != 0 || SelectedObjectCount > 1 || EditSys::StretchMarked) && StretchOffered()
                   && Check::CheckStretchMarks()) {
            static const int16_t byMark[4] = {4, 3, 5, 2};
            // Opposite marks share a shape: marks 1 and 5 both give index 1 and so cursor 3.
            cursor = byMark[HitStretchMark % 4];
        } else if (marked && plain && (Type() == otLine || Type() == otLineText) && Mode18()
                   && Check::CheckLine(CursorPosMap, LMain)) {
            cursor = 1;
        } else if (marked && plain && TypeIn({otArea, otUnformattedText, otFormattedText}) && Mode18()
                   && Check::CheckArea(CursorPosMap, LMain) && ActHoleStart == hole) {
            // An area hit counts just when the edited part was hit; over another part a press
            // starts a rectangle, so the normal cursor is shown.
            cursor = 1;
        } else if (ImagesMarked && Check::CheckLayoutImage(CursorPosMap)) {
            cursor = 1;
        } else if (!CoursePreview() && marked && plain && Mode17() && IsCursorOnText()) {
            cursor = 41;
        } else {
            cursor = WorkMode == 3 || WorkMode == 17 ? 7 : 6;
        }
        SetCursor(cursor);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Edit.UpdateEditCursor\r\n") + ExceptionText(e));
    }
    // Stands after the catch, so the edited part is restored after an error too.
    ActHoleStart = hole;
}

// Selects at the cursor as a click would, by entering the select status and running the normal
// release.
void PickAtCursor()
{
    SelStart = SelEnd = CursorPosMap;
    // Nothing was drawn for this click, so the release must not try to erase a rectangle.
    RubberShown = false;
    EditStatus = esSelect;
    EditLUp();
}

}
