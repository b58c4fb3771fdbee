// SymBox.cpp — the symbol box's layout, view and reordering rules.
#include "symbols/SymBox.h"

#include <algorithm>
#include <cmath>

#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

namespace SymBox {

int Scaled(int n, int ppi)
{
    // MulDiv rounds halves away from zero.
    const int64_t p = int64_t(n) * ppi;
    // 48 is half of 96. For n = 3 at 144 ppi, 432 + 48 = 480 gives 5, the rounded 4.5. Integer
    // division cuts towards zero, so a negative product is negated first and -3 gives -5. The
    // product is 64 bits wide so that it cannot overflow.
    return int(p >= 0 ? (p + 48) / 96 : -((-p + 48) / 96));
}

bool IsShownInView(const TBaseSym* sm, int symTreeGroup)
{
    if (!sm)
        return false;
    if (symTreeGroup < 0)
        return true;
    // Only the first entry is looked at: 0 there counts as belonging to no group.
    if (symTreeGroup == 0)
        return sm->SymbolTreeGroup[0] == 0;
    return sm->IsInSymbolTreeGroup(symTreeGroup, false);
}

int ShownCount(const TSymbols& symbols)
{
    if (symbols.SymTreeGroup < 0)
        return symbols.SymList.Count();
    int n = 0;
    for (int i = 0; i < symbols.SymList.Count(); ++i)
        n += IsShownInView(symbols.SymList.GetSym(i), symbols.SymTreeGroup);
    return n;
}

int ShownIndex(const TSymbols& symbols, int k)
{
    if (k < 0)
        return -1;
    if (symbols.SymTreeGroup < 0)
        return k < symbols.SymList.Count() ? k : -1;
    // k is counted down only at shown symbols, because && skips the decrement for the others. With
    // symbols 2, 5 and 7 shown, k = 1 returns 5.
    for (int i = 0; i < symbols.SymList.Count(); ++i)
        if (IsShownInView(symbols.SymList.GetSym(i), symbols.SymTreeGroup) && k-- == 0)
            return i;
    return -1;
}

// The inverse of ShownIndex under the same filter: with 2, 5 and 7 shown, index 5 has position 1
// and index 4 gives -1.
int ShownPosition(const TSymbols& symbols, int i)
{
    if (i < 0 || i >= symbols.SymList.Count())
        return -1;
    if (symbols.SymTreeGroup < 0)
        return i;
    if (!IsShownInView(symbols.SymList.GetSym(i), symbols.SymTreeGroup))
        return -1;
    int p = 0;
    for (int j = 0; j < i; ++j)
        p += IsShownInView(symbols.SymList.GetSym(j), symbols.SymTreeGroup);
    return p;
}

// The three favourites functions ignore the tree filter, so their positions must not be mixed with
// those of the Shown functions.
int FavoriteCount(const TSymbols& symbols)
{
    int n = 0;
    for (int i = 0; i < symbols.SymList.Count(); ++i)
        n += symbols.SymList.GetSym(i)->IsInSymbolFavorites();
    return n;
}

int FavoriteIndex(const TSymbols& symbols, int k)
{
    if (k < 0)
        return -1;
    for (int i = 0; i < symbols.SymList.Count(); ++i)
        if (symbols.SymList.GetSym(i)->IsInSymbolFavorites() && k-- == 0)
            return i;
    return -1;
}

int FavoritePosition(const TSymbols& symbols, int i)
{
    if (i < 0 || i >= symbols.SymList.Count() || !symbols.SymList.GetSym(i)->IsInSymbolFavorites())
        return -1;
    int p = 0;
    for (int j = 0; j < i; ++j)
        p += symbols.SymList.GetSym(j)->IsInSymbolFavorites();
    return p;
}

TFavoritesLayout FavoritesLayout(int favorites, int gridWidth, int cellSize, int lineWidth, int scaledLineWidth)
{
    TFavoritesLayout l;
    l.CellHeight = cellSize;
    if (favorites <= 0) {
        l.Columns = l.Rows = 1;
        l.ColumnWidth = gridWidth - 3;
    } else {
        l.ColumnWidth = cellSize;
        const int step = cellSize + lineWidth;
        // 3 pixels of the width are kept out of the columns. A width of 103 with cells of 24 and
        // lines of 1 gives 100 / 25 = 4 columns, and 7 favourites then need (7 + 3) / 4 = 2 rows.
        l.Columns = step > 0 ? (gridWidth - 3) / step : 0;
        // A grid narrower than one cell comes out as 0 columns, which would make the row count
        // below divide by zero.
        if (l.Columns <= 0) {
            l.ColumnsReported = true;
            l.Columns = 3;
        }
        l.Rows = (favorites + l.Columns - 1) / l.Columns;
    }
    l.Height = (scaledLineWidth + l.CellHeight) * l.Rows + 3;
    return l;
}

TGridLayout SymbolGridLayout(int shown, int gridWidth, int gridHeight, int cellSize, int lineWidth,
                             int scrollBarWidth)
{
    TGridLayout g;
    const int step = std::max(1, cellSize + lineWidth);
    g.Columns = std::max(1, (gridWidth - 3) / step);
    const int fit = (gridHeight - 3) / step;
    // Width 103, height 53, step 25 and 10 symbols: 4 columns need 3 rows but 2 fit. With a scroll
    // bar of 17 the columns become 83 / 25 = 3 and the rows 4.
    if (fit < (shown + g.Columns - 1) / g.Columns) {
        g.ScrollBar = true;
        g.Columns = std::max(1, (gridWidth - scrollBarWidth - 3) / step);
    }
    g.Rows = std::max(1, (shown + g.Columns - 1) / g.Columns);
    return g;
}

bool MoveActiveSymbol(TSymbols& symbols, int t)
{
    const int s = symbols.SymIndex;
    const int n = symbols.SymList.Count();
    if (s < 0 || s >= n || t < 0 || t >= n || t == s || t == s + 1)
        return false;
    PBaseSym sm = symbols.SymList.Extract(s);
    // Taking the symbol out shifts those behind it down by one. Moving 1 before 4 therefore
    // inserts at 3, while a target in front of s keeps its index.
    const int to = t < s ? t : t - 1;
    symbols.SymList.Insert(to, sm);
    symbols.SymIndex = to;
    symbols.ActSym = sm;
    symbols.BuildSymTable();
    return true;
}

// With A, C and E selected in A b C d E and dest 3, the first loop gives b A C d E and the second
// b A C E d. Each move shifts only unselected symbols between i and place, so the part still to be
// scanned keeps its indexes. A dest equal to the count gathers everything at the end.
bool GatherSelection(TSymbols& symbols, int dest)
{
    TSymList& list = symbols.SymList;
    const int n = list.Count();
    if (dest < 0 || dest > n)
        return false;
    bool moved = false;
    // Those before dest, scanned from the back, each to the next free place from the back.
    int place = dest - 1;
    for (int i = dest - 1; i >= 0; --i) {
        if (!list.GetSym(i)->Selected)
            continue;
        if (i != place) {
            list.Insert(place, list.Extract(i));
            moved = true;
        }
        --place;
    }
    // Those from dest on, in their order, to dest, dest + 1, ...
    place = dest;
    for (int i = dest; i < n; ++i) {
        if (!list.GetSym(i)->Selected)
            continue;
        if (i != place) {
            list.Insert(place, list.Extract(i));
            moved = true;
        }
        ++place;
    }
    if (moved)
        symbols.BuildSymTable();
    return moved;
}

int32_t LineModeForPreferredTool(int preferredTool, int32_t lineMode, int32_t preSketchLineMode)
{
    // Indexed by the tool number, so tool 4 gives mode 9. Entry 0 is only a filler, as tool 0 is
    // handled before the lookup; a tool outside 0 to 10 leaves the line mode as it is.
    static const int32_t modes[] = {0, 13, 12, 11, 9, 10, 8, 7, 6, 16, 52};
    if (preferredTool == 0)
        return DrawingLineMode(lineMode, preSketchLineMode);
    if (preferredTool >= 1 && preferredTool <= 10)
        return modes[preferredTool];
    return lineMode;
}

int32_t DrawingLineMode(int32_t lineMode, int32_t preSketchLineMode)
{
    return lineMode == 50 || lineMode == 51 ? preSketchLineMode : lineMode;
}

bool WorkModeFollowsLineMode(int32_t workMode)
{
    // Includes every mode that LineModeForPreferredTool can take from its table (6 to 13, 16 and
    // 52) and both sketch modes. A mode added to that table needs its place here too.
    return workMode <= 13 || workMode == 16 || workMode == 50 || workMode == 51 || workMode == 52;
}

void RefreshSymbolBox()
{
    // Calling an empty std::function throws, so without an installed box the request is simply
    // dropped.
    if (RefreshSymbolBoxHook)
        RefreshSymbolBoxHook();
}

void MakeSymVisible()
{
    if (MakeSymVisibleHook)
        MakeSymVisibleHook();
}

}
