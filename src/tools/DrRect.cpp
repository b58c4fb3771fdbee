// DrRect.cpp — the rectangle-symbol tool.
#include "tools/DrRect.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "shell/ShellWindow.h"
#include "coords/Scale.h"
#include "document/Check.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "forms/Status.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "symbols/SymbolSys.h"
#include "tools/DrRectangular.h"
#include "tools/DrawServices.h"
#include "tools/DrawTool.h"
#include "tools/EditFeedback.h"
#include "tools/Follow.h"
#include "window/Work.h"
#include "window/WorkModes.h"

using namespace Calc;

namespace DrRect {

namespace {

using DrawTool::Guard;

TPoint& P(uint32_t i) { return LMain.Poly[i]; }
// The flag bits share the integers with the coordinates; they are cleared here so that rotations
// and comparisons work on bare positions.
TPoint Masked(const TPoint& p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }

// The XOR figure on the screen, kept so that its removal draws exactly it again.
std::vector<std::pair<TPoint, TPoint>> Shown;
bool BaseLineShown = false;

void DrawShown() { EditSys::DrawEditLines(Shown); }
// Drawing the kept lines a second time erases them, because they are XOR lines. With nothing shown
// there is nothing to draw, so a repeated call does no harm.
void RemoveFigure()
{
    if (!Shown.empty())
        DrawShown();
    Shown.clear();
}
void ShowPolygon(const std::array<TPoint, 4>& c)
{
    RemoveFigure();
    Shown = {{c[0], c[1]}, {c[1], c[2]}, {c[2], c[3]}, {c[3], c[0]}};
    DrawShown();
}

TPoint ShownBaseA{}, ShownBaseB{};
// Works as a switch: the first call draws the base line, the next one takes it away. The end
// points are copied when it is drawn, so LineStart and LineEnd may change in between and the
// removal still hits the old line.
void MarkBaseLine()
{
    if (BaseLineShown) {
        EditSys::DrawEditLine(ShownBaseA, ShownBaseB);
        BaseLineShown = false;
        return;
    }
    ShownBaseA = LineStart;
    ShownBaseB = LineEnd;
    EditSys::DrawEditLine(ShownBaseA, ShownBaseB);
    BaseLineShown = true;
}
void RemoveBaseLine()
{
    if (BaseLineShown)
        MarkBaseLine();
}

void ShowDragRect()
{
    const TPoint a{DragRect.x1, DragRect.y1}, b{DragRect.x2, DragRect.y2};
    ShowPolygon({a, TPoint{b.x, a.y}, b, TPoint{a.x, b.y}});
}

void ShowLength()
{
    TempHintOnStatusBar(DrRectangular::LengthText(s_Length, Zelk2Mm(GetPoint2PointDistance(LineStart, LineEnd))));
}

// A base line released within this distance of its start counts as a click and is given up.
int32_t SelectDistance() { return Check::SelectToleranceDistance() + 128; }

void SetHint()
{
    if (!IsRotated)
        ShowHintOnStatusBar(s_DragWidthRectangle);
}

}

TPoint CalcBaseEnd()
{
    TPoint c{};
    RotatePointBack(Origin.x, Origin.y, Masked(CursorPosMap), c, SinA, CosA);
    c = Masked(c);
    // Works in the frame turned by SinA and CosA, where the nearer axis wins. An offset of (5120,
    // 2560) from the origin becomes (5120, 0); an even (2560, 2560) becomes (0, 2560). The 64-bit
    // subtraction keeps far-apart coordinates from overflowing.
    if (std::abs(int64_t(c.y) - Origin.y) < std::abs(int64_t(c.x) - Origin.x))
        c.y = Origin.y;
    else
        c.x = Origin.x;
    TPoint r{};
    RotatePoint(Origin.x, Origin.y, c, r, SinA, CosA);
    return Masked(r);
}

void SetRotatedRect()
{
    TPoint c{};
    RotatePointBack(Origin.x, Origin.y, Masked(CursorPosMap), c, SinA, CosA);
    // Only the cursor's height across the base line counts; its position along the line is
    // ignored.
    const int32_t h = c.y & CoordinateMask;
    const int32_t ox = Origin.x, oy = Origin.y, bx = BaseEnd.x, by = BaseEnd.y;
    std::array<TPoint, 4> k;
    // Both orders run the same way round, whichever side the cursor is on. With the origin at (0,
    // 0), the base end at (2560, 0) and h = 1280 the corners are (0, 0), (2560, 0), (2560, 1280),
    // (0, 1280). With h = -1280 they start at (0, -1280) and end at (0, 0).
    if (oy < h)
        k = {TPoint{ox, oy}, TPoint{bx, by}, TPoint{bx, h}, TPoint{ox, h}};
    else
        k = {TPoint{ox, h}, TPoint{bx, h}, TPoint{bx, by}, TPoint{ox, oy}};
    LMain.CheckSize();
    for (uint32_t i = 0; i < 4; ++i) {
        TPoint r{};
        RotatePoint(Origin.x, Origin.y, k[i], r, SinA, CosA);
        P(i) = Masked(r);
    }
    P(4) = P(0);
    // In both corner orders P(1) to P(2) is the side across the base line, so ShowLength reports
    // the height from here on. The base line's own end points are overwritten; Origin and BaseEnd
    // still hold it.
    LineStart = P(1);
    LineEnd = P(2);
}

void AppendRect()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return;
    PrepareObjectChange(0, 0);
    LMain.nItem = 4;
    if (!kmd->AppendObject(0, 0, 1, true, true))
        return;
    // Index and rectangle are copied at once, so that the selection, the deletion and the repaint
    // below still mean this object, whatever the course command does to MainObjectIndex.
    const uint32_t stored = MainObjectIndex.Index;
    const LRect rc = MainObjectIndex.rc;
    if (DrawServices::CheckAndAddCsObjectCommand(!ShiftDown)) {
        ObjectIteration::SelectSingleObject(stored);
        ActObjIndex = stored;
        EditSys::UpdateRect(rc);
    } else {
        // The course command declined, so the object just stored is taken out again and its area
        // repainted.
        kmd->DeleteObject(stored);
        EditSys::UpdateRect(rc);
    }
    kmd->FlushWork();
    if (Work::UpdateToolBarHook)
        Work::UpdateToolBarHook();
    if (Undo::UndoRedoButtonsHook)
        Undo::UndoRedoButtonsHook();
}

void DrRectInit()
{
    Guard("DrRect.DrRectInit", false, [] {
        ActTool = 11;
        Status = st_Idle;
        // The kept lines are forgotten, not redrawn: a drawing pass here would put them on the
        // screen instead of erasing them if they are already gone.
        Shown.clear();
        BaseLineShown = false;
        TKmd* kmd = CurrentKmd;
        const TBaseSym* sym = kmd && kmd->Symbols ? kmd->Symbols->ActSym : nullptr;
        if (kmd && kmd->Symbols)
            kmd->Symbols->EditSym = kmd->Symbols->ActSym;
        IsRotated = sym && sym->IsRotatedSymbol();
        Work::WorkCursor(IsRotated ? 25 : 24);
        SetHint();
        if (TShellWindow* fm = ShellWindow())
            fm->SetHelpContext(1167);
    });
}

void DrRectLDown()
{
    Guard("DrRect.DrRectLDown", false, [] {
        // The second press of a rotated rectangle. The base line gives way to the full figure,
        // which then follows the cursor until the release.
        if (Status == st_WaitHeight) {
            RemoveBaseLine();
            SetRotatedRect();
            ShowPolygon({P(0), P(1), P(2), P(3)});
            Status = st_Height;
            return;
        }
        if (Status != st_Idle)
            return;
        ObjectIteration::DeselectAllObjects();
        LMain.ClearObjectHeader();
        TKmd* kmd = CurrentKmd;
        const bool symEditor = kmd && kmd->Symbols && kmd->Symbols->SymEditor;
        if (symEditor) {
            DrawTool::SetGraphicParameter();
        } else if (kmd && kmd->EditLayout) {
            // In layout editing the symbol and object type already in LMain are kept; otherwise
            // the active symbol supplies them, or symGraphicObject when none is active.
            LMain.Init(LMain.Sym, LMain.Otp, 0, 0);
        } else {
            const TBaseSym* sym = kmd && kmd->Symbols ? kmd->Symbols->ActSym : nullptr;
            LMain.Init(sym ? sym->SymNum : symGraphicObject, otRectangle, 4, 0);
        }
        LMain.CheckSize();
        const TPoint cur = Masked(CursorPosMap);
        if (IsRotated) {
            double angle = 0;
            TPoint point{};
            if (CtrlDown && Follow::CheckAngleRectObject(angle, point)) {
                // CalcBaseEnd reads SinA, CosA and Origin, so all three must be set before it is
                // called. The base line then runs along or across the object found.
                CosA = std::cos(angle);
                SinA = std::sin(angle);
                Origin = LineStart = Masked(point);
                LineEnd = CalcBaseEnd();
                FollowStart = true;
            } else {
                FollowStart = false;
                SinA = 0;
                CosA = 1;
                Origin = LineStart = LineEnd = cur;
            }
            MarkBaseLine();
            Status = st_BaseLine;
        } else {
            DragRect = LRect{cur.x, cur.y, cur.x, cur.y};
            Status = st_AxisRect;
        }
    });
}

void DrRectMove1()
{
    Guard("DrRect.DrRectMove1", true, [] {
        // In st_WaitHeight nothing is removed, so the finished base line stays on the screen while
        // the pointer travels without a button.
        if (Status == st_AxisRect || Status == st_Height)
            RemoveFigure();
        else if (Status == st_BaseLine)
            RemoveBaseLine();
    });
}

void DrRectMove2()
{
    Guard("DrRect.DrRectMove2", true, [] {
        const TPoint cur = Masked(CursorPosMap);
        if (Status == st_AxisRect) {
            DragRect.x2 = cur.x;
            DragRect.y2 = cur.y;
            ShowDragRect();
        } else if (Status == st_BaseLine) {
            LineEnd = FollowStart ? CalcBaseEnd() : cur;
            RemoveBaseLine();
            MarkBaseLine();
            ShowLength();
        } else if (Status == st_Height) {
            SetRotatedRect();
            ShowPolygon({P(0), P(1), P(2), P(3)});
            ShowLength();
        }
    });
}

void DrRectLUp()
{
    Guard("DrRect.DrRectLUp", false, [] {
        if (Status == st_AxisRect) {
            RemoveFigure();
            Status = st_Idle;
            const QPoint a = Zelk2ScreenPoint({DragRect.x1, DragRect.y1});
            const QPoint b = Zelk2ScreenPoint({DragRect.x2, DragRect.y2});
            // A fixed 3 pixels: a click makes nothing.
            if (std::abs(a.x() - b.x()) > 3 || std::abs(a.y() - b.y()) > 3) {
                LRect r = DragRect;
                // After normalising, the corners run in the same order whichever way the drag
                // went.
                LRectNormalize(r);
                LMain.CheckSize();
                P(0) = {r.x1, r.y1};
                P(1) = {r.x2, r.y1};
                P(2) = {r.x2, r.y2};
                P(3) = {r.x1, r.y2};
                AppendRect();
            }
            return;
        }
        if (Status == st_BaseLine) {
            RemoveBaseLine();
            // The mark ends with the drag, before the click test, so that both ways out leave the
            // object unmarked.
            if (FollowStart)
                Follow::UnmarkFollowObject();
            if (DrawTool::Near(Masked(CursorPosMap), LineStart, SelectDistance())) {
                Status = st_Idle;
                ShowHintOnStatusBar(s_DragWidthRectangle);
                return;
            }
            const double angle = GetLineAngle(LineStart, LineEnd);
            // The frame is turned to the drawn base line, also after a followed start. In it the
            // line runs along the x axis from Origin to BaseEnd, which is what SetRotatedRect
            // builds on.
            SinA = std::sin(angle);
            CosA = std::cos(angle);
            TPoint b{};
            RotatePointBack(Origin.x, Origin.y, LineEnd, b, SinA, CosA);
            BaseEnd = Masked(b);
            MarkBaseLine();   // the base line stays in view until the height starts
            Status = st_WaitHeight;
            ShowHintOnStatusBar(s_DragHeight);
            return;
        }
        if (Status == st_Height) {
            RemoveFigure();
            // The corners are taken once more from the release position, as the last move may lie
            // elsewhere.
            SetRotatedRect();
            AppendRect();
            Status = st_Idle;
            ShowHintOnStatusBar(s_DragWidthRectangle);
        }
    });
}

void DrRectClose()
{
    Guard("DrRect.DrRectClose", false, [] {
        if (ActTool != 11)
            return;
        RemoveFigure();
        RemoveBaseLine();
        // FollowStart stays set after the release, which has already removed the mark; the state
        // test keeps it from being removed twice.
        if (FollowStart && Status == st_BaseLine)
            Follow::UnmarkFollowObject();
        Status = st_Idle;
        ActTool = 0;
        Work::WorkCursor(0);
    });
}

void Install()
{
    // The slot must be the number that DrRectInit puts into ActTool and DrRectClose tests.
    Work::TTool& t = Work::Tools()[11];
    t.Init = [](int32_t, bool) { DrRectInit(); };
    t.Close = DrRectClose;
    t.LDown = DrRectLDown;
    t.Move1 = DrRectMove1;
    t.Move2 = DrRectMove2;
    t.LUp = DrRectLUp;
}

}
