// The elevation profile's figures: samples, hysteresis, drawn range, axis
// steps, scales and settings.
#include <gtest/gtest.h>

#include "coords/ScaleAndCooSystemSys.h"
#include "terrain/DemProfile.h"

namespace {

// Heights come in metres and are stored in thousandths, so 102 becomes 102000. X is raised before
// it is stored, so the first point lies at 10000, not 0. A height of 0 stays 0, which the cases
// below use for a point off the model.
std::vector<DemProfile::TSample> ProfileHeights(std::initializer_list<int64_t> metres)
{
    std::vector<DemProfile::TSample> out;
    int64_t x = 0;
    for (int64_t m : metres)
        out.push_back({x += 10000, 0, m * 1000});
    return out;
}

TEST(DemProfileSampling, VertexOneLengthResolutionThenCellSteps)
{
    TScaleAndCooSystem cs;
    cs.MapScale = 10000;
    cs.IsRealWorldCord = true;
    cs.RealWorldOfsX = 600000;
    cs.RealWorldOfsY = 200000;
    // 20 m at 1:10,000 is 2 mm of map; then 1 m on to a third vertex.
    const std::vector<TPoint> line{{0, 0}, {2 * 25600, 0}, {2 * 25600, 25600 / 10}};
    // Each leg gives its start, a point one length resolution (5 m) on, then one per 2 m cell: 0,
    // 5, 7 .. 19 m, and the next vertex at 20 m. The last leg is 1 m, shorter than the resolution,
    // so it adds its end alone. It runs north, hence the second 20000 in east.
    const std::vector<DemProfile::TSample> s = DemProfile::SamplePolyline(cs, line, 5000, 200);
    std::vector<int64_t> east;
    for (const DemProfile::TSample& p : s)
        east.push_back(p.X - 600000000);
    EXPECT_EQ(east, (std::vector<int64_t>{0, 5000, 7000, 9000, 11000, 13000, 15000, 17000, 19000, 20000, 20000}));
    EXPECT_EQ(s.back().Y, 200001000);
    // A cell far below 0.01 mm of map still moves on, by 0.01 mm (0.1 m here).
    const std::vector<DemProfile::TSample> fine = DemProfile::SamplePolyline(cs, {line[0], line[1]}, 5000, 1);
    // The two vertices, plus 150 points from 5.0 to 19.9 m at 0.1 m.
    ASSERT_EQ(fine.size(), 2u + 150u);
    EXPECT_EQ(fine[2].X - fine[1].X, 100);
}

TEST(DemProfileFigures, HysteresisRangesAndSteps)
{
    struct Case {
        const char* what;
        std::vector<DemProfile::TSample> samples;
        int64_t resolution, ascent, descent;
    };
    // At 2.5 m the rise to 102 and the dip to 101 are swallowed and 104 counts as 4 m up from 100.
    // The closing 1 m drop counts although it is below the resolution, so ascent less descent is
    // the 3 m between the ends. At 1 m every change counts: 2 + 3 up, 1 + 1 down.
    const Case cases[] = {
        {"2.5 m", ProfileHeights({100, 102, 101, 104, 103}), 2500, 4000, 1000},
        {"1 m", ProfileHeights({100, 102, 101, 104, 103}), 1000, 5000, 2000},
        {"a point off the model counts no climb", ProfileHeights({100, 0, 100}), 2500, 0, 0},
        {"off the model first", ProfileHeights({0, 100, 103}), 2500, 3000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int64_t up = -1, down = -1;
        DemProfile::AscentAndDescent(c.samples, c.resolution, up, down);
        EXPECT_EQ(up, c.ascent);
        EXPECT_EQ(down, c.descent);
    }
    int64_t lo = 0, hi = 0;
    DemProfile::MinMax(ProfileHeights({0, 100, 103}), lo, hi);
    EXPECT_EQ(lo, 0) << "a first point off the model starts at 0";
    EXPECT_EQ(hi, 103000);

    struct Range {
        int64_t min, max, minDraw, maxDraw, step;
    };
    // A bound that lies on a step moves one step further out: 419000 goes to 420000, 100000 to
    // 75000. A range inside one step, 100 to 900, still gets two steps.
    for (const Range& r : {Range{412300, 419800, 412000, 420000, 1000}, Range{412900, 419000, 412000, 420000, 1000},
                           Range{100, 900, 0, 2000, 1000}, Range{100000, 180000, 75000, 200000, 25000}}) {
        int64_t minDraw = 0, maxDraw = 0, step = 0;
        DemProfile::DrawRange(r.min, r.max, minDraw, maxDraw, step);
        EXPECT_EQ(minDraw, r.minDraw) << r.min;
        EXPECT_EQ(maxDraw, r.maxDraw) << r.max;
        EXPECT_EQ(step, r.step);
    }
    // The argument is in thousandths of the step's unit: 15000 takes 7.5 steps of 2, while 16000
    // would take 8 and goes on to 5.
    EXPECT_EQ(DemProfile::DistanceStep(15000), 2);
    EXPECT_EQ(DemProfile::DistanceStep(16000), 5);
    EXPECT_EQ(DemProfile::DistanceStep(4), 1);
    EXPECT_EQ(DemProfile::DistanceStep(500000000), 100000);

    const DemProfile::TScales fixed = DemProfile::FixedScales(500000, 10000, 5, 855, 480, 96, 1000);
    // A pixel at 96 dpi is 25.4 / 96 = 0.26458 mm, at 1:10,000 that is 264.58 cm of ground; 500000
    // / 264.58 = 1889.8 pixels, rounded to 1890.
    EXPECT_NEAR(fixed.Distance, 264.58, 0.01);
    EXPECT_EQ(fixed.Width, 1890);
    const DemProfile::TScales autoScale = DemProfile::AutoScales(855000, 10000, 5, 855, 480);
    // 855000 over 855 pixels is 1000 each; the factor 5 divides that to 200 for the elevation.
    EXPECT_DOUBLE_EQ(autoScale.Distance, 1000);
    EXPECT_DOUBLE_EQ(autoScale.Elevation, 200);
}

TEST(DemProfileSettings, DefaultsAndStoredChoices)
{
    DemProfile::TSettings s = DemProfile::LoadSettings(QString());
    EXPECT_FALSE(s.FixedScale);
    EXPECT_EQ(s.ScaleText, QStringLiteral("10000"));
    EXPECT_EQ(s.ElevationResolution, QStringLiteral("2.5 m"));
    EXPECT_EQ(DemProfile::ValueOf(DemProfile::ElevationResolutions(), s.ElevationResolution, "2.5 m"), 2500);
    EXPECT_EQ(DemProfile::ValueOf(DemProfile::LengthResolutions(), s.LengthResolution, "5 m"), 5000);
    EXPECT_EQ(DemProfile::ValueOf(DemProfile::ElevationFactors(), s.Factor, "5 x"), 50);
    EXPECT_EQ(DemProfile::ElevationResolutions().size(), 20u);
    EXPECT_EQ(DemProfile::LengthResolutions().size(), 19u);
    // A text that is not in the table falls back to the entry named last; factors are held in
    // tenths, so 5 x is 50.
    EXPECT_EQ(DemProfile::ValueOf(DemProfile::ElevationFactors(), QStringLiteral("no such"), "5 x"), 50);
    // Each setting is a tab, a key letter and its value. Keys that are absent keep their defaults,
    // as the elevation resolution shows.
    s = DemProfile::LoadSettings(QStringLiteral("\ta1\tc25000\tg1\tk0.5 x"));
    EXPECT_TRUE(s.FixedScale);
    EXPECT_TRUE(s.ShowGrid);
    EXPECT_EQ(s.ScaleText, QStringLiteral("25000"));
    EXPECT_EQ(s.ElevationResolution, QStringLiteral("2.5 m"));
    QString ps;
    DemProfile::SaveSettings(ps, s);
    const DemProfile::TSettings back = DemProfile::LoadSettings(ps);
    EXPECT_TRUE(back.FixedScale && back.ShowGrid);
    EXPECT_EQ(back.Factor, QStringLiteral("0.5 x"));
    EXPECT_EQ(back.LengthResolution, QStringLiteral("5 m"));
}

}
