// CooProjection.h — the projection step between geographic coordinates on a
// grid's own ellipsoid and the plane coordinates of the grid: the dispatcher
// TProjection, the transverse and spherical Mercator families, and the grid
// search that families without a closed inverse share.
#pragma once
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <QString>

#include "coords/CooProjectionNational.h"
#include "coords/CooSys.h"

class TEllipsoid;

// A projection failure that no family handler takes: it leaves the
// conversion and reaches the caller.
class EProjectionError : public std::runtime_error {
public:
    explicit EProjectionError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

namespace CooProjection {

constexpr double DegToRad = 0.017453292519943295;

// The ellipsoid and origin a transverse Mercator conversion reads.
struct TTransverseMercatorContext {
    double AxisA = 0;             // semi-major axis, metres
    double AxisB = 0;             // semi-minor axis, metres
    double Lat0 = 0;              // latitude of origin, degrees
    double CentralMeridian = 0;   // degrees
};

// What the series derive from the context, worked out once per grid load:
// Krüger's series in the third flattening n to n⁶, which hold to well below a
// millimetre 30° and more from the central meridian, both ways.
struct TTransverseMercatorTerms {
    double a = 0, e = 0, e2 = 0;
    double A = 0, invA = 0;               // rectifying radius and its inverse
    double alpha[6] = {}, beta[6] = {};   // forward and inverse coefficients
    // Conformal minus geodetic latitude and back as sine series in twice the
    // latitude, taken from the exact functions once per load.
    double toConformal[8] = {}, toGeodetic[8] = {};
    // The same four series as sin 2x times a polynomial in cos 2x, power
    // coefficients (evaluated in few steps, where the recurrences take one a term).
    double alphaPoly[6] = {}, betaPoly[6] = {}, toConformalPoly[8] = {}, toGeodeticPoly[8] = {};
    double m0 = 0;                        // meridian arc of the latitude of origin
    double lambda0 = 0;                   // radians
    bool Valid = false;                   // false on a sphere or without an ellipsoid
};
TTransverseMercatorTerms PrepareTransverseMercator(const TTransverseMercatorContext& c);

// Latitude and longitude in radians, k0 = 1. The longitude difference is
// brought into ±π, so zones 1 and 60 project points across the antimeridian.
// On failure (a sphere, a point that overflows) the report is shown and both
// outputs become 0.
void TransverseMercatorProjection(const TTransverseMercatorTerms& t, double phi, double lambda,
                                  double& x, double& y);
void TransverseMercatorProjection(const TTransverseMercatorContext& c, double phi, double lambda,
                                  double& x, double& y);
// The inverse of a point already divided by the scale factor.
void TransverseMercatorProjectionInverse(const TTransverseMercatorTerms& t, double x, double y,
                                         double& phi, double& lambda);
void TransverseMercatorProjectionInverse(const TTransverseMercatorContext& c, double x, double y,
                                         double& phi, double& lambda);

// Web map grids, on a sphere whose half circumference is 20037508.34 m.
void SphericalMercator(double phi, double lambda, double& x, double& y);
void SphericalMercatorInverse(double x, double y, double& phi, double& lambda);

// The grid search starts with steps of 5°, held at single precision.
constexpr double GridSearchFirstStep = 0.0872664600610733;
// Distances below this count as a hit.
constexpr double GridSearchHitDistance = 1e-8;

// Finds (phi, lambda), in radians, whose forward (the family formula alone)
// lands on (x, y): the best of four corners moves half a step, the step
// shrinks by 0.9, until it is below minStep or maxCount evaluations are
// counted. Also searches when x or y is 0, which the first form of this
// search skipped, returning 0°, 0° for points on a false-origin line.
template <class TForward>
void GridSearchInverse(TForward&& forward, double x, double y, double phiStart, double lambdaStart,
                       double minStep, int maxCount, double& phi, double& lambda) {
    double p = phiStart, l = lambdaStart;
    double s = GridSearchFirstStep;
    int count = 0;
    auto distance = [&](double cp, double cl) {
        double fx = 0, fy = 0;
        forward(cp, cl, fx, fy);
        const double d = std::hypot(fx - x, fy - y);
        return d < GridSearchHitDistance ? 0.0 : d;
    };
    for (;;) {
        const double d1 = distance(p - s, l - s);
        const double d2 = distance(p - s, l + s);
        const double d3 = distance(p + s, l - s);
        const double d4 = distance(p + s, l + s);
        // Equal smallest distances apply more than one move; NaN compares false.
        if (d1 <= d2 && d1 <= d3 && d1 <= d4) { p -= s / 2; l -= s / 2; }
        if (d2 <= d1 && d2 <= d3 && d2 <= d4) { p -= s / 2; l += s / 2; }
        if (d3 <= d1 && d3 <= d2 && d3 <= d4) { p += s / 2; l -= s / 2; }
        if (d4 <= d1 && d4 <= d2 && d4 <= d3) { p += s / 2; l += s / 2; }
        s *= 0.9;
        count += 4;
        if (s < minStep || count > maxCount)
            break;
    }
    phi = p;
    lambda = l;
}

}

// The projection of the current grid. The transformation makes one for the
// projection id of each grid it loads and hands it the grid row and the
// datum's ellipsoid, from which the values a family needs are taken once.
class TProjection {
public:
    explicit TProjection(TProjectionId Id = TProjectionId::P_BLANK) : projectionId(Id) {}

    void Prepare(const TGridItem& grid, const TEllipsoid& ellipsoid);

    // Geographic (degrees) to grid; x easting, y northing. x and y are in/out:
    // the none projection keeps their entry values, and the grid's scale
    // factor and false origin are applied to whatever they hold.
    void Convert2xy(int32_t GridZone, double Latitude, double Longitude, double& x, double& y) const;
    // Grid to geographic; Latitude and Longitude are in/out in the same sense.
    void ConvertXyToGeo(int32_t GridZone, double x, double y, double& Latitude,
                        double& Longitude) const;

    TProjectionId projectionId;

private:
    double FalseEasting = 0;
    double FalseNorthing = 0;
    double ScaleFactor = 1;
    double InverseScaleFactor = 1;   // a multiplication where a division was
    CooProjection::TTransverseMercatorTerms Tm;
    CooProjection::TFamilyTerms Family;
};
