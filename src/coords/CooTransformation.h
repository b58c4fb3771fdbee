// CooTransformation.h — the one crossing between WGS84 latitude, longitude
// and height and the easting and northing of a grid: datum shift, projection
// and local offset for a grid key, with the grid loaded once per key.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include <QString>

#include "coords/CooDatum.h"
#include "coords/CooProjection.h"
#include "coords/CooSys.h"
#include "coords/Scale.h"

// A recent GPS position for the real-time smoothing, in grid metres.
struct TGpsFilterEntry {
    double Easting = 0;
    double Northing = 0;
    double Height = 0;
    bool Valid = false;
};

class TCooTransformation {
public:
    TCooTransformation();

    // WGS84 to the grid of GridZone. Keys 1000 to 1999 have no grid: X is
    // the longitude and Y the latitude, as the inverse reads them. A height
    // above 1e8 m or below -1e8 m becomes 0. A projection failure that no
    // family handler takes raises EProjectionError.
    bool CalculateCoo(double LatWgs84, double LongWgs84, double HoeheWgs84, double& X, double& Y,
                      double& Z, int32_t GridZone, bool UseLocalOffset);
    // Height 0, the current document's key, no local offset; failures are reported.
    bool CalculateCoo(double LatWgs84, double LongWgs84, double& easting, double& northing);
    // Grid to WGS84; false when the datum shift moved the position by more than 1°.
    bool CalculateCooInverse(double X, double Y, double Z, double& LatWgs84, double& LongWgs84,
                             double& HoeheWgs84, int32_t GridZone);
    // From one grid into another through WGS84.
    bool CalculateGeographicTransformation(double oldX, double oldY, int32_t oldGridZone,
                                           double& newX, double& newY, int32_t newGridZone);
    bool CalculateGeographicTransformation(const TFPoint& oldPoint, int32_t oldGridZone,
                                           TFPoint& newPoint, int32_t newGridZone);

    // A map point of the current document as WGS84 text, 8 decimals, ".".
    QString GoogleCoordsLatLong(const TPoint& point);
    QString GoogleCoordsLongLat(const TPoint& point);
    void ZelktoWgs84(const TPoint& point, QString& longitude, QString& latitude);

    // Longitudes within ±180 and latitudes within ±90 after rounding; all zero is none.
    static bool IsWgs84BoundingBox(const TFRect& r);
    static bool IsWgs84Coordinate(double x, double y);

    void ResetGpsFilter();
    // Loads the row, datum and projection of a new key; the user-defined
    // grid (group 60) is loaded every time, its parameters change under one key.
    void LoadGridZone(int32_t GridZone);

    TGridItem Grid;
    std::unique_ptr<TDatum> Datum;
    std::unique_ptr<TDatum> dWgs84;
    std::unique_ptr<TProjection> Projection;
    std::vector<TGpsFilterEntry> aFilter;
    bool IsDatumNotWgs84 = false;
    int32_t OldGridZone = 0;

private:
    static bool IsNoDatumShift(const TDatum& datum);
    bool SkipsDatumShift() const;
    bool NoDatumShift = false;   // of Datum, found once per grid load
};

// The single instance every caller shares.
TCooTransformation& TheCooTransformation();
