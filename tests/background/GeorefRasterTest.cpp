/*
 * Checks how a georeferenced raster becomes the fields of a background map record, and when the
 * user is asked about it. A test sets up the map through CurrentScaleCs and the raster through
 * Georef, then calls Command, which reads both, may call the dialog hook, and writes position,
 * pixel size and angles into the parameter string. The hook counts its calls, keeps the last
 * proposal and returns a prepared answer. Answers can change the map's offset, scale and angle or
 * switch on the transformation between grid zones, so the fixture saves this state and puts it
 * back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "background/BackgroundMapSys.h"
#include "background/GeorefRaster.h"
#include "coords/CooSys.h"
#include "coords/CooSystem.h"
#include "coords/CooTransformation.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "foundation/StringX.h"
#include "support/TestSupport.h"

using namespace GeorefRaster;

namespace {

constexpr double Rho = 0.017453292519943295;

// Every global a placement reads or sets goes back as it was.
class RasterPlacement : public ::testing::Test {
protected:
    void SetUp() override {
        CooSys::InitCooSysTables();
        ZelkTest::ResetBoxes();
        SavedCs = CurrentScaleCs();
        SavedGeoref = Georef;
        SavedRefWgs = CooSystem::GpsRefPtWgs;
        SavedRefLocal = CooSystem::GpsRefPtLocal;
        // Unlike a queue, the same Answer is given at every call until the test changes it.
        // AnswerOk set to false stands for Cancel.
        GeorefRasterDlgHook = [this](const TProposal& p, TAnswer& a) {
            ++Asked;
            Shown = p;
            a = Answer;
            return AnswerOk;
        };
    }
    void TearDown() override {
        SetCurrentKmd(nullptr);
        CurrentScaleCs() = SavedCs;
        Georef = SavedGeoref;
        CooSystem::GpsRefPtWgs = SavedRefWgs;
        CooSystem::GpsRefPtLocal = SavedRefLocal;
        IsFirstBackgroundMap = false;
        DoTransformBackgroundMap = false;
        GeorefRasterDlgHook = nullptr;
        BackgroundMapManagerVisibleHook = nullptr;
        RouteAnalyzerTmpPathHook = nullptr;
        TheCooTransformation().OldGridZone = 0;
        // Builds the coordinate system tables anew, since a test may have replaced the
        // user-defined grid in them.
        CooSys::InitCooSysTables();
        ZelkTest::ResetBoxes();
    }
    // A map of UTM zone 32 at 1:10,000 with its origin at (600000, 5200000).
    static void MapInZone32(bool realWorld = true) {
        // In the string m is the scale, r1 switches real-world coordinates on, x and y are the
        // offset in metres and i is the grid, 2032 for zone 32 north. Without r the map keeps its
        // offset but counts as having no real-world coordinates.
        CurrentScaleCs().LoadFromParameterString(realWorld ? QStringLiteral("\tm10000\tr1\tx600000\ty5200000\ti2032")
                                                           : QStringLiteral("\tm10000\tx600000\ty5200000\ti2032"));
    }
    static void Raster(double x, double y, double pixel, double angleDeg, int32_t w = 100, int32_t h = 50) {
        // Starts from a fresh georeference, so that nothing such as a grid zone remains from an
        // earlier raster. XCord and YCord are the centre of the picture, and the angle is kept in
        // radians, clockwise positive.
        Georef = GeorefRaster::TGeoreference();
        Georef.XCord = x;
        Georef.YCord = y;
        Georef.XPixelSize = pixel;
        Georef.YPixelSize = pixel;
        Georef.CordAngle = angleDeg * Rho;
        Georef.Width = w;
        Georef.Height = h;
    }
    // The default lies far from the values expected here, so a missing field fails the comparison
    // instead of passing as 0.
    static double Field(const QString& ps, char code) { return GetFloatField(ps, QChar(code), -999); }

    int Asked = 0;
    TProposal Shown;
    TAnswer Answer;
    bool AnswerOk = true;
    TScaleAndCooSystem SavedCs;
    GeorefRaster::TGeoreference SavedGeoref;
    TGpsPoint SavedRefWgs, SavedRefLocal;
};

}

// 100 m east and 50 m north of the offset, 2 m pixels, turned 30° clockwise.
TEST_F(RasterPlacement, DirectPlacement) {
    MapInZone32();
    Raster(600100, 5200050, 2, 30);
    QString ps = QStringLiteral("/maps/scan.tif");
    EXPECT_TRUE(Command(ps, 0, 0));
    EXPECT_EQ(Asked, 0);
    // One millimetre on a 1:10,000 map is 10 m: 100 m east become 10, 50 m north 5, and a pixel of
    // 2 m becomes 0.2. The fields count angles the other way round, hence -30. The field s stays
    // empty because nothing was transformed.
    EXPECT_EQ(GetStrField(ps, 'x'), QStringLiteral("10.000000"));
    EXPECT_EQ(GetStrField(ps, 'y'), QStringLiteral("5.000000"));
    EXPECT_EQ(GetStrField(ps, 'u'), QStringLiteral("0.2000000000"));
    EXPECT_EQ(GetStrField(ps, 'v'), QStringLiteral("0.2000000000"));
    EXPECT_EQ(GetStrField(ps, 'a'), QStringLiteral("-30.00000000"));
    EXPECT_EQ(GetStrField(ps, 'b'), QStringLiteral("-30.00000000"));
    EXPECT_TRUE(GetStrField(ps, 's').isEmpty());
    EXPECT_TRUE(CurrentScaleCs().IsRealWorldCord);
}

TEST_F(RasterPlacement, WhenToAsk) {
    struct Case {
        const char* what;
        bool realWorld, first, managerVisible;
        double x, y;
        const char* ps;
        bool asks;
    };
    // A later file is placed without a question. The first one asks if the map has no real-world
    // coordinates, or if it lies too far away: 900000 is 300 km east of the offset, 30 m on paper
    // at 1:10,000. An open manager makes the first file ask even where it fits, except for a web
    // map, marked by m1.
    const Case cases[] = {
        {"a later file of the selection", true, false, false, 600100, 5200050, "scan.tif", false},
        {"first file, map without real-world coordinates", false, true, false, 600100, 5200050, "scan.tif", true},
        {"first file inside the drawing area", true, true, false, 600100, 5200050, "scan.tif", false},
        {"first file far outside", true, true, false, 900000, 5200050, "scan.tif", true},
        {"manager open, first file", true, true, true, 600100, 5200050, "scan.tif", true},
        {"manager open, first file is a web map", true, true, true, 600100, 5200050, "scan.tif\tm1", false},
        {"manager open, a later file", true, false, true, 600100, 5200050, "scan.tif", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapInZone32(c.realWorld);
        IsFirstBackgroundMap = c.first;
        // The hook refers to the loop variable, so it is valid for this round only; the next round
        // replaces it and TearDown removes the last one.
        BackgroundMapManagerVisibleHook = [&] { return c.managerVisible; };
        Raster(c.x, c.y, 2, 0);
        Asked = 0;
        Answer.Choice = TChoice::ExistingOffset;
        QString ps = QString::fromLatin1(c.ps);
        EXPECT_TRUE(Command(ps, 0, 0));
        EXPECT_EQ(Asked, c.asks ? 1 : 0);
    }
}

// Real-world coordinates on at offset (0, 0) and no background map yet: the
// first raster always asks, proposing its centre to the kilometre.
TEST_F(RasterPlacement, MapAtOffsetZeroAsksWithProposals) {
    // No x and y in the string leave the offset at (0, 0).
    CurrentScaleCs().LoadFromParameterString(QStringLiteral("\tm15000\tr1\ti2032\ta12.5"));
    Raster(612345.6, 5187654.3, 2, 30.25);
    AnswerOk = false;
    QString ps = QStringLiteral("scan.png");
    EXPECT_FALSE(Command(ps, 0, 0));   // cancelled: nothing written
    EXPECT_EQ(Asked, 1);
    EXPECT_EQ(ps, QStringLiteral("scan.png"));
    EXPECT_FALSE(Shown.ExistingOffset);
    // The centre is rounded to the nearest kilometre, not cut off: 612,345.6 gives 612000 and
    // 5,187,654.3 gives 5188000.
    EXPECT_EQ(Shown.EastingOffset, QStringLiteral("612000"));
    EXPECT_EQ(Shown.NorthingOffset, QStringLiteral("5188000"));
    EXPECT_EQ(Shown.Angle, FloatToTrimmedStr(30.25, 2, 8));
    EXPECT_EQ(Shown.MapScale, 15000);
    EXPECT_EQ(Shown.ExistingOffsetText, "(0 / 0 / " + FloatToFixedStr(12.5, 2) + ")");
    EXPECT_TRUE(Shown.TransformEnabled);
    // A web layer's proposed centre replaces the raster's.
    EXPECT_FALSE(Command(ps, 700000, 5100000));
    EXPECT_EQ(Shown.EastingOffset, QStringLiteral("700000"));
}

TEST_F(RasterPlacement, NewOffsetFromTheDialog) {
    CurrentScaleCs().LoadFromParameterString(QStringLiteral("\tm15000\tr1\ti2032\td0"));
    Raster(613000, 5188000, 2, 30);
    // The angle is typed with a decimal comma and beyond a full turn; -400.5 + 360 gives the -40.5
    // expected below. The offset equals the centre of the raster, which therefore lands on x 0.
    Answer = TAnswer{TChoice::NewOffset, "613000", "5188000", "-400,5", "10000", 0};
    QString ps = QStringLiteral("scan.png");
    EXPECT_TRUE(Command(ps, 0, 0));
    const TScaleAndCooSystem& cs = CurrentScaleCs();
    EXPECT_EQ(cs.RealWorldOfsX, 613000);
    EXPECT_EQ(cs.RealWorldOfsY, 5188000);
    EXPECT_DOUBLE_EQ(cs.RealWorldAngle, -40.5);
    EXPECT_EQ(cs.RealWorldGridDistance, 1000);
    EXPECT_EQ(cs.MapScale, 10000);
    // The proposals bring the raster upright onto the map's origin.
    EXPECT_EQ(GetStrField(ps, 'x'), QStringLiteral("0.000000"));
    // The angle of the map and that of the raster add up: -40.5 for the map and -30 for a raster
    // turned 30 degrees clockwise.
    EXPECT_NEAR(Field(ps, 'a'), -70.5, 1e-9);
    // An empty easting leaves the offset as it was.
    Answer = TAnswer{TChoice::NewOffset, "", "5100000", "", "10000", 0};
    // Setting the offset back to (0, 0) makes the next call ask again. It also shows that the
    // empty easting is skipped while the northing beside it is taken; the empty angle likewise
    // keeps -40.5.
    CurrentScaleCs().RealWorldOfsX = 0;
    CurrentScaleCs().RealWorldOfsY = 0;
    EXPECT_TRUE(Command(ps, 0, 0));
    EXPECT_EQ(cs.RealWorldOfsX, 0);
    EXPECT_EQ(cs.RealWorldOfsY, 5100000);
    EXPECT_DOUBLE_EQ(cs.RealWorldAngle, -40.5);
}

// A north-up raster from UTM 32 south into 32 north differs by a shift only.
TEST_F(RasterPlacement, TransformedByAShift) {
    MapInZone32();
    // Southern UTM zones add 10,000,000 m to the northing, so 15200050 there is 5200050 in the
    // north. The expected fields are those of the direct placement, with s set to 1 as the mark of
    // a transformed raster.
    Raster(600100, 15200050, 2, 0);   // the same place in zone 32 south
    Answer = TAnswer{TChoice::Transform, "", "", "", "", -2032};
    IsFirstBackgroundMap = true;
    BackgroundMapManagerVisibleHook = [] { return true; };
    QString ps = QStringLiteral("scan.tif");
    EXPECT_TRUE(Command(ps, 0, 0));
    EXPECT_TRUE(DoTransformBackgroundMap);
    EXPECT_NEAR(Field(ps, 'a'), 0, 1e-6);
    EXPECT_NEAR(Field(ps, 'b'), 0, 1e-6);
    EXPECT_NEAR(Field(ps, 'u'), 0.2, 1e-6);
    EXPECT_NEAR(Field(ps, 'v'), 0.2, 1e-6);
    EXPECT_NEAR(Field(ps, 'x'), 10, 1e-4);
    EXPECT_NEAR(Field(ps, 'y'), 5, 1e-4);
    EXPECT_EQ(GetStrField(ps, 's'), QStringLiteral("1"));
    // The next file of the selection follows without asking.
    IsFirstBackgroundMap = false;
    QString next = QStringLiteral("next.tif");
    EXPECT_TRUE(Command(next, 0, 0));
    EXPECT_EQ(Asked, 1);
    EXPECT_EQ(GetStrField(next, 's'), QStringLiteral("1"));
}

// A 1 km raster of zone 32 near its eastern edge on a 1:1,000 map of zone 33
// (map coordinates step by 1 cm there); its corners as PROJ has them, for example
//   echo 719500 5300500 | cs2cs -f %.4f +proj=utm +zone=32 +datum=WGS84 +to +proj=utm +zone=33 +datum=WGS84
TEST_F(RasterPlacement, TransformedCornersAgreeWithProj) {
    CurrentScaleCs().LoadFromParameterString(QStringLiteral("\tm1000\tr1\tx270000\ty5300000\ti2033"));
    Raster(720000, 5300000, 1, 0, 1000, 1000);
    Georef.GridZoneBackgroundMap = 2032;
    DoTransformBackgroundMap = true;
    QString ps = QStringLiteral("scan.tif");
    ASSERT_TRUE(Command(ps, 0, 0));
    // Back from the fields to the corners, in metres of zone 33.
    const double scale = 1000 / 1000.0;
    const double cx = Field(ps, 'x') * scale + 270000, cy = Field(ps, 'y') * scale + 5300000;
    const double a = Field(ps, 'a') * Rho, b = Field(ps, 'b') * Rho;
    const double u = Field(ps, 'u') * scale, v = Field(ps, 'v') * scale;
    // The steps of one pixel to the right and one row down in map coordinates. With both angles 0
    // they are (u, 0) and (0, -v), as rows run downwards while northing grows upwards.
    const double xv[2] = {u * std::cos(a), u * std::sin(a)};
    const double dv[2] = {v * std::sin(b), -v * std::cos(b)};   // one row down
    struct Corner { double sx, sy, e, n; };
    // sx and sy pick the corner, -1, -1 being the upper left, at 500 pixels from the centre. The
    // upper edge runs 997.04 m east and 77.56 m south, so the raster is turned about 4.4 degrees
    // clockwise.
    const Corner corners[] = {
        {-1, -1, 270395.5049, 5300892.4242}, {1, -1, 271392.5430, 5300814.8643},
        {1, 1, 271314.9892, 5299817.8311}, {-1, 1, 270317.9498, 5299895.3800},
    };
    for (const Corner& k : corners) {
        SCOPED_TRACE(testing::Message() << k.e << ", " << k.n);
        EXPECT_NEAR(cx + k.sx * 500 * xv[0] + k.sy * 500 * dv[0], k.e, 0.01);
        EXPECT_NEAR(cy + k.sx * 500 * xv[1] + k.sy * 500 * dv[1], k.n, 0.01);
    }
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
}

// The first form reported, left half-written fields and still switched the
// map's real-world coordinates on.
TEST_F(RasterPlacement, FailedTransformationWritesNothing) {
    MapInZone32(false);
    CurrentScaleCs().UserDefinedCoordinateSystemPs = QStringLiteral("\td3\te7");   // no code for it yet
    // Has to follow the new definition string, as the grid is updated from it.
    CooSys::UpdateGrid(GRID_KEY_USER_DEFINED);
    Raster(600100, 5200050, 2, 0);
    Georef.GridZoneBackgroundMap = GRID_KEY_USER_DEFINED;
    DoTransformBackgroundMap = true;
    QString ps = QStringLiteral("scan.tif");
    EXPECT_FALSE(Command(ps, 0, 0));
    EXPECT_EQ(ps, QStringLiteral("scan.tif"));
    EXPECT_FALSE(CurrentScaleCs().IsRealWorldCord);
    // Looks through all boxes for the one naming the failed step, so that other messages beside it
    // do no harm.
    bool reported = false;
    for (const auto& box : ZelkTest::ShownBoxes())
        reported |= box.Request.Text.contains("GeorefRasterDlg.PrepareBackgroundMapParameterStringTransformation");
    EXPECT_TRUE(reported);
}

TEST_F(RasterPlacement, TemporaryRasterIsPlacedWithoutAskingOrTouchingTheMap) {
    // A first file on a map without real-world coordinates would normally ask. What prevents it
    // here is the path, which begins with the temporary folder given by the hook.
    MapInZone32(false);
    IsFirstBackgroundMap = true;
    RouteAnalyzerTmpPathHook = [] { return QStringLiteral("/tmp/zelk-route/"); };
    Raster(600100, 5200050, 2, 0);
    QString ps = QStringLiteral("/tmp/zelk-route/runnability.png");
    EXPECT_TRUE(Command(ps, 0, 0));
    EXPECT_EQ(Asked, 0);
    EXPECT_FALSE(CurrentScaleCs().IsRealWorldCord);
    EXPECT_EQ(GetStrField(ps, 'x'), QStringLiteral("10.000000"));
    // Without a dialog nothing can be asked, and the raster is not placed.
    GeorefRasterDlgHook = nullptr;
    QString other = QStringLiteral("scan.png");
    EXPECT_FALSE(Command(other, 0, 0));
}
