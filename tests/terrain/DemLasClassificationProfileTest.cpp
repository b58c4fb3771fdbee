// The cross profile: which points a segment collects, and how they are drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <QLocale>

#include "coords/ScaleAndCooSystemSys.h"
#include "terrain/DemLasClassificationProfile.h"

namespace {

using namespace DemLasClassificationProfile;

TFPoint At(double x, double y)
{
    TFPoint p;
    p.x = x;
    p.y = y;
    return p;
}

// Points in real-world metres on a 1:10,000 map at 600 / 200 km, indexed as loading does.
struct TProfileCloud {
    TKmdLas Las{nullptr};
    TScaleAndCooSystem Cs;
    TProfileCloud()
    {
        Las.Init();
        Cs.MapScale = 10000;
        Cs.IsRealWorldCord = true;
        Cs.RealWorldOfsX = 600000;
        Cs.RealWorldOfsY = 200000;
    }
    void Add(double e, double n, uint8_t cls, double zMetres = 300)
    {
        TLasPointRecord p;
        p.x = int32_t(std::lround(e * 100));
        p.y = int32_t(std::lround(n * 100));
        p.z = int32_t(std::lround(zMetres * 100));
        p.Classification = cls;
        Las.Points.push_back(p);
    }
    void Index()
    {
        // The east rim lies in no cell.
        Las.Header.EastingMin100 = 60000000;
        Las.Header.NorthingMin100 = 20000000;
        Las.Header.EastingMax100 = 60003100;
        Las.Header.NorthingMax100 = 20004000;
        ASSERT_EQ(KmdLasFile::BuildIndex(Las.Header, Las.Points, Las.SpatialIndex, Cs), QString());
    }
};

}

TEST(DemLasClassificationProfile, OnlyPointsStrictlyLeftOfTheFirstSegment)
{
    TProfileCloud cloud;
    cloud.Add(600015, 200012, 2, 301);    // left, 2 m off: kept at 5 m
    cloud.Add(600015, 200008, 2);         // right
    cloud.Add(600015, 200010, 2);         // on the line
    cloud.Add(600032, 200011, 5, 305);    // past the end, within the width of P2: at 20 m
    cloud.Add(600008, 200011, 2);         // before the start: its foot is P1
    cloud.Add(600020, 200020, 2);         // too far off
    cloud.Add(600020, 200011, 1);         // a class not shown
    cloud.Index();
    ASSERT_FALSE(cloud.Las.SpatialIndex.Outside.empty()) << "the point past the end lies in no cell";
    cloud.Las.LasClassificationArray[1].IsChecked = false;
    const TFPoint p1 = At(600010, 200010), p2 = At(600030, 200010);
    const std::vector<TProfilePoint> got = Collect(cloud.Las, cloud.Cs, p1, p2, 5);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NEAR(got[0].Distance, 5, 1e-3);
    EXPECT_NEAR(got[0].Height, 301, 1e-9);
    EXPECT_NEAR(got[1].Distance, 20, 1e-9);
    EXPECT_EQ(got[1].Class, 5);
    EXPECT_TRUE(Collect(cloud.Las, cloud.Cs, p1, p2, 0).empty()) << "width 0 keeps only points on the line";
    EXPECT_TRUE(Collect(cloud.Las, cloud.Cs, p1, p1, 5).empty()) << "coinciding vertices";
    // The other way round the left side is the south.
    const std::vector<TProfilePoint> back = Collect(cloud.Las, cloud.Cs, p2, p1, 5);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_NEAR(back[0].Distance, 15, 1e-3);

    EXPECT_EQ(SideOfLine(p1, p2, At(0, 200011)), 1);
    EXPECT_EQ(SideOfLine(p1, p2, At(0, 200009)), -1);
    EXPECT_EQ(SideOfLine(p1, p2, At(0, 200010)), 0);
    EXPECT_NEAR(ProjectPointOnSegment(At(600040, 200015), p1, p2).x, 600030, 1e-9);
    EXPECT_NEAR(ProjectPointOnSegment(At(600000, 200015), p1, p2).x, 600010, 1e-9);
}

TEST(DemLasClassificationProfile, PointsThickenBelowThreeTenthsOfAMetrePerPixel)
{
    struct Case {
        double length;   // metres; 100 x 50 pixels, 1 m of height
        double pixelSize;
        bool right, left;
    };
    const Case cases[] = {{50, 0.5, false, false}, {25, 0.25, true, false}, {10, 0.1, true, true}};
    TKmdLas las(nullptr);
    las.Init();
    const TRgb24Bit& ground = las.LasClassificationArray[2].ColorRgb;
    const QRgb colour = qRgb(ground.Red, ground.Green, ground.Blue);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // Two neighbouring pixels in the middle row: a run widens to the
        // right below 0.3 m and to the left as well below 0.2 m.
        const std::vector<TProfilePoint> points = {
            {0, 100, 2}, {c.length / 2, 100.5, 2}, {c.length / 2 + c.pixelSize, 100.5, 2}, {c.length, 101, 2}};
        TProfilePicture picture;
        ASSERT_TRUE(Render(las, points, c.length, 100, 50, picture));
        EXPECT_NEAR(picture.PixelSize, c.pixelSize, 1e-12);
        EXPECT_NEAR(picture.HeightDifference, 1, 1e-12);
        const int s = int(std::lround(1 / c.pixelSize));
        const int line = 50 - 1 - (50 - s);   // picture row 50 - s, counted from the bottom
        EXPECT_EQ(picture.Image.pixel(50, line), colour);
        EXPECT_EQ(picture.Image.pixel(51, line), colour);
        EXPECT_EQ(picture.Image.pixel(52, line) == colour, c.right);
        EXPECT_EQ(picture.Image.pixel(49, line) == colour, c.left);
        EXPECT_EQ(picture.Image.pixel(99, 0) == colour || picture.Image.pixel(98, 0) == colour, true)
            << "the highest point at the top edge, the last in the last column";
    }
    TProfilePicture flat;
    ASSERT_TRUE(Render(las, {{0, 100, 2}, {5, 100, 2}}, 10, 100, 50, flat)) << "one height is drawn over 1 m";
    EXPECT_EQ(flat.HeightDifference, 0);
    EXPECT_FALSE(Render(las, {}, 10, 100, 50, flat));
    EXPECT_FALSE(Render(las, {{0, 100, 2}}, 0, 100, 50, flat));
}

TEST(DemLasClassificationProfile, StatusWithPointDecimals)
{
    EXPECT_EQ(StatusText(12.34, 5, 1234, 0.01234, 0.256),
              QStringLiteral("Cross profile length: 12.3m  |  Height difference: 5.0m  |  Used points: ") +
                  QLocale().toString(1234) +
                  QStringLiteral("  |  Rendering time: 0.0123sec  |  Pixel size: 0.26m"));
}
