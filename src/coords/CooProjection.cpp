// CooProjection.cpp — the ellipsoidal transverse Mercator series with k0 = 1;
// the grid's scale factor is applied around it.
#include "coords/CooProjection.h"

#include <cmath>

#include "foundation/Messages.h"

namespace CooProjection {

namespace {

constexpr double DegToRad = 0.017453292519943295;

struct TShape {
    double a, e2, e4, e6, ep2;
    bool Valid;
};

TShape ShapeOf(const TTransverseMercatorContext& c) {
    TShape s{};
    s.a = c.AxisA;
    // A sphere (b = a) divides by zero here, as it does in the series' form.
    const double f = 1 / (c.AxisA / (c.AxisA - c.AxisB));
    s.e2 = 2 * f - f * f;
    s.e4 = s.e2 * s.e2;
    s.e6 = s.e4 * s.e2;
    s.ep2 = s.e2 / (1 - s.e2);
    s.Valid = c.AxisA != c.AxisB && std::isfinite(f) && std::isfinite(s.ep2) && c.AxisA > 0;
    return s;
}

double MeridianArc(const TShape& s, double phi) {
    const double e2 = s.e2, e4 = s.e4, e6 = s.e6;
    return s.a * ((1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256) * phi
                  - (3 * e2 / 8 + 3 * e4 / 32 + 45 * e6 / 1024) * std::sin(2 * phi)
                  + (15 * e4 / 256 + 45 * e6 / 1024) * std::sin(4 * phi)
                  - (35 * e6 / 3072) * std::sin(6 * phi));
}

}

void TransverseMercatorProjection(const TTransverseMercatorContext& c, double phi, double lambda,
                                  double& x, double& y) {
    const TShape s = ShapeOf(c);
    const double phi0 = c.Lat0 * DegToRad;
    const double lambda0 = c.CentralMeridian * DegToRad;
    if (s.Valid) {
        const double sinPhi = std::sin(phi), cosPhi = std::cos(phi), tanPhi = std::tan(phi);
        const double N = s.a / std::sqrt(1 - s.e2 * sinPhi * sinPhi);
        const double T = tanPhi * tanPhi;
        const double C = s.ep2 * cosPhi * cosPhi;
        const double A = (lambda - lambda0) * cosPhi;
        const double A2 = A * A, A3 = A2 * A, A4 = A3 * A, A5 = A4 * A, A6 = A5 * A;
        const double rx = N * (A + (1 - T + C) * A3 / 6 + (5 - 18 * T + T * T + 72 * C - 58 * s.ep2) * A5 / 120);
        const double ry = MeridianArc(s, phi) - MeridianArc(s, phi0)
            + N * tanPhi * (A2 / 2 + (5 - T + 9 * C + 4 * C * C) * A4 / 24
                            + (61 - 58 * T + T * T + 600 * C - 330 * s.ep2) * A6 / 720);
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

void TransverseMercatorProjectionInverse(const TTransverseMercatorContext& c, double x, double y,
                                         double& phi, double& lambda) {
    const TShape s = ShapeOf(c);
    const double phi0 = c.Lat0 * DegToRad;
    const double lambda0 = c.CentralMeridian * DegToRad;
    if (s.Valid) {
        const double e2 = s.e2, e4 = s.e4, e6 = s.e6, ep2 = s.ep2;
        const double M = MeridianArc(s, phi0) + y;
        const double mu = M / (s.a * (1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256));
        const double root = std::sqrt(1 - e2);
        const double e1 = (1 - root) / (1 + root);
        const double e1_2 = e1 * e1, e1_3 = e1_2 * e1, e1_4 = e1_3 * e1;
        const double phi1 = mu + (3 * e1 / 2 - 27 * e1_3 / 32) * std::sin(2 * mu)
            + (21 * e1_2 / 16 - 55 * e1_4 / 32) * std::sin(4 * mu)
            + (151 * e1_3 / 96) * std::sin(6 * mu) + (1097 * e1_4 / 512) * std::sin(8 * mu);
        const double sin1 = std::sin(phi1), cos1 = std::cos(phi1), tan1 = std::tan(phi1);
        const double C1 = ep2 * cos1 * cos1;
        const double T1 = tan1 * tan1;
        const double w = 1 - e2 * sin1 * sin1;
        const double N1 = s.a / std::sqrt(w);
        const double R1 = s.a * (1 - e2) / std::pow(w, 1.5);
        const double D = x / N1;
        const double D2 = D * D, D3 = D2 * D, D4 = D3 * D, D5 = D4 * D, D6 = D5 * D;
        const double rphi = phi1 - (N1 * tan1 / R1)
            * (D2 / 2 - (5 + 3 * T1 + 10 * C1 - 4 * C1 * C1 - 9 * ep2) * D4 / 24
               + (61 + 90 * T1 + 298 * C1 + 45 * T1 * T1 - 252 * ep2 - 3 * C1 * C1) * D6 / 720);
        const double rlambda = lambda0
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

}
