// CsAutoCdTable.h — which control-description symbols belong to a map symbol:
// the built-in tables of the two map specifications, a project's own table
// (type 25 strings) and its semicolon-separated exchange file.
#pragma once
#include <array>
#include <cstdint>
#include <vector>
#include <QByteArray>
#include <QString>
#include <QStringList>

class TKmd;
class TNumStringList;

namespace CsAutoCd {

// The kind of column-G symbol; one byte in the rows.
enum TCDTypeG : uint8_t {
    tNone, tSide, tEdge, tPart, tCornerInside, tCornerOutside, tTip, tEnd, tPartUpperLower, tTop, tBeneath, tFoot,
    tFootSide, tBetween,
};

struct TAllocationTable {
    int32_t MapSymbol = 0;                  // number × 1000
    std::array<int32_t, 6> CdSymbolD{};     // D0 .. D5, 0 an empty slot
    TCDTypeG CDTypeDirectionG = tNone;      // placed with a drag
    TCDTypeG CDTypeNoDirectionG = tNone;    // placed with a click
    bool operator==(const TAllocationTable&) const = default;
};
using TAllocationRows = std::vector<TAllocationTable>;

// Map specifications, as the dialog lists them.
enum : int32_t { msUserDefined = 0, msIsom2000 = 1, msIsom2017 = 2 };
constexpr int32_t AllocationRecType = 25;

// Exact names, case counting; anything else is tNone.
TCDTypeG StrToType(const QString& text);
QString TypeToStr(int32_t type);

// The built-in table of a specification; empty for any other index.
TAllocationRows DefaultTable(int32_t specification);
// Stored strings to rows; unreadable symbol cells read as 0.
TAllocationRows RowsFromStrings(const TNumStringList& strings);
// The table the project uses for a specification: a stored table only for
// the user-defined one; false (logged) on failure.
bool LoadTable(TKmd& kmd, int32_t specification);

// The grid's data rows, nine cells each: map symbol, D0 .. D5 ("-" empty),
// drag type, click type.
using TGridRows = std::vector<QStringList>;
constexpr int GridColumns = 9;
TGridRows GridFromTable(const TAllocationRows& rows);
// The strings stored for the grid: unreadable cells and None types dropped.
QStringList StringsFromGrid(const TGridRows& grid);
// Stores the grid as the project's type-25 strings.
bool SaveGrid(TKmd& kmd, const TGridRows& grid);

// The exchange file: UTF-8 with BOM, CR LF, a comment line, each cell
// followed by ";".
QByteArray ExchangeFileText(const TGridRows& grid);
// Lines that are empty or begin with "/" are skipped; the text after the
// last ";" of a line is dropped; at most nine cells a row.
TGridRows GridFromExchangeFile(const QByteArray& bytes);

}
