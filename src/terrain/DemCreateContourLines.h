// DemCreateContourLines.h — contour lines from an elevation grid: their
// settings, the tracing of every level in tiles of 50 × 50 cells, and the
// steps that finish the merged lines (depression symbols, small flat rings,
// smoothing, curves). Everything runs headless on the current document; the
// interface watches through the hooks below.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
#include <QString>

class QDomNode;
class TDem;
class TScaleAndCooSystem;
struct TDemHeader;
class TKmd;
class TZelkObject;

struct TDemCreateContourLinesRecord {
    // Init gives Dem a grid of its own; a caller may point it at another
    // grid instead (the document's), which the record then does not own.
    TDem* Dem = nullptr;
    double EquidistanceOriginal = 0;   // cm, as entered; 0 = not given
    bool CreateNotSmoothedContours = false;
    uint32_t EquidistanceLevel1 = 0;   // cm
    uint32_t EquidistanceLevel2 = 0;
    uint32_t EquidistanceLevel3 = 0;
    int32_t SymbolNumberLevel1 = 0;    // number × 1000
    int32_t SymbolNumberLevel2 = 0;
    int32_t SymbolNumberLevel3 = 0;
    bool CreateSmoothedContoursUsingTpi = false;
    double EquidistanceTpiOriginal = 0;
    uint32_t EquidistanceTpiLevel1 = 0;
    uint32_t EquidistanceTpiLevel2 = 0;
    uint32_t EquidistanceTpiLevel3 = 0;
    int32_t SymbolNumberTpiLevel1 = 0;
    int32_t SymbolNumberTpiLevel2 = 0;
    int32_t SymbolNumberTpiLevel3 = 0;
    bool UseDifferentSymbolsForDepressions = false;
    int32_t SymbolNumberLevel1Depr = 0;
    int32_t SymbolNumberLevel2Depr = 0;
    int32_t SymbolNumberLevel3Depr = 0;
    int32_t SymbolNumberTpiLevel1Depr = 0;
    int32_t SymbolNumberTpiLevel2Depr = 0;
    int32_t SymbolNumberTpiLevel3Depr = 0;
    bool ConvertTpiContoursToBezier = true;
    bool DeleteCombinedDemFile = false;
    uint32_t MinimumContourValue = 0;   // cm
    uint32_t MaximumContourValue = 0;   // cm
    bool IsMaxContourLength = false;
    int32_t MaxContourLength = 0;       // metres on the ground
    uint32_t nIndexBeforeCreatingContours = 0;

    TDemCreateContourLinesRecord() = default;
    ~TDemCreateContourLinesRecord();
    TDemCreateContourLinesRecord(const TDemCreateContourLinesRecord& other);
    TDemCreateContourLinesRecord& operator=(const TDemCreateContourLinesRecord& other);

    // The values after Init, with a new empty grid owned by the record.
    void Init();
    // Frees the grid the record owns and clears Dem.
    void Final();
    // Points Dem at a grid the record does not own (the owned one is freed).
    void UseDem(TDem* dem);
    void DefaultSettingNewMapWizard(int32_t mapType);
    // The child elements of a script command; absent flags read false,
    // absent numbers keep their values.
    void ParseXml(const QDomNode& node);
    // The new lines with a plain, resp. TPI, contour symbol become the selection.
    void SelectContours(TKmd& doc) const;
    void SelectTpiContours(TKmd& doc) const;

private:
    std::unique_ptr<TDem> OwnedDem;
};

// The contours' interface: each may stay empty.
struct TDemContourHooks {
    // Percent of the wizard's contour bar, resp. feature-extraction bar.
    std::function<void(int32_t percent)> ContourLinesProgress;
    std::function<void(int32_t percent)> ExtractFeaturesProgress;
    // Reads the contour bar (the temp-file run fills it when it shows progress).
    std::function<int32_t()> ContourLinesPosition;
    // Lets the interface process what waits.
    std::function<void()> ProcessMessages;
    // Sets UserAbort when an Escape key press waits.
    std::function<void()> PeekEscapeKey;
};
TDemContourHooks& DemContourHooks();

namespace DemCreateContourLines {

// Set while CreateContourLinesInTempFile runs: progress goes to the
// feature-extraction bar.
inline bool FeatureExtractionRunning = false;

// The 24 stored fields in the current document's DEM string (type 1083).
void LoadDataFromParameterStrings(TDemCreateContourLinesRecord& r);
void SaveDataInParamaterStrings(const TDemCreateContourLinesRecord& r);
// The number of contour values from MinimalText to MaximalText (metres) at
// IntervalText; 0 for any text that is no number.
uint32_t GetTotalNumberOfContourValues(const TDemCreateContourLinesRecord& r, const QString& MinimalText,
                                       const QString& MaximalText, const QString& IntervalText);

// Ascending levels in cm from MinimumContourValue, ending with one past the
// limits; the grid's HeightMax100 is one of them.
std::vector<uint32_t> BuildContourValueList(const TDemCreateContourLinesRecord& r, int32_t gridHeightMax100);
// The value list of the last tracing.
const std::vector<uint32_t>& ContourValues();
// The symbol of a level by the level intervals.
int32_t AssignContourSymbol(const TDemCreateContourLinesRecord& r, uint32_t level);

// True when every corner of the model has a place in the map's drawing area
// (a map without real-world coordinates has none for a model at real ones).
bool ModelLiesOnMap(const TScaleAndCooSystem& cs, const TDemHeader& header);

// Traces every tile of r.Dem into the current document. True when it ran to
// the end (also when nothing was found), false after a fault, for a model
// that does not lie on the map (said once), or when Escape (UserAbort)
// stopped it: then none of its pieces stay and UserAbort stays set.
bool CreateContourLines(TDemCreateContourLinesRecord& r);
// Deletes every live object after lastKept (no undo; the undo ring is
// emptied): what a stopped contour run made.
void DiscardObjectsAfter(TKmd& doc, uint32_t lastKept);

// Closed and clockwise (lower inside), resp. counter-clockwise.
bool IsDepressionContour(const TZelkObject& obj);
bool IsHillContour(const TZelkObject& obj);
void AssignDifferentSymbolForDepressions(const TDemCreateContourLinesRecord& r);
void DeleteSmallFlatClosedContourLines(TKmd& doc, const TDemCreateContourLinesRecord& r, int32_t MaxLength,
                                       int32_t MaxHeightDiff);
void DeleteSmallFlatClosedContourLinesForMapScale(TKmd& doc, const TDemCreateContourLinesRecord& r);
void SmoothContourLines(TKmd& doc, int32_t iSmoothTolerance100, int32_t iHeightTolerance100);
void ContourLinesToCurve(TKmd& doc);
// The optimisation updates r.nIndexBeforeCreatingContours on a copy only.
void FinishContourLines(TKmd& doc, const TDemCreateContourLinesRecord& r);
void FinishTpiContourLines(TKmd& doc, const TDemCreateContourLinesRecord& r);
// Traces and merges the level-1 contours for the feature extraction.
void CreateContourLinesInTempFile(TDemCreateContourLinesRecord& r);

}
