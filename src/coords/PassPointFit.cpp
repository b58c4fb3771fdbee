// PassPointFit.cpp — shift, Helmert and least-squares affine from pass points.
#include "coords/PassPointFit.h"

#include <cmath>

namespace PassPointFit {

// Computes coefficients that carry map points onto their reference points. Helmert and Affine
// reduce the points to their centre, solve for a1 to a4 there and derive a5 and a6 last, so that
// centre lands on centre. Both write t only when they return Ok; after any other result the
// caller's transformation is unchanged. VectorAngle supplies the directions whose difference is
// Helmert's turn.
double VectorAngle(double dx, double dy)
{
    if (dx == 0)
        return dy > 0 ? M_PI / 2 : -M_PI / 2;
    const double t = std::atan(dy / dx);
    // atan covers only the right half-plane, so a vector pointing left is moved by π: (-1, -1)
    // gives π/4 and then -3π/4, while (-1, 0) gives π.
    if (dx < 0)
        return t > 0 ? t - M_PI : t + M_PI;
    return t;
}

// Clearing the low bits goes down to a multiple of 256 for negative values too: -1 becomes -256.
// NaN fails the range test and takes the lower bound.
int32_t RoundCoordinate(double v)
{
    // Far outside the drawing area only the side matters.
    if (!(std::abs(v) < 2147483392.0))
        return v > 0 ? int32_t(0x7FFFFF00) : int32_t(-0x7FFFFFFF - 1);
    // nearbyint rounds halves to the even neighbour in the default mode.
    return int32_t(int64_t(std::nearbyint(v))) & ~0xFF;
}

TTransformation Shift(const TPassPointPair& pair)
{
    // a1 to a4 keep their identity defaults. Valid is not read here, so the caller has to check
    // it.
    TTransformation t;
    t.a5 = pair.RefX - pair.MapX;
    t.a6 = pair.RefY - pair.MapY;
    t.Pairs = 1;
    return t;
}

TFit Helmert(std::span<const TPassPointPair> pairs, TTransformation& t)
{
    // An invalid pair among the first two is not replaced by a later one.
    if (pairs.size() < 2 || !pairs[0].Valid || !pairs[1].Valid)
        return TFit::TooFewPairs;
    const TPassPointPair& p1 = pairs[0];
    const TPassPointPair& p2 = pairs[1];
    const double mPx = (p1.MapX + p2.MapX) / 2, mPy = (p1.MapY + p2.MapY) / 2;
    const double mQx = (p1.RefX + p2.RefX) / 2, mQy = (p1.RefY + p2.RefY) / 2;
    const double qx = p2.RefX - p1.RefX, qy = p2.RefY - p1.RefY;
    const double px = p2.MapX - p1.MapX, py = p2.MapY - p1.MapY;
    const double dQ = std::hypot(qx, qy);
    if (dQ == 0)
        return TFit::TooClose;
    const double dP = std::hypot(px, py);
    if (dP == 0)
        return TFit::TooClose;
    TTransformation h;
    // The difference may lie outside ±π, which sine and cosine do not mind. Map (0,0),(2,0) onto
    // (0,0),(0,4) gives r = π/2 and s = 2, hence a3 = 2 and a2 = -2.
    h.r = VectorAngle(qx, qy) - VectorAngle(px, py);
    const double s = dQ / dP;
    h.a1 = s * std::cos(h.r);
    h.a3 = s * std::sin(h.r);
    h.a4 = h.a1;
    h.a2 = -h.a3;
    h.a5 = mQx - h.a1 * mPx - h.a2 * mPy;
    h.a6 = mQy - h.a3 * mPx - h.a4 * mPy;
    h.Pairs = 2;
    if (!std::isfinite(h.a1) || !std::isfinite(h.a3) || !std::isfinite(h.a5) || !std::isfinite(h.a6))
        return TFit::Failed;
    t = h;
    return TFit::Ok;
}

TFit Affine(std::span<const TPassPointPair> pairs, TTransformation& t)
{
    int n = 0;
    double sx = 0, sy = 0, sX = 0, sY = 0;
    for (const TPassPointPair& p : pairs)
        if (p.Valid) {
            ++n;
            sx += p.MapX;
            sy += p.MapY;
            sX += p.RefX;
            sY += p.RefY;
        }
    if (n < 3)
        return TFit::TooFewPairs;
    const double mx = sx / n, my = sy / n, mX = sX / n, mY = sY / n;
    double Sxx = 0, Syy = 0, Sxy = 0, SxX = 0, SyX = 0, SxY = 0, SyY = 0;
    for (const TPassPointPair& p : pairs)
        if (p.Valid) {
            const double dx = p.MapX - mx, dy = p.MapY - my, dX = p.RefX - mX, dY = p.RefY - mY;
            Sxx += dx * dx;
            Syy += dy * dy;
            Sxy += dx * dy;
            SxX += dx * dX;
            SyX += dy * dX;
            SxY += dx * dY;
            SyY += dy * dY;
        }
    // The determinant of the normal equations for both output axes, as they share the map points.
    const double D = Sxx * Syy - Sxy * Sxy;
    // Collinear points leave D at the rounding noise of its two products.
    if (D == 0 || std::abs(D) <= 1e-12 * Sxx * Syy)
        return TFit::TooClose;
    TTransformation a;
    a.a1 = (Syy * SxX - Sxy * SyX) / D;
    a.a2 = (Sxx * SyX - Sxy * SxX) / D;
    a.a3 = (Syy * SxY - Sxy * SyY) / D;
    a.a4 = (Sxx * SyY - Sxy * SxY) / D;
    a.a5 = mX - a.a1 * mx - a.a2 * my;
    a.a6 = mY - a.a3 * mx - a.a4 * my;
    a.Pairs = n;
    if (!std::isfinite(a.a1) || !std::isfinite(a.a2) || !std::isfinite(a.a3) || !std::isfinite(a.a4)
        || !std::isfinite(a.a5) || !std::isfinite(a.a6))
        return TFit::Failed;
    t = a;
    return TFit::Ok;
}

}
