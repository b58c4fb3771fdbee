// Merging georeferenced PNG tiles: the result against gdal_merge.py over the
// same extent, names by kilometre, tiles touched only at a border, and the
// refusals.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "exchange/ExpWorldFile.h"
#include "support/TestSupport.h"
#include "terrain/DemLidarPointCloudMergeRasterMapTiles.h"

namespace M = DemLidarPointCloudMergeRasterMapTiles;

namespace {

// A PNG of w x h pixels of pixel size p whose north-west corner is (west,
// north), filled with a pattern that depends on seed.
void MergeTestTile(const QString& folder, const char* name, int w, int h, double p, double west, double north, int seed)
{
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelColor(x, y, QColor((x * 7 + seed * 50) % 256, (y * 5 + seed * 30) % 256, (x ^ y ^ seed) % 256));
    const QString png = QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    ASSERT_TRUE(image.save(png, "PNG"));
    ASSERT_TRUE(ExpWorldFile::WriteWorldFile(png, QStringLiteral(".pgw"), p, 0, 0, -p, west + p / 2, north - p / 2));
}

QStringList MergeTestPngs(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
}

}  // namespace

TEST(MergeRasterMapTiles, FourKilometreTilesEqualGdalMerge)
{
    ZelkTest::TTempFolder in, out, ref;
    // 1 km tiles of 4 m pixels over [1000, 3000] both ways, one of them
    // over its neighbour by 40 m: later names are drawn over earlier ones.
    MergeTestTile(in.Path(), "a", 250, 250, 4, 1000, 2000, 1);
    MergeTestTile(in.Path(), "b", 250, 250, 4, 2000, 2000, 2);
    MergeTestTile(in.Path(), "c", 250, 250, 4, 1000, 3000, 3);
    MergeTestTile(in.Path(), "d", 250, 250, 4, 1960, 3000, 4);
    TMergeRasterMapTilesSettings s;
    s.PngInputFolder = in.Path();
    s.PngOutputFolder = out.Path() + QLatin1Char('/');
    s.TileSizeMeter = 2000;
    ASSERT_TRUE(M::Command(s));
    EXPECT_EQ(MergeTestPngs(out.Path()), (QStringList{"0_0.png", "0_2.png", "2_0.png", "2_2.png"}));
    QFile world(out.File(QStringLiteral("2_2.pgw")));
    ASSERT_TRUE(world.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(world.readAll()).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts),
              (QStringList{"4.000000000000", "0.000000000000", "0.000000000000", "-4.000000000000", "2002.0000", "3998.0000"}));

    const QString merge = QStandardPaths::findExecutable(QStringLiteral("gdal_merge.py"));
    const QString translate = QStandardPaths::findExecutable(QStringLiteral("gdal_translate"));
    if (merge.isEmpty() || translate.isEmpty() || !QFile::exists(QStringLiteral("/usr/bin/python3")))
        GTEST_SKIP() << "gdal_merge.py is not installed";
    for (const auto& [name, x, y] : {std::tuple{"0_0", 0, 0}, {"2_0", 2000, 0}, {"0_2", 0, 2000}, {"2_2", 2000, 2000}}) {
        const QString tif = ref.File(QString::fromLatin1(name) + QStringLiteral(".tif"));
        const QString refPng = ref.File(QString::fromLatin1(name) + QStringLiteral(".png"));
        QStringList args{merge, QStringLiteral("-q"), QStringLiteral("-o"), tif, QStringLiteral("-init"), QStringLiteral("255"),
                         QStringLiteral("-ps"), QStringLiteral("4"), QStringLiteral("4"), QStringLiteral("-ul_lr"),
                         QString::number(x), QString::number(y + 2000), QString::number(x + 2000), QString::number(y)};
        for (const char* t : {"a", "b", "c", "d"})
            args << in.File(QString::fromLatin1(t) + QStringLiteral(".png"));
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), args);
        ASSERT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        p.start(translate, {QStringLiteral("-q"), QStringLiteral("-of"), QStringLiteral("PNG"), tif, refPng});
        ASSERT_TRUE(p.waitForFinished(ZelkTest::WaitMs));
        const QImage want = QImage(refPng).convertToFormat(QImage::Format_RGB888);
        const QImage got = QImage(out.File(QString::fromLatin1(name) + QStringLiteral(".png"))).convertToFormat(QImage::Format_RGB888);
        ASSERT_EQ(got.size(), QSize(500, 500)) << name;
        EXPECT_EQ(got, want) << name;
    }
}

TEST(MergeRasterMapTiles, TilesTouchedAtABorderAreWritten)
{
    ZelkTest::TTempFolder in, out;
    MergeTestTile(in.Path(), "sw", 100, 100, 10, 0, 1000, 1);
    MergeTestTile(in.Path(), "ne", 100, 100, 10, 2000, 3000, 2);
    TMergeRasterMapTilesSettings s;
    s.PngInputFolder = in.Path();
    s.PngOutputFolder = out.Path() + QLatin1Char('/');
    s.TileSizeMeter = 1000;
    ASSERT_TRUE(M::Command(s));
    EXPECT_EQ(MergeTestPngs(out.Path()),
              (QStringList{"0_0.png", "0_1.png", "1_0.png", "1_1.png", "1_2.png", "2_1.png", "2_2.png"}));
    const QImage corner(out.File(QStringLiteral("1_1.png")));
    EXPECT_EQ(corner.size(), QSize(100, 100));
    EXPECT_EQ(corner.pixelColor(50, 50), QColor(Qt::white)) << "ground no input covers is white";
}

TEST(MergeRasterMapTiles, UnusableInputsAndSizesAreRefused)
{
    ZelkTest::TTempFolder empty, in, out;
    TMergeRasterMapTilesSettings s;
    s.PngInputFolder = empty.Path();
    s.PngOutputFolder = out.Path() + QLatin1Char('/');
    EXPECT_FALSE(M::Command(s)) << "no world files";
    // A world file without its PNG, and one of five lines.
    QFile lone(empty.File(QStringLiteral("lone.pgw")));
    ASSERT_TRUE(lone.open(QIODevice::WriteOnly));
    lone.write("2\n0\n0\n-2\n1\n1\n");
    lone.close();
    MergeTestTile(empty.Path(), "short", 10, 10, 2, 0, 20, 1);
    QFile shortWorld(empty.File(QStringLiteral("short.pgw")));
    ASSERT_TRUE(shortWorld.open(QIODevice::WriteOnly | QIODevice::Truncate));
    shortWorld.write("2\n0\n0\n-2\n1\n");
    shortWorld.close();
    EXPECT_FALSE(M::Command(s));
    EXPECT_TRUE(MergeTestPngs(out.Path()).isEmpty());

    // Tiles below 1 km would share names.
    MergeTestTile(in.Path(), "a", 100, 100, 2, 0, 200, 1);
    s.PngInputFolder = in.Path();
    s.TileSizeMeter = 500;
    EXPECT_FALSE(M::Command(s));
    EXPECT_TRUE(MergeTestPngs(out.Path()).isEmpty());

    // An input of another pixel size is left out; each keeps its own image size.
    MergeTestTile(in.Path(), "b", 50, 40, 4, 200, 200, 2);
    MergeTestTile(in.Path(), "c", 60, 30, 2, 200, 200, 3);
    M::TPngTileIndex index;
    ASSERT_TRUE(M::CreatePngIndex(in.Path(), index));
    ASSERT_EQ(index.Entries.size(), 2u);
    EXPECT_EQ(index.PixelSizeMeter, 2);
    EXPECT_TRUE(index.Entries[1].FileName.endsWith(QStringLiteral("c.png")));
    EXPECT_EQ(index.Entries[1].East, 320);
    EXPECT_EQ(index.Entries[1].South, 140);
    const M::TPngTileIndexEntry extent = M::GetIndexExtent(index);
    EXPECT_EQ(extent.West, 0);
    EXPECT_EQ(extent.East, 320);
    EXPECT_EQ(extent.South, 0);
    EXPECT_EQ(extent.North, 200);
    s.TileSizeMeter = 0;
    ASSERT_TRUE(M::Command(s));
    EXPECT_EQ(MergeTestPngs(out.Path()), QStringList{"0_0.png"});
    EXPECT_EQ(QImage(out.File(QStringLiteral("0_0.png"))).size(), QSize(5000, 5000));
    EXPECT_EQ(M::TileFileName(QStringLiteral("/o"), -2000, 3000), QStringLiteral("/o/-2_3.png"));
}
