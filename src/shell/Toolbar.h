// Toolbar.h — the tool buttons in step with the current document: which are
// enabled, which work-mode button is pressed, which course-object buttons
// exist, whether the numeric toolbar shows, which feature menus are visible.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <QString>

#include "document/WorkState.h"

namespace Toolbar {

// What the update needs to know of the current document. The document window
// and the features fill it; a field they do not know stays at its default.
struct TToolbarInput {
    bool MapOpen = false;
    bool SymEditor = false;
    bool EditLayout = false;
    bool LayoutImageSelected = false;
    bool IsPreview = false;
    bool UndoAvailable = false;
    bool RedoAvailable = false;
    bool ShowRulers = false;
    bool ShowRulerGuides = false;
    int32_t EditObjectIndex = 0;
    int32_t EditObjectType = 0;     // 1 point, 2 line, 3 area, 4 text, 6 line text ...
    int32_t SelectionCount = 0;
    int32_t SelectedHoleStart = 0;
    bool AreaBorderOn = false;      // the edit object's area symbol draws its border
    bool IsCutCircle = false;       // the edit object is a point of one circle
    bool OneSymbolSelected = false;
    int32_t ZoomListCount = 0;
    int32_t ZoomListIndex = 0;
    int32_t ViewMode = 0;
    bool IsCourseSetting = false;
    bool IsNotExportedCourseMap = false;
    // Course symbols of the document's standard that exist in it.
    bool CsStartFinishControlExist = false;
    bool CsMarkedRouteExists = false;
    bool CsOutOfBoundsBoundaryExists = false;
    bool CsOutOfBoundsAreaExists = false;
    bool CsCrossingPointExists = false;
    bool CsForbiddenRouteExists = false;
    bool CsControlDescriptionExists = false;
    // The course-object button of the active symbol ("" the control button).
    QString ActiveCourseSymbolButton;
    bool SketchToolbarVisible = false;
    bool SketchAutoDetectAvailable = false;  // symbol set ISOM 2017 or ISSprOM 2019
    bool SketchHidden = false;
    bool SketchHasFeatures = false;
    bool SketchAutoDetect = false;
    // Answers of the features' enabling queries, by button name; a button
    // not listed is disabled.
    std::map<QString, bool> FeatureEnabled;
    int32_t WorkMode = 0;
};

struct TButtonState {
    std::optional<bool> Enabled;
    std::optional<bool> Down;
    std::optional<bool> Visible;
};

struct TToolbarState {
    std::map<QString, TButtonState> Buttons;
    std::map<QString, bool> MenusVisible;
    std::optional<bool> NumericToolbarVisible;
    std::optional<bool> DraftSliderVisible;
    std::optional<bool> LaserWindowVisible;
    QString CutLineHintKey;           // "s_CutBorderLineHint" or "s_CutHint"
    int32_t WorkMode = 0;             // corrected work mode
};

// The state of all toolbars for the given facts.
TToolbarState ComputeToolbarState(const TToolbarInput& in);

// The facts of the current document (CurrentKmd) and of the program-wide
// edit state, with the answers of the features' enabling queries.
TToolbarInput DocumentInput();

// Brings the main window's toolbars in line: asks InputHook for the facts
// (DocumentInput when none is installed), computes, writes the corrected work
// mode back, hands the state to ApplyHook and runs what follows from it (draft
// slider values, numeric toolbar fields, Cut/Copy/Paste keys, rangefinder window).
void UpdateToolBar();
inline std::function<TToolbarInput()> InputHook;
inline std::function<void(const TToolbarState&)> ApplyHook;
// The symbol editor refreshes its controls after each update while it is
// open; it installs itself here once it exists.
inline std::function<void()> UpdateSymEditControlsHook;
// Brings floating toolbars that lie off the desktop back; the main window installs it.
inline std::function<void()> CheckFloatingToolbarsHook;
// The draft slider and the numeric toolbar follow the open map's state after
// each update; the main window installs it.
inline std::function<void(const TToolbarState&)> MapPanelsHook;

// The course-object buttons shown for the document's symbol set.
void UpdateCsToolbarIcons();
// Undo and redo buttons after a change of the undo ring.
void UpdateUndoRedoButtons();
// Hides the buttons the toolbar customisation does not offer, then the course buttons.
void HideUnusedToolbarButtons();
// The sketch toolbar shows neither option indicator nor handle; Qt toolbars have
// neither, so nothing is left to do.
inline void UpdateSketchToolbarOptions() {}

// Modifier keys latched on the mobile toolbar: the document window's
// toggles themselves, not copies of them.
inline bool& MobileShiftLatched = ShiftToggle;
inline bool& MobileCtrlLatched = CtrlToggle;
inline bool& MobileAltLatched = AltToggle;
// Raises latched Shift and Ctrl (the object-editing tool starts).
void ReleaseMobileShiftCtrl();
// Raises a latched Alt and clicks it, which releases the latch.
void ReleaseMobileAlt();
// The main window's buttons by name: raise (setChecked false), press and click.
inline std::function<void(const QString& button)> RaiseButtonHook;
inline std::function<void(const QString& button)> PressButtonHook;
inline std::function<void(const QString& button)> ClickButtonHook;

// Forgets the stored toolbar positions, so the next start uses the design
// positions; with showMessage tells the user to restart.
void ResetToolbarPositions(bool showMessage);
inline bool ToolbarPositionsReset = false;
// The registry key of the toolbar positions.
QString ToolbarPositionsKey();

// The work-mode button pressed for a work mode; "" none.
QString WorkModeButton(int32_t workMode, const QString& activeCourseSymbolButton);

}  // namespace Toolbar
