// The description symbols as SVG: the layout of the lines, the grid, the
// colour order, and the file read back by xmllint and drawn by rsvg-convert.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include "course/CsExportCdSvg.h"
#include "course/CsFixture.h"
#include "symbols/Colors.h"
#include "support/TestSupport.h"

using namespace CsTest;
using ZelkTest::Hundredths;

namespace {

// Fills a small project with symbols, compares the lines CsExportCdSvg::SvgLines returns with
// exact text, then lets Command write a real file that is read back and passed to outside tools.
// SetUp replaces the colour table after the base has run, and the expected paint order and colour
// values rest on those two entries. Run starts a tool and answers with the word missing when it is
// not installed, so callers test for that word before they use ok.
class CsExportCdSvgTest : public CsProject {
protected:
    void SetUp() override
    {
        CsProject::SetUp();
        Kmd->ColorList.Clear();
        // Table order: red above blue, so blue is painted first.
        Kmd->ColorList.Add(MakeColorString(QStringLiteral("red"), 3, 0, 100, 100, 0, false, 100));
        // The four figures after the number act as cyan, magenta, yellow and black percentages:
        // 100, 100, 0, 0 comes out below as rgb(0,0,255).
        Kmd->ColorList.Add(MakeColorString(QStringLiteral("blue"), 5, 100, 100, 0, 0, false, 100));
    }
    QString Run(const QString& tool, const QStringList& args, bool& ok)
    {
        ok = false;
        const QString path = QStandardPaths::findExecutable(tool);
        if (path.isEmpty())
            return QStringLiteral("missing");
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(path, args);
        p.waitForFinished(ZelkTest::WaitMs);
        ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        return QString::fromUtf8(p.readAll());
    }
};

// Four entries, the third joined from two literals, so the first symbol starts at index 4. With
// 160 mm mapped to 160 units, one unit is one millimetre.
const QStringList Head = {
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
    "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">",
    "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\" "
    "baseProfile=\"full\" width=\"160mm\" height=\"160mm\" viewBox=\"0 0 160 160\">",
    "<title>Control Description Symbols</title>"};

TEST_F(CsExportCdSvgTest, EmptyProjectGivesTheFrameAlone)
{
    // The project does hold a symbol, but one added with csControl, and it must leave no trace in
    // the output.
    AddSymbol(stPointSym, 703000, 1, csControl, {{seCircle, 3, 35, 500, Hundredths({{0, 0}})}});
    EXPECT_EQ(CsExportCdSvg::SvgLines(*Kmd), Head + QStringList{"</svg>"});
}

TEST_F(CsExportCdSvgTest, ElementsAsTabledInColourOrder)
{
    // A line (round cap) in red of three points with a flag on the second: L only;
    // an area in blue with a curve; a circle of a colour the table lacks; a dot.
    TPoint flagged = Hundredths({{0, 100}})[0];
    // The low bit of x is a flag and not part of the position, which still prints as 0.00. In the
    // area it makes the point the first control point of a curve.
    flagged.x |= 1;
    AddSymbol(stPointSym, 1001, 2, 0,
              {{seLine, 3, 25, 0, {Hundredths({{-100, 0}})[0], flagged, Hundredths({{100, 0}})[0]}, 1},
               {seArea, 5, 0, 0, {Hundredths({{0, 0}})[0], flagged, Hundredths({{50, 50}})[0], Hundredths({{100, 0}})[0]}},
               {seCircle, 9, 30, 400, Hundredths({{0, 0}})},
               {seDot, 5, 0, 100, Hundredths({{50, -50}})}});
    const QStringList lines = CsExportCdSvg::SvgLines(*Kmd);
    // Four head lines, group and box, four elements, two end tags. The index accesses below need
    // this to hold.
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[4], QStringLiteral("<g id=\"Sym1.001\" transform=\"translate(4,4)\">"));
    EXPECT_EQ(lines[5], QStringLiteral("<rect x=\"-3.00\" y=\"-3.00\" width=\"6\" height=\"6\" fill=\"white\" "
                                       "stroke=\"black\" stroke-width=\"0.1\"/>"));
    const QString blue = QStringLiteral("rgb(0,0,255)"), red = QStringLiteral("rgb(255,0,0)");
    // Hundredths of a millimetre become units with y turned over: (50,50) prints as 0.50,-0.50.
    EXPECT_EQ(lines[6], "<g stroke=\"none\" stroke-width=\"0.00\" fill=\"" + blue
                            + "\"><path d=\"M0.00,0.00 C0.00,-1.00 0.50,-0.50 1.00,0.00\"/></g>");
    EXPECT_EQ(lines[7], "<g fill=\"" + blue + "\" stroke=\"none\" stroke-width=\"0\"><circle cx=\"0.50\" cy=\"0.50\" "
                                              "r=\"0.50\"/></g>");
    EXPECT_EQ(lines[8], "<g stroke=\"" + red + "\" stroke-width=\"0.25\" fill=\"none\"><path stroke-linecap=\"round\" "
                                             "d=\"M-1.00,0.00 L0.00,-1.00 L1.00,0.00\"/></g>");
    // Colour 9 has no table entry, so it falls back to grey and is painted last. The diameter 400
    // gives radius 2.00.
    EXPECT_EQ(lines[9], QStringLiteral("<g fill=\"none\" stroke=\"rgb(127,127,127)\" stroke-width=\"0.30\"><circle "
                                       "cx=\"0.00\" cy=\"0.00\" r=\"2.00\"/></g>"));
    EXPECT_EQ(lines.mid(10), (QStringList{"</g>", "</svg>"}));
}

TEST_F(CsExportCdSvgTest, TwentyOneSymbolsOnTwoRowsAsAValidFile)
{
    // Cells are 8 units wide, so 20 fill a row: i = 19 lands at 4 + 19 * 8 = 156, and i = 20
    // starts the second row at 4,12.
    for (int i = 0; i < 21; ++i)
        AddSymbol(stPointSym, 1001 + i, 2, 0, {{seDot, 3, 0, 400, Hundredths({{0, 0}})}});
    const QString file = Folder.File(QStringLiteral("control-description-symbols.svg"));
    ASSERT_TRUE(CsExportCdSvg::Command(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<?xml"));
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines.contains(QStringLiteral("<g id=\"Sym1.020\" transform=\"translate(156,4)\">")));
    EXPECT_TRUE(lines.contains(QStringLiteral("<g id=\"Sym1.021\" transform=\"translate(4,12)\">")));
    bool ok = false;
    // The option nonet keeps xmllint from fetching the DTD named in the head.
    QString out = Run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--nonet"), file}, ok);
    if (out != QLatin1String("missing")) {
        EXPECT_TRUE(ok) << out.toStdString();
    }
    const QString png = Folder.File(QStringLiteral("cd.png"));
    out = Run(QStringLiteral("rsvg-convert"), {QStringLiteral("-w"), QStringLiteral("320"), QStringLiteral("-h"),
                                               QStringLiteral("320"), QStringLiteral("-o"), png, file}, ok);
    if (out == QLatin1String("missing"))
        return;
    ASSERT_TRUE(ok) << out.toStdString();
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    // 2 px per mm: the dots of the first, 20th and 21st cells red, a box's corner white, cell 22 empty.
    for (const QPoint p : {QPoint(8, 8), QPoint(312, 8), QPoint(8, 24)})
        EXPECT_EQ(image.pixelColor(p).rgb() & 0xffffff, 0xff0000u) << p.x() << "," << p.y();
    // Pixel 3 is at 1.5 mm, inside the box that starts at 1 mm but outside the dot of radius 2 mm
    // around 4,4.
    EXPECT_EQ(image.pixelColor(QPoint(3, 3)).rgb() & 0xffffff, 0xffffffu);
    // 12 mm on both axes is the centre of cell 22; with no background drawn it stays transparent.
    EXPECT_EQ(image.pixelColor(QPoint(24, 24)).alpha(), 0);
}

TEST_F(CsExportCdSvgTest, NothingWithoutACourseSettingProject)
{
    Cs->IsCourseSetting = false;
    EXPECT_FALSE(CsExportCdSvg::Command(Folder.File(QStringLiteral("x.svg"))));
    Cs->IsCourseSetting = true;
    EXPECT_FALSE(QFile::exists(Folder.File(QStringLiteral("x.svg"))));
}

}
