// The SVG export on maps made in memory: sizes and scale groups, the group
// ids, hatch patterns, the embedded GIF, what xmllint and rsvg-convert make
// of the file, SVGZ, Escape and the dispatcher.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>

#include "ExportFixture.h"
#include "VectorExportFixture.h"
#include "exchange/ExpSvg.h"
#include "exchange/VectorExport.h"
#include "platform/PlatformFile.h"
#include "render/BackgroundMapDrawing.h"

using namespace VectorExportTest;

namespace {

// Fixture for the tests that call the SVG writer directly: a test fills Doc, adjusts Job, exports
// to File and examines the text. Both scales start equal, so a millimetre in the file is a
// millimetre on the map until a test changes OutputScale.
class SvgExportTest : public TVectorExportFixture {
protected:
    void SetUp() override {
        TVectorExportFixture::SetUp();
        File = Folder.File(QStringLiteral("map.svg"));
        Job.Extent = LRect{0, 0, 20 * Mm, 20 * Mm};
        Job.FileName = File;
        Job.MapScale = Job.OutputScale = 10000;
        Job.RasterDpi = 100;
    }
    // Job is read at the time of the call, so a test can change a field and export again over the
    // same file.
    bool Export() { return ExpSvg::ExpSvgDocument(Doc, Job); }
    QString Text() { return QString::fromUtf8(ReadAll(File)); }
    // Checks the XML syntax, not the DTD. Without xmllint it passes silently, so the tests still
    // need text checks of their own.
    void ExpectWellFormed(const QString& file) {
        if (!Have("xmllint"))
            return;
        // Starts as a failure, so a program that could not be run does not pass as a success.
        int rc = -1;
        const QByteArray out = RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}, &rc);
        EXPECT_EQ(rc, 0) << out.constData();
    }

    QString File;
    ExpSvg::TSvgJob Job;
};

}

// Sizes of a 100 × 50 mm extent at the map's scale and at twice it; the
// raster group undoes the scale, its image names its type.
TEST_F(SvgExportTest, SizesAndScaleGroups) {
    Job.Extent = LRect{0, 0, 100 * Mm, 50 * Mm};
    ASSERT_TRUE(Export());
    QString svg = Text();
    EXPECT_TRUE(svg.startsWith(QStringLiteral("<?xml version=\"1.0\" standalone=\"no\"?>\r\n<!-- Generator: ZELK -->\r\n"
                                              "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 20010904//EN\"\r\n")));
    // 100 × 50 mm become 10 × 5 cm, while the viewBox counts in millimetres. One user unit is thus
    // one millimetre on paper.
    EXPECT_TRUE(svg.contains(QStringLiteral("<svg id=\"mainMap\" width=\"10.0000cm\" height=\"5.0000cm\" viewBox=\"0 0 "
                                            "100.0000 50.0000\" style=\"fill:none;stroke-width:0;fill-rule:evenodd\"")));
    EXPECT_TRUE(svg.contains(QStringLiteral("<g id=\"scaleTransform\" transform=\"scale(1.00000000)\">")));
    EXPECT_TRUE(svg.contains(QStringLiteral("<rect x=\"0\" y=\"0\" width=\"100.0000\" height=\"50.0000\" fill=\"none\" />")));
    // No shown background map: no image.
    EXPECT_FALSE(svg.contains(QStringLiteral("<image")));
    EXPECT_TRUE(svg.endsWith(QStringLiteral("</g>\r\n</g>\r\n</g>\r\n</g>\r\n</svg>\r\n")));
    ExpectWellFormed(File);

    GreyBackground();
    // 10000 / 5000 gives a factor of 2: the sheet grows to 20 × 10 cm and the viewBox to 200 ×
    // 100, and the map content is scaled by 2.
    Job.OutputScale = 5000;
    ASSERT_TRUE(Export());
    svg = Text();
    EXPECT_TRUE(svg.contains(QStringLiteral("width=\"20.0000cm\" height=\"10.0000cm\" viewBox=\"0 0 200.0000 100.0000\"")));
    EXPECT_TRUE(svg.contains(QStringLiteral("transform=\"scale(2.00000000)\"")));
    // The image sits inside the group scaled by 2, and 2 × 0.5 = 1. Its 200 × 100 are therefore
    // millimetres of the finished sheet.
    EXPECT_TRUE(svg.contains(QStringLiteral("<g transform=\"scale(0.50000000)\">\r\n<image x=\"0.0000\" y=\"0.0000\" "
                                            "width=\"200.0000\" height=\"100.0000\" xlink:href=\"data:image/gif;base64,")));
    // The Base64 lines are 72 characters, the GIF decodes.
    const qsizetype at = svg.indexOf(QStringLiteral("base64,\r\n")) + 9;
    const QString b64 = svg.mid(at, svg.indexOf(QLatin1Char('"'), at) - at);
    const QStringList lines = b64.split(QStringLiteral("\r\n"));
    // With more than two lines the first one is certainly a full line, so its length can be
    // checked exactly.
    ASSERT_GT(lines.size(), 2);
    EXPECT_EQ(lines[0].size(), 72);
    EXPECT_LE(lines.last().size(), 72);
    // Qt skips characters outside the Base64 alphabet when decoding, so the line breaks may stay
    // in.
    const QByteArray gif = QByteArray::fromBase64(b64.toLatin1());
    EXPECT_TRUE(gif.startsWith("GIF89a") || gif.startsWith("GIF87a"));
    ExpectWellFormed(File);
    Redraw::ResetHiddenForSession();
}

// Colour groups with opacity, symbol groups with escaped ids, and a hatch
// pattern of distance 0.5 mm: 15 distances wide, 16 lines; a structure
// pattern of 3 mm cells doubled to 12 mm.
TEST_F(SvgExportTest, GroupsAndHatchPattern) {
    TAreaRecord hatch(101000);
    TAreaSym& h = hatch.Area();
    h.SetDescription(QStringLiteral("Path & track"));
    h.HatchMode = 1;
    // Lengths are in hundredths of a millimetre and angles in tenths of a degree: width 20 is 0.20
    // mm, distance 50 is 0.5 mm and angle 300 is 30 degrees.
    h.HatchColor = 12;
    h.HatchLineWidth = 20;
    h.HatchDist = 50;
    h.HatchAngle1 = 300;
    // The t field is the opacity in percent. Green with t40 goes into a group of opacity 0.40, and
    // black, which has no such field, into one of 1.00.
    Doc.Colors = {QStringLiteral("Black\tn1\tc0\tm0\ty0\tk100"), QStringLiteral("Green\tn12\tc100\tm0\ty100\tk0\tt40")};
    Doc.Symbols[101000] = RenderSymbol(hatch.Sym, {12});
    TZelkObject o;
    o.Sym = 101000;
    o.Otp = otArea;
    // A closed ring, its last point equal to its first. nItem has to agree with the number of
    // points, here 5.
    const std::vector<TPoint> ring{Xy(2, 2), Xy(12, 2), Xy(12, 12), Xy(2, 12), Xy(2, 2)};
    o.Poly.assign(ring.begin(), ring.end());
    o.nItem = uint32_t(ring.size());
    Doc.AddObject(o);
    Graphic(otLine, 1, {Xy(0, 10), Xy(20, 10)}, 200);
    // A structure of black dots beside it.
    TAreaRecord structure(102000, {{seDot, 1, 0, 100, {TPoint{0, 0}}}});
    TAreaSym& st = structure.Area();
    st.StructMode = 2;
    st.StructWidth = st.StructHeight = 300;
    Doc.Symbols[102000] = RenderSymbol(structure.Sym, {1});
    o.Sym = 102000;
    Doc.AddObject(o);
    ASSERT_TRUE(Export());
    const QString svg = Text();
    // SVG's y axis points down and the map's points up, hence the -1 in the matrix. The origin 0,
    // 20 is the lower left corner of the 20 mm extent. Cells of 3 mm make the 12 mm tile four
    // cells wide and high.
    EXPECT_TRUE(svg.contains(QStringLiteral("<pattern id=\"") + VectorExport::PatternName(false, 102000, 1, 0, 0, 0) +
                             QStringLiteral("\" patternUnits=\"userSpaceOnUse\" patternTransform=\"rotate(0.00) "
                                            "matrix(1 0 0 -1 0 0)\" x=\"0.00\" y=\"20.00\" width=\"12.00\" height=\"12.00\"")));
    // The id joins the symbol number 101000 as 101.000, the description with its & escaped, and
    // the colour number.
    EXPECT_TRUE(svg.contains(QStringLiteral("<g opacity=\"0.40\">\r\n<g id=\"101.000 Path &amp; track 12\" >\r\n"
                                            "<g stroke=\"rgb(")));
    EXPECT_TRUE(svg.contains(QStringLiteral("<g opacity=\"1.00\">")));
    const QString name = VectorExport::PatternName(true, 101000, 12, 300, 0, 0);
    const qsizetype p = svg.indexOf(QStringLiteral("<pattern id=\"") + name + QStringLiteral("\" patternUnits=\"userSpaceOnUse\" \r\n"));
    // The position is used to cut out the pattern, so the test cannot go on without it.
    ASSERT_GE(p, 0) << svg.left(3000).toStdString();
    const QString pattern = svg.mid(p, svg.indexOf(QStringLiteral("</pattern>"), p) - p);
    // The lines in the tile are vertical, that is at 90 degrees. Turning them clockwise by 60
    // leaves the symbol's 30 degrees, so the file holds 90 minus the hatch angle.
    EXPECT_TRUE(pattern.contains(QStringLiteral("patternTransform=\"rotate(60.00)\" x=\"0.00\" y=\"20.00\" width=\"7.50\" "
                                                "height=\"12.70\" viewBox=\"0 0 7.50 12.70\" >")));
    EXPECT_TRUE(pattern.contains(QStringLiteral(" stroke-width=\"0.20\" >")));
    // Lines at 0, 0.5 and so on up to 7.5 mm make 16 over 15 distances. The tile clips half the
    // width of a line on its edge, and the neighbouring tile supplies the other half, so both
    // edges need one.
    EXPECT_EQ(pattern.count(QRegularExpression(QStringLiteral("\r\nM[0-9.]+ 0.00\r\nL[0-9.]+ 12.70"))), 16);
    EXPECT_TRUE(pattern.contains(QStringLiteral("\r\nM7.50 0.00\r\nL7.50 12.70\r\n")));
    // The area refers to it; the pattern precedes the map content.
    const qsizetype use = svg.indexOf(QStringLiteral("url(#") + name + QLatin1Char(')'));
    // A reference that is missing gives -1 and fails here as well.
    EXPECT_GT(use, p);
    ExpectWellFormed(File);
}

// rsvg-convert draws the file like our PNG export; black-only groups stroke in black.
TEST_F(SvgExportTest, RsvgDrawsLikePngExport) {
    if (!Have("rsvg-convert"))
        GTEST_SKIP() << "rsvg-convert is not installed";
    BrownSquareUnderBlackLine();
    Graphic(otLine, 1, {Xy(3, 3), Xy(17, 17)}, 50);
    ASSERT_TRUE(Export());
    ExpectWellFormed(File);
    const QString theirsFile = Folder.File(QStringLiteral("rsvg.png"));
    int rc = -1;
    // Both pictures must match in size and background to be compared: 150 dpi in both directions
    // as for our PNG, and white, because the SVG leaves empty places transparent.
    const QByteArray out = RunProgram(QStringLiteral("rsvg-convert"),
                                      {QStringLiteral("-d"), QStringLiteral("150"), QStringLiteral("-p"), QStringLiteral("150"),
                                       QStringLiteral("-b"), QStringLiteral("white"), QStringLiteral("-o"), theirsFile, File},
                                      &rc);
    ASSERT_EQ(rc, 0) << out.constData();
    const QImage ours = OurPng(Job.Extent, 10000, 150);
    const QImage theirs = QImage(theirsFile).convertToFormat(QImage::Format_RGB32);
    // Two renderers smooth edges differently, so 2 percent of the pixels may differ by more than
    // the tolerance. At 20 mm and 150 dpi that is about 278 of 118 × 118.
    EXPECT_LT(DifferingPixels(ours, theirs, 60), ours.width() * ours.height() / 50);

    Job.RenderMode = 4;
    ASSERT_TRUE(Export());
    const QString svg = Text();
    // Brown and black keep separate groups in this mode, both stroked in black. The next check
    // looks for a stroke whose red value begins with 2.
    EXPECT_EQ(svg.count(QStringLiteral("<g stroke=\"rgb(0,0,0)\">")), 2);
    EXPECT_FALSE(svg.contains(QStringLiteral("<g stroke=\"rgb(2")));
}

// Compressed: only the ".svgz" file, a gzip stream of a well-formed document.
TEST_F(SvgExportTest, CompressedLeavesOnlySvgz) {
    BrownSquareUnderBlackLine();
    Job.Compress = true;
    ASSERT_TRUE(Export());
    const QString svgz = Folder.File(QStringLiteral("map.svgz"));
    // Hidden files are listed too, so a leftover temporary file or an uncompressed map.svg would
    // show up here.
    EXPECT_EQ(QDir(Folder.Path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("map.svgz")});
    if (Have("gzip")) {
        int rc = -1;
        // Tests the stream against its own checksum. The content is looked at separately after
        // unpacking.
        RunProgram(QStringLiteral("gzip"), {QStringLiteral("-t"), svgz}, &rc);
        EXPECT_EQ(rc, 0);
        const QByteArray xml = RunProgram(QStringLiteral("gzip"), {QStringLiteral("-dc"), svgz}, &rc, false);
        EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" standalone=\"no\"?>"));
        QFile f(Folder.File(QStringLiteral("plain.svg")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml);
        // Closing writes out what is still buffered. Before that xmllint could see a shortened
        // file.
        f.close();
        ExpectWellFormed(f.fileName());
    }
}

TEST_F(SvgExportTest, Base64Lines) {
    // Three bytes fill four characters exactly; two bytes leave one place, padded with an equals
    // sign.
    EXPECT_EQ(ExpSvg::EncodeBase64("Man"), QByteArray("TWFu"));
    EXPECT_EQ(ExpSvg::EncodeBase64("Ma"), QByteArray("TWE="));
    // 108 bytes give 144 characters, two full lines of 72. The size of 144 + 2 shows that the
    // break stands between the lines and none follows the last.
    const QByteArray b = ExpSvg::EncodeBase64(QByteArray(108, 'x'));
    EXPECT_EQ(b.size(), 144 + 2);
    EXPECT_EQ(b.mid(72, 2), QByteArray("\r\n"));
}

// Escape: the message, the old file as it was and no temporary file.
TEST_F(SvgExportTest, EscapeKeepsOldFile) {
    for (int i = 0; i < 300; ++i)
        Graphic(otLine, 1, {Xy(1, 1), Xy(19, 19)}, 50);
    // The export is handed over as a function, so the helper can prepare its disturbance first and
    // then start the run itself.
    ExpectEscapeKeepsOldFile([this] { return Export(); }, File, s_ExportAborted);
}

// A full disk at any block: one box, the old file kept.
TEST_F(SvgExportTest, AFullDiskKeepsOldFileAndSaysWhy) {
    ExpectFullDiskKeepsOldFile(36000, [this] { return Export(); }, File);
}

namespace {

// Adds nothing to its base. It gives the dispatcher tests, which work on an open document in Kmd
// and not on Doc, a suite name of their own.
class SvgDispatchTest : public ExportTest::TExportFixture {};

}

// File > Export: the dispatcher's table holds the SVG writer; with the
// compress box it lists the ".svgz" file the writer made.
TEST_F(SvgDispatchTest, ExportPanelWritesSvg) {
    // Has to come before the export, which finds its writer through the dispatcher's table.
    ExpSvg::InstallSvgWriter();
    for (bool compress : {false, true}) {
        SCOPED_TRACE(compress);
        ExpGlobal::TExpPanelValues v = Values(ExpGlobal::efSvg);
        v.PartOfMap = true;
        v.CompressZip = compress;
        ScreenWinRect = LRect{0, 0, 30 * Mm, 20 * Mm};
        ExpGlobal::TExpRun run;
        // Check comes first because the export below works with the run it is given here.
        ASSERT_TRUE(ExpGlobal::Check(*Kmd, v, run, false, true));
        // The requested name ends in .svg in both passes. With compression the writer changes the
        // extension itself, so the test works out separately which file to read.
        QString file = Folder.File(QStringLiteral("forest.svg"));
        ASSERT_TRUE(ExpGlobal::DoUsualExport(*Kmd, v, run, file, false, 0));
        const QString written = Folder.File(compress ? QStringLiteral("forest.svgz") : QStringLiteral("forest.svg"));
        const QByteArray svg = ReadAll(written);
        if (compress) {
            // A gzip stream starts with these two bytes.
            EXPECT_TRUE(svg.startsWith("\x1f\x8b"));
        } else {
            EXPECT_TRUE(svg.startsWith("<?xml version=\"1.0\" standalone=\"no\"?>\r\n"));
            EXPECT_TRUE(svg.endsWith("</svg>\r\n"));
        }
        // The recent files must name what is really on disk, so in the compressed pass the .svgz
        // file and not the name asked for.
        EXPECT_TRUE(RecentNames().contains(written));
    }
}
