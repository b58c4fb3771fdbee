// Convert11.h — map files of versions 9, 10 and 11 turned into work files of
// the current version: their 48-byte header, 40-byte object header, object
// strings kept as parameter strings, and texts in UTF-8 (11) or in the
// 8-bit code page (9, 10).
#pragma once
#include <cstddef>
#include <cstdint>
#include <QString>

class TKmd;

namespace Convert11 {

// String record types both directions of the conversion read and write.
inline constexpr int32_t CsObjectRecType = 1;
inline constexpr int32_t DatabaseRecType = 5;
inline constexpr int32_t CsPreviewRecType = 7;
inline constexpr int32_t MapNotesLineRecType = 11;
inline constexpr int32_t LayoutObjectsRecType = 27;
inline constexpr int32_t LayoutTextFormatRecType = 28;
inline constexpr int32_t TextBlockRecType = 31;
inline constexpr int32_t DisplayRecType = 1024;
inline constexpr int32_t MapNotesRecType = 1061;

#pragma pack(push, 1)

// File header, 48 bytes at offset 0.
struct TFileHeader11 {
    int16_t ZELKMark = 0;
    uint8_t FileType = 0;
    uint8_t FileStatus = 0;
    int16_t Version = 0;
    uint8_t Subversion = 0;
    uint8_t SubSubversion = 0;
    uint32_t FirstSymbolIndexBlockPosition = 0;
    uint32_t ObjectIndexBlockPosition = 0;
    uint32_t Res16 = 0;
    uint32_t FileLevel = 0;
    uint8_t Res24[8] = {};
    uint32_t FirstStringIndexBlockPosition = 0;
    uint32_t FileNamePosition = 0;
    uint32_t FileNameSize = 0;
    uint32_t Res44 = 0;
};

// Object header of version 11, 40 bytes; nItem + nText items follow.
struct TObject11 {
    int32_t Sym = 0;
    uint8_t Otp = 0;
    uint8_t _Customer = 0;
    int16_t Ang = 0;
    int32_t nItem = 0;
    int16_t nText = 0;
    uint8_t Mark = 0;
    uint8_t SnappingMark = 0;
    int32_t Col = 0;
    int16_t LineWidth = 0;
    int16_t DiamFlags = 0;
    int32_t ServerObjectId = 0;
    int32_t Height = 0;
    double _Date = 0;
};

// Object header of versions 9 and 10; version 10 keeps the height in _Res2.
struct TObject9 {
    int32_t Sym = 0;
    uint8_t Otp = 0;
    uint8_t Customer = 0;
    int16_t Ang = 0;
    int32_t nItem = 0;
    int16_t nText = 0;
    int16_t _Res4 = 0;
    int32_t Col = 0;
    int16_t LineWidth = 0;
    int16_t DiamFlags = 0;
    uint8_t Mark = 0;
    uint8_t _Res0 = 0;
    int16_t _Res1 = 0;
    int32_t _Res2 = 0;
    double _Res3 = 0;
};

#pragma pack(pop)

static_assert(sizeof(TFileHeader11) == 48);
static_assert(offsetof(TFileHeader11, Version) == 4);
static_assert(offsetof(TFileHeader11, FirstSymbolIndexBlockPosition) == 8);
static_assert(offsetof(TFileHeader11, ObjectIndexBlockPosition) == 12);
static_assert(offsetof(TFileHeader11, FileLevel) == 20);
static_assert(offsetof(TFileHeader11, FirstStringIndexBlockPosition) == 32);
static_assert(offsetof(TFileHeader11, FileNameSize) == 40);
static_assert(sizeof(TObject11) == 40);
static_assert(offsetof(TObject11, nItem) == 8);
static_assert(offsetof(TObject11, Mark) == 14);
static_assert(offsetof(TObject11, Col) == 16);
static_assert(offsetof(TObject11, ServerObjectId) == 24);
static_assert(offsetof(TObject11, Height) == 28);
static_assert(offsetof(TObject11, _Date) == 32);
static_assert(sizeof(TObject9) == 40);
static_assert(offsetof(TObject9, _Res4) == 14);
static_assert(offsetof(TObject9, Mark) == 24);
static_assert(offsetof(TObject9, _Res2) == 28);
static_assert(offsetof(TObject9, _Res3) == 32);

// Entry byte 38 of a version-11 layout text object: its format's place in the type-28 list.
constexpr size_t LayoutTextFormatByte = 38;

// Width of the system's vertical scroll bar that the display record's default assumes.
constexpr int32_t DefaultScrollBarWidth = 17;

// Converts the file FileName of version 9, 10 or 11 into a new work file of
// Kmd, as Convert12::OpenZelk12File does for version 12.
bool OpenZelk9_10_11File(TKmd& Kmd, const QString& FileName, bool AsTemplate);

// Writes the current document as the version-11 file FileName; an export,
// as Convert12::MakeZelk12File.
bool MakeZelk11File(uint8_t Version, const QString& FileName);
// The writer of versions 9, 10 and 11 (Version), for Convert9 and the above.
bool WriteOlderFile(uint8_t Version, const QString& FileName);

// The parameter-string conversions of reading, one string each.
// A course-setting object string: its code moves to field a, the first field
// becomes the sort key, control-description numbers get three decimals.
QString ConvertCsObjectString(const QString& s);
// Digits after the point filled to three: 1.5 → 1.005, 7 → 007.
QString ThreeDecimals(QString value);
// The display record with its field v raised by 12.
QString ConvertDisplayString(const QString& s);

}
