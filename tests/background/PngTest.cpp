/*
 * Encodes small PNG images in memory with libpng, stores them as files and loads them through
 * Png::LoadPngBackgroundMap, then compares size, depth, pixels, record fields and message boxes
 * with what was put in. TPngSpec describes an image, Solid fills one with a single pixel value and
 * MakePng turns it into bytes. PngTest::Load points the shared CurrentRaster at the test's own
 * raster for the length of one call. Boxes are recorded in ZelkTest, so a test that loads several
 * files clears them before it counts.
 */
#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <QProcess>
#include <QStandardPaths>

#include "BackgroundMapFixture.h"
#include "background/Png.h"
#include "foundation/Compress.h"
#include "support/TestSupport.h"

using namespace BgTest;

namespace {

// A PNG written by libpng from samples made here (16-bit samples big-endian).
struct TPngSpec {
    int Width = 1, Height = 1;
    int ColorType = PNG_COLOR_TYPE_RGB;
    int Depth = 8;
    bool Interlace = false;
    std::vector<png_color> Palette;
    std::vector<uint8_t> Trns;           // alpha per palette entry
    // One entry per image row, packed as libpng stores it. MakePng hands over bare pointers, so
    // there must be Height rows, each holding at least a full row of bytes; libpng cannot check
    // either.
    std::vector<std::vector<uint8_t>> Rows;
};

// libpng calls this for each piece of output. The io pointer is the QByteArray that MakePng
// registered, so the pieces join up in writing order.
void PngWriteToBytes(png_structp png, png_bytep data, size_t n) {
    static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), qsizetype(n));
}
// A null flush function would make libpng fall back to its stdio flush, which takes the io pointer
// for a FILE; here it is a QByteArray.
void FlushNothing(png_structp) {}

QByteArray MakePng(const TPngSpec& s) {
    QByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, PngWriteToBytes, FlushNothing);
    // The header goes in first because libpng checks the palette length against the colour type
    // and depth given here.
    png_set_IHDR(png, info, png_uint_32(s.Width), png_uint_32(s.Height), s.Depth, s.ColorType,
                 s.Interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!s.Palette.empty())
        png_set_PLTE(png, info, s.Palette.data(), int(s.Palette.size()));
    if (!s.Trns.empty())
        png_set_tRNS(png, info, s.Trns.data(), int(s.Trns.size()), nullptr);
    // Writes all chunks that come before the pixel data, so the palette and the transparency have
    // to be set by now.
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    for (const auto& r : s.Rows)
        rows.push_back(const_cast<png_bytep>(r.data()));
    // Given all rows at once, libpng runs the seven Adam7 passes itself. An interlaced spec
    // therefore needs the same full rows as a plain one.
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// width × height of one RGB(A) colour.
TPngSpec Solid(int w, int h, int colorType, int depth, std::vector<uint8_t> pixel) {
    TPngSpec s;
    s.Width = w;
    s.Height = h;
    s.ColorType = colorType;
    s.Depth = depth;
    for (int y = 0; y < h; ++y) {
        // The byte group in pixel is repeated w times whatever the depth. Below 8 bits the row
        // comes out longer than needed and libpng reads just the packed part: 9 pixels of 1 bit
        // use 2 of the 18 bytes.
        std::vector<uint8_t> row;
        for (int x = 0; x < w; ++x)
            row.insert(row.end(), pixel.begin(), pixel.end());
        s.Rows.push_back(row);
    }
    return s;
}

// Lays colour c with alpha a on white in integers; the division cuts. For c = 30, a = 128: 225 *
// 128 / 255 = 112, giving 143. Alpha 255 gives c back and alpha 0 gives 255.
uint8_t OnWhite(int c, int a) { return uint8_t(255 - (255 - c) * a / 255); }

class PngTest : public TBackgroundMapTest {
protected:
    // record is read and written by the loader, so a test that wants to see added fields passes
    // its own. Without one, or with an empty one, the file path serves as the record.
    bool Load(const QByteArray& bytes, TRaster& raster, QString name = QStringLiteral("a.png"), QString* record = nullptr) {
        const QString file = MakeFile(name, bytes);
        CurrentRaster = &raster;
        QString own = file;
        QString& r = record ? *record : own;
        if (r.isEmpty())
            r = file;
        const bool ok = Png::LoadPngBackgroundMap(r, file, BackgroundMapOptions::lmReload);
        // The raster belongs to the caller and usually dies with the test body, so the shared
        // pointer must not outlive this call.
        CurrentRaster = nullptr;
        return ok;
    }
};

}

TEST_F(PngTest, EveryKindBecomesTwentyFourBitsOnWhite) {
    TPngSpec palette;
    palette.Width = 3;
    palette.Height = 1;
    palette.ColorType = PNG_COLOR_TYPE_PALETTE;
    palette.Palette = {{200, 10, 20}, {0, 0, 0}, {30, 60, 90}};
    // Entry 1 is black but fully clear, so a reader that ignored alpha would show black where
    // white is expected.
    palette.Trns = {255, 0, 128};
    palette.Rows = {{0, 1, 2}};
    TPngSpec rgb = Solid(2, 2, PNG_COLOR_TYPE_RGB, 8, {10, 20, 30});
    // Samples are 0x12FF, 0x3400 and 0x5680. Keeping the high byte gives 0x12 for the first one,
    // while rounding would give 0x13, so this value tells the two apart.
    TPngSpec deep = Solid(2, 1, PNG_COLOR_TYPE_RGB, 16, {0x12, 0xFF, 0x34, 0x00, 0x56, 0x80});
    TPngSpec rgba = Solid(2, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8, {0, 100, 200, 128});
    TPngSpec grey = Solid(3, 2, PNG_COLOR_TYPE_GRAY, 8, {77});
    TPngSpec greyAlpha = Solid(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {40, 51});
    // Nine 1-bits need two bytes, 0xFF and the top bit of 0x80; all nine pixels are white.
    TPngSpec grey1 = Solid(9, 1, PNG_COLOR_TYPE_GRAY, 1, {0xFF, 0x80});
    // Larger than the 8 × 8 Adam7 pattern in both directions, so the passes have to carry on past
    // the first block.
    TPngSpec interlaced = Solid(11, 9, PNG_COLOR_TYPE_RGB_ALPHA, 8, {5, 6, 7, 255});
    interlaced.Interlace = true;
    TPngSpec interlacedRgb = Solid(10, 10, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3});
    interlacedRgb.Interlace = true;
    struct Case {
        const char* What;
        TPngSpec Spec;
        std::vector<uint8_t> FirstPixels;   // red, green, blue
    } cases[] = {
        {"palette with tRNS: clear entry is white, half is laid on white", palette,
         {200, 10, 20, 255, 255, 255, OnWhite(30, 128), OnWhite(60, 128), OnWhite(90, 128)}},
        {"8-bit RGB copied", rgb, {10, 20, 30, 10, 20, 30}},
        {"16-bit RGB cut to 8", deep, {0x12, 0x34, 0x56}},
        {"RGBA by the integer formula", rgba, {OnWhite(0, 128), OnWhite(100, 128), OnWhite(200, 128)}},
        {"grey", grey, {77, 77, 77}},
        {"grey with alpha", greyAlpha, {OnWhite(40, 51), OnWhite(40, 51), OnWhite(40, 51)}},
        {"1-bit grey", grey1, std::vector<uint8_t>(27, 255)},
        {"interlaced RGBA", interlaced, {5, 6, 7, 5, 6, 7}},
        {"interlaced RGB", interlacedRgb, {1, 2, 3, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TRaster r;
        ASSERT_TRUE(Load(MakePng(c.Spec), r));
        EXPECT_EQ(r.BitCount, 24);
        EXPECT_EQ(r.Width, c.Spec.Width);
        EXPECT_EQ(r.Height, c.Spec.Height);
        const std::vector<uint8_t> got = RasterRgb(r);
        // Compares just the leading pixels listed in the case; the size check after it covers the
        // rest of the image.
        EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.begin() + int(c.FirstPixels.size())), c.FirstPixels);
        // The last pixel is decoded too.
        EXPECT_EQ(got.size(), size_t(c.Spec.Width * c.Spec.Height * 3));
    }
}

TEST_F(PngTest, AgreesWithImageMagickFixtures) {
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty())
        GTEST_SKIP() << "ImageMagick missing";
    struct Case {
        const char* What;
        QStringList Make;
    } cases[] = {
        {"16-bit gradient", {"-size", "9x7", "gradient:#102030-#f0e0d0", "-depth", "16"}},
        {"palette", {"-size", "8x5", "gradient:red-blue", "-colors", "8", "-type", "Palette"}},
        {"interlaced", {"-size", "13x11", "gradient:yellow-green", "-interlace", "PNG"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const QString file = Folder.File(QStringLiteral("im%1.png").arg(n++));
        QProcess p;
        p.start(convert, c.Make + QStringList{file});
        ASSERT_TRUE(p.waitForFinished(ZelkTest::WaitMs) && p.exitCode() == 0);
        QProcess rgb;
        // The second run turns the same file into bare 8-bit RGB bytes on standard output, the
        // reference for our own decoding.
        rgb.start(convert, {file, QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("rgb:-")});
        ASSERT_TRUE(rgb.waitForFinished(ZelkTest::WaitMs) && rgb.exitCode() == 0);
        const QByteArray expected = rgb.readAllStandardOutput();
        TRaster r;
        // The file is already on disk, so this repeats what Load does around the call without
        // writing a new file.
        CurrentRaster = &r;
        QString record = file;
        ASSERT_TRUE(Png::LoadPngBackgroundMap(record, file, BackgroundMapOptions::lmReload));
        CurrentRaster = nullptr;
        const std::vector<uint8_t> ours = RasterRgb(r);
        // The lengths must agree before the loop indexes both buffers with one counter.
        ASSERT_EQ(int(ours.size()), expected.size());
        // ImageMagick rounds 16 bits to 8, we cut: one step apart at most.
        for (size_t i = 0; i < ours.size(); ++i)
            ASSERT_LE(std::abs(int(ours[i]) - int(uint8_t(expected[qsizetype(i)]))), 1) << i;
    }
}

TEST_F(PngTest, AJpegNamedPngShowsItsFirstBytes) {
    // The length is given because the data holds zero bytes, at which a plain C string would end.
    QByteArray jpeg("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11);
    TRaster r;
    EXPECT_FALSE(Load(jpeg + QByteArray(100, '\0'), r));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    const auto& box = ZelkTest::ShownBoxes()[0].Request;
    // The box shows exactly eight bytes, the length of a PNG signature, including the zero byte in
    // fifth place.
    EXPECT_EQ(box.Text, QStringLiteral("Invalid PNG signature: ") + QString::fromLatin1("\xFF\xD8\xFF\xE0\x00\x10JF", 8));
    EXPECT_EQ(box.HelpContext, 1296);
    EXPECT_FALSE(r.Bits);
}

TEST_F(PngTest, DamagedFilesLoadNothing) {
    const QByteArray good = MakePng(Solid(40, 40, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3}));
    QByteArray badCrc = good;
    // The signature takes 8 bytes, then the header chunk has 4 of length, 4 of type and 13 of
    // data. Its checksum is at 29 to 32, so byte 30 spoils the checksum and leaves the declared
    // size intact.
    badCrc[30] = char(badCrc[30] ^ 0x55);
    struct Case {
        const char* What;
        QByteArray Bytes;
    } cases[] = {
        {"cut in the header", good.left(20)},
        {"cut in the data", good.left(good.size() / 2)},
        {"header damaged", badCrc},
        {"signature only", good.left(8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TRaster r;
        EXPECT_FALSE(Load(c.Bytes, r));
        EXPECT_FALSE(r.Bits);
    }
}

// A header declaring 20,000 × 20,000 pixels over a few bytes: refused by its
// declared size before any raster is made, with a box; a small image just
// inside the bound reads.
TEST_F(PngTest, ADeclaredSizePastTheBoundIsRefusedAtOnce) {
    // Width, height, then depth 8, colour type 2 (RGB) and three zero bytes. At 3 bytes a pixel
    // this declares 1,200,000,000 bytes.
    QByteArray ihdr;
    Be32(ihdr, 20000);
    Be32(ihdr, 20000);
    ihdr += QByteArray("\x08\x02\x00\x00\x00", 5);
    const QByteArray huge = QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr) +
                            PngChunk("IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) +
                            PngChunk("IEND", {});
    // The ceiling is shared by the whole program, so the old value is kept and put back at the
    // end.
    const int64_t saved = Compress::ExpansionCeiling;
    // 256 MB, well below the 1.2 billion bytes declared.
    Compress::ExpansionCeiling = int64_t(256) << 20;
    TRaster r;
    ZelkTest::ResetBoxes();
    EXPECT_FALSE(Load(huge, r, QStringLiteral("huge.png")));
    EXPECT_FALSE(r.Bits);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    const QString box = ZelkTest::ShownBoxes().back().Request.Text;
    EXPECT_TRUE(box.contains(QStringLiteral("huge.png")) && box.contains(QStringLiteral("20,000 × 20,000")) &&
                box.contains(QStringLiteral("too little")))
        << box.toStdString();

    const QByteArray small = MakePng(Solid(64, 64, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3}));
    // Exactly the 12,288 bytes the image needs: the bound itself is still allowed. Rows are 192
    // bytes, a multiple of four, so padding to four bytes would not change the sum.
    Compress::ExpansionCeiling = 64 * 64 * 3;
    TRaster inside;
    EXPECT_TRUE(Load(small, inside));
    // One byte less is refused. The box then names 12 KB twice, because 12,287 bytes also round to
    // 12 KB.
    Compress::ExpansionCeiling = 64 * 64 * 3 - 1;
    TRaster outside;
    ZelkTest::ResetBoxes();
    EXPECT_FALSE(Load(small, outside));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes().back().Request.Text.contains(QStringLiteral("needs 12 KB of memory, but only 12 KB")))
        << ZelkTest::ShownBoxes().back().Request.Text.toStdString();
    Compress::ExpansionCeiling = saved;
    ZelkTest::ResetBoxes();
}

TEST_F(PngTest, SketchImagesAreMarked) {
    struct Case {
        const char* What;
        const char* Name;
        uint8_t Blue;
        bool Sketch;
    } cases[] = {
        {"sketch name, blue 253", "map_Sketch-1.png", 253, true},
        {"sketch name, blue 252", "map_Sketch-2.png", 252, false},
        {"plain name, blue 253", "map.png", 253, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TRaster r;
        // The field f is added to this record by the loader, so it is passed in by pointer and
        // looked at afterwards.
        QString record = QString::fromLatin1(c.Name) + QStringLiteral("\ts1");
        ASSERT_TRUE(Load(MakePng(Solid(2, 2, PNG_COLOR_TYPE_RGB, 8, {9, 9, c.Blue})), r, QString::fromLatin1(c.Name),
                         &record));
        // Both conditions are needed: the name alone (blue 252) and the blue value alone (plain
        // name) leave the record unmarked.
        EXPECT_EQ(HasField(record, QLatin1Char('f')), c.Sketch);
    }
}

TEST_F(PngTest, LoadsAsABackgroundMapAndStopsAtEscape) {
    TKmd* kmd = MakeMap(QStringLiteral("map.kmd"));
    ASSERT_TRUE(kmd);
    const QString file = MakeFile(QStringLiteral("bg.png"), MakePng(Solid(3, 40, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3})));
    // The general loader gets a bare file name, while the cache is asked for the full path below.
    QString record = QStringLiteral("bg.png\ts1");
    ASSERT_TRUE(BackgroundMapOptions::LoadBackgroundMap(*kmd, record, BackgroundMapOptions::lmReload));
    ASSERT_TRUE(Cached(file));
    EXPECT_EQ(Cached(file)->BitCount, 24);
    BackgroundMapOptions::UnloadBackgroundMap(*kmd, record);
    ExpectEscapeQuestionAnswers(20, [&](TRaster& raster) {
        CurrentRaster = &raster;
        // A new copy for each call, since loading may change the record.
        QString r = file;
        const bool ok = Png::LoadPngBackgroundMap(r, file, BackgroundMapOptions::lmReload);
        CurrentRaster = nullptr;
        return ok;
    });
}
