// Curve fitting: 1,000 digitised contours of 1,000 vertices each, and one
// contour of 100,000 vertices, converted with the default tolerance.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "document/ZelkObject.h"
#include "geometry/PolylineToCurve.h"
#include "settings/Settings.h"

namespace {

// Times PolylineToCurve::ObjectToCurve on synthetic closed contours. Fit builds all the contours
// before the timed loop, then loads them one by one into a single reused object and converts it
// there. The two benchmarks differ only in the number, length and radius of the contours.
constexpr int32_t ToCurveMm = 25600;

// A closed contour as a digitiser traces it: a ring of radius r with folds
// and a little noise.
std::vector<TPoint> Contour(int n, double r, std::mt19937& rng)
{
    std::uniform_real_distribution<double> noise(-0.02 * ToCurveMm, 0.02 * ToCurveMm);
    std::vector<TPoint> points;
    points.reserve(size_t(n) + 1);
    for (int j = 0; j < n; ++j) {
        const double t = 2 * M_PI * j / n;
        // The two sines together change the radius by at most 0.2 r, so before the noise it stays
        // between 0.8 r and 1.2 r.
        const double rr = r * (1 + 0.15 * std::sin(5 * t) + 0.05 * std::sin(23 * t)) + noise(rng);
        points.push_back({int32_t(std::lround(rr * std::cos(t))) & CoordinateMask,
                          int32_t(std::lround(rr * std::sin(t))) & CoordinateMask});
    }
    points.push_back(points.front());
    return points;
}

void Fit(benchmark::State& state, int contours, int vertices, double radius)
{
    ToCurveTolerance = 10;
    std::mt19937 rng(75);
    std::vector<std::vector<TPoint>> all;
    for (int c = 0; c < contours; ++c)
        all.push_back(Contour(vertices, radius * (1 + 0.001 * c), rng));
    TZelkObject o;
    size_t out = 0;
    for (auto _ : state) {
        out = 0;
        for (const std::vector<TPoint>& points : all) {
            // The conversion works on o in place, so each pass loads the digitised vertices again;
            // that copying is part of the measured time.
            o.Init(101000, otLine, 0, 0);
            o.CopyPolyFromTDPoly(points, uint32_t(points.size()));
            PolylineToCurve::ObjectToCurve(o, 100, false, false, 90);
            out += o.nItem;
        }
    }
    state.counters["points_out"] = double(out);
}

void BM_ThousandContours(benchmark::State& state) { Fit(state, 1000, 1000, 15 * ToCurveMm); }
BENCHMARK(BM_ThousandContours)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// Vertices and radius are both 100 times those of a 1,000-vertex contour, so the spacing stays
// about 2π × 15 / 1000 = 0.094 ToCurveMm.
void BM_OneLongContour(benchmark::State& state) { Fit(state, 1, 100000, 1500 * ToCurveMm); }
BENCHMARK(BM_OneLongContour)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

}
