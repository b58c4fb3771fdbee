// Symbols.h — the symbol set's operations on symbol records: checking their
// derived values and storing them in the document's work file.
#pragma once
#include <cstdint>

#include <QString>

#include "foundation/StringX.h"

struct TBaseSym;
class TSymbolHost;

namespace Symbols {

// A symbol number as stored (× 1000) lies in 1 .. 1,999,999,999.
constexpr int32_t MaxSymbolNumber = SymbolNumbers::Max;

// The average character width (pixels) of a text symbol's font as the
// renderer draws it, installed by the renderer; 0 while it is not.
inline double (*AverageCharWidthHook)(const QString& face, int size, int weight, bool italic) = nullptr;
bool IsValidSymbolNumber(int32_t number);
// Smallest record of each symbol type a reader accepts; 0 for an unknown type.
int32_t MinimumRecordSize(uint8_t symbolType);

// ---- checking ----

// Recomputes Extent, nColors and Colors, repairing out-of-range values; false
// for a record that cannot be a symbol (unknown type, too short, no valid
// symbol number), which a loader leaves out.
bool CheckSymbol(TBaseSym* sm);
// An area symbol with a border takes over its border line's extent and colours.
void CopyBorderLineInfoToAreaSymbol(TSymbolHost* doc, TBaseSym* sm);
// A text symbol over a point symbol takes over the point's extent and colours.
void CheckTextPointSymbol(TSymbolHost* doc, TBaseSym* sm);
bool IsColorInSymbolColorList(const TBaseSym* sm, int colorNumber);
void ChangeColorInSymbol(TBaseSym* sm, int oldColor, int newColor);
// Adds a colour to the record's list (-1 once more than 14 are met).
void AddColorToList(TBaseSym* sm, int colorNumber);

// ---- storing ----

// Writes the record at list index i; false (reported) when the record or the
// symbol index could not be written. A record that moves is entered in the
// symbol index at once unless saveList is false: then the caller, saving
// many records whose number of symbols stays, calls SaveSymList once after
// them (which writes what the single calls would have left).
bool SaveSymbol(TSymbolHost* doc, int i, bool MayRelocate, bool saveList = true);
bool WriteSymbolRecord(int i, TSymbolHost* doc);
// Rewrites the chain of symbol index blocks from the list order; false
// (reported) when a block could not be written.
bool SaveSymList(TSymbolHost* doc, bool Reload);
// Many records stored anew in a row: while a hold on the document lives, a
// new record's SaveSymbol writes the symbol index only when the list needs
// a block more than the chain has (the block takes the place in the file
// it would have had); the index is written and the sorted table built once
// when the hold ends. Meanwhile no symbol of the document may be looked up
// by number.
class TSymListHold {
public:
    explicit TSymListHold(TSymbolHost* doc);
    ~TSymListHold();
    TSymListHold(const TSymListHold&) = delete;
    TSymListHold& operator=(const TSymListHold&) = delete;
};
void MakeSymbolNumberUnique(TSymbolHost* doc, TBaseSym* sm);
// These hand the record to the list, which keeps it even when storing fails;
// they return the symbol number, 0 on failure.
int32_t InsertSymbol(TBaseSym* sm, int i);
int32_t AppendSymbol(TSymbolHost* doc, TBaseSym* sm);
int32_t FindOrAppendSymbol(TBaseSym* sm, bool Search);
bool SaveEditSymbol();
bool AreSymbolTypesCompatible(int a, int b);

// Reads every record through the chain of symbol index blocks into the
// list (what the document's LoadSymbols does), checks them and rebuilds the
// sorted table. Records of unknown type, too short or running past the end
// of the file are skipped.
bool LoadSymbols(TSymbolHost* doc);

}
