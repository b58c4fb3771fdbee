// ObjectTransform.cpp — turning, stretching, spreading and interpolating objects.
#include "document/ObjectTransform.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "document/ZelkObject.h"
#include "geometry/Calc.h"

namespace ObjectTransform {

bool HasObjectAngle(uint8_t otp)
{
    return otp == otPoint || otp == otUnformattedText || otp == otFormattedText || otp == otRectangle;
}

int16_t TurnedAngle(int32_t ang, int32_t turn10)
{
    return int16_t(Calc::WrapToRange(int32_t(std::clamp<int64_t>(int64_t(ang) + turn10, INT32_MIN, INT32_MAX)), 3600));
}

namespace {

// A coordinate as the nearest whole 0.01 mm (256 map units), halves to the
// even step; past the range (or NaN) it stops at an end.
int32_t WholeSteps(double v)
{
    constexpr double Low = INT32_MIN / 256, High = INT32_MAX / 256;
    const double steps = v * (1.0 / 256);
    if (steps >= Low && steps <= High)
        return int32_t(Calc::RoundEven(steps)) * 256;
    return int32_t(steps > High ? High : Low) * 256;
}

// The turned position rounded to the nearest whole 0.01 mm, the flag bits
// put back: flags take no part in the position, so right angles are exact.
TPoint TurnPoint(TPoint c, TPoint p, double sinA, double cosA)
{
    const double dx = double(p.x & CoordinateMask) - c.x, dy = double(p.y & CoordinateMask) - c.y;
    return {WholeSteps(c.x + dx * cosA - dy * sinA) | (p.x & FlagByteMask),
            WholeSteps(c.y + dy * cosA + dx * sinA) | (p.y & FlagByteMask)};
}

}

void SinCos(int32_t angle10, double& sinA, double& cosA)
{
    const double a = angle10 * M_PI / 1800;
    sinA = std::sin(a);
    cosA = std::cos(a);
}

void TurnObject(TZelkObject& o, const TZelkObject& from, TPoint centre, double sinA, double cosA, int32_t turn10,
                int32_t holeStart)
{
    const uint32_t n = std::min<uint32_t>(from.nItem, uint32_t(std::min(o.Poly.size(), from.Poly.size())));
    uint32_t first = 0, end = from.Otp == otPoint ? std::min<uint32_t>(n, 1) : n;
    if (from.Otp == otArea && holeStart > 0 && uint32_t(holeStart) < n) {
        first = uint32_t(holeStart);
        end = first + 1;
        while (end < n && !(from.Poly[end].y & HoleFlag))
            ++end;
    }
    for (uint32_t i = first; i < end; ++i)
        o.Poly[i] = TurnPoint(centre, from.Poly[i], sinA, cosA);
    if (HasObjectAngle(from.Otp))
        o.Ang = TurnedAngle(from.Ang, turn10);
}

void TurnInPlace(TZelkObject& o, TPoint centre, double sinA, double cosA, int32_t turn10, bool keepPlace)
{
    const bool stays = keepPlace && (o.Otp == otPoint || o.Otp == otUnformattedText);
    if (!stays) {
        const uint32_t n = std::min<uint32_t>(o.GetNumberOfCoordinates(), uint32_t(o.Poly.size()));
        for (uint32_t i = 0; i < n; ++i)
            o.Poly[i] = TurnPoint(centre, o.Poly[i], sinA, cosA);
    }
    if (HasObjectAngle(o.Otp))
        o.Ang = TurnedAngle(o.Ang, turn10);
}

TPoint RectCentre(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    return {int32_t(Calc::RoundEven((double(x1) + x2) / 2)), int32_t(Calc::RoundEven((double(y1) + y2) / 2))};
}

bool StretchAboutCentre(TZelkObject& o, double hx, double vy)
{
    const TPoint c = o.GetCentroidFromCoordinatesExtent();
    return o.MoveObject(-c.x, -c.y) && o.Enlarge(hx, vy) && o.MoveObject(c.x, c.y);
}

int32_t DistributeTarget(uint32_t i, uint32_t n, int32_t low, int32_t high)
{
    if (n < 2)
        return low;
    const double span = double(high) - double(low);
    return int32_t(Calc::RoundEven(double(i) / double(n - 1) * span) + low);
}

std::vector<uint32_t> DistributeOrder(const std::vector<int32_t>& centres)
{
    std::vector<uint32_t> order(centres.size());
    std::iota(order.begin(), order.end(), 0u);
    if (centres.empty())
        return order;
    const int32_t low = *std::min_element(centres.begin(), centres.end());
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return int64_t(centres[a]) - low < int64_t(centres[b]) - low;
    });
    return order;
}

void InterpolateCoordinates(TZelkObject& o, const TDPoly& first, const TDPoly& second, uint32_t n, double f)
{
    n = std::min<uint32_t>({n, o.nItem, uint32_t(o.Poly.size()), uint32_t(first.size()), uint32_t(second.size())});
    const auto mix = [f](int32_t a, int32_t b, int32_t flags) {
        const double v = double(a) + (double(b) - double(a)) * f;
        return (int32_t(Calc::RoundEven(v)) & CoordinateMask) | (flags & FlagByteMask);
    };
    for (uint32_t j = 0; j < n; ++j)
        o.Poly[j] = {mix(first[j].x, second[j].x, o.Poly[j].x), mix(first[j].y, second[j].y, o.Poly[j].y)};
}

int16_t InterpolatedAngle(int32_t a1, int32_t a2, int32_t N, int32_t k)
{
    const int64_t product = (int64_t(a2) - a1) * (int64_t(N) - k + 1);
    return int16_t(std::clamp<int64_t>(a1 + Calc::RoundEven(double(product) / double(N + 1)), INT16_MIN, INT16_MAX));
}

}
