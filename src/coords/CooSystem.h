// CooSystem.h — the model half of the coordinate-system chooser: the last
// geographic position converted or imported, and its grid coordinates, from
// which the chooser and the GPS offset dialog propose a zone or an offset.
#pragma once
#include <cstdint>
#include <functional>

#include "devices/GpsSys.h"

namespace CooSystem {

// X longitude, Y latitude in degrees, on the datum of the grid converted into.
extern TGpsPoint GpsRefPtWgs;
// X easting, Y northing in metres.
extern TGpsPoint GpsRefPtLocal;

// Both exactly 0 changes nothing; otherwise each value is kept only when it
// lies in its range, independently of the other.
void SetGpsRefPtGlobal(double Lat, double Long);
double GetGpsRefPtGlobalLat();
double GetGpsRefPtGlobalLong();
void SetGpsRefPtLocal(double X, double Y);
double GetGpsRefPtLocalX();
double GetGpsRefPtLocalY();

// The chooser, run for a key of the caller: true with the chosen key. The
// chooser dialog installs the hook; without it nothing is chosen.
inline std::function<bool(int32_t& GridZone)> CommandGetNewCoordinateSystemHook;
bool CommandGetNewCoordinateSystem(int32_t& GridZone);

}
