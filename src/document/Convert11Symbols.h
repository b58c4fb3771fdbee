// Convert11Symbols.h — the symbol records of map files of versions 9, 10 and
// 11, and their reading into records of the current layout.
#pragma once
#include <cstddef>
#include <cstdint>
#include <QByteArray>
#include <QStringList>

#include "symbols/Config.h"

namespace Convert11Symbols {

#pragma pack(push, 1)

// Head of a version-9/10 record, 572 bytes; the type's part follows.
struct TBaseSym9 {
    int32_t Size;
    int32_t SymNum;
    uint8_t Otp;
    uint8_t Flags;
    uint8_t Selected;
    uint8_t Status;
    uint8_t PreferredDrawingTool;
    uint8_t CsMode;
    uint8_t CsObjType;
    uint8_t CsCdFlags;
    int32_t Extent;
    uint32_t FilePos;
    uint8_t SymbolTreeGroup1;
    uint8_t SymbolTreeGroup2;
    int16_t nColors;
    int16_t Colors[14];
    uint8_t Description[32];       // short string, 8-bit code page
    uint8_t IconBits[484];
};

struct TPointSym9 {
    TBaseSym9 Head;
    uint16_t DataSize;
    int16_t Reserved;
};

// The current fields LineColor to DecMode, then the older tail.
struct TLineSym9 {
    TBaseSym9 Head;
    uint8_t LineColorToDecMode[54];
    int16_t DecSymbolSize;
    int16_t NoDecSymbolFlags;      // 0: no DecSymbolDistance, DecSymbolWidth
    int16_t FrColor;
    int16_t FrWidth;
    int16_t FrStyle;
    uint16_t PrimDSize;
    uint16_t SecDSize;
    uint16_t CornerDSize;
    uint16_t StartDSize;
    uint16_t EndDSize;
    uint16_t NoUseSymbolFlags;     // 0
};

struct TAreaSym9 {
    TBaseSym9 Head;
    int32_t BorderSym;
    int16_t FillColor;
    int16_t HatchMode;
    int16_t HatchColor;
    int16_t HatchLineWidth;
    int16_t HatchDist;
    int16_t HatchAngle1;
    int16_t HatchAngle2;
    uint8_t FillOn;
    uint8_t BorderOn;
    uint16_t StructMode;           // no StructDraw
    int16_t StructWidth;
    int16_t StructHeight;
    int16_t StructAngle;
    int16_t StructRes;
    uint16_t DataSize;
};

#pragma pack(pop)

static_assert(sizeof(TBaseSym9) == 572);
static_assert(offsetof(TBaseSym9, Extent) == 16);
static_assert(offsetof(TBaseSym9, SymbolTreeGroup1) == 24);
static_assert(offsetof(TBaseSym9, nColors) == 26);
static_assert(offsetof(TBaseSym9, Colors) == 28);
static_assert(offsetof(TBaseSym9, Description) == 56);
static_assert(offsetof(TBaseSym9, IconBits) == 88);
static_assert(sizeof(TPointSym9) == 576);
static_assert(offsetof(TLineSym9, DecSymbolSize) == 626);
static_assert(offsetof(TLineSym9, FrColor) == 630);
static_assert(offsetof(TLineSym9, PrimDSize) == 636);
static_assert(sizeof(TLineSym9) == 648);
static_assert(offsetof(TAreaSym9, FillOn) == 590);
static_assert(offsetof(TAreaSym9, StructMode) == 592);
static_assert(offsetof(TAreaSym9, StructRes) == 600);
static_assert(sizeof(TAreaSym9) == 604);

// The older records' type part is the current one moved down by this much.
constexpr int32_t HeadShift9 = int32_t(sizeof(TBaseSym) - sizeof(TBaseSym9));   // 224
static_assert(HeadShift9 == 224);
// Version-11 area records lack the three irregular-pattern fields.
constexpr int32_t AreaShift11 = 4;
constexpr int32_t TextSize9 = 812;
constexpr int32_t LineTextSize9 = 664;
constexpr int32_t RectSize9 = 640;
// Version-11 area symbols: StructRes at 824, DataSize at 826, elements from 828.
constexpr int32_t AreaEltStart11 = 828;

// Head size of a record of this file version.
constexpr int32_t HeadSize(int version) { return version <= 10 ? int32_t(sizeof(TBaseSym9)) : int32_t(sizeof(TBaseSym)); }
// Smallest record a reader of this version accepts for the type; 0 when the type is not read.
int32_t MinimumRecordSize(int version, uint8_t otp);

// Size of the record at the start of bytes (its first Int32), 0 when fewer than 4 bytes.
int32_t RecordSize(const QByteArray& bytes);

// A record of a file of version 9, 10, 11 or 12 (its Size bytes, as read)
// converted to a current record and checked; null when it is skipped (type
// not read, too short for it, or fewer bytes than Size). Version 12 keeps
// the current layout and only has its head cleaned. The caller owns the
// record (FreeSym).
PBaseSym ReadSymbol(int version, const QByteArray& record);

}

namespace Convert11Symbols {

// What writing symbols into an older version loses: lines for the user, and
// the two changes of version 9 that are reported once for all symbols.
struct TSymbolLosses {
    QStringList Lines;
    bool AlignmentChanged = false;
    bool PointSymbolRemoved = false;
};

// The record of sm as version 11 stores it; empty when its type has no
// version-11 record. A point symbol whose Size is too small for its
// DataSize is repaired in sm as well (reported).
QByteArray WriteSymbol11(TBaseSym* sm, TSymbolLosses& losses);
// The record of sm as version 9 or 10 stores it; empty when its type has
// no such record.
QByteArray WriteSymbol9(int version, const TBaseSym* sm, TSymbolLosses& losses);

}
