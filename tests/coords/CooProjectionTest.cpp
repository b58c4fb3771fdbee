#include <gtest/gtest.h>

#include "coords/CooEllipsoid.h"
#include "coords/CooProjection.h"
#include "coords/CooSys.h"
#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "support/TestSupport.h"

using namespace CooProjection;

namespace {

constexpr double DegToRad = 0.017453292519943295;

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
