// Commands.h — how every command of the main window runs: one at a time,
// inside the working bracket, and how the tool buttons switch the tool.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <vector>
#include <QString>

#include "document/Files.h"
#include "document/ObjectIteration.h"
#include "document/WorkState.h"

// Program-wide state the commands read.
// The single selected object under the name the toolbar gives it.
inline uint32_t& EditObjectIndex = SingleSelectedObject;
inline int32_t SavedWorkMode = 0;
inline int32_t LineModeBeforeSketch = 0;
inline int32_t AltReturnWorkMode = 0;
inline bool StartupFilesPending = false;

// Starting and ending the interactive tools belongs to the document window;
// until it installs its own, the bare bracket is used.
class TToolDispatcher {
public:
    virtual ~TToolDispatcher() = default;
    virtual void CloseWorkMode() {}
    virtual void InitWorkMode();
    virtual void SetWorking();
    virtual void ReleaseWorking();
    virtual void DeselectAllObjects() { SelectedObjectCount = 0; }
};
TToolDispatcher& Dispatcher();
// nullptr restores the bare one.
void SetDispatcher(TToolDispatcher* dispatcher);

namespace Main {
// A paint or a command is under way: no other command may start.
bool IsBusy();
}  // namespace Main

namespace Commands {

// Frame of a command: busy test, working bracket around the action. The
// bracket is closed also when the action throws, so the program never stays
// busy; the failure is reported as `where`. A command given while only the
// map paints waits and runs once the paint is over.
void RunCommand(const QString& where, const std::function<void()>& action);
// A tool button: ends the running tool and starts the one of the new mode.
// lineMode < 0 leaves the line mode; cancelAltReturn drops a pending return
// from a temporary Alt switch.
void RunTool(int32_t workMode, int32_t lineMode, bool cancelAltReturn = false);
// A selection tool: clears a multiple selection when coming from another
// selection tool, unless Shift is held.
void RunSelectTool(int32_t workMode, bool lasso);
// A view switch: no working bracket, no tool restart.
void RunView(const std::function<void()>& action);

// The tool buttons: handler name, work mode, line mode (-1 unchanged),
// whether a pending Alt return is cancelled, kind.
enum class TToolKind { Tool, Select, CourseObject, ComposeCourse, Sketch, StreetView };
struct TToolRow {
    const char* Button;   // "" for the pop-up's draw item
    const char* Items;    // menu items serving the same handler, comma separated
    const char* Handler;
    TToolKind Kind;
    int32_t WorkMode;
    int32_t LineMode;
    bool CancelAltReturn;
};
const std::vector<TToolRow>& ToolRows();
// The row of a tool button or menu item; nullptr when it is none.
const TToolRow* FindTool(const QString& name);
// Runs the handler of a tool row.
void StartTool(const TToolRow& row);

// The symbol box makes a symbol number the active symbol; it installs itself here.
inline std::function<void(int32_t symbolNumber)> SelectSymbolByNumberHook;
// The course symbol number a course-object button stands for; 0 none.
int32_t CourseButtonSymbolNumber(const QString& button);
// The sketch layer shows itself and its toolbar; the main window installs it.
inline std::function<void()> ShowSketchLayerHook;
inline std::function<bool()> SketchToolbarVisibleHook;
// At the first paint: offer to reopen unsaved work, open the file or run the
// script of the command line. The document subsystem installs it.
inline std::function<void()> InitFilesHook;
// The first paint of the main window: runs InitFilesHook once in the working
// bracket; while busy it waits for a later paint.
void FirstPaint();

// View modes: 0 normal, 1 spot colours, 2 draft, 3 draft with background
// favourites only.
struct TViewModeState {
    int32_t Mode = 0;
    bool HatchAreas = false;
    bool HasSpotColors = false;
    bool DraftSliderVisible = false;
    bool FileChanged = false;
};
// Sets the mode; returns whether the draft slider's visibility changed.
bool SetViewMode(TViewModeState& s, int32_t mode);
// The next mode of the view-mode loop (bits of loopMask: 1 normal, 2 spot,
// 4 draft, 8 favourites).
int32_t NextLoopViewMode(int32_t current, int32_t loopMask, bool hasSpotColors);
// The view-mode state of the current document until the document window keeps its own.
TViewModeState& CurrentViewMode();

// The features' commands by menu item name. A feature registers its entry
// point here; an item whose feature is not there yet runs an empty action.
std::map<QString, std::function<void()>>& FeatureCommands();
void FeatureCommand(const QString& item);
// Commands that run their own frame instead: a question before it, or an
// action after an empty bracket. The item runs this instead of the frame.
std::map<QString, std::function<void()>>& OwnFrameCommands();

}  // namespace Commands
