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

TEST_F(SymBoxCommands, SortsKeepTiesAndTheActiveSymbol)
{
    struct Case {
        const char* what;
        void (*sort)();
        std::vector<int32_t> order;
    };
    const Case cases[] = {
        {"by number", SymBox::SortSymbolsByNumber, {1, 2, 3, 4}},
        {"by status", SymBox::SortSymbolBySymbolStatus, {1, 3, 4, 2}},
        {"by usage", SymBox::SortSymbolsByUsageFrequency, {4, 1, 3, 2}},
        {"by type: all points, nothing moves", SymBox::SortSymbolsBySymbolType, {4, 1, 3, 2}},
    };
    MakeActive(0);   // symbol 3
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.sort();
        EXPECT_EQ(Numbers(), c.order);
        EXPECT_EQ(doc.Symbols.SymList.GetSym(doc.Symbols.SymIndex)->SymNum, 3000);
    }
    EXPECT_TRUE(doc.Changed);
    EXPECT_EQ(Refreshed, 3);   // the type sort moved nothing
    // The symbol table follows the new order.
    const PBaseSym found = doc.Symbols.FindSymbol(2000);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, doc.Symbols.SymList.GetSym(3));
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
    // Symbol 1 in colour 9, 2 in 5, 3 in 2, and 4 without a line.
    const std::pair<int32_t, int16_t> lines[] = {{1000, 9}, {2000, 5}, {3000, 2}, {4000, 0}};
    for (const auto& [number, colour] : lines) {
        PBaseSym sm = Make(LineSymbol(number, colour, colour ? 100 : 0));
        Symbols::CheckSymbol(sm);
        ASSERT_EQ(Symbols::AppendSymbol(&doc, sm), number);
    }
    SymBox::SortSymbolsByColor();
    std::vector<int32_t> order;
    for (int i = 0; i < doc.Symbols.SymList.Count(); ++i)
        order.push_back(doc.Symbols.SymList.GetSym(i)->SymNum / 1000);
    EXPECT_EQ(order, (std::vector<int32_t>{2, 3, 1, 4}));
}

}
