// BackgroundMapManager.h — what the background-map manager window does with
// the current document's list, without the window: the grid of switches,
// ticking, the dim and spot-colour edits, order, removal and relinking.
// Every change writes the whole list to the map file at once and shows the
// background maps again (Hide cleared).
#pragma once
#include <array>
#include <functional>
#include <vector>
#include <QString>
#include <QStringList>

class TKmd;

namespace BackgroundMapManager {

// Grid columns.
enum : int {
    colVisible = 0, colFavourite, colDim, colTransparent, colSpot, colBlockOut, colFileName, colInfo, ColCount
};
using TRow = std::array<QString, ColCount>;

// Online maps (WMS or WMTS) show on a coloured row.
bool IsOnline(const QString& record);
// The cells of one record: switches "1" / "0", "-" where a switch does not apply.
TRow RowCells(const QString& record);
// A dim text the editor may keep: an integer 0..100.
bool IsDimTextValid(const QString& text);

// The grid's state: data rows only (grid row r is Cells[r - 1] and list item r - 1).
struct TManager {
    std::vector<TRow> Cells;
    int ActEditCol = -1;   // column of the shown editor, -1 none
    int ActRow = 0;        // grid row being edited, 0 none
    int LastSelectedListRow = -1;

    void LoadData(const TKmd& kmd);
    // A switch cell toggled ("-" left alone); ticking visible first loads the
    // map (searching a missing file), and the cell stays "0" when that fails.
    // True when the cell changed.
    bool UpdateTick(TKmd& kmd, int row, int col);
    // The active column's value into the record of ActRow, the whole list
    // written, the grid filled again and the editor closed. dim is the dim
    // editor's value, spot the chosen spot colour (empty for none).
    void SaveEdit(TKmd& kmd, int dim, const QString& spot);
    // Item row - 1 and its neighbour exchanged; the row that holds it now.
    int MoveUp(TKmd& kmd, int row);
    int MoveDown(TKmd& kmd, int row);
    // The dragged item moved to the target row.
    bool MoveTo(TKmd& kmd, int fromRow, int toRow);
    // Unloads and removes one item (an online map's temporary files go with it).
    void Remove(TKmd& kmd, int row);
    void RemoveAll(TKmd& kmd);
    // The folders of the grid's files, each once, sorted; a bare name is in the document's folder.
    QStringList RelinkFolders(const TKmd& kmd) const;
    // The first occurrence of oldFolder (case ignored, "\" read as "/") in
    // each full file name becomes newFolder; visible maps whose file changed
    // are loaded from the new file. Every first field is then a full name.
    bool Relink(TKmd& kmd, const QString& oldFolder, const QString& newFolder);
};

// Writes the whole list into the map file.
void WriteList(TKmd& kmd);
// The full name of a record's file (the document's folder for a bare name).
QString FullName(const TKmd& kmd, const QString& record);

// The window's redraw after a change: the document, the status bar's hide cells.
inline std::function<void()> RedrawHook;

}
