// CutCircle.cpp — cutting gaps into the circle of a point symbol and closing them.
#include "tools/CutCircle.h"

#include <exception>

#include "shell/MenuState.h"
#include "shell/ShellWindow.h"
#include "course/Cs.h"
#include "document/Check.h"
#include "document/CircleGaps.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "tools/DrawTool.h"
#include "tools/EditFeedback.h"
#include "tools/EditUpdate.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace CutCircle {

namespace {

// Cuts gaps into the circle of a point symbol and closes them with the mouse. The start of the
// tool reads the circle once into shared state, a press on its line stores the first angle, and
// the moves draw a rubber line from the press to the pointer. The release either adds a gap
// between the two angles or, after a click, deletes the gap under the pointer; both go through
// ChangeGaps, which saves the object.
constexpr int32_t ToolNumber = 17;

int32_t State = 0;
TCircle Circle;
TPoint PressPoint{}, DragPoint{};
int32_t GapStart = 0;
bool RubberShown = false;

void ToggleRubber()
{
    // Drawing the same line a second time removes it, so neither point may change between the two
    // calls. That is why CutCircleMove1 takes the line away before CutCircleMove2 sets a new
    // DragPoint.
    EditSys::DrawEditLine(PressPoint, DragPoint);
    RubberShown = !RubberShown;
}

// One change of the gaps as one undo step, the object marked again after it.
template <class F> void ChangeGaps(F change)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || !kmd->GetObjectIndex(ActObjIndex, false))
        return;
    // Has to come before change() touches LMain, so that the undo step is prepared from the old
    // state.
    PrepareObjectChange(ActObjIndex, 0);
    ObjectChanged = true;
    change();
    EditSys::UnmarkObject(false, true);
    kmd->SaveObject(ActObjIndex, true, true);
    ObjectChanged = true;
    EditSys::UpdateObject();
    if (Undo::UndoRedoButtonsHook)
        Undo::UndoRedoButtonsHook();
    EditSys::MarkObject(false, true);
}

}

bool IsCutCircleEnabled()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || LMain.Otp != otPoint || (kmd->Cs && kmd->Cs->IsPreview))
        return false;
    const TBaseSym* sym = nullptr;
    // GetSymInfo fills sym, so IsCircleSymbol is asked only after it succeeded.
    return kmd->GetSymInfo(LMain.Sym, sym) && IsCircleSymbol(sym);
}

int32_t CutState() { return State; }

void CutCircleInit()
{
    try {
        const TBaseSym* sym = nullptr;
        if (!DrawTool::ReadActiveObject(sym))
            return;
        // Both early returns come before ActTool is set, so an unsuitable object does not make the
        // tool active.
        if (!CircleOf(LMain, sym, Check::SelectToleranceDistance(), Circle))
            return;
        EditSys::MarkObject(false, true);
        ActTool = ToolNumber;
        State = 0;
        RubberShown = false;
        ShowHintOnStatusBar(s_MarkCutPt);
        Work::WorkCursor(15);
        if (TShellWindow* m = ShellWindow())
            m->SetHelpContext(1184);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CutCircle.CutCircleInit"), ExceptionText(e));
    }
}

void CutCircleLDown()
{
    // Cleared first, so that a press off the circle line leaves nothing for the moves and the
    // release to act on.
    State = 0;
    if (ActObjIndex == 0 || !OnCircleLine(Circle, CursorPosMap))
        return;
    GapStart = AngleOnCircle(Circle, CursorPosMap, LMain.Ang);
    PressPoint = DragPoint = CursorPosMap;
    State = 1;
}

void CutCircleMove1()
{
    if (State > 0 && RubberShown)
        ToggleRubber();
}

void CutCircleMove2()
{
    if (State <= 0)
        return;
    DragPoint = CursorPosMap;
    if (!RubberShown)
        ToggleRubber();
}

void CutCircleLUp()
{
    try {
        if (State != 1)
            return;
        State = 0;
        if (RubberShown)
            ToggleRubber();
        if (!OnCircleLine(Circle, CursorPosMap))
            return;
        const int32_t end = AngleOnCircle(Circle, CursorPosMap, LMain.Ang);
        // A release farther away than the tolerance is a drag. With a tolerance of 50, a distance
        // of 80 adds a gap unless both angles are equal, while 50 is still a click. A drag right
        // round the circle that ends near the press therefore counts as a click too.
        if (Calc::GetPointDistance(CursorPosMap, PressPoint) > Check::SelectToleranceDistance()) {
            if (end != GapStart)
                ChangeGaps([end] { AddGap(LMain, GapStart, end); });
            return;
        }
        // GapAt gives 0 when the angle lies in no gap, and the click then changes nothing.
        if (const uint32_t gap = GapAt(LMain, end))
            ChangeGaps([gap] { LMain.DeleteItem(gap); });
    } catch (const std::exception& e) {
        State = 0;
        InternalErrorMessage(QStringLiteral("CutCircle.CutCircleLUp"), ExceptionText(e));
    }
}

void CutCircleClose()
{
    try {
        if (ActTool != ToolNumber)
            return;
        if (RubberShown)
            ToggleRubber();
        State = 0;
        if (EditSys::ObjectMarked)
            EditSys::UnmarkObject(false, true);
        ActTool = 0;
        Work::WorkCursor(0);
        ClearHintOnStatusBar();
    } catch (const std::exception& e) {
        // Cleared here too, so that a failure on the way does not leave the tool marked as
        // running.
        ActTool = 0;
        InternalErrorMessage(QStringLiteral("CutCircle.CutCircleClose"), ExceptionText(e));
    }
}

void Install()
{
    Work::TTool& t = Work::Tools()[ToolNumber];
    t.Init = [](int32_t, bool) { CutCircleInit(); };
    t.Close = CutCircleClose;
    t.LDown = CutCircleLDown;
    t.Move1 = CutCircleMove1;
    t.Move2 = CutCircleMove2;
    t.LUp = CutCircleLUp;
    MenuState::FeatureQueries()[QStringLiteral("CutCircle.IsCutCircleEnabled")] = IsCutCircleEnabled;
}

}
