/*
 * Checks how a symbol set is recognised as one of the mapping standards, and how the operations
 * that touch many symbols at once behave: status changes, menu state, import from a template,
 * colour replacement and the symbol tree. The tests build small maps through the fixture's map
 * helper, make one current where the code under test works on the current map, and then read back
 * symbol fields, colour lists or counters. Screen, symbol box and menu are reached through global
 * hooks, which the tests replace with lambdas. Those hooks and the protect setting are shared by
 * the whole program, so the fixture saves them before a test and puts them back afterwards. Where
 * saving matters, a test reloads the symbols or opens the written file by name.
 */
#include <gtest/gtest.h>

#include "IofSetBuilder.h"
#include "document/Index.h"
#include "document/ObjectIteration.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "settings/Settings.h"
#include "symbols/SymBox.h"
#include "symbols/SymbolSys.h"

using namespace IofTest;

namespace {

// The saved members mirror process-wide globals. A test that replaces another global hook needs a
// matching member here, or its lambda stays installed for the tests that follow.
class SymbolSetStandards : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedRefresh = SymBox::RefreshSymbolBoxHook;
        savedRedraw = RedrawScreenHook;
        savedMenu = StatusMenuHook;
        savedProtectVisible = SetSymbolStatusVisibleWhenChangingToProtected;
    }
    // Runs even when a fatal assertion ends the test body early, so hooks and the setting are
    // restored on failure too. The selection, the main object index and LMain are global as well
    // and are emptied here, because AddObject and the opened maps leave data in them.
    void TearDown() override
    {
        ObjectIteration::DeselectAllObjects();
        MainObjectIndex = TMainObjectIndex{};
        LMain.Init(0, 0, 0, 0);
        SetSymbolStatusVisibleWhenChangingToProtected = savedProtectVisible;
        SymBox::RefreshSymbolBoxHook = savedRefresh;
        RedrawScreenHook = savedRedraw;
        StatusMenuHook = savedMenu;
    }
    std::function<void()> savedRefresh;
    // A plain function pointer, unlike the two std::function hooks, so a lambda assigned to it
    // cannot capture anything.
    void (*savedRedraw)() = nullptr;
    std::function<void(const TSymbols::TStatusMenuState&)> savedMenu;
    bool savedProtectVisible = true;
    // Builds a one-point object in the global LMain and appends it to the map, so that the symbol
    // number counts as used. A failing ASSERT_TRUE leaves only this helper; the calling test goes
    // on.
    static void AddObject(TKmd* kmd, int32_t sym)
    {
        LMain.Init(sym, 1, 0, 0);
        LMain.AddPoint({0, 0});
        ASSERT_TRUE(kmd->AppendObject(0, 0, 1, false, false));
    }
    // Counts the symbols that still carry the mark bit, adding each bool as 0 or 1. Detection is
    // expected to leave this at zero.
    static int Marked(TKmd* kmd)
    {
        int n = 0;
        for (int i = 0; i < kmd->Symbols->SymList.Count(); ++i)
            n += kmd->Symbols->SymList.GetSym(i)->IsStatusMarked();
        return n;
    }
    Maps maps;
};

} // namespace

// Runs the detection over a table of sets. Many rows come in pairs that differ in one property, so
// a wrong rule shows as one failing row: 506.104 as a double line at 1:5000 is ISSOM 2007, while
// 506.105 is undefined, and so is 506.101 once the scale is 1:5001.
TEST_F(SymbolSetStandards, DetectionRules)
{
    // One row: the set to open, its scale, the flag handed to the detection, an optional change to
    // the map, and the standard expected. Symbol numbers are written in thousandths, so 103001 is
    // symbol 103.001.
    struct Case {
        const char* what;
        Standard set;
        double scale;
        bool noObjects;
        std::function<void(TKmd*)> extra;
        TIofSpecification expected;
    };
    const Case cases[] = {
        {"ISOM 2017", Standard::Isom2017, 15000, false, {}, spISOM2017},
        {"ISOM 2017 by 103.001", Standard::Other, 15000, false,
         [](TKmd* k) { Add(k, Line(101000, Brown, 14)); Add(k, Point(103001, {Stroke(Brown)})); Add(k, Line(503000, IofTest::Black, 35)); },
         spISOM2017},
        {"ISOM 2000", Standard::Isom2000, 15000, false, {}, spISOM2000},
        {"ISOM road as double line", Standard::Other, 15000, false,
         [](TKmd* k) { Add(k, Line(101000, Brown, 14)); Add(k, Line(104000, Brown, 25)); Add(k, Line(503000, IofTest::Black, 35, DoubleLine)); },
         spUndefined},
        {"ISSOM at 1:5000", Standard::Issom2007, 5000, false, {}, spISSOM2007},
        {"ISSOM at 1:10000", Standard::Issom2007, 10000, false, {}, spUndefined},
        {"ISSOM by 506.011", Standard::Other, 4000, false,
         [](TKmd* k) { Add(k, Line(101000, Brown, 14)); Add(k, Line(506011, IofTest::Black, 0, DoubleLine)); }, spISSOM2007},
        {"ISSOM by 506.101", Standard::Other, 4000, false,
         [](TKmd* k) { Add(k, Line(101000, Brown, 14)); Add(k, Line(506101, IofTest::Black, 0, DoubleLine)); }, spISSOM2007},
        {"ISSOM by 506.104", Standard::Other, 5000, false,
         [](TKmd* k) { Add(k, Line(101000, Brown, 14)); Add(k, Line(506104, IofTest::Black, 0, DoubleLine)); }, spISSOM2007},
        {"506.105 is no sprint road", Standard::Other, 4000, false,
         [](TKmd* k) { Add(k, Line(101000, Brown, 14)); Add(k, Line(506105, IofTest::Black, 0, DoubleLine)); }, spUndefined},
        {"506.101 single line", Standard::Other, 4000, false,
         [](TKmd* k) { Add(k, Line(101000, Brown, 14)); Add(k, Line(506101, IofTest::Black, 35)); }, spUndefined},
        {"506.101 at 1:5001", Standard::Other, 5001, false,
         [](TKmd* k) { Add(k, Line(101000, Brown, 14)); Add(k, Line(506101, IofTest::Black, 0, DoubleLine)); }, spUndefined},
        {"506.100 double keeps ISSprOM", Standard::Other, 4000, false,
         [](TKmd* k) {
             // Both sprint roads are present as double lines. 506.101 alone gives ISSOM 2007 in a
             // row above, so this row proves that 506.100 takes precedence over it.
             Add(k, Line(101000, Brown, 14));
             Add(k, Line(506100, IofTest::Black, 0, DoubleLine));
             Add(k, Line(506101, IofTest::Black, 0, DoubleLine));
         },
         spISSprOM2019},
        {"ISSprOM 2019", Standard::Issprom2019_1, 4000, false, {}, spISSprOM2019},
        {"ISSprOM 2019-2", Standard::Issprom2019_2, 4000, false, {}, spISSprOM2019_2},
        {"sprint by 505", Standard::Other, 4000, false,
         [](TKmd* k) { Add(k, Line(101000, Brown, 14)); Add(k, Line(505000, IofTest::Black, 0, DoubleLine)); }, spISSprOM2019},
        {"sprint by 506.100, 2019-2", Standard::Other, 4000, false,
         [](TKmd* k) {
             // The row before gives ISSprOM 2019 with 505; here the light brown area 512.310
             // beside 506.100 lifts the result to 2019-2.
             Add(k, Line(101000, Brown, 14));
             Add(k, Line(506100, IofTest::Black, 0, DoubleLine));
             Add(k, Area(512310, LightBrown));
         },
         spISSprOM2019_2},
        {"ski, map without objects", Standard::SkiO, 15000, true, {}, spISSkiOM},
        {"ski symbols unused", Standard::SkiO, 15000, false, {}, spUndefined},
        {"ski symbol used", Standard::SkiO, 15000, false, [](TKmd* k) { AddObject(k, 802000); }, spISSkiOM},
        {"MTBO 2010", Standard::Mtbo2010, 15000, true, {}, spISMTBOM2010},
        {"MTBO 2022", Standard::Mtbo2022, 15000, true, {}, spISMTBOM2022},
        {"no 101", Standard::Other, 15000, false, {}, spUndefined},
        {"empty list", Standard::Other, 15000, true, [](TKmd* k) { k->Symbols->SymList.Clear(); k->Symbols->BuildSymTable(); },
         spUndefined},
        {"brown dashed 101", Standard::Other, 15000, false,
         [](TKmd* k) {
             // The road and the second contour are ordinary, so the dash pattern on 101 is what
             // spoils the match: a brown 101 has to be a solid line to identify the set. The last
             // row does the same with the colour.
             Add(k, Line(101000, Brown, 14, [](TLineSym& l) { Dashes(l, 200, 50); }));
             Add(k, Line(104000, Brown, 25));
             Add(k, Line(503000, IofTest::Black, 35));
         },
         spUndefined},
        {"black 101", Standard::Other, 15000, false,
         [](TKmd* k) { Add(k, Line(101000, IofTest::Black, 14)); Add(k, Line(104000, Brown, 25)); Add(k, Line(503000, IofTest::Black, 35)); },
         spUndefined},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Opens a fresh map per row, so symbols added by one row cannot influence the next.
        TKmd* kmd = maps.OpenSet(c.set, c.scale);
        SetCurrentKmd(kmd);
        // Rows without a change hold an empty std::function, and calling an empty one would throw
        // std::bad_function_call.
        if (c.extra)
            c.extra(kmd);
        // Plants a value from an earlier detection. A row expecting spUndefined then fails if the
        // function returns the right result but leaves the old one stored in the field.
        kmd->Symbols->IofSpecification = spISOM2000;
        EXPECT_EQ(kmd->Symbols->GetIofSpecification(c.noObjects), c.expected);
        EXPECT_EQ(kmd->Symbols->IofSpecification, c.expected);
        // The check for used symbols must not leave its mark bits behind, since the mark shares
        // the status byte with the protected and hidden bits.
        EXPECT_EQ(Marked(kmd), 0);
        SetCurrentKmd(nullptr);
    }
}

// A sprint set numbered after no rule: ISSOM 2007 is among the standards the
// closest-standard fallback offers.
TEST_F(SymbolSetStandards, TheClosestStandardOfASprintSetIsIssom2007)
{
    // Nine symbols that fit ISSOM 2007 by number, colour and kind. 506.102 is a single line, so
    // the rule for double-line sprint roads does not apply and strict detection has nothing to go
    // on.
    auto sprintSet = [](TKmd* k) {
        Add(k, Line(101000, Brown, 14));
        Add(k, Line(201000, IofTest::Black, 35));
        Add(k, Area(301000, LightBrown));
        Add(k, Area(401000, LightBrown));
        Add(k, Area(405000, LightBrown));
        Add(k, Line(506102, IofTest::Black, 35));
        Add(k, Area(521101, IofTest::Black));
        Add(k, Area(526001, LightBrown));
        Add(k, Area(528001, LightBrown));
    };
    TKmd* kmd = maps.Open(4000);
    SetCurrentKmd(kmd);
    sprintSet(kmd);
    // Strict detection has to fail first; otherwise the next call would return its result and the
    // fallback would go untested.
    EXPECT_EQ(kmd->Symbols->GetIofSpecification(false), spUndefined);
    EXPECT_EQ(kmd->Symbols->GetIofSpecificationOrClosest(), spISSOM2007);
    // The flag tells a guessed standard from a detected one, as the returned value alone looks the
    // same in both cases.
    EXPECT_TRUE(kmd->Symbols->IofSpecificationAssumed);
    SetCurrentKmd(nullptr);
    // Four of the ten marks are no likeness.
    TKmd* thin = maps.Open(4000);
    SetCurrentKmd(thin);
    Add(thin, Line(101000, Brown, 14));
    Add(thin, Line(506102, IofTest::Black, 35));
    Add(thin, Area(521101, IofTest::Black));
    Add(thin, Area(526001, LightBrown));
    EXPECT_EQ(thin->Symbols->GetIofSpecificationOrClosest(), spUndefined);
    // The fifth matching symbol tips the balance: four give spUndefined, five give ISSOM 2007. The
    // second call must therefore judge the set again and not repeat its earlier answer.
    Add(thin, Area(528001, LightBrown));
    EXPECT_EQ(thin->Symbols->GetIofSpecificationOrClosest(), spISSOM2007);
    SetCurrentKmd(nullptr);
}

// The yes-or-no questions are asked without a detection call before them and without making the
// map current. A 2019-2 set answers yes to the general ISSprOM question and to its own edition,
// but no to edition 2019-1, so the editions exclude each other while the general test covers both.
TEST_F(SymbolSetStandards, SetTestsFollowTheDetection)
{
    TKmd* sprint = maps.OpenSet(Standard::Issprom2019_2, 4000);
    EXPECT_TRUE(sprint->Symbols->IsSymbolSetIssprom2019());
    EXPECT_TRUE(sprint->Symbols->IsSymbolSetIssprom2019_2());
    EXPECT_FALSE(sprint->Symbols->IsSymbolSetIssprom2019_1());
    EXPECT_TRUE(sprint->Symbols->IsSymbolSetIssomOrIssprom());
    EXPECT_FALSE(sprint->Symbols->IsSymbolSetIsom());
    TKmd* isom = maps.OpenSet(Standard::Isom2000);
    EXPECT_TRUE(isom->Symbols->IsSymbolSetIsom());
    // True for ISOM 2000 and false for the undefined set below.
    EXPECT_TRUE(isom->Symbols->IsSymbolSetRuzadidazazo());
    TKmd* other = maps.OpenSet(Standard::Other);
    EXPECT_TRUE(other->Symbols->IsSymbolSetUndefined());
    EXPECT_FALSE(other->Symbols->IsSymbolSetRuzadidazazo());
}

// Covers the pure function behind the status commands. In the status byte 1 means protected, 2
// hidden and 16 marked; the result drops the mark in the rows that start with it.
TEST_F(SymbolSetStandards, StatusCodes)
{
    struct Case { int code; uint8_t before; bool protectVisible; uint8_t after; };
    // Code 0 clears the status, 1 clears the protected bit, 4 clears the hidden bit and 5 sets it.
    // Codes 2 and 3 both protect, and with the setting on they also unhide: 2 becomes 1, whereas
    // with the setting off 2 becomes 3. An unknown code such as 9 changes nothing but the mark, so
    // 16 | 3 gives 3.
    const Case cases[] = {
        {0, 3, true, 0},       {0, 16 | 1, true, 0},  {1, 3, true, 2},  {1, 1, true, 0},
        {2, 2, true, 1},       {3, 3, true, 1},       {2, 2, false, 3}, {3, 0, false, 1},
        {4, 3, true, 1},       {4, 2, true, 0},       {5, 1, true, 3},  {5, 16, true, 2},
        {9, 16 | 3, true, 3},
    };
    for (const Case& c : cases) {
        // The cast to int matters: a uint8_t streamed as it is would print as a character.
        SCOPED_TRACE(testing::Message() << "code " << c.code << " from " << int(c.before) << " setting " << c.protectVisible);
        SetSymbolStatusVisibleWhenChangingToProtected = c.protectVisible;
        EXPECT_EQ(TSymbols::ChangedStatus(c.code, c.before), c.after);
    }
}

TEST_F(SymbolSetStandards, StatusOfTheSelectionIsSavedAndRedrawnWhenHiddenChanges)
{
    TKmd* kmd = maps.OpenSet(Standard::Isom2017);
    SetCurrentKmd(kmd);
    MapIsOpen = true;
    // Static because the capture-free lambda for the redraw hook can reach nothing else. They keep
    // their values if the test is repeated in one process, hence the reset on the next line.
    static int redraws = 0, refreshes = 0;
    redraws = refreshes = 0;
    RedrawScreenHook = [] { ++redraws; };
    SymBox::RefreshSymbolBoxHook = [] { ++refreshes; };
    TSymbols& symbols = *kmd->Symbols;
    // With -1 no single symbol is active, so the command works on the symbols whose Selected flag
    // is set, here 1 and 2.
    symbols.SymIndex = -1;
    symbols.SymList.GetSym(1)->Selected = 1;
    symbols.SymList.GetSym(2)->Selected = 1;

    symbols.ChangeStatusSelected(5);
    EXPECT_EQ(symbols.SymList.GetSym(0)->Status, 0);
    EXPECT_EQ(symbols.SymList.GetSym(1)->Status, 2);
    EXPECT_EQ(symbols.SymList.GetSym(2)->Status, 2);
    // One redraw and one refresh for the whole command, although two symbols changed.
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(refreshes, 1);

    // Protecting leaves the hidden bit alone with the setting off: no redraw.
    SetSymbolStatusVisibleWhenChangingToProtected = false;
    // Code 2 takes both symbols from 2 to 3. What is drawn stays the same, so the redraw count
    // remains 1, but the symbol box shows the status and is refreshed a second time.
    symbols.ChangeStatusSelected(2);
    EXPECT_EQ(symbols.SymList.GetSym(1)->Status, 3);
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(refreshes, 2);

    // The stored records follow.
    ASSERT_TRUE(symbols.ReloadAllSymbols());
    EXPECT_EQ(symbols.SymList.GetSym(1)->Status, 3);

    // One active symbol: only it changes.
    symbols.SymIndex = 0;
    // Fetched again after the reload instead of reusing an earlier pointer. SymIndex and ActSym
    // describe the same symbol and have to be set together.
    symbols.ActSym = symbols.SymList.GetSym(0);
    symbols.ChangeStatusSelected(5);
    EXPECT_EQ(symbols.SymList.GetSym(0)->Status, 2);
    EXPECT_EQ(symbols.SymList.GetSym(2)->Status, 3);
    EXPECT_EQ(redraws, 2);
}

// The first argument is a status code as in ChangedStatus, the second the tree group it applies
// to. Everything starts hidden, so code 4 reveals exactly which symbols a group number reaches.
TEST_F(SymbolSetStandards, TreeGroupZeroShowsTheSymbolsOfNoGroup)
{
    TKmd* kmd = maps.OpenSet(Standard::Isom2017);
    SetCurrentKmd(kmd);
    MapIsOpen = true;
    TSymList& list = kmd->Symbols->SymList;
    for (int i = 0; i < list.Count(); ++i)
        list.GetSym(i)->Status = 2;
    list.GetSym(0)->AddSymbolTreeGroup(4);
    list.GetSym(3)->AddSymbolTreeGroup(7);

    // Group 0 stands for symbols that belong to no group. Symbols 0 and 3 have groups 4 and 7 and
    // therefore stay hidden at 2, while the others drop to 0.
    kmd->Symbols->ChangeStatusSymbolTreeGroup(4, 0);
    EXPECT_EQ(kmd->Symbols->SymTreeGroup, 0);
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_EQ(list.GetSym(i)->Status, (i == 0 || i == 3) ? 2 : 0) << i;

    kmd->Symbols->ChangeStatusSymbolTreeGroup(4, 7);
    EXPECT_EQ(list.GetSym(3)->Status, 0);
    EXPECT_EQ(list.GetSym(0)->Status, 2);
    // Group -1 reaches the whole list, with or without a group.
    kmd->Symbols->ChangeStatusSymbolTreeGroup(5, -1);
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_EQ(list.GetSym(i)->Status, 2) << i;
}

// Feeds marked symbols of different status to the menu code and catches the state it passes to the
// hook. The tags match the codes of ChangedStatus: tag 4 would unhide, 5 hide, 1 unprotect, and 2
// or 3 protect.
TEST_F(SymbolSetStandards, MenuTagsFromTheMarkedSymbols)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> marked;
        bool protectVisible;
        int protectTag;
        bool protectChecked;
        int hideTag;
    };
    // With {1, 3} both symbols are protected. The setting decides between tag 2, unchecked, and
    // tag 1, checked. In the last row {2, 3} only the second is protected, so the protect tag is
    // the mixed one, 3, while both are hidden and the hide tag becomes 4.
    const Case cases[] = {
        {"all normal", {0, 0}, true, 2, false, 5},
        {"some protected", {1, 0}, true, 3, false, 5},
        {"all protected, setting on", {1, 3}, true, 2, false, 5},
        {"all protected, setting off", {1, 3}, false, 1, true, 5},
        {"all hidden", {2, 3}, true, 3, false, 4},
    };
    TKmd* kmd = maps.OpenSet(Standard::Isom2017);
    TSymList& list = kmd->Symbols->SymList;
    static TSymbols::TStatusMenuState seen;
    StatusMenuHook = [](const TSymbols::TStatusMenuState& st) { seen = st; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetSymbolStatusVisibleWhenChangingToProtected = c.protectVisible;
        list.UnmarkAll();
        // The bit 16 marks the symbol so that it is counted; without it the status would be
        // ignored.
        for (size_t i = 0; i < c.marked.size(); ++i)
            list.GetSym(int(i))->Status = uint8_t(c.marked[i] | 16);
        list.GetSym(5)->Status = 0;   // unmarked symbols count for nothing
        kmd->Symbols->SetStatusInMainMenu();
        EXPECT_EQ(seen.ProtectTag, c.protectTag);
        EXPECT_EQ(seen.ProtectChecked, c.protectChecked);
        EXPECT_EQ(seen.ProtectCaption, c.protectChecked ? s_SymbolProtected : s_SymbolProtectObjects);
        EXPECT_EQ(seen.HideTag, c.hideTag);
        EXPECT_EQ(seen.HideChecked, c.hideTag == 4);
        EXPECT_EQ(seen.HideCaption, c.hideTag == 4 ? s_SymbolHidden : s_SymbolHideObjects);
    }
}

// Imports twice from one template: first with a list of wanted symbol numbers, then with an empty
// list, which means everything. What the map already has under the same number stays untouched.
TEST_F(SymbolSetStandards, ImportAddsOnlyWhatIsMissing)
{
    TKmd* tpl = maps.Open();
    tpl->Colors->InsertColor(0, MakeColorString(QStringLiteral("Top"), 40, 0, 0, 0, 50, false, 100));
    tpl->Colors->InsertColor(1, MakeColorString(QStringLiteral("Second"), 41, 0, 0, 0, 70, false, 100));
    Add(tpl, Line(101000, Brown, 14));
    Add(tpl, Line(506000, IofTest::Black, 20));
    Add(tpl, Area(999000, IofTest::Black));
    // The import opens the template by file name, so pending changes and the colour strings have
    // to be on disk before that.
    tpl->FlushWork();
    ASSERT_TRUE(tpl->SaveAllParameterStrings());
    const QString tplFile = tpl->FileName;

    TKmd* kmd = maps.Open();
    // Same number as in the template but black and 50 wide instead of brown and 14, to show which
    // of the two survives.
    Add(kmd, Line(101000, IofTest::Black, 50));
    SetCurrentKmd(kmd);
    MapIsOpen = true;
    const int colours = kmd->ColorList.Count();

    EXPECT_TRUE(kmd->Symbols->ImportColorsAndSymbolsFromTemplateFile(tplFile, {QStringLiteral("101000"), QStringLiteral("506000")}));
    ASSERT_EQ(kmd->ColorList.Count(), colours + 2);
    // The new colours go to the top of the list in the template's order, not to its end.
    EXPECT_EQ(GetFirstField(kmd->ColorList.Strings(0)), QStringLiteral("Top"));
    EXPECT_EQ(GetFirstField(kmd->ColorList.Strings(1)), QStringLiteral("Second"));
    TSymList& list = kmd->Symbols->SymList;
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(static_cast<PLineSym>(list.GetSym(0))->LineWidth, 50);   // kept, not replaced
    EXPECT_EQ(list.GetSym(1)->SymNum, 506000);
    EXPECT_TRUE(kmd->FileChanged);

    // Again: everything is there, nothing more comes.
    EXPECT_TRUE(kmd->Symbols->ImportColorsAndSymbolsFromTemplateFile(tplFile, {}));
    EXPECT_EQ(kmd->ColorList.Count(), colours + 2);
    EXPECT_EQ(list.Count(), 3);   // 999.000 was not asked for before

    ZelkTest::ResetBoxes();
    // A missing file and a file that is no map both make the import return false, and the symbol
    // list keeps its three entries.
    EXPECT_FALSE(kmd->Symbols->ImportColorsAndSymbolsFromTemplateFile(maps.folder.File(QStringLiteral("none.kmd")), {}));
    QFile junk(maps.folder.File(QStringLiteral("junk.kmd")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a map");
    // Closing writes the buffered bytes out, so the import reads the junk text and not an empty
    // file.
    junk.close();
    EXPECT_FALSE(kmd->Symbols->ImportColorsAndSymbolsFromTemplateFile(junk.fileName(), {}));
    EXPECT_EQ(list.Count(), 3);
    ZelkTest::ResetBoxes();
}

// A template colour whose number the map gives to another colour keeps its
// own look: the imported symbol draws in it, not in the map's colour.
TEST_F(SymbolSetStandards, ImportedSymbolsKeepTheirColourWhereTheMapUsesItsNumber)
{
    TKmd* tpl = maps.Open();
    tpl->Colors->InsertColor(0, MakeColorString(QStringLiteral("Route blue"), 60, 100, 60, 0, 0, false, 100));
    tpl->Colors->InsertColor(0, MakeColorString(QStringLiteral("Route red"), 61, 0, 100, 100, 0, false, 100));
    Add(tpl, Line(10602010, 60, 20));
    Add(tpl, Line(10603010, 61, 20));
    tpl->FlushWork();
    ASSERT_TRUE(tpl->SaveAllParameterStrings());
    const QString tplFile = tpl->FileName;

    TKmd* kmd = maps.Open();
    // Number 60 clashes, as the map uses it for a different colour, while 61 has the same name and
    // values on both sides. The import has to renumber the first and share the second.
    kmd->Colors->InsertColor(0, MakeColorString(QStringLiteral("White for purple"), 60, 0, 0, 0, 0, false, 100));
    kmd->Colors->InsertColor(0, MakeColorString(QStringLiteral("Route red"), 61, 0, 100, 100, 0, false, 100));
    SetCurrentKmd(kmd);
    MapIsOpen = true;
    // Looks a colour up by its number field n, not by its place in the list, and gives an empty
    // string if no colour has that number.
    auto colourName = [kmd](int32_t number) {
        for (int i = 0; i < kmd->ColorList.Count(); ++i)
            if (GetIntField(kmd->ColorList.Strings(i), QLatin1Char('n'), 0) == number)
                return GetFirstField(kmd->ColorList.Strings(i));
        return QString();
    };
    // Returns -1 for a symbol that was not imported, so a missing symbol fails the comparison
    // instead of being dereferenced.
    auto lineColour = [kmd](int32_t symbol) {
        const PBaseSym sm = kmd->Symbols->FindSymbol(symbol);
        return sm ? static_cast<PLineSym>(sm)->LineColor : int16_t(-1);
    };
    const int colours = kmd->ColorList.Count();
    ASSERT_TRUE(kmd->Symbols->ImportColorsAndSymbolsFromTemplateFile(tplFile, {}));
    EXPECT_EQ(colourName(lineColour(10602010)), QStringLiteral("Route blue"));
    EXPECT_EQ(colourName(60), QStringLiteral("White for purple")) << "the map's own colour stays";
    EXPECT_EQ(lineColour(10603010), 61) << "the same colour under the same number is shared";
    // One more colour, not two: "Route blue" came in under a free number and "Route red" was
    // reused.
    EXPECT_EQ(kmd->ColorList.Count(), colours + 1);

    // Imported again: the colour of that name is found, no second "Route blue".
    ASSERT_TRUE(kmd->Symbols->ImportColorsAndSymbolsFromTemplateFile(tplFile, {}));
    EXPECT_EQ(kmd->ColorList.Count(), colours + 1);
    ZelkTest::ResetBoxes();
}

// Two changes that run through the whole symbol list. Colour replacement must reach both the
// drawing fields, such as LineColor, and the colour list each symbol keeps.
TEST_F(SymbolSetStandards, ColourReplacementAndTreeGroupRemoval)
{
    TKmd* kmd = maps.OpenSet(Standard::Isom2017);
    SetCurrentKmd(kmd);
    MapIsOpen = true;
    TSymList& list = kmd->Symbols->SymList;
    kmd->Symbols->ChangeColorNumberInAllSymbols(Brown, Olive);
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_FALSE(Symbols::IsColorInSymbolColorList(list.GetSym(i), Brown)) << i;
    EXPECT_EQ(static_cast<PLineSym>(list.GetSym(0))->LineColor, Olive);

    list.GetSym(0)->AddSymbolTreeGroup(3);
    list.GetSym(0)->AddSymbolTreeGroup(5);
    list.GetSym(1)->AddSymbolTreeGroup(3);
    kmd->Symbols->DeleteSymTreeGroupInAllSymbols(3);
    // Removing group 3 from {3, 5} moves 5 up into the first slot, so no gap is left. Symbol 1 had
    // only group 3 and ends with 0, which means no group.
    EXPECT_EQ(list.GetSym(0)->SymbolTreeGroup[0], 5);
    EXPECT_EQ(list.GetSym(1)->SymbolTreeGroup[0], 0);
    // Rereading the stored records shows that the removal was saved and not just made in memory.
    ASSERT_TRUE(kmd->Symbols->ReloadAllSymbols());
    EXPECT_EQ(list.GetSym(0)->SymbolTreeGroup[0], 5);
}

// Loads the tree of another map file. It replaces the map's own tree, and the symbols take their
// group membership from the template's symbols.
TEST_F(SymbolSetStandards, SymbolTreeComesFromTheTemplate)
{
    TKmd* tpl = maps.OpenSet(Standard::Isom2017);
    tpl->Symbols->SymTreeList.AddNum(QStringLiteral("All"), 0);
    tpl->Symbols->SymTreeList.AddNum(QStringLiteral("Contours\tg7"), 0);
    tpl->SavePStringList(tpl->Symbols->SymTreeList, 15);
    tpl->Symbols->SymList.GetSym(0)->AddSymbolTreeGroup(7);
    // Group 7 was set only in memory; the symbol record has to be saved, since the loader reads
    // the template from its file.
    ASSERT_TRUE(Symbols::SaveSymbol(tpl, 0, false));
    tpl->FlushWork();
    ASSERT_TRUE(tpl->SaveAllParameterStrings());

    TKmd* kmd = maps.OpenSet(Standard::Isom2017);
    kmd->Symbols->SymTreeList.AddNum(QStringLiteral("All"), 0);
    kmd->Symbols->SymTreeList.AddNum(QStringLiteral("Old\tg2"), 0);
    // A group of the old tree. The template's symbol 1 has none, so the load must clear it to 0
    // and not add to it.
    kmd->Symbols->SymList.GetSym(1)->AddSymbolTreeGroup(2);
    SetCurrentKmd(kmd);
    MapIsOpen = true;

    EXPECT_TRUE(kmd->Symbols->LoadSymbolTreeFrom(tpl->FileName));
    // Two entries, not three or four: "Old" is gone and "All" is not doubled.
    ASSERT_EQ(kmd->Symbols->SymTreeList.Count(), 2);
    EXPECT_EQ(kmd->Symbols->SymTreeList.Strings(1), QStringLiteral("Contours\tg7"));
    EXPECT_EQ(kmd->Symbols->SymList.GetSym(0)->SymbolTreeGroup[0], 7);
    EXPECT_EQ(kmd->Symbols->SymList.GetSym(1)->SymbolTreeGroup[0], 0);
    EXPECT_FALSE(kmd->Symbols->LoadSymbolTreeFrom(maps.folder.File(QStringLiteral("none.kmd"))));
}
