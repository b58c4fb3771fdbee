// CooProjection.h — the transverse Mercator family: geographic coordinates on a
// grid's ellipsoid to plane coordinates and back, before the grid's scale
// factor and false origin are applied.
#pragma once

namespace CooProjection {

// The ellipsoid and origin a transverse Mercator conversion reads.
struct TTransverseMercatorContext {
    double AxisA = 0;             // semi-major axis, metres
    double AxisB = 0;             // semi-minor axis, metres
    double Lat0 = 0;              // latitude of origin, degrees
    double CentralMeridian = 0;   // degrees
};

// Latitude and longitude in radians. The longitude difference is not reduced
// into ±π. On failure (a sphere, a point that overflows) the report is shown
// and both outputs become 0.
void TransverseMercatorProjection(const TTransverseMercatorContext& c, double phi, double lambda,
                                  double& x, double& y);
// The inverse of a point already divided by the scale factor.
void TransverseMercatorProjectionInverse(const TTransverseMercatorContext& c, double x, double y,
                                         double& phi, double& lambda);

}
