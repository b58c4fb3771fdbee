// Tiff.h — TIFF and BigTIFF files (both byte orders, strips or tiles, every
// compression libtiff knows, fax included) as background maps, raster
// templates and layout images, placed by their GeoTIFF tags, a world file or
// their resolution.
#pragma once
#include <cstdint>
#include <vector>
#include <QString>

#include "document/Kmd.h"

class QIODevice;

namespace Tiff {

// What the first image directory says, as ReadTiffProperties fills it.
struct TTiffProperties {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t BitsPerSample = 1;
    int32_t SamplesPerPixel = 1;
    int32_t Compression = 1;
    int32_t Interpret = 0;               // PhotometricInterpretation
    int32_t FillOrder = 1;
    uint32_t nStrip = 0;
    uint32_t RowsPerStrip = 0;           // the image height when the file gives none
    std::vector<uint64_t> StripOffsets;
    std::vector<uint64_t> StripByteCounts;
    double XRes = 0;
    double YRes = 0;
    int32_t ResUnit = 0;                 // 0 when the file gives none
    int32_t Predictor = 1;
    int32_t SampleFormat = 0;
    double XPixelSize = 0;               // model units per pixel
    double YPixelSize = 0;
    double XCord = 0;                    // model position of the image centre
    double YCord = 0;
    double CordAngle = 0;                // radians, from a ModelTransformation
    bool IsTransparentColor = false;     // ExtraSamples says alpha
    TRasterTransparency Transparency;
    uint8_t Red[256] = {}, Green[256] = {}, Blue[256] = {};   // ColorMap, high bytes
    // Our own layouts cannot take the file: it goes through libtiff's RGBA
    // reading into a 24-bit raster.
    bool TryToReadTiffViaWic = false;
    int32_t T4Options = 0;
    uint32_t TileWidth = 0;
    uint32_t TileHeight = 0;
    std::vector<uint64_t> TileOffsets;
    std::vector<uint64_t> TileByteCounts;
    uint32_t TilesPerImage = 0;
    int32_t PlanarConfiguration = 1;
    int32_t GeoModelType = 0;            // GTModelTypeGeoKey: 1 projected, 2 geographic; 0 none
};

// Reads fileName (or stream, an embedded image, when given) into
// CurrentRaster. Mode 1 shows the georeference or resolution dialog and
// writes the placement and u, v into record; other modes keep the record's
// placement. Field i of record holds the four-sample choice (1 infrared,
// 2 plain colour) once asked. False when the file is refused, the user
// cancels or stops at Escape; the pixels are freed then.
bool LoadTiffBackgroundMap(QString& record, const QString& fileName, int mode, bool showProgress,
                           QIODevice* stream = nullptr);

// The header and the first image directory only, no pixels.
bool ReadTiffProperties(const QString& fileName, TTiffProperties& properties);

// A point in WGS84 degrees (longitude X, latitude Y) and pixel sizes in
// degrees become the current map's grid easting, northing and pixel sizes;
// anything else, or a failed transformation, stays as it is.
void CheckAndTransformWgs84Coords(double& X, double& Y, double& XPixelSize, double& YPixelSize);

// The four first bytes of a BigTIFF file ("II" or "MM", 43).
bool IsBigTiff(const uint8_t first[4]);

// Makes libtiff know the GeoTIFF tags (reading and writing); done by the
// readers themselves, callable by writers.
void InstallGeoTiffTags();

}
