// ObjectTransform.cpp — turning, stretching, spreading and interpolating objects.
#include "document/ObjectTransform.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// The turn and the stretch also have a path for the wider vector registers,
// chosen at run time.
#if defined(__SSE2__) && defined(__x86_64__) && defined(__GNUC__) && !defined(__AVX2__)
#define ZELK_TRANSFORM_WIDE 1
#include <immintrin.h>
#endif

#include "coords/ScaleAndCooSystem.h"
#include "document/Kmd.h"
#include "document/ZelkObject.h"
#include "foundation/VectorState.h"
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

#if defined(ZELK_TRANSFORM_WIDE)
// Two points at a time with the wider registers where the processor has
// them: the same operations in the same order on each coordinate (no fused
// multiply-add), so the same bytes. Stops before the first pair with a point
// past the range and returns how many points it turned; the caller does the
// rest. Leaves the upper halves clear.
__attribute__((target("avx2"))) uint32_t TurnPointsWide(TPoint* p, uint32_t n, TPoint c, double sinA, double cosA)
{
    constexpr double Low = INT32_MIN / 256, High = INT32_MAX / 256, Shift = 6755399441055744.0;
    const __m256d centre = _mm256_set_pd(c.y, c.x, c.y, c.x), cosV = _mm256_set1_pd(cosA);
    const __m256d sinV = _mm256_set_pd(sinA, -sinA, sinA, -sinA);
    const __m256d perUnit = _mm256_set1_pd(1.0 / 256), shift = _mm256_set1_pd(Shift);
    const __m256d low = _mm256_set1_pd(Low), high = _mm256_set1_pd(High);
    const __m128i mask = _mm_set1_epi32(CoordinateMask), flags = _mm_set1_epi32(FlagByteMask);
    uint32_t i = 0;
    for (; i + 2 <= n; i += 2) {
        const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m256d d = _mm256_sub_pd(_mm256_cvtepi32_pd(_mm_and_si128(raw, mask)), centre);
        const __m256d swapped = _mm256_permute_pd(d, 5);
        const __m256d turned = _mm256_add_pd(_mm256_add_pd(centre, _mm256_mul_pd(d, cosV)), _mm256_mul_pd(swapped, sinV));
        const __m256d steps = _mm256_mul_pd(turned, perUnit);
        const __m256d inRange = _mm256_and_pd(_mm256_cmp_pd(steps, low, _CMP_GE_OQ), _mm256_cmp_pd(steps, high, _CMP_LE_OQ));
        if (_mm256_movemask_pd(inRange) != 15)
            break;
        const __m128i whole = _mm_slli_epi32(_mm256_cvttpd_epi32(_mm256_sub_pd(_mm256_add_pd(steps, shift), shift)), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_or_si128(whole, _mm_and_si128(raw, flags)));
    }
    _mm256_zeroupper();
    return i;
}

#endif

// Switched off by tests, to compare the two paths.
bool TransformWideAllowed = true;

bool TransformHasWideRegisters()
{
#if defined(ZELK_TRANSFORM_WIDE)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 && TransformWideAllowed;
#else
    return false;
#endif
}

// Turns n points in place as TurnPoint does, point for point the same
// bytes: x and y side by side, rounded by adding and taking away 1.5 * 2^52.
// A point whose turned position lies past the range goes through TurnPoint.
void TurnPoints(TPoint* p, uint32_t n, TPoint c, double sinA, double cosA)
{
#if defined(__SSE2__)
    static_assert(sizeof(TPoint) == 8);
    uint32_t i = 0;
#if defined(ZELK_TRANSFORM_WIDE)
    if (n >= 2 && TransformHasWideRegisters())
        i = TurnPointsWide(p, n, c, sinA, cosA);
    else
#endif
        VectorState::ClearUpperHalves();
    constexpr double Low = INT32_MIN / 256, High = INT32_MAX / 256, Shift = 6755399441055744.0;
    const __m128d centre = _mm_set_pd(c.y, c.x), cosV = _mm_set1_pd(cosA), sinV = _mm_set_pd(sinA, -sinA);
    const __m128d perUnit = _mm_set1_pd(1.0 / 256), shift = _mm_set1_pd(Shift);
    const __m128d low = _mm_set1_pd(Low), high = _mm_set1_pd(High);
    const __m128i mask = _mm_set1_epi32(CoordinateMask), flags = _mm_set1_epi32(FlagByteMask);
    for (; i < n; ++i) {
        const __m128i raw = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i));
        const __m128d d = _mm_sub_pd(_mm_cvtepi32_pd(_mm_and_si128(raw, mask)), centre);
        const __m128d swapped = _mm_shuffle_pd(d, d, 1);
        // x: (cx + dx cos) - dy sin; y: (cy + dy cos) + dx sin.
        const __m128d turned = _mm_add_pd(_mm_add_pd(centre, _mm_mul_pd(d, cosV)), _mm_mul_pd(swapped, sinV));
        const __m128d steps = _mm_mul_pd(turned, perUnit);
        if (_mm_movemask_pd(_mm_and_pd(_mm_cmpge_pd(steps, low), _mm_cmple_pd(steps, high))) != 3) {
            p[i] = TurnPoint(c, p[i], sinA, cosA);
            continue;
        }
        const __m128i whole = _mm_slli_epi32(_mm_cvttpd_epi32(_mm_sub_pd(_mm_add_pd(steps, shift), shift)), 8);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p + i), _mm_or_si128(whole, _mm_and_si128(raw, flags)));
    }
#else
    for (uint32_t i = 0; i < n; ++i)
        p[i] = TurnPoint(c, p[i], sinA, cosA);
#endif
}

bool InArea(int64_t v) { return v >= DrawingAreaMin && v <= DrawingAreaMax; }

// A pure coordinate v through the three steps of StretchAboutCentre: less
// the centre c, scaled (rounded as the scaling rounds), plus c; false when a
// step leaves the drawing area.
bool StretchedCoordinate(int64_t v, int32_t c, double f, int64_t& out)
{
    constexpr double Shift = 6755399441055744.0;
    const int64_t moved = v - c;
    if (!InArea(moved))
        return false;
    const double q = ((double(moved) * f * (1.0 / 256) + Shift) - Shift) * 256;
    if (!(q >= DrawingAreaMin && q <= DrawingAreaMax))
        return false;
    out = int64_t(q) + c;
    return InArea(out);
}

#if defined(ZELK_TRANSFORM_WIDE)
// StretchInOnePass's loop two points at a time, the same operations in the
// same order; every point is known to stay in range. Returns how many
// points it did; leaves the upper halves clear.
__attribute__((target("avx2"))) uint32_t StretchPointsWide(TPoint* p, uint32_t n, TPoint c, double hx, double vy)
{
    constexpr double Shift = 6755399441055744.0;
    const __m128i centre = _mm_set_epi32(c.y, c.x, c.y, c.x);
    const __m256d factor = _mm256_set_pd(vy, hx, vy, hx), perUnit = _mm256_set1_pd(1.0 / 256);
    const __m256d shift = _mm256_set1_pd(Shift), unit = _mm256_set1_pd(256);
    const __m128i mask = _mm_set1_epi32(CoordinateMask), flags = _mm_set1_epi32(FlagByteMask);
    uint32_t i = 0;
    for (; i + 2 <= n; i += 2) {
        const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m256d moved = _mm256_cvtepi32_pd(_mm_sub_epi32(_mm_and_si128(raw, mask), centre));
        const __m256d q = _mm256_mul_pd(
            _mm256_sub_pd(_mm256_add_pd(_mm256_mul_pd(_mm256_mul_pd(moved, factor), perUnit), shift), shift), unit);
        const __m128i back = _mm_and_si128(_mm_add_epi32(_mm256_cvttpd_epi32(q), centre), mask);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_or_si128(back, _mm_and_si128(raw, flags)));
    }
    _mm256_zeroupper();
    return i;
}
#endif

#if defined(ZELK_TRANSFORM_WIDE)
// The least and greatest pure coordinates of the first points, four at a
// time, into extents that hold p[0]; returns how many points it took.
__attribute__((target("avx2"))) uint32_t ExtentWide(const TPoint* p, uint32_t n, int32_t& x1, int32_t& x2,
                                                      int32_t& y1, int32_t& y2)
{
    const __m256i mask = _mm256_set1_epi32(CoordinateMask);
    __m256i low = _mm256_set_epi32(y1, x1, y1, x1, y1, x1, y1, x1), high = _mm256_set_epi32(y2, x2, y2, x2, y2, x2, y2, x2);
    uint32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m256i v = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i)), mask);
        low = _mm256_min_epi32(low, v);
        high = _mm256_max_epi32(high, v);
    }
    alignas(32) int32_t l[8], h[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(l), low);
    _mm256_store_si256(reinterpret_cast<__m256i*>(h), high);
    _mm256_zeroupper();
    for (int k = 0; k < 8; k += 2) {
        x1 = std::min(x1, l[k]);
        y1 = std::min(y1, l[k + 1]);
        x2 = std::max(x2, h[k]);
        y2 = std::max(y2, h[k + 1]);
    }
    return i;
}
#endif

// StretchAboutCentre in one pass, where it is known to give what the three
// steps give: factors above 0 (no corner swaps) within the scaling's fast
// range, moves not turned by the map's real-world angle, and every point
// staying in the drawing area at every step. Each step is monotone in each
// coordinate, so the extent's corners decide the last. False, with o
// untouched, where the three steps must run.
bool StretchInOnePass(TZelkObject& o, double hx, double vy)
{
    constexpr double FastLimit = 67108864.0;   // the scaling's own fast range
    if (o.nItem == 0 || !(hx > 0 && hx <= FastLimit) || !(vy > 0 && vy <= FastLimit))
        return false;
    if (const TKmd* kmd = CurrentKmd; kmd && kmd->ScaleCs && kmd->ScaleCs->IsRealWorldCord
                                      && kmd->ScaleCs->RealWorldAngle != 0)
        return false;
    const uint32_t end = o.Otp == otPoint ? 1 : std::min<uint32_t>(o.nItem, uint32_t(o.Poly.size()));
    if (end < o.nItem && o.Otp != otPoint)
        return false;
    TPoint* p = o.Poly.data();
    int32_t x1 = p[0].x & CoordinateMask, x2 = x1, y1 = p[0].y & CoordinateMask, y2 = y1;
    uint32_t from = 1;
#if defined(ZELK_TRANSFORM_WIDE)
    if (end >= 4 && TransformHasWideRegisters())
        from = ExtentWide(p, end, x1, x2, y1, y2);
#endif
    for (uint32_t i = from; i < end; ++i) {
        const int32_t x = p[i].x & CoordinateMask, y = p[i].y & CoordinateMask;
        x1 = std::min(x1, x);
        x2 = std::max(x2, x);
        y1 = std::min(y1, y);
        y2 = std::max(y2, y);
    }
    const TPoint c{int32_t((int64_t(x1) + x2) / 2) & CoordinateMask, int32_t((int64_t(y1) + y2) / 2) & CoordinateMask};
    int64_t ignored = 0;
    if (!InArea(c.x) || !InArea(c.y) || !StretchedCoordinate(x1, c.x, hx, ignored)
        || !StretchedCoordinate(x2, c.x, hx, ignored) || !StretchedCoordinate(y1, c.y, vy, ignored)
        || !StretchedCoordinate(y2, c.y, vy, ignored))
        return false;
#if defined(__SSE2__)
    uint32_t i = 0;
#if defined(ZELK_TRANSFORM_WIDE)
    if (end >= 2 && TransformHasWideRegisters())
        i = StretchPointsWide(p, end, c, hx, vy);
    else
#endif
        VectorState::ClearUpperHalves();
    constexpr double Shift = 6755399441055744.0;
    const __m128i centre = _mm_set_epi32(0, 0, c.y, c.x);
    const __m128d factor = _mm_set_pd(vy, hx), perUnit = _mm_set1_pd(1.0 / 256), shift = _mm_set1_pd(Shift);
    const __m128d unit = _mm_set1_pd(256);
    const __m128i mask = _mm_set1_epi32(CoordinateMask), flags = _mm_set1_epi32(FlagByteMask);
    for (; i < end; ++i) {
        const __m128i raw = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i));
        const __m128d moved = _mm_cvtepi32_pd(_mm_sub_epi32(_mm_and_si128(raw, mask), centre));
        const __m128d q = _mm_mul_pd(
            _mm_sub_pd(_mm_add_pd(_mm_mul_pd(_mm_mul_pd(moved, factor), perUnit), shift), shift), unit);
        const __m128i back = _mm_and_si128(_mm_add_epi32(_mm_cvttpd_epi32(q), centre), mask);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p + i), _mm_or_si128(back, _mm_and_si128(raw, flags)));
    }
#else
    for (uint32_t i = 0; i < end; ++i) {
        int64_t x = 0, y = 0;
        StretchedCoordinate(p[i].x & CoordinateMask, c.x, hx, x);
        StretchedCoordinate(p[i].y & CoordinateMask, c.y, vy, y);
        p[i] = {(int32_t(x) & CoordinateMask) | (p[i].x & FlagByteMask),
                (int32_t(y) & CoordinateMask) | (p[i].y & FlagByteMask)};
    }
#endif
    return true;
}

}

bool AllowWideRegisters(bool allowed)
{
    return std::exchange(TransformWideAllowed, allowed);
}

bool UsesWideRegisters() { return TransformHasWideRegisters(); }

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
    if (first < end) {
        if (&o != &from)
            std::copy(from.Poly.begin() + first, from.Poly.begin() + end, o.Poly.begin() + first);
        TurnPoints(o.Poly.data() + first, end - first, centre, sinA, cosA);
    }
    if (HasObjectAngle(from.Otp))
        o.Ang = TurnedAngle(from.Ang, turn10);
}

void TurnInPlace(TZelkObject& o, TPoint centre, double sinA, double cosA, int32_t turn10, bool keepPlace)
{
    const bool stays = keepPlace && (o.Otp == otPoint || o.Otp == otUnformattedText);
    if (!stays) {
        const uint32_t n = std::min<uint32_t>(o.GetNumberOfCoordinates(), uint32_t(o.Poly.size()));
        TurnPoints(o.Poly.data(), n, centre, sinA, cosA);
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
    if (StretchInOnePass(o, hx, vy))
        return true;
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
