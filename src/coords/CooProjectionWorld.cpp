// CooProjectionWorld.cpp — the Van der Grinten and Robinson world maps, on the unit sphere.
#include <numbers>
#include <cmath>

#include "coords/CooProjection.h"
#include "coords/CooProjectionNational.h"
#include "foundation/Messages.h"

namespace CooProjection {

namespace {


[[noreturn]] void RaiseProjectionError(const char* where) {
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
        ry = std::numbers::pi * std::tan(theta / 2);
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
        rx = std::numbers::pi * (A * (G - P2) + std::sqrt(A2 * (G - P2) * (G - P2) - (P2 + A2) * (G * G - P2))) / (P2 + A2);
        if (dl < 0)
            rx = -rx;
        ry = std::numbers::pi * (P * Q - A * std::sqrt((A2 + 1) * (P2 + A2) - Q * Q)) / (P2 + A2);
        if (latDeg < 0)
            ry = -ry;
    }
    if (!std::isfinite(rx) || !std::isfinite(ry))
        RaiseProjectionError("VanDerGrinten");
    x = rx;
    y = ry;
}

void VanDerGrintenInverse(double long0, double x, double y, double& phi, double& lambda) {
    const double X = x / std::numbers::pi, Y = y / std::numbers::pi;
    const double X2 = X * X, Y2 = Y * Y, R2 = X2 + Y2;
    const double c1 = -std::fabs(Y) * (1 + R2);
    const double c2 = c1 - 2 * Y2 + X2;
    const double c3 = -2 * c1 + 1 + 2 * Y2 + R2 * R2;
    const double d = Y2 / c3 + (2 * c2 * c2 * c2 / (c3 * c3 * c3) - 9 * c1 * c2 / (c3 * c3)) / 27;
    const double a1 = (c1 - c2 * c2 / (3 * c3)) / c3;
    const double m1 = 2 * std::sqrt(-a1 / 3);
    const double theta1 = std::acos(3 * d / (a1 * m1)) * 0.3333333333333333;
    double rphi = std::numbers::pi * (-m1 * std::cos(theta1 + 1.0471975511965976) - c2 / (3 * c3));
    if (y < 0)
        rphi = -rphi;
    const double lambda0 = long0 * DegToRad;
    double rlambda = lambda0;
    if (X != 0)
        rlambda = std::numbers::pi * (R2 - 1 + std::sqrt(1 + 2 * (X2 - Y2) + R2 * R2)) / (2 * X) + lambda0;
    // On the equator the cubic degenerates (0/0); the latitude there is 0.
    if (Y == 0 && std::isfinite(rlambda))
        rphi = 0;
    if (!std::isfinite(rphi) || !std::isfinite(rlambda))
        RaiseProjectionError("VanDerGrintenInverse");
    phi = rphi;
    lambda = rlambda;
}

namespace {

constexpr int RobinsonNodes = 23;
constexpr double RobinsonX[RobinsonNodes] = {
    1.0008, 1.0006, 1.0000, 0.9986, 0.9954, 0.9900, 0.9822, 0.9730, 0.9600, 0.9427, 0.9216, 0.8962,
    0.8679, 0.8350, 0.7986, 0.7597, 0.7186, 0.6732, 0.6213, 0.5722, 0.5322, 0.5022, 0.4922};
constexpr double RobinsonY[RobinsonNodes] = {
    0, 0, 0, 0.0620, 0.1240, 0.1860, 0.2480, 0.3100, 0.3720, 0.4340, 0.4958, 0.5571,
    0.6176, 0.6769, 0.7346, 0.7903, 0.8435, 0.8936, 0.9394, 0.9761, 1.0000, 1.0000, 1.0000};

// Neville's scheme over every node: the single polynomial of degree 22. Both
// tables go through the same passes side by side, each value as on its own.
void RobinsonInterpolate(double p, double& X, double& Y) {
    double PX[RobinsonNodes], PY[RobinsonNodes];
    for (int k = 0; k < RobinsonNodes; ++k) {
        PX[k] = RobinsonX[k];
        PY[k] = RobinsonY[k];
    }
    for (int i = 0; i < RobinsonNodes; ++i) {
        const double phiI = 5.0 * i - 10;
        const double dp = p - phiI;
        for (int j = i - 1; j >= 0; --j) {
            const double span = phiI - (5.0 * j - 10);
            PX[j] = PX[j + 1] + (PX[j + 1] - PX[j]) * dp / span;
            PY[j] = PY[j + 1] + (PY[j + 1] - PY[j]) * dp / span;
        }
    }
    X = PX[0];
    Y = PY[0];
    // Each table's failure is reported and gives 1.0.
    if (!std::isfinite(X)) {
        InternalErrorMessage("ERROR");
        X = 1.0;
    }
    if (!std::isfinite(Y)) {
        InternalErrorMessage("ERROR");
        Y = 1.0;
    }
}

}

double RobinsonParallelLength(double p) {
    double X = 0, Y = 0;
    RobinsonInterpolate(p, X, Y);
    return X;
}

double RobinsonDistance(double p) {
    double X = 0, Y = 0;
    RobinsonInterpolate(p, X, Y);
    return Y;
}

void RobinsonProjection(double phi, double lambda, double& x, double& y) {
    double X = 0, Y = 0;
    RobinsonInterpolate(std::fabs(phi / DegToRad), X, Y);
    const double rx = 0.8487 * X * lambda;
    double ry = 1.3523 * Y;
    if (phi < 0)
        ry = -ry;
    if (!std::isfinite(rx) || !std::isfinite(ry))
        RaiseProjectionError("RobinsonProjection");
    x = rx;
    y = ry;
}

}
