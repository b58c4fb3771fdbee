#include <gtest/gtest.h>

#include <cmath>
#include <QBuffer>
#include <QProcess>
#include <QStandardPaths>

#include "BackgroundMapFixture.h"
#include "background/ZelkJpeg.h"
#include "support/TestSupport.h"

using namespace BgTest;

namespace {

// Blue, green, red rows of a smooth picture.
std::vector<uint8_t> Picture(int w, int h) {
    std::vector<uint8_t> p;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.insert(p.end(), {uint8_t(20 + 8 * x), uint8_t(60 + 4 * y), uint8_t(200 - 3 * x - 2 * y)});
    return p;
}

QByteArray WriteJpeg(int w, int h, int quality, int dpi, bool* ended = nullptr) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const std::vector<uint8_t> p = Picture(w, h);
    ZelkJpeg::TJpegWriter writer;
    bool ok = writer.JpegWriteBegin(buffer, w, h, quality, dpi);
    for (int y = 0; y < h; ++y)
        ok = writer.JpegWriteRow(p.data() + size_t(y) * size_t(w) * 3) && ok;
    ok = writer.JpegWriteEnd() && ok;
    if (ended)
        *ended = ok;
    return buffer.data();
}

// A device that takes only so many bytes.
class TFullDevice : public QIODevice {
public:
    explicit TFullDevice(int64_t room) : Room(room) { open(QIODevice::WriteOnly); }
protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 n) override {
        if (n > Room)
            return -1;
        Room -= n;
        return n;
    }
private:
    int64_t Room;
};

bool ImageMagick(const QStringList& arguments) {
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty())
        return false;
    QProcess p;
    p.start(convert, arguments);
    return p.waitForFinished(ZelkTest::WaitMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

class JpegTest : public TBackgroundMapTest {
protected:
    bool Load(const QString& file, TRaster& raster, int mode, QString& record) {
        CurrentRaster = &raster;
        const bool ok = ZelkJpeg::LoadJpegBackgroundMap(record, file, mode);
        CurrentRaster = nullptr;
        return ok;
    }
};

}

TEST(JpegWriter, ClampsTheQuality) {
    const int cases[][2] = {{120, 100}, {-5, 0}, {0, 0}, {100, 100}, {55, 55}};
    for (const auto& c : cases)
        EXPECT_EQ(ZelkJpeg::TJpegWriter::ClampQuality(c[0]), c[1]) << c[0];
    EXPECT_EQ(WriteJpeg(16, 8, 120, 300), WriteJpeg(16, 8, 100, 300));
    EXPECT_EQ(WriteJpeg(16, 8, -5, 300), WriteJpeg(16, 8, 0, 300));
    EXPECT_NE(WriteJpeg(16, 8, 50, 300), WriteJpeg(16, 8, 100, 300));
}

TEST(JpegWriter, ReportsEveryFailure) {
    bool ended = false;
    WriteJpeg(64, 64, 90, 300, &ended);
    EXPECT_TRUE(ended);
    // The device fills up: the end says the file is incomplete.
    const std::vector<uint8_t> p = Picture(256, 256);
    for (int room : {2000, 8 << 20}) {
        SCOPED_TRACE(room);
        // Noise does not compress: a small device fills while rows are written, a
        // large one only at the end.
        std::vector<uint8_t> noise(size_t(1024) * 3);
        uint32_t seed = 1;
        TFullDevice full(room);
        ZelkJpeg::TJpegWriter writer;
        bool ok = writer.JpegWriteBegin(full, 1024, 256, 100, 300);
        EXPECT_TRUE(ok);
        for (int y = 0; y < 256; ++y) {
            for (uint8_t& b : noise)
                b = uint8_t((seed = seed * 1103515245u + 12345u) >> 24);
            ok = writer.JpegWriteRow(noise.data()) && ok;
        }
        const bool large = room > 2000;
        EXPECT_EQ(ok, large);
        EXPECT_EQ(writer.JpegWriteEnd(), large);
    }
    // Too few rows, no rows, no begin, a closed device.
    ZelkJpeg::TJpegWriter shortWriter;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(shortWriter.JpegWriteBegin(buffer, 8, 8, 90, 300));
    EXPECT_TRUE(shortWriter.JpegWriteRow(p.data()));
    EXPECT_FALSE(shortWriter.JpegWriteEnd());
    ZelkJpeg::TJpegWriter unused;
    EXPECT_FALSE(unused.JpegWriteRow(p.data()));
    EXPECT_FALSE(unused.JpegWriteEnd());
    QBuffer closed;
    ZelkJpeg::TJpegWriter refused;
    EXPECT_FALSE(refused.JpegWriteBegin(closed, 8, 8, 90, 300));
    EXPECT_FALSE(refused.JpegWriteEnd());
}

TEST_F(JpegTest, ReadsWhatTheWriterWrote) {
    const QString file = MakeFile(QStringLiteral("w.jpg"), WriteJpeg(24, 16, 100, 254));
    TRaster r;
    QString record = file;
    ASSERT_TRUE(Load(file, r, BackgroundMapOptions::lmReload, record));
    EXPECT_EQ(r.BitCount, 24);
    EXPECT_EQ(r.Width, 24);
    EXPECT_EQ(r.Height, 16);
    const std::vector<uint8_t> rgb = RasterRgb(r);
    const std::vector<uint8_t> bgr = Picture(24, 16);
    int worst = 0;
    for (size_t i = 0; i < bgr.size(); i += 3)
        for (int k = 0; k < 3; ++k)
            worst = std::max(worst, std::abs(int(rgb[i + size_t(k)]) - int(bgr[i + 2 - size_t(k)])));
    EXPECT_LE(worst, 6);
    // A reload leaves the stored pixel size alone.
    EXPECT_FALSE(HasField(record, QLatin1Char('u')));
}

TEST_F(JpegTest, ResolutionFromTheJfifDensity) {
    struct Case {
        const char* What;
        QStringList Units;
        const char* U;      // u after the load in mode 0
        int Dpi;
    } cases[] = {
        {"dots per cm 118: 300 dpi", {"-units", "PixelsPerCentimeter", "-density", "118"}, "0.0846666667", 300},
        {"dots per inch 200", {"-units", "PixelsPerInch", "-density", "200"}, "0.1270000000", 200},
        {"no unit: 600 dpi", {"-units", "Undefined", "-density", "1"}, "0.0423333333", 600},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const QString file = Folder.File(QStringLiteral("d%1.jpg").arg(n++));
        if (!ImageMagick(QStringList{QStringLiteral("-size"), QStringLiteral("4x3"), QStringLiteral("xc:orange")} + c.Units
                         + QStringList{file}))
            GTEST_SKIP() << "ImageMagick missing";
        TKmd* kmd = CurrentKmd ? CurrentKmd : MakeMap(QStringLiteral("map.kmd"));
        ASSERT_TRUE(kmd);
        BackgroundMapResol::TProposal asked;
        BackgroundMapResol::BackgroundMapResolDlgHook = [&](const BackgroundMapResol::TProposal& p,
                                                            BackgroundMapResol::TAnswer&) {
            asked = p;
            return false;
        };
        TRaster r;
        QString record = file;
        EXPECT_FALSE(Load(file, r, BackgroundMapOptions::lmAsk, record));
        EXPECT_EQ(GetStrField(record, QLatin1Char('u')), QString::fromLatin1(c.U));
        EXPECT_EQ(GetStrField(record, QLatin1Char('v')), QString::fromLatin1(c.U));
        EXPECT_EQ(asked.Dpi, c.Dpi);
        // Mode 2 reads no resolution.
        QString reload = file + QStringLiteral("\tu0.5");
        TRaster again;
        EXPECT_TRUE(Load(file, again, BackgroundMapOptions::lmReload, reload));
        EXPECT_EQ(GetStrField(reload, QLatin1Char('u')), QStringLiteral("0.5"));
    }
}

TEST_F(JpegTest, GreyJpegGivesEightBitsAndTheGreyRamp) {
    const QString file = Folder.File(QStringLiteral("grey.jpg"));
    if (!ImageMagick({QStringLiteral("-size"), QStringLiteral("5x4"), QStringLiteral("xc:gray50"),
                      QStringLiteral("-colorspace"), QStringLiteral("Gray"), file}))
        GTEST_SKIP() << "ImageMagick missing";
    TRaster r;
    QString record = file;
    ASSERT_TRUE(Load(file, r, BackgroundMapOptions::lmReload, record));
    EXPECT_EQ(r.BitCount, 8);
    for (int i : {0, 1, 128, 255}) {
        EXPECT_EQ(r.Red[i], i);
        EXPECT_EQ(r.Green[i], i);
        EXPECT_EQ(r.Blue[i], i);
    }
    EXPECT_NEAR(r.Bits[0], 127, 2);
}

TEST_F(JpegTest, FourComponentsAreRefusedThenConvertedAfterTheQuestion) {
    TKmd* kmd = MakeMap(QStringLiteral("map.kmd"));
    ASSERT_TRUE(kmd);
    const QString file = Folder.File(QStringLiteral("cmyk.jpg"));
    if (!ImageMagick({QStringLiteral("-size"), QStringLiteral("6x4"), QStringLiteral("xc:red"), QStringLiteral("-colorspace"),
                      QStringLiteral("CMYK"), file}))
        GTEST_SKIP() << "ImageMagick missing";
    EXPECT_TRUE(ZelkJpeg::IsJpeg32Bit(file));
    EXPECT_FALSE(ZelkJpeg::IsJpeg32Bit(MakeFile(QStringLiteral("rgb.jpg"), WriteJpeg(8, 8, 90, 300))));
    EXPECT_FALSE(ZelkJpeg::IsJpeg32Bit(MakeFile(QStringLiteral("junk.jpg"), "junk")));
    TRaster r;
    QString record = file;
    EXPECT_FALSE(Load(file, r, BackgroundMapOptions::lmReload, record));
    EXPECT_FALSE(r.Bits);

    MakeFile(QStringLiteral("cmyk.jgw"), "0.5\n0\n0\n-0.5\n1000.25\n2000.25\n");
    ZelkTest::ResetBoxes();
    ZelkTest::QueueAnswers({Platform::IDNO});
    QString no = QStringLiteral("cmyk.jpg\ts1");
    EXPECT_FALSE(BackgroundMapOptions::LoadBackgroundMap(*kmd, no, BackgroundMapOptions::lmReload));
    ASSERT_EQ(ZelkTest::ShownBoxes().size(), 1u);
    EXPECT_EQ(ZelkTest::ShownBoxes()[0].Request.Text, s_CannotLoad32bitJpgConvertAndLoadAsTiff);
    EXPECT_FALSE(QFileInfo::exists(Folder.File(QStringLiteral("cmyk.tif"))));

    ZelkTest::ResetBoxes();
    ZelkTest::QueueAnswers({Platform::IDYES});
    QString yes = QStringLiteral("cmyk.jpg\ts1");
    ASSERT_TRUE(BackgroundMapOptions::LoadBackgroundMap(*kmd, yes, BackgroundMapOptions::lmReload));
    EXPECT_EQ(GetFirstField(yes), QStringLiteral("cmyk.tif"));
    EXPECT_TRUE(HasField(yes, QLatin1Char('s')));
    TRaster* tif = Cached(Folder.File(QStringLiteral("cmyk.tif")));
    ASSERT_TRUE(tif);
    EXPECT_EQ(tif->BitCount, 24);
    EXPECT_EQ(tif->Width, 6);
    const std::vector<uint8_t> rgb = RasterRgb(*tif);
    EXPECT_GE(rgb[0], 230);
    EXPECT_LE(rgb[1], 25);
    EXPECT_LE(rgb[2], 25);
    QFile tfw(Folder.File(QStringLiteral("cmyk.tfw")));
    ASSERT_TRUE(tfw.open(QIODevice::ReadOnly));
    EXPECT_EQ(tfw.readAll(), QByteArray("0.5\n0\n0\n-0.5\n1000.25\n2000.25\n"));
    BackgroundMapOptions::UnloadBackgroundMap(*kmd, yes);
}

TEST_F(JpegTest, BadFilesFailWithoutCrashing) {
    const QByteArray good = WriteJpeg(32, 32, 90, 300);
    struct Case {
        const char* What;
        QByteArray Bytes;
        bool Loads;
    } cases[] = {
        {"not a JPEG", "hello, world", false},
        {"empty", "", false},
        {"header only", good.left(200), false},
        {"cut in the data", good.left(good.size() - 100), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const QString file = MakeFile(QStringLiteral("bad.jpg"), c.Bytes);
        TRaster r;
        QString record = file;
        EXPECT_EQ(Load(file, r, BackgroundMapOptions::lmReload, record), c.Loads);
        EXPECT_EQ(bool(r.Bits), c.Loads);
    }
}

TEST_F(JpegTest, LoadsAsABackgroundMapAndStopsAtEscape) {
    TKmd* kmd = MakeMap(QStringLiteral("map.kmd"));
    ASSERT_TRUE(kmd);
    const QString file = MakeFile(QStringLiteral("bg.jpeg"), WriteJpeg(8, 40, 90, 300));
    QString record = QStringLiteral("bg.jpeg\ts1");
    ASSERT_TRUE(BackgroundMapOptions::LoadBackgroundMap(*kmd, record, BackgroundMapOptions::lmReload));
    ASSERT_TRUE(Cached(file));
    BackgroundMapOptions::UnloadBackgroundMap(*kmd, record);
    ExpectEscapeQuestionAnswers(20, [&](TRaster& raster) {
        CurrentRaster = &raster;
        QString r = file;
        const bool ok = ZelkJpeg::LoadJpegBackgroundMap(r, file, BackgroundMapOptions::lmReload);
        CurrentRaster = nullptr;
        return ok;
    });
}
