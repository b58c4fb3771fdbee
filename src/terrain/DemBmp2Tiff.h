// DemBmp2Tiff.h — rasters computed from elevation models and background maps
// written as images the program loads again as background maps: 1-bit PNG
// files and uncompressed GeoTIFF files, each with a world file.
#pragma once
#include <functional>
#include <QString>

#include "geometry/CalcColors.h"

class QIODevice;
class QImage;
class TDem;

namespace DemBmp2Tiff {

// A 1-bit image, index 0 black and 1 white; sized when width or height is above 0.
void Init1bitBmp(QImage& bitmap, int width, int height);
// An 8-bit image with the 256 greys as its palette.
void Init8bitGrayscaleBmp(QImage& bitmap, int width, int height);
// Black where the raster is true.
void Fill1bitBmp(QImage& bitmap, const Calc::TBooleanImageArray& raster);
void Fill8bitGrayscaleBmp(QImage& bitmap, const Calc::TByteImageArray& raster);

// The TIFF of the bitmap: 1 bit, 8-bit palette or RGB (24 or 32 bits, the
// fourth byte dropped), one strip, pixel size p metres, raster point (0, 0)
// at (x, y). False with fault set for an image of another depth.
bool WriteGeoTiffToStream(QIODevice& out, const QImage& bitmap, double p, double x, double y, QString& fault);
// Writes the file whole or leaves what was there; false on a fault, reported.
// A beforeNaming given is asked once the written file is whole and before it
// takes the name: false leaves what was there (and is not logged).
bool WriteGeoTiff(const QString& fileName, const QImage& bitmap, double p, double x, double y,
                  const std::function<bool()>& beforeNaming = {});
// Placed on the elevation model: the tie point is the outer corner of its top-left cell.
bool SaveGeoTiffForDem(const QString& fileName, const QImage& bitmap, const TDem& dem);
// Placed by a background map's parameter string (centre x, y and pixel size u, v in mm).
bool SaveGeoTiffForRaster(const QString& fileName, const QImage& bitmap, const QString& parameterString);

// A ".png" beside fileName with a ".pgw" world file on the elevation model.
bool CopyBooleanArrayTo1bitPng(const Calc::TBooleanImageArray& raster, const TDem& dem, const QString& fileName);
// As above; the world file is copied from the raster the string names (when it names one).
bool CopyBooleanArrayTo1bitPng(const Calc::TBooleanImageArray& raster, const QString& sourceParameterString,
                               const QString& fileName);
// An 8-bit grey TIFF at fileName with a ".tfw" world file on the elevation model.
bool CopyByteArrayTo8bitGrayscaleTiff(const Calc::TByteImageArray& raster, const TDem& dem, const QString& fileName);
bool CopyByteArrayTo8bitGrayscaleTiff(const Calc::TByteImageArray& raster, const QString& sourceParameterString,
                                      const QString& fileName);

}
