/*
 * Turns button clicks, menu items and commands into changes of the global WorkMode and LineMode,
 * and keeps them from running into a map paint or into each other. A tool click goes from FindTool
 * to a row of ToolRows, and StartTool acts on the kind of that row. Modes are closed and started
 * through the current dispatcher, and the order matters: CloseWorkMode while WorkMode still names
 * the old tool, then the new value, then InitWorkMode. The flags Painting and Working tell whether
 * the program is busy; a command met by a paint alone is queued, while tools and view actions are
 * dropped.
 */
#include "shell/Commands.h"

#include <exception>
#include <vector>
#include <QCoreApplication>
#include <QTimer>
#include "languages/Strings.h"
#include "shell/Toolbar.h"
#include "background/StreetView.h"
#include "course/Cs.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "document/WorkState.h"
#include "document/Undo.h"

namespace {
// Stands in until SetDispatcher installs another one, so Dispatcher() has an object to return from
// the start.
TToolDispatcher BareDispatcher;
// Points at the dispatcher without owning it; an installed one has to outlive its use here or be
// taken out with SetDispatcher(nullptr).
TToolDispatcher* CurrentDispatcher = &BareDispatcher;
}  // namespace

// Reads the global WorkMode, so the caller has to set the new mode before calling.
void TToolDispatcher::InitWorkMode() {
    if (WorkMode == wmStreetView)
        MapGoogleStreetView::Init();
    // The tool start ends with the buttons in line with the new state.
    Toolbar::UpdateToolBar();
}

// Opens the bracket around a command. The mode is closed before the flag goes up, so CloseWorkMode
// does not yet see Working set. The flag is a plain bool and does not count: in nested brackets
// the inner release would end the outer one as well.
void TToolDispatcher::SetWorking() {
    CloseWorkMode();
    Working = true;
}

// Closes the bracket and starts whatever WorkMode holds by now, which is how RunSelectTool changes
// tools inside one. The flag drops first, so code run by InitWorkMode no longer finds the program
// busy on its account.
void TToolDispatcher::ReleaseWorking() {
    Working = false;
    InitWorkMode();
}

TToolDispatcher& Dispatcher() { return *CurrentDispatcher; }
void SetDispatcher(TToolDispatcher* dispatcher) { CurrentDispatcher = dispatcher ? dispatcher : &BareDispatcher; }

bool Main::IsBusy() { return Painting || Working; }

namespace Commands {

namespace {

// Holds copies, since the references passed to RunCommand may be gone by the time the paint ends.
// Anything the action captured by reference still has to live that long.
struct TWaitingCommand {
    QString Where;
    std::function<void()> Action;
};
std::vector<TWaitingCommand>& WaitingCommands() {
    static std::vector<TWaitingCommand> waiting;
    return waiting;
}

// The commands given while the map painted, in their order, once it has ended.
void RunWaitingCommands() {
    // While the paint lasts, the list stays untouched and the function looks again 10 ms later.
    if (Painting) {
        QTimer::singleShot(10, QCoreApplication::instance(), &RunWaitingCommands);
        return;
    }
    std::vector<TWaitingCommand> waiting;
    // Empties the shared list before anything runs, because an action may bring on a new paint and
    // RunCommand would then push into the vector being walked. With A, B and C waiting and a paint
    // still on after A, B goes back as the first entry and starts a new timer, and C follows it,
    // so the order holds.
    waiting.swap(WaitingCommands());
    for (const TWaitingCommand& c : waiting)
        RunCommand(c.Where, c.Action);
}

}  // namespace

// Has three outcomes: the action is queued when only a paint is in the way, dropped when a command
// is already running, and otherwise run inside the working bracket. The text in where serves only
// to name the place in an error message.
void RunCommand(const QString& where, const std::function<void()>& action) {
    // Only the paint holds the command up: it runs as soon as the paint is
    // over, as the click would have waited in the queue.
    if (Painting && !Working && QCoreApplication::instance()) {
        std::vector<TWaitingCommand>& waiting = WaitingCommands();
        waiting.push_back({where, action});
        // Only the first entry starts the timer; a second command makes the size 2 and relies on
        // the timer already set, so the list is not run twice.
        if (waiting.size() == 1)
            QTimer::singleShot(0, QCoreApplication::instance(), &RunWaitingCommands);
        return;
    }
    // A paint gets this far only if a command is running too or there is no application object to
    // carry a timer; the action is then dropped without a message.
    if (Main::IsBusy())
        return;
    Dispatcher().SetWorking();
    try {
        if (action)
            action();
    } catch (const std::exception& e) {
        // Releases before the message, so the tool is back and Working is cleared by the time the
        // error is reported.
        Dispatcher().ReleaseWorking();
        InternalErrorMessage(where, QString::fromLocal8Bit(e.what()));
        return;
    }
    Dispatcher().ReleaseWorking();
}

// A negative lineMode leaves LineMode alone. Starting wmRotate with -1 after drawing curves keeps
// wmCurve there, and the pop-up's draw item can later return to it; starting wmCurve sets both.
void RunTool(int32_t workMode, int32_t lineMode, bool cancelAltReturn) {
    if (Main::IsBusy())
        return;
    if (cancelAltReturn)
        AltReturnWorkMode = 0;
    Dispatcher().CloseWorkMode();
    WorkMode = workMode;
    if (lineMode >= 0)
        LineMode = lineMode;
    Dispatcher().InitWorkMode();
}

void RunSelectTool(int32_t workMode, bool lasso) {
    if (Main::IsBusy())
        return;
    Dispatcher().SetWorking();
    // Has to be read before WorkMode is overwritten below. The lasso counts as a select tool only
    // when the lasso is also the tool being started.
    const bool fromSelectTool = WorkMode == wmSelectObjectAndEditVertex || WorkMode == wmSelectAndEditObjects ||
                                (lasso && WorkMode == wmSelectByLasso);
    // Changing between select tools without Shift drops a selection of several objects. With three
    // selected the switch clears them; a single one stays selected, and so do all three when the
    // user comes from a drawing tool.
    if (!ShiftDown && fromSelectTool && EditObjectIndex == 0 && SelectedObjectCount > 1)
        Dispatcher().DeselectAllObjects();
    // Set inside the bracket, since ReleaseWorking starts the tool that WorkMode names.
    WorkMode = workMode;
    Dispatcher().ReleaseWorking();
}

// Uses no bracket, so the active tool stays open during the action. An exception passes on to the
// caller.
void RunView(const std::function<void()>& action) {
    if (Main::IsBusy())
        return;
    if (action)
        action();
}

const std::vector<TToolRow>& ToolRows() {
    using K = TToolKind;
    // Built once and never changed, so the pointers that FindTool returns into it stay valid. The
    // second column may name several menu items, separated by commas without spaces. A WorkMode of
    // -1 stands for the current LineMode, and a LineMode of -1 means that it stays as it is.
    static const std::vector<TToolRow> rows = {
        {"CurveBtn", "DrawingCurve", "CurveBtnClick", K::Tool, wmCurve, wmCurve, false},
        {"EllipseBtn", "DrawingEllipse", "EllipseBtnClick", K::Tool, wmEllipse, wmEllipse, false},
        {"CircleBtn", "DrawingCircle", "CircleBtnClick", K::Tool, wmCircle, wmCircle, false},
        {"RectlineBtn", "DrawingRectline", "RectLineBtnClick", K::Tool, wmRectangleLine, wmRectangleLine, false},
        {"RectangularBtn", "DrawingRectangular", "RectangularBtnClick", K::Tool, wmRectangular, wmRectangular, false},
        {"DrStairwayBtn", "DrawingStairway", "DrStairwayBtnClick", K::Tool, wmStairway, wmStairway, false},
        {"StraightBtn", "DrawingStraight", "StraightBtnClick", K::Tool, wmStraight, wmStraight, false},
        {"FreehandBtn", "DrawingFreehand", "FreehandBtnClick", K::Tool, wmFreehand, wmFreehand, false},
        {"NumericBtn", "DrawingNumeric", "NumericBtnClick", K::Tool, wmNumeric, wmNumeric, false},
        {"DrMultipleBtn", "DrawingMultiple", "DrMultipleBtnClick", K::Tool, wmMultiple, wmMultiple, false},
        {"DrFillBoundedAreaBtn", "DrawingFillBoundedArea", "DrFillBoundedAreaBtnClick", K::Tool, wmFillBoundedArea,
         wmFillBoundedArea, false},
        {"DrLaserDistanceBtn", "DrawingLaserDistance", "DrLaserDistanceBtnClick", K::Tool, wmLaserDistance,
         wmLaserDistance, false},
        {"RotateBtn", "ObjectRotate", "RotateBtnClick", K::Tool, wmRotate, -1, false},
        {"DirectionBtn", "ObjectIndicateDirection", "DirectionBtnClick", K::Tool, wmIndicateDirection, -1, false},
        {"NormalPtBtn", "ScAddNormalVertex", "NormalPtBtnClick", K::Tool, wmAddNormalVertex, -1, true},
        {"CornerPtBtn", "ScAddCornerVertex", "CornerPtBtnClick", K::Tool, wmAddCornerVertex, -1, true},
        {"DashPtBtn", "ScAddDashVertex", "DashPtBtnClick", K::Tool, wmAddDashVertex, -1, true},
        {"RemovePtBtn", "ScRemoveVertex", "RemovePtBtnClick", K::Tool, wmRemoveVertex, -1, false},
        {"CutLineBtn", "ObjectCutLine", "CutLineBtnClick", K::Tool, wmCutLine, -1, true},
        {"CutAreaBtn", "ObjectCutArea", "CutAreaBtnClick", K::Tool, wmCutArea, -1, true},
        {"CutHoleBtn", "ObjectCutHole", "CutHoleBtnClick", K::Tool, wmCutHole, -1, true},
        {"ReshapeBtn", "ObjectReshape", "ReshapeBtnClick", K::Tool, wmReshape, -1, true},
        {"MoveParallelBtn", "ObjectMoveParallel", "ObjectMoveParallelClick", K::Tool, wmMoveParallel, -1, false},
        {"EditObjBtn", "WorkEditObj,SelectAndEditObjects", "SelectAndEditObjectsBtnClick", K::Select,
         wmSelectAndEditObjects, -1, false},
        {"EditPointBtn", "WorkEditPoint,SelectObjectAndEditVertex", "SelectObjectAndEditVertexBtnClick", K::Select,
         wmSelectObjectAndEditVertex, -1, false},
        {"SelectObjectsByLassoBtn", "SelectObjectsByLasso", "SelectObjectsByLassoBtnClick", K::Select, wmSelectByLasso,
         -1, false},
        {"", "WorkDraw", "WorkDrawClick", K::Tool, -1, -1, false},
        {"CsAddStartBtn", "DrawingAddStart", "CsAddObjectBtnClick", K::CourseObject, wmAddCourseObject,
         wmAddCourseObject, false},
        {"CsAddControlBtn", "DrawingAddControl", "CsAddObjectBtnClick", K::CourseObject, wmAddCourseObject,
         wmAddCourseObject, false},
        {"CsAddFinishBtn", "DrawingAddFinish", "CsAddObjectBtnClick", K::CourseObject, wmAddCourseObject,
         wmAddCourseObject, false},
        {"CsAddMarkedRouteBtn", "DrawingAddMarkedRoute", "CsAddObjectBtnClick", K::CourseObject, wmAddCourseObject,
         wmAddCourseObject, false},
        {"CsAddMapIssuePointBtn", "DrawingAddMapIssuePoint", "CsAddObjectBtnClick", K::CourseObject, wmAddCourseObject,
         wmAddCourseObject, false},
        {"CsAddOutOfBoundsBoundaryBtn", "DrawingAddOutOfBoundsBoundary", "CsAddObjectBtnClick", K::CourseObject,
         wmAddCourseObject, wmAddCourseObject, false},
        {"CsAddOutOfBoundsAreaBtn", "DrawingAddOutOfBoundsArea", "CsAddObjectBtnClick", K::CourseObject,
         wmAddCourseObject, wmAddCourseObject, false},
        {"CsAddCrossingPointBtn", "DrawingAddCrossingPoint", "CsAddObjectBtnClick", K::CourseObject, wmAddCourseObject,
         wmAddCourseObject, false},
        {"CsAddForbiddenRouteBtn", "DrawingAddForbiddenRoute", "CsAddObjectBtnClick", K::CourseObject,
         wmAddCourseObject, wmAddCourseObject, false},
        {"CsAddFirstAidBtn", "DrawingAddFirstAid", "CsAddObjectBtnClick", K::CourseObject, wmAddCourseObject,
         wmAddCourseObject, false},
        {"CsAddRefreshmentPointBtn", "DrawingAddRefreshmentPoint", "CsAddObjectBtnClick", K::CourseObject,
         wmAddCourseObject, wmAddCourseObject, false},
        {"CsAddControlDescriptionBtn", "DrawingAddControlDescription", "CsAddObjectBtnClick", K::CourseObject,
         wmAddCourseObject, wmAddCourseObject, false},
        {"CsAddCourseTitleBtn", "DrawingAddCourseTitle", "CsAddObjectBtnClick", K::CourseObject, wmAddCourseObject,
         wmAddCourseObject, false},
        {"CsComposeCourseBtn", "DrawingComposeCourse", "CsComposeCourseBtnClick", K::ComposeCourse, wmComposeCourse,
         wmComposeCourse, false},
        {"SketchPenBtn", "DrawingSketchPen", "SketchPenBtnClick", K::Sketch, wmSketchPen, wmSketchPen, false},
        {"SketchNoToolBtn", "", "SketchPenBtnClick", K::Sketch, wmSketchPen, wmSketchPen, false},
        {"SketchEraserBtn", "DrawingSketchEraser", "SketchEraserBtnClick", K::Sketch, wmSketchEraser, wmSketchEraser,
         false},
        {"SketchModeBtn", "DrawingSketch", "SketchModeBtnClick", K::Sketch, wmSketchPen, wmSketchPen, false},
        {"OpenGoogleStreetViewBtn", "", "OpenGoogleStreetViewBtnClick", K::StreetView, wmStreetView, -1, false},
    };
    return rows;
}

// Looks a tool up by its button or by one of its menu items; "EditObjBtn", "WorkEditObj" and
// "SelectAndEditObjects" all lead to the same row. The first match wins, case counts, and an
// unknown name gives nullptr.
const TToolRow* FindTool(const QString& name) {
    for (const TToolRow& r : ToolRows()) {
        // The WorkDraw row has no button, so without the test for an empty name an empty search
        // would find it.
        if (name == QLatin1String(r.Button) && !name.isEmpty())
            return &r;
        for (const QString& item : QString::fromLatin1(r.Items).split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (item == name)
                return &r;
    }
    return nullptr;
}

void StartTool(const TToolRow& row) {
    switch (row.Kind) {
    case TToolKind::Tool:
        // The pop-up's draw item returns to the drawing method in use.
        RunTool(row.WorkMode < 0 ? LineMode : row.WorkMode, row.LineMode, row.CancelAltReturn);
        break;
    case TToolKind::Select: RunSelectTool(row.WorkMode, row.WorkMode == wmSelectByLasso); break;
    case TToolKind::CourseObject:
        if (Main::IsBusy())
            return;
        try {
            Dispatcher().CloseWorkMode();
            // Comes before the symbol lookup below, which reads the SymbolNumbers of the same
            // object.
            if (CurrentKmd && CurrentKmd->Cs)
                CurrentKmd->Cs->InitStandardSymbolNumbers();
            // The course buttons share one work mode, so the symbol selected here is what tells a
            // start from a control or a finish.
            if (SelectSymbolByNumberHook)
                SelectSymbolByNumberHook(CourseButtonSymbolNumber(QString::fromLatin1(row.Button)));
            WorkMode = wmAddCourseObject;
            LineMode = wmAddCourseObject;
            Dispatcher().InitWorkMode();
        } catch (const std::exception& e) {
            InternalErrorMessage(QStringLiteral("TMainFm.CsAddObjectBtnClick"), QString::fromLocal8Bit(e.what()));
        }
        break;
    case TToolKind::ComposeCourse: {
        if (Main::IsBusy() || !MapIsOpen || !CurrentKmd || !CurrentKmd->Cs)
            return;
        TCs& cs = *CurrentKmd->Cs;
        if (cs.IsCoursesLocked) {
            // Leaves the user in the vertex select tool before the message appears. The result of
            // FindTool is used unchecked, so the row "EditPointBtn" has to stay in the table.
            StartTool(*FindTool(QStringLiteral("EditPointBtn")));
            ErrorMessage(s_CoursesLocked, QString(), 1333);
            return;
        }
        if (!cs.IsCourseSelected()) {
            // With no course at all one is added inside the working bracket; otherwise
            // SelectCourse is called, and it may leave none selected, which is why the question is
            // asked again below.
            if (cs.CourseCount() == 0) {
                Dispatcher().SetWorking();
                cs.AddCourse();
                Dispatcher().ReleaseWorking();
            } else {
                cs.SelectCourse();
            }
        }
        Dispatcher().CloseWorkMode();
        // Without a selected course no tool starts.
        if (cs.IsCourseSelected()) {
            WorkMode = wmComposeCourse;
            LineMode = wmComposeCourse;
            Dispatcher().InitWorkMode();
        }
        break;
    }
    case TToolKind::Sketch:
        if (Main::IsBusy())
            return;
        if (row.Handler == QLatin1String("SketchModeBtnClick")) {
            // In a sketch mode with the toolbar showing, the click changes nothing. A hook that is
            // not installed counts as a hidden toolbar, so the sketch start goes on.
            if ((WorkMode == wmSketchPen || WorkMode == wmSketchEraser) && SketchToolbarVisibleHook &&
                SketchToolbarVisibleHook())
                return;
            if (WorkMode < wmMultiple || WorkMode == wmStairway)
                LineModeBeforeSketch = WorkMode;
        } else if (LineMode != wmSketchPen && LineMode != wmSketchEraser) {
            // Remembered only when coming from outside the sketch tools. Going from curve to pen
            // stores wmCurve; going on from pen to eraser finds wmSketchPen in LineMode and leaves
            // wmCurve stored.
            LineModeBeforeSketch = LineMode;
        }
        Dispatcher().CloseWorkMode();
        if (ShowSketchLayerHook)
            ShowSketchLayerHook();
        WorkMode = row.WorkMode;
        LineMode = row.LineMode;
        Dispatcher().InitWorkMode();
        break;
    case TToolKind::StreetView:
        if (Main::IsBusy())
            return;
        Dispatcher().CloseWorkMode();
        // This mode lasts for one InitWorkMode only. If it stayed in WorkMode, each later
        // ReleaseWorking would call the street view's Init again through TToolDispatcher.
        WorkMode = wmStreetView;
        Dispatcher().InitWorkMode();
        // The mode to come back to once the street view closes.
        WorkMode = SavedWorkMode;
        Dispatcher().InitWorkMode();
        break;
    }
}

// Gives 0 when no map with course data is current and also for a button that is not in the list.
int32_t CourseButtonSymbolNumber(const QString& button) {
    if (!CurrentKmd || !CurrentKmd->Cs)
        return 0;
    const TCsSymbolNumbers& n = CurrentKmd->Cs->SymbolNumbers;
    // Built anew on each call, because the numbers belong to the current map; a static table would
    // keep those of the first one.
    const std::pair<const char*, int32_t> rows[] = {
        {"CsAddStartBtn", n.Start},
        {"CsAddControlBtn", n.ControlPoint},
        {"CsAddFinishBtn", n.Finish},
        {"CsAddMarkedRouteBtn", n.MarkedRoute},
        {"CsAddMapIssuePointBtn", n.MapIssuePoint},
        {"CsAddOutOfBoundsBoundaryBtn", n.OutOfBoundsBoundary},
        {"CsAddOutOfBoundsAreaBtn", n.OutOfBoundsArea},
        {"CsAddCrossingPointBtn", n.CrossingPoint},
        {"CsAddForbiddenRouteBtn", n.ForbiddenRoute},
        {"CsAddFirstAidBtn", n.FirstAidPost},
        {"CsAddRefreshmentPointBtn", n.RefreshmentPoint},
        {"CsAddControlDescriptionBtn", n.ControlDescription},
        {"CsAddCourseTitleBtn", n.CourseTitle},
    };
    for (const auto& [name, number] : rows)
        if (button == QLatin1String(name))
            return number;
    return 0;
}

void FirstPaint() {
    // A paint during a command leaves the files for the next paint, so the
    // command's bracket is not closed under it.
    if (!StartupFilesPending || Main::IsBusy())
        return;
    // Cleared before the files are opened, so a paint set off by InitFilesHook does not start them
    // a second time. After an exception it stays cleared, and the next paint does not try again.
    StartupFilesPending = false;
    try {
        Dispatcher().SetWorking();
        if (InitFilesHook)
            InitFilesHook();
        Dispatcher().ReleaseWorking();
    } catch (const std::exception& e) {
        Dispatcher().ReleaseWorking();
        InternalErrorMessage(QStringLiteral("Main.FormPaint"), QString::fromLocal8Bit(e.what()));
    }
}

// Returns whether the draft slider appeared or vanished, not whether the mode changed. From mode 0
// with the slider hidden, mode 2 shows it and gives true; mode 1 leaves it hidden and gives false,
// though FileChanged is set both times.
bool SetViewMode(TViewModeState& s, int32_t mode) {
    const int32_t old = s.Mode;
    const bool sliderBefore = s.DraftSliderVisible;
    s.Mode = mode;
    if (mode == 0 || mode == 1)
        s.DraftSliderVisible = false;
    // Switched off here and not put back on leaving mode 1.
    if (mode == 1)
        s.HatchAreas = false;
    if (mode == 2 || mode == wmComposeCourse)
        s.DraftSliderVisible = true;
    if (mode != old)
        s.FileChanged = true;
    return sliderBefore != s.DraftSliderVisible;
}

// Bit m of loopMask admits mode m. With current 0, mask 11 (bits 0, 1 and 3) and no spot colours,
// mode 1 is passed over, mode 2 is not in the mask, and 3 is returned. The fourth step comes back
// to the current mode itself, and an empty mask also leaves it unchanged.
int32_t NextLoopViewMode(int32_t current, int32_t loopMask, bool hasSpotColors) {
    for (int step = 1; step <= 4; ++step) {
        const int32_t m = (current + step) % 4;
        if (!(loopMask & (1 << m)))
            continue;
        if (m == 1 && !hasSpotColors)
            continue;
        return m;
    }
    return current;
}

// Returns the one shared state by reference, so a change made through it is seen by all callers.
TViewModeState& CurrentViewMode() {
    static TViewModeState state;
    return state;
}

// The map can be changed through the reference: other units may add items or replace these two
// under the same name.
std::map<QString, std::function<void()>>& FeatureCommands() {
    // Edit > Undo and Redo take the active window's latest action back and do it again.
    static std::map<QString, std::function<void()>> commands = {
        {QStringLiteral("FileUndo"), [] { Undo::MakeUndo(); }},
        {QStringLiteral("FileRedo"), [] { Undo::MakeRedo(); }},
    };
    return commands;
}

// Starts out empty and is kept apart from FeatureCommands; FeatureCommand does not search it.
std::map<QString, std::function<void()>>& OwnFrameCommands() {
    static std::map<QString, std::function<void()>> commands;
    return commands;
}

// Looks up with find, so an unknown item is ignored and leaves no empty entry behind. The action
// runs directly, without a busy test or the working bracket, so one that needs them has to go
// through RunCommand itself.
void FeatureCommand(const QString& item) {
    const auto& commands = FeatureCommands();
    if (auto it = commands.find(item); it != commands.end() && it->second)
        it->second();
}

}  // namespace Commands
