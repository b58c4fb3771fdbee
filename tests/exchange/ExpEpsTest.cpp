// The EPS export on maps made in memory: the header, prolog, box and scale
// lines, Ghostscript's bounding box and picture of the file, the colours of
// the render modes, the raster runs, Escape and the dispatcher.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "ExportFixture.h"
#include "VectorExportFixture.h"
#include "exchange/ExpEps.h"
#include "exchange/Export.h"
#include "print/Layout.h"
#include "render/BackgroundMapDrawing.h"

using namespace VectorExportTest;

namespace {

class EpsExportTest : public TVectorExportFixture {
protected:
    void SetUp() override {
        TVectorExportFixture::SetUp();
        File = Folder.File(QStringLiteral("map.eps"));
        Job.Extent = LRect{0, 0, 20 * Mm, 20 * Mm};
        Job.FileName = File;
        Job.MapScale = Job.OutputScale = 10000;
    }
    bool Export() { return ExpEps::ExpEpsDocument(Doc, Job); }
    QStringList Lines() { return QString::fromLatin1(ReadAll(File)).split(QStringLiteral("\r\n")); }

    QString File;
    ExpEps::TEpsJob Job;
};

}

// The box and scale lines of a 100 × 50 mm extent at two export scales (and
// the export scale 0, which means the map's); the 32 prolog lines and the
// clip follow the comments, the trailer ends the file.
TEST_F(EpsExportTest, HeaderBoxesAndScaleLine) {
    struct TCase {
        double Output;
        const char* Box;
        const char* HiRes;
        const char* Scale;
    };
    for (const TCase& c : {TCase{10000, "0 0 283 142", "0 0 283.4646 141.7323", "10000 "},
                           TCase{0, "0 0 283 142", "0 0 283.4646 141.7323", "10000 "},
                           TCase{5000, "0 0 567 283", "0 0 566.9291 283.4646", "20000 "}}) {
        SCOPED_TRACE(c.Output);
        Job.Extent = LRect{0, 0, 100 * Mm, 50 * Mm};
        Job.OutputScale = c.Output;
        ASSERT_TRUE(Export());
        const QStringList l = Lines();
        ASSERT_GT(l.size(), 45);
        EXPECT_EQ(l[0], QStringLiteral("%!PS-Adobe-3.0 EPSF-2.0"));
        EXPECT_TRUE(l[1].startsWith(QStringLiteral("%%Creator: ZELK ")));
        EXPECT_EQ(l[2], QStringLiteral("%%Title: map.eps"));
        EXPECT_EQ(l[3], QStringLiteral("%%BoundingBox: ") + QLatin1String(c.Box));
        EXPECT_EQ(l[4], QStringLiteral("%%HiResBoundingBox: ") + QLatin1String(c.HiRes));
        EXPECT_EQ(l[5], QStringLiteral("%%DocumentProcessColors: Cyan Magenta Yellow Black"));
        EXPECT_EQ(l[6], QStringLiteral("%%EndComments"));
        EXPECT_EQ(l[7], QStringLiteral("/ndf{1 index where{pop pop pop}"));
        EXPECT_EQ(l[38], QStringLiteral("/rt {gsave translate 10 div rotate} bind def"));
        EXPECT_EQ(l[39], QLatin1String(c.Scale) + QStringLiteral("10000 div 72 mul 2540 div dup scale"));
        EXPECT_EQ(l.mid(40, 5), (QStringList{QStringLiteral("0 0 m"), QStringLiteral("10000 0 lineto"),
                                             QStringLiteral("10000 5000 lineto"), QStringLiteral("0 5000 lineto eoclip n"),
                                             QStringLiteral("0 w 0 J 1 j")}));
        // No raster content: no raster block.
        EXPECT_FALSE(l.contains(QStringLiteral("grestore")));
        EXPECT_EQ(l.mid(l.size() - 4), (QStringList{QStringLiteral("showpage"), QStringLiteral("%%Trailer"),
                                                    QStringLiteral("%%EOF"), QString()}));
    }
}

// Ghostscript reads the file: everything drawn lies inside the bounding box,
// and its picture equals our own PNG export of the extent but for edges.
TEST_F(EpsExportTest, GhostscriptStaysInBoxAndDrawsLikePngExport) {
    if (!Have("gs"))
        GTEST_SKIP() << "gs is not installed";
    BrownSquareUnderBlackLine();
    Graphic(otLine, 1, {Xy(3, 3), Xy(17, 17)}, 50);
    // Reaches beyond the extent: the clip keeps it inside.
    Graphic(otLine, 1, {Xy(-10, 5), Xy(40, 5)}, 100);
    ASSERT_TRUE(Export());
    int rc = -1;
    const QByteArray bbox = RunProgram(QStringLiteral("gs"), {QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                                                             QStringLiteral("-dNOPAUSE"), QStringLiteral("-sDEVICE=bbox"), File},
                                       &rc);
    ASSERT_EQ(rc, 0) << bbox.constData();
    // Ghostscript widens its box by a hundredth of a point for pixel rounding.
    const QRegularExpression re(QStringLiteral("%%HiResBoundingBox: (\\S+) (\\S+) (\\S+) (\\S+)"));
    const auto m = re.match(QString::fromLatin1(bbox));
    ASSERT_TRUE(m.hasMatch()) << bbox.constData();
    EXPECT_GE(m.captured(1).toDouble(), -0.05) << bbox.constData();
    EXPECT_GE(m.captured(2).toDouble(), -0.05) << bbox.constData();
    EXPECT_LE(m.captured(3).toDouble(), 56.6929 + 0.05) << bbox.constData();   // 20 mm in points
    EXPECT_LE(m.captured(4).toDouble(), 56.6929 + 0.05) << bbox.constData();
    EXPECT_GT(m.captured(3).toDouble(), 56) << bbox.constData();

    const QString theirsFile = Folder.File(QStringLiteral("gs.png"));
    RunProgram(QStringLiteral("gs"), {QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
                                      QStringLiteral("-dQUIET"), QStringLiteral("-dEPSCrop"), QStringLiteral("-sDEVICE=png16m"),
                                      QStringLiteral("-r150"), QStringLiteral("-sOutputFile=") + theirsFile, File},
               &rc);
    ASSERT_EQ(rc, 0);
    const QImage ours = OurPng(Job.Extent, 10000, 150);
    const QImage theirs = QImage(theirsFile).convertToFormat(QImage::Format_RGB32);
    EXPECT_LT(DifferingPixels(ours, theirs, 60), ours.width() * ours.height() / 50);
}

// The colour lines of the render modes: process colours with overprint, a
// spot-colour plate in grey (half of it 128) with its screen, black only.
TEST_F(EpsExportTest, ColoursPerRenderMode) {
    BrownSquareUnderBlackLine();
    ASSERT_TRUE(Export());
    QStringList l = Lines();
    EXPECT_EQ(l.indexOf(QStringLiteral("0 143 255 46 cmyk")) - 1, l.indexOf(QStringLiteral("0 O")));
    EXPECT_EQ(l.indexOf(QStringLiteral("0 0 0 255 cmyk")) - 1, l.indexOf(QStringLiteral("1 O")));
    // The first colour of the table is drawn last, on top.
    EXPECT_GT(l.indexOf(QStringLiteral("0 0 0 255 cmyk")), l.indexOf(QStringLiteral("0 143 255 46 cmyk")));

    Doc.SpotColors = {QStringLiteral("Brown\tc0\tm56\ty100\tk18\tv1\ta15\tf0")};
    Doc.SelectedSpotColors = {true};
    Doc.Colors[1] = QStringLiteral("Brown\tn2\tc0\tm56\ty100\tk18\tsBrown\tp50");
    TExport x(nullptr);
    x.SelectedSpotColorIndex = 0;
    Job.Export = &x;
    Job.RenderMode = 2;
    ASSERT_TRUE(Export());
    l = Lines();
    EXPECT_EQ(l[5], QStringLiteral("%%DocumentProcessColors: Black"));
    EXPECT_TRUE(l.contains(QStringLiteral("currentscreen 3 1 roll pop 150 10 div 3 1 roll pop 1500 10 div 3 1 roll setscreen")));
    EXPECT_TRUE(l.contains(QStringLiteral("128 gray")));
    // Maps store -10 for a frequency not set: the plate takes the default,
    // where -1 lpi stopped Ghostscript with a rangecheck.
    Doc.SpotColors = {QStringLiteral("Brown\tc0\tm56\ty100\tk18\tv1\ta15\tf-10")};
    ASSERT_TRUE(Export());
    EXPECT_TRUE(Lines().contains(QStringLiteral("currentscreen 3 1 roll pop 150 10 div 3 1 roll pop 1500 10 div 3 1 roll setscreen")));
    if (Have("gs")) {
        int rc = -1;
        const QByteArray out = RunProgram(QStringLiteral("gs"), {QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                                                                QStringLiteral("-dNOPAUSE"), QStringLiteral("-dEPSCrop"),
                                                                QStringLiteral("-sDEVICE=nullpage"), File},
                                          &rc);
        EXPECT_EQ(rc, 0) << out.constData();
    }
    Doc.SpotColors = {QStringLiteral("Brown\tc0\tm56\ty100\tk18\tv1\ta15\tf0")};
    ASSERT_TRUE(Export());
    l = Lines();
    // Black has no share in the plate.
    EXPECT_FALSE(l.contains(QStringLiteral("255 gray")));
    EXPECT_FALSE(l.contains(QStringLiteral("0 O")));

    Doc.Colors[1] = QStringLiteral("Brown\tn2\tc0\tm56\ty100\tk18\tsBrown\tp100");
    ASSERT_TRUE(Export());
    EXPECT_TRUE(Lines().contains(QStringLiteral("255 gray")));

    Job.Export = nullptr;
    Job.RenderMode = 4;
    ASSERT_TRUE(Export());
    l = Lines();
    EXPECT_EQ(l.count(QStringLiteral("255 gray")), 2);
    EXPECT_FALSE(l.join(QLatin1Char('\n')).contains(QStringLiteral(" cmyk")));
    Redraw::ResetHiddenForSession();
}

// A raster background becomes runs of one-pixel rows; white is left out and
// black-only output has none.
TEST_F(EpsExportTest, RasterRunsWithoutWhite) {
    GreyBackground();
    Job.Extent = LRect{0, 0, 40 * Mm, 40 * Mm};
    Job.RasterDpi = 100;
    ASSERT_TRUE(Export());
    QStringList l = Lines();
    const int gsave = int(l.indexOf(QStringLiteral("gsave 0 4000 translate")));
    ASSERT_GT(gsave, 0);
    EXPECT_EQ(l[gsave + 1], QStringLiteral("2540 100 div dup neg scale"));
    EXPECT_EQ(l[gsave + 2], QStringLiteral("1 O"));
    // 40 mm at 100 dpi: 157 pixels; the grey square covers 0..20 mm, rows 79..156.
    const QRegularExpression run(QStringLiteral("^(\\d+) (\\d+) (\\d+) (\\d+) (\\d+) (\\d+) (\\d+) r$"));
    int runs = 0;
    for (const QString& s : l) {
        const auto m = run.match(s);
        if (!m.hasMatch())
            continue;
        ++runs;
        EXPECT_EQ(m.captured(1).toInt(), 0) << s.toStdString();
        EXPECT_NEAR(m.captured(2).toInt(), 117, 40) << s.toStdString();
        EXPECT_NEAR(m.captured(3).toInt(), 79, 1) << s.toStdString();
        EXPECT_GT(m.captured(7).toInt(), 100) << s.toStdString();
    }
    EXPECT_NEAR(runs, 79, 2);
    EXPECT_TRUE(l.contains(QStringLiteral("grestore")));
    if (Have("gs")) {
        int rc = -1;
        const QByteArray out = RunProgram(QStringLiteral("gs"), {QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                                                                QStringLiteral("-dNOPAUSE"), QStringLiteral("-sDEVICE=nullpage"), File},
                                          &rc);
        EXPECT_EQ(rc, 0) << out.constData();
    }

    Job.RenderMode = 4;
    ASSERT_TRUE(Export());
    l = Lines();
    EXPECT_FALSE(l.contains(QStringLiteral("grestore")));
    for (const QString& s : l)
        EXPECT_FALSE(s.endsWith(QStringLiteral(" r")) || s.endsWith(QStringLiteral(" rg"))) << s.toStdString();
}

// Layout objects follow the map in modes 0 and 3, in their own colour;
// black-only output leaves them out.
TEST_F(EpsExportTest, LayoutObjectsAfterMap) {
    Doc.LayoutModel = std::make_unique<TLayout>(nullptr);
    TZelkObject o;
    o.Sym = symLayoutObject;
    o.Otp = otLine;
    o.LineWidth = 100;
    o.Col = GraphSys::CmykAsInt(TCmyk{255, 0, 0, 0});
    const std::vector<TPoint> line{Xy(2, 2), Xy(18, 18)};
    o.Poly.assign(line.begin(), line.end());
    o.nItem = uint32_t(line.size());
    const uint32_t l = Doc.AddObject(o);
    Doc.LayoutModel->ObjectList.AddNum(QStringLiteral("\tr0\ts1"), int32_t(l));
    Graphic(otLine, 1, {Xy(0, 10), Xy(20, 10)}, 200);
    for (int32_t mode : {0, 3, 4}) {
        SCOPED_TRACE(mode);
        Job.RenderMode = mode;
        ASSERT_TRUE(Export());
        const QStringList lines = Lines();
        const int layout = int(lines.indexOf(QStringLiteral("255 0 0 0 cmyk")));
        if (mode == 4) {
            EXPECT_LT(layout, 0);
            continue;
        }
        ASSERT_GT(layout, 0);
        EXPECT_EQ(lines[layout - 1], QStringLiteral("0 O"));
        EXPECT_GT(layout, lines.indexOf(QStringLiteral("0 0 0 255 cmyk")));
        EXPECT_EQ(lines[layout + 1], QStringLiteral("100 w 2 j 0 J"));
    }
}

// Escape: the message, the old file as it was and no temporary file.
TEST_F(EpsExportTest, EscapeKeepsOldFile) {
    for (int i = 0; i < 300; ++i)
        Graphic(otLine, 1, {Xy(1, 1), Xy(19, 19)}, 50);
    ExpectEscapeKeepsOldFile([this] { return Export(); }, File, s_PrintUserAbort);
}

// A full disk at any block: one box, the old file kept.
TEST_F(EpsExportTest, AFullDiskKeepsOldFileAndSaysWhy) {
    ExpectFullDiskKeepsOldFile(60000, [this] { return Export(); }, File);
}

namespace {

class EpsDispatchTest : public ExportTest::TExportFixture {};

}

// File > Export: the dispatcher's table holds the EPS writer, which writes
// the current map's part-of-map extent and lists the file.
TEST_F(EpsDispatchTest, ExportPanelWritesEps) {
    ExpEps::InstallEpsWriter();
    ExpGlobal::TExpPanelValues v = Values(ExpGlobal::efEps);
    v.PartOfMap = true;
    ScreenWinRect = LRect{0, 0, 30 * Mm, 20 * Mm};
    ExpGlobal::TExpRun run;
    ASSERT_TRUE(ExpGlobal::Check(*Kmd, v, run, false, true));
    QString file = Folder.File(QStringLiteral("forest.eps"));
    ASSERT_TRUE(ExpGlobal::DoUsualExport(*Kmd, v, run, file, false, 0));
    const QByteArray eps = ReadAll(file);
    EXPECT_TRUE(eps.startsWith("%!PS-Adobe-3.0 EPSF-2.0\r\n"));
    EXPECT_TRUE(eps.endsWith("%%EOF\r\n"));
    EXPECT_TRUE(RecentNames().contains(file));
}
