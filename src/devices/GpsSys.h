// GpsSys.h — small pieces the GPS parts share: a position record, the
// drawing-area test for real map coordinates and texts for degrees.
#pragma once
#include <QString>

// A position: longitude and latitude in degrees, or easting and northing.
struct TGpsPoint {
    double X = 0;
    double Y = 0;
    double Z = 0;
};

// Both real map coordinates within the drawing area, bounds included; NaN is outside.
bool CheckFPointInsideDrawingArea(double x, double y);

// Degrees, minutes and seconds with the given decimals of the seconds (locale
// decimal separator): wide "47°  30'  0.00"", else "47°30'0.00"". A negative
// value gives negative parts.
QString DegToDegMinSecText(double degrees, int decimals, bool wide);
