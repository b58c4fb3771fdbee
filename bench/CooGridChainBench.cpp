// WGS84 to grid and back through the whole transformation (datum shift and
// projection), 2,000,000 points over each grid's area, beside PROJ's
// proj_trans_generic on the same arrays with PROJ's best operation that needs
// no grid file. One core. Reports each side's time; the ratio is ours / PROJ's.
#include <benchmark/benchmark.h>

#include <proj.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "coords/CooSys.h"
#include "coords/CooTransformation.h"

namespace {

// Compares our complete WGS84-to-grid calculation with PROJ, in both directions, for the systems
// in one table. The points of a grid are made on first use and cached together with its PROJ
// operation, so the four benchmarks of that grid share them and the set-up stays outside the timed
// loops. Both inverse runs start from the grid coordinates our own forward calculation gave.
// Registration happens during static initialisation and hands the benchmarks pointers to the
// table's rows.
constexpr size_t CooGridChainPointCount = 2000000;

// One system under test. The key selects it in our code and target names it for PROJ, so both must
// mean the same system for the times to be comparable.
struct TGrid {
    const char* name;
    int32_t key;
    const char* target;   // PROJ's system
    // Bounds of the random points in degrees, low before high, as uniform_real_distribution
    // requires.
    double lat0, lat1, lon0, lon1;
};

// Keys must differ from row to row, because the key is also the index of the point cache and part
// of the random seed.
const TGrid Grids[] = {
    {"Utm32N", 2032, "EPSG:32632", 47, 55, 6, 12},
    {"BritishNationalGrid", 5000, "EPSG:27700", 50.5, 58, -5.5, 1.5},   // OSGB36, seven parameters
    {"Sweref99Tm", 13002, "EPSG:3006", 55.5, 68.5, 11, 23.5},
    {"Krovak", 46001, "EPSG:5514", 48.6, 51, 12.2, 22.5},
    {"RdNewStereographic", 41004, "EPSG:28992", 50.8, 53.5, 3.4, 7.2},
    {"SoldnerBerlinCassini", 8013, "EPSG:3068", 52.35, 52.65, 13.1, 13.75},
    {"Robinson", 73000, "ESRI:54030", -80, 80, -179, 179},
};

// Element i of the four vectors belongs to the same point. Proj stays null if PROJ offers no
// operation for the target.
struct TData {
    std::vector<double> Lat, Lon;   // degrees, WGS84
    std::vector<double> X, Y;       // our grid coordinates of them
    PJ* Proj = nullptr;             // lon/lat degrees to easting/northing
};

// Asks PROJ for its candidate operations from EPSG:4326 to the target and returns the first, or
// null if there is none. The context is static and never destroyed, because the returned operation
// goes on using it.
PJ* ProjOperation(const char* target) {
    static PJ_CONTEXT* ctx = proj_context_create();
    PJ* source = proj_create(ctx, "EPSG:4326");
    PJ* dest = proj_create(ctx, target);
    PJ_OPERATION_FACTORY_CONTEXT* factory = proj_create_operation_factory_context(ctx, nullptr);
    proj_operation_factory_context_set_grid_availability_use(
        ctx, factory, PROJ_GRID_AVAILABILITY_DISCARD_OPERATION_IF_MISSING_GRID);
    // Also keeps operations whose area of use merely overlaps the area of interest; the default,
    // strict containment, would drop them.
    proj_operation_factory_context_set_spatial_criterion(ctx, factory,
                                                         PROJ_SPATIAL_CRITERION_PARTIAL_INTERSECTION);
    PJ_OBJ_LIST* ops = proj_create_operations(ctx, source, dest, factory);
    // PROJ sorts the list with the most relevant operation first. The element fetched is an object
    // of its own, so it is destroyed separately from the list.
    PJ* op = ops && proj_list_get_count(ops) > 0 ? proj_list_get(ctx, ops, 0) : nullptr;
    // EPSG:4326 puts latitude first. Normalising gives an operation that takes longitude first and
    // returns easting first, which is the order in which the arrays are passed to it. It is a new
    // object, so the unnormalised one can be destroyed.
    PJ* normalized = op ? proj_normalize_for_visualization(ctx, op) : nullptr;
    if (op)
        proj_destroy(op);
    proj_list_destroy(ops);
    proj_operation_factory_context_destroy(factory);
    proj_destroy(source);
    proj_destroy(dest);
    return normalized;
}

// Returns the grid's points, making them on the first call. The reference stays valid while other
// grids are added, since a std::map does not move its elements.
TData& Data(const TGrid& g) {
    static std::map<int32_t, TData> cache;
    TData& d = cache[g.key];
    // The lookup above creates a missing entry with empty vectors, so an empty Lat means the
    // points are still to be made.
    if (!d.Lat.empty())
        return d;
    CooSys::EnsureCooSysTables();
    // A fixed seed per grid, 2043 for key 2032, gives the same points on each run with the same
    // library, so times can be compared between runs.
    std::mt19937_64 random(uint64_t(g.key) + 11);
    std::uniform_real_distribution<double> lat(g.lat0, g.lat1), lon(g.lon0, g.lon1);
    d.Lat.resize(CooGridChainPointCount);
    d.Lon.resize(CooGridChainPointCount);
    d.X.resize(CooGridChainPointCount);
    d.Y.resize(CooGridChainPointCount);
    TCooTransformation t;
    for (size_t i = 0; i < CooGridChainPointCount; ++i) {
        d.Lat[i] = lat(random);
        d.Lon[i] = lon(random);
        double z = 0;
        // The results are kept as input for the inverse benchmarks.
        t.CalculateCoo(d.Lat[i], d.Lon[i], 0, d.X[i], d.Y[i], z, g.key, false);
    }
    d.Proj = ProjOperation(g.target);
    return d;
}

void CooGridChainOursForward(benchmark::State& state, const TGrid* g) {
    const TData& d = Data(*g);
    TCooTransformation t;
    for (auto _ : state) {
        double sum = 0;
        for (size_t i = 0; i < CooGridChainPointCount; ++i) {
            double x = 0, y = 0, z = 0;
            t.CalculateCoo(d.Lat[i], d.Lon[i], 0, x, y, z, g->key, false);
            // Adding up the results and handing the sum to DoNotOptimize keeps the compiler from
            // dropping the calculations.
            sum += x + y;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(CooGridChainPointCount));
}

void CooGridChainOursInverse(benchmark::State& state, const TGrid* g) {
    const TData& d = Data(*g);
    TCooTransformation t;
    for (auto _ : state) {
        double sum = 0;
        for (size_t i = 0; i < CooGridChainPointCount; ++i) {
            double lat = 0, lon = 0, h = 0;
            t.CalculateCooInverse(d.X[i], d.Y[i], 0, lat, lon, h, g->key);
            sum += lat + lon;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(CooGridChainPointCount));
}

// Runs PROJ over the whole arrays in one call. The direction decides which pair of cached arrays
// is the input: longitude and latitude forward, X and Y for the inverse.
void CooGridChainProj(benchmark::State& state, const TGrid* g, PJ_DIRECTION direction) {
    const TData& d = Data(*g);
    if (!d.Proj) {
        state.SkipWithError("PROJ has no operation");
        return;
    }
    std::vector<double> a(CooGridChainPointCount), b(CooGridChainPointCount);
    for (auto _ : state) {
        // PROJ writes its results over its input, so the arrays are filled afresh for each
        // iteration, with the clock stopped during the copy. Without this the second iteration
        // would transform the output of the first.
        state.PauseTiming();
        a = direction == PJ_FWD ? d.Lon : d.X;
        b = direction == PJ_FWD ? d.Lat : d.Y;
        state.ResumeTiming();
        // The stride is the size of one double because the values lie side by side. Height and
        // time are passed as null with a count of 0, so PROJ takes them as zero.
        proj_trans_generic(d.Proj, direction, a.data(), sizeof(double), CooGridChainPointCount, b.data(), sizeof(double),
                           CooGridChainPointCount, nullptr, 0, 0, nullptr, 0, 0);
        benchmark::DoNotOptimize(a.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(CooGridChainPointCount));
}

void ProjForward(benchmark::State& state, const TGrid* g) { CooGridChainProj(state, g, PJ_FWD); }
void ProjInverse(benchmark::State& state, const TGrid* g) { CooGridChainProj(state, g, PJ_INV); }

// The flag exists only so that its initialiser runs before main, when the benchmarks must be
// registered.
const bool CooGridChainRegistered = [] {
    // g has to be a reference: its address is kept for the later run, and a loop copy would be
    // gone by then.
    for (const TGrid& g : Grids) {
        const std::string name = g.name;
        auto configure = [](benchmark::internal::Benchmark* b) {
            b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
        };
        // Ours and PROJ's are registered in turn so that they stand next to each other in the
        // report, for example BM_KrovakForward and then BM_KrovakForwardProj.
        configure(benchmark::RegisterBenchmark(("BM_" + name + "Forward").c_str(), CooGridChainOursForward, &g));
        configure(benchmark::RegisterBenchmark(("BM_" + name + "ForwardProj").c_str(), ProjForward, &g));
        configure(benchmark::RegisterBenchmark(("BM_" + name + "Inverse").c_str(), CooGridChainOursInverse, &g));
        configure(benchmark::RegisterBenchmark(("BM_" + name + "InverseProj").c_str(), ProjInverse, &g));
    }
    return true;
}();

}
