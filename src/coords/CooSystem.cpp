// CooSystem.cpp — the GPS reference points.
#include "coords/CooSystem.h"

namespace CooSystem {

TGpsPoint GpsRefPtWgs;
TGpsPoint GpsRefPtLocal;

void SetGpsRefPtGlobal(double Lat, double Long) {
    if (Lat == 0 && Long == 0)
        return;
    if (Long >= -180 && Long <= 180)
        GpsRefPtWgs.X = Long;
    if (Lat >= -90 && Lat <= 90)
        GpsRefPtWgs.Y = Lat;
}

double GetGpsRefPtGlobalLat() { return GpsRefPtWgs.Y; }
double GetGpsRefPtGlobalLong() { return GpsRefPtWgs.X; }

void SetGpsRefPtLocal(double X, double Y) {
    GpsRefPtLocal.X = X;
    GpsRefPtLocal.Y = Y;
}

double GetGpsRefPtLocalX() { return GpsRefPtLocal.X; }
double GetGpsRefPtLocalY() { return GpsRefPtLocal.Y; }

bool CommandGetNewCoordinateSystem(int32_t& GridZone) {
    return CommandGetNewCoordinateSystemHook && CommandGetNewCoordinateSystemHook(GridZone);
}

}
