// KmdLas.h — the point cloud of a document: the program's own point-cloud
// file *.kmdLas with heights above ground, its points in memory, the index
// of 1 m cells over them, the table of LAS classes and the settings of the
// vegetation base map.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include "document/MatrixPolyRect.h"
#include "terrain/DemLasSys.h"

class TKmd;
class TScaleAndCooSystem;
namespace Platform {
class TDeviceContext;
}

// The 52 bytes that open a *.kmdLas file, little-endian; every field falls
// on its natural offset.
struct TKmdLasHeader {
    uint8_t Mark[12] = {};   // length byte 8, "ZELK_LAS"
    uint32_t NumberOfPoints = 0;
    uint8_t VersionMajor = 0;
    uint8_t VersionMinor = 0;
    uint16_t Pad = 0;
    int32_t EastingMin100 = 0;   // whole metres
    int32_t EastingMax100 = 0;
    int32_t NorthingMin100 = 0;
    int32_t NorthingMax100 = 0;
    int32_t HeightMin100 = 0;
    int32_t HeightMax100 = 0;
    uint16_t HeightAboveGoundMax100 = 0;
    uint16_t HeightVegetationAboveGoundMax100 = 0;   // classes 3, 4 and 5
    uint16_t IntensityMin = 0;
    uint16_t IntensityMax = 0;
};
static_assert(sizeof(TKmdLasHeader) == 52 && offsetof(TKmdLasHeader, NumberOfPoints) == 12 &&
              offsetof(TKmdLasHeader, EastingMin100) == 20 && offsetof(TKmdLasHeader, IntensityMax) == 50);

// One weighted cell of a neighbourhood.
struct TTile {
    int32_t Index = 0;    // cell index of the spatial index
    int32_t Weight = 0;   // percent
};

class TKmdLas;

// 1 m cells over the points, row by row from the south edge. Each cell's
// point indices lie in PointIndex from CellStart[cell] to CellStart[cell + 1].
struct TSpatialIndex {
    TKmdLas* Las = nullptr;
    int32_t EastingMin = 0, EastingMax = 0;
    int32_t NorthingMin = 0, NorthingMax = 0;
    int32_t Width = 0, Height = 0;
    std::vector<uint32_t> CellStart;
    std::vector<uint32_t> PointIndex;
    // The points in no cell, in file order: a drawing of the cells in view
    // visits them as well.
    std::vector<uint32_t> Outside;
    std::vector<TTile> TilesCenter, TilesKernelUndergrowth, TilesKernelVegetation;

    // True when (easting, northing) in whole metres lies in a cell; the cell
    // index is written in every case.
    bool GetTileIndex(int32_t easting, int32_t northing, int32_t& tileIndex) const;
    size_t CellPointCount(int32_t tileIndex) const { return CellStart[size_t(tileIndex) + 1] - CellStart[size_t(tileIndex)]; }
    // The cells of the window [eastingMin, eastingMax) x [northingMin,
    // northingMax) weighted by the kernel of size 1, 3, 5 or 7 (any other
    // gives nothing), appended to list (emptied first with doClear).
    void AddTiles(std::vector<TTile>& list, int32_t eastingMin, int32_t eastingMax, int32_t northingMin,
                  int32_t northingMax, int32_t kernel, bool doClear) const;
    void Clear();
};

// The percent weight of kernel element (r, c) of a kernel of size 1, 3, 5
// or 7; 0 for another size.
int32_t LasKernelWeight(int32_t kernel, int32_t r, int32_t c);

struct TRgb24Bit {
    uint8_t Red = 0, Green = 0, Blue = 0;
};

// One row of the LAS class table.
struct TLasClassRow {
    uint8_t Number = 0;
    QString Name;
    TRgb24Bit ColorRgb;
    uint32_t ColorInverted = 0;   // a colour value, red in the low byte
    bool IsChecked = true;
    uint8_t RenderPriority = 0;
};

// The settings of the vegetation base map, kept as a 120-byte record.
struct TCreateVegetationBaseMapParameter {
    int32_t CellSize = 2;
    double ThresholdUndergrowthLow = 0.3;
    double ThresholdUndergrowthHigh = 1.3;
    int32_t NeighborhoodKernelUndergrowth = 7;
    double ThresholdUndergrowthSlow = -0.8;
    double ThresholdUndergrowthDifficult = -0.6;
    double ThresholdVegetationLow = 0.3;
    double ThresholdVegetationHigh = 3.0;
    int32_t NeighborhoodKernelVegetation = 5;
    double ThresholdVegetationSlow = -0.6;
    double ThresholdVegetationDifficult = -0.3;
    double ThresholdVegetationVeryDifficult = -0.1;
    bool UseFilter = true;
    bool ShowAreaWithNoData = true;
    double ThresholdOverlapPointsLow = 0.3;
    bool ShowBuildingsInYellowColor = false;

    // The defaults; ShowBuildingsInYellowColor stays as it is.
    void Init();
    QByteArray ToBytes() const;
    // From the 120 bytes; false (and nothing changed) for another size or
    // values no analysis can use: kernels other than 1, 3, 5, 7, a cell size
    // of 0 or less, thresholds that are not finite.
    bool FromBytes(const QByteArray& bytes);
};

// What the point cloud asks the interface; without a hook the question gets
// Cancel and the dialog gives no file.
struct TKmdLasHooks {
    std::function<bool(const QString& question, const QString& detail)> AskOkCancel;
    std::function<QString(const QString& title, const QString& filter, const QString& start)> OpenFileDialog;
    // Opens the point-cloud manager, and closes it when the cloud goes.
    std::function<void()> OpenManager;
    std::function<void()> CloseManager;
};
TKmdLasHooks& KmdLasHooks();

// The export part's list of the files written from the document, which it
// installs (InstallTerrainExportHooks): a picture of the point cloud the user
// asked for goes on it. While it is not installed the picture is written all
// the same, unlisted.
inline std::function<void(const QString& fileName)> RecordExportedFileHook;

namespace KmdLasFile {
// The log texts of a refusal, as reported.
inline constexpr const char* InvalidMark = "TKmdLas.Load(): Invalid mark!";
inline constexpr const char* InvalidVersion = "TKmdLas.Load(): Invalid version: ";
inline constexpr const char* InvalidVersionMinor = "TKmdLas.Load(): Invalid minor version: ";
inline constexpr const char* InvalidSizeV0 = "TKmdLas.Load.V0: Invalid file size!";
inline constexpr const char* InvalidSizeV1 = "TKmdLas.Load.V1: Invalid file size!";
inline constexpr const char* IndexTooLarge = "TKmdLas.Load: the extent is too large for the index";
inline constexpr const char* OutsideMap = "TKmdLas.Load: the points lie outside the map's drawing area";
// Cells the index may have (4 bytes each): at most MaxIndexCells, and no
// more than MinIndexCells plus 64 per point.
inline constexpr int64_t MaxIndexCells = int64_t(1) << 28;
inline constexpr int64_t MinIndexCells = int64_t(1) << 22;
// A refusal in the user's words: the file, what is wrong, and that it was not loaded.
QString RefusalText(const QString& fault, const QString& fileName);
}

class TKmdLas {
public:
    explicit TKmdLas(TKmd* owner);
    TKmd* Kmd;
    TKmdLasHeader Header;
    uint32_t ClassificationArray[32] = {};
    std::vector<TLasPointRecord> Points;
    TSpatialIndex SpatialIndex;
    TLasClassRow LasClassificationArray[19];
    QString ParameterString;              // type 1078
    QString PointCloudParameterString;    // type 1085
    TCreateVegetationBaseMapParameter CreateVegetationBaseMapParameter;
    QString Filename;
    bool Loaded = false;
    bool IsShowingFrame = false;          // the cloud's frame is drawn
    std::vector<int32_t> ClassNumbers;
    QStringList ClassNames;
    std::vector<uint32_t> ClassColors;
    std::vector<TRgb24Bit> ClassColorsRgb;
    // The last vegetation base map, one pixel per cell, with the cell size
    // and whole-cell north-west corner (centimetres) it was made for; the
    // header's extents stay as loaded.
    QImage VegetationBaseMap;
    int32_t VegetationBaseMapCellSize = 0;
    int32_t VegetationBaseMapEastingMin100 = 0, VegetationBaseMapNorthingMax100 = 0;

    // An empty cloud: header "ZELK_LAS" 12.1, not loaded, frame on, the class table filled.
    void Init();
    // Writes LasData() as a point-cloud file, heights above ground from the
    // document's elevation model. False after a reported failure.
    bool Save(const QString& fileName);
    void Load(bool isLoadFromParameterStrings, bool openDialog);
    // The menu commands.
    void Open();
    void Close();
    void ToggleShowFrame();
    // The dashed cyan frame around the cloud, in screen pixels.
    void MarkFrame(Platform::TDeviceContext& dc) const;
    // The real-world position of a work-window pixel, and of a pixel of the
    // vegetation base map (one pixel per cell of CellSize metres).
    TFPoint GetCoordinateFromPixel(int32_t xPixel, int32_t yPixel) const;
    TFPoint GetCoordinateFromPixelRasterMap(int32_t xPixel, int32_t yPixel) const;
    void LoadDataFromParameterStrings();
    void SaveDataInParamaterStrings();
    bool SaveDefaultSettingsToRegistry() const;
    bool LoadDefaultSettingsFromRegistry();

    static bool IsFirstReturn(int32_t index) { return index == 1; }
    static bool IsLastReturn(int32_t index, int32_t numberOfReturns) { return index == numberOfReturns; }
    static bool IsIntermediateReturn(int32_t index, int32_t numberOfReturns)
    {
        return !IsFirstReturn(index) && !IsLastReturn(index, numberOfReturns);
    }
};

namespace KmdLasFile {
// Checks the bytes of a point-cloud file and takes header, class counts and
// points from them; empty when sound, else the refusal (the file name is
// added by the caller).
QString ReadBytes(const QByteArray& bytes, TKmdLasHeader& header, uint32_t (&classes)[32],
                  std::vector<TLasPointRecord>& points);
// The same from a file, reading the points in blocks straight into place.
QString Read(const QString& fileName, TKmdLasHeader& header, uint32_t (&classes)[32],
             std::vector<TLasPointRecord>& points);
// Builds the 1 m index over points and puts every point's map coordinate
// into its x and y; empty when sound.
QString BuildIndex(const TKmdLasHeader& header, std::vector<TLasPointRecord>& points, TSpatialIndex& index,
                   const TScaleAndCooSystem& cs);
}

// Makes every document's point cloud and connects its settings strings.
void InstallKmdLasPart();
