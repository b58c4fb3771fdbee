/*
 * Writes the world file of a raster whose pixels match the model's nodes, anchored at its
 * north-west corner; the negative row step makes rows run southward.
 */
#include "terrain/DemWorldFile.h"

#include "background/WorldFile.h"
#include "terrain/Dem.h"

namespace DemWorldFile {

bool WriteDemWorldFile(const QString& rasterFileName, const QString& worldFileExtension, const TDem& dem) {
    const TDemHeader& h = dem.Header;
    return WorldFile::WriteWorldFile(rasterFileName, worldFileExtension, h.Cellsize100 / 100.0, 0, 0,
                                     -h.Cellsize100 / 100.0, h.EastingMin100 / 100.0, h.NorthingMax100 / 100.0);
}

}
