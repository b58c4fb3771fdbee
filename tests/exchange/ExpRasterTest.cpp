// Tests of the raster writers: the files read back pixel for pixel against the
// renderer double, their headers byte by byte, the size limits, Escape, and
// the world files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <QImage>

#include "RasterExportFixture.h"
#include "exchange/ExpWorldFile.h"
#include "coords/Scale.h"
#include "exchange/Export.h"
#include "foundation/FileClass.h"
#include "foundation/StringX.h"
#include "platform/PlatformFile.h"
#include "languages/Strings.h"
#include "render/GraphSys.h"
#include "render/KmdRenderDocument.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"

using namespace ExpGlobal;
using namespace ExportTest;

namespace {

// Reads four bytes, lowest first, so 2C 01 00 00 gives 300. Each byte goes through uint8_t because
// QByteArray holds char, which may be signed: 0xF0 would otherwise widen to a negative number and
// set all the higher bits.
uint32_t U32(const QByteArray& b, int at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t U16(const QByteArray& b, int at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }

const char* Name(int32_t code) {
    switch (code) {
    case efBmp: return "BMP";
    case efPng: return "PNG";
    case efGif: return "GIF";
    default: return "JPEG";
    }
}
// Each name is three letters, a dot and a three-letter extension. The world file test relies on
// that when it cuts names with right(4) and mid(3).
QString FileOf(int32_t code) {
    switch (code) {
    case efBmp: return QStringLiteral("map.bmp");
    case efPng: return QStringLiteral("map.png");
    case efGif: return QStringLiteral("map.gif");
    default: return QStringLiteral("map.jpg");
    }
}

// Pixels of a BMP as stored: rows bottom first, padded.
TRgbPixel BmpPixel(const QByteArray& b, int32_t W, int32_t H, int32_t x, int32_t y) {
    // For a 5 x 3 picture a row takes 16 bytes, so the bottom row (y = 2) starts at 54 and the top
    // row (y = 0) at 54 + 32 = 86. The caller must have checked the size of b first.
    const int at = 54 + int(ExpBmp::BmpRowBytes(W)) * (H - 1 - y) + 3 * x;
    // A BMP stores blue, green, red, so the three bytes are taken in reverse.
    return {uint8_t(b[at + 2]), uint8_t(b[at + 1]), uint8_t(b[at])};
}

}  // namespace

TEST(BmpHeader, HoldsTheTabledBytes) {
    const ExpBmp::TBmpHeader h = ExpBmp::MakeBmpHeader(5, 3, 300);
    // The struct is compared as raw memory, so padding the compiler put between its fields would
    // shift the later ones and fail the table below.
    QByteArray b(reinterpret_cast<const char*>(&h), sizeof h);
    EXPECT_EQ(b.left(2), QByteArray("BM"));
    // Offset, width and expected value of each field, for 5 x 3 pixels at 300 dpi. A row of 15
    // bytes is padded to 16, giving 48 bytes of pixels, and 300 / 0.0254 = 11811.02 pixels per
    // metre is stored as 11811.
    const struct { int at, size; uint32_t value; } fields[] = {
        {2, 4, 54 + 16 * 3}, {6, 4, 0}, {10, 4, 54}, {14, 4, 40}, {18, 4, 5}, {22, 4, 3}, {26, 2, 1}, {28, 2, 24},
        {30, 4, 0}, {34, 4, 16 * 3}, {38, 4, 11811}, {42, 4, 11811}, {46, 4, 0}, {50, 4, 0},
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.at);
        EXPECT_EQ(f.size == 4 ? U32(b, f.at) : U16(b, f.at), f.value);
    }
    // Rows of 3W + 3 with the two low bits cleared.
    const std::pair<int32_t, uint32_t> rows[] = {{1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {32000, 96000}};
    for (const auto& [w, s] : rows)
        EXPECT_EQ(ExpBmp::BmpRowBytes(w), s) << w;
    EXPECT_EQ(ExpBmp::PixelsPerMetre(254), 10000);
}

TEST(RasterExportCore, PixelSizeCutsToHundredthsAndRoundsHalfToEven) {
    // 100 units under a hundredth are dropped; 0.5 pixels round to even.
    EXPECT_EQ(ExpRaster::ExportPixels(10 * PixelUnits + 255, Dpi), 10);
    // The two halves together pin the rule down: rounding half up would turn 2.5 into 3, and
    // cutting would turn 3.5 into 3.
    EXPECT_EQ(ExpRaster::ExportPixels(25 * 256, 254), 2);    // 25 hundredths at 254 dpi: 2.5 pixels
    EXPECT_EQ(ExpRaster::ExportPixels(35 * 256, 254), 4);    // 3.5
    EXPECT_EQ(ExpRaster::ExportPixels(0, 300), 0);
}

TEST_F(TRasterExportFixture, BmpMatchesTheRendererPixelForPixel) {
    struct Case { int32_t W, H; };
    // A width of 1 needs a padding byte in each row, and 32000 is the largest side the BMP writer
    // accepts.
    const Case cases[] = {{1, 1}, {42, 25}, {100, 61}, {43, 26}, {84, 50}, {32000, 2}, {2, 32000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.W << " x " << c.H);
        // The list of drawn tiles grows over successive exports, so it is emptied before each case
        // to let the count below belong to one picture.
        Tiles.clear();
        const QString file = Folder.File(QStringLiteral("map.bmp"));
        ASSERT_TRUE(Export(efBmp, PixelExtent(c.W, c.H), file));
        const QByteArray b = ReadAll(file);
        // Must hold before the pixels are compared, because BmpPixel computes offsets from W and H
        // and a shorter file would be read past its end.
        ASSERT_EQ(b.size(), qsizetype(54 + ExpBmp::BmpRowBytes(c.W) * uint32_t(c.H)));
        EXPECT_EQ(U32(b, 2), uint32_t(b.size()));
        EXPECT_EQ(U32(b, 18), uint32_t(c.W));
        EXPECT_EQ(U32(b, 22), uint32_t(c.H));
        EXPECT_EQ(U32(b, 38), 10000u);
        // Mismatches are counted and checked once, so a broken writer gives one failure per case
        // and not one for each of up to 64000 pixels.
        int bad = 0;
        for (int32_t y = 0; y < c.H; ++y)
            for (int32_t x = 0; x < c.W; ++x)
                bad += !(BmpPixel(b, c.W, c.H, x, y) == FullPattern(x, y));
        EXPECT_EQ(bad, 0);
        // Tiles of half the buffer, strips from the bottom, the topmost strip short.
        const size_t across = size_t((c.W + TileW - 1) / TileW), down = size_t((c.H + TileH - 1) / TileH);
        // Both counts are rounded up, so a partly filled tile at the right or top edge counts as a
        // whole one.
        ASSERT_EQ(Tiles.size(), across * down);
        // The first tile is the left end of the bottom strip. A picture lower than one tile has
        // its top clipped to 0 and its height to H.
        EXPECT_EQ(Tiles.front(), QRect(0, std::max(0, c.H - TileH), std::min(c.W, TileW), std::min(c.H, TileH)));
        EXPECT_EQ(Tiles.back().top(), 0);
        // QRect::right() is left + width - 1, the last column inside the tile, hence the + 1.
        EXPECT_EQ(Tiles.back().right() + 1, c.W);
    }
}

TEST_F(TRasterExportFixture, PngAndGifMatchTheRenderer) {
    struct Case { int32_t W, H; };
    const Case cases[] = {{1, 1}, {100, 61}, {42, 25}, {32000, 1}, {1, 32000}};
    for (int32_t code : {efPng, efGif}) {
        // The comparison below is exact, and a GIF can only hold colours of its palette, so the
        // GIF needs a pattern whose colours come through the palette unchanged. PNG keeps 24-bit
        // colour and can take the full pattern.
        Pattern = code == efGif ? GridPattern : FullPattern;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << Name(code) << " " << c.W << " x " << c.H);
            const QString file = Folder.File(FileOf(code));
            ASSERT_TRUE(Export(code, PixelExtent(c.W, c.H), file));
            const QImage image(file);
            // A file that Qt cannot decode gives a null image of size 0 x 0, so this also catches
            // damaged files before any pixel is asked for.
            ASSERT_EQ(image.size(), QSize(c.W, c.H));
            int bad = 0;
            for (int32_t y = 0; y < c.H; ++y)
                for (int32_t x = 0; x < c.W; ++x) {
                    const QRgb p = image.pixel(x, y);
                    bad += !(TRgbPixel{uint8_t(qRed(p)), uint8_t(qGreen(p)), uint8_t(qBlue(p))} == Pattern(x, y));
                }
            EXPECT_EQ(bad, 0);
        }
    }
}

TEST_F(TRasterExportFixture, JpegFollowsTheRendererWithinATolerance) {
    const QString file = Folder.File(QStringLiteral("map.jpg"));
    ASSERT_TRUE(Export(efJpeg, PixelExtent(100, 61), file));
    const QImage image(file);
    ASSERT_EQ(image.size(), QSize(100, 61));
    // JPEG is lossy, so the absolute differences of all channels are summed instead of looking for
    // equal pixels.
    double error = 0;
    for (int32_t y = 0; y < 61; ++y)
        for (int32_t x = 0; x < 100; ++x) {
            const QRgb p = image.pixel(x, y);
            const TRgbPixel q = FullPattern(x, y);
            error += std::abs(qRed(p) - q.r) + std::abs(qGreen(p) - q.g) + std::abs(qBlue(p) - q.b);
        }
    // The sum covers 100 * 61 * 3 = 18300 samples, so it must stay under 73200. Being a mean, it
    // lets single pixels at sharp edges differ by more than 4.
    EXPECT_LT(error / (100 * 61 * 3), 4.0);
}

TEST_F(TRasterExportFixture, SizeLimitsOfEachWriter) {
    // The limit is the text expected in the message. A null pointer marks a picture with a zero
    // side, which must get the "smaller than one pixel" message under the same help number as the
    // format's upper limit.
    struct Case { int32_t code; int32_t W, H; bool ok; int help; const char* limit; };
    const Case cases[] = {
        {efBmp, 32000, 2, true, 0, ""},           {efBmp, 2, 32000, true, 0, ""},
        {efBmp, 32001, 2, false, 1135, "32000x32000"}, {efBmp, 2, 32001, false, 1135, "32000x32000"},
        {efPng, 32000, 1, true, 0, ""},           {efPng, 1, 32001, false, 1135, "32000x32000"},
        {efGif, 65535, 1, true, 0, ""},           {efGif, 65536, 1, false, 1138, "65535x65535"},
        {efGif, 1, 65536, false, 1138, "65535x65535"},
        {efJpeg, 65500, 1, true, 0, ""},          {efJpeg, 1, 65536, false, 1140, "65535x65535"},
        {efBmp, 0, 5, false, 1135, nullptr},       {efPng, 5, 0, false, 1135, nullptr},
        {efGif, 0, 0, false, 1138, nullptr},       {efJpeg, 5, 0, false, 1140, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << Name(c.code) << " " << c.W << " x " << c.H);
        ZelkTest::ResetBoxes();
        const QString file = Folder.File(FileOf(c.code));
        // Several rows share a file name, so a picture left by an accepted row would make a later
        // refused one look as if it had written a file.
        QFile::remove(file);
        EXPECT_EQ(Export(c.code, PixelExtent(c.W, c.H), file), c.ok);
        EXPECT_EQ(QFile::exists(file), c.ok);
        if (c.ok) {
            EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
            continue;
        }
        // Asserted, not just expected, because the next line takes element 0.
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        const auto& box = ZelkTest::ShownBoxes()[0].Request;
        const QString expected = c.limit ? QStringLiteral("Export size is limited by %1 pixels").arg(c.limit)
                                         : QStringLiteral("smaller than one pixel");
        EXPECT_TRUE(box.Text.contains(expected)) << box.Text.toStdString();
        EXPECT_EQ(box.HelpContext, c.help);
    }
}

TEST_F(TRasterExportFixture, EscapeAfterTileThreeLeavesTheOldFile) {
    for (int32_t code : {efBmp, efPng, efGif, efJpeg}) {
        SCOPED_TRACE(Name(code));
        ZelkTest::ResetBoxes();
        Tiles.clear();
        // The 100 x 61 picture has three tiles across and three down, so stopping at the third
        // leaves work undone in every format. For the GIF this falls within its counting pass,
        // before the writing pass begins.
        AbortAtTile = 3;
        const QString file = Folder.File(FileOf(code));
        {
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("the old picture");
        }
        // Taken after the old picture is in place and before the export, so any file the aborted
        // export leaves behind makes the later comparison fail.
        const QStringList before = FolderFiles();
        EXPECT_FALSE(Export(code, PixelExtent(100, 61), file));
        // Exactly three: the abort is noticed after the tile that raised it, and no fourth tile is
        // drawn.
        EXPECT_EQ(Tiles.size(), 3u);
        EXPECT_EQ(ReadAll(file), QByteArray("the old picture"));
        EXPECT_EQ(FolderFiles(), before);   // nothing half-written beside it, no world file
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, s_ExportAborted);
        EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.HelpContext, 0);
        // Cleared by hand so that the next format does not start with Escape already pressed.
        UserAbort = false;
    }
}

// A failure says which file and why in plain words (no routine names, no
// hidden temporary file), and keeps the old file.
TEST_F(TRasterExportFixture, AFailedWriteIsReportedAndKeepsTheOldFile) {
    // Takes the fault hook away whichever way the test ends. A failed ASSERT returns early, and a
    // hook left in place would go on failing writes in later tests.
    struct TNoHook {
        ~TNoHook() { Platform::SetFileFaultHook({}); }
    } noHook;
    // A failed ASSERT in here leaves only the lambda, so the loops below carry on with the next
    // format. It also needs the lambda to return void.
    auto expectPlainBox = [](const QString& file, int error) {
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        const Platform::TMessageBoxRequest& box = ZelkTest::ShownBoxes()[0].Request;
        EXPECT_EQ(box.HelpContext, 0);
        EXPECT_TRUE(box.Text.contains(file)) << box.Text.toStdString();
        EXPECT_TRUE(box.Text.contains(PlainFileErrorText(error))) << box.Text.toStdString();
        EXPECT_FALSE(box.Text.contains(QStringLiteral(".tmp"))) << box.Text.toStdString();
        EXPECT_FALSE(box.Text.contains(QStringLiteral(".Exp"))) << box.Text.toStdString();
    };
    // A target inside a folder that does not exist cannot be created.
    for (int32_t code : {efBmp, efPng, efGif, efJpeg}) {
        SCOPED_TRACE(Name(code));
        ZelkTest::ResetBoxes();
        // The missing folder is part of the file name, so the message has to show the whole path
        // the user asked for, along with the text for ENOENT.
        const QString file = Folder.File(QStringLiteral("none/") + FileOf(code));
        EXPECT_FALSE(Export(code, PixelExtent(10, 10), file));
        expectPlainBox(file, ENOENT);
    }
    // A full disk midway through the pixels.
    for (int32_t code : {efBmp, efPng, efGif, efJpeg}) {
        SCOPED_TRACE(Name(code));
        ZelkTest::ResetBoxes();
        const QString file = Folder.File(FileOf(code));
        {
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        // Answering a write with 0 stands for a disk that takes no more bytes, which must come out
        // as ENOSPC. Other operations get -1.
        Platform::SetFileFaultHook([](const Platform::TFileFault& f) -> int64_t {
            return f.Op == Platform::TFileFaultOp::Write ? 0 : -1;
        });
        EXPECT_FALSE(Export(code, PixelExtent(100, 61), file));
        // Removed as soon as the export returns, ahead of the checks and the next round's setup.
        Platform::SetFileFaultHook({});
        expectPlainBox(file, ENOSPC);
        EXPECT_EQ(ReadAll(file), QByteArray("old"));
    }
}

TEST_F(TRasterExportFixture, PngChunksReadBackWithZlib) {
    const QString file = Folder.File(QStringLiteral("map.png"));
    ASSERT_TRUE(Export(efPng, PixelExtent(100, 61), file));
    // Walks the chunks independently of Qt: each has a length, a type, the content and a CRC over
    // type and content, 12 + n bytes in all. The IDAT contents are joined before unpacking, since
    // they form one zlib stream however they are split.
    const char* script = R"(
import struct, sys, zlib
b = open(sys.argv[1], 'rb').read()
assert b[:8] == b'\x89PNG\r\n\x1a\n'
i, names, data = 8, [], b''
while i < len(b):
    n, = struct.unpack('>I', b[i:i+4]); t = b[i+4:i+8]; c = b[i+8:i+8+n]
    crc, = struct.unpack('>I', b[i+8+n:i+12+n])
    assert zlib.crc32(t + c) & 0xffffffff == crc, t
    names.append(t.decode())
    if t == b'IHDR': print('IHDR', *struct.unpack('>IIBBBBB', c))
    if t == b'IDAT': data += c
    i += 12 + n
raw = zlib.decompress(data)
print('chunks', names[0], names[-1], 'rows', len(raw) // (1 + 3 * 100), len(raw) % (1 + 3 * 100))
)";
    const QByteArray out = Run(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(script), file});
    // The skip returns from the test, so without python3 the folder check at the end is not made
    // either.
    if (out.isNull())
        GTEST_SKIP() << "python3 is not available";
    // 8 2 means eight bits per sample and true colour. Each unpacked row is a filter byte plus 3 *
    // 100 bytes, 301 in all, so 61 rows with remainder 0 means 18361 bytes, none missing and none
    // extra.
    EXPECT_EQ(out, QByteArray("IHDR 100 61 8 2 0 0 0\nchunks IHDR IEND rows 61 0\n"));
    // Written directly: nothing in the temporary folder or beside it but the picture and its world file.
    EXPECT_EQ(FolderFiles().filter(QStringLiteral("map")), (QStringList{"map.pgw", "map.png"}));
}

TEST_F(TRasterExportFixture, GifBytesAsTabledAndDecodedLikeThePalette) {
    const int32_t W = 100, H = 61;
    const QString file = Folder.File(QStringLiteral("map.gif"));
    ASSERT_TRUE(Export(efGif, PixelExtent(W, H), file));
    // Larger than one tile: a counting pass, then the writing pass.
    EXPECT_EQ(Tiles.size(), 2u * 3 * 3);
    const QByteArray b = ReadAll(file);
    // The fixed offsets below reach up to 791, so a truncated file has to stop the test here.
    ASSERT_GT(b.size(), 800);
    EXPECT_EQ(b.left(6), QByteArray("GIF87a"));
    EXPECT_EQ(U16(b, 6), W);
    EXPECT_EQ(U16(b, 8), H);
    // Binary 1 111 0 111: a global colour table is present, eight bits of colour resolution,
    // unsorted, and 2^(7+1) = 256 entries. That is why 768 palette bytes follow at 13 and the
    // image descriptor starts at 13 + 768 = 781.
    EXPECT_EQ(uint8_t(b[10]), 0xF7);
    EXPECT_EQ(b[11], 0);
    EXPECT_EQ(b[12], 0);
    EXPECT_EQ(b.mid(13, 768), QByteArray(reinterpret_cast<const char*>(ExpGif::Palette()), 768));
    EXPECT_EQ(uint8_t(b[781]), 0x2C);
    EXPECT_EQ(U16(b, 782), 0);
    EXPECT_EQ(U16(b, 784), 0);
    EXPECT_EQ(U16(b, 786), W);
    EXPECT_EQ(U16(b, 788), H);
    // No local colour table and no interlacing, so rows are stored from the top down.
    EXPECT_EQ(b[790], 0);
    // The smallest LZW code size: eight bits, to match 256 palette entries.
    EXPECT_EQ(b[791], 8);
    // Sub-blocks of 255 bytes, a shorter last one, the terminator and the trailer.
    int at = 792, last = 0;
    // Each sub-block is a length byte followed by that many bytes, so the walk jumps by 1 + last
    // until it meets the zero length that ends the data.
    while (at < b.size() && uint8_t(b[at]) != 0) {
        last = uint8_t(b[at]);
        at += 1 + last;
        // Another block follows, so the one just passed was not the last and must be full.
        if (at < b.size() && uint8_t(b[at]) != 0) {
            EXPECT_EQ(last, 255);
        }
    }
    // Depends on the encoded length of this picture not being a multiple of 255, which a change of
    // size or pattern could alter.
    EXPECT_LT(last, 255);
    // The walk stops on the terminator. Only that byte and the trailer may remain.
    EXPECT_EQ(at + 2, b.size());
    EXPECT_EQ(uint8_t(b[b.size() - 1]), 0x3B);

    // ImageMagick's decoding is the palette looked up pixel by pixel.
    const QString raw = Folder.File(QStringLiteral("map.rgb"));
    // The header checks come before this so that they still run where the tool is missing.
    if (Run(QStringLiteral("stream"), {"-map", "rgb", "-storage-type", "char", file, raw}).isNull())
        GTEST_SKIP() << "ImageMagick is not available";
    const QByteArray rgb = ReadAll(raw);
    ASSERT_EQ(rgb.size(), W * H * 3);
    int bad = 0;
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            const TRgbPixel p = FullPattern(x, y);
            // Here the full pattern is used, so the expected colour is the palette entry chosen
            // for the pixel and not the pixel itself.
            const ExpGif::TRgb e = ExpGif::Palette()[ExpGif::PaletteIndex(p.r, p.g, p.b)];
            const int i = 3 * (y * W + x);
            bad += uint8_t(rgb[i]) != e.r || uint8_t(rgb[i + 1]) != e.g || uint8_t(rgb[i + 2]) != e.b;
        }
    EXPECT_EQ(bad, 0);
}

TEST_F(TRasterExportFixture, AGifOfOneTileIsRenderedOnce) {
    ASSERT_TRUE(Export(efGif, PixelExtent(TileW, TileH), Folder.File(QStringLiteral("map.gif"))));
    // One tile serves both counting and writing, whereas the 100 x 61 picture draws its nine tiles
    // twice.
    EXPECT_EQ(Tiles.size(), 1u);
}

TEST_F(TRasterExportFixture, TwoGifExportsGiveTheSamePalette) {
    const QString one = Folder.File(QStringLiteral("one.gif")), two = Folder.File(QStringLiteral("two.gif"));
    ASSERT_TRUE(Export(efGif, PixelExtent(100, 61), one));
    ASSERT_TRUE(Export(efGif, PixelExtent(100, 61), two));
    // Whole files are compared, so the palette, the indexes and the compressed data must all be
    // free of state left by the first export.
    EXPECT_EQ(ReadAll(one), ReadAll(two));
}

TEST_F(TRasterExportFixture, JpegDensityQualityAndWorldFile) {
    const QString file = Folder.File(QStringLiteral("map.jpg"));
    // The last argument asks for the world file: false here, so no map.jgw may appear, and true in
    // the lambda below, after which it must exist.
    ASSERT_TRUE(ExpJpeg::ExpJpegFile(PixelExtent(20, 10), 254, 95, file, false, false, false, false));
    EXPECT_FALSE(QFile::exists(Folder.File(QStringLiteral("map.jgw"))));
    const QByteArray verbose = Run(QStringLiteral("identify"), {QStringLiteral("-verbose"), file});
    // Without the tool only the density check is left out. The rest of the test needs nothing from
    // outside.
    if (!verbose.isNull()) {
        EXPECT_TRUE(verbose.contains("Resolution: 254x254")) << verbose.toStdString();
        EXPECT_TRUE(verbose.contains("Units: PixelsPerInch"));
    }
    // Quality -5 is written as 0, 150 as 100.
    auto bytes = [&file](int32_t quality) {
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(ExpJpeg::ExpJpegFile(PixelExtent(20, 10), 254, quality, file, false, false, false, true));
        return ReadAll(file);
    };
    EXPECT_EQ(bytes(-5), bytes(0));
    EXPECT_EQ(bytes(150), bytes(100));
    // Shows that quality changes the output at all. Without this, a writer that ignored the
    // argument would pass the two checks above.
    EXPECT_NE(bytes(100), bytes(0));
    EXPECT_TRUE(QFile::exists(Folder.File(QStringLiteral("map.jgw"))));
}

TEST_F(TRasterExportFixture, WorldFilesFollowTheExportParameters) {
    // The fields are separated by tabs: w1 asks for a world file and i2.5 sets a pixel size of 2.5
    // map units.
    Kmd->ExportPar = QStringLiteral("TIFF\tw1\ti2.5");
    for (int32_t code : {efBmp, efPng, efGif, efJpeg}) {
        SCOPED_TRACE(Name(code));
        const QString file = Folder.File(FileOf(code));
        ASSERT_TRUE(Export(code, LRect{0, 0, 30 * PixelUnits, 20 * PixelUnits}, file));
        // The four characters of the extension are replaced by the world file's own, derived from
        // them.
        const QString world = file.left(file.size() - 4) + ExpWorldFile::GetRasterWorldFileExtension(file.right(4));
        ASSERT_TRUE(QFile::exists(world));
        const QStringList lines = QString::fromLatin1(ReadAll(world)).split(QStringLiteral("\r\n"));
        ASSERT_GE(lines.size(), 6);
        // The extent's y runs upwards, so its top left corner is at 20 pixels, not at 0.
        const TFPoint corner = Zelk2RealWorld(TPoint{0, 20 * PixelUnits});
        EXPECT_EQ(lines[0], QStringLiteral("2.500000000000"));
        // Negative because picture rows run downwards while the map's y grows upwards.
        EXPECT_EQ(lines[3], QStringLiteral("-2.500000000000"));
        // A world file names the centre of the top left pixel, not its corner: half of 2.5, 1.25,
        // to the right and, on the next line, 1.25 down. Both are written to four decimals, so the
        // expected value is rounded likewise.
        EXPECT_DOUBLE_EQ(lines[4].toDouble(), std::round((corner.x + 1.25) * 10000) / 10000);
        EXPECT_DOUBLE_EQ(lines[5].toDouble(), std::round((corner.y - 1.25) * 10000) / 10000);
        if (code == efBmp) {
            const QByteArray info = Run(QStringLiteral("gdalinfo"), {file});
            if (!info.isNull()) {
                EXPECT_TRUE(info.contains("Pixel Size = (2.500000000000000,-2.500000000000000)")) << info.toStdString();
                EXPECT_TRUE(info.contains("Size is 30, 20"));
            }
        }
    }
    // Without "w" none is written.
    Kmd->ExportPar = QStringLiteral("TIFF\tw0\ti2.5");
    // JPEG is not in this loop: its writer takes the wish for a world file as an argument, tested
    // above.
    for (int32_t code : {efBmp, efPng, efGif}) {
        SCOPED_TRACE(Name(code));
        // A new base name, because the world files of the first loop are still in the folder under
        // "map".
        const QString file = Folder.File(QStringLiteral("bare") + FileOf(code).mid(3));
        ASSERT_TRUE(Export(code, PixelExtent(5, 5), file));
        // None of bare.bmp, bare.png and bare.gif contains a "w", so whatever passes both filters
        // is a world file.
        EXPECT_EQ(FolderFiles().filter(QStringLiteral("bare")).filter(QStringLiteral("w")), QStringList());
    }
}

TEST_F(TRasterExportFixture, TheRealRendererFillsEveryTileWithoutSeams) {
    // Takes out the renderer double, so the tiles are drawn by the real code from the document
    // built below.
    ExpRaster::SetDrawTile(nullptr);
    // The drawer table is global and is changed below, so a copy is kept to put back.
    const Redraw::TObjectDrawers savedDrawers = Redraw::ObjectDrawers;
    TMemoryRenderDocument d;
    d.Colors << QStringLiteral("Cyan\tn1\tc100\tm0\ty0\tk0");
    TRenderSymbol area;
    area.SymNum = 401000;
    area.Otp = otArea;
    area.nColors = 1;
    area.Colors = {1};
    d.Symbols[area.SymNum] = area;
    // The left half of a 100 × 61 pixel extent.
    TZelkObject o;
    o.Sym = area.SymNum;
    o.Otp = otArea;
    // The ring is closed by repeating the first point, which makes five points for four corners.
    const TPoint corners[] = {{0, 0}, {50 * PixelUnits, 0}, {50 * PixelUnits, 61 * PixelUnits}, {0, 61 * PixelUnits},
                              {0, 0}};
    for (int i = 0; i < 5; ++i)
        o.Poly[size_t(i)] = corners[i];
    o.nItem = 5;
    d.AddObject(o);
    // A plain fill of the current object replaces the area drawer, so the result depends on tiling
    // and clipping and not on symbol details.
    Redraw::ObjectDrawers.DrawAreaObject = [](TRenderDocument&, int32_t) {
        GraphSys::FillPoly(CurObject.Poly, int32_t(CurObject.nItem), true);
    };
    TRenderDocument* savedDocument = CurrentRenderDocument;
    CurrentRenderDocument = &d;
    const QString file = Folder.File(QStringLiteral("real.bmp"));
    // The result is kept and asserted only after both globals are restored. A failed ASSERT here
    // would return with CurrentRenderDocument pointing at the local d.
    const bool ok = Export(efBmp, PixelExtent(100, 61), file);
    CurrentRenderDocument = savedDocument;
    Redraw::ObjectDrawers = savedDrawers;
    ASSERT_TRUE(ok);
    const QByteArray b = ReadAll(file);
    int wrong = 0;
    for (int32_t y = 0; y < 61; ++y)
        for (int32_t x = 0; x < 100; ++x) {
            if (x == 49 || x == 50)
                continue;   // the edge may be either
            const TRgbPixel p = BmpPixel(b, 100, 61, x, y);
            // Loose bounds, since the exact RGB of 100 % cyan depends on the colour conversion.
            // The background must be pure white.
            const bool cyan = p.r < 64 && p.g > 128 && p.b > 192;
            const bool white = p.r == 255 && p.g == 255 && p.b == 255;
            // A tile left blank or shifted by a pixel shows up in the left half, where each pixel
            // has to be cyan across the tile borders.
            wrong += x < 49 ? !cyan : !white;
        }
    EXPECT_EQ(wrong, 0);
}

// Every raster export draws the current map, whichever window painted last:
// another map's document, or none at all, is not what the file shows.
TEST_F(TRasterExportFixture, EachExportDrawsItsOwnMapWhateverWasPaintedLast) {
    const QString otherName = Folder.File(QStringLiteral("other.kmd"));
    ASSERT_TRUE(WriteNewMapFile(otherName, false));
    TKmd* other = nullptr;
    ASSERT_TRUE(OpenKmd(otherName, otherName, false, false, other, true));
    TKmdRenderDocument otherDocument(*other);
    std::vector<bool> drawn;   // each tile: drawn from the current map
    ExpRaster::SetDrawTile([&](const QRect&, bool) {
        // The cast gives null both for no document and for one of another type, so either counts
        // as not drawn from the current map.
        const auto* k = dynamic_cast<const TKmdRenderDocument*>(CurrentRenderDocument);
        drawn.push_back(k && k->Shows(*Kmd));
        ASSERT_TRUE(GetRasterBuf(0, 0));
    });
    TRenderDocument* const saved = CurrentRenderDocument;
    // The casts give both entries one type, which the braced list needs. The null entry stands for
    // a program that has not painted yet.
    for (TRenderDocument* painted : {static_cast<TRenderDocument*>(&otherDocument), static_cast<TRenderDocument*>(nullptr)}) {
        for (int32_t code : {efBmp, efPng, efGif, efJpeg}) {
            SCOPED_TRACE(std::string(Name(code)) + (painted ? " after another map" : " before any paint"));
            drawn.clear();
            CurrentRenderDocument = painted;
            EXPECT_TRUE(Export(code, PixelExtent(10, 10), Folder.File(FileOf(code))));
            // The export may switch documents while it draws but must put back the one it found,
            // even when that was null.
            EXPECT_EQ(CurrentRenderDocument, painted);
            // With no tiles drawn, the count of wrong ones below would be 0 and prove nothing.
            ASSERT_FALSE(drawn.empty());
            EXPECT_EQ(std::count(drawn.begin(), drawn.end(), false), 0);
        }
    }
    // Put back before otherDocument goes out of scope, so that the global does not outlive what it
    // points to.
    CurrentRenderDocument = saved;
    ReleaseMap(other);
}
