// DemWorldFile.h — the world file of a raster made cell for cell from an
// elevation model.
#pragma once
#include <QString>

class TDem;

namespace DemWorldFile {

// One pixel per node of the elevation model, north up.
bool WriteDemWorldFile(const QString& rasterFileName, const QString& worldFileExtension, const TDem& dem);

}
