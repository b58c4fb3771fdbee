// CooProjection.cpp — the projection dispatcher and the Mercator families.
#include "coords/CooProjection.h"

#include <algorithm>
#include <cmath>

#include "coords/CooEllipsoid.h"
#include "coords/CooSmallAngles.h"
#include "foundation/Messages.h"

namespace CooProjection {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double TwoPi = 2 * Pi;
constexpr double HalfCircumference = 20037508.34;
constexpr double LatitudeClamp = 1.5707963267;
constexpr double E = 2.71828182846;

// Σ_{j=1..m} c_j sin(jθ) = sin θ · Σ_j c_j U_{j-1}(cos θ), U Chebyshev's
// polynomials of the second kind: the power coefficients of that polynomial.
void SinePolynomial(const double* c, int m, double* p) {
    double u[8][8] = {};   // u[n][k]: coefficient of x^k in U_n
    u[0][0] = 1;
    if (m > 1)
        u[1][1] = 2;
    for (int n = 2; n < m; ++n)
        for (int k = 0; k < m; ++k)
            u[n][k] = (k > 0 ? 2 * u[n - 1][k - 1] : 0) - u[n - 2][k];
    for (int k = 0; k < m; ++k) {
        p[k] = 0;
        for (int j = m - 1; j >= 0; --j)   // small terms first
            p[k] += c[j] * u[j][k];
    }
}

// Sums Σ c_j sin(2jξ) cosh(2jη) and Σ c_j cos(2jξ) sinh(2jη), j = 1..6: the
// real and imaginary parts of Σ c_j sin(2jζ), ζ = ξ + iη, as sin 2ζ times the
// polynomial p in cos 2ζ (Estrin's scheme, complex), from sin 2ξ, cos 2ξ,
// exp 2η and exp -2η.
void KruegerSums(const double p[6], double s1, double c1, double e1, double inv, double& sumXi,
                 double& sumEta) {
    const double sh1 = (e1 - inv) / 2, ch1 = (e1 + inv) / 2;
    const double wr = c1 * ch1, wi = -s1 * sh1;   // cos 2ζ
    const double w2r = wr * wr - wi * wi, w2i = 2 * wr * wi;
    const double w4r = w2r * w2r - w2i * w2i, w4i = 2 * w2r * w2i;
    const double ar = p[0] + p[1] * wr, ai = p[1] * wi;
    const double br = p[2] + p[3] * wr, bi = p[3] * wi;
    const double cr = p[4] + p[5] * wr, ci = p[5] * wi;
    const double qr = ar + (br * w2r - bi * w2i) + (cr * w4r - ci * w4i);
    const double qi = ai + (br * w2i + bi * w2r) + (cr * w4i + ci * w4r);
    const double sr = s1 * ch1, si = c1 * sh1;    // sin 2ζ
    sumXi = qr * sr - qi * si;
    sumEta = qr * si + qi * sr;
}

// sin and cos, sinh and cosh of the small corrections the series add: their
// Taylor series below 0.01, where the eighth power is below 1e-21.
[[gnu::always_inline]] inline void SmallSinCos(double d, double& s, double& c) {
    if (std::fabs(d) < 0.01) {
        const double d2 = d * d;
        s = d * (1 - d2 * (1.0 / 6) * (1 - d2 * (1.0 / 20) * (1 - d2 * (1.0 / 42))));
        c = 1 - d2 * 0.5 * (1 - d2 * (1.0 / 12) * (1 - d2 * (1.0 / 30)));
    } else {
        s = std::sin(d);
        c = std::cos(d);
    }
}
[[gnu::always_inline]] inline void SmallSinhCosh(double d, double& s, double& c) {
    if (std::fabs(d) < 0.01) {
        const double d2 = d * d;
        s = d * (1 + d2 * (1.0 / 6) * (1 + d2 * (1.0 / 20) * (1 + d2 * (1.0 / 42))));
        c = 1 + d2 * 0.5 * (1 + d2 * (1.0 / 12) * (1 + d2 * (1.0 / 30)));
    } else {
        s = std::sinh(d);
        c = std::cosh(d);
    }
}

// η' = atanh u = ½ log e2eta: below |u| = 0.1 (a zone's width and more) its
// series to u¹⁷, the next term below 1e-20 of it, at a third of log's time.
[[gnu::always_inline]] inline double AreaTanh(double u, double e2eta) {
    if (!(std::fabs(u) < 0.1))
        return std::log(e2eta) * 0.5;
    constexpr double k3 = 1.0 / 3, k5 = 1.0 / 5, k7 = 1.0 / 7, k9 = 1.0 / 9, k11 = 1.0 / 11, k13 = 1.0 / 13,
                     k15 = 1.0 / 15, k17 = 1.0 / 17;
    const double u2 = u * u, u4 = u2 * u2, u8 = u4 * u4;
    const double p = (k3 + k5 * u2) + (k7 + k9 * u2) * u4 + ((k11 + k13 * u2) + (k15 + k17 * u2) * u4) * u8;
    return u + u * u2 * p;
}

// atan2 for the usual case of a positive x: the arctangent of the quotient
// takes half atan2's time, and the one more rounding is below 1e-16 rad.
[[gnu::always_inline]] inline double ArcTan2(double y, double x) {
    return x > 0 ? std::atan(y / x) : std::atan2(y, x);
}

// Σ c_j sin(2jx), j = 1..8: sin 2x times the polynomial p in cos 2x, by
// Estrin's scheme.
double SineSeries(const double p[8], double s2, double c2) {
    const double x2 = c2 * c2, x4 = x2 * x2;
    const double a = p[0] + p[1] * c2, b = p[2] + p[3] * c2, c = p[4] + p[5] * c2, d = p[6] + p[7] * c2;
    return s2 * ((a + b * x2) + (c + d * x2) * x4);
}

// The conformal tangent of a geodetic tangent, exactly.
double ConformalTangent(double e, double tau) {
    const double sigma = std::sinh(e * std::atanh(e * tau / std::sqrt(1 + tau * tau)));
    return tau * std::sqrt(1 + sigma * sigma) - sigma * std::sqrt(1 + tau * tau);
}

// The latitude whose conformal tangent is taup, by Newton's method on the tangent.
double LatitudeFromConformalTangent(double e, double taup) {
    const double e2m = 1 - e * e;
    double tau = taup / e2m;
    for (int i = 0; i < 6; ++i) {
        const double tau1 = std::sqrt(1 + tau * tau);
        const double sigma = std::sinh(e * std::atanh(e * tau / tau1));
        const double taupa = std::sqrt(1 + sigma * sigma) * tau - sigma * tau1;
        const double dtau = (taup - taupa) / std::sqrt(1 + taupa * taupa) * (1 + e2m * tau * tau)
            / (e2m * tau1);
        tau += dtau;
        if (!(std::fabs(dtau) >= 1e-15 * std::max(1.0, std::fabs(tau))))
            break;
    }
    return std::atan(tau);
}

// The sine coefficients of an odd, π-periodic difference f(x), by the discrete
// transform over 64 points; the terms beyond the eighth are below 1e-20.
template <class F>
void SineCoefficients(F&& f, double c[8]) {
    constexpr int M = 64;
    double samples[M];
    for (int k = 0; k < M; ++k)
        samples[k] = k == M / 2 ? 0 : f(Pi * k / M - (k > M / 2 ? Pi : 0));
    for (int j = 1; j <= 8; ++j) {
        double sum = 0;
        for (int k = 0; k < M; ++k)
            sum += samples[k] * std::sin(2 * j * Pi * k / M);
        c[j - 1] = 2 * sum / M;
    }
}

// ξ and η of a point on the conformal sphere, then Krüger's series; dl within
// ±π. Only φ and dl need their sine and cosine; the rest is algebra.
void KruegerForward(const TTransverseMercatorTerms& t, double phi, double dl, double& xi,
                    double& eta) {
    double sp = 0, cp = 1;
    CooSmallAngles::TableSinCos(phi, sp, cp);
    double sd = 0, cd = 1;
    const double dchi = SineSeries(t.toConformalPoly, 2 * sp * cp, cp * cp - sp * sp);
    SmallSinCos(dchi, sd, cd);
    const double sc = sp * cd + cp * sd, cc = cp * cd - sp * sd;   // of the conformal latitude
    double sdl = 0, cdl = 1;
    CooSmallAngles::TableSinCos(dl, sdl, cdl);
    const double q = cc * cdl, u = cc * sdl;
    // ξ' lies close to the conformal latitude, by a turn of cc sc (1 - cos dl).
    double xip = 0;
    if (!CooSmallAngles::AngleNear(sc, q, phi + dchi, sc, cc, xip))
        xip = ArcTan2(sc, q);
    // sc² + q² = 1 - u²: one root and one division serve both.
    const double invH = 1 / std::sqrt((1 + u) * (1 - u));
    const double inv1mu2 = invH * invH;
    const double e2eta = (1 + u) * (1 + u) * inv1mu2;   // exp 2η'
    const double e2etaInv = (1 - u) * (1 - u) * inv1mu2;
    const double etap = AreaTanh(u, e2eta);
    const double sx = sc * invH, cx = q * invH;
    double sXi = 0, sEta = 0;
    KruegerSums(t.alphaPoly, 2 * sx * cx, cx * cx - sx * sx, e2eta, e2etaInv, sXi, sEta);
    xi = xip + sXi;
    eta = etap + sEta;
}

}

TTransverseMercatorTerms PrepareTransverseMercator(const TTransverseMercatorContext& c) {
    TTransverseMercatorTerms t;
    t.a = c.AxisA;
    // A sphere (b = a) divides by zero here, as it does in the series' form.
    const double f = 1 / (c.AxisA / (c.AxisA - c.AxisB));
    t.e2 = 2 * f - f * f;
    t.e = std::sqrt(t.e2);
    const double n = f / (2 - f);
    const double n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n, n6 = n5 * n;
    t.A = c.AxisA / (1 + n) * (1 + n2 / 4 + n4 / 64 + n6 / 256);
    t.invA = 1 / t.A;
    t.alpha[0] = n / 2 - 2 * n2 / 3 + 5 * n3 / 16 + 41 * n4 / 180 - 127 * n5 / 288 + 7891 * n6 / 37800;
    t.alpha[1] = 13 * n2 / 48 - 3 * n3 / 5 + 557 * n4 / 1440 + 281 * n5 / 630 - 1983433 * n6 / 1935360;
    t.alpha[2] = 61 * n3 / 240 - 103 * n4 / 140 + 15061 * n5 / 26880 + 167603 * n6 / 181440;
    t.alpha[3] = 49561 * n4 / 161280 - 179 * n5 / 168 + 6601661 * n6 / 7257600;
    t.alpha[4] = 34729 * n5 / 80640 - 3418889 * n6 / 1995840;
    t.alpha[5] = 212378941 * n6 / 319334400;
    t.beta[0] = n / 2 - 2 * n2 / 3 + 37 * n3 / 96 - n4 / 360 - 81 * n5 / 512 + 96199 * n6 / 604800;
    t.beta[1] = n2 / 48 + n3 / 15 - 437 * n4 / 1440 + 46 * n5 / 105 - 1118711 * n6 / 3870720;
    t.beta[2] = 17 * n3 / 480 - 37 * n4 / 840 - 209 * n5 / 4480 + 5569 * n6 / 90720;
    t.beta[3] = 4397 * n4 / 161280 - 11 * n5 / 504 - 830251 * n6 / 7257600;
    t.beta[4] = 4583 * n5 / 161280 - 108847 * n6 / 3991680;
    t.beta[5] = 20648693 * n6 / 638668800;
    t.lambda0 = c.CentralMeridian * DegToRad;
    t.Valid = c.AxisA > 0 && c.AxisA != c.AxisB && std::isfinite(f) && std::isfinite(t.A) && f > 0;
    if (t.Valid) {
        const double e = t.e;
        SineCoefficients([e](double phi) { return std::atan(ConformalTangent(e, std::tan(phi))) - phi; },
                         t.toConformal);
        SineCoefficients([e](double chi) { return LatitudeFromConformalTangent(e, std::tan(chi)) - chi; },
                         t.toGeodetic);
        SinePolynomial(t.alpha, 6, t.alphaPoly);
        SinePolynomial(t.beta, 6, t.betaPoly);
        SinePolynomial(t.toConformal, 8, t.toConformalPoly);
        SinePolynomial(t.toGeodetic, 8, t.toGeodeticPoly);
        double xi = 0, eta = 0;
        KruegerForward(t, c.Lat0 * DegToRad, 0, xi, eta);
        t.m0 = t.A * xi;
    }
    return t;
}

void TransverseMercatorProjection(const TTransverseMercatorTerms& t, double phi, double lambda,
                                  double& x, double& y) {
    if (t.Valid) {
        // Into ±π: unreduced, zone 60 put a point at 179° W some 356° off.
        double dl = lambda - t.lambda0;
        if (dl > Pi)
            dl -= TwoPi;
        else if (dl < -Pi)
            dl += TwoPi;
        double xi = 0, eta = 0;
        KruegerForward(t, phi, dl, xi, eta);
        const double rx = t.A * eta;
        const double ry = t.A * xi - t.m0;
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
        const double xi = (y + t.m0) * t.invA, eta = x * t.invA;
        double sx = 0, cx = 1;
        CooSmallAngles::TableSinCos(xi, sx, cx);
        const double ex = std::exp(eta), exInv = 1 / ex;
        const double sh = (ex - exInv) / 2, ch = (ex + exInv) / 2;
        double sXi = 0, sEta = 0;
        KruegerSums(t.betaPoly, 2 * sx * cx, cx * cx - sx * sx, ex * ex, exInv * exInv, sXi, sEta);
        // ξ' = ξ - sXi and η' = η - sEta by the angle-difference formulas.
        double sd = 0, cd = 1, shd = 0, chd = 1;
        SmallSinCos(sXi, sd, cd);
        SmallSinhCosh(sEta, shd, chd);
        const double sinXi = sx * cd - cx * sd, cosXi = cx * cd + sx * sd;
        const double sinhEta = sh * chd - ch * shd, coshEta = ch * chd - sh * shd;
        // The conformal latitude, then the series back to the geodetic one;
        // sin² ξ' + sinh² η' + cos² ξ' = cosh² η'.
        const double r = std::sqrt(sinhEta * sinhEta + cosXi * cosXi);
        const double invD = 1 / coshEta;
        const double sc = sinXi * invD, cc = r * invD;
        // The conformal latitude lies close to ξ', whose sine and cosine are known.
        double chi = 0;
        if (!CooSmallAngles::AngleNear(sinXi, r, xi - sXi, sinXi, cosXi, chi))
            chi = ArcTan2(sinXi, r);
        const double rphi = chi + SineSeries(t.toGeodeticPoly, 2 * sc * cc, cc * cc - sc * sc);
        const double rlambda = t.lambda0 + ArcTan2(sinhEta, cosXi);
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
    InverseScaleFactor = ScaleFactor != 0 ? 1 / ScaleFactor : 0;
    if (projectionId == TProjectionId::TRANSVERSE_MERCATOR)
        Tm = PrepareTransverseMercator({ellipsoid.AxisA, ellipsoid.AxisB, grid.Lat0, grid.CentralMeridian});
    else
        Family = PrepareFamily(projectionId, grid, ellipsoid);
}

void TProjection::Convert2xy(int32_t GridZone, double Latitude, double Longitude, double& x,
                             double& y) const {
    const double phi = Latitude * DegToRad;
    // One correction each way: 541 becomes 181, not 181 - 360. Beyond ±180.5
    // is what rounding to the nearest (even) degree put beyond ±180.
    if (Longitude > 180.5)
        Longitude -= 360;
    if (Longitude < -180.5)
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
    const double xs = (x - FalseEasting) * InverseScaleFactor;
    const double ys = (y - FalseNorthing) * InverseScaleFactor;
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
        RobinsonProjectionInverse(xs, ys, phi, lambda);
        break;
    default:
        if (FamilyInverse(projectionId, Family, GridZone, xs, ys, phi, lambda))
            break;
        InternalErrorMessage("CooProjection.ConvertXyToGeo (none projection)");
        phi = 0;
        lambda = 0;
        break;
    }
    constexpr double degrees = 1 / DegToRad;
    Latitude = phi * degrees;
    if (lambda > Pi)
        lambda -= TwoPi;
    if (lambda < -Pi)
        lambda += TwoPi;
    Longitude = lambda * degrees;
}
