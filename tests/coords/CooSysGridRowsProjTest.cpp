// Every built-in grid with a code against PROJ: 50 seeded points inside the
// code's area of use, WGS84 to grid with our transformation and with PROJ's
// EPSG operation for the row's datum followed by the code's own conversion.
// PROJ's database is read at run time; nothing is written.
#include <gtest/gtest.h>

#include <proj.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "coords/CooSys.h"
#include "coords/CooSystem.h"
#include "coords/CooTransformation.h"
#include "support/TestSupport.h"

using namespace CooSys;

namespace {

constexpr double DegToRad = 0.017453292519943295;

// The EPSG operation (to WGS 84) whose parameters a datum row follows, and
// whether the row carries that operation's own parameters (then it must agree
// to 1 cm) or only follows it within its stated accuracy. Code 0: the datum is
// WGS 84 itself or held equal to it (a null operation of 1 m, carried exactly).
struct TDatumOperation {
    int Code;
    bool Exact;
    // Left at 0 it counts as unset, and CheckRow then takes 0.01 m for an exact row and the
    // operation's stated accuracy for the others.
    double Tolerance = 0;   // metres, where the EPSG data holds no operation to follow
};
// CheckRow looks up a row's datum here and fails the row when there is no entry, so a datum newly
// used by a coded grid row needs a line in this map. A datum listed twice would keep just one of
// its entries without complaint.
const std::map<TDatumId, TDatumOperation>& DatumOperations() {
    using enum TDatumId;
    static const std::map<TDatumId, TDatumOperation> ops = {
        {WGS84, {0, true}}, {WGS84_GOOGLE, {0, true}}, {DATUM_UNDEFINED, {0, true}},
        {AMERSFOORT, {4833, true}}, {ED50, {1133, true}}, {ALBANIAN1987, {7834, true}},
        {GDA94, {1150, true}}, {GDA2020, {8450, false}}, {MGI, {1618, true}}, {BD72, {1609, true}},
        {BR_CORREGO_ALEGRE_BRAZIL, {6192, true}}, {BR_SIRGAS2000, {15894, true}},
        {BE_ETRS, {1149, true}}, {ETRS89, {1149, true}}, {IT_RDN2008, {6711, true}},
        {HR_HDKS_CROATIA, {3964, true}}, {HTRS96_CROATIA, {15967, true}}, {CY_ED50, {1136, true}},
        {CZ_S_JTSK, {1623, false}}, {CZ_S_42_83, {1675, true}}, {DK_ED50, {1311, true}},
        {ESTONIA_DATUM, {1649, true}}, {KKJ, {10099, true}}, {NTF, {1193, true}},
        {RGF93, {1671, true}}, {Le_Pouce_1934, {15784, true}}, {POTSDAM, {1777, true}},
        {DEUTSCHES_HAUPTDREIECKSNETZ_15869, {15869, true}},
        {DEUTSCHES_HAUPTDREIECKSNETZ_1777, {1777, true}}, {GREEK_DATUM, {1272, true}},
        {HONGKONG_1980, {1825, true}}, {IS_HJ1955, {1951, true}}, {ISN93, {1952, true}},
        {TM65, {1641, true}}, {IR_TM75, {1954, true}}, {IR_IRENET95, {1678, true}},
        {ROMA1940, {1169, true}}, {MONTE_MARIO, {1660, true}}, {HD_1972, {1448, true}},
        {LATVIA_DATUM, {1958, true}}, {LITHUANIA_DATUM, {1283, true}}, {LUREF, {1643, false}},
        {MA_ED50, {1144, true}}, {NGO_1948, {1654, true}}, {NO_ED50, {1139, true}},
        {PL_2000, {9772, true}}, {PR_D73, {1983, true}}, {PR_ED50, {1145, true}},
        {RO_S42, {0, false}}, {Pulkovo_1942_58, {15995, true}}, {SK_S_JTSK, {4836, false}},
        {D48, {3915, false}}, {SLOVENIAN_D96, {15976, true}}, {ES_ED50_ZNW99, {1635, true}},
        {ES_ED50_EST99, {1633, true}}, {ES_ED50_BAL99, {1631, true}}, {RT90, {1896, true}},
        {SWEREF99, {1879, true}}, {CH1903, {1753, true}}, {CH1903plus, {1676, true}},
        {OSGB_1936, {1314, true}}, {NI_IRELAND65, {1641, true}}, {NZGD1949, {1151, true}},
        {NZGD2000, {1565, true}}, {TOKYO, {1231, true}}, {JGD2000, {0, true}}, {JGD2011, {0, true}},
        {US_NAD83, {1188, true}}, {US_NAD83_2011, {9774, true}}, {CANADA_NAD83, {1842, true}},
        {CANADA_NAD76, {0, false}}, {GABON_DATUM, {0, true}}, {ISRAEL_NEW_DATUM, {9676, true}},
        // PROJ holds GDM2000 (an ITRF2000 frame) equal to WGS 84, without an
        // EPSG operation; the rows carry the national sets, 2 m from it.
        {GDM2000_PENINSULAR_MALAYSIA, {0, false, 2.5}}, {GDM2000_EAST_MALAYSIA, {0, false, 2.5}},
        {BURKINAFASO_DATUM, {0, false}}, {ARC1960, {1122, true}}, {Pulkovo_1942, {1267, true}},
        {RGNC91_93, {15880, true}}, {Autonomous_Regions_of_Portugal_2008, {4905, true}},
        {Popular_Visualisation_Datum, {0, true}},
    };
    return ops;
}

// What CheckRow found for one row. A non-empty Failure means the check stopped early, and the
// figures then cover only the points done so far.
struct TRowResult {
    int32_t Key = 0;
    int32_t Code = 0;
    QString Name;
    double WorstDatum = 0;      // metres, against PROJ
    double WorstTrip = 0;       // metres, WGS84 -> grid -> WGS84
    double Tolerance = 0;
    QString Failure;
};

// Metres between two WGS84 positions a few metres apart.
double GridRowsGroundDistance(double lat1, double lon1, double lat2, double lon2) {
    // A flat approximation on a sphere of 6371 km: 1e-9° of latitude comes to about 0.11 mm. The
    // longitudes are subtracted as they stand, so both must lie on the same side of the 180° cut.
    const double dn = (lat2 - lat1) * DegToRad * 6371000;
    const double de = (lon2 - lon1) * DegToRad * 6371000 * std::cos(lat1 * DegToRad);
    return std::hypot(dn, de);
}

// Owns the PROJ context, which has to outlive the objects created in it. The test keeps one for
// the whole run, while CheckRow's holders are gone when each call returns.
class ProjContext {
public:
    ProjContext() : Ctx(proj_context_create()) {}
    ~ProjContext() { proj_context_destroy(Ctx); }
    PJ_CONTEXT* Ctx;
};

// Takes over a PROJ object and releases it on whichever path CheckRow returns. Null is accepted,
// since PROJ's create functions return it on failure. Copying is barred because two holders would
// destroy the same object twice.
struct PjHolder {
    PJ* P = nullptr;
    explicit PjHolder(PJ* p) : P(p) {}
    ~PjHolder() { if (P) proj_destroy(P); }
    PjHolder(const PjHolder&) = delete;
    PjHolder& operator=(const PjHolder&) = delete;
};

// The world maps and a few state planes carry ESRI's codes.
PJ* CreateCrs(PJ_CONTEXT* ctx, int32_t code) {
    // For example 32632 becomes "EPSG:32632" and 102100 becomes "ESRI:102100", while 900913 stays
    // with EPSG although it is above 100000.
    const bool esri = code == 54029 || code == 54030 || (code > 100000 && code != 900913);
    return proj_create(ctx, ((esri ? "ESRI:" : "EPSG:") + std::to_string(code)).c_str());
}

// PROJ's figure is built in two steps, WGS 84 to the row's datum by the listed operation and from
// there to the grid by the code's own conversion. Our forward result is measured against it, then
// taken back through our inverse. Problems are returned in Failure, not asserted, so that the
// caller can go on to the next row.
TRowResult CheckRow(PJ_CONTEXT* ctx, const TGridItem& row, TCooTransformation& ours) {
    TRowResult r;
    r.Key = row.Key;
    r.Code = row.Epsg;
    r.Name = row.EpsgName;
    PjHolder crs(CreateCrs(ctx, row.Epsg));
    if (!crs.P) {
        r.Failure = "PROJ knows no system of this code";
        return r;
    }
    double west = 0, south = 0, east = 0, north = 0;
    if (!proj_get_area_of_use(ctx, crs.P, &west, &south, &east, &north, nullptr) || west < -1000) {
        r.Failure = "no area of use";
        return r;
    }
    // An area across the antimeridian has its east edge below its west one: 170 to -170 becomes
    // 170 to 190, which is 20° wide and can be sampled as one interval.
    if (east < west)
        east += 360;
    // The axis unit of the grid, for distances in metres.
    double unit = 1;
    {
        PjHolder cs(proj_crs_get_coordinate_system(ctx, crs.P));
        if (cs.P)
            proj_cs_get_axis_info(ctx, cs.P, 0, nullptr, nullptr, nullptr, &unit, nullptr, nullptr,
                                  nullptr);
    }
    const auto opIt = DatumOperations().find(row.DatumId);
    if (opIt == DatumOperations().end()) {
        r.Failure = "datum without an operation in the test's list";
        return r;
    }
    const TDatumOperation op = opIt->second;
    PjHolder wgs84(proj_create(ctx, "EPSG:4326"));
    // Code 0 leaves this null on purpose: there is no shift to apply, and the WGS 84 position goes
    // straight into the conversion.
    PjHolder shift(op.Code ? proj_create_from_database(ctx, "EPSG", std::to_string(op.Code).c_str(),
                                                       PJ_CATEGORY_COORDINATE_OPERATION, false, nullptr)
                           : nullptr);
    // EPSG's geographic systems put latitude first. Normalising gives longitude, latitude and
    // easting, northing, the order in which the points are built and the results read below.
    PjHolder shiftNorm(shift.P ? proj_normalize_for_visualization(ctx, shift.P) : nullptr);
    if (op.Code && !shiftNorm.P) {
        r.Failure = "PROJ knows no operation " + QString::number(op.Code);
        return r;
    }
    PjHolder shiftSource(shift.P ? proj_get_source_crs(ctx, shift.P) : nullptr);
    // The operation's datum stands for the code's own base (a datum of the
    // same ellipsoid and meridian, as ETRS89 for KOSOVAREF01); only a prime
    // meridian apart (NTF and NTF (Paris)) does PROJ join the two.
    PjHolder base(proj_crs_get_geodetic_crs(ctx, crs.P));
    PJ* from = shiftSource.P ? shiftSource.P : wgs84.P;
    if (shiftSource.P && base.P) {
        PjHolder pm1(proj_get_prime_meridian(ctx, shiftSource.P)), pm2(proj_get_prime_meridian(ctx, base.P));
        double l1 = 0, l2 = 0;
        proj_prime_meridian_get_parameters(ctx, pm1.P, &l1, nullptr, nullptr);
        proj_prime_meridian_get_parameters(ctx, pm2.P, &l2, nullptr, nullptr);
        // Starting from the code's own base leaves only the map projection to do, so no second
        // datum shift comes on top of the listed operation.
        if (l1 == l2)
            from = base.P;
    }
    PjHolder conversion(proj_create_crs_to_crs_from_pj(ctx, from, crs.P, nullptr, nullptr));
    PjHolder conversionNorm(conversion.P ? proj_normalize_for_visualization(ctx, conversion.P) : nullptr);
    if (!conversionNorm.P) {
        r.Failure = "no PROJ conversion";
        return r;
    }
    // An operation without a known accuracy gives a negative figure, which would make the
    // tolerance useless; 1 m stands in for it, as it does where there is no operation.
    double accuracy = shift.P ? proj_coordoperation_get_accuracy(ctx, shift.P) : 1;
    if (accuracy <= 0)
        accuracy = 1;
    // AMERSFOORT, an exact row, gets 0.011 m, the GDM2000 rows get their own 2.5 m plus 1 mm, and
    // RO_S42, with neither operation nor tolerance, gets 1.001 m.
    r.Tolerance = (op.Tolerance > 0 ? op.Tolerance : op.Exact ? 0.01 : accuracy) + 0.001;

    // Seeding from the key gives a row the same points on each run, whatever other rows are
    // checked before it. A negative key wraps to a large unsigned number, which is just as good a
    // seed.
    std::mt19937_64 random(uint64_t(row.Key) * 7919 + 17);
    std::uniform_real_distribution<double> u(0, 1);
    for (int i = 0; i < 50; ++i) {
        // Keeps 2% clear of each edge: an area from 6° to 12° is sampled between 6.12° and 11.88°.
        double lon = west + (east - west) * (0.02 + 0.96 * u(random));
        const double lat = south + (north - south) * (0.02 + 0.96 * u(random));
        // Undoes the widening across the antimeridian, so 185° goes on as -175°.
        if (lon > 180)
            lon -= 360;
        PJ_COORD c = proj_coord(lon, lat, 0, 0);
        // The listed operations lead from the datum to WGS 84, so the way to the grid runs them
        // backwards.
        if (shiftNorm.P)
            c = proj_trans(shiftNorm.P, PJ_INV, c);
        c = proj_trans(conversionNorm.P, PJ_FWD, c);
        // PROJ marks a point it cannot convert with HUGE_VAL. Such a point is skipped and counts
        // in neither maximum.
        if (!std::isfinite(c.xy.x) || !std::isfinite(c.xy.y) || c.xy.x == HUGE_VAL)
            continue;
        double x = 0, y = 0, z = 0;
        try {
            ours.CalculateCoo(lat, lon, 0, x, y, z, row.Key, false);
        } catch (const std::exception& e) {
            r.Failure = QString::fromUtf8(e.what());
            return r;
        }
        const double d = std::hypot(x - c.xy.x, y - c.xy.y) * unit;
        // Setting ZELK_DEBUG_KEY to a row's key, such as 2032, prints both results for each point
        // compared in that row.
        if (qEnvironmentVariableIntValue("ZELK_DEBUG_KEY") == row.Key)
            printf("%.9f %.9f ours %.4f %.4f proj %.4f %.4f\n", lat, lon, x, y, c.xy.x, c.xy.y);
        // std::max would keep the old value when compared with a NaN and so hide it; 1e99 makes
        // the row fail instead.
        r.WorstDatum = std::max(r.WorstDatum, std::isfinite(d) ? d : 1e99);
        double backLat = 0, backLon = 0, backH = 0;
        try {
            // The inverse starts from our own grid values, not PROJ's, so a datum difference does
            // not enter the round trip.
            ours.CalculateCooInverse(x, y, 0, backLat, backLon, backH, row.Key);
        } catch (const std::exception& e) {
            r.Failure = QString::fromUtf8(e.what());
            return r;
        }
        const double t = GridRowsGroundDistance(lat, lon, backLat, backLon);
        r.WorstTrip = std::max(r.WorstTrip, std::isfinite(t) ? t : 1e99);
    }
    return r;
}

// Rows that must differ from PROJ, with the reason.
const std::map<int32_t, const char*>& RowsThatDiffer() {
    // Keyed by the row's key, not its EPSG code. The test leaves these rows out altogether, round
    // trip included, and does not print the reasons.
    static const std::map<int32_t, const char*> rows = {
        {57000, "Burkina Faso: the datum is a national set for Adindan, 350 m from Abidjan 1987, "
                "the datum of EPSG 2041; EPSG holds no Adindan / UTM zone 30N"},
        {70001, "NAD27(76) has no Helmert operation in the EPSG data; PROJ goes through NAD27 "
                "and a grid, the row carries a mean shift"},
    };
    return rows;
}

// The GPS reference point is global state, so it is saved before each test and put back
// afterwards, keeping a change made during the calculations from reaching later tests.
class GridRowsAgainstProj : public ::testing::Test {
protected:
    void SetUp() override {
        InitCooSysTables();
        ZelkTest::ResetBoxes();
        savedLat = CooSystem::GetGpsRefPtGlobalLat();
        savedLong = CooSystem::GetGpsRefPtGlobalLong();
        savedX = CooSystem::GetGpsRefPtLocalX();
        savedY = CooSystem::GetGpsRefPtLocalY();
    }
    void TearDown() override {
        CooSystem::SetGpsRefPtGlobal(savedLat, savedLong);
        CooSystem::SetGpsRefPtLocal(savedX, savedY);
        ZelkTest::ResetBoxes();
    }
    double savedLat = 0, savedLong = 0, savedX = 0, savedY = 0;
};

}

TEST_F(GridRowsAgainstProj, EveryCodedRowAgreesWithItsEpsgOperation) {
    ProjContext ctx;
    TCooTransformation ours;
    std::ostringstream report;
    int checked = 0, failed = 0;
    std::set<int32_t> seen;
    for (const TGridItem& row : GridTable) {
        if (row.Id == TGridId::G_BLANK || row.Epsg <= 0)
            continue;
        const auto listed = RowsThatDiffer().find(row.Key);
        if (listed != RowsThatDiffer().end())
            continue;
        const TRowResult r = CheckRow(ctx.Ctx, row, ours);
        ++checked;
        // Written as negated comparisons so that a NaN would also count as bad. The round trip has
        // to close to 0.1 mm in each row, however wide its datum tolerance is.
        const bool bad = !r.Failure.isEmpty() || !(r.WorstDatum <= r.Tolerance) || !(r.WorstTrip <= 1e-4);
        if (bad) {
            ++failed;
            report << r.Key << " EPSG:" << r.Code << " " << r.Name.toStdString() << ": "
                   << (r.Failure.isEmpty() ? "" : r.Failure.toStdString() + " ")
                   << "datum " << r.WorstDatum << " m (tolerance " << r.Tolerance << "), round trip "
                   << r.WorstTrip << " m\n";
        }
    }
    EXPECT_EQ(failed, 0) << failed << " of " << checked << " rows:\n" << report.str();
    // With an empty or shortened grid table the loop would find no failures and the check above
    // would pass; this demands at least 701 rows really compared.
    EXPECT_GT(checked, 700);
}
