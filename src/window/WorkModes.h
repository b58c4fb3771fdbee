// WorkModes.h — which tool a work mode starts, and the dispatch of mouse and
// key input to the running tool by its number.
#pragma once
#include <array>
#include <cstdint>
#include <functional>

namespace Work {

// The routines of one tool. A tool that is not built yet is an entry point
// whose Init sets ActTool to its number and whose Close clears it again; the
// subsystems that build a tool put their routines in.
struct TTool {
    std::function<void(int32_t purpose, bool flag)> Init;
    std::function<void()> Close, LDown, Move1, Move2, LUp;
    std::function<void(uint16_t ch)> Char;
    bool HasChar = false;      // the Char column is not "-"
    bool CharAlways = false;   // receives every typed character
};
constexpr int32_t ToolCount = 53;
// Indexed by ActTool; entries of unused numbers stay empty.
std::array<TTool, ToolCount>& Tools();
// Puts the bare entry points back into every slot.
void ResetTools();
// Puts the bare entry point back into the slot of one table tool, as its
// subsystem leaves it when it takes its routines out again.
void ResetTool(int32_t number);
// A tool ends: no tool is active, its hints leave the status bar and the
// cursor is the plain one again.
void LeaveTool();

// What decides the tool of a work mode.
struct TWorkModeContext {
    int32_t WorkMode = 17;
    int32_t LineMode = 13;
    int32_t ObjectType = 0;            // of the active symbol, the edited element or the layout object; 0 none
    uint32_t SelectedObject = 0;       // SingleSelectedObject
    uint32_t SelectedCount = 0;        // SelectedObjectCount
    uint8_t SelectedObjectType = 0;    // the type of that object (LMain)
    bool LayoutImageSelected = false;
    bool CourseSetting = false;
    bool CourseSelected = false;
    int32_t PreferredDrawingTool = 0;  // of the active symbol
    bool NotSymEditorOrEditLayout = true;
    int32_t LineModeBeforeSketch = 0;
};
// The tool to start (0 none: fall back to the edit tool in work mode 17) with
// its purpose and flag, and the work and line mode it leaves behind.
struct TToolStart {
    int32_t Tool = 0;
    int32_t Purpose = 0;
    bool Flag = false;
    int32_t WorkMode = 17;
    int32_t LineMode = 13;
};
TToolStart ToolForWorkMode(const TWorkModeContext& c);

// Starts the tool WorkMode selects; nothing while a tool runs or a command works.
void InitWorkMode();
// Ends the running tool.
void CloseWorkMode();
// A processed mouse move, before and after the new position is set.
void WorkMove1();
void WorkMove2();
// The other events of the running tool; each does nothing where the tool has no routine.
void WorkLDown();
void WorkLUp();
// A typed character; only tools marked "always" take it unless forced.
void WorkChar(uint16_t ch, bool forced);

// The context the program's state gives now; the symbol box and editors
// install the parts they own.
inline std::function<void(TWorkModeContext&)> FillWorkModeContextHook;
// Menus and tool buttons follow the state; the main window installs it.
inline std::function<void()> UpdateToolBarHook;

}
