// The symbol box's Sort and Select commands.
#include <gtest/gtest.h>

#include <QScopeGuard>

#include "SymbolBuilder.h"
#include "support/TestSupport.h"
#include "symbols/SymBox.h"
#include "symbols/Colors.h"
#include "symbols/SymBoxCommands.h"
#include "symbols/Symbols.h"

using namespace SymTest;

namespace {

class SymBoxCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZelkTest::ResetBoxes();
        SymBox::RefreshSymbolBoxHook = [this] { ++Refreshed; };
        // Symbols 3, 1, 4 and 2, the last one protected.
        for (int32_t n : {3000, 1000, 4000, 2000}) {
            PBaseSym sm = Make(PointSymbol(n, {}));
            Symbols::CheckSymbol(sm);
            ASSERT_EQ(Symbols::AppendSymbol(&doc, sm), n);
        }
        doc.Symbols.SymList.GetSym(3)->Status = 1;
        // Symbol 4 has two objects, symbol 1 one, symbol 3 only a deleted one.
        for (int32_t n : {4000, 1000, 4000})
            doc.Entries.push_back(TSymbolObjectEntry{n, 1, 1, -1});
        doc.Entries.push_back(TSymbolObjectEntry{3000, 1, 0, -1});
    }
    void TearDown() override
    {
        SymBox::RefreshSymbolBoxHook = nullptr;
        ZelkTest::ResetBoxes();
    }
    std::vector<int32_t> Numbers() const
    {
        std::vector<int32_t> n;
        for (int i = 0; i < doc.Symbols.SymList.Count(); ++i)
            n.push_back(doc.Symbols.SymList.GetSym(i)->SymNum / 1000);
        return n;
    }
    std::vector<int32_t> Selected() const
    {
        std::vector<int32_t> n;
        for (int i = 0; i < doc.Symbols.SymList.Count(); ++i)
            if (doc.Symbols.SymList.GetSym(i)->Selected)
                n.push_back(doc.Symbols.SymList.GetSym(i)->SymNum / 1000);
        return n;
    }
    void MakeActive(int i)
    {
        doc.Symbols.SymIndex = i;
        doc.Symbols.ActSym = doc.Symbols.SymList.GetSym(i);
    }

    FakeDocument doc;
    CurrentDocument current{doc};
    int Refreshed = 0;
};

TEST_F(SymBoxCommands, SortsKeepTiesAndMakeTheFirstSymbolActive)
{
    struct Case {
        const char* what;
        void (*sort)();
        std::vector<int32_t> order;
    };
    const Case cases[] = {
        {"by number", SymBox::SortSymbolsByNumber, {1, 2, 3, 4}},
        {"by status", SymBox::SortSymbolBySymbolStatus, {1, 3, 4, 2}},
        // Symbol 3 has only a deleted object: unused, behind every used one.
        {"by usage", SymBox::SortSymbolsByUsageFrequency, {4, 1, 3, 2}},
        {"by type: all points, nothing moves", SymBox::SortSymbolsBySymbolType, {4, 1, 3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeActive(2);
        doc.Symbols.SymList.GetSym(1)->Selected = 1;
        c.sort();
        EXPECT_EQ(Numbers(), c.order);
        EXPECT_EQ(doc.Symbols.SymIndex, 0);
        EXPECT_EQ(doc.Symbols.ActSym, doc.Symbols.SymList.GetSym(0));
        doc.Symbols.SymList.DeselectAll();
    }
    EXPECT_TRUE(doc.Changed);
    EXPECT_EQ(Refreshed, 4);
    // The symbol table follows the new order.
    const PBaseSym found = doc.Symbols.FindSymbol(2000);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, doc.Symbols.SymList.GetSym(3));
}

TEST_F(SymBoxCommands, EqualNumbersAndStatesOutsideTheGroupsKeepTheirOrder)
{
    // 3, 1, 4, 2 become 3, 1, 1(b), 2 by number with the second 1 last.
    doc.Symbols.SymList.GetSym(2)->SymNum = 1000;
    doc.Symbols.SymList.GetSym(2)->Description[0] = u'b';
    SymBox::SortSymbolsByNumber();
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{1, 1, 2, 3}));
    EXPECT_EQ(doc.Symbols.SymList.GetSym(1)->Description[0], u'b');
    // Hidden (2 and 3) before a state in no group (8), each symbol once.
    const uint8_t states[] = {8, 3, 0, 2};
    for (int i = 0; i < 4; ++i)
        doc.Symbols.SymList.GetSym(i)->Status = states[i];
    SymBox::SortSymbolBySymbolStatus();
    std::vector<int> order;
    for (int i = 0; i < 4; ++i)
        order.push_back(doc.Symbols.SymList.GetSym(i)->Status);
    EXPECT_EQ(order, (std::vector<int>{0, 3, 2, 8}));
}

TEST_F(SymBoxCommands, OneSymbolIsNeitherSortedNorSaved)
{
    while (doc.Symbols.SymList.Count() > 1)
        doc.Symbols.SymList.Delete(doc.Symbols.SymList.Count() - 1);
    doc.Changed = false;
    MakeActive(0);
    for (void (*sort)() : {SymBox::SortSymbolsByNumber, SymBox::SortSymbolsByColor, SymBox::SortSymbolsBySymbolType,
                           SymBox::SortSymbolBySymbolStatus, SymBox::SortSymbolsByUsageFrequency})
        sort();
    EXPECT_FALSE(doc.Changed);
    EXPECT_EQ(Refreshed, 0);
}

TEST_F(SymBoxCommands, SelectionsFromUseAndFromTheSelection)
{
    SymBox::SelectUsedSymbols();
    EXPECT_EQ(Selected(), (std::vector<int32_t>{1, 4}));
    EXPECT_EQ(doc.Symbols.SymIndex, -1);
    SymBox::InvertSymbolSelection();
    EXPECT_EQ(Selected(), (std::vector<int32_t>{3, 2}));
    SymBox::SelectUnusedSymbols();
    EXPECT_EQ(Selected(), (std::vector<int32_t>{3, 2}));
    SymBox::SelectAllSymbols();
    EXPECT_EQ(Selected(), (std::vector<int32_t>{3, 1, 4, 2}));
    // One active symbol counts as selected: inverting leaves the other three.
    doc.Symbols.SymList.DeselectAll();
    MakeActive(2);
    SymBox::InvertSymbolSelection();
    EXPECT_EQ(Selected(), (std::vector<int32_t>{3, 1, 2}));
    // A selection of one makes it the active symbol.
    doc.Entries.assign(1, TSymbolObjectEntry{2000, 1, 1, -1});
    SymBox::SelectUsedSymbols();
    EXPECT_EQ(doc.Symbols.SymIndex, 3);
    EXPECT_EQ(doc.Symbols.ActSym->SymNum, 2000);
    // A map without objects selects nothing: multi mode, empty.
    doc.Entries.clear();
    SymBox::SelectUsedSymbols();
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(doc.Symbols.SymIndex, -1);
    // The marks of the used symbols are gone again.
    for (int i = 0; i < doc.Symbols.SymList.Count(); ++i)
        EXPECT_FALSE(doc.Symbols.SymList.GetSym(i)->IsStatusMarked());
}

}

namespace {

TEST(SymBoxColorSort, ByTheFirstPlaceOfAColourInTheTable)
{
    FakeDocument doc;
    CurrentDocument current{doc};
    for (int n : {5, 2, 9})
        doc.Colours.Add(MakeColorString(QStringLiteral("C%1").arg(n), n, 0, 0, 0, 100, false, 100));
    // Symbol 1 in colour 9, 2 in 5, 3 in 2, 4 in 9 and 2, and 5 without a line.
    const std::pair<int32_t, int16_t> lines[] = {{1000, 9}, {2000, 5}, {3000, 2}, {4000, 0}, {5000, 0}};
    for (const auto& [number, colour] : lines) {
        PBaseSym sm = Make(LineSymbol(number, colour, colour ? 100 : 0));
        Symbols::CheckSymbol(sm);
        ASSERT_EQ(Symbols::AppendSymbol(&doc, sm), number);
    }
    PBaseSym both = doc.Symbols.SymList.GetSym(3);
    both->nColors = 2;
    both->Colors[0] = 9;
    both->Colors[1] = 2;
    SymBox::SortSymbolsByColor();
    std::vector<int32_t> order;
    for (int i = 0; i < doc.Symbols.SymList.Count(); ++i)
        order.push_back(doc.Symbols.SymList.GetSym(i)->SymNum / 1000);
    // 4 joins the block of 2, the higher of its colours; placing it swapped
    // 1 behind it, and the colourless symbol stays last.
    EXPECT_EQ(order, (std::vector<int32_t>{2, 3, 4, 1, 5}));
}

}
