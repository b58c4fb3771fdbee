// The symbol-set update on small maps and templates built here: the
// standard's base values, the operations' conditions and memo lines, and
// the cases of the lists that decide something.
#include <gtest/gtest.h>

#include "IofSetBuilder.h"
#include "SymbolSetMaps.h"
#include "symbols/UpdateSymbolset.h"

using namespace UpdateSymbolset;

namespace {

// Each set is opened at a chosen map scale and asked for its type. The two Mtbo2022 rows sit on
// either side of the limit: a scale of exactly 5000 still gets base 5000 and width 21, while 5001
// already gets base 15000 and width 14. A base scale can differ from the map's own, as the ISOM
// row shows with 10000 against 15000.
TEST(UpdateMapType, BaseScaleWidthAndTemplateFollowStandardAndScale)
{
    IofTest::Maps maps;
    struct Case { IofTest::Standard s; double scale; TIofSpecification type; int base; int width; const char* templ; };
    const Case cases[] = {
        {IofTest::Standard::Isom2017, 10000, spISOM2017, 15000, 14, "Symbol/Ruzadidazazo Map ISOM 2017 15 000.kmd"},
        {IofTest::Standard::Mtbo2022, 5000, spISMTBOM2022, 5000, 21, "Symbol/ISMTBOM 2022 5 000.kmd"},
        {IofTest::Standard::Mtbo2022, 5001, spISMTBOM2022, 15000, 14, "Symbol/ISMTBOM 2022 15 000.kmd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        TKmd* kmd = maps.OpenSet(c.s, c.scale);
        if (c.s == IofTest::Standard::Mtbo2022) {
            // The standard needs one of its symbols in use.
            LMain.Init(815000, otLine, 0, 0);
            LMain.AddPoint({0, 0});
            LMain.AddPoint({25600, 0});
            ASSERT_TRUE(kmd->AppendObject(0, 0, 1, false, false));
        }
        TMapTypeInfo info;
        ASSERT_TRUE(MapTypeOf(*kmd, info));
        EXPECT_EQ(info.MapType, c.type);
        EXPECT_EQ(info.BaseScale, c.base);
        EXPECT_EQ(info.BaseWidth, c.width);
        EXPECT_EQ(info.Template, QLatin1String(c.templ));
    }
    // A set of another standard makes MapTypeOf return false, which callers have to check before
    // they use info.
    TMapTypeInfo info;
    EXPECT_FALSE(MapTypeOf(*maps.OpenSet(IofTest::Standard::Other), info));
}

// Gives the tests a map, Map, and a template set, Set, and builds runs over the two. Run makes a
// fresh TRun on each call, so memo and scaling start anew while the map keeps what earlier runs
// did to it. LineWidth needs the number of a stored line symbol, because it casts the result of
// FindSymbol without a check. Expected memo lines are spelled with text keys such as s_Symbol.
class Update : public SetTest::Maps {
protected:
    TRun Run(int scaling = 100, const QStringList& pairs = {}) { return TRun(*Map, *Set, QStringLiteral("t.kmd"), scaling, 100, pairs); }
    int LineWidth(int32_t n) { return static_cast<const TLineSym*>(Map->Symbols->FindSymbol(n))->LineWidth; }
    SetTest::KeysAsTexts Keys;
};

TEST_F(Update, ScalingsComeFromTheContourOrTheScale)
{
    TMapTypeInfo isom{spISOM2017, 15000, 14, {}, {}};
    EXPECT_EQ(ScalingExisting(*Map, isom), 150);   // no 101.000: 15000 / 10000
    Line(Map, 101000, 1, 21);
    // A contour of width 21 against the base width 14 gives 21 / 14 = 150 %, the same as the
    // scales give.
    EXPECT_EQ(ScalingExisting(*Map, isom), 150);
    // Now the two sources disagree: the contour says 14 / 14 = 100 %, the scale still 150 %. The
    // result 100 shows that the contour wins when it is there.
    static_cast<TLineSym*>(Map->Symbols->SymList.GetSym(0))->LineWidth = 14;
    EXPECT_EQ(ScalingExisting(*Map, isom), 100);

    Line(Map, 202000, 1, 35);
    TRun scaled = Run(150);
    scaled.ChangeLineWidth(202000, 25);
    EXPECT_EQ(LineWidth(202000), 38);   // 37.5 to the even neighbour
    EXPECT_EQ(scaled.Memo, QStringList{QStringLiteral("s_Symbol 202.000 : s_LineWidth 0.35 -> 0.38")});
    // The scaling is fixed when a run is made, so another one is needed for 100 %. It starts from
    // the 38 left by the first run and stores the 25 as it is.
    TRun plain = Run(100);
    plain.ChangeLineWidth(202000, 25);
    EXPECT_EQ(LineWidth(202000), 25);
}

TEST_F(Update, DoubleLineWidthsChangeSideBySideAndOnlyOnDoubleLines)
{
    Line(Map, 507000, 1, 20);
    Line(Map, 508000, 1, 20);
    auto* dbl = static_cast<TLineSym*>(Map->Symbols->SymList.GetSym(0));
    // The three widths differ (left 10, centre 20, right 25), so a mix-up of the sides would show
    // in the memo. 508.000 gets no double mode and has to stay as it is.
    dbl->DblMode = 1;
    dbl->DblLeftWidth = 10;
    dbl->DblRightWidth = 25;
    TRun run = Run();
    run.ChangeDoubleLineWidthLeftRight(507000, 25);   // the right side has it already
    run.ChangeDoubleLineWidthLeftMiddleRight(508000, 30);   // no double line
    EXPECT_EQ(run.Memo, QStringList{QStringLiteral("s_Symbol 507.000 : s_LineWidth (s_Left) 0.10 -> 0.25")});
    // Without this the line of the first change would still head the list compared below.
    run.Memo.clear();
    // All three widths differ from 30 at this point, so each one writes a line, in the order left,
    // centre, right.
    run.ChangeDoubleLineWidthLeftMiddleRight(507000, 30);
    EXPECT_EQ(run.Memo, (QStringList{QStringLiteral("s_Symbol 507.000 : s_LineWidth (s_Left) 0.25 -> 0.30"),
                                     QStringLiteral("s_Symbol 507.000 : s_LineWidth (s_CenterLine) 0.20 -> 0.30"),
                                     QStringLiteral("s_Symbol 507.000 : s_LineWidth (s_Right) 0.25 -> 0.30")}));
    const auto* stored = static_cast<const TLineSym*>(Map->Symbols->FindSymbol(507000));
    EXPECT_EQ(stored->DblLeftWidth, 30);
    EXPECT_EQ(stored->LineWidth, 30);
    EXPECT_EQ(stored->DblRightWidth, 30);
    // The call with 508.000 above left even its plain line width alone, not just the memo.
    EXPECT_EQ(LineWidth(508000), 20);
}

TEST_F(Update, OperationsThatFindNothingToDoWriteNothing)
{
    Colours(Map, {1, 2, 3});
    Line(Map, 532000, 1, 10, "Stand de tir");
    Line(Map, 550000);
    Add(Map, SymTest::AreaSymbol(410000));
    const uint32_t l = Object(Map, 532000, otLine, {{0, 0}, {5, 0}});
    TRun run = Run();
    // 550.000 is already taken, so 532.000 keeps its number and no symbol is overwritten or
    // doubled.
    run.RenumberSymbol(532000, 550000);
    run.ChangeObjects(532000, 410000, otLine);   // 410.000 is an area
    run.MoveColor(2, 1);                          // already directly below
    EXPECT_TRUE(run.Memo.isEmpty());
    EXPECT_EQ(Numbers(Map), (std::vector<int32_t>{532000, 550000, 410000}));
    EXPECT_EQ(Read(Map, l).Sym, 532000);
    EXPECT_FALSE(run.ColorTableChanged);

    // The first colour goes directly below the second: 1, 2, 3 becomes 2, 3, 1. A move that
    // succeeds writes no memo line; the one line expected comes from colour 9, which isn't in the
    // table.
    run.MoveColor(1, 3);
    run.MoveColor(9, 3);
    EXPECT_EQ(ColourNumbers(Map), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(run.Memo, QStringList{QStringLiteral("s_Color (9 ): s_ColorNotMoved")});
}

TEST_F(Update, InsertedColoursGoAboveTheirAnchorOrOnTopAndTakeAFreeNumber)
{
    Colours(Map, {14, 48, 49});
    Colours(Set, {48, 13}, QStringLiteral("T"));
    Line(Set, 411002, 48);
    TRun run = Run();
    run.InsertColor(13, 27, 411000);   // anchor 27 missing
    // The template's 48 can't keep its number. 49 is in use too, so it becomes 50 and goes
    // directly above its anchor 14. The memo names both the new number and the template's colour.
    run.InsertColor(48, 14, 411002);   // 48 taken, guarding symbol absent
    EXPECT_EQ(ColourNumbers(Map), (std::vector<int>{13, 50, 14, 48, 49}));
    EXPECT_EQ(run.Memo, (QStringList{QStringLiteral("s_Color (13 T13): s_AddedOnTheTopOfTheColorTable"),
                                     QStringLiteral("s_Color (50 T48): s_Added")}));
    // A template symbol inserted later in the run uses the number given.
    run.ReplaceSymbol(411002, 0);
    EXPECT_EQ(static_cast<const TLineSym*>(Map->Symbols->FindSymbol(411002))->LineColor, 50);
    // Clearing the list and loading it again from the map's records shows that the order was
    // stored by the end of Run and doesn't exist in memory alone.
    run.Run(spUndefined);
    Map->ColorList.Clear();
    Map->LoadPStringList(Map->ColorList, ColorRecType);
    EXPECT_EQ(ColourNumbers(Map), (std::vector<int>{13, 50, 14, 48, 49}));
}

TEST_F(Update, ListASkippedWithoutBoth411Symbols)
{
    // With 411.000 alone, list A must not touch anything: 202.000 stays at 35 and 411.000 remains.
    // With 411.001 added, the width becomes 25 and 411.000 disappears.
    for (bool both : {false, true}) {
        SCOPED_TRACE(both);
        Map->Symbols->SymList.Clear();
        Line(Map, 202000, 1, 35);
        Add(Map, SymTest::AreaSymbol(411000));
        if (both)
            Add(Map, SymTest::AreaSymbol(411001));
        // Gives list B something to do whichever way list A is decided; its trace is 513.100.
        Line(Map, 513000);
        TRun run = Run();
        run.Run(spISOM2017);
        EXPECT_EQ(LineWidth(202000), both ? 25 : 35);
        EXPECT_EQ(Map->Symbols->SymList.SymbolNumberExists(411000), !both);
        // List B ran in both cases.
        EXPECT_TRUE(Map->Symbols->SymList.SymbolNumberExists(513100));
    }
}

TEST_F(Update, AShootingRangeBecomes550AndTheTemplates532FollowsTheFence)
{
    for (const char* description : {"Stand de tir", "Firing range"}) {
        SCOPED_TRACE(description);
        Map->Symbols->SymList.Clear();
        Set->Symbols->SymList.Clear();
        Add(Map, SymTest::AreaSymbol(411000));
        Add(Map, SymTest::AreaSymbol(411001));
        Line(Map, 531000);
        Line(Map, 532000, 1, 10, description);
        // A symbol with a higher number, so that the expected order shows 532.000 being placed
        // behind 531.000 and not just added at the end.
        Line(Map, 999000);
        Line(Set, 532000, 1, 20, "Template range");
        const uint32_t l = Object(Map, 532000, otLine, {{0, 0}, {5, 0}});
        TRun run = Run();
        run.UpdateIsom2017_V2019();
        // Only the first description starts with 'S', so this letter tells the two cases apart.
        const bool renamed = description[0] == 'S';
        if (renamed) {
            // The old symbol moves to 550.000 and takes its object along, which makes room for the
            // template's 532.000. Both 411 symbols are gone as well, here and in the other case.
            EXPECT_EQ(Numbers(Map), (std::vector<int32_t>{531000, 532000, 550000, 999000}));
            EXPECT_EQ(Read(Map, l).Sym, 550000);
            EXPECT_TRUE(run.Memo.contains(QStringLiteral("s_Symbol 550.000 Stand de tir: s_SymbolNumber 532000 -> 550000")));
        } else {
            EXPECT_EQ(Numbers(Map), (std::vector<int32_t>{531000, 532000, 999000}));
            EXPECT_EQ(Read(Map, l).Sym, 532000);
            EXPECT_TRUE(run.Memo.contains(QStringLiteral("s_Symbol 532.000 Template range: s_Replaced")));
        }
        // Width 20 comes from the template, against 10 in the map, so 532.000 is the template's
        // symbol in both cases.
        EXPECT_EQ(LineWidth(532000), 20);
    }
}

TEST_F(Update, The512100LinesAreReversedOnceOnlyWhenTheyHaveStartAndEndSymbols)
{
    // Used in the last two of the five element lists of LineSymbol, which are the start and the
    // end symbol.
    const std::vector<SymTest::Elt> dot = {{seDot, 1, 0, 30, {{0, 0}}}};
    struct Case { const char* what; QByteArray record; bool reversed; };
    const Case cases[] = {
        {"line with start and end", SymTest::LineSymbol(512100, 1, 10, {{}, {}, {}, dot, dot}), true},
        {"line with an end only", SymTest::LineSymbol(512100, 1, 10, {{}, {}, {}, {}, dot}), false},
        {"area", SymTest::AreaSymbol(512100), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Map->Symbols->SymList.Clear();
        Set->Symbols->SymList.Clear();
        Add(Map, c.record);
        // The template's 512.100 is the same in each case, so what decides is the map's own
        // symbol.
        Line(Set, 512100);
        const uint32_t l = Object(Map, 512100, otLine, {{0, 0}, {5, 0}, {9, 3}});
        TRun run = Run();
        run.UpdateIssprom2019();
        const TZelkObject o = Read(Map, l);
        // Reversing turns the last point (9, 3) into the first, hence x = 9 mm. A second reversal
        // would bring back 0. The mask leaves only the position part of the stored value.
        EXPECT_EQ(o.Poly[0].x & CoordinateMask, (c.reversed ? 9 : 0) * MapUnitsPerMm);
        EXPECT_EQ(o.Sym, 512100);
    }
}

TEST_F(Update, ListCTwiceLeavesTheColourTableAsOnce)
{
    Colours(Map, {8, 11, 13, 14, 26, 27, 37, 15, 50});
    // Strings gives a copy to edit; SetStrings has to put it back. Index 1 is colour 11, whose
    // percentage the list corrects from 60 to 50.
    QString value = Map->ColorList.Strings(1);
    SetFirstField(value, QStringLiteral("Brown 60"));
    Map->ColorList.SetStrings(1, value);
    Colours(Set, {48, 13, 45, 47, 46}, QStringLiteral("T"));
    Add(Set, SymTest::AreaSymbol(411000));
    for (int32_t n : {410002, 411002, 512200, 512300, 512314})
        Line(Set, n, 48);
    Line(Map, 410002);
    TRun first = Run();
    first.Run(spISSprOM2019);
    const std::vector<int> once = ColourNumbers(Map);
    // The template's 13 meets a 13 in the map, and 14 and 15 are in use, so it comes in as 16. The
    // other four template colours keep their numbers. Existing colours move too: 14 ends up below
    // 26, and 37 below 15.
    EXPECT_EQ(once, (std::vector<int>{45, 8, 11, 13, 26, 48, 14, 16, 27, 15, 37, 46, 47, 50}));
    EXPECT_TRUE(first.Memo.contains(QStringLiteral("s_Color 11 Brown 50: 60% -> 50% s_Changed")));
    TRun second = Run();
    second.Run(spISSprOM2019);
    EXPECT_EQ(ColourNumbers(Map), once);
    // Other memo lines are allowed in the second run, but none about colours: nothing may be
    // added, moved or corrected again.
    for (const QString& line : second.Memo)
        EXPECT_FALSE(line.startsWith(QLatin1String("s_Color"))) << line.toStdString();
}

}
