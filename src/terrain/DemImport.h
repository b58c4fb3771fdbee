// DemImport.h — the elevation import chain's shared state: the parameter set
// and its builder, the two point lists the readers fill, and the fields of
// the wizard the chain reads and writes, held as one record so that scripts
// run the chain without a window.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include "document/MatrixPolyRect.h"
#include "terrain/Dem.h"
#include "terrain/DemCalculateSlope.h"
#include "terrain/DemClassifyVegetationHeight.h"
#include "terrain/DemCreateHillshading.h"
#include "terrain/DemCreateHypsometricMap.h"
#include "terrain/DemCreateContourLines.h"
#include "terrain/DemExtractFeatures.h"
#include "terrain/DemFootprint.h"
#include "terrain/DemMergeContourLines.h"

class TDem;
struct TDemHeader;

// Input kinds of the DTM and DSM files.
enum TDemGridType : uint8_t {
    dgtEsriGrid = 0,
    dgtRegularXyz = 1,
    dgtScatteredXyz = 2,
    dgtLas = 3,
    dgtSrtm = 4,
    dgtGeoTiffProjected = 5,
    dgtGeoTiffGeographic = 6,
};

namespace DemCreateKmdDem {

#pragma pack(push, 1)
struct TLasClassification {
    bool Unclassified = false, Ground = false, LowVegetation = false, MeanVegetation = false,
         HighVegetation = false, Building = false, LowPoint = false, Water = false, OverlapPoints = false,
         Other = false;
};
#pragma pack(pop)
static_assert(sizeof(TLasClassification) == 10);
void ClearLasClassification(TLasClassification& c);

}

#pragma pack(push, 1)
struct TLasSettings {
    bool Create = false;
    DemCreateKmdDem::TLasClassification Classification;
    uint8_t ReturnType = 0;   // 0 first, 1 last, 2 all returns
    bool CreateIntensityMap = false;
    bool CreateClassificationMap = false;
};
#pragma pack(pop)
static_assert(sizeof(TLasSettings) == 14);

// One point of a point list: grid easting, northing and height in cm.
struct TPointRecord {
    int32_t x = 0, y = 0, z = 0;
};

// A raster whose pixels lie on the model's grid: its heights go straight
// into the model instead of through one point record a pixel.
struct TDemGridRaster {
    QString FileName;
    int32_t Width = 0, Height = 0;
    int32_t West100 = 0, North100 = 0;   // the first pixel's centre, grid centimetres
    int32_t Cell100 = 0;
    // Row 0 north; centimetres, 0 where the raster has no height. A raster
    // that is the model's whole grid lends them to the model while it is built.
    TDemHeights Heights100;
    uint64_t Count = 0;   // pixels with a height
    int32_t HeightMin100 = 0, HeightMax100 = 0;
};

// A raster in another system than the map's grid. Its pixels become points
// for the analysis, but the model takes at each node the height of the pixel
// that holds the node's position, so no node in a pixel without height gets
// one and no phase between the two grids shifts the terrain.
struct TDemWarpedRaster {
    static constexpr int32_t NoHeight = INT32_MIN;
    QString FileName;
    int32_t Width = 0, Height = 0;
    // Centimetres by (row, column) of the file's matrix, NoHeight where the
    // pixel has none; at or below 0 a height the model cannot hold.
    std::vector<int32_t> Heights100;
    // Grid metres of the pixel edges at every Step-th column and row, the
    // last at Width and Height: LatticeColumns a row; NaN where one cannot
    // be placed. Between them the placement is bilinear.
    int32_t Step = 16, LatticeColumns = 0, LatticeRows = 0;
    std::vector<double> LatticeEasting, LatticeNorthing;
};

struct TDemAsciiData {
    uint32_t iImportedPoints = 0;
    QStringList FileList;
    std::vector<TPointRecord> PointRecord;   // the first iImportedPoints are valid
    // Points a reader dropped because a coordinate or the height lies beyond
    // what a point holds (a height of 1e20): counted for the warning.
    uint32_t iOutOfRangePoints = 0;
    // The outlines of the rasters read, in the map's grid: no pass gives a
    // node outside all of them a height. None for point files.
    std::vector<DemFootprint::TRing> Outlines;
    std::vector<TDemGridRaster> Rasters;
    std::vector<TDemWarpedRaster> Warped;
    uint32_t iWarpedPoints = 0;   // of the points, those the warped rasters made

    // Appends into what was reserved; beyond it the room grows by as many
    // points as it holds, at least 1,048,576.
    void Add(const TPointRecord& p)
    {
        // Inline while there is room: a reader adds a point a line.
        if (iImportedPoints == PointRecord.size() && PointRecord.size() < PointRecord.capacity()) {
            PointRecord.push_back(p);
            ++iImportedPoints;
        } else {
            AddBeyond(p);
        }
    }
    // Room for more points beside those read, so a reader that knows about
    // how many a file holds moves no array while it reads.
    void Reserve(size_t more);
    // Cuts the array to the points read; the memory is given back only when
    // much of it is unused (giving it back copies the array).
    void Trim();

private:
    void AddBeyond(const TPointRecord& p);
};
TDemAsciiData& DtmAsciiData();
TDemAsciiData& DsmAsciiData();

// What the chain reads of the wizard and writes back into it. The wizard maps
// it onto its controls; a script fills the options itself.
struct TDemWizardFields {
    // Read.
    bool ConvertHeightValuesFromFeetToMeters = false;
    bool ConvertHeightValuesFromMmToMeters = false;
    bool ShiftElevationsBelowSeaLevel = false;
    int32_t iDemFilesGridZone = 0;
    bool DoCooSysTransformation = false;
    QString MinimalHeightValue = QStringLiteral("0");   // whole metres, read by the builder
    QString MaximalHeightValue = QStringLiteral("0");
    // Written by the analysis.
    int32_t GridType = 0;
    int32_t DataTypeItem = 0;   // 0 grid, 1 raw data
    bool DataTypeFixed = false;
    bool CellSizeRawEditable = false;
    QString MinimumEasting, MaximumEasting, MinimumNorthing, MaximumNorthing;
    QString PointsPerSquareMeter, Points, CellSizeGrid, CellSizeRaw, Rows, Columns;
    // Progress of a step (0..100): 0 analysis, 1 DTM, 2 DSM.
    std::function<void(int32_t bar, int32_t percent)> Progress;
};

// The builder: the models under construction, the input kinds and every
// output name.
class TDemCreateKmdDem {
public:
    TDemCreateKmdDem();
    ~TDemCreateKmdDem();

    std::unique_ptr<TDem> Dtm;
    std::unique_ptr<TDem> Dsm;
    std::unique_ptr<TDem> DemDiff;
    bool CreateAsciiDtm = false;
    bool CreateAsciiDsm = false;
    QString KmdDemFileName;
    QString KmdDtmFilename;
    QString KmdDsmFilename;
    uint8_t GridTypeDtm = 0;
    uint8_t GridTypeDsm = 0;
    bool IsGrid = false;
    bool ImportAllPointsWithinExtent = false;
    LRect ImportPointExtent{};   // whole metres: x1..x2 eastings, y1..y2 northings
    bool doDemRawDataPoints = false;
    bool SaveDemRawDataPoints = false;
    TLasSettings LasDtm;
    TLasSettings LasDsm;
    bool CreateKmdLas = false;
    QString kmdLasFileName;
    bool CreateVegetationBaseMap = false;
    bool LoadVegetationBaseMapAsBackgroundMap = true;
    QString FileNameDiff;
    QString FileNameDtmTpiSmoothed;
    QString FileNameBase;
    TDemWizardFields Wizard;

    void CopyDtmHeaderToDsm();
    // The output names of the file-name table from KmdDemFileName.
    void SetFileNames(bool dtm, bool dsm, bool las);
};

class TDemImportParameter {
public:
    TDemImportParameter();
    ~TDemImportParameter();

    bool IsCreateDem = false;
    bool IsCreateContourLines = false;
    bool IsCreateHypsometricMap = false;
    bool IsCreateHillshading = false;
    bool IsCreateSlopeGradient = false;
    bool IsClassifyVegetationHeight = false;
    bool IsExtractFeatures = false;
    std::unique_ptr<TDemCreateKmdDem> CreateKmdDem;
    TDemCreateHypsometricMapRecord CreateHypsometricMap;
    TDemCreateHillShadingRecord CreateHillshading;
    TDemCreateSlopeGradientRecord CreateSlopeGradient;
    TDemClassifyVegetationHeightRecord ClassifyVegetationHeight;
    TDemCreateContourLinesRecord CreateContourLines;
    TDemMergeContourLines Merge;
    TDemExtractFeaturesRecord ExtractFeatures;
};

// A fault of an input file, shown as an error of the file, not of the program.
void ReportBadInput(const QString& text, const QString& detail = QString());
// The same in the user's words: which file, what is wrong with it (a clause,
// no routine name) and what was kept; where, the routine, goes to the log.
void ReportBadFile(const QString& where, const QString& fileName, const QString& what,
                   const QString& kept = QStringLiteral("Nothing was imported."));
// A line of a file as it may be shown: printable characters only, shortened.
QString ShownLine(QByteArrayView line);
// The name a message gives a file: an archive's entry unpacked into a folder
// of its own is told as the archive the user chose and the entry.
QString ShownInputName(const QString& fileName);
// While it lives, unpacked is told as shown.
struct TShownInputName {
    TShownInputName(const QString& unpacked, const QString& shown);
    ~TShownInputName();
    TShownInputName(const TShownInputName&) = delete;
    TShownInputName& operator=(const TShownInputName&) = delete;
};

namespace DemImportAscii {

// Which fields of a line hold x, y and z, and how many a data line needs.
struct TColumns {
    int32_t X = 0, Y = 1, Z = 2, MinFields = 3;
    bool Scnt = false;
};
TColumns& Columns();
// Empties both point lists and restores the column settings.
void ClearAsciiData();

}

namespace DemCreateKmdDem {

// Grid alignment of a builder's Dtm header (centimetres): a regular grid keeps
// its minima and rounds its size to whole cells; scattered points widen the
// extent outwards onto multiples of the cell size. Counts follow.
void AlignGrid(TDemHeader& h, bool isGrid);
// The model a build ended with, its file still being written on a thread
// of its own: products may be made from Model() meanwhile, and nothing
// names the file until Finish has put it in place.
class TPendingModel {
public:
    TPendingModel();
    ~TPendingModel();   // waits for the file; the document is left as it is
    TPendingModel(const TPendingModel&) = delete;
    TPendingModel& operator=(const TPendingModel&) = delete;
    // True from the start of the write until Finish.
    bool Pending() const { return Started && !Finished; }
    TDem& Model() { return *Written; }
    // Waits for the file. A failed write is told as a save tells it and the
    // document keeps the model it had; a written file is loaded into the
    // document's model, as the build would have. The first result after.
    bool Finish();

private:
    friend bool Command(TDemCreateKmdDem& builder, TPendingModel* pending);
    void Start(TDem& documentDem, TDem& model, const QString& fileName);
    std::unique_ptr<TDem> Written;
    TDem* DocumentDem = nullptr;
    std::thread Writer;
    QString Fault;
    bool Started = false, Finished = false, Ok = false;
};

// Builds the DSM, the DTM and their difference from the point lists and
// writes them; the document's model ends as the last model written with
// loading. False when a step failed (already written files stay). Given
// pending, a build whose last step is the one model's write leaves that
// write to pending, which the caller finishes.
bool Command(TDemCreateKmdDem& builder, TPendingModel* pending = nullptr);

}
