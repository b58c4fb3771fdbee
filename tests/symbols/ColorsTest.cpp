/*
 * Checks how CMYK percentages are sorted into colour groups, and how a colour table is searched,
 * extended, merged, replaced and cleaned up. The table tests run against a fake document that is
 * filled with five colours directly in its list, without storing them. What later appears among
 * its stored strings or sets its changed flag therefore comes from the call being tested. Most
 * tests compare the list in memory, and several also look at what was stored.
 */
#include <gtest/gtest.h>

#include "SymbolBuilder.h"
#include "foundation/StringX.h"
#include "support/TestSupport.h"

using namespace SymTest;

// Amounts are percentages, not bytes. Neighbouring cases show where a group ends: 20 % black turns
// yellow into brown, and with full magenta 35 % cyan is still purple while 60 % fits no group.
TEST(ColorGroups, FromCmyk)
{
    struct Case { double c, m, y, k; TColorGroup group; };
    const Case cases[] = {
        {0, 0, 0, 0, cgWhite},          {50, 50, 50, 50, cgDarkGray},   {0, 0, 0, 100, cgBlack},
        {0, 0, 0, 30, cgLightGray},     {100, 0, 0, 0, cgBlue},         {50, 0, 0, 0, cgLightBlue},
        {0, 0, 100, 0, cgYellow},       {0, 0, 50, 0, cgLightYellow},   {0, 60, 100, 0, cgOrangeRed},
        {0, 0, 100, 20, cgBrown},       {20, 40, 100, 0, cgMiddleBrown}, {76, 0, 91, 0, cgDarkGreen},
        {50, 0, 50, 0, cgMiddleGreen},  {100, 0, 100, 20, cgDarkGreenWithBlack},
        {35, 100, 0, 0, cgPurple},      {60, 100, 0, 0, cgUndefined},   {3, 5, 40, 0, cgLightBrown},
        {70, 20, 60, 0, cgDarkGreen},   {90, 0, 60, 30, cgDarkGreenWithBlack},
        {30, 20, 80, 0, cgOliveGreen},  {20, 0, 30, 0, cgLightGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4").arg(c.c).arg(c.m).arg(c.y).arg(c.k).toStdString());
        EXPECT_EQ(ColorGroupFromCmyk(c.c, c.m, c.y, c.k), c.group);
    }
}

namespace {
// doc.Colours is the list of strings and doc.Colors the object under test that works on it.
// GoogleTest builds a new fixture for each test, so each one starts with colours 1 to 5, black
// rising by 20 % per colour.
class ColourTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int n = 1; n <= 5; ++n)
            AddColour(doc.Colours, QStringLiteral("C%1").arg(n), n, 0, 0, 0, 20.0 * n);
    }
    QList<int> Numbers() const
    {
        QList<int> out;
        for (int i = 0; i < doc.Colours.Count(); ++i)
            out << GetIntField(doc.Colours.Strings(i), u'n', 0);
        return out;
    }
    FakeDocument doc;
};
} // namespace

TEST_F(ColourTable, LookupsByNumber)
{
    EXPECT_TRUE(doc.Colors.ColorNumberExists(3));
    EXPECT_EQ(doc.Colors.GetColorIndex(3), 2);
    // Number 9 is not in the table. The lookups answer that with -1, an empty string and the
    // undefined group instead of failing.
    EXPECT_EQ(doc.Colors.GetColorIndex(9), -1);
    EXPECT_TRUE(doc.Colors.GetParameterString(9).isEmpty());
    EXPECT_EQ(doc.Colors.GetColorGroup(9), cgUndefined);
    EXPECT_EQ(doc.Colors.GetColorGroup(5), cgBlack);
    // The search starts at the number given: 2 to 5 are taken, so 6 is the answer, while 0 is free
    // and comes back itself.
    EXPECT_EQ(doc.Colors.GetFirstFreeColorNumber(2), 6);
    EXPECT_EQ(doc.Colors.GetFirstFreeColorNumber(0), 0);
    EXPECT_EQ(GetFirstField(doc.Colors.GetParameterString(2)), "C2");
}

TEST_F(ColourTable, InsertAtTheTopIsStored)
{
    doc.Colors.InsertColor(0, QStringLiteral("\tn7"));
    EXPECT_EQ(Numbers(), (QList<int>{7, 1, 2, 3, 4, 5}));
    // The whole table is stored, not just the new string, because an insertion at the top shifts
    // the position of each colour below it.
    ASSERT_EQ(doc.Stored[ColorRecType].Count(), 6);
    EXPECT_EQ(doc.Stored[ColorRecType].Strings(0), "\tn7");
}

// A free number is kept and a taken one moves above the highest number of both lists. With 1, 2
// and 9 coming in, 9 is free and stays, so 1 and 2 become 10 and 11. The changed list pairs each
// old number, as text, with its new one, even where they are equal.
TEST_F(ColourTable, AddFromAnotherDocumentRenumbersTakenNumbers)
{
    struct Case { QList<int> templ; QList<int> appended; };
    const Case cases[] = {{{1, 2}, {6, 7}}, {{1, 2, 9}, {10, 11, 9}}};
    for (const Case& c : cases) {
        FakeDocument d;
        for (int n = 1; n <= 5; ++n)
            AddColour(d.Colours, "x", n, 0, 0, 0, 0);
        TNumStringList templ, templSpots, changed;
        for (int n : c.templ)
            AddColour(templ, "t", n, 0, 0, 0, 0);
        ASSERT_TRUE(d.Colors.AddColorsAndSpotColors(templ, templSpots, changed));
        ASSERT_EQ(d.Colours.Count(), 5 + c.appended.size());
        for (int i = 0; i < c.appended.size(); ++i) {
            EXPECT_EQ(GetIntField(d.Colours.Strings(5 + i), u'n', 0), c.appended[i]);
            EXPECT_EQ(changed.Strings(i), QString::number(c.templ[i]));
            EXPECT_EQ(changed.GetNum(i), c.appended[i]);
        }
        EXPECT_TRUE(d.Changed);
    }
}

// Separations are matched by their place in the spot colour lists, not by name: Theirs B is
// second, so it becomes Ours B. The percentage is carried over.
TEST_F(ColourTable, AddMapsSeparationsByPosition)
{
    doc.Spots.AddNum("Ours A\tn1", 0);
    doc.Spots.AddNum("Ours B\tn2", 0);
    TNumStringList templ, templSpots, changed;
    templSpots.AddNum("Theirs A\tn1", 0);
    templSpots.AddNum("Theirs B\tn2", 0);
    templ.AddNum("Green\tn20\tc80.0\tsTheirs B\tp50.0", 0);
    ASSERT_TRUE(doc.Colors.AddColorsAndSpotColors(templ, templSpots, changed));
    EXPECT_EQ(doc.Colours.Strings(5), "Green\tn20\tc80.0\tsOurs B\tp50.0");
}

TEST_F(ColourTable, ColourTextFileReplacesTheTable)
{
    // Four header lines are skipped. After an unused first cell come number, name, the four
    // process colours, overprint and opacity. A decimal comma is accepted, so 0,5 is stored as
    // 0.5.
    const QStringList lines = {"h1", "h2", "h3", "h4", "x\t10\tRed\t0\t100\t100\t0\t0\t100",
                               "x\t11\tGrey\t0,5\t0\t0\t40\t1\t80"};
    ASSERT_TRUE(doc.Colors.ReplaceExistingColors(lines));
    ASSERT_EQ(doc.Colours.Count(), 2);
    EXPECT_EQ(doc.Colours.Strings(0), "Red\tn10\tc0.0\tm100.0\ty100.0\tk0.0\to0\tt100");
    EXPECT_EQ(doc.Colours.Strings(1), "Grey\tn11\tc0.5\tm0.0\ty0.0\tk40.0\to1\tt80");
    EXPECT_EQ(doc.Stored[ColorRecType].Count(), 2);
    EXPECT_TRUE(doc.Changed);
}

// The file is taken whole or not at all. In the third case the first colour reads well and the
// second is cut short, yet the old table must remain and the document stay unchanged.
TEST_F(ColourTable, ColourTextFileThatDoesNotReadWholeChangesNothing)
{
    struct Case { const char* what; QStringList lines; };
    const Case cases[] = {
        {"header only", {"h1", "h2", "h3", "h4"}},
        {"bad number", {"h1", "h2", "h3", "h4", "x\tten\tRed\t0\t100\t100\t0\t0\t100"}},
        {"too few cells", {"h1", "h2", "h3", "h4", "x\t10\tRed\t0\t100\t100\t0\t0\t100", "x\t11\tBlue\t100"}},
        {"comma separated", {"h1", "h2", "h3", "h4", "x;10;Red;0;100;100;0;0;100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        EXPECT_FALSE(doc.Colors.ReplaceExistingColors(c.lines));
        EXPECT_EQ(Numbers(), (QList<int>{1, 2, 3, 4, 5}));
        EXPECT_FALSE(doc.Changed);
    }
}

TEST_F(ColourTable, CleanUpDropsSeparationsOfMissingSpotColours)
{
    doc.Spots.AddNum("Blue ink\tn1", 0);
    // Names match regardless of case, so BLUE INK stays. Gone has no spot colour and leaves
    // together with its percentage. The p5 without a name before it and the last s without a
    // percentage are dropped too, while the c field between them survives.
    doc.Colours.SetStrings(0, "C1\tn1\tsBLUE INK\tp40.0\tsGone\tp20.0\tc10.0\tp5\tsBlue ink");
    ZelkTest::ResetBoxes();
    doc.Colors.CleanUpSpotColorsInColorList();
    EXPECT_EQ(doc.Colours.Strings(0), "C1\tn1\tsBLUE INK\tp40.0\tc10.0");
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());   // a trailing s alone goes without a report
    EXPECT_EQ(doc.Stored[ColorRecType].Count(), 5);
}

TEST_F(ColourTable, RenumberGraphicObjects)
{
    for (int i = 0; i < 3; ++i) {
        TZelkObject obj;
        obj.Sym = i == 2 ? 101000 : symGraphicObject;
        obj.Col = 3;
        doc.Objects.push_back(obj);
        // Each index entry mirrors its object, and the third value is 0 for the deleted one. Of
        // the three, only the first is both live and a graphic object, so only it changes to 8.
        doc.Entries.push_back({obj.Sym, otLine, uint8_t(i == 1 ? 0 : 1), 3});
    }
    doc.Colors.ChangeColorNumberInAllGraphicObjects(3, 8);
    EXPECT_EQ(doc.Objects[0].Col, 8);
    EXPECT_EQ(doc.Objects[1].Col, 3);   // deleted
    EXPECT_EQ(doc.Objects[2].Col, 3);   // drawn with a symbol
}

TEST_F(ColourTable, ReplaceWithTemplateLists)
{
    TNumStringList templ, templSpots;
    AddColour(templ, "New", 40, 0, 0, 0, 0);
    templSpots.AddNum("Ink\tn1", 0);
    // Storing also writes into the lists passed in: afterwards the template's own entry carries
    // the number of its stored string.
    ASSERT_TRUE(doc.Colors.ReplaceExistingColorsAndSpotColors(templ, templSpots));
    EXPECT_EQ(Numbers(), QList<int>{40});
    EXPECT_EQ(doc.Spots.Count(), 1);
    EXPECT_EQ(templ.GetNum(0), ColorRecType * 1000);   // the store's string index
}
