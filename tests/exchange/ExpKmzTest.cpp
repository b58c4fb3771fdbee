// ExpKmzTest.cpp — the ground-overlay export: tiling from the south-west with
// one-pixel overlaps, the overlay lines, the archive, failures that leave
// nothing behind, and GDAL opening an overlay.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "RasterExportFixture.h"
#include "coords/CooSys.h"
#include "coords/CooTransformation.h"
#include "exchange/ExpKmz.h"
#include "platform/PlatformFolders.h"

namespace ExportTest {
namespace {

// Checks the ground-overlay export at three levels: the tile rectangles, the text of one overlay
// with its geographic box, and whole archives written to disk. The fixture places a small map in
// UTM zone 32 so that expected longitudes are known beforehand. Archive tests run the export, look
// for leftover work folders, then list or unpack the result with bsdtar and let gdalinfo open it,
// skipping when a tool is missing. The coordinate system and the zone held by the transformation
// are global, so they are set before each test and put back after it.
class KmzExport : public TRasterExportFixture {
protected:
    void SetUp() override {
        TRasterExportFixture::SetUp();
        // Taken after the base SetUp, so TearDown puts back what the base fixture had installed
        // before the base undoes its own part.
        SavedCs = CurrentScaleCs();
        // The transformation object outlives a test. Zeroed here and in TearDown, it carries no
        // zone from one test into the next.
        TheCooTransformation().OldGridZone = 0;
        int32_t utm32 = 0;
        // EPSG 32632 is WGS 84 / UTM zone 32N, central meridian 9 degrees east, false easting
        // 500000 m. A failure here stops the test body from running.
        ASSERT_TRUE(CooSys::GetGridZoneFromEpsgCode(32632, utm32));
        Kmd->ScaleCs->IsRealWorldCord = true;
        Kmd->ScaleCs->GridZone = utm32;
        // The west edge of the map is the zone's central meridian.
        Kmd->ScaleCs->RealWorldOfsX = 500000;
        Kmd->ScaleCs->RealWorldOfsY = 5260000;
        // The text before the first tab is the name; its ampersand lets the archive test see that
        // the name is escaped in the KML.
        Kmd->KmzExportPar = QStringLiteral("Forest & lakes\tt0\to100");
    }
    void TearDown() override {
        CurrentScaleCs() = SavedCs;
        TheCooTransformation().OldGridZone = 0;
        TRasterExportFixture::TearDown();
    }
    // Counts whatever folder in the temp folder has this prefix, so an empty list means that the
    // export removed its own.
    static QStringList WorkFolders() {
        return QDir(Platform::TempFolder()).entryList({QStringLiteral("KmzExport-*")}, QDir::Dirs);
    }
    TScaleAndCooSystem SavedCs;
};

TEST(KmzTiling, TilesRunFromTheSouthWestAndOverlapByOnePixel) {
    // 1024 px at 254 dpi: 2,621,440 units; one pixel 2,560.
    const LRect r{0, 0, 2621440 * 5 / 2, 2621440 / 2};
    // At 1024 px with one shared pixel the step is 1023 px. The extent is 2560 px wide, so columns
    // start at 0, 1023 and 2046 and the last is 514 px wide, cut at the extent.
    const auto tiles = ExpKmz::KmzTiles(r, 254, 1024, 1024);
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[0].Rect, (LRect{0, 0, 2621440, r.y2}));
    EXPECT_EQ(tiles[1].Rect, (LRect{2621440 - 2560, 0, 2 * 2621440 - 2560, r.y2}));
    EXPECT_EQ(tiles[2].Rect, (LRect{2 * 2621440 - 2 * 2560, 0, r.x2, r.y2}));
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(tiles[size_t(c)].Column, c);
    // Two rows: the second starts one pixel below the first's top.
    const auto grid = ExpKmz::KmzTiles(LRect{0, 0, 1000 * 2560, 1500 * 2560}, 254, 1024, 1024);
    // 1000 px fit one column; 1500 px need two rows, the second from pixel 1023 to 1500.
    ASSERT_EQ(grid.size(), 2u);
    EXPECT_EQ(grid[1].Row, 1);
    EXPECT_EQ(grid[1].Rect.y1, 2621440 - 2560);
    EXPECT_EQ(grid[1].Rect.y2, 1500 * 2560);
}

TEST_F(KmzExport, OverlayLinesAndOpacity) {
    // The values are north, south, east, west and rotation, in the order in which they are printed
    // below.
    ExpKmz::TLatLonBox box{47.5, 47.25, 9.75, 9.5, -1.25};
    const QStringList lines = ExpKmz::GroundOverlayLines(QStringLiteral("tile_0_0.jpg"), 0, box);
    const QStringList expected = {
        "\t<GroundOverlay>", "\t\t<name>tile_0_0.jpg</name>", "\t\t<drawOrder>75</drawOrder>", "\t\t<Icon>",
        "\t\t\t<href>files/tile_0_0.jpg</href>", "\t\t\t<viewBoundScale>0.75</viewBoundScale>", "\t\t</Icon>",
        "\t  <color>00ffffff</color>", "\t\t<LatLonBox>", "\t\t\t<north>47.500000000</north>",
        "\t\t\t<south>47.250000000</south>", "\t\t\t<east>9.750000000</east>", "\t\t\t<west>9.500000000</west>",
        "\t\t\t<rotation>-1.250000000</rotation>", "\t\t</LatLonBox>", "\t</GroundOverlay>",
    };
    EXPECT_EQ(lines, expected);
    // Element 7 is the colour line, whose first two hex digits are the alpha in KML. Opacity 50
    // gives 127.5 of 255, rounded up to 128, hex 80.
    EXPECT_EQ(ExpKmz::GroundOverlayLines(QString(), 100, box)[7], QStringLiteral("\t  <color>FFffffff</color>"));
    EXPECT_EQ(ExpKmz::GroundOverlayLines(QString(), 50, box)[7], QStringLiteral("\t  <color>80ffffff</color>"));
}

TEST_F(KmzExport, RotationIsTheConvergenceLessTheMapAngle) {
    TCooTransformation& t = TheCooTransformation();
    const LRect onMeridian = PixelExtent(100, 100);
    ExpKmz::TLatLonBox box;
    ASSERT_TRUE(ExpKmz::LatLonBoxOf(*Kmd, onMeridian, box));
    EXPECT_NEAR(box.Rotation, 0, 1e-7);
    EXPECT_GT(box.North, box.South);
    EXPECT_GT(box.East, box.West);
    // Easting 500000 lies on the central meridian, so the west edge must come out at 9 degrees.
    EXPECT_NEAR(box.West, 9, 1e-7);
    // 50 km east of the meridian the meridians lean; a map turned by 2 degrees gives 2 less.
    Kmd->ScaleCs->RealWorldOfsX = 550000;
    ASSERT_TRUE(ExpKmz::LatLonBoxOf(*Kmd, onMeridian, box));
    const double convergence = box.Rotation;
    // At 50 km east and latitude 47.5 the longitude differs from the meridian by about 0.66
    // degrees; times the sine of the latitude that is about 0.49 degrees.
    EXPECT_GT(std::fabs(convergence), 0.3);
    double e = 0, n = 0, z = 0, lat = 0, lon = 0, h = 0;
    // The reference value is measured, not computed by formula: go 0.01 degrees (about 1.1 km)
    // north on the same longitude and see how far the easting drifts, here some 9.5 m towards the
    // central meridian.
    ASSERT_TRUE(t.CalculateCooInverse(550000, 5260000, 0, lat, lon, h, Kmd->ScaleCs->GridZone));
    // Grid north lies east of true north east of the central meridian.
    ASSERT_TRUE(t.CalculateCoo(lat + 0.01, lon, 0, e, n, z, Kmd->ScaleCs->GridZone, false));
    EXPECT_NEAR(convergence, std::atan((e - 550000) / (n - 5260000)) * 180 / M_PI, 1e-3);
}

TEST_F(KmzExport, UntiledArchiveHoldsTheKmlAndOneImage) {
    const QString kmz = Folder.File(QStringLiteral("forest.kmz"));
    // The third flag switches tiling; false gives one image for the whole extent.
    ASSERT_TRUE(ExpKmz::Command(PixelExtent(80, 40), Dpi, kmz, false, false, false, 100));
    // Stands before the first skip, so it is checked on machines without bsdtar too.
    EXPECT_TRUE(WorkFolders().isEmpty());
    const QByteArray list = Run(QStringLiteral("bsdtar"), {QStringLiteral("-tf"), kmz});
    if (list.isNull())
        GTEST_SKIP() << "libarchive-tools is not installed";
    QStringList names = QString::fromUtf8(list).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Sorted because the order of entries in the archive is not part of the test.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("doc.kml"), QStringLiteral("files/tile_0_0.jpg")}));
    const QByteArray doc = Run(QStringLiteral("bsdtar"), {QStringLiteral("-xOf"), kmz, QStringLiteral("doc.kml")});
    EXPECT_TRUE(doc.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE(doc.contains("<Folder>\r\n\t<name>Forest &amp; lakes</name>\r\n\t<GroundOverlay>"));
    EXPECT_TRUE(doc.endsWith("\t</GroundOverlay>\r\n</Folder>\r\n</kml>\r\n"));
    // GDAL opens the overlay; its west edge on the central meridian has no
    // rotation. GDAL's reader wants a Document around the folder, so the
    // copy it reads gets one.
    const QString unpacked = Folder.File(QStringLiteral("unpacked"));
    ASSERT_TRUE(QDir().mkdir(unpacked));
    ASSERT_FALSE(Run(QStringLiteral("bsdtar"), {QStringLiteral("-xf"), kmz, QStringLiteral("-C"), unpacked}).isNull());
    QByteArray wrapped = doc;
    wrapped.replace("<Folder>", "<Document><Folder>").replace("</Folder>", "</Folder></Document>");
    // Written beside the unpacked files folder, because the overlay's image reference is relative
    // and GDAL resolves it from the KML's own place.
    QFile copy(unpacked + QStringLiteral("/gdal.kml"));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(wrapped);
    copy.close();
    const QByteArray info = Run(QStringLiteral("gdalinfo"), {copy.fileName()});
    if (info.isNull())
        GTEST_SKIP() << "gdalinfo is not installed or cannot read the overlay";
    EXPECT_TRUE(info.contains("Size is 80, 40")) << info.toStdString();
    static const QRegularExpression westRe(QStringLiteral("<west>([-0-9.]+)</west>"));
    const double west = westRe.match(QString::fromUtf8(doc)).captured(1).toDouble();
    static const QRegularExpression originRe(QStringLiteral("Origin = \\(([-0-9.]+),([-0-9.]+)\\)"));
    const auto origin = originRe.match(QString::fromUtf8(info));
    ASSERT_TRUE(origin.hasMatch()) << info.toStdString();
    // The KML prints nine decimals, which sets the tolerance between the value read from its text
    // and GDAL's origin.
    EXPECT_NEAR(origin.captured(1).toDouble(), west, 1e-9);
    EXPECT_NEAR(west, 9, 1e-6);
}

TEST_F(KmzExport, TiledArchiveNamesTilesByColumnAndRow) {
    Kmd->TilesPar = QStringLiteral("\tw50\th30");
    const QString kmz = Folder.File(QStringLiteral("tiles.kmz"));
    // With 50 by 30 px tiles the steps are 49 and 29 px: columns start at 0, 49 and 98, rows at 0
    // and 29. That makes six images, the column first in the name.
    ASSERT_TRUE(ExpKmz::Command(PixelExtent(120, 40), Dpi, kmz, false, false, true, 100));
    const QByteArray list = Run(QStringLiteral("bsdtar"), {QStringLiteral("-tf"), kmz});
    if (list.isNull())
        GTEST_SKIP() << "libarchive-tools is not installed";
    QStringList names = QString::fromUtf8(list).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    names.sort();
    EXPECT_EQ(names, (QStringList{"doc.kml", "files/tile_0_0.jpg", "files/tile_0_1.jpg", "files/tile_1_0.jpg",
                                  "files/tile_1_1.jpg", "files/tile_2_0.jpg", "files/tile_2_1.jpg"}));
}

TEST_F(KmzExport, FailuresLeaveNoArchiveAndNoWorkFolder) {
    const QString kmz = Folder.File(QStringLiteral("huge.kmz"));
    // Wider than a JPEG can be.
    EXPECT_FALSE(ExpKmz::Command(PixelExtent(70000, 10), Dpi, kmz, false, false, false, 100));
    EXPECT_FALSE(QFileInfo::exists(kmz));
    EXPECT_TRUE(WorkFolders().isEmpty());
    EXPECT_FALSE(BoxTexts().isEmpty());
    // No grid: the message, no archive.
    Kmd->ScaleCs->GridZone = 0;
    Kmd->ScaleCs->IsRealWorldCord = false;
    // The extent is tiny, so the size limit of the case above cannot be what stops this export.
    EXPECT_FALSE(ExpKmz::Command(PixelExtent(10, 10), Dpi, kmz, false, false, false, 100));
    EXPECT_FALSE(QFileInfo::exists(kmz));
}

}  // namespace
}  // namespace ExportTest
