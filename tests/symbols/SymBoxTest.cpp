// The symbol box's rules without a window: views, layout figures, reordering
// and the drawing method a chosen symbol sets.
#include <gtest/gtest.h>

#include "SymbolBuilder.h"
#include "support/TestSupport.h"
#include "symbols/SymBox.h"

using namespace SymTest;

namespace {

// Symbol n stands at list index n - 1 after Fill, and Order turns the list back into those small
// numbers, so a test can state a whole reordering as one row. A move changes the shared document,
// so the table-driven reorder tests clear and refill the list for each case.
class SymBoxRules : public ::testing::Test {
protected:
    // Symbols numbered 1..n (stored × 1000) in list order.
    void Fill(int n)
    {
        for (int i = 1; i <= n; ++i)
            doc.Symbols.SymList.Add(Make(LineSymbol(i * 1000, 1, 10)));
        doc.Symbols.BuildSymTable();
    }
    std::vector<int> Order() const
    {
        std::vector<int> v;
        for (int i = 0; i < doc.Symbols.SymList.Count(); ++i)
            v.push_back(doc.Symbols.SymList.GetSym(i)->SymNum / 1000);
        return v;
    }
    // Takes symbol numbers, not indexes: 3 marks the entry at index 2. Marks are only added here,
    // so it needs a freshly filled list.
    void Select(std::initializer_list<int> numbers)
    {
        doc.Symbols.SymIndex = -1;
        for (int n : numbers)
            doc.Symbols.SymList.GetSym(n - 1)->Selected = 1;
    }
    FakeDocument doc;
};

TEST_F(SymBoxRules, MovingTheActiveSymbol)
{
    struct Case {
        const char* what;
        int from, to;
        bool moved;
        std::vector<int> order;
        int newIndex;
    };
    // The target is the index to insert in front of, counted before the symbol is taken out.
    // Symbol 2 at index 1 sent to 4 lands in front of symbol 5, and since its old place closes up,
    // its new index is 3. Its own index and the next one both leave the order alone and return
    // false.
    const Case cases[] = {
        {"before an earlier symbol", 4, 1, true, {1, 5, 2, 3, 4, 6}, 1},
        {"before a later symbol", 1, 4, true, {1, 3, 4, 2, 5, 6}, 3},
        {"onto itself", 2, 2, false, {1, 2, 3, 4, 5, 6}, 2},
        {"onto the next symbol", 2, 3, false, {1, 2, 3, 4, 5, 6}, 2},
        {"to index 0", 5, 0, true, {6, 1, 2, 3, 4, 5}, 0},
        {"before the last", 0, 5, true, {2, 3, 4, 5, 1, 6}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc.Symbols.SymList.Clear();
        Fill(6);
        doc.Symbols.SymIndex = c.from;
        EXPECT_EQ(SymBox::MoveActiveSymbol(doc.Symbols, c.to), c.moved);
        EXPECT_EQ(Order(), c.order);
        EXPECT_EQ(doc.Symbols.SymIndex, c.newIndex);
        // The test sets SymIndex directly and leaves ActSym alone, so there is no expected ActSym
        // after a refused move.
        if (c.moved) {
            EXPECT_EQ(doc.Symbols.ActSym, doc.Symbols.SymList.GetSym(c.newIndex));
        }
        // The number table follows the new order.
        EXPECT_EQ(doc.Symbols.FindSymbol(c.order[0] * 1000), doc.Symbols.SymList.GetSym(0));
    }
}

TEST_F(SymBoxRules, GatheringASelectionIntoOneBlock)
{
    struct Case {
        const char* what;
        std::initializer_list<int> selected;
        int dest;
        std::vector<int> order;
    };
    // With {1, 3, 7, 9} and dest 5, the unselected 2, 4, 5 from in front of index 5 come first,
    // then the block in its old relative order, then 6 and 8. A dest inside an existing block, as
    // in the last row, changes nothing.
    const Case cases[] = {
        {"from both sides", {1, 3, 7, 9}, 5, {2, 4, 5, 1, 3, 7, 9, 6, 8}},
        {"all before", {1, 2, 4}, 6, {3, 5, 6, 1, 2, 4, 7, 8, 9}},
        {"all after, to the front", {5, 9}, 0, {5, 9, 1, 2, 3, 4, 6, 7, 8}},
        {"already a block", {4, 5, 6}, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc.Symbols.SymList.Clear();
        Fill(9);
        Select(c.selected);
        SymBox::GatherSelection(doc.Symbols, c.dest);
        EXPECT_EQ(Order(), c.order);
    }
}

TEST_F(SymBoxRules, GroupViewsAndFavourites)
{
    Fill(6);
    // This helper takes a number while the favourites below go by index: group(2, 7) touches index
    // 1, but GetSym(2) is symbol 3.
    auto group = [&](int n, int g) { doc.Symbols.SymList.GetSym(n - 1)->AddSymbolTreeGroup(g); };
    group(2, 7);
    group(4, 7);
    group(5, 8);
    doc.Symbols.SymList.GetSym(2)->AddToSymbolFavorites();
    doc.Symbols.SymList.GetSym(5)->AddToSymbolFavorites();
    struct Case { int group; std::vector<int> shown; };
    // -1 shows the whole list and 0 the symbols without a group, here 0, 2 and 5; being a
    // favourite does not count as a group. No symbol is in 9, so its view is empty.
    const Case cases[] = {{-1, {0, 1, 2, 3, 4, 5}}, {0, {0, 2, 5}}, {7, {1, 3}}, {8, {4}}, {9, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        doc.Symbols.SymTreeGroup = c.group;
        EXPECT_EQ(SymBox::ShownCount(doc.Symbols), int(c.shown.size()));
        for (size_t k = 0; k < c.shown.size(); ++k) {
            EXPECT_EQ(SymBox::ShownIndex(doc.Symbols, int(k)), c.shown[k]);
            EXPECT_EQ(SymBox::ShownPosition(doc.Symbols, c.shown[k]), int(k));
        }
        EXPECT_EQ(SymBox::ShownIndex(doc.Symbols, int(c.shown.size())), -1);
    }
    EXPECT_EQ(SymBox::FavoriteCount(doc.Symbols), 2);
    EXPECT_EQ(SymBox::FavoriteIndex(doc.Symbols, 1), 5);
    EXPECT_EQ(SymBox::FavoritePosition(doc.Symbols, 5), 1);
    EXPECT_EQ(SymBox::FavoritePosition(doc.Symbols, 4), -1);
}

TEST(SymBoxLayout, Figures)
{
    EXPECT_EQ(SymBox::Scaled(22, 96), 22);
    EXPECT_EQ(SymBox::Scaled(22, 192), 44);
    EXPECT_EQ(SymBox::Scaled(22, 144), 33);
    EXPECT_EQ(SymBox::Scaled(1, 144), 2);   // 1.5 rounds up as MulDiv does

    struct Fav { int n, width, cell; int columns, rows, columnWidth, height; bool reported; };
    // The figures fit 23 per cell (22 and a gap of 1) plus 3: (200 - 3) / 23 gives 8 columns, 10
    // symbols need 2 rows, and 2 × 23 + 3 is 49.
    const Fav favs[] = {
        {0, 200, 22, 1, 1, 197, 26, false},    // one wide cell for s_NoFavorites
        {10, 200, 22, 8, 2, 22, 49, false},
        {5, 20, 22, 3, 2, 22, 49, true},       // no column fits: 3 and the report
    };
    for (const Fav& f : favs) {
        SCOPED_TRACE(f.n);
        const SymBox::TFavoritesLayout l = SymBox::FavoritesLayout(f.n, f.width, f.cell, 1, 1);
        EXPECT_EQ(l.Columns, f.columns);
        EXPECT_EQ(l.Rows, f.rows);
        EXPECT_EQ(l.ColumnWidth, f.columnWidth);
        EXPECT_EQ(l.Height, f.height);
        EXPECT_EQ(l.ColumnsReported, f.reported);
    }

    struct Grid { int n, width, height; int columns, rows; bool scroll; };
    // In 5 columns, 30 symbols take 6 rows, 138 high, which fits 400 but not 100. The bar then
    // takes 16 of the width, 104 / 23 leaves 4 columns, and the rows grow to 8.
    const Grid grids[] = {
        {30, 120, 400, 5, 6, false},
        {30, 120, 100, 4, 8, true},     // the scroll bar takes a column
        {3, 10, 100, 1, 3, false},      // narrower than a cell: still one column
        {0, 120, 100, 5, 1, false},
    };
    for (const Grid& g : grids) {
        SCOPED_TRACE(testing::Message() << g.n << " in " << g.width << " x " << g.height);
        const SymBox::TGridLayout l = SymBox::SymbolGridLayout(g.n, g.width, g.height, 22, 1, 16);
        EXPECT_EQ(l.Columns, g.columns);
        EXPECT_EQ(l.Rows, g.rows);
        EXPECT_EQ(l.ScrollBar, g.scroll);
    }
}

TEST(SymBoxDrawingMethod, PreferredToolTable)
{
    struct Case { int tool; int32_t lineMode; int32_t want; };
    // Tool 0 keeps the line mode passed in, except that 50 and 51 give way to the third argument,
    // 8 in each row. Tools 11 and 255 keep it as well.
    const Case cases[] = {
        {0, 13, 13}, {0, 50, 8}, {0, 51, 8}, {1, 8, 13}, {2, 8, 12}, {3, 8, 11}, {4, 8, 9}, {5, 8, 10},
        {6, 13, 8}, {7, 13, 7}, {8, 13, 6}, {9, 13, 16}, {10, 13, 52}, {11, 9, 9}, {255, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        EXPECT_EQ(SymBox::LineModeForPreferredTool(c.tool, c.lineMode, 8), c.want);
    }
    for (int32_t wm : {0, 6, 13, 16, 50, 51, 52})
        EXPECT_TRUE(SymBox::WorkModeFollowsLineMode(wm)) << wm;
    for (int32_t wm : {14, 15, 17, 18, 22, 49})
        EXPECT_FALSE(SymBox::WorkModeFollowsLineMode(wm)) << wm;
    EXPECT_EQ(SymBox::DrawingLineMode(50, 9), 9);
    EXPECT_EQ(SymBox::DrawingLineMode(13, 9), 13);
}

}
