// CooProjection.cpp — the projection dispatcher and the Mercator families.
#include "coords/CooProjection.h"

#include <cmath>

#include "coords/CooEllipsoid.h"
#include "foundation/Messages.h"

namespace CooProjection {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double TwoPi = 2 * Pi;
constexpr double HalfCircumference = 20037508.34;
constexpr double LatitudeClamp = 1.5707963267;
constexpr double E = 2.71828182846;

double MeridianArc(const TTransverseMercatorTerms& t, double phi) {
    return t.a * (t.c0 * phi - t.c2 * std::sin(2 * phi) + t.c4 * std::sin(4 * phi)
                  - t.c6 * std::sin(6 * phi));
}

}

TTransverseMercatorTerms PrepareTransverseMercator(const TTransverseMercatorContext& c) {
    TTransverseMercatorTerms t;
    t.a = c.AxisA;
    // A sphere (b = a) divides by zero here, as it does in the series' form.
    const double f = 1 / (c.AxisA / (c.AxisA - c.AxisB));
    t.e2 = 2 * f - f * f;
    t.e4 = t.e2 * t.e2;
    t.e6 = t.e4 * t.e2;
    t.ep2 = t.e2 / (1 - t.e2);
    const double e2 = t.e2, e4 = t.e4, e6 = t.e6;
    t.c0 = 1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256;
    t.c2 = 3 * e2 / 8 + 3 * e4 / 32 + 45 * e6 / 1024;
    t.c4 = 15 * e4 / 256 + 45 * e6 / 1024;
    t.c6 = 35 * e6 / 3072;
    const double root = std::sqrt(1 - e2);
    t.e1 = (1 - root) / (1 + root);
    t.lambda0 = c.CentralMeridian * DegToRad;
    t.Valid = c.AxisA > 0 && c.AxisA != c.AxisB && std::isfinite(f) && std::isfinite(t.ep2)
        && std::isfinite(t.e1);
    t.m0 = t.Valid ? MeridianArc(t, c.Lat0 * DegToRad) : 0;
    return t;
}

void TransverseMercatorProjection(const TTransverseMercatorTerms& t, double phi, double lambda,
                                  double& x, double& y) {
    if (t.Valid) {
        const double sinPhi = std::sin(phi), cosPhi = std::cos(phi), tanPhi = std::tan(phi);
        const double N = t.a / std::sqrt(1 - t.e2 * sinPhi * sinPhi);
        const double T = tanPhi * tanPhi;
        const double C = t.ep2 * cosPhi * cosPhi;
        // Into ±π: unreduced, zone 60 put a point at 179° W some 356° off.
        double dl = lambda - t.lambda0;
        if (dl > Pi)
            dl -= TwoPi;
        else if (dl < -Pi)
            dl += TwoPi;
        const double A = dl * cosPhi;
        const double A2 = A * A, A3 = A2 * A, A4 = A3 * A, A5 = A4 * A, A6 = A5 * A;
        const double rx = N * (A + (1 - T + C) * A3 / 6 + (5 - 18 * T + T * T + 72 * C - 58 * t.ep2) * A5 / 120);
        const double ry = MeridianArc(t, phi) - t.m0
            + N * tanPhi * (A2 / 2 + (5 - T + 9 * C + 4 * C * C) * A4 / 24
                            + (61 - 58 * T + T * T + 600 * C - 330 * t.ep2) * A6 / 720);
        if (std::isfinite(rx) && std::isfinite(ry)) {
            x = rx;
            y = ry;
            return;
        }
    }
    InternalErrorMessage("CooProjection.TransverseMercatorProjection");
    x = 0;
    y = 0;
}

void TransverseMercatorProjection(const TTransverseMercatorContext& c, double phi, double lambda,
                                  double& x, double& y) {
    TransverseMercatorProjection(PrepareTransverseMercator(c), phi, lambda, x, y);
}

void TransverseMercatorProjectionInverse(const TTransverseMercatorTerms& t, double x, double y,
                                         double& phi, double& lambda) {
    if (t.Valid) {
        const double e2 = t.e2, ep2 = t.ep2, e1 = t.e1;
        const double M = t.m0 + y;
        const double mu = M / (t.a * t.c0);
        const double e1_2 = e1 * e1, e1_3 = e1_2 * e1, e1_4 = e1_3 * e1;
        const double phi1 = mu + (3 * e1 / 2 - 27 * e1_3 / 32) * std::sin(2 * mu)
            + (21 * e1_2 / 16 - 55 * e1_4 / 32) * std::sin(4 * mu)
            + (151 * e1_3 / 96) * std::sin(6 * mu) + (1097 * e1_4 / 512) * std::sin(8 * mu);
        const double sin1 = std::sin(phi1), cos1 = std::cos(phi1), tan1 = std::tan(phi1);
        const double C1 = ep2 * cos1 * cos1;
        const double T1 = tan1 * tan1;
        const double w = 1 - e2 * sin1 * sin1;
        const double N1 = t.a / std::sqrt(w);
        const double R1 = t.a * (1 - e2) / std::pow(w, 1.5);
        const double D = x / N1;
        const double D2 = D * D, D3 = D2 * D, D4 = D3 * D, D5 = D4 * D, D6 = D5 * D;
        const double rphi = phi1 - (N1 * tan1 / R1)
            * (D2 / 2 - (5 + 3 * T1 + 10 * C1 - 4 * C1 * C1 - 9 * ep2) * D4 / 24
               + (61 + 90 * T1 + 298 * C1 + 45 * T1 * T1 - 252 * ep2 - 3 * C1 * C1) * D6 / 720);
        const double rlambda = t.lambda0
            + (D - (1 + 2 * T1 + C1) * D3 / 6
               + (5 - 2 * C1 + 28 * T1 - 3 * C1 * C1 + 8 * ep2 + 24 * T1 * T1) * D5 / 120) / cos1;
        if (std::isfinite(rphi) && std::isfinite(rlambda)) {
            phi = rphi;
            lambda = rlambda;
            return;
        }
    }
    InternalErrorMessage("CooProjection.TransverseMercatorProjectionInverse");
    phi = 0;
    lambda = 0;
}

void TransverseMercatorProjectionInverse(const TTransverseMercatorContext& c, double x, double y,
                                         double& phi, double& lambda) {
    TransverseMercatorProjectionInverse(PrepareTransverseMercator(c), x, y, phi, lambda);
}

void SphericalMercator(double phi, double lambda, double& x, double& y) {
    if (phi > LatitudeClamp)
        phi = LatitudeClamp;
    else if (phi < -LatitudeClamp)
        phi = -LatitudeClamp;
    const double phiDeg = phi / DegToRad;
    const double lambdaDeg = lambda / DegToRad;
    const double rx = lambdaDeg * HalfCircumference / 180;
    const double v = std::tan((phiDeg + 90) * Pi / 360);
    const double ry = std::log(v) / std::log(E) / DegToRad * HalfCircumference / 180;
    if (v > 0 && std::isfinite(rx) && std::isfinite(ry)) {
        x = rx;
        y = ry;
        return;
    }
    InternalErrorMessage("CooProjection.SphericalMercator");
    x = 0;
    y = 0;
}

void SphericalMercatorInverse(double x, double y, double& phi, double& lambda) {
    const double lambdaDeg = x / HalfCircumference * 180;
    const double t = y / HalfCircumference * 180;
    const double phiDeg = (2 * std::atan(std::exp(t * Pi / 180)) - Pi / 2) * 57.29577951308232;
    const double rphi = phiDeg * DegToRad;
    const double rlambda = lambdaDeg * DegToRad;
    if (std::isfinite(rphi) && std::isfinite(rlambda)) {
        phi = rphi;
        lambda = rlambda;
        return;
    }
    InternalErrorMessage("CooProjection.SphericalMercatorInverse");
    phi = 0;
    lambda = 0;
}

}

using namespace CooProjection;

void TProjection::Prepare(const TGridItem& grid, const TEllipsoid& ellipsoid) {
    FalseEasting = grid.FalseEasting;
    FalseNorthing = grid.FalseNorthing;
    ScaleFactor = grid.ScaleFactor;
    if (projectionId == TProjectionId::TRANSVERSE_MERCATOR)
        Tm = PrepareTransverseMercator({ellipsoid.AxisA, ellipsoid.AxisB, grid.Lat0, grid.CentralMeridian});
    else
        Family = PrepareFamily(projectionId, grid, ellipsoid);
}

void TProjection::Convert2xy(int32_t GridZone, double Latitude, double Longitude, double& x,
                             double& y) const {
    const double phi = Latitude * DegToRad;
    // One correction each way: 541 becomes 181, not 181 - 360.
    if (std::nearbyint(Longitude) > 180)
        Longitude -= 360;
    if (std::nearbyint(Longitude) < -180)
        Longitude += 360;
    const double lambda = Longitude * DegToRad;
    switch (projectionId) {
    case TProjectionId::NONE_PROJECTION:
        break;
    case TProjectionId::TRANSVERSE_MERCATOR:
        TransverseMercatorProjection(Tm, phi, lambda, x, y);
        break;
    case TProjectionId::SPHERICAL_MERCATOR:
        SphericalMercator(phi, lambda, x, y);
        break;
    default:
        if (FamilyForward(projectionId, Family, GridZone, phi, lambda, x, y))
            break;
        InternalErrorMessage("CooProjection.Convert2xy (none projection)");
        x = 0;
        y = 0;
        break;
    }
    x = x * ScaleFactor + FalseEasting;
    y = y * ScaleFactor + FalseNorthing;
}

void TProjection::ConvertXyToGeo(int32_t GridZone, double x, double y, double& Latitude,
                                 double& Longitude) const {
    // A scale factor of 0 has no inverse; no handler takes it.
    if (ScaleFactor == 0)
        throw EProjectionError(QStringLiteral("CooProjection.ConvertXyToGeo (scale factor 0)"));
    const double xs = (x - FalseEasting) / ScaleFactor;
    const double ys = (y - FalseNorthing) / ScaleFactor;
    double phi = Latitude, lambda = Longitude;
    switch (projectionId) {
    case TProjectionId::NONE_PROJECTION:
        break;
    case TProjectionId::TRANSVERSE_MERCATOR:
        TransverseMercatorProjectionInverse(Tm, xs, ys, phi, lambda);
        break;
    case TProjectionId::SPHERICAL_MERCATOR:
        SphericalMercatorInverse(xs, ys, phi, lambda);
        break;
    case TProjectionId::ROBINSON_PROJECTION:
        // The family has no inverse; 0°, 0° would pass for a real position.
        throw EProjectionError(QStringLiteral("CooProjection.ConvertXyToGeo (Robinson has no inverse)"));
    default:
        if (FamilyInverse(projectionId, Family, GridZone, xs, ys, phi, lambda))
            break;
        InternalErrorMessage("CooProjection.ConvertXyToGeo (none projection)");
        phi = 0;
        lambda = 0;
        break;
    }
    Latitude = phi / DegToRad;
    if (lambda > Pi)
        lambda -= TwoPi;
    if (lambda < -Pi)
        lambda += TwoPi;
    Longitude = lambda / DegToRad;
}
