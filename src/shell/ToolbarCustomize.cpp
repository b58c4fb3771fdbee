/*
 * Holds one fixed table of toolbars and their buttons, and uses it to move button visibility
 * between the main window's actions and the settings store. Loading takes the toolbar names from
 * the table, walks the actions really present on each bar and applies the stored flag to each.
 * Saving walks the table's buttons instead and writes the current flag of each action found. Both
 * directions use the button name as value name under the same subkey, so table, window and store
 * must agree on the names. The visibility itself lives in the actions; nothing is cached here.
 * Without a main window both directions do nothing.
 */
#include "shell/ToolbarCustomize.h"

#include <QAction>
#include <QToolBar>
#include <QWidgetAction>

#include "shell/ShellWindow.h"
#include "shell/RegistryZelk.h"
#include "languages/Strings.h"
#include "platform/PlatformRegistry.h"

namespace ToolbarCustomize {

// A literal wins over the interface strings, and a button with neither gives an empty text. The
// strings are read through their pointers at each call, so the result follows their present
// content. With both parts set they are joined by a colon: AlignHorizontalBtn gives the text of
// s_ObjectAlignObjects, then ": ", then that of s_ObjectAlignObjectsHorizontally.
QString TButton::HintText() const {
    if (Literal)
        return QString::fromUtf8(Literal);
    if (!Hint)
        return {};
    // The second part counts only beside a first one: the check above has already returned when
    // Hint is null, so a Hint2 alone would never show.
    return Hint2 ? *Hint + QStringLiteral(": ") + *Hint2 : *Hint;
}

// Each button row is name, hint, second hint, literal, in the field order of TButton. The names
// serve both to find the action in the window and as value names in the store, so a renamed button
// no longer finds the value saved under its old name.
const std::vector<TToolbarGroup>& Groups() {
    // Built on the first call and kept until the program ends, so callers may hold references into
    // it. It stores the addresses of the interface strings, not their texts, and so need not be
    // rebuilt when a text changes.
    static const std::vector<TToolbarGroup> groups = {
        {"Zelk2018StandardToolBar", "StandardToolbarGroup", &s_StandardToolbar,
         {{"NewBtn", &s_FileNew, nullptr, nullptr},
          {"OpenBtn", &s_FileOpen, nullptr, nullptr},
          {"SaveBtn", &s_FileSave, nullptr, nullptr},
          {"PrintBtn", &s_Print, nullptr, nullptr},
          {"UndoBtn", &s_FileUndo, nullptr, nullptr},
          {"RedoBtn", &s_FileRedo, nullptr, nullptr},
          {"BackgroundMapManagerBtn", &s_BackgroundMapManageDialog, nullptr, nullptr},
          {"SymbolStatusManagerBtn", &s_SymbolStatusManager, nullptr, nullptr},
          {"OpenGoogleStreetViewBtn", &s_OpenGoogleStreetView, nullptr, nullptr}}},
        {"Zelk2018EditAndDrawingToolbar", "EditAndDrawingToolbarGroup", &s_EditAndDrawingToolbar,
         {{"EditObjBtn", &s_SelectEndEditObjects, nullptr, nullptr},
          {"EditPointBtn", &s_SelectObjectAndEditVertex, nullptr, nullptr},
          {"SelectObjectsByLassoBtn", &s_SelectObjectWithLassoTool, nullptr, nullptr},
          {"NormalPtBtn", &s_ObjectNormalVertex, nullptr, nullptr},
          {"CornerPtBtn", &s_ObjectCornerVertex, nullptr, nullptr},
          {"DashPtBtn", &s_ObjectDashVertex, nullptr, nullptr},
          {"RemovePtBtn", &s_ObjectRemoveVertex, nullptr, nullptr},
          {"DirectionBtn", &s_ObjectIndicateDirection, nullptr, nullptr},
          {"RotateBtn", &s_ObjectRotate, nullptr, nullptr},
          {"CutHoleBtn", &s_ObjectCutHole, nullptr, nullptr},
          {"CutAreaBtn", &s_ObjectCutArea, nullptr, nullptr},
          {"CutLineBtn", &s_ObjectCutLine, nullptr, nullptr},
          {"MoveParallelBtn", &s_ObjectMoveParallel, nullptr, nullptr},
          {"ReshapeBtn", &s_ObjectReshape, nullptr, nullptr},
          {"CurveBtn", &s_CurveHint, nullptr, nullptr},
          {"EllipseBtn", &s_EllipseHint, nullptr, nullptr},
          {"CircleBtn", &s_CircleHint, nullptr, nullptr},
          {"RectlineBtn", &s_RectanglarLineHint, nullptr, nullptr},
          {"RectangularBtn", &s_RectangularHint, nullptr, nullptr},
          {"DrStairwayBtn", &s_StairwayMode, nullptr, nullptr},
          {"StraightBtn", &s_StraightHint, nullptr, nullptr},
          {"FreehandBtn", &s_FreehandHint, nullptr, nullptr},
          {"SketchModeBtn", &s_SketchModeHint, nullptr, nullptr},
          {"DrMultipleBtn", &s_DrMultipleHint, nullptr, nullptr},
          {"DrFillBoundedAreaBtn", &s_DrFillBoundedAreaHint, nullptr, nullptr},
          {"NumericBtn", &s_NumericHint, nullptr, nullptr},
          {"DrLaserDistanceBtn", &s_LaserRangefinder, nullptr, nullptr}}},
        {"Zelk2018EditFunctionsToolbar", "EditFunctionsToolbarGroup", &s_EditFunctionsToolbar,
         {{"DeleteBtn", &s_ObjectDelete, nullptr, nullptr},
          {"RotateByAngleBtn", &s_ObjectRotateEnterAngle, nullptr, nullptr},
          {"AlignHorizontalBtn", &s_ObjectAlignObjects, &s_ObjectAlignObjectsHorizontally, nullptr},
          {"AlignHorizontalCenteredBtn", &s_ObjectAlignObjects, &s_ObjectAlignObjectsHorizontallyCentered, nullptr},
          {"AlignVerticalBtn", &s_ObjectAlignObjects, &s_ObjectAlignObjectsVertically, nullptr},
          {"DistributeHorizontalBtn", &s_ObjectDistributeObjects, &s_ObjectAlignObjectsHorizontally, nullptr},
          {"DistributeVerticalBtn", &s_ObjectDistributeObjects, &s_ObjectAlignObjectsVertically, nullptr},
          {"CropObjectsBtn", &s_ObjectCropObjects, nullptr, nullptr},
          {"MoveParallelwithDistanceBtn", &s_MoveDuplicateParallelBySpecifiedDistance, nullptr, nullptr},
          {"InterpolateObjectsBtn", &s_InterpolateObjects, nullptr, nullptr},
          {"DuplicateBtn", &s_ObjectDuplicate, nullptr, nullptr},
          {"FillBtn", &s_ObjectFillOrMakeBorder, nullptr, nullptr},
          {"MergeBtn", &s_ObjectMerge, nullptr, nullptr},
          {"ReverseBtn", &s_ObjectReverseObject, nullptr, nullptr},
          {"ToPolylineBtn", &s_ObjectToPolyline, nullptr, nullptr},
          {"ToCurveBtn", &s_ObjectToCurve, nullptr, nullptr},
          {"ToGraphicsBtn", &s_ObjectConvertIntoGraphicObject, nullptr, nullptr},
          {"SmoothBtn", &s_TopologySmooth, nullptr, nullptr},
          {"GeneralizeBuildingsBtn", &s_TopologyGeneralizeBuildings, nullptr, nullptr},
          {"SnappingBtn", &s_SnappingHint, nullptr, nullptr},
          {"JoinBtn", &s_TopologyJoin, nullptr, nullptr},
          {"ChangeSymbolSelectedObjectsBtn", &s_ObjectChangeSymbolSelectedObjects, nullptr, nullptr},
          {"ChangeSymbolCorrespondingSymbolBtn", &s_ObjectChangeSymbolCorrespondingSymbol, nullptr, nullptr},
          {"MeasureBtn", &s_ObjectMeasure, nullptr, nullptr},
          {"InformationBtn", &s_ObjectInformation, nullptr, nullptr},
          {"AutoJoinBtn", &s_AutojoinHint, nullptr, nullptr},
          {"SelectDuplicateObjectsBtn", &s_SelectDuplicateObjects, nullptr, nullptr},
          {"SelectSelfIntersectedObjectsBtn", &s_SelectSelfIntersectedObjects, nullptr, nullptr},
          {"SelectLineTextObjectswithtooShortaLineBtn", &s_SelectLineTextObjectsWithTooShortLine, nullptr, nullptr}}},
        {"Zelk2018ViewToolbar", "ViewToolbarGroup", &s_ViewToolbar,
         {{"FindBtn", &s_ViewFindSelectedObjects, nullptr, nullptr},
          {"PanBtn", &s_ViewPan, nullptr, nullptr},
          {"PanLockedBtn", &s_PanLockedHint, nullptr, nullptr},
          {"ZoomInBtn", &s_ViewZoomIn, nullptr, nullptr},
          {"ZoomInLockedBtn", &s_ZoomInLockedHint, nullptr, nullptr},
          {"ZoomOutBtn", &s_ViewZoomOut, nullptr, nullptr},
          {"ZoomOutPrevBtn", &s_ZoomOutPrevHint, nullptr, nullptr},
          {"ZoomtoSelectedObjectsBtn", &s_ViewZoomToSelectedObjects, nullptr, nullptr},
          {"ZoomEntireBtn", &s_ViewShowEntireMap, nullptr, nullptr},
          {"ZoomPreviousBtn", &s_ZoomToPreviousView, nullptr, nullptr},
          {"ZoomNextBtn", &s_ZoomToNextView, nullptr, nullptr},
          {"ShowScreenGridBtn", &s_ShowScreenGrid, nullptr, nullptr},
          {"ShowRulersBtn", &s_ShowRulers, nullptr, nullptr},
          {"ShowRulerGuidesBtn", &s_ShowRulerGuides, nullptr, nullptr}}},
        {"Zelk2018MobileToolbar", "MobileToolbarGroup", &s_MobileToolbar,
         {{"MobileShiftBtn", &s_Shift, nullptr, nullptr},
          {"MobileCtrlBtn", &s_Ctrl, nullptr, nullptr},
          {"MobileAltBtn", &s_Alt, nullptr, nullptr},
          {"MobileTabBtn", &s_Tab, nullptr, nullptr},
          {"MobileBackspaceBtn", &s_Backspace, nullptr, nullptr},
          {"MobileEnterBtn", nullptr, nullptr, "Enter"},
          {"MobileArrowUpBtn", &s_Up, nullptr, nullptr},
          {"MobileArrowDownBtn", &s_Down, nullptr, nullptr},
          {"MobileArrowLeftBtn", &s_Left, nullptr, nullptr},
          {"MobileArrowRightBtn", &s_Right, nullptr, nullptr},
          {"MobileF2Btn", nullptr, nullptr, "F2"},
          {"MobileF3Btn", nullptr, nullptr, "F3"},
          {"MobileF4Btn", nullptr, nullptr, "F4"},
          {"MobileF5Btn", nullptr, nullptr, "F5"},
          {"MobileF6Btn", nullptr, nullptr, "F6"},
          {"MobileF7Btn", nullptr, nullptr, "F7"},
          {"MobileF8Btn", nullptr, nullptr, "F8"},
          {"MobileF9Btn", nullptr, nullptr, "F9"},
          {"MobileF10Btn", nullptr, nullptr, "F10"},
          {"MobileF11Btn", nullptr, nullptr, "F11"},
          {"MobileF12Btn", nullptr, nullptr, "F12"}}},
    };
    return groups;
}

namespace {

// Loading and saving both build their path here, which keeps them on the same subkey. The
// backslash makes it a child of the given settings key.
QString CustomizeKey(const QString& settingsKey) { return settingsKey + QStringLiteral("\\ToolbarCustomize"); }

}  // namespace

// Takes the key from the caller, while saving is tied to the program key; values saved by
// SaveToRegistry come back only when settingsKey names that same key. Actions without a stored
// value are not touched, so they keep whatever visibility they had before the call.
void LoadFromRegistry(const QString& settingsKey) {
    TShellWindow* fm = ShellWindow();
    Platform::TRegistry reg;
    // The window is tested first, so the key is not opened without one. A key that cannot be
    // opened ends the load with every button as it was.
    if (!fm || !reg.OpenKeyReadOnly(CustomizeKey(settingsKey)))
        return;
    for (const TToolbarGroup& g : Groups()) {
        // A table entry whose toolbar the window does not have is skipped, and the remaining
        // toolbars are still loaded.
        QToolBar* bar = fm->ToolBarNamed(QString::fromLatin1(g.Toolbar));
        if (!bar)
            continue;
        // Every button of the toolbar, the course buttons too; fields and separators are none.
        for (QAction* a : bar->actions()) {
            // An object name is needed because it is the value name to read. Widget actions carry
            // embedded controls such as input fields, whose visibility is not part of the
            // customisation.
            if (a->isSeparator() || qobject_cast<QWidgetAction*>(a) || a->objectName().isEmpty())
                continue;
            // The condition asks whether a value exists, not whether it is true. A stored 0
            // therefore enters the branch and hides the button, while a missing value skips it.
            if (std::optional<bool> shown = reg.ReadBool(a->objectName()))
                a->setVisible(*shown);
        }
    }
}

// Writes a value for each listed button, shown or hidden, so a button shown again overwrites its
// earlier 0. Only buttons in Groups() are written, although loading reads values for all named
// buttons on the bars; a new button must be added to the table to be saved here.
void SaveToRegistry() {
    TShellWindow* fm = ShellWindow();
    Platform::TRegistry reg;
    // Opened for writing under the program key. If that fails nothing is saved and the user gets
    // no message from here.
    if (!fm || !reg.OpenKey(CustomizeKey(RegistryZelk::ProgramKey()), true))
        return;
    // A listed button without an action in the window is passed over, and its stored value stays
    // as it is. The flag written is the action's own visible property, so a button on a toolbar
    // that is currently closed still counts as shown.
    for (const TToolbarGroup& g : Groups())
        for (const TButton& b : g.Buttons)
            if (QAction* a = fm->Action(QString::fromLatin1(b.Name)))
                reg.WriteBool(QString::fromLatin1(b.Name), a->isVisible());
    reg.CloseKey();
}

}  // namespace ToolbarCustomize
