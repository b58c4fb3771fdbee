// DemImportTiff.h — elevation rasters in TIFF files with 32-bit float
// samples and a georeference (GeoTIFF tags or a world file): one point per
// pixel centre, projected into the map's grid from degrees, or kept with the
// raster's own pixel size as the model's cell size.
#pragma once
#include <cstdint>
#include <vector>
#include <QString>

#include "terrain/DemImport.h"
#include "terrain/DemImportAscii.h"

namespace DemImportTiff {

// The decoded first image: the first sample of each pixel, row 0 north.
struct TFloatRaster {
    int32_t Width = 0, Height = 0;
    std::vector<float> Samples;
    bool HasNoData = false;
    double NoData = 0;   // the GDAL_NODATA tag's value
    // The georeference in the file's own units (degrees or metres).
    bool HasGeoreference = false;
    // West and North are the first pixel's outer corner, for point rasters too.
    double West = 0, North = 0, XPixelSize = 0, YPixelSize = 0;
    // The GeoKeys: model type (1 projected, 2 geographic), raster type
    // (1 pixel is area, 2 pixel is point) and the systems' EPSG codes; 0 where absent.
    int32_t ModelType = 0, RasterType = 0, GeographicCode = 0, ProjectedCode = 0;
};

constexpr int32_t RasterPixelIsPoint = 2;

// Rasters above this many samples are refused before any memory is taken.
inline uint64_t MaxSamples = uint64_t(1) << 31;

// The raster lies in degrees: the GeoKeys' model type where the file has
// one, else both corners are WGS84 positions and both pixel sizes below 0.001.
bool IsGeographicRaster(const TFloatRaster& raster);
// True when the first image holds 32-bit floating-point samples.
bool IsFloatTiff(const QString& fileName);
// Decodes the samples (strips or tiles, every compression and predictor
// libtiff knows); empty when done, else why not.
QString ReadFloatTiff(const QString& fileName, TFloatRaster& raster);
// The raster lies in degrees: both corners are WGS84 positions and both
// pixel sizes below 0.001.
bool IsGeographic(const TFloatRaster& raster);
// The points of every pixel centre with a height (NaN, the no-data value
// and -9999 give none). cellsize100: Round((dx + dy) * 50) of the pixel
// size in metres.
bool CommandAnalyze(const QString& fileName, TDemAsciiData& data, const DemImportAscii::TReadOptions& options,
                    int32_t& cellsize100, bool& projected);

}
