// DrStairway.cpp — the stairway tool.
#include "tools/DrStairway.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>
#include <vector>

#include "shell/ShellWindow.h"
#include "coords/Scale.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/Files.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "render/EditObjectFeedback.h"
#include "settings/Settings.h"
#include "shell/MenuState.h"
#include "symbols/SymbolSys.h"
#include "tools/DrRectangular.h"
#include "tools/DrawTool.h"
#include "tools/EditFeedback.h"
#include "tools/Follow.h"
#include "tools/Snapping.h"
#include "window/Work.h"
#include "window/WorkModes.h"

using namespace Calc;

namespace DrStairway {

namespace {

using DrawTool::Guard;

// Three drags build a stairway: its length, its width and the depth of one tread. The state goes
// from idle through the first side to waiting and dragging in turn, and the points gather in
// LMain, with N() as the count of fixed vertices. Feedback is drawn by inversion, so Move1 takes
// it off and Move2 puts it on again at the new place. TerminateObj turns the outline and tread
// depth into one line object, or drops the draft, and returns the tool to idle.
constexpr int16_t CursorNo = 64;

uint32_t& N() { return LMain.nItem; }
TPoint& P(uint32_t i) { return LMain.Poly[i]; }
// Flag bits share the integers with the coordinates and would falsify distances and angles, so
// points are masked before any arithmetic.
TPoint Masked(const TPoint& p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }

// What is on the screen, kept so that its removal draws exactly it again.
struct TLine {
    bool On = false;
    TPoint A{}, B{};
};
TLine Rubber;                // the side being dragged, with its end marks
TLine OutlineRest[2];        // the far side and the closing side while the tread depth is dragged
struct TCompletion {
    bool On = false;
    std::vector<std::pair<TPoint, TPoint>> Pen2;     // the completion of the second side
    std::vector<std::pair<TPoint, TPoint>> Treads;   // the tread lines
};
TCompletion Completion;

// A line that is on is removed at its stored ends, and a and b are then ignored; the points in
// LMain may have moved since it was drawn.
void Toggle(TLine& l, const TPoint& a, const TPoint& b)
{
    if (l.On) {
        EditSys::MarkLine(l.A, l.B);
        l = {};
        return;
    }
    l = {true, a, b};
    EditSys::MarkLine(a, b);
}
void Remove(TLine& l)
{
    if (l.On)
        Toggle(l, l.A, l.B);
}
// The side from coordinate i to i + 1.
void ShowLine(TLine& l, uint32_t i)
{
    Remove(l);
    Toggle(l, P(i), P(i + 1));
}

// Drawing the same stored lines a second time removes them, so the lists must not change while On
// is set.
void DrawCompletion()
{
    for (const auto& [a, b] : Completion.Pen2)
        EditSys::DrawEditLineWithPen2(a, b);
    EditSys::DrawEditLines(Completion.Treads);
}
void RemoveCompletion()
{
    if (Completion.On)
        DrawCompletion();
    Completion = {};
}

// Does nothing for parts that are off, so it may be called at any stage and more than once.
void RemoveAllFeedback()
{
    Remove(Rubber);
    Remove(OutlineRest[0]);
    Remove(OutlineRest[1]);
    RemoveCompletion();
}

using DrawTool::RefreshDraft;
using DrawTool::RemoveDraft;

// The length of the stairway and the tread depth: P0 to P1, and P2 to the cursor D.
double Length() { return GetPoint2PointDistance(Masked(P(0)), Masked(P(1))); }
// P(6) holds the cursor during the third drag, clear of the outline and its closing point in P(0)
// to P(5).
double Tread() { return GetPoint2PointDistance(Masked(P(2)), Masked(P(6))); }

// The point i/n of the way from a to b, flag bytes cleared.
TPoint Along(const TPoint& a, const TPoint& b, int32_t n, int32_t i)
{
    // Each point is worked out from the two ends and not from its neighbour, so rounding does not
    // add up along the side. From x 0 to 1000 with n = 3, i = 1 gives 333 before the mask.
    const TPoint p = Masked(a), q = Masked(b);
    const double f = double(i) / n;
    return TPoint{int32_t(int64_t(p.x) + std::llround((double(q.x) - p.x) * f)) & CoordinateMask,
                  int32_t(int64_t(p.y) + std::llround((double(q.y) - p.y) * f)) & CoordinateMask};
}

void ShowLengthText()
{
    // N() is unsigned, so N() - 1 would wrap round for an empty draft.
    if (N() == 0)
        return;
    const double mm = Zelk2Mm(GetPoint2PointDistance(Masked(P(N())), Masked(P(N() - 1))));
    TempHintOnStatusBar(DrRectangular::LengthText(s_Length, mm));
}

void SetCursor()
{
    // With a snap type active the cursor is left alone, so that this tool does not overwrite it on
    // every move.
    if (!(SnappingEnabled && Snapping::SnapType != Snapping::snNone))
        Work::WorkCursor(CursorNo);
}

bool Near(const TPoint& a, const TPoint& b) { return DrawTool::Near(Masked(a), Masked(b), DrawTool::MarkDistance()); }

}

// The tread depth dragged is only a wish: the count is rounded so that whole treads fill the
// length. Length 10000 and depth 3000 give 3.33, hence 3 treads; depth 4000 gives 2.5, which
// rounds to the even 2.
int32_t TreadCount(double length, double tread)
{
    // Written as a negation so that NaN is refused along with zero and negative depths; the second
    // test catches a quotient that overflows.
    if (!(tread > 0) || !std::isfinite(length / tread))
        return 0;
    // Banker's rounding: a tread of exactly twice the length makes no tread.
    const double n = std::nearbyint(length / tread);
    if (n <= 0)
        return 0;
    // The cap is applied while the value is still a double, because converting one beyond the
    // int32_t range is undefined.
    return int32_t(std::min<double>(n, MaxTreads));
}

bool IsFunctionEnabled()
{
    const TKmd* kmd = CurrentKmd;
    if (!MapIsOpen || !kmd || !kmd->Symbols)
        return false;
    const TSymbols& s = *kmd->Symbols;
    if (s.SymEditor || !s.IsOneSymbolSelected() || s.IsCourseOrControlDescriptionSymbol())
        return false;
    // With exactly one symbol selected but no ActSym the tool stays enabled; otherwise the symbol
    // must be a line symbol.
    return !s.ActSym || s.ActSym->Otp == otLine;
}

// A switch: the first call draws the completion for the present stage and the next removes it.
// Callers that want it redrawn must have removed it before, as DrStairMove1 does.
void ShowCompletion()
{
    int32_t steps = 0;
    try {
        if (Completion.On) {
            RemoveCompletion();
            return;
        }
        if (N() == 2) {
            // The far side and the closing side; P(4) was set to the start point at the press.
            Completion.Pen2 = {{P(2), P(3)}, {P(3), P(4)}};
        } else if (N() == 3) {
            const double l = Length();
            steps = TreadCount(l, Tread());
            if (steps > 0) {
                // The text gives the depth the stairway will really have, not the one dragged:
                // length 10000 in 3 treads shows 3333 map units as millimetres. At 256 units or
                // less neither text nor tread lines appear, though the stairway can still be
                // stored.
                const double s = std::floor(l / steps);
                if (s > 256) {
                    TempHintOnStatusBar(s_TreadDepth + QStringLiteral(" ") + FloatToFixedStr(Zelk2Mm(int32_t(s)), 2)
                                        + QStringLiteral(" mm"));
                    Completion.Treads.reserve(size_t(steps));
                    // One line less than there are treads, as the two ends belong to the outline.
                    // The far side runs from P(3) to P(2), the same direction as P(0) to P(1), so
                    // lines do not cross.
                    for (int32_t i = 1; i < steps; ++i)
                        Completion.Treads.emplace_back(Along(P(0), P(1), steps, i), Along(P(3), P(2), steps, i));
                }
            }
        }
        Completion.On = true;
        DrawCompletion();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("DrStairway.ShowCompletion.NumberOfSteps: ") + QString::number(steps),
                             QString::fromUtf8(e.what()));
    }
}

void DrStairInit()
{
    Guard("TDrStairwayDlg.DrStairInit", false, [] {
        ActTool = 32;
        Status = st_Idle;
        Rubber = {};
        OutlineRest[0] = OutlineRest[1] = {};
        Completion = {};
        TKmd* kmd = CurrentKmd;
        if (kmd && !kmd->EditLayout && kmd->Symbols)
            kmd->Symbols->EditSym = kmd->Symbols->ActSym;
        if (TShellWindow* fm = ShellWindow())
            fm->SetHelpContext(1169);
        Work::WorkCursor(CursorNo);
        ShowHintOnStatusBar(s_DragFirst);
    });
}

void DrStairLDown()
{
    Guard("DrStairway.DrStairLDown", false, [] {
        ObjectFinished = false;
        if (Status == st_Idle) {
            // On refusal the state stays idle, so the following moves and release do nothing.
            if (!DrawTool::StartNewObject())
                return;
            ActHoleStart = 0;
            FirstDrawIdx = 0;
            LMain.CheckSize();
            double angle = 0;
            TPoint point{};
            // With Ctrl held, a found object gives both the start point and the direction, and the
            // first side is bound to its frame. Otherwise the first side is free and its angle is
            // measured at the release.
            if (CtrlDown && Follow::CheckAngleRectObject(angle, point)) {
                CosA = std::cos(angle);
                SinA = std::sin(angle);
                FollowStart = true;
                P(0) = Masked(point);
                N() = 1;
                // The start point is the centre of the rotation, so it has the same coordinates
                // inside the frame and can serve as LastInFrame directly.
                RefPoint = LastInFrame = Masked(point);
                DrRectangular::CalcRectangular(RefPoint, LastInFrame, SinA, CosA);
                ShowLine(Rubber, 0);
            } else {
                FollowStart = false;
                P(0) = Masked(CursorPosMap);
                N() = 1;
                P(1) = Masked(CursorPosMap);
            }
            Status = st_FirstSide;
            return;
        }
        if (Status != st_WaitNext)
            return;
        LMain.CheckSize();
        // Brings the last fixed vertex into the frame of the first side, where CalcRectangular
        // expects it.
        RotatePointBack(RefPoint.x, RefPoint.y, Masked(P(N() - 1)), LastInFrame, SinA, CosA);
        LastInFrame = Masked(LastInFrame);
        // The closing point lies behind the moving vertex and the computed corner: with N() = 2
        // these are P(2) and P(3), and the start is repeated in P(4).
        P(N() + 2) = Masked(P(FirstDrawIdx));
        if (N() == 3) {
            // The tread depth comes next: the outline is drawn whole.
            P(6) = Masked(CursorPosMap);
            Toggle(OutlineRest[0], P(2), P(3));
            Toggle(OutlineRest[1], P(3), P(4));
        } else {
            DrRectangular::CalcRectangular(RefPoint, LastInFrame, SinA, CosA);
            ShowLine(Rubber, N() - 1);
        }
        ShowCompletion();
        // The release compares against this point to tell a click from a drag.
        PressPt = CursorPosMap;
        Status = st_Dragging;
    });
}

void DrStairMove1()
{
    Guard("DrStairway.DrStairMove1", true, [] {
        if (Status == st_FirstSide) {
            Remove(Rubber);
        } else if (Status == st_Dragging) {
            Remove(Rubber);
            RemoveCompletion();
        }
    });
}

void DrStairMove2()
{
    Guard("DrStairway.DrStairMove2", true, [] {
        SetCursor();
        if (Status == st_FirstSide) {
            if (FollowStart)
                DrRectangular::CalcRectangular(RefPoint, LastInFrame, SinA, CosA);
            else
                P(N()) = Masked(CursorPosMap);
            ShowLine(Rubber, N() - 1);
            ShowLengthText();
        } else if (Status == st_Dragging) {
            if (N() == 3) {
                // The outline is fixed by now; only the tread depth follows the cursor, so no side
                // is recalculated.
                P(6) = Masked(CursorPosMap);
            } else {
                DrRectangular::CalcRectangular(RefPoint, LastInFrame, SinA, CosA);
                ShowLine(Rubber, N() - 1);
            }
            // The tread-depth text of the completion wins over the length within the status bar's pause.
            ShowCompletion();
            ShowLengthText();
        }
    });
}

void DrStairLUp()
{
    Guard("DrStairway.DrStairLUp", false, [] {
        if (Status == st_FirstSide) {
            Remove(Rubber);
            // A first side that ends near its start counts as a click and cancels the draft.
            if (Near(CursorPosMap, P(0))) {
                if (FollowStart)
                    Follow::UnmarkFollowObject();
                TerminateObj(true);
                return;
            }
            if (FollowStart)
                Follow::UnmarkFollowObject();
            ++N();
            RefreshDraft();
            // Measured from the stored points, also after a followed start, so the later sides are
            // square to the side as it really lies.
            const double angle = GetLineAngle(Masked(P(0)), Masked(P(1)));
            SinA = std::sin(angle);
            CosA = std::cos(angle);
            RefPoint = Masked(P(0));
            Status = st_WaitNext;
            ShowHintOnStatusBar(s_DragNext);
            return;
        }
        if (Status != st_Dragging)
            return;
        RemoveCompletion();
        // A press and release in nearly the same place cancels the whole stairway, at the width as
        // well as at the tread depth.
        if (Near(CursorPosMap, PressPt)) {
            TerminateObj(true);
            return;
        }
        Remove(Rubber);
        ++N();
        Status = st_WaitNext;
        ShowHintOnStatusBar(s_DragNext);
        // The count passes 2 after the length, 3 after the width and 4 after the tread depth,
        // which completes the stairway.
        if (N() == 4) {
            TerminateObj(false);
            return;
        }
        RefreshDraft();
    });
}

void DrStairCharacterFromKeyboard(uint16_t key)
{
    Guard("DrStairway.DrStairCharacterFromKeyboard", false, [key] {
        // 8 is the Backspace key; it acts only between drags, when no side is moving.
        if (key != 8 || Status != st_WaitNext)
            return;
        // The draft is taken off before the count falls, while N() still matches what was drawn.
        RemoveDraft();
        if (N() > 1)
            --N();
        // From 3 the count goes back to 2 and the width can be dragged again. From 2 only the
        // start point would be left, so the draft is dropped and the next press starts anew.
        if (N() < 2) {
            N() = 0;
            DraftMarked = false;
            Status = st_Idle;
            ObjectFinished = true;
            ShowHintOnStatusBar(s_DragFirst);
            return;
        }
        RefreshDraft();
    });
}

void TerminateObj(bool cancel)
{
    // Tells the error message how far the work had come.
    int32_t step = 0;
    try {
        RemoveAllFeedback();
        RemoveDraft();
        step = 2;
        TKmd* kmd = CurrentKmd;
        if (cancel) {
            ObjectIteration::DeselectAllObjects();
        } else if (kmd) {
            step = 3;
            // Must be read before the points are rewritten, since P(6) holds the dragged depth
            // here and becomes a tread point below. A count of 0 stores nothing.
            const int32_t n = TreadCount(Length(), Tread());
            if (n > 0) {
                step = 4;
                const TPoint p0 = Masked(P(0)), p1 = Masked(P(1)), p2 = Masked(P(2));
                // The fourth corner closes the rectangle exactly.
                const TPoint p3{int32_t(int64_t(p2.x) + p0.x - p1.x) & CoordinateMask,
                                int32_t(int64_t(p2.y) + p0.y - p1.y) & CoordinateMask};
                // Six points for the closed outline with its start repeated, and three for each of
                // the n - 1 inner treads. For n = 4 that is 15, and the loop's last index is 14.
                // CheckSize follows because the array must have room before it is filled.
                N() = uint32_t(3 * n + 3);
                LMain.CheckSize();
                P(0) = p0;
                P(1) = {p1.x, p1.y | CornerFlag};
                P(2) = {p2.x, p2.y | CornerFlag};
                P(3) = {p3.x, p3.y | CornerFlag};
                P(4) = {p0.x, p0.y | CornerFlag};
                P(5) = p0;
                // The path is back at the start here, from where the treads continue in the same
                // line.
                step = 5;
                // Out from the first long side to the second and back, tread by tread.
                for (int32_t j = 1; j < n; ++j) {
                    const TPoint a = Along(p0, p1, n, j);
                    P(uint32_t(3 * j + 3)) = a;
                    P(uint32_t(3 * j + 4)) = Along(p3, p2, n, j);
                    // Coming back to the first long side lets the path run along it to the next
                    // tread, so no stray diagonal crosses the stairway.
                    P(uint32_t(3 * j + 5)) = a;
                }
                step = 7;
                if (kmd->AppendObject(0, 0, 1, true, true)) {
                    // Read right after the append, for selecting and drawing the object just
                    // stored.
                    const uint32_t stored = MainObjectIndex.Index;
                    ObjectIteration::SelectSingleObject(stored);
                    ActObjIndex = stored;
                    if (kmd->Symbols)
                        kmd->Symbols->EditSym = kmd->Symbols->ActSym;
                    DrawTool::DrawStoredObject();
                } else {
                    ObjectIteration::DeselectAllObjects();
                }
                kmd->FlushWork();
                if (Work::UpdateToolBarHook)
                    Work::UpdateToolBarHook();
                if (Undo::UndoRedoButtonsHook)
                    Undo::UndoRedoButtonsHook();
            }
        }
        step = 8;
        Status = st_Idle;
        FirstDrawIdx = 0;
        EditSys::DraftStartIndex = 0;
        ObjectFinished = true;
        ShowHintOnStatusBar(s_DragFirst);
    } catch (const std::exception& e) {
        // The tool goes back to idle after an error too, so the next press can start a new
        // stairway.
        Status = st_Idle;
        ObjectFinished = true;
        InternalErrorMessage(QStringLiteral("DrStairway.TerminateObj ") + QString::number(step),
                             QString::fromUtf8(e.what()));
    }
}

void DrStairClose()
{
    Guard("DrStairway.DrStairClose()", false, [] {
        // A second close, or one while another tool is active, changes nothing.
        if (ActTool != 32)
            return;
        ActTool = 0;
        if (Status > st_Idle)
            TerminateObj(true);
        RemoveAllFeedback();
        Status = st_Idle;
        Work::WorkCursor(0);
        // Comes after TerminateObj, which puts up the hint for the first drag.
        ClearHintOnStatusBar();
    });
}

void Install()
{
    Work::TTool& t = Work::Tools()[32];
    t.Init = [](int32_t, bool) { DrStairInit(); };
    t.Close = DrStairClose;
    t.LDown = DrStairLDown;
    t.Move1 = DrStairMove1;
    t.Move2 = DrStairMove2;
    t.LUp = DrStairLUp;
    t.Char = DrStairCharacterFromKeyboard;
    t.HasChar = true;
    t.CharAlways = false;
    // The key is the name of the button whose enabled state IsFunctionEnabled answers.
    MenuState::FeatureQueries()[QStringLiteral("DrStairwayBtn")] = IsFunctionEnabled;
}

}
