// ImportPlacement.cpp — the placement a user types for an imported file.
#include "exchange/ImportPlacement.h"

#include <cmath>

#include "coords/ScaleAndCooSystemSys.h"

namespace ImportPlacement {

// An offset text that does not read as an int, such as "12.5" or a blank one, leaves that offset
// of the map as it was.
void ApplyOffsetAngleScale(TScaleAndCooSystem& cs, const QString& easting, const QString& northing, double angle,
                           double mapScale) {
    bool ok = false;
    const int x = easting.trimmed().toInt(&ok);
    if (ok)
        cs.RealWorldOfsX = x;
    const int y = northing.trimmed().toInt(&ok);
    if (ok)
        cs.RealWorldOfsY = y;
    // std::fmod keeps the sign of the angle: 725 gives 5, but -90 stays -90 and is lifted to 270
    // below.
    double a = std::fmod(angle, 360.0);
    if (a < 0)
        a += 360;
    cs.RealWorldAngle = a;
    if (mapScale > 0)
        cs.MapScale = mapScale;
}

}
