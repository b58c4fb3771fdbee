// CooProjectionWorld.cpp — the Van der Grinten and Robinson world maps, on the unit sphere.
#include <algorithm>
#include <array>
#include <cmath>

#include "coords/CooProjection.h"
#include "coords/CooProjectionNational.h"
#include "coords/CooProjectionRobinsonTable.h"
#include "foundation/Messages.h"

namespace CooProjection {

namespace {

constexpr double WorldPi = 3.14159265358979323846;

bool Finite2(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

[[noreturn]] void RaiseWorldError(const char* where) {
    throw EProjectionError(QStringLiteral("CooProjection.%1 (floating-point error)")
                               .arg(QLatin1String(where)));
}

}

void VanDerGrinten(double long0, double phi, double lambda, double& x, double& y) {
    const double latDeg = phi / DegToRad, lonDeg = lambda / DegToRad;
    const double theta = std::asin(std::fabs(2 * latDeg / 180));
    double rx = 0, ry = 0;
    if (latDeg == 0) {
        rx = lambda - long0 * DegToRad;
    } else if (lonDeg == long0 || latDeg <= -90 || latDeg >= 90) {
        ry = WorldPi * std::tan(theta / 2);
        if (latDeg < 0)
            ry = -ry;
    } else {
        const double dl = lonDeg - long0;
        const double A = 0.5 * std::fabs(180 / dl - dl / 180);
        const double st = std::sin(theta), ct = std::cos(theta);
        const double G = ct / (st + ct - 1);
        const double P = G * (2 / st - 1);
        const double Q = A * A + G;
        const double P2 = P * P, A2 = A * A;
        rx = WorldPi * (A * (G - P2) + std::sqrt(A2 * (G - P2) * (G - P2) - (P2 + A2) * (G * G - P2))) / (P2 + A2);
        if (dl < 0)
            rx = -rx;
        ry = WorldPi * (P * Q - A * std::sqrt((A2 + 1) * (P2 + A2) - Q * Q)) / (P2 + A2);
        if (latDeg < 0)
            ry = -ry;
    }
    if (!std::isfinite(rx) || !std::isfinite(ry))
        RaiseWorldError("VanDerGrinten");
    x = rx;
    y = ry;
}

void VanDerGrintenInverse(double long0, double x, double y, double& phi, double& lambda) {
    const double X = x / WorldPi, Y = y / WorldPi;
    const double X2 = X * X, Y2 = Y * Y, R2 = X2 + Y2;
    const double c1 = -std::fabs(Y) * (1 + R2);
    const double c2 = c1 - 2 * Y2 + X2;
    const double c3 = -2 * c1 + 1 + 2 * Y2 + R2 * R2;
    const double d = Y2 / c3 + (2 * c2 * c2 * c2 / (c3 * c3 * c3) - 9 * c1 * c2 / (c3 * c3)) / 27;
    const double a1 = (c1 - c2 * c2 / (3 * c3)) / c3;
    const double m1 = 2 * std::sqrt(-a1 / 3);
    const double theta1 = std::acos(3 * d / (a1 * m1)) * 0.3333333333333333;
    double rphi = WorldPi * (-m1 * std::cos(theta1 + 1.0471975511965976) - c2 / (3 * c3));
    if (y < 0)
        rphi = -rphi;
    const double lambda0 = long0 * DegToRad;
    double rlambda = lambda0;
    if (X != 0)
        rlambda = WorldPi * (R2 - 1 + std::sqrt(1 + 2 * (X2 - Y2) + R2 * R2)) / (2 * X) + lambda0;
    // On the equator the cubic degenerates (0/0); the latitude there is 0.
    if (Y == 0 && std::isfinite(rlambda))
        rphi = 0;
    if (!std::isfinite(rphi) || !std::isfinite(rlambda))
        RaiseWorldError("VanDerGrintenInverse");
    phi = rphi;
    lambda = rlambda;
}

namespace {

constexpr double RobinsonFxc = 0.8487, RobinsonFyc = 1.3523;

double Cubic(const Robinson::TCubic& c, double t) { return c.c0 + t * (c.c1 + t * (c.c2 + t * c.c3)); }
double CubicSlope(const Robinson::TCubic& c, double t) { return c.c1 + t * (2 * c.c2 + t * 3 * c.c3); }

// Where Newton starts in each band: the band's cubic reverted to its third
// power, t ≈ d (k1 + d (k2 + d k3)) for d = Y - c0, within a micro-degree in
// most bands, so one or two steps remain; no division a point.
struct TRobinsonStart {
    double k1, k2, k3;
};
constexpr std::array<TRobinsonStart, 18> RobinsonStarts = [] {
    std::array<TRobinsonStart, 18> s{};
    for (size_t i = 0; i < s.size(); ++i) {
        const Robinson::TCubic& c = Robinson::Y[i];
        const double c1_2 = c.c1 * c.c1, c1_3 = c1_2 * c.c1;
        s[i] = {1 / c.c1, -c.c2 / c1_3, (2 * c.c2 * c.c2 - c.c1 * c.c3) / (c1_3 * c1_2)};
    }
    return s;
}();

// The band of |latitude| p in degrees and the degrees past its edge; 90° is
// the top of the last band.
int RobinsonBand(double p, double& t) {
    int i = int(std::floor(p / 5));
    if (i > 17)
        i = 17;
    if (i < 0)
        i = 0;
    t = p - 5.0 * i;
    return i;
}

}

// Robinson's table between its nodes by the cubic pieces PROJ interpolates
// with; the first form ran one polynomial of degree 22 through 23 nodes, some
// of them invented, and strayed 17 km from PROJ between the nodes.
double RobinsonParallelLength(double p) {
    double t = 0;
    const int i = RobinsonBand(std::fabs(p), t);
    return Cubic(Robinson::X[i], t);
}

double RobinsonDistance(double p) {
    double t = 0;
    const int i = RobinsonBand(std::fabs(p), t);
    return Cubic(Robinson::Y[i], t);
}

void RobinsonProjection(double phi, double lambda, double& x, double& y) {
    const double p = std::fabs(phi / DegToRad);
    if (!std::isfinite(p) || p > 90 + 1e-9 || !std::isfinite(lambda))
        RaiseWorldError("RobinsonProjection");
    double t = 0;
    const int i = RobinsonBand(std::min(p, 90.0), t);
    x = RobinsonFxc * Cubic(Robinson::X[i], t) * lambda;
    y = RobinsonFyc * Cubic(Robinson::Y[i], t);
    if (phi < 0)
        y = -y;
}

void RobinsonProjectionInverse(double x, double y, double& phi, double& lambda) {
    const double Y = std::fabs(y) * (1 / RobinsonFyc);
    // Beyond the poles' line no point of the earth lies.
    static const double top = Cubic(Robinson::Y[17], 5);
    if (!std::isfinite(x) || !(Y <= top * (1 + 1e-12)))
        RaiseWorldError("RobinsonProjectionInverse");
    // The band from the nodes' spacing near the equator (0.062), then the
    // few steps to the last node at or below Y.
    int i = Y < 17 * 0.062 ? int(Y * (1 / 0.062)) : 17;
    while (i > 0 && Robinson::Y[i].c0 > Y)
        --i;
    while (i < 17 && Robinson::Y[i + 1].c0 <= Y)
        ++i;
    // Newton on the band's cubic, started on its reversion.
    const TRobinsonStart& start = RobinsonStarts[size_t(i)];
    const double d = Y - Robinson::Y[i].c0;
    double t = d * (start.k1 + d * (start.k2 + d * start.k3));
    if (!(t >= 0 && t <= 5)) {   // near the pole the reversion strays: the chord
        const double next = i < 17 ? Robinson::Y[i + 1].c0 : 1.0;
        t = 5 * d / (next - Robinson::Y[i].c0);
    }
    for (int k = 0; k < 8; ++k) {
        const double step = (Cubic(Robinson::Y[i], t) - Y) / CubicSlope(Robinson::Y[i], t);
        t -= step;
        // Newton's error squares each step: after a step below 1e-8° the
        // next would be below 1e-16°.
        if (!(std::fabs(step) > 1e-8))
            break;
    }
    t = std::clamp(t, 0.0, 5.0);
    const double rphi = (5.0 * i + t) * DegToRad;
    const double rlambda = x / (RobinsonFxc * Cubic(Robinson::X[i], t));
    if (!Finite2(rphi, rlambda) || std::fabs(rlambda) > WorldPi + 1e-9)
        RaiseWorldError("RobinsonProjectionInverse");
    phi = y < 0 ? -rphi : rphi;
    lambda = rlambda;
}

}
