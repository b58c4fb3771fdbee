// DemLasSys.h — reading LiDAR point clouds in the public LAS format (1.0 to
// 1.4, point formats 0 to 10) into one program-wide store, the unpacking of
// LAZ files and RAR archives that hold them, and a file's header alone.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "document/MatrixPolyRect.h"

// One point as the program keeps it, 19 bytes, also the record of *.kmdLas.
#pragma pack(push, 1)
struct TLasPointRecord {
    int32_t x = 0;   // easting, northing and height in centimetres
    int32_t y = 0;
    int32_t z = 0;
    uint16_t HeightAboveGound = 0;   // centimetres above the elevation model
    uint16_t Intensity = 0;
    uint8_t ReturnNumber = 0;
    uint8_t NumberOfReturns = 0;
    uint8_t Classification = 0;
};
#pragma pack(pop)
static_assert(sizeof(TLasPointRecord) == 19);

// The public header block of a LAS file (375 bytes in version 1.4); fields a
// shorter header lacks stay zero.
struct TLasHeader {
    char FileSignature[4] = {};
    uint16_t FileSourceId = 0;
    uint16_t GlobalEncoding = 0;
    uint32_t ProjectIdGuidData1 = 0;
    uint16_t ProjectIdGuidData2 = 0;
    uint16_t ProjectIdGuidData3 = 0;
    char ProjectIdGuidData4[8] = {};
    uint8_t VersionMajor = 0;
    uint8_t VersionMinor = 0;
    char SystemIdentifier[32] = {};
    char GeneratingSoftware[32] = {};
    uint16_t FileCreationDayOfYear = 0;
    uint16_t FileCreationYear = 0;
    uint16_t HeaderSize = 0;
    uint32_t OffsetToPointData = 0;
    uint32_t NumberOfVariableLengthRecords = 0;
    uint8_t PointDataRecordFormat = 0;
    uint16_t PointDataRecordLength = 0;
    uint32_t NumberOfPointRecords = 0;
    uint32_t NumberOfPointsByReturn[5] = {};
    double xScaleFactor = 0, yScaleFactor = 0, zScaleFactor = 0;
    double xOffset = 0, yOffset = 0, zOffset = 0;
    double xMax = 0, xMin = 0, yMax = 0, yMin = 0, zMax = 0, zMin = 0;
    uint64_t StartOfWaveformDataRecord = 0;
    uint64_t StartOfFirstEVLR = 0;
    uint32_t NumberOfEVLRs = 0;
    uint64_t NumberOfPoint = 0;        // the 64-bit point count of version 1.4
    uint64_t NumberOfPoints[15] = {};  // the 64-bit counts by return
};

// The points of every file read since the last reset.
struct TLasData {
    uint32_t iFirstReturn = 0;
    uint32_t iLastReturn = 0;
    uint32_t iImportedPoints = 0;
    std::vector<TLasHeader> HeaderList;
    std::vector<TLasPointRecord> PointRecord;
    double fPointsPerSqrtMeter = 0;
    uint32_t classificationArray[32] = {};
};
TLasData& LasData();

namespace DemLasSys {

// The header bytes a version holds: 235 for 1.3, 375 for 1.4, 227 otherwise.
int HeaderBytesOfVersion(uint8_t versionMinor);
// The header from the first bytes of a file; fields past the bytes stay zero.
TLasHeader HeaderFromBytes(const QByteArray& bytes);
// The smallest record of a point format (0 to 10), 0 for an unknown one.
int MinimumRecordLength(uint8_t format);

void ResetLasData();
// Asks the kernel to back a fresh, untouched stretch of memory with large
// pages (fewer faults for arrays of hundreds of megabytes).
void AskForLargePages(void* start, size_t bytes);
// Maps in a fresh stretch of memory that is about to be written whole, in
// one call: the threads that fill it then take no page faults, which they
// would otherwise take one by one, waiting for each other.
void MapInForWriting(void* start, size_t bytes);
// The cores a point-cloud pass may run on (those this process may use, at most 8).
int Cores();
bool IsCompressedLasFile(const QString& name);
bool IsLasFile(const QString& name);
bool CheckLasSignature(const TLasHeader& header);
// The header of a file (a missing file gives header unchanged).
TLasHeader GetLasHeader(const QString& fileName, const TLasHeader& header = TLasHeader());

// How one file is read. Extent is in whole metres (x1 west, y1 south, x2
// east, y2 north) and counts only when all four are non-zero.
struct TReadOptions {
    LRect Extent{0, 0, 0, 0};
    bool ConvertFeetToMetres = false;
    bool ConvertMillimetresToMetres = false;
    bool ShiftBelowSeaLevel = false;   // adds 10 m to every height
    bool Transform = false;
    int32_t SourceGridKey = 0;
    int32_t TargetGridKey = 0;         // the document's grid
};

// The log texts of a refusal.
inline constexpr const char* NoSignature = "DemLasSys.LoadLasFile: not a LAS file";

// Appends the points of one file to LasData(); empty when the file was read
// to its end, else why not (NoSignature for a file that is not LAS; its
// header stays in the list). Sizes are checked against the file before any
// memory is taken. abort is asked between blocks of records, with the
// records read so far of those the header declares; true stops the reading.
QString ReadLasFile(const QString& fileName, const TReadOptions& options,
                    const std::function<bool(uint64_t done, uint64_t count)>& abort = {});
// The same as the reader of the program: the document's grid, a refused
// file shown to the user, a file without signature false without a word.
// Its progress is shown and Escape stops it: false, nothing of the points
// kept, nothing said.
bool LoadLasFile(const QString& fileName, const LRect& extent, bool convertFeetToMetres,
                 bool convertMillimetresToMetres, bool shiftBelowSeaLevel, bool transform, int32_t sourceGridKey);

// The joint extent of the files' headers in whole metres; all zero for none.
LRect GetExtentOfLasFiles(const QStringList& fileNames);

// The outside program that turns a LAZ file into a LAS file: the program
// (found on PATH when it has no folder) and its arguments, in which "%IN%"
// and "%OUT%" stand for the two files. Nothing goes through a shell.
struct TDecompressor {
    QString Program = QStringLiteral("laszip");
    QStringList Arguments{QStringLiteral("-i"), QStringLiteral("%IN%"), QStringLiteral("-o"), QStringLiteral("%OUT%")};
};
// Of the setting LazDecompressorCommand "program arg arg ...": empty falls
// back to the default.
TDecompressor DecompressorFromSetting(const QString& commandLine);
// Empty when the program of the LAZ decompressor setting can be found, else
// a sentence naming it.
QString MissingLazDecompressor();
// How long the program may take before it is stopped.
inline int LazDecompressorTimeoutMs = 600000;

// The unpacked LAS file in a fresh temporary folder, or empty after the
// reason went to fault (empty when the user stopped it with Escape, the
// folder then gone). The caller removes the file's folder when done.
QString DecrompressLazFile(const QString& fileName, QString& fault);
QString DecompressZlasFile(const QString& fileName, QString& fault);
QString DecrompressRarFile(const QString& fileName, QString& fault);
// Removes an unpacked file with its temporary folder.
void RemoveUnpackedFile(const QString& unpackedFileName);

}
