// DrText.cpp — the text tool.
#include "tools/DrText.h"

#include <cmath>
#include <cstdlib>

#include "coords/Scale.h"
#include "document/Check.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "geometry/Calc.h"
#include "symbols/SymbolSys.h"
#include "tools/DrawServices.h"
#include "tools/DrawTool.h"
#include "tools/EditFeedback.h"
#include "tools/WrText.h"
#include "window/Work.h"
#include "window/WorkModes.h"

using namespace Calc;

namespace DrText {

namespace {

// What Move2 drew, so that Move1 removes exactly that.
struct TShown {
    // Holds the TextToolState that was current when the feedback was drawn; 0 means nothing is on
    // the screen.
    int32_t State = 0;
    LRect Rect{};
    TPoint A{}, B{};
};
TShown Shown;

// Drawing the same lines a second time takes them away, so this one method both shows and removes.
// It reads only Shown, never the live TextRect or TextDirPt, which may have moved on since.
void DrawShown()
{
    if (Shown.State == 1) {
        const LRect& r = Shown.Rect;
        const TPoint c[4] = {{r.x1, r.y1}, {r.x2, r.y1}, {r.x2, r.y2}, {r.x1, r.y2}};
        // The modulo closes the box: for i = 3 the line runs from c[3] back to c[0].
        for (int i = 0; i < 4; ++i)
            EditSys::DrawEditLine(c[i], c[(i + 1) % 4]);
    } else if (Shown.State == 2) {
        EditSys::DrawEditLine(Shown.A, Shown.B);
    }
}
// Resetting Shown after the second drawing makes a repeated call harmless, because State 0 draws
// nothing.
void RemoveShown()
{
    DrawShown();
    Shown = {};
}
// Overwrites Shown, so the old feedback must be removed first or its lines could no longer be
// erased.
void Show()
{
    Shown.State = TextToolState;
    Shown.Rect = TextRect;
    Shown.A = TextAnchorPt;
    Shown.B = TextDirPt;
    DrawShown();
}

bool EditLayout() { return CurrentKmd && CurrentKmd->EditLayout; }
const TBaseSym* ActiveSymbol() { return CurrentKmd && CurrentKmd->Symbols ? CurrentKmd->Symbols->ActSym : nullptr; }

// LMain is tested only while typing is on, since only then does it hold the text being typed.
bool InsideText()
{
    return IsTextWriting && (Check::CheckArea(CursorPosMap, LMain) || Check::CheckLine(CursorPosMap, LMain));
}

TPoint Masked(const TPoint& p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }

// LMain as a new text of the active symbol (layout editing keeps its own symbol).
void InitText(uint8_t otp, uint32_t count)
{
    // Read before the header is cleared, since in layout editing the number comes from LMain
    // itself.
    const int32_t sym = EditLayout() ? LMain.Sym : (ActiveSymbol() ? ActiveSymbol()->SymNum : symGraphicObject);
    LMain.ClearObjectHeader();
    LMain.Init(sym, otp, count, 0);
    LMain.Text.clear();
    LMain.nText = 0;
}

// All five coordinates start at the same place, the clicked point or the anchor.
void PointText(const TPoint& at)
{
    InitText(otUnformattedText, 5);
    for (uint32_t i = 0; i < 5; ++i)
        LMain.Poly[i] = Masked(at);
}

// Zeroes the element just behind the nItem coordinates, where the text begins; CheckSize has to
// come before this write past the last coordinate.
void ClearSlotAfterLast()
{
    LMain.CheckSize();
    LMain.Poly[LMain.nItem] = TPoint{0, 0};
}

}

void DrTextInit()
{
    DrawTool::Guard("DrText.DrTextInit", false, [] {
        ActTool = 10;
        TextToolState = 0;
        // Forgotten without drawing, so old lines are not toggled onto the screen.
        Shown = {};
        if (!EditLayout() && CurrentKmd && CurrentKmd->Symbols)
            CurrentKmd->Symbols->EditSym = CurrentKmd->Symbols->ActSym;
        // Decided when the tool starts; the press then uses it to choose between dragging a box
        // and dragging a direction.
        TextAngleMode = !EditLayout() && ActiveSymbol() && ActiveSymbol()->IsRotatedSymbol();
        Work::WorkCursor(TextAngleMode ? 27 : 26);
    });
}

void DrTextClose()
{
    DrawTool::Guard("DrText.DrTextClose", false, [] {
        // If another tool has become active, its ActTool value and cursor must stay untouched.
        if (ActTool != 10)
            return;
        RemoveShown();
        if (IsTextWriting)
            WrText::WrTextClose();
        TextToolState = 0;
        ActTool = 0;
        Work::WorkCursor(0);
    });
}

void DrTextLDown()
{
    DrawTool::Guard("DrText.DrTextLDown", false, [] {
        // A press inside the text belongs to the text writer. A press outside ends the typing and
        // then goes on below, so the same press already starts the next text.
        if (IsTextWriting) {
            if (InsideText()) {
                WrText::WrTextLdown();
                return;
            }
            WrText::WrTextClose();
        }
        // A further press during a drag is ignored, which keeps the first corner or anchor.
        if (TextToolState != 0)
            return;
        if (TextAngleMode) {
            // Both points start equal, so a release without movement measures distance 0 and sets
            // no angle.
            TextAnchorPt = TextDirPt = Masked(CursorPosMap);
            TextToolState = 2;
        } else {
            const TPoint p = Masked(CursorPosMap);
            // The first corner stays fixed while x2 and y2 follow the cursor, so the rectangle may
            // be inverted until LUp normalizes it.
            TextRect = LRect{p.x, p.y, p.x, p.y};
            TextToolState = 1;
        }
    });
}

void DrTextMove1()
{
    DrawTool::Guard("DrText.DrTextMove1", true, [] {
        if (InsideText()) {
            Work::WorkCursor(41);
            WrText::WrTextMove1();
            return;
        }
        Work::WorkCursor(TextAngleMode ? 27 : 26);
        // Takes the feedback away before the move; Move2 draws it again at the new position.
        RemoveShown();
    });
}

void DrTextMove2()
{
    DrawTool::Guard("DrText.DrTextMove2", true, [] {
        if (InsideText()) {
            WrText::WrTextMove2();
            return;
        }
        const TPoint p = Masked(CursorPosMap);
        if (TextToolState == 1) {
            TextRect.x2 = p.x;
            TextRect.y2 = p.y;
            // Does nothing if Move1 has already removed the lines; otherwise it erases them at
            // their old place, although TextRect has already changed.
            RemoveShown();
            Show();
        } else if (TextToolState == 2) {
            TextDirPt = p;
            RemoveShown();
            Show();
        }
    });
}

void DrTextLUp()
{
    DrawTool::Guard("DrText.DrTextLUp", false, [] {
        if (IsTextWriting) {
            WrText::WrTextLUp();
            return;
        }
        if (TextToolState == 1) {
            RemoveShown();
            TextToolState = 0;
            // Comes before LMain is rebuilt, as for any new object; index 0 stands for an object
            // that does not exist yet.
            PrepareObjectChange(0, 0);
            ObjectIteration::DeselectAllObjects();
            // The width is measured on the screen, so the same map distance can be a click or a
            // box depending on the zoom. A width of 11 pixels gives a point text, 12 gives a box.
            const QPoint a = Zelk2ScreenPoint(TPoint{TextRect.x1, TextRect.y1});
            const QPoint b = Zelk2ScreenPoint(TPoint{TextRect.x2, TextRect.y2});
            // Only the width counts: a tall narrow drag is a click.
            if (std::abs(b.x() - a.x()) < MinBoxWidthPx) {
                PointText(TPoint{TextRect.x1, TextRect.y1});
            } else {
                InitText(otFormattedText, 4);
                // A drag to the left leaves x2 smaller than x1; normalizing a copy gives the four
                // corners the same order for every drag direction.
                LRect r = TextRect;
                LRectNormalize(r);
                LMain.Poly[0] = TPoint{r.x1, r.y1};
                LMain.Poly[1] = TPoint{r.x2, r.y1};
                LMain.Poly[2] = TPoint{r.x2, r.y2};
                LMain.Poly[3] = TPoint{r.x1, r.y2};
            }
            ClearSlotAfterLast();
            AppendTextObject();
        } else if (TextToolState == 2) {
            PrepareObjectChange(0, 0);
            RemoveShown();
            PointText(TextAnchorPt);
            const QPoint a = Zelk2ScreenPoint(TextAnchorPt);
            const QPoint b = Zelk2ScreenPoint(TextDirPt);
            const int32_t limit = DrawTool::DpiAwarePx(AngleDragPx);
            // One axis beyond the limit is enough, and the limit itself does not count: at scale
            // 1, 16 pixels set no angle and 17 do. The angle is converted from radians to tenths
            // of a degree, so a quarter turn is stored as 900.
            if (std::abs(b.x() - a.x()) > limit || std::abs(b.y() - a.y()) > limit)
                LMain.Ang = int16_t(std::lround(GetLineAngle(TextAnchorPt, TextDirPt) * 1800.0 / M_PI));
            ClearSlotAfterLast();
            AppendTextObject();
        }
        TextToolState = 0;
    });
}

void AppendTextObject()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || !kmd->AppendObject(0, 0, 1, true, true))
        return;
    const uint32_t l = MainObjectIndex.Index;
    // Holding Shift suppresses the course-object dialog. On refusal the object just appended is
    // deleted again and no typing starts.
    if (DrawServices::CheckAndAddCsObjectCommand(!ShiftDown)) {
        ObjectIteration::SelectSingleObject(l);
        ActObjIndex = l;
        EditSys::UpdateRect(MainObjectIndex.rc);
        if (Undo::UndoRedoButtonsHook)
            Undo::UndoRedoButtonsHook();
        // The typing that follows is a change of its own, from the empty text on.
        PrepareObjectChange(l, 0);
        WrText::WrTextInit();
    } else {
        kmd->DeleteObject(l);
    }
    kmd->FlushWork();
}

void DrTextChar(uint16_t ch)
{
    // Characters are dropped while a box or direction is being dragged.
    DrawTool::Guard("DrText.DrTextChar", false, [ch] {
        if (IsTextWriting && TextToolState == 0)
            WrText::WrTextAddChar(ch);
    });
}

void Install()
{
    // The slot must match the ActTool value 10 that Init sets and Close tests.
    Work::TTool& t = Work::Tools()[10];
    t.Init = [](int32_t, bool) { DrTextInit(); };
    t.Close = DrTextClose;
    t.LDown = DrTextLDown;
    t.Move1 = DrTextMove1;
    t.Move2 = DrTextMove2;
    t.LUp = DrTextLUp;
    t.Char = DrTextChar;
    t.HasChar = true;
    t.CharAlways = false;
}

}
