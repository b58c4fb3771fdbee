// Dem.h — the elevation model of a document: a node grid of heights in
// real-world centimetres, its file *.kmdDem and the height queries.
#pragma once
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "document/MapCoordinate.h"
#include "document/MatrixPolyRect.h"
#include "geometry/CalcColors.h"
#include "foundation/StringLists.h"

class TKmd;
class TZelkObject;
namespace Platform {
class TDeviceContext;
}

// The first 52 bytes of a *.kmdDem file, little-endian. Node (r, c) lies at
// easting EastingMin100 + c * Cellsize100, northing NorthingMax100 - r *
// Cellsize100; row 0 is the north edge.
// The fields fall on their natural offsets, so no packing is needed.
struct TDemHeader {
    uint8_t Mark[9] = {};   // length byte 8, "ZELK_DEM"
    uint8_t Version = 0;
    uint8_t Subversion = 0;
    uint8_t Pad1 = 0;
    int32_t EastingCount = 0;
    int32_t NorthingCount = 0;
    int32_t EastingMin100 = 0;
    int32_t EastingMax100 = 0;
    int32_t NorthingMin100 = 0;
    int32_t NorthingMax100 = 0;
    int32_t HeightMin100 = 0;
    int32_t HeightMax100 = 0;
    uint32_t Scale = 100;
    uint16_t Cellsize100 = 0;
    uint16_t Pad2 = 0;

    void SetMark();
    bool HasMark() const;
    // Recounts rows and columns over the unchanged extent.
    void UpdateCellsizeAndRowColCount(int32_t newCellsize100);
};
static_assert(sizeof(TDemHeader) == 52 && offsetof(TDemHeader, EastingCount) == 12 &&
              offsetof(TDemHeader, Cellsize100) == 48);

constexpr uint8_t DemFileVersion = 12;

// NorthingCount rows of EastingCount heights, north first. A grid loaded
// from a file is the file's private mapping: the kernel's cached pages serve
// as the grid, copied only where the grid is changed (changes never reach the
// file). Any other grid has memory of its own, and growing it leaves the new
// values unset rather than zeroing hundreds of megabytes first; it is sized
// with an explicit value wherever the values are not written at once.
class TDemHeights {
public:
    using value_type = uint32_t;
    using size_type = size_t;
    using iterator = uint32_t*;
    using const_iterator = const uint32_t*;

    TDemHeights() = default;
    TDemHeights(size_t count, uint32_t value);
    TDemHeights(std::initializer_list<uint32_t> values);
    TDemHeights(const TDemHeights& other);
    TDemHeights(TDemHeights&& other) noexcept;
    TDemHeights& operator=(const TDemHeights& other);
    TDemHeights& operator=(TDemHeights&& other) noexcept;
    ~TDemHeights();

    size_t size() const { return Count; }
    bool empty() const { return Count == 0; }
    // Heights held without growing: those of the mapping, or of the memory.
    size_t capacity() const { return Capacity; }
    uint32_t* data() { return Values; }
    const uint32_t* data() const { return Values; }
    uint32_t& operator[](size_t i) { return Values[i]; }
    uint32_t operator[](size_t i) const { return Values[i]; }
    uint32_t& front() { return Values[0]; }
    uint32_t front() const { return Values[0]; }
    uint32_t& back() { return Values[Count - 1]; }
    uint32_t back() const { return Values[Count - 1]; }
    iterator begin() { return Values; }
    iterator end() { return Values + Count; }
    const_iterator begin() const { return Values; }
    const_iterator end() const { return Values + Count; }

    // Gives back the memory or the mapping.
    void clear();
    void shrink_to_fit() {}
    // Into memory of its own (a mapping is copied) with room for count heights.
    void reserve(size_t count);
    // New heights unset and untouched: the threads that write them first
    // bring in their pages side by side.
    void GrowUntouched(size_t count);
    // New heights unset, or set to value.
    void resize(size_t count);
    void resize(size_t count, uint32_t value);
    void assign(const uint32_t* first, const uint32_t* last);
    void assign(uint32_t* first, uint32_t* last) { assign(static_cast<const uint32_t*>(first), last); }
    void assign(size_t count, uint32_t value)
    {
        clear();
        resize(count, value);
    }
    template <std::input_iterator It>
    void assign(It first, It last)
    {
        clear();
        reserve(size_t(std::distance(first, last)));
        for (; first != last; ++first)
            Values[Count++] = *first;
    }
    void push_back(uint32_t value);
    // True while the grid is a file's mapping.
    bool IsMapped() const { return MapBase != nullptr; }
    // Takes a private mapping of mapBytes at mapBase whose heights start at
    // byte offset; it is unmapped when the grid lets it go.
    void AdoptMapping(void* mapBase, size_t mapBytes, size_t offset, size_t count);

    friend bool operator==(const TDemHeights& a, const TDemHeights& b);

private:
    uint32_t* Values = nullptr;
    size_t Count = 0;
    size_t Capacity = 0;
    void* MapBase = nullptr;   // the mapping, or null for memory of its own
    size_t MapBytes = 0;
};

// The header and name of one tile file.
struct TKmdDemIndex {
    TDemHeader Header;
    QString Filename;
};
using TKmdDemIndexArray = std::vector<TKmdDemIndex>;

// What the model asks the interface; without a hook the question gets No,
// the dialog Cancel, and the georeferencing is left alone.
struct TDemHooks {
    std::function<bool(const QString& question)> AskYesNo;
    std::function<QString(const QString& title, const QString& filter, const QString& start)> OpenFileDialog;
    std::function<QString(const QString& title, const QString& filter, const QString& start)> SaveFileDialog;
    std::function<QStringList(const QString& title, const QString& filter, const QString& start)> OpenFilesDialog;
};
TDemHooks& DemHooks();

// Why the bytes of a *.kmdDem file were refused; empty when they were read.
namespace DemFile {
// The log texts of a refusal, as reported.
inline constexpr const char* InvalidMark = "Dem.LoadKmdDem: Invalid mark";
inline constexpr const char* InvalidVersion = "Dem.LoadKmdDem: Invalid version: ";
inline constexpr const char* InvalidFileSize = "Dem.LoadKmdDem: Invalid file size";
inline constexpr const char* CellsizeTooBig = "Dem.LoadKmdDem: Cellsize too big";
inline constexpr const char* CellsizeZero = "Dem.LoadKmdDem: Cellsize 0";
inline constexpr const char* Aborted = "Dem.LoadKmdDem: aborted";
inline constexpr const char* ReadFailed = "Dem.LoadKmdDem: read failed";

// Checks a header against the size of its file: mark, version, counts and
// cell size above 0 and the size in 64 bits; converts version 10's metres.
// Empty when sound.
QString CheckHeader(TDemHeader& h, uint64_t fileSize);
// What a box says of a refusal: the file and what is wrong with it in the
// user's words (the refusal's own text goes to the log).
QString RefusalText(const QString& fault, const QString& fileName);
// Reads a whole file into header and heights: a sound file on Linux becomes
// the grid as its private mapping, its pages brought in by blocks of rows;
// elsewhere the rows are read straight into the grid. abort is tested before
// every block; every 100 rows progress(row) is called.
QString Read(const QString& fileName, TDemHeader& h, TDemHeights& heights,
             const std::function<bool()>& abort = {}, const std::function<void(int32_t row)>& progress = {});
// Replaces heights by the private mapping of the sound file they were
// written to, no page brought in until read (Linux): memory held twice
// becomes the kernel's cached pages. False, heights untouched, where the
// file is not the same size of grid or cannot be mapped.
bool MapUntouched(const QString& fileName, TDemHeights& heights);
// The same over bytes in memory (the fuzz target).
QString ReadBytes(const QByteArray& bytes, TDemHeader& h, TDemHeights& heights);
// Writes header (mark and version set) and heights to a temporary beside the
// file, renamed over it when whole. Empty when written, else the reason.
QString Write(const QString& fileName, TDemHeader h, const TDemHeights& heights);
// A file the disk refused (full, or no folder where it goes) is no internal
// error: the user, or the running script's log under what, is told which
// file and why. fault is what Write returned.
void ReportNotWritten(const QString& fileName, const QString& fault, const QString& what);
}

class TDem {
public:
    explicit TDem(TKmd* owner = nullptr);
    TKmd* Kmd;

    bool Loaded = false;
    QString Filename;
    bool IsShowingFrame = true;
    TDemHeader Header;
    TDemHeights Heights;

    QString ParameterString;       // type 1045
    QString SlopePs;               // type 1064
    QString ProfilePs;             // type 1065
    QString HillshadingPs;         // type 1066
    QString HypsometricMapPs;      // type 1067
    QString CreateContourLinesPs;  // type 1083
    QString ClassifyVegetationPs;  // type 1068
    QString ExtractFeaturesPs;     // type 1086
    QString ImportLasPs;           // type 1071
    TNumStringList VegetationClassList;   // type 30

    bool IsBackgroundMapEmbeddedDem = false;   // the grid came from a background map's embedded DEM
    TKmd* BackgroundMapEmbeddedDemKmdPointer = nullptr;   // not owned
    bool IsBackgroundMapLinkedDem = false;
    QString BackgroundMapLinkedDemFilename;

    int32_t Columns() const { return Header.EastingCount; }
    int32_t Rows() const { return Header.NorthingCount; }
    uint32_t At(int32_t row, int32_t col) const { return Heights[size_t(row) * size_t(Header.EastingCount) + size_t(col)]; }
    uint32_t& At(int32_t row, int32_t col) { return Heights[size_t(row) * size_t(Header.EastingCount) + size_t(col)]; }

    // Empties the grid: header zero but Scale 100, not loaded.
    void Reset();
    // Takes a grid over an extent and marks the DEM loaded (tests, importers);
    // false and nothing taken when the sizes do not fit.
    bool SetGrid(int32_t eastingMin100, int32_t northingMax100, uint16_t cellsize100, int32_t columns, int32_t rows,
                 std::vector<uint32_t> heights);

    // --- Grid geometry ---
    // Cell size and counts above 0, and as many heights as they say.
    bool GridMatchesHeader() const;
    void SetMinMaxHeight();
    bool CheckCellRange(int32_t iRow, int32_t iCol) const;
    bool CheckCellRangeAndHeightNotZero(int32_t iRow, int32_t iCol) const;
    TFPoint GetRealWorldCoordFromCell(int32_t iRow, int32_t iCol) const;
    TPoint GetZelkCoordFromCell(int32_t iRow, int32_t iCol) const;
    void GetCenterCellFromZelkCoord(const TPoint& pt, int32_t& iRow, int32_t& iCol) const;
    void GetCellRangeFromZelkRect(const LRect& rc, int32_t& iRowMin, int32_t& iRowMax, int32_t& iColMin,
                                  int32_t& iColMax) const;
    LRect GetDemExtent() const;
    // South-west, south-east, north-east, north-west.
    void GetExtentAsPoints(TPoint& pt1, TPoint& pt2, TPoint& pt3, TPoint& pt4) const;
    TPoint GetClosestCornerAsPoint(const TPoint& p, const TPoint& q) const;
    bool ArePointsOnSameBorder(const TPoint& p, const TPoint& q) const;
    bool ArePointsOnNeighborBorder(const TPoint& p, const TPoint& q) const;
    bool ArePointsOnOppositeBorder(const TPoint& p, const TPoint& q) const;
    // The frame in map points: north-west, north-east, south-east, south-west, north-west.
    std::vector<TPoint> GetFramePoints() const;

    // --- File ---
    // Writes dem as a *.kmdDem file (a file dialog when the name is empty);
    // with loadDem this DEM then loads the written file.
    bool SaveKmdDem(TDem& dem, bool loadDem, const QString& demFileName);
    void LoadKmdDem(bool isLoadFromParameterStrings, bool isVisible);
    // True when the grid is the unchanged mapping of the file the map's
    // settings name as its loaded model.
    bool HoldsModelItsSettingsName() const;
    // Changes the cell size over the same extent.
    void Resample(int32_t newCellsize100);
    // Puts the grid into a tile of the given node counts on the tile raster, in
    // memory; the caller saves it where it belongs.
    void Resize(int32_t maxEastingCount, int32_t maxNorthingCount);

    // --- Height queries (centimetres; 0 is no height) ---
    int32_t GetHeightRealWorld100(const TFPoint& pt) const;
    int32_t GetHeightKmd100(const TPoint& pt) const;
    bool GetHeightKmd100(const TPoint& pt, int32_t& height) const;
    // Interpolated height in metres; 0 when none can be given.
    double GetHeightRealWorld(const TFPoint& pt) const;
    void GetHeightMin(int32_t iRow, int32_t iCol, uint32_t& hMin) const;
    void GetHeightMax(int32_t iRow, int32_t iCol, uint32_t& hMax) const;
    uint32_t GetHeightNeighborsMean100(int32_t iRow, int32_t iCol, int32_t inner, int32_t outer) const;
    uint32_t GetHeightNeighborsMax100(int32_t iRow, int32_t iCol, int32_t inner, int32_t outer) const;
    uint32_t GetHeightNeighborsMin100(int32_t iRow, int32_t iCol, int32_t inner, int32_t outer) const;
    void GetHeightBy8SectorsMin100(int32_t iRow, int32_t iCol, int32_t inner, int32_t outer, uint32_t& N, uint32_t& E,
                                   uint32_t& S, uint32_t& W, uint32_t& NW, uint32_t& NE, uint32_t& SE,
                                   uint32_t& SW) const;
    void GetHeightBy8SectorsMax100(int32_t iRow, int32_t iCol, int32_t inner, int32_t outer, uint32_t& N, uint32_t& E,
                                   uint32_t& S, uint32_t& W, uint32_t& NW, uint32_t& NE, uint32_t& SE,
                                   uint32_t& SW) const;
    void GetHeightBy8SectorsMin100Array(int32_t iRow, int32_t iCol, int32_t inner, int32_t outer,
                                        uint32_t (&hArray)[8]) const;
    void GetHeightBy8SectorsMax100Array(int32_t iRow, int32_t iCol, int32_t inner, int32_t outer,
                                        uint32_t (&hArray)[8]) const;
    uint32_t GetHeightBy8SectorsHighestMin100(int32_t iRow, int32_t iCol, int32_t inner, int32_t outer) const;
    uint32_t GetHeightBy8SectorsLowestMax100(int32_t iRow, int32_t iCol, int32_t inner, int32_t outer) const;
    void GetHeightBy4SectorsMax100(int32_t iRow, int32_t iCol, int32_t inner, int32_t outer, uint32_t& hNW,
                                   uint32_t& hNE, uint32_t& hSE, uint32_t& hSW) const;
    uint32_t GetNeighborSectorsLowerThan(int32_t iRow, int32_t iCol, int32_t inner, int32_t outer,
                                         int32_t tolerance100) const;
    uint32_t GetHeightMinInsidePoly(const LRect& extent, const TZelkObject& obj) const;
    uint32_t GetHeightMaxInsidePoly(const LRect& extent, const TZelkObject& obj) const;
    uint32_t GetHeightDiffToMinInsidePoly(const LRect& extent, const TZelkObject& obj) const;
    uint32_t GetHeightDiffToMaxInsidePoly(const LRect& extent, const TZelkObject& obj) const;
    uint32_t GetHeightDiffInsidePoly(const LRect& extent, const TZelkObject& obj) const;
    // The ground along a segment stays within threshold (cm) of hObj (cm).
    bool IsMinMaxHeightAlongSegmentWithinThreshold(const TPoint& linePt1, const TPoint& linePt2, uint32_t hObj,
                                                   uint32_t iThreshold) const;

    // --- Commands of the DEM menu ---
    // ---- Filters and derived arrays (DemFilters.cpp) ----
    // Per node the largest filter radius allowed there: the distance to the
    // grid's edge and to the nearest node without height, at most the radius
    // it was built for; rebuilt by every filter run.
    Calc::TByteImageArray DistFromBorderOrZeroHeight;
    // Told the percentage of a long filter run; optional.
    std::function<void(int32_t percent)> ProgressListener;

    bool CopyHeightsToCardinalArray(Calc::TCardinalImageArray& demArray) const;
    bool CopyHeightsFromCardinalArray(const Calc::TCardinalImageArray& demArray);
    // Round(255 ln h / ln max), 0 without height.
    bool CopyHeightsToByteArray(Calc::TByteImageArray& demArray) const;
    // Fifths of a degree, at most 255.
    bool CopySlopeGradient255ToByteArray(Calc::TByteImageArray& slopeArray) const;
    // The sector bit of the aspect, 0 for flat nodes.
    bool CopyAspectToByteArray(Calc::TByteImageArray& aspectArray) const;
    int32_t GetMinCellDistanceFromBorder(int32_t iRow, int32_t iCol) const;
    // The rounded distance of the nearest node without height, at most iFilterDistance.
    int32_t GetMinCellDistanceFromZeroHeight(int32_t iRow, int32_t iCol, int32_t iFilterDistance) const;
    bool HasZeroHeights() const;
    bool UpdateDistFromBorderOrZeroHeightArray(uint32_t iFilterRadius);
    // The renormalised Gaussian of one node over the neighbours with height.
    int32_t LowPassFilter(int32_t iRow, int32_t iCol, const Calc::TDoubleImageArray& filterKernel) const;
    // Filters the whole grid; with save writes "<name>_filter_<R>.kmdDem" into
    // saveFolder (beside the source when empty).
    bool CreateLowPassFilterDem(uint32_t iFilterRadius, bool save, bool loadAfterSave, const QString& saveFolder);
    bool CreateLightAndStrongLowPassFilterDem(uint32_t iFilterRadiusLight, uint32_t iFilterRadiusStrong);
    // Blends the two filter files by |weight| (light) and deletes them.
    bool CombineFilteredDem(const Calc::TDoubleImageArray& weights, int32_t iLightFilterRadius,
                            int32_t iStrongFilterRadius);
    bool CombineFilteredDemUsingTpi(const QString& combineFileName, int32_t iLightFilterRadius,
                                    int32_t iStrongFilterRadius, int32_t iTpiRadius, double tpiMax, bool load);
    bool CreateTpiSmoothedDemByCombiningFilters(bool isRuzadidazazoMap);

    void CommandOpen(const QString& title = QString());
    void CommandClose();
    void ToggleShowFrame();
    // Draws the frame of the loaded, shown DEM into dc at the current view.
    void MarkFrame(Platform::TDeviceContext& dc) const;

    // --- Embedded and course-setting DEMs (CsDem.cpp) ---
    // Field e of the model's string: the model is embedded in the map file.
    bool IsEmbeddedDem() const;
    void SetEmbeddedDem(bool value);
    // Fields P and S: the block's offset in the work file and its length.
    uint32_t EmbeddedDemPosition() const;
    uint32_t EmbeddedDemSize() const;
    bool IsEmbeddedDemLoaded() const;
    bool IsBackgroundMapEmbeddedDemLoaded() const;
    bool IsEmbeddedOrBackgroundMapEmbeddedDemLoaded() const;
    bool IsBackgroundMapLinkedDemLoaded() const;
    bool IsCsDemLoaded() const;
    bool IsEmbeddedOrBackgroundMapDemLoaded() const;
    // The embedded block of doc (S bytes at P of its work file, by doc's own
    // string), not decompressed; false when P or S is missing or the block
    // does not lie wholly inside the file.
    bool GetStreamFromEmbeddedDem(TKmd& doc, QByteArray& stream) const;
    // The same inflated; a block that does not inflate is kept in the
    // temporary folder and reported. Empty when read, else the reason.
    QString GetDecompressedStreamFromEmbeddedDem(TKmd& doc, QByteArray& stream) const;
    // Appends csDem's block to the work file and records it (type 1045);
    // with load the model is then read from it.
    bool EmbedCsDemBinaryIntoKmdFile(const class TCsDem& csDem, bool load);
    void DeleteEmbeddedDemPositionAndSize();
    void RemoveEmbeddedBinaryDemFromKmdFile();
    bool FindKmdBackgroundMapEmbeddedOrLinkedDem();
    void FindAndLoadKmdBackgroundMapEmbeddedOrLinkedDem();
    void CheckAndLoadOrUnloadKmdBackgroundMapEmbeddedOrLinkedDem();
    // Reads the course-setting file or block into the grid (LoadKmdDem's
    // course-setting branch); true when loaded.
    bool LoadCsDem(bool embedded, bool isVisible = false);
    // The documents a background-map search visits, current first; the
    // interface installs the walk over map files shown as background maps.
    static inline std::function<std::vector<TKmd*>(TKmd* current)> BackgroundMapDocumentsHook;

private:
    // Field l := loaded, stored as type 1045 in the owning document.
    void StoreLoadedField(bool loaded);
    // The model is loaded: the document's settings say so (with its file
    // name where storeFileName), a shown load offers the model's place, and
    // a shown frame is drawn afresh.
    void NoteLoaded(bool storeFileName, bool isVisible);
};

namespace Dem {
// Index entries of tile files; version 12 only.
bool CreateKmdDemIndex(const QString& fileName, TKmdDemIndex& index);
bool CreateKmdDemIndexList(const QStringList& files, TKmdDemIndexArray& list);
// Both files exist; else the error box once.
bool CheckDemPathes(const QString& fileName1, const QString& fileName2);
bool LoadMultipleDemFilesToList(QStringList& files, const QString& fileName);
// The extent of a tile's header spans its counts of cells exactly: the tile
// tools size their grids from extents, so a header that claims more ground
// than its rows hold is refused before anything is sized from it.
bool TileHeaderIsSound(const TDemHeader& h);
// The "*.kmdDem" files directly in folder, by name, with their full paths.
QStringList TileFiles(const QString& folder);
// folder with one trailing separator: an output folder written without one
// is still that folder when file names are put behind it.
QString FolderWithSeparator(const QString& folder);

// The DEM wizard's LAS settings (type 1071): ten classes for each model, the
// return items and the vegetation base map.
struct TImportLasSettings {
    bool Dtm[10] = {};
    bool Dsm[10] = {};
    int32_t DtmReturn = 1;
    int32_t DsmReturn = 0;
    bool CreateVegetationBaseMap = true;
};
TImportLasSettings LoadDataFromImportLasParameterStrings(const QString& ps);
// Writes s into the document's DEM and stores type 1071; nothing without a document.
void SaveDataToImportLasParameterStrings(TKmd* kmd, const TImportLasSettings& s);
}

// Makes every document's elevation model and connects its settings strings;
// answers what the core asks of it (document/KmdElevation.h, KmdFileParts.h).
void InstallDemPart();

// A file the map names that is not where it says: file becomes the one of
// its name beside mapFile, else the one the user chooses in openDialog (with
// title and filter, from file) after agreeing to search; false, file
// unchanged, when the user declines or chooses none (or a hook is missing).
using TOpenFileDialog = std::function<QString(const QString& title, const QString& filter, const QString& start)>;
bool FindMovedFile(QString& file, const QString& mapFile, const std::function<bool()>& askToSearch,
                   const TOpenFileDialog& openDialog, const QString& title, const QString& filter);

// True when file exists; else the user is told it was not found (help
// context help).
bool FileExistsOrSay(const QString& file, int help);

// Widens the box e0..e1, n0..n1, z0..z1 to take in point p (any record with
// x, y and z in centimetres).
template <class TPoint>
void WidenToPoint(const TPoint& p, int64_t& e0, int64_t& e1, int64_t& n0, int64_t& n1, int64_t& z0, int64_t& z1)
{
    e0 = std::min<int64_t>(e0, p.x);
    e1 = std::max<int64_t>(e1, p.x);
    n0 = std::min<int64_t>(n0, p.y);
    n1 = std::max<int64_t>(n1, p.y);
    z0 = std::min<int64_t>(z0, p.z);
    z1 = std::max<int64_t>(z1, p.z);
}
