// ExpWorldFile.cpp — the world file of the export rectangle.
#include "exchange/ExpWorldFile.h"

#include <cmath>

#include "coords/CooSys.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "exchange/Export.h"
#include "foundation/StringX.h"

namespace ExpWorldFile {

namespace {

constexpr double Rho = 0.017453292519943295;

}

bool WriteWorldFile(const QString& rasterFileName, const QString& worldFileExtension) {
    // The pixel size is in ground metres; the world file is in grid units.
    const double p = (CurrentKmd ? GetFloatField(CurrentKmd->ExportPar, 'i', 0) : 0)
        / CooSys::GetGridUnitLength(CurrentScaleCs().GridZone);
    const double alpha = CurrentScaleCs().RealWorldAngle * Rho;
    const TFPoint corner = Zelk2RealWorld(TPoint{ExportExtentRect.x1, ExportExtentRect.y2});
    const double c = std::cos(alpha), s = std::sin(alpha);
    return WorldFile::WriteWorldFile(rasterFileName, worldFileExtension, p * c, -p * s, -p * s, -p * c,
                                     corner.x + p / 2 * c - p / 2 * s, corner.y - p / 2 * s - p / 2 * c);
}

}
