#include <gtest/gtest.h>
#include <QFontInfo>
#include <QFontMetricsF>

#include "render/GraphFont.h"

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
        EXPECT_EQ(QFontInfo(CreateGraphFont(c.face, 100, 400, 0, 0, false)).family(), c.family);
    }
}

TEST(GraphFont, SizeIsTheCharacterHeightInDeviceUnits)
{
    const QFont font = CreateGraphFont("Arial", 200, 700, 0, 0, true);
    EXPECT_EQ(font.pixelSize(), 200);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_TRUE(font.italic());
    EXPECT_EQ(CreateGraphFont("Arial", 0, 400, 0, 0, false).pixelSize(), 1);
    EXPECT_EQ(CreateGraphFont("Arial", 200, 550, 0, 0, false).weight(), QFont::Normal);
    // Liberation Sans keeps Arial's advance widths: "M" is 0.833 em.
    EXPECT_NEAR(QFontMetricsF(font).horizontalAdvance(QLatin1Char('M')), 0.833 * 200, 2);
}
