// AreaMergeBench.cpp — merging two areas of 50,000 vertices each, and
// cropping an area of 100,000 vertices (1,000 holes) by a rectangle, with
// the axis-line cut of the same area for comparison. Goals: 1 s and 100 ms.
#include <benchmark/benchmark.h>

#include <cmath>

#include "geometry/AreaCalc.h"
#include "geometry/AreaSplt.h"

namespace {

// Times the union of two large areas and the crop of an area with many holes, on rings that are
// generated once and kept in function statics. Both merges share one outline and both crops share
// the holed area and the rectangle. Results arrive through callbacks that keep just the vertex
// count. The crossing count and the merged area are read from globals after the loop, so they
// belong to the last merge.
constexpr int32_t AreaMergeMm = MapUnitsPerMm;

// A wavy ring of n vertices around (cx, cy), counter-clockwise unless cw.
void AddRing(TDPoly& poly, double cx, double cy, double r, double wave, int32_t n, bool hole, bool cw) {
    // Rings are appended to one list, so the start of this one is kept for the hole flag.
    const size_t first = poly.size();
    for (int32_t k = 0; k < n; ++k) {
        // Clockwise counts the angle down from a full turn, which is the same point as zero, so
        // both directions give the same shape.
        const double a = 2 * M_PI * (cw ? n - k : k) / n;
        // A whole number of waves makes the radius at the end of the turn meet the one at its
        // start.
        const double rr = r + wave * std::sin(a * 37);
        poly.push_back(TPoint{int32_t(std::lround(cx + rr * std::cos(a))) & CoordinateMask,
                              int32_t(std::lround(cy + rr * std::sin(a))) & CoordinateMask});
    }
    if (hole)
        poly[first].y |= HoleFlag;
}

const TDPoly& MergeA() {
    static TDPoly p = [] {
        TDPoly q;
        AddRing(q, 0, 0, 100 * AreaMergeMm, 2 * AreaMergeMm, 50000, false, false);
        return q;
    }();
    return p;
}

const TDPoly& MergeB() {
    static TDPoly p = [] {
        TDPoly q;
        // The centres lie about 67 mm apart, more than the difference of the radii (10 mm) and
        // less than their sum (190 mm), so the two outlines cross.
        AddRing(q, 60 * AreaMergeMm, 30 * AreaMergeMm, 90 * AreaMergeMm, 3 * AreaMergeMm, 50000, false, false);
        return q;
    }();
    return p;
}

// 50,000 vertices outside, 1,000 holes of 50 on a grid inside.
const TDPoly& Holed() {
    static TDPoly p = [] {
        TDPoly q;
        AddRing(q, 0, 0, 150 * AreaMergeMm, 2 * AreaMergeMm, 50000, false, false);
        for (int32_t i = 0; i < 1000; ++i) {
            // The integer division gives the row. Centres run from -93 to 93 mm in steps of 6 mm;
            // the farthest is about 131.5 mm out, so a hole of at most 2.2 mm radius stays inside
            // the outline, whose radius is at least 148 mm, and clear of its neighbours.
            const double x = (i % 32 - 15.5) * 6 * AreaMergeMm, y = (i / 32 - 15.5) * 6 * AreaMergeMm;
            AddRing(q, x, y, 2 * AreaMergeMm, 0.2 * AreaMergeMm, 50, true, true);
        }
        return q;
    }();
    return p;
}

const TDPoly& CropRect() {
    // The corners are at most about 92 mm from the centre, so the whole rectangle lies inside the
    // outline. Its edges still cut holes: the left one at -50 mm runs through those centred at -51
    // mm.
    static TDPoly p{TPoint{-50 * AreaMergeMm, -40 * AreaMergeMm}, TPoint{70 * AreaMergeMm, -40 * AreaMergeMm}, TPoint{70 * AreaMergeMm, 60 * AreaMergeMm},
                    TPoint{-50 * AreaMergeMm, 60 * AreaMergeMm}};
    return p;
}

LRect Extent(const TDPoly& p) {
    LRect r;
    return AreaCalc::GetTDPolyCoordinatesExtent(r, p, int32_t(p.size()));
}

void Merge(benchmark::State& state) {
    const TDPoly& a = MergeA();
    const TDPoly& b = MergeB();
    // The extents are worked out before the loop and are not part of the measured time.
    const LRect ea = Extent(a), eb = Extent(b);
    int32_t n = 0;
    for (auto _ : state) {
        if (!AreaCalc::AreaMerge(a, b, int32_t(a.size()), int32_t(b.size()), ea, eb,
                                 [&n](TDPoly&, int32_t count) { n = count; }))
            state.SkipWithError("merge failed");
        benchmark::DoNotOptimize(n);
    }
    state.counters["crossings"] = double(AreaCalc::nCrossPoints);
    state.counters["result"] = double(n);
    // (0.01 mm)^2, against Shapely's union; PathPoly still holds the result.
    state.counters["area"] = AreaCalc::GetPolyArea(PathPoly, nPathPoly, 0);
}
BENCHMARK(Merge)->Unit(benchmark::kMillisecond);

// Nearly the same circle with other waves: a crossing every few millimetres.
const TDPoly& Wavy() {
    static TDPoly p = [] {
        TDPoly q;
        for (int32_t k = 0; k < 50000; ++k) {
            const double a = 2 * M_PI * k / 50000;
            // The radius swings between 97.5 and 103.5 mm, that of MergeA between 98 and 102 mm
            // with 37 waves instead of 41, so the outlines keep changing sides.
            const double rr = 100.5 * AreaMergeMm + 3 * AreaMergeMm * std::sin(a * 41 + 1);
            q.push_back(TPoint{int32_t(std::lround(rr * std::cos(a))) & CoordinateMask,
                               int32_t(std::lround(rr * std::sin(a))) & CoordinateMask});
        }
        return q;
    }();
    return p;
}

void MergeManyCrossings(benchmark::State& state) {
    const TDPoly& a = MergeA();
    const TDPoly& b = Wavy();
    const LRect ea = Extent(a), eb = Extent(b);
    int32_t n = 0;
    for (auto _ : state) {
        if (!AreaCalc::AreaMerge(a, b, int32_t(a.size()), int32_t(b.size()), ea, eb,
                                 [&n](TDPoly&, int32_t count) { n = count; }))
            state.SkipWithError("merge failed");
        benchmark::DoNotOptimize(n);
    }
    state.counters["crossings"] = double(AreaCalc::nCrossPoints);
    state.counters["result"] = double(n);
}
BENCHMARK(MergeManyCrossings)->Unit(benchmark::kMillisecond);

void CropByRectangle(benchmark::State& state) {
    const TDPoly& a = Holed();
    const TDPoly& r = CropRect();
    const LRect ea = Extent(a), er = Extent(r);
    int32_t n = 0;
    for (auto _ : state) {
        // Cleared on each pass, so a crop that calls back with nothing shows 0 and not the count
        // of the pass before.
        n = 0;
        AreaCalc::CropAreaByArea(a, r, int32_t(a.size()), int32_t(r.size()), ea, er,
                                 [&n](TDPoly&, int32_t count) { n = count; });
        benchmark::DoNotOptimize(n);
    }
    state.counters["vertices"] = double(a.size());
    state.counters["result"] = double(n);
}
BENCHMARK(CropByRectangle)->Unit(benchmark::kMillisecond);

// The same crop as four chained axis-line cuts.
void CropByFourCuts(benchmark::State& state) {
    const TDPoly& a = Holed();
    const LRect r = Extent(CropRect());
    int32_t n = 0;
    for (auto _ : state) {
        n = 0;
        // Each cut runs inside the callback of the one before and works on the piece handed to it.
        // The last argument goes with the edge: 2 for x1, 0 for x2, 1 for y1 and 3 for y2, so edge
        // and number must be changed as a pair.
        AreaSplt::CutPolyAtAxisLine(a, int32_t(a.size()), r.x1, [&](TDPoly& p1, int32_t n1) {
            AreaSplt::CutPolyAtAxisLine(p1, n1, r.x2, [&](TDPoly& p2, int32_t n2) {
                AreaSplt::CutPolyAtAxisLine(p2, n2, r.y1, [&](TDPoly& p3, int32_t n3) {
                    AreaSplt::CutPolyAtAxisLine(p3, n3, r.y2, [&](TDPoly&, int32_t n4) {
                        n = n4;
                        return true;
                    }, 0, 3);
                    return true;
                }, 0, 1);
                return true;
            }, 0, 0);
            return true;
        }, 0, 2);
        benchmark::DoNotOptimize(n);
    }
    state.counters["result"] = double(n);
}
BENCHMARK(CropByFourCuts)->Unit(benchmark::kMillisecond);

}
