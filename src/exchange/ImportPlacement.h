// ImportPlacement.h — the placement a user types for an imported file: the
// map's real-world offset, angle and scale.
#pragma once
#include <QString>

class TScaleAndCooSystem;

namespace ImportPlacement {

// Each offset that reads as a whole number replaces the map's; the angle is
// taken modulo 360 into 0..360, the scale only when it is above zero.
void ApplyOffsetAngleScale(TScaleAndCooSystem& cs, const QString& easting, const QString& northing, double angle,
                           double mapScale);

}
