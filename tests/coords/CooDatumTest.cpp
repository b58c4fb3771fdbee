#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "coords/CooDatum.h"
#include "coords/CooSys.h"
#include "support/TestSupport.h"

namespace {

class DatumShift : public ::testing::Test {
protected:
    void SetUp() override {
        CooSys::InitCooSysTables();
        ZelkTest::ResetBoxes();
    }
    void TearDown() override {
        CooSys::InitCooSysTables();
        ZelkTest::ResetBoxes();
    }
    static TDatumItem* Row(TDatumId id) {
        for (TDatumItem& row : DatumTable)
            if (row.Id == id)
                return &row;
        return nullptr;
    }
};

// Metres between two positions given in degrees, on the sphere of the earth's radius.
double MetresApart(double lat1, double lon1, double lat2, double lon2) {
    constexpr double R = 6371000, Rho = 0.017453292519943295;
    const double dn = (lat2 - lat1) * Rho * R;
    const double de = (lon2 - lon1) * Rho * R * std::cos(lat1 * Rho);
    return std::hypot(dn, de);
}

// The table's rotations turn the coordinate frame: PROJ's +towgs84 takes
// them with reversed sign (position vector), in arc-seconds. Each figure is
//   echo LON LAT 0 | cs2cs -f %.10f +proj=longlat +a=A +rf=RF +towgs84=... +to +proj=longlat +datum=WGS84
// (local to WGS84) and the same with the two systems exchanged (WGS84 to local).
struct TShiftCase {
    const char* what;
    TDatumId id;
    double lat, lon;                 // the input of both directions
    double toWgsLat, toWgsLon;       // the local position in WGS84
    double toLocalLat, toLocalLon;   // the WGS84 position on the local datum
    double tolerance;                // metres
};
const TShiftCase ShiftCases[] = {
    // +a=6378388 +rf=297 +towgs84=-87,-98,-121,0,0,0,0
    {"ED50", TDatumId::ED50, 47, 10, 46.9991132457, 9.9989297114, 47.0008867265, 10.0010702884, 0.0002},
    // +a=6377397.155 +rf=299.1528128 +towgs84=-148,507,685,0,0,0,0
    {"Tokyo", TDatumId::TOKYO, 35.7, 139.7, 35.7032626364, 139.6967851348, 35.6967368882, 139.7032150279, 0.0002},
    // +a=6377397.155 +rf=299.1528128 +towgs84=660.077,13.551,369.344,-0.804816,-0.577692,-0.952236,5.66
    // (EPSG 1753, its rotations in centesimal seconds)
    {"CH1903", TDatumId::CH1903, 46.95, 7.44, 46.9486799227, 7.4390470884, 46.9513202350, 7.4409530702, 0.006},
    // +a=6377563.396 +rf=299.324964594 +towgs84=446.448,-125.157,542.06,0.1502,0.247,0.8421,-20.4894
    {"OSGB 1936", TDatumId::OSGB_1936, 52.5, -1.5, 52.5003738090, -1.5014880292, 52.4996261215, -1.4985117991, 0.006},
    // +a=6377397.155 +rf=299.1528128 +towgs84=565.4171,50.3319,465.5524,-0.398957388,0.343987817,-1.877401640,4.0725
    // (EPSG 4833, PROJ's choice for Amersfoort; its rotations in micro-radians)
    {"Amersfoort", TDatumId::AMERSFOORT, 52.1, 5.4, 52.0990183105, 5.3995625962, 52.1009818092, 5.4004374663, 0.006},
    // +a=6377397.155 +rf=299.1528128 +towgs84=577.326,90.129,463.919,5.137,1.474,5.297,2.4232
    // Rotations of 25 µrad: PROJ's small-angle matrix and ours part by a few millimetres.
    {"MGI", TDatumId::MGI, 48.2, 16.37, 48.1995002631, 16.3687966168, 48.2004997614, 16.3712035932, 0.03},
};

}

TEST_F(DatumShift, AgreesWithProjsHelmert) {
    const TDatum wgs84(TDatumId::WGS84);
    for (const TShiftCase& c : ShiftCases) {
        SCOPED_TRACE(c.what);
        const TDatum local(c.id);
        double lat = 0, lon = 0, h = 0;
        // Local to WGS84 is the similarity transformation as fitted.
        wgs84.DatumsTransformationInverse(local, c.lat, c.lon, 0, lat, lon, h);
        EXPECT_LT(MetresApart(lat, lon, c.toWgsLat, c.toWgsLon), std::min(c.tolerance, 0.005));
        // WGS84 to local is the exact inverse of that; PROJ's inverse of its
        // small-angle matrix lies off it by the square of the rotations.
        wgs84.DatumsTransformation(local, c.lat, c.lon, 0, lat, lon, h);
        EXPECT_LT(MetresApart(lat, lon, c.toLocalLat, c.toLocalLon), c.tolerance);
    }
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

// Forward then back, for every datum of the table: the inverse is exact, so
// only the geodetic iteration's rounding remains.
TEST_F(DatumShift, EveryDatumComesBack) {
    const TDatum wgs84(TDatumId::WGS84);
    const double points[][2] = {{47, 8}, {-33.9, 151.2}, {35.7, 139.7}, {64.1, -21.9}};
    int rows = 0, unusable = 0;
    for (const TDatumItem& row : DatumTable) {
        ++rows;
        SCOPED_TRACE(row.Name.toStdString());
        const TDatum local(row.Id);
        if (local.GetEllipsoid().AxisA == 0) {
            // The self-defined datum before the user gives it an ellipsoid.
            double lat = 0, lon = 0, h = 0;
            wgs84.DatumsTransformation(local, 47, 8, 0, lat, lon, h);
            EXPECT_EQ(lat, 47);
            EXPECT_EQ(lon, 8);
            ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
            ZelkTest::ResetBoxes();
            ++unusable;
            continue;
        }
        const double bound = 1e-5;
        for (const auto& p : points) {
            double lat = 0, lon = 0, h = 0, backLat = 0, backLon = 0, backH = 0;
            wgs84.DatumsTransformation(local, p[0], p[1], 0, lat, lon, h);
            wgs84.DatumsTransformationInverse(local, lat, lon, h, backLat, backLon, backH);
            EXPECT_LT(MetresApart(p[0], p[1], backLat, backLon), bound) << p[0] << ", " << p[1];
            EXPECT_NEAR(backH, 0, bound);
        }
    }
    EXPECT_EQ(rows, 84);
    EXPECT_EQ(unusable, 1);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(DatumShift, EdgeCases) {
    const TDatum wgs84(TDatumId::WGS84);
    struct Case { const char* what; double lat, lon, h, expectLat, expectLon, tolerance; };
    const Case cases[] = {
        {"identity", 47.25, 8.5, 450, 47.25, 8.5, 1e-9},
        {"east, behind the arctangent", 20, 170, 0, 20, 170, 1e-9},
        {"west, behind the arctangent", 20, -170, 0, 20, -170, 1e-9},
        {"on 90°, X close to 0", 10, 90, 0, 10, 90, 1e-9},
        {"southern hemisphere", -45, -100, 0, -45, -100, 1e-9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double lat = 0, lon = 0, h = 0;
        wgs84.DatumsTransformation(wgs84, c.lat, c.lon, c.h, lat, lon, h);
        EXPECT_NEAR(lat, c.expectLat, c.tolerance);
        EXPECT_NEAR(lon, c.expectLon, c.tolerance);
        EXPECT_NEAR(h, c.h, 0.001);
        wgs84.DatumsTransformationInverse(wgs84, c.lat, c.lon, c.h, lat, lon, h);
        EXPECT_NEAR(lat, c.expectLat, c.tolerance);
        EXPECT_NEAR(lon, c.expectLon, c.tolerance);
    }
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

TEST_F(DatumShift, PointAtTheCentreIsReportedAndGivesTheInput) {
    const TDatum wgs84(TDatumId::WGS84);
    // At the centre of the earth no longitude exists.
    double lat = 1, lon = 1, h = 123;
    wgs84.DatumsTransformation(wgs84, 0, 15, -6378137, lat, lon, h);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains("CooDatum.DatumsTransformation"));
    EXPECT_EQ(lat, 0);
    EXPECT_EQ(lon, 15);
    EXPECT_EQ(h, 123);   // left alone
    ZelkTest::ResetBoxes();
    wgs84.DatumsTransformationInverse(wgs84, std::nan(""), 15, 0, lat, lon, h);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains("CooDatum.DatumsTransformationInvers"));
    EXPECT_EQ(lon, 15);
}

// A point deep inside the earth, shifted 30 km, makes the latitude
// iteration swing without settling. The last pass stands and is reported;
// its longitude still gets the quadrant correction (without it, 170° came
// out as -10°).
TEST_F(DatumShift, NoConvergenceKeepsTheQuadrant) {
    const TDatum wgs84(TDatumId::WGS84);
    Row(TDatumId::DATUM_UNDEFINED)->W = 30000;
    const TDatum local(TDatumId::DATUM_UNDEFINED);
    double lat = 0, lon = 0, h = 0;
    wgs84.DatumsTransformation(local, 45, 170, -6.35e6, lat, lon, h);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains("TDatum.DatumsTransformation (no iteration)"));
    EXPECT_NEAR(lon, 170, 1e-6);
}

TEST_F(DatumShift, UnknownIdGivesTheUndefinedDatum) {
    const TDatum datum(TDatumId::D_BLANK);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains("TDatumCreate (Datum not in list)"));
    EXPECT_EQ(datum.DatumId, TDatumId::DATUM_UNDEFINED);
    EXPECT_EQ(datum.GetEllipsoid().EllipsoidId, TEllipsoidId::WGS_1984);
}
