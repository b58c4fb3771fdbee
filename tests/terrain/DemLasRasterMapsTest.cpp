// The intensity and classification rasters: gap filling pass by pass, the
// contrast rules, the highest class without overlap points, and the written
// TIFF files read back by QImage, tiffinfo, listgeo and gdalinfo.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "support/TestSupport.h"
#include "terrain/Dem.h"
#include "terrain/DemLasRasterMaps.h"

namespace {

// Returns what the tool prints on standard output, or an empty string if the tool is not
// installed. Callers skip their check on an empty result, so the tests also run on machines
// without these tools.
QString RunLasRasterTool(const char* name, const QString& file)
{
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (program.isEmpty())
        return QString();
    QProcess p;
    p.start(program, {file});
    p.waitForFinished(ZelkTest::WaitMs);
    return QString::fromLatin1(p.readAllStandardOutput());
}

// The value of a tag of the first directory of a little-endian TIFF.
uint32_t LasRasterTiffTag(const QByteArray& b, uint16_t tag, uint32_t& count)
{
    // The bytes go through uint8_t because char may be signed: 0xFF would otherwise extend to
    // negative bits and spoil the other byte.
    const auto u16 = [&b](uint32_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); };
    const auto u32 = [&](uint32_t at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; };
    const uint32_t dir = u32(4);
    for (uint16_t i = 0, n = u16(dir); i < n; ++i) {
        // A directory starts with a 2-byte entry count, followed by entries of 12 bytes: tag at 0,
        // type at 2, count at 4, value at 8. With the directory at 8, entry 1 starts at 8 + 2 + 12
        // = 22.
        const uint32_t e = dir + 2 + 12u * i;
        if (u16(e) == tag) {
            count = u32(e + 4);
            // Type 3 is a 16-bit SHORT, and a single one fills just the first two bytes of the
            // value field. In the other cases all four bytes are read, as the value itself or as
            // the offset of a longer list.
            return u16(e + 2) == 3 && count == 1 ? u16(e + 8) : u32(e + 8);
        }
    }
    // A count of 0 tells the caller that the tag is absent, since 0 could also be a real value.
    count = 0;
    return 0;
}

QByteArray LasRasterTiffStrip(const QString& file, int bytes)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray b = f.readAll();
    uint32_t count = 0;
    const uint32_t at = LasRasterTiffTag(b, 273, count);
    // Tag 273 holds the strip offsets. Only with a single strip is the value the offset of the
    // pixels; with more it would point to a list of offsets, so that case returns nothing.
    return count == 1 ? b.mid(int(at), bytes) : QByteArray();
}

std::vector<uint16_t> LasRasterTiffColorMap(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll();
    uint32_t count = 0;
    // Tag 320 is the colour map. Its many SHORTs do not fit into the entry, so the value is their
    // offset in the file. Without the tag the count is 0 and the map stays empty.
    const uint32_t at = LasRasterTiffTag(b, 320, count);
    std::vector<uint16_t> map;
    for (uint32_t i = 0; i < count; ++i)
        map.push_back(uint16_t(uint8_t(b[int(at + 2 * i)]) | uint8_t(b[int(at + 2 * i + 1)]) << 8));
    return map;
}

TLasCellPoint LasCellTestPoint(uint16_t intensity, uint8_t cls)
{
    TLasCellPoint p;
    p.Intensity = intensity;
    p.Classification = cls;
    return p;
}

// A 3 x 2 model of 2 m cells at 1000 / 2000 m, and LasCellPoints emptied after.
class LasRasterMaps : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Origin and cell size are given in centimetres: 200 is 2 m. The grid takes columns before
        // rows, while Resize below takes rows first.
        ASSERT_TRUE(Dem.SetGrid(100000, 200000, 200, 3, 2, std::vector<uint32_t>(6, 1000)));
        LasCellPoints().Resize(2, 3);
    }
    // The cell points are shared by the whole program, so they are emptied to keep them out of the
    // next test.
    void TearDown() override { LasCellPoints() = TLasCellPoints(); }
    TDem Dem{nullptr};
    ZelkTest::TTempFolder Folder;
};

}

TEST(LasRasterSteps, GapsFillFromEdgeNeighboursFirstThenCorners)
{
    // The edge cells take the centre in the first pass (weight 2), the
    // corners touch it only diagonally (weight 1) and wait for the second.
    Calc::TByteImageArray grid = {{0, 0, 0}, {0, 100, 0}, {0, 0, 0}};
    // The result is the number of passes: one for the four edge cells, one for the corners.
    EXPECT_EQ(DemLasRasterMaps::FillGaps(grid), 2);
    EXPECT_EQ(grid, (Calc::TByteImageArray{{100, 100, 100}, {100, 100, 100}, {100, 100, 100}}));
    Calc::TByteImageArray none = {{0, 0}, {0, 0}};
    EXPECT_EQ(DemLasRasterMaps::FillGaps(none), 0) << "every cell a gap";
}

TEST(LasRasterSteps, ContrastFollowsTheRatioOfMedianToMaximum)
{
    struct Case {
        const char* what;
        Calc::TByteImageArray grid;
        int row, col;
        uint8_t expected;
    };
    // In the first case the median is 60 and the maximum 200, so the ratio is 30. In the last it
    // is 50 of 100, and the value 50 stays as it is.
    const Case cases[] = {
        // Ratio 30: 2 * round(127.5) - round(63.75) = 256 - 64.
        {"dark image", {{200, 60, 60, 60, 100}}, 0, 4, 192},
        {"all equal: ratio 100", {{40, 40, 40}}, 0, 1, 255},
        {"middle ratio keeps the value", {{100, 50, 50, 50, 100}}, 0, 1, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // AdaptContrast changes the grid in place, so it works on a copy of the constant case.
        Calc::TByteImageArray g = c.grid;
        ASSERT_TRUE(DemLasRasterMaps::AdaptContrast(g));
        EXPECT_EQ(g[size_t(c.row)][size_t(c.col)], c.expected);
    }
    Calc::TByteImageArray empty = {{0, 0}};
    EXPECT_FALSE(DemLasRasterMaps::AdaptContrast(empty));
}

TEST_F(LasRasterMaps, ClassesLeaveOverlapOutAndBothFilesAreGeoTiffs)
{
    TLasCellPoints& cells = LasCellPoints();
    // Class 12 is the highest number here but marks overlap, so 5 has to win.
    cells.At(0, 0) = {LasCellTestPoint(10, 2), LasCellTestPoint(30, 5), LasCellTestPoint(20, 12)};
    cells.At(0, 1) = {LasCellTestPoint(90, 12)};
    cells.At(1, 2) = {LasCellTestPoint(50, 9), LasCellTestPoint(51, 9)};
    const Calc::TByteImageArray classes = DemLasRasterMaps::CellClasses(cells, 2, 3);
    EXPECT_EQ(classes[0][0], 5);
    EXPECT_EQ(classes[0][1], 255) << "overlap points only";
    EXPECT_EQ(classes[1][0], 255) << "no points";
    EXPECT_EQ(classes[1][2], 9);
    const Calc::TByteImageArray means = DemLasRasterMaps::CellMeans(cells, 2, 3);
    EXPECT_EQ(means[0][0], 20);
    EXPECT_EQ(means[1][2], 50) << "50.5 rounds to even";

    const QString intensity = Folder.File(QStringLiteral("tile_DSM_LasIntensity.tif"));
    const QString classification = Folder.File(QStringLiteral("tile_DSM_LasClassification.tif"));
    // Both maps read the shared cell points filled above; only the model and the file name are
    // passed in.
    ASSERT_TRUE(DemLasRasterMaps::CreateIntensityMap(Dem, intensity));
    ASSERT_TRUE(DemLasRasterMaps::CreateClassificationMap(Dem, classification));
    EXPECT_TRUE(QFile::exists(Folder.File(QStringLiteral("tile_DSM_LasIntensity.tfw"))));
    EXPECT_TRUE(QFile::exists(Folder.File(QStringLiteral("tile_DSM_LasClassification.tfw"))));
    // The pixels from the single strip, the colours from the colour map.
    const QByteArray grey = LasRasterTiffStrip(intensity, 6);
    ASSERT_EQ(grey.size(), 6);
    EXPECT_EQ(grey.count('\0'), 0) << "every gap got its neighbours' mean";
    const QByteArray classPixels = LasRasterTiffStrip(classification, 6);
    // The strip runs row by row: 5, 255, 255 for row 0, then 255, 255, 9 for row 1.
    EXPECT_EQ(classPixels, QByteArray("\x05\xff\xff\xff\xff\x09", 6));
    const std::vector<uint16_t> map = LasRasterTiffColorMap(classification);
    // The map holds 256 red values, then 256 green, then 256 blue, so the colour of class 5 lies
    // at 5, 261 and 517. Entries have 16 bits, and the shift takes the upper 8.
    ASSERT_EQ(map.size(), 768u);
    EXPECT_EQ(map[5] >> 8, 61);
    EXPECT_EQ(map[256 + 5] >> 8, 255);
    EXPECT_EQ(map[512 + 5] >> 8, 23);
    EXPECT_EQ(map[512 + 255] >> 8, 255);
    const QString tiff = RunLasRasterTool("tiffinfo", classification);
    if (!tiff.isEmpty()) {
        EXPECT_TRUE(tiff.contains(QStringLiteral("Photometric Interpretation: palette color"))) << tiff.toStdString();
    }
    const QString geo = RunLasRasterTool("listgeo", intensity);
    if (!geo.isEmpty()) {
        EXPECT_TRUE(geo.contains(QStringLiteral("ModelTypeProjected"))) << geo.toStdString();
    }
    const QString gdal = RunLasRasterTool("gdalinfo", intensity);
    if (!gdal.isEmpty()) {
        EXPECT_TRUE(gdal.contains(QStringLiteral("Size is 3, 2"))) << gdal.toStdString();
    }
}

TEST_F(LasRasterMaps, AGridWithoutPointsWritesNoIntensityMap)
{
    // Earlier boxes are cleared so that the count below covers this call alone. SetUp has sized
    // the cells, but none holds a point.
    ZelkTest::ResetBoxes();
    const QString intensity = Folder.File(QStringLiteral("empty.tif"));
    EXPECT_FALSE(DemLasRasterMaps::CreateIntensityMap(Dem, intensity));
    EXPECT_FALSE(QFile::exists(intensity));
    // This has to stop the test on failure, because the next line reads the first box.
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QLatin1String("DemImportLas.CreateIntensityMap")));
    ZelkTest::ResetBoxes();
}
