// GeoTransformCommands.h — the magnetic declination button of the scale
// dialog and the Map menu's Rotate to Magnetic North and Change Coordinate
// System, installed with what they reach of the interface.
#pragma once

namespace GeoTransformCommands {

void Install();
void Uninstall();

}
