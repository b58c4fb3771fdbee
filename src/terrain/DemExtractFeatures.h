// DemExtractFeatures.h — small knolls, depressions and single trees found
// on short closed contours of elevation models, the topographic position
// index of a model and the low-pass filter of a grid of reals that it uses.
#pragma once
#include <cstdint>
#include <functional>
#include <QString>

#include "geometry/CalcColors.h"

class TDem;

namespace DemExtractFeatures {

// For every node 0..1: how far it lies above or below the mean of its ring
// (inner..outer cells), in metres, over tpiMax; filtered with radius 2.
bool CalculateTpi(TDem& dem, Calc::TDoubleImageArray& tpi, int32_t innerRadius, int32_t outerRadius, double tpiMax,
                  const std::function<void(int32_t percent)>& progress = {});
// The Gaussian of each cell over the grid, its radius limited near the
// model's edge and its nodes without height; radius 0 leaves the grid.
bool LowPassFilterArray(Calc::TDoubleImageArray& grid, int32_t radius, TDem& dem);

}

// ---- Small knolls, depressions and single trees as point objects

class TKmd;
class TZelkObject;

// What a run extracts; the file names and the contour symbol are set by the
// caller before each run, the rest is the document's string 1086.
struct TDemExtractFeaturesRecord {
    QString FileNameDtm;
    QString FileNameDtmTpiSmoothed;   // empty: made from FileNameDtm
    QString FileNameDiff;
    int32_t ContourSymbolNumber = 999;   // the auxiliary contours of the temporary maps
    bool ExtractLandformFeatures = false;
    bool ExtractVegetationFeatures = false;
    int32_t SmallRisingSymbolNumber = 0;   // number × 1000
    int32_t SmallRisingMinHeight100 = 100;
    int32_t SmallDepressionSymbolNumber = 0;
    int32_t SmallDepressionMinDepth100 = 100;
    int32_t TreeSymbolNumber = 0;
    int32_t TreeMinHeight100 = 400;
};

namespace DemExtractFeatures {

// The limits of the running part: contour lengths in metres on the ground,
// the height margin in centimetres. Each part sets them at its start.
struct TRunValues {
    int32_t Lland = 32;
    int32_t Ltree = 48;
    int32_t Hm = 30;
};
TRunValues& RunValues();

// Told each step a part reaches ("(1)", "(2)", "(3)") with the part's name
// ("ExtractLandformFeatures", "ExtractVegetationFeatures"); may stay empty.
std::function<void(const QString& part, const QString& step)>& StepListener();

// ceil(10π) up to 100 cm, else ceil(√(cm / 100) × 10π); trees likewise with 15π up to 400 cm.
int32_t LandformLengthLimit(int32_t smallRisingMinHeight100);
int32_t TreeLengthLimit(int32_t treeMinHeight100);
// The landform contours' interval and margin (cm) for a grid.
struct TLandformContours {
    uint32_t Interval100 = 20;
    int32_t Margin100 = 30;
};
TLandformContours LandformContours(int32_t cellsize100, int64_t cellCount);
// The tree contours: interval and the range in cm.
struct TTreeContours {
    uint32_t Interval100 = 50;
    uint32_t Min100 = 100;
    uint32_t Max100 = 650;
};
TTreeContours TreeContours(int32_t treeMinHeight100);
// 200 div the cell size; 0 (no filter) above 2 m.
int32_t VegetationFilterRadius(int32_t cellsize100);

// Both parts on the current document; true unless the run failed as a whole.
bool Command(TDemExtractFeaturesRecord& r);
// Keeps only closed lines of the contour symbol of at most limit metres.
void OptimizeTmpFileForFeatureExtraction(TKmd& temp, const TDemExtractFeaturesRecord& r, int32_t limitMetres);
bool IsSmallRisingContour(const TKmd& doc, const TZelkObject& obj);
bool IsSmallDepressionContour(const TKmd& doc, const TZelkObject& obj);
bool IsTreeContour(const TKmd& doc, const TZelkObject& obj);
// Point objects into target from the contours of source and source's DEM.
void ExtractLandformFeaturesFromDtmContours(TKmd& source, TKmd& target, const TDemExtractFeaturesRecord& r);
void ExtractVegetationFeaturesFromDiffDemContours(TKmd& source, TKmd& target, const TDemExtractFeaturesRecord& r);
// The candidate rings the last extraction examined (benchmarks).
uint32_t LastCandidateCount();
// The settings of string 1086 of the DEM's document.
void LoadDataFromParameterStrings(TDemExtractFeaturesRecord& r, const TDem& dem);
void SaveDataInParamaterStrings(const TDemExtractFeaturesRecord& r, TDem& dem);

}
