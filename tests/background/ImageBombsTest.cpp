// Pictures whose headers declare far more pixels than their bodies hold, or
// more than a background map may have: refused before the raster is made,
// with one box that says why in a sentence, and without the memory.
#include <gtest/gtest.h>

#include <jpeglib.h>
#include <tiffio.h>
#include <zlib.h>

#include <QFile>
#include <QRegularExpression>

#include "BackgroundMapFixture.h"
#include "background/Bmp.h"
#include "background/Gif.h"
#include "background/Png.h"
#include "background/RasterInput.h"
#include "background/Tiff.h"
#include "background/ZelkJpeg.h"
#include "support/TestSupport.h"

using namespace BgTest;

namespace {

void Le16(QByteArray& b, uint16_t v) {
    b += char(v & 0xFF);
    b += char(v >> 8);
}

// A grey PNG header of w × h over an empty zlib stream: 65 bytes whatever it declares.
QByteArray PngOf(uint32_t w, uint32_t h) {
    QByteArray ihdr;
    Be32(ihdr, w);
    Be32(ihdr, h);
    ihdr += QByteArray("\x08\x00\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr) +
           PngChunk("IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + PngChunk("IEND", {});
}

// A GIF of one w × h frame whose data is a clear code and the end: 35 bytes.
QByteArray GifOf(uint16_t w, uint16_t h) {
    QByteArray b("GIF89a");
    Le16(b, w);
    Le16(b, h);
    b += QByteArray("\x80\x00\x00", 3);                     // a table of two colours
    b += QByteArray("\x00\x00\x00\xff\xff\xff", 6);
    b += ',';
    Le16(b, 0);
    Le16(b, 0);
    Le16(b, w);
    Le16(b, h);
    b += '\0';
    b += QByteArray("\x02\x02\x4c\x01\x00", 5);             // code size 2, clear and end
    b += ';';
    return b;
}

// A real 16 × 16 grey JPEG whose frame header then declares w × h.
QByteArray JpegOf(uint16_t w, uint16_t h) {
    jpeg_compress_struct c{};
    jpeg_error_mgr e{};
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = 16;
    c.image_height = 16;
    c.input_components = 1;
    c.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(16, 128);
    while (c.next_scanline < c.image_height) {
        JSAMPROW r[1] = {row.data()};
        jpeg_write_scanlines(&c, r, 1);
    }
    jpeg_finish_compress(&c);
    QByteArray b(reinterpret_cast<const char*>(mem), qsizetype(size));
    jpeg_destroy_compress(&c);
    std::free(mem);
    const qsizetype sof = b.indexOf(QByteArray("\xff\xc0", 2));
    if (sof >= 0) {
        b[sof + 5] = char(h >> 8);
        b[sof + 6] = char(h & 0xFF);
        b[sof + 7] = char(w >> 8);
        b[sof + 8] = char(w & 0xFF);
    }
    return b;
}

// An uncompressed grey TIFF of w × h in one strip whose bytes are only body bytes.
bool WriteTiffOf(const QString& file, uint32_t w, uint32_t h, tmsize_t body) {
    TIFF* t = TIFFOpen(file.toUtf8().constData(), "w");
    if (!t)
        return false;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, h);
    std::vector<uint8_t> bytes(size_t(body), 7);
    const bool ok = TIFFWriteRawStrip(t, 0, bytes.data(), body) == body;
    TIFFClose(t);
    return ok;
}

enum class TFormat { Png, Gif, Bmp, Jpeg, Tiff };

class ImageBombs : public TBackgroundMapTest {
protected:
    bool Load(TFormat format, const QString& file) {
        TRaster raster;
        CurrentRaster = &raster;
        QString record = file;
        bool ok = false;
        switch (format) {
        case TFormat::Png: ok = Png::LoadPngBackgroundMap(record, file, BackgroundMapOptions::lmReload); break;
        case TFormat::Gif: ok = Gif::LoadGifBackgroundMap(record, file, BackgroundMapOptions::lmReload); break;
        case TFormat::Bmp: ok = Bmp::LoadBmpBackgroundMap(record, file, BackgroundMapOptions::lmReload); break;
        case TFormat::Jpeg: ok = ZelkJpeg::LoadJpegBackgroundMap(record, file, BackgroundMapOptions::lmReload); break;
        case TFormat::Tiff: ok = Tiff::LoadTiffBackgroundMap(record, file, BackgroundMapOptions::lmReload, false); break;
        }
        CurrentRaster = nullptr;
        return ok;
    }
};

// "A sentence that names the file": no routine or unit name (Name.Name),
// no "Internal error", and a full stop at its end.
void ExpectSentence(const QString& box, const QString& file) {
    EXPECT_TRUE(box.contains(file)) << box.toStdString();
    EXPECT_FALSE(box.contains(QRegularExpression(QStringLiteral("\\b[A-Z][A-Za-z]+\\.[A-Z][A-Za-z]+")))) << box.toStdString();
    EXPECT_FALSE(box.contains(QStringLiteral("Internal error"))) << box.toStdString();
    EXPECT_TRUE(box.trimmed().endsWith(QLatin1Char('.'))) << box.toStdString();
}

}  // namespace

// Each bound just inside and just outside: the declared pixels against what
// the body can give (deflate 1,032 bytes a byte, LZW 4,096 pixels a 12-bit
// code, Huffman one bit a block of 64, an uncompressed strip one byte a
// pixel, BMP rows to the last one) and against the raster limit.
TEST_F(ImageBombs, DeclaredSizesPastTheBodyOrTheLimitAreRefusedInASentence) {
    // The PNG body is 65 bytes: 65 × 1,032 + 65,536 = 132,616 pixels.
    ASSERT_EQ(PngOf(1000, 1).size(), 65);
    // The GIF frame's body is the 5 bytes after its code size: 5 × 4,096 × 8 / 12 + 65,536 = 79,189.
    ASSERT_EQ(GifOf(1, 1).size(), 35);
    TBmpSpec bmp;
    bmp.Width = 10;
    bmp.Height = 10;
    bmp.Rows.assign(10, std::vector<uint8_t>(30, 5));
    const QByteArray wholeBmp = MakeBmp(bmp);
    struct TCase {
        const char* Name;
        TFormat Format;
        QByteArray Bytes;
        const char* Refusal;   // a part of the sentence; nullptr: not refused by its size
    };
    const TCase cases[] = {
        {"inside.png", TFormat::Png, PngOf(1000, 132), nullptr},
        {"outside.png", TFormat::Png, PngOf(1000, 133), "holds only 65 bytes, too little"},
        {"inside.gif", TFormat::Gif, GifOf(1000, 79), nullptr},
        {"outside.gif", TFormat::Gif, GifOf(1000, 80), "too little"},
        {"limit.gif", TFormat::Gif, GifOf(32768, 32768), "too little"},
        {"past-limit.gif", TFormat::Gif, GifOf(65535, 65535), "at most 1,073 million pixels"},
        // The last row's 2 bytes of padding may be missing, not a byte of the row.
        {"whole.bmp", TFormat::Bmp, wholeBmp.left(wholeBmp.size() - 2), nullptr},
        {"short.bmp", TFormat::Bmp, wholeBmp.left(wholeBmp.size() - 3), "ends before its last row"},
        {"huge.bmp", TFormat::Bmp, {}, "at most 1,073 million pixels"},
        {"huge.jpg", TFormat::Jpeg, JpegOf(30000, 30000), "too little"},
        {"past-limit.png", TFormat::Png, PngOf(32768, 32769), "at most 1,073 million pixels"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QByteArray bytes = c.Bytes;
        if (bytes.isEmpty()) {   // a 24-bit BMP declaring 100,000² over one row
            TBmpSpec s;
            s.Width = 4;
            s.Height = 1;
            s.Rows.assign(1, std::vector<uint8_t>(12, 1));
            bytes = MakeBmp(s);
            Put32(bytes, 18, 100000);
            Put32(bytes, 22, 100000);
        }
        const QString file = MakeFile(QString::fromLatin1(c.Name), bytes);
        ZelkTest::ResetBoxes();
        const bool loaded = Load(c.Format, file);
        QStringList boxes;
        for (const auto& b : ZelkTest::ShownBoxes())
            boxes << b.Request.Text;
        if (!c.Refusal) {
            EXPECT_FALSE(boxes.join(QLatin1Char('|')).contains(QStringLiteral("too little"))) << boxes.join('|').toStdString();
            if (c.Format == TFormat::Bmp) {
                EXPECT_TRUE(loaded);
            }
            continue;
        }
        EXPECT_FALSE(loaded);
        ASSERT_EQ(boxes.size(), 1) << boxes.join('|').toStdString();
        EXPECT_TRUE(boxes[0].contains(QString::fromUtf8(c.Refusal))) << boxes[0].toStdString();
        ExpectSentence(boxes[0], QString::fromLatin1(c.Name));
        if (!ZelkTest::Sanitized()) {
            // Refused from the header: nothing near the declared raster is taken.
            const int64_t growth = ZelkTest::PeakGrowth([&] { Load(c.Format, file); });
            EXPECT_GE(growth, 0);
            EXPECT_LT(growth, int64_t(32) << 20) << growth;
        }
    }
}

// A TIFF strip that declares 30,000² pixels over 4 KB, and one just holding its rows.
TEST_F(ImageBombs, ATiffStripMustHoldItsRows) {
    struct TCase { uint32_t Width, Height; tmsize_t Body; bool Refused; };
    for (const TCase c : {TCase{64, 64, 64 * 64, false}, TCase{30000, 30000, 4096, true}}) {
        SCOPED_TRACE(c.Width);
        const QString file = Folder.File(QStringLiteral("strip%1.tif").arg(c.Width));
        ASSERT_TRUE(WriteTiffOf(file, c.Width, c.Height, c.Body));
        ZelkTest::ResetBoxes();
        const bool loaded = Load(TFormat::Tiff, file);
        EXPECT_EQ(loaded, !c.Refused);
        if (!c.Refused)
            continue;
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        const QString box = ZelkTest::ShownBoxes()[0].Request.Text;
        EXPECT_TRUE(box.contains(QStringLiteral("too little"))) << box.toStdString();
        ExpectSentence(box, QFileInfo(file).fileName());
        if (!ZelkTest::Sanitized()) {
            const int64_t growth = ZelkTest::PeakGrowth([&] { Load(TFormat::Tiff, file); });
            EXPECT_GE(growth, 0);
            EXPECT_LT(growth, int64_t(32) << 20) << growth;
        }
    }
}

// The measure itself sees memory that is taken and touched.
TEST(ImageBombsMeasure, PeakGrowthSeesAnAllocation) {
    if (ZelkTest::Sanitized())
        GTEST_SKIP() << "the sanitizer's own memory hides the growth";
    const int64_t growth = ZelkTest::PeakGrowth([] {
        std::vector<char> block(size_t(64) << 20);
        for (size_t i = 0; i < block.size(); i += 4096)
            block[i] = char(i);
        [[maybe_unused]] volatile char keep = block[block.size() / 2];
    });
    EXPECT_GE(growth, int64_t(60) << 20);
}
