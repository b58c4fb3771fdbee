/*
 * Checks the GIF loader with files composed through giflib's encoder. Palette and Frame fill a
 * TGifSpec, MakeGif encodes it to bytes, and Load writes these to a file and runs the loader on a
 * raster of the test. Colours are chosen so that a decoded pixel tells its palette index, which in
 * turn tells the row it came from. Damaged files are made by altering bytes of a good one, and
 * refusals are read back from the collected message boxes.
 */
#include <gtest/gtest.h>

#include <gif_lib.h>

#include <QProcess>
#include <QStandardPaths>

#include "BackgroundMapFixture.h"
#include "background/Gif.h"
#include "support/TestSupport.h"

using namespace BgTest;

namespace {

// A frame of a GIF written here: palette indices in file order, top row first.
struct TFrameSpec {
    int Width = 1, Height = 1;
    bool Interlace = false;
    std::vector<uint8_t> Local;          // red, green, blue per entry; empty: none
    // For an interlaced frame this is the order of storage, not of display: row 1 of a frame 10
    // high is shown as row 8.
    std::vector<std::vector<uint8_t>> Rows;
    std::vector<uint8_t> Gce;            // a graphic control extension before it
};
struct TGifSpec {
    int Width = 1, Height = 1;
    std::vector<uint8_t> Global;
    bool Netscape = false;               // a looping application extension
    std::vector<TFrameSpec> Frames;
};

// The colours are copied into a map that the caller has to free with GifFreeMapObject. giflib
// makes maps of 2, 4, 8 up to 256 entries and returns null for a count that is no power of two, so
// palettes here must keep to such sizes.
ColorMapObject* Map(const std::vector<uint8_t>& rgb) {
    const int n = int(rgb.size() / 3);
    std::vector<GifColorType> colors(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        colors[size_t(i)] = {rgb[size_t(3 * i)], rgb[size_t(3 * i + 1)], rgb[size_t(3 * i + 2)]};
    return GifMakeMapObject(n, colors.data());
}

// Appends to the byte array passed to EGifOpen as user data. giflib takes a count other than n as
// a write error.
int GifWriteToBytes(GifFileType* gif, const GifByteType* data, int n) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), n);
    return n;
}

QByteArray MakeGif(const TGifSpec& s) {
    QByteArray out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, GifWriteToBytes, &error);
    EGifSetGifVersion(gif, true);
    ColorMapObject* global = s.Global.empty() ? nullptr : Map(s.Global);
    EGifPutScreenDesc(gif, s.Width, s.Height, 8, 0, global);
    // The 11 bytes name the application extension. In the second block 1 marks the loop entry and
    // the two zero bytes are a repeat count of 0, meaning forever.
    if (s.Netscape) {
        const GifByteType app[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
        const GifByteType loop[] = {1, 0, 0};
        EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
        EGifPutExtensionBlock(gif, sizeof app, app);
        EGifPutExtensionBlock(gif, sizeof loop, loop);
        EGifPutExtensionTrailer(gif);
    }
    for (const TFrameSpec& f : s.Frames) {
        // Four bytes: packed flags, the delay in two bytes, and the transparent index. The
        // extension applies to the image that follows it, so it is written before the descriptor.
        if (!f.Gce.empty())
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(f.Gce.size()), f.Gce.data());
        ColorMapObject* local = f.Local.empty() ? nullptr : Map(f.Local);
        EGifPutImageDesc(gif, 0, 0, f.Width, f.Height, f.Interlace, local);
        // giflib writes the rows as they come, also for an interlaced image; putting them in
        // interlace order is up to the caller.
        for (const auto& row : f.Rows)
            EGifPutLine(gif, const_cast<GifPixelType*>(row.data()), f.Width);
        if (local)
            GifFreeMapObject(local);
    }
    // Closing writes the trailer byte, so the array is complete only after this. giflib holds its
    // own copy of the colour map, and ours is freed separately.
    EGifCloseFile(gif, &error);
    if (global)
        GifFreeMapObject(global);
    return out;
}

std::vector<uint8_t> Palette(int entries) {
    std::vector<uint8_t> p;
    // Values wrap at 256, yet 7 is odd, so all 256 entries have different reds and red alone
    // identifies the index: entry 37 has 259 - 256 = 3.
    for (int i = 0; i < entries; ++i)
        p.insert(p.end(), {uint8_t(i * 7), uint8_t(255 - i), uint8_t(i * 3)});
    return p;
}

// The function gets the column and the row in file order and returns a palette index, which must
// lie inside the colour table in use.
TFrameSpec Frame(int w, int h, const std::function<uint8_t(int, int)>& pixel) {
    TFrameSpec f;
    f.Width = w;
    f.Height = h;
    for (int y = 0; y < h; ++y) {
        std::vector<uint8_t> row;
        for (int x = 0; x < w; ++x)
            row.push_back(pixel(x, y));
        f.Rows.push_back(row);
    }
    return f;
}

class GifTest : public TBackgroundMapTest {
protected:
    // Loads bytes written to a file of the name in mode 2.
    bool Load(const QByteArray& bytes, TRaster& raster, const QString& name = QStringLiteral("a.gif")) {
        const QString file = MakeFile(name, bytes);
        CurrentRaster = &raster;
        QString record = file;
        const bool ok = Gif::LoadGifBackgroundMap(record, file, BackgroundMapOptions::lmReload);
        CurrentRaster = nullptr;
        return ok;
    }
    bool GifErrorShown() const {
        for (const auto& box : ZelkTest::ShownBoxes())
            if (box.Request.Text.contains(s_GifError))
                return true;
        return false;
    }
};

}

TEST(GifRules, DepthFollowsTheTableSize) {
    // A size field s stands for 2 to the power s + 1 colours. Two colours take 1 bit; 4, 8 and 16
    // take 4 bits, as there is no depth of 2; 32 to 256 take 8.
    const int expected[8] = {1, 4, 4, 4, 8, 8, 8, 8};
    for (int s = 0; s < 8; ++s)
        EXPECT_EQ(Gif::BitCountForTableSize(s), expected[s]) << s;
}

TEST(GifRules, InterlacedRowsOfHeightTen) {
    // The four passes are every 8th row from 0, every 8th from 4, every 4th from 2 and every 2nd
    // from 1. For height 10 that is 0 8, then 4, then 2 6, then 1 3 5 7 9.
    const int order[10] = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(Gif::InterlacedRow(y, 10), order[y]) << y;
    // Every height maps its rows one to one.
    for (int h = 1; h <= 40; ++h) {
        // Counts how often each display row is hit. If all h counters stand at 1, no row is lost
        // or written twice.
        std::vector<int> seen(size_t(h), 0);
        for (int y = 0; y < h; ++y)
            ++seen[size_t(Gif::InterlacedRow(y, h))];
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), h) << h;
    }
}

TEST_F(GifTest, DecodesDepthsPackingAndInterlace) {
    struct Case {
        const char* What;
        int Entries, Width, Height;
        bool Interlace;
        int BitCount;
    } cases[] = {
        {"2 colours, width 10: 1 bit", 2, 10, 3, false, 1},
        {"8 colours: 4 bits", 8, 5, 3, false, 4},
        {"256 colours: 8 bits", 256, 6, 4, false, 8},
        {"interlaced, height 10", 16, 3, 10, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TGifSpec s;
        s.Width = c.Width;
        s.Height = c.Height;
        s.Global = Palette(c.Entries);
        // File row k holds index k (mod entries) in every pixel but the last, which is k + 1.
        s.Frames.push_back(Frame(c.Width, c.Height, [&](int x, int y) {
            return uint8_t((y + (x == c.Width - 1 ? 1 : 0)) % c.Entries);
        }));
        s.Frames.back().Interlace = c.Interlace;
        TRaster r;
        ASSERT_TRUE(Load(MakeGif(s), r));
        EXPECT_EQ(r.BitCount, c.BitCount);
        EXPECT_EQ(r.Width, c.Width);
        EXPECT_EQ(r.Height, c.Height);
        const std::vector<uint8_t> rgb = RasterRgb(r);
        for (int k = 0; k < c.Height; ++k) {
            // The picture was composed in file order and the raster is in display order, so file
            // row k is looked up where interlacing puts it. Its odd last pixel shows errors in
            // packing and at the row end.
            const int row = c.Interlace ? Gif::InterlacedRow(k, c.Height) : k;
            for (int x = 0; x < c.Width; ++x) {
                const int index = (k + (x == c.Width - 1 ? 1 : 0)) % c.Entries;
                const size_t at = size_t((row * c.Width + x) * 3);
                ASSERT_EQ(rgb[at], uint8_t(index * 7)) << "row " << row << " x " << x;
                ASSERT_EQ(rgb[at + 2], uint8_t(index * 3));
            }
        }
    }
}

TEST_F(GifTest, TwoColourRowsAreTwoBytesWithTheLastPixelsInTheTopBits) {
    TGifSpec s;
    s.Width = 10;
    s.Height = 2;
    s.Global = Palette(2);
    s.Frames.push_back(Frame(10, 2, [](int x, int) { return uint8_t(x >= 8 ? 1 : 0); }));
    TRaster r;
    ASSERT_TRUE(Load(MakeGif(s), r));
    ASSERT_EQ(r.BitCount, 1);
    // The first pixel sits in the highest bit. Pixels 8 and 9 are the top two bits of the second
    // byte, binary 11000000 or 0xC0, with six spare bits at 0. The next row starts at byte 2,
    // without padding.
    EXPECT_EQ(r.Bits[0], 0x00);
    EXPECT_EQ(r.Bits[1], 0xC0);
    EXPECT_EQ(r.Bits[2], 0x00);
    EXPECT_EQ(r.Bits[3], 0xC0);
}

TEST_F(GifTest, TransparencyOnlyFromTheGraphicControlExtension) {
    // Bit 0 of the packed byte says whether the index counts; the bits above it hold the disposal,
    // 2 in both 0x09 and 0x08. Index 5 is present in both cases, so its presence alone must not
    // make the raster transparent.
    struct Case {
        const char* What;
        std::vector<uint8_t> Gce;
        bool Netscape;
        bool Transparent;
    } cases[] = {
        {"packed 0x09: transparency and disposal", {0x09, 0, 0, 5}, false, true},
        {"packed 0x08: disposal only", {0x08, 0, 0, 5}, false, false},
        {"looping application extension", {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TGifSpec s;
        s.Width = s.Height = 2;
        s.Global = Palette(8);
        s.Netscape = c.Netscape;
        s.Frames.push_back(Frame(2, 2, [](int x, int y) { return uint8_t(x + y); }));
        s.Frames.back().Gce = c.Gce;
        TRaster r;
        ASSERT_TRUE(Load(MakeGif(s), r));
        EXPECT_EQ(r.IsTransparentColor, c.Transparent);
        if (c.Transparent) {
            EXPECT_EQ(r.Transparency.TransparencyType, ttGifColorIndex);
            EXPECT_EQ(r.Transparency.ColorIndex, 5);
        }
    }
}

TEST_F(GifTest, TheLastFrameSizesTheRasterAndBringsItsColours) {
    TGifSpec s;
    s.Width = 8;
    s.Height = 8;
    s.Global = Palette(4);
    s.Frames.push_back(Frame(8, 8, [](int, int) { return uint8_t(1); }));
    TFrameSpec second = Frame(3, 2, [](int x, int) { return uint8_t(x); });
    // Eight colours, while the global table has four. This frame, and not the first, decides size,
    // depth and colours: its pixels 0, 1, 2 give the bytes 1 to 9.
    second.Local = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    s.Frames.push_back(second);
    // A frame larger than the screen is held whole too.
    TGifSpec large = s;
    // 12 by 9 on a screen of 8 by 8. With no table of its own it uses the global one, so the last
    // pixel, column 11, has index 11 % 4 = 3 and red 21.
    large.Frames.back() = Frame(12, 9, [](int x, int) { return uint8_t(x % 4); });
    TRaster r;
    ASSERT_TRUE(Load(MakeGif(s), r));
    EXPECT_EQ(r.Width, 3);
    EXPECT_EQ(r.Height, 2);
    EXPECT_EQ(r.BitCount, 4);
    const std::vector<uint8_t> rgb = RasterRgb(r);
    EXPECT_EQ((std::vector<uint8_t>(rgb.begin(), rgb.begin() + 9)), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    TRaster big;
    ASSERT_TRUE(Load(MakeGif(large), big, QStringLiteral("large.gif")));
    EXPECT_EQ(big.Width, 12);
    EXPECT_EQ(big.Height, 9);
    EXPECT_EQ(RasterRgb(big)[size_t((8 * 12 + 11) * 3)], uint8_t(3 * 7));
}

TEST_F(GifTest, ZeroBytesBeforeTheTrailerAndDamagedData) {
    // Noise, so the image data spans many sub-blocks; a cut loses the sub-block it falls in.
    TGifSpec s;
    s.Width = 64;
    s.Height = 64;
    s.Global = Palette(256);
    s.Frames.push_back(Frame(64, 64, [](int x, int y) {
        // Column 0 holds the row number, which makes red 7 * y at the start of row y. This shows
        // below which rows survived the cut.
        return uint8_t(x == 0 ? y : (uint32_t(x * 2654435761u) ^ uint32_t(y * 40503u)) >> 5);
    }));
    const QByteArray good = MakeGif(s);
    QByteArray padded = good;
    // Puts two zero bytes between the image and the trailer, the last byte of the file. The loader
    // has to step over them without a message.
    padded.insert(padded.size() - 1, QByteArray(2, '\0'));
    TRaster r;
    EXPECT_TRUE(Load(padded, r, QStringLiteral("padded.gif")));
    EXPECT_FALSE(GifErrorShown());

    // Cut inside the image data: the rows decoded before the cut stay.
    TRaster cut;
    EXPECT_TRUE(Load(good.left(good.size() - 600), cut, QStringLiteral("cut.gif")));
    ASSERT_TRUE(cut.Bits);
    EXPECT_EQ(RasterRgb(cut)[0], 0);
    EXPECT_EQ(RasterRgb(cut)[size_t(64 * 3)], uint8_t(1 * 7));
    EXPECT_EQ(RasterRgb(cut)[size_t(10 * 64 * 3)], uint8_t(10 * 7));
}

TEST_F(GifTest, RefusedFilesShowTheGifError) {
    TGifSpec s;
    s.Width = s.Height = 2;
    s.Global = Palette(4);
    s.Frames.push_back(Frame(2, 2, [](int x, int) { return uint8_t(x); }));
    const QByteArray good = MakeGif(s);
    // Header 6, screen 7, table 12, descriptor 10: the code size byte.
    QByteArray codeSize = good;
    // Guards the offsets: if the layout written by MakeGif changes, the test stops here instead of
    // altering some other byte. The comma opens the image descriptor.
    ASSERT_EQ(codeSize[6 + 7 + 12], ',');
    codeSize[6 + 7 + 12 + 10] = 9;
    QByteArray introducer = good;
    introducer[6 + 7 + 12] = 'X';
    // All four files show the general GIF error. ErrorGif marks the one that must also bring a box
    // whose text is exactly s_ErrorGif, the code size of 9.
    struct Case {
        const char* What;
        QByteArray Bytes;
        bool ErrorGif;
    } cases[] = {
        {"not a GIF", QByteArray("GIF88a") + good.mid(6), false},
        {"code size above 8", codeSize, true},
        {"unknown block introducer", introducer, false},
        {"no image at all", good.left(6 + 7 + 12) + ';', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ZelkTest::ResetBoxes();
        TRaster r;
        EXPECT_FALSE(Load(c.Bytes, r, QStringLiteral("bad.gif")));
        EXPECT_FALSE(r.Bits);
        EXPECT_TRUE(GifErrorShown());
        bool errorGif = false;
        for (const auto& box : ZelkTest::ShownBoxes())
            errorGif = errorGif || box.Request.Text == s_ErrorGif;
        EXPECT_EQ(errorGif, c.ErrorGif);

    }
}

TEST_F(GifTest, AgreesWithImageMagickOnAnInterlacedFile) {
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty())
        GTEST_SKIP() << "ImageMagick missing";
    const QString file = Folder.File(QStringLiteral("im.gif"));
    QProcess p;
    // A height of 23 is no multiple of 8, so the passes have uneven lengths. The later comparison
    // covers all three channels of every pixel.
    p.start(convert, {QStringLiteral("-size"), QStringLiteral("7x23"), QStringLiteral("gradient:red-blue"),
                      QStringLiteral("-colors"), QStringLiteral("16"), QStringLiteral("-interlace"),
                      QStringLiteral("GIF"), file});
    ASSERT_TRUE(p.waitForFinished(ZelkTest::WaitMs) && p.exitCode() == 0);
    QProcess rgb;
    rgb.start(convert, {file, QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("rgb:-")});
    ASSERT_TRUE(rgb.waitForFinished(ZelkTest::WaitMs) && rgb.exitCode() == 0);
    const QByteArray expected = rgb.readAllStandardOutput();
    TRaster r;
    CurrentRaster = &r;
    QString record = file;
    ASSERT_TRUE(Gif::LoadGifBackgroundMap(record, file, BackgroundMapOptions::lmReload));
    CurrentRaster = nullptr;
    const std::vector<uint8_t> ours = RasterRgb(r);
    // The sizes must agree first, because std::equal reads as many bytes from the second range as
    // the first one has.
    ASSERT_EQ(int(ours.size()), expected.size());
    EXPECT_TRUE(std::equal(ours.begin(), ours.end(), reinterpret_cast<const uint8_t*>(expected.constData())));
}

TEST_F(GifTest, LoadsAsABackgroundMapAndStopsAtEscape) {
    TKmd* kmd = MakeMap(QStringLiteral("map.kmd"));
    ASSERT_TRUE(kmd);
    TGifSpec s;
    s.Width = 5;
    s.Height = 40;
    s.Global = Palette(256);
    s.Frames.push_back(Frame(5, 40, [](int x, int y) { return uint8_t(x + y); }));
    const QString file = MakeFile(QStringLiteral("bg.gif"), MakeGif(s));
    QString record = QStringLiteral("bg.gif\ts1");
    // Goes through the general entry, which picks the loader from the record and keeps the raster
    // in the cache, instead of calling the GIF loader directly.
    ASSERT_TRUE(BackgroundMapOptions::LoadBackgroundMap(*kmd, record, BackgroundMapOptions::lmReload));
    ASSERT_TRUE(Cached(file));
    EXPECT_EQ(Cached(file)->BitCount, 8);
    BackgroundMapOptions::UnloadBackgroundMap(*kmd, record);

    // 40 rows: progress and the Escape poll every second row.
    ExpectEscapeQuestionAnswers(20, [&](TRaster& raster) {
        CurrentRaster = &raster;
        QString r = file;
        const bool ok = Gif::LoadGifBackgroundMap(r, file, BackgroundMapOptions::lmReload);
        CurrentRaster = nullptr;
        return ok;
    });
}
