// DemImportWgs84.h — what the readers of geographic elevation files share:
// a map grid to project into, and WGS84 positions made into points of the
// map's grid in centimetres.
#pragma once
#include <cstdint>
#include <QString>

#include "coords/CooTransformation.h"
#include "terrain/DemImport.h"
#include "terrain/DemImportAscii.h"

namespace DemImportWgs84 {

// True when the map has a grid to project into. Interactively the
// coordinate-system chooser runs first on a map without one; an unattended
// run, or a chooser left without a grid, fails with a message naming reader.
bool EnsureMapGrid(const QString& reader);

// Projects WGS84 positions into the current map's grid.
class TProjector {
public:
    TProjector();
    // False when the position cannot be projected.
    bool Project(double latitude, double longitude, double& easting, double& northing);
    int32_t GridZone() const { return Zone; }

private:
    TCooTransformation Transformation;
    int32_t Zone;
};

// The point of a grid position (metres) and a height (cm); false when it
// lies outside the extent of options or outside what a point list holds.
bool MakePoint(double easting, double northing, int64_t height100, const DemImportAscii::TReadOptions& options,
               TPointRecord& point);

}
