// CsDem.h — the compact elevation model of course setting: heights as 16-bit
// steps over an offset, cells of 1 m at least, the whole one zlib stream,
// kept as a *.kmdCsDem file or as a block inside the map file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "terrain/Dem.h"

class TKmd;

// The first 56 bytes of every course-setting stream, little-endian.
struct TCsDemHeader {
    char Mark[6] = {};   // "CS_DEM", no length byte
    uint8_t Version = 0;
    uint8_t Subversion = 0;
    int32_t EastingCount = 0;
    int32_t NorthingCount = 0;
    int32_t EastingMin100 = 0;
    int32_t EastingMax100 = 0;
    int32_t NorthingMin100 = 0;
    int32_t NorthingMax100 = 0;
    int32_t HeightMin100 = 0;
    int32_t HeightMax100 = 0;
    uint32_t Scale = 0;
    int32_t Offset = 0;        // cm of the value 0
    int32_t ScaleFactor = 0;   // cm per step
    uint32_t Cellsize100 = 0;

    // Mark, version 1, subversion 0, Scale 100, all else 0.
    void Init();
    bool HasMarkAndVersion() const;
    // Recounts rows and columns over the unchanged extent.
    void UpdateCellsizeAndRowColCount(int32_t newCellsize100);
};
static_assert(sizeof(TCsDemHeader) == 56 && offsetof(TCsDemHeader, EastingCount) == 8 &&
              offsetof(TCsDemHeader, Scale) == 40 && offsetof(TCsDemHeader, Cellsize100) == 52);

constexpr uint8_t CsDemVersion = 1;
constexpr uint16_t CsDemNoHeight = 65535;
// Nodes above which a grid of cells below 2 m is coarsened.
constexpr int64_t CsDemMaxNodes = 50000000;
constexpr int32_t CsDemMaxSteps = 65000;

// What the model asks of the program around it; unset, the temporary folder
// is the system's and the multi-file choice gives nothing.
struct TCsDemHooks {
    std::function<QString()> TemporaryFolder;
};
TCsDemHooks& CsDemHooks();

class TCsDem {
public:
    TCsDem() { Header.Init(); }
    TCsDemHeader Header;
    std::vector<uint16_t> HeightsOverOffset;   // rows x columns, north row first

    // The header a source grid converts to: its extent and height range, the
    // cell size raised to 1 m and doubled while below 2 m over too many
    // nodes, the step grown until the range fits. False for a cell size of 0.
    static bool PlanHeader(const TDemHeader& source, TCsDemHeader& h);
    // Fills header and grid from a loaded grid; the source stays as it is.
    bool ConvertFromKmdDem(const TDem& dem);
    // One *.kmdCsDem file, or a set of tile files (asked for when files is
    // empty), matched in a temporary folder and merged.
    bool ConvertFromKmdDemFiles(QStringList& files, QString& sourceFolder, QString& sourceFiles);
    bool ConvertFromKmdDemFilesAndSave(QStringList& files, QString& sourceFolder, QString& sourceFiles,
                                       QString& exportFileName, bool load);
    bool ConvertFromKmdDemFilesAndEmbed(QStringList& files, QString& sourceFolder, QString& sourceFiles, bool load);
    bool GetSaveFilename(const QString& sourceFolder, const QString& sourceFiles, QString& fileName) const;
    bool WriteToFile(const QString& fileName) const;

    bool IsEmpty() const { return Header.EastingCount <= 0 || Header.NorthingCount <= 0; }
    // The stream as stored before compression, and compressed.
    QByteArray Stream() const;
    QByteArray CompressedStream() const;
};

namespace CsDemStream {
inline constexpr const char* TooShort = "CsDem: the stream ends before its header";
inline constexpr const char* InvalidMark = "CsDem: Invalid mark";
inline constexpr const char* InvalidVersion = "CsDem: Invalid version: ";
inline constexpr const char* InvalidCounts = "CsDem: Invalid row or column count";
inline constexpr const char* Damaged = "Dem.LoadKmdDem: Decompression failed.";

// Inflates a stored block: the header first, refused unless mark, version,
// counts and cell size are sound, then no more than 56 + 2 c r bytes, all of
// which must arrive. Memory grows only with what really inflates. Empty
// when sound, else the reason.
QString Inflate(const QByteArray& compressed, QByteArray& stream);
// Reads a course-setting header into an elevation-model header; false when
// fewer than 56 bytes are there.
bool ConvertFromCsDemHeader(const QByteArray& stream, TDemHeader& h, int32_t& offset, int32_t& scaleFactor);
// The 16-bit rows as heights: offset + scaleFactor v, 65535 as no height.
bool LoadHeightsFromCsDem(const QByteArray& stream, const TDemHeader& h, int32_t offset, int32_t scaleFactor,
                          TDemHeights& heights);
// All of it over a stored block (the fuzz target).
QString Read(const QByteArray& compressed, TDemHeader& h, TDemHeights& heights);
}

namespace Dem {
// DEM > Export course-setting DEM: asks for the tiles, writes "*_csDTM.kmdCsDem".
void ExportCsDemFromKmdDem();
// The search of a lending background map over documents in visiting order,
// current skipped by name. Exposed for tests; TDem uses it.
TKmd* FindEmbeddedDemIn(const std::vector<TKmd*>& visited, const QString& currentName);
QString FindLinkedDemIn(const std::vector<TKmd*>& visited, const QString& currentName);
}
