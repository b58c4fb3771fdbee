// ScaleAndCooSystem.h — the map's scale and coordinate system; so far only what the document asks of it.
#pragma once
#include <cmath>
#include <cstdint>
#include <QString>
#include "document/MapCoordinate.h"

class TKmd;

class TScaleAndCooSystem {
public:
    explicit TScaleAndCooSystem(TKmd* owner) : Kmd(owner) {}
    TKmd* Kmd;
    QString ParameterString;                  // type 1039
    QString UserDefinedCoordinateSystemPs;    // type 1053
    double MapScale = 15000;
    int32_t GridZone = 0;
    bool IsRealWorldCord = false;
    double RealWorldOfsX = 0;
    double RealWorldOfsY = 0;
    double RealWorldAngle = 0;                // degrees
    double RealWorldGridDistance = 0;

    void LoadDataFromParameterStrings() {}
    bool IsGridZoneValid(bool /*AsSecondary*/) { return true; }
    // A map coordinate without flags to real-world easting and northing.
    bool Zelk2RealWorld(const TPoint& p, double& east, double& north) const
    {
        double x = p.x / 25600000.0 * MapScale;
        double y = p.y / 25600000.0 * MapScale;
        if (RealWorldAngle != 0) {
            const double a = RealWorldAngle * M_PI / 180.0;
            const double rx = x * std::cos(a) - y * std::sin(a);
            y = y * std::cos(a) + x * std::sin(a);
            x = rx;
        }
        east = x + RealWorldOfsX;
        north = y + RealWorldOfsY;
        return true;
    }
};
