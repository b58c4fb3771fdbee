// KmdFile.h — the records of a map file of the current version, byte for byte.
// Every record is a plain struct whose layout is the file's; they are moved in
// and out of the file as little-endian bytes (the only byte order we build for).
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <QByteArray>
#include <QString>

#include "document/MatrixPolyRect.h"
#include "document/ZelkObject.h"
#include "symbols/ColorGroup.h"

static_assert(std::endian::native == std::endian::little,
              "map-file records are copied as they lie in memory");

class TWorkFile;

constexpr int16_t ZelkFileMark = 3612;            // 0x0E1C
constexpr int16_t CurrentZelkFileVersion = 2018;
constexpr int16_t OldestZelkFileVersion = 3;
constexpr uint32_t MinimumWorkFileSize = 128;     // header and file-name slot
constexpr uint32_t MaxObjectIndexBlocks = 65536;
constexpr uint32_t MaxObjectIndexEntries = 65536u * 256u;
constexpr uint32_t MaxObjectItems = 4000000;      // 8-byte units after the object header
constexpr uint32_t FileNameSlotUnit = 128;
constexpr uint32_t MaxReusedFileNameSlot = 2047;

// File header, 60 bytes at offset 0.
struct TFileHeader {
    int16_t ZELKMark = 0;
    uint8_t FileType = 0;                  // bit 0: course-setting project
    uint8_t FileStatus = 0;
    int16_t Version = 0;
    uint8_t Subversion = 0;
    uint8_t SubSubversion = 0;
    uint32_t FirstSymbolIndexBlockPosition = 0;
    uint32_t ObjectIndexBlockPosition = 0;
    int32_t _OfflineSyncSerial = 0;
    int32_t CurrentFileVersion = 0;        // feature level of the content
    uint32_t CryptInfoPosition = 0;
    uint32_t CryptInfoSize = 0;
    uint32_t FirstStringIndexBlockPosition = 0;
    uint32_t FileNamePosition = 0;
    uint32_t FileNameSize = 0;
    int32_t Res0 = 0;
    uint32_t Res = 0;
    uint32_t SketchLayerHeaderPosition = 0;
    uint32_t MrHeaderPosition = 0;

    static constexpr uint32_t Size() { return 60; }
    // All zero but the mark.
    void Init();
    // From the first bytes of a file; a short file leaves zeros.
    void FromBytes(const QByteArray& bytes);
    QByteArray ToBytes() const;

    bool Read(TWorkFile& file);
    bool Write(TWorkFile& file) const;
    bool ReadFromFilename(const QString& fileName);
    QString GetFileName(TWorkFile& file) const;
};
static_assert(sizeof(TFileHeader) == 60);
static_assert(offsetof(TFileHeader, Version) == 4);
static_assert(offsetof(TFileHeader, CurrentFileVersion) == 20);
static_assert(offsetof(TFileHeader, MrHeaderPosition) == 56);

// What a file offered for opening turned out to be.
enum class TMapFileAccess { Ok, Missing, NotRegular, Unreadable };
// Reads the header of a file offered for opening. Only a regular file is
// read: a FIFO or a device could block the reader or never end. A short file
// leaves zeros.
TMapFileAccess ReadHeaderForOpening(const QString& fileName, TFileHeader& header);

// Index status of an object.
enum : uint8_t { isDeleted = 0, isNormal = 1, isHidden = 2, isDeletedForUndo = 3 };
// View type of an object.
enum : uint8_t { vtNormal = 0, vtCsPreview = 2, vtCsPreviewUnmodified = 3, vtTemporary = 4 };

// Object index entry, 40 bytes.
struct TObjectIndex {
    LRect rc;                   // extent without flag bits, grown by the symbol's extent
    uint32_t Pos = 0;           // object record
    uint32_t Len = 0;           // bytes reserved at Pos; 0: never used
    int32_t Sym = 0;
    uint8_t ObjType = 0;
    uint8_t EncryptedMode = 0;
    uint8_t Status = 0;
    uint8_t ViewType = 0;
    int16_t Color = 0;          // the single colour, else -1
    int16_t Group = 0;
    int16_t ImpLayer = 0;
    uint8_t DbDatasetHash = 0;
    uint8_t DbKeyHash = 0;

    bool IsLive() const { return Len != 0 && (Status == isNormal || Status == isHidden); }
    // The status as it goes into the file: preview objects hidden, temporary ones deleted.
    uint8_t StatusInFile() const;

    // Queries of the symbol model (defined with the symbol records).
    QString GetObjectType() const;
    bool HasUnknownSymbol() const;
    bool HasInvalidSymbolType() const;
    bool IsDatabaseObject() const { return DbDatasetHash != 0; }
    bool IsStatusDeleted() const { return Status == 0; }
    bool IsStatusVisible() const { return Status == 1; }
    bool IsStatusHidden() const { return Status == 2; }
    bool IsStatusDeletedForUndo() const { return Status == 3; }
    bool IsPreviewObject() const { return ViewType == 2 || ViewType == 3; }
    bool IsUnmodifiedPreviewObject() const { return ViewType == 3; }
    bool IsEncrypted() const { return EncryptedMode == 1; }
    void SetEncrypted(bool b) { EncryptedMode = b ? 1 : 0; }
    void GetColorGroupList(TColorGroupArray& colorGroupList) const;
};
static_assert(sizeof(TObjectIndex) == 40);
static_assert(offsetof(TObjectIndex, Pos) == 16);
static_assert(offsetof(TObjectIndex, ObjType) == 28);
static_assert(offsetof(TObjectIndex, Color) == 32);
static_assert(offsetof(TObjectIndex, DbKeyHash) == 39);

constexpr int ObjectsPerIndexBlock = 256;

// Object index block as it lies in the file, 10,244 bytes.
struct TObjectIndexBlockFile {
    uint32_t pNextIndexBlock = 0;
    TObjectIndex TableObjectIndex[ObjectsPerIndexBlock];
};
static_assert(sizeof(TObjectIndexBlockFile) == 10244);

// Object record header: the map object's header block.
using TObjectHeader = TZelkObjectHeader;
static_assert(sizeof(TObjectHeader) == 56);

// String index entry, 16 bytes.
struct TStringIndex {
    uint32_t Pos = 0;           // 0: never used
    uint32_t Len = 0;
    int32_t RecType = 0;        // 0: free; negative in memory: deleted, restorable
    uint32_t ObjIndex = 0;
};
static_assert(sizeof(TStringIndex) == 16);

constexpr int StringsPerIndexBlock = 256;

// String index block, 4,100 bytes.
struct TStringIndexBlockFile {
    uint32_t NextBlock = 0;
    TStringIndex Table[StringsPerIndexBlock];
};
static_assert(sizeof(TStringIndexBlockFile) == 4100);

// Symbol index block, 1,028 bytes.
struct TSymbolIndexBlock {
    uint32_t NextBlock = 0;
    uint32_t Positions[256] = {};
};
static_assert(sizeof(TSymbolIndexBlock) == 1028);

// The file-name slot: (byte length + 128) rounded down to a multiple of 128.
constexpr uint32_t FileNameSlotSize(uint32_t utf8Length)
{
    return (utf8Length + FileNameSlotUnit) / FileNameSlotUnit * FileNameSlotUnit;
}

// Reads a record from raw bytes (false when they are too short); writes one into bytes.
template <typename T>
bool RecordFromBytes(const char* data, qsizetype size, T& record)
{
    if (size < qsizetype(sizeof(T)))
        return false;
    std::memcpy(&record, data, sizeof(T));
    return true;
}

template <typename T>
QByteArray RecordToBytes(const T& record)
{
    return QByteArray(reinterpret_cast<const char*>(&record), qsizetype(sizeof(T)));
}

// Text of a UTF-8 slot: decoded, trailing characters at or below U+0020 removed.
QString DecodeUtf8Slot(const QByteArray& bytes);
