// SymBox.h — the rules of the symbol box that need no window: which symbols a
// grid shows, where they sit, how the grids are laid out, how dragging
// reorders the symbol list and how a chosen symbol sets the drawing method.
// The box itself is src/symbols/ui/SymBoxDlg.
#pragma once
#include <cstdint>
#include <functional>

struct TBaseSym;
class TSymbols;

namespace SymBox {

// State of the box, program-wide.
inline bool Dragging = false;
inline int DropMarkerIndex = -1;
inline int LastStatusIndex = -999;
inline bool LayoutInProgress = true;

// n pixels at 96 dpi scaled to ppi, rounded as MulDiv rounds.
int Scaled(int n, int ppi);

// Whether the symbol grid shows the record under the tree filter: -1 all,
// 0 the symbols of no group, 1..250 the members of that group.
bool IsShownInView(const TBaseSym* sm, int symTreeGroup);
int ShownCount(const TSymbols& symbols);
// List index of the (k+1)-th shown symbol; -1 none.
int ShownIndex(const TSymbols& symbols, int k);
// Position of list index i among the shown symbols; -1 when it is not shown.
int ShownPosition(const TSymbols& symbols, int i);
int FavoriteCount(const TSymbols& symbols);
int FavoriteIndex(const TSymbols& symbols, int k);
int FavoritePosition(const TSymbols& symbols, int i);

// The favourites grid of a panel width. A count of columns that comes out
// <= 0 becomes 3 and is to be reported.
struct TFavoritesLayout {
    int Columns = 1;
    int Rows = 1;
    int ColumnWidth = 0;   // the cell width, or the whole grid for the s_NoFavorites cell
    int CellHeight = 0;
    int Height = 0;
    bool ColumnsReported = false;
};
TFavoritesLayout FavoritesLayout(int favorites, int gridWidth, int cellSize, int lineWidth, int scaledLineWidth);

// The symbol grid: at least one column and one row; when the rows do not fit
// the grid gets its scroll bar and the columns are counted without it.
struct TGridLayout {
    int Columns = 1;
    int Rows = 1;
    bool ScrollBar = false;
};
TGridLayout SymbolGridLayout(int shown, int gridWidth, int gridHeight, int cellSize, int lineWidth,
                             int scrollBarWidth);

// Moves the active symbol (SymIndex) to stand before the symbol at t; onto
// itself or the next symbol nothing moves. SymIndex follows. True when moved.
bool MoveActiveSymbol(TSymbols& symbols, int t);
// Gathers the selected symbols in their order into one block at dest: those
// before it end just before dest, those from it on start at dest. True when
// a record changed place.
bool GatherSelection(TSymbols& symbols, int dest);

// Line mode after choosing a symbol with this preferred drawing tool; 0 keeps
// the line mode but brings the sketch modes back to the one before sketching.
int32_t LineModeForPreferredTool(int preferredTool, int32_t lineMode, int32_t preSketchLineMode);
// The line mode drawing tools use: the one before sketching while a sketch mode runs.
int32_t DrawingLineMode(int32_t lineMode, int32_t preSketchLineMode);
// The work modes that follow the line mode when a symbol is chosen.
bool WorkModeFollowsLineMode(int32_t workMode);

// Lays the box out again and repaints it; the box installs it.
inline std::function<void()> RefreshSymbolBoxHook;
// Scrolls the active symbol into view; the box installs it.
inline std::function<void()> MakeSymVisibleHook;
void RefreshSymbolBox();
void MakeSymVisible();

}
