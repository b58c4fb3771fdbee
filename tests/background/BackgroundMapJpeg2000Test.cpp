/*
 * Checks the conversion of JPEG 2000 background maps to JPEG and the world file that keeps their
 * position. The first tests feed the parsers directly: one line of corner points, a .tab file, and
 * the GML text inside the image bytes. The later ones run the whole conversion on images made by
 * external tools, then load the JPEG and compare the world file with the expected text or with
 * what gdalinfo reports. Tests that need a tool which is not installed are skipped, so a pass may
 * mean that less was checked.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "BackgroundMapFixture.h"
#include "background/BackgroundMapJpeg2000.h"
#include "background/ZelkJpeg.h"
#include "support/TestSupport.h"

using namespace BgTest;
using BackgroundMapJpeg2000::TGeoreference;

namespace {

// Runs a tool from the PATH and waits for it. A missing program, a time-out, a crash and a
// non-zero exit code all give false, so callers can use it both as a check and as a condition for
// skipping. The output is handed over just on success.
bool RunTool(const QString& tool, const QStringList& arguments, QByteArray* out = nullptr) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return false;
    QProcess p;
    p.start(program, arguments);
    // The exit status comes before the exit code, because the code has a meaning only after a
    // normal exit.
    if (!p.waitForFinished(ZelkTest::WaitMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    if (out)
        *out = p.readAllStandardOutput();
    return true;
}

// gdalinfo's origin and pixel size of a raster.
bool GdalPlacement(const QString& file, double v[4]) {
    QByteArray out;
    if (!RunTool(QStringLiteral("gdalinfo"), {file}, &out))
        return false;
    const QString text = QString::fromUtf8(out);
    // Static, so each pattern is compiled once and shared by later calls.
    static const QRegularExpression origin(QStringLiteral("Origin = \\(([-0-9.e+]+),([-0-9.e+]+)\\)"));
    static const QRegularExpression size(QStringLiteral("Pixel Size = \\(([-0-9.e+]+),([-0-9.e+]+)\\)"));
    const auto o = origin.match(text), s = size.match(text);
    // Both matches are needed before anything is written to v, so a file without a position leaves
    // the caller's array untouched.
    if (!o.hasMatch() || !s.hasMatch())
        return false;
    // The order is x and y of the origin, then pixel width and height. The height is negative for
    // a north-up image.
    v[0] = o.captured(1).toDouble();
    v[1] = o.captured(2).toDouble();
    v[2] = s.captured(1).toDouble();
    v[3] = s.captured(2).toDouble();
    return true;
}

// The four corners of a 40 × 30 image: 80 m over 40 columns and 60 m over 30 rows, so 2 m per
// pixel both ways. The corner lines follow the Type line directly and more lines come after them.
// Both facts matter to the cases that alter this text.
const char* TabText =
    "!table\n!version 300\n!charset WindowsLatin1\n\nDefinition Table\n  File \"img.jp2\"\n  Type \"RASTER\"\n"
    "  (500000,6000060) (0,0) Label \"Pt 1\",\n"
    "  (500080,6000060) (40,0) Label \"Pt 2\",\n"
    "  (500080,6000000) (40,30) Label \"Pt 3\",\n"
    "  (500000,6000000) (0,30) Label \"Pt 4\"\n"
    "  CoordSys Earth Projection 8, 104, \"m\", 15, 0, 0.9996, 500000, 0\n"
    "  Units \"m\"\n";

// North up, 2 m pixels, the top-left pixel's centre.
const QByteArray WorldText = "2.000000000000\r\n0.000000000000\r\n0.000000000000\r\n-2.000000000000\r\n"
                             "500001.0000\r\n6000059.0000\r\n";

// Adds image making to the map fixture. The names passed in are relative to the test's own folder.
class Jp2Test : public TBackgroundMapTest {
protected:
    // A 40 × 30 JPEG 2000 image from a gradient; false when the tools are missing.
    bool MakeJp2(const QString& name) {
        const QString png = Folder.File(QStringLiteral("src.png"));
        // Two steps, as the first tool draws a PNG and the second compresses it. The && keeps the
        // second from running on a missing source. Three resolution levels are few enough for an
        // image 30 pixels high.
        return RunTool(QStringLiteral("convert"), {QStringLiteral("-size"), QStringLiteral("40x30"),
                                               QStringLiteral("gradient:red-blue"), QStringLiteral("-depth"), QStringLiteral("8"), png})
               && RunTool(QStringLiteral("opj_compress"), {QStringLiteral("-i"), png, QStringLiteral("-o"), Folder.File(name),
                                                        QStringLiteral("-n"), QStringLiteral("3")});
    }
    // Tells which message to expect when a conversion fails, and whether a real conversion can be
    // tried.
    static bool HaveDecompressor() { return !QStandardPaths::findExecutable(QStringLiteral("opj_decompress")).isEmpty(); }
};

}

// A line holds two pairs in brackets, first the real-world point and then column and row.
// Decimals, signs and a blank after the comma are accepted. A pair with one number or a number
// with two points fails the whole line.
TEST(Jp2Georeference, SplitLineToPoint) {
    struct Case {
        const char* Line;
        bool Ok;
        double X, Y, Column, Row;
    } cases[] = {
        {"(500000,6000060) (0,0) Label \"Pt 1\",", true, 500000, 6000060, 0, 0},
        {"(500080.5, 6000000.25) (40,30) Label \"Pt 3\",", true, 500080.5, 6000000.25, 40, 30},
        {"(-1000.5,-20) (4,3) Label \"west\",", true, -1000.5, -20, 4, 3},
        {"(1,2) (3)", false, 0, 0, 0, 0},
        {"(1.2.3,4) (5,6)", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        double x = 0, y = 0, column = 0, row = 0;
        ASSERT_EQ(BackgroundMapJpeg2000::SplitLineToPoint(QString::fromLatin1(c.Line), x, y, column, row), c.Ok);
        // The outputs are not compared after a failure, so nothing is promised about them.
        if (!c.Ok)
            continue;
        EXPECT_DOUBLE_EQ(x, c.X);
        EXPECT_DOUBLE_EQ(y, c.Y);
        EXPECT_DOUBLE_EQ(column, c.Column);
        EXPECT_DOUBLE_EQ(row, c.Row);
    }
}

TEST(Jp2Georeference, ReadTabFile) {
    ZelkTest::TTempFolder folder;
    struct Case {
        const char* What;
        QByteArray Text;
        bool Found;
    } cases[] = {
        {"corners after Type RASTER", TabText, true},
        {"block in the last four lines", QByteArray(TabText).left(QByteArray(TabText).indexOf("  CoordSys")), false},
        {"no Type RASTER", QByteArray(TabText).replace("Type \"RASTER\"", "Type \"VECTOR\""), false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const QString file = folder.File(QStringLiteral("t.tab"));
        ASSERT_TRUE(WriteFile(file, c.Text));
        double pixel = 0;
        TGeoreference geo;
        ASSERT_EQ(BackgroundMapJpeg2000::ReadTabFile(file, pixel, geo), c.Found);
        if (!c.Found)
            continue;
        // 80 m / 40 columns = 2. The lower corner takes the smallest x and y of the points and the
        // upper corner the largest.
        EXPECT_DOUBLE_EQ(pixel, 2);
        EXPECT_DOUBLE_EQ(geo.LowerX, 500000);
        EXPECT_DOUBLE_EQ(geo.LowerY, 6000000);
        EXPECT_DOUBLE_EQ(geo.UpperX, 500080);
        EXPECT_DOUBLE_EQ(geo.UpperY, 6000060);
    }
}

// A line feed inside the box does no harm, as the first case shows, while the rows with a carriage
// return or a tab are expected as not found. A corner with a single number is passed over and
// stays at 0, 0, but the box still counts as found. Without an srsName the EPSG number is 0.
TEST(Jp2Georeference, GmlBoundedBy) {
    struct Case {
        const char* What;
        QByteArray Bytes;
        bool Found;
        int Epsg;
        double Lx, Ly, Ux, Uy;
    } cases[] = {
        {"decimals", "....<gml:FeatureCollection>\n<gml:boundedBy>\n <gml:Envelope srsName=\"urn:ogc:def:crs:EPSG::32633\">\n"
                     "  <gml:lowerCorner>500000.5 6000000.25</gml:lowerCorner>\n  <gml:upperCorner>500080 6000060</gml:upperCorner>\n"
                     " </gml:Envelope>\n</gml:boundedBy>\n..........",
         true, 32633, 500000.5, 6000000.25, 500080, 6000060},
        {"one number is no corner", "<gml:boundedBy><gml:lowerCorner>5</gml:lowerCorner><gml:upperCorner>7 8</gml:upperCorner>"
                                    "</gml:boundedBy>..........",
         true, 0, 0, 0, 7, 8},
        {"negative corners", "<gml:boundedBy><gml:lowerCorner>-10.5 -20</gml:lowerCorner><gml:upperCorner>-2 -1</gml:upperCorner>"
                             "</gml:boundedBy>..........",
         true, 0, -10.5, -20, -2, -1},
        {"broken by a carriage return", "<gml:boundedBy>\r\n<gml:lowerCorner>1 2</gml:lowerCorner></gml:boundedBy>..........",
         false, 0, 0, 0, 0, 0},
        {"broken by a tab", "<gml:boundedBy>\t<gml:lowerCorner>1 2</gml:lowerCorner></gml:boundedBy>..........", false, 0, 0, 0,
         0, 0},
        {"no box", "<gml:Point>1 2</gml:Point>..........", false, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Made anew for each case, so no corner or EPSG number of the case before can pass for a
        // result.
        TGeoreference geo;
        // The length is given because the prefix starts with a zero byte, which would otherwise
        // end the string at once. It also makes the parser find the text in the middle of binary
        // data.
        ASSERT_EQ(BackgroundMapJpeg2000::ReadGmlGeoreferenceFromBytes(QByteArray("\x00\x01 binary", 9) + c.Bytes, geo), c.Found);
        if (!c.Found)
            continue;
        EXPECT_EQ(geo.Epsg, c.Epsg);
        EXPECT_DOUBLE_EQ(geo.LowerX, c.Lx);
        EXPECT_DOUBLE_EQ(geo.LowerY, c.Ly);
        EXPECT_DOUBLE_EQ(geo.UpperX, c.Ux);
        EXPECT_DOUBLE_EQ(geo.UpperY, c.Uy);
    }
}

// Works with and without the decompressor: the file is no image, so the conversion fails either
// way and just the message differs. The record must keep its old name and no JPEG may be left.
TEST_F(Jp2Test, MissingDecompressorOrDocument) {
    TKmd* kmd = MakeMap(QStringLiteral("map.kmd"));
    ASSERT_TRUE(kmd);
    const QString file = MakeFile(QStringLiteral("junk.jp2"), "not a JPEG 2000 file");
    QString record = QStringLiteral("junk.jp2\ts1");
    EXPECT_FALSE(BackgroundMapJpeg2000::ConvertJp2ToJpg(*kmd, record));
    EXPECT_EQ(GetFirstField(record), QStringLiteral("junk.jp2"));
    EXPECT_FALSE(QFileInfo::exists(Folder.File(QStringLiteral("junk.jpg"))));
    ASSERT_FALSE(ZelkTest::ShownBoxes().empty());
    const QString text = ZelkTest::ShownBoxes()[0].Request.Text;
    EXPECT_TRUE(text.startsWith(HaveDecompressor() ? QStringLiteral("Convert to JPEG failed or took too long!")
                                                   : QStringLiteral("BackgroundMapJpeg2000.ConvertJp2ToJpg: openjpeg tool not found!")))
        << text.toStdString();
}

TEST_F(Jp2Test, WorldFilesFromJ2wTabAndGml) {
    if (!HaveDecompressor() || QStandardPaths::findExecutable(QStringLiteral("opj_compress")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty())
        GTEST_SKIP() << "OpenJPEG tools or ImageMagick missing";
    TKmd* kmd = MakeMap(QStringLiteral("map.kmd"));
    ASSERT_TRUE(kmd);
    struct Case {
        const char* What;
        const char* Name;
        const char* Beside;      // extension of a file written beside
        QByteArray Text;
    } cases[] = {
        {"j2w copied", "a.jp2", ".j2w", WorldText},
        {"tab", "b.jp2", ".tab", TabText},
        {"none", "c.jp2", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const QString name = QString::fromLatin1(c.Name);
        ASSERT_TRUE(MakeJp2(name));
        // The side file shares the base name of the image. Cutting four characters removes .jp2.
        if (c.Beside)
            MakeFile(name.left(name.size() - 4) + QString::fromLatin1(c.Beside), c.Text);
        QString record = name + QStringLiteral("\ts1");
        ASSERT_TRUE(BackgroundMapJpeg2000::ConvertJp2ToJpg(*kmd, record));
        EXPECT_EQ(GetFirstField(record), name.left(name.size() - 4) + QStringLiteral(".jpg"));
        const QString jpg = Folder.File(GetFirstField(record));
        TRaster r;
        // The loader fills the raster that CurrentRaster points to. The pointer is cleared after
        // the load because r is gone at the end of the loop body.
        CurrentRaster = &r;
        QString jr = jpg;
        ASSERT_TRUE(ZelkJpeg::LoadJpegBackgroundMap(jr, jpg, BackgroundMapOptions::lmReload));
        CurrentRaster = nullptr;
        EXPECT_EQ(r.Width, 40);
        EXPECT_EQ(r.Height, 30);
        const QString jgw = jpg.left(jpg.size() - 4) + QStringLiteral(".jgw");
        // Without a position there must be no world file at all, rather than one with made-up
        // values.
        if (!c.Beside) {
            EXPECT_FALSE(QFileInfo::exists(jgw));
            continue;
        }
        QFile f(jgw);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Compared byte for byte, so the number of decimals and the line ends count too. The .tab
        // case has to arrive at the same text: its corner (500000, 6000060) moved by half a pixel
        // gives the centre (500001, 6000059).
        EXPECT_EQ(f.readAll(), WorldText);
        double v[4];
        // An extra check where gdalinfo is installed. It reports the outer corner of the first
        // pixel, so the centre 500001 in the world file reads as 500000 here.
        if (GdalPlacement(jpg, v)) {
            EXPECT_DOUBLE_EQ(v[0], 500000);
            EXPECT_DOUBLE_EQ(v[1], 6000060);
            EXPECT_DOUBLE_EQ(v[2], 2);
            EXPECT_DOUBLE_EQ(v[3], -2);
        }
    }
}

// Takes GDAL as the judge: the position it reads from the JPEG 2000 file must equal the one it
// reads from the JPEG with its world file.
TEST_F(Jp2Test, GmlBoxWrittenByGdalAgreesWithGdalinfo) {
    if (!HaveDecompressor() || QStandardPaths::findExecutable(QStringLiteral("gdal_translate")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty())
        GTEST_SKIP() << "OpenJPEG, GDAL or ImageMagick missing";
    TKmd* kmd = MakeMap(QStringLiteral("map.kmd"));
    ASSERT_TRUE(kmd);
    const QString png = Folder.File(QStringLiteral("src.png")), geo = Folder.File(QStringLiteral("geo.tif")),
                  jp2 = Folder.File(QStringLiteral("gml.jp2"));
    ASSERT_TRUE(RunTool(QStringLiteral("convert"), {QStringLiteral("-size"), QStringLiteral("40x30"),
                                                QStringLiteral("gradient:red-blue"), QStringLiteral("-depth"), QStringLiteral("8"), png}));
    // The first run gives the picture a position and a coordinate system, as a PNG from the
    // drawing tool has neither. The second writes JPEG 2000 with the GML box. Not every GDAL build
    // has that driver, so a failure here skips the test.
    if (!RunTool(QStringLiteral("gdal_translate"), {QStringLiteral("-q"), QStringLiteral("-of"), QStringLiteral("GTiff"),
                                                QStringLiteral("-a_srs"), QStringLiteral("EPSG:32633"),
                                                QStringLiteral("-a_ullr"), QStringLiteral("500000"),
                                                QStringLiteral("6000060"), QStringLiteral("500080"),
                                                QStringLiteral("6000000"), png, geo})
        || !RunTool(QStringLiteral("gdal_translate"), {QStringLiteral("-q"), QStringLiteral("-of"), QStringLiteral("JP2OpenJPEG"),
                                                   QStringLiteral("-co"), QStringLiteral("GMLJP2=YES"), geo, jp2}))
        GTEST_SKIP() << "GDAL cannot write JPEG 2000 here";
    // GDAL can keep a position in this side file. With it gone, the position has to come from the
    // image itself.
    QFile::remove(jp2 + QStringLiteral(".aux.xml"));
    double expected[4];
    ASSERT_TRUE(GdalPlacement(jp2, expected));
    QString record = QStringLiteral("gml.jp2\ts1");
    ASSERT_TRUE(BackgroundMapJpeg2000::ConvertJp2ToJpg(*kmd, record));
    double got[4];
    ASSERT_TRUE(GdalPlacement(Folder.File(QStringLiteral("gml.jpg")), got));
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(got[i], expected[i], 1e-6) << i;
}
