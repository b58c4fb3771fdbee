// DemProductRaster.h — what the elevation products share: the check that
// there is a grid to make them of, and, when they put a raster under the
// drawing, letting go of the file's loaded background map before it is
// replaced, and showing the new file.
#pragma once
#include <cstdint>
#include <functional>
#include <QString>

class QImage;
class TDem;
class TKmd;

namespace DemProductRaster {

// Whether dem holds a grid to make a product of; when not, an error box
// under the product's name says that no DEM is loaded.
bool CheckGridLoaded(const TDem* dem, const QString& product);
// The image a product paints over dem's grid, a pixel a node: 8-bit grey
// or RGB32; false, with fault, when the model holds no grid or the raster
// does not fit into memory.
bool MakeGridImage(const TDem& dem, bool grey, QImage& image, QString& fault);
// Reads a product's settings from their string in dem (ps): nothing without
// a model; a fault is an internal error of where.
void ReadSettings(const TDem* dem, QString TDem::*ps, const QString& where,
                  const std::function<void(const QString& ps)>& read);
// A product is made on an open map only, from a loaded grid (else as above).
bool CanMakeProduct(const TDem* dem, const QString& product);

// The current document's background map of fileName is unloaded (it stays
// listed), so that the file can be written anew.
void ReleaseBackgroundMapOf(const QString& fileName);
// Adds or moves fileName to the top of the current document's background
// maps, visible; failures are reported under where.
bool ShowAsBackgroundMap(const QString& fileName, const QString& where);
// A product's raster written, and its world file (worldFileWritten; a
// failed one is an internal fault under worldFileWhere, and ends it):
// progress at 100 and, when load asks for it, fileName shown as background
// map (failures under where).
bool FinishRaster(bool worldFileWritten, const QString& worldFileWhere,
                  const std::function<void(int32_t percent)>& progress, bool load, const QString& fileName,
                  const QString& where);

}
