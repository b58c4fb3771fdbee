// Convert8.h — map files of versions 6, 7 and 8 turned into work files of the
// current version: their 48-byte header, the symbol header with the colour
// table and the spot-colour separations, the binary setup record, 24-byte
// index entries, 32-byte object headers and texts in 8-bit code pages.
// These files are read, never written.
#pragma once
#include <cstddef>
#include <cstdint>
#include <QString>
#include <QStringList>

class TKmd;

namespace Convert8 {

#pragma pack(push, 1)

// File header, 48 bytes at offset 0.
struct TFileHeader8 {
    int16_t ZELKMark = 0;
    uint8_t FileType = 0;          // version 8: bit 0 course setting; 3 old course symbol numbers
    uint8_t Res3 = 0;
    int16_t Version = 0;
    int16_t Res6 = 0;
    int32_t FirstSymbolIndexBlockPosition = 0;
    int32_t ObjectIndexBlockPosition = 0;
    int32_t SetupPosition = 0;
    int32_t SetupSize = 0;
    int32_t NotesPosition = 0;
    int32_t NotesSize = 0;
    int32_t FirstStringIndexBlockPosition = 0;
    uint8_t Res36[12] = {};
};

// Colour entry of the symbol header, 72 bytes; amounts in half percent.
struct TColorEntry8 {
    int16_t Number;
    int16_t Overprint;             // not 0: on
    uint8_t Cyan, Magenta, Yellow, Black;
    uint8_t Name[32];              // short string
    uint8_t SeparationShares[32];  // above 200: not printed in that separation
};

// Separation (spot colour) entry, 24 bytes.
struct TSeparation8 {
    uint8_t Name[16];              // short string
    uint8_t Cyan, Magenta, Yellow, Black;
    int16_t ScreenFrequency;
    int16_t ScreenAngle;           // tenths of a degree
};

constexpr int MaxColors8 = 256;
constexpr int MaxSeparations8 = 32;

// Symbol header, 19,224 bytes at offset 48.
struct TSymbolHeader8 {
    int16_t ColorCount;
    int16_t SeparationCount;
    uint8_t Res4[20];
    TColorEntry8 Colors[MaxColors8];
    TSeparation8 Separations[MaxSeparations8];
};

struct TZoomEntry8 {
    double Zoom;
    int32_t X;
    int32_t Y;
};

constexpr int MaxZoomEntries8 = 9;

// Setup record: at most these 1,348 bytes are read; what the file lacks is 0.
struct TSetup8 {
    int32_t ViewX;                 // map units
    int32_t ViewY;
    double ScaleG;                 // 8
    double Res16;
    double ScaleM;                 // 24
    double ScaleX;                 // 32
    double ScaleY;                 // 40
    double ScaleA;                 // 48
    double ScaleD;                 // 56
    uint8_t Res64[800];
    int32_t PrintL;                // 864, map units
    int32_t PrintB;
    int32_t PrintR;
    int32_t PrintT;
    int16_t PrintG;                // 880
    int16_t PrintD;
    int16_t PrintX;                // map units
    int16_t PrintY;
    double PrintA;                 // 888
    int16_t PrintI;                // 896
    int16_t PrintW;
    uint8_t Res900[24];
    double Zoom;                   // 924
    TZoomEntry8 ZoomList[MaxZoomEntries8];   // 932
    int32_t ZoomCount;             // 1076
    int16_t ScaleR;                // 1080
    uint8_t Res1082[256];
    int16_t ViewH;                 // 1338
    int16_t Res1340;
    int16_t ViewD;                 // 1342
    uint8_t Res1344[4];
};

// Object index entry, 24 bytes; blocks hold a next link and 256 of them.
struct TObjectIndex8 {
    int32_t rc[4];
    int32_t Pos;
    uint16_t Len;                  // 8-byte items after the object header
    int16_t Sym;                   // 0: no object
};

struct TObjectIndexBlock8 {
    int32_t NextBlock;
    TObjectIndex8 Entries[256];
};

// Object header, 32 bytes; nItem coordinates and nText text units follow.
struct TObject8 {
    int16_t Sym;                   // old form: number × 10 + sub-number
    uint8_t Otp;
    uint8_t Flags;                 // bit 0: the text is UTF-16
    uint16_t nItem;
    uint16_t nText;
    int16_t Ang;
    uint8_t Res10[6];
    uint8_t ImpLayer[16];          // short string
};

#pragma pack(pop)

static_assert(sizeof(TFileHeader8) == 48);
static_assert(offsetof(TFileHeader8, FileType) == 2);
static_assert(offsetof(TFileHeader8, Version) == 4);
static_assert(offsetof(TFileHeader8, FirstSymbolIndexBlockPosition) == 8);
static_assert(offsetof(TFileHeader8, ObjectIndexBlockPosition) == 12);
static_assert(offsetof(TFileHeader8, SetupPosition) == 16);
static_assert(offsetof(TFileHeader8, SetupSize) == 20);
static_assert(offsetof(TFileHeader8, NotesPosition) == 24);
static_assert(offsetof(TFileHeader8, NotesSize) == 28);
static_assert(offsetof(TFileHeader8, FirstStringIndexBlockPosition) == 32);
static_assert(sizeof(TColorEntry8) == 72);
static_assert(offsetof(TColorEntry8, Cyan) == 4);
static_assert(offsetof(TColorEntry8, Name) == 8);
static_assert(offsetof(TColorEntry8, SeparationShares) == 40);
static_assert(sizeof(TSeparation8) == 24);
static_assert(offsetof(TSeparation8, Cyan) == 16);
static_assert(offsetof(TSeparation8, ScreenFrequency) == 20);
static_assert(offsetof(TSeparation8, ScreenAngle) == 22);
static_assert(sizeof(TSymbolHeader8) == 19224);
static_assert(offsetof(TSymbolHeader8, Colors) == 24);
static_assert(offsetof(TSymbolHeader8, Separations) == 18456);
static_assert(sizeof(TZoomEntry8) == 16);
static_assert(sizeof(TSetup8) == 1348);
static_assert(offsetof(TSetup8, ScaleG) == 8);
static_assert(offsetof(TSetup8, ScaleM) == 24);
static_assert(offsetof(TSetup8, ScaleD) == 56);
static_assert(offsetof(TSetup8, PrintL) == 864);
static_assert(offsetof(TSetup8, PrintG) == 880);
static_assert(offsetof(TSetup8, PrintY) == 886);
static_assert(offsetof(TSetup8, PrintA) == 888);
static_assert(offsetof(TSetup8, PrintI) == 896);
static_assert(offsetof(TSetup8, PrintW) == 898);
static_assert(offsetof(TSetup8, Zoom) == 924);
static_assert(offsetof(TSetup8, ZoomList) == 932);
static_assert(offsetof(TSetup8, ZoomCount) == 1076);
static_assert(offsetof(TSetup8, ScaleR) == 1080);
static_assert(offsetof(TSetup8, ViewH) == 1338);
static_assert(offsetof(TSetup8, ViewD) == 1342);
static_assert(sizeof(TObjectIndex8) == 24);
static_assert(offsetof(TObjectIndex8, Pos) == 16);
static_assert(offsetof(TObjectIndex8, Len) == 20);
static_assert(offsetof(TObjectIndex8, Sym) == 22);
static_assert(sizeof(TObjectIndexBlock8) == 6148);
static_assert(sizeof(TObject8) == 32);
static_assert(offsetof(TObject8, nItem) == 4);
static_assert(offsetof(TObject8, nText) == 6);
static_assert(offsetof(TObject8, Ang) == 8);
static_assert(offsetof(TObject8, ImpLayer) == 16);

constexpr uint32_t SymbolHeaderPosition8 = sizeof(TFileHeader8);
// The longest string record these files hold.
constexpr uint32_t MaxStringLength8 = 8192;

// Converts the file FileName of version 6, 7 or 8 into a new work file of
// Kmd, as Convert12::OpenZelk12File does for version 12. AsTemplate: import
// layers named by objects are not added to the document.
bool OpenZelk6_7_8File(TKmd& Kmd, const QString& FileName, bool AsTemplate);

// Symbol numbers: the old form (number × 10 + sub-number) as the current
// one (number × 1000 + sub-number); 1011 gives 101001.
int32_t OldSymbolNumber(int16_t old);
// Course-setting symbols of version-8 files with file type 3: their old
// numbers as the current ones; every other number stays.
int32_t RenumberOldCsSymbol(int32_t number);

// The string conversions of reading, one string each.
// A course-setting object string: a point before the last digit of fields b
// to h, "t" under Y as "u", then as in versions 9 to 11 (code to field a,
// sort key first, three decimals): b31 gives b3.001.
QString ConvertOldCsObjectString(const QString& s);
// A background map: the separation named by its index in p, x and y, u and
// v in hundredths, a as b.
QString ConvertOldBackgroundMapString(const QString& s, const QStringList& separations);
// A database dataset: field e given its table file in mapFolder (with its
// closing separator) when it names none.
QString ConvertOldDatabaseDatasetString(const QString& s, const QString& mapFolder);

}
