// ExtractFeaturesParameters.h — what a feature extraction from a raster is
// given: the slope product hands its cliffs' raster to the course setting's
// extraction with these.
#pragma once
#include <cstdint>
#include <functional>
#include <QString>

namespace ExtractFeaturesFromRaster {

// A feature extraction from a raster into the current document.
struct TExtractFeaturesParameters {
    QString RasterFile;     // removed with its world file once read
    QString TemplateFile;   // the symbols added when the map lacks them
    int32_t PixelSize100 = 0;
    int32_t MinArea = 0;
    int32_t MinLength = 0;
    int32_t Tolerance = 0;
    int32_t AreaSym = 0, LineSym = 0, HighLineSym = 0;
    std::function<void(int32_t percent)> Progress;
};

}
