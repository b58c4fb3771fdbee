#include <gtest/gtest.h>

#include <cmath>

#include "coords/CooEllipsoid.h"
#include "coords/CooProjection.h"
#include "coords/CooProjectionNational.h"
#include "coords/CooSys.h"
#include "support/TestSupport.h"

#include "CooProjectionOracle.h"

using namespace CooProjection;
using enum TProjectionId;
using enum TEllipsoidId;

namespace {

// The rows these tests need, with the values of the grid table.
struct TRowFixture {
    int32_t Key;
    TProjectionId Projection;
    TEllipsoidId Ellipsoid;
    double CentralMeridian, Long0, Lat0, StandardPar1, StandardPar2, ScaleFactor, FalseEasting,
        FalseNorthing;
};
constexpr double Paris = 2.337229166666667;
const TRowFixture Rows[] = {
    {14001, CYLINDER_SWITZERLAND, BESSEL_1841, 0, 7.439583333333333, 46.95240555555556, 0, 0, 1, 600000, 200000},
    {14002, CYLINDER_SWITZERLAND, BESSEL_1841, 0, 7.439583333333333, 46.95240555555556, 0, 0, 1, 2600000, 1200000},
    {7001, LAMBERT_FRANCE, CLARKE_1880, Paris, Paris, 49.5, 48.5985227777, 50.3959116666, 1, 0, 0},
    {7002, LAMBERT_FRANCE, CLARKE_1880, Paris, Paris, 49.5, 48.5985227777, 50.3959116666, 1, 0, 1000000},
    {7003, LAMBERT_FRANCE, CLARKE_1880, Paris, Paris, 46.8, 45.898918888889, 47.696014444444, 1, 0, 0},
    {7005, LAMBERT_FRANCE, CLARKE_1880, Paris, Paris, 44.1, 43.1992913888889, 44.996093888889, 1, 0, 0},
    {7007, LAMBERT_FRANCE, CLARKE_1880, Paris, Paris, 42.165, 41.560387777778, 42.767663333334, 1, 0, 0},
    {4001, LAMBERT_CONFORMAL_CONIC, HAYFORD_1909, 4.367486666666667, 0, 90, 51.16666723333333, 49.8333339, 1, 150000.013, 5400088.438},
    {7009, LAMBERT_CONFORMAL_CONIC, GRs_1980, 3, 0, 46.5, 49, 44, 1, 700000, 6600000},
    // User-defined conics with one standard parallel.
    {55000, LAMBERT_CONFORMAL_CONIC, CLARKE_1880, Paris, 0, 46.8, 46.8, 46.8, 1, 0, 0},
    {55001, LAMBERT_CONFORMAL_CONIC, CLARKE_1880, 20, 0, 46.8, 46.8, 46.8, 1, 0, 0},
    {72000, LMABERT_AZIMUTHAL_EQUAL_AREA, GRs_1980, 0, 10, 52, 0, 0, 1, 4321000, 3210000},
    {54001, MALAYSIA_OBLIQUE_MERCATOR, GRs_1980, 0, 0, 0, 0, 0, 1, 0, 0},
    {54002, MALAYSIA_OBLIQUE_MERCATOR, GRs_1980, 0, 0, 0, 0, 0, 1, 0, 0},
    {49000, HUNGARIAN_OBLIQUE_MERCATOR, GRs_1967, 19.04857177777778, 19.04857177777778, 47.14439372222222, 0, 0, 1, 650000, 200000},
    {46001, CZECH_KROVAK, BESSEL_1841, 0, 0, 0, 0, 0, -1, 0, 0},
    {41001, NETHERLANDS_SCHREIBER, BESSEL_1841, 0, 0, 0, 0, 0, 1, 0, 0},
    {41004, OBLIQUE_STEREOGRAPHIC, BESSEL_1841, 0, 5.38763888888889, 52.15616055555555, 0, 0, 0.9999079, 155000, 463000},
    {24000, NEWZEALAND1949, HAYFORD_1909, 0, 0, 0, 0, 0, 1, 0, 0},
    {43003, OBLIQUE_STEREOGRAPHIC, KRASSOVSKY_1940, 25, 25, 46, 0, 0, 0.99975, 500000, 500000},
    {8013, CASSINI_SOLDNER, BESSEL_1841, 13.62720366666667, 13.62720366666667, 52.41864827777778, 0, 0, 1, 40000, 10000},
    {71000, VAN_DER_GRINTEN, WGS_1984, 0, 0, 0, 0, 0, 10000000, 0, 0},
    {73000, ROBINSON_PROJECTION, WGS_1984, 0, 0, 0, 0, 0, 10000000, 0, 0},
};

TProjection Make(int32_t key) {
    for (const TRowFixture& r : Rows) {
        if (r.Key != key)
            continue;
        TGridItem g;
        g.Key = key;
        g.ProjectionId = r.Projection;
        g.EllipsoidId = r.Ellipsoid;
        g.CentralMeridian = r.CentralMeridian;
        g.Long0 = r.Long0;
        g.Lat0 = r.Lat0;
        g.StandardPar1 = r.StandardPar1;
        g.StandardPar2 = r.StandardPar2;
        g.ScaleFactor = r.ScaleFactor;
        g.FalseEasting = r.FalseEasting;
        g.FalseNorthing = r.FalseNorthing;
        TProjection p(r.Projection);
        p.Prepare(g, TEllipsoid(r.Ellipsoid));
        return p;
    }
    ADD_FAILURE() << "no fixture row " << key;
    return TProjection();
}

class NationalProjection : public ::testing::Test {
protected:
    void SetUp() override {
        CooSys::InitCooSysTables();
        ZelkTest::ResetBoxes();
    }
    void TearDown() override { ZelkTest::ResetBoxes(); }

    static bool Reported(const char* text) {
        for (const auto& box : ZelkTest::ShownBoxes())
            if (box.Request.Text.contains(QLatin1String(text)))
                return true;
        return false;
    }
};

// Metres on the ground between two geographic points close together.
double NationalGroundDistance(double lat1, double lon1, double lat2, double lon2, double radius) {
    const double dn = (lat1 - lat2) * DegToRad * radius;
    const double de = std::remainder(lon1 - lon2, 360) * DegToRad * radius * std::cos(lat1 * DegToRad);
    return std::hypot(dn, de);
}

}

// Every row against PROJ over its area of use. Forward and closed-form or
// iterated inverses hold to 1 mm; where the method itself gives more (the
// series grids, the grid-search inverses) the measured worst case is pinned.
TEST_F(NationalProjection, AgreesWithProjOverEachGridArea) {
    struct TLimit { int32_t key; double forward, inverse; };
    const TLimit limits[] = {
        {14001, 0.001, 0.001}, {14002, 0.001, 0.001},
        // The French zones' fixed constants (n to ten digits, c and Ys to the millimetre).
        {7001, 0.0018, 0.0018}, {7003, 0.0018, 0.0018}, {7005, 0.0031, 0.0031}, {7007, 0.0027, 0.0027},
        {4001, 0.001, 0.001}, {7009, 0.001, 0.001}, {72000, 0.001, 0.001},
        {54001, 0.001, 0.001}, {54002, 0.001, 0.001},
        {49000, 0.0013, 0.0048},    // fixed ten-digit constants; the inverse's latitude series
        {46001, 0.001, 0.039},      // the search stops at steps below 1e-8 rad
        {41001, 0.001, 0.0049},     // the RD series against the exact stereographic
        {41004, 0.001, 0.0039}, {43003, 0.001, 0.0042}, {8013, 0.001, 0.001},   // searches to 1e-9 rad
        {24000, 0.001, 0.001}, {71000, 0.001, 0.001},
    };
    for (const ProjectionOracle::TRow& row : ProjectionOracle::Rows) {
        SCOPED_TRACE(row.Key);
        const TLimit* limit = nullptr;
        for (const TLimit& l : limits)
            if (l.key == row.Key)
                limit = &l;
        ASSERT_NE(limit, nullptr);
        const TProjection p = Make(row.Key);
        const double radius = row.Key == 71000 ? 1e7 : 6378137;
        double worstForward = 0, worstInverse = 0;
        for (int i = 0; i < row.Count; ++i) {
            const ProjectionOracle::TPoint& pt = row.Points[i];
            double x = 0, y = 0;
            p.Convert2xy(row.Key, pt.Lat, pt.Lon, x, y);
            worstForward = std::max(worstForward, std::hypot(x - pt.Easting, y - pt.Northing));
            double lat = 0, lon = 0;
            p.ConvertXyToGeo(row.Key, pt.Easting, pt.Northing, lat, lon);
            worstInverse = std::max(worstInverse, NationalGroundDistance(lat, lon, pt.Lat, pt.Lon, radius));
        }
        // The figures are PROJ's to 0.1 mm.
        EXPECT_LE(worstForward, limit->forward + 1e-4);
        EXPECT_LE(worstInverse, limit->inverse + 1e-4);
    }
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

// The worked examples: centres, false origins and named points. Figures to
// four decimals are PROJ's, for example
//   echo 2.3522 48.8566 | cs2cs -f %.4f +proj=longlat +a=6378249.145 +rf=293.466021
//     +to +proj=lcc +lat_1=46.8 +lat_0=46.8 +lon_0=2.337229166666667 +a=6378249.145 +rf=293.466021
TEST_F(NationalProjection, WorkedExamples) {
    struct TCase { const char* what; int32_t key; double lat, lon, x, y, tolerance; };
    const TCase cases[] = {
        {"LV03 centre", 14001, 46.95240555555556, 7.439583333333333, 600000, 200000, 1e-5},
        {"LV95 centre", 14002, 46.95240555555556, 7.439583333333333, 2600000, 1200000, 1e-5},
        {"LV95 Zurich", 14002, 47.3769, 8.5417, 2683221, 1247773, 1},
        {"NTF Paris 7001", 7001, 48.8566, 2.3522, 601098.5715, 128452.6946, 0.002},
        {"NTF Paris 7002", 7002, 48.8566, 2.3522, 601098.5715, 1128452.6946, 0.002},
        {"NTF Paris meridian", 7001, 47, 2.337229166666667, 600000, 0, -1},
        {"Belgian conic, apex at the pole", 4001, 50.8467, 4.3525, 148945, 170639, 1},
        {"conic with one standard parallel", 55000, 48.8566, 2.3522, 1099.3527, 228716.2143, 0.001},
        {"conic 190 degrees west of its meridian", 55001, 10, -170, 8584814.5020, 11774553.4936, 0.001},
        {"Lambert-93 Paris", 7009, 48.8566, 2.3522, 652469.0227, 6862035.2594, 0.001},
        {"equal-area centre", 72000, 52, 10, 4321000, 3210000, 1e-6},
        {"equal-area Berlin", 72000, 52.52, 13.405, 4552036, 3273268, 1},
        {"RSO Kuala Lumpur", 54001, 3.15, 101.7, 411531.9609, 348602.4518, 0.001},
        {"EOV fundamental point", 49000, 47.14439372222222, 19.04857177777778, 650000, 200000, 0.002},
        {"Krovak Prague", 46001, 50.0755, 14.4378, -741907.1890, -1044567.9139, 0.001},
        {"RD Old origin", 41001, 52.15616056, 5.38763889, 155000, 463000, 0},
        {"RD Old Amsterdam", 41001, 52.37, 4.89, 121113, 486906, 1},
        {"RD New centre", 41004, 52.15616055555555, 5.38763888888889, 155000, 463000, 1e-6},
        {"RD New Amsterdam", 41004, 52.37, 4.89, 121113, 486906, 1},
        {"NZMG origin", 24000, -41, 173, 2510000, 6023150, 0},
        {"NZMG Wellington", 24000, -41.2865, 174.7762, 2658777.2366, 5989819.7802, 0.001},
        {"Stereo 70 centre", 43003, 46, 25, 500000, 500000, 1e-6},
        {"Cassini centre", 8013, 52.41864827777778, 13.62720366666667, 40000, 10000, 1e-6},
        {"Cassini Berlin", 8013, 52.52, 13.40, 24579.4604, 21301.0081, 0.001},
        {"Van der Grinten equator 90 E", 71000, 0, 90, 15707963.27, 0, 0.01},
        {"Van der Grinten 60 N on the centre", 71000, 60, 0, 0, 11999816, 1},
        {"Van der Grinten 45 N 90 E", 71000, 45, 90, 14681310, 8920713, 1},
        {"Van der Grinten 30 N 60 W", 71000, 30, -60, -10183596, 5487797, 1},
        {"Robinson equator 180 E", 73000, 0, 180, 0.8487 * 3.141592653589793 * 1e7, 0, 1e-6},
        // The table's values in single precision, as PROJ holds them.
        {"Robinson 45 N node", 73000, 45, 0, 0, 1.3523 * 0.5571 * 1e7, 0.05},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TProjection p = Make(c.key);
        double x = 0, y = 0;
        p.Convert2xy(c.key, c.lat, c.lon, x, y);
        EXPECT_NEAR(x, c.x, std::max(c.tolerance, 0.0));
        if (c.tolerance >= 0) {
            EXPECT_NEAR(y, c.y, c.tolerance);
        }
    }
    // Exact where the Part says so.
    double x = 0, y = 0;
    Make(41001).Convert2xy(41001, 52.15616056, 5.38763889, x, y);
    EXPECT_EQ(x, 155000);
    EXPECT_EQ(y, 463000);
    Make(24000).Convert2xy(24000, -41, 173, x, y);
    EXPECT_EQ(x, 2510000);
    EXPECT_EQ(y, 6023150);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

// Inverses of the named points, and those whose result the Part fixes.
TEST_F(NationalProjection, WorkedInverses) {
    struct TCase { const char* what; int32_t key; double x, y, lat, lon, tolerance; };
    const TCase cases[] = {
        {"Swiss false origin", 14001, 600000, 200000, 46.95240555555556, 7.439583333333333, 1e-9},
        // The inverse series refined on the forward: the forward's own origin.
        {"RD Old origin", 41001, 155000, 463000, 52.15616056, 5.38763889, 1e-12},
        {"NZMG origin", 24000, 2510000, 6023150, -41, 173, 1e-12},
        {"NZMG Wellington", 24000, 2658777.2366, 5989819.7802, -41.2865, 174.7762, 1e-8},
        {"equal-area Berlin", 72000, 4552036.3, 3273268.3, 52.52, 13.405, 1e-5},
        {"equal-area centre", 72000, 4321000, 3210000, 52, 10, 0},
        {"Krovak Prague", 46001, -741907.1890, -1044567.9139, 50.0755, 14.4378, 5e-7},
        {"Van der Grinten 30 N 60 W", 71000, -10183596, 5487797, 30, -60, 1e-5},
        {"Van der Grinten centre line", 71000, 0, 7e6, 47.6, 0, -1},
        // On the equator the cubic is 0/0 at the origin; its latitude is 0.
        {"Van der Grinten origin", 71000, 0, 0, 0, 0, 0},
        {"Van der Grinten equator", 71000, 1e7, 0, 0, 1e7 / 1e7 / DegToRad, 1e-9},
        {"conic apex", 4001, 150000.013, 5400088.438, 90, 4.367486666666667, 1e-12},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        double lat = 0, lon = 0;
        Make(c.key).ConvertXyToGeo(c.key, c.x, c.y, lat, lon);
        if (c.tolerance >= 0) {
            EXPECT_NEAR(lat, c.lat, c.tolerance);
        }
        EXPECT_NEAR(lon, c.lon, std::max(c.tolerance, 0.0));
    }
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

// The equal-area inverse's longitude is a plain arctangent: a point 100° east
// of the centre comes back within 90° of it.
TEST_F(NationalProjection, EqualAreaInverseStaysWithinAQuarterOfTheCentre) {
    const TProjection p = Make(72000);
    double x = 0, y = 0;
    p.Convert2xy(72000, 52, 110, x, y);
    double lat = 0, lon = 0;
    p.ConvertXyToGeo(72000, x, y, lat, lon);
    EXPECT_GE(lon, 10 - 90);
    EXPECT_LE(lon, 10 + 90);
    EXPECT_NE(lon, 110);
}

// Cubic pieces through the nodes (single precision, as PROJ holds them), and
// between the nodes PROJ's values.
TEST_F(NationalProjection, RobinsonTable) {
    struct TCase { double p, X, Y, tolerance; };
    const TCase nodes[] = {{45, 0.8962, 0.5571, 5e-8}, {90, 0.5322, 1.0, 1e-7}, {0, 1.0, 0, 1e-12},
                           {2.5, 0.9996014, 0.031, 5e-7}, {87.5, 0.55077, 0.989847, 5e-6}};
    for (const TCase& c : nodes) {
        SCOPED_TRACE(c.p);
        EXPECT_NEAR(RobinsonParallelLength(c.p), c.X, c.tolerance);
        EXPECT_NEAR(RobinsonDistance(c.p), c.Y, c.tolerance);
    }
    // The inverse finds the latitude inside its band.
    for (double lat : {0.0, 3.0, 44.9, 45.0, 61.2, 89.9, 90.0}) {
        SCOPED_TRACE(lat);
        double x = 0, y = 0, phi = 0, lambda = 0;
        RobinsonProjection(lat * DegToRad, 1, x, y);
        RobinsonProjectionInverse(x, y, phi, lambda);
        EXPECT_NEAR(phi / DegToRad, lat, 1e-11);
        EXPECT_NEAR(lambda, 1, 1e-12);
    }
    // And so across every band, wherever its search starts, up to the pole's
    // (off the nodes, where the pieces meet only to 1e-7).
    double worst = 0;
    for (int k = 0; k < 9000; ++k) {
        const double lat = k * 0.01 + 0.003;
        double x = 0, y = 0, phi = 0, lambda = 0;
        RobinsonProjection(lat * DegToRad, 1, x, y);
        RobinsonProjectionInverse(x, y, phi, lambda);
        worst = std::max(worst, std::fabs(phi / DegToRad - lat));
    }
    EXPECT_LT(worst, 1e-11);
    // South mirrors north.
    double xn = 0, yn = 0, xs = 0, ys = 0;
    RobinsonProjection(30 * DegToRad, 1, xn, yn);
    RobinsonProjection(-30 * DegToRad, 1, xs, ys);
    EXPECT_EQ(xn, xs);
    EXPECT_EQ(yn, -ys);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

// The searches stop by their step limit: 152 passes for Krovak, 174 for the others.
TEST_F(NationalProjection, GridSearchPasses) {
    struct TCase { const char* what; double minStep; int maxCount, passes; };
    const TCase cases[] = {{"Krovak", 1e-8, 1000, 152}, {"stereographic and Cassini", 1e-9, 5000, 174}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        int evaluations = 0;
        auto forward = [&](double p, double l, double& x, double& y) {
            ++evaluations;
            KrovakProjection(p, l, x, y);
        };
        double x = 0, y = 0;
        KrovakProjection(50.0755 * DegToRad, 14.4378 * DegToRad, x, y);
        double phi = 0, lambda = 0;
        GridSearchInverse(forward, x, y, 0.8552113175392151, 0.24434609711170197, c.minStep, c.maxCount, phi, lambda);
        EXPECT_EQ(evaluations, 4 * c.passes);
    }
}

// Each family's failure: a report and zeros (the Swiss inverse: the centre),
// Krovak silent, the others an error that reaches the caller.
TEST_F(NationalProjection, Failures) {
    const double nan = std::nan("");
    enum TOutcome { Reports, Silent, Raises };
    // A family that gives up without writing leaves the entry values, which
    // the inverse's last step takes for radians.
    const double entryLat = 7 / DegToRad, entryLon = (9 - 2 * 3.141592653589793) / DegToRad;
    struct TCase {
        const char* what; int32_t row, key; bool inverse; double a, b; TOutcome outcome;
        const char* report; double outA, outB;
    };
    const TCase cases[] = {
        {"Swiss forward", 14001, 14001, false, nan, 8, Reports, "CooProjection.SwissGrid", 600000, 200000},
        {"Swiss inverse", 14001, 14001, true, nan, 200000, Reports, "CooProjection.SwissGridInvers", 46.95240555555556, 7.439583333333333},
        {"France forward", 7002, 7002, false, nan, 2, Reports, "CooProjection.LambertFrance", 0, 1000000},
        {"France inverse", 7002, 7002, true, 600000, nan, Reports, "CooProjection.LambertFranceInverse", 0, 0},
        {"France key 7009", 7002, 7009, false, 48, 2, Reports, "CooProjection.LambertFrance (Invalid LambertZone)", 7, 1000000 + 9},
        {"France key 7000", 7002, 7000, true, 600000, 100000, Reports, "CooProjection.LambertFranceInverse (Invalid LambertZone)", entryLat, entryLon},
        {"France key 6999", 7002, 6999, false, 48, 2, Reports, "CooProjection.LambertFrance (Invalid LambertZone)", 7, 1000000 + 9},
        {"conic forward", 7009, 7009, false, nan, 3, Reports, "CooProjection.LambertConformalConic", 700000, 6600000},
        {"conic inverse", 7009, 7009, true, nan, 6600000, Raises, nullptr, 0, 0},
        {"equal-area forward", 72000, 72000, false, nan, 10, Raises, nullptr, 0, 0},
        {"equal-area pole", 72000, 72000, false, 90, 10, Raises, nullptr, 0, 0},
        {"equal-area inverse", 72000, 72000, true, 4321000, nan, Raises, nullptr, 0, 0},
        {"Malaysia key 54003", 54001, 54003, false, 3, 101, Reports, "Projection.MalaysiaRectifiedSkewOrthomorphicProjection: Invalid grid", 7, 9},
        {"Malaysia inverse key 54003", 54001, 54003, true, 400000, 300000, Reports, "Projection.MalaysiaRectifiedSkewOrthomorphicProjection: Invalid grid", entryLat, entryLon},
        {"Malaysia forward", 54001, 54001, false, nan, 101, Raises, nullptr, 0, 0},
        {"Malaysia inverse", 54001, 54001, true, nan, 300000, Raises, nullptr, 0, 0},
        {"EOV forward", 49000, 49000, false, nan, 19, Raises, nullptr, 0, 0},
        {"EOV inverse", 49000, 49000, true, nan, 200000, Raises, nullptr, 0, 0},
        {"Krovak forward", 46001, 46001, false, nan, 15, Silent, nullptr, -7, -9},
        {"Krovak inverse", 46001, 46001, true, nan, -1e6, Raises, nullptr, 0, 0},
        {"RD Old forward", 41001, 41001, false, nan, 5, Raises, nullptr, 0, 0},
        {"RD Old inverse", 41001, 41001, true, 155000, nan, Raises, nullptr, 0, 0},
        {"NZMG forward", 24000, 24000, false, nan, 173, Raises, nullptr, 0, 0},
        {"NZMG inverse", 24000, 24000, true, nan, 6e6, Raises, nullptr, 0, 0},
        {"stereographic forward", 41004, 41004, false, nan, 5, Raises, nullptr, 0, 0},
        {"stereographic inverse", 41004, 41004, true, nan, 463000, Raises, nullptr, 0, 0},
        {"Cassini forward", 8013, 8013, false, nan, 13, Raises, nullptr, 0, 0},
        {"Cassini inverse", 8013, 8013, true, 40000, nan, Raises, nullptr, 0, 0},
        {"Van der Grinten beyond the pole", 71000, 71000, false, 95, 10, Raises, nullptr, 0, 0},
        {"Van der Grinten inverse", 71000, 71000, true, nan, 1e6, Raises, nullptr, 0, 0},
        {"Robinson forward", 73000, 73000, false, 30, nan, Raises, nullptr, 0, 0},
        // Beyond the poles' line of the outline.
        {"Robinson inverse", 73000, 73000, true, 1e6, 1.5e7, Raises, nullptr, 0, 0},
        {"Robinson inverse beyond 180°", 73000, 73000, true, 3e7, 0, Raises, nullptr, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        ZelkTest::ResetBoxes();
        const TProjection p = Make(c.row);
        double outA = 7, outB = 9;
        auto run = [&] {
            if (c.inverse)
                p.ConvertXyToGeo(c.key, c.a, c.b, outA, outB);
            else
                p.Convert2xy(c.key, c.a, c.b, outA, outB);
        };
        if (c.outcome == Raises) {
            EXPECT_THROW(run(), EProjectionError);
            EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
            continue;
        }
        EXPECT_NO_THROW(run());
        EXPECT_NEAR(outA, c.outA, 1e-9);
        EXPECT_NEAR(outB, c.outB, 1e-9);
        if (c.outcome == Silent) {
            EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
        } else {
            ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
            EXPECT_TRUE(Reported(c.report));
        }
    }
    // The conic at the pole away from the apex gives its origin without a report.
    ZelkTest::ResetBoxes();
    double x = 1, y = 1;
    Make(7009).Convert2xy(7009, -90, 3, x, y);
    EXPECT_EQ(x, 700000);
    EXPECT_EQ(y, 6600000);
    // Robinson refuses a latitude it cannot place; the first form reported
    // "ERROR" and went on with 1.0, a point on the map all the same.
    EXPECT_THROW(Make(73000).Convert2xy(73000, nan, 10, x, y), EProjectionError);
    EXPECT_THROW(Make(73000).Convert2xy(73000, 91, 10, x, y), EProjectionError);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

// The Malaysian zone follows the grid key of the conversion, whatever the
// document's key: the same projection gives the East Malaysian figures for 54002.
TEST_F(NationalProjection, MalaysianZoneFollowsTheConversionKey) {
    const TProjection p = Make(54001);
    for (const ProjectionOracle::TRow& row : ProjectionOracle::Rows) {
        if (row.Key != 54002)
            continue;
        const ProjectionOracle::TPoint& pt = row.Points[0];
        double x = 0, y = 0;
        p.Convert2xy(54002, pt.Lat, pt.Lon, x, y);
        EXPECT_NEAR(x, pt.Easting, 0.001);
        EXPECT_NEAR(y, pt.Northing, 0.001);
    }
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}
