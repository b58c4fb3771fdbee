// DemCreateHypsometricMap.h — the hypsometric map: every cell of an
// elevation model coloured by its height (a grey ramp, one of six colour
// ramps, or grey bands of a fixed interval), written as a GeoTIFF with a
// world file and shown as a background map.
#pragma once
#include <cstdint>
#include <functional>
#include <QString>

class QImage;
class TDem;

// Ramp types of the "Color ramp" group.
enum TDemColorRampType : int32_t {
    crtGrayscale = 0,
    crtRedGreenBlue = 1,
    crtRedYellowGreen = 2,
    crtRedYellowBlue = 3,
    crtBrownYellowGreen = 4,
    crtBrownYellow = 5,
    crtRedYellow = 6,
    crtGrayscaleInterval = 7,
};

struct TDemCreateHypsometricMapRecord {
    TDem* Dem = nullptr;   // not owned
    int32_t ColorRampType = crtRedYellowBlue;
    int32_t GrayScaleInterval = 100;   // metres, the band height of type 7
    bool LoadAsBackgroundMap = true;
    bool UseWhiteColor = false;   // height 0 white (colour ramps only)
    QString Filename;
    // Told 0..100 before each row; optional.
    std::function<void(int32_t percent)> Progress;

    // Writes the raster and its ".tfw"; loads it as a background map when asked.
    bool Command();
    void LoadDataFromParameterStrings();
    void SaveDataToParameterStrings();
};

namespace DemCreateHypsometricMap {

// The raster of the record's settings over dem: 8-bit greys for types 0 and
// 7, 32-bit RGB for the ramps. False with fault set when it cannot be made
// (a zero band interval, no memory).
bool BuildHypsometricImage(const TDem& dem, int32_t colorRampType, int32_t grayScaleInterval, bool useWhiteColor,
                           QImage& image, QString& fault, const std::function<void(int32_t)>& progress = {});

}
