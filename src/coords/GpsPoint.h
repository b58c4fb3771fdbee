// GpsPoint.h — a position as the GPS parts and the coordinate-system chooser
// keep it.
#pragma once

// A position: longitude and latitude in degrees, or easting and northing.
struct TGpsPoint {
    double X = 0;
    double Y = 0;
    double Z = 0;
};
