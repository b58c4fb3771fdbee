// The rasters written for background maps: the TIFF's directory and blocks,
// read back by libtiff, listgeo and gdalinfo; the 1-bit PNG by pngcheck; the
// world files beside them; a failure that leaves the old file.
#include <gtest/gtest.h>

#include <cstring>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include "support/TestSupport.h"
#include "terrain/Dem.h"
#include "terrain/DemBmp2Tiff.h"

namespace {

// An unreadable file gives an empty array instead of an error, so a writer that produced nothing
// shows up as a failed comparison in the test. The helper also reads the .tfw text and the plain
// "previous" file, not just TIFFs.
QByteArray ReadTiffFile(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// memcpy copes with an offset that is not a multiple of four, where reading through a cast pointer
// would be undefined. The bytes are taken in host order, so the result fits the "II" files only on
// a little-endian host. The caller must keep at + 4 within the array.
uint32_t U32At(const QByteArray& b, uint32_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}
uint16_t U16At(const QByteArray& b, uint32_t at)
{
    uint16_t v = 0;
    std::memcpy(&v, b.constData() + at, 2);
    return v;
}

// One 12-byte directory entry of a classic TIFF: two 16-bit and two 32-bit numbers. Value holds
// the datum itself when it fits in four bytes and otherwise the file offset where the data starts,
// so the tests use it both ways.
struct TDirEntry {
    uint16_t Tag, Type;
    uint32_t Count, Value;
};
// Bytes 4 to 7 of the header give the directory's offset. There a 16-bit count comes first, then
// the entries, so entry 1 starts at + 14. File order is kept, which lets a test check the sorting
// of the tags.
std::vector<TDirEntry> Directory(const QByteArray& b)
{
    std::vector<TDirEntry> entries;
    const uint32_t at = U32At(b, 4);
    const uint16_t n = U16At(b, at);
    for (uint16_t i = 0; i < n; ++i) {
        const uint32_t e = at + 2 + 12u * i;
        entries.push_back({U16At(b, e), U16At(b, e + 2), U32At(b, e + 4), U32At(b, e + 8)});
    }
    return entries;
}
// The pointer leads into the caller's vector and is valid only as long as that lives; a missing
// tag gives null. With a temporary Directory(...) the result may be used only within the same full
// expression.
const TDirEntry* Find(const std::vector<TDirEntry>& entries, uint16_t tag)
{
    for (const TDirEntry& e : entries)
        if (e.Tag == tag)
            return &e;
    return nullptr;
}

// A tool that times out or exits with an error gives an empty string, so the caller's contains()
// check fails. Standard error is appended because some tools print part of their report there.
QString RunTiffTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(ZelkTest::WaitMs) || p.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
}

// Ten columns by three rows of 200 cm cells, all 10 m high. The centre of the top-left node lies
// at 300, 900 cm, and the positions expected in the world file and by gdalinfo follow from that.
TDem SmallDem()
{
    TDem dem(nullptr);
    EXPECT_TRUE(dem.SetGrid(300, 900, 200, 10, 3, std::vector<uint32_t>(30, 1000)));
    return dem;
}

TEST(DemBmp2Tiff, GreyTiffOnTheModelWithItsWorldFile)
{
    ZelkTest::TTempFolder folder;
    const TDem dem = SmallDem();
    // Rows come first, then columns. The largest value is 2 * 80 + 9 * 5 = 205, so nothing wraps
    // in a byte and each of the 30 pixels differs from the others in its row.
    Calc::TByteImageArray raster(3, std::vector<uint8_t>(10));
    for (size_t r = 0; r < 3; ++r)
        for (size_t c = 0; c < 10; ++c)
            raster[r][c] = uint8_t(r * 80 + c * 5);
    const QString tif = folder.File(QStringLiteral("slope.tif"));
    ASSERT_TRUE(DemBmp2Tiff::CopyByteArrayTo8bitGrayscaleTiff(raster, dem, tif));
    const QByteArray b = ReadTiffFile(tif);
    ASSERT_EQ(b.left(4), QByteArray("II\x2a\x00", 4));
    const std::vector<TDirEntry> dir = Directory(b);
    EXPECT_EQ(dir.size(), 18u);
    // TIFF demands ascending tags, and some readers stop at or warn about an entry out of order.
    // The strict comparison also rules out a tag written twice.
    for (size_t i = 1; i < dir.size(); ++i)
        EXPECT_LT(dir[i - 1].Tag, dir[i].Tag);
    // The colour map: entry i is red, green and blue i × 257, so that 255 is
    // 65,535 and a reader scaling back by 257 (as GDAL does) gets i again.
    const TDirEntry* map = Find(dir, 320);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->Count, 768u);
    // The map stores 256 reds, then 256 greens, then 256 blues, two bytes each. Green for index
    // 128 is thus 2 * (256 + 128) = 768 bytes in and must read 128 * 257 = 32,896.
    for (uint32_t i : {0u, 1u, 128u, 255u})
        for (uint32_t channel = 0; channel < 3; ++channel)
            EXPECT_EQ(U16At(b, map->Value + 2 * (channel * 256 + i)), i * 257);
    const TDirEntry* software = Find(dir, 305);
    ASSERT_TRUE(software);
    EXPECT_EQ(b.mid(int(software->Value), 10), QByteArray("ZELK 12   "));
    // The pixels, top row first.
    const TDirEntry* strip = Find(dir, 273);
    ASSERT_TRUE(strip);
    // Ten pixels fill ten bytes in the file, without the padding of a QImage row, so offset 13 is
    // row 1, column 3: 80 + 15 = 95.
    EXPECT_EQ(uint8_t(b[int(strip->Value) + 10 + 3]), raster[1][3]);
    // The world file names the top-left pixel's centre, the tie point its outer corner.
    EXPECT_EQ(QString::fromLatin1(ReadTiffFile(folder.File(QStringLiteral("slope.tfw")))).simplified(),
              QStringLiteral("2.000000000000 0.000000000000 0.000000000000 -2.000000000000 3.0000 9.0000"));
    // The external readers are optional: where one is not on the path its block is skipped and the
    // byte checks above stand alone.
    const QString gdalinfo = QStandardPaths::findExecutable(QStringLiteral("gdalinfo"));
    if (!gdalinfo.isEmpty()) {
        const QString info = RunTiffTool(gdalinfo, {tif});
        EXPECT_TRUE(info.contains(QStringLiteral("Size is 10, 3"))) << info.toStdString();
        // The origin is the outer corner, half a cell (1 m) left of and above the centre at 3, 9.
        EXPECT_TRUE(info.contains(QStringLiteral("Origin = (2.000000000000000,10.000000000000000)"))) << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("Pixel Size = (2.000000000000000,-2.000000000000000)")));
        // GDAL reads the palette's last entry as full white, not one grey below.
        EXPECT_TRUE(info.contains(QStringLiteral("255: 255,255,255,255"))) << info.toStdString();
    }
    const QString listgeo = QStandardPaths::findExecutable(QStringLiteral("listgeo"));
    if (!listgeo.isEmpty()) {
        const QString keys = RunTiffTool(listgeo, {tif});
        EXPECT_TRUE(keys.contains(QStringLiteral("GTModelTypeGeoKey (Short,1): ModelTypeProjected")));
        EXPECT_TRUE(keys.contains(QStringLiteral("GTRasterTypeGeoKey (Short,1): RasterPixelIsArea")));
    }
    const QString tiffinfo = QStandardPaths::findExecutable(QStringLiteral("tiffinfo"));
    if (!tiffinfo.isEmpty()) {
        const QString info = RunTiffTool(tiffinfo, {tif});
        EXPECT_TRUE(info.contains(QStringLiteral("Photometric Interpretation: palette color")));
    }
}

TEST(DemBmp2Tiff, OneBitPngWithItsWorldFile)
{
    ZelkTest::TTempFolder folder;
    const TDem dem = SmallDem();
    Calc::TBooleanImageArray raster(3, std::vector<bool>(10, false));
    // True means black. Two opposite corners are set so that swapped axes or a flipped row order
    // would be noticed: raster[2][9] must come back as pixel(9, 2).
    raster[0][0] = raster[2][9] = true;
    // The name passed ends in .tif, yet the picture is looked for as edges.png and its world file
    // as edges.pgw: the writer replaces the extension.
    ASSERT_TRUE(DemBmp2Tiff::CopyBooleanArrayTo1bitPng(raster, dem, folder.File(QStringLiteral("edges.tif"))));
    const QString png = folder.File(QStringLiteral("edges.png"));
    const QImage back(png);
    ASSERT_EQ(back.size(), QSize(10, 3));
    EXPECT_EQ(back.depth(), 1);
    EXPECT_EQ(qGray(back.pixel(0, 0)), 0);
    EXPECT_EQ(qGray(back.pixel(1, 0)), 255);
    EXPECT_EQ(qGray(back.pixel(9, 2)), 0);
    EXPECT_TRUE(QFile::exists(folder.File(QStringLiteral("edges.pgw"))));
    const QString pngcheck = QStandardPaths::findExecutable(QStringLiteral("pngcheck"));
    if (!pngcheck.isEmpty()) {
        EXPECT_TRUE(RunTiffTool(pngcheck, {png}).contains(QStringLiteral("10x3, 1-bit")));
    }
}

TEST(DemBmp2Tiff, LayoutsByDepth)
{
    ZelkTest::TTempFolder folder;
    struct Case {
        const char* what;
        QImage image;
        size_t entries;
        // rowBytes is the packed length of a row in the file: 10 bits round up to 2 bytes and 5
        // pixels of 3 bytes make 15, while QImage pads the same rows to 4 and 20 bytes.
        uint32_t samples, rowBytes;
    };
    QImage mono(10, 2, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mono.fill(1);
    QImage rgb(5, 2, QImage::Format_RGB32);
    rgb.fill(qRgb(10, 20, 30));
    const Case cases[] = {
        {"1 bit", mono, 17, 1, 2},
        {"32 bits", rgb, 18, 3, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString tif = folder.File(QString::fromLatin1(c.what) + QStringLiteral(".tif"));
        ASSERT_TRUE(DemBmp2Tiff::WriteGeoTiff(tif, c.image, 1, 0, 0));
        const QByteArray b = ReadTiffFile(tif);
        const std::vector<TDirEntry> dir = Directory(b);
        EXPECT_EQ(dir.size(), c.entries);
        EXPECT_EQ(Find(dir, 277)->Value, c.samples);
        EXPECT_EQ(Find(dir, 279)->Value, c.rowBytes * 2);
        const uint32_t pixels = Find(dir, 273)->Value;
        // RGB32 keeps blue first in memory on a little-endian host, plus a fourth byte, so red,
        // green, blue in the file proves the reordering. In the 1-bit case ten white pixels give
        // ff c0: the six spare bits must be zero.
        if (c.samples == 3)
            EXPECT_EQ(b.mid(int(pixels), 3), QByteArray("\x0a\x14\x1e", 3));
        else
            EXPECT_EQ(b.mid(int(pixels), 2), QByteArray("\xff\xc0", 2));
    }
}

// Widths above 65,535 go into LONG entries, so readers get the true size.
TEST(DemBmp2Tiff, WideImageKeepsItsWidth)
{
    ZelkTest::TTempFolder folder;
    QImage wide(70000, 1, QImage::Format_Indexed8);
    QList<QRgb> greys;
    for (int i = 0; i < 256; ++i)
        greys.push_back(qRgb(i, i, i));
    wide.setColorTable(greys);
    wide.fill(7);
    const QString tif = folder.File(QStringLiteral("wide.tif"));
    ASSERT_TRUE(DemBmp2Tiff::WriteGeoTiff(tif, wide, 1, 0, 0));
    const std::vector<TDirEntry> dir = Directory(ReadTiffFile(tif));
    // Type 4 is LONG and type 3 SHORT. In 16 bits the width would wrap to 70,000 - 65,536 = 4,464;
    // the height of 1 stays a SHORT.
    EXPECT_EQ(Find(dir, 256)->Type, 4);
    EXPECT_EQ(Find(dir, 256)->Value, 70000u);
    EXPECT_EQ(Find(dir, 257)->Type, 3);
    const QString gdalinfo = QStandardPaths::findExecutable(QStringLiteral("gdalinfo"));
    if (!gdalinfo.isEmpty()) {
        EXPECT_TRUE(RunTiffTool(gdalinfo, {tif}).contains(QStringLiteral("Size is 70000, 1")));
    }
}

// An image of a depth the writer has no layout for is a reported failure; the
// file that was there stays.
TEST(DemBmp2Tiff, UnsupportedDepthLeavesTheOldFile)
{
    ZelkTest::TTempFolder folder;
    const QString tif = folder.File(QStringLiteral("old.tif"));
    {
        // The inner block closes the file, which flushes "previous" to disk before the writer is
        // tried on the same name.
        QFile f(tif);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("previous");
    }
    QImage sixteen(4, 4, QImage::Format_RGB16);
    sixteen.fill(0);
    EXPECT_FALSE(DemBmp2Tiff::WriteGeoTiff(tif, sixteen, 1, 0, 0));
    EXPECT_EQ(ReadTiffFile(tif), QByteArray("previous"));
    // A null image has neither size nor depth and must fail in the same way, before the target is
    // touched.
    EXPECT_FALSE(DemBmp2Tiff::WriteGeoTiff(tif, QImage(), 1, 0, 0));
    EXPECT_EQ(ReadTiffFile(tif), QByteArray("previous"));
}

}  // namespace

// The pixels of a grey image go to the file as one block when its rows have
// no padding, row by row when they have: the file holds what the stream
// writer gives either way, pixel for pixel.
TEST(DemBmp2Tiff, FileEqualsTheStreamWithAndWithoutRowPadding)
{
    ZelkTest::TTempFolder folder;
    // 3000 x 3000: the block is written in several pieces; 5 x 3 pads each row.
    for (const int side : {3000, 5}) {
        SCOPED_TRACE(side);
        QImage grey;
        DemBmp2Tiff::Init8bitGrayscaleBmp(grey, side, side == 5 ? 3 : side);
        for (int y = 0; y < grey.height(); ++y)
            for (int x = 0; x < grey.width(); ++x)
                grey.scanLine(y)[x] = uchar((x * 7 + y * 13) % 251);
        const QString tif = folder.File(QStringLiteral("grey%1.tif").arg(side));
        ASSERT_TRUE(DemBmp2Tiff::WriteGeoTiff(tif, grey, 1, 600000, 5200000));
        QByteArray streamed;
        QBuffer buffer(&streamed);
        ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
        QString fault;
        ASSERT_TRUE(DemBmp2Tiff::WriteGeoTiffToStream(buffer, grey, 1, 600000, 5200000, fault));
        const QByteArray written = ReadTiffFile(tif);
        // Comparing sizes first reports two readable numbers; the contents are compared as a bool,
        // so a mismatch does not print some nine million bytes.
        EXPECT_EQ(written.size(), streamed.size());
        EXPECT_TRUE(written == streamed);
        const uint32_t pixels = Find(Directory(written), 273)->Value;
        // Row 1, column 2 of the pattern: (2 * 7 + 1 * 13) % 251 = 27.
        EXPECT_EQ(uint8_t(written[int(pixels) + grey.width() + 2]), 27);
    }
}
