// Tests of the TIFF export: every colour mode decoded by libtiff against the
// renderer double, the tags as tiffinfo and tiffdump show them, the three
// coders, the CMYK plates, the halftone mode, GeoTIFF read back by gdalinfo,
// and what a stopped or failed export leaves.
#include <gtest/gtest.h>

#include <tiffio.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <numeric>
#include <QFile>

#include "RasterExportFixture.h"
#include "coords/CooSys.h"
#include "coords/Scale.h"
#include "document/Kmd.h"
#include "exchange/ExpTiff.h"
#include "exchange/ExpTiles.h"
#include "exchange/HalftoneScreen.h"
#include "geometry/CalcColors.h"
#include "foundation/FileClass.h"
#include "languages/Strings.h"
#include "platform/PlatformFile.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"
#include "render/GraphSys.h"

using namespace ExpGlobal;
using namespace ExportTest;
using namespace ExpTiff;

namespace {

// A TIFF as libtiff reads it: tags and the decoded rows, packed.
struct TTiffImage {
    // Every field keeps its zero unless the file supplies a value, so an image that could not be
    // opened has W, H and Strips of 0 and empty vectors.
    uint32_t W = 0, H = 0, RowsPerStrip = 0, Strips = 0;
    uint16_t Bits = 0, Samples = 0, Photometric = 0, Compression = 0, Unit = 0;
    float XRes = 0, YRes = 0;
    bool Big = false;
    // Bytes of one decoded row, padding bits included: 100 pixels take 400 in CMYK, 300 in RGB,
    // 100 in grey and 13 at one bit.
    size_t RowBytes = 0;
    std::vector<uint8_t> Data;
    // The colour map in 16-bit values, 256 entries per channel. All three stay empty unless the
    // file carries a map, so their size also tells whether it had one.
    std::vector<uint16_t> Red, Green, Blue;

    const uint8_t* Row(uint32_t y) const { return Data.data() + y * RowBytes; }
    // The leftmost pixel sits in the highest bit of its byte: x = 10 reads byte 1 and shifts by 7
    // - 2 = 5. The result is the stored bit; whether 1 means ink depends on Photometric.
    bool Bit(uint32_t x, uint32_t y) const { return (Row(y)[x / 8] >> (7 - x % 8)) & 1; }
};

// Fills t from the tags first, since they size the buffer, then decodes strip by strip. Returns
// false when the file cannot be opened or a strip decodes to fewer bytes than its rows need; in
// the second case the tags and the strips before it are already in t.
bool ReadTiff(const QString& file, TTiffImage& t) {
    TIFF* tif = TIFFOpen(QFile::encodeName(file).constData(), "r");
    if (!tif)
        return false;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &t.W);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &t.H);
    // The defaulted reads supply the format's own value for a tag the file leaves out: 1 bit, 1
    // sample, no compression, one strip for the whole image, inches. A palette file that omits
    // SamplesPerPixel therefore still reads as one sample.
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &t.Bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &t.Samples);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &t.Photometric);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &t.Compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &t.RowsPerStrip);
    TIFFGetField(tif, TIFFTAG_XRESOLUTION, &t.XRes);
    TIFFGetField(tif, TIFFTAG_YRESOLUTION, &t.YRes);
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &t.Unit);
    t.Big = TIFFIsBigTIFF(tif);
    t.Strips = TIFFNumberOfStrips(tif);
    t.RowBytes = size_t(TIFFScanlineSize(tif));
    // Zeroed for the whole image before decoding, so a strip that fails leaves zeros and not stale
    // bytes.
    t.Data.assign(t.RowBytes * t.H, 0);
    bool ok = true;
    for (uint32_t s = 0; s < t.Strips && ok; ++s) {
        // The last strip holds only the rows that remain: with H = 61 and 25 rows per strip the
        // strips have 25, 25 and 61 - 50 = 11. Asking for a full strip there would write past the
        // end of Data.
        const uint32_t rows = std::min(t.RowsPerStrip, t.H - s * t.RowsPerStrip);
        const tmsize_t want = tmsize_t(rows * t.RowBytes);
        // The offset is computed in size_t, since the strip number times rows times bytes could
        // exceed 32 bits in a large image. The call returns the decoded size, or -1 on error, so
        // anything but an exact match ends the loop.
        ok = TIFFReadEncodedStrip(tif, s, t.Data.data() + size_t(s) * t.RowsPerStrip * t.RowBytes, want) == want;
    }
    uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
    // Only palette images have this tag. The three arrays belong to libtiff and vanish with
    // TIFFClose, hence the copies before it. 256 entries is the length of the map at 8 bits a
    // pixel.
    if (TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b)) {
        t.Red.assign(r, r + 256);
        t.Green.assign(g, g + 256);
        t.Blue.assign(b, b + 256);
    }
    TIFFClose(tif);
    return ok;
}

// Packs the pixel with red in the low byte, as RgbToCmyk takes it. The result carries cyan in the
// low byte, then magenta, yellow and, in the top byte, black, which is also the order of the
// samples in a CMYK row.
uint32_t Cmyk(const TRgbPixel& p) { return uint32_t(Calc::RgbToCmyk(p.r | p.g << 8 | p.b << 16, false)); }

class TTiffExportFixture : public TRasterExportFixture {
protected:
    // Without TiffPar an export is uncompressed; a test that wants a coder sets the parameter
    // itself after this.
    void SetUp() override {
        TRasterExportFixture::SetUp();
        Kmd->TiffPar.clear();
    }
    void TearDown() override {
        // Has to run for every test that used DrawWithRenderer: the document is a local of the
        // test body and already destroyed here, so CurrentRenderDocument would be left dangling.
        // Tests that never took the renderer have no kept values to put back.
        if (RendererTaken) {
            CurrentRenderDocument = KeptDocument;
            GraphSys::MapScale = KeptMapScale;
            GraphSys::OutputScale = KeptOutputScale;
            AntiAlias = KeptAntiAlias;
        }
        // The halftone screen and the fault hook are global too. Both are cleared whether or not
        // the test set them, so that a test which ended early at a failed assertion does not pass
        // them on to the next.
        HalftoneScreen::SetHalftoneScreen(0, 0);
        Platform::SetFileFaultHook({});
        TRasterExportFixture::TearDown();
    }
    // The exports draw through the real renderer over doc at 1:10 000; the
    // document, the scales and the smoothing come back when the test ends.
    void DrawWithRenderer(TRenderDocument& doc) {
        // Only the first call keeps the old values. A second call in the same test would otherwise
        // save the test's own document and scales as the ones to restore.
        if (!RendererTaken) {
            KeptDocument = CurrentRenderDocument;
            KeptMapScale = GraphSys::MapScale;
            KeptOutputScale = GraphSys::OutputScale;
            KeptAntiAlias = AntiAlias;
            RendererTaken = true;
        }
        CurrentRenderDocument = &doc;
        GraphSys::MapScale = GraphSys::OutputScale = 10000;
        ExpRaster::SetDrawTile(nullptr);   // the renderer itself
    }
    bool RendererTaken = false;
    TRenderDocument* KeptDocument = nullptr;
    double KeptMapScale = 0, KeptOutputScale = 0;
    bool KeptAntiAlias = false;
    bool Tiff(int32_t mode, int32_t W, int32_t H, const QString& file, double dpi = Dpi) {
        return ExpTiffFile(PixelExtent(W, H), dpi, mode, file, false, false, false);
    }
    // Returns a value, so it can only use EXPECT and not ASSERT. After a failed read the image may
    // be empty, which is why callers that walk over many pixels assert W or H first.
    TTiffImage Read(const QString& file) {
        TTiffImage t;
        EXPECT_TRUE(ReadTiff(file, t)) << file.toStdString();
        return t;
    }
    // Empty when the tool gave no output; callers use that to skip the checks that need it.
    QString Dump(const QString& file) { return QString::fromLatin1(Run(QStringLiteral("tiffdump"), {file})); }
    // The count and values of a tiffdump entry ("3<8 758 1508>"), whichever
    // integer type libtiff chose for it; empty when the entry is missing.
    static QString Entry(const QString& dump, const char* name) {
        // The blank after the name keeps a tag from matching a longer one with the same beginning.
        // The value starts behind the last closing bracket and blank: "StripOffsets (273) LONG (4)
        // 3<8 758 1508>" gives "3<8 758 1508>", so the integer type drops out of the comparison.
        for (const QString& line : dump.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String(name) + QLatin1Char(' ')))
                return line.mid(line.lastIndexOf(QLatin1String(") ")) + 2);
        return QString();
    }
};

}  // namespace

TEST(TiffModes, TablesOfBitsPhotometricCompressionAndNames) {
    // The last number is the TIFF photometric code: 5 separated inks, 2 RGB, 3 palette, 1 black is
    // zero, 0 white is zero. Modes 7 and -1 stand for values outside the known range, which fall
    // back to 24-bit RGB.
    const struct { int32_t mode, bits, photometric; } modes[] = {
        {0, 32, 5}, {1, 24, 2}, {2, 8, 3}, {3, 8, 1}, {4, 8, 1}, {5, 1, 0}, {6, 1, 0}, {7, 24, 2}, {-1, 24, 2},
    };
    for (const auto& m : modes) {
        EXPECT_EQ(BitsOfMode(m.mode), m.bits) << m.mode;
        EXPECT_EQ(PhotometricOfMode(m.mode), m.photometric) << m.mode;
    }
    // The CCITT coders 2 and 4 exist only for one-bit images, so at 8, 24 or 32 bits they become
    // 1, no compression. LZW, 5, holds at both depths listed. The settings 0, 1 and 3 also give 1.
    const struct { int32_t c, bits, tag; } compressions[] = {
        {5, 24, 5}, {5, 1, 5}, {2, 1, 2}, {4, 1, 4}, {2, 8, 1}, {4, 24, 1}, {4, 32, 1}, {0, 1, 1}, {3, 1, 1}, {1, 8, 1},
    };
    for (const auto& c : compressions)
        EXPECT_EQ(TiffCompression(c.c, c.bits), c.tag) << c.c << " " << c.bits;
    // The 8-bit value is not simply multiplied by 257. Between the ends the expected result is 256
    // v + 1, so 128 gives 32768 + 1 and 254 gives 65024 + 1, while 0 and 255 reach the full range
    // of 0 and 65535.
    EXPECT_EQ(ColorMapValue(0), 0);
    EXPECT_EQ(ColorMapValue(1), 257);
    EXPECT_EQ(ColorMapValue(128), 32769);
    EXPECT_EQ(ColorMapValue(254), 65025);
    EXPECT_EQ(ColorMapValue(255), 65535);
    // Plates count from 1, in the order cyan, magenta, yellow, black. The ink goes before the last
    // extension only: "x.y.tiff" keeps its first dot. A dot in a folder name is no extension, so
    // "/m.d/a" has the ink appended.
    EXPECT_EQ(PlateFileName(QStringLiteral("/m/a.tif"), 1), QStringLiteral("/m/a.Cyan.tif"));
    EXPECT_EQ(PlateFileName(QStringLiteral("/m/a.tif"), 4), QStringLiteral("/m/a.Black.tif"));
    EXPECT_EQ(PlateFileName(QStringLiteral("/m.d/a"), 2), QStringLiteral("/m.d/a.Magenta"));
    EXPECT_EQ(PlateFileName(QStringLiteral("x.y.tiff"), 3), QStringLiteral("x.y.Yellow.tiff"));
}

TEST(TiffModes, BigTiffOnlyWhereFourGiBMayBePassed) {
    // Classic TIFF offsets are 32 bits wide, so the limit is 4,294,967,296 bytes. Uncompressed,
    // 30000 x 40000 x 3 is 3.6 billion and fits, 40000 x 40000 x 3 is 4.8 billion and does not.
    // With a coder the worst case counts and not the likely size, as the header is chosen before
    // the coded size is known.
    const struct { int64_t W, H; int32_t bits, compression; bool big; } cases[] = {
        {9933, 14043, 32, 1, false},     // A0 at 300 dpi, CMYK
        {19866, 28086, 24, 5, false},    // A0 at 600 dpi, RGB: 1.67 GB, 2.5 GB at worst
        {30000, 40000, 24, 1, false},    // 3.6 GB
        {30000, 40000, 24, 5, true},     // LZW may grow it past 4 GiB
        {40000, 40000, 24, 1, true},
        {80000, 80000, 1, 1, false},
        {80000, 80000, 1, 4, true},      // a coder may spend bits on every change
    };
    for (const auto& c : cases)
        EXPECT_EQ(NeedsBigTiff(c.W, c.H, c.bits, c.compression, 500), c.big) << c.W << "x" << c.H << " " << c.bits;
}

TEST_F(TTiffExportFixture, EveryModeHoldsTheRenderedPixels) {
    const int32_t W = 100, H = 61;   // three tiles across, three strips of 25, 25 and 11 rows
    // The same pixels exported as BMP serve as the reference, so the TIFF is compared with what
    // was drawn and not with a second formula for the pattern.
    const QString bmp = Folder.File(QStringLiteral("map.bmp"));
    ASSERT_TRUE(Export(efBmp, PixelExtent(W, H), bmp));
    const QByteArray b = ReadAll(bmp);
    auto rendered = [&](int32_t x, int32_t y) {
        // A BMP has 54 bytes of headers, its rows run from the bottom up and its samples are blue,
        // green, red. Image row 0 is thus the last one in the file, at 54 + row bytes x 60 for H =
        // 61.
        const int at = 54 + int(ExpBmp::BmpRowBytes(W)) * (H - 1 - y) + 3 * x;
        return TRgbPixel{uint8_t(b[at + 2]), uint8_t(b[at + 1]), uint8_t(b[at])};
    };
    const struct { int32_t mode; uint16_t bits, samples, photometric; } modes[] = {
        {0, 8, 4, PHOTOMETRIC_SEPARATED}, {1, 8, 3, PHOTOMETRIC_RGB}, {3, 8, 1, PHOTOMETRIC_MINISBLACK},
        {5, 1, 1, PHOTOMETRIC_MINISWHITE}, {9, 8, 3, PHOTOMETRIC_RGB},
    };
    // Mode 9 is no known mode and has to come out as plain RGB, like mode 1.
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        const QString file = Folder.File(QStringLiteral("map%1.tif").arg(m.mode));
        ASSERT_TRUE(Tiff(m.mode, W, H, file));
        const TTiffImage t = Read(file);
        ASSERT_EQ(t.W, uint32_t(W));
        ASSERT_EQ(t.H, uint32_t(H));
        EXPECT_EQ(t.Bits, m.bits);
        EXPECT_EQ(t.Samples, m.samples);
        EXPECT_EQ(t.Photometric, m.photometric);
        EXPECT_EQ(t.Compression, COMPRESSION_NONE);
        EXPECT_EQ(t.RowsPerStrip, 25u);
        EXPECT_EQ(t.Strips, 3u);
        EXPECT_FALSE(t.Big);
        // Wrong pixels are counted and reported once; an expectation per pixel would print up to
        // 6100 failures for a single fault.
        int wrong = 0;
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x) {
                const TRgbPixel p = rendered(x, y);
                const uint8_t* q = t.Row(uint32_t(y));
                switch (m.mode) {
                case 0: {
                    const uint32_t c = Cmyk(p);
                    wrong += q[4 * x] != uint8_t(c) || q[4 * x + 1] != uint8_t(c >> 8) ||
                             q[4 * x + 2] != uint8_t(c >> 16) || q[4 * x + 3] != uint8_t(c >> 24);
                    break;
                }
                case 3: {
                    // The stored grey must be one of the whole numbers nearest to the weighted
                    // sum, so an exact half may go either way. The 1e-9 only absorbs the error of
                    // the floating-point sum.
                    const double g = 0.3 * p.r + 0.59 * p.g + 0.11 * p.b;
                    wrong += std::abs(q[x] - g) > 0.5 + 1e-9;
                    break;
                }
                // One channel below 128 is enough to make a pixel black; brightness plays no part.
                // Pure red turns black through its green and blue. Since white is zero in this
                // mode, a set bit means ink.
                case 5: wrong += t.Bit(uint32_t(x), uint32_t(y)) != (p.r < 128 || p.g < 128 || p.b < 128); break;
                default: wrong += !(TRgbPixel{q[3 * x], q[3 * x + 1], q[3 * x + 2]} == p); break;
                }
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(TTiffExportFixture, KnownColoursGiveTheirInk) {
    // Columns: black, white, R 127 with G B 255, grey 128, pure red.
    const TRgbPixel colours[] = {{0, 0, 0}, {255, 255, 255}, {127, 255, 255}, {128, 128, 128}, {255, 0, 0}};
    // The colour depends on the column alone, so any of the three rows may be inspected.
    Pattern = [&colours](int32_t x, int32_t) { return colours[x % 5]; };
    const QString cmyk = Folder.File(QStringLiteral("c.tif")), bw = Folder.File(QStringLiteral("bw.tif"));
    const QString plates = Folder.File(QStringLiteral("a.tif"));
    ASSERT_TRUE(Tiff(tmCmyk32, 5, 3, cmyk));
    ASSERT_TRUE(Tiff(tmBW1, 5, 3, bw));
    ASSERT_TRUE(Tiff(tmCmykPlates, 5, 3, plates));
    const TTiffImage c = Read(cmyk);
    const uint8_t* r = c.Row(1);
    // Black becomes 255 of black ink and nothing else, not a mix of all four, and white becomes no
    // ink.
    EXPECT_EQ(std::vector<uint8_t>(r, r + 8), (std::vector<uint8_t>{0, 0, 0, 255, 0, 0, 0, 0}));
    // Column 4 starts at byte 16, four samples a pixel: red is full magenta plus full yellow.
    EXPECT_EQ(std::vector<uint8_t>(r + 16, r + 20), (std::vector<uint8_t>{0, 255, 255, 0}));
    const TTiffImage m = Read(bw);
    EXPECT_EQ(m.RowBytes, 1u);
    EXPECT_EQ(m.Row(2)[0], 0b10101000);   // black, white, black, white (128), black (red), padding 0
    const char* names[] = {"a.Cyan.tif", "a.Magenta.tif", "a.Yellow.tif", "a.Black.tif"};
    const uint8_t redInk[] = {0, 255, 255, 0};
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(names[p]);
        const TTiffImage t = Read(Folder.File(QString::fromLatin1(names[p])));
        // A plate is a grey image in which 255 is bare paper, so it stores 255 minus the ink.
        // Magenta for pure red is 255 in the CMYK file and 0 on its plate.
        EXPECT_EQ(t.Photometric, PHOTOMETRIC_MINISBLACK);
        EXPECT_EQ(t.Row(0)[0], p == 3 ? 0 : 255);   // black: only the black plate inks it
        EXPECT_EQ(t.Row(0)[1], 255);                // white: no ink
        EXPECT_EQ(t.Row(0)[4], 255 - redInk[p]);
    }
    // One world file, named after the requested file; no file of that name.
    EXPECT_EQ(FolderFiles().filter(QStringLiteral("a.")),
              (QStringList{"a.Black.tif", "a.Cyan.tif", "a.Magenta.tif", "a.Yellow.tif", "a.tfw"}));
}

// A pixel of one colour of the table gets that colour's own inks, in the
// CMYK file and on the four plates; where a colour blends with the paper or
// another colour, the inks blend alike. (Converting the rendered RGB back
// turned the olive c38 m27 y89 k0 into c15 m0 y85 k27.) Drawn by the
// renderer: olive, olive at half opacity over the paper, olive at a quarter
// over blue, blue, each a stripe.
TEST_F(TTiffExportFixture, TableColoursKeepTheirOwnInks) {
    TMemoryRenderDocument doc;
    // In each entry c, m, y and k are percentages of ink and t is the opacity in percent; an entry
    // without t is opaque.
    doc.Colors = {QStringLiteral("Olive\tn1\tc38\tm27\ty89\tk0"), QStringLiteral("Olive half\tn2\tc38\tm27\ty89\tk0\tt50"),
                  QStringLiteral("Olive quarter\tn3\tc38\tm27\ty89\tk0\tt25"),
                  QStringLiteral("Blue\tn4\tc100\tm60\ty0\tk0")};
    const int32_t W = 40, H = 4;
    // Stripes from x = 2 + 10 column to 8 + 10 column; the quarter olive over blue's second stripe.
    const struct { int32_t colour; double x0, x1; } stripes[] = {{1, 2, 8}, {2, 12, 18}, {3, 22, 28}, {4, 22, 28}, {4, 32, 38}};
    auto at = [](double x, double y) {
        return TPoint{int32_t(x * PixelUnits) & CoordinateMask, int32_t(y * PixelUnits) & CoordinateMask};
    };
    // Two stripes share x 22 to 28. The quarter olive has to lie over the opaque blue although its
    // object is added first, so the order of the colour table decides: earlier entries cover later
    // ones. The other way round only blue would show.
    for (const auto& stripe : stripes) {
        TZelkObject o;
        o.Sym = symGraphicObject;
        o.Otp = otArea;
        // Objects number colours from 1, while GetColorInfo below takes an index from 0: the olive
        // is colour 1 and index 0.
        o.Col = stripe.colour;
        // The ring runs from one pixel below the extent to one above it, so its horizontal edges
        // are never in the picture and each row shows the same stripe. The first point is repeated
        // to close it.
        const std::vector<TPoint> ring{at(stripe.x0, -1), at(stripe.x1, -1), at(stripe.x1, H + 1), at(stripe.x0, H + 1),
                                       at(stripe.x0, -1)};
        o.Poly.assign(ring.begin(), ring.end());
        o.nItem = uint32_t(ring.size());
        doc.AddObject(o);
    }
    DrawWithRenderer(doc);
    TCmyk olive, blue;
    int32_t number;
    doc.GetColorInfo(0, number, olive);
    doc.GetColorInfo(3, number, blue);
    const QString file = Folder.File(QStringLiteral("c.tif")), plates = Folder.File(QStringLiteral("p.tif"));
    ASSERT_TRUE(Tiff(tmCmyk32, W, H, file));
    ASSERT_TRUE(Tiff(tmCmykPlates, W, H, plates));
    // The inks as the table holds them, scaled to 0 to 255: 38 % of cyan is 96.9, stored as 97.
    const uint8_t ink[2][4] = {{olive.cyan, olive.magenta, olive.yellow, olive.black},
                               {blue.cyan, blue.magenta, blue.yellow, blue.black}};
    const TTiffImage t = Read(file);
    const uint8_t* r = t.Row(1);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        // Columns 5, 15, 25 and 35 are the middles of the stripes, three pixels from their edges,
        // so edge smoothing cannot touch them. Opaque colours must match to the last unit.
        EXPECT_EQ(r[4 * 5 + k], ink[0][k]);
        EXPECT_EQ(r[4 * 35 + k], ink[1][k]);
        // Blends are computed in 8-bit steps, hence the tolerance of 2. For cyan, half the olive
        // over paper is 97 x 0.5 = 48.5, and a quarter of it over blue is 97 x 0.25 + 255 x 0.75 =
        // 215.5.
        EXPECT_NEAR(r[4 * 15 + k], ink[0][k] * 0.5, 2);
        EXPECT_NEAR(r[4 * 25 + k], ink[0][k] * 0.25 + ink[1][k] * 0.75, 2);
    }
    EXPECT_EQ(r[4 * 5], 97);   // 38 %, where the RGB gave back 15 %
    const char* names[] = {"p.Cyan.tif", "p.Magenta.tif", "p.Yellow.tif", "p.Black.tif"};
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(names[p]);
        const TTiffImage plate = Read(Folder.File(QString::fromLatin1(names[p])));
        EXPECT_EQ(plate.Row(0)[5], 255 - ink[0][p]);
        EXPECT_EQ(plate.Row(0)[35], 255 - ink[1][p]);
    }
    const QByteArray dump = Run(QStringLiteral("tiffinfo"), {file});
    // A null result means that tiffinfo could not be run; the pixel checks above stand without it.
    if (!dump.isNull()) {
        EXPECT_TRUE(dump.contains("separated")) << dump.constData();
    }
}

// Drawn by the renderer: a registration colour first in the table with
// black's RGB, black, a 65 % black and a mix of inks, each a stripe. Every
// one-colour pixel carries exactly its table entry, in the CMYK file and on
// each plate; the registration colour only where it is drawn, also on the
// anti-aliased edges of black.
TEST_F(TTiffExportFixture, EveryColourOfOneRgbKeepsItsOwnInks) {
    TMemoryRenderDocument doc;
    // This colour and Black share one RGB value but have opposite inks, so no conversion from RGB
    // can tell them apart. Being first in the table, it is also the one a search by RGB would find
    // first.
    doc.Colors = {QStringLiteral("Registration black (all printed colors)\tn1\tc100\tm100\ty100\tk100"),
                  QStringLiteral("Black\tn2\tc0\tm0\ty0\tk100"), QStringLiteral("Black 65%\tn3\tc0\tm0\ty0\tk65"),
                  QStringLiteral("Green 50%, Yellow\tn4\tc38\tm27\ty89\tk0")};
    // Stripes of 8 pixels from x = 2 + 10 (colour - 1), the whole height;
    // black also as a slanted line over the paper on the right.
    auto at = [](double x, double y) {
        return TPoint{int32_t(x * PixelUnits) & CoordinateMask, int32_t(y * PixelUnits) & CoordinateMask};
    };
    const int32_t W = 60, H = 12;
    for (int32_t c = 1; c <= 4; ++c) {
        const double x = 2 + 10 * (c - 1);
        TZelkObject o;
        o.Sym = symGraphicObject;
        o.Otp = otArea;
        o.Col = c;
        const std::vector<TPoint> ring{at(x, -1), at(x + 8, -1), at(x + 8, H + 1), at(x, H + 1), at(x, -1)};
        o.Poly.assign(ring.begin(), ring.end());
        o.nItem = uint32_t(ring.size());
        doc.AddObject(o);
    }
    TZelkObject line;
    line.Sym = symGraphicObject;
    line.Otp = otLine;
    line.Col = 2;
    line.LineWidth = 25;   // 0.25 mm: 2.5 pixels
    const std::vector<TPoint> path{at(44, 1), at(58, 11)};
    line.Poly.assign(path.begin(), path.end());
    line.nItem = uint32_t(path.size());
    doc.AddObject(line);

    // Has to come before the loop changes AntiAlias, because this call keeps the old value that
    // TearDown puts back.
    DrawWithRenderer(doc);

    // Percent times 255 / 100, rounded: 65 becomes 166, and 38, 27 and 89 become 97, 69 and 227.
    // The rows follow the colour table.
    const uint8_t inks[4][4] = {{255, 255, 255, 255}, {0, 0, 0, 255}, {0, 0, 0, 166}, {97, 69, 227, 0}};
    for (const bool smooth : {false, true}) {
        SCOPED_TRACE(smooth ? "anti-aliased" : "aliased");
        AntiAlias = smooth;
        const QString file = Folder.File(QStringLiteral("c.tif")), plates = Folder.File(QStringLiteral("p.tif"));
        ASSERT_TRUE(Tiff(tmCmyk32, W, H, file));
        ASSERT_TRUE(Tiff(tmCmykPlates, W, H, plates));
        const TTiffImage t = Read(file);
        ASSERT_EQ(t.W, uint32_t(W));
        std::vector<TTiffImage> plate;
        for (const char* n : {"p.Cyan.tif", "p.Magenta.tif", "p.Yellow.tif", "p.Black.tif"})
            plate.push_back(Read(Folder.File(QString::fromLatin1(n))));
        for (int32_t c = 0; c < 4; ++c) {
            SCOPED_TRACE(c + 1);
            // Top, middle and bottom row, and of each stripe only the six inner columns. Colour 1
            // covers pixels 2 to 9 and is checked from 3 to 8, so smoothed edge pixels stay out.
            for (const int32_t y : {0, H / 2, H - 1})
                for (int32_t x = 3 + 10 * c; x <= 8 + 10 * c; ++x) {
                    const uint8_t* q = t.Row(uint32_t(y)) + 4 * x;
                    // Compared as vectors, so a failure prints all four inks of the pixel at once.
                    ASSERT_EQ(std::vector<uint8_t>(q, q + 4), std::vector<uint8_t>(inks[c], inks[c] + 4))
                        << "x " << x << " y " << y;
                    for (int p = 0; p < 4; ++p)
                        ASSERT_EQ(plate[size_t(p)].Row(uint32_t(y))[x], 255 - inks[c][p]) << "plate " << p;
                }
        }
        // Right of the stripes only black is drawn: nothing but black ink,
        // its edges lighter than the line.
        int inked = 0;
        // The last stripe ends at x = 40; two columns are left out in case its smoothed edge
        // reaches over.
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 42; x < W; ++x) {
                const uint8_t* q = t.Row(uint32_t(y)) + 4 * x;
                // An edge pixel of black looks grey in RGB. It must be a lighter black ink and not
                // contain any of the registration colour, which would show up here as cyan,
                // magenta or yellow.
                EXPECT_EQ(q[0] | q[1] | q[2], 0) << "x " << x << " y " << y;
                inked += q[3] > 0;
                for (int p = 0; p < 3; ++p)
                    EXPECT_EQ(plate[size_t(p)].Row(uint32_t(y))[x], 255);
            }
        // Keeps the checks above from passing on an empty picture. The line is about 17 pixels
        // long and 2.5 wide, some 43 pixels of ink, so 20 leaves ample room.
        EXPECT_GT(inked, 20);
    }
}

// Drawn by the renderer: translucent registration colour, black and yellow
// over an opaque cyan, overlapping in stripes, and a line of the registration
// colour across them. Wherever colours meet, every ink lies between the least
// and the most those colours (and the paper) carry and the total stays within
// the heaviest of them, also where three or four blend; cyan alone keeps its
// own inks, and each plate holds the CMYK file's ink.
TEST_F(TTiffExportFixture, BlendsOfAnyNumberOfColoursStayWithinTheirInks) {
    TMemoryRenderDocument doc;
    doc.Colors = {QStringLiteral("Registration black (all printed colors)\tn1\tc100\tm100\ty100\tk100\tt50"),
                  QStringLiteral("Black\tn2\tc0\tm0\ty0\tk100\tt60"), QStringLiteral("Yellow\tn3\tc0\tm0\ty100\tk0\tt50"),
                  QStringLiteral("Cyan\tn4\tc100\tm0\ty0\tk0")};
    const std::array<std::array<int, 4>, 5> inks{{{255, 255, 255, 255}, {0, 0, 0, 255}, {0, 0, 255, 0}, {255, 0, 0, 0},
                                                 {0, 0, 0, 0}}};   // the four colours, then the paper
    const int32_t W = 64, H = 24;
    // The stripes overlap in turn: registration and black at 10 to 14, black and yellow at 20 to
    // 34, yellow and cyan at 30 to 46. All of the last three meet at 30 to 34, and from 46 on cyan
    // is alone.
    const double stripes[4][2] = {{2, 14}, {10, 34}, {20, 46}, {30, 60}};   // x from, to; the whole height
    const double lineFrom[2] = {16, 2}, lineTo[2] = {40, 22};              // map x, y of the registration line
    const double lineWidth = 2;
    auto at = [](double x, double y) {
        return TPoint{int32_t(x * PixelUnits) & CoordinateMask, int32_t(y * PixelUnits) & CoordinateMask};
    };
    for (int32_t c = 1; c <= 4; ++c) {
        const double x0 = stripes[c - 1][0], x1 = stripes[c - 1][1];
        TZelkObject o;
        o.Sym = symGraphicObject;
        o.Otp = otArea;
        o.Col = c;
        const std::vector<TPoint> ring{at(x0, -1), at(x1, -1), at(x1, H + 1), at(x0, H + 1), at(x0, -1)};
        o.Poly.assign(ring.begin(), ring.end());
        o.nItem = uint32_t(ring.size());
        doc.AddObject(o);
    }
    TZelkObject line;
    line.Sym = symGraphicObject;
    line.Otp = otLine;
    line.Col = 1;
    line.LineWidth = int32_t(lineWidth * 10);   // hundredths of a millimetre: 0.1 mm a pixel
    const std::vector<TPoint> path{at(lineFrom[0], lineFrom[1]), at(lineTo[0], lineTo[1])};
    line.Poly.assign(path.begin(), path.end());
    line.nItem = uint32_t(path.size());
    doc.AddObject(line);

    // The colours that may reach pixel (x, row), the paper always (three are translucent).
    auto meeting = [&](int32_t x, int32_t row) {
        // The numbers are indexes into inks, where 4 is the paper. A colour may be listed twice,
        // for its stripe and for the line, which does no harm as only least and most are taken.
        std::vector<int> s{4};
        // The stripe is widened by one pixel on either side, because smoothing may carry colour
        // into a neighbour. A stripe beginning at 30 counts from x = 29 on, and one ending at 34
        // counts up to x = 34.
        for (int c = 0; c < 4; ++c)
            if (stripes[c][0] < x + 2 && stripes[c][1] > x - 1)
                s.push_back(c);
        // Map y grows upwards and image rows grow downwards, so the line's ends are mirrored in H:
        // y = 2 becomes 22.
        const double ax = lineFrom[0], ay = H - lineFrom[1], bx = lineTo[0], by = H - lineTo[1];
        const double px = x + 0.5, py = row + 0.5;
        // Position of the point on the line nearest to the pixel's centre, as a fraction of its
        // length. The clamp keeps it between the ends; without it the colour would be allowed far
        // beyond them.
        const double t = std::clamp(((px - ax) * (bx - ax) + (py - ay) * (by - ay)) /
                                        ((bx - ax) * (bx - ax) + (by - ay) * (by - ay)), 0.0, 1.0);
        // Half the line's width plus 1.5 pixels, 2.5 in all, which takes in pixels that the line
        // or its smoothing touches only in part.
        if (std::hypot(ax + t * (bx - ax) - px, ay + t * (by - ay) - py) <= lineWidth / 2 + 1.5)
            s.push_back(0);
        return s;
    };

    DrawWithRenderer(doc);

    constexpr int Rounding = 2;   // per ink, of the blends' 8-bit steps
    for (const bool smooth : {false, true}) {
        SCOPED_TRACE(smooth ? "anti-aliased" : "aliased");
        AntiAlias = smooth;
        const QString file = Folder.File(QStringLiteral("c.tif")), plates = Folder.File(QStringLiteral("p.tif"));
        ASSERT_TRUE(Tiff(tmCmyk32, W, H, file));
        ASSERT_TRUE(Tiff(tmCmykPlates, W, H, plates));
        const TTiffImage t = Read(file);
        ASSERT_EQ(t.W, uint32_t(W));
        ASSERT_EQ(t.H, uint32_t(H));
        std::vector<TTiffImage> plate;
        for (const char* n : {"p.Cyan.tif", "p.Magenta.tif", "p.Yellow.tif", "p.Black.tif"})
            plate.push_back(Read(Folder.File(QString::fromLatin1(n))));
        int outside = 0;
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x) {
                const uint8_t* q = t.Row(uint32_t(y)) + 4 * x;
                const std::vector<int> s = meeting(x, y);
                int total = 0, most = 0;
                bool within = true;
                for (int k = 0; k < 4; ++k) {
                    // Starting values beyond both ends of the range, so the first colour in the
                    // set replaces them.
                    int low = 255, high = 0;
                    for (const int c : s) {
                        low = std::min(low, inks[size_t(c)][size_t(k)]);
                        high = std::max(high, inks[size_t(c)][size_t(k)]);
                    }
                    within = within && q[k] >= low - Rounding && q[k] <= high + Rounding;
                    // Summed for the limit on total ink below. A blend that is right for each ink
                    // could still exceed it by taking each maximum from a different colour.
                    total += q[k];
                    ASSERT_EQ(plate[size_t(k)].Row(uint32_t(y))[x], 255 - q[k]) << "plate " << k << " x " << x << " y " << y;
                }
                // The heaviest single colour, not the sum over the colours. Black at 60 % over
                // yellow at 50 % over paper gives 153 of black and 255 x 0.4 x 0.5 = 51 of yellow,
                // together 204, within the 255 of either colour alone.
                for (const int c : s)
                    most = std::max(most, std::accumulate(inks[size_t(c)].begin(), inks[size_t(c)].end(), 0));
                within = within && total <= most + 2 * Rounding;
                // The counter only advances for a pixel out of bounds and counts all of them,
                // while just the first five are described.
                if (!within && ++outside <= 5)
                    ADD_FAILURE() << "x " << x << " y " << y << ": c" << int(q[0]) << " m" << int(q[1]) << " y"
                                  << int(q[2]) << " k" << int(q[3]) << " beyond the inks of the colours there";
            }
        EXPECT_EQ(outside, 0);
        // Black, yellow and cyan blend at x 30 to 34, far from the line at the bottom.
        const uint8_t* three = t.Row(H - 1) + 4 * 32;
        // At x = 32 black lets 40 % through and yellow half of that, so about 51 of cyan, 51 of
        // yellow and 153 of black remain. Magenta must be exactly 0, as only the registration
        // colour carries it and that is not drawn here.
        EXPECT_GT(three[0], 0);
        EXPECT_EQ(three[1], 0);
        EXPECT_GT(three[2], 0);
        EXPECT_GT(three[3], 0);
        // Cyan alone: its own inks.
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 48; x < 59; ++x) {
                // Yellow ends at 46, cyan at 60 and the line at x = 40, so columns 48 to 58 keep
                // clear of every edge. No tolerance here: nothing blends.
                const uint8_t* q = t.Row(uint32_t(y)) + 4 * x;
                ASSERT_EQ(std::vector<uint8_t>(q, q + 4), (std::vector<uint8_t>{255, 0, 0, 0})) << "x " << x << " y " << y;
            }
    }
}

// A background image has no inks of its own: its pixels take the CMYK of
// their RGB, palette or full colour, and a translucent colour over them
// blends its inks with those.
TEST_F(TTiffExportFixture, BackgroundImagesAreConvertedFromTheirRgb) {
    const int32_t W = 60, H = 4, Block = 6;
    auto colourOf = [](int32_t block) {
        // Ten blocks, each with a colour of its own. For block 9 the channels are 227, 87 and 171,
        // so none leaves the range of a byte.
        return std::array<uint8_t, 3>{uint8_t(20 + 23 * block), uint8_t(240 - 17 * block), uint8_t(90 + 9 * block)};
    };
    const QString photo = Folder.File(QStringLiteral("photo.png"));
    {
        // Only an empty file of that name is created; the pixels come from doc.Rasters, filled in
        // below for each bit depth.
        QFile f(photo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TMemoryRenderDocument doc;
    doc.Colors = {QStringLiteral("Black\tn1\tc0\tm0\ty0\tk100\tt50")};
    // The position given next is the centre: 60 pixels of 0.1 mm are 6 mm wide, so x is 3, and 4
    // rows are 0.4 mm high, so y is 0.2. One raster pixel then falls on one output pixel and no
    // resampling mixes the colours.
    doc.HideBackgroundMaps = false;
    // The image's centre at the extent's: 0.1 mm, one pixel, a raster pixel.
    doc.BackgroundMaps = {photo + QStringLiteral("\tx3\ty0.2\tu0.1\tv0.1")};
    TZelkObject o;
    o.Sym = symGraphicObject;
    o.Otp = otArea;
    o.Col = 1;
    auto at = [](double x, double y) {
        return TPoint{int32_t(x * PixelUnits) & CoordinateMask, int32_t(y * PixelUnits) & CoordinateMask};
    };
    // Black covers the picture from x = 36 to beyond the right edge. That is a block boundary, so
    // blocks 0 to 5 show the bare image and 6 to 9 the image under half-opaque black.
    const std::vector<TPoint> ring{at(36, -1), at(W + 1, -1), at(W + 1, H + 1), at(36, H + 1), at(36, -1)};
    o.Poly.assign(ring.begin(), ring.end());
    o.nItem = uint32_t(ring.size());
    doc.AddObject(o);

    DrawWithRenderer(doc);

    // The same picture twice, as palette indexes and as full colour; both have to give the same
    // inks.
    for (const int32_t bitCount : {8, 24}) {
        SCOPED_TRACE(bitCount);
        auto raster = std::make_shared<TRaster>();
        raster->Width = W;
        raster->Height = H;
        raster->BitCount = bitCount;
        // Rows of 60 and 180 bytes, both multiples of four, so they need no padding whichever way
        // the stride is aligned.
        const size_t stride = size_t(W) * size_t(bitCount / 8);
        raster->Bits = std::make_unique<uint8_t[]>(stride * H);
        for (int32_t b = 0; b < W / Block; ++b) {
            const auto c = colourOf(b);
            raster->Red[b] = c[0];
            raster->Green[b] = c[1];
            raster->Blue[b] = c[2];
        }
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x) {
                uint8_t* p = raster->Bits.get() + size_t(y) * stride + size_t(x) * size_t(bitCount / 8);
                const auto c = colourOf(x / Block);
                if (bitCount == 8) {
                    p[0] = uint8_t(x / Block);
                } else {
                    // Full-colour samples are stored blue first.
                    p[0] = c[2];
                    p[1] = c[1];
                    p[2] = c[0];
                }
            }
        // Replaces the raster of the previous round in the same document, which the renderer still
        // points to; DrawWithRenderer need not be called again.
        doc.Rasters[photo] = raster;
        const QString file = Folder.File(QStringLiteral("c.tif"));
        ASSERT_TRUE(Tiff(tmCmyk32, W, H, file));
        const TTiffImage t = Read(file);
        ASSERT_EQ(t.W, uint32_t(W));
        for (int32_t b = 0; b < W / Block; ++b) {
            const auto c = colourOf(b);
            const uint32_t cmyk = uint32_t(Calc::RgbToCmyk(c[0] | c[1] << 8 | c[2] << 16, false));
            // The first and last column of each block are left out, where a neighbouring colour
            // could be mixed in: block 0 is checked at x = 1 to 4.
            for (int32_t x = Block * b + 1; x < Block * (b + 1) - 1; ++x) {
                const uint8_t* q = t.Row(1) + 4 * x;
                for (int k = 0; k < 4; ++k) {
                    const int image = int((cmyk >> (8 * k)) & 0xFF);
                    // Bare image pixels must equal the conversion exactly. Under the half-opaque
                    // black each ink is halved and black gains 127.5, with a tolerance of 2 for
                    // rounding.
                    if (x < 36)
                        ASSERT_EQ(q[k], image) << "x " << x << " ink " << k;
                    else
                        ASSERT_NEAR(q[k], 0.5 * image + (k == 3 ? 0.5 * 255 : 0), 2) << "x " << x << " ink " << k;
                }
            }
        }
    }
}

TEST_F(TTiffExportFixture, TheCodersDecodeToTheSameImage) {
    Pattern = [](int32_t x, int32_t y) {
        // Short runs that shift from row to row, crossed by a diagonal, give the coders many
        // changes of colour. The light colour is 250 and not 255: it counts as white at one bit
        // and still has to survive unchanged in RGB.
        const bool black = ((x / 3) + (y / 2)) % 3 == 0 || x == y;
        return black ? TRgbPixel{0, 0, 0} : TRgbPixel{250, 250, 250};
    };
    // 70 pixels at one bit take 9 bytes with two padding bits at the end, and 61 rows leave a
    // short last strip. Comparing Data covers both.
    const int32_t W = 70, H = 61;
    const QString raw = Folder.File(QStringLiteral("raw.tif"));
    ASSERT_TRUE(Tiff(tmBW1, W, H, raw));
    const TTiffImage reference = Read(raw);
    // The last two cases ask for a CCITT coder at more than one bit. The export must still
    // succeed, and the file is then uncompressed.
    const struct { const char* c; int32_t mode; uint16_t tag; } cases[] = {
        {"\tc5", tmBW1, COMPRESSION_LZW}, {"\tc2", tmBW1, COMPRESSION_CCITTRLE}, {"\tc4", tmBW1, COMPRESSION_CCITTFAX4},
        {"\tc5", tmFull24, COMPRESSION_LZW}, {"\tc4", tmFull24, COMPRESSION_NONE}, {"\tc2", tmGray, COMPRESSION_NONE},
    };
    const QString rgb = Folder.File(QStringLiteral("rgb.tif"));
    ASSERT_TRUE(Tiff(tmFull24, W, H, rgb));
    const TTiffImage rgbReference = Read(rgb);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.c);
        Kmd->TiffPar = QString::fromLatin1(c.c);
        const QString file = Folder.File(QStringLiteral("coded.tif"));
        ASSERT_TRUE(Tiff(c.mode, W, H, file));
        const TTiffImage t = Read(file);
        EXPECT_EQ(t.Compression, c.tag);
        // Grey has no reference image here; for that case only the compression tag is checked.
        if (c.mode == tmBW1) {
            EXPECT_EQ(t.Data, reference.Data);
        } else if (c.mode == tmFull24) {
            EXPECT_EQ(t.Data, rgbReference.Data);
        }
    }
}

TEST_F(TTiffExportFixture, TiffinfoAndTiffdumpShowTheTags) {
    const QString one = Folder.File(QStringLiteral("one.tif")), many = Folder.File(QStringLiteral("many.tif"));
    ASSERT_TRUE(Tiff(tmCmyk32, 30, 20, one, 254));
    Pattern = GridPattern;
    ASSERT_TRUE(Tiff(tm256, 30, 61, many, 254));
    const QString d1 = Dump(one), d2 = Dump(many);
    if (d1.isEmpty())
        GTEST_SKIP() << "tiffdump is not available";
    EXPECT_TRUE(d1.contains(QLatin1String("<little-endian>"))) << d1.toStdString();
    // One strip: its offset and byte count stand in the entries themselves.
    EXPECT_EQ(Entry(d1, "StripOffsets"), QStringLiteral("1<8>")) << d1.toStdString();
    // 30 x 20 pixels of 4 bytes are 2400. RowsPerStrip stays at 25 although the image has only 20
    // rows.
    EXPECT_EQ(Entry(d1, "StripByteCounts"), QStringLiteral("1<2400>"));
    EXPECT_EQ(Entry(d1, "BitsPerSample"), QStringLiteral("4<8 8 8 8>"));
    EXPECT_EQ(Entry(d1, "SamplesPerPixel"), QStringLiteral("1<4>"));
    EXPECT_EQ(Entry(d1, "Photometric"), QStringLiteral("1<5>"));
    EXPECT_EQ(Entry(d1, "RowsPerStrip"), QStringLiteral("1<25>"));
    EXPECT_EQ(Entry(d1, "XResolution"), QStringLiteral("1<254>"));
    EXPECT_EQ(Entry(d1, "ResolutionUnit"), QStringLiteral("1<2>"));
    // The pixel data follows the 8-byte header directly. Strips of 25 rows of 30 bytes take 750,
    // so they begin at 8, 758 and 1508, and the last one has 11 rows, 330 bytes.
    EXPECT_EQ(Entry(d2, "StripOffsets"), QStringLiteral("3<8 758 1508>")) << d2.toStdString();
    EXPECT_EQ(Entry(d2, "StripByteCounts"), QStringLiteral("3<750 750 330>"));
    EXPECT_TRUE(Entry(d2, "Colormap").startsWith(QLatin1String("768<")));
    EXPECT_EQ(Entry(d2, "Photometric"), QStringLiteral("1<3>"));
    // A palette file leaves the tag out altogether; readers then assume one sample.
    EXPECT_EQ(Entry(d2, "SamplesPerPixel"), QString());
    // 34735 is the GeoTIFF key directory, which belongs only in files with real-world coordinates.
    EXPECT_FALSE(d2.contains(QLatin1String("34735")));
    const QString info = QString::fromLatin1(Run(QStringLiteral("tiffinfo"), {one}));
    EXPECT_TRUE(info.contains(QLatin1String("Resolution: 254, 254 pixels/inch"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QLatin1String("Photometric Interpretation: separated"))) << info.toStdString();
    // Resolutions are Round(3000 × dpi) / 3000.
    ASSERT_TRUE(Tiff(tmGray, 4, 4, one, 72.5));
    // 3000 x 72.5 is 217500, a whole number, so the fraction returns the half dpi exactly.
    EXPECT_FLOAT_EQ(Read(one).XRes, 72.5f);
    EXPECT_FLOAT_EQ(Read(one).YRes, 72.5f);
    EXPECT_EQ(Read(one).Unit, RESUNIT_INCH);
}

TEST_F(TTiffExportFixture, PaletteImagesMapTheirColoursAndRepeat) {
    Pattern = GridPattern;
    const QString one = Folder.File(QStringLiteral("p1.tif")), two = Folder.File(QStringLiteral("p2.tif"));
    ASSERT_TRUE(Tiff(tm256, 100, 61, one));
    ASSERT_TRUE(Tiff(tm256, 100, 61, two));
    EXPECT_EQ(ReadAll(one), ReadAll(two));   // nothing of the first export's counts survives
    const TTiffImage t = Read(one);
    ASSERT_EQ(t.Red.size(), 256u);
    int wrong = 0;
    for (int32_t y = 0; y < 61; ++y)
        for (int32_t x = 0; x < 100; ++x) {
            // The order of the palette is left open. Index and colour map are checked together,
            // and must give back the exact colour of the pattern.
            const uint8_t i = t.Row(uint32_t(y))[x];
            const TRgbPixel p = GridPattern(x, y);
            wrong += t.Red[i] != ColorMapValue(p.r) || t.Green[i] != ColorMapValue(p.g) ||
                     t.Blue[i] != ColorMapValue(p.b);
        }
    EXPECT_EQ(wrong, 0);
    // Counting pass and drawing pass: every tile twice.
    EXPECT_EQ(Tiles.size(), 2u * 2 * 9);
}

TEST_F(TTiffExportFixture, HalftoneStripsContinueOneScreen) {
    // The frequency is stored in tenths, so f300 is 30 lines per inch, and a30 is an angle of 30
    // degrees.
    AddSpotColors({"Black\tf300\ta30"});   // 30 lpi at 254 dpi: cells of 8.5 pixels
    Kmd->Export->SelectedSpotColorIndex = 0;
    Pattern = [](int32_t x, int32_t y) {
        // The grey rises with x and y and is capped, since 2 x 99 + 60 = 258 would wrap round to 2
        // in a byte. Every strip thus holds other tones than the one before.
        const uint8_t v = uint8_t(std::min(255, x * 2 + y));
        return TRgbPixel{v, v, v};
    };
    const int32_t W = 100, H = 61;
    const QString file = Folder.File(QStringLiteral("spot.tif"));
    ASSERT_TRUE(Tiff(tmHalftone, W, H, file));
    const TTiffImage t = Read(file);
    EXPECT_EQ(t.Photometric, PHOTOMETRIC_MINISWHITE);
    // The whole image screened at once.
    HalftoneScreen::SetHalftoneScreen(254.0 / 30, 30);
    std::vector<uint8_t> whole(size_t(3) * W * H);
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x)
            std::memset(&whole[(size_t(y) * W + x) * 3], Pattern(x, y).b, 3);
    // One call over all 61 rows starting at row 0. If the export restarted its screen at each
    // strip, the rows from 25 on would differ.
    HalftoneScreen::ApplyHalftoneScreen(whole.data(), W, H, 0);
    int wrong = 0, black = 0;
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            const bool ink = whole[(size_t(y) * W + x) * 3] == 0;
            wrong += t.Bit(uint32_t(x), uint32_t(y)) != ink;
            black += ink;
        }
    EXPECT_EQ(wrong, 0);
    // Between a tenth and nine tenths of the pixels are inked. This rules out the case in which
    // both images agree only because they are blank or solid.
    EXPECT_GT(black, W * H / 10);
    EXPECT_LT(black, W * H * 9 / 10);
}

TEST_F(TTiffExportFixture, GeoTiffPlacesAUtmMap) {
    TScaleAndCooSystem& cs = *Kmd->ScaleCs;
    cs.IsRealWorldCord = true;
    cs.GridZone = 2032;   // UTM zone 32 north
    cs.RealWorldOfsX = 500000;
    cs.RealWorldOfsY = 5000000;
    int32_t epsg = 0;
    ASSERT_TRUE(CooSys::GetGridEpsgCode(cs.GridZone, epsg));
    ASSERT_EQ(epsg, 32632);
    Kmd->ExportPar = QStringLiteral("TIFF\tw1\tg1\ti2.5");
    const QString file = Folder.File(QStringLiteral("utm.tif"));
    ASSERT_TRUE(Tiff(tmFull24, 30, 20, file));
    // The origin of a georeferenced image is its upper left corner. Map y grows upwards, so that
    // is the top edge of row 0, at 20 pixels above the map's zero.
    const TFPoint corner = Zelk2RealWorld(TPoint{0, 20 * PixelUnits});
    const QString dump = Dump(file);
    if (!dump.isEmpty()) {
        EXPECT_TRUE(dump.contains(QLatin1String("33550 (0x830e) DOUBLE (12) 3<2.5 2.5 0>"))) << dump.toStdString();
        // The directory begins with a header of four numbers, the last being the count of keys,
        // followed by four numbers per key, so 4 + 3 x 4 = 16. The keys say projected, pixel is
        // area, and the EPSG code 32632.
        EXPECT_TRUE(dump.contains(QLatin1String("34735 (0x87af) SHORT (3) 16<1 1 0 3 1024 0 1 1 1025 0 1 1 3072 0 1 32632>")))
            << dump.toStdString();
        EXPECT_FALSE(dump.contains(QLatin1String("34264")));
    }
    const QString info = QString::fromLatin1(Run(QStringLiteral("gdalinfo"), {file}));
    if (info.isEmpty())
        GTEST_SKIP() << "gdalinfo is not available";
    // The vertical size is negative because rows run from north to south.
    EXPECT_TRUE(info.contains(QLatin1String("Pixel Size = (2.500000000000000,-2.500000000000000)"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QLatin1String("ID[\"EPSG\",32632]"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Origin = (%1,%2)").arg(corner.x, 0, 'f', 15).arg(corner.y, 0, 'f', 15)))
        << info.toStdString();

    // Turned by 30°: the model transformation instead of pixel scale and tie point.
    cs.RealWorldAngle = 30;
    // A rotation cannot be expressed by pixel scale and tie point, so 34264 has to replace 33550
    // and 33922; a file with both would place the image in two ways.
    ASSERT_TRUE(Tiff(tmFull24, 30, 20, file));
    const QString turned = Dump(file);
    EXPECT_TRUE(turned.contains(QLatin1String("34264"))) << turned.toStdString();
    EXPECT_FALSE(turned.contains(QLatin1String("33550")));
    EXPECT_FALSE(turned.contains(QLatin1String("33922")));
    const QString rotated = QString::fromLatin1(Run(QStringLiteral("gdalinfo"), {file}));
    // Steps of one pixel along the turned axes: 2.5 x cos 30° = 2.165 and 2.5 x sin 30° = 1.25.
    // One column to the right goes 2.165 east and 1.25 south, one row down 1.25 west and 2.165
    // south.
    const double c = std::cos(30 * M_PI / 180) * 2.5, s = std::sin(30 * M_PI / 180) * 2.5;
    // Computed anew, because the angle set above enters into the conversion and moves the corner.
    const TFPoint turnedCorner = Zelk2RealWorld(TPoint{0, 20 * PixelUnits});
    // Sixteen significant digits, to match the text gdalinfo prints. Each row holds the origin,
    // the step per column and the step per row.
    const QString row1 = QStringLiteral("  %1, %2, %3").arg(turnedCorner.x, 0, 'g', 16).arg(c, 0, 'g', 16).arg(-s, 0, 'g', 16);
    const QString row2 = QStringLiteral("  %1, %2, %3").arg(turnedCorner.y, 0, 'g', 16).arg(-s, 0, 'g', 16).arg(-c, 0, 'g', 16);
    EXPECT_TRUE(rotated.contains(QStringLiteral("GeoTransform =\n") + row1 + QLatin1Char('\n') + row2))
        << rotated.toStdString();
}

TEST_F(TTiffExportFixture, NoGeoKeysWithoutRealWorldNoCodeWithoutEpsg) {
    const QString file = Folder.File(QStringLiteral("plain.tif"));
    ASSERT_TRUE(Tiff(tmGray, 8, 8, file));
    const QString plain = Dump(file);
    if (plain.isEmpty())
        GTEST_SKIP() << "tiffdump is not available";
    EXPECT_FALSE(plain.contains(QLatin1String("34735")));
    EXPECT_FALSE(plain.contains(QLatin1String("33550")));
    Kmd->ScaleCs->IsRealWorldCord = true;
    Kmd->ScaleCs->GridZone = 1000;   // no coordinate system
    // Without the pixel-size choice the pixel is 0.0254 m / r at the map scale: 1 m at 254 dpi and 1:10,000.
    Kmd->ExportPar = QStringLiteral("TIFF\tw0\tr254");
    // The first export wrote this world file. It is removed so that its absence at the end shows
    // that w0 writes none.
    ASSERT_TRUE(QFile::remove(Folder.File(QStringLiteral("plain.tfw"))));
    ASSERT_TRUE(Tiff(tmGray, 8, 8, file));
    const QString dump = Dump(file);
    // Two keys instead of three, 4 + 2 x 4 = 12 numbers: the system is still called projected, but
    // no code is given where none is known.
    EXPECT_TRUE(dump.contains(QLatin1String("34735 (0x87af) SHORT (3) 12<1 1 0 2 1024 0 1 1 1025 0 1 1>")))
        << dump.toStdString();
    EXPECT_TRUE(dump.contains(QLatin1String("33550 (0x830e) DOUBLE (12) 3<1 1 0>"))) << dump.toStdString();
    EXPECT_FALSE(QFile::exists(Folder.File(QStringLiteral("plain.tfw"))));
}

TEST_F(TTiffExportFixture, EscapeOrAFailedWriteLeavesTheOldFiles) {
    const QString file = Folder.File(QStringLiteral("a.tif"));
    const char* names[] = {"a.Cyan.tif", "a.Magenta.tif", "a.Yellow.tif", "a.Black.tif"};
    for (const char* n : names) {
        QFile old(Folder.File(QString::fromLatin1(n)));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old plate");
    }
    // The list of names also catches leftovers, such as temporary files or a world file from an
    // export that did not finish.
    const QStringList before = FolderFiles();
    // Escape in the third plate (six tiles each).
    AbortAtTile = 14;
    EXPECT_FALSE(Tiff(tmCmykPlates, 100, 50, file));
    // Exactly one message, although two of the four plates were already complete when the abort
    // came at the third.
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, s_ExportAborted);
    EXPECT_EQ(FolderFiles(), before);
    for (const char* n : names)
        EXPECT_EQ(ReadAll(Folder.File(QString::fromLatin1(n))), QByteArray("old plate")) << n;

    // A write that fails in the last plate.
    AbortAtTile = -1;
    // Forgets the message of the first half, so that the count of one below belongs to the second.
    ZelkTest::ResetBoxes();
    int writes = 0;
    Platform::SetFileFaultHook([&writes](const Platform::TFileFault& f) -> int64_t {
        // The name is tested before the counter, so only writes to the black plate count, and the
        // second of them reports 0 bytes written. Every other operation returns -1 and goes ahead
        // normally.
        return f.Op == Platform::TFileFaultOp::Write && f.Name.contains(QLatin1String("Black")) && ++writes == 2 ? 0 : -1;
    });
    Kmd->TiffPar = QStringLiteral("\tc5");
    EXPECT_FALSE(Tiff(tmCmykPlates, 100, 50, file));
    // The hook refers to a local counter, so it is taken out as soon as the export is over.
    Platform::SetFileFaultHook({});
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    // The plate that could not be written, and why, in words.
    const QString& text = ZelkTest::ShownBoxes()[0].Request.Text;
    EXPECT_TRUE(text.contains(Folder.File(QStringLiteral("a.Black.tif")))) << text.toStdString();
    EXPECT_TRUE(text.contains(PlainFileErrorText(ENOSPC))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("ExpTiff"))) << text.toStdString();
    // Three plates were finished by the time the last one failed. None may have replaced its old
    // file, as a set of new and old plates would not fit together.
    EXPECT_EQ(FolderFiles(), before);
    for (const char* n : names)
        EXPECT_EQ(ReadAll(Folder.File(QString::fromLatin1(n))), QByteArray("old plate")) << n;
}

TEST_F(TTiffExportFixture, TheDispatcherRunsTheTiffWriter) {
    ExpTiles::InstallRasterWriters();
    // The depth is set both globally and in the arguments, to the same value, so the result does
    // not depend on which of them is read.
    ExportColorDepth = tmGray;
    TWriterArgs a;
    a.Code = efTiff;
    a.Rect = PixelExtent(10, 10);
    a.Resolution = Dpi;
    a.ColorDepth = tmGray;
    a.FileName = Folder.File(QStringLiteral("d.tif"));
    a.Progress = false;
    ASSERT_TRUE(Writers().at(efTiff)(a));
    EXPECT_EQ(Read(a.FileName).Photometric, PHOTOMETRIC_MINISBLACK);
    // The table of writers is shared, so the entry is removed again, and the count of 0 shows that
    // it really went.
    ExpTiles::UninstallRasterWriters();
    EXPECT_EQ(Writers().count(efTiff), 0u);
}

TEST_F(TTiffExportFixture, StripsFollowARasterBufferThatChangesBetweenPasses) {
    // The counting pass draws into 84 × 50 buffers, the drawing pass into 84 × 36.
    ScreenAreaHook = [this] {
        // 100 x 61 pixels at 42 x 25 a tile make 3 x 3 = 9 tiles, so the ninth ends the counting
        // pass and later calls get the lower buffer. The number of tiles drawn so far is what
        // tells the passes apart.
        const QSize s(2 * TileW, Tiles.size() < 9 ? 2 * TileH : 36);
        return TScreenArea{s, s};
    };
    Pattern = GridPattern;
    const QString file = Folder.File(QStringLiteral("pal.tif"));
    ASSERT_TRUE(Tiff(tm256, 100, 61, file));
    const TTiffImage t = Read(file);
    // The strip height has to follow the buffer of the drawing pass: half of 36 is 18, and 61 rows
    // then make strips of 18, 18, 18 and 7. Keeping the 25 of the counting pass would give three
    // strips.
    EXPECT_EQ(t.RowsPerStrip, 18u);
    EXPECT_EQ(t.Strips, 4u);
    int wrong = 0;
    for (int32_t y = 0; y < 61; ++y)
        for (int32_t x = 0; x < 100; ++x) {
            // The palette was built from the first pass with its taller tiles, yet must still fit
            // every pixel of the second.
            const uint8_t i = t.Row(uint32_t(y))[x];
            wrong += t.Red[i] != ColorMapValue(GridPattern(x, y).r) || t.Green[i] != ColorMapValue(GridPattern(x, y).g);
        }
    EXPECT_EQ(wrong, 0);
}
