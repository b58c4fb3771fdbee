#include <gtest/gtest.h>

#include <cmath>
#include <QLocale>

#include "coords/CooSystem.h"
#include "coords/CooTransformation.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "foundation/StringX.h"
#include "platform/PlatformLocale.h"
#include "support/TestSupport.h"

namespace {

// Keys of the grids the tests use.
constexpr int32_t Utm32N = 2032;
constexpr int32_t Utm33N = 2033;
constexpr int32_t IrishTm65 = 9001;   // TM65 / Irish Grid: translation-only datum shift

// Puts back everything a conversion leaves behind in the shared state.
class Wgs84Chain : public ::testing::Test {
protected:
    void SetUp() override {
        CooSys::InitCooSysTables();
        ZelkTest::ResetBoxes();
        SavedRefWgs = CooSystem::GpsRefPtWgs;
        SavedRefLocal = CooSystem::GpsRefPtLocal;
        SavedCs = CurrentScaleCs();
        SavedFormat = Platform::FormatSettings();
        T().OldGridZone = 0;
        T().IsDatumNotWgs84 = false;
    }
    void TearDown() override {
        CooSystem::GpsRefPtWgs = SavedRefWgs;
        CooSystem::GpsRefPtLocal = SavedRefLocal;
        CurrentScaleCs() = SavedCs;
        Platform::FormatSettings() = SavedFormat;
        T().IsDatumNotWgs84 = false;
        T().OldGridZone = 0;   // the next conversion loads its grid afresh
        T().aFilter.assign(5, TGpsFilterEntry());
        QLocale::setDefault(QLocale::c());
        CooSys::InitCooSysTables();
        ZelkTest::ResetBoxes();
    }
    static TCooTransformation& T() { return TheCooTransformation(); }

    static void Forward(double lat, double lon, int32_t key, double& e, double& n) {
        double z = 0;
        ASSERT_TRUE(T().CalculateCoo(lat, lon, 0, e, n, z, key, false));
    }
    static void Inverse(double e, double n, int32_t key, double& lat, double& lon) {
        double h = 0;
        EXPECT_TRUE(T().CalculateCooInverse(e, n, 0, lat, lon, h, key));
    }
    static void MarkFilterValid() {
        for (TGpsFilterEntry& entry : T().aFilter)
            entry.Valid = true;
    }
    static bool FilterWasReset() { return !T().aFilter.empty() && !T().aFilter[0].Valid; }

    TGpsPoint SavedRefWgs, SavedRefLocal;
    TScaleAndCooSystem SavedCs;
    Platform::TFormatSettings SavedFormat;
};

constexpr double MetresPerDegree = 111320;

// PROJ's figures, for example
//   echo 10 47 | cs2cs -f %.4f +proj=longlat +datum=WGS84 +to +proj=utm +zone=32 +datum=WGS84
// (+south for the southern zones). The series is good to 1 mm within 3° of
// the central meridian; 4° off it gives 2.5 mm, and 6° off 3 mm going and
// 4.5 cm coming back.
struct TTransformationUtmCase {
    const char* what;
    double lat, lon;
    int32_t key;
    double easting, northing;
    double tolerance;   // metres, both directions
};
const TTransformationUtmCase TransformationUtmCases[] = {
    {"central meridian", 47, 9, Utm32N, 500000.0000, 5205164.1102, 0.001},
    {"1.5° east", 47, 10.5, Utm32N, 614037.4727, 5206255.9572, 0.001},
    {"about 1° east", 47, 10, Utm32N, 576025.3121, 5205649.3477, 0.001},
    {"3° east", 47, 12, Utm32N, 728069.5651, 5209532.8481, 0.001},
    {"6° east", 47, 15, Utm32N, 956095.0727, 5222660.6526, 0.05},
    {"6° west", 47, 3, Utm32N, 43904.9273, 5222660.6526, 0.05},
    {"far north", 70, 12, Utm32N, 614473.7147, 7768690.1088, 0.001},
    {"central meridian at 84°", 84, 9, Utm32N, 500000.0000, 9328093.8306, 0.001},
    {"near the equator", 0.5, 6, Utm32N, 166034.0983, 55341.3882, 0.001},
    {"Cape Town, 34 S", -33.9, 18.4, -2034, 259583.2217, 6245888.0454, 0.001},
    {"Rio, 23 S", -22.9, -43.2, -2023, 684623.6733, 7466421.4007, 0.001},
    {"New Zealand, 59 S", -45.5, 170.5, -2059, 460936.6076, 4961381.9232, 0.001},
    // Across the antimeridian: zone 60's central meridian is 177° E, zone 1's 177° W.
    {"zone 60 at 179° W, 4° off", 16, -179, 2060, 928263.3644, 1773060.7788, 0.003},
    {"zone 60 at 179° E", 16, 179, 2060, 714020.2538, 1769965.2823, 0.001},
    {"zone 1 at 179° E, 4° off", 65, 179, 2001, 311471.8819, 7214422.1709, 0.003},
    {"zone 1 at 179° W", 65, -179, 2001, 405698.9876, 7209946.4461, 0.001},
};

}

TEST_F(Wgs84Chain, UtmAgreesWithProj) {
    for (const TTransformationUtmCase& c : TransformationUtmCases) {
        SCOPED_TRACE(c.what);
        double e = 0, n = 0;
        Forward(c.lat, c.lon, c.key, e, n);
        EXPECT_NEAR(e, c.easting, c.tolerance);
        EXPECT_NEAR(n, c.northing, c.tolerance);
        double lat = 0, lon = 0;
        Inverse(c.easting, c.northing, c.key, lat, lon);
        EXPECT_NEAR(lat, c.lat, c.tolerance / MetresPerDegree);
        EXPECT_NEAR(lon, c.lon, c.tolerance / MetresPerDegree / std::cos(c.lat * CooProjection::DegToRad));
    }
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

// The whole chain with a datum shift:
//   echo -6.26 53.35 | cs2cs -f %.4f +proj=longlat +datum=WGS84 +to +proj=tmerc +lat_0=53.5
//     +lon_0=-8 +k=1.000035 +x_0=200000 +y_0=250000 +a=6377340.189 +rf=299.3249646
//     +towgs84=482.5,-130.6,564.6,-1.042,-0.214,-0.631,8.15   (EPSG 1641)
TEST_F(Wgs84Chain, GridWithADatumShiftAgreesWithProj) {
    struct Case { double lat, lon, easting, northing; };
    const Case cases[] = {
        {53.35, -6.26, 315919.9953, 234694.1023},
        {53.5, -8, 200049.0167, 249976.4461},
        {53.27, -9.05, 129994.2472, 224892.1491},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lat << ", " << c.lon);
        double e = 0, n = 0;
        Forward(c.lat, c.lon, IrishTm65, e, n);
        EXPECT_NEAR(e, c.easting, 0.001);
        EXPECT_NEAR(n, c.northing, 0.001);
        double lat = 0, lon = 0;
        Inverse(c.easting, c.northing, IrishTm65, lat, lon);
        EXPECT_NEAR(lat, c.lat, 1e-8);
        EXPECT_NEAR(lon, c.lon, 1.5e-8);
    }
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

// echo 700000 5300000 | cs2cs -f %.4f +proj=utm +zone=32 +datum=WGS84 +to +proj=utm +zone=33 +datum=WGS84
TEST_F(Wgs84Chain, OneGridIntoAnother) {
    double e = 0, n = 0;
    EXPECT_TRUE(T().CalculateGeographicTransformation(700000, 5300000, Utm32N, e, n, Utm33N));
    EXPECT_NEAR(e, 250912.2811, 0.001);
    EXPECT_NEAR(n, 5301906.4744, 0.001);
    TFPoint from{700000, 5300000, 7, 9};
    TFPoint to{0, 0, 3, 4};
    EXPECT_TRUE(T().CalculateGeographicTransformation(from, Utm32N, to, Utm33N));
    EXPECT_EQ(to.x, e);
    EXPECT_EQ(to.y, n);
    EXPECT_EQ(to.xFlags, 3);   // the flag bytes stay
    EXPECT_EQ(to.yFlags, 4);
}

// RD New into UTM 31N through PROJ's default operation (EPSG 4833, no grid):
//   echo 121000 487000 | cs2cs -f %.3f EPSG:28992 EPSG:32631
// The Amersfoort row once followed a retired set that put everything 10 m east.
TEST_F(Wgs84Chain, RdNewIntoUtmAgreesWithProj) {
    constexpr int32_t RdNew = 41004, Utm31N = 2031;
    struct Case { const char* what; double x, y, easting, northing; };
    const Case cases[] = {
        {"Amsterdam", 121000, 487000, 628533.540, 5803850.030},
        {"Maastricht", 176000, 318000, 689019.914, 5636741.977},
        {"Groningen", 233000, 582000, 737323.299, 5902524.646},
        {"Amersfoort", 155000, 463000, 663303.928, 5780984.300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double e = 0, n = 0;
        EXPECT_TRUE(T().CalculateGeographicTransformation(c.x, c.y, RdNew, e, n, Utm31N));
        EXPECT_LT(std::hypot(e - c.easting, n - c.northing), 1.0);
    }
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

// Without a grid the position passes as it is, longitude in X as the inverse
// reads it, so the round trip keeps latitude and longitude apart.
TEST_F(Wgs84Chain, KeyWithoutGridPassesThePosition) {
    double x = 0, y = 0, z = 0;
    EXPECT_TRUE(T().CalculateCoo(47, 8, 450, x, y, z, GRID_KEY_UNDEFINED, false));
    EXPECT_EQ(x, 8);
    EXPECT_EQ(y, 47);
    EXPECT_EQ(z, 450);
    double lat = 0, lon = 0, h = 0;
    EXPECT_TRUE(T().CalculateCooInverse(x, y, z, lat, lon, h, GRID_KEY_UNDEFINED));
    EXPECT_EQ(lat, 47);
    EXPECT_EQ(lon, 8);
    EXPECT_EQ(h, 450);
    EXPECT_TRUE(T().CalculateCooInverse(47, 8, 0, lat, lon, h, 1999));
    EXPECT_EQ(lat, 8);
    EXPECT_EQ(lon, 47);
}

TEST_F(Wgs84Chain, HeightsAreKeptUnlessAbsurd) {
    struct Case { double in, out; };
    // Negative and tiny heights are real ones; the first form zeroed every height below 1e-8 m.
    const Case cases[] = {{450, 450}, {-5, -5}, {1e-9, 1e-9}, {-412, -412}, {2e8, 0}, {-2e8, 0}, {1e8, 1e8}};
    for (const int32_t key : {Utm32N, GRID_KEY_UNDEFINED}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "key " << key << ", height " << c.in);
            double x = 0, y = 0, z = 0;
            T().CalculateCoo(47, 8, c.in, x, y, z, key, false);
            EXPECT_EQ(z, c.out);
        }
    }
    // The inverse carries the height through and clamps nothing.
    double lat = 0, lon = 0, h = 0;
    T().CalculateCooInverse(500000, 5200000, 2e8, lat, lon, h, Utm32N);
    EXPECT_EQ(h, 2e8);
}

// A reload resets the GPS buffer, which shows when the grid was loaded again.
TEST_F(Wgs84Chain, GridIsLoadedOncePerKeyAndAlwaysForTheUserGrid) {
    double e = 0, n = 0;
    struct Step { int32_t key; bool reloads; };
    const Step steps[] = {
        {Utm32N, true}, {Utm32N, false}, {IrishTm65, true}, {Utm32N, true},
        {GRID_KEY_USER_DEFINED, true}, {GRID_KEY_USER_DEFINED, true}, {Utm32N, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        MarkFilterValid();
        Forward(47, 8, s.key, e, n);
        EXPECT_EQ(FilterWasReset(), s.reloads);
    }
    MarkFilterValid();
    double lat = 0, lon = 0;
    Inverse(500000, 5200000, Utm33N, lat, lon);
    EXPECT_TRUE(FilterWasReset());
}

// The user-defined grid changes its parameters under one key; each
// conversion sees the current ones.
TEST_F(Wgs84Chain, UserGridFollowsItsParameters) {
    CurrentScaleCs().UserDefinedCoordinateSystemPs =
        QStringLiteral("\td3\te5\tc9\tf0.9996\tm500000\tn0");
    CooSys::UpdateGrid(GRID_KEY_USER_DEFINED);
    double e = 0, n = 0;
    Forward(47, 10, GRID_KEY_USER_DEFINED, e, n);
    EXPECT_NEAR(e, 576025.3121, 0.001);   // as UTM zone 32
    EXPECT_NEAR(n, 5205649.3477, 0.001);
    CurrentScaleCs().UserDefinedCoordinateSystemPs =
        QStringLiteral("\td3\te5\tc9\tf0.9996\tm600000\tn0");
    CooSys::UpdateGrid(GRID_KEY_USER_DEFINED);
    Forward(47, 10, GRID_KEY_USER_DEFINED, e, n);
    EXPECT_NEAR(e, 676025.3121, 0.001);
}

TEST_F(Wgs84Chain, DatumShiftIsSkippedOnWgs84AndForReceiversInAnotherDatum) {
    // The Irish grid without its shift is the projection of the position as given.
    double shifted = 0, n = 0;
    Forward(53.35, -6.26, IrishTm65, shifted, n);
    T().IsDatumNotWgs84 = true;
    double plain = 0, plainN = 0;
    Forward(53.35, -6.26, IrishTm65, plain, plainN);
    EXPECT_GT(std::hypot(plain - shifted, plainN - n), 50);
    double lat = 0, lon = 0;
    Inverse(plain, plainN, IrishTm65, lat, lon);
    EXPECT_NEAR(lat, 53.35, 1e-8);
    EXPECT_NEAR(lon, -6.26, 1e-8);
    // On a grid whose datum lies on the WGS84 ellipsoid the receiver's datum changes nothing.
    double utm = 0, utmN = 0;
    Forward(47, 10, Utm32N, utm, utmN);
    T().IsDatumNotWgs84 = false;
    double utm2 = 0, utmN2 = 0;
    Forward(47, 10, Utm32N, utm2, utmN2);
    EXPECT_EQ(utm, utm2);
    EXPECT_EQ(utmN, utmN2);
}

TEST_F(Wgs84Chain, LocalOffsetIsAddedGoingOnly) {
    CurrentScaleCs().RealWorldLocalOfsX = 100;
    CurrentScaleCs().RealWorldLocalOfsY = 200;
    double e = 0, n = 0, z = 0, eo = 0, no = 0;
    T().CalculateCoo(47, 10, 0, e, n, z, Utm32N, false);
    T().CalculateCoo(47, 10, 0, eo, no, z, Utm32N, true);
    EXPECT_NEAR(eo - e, 100, 1e-9);
    EXPECT_NEAR(no - n, 200, 1e-9);
    double lat = 0, lon = 0;
    Inverse(eo, no, Utm32N, lat, lon);
    EXPECT_NEAR((lat - 47) * MetresPerDegree, 200, 2);
    // Grid east turns against true east by the meridian convergence, 0.7° here.
    EXPECT_NEAR((lon - 10) * MetresPerDegree * std::cos(47 * CooProjection::DegToRad), 100, 5);
}

TEST_F(Wgs84Chain, ConversionSetsTheReferencePoints) {
    double e = 0, n = 0;
    Forward(53.35, -6.26, IrishTm65, e, n);
    // The geographic point is on the grid's datum, not WGS84.
    EXPECT_NEAR(CooSystem::GetGpsRefPtGlobalLat(), 53.35, 0.01);
    EXPECT_NE(CooSystem::GetGpsRefPtGlobalLat(), 53.35);
    EXPECT_NEAR(CooSystem::GetGpsRefPtGlobalLong(), -6.26, 0.01);
    EXPECT_EQ(CooSystem::GetGpsRefPtLocalX(), e);
    EXPECT_EQ(CooSystem::GetGpsRefPtLocalY(), n);
}

// A datum row gone wrong moves the position by more than 1°: going, the
// conversion reports and goes on; coming back, it reports and refuses.
TEST_F(Wgs84Chain, ShiftOfMoreThanOneDegreeIsReported) {
    for (TDatumItem& row : DatumTable)
        if (row.Id == TDatumId::TM65)
            row.U = 500000;
    double e = 0, n = 0, z = 0;
    EXPECT_TRUE(T().CalculateCoo(53.35, -6.26, 0, e, n, z, IrishTm65, false));
    ASSERT_FALSE(ZelkTest::ShownBoxes().empty());
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(
        "CooTransformation.CalculateCoo (Invalid Datumstransformation"));
    ZelkTest::ResetBoxes();
    double lat = 0, lon = 0, h = 0;
    EXPECT_FALSE(T().CalculateCooInverse(200000, 250000, 0, lat, lon, h, IrishTm65));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(
        "CooTransformation.CalculateCooInverse (Invalid Datumstransformation"));
}

// 46.5° N, 7.25° E on a 1:1 map of a transverse Mercator grid through
// 7.25° E, written with "." in a German locale.
TEST_F(Wgs84Chain, MapPointAsWgs84Text) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Platform::FormatSettings() = {u',', u'.'};
    TScaleAndCooSystem& cs = CurrentScaleCs();
    cs.LoadFromParameterString(QStringLiteral("\tm1\tr1\ti60000"));
    cs.UserDefinedCoordinateSystemPs = QStringLiteral("\td3\te5\tc7.25\tf1");
    CooSys::UpdateGrid(GRID_KEY_USER_DEFINED);
    double e = 0, n = 0;
    Forward(46.5, 7.25, GRID_KEY_USER_DEFINED, e, n);
    cs.RealWorldOfsX = int32_t(std::floor(e));
    cs.RealWorldOfsY = int32_t(std::floor(n));
    const TPoint p = RealWorld2Zelk(e, n);
    EXPECT_EQ(T().GoogleCoordsLatLong(p), QStringLiteral("46.50000000,7.25000000"));
    EXPECT_EQ(T().GoogleCoordsLongLat(p), QStringLiteral("7.25000000,46.50000000"));
    QString lon, lat;
    T().ZelktoWgs84(p, lon, lat);
    EXPECT_EQ(lon, QStringLiteral("7.25000000"));
    EXPECT_EQ(lat, QStringLiteral("46.50000000"));
    EXPECT_EQ(FloatToFixedStr(0.5, 1), QStringLiteral("0,5"));   // the locale is in force
}

TEST_F(Wgs84Chain, Wgs84BoundingBoxes) {
    struct Case { TFRect r; bool expect; };
    const Case cases[] = {
        {{0, 0, 0, 0}, false},
        {{5, 45, 6, 46}, true},
        {{5, 45, 180.6, 46}, false},       // 181 after rounding
        {{-180.5, -90, 180.5, 90}, true},  // both rounded to ±180
        {{5, 45, 6, 91}, false},           // latitudes hold to ±90
        {{5, -90.4, 6, 90.4}, true},
        {{5, 45, 6, 120}, false},
        {{std::nan(""), 45, 6, 46}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r.x1 << " " << c.r.y1 << " " << c.r.x2 << " " << c.r.y2);
        EXPECT_EQ(TCooTransformation::IsWgs84BoundingBox(c.r), c.expect);
    }
    EXPECT_FALSE(TCooTransformation::IsWgs84Coordinate(0, 0));
    EXPECT_TRUE(TCooTransformation::IsWgs84Coordinate(8, 47));
    EXPECT_FALSE(TCooTransformation::IsWgs84Coordinate(8, 95));
}

TEST_F(Wgs84Chain, ShortFormUsesTheDocumentsKeyAndReportsFailures) {
    CurrentScaleCs().GridZone = Utm32N;
    double e = 0, n = 0;
    EXPECT_TRUE(T().CalculateCoo(47, 10, e, n));
    EXPECT_NEAR(e, 576025.3121, 0.001);
    // A user-defined equal-area grid on a sphere, whose formulas divide by
    // the eccentricity 0: a failure without a handler.
    CurrentScaleCs().UserDefinedCoordinateSystemPs = QStringLiteral("\td73\te16");
    CooSys::UpdateGrid(GRID_KEY_USER_DEFINED);
    CurrentScaleCs().GridZone = GRID_KEY_USER_DEFINED;
    EXPECT_FALSE(T().CalculateCoo(47, 10, e, n));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains("TCooTransformation.CalculateCoo"));
    double z = 0;
    EXPECT_THROW(T().CalculateCoo(47, 10, 0, e, n, z, GRID_KEY_USER_DEFINED, false), EProjectionError);
}

TEST_F(Wgs84Chain, ResetGpsFilterClearsEveryEntry) {
    T().aFilter.assign(12, TGpsFilterEntry{1, 2, 3, true});
    T().ResetGpsFilter();
    for (const TGpsFilterEntry& entry : T().aFilter)
        EXPECT_FALSE(entry.Valid);
    EXPECT_EQ(T().aFilter.size(), 12u);
}
