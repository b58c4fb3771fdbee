// DemCreateHillshading.h — hill shading: each cell's grey from the angle
// between its surface normal and the light, one light or four, optionally
// resampled to another pixel size; written as a JPEG or GeoTIFF with a
// world file and shown as a background map.
#pragma once
#include <cstdint>
#include <functional>
#include <QString>

#include "geometry/CalcColors.h"

class QImage;
class TDem;

struct TDemCreateHillShadingRecord {
    TDem* Dem = nullptr;   // not owned
    bool IsShadingMethode1 = true;   // slope shading; false: combined with oblique light
    bool IsResolutionCellSize = true;
    double Resolution = 1.0;   // metres a pixel
    int32_t InterpolationMode = 4;   // the order of the eight resampling modes
    bool IsDirectionAzimuth = true;   // false: four lights
    int32_t Azimuth = 315;   // degrees clockwise from grid north, where the light comes from
    int32_t Declination = 45;   // degrees above the horizon
    int32_t Exaggeration = 4;
    bool LoadAsBackgroundMap = true;
    QString Filename;
    // Told 0..100 as the rows are shaded; optional.
    std::function<void(int32_t percent)> Progress;
    // Asked once the image is written whole, before it takes its name (the
    // model it was made from may still be on its way to the disk); false
    // keeps the file that was there and tells nothing more. Optional.
    std::function<bool()> BeforeNaming;

    // Writes the image and its world file; loads it as a background map when asked.
    bool Command();
    // The shaded (and resampled) 8-bit grey image; false after a reported fault.
    bool CalculateHillshading(QImage& bitmap) const;
    void LoadDataFromParameterStrings();
    void SaveDataInParamaterStrings();
    // The output pixel size: the cell size unless resampled.
    double PixelSize() const;
};

namespace DemCreateHillshading {

// Rise per metre towards east (gx) and south (gy) by central differences;
// a missing border neighbour is the cell itself. False without a cell size.
bool GetGradient(const TDem& dem, int32_t row, int32_t col, double& gx, double& gy);
// The grey of one gradient under the record's light.
uint8_t ShadeGrey(const TDemCreateHillShadingRecord& r, double gx, double gy);
// The whole grid, row 0 north, four-light greys stretched.
bool ShadeGrid(const TDemCreateHillShadingRecord& r, Calc::TByteImageArray& greys);
// The same into rows of stride bytes at bits.
bool ShadeImage(const TDemCreateHillShadingRecord& r, uint8_t* bits, size_t stride);

enum class TResampler { Nearest, Bilinear, Bicubic };
// The resampler standing in for each of the eight modes.
TResampler ResamplerOf(int32_t interpolationMode);
// Draws width × height source greys scaled and centred into newWidth ×
// newHeight (white outside the drawn rectangle).
void ResampleGreys(const uint8_t* source, int32_t width, int32_t height, uint8_t* target, int32_t newWidth,
                   int32_t newHeight, TResampler resampler, size_t sourceStride = 0);
// The largest side a resampled image may have (that of a JPEG).
constexpr int32_t MaxResampledSide = 65500;
// ".jpg" or ".jpeg" in any case.
bool IsJpegName(const QString& fileName);

}
