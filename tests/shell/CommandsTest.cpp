/*
 * Drives tool starts, the bracket that sets Working around a command, the opening of files at the
 * first paint and the view mode rules. Commands reads and writes globals such as Working,
 * Painting, WorkMode and LineMode, and calls into a TToolDispatcher; a fake one records those
 * calls in place of real tools. The fixture puts globals and dispatcher into a known state before
 * its tests and detaches the fake afterwards. The view mode test needs none of this, as it works
 * on its own state object.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <stdexcept>
#include <vector>

#include "shell/Commands.h"
#include "course/Cs.h"
#include "document/Kmd.h"
#include "support/TestSupport.h"
#include "document/WorkState.h"

namespace {

// Records what the commands ask of the tools.
class TFakeDispatcher : public TToolDispatcher {
public:
    std::vector<int> Started;   // work mode at each tool start
    int Deselected = 0;
    bool WorkingAtStart = false;
    // Working is copied at the moment of the call, because a test that looked at it after the
    // command could not tell whether the tool had started inside the bracket or outside it.
    void InitWorkMode() override {
        Started.push_back(WorkMode);
        WorkingAtStart = Working;
    }
    void DeselectAllObjects() override { ++Deselected; SelectedObjectCount = 0; }
};

struct CommandsTest : ::testing::Test {
    TFakeDispatcher Fake;
    void SetUp() override {
        // The dispatcher is a plain pointer to a member of this fixture, so TearDown must replace
        // it with null before the fixture is destroyed.
        SetDispatcher(&Fake);
        Working = Painting = ShiftDown = false;
        WorkMode = 17;
        LineMode = 13;
        EditObjectIndex = 0;
        SelectedObjectCount = 0;
        MapIsOpen = true;
        ZelkTest::ResetBoxes();
    }
    void TearDown() override {
        SetDispatcher(nullptr);
        ShiftDown = false;
        MapIsOpen = false;
    }
};

// One start of a tool: the globals before it and what they must be after it. A refused start is
// written as unchanged modes with ExpectStarted false.
struct TToolCase {
    const char* Handler;      // button or item name
    bool Working, Painting;   // document state before
    int SelectionCount;
    int WorkModeBefore;
    int ExpectWorkMode, ExpectLineMode;
    bool ExpectStarted;
    int ExpectDeselected;
};

TEST_F(CommandsTest, ToolHandlersByDocumentState) {
    const TToolCase cases[] = {
        {"CurveBtn", false, false, 0, 17, 13, 13, true, 0},
        {"DrawingStraight", false, false, 0, 17, 8, 8, true, 0},
        {"RotateBtn", false, false, 0, 17, 22, 13, true, 0},          // line mode stays
        {"CurveBtn", true, false, 0, 17, 17, 13, false, 0},           // busy: nothing
        {"EllipseBtn", false, true, 0, 17, 17, 13, false, 0},         // painting: nothing
        {"EditObjBtn", false, false, 2, 17, 18, 13, true, 1},         // from a select tool: cleared
        {"EditObjBtn", false, false, 2, 13, 18, 13, true, 0},         // from drawing: kept
        {"SelectObjectsByLassoBtn", false, false, 3, 46, 46, 13, true, 1},
        {"EditObjBtn", false, false, 3, 46, 18, 13, true, 0},         // lasso counts only for the lasso button
        {"WorkDraw", false, false, 0, 18, 13, 13, true, 0},           // back to the drawing method
        {"CsAddStartBtn", false, false, 0, 17, 4, 4, true, 0},
        {"SketchEraserBtn", false, false, 0, 17, 51, 51, true, 0},
    };
    for (const TToolCase& c : cases) {
        SCOPED_TRACE(c.Handler);
        Working = c.Working;
        Painting = c.Painting;
        SelectedObjectCount = c.SelectionCount;
        WorkMode = c.WorkModeBefore;
        // Earlier rows change LineMode, so it goes back to 13 each time. The WorkDraw row depends
        // on it: it starts at work mode 18 and must end at 13, the line mode set here.
        LineMode = 13;
        Fake.Started.clear();
        Fake.Deselected = 0;
        const Commands::TToolRow* row = Commands::FindTool(QString::fromLatin1(c.Handler));
        ASSERT_NE(row, nullptr);
        Commands::StartTool(*row);
        EXPECT_EQ(WorkMode, c.ExpectWorkMode);
        EXPECT_EQ(LineMode, c.ExpectLineMode);
        EXPECT_EQ(!Fake.Started.empty(), c.ExpectStarted);
        EXPECT_EQ(Fake.Deselected, c.ExpectDeselected);
        EXPECT_EQ(Working, c.Working);
        if (c.ExpectStarted) {
            EXPECT_FALSE(Fake.WorkingAtStart);
        }
    }
}

// With work mode 17 from SetUp and two objects selected, the same button clears the selection in
// the table above; Shift is the one difference here.
TEST_F(CommandsTest, ShiftKeepsSelectionOfSelectTool) {
    ShiftDown = true;
    SelectedObjectCount = 2;
    Commands::StartTool(*Commands::FindTool(QStringLiteral("EditObjBtn")));
    EXPECT_EQ(Fake.Deselected, 0);
    EXPECT_EQ(WorkMode, 18);
}

TEST_F(CommandsTest, CommandBracketClearsWorkingAlsoWhenActionThrows) {
    bool ranWorking = false;
    Commands::RunCommand(QStringLiteral("TMainFm.Test"), [&] { ranWorking = Working; });
    EXPECT_TRUE(ranWorking);
    EXPECT_FALSE(Working);
    // The action itself starts no tool, so the single entry comes from RunCommand, which starts
    // the tool once for the command.
    EXPECT_EQ(Fake.Started.size(), 1u);

    Commands::RunCommand(QStringLiteral("TMainFm.Test"), [] { throw std::runtime_error("broken"); });
    EXPECT_FALSE(Working);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);

    // A second command while one runs does nothing.
    int inner = 0;
    Commands::RunCommand(QStringLiteral("a"), [&] { Commands::RunCommand(QStringLiteral("b"), [&] { ++inner; }); });
    EXPECT_EQ(inner, 0);
}

// A command given while the map paints is not lost: it runs, in its bracket
// and in the order given, once the paint is over. One given while another
// command works is refused.
TEST_F(CommandsTest, ACommandGivenWhileTheMapPaintsRunsAfterThePaint) {
    const struct {
        bool Working, Painting;
        bool Runs;
    } cases[] = {{false, true, true}, {true, false, false}, {true, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Painting);
        SCOPED_TRACE(c.Working);
        Working = c.Working;
        Painting = c.Painting;
        std::vector<QString> ran;
        for (const char* name : {"first", "second"})
            Commands::RunCommand(QString::fromLatin1(name), [&ran, name] {
                EXPECT_TRUE(Working);
                EXPECT_FALSE(Painting);
                ran.push_back(QString::fromLatin1(name));
            });
        // Events are handled while the flags are still set, so a command that was not put off long
        // enough would run here and be seen.
        QCoreApplication::processEvents();
        EXPECT_TRUE(ran.empty()) << "the paint is still under way";
        Working = Painting = false;
        const std::vector<QString> expected =
            c.Runs ? std::vector<QString>{QStringLiteral("first"), QStringLiteral("second")} : std::vector<QString>{};
        // Those given during the paint wait for the next look after it.
        if (c.Runs)
            EXPECT_TRUE(QTest::qWaitFor([&] { return ran.size() >= expected.size(); }, ZelkTest::WaitMs));
        // A further round of events gives a refused command the chance to run late; without it the
        // empty result of those cases would prove little.
        QCoreApplication::processEvents();
        EXPECT_EQ(ran, expected);
        EXPECT_FALSE(Working);
    }
}

TEST_F(CommandsTest, ComposeCourseWithLockedCoursesEditsVerticesAndSaysSo) {
    TKmd kmd;
    CurrentKmd = &kmd;
    kmd.Cs->IsCoursesLocked = true;
    WorkMode = 13;
    Commands::StartTool(*Commands::FindTool(QStringLiteral("CsComposeCourseBtn")));
    EXPECT_EQ(WorkMode, 17);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.HelpContext, 1333);

    // Without a course to compose, no tool starts.
    kmd.Cs->IsCoursesLocked = false;
    Fake.Started.clear();
    Commands::StartTool(*Commands::FindTool(QStringLiteral("DrawingComposeCourse")));
    EXPECT_EQ(WorkMode, 17);
    EXPECT_FALSE(Working);
    // kmd lives on this test's stack, so the global pointer must be cleared before it goes.
    CurrentKmd = nullptr;
}

TEST_F(CommandsTest, SketchModeStaysWhileItsToolbarShows) {
    bool toolbarShown = true;
    int shown = 0;
    // The hooks hold references to locals of this test, which is why both are set to null at the
    // end.
    Commands::SketchToolbarVisibleHook = [&] { return toolbarShown; };
    Commands::ShowSketchLayerHook = [&] { ++shown; };
    WorkMode = 51;
    Commands::StartTool(*Commands::FindTool(QStringLiteral("SketchModeBtn")));
    EXPECT_EQ(WorkMode, 51);
    EXPECT_EQ(shown, 0);
    toolbarShown = false;   // closed by the user: the mode starts again
    Commands::StartTool(*Commands::FindTool(QStringLiteral("SketchModeBtn")));
    EXPECT_EQ(WorkMode, 50);
    EXPECT_EQ(shown, 1);
    // A drawing tool is remembered to come back to.
    WorkMode = 13;
    Commands::StartTool(*Commands::FindTool(QStringLiteral("SketchModeBtn")));
    EXPECT_EQ(LineModeBeforeSketch, 13);
    Commands::SketchToolbarVisibleHook = nullptr;
    Commands::ShowSketchLayerHook = nullptr;
}

TEST_F(CommandsTest, FirstPaintOpensTheStartupFilesOnce) {
    int runs = 0;
    bool workingInside = false;
    Commands::InitFilesHook = [&] { ++runs; workingInside = Working; };
    StartupFilesPending = true;
    Working = true;   // a command runs: the files wait
    Commands::FirstPaint();
    EXPECT_EQ(runs, 0);
    Working = false;
    // Two paints in a row with one run expected: the first clears StartupFilesPending and the
    // second finds nothing to do. The earlier call under Working must leave the flag set, or the
    // files would never open.
    Commands::FirstPaint();
    Commands::FirstPaint();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(workingInside);
    EXPECT_FALSE(Working);
    EXPECT_FALSE(StartupFilesPending);
    Commands::InitFilesHook = nullptr;
}

TEST(ViewModes, SetViewModeAndLoop) {
    Commands::TViewModeState s;
    s.HatchAreas = true;
    EXPECT_TRUE(Commands::SetViewMode(s, 2));
    EXPECT_TRUE(s.DraftSliderVisible);
    EXPECT_TRUE(s.FileChanged);
    EXPECT_TRUE(Commands::SetViewMode(s, 1));
    EXPECT_FALSE(s.HatchAreas);
    EXPECT_FALSE(s.DraftSliderVisible);

    // Mode 0 is normal, and the second argument limits the loop. With 1 it stays at 0; with 15 it
    // goes from 0 to 1, or to 2 without spot colours, and from 3 back to 0.
    EXPECT_EQ(Commands::NextLoopViewMode(0, 1, true), 0);    // normal only
    EXPECT_EQ(Commands::NextLoopViewMode(3, 15, true), 0);   // favourites wraps to normal
    EXPECT_EQ(Commands::NextLoopViewMode(0, 15, false), 2);  // no spot colours: skipped
    EXPECT_EQ(Commands::NextLoopViewMode(0, 15, true), 1);
}

}  // namespace
