// CutLine.cpp — cuts and gaps along the selected line or area outline.
#include "tools/CutLine.h"

#include <cstdlib>
#include <exception>
#include <vector>

#include "shell/ShellWindow.h"
#include "coords/Scale.h"
#include "course/Cs.h"
#include "document/Check.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"
#include "geometry/LineSys.h"
#include "languages/Strings.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "tools/DrawTool.h"
#include "tools/EditFeedback.h"
#include "tools/EditUpdate.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace CutLine {

namespace {

// Cuts a selected line in pieces, or flags gaps on it, from one press, drag and release.
// CutLineInit picks the symbol that governs the cut, CutLineLDown inserts a vertex at the press
// and sets Mode, and CutLineLUp passes the work to the release routine for that mode, which
// inserts the second vertex. The working copy is the global LMain. The press vertex travels to the
// release in the global HitSegmentIndex, so no hit test may run in between. A release that changes
// nothing, or closing the tool during a drag, reloads LMain to drop the inserted vertex.
constexpr int32_t ToolNumber = 16;

int32_t Mode = cmNone;
// End points of the rubber line as drawn. Neither may change while RubberShown is true, because
// the line is erased by repeating the same drawing call with the same points.
TPoint PressPoint{}, RubberEnd{};
bool RubberShown = false;
// DoubleLineSide as found at the press: 1 puts the gap flag in x (left), any other value in y
// (right). The release must hit the same side.
int32_t PressSide = 0;
bool SideMarked = false;
// The line symbol that governs the cut (the border symbol of an area); 0 none.
int32_t CutSymNumber = 0;

// The side line hit at the press, and the object the main gap is walked along.
TZelkObject& SideObject()
{
    static TZelkObject o{TZelkObject::TGrowOnDemand{64}};
    return o;
}
TZelkObject& WalkObject()
{
    static TZelkObject o{TZelkObject::TGrowOnDemand{64}};
    return o;
}

void UpdateUndoRedoButtons()
{
    if (Undo::UndoRedoButtonsHook)
        Undo::UndoRedoButtonsHook();
}

// Draws the rubber line or takes it away again with the same call; RubberShown records which of
// the two the next call will do.
void ToggleRubber()
{
    EditSys::DrawEditLine(PressPoint, RubberEnd);
    RubberShown = !RubberShown;
}

// Works like ToggleRubber, so SideObject() must still hold the shape it had when the mark was
// drawn.
void ToggleSideMark()
{
    EditSys::MarkObject2(SideObject(), false, false);
    SideMarked = !SideMarked;
}

// Press and release lie within d window pixels of each other in x and y.
bool IsClick(int32_t d)
{
    // Comparing in window pixels keeps the click tolerance the same at any zoom.
    const QPoint a = Zelk2ScreenPoint(PressPoint);
    const QPoint b = Zelk2ScreenPoint(CursorPosMap);
    return std::abs(a.x() - b.x()) <= d && std::abs(a.y() - b.y()) <= d;
}

int32_t ClickPixels()
{
    const TShellWindow* m = ShellWindow();
    return m ? m->DpiAwarePx4 : 4;
}

// Drops the first k coordinates.
void DropFirst(TZelkObject& o, uint32_t k)
{
    // With k at or past the end nothing is dropped, so the object never ends up empty. Example: 9
    // vertices and k = 6 move 6..8 to 0..2 and leave nItem = 3.
    if (k == 0 || k >= o.nItem)
        return;
    // Going upward never overwrites a vertex that has yet to be moved, since the source index is k
    // above the target.
    for (uint32_t i = k; i < o.nItem; ++i)
        o.Poly[i - k] = o.Poly[i];
    o.nItem -= k;
}

// The first ring starts at vertex 0 without a flag; each further ring is recognised by HoleFlag in
// the y of its first vertex.
bool IsRingStart(const TZelkObject& o, uint32_t i) { return i == 0 || (o.Poly[i].y & HoleFlag); }

uint32_t RingStartOf(const TZelkObject& o, uint32_t i)
{
    while (i > 0 && !IsRingStart(o, i))
        --i;
    return i;
}
uint32_t RingEndOf(const TZelkObject& o, uint32_t i)
{
    while (i + 1 < o.nItem && !IsRingStart(o, i + 1))
        ++i;
    return i;
}

// The coordinate before and after i in its ring, round the ring's ends.
uint32_t PrevInRing(const TZelkObject& o, uint32_t i)
{
    // Example: in a ring of vertices 5..9, the one before 5 is 9, and NextInRing leads from 9 back
    // to 5.
    return IsRingStart(o, i) ? RingEndOf(o, i) : i - 1;
}
uint32_t NextInRing(const TZelkObject& o, uint32_t i)
{
    return i + 1 >= o.nItem || IsRingStart(o, i + 1) ? RingStartOf(o, i) : i + 1;
}

// Sums the straight distances between consecutive stored vertices, so curves are measured along
// their stored coordinates. It gives 0 when from is not below to; to must be a valid index.
double PathLength(const TZelkObject& o, uint32_t from, uint32_t to)
{
    double sum = 0;
    for (uint32_t k = from; k < to; ++k)
        sum += Calc::GetPointDistance(o.Poly[k], o.Poly[k + 1]);
    return sum;
}

// The press vertex first and the vertex of the release's insertion in
// HitSegmentIndex ordered; the press vertex moved by the insertion.
void OrderStretch(uint32_t first, uint32_t oldCount, uint32_t& lo, uint32_t& hi)
{
    // Example: press vertex 3 with 8 vertices. A release inserted as vertex 6 gives 3..6. A
    // release inserted as vertex 2 makes 9 vertices and pushes the press vertex to 4, giving 2..4.
    // Without a second insertion and with the hit set back to first, both ends are first.
    const uint32_t h = uint32_t(HitSegmentIndex);
    if (h > first) {
        lo = first;
        hi = h;
    } else {
        lo = h;
        hi = first + (LMain.nItem - oldCount);
    }
}

// Turns the current hit, a segment and a position on it, into a vertex of LMain. Afterwards
// HitSegmentIndex holds the index of that vertex and no longer that of the segment.
uint32_t InsertAtHit()
{
    // A negative segment index is raised to 0 before the conversion to unsigned, which would
    // otherwise turn it into a huge index.
    uint32_t s = uint32_t(std::max(HitSegmentIndex, 0));
    LineSys::InsertPoint(LMain, s, HitSegmentParameter);
    HitSegmentIndex = int32_t(s);
    return s;
}

// The object as stored, the press vertex gone, and its mark back.
void ReadBack()
{
    if (CurrentKmd && ActObjIndex != 0)
        CurrentKmd->GetObject(ActObjIndex, LMain, false);
    EditSys::MarkObject();
}

bool CoursePreviewOn()
{
    const TKmd* kmd = CurrentKmd;
    return kmd && kmd->Cs && kmd->Cs->IsCourseSetting && kmd->Cs->IsPreview;
}

void SelectAndMark(uint32_t l)
{
    TKmd* kmd = CurrentKmd;
    // Runs before the test for l, so that l = 0 still clears the selection; that is the case when
    // the whole object was cut away.
    ObjectIteration::DeselectAllObjects();
    EditSys::InitMarkFlags(true, true);
    if (l == 0 || !kmd)
        return;
    ObjectIteration::ToggleObjectSelection(l);
    kmd->GetLMainObject(l);
    EditSys::MarkObject();
}

// Keeps vertices 0..lo under the old index and appends hi..n-1 as a new object. Example: n = 10,
// lo = 3, hi = 6 leaves 4 vertices in each part and drops the two segments' worth of inner
// vertices 4 and 5. For a click lo equals hi, and both parts share that vertex.
void ReleaseCut(uint32_t first, uint32_t oldCount)
{
    TKmd* kmd = CurrentKmd;
    // Read before anything is stored: AppendObject sets MainObjectIndex to the new object, while
    // the old rectangle is needed for the redraw and the old view type and layer for the second
    // part.
    const LRect kept = MainObjectIndex.rc;
    const uint8_t viewType = MainObjectIndex.ViewType;
    const int16_t layer = MainObjectIndex.ImpLayer;
    EditSys::UnmarkObject();
    int32_t d = 0;
    const bool click = IsClick(ClickPixels());
    if (Check::CheckLineEx(CursorPosMap, LMain, true, d) && !click)
        InsertAtHit();
    else
        HitSegmentIndex = int32_t(first);
    uint32_t lo = 0, hi = 0;
    OrderStretch(first, oldCount, lo, hi);
    const uint32_t n = LMain.nItem;
    if (lo == 0 && hi == 0) {
        // A click on the first vertex leaves two parts of which the first is
        // a single vertex: nothing is cut, the object keeps its index and links.
        ReadBack();
        return;
    }
    uint32_t keptIndex = 0, newIndex = 0;
    const bool preview = CoursePreviewOn() && LMain.IsCsPreview();
    // For a course preview object cut from its start, the remaining part is saved under the
    // existing index, instead of deleting the object and appending a new one.
    if (preview && lo == 0) {
        if (hi > 0) {
            DropFirst(LMain, hi);
            kmd->SaveObject(ActObjIndex, true, true);
            keptIndex = ActObjIndex;
        }
    } else {
        TZelkObject second{TZelkObject::TGrowOnDemand{64}};
        // LMain is about to be shortened and saved as the first part, so the second part is later
        // taken from this copy.
        second.CopyFrom(LMain);
        if (lo >= 1) {
            LMain.nItem = lo + 1;
            // Gap flags on a vertex belong to the segment that follows it. The last vertex of the
            // first part no longer has one.
            LMain.DeleteBorderGapAndSideLineGapFlags(lo);
            kmd->SaveObject(ActObjIndex, true, true);
            keptIndex = ActObjIndex;
        } else {
            kmd->DeleteObject(ActObjIndex);
        }
        // The second part needs at least two vertices. With hi on the last vertex, n - hi is 1 and
        // the cut merely shortens the line.
        if (n - hi > 1) {
            LMain.CopyFrom(second);
            DropFirst(LMain, hi);
            // As vertex 0 of an object of its own, this vertex must not be flagged as the start of
            // a hole.
            LMain.Poly[0].y &= ~HoleFlag;
            // The symbol's main gap is opened for a click with Shift; after a drag the removed
            // stretch already separates the parts.
            if (lo == hi && (ShiftDown || ShiftToggle))
                InsertMainGap();
            // The new object must not carry the server id and database link of the object it was
            // cut from.
            LMain._ServerObjectId = -1;
            LMain.DatabaseString.clear();
            if (kmd->AppendObject(viewType, layer, isNormal, true, true)) {
                newIndex = MainObjectIndex.Index;
                if (preview && kmd->Cs)
                    kmd->Cs->PreviewList.AddNum(LMain.ObjectString, int32_t(newIndex));
            } else {
                ErrorMessage(s_MaxPoints, QString(), 1184);
            }
        }
    }
    ObjectChanged = false;
    // The second part is preferred as the new selection, then the first; with neither left the
    // index is 0 and everything is deselected.
    SelectAndMark(newIndex != 0 ? newIndex : keptIndex);
    UpdateUndoRedoButtons();
    // Redraws the rectangle of the object as it was before the cut, which also covers the removed
    // stretch.
    EditSys::UpdateRect(kept);
    // Nothing is left to work on once the object is gone, so the tool ends.
    if (ActObjIndex == 0)
        CutLineClose();
}

void ReleaseSideLineGap(uint32_t first, uint32_t oldCount)
{
    TKmd* kmd = CurrentKmd;
    // The mark is removed before SideObject() goes to the hit test again, since the toggle has to
    // repeat the shape drawn at the press.
    if (SideMarked)
        ToggleSideMark();
    int32_t d = 0;
    // The release has to hit the same side line as the press. In any other case ReadBack discards
    // the press vertex and nothing is stored.
    if (!IsClick(4) && Check::CheckSideOfDoublelines(CursorPosMap, LMain, SideObject(), d, false, true)
        && DoubleLineSide == PressSide) {
        InsertAtHit();
        uint32_t lo = 0, hi = 0;
        OrderStretch(first, oldCount, lo, hi);
        // A flag on vertex k gaps the segment from k to k + 1, so hi itself stays unflagged.
        // Example: lo = 2, hi = 5 flags 2, 3 and 4.
        for (uint32_t k = lo; k < hi; ++k) {
            if (PressSide == 1)
                LMain.Poly[k].x |= LeftSidelineGapFlag;
            else
                LMain.Poly[k].y |= RightSidelineGapFlag;
        }
        kmd->SaveObject(ActObjIndex, true, true);
        ObjectChanged = true;
        EditSys::UpdateObject();
        EditSys::MarkObject();
        UpdateUndoRedoButtons();
        return;
    }
    ReadBack();
}

// A border gap also gaps both side lines, so that a double line is interrupted across its full
// width.
void SetGap(TPoint& p)
{
    p.x |= VirtualGapFlag | LeftSidelineGapFlag;
    p.y |= RightSidelineGapFlag;
}

// A click clears the run of gap segments around the press vertex; a drag flags a stretch. The
// object is saved when flags were changed and otherwise reloaded, which drops the inserted
// vertices.
void ReleaseBorderGap(uint32_t first, uint32_t oldCount)
{
    TKmd* kmd = CurrentKmd;
    EditSys::UnmarkObject();
    int32_t d = 0;
    bool stored = false;
    if (Check::CheckLineEx(CursorPosMap, LMain, true, d)) {
        if (IsClick(4)) {
            const uint32_t h = first;
            if (LMain.Poly[h].x & VirtualGapFlag) {
                uint32_t c = h;
                // Clears h first and then walks backward. The test against h ends the walk in a
                // ring that is one gap all round. Example: flags on 3, 4 and 5 with h = 4 clear 4
                // and 3 here, and 5 in the forward loop below.
                do {
                    LMain.Poly[c].x &= ~VirtualGapFlag;
                    c = PrevInRing(LMain, c);
                } while ((LMain.Poly[c].x & VirtualGapFlag) && c != h);
                c = NextInRing(LMain, h);
                while ((LMain.Poly[c].x & VirtualGapFlag) && c != h) {
                    LMain.Poly[c].x &= ~VirtualGapFlag;
                    c = NextInRing(LMain, c);
                }
                stored = true;
            }
        } else {
            InsertAtHit();
            uint32_t lo = 0, hi = 0;
            OrderStretch(first, oldCount, lo, hi);
            bool leavesRing = false;
            // A ring start after lo means that press and release lie on different rings. No
            // stretch of one outline joins them, so nothing is stored.
            for (uint32_t k = lo + 1; k <= hi && !leavesRing; ++k)
                leavesRing = (LMain.Poly[k].y & HoleFlag) != 0;
            if (!leavesRing && hi > lo) {
                const uint32_t rs = RingStartOf(LMain, lo);
                const uint32_t re = RingEndOf(LMain, hi);
                bool outsideShorter = false;
                if (LMain.Otp == otArea) {
                    // Two points on a closed outline are joined by two ways round, and the gap
                    // goes on the shorter one. An open line has just the way from lo to hi.
                    const double inside = PathLength(LMain, lo, hi);
                    double outside = PathLength(LMain, rs, lo) + PathLength(LMain, hi, re);
                    // A ring that does not end on its start closes with one more segment.
                    if (Calc::GetPointWithoutFlags(LMain.Poly[rs]) != Calc::GetPointWithoutFlags(LMain.Poly[re]))
                        outside += Calc::GetPointDistance(LMain.Poly[re], LMain.Poly[rs]);
                    outsideShorter = inside > outside;
                }
                if (outsideShorter) {
                    // The way round the ring's ends consists of rs..lo and hi..re. Example: a ring
                    // 0..9 with lo = 1 and hi = 8 flags 0, 8 and 9; the flag on 9 covers the
                    // segment that closes the ring.
                    for (uint32_t k = rs; k < lo; ++k)
                        SetGap(LMain.Poly[k]);
                    for (uint32_t k = hi; k <= re; ++k)
                        SetGap(LMain.Poly[k]);
                } else {
                    for (uint32_t k = lo; k < hi; ++k)
                        SetGap(LMain.Poly[k]);
                }
                stored = true;
            }
        }
    }
    if (stored) {
        kmd->SaveObject(ActObjIndex, true, true);
        ObjectChanged = true;
    } else {
        kmd->GetObject(ActObjIndex, LMain, false);
    }
    EditSys::UpdateObject();
    EditSys::MarkObject();
    UpdateUndoRedoButtons();
}

}

int32_t CutMode() { return Mode; }

// Each early return leaves ActTool untouched, so a selection that cannot be cut does not start the
// tool. An area qualifies only if its symbol has a border whose symbol exists.
void CutLineInit()
{
    try {
        TKmd* kmd = CurrentKmd;
        const TBaseSym* sym = nullptr;
        if (!DrawTool::ReadActiveObject(sym))
            return;
        CutSymNumber = 0;
        if (LMain.Otp == otLine || LMain.Otp == otLineText) {
            // Without a line symbol the number is 0: the object can still be cut, but side-line
            // gaps and the main gap are not available.
            CutSymNumber = sym && sym->IsLineSymbol() ? LMain.Sym : 0;
        } else if (LMain.Otp == otArea) {
            // The size is checked before the cast below, so that no fields are read beyond a
            // shorter symbol record.
            if (!sym || !sym->IsAreaSymbol() || sym->Size < int32_t(sizeof(TAreaSym)))
                return;
            const TAreaSym* area = static_cast<const TAreaSym*>(sym);
            const TBaseSym* border = nullptr;
            if (!area->BorderOn || !kmd->GetSymInfo(area->BorderSym, border) || !border)
                return;
            CutSymNumber = area->BorderSym;
        } else {
            return;
        }
        EditSys::MarkObject();
        ActTool = ToolNumber;
        Mode = cmNone;
        RubberShown = SideMarked = false;
        ShowHintOnStatusBar(s_MarkCutPt);
        Work::WorkCursor(15);
        if (TShellWindow* m = ShellWindow())
            m->SetHelpContext(1184);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CutLine.CutLineInit\r\n") + ExceptionText(e));
    }
}

void CutLineLDown(bool gapMode)
{
    try {
        TKmd* kmd = CurrentKmd;
        // Reset first, so that after a press that hits nothing the moves and the release do
        // nothing.
        Mode = cmNone;
        if (!kmd || ActObjIndex == 0 || LMain.nItem < 2)
            return;
        const TBaseSym* sym = nullptr;
        kmd->GetSymInfo(LMain.Sym, sym);
        if (kmd->Symbols)
            kmd->Symbols->EditSym = const_cast<PBaseSym>(sym);
        int32_t lineD = 0;
        const bool lineHit = Check::CheckLineEx(CursorPosMap, LMain, true, lineD);
        // Kept because the side-line test below writes to the same hit globals; they are put back
        // if the centre line wins.
        const int32_t lineSeg = HitSegmentIndex;
        const double lineParam = HitSegmentParameter;
        bool sideHit = false;
        const TBaseSym* cut = nullptr;
        if (CutSymNumber != 0 && kmd->GetSymInfo(CutSymNumber, cut) && cut && cut->IsLineSymbol()
            && cut->Size >= int32_t(sizeof(TLineSym))) {
            const TLineSym* line = static_cast<const TLineSym*>(cut);
            if (line->IsDblLine() && !line->IsDblLineAllDashed()) {
                int32_t sideD = 0;
                // A side line wins only when it is nearer to the cursor than the line itself, or
                // when the line was not hit at all.
                sideHit = Check::CheckSideOfDoublelines(CursorPosMap, LMain, SideObject(), sideD, false, true)
                          && (!lineHit || sideD < lineD);
            }
        }
        if (!lineHit && !sideHit)
            return;
        EditSys::UnmarkObject();
        kmd->GetObjectIndex(ActObjIndex, false);
        // Called while LMain is still unchanged, before the press vertex is inserted.
        PrepareObjectChange(ActObjIndex, 0);
        ObjectChanged = true;
        if (sideHit) {
            // The globals still hold the hit on the side line, the last test made, so they can be
            // used as they are.
            InsertAtHit();
            PressSide = DoubleLineSide;
            SideMarked = false;
            ToggleSideMark();
            Mode = cmSideLineGap;
        } else {
            HitSegmentIndex = lineSeg;
            HitSegmentParameter = lineParam;
            InsertAtHit();
            EditSys::MarkObject();
            // Areas are not cut open: they get a border gap with or without gapMode.
            Mode = LMain.Otp == otArea || gapMode ? cmBorderGap : cmCut;
        }
        PressPoint = RubberEnd = CursorPosMap;
        RubberShown = false;
    } catch (const std::exception& e) {
        Mode = cmNone;
        InternalErrorMessage(QStringLiteral("CutLine.CutLineLDown\r\n") + ExceptionText(e));
    }
}

// Runs while RubberEnd still has its old value, so the line is erased where it was drawn.
// CutLineMove2 then takes the new end and draws again.
void CutLineMove1()
{
    if (Mode > cmNone && RubberShown)
        ToggleRubber();
}

void CutLineMove2()
{
    if (Mode <= cmNone)
        return;
    RubberEnd = CursorPosMap;
    if (!RubberShown)
        ToggleRubber();
}

void CutLineLUp()
{
    const int32_t mode = Mode;
    // Cleared before the work starts, so that CutLineClose, called from ReleaseCut, finds no
    // pending press and does not reload the object.
    Mode = cmNone;
    try {
        if (RubberShown)
            ToggleRubber();
        if (mode == cmNone || !CurrentKmd || ActObjIndex == 0)
            return;
        // Taken before the release routines run their own hit tests, which overwrite
        // HitSegmentIndex.
        const uint32_t first = uint32_t(HitSegmentIndex);
        const uint32_t oldCount = LMain.nItem;
        // Loads MainObjectIndex for the object; ReleaseCut takes rectangle, view type and layer
        // from it.
        CurrentKmd->GetObjectIndex(ActObjIndex, false);
        switch (mode) {
        case cmCut: ReleaseCut(first, oldCount); break;
        case cmSideLineGap: ReleaseSideLineGap(first, oldCount); break;
        case cmBorderGap: ReleaseBorderGap(first, oldCount); break;
        default: break;
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CutLine.CutLineLUp\r\n") + ExceptionText(e));
    }
}

void CutLineClose()
{
    try {
        if (ActTool != ToolNumber)
            return;
        if (RubberShown)
            ToggleRubber();
        if (SideMarked)
            ToggleSideMark();
        // A press without a release has left an extra vertex in LMain; reading the stored object
        // removes it.
        if (Mode != cmNone && CurrentKmd && ActObjIndex != 0)
            CurrentKmd->GetObject(ActObjIndex, LMain, false);
        Mode = cmNone;
        if (EditSys::ObjectMarked)
            EditSys::UnmarkObject();
        EditSys::UpdateObject();
        ActTool = 0;
        Work::WorkCursor(0);
        ClearHintOnStatusBar();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CutLine.CutLineClose\r\n") + ExceptionText(e));
    }
}

// Expects the second part of a cut in LMain. It walks the length of the main gap from the start,
// inserts a vertex there and drops what lies before it, so the object begins one gap further on.
// LMain stays unchanged if there is no gap or the point is not found on it.
void InsertMainGap()
{
    TKmd* kmd = CurrentKmd;
    const TBaseSym* sym = nullptr;
    if (!kmd || CutSymNumber == 0 || !kmd->GetSymInfo(CutSymNumber, sym) || !sym
        || sym->Size < int32_t(sizeof(TLineSym)))
        return;
    const int32_t gap = static_cast<const TLineSym*>(sym)->MainGap;
    if (gap == 0)
        return;
    TZelkObject& walk = WalkObject();
    walk.CopyFrom(LMain);
    // The walking routines work on the object that DrawObj points to. It is redirected to the copy
    // and has to be restored on each way out.
    TZelkObject* keep = LineSys::DrawObj;
    LineSys::DrawObj = &walk;
    LineSys::SplitIntoSegments(0, false);
    if (LineSys::nSegments == 0) {
        LineSys::DrawObj = keep;
        return;
    }
    LineSys::StartWalkAlongObject(true);
    LineSys::WalkToDistance(gap, true);
    const TPoint at = LineSys::WalkPoint;
    LineSys::DrawObj = keep;
    if (!Check::CheckLine(at, LMain))
        return;
    const uint32_t v = InsertAtHit();
    if (v > 0 && v < LMain.nItem)
        DropFirst(LMain, v);
}

void Install()
{
    Work::TTool& t = Work::Tools()[ToolNumber];
    t.Init = [](int32_t, bool) { CutLineInit(); };
    t.Close = CutLineClose;
    // Ctrl is read at the press; releasing the key during the drag does not change the mode.
    t.LDown = [] { CutLineLDown(CtrlDown || CtrlToggle); };
    t.Move1 = CutLineMove1;
    t.Move2 = CutLineMove2;
    t.LUp = CutLineLUp;
}

}
