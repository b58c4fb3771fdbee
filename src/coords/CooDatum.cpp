// CooDatum.cpp — the seven-parameter datum shift.
#include "coords/CooDatum.h"

#include <cmath>

#include "coords/CooSmallAngles.h"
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
    double a, e2, b, ep2;   // b = a √(1 - e²), ep2 = e² / (1 - e²)
};

// Geographic (degrees) to geocentric on the source, the similarity
// transformation, and back to geographic on the target by iteration, started
// on Bowring's closed form (alone within 10 km of the surface, iterated further off).
// With a target height (not NaN) the result is the point of the source's
// normal through the position that lies at that height on the target: the
// height difference moves the point along the source's normal, whose tilt
// against the target's moves it sideways (to first order, exact to 1e-6 m for
// heights of 100 m and datums 1 km apart). False when a step divides by zero
// or a value is not finite.
bool Shift(const TEllipsoidShape& source, const TDatum::TShiftTerms& t, const TEllipsoidShape& target,
           double phiDeg, double lambdaDeg, double h, double& phiNew, double& lambdaNew,
           double& hNew, bool& converged, double targetHeight = std::nan("")) {
    const double phi = phiDeg * Rho;
    const double lambda = lambdaDeg * Rho;
    double sinPhi = 0, cosPhi = 1, sinLambda = 0, cosLambda = 1;
    CooSmallAngles::TableSinCos(phi, sinPhi, cosPhi);
    CooSmallAngles::TableSinCos(lambda, sinLambda, cosLambda);
    const double N = source.a / std::sqrt(1 - source.e2 * sinPhi * sinPhi);
    const double X = (N + h) * cosPhi * cosLambda;
    const double Y = (N + h) * cosPhi * sinLambda;
    const double Z = (N * (1 - source.e2) + h) * sinPhi;

    const double X1 = t.tx + t.k * (t.r11 * X + t.r12 * Y + t.r13 * Z);
    const double Y1 = t.ty + t.k * (t.r21 * X + t.r22 * Y + t.r23 * Z);
    const double Z1 = t.tz + t.k * (t.r31 * X + t.r32 * Y + t.r33 * Z);

    const double p = std::sqrt(X1 * X1 + Y1 * Y1);
    if (X1 == 0 || p == 0)
        return false;
    // The shift turns the longitude a little: the input's plus that turn,
    // brought into ±90° as the arctangent of Y1 / X1 gives it (the quadrant is
    // set after).
    double lambda1 = 0;
    if (CooSmallAngles::AngleNear(Y1, X1, lambda, sinLambda, cosLambda, lambda1)) {
        constexpr double HalfPi = 1.5707963267948966, Pi = 3.141592653589793;
        while (lambda1 > HalfPi)
            lambda1 -= Pi;
        while (lambda1 < -HalfPi)
            lambda1 += Pi;
    } else {
        lambda1 = std::atan(Y1 / X1);
    }

    const double b = target.b;
    // The parametric latitude's sine and cosine, from its tangent Z a / (p b).
    const double za = Z1 * target.a, pb = p * b;
    const double invHyp = 1 / std::sqrt(za * za + pb * pb);
    const double st = za * invHyp, ct = pb * invHyp;
    const double num = Z1 + target.ep2 * b * st * st * st;
    const double den = p - target.e2 * target.a * ct * ct * ct;
    // Near the source latitude (any sane datum moves it below 0.01 rad):
    // that latitude plus the small turn; else the arctangent of the quotient
    // where den > 0 (half atan2's time).
    double phi1 = 0;
    if (!CooSmallAngles::AngleNear(num, den, phi, sinPhi, cosPhi, phi1))
        phi1 = den > 0 ? std::atan(num / den) : std::atan2(num, den);
    if (!std::isfinite(phi1))
        phi1 = phi;
    double h1 = 0;
    double s = 0, c = 1, sqw = 1;   // sqw = √(1 - e² sin² φ1)
    double delta = 1;
    int passes = 0;
    converged = true;
    // Within 10 km of the surface Bowring's form alone is good to 1e-13 rad;
    // its sine and cosine come from the arctangent's own sides.
    const double r = std::sqrt(num * num + den * den);
    if (r > 0 && den > 0 && std::isfinite(r)) {
        const double invR = 1 / r;
        s = num * invR;
        c = den * invR;
        sqw = std::sqrt(1 - target.e2 * s * s);
        h1 = p * c + Z1 * s - target.a * sqw;   // a² / N = a √(1 - e² sin²)
        if (std::fabs(h1) < 10000)
            delta = 0;
    }
    while (delta > 1e-13) {
        const double previous = phi1;
        s = std::sin(phi1);
        c = std::cos(phi1);
        if (c == 0)
            return false;
        sqw = std::sqrt(1 - target.e2 * s * s);
        const double N1 = target.a / sqw;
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
    double lambdaOut = lambda1;
    if (!std::isnan(targetHeight)) {
        const double dh = targetHeight - h1;
        // The source's normal, turned and scaled as the point was.
        const double nx = cosPhi * cosLambda, ny = cosPhi * sinLambda, nz = sinPhi;
        const double dx = dh * t.k * (t.r11 * nx + t.r12 * ny + t.r13 * nz);
        const double dy = dh * t.k * (t.r21 * nx + t.r22 * ny + t.r23 * nz);
        const double dz = dh * t.k * (t.r31 * nx + t.r32 * ny + t.r33 * nz);
        const double invP = 1 / p;
        const double cl = X1 * invP, sl = Y1 * invP;   // of the target longitude
        const double north = -s * (cl * dx + sl * dy) + c * dz;
        const double east = -sl * dx + cl * dy;
        // The radii of curvature N and M, and both steps over one division.
        const double invSqw = 1 / sqw;
        const double N1 = target.a * invSqw;
        const double M1 = N1 * (1 - target.e2) * invSqw * invSqw;
        const double rN = (N1 + targetHeight) * c, rM = M1 + targetHeight;
        const double inv = 1 / (rN * rM);
        phi1 += north * rN * inv;
        lambdaOut += east * rM * inv;
        h1 = targetHeight;
    }
    constexpr double degrees = 1 / Rho;
    phiNew = phi1 * degrees;
    lambdaNew = lambdaOut * degrees;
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
              double& lambdaNew, double& hNew, const char* failureText, const char* noIterationText,
              double targetHeight = std::nan("")) {
    double p = 0, l = 0, z = 0;
    bool converged = true;
    if (!Shift(source, t, target, phi, lambda, h, p, l, z, converged, targetHeight)) {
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
    B = Ellipsoid.AxisA * std::sqrt(1 - E2);
    Ep2 = E2 / (1 - E2);
    ToWgs84 = Terms(U, V, W, Omega, Psi, Epsilon, 1 + Scale);
    FromWgs84 = InverseTerms(ToWgs84);
}

void TDatum::DatumsTransformation(const TDatum& local, double phi, double lambda, double h,
                                  double& phiNew, double& lambdaNew, double& hNew) const {
    RunShift({Ellipsoid.AxisA, E2, B, Ep2}, local.FromWgs84, {local.Ellipsoid.AxisA, local.E2, local.B, local.Ep2}, phi, lambda,
             h, phiNew, lambdaNew, hNew, "CooDatum.DatumsTransformation",
             "TDatum.DatumsTransformation (no iteration)");
}

void TDatum::DatumsTransformationInverse(const TDatum& local, double phi, double lambda, double h,
                                         double& phiNew, double& lambdaNew, double& hNew) const {
    RunShift({local.Ellipsoid.AxisA, local.E2, local.B, local.Ep2}, local.ToWgs84, {Ellipsoid.AxisA, E2, B, Ep2}, phi, lambda,
             h, phiNew, lambdaNew, hNew, "CooDatum.DatumsTransformationInvers",
             "TDatum.DatumsTransformationInverse (no iteration)");
}

void TDatum::DatumsTransformationInverseAtHeight(const TDatum& local, double phi, double lambda,
                                                 double hWgs84, double& phiNew, double& lambdaNew) const {
    double h = hWgs84;
    RunShift({local.Ellipsoid.AxisA, local.E2, local.B, local.Ep2}, local.ToWgs84, {Ellipsoid.AxisA, E2, B, Ep2}, phi, lambda,
             hWgs84, phiNew, lambdaNew, h, "CooDatum.DatumsTransformationInvers",
             "TDatum.DatumsTransformationInverse (no iteration)", hWgs84);
}
