/*
 * Checks how the toolbar state is computed from a plain input record and how that record is filled
 * from the open document. The first three tests build a TToolbarInput by hand, pass it to
 * ComputeToolbarState and look at the returned buttons, menus and work mode.
 * ReadsTheCurrentDocument sets up a document behind the globals and lets DocumentInput collect the
 * values. The last test goes through UpdateToolBar, which writes corrected values back to the
 * globals and hands the state to ApplyHook. Tests that read the globals need a living
 * TOpenDocument.
 */
#include <gtest/gtest.h>

#include "shell/Commands.h"
#include "shell/Toolbar.h"
#include "course/Cs.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "symbols/SymbolSys.h"
#include "document/View.h"
#include "document/WorkState.h"

namespace {

using Toolbar::TToolbarInput;

// A button that is missing and one whose Enabled was left unset both count as off. A false
// expectation therefore also passes for a mistyped button name; only a true one proves that the
// button exists.
bool Enabled(const Toolbar::TToolbarState& s, const char* b) {
    auto it = s.Buttons.find(QString::fromLatin1(b));
    return it != s.Buttons.end() && it->second.Enabled.value_or(false);
}
bool Down(const Toolbar::TToolbarState& s, const char* b) {
    auto it = s.Buttons.find(QString::fromLatin1(b));
    return it != s.Buttons.end() && it->second.Down.value_or(false);
}

// Fields not set here keep their defaults, so a case has to change only what its rule depends on.
TToolbarInput ToolbarOpenMap() {
    TToolbarInput in;
    in.MapOpen = true;
    in.WorkMode = 17;
    return in;
}

struct TRuleCase {
    const char* Name;
    TToolbarInput In;
    const char* Button;
    bool ExpectEnabled;
};

TEST(ToolbarState, EnablingRulesByDocumentState) {
    // Each call starts from a fresh open-map input, so a change made for one row cannot leak into
    // the next.
    auto with = [](auto change) {
        TToolbarInput in = ToolbarOpenMap();
        change(in);
        return in;
    };
    // Many rows come in pairs that differ in one field, to pin down what decides the button. With
    // three zooms and index 0, for example, previous is off and next is on. Object types run 1
    // point, 2 line, 3 area.
    const TRuleCase cases[] = {
        {"no map: save off", TToolbarInput{}, "SaveBtn", false},
        {"no map: open on", TToolbarInput{}, "OpenBtn", true},
        {"no map: curve off", TToolbarInput{}, "CurveBtn", false},
        {"map: save on", ToolbarOpenMap(), "SaveBtn", true},
        {"symbol editor: save off", with([](auto& i) { i.SymEditor = true; }), "SaveBtn", false},
        {"one selected: align off", with([](auto& i) { i.SelectionCount = 1; }), "AlignHorizontalBtn", false},
        {"two selected: align on", with([](auto& i) { i.SelectionCount = 2; }), "AlignHorizontalBtn", true},
        {"line: reshape on", with([](auto& i) { i.EditObjectIndex = 5; i.EditObjectType = 2; }), "ReshapeBtn", true},
        {"point: reshape off", with([](auto& i) { i.EditObjectIndex = 5; i.EditObjectType = 1; }), "ReshapeBtn", false},
        {"area: cut hole on", with([](auto& i) { i.EditObjectIndex = 5; i.EditObjectType = 3; }), "CutHoleBtn", true},
        {"area hole selected: cut hole off",
         with([](auto& i) { i.EditObjectIndex = 5; i.EditObjectType = 3; i.SelectedHoleStart = 4; }), "CutHoleBtn",
         false},
        {"area without border: cut line off",
         with([](auto& i) { i.EditObjectIndex = 5; i.EditObjectType = 3; }), "CutLineBtn", false},
        {"no symbol: curve off", ToolbarOpenMap(), "CurveBtn", false},
        {"symbol chosen: curve on", with([](auto& i) { i.OneSymbolSelected = true; }), "CurveBtn", true},
        {"zoom list at start: previous off",
         with([](auto& i) { i.ZoomListCount = 3; i.ZoomListIndex = 0; }), "ZoomPreviousBtn", false},
        {"zoom list at start: next on", with([](auto& i) { i.ZoomListCount = 3; i.ZoomListIndex = 0; }),
         "ZoomNextBtn", true},
        {"course map: start shown and on",
         with([](auto& i) { i.IsCourseSetting = i.IsNotExportedCourseMap = i.CsStartFinishControlExist = true; }),
         "CsAddStartBtn", true},
        {"course map: first aid never", with([](auto& i) { i.IsCourseSetting = i.IsNotExportedCourseMap = true; }),
         "CsAddFirstAidBtn", false},
        {"query answered", with([](auto& i) { i.FeatureEnabled[QStringLiteral("JoinBtn")] = true; }), "JoinBtn",
         true},
        {"query unanswered", ToolbarOpenMap(), "JoinBtn", false},
    };
    for (const TRuleCase& c : cases) {
        // All rows share one EXPECT line, so the trace is what names the failing row.
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Enabled(Toolbar::ComputeToolbarState(c.In), c.Button), c.ExpectEnabled);
    }
}

// One input is carried through the steps, so their order matters: fields a step does not set keep
// the value of the step before.
TEST(ToolbarState, PressedButtonAndWorkModeCorrection) {
    TToolbarInput in = ToolbarOpenMap();
    in.WorkMode = 13;
    in.OneSymbolSelected = true;
    auto s = Toolbar::ComputeToolbarState(in);
    EXPECT_TRUE(Down(s, "CurveBtn"));
    EXPECT_FALSE(Down(s, "EditPointBtn"));
    // Several buttons can be down at once: mode 13 presses the curve button while the sketch
    // no-tool button is down too.
    EXPECT_TRUE(Down(s, "SketchNoToolBtn"));

    // The numeric tool without a symbol to draw with falls back to object editing.
    in.WorkMode = 6;
    in.OneSymbolSelected = false;
    s = Toolbar::ComputeToolbarState(in);
    EXPECT_EQ(s.WorkMode, 18);
    // The fallback is the opposite of the expected value, so a visibility left unset fails here
    // instead of passing as hidden.
    EXPECT_FALSE(s.NumericToolbarVisible.value_or(true));

    in.WorkMode = 6;
    in.OneSymbolSelected = true;
    s = Toolbar::ComputeToolbarState(in);
    EXPECT_EQ(s.WorkMode, 6);
    EXPECT_TRUE(s.NumericToolbarVisible.value_or(false));

    // Sketching stops in the symbol editor.
    in.WorkMode = 50;
    in.SymEditor = true;
    s = Toolbar::ComputeToolbarState(in);
    // This fallback is 17, not the 18 of the numeric tool, so the two corrections must stay apart.
    EXPECT_EQ(s.WorkMode, 17);
    EXPECT_FALSE(Down(s, "SketchModeBtn"));

    // A course object takes the button of the active symbol, the control by default.
    in = ToolbarOpenMap();
    // The fresh input drops the SymEditor flag and the chosen symbol left over from the steps
    // above.
    in.WorkMode = 4;
    EXPECT_TRUE(Down(Toolbar::ComputeToolbarState(in), "CsAddControlBtn"));
    in.ActiveCourseSymbolButton = QStringLiteral("CsAddFinishBtn");
    EXPECT_TRUE(Down(Toolbar::ComputeToolbarState(in), "CsAddFinishBtn"));
}

TEST(ToolbarState, MenusAndCutLineHint) {
    TToolbarInput in;
    auto s = Toolbar::ComputeToolbarState(in);
    // Without a map the course menu is expected to show; opening a plain map hides it.
    EXPECT_TRUE(s.MenusVisible[QStringLiteral("CourseSettingMenu")]);
    EXPECT_FALSE(s.MenusVisible[QStringLiteral("DatabaseMenu")]);
    in = ToolbarOpenMap();
    EXPECT_FALSE(Toolbar::ComputeToolbarState(in).MenusVisible[QStringLiteral("CourseSettingMenu")]);
    // The hint needs the area and its border together; the same area without a border has the cut
    // line button off in the rules table.
    in.EditObjectIndex = 3;
    in.EditObjectType = 3;
    in.AreaBorderOn = true;
    s = Toolbar::ComputeToolbarState(in);
    EXPECT_EQ(s.CutLineHintKey, QStringLiteral("s_CutBorderLineHint"));
}

// The current document as the update reads it.
struct TOpenDocument {
    // CurrentKmd points at this member, so the map lives exactly as long as the guard. Two guards
    // must not overlap, because the first to die clears the globals for both.
    TKmd Kmd;
    TOpenDocument() {
        CurrentKmd = &Kmd;
        MapIsOpen = true;
        EditObjectIndex = 0;
        SelectedObjectCount = 0;
        SelectedHoleStart = 0;
    }
    ~TOpenDocument() {
        CurrentKmd = nullptr;
        MapIsOpen = false;
        EditObjectIndex = 0;
        SelectedHoleStart = 0;
    }
};

TEST(ToolbarState, ReadsTheCurrentDocument) {
    struct Case {
        const char* Name;
        void (*Change)(TKmd&);
        const char* Button;
        bool Enabled;
    };
    const Case cases[] = {
        {"plain map: save on", [](TKmd&) {}, "SaveBtn", true},
        {"symbol editor: save off", [](TKmd& k) { k.Symbols->SymEditor = true; }, "SaveBtn", false},
        {"symbol editor: new off", [](TKmd& k) { k.Symbols->SymEditor = true; }, "NewBtn", false},
        {"no symbol chosen: curve off", [](TKmd&) {}, "CurveBtn", false},
        {"symbol editor draws: curve on", [](TKmd& k) { k.Symbols->SymEditor = true; }, "CurveBtn", true},
        {"layout editing: sketch off", [](TKmd& k) { k.EditLayout = true; }, "SketchModeBtn", false},
        {"nothing to undo", [](TKmd&) {}, "UndoBtn", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Built inside the loop, so a flag such as SymEditor ends with its case and the globals
        // are cleared before the next one.
        TOpenDocument doc;
        c.Change(doc.Kmd);
        EXPECT_EQ(Enabled(Toolbar::ComputeToolbarState(Toolbar::DocumentInput()), c.Button), c.Enabled);
    }

    TOpenDocument doc;
    doc.Kmd.View->ViewMode = 3;
    doc.Kmd.View->ShowRulers = true;
    for (const char* z : {"1", "2", "4"})
        doc.Kmd.View->ZoomList.Add(QString::fromLatin1(z));
    // Index 2 is the last of three zooms, the mirror of the index 0 rows above: previous on, next
    // off.
    doc.Kmd.View->ZoomListIndex = 2;
    auto s = Toolbar::ComputeToolbarState(Toolbar::DocumentInput());
    EXPECT_TRUE(Enabled(s, "ZoomPreviousBtn"));
    EXPECT_FALSE(Enabled(s, "ZoomNextBtn"));
    EXPECT_TRUE(s.DraftSliderVisible.value_or(false));
    EXPECT_TRUE(Down(s, "ShowRulersBtn"));
    // A course-setting project whose symbols are plain map symbols: no course menu, no course buttons.
    doc.Kmd.Cs->IsCourseSetting = true;
    s = Toolbar::ComputeToolbarState(Toolbar::DocumentInput());
    EXPECT_FALSE(s.MenusVisible[QStringLiteral("CourseSettingMenu")]);
    // A button without a Visible value would read as true and fail, so it must be hidden
    // explicitly.
    EXPECT_FALSE(s.Buttons[QStringLiteral("CsAddStartBtn")].Visible.value_or(true));
}

TEST(ToolbarState, UpdateCorrectsModeAndHoleOfTheDocument) {
    TOpenDocument doc;
    std::vector<Toolbar::TToolbarState> applied;
    Toolbar::ApplyHook = [&](const Toolbar::TToolbarState& s) { applied.push_back(s); };
    // A line is the edit object: no hole can be selected.
    EditObjectIndex = 5;
    LMain.Otp = 2;
    SelectedHoleStart = 7;
    WorkMode = 17;
    Toolbar::UpdateToolBar();
    EXPECT_EQ(SelectedHoleStart, 0);
    // The rangefinder cannot run: its mode falls back to object editing.
    WorkMode = 15;
    Toolbar::UpdateToolBar();
    EXPECT_EQ(WorkMode, 18);
    EXPECT_FALSE(applied.back().LaserWindowVisible.value_or(true));
    // The hook holds a reference to the local vector, so it must be gone before the vector is; a
    // later update would otherwise write to a dead object.
    Toolbar::ApplyHook = nullptr;
}

}  // namespace
