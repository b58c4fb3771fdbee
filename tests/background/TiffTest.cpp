/*
 * Writes TIFF files with known pixels and tags, loads them through Tiff::LoadTiffBackgroundMap and
 * compares the raster, the record, the georeference and the boxes shown. Each TBase maker returns
 * a file description together with the colours it must show; WriteTiff stores it and tiffcp, where
 * installed, converts it to other compressions and layouts. TiffReader::Load lends the caller's
 * raster to the shared CurrentRaster for one call. Placement results arrive in
 * GeorefRaster::Georef, which is cleared between loads so that an old value cannot pass for a new
 * one.
 */
#include <gtest/gtest.h>

#include <tiffio.h>

#include <cmath>
#include <QProcess>
#include <QStandardPaths>

#include "BackgroundMapFixture.h"
#include "background/Tiff.h"
#include "coords/CooSys.h"
#include "coords/CooTransformation.h"
#include "document/LongWork.h"
#include "support/TestSupport.h"

using namespace BgTest;

namespace {

// A TIFF written by libtiff from pixels made here.
struct TTiffSpec {
    uint32_t Width = 1, Height = 1;
    uint16_t Bits = 8, Samples = 1, Photometric = PHOTOMETRIC_MINISBLACK;
    uint16_t Compression = COMPRESSION_NONE;
    // Two rows a strip give the odd image heights used here a shorter last strip.
    uint32_t RowsPerStrip = 2;
    // 0 leaves the tag out of the file.
    uint16_t SampleFormat = 0;
    std::vector<uint16_t> ColorMap;     // red entries, then green, then blue
    std::vector<uint16_t> Extra;        // ExtraSamples
    std::vector<uint8_t> Pixels;        // rows of (Width × Bits × Samples + 7) / 8 bytes
    // Called after the basic tags and before any pixel is written.
    std::function<void(TIFF*)> Tags;    // more tags
    // Passed straight to TIFFOpen; "w8" makes a BigTIFF.
    const char* Mode = "w";
};

// Rows are filled up to whole bytes: 13 pixels of 1 bit take 2 bytes, 7 pixels of 4 bits take 4.
// The cast keeps the product out of 32 bits.
int64_t RowBytes(const TTiffSpec& s) { return (int64_t(s.Width) * s.Bits * s.Samples + 7) / 8; }

bool WriteTiff(const QString& file, const TTiffSpec& s) {
    // Done before the file is opened, because libtiff refuses to set a tag that the open file does
    // not know.
    Tiff::InstallGeoTiffTags();
    TIFF* t = TIFFOpen(file.toUtf8().constData(), s.Mode);
    if (!t)
        return false;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, s.Width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, s.Height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, s.Bits);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, s.Samples);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, s.Photometric);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, s.Compression);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, s.RowsPerStrip);
    if (s.SampleFormat)
        TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, s.SampleFormat);
    // The three colour planes lie one after the other in one vector, so its length must be three
    // times the number of colours, 48 for 4 bits and 768 for 8.
    if (!s.ColorMap.empty()) {
        const size_t n = s.ColorMap.size() / 3;
        TIFFSetField(t, TIFFTAG_COLORMAP, s.ColorMap.data(), s.ColorMap.data() + n, s.ColorMap.data() + 2 * n);
    }
    if (!s.Extra.empty())
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, uint16_t(s.Extra.size()), s.Extra.data());
    if (s.Tags)
        s.Tags(t);
    const int64_t rowBytes = RowBytes(s);
    bool ok = true;
    // Rows are written strip by strip and the last strip takes what is left: 5 rows at 2 a strip
    // give 2, 2 and 1.
    for (uint32_t row = 0, strip = 0; row < s.Height; row += s.RowsPerStrip, ++strip) {
        const uint32_t rows = std::min(s.RowsPerStrip, s.Height - row);
        // The write stands before the && so that the remaining strips are still written after a
        // failure; one failure is enough to make the result false.
        ok = TIFFWriteEncodedStrip(t, strip, const_cast<uint8_t*>(s.Pixels.data()) + row * rowBytes,
                                   tmsize_t(rows * rowBytes)) >= 0 && ok;
    }
    TIFFClose(t);
    return ok;
}

// tiffcp's copy of a file with the given options; false where it is not installed.
bool TiffCp(const QStringList& options, const QString& from, const QString& to) {
    const QString tiffcp = QStandardPaths::findExecutable(QStringLiteral("tiffcp"));
    if (tiffcp.isEmpty())
        return false;
    QProcess p;
    p.start(tiffcp, options + QStringList{from, to});
    // The exit code means something only after a normal end, so a crash is ruled out first.
    return p.waitForFinished(ZelkTest::WaitMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Steps of 37 along x, 91 along y and 53 per channel make neighbours differ, so shifted rows or
// swapped channels show up. For (1, 2, 1): 37 + 182 + 53 = 272, cut to 16.
uint8_t Pattern(int x, int y, int k) { return uint8_t((x * 37 + y * 91 + k * 53) & 0xFF); }

// Rgb holds three bytes a pixel in the row order of the file, without padding, ready to be
// compared with RasterRgb.
struct TBase {
    TTiffSpec Spec;
    std::vector<uint8_t> Rgb;   // what the pixels look like
    int BitCount;               // the raster's depth when our own layout reads it
};

TBase Bilevel(uint16_t photometric) {
    TBase b;
    // 13 pixels leave three unused bits at the end of each row; a reader that runs rows together
    // would go wrong from the second row on.
    b.Spec.Width = 13;
    b.Spec.Height = 5;
    b.Spec.Bits = 1;
    b.Spec.Photometric = photometric;
    b.BitCount = 1;
    b.Spec.Pixels.assign(size_t(RowBytes(b.Spec) * b.Spec.Height), 0);
    for (uint32_t y = 0; y < b.Spec.Height; ++y)
        for (uint32_t x = 0; x < b.Spec.Width; ++x) {
            const bool one = (x * 3 + y * 5) % 7 < 3;
            // The leftmost pixel is the highest bit: x = 10 sets 0x20 in the row's second byte.
            if (one)
                b.Spec.Pixels[y * RowBytes(b.Spec) + x / 8] |= uint8_t(0x80 >> (x % 8));
            // A set bit is black when white is zero and white when black is zero. Comparing the
            // two conditions covers all four combinations.
            const uint8_t v = (one == (photometric == PHOTOMETRIC_MINISWHITE)) ? 0 : 255;
            b.Rgb.insert(b.Rgb.end(), {v, v, v});
        }
    return b;
}

TBase Grey4(bool palette) {
    TBase b;
    b.Spec.Width = 7;
    b.Spec.Height = 3;
    b.Spec.Bits = 4;
    b.Spec.Photometric = palette ? PHOTOMETRIC_PALETTE : PHOTOMETRIC_MINISBLACK;
    b.BitCount = 4;
    // Palette entries have 16 bits and the high byte is the colour expected. Entry 2 of green is
    // 72 * 257 + 3 = 0x484B, so 72. Adding 3 makes the low byte differ from the high one without
    // ever carrying into it.
    if (palette)
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 16; ++i)
                b.Spec.ColorMap.push_back(uint16_t((i * 16 + c * 40) % 256 * 257 + 3));
    b.Spec.Pixels.assign(size_t(RowBytes(b.Spec) * b.Spec.Height), 0);
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 7; ++x) {
            const int v = (x + 5 * y) % 16;
            // Two pixels share a byte, the even x in the upper half. With 7 pixels the lower half
            // of the last byte stays 0.
            b.Spec.Pixels[y * RowBytes(b.Spec) + x / 2] |= uint8_t(x % 2 ? v : v << 4);
            // Red, green and blue of index v are 16 entries apart. Without a palette the 16 levels
            // are spread by 17, so 15 becomes 255.
            if (palette)
                b.Rgb.insert(b.Rgb.end(), {uint8_t(b.Spec.ColorMap[v] >> 8), uint8_t(b.Spec.ColorMap[16 + v] >> 8),
                                           uint8_t(b.Spec.ColorMap[32 + v] >> 8)});
            else
                b.Rgb.insert(b.Rgb.end(), {uint8_t(v * 17), uint8_t(v * 17), uint8_t(v * 17)});
        }
    return b;
}

TBase Byte8(uint16_t photometric) {
    TBase b;
    b.Spec.Width = 6;
    b.Spec.Height = 5;
    b.Spec.Photometric = photometric;
    b.BitCount = 8;
    // The channels are 3, 4 and 5 times the index modulo 256, which makes them tell each other
    // apart: index 100 gives 44, 144 and 244. The low byte 0x7F must have no effect.
    if (photometric == PHOTOMETRIC_PALETTE)
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 256; ++i)
                b.Spec.ColorMap.push_back(uint16_t(((i * (c + 3)) & 0xFF) << 8 | 0x7F));
    for (uint32_t y = 0; y < 5; ++y)
        for (uint32_t x = 0; x < 6; ++x) {
            const uint8_t v = Pattern(int(x), int(y), 0);
            b.Spec.Pixels.push_back(v);
            // The expected colours repeat the palette formula; the cast to 8 bits wraps just as
            // the mask above does.
            if (photometric == PHOTOMETRIC_PALETTE)
                b.Rgb.insert(b.Rgb.end(), {uint8_t(v * 3), uint8_t(v * 4), uint8_t(v * 5)});
            else if (photometric == PHOTOMETRIC_MINISWHITE)
                b.Rgb.insert(b.Rgb.end(), {uint8_t(255 - v), uint8_t(255 - v), uint8_t(255 - v)});
            else
                b.Rgb.insert(b.Rgb.end(), {v, v, v});
        }
    return b;
}

TBase Rgb(uint16_t bits) {
    TBase b;
    // Wider than one 16-pixel tile, so the tiled variants get a second tile that is only partly
    // filled with image.
    b.Spec.Width = 21;
    b.Spec.Height = 7;
    b.Spec.Bits = bits;
    b.Spec.Samples = 3;
    b.Spec.Photometric = PHOTOMETRIC_RGB;
    b.BitCount = 24;
    for (uint32_t y = 0; y < b.Spec.Height; ++y)
        for (uint32_t x = 0; x < b.Spec.Width; ++x)
            for (int k = 0; k < 3; ++k) {
                const uint8_t v = Pattern(int(x), int(y), k);
                b.Rgb.push_back(v);
                // Both bytes of a 16-bit sample are the same, so byte order makes no difference
                // either.
                if (bits == 16) {
                    // v × 257 is v in 8 bits however the depth is reduced.
                    b.Spec.Pixels.push_back(v);
                    b.Spec.Pixels.push_back(v);
                } else {
                    b.Spec.Pixels.push_back(v);
                }
            }
    return b;
}

TBase Cmyk() {
    TBase b;
    b.Spec.Width = 4;
    b.Spec.Height = 2;
    b.Spec.Samples = 4;
    b.Spec.Photometric = PHOTOMETRIC_SEPARATED;
    b.BitCount = 24;
    struct Px { uint8_t c, m, y, k, r, g, bl; };
    // The eight pixels fill 4 × 2 in row order. Each colour is the paper left over by its ink and
    // by black, (255 - ink) * (255 - k) / 255: cyan 51 leaves red 204, and k = 128 leaves 127.
    const Px px[] = {
        {0, 0, 0, 0, 255, 255, 255}, {255, 0, 0, 0, 0, 255, 255}, {0, 255, 0, 0, 255, 0, 255},
        {0, 0, 255, 0, 255, 255, 0}, {0, 0, 0, 255, 0, 0, 0}, {0, 0, 0, 128, 127, 127, 127},
        {255, 255, 255, 0, 0, 0, 0}, {51, 102, 0, 0, 204, 153, 255},
    };
    for (const Px& p : px) {
        b.Spec.Pixels.insert(b.Spec.Pixels.end(), {p.c, p.m, p.y, p.k});
        b.Rgb.insert(b.Rgb.end(), {p.r, p.g, p.bl});
    }
    return b;
}

// Four samples with ExtraSamples alpha, alpha 0 or 255: alpha 0 shows white.
TBase RgbAlpha() {
    TBase b;
    b.Spec.Width = 5;
    b.Spec.Height = 3;
    b.Spec.Samples = 4;
    b.Spec.Photometric = PHOTOMETRIC_RGB;
    b.Spec.Extra = {EXTRASAMPLE_UNASSALPHA};
    b.BitCount = 24;
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 5; ++x) {
            // Clear pixels keep a real colour in the file, so a reader that ignores alpha shows
            // that colour and not white.
            const uint8_t a = (x + y) % 3 == 0 ? 0 : 255;
            const uint8_t r = Pattern(int(x), int(y), 0), g = Pattern(int(x), int(y), 1), bl = Pattern(int(x), int(y), 2);
            b.Spec.Pixels.insert(b.Spec.Pixels.end(), {r, g, bl, a});
            if (a == 0)
                b.Rgb.insert(b.Rgb.end(), {255, 255, 255});
            else
                b.Rgb.insert(b.Rgb.end(), {r, g, bl});
        }
    return b;
}

class TiffReader : public TBackgroundMapTest {
protected:
    // Loads file silently (mode 2) into raster; record is kept for the caller.
    bool Load(const QString& file, TRaster& raster, QString& record, int mode = BackgroundMapOptions::lmReload) {
        // The loader fills the raster that CurrentRaster points to; clearing it afterwards keeps
        // it from pointing at a local raster that has gone.
        CurrentRaster = &raster;
        const bool ok = Tiff::LoadTiffBackgroundMap(record, file, mode, false);
        CurrentRaster = nullptr;
        return ok;
    }
    bool Load(const QString& file, TRaster& raster) {
        // Field i with value 2 is the stored answer for plain colour, so four-band files load
        // without the infrared question.
        QString record = QFileInfo(file).fileName() + QStringLiteral("\ti2");
        return Load(file, raster, record);
    }
};

}

TEST_F(TiffReader, EveryVariantGivesThePixelsAndPalettes) {
    struct TVariant {
        const char* What;
        TBase (*Base)();
        QStringList Options;   // tiffcp's; empty: the file as libtiff wrote it
        bool Own;              // our own layout keeps the depth; else 24 bits
    };
    // The table holds plain function pointers without arguments, so each base that needs a
    // parameter gets a small lambda that fixes it.
    static TBase (*const bilevelWhite)() = [] { return Bilevel(PHOTOMETRIC_MINISWHITE); };
    static TBase (*const bilevelBlack)() = [] { return Bilevel(PHOTOMETRIC_MINISBLACK); };
    static TBase (*const grey4)() = [] { return Grey4(false); };
    static TBase (*const palette4)() = [] { return Grey4(true); };
    static TBase (*const palette8)() = [] { return Byte8(PHOTOMETRIC_PALETTE); };
    static TBase (*const white8)() = [] { return Byte8(PHOTOMETRIC_MINISWHITE); };
    static TBase (*const black8)() = [] { return Byte8(PHOTOMETRIC_MINISBLACK); };
    static TBase (*const rgb8)() = [] { return Rgb(8); };
    static TBase (*const rgb16)() = [] { return Rgb(16); };
    // Tiles, separate planes and 16-bit samples come back as 24 bits even where the file has
    // fewer: the tiled bilevel image too. The other variants must keep the depth of their base.
    const std::vector<TVariant> variants = {
        {"bilevel, white is zero", bilevelWhite, {}, true},
        {"bilevel, black is zero", bilevelBlack, {}, true},
        {"bilevel, PackBits", bilevelWhite, {"-c", "packbits"}, true},
        {"bilevel, LZW", bilevelWhite, {"-c", "lzw"}, true},
        {"bilevel, fax group 3", bilevelWhite, {"-c", "g3"}, true},
        {"bilevel, fax group 3 two-dimensional", bilevelWhite, {"-c", "g3:2d"}, true},
        {"bilevel, fax group 4", bilevelWhite, {"-c", "g4"}, true},
        {"bilevel, fax group 4, bits reversed", bilevelWhite, {"-c", "g4", "-f", "lsb2msb"}, true},
        {"bilevel, fax group 4, big-endian BigTIFF", bilevelWhite, {"-c", "g4", "-B", "-8"}, true},
        {"bilevel, tiles", bilevelWhite, {"-t", "-w", "16", "-l", "16"}, false},
        {"4-bit grey", grey4, {}, true},
        {"4-bit grey, LZW", grey4, {"-c", "lzw"}, true},
        {"4-bit grey, PackBits", grey4, {"-c", "packbits"}, true},
        {"4-bit palette", palette4, {}, true},
        {"8-bit palette", palette8, {}, true},
        {"8-bit palette, LZW", palette8, {"-c", "lzw"}, true},
        {"8-bit palette, Deflate", palette8, {"-c", "zip"}, true},
        {"8-bit palette, big-endian", palette8, {"-B"}, true},
        {"8-bit palette, BigTIFF", palette8, {"-8"}, true},
        {"8-bit white is zero", white8, {}, true},
        {"8-bit white is zero, LZW with predictor", white8, {"-c", "lzw:2"}, true},
        {"8-bit grey, one row a strip", black8, {"-r", "1"}, true},
        {"RGB", rgb8, {}, true},
        {"RGB, LZW", rgb8, {"-c", "lzw"}, true},
        {"RGB, LZW with predictor", rgb8, {"-c", "lzw:2"}, true},
        {"RGB, Deflate with predictor", rgb8, {"-c", "zip:2"}, true},
        {"RGB, big-endian BigTIFF LZW", rgb8, {"-B", "-8", "-c", "lzw"}, true},
        {"RGB, tiles", rgb8, {"-t", "-w", "16", "-l", "16"}, false},
        {"RGB, planes apart", rgb8, {"-p", "separate"}, false},
        {"RGB, 16 bits", rgb16, {}, false},
        {"RGB, 16 bits, tiles", rgb16, {"-t", "-w", "16", "-l", "16"}, false},
        {"CMYK", Cmyk, {}, true},
        {"CMYK, LZW", Cmyk, {"-c", "lzw"}, true},
        {"RGB with alpha", RgbAlpha, {}, true},
        {"RGB with alpha, tiles", RgbAlpha, {"-t", "-w", "16", "-l", "16"}, false},
    };
    int n = 0;
    for (const TVariant& v : variants) {
        SCOPED_TRACE(v.What);
        const TBase base = v.Base();
        // Base and variant share one number, and n moves on at the second use, so no case
        // overwrites the files of another.
        const QString plain = Folder.File(QStringLiteral("base%1.tif").arg(n));
        QString file = Folder.File(QStringLiteral("variant%1.tif").arg(n++));
        ASSERT_TRUE(WriteTiff(plain, base.Spec));
        // An empty option list tests the file exactly as WriteTiff made it, so those cases need no
        // tiffcp.
        if (v.Options.isEmpty())
            file = plain;
        else if (!TiffCp(v.Options, plain, file))
            GTEST_SKIP() << "tiffcp missing or refused";
        TRaster raster;
        ASSERT_TRUE(Load(file, raster));
        EXPECT_EQ(raster.Width, int32_t(base.Spec.Width));
        EXPECT_EQ(raster.Height, int32_t(base.Spec.Height));
        EXPECT_EQ(raster.BitCount, v.Own ? base.BitCount : 24);
        // The whole image is compared, so errors in a last, short strip or at a tile edge count as
        // well.
        EXPECT_EQ(RasterRgb(raster), base.Rgb);
        EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    }
}

TEST_F(TiffReader, PalettesOfTheOwnLayouts) {
    // Entries past the image's colours: white for bilevel, the 4-bit ramp copied up.
    TRaster bilevel;
    const QString b = Folder.File(QStringLiteral("b.tif"));
    ASSERT_TRUE(WriteTiff(b, Bilevel(PHOTOMETRIC_MINISWHITE).Spec));
    ASSERT_TRUE(Load(b, bilevel));
    EXPECT_EQ(bilevel.Red[0], 255);
    // Bilevel has two colours, here white for 0 and black for 1; entry 2 is already past them and
    // white.
    EXPECT_EQ(bilevel.Red[1], 0);
    EXPECT_EQ(bilevel.Red[2], 255);
    EXPECT_EQ(bilevel.Blue[255], 255);
    TRaster grey;
    const QString g = Folder.File(QStringLiteral("g.tif"));
    TTiffSpec white4 = Grey4(false).Spec;
    // Only the meaning of the samples changes, not the bytes, so the grey ramp must run backwards:
    // 0 is 255 and 15 is 0.
    white4.Photometric = PHOTOMETRIC_MINISWHITE;
    ASSERT_TRUE(WriteTiff(g, white4));
    ASSERT_TRUE(Load(g, grey));
    EXPECT_EQ(grey.Red[0], 255);
    EXPECT_EQ(grey.Red[15], 0);
    // The 16 entries repeat through the palette, so entry 48 equals entry 3.
    EXPECT_EQ(grey.Green[16 * 3], grey.Green[3]);
}

TEST_F(TiffReader, FourSamplesAskForInfraredOnceAndKeepTheAnswer) {
    // R, G, B and a fourth band without ExtraSamples; the fourth band 0 in places.
    TTiffSpec s;
    s.Width = 3;
    s.Height = 2;
    s.Samples = 4;
    s.Photometric = PHOTOMETRIC_RGB;
    s.Pixels = {10, 20, 30, 0, 40, 50, 60, 70, 80, 90, 100, 110, 1, 2, 3, 4, 5, 6, 7, 0, 200, 210, 220, 230};
    const QString file = Folder.File(QStringLiteral("nir.tif"));
    ASSERT_TRUE(WriteTiff(file, s));
    // Infrared shows the fourth band as red, red as green and green as blue, and the blue band is
    // dropped: 10, 20, 30, 0 becomes 0, 10, 20.
    const std::vector<uint8_t> infrared = {0, 10, 20, 70, 40, 50, 110, 80, 90, 4, 1, 2, 0, 5, 6, 230, 200, 210};
    // The fourth band is left out altogether. Treated as alpha, the 0 in the first pixel would
    // turn it white.
    const std::vector<uint8_t> plain = {10, 20, 30, 40, 50, 60, 80, 90, 100, 1, 2, 3, 5, 6, 7, 200, 210, 220};
    struct Case {
        const char* What;
        QString Record;
        std::vector<int> Answers;
        bool Loads;
        QString I;   // field i afterwards, empty when absent
        const std::vector<uint8_t>* Rgb;
    } cases[] = {
        {"yes: infrared", QStringLiteral("nir.tif"), {Platform::IDYES}, true, QStringLiteral("1"), &infrared},
        {"no: plain colour, a fourth band 0 stays a colour", QStringLiteral("nir.tif"), {Platform::IDNO}, true,
         QStringLiteral("2"), &plain},
        {"cancel: nothing", QStringLiteral("nir.tif"), {Platform::IDCANCEL}, false, QString(), nullptr},
        {"i = 1 kept: no question", QStringLiteral("nir.tif\ti1"), {}, true, QStringLiteral("1"), &infrared},
        {"i = 2 kept: no question", QStringLiteral("nir.tif\ti2"), {}, true, QStringLiteral("2"), &plain},
        {"i = 7: removed, nothing", QStringLiteral("nir.tif\ti7"), {}, false, QString(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ZelkTest::ResetBoxes();
        // An empty list means that the case must load or fail without asking.
        ZelkTest::QueueAnswers(c.Answers);
        QString record = c.Record;
        TRaster raster;
        EXPECT_EQ(Load(file, raster, record), c.Loads);
        // One box for each queued answer: none went unused and no extra question came.
        EXPECT_EQ(ZelkTest::ShownBoxes().size(), c.Answers.size());
        if (!c.Answers.empty()) {
            EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(QStringLiteral("\"") + file + QStringLiteral("\"")));
        }
        // Presence and value are checked apart, because an absent field and an empty one read as
        // the same text.
        EXPECT_EQ(HasField(record, QLatin1Char('i')), !c.I.isEmpty());
        EXPECT_EQ(GetStrField(record, QLatin1Char('i')), c.I);
        if (c.Rgb) {
            EXPECT_EQ(RasterRgb(raster), *c.Rgb);
        } else {
            EXPECT_FALSE(raster.Bits);
        }
        // The answer is reused silently on the next load.
        if (c.Loads) {
            // The record now holds the answer from the first load, so this load has to find it
            // there and must not ask.
            ZelkTest::ResetBoxes();
            TRaster again;
            EXPECT_TRUE(Load(file, again, record));
            EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
        }
    }
    // Floating-point samples: no question, i removed, nothing loaded.
    TTiffSpec f;
    f.Width = 2;
    f.Height = 1;
    f.Samples = 4;
    f.Bits = 32;
    f.SampleFormat = SAMPLEFORMAT_IEEEFP;
    f.Photometric = PHOTOMETRIC_RGB;
    // 2 pixels * 4 samples * 4 bytes.
    f.Pixels.assign(32, 0);
    const QString floats = Folder.File(QStringLiteral("float.tif"));
    ASSERT_TRUE(WriteTiff(floats, f));
    ZelkTest::ResetBoxes();
    // The record already says infrared, yet this sample format cannot be shown, so the stored
    // answer is taken out again.
    QString record = QStringLiteral("float.tif\ti1");
    TRaster raster;
    EXPECT_FALSE(Load(floats, raster, record));
    EXPECT_TRUE(ZelkTest::ShownBoxes().empty());
    EXPECT_FALSE(HasField(record, QLatin1Char('i')));
}

namespace {

// A classic TIFF of 2 × 2 8-bit grey pixels, byte by byte: the four pixel
// bytes follow the directory; StripOffsets and StripByteCounts are SHORT,
// RowsPerStrip is left out.
QByteArray TinyTiff(bool bigEndian) {
    QByteArray b;
    // Writes the bytes one by one, so the result does not depend on the byte order of the machine
    // running the test.
    auto put16 = [&](uint16_t v) {
        if (bigEndian) {
            b += char(v >> 8);
            b += char(v & 0xFF);
        } else {
            b += char(v & 0xFF);
            b += char(v >> 8);
        }
    };
    // The halves are swapped as well as the bytes within them, so 8 becomes 00 00 00 08 or 08 00
    // 00 00.
    auto put32 = [&](uint32_t v) {
        if (bigEndian) {
            put16(uint16_t(v >> 16));
            put16(uint16_t(v));
        } else {
            put16(uint16_t(v));
            put16(uint16_t(v >> 16));
        }
    };
    // A SHORT value is left-aligned in its 4-byte field.
    auto entry = [&](uint16_t tag, uint16_t value) {
        // Tag, type 3 (SHORT), a count of 1, then the value field. The value comes first and the
        // padding second in either byte order.
        put16(tag);
        put16(3);
        put32(1);
        put16(value);
        put16(0);
    };
    b += bigEndian ? "MM" : "II";
    put16(42);
    // The directory starts right after the 8-byte header.
    put32(8);
    const uint16_t entries = 8;
    // Header 8, entry count 2, eight entries of 12 and the 4-byte link to a next directory: the
    // pixels start at 110. Adding an entry means raising entries too, or the offset will be wrong.
    const uint16_t data = uint16_t(8 + 2 + entries * 12 + 4);
    put16(entries);
    // Tags must stand in ascending order in a TIFF directory.
    entry(256, 2);
    entry(257, 2);
    entry(258, 8);
    entry(259, 1);
    entry(262, 1);
    entry(273, data);
    entry(277, 1);
    entry(279, 4);
    // No further directory follows.
    put32(0);
    b += QByteArray("\x10\x80\xC0\xFF", 4);
    return b;
}

}

TEST_F(TiffReader, BytesByHandBothOrdersShortOffsetsNoRowsPerStrip) {
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        const QString file = MakeFile(QStringLiteral("tiny%1.tif").arg(bigEndian), TinyTiff(bigEndian));
        TRaster raster;
        ASSERT_TRUE(Load(file, raster));
        EXPECT_EQ(raster.BitCount, 8);
        EXPECT_EQ(RasterRgb(raster), (std::vector<uint8_t>{16, 16, 16, 128, 128, 128, 192, 192, 192, 255, 255, 255}));
        Tiff::TTiffProperties p;
        ASSERT_TRUE(Tiff::ReadTiffProperties(file, p));
        // With the tag missing, the whole image counts as one strip, so the value reported is the
        // height.
        EXPECT_EQ(p.RowsPerStrip, 2u);
        EXPECT_EQ(p.nStrip, 1u);
        ASSERT_EQ(p.StripOffsets.size(), 1u);
        EXPECT_EQ(p.StripOffsets[0], 8u + 2 + 8 * 12 + 4);
        EXPECT_EQ(p.StripByteCounts[0], 4u);
    }
}

TEST_F(TiffReader, RefusesWhatIsNoTiff) {
    // The lengths are explicit because of the zero bytes. The wrong version has 0x2B in its low
    // byte, as a BigTIFF does, but a 1 in the high byte, so both bytes have to be looked at. The
    // last case points to a directory at 64 in a file of 8 bytes.
    struct Case { const char* What; QByteArray Bytes; } cases[] = {
        {"a bitmap", QByteArray("BM\0\0\0\0\0\0\0\0", 10)},
        {"three bytes", QByteArray("II*", 3)},
        {"wrong version", QByteArray("II\x2B\x01\x08\0\0\0", 8)},
        {"a header and no directory", QByteArray("II*\0\x40\0\0\0", 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Boxes are counted per case, so those of the case before must go.
        ZelkTest::ResetBoxes();
        const QString file = MakeFile(QStringLiteral("bad.tif"), c.Bytes);
        TRaster raster;
        EXPECT_FALSE(Load(file, raster));
        ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
        EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(s_InvalidTiff));
    }
}

TEST_F(TiffReader, ADamagedFaxStripFailsWithTheCcittMessage) {
    const QString plain = Folder.File(QStringLiteral("fax.tif"));
    TBase base = Bilevel(PHOTOMETRIC_MINISWHITE);
    base.Spec.Width = 200;
    base.Spec.Height = 40;
    // All 40 rows in one strip, so there is a single run of compressed bytes to damage.
    base.Spec.RowsPerStrip = 40;
    base.Spec.Pixels.assign(size_t(RowBytes(base.Spec) * 40), 0);
    // A row is 200 / 8 = 25 bytes, so i / 25 is the row number.
    for (size_t i = 0; i < base.Spec.Pixels.size(); ++i)
        base.Spec.Pixels[i] = Pattern(int(i), int(i / 25), 1);
    ASSERT_TRUE(WriteTiff(plain, base.Spec));
    const QString g4 = Folder.File(QStringLiteral("g4.tif"));
    if (!TiffCp({"-c", "g4"}, plain, g4))
        GTEST_SKIP() << "tiffcp missing";
    // The properties tell where tiffcp put the strip, so the damage hits compressed data and
    // leaves header and directory whole.
    Tiff::TTiffProperties p;
    ASSERT_TRUE(Tiff::ReadTiffProperties(g4, p));
    ASSERT_EQ(p.Compression, COMPRESSION_CCITTFAX4);
    ASSERT_EQ(p.StripOffsets.size(), 1u);
    QFile f(g4);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // Noise after the first bytes: codes that run past the row or are none.
    uint32_t seed = 99;
    for (uint64_t k = p.StripOffsets[0] + 4; k < p.StripOffsets[0] + p.StripByteCounts[0]; ++k) {
        // A fixed seed gives the same noise on every run; unsigned arithmetic wraps by definition.
        // The byte is taken from the upper half because the low bits of such a generator repeat
        // quickly.
        seed = seed * 1103515245 + 12345;
        bytes[qsizetype(k)] = char(seed >> 16);
    }
    // Reading left the position at the end. Nothing changed in length, so writing from the start
    // keeps all offsets valid.
    f.seek(0);
    f.write(bytes);
    // Closed before loading so that the written bytes have reached the file.
    f.close();
    TRaster raster;
    EXPECT_FALSE(Load(g4, raster));
    EXPECT_FALSE(raster.Bits);
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_TRUE(ZelkTest::ShownBoxes()[0].Request.Text.contains(s_ErrorCcitt));
}

TEST_F(TiffReader, EscapeAsksAndYesToAllStopsTheWholeLoad) {
    TTiffSpec s = Byte8(PHOTOMETRIC_MINISBLACK).Spec;
    // Each row becomes a strip of its own, which gives the loader many small steps instead of a
    // few large ones.
    s.RowsPerStrip = 1;
    const QString file = Folder.File(QStringLiteral("slow.tif"));
    ASSERT_TRUE(WriteTiff(file, s));
    ExpectEscapeQuestionAnswers(5, [&](TRaster& raster) { return Load(file, raster); });
}

// ---- Placement ---------------------------------------------------------------------

namespace {

constexpr int32_t Utm32N = 2032;

struct TGeoTags {
    // An empty vector leaves its tag out of the file.
    std::vector<double> Scale, Tiepoint, Transformation;
    int ModelType = 0;   // GTModelTypeGeoKey; 0 no GeoKeys
};

TTiffSpec GeoSpec(const TGeoTags& g) {
    TTiffSpec s = Byte8(PHOTOMETRIC_MINISBLACK).Spec;
    s.Width = 6;
    s.Height = 5;
    // The tags are copied into the lambda because it runs later, inside WriteTiff, when the
    // caller's argument may already be gone.
    s.Tags = [g](TIFF* t) {
        if (!g.Scale.empty())
            TIFFSetField(t, 33550, int(g.Scale.size()), g.Scale.data());
        if (!g.Tiepoint.empty())
            TIFFSetField(t, 33922, int(g.Tiepoint.size()), g.Tiepoint.data());
        if (!g.Transformation.empty())
            TIFFSetField(t, 34264, int(g.Transformation.size()), g.Transformation.data());
        if (g.ModelType) {
            // Four header numbers, the last being the count of keys, then one key: number 1024,
            // stored in place, one value. Model type 1 means projected and 2 geographic.
            const uint16_t keys[] = {1, 1, 0, 1, 1024, 0, 1, uint16_t(g.ModelType)};
            TIFFSetField(t, 34735, 8, keys);
        }
    };
    return s;
}

}

TEST_F(TiffReader, GeoTiffTagsGiveCentrePixelSizeAndAngle) {
    ASSERT_TRUE(MakeMap(QStringLiteral("map.kmd")));
    CooSys::InitCooSysTables();
    const TScaleAndCooSystem savedCs = CurrentScaleCs();
    // Restores the coordinate system in its destructor, so it also happens when a failed ASSERT
    // leaves the test early.
    struct TRestoreCs {
        TScaleAndCooSystem Cs;
        ~TRestoreCs() {
            CurrentScaleCs() = Cs;
            TheCooTransformation().OldGridZone = 0;
        }
    } restore{savedCs};
    CurrentScaleCs().GridZone = Utm32N;
    TheCooTransformation().OldGridZone = 0;
    const double a = 30 * M_PI / 180;
    // Column direction (cos, sin) × 2, row direction (sin, −cos) × 3 about (1000, 5000).
    const std::vector<double> turned = {2 * std::cos(a), 3 * std::sin(a), 0, 1000, 2 * std::sin(a), -3 * std::cos(a), 0,
                                        5000, 0, 0, 0, 0, 0, 0, 0, 1};
    // Degrees for UTM 32N (cs2cs): 9°E 47°N is 500000.0000 / 5205164.1102;
    // 9.5°E 46.5°N is 538365.9193 / 5149724.7929.
    struct Case {
        const char* What;
        TGeoTags Tags;
        // X and Y are the image centre, column 3 and row 2.5 of the 6 × 5 pixels. Scale 2 and 3
        // from (1000, 5000) gives 1006 and 4992.5. A tie point at column 2, row 1 on (1004, 4997)
        // leads back to the same corner and so to the same centre. For degrees, the pixel size is
        // the grid distance across half a degree, 38365.9193 by 55439.3173, and the tolerance is
        // wider because a projection is involved.
        double X, Y, XSize, YSize, Angle, Tolerance;
    } cases[] = {
        {"scale and tie point give the centre", {{2, 3, 0}, {0, 0, 0, 1000, 5000, 0}, {}, 1},
         1000 + 2 * 3, 5000 - 3 * 2.5, 2, 3, 0, 1e-9},
        {"the tie point's raster position counts", {{2, 3, 0}, {2, 1, 0, 1004, 4997, 0}, {}, 1},
         1006, 4992.5, 2, 3, 0, 1e-9},
        {"a transformation gives the angle", {{}, {}, turned, 1},
         1000 + 2 * std::cos(a) * 3 + 3 * std::sin(a) * 2.5, 5000 + 2 * std::sin(a) * 3 - 3 * std::cos(a) * 2.5, 2, 3,
         -a, 1e-9},
        {"a transformation after a pixel scale is ignored", {{2, 3, 0}, {0, 0, 0, 1000, 5000, 0}, turned, 1},
         1006, 4992.5, 2, 3, 0, 1e-9},
        {"small projected values with GeoKeys stay", {{1, 1, 0}, {0, 0, 0, 120, 45, 0}, {}, 1},
         123, 42.5, 1, 1, 0, 1e-9},
        {"degrees without GeoKeys become the grid", {{0.5, 0.5, 0}, {0, 0, 0, 9, 47, 0}, {}, 0},
         500000 + 38365.9193 * 3, 5205164.1102 - 55439.3173 * 2.5, 38365.9193, 55439.3173, 0, 0.01},
        {"degrees with geographic GeoKeys become the grid", {{0.5, 0.5, 0}, {0, 0, 0, 9, 47, 0}, {}, 2},
         500000 + 38365.9193 * 3, 5205164.1102 - 55439.3173 * 2.5, 38365.9193, 55439.3173, 0, 0.01},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const QString file = Folder.File(QStringLiteral("geo%1.tif").arg(n++));
        ASSERT_TRUE(WriteTiff(file, GeoSpec(c.Tags)));
        // Cleared for each case, so a load that sets nothing cannot pass on the values of the case
        // before.
        GeorefRaster::Georef = GeorefRaster::TGeoreference();
        TRaster raster;
        ASSERT_TRUE(Load(file, raster));
        using GeorefRaster::Georef;
        EXPECT_NEAR(Georef.XPixelSize, c.XSize, c.Tolerance);
        EXPECT_NEAR(Georef.YPixelSize, c.YSize, c.Tolerance);
        EXPECT_NEAR(Georef.XCord, c.X, c.Tolerance);
        EXPECT_NEAR(Georef.YCord, c.Y, c.Tolerance);
        EXPECT_NEAR(Georef.CordAngle, c.Angle, 1e-12);
        // Reading the properties alone, without loading pixels, must find the same centre.
        Tiff::TTiffProperties p;
        ASSERT_TRUE(Tiff::ReadTiffProperties(file, p));
        EXPECT_NEAR(p.XCord, c.X, c.Tolerance);
    }
}

TEST_F(TiffReader, WorldFileWinsAndPlacesThroughTheDialog) {
    ASSERT_TRUE(MakeMap(QStringLiteral("map.kmd")));
    const QString file = Folder.File(QStringLiteral("geo.tif"));
    ASSERT_TRUE(WriteTiff(file, GeoSpec({{2, 3, 0}, {0, 0, 0, 1000, 5000, 0}, {}, 1})));
    // The three sources carry different pixel sizes, 2 in the tags, 4 in this file and 8 in the
    // next, so the size found tells which one was used.
    MakeFile(QStringLiteral("geo.tfw"), "4\n0\n0\n-4\n1000\n5000\n");
    MakeFile(QStringLiteral("geo.tifw"), "8\n0\n0\n-8\n1000\n5000\n");
    int asked = 0;
    // Returning false cancels the dialog. The load then fails, but Georef has been filled by that
    // time and can be checked.
    GeorefRaster::GeorefRasterDlgHook = [&](const GeorefRaster::TProposal&, GeorefRaster::TAnswer&) {
        ++asked;
        return false;
    };
    IsFirstBackgroundMap = true;
    TRaster raster;
    QString record = QStringLiteral("geo.tif");
    EXPECT_FALSE(Load(file, raster, record, BackgroundMapOptions::lmNew)) << "the dialog was cancelled";
    EXPECT_DOUBLE_EQ(GeorefRaster::Georef.XPixelSize, 4);
    EXPECT_EQ(asked, 1);
    // Without the first world file the second takes over, still ahead of the tags.
    QFile::remove(Folder.File(QStringLiteral("geo.tfw")));
    GeorefRaster::Georef = GeorefRaster::TGeoreference();
    EXPECT_FALSE(Load(file, raster, record, BackgroundMapOptions::lmNew));
    EXPECT_DOUBLE_EQ(GeorefRaster::Georef.XPixelSize, 8);
}

TEST_F(TiffReader, ResolutionTagsGiveDpiAndPixelSize) {
    ASSERT_TRUE(MakeMap(QStringLiteral("map.kmd")));
    struct Case {
        // 118.11 per centimetre is 118.11 * 2.54 = 299.9994, rounded to 300. With different values
        // for X and Y, the Y value decides. A resolution without a usable unit, or without Y,
        // gives no pixel size.
        const char* What;
        int Unit;       // 0: no tag
        float X, Y;     // 0: no tag
        int Dpi;        // 0: no pixel size taken
    } cases[] = {
        {"centimetres, 118.11", RESUNIT_CENTIMETER, 118.11f, 118.11f, 300},
        {"inches: YResolution", RESUNIT_INCH, 150, 400, 400},
        {"no unit", 0, 300, 300, 0},
        {"unit 1: none", RESUNIT_NONE, 300, 300, 0},
        {"no YResolution", RESUNIT_INCH, 300, 0, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TTiffSpec s = Byte8(PHOTOMETRIC_MINISBLACK).Spec;
        s.Tags = [c](TIFF* t) {
            if (c.Unit)
                TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, uint16_t(c.Unit));
            if (c.X > 0)
                TIFFSetField(t, TIFFTAG_XRESOLUTION, double(c.X));
            if (c.Y > 0)
                TIFFSetField(t, TIFFTAG_YRESOLUTION, double(c.Y));
        };
        const QString file = Folder.File(QStringLiteral("res%1.tif").arg(n++));
        ASSERT_TRUE(WriteTiff(file, s));
        // Stays -1 if the dialog is never reached.
        int proposed = -1;
        BackgroundMapResol::BackgroundMapResolDlgHook = [&](const BackgroundMapResol::TProposal& p,
                                                            BackgroundMapResol::TAnswer&) {
            proposed = p.Dpi;
            return false;
        };
        TRaster raster;
        QString record = QStringLiteral("res.tif");
        EXPECT_FALSE(Load(file, raster, record, BackgroundMapOptions::lmNew)) << "the dialog was cancelled";
        EXPECT_FALSE(raster.Bits);
        // The pixel size is put in the record before the dialog opens, so it is there even though
        // the dialog was cancelled.
        EXPECT_EQ(HasField(record, QLatin1Char('u')), c.Dpi != 0);
        if (c.Dpi == 0)
            continue;
        EXPECT_EQ(proposed, c.Dpi);
        // Millimetres per pixel, 25.4 / 300 = 0.0847 for the first case; u and v are equal because
        // one resolution serves both directions.
        EXPECT_NEAR(GetFloatField(record, QLatin1Char('u'), 0), 25.4 / c.Dpi, 1e-12);
        EXPECT_NEAR(GetFloatField(record, QLatin1Char('v'), 0), 25.4 / c.Dpi, 1e-12);
    }
}

TEST_F(TiffReader, PropertiesOfTheFirstDirectoryWithLargeOffsets) {
    TTiffSpec s = Rgb(8).Spec;
    s.Mode = "w8";
    // Seven rows at 3 a strip give 3, 3 and 1. A row is 21 * 3 = 63 bytes, hence strips of 189,
    // 189 and 63.
    s.RowsPerStrip = 3;
    const QString file = Folder.File(QStringLiteral("big.tif"));
    ASSERT_TRUE(WriteTiff(file, s));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    uint8_t head[4] = {};
    ASSERT_EQ(f.read(reinterpret_cast<char*>(head), 4), 4);
    EXPECT_TRUE(Tiff::IsBigTiff(head));
    Tiff::TTiffProperties p;
    ASSERT_TRUE(Tiff::ReadTiffProperties(file, p));
    EXPECT_EQ(p.Width, 21);
    EXPECT_EQ(p.Height, 7);
    EXPECT_EQ(p.SamplesPerPixel, 3);
    EXPECT_EQ(p.Interpret, PHOTOMETRIC_RGB);
    EXPECT_EQ(p.nStrip, 3u);
    EXPECT_EQ(p.StripOffsets.size(), 3u);
    EXPECT_EQ(p.StripByteCounts, (std::vector<uint64_t>{21 * 9, 21 * 9, 21 * 3}));
    EXPECT_FALSE(p.TryToReadTiffViaWic);
    // Version 42 marks a classic TIFF, where a BigTIFF has 43.
    const uint8_t classic[4] = {'I', 'I', 42, 0};
    EXPECT_FALSE(Tiff::IsBigTiff(classic));
}

TEST_F(TiffReader, TheLoaderFindsTiffByExtension) {
    TKmd* kmd = MakeMap(QStringLiteral("map.kmd"));
    ASSERT_TRUE(kmd);
    // The second name has its extension in capitals and in the longer form.
    for (const char* name : {"a.tif", "b.TIFF"}) {
        SCOPED_TRACE(name);
        const QString file = Folder.File(QString::fromLatin1(name));
        ASSERT_TRUE(WriteTiff(file, Byte8(PHOTOMETRIC_MINISBLACK).Spec));
        QString record = QString::fromLatin1(name) + QStringLiteral("\ts1\tx0\ty0\tu0.1\tv0.1");
        ASSERT_TRUE(BackgroundMapOptions::LoadBackgroundMap(*kmd, record, BackgroundMapOptions::lmReload));
        ASSERT_TRUE(CurrentRaster);
        EXPECT_EQ(CurrentRaster->Width, 6);
        // Released in each round, since the general loader keeps the raster after the call.
        BackgroundMapOptions::UnloadBackgroundMap(*kmd, record);
    }
}
