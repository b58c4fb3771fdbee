// DemCalculateSlope.h — slope and aspect of the elevation model by Horn's
// method, compass sector bits, and the slope product: a grey GeoTIFF in which
// steep ground is dark, optionally with cliffs taken from its black cells.
#pragma once
#include <cstdint>
#include <functional>
#include <QString>

#include "geometry/CalcColors.h"
#include "terrain/ExtractFeaturesParameters.h"

class TDem;

namespace DemCalculateSlope {

// Horn gradient of a cell (heights per ground distance); gx grows east, gy south.
bool GetGradientXY(const TDem& dem, int32_t col, int32_t row, double& gx, double& gy);
// Radians; false when it cannot be computed.
bool GetSlopeGradient(const TDem& dem, int32_t col, int32_t row, double& slope);
// Degrees clockwise from grid north of the descent, -1 for a flat cell.
bool GetAspect(const TDem& dem, int32_t col, int32_t row, double& aspect);
uint8_t GetAspectSectorBit(double degrees);
// angle: radians counter-clockwise from east in -pi..pi.
uint8_t GetAngleSectorBit(double angle);
// Continuous greys 255 (flat) to 51 at the threshold, or black and white;
// black above the threshold. progress gets 0..100 before each block of rows.
bool GetSlopeGradientArray(const TDem& dem, bool continuous, int32_t continuousDeg, int32_t blackWhiteDeg,
                           Calc::TByteImageArray& raster, const std::function<void(int32_t)>& progress = {});

}

// The settings and run of the slope product.
struct TDemCreateSlopeGradientRecord {
    TDem* Dem = nullptr;   // not owned
    bool IsContinuousMethode = true;
    int32_t ContinuousDeg = 45;
    int32_t BlackAndWhiteDeg = 45;
    bool LoadAsBackgroundMap = true;
    bool ExtractCliffFeatures = false;
    int32_t CliffMinArea = 3;
    int32_t CliffMinLength = 3;
    TDem* CliffDem = nullptr;
    int32_t CliffAreaSym = 0, CliffLineSym = 0, CliffLineSymHigh = 0;
    QString Filename;
    // Told the step's percentage and caption; optional.
    std::function<void(int32_t percent)> Progress;
    std::function<void(const QString& caption)> Caption;

    // Writes the raster and its world file; loads it as a background map when asked.
    bool CalculateSlope();
    // The cliffs of the black cells of the smoothed model's slope raster.
    bool ExtractCliffFeaturesFromSlope();
    void LoadDataFromParameterStrings();
    void SaveDataToParameterStrings();
};

namespace DemCalculateSlope {

// The parameters the cliff extraction hands to the raster feature extraction.
struct TCliffParameters {
    int32_t FilterRadius = 0;   // low-pass radius before the slope
    int32_t PixelSize100 = 0;   // one pixel on the map, 0.01 mm
    int32_t MinArea = 0;
    int32_t MinLength = 0;
    int32_t Tolerance = 0;
};
TCliffParameters CliffParameters(int32_t cellsize100, double mapScale, int32_t minAreaPixels, int32_t minLengthPixels);

// The course setting's feature extraction from a raster, which it installs
// (InstallCourseTerrainHooks): the cliffs of the slope raster's black pixels
// in the current document, the raster and its world file deleted on every
// path. While it is not installed no cliffs are made.
inline std::function<bool(const ExtractFeaturesFromRaster::TExtractFeaturesParameters&)> ExtractCliffFeaturesHook;

}
