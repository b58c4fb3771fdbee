// FeaturesRunnability.h — the runnability rasters of the route analysis: the
// symbol list a run found with its IOF meaning, the list of symbols under
// every pixel of the extent, and the runnability file that stores both.
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <vector>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "document/MatrixPolyRect.h"
#include "geometry/CalcColors.h"
#include "symbols/MapSymbolSemantics.h"

class TKmd;
struct TBaseSym;

// One entry of the symbol list; its position is the index pixel lists hold.
struct TRunnabilitySymbolRecord {
    int32_t IofSymNum = 0;   // IOF number × 1000, 0 without IOF meaning
    QString IofSymName;
    int32_t ZelkSymNum = 0;
    QString ZelkSymName;
    TSymbolPassability Passability = pbUndefined;
    bool isCourseSetting = false;
    bool isBlockout = false;
    // Percent of full speed, 0 to 100, or 9999 for no effect.
    int32_t routeAnalyzerRunnability = 9999;
};

class TRunnabilitySymbolIndex {
public:
    QString SpecificationType;
    QString SpecificationVersion;
    std::vector<TRunnabilitySymbolRecord> List;
};

// The symbols under every pixel, rows first: each pixel's indexes in the
// order they were added. Kept as one offset per pixel into one array of
// 16-bit indexes; additions wait in a list until the lists are read.
class TSymbolsIdxImageArray {
public:
    void Init(int32_t rows, int32_t cols);
    void Clear() { Init(0, 0); }
    int32_t Rows() const { return RowCount; }
    int32_t Cols() const { return ColCount; }
    // With replace the pixel's list becomes this index alone.
    void Add(int32_t row, int32_t col, uint16_t index, bool replace);
    std::span<const uint16_t> At(int32_t row, int32_t col) const;
    // Bytes held, for the memory budget.
    size_t MemoryBytes() const;

private:
    struct TPending {
        uint32_t Pixel;
        uint16_t Index;
        bool Replace;
    };
    void Merge() const;

    int32_t RowCount = 0, ColCount = 0;
    mutable std::vector<uint32_t> Start;   // pixel p's list is Index[Start[p] .. Start[p + 1])
    mutable std::vector<uint16_t> Index;
    mutable std::vector<TPending> Pending;
};

// The runnability file: a 92-byte header, each pixel's count byte and index
// bytes, then the symbol list as one line of JSON.
namespace RunnabilityFile {

constexpr int32_t HeaderSize = 92;

struct TCorner {
    double Longitude = 0, Latitude = 0;
};

struct THeader {
    int32_t Resolution = 0;
    int32_t Rows = 0, Cols = 0;
    // Upper left, upper right, lower right, lower left.
    TCorner Corners[4];
    int32_t IndexPosition = 0, IndexLength = 0;
};

// The file's bytes; indexes of 255 and above are left out of the pixels.
QByteArray Build(const THeader& header, const TSymbolsIdxImageArray& pixels, const TRunnabilitySymbolIndex& index);
// The symbol list's text: byte-order mark, compact JSON, CR LF.
QByteArray IndexText(const TRunnabilitySymbolIndex& index);
// Reads a whole file; false with a plain-language fault, and the outputs
// untouched, when the bytes are not a runnability file we can take.
bool Parse(const QByteArray& bytes, THeader& header, TSymbolsIdxImageArray& pixels, TRunnabilitySymbolIndex& index,
           QString& fault);
QString PassabilityText(TSymbolPassability p);
TSymbolPassability PassabilityFromText(const QString& text);

}

namespace FeaturesRunnabilityRules {
// One pixel's runnability: white for an empty list, else the list folded
// lowest symbol first (forbidden ground 0, faster ground replacing, the
// multiplying features scaling what lies below).
uint8_t CombinePixel(std::span<const uint16_t> list, const std::vector<TRunnabilitySymbolRecord>& records,
                     int32_t white);
// Covered pixels at 0 or above 90 make up more than 40 % (rounded).
bool IsUrban(int64_t covered, int64_t urban);
// Whether a pixel's list holds a man-made feature (roads, tracks, buildings,
// paved areas: the 500 numbers of the standards).
bool HasManMadeFeature(std::span<const uint16_t> list, const std::vector<TRunnabilitySymbolRecord>& records);
}

class TFeaturesRunnability {
public:
    explicit TFeaturesRunnability(TKmd* owner) : o(owner) {}

    // Writes the pixel lists and the symbol list for extent rc at iRes dots
    // per inch; the file appears whole or not at all.
    bool WriteToFile(const LRect& rc, int32_t iRes, const QString& ExportFileName);
    // Replaces the pixel lists, symbol list and extent with the file's;
    // nothing changes when the file is refused.
    bool ReadFromFile(const QString& sRunnabilityFileName);

    // The pixel lists sized for an extent at dRes dots per inch, all empty.
    void InitSymbolsIdxImageArrayByResolution(const LRect& rc, double dRes);
    void AddSymbolIdxToImageArray(int32_t row, int32_t col, uint16_t index, bool replace)
    {
        SymbolsIdxImageArray.Add(row, col, index, replace);
    }

    // The symbol list's specification texts from the main document's scale and symbol set.
    void SetSpecification();
    // Appends a record for the symbol unless its number has one: the IOF
    // row the classifier finds, with the user's or the default runnability.
    void AddSymbolToSemanticsList(TKmd* doc, const TBaseSym* s);
    // One line per symbol of the list for the settings dialog: IOF number,
    // IOF name, map number, map name, runnability, tab-separated.
    bool PrepareSymbolRunnability(QStringList& sl);
    // The documents of a run: the map files shown as background maps, the
    // last first, then the main document.
    void ForEachDocument(const std::function<void(TKmd*)>& pass);

    // The whole run for an extent at dRes dots per inch: every pair of colour
    // and symbol of the map's documents imaged in memory and added to the
    // pixel lists. With an export path the images are also written there as
    // TIFF files with world files.
    bool PrepareRunnabilityArray(const LRect& rc, double dRes, const QString& sExportPath);
    // Adds index to every set pixel of image (block-out symbols replace).
    void CopyCurrentSymbolIdsToImageArray(const Calc::TBooleanImageArray& image, uint16_t index);
    QString GetTmpRunnabilityPath() const { return sTempImagePath; }
    // Told "3/12" while images are made (as the status bar is), and an empty text at the end.
    std::function<void(const QString& hint)> ProgressHint;

    // False when index is not a position of the symbol list.
    bool GetRunnabilitySymbolRecordByIndex(uint16_t index, TRunnabilitySymbolRecord& rec) const;
    // The first position whose map symbol is symNum; 0 when none.
    uint16_t GetRunnabilitySymbolRecordIndexBySymNum(int32_t symNum) const;
    // Folds every pixel's list into percent, starting from white (the
    // forest's), and tells whether the covered ground is urban.
    bool CombineRunnabilityLayers(int32_t iRunnabilityWhiteOnMap, const QString& rasterParString,
                                  Calc::TByteImageArray& combinedRunnabilityArray, bool& isUrban) const;

    TKmd* o;
    TRunnabilitySymbolIndex SymbolSemanticsIndex;
    TSymbolsIdxImageArray SymbolsIdxImageArray;
    bool isSymIndex2Bytes = false;
    bool isWeightedGraphRouteAnalyzer = false;
    // The extent and resolution of the last run or the file read.
    LRect runRc{};
    double runRes = 0;
    QString sTempImagePath;
    // The exported images of the last run, in the order they were made.
    QStringList TmpTiffFileList;
};

namespace FeaturesRunnabilityImages {
// The renderer's hooks of the runnability image mode.
void InstallRenderingHooks();
void UninstallRenderingHooks();
// Draws rc of the current render document at dRes into image: set where the
// 1-bit export reads black. False for an empty extent or a stopped run.
bool RenderBlackImage(const LRect& rc, double dRes, Calc::TBooleanImageArray& image);
// The plain record a symbol is imaged with: one solid colour, lines one
// stroke without dashes or symbols, areas a solid fill (bytes of the record).
std::vector<uint8_t> RunnabilityRecordOf(TKmd* doc, const TBaseSym& s, int32_t colorNumber, bool weighted);
// Shown when a run's symbol list holds 256 or more records.
inline constexpr const char* MaxSymbolsWarning = "Maximum number of runnability symbols exceeded";
}
