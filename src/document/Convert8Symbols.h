// Convert8Symbols.h — the symbol records of map files of versions 6, 7 and 8
// (a 348-byte head, icons of 4-bit pixels or LZW-packed, older type parts)
// and their reading into records of the current layout.
#pragma once
#include <cstddef>
#include <cstdint>
#include <QByteArray>
#include <QString>

#include "symbols/Config.h"

namespace Convert8Symbols {

#pragma pack(push, 1)

// Head of an old record, 348 bytes; the type part follows.
struct TBaseSym8 {
    int16_t Size;                  // the whole old record
    int16_t SymNum;                // old form: number × 10 + sub-number
    uint16_t Otp;                  // 1 point, 2 line, 3 area, 4 text, 5 rectangle
    uint8_t LineTextMark;          // 1: a line symbol that is a line-text symbol
    uint8_t Flags;                 // bit 0 kept; bit 1 the icon is LZW-packed
    int16_t Extent;
    uint8_t Selected;
    uint8_t Status;
    uint8_t PreferredDrawingTool;
    uint8_t CsMode;
    uint8_t CsObjType;             // with CsCdFlags the framing width of older framed texts
    uint8_t CsCdFlags;
    int32_t FilePos;
    uint8_t Res20[32];
    uint8_t Description[32];       // short string, 8-bit code page
    uint8_t Icon[264];             // 22 rows of 12 bytes of 4-bit pixels; packed: LZW from byte 16
};

#pragma pack(pop)

static_assert(sizeof(TBaseSym8) == 348);
static_assert(offsetof(TBaseSym8, Otp) == 4);
static_assert(offsetof(TBaseSym8, LineTextMark) == 6);
static_assert(offsetof(TBaseSym8, Extent) == 8);
static_assert(offsetof(TBaseSym8, PreferredDrawingTool) == 12);
static_assert(offsetof(TBaseSym8, CsObjType) == 14);
static_assert(offsetof(TBaseSym8, FilePos) == 16);
static_assert(offsetof(TBaseSym8, Description) == 52);
static_assert(offsetof(TBaseSym8, Icon) == 84);

constexpr int32_t HeadSize8 = int32_t(sizeof(TBaseSym8));
// The old type part moves up by this much.
constexpr int32_t HeadShift8 = int32_t(sizeof(TBaseSym)) - HeadSize8;   // 448
static_assert(HeadShift8 == 448);
constexpr int32_t IconRowBytes8 = 12;
constexpr int32_t PackedIconStart8 = 16;   // within Icon: old offset 100
constexpr int IconPixels = 22 * 22;

// The current icon colour (25 × r + 5 × g + b, each channel in five steps)
// of a 4-bit pixel of the old 16-colour palette.
uint8_t OldIconColor(int nibble);
// The 484 icon pixels of an old head.
void ConvertOldIcon(const TBaseSym8& head, uint8_t* iconBits);

enum class TRead {
    Converted,   // sm holds the new record
    Skipped,     // another type, or too short for its type: left out
    Failed,      // a fault that ends the reading of symbols (why says what)
};

// Converts one old record (its Size bytes as read) into a current record
// for a file of this version; renumber: version 8 with file type 3.
// The caller owns sm (FreeSym) when the result is Converted.
TRead ReadSymbol(int version, bool renumber, const QByteArray& record, PBaseSym& sm, QString& why);

}
