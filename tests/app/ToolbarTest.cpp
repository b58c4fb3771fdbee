/*
 * Tests the rules that decide which toolbar buttons are enabled, pressed or shown, without a main
 * window. Each check fills a TToolbarInput with the state of the document, passes it to
 * ComputeToolbarState and looks up the answer by the button's or menu's name. The result also
 * carries a work mode, which can differ from the one asked for when that one is not possible in
 * the given state.
 */
#include <gtest/gtest.h>

#include "app/Toolbar.h"

namespace {

using Toolbar::TToolbarInput;

// False both for a button switched off and for one the state does not mention or leaves undecided.
// A case that expects false therefore also holds for a misspelt name.
bool Enabled(const Toolbar::TToolbarState& s, const char* b) {
    auto it = s.Buttons.find(QString::fromLatin1(b));
    return it != s.Buttons.end() && it->second.Enabled.value_or(false);
}
// Reads a missing or undecided button as not pressed, in the same way as Enabled.
bool Down(const Toolbar::TToolbarState& s, const char* b) {
    auto it = s.Buttons.find(QString::fromLatin1(b));
    return it != s.Buttons.end() && it->second.Down.value_or(false);
}

// The starting point for the cases with a map: nothing selected, no object being edited and no
// symbol chosen, unless a case adds it.
TToolbarInput OpenMap() {
    TToolbarInput in;
    in.MapOpen = true;
    in.WorkMode = 17;
    return in;
}

// One rule per row: the input, the button looked at and whether it has to be enabled.
struct TRuleCase {
    const char* Name;
    TToolbarInput In;
    const char* Button;
    bool ExpectEnabled;
};

TEST(ToolbarState, EnablingRulesByDocumentState) {
    // Applies a change to a fresh OpenMap() each time, so no case sees the settings of another.
    auto with = [](auto change) {
        TToolbarInput in = OpenMap();
        change(in);
        return in;
    };
    // Many rows come in pairs that differ in one field, so a failure points at one condition.
    // CutHoleBtn, for example, is on for object type 3, and setting SelectedHoleStart to 4 alone
    // turns it off. With three zoom entries and index 0 there is a next one but no previous one.
    // JoinBtn follows the answer in FeatureEnabled and is off where there is none.
    const TRuleCase cases[] = {
        {"no map: save off", TToolbarInput{}, "SaveBtn", false},
        {"no map: open on", TToolbarInput{}, "OpenBtn", true},
        {"no map: curve off", TToolbarInput{}, "CurveBtn", false},
        {"map: save on", OpenMap(), "SaveBtn", true},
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
        {"no symbol: curve off", OpenMap(), "CurveBtn", false},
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
        {"query unanswered", OpenMap(), "JoinBtn", false},
    };
    for (const TRuleCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Enabled(Toolbar::ComputeToolbarState(c.In), c.Button), c.ExpectEnabled);
    }
}

TEST(ToolbarState, PressedButtonAndWorkModeCorrection) {
    // One input is reused and changed step by step, so a field keeps its value until it is set
    // again.
    TToolbarInput in = OpenMap();
    in.WorkMode = 13;
    in.OneSymbolSelected = true;
    auto s = Toolbar::ComputeToolbarState(in);
    EXPECT_TRUE(Down(s, "CurveBtn"));
    EXPECT_FALSE(Down(s, "EditPointBtn"));
    // Stays pressed although another tool, mode 13, is active.
    EXPECT_TRUE(Down(s, "SketchNoToolBtn"));

    // The numeric tool without a symbol to draw with falls back to object editing.
    in.WorkMode = 6;
    in.OneSymbolSelected = false;
    s = Toolbar::ComputeToolbarState(in);
    // The corrected mode is in the result; the input still says 6.
    EXPECT_EQ(s.WorkMode, 18);
    // The default is the opposite of what is expected, here and in the next block, so a visibility
    // left undecided fails the check.
    EXPECT_FALSE(s.NumericToolbarVisible.value_or(true));

    in.WorkMode = 6;
    in.OneSymbolSelected = true;
    s = Toolbar::ComputeToolbarState(in);
    EXPECT_EQ(s.WorkMode, 6);
    EXPECT_TRUE(s.NumericToolbarVisible.value_or(false));

    // Sketching stops in the symbol editor.
    in.WorkMode = 50;
    // A symbol is still chosen from the block above, so the fallback to 17 comes from the symbol
    // editor.
    in.SymEditor = true;
    s = Toolbar::ComputeToolbarState(in);
    EXPECT_EQ(s.WorkMode, 17);
    EXPECT_FALSE(Down(s, "SketchModeBtn"));

    // A course object takes the button of the active symbol, the control by default.
    in = OpenMap();
    // The input was started afresh above, as SymEditor would otherwise still be set.
    in.WorkMode = 4;
    EXPECT_TRUE(Down(Toolbar::ComputeToolbarState(in), "CsAddControlBtn"));
    in.ActiveCourseSymbolButton = QStringLiteral("CsAddFinishBtn");
    EXPECT_TRUE(Down(Toolbar::ComputeToolbarState(in), "CsAddFinishBtn"));
}

TEST(ToolbarState, MenusAndCutLineHint) {
    TToolbarInput in;
    auto s = Toolbar::ComputeToolbarState(in);
    // Without a map the course setting menu shows; an open map that is not a course map hides it.
    EXPECT_TRUE(s.MenusVisible[QStringLiteral("CourseSettingMenu")]);
    EXPECT_FALSE(s.MenusVisible[QStringLiteral("DatabaseMenu")]);
    in = OpenMap();
    EXPECT_FALSE(Toolbar::ComputeToolbarState(in).MenusVisible[QStringLiteral("CourseSettingMenu")]);
    in.EditObjectIndex = 3;
    in.EditObjectType = 3;
    // Without the border the same area leaves CutLineBtn off, as in the table of rules; with it
    // the hint speaks of the border line.
    in.AreaBorderOn = true;
    s = Toolbar::ComputeToolbarState(in);
    EXPECT_EQ(s.CutLineHintKey, QStringLiteral("s_CutBorderLineHint"));
}

}  // namespace
