/*
 * Checks the grid table that InitCooSysTables fills, first as plain data and then as input to the
 * projection code. The data tests read GridTable row by row or go through the look-ups by key and
 * by EPSG code. The oracle tests send points from a fixture text file through GetGrid,
 * TProjection::Prepare and Convert2xy and compare the result with the coordinates stored there.
 * The tables are global, so the fixtures fill them and clear the recorded message boxes before a
 * test body runs. The oracle points are read once and shared by the coverage test and the
 * projection cases.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <QFile>
#include <QTextStream>

#include "coords/CooDatum.h"
#include "coords/CooEllipsoid.h"
#include "coords/CooProjection.h"
#include "coords/CooSys.h"
#include "support/TestSupport.h"

using namespace CooSys;

namespace {

class GridRows : public ::testing::Test {
protected:
    // The boxes are cleared after the fill, so a later check for an empty list speaks only of what
    // the test itself caused.
    void SetUp() override {
        InitCooSysTables();
        ZelkTest::ResetBoxes();
    }
};

// Goes through the whole table on each call and does not stop at a first hit, so rows that share a
// code or a group are all counted.
int CountRows(const std::function<bool(const TGridItem&)>& pred) {
    int n = 0;
    for (const TGridItem& row : GridTable)
        n += pred(row) ? 1 : 0;
    return n;
}

}

TEST_F(GridRows, TableHasItsShapeAfterStart) {
    // ASSERT, not EXPECT: with a shorter table the indexes up to 793 below would read past its
    // end.
    ASSERT_EQ(GridTable.size(), 794u);
    EXPECT_EQ(GridTable.front().Key, 1000);
    // The last four positions show that the table stands in fill order and not in key order: 60000
    // comes after 71000 and 73000.
    EXPECT_EQ(GridTable[790].Key, 55000);
    EXPECT_EQ(GridTable[791].Key, 71000);
    EXPECT_EQ(GridTable[792].Key, 73000);
    EXPECT_EQ(GridTable[793].Key, 60000);

    std::set<int32_t> keys;
    std::set<int> groups;
    for (const TGridItem& row : GridTable) {
        // insert gives false in second when the key is already in the set, so a repeated key is
        // reported at its second row.
        EXPECT_TRUE(keys.insert(row.Key).second) << "key twice: " << row.Key;
        groups.insert(int(row.Id));
        // The zone's sign moves to the front of the whole key. Group 2 with zone -33 gives -(2 *
        // 1000 + 33) = -2033; without abs it would be -(2000 - 33) = -1967. Zone 0 gives a
        // positive key.
        EXPECT_EQ(row.Key, (row.Zone < 0 ? -1 : 1) * (int(row.Id) * 1000 + std::abs(row.Zone)));
    }
    EXPECT_EQ(groups.size(), 71u);

    // The rows of a group stand together, and all carry one name (Iceland two).
    std::set<int> seen;
    // A row with the Id of the row before it continues a run; any other row starts one, and its Id
    // must be new to the set. The order A A B A would fail at the last A.
    for (size_t i = 0; i < GridTable.size(); ++i) {
        const TGridItem& row = GridTable[i];
        if (i > 0 && GridTable[i - 1].Id == row.Id) {
            // Only the step into 38004 may change the name. A row after it in the same group is
            // again held to its neighbour, and so to the second name.
            if (row.Key != 38004) {
                EXPECT_EQ(row.Name, GridTable[i - 1].Name) << row.Key;
            }
            continue;
        }
        EXPECT_TRUE(seen.insert(int(row.Id)).second) << "group split at " << row.Key;
    }
    EXPECT_EQ(GetGrid(38004).Name, QStringLiteral("Iceland"));

    using enum TProjectionId;
    // These three families make up 610 + 155 + 8 = 773 of the 794 rows; the other 21 are spread
    // over the remaining projection ids.
    EXPECT_EQ(CountRows([](const TGridItem& r) { return r.ProjectionId == TRANSVERSE_MERCATOR; }), 610);
    EXPECT_EQ(CountRows([](const TGridItem& r) { return r.ProjectionId == LAMBERT_CONFORMAL_CONIC; }), 155);
    EXPECT_EQ(CountRows([](const TGridItem& r) { return r.ProjectionId == LAMBERT_FRANCE; }), 8);
    // The Turkish conic has no system in the EPSG data, and no code.
    EXPECT_EQ(CountRows([](const TGridItem& r) { return r.Epsg == 0; }), 31);
    EXPECT_EQ(CountRows([](const TGridItem& r) { return r.Id == TGridId::PULKOVO_1942_GRID; }), 30);
    EXPECT_EQ(CountRows([](const TGridItem& r) { return r.Id == TGridId::USA_GRID; }), 122);
    EXPECT_EQ(CountRows([](const TGridItem& r) { return r.Id == TGridId::JAPAN_GRID; }), 57);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(GridRows, RowsOfTheKeysAsListed) {
    // The Gauss-Kruger rows show how the values hang together: key 69004 is zone 6, with the
    // central meridian 6 * 6 - 3 = 33 and the false easting 6 * 1000000 + 500000, so the zone
    // number leads the easting. In this group the zone is the key's index plus 2.
    struct Case { int32_t key; double centralMeridian, falseEasting, falseNorthing; int32_t epsg; const char* nameExt; };
    const Case cases[] = {
        {-2033, 15, 500000, 10000000, 32733, "Zone 33 South"},
        {2001, -177, 500000, 0, 32601, "Zone 1 North"},
        {2060, 177, 500000, 0, 32660, "Zone 60 North"},
        {69004, 33, 6500000, 0, 28406, "Gauss-Kruger zone 6"},
        {69002, 21, 4500000, 0, 28404, "Gauss-Kruger zone 4"},
        {69028, 177, 30500000, 0, 28430, "Gauss-Kruger zone 30"},
        {66001, -85.83333333333333, 656166.6666666665, 0, 102629, "Alabama East, NAD83 (ftUS)"},
        {23001, 15, 0, 0, 2046, "Panel WG15"},
        {18010, 33, 0, 0, 0, "Panel WG33"},
        {52001, -75, 500000, 10000000, 0, "UTM Córrego Alegre (Fuso 18)"},
        {52024, -33, 500000, 10000000, 31985, "SIRGAS (Fuso 25)"},
        {7018, 3, 1700000, 9200000, 3950, "Numéro de zone 9 (CC50)"},
        {11058, 154, 0, 0, 6687, "JGD2011 / Japan Plane Rectangular CS XIX"},
        {50001, -85.83333333333333, 200000, 0, 26929, "Alabama East, NAD83"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const TGridItem g = GetGrid(c.key);
        // GetGrid answers an unknown key with row 1000 and does not fail. Comparing the key first
        // tells a missing row from one with wrong values.
        EXPECT_EQ(g.Key, c.key);
        EXPECT_DOUBLE_EQ(g.CentralMeridian, c.centralMeridian);
        EXPECT_DOUBLE_EQ(g.FalseEasting, c.falseEasting);
        EXPECT_DOUBLE_EQ(g.FalseNorthing, c.falseNorthing);
        EXPECT_EQ(g.Epsg, c.epsg);
        EXPECT_EQ(g.NameExt, QString::fromUtf8(c.nameExt));
    }
    // A feet row has the unit folded into its scale factor: 0.99996 * 3937 / 1200 = 3.2807021. It
    // is therefore far from 1, though the map scale is not.
    EXPECT_DOUBLE_EQ(GetGrid(66001).ScaleFactor, 3.2807021);
    EXPECT_EQ(GetGrid(18001).ScaleFactor, -1);
    // Both Lo groups count west and south, as EPSG 2046-2055 do.
    EXPECT_EQ(GetGrid(23001).ScaleFactor, -1);
    // The parallels lie 0.75 degrees on either side of 42. The false northing is a million per
    // zone plus 200000, so 1200000 here and 9200000 for zone 9 in row 7018.
    EXPECT_EQ(GetGrid(7010).StandardPar1, 41.25);
    EXPECT_EQ(GetGrid(7010).StandardPar2, 42.75);
    EXPECT_EQ(GetGrid(7010).FalseNorthing, 1200000);
    EXPECT_EQ(GetGrid(69004).EpsgName, QStringLiteral("Gauss-Kruger zone 6"));
    EXPECT_FALSE(GetGrid(69004).Location.isEmpty());
    EXPECT_EQ(GetGrid(-2060).Location, QString::fromUtf8("174° - 180°east, south of equator"));

    EXPECT_EQ(GetGridNameText(38004), QStringLiteral("Iceland  ISN93 / Lambert 1993"));
    EXPECT_EQ(GetGridNameText(38001), QStringLiteral("Iceland UTM HJ1955  Zone 26N"));
}

// Rows may share an EPSG code, and the look-up then gives the one that stands first in the table.
// Code 28404 is on 69002 and on 47003, and 47003 is the answer. Moving a group within the table
// can therefore change the key a code leads to.
TEST_F(GridRows, FirstRowOfACodeWinsAndWideCodesAreFound) {
    struct Case { int32_t code, key; };
    const Case cases[] = {
        {23031, 16003}, {25833, 36001}, {25834, 36002}, {25835, 37002}, {23033, 32000},
        {5514, 46001}, {23032, 21001}, {25832, 21003}, {25831, 8006}, {3068, 8013},
        {29902, 9001}, {23034, 16006}, {23028, 42002}, {23029, 42003}, {28404, 47003},
        {23030, 30003},
        // Codes above 65535 answer as themselves.
        {900913, 56000}, {102629, 66001}, {102630, 66002}, {102696, 66068}, {102697, 66069},
        {102698, 66070}, {102745, 66109}, {102761, 66123},
    };
    for (const Case& c : cases) {
        // Starts at a value that is no key, so a look-up that returned true without setting it
        // would show.
        int32_t key = -1;
        EXPECT_TRUE(GetGridZoneFromEpsgCode(c.code, key)) << c.code;
        EXPECT_EQ(key, c.key) << c.code;
    }
    int32_t code = 0;
    EXPECT_TRUE(GetGridEpsgCode(66123, code));
    EXPECT_EQ(code, 102761);
    // The eight codes above 65535 listed in the cases are thus all there are; a new wide code
    // needs a case and a higher count.
    EXPECT_EQ(CountRows([](const TGridItem& r) { return r.Epsg > 65535; }), 8);
}

// A feet row and its metric row have the same index in two groups 16 apart, so 66001 belongs to
// 50001. Geometry and datum must be equal; only name suffix, unit, scale factor and false origin
// may differ.
TEST_F(GridRows, FeetRowsMirrorTheirMetricTwins) {
    // The twelve on international feet (EPSG "(ft)"), with false origins in feet.
    const std::map<int32_t, std::array<double, 2>> international = {
        {66013, {700000, 0}}, {66014, {700000, 0}}, {66015, {700000, 0}}, {66060, {26246719.16, 0}},
        {66061, {19685039.37, 0}}, {66062, {13123359.58, 0}}, {66071, {1968503.937, 0}},
        {66086, {1968503.937, 0}}, {66087, {1968503.937, 0}}, {66092, {8202099.738, 0}},
        {66093, {4921259.843, 0}}, {66097, {2000000, 0}},
    };
    int feet = 0;
    for (const TGridItem& row : GridTable) {
        if (row.Id != TGridId::USA_GRID_FEET)
            continue;
        ++feet;
        SCOPED_TRACE(row.Key);
        const TGridItem twin = GetGrid(row.Key - 16000);
        // Stops here if the metric row is missing, since GetGrid would have returned row 1000 and
        // the comparisons after it would mean nothing.
        ASSERT_EQ(twin.Id, TGridId::USA_GRID);
        QString twinName = twin.NameExt;
        // The two groups spell this name differently, so the spelling is levelled before the names
        // are compared.
        twinName.replace("Hamsphire", "Hampshire");
        EXPECT_EQ(row.ProjectionId, twin.ProjectionId);
        EXPECT_EQ(row.CentralMeridian, twin.CentralMeridian);
        EXPECT_EQ(row.Lat0, twin.Lat0);
        EXPECT_EQ(row.StandardPar1, twin.StandardPar1);
        EXPECT_EQ(row.StandardPar2, twin.StandardPar2);
        EXPECT_EQ(row.DatumId, twin.DatumId);
        EXPECT_EQ(twin.UnitLength, 1);
        const auto t = international.find(row.Key);
        if (t != international.end()) {
            EXPECT_EQ(row.NameExt, twinName + " (ft)");
            EXPECT_EQ(row.UnitLength, 0.3048);
            EXPECT_DOUBLE_EQ(row.ScaleFactor, twin.ScaleFactor / 0.3048);
            // The false origin is compared with the listed figure and not calculated, because the
            // table holds it rounded: 8000000 m / 0.3048 is stored as 26246719.16.
            EXPECT_EQ(row.FalseEasting, t->second[0]);
            EXPECT_EQ(row.FalseNorthing, t->second[1]);
            continue;
        }
        EXPECT_EQ(row.NameExt, twinName + " (ftUS)");
        EXPECT_DOUBLE_EQ(row.UnitLength, 1200.0 / 3937);
        EXPECT_DOUBLE_EQ(row.ScaleFactor, twin.ScaleFactor * 3937 / 1200);
        // The US survey foot is 1200/3937 m, so 200000 m become 656166.67 ft. The comparison
        // allows for rounding in the last digits, as the order of multiplying and dividing may
        // differ.
        EXPECT_DOUBLE_EQ(row.FalseEasting, twin.FalseEasting * 3937 / 1200);
        EXPECT_DOUBLE_EQ(row.FalseNorthing, twin.FalseNorthing * 3937 / 1200);
    }
    // The 122 metric rows less the 13 without a feet row, nine for Alaska and four for Hawaii.
    // Twelve of the 109 use the international foot and 97 the survey foot.
    EXPECT_EQ(feet, 109);
    // Alaska 2 to 10 and Hawaii 1, 2, 4, 5 have none.
    for (int32_t key : {66004, 66012, 66034, 66035, 66037, 66038})
        EXPECT_EQ(GetGrid(key).Key, 1000) << key;
    EXPECT_EQ(GetGrid(66036).Epsg, 3759);
}

TEST_F(GridRows, AzimuthAndShownEllipsoidExceptions) {
    std::set<int32_t> swapped;
    for (const TGridItem& row : GridTable)
        if (row.Azimuth != 0) {
            EXPECT_EQ(row.Azimuth, 90) << row.Key;
            swapped.insert(row.Key);
        }
    std::set<int32_t> expected = {14001, 14002, 26000, 27000, 28000, 49000};
    for (int32_t k = 13001; k <= 13014; ++k)
        expected.insert(k);
    for (int32_t k = 48001; k <= 48005; ++k)
        expected.insert(k);
    // Comparing whole sets catches both errors: a row that should have the azimuth 90 and lacks
    // it, and a row that has it unexpectedly.
    EXPECT_EQ(swapped, expected);

    std::set<int32_t> differing;
    for (const TGridItem& row : GridTable)
        if (TDatum(row.DatumId).GetEllipsoid().EllipsoidId != row.EllipsoidId)
            differing.insert(row.Key);
    std::set<int32_t> exceptions = {60000};
    for (int32_t k = 52009; k <= 52016; ++k)
        exceptions.insert(k);
    // A row has an ellipsoid id of its own beside that of its datum, and they may differ only in
    // these rows. The projection test below passes the datum's ellipsoid to Prepare, not the
    // row's.
    EXPECT_EQ(differing, exceptions);
    EXPECT_EQ(GetGrid(52009).EllipsoidId, TEllipsoidId::GRs_1980);
    EXPECT_EQ(GetGrid(38001).EllipsoidId, TEllipsoidId::HAYFORD_1909);
    EXPECT_EQ(GetGrid(38001).DatumId, TDatumId::IS_HJ1955);
}

// Three points per coded row inside its area of use, projected by PROJ from the
// code's base geographic system (fixture written by scripts/make-grid-rows.py).
// Each projection family is one case, so a family this program does not have
// yet skips with its rows named.
namespace {

// One line of the fixture file. Kinds P, E and K carry a position and its expected result; S only
// names a row, with zeros for the coordinates, and must not be compared. K also selects the wider
// tolerance of the Michigan rows.
struct TOraclePoint { char Kind; int32_t Key; double Lat, Lon, X, Y; };

// The static is filled by the first call, and later calls return the same list. If the file cannot
// be opened the list is empty, which CoversEveryRow then reports for every row of the table.
const std::vector<TOraclePoint>& OraclePoints() {
    static const std::vector<TOraclePoint> points = [] {
        std::vector<TOraclePoint> result;
        QFile file(ZelkTest::FixturesFolder() + "/coords/grid-oracle.txt");
        if (!file.open(QIODevice::ReadOnly))
            return result;
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QStringList f = in.readLine().split(' ');
            // value(0) gives an empty text for a line without fields, so blank lines and other
            // kinds are passed over. The kinds accepted below need all their fields, divided by
            // single blanks.
            const QString kind = f.value(0);
            if (kind == "P" || kind == "E" || kind == "K")
                result.push_back({kind[0].toLatin1(), f[1].toInt(), f[2].toDouble(), f[3].toDouble(),
                                  f[4].toDouble(), f[5].toDouble()});
            else if (kind == "S")
                result.push_back({'S', f[1].toInt(), 0, 0, 0, 0});
        }
        return result;
    }();
    return points;
}

// 1 mm in the row's own unit. The Michigan international-foot rows differ by
// the ellipsoid factor 1.0000382 their systems carry (38 ppm).
double Tolerance(const TGridItem& row, char kind, double x, double y) {
    // The deviation grows with the distance from the false origin, so that is subtracted first and
    // the larger of both directions counts. At 100000 ft this allows 0.001 + 3.9 ft.
    if (kind == 'K' && row.Key >= 66060 && row.Key <= 66062)
        return 0.001 + 39e-6 * std::max(std::fabs(x - row.FalseEasting), std::fabs(y - row.FalseNorthing));
    // Web grids keep the half circumference 20037508.34 m, 0.14 ppm short of PROJ's.
    if (row.ProjectionId == TProjectionId::SPHERICAL_MERCATOR)
        return 0.001 + 1.4e-10 * std::fabs(x);
    // Families with fixed constants of their own: the French zones' n, c and
    // Ys, the Hungarian ten-digit constants.
    if (row.ProjectionId == TProjectionId::LAMBERT_FRANCE)
        return 0.0031;
    if (row.ProjectionId == TProjectionId::HUNGARIAN_OBLIQUE_MERCATOR)
        return 0.0013;
    (void)y;
    // UnitLength is the unit in metres: a metric row gets 0.001, and a row in international feet
    // 0.001 / 0.3048 = 0.00328 ft.
    return 0.001 / row.UnitLength;
}

// Supplies the suffix of each case name, where GoogleTest accepts only letters, digits and
// underscores. The enum value is the index, so the list must follow the order of TProjectionId and
// keep entries for the two ids that have no case.
std::string FamilyName(const ::testing::TestParamInfo<TProjectionId>& info) {
    static const char* const names[] = {
        "Blank", "None", "LambertFrance", "LambertConformalConic", "CylinderSwitzerland",
        "TransverseMercator", "NewZealand1949", "CzechKrovak", "NetherlandsSchreiber",
        "MalaysiaObliqueMercator", "SphericalMercator", "HungarianObliqueMercator",
        "ObliqueStereographic", "CassiniSoldner", "VanDerGrinten", "Robinson",
        "LambertAzimuthalEqualArea"};
    return names[int(info.param)];
}

class GridOracle : public ::testing::TestWithParam<TProjectionId> {
protected:
    void SetUp() override {
        InitCooSysTables();
        ZelkTest::ResetBoxes();
    }
};

}

// Uses no fixture class, so it fills the tables itself. S lines count as cover: a row that is not
// compared must still be named in the file.
TEST(GridOracleFixture, CoversEveryRow) {
    InitCooSysTables();
    std::set<int32_t> keys;
    for (const TOraclePoint& p : OraclePoints())
        keys.insert(p.Key);
    for (const TGridItem& row : GridTable)
        EXPECT_TRUE(keys.count(row.Key)) << "row without oracle line: " << row.Key;
    // Every row was found above, so equal sizes also prove that the file names no key the table
    // lacks.
    EXPECT_EQ(keys.size(), GridTable.size());
}

// Each case goes through all points and keeps those whose row has its projection. The row is taken
// from the current table and not from the file, so a changed constant shows up as a coordinate
// difference.
TEST_P(GridOracle, ProjectsAsProjDoes) {
    const TProjectionId family = GetParam();
    int compared = 0;
    QStringList missing;
    for (const TOraclePoint& p : OraclePoints()) {
        if (p.Kind == 'S')
            continue;
        const TGridItem row = GetGrid(p.Key);
        if (row.ProjectionId != family)
            continue;
        SCOPED_TRACE(testing::Message() << "key " << p.Key << " EPSG " << row.Epsg << " at " << p.Lat << ", " << p.Lon);
        TProjection projection(row.ProjectionId);
        // Prepare has to come before Convert2xy, as it hands the projection the row's constants
        // and the ellipsoid to calculate with.
        projection.Prepare(row, TDatum(row.DatumId).GetEllipsoid());
        double x = 0, y = 0;
        try {
            projection.Convert2xy(row.Key, p.Lat, p.Lon, x, y);
        } catch (const EProjectionError& e) {
            // Only this message marks a family as not built. Any other projection error is thrown
            // on and fails the case, so it cannot pass as a skip.
            if (!QString::fromUtf8(e.what()).contains("not available"))
                throw;
            // A row has several points, but its key is to be listed once.
            if (!missing.contains(QString::number(p.Key)))
                missing << QString::number(p.Key);
            continue;
        }
        const double tolerance = Tolerance(row, p.Kind, p.X, p.Y);
        EXPECT_NEAR(x, p.X, tolerance);
        EXPECT_NEAR(y, p.Y, tolerance);
        ++compared;
    }
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    // The skip comes after all comparisons, so rows that could be projected have been checked, and
    // a mismatch among them still makes the case fail.
    if (!missing.isEmpty())
        GTEST_SKIP() << "projection family " << FamilyName({family, 0}) << " is not built yet; rows not compared: "
                     << missing.join(' ').toStdString() << " (" << compared << " points compared)";
}

// A family missing from this list is never compared, though its rows pass the coverage test. A new
// projection id needs an entry here and a name at its place in FamilyName.
INSTANTIATE_TEST_SUITE_P(
    Families, GridOracle,
    ::testing::Values(TProjectionId::TRANSVERSE_MERCATOR, TProjectionId::LAMBERT_CONFORMAL_CONIC,
                      TProjectionId::LAMBERT_FRANCE, TProjectionId::CYLINDER_SWITZERLAND,
                      TProjectionId::NEWZEALAND1949, TProjectionId::CZECH_KROVAK,
                      TProjectionId::NETHERLANDS_SCHREIBER, TProjectionId::MALAYSIA_OBLIQUE_MERCATOR,
                      TProjectionId::SPHERICAL_MERCATOR, TProjectionId::HUNGARIAN_OBLIQUE_MERCATOR,
                      TProjectionId::OBLIQUE_STEREOGRAPHIC, TProjectionId::CASSINI_SOLDNER,
                      TProjectionId::VAN_DER_GRINTEN, TProjectionId::ROBINSON_PROJECTION,
                      TProjectionId::LMABERT_AZIMUTHAL_EQUAL_AREA),
    FamilyName);
