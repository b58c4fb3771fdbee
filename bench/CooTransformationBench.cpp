// WGS84 ↔ UTM zone 32 and back for 5,000,000 random points with one key, one
// call per point; and the same for a grid with a datum shift (TM65 / Irish Grid).
#include <benchmark/benchmark.h>

#include <map>
#include <random>
#include <vector>

#include "coords/CooTransformation.h"

namespace {

// Measures the shared transformation object with one call per point, for a UTM zone and for a grid
// with a datum shift. The points are made once per key, and their grid coordinates are calculated
// with the same forward call that is timed later. The inverse benchmark then takes those
// coordinates back.
constexpr size_t CooTransformationPointCount = 5000000;

struct TCooTransformationPoints {
    std::vector<double> Lat, Lon, X, Y;
};

// The cache is indexed by the key alone. A second call with the same key but another area returns
// the points of the first area, so callers must keep to one area per key.
const TCooTransformationPoints& CooTransformationPoints(int32_t key, double lat0, double lat1, double lon0, double lon1) {
    static std::map<int32_t, TCooTransformationPoints> cache;
    TCooTransformationPoints& p = cache[key];
    if (!p.Lat.empty())
        return p;
    // The key as seed makes the points repeatable from run to run with the same library.
    std::mt19937_64 random(key);
    std::uniform_real_distribution<double> lat(lat0, lat1), lon(lon0, lon1);
    p.Lat.resize(CooTransformationPointCount);
    p.Lon.resize(CooTransformationPointCount);
    p.X.resize(CooTransformationPointCount);
    p.Y.resize(CooTransformationPointCount);
    // The program-wide object, which the timed functions use as well, so it has already worked
    // with this key when timing begins.
    TCooTransformation& t = TheCooTransformation();
    for (size_t i = 0; i < CooTransformationPointCount; ++i) {
        p.Lat[i] = lat(random);
        p.Lon[i] = lon(random);
        double z = 0;
        t.CalculateCoo(p.Lat[i], p.Lon[i], 0, p.X[i], p.Y[i], z, key, false);
    }
    return p;
}

// The caller supplies the finished points, so nothing but the conversion and the sum is inside the
// timed loop.
void Forward(benchmark::State& state, int32_t key, const TCooTransformationPoints& p) {
    TCooTransformation& t = TheCooTransformation();
    for (auto _ : state) {
        double sum = 0;
        for (size_t i = 0; i < CooTransformationPointCount; ++i) {
            double x = 0, y = 0, z = 0;
            t.CalculateCoo(p.Lat[i], p.Lon[i], 0, x, y, z, key, false);
            sum += x + y;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(CooTransformationPointCount));
}

void Inverse(benchmark::State& state, int32_t key, const TCooTransformationPoints& p) {
    TCooTransformation& t = TheCooTransformation();
    for (auto _ : state) {
        double sum = 0;
        for (size_t i = 0; i < CooTransformationPointCount; ++i) {
            double lat = 0, lon = 0, h = 0;
            t.CalculateCooInverse(p.X[i], p.Y[i], 0, lat, lon, h, key);
            sum += lat + lon;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(CooTransformationPointCount));
}

// The points are an argument and so are complete before Forward is entered. The inverse below
// names the same area and finds them in the cache.
void BM_Utm32Forward(benchmark::State& state) { Forward(state, 2032, CooTransformationPoints(2032, 36, 72, 6, 12)); }
void BM_Utm32Inverse(benchmark::State& state) { Inverse(state, 2032, CooTransformationPoints(2032, 36, 72, 6, 12)); }
// West longitudes are negative, so the range runs from -10.5 up to -6.
void BM_IrishGridForward(benchmark::State& state) { Forward(state, 9001, CooTransformationPoints(9001, 51.5, 55.5, -10.5, -6)); }
void BM_IrishGridInverse(benchmark::State& state) { Inverse(state, 9001, CooTransformationPoints(9001, 51.5, 55.5, -10.5, -6)); }

BENCHMARK(BM_Utm32Forward)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Utm32Inverse)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_IrishGridForward)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_IrishGridInverse)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}
