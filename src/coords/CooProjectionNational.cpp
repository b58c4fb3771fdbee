// CooProjectionNational.cpp — the national projection families and their dispatch.
#include "coords/CooProjectionNational.h"

#include <numbers>
#include <algorithm>
#include <cmath>

#include "coords/CooEllipsoid.h"
#include "coords/CooProjection.h"
#include "coords/CooSmallAngles.h"
#include "foundation/Messages.h"

namespace CooProjection {

namespace {

// Converts between latitude and longitude in radians and plane coordinates for the national and
// regional projection families. PrepareFamily works out the constants of one family from the grid
// row and the ellipsoid; FamilyForward and FamilyInverse then switch on the same id and hand those
// terms, or the zone number, to that family's functions. The terms must have been prepared for the
// id they are used with, since the members of other families keep their defaults. The grid row's
// scale factor and false origin are applied by TProjection, outside these functions. Some families
// report a failure and put a substitute in the outputs, others throw through Raise before writing
// them.
constexpr double HalfPi = std::numbers::pi / 2;
constexpr double QuarterPi = std::numbers::pi / 4;

// The Swiss survey's logarithm, to the base 2.71828182846.
const double LnBase = std::log(2.71828182846);
// Differs from the natural logarithm by about 3.5 parts in 10^13. Like std::log it gives minus
// infinity at 0 and NaN below, which the Finite tests of the Swiss functions catch.
double L(double v) { return std::log(v) / LnBase; }

bool Finite(double a) { return std::isfinite(a); }
bool Finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

// A floating-point failure of a family without a handler: it reaches the caller.
[[noreturn]] void Raise(const char* where) {
    throw EProjectionError(QStringLiteral("CooProjection.%1 (floating-point error)")
                               .arg(QLatin1String(where)));
}

// A division that would divide by zero or overflow is a failure here, even
// where an arctangent would hide the infinite quotient.
bool Quotient(double num, double den, double& q) {
    // The operands are tested before the division and the result after it: 1e300 / 1e-300 has
    // finite operands but overflows. In that last case q already holds the infinity, so q may be
    // used only when the function returns true.
    if (den == 0 || !Finite(num, den))
        return false;
    q = num / den;
    return Finite(q);
}

// The latitude of an isometric latitude psi on an ellipsoid of eccentricity
// e, by Newton's method: psi(phi) = atanh(sin phi) - e atanh(e sin phi).
// Started on the conformal latitude chi plus the series' first two terms
// (within 1e-6), the second step is below 1e-9 and leaves an error near its
// square: there it stops.
double LatitudeFromIsometric(double e, double psi) {
    const double e2 = e * e;
    const double E = std::exp(psi);
    const double chi = 2 * std::atan(E) - HalfPi;
    // These are tanh psi and 1 / cosh psi, the sine and cosine of chi, taken from the exponential
    // already at hand. For psi = 0, E is 1, the sine 0 and the cosine 1, and phi starts at 0.
    const double sinChi = (E - 1 / E) / (E + 1 / E), cosChi = 2 / (E + 1 / E);
    double phi = chi + (e2 / 2 + 5 * e2 * e2 / 24) * 2 * sinChi * cosChi;
    // When the exponential overflows, the quotients become infinity over infinity, while chi
    // itself is still a finite ±90°.
    if (!std::isfinite(phi))
        phi = chi;
    for (int i = 0; i < 6; ++i) {
        const double s = std::sin(phi);
        const double f = std::atanh(s) - e * std::atanh(e * s) - psi;
        // The derivative of psi is (1 - e²) / ((1 - e² s²) cos phi); the step is the residual f
        // divided by it.
        const double step = f * (1 - e2 * s * s) * std::cos(phi) / (1 - e2);
        phi -= step;
        // Written as a negation so that a NaN step also ends the loop. The NaN is then returned,
        // and the callers must test the result, as the three in this file do with Finite.
        if (!(std::fabs(step) > 1e-9))
            break;
    }
    return phi;
}

}

// ---- Swiss oblique cylinder ----

TSwissTerms PrepareSwiss(double a, double b, double lat0, double long0) {
    TSwissTerms t;
    const double E2 = (a * a - b * b) / (a * a);
    t.E = std::sqrt(E2);
    t.phi0 = lat0 * DegToRad;
    t.lambda0 = long0 * DegToRad;
    const double s0 = std::sin(t.phi0), c0 = std::cos(t.phi0);
    // The radius of the sphere that stands for the ellipsoid at the origin: the geometric mean of
    // the two principal radii of curvature at phi0.
    t.R = a * std::sqrt(1 - E2) / (1 - E2 * s0 * s0);
    // The factor between longitude differences on the ellipsoid and on the sphere; b0 below is the
    // sphere's latitude for phi0.
    t.alpha = std::sqrt(1 + E2 * c0 * c0 * c0 * c0 / (1 - E2));
    t.b0 = std::asin(s0 / t.alpha);
    // Chosen so that phi0 falls exactly on b0: putting phi0 into the S of SwissGrid cancels the
    // alpha terms and leaves L(tan(π/4 + b0/2)). The sign and form of the terms here must
    // therefore stay in step with SwissGrid and with the inverse.
    t.K = L(std::tan(QuarterPi + t.b0 / 2)) - t.alpha * L(std::tan(QuarterPi + t.phi0 / 2))
        + (t.alpha * t.E / 2) * L((1 + t.E * s0) / (1 - t.E * s0));
    return t;
}

void SwissGrid(const TSwissTerms& t, double phi, double lambda, double& x, double& y) {
    const double sp = std::sin(phi);
    // The isometric latitude on the sphere. The tangent of π/4 - φ/2 with a minus sign is the same
    // as that of π/4 + φ/2 with a plus, the form PrepareSwiss uses.
    const double S = -t.alpha * L(std::tan(QuarterPi - phi / 2))
        - (t.alpha * t.E / 2) * L((1 + t.E * sp) / (1 - t.E * sp)) + t.K;
    // Sphere latitude b and longitude l, which are then turned to the oblique system whose equator
    // passes through the origin. At phi0 and lambda0, b = b0 and l = 0, so lBar and bBar are 0 and
    // the result is (0, 0).
    const double b = 2 * (std::atan(std::exp(S)) - QuarterPi);
    const double l = t.alpha * (lambda - t.lambda0);
    double q = 0;
    // The quotient is checked before the arctangent, which would turn an infinite value into an
    // ordinary looking ±90°.
    const bool ok = Finite(S)
        && Quotient(std::sin(l), std::sin(t.b0) * std::tan(b) + std::cos(t.b0) * std::cos(l), q);
    if (ok) {
        const double lBar = std::atan(q);
        const double bBar = std::asin(std::cos(t.b0) * std::sin(b) - std::sin(t.b0) * std::cos(b) * std::cos(l));
        const double rx = t.R * lBar;
        // The Mercator ordinate of the oblique latitude, written with its sine: half the logarithm
        // of (1 + sin) / (1 - sin) equals ln tan(π/4 + bBar/2).
        const double ry = t.R / 2 * L((1 + std::sin(bBar)) / (1 - std::sin(bBar)));
        if (Finite(rx, ry)) {
            x = rx;
            y = ry;
            return;
        }
    }
    InternalErrorMessage("CooProjection.SwissGrid");
    x = 0;
    y = 0;
}

void SwissGridInvers(const TSwissTerms& t, double x, double y, double& phi, double& lambda) {
    // The forward's steps in reverse: out of the Mercator plane, then the rotation back to sphere
    // latitude b and longitude l, and last the iteration from the sphere to the ellipsoid.
    const double lBar = x / t.R;
    const double bBar = 2 * (std::atan(std::exp(y / t.R)) - QuarterPi);
    const double b = std::asin(std::cos(t.b0) * std::sin(bBar) + std::sin(t.b0) * std::cos(bBar) * std::cos(lBar));
    double q = 0;
    if (Finite(lBar, b)
        && Quotient(std::sin(lBar), std::cos(t.b0) * std::cos(lBar) - std::sin(t.b0) * std::tan(bBar), q)) {
        const double l = std::atan(q);
        const double rlambda = t.lambda0 + l / t.alpha;
        double p = t.phi0, delta = 1;
        int count = 0;
        bool failed = false;
        // The sphere's part of S is the same in every pass.
        const double sphere = (1 / t.alpha) * (L(std::tan(QuarterPi + b / 2)) - t.K);
        // A fixed-point iteration: the latitude p enters only the small eccentricity term, so each
        // pass changes the result far less than the one before. It starts at the origin's
        // latitude, and the initial delta of 1 makes sure that the first pass runs.
        while (delta > 1e-15) {
            const double S = sphere + t.E * L(std::tan(QuarterPi + std::asin(t.E * std::sin(p)) / 2));
            const double next = 2 * std::atan(std::exp(S)) - HalfPi;
            // The test has to be inside the loop: a NaN delta would compare false, end the loop as
            // if it had converged and hand out a NaN latitude.
            if (!Finite(S, next)) {
                failed = true;
                break;
            }
            delta = std::fabs(next - p);
            p = next;
            // Without convergence the latitude falls back to that of the origin, but failed stays
            // false, so the computed longitude is still returned with it.
            if (++count == 100) {
                InternalErrorMessage("CooProjection.SwissGridInvers (no iteration)");
                p = t.phi0;
                break;
            }
        }
        if (!failed && Finite(rlambda)) {
            phi = p;
            lambda = rlambda;
            return;
        }
    }
    // The centre stands for a point that cannot be inverted.
    InternalErrorMessage("CooProjection.SwissGridInvers");
    phi = t.phi0;
    lambda = t.lambda0;
}

// ---- Lambert France ----

namespace {

// Xs and Ys are the pole's grid position; the last three are the zone's
// false origin and scale as EPSG gives them.
struct TFranceZone { double n, c, Xs, Ys, FalseEasting, FalseNorthing, ScaleFactor; };
constexpr TFranceZone FranceZones[] = {
    {0.7604059656, 11603796.98, 600000, 5657616.674, 600000, 200000, 0.999877341},
    {0.7289686274, 11745793.39, 600000, 6199695.768, 600000, 200000, 0.99987742},
    {0.6959127966, 11947992.52, 600000, 6791905.085, 600000, 200000, 0.999877499},
    {0.6712679322, 12136281.99, 234.358, 7239161.542, 234.358, 185861.369, 0.99994471},
};
constexpr double FranceE = 0.08248325676;
constexpr double FranceHalfE = 0.04124162838;
// In radians, about 2.337° east of Greenwich. The inputs and outputs of the functions below count
// longitude from Greenwich, so it is subtracted going forward and added coming back.
constexpr double ParisMeridian = 0.04079234433197664;

const TFranceZone* FranceZone(int32_t GridZone) {
    // Widened to 64 bits so that subtracting 7000 from a very negative zone cannot overflow. Valid
    // zones are 7001 to 7008, two to a table row: 7001 and 7002 take row 0, 7005 gives z = 5 and
    // row 2, 7008 row 3.
    const int64_t z = int64_t(GridZone) - 7000;
    if (z < 1 || z > 8)
        return nullptr;
    return &FranceZones[(z - 1) / 2];
}

}

void LambertFrance(int32_t GridZone, double phi, double lambda, double& x, double& y) {
    const TFranceZone* zone = FranceZone(GridZone);
    if (!zone) {
        // An unknown zone leaves x and y as the caller set them, unlike a failed computation
        // further down, which sets both to 0.
        InternalErrorMessage("CooProjection.LambertFrance (Invalid LambertZone)");
        return;
    }
    const double s = std::sin(phi);
    // The isometric latitude, from which the distance R to the pole's position follows. At the
    // equator Lphi is 0 and R equals c; going north R shrinks by the factor exp(-n Lphi). On the
    // Paris meridian gamma is 0 and the point lies straight below the pole at x = Xs.
    const double Lphi = 0.5 * std::log((1 + s) / (1 - s))
        - FranceHalfE * std::log((1 + FranceE * s) / (1 - FranceE * s));
    const double R = zone->c * std::exp(-zone->n * Lphi);
    const double gamma = zone->n * (lambda - ParisMeridian);
    const double rx = zone->Xs + R * std::sin(gamma);
    const double ry = zone->Ys - R * std::cos(gamma);
    // Lphi needs a test of its own: at the north pole it is infinite, yet exp of minus infinity is
    // 0 and rx and ry would come out finite.
    if (Finite(Lphi) && Finite(rx, ry)) {
        x = rx;
        y = ry;
        return;
    }
    InternalErrorMessage("CooProjection.LambertFrance");
    x = 0;
    y = 0;
}

// Hands out the three EPSG values of the zone's row, for callers that need the grid's parameters
// rather than a position. LambertFrance and its inverse do not read them; they work from n, c, Xs
// and Ys. For an unknown zone the outputs are left alone.
bool LambertFranceZoneOrigin(int32_t GridZone, double& falseEasting, double& falseNorthing, double& scaleFactor) {
    const TFranceZone* zone = FranceZone(GridZone);
    if (!zone)
        return false;
    falseEasting = zone->FalseEasting;
    falseNorthing = zone->FalseNorthing;
    scaleFactor = zone->ScaleFactor;
    return true;
}

void LambertFranceInverse(int32_t GridZone, double x, double y, double& phi, double& lambda) {
    const TFranceZone* zone = FranceZone(GridZone);
    if (!zone) {
        InternalErrorMessage("CooProjection.LambertFranceInverse (Invalid LambertZone)");
        return;
    }
    const double dx = x - zone->Xs, dy = y - zone->Ys;
    const double R = std::fabs(std::sqrt(dx * dx + dy * dy));
    double q = 0;
    // R must be positive because its logarithm is taken below. A point level with the pole (y =
    // Ys) makes the divisor 0 and goes to the failure report at the end.
    if (R > 0 && Quotient(dx, zone->Ys - y, q)) {
        const double rlambda = std::atan(q) / zone->n + ParisMeridian;
        const double Lphi = -(1 / zone->n) * std::log(R / zone->c);
        const double eL = std::exp(Lphi);
        // Starts from the latitude a sphere would give; each pass then puts in the eccentricity
        // factor for the latitude found so far. A p that is no longer finite stops the loop and is
        // turned away by the test after it.
        double p = 2 * std::atan(eL) - HalfPi, delta = 1;
        int count = 0;
        while (Finite(p) && delta > 1e-15) {
            const double s = std::sin(p);
            const double next = 2 * std::atan(std::pow((1 + FranceE * s) / (1 - FranceE * s), FranceE / 2) * eL) - HalfPi;
            delta = std::fabs(next - p);
            p = next;
            // After 100 passes the last latitude is kept and returned, following the report; the
            // Swiss inverse takes its origin instead.
            if (++count == 100) {
                InternalErrorMessage("CooProjection.LambertFranceInverse (no iteration)");
                break;
            }
        }
        if (Finite(Lphi, eL) && Finite(p, rlambda)) {
            phi = p;
            lambda = rlambda;
            return;
        }
    }
    InternalErrorMessage("CooProjection.LambertFranceInverse");
    phi = 0;
    lambda = 0;
}

// ---- Lambert conformal conic ----

namespace {

// The exponential of minus the isometric latitude: 1 at the equator, falling to 0 at the north
// pole and growing without bound towards the south pole. The cone's radii are powers of it. It
// takes e, not e².
double ConicT(double e, double psi) {
    const double s = e * std::sin(psi);
    return std::tan(QuarterPi - psi / 2) / std::pow((1 - s) / (1 + s), e / 2);
}

// The radius of the parallel divided by the semi-major axis: 1 at the equator and 0 at the poles.
double ConicM(double e, double psi) {
    const double s = e * std::sin(psi);
    return std::cos(psi) / std::sqrt(1 - s * s);
}

}

TConicTerms PrepareConic(double a, double b, double standardPar1, double standardPar2, double lat0,
                         double centralMeridian) {
    TConicTerms t;
    t.e = std::pow((a * a - b * b) / (a * a), 0.5);
    const double phi1 = standardPar1 * DegToRad, phi2 = standardPar2 * DegToRad;
    const double m1 = ConicM(t.e, phi1), t1 = ConicT(t.e, phi1);
    // With one standard parallel both logarithms would be 0 and the quotient undefined; its limit
    // is the sine of that parallel. The threshold of 1e-10 rad is under a millimetre on the
    // ground.
    if (std::fabs(phi1 - phi2) > 1e-10)
        t.n = std::log(m1 / ConicM(t.e, phi2)) / std::log(t1 / ConicT(t.e, phi2));
    else
        t.n = std::sin(phi1);
    // aF carries the sign of n, which is negative for a cone about the south pole; the inverse
    // relies on this. rho0 is the radius of the parallel lat0, so that lat0 on the central
    // meridian gets y = 0.
    t.aF = a * m1 / (t.n * std::pow(t1, t.n));
    t.rho0 = t.aF * std::pow(ConicT(t.e, lat0 * DegToRad), t.n);
    t.lambda0 = centralMeridian * DegToRad;
    return t;
}

void LambertConformalConic(const TConicTerms& t, double phi, double lambda, double& x, double& y) {
    // Zeroed at the start because the return for the far pole, below, leaves without setting them.
    x = 0;
    y = 0;
    double rho = 0;
    // A NaN latitude would fail every test below and pass for the apex.
    if (!Finite(phi, lambda)) {
        InternalErrorMessage("CooProjection.LambertConformalConic");
        return;
    }
    // At a pole the power is not evaluated. The pole at the cone's apex keeps rho = 0 and gives
    // (0, rho0); the opposite pole lies infinitely far away and gives (0, 0) without a report.
    if (std::fabs(std::fabs(phi) - HalfPi) > 1e-10)
        rho = t.aF * std::pow(ConicT(t.e, phi), t.n);
    else if (phi * t.n <= 0)
        return;   // the pole away from the apex
    double dl = lambda - t.lambda0;
    // Brings the difference to the short way round, once in each direction. With a central
    // meridian of 170°, a point at -175° differs by -345° and becomes +15°.
    if (dl > std::numbers::pi)
        dl -= 2 * std::numbers::pi;
    if (dl < -std::numbers::pi)
        dl += 2 * std::numbers::pi;
    const double theta = t.n * dl;
    const double rx = rho * std::sin(theta);
    const double ry = t.rho0 - rho * std::cos(theta);
    if (Finite(rho) && Finite(rx, ry) && Finite(t.n, t.aF)) {
        x = rx;
        y = ry;
        return;
    }
    InternalErrorMessage("CooProjection.LambertConformalConic");
    x = 0;
    y = 0;
}

void LambertConformalConicInverse(const TConicTerms& t, double x, double y, double& phi,
                                  double& lambda) {
    double dx = x, dy = t.rho0 - y;
    double rho = std::sqrt(dx * dx + dy * dy);
    // For a southern cone rho and both offsets change sign together: rho / aF becomes positive, as
    // the fractional power needs, and atan2 returns the angle in the forward's sense.
    if (t.n < 0) {
        rho = -rho;
        dx = -dx;
        dy = -dy;
    }
    if (!Finite(rho) || !Finite(t.n, t.aF))
        Raise("LambertConformalConicInverse");
    // At the apex the longitude is undefined and the central meridian stands for it. The return
    // also keeps a zero radius out of the power below.
    if (rho == 0) {
        phi = t.n > 0 ? HalfPi : -HalfPi;
        lambda = t.lambda0;
        return;
    }
    const double theta = std::atan2(dx, dy);
    const double tt = std::pow(rho / t.aF, 1 / t.n);
    double p = HalfPi - 2 * std::atan(tt), previous = 0;
    int count = 0;
    // 4.85e-10 rad is about 0.0001 arc second, or 3 mm. This is the change between two passes; as
    // a pass shrinks it by roughly e², the error that remains is much smaller. A NaN ends the loop
    // too and is caught by the Finite test after it.
    while (std::fabs(p - previous) > 4.85e-10) {
        // The passes need no limit where the series converges; a hundred is
        // far beyond what a point of any grid takes.
        if (++count > 100) {
            InternalErrorMessage("CooProjection.LambertConformalConicInverse (no iteration)");
            break;
        }
        previous = p;
        const double s = t.e * std::sin(p);
        p = HalfPi - 2 * std::atan(tt * std::pow((1 - s) / (1 + s), t.e / 2));
    }
    double l = theta / t.n + t.lambda0;
    if (!Finite(tt) || !Finite(p, l))
        Raise("LambertConformalConicInverse");
    p = std::clamp(p, -HalfPi, HalfPi);
    // One full turn is taken off at most; what is still outside is cut to ±π by the clamp at the
    // end.
    if (l > std::numbers::pi)
        l -= 2 * std::numbers::pi;
    if (l < -std::numbers::pi)
        l += 2 * std::numbers::pi;
    phi = p;
    lambda = std::clamp(l, -std::numbers::pi, std::numbers::pi);
}

// ---- Lambert azimuthal equal-area ----

namespace {

// The authalic function q: 0 at the equator, odd in the latitude, close to 2 sin psi for a small
// e. The division by 2e means that it needs an ellipsoid with e above 0.
double EqualAreaQ(const TEqualAreaTerms& t, double psi) {
    const double s = std::sin(psi);
    return (1 - t.e2) * (s / (1 - t.e2 * s * s) - (1 / (2 * t.e)) * std::log((1 - t.e * s) / (1 + t.e * s)));
}

}

TEqualAreaTerms PrepareEqualArea(double a, double b, double lat0, double long0) {
    TEqualAreaTerms t;
    t.e2 = (a * a - b * b) / (a * a);
    t.e = std::sqrt(t.e2);
    t.phi0 = lat0 * DegToRad;
    t.lambda0 = long0 * DegToRad;
    // q0 and qP need t.e and t.e2, so these are set first. Dividing by the pole's value makes
    // beta, the latitude on the sphere of equal area, run from -90° to 90° just as the geodetic
    // one does.
    const double q0 = EqualAreaQ(t, t.phi0);
    // The pole at π/2 rounded to single precision.
    t.qP = EqualAreaQ(t, 1.5707963705062866);
    const double beta0 = std::asin(q0 / t.qP);
    t.sinBeta0 = std::sin(beta0);
    t.cosBeta0 = std::cos(beta0);
    t.Rq = a * std::pow(t.qP / 2, 0.5);
    const double s0 = std::sin(t.phi0);
    // D stretches x and compresses y by the same factor, which keeps areas and makes the scale at
    // the centre the same in all directions. The division by cosBeta0 rules out a centre at a
    // pole.
    t.D = a * (std::cos(t.phi0) / std::pow(1 - t.e2 * s0 * s0, 0.5)) / (t.Rq * t.cosBeta0);
    return t;
}

void LambertAzimuthalEqualArea(const TEqualAreaTerms& t, double phi, double lambda, double& x,
                               double& y) {
    const double beta = std::asin(EqualAreaQ(t, phi) / t.qP);
    const double sb = std::sin(beta), cb = std::cos(beta), cl = std::cos(lambda - t.lambda0);
    // The sum under the root is 1 + cos of the angular distance from the centre. At the centre it
    // is 2, so B = Rq and both outputs are 0; at the opposite point it falls to 0 and the result
    // is no longer usable, which ends in Raise.
    const double B = t.Rq * std::sqrt(2 / (1 + t.sinBeta0 * sb + t.cosBeta0 * cb * cl));
    const double rx = B * t.D * cb * std::sin(lambda - t.lambda0);
    const double ry = (B / t.D) * (t.cosBeta0 * sb - t.sinBeta0 * cb * cl);
    if (!Finite(rx, ry))
        Raise("LambertAzimuthalEqualArea");
    x = rx;
    y = ry;
}

void LambertAzimuthalEqualAreaInverse(const TEqualAreaTerms& t, double x, double y, double& phi,
                                      double& lambda) {
    // Takes the stretch D out again, leaving the distance from the centre on the equal-area
    // sphere's map.
    const double rho = std::sqrt((x / t.D) * (x / t.D) + (t.D * y) * (t.D * y));
    if (rho == 0) {
        // The centre, which the forward maps to (0, 0).
        phi = t.phi0;
        lambda = t.lambda0;
        return;
    }
    // The forward's distance is 2 Rq sin(C/2), with C the angle from the centre. A point farther
    // out than 2 Rq has no original: asin gives NaN, which reaches the Raise below.
    const double C = 2 * std::asin(rho / (2 * t.Rq));
    const double sC = std::sin(C), cC = std::cos(C);
    const double q = t.qP * (cC * t.sinBeta0 + t.D * y * sC * t.cosBeta0 / rho);
    // q / 2 is the sine of the latitude on a sphere, a close start for the Newton steps on the
    // ellipsoid.
    double p = std::asin(q / 2);
    int count = 0;
    for (;;) {
        const double s = std::sin(p);
        const double w = 1 - t.e2 * s * s;
        // The Newton step for q(p) = q, where the derivative of q is (1 - e²) 2 cos p / w². The
        // factor 1 - e² has been moved inside, hence q / (1 - e²).
        const double change = (w * w / (2 * std::cos(p)))
            * (q / (1 - t.e2) - s / w + (1 / (2 * t.e)) * std::log((1 - t.e * s) / (1 + t.e * s)));
        p += change;
        // Tested after the step is applied: a last change below 1e-7 degrees, about 1 cm, leaves a
        // far smaller error since Newton's method converges quadratically. A non-finite change
        // stops the loop and then fails the test on p.
        if (!Finite(change) || !(std::fabs(change / DegToRad) > 1e-7))
            break;
        if (++count == 100) {
            InternalErrorMessage("CooProjection.LambertAzimuthalEqualAreaInverse (no iteration)");
            break;
        }
    }
    double ratio = 0;
    if (!Finite(p) || !Quotient(x * sC, t.D * rho * t.cosBeta0 * cC - t.D * t.D * y * t.sinBeta0 * sC, ratio))
        Raise("LambertAzimuthalEqualAreaInverse");
    phi = p;
    lambda = t.lambda0 + std::atan(ratio);
}

// ---- Malaysian rectified skew orthomorphic ----

namespace {

// Longitude of the projection centre and azimuth of the initial line in radians, then the false
// origin in metres. 1.7846 rad is 102.25° and 2.0071 rad is 115°.
struct TMalaysiaZone { double lambdaC, alphaC, FE, FN; };
constexpr TMalaysiaZone MalaysiaZones[] = {
    {1.784599160164202, 5.637863717219235, 804671, 0},    // 54001, Peninsular
    {2.007128639793479, 0.9305364269950533, 0, 0},        // 54002, East Malaysia
};
// 4° in radians, the latitude of the centre for both zones.
constexpr double MalaysiaPhiC = 0.06981317007977318;
constexpr double MalaysiaB = 1.003331484621;
constexpr double MalaysiaA = 6377117.000138081;

// The same function as ConicT: 1 at the equator, 0 at the north pole.
double MalaysiaT(double e, double phi) {
    const double s = e * std::sin(phi);
    return std::tan(QuarterPi - phi / 2) / std::pow((1 - s) / (1 + s), e / 2);
}

const TMalaysiaTerms* MalaysiaZone(const TFamilyTerms& t, int32_t GridZone) {
    if (GridZone == 54001)
        return &t.Malaysia[0];
    if (GridZone == 54002)
        return &t.Malaysia[1];
    return nullptr;
}

}

// zone is the index 0 or 1 into MalaysiaZones, not the grid number, and is not checked here. The
// axes serve for the eccentricity alone; the size of the projection comes from the constants
// MalaysiaA and MalaysiaB.
TMalaysiaTerms PrepareMalaysia(double a, double b, int zone) {
    const TMalaysiaZone& z = MalaysiaZones[zone];
    TMalaysiaTerms t;
    t.e2 = (a * a - b * b) / (a * a);
    t.e = std::sqrt(t.e2);
    t.FE = z.FE;
    t.FN = z.FN;
    const double tc = MalaysiaT(t.e, MalaysiaPhiC);
    const double sc = std::sin(MalaysiaPhiC);
    const double D = MalaysiaB * std::sqrt(1 - t.e2) / (std::cos(MalaysiaPhiC) * std::sqrt(1 - t.e2 * sc * sc));
    double D2 = D * D;
    // Keeps the root below real when D comes out slightly under 1, which is possible for a centre
    // this near the equator.
    if (D2 < 1)
        D2 = 1;
    const double F = D + (MalaysiaPhiC > 0 ? 1 : MalaysiaPhiC < 0 ? -1 : 0) * std::sqrt(D2 - 1);
    t.H = F * std::pow(tc, MalaysiaB);
    const double G = (F - 1 / F) / 2;
    t.gamma0 = std::asin(std::sin(z.alphaC) / D);
    // The longitude from which the forward and the inverse count Bl. It is found from gamma0, the
    // angle of the skew axes, so gamma0 has to be set first.
    t.lambda0 = z.lambdaC - std::asin(G * std::tan(t.gamma0)) / MalaysiaB;
    return t;
}

void MalaysiaRectifiedSkewOrthomorphicProjection(const TFamilyTerms& terms, int32_t GridZone, double phi,
                                                 double lambda, double& x, double& y) {
    const TMalaysiaTerms* t = MalaysiaZone(terms, GridZone);
    if (!t) {
        InternalErrorMessage("Projection.MalaysiaRectifiedSkewOrthomorphicProjection: Invalid grid");
        return;
    }
    const double tt = MalaysiaT(t->e, phi);
    // Q is an exponential of the isometric latitude, and S and T are the hyperbolic sine and
    // cosine of its logarithm. U and the ratio further down turn this position onto the skew
    // initial line: v is measured across the line and u along it.
    const double Q = t->H / std::pow(tt, MalaysiaB);
    const double S = (Q - 1 / Q) / 2, T = (Q + 1 / Q) / 2;
    const double Bl = MalaysiaB * (lambda - t->lambda0);
    const double V = std::sin(Bl);
    const double sg = std::sin(t->gamma0), cg = std::cos(t->gamma0);
    const double U = (-V * cg + S * sg) / T;
    const double v = MalaysiaA * std::log((1 - U) / (1 + U)) / (2 * MalaysiaB);
    double ratio = 0;
    if (!Finite(Q, v) || !Quotient(S * cg + V * sg, std::cos(Bl), ratio))
        Raise("MalaysiaRectifiedSkewOrthomorphicProjection");
    const double u = (MalaysiaA / MalaysiaB) * std::atan(ratio);
    // Turns the skew axes by gamma0 to east and north and adds the zone's own false origin, here
    // and not through the grid row.
    x = v * cg + u * sg + t->FE;
    y = u * cg - v * sg + t->FN;
}

void MalaysiaRectifiedSkewOrthomorphicProjectionInverse(const TFamilyTerms& terms, int32_t GridZone,
                                                        double x, double y, double& phi,
                                                        double& lambda) {
    const TMalaysiaTerms* t = MalaysiaZone(terms, GridZone);
    if (!t) {
        InternalErrorMessage("Projection.MalaysiaRectifiedSkewOrthomorphicProjection: Invalid grid");
        return;
    }
    const double sg = std::sin(t->gamma0), cg = std::cos(t->gamma0);
    // The forward's turn undone; inserting its x and y gives back v and u exactly. At x = FE, y =
    // FN both are 0, then Q = 1, S = 0 and U = 0, and the longitude is lambda0.
    const double v = (x - t->FE) * cg - (y - t->FN) * sg;
    const double u = (y - t->FN) * cg + (x - t->FE) * sg;
    const double Q = std::exp(-MalaysiaB * v / MalaysiaA);
    const double S = (Q - 1 / Q) / 2, T = (Q + 1 / Q) / 2;
    const double Bu = MalaysiaB * u / MalaysiaA;
    const double V = std::sin(Bu);
    const double U = (V * cg + S * sg) / T;
    // Solves the forward's Q = H / t^B for t, the exponential of minus the isometric latitude.
    const double tt = std::pow(t->H / std::sqrt((1 + U) / (1 - U)), 1 / MalaysiaB);
    const double chi = HalfPi - 2 * std::atan(tt);
    const double e2 = t->e2, e4 = e2 * e2, e6 = e4 * e2, e8 = e6 * e2;
    // The geodetic latitude from the conformal latitude chi by a series up to e^8, in place of the
    // iteration other families use.
    const double p = chi + std::sin(2 * chi) * (e2 / 2 + 5 * e4 / 24 + e6 / 12 + 13 * e8 / 360)
        + std::sin(4 * chi) * (7 * e4 / 48 + 29 * e6 / 240 + 811 * e8 / 11520)
        + std::sin(6 * chi) * (7 * e6 / 120 + 81 * e8 / 1120)
        + std::sin(8 * chi) * (4279 * e8 / 161280);
    double ratio = 0;
    if (!Finite(Q, tt) || !Finite(p) || !Quotient(S * cg - V * sg, std::cos(Bu), ratio))
        Raise("MalaysiaRectifiedSkewOrthomorphicProjectionInverse");
    phi = p;
    lambda = t->lambda0 - std::atan(ratio) / MalaysiaB;
}

// ---- Hungarian EOV ----

namespace {

// Angles in radians: longitude 19.04857° and latitude 47.1° of the projection centre. EovK and
// EovN carry the ellipsoid's latitude and longitude to the Gauss sphere, whose radius in the plane
// is EovR. As everything is fixed here, the grid's ellipsoid is not read.
constexpr double EovLambda0 = 0.3324602953246919;
constexpr double EovE = 0.0818205679;
constexpr double EovK = 1.0031100083;
constexpr double EovN = 1.0007197049;
constexpr double EovPhi0 = 0.8220500776893293;
constexpr double EovR = 6379296.419;

}

void HungarianObliqueMercator(double phi, double lambda, double& x, double& y) {
    const double s = EovE * std::sin(phi);
    // Latitude on the Gauss sphere; delta is the longitude difference there, stretched by EovN.
    const double psi = 2 * std::atan(EovK * std::pow(std::tan(QuarterPi + phi / 2), EovN)
                                     * std::pow((1 - s) / (1 + s), EovN * EovE / 2)) - HalfPi;
    const double delta = EovN * (lambda - EovLambda0);
    // Turns the sphere so that the centre lies on the equator of the new system: with psi =
    // EovPhi0 and delta = 0 the two products cancel, phi2 and lambda2 are 0, and so are x and y.
    // The Mercator formulas then apply to the turned coordinates.
    const double phi2 = std::asin(std::cos(EovPhi0) * std::sin(psi) - std::sin(EovPhi0) * std::cos(psi) * std::cos(delta));
    const double lambda2 = std::asin(std::cos(psi) * std::sin(delta) / std::cos(phi2));
    const double rx = EovR * lambda2;
    const double ry = EovR * std::log(std::tan(QuarterPi + phi2 / 2));
    if (!Finite(rx, ry))
        Raise("HungarianObliqueMercator");
    x = rx;
    y = ry;
}

void HungarianObliqueMercatorInverse(double x, double y, double& phi, double& lambda) {
    // Out of the Mercator plane and through the opposite rotation, back to latitude psi and
    // longitude difference delta on the Gauss sphere.
    const double phi2 = 2 * (std::atan(std::exp(y / EovR)) - QuarterPi);
    const double lambda2 = x / EovR;
    const double psi = std::asin(std::cos(EovPhi0) * std::sin(phi2) + std::sin(EovPhi0) * std::cos(phi2) * std::cos(lambda2));
    const double delta = std::asin(std::sin(lambda2) * std::cos(phi2) / std::cos(psi));
    // Back to the ellipsoid in closed form: the Gauss sphere's isometric
    // latitude is ln K + N times the ellipsoid's. The first form used a series
    // about 47°10', 2 mm off its own forward at the country's edges.
    const double rphi = LatitudeFromIsometric(EovE, (std::log(std::tan(QuarterPi + psi / 2)) - std::log(EovK)) / EovN);
    const double rlambda = EovLambda0 + delta / EovN;
    if (!Finite(rphi, rlambda))
        Raise("HungarianObliqueMercatorInverse");
    phi = rphi;
    lambda = rlambda;
}

// ---- Krovak ----

void KrovakProjection(double phi, double lambda, double& x, double& y) {
    // The ellipsoid's eccentricity and the constants of the Gauss sphere; n and rho0 below belong
    // to the oblique cone. The inverse repeats all of them, and a change must be made in both.
    constexpr double e = 0.081696831215303, alpha = 1.000597498371542, k = 1.00685001861538;
    constexpr double n = 0.97992470462083, rho0 = 12310230.12797036;
    const double s = std::sin(phi);
    const double w = std::exp(e * std::log((1 - e * s) / (1 + e * s)));
    // (1 + s)² / (1 - s²) is (1 + s) / (1 - s), so q is the squared tangent of 45° plus half the
    // sphere's latitude U. The sine follows without an arctangent: q = 1 gives sin U = 0, q = 3
    // gives 0.5.
    const double q = std::exp(alpha * std::log((1 + s) * (1 + s) / (1 - s * s) * w)) * k;
    const double sinU = (q - 1) / (q + 1);
    const double cosU = std::sqrt(1 - sinU * sinU);
    const double V = alpha * lambda;
    // Cosine and sine of V0 - V by the subtraction formulas, with the cosine and sine of V0 as
    // numbers. The sine is positive west of V0, so x grows to the west.
    const double cV = std::cos(V) * 0.907424504992097 + std::sin(V) * 0.420215144586493;
    const double sV = std::cos(V) * 0.420215144586493 - std::sin(V) * 0.907424504992097;
    // S is the latitude and D the longitude about the oblique cone's pole. Then rho is the
    // distance from the apex and eps the angle at it, which makes y grow away from the apex,
    // southwards.
    const double sinS = sinU * 0.863499969506341 + cosU * 0.504348889819882 * cV;
    const double cosS = std::sqrt(1 - sinS * sinS);
    double sinD = 0, ratio = 0;
    if (!Quotient(sV * cosU, cosS, sinD))
        return;   // silent: the outputs keep their values of entry
    const double cosD = std::sqrt(1 - sinD * sinD);
    if (!Quotient(sinD, cosD, ratio))
        return;
    const double eps = n * std::atan(ratio);
    const double rho = rho0 * std::exp(-n * std::log((1 + sinS) / cosS));
    const double rx = rho * std::sin(eps), ry = rho * std::cos(eps);
    if (!Finite(rx, ry))
        return;
    x = rx;
    y = ry;
}

// The plane coordinates come as y, then x, the reverse of the other inverses; FamilyInverse passes
// them in that order. Unlike the forward, which returns silently, a failure here throws.
void KrovakProjectionInverse(double y, double x, double& phi, double& lambda) {
    constexpr double e = 0.081696831215303, alpha = 1.000597498371542, k = 1.00685001861538;
    constexpr double n = 0.97992470462083, rho0 = 12310230.12797036;
    constexpr double cosV0 = 0.907424504992097, sinV0 = 0.420215144586493;
    constexpr double sinUk = 0.863499969506341, cosUk = 0.504348889819882;
    if (!Finite(x, y))
        Raise("KrovakProjectionInverse");
    // The forward's steps backwards: the cone, the oblique sphere, the Gauss sphere.
    const double rho = std::hypot(x, y);
    // The forward has x = rho sin eps and y = rho cos eps with eps = n D, hence atan2(x, y) and
    // the division by n.
    const double D = std::atan2(x, y) / n;
    const double S = 2 * std::atan(std::pow(rho0 / rho, 1 / n)) - HalfPi;
    const double sinS = std::sin(S), cosS = std::cos(S);
    const double sinU = sinS * sinUk - cosS * cosUk * std::cos(D);
    const double cosU = std::sqrt(1 - sinU * sinU);
    // sin(V0 - V) = cos S sin D / cos U; cos(V - V0) from the forward's sin S.
    const double sinDV = cosS * std::sin(D) / cosU;
    const double cosDV = (sinS - sinU * sinUk) / (cosU * cosUk);
    const double dV = std::atan2(sinDV, cosDV);
    const double V = std::atan2(sinV0, cosV0) - dV;
    // sqrt(q) = tan(U/2 + pi/4), q = k exp(2 alpha psi).
    const double q = (1 + sinU) / (1 - sinU);
    const double rphi = LatitudeFromIsometric(e, std::log(q / k) / (2 * alpha));
    const double rlambda = V / alpha;
    // rho = 0 is the cone's apex. It needs a test of its own because S then comes out as a finite
    // 90° and the steps after it would yield an ordinary position.
    if (rho == 0 || !Finite(rphi, rlambda))
        Raise("KrovakProjectionInverse");
    phi = rphi;
    lambda = rlambda;
}

// ---- Netherlands RD series ----

void NetherlandsSchreiber(double phi, double lambda, double& x, double& y) {
    // Differences from the centre in units of 10000 arc seconds: one degree is 3600 arc seconds,
    // or 0.36. At the centre both are 0 and the series return their constants 155000 and 463000,
    // so the false origin is already part of the result.
    const double dp = (phi * 57.29577951308232 - 52.15616056) * 0.36;
    const double dl = (lambda * 57.29577951308232 - 5.38763889) * 0.36;
    const double dp2 = dp * dp, dp3 = dp2 * dp, dp4 = dp3 * dp;
    const double dl2 = dl * dl, dl3 = dl2 * dl, dl4 = dl3 * dl, dl5 = dl4 * dl;
    const double rx = 155000 + 190066.98903 * dl - 11830.85831 * dp * dl - 114.19754 * dp2 * dl
        - 32.38360 * dl3 - 2.34078 * dp3 * dl - 0.60639 * dp * dl3 + 0.15774 * dp2 * dl3
        - 0.04158 * dp4 * dl - 0.00661 * dl5;
    const double ry = 463000 + 309020.3181 * dp + 72.97141 * dp2 + 3638.36193 * dl2
        - 157.95222 * dp * dl2 + 59.79734 * dp3 - 6.43481 * dp2 * dl2 - 0.03444 * dp4
        + 0.09351 * dl4 - 0.07379 * dp3 * dl2 - 0.05419 * dp * dl4;
    if (!Finite(rx, ry))
        Raise("NetherlandsSchreiber");
    x = rx;
    y = ry;
}

void NetherlandsSchreiberInverse(double x, double y, double& phi, double& lambda) {
    // 1e-5 as the single-precision number it was held in.
    constexpr double s = 9.999999747378752e-06;
    // Offsets from the centre in units of 100 km. The sums below are in arc seconds and are
    // divided by 3600 to give degrees.
    const double dX = (x - 155000) * s, dY = (y - 463000) * s;
    const double X2 = dX * dX, X3 = X2 * dX, X4 = X3 * dX, X5 = X4 * dX;
    const double Y2 = dY * dY, Y3 = Y2 * dY, Y4 = Y3 * dY, Y5 = Y4 * dY;
    const double latDeg = 52.156160556
        + (3236.0331637 * dY - 32.5915821 * X2 - 0.2472814 * Y2 - 0.8501341 * X2 * dY
           - 0.0655238 * Y3 + 0.0052771 * X4 - 0.0171137 * X2 * Y2 + 0.0000371 * Y4
           + 0.0003314 * X4 * dY - 0.0003859 * X2 * Y3 + 0.0000143 * X4 * Y2 - 0.0000090 * X2 * Y4)
            / 3600;
    const double lonDeg = 5.387638889
        + (5261.3028966 * dX + 105.9780241 * dX * dY - 0.8192156 * X3 + 2.4576469 * dX * Y2
           - 0.0560092 * X3 * dY + 0.0560089 * dX * Y3 + 0.0002574 * X5 - 0.0025614 * X3 * Y2
           + 0.0012770 * dX * Y4 + 0.0000293 * X5 * dY - 0.0000973 * X3 * Y3 + 0.0000291 * dX * Y5)
            / 3600;
    double rphi = latDeg * DegToRad, rlambda = lonDeg * DegToRad;
    // The two published series are each other's inverse to 5 mm; a few steps
    // on the forward's leading terms make them exact to the micrometre.
    constexpr double dXdLambda = 190066.98903 * 0.36 * 57.29577951308232;
    // Metres per radian from the leading terms: about 3920 km for the longitude and 6374 km for
    // the latitude. A residual of 5 mm in y thus moves the latitude by about 8e-10 rad.
    constexpr double dYdPhi = 309020.3181 * 0.36 * 57.29577951308232;
    // Each step projects the current position and turns what is missing in x and y into angles.
    // The slopes are approximate, so several steps are taken. If the forward itself fails it
    // throws under its own name.
    for (int i = 0; i < 4 && Finite(rphi, rlambda); ++i) {
        double fx = 0, fy = 0;
        NetherlandsSchreiber(rphi, rlambda, fx, fy);
        rlambda += (x - fx) / dXdLambda;
        rphi += (y - fy) / dYdPhi;
    }
    if (!Finite(rphi, rlambda))
        Raise("NetherlandsSchreiberInverse");
    phi = rphi;
    lambda = rlambda;
}

// ---- New Zealand Map Grid ----

namespace {

// Pairs (real, imaginary) with the plain sum, product and quotient: the
// quotient multiplies by the conjugate and divides by the squared modulus.
struct TComplex {
    double re = 0, im = 0;
    // The default arguments also let a plain number stand for a pair with imaginary part 0.
    constexpr TComplex(double r = 0, double i = 0) : re(r), im(i) {}
    double real() const { return re; }
    double imag() const { return im; }
};
TComplex operator+(TComplex a, TComplex b) { return {a.re + b.re, a.im + b.im}; }
TComplex operator*(TComplex a, TComplex b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
TComplex operator*(double k, TComplex a) { return {k * a.re, k * a.im}; }
TComplex operator/(TComplex a, TComplex b) {
    // A divisor of 0 gives non-finite parts and no report here; the inverse tests zeta for that
    // after its last step.
    const double m = b.re * b.re + b.im * b.im;
    return {(a.re * b.re + a.im * b.im) / m, (a.im * b.re - a.re * b.im) / m};
}

// The coefficient sets of the published algorithm of Land Information New Zealand.
constexpr double NzA[] = {0.6399175073, -0.1358797613, 0.063294409, -0.02526853, 0.0117879,
                          -0.0055161, 0.0026906, -0.001333, 0.00067, -0.00034};
constexpr TComplex NzB[] = {{0.7557853228, 0}, {0.249204646, 0.003371507}, {-0.001541739, 0.041058560},
                        {-0.10162907, 0.01727609}, {-0.26623489, -0.36249218}, {-0.6870983, -1.1651967}};
constexpr TComplex NzC[] = {{1.3231270439, 0}, {-0.577245789, -0.007809598}, {0.508307513, -0.112208952},
                        {-0.15094762, 0.18200602}, {1.01418179, 1.64497696}, {1.9660549, 2.5127645}};
constexpr double NzD[] = {1.5627014243, 0.5185406398, -0.03333098, -0.1052906, -0.0368594,
                          0.007317, 0.01220, 0.00394, -0.0013};
// Scale length in metres, then the northing and easting of the origin at 41° south, 173° east.
// NzLon0Rad is 173° in radians; the forward writes it as 173.0 * DegToRad.
constexpr double NzA0 = 6378388.0, NzN0 = 6023150.0, NzE0 = 2510000.0;
constexpr double NzLat0 = -41.0;
constexpr double NzLon0Rad = 3.01941960595019;

// Σ c[k]·v^(k+1) by Horner's scheme.
template <class T, size_t N, class TC>
T Horner(const TC (&c)[N], T v) {
    // With two coefficients the loop forms c[1]·v + c[0], and the last product makes it c[0]·v +
    // c[1]·v². There is no constant term, so v = 0 gives 0.
    T sum = c[N - 1];
    // k is unsigned: it is tested before it is decremented, so the body sees N - 2 down to 0 and
    // no wrapped value.
    for (size_t k = N - 1; k-- > 0;)
        sum = sum * v + c[k];
    return sum * v;
}

bool Finite(const TComplex& z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }

}

void NewZealandMapGrid(double phi, double lambda, double& x, double& y) {
    // In units of 100000 arc seconds: one degree is 0.036. The longitude difference stays in
    // radians.
    const double dphi = (phi / DegToRad - NzLat0) * 0.036;
    const double dpsi = Horner(NzA, dphi);
    const TComplex zeta(dpsi, lambda - 173.0 * DegToRad);
    // The real part points north and the imaginary part east. At the origin zeta is 0, so z is 0
    // and the result is the false origin alone.
    const TComplex z = Horner(NzB, zeta);
    const double ry = NzN0 + NzA0 * z.real();
    const double rx = NzE0 + NzA0 * z.imag();
    if (!Finite(rx, ry))
        Raise("NewZealandMapGrid");
    x = rx;
    y = ry;
}

void NewZealandMapGridInverse(double x, double y, double& phi, double& lambda) {
    const TComplex z((y - NzN0) / NzA0, (x - NzE0) / NzA0);
    TComplex zeta = Horner(NzC, z);
    // Newton's method in the form ζ = (z + Σ (k-1) B_k ζ^k) / Σ k B_k ζ^(k-1), two steps from the
    // approximation by NzC. In the loop den must take its term before power is raised and num
    // after it: for k = 2 den gains 2·B_2·ζ and num gains B_2·ζ².
    for (int step = 0; step < 2; ++step) {
        TComplex num = z, den = NzB[0], power = zeta;   // power holds ζ^(k-1)
        for (int k = 2; k <= 6; ++k) {
            den = den + double(k) * (NzB[k - 1] * power);
            power = power * zeta;
            num = num + double(k - 1) * (NzB[k - 1] * power);
        }
        zeta = num / den;
    }
    // The real part goes back through NzD and is divided by 0.036 to give degrees from 41° south;
    // the imaginary part is already a longitude difference in radians.
    const double dphi = Horner(NzD, zeta.real());
    const double rphi = (dphi / 0.036 + NzLat0) * DegToRad;
    const double rlambda = zeta.imag() + NzLon0Rad;
    if (!Finite(zeta) || !Finite(rphi, rlambda))
        Raise("NewZealandMapGridInverse");
    phi = rphi;
    lambda = rlambda;
}

// ---- Oblique stereographic ----

TStereographicTerms PrepareStereographic(double a, double b, double lat0, double long0) {
    TStereographicTerms t;
    const double e2 = (a * a - b * b) / (a * a);
    t.e = std::sqrt(e2);
    t.phi0 = lat0 * DegToRad;
    t.lambda0 = long0 * DegToRad;
    const double s0 = std::sin(t.phi0), c0 = std::cos(t.phi0);
    const double w0 = 1 - e2 * s0 * s0;
    const double rho0 = a * (1 - e2) / std::pow(w0, 1.5);
    const double nu0 = a / std::sqrt(w0);
    // Radius of the conformal sphere, the geometric mean of the meridian radius rho0 and the cross
    // radius nu0 at the origin. n is the factor for longitudes on it.
    t.R = std::pow(rho0 * nu0, 0.5);
    t.n = std::pow(1 + e2 * c0 * c0 * c0 * c0 / (1 - e2), 0.5);
    const double S1 = (1 + s0) / (1 - s0);
    const double S2 = (1 - t.e * s0) / (1 + t.e * s0);
    const double w1 = std::pow(S1 * std::pow(S2, t.e), t.n);
    const double sinChi = (w1 - 1) / (w1 + 1);
    // Fixes the sphere's latitude of the origin: c times w1 becomes (n + s0) / (n - s0), so sin
    // chi0 below equals s0 / n. The forward and the inverse both depend on this c.
    t.c = (t.n + s0) * (1 - sinChi) / ((t.n - s0) * (1 + sinChi));
    const double w2 = t.c * w1;
    const double chi0 = std::asin((w2 - 1) / (w2 + 1));
    t.sinChi0 = std::sin(chi0);
    t.cosChi0 = std::cos(chi0);
    return t;
}

void ObliqueStereographic(const TStereographicTerms& t, double phi, double lambda, double& x,
                          double& y) {
    const double dL = t.n * (lambda - t.lambda0);
    const double s = std::sin(phi);
    const double Sa = (1 + s) / (1 - s);
    const double Sb = (1 - t.e * s) / (1 + t.e * s);
    const double w = t.c * std::pow(Sa * std::pow(Sb, t.e), t.n);
    const double chi = std::asin((w - 1) / (w + 1));
    const double sc = std::sin(chi), cc = std::cos(chi), cdL = std::cos(dL);
    // One plus the cosine of the angular distance from the origin. At the origin it is 2 and both
    // numerators are 0; at the opposite point it is 0, which Quotient refuses and Raise reports.
    const double B = 1 + sc * t.sinChi0 + cc * t.cosChi0 * cdL;
    double qx = 0, qy = 0;
    if (!Quotient(2 * t.R * cc * std::sin(dL), B, qx)
        || !Quotient(2 * t.R * (sc * t.cosChi0 - cc * t.sinChi0 * cdL), B, qy))
        Raise("ObliqueStereographic");
    x = qx;
    y = qy;
}

void ObliqueStereographicInverse(const TStereographicTerms& t, double x, double y, double& phi,
                                 double& lambda) {
    if (!Finite(x, y))
        Raise("ObliqueStereographicInverse");
    // The spherical stereographic inverse on the conformal sphere, then the
    // conformal latitude back to the ellipsoid.
    const double rho = std::sqrt(x * x + y * y);
    // These start values are the answer for rho = 0, the origin itself, where the formulas below
    // would divide 0 by 0.
    double sinChi = t.sinChi0, dL = 0;
    if (rho > 0 && std::isfinite(rho)) {
        // The angle c = 2 atan(rho / 2R) by its half-angle tangent u.
        const double u = rho / (2 * t.R), u2 = u * u;
        // Sine and cosine of the angle c from the tangent of its half, without trigonometric
        // calls: u = 1, at a distance of 2R, gives sine 1 and cosine 0.
        const double sc = 2 * u / (1 + u2), cc = (1 - u2) / (1 + u2);
        sinChi = cc * t.sinChi0 + y * sc * t.cosChi0 / rho;
        dL = std::atan2(x * sc, rho * t.cosChi0 * cc - y * t.sinChi0 * sc);
    } else if (rho > 0) {
        // Reached when x² + y² overflows to infinity although x and y are finite; hypot avoids the
        // squares.
        const double r = std::hypot(x, y);
        const double ce = 2 * std::atan(r / (2 * t.R));
        const double sc = std::sin(ce), cc = std::cos(ce);
        sinChi = cc * t.sinChi0 + y * sc * t.cosChi0 / r;
        dL = std::atan2(x * sc, r * t.cosChi0 * cc - y * t.sinChi0 * sc);
    }
    // w = (1 + sin chi) / (1 - sin chi) = c exp(2 n psi)
    const double w = (1 + sinChi) / (1 - sinChi);
    const double rphi = LatitudeFromIsometric(t.e, std::log(w / t.c) / (2 * t.n));
    const double rlambda = t.lambda0 + dL / t.n;
    if (!Finite(rphi, rlambda))
        Raise("ObliqueStereographicInverse");
    phi = rphi;
    lambda = rlambda;
}

// ---- Cassini-Soldner ----

namespace {

// The meridian arc from the sine and cosine of the latitude: the multiple
// angles come by the double-angle rules.
double CassiniArc(const TCassiniTerms& t, double phi, double s, double c) {
    // (c - s)(c + s) is the cosine of the double angle without the loss of digits in c² - s². The
    // sixfold angle comes from the fourfold and the double one by the addition formula.
    const double s2 = 2 * s * c, c2 = (c - s) * (c + s);
    const double s4 = 2 * s2 * c2, c4 = (c2 - s2) * (c2 + s2);
    const double s6 = s4 * c2 + c4 * s2;
    return t.a * (t.c0 * phi - t.c2 * s2 + t.c4 * s4 - t.c6 * s6);
}

double CassiniArc(const TCassiniTerms& t, double phi) {
    return CassiniArc(t, phi, std::sin(phi), std::cos(phi));
}

}

TCassiniTerms PrepareCassini(double a, double b, double lat0, double long0) {
    TCassiniTerms t;
    t.a = a;
    t.e2 = (a * a - b * b) / (a * a);
    const double e2 = t.e2, e4 = std::pow(std::sqrt(e2), 4), e6 = std::pow(std::sqrt(e2), 6);
    t.c0 = 1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256;
    t.c2 = 3 * e2 / 8 + 3 * e4 / 32 + 45 * e6 / 1024;
    t.c4 = 15 * e4 / 256 + 45 * e6 / 1024;
    t.c6 = 35 * e6 / 3072;
    t.phi0 = lat0 * DegToRad;
    t.lambda0 = long0 * DegToRad;
    // Has to come after a and c0 to c6, which CassiniArc reads from t. It is the arc at the
    // latitude of origin, subtracted in the forward and added in the inverse.
    t.m0 = CassiniArc(t, t.phi0);
    t.inv1mE2 = 1 / (1 - e2);
    t.invArc = 1 / (a * t.c0);
    t.invA = 1 / a;
    // The footpoint series' coefficients in e1 = (1 - √(1-e²)) / (1 + √(1-e²)).
    const double root = std::sqrt(1 - e2);
    const double e1 = (1 - root) / (1 + root);
    const double e1_2 = e1 * e1, e1_3 = e1_2 * e1, e1_4 = e1_3 * e1;
    // Used by the inverse to go from the rectifying latitude mu to the footpoint latitude, as
    // coefficients of the sines of 2, 4, 6 and 8 times mu.
    t.f2 = 3 * e1 / 2 - 27 * e1_3 / 32;
    t.f4 = 21 * e1_2 / 16 - 55 * e1_4 / 32;
    t.f6 = 151 * e1_3 / 96;
    t.f8 = 1097 * e1_4 / 512;
    return t;
}

namespace {

// sin and cos of x from those of x - d: below |d| = 0.01 Taylor's terms to
// the eighth power of d suffice.
void SinCosNear(double x, double s0, double c0, double d, double& s, double& c) {
    // s0 and c0 must belong to x - d. The angle-sum formulas then replace two trigonometric calls;
    // for a larger d the functions are called on x directly and s0, c0 are not used.
    if (std::fabs(d) < 0.01) {
        const double d2 = d * d;
        const double sd = d * (1 - d2 * (1.0 / 6) * (1 - d2 * (1.0 / 20) * (1 - d2 * (1.0 / 42))));
        const double cd = 1 - d2 * 0.5 * (1 - d2 * (1.0 / 12) * (1 - d2 * (1.0 / 30)));
        s = s0 * cd + c0 * sd;
        c = c0 * cd - s0 * sd;
    } else {
        s = std::sin(x);
        c = std::cos(x);
    }
}

// The forward series for a latitude whose sine and cosine are known.
void CassiniSoldner(const TCassiniTerms& t, double phi, double s, double c, double lambda, double& x,
                    double& y, double& sqrtW) {
    // tan φ and N over one division.
    sqrtW = std::sqrt(1 - t.e2 * s * s);
    // s · sqrtW · inv leaves s / c, the tangent, and a · c · inv leaves a / sqrtW, the radius N.
    const double inv = 1 / (c * sqrtW);
    const double tn = s * sqrtW * inv;
    const double A = (lambda - t.lambda0) * c;
    const double T = tn * tn;
    const double C = t.e2 * c * c * t.inv1mE2;
    const double N = t.a * c * inv;
    const double A2 = A * A, A3 = A2 * A, A4 = A3 * A, A5 = A4 * A;
    // The series in A, the longitude difference times cos φ. On the central meridian A is 0, so x
    // is 0 and y is the arc from the latitude of origin. sqrtW goes back to the caller because the
    // inverse reuses it.
    const double rx = N * (A - T * A3 * (1.0 / 6) - (8 - T + 8 * C) * T * A5 * (1.0 / 120));
    const double ry = CassiniArc(t, phi, s, c) - t.m0 + N * tn * (A2 * 0.5 + (5 - T + 6 * C) * A4 * (1.0 / 24));
    if (!Finite(rx, ry))
        Raise("CassiniSoldner");
    x = rx;
    y = ry;
}

}

void CassiniSoldner(const TCassiniTerms& t, double phi, double lambda, double& x, double& y) {
    double sqrtW = 1, s = 0, c = 1;
    CooSmallAngles::TableSinCos(phi, s, c);
    CassiniSoldner(t, phi, s, c, lambda, x, y, sqrtW);
}

void CassiniSoldnerInverse(const TCassiniTerms& t, double x, double y, double& phi, double& lambda) {
    if (!Finite(x, y))
        Raise("CassiniSoldnerInverse");
    // The footpoint latitude of the meridian arc, then the series back.
    const double e2 = t.e2;
    // The northing plus the origin's arc is the arc from the equator; divided by a · c0 it becomes
    // the rectifying latitude mu, an angle proportional to the arc.
    const double mu = (t.m0 + y) * t.invArc;
    double smu = 0, cmu = 1;
    CooSmallAngles::TableSinCos(mu, smu, cmu);
    const double sm2 = 2 * smu * cmu, cm2 = (cmu - smu) * (cmu + smu);
    const double sm4 = 2 * sm2 * cm2, cm4 = (cm2 - sm2) * (cm2 + sm2);
    const double sm6 = sm4 * cm2 + cm4 * sm2, sm8 = 2 * sm4 * cm4;
    const double dmu = t.f2 * sm2 + t.f4 * sm4 + t.f6 * sm6 + t.f8 * sm8;   // below 0.003
    // The footpoint latitude: the point of the central meridian with the same y. With x = 0 both
    // series below add nothing and it is itself the result.
    const double phi1 = mu + dmu;
    double s1 = 0, c1 = 1;
    SinCosNear(phi1, smu, cmu, dmu, s1, c1);
    const double ic1 = 1 / c1, t1 = s1 * ic1;
    const double T1 = t1 * t1;
    const double w = 1 - e2 * s1 * s1;
    const double sqw = std::sqrt(w);
    // D = x / N1, and N1 / R1 = w / (1 - e²).
    const double D = x * sqw * t.invA, D2 = D * D, D3 = D2 * D, D4 = D3 * D, D5 = D4 * D;
    double rphi = phi1 - (t1 * w * t.inv1mE2) * (D2 * 0.5 - (1 + 3 * T1) * D4 * (1.0 / 24));
    double rlambda = t.lambda0 + (D - T1 * D3 * (1.0 / 3) + (1 + 3 * T1) * T1 * D5 * (1.0 / 15)) * ic1;
    // Both series stop at the fifth power (0.4 mm apart at 30 km from the
    // meridian); one Newton step on the forward closes the round trip to a
    // few micrometres.
    {
        double fx = 0, fy = 0;
        // sin and cos of rphi from the footpoint's: the series moved it little.
        double sp = 0, cp = 1;
        SinCosNear(rphi, s1, c1, rphi - phi1, sp, cp);
        double sqrtW = 1;
        // Projects the position just found with the forward series, so that the inverse agrees
        // with that forward and not with an exact one. A failure in here is thrown under the
        // forward's name.
        CassiniSoldner(t, rphi, sp, cp, rlambda, fx, fy, sqrtW);
        // 1 / N and 1 / M = (1 - e² sin²) / (N (1 - e²))
        const double invN = sqrtW * t.invA;
        rphi += (y - fy) * invN * sqrtW * sqrtW * t.inv1mE2;
        rlambda += (x - fx) * invN * ic1;   // cos φ1 for cos φ: the step is below 1 mm
    }
    if (!Finite(rphi, rlambda))
        Raise("CassiniSoldnerInverse");
    phi = rphi;
    lambda = rlambda;
}

// ---- Dispatch ----

TFamilyTerms PrepareFamily(TProjectionId id, const TGridItem& g, const TEllipsoid& ellipsoid) {
    // Starts with default terms and fills in one family.
    TFamilyTerms t;
    const double a = ellipsoid.AxisA, b = ellipsoid.AxisB;
    switch (id) {
    case TProjectionId::CYLINDER_SWITZERLAND:
        t.Swiss = PrepareSwiss(a, b, g.Lat0, g.Long0);
        break;
    case TProjectionId::LAMBERT_CONFORMAL_CONIC:
        t.Conic = PrepareConic(a, b, g.StandardPar1, g.StandardPar2, g.Lat0, g.CentralMeridian);
        break;
    case TProjectionId::LMABERT_AZIMUTHAL_EQUAL_AREA:
        t.EqualArea = PrepareEqualArea(a, b, g.Lat0, g.Long0);
        break;
    // Both zones are prepared, since the zone number comes only with a conversion and selects one
    // of them there.
    case TProjectionId::MALAYSIA_OBLIQUE_MERCATOR:
        t.Malaysia[0] = PrepareMalaysia(a, b, 0);
        t.Malaysia[1] = PrepareMalaysia(a, b, 1);
        break;
    case TProjectionId::OBLIQUE_STEREOGRAPHIC:
        t.Stereographic = PrepareStereographic(a, b, g.Lat0, g.Long0);
        break;
    case TProjectionId::CASSINI_SOLDNER:
        t.Cassini = PrepareCassini(a, b, g.Lat0, g.Long0);
        break;
    // Nothing to prepare for the families that carry their constants in the code, nor for an id
    // that is not known here.
    default:
        break;
    }
    // Set for every id; the van der Grinten functions receive it as their central longitude.
    t.Long0 = g.Long0;
    return t;
}

// True says that the id belongs to a family handled here, not that the point could be projected:
// that failure is reported or thrown inside the family. False leaves x and y untouched, and
// TProjection then reports and sets them to 0.
bool FamilyForward(TProjectionId id, const TFamilyTerms& t, int32_t GridZone, double phi,
                   double lambda, double& x, double& y) {
    switch (id) {
    case TProjectionId::LAMBERT_FRANCE: LambertFrance(GridZone, phi, lambda, x, y); return true;
    case TProjectionId::LAMBERT_CONFORMAL_CONIC: LambertConformalConic(t.Conic, phi, lambda, x, y); return true;
    case TProjectionId::CYLINDER_SWITZERLAND: SwissGrid(t.Swiss, phi, lambda, x, y); return true;
    case TProjectionId::NEWZEALAND1949: NewZealandMapGrid(phi, lambda, x, y); return true;
    case TProjectionId::CZECH_KROVAK: KrovakProjection(phi, lambda, x, y); return true;
    case TProjectionId::NETHERLANDS_SCHREIBER: NetherlandsSchreiber(phi, lambda, x, y); return true;
    case TProjectionId::MALAYSIA_OBLIQUE_MERCATOR:
        MalaysiaRectifiedSkewOrthomorphicProjection(t, GridZone, phi, lambda, x, y);
        return true;
    case TProjectionId::HUNGARIAN_OBLIQUE_MERCATOR: HungarianObliqueMercator(phi, lambda, x, y); return true;
    case TProjectionId::OBLIQUE_STEREOGRAPHIC: ObliqueStereographic(t.Stereographic, phi, lambda, x, y); return true;
    case TProjectionId::CASSINI_SOLDNER: CassiniSoldner(t.Cassini, phi, lambda, x, y); return true;
    case TProjectionId::VAN_DER_GRINTEN: VanDerGrinten(t.Long0, phi, lambda, x, y); return true;
    case TProjectionId::ROBINSON_PROJECTION: RobinsonProjection(phi, lambda, x, y); return true;
    case TProjectionId::LMABERT_AZIMUTHAL_EQUAL_AREA:
        LambertAzimuthalEqualArea(t.EqualArea, phi, lambda, x, y);
        return true;
    default:
        return false;
    }
}

bool FamilyInverse(TProjectionId id, const TFamilyTerms& t, int32_t GridZone, double x, double y,
                   double& phi, double& lambda) {
    switch (id) {
    case TProjectionId::LAMBERT_FRANCE: LambertFranceInverse(GridZone, x, y, phi, lambda); return true;
    case TProjectionId::LAMBERT_CONFORMAL_CONIC: LambertConformalConicInverse(t.Conic, x, y, phi, lambda); return true;
    case TProjectionId::CYLINDER_SWITZERLAND: SwissGridInvers(t.Swiss, x, y, phi, lambda); return true;
    case TProjectionId::NEWZEALAND1949: NewZealandMapGridInverse(x, y, phi, lambda); return true;
    // y before x, as this function declares its parameters.
    case TProjectionId::CZECH_KROVAK: KrovakProjectionInverse(y, x, phi, lambda); return true;
    case TProjectionId::NETHERLANDS_SCHREIBER: NetherlandsSchreiberInverse(x, y, phi, lambda); return true;
    case TProjectionId::MALAYSIA_OBLIQUE_MERCATOR:
        MalaysiaRectifiedSkewOrthomorphicProjectionInverse(t, GridZone, x, y, phi, lambda);
        return true;
    case TProjectionId::HUNGARIAN_OBLIQUE_MERCATOR: HungarianObliqueMercatorInverse(x, y, phi, lambda); return true;
    case TProjectionId::OBLIQUE_STEREOGRAPHIC: ObliqueStereographicInverse(t.Stereographic, x, y, phi, lambda); return true;
    case TProjectionId::CASSINI_SOLDNER: CassiniSoldnerInverse(t.Cassini, x, y, phi, lambda); return true;
    case TProjectionId::VAN_DER_GRINTEN: VanDerGrintenInverse(t.Long0, x, y, phi, lambda); return true;
    case TProjectionId::LMABERT_AZIMUTHAL_EQUAL_AREA:
        LambertAzimuthalEqualAreaInverse(t.EqualArea, x, y, phi, lambda);
        return true;
    // The Robinson projection also ends here, although the forward handles it: TProjection calls
    // its inverse directly before it turns to this function.
    default:
        return false;
    }
}

}
