/*
 * Tests the symbol list on its own, against a fake document and symbols decoded from hand-built
 * record bytes. The cases cover lookups by number, the mark bit and the queries over marked
 * symbols, the search for used symbols, the text form of checked lists, and group membership. The
 * symbol table is rebuilt after each addition, because the lookups by number depend on it.
 */
#include <gtest/gtest.h>

#include "SymbolBuilder.h"

using namespace SymTest;

namespace {
// The member order matters: doc is built before current, which refers to it, and is destroyed
// after it.
class SymbolSet : public ::testing::Test {
protected:
    // Decodes the bytes, sets the status and appends the symbol, so the list order is the order of
    // the calls and tests may address symbols by index.
    PBaseSym Add(const QByteArray& bytes, uint8_t status = 0)
    {
        PBaseSym sm = Make(bytes);
        sm->Status = status;
        doc.Symbols.SymList.Add(sm);
        doc.Symbols.BuildSymTable();
        return sm;
    }
    FakeDocument doc;
    CurrentDocument current{doc};
};
} // namespace

// With nothing marked, opposite questions such as protected and not protected both answer true.
// Callers have to check for an empty selection themselves.
TEST_F(SymbolSet, EmptyList)
{
    TSymList& list = doc.Symbols.SymList;
    EXPECT_FALSE(doc.Symbols.IsOneSymbolSelected());
    EXPECT_EQ(list.High(), -1);
    EXPECT_TRUE(list.AreAllMarkedSymbolsProtected());
    EXPECT_TRUE(list.AreAllMarkedSymbolsNotProtected());
    EXPECT_TRUE(list.AreAllMarkedSymbolsHidden());
    EXPECT_TRUE(list.AreAllMarkedSymbolsNotHidden());
    doc.Symbols.ResetSymIndex();
    EXPECT_EQ(doc.Symbols.SymIndex, -1);
}

TEST_F(SymbolSet, LookupsByNumber)
{
    Add(PointSymbol(101004, {}));
    Add(PointSymbol(101002, {}));
    Add(LineSymbol(102000, 1, 10));
    PBaseSym sm = nullptr;
    // Both 101.004 and 101.002 lie in the range. The lower number is returned although it was
    // added second.
    ASSERT_TRUE(doc.Symbols.GetSymRangeInfo(101000, 101005, sm));
    EXPECT_EQ(sm->SymNum, 101002);
    EXPECT_FALSE(doc.Symbols.GetSymRangeInfo(103000, 103010, sm));
    EXPECT_EQ(doc.Symbols.FindSymbol(102000), doc.Symbols.SymList.GetSym(2));
    EXPECT_EQ(doc.Symbols.FindSymbol(102000), doc.Symbols.SymList.GetSym(2));   // remembered position
    EXPECT_EQ(doc.Symbols.FindSymbol(5), nullptr);
    EXPECT_EQ(doc.Symbols.SymList.GetSymbolIndexBySymbolNumber(101002), 1);
    EXPECT_FALSE(doc.Symbols.IsSymbolSetCourseSetting());
    // A single symbol 701.000 with this byte set turns the set into a course setting set.
    RecordBytes start(1, 800);
    start.Number(701000).U8(13, 1);
    Add(start.Finish());
    EXPECT_TRUE(doc.Symbols.IsSymbolSetCourseSetting());
}

TEST_F(SymbolSet, MarksAndStates)
{
    Add(PointSymbol(1000, {}), 1);
    Add(PointSymbol(2000, {}), 3);
    Add(PointSymbol(3000, {}), 2);
    TSymList& list = doc.Symbols.SymList;
    list.MarkAll();
    // Symbol 3000 has status 2, so not all are protected; it and symbol 2000 are hidden, which
    // makes the next answer false as well.
    EXPECT_FALSE(list.AreAllMarkedSymbolsProtected());
    EXPECT_FALSE(list.AreAllMarkedSymbolsNotHidden());
    list.GetSym(0)->AddSymbolTreeGroup(4);
    list.GetSym(1)->AddSymbolTreeGroup(4);
    // Marking a group replaces the earlier marks: symbol 3000 loses the one from MarkAll, leaving
    // 1 and 3, both protected.
    list.MarkAllSymbolFromSymbolTreeGroup(4);
    EXPECT_TRUE(list.AreAllMarkedSymbolsProtected());
    EXPECT_FALSE(list.GetSym(2)->IsStatusMarked());
    list.SelectOneSymbol(2);
    list.MarkAllSelected();
    EXPECT_TRUE(list.AreAllMarkedSymbolsHidden());
    EXPECT_EQ(list.GetSym(2)->Selected, 1);
    // An active symbol takes precedence over the selection, so index 0 is marked and the selected
    // index 2 is not.
    doc.Symbols.SymIndex = 0;
    list.MarkAllSelected();
    EXPECT_TRUE(list.GetSym(0)->IsStatusMarked());
    EXPECT_FALSE(list.GetSym(2)->IsStatusMarked());
    list.UnmarkAll();
    // Only the mark bit is taken away; the protected and hidden bits of 3 remain.
    EXPECT_EQ(list.GetSym(1)->Status, 3);
}

TEST_F(SymbolSet, MarkAllUsedFollowsBordersAndTextPoints)
{
    Add(LineSymbol(201000, 1, 10));
    RecordBytes area(3, 832);
    area.Number(202000).I32(796, 201000);
    Add(area.Finish());
    Add(PointSymbol(301000, {}));
    RecordBytes text(4, 1036);
    text.Number(302000).I32(993, 301000);
    Add(text.Finish());
    Add(PointSymbol(400000, {}));
    Add(PointSymbol(500000, {}));
    // The entry of 400000 has 3 as its third value and does not count as use. The last two entries
    // name no symbol in the list and must be passed over.
    doc.Entries = {{202000, otArea, 1, -1}, {302000, otUnformattedText, 2, -1}, {400000, otPoint, 3, -1},
                   {symGraphicObject, otLine, 1, 2}, {999000, otPoint, 1, -1}};
    doc.Symbols.SymList.MarkAllUsed();
    std::vector<bool> marked;
    for (int i = 0; i < doc.Symbols.SymList.Count(); ++i)
        marked.push_back(doc.Symbols.SymList.GetSym(i)->IsStatusMarked());
    EXPECT_EQ(marked, (std::vector<bool>{true, true, true, true, false, false}));
}

// The text holds pairs of number and flag, where -1 or TRUE means checked and 0 or false
// unchecked. A last number without a flag is dropped, so three parts give one entry. Each call
// replaces the array, and an empty string empties it.
TEST_F(SymbolSet, CheckedSymbolStrings)
{
    TCheckedSymbolsArray a;
    doc.Symbols.StringToCheckedSymbolList("x\ts101000|-1|102000|0", a);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_TRUE(a[0].Checked);
    EXPECT_FALSE(a[1].Checked);
    EXPECT_EQ(doc.Symbols.GetStringFromCheckedSymbolList(a), "101000|-1|102000|0");
    doc.Symbols.StringToCheckedSymbolList("\ts101000|-1|102000", a);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].SymbolNumber, 101000);
    doc.Symbols.StringToCheckedSymbolList("\ts1000|TRUE|2000|false", a);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_TRUE(a[0].Checked);
    EXPECT_FALSE(a[1].Checked);
    doc.Symbols.StringToCheckedSymbolList("", a);
    EXPECT_TRUE(a.empty());
}

// One common group is enough: a is in 3 and 8, b in 8. An unknown number answers false.
TEST_F(SymbolSet, SameSymbolGroup)
{
    PBaseSym a = Add(PointSymbol(1000, {}));
    PBaseSym b = Add(PointSymbol(2000, {}));
    a->AddSymbolTreeGroup(3);
    a->AddSymbolTreeGroup(8);
    b->AddSymbolTreeGroup(8);
    EXPECT_TRUE(a->AreSymbolsInTheSameSymbolGroup(2000));
    b->DeleteSymbolTreeGroup(8);
    EXPECT_FALSE(a->AreSymbolsInTheSameSymbolGroup(2000));
    EXPECT_FALSE(a->AreSymbolsInTheSameSymbolGroup(9000));
}
