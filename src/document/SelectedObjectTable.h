// SelectedObjectTable.h — the display texts of a selected object, shared by
// the selected-objects table and the object information window, and the rows
// of the table with their sorting. The window in src/window shows the rows.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>
#include <QHash>
#include <QString>

class TKmd;

// The texts of one object, ready for display, in this order.
struct TSelectedObjectProperties {
    QString Index, ServerObjectId, ObjectType, Symbol, Colors, CreationDate, ModificationDate, NumberOfVertices,
        Height, Length, WidthAndHeight, Area, Angle;
};

// The values behind the texts: sorting reads these, never the shown texts
// (a date written in the user's locale does not read back reliably).
struct TSelectedObjectValues {
    uint32_t Index = 0;
    int64_t ServerObjectId = 0;
    uint32_t NumberOfVertices = 0;
    double CreationDate = 0;
    double ModificationDate = 0;
    double Height = 0;
    std::optional<double> Length, Area, Angle;   // empty where the cell shows "-"
};

struct TSelectedObjectRow {
    TSelectedObjectProperties P;
    TSelectedObjectValues V;
};

namespace SelectedObjectTable {

// Fills the row from LMain and the current index entry (the caller loaded the
// object with TKmd::GetLMainObject). Without withDates the two date texts stay
// empty and CellText writes them when a cell shows them: a date in the user's
// time zone costs more than reading the object.
void GetSelectedObjectProperties(TKmd& kmd, TSelectedObjectRow& row, bool withDates = true);
// Loads object l and fills its row; false when it cannot be read.
bool LoadRow(TKmd& kmd, uint32_t l, TSelectedObjectRow& row, bool withDates = true);
QString DateText(double fileDate);

// The table's twelve columns.
constexpr int ColumnCount = 12;
QString ColumnHeader(int column);
QString CellText(const TSelectedObjectRow& row, int column);

// What a column sorts by.
enum class TSortKind { Integer, Text, Date, Real };
struct TSortKey {
    TSortKind Kind = TSortKind::Text;
    double Number = 0;
    bool None = false;   // a "-" cell: these sort together, after the numbers
    QString Text;
};
// Negative: a before b in the column's order (dates newest first, the rest
// ascending); texts compare case-insensitively and locale-aware.
int CompareKeys(const TSortKey& a, const TSortKey& b);
TSortKey TableSortKey(const TSelectedObjectRow& row, int column);

}

// The rows of the table and the object index of each, in row order. An
// object is found through a hash, so filling the table for n objects costs n
// look-ups, not n²; removed rows leave a gap that is closed on the next
// positional access, so many removals in a row stay linear.
class TSelectedObjectRows {
public:
    int Count() const;
    const TSelectedObjectRow& Row(int r) const;
    bool Contains(uint32_t l) const { return Position.contains(l); }
    // The row of object l, -1 when it is not listed.
    int Find(uint32_t l) const;
    // Appends the row of object l unless it is listed; false when listed or unreadable.
    bool Add(TKmd& kmd, uint32_t l);
    bool Update(TKmd& kmd, uint32_t l);
    bool Remove(uint32_t l);
    void Clear();
    // Orders the rows by the column; equal keys by the row's text.
    void Sort(int column);
    // The object indices in row order (entry k belongs to row k).
    std::vector<uint32_t> IndexList() const;

private:
    void Compact() const;
    mutable std::vector<TSelectedObjectRow> Rows;
    mutable std::vector<bool> Gone;
    mutable QHash<uint32_t, int> Position;
    mutable int Removed = 0;
};
