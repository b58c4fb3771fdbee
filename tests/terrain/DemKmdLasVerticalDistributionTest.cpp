// The analysis of one cell: alignment of cells, height slots, bands,
// weighted kernels, the class rules and counters past 65,535 points; the
// chart of a cell and its exports.
#include <gtest/gtest.h>

#include <functional>
#include <QDir>
#include <QFileInfo>

#include "document/Index.h"
#include "foundation/StringX.h"
#include "platform/PlatformShell.h"
#include "support/TestSupport.h"
#include "terrain/DemKmdLasVerticalDistribution.h"
#include "terrain/LasCellCloud.h"
#include "terrain/XlsxReadBack.h"
#include "terrain/XlsxWorkbook.h"

using ZelkTest::TLasCellCloud;

TEST(LasCellAlignment, CellsAreMultiplesOfTheSizeAndEdgesRoundHalvesToEven)
{
    struct TRow {
        int32_t CellSize;
        double Easting;
        int32_t Centre;
    } rows[] = {
        {5, 10.0, 12},   // on the edge 2 x 5: the cell east of it
        {5, 15.0, 12},   // on the edge 3 x 5: the cell west of it
        {5, 12.5, 12}, {5, 20.0, 22}, {5, 5.0, 2}, {2, 101.0, 101}, {2, 100.5, 101}, {4, 9.9, 10},
    };
    // The expected centres follow from one rule: the west edge is (E - size / 2) / size rounded
    // halves to even, times the size. For 10.0 that is 1.5, so 2 and edge 10; for 15.0 it is 2.5,
    // so 2 again. The centre 12.5 is then rounded to 12 in the same way.
    for (const TRow& r : rows) {
        TLasCellCloud cloud(0, 0, 200, 200);
        cloud.Las.CreateVegetationBaseMapParameter.CellSize = r.CellSize;
        TLasCell cell(cloud.Index());
        // One value serves as easting and northing, so both axes are held to the same rounding.
        // The null pointer means that no failure text is wanted.
        cell.AnalyseCell(r.Easting, r.Easting, nullptr);
        EXPECT_EQ(cell.EastingCenter, r.Centre) << r.CellSize << " m at " << r.Easting;
        EXPECT_EQ(cell.NorthingCenter, r.Centre) << r.CellSize << " m at " << r.Easting;
    }
}

TEST(LasCellAnalysis, SyntheticCellsGetTheirCountsAndClass)
{
    // Cells of 2 m; the cell analysed is [10, 12) x [10, 12), centre 11 / 11.
    struct TRow {
        // Each row brings its own points and settings in Make and its expectations in Check; the
        // loop below does the rest, the same for each row.
        const char* Name;
        std::function<void(TLasCellCloud&, TCreateVegetationBaseMapParameter&)> Make;
        std::function<void(const TLasCell&)> Check;
    };
    const TRow rows[] = {
        {"empty, no data shown",
         [](TLasCellCloud&, TCreateVegetationBaseMapParameter& p) { p.ShowAreaWithNoData = true; },
         [](const TLasCell& c) {
             EXPECT_EQ(c.Statistic.nPointsTotal, 0u);
             EXPECT_TRUE(c.Statistic.IsNoData);
             // -1 is the value of an index that has no points to work with. It is also the lowest
             // real value, reached when there is ground and nothing else, so IsNoData is needed to
             // tell the two apart.
             EXPECT_EQ(c.Statistic.NdvdUndergrowthCell, -1);
             EXPECT_EQ(c.Statistic.NdvdVegetationCell, -1);
             EXPECT_EQ(c.Statistic.ClassModel, 9);
             EXPECT_EQ(c.Statistic.ClassName, QStringLiteral("NoData"));
         }},
        {"empty, no data hidden",
         [](TLasCellCloud&, TCreateVegetationBaseMapParameter& p) { p.ShowAreaWithNoData = false; },
         [](const TLasCell& c) {
             // With the no data display off the class stays 0, the number of forest. IsDefined
             // tells such a cell from a real forest cell.
             EXPECT_EQ(c.Statistic.ClassModel, 0);
             EXPECT_FALSE(c.Statistic.IsDefined);
         }},
        {"lone building point",
         [](TLasCellCloud& k, TCreateVegetationBaseMapParameter&) { k.Add(10.5, 10.5, 6, 500); },
         [](const TLasCell& c) {
             // A building point decides the class but is not used further: it enters none of the
             // seven height slots although it has a height of 5 m.
             EXPECT_TRUE(c.Statistic.IsBuilding);
             EXPECT_EQ(c.Statistic.nPointsUsed, 0u);
             EXPECT_EQ(c.Statistic.ClassModel, 6);
             EXPECT_EQ(c.Statistic.ClassColorRgb.Red, 25);
             EXPECT_EQ(c.Points, (std::array<int32_t, 7>{}));
         }},
        {"lone building point in yellow",
         [](TLasCellCloud& k, TCreateVegetationBaseMapParameter& p) {
             k.Add(10.5, 10.5, 6, 500);
             p.ShowBuildingsInYellowColor = true;
         },
         [](const TLasCell& c) { EXPECT_EQ(c.Statistic.ClassModel, 7); }},
        {"ground only",
         [](TLasCellCloud& k, TCreateVegetationBaseMapParameter&) {
             k.Add(10.2, 10.2, 2, 0, 40);
             k.Add(11.8, 11.8, 2, 0, 60);
         },
         [](const TLasCell& c) {
             // Both flags are set for bare ground, and the class becomes 7. Open must therefore be
             // tested before open rough, or this cell would get 8.
             EXPECT_TRUE(c.Statistic.IsOpen);
             EXPECT_TRUE(c.Statistic.IsOpenRough);
             EXPECT_EQ(c.Statistic.nGround, 2u);
             EXPECT_EQ(c.Statistic.nPointsUsed, 2u);
             EXPECT_EQ(c.Points[0], 2);
             // Intensity holds the sum for the slot, 40 + 60, not the mean.
             EXPECT_EQ(c.Intensity[0], 100);
             EXPECT_EQ(c.Statistic.ClassModel, 7);
         }},
        {"class 9 only",
         [](TLasCellCloud& k, TCreateVegetationBaseMapParameter&) { k.Add(10.5, 10.5, 9, 0); },
         [](const TLasCell& c) {
             // A point of class 9 is not ground, so the cell misses open and falls to open rough.
             EXPECT_FALSE(c.Statistic.IsOpen);
             EXPECT_TRUE(c.Statistic.IsOpenRough);
             EXPECT_EQ(c.Statistic.ClassModel, 8);
         }},
        {"class 9 unchecked is no point",
         [](TLasCellCloud& k, TCreateVegetationBaseMapParameter& p) {
             k.Add(10.5, 10.5, 9, 0);
             k.Las.LasClassificationArray[9].IsChecked = false;
             p.ShowAreaWithNoData = true;
         },
         [](const TLasCell& c) { EXPECT_EQ(c.Statistic.ClassModel, 9); }},
        {"bands include both limits, heights go to slots",
         [](TLasCellCloud& k, TCreateVegetationBaseMapParameter&) {
             k.Add(10.5, 10.5, 2, 0);
             k.Add(10.5, 10.5, 3, 30, 7);    // undergrowth and vegetation low limit
             k.Add(10.5, 10.5, 5, 300, 9);   // vegetation high limit, and high
             k.Add(10.5, 10.5, 4, 131);      // above the undergrowth band
             k.Add(10.5, 10.5, 5, 2900);     // above both bands: high, not used
         },
         [](const TLasCell& c) {
             // Only the point at 30 cm is undergrowth. The points at 30, 131 and 300 cm are
             // vegetation, those at 300 and 2900 cm are high, so one point may count in several
             // bands. Used are ground, 30, 131 and 300: four, each counted once.
             EXPECT_EQ(c.Statistic.nUndergrowth, 1u);
             EXPECT_EQ(c.Statistic.nVegetation, 3u);
             EXPECT_EQ(c.Statistic.nVegetationHigh, 2u);
             EXPECT_EQ(c.Statistic.nPointsUsed, 4u);
             // The slots do not depend on the bands: 0 cm goes to slot 0, 30 to 1, 131 to 2, 300
             // to 4, and 2900 to the last one although it is not used.
             EXPECT_EQ(c.Points, (std::array<int32_t, 7>{1, 1, 1, 0, 1, 0, 1}));
             EXPECT_EQ(c.Intensity[1], 7);
             EXPECT_EQ(c.Intensity[4], 9);
             // The index is (band - ground) / (band + ground). Vegetation gives (3 - 1) / 4 = 0.5
             // and undergrowth (1 - 1) / 2 = 0.
             EXPECT_DOUBLE_EQ(c.Statistic.NdvdVegetationCell, 0.5);
             EXPECT_DOUBLE_EQ(c.Statistic.NdvdUndergrowthCell, 0.0);
         }},
        {"kernel NDVD weighs by kernel cell, counts unweighted",
         [](TLasCellCloud& k, TCreateVegetationBaseMapParameter& p) {
             // The two kernels get different sizes so that a mix-up of them would show: 3 x 3
             // cells reach from 8 to 14 m, 1 x 1 is the cell alone.
             p.NeighborhoodKernelVegetation = 3;
             p.NeighborhoodKernelUndergrowth = 1;
             k.Add(10.5, 10.5, 2, 0);
             k.Add(8.5, 10.5, 3, 100);   // the kernel cell west: weight 100
             k.Add(8.5, 8.5, 3, 100);    // south-west corner: weight 71
             k.Add(6.5, 10.5, 3, 100);   // outside the kernel
         },
         [](const TLasCell& c) {
             // Two points are counted as 2 whatever their weight. Only the index uses the weights:
             // vegetation 1.00 + 0.71 = 1.71 against one ground point of weight 1.
             EXPECT_EQ(c.Statistic.nVegetationKernel, 2u);
             EXPECT_NEAR(c.Statistic.NdvdVegetationKernel, (1.71 - 1) / 2.71, 1e-12);
             EXPECT_DOUBLE_EQ(c.Statistic.NdvdUndergrowthKernel, -1);   // ground only in the 1 x 1 kernel
             EXPECT_EQ(c.Statistic.nUndergrowthKernel, 0u);
             // Both vegetation points lie in neighbouring cells, so the cell's own index sees
             // ground alone and is (0 - 1) / (0 + 1).
             EXPECT_DOUBLE_EQ(c.Statistic.NdvdVegetationCell, -1);
         }},
        {"kernel 2 adds nothing",
         [](TLasCellCloud& k, TCreateVegetationBaseMapParameter& p) {
             p.NeighborhoodKernelVegetation = p.NeighborhoodKernelUndergrowth = 2;
             k.Add(10.5, 10.5, 2, 0);
             k.Add(10.5, 10.5, 3, 100);
         },
         [](const TLasCell& c) {
             // The cell has ground and vegetation, so a working kernel would give 0 here. The
             // kernel values keep their start values instead, while the cell's own counts go on as
             // usual.
             EXPECT_EQ(c.Statistic.NdvdVegetationKernel, -1);
             EXPECT_EQ(c.Statistic.NdvdUndergrowthKernel, -1);
             EXPECT_EQ(c.Statistic.nVegetationKernel, 0u);
             EXPECT_EQ(c.Statistic.nPointsTotal, 2u);
         }},
        {"class 1 at 0.3 m below the overlap limit",
         [](TLasCellCloud& k, TCreateVegetationBaseMapParameter& p) {
             p.ThresholdOverlapPointsLow = 0.5;
             k.Add(10.5, 10.5, 1, 30, 5);
         },
         [](const TLasCell& c) {
             // The overlap limit of 0.5 m keeps the point out of the bands and out of the used
             // points. The height slot and its intensity are counted all the same, so the slots
             // may hold more than nPointsUsed.
             EXPECT_EQ(c.Statistic.nPointsUsed, 0u);
             EXPECT_EQ(c.Statistic.nUndergrowth, 0u);
             EXPECT_EQ(c.Points[1], 1);
             EXPECT_EQ(c.Intensity[1], 5);
         }},
        {"class 12 at ground and above the overlap limit",
         [](TLasCellCloud& k, TCreateVegetationBaseMapParameter&) {
             k.Add(10.5, 10.5, 12, 0);
             k.Add(10.5, 10.5, 18, 50);
         },
         [](const TLasCell& c) {
             // An overlap class is judged by height: at 0 cm it counts as ground, at 50 cm as
             // undergrowth and vegetation together.
             EXPECT_EQ(c.Statistic.nGround, 1u);
             EXPECT_EQ(c.Statistic.nUndergrowth, 1u);
             EXPECT_EQ(c.Statistic.nVegetation, 1u);
             EXPECT_EQ(c.Points[0], 1);
             EXPECT_EQ(c.Points[1], 1);
         }},
    };
    for (const TRow& r : rows) {
        SCOPED_TRACE(r.Name);
        TLasCellCloud cloud(0, 0, 30, 30);
        TCreateVegetationBaseMapParameter& p = cloud.Las.CreateVegetationBaseMapParameter;
        // Init comes before Make, because it sets the defaults that a row may then change. The
        // other way round the row's settings would be lost.
        p.Init();
        p.CellSize = 2;
        r.Make(cloud, p);
        // The index is built after Make has added its points; points added later would not be in
        // it.
        TLasCell cell(cloud.Index());
        QString failure;
        cell.AnalyseCell(11, 11, &failure);
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        // The total must equal the list of points kept for the cell, also for cells with a kernel
        // or with points that are not used.
        EXPECT_EQ(cell.Statistic.nPointsTotal, cell.PointArray.size());
        r.Check(cell);
    }
}

TEST(LasCellAnalysis, ClassRulesAreStrictAndInOrder)
{
    TKmdLas las(nullptr);
    TCreateVegetationBaseMapParameter p;
    p.Init();
    // Cells with vegetation enough not to be open.
    const auto classOf = [&](double v, double u) {
        // The statistics are filled by hand and AnalyseCell is left out. This way an index can sit
        // exactly on a threshold, which counts of points could hardly reach. Five vegetation
        // points to one ground point keep the cell from being open.
        TLasStatistics s;
        s.nPointsTotal = 10;
        s.nGround = 1;
        s.nVegetation = 5;
        s.NdvdVegetationKernel = v;
        s.NdvdUndergrowthKernel = u;
        s.GetClass(las, p);
        return int(s.ClassModel);
    };
    const double v = 0.5;
    // Vegetation must lead undergrowth by more than 0.02. With V = 0.5, U = 0.48 leaves the cell
    // to undergrowth, class 2, and U = 0.47 gives it to vegetation, class 5.
    EXPECT_EQ(classOf(v, v - 0.02), 2) << "U = V - 0.02: vegetation does not dominate";
    EXPECT_EQ(classOf(v, v - 0.03), 5);
    // A value equal to a threshold falls to the class below it: 4 instead of 5 here, 3 instead of
    // 4 next, and 0 at the lowest threshold, where nothing is exceeded. U = -0.9 keeps undergrowth
    // out of the decision.
    EXPECT_EQ(classOf(p.ThresholdVegetationVeryDifficult, -0.9), 4) << "strictly greater";
    EXPECT_EQ(classOf(p.ThresholdVegetationDifficult, -0.9), 3);
    EXPECT_EQ(classOf(p.ThresholdVegetationSlow, -0.9), 0);
    // The same holds for undergrowth, with V = -1 out of the way: on the upper threshold class 1
    // instead of 2, on the lower one class 0.
    EXPECT_EQ(classOf(-1, p.ThresholdUndergrowthDifficult), 1);
    EXPECT_EQ(classOf(-1, p.ThresholdUndergrowthSlow), 0);
    TLasStatistics nearlyOpen;
    nearlyOpen.nPointsTotal = 101;
    nearlyOpen.nGround = 100;
    nearlyOpen.nVegetation = 4;
    // Ordinary and high vegetation are added for the test of openness. With 4 alone the share
    // would be 0.04 and the cell open.
    nearlyOpen.nVegetationHigh = 1;   // 5 / 100 is not below 0.05
    nearlyOpen.GetClass(las, p);
    EXPECT_FALSE(nearlyOpen.IsOpen);
}

TEST(LasCellAnalysis, AHundredMetreCellCountsPastSixteenBits)
{
    TLasCellCloud cloud(0, 0, 100, 100);
    TCreateVegetationBaseMapParameter& p = cloud.Las.CreateVegetationBaseMapParameter;
    p.Init();
    p.CellSize = 100;
    // The points fill 1000 columns in 70 rows inside the cell. Even i is class 5 at 2 m, odd i
    // ground, which makes 35000 of each; the total of 70000 no longer fits into 16 bits.
    for (int i = 0; i < 70000; ++i)
        cloud.Add((i % 1000) / 10.0 + 0.05, (i / 1000) + 0.5, i % 2 ? 2 : 5, i % 2 ? 0 : 200, 1000);
    TLasCell cell(cloud.Index());
    cell.AnalyseCell(50, 50, nullptr);
    EXPECT_EQ(cell.Statistic.nPointsTotal, 70000u);
    EXPECT_EQ(cell.Statistic.nGround, 35000u);
    EXPECT_EQ(cell.Statistic.nVegetation, 35000u);
    EXPECT_EQ(cell.Statistic.nPointsUsed, 70000u);
    EXPECT_EQ(cell.Points[3], 35000);
    // The sum is 35 million, so it needs a far wider counter than the number of points. The cast
    // keeps the expected product in 64 bits.
    EXPECT_EQ(cell.Intensity[3], int64_t(35000) * 1000);
}

TEST(LasCellKernels, TilesAreThoseOfAWalkOverTheWholeWindow)
{
    TLasCellCloud cloud(100, 200, 130, 220);
    const TSpatialIndex& ix = cloud.Index().SpatialIndex;
    // A small generator written out here gives the same windows with any standard library. The
    // shift drops the low bits, which repeat quickly in a generator of this kind, and the unsigned
    // overflow is well defined.
    uint32_t seed = 99;
    const auto next = [&seed](int32_t n) {
        seed = seed * 1103515245u + 12345u;
        return int32_t((seed >> 8) % uint32_t(n));
    };
    for (int i = 0; i < 300; ++i) {
        // Cells are 1 to 5 m wide and kernels 0 to 8, so even sizes and zero take part as well.
        const int32_t cell = 1 + next(5), kernel = next(9);
        cloud.Las.CreateVegetationBaseMapParameter.CellSize = cell;
        // Windows start up to 10 m before the cloud's area and also beyond its end, and a width of
        // 0 is possible. AddTiles must cut off what lies outside and cope with an empty window.
        const int32_t e0 = 90 + next(45), n0 = 190 + next(35);
        const int32_t e1 = e0 + next(40), n1 = n0 + next(40);
        std::vector<TTile> want;
        for (int32_t n = n0; n < n1; ++n)
            for (int32_t e = e0; e < e1; ++e) {
                // Weight depends on the kernel cell in which the tile lies, counted from the
                // window's lower left corner: with cells of 2 m, a tile 5 m east is in column 2.
                // The row is passed first, then the column.
                const int32_t w = LasKernelWeight(kernel, (n - n0) / cell, (e - e0) / cell);
                int32_t index = 0;
                // A tile is wanted only if it has a weight and lies inside the index. Tiles of
                // weight 0 are left out, not listed with a zero.
                if (w > 0 && ix.GetTileIndex(e, n, index))
                    want.push_back({index, w});
            }
        // The list starts with a dummy tile that must be gone afterwards, or the sizes would
        // differ by one. It shows that the call begins the list anew.
        std::vector<TTile> got{{-1, -1}};
        ix.AddTiles(got, e0, e1, n0, n1, kernel, true);
        ASSERT_EQ(got.size(), want.size()) << i;
        for (size_t k = 0; k < got.size(); ++k)
            ASSERT_TRUE(got[k].Index == want[k].Index && got[k].Weight == want[k].Weight) << i << " tile " << k;
    }
}

namespace {

// The chart at 96 DPI, without a window; restored afterwards.
class LasCellChart : public ::testing::Test {
protected:
    // The chart is one shared object. Without a fresh one before each test, a picture or setting
    // from an earlier test could satisfy a check here.
    void SetUp() override { VerticalDistributionChart() = TVerticalDistributionChart(); }
    void TearDown() override
    {
        VerticalDistributionChart() = TVerticalDistributionChart();
        // Message boxes are collected across tests, so those raised here are cleared for the next
        // one.
        ZelkTest::ResetBoxes();
    }
    const QImage& Chart() const { return VerticalDistributionChart().Image; }
    QColor ClassColor(const TKmdLas& las, int k) const
    {
        const TRgb24Bit& c = las.LasClassificationArray[k].ColorRgb;
        return QColor(c.Red, c.Green, c.Blue);
    }
    // A pixel of the box in row r, column c, with the baseline at y: near its
    // left edge, clear of the count label drawn over the first boxes.
    static QPoint Box(int baseline, int r, int c) { return QPoint(25 + c * 10 + 2, baseline - (r + 1) * 10 + 5); }
};

}  // namespace

TEST_F(LasCellChart, BoxesStackByClassInTheirHeightRows)
{
    TLasCellCloud cloud(0, 0, 20, 20);
    // A row of the chart is one metre high and takes 10 pixels. 600 cm therefore give 60 pixels of
    // plot, with 20 above it.
    cloud.Las.Header.HeightVegetationAboveGoundMax100 = 600;   // 6 rows: baseline at 60 + 20
    cloud.Add(10.5, 10.5, 5, 150);   // row 1
    cloud.Add(10.6, 10.5, 3, 120);   // row 1, before the class 5 point
    cloud.Add(10.7, 10.5, 2, 0);     // ground, below the baseline
    cloud.Add(10.8, 10.5, 4, 400);   // exactly 4.00 m: row 4, the sixth slot
    TLasCell cell(cloud.Index());
    cell.AnalyseCell(10.5, 10.5);
    cell.DrawVerticalDistribution(true);
    // The width does not depend on the data: 25 pixels for the axis, 50 boxes of 10, and 5 at the
    // right.
    ASSERT_EQ(Chart().size(), QSize(530, 60 + 64));
    const int baseline = 80;
    // Row -1 is the ground row beneath the baseline: its test pixel lies at 80 + 5 = 85. Box (1,
    // 1) is at x = 25 + 10 + 2 = 37 and y = 80 - 20 + 5 = 65.
    EXPECT_EQ(Chart().pixelColor(Box(baseline, -1, 0)), ClassColor(cloud.Las, 2));
    // The class 3 point was added after the class 5 point but stands first in the row, so boxes
    // are ordered by class and not by file.
    EXPECT_EQ(Chart().pixelColor(Box(baseline, 1, 0)), ClassColor(cloud.Las, 3));
    EXPECT_EQ(Chart().pixelColor(Box(baseline, 1, 1)), ClassColor(cloud.Las, 5));
    EXPECT_EQ(Chart().pixelColor(Box(baseline, 4, 0)), ClassColor(cloud.Las, 4));
    // A height of exactly 4 m belongs to the row that starts there. The empty row 3 shows that it
    // was not counted downwards.
    EXPECT_EQ(Chart().pixelColor(Box(baseline, 3, 0)), QColor(Qt::white));
    EXPECT_EQ(Chart().pixelColor(Box(baseline, 0, 0)), QColor(Qt::white));
    // The drawing records which colouring it used. The exports rely on what was drawn last.
    EXPECT_TRUE(cell.isClassification);
    // The frame along the edges and the height axis.
    EXPECT_EQ(Chart().pixelColor(0, 50), QColor(Qt::black));
    EXPECT_EQ(Chart().pixelColor(529, 50), QColor(Qt::black));
    EXPECT_EQ(Chart().pixelColor(25, 40), QColor(Qt::black));
}

TEST_F(LasCellChart, FiftyBoxesARowTheDefaultHeightAndAnEmptyCell)
{
    TLasCellCloud cloud(0, 0, 20, 20);   // the header gives no vegetation height: 35 rows
    // One point more than a row can hold, at 0.5 m and thus in the lowest row.
    for (int i = 0; i < 51; ++i)
        cloud.Add(10.5, 10.5, 3, 50);
    TLasCell cell(cloud.Index());
    cell.AnalyseCell(10.5, 10.5);
    cell.DrawVerticalDistribution(true);
    // 35 rows of 10 pixels, and the same 64 for the margins as in the chart with six rows.
    ASSERT_EQ(Chart().height(), 350 + 64);
    const int baseline = 370;
    const QColor low = ClassColor(cloud.Las, 3);
    EXPECT_EQ(Chart().pixelColor(Box(baseline, 0, 49)), low) << "the fiftieth box";
    // A fifty-first box would start at 25 + 500 = 525 and cover this pixel.
    EXPECT_NE(Chart().pixelColor(25 + 500 + 2, baseline - 5), low) << "no fifty-first box";

    // An empty cell: no box anywhere in the plot.
    TLasCell empty(cloud.Las);
    // This cell uses the same cloud, already indexed, at a place without points. The chart still
    // holds the picture with fifty boxes, so the drawing must replace it.
    empty.AnalyseCell(2.5, 2.5);
    empty.DrawVerticalDistribution(true);
    ASSERT_EQ(Chart().height(), 350 + 64);
    // The steps of 7 pixels are smaller than a box of 10, so no box within the area searched can
    // slip between the samples.
    for (int x = 36; x < 500; x += 7)
        for (int y = 30; y < baseline - 2; y += 7)
            ASSERT_EQ(Chart().pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
}

TEST_F(LasCellChart, IntensityGreenForWeakWhiteForStrongAndAFailureWithoutMaximum)
{
    TLasCellCloud cloud(0, 0, 20, 20);
    // Five rows, so the baseline is at 50 + 20 = 70.
    cloud.Las.Header.HeightVegetationAboveGoundMax100 = 500;
    cloud.Las.Header.IntensityMax = 200;
    cloud.Add(10.5, 10.5, 3, 50, 0);
    cloud.Add(10.5, 10.5, 3, 50, 200);
    cloud.Add(10.5, 10.5, 3, 50, 40);
    TLasCell cell(cloud.Index());
    cell.AnalyseCell(10.5, 10.5);
    cell.DrawVerticalDistribution(false);
    const int baseline = 70;
    // Green stays at 255 while red and blue grow with the intensity: 0 of 200 gives pure green,
    // 200 white, and 40 gives 40 / 200 x 255 = 51. Points of the same class and height keep the
    // order in which they were added.
    EXPECT_EQ(Chart().pixelColor(Box(baseline, 0, 0)), QColor(0, 255, 0));
    EXPECT_EQ(Chart().pixelColor(Box(baseline, 0, 1)), QColor(255, 255, 255));
    EXPECT_EQ(Chart().pixelColor(Box(baseline, 0, 2)), QColor(51, 255, 51));
    // x = 44 is the last column of the second box, which is white. Without the grey edge such a
    // box could not be told from the white background.
    EXPECT_EQ(Chart().pixelColor(25 + 19, baseline - 5), QColor(128, 128, 128)) << "the grey right edge";
    EXPECT_FALSE(cell.isClassification);

    cloud.Las.Header.IntensityMax = 0;
    // Earlier boxes are removed first, so that the one found below must come from this drawing,
    // which has no maximum to divide by.
    ZelkTest::ResetBoxes();
    cell.DrawVerticalDistribution(false);
    ASSERT_FALSE(ZelkTest::ShownBoxes().empty());
    EXPECT_TRUE(ZelkTest::ShownBoxes().back().Request.Text.contains(QStringLiteral("TLasCell.DrawVerticalDistribution()")));
}

TEST_F(LasCellChart, TheCellsPngAndWorkbookInTheExportFolder)
{
    ZelkTest::TTempFolder folder;
    TLasCellCloud cloud(0, 0, 20, 20);
    cloud.Add(10.25, 10.75, 2, 0, 40);
    cloud.Add(10.5, 10.5, 3, 80, 60);
    // These values go straight into the last point because Add does not take them. It has to be
    // done before Index. The elevation is in centimetres, so 31234 is listed as 312.34.
    cloud.Las.Points.back().z = 31234;
    cloud.Las.Points.back().ReturnNumber = 2;
    cloud.Las.Points.back().NumberOfReturns = 3;
    TLasCell cell(cloud.Index());
    // The export folder is created beside this file, so the name must be set before either export.
    cell.DocumentFileName = folder.File(QStringLiteral("map.kmd"));
    cell.AnalyseCell(10.5, 10.5);
    // The chart must be drawn before ExportPng, which saves that picture. The colouring chosen
    // here gives the first part of the file name, the cell's centre the other two.
    cell.DrawVerticalDistribution(true);
    ASSERT_TRUE(cell.ExportPng());
    const QString base = folder.File(QStringLiteral("LiDAR Export Data/Classification_11_11"));
    ASSERT_TRUE(QFileInfo::exists(base + QStringLiteral(".png")));
    QStringList opened;
    // The handler takes the place of opening the file in another program. It notes the name and
    // reports success.
    Platform::SetOpenHandler([&](const QString& f, QString&) {
        opened << f;
        return true;
    });
    // The index is a global value that appears in the sheet's title. It and the handler are put
    // back before the assertion on the result, because a failed assertion leaves the test at once
    // and later tests would see the changed values.
    const uint32_t savedIndex = MainObjectIndex.Index;
    MainObjectIndex.Index = 7;
    const bool written = cell.ExportExcel(true);
    MainObjectIndex.Index = savedIndex;
    Platform::SetOpenHandler(nullptr);
    ASSERT_TRUE(written);
    // The workbook is opened exactly once, under the same base name as the picture.
    EXPECT_EQ(opened, QStringList{base + QStringLiteral(".xlsx")});
    if (!ZelkTest::CanReadXlsx())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    const QJsonArray book = ZelkTest::ReadXlsx(base + QStringLiteral(".xlsx"));
    ASSERT_EQ(book.size(), 1);
    const QJsonObject sheet = ZelkTest::XlsxSheet(book, QStringLiteral("LiDAR Point List"));
    const auto cell_ = [&](const char* at) { return ZelkTest::XlsxCell(sheet, QString::fromLatin1(at)); };
    // The title joins the index set above with the centre of the cell, not with the place of a
    // point.
    EXPECT_EQ(cell_("A1")["v"].toString(), QStringLiteral("LiDAR Point List: 7 | 11 | 11"));
    EXPECT_TRUE(cell_("A1")["bold"].toBool());
    EXPECT_EQ(cell_("A1")["size"].toDouble(), 16);
    EXPECT_EQ(sheet["rows"].toObject()["1"].toDouble(), 24);
    const char* headings[] = {"ID", "Easting", "Northing", "Elevation", "Height Above Gound", "Intensity",
                              "Classification", "ReturnNumber", "NumberOfReturns"};
    for (int c = 0; c < 9; ++c) {
        const QJsonObject h = ZelkTest::XlsxCell(sheet, Xlsx::ColumnName(c + 1) + QStringLiteral("2"));
        EXPECT_EQ(h["v"].toString(), QString::fromLatin1(headings[c]));
        EXPECT_TRUE(h["bold"].toBool());
    }
    // Every value a text; the second point of the cell in row 4.
    EXPECT_EQ(cell_("A3")["v"].toString(), QStringLiteral("0"));
    EXPECT_EQ(cell_("A3")["t"].toString(), QStringLiteral("s"));
    // Expected texts are made with the same number formatting as the sheet is held to, so no
    // decimal sign is written into the test.
    EXPECT_EQ(cell_("B4")["v"].toString(), FloatToNumberStr(10.5, 2));
    EXPECT_EQ(cell_("D4")["v"].toString(), FloatToNumberStr(312.34, 2));
    // The height of 80 cm is listed in metres.
    EXPECT_EQ(cell_("E4")["v"].toString(), FloatToNumberStr(0.8, 2));
    EXPECT_EQ(cell_("F4")["v"].toString(), QStringLiteral("60"));
    EXPECT_EQ(cell_("H4")["v"].toString(), QStringLiteral("2"));
    EXPECT_EQ(cell_("I4")["v"].toString(), QStringLiteral("3"));
    // Thin borders on A3:I4 only.
    for (const char* at : {"A3", "I3", "A4", "I4"})
        EXPECT_EQ(cell_(at)["border"].toArray()[0].toString(), QStringLiteral("thin")) << at;
    // A cell outside the list may be missing from what is read back or be present without a
    // border; both are right.
    EXPECT_TRUE(cell_("A5").isEmpty() || cell_("A5")["border"].toArray()[0].isNull());
    EXPECT_TRUE(cell_("J3").isEmpty() || cell_("J3")["border"].toArray()[0].isNull());
    EXPECT_EQ(cell_("K3")["v"].toString(), QStringLiteral("Model Data"));
    EXPECT_TRUE(cell_("K3")["bold"].toBool());
    // The model data show the kernel's index, not that of the cell alone, since it is the kernel's
    // that decides the class.
    EXPECT_EQ(cell_("K4")["v"].toString(),
              QStringLiteral("Ndvd Undergrowth: ") + FloatToPointStr(cell.Statistic.NdvdUndergrowthKernel, 2));
    EXPECT_EQ(cell_("K6")["v"].toString(), QStringLiteral("Class: ") + cell.Statistic.ClassName);
    // The fill repeats the colour of the class found, so the sheet and the class name beside it
    // cannot disagree unnoticed.
    EXPECT_EQ(cell_("K6")["fill"].toString(), ZelkTest::XlsxArgb(Xlsx::ColorToRgb(cell.Statistic.ClassColor)));
    const double widths[] = {4, 13, 13, 8, 8, 8, 4, 4, 4, 4, 40};
    const QJsonObject cols = sheet["cols"].toObject();
    for (int c = 0; c < 11; ++c) {
        // The stored width may exceed the nominal one by less than 1, so a column of 13 is
        // accepted from 13 up to just below 14. A missing column reads as 0 and fails.
        const double w = cols[Xlsx::ColumnName(c + 1)].toDouble();
        EXPECT_GE(w, widths[c]) << c;
        EXPECT_LT(w, widths[c] + 1) << c;
    }
    const QJsonArray images = sheet["images"].toArray();
    // The chart is embedded in the sheet once, in addition to the PNG written beside the workbook.
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images[0].toObject()["row"].toInt(), 8);
    EXPECT_EQ(images[0].toObject()["col"].toInt(), 11);
}
