/*
 * Checks the texts of the information window for a background map, given as two columns of equal
 * length in which a row is found by its index. A raster is described from its record and the map
 * scale alone, so those cases need no document. A map file is described from the open document,
 * whose coordinate system decides whether values or dashes appear.
 */
#include <gtest/gtest.h>

#include "BackgroundMapFixture.h"
#include "background/BackgroundMapInfo.h"
#include "coords/CooSys.h"

using namespace BackgroundMapInfo;
using BgTest::TBackgroundMapTest;

TEST(BackgroundMapInfoRaster, FormatPixelSizesAndOnlineLines) {
    struct {
        const char* Record;
        const char* Format;
        const char* Paper;
        const char* RealWorld;
        QString Online;
    } cases[] = {
        {"/maps/scan.tif\tu0.1\ta12.34", "TIFF", "0.100 mm", "1.00 m", s_No},
        {"photo.jpg", "JPEG", "0.000 mm", "0.00 m", s_No},
        {"/tmp/w.png\tu0.25\tm1\tkServer\tlLayer\tn1-5", "PNG", "0.250 mm", "2.50 m",
         s_WmsWmtsName + ": Server\n" + s_WmsLayer + ": Layer\n" + s_ScaleRange + ": 1-5"},
        {"/tmp/t.png\tu0.25\tz1\tkServer\tlLayer\tn1-5", "PNG", "0.250 mm", "2.50 m",
         s_WmsWmtsName + ": Server\n" + s_WmsLayer + ": Layer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Record);
        // The record gives the pixel size in millimetres on paper after u, and the scale turns it
        // into metres: 0.25 mm × 10000 = 2.50 m. Without u both sizes are zero. The scale range
        // after n is listed for the record with m1 but not for the one with z1.
        const TInfoText t = RasterInfo(QString::fromUtf8(c.Record), 10000);
        ASSERT_EQ(t.Left.size(), t.Right.size());
        EXPECT_EQ(t.Right[2], QString::fromUtf8(c.Format));
        EXPECT_EQ(t.Right[4], QString::fromUtf8(c.Paper));
        EXPECT_EQ(t.Right[5], QString::fromUtf8(c.RealWorld));
        EXPECT_EQ(t.Right[8], c.Online);
    }
    const TInfoText t = RasterInfo(QStringLiteral("/maps/scan.tif\tu0.1\ta12.34"), 10000);
    EXPECT_EQ(t.Right[0], QStringLiteral("scan.tif"));
    EXPECT_EQ(t.Right[1], QStringLiteral("/maps/"));
    EXPECT_EQ(t.Right[6], QStringLiteral("12.3"));
    EXPECT_EQ(t.Caption, s_DocumentInfo + QStringLiteral(" scan.tif"));
}

class BackgroundMapInfoMapFile : public TBackgroundMapTest {};

TEST_F(BackgroundMapInfoMapFile, RealWorldValuesOrDashes) {
    TKmd* bg = MakeMap(QStringLiteral("bg.kmd"), false);
    ASSERT_TRUE(bg);
    TInfoText t = MapFileInfo(*bg);
    ASSERT_EQ(t.Right.size(), 11);
    EXPECT_EQ(t.Right[0], QStringLiteral("bg.kmd"));
    EXPECT_EQ(t.Right[2], QStringLiteral("ZELK") + QString::number(bg->FileHeader.Version));
    EXPECT_EQ(t.Right[6], QStringLiteral("1:10,000"));
    // Rows 7 to 10 hold easting, northing, angle and grid. They stay dashes until the map has
    // real-world coordinates.
    for (int k = 7; k <= 10; ++k)
        EXPECT_EQ(t.Right[k], QStringLiteral("-")) << k;
    bg->ScaleCs->IsRealWorldCord = true;
    bg->ScaleCs->RealWorldOfsX = 600000;
    bg->ScaleCs->RealWorldOfsY = -20;
    bg->ScaleCs->RealWorldAngle = 1.234;
    bg->ScaleCs->GridZone = 2032;
    // The text is a snapshot, so it is asked for again after the change. Offsets carry no
    // thousands separator, unlike the scale, and the angle is cut to two decimals.
    t = MapFileInfo(*bg);
    EXPECT_EQ(t.Right[7], QStringLiteral("600000"));
    EXPECT_EQ(t.Right[8], QStringLiteral("-20"));
    EXPECT_EQ(t.Right[9], QStringLiteral("1.23"));
    EXPECT_EQ(t.Right[10], CooSys::GetGridNameText(2032));
}
