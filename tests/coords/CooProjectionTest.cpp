#include <gtest/gtest.h>

#include "coords/CooEllipsoid.h"
#include "coords/CooProjection.h"
#include "coords/CooSys.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "support/TestSupport.h"

using namespace CooProjection;

namespace {

class TransverseMercator : public ::testing::Test {
protected:
    void SetUp() override {
        CooSys::InitCooSysTables();
        ZelkTest::ResetBoxes();
    }

    // A grid row's projection with its scale factor and false origin around it.
    static void ToGrid(int32_t key, double lat, double lon, double& e, double& n) {
        const TGridItem g = CooSys::GetGrid(key);
        const TTransverseMercatorContext c = Context(g);
        double x = 0, y = 0;
        TransverseMercatorProjection(c, lat * DegToRad, lon * DegToRad, x, y);
        e = x * g.ScaleFactor + g.FalseEasting;
        n = y * g.ScaleFactor + g.FalseNorthing;
    }
    static void ToGeo(int32_t key, double e, double n, double& lat, double& lon) {
        const TGridItem g = CooSys::GetGrid(key);
        double phi = 0, lambda = 0;
        TransverseMercatorProjectionInverse(Context(g), (e - g.FalseEasting) / g.ScaleFactor,
                                            (n - g.FalseNorthing) / g.ScaleFactor, phi, lambda);
        lat = phi / DegToRad;
        lon = lambda / DegToRad;
    }
    static TTransverseMercatorContext Context(const TGridItem& g) {
        const TEllipsoid e(DatumEllipsoid(g.DatumId));
        return {e.AxisA, e.AxisB, g.Lat0, g.CentralMeridian};
    }
    static TEllipsoidId DatumEllipsoid(TDatumId id) {
        for (const auto& row : DatumTable)
            if (row.Id == id)
                return row.EllipsoidId;
        return TEllipsoidId::E_BLANK;
    }
};

// Reference figures from PROJ, for example:
//   echo "47 10" | cs2cs -f "%.4f" EPSG:4326 EPSG:32632
struct TUtmCase { double lat, lon; int32_t key; double easting, northing; };
const TUtmCase UtmCases[] = {
    {47, 10, 2032, 576025.3121, 5205649.3477},              // EPSG:32632
    {46, 7.5, 2032, 383851.9730, 5095141.2811},             // EPSG:32632
    {47.0001, 8.9999, 2032, 499992.3975, 5205175.2228},     // EPSG:32632
    {0, 9, 2032, 500000.0000, 0.0000},                      // EPSG:32632
    {60, 25, 2035, 388455.9580, 6653097.4353},              // EPSG:32635
    {-33.9, 18.4, -2034, 259583.2217, 6245888.0454},        // EPSG:32734
    {-45.5, 170.5, -2059, 460936.6076, 4961381.9232},       // EPSG:32759
};

}

TEST_F(TransverseMercator, UtmPointsAgreeWithProj) {
    for (const TUtmCase& c : UtmCases) {
        SCOPED_TRACE(testing::Message() << c.lat << ", " << c.lon << " key " << c.key);
        double e = 0, n = 0;
        ToGrid(c.key, c.lat, c.lon, e, n);
        EXPECT_NEAR(e, c.easting, 0.005);
        EXPECT_NEAR(n, c.northing, 0.005);
        double lat = 0, lon = 0;
        ToGeo(c.key, c.easting, c.northing, lat, lon);
        EXPECT_NEAR(lat, c.lat, 5e-8);   // about 5 mm
        EXPECT_NEAR(lon, c.lon, 5e-8);
    }
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

// 15 to 20 degrees from the central meridian, far outside a zone, the
// forward series still holds to a millimetre.
TEST_F(TransverseMercator, FarFromTheCentralMeridianTheGridAgreesWithProj) {
    const TUtmCase cases[] = {
        {60, 24, 2032, 1331808.3334, 6746522.3240},     // EPSG:32632, 15° east
        {45, 27, 2032, 1918356.6172, 5143140.1623},     // 18° east
        {10, 29, 2032, 2735209.5046, 1175297.3450},     // 20° east
        {-30, -8, -2032, -1151667.8793, 6556377.3184},  // EPSG:32732, 17° west
    };
    for (const TUtmCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lat << ", " << c.lon);
        double e = 0, n = 0;
        ToGrid(c.key, c.lat, c.lon, e, n);
        EXPECT_NEAR(e, c.easting, 0.001);
        EXPECT_NEAR(n, c.northing, 0.001);
    }
}

TEST_F(TransverseMercator, OriginAndFalseOrigin) {
    TTransverseMercatorContext c{6378137, TEllipsoid(TEllipsoidId::WGS_1984).AxisB, 0, 9};
    double x = 1, y = 1;
    TransverseMercatorProjection(c, 0, 9 * DegToRad, x, y);
    EXPECT_NEAR(x, 0, 1e-9);
    EXPECT_NEAR(y, 0, 1e-9);
    // With a latitude of origin the equator on the central meridian lies at -M0.
    double m0 = 0;
    TransverseMercatorProjection(c, 53.5 * DegToRad, 9 * DegToRad, x, m0);
    c.Lat0 = 53.5;
    TransverseMercatorProjection(c, 0, 9 * DegToRad, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_DOUBLE_EQ(y, -m0);
    EXPECT_GT(m0, 5.9e6);
}

TEST_F(TransverseMercator, SphereIsReportedAndGivesZeros) {
    const TTransverseMercatorContext sphere{6378137, 6378137, 0, 0};
    double x = 5, y = 5;
    TransverseMercatorProjection(sphere, 0.5, 0.1, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    double phi = 5, lambda = 5;
    TransverseMercatorProjectionInverse(sphere, 1000, 1000, phi, lambda);
    EXPECT_EQ(phi, 0);
    EXPECT_EQ(lambda, 0);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 2u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains("CooProjection.TransverseMercatorProjection"));
    EXPECT_TRUE(ZelkTest::ShownBoxes()[1].Request.Text.contains("CooProjection.TransverseMercatorProjectionInverse"));
}

// A GPS position through the UTM grid onto a 1:10,000 map and back.
TEST_F(TransverseMercator, PositionReachesTheMapAndComesBack) {
    TScaleAndCooSystem cs;
    cs.LoadFromParameterString("\tm10000\tr1\tx576000\ty5205000\ti2032");
    double e = 0, n = 0;
    ToGrid(cs.GridZone, 47, 10, e, n);
    // 25.3121 m and 649.3477 m east and north of the offset, at 1:10,000, in
    // map units: 64798.98 and 1662329.9, masked to whole hundredths of a millimetre.
    const TPoint p = RealWorld2Zelk(cs, e, n);
    EXPECT_EQ(p.x, 253 * 256);
    EXPECT_EQ(p.y, 6493 * 256);
    const TFPoint back = Zelk2RealWorld(cs, p);
    EXPECT_NEAR(back.x, e, 0.1);   // one map unit step is 0.1 m here
    EXPECT_NEAR(back.y, n, 0.1);
    double lat = 0, lon = 0;
    ToGeo(cs.GridZone, back.x, back.y, lat, lon);
    EXPECT_NEAR(lat, 47, 2e-6);
    EXPECT_NEAR(lon, 10, 2e-6);
}

namespace {

// A projection set up as the transformation sets it up for a grid row.
TProjection MakeProjection(TProjectionId id, double scaleFactor = 1, double falseEasting = 0,
                           double falseNorthing = 0, double centralMeridian = 0) {
    TGridItem g;
    g.ProjectionId = id;
    g.ScaleFactor = scaleFactor;
    g.FalseEasting = falseEasting;
    g.FalseNorthing = falseNorthing;
    g.CentralMeridian = centralMeridian;
    TProjection p(id);
    p.Prepare(g, TEllipsoid(TEllipsoidId::WGS_1984));
    return p;
}

class ProjectionDispatcher : public ::testing::Test {
protected:
    void SetUp() override {
        CooSys::InitCooSysTables();
        ZelkTest::ResetBoxes();
    }
    void TearDown() override { ZelkTest::ResetBoxes(); }
};

}

// Web Mercator against EPSG:3857, for example
//   echo 7.25 46.5 | cs2cs -f %.4f +proj=longlat +datum=WGS84 +to EPSG:3857
// The half circumference 20037508.34 m is 2.8 mm short of π·a, so the
// figures part by up to that at the antimeridian.
TEST_F(ProjectionDispatcher, SphericalMercatorAgreesWithEpsg3857) {
    struct Case { double lat, lon, x, y; };
    const Case cases[] = {
        {0, 0, 0, 0},
        {46.5, 7.25, 807066.3083, 5860839.8299},
        {37.8, -122.4, -13625505.6731, 4551210.9197},
        {0, 180, 20037508.3428, 0},
        {-33.9, 151.2, 16831507.0079, -4015382.3601},
        {85, 10, 1113194.9079, 19971868.8804},
    };
    const TProjection p = MakeProjection(TProjectionId::SPHERICAL_MERCATOR);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lat << ", " << c.lon);
        double x = 0, y = 0;
        p.Convert2xy(0, c.lat, c.lon, x, y);
        EXPECT_NEAR(x, c.x, 0.004);
        EXPECT_NEAR(y, c.y, 0.004);
        // PROJ's figures on our sphere: within 3 mm again. 180° comes back
        // as -180°, PROJ's easting there lying beyond our half circumference.
        double lat = 0, lon = 0;
        p.ConvertXyToGeo(0, c.x, c.y, lat, lon);
        EXPECT_NEAR(lat, c.lat, 3e-8);
        EXPECT_NEAR(std::remainder(lon - c.lon, 360), 0, 3e-8);
    }
    // The poles are clamped to ±1.5707963267 rad: a northing of about
    // ±151,617,100 m (the clamp's own figure; tan near ±90° parts the two by
    // a few tens of metres).
    double x = 0, y = 0;
    for (const double lat : {90.0, -90.0}) {
        SCOPED_TRACE(lat);
        p.Convert2xy(0, lat, 0, x, y);
        EXPECT_NEAR(y, lat > 0 ? 151617100.0 : -151617100.0, 100.0);
    }
    p.Convert2xy(0, 0, 180, x, y);
    EXPECT_EQ(x, 20037508.34);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

// The spherical Mercator's easting shows the longitude the dispatcher hands on.
TEST_F(ProjectionDispatcher, LongitudeIsNormalisedOnceEachWay) {
    struct Case { double in, out; };
    const Case cases[] = {{190, -170}, {180.5, 180.5}, {181.5, -178.5}, {541, 181}, {-180.5, -180.5},
                          {-181.5, 178.5}, {-190, 170}, {10, 10}};
    const TProjection p = MakeProjection(TProjectionId::SPHERICAL_MERCATOR);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        double x = 0, y = 0;
        p.Convert2xy(0, 0, c.in, x, y);
        EXPECT_NEAR(x / 20037508.34 * 180, c.out, 1e-9);
    }
}

TEST_F(ProjectionDispatcher, NoneBlankAndMissingProjections) {
    // None: the entry values pass, scaled and shifted; the inverse takes them as radians.
    const TProjection none = MakeProjection(TProjectionId::NONE_PROJECTION, 2, 100, 200);
    double x = 3, y = 4;
    none.Convert2xy(0, 47, 8, x, y);
    EXPECT_EQ(x, 106);
    EXPECT_EQ(y, 208);
    double lat = 0.5, lon = 3.5;
    none.ConvertXyToGeo(0, 106, 208, lat, lon);
    EXPECT_DOUBLE_EQ(lat, 0.5 / DegToRad);
    EXPECT_NEAR(lon, (3.5 - 2 * 3.141592653589793) / DegToRad, 1e-9);   // 3.5 rad wrapped once
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());

    // Blank: reported, the false origin comes out.
    const TProjection blank = MakeProjection(TProjectionId::P_BLANK, 1, 500000, 100);
    blank.Convert2xy(0, 47, 8, x, y);
    EXPECT_EQ(x, 500000);
    EXPECT_EQ(y, 100);
    blank.ConvertXyToGeo(0, 1, 1, lat, lon);
    EXPECT_EQ(lat, 0);
    EXPECT_EQ(lon, 0);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 2u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains("CooProjection.Convert2xy (none projection)"));
    EXPECT_TRUE(ZelkTest::ShownBoxes()[1].Request.Text.contains("CooProjection.ConvertXyToGeo (none projection)"));

    // A point beyond Robinson's outline: the caller hears of it instead of getting 0°, 0°.
    const TProjection robinson = MakeProjection(TProjectionId::ROBINSON_PROJECTION, 6378137);
    EXPECT_THROW(robinson.ConvertXyToGeo(0, 1e6, 9e6, lat, lon), EProjectionError);
    // A scale factor of 0 fails the same way.
    const TProjection zero = MakeProjection(TProjectionId::TRANSVERSE_MERCATOR, 0);
    EXPECT_THROW(zero.ConvertXyToGeo(0, 1, 1, lat, lon), EProjectionError);
}

TEST_F(ProjectionDispatcher, TransverseMercatorOnASphereReportsAndGivesTheFalseOrigin) {
    TGridItem g;
    g.ScaleFactor = 0.9996;
    g.FalseEasting = 500000;
    g.FalseNorthing = 0;
    TProjection p(TProjectionId::TRANSVERSE_MERCATOR);
    p.Prepare(g, TEllipsoid(TEllipsoidId::PopularVisualisationSphere));
    double x = 0, y = 0;
    p.Convert2xy(0, 47, 8, x, y);
    EXPECT_EQ(x, 500000);
    EXPECT_EQ(y, 0);
    double lat = 1, lon = 1;
    p.ConvertXyToGeo(0, 600000, 1000, lat, lon);
    EXPECT_EQ(lat, 0);
    EXPECT_EQ(lon, 0);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 2u);
}

// Zone 60 and a point at 179° W: reduced into ±π the difference is 4°, not -356°.
TEST_F(TransverseMercator, LongitudeDifferenceIsReduced) {
    const TTransverseMercatorContext c{6378137, TEllipsoid(TEllipsoidId::WGS_1984).AxisB, 0, 177};
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    TransverseMercatorProjection(c, 16 * DegToRad, -179 * DegToRad, x1, y1);
    TransverseMercatorProjection(c, 16 * DegToRad, 181 * DegToRad, x2, y2);
    EXPECT_NEAR(x1, x2, 1e-6);
    EXPECT_NEAR(y1, y2, 1e-6);
    EXPECT_GT(x1, 4e5);
    EXPECT_LT(x1, 4.5e5);
}

// The series both ways are exact far below a millimetre, so the round trip
// closes to the rounding of the metres: on either side of every point where
// the short forms give way to the library (about 0.1 and 0.3 rad off it) and
// from the equator to 80°.
TEST_F(TransverseMercator, RoundTripClosesToNanometresInAndFarOutsideTheZone) {
    const TTransverseMercatorTerms t =
        PrepareTransverseMercator({6378137, TEllipsoid(TEllipsoidId::GRs_1980).AxisB, 0, 15});
    double worst = 0;
    for (const double lat : {-80.0, -55.0, -20.0, 0.0, 0.5, 30.0, 52.0, 68.0, 80.0})
        for (const double dl : {0.0, 0.003, -0.05, 0.0995, 0.1005, -0.15, 0.2999, 0.3001, 0.45}) {
            const double phi = lat * DegToRad, lambda = t.lambda0 + dl;
            double x = 0, y = 0, backPhi = 0, backLambda = 0;
            TransverseMercatorProjection(t, phi, lambda, x, y);
            TransverseMercatorProjectionInverse(t, x, y, backPhi, backLambda);
            worst = std::max(worst, std::hypot(backPhi - phi, (backLambda - lambda) * std::cos(phi)) * 6.4e6);
        }
    EXPECT_LT(worst, 2e-8);
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

// The shared inverse of the families without a closed one, tried on the
// transverse Mercator, whose inverse is known.
TEST_F(TransverseMercator, GridSearchFindsThePoint) {
    const TTransverseMercatorTerms t =
        PrepareTransverseMercator({6377397.155, TEllipsoid(TEllipsoidId::BESSEL_1841).AxisB, 46, 10});
    auto forward = [&](double phi, double lambda, double& x, double& y) {
        TransverseMercatorProjection(t, phi, lambda, x, y);
    };
    struct Case { const char* what; double lat, lon; };
    const Case cases[] = {
        {"off the axes", 47.1, 11.3},
        // On the central meridian x is 0: the first form returned 0°, 0° there.
        {"on the central meridian", 47.3, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double x = 0, y = 0;
        forward(c.lat * DegToRad, c.lon * DegToRad, x, y);
        double phi = 0, lambda = 0;
        GridSearchInverse(forward, x, y, 46 * DegToRad, 10 * DegToRad, 1e-9, 5000, phi, lambda);
        EXPECT_NEAR(phi / DegToRad, c.lat, 1e-7);
        EXPECT_NEAR(lambda / DegToRad, c.lon, 1e-7);
    }
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}
