// DemImportTiff.h — elevation rasters in TIFF files (8-, 16- and 32-bit
// integers, 32- and 64-bit floats) with a georeference (GeoTIFF tags or a
// world file): a raster on the map's grid goes straight into the model, any
// other becomes one point per pixel centre, carried into the map's grid from
// the system the file names.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <vector>
#include <QString>

#include "terrain/DemImport.h"
#include "terrain/DemImportAscii.h"

class TDem;

namespace DemImportTiff {

// The decoded first image: the first sample of each pixel, row 0 north and
// column 0 west (a south-up or east-to-west file is turned as it is read).
struct TFloatRaster {
    int32_t Width = 0, Height = 0;
    std::vector<double> Samples;
    bool HasNoData = false;
    double NoData = 0;   // the GDAL_NODATA tag's value
    // The first band's scale and offset (the GDAL_METADATA tag): a height is
    // sample * Scale + Offset, in the vertical unit; no data is the stored value.
    double Scale = 1, Offset = 0;
    // Metres in one unit of the heights (VerticalUnitsGeoKey, or GDAL's unit
    // type); 0 for a unit the program cannot convert, named in VerticalUnitName.
    double VerticalMetres = 1;
    QString VerticalUnitName;
    // The georeference in the file's own units (degrees or metres).
    bool HasGeoreference = false;
    // West and North are the first pixel's outer corner, for point rasters too.
    double West = 0, North = 0, XPixelSize = 0, YPixelSize = 0;
    // A rotated raster: the file position of the outer corner of pixel
    // (column, row), as stored, is (M[0] + column M[1] + row M[2],
    // M[3] + column M[4] + row M[5]). West to YPixelSize are then unset.
    bool Rotated = false;
    double Matrix[6] = {};
    // The file's rows run south to north, its columns east to west.
    bool FlipRows = false, FlipColumns = false;
    // The GeoKeys: model type (1 projected, 2 geographic), raster type
    // (1 pixel is area, 2 pixel is point) and the systems' EPSG codes; 0 where absent.
    int32_t ModelType = 0, RasterType = 0, GeographicCode = 0, ProjectedCode = 0;
    // Every key of the directory held in the directory itself, and the
    // double-valued ones (the parameters of a system without a code).
    std::map<uint16_t, int32_t> ShortKeys;
    std::map<uint16_t, std::vector<double>> DoubleKeys;
    uint16_t SampleFormat = 0, BitsPerSample = 0;
};

constexpr int32_t RasterPixelIsPoint = 2;

// The most nodes an elevation raster may give the model: a 12,000-node
// square, far above a 200 MB GeoTIFF. Larger rasters are refused before any
// memory is taken, whatever the size of their file.
inline uint64_t MaxSamples = 150000000;

// The raster lies in degrees: the GeoKeys' model type where the file has
// one, else both corners are WGS84 positions and both pixel sizes below 0.001.
bool IsGeographicRaster(const TFloatRaster& raster);
// True when the first image holds heights: one sample of signed 8-, 16- or
// 32-bit integers, unsigned 16- or 32-bit integers, or 32- or 64-bit floats.
// Unsigned bytes are a picture.
bool IsElevationTiff(const QString& fileName);
// Decodes the samples (strips or tiles, either byte order, every compression
// and predictor libtiff knows); empty when done, else why not.
QString ReadFloatTiff(const QString& fileName, TFloatRaster& raster);
// The raster lies in degrees: both corners are WGS84 positions and both
// pixel sizes below 0.001.
bool IsGeographic(const TFloatRaster& raster);
// The raster's heights in data: a raster on the map's grid as one grid
// raster (data.Rasters) when gridRaster allows it, else the points of every
// pixel centre with a height (NaN, the no-data value and -9999 give none).
// cellsize100: Round((dx + dy) * 50) of the pixel size in metres.
bool CommandAnalyze(const QString& fileName, TDemAsciiData& data, const DemImportAscii::TReadOptions& options,
                    int32_t& cellsize100, bool& projected, bool gridRaster = false);
// The grid rasters of data made into points, for a model that is not built
// on their grid.
void GridRastersToPoints(TDemAsciiData& data);
// The extent of the pixel centres and the heights of the grid rasters of
// data, widened into e0 ... z1.
void ExtentOfGridRasters(const TDemAsciiData& data, int64_t& e0, int64_t& e1, int64_t& n0, int64_t& n1, int64_t& z0,
                         int64_t& z1, uint64_t& count);
// True when data holds one grid raster and no points, and the raster's
// pixels are the nodes of the model of header h, one for one.
bool IsTheModelsGrid(const TDemHeader& h, const TDemAsciiData& data);
// The heights of the grid rasters written into the model's nodes (a node a
// pixel centre falls into, as the grid import places points). A raster that
// is the model's grid lends its heights to the model instead, without a copy.
bool ImportGridRasters(TDem& dem, TDemAsciiData& data, const std::function<void(int32_t)>& progress = {});
// Each node inside a warped raster takes the height of the pixel that holds
// its position; a node in a pixel without height has none, even where an
// earlier pass gave it one (a later raster's height wins over an earlier
// one's hole). Nodes left out at or below 0 m are counted in a warning.
void ImportWarpedRasters(TDem& dem, const TDemAsciiData& data, const std::function<void(int32_t)>& progress = {});
// Heights lent to the model given back to their raster, so that the model
// can be built again from the same analysis.
void ReturnGridRaster(TDem& dem, TDemAsciiData& data);

}
