// AreaSplt.cpp — half-plane cuts of area outlines and recursive halving.
#include "geometry/AreaSplt.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "geometry/Bezier.h"

namespace AreaSplt {

namespace {

constexpr int32_t Mask = CoordinateMask;

using TRing = std::vector<TPoint>;

// The rings of an outline as plain points, curves flattened.
std::vector<TRing> Rings(const TDPoly& poly, int32_t count) {
    std::vector<TRing> rings;
    TDPoly flat(64);
    for (int32_t i = 0; i < count; ++i) {
        if (i == 0 || (poly[size_t(i)].y & HoleFlag))
            rings.emplace_back();
        TRing& r = rings.back();
        r.push_back(TPoint{poly[size_t(i)].x & Mask, poly[size_t(i)].y & Mask});
        if (i + 3 < count + 0 && (poly[size_t(i + 1)].x & Bez1Flag) && i + 3 <= count - 1) {
            const int32_t n = Bezier::FlattenBezier(poly, flat, i, 0, 5, 4, false);
            for (int32_t k = 0; k + 1 < n; ++k)
                r.push_back(TPoint{flat[size_t(k)].x & Mask, flat[size_t(k)].y & Mask});
            i += 2;   // the curve's end point is the next ring point
        }
    }
    for (TRing& r : rings)
        if (r.size() > 1 && r.front() == r.back())
            r.pop_back();
    return rings;
}

bool Inside(const TPoint& p, int32_t value, int32_t side) {
    switch (side) {
    case 0: return p.x <= value;
    case 2: return p.x >= value;
    case 1: return p.y <= value;
    default: return p.y >= value;
    }
}

bool OnLine(const TPoint& p, int32_t value, int32_t side) { return (side % 2 == 0 ? p.x : p.y) == value; }

TPoint Crossing(const TPoint& a, const TPoint& b, int32_t value, int32_t side) {
    if (side % 2 == 0) {
        const double t = (double(value) - a.x) / (double(b.x) - a.x);
        return TPoint{value, int32_t(std::nearbyint(a.y + t * (double(b.y) - a.y))) & Mask};
    }
    const double t = (double(value) - a.y) / (double(b.y) - a.y);
    return TPoint{int32_t(std::nearbyint(a.x + t * (double(b.x) - a.x))) & Mask, value};
}

TRing Clip(const TRing& ring, int32_t value, int32_t side) {
    TRing out;
    const size_t n = ring.size();
    for (size_t i = 0; i < n; ++i) {
        const TPoint& a = ring[i];
        const TPoint& b = ring[(i + 1) % n];
        const bool ia = Inside(a, value, side), ib = Inside(b, value, side);
        if (ia)
            out.push_back(a);
        if (ia != ib && !OnLine(a, value, side) && !OnLine(b, value, side))
            out.push_back(Crossing(a, b, value, side));
    }
    return out;
}

// Pieces one split may still hand to its callback. A damaged outline (thousands
// of crossing edges) is refused piece after piece down to the last level, and
// the halving would run for hours; no real area needs as many pieces.
constexpr int64_t MaxPieces = 16384;
thread_local int64_t PiecesLeft = MaxPieces;

struct TPieceBudget {
    int64_t Outer = PiecesLeft;
    TPieceBudget() { PiecesLeft = MaxPieces; }
    ~TPieceBudget() { PiecesLeft = Outer; }
};

}

void CutPolyAtAxisLine(const TDPoly& poly, int32_t count, int32_t value, const TAreaSplitCallback& callback,
                       int32_t depth, int32_t side) {
    value &= Mask;
    std::vector<TRing> touching, apart;
    for (const TRing& ring : Rings(poly, count)) {
        TRing r = Clip(ring, value, side);
        if (r.size() < 3)
            continue;
        auto on = std::find_if(r.begin(), r.end(), [&](const TPoint& p) { return OnLine(p, value, side); });
        if (on == r.end()) {
            apart.push_back(std::move(r));
        } else {
            std::rotate(r.begin(), on, r.end());
            touching.push_back(std::move(r));
        }
    }
    TDPoly result;
    // Rings cut by the line start and end on it, so chaining them adds only
    // edges along the line, which cancel under the even-odd rule.
    for (const TRing& r : touching) {
        result.insert(result.end(), r.begin(), r.end());
        result.push_back(r.front());
    }
    for (const TRing& r : apart) {
        const size_t start = result.size();
        result.insert(result.end(), r.begin(), r.end());
        result.push_back(r.front());
        if (start > 0)
            result[start].y |= HoleFlag;
    }
    if (result.size() < 3)
        return;
    const int32_t n = int32_t(result.size());
    result.resize(result.size() + 32);
    SplitAreaRecursively(result, n, callback, depth + 1);
}

void SplitAreaRecursively(TDPoly& poly, int32_t count, const TAreaSplitCallback& callback, int32_t depth) {
    if (count < 1)
        return;
    // Each split has a budget of its own; one made inside a callback leaves the outer one's alone.
    std::optional<TPieceBudget> budget;
    if (depth == 0)
        budget.emplace();
    if (PiecesLeft <= 0)
        return;
    --PiecesLeft;
    poly[0].y &= ~HoleFlag;
    if (callback(poly, count) || depth >= 32)
        return;
    int32_t x1 = poly[0].x & Mask, x2 = x1, y1 = poly[0].y & Mask, y2 = y1;
    for (int32_t i = 1; i < count; ++i) {
        x1 = std::min(x1, poly[size_t(i)].x & Mask);
        x2 = std::max(x2, poly[size_t(i)].x & Mask);
        y1 = std::min(y1, poly[size_t(i)].y & Mask);
        y2 = std::max(y2, poly[size_t(i)].y & Mask);
    }
    const TDPoly source(poly.begin(), poly.begin() + count);
    if (int64_t(x2) - x1 >= int64_t(y2) - y1) {
        if (int64_t(x2) - x1 < 512)
            return;
        const int32_t mid = int32_t((int64_t(x1) + x2) / 2) & Mask;
        CutPolyAtAxisLine(source, count, mid, callback, depth, 0);
        CutPolyAtAxisLine(source, count, mid, callback, depth, 2);
    } else {
        if (int64_t(y2) - y1 < 512)
            return;
        const int32_t mid = int32_t((int64_t(y1) + y2) / 2) & Mask;
        CutPolyAtAxisLine(source, count, mid, callback, depth, 1);
        CutPolyAtAxisLine(source, count, mid, callback, depth, 3);
    }
}

}
