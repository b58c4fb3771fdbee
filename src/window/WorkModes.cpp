/*
 * Turns the current work mode into a running tool and passes mouse and key events on to it.
 * InitWorkMode collects the program's state into a context, ToolForWorkMode decides from that
 * context alone, and the Init of the chosen table slot runs with a purpose and a flag. ActTool
 * ties the parts together: a bare Init sets it, a bare Close clears it, and the event routines use
 * it to find the slot. Because InitWorkMode returns at once while ActTool is not 0, the running
 * tool has to end before another can start.
 */
#include "window/WorkModes.h"

#include <QString>

#include "shell/NonModalForms.h"
#include "shell/RightBox.h"
#include "background/StreetView.h"
#include "course/Cs.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/WorkState.h"
#include "document/Files.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "tools/Snapping.h"
#include "window/ViewCommands.h"
#include "window/Work.h"

namespace Work {

namespace {

std::array<TTool, ToolCount> ToolTable;
// Tools() fills the table on its first call. A direct ResetTools() sets this as well, so a later
// Tools() does not wipe routines installed since.
bool ToolTableReady = false;

// Tool numbers with routines; the Char column: 0 "-", 1 conditional, 2 always.
struct TToolRow {
    int32_t Number;
    int Char;
};
// The numbers index ToolTable unchecked, so each must stay below ToolCount.
constexpr TToolRow ToolRows[] = {
    {1, 2},  {2, 1},  {3, 1},  {5, 1},  {6, 1},  {7, 1},  {8, 1},  {9, 0},  {10, 1}, {11, 0}, {12, 1},
    {13, 1}, {14, 0}, {15, 0}, {16, 0}, {17, 0}, {19, 2}, {21, 0}, {22, 2}, {24, 2}, {25, 2}, {26, 1},
    {27, 0}, {28, 0}, {29, 0}, {31, 1}, {32, 1}, {33, 0}, {34, 0}, {35, 0}, {49, 2}, {50, 0}, {51, 0},
    {52, 0},
};

void SetBareTool(TTool& t, const TToolRow& row) {
    const int32_t n = row.Number;
    t = TTool();
    t.Init = [n](int32_t, bool) { ActTool = n; };
    t.Close = [n] {
        // Clears only its own number: closing a tool that is no longer the active one leaves the
        // active one alone.
        if (ActTool == n)
            ActTool = 0;
    };
    t.HasChar = row.Char > 0;
    t.CharAlways = row.Char == 2;
}

}

std::array<TTool, ToolCount>& Tools() {
    if (!ToolTableReady)
        ResetTools();
    return ToolTable;
}

void ResetTools() {
    ToolTableReady = true;
    // Empties the slots without a row too, and drops whatever routines subsystems had installed.
    for (TTool& t : ToolTable)
        t = TTool();
    for (const TToolRow& row : ToolRows)
        SetBareTool(ToolTable[size_t(row.Number)], row);
    ToolTable[34].Init = [](int32_t, bool) {
        MapGoogleStreetView::Init();
        ActTool = 34;
    };
    // The pan and zoom tool lies over the tool before it; ending it ends that one too.
    TTool& pan = ToolTable[1];
    pan.Init = [](int32_t, bool) { View::PanModeInit(); };
    pan.Close = [] {
        View::PanModeClose();
        // PanModeClose runs first, and ActTool is read after it. The test for more than 1 keeps
        // this Close from calling itself without end.
        if (ActTool > 1 && ActTool < ToolCount && ToolTable[size_t(ActTool)].Close)
            ToolTable[size_t(ActTool)].Close();
    };
    pan.LDown = [] { View::PanModeLDown(); };
    pan.Move1 = [] { View::PanModeMove1(); };
    pan.Move2 = [] { View::PanModeMove2(); };
    pan.LUp = [] { View::PanModeLUp(); };
    pan.Char = [](uint16_t ch) { View::PanModeChar(ch); };
    // Both ruler guides start through one Init, which picks the tool by work mode.
    ToolTable[28].Init = ToolTable[29].Init = [](int32_t, bool) { ActTool = WorkMode == 42 ? 28 : 29; };
}

// Does not call the tool's Close; it only resets the shared state.
void LeaveTool() {
    ClearHintOnStatusBar();
    ActTool = 0;
    ClearRightTempHintOnStatusBar();
    WorkCursor(0);
}

// A number without a row changes nothing, so the scan also guards the index.
void ResetTool(int32_t number) {
    for (const TToolRow& row : ToolRows)
        if (row.Number == number)
            SetBareTool(Tools()[size_t(number)], row);
}

// Reads only the context and changes no globals; the caller stores the modes it returns. Modes 17
// to 49 are settled first, whatever the object type. Tool stays 0 where no branch starts one.
TToolStart ToolForWorkMode(const TWorkModeContext& c) {
    TToolStart s;
    s.WorkMode = c.WorkMode;
    s.LineMode = c.LineMode;
    const int32_t T = c.ObjectType;
    const bool sel = c.SelectedObject != 0;
    auto start = [&s](int32_t tool, int32_t purpose = 0, bool flag = false) {
        s.Tool = tool;
        s.Purpose = purpose;
        s.Flag = flag;
    };
    // Cut area and reshape draw their line with the drawing method.
    auto cutArea = [&](int32_t purpose) {
        // Line modes 9 and 10 give the same start here, and an unlisted one still draws with tool
        // 3. Line mode 8, for example, gives tool 3 with the flag set.
        switch (s.LineMode) {
        case 7: start(3, purpose, false); break;
        case 9: case 10: start(5, purpose, false); break;
        case 13: start(8, purpose); break;
        default: start(3, purpose, true); break;
        }
    };
    const int32_t wm = c.WorkMode;
    if (wm >= 17 && wm <= 49) {
        // The earlier line mode is put back even when nothing is selected, and it goes back to the
        // caller in the result.
        if ((wm == 20 || wm == 21 || wm == 45) && (s.LineMode == 50 || s.LineMode == 51))
            s.LineMode = c.LineModeBeforeSketch;
        switch (wm) {
        case 17: case 18: start(13); break;
        case 19:
            if (sel)
                start(c.SelectedObjectType == 1 ? 17 : 16);
            break;
        case 20:
            if (sel)
                cutArea(1);
            break;
        case 21:
            if (!sel)
                break;
            // Unlike cutArea, this tells 9 from 10 by the flag, and an unlisted line mode starts
            // nothing even with an object selected.
            switch (s.LineMode) {
            case 6: case 7: start(3, 2, false); break;
            case 8: start(3, 2, true); break;
            case 9: start(5, 2, false); break;
            case 10: start(5, 2, true); break;
            case 11: start(6, 2); break;
            case 12: start(7, 2); break;
            case 13: start(8, 2); break;
            default: break;
            }
            break;
        case 22:
            if (sel || c.SelectedCount > 0)
                start(14);
            break;
        case 23:
            // Objects or layout images, not both.
            if ((c.SelectedObject != 0 || c.SelectedCount != 0) != c.LayoutImageSelected)
                start(15, 5);
            break;
        case 24: case 25: case 26: case 27:
            // Modes 24 to 27 become purposes 1 to 4; purposes 5 and 6 belong to modes 23 and 33.
            if (sel)
                start(15, wm - 23);
            break;
        case 33:
            if (sel)
                start(15, 6);
            break;
        case 34: start(21, 0); break;
        case 35: start(21, 1); break;
        case 36: start(21, 3); break;
        case 37: start(19); break;
        case 38: start(24); break;
        case 39: start(22); break;
        case 40: start(25); break;
        case 41: start(27); break;
        case 42: start(28); break;
        case 43: start(29); break;
        case 45:
            if (sel)
                cutArea(3);
            break;
        case 46: start(33); break;
        case 47: start(34); break;
        case 48: start(35); break;
        case 49: start(49, 0); break;
        default: break;   // 28 to 32 and 44 start nothing
        }
        return s;
    }
    // Without a selected course, mode 3 falls through to the object type branches, where type 1
    // still gets tool 2.
    if (wm == 3 && c.CourseSelected) {
        start(2);
    } else if (wm == 4) {
        if (T == 1) {
            start(2);
        } else if (T == 2 || T == 3) {
            // The symbol's preference overrides the line mode: preference 5 with line mode 13
            // gives line mode 8, so tool 3 starts with the flag set. With a preference outside 1
            // to 10 the line mode stays, and only 8 or 13 starts a tool.
            if (c.PreferredDrawingTool >= 1 && c.PreferredDrawingTool <= 3)
                s.LineMode = 13;
            else if (c.PreferredDrawingTool >= 4 && c.PreferredDrawingTool <= 10)
                s.LineMode = 8;
            if (s.LineMode == 8)
                start(3, 0, true);
            else if (s.LineMode == 13)
                start(8, 0);
        } else if (T == 4 || T == 5) {
            start(10);
        }
    } else if (wm == 6) {
        start(12, 0);
    } else if ((wm == 50 || wm == 51) && c.NotSymEditorOrEditLayout) {
        start(wm);
    } else if (wm == 52) {
        if (T == 2 || T == 3)
            start(52);
    } else if (T == 1) {
        start(wm == 5 ? 9 : wm == 14 ? 26 : wm == 15 ? 31 : 2);
    } else if (T == 2 || T == 3 || T == 6) {
        switch (wm) {
        case 5: start(9); break;
        case 7: start(3, 0, false); break;
        case 8: start(3, 0, true); break;
        case 9: start(5, 0, false); break;
        case 10: start(5, 0, true); break;
        case 11: start(6, 0); break;
        case 12: start(7, 0); break;
        case 13: start(8, 0); break;
        case 15: start(31); break;
        case 16:
            if (T == 2) {
                start(32);
            } else {
                // Tool 32 is for type 2 only. Types 3 and 6 switch to mode 9, and the result
                // carries that mode so the program's state matches the tool.
                s.WorkMode = 9;
                start(5, 0, false);
            }
            break;
        default: break;
        }
    } else if (T == 4 || T == 5) {
        start(10);
    } else if (T == 7) {
        start(11);
    }
    return s;
}

void InitWorkMode() {
    try {
        if (ActTool != 0 || (MapIsOpen && Working))
            return;
        // Comes before the map test, so the menus and buttons are updated even with no map open.
        if (UpdateToolBarHook)
            UpdateToolBarHook();
        if (!MapIsOpen)
            return;
        ReleaseEditDC();
        TWorkModeContext c;
        c.WorkMode = WorkMode;
        c.LineMode = LineMode;
        c.SelectedObject = SingleSelectedObject;
        c.SelectedCount = SelectedObjectCount;
        // The cut tool picks the circle cut for a point: the selected one is in LMain.
        if (SingleSelectedObject != 0)
            c.SelectedObjectType = LMain.Otp;
        c.LayoutImageSelected = IsLayoutImageSelectedHook && IsLayoutImageSelectedHook();
        // Runs after the fields above are filled, so what it writes wins. If ObjectType stays 0,
        // mode 8, for example, starts no tool and the fallback below applies.
        if (FillWorkModeContextHook)
            FillWorkModeContextHook(c);
        const TToolStart s = ToolForWorkMode(c);
        // Stored before Init runs, because the shared Init of tools 28 and 29 reads WorkMode.
        WorkMode = s.WorkMode;
        LineMode = s.LineMode;
        if (s.Tool > 0 && s.Tool < ToolCount && Tools()[size_t(s.Tool)].Init)
            Tools()[size_t(s.Tool)].Init(s.Purpose, s.Flag);
        // Tests ActTool, not s.Tool, so an Init that left no tool active also ends in the
        // fallback. The buttons are updated again because the mode has changed.
        if (ActTool == 0) {
            WorkMode = 17;
            if (UpdateToolBarHook)
                UpdateToolBarHook();
            if (Tools()[13].Init)
                Tools()[13].Init(0, false);
        }
        // An open tool window or print or export panel keeps the keyboard.
        if (!NonModalForms::IsOneNonModalFormsVisible() && !RightBox::IsPrintOrExportPanelVisible())
            FocusActiveWorkWindow();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Work.InitWorkMode"), QString::fromUtf8(e.what()));
    }
}

// WorkMode and LineMode are not reset here.
void CloseWorkMode() {
    try {
        if (!MapIsOpen)
            return;
        if (ActTool > 0 && ActTool < ToolCount && Tools()[size_t(ActTool)].Close)
            Tools()[size_t(ActTool)].Close();
        // The course box's object panel keeps some edits until the tool closes.
        if (CsBoxListener && CurrentKmd && CurrentKmd->Cs && CurrentKmd->Cs->IsCourseSetting)
            CsBoxListener->SaveDataToParamaterStrings();
        Snapping::ResetSnapping();
        ReleaseEditDC();
        WorkCursor(0);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Work.CloseWorkMode"), QString::fromUtf8(e.what()));
    }
}

namespace {
// Null for 0 and for numbers outside the table; callers test it before looking for a routine.
const TTool* RunningTool() {
    if (ActTool <= 0 || ActTool >= ToolCount)
        return nullptr;
    return &Tools()[size_t(ActTool)];
}
}

// The slot is looked up anew for each event, so after a tool change the next event goes to the new
// tool.
void WorkMove1() {
    if (const TTool* t = RunningTool(); t && t->Move1)
        t->Move1();
}

void WorkMove2() {
    if (const TTool* t = RunningTool(); t && t->Move2)
        t->Move2();
}

void WorkLDown() {
    if (const TTool* t = RunningTool(); t && t->LDown)
        t->LDown();
}

void WorkLUp() {
    if (const TTool* t = RunningTool(); t && t->LUp)
        t->LUp();
}

void WorkChar(uint16_t ch, bool forced) {
    const TTool* t = RunningTool();
    // A tool with 1 in the Char column, such as 3, gets a character only when forced; one with 2,
    // such as 1, gets it either way. A slot with no Char routine ignores it.
    if (t && t->HasChar && t->Char && (t->CharAlways || forced))
        t->Char(ch);
}

}
