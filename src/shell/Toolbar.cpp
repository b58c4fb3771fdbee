/*
 * Decides which toolbar buttons, menus and tool windows are enabled, pressed or visible, and hands
 * the result to the window through hooks. The facts are first gathered from the globals and the
 * current map into a plain input record, or supplied by a hook in their place, and a computation
 * that reads nothing but this record turns them into a state. That state is sparse: a property
 * nobody wrote holds no value, so a small update can carry just the few buttons it is about. The
 * full update also writes the resulting work mode back to the global before the window gets the
 * state, since the computation may replace a mode whose tool is not available. The steps that need
 * an open map come after that.
 */
#include "shell/Toolbar.h"

#include <exception>
#include <initializer_list>
#include "shell/Commands.h"
#include "shell/MenuState.h"
#include "shell/RegistryZelk.h"
#include "shell/ShortCut.h"
#include "languages/Strings.h"
#include "background/StreetView.h"
#include "course/Cs.h"
#include "devices/LaserDistanceMeter.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "platform/PlatformRegistry.h"
#include "reports/Db.h"
#include "symbols/SymbolSys.h"
#include "print/PrintDlg.h"
#include "document/Merge.h"
#include "document/CropObjects.h"
#include "sketch/SketchLayer.h"
#include "document/Undo.h"
#include "document/View.h"
#include "document/WorkState.h"

namespace Toolbar {

namespace {

// Switched off as a group while no map is open. With a map, each of these gets its state from
// QueriedButtons or from a line of its own in ComputeToolbarState, so a button added here needs
// one of the two as well, or its enabling stays unset once a map is open.
const char* const EditFunctionButtons[] = {
    "InformationBtn", "SelectDuplicateObjectsBtn", "SelectSelfIntersectedObjectsBtn",
    "SelectLineTextObjectswithtooShortaLineBtn", "CropObjectsBtn", "MoveParallelwithDistanceBtn",
    "GeneralizeBuildingsBtn", "FindBtn", "DeleteBtn", "ChangeSymbolCorrespondingSymbolBtn", "RotateByAngleBtn",
    "AlignHorizontalBtn", "AlignHorizontalCenteredBtn", "AlignVerticalBtn", "DistributeHorizontalBtn",
    "DistributeVerticalBtn", "InterpolateObjectsBtn", "DuplicateBtn", "FillBtn", "ChangeSymbolSelectedObjectsBtn",
    "ReverseBtn", "JoinBtn", "MergeBtn", "ToPolylineBtn", "ToCurveBtn", "ToGraphicsBtn", "SmoothBtn", "MeasureBtn"};
// Buttons whose enabling is a feature's own query.
const char* const QueriedButtons[] = {
    "NewBtn", "PrintBtn", "OpenGoogleStreetViewBtn", "SelectDuplicateObjectsBtn", "SelectSelfIntersectedObjectsBtn",
    "SelectLineTextObjectswithtooShortaLineBtn", "CropObjectsBtn", "MoveParallelwithDistanceBtn",
    "GeneralizeBuildingsBtn", "DeleteBtn", "ChangeSymbolCorrespondingSymbolBtn", "RotateByAngleBtn",
    "InterpolateObjectsBtn", "DuplicateBtn", "FillBtn", "ChangeSymbolSelectedObjectsBtn", "ReverseBtn", "JoinBtn",
    "MergeBtn", "ToPolylineBtn", "ToCurveBtn", "ToGraphicsBtn", "SmoothBtn", "MeasureBtn", "DrMultipleBtn",
    "DrStairwayBtn", "DrFillBoundedAreaBtn", "DrLaserDistanceBtn"};
// Like the edit functions, this list serves the state without a map. With a map, all of them are
// enabled except ZoomPreviousBtn and ZoomNextBtn, which depend on the position in the zoom list.
const char* const ViewButtons[] = {"PanBtn", "ZoomInBtn", "ZoomOutBtn", "PanLockedBtn", "ZoomInLockedBtn",
                                   "ZoomOutPrevBtn", "ZoomPreviousBtn", "ZoomNextBtn", "ZoomEntireBtn"};
// Used twice: to disable the buttons without a map, and as a radio group in which all others are
// raised before the button of the work mode is pressed. A new mode button missing here would stay
// down after the user changes to another mode.
const char* const WorkModeButtons[] = {
    "DirectionBtn", "RemovePtBtn", "DashPtBtn", "CornerPtBtn", "NormalPtBtn", "EditPointBtn", "EditObjBtn",
    "MoveParallelBtn", "CutLineBtn", "CutAreaBtn", "CutHoleBtn", "RotateBtn", "CurveBtn", "EllipseBtn", "CircleBtn",
    "RectlineBtn", "RectangularBtn", "StraightBtn", "FreehandBtn", "NumericBtn", "DrMultipleBtn", "ReshapeBtn",
    "CsComposeCourseBtn", "DrStairwayBtn", "SelectObjectsByLassoBtn", "DrLaserDistanceBtn", "CsAddControlBtn",
    "CsAddFinishBtn", "CsAddStartBtn", "CsAddCourseTitleBtn", "CsAddOutOfBoundsAreaBtn", "CsAddMapIssuePointBtn",
    "CsAddMarkedRouteBtn", "CsAddControlDescriptionBtn", "CsAddFirstAidBtn", "CsAddForbiddenRouteBtn",
    "CsAddOutOfBoundsBoundaryBtn", "CsAddRefreshmentPointBtn", "CsAddCrossingPointBtn", "SketchModeBtn",
    "DrFillBoundedAreaBtn"};
// With a map open, these are enabled by their visibility. CourseIcons therefore has to write the
// visibility of each name in this list, which it does for all fourteen.
const char* const CourseButtons[] = {
    "CsComposeCourseBtn", "CsAddStartBtn", "CsAddControlBtn", "CsAddFinishBtn", "CsAddMapIssuePointBtn",
    "CsAddMarkedRouteBtn", "CsAddOutOfBoundsAreaBtn", "CsAddOutOfBoundsBoundaryBtn", "CsAddCrossingPointBtn",
    "CsAddForbiddenRouteBtn", "CsAddFirstAidBtn", "CsAddRefreshmentPointBtn", "CsAddControlDescriptionBtn",
    "CsAddCourseTitleBtn"};
const char* const MobileButtons[] = {"MobileShiftBtn", "MobileCtrlBtn", "MobileAltBtn", "MobileTabBtn",
                                     "MobileBackspaceBtn", "MobileEnterBtn", "MobileArrowUpBtn", "MobileArrowDownBtn",
                                     "MobileArrowLeftBtn", "MobileArrowRightBtn"};
const char* const SketchControls[] = {"SketchPenBtn", "SketchEraserBtn", "SketchNoToolBtn", "SketchHideShowBtn",
                                      "SketchSaveAsImageAndLoadAsBackgroundMapBtn", "SketchAutoDetectByPatternBtn",
                                      "SketchColorB", "SketchCurrentColorB", "SketchPenWidthB"};

// Writes single properties into a state it refers to but does not own, so the state must outlive
// it. The first write to a button creates its entry; properties not written keep no value, which
// readers here treat as false through value_or.
struct TBuilder {
    TToolbarState& S;
    void Enable(const QString& b, bool on) { S.Buttons[b].Enabled = on; }
    void Down(const QString& b, bool on) { S.Buttons[b].Down = on; }
    void Visible(const QString& b, bool on) { S.Buttons[b].Visible = on; }
    template <typename List>
    void EnableAll(const List& list, bool on) {
        for (const char* b : list)
            Enable(QString::fromLatin1(b), on);
    }
};

// The number goes into the name as it is: 5 gives "MobileF5Btn". The callers run from 2 to 12, so
// there is no button for F1.
QString FunctionKeyButton(int n) { return QStringLiteral("MobileF%1Btn").arg(n); }
QString KeypadButton(int n) { return QStringLiteral("NumKeypad%1Btn").arg(n); }

// Writes visibility only, so both the full update and UpdateCsToolbarIcons can use it. Without an
// open map the first condition is false and all course icons are hidden, whatever the other facts
// say.
void CourseIcons(const TToolbarInput& in, TBuilder& b) {
    const bool a = in.MapOpen && in.IsCourseSetting && in.IsNotExportedCourseMap;
    // These icons appear together or not at all: a map that has the start and finish symbols but
    // lacks the control symbol shows none of them.
    const bool main = a && in.CsStartFinishControlExist;
    for (const char* n : {"AdvToolBarSeparatorCs", "CsComposeCourseBtn", "CsAddStartBtn", "CsAddControlBtn",
                          "CsAddFinishBtn"})
        b.Visible(QString::fromLatin1(n), main);
    b.Visible(QStringLiteral("CsAddMarkedRouteBtn"), a && in.CsMarkedRouteExists);
    b.Visible(QStringLiteral("CsAddOutOfBoundsBoundaryBtn"), a && in.CsOutOfBoundsBoundaryExists);
    b.Visible(QStringLiteral("CsAddOutOfBoundsAreaBtn"), a && in.CsOutOfBoundsAreaExists);
    b.Visible(QStringLiteral("CsAddCrossingPointBtn"), a && in.CsCrossingPointExists);
    b.Visible(QStringLiteral("CsAddForbiddenRouteBtn"), a && in.CsForbiddenRouteExists);
    b.Visible(QStringLiteral("CsAddControlDescriptionBtn"), a && in.CsControlDescriptionExists);
    // These four stay hidden on any map, and as enabling follows visibility, they are disabled on
    // an open map too.
    for (const char* n : {"CsAddMapIssuePointBtn", "CsAddFirstAidBtn", "CsAddRefreshmentPointBtn",
                          "CsAddCourseTitleBtn"})
        b.Visible(QString::fromLatin1(n), false);
}

// Looks the name up without adding it. A button that has no answer in the input counts as
// disabled, so a tool has to report itself before its button works.
bool Query(const TToolbarInput& in, const char* button) {
    const auto it = in.FeatureEnabled.find(QString::fromLatin1(button));
    return it != in.FeatureEnabled.end() && it->second;
}

}  // namespace

// Gives an empty text for a mode that has no button, which ComputeToolbarState takes as a sign to
// leave the pressed buttons alone.
QString WorkModeButton(int32_t workMode, const QString& activeCourseSymbolButton) {
    switch (workMode) {
    case wmComposeCourse: return QStringLiteral("CsComposeCourseBtn");
    // One mode serves all the buttons that add course objects, so the active symbol has to tell
    // which of them is meant. Without such a symbol the control button stands for the mode.
    case wmAddCourseObject:
        return activeCourseSymbolButton.isEmpty() ? QStringLiteral("CsAddControlBtn") : activeCourseSymbolButton;
    case wmNumeric: return QStringLiteral("NumericBtn");
    case wmFreehand: return QStringLiteral("FreehandBtn");
    case wmStraight: return QStringLiteral("StraightBtn");
    case wmRectangleLine: return QStringLiteral("RectlineBtn");
    case wmRectangular: return QStringLiteral("RectangularBtn");
    case wmCircle: return QStringLiteral("CircleBtn");
    case wmEllipse: return QStringLiteral("EllipseBtn");
    case wmCurve: return QStringLiteral("CurveBtn");
    case wmMultiple: return QStringLiteral("DrMultipleBtn");
    case wmLaserDistance: return QStringLiteral("DrLaserDistanceBtn");
    case wmStairway: return QStringLiteral("DrStairwayBtn");
    case wmSelectObjectAndEditVertex: return QStringLiteral("EditPointBtn");
    case wmSelectAndEditObjects: return QStringLiteral("EditObjBtn");
    case wmCutLine: return QStringLiteral("CutLineBtn");
    case wmCutArea: return QStringLiteral("CutAreaBtn");
    case wmCutHole: return QStringLiteral("CutHoleBtn");
    case wmRotate: return QStringLiteral("RotateBtn");
    case wmIndicateDirection: return QStringLiteral("DirectionBtn");
    case wmAddNormalVertex: return QStringLiteral("NormalPtBtn");
    case wmAddCornerVertex: return QStringLiteral("CornerPtBtn");
    case wmAddDashVertex: return QStringLiteral("DashPtBtn");
    case wmRemoveVertex: return QStringLiteral("RemovePtBtn");
    case wmReshape: return QStringLiteral("ReshapeBtn");
    case wmSketchPen: return QStringLiteral("SketchPenBtn");
    case wmSketchEraser: return QStringLiteral("SketchEraserBtn");
    case wmFillBoundedArea: return QStringLiteral("DrFillBoundedAreaBtn");
    default: return QString();
    }
}

// Depends on its argument alone and changes no global. The order of the blocks matters, as later
// ones read what earlier ones wrote: course enabling reads visibility, and the numeric toolbar and
// laser window read both the pressed and the enabled state of their buttons.
TToolbarState ComputeToolbarState(const TToolbarInput& in) {
    TToolbarState s;
    TBuilder b{s};
    s.WorkMode = in.WorkMode;
    for (const char* m : {"ZELKTESTMenu", "MultipleRepresentationMenu", "DatabaseMenu", "ThematicMapMenu"})
        s.MenusVisible[QString::fromLatin1(m)] = false;
    // The menu shows without a map as well; with one, it needs a course setting map that is not an
    // exported course map.
    s.MenusVisible[QStringLiteral("CourseSettingMenu")] =
        !in.MapOpen || (in.IsCourseSetting && in.IsNotExportedCourseMap);

    // Without a map just New and Open stay enabled. The early return leaves the pressed states and
    // the laser window unset and passes the work mode through unchanged.
    if (!in.MapOpen) {
        CourseIcons(in, b);
        b.Enable(QStringLiteral("NewBtn"), true);
        b.Enable(QStringLiteral("OpenBtn"), true);
        for (const char* n : {"SaveBtn", "PrintBtn", "UndoBtn", "RedoBtn", "BackgroundMapManagerBtn",
                              "SymbolStatusManagerBtn", "OpenGoogleStreetViewBtn", "ShowRulersBtn",
                              "ZoomtoSelectedObjectsBtn", "ShowRulerGuidesBtn", "ShowScreenGridBtn", "SnappingBtn",
                              "AutoJoinBtn"})
            b.Enable(QString::fromLatin1(n), false);
        b.EnableAll(EditFunctionButtons, false);
        b.EnableAll(ViewButtons, false);
        b.EnableAll(WorkModeButtons, false);
        b.EnableAll(MobileButtons, false);
        b.EnableAll(SketchControls, false);
        for (int i = 2; i <= 12; ++i)
            b.Enable(FunctionKeyButton(i), false);
        for (int i = 0; i <= 9; ++i)
            b.Enable(KeypadButton(i), false);
        b.Enable(QStringLiteral("NumKeypadPointBtn"), false);
        b.Enable(QStringLiteral("NumKeypadMinusBtn"), false);
        s.DraftSliderVisible = false;
        s.NumericToolbarVisible = false;
        s.CutLineHintKey = QStringLiteral("s_CutHint");
        return s;
    }

    // In preview a selection of several objects does not count here, so it enables neither the
    // rotate tool nor the arrow keys. The align buttons test SelectionCount directly and are not
    // affected.
    const bool multi = !in.IsPreview && in.SelectionCount > 1;
    const bool layoutImage = in.EditLayout && in.LayoutImageSelected;
    const bool o = in.EditObjectIndex != 0;
    const int32_t type = in.EditObjectType;
    const bool lineLike = o && (type == otLine || type == otArea || type == otLineText);
    const bool area = o && type == otArea;
    // A selected hole matters only while a single area is edited. For a line object, or with two
    // or more objects selected, the value is taken as 0; UpdateToolBar clears the global under the
    // same condition, so the two tests must be changed together.
    int32_t holeStart = in.SelectedHoleStart;
    if ((o && !area) || in.SelectionCount > 1)
        holeStart = 0;
    const bool notSymEditor = !in.SymEditor;
    // Sketching and the course tools are offered only outside both the symbol editor and the
    // layout editing.
    const bool s13 = !in.SymEditor && !in.EditLayout;

    // The queries' answers go in first so that the fixed rules below can overwrite them, as
    // happens with NewBtn.
    for (const char* q : QueriedButtons)
        b.Enable(QString::fromLatin1(q), Query(in, q));
    b.Enable(QStringLiteral("NewBtn"), notSymEditor);
    b.Enable(QStringLiteral("OpenBtn"), notSymEditor);
    b.Enable(QStringLiteral("SaveBtn"), notSymEditor);
    b.Enable(QStringLiteral("UndoBtn"), in.UndoAvailable);
    b.Enable(QStringLiteral("RedoBtn"), in.RedoAvailable);
    b.Enable(QStringLiteral("ShowRulersBtn"), true);
    b.Down(QStringLiteral("ShowRulersBtn"), in.ShowRulers);
    b.Enable(QStringLiteral("ShowRulerGuidesBtn"), true);
    b.Down(QStringLiteral("ShowRulerGuidesBtn"), in.ShowRulerGuides);
    for (const char* n : {"ZoomtoSelectedObjectsBtn", "BackgroundMapManagerBtn", "SymbolStatusManagerBtn"})
        b.Enable(QString::fromLatin1(n), true);
    b.Enable(QStringLiteral("InformationBtn"), o || in.SelectionCount > 1);
    b.Enable(QStringLiteral("FindBtn"), o || in.SelectionCount > 0);
    // Aligning and distributing need at least two selected objects; the object being edited does
    // not count by itself.
    for (const char* n : {"AlignHorizontalBtn", "AlignHorizontalCenteredBtn", "AlignVerticalBtn",
                          "DistributeHorizontalBtn", "DistributeVerticalBtn"})
        b.Enable(QString::fromLatin1(n), in.SelectionCount > 1);

    for (const char* n : {"PanBtn", "ZoomInBtn", "ZoomOutBtn", "PanLockedBtn", "ZoomInLockedBtn", "ZoomOutPrevBtn",
                          "ZoomEntireBtn"})
        b.Enable(QString::fromLatin1(n), true);
    // With 3 entries the index runs from 0 to 2: at 0 only Next is enabled, at 1 both, at 2 only
    // Previous. The count is tested too, so that an index left over from an emptied list enables
    // nothing.
    const bool zoomList = in.ZoomListCount > 0;
    b.Enable(QStringLiteral("ZoomPreviousBtn"), zoomList && in.ZoomListIndex > 0);
    b.Enable(QStringLiteral("ZoomNextBtn"), zoomList && in.ZoomListIndex < in.ZoomListCount - 1);
    s.DraftSliderVisible = in.ViewMode == 2 || in.ViewMode == 3;

    for (const char* n : {"ShowScreenGridBtn", "SnappingBtn", "AutoJoinBtn", "EditPointBtn", "EditObjBtn",
                          "SelectObjectsByLassoBtn"})
        b.Enable(QString::fromLatin1(n), true);

    for (const char* n : {"RemovePtBtn", "NormalPtBtn", "DashPtBtn", "CornerPtBtn"})
        b.Enable(QString::fromLatin1(n), lineLike);
    // The direction tool also turns a selected layout image; it needs one of the two, not both.
    b.Enable(QStringLiteral("DirectionBtn"), ((o || multi) != layoutImage) && Query(in, "DirectionBtn"));
    b.Enable(QStringLiteral("RotateBtn"), (o || multi) && !layoutImage);
    // Cutting an area or a hole into it needs the area itself: as soon as one of its holes is
    // selected (holeStart not 0), both tools are off.
    b.Enable(QStringLiteral("CutHoleBtn"), area && holeStart == 0);
    b.Enable(QStringLiteral("CutAreaBtn"), area && holeStart == 0);
    // An area qualifies for line cutting only through its border, so its symbol must draw one and
    // no hole may be selected. An object that passes the cut circle query qualifies whatever its
    // type.
    const bool cutLine =
        o && (in.IsCutCircle || type == otLine || type == otLineText || (area && holeStart == 0 && in.AreaBorderOn));
    b.Enable(QStringLiteral("CutLineBtn"), cutLine);
    b.Enable(QStringLiteral("MoveParallelBtn"), lineLike && holeStart == 0);
    b.Enable(QStringLiteral("ReshapeBtn"), lineLike);
    s.CutLineHintKey = cutLine && area ? QStringLiteral("s_CutBorderLineHint") : QStringLiteral("s_CutHint");

    // Drawing normally needs exactly one selected symbol. The symbol editor and the layout editing
    // lift that condition.
    const bool canDraw = in.OneSymbolSelected || in.SymEditor || in.EditLayout;
    for (const char* n : {"CurveBtn", "EllipseBtn", "CircleBtn", "RectlineBtn", "RectangularBtn", "StraightBtn",
                          "FreehandBtn", "NumericBtn"})
        b.Enable(QString::fromLatin1(n), canDraw);

    b.Enable(QStringLiteral("SketchModeBtn"), s13);
    // While the sketch toolbar is hidden, its controls are not written at all and so carry no
    // enabled value in this state.
    if (in.SketchToolbarVisible) {
        for (const char* n : {"SketchPenBtn", "SketchEraserBtn", "SketchCurrentColorB", "SketchColorB",
                              "SketchPenWidthB", "SketchHideShowBtn"})
            b.Enable(QString::fromLatin1(n), s13);
        b.Enable(QStringLiteral("SketchAutoDetectByPatternBtn"), s13 && in.SketchAutoDetectAvailable);
        b.Enable(QStringLiteral("SketchSaveAsImageAndLoadAsBackgroundMapBtn"),
                 s13 && !in.SketchHidden && in.SketchHasFeatures);
    }

    CourseIcons(in, b);
    // Must follow CourseIcons, whose visibility it reads: a hidden course button is never left
    // enabled.
    for (const char* n : CourseButtons) {
        const QString name = QString::fromLatin1(n);
        b.Enable(name, s.Buttons[name].Visible.value_or(false) && s13);
    }

    // The pressed work-mode button; a mode without a button leaves the last one pressed.
    int32_t mode = in.WorkMode;
    // The sketch tools cannot be used in these two editors, so a sketch mode falls back to vertex
    // editing. The changed mode also goes out in the result: with wmSketchPen in the layout
    // editing, EditPointBtn is pressed and wmSelectObjectAndEditVertex is returned.
    if ((in.SymEditor || in.EditLayout) && (mode == wmSketchPen || mode == wmSketchEraser))
        mode = wmSelectObjectAndEditVertex;
    const QString pressed = WorkModeButton(mode, in.ActiveCourseSymbolButton);
    if (!pressed.isEmpty()) {
        // All are raised first and the right one is pressed last, because that one is itself in
        // the list. The reverse order would raise it again. SketchModeBtn is left out, as it
        // follows from the mode below.
        for (const char* n : WorkModeButtons)
            if (QLatin1String(n) != QLatin1String("SketchModeBtn"))
                b.Down(QString::fromLatin1(n), false);
        // The pen and eraser are not in WorkModeButtons and have to be raised here, or they would
        // stay down after a change to a drawing tool.
        for (const char* n : {"SketchPenBtn", "SketchEraserBtn", "SketchNoToolBtn"})
            b.Down(QString::fromLatin1(n), false);
        b.Down(pressed, true);
    }
    const bool sketch = mode == wmSketchPen || mode == wmSketchEraser;
    b.Down(QStringLiteral("SketchModeBtn"), sketch);
    // Stands for "neither pen nor eraser", so it goes down in every mode that is not a sketch
    // mode.
    if (!sketch)
        b.Down(QStringLiteral("SketchNoToolBtn"), true);
    if (in.SketchToolbarVisible) {
        b.Down(QStringLiteral("SketchHideShowBtn"), in.SketchHidden);
        b.Down(QStringLiteral("SketchAutoDetectByPatternBtn"), in.SketchAutoDetect);
    }

    for (const char* n : {"MobileShiftBtn", "MobileCtrlBtn", "MobileAltBtn", "MobileTabBtn", "MobileBackspaceBtn",
                          "MobileEnterBtn"})
        b.Enable(QString::fromLatin1(n), true);
    for (const char* n : {"MobileArrowUpBtn", "MobileArrowDownBtn", "MobileArrowLeftBtn", "MobileArrowRightBtn"})
        b.Enable(QString::fromLatin1(n), o || multi || layoutImage);
    for (int i = 2; i <= 12; ++i)
        b.Enable(FunctionKeyButton(i), true);
    for (int i = 0; i <= 9; ++i)
        b.Enable(KeypadButton(i), true);
    b.Enable(QStringLiteral("NumKeypadPointBtn"), true);
    b.Enable(QStringLiteral("NumKeypadMinusBtn"), true);

    if (in.IsPreview) {
        if (mode == wmSelectObjectAndEditVertex)
            b.Down(QStringLiteral("EditPointBtn"), true);
        if (mode == wmSelectAndEditObjects)
            b.Down(QStringLiteral("EditObjBtn"), true);
    }

    // Can be used only after both properties are written. A property without a value counts as
    // false, which covers a mode that has no button and so pressed nothing.
    auto downAndEnabled = [&s](const char* n) {
        const TButtonState& st = s.Buttons[QString::fromLatin1(n)];
        return st.Down.value_or(false) && st.Enabled.value_or(false);
    };
    // The toolbar shows only while its tool can really be used. If the mode is wmNumeric but the
    // selected symbols no longer allow drawing, the button is pressed but disabled: the toolbar is
    // hidden and the mode becomes wmSelectAndEditObjects. The laser window below follows the same
    // rule.
    s.NumericToolbarVisible = downAndEnabled("NumericBtn");
    if (!*s.NumericToolbarVisible && mode == wmNumeric)
        mode = wmSelectAndEditObjects;
    s.LaserWindowVisible = downAndEnabled("DrLaserDistanceBtn");
    if (!*s.LaserWindowVisible && mode == wmLaserDistance)
        mode = wmSelectAndEditObjects;
    s.WorkMode = mode;
    return s;
}

namespace {

// A tool's enabling query, installed by the tool under its name; false while
// the tool is not installed.
bool AskFeature(const char* name) {
    // The query itself is tested before it is called, so a name registered with an empty query
    // answers false as well.
    const auto& queries = MenuState::FeatureQueries();
    const auto it = queries.find(QString::fromLatin1(name));
    return it != queries.end() && it->second && it->second();
}

// The course-object button of the active symbol: the first listed course
// symbol whose number it has; "" (the control button) for any other.
QString ActiveCourseButton(const TKmd& kmd) {
    // The symbol index is used only once it is known that exactly one symbol is selected. An empty
    // result lets WorkModeButton fall back to the control button.
    if (!kmd.Symbols || !kmd.Symbols->IsOneSymbolSelected() || !kmd.Cs)
        return QString();
    const PBaseSym sym = kmd.Symbols->SymList.GetSym(kmd.Symbols->SymIndex);
    if (!sym)
        return QString();
    const TCsSymbolNumbers& n = kmd.Cs->SymbolNumbers;
    // The order decides when two kinds share a number: the first row wins. A number of 0 or less
    // never matches, so a course symbol without a number cannot catch the active one.
    const std::pair<int32_t, const char*> rows[] = {
        {n.Start, "CsAddStartBtn"},
        {n.Finish, "CsAddFinishBtn"},
        {n.MapIssuePoint, "CsAddMapIssuePointBtn"},
        {n.MarkedRoute, "CsAddMarkedRouteBtn"},
        {n.OutOfBoundsArea, "CsAddOutOfBoundsAreaBtn"},
        {n.OutOfBoundsBoundary, "CsAddOutOfBoundsBoundaryBtn"},
        {n.CrossingPoint, "CsAddCrossingPointBtn"},
        {n.ForbiddenRoute, "CsAddForbiddenRouteBtn"},
        {n.ControlDescription, "CsAddControlDescriptionBtn"},
    };
    for (const auto& [number, button] : rows)
        if (number > 0 && sym->SymNum == number)
            return QString::fromLatin1(button);
    return QString();
}

void Report(const QString& where, const std::exception& e) {
    InternalErrorMessage(where, QString::fromLocal8Bit(e.what()));
}

}  // namespace

// Fills the input from the globals and the current map. SketchToolbarVisible is not among the
// facts read here and keeps its default; an InputHook can supply it.
TToolbarInput DocumentInput() {
    TToolbarInput in;
    in.WorkMode = WorkMode;
    in.EditObjectIndex = EditObjectIndex;
    in.SelectionCount = int32_t(SelectedObjectCount);
    in.SelectedHoleStart = SelectedHoleStart;
    TKmd* kmd = CurrentKmd;
    // Needs the flag and the map object together, so the code below the early return may use kmd
    // without testing it again. Without a map, the remaining facts keep their defaults.
    in.MapOpen = MapIsOpen && kmd;
    if (!in.MapOpen)
        return in;
    TSymbols* symbols = kmd->Symbols.get();
    in.SymEditor = symbols && symbols->SymEditor;
    in.EditLayout = kmd->EditLayout;
    in.UndoAvailable = Undo::CanUndo();
    in.RedoAvailable = Undo::CanRedo();
    if (kmd->View) {
        in.ShowRulers = kmd->View->ShowRulers;
        in.ShowRulerGuides = kmd->View->ShowRulerGuides;
        in.ViewMode = kmd->View->ViewMode;
        in.ZoomListCount = kmd->View->ZoomList.Count();
        in.ZoomListIndex = kmd->View->ZoomListIndex;
    }
    // LMain is read only while an object is being edited; otherwise the type keeps its default.
    if (EditObjectIndex != 0) {
        in.EditObjectType = LMain.Otp;
        in.IsCutCircle = AskFeature("CutCircle.IsCutCircleEnabled");
        // An area's border can be cut when its symbol draws one.
        const TBaseSym* record = nullptr;
        // The cast to the area symbol type is valid only after IsAreaSymbol() has confirmed the
        // record, so the order of these tests must stay.
        if (LMain.Otp == otArea && kmd->GetSymInfo(LMain.Sym, record) && record && record->IsAreaSymbol())
            in.AreaBorderOn = static_cast<const TAreaSym*>(record)->BorderOn != 0;
    }
    in.OneSymbolSelected = symbols && symbols->IsOneSymbolSelected();
    if (kmd->Cs) {
        in.IsCourseSetting = kmd->Cs->IsCourseSetting;
        in.IsPreview = kmd->Cs->IsPreview;
        if (in.IsCourseSetting) {
            // The standard numbers have to be set up before they are read, both for the tests
            // below and for ActiveCourseButton further down.
            kmd->Cs->InitStandardSymbolNumbers();
            in.IsNotExportedCourseMap = kmd->Cs->IsNotExportedCourseMap();
            const TCsSymbolNumbers& n = kmd->Cs->SymbolNumbers;
            // A number that is not positive counts as missing, without asking the map for it.
            auto exists = [kmd](int32_t number) { return number > 0 && kmd->SymbolExists(number); };
            in.CsStartFinishControlExist = exists(n.Start) && exists(n.ControlPoint) && exists(n.Finish);
            in.CsMarkedRouteExists = exists(n.MarkedRoute);
            in.CsOutOfBoundsBoundaryExists = exists(n.OutOfBoundsBoundary);
            in.CsOutOfBoundsAreaExists = exists(n.OutOfBoundsArea);
            in.CsCrossingPointExists = exists(n.CrossingPoint);
            in.CsForbiddenRouteExists = exists(n.ForbiddenRoute);
            in.CsControlDescriptionExists = exists(n.ControlDescription);
        }
    }
    in.ActiveCourseSymbolButton = ActiveCourseButton(*kmd);
    if (symbols)
        in.SketchAutoDetectAvailable = symbols->IofSpecification == spISOM2017 ||
                                       symbols->IofSpecification == spISSprOM2019 ||
                                       symbols->IofSpecification == spISSprOM2019_2;
    if (kmd->SketchLayer) {
        in.SketchHidden = kmd->SketchLayer->isHidden;
        in.SketchHasFeatures = kmd->SketchLayer->HasFeatures();
        in.SketchAutoDetect = kmd->SketchLayer->isAutoDetectByPattern;
    }
    // The features' own queries; a feature not built yet answers false.
    in.FeatureEnabled[QStringLiteral("NewBtn")] = !in.SymEditor;
    in.FeatureEnabled[QStringLiteral("OpenGoogleStreetViewBtn")] = StreetView::IsFunctionEnabled();
    in.FeatureEnabled[QStringLiteral("DrLaserDistanceBtn")] = TLaserDistanceMeterDlg::IsFunctionEnabled();
    in.FeatureEnabled[QStringLiteral("DirectionBtn")] = AskFeature("EditPoint.IsEditPointFunctionEnabled");
    in.FeatureEnabled[QStringLiteral("DrFillBoundedAreaBtn")] = AskFeature("DrFillBoundedArea.IsFunctionEnabled");
    in.FeatureEnabled[QStringLiteral("MeasureBtn")] = AskFeature("Measure.IsFunctionEnabled");
    in.FeatureEnabled[QStringLiteral("MergeBtn")] = Merge::IsFunctionEnabled();
    in.FeatureEnabled[QStringLiteral("CropObjectsBtn")] = CropObjects::IsFunctionEnabled();
    // The button follows File > Print, which Ctrl+P runs.
    in.FeatureEnabled[QStringLiteral("PrintBtn")] = PrintDlg::IsFunctionEnabled();
    // Rotate by angle and interpolate.
    in.FeatureEnabled[QStringLiteral("RotateByAngleBtn")] = AskFeature("TRotateObjectsByAngleDlg.IsFunctionEnabled");
    in.FeatureEnabled[QStringLiteral("InterpolateObjectsBtn")] = AskFeature("InterpolateObjects.IsFunctionEnabled");
    // A feature may answer for its button under the button's name.
    for (const auto& [name, query] : MenuState::FeatureQueries())
        if (name.endsWith(QLatin1String("Btn")) && query && !in.FeatureEnabled.count(name))
            in.FeatureEnabled[name] = query();
    // Queries registered under a button's name only fill gaps: an answer entered above is kept.
    // Names that do not end in "Btn", such as "Measure.IsFunctionEnabled", are skipped by the loop
    // because they are asked for explicitly.
    return in;
}

// Runs the whole update: gather, compute, store the mode, apply, then the steps that need a map.
// Gathering, computing and applying lie outside the try block, so an exception there reaches the
// caller.
void UpdateToolBar() {
    if (CheckFloatingToolbarsHook)
        CheckFloatingToolbarsHook();
    const TToolbarInput in = InputHook ? InputHook() : DocumentInput();
    // The mode is taken from the global even when a hook supplied the input, because the result is
    // written back to that same global.
    TToolbarInput facts = in;
    facts.WorkMode = WorkMode;
    const TToolbarState s = ComputeToolbarState(facts);
    if (facts.MapOpen && ((facts.EditObjectIndex != 0 && facts.EditObjectType != otArea) || facts.SelectionCount > 1))
        SelectedHoleStart = 0;
    // Stored before ApplyHook runs, so code called from the hook already sees a mode that fits the
    // buttons.
    WorkMode = s.WorkMode;
    if (ApplyHook)
        ApplyHook(s);
    if (!facts.MapOpen)
        return;
    try {
        TKmd* kmd = CurrentKmd;
        if (MapPanelsHook)
            MapPanelsHook(s);
        // While the numeric toolbar is visible the keys are left as they are, since its number
        // fields need Ctrl+X, Ctrl+C and Ctrl+V for themselves.
        if (!s.NumericToolbarVisible.value_or(false))
            ShortCut::SetCutCopyPasteShortCuts();
        TLaserDistanceMeterDlg::SetVisible(s.LaserWindowVisible.value_or(false));
        if (facts.SymEditor && UpdateSymEditControlsHook)
            UpdateSymEditControlsHook();
        // The save comes before the box is loaded with the record of the selected object. An
        // exception in any earlier step of this block skips the database part.
        if (kmd && kmd->Db && kmd->Db->IsDatabase) {
            kmd->Db->SaveRecordInDatabase(false);
            kmd->Db->LoadSelectedObjectAndWriteRecordInDatabaseBox();
        }
    } catch (const std::exception&) {
        // The buttons keep the states set so far.
    }
}

// Refreshes only the visibility of the course icons. Whether they are enabled is not written here
// and waits for the next full update.
void UpdateCsToolbarIcons() {
    try {
        const TToolbarInput in = InputHook ? InputHook() : DocumentInput();
        TToolbarState s;
        TBuilder b{s};
        CourseIcons(in, b);
        s.WorkMode = WorkMode;
        if (ApplyHook)
            ApplyHook(s);
    } catch (const std::exception& e) {
        Report(QStringLiteral("Toolbar.UpdateCsToolbarIcons()"), e);
    }
}

// Touches two buttons only, which spares gathering all the facts. MapIsOpen is tested first, so
// the undo queries are not asked without a map.
void UpdateUndoRedoButtons() {
    TToolbarState s;
    s.WorkMode = WorkMode;
    s.Buttons[QStringLiteral("UndoBtn")].Enabled = MapIsOpen && Undo::CanUndo();
    s.Buttons[QStringLiteral("RedoBtn")].Enabled = MapIsOpen && Undo::CanRedo();
    if (ApplyHook)
        ApplyHook(s);
}

// Applies two separate states: first the one hidden button, then the course icons.
void HideUnusedToolbarButtons() {
    TToolbarState s;
    s.WorkMode = WorkMode;
    s.Buttons[QStringLiteral("SelectLineTextObjectswithtooShortaLineBtn")].Visible = false;
    if (ApplyHook)
        ApplyHook(s);
    UpdateCsToolbarIcons();
}

// Each flag is cleared before its hook is called, so a call that comes back here from the hook
// finds nothing left to release. Keys that are not latched are left alone.
void ReleaseMobileShiftCtrl() {
    if (MobileShiftLatched) {
        MobileShiftLatched = false;
        if (RaiseButtonHook)
            RaiseButtonHook(QStringLiteral("MobileShiftBtn"));
    }
    if (MobileCtrlLatched) {
        MobileCtrlLatched = false;
        if (RaiseButtonHook)
            RaiseButtonHook(QStringLiteral("MobileCtrlBtn"));
    }
}

// Unlike Shift and Ctrl, the flag is not changed here: the button is raised and then clicked
// through the hook, in that order.
void ReleaseMobileAlt() {
    if (!MobileAltLatched)
        return;
    if (RaiseButtonHook)
        RaiseButtonHook(QStringLiteral("MobileAltBtn"));
    if (ClickButtonHook)
        ClickButtonHook(QStringLiteral("MobileAltBtn"));
}

QString ToolbarPositionsKey() { return RegistryZelk::ProgramKey() + QStringLiteral("\\ToolbarPositions"); }

// The flag is set before the key is deleted, so it holds even if the deletion throws. In that case
// the error is reported and the restart message does not appear.
void ResetToolbarPositions(bool showMessage) {
    try {
        ToolbarPositionsReset = true;
        Platform::TRegistry reg;
        reg.DeleteKey(ToolbarPositionsKey());
        if (showMessage)
            InfoMessage(s_PleaseRestartZelkForTheChangesToTakeEffect, QString(), 1328);
    } catch (const std::exception& e) {
        Report(QStringLiteral("Registry.ResetToolbarPositions"), e);
    }
}

}  // namespace Toolbar
