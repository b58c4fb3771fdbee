#include <gtest/gtest.h>

#include <cmath>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "background/OnlineMapServices.h"
#include "background/ZelkJpeg.h"
#include "exchange/ExpWorldFile.h"
#include "settings/Settings.h"
#include "support/TestSupport.h"

using namespace OnlineMapServices;

namespace {

// The hosts are settings: each test puts them back.
class TOnlineMapServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 8; ++i)
            Saved[i] = OnlineMapServiceHost[i];
        // Set after the saving loop, so TearDown brings back the real value and not this one. The
        // addresses of service 7 below are built on this host.
        OnlineMapServiceHost[LidarMap] = QStringLiteral("https://lidar.example");
    }
    void TearDown() override {
        for (int i = 0; i < 8; ++i)
            OnlineMapServiceHost[i] = Saved[i];
    }
    QString Saved[8];
};

// Keeps the list's order, so the comparisons below check the sequence of the services as well as
// which ones are offered.
std::vector<int> Numbers(const TServiceList& l) {
    std::vector<int> n;
    for (const TService& s : l.Items)
        n.push_back(s.Number);
    return n;
}

// A grid turned 2° against north, 111,000 m a degree: enough to see the
// rotation come through.
bool TurnedGrid(double lat, double lon, double& e, double& n) {
    // A plain rotation without the cos(lat) shrinking of a degree of longitude. A point due north
    // moves west in the grid: e = -y · sin 2°.
    const double a = 2 * M_PI / 180;
    const double x = lon * 111000, y = lat * 111000;
    e = x * std::cos(a) - y * std::sin(a);
    n = x * std::sin(a) + y * std::cos(a);
    return true;
}

}

TEST_F(TOnlineMapServicesTest, ServicesByGridAndHost) {
    const TServiceList swiss = ServiceList(SwissGridKey);
    EXPECT_EQ(Numbers(swiss), (std::vector<int>{0, 5, 2, 1, 3, 7}));
    // Selected is an index into Items, not a service number, so it has to be looked up in the list
    // before it is compared.
    EXPECT_EQ(swiss.Items[size_t(swiss.Selected)].Number, GeoportalOrthophoto);
    const TServiceList other = ServiceList(3032);
    EXPECT_EQ(Numbers(other), (std::vector<int>{0, 5}));
    EXPECT_EQ(other.Items[0].Text, QStringLiteral("Google Maps Satellite"));
    EXPECT_EQ(other.Items[1].Text, QStringLiteral("OpenStreetMap"));
    EXPECT_EQ(other.Selected, 0);
    // A service without a host is not offered.
    OnlineMapServiceHost[GoogleSatellite].clear();
    OnlineMapServiceHost[LidarMap].clear();
    EXPECT_EQ(Numbers(ServiceList(SwissGridKey)), (std::vector<int>{5, 2, 1, 3}));
    // With Google gone the 3032 list begins with OpenStreetMap, and the selection must still be a
    // valid index: 0.
    EXPECT_EQ(ServiceList(3032).Selected, 0);
}

TEST_F(TOnlineMapServicesTest, ZoomLevels) {
    // Level 8 is the one that reads back as 2.5 m a pixel further down. The next two values lie
    // past the ends and are held at 0 and 13.
    EXPECT_EQ(GeoportalZoom(3), 8);
    EXPECT_EQ(GeoportalZoom(1000), 0);
    EXPECT_EQ(GeoportalZoom(0.01), 13);
    EXPECT_EQ(LidarMapZoom(1), 17);
    EXPECT_EQ(LidarMapZoom(0.5), 18);
    // Finer than 0.5, yet still 18: the level stops there instead of rising with the resolution.
    EXPECT_EQ(LidarMapZoom(0.1), 18);
    EXPECT_EQ(LidarMapZoom(400), 9);
    // 1:10,000 at zoom 1: log2(10000 / 1128.49722) = 3.15 → 19 - 3.
    EXPECT_EQ(WebMercatorZoom(10000, 1), 16);
    EXPECT_EQ(WebMercatorZoom(10000, 64), 21);
    EXPECT_EQ(WebMercatorZoom(1128.49722, 1), 19);
    // log2(1e12 / 1128.49722) is about 29.7, which would put the level near -10; it is held at 0.
    EXPECT_EQ(WebMercatorZoom(1e12, 1), 0);
}

TEST_F(TOnlineMapServicesTest, AddressesOfEveryService) {
    // Easting, northing, latitude, longitude and zoom. The digits are longer than any address
    // shows, so rounding is checked too: latitude 46.95123456 becomes 46.9512 for Google and
    // 46.9512346 for OpenStreetMap, and the Swiss coordinates keep two decimals.
    const TViewPlace p{2600123.456, 1200654.321, 46.95123456, 7.43987654, 12};
    const struct {
        int Service;
        const char* Address;
    } cases[] = {
        {0, "https://www.google.com/maps/@?api=1&map_action=map&center=46.9512,7.4399&zoom=12&basemap=satellite"},
        {1, "https://map.geo.admin.ch/?lang=de&topic=ech&bgLayer=ch.swisstopo.pixelkarte-farbe&E=2600123.46&N=1200654.32&zoom=12"},
        {2, "https://map.geo.admin.ch/?lang=de&topic=ech&bgLayer=ch.swisstopo.swissimage&E=2600123.46&N=1200654.32&zoom=12"},
        {3, "https://map.geo.admin.ch/?lang=de&topic=ech&bgLayer=ch.swisstopo.pixelkarte-farbe&layers=ch.swisstopo-vd.amtliche-vermessung&E=2600123.46&N=1200654.32&zoom=12"},
        {5, "https://www.openstreetmap.org/#map=12/46.9512346/7.4398765"},
        {7, "https://lidar.example/?E=2600123.46&N=1200654.32&Z=12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ServiceAddress(c.Service, p), QString::fromLatin1(c.Address)) << c.Service;
    // The Swiss services fall back to Bern at 0, 0; the others keep the place.
    const TViewPlace zero{0, 0, 0, 0, 3};
    EXPECT_EQ(ServicePath(7, zero), QStringLiteral("/?E=2600000.00&N=1200000.00&Z=3"));
    EXPECT_TRUE(ServicePath(1, zero).contains(QStringLiteral("&E=2600000.00&N=1200000.00&zoom=3")));
    EXPECT_EQ(ServicePath(5, zero), QStringLiteral("/#map=3/0.0000000/0.0000000"));
    // Without a host the whole address is empty, not a bare path.
    OnlineMapServiceHost[7].clear();
    EXPECT_TRUE(ServiceAddress(7, p).isEmpty());
    // The scheme is matched whatever its case.
    EXPECT_TRUE(IsWebAddress(QStringLiteral("HTTPS://x")));
    EXPECT_FALSE(IsWebAddress(QStringLiteral("file:///etc/passwd")));
    EXPECT_FALSE(IsWebAddress(QStringLiteral("javascript:alert(1)")));
}

TEST_F(TOnlineMapServicesTest, AddressesReadBackIntoPlaceAndWorldFile) {
    double e46 = 0, n46 = 0;
    // The expected place goes through the same grid function that ReadAddress is given, since
    // services 0 and 5 carry latitude and longitude while the Swiss ones carry grid coordinates.
    TurnedGrid(46.5, 7.25, e46, n46);
    const struct {
        int Service;
        const char* Address;
        double Dpi;
        // R is the pixel size in metres, C the rotation in ten-thousandths of a degree (2° is
        // 20000) and T the rows to cut. C stays 0 for services 1, 2 and 7, whose pages already lie
        // along the grid.
        double E, N, R;
        int C, T;
        bool Ok;
    } cases[] = {
        // 1,200 m over a view 600 pixels high, the grid turned 2°.
        {0, "https://www.google.com/maps/@46.5,7.25,1200m/data=!3m1!1e3", 96, e46, n46, 2, 20000, 0, true},
        {1, "https://map.geo.admin.ch/?lang=de&E=2600100.50&N=1200200.25&zoom=8", 96, 2600100.5, 1200200.25, 2.5, 0, 0, true},
        {2, "https://map.geo.admin.ch/?bgLayer=x&zoom=10&N=1200200&E=2600100", 192, 2600100, 1200200, 0.5, 0, 0, true},
        {7, "https://lidar.example/?E=2600000&N=1200000&Z=17&Res=1.2", 96, 2600000, 1200000, 1.2, 0, 0, true},
        {7, "https://lidar.example/?E=2600000&N=1200000&Z=17", 96, 2600000, 1200000, 0.5964957884324376, 0, 0, true},
        // Level 0 at the equator's 156,543.03 m, times cos 46.5° over 2^16.
        {5, "https://www.openstreetmap.org/#map=16/46.5/7.25", 96, e46, n46,
         std::cos(46.5 * M_PI / 180) * 156543.03 / 65536, 20000, 55, true},
        // Pages of another layout: no placement, and OpenStreetMap still cuts.
        {5, "https://www.openstreetmap.org/about", 96, 0, 0, 0, 0, 55, false},
        {0, "https://www.google.com/maps/place/Bern", 96, 0, 0, 0, 0, 0, false},
        {1, "https://map.geo.admin.ch/?lang=de&zoom=8", 96, 0, 0, 0, 0, 0, false},
        {1, "https://map.geo.admin.ch/?E=1&N=2&zoom=14", 96, 0, 0, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        // The 600 is the view height in pixels that Google's metres are divided by: 1,200 / 600 =
        // 2. For service 7 a Res in the address wins over the size derived from Z: 1.2 instead of
        // 0.596.
        const TPagePlace p = ReadAddress(c.Service, QString::fromLatin1(c.Address), TurnedGrid, 600, c.Dpi);
        SCOPED_TRACE(c.Address);
        EXPECT_EQ(p.Ok, c.Ok);
        EXPECT_NEAR(p.Easting, c.E, 1e-6);
        EXPECT_NEAR(p.Northing, c.N, 1e-6);
        EXPECT_NEAR(p.PixelSize, c.R, 1e-9);
        EXPECT_EQ(p.Rotation, c.C);
        EXPECT_EQ(p.CutRows, c.T);
    }
    // A zoom that is not a whole number throws, whereas a missing or out-of-range one only gives
    // Ok = false.
    EXPECT_THROW(ReadAddress(1, QStringLiteral("https://h/?E=1&N=2&zoom=8.5"), TurnedGrid, 600, 96), std::exception);
}

TEST_F(TOnlineMapServicesTest, WorldFileLinesExact) {
    TPagePlace north;
    north.Easting = 2600000;
    north.Northing = 1200000;
    north.PixelSize = 0.5;
    // The last two values are the centre of the top-left pixel, so half of 799 and 544 pixel steps
    // lie between it and the middle: 2600000 - 399.5 × 0.5 = 2599800.25 and 1200000 + 272 × 0.5 =
    // 1200136.
    const auto v = WorldFileValues(north, 800, 545);
    EXPECT_EQ(ExpWorldFile::WorldFileText(v[0], v[1], v[2], v[3], v[4], v[5]),
              QStringLiteral("0.500000000000\r\n0.000000000000\r\n0.000000000000\r\n-0.500000000000\r\n"
                             "2599800.2500\r\n1200136.0000\r\n"));
    // Turned by 2°: θ = -2°, the centre stays the centre of the picture.
    TPagePlace turned = north;
    turned.Rotation = 20000;
    const auto t = WorldFileValues(turned, 800, 545);
    const double th = -2 * M_PI / 180;
    EXPECT_DOUBLE_EQ(t[0], std::cos(th) * 0.5);
    // Both off-diagonal terms are equal and positive here, about 0.01745, because θ is negative.
    EXPECT_DOUBLE_EQ(t[1], -std::sin(th) * 0.5);
    EXPECT_DOUBLE_EQ(t[2], -std::sin(th) * 0.5);
    EXPECT_DOUBLE_EQ(t[3], -std::cos(th) * 0.5);
    // Applies the world file to the middle pixel, column 399.5 and row 272; t[2] and t[3] are the
    // steps per row.
    const double cx = t[4] + t[0] * 399.5 + t[2] * 272;
    const double cy = t[5] + t[1] * 399.5 + t[3] * 272;
    EXPECT_NEAR(cx, 2600000, 1e-6);
    EXPECT_NEAR(cy, 1200000, 1e-6);
}

TEST_F(TOnlineMapServicesTest, GdalReadsTheCornerOfPictureAndWorldFile) {
    const QString gdal = QStandardPaths::findExecutable(QStringLiteral("gdalinfo"));
    if (gdal.isEmpty())
        GTEST_SKIP() << "gdalinfo is not installed";
    ZelkTest::TTempFolder folder;
    const QString jpg = folder.File(QStringLiteral("OnlineMapService_0.jpg"));
    {
        // The inner scope closes the file, so the picture is completely on disk before gdalinfo
        // opens it.
        QFile file(jpg);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const std::vector<uint8_t> row(4 * 3, 128);
        ZelkJpeg::TJpegWriter w;
        ASSERT_TRUE(w.JpegWriteBegin(file, 4, 2, 90, 96));
        for (int y = 0; y < 2; ++y)
            ASSERT_TRUE(w.JpegWriteRow(row.data()));
        ASSERT_TRUE(w.JpegWriteEnd());
    }
    TPagePlace p;
    p.Easting = 2600000;
    p.Northing = 1200000;
    p.PixelSize = 2;
    const auto v = WorldFileValues(p, 4, 2);
    // GDAL finds the world file by its name, the picture's base name with .jgw beside it.
    ASSERT_TRUE(ExpWorldFile::WriteWorldFile(jpg, QStringLiteral(".jgw"), v[0], v[1], v[2], v[3], v[4], v[5]));
    QProcess gdalinfo;
    gdalinfo.start(gdal, {jpg});
    ASSERT_TRUE(gdalinfo.waitForFinished(ZelkTest::WaitMs));
    const QString out = QString::fromUtf8(gdalinfo.readAllStandardOutput());
    // The outer corner lies half a pixel beyond the top-left pixel's centre.
    EXPECT_TRUE(out.contains(QStringLiteral("Upper Left  ( 2599996.000, 1200002.000)"))) << out.toStdString();
    // 4 × 2 pixels of 2 m make 8 m by 4 m around the centre, hence 4 m east and 2 m south of it.
    EXPECT_TRUE(out.contains(QStringLiteral("Lower Right ( 2600004.000, 1199998.000)"))) << out.toStdString();
}

TEST_F(TOnlineMapServicesTest, ProposedNamesTakeTheFirstFreeNumber) {
    ZelkTest::TTempFolder folder;
    // The name x serves only to get at the folder's path; no such file is created.
    const QString dir = QFileInfo(folder.File(QStringLiteral("x"))).absolutePath();
    EXPECT_EQ(ProposedFileName(dir), dir + QStringLiteral("/OnlineMapService_0.jpg"));
    for (int i : {0, 1})
        QFile(dir + QStringLiteral("/OnlineMapService_%1.jpg").arg(i)).open(QIODevice::WriteOnly);
    // The two files are empty, so a name counts as taken as soon as the file exists.
    EXPECT_EQ(ProposedFileName(dir), dir + QStringLiteral("/OnlineMapService_2.jpg"));
}
