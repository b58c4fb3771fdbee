// ObjectClipboard.h — the program's own clipboard blocks of map objects,
// their symbols and symbol elements: writing them from the selection of the
// current document, and reading them back, untrusted, for pasting.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <QByteArray>
#include <QString>

#include "document/MapCoordinate.h"
#include "document/MatrixPolyRect.h"

struct TZelkObjectHeader;
struct TSymElt;

namespace Func {

// The clipboard formats, as MIME types of our own.
inline const QString ObjectClipboardFormat = QStringLiteral("application/x-zelk2018-object");
inline const QString SymbolClipboardFormat = QStringLiteral("application/x-zelk2018-symbol");
inline const QString SymbolGraphicsClipboardFormat = QStringLiteral("application/x-zelk2018-symbol-graphics");

// A copy larger than this (estimated bytes) is refused.
constexpr int64_t MaxCopyBytes = 50000000;
// 8-byte units the symbol-element collection holds.
constexpr int32_t MaxSymbolGraphicsUnits = 32768;
// A pasted record holds at most this many 8-byte items, as a stored object.
constexpr uint32_t MaxPastedItems = 4000000;

// Centre of the copy extent, rounded down to whole coordinate units.
TPoint CopyOrigin(const LRect& extent);

// What Copy puts on the clipboard.
struct TCopyBlocks {
    QByteArray Objects;          // object records, then an Int32 0
    QByteArray Symbols;          // symbol records, then an Int32 0
    QByteArray SymbolGraphics;   // elements, then 8 zero bytes
    LRect Extent;                // union of the copied entries' extents
    TPoint Origin;
    uint32_t Count = 0;          // objects copied
};
enum class TCopyResult { Done, NothingToCopy, TooLarge, Failed };

// The copy of the current object or the selection of CurrentKmd (at least
// two objects). The symbol-element block is left to the caller, who draws
// the objects (see AppendSymbolGraphicsEnd). TooLarge leaves out shows
// s_TooManyForClb; the caller leaves the clipboard alone then.
TCopyResult BuildCopyBlocks(TCopyBlocks& blocks);
// Closes a collection of n 8-byte element units with the 8-byte end mark.
QByteArray SymbolGraphicsBlock(const void* units, int32_t n);

// ---- reading, for paste: every count and size checked against the block ----

// One object record of the block: its header and items (nItem coordinates,
// then the packed strings).
struct TObjectRecordView {
    const TZelkObjectHeader* Header;
    const uint8_t* Items;
};
// Walks the object records up to the end mark (or the end of the block);
// false without calling visit when any record runs past the block, has an
// unknown object type, no coordinate or more items than an object may hold.
bool CheckObjectBlock(const QByteArray& block, uint32_t* count = nullptr);
void ForEachObjectRecord(const QByteArray& block, const std::function<void(const TObjectRecordView&)>& visit);

// Offsets of the symbol records up to the end mark; false when any record's
// Size is below its type's fixed part, its elements leave it, or it runs
// past the block.
bool CheckSymbolBlock(const QByteArray& block, std::vector<int32_t>* offsets = nullptr);

// Offsets (in 8-byte units) of the elements up to the zero end mark; false
// when an element's coordinates run past the block or its type is unknown.
bool CheckSymbolGraphicsBlock(const QByteArray& block, std::vector<int32_t>* units = nullptr);

// ---- the duplicate offset ----

// 30 screen pixels right and down at the drawing scale (device units per
// coordinate unit), rounded down to whole coordinate units.
TPoint DuplicateOffset(double zoomX, double zoomY);

}
