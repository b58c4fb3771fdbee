// CooDatum.cpp — the seven-parameter datum shift.
#include "coords/CooDatum.h"

#include <cmath>

#include "foundation/Messages.h"

namespace {

constexpr double Rho = 0.017453292519943295;   // π/180

TDatum::TShiftTerms Terms(double tx, double ty, double tz, double omega, double psi,
                          double epsilon, double k) {
    TDatum::TShiftTerms t;
    t.tx = tx;
    t.ty = ty;
    t.tz = tz;
    t.k = k;
    const double cw = std::cos(omega), sw = std::sin(omega);
    const double cp = std::cos(psi), sp = std::sin(psi);
    const double ce = std::cos(epsilon), se = std::sin(epsilon);
    t.r11 = cp * ce;
    t.r12 = cw * se + sw * sp * ce;
    t.r13 = sw * se - cw * sp * ce;
    t.r21 = -cp * se;
    t.r22 = cw * ce - sw * sp * se;
    // A minus before the second product, as the datum parameters were fitted with.
    t.r23 = sw * ce - cw * sp * se;
    t.r31 = sp;
    t.r32 = -sw * cp;
    t.r33 = cw * cp;
    return t;
}

struct TEllipsoidShape {
    double a, e2;
};

// Geographic (degrees) to geocentric on the source, the similarity
// transformation, and back to geographic on the target by iteration.
// False when a step divides by zero or a value is not finite.
bool Shift(const TEllipsoidShape& source, const TDatum::TShiftTerms& t, const TEllipsoidShape& target,
           double phiDeg, double lambdaDeg, double h, double& phiNew, double& lambdaNew,
           double& hNew, bool& converged) {
    const double phi = phiDeg * Rho;
    const double lambda = lambdaDeg * Rho;
    const double sinPhi = std::sin(phi), cosPhi = std::cos(phi);
    const double N = source.a / std::sqrt(1 - source.e2 * sinPhi * sinPhi);
    const double X = (N + h) * cosPhi * std::cos(lambda);
    const double Y = (N + h) * cosPhi * std::sin(lambda);
    const double Z = (N * (1 - source.e2) + h) * sinPhi;

    const double X1 = t.tx + t.k * (t.r11 * X + t.r12 * Y + t.r13 * Z);
    const double Y1 = t.ty + t.k * (t.r21 * X + t.r22 * Y + t.r23 * Z);
    const double Z1 = t.tz + t.k * (t.r31 * X + t.r32 * Y + t.r33 * Z);

    const double p = std::sqrt(X1 * X1 + Y1 * Y1);
    if (X1 == 0 || p == 0)
        return false;
    const double lambda1 = std::atan(Y1 / X1);

    double phi1 = phi;
    double h1 = 0;
    double delta = 1;
    int passes = 0;
    converged = true;
    while (delta > 1e-13) {
        const double previous = phi1;
        const double s = std::sin(phi1);
        const double c = std::cos(phi1);
        if (c == 0)
            return false;
        const double N1 = target.a / std::sqrt(1 - target.e2 * s * s);
        h1 = p / c - N1;
        if (N1 + h1 == 0)
            return false;
        const double q = 1 - N1 * target.e2 / (N1 + h1);
        if (q == 0)
            return false;
        phi1 = std::atan(Z1 / p / q);
        delta = std::fabs(previous - phi1);
        if (++passes == 100) {
            converged = !(delta > 1e-13);
            break;
        }
    }
    phiNew = phi1 / Rho;
    lambdaNew = lambda1 / Rho;
    hNew = h1;
    return std::isfinite(phiNew) && std::isfinite(lambdaNew) && std::isfinite(hNew);
}

// The arctangent gives ±90°; the input longitude tells the half of the earth.
void CorrectQuadrant(double lambdaIn, double& lambdaNew) {
    const double d = lambdaIn - lambdaNew;
    if (d > 135 && d < 225)
        lambdaNew += 180;
    else if (d > -225 && d < -135)
        lambdaNew -= 180;
}

void RunShift(const TEllipsoidShape& source, const TDatum::TShiftTerms& t,
              const TEllipsoidShape& target, double phi, double lambda, double h, double& phiNew,
              double& lambdaNew, double& hNew, const char* failureText, const char* noIterationText) {
    double p = 0, l = 0, z = 0;
    bool converged = true;
    if (!Shift(source, t, target, phi, lambda, h, p, l, z, converged)) {
        InternalErrorMessage(QString::fromLatin1(failureText));
        phiNew = phi;
        lambdaNew = lambda;
        return;
    }
    // The last pass stands; unlike the first form of this shift, its
    // longitude still gets the quadrant correction, or it would stay within ±90°.
    if (!converged)
        InternalErrorMessage(QString::fromLatin1(noIterationText));
    CorrectQuadrant(lambda, l);
    phiNew = p;
    lambdaNew = l;
    hNew = z;
}

double SquaredEccentricity(const TEllipsoid& e) {
    return (e.AxisA * e.AxisA - e.AxisB * e.AxisB) / (e.AxisA * e.AxisA);
}

TDatum::TShiftTerms InverseTerms(const TDatum::TShiftTerms& t);

}

TDatum::TDatum(TDatumId id) : Ellipsoid(TEllipsoidId::E_BLANK) {
    Fill(id);
    if (DatumId == TDatumId::D_BLANK) {
        InternalErrorMessage(QStringLiteral("TDatumCreate (Datum not in list)"));
        Fill(TDatumId::DATUM_UNDEFINED);
    }
    PrepareTerms();
}

void TDatum::Fill(TDatumId id) {
    CooSys::EnsureCooSysTables();
    DatumId = TDatumId::D_BLANK;
    for (const TDatumItem& row : DatumTable) {
        if (row.Id != id || id == TDatumId::D_BLANK)
            continue;
        DatumId = row.Id;
        Ellipsoid = TEllipsoid(row.EllipsoidId);
        U = row.U;
        V = row.V;
        W = row.W;
        Omega = row.Omega;
        Psi = row.Psi;
        Epsilon = row.Epsilon;
        Scale = row.Scale;
        return;
    }
}

namespace {

// The exact inverse of a similarity transformation: X = M^-1 (X1 - t) / k. The
// first form reversed the parameters' signs instead, which misses the inverse
// by the square of the rotations: up to 9 mm over a round trip.
TDatum::TShiftTerms InverseTerms(const TDatum::TShiftTerms& t) {
    const double det = t.r11 * (t.r22 * t.r33 - t.r23 * t.r32) - t.r12 * (t.r21 * t.r33 - t.r23 * t.r31)
        + t.r13 * (t.r21 * t.r32 - t.r22 * t.r31);
    TDatum::TShiftTerms inv;
    inv.k = 1 / t.k;
    inv.r11 = (t.r22 * t.r33 - t.r23 * t.r32) / det;
    inv.r12 = (t.r13 * t.r32 - t.r12 * t.r33) / det;
    inv.r13 = (t.r12 * t.r23 - t.r13 * t.r22) / det;
    inv.r21 = (t.r23 * t.r31 - t.r21 * t.r33) / det;
    inv.r22 = (t.r11 * t.r33 - t.r13 * t.r31) / det;
    inv.r23 = (t.r13 * t.r21 - t.r11 * t.r23) / det;
    inv.r31 = (t.r21 * t.r32 - t.r22 * t.r31) / det;
    inv.r32 = (t.r12 * t.r31 - t.r11 * t.r32) / det;
    inv.r33 = (t.r11 * t.r22 - t.r12 * t.r21) / det;
    // X = k⁻¹ M⁻¹ X1 - k⁻¹ M⁻¹ t
    inv.tx = -inv.k * (inv.r11 * t.tx + inv.r12 * t.ty + inv.r13 * t.tz);
    inv.ty = -inv.k * (inv.r21 * t.tx + inv.r22 * t.ty + inv.r23 * t.tz);
    inv.tz = -inv.k * (inv.r31 * t.tx + inv.r32 * t.ty + inv.r33 * t.tz);
    return inv;
}

}

void TDatum::PrepareTerms() {
    E2 = SquaredEccentricity(Ellipsoid);
    ToWgs84 = Terms(U, V, W, Omega, Psi, Epsilon, 1 + Scale);
    FromWgs84 = InverseTerms(ToWgs84);
}

void TDatum::DatumsTransformation(const TDatum& local, double phi, double lambda, double h,
                                  double& phiNew, double& lambdaNew, double& hNew) const {
    RunShift({Ellipsoid.AxisA, E2}, local.FromWgs84, {local.Ellipsoid.AxisA, local.E2}, phi, lambda,
             h, phiNew, lambdaNew, hNew, "CooDatum.DatumsTransformation",
             "TDatum.DatumsTransformation (no iteration)");
}

void TDatum::DatumsTransformationInverse(const TDatum& local, double phi, double lambda, double h,
                                         double& phiNew, double& lambdaNew, double& hNew) const {
    RunShift({local.Ellipsoid.AxisA, local.E2}, local.ToWgs84, {Ellipsoid.AxisA, E2}, phi, lambda,
             h, phiNew, lambdaNew, hNew, "CooDatum.DatumsTransformationInvers",
             "TDatum.DatumsTransformationInverse (no iteration)");
}
