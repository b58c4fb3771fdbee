// Per-vertex conversions: map to screen and back, and real world to map with a map angle.
#include <benchmark/benchmark.h>

#include <vector>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/View.h"

namespace {

// Times the conversions that run for single vertices: a whole array of map points to pixels, one
// pixel back to the map, and real-world coordinates to a turned map. The two screen benchmarks set
// up a view and its scale first, then convert in the loop.
std::vector<TPoint> MapPoints(size_t n) {
    std::vector<TPoint> points(n);
    // The multipliers scatter the points without a random generator, within -20,000,000 to
    // 19,999,999: i = 3000 gives x = 3,757,000 and y = 14,187,000.
    for (size_t i = 0; i < n; ++i)
        points[i] = TPoint{int32_t((i * 7919) % 40000000) - 20000000, int32_t((i * 104729) % 40000000) - 20000000};
    return points;
}

void BM_Zelk2ScreenPoly(benchmark::State& state) {
    TView view(nullptr);
    view.Zoom = 4;
    // Must come before the loop, as the conversion itself is passed no view.
    ScaleWork(view, TWorkArea{1920, 1080});
    const std::vector<TPoint> points = MapPoints(size_t(state.range(0)));
    std::vector<QPoint> pixels(points.size());
    for (auto _ : state) {
        Zelk2ScreenPoly(points.data(), pixels.data(), int(points.size()));
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Zelk2ScreenPoly)->Arg(100000)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Screen2Zelk(benchmark::State& state) {
    TView view(nullptr);
    view.Zoom = 4;
    ScaleWork(view, TWorkArea{1920, 1080});
    int x = 0;
    for (auto _ : state) {
        // The masks vary the pixel yet keep it inside the 1920 × 1080 work area.
        benchmark::DoNotOptimize(Screen2Zelk(QPoint(x & 1023, x & 511)));
        ++x;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Screen2Zelk)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RealWorld2ZelkTurned(benchmark::State& state) {
    TScaleAndCooSystem cs;
    cs.LoadFromParameterString("\tm15000\tx600000\ty5000000\ta2.5");
    double e = 600000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RealWorld2Zelk(cs, e, 5000000 + e * 1e-3));
        e += 0.37;
        // Back to the start after about 135,000 steps, so coordinates stay near the map's origin
        // however long the run.
        if (e > 650000)
            e = 600000;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RealWorld2ZelkTurned)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);

}
