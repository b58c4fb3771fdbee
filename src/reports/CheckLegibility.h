// CheckLegibility.h — whether a ruzadidazazo map can be read at its printed
// scale: the minimum distances between objects (marked by marker objects),
// the minimum line lengths and area sizes of its symbols, the passes that
// select the objects falling short, and the live measure of the status bar.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <QDateTime>
#include <QString>

#include "document/MapCoordinate.h"
#include "symbols/ColorGroup.h"

class TKmd;
class TZelkObject;
struct TBaseSym;
struct TSymElt;

namespace CheckLegibility {

// The stored numbers of the conflict marker symbols (point and line).
constexpr int32_t MarkerPointSym = 10600001;
constexpr int32_t MarkerLineSym = 10600003;

// Line objects with this many points are never too short, areas never too small.
constexpr uint32_t LinePointsNeverShort = 50;
constexpr uint32_t AreaPointsNeverSmall = 200;

// The dialog's fields the rules use (one set for the program).
extern double ScaleFactor;               // the map's minimum-dimension scale factor
extern int32_t iActDimension;            // live mode: the measured dimension
extern int32_t iActMinimumDimension;     // the last minimum computed

// What drawing the object really produces; asked only by the rules that need it.
struct TDrawnCounts {
    std::function<int()> LinePieces;     // paths drawn (dashes)
    std::function<int()> Symbols;        // symbol or structure elements drawn
};

// The minimum of one object's class. Has is false when the class has no rule.
struct TRule {
    bool Has = false;
    int32_t Minimum = 0;          // 0.01 mm for lines, (0.01 mm)² for areas
    bool TooShortAnyway = false;  // the count says so whatever the length
    int32_t MinWidth = 0;         // areas: extent width below this (units) is too small; 0 none
    int32_t MinHeight = 0;
    int32_t MinSymbols = 0;       // areas: fewer structure elements drawn is too small; 0 none
};

// The rule of a line object of symbol sm; closed when its ends coincide.
// Without live the counts adjust the rule (batch passes).
TRule LineRule(TKmd* doc, const TBaseSym* sm, bool closed, bool live, const TDrawnCounts& counts);
// The rule of an area object of symbol sm.
TRule AreaRule(TKmd* doc, const TBaseSym* sm, bool live);

// The tests on the object; D is iActDimension in live mode, else measured.
// They set iActMinimumDimension. Objects whose symbol is missing pass.
bool IsShorterThanMinimumLineLength(TKmd* doc, const TZelkObject& obj, bool live, const TDrawnCounts& counts);
bool IsSmallerThanMinimumAreaSize(TKmd* doc, const TZelkObject& obj, bool live, const TDrawnCounts& counts);

// Counts by drawing object l of doc under the counting devices; nothing is changed.
int CountDrawnLinePieces(TKmd& doc, uint32_t l);
int CountDrawnSymbols(TKmd& doc, uint32_t l);

// The live mode applies to the edit object (a line or an area).
bool IsMinimumDimensionSpecified();
// True when the edit object is long or large enough for iDimension (a
// negative dimension measures the object); undershootFactor gets the
// percentage of the minimum reached. A minimum of 0 passes and keeps the factor.
bool CheckMinimumDimensionLiveMode(int32_t iDimension, int& undershootFactor);
// What the status bar asks before colouring: the preference, a ruzadidazazo
// set and a minimum for the edit object's symbol.
bool MinimumDimensionCheckApplies();

// The dialog's choices.
struct TOptions {
    bool CheckLineLength = true;
    bool CheckAreaSize = true;
    bool SelectedSymbolsOnly = false;   // ChooseObjectsRg 1
    bool CurrentViewOnly = false;       // ExtentRg 1
    bool CheckDistance = false;
    double MinDistanceMm = 0.15;
    bool SameColorGroupOnly = true;
    bool BetweenContours = false;
};

// What a run found and saved.
struct TResult {
    uint32_t DistanceConflicts = 0;     // marker objects made
    QString DistanceSelectionName;
    uint32_t ShortLines = 0;
    uint32_t SmallAreas = 0;
    QString LineSelectionName;          // empty when nothing was saved
    QString AreaSelectionName;
    bool Aborted = false;
};

// The template that brings the marker symbols; absent, the distance pass stops.
QString TemplateFileName();

// The clock of the selection names; tests set a fixed one.
inline std::function<QDateTime()> Clock = [] { return QDateTime::currentDateTime(); };
// name + "_" + the time as "yyyy-mm-dd hh.mm.ss".
QString SelectionName(const QString& name);

bool IsFunctionEnabled();
// The distance, line and area passes on the current document.
TResult Run(const TOptions& options);

// The steps of the distance pass that Run takes in turn.
// The objects the pass checks, written into a new map file.
bool WriteCheckCopy(TKmd& kmd, const TOptions& options, const QString& file);
// Cuts and draws the objects of the open copy (the current document) into
// the pieces that are measured; false when the user stopped it.
bool PrepareCheckCopy(TKmd& copy, const TOptions& options);
// Measures the pairs of the prepared copy; the conflict points go to Conflicts.
void CheckCopyPairs(TKmd& copy, const TOptions& options);
// Loads BlackRaster with the black line work of rc (map units).
void PrepareBlackRaster(TKmd& kmd, const LRect& rc);

// ---- the minimum-distance test of two objects' drawn geometry ----

// Minimum distance in 0.01 mm; the one between two objects is always the same.
extern int32_t iMinDistance100;
extern int32_t iMinLineDistance100;
// The colour group of the running pass; cgUndefined when none applies.
extern TColorGroup ActColorGroup;

// What is really drawn of one object: a flattened polyline (one point for a dot).
struct TDistanceGeometry {
    std::vector<TPoint> Points;   // flags cleared
    int32_t Half = 0;             // half the drawn width, units
    int32_t Style = 0;            // end style; 1 round
    uint8_t Type = 0;             // of the whole object: 1 point, 2 line, 3 area
};

// The black line work of the checked extent, 1 = black; 0.05 mm a pixel.
struct TBlackRaster {
    std::vector<uint8_t> Pixels;  // rows from the top
    int32_t Width = 0, Height = 0;
    int32_t Left = 0, Top = 0;    // map units of the top left corner
    int32_t PixelUnits = 1280;
    bool Loaded() const { return Width > 0 && Height > 0 && Pixels.size() == size_t(Width) * size_t(Height); }
    // Black at the pixel of p or one of its eight neighbours inside the raster.
    bool BlackNear(const TPoint& p) const;
};
extern TBlackRaster BlackRaster;

// The conflict points of a run; a new marker object begins at each segment start.
struct TConflictBuffer {
    std::vector<TPoint> Points;
    std::vector<int> SegmentStarts;
    int PairStart = 0;            // where the points of the current pair begin
    int RunCounter = 0;           // line-mode points since the distance call began
    void Clear() { *this = TConflictBuffer{}; }
};
extern TConflictBuffer Conflicts;

// Mode 1: a conflict with a point object or a crossing; mode 2: line to line.
void AddConflictPoint(const TPoint& p, int mode);
// Drops the current pair's points that lie within 0.04 mm of the point before them.
void RemoveNearDuplicateConflictPoints();
// Threshold of a pair in units: its minimum gap plus both half widths.
int32_t GetMinDistanceForPair(TKmd* doc, const TBaseSym* first, const TBaseSym* second, int32_t firstHalf,
                              int32_t secondHalf);
// Adds the conflict points of the two geometries closer than threshold.
void CheckSegmentDistanceConflict(TDistanceGeometry P, TDistanceGeometry Q, int32_t threshold);
// ISSprOM 2019: too narrow an opening between the ends of two impassable walls or fences.
void CheckLineOpeningsConflictBySymbol(TKmd* doc, const TZelkObject& first, const TZelkObject& second,
                                       int32_t limit100);
// For each group of first, every equal entry of second, in order.
std::vector<TColorGroup> GetCommonColorGroups(const std::vector<TColorGroup>& first,
                                              const std::vector<TColorGroup>& second);
// The points of a line or area, Bézier curves flattened to 0.1 mm chords.
std::vector<TPoint> FlattenForDistanceCheck(const TDPoly& poly, uint32_t n);


// While one lives, what the pair test asks of the symbols and colours of doc
// is worked out once for each: a run's pairs ask it over and over. The
// symbols and colours must not change meanwhile.
class TPairTestMemo {
public:
    explicit TPairTestMemo(TKmd* doc);
    ~TPairTestMemo();
    TPairTestMemo(const TPairTestMemo&) = delete;
    TPairTestMemo& operator=(const TPairTestMemo&) = delete;
};
// test(doc, sm), remembered while a memo for doc lives; id names the test.
bool MemoizedFact(TKmd* doc, const TBaseSym* sm, int id, bool (*test)(TKmd*, const TBaseSym*));

// The options of the pair test.
struct TDistanceOptions {
    bool SameColorGroupOnly = true;
    bool BetweenContours = false;
};
// The colour groups a symbol draws in, each once.
std::vector<TColorGroup> GetColorGroupsOfSymbol(TKmd* doc, const TBaseSym* sm);
// The geometry of one element of point obj; false when it is not of the pass's group.
bool PrepareSymbolElementForDistanceCheck(TKmd* doc, const TZelkObject& obj, const TSymElt& e, TColorGroup pass,
                                          TDistanceGeometry& g);
// The flattened line or area outline of obj; false below two points or off the pass's group.
bool PrepareLineObjectForDistanceCheck(TKmd* doc, const TZelkObject& obj, TColorGroup pass, TDistanceGeometry& g);
// What drawing an object made, in order, with the index extents: the
// whole object's and each piece's.
struct TPieces {
    LRect Extent{};
    std::vector<const TZelkObject*> List;
    std::vector<LRect> Extents;
};
// Adds the conflict points of the pair A, B (passes per common colour group,
// sections by object type). A line or area is measured through its pieces,
// only those near the other object; none given, the object itself whole.
void GetDistanceBetweenObjects(TKmd* doc, const TZelkObject& A, const TZelkObject& B, const TBaseSym* symA,
                               const TBaseSym* symB, const TDistanceOptions& options,
                               const TPieces* piecesA = nullptr, const TPieces* piecesB = nullptr);

}
