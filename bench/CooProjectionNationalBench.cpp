// The national and world projection families, 1,000,000 points each over the
// grid's area, forward and inverse, against PROJ's C API on the same points
// (the projection alone, on the grid's own ellipsoid, radians in, one core).
// Krovak, the stereographic and Cassini invert in closed form now.
#include <benchmark/benchmark.h>

#include <proj.h>

#include <map>
#include <random>
#include <vector>

#include "coords/CooEllipsoid.h"
#include "coords/CooProjection.h"

namespace {

using enum TProjectionId;
using enum TEllipsoidId;

// Times single projections without any datum shift, ours against PROJ, in both directions. A table
// row carries the same projection twice, as parameters for our code and as a PROJ definition
// string. The points are made once per family and cached in degrees for our side and in radians
// for PROJ, together with the grid coordinates that each side calculates from them. The timed
// loops then only read these arrays or copies of them. Registration runs during static
// initialisation and passes on pointers to the rows.
constexpr size_t CooProjectionNationalPointCount = 1000000;

// One projection to compare. Changing a parameter here usually means changing the PROJ string with
// it. The two need not look alike, though: the Malaysia row leaves its parameters at 0 while its
// string spells out centre, angles and offsets, and the France row has no false easting where the
// string has 600000.
struct TFamily {
    const char* name;
    int32_t key;
    TProjectionId projection;
    TEllipsoidId ellipsoid;
    // MakeProjection copies these to the grid item. For VanDerGrinten and Robinson the scale
    // factor is 10000000, the same number as the radius +R in the PROJ string.
    double centralMeridian, long0, lat0, standardPar1, standardPar2, scaleFactor, falseEasting, falseNorthing;
    // The area for the random points, in degrees, low before high also where both are negative, as
    // for NewZealand with -47.4 to -34.4.
    double lat0Area, lat1Area, lon0Area, lon1Area;
    const char* proj;   // PROJ's definition of the same projection
    // If set, our inverse is run a single time instead of in five repetitions, since a search over
    // a million points would take too long to repeat.
    bool search;        // the inverse is the grid search
};

// The rows are filled by position: eight projection parameters, then four area bounds, then the
// string and the flag. A value left out would shift all numbers after it. Keys must be unique, as
// both caches are indexed by them; with a repeated key the second family would get the points and
// the PROJ object of the first.
const TFamily Families[] = {
    {"Swiss", 14002, CYLINDER_SWITZERLAND, BESSEL_1841, 0, 7.439583333333333, 46.95240555555556, 0, 0, 1, 2600000, 1200000,
     45.8, 47.8, 5.9, 10.5, "+proj=somerc +lat_0=46.95240555555556 +lon_0=7.439583333333333 +k_0=1 +x_0=2600000 +y_0=1200000 +ellps=bessel", false},
    {"France", 7001, LAMBERT_FRANCE, CLARKE_1880, 2.337229166666667, 2.337229166666667, 49.5, 0, 0, 1, 0, 0,
     48.1, 51.1, -4.8, 8.2, "+proj=lcc +lat_1=49.5 +lat_0=49.5 +lon_0=2.337229166666667 +k_0=0.999877341 +x_0=600000 +y_0=200000 +ellps=clrk80ign", false},
    {"Conic", 7009, LAMBERT_CONFORMAL_CONIC, GRs_1980, 3, 0, 46.5, 49, 44, 1, 700000, 6600000,
     41.3, 51.1, -5.2, 9.6, "+proj=lcc +lat_0=46.5 +lon_0=3 +lat_1=49 +lat_2=44 +x_0=700000 +y_0=6600000 +ellps=GRS80", false},
    {"EqualArea", 72000, LMABERT_AZIMUTHAL_EQUAL_AREA, GRs_1980, 0, 10, 52, 0, 0, 1, 4321000, 3210000,
     35, 70, -10, 30, "+proj=laea +lat_0=52 +lon_0=10 +x_0=4321000 +y_0=3210000 +ellps=GRS80", false},
    {"Malaysia", 54001, MALAYSIA_OBLIQUE_MERCATOR, GRs_1980, 0, 0, 0, 0, 0, 1, 0, 0,
     1.2, 6.7, 99.6, 104.6, "+proj=omerc +no_uoff +lat_0=4 +lonc=102.25 +alpha=323.025796466667 +gamma=323.130102361111 +k=0.99984 +x_0=804671 +y_0=0 +ellps=GRS80", false},
    {"Hungary", 49000, HUNGARIAN_OBLIQUE_MERCATOR, GRs_1967, 19.04857177777778, 19.04857177777778, 47.14439372222222, 0, 0, 1, 650000, 200000,
     45.7, 48.6, 16.1, 22.9, "+proj=somerc +lat_0=47.14439372222222 +lon_0=19.04857177777778 +k_0=0.99993 +x_0=650000 +y_0=200000 +ellps=GRS67", false},
    {"Krovak", 46001, CZECH_KROVAK, BESSEL_1841, 0, 0, 0, 0, 0, -1, 0, 0,
     47.7, 51.1, 12.1, 22.6, "+proj=krovak +lat_0=49.5 +lon_0=24.83333333333333 +alpha=30.28813975277778 +k=0.9999 +x_0=0 +y_0=0 +ellps=bessel", false},
    {"RdOld", 41001, NETHERLANDS_SCHREIBER, BESSEL_1841, 0, 0, 0, 0, 0, 1, 0, 0,
     50.7, 53.6, 3.3, 7.3, "+proj=sterea +lat_0=52.15616055555555 +lon_0=5.38763888888889 +k=0.9999079 +x_0=155000 +y_0=463000 +ellps=bessel", false},
    {"NewZealand", 24000, NEWZEALAND1949, HAYFORD_1909, 0, 0, 0, 0, 0, 1, 0, 0,
     -47.4, -34.4, 166.3, 178.6, "+proj=nzmg +lat_0=-41 +lon_0=173 +x_0=2510000 +y_0=6023150 +ellps=intl", false},
    {"Stereographic", 41004, OBLIQUE_STEREOGRAPHIC, BESSEL_1841, 0, 5.38763888888889, 52.15616055555555, 0, 0, 0.9999079, 155000, 463000,
     50.7, 53.6, 3.3, 7.3, "+proj=sterea +lat_0=52.15616055555555 +lon_0=5.38763888888889 +k=0.9999079 +x_0=155000 +y_0=463000 +ellps=bessel", false},
    {"Cassini", 8013, CASSINI_SOLDNER, BESSEL_1841, 13.62720366666667, 13.62720366666667, 52.41864827777778, 0, 0, 1, 40000, 10000,
     52.3, 52.7, 13.0, 13.8, "+proj=cass +lat_0=52.41864827777778 +lon_0=13.62720366666667 +x_0=40000 +y_0=10000 +ellps=bessel", false},
    {"VanDerGrinten", 71000, VAN_DER_GRINTEN, WGS_1984, 0, 0, 0, 0, 0, 10000000, 0, 0,
     -80, 80, -179, 179, "+proj=vandg +lon_0=0 +R=10000000", false},
    {"Robinson", 73000, ROBINSON_PROJECTION, WGS_1984, 0, 0, 0, 0, 0, 10000000, 0, 0,
     -80, 80, -179, 179, "+proj=robin +lon_0=0 +R=10000000", false},
};

// Fills a grid item from the row instead of looking the key up in the grid tables, so the numbers
// in the row are the ones handed over.
TProjection MakeProjection(const TFamily& f) {
    TGridItem g;
    g.Key = f.key;
    g.ProjectionId = f.projection;
    g.CentralMeridian = f.centralMeridian;
    g.Long0 = f.long0;
    g.Lat0 = f.lat0;
    g.StandardPar1 = f.standardPar1;
    g.StandardPar2 = f.standardPar2;
    g.ScaleFactor = f.scaleFactor;
    g.FalseEasting = f.falseEasting;
    g.FalseNorthing = f.falseNorthing;
    TProjection p(f.projection);
    // Prepare receives the parameters and the ellipsoid before the projection is handed out, so
    // callers can convert with it at once and the preparation is not part of the timed loops.
    p.Prepare(g, TEllipsoid(f.ellipsoid));
    return p;
}

// Index i is the same point in all eight arrays. X and Y come from our forward projection, ProjX
// and ProjY from PROJ's, so either inverse can be fed with coordinates of its own side.
struct TCooProjectionNationalPoints {
    std::vector<double> Lat, Lon, X, Y;   // degrees; our grid coordinates
    std::vector<double> LonRad, LatRad;   // PROJ's input
    std::vector<double> ProjX, ProjY;     // PROJ's grid coordinates
};

// Creates the PROJ object of a family on first use and keeps it, with the shared context, until
// the process ends. Callers must not destroy it.
PJ* CooProjectionNationalProj(const TFamily& f) {
    static PJ_CONTEXT* context = proj_context_create();
    static std::map<int32_t, PJ*> made;
    // A reference to the map's slot, so the assignment below stores the new object in the cache. A
    // new slot starts as null.
    PJ*& pj = made[f.key];
    if (!pj)
        pj = proj_create(context, f.proj);
    return pj;
}

// Makes the points of a family on the first call and returns the cached ones afterwards. This
// includes a forward run of PROJ, which therefore happens before any timing starts.
const TCooProjectionNationalPoints& CooProjectionNationalPoints(const TFamily& f) {
    static std::map<int32_t, TCooProjectionNationalPoints> cache;
    TCooProjectionNationalPoints& p = cache[f.key];
    if (!p.Lat.empty())
        return p;
    // Seeded with the key, so a family gets the same points on each run with the same library.
    std::mt19937_64 random(f.key);
    std::uniform_real_distribution<double> lat(f.lat0Area, f.lat1Area), lon(f.lon0Area, f.lon1Area);
    const TProjection projection = MakeProjection(f);
    for (auto* v : {&p.Lat, &p.Lon, &p.X, &p.Y, &p.LonRad, &p.LatRad, &p.ProjX, &p.ProjY})
        v->resize(CooProjectionNationalPointCount);
    for (size_t i = 0; i < CooProjectionNationalPointCount; ++i) {
        p.Lat[i] = lat(random);
        p.Lon[i] = lon(random);
        projection.Convert2xy(f.key, p.Lat[i], p.Lon[i], p.X[i], p.Y[i]);
        // An operation made from a bare +proj string takes angles in radians, unlike our
        // functions: 45 degrees is stored as about 0.7854.
        p.LonRad[i] = p.Lon[i] * CooProjection::DegToRad;
        p.LatRad[i] = p.Lat[i] * CooProjection::DegToRad;
    }
    // PROJ transforms in place, so it is given copies; LonRad and LatRad must survive as input of
    // the forward benchmark.
    p.ProjX = p.LonRad;
    p.ProjY = p.LatRad;
    proj_trans_generic(CooProjectionNationalProj(f), PJ_FWD, p.ProjX.data(), sizeof(double), CooProjectionNationalPointCount, p.ProjY.data(),
                       sizeof(double), CooProjectionNationalPointCount, nullptr, 0, 0, nullptr, 0, 0);
    return p;
}

void CooProjectionNationalOursForward(benchmark::State& state, const TFamily* f) {
    const TCooProjectionNationalPoints& p = CooProjectionNationalPoints(*f);
    const TProjection projection = MakeProjection(*f);
    for (auto _ : state) {
        double sum = 0;
        for (size_t i = 0; i < CooProjectionNationalPointCount; ++i) {
            double x = 0, y = 0;
            projection.Convert2xy(f->key, p.Lat[i], p.Lon[i], x, y);
            // The sum makes each result count, so that the compiler cannot leave out a conversion.
            sum += x + y;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(CooProjectionNationalPointCount));
}

void CooProjectionNationalOursInverse(benchmark::State& state, const TFamily* f) {
    const TCooProjectionNationalPoints& p = CooProjectionNationalPoints(*f);
    const TProjection projection = MakeProjection(*f);
    for (auto _ : state) {
        double sum = 0;
        for (size_t i = 0; i < CooProjectionNationalPointCount; ++i) {
            double lat = 0, lon = 0;
            // Starts from X and Y as our own forward projection gave them, not from PROJ's
            // coordinates.
            projection.ConvertXyToGeo(f->key, p.X[i], p.Y[i], lat, lon);
            sum += lat + lon;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(CooProjectionNationalPointCount));
}

// Times PROJ for either direction with one call over all points. The cached arrays are const and
// shared by the repetitions, so the work is done on local copies.
void ProjTransform(benchmark::State& state, const TFamily* f, PJ_DIRECTION direction) {
    const TCooProjectionNationalPoints& p = CooProjectionNationalPoints(*f);
    PJ* pj = CooProjectionNationalProj(*f);
    std::vector<double> x(CooProjectionNationalPointCount), y(CooProjectionNationalPointCount);
    for (auto _ : state) {
        // The refill is needed in each iteration because the previous call has overwritten x and
        // y; the paused clock keeps the copying out of the result.
        state.PauseTiming();
        // The inverse takes PROJ's own grid coordinates, so a difference in axis or offset between
        // the two sides cannot send it to a wrong place.
        x = direction == PJ_FWD ? p.LonRad : p.ProjX;
        y = direction == PJ_FWD ? p.LatRad : p.ProjY;
        state.ResumeTiming();
        proj_trans_generic(pj, direction, x.data(), sizeof(double), CooProjectionNationalPointCount, y.data(), sizeof(double),
                           CooProjectionNationalPointCount, nullptr, 0, 0, nullptr, 0, 0);
        benchmark::DoNotOptimize(x.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(CooProjectionNationalPointCount));
}

void NationalProjForward(benchmark::State& state, const TFamily* f) { ProjTransform(state, f, PJ_FWD); }
void NationalProjInverse(benchmark::State& state, const TFamily* f) { ProjTransform(state, f, PJ_INV); }

// Initialised before main, so the benchmarks are known by the time the library starts to run them.
// The value itself carries no information.
const bool CooProjectionNationalRegistered = [] {
    // The address of the row is stored in the benchmark, so f must refer to the static table and
    // not to a copy.
    for (const TFamily& f : Families) {
        const std::string name = f.name;
        auto configure = [](benchmark::internal::Benchmark* b, bool once) {
            b->Unit(benchmark::kMillisecond);
            if (once)
                b->Iterations(1)->Repetitions(1);
            else
                b->Repetitions(5)->ReportAggregatesOnly(true);
        };
        configure(benchmark::RegisterBenchmark(("BM_" + name + "Forward").c_str(), CooProjectionNationalOursForward, &f), false);
        configure(benchmark::RegisterBenchmark(("BM_" + name + "ForwardProj").c_str(), NationalProjForward, &f), false);
        // The only one of the four whose repetitions depend on the row; the other three pass false
        // and so run five times and report aggregates.
        configure(benchmark::RegisterBenchmark(("BM_" + name + "Inverse").c_str(), CooProjectionNationalOursInverse, &f), f.search);
        configure(benchmark::RegisterBenchmark(("BM_" + name + "InverseProj").c_str(), NationalProjInverse, &f), false);
    }
    return true;
}();

}
