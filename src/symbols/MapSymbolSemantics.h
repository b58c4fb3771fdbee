// MapSymbolSemantics.h — what a symbol of a document stands for among the IOF
// map features, judged from its number range under the set's standard, its
// type, its drawing and its colours; the IOF feature table, the classifier
// built on these tests and the virtual runnability symbols of route analysis.
#pragma once
#include <cstdint>
#include <QString>
#include <vector>

#include "symbols/ColorGroup.h"

// Works out which IOF map feature a document's symbol represents and supplies what route analysis
// needs to know about that feature. The yes/no tests look at one symbol at a time, through a const
// pointer, so they cannot alter it by that route. The classifier turns a symbol into an IOF number
// times 1000, the index lookup turns that number into a table row, and the row holds names,
// passability and default runnability. Virtual symbols follow their own path: they are reached by
// number rather than through a document, and one of the functions sets their colour.
struct TBaseSym;
// Only pointers to the document and symbol types appear here, so forward declarations are enough.
// Code that reads their members must include the full definitions itself.
class TKmd;

// The order is not a scale of difficulty. pbExplicitPassable (4) sits between pbForbidden (3) and
// pbImpassableOnMainLevel (5), so a comparison such as ">= pbImpassableForbidden" would also take
// in a passable value. Compare with the individual names instead.
enum TSymbolPassability : uint8_t {
    // Zero is the undefined state, so a value-initialised variable reads as "not known" and not as
    // passable.
    pbUndefined = 0, pbPassable, pbImpassableForbidden, pbForbidden, pbExplicitPassable, pbImpassableOnMainLevel,
};

// One row of the feature table. A brace list fills the fields in declaration order, so a field
// inserted in the middle would shift the values of rows written that way. A failed number lookup
// gives index 0, the placeholder row, so check for 0 before treating the record as a real feature.
struct TIofSymbolRecord {
    int32_t IofSymNum = 0;
    QString IofSymName;
    // Starts at -1 while IofSymNum starts at 0, so a check for "not set" needs a different value
    // for each of the two.
    int32_t ZelkSymNum = -1;
    QString ZelkSymName;
    // Stays pbUndefined unless a row sets it, which keeps "nothing stated" apart from pbPassable.
    TSymbolPassability Passability = pbUndefined;
    bool isCourseSetting = false;
    // Nothing in the record ties this flag to isCourseSetting or Passability, so test each one
    // separately.
    bool isBlockout = false;
    // A row that gives no value keeps 9999, so code reading the table must expect that number.
    int32_t routeAnalyzerDefaultRunnability = 9999;
};

namespace MapSymbolSemantics {

using Doc = TKmd*;
using Sym = const TBaseSym*;

// ---- number ranges ----
// To < 0 takes From .. From + 999.
bool IsSymbolNumberInRange(int32_t number, int32_t From, int32_t To = -1);
// Numbers are in thousandths, so the default range of IsSymbolNumberInRange spans one whole IOF
// number with its decimals: From 101000 accepts 101000 to 101999 and rejects 102000.
bool IsLandformsSymbolNumber(int32_t n);
bool IsRockAndBouldersSymbolNumber(int32_t n);
bool IsWaterAndMarshSymbolNumber(int32_t n);
bool IsVegetationSymbolNumber(int32_t n);
bool IsManMadeFeaturesSymbolNumber(int32_t n);
bool IsTechnicalSymbolNumber(int32_t n);
bool IsCoursePlanningSymbolNumber(int32_t n);
bool IsSymbolNumber800To814(int32_t n);
bool IsSymbolNumber815To844(int32_t n);
bool IsContourFamilySymbolNumber(int32_t n);
bool IsContourSymbolNumber(int32_t n);
bool IsIndexContourSymbolNumber(int32_t n);
bool IsContourOrIndexContourSymbolNumber(int32_t n);
bool IsFormLineSymbolNumber(int32_t n);
bool IsSlopeLineSymbolNumber(Doc doc, Sym sm);
// Needs the document as well as the number, unlike the plain range tests above, because the
// meaning of a number can depend on the standard of the set.
bool IsRoadSymbolNumber(Doc doc, int32_t n);

// ---- minimum dimensions ----
// The growth of IOF minimum dimensions at the current document's scale.
double GetMinimumDimensionScaleFactor();
// Has no document parameter: the scale is that of the current document, so the result does not fit
// a symbol from another document at a different scale.
int32_t ScaleMinimumDimension(int32_t dimension);
// The dot diameter of a dotted line without main line, else 0.
int32_t GetDottedLineWithoutMainLineWidth(Doc doc, Sym sm);

// ---- class 1 ----
bool IsContourFamilyLineSymbol(Doc doc, Sym sm);
// Receives the symbol alone, so the caller cannot say which document's standard or colours apply.
// A rule that depends on them needs the Doc parameter, as IsContour has.
bool IsContourSolidLine(Sym sm);
bool IsSingleLineContourPointSymbol(Doc doc, Sym sm);
bool IsTwoElementContourPointSymbol(Doc doc, Sym sm);
bool IsContourSingleLinePointSymbol(Doc doc, Sym sm);
bool IsContourTwoElementPointSymbol(Doc doc, Sym sm);
bool IsContour(Doc doc, Sym sm);
bool IsIndexContourSolidLine(Sym sm);
bool IsIndexContourSingleLinePointSymbol(Doc doc, Sym sm);
bool IsIndexContourTwoElementPointSymbol(Doc doc, Sym sm);
bool IsIndexContour(Doc doc, Sym sm);
bool IsContourOrIndexContourSolidLine(Doc doc, Sym sm);
bool IsFormLineDashedLine(Doc doc, Sym sm);
bool IsFormLineTwoElementPointSymbol(Doc doc, Sym sm);
bool IsFormLineThreeElementPointSymbol(Doc doc, Sym sm);
bool IsFormLine(Doc doc, Sym sm);
bool IsSlopeLine(Doc doc, Sym sm);
bool IsEarthBank(Doc doc, Sym sm);
bool IsEarthWall(Doc doc, Sym sm);
bool IsRuinedEarthWall(Doc doc, Sym sm);
bool IsErosionGully(Doc doc, Sym sm);
bool IsSmallErosionGully(Doc doc, Sym sm);
bool IsBrokenGround(Doc doc, Sym sm);
bool IsBrokenGroundArea(Doc doc, Sym sm);
bool IsVeryBrokenGroundArea(Doc doc, Sym sm);

// ---- class 2 ----
bool IsImpassableCliff(Doc doc, Sym sm);
bool IsCliff(Doc doc, Sym sm);
bool IsCliffOrImpassableCliff(Doc doc, Sym sm);
bool IsBoulderField(Doc doc, Sym sm);
bool IsBoulderFieldArea(Doc doc, Sym sm);
bool IsDenseBoulderFieldArea(Doc doc, Sym sm);
// Pairs with GetDenseBoulderFieldAreaVirtualSymNum below. The slow running, walk and fight areas
// of stony ground follow the same pattern of an area test, a virtual area test and a number
// getter.
bool IsDenseBoulderFieldVirtualArea(Doc doc, Sym sm);
bool IsStonyGround(Doc doc, Sym sm);
bool IsStonyGroundArea(Doc doc, Sym sm);
bool IsStonyGroundSlowRunningArea(Doc doc, Sym sm);
bool IsStonyGroundSlowRunningVirtualArea(Doc doc, Sym sm);
bool IsStonyGroundWalkArea(Doc doc, Sym sm);
bool IsStonyGroundWalkVirtualArea(Doc doc, Sym sm);
bool IsStonyGroundFightArea(Doc doc, Sym sm);
bool IsStonyGroundFightVirtualArea(Doc doc, Sym sm);
bool IsSandyGround(Doc doc, Sym sm);
bool IsBareRock(Doc doc, Sym sm);
bool IsTrench(Doc doc, Sym sm);

// ---- class 3 ----
bool IsUncrossableBodyOfWater(Doc doc, Sym sm);
bool IsUncrossableWaterLine(Doc doc, Sym sm);
bool IsShallowBodyOfWater(Doc doc, Sym sm);
bool IsShallowBodyOfWaterNonSeasonal(Doc doc, Sym sm);
bool IsSeasonalShallowBodyOfWater(Doc doc, Sym sm);
bool IsCrossableWatercourse(Doc doc, Sym sm);
bool IsMinorSeasonalWaterChannel(Doc doc, Sym sm);
bool IsUncrossableMarsh(Doc doc, Sym sm);
bool IsMarsh(Doc doc, Sym sm);
bool IsNarrowMarsh(Doc doc, Sym sm);
bool IsIndistinctMarsh(Doc doc, Sym sm);

// ---- class 4 ----
bool IsVegetationFeature(Doc doc, Sym sm);
bool IsImpassableVegetation(Doc doc, Sym sm);
bool IsVegetationSolidPlainLine(Sym sm);
bool IsVegetationDashedPlainLine(Sym sm);
bool IsVegetationDottedLine(Doc doc, Sym sm);

// ---- class 5 ----
bool IsPavedArea(Doc doc, Sym sm);
// Nothing in these signatures makes the tests exclude each other, so a symbol may satisfy both a
// broad test and a narrower one. In an if chain, ask the narrower question first.
bool IsPavedAreaWithLightTraffic(Doc doc, Sym sm);
bool IsPavedAreaWithHeavyTraffic(Doc doc, Sym sm);
bool IsMultilevelPavedAreaWithLightTraffic(Doc doc, Sym sm);
bool IsMultilevelPavedAreaWithHeavyTraffic(Doc doc, Sym sm);
bool IsWideRoadMotorway(Doc doc, Sym sm);
bool IsWideRoad(Doc doc, Sym sm);
bool IsRoad(Doc doc, Sym sm);
bool IsDashedRoadOrPathLine(Doc doc, Sym sm);
bool IsVehicleTrack(Doc doc, Sym sm);
bool IsFootpath(Doc doc, Sym sm);
bool IsSmallFootpath(Doc doc, Sym sm);
bool IsLessDistinctSmallFootpath(Doc doc, Sym sm);
bool IsNarrowRide(Doc doc, Sym sm);
bool IsRailway(Doc doc, Sym sm);
bool IsTramway(Doc doc, Sym sm);
bool IsPowerLine(Doc doc, Sym sm);
bool IsBridgeOrTunnel(Doc doc, Sym sm);
bool IsFootbridge(Doc doc, Sym sm);
bool IsBridge(Doc doc, Sym sm);
bool IsBridgeIssprom2019_2(Doc doc, Sym sm);
bool IsUnderpassOrTunnel(Doc doc, Sym sm);
bool IsManMadeAreaWithWhiteHatch(Doc doc, Sym sm);
bool IsWall(Doc doc, Sym sm);
bool IsWallWithAreaSymbols(Doc doc, Sym sm);
bool IsRuinedWall(Doc doc, Sym sm);
bool IsImpassableWall(Doc doc, Sym sm);
bool IsFence(Doc doc, Sym sm);
bool IsRuinedFence(Doc doc, Sym sm);
bool IsImpassableFence(Doc doc, Sym sm);
bool IsWallOrFence(Doc doc, Sym sm);
bool IsCrossingPoint(Doc doc, Sym sm);
bool IsAreaThatShallNotBeEntered(Doc doc, Sym sm);
bool IsBuilding(Doc doc, Sym sm);
bool IsCanopy(Doc doc, Sym sm);
bool IsIsom2017DashedLine523(Doc doc, Sym sm);
bool IsProminentLineFeature(Doc doc, Sym sm);
bool IsProminentImpassableLineFeature(Doc doc, Sym sm);
bool IsStairway(Doc doc, Sym sm);

// ---- class 6, course planning and 800-844 ----
bool IsMagneticNorthLine(Doc doc, Sym sm);
bool IsCourseLine(Doc doc, Sym sm);
bool IsMarkedRoute(Doc doc, Sym sm);
bool IsOutOfBoundsBoundary(Sym sm);
bool IsThinOutOfBoundsAreaLine(Sym sm);
bool IsOutOfBoundsArea(Doc doc, Sym sm);
bool IsOutOfBoundsAreaHatched(Doc doc, Sym sm);
bool IsOutOfBoundsAreaFilled(Doc doc, Sym sm);
bool IsCoursePlanningSymbolLine(Doc doc, Sym sm);
bool IsOverprintCrossingPoint(Doc doc, Sym sm);
bool IsOverprintCrossingSection(Doc doc, Sym sm);
bool IsOverprintCrossingSectionPassableArea(Doc doc, Sym sm);
bool IsOutOfBoundsRoute(Sym sm);
bool IsTemporaryConstructionOrClosedArea(Doc doc, Sym sm);
bool IsPurpleLineSymbol800To814(Doc doc, Sym sm);
bool IsPurpleThreeVertexSymbol800To814(Doc doc, Sym sm);
bool IsOutOfBoundsRoutePoint(Doc doc, Sym sm);
bool IsPurpleOutOfBoundsRouteLine(Doc doc, Sym sm);
bool IsPointSymbol844Or718(Doc doc, Sym sm);

// ---- composites ----
bool IsDottedLineWithoutMainLine(Doc doc, Sym sm);
// Answers for a symbol directly, with no table row needed; the Passability field gives the answer
// per feature.
bool IsImpassableFeature(Doc doc, Sym sm);
bool IsOutOfBoundsOverprintFeature(Doc doc, Sym sm);
bool IsOutOfBoundsOverprintPoint(Doc doc, Sym sm);
bool IsPassableAreaSymbol(Doc doc, Sym sm);
bool IsLinearFeature(Doc doc, Sym sm);

// ---- the feature table and the classifier ----

// The built-in rows, in their fixed order; row 0 is the placeholder.
const std::vector<TIofSymbolRecord>& IofSymbolList();
// The first row with the number; 0 when there is none.
int GetIofSymbolIndexBySymNumIof(int32_t iofNumber);
int32_t GetForestSymbolNumber();
// The IOF number (× 1000) the symbol stands for in the document, 0 for none.
int32_t GetIofSymbolNumber(Doc doc, Sym sm);
// This and the next four each cover one of the feature classes 1 to 5. Class 6 and the course
// planning symbols have no such function here, so use GetIofSymbolNumber for a symbol whose class
// is not known.
int32_t GetIofSymbolNumberOfLandform(Doc doc, Sym sm);
int32_t GetIofSymbolNumberOfRockAndBoulders(Doc doc, Sym sm);
int32_t GetIofSymbolNumberOfWaterAndMarsh(Doc doc, Sym sm);
int32_t GetIofSymbolNumberOfVegetation(Doc doc, Sym sm);
int32_t GetIofSymbolNumberOfManMadeFeature(Doc doc, Sym sm);
// The result comes back through the five references, so the caller must provide a TColorGroup
// variable for each part, even when only one is of interest.
void GetSymbolColorGroups(Doc doc, Sym sm, TColorGroup& MainLine, TColorGroup& PrimarySym, TColorGroup& Fill,
                          TColorGroup& Hatch, TColorGroup& Struct);
// Features whose runnability multiplies with the layer below.
bool IsCombiningRunnabilitySymbol(int32_t iofNumber);

// ---- virtual runnability symbols ----
int32_t GetDenseBoulderFieldAreaVirtualSymNum();
// Fetch these numbers through the getters instead of writing them out; they are the keys for
// setting, copying and getting a virtual symbol.
int32_t GetStonyGroundSlowRunningAreaVirtualSymNum();
int32_t GetStonyGroundWalkAreaVirtualSymNum();
int32_t GetStonyGroundFightAreaVirtualSymNum();
int32_t GetOverprintCrossingSectionPassableAreaVirtualSymNum();
// Set the colour before copying: a copy is a separate block of bytes and keeps the colour it was
// taken with. The pointer from GetVirtualRunnabilitySymbol leads to the unit's own object, so
// callers must not delete it, and writing through it changes what other users of that symbol see.
bool SetVirtualRunnabilitySymbol(int32_t number, int32_t colour);
// Copies the record's Size bytes; the caller gives at least 832 bytes.
bool CopyVirtualRunnabilitySymbol(int32_t number, TBaseSym* destination);
// Owned by this unit; nullptr for other numbers.
TBaseSym* GetVirtualRunnabilitySymbol(int32_t number);

}
