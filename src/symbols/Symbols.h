// Symbols.h — the symbol set of a document; so far the record head the map file
// relies on, the list that holds the records and the checks the loader runs.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include <QByteArray>
#include <QString>

class TKmd;

// The 796-byte head of every symbol record, as it stands in the map file.
struct TBaseSym {
    int32_t Size;               // the whole record in bytes
    int32_t SymNum;             // symbol number × 1000
    uint8_t Otp;                // 1 point, 2 line, 3 area, 4 text, 6 line text, 7 rectangle
    uint8_t Flags;
    uint8_t Selected;
    uint8_t Status;
    uint8_t PreferredDrawingTool;
    uint8_t CsMode;
    uint8_t CsObjType;
    uint8_t CsCdFlags;
    int32_t Extent;             // 0.01 mm
    uint32_t FilePos;           // position of the record in the work file
    uint8_t notUsed1;
    uint8_t notUsed2;
    int16_t nColors;            // negative: all colours
    int16_t Colors[14];
    char16_t Description[64];
    uint8_t IconBits[484];
    uint16_t SymbolTreeGroup[64];
};
static_assert(sizeof(TBaseSym) == 796);

// One symbol record: its bytes as read from the file, at least the head.
class TSymbolRecord {
public:
    explicit TSymbolRecord(QByteArray bytes) : Bytes(std::move(bytes)) {}
    QByteArray Bytes;
    TBaseSym* Base() { return reinterpret_cast<TBaseSym*>(Bytes.data()); }
    const TBaseSym* Base() const { return reinterpret_cast<const TBaseSym*>(Bytes.constData()); }
};

class TSymList {
public:
    TSymbolRecord* GetSym(int i) const { return Items[size_t(i)].get(); }
    int High() const { return int(Items.size()) - 1; }
    bool IsNotEmpty() const { return !Items.empty(); }
    void Clear() { Items.clear(); }
    void Add(std::unique_ptr<TSymbolRecord> record) { Items.push_back(std::move(record)); }
    std::vector<std::unique_ptr<TSymbolRecord>> Items;
};

class TSymbols {
public:
    explicit TSymbols(TKmd* owner) : Kmd(owner) {}
    TKmd* Kmd;
    TSymList SymList;
    int32_t SymIndex = -1;         // list position of the active symbol
    int32_t SymTreeGroup = -1;     // shown symbol-tree group, -1 for all
    bool SymEditor = false;        // the symbol editor is open
    // Symbol number → list position, rebuilt by BuildSymTable.
    std::vector<std::pair<int32_t, int32_t>> SymTable;
    int32_t LastSymIndex = -1;
    void ReloadAllSymbols() {}
};

namespace Symbols {

// A symbol number as stored (× 1000) lies in 1 .. 1,999,999,999.
constexpr int32_t MaxSymbolNumber = 1999999999;
bool IsValidSymbolNumber(int32_t number);

// Smallest record of each symbol type the loader accepts; 0 for an unknown type.
int32_t MinimumRecordSize(uint8_t symbolType);
// Checks and repairs a record just read; the symbol subsystem fills this in.
inline void CheckSymbol(TSymbolRecord& /*record*/) {}

}
