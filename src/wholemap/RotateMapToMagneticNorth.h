// RotateMapToMagneticNorth.h — Map > Transform > Rotate Map to Magnetic
// North: the turn that makes the map's angle the grid magnetic angle of a
// place, and the turn itself with what it leaves in place.
#pragma once
#include <cstdint>

class TKmd;

namespace RotateMapToMagneticNorth {

// A document is open with real-world coordinates and a grid.
bool IsFunctionEnabled();
// The grid magnetic angle rounded to 0.1°, less the present map angle.
double Proposal(double gridMagneticAngle, double realWorldAngle);
// The WGS84 place at the centre of the document's view.
bool ViewCentre(TKmd& kmd, double& latitude, double& longitude);

struct TOptions {
    bool KeepLayoutObjects = true;
    bool KeepImageObjects = true;
    bool KeepObjectsOfSelectedSymbols = false;
};
// Turns the map by angle degrees like Rotate map, north-oriented symbols
// keeping their angle; false when the user declined the out-of-area question.
bool Rotate(TKmd& kmd, double angle, const TOptions& options);

}
