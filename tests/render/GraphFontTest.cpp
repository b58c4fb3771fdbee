/*
 * Checks how a face name, height, weight and slant become a QFont, and how the height of a capital
 * letter is measured. Common faces are replaced by Liberation families with the same metrics, so
 * the expected widths and heights hold only where those fonts are installed.
 */
#include <gtest/gtest.h>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QProcess>

#include "render/GraphFont.h"
#include "support/TestSupport.h"

TEST(GraphFont, CommonFacesTakeTheirMetricTwins)
{
    struct Case { const char* face; const char* family; };
    const Case cases[] = {
        {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"courier new", "Liberation Mono"},
        {"Liberation Sans", "Liberation Sans"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        EXPECT_EQ(GraphFontFamily(c.face), c.family);
        // QFontInfo reports the font really found, not the one asked for, so this also fails when
        // the twin is not installed. The lower-case "courier new" shows that case does not matter.
        EXPECT_EQ(QFontInfo(CreateGraphFont(c.face, 100, 400, 0, 0, false)).family(), c.family);
    }
}

TEST(GraphFont, SizeIsTheCharacterHeightInDeviceUnits)
{
    const QFont font = CreateGraphFont("Arial", 200, 700, 0, 0, true);
    EXPECT_EQ(font.pixelSize(), 200);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_TRUE(font.italic());
    // A height of 0 is raised to 1, because QFont accepts only pixel sizes above 0.
    EXPECT_EQ(CreateGraphFont("Arial", 0, 400, 0, 0, false).pixelSize(), 1);
    EXPECT_EQ(CreateGraphFont("Arial", 200, 550, 0, 0, false).weight(), QFont::Normal);
    // Liberation Sans keeps Arial's advance widths: "M" is 0.833 em.
    EXPECT_NEAR(QFontMetricsF(font).horizontalAdvance(QLatin1Char('M')), 0.833 * 200, 2);
}

TEST(GraphFont, ArialIsInstalledThroughItsTwin)
{
    // The test machine's fontconfig gives Arial's metric twin.
    QProcess fcMatch;
    fcMatch.start(QStringLiteral("fc-match"), {QStringLiteral("Arial")});
    // If fc-match cannot be run, only this check is skipped; the list of names is still tested.
    if (fcMatch.waitForFinished(ZelkTest::WaitMs)) {
        EXPECT_TRUE(fcMatch.readAllStandardOutput().contains("Liberation Sans"));
    }
    const QStringList names = GraphSys::InstalledFontNames();
    EXPECT_TRUE(names.contains(QStringLiteral("Arial")));
    EXPECT_TRUE(names.contains(QStringLiteral("Liberation Sans")));
    EXPECT_FALSE(names.contains(QStringLiteral("No Such Face")));
}

TEST(GraphFont, CharHeightIsTheHeightOfA)
{
    // 1000 pt is 3528 tenths of a millimetre; "A" of Liberation Sans stands
    // 1409 of 2048 units high, so a point of size gives about 0.243 mm.
    struct Case { const char* face; bool bold, italic; };
    for (const Case c : {Case{"Arial", false, false}, Case{"Arial", true, false}, Case{"Liberation Sans", false, true}}) {
        SCOPED_TRACE(c.face);
        // Dividing by 10 gives millimetres and by 1000 the height for one point: about 2427
        // becomes 0.2427.
        const double r = GraphSys::GetFontCharHeight(c.face, 1000, c.bold, c.italic) / 10000.0;
        EXPECT_NEAR(r, 0.688 * 0.3528, 0.005);
    }
    // 12 pt is about 42 tenths of a millimetre, giving about 28.9; the margin leaves room for
    // rounding at this small size.
    EXPECT_NEAR(GraphSys::GetFontCharHeight("Arial", 12, false, false), 0.688 * 42, 1.5);
}
