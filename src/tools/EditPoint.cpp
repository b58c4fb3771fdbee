// EditPoint.cpp — the vertex tools: set, insert and remove vertices, draw a
// direction, move a part parallel.
#include "tools/EditPoint.h"

#include <cmath>
#include <exception>
#include <vector>

#include "shell/MenuState.h"
#include "shell/ShellWindow.h"
#include "document/Check.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/ZelkObject.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"
#include "geometry/LineSys.h"
#include "geometry/Parallel.h"
#include "languages/Strings.h"
#include "symbols/Config.h"
#include "tools/DrawTool.h"
#include "tools/Edit.h"
#include "tools/EditFeedback.h"
#include "tools/EditUpdate.h"
#include "tools/MoveParallelWithDistance.h"
#include "tools/SelectionChange.h"
#include "window/PaintWhileDragging.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace EditPoint {

namespace {

constexpr double Pi = M_PI;

// Strips the flag bits that share each coordinate word, so that distances, angles and cursor
// comparisons work on the position alone.
TPoint Pure(TPoint p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }

// The sub-mode last started, 0 until the first successful start. EditPointInit clamps it to 1 to
// 6.
int32_t Mode = 0;
// True between a press the tool took and its release. Moves and the release do nothing without it.
bool Accepted = false;
TPoint DirStart{}, DirEnd{};
// Flipped by each DrawDirectionLine call. The line must be toggled off with the same end points it
// was drawn with, so erasing comes before DirEnd changes.
bool DirShown = false;
// Read from the keys at the press and used at the release, so letting go of Shift or Ctrl during
// the drag changes nothing.
bool Duplicate = false;
bool OutlineShown = false;
// The object as it was at the press of a parallel move.
TZelkObject& MoveParallelCopy()
{
    static TZelkObject copy{TZelkObject::TGrowOnDemand{64}};
    return copy;
}

struct TModeRow {
    const QString* hint;
    int16_t cursor;
    int help;
};
const TModeRow& Row(int32_t mode)
{
    static const TModeRow rows[] = {
        {&s_MarkInsPt, 10, 1189}, {&s_MarkInsPt, 11, 1190}, {&s_MarkInsPt, 12, 1191},
        {&s_MarkRemPt, 13, 1192}, {&s_IndicateDir, 14, 1183}, {&s_DragPoint, 33, 1199},
    };
    // Sub-modes count from 1 and rows from 0: smDirection, 5, takes row 4 with cursor 14. The
    // clamp keeps a mode outside 1 to 6 inside the table.
    return rows[std::clamp(mode, 1, 6) - 1];
}

bool ImagesSelected() { return IsLayoutImageSelectedHook && IsLayoutImageSelectedHook(); }

// The sign is tested before the cast, because -1 as an unsigned number would be 4294967295. At
// does no check of its own, so an index from a hit test goes through here first.
bool Valid(int32_t i) { return i >= 0 && uint32_t(i) < LMain.nItem; }
TPoint& At(int32_t i) { return LMain.Poly[size_t(i)]; }

// The undo step of the object before its first change, and its marks off.
void Prepare()
{
    // Only the first change gets an undo step. Store sets ObjectChanged, and while it stays set
    // further changes skip this block and join the same step.
    if (!ObjectChanged) {
        if (TKmd* kmd = CurrentKmd; kmd && ActObjIndex != 0)
            kmd->GetObjectIndex(ActObjIndex, false);
        PrepareObjectChange(ActObjIndex, 0);
    }
    EditSys::UnmarkObject();
}
// The changed object stored, redrawn and marked again.
void Store()
{
    TKmd* kmd = CurrentKmd;
    // With ActObjIndex 0 there is no stored object to write to, and the change stays in LMain.
    if (kmd && ActObjIndex != 0)
        kmd->SaveObject(ActObjIndex, true, true);
    ObjectChanged = true;
    EditSys::UpdateObject();
    EditSys::MarkObject();
    EditSys::UpdateUndoRedoButtons();
}

void DrawDirectionLine()
{
    EditSys::DrawEditLine(DirStart, DirEnd);
    DirShown = !DirShown;
}
void ToggleOutline()
{
    EditSys::MarkObjectOutline(LMain);
    OutlineShown = !OutlineShown;
}

bool AreaWithHatchOrStructure(const TZelkObject& o)
{
    if (o.Otp != otArea || !CurrentKmd)
        return false;
    const TBaseSym* sym = nullptr;
    if (!CurrentKmd->GetSymbolFromSymNumber(o.Sym, sym) || !sym)
        return false;
    const TAreaSym* area = static_cast<const TAreaSym*>(sym);
    // The size is tested first, so the hatch and structure fields are not read from a symbol
    // record shorter than TAreaSym.
    return sym->Size >= int32_t(sizeof(TAreaSym)) && (area->IsHatch() || area->IsStruct());
}

bool TakesDirection(const TZelkObject& o)
{
    return o.Otp == otPoint || o.Otp == otUnformattedText || AreaWithHatchOrStructure(o)
        || (o.Otp == otFormattedText && !o.Text.isEmpty());
}

// Radians to whole tenths of a degree: a right angle, pi/2, gives 900.
int32_t Tenths(double radians) { return Calc::RoundToInt32(radians * 1800 / Pi); }

void ClearGapFlags(int32_t i)
{
    At(i).x &= ~(VirtualGapFlag | LeftSidelineGapFlag);
    At(i).y &= ~RightSidelineGapFlag;
}

// Gives the hit vertex its type by replacing the corner and dash bits with yFlag, where 0 means a
// normal vertex. With handlesRefused a Bézier handle is left alone; the normal type is accepted on
// handles too.
void SetVertexType(int32_t yFlag, bool handlesRefused)
{
    const int32_t v = HitVertexIndex;
    if (!Valid(v) || (handlesRefused && LMain.IsBezFlag(uint32_t(v))))
        return;
    Prepare();
    ClearGapFlags(v);
    // A curve starting at v also needs v+1, v+2 and v+3. With 7 coordinates the last possible
    // start is 3, whose curve ends at index 6. The gap flags of its two handles are cleared with
    // those of the vertex.
    if (v <= int32_t(LMain.nItem) - 4) {
        if (LMain.IsBez1Flag(uint32_t(v + 1)))
            ClearGapFlags(v + 1);
        if (LMain.IsBez2Flag(uint32_t(v + 2)))
            ClearGapFlags(v + 2);
    }
    At(v).y = (At(v).y & ~(CornerFlag | DashFlag)) | yFlag;
    Store();
}

// Handle at index h of the merged segment: 0.4 of the chord from its vertex, its direction kept.
void ReshapeHandle(int32_t h, int32_t vertex, double length)
{
    const double angle = Calc::GetLineAngle(At(vertex), At(h));
    const TPoint at = Calc::GetPointByDistanceAndAngle(Pure(At(vertex)), length, angle, 0);
    // The computed position is masked before the old flag byte of the handle is put back. Without
    // the mask, a negative coordinate could set flag bits by its sign.
    At(h) = {(at.x & CoordinateMask) | (At(h).x & FlagByteMask), (at.y & CoordinateMask) | (At(h).y & FlagByteMask)};
}

bool HasGap(TPoint p) { return (p.x & (VirtualGapFlag | LeftSidelineGapFlag)) || (p.y & RightSidelineGapFlag); }

// Starts the parallel move only on a real vertex, not on a handle. An early return leaves Accepted
// false, so the following moves and the release are ignored.
void MoveParallelPress()
{
    if (!Check::CheckVertex(CursorPosMap, 1) || !Valid(HitVertexIndex) || LMain.IsBezFlag(uint32_t(HitVertexIndex)))
        return;
    if (TKmd* kmd = CurrentKmd; kmd && ActObjIndex != 0)
        kmd->GetObjectIndex(ActObjIndex, false);
    PrepareObjectChange(ActObjIndex, 0);
    EditSys::UnmarkObject();
    Duplicate = ShiftDown && CtrlDown;
    // Vertices are added before the copy is taken, so the copy has them too. Each move then
    // offsets this fixed copy into LMain, and offsets do not add up over the drag.
    MoveParallelWithDistance::PrepareMovingAndAddVertexes(LMain, false);
    MoveParallelCopy().CopyFrom(LMain);
    OutlineShown = false;
    // The outline is shown from the press on, which gives the first EditPointMove1 something to
    // take off.
    ToggleOutline();
    Accepted = true;
}

void MoveParallelRelease()
{
    // The outline goes first, while LMain still has the shape it was drawn from.
    if (OutlineShown)
        ToggleOutline();
    MoveParallelWithDistance::TerminateMoving();
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return;
    if (Duplicate) {
        // The duplicate is appended without the database string of its original. The original is
        // not saved in this branch and so keeps its stored position.
        LMain.DatabaseString.clear();
        if (kmd->AppendObject(0, 0, 1, true, true)) {
            // Read straight after the append, when nIndex is the index of the new object. The
            // selection then passes from the original to the duplicate.
            const uint32_t added = kmd->nIndex;
            ObjectIteration::DeselectAllObjects();
            ObjectIteration::ToggleObjectSelection(added);
            kmd->GetObject(added, LMain, false);
        }
    } else if (ActObjIndex != 0) {
        kmd->SaveObject(ActObjIndex, true, true);
    }
    ObjectChanged = true;
    EditSys::UpdateObject();
    EditSys::MarkObject();
    EditSys::UpdateUndoRedoButtons();
}

}

TLayoutImageHooks& LayoutImageHooks()
{
    // The hooks start empty, so a caller has to test one before calling it directly, as
    // ApplyDirection does with RotateSelectedImages.
    static TLayoutImageHooks hooks;
    return hooks;
}

int32_t SubMode() { return Mode; }
bool PressAccepted() { return Accepted; }

bool IsAreaWithHatchOrStructure() { return AreaWithHatchOrStructure(LMain); }

void EditPointInit(int32_t subMode)
{
    try {
        TKmd* kmd = CurrentKmd;
        const bool images = ImagesSelected();
        // Three situations start the tool: an active object without selected images, several
        // selected objects for the direction mode, or selected images without an active object.
        // Everything else returns before ActTool is set, and the tool does not start.
        if (kmd && ActObjIndex != 0 && !images) {
            if (!kmd->GetObject(ActObjIndex, LMain, false))
                return;
            const uint8_t t = LMain.Otp;
            // Vertex editing and the parallel move need a line, an area or a line text. The
            // direction mode lets other types through.
            if (subMode != smDirection && t != otLine && t != otArea && t != otLineText)
                return;
            EditSys::MarkObject();
        } else if (subMode == smDirection && SelectedObjectCount >= 2 && !images) {
            EditSys::MarkMulti();
        } else if (ActObjIndex == 0 && images) {
            Check::GetSelectionExtent();
            EditSys::RunHook(LayoutImageHooks().ResetMoveImageMode);
            if (!Edit::ImagesMarked)
                EditSys::RunHook(LayoutImageHooks().ShowImageMarks);
        } else {
            return;
        }
        ActTool = 15;
        Accepted = false;
        DirShown = OutlineShown = false;
        Mode = std::clamp(subMode, 1, 6);
        ShowHintOnStatusBar(*Row(Mode).hint);
        Work::WorkCursor(Row(Mode).cursor);
        if (TShellWindow* m = ShellWindow())
            m->SetHelpContext(Row(Mode).help);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("EditPoint.EditPointInit\r\n") + ExceptionText(e));
    }
}

void EditPointClose()
{
    try {
        if (ActTool != 15)
            return;
        // Line and outline are toggled off before the state they were drawn from is reset or
        // reloaded.
        if (DirShown)
            DrawDirectionLine();
        if (OutlineShown)
            ToggleOutline();
        // Accepted still being set means the drag was broken off. LMain then holds the shifted
        // shape, and reading the stored object again discards it.
        if (Accepted && Mode == smMoveParallel && CurrentKmd && ActObjIndex != 0)
            CurrentKmd->GetObject(ActObjIndex, LMain, false);
        Accepted = false;
        Work::PaintWhileDragging = false;
        if (EditSys::ObjectMarked)
            EditSys::UnmarkObject();
        if (EditSys::MultiMarked)
            EditSys::UnmarkMulti();
        ActTool = 0;
        ClearHintOnStatusBar();
        Work::WorkCursor(0);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("EditPoint.EditPointClose\r\n") + ExceptionText(e));
    }
}

void EditPointLDown()
{
    try {
        if (Accepted || !MapIsOpen)
            return;
        switch (Mode) {
        case smNormal:
        case smCorner:
        case smDash:
        // The vertex modes only note the press here and act at the release, except that a Ctrl
        // drag in the remove mode already removes vertices while moving.
        case smRemove: Accepted = true; break;
        case smDirection:
            // Both ends start at the press, so a click without movement gives a line of length
            // zero, which SetObjectDirection treats as angle 0.
            DirStart = DirEnd = Pure(CursorPosMap);
            DirShown = false;
            Accepted = true;
            break;
        // MoveParallelPress sets Accepted itself, once a vertex has been hit.
        case smMoveParallel: MoveParallelPress(); break;
        default: break;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("EditPoint.EditPointLDown\r\n") + ExceptionText(e));
    }
}

void EditPointMove1()
{
    try {
        if (!Accepted)
            return;
        // Takes the old line or outline off. This has to happen before EditPointMove2 changes
        // DirEnd or LMain, since the toggle must meet the same geometry again.
        if (Mode == smDirection && DirShown)
            DrawDirectionLine();
        else if (Mode == smMoveParallel && OutlineShown)
            ToggleOutline();
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("EditPoint.EditPointMove1\r\n") + ExceptionText(e));
    }
}

void EditPointMove2()
{
    try {
        if (!Accepted)
            return;
        switch (Mode) {
        case smRemove:
            if (CtrlDown && !ShiftDown && !AltDown) {
                // Each removal shows at once, although the button is held.
                Work::PaintWhileDragging = true;
                RemoveVertex();
            }
            break;
        case smDirection:
            DirEnd = Pure(CursorPosMap);
            DrawDirectionLine();
            break;
        case smMoveParallel:
            // LMain is worked out anew from the copy made at the press, so dragging back to the
            // start also brings the shape back.
            Parallel::MoveParallelCommand(MoveParallelCopy(), LMain, MoveParallelWithDistance::ParallelDistanceAtCursor(),
                                          false, 0);
            ToggleOutline();
            break;
        default: break;
        }
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("EditPoint.EditPointMove2\r\n") + ExceptionText(e));
    }
}

void EditPointLUp()
{
    try {
        if (!Accepted)
            return;
        // Cleared before the work is done, so an exception below does not leave the tool refusing
        // the next press.
        Accepted = false;
        Work::PaintWhileDragging = false;
        switch (Mode) {
        case smNormal:
            // A vertex under the cursor changes its type; otherwise a new one is inserted where
            // the cursor meets the line.
            if (Check::CheckVertex(CursorPosMap, 1))
                SetNormalVertex();
            else
                InsertVertex(0);
            break;
        case smCorner:
            if (Check::CheckVertex(CursorPosMap, 1))
                SetCornerVertex();
            else
                InsertVertex(CornerFlag);
            break;
        case smDash:
            if (Check::CheckVertex(CursorPosMap, 1))
                SetDashVertex();
            else
                InsertVertex(DashFlag);
            break;
        case smRemove: RemoveVertex(); break;
        case smDirection:
            if (DirShown)
                DrawDirectionLine();
            ApplyDirection();
            break;
        case smMoveParallel: MoveParallelRelease(); break;
        default: break;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("EditPoint.EditPointLUp\r\n") + ExceptionText(e));
    }
}

void InsertVertex(int32_t yFlag)
{
    if (!Check::CheckLine(CursorPosMap, LMain))
        return;
    Prepare();
    // A negative segment index would become a huge unsigned number, so it is raised to 0. After
    // InsertPoint, index is taken as the position of the new vertex.
    uint32_t index = uint32_t(std::max(HitSegmentIndex, 0));
    LineSys::InsertPoint(LMain, index, HitSegmentParameter);
    HitSegmentIndex = int32_t(index);
    if (index < LMain.nItem)
        LMain.Poly[index].y = (LMain.Poly[index].y & ~(CornerFlag | DashFlag)) | yFlag;
    Store();
}

void SetNormalVertex() { SetVertexType(0, false); }
void SetCornerVertex() { SetVertexType(CornerFlag, true); }
void SetDashVertex() { SetVertexType(DashFlag, true); }

void RemoveVertex()
{
    if (!Check::CheckVertex(CursorPosMap, 1))
        return;
    int32_t v = HitVertexIndex;
    const uint8_t t = LMain.Otp;
    if (!Valid(v) || t == otPoint || t == otUnformattedText || t == otFormattedText || t == otRectangle)
        return;
    const int32_t n0 = int32_t(LMain.nItem);
    // Nothing is removed from an object with two coordinates, from an area with fewer than four,
    // or from a single curve, which is two vertices with two handles between them.
    if (n0 <= 2 || (t == otArea && n0 < 4) || (n0 == 4 && LMain.IsBez1Flag(1)))
        return;
    // A handle under the cursor stands for its vertex when that is under the cursor too.
    if (LMain.IsBez1Flag(uint32_t(v))) {
        if (v < 1 || !ArePointsNear(Pure(At(v - 1)), Pure(CursorPosMap), DrawTool::MarkDistance()))
            return;
        --v;
    } else if (LMain.IsBez2Flag(uint32_t(v))) {
        if (v >= n0 - 1 || !ArePointsNear(Pure(At(v + 1)), Pure(CursorPosMap), DrawTool::MarkDistance()))
            return;
        ++v;
    }
    Prepare();
    // The count is asked for anew each time, because every DeleteItem shortens LMain.
    auto n = [] { return int32_t(LMain.nItem); };
    auto handle = [](int32_t i) { return Valid(i) && LMain.IsBezFlag(uint32_t(i)); };
    if (v > 0 && LMain.IsHoleFlag(uint32_t(v))) {
        // The hole's next vertex becomes its first.
        LMain.DeleteItem(uint32_t(v));
        // The handles that followed the removed vertex belonged to its curve and have lost their
        // start.
        while (handle(v))
            LMain.DeleteItem(uint32_t(v));
        if (Valid(v))
            At(v).y |= HoleFlag;
    } else {
        LMain.DeleteItem(uint32_t(v));
        // If v was the last vertex of its ring, the handles before it have lost their end. With
        // vertices at 0, 2 and 5 and handles at 3 and 4, removing 5 also removes 4 and 3 and
        // leaves three coordinates.
        while (v > 0 && (v == n() || LMain.IsHoleFlag(uint32_t(v))) && handle(v - 1)) {
            --v;
            LMain.DeleteItem(uint32_t(v));
        }
        // True when a curve ended at the removed vertex and another began there. With vertices at
        // 0, 3 and 6, removing 3 puts old handle 4 at index 3. Deleting that and old handle 2
        // leaves vertex 0, handles 1 and 5, and vertex 6. For a chord of 100 both handles are then
        // set 40 from their vertices.
        if (v < n() - 2 && LMain.IsBez1Flag(uint32_t(v)) && v > 2 && LMain.IsBez2Flag(uint32_t(v - 1))) {
            // Two curves become one: its handles keep their directions at 0.4 of the new chord.
            LMain.DeleteItem(uint32_t(v));
            LMain.DeleteItem(uint32_t(v - 1));
            const double c = Calc::GetPointDistance(At(v - 3), At(v));
            ReshapeHandle(v - 2, v - 3, 0.4 * c);
            ReshapeHandle(v - 1, v, 0.4 * c);
            // The merged curve takes the gap state of the first curve: its flags are copied to the
            // second handle. If only the second handle had a gap, that handle is reduced to its
            // position and Bez2Flag.
            if (HasGap(At(v - 2))) {
                int32_t gx = 0, gy = 0;
                Calc::GetPointGapFlags(At(v - 2), gx, gy);
                At(v - 1).x |= gx;
                At(v - 1).y |= gy;
            } else if (HasGap(At(v - 1))) {
                At(v - 1) = {(At(v - 1).x & CoordinateMask) | Bez2Flag, At(v - 1).y & CoordinateMask};
            }
        }
    }
    while (n() > 0 && handle(n() - 1))
        LMain.DeleteItem(uint32_t(n() - 1));
    // Removing vertex 0 at the start of a curve leaves its handles in front, where no vertex
    // precedes them.
    while (n() > 0 && handle(0))
        LMain.DeleteItem(0);
    // Rings left with a single coordinate go.
    for (int32_t i = 0; i < n();) {
        const bool first = i == 0 || LMain.IsHoleFlag(uint32_t(i));
        // A ring start followed by the end or by another ring start stands alone. After a deletion
        // i stays, because the next coordinate has moved into its place.
        if (first && (i + 1 == n() || LMain.IsHoleFlag(uint32_t(i + 1))))
            LMain.DeleteItem(uint32_t(i));
        else
            ++i;
    }
    // If the outer ring is gone, the first hole now starts at 0, and the first coordinate must not
    // carry the hole flag.
    if (n() > 0)
        At(0).y &= ~HoleFlag;
    Store();
}

void SetObjectDirection(TPoint a, TPoint b)
{
    // A line this short has no usable direction and resets the angle to 0.
    const bool tooShort = Calc::IsPointWithinDistance(a, b, 3);
    const auto pointRule = [&] { LMain.Ang = int16_t(tooShort ? 0 : Tenths(Calc::GetNormalAngle(a, b))); };
    switch (LMain.Otp) {
    case otPoint: pointRule(); break;
    case otArea: {
        const TBaseSym* sym = nullptr;
        if (!CurrentKmd || !CurrentKmd->GetSymbolFromSymNumber(LMain.Sym, sym) || !sym || sym->Size < 832) {
            pointRule();
            break;
        }
        const TAreaSym* area = static_cast<const TAreaSym*>(sym);
        int32_t reference = 0;
        // A hatch takes precedence over a structure as the reference. An area symbol with neither
        // leaves Ang unchanged.
        if (area->HatchMode > 0)
            reference = area->HatchAngle1;
        else if (area->StructMode != 0)
            reference = area->StructAngle;
        else
            break;
        // The angle is stored relative to the one in the symbol: a line at 900 with a symbol angle
        // of 450 gives 450. A line that is too short gives 0 without subtracting the reference.
        LMain.Ang = int16_t(tooShort ? 0 : Tenths(Calc::GetLineAngle(a, b)) - reference);
        break;
    }
    case otUnformattedText: LMain.Ang = int16_t(tooShort ? 0 : Tenths(Calc::GetLineAngle(a, b))); break;
    default: break;
    }
}

void ApplyDirection()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return;
    const bool images = ImagesSelected();
    if (ActObjIndex != 0 && !images) {
        Prepare();
        SetObjectDirection(DirStart, DirEnd);
        Store();
        return;
    }
    if (SelectedObjectCount > 1) {
        // The indexes are gathered before the loop, which uses LMain as its working buffer for one
        // object after another.
        std::vector<uint32_t> selected = SelectionChange::SelectedIndexes();
        EditSys::UnmarkMulti();
        EditSys::SavedSelExtent = SelectionExtent;
        // One call prepares undo for the whole selection. Undo is then switched off so that the
        // saves in the loop add no steps of their own.
        PrepareObjectChange(0, SelectedObjectCount);
        {
            // Undo is on again at every exit, a failed store included.
            struct TUndoBack {
                ~TUndoBack() { Undo::UndoEnabled = true; }
            } undoBack;
            Undo::UndoEnabled = false;
            // Declared after undoBack and therefore destroyed before it: the batch ends while undo
            // is still off.
            TKmd::TObjectBatch batch(*kmd);
            for (const uint32_t l : selected) {
                if (!kmd->GetObject(l, LMain, false))
                    continue;
                SetObjectDirection(DirStart, DirEnd);
                kmd->SaveObject(l, true, true);
            }
        }
        Check::GetSelectionExtent();
        EditSys::UpdateMulti(true);
        EditSys::MarkMulti();
    }
    // Not an alternative to the block above: when several objects and images are selected
    // together, both are turned.
    if (images && LayoutImageHooks().RotateSelectedImages) {
        Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
        LayoutImageHooks().RotateSelectedImages(
            Calc::IsPointWithinDistance(DirStart, DirEnd, 3) ? 0 : Tenths(Calc::GetNormalAngle(DirStart, DirEnd)));
        EditSys::UpdateMulti(true);
        Check::GetSelectionExtent();
        EditSys::RunHook(LayoutImageHooks().ShowImageMarks);
    }
    EditSys::UpdateUndoRedoButtons();
}

bool IsEditPointFunctionEnabled()
{
    try {
        if (ImagesSelected())
            return true;
        TKmd* kmd = CurrentKmd;
        if (!kmd)
            return false;
        if (ActObjIndex != 0)
            return ActHoleStart == 0 && TakesDirection(LMain);
        if (SelectedObjectCount > 1) {
            // The toolbar asks often: the index entry's type rules out lines
            // and the like without reading the object.
            std::vector<uint32_t> selected;
            ObjectIteration::FirstSelectedObject();
            while (ObjectIteration::NextSelectedObject()) {
                const uint8_t t = MainObjectIndex.ObjType;
                // One point or unformatted text is enough, and the search ends here. Areas and
                // formatted texts are collected, since their answer depends on the symbol or the
                // text content.
                if (t == otPoint || t == otUnformattedText)
                    return true;
                if (t == otArea || t == otFormattedText)
                    selected.push_back(MainObjectIndex.Index);
            }
            // A separate object is read into, so that asking does not overwrite LMain.
            TZelkObject o{TZelkObject::TGrowOnDemand{64}};
            for (const uint32_t l : selected)
                if (kmd->GetObject(l, o, false) && TakesDirection(o))
                    return true;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("EditPoint.IsEditPointFunctionEnabled\r\n") + ExceptionText(e));
    }
    return false;
}

void Install()
{
    // The slot must match the 15 that EditPointInit writes to ActTool and EditPointClose tests
    // for.
    Work::TTool& t = Work::Tools()[15];
    t.Init = [](int32_t subMode, bool) { EditPointInit(subMode); };
    t.Close = EditPointClose;
    t.LDown = EditPointLDown;
    t.Move1 = EditPointMove1;
    t.Move2 = EditPointMove2;
    t.LUp = EditPointLUp;
    Edit::TEditEntries& entries = Edit::Entries();
    entries.InsertVertex = [] { InsertVertex(0); };
    entries.RemoveVertex = RemoveVertex;
    MenuState::FeatureQueries()[QStringLiteral("EditPoint.IsEditPointFunctionEnabled")] = IsEditPointFunctionEnabled;
}

}
