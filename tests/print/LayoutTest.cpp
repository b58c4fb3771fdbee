// Tests of the layout's raster images: the files a map names are read only
// when they are regular files within the size limits, into rasters of the
// renderer's formats.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <zlib.h>

#include "document/Kmd.h"
#include "print/Layout.h"
#include "support/TestSupport.h"

namespace {

// A PNG of only its signature and a header chunk claiming that size.
QByteArray PngHeader(uint32_t w, uint32_t h) {
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    // The type name goes into the same buffer as the data because a PNG checksum covers both, but
    // not the length in front.
    QByteArray chunk("IHDR");
    // PNG numbers are big-endian, so the highest byte goes first.
    for (uint32_t v : {w, h})
        for (int s = 24; s >= 0; s -= 8)
            chunk.append(char((v >> s) & 0xFF));
    // The length is given because the bytes include zeros; without it the text would end after the
    // second byte.
    chunk.append("\x08\x02\x00\x00\x00", 5);   // 8 bits, true colour
    // The length counts the data only: 4 + 4 + 5 = 13 bytes, without the four of the type name.
    for (int s = 24; s >= 0; s -= 8)
        png.append(char((13u >> s) & 0xFF));
    png.append(chunk);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(chunk.constData()), uInt(chunk.size()));
    for (int s = 24; s >= 0; s -= 8)
        png.append(char((crc >> s) & 0xFF));
    return png;
}

}

TEST(LayoutImages, OnlyRegularFilesWithinTheLimitsAreRead) {
    ZelkTest::TTempFolder folder;
    const QString map = folder.File("map.kmd");
    QImage colour(3, 2, QImage::Format_RGB32);
    colour.fill(qRgb(10, 20, 30));
    ASSERT_TRUE(colour.save(folder.File("colour.png")));
    QImage grey(3, 2, QImage::Format_Indexed8);
    // Two entries, with the whole picture filled with index 1, so the test can tell a stored index
    // from a stored colour.
    grey.setColorTable({qRgb(0, 0, 0), qRgb(200, 100, 50)});
    grey.fill(1);
    ASSERT_TRUE(grey.save(folder.File("palette.bmp")));
    ASSERT_TRUE(QDir().mkpath(folder.File("folder.png")));
    {
        // The inner block closes the file, so its bytes are on disk before the loader opens it.
        QFile f(folder.File("huge.png"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The header claims 900 million pixels in a file of 33 bytes, so the refusal has to come
        // from the claimed size and not from the file's length.
        f.write(PngHeader(30000, 30000));
    }
    ASSERT_TRUE(QFile::link(folder.File("colour.png"), folder.File("link.png")));
    struct Case {
        const char* what;
        const char* entry;
        bool loads;
        int32_t bits;
    };
    const Case cases[] = {
        {"true colour", "colour.png\tr1\ts1", true, 24},
        {"a palette", "palette.bmp\tr1\ts1", true, 8},
        {"a link to a regular file", "link.png\tr1\ts1", true, 24},
        {"a folder", "folder.png\tr1\ts1", false, 0},
        {"missing", "gone.png\tr1\ts1", false, 0},
        {"too many pixels, refused before decoding", "huge.png\tr1\ts1", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh raster in each round: a failed load is expected to leave BitCount at 0.
        TRaster r;
        QString error;
        EXPECT_EQ(LayoutObjects::LoadLayoutObject(map, c.entry, r, error), c.loads) << error.toStdString();
        EXPECT_EQ(r.BitCount, c.bits);
        if (!c.loads) {
            EXPECT_FALSE(error.isEmpty());
            continue;
        }
        EXPECT_EQ(r.Width, 3);
        EXPECT_EQ(r.Height, 2);
        if (c.bits == 24) {
            EXPECT_EQ(r.Bits[0], 30);   // blue, green, red
            EXPECT_EQ(r.Bits[1], 20);
            EXPECT_EQ(r.Bits[2], 10);
        } else {
            // An 8-bit raster keeps the palette index in its bits, and the colour is looked up in
            // the Red and Blue tables.
            EXPECT_EQ(r.Bits[0], 1);
            EXPECT_EQ(r.Red[1], 200);
            EXPECT_EQ(r.Blue[1], 50);
        }
    }
}

TEST(LayoutImages, ExtentAndVisibility) {
    TRaster r;
    r.Width = 100;
    r.Height = 50;
    LRect extent;
    // 100 pixels of 0.1 mm are 10 mm and 50 pixels are 5 mm. Centred on (10, 20) this gives x from
    // 5 to 15 mm and y from 17.5 to 22.5 mm.
    ASSERT_TRUE(LayoutObjects::LayoutImageObjectExtentFromString("logo.png\tr1\ts1\tx10\ty20\tu0.1\tv0.1", r, extent));
    EXPECT_EQ(extent.x1, 5 * 25600);
    EXPECT_EQ(extent.x2, 15 * 25600);
    EXPECT_EQ(extent.y1, int32_t(17.5 * 25600));
    EXPECT_EQ(extent.y2, int32_t(22.5 * 25600));
    // With a zero pixel size in u and no v there is no extent to give, and the call reports that.
    EXPECT_FALSE(LayoutObjects::LayoutImageObjectExtentFromString("logo.png\tr1\tu0", r, extent));

    TLayout layout(nullptr);
    // Neither of the first two strings counts: one is shown but has r0, the other has r1 but is
    // hidden. Only r1 together with s1 makes a visible raster image.
    layout.ObjectList.Add("element\tr0\ts1");
    layout.ObjectList.Add("logo.png\tr1\ts0");
    EXPECT_FALSE(layout.HasVisibleRasterObject());
    layout.ObjectList.Add("logo.png\tr1\ts1");
    EXPECT_TRUE(layout.HasVisibleRasterObject());
}
