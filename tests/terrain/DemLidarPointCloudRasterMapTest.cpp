// The vegetation base map: whole-cell extents, the filters and their order,
// the same raster from any number of threads, and the PNG with its world
// file as gdalinfo and pngcheck read them.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QProcess>
#include <QStandardPaths>
#include <QThreadPool>

#include "support/TestSupport.h"
#include "terrain/DemLidarPointCloudRasterMap.h"
#include "terrain/LasCellCloud.h"

namespace R = DemLidarPointCloudRasterMap;
using ZelkTest::TLasCellCloud;

namespace {

// A job whose classes are given row by row from the north, one digit a cell.
void RasterMapTestJob(const TKmdLas& las, R::TRasterJob& job, const std::vector<const char*>& rows)
{
    job.RasterHeight = int32_t(rows.size());
    job.RasterWidth = int32_t(strlen(rows[0]));
    job.StatisticsArray.assign(size_t(job.RasterWidth * job.RasterHeight), TLasStatistics());
    for (int32_t r = 0; r < job.RasterHeight; ++r)
        for (int32_t k = 0; k < job.RasterWidth; ++k) {
            TLasStatistics& s = job.At(r, k);
            s.ClassModel = uint8_t(rows[size_t(r)][k] - '0');
            s.ClassColorRgb = las.ClassColorsRgb[s.ClassModel];
        }
}

std::vector<std::string> RasterMapTestClasses(const R::TRasterJob& job)
{
    std::vector<std::string> rows;
    for (int32_t r = 0; r < job.RasterHeight; ++r) {
        std::string row;
        for (int32_t k = 0; k < job.RasterWidth; ++k)
            row += char('0' + job.At(r, k).ClassModel);
        rows.push_back(row);
    }
    return rows;
}

// A 100 x 60 m cloud of ground, low and high vegetation, buildings and
// empty patches, the same for every call.
void RasterMapTestCloud(TLasCellCloud& cloud)
{
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int i = 0; i < 30000; ++i) {
        const double e = 1000 + (next() % 10000) / 100.0, n = 2000 + (next() % 6000) / 100.0;
        if (e > 1060 && e < 1070 && n > 2010 && n < 2020)
            continue;   // no data
        const uint32_t kind = next() % 10;
        const bool woods = e < 1040;
        if (e > 1080 && n > 2040 && kind < 3)
            cloud.Add(e, n, 6, 600);
        else if (kind < (woods ? 3u : 8u))
            cloud.Add(e, n, 2, 0, uint16_t(next() % 200));
        else
            cloud.Add(e, n, uint8_t(3 + next() % 3), uint16_t(next() % (woods ? 400 : 150)), uint16_t(next() % 200));
    }
}

QString RasterMapTestRun(const char* program, const QStringList& args)
{
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program));
    if (path.isEmpty())
        return QString();
    QProcess p;
    p.start(path, args);
    p.waitForFinished(ZelkTest::WaitMs);
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

// Every field of every cell, as the analysis of that cell alone gives it.
int RasterMapTestDiffering(const TKmdLas& las, const R::TRasterJob& job)
{
    int differing = 0;
    for (int32_t r = 0; r < job.RasterHeight; ++r)
        for (int32_t k = 0; k < job.RasterWidth; ++k) {
            TLasCell cell(las);
            cell.AnalyseCell(job.EastingMin + k * job.cellSize + job.cellSize / 2.0,
                             job.NorthingMax - r * job.cellSize - job.cellSize / 2.0, nullptr);
            const TLasStatistics &a = cell.Statistic, &b = job.At(r, k);
            differing += a.nPointsTotal != b.nPointsTotal || a.nPointsUsed != b.nPointsUsed || a.nGround != b.nGround ||
                         a.nUndergrowth != b.nUndergrowth || a.nUndergrowthKernel != b.nUndergrowthKernel ||
                         a.nVegetation != b.nVegetation || a.nVegetationKernel != b.nVegetationKernel ||
                         a.nVegetationHigh != b.nVegetationHigh || a.IsBuilding != b.IsBuilding ||
                         a.IsOpen != b.IsOpen || a.IsOpenRough != b.IsOpenRough || a.IsNoData != b.IsNoData ||
                         a.IsDefined != b.IsDefined || a.NdvdVegetationKernel != b.NdvdVegetationKernel ||
                         a.NdvdUndergrowthKernel != b.NdvdUndergrowthKernel ||
                         a.NdvdVegetationCell != b.NdvdVegetationCell ||
                         a.NdvdUndergrowthCell != b.NdvdUndergrowthCell || a.ClassModel != b.ClassModel ||
                         a.ClassColor != b.ClassColor || a.ClassName != b.ClassName;
        }
    return differing;
}

}  // namespace

TEST(VegetationBaseMap, ExtentsWidenToWholeCellsAndTheHeaderStays)
{
    struct TRow {
        int32_t E0, E1, N0, N1, Cell;
        int32_t EastingMin, NorthingMax, Width, Height;
    } rows[] = {
        {10040, 19960, 10040, 19960, 2, 100, 200, 50, 50},
        {10000, 20000, 0, 1000, 5, 100, 10, 20, 2},
        {-1550, 1550, -250, 250, 5, -20, 5, 8, 2},
        {50000, 50000, 0, 0, 2, 500, 0, 0, 0},
    };
    for (const TRow& r : rows) {
        TKmdLasHeader h;
        h.EastingMin100 = r.E0;
        h.EastingMax100 = r.E1;
        h.NorthingMin100 = r.N0;
        h.NorthingMax100 = r.N1;
        R::TRasterJob job;
        ASSERT_TRUE(R::SizeRaster(h, r.Cell, job));
        EXPECT_EQ(job.EastingMin, r.EastingMin) << r.E0;
        EXPECT_EQ(job.NorthingMax, r.NorthingMax) << r.E0;
        EXPECT_EQ(job.RasterWidth, r.Width) << r.E0;
        EXPECT_EQ(job.RasterHeight, r.Height) << r.E0;
        EXPECT_EQ(job.EastingMin100, r.EastingMin * 100);
        EXPECT_EQ(h.EastingMin100, r.E0);
    }
    R::TRasterJob job;
    EXPECT_FALSE(R::SizeRaster(TKmdLasHeader(), 0, job));
    EXPECT_EQ(R::BatchRows(100), 20);
    EXPECT_EQ(R::BatchRows(1050), 21);
}

TEST(VegetationBaseMap, FiltersCleanTheInteriorInTheirOrder)
{
    TKmdLas las(nullptr);
    struct TRow {
        const char* Name;
        std::vector<const char*> In, Out;
    } rows[] = {
        {"a lone Open in forest becomes Forest", {"00000", "00000", "00700", "00000", "00000"},
         {"00000", "00000", "00000", "00000", "00000"}},
        {"Forest amid vegetation takes the most frequent, ties by order", {"333", "405", "445"}, {"333", "435", "445"}},
        {"a tie of 4 and 5 goes to 4", {"455", "405", "445"}, {"455", "445", "445"}},
        {"Buildings stay", {"33333", "33333", "33633", "33333", "33333"}, {"33333", "33333", "33633", "33333", "33333"}},
        {"borders are not touched", {"70007", "00000", "00000", "70007"}, {"70007", "00000", "00000", "70007"}},
        {"two rows are not filtered", {"00700", "00000"}, {"00700", "00000"}},
        {"lone undergrowth opens to Forest, then seven vegetation neighbours close it", {"333", "313", "330"}, {"333", "333", "330"}},
    };
    for (const TRow& r : rows) {
        R::TRasterJob job;
        RasterMapTestJob(las, job, r.In);
        R::FilterRaster(las, job);
        std::vector<std::string> want(r.Out.begin(), r.Out.end());
        EXPECT_EQ(RasterMapTestClasses(job), want) << r.Name;
        EXPECT_EQ(job.At(1, 1).ClassColorRgb.Green, las.ClassColorsRgb[job.At(1, 1).ClassModel].Green) << r.Name;
    }
    // The changed cell counts with its new class for the cells after it.
    R::TRasterJob chain;
    RasterMapTestJob(las, chain, {"00000", "07770", "00000"});
    R::DoPixelClosingFilter(las, chain, {0}, {}, 7);
    EXPECT_EQ(RasterMapTestClasses(chain)[1], "00000");
}

TEST(VegetationBaseMap, FiltersOnRandomRastersAsOneCellAtATime)
{
    // The filters as plain loops over the cells, each change seen by the
    // cells after it.
    using TGrid = std::vector<std::string>;
    const auto opening = [](TGrid& g, char v, const std::string& list) {
        for (size_t r = 1; r + 1 < g.size(); ++r)
            for (size_t k = 1; k + 1 < g[r].size(); ++k) {
                if (g[r][k] != v)
                    continue;
                bool grouped = false;
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dk = -1; dk <= 1; ++dk)
                        grouped |= (dr || dk) && list.find(g[r + dr][k + dk]) != std::string::npos;
                if (!grouped)
                    g[r][k] = '0';
            }
    };
    const auto closing = [](TGrid& g, const std::string& target, const std::string& excluded, int least) {
        for (size_t r = 1; r + 1 < g.size(); ++r)
            for (size_t k = 1; k + 1 < g[r].size(); ++k) {
                if (excluded.find(g[r][k]) != std::string::npos)
                    continue;
                std::vector<int> n(target.size());
                int in = 0;
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dk = -1; dk <= 1; ++dk) {
                        const size_t at = target.find(g[r + dr][k + dk]);
                        if ((dr || dk) && at != std::string::npos) {
                            ++n[at];
                            ++in;
                        }
                    }
                if (in >= least)
                    g[r][k] = target[size_t(std::max_element(n.begin(), n.end()) - n.begin())];
            }
    };
    TKmdLas las(nullptr);
    uint32_t seed = 99;
    for (int round = 0; round < 20; ++round) {
        // Patches of few classes, so that cells have many alike neighbours.
        TGrid grid(size_t(3 + round % 7 * 5), std::string(size_t(3 + round * 3), '0'));
        const char palette[] = "33345512788";
        for (auto& row : grid)
            for (char& c : row) {
                seed = seed * 1664525u + 1013904223u;
                c = (seed >> 24) % 4 ? (&c == row.data() ? '3' : *(&c - 1)) : palette[(seed >> 8) % 11];
            }
        std::vector<const char*> rows;
        for (const auto& row : grid)
            rows.push_back(row.c_str());
        R::TRasterJob job;
        RasterMapTestJob(las, job, rows);
        R::FilterRaster(las, job);
        TGrid want = grid;
        for (char v : std::string("78"))
            opening(want, v, "78");
        for (char v : std::string("345"))
            opening(want, v, "345");
        for (char v : std::string("12"))
            opening(want, v, "12");
        closing(want, "78", "6", 8);
        closing(want, "345", "6", 8);
        closing(want, "12", "6", 8);
        for (int n : {8, 7, 8, 7, 8})
            closing(want, "345", "6345", n);
        for (int n : {8, 7, 8})
            closing(want, "12", "612", n);
        closing(want, "3451278", "63451278", 8);
        EXPECT_EQ(RasterMapTestClasses(job), want) << "round " << round;
        for (int32_t r = 0; r < job.RasterHeight; ++r)
            for (int32_t k = 0; k < job.RasterWidth; ++k)
                ASSERT_EQ(job.At(r, k).ClassColorRgb.Red, las.ClassColorsRgb[job.At(r, k).ClassModel].Red);
    }
}

TEST(VegetationBaseMap, ThreadsGiveTheSerialRasterByteForByte)
{
    TLasCellCloud cloud(1000, 2000, 1100, 2060);
    RasterMapTestCloud(cloud);
    TKmdLas& las = cloud.Index();
    TCreateVegetationBaseMapParameter& p = las.CreateVegetationBaseMapParameter;
    p.Init();
    p.CellSize = 2;
    p.ShowAreaWithNoData = true;

    // The serial reference: one cell after another on this thread.
    R::TRasterJob serial;
    ASSERT_TRUE(R::SizeRaster(las.Header, 2, serial));
    ASSERT_EQ(serial.RasterHeight, 30);
    serial.StatisticsArray.resize(size_t(serial.RasterWidth * serial.RasterHeight));
    uint64_t used = 0;
    for (int32_t r = 0; r < serial.RasterHeight; ++r)
        for (int32_t k = 0; k < serial.RasterWidth; ++k) {
            TLasCell cell(las);
            cell.AnalyseCell(serial.EastingMin + k * 2 + 1, serial.NorthingMax - r * 2 - 1, nullptr);
            serial.At(r, k) = cell.Statistic;
            used += cell.Statistic.nPointsUsed;
        }
    const QImage analysed = R::RasterImage(serial);
    const std::vector<TLasStatistics> serialCells = serial.StatisticsArray;
    std::set<int> classes;
    for (const TLasStatistics& s : serial.StatisticsArray)
        classes.insert(s.ClassModel);
    EXPECT_GE(classes.size(), 5u) << "the cloud gives a varied raster";
    R::FilterRaster(las, serial);
    const QImage filtered = R::RasterImage(serial);
    EXPECT_NE(analysed, filtered);

    for (int threads : {1, 2, 8}) {
        QThreadPool pool;
        pool.setMaxThreadCount(threads);
        R::TRasterJob job;
        ASSERT_TRUE(R::SizeRaster(las.Header, 2, job));
        int batches = 0;
        R::AnalyseRaster(las, job, &pool, [&](int32_t) { ++batches; });
        EXPECT_EQ(batches, 2);
        int differing = 0;
        for (size_t i = 0; i < serialCells.size(); ++i) {
            const TLasStatistics &a = serialCells[i], &b = job.StatisticsArray[i];
            differing += a.NdvdVegetationKernel != b.NdvdVegetationKernel ||
                         a.NdvdUndergrowthKernel != b.NdvdUndergrowthKernel || a.nVegetationKernel != b.nVegetationKernel ||
                         a.nUndergrowthKernel != b.nUndergrowthKernel || a.nPointsTotal != b.nPointsTotal ||
                         a.NdvdVegetationCell != b.NdvdVegetationCell || a.ClassModel != b.ClassModel;
        }
        EXPECT_EQ(differing, 0) << threads << " threads";
        EXPECT_EQ(job.nPointsAnalyzed.load(), used) << threads;
        EXPECT_EQ(R::RasterImage(job), analysed) << threads << " threads";
        p.UseFilter = true;
        ASSERT_TRUE(R::Command(las, R::DisplayNone, &pool));
        EXPECT_EQ(las.VegetationBaseMap, filtered) << threads << " threads";
        p.UseFilter = false;
        ASSERT_TRUE(R::Command(las, R::DisplayNone, &pool));
        EXPECT_EQ(las.VegetationBaseMap, analysed) << threads << " threads, no filter";
    }
    EXPECT_EQ(las.Header.EastingMin100, 100000);
}

TEST(VegetationBaseMap, FiltersOnThreadsGiveTheSerialRaster)
{
    // Rasters tall and wide enough for the rows to be shared out, in
    // patches with single cells of other classes among them, so that every
    // pass changes cells that the rows below then read.
    TKmdLas las(nullptr);
    uint32_t seed = 4242;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const struct {
        int32_t Rows, Columns;
    } sizes[] = {{64, 128}, {97, 203}, {150, 131}, {70, 500}};
    for (const auto& size : sizes) {
        std::vector<std::string> grid(size_t(size.Rows), std::string(size_t(size.Columns), '0'));
        const char palette[] = "0123456789";
        for (int32_t r = 0; r < size.Rows; ++r)
            for (int32_t k = 0; k < size.Columns; ++k) {
                const char patch = palette[((r / 9) * 7 + (k / 11) * 3) % 10];
                grid[size_t(r)][size_t(k)] = next() % 5 ? patch : palette[next() % 10];
            }
        std::vector<const char*> rows;
        for (const auto& row : grid)
            rows.push_back(row.c_str());
        R::TRasterJob serial;
        RasterMapTestJob(las, serial, rows);
        R::FilterRaster(las, serial);
        ASSERT_NE(RasterMapTestClasses(serial), grid) << size.Rows << " x " << size.Columns;
        const QImage want = R::RasterImage(serial);
        for (int threads : {2, 3, 8}) {
            QThreadPool pool;
            pool.setMaxThreadCount(threads);
            R::TRasterJob job;
            RasterMapTestJob(las, job, rows);
            R::FilterRaster(las, job, &pool);
            EXPECT_EQ(RasterMapTestClasses(job), RasterMapTestClasses(serial))
                << size.Rows << " x " << size.Columns << ", " << threads << " threads";
            EXPECT_EQ(R::RasterImage(job, &pool), want) << size.Rows << " x " << size.Columns << ", " << threads;
        }
    }
}

TEST(VegetationBaseMap, CommandGivesTheImageOfTheAnalysedAndFilteredRaster)
{
    // 180 x 80 cells of 1 m: enough rows and columns to share the filters
    // out. Classes 7 to 9 without colours: those cells keep the colour the
    // analysis or an earlier filter gave them.
    TLasCellCloud cloud(1000, 2000, 1180, 2080);
    uint32_t seed = 31337;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int i = 0; i < 60000; ++i) {
        const double e = 1000 + (next() % 18000) / 100.0, n = 2000 + (next() % 8000) / 100.0;
        const uint32_t kind = next() % 10;
        const bool woods = int(e / 15 + n / 15) % 3 == 0;
        if (e > 1150 && n > 2050 && kind < 3)
            cloud.Add(e, n, 6, 600);
        else if (kind < (woods ? 3u : 7u))
            cloud.Add(e, n, 2, 0);
        else
            cloud.Add(e, n, uint8_t(3 + next() % 3), uint16_t(next() % (woods ? 500 : 150)));
    }
    TKmdLas& las = cloud.Index();
    TCreateVegetationBaseMapParameter& p = las.CreateVegetationBaseMapParameter;
    p.Init();
    p.CellSize = 1;
    const std::vector<TRgb24Bit> colours = las.ClassColorsRgb;
    for (bool allColours : {true, false}) {
        las.ClassColorsRgb = colours;
        if (!allColours)
            las.ClassColorsRgb.resize(7);
        for (bool filter : {true, false}) {
            p.UseFilter = filter;
            QThreadPool one;
            one.setMaxThreadCount(1);
            R::TRasterJob job;
            ASSERT_TRUE(R::SizeRaster(las.Header, 1, job));
            R::AnalyseRaster(las, job, &one);
            if (filter)
                R::FilterRaster(las, job);
            const QImage want = R::RasterImage(job);
            for (int threads : {1, 8}) {
                QThreadPool pool;
                pool.setMaxThreadCount(threads);
                ASSERT_TRUE(R::Command(las, R::DisplayNone, &pool));
                EXPECT_EQ(las.VegetationBaseMap, want)
                    << threads << " threads, filter " << filter << ", all colours " << allColours;
            }
        }
    }
    las.ClassColorsRgb = colours;
}

TEST(VegetationBaseMap, CountedCellsEqualTheAnalysisOfEachCell)
{
    // An index that starts off the cells' grid, overlap classes at and above
    // the ground, an unchecked class, and heights on the band limits.
    // Seventy 1 m cells a row: the rows are analysed in parts.
    TLasCellCloud cloud(1003, 2001, 1073, 2032);
    uint32_t seed = 777;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const uint8_t classes[] = {1, 2, 2, 3, 4, 5, 6, 7, 12, 18};
    const uint16_t heights[] = {0, 29, 30, 31, 130, 131, 299, 300, 301, 2500};
    for (int i = 0; i < 10000; ++i)
        cloud.Add(1003 + (next() % 7000) / 100.0, 2001 + (next() % 3100) / 100.0, classes[next() % 10],
                  next() % 4 ? heights[next() % 10] : uint16_t(next() % 3000));
    TKmdLas& las = cloud.Index();
    las.LasClassificationArray[4].IsChecked = false;
    struct TRow {
        int32_t Cell, KernelUndergrowth, KernelVegetation;
        double OverlapLow;
    } rows[] = {{2, 7, 5, 0.3}, {1, 3, 1, 0.3}, {5, 5, 7, 0.0}, {3, 2, 3, 1.0}};
    for (const TRow& row : rows) {
        TCreateVegetationBaseMapParameter& p = las.CreateVegetationBaseMapParameter;
        p.Init();
        p.CellSize = row.Cell;
        p.NeighborhoodKernelUndergrowth = row.KernelUndergrowth;
        p.NeighborhoodKernelVegetation = row.KernelVegetation;
        p.ThresholdOverlapPointsLow = row.OverlapLow;
        QThreadPool pool;
        pool.setMaxThreadCount(3);
        R::TRasterJob job;
        ASSERT_TRUE(R::SizeRaster(las.Header, row.Cell, job));
        R::AnalyseRaster(las, job, &pool);
        EXPECT_EQ(RasterMapTestDiffering(las, job), 0) << "cell " << row.Cell << ", kernels " << row.KernelUndergrowth
                                                         << " and " << row.KernelVegetation;
    }
    las.CreateVegetationBaseMapParameter.Init();
    las.LasClassificationArray[4].IsChecked = true;
}

TEST(VegetationBaseMap, SavedPngAndWorldFilePlaceTheRaster)
{
    ZelkTest::TTempFolder folder;
    TLasCellCloud cloud(0, 0, 1, 1);
    TKmdLas& las = cloud.Las;
    las.Filename = folder.File(QStringLiteral("cloud.kmdLas"));
    EXPECT_FALSE(R::SaveImage(las, QString(), QString(), false)) << "nothing made yet";
    // A cloud from 100.4 to 199.6 m east and 300.2 to 339.7 m north, 2 m cells.
    TLasCellCloud wide(100, 300, 200, 340);
    wide.Add(150.5, 319.5, 2, 0);
    TKmdLas& w = wide.Index();
    w.Header.EastingMin100 = 10040;
    w.Header.EastingMax100 = 19960;
    w.Header.NorthingMin100 = 30020;
    w.Header.NorthingMax100 = 33970;
    w.CreateVegetationBaseMapParameter.CellSize = 2;
    w.CreateVegetationBaseMapParameter.UseFilter = false;
    w.Filename = folder.File(QStringLiteral("cloud.kmdLas"));
    std::vector<int> progress;
    R::RasterMapHooks().Progress = [&](int percent) { progress.push_back(percent); };
    ASSERT_TRUE(R::Command(w, R::DisplayWizardProgress));
    R::RasterMapHooks() = R::TRasterMapHooks();
    EXPECT_EQ(progress, std::vector<int>{100});
    EXPECT_EQ(w.Header.EastingMin100, 10040) << "the loaded header keeps its extents";
    ASSERT_EQ(w.VegetationBaseMap.width(), 50);
    ASSERT_EQ(w.VegetationBaseMap.height(), 20);
    ASSERT_TRUE(R::SaveImage(w, QString(), QStringLiteral("_VegetationBaseMap"), false));
    const QString png = folder.File(QStringLiteral("cloud_VegetationBaseMap.png"));
    ASSERT_TRUE(QFile::exists(png));
    QFile world(folder.File(QStringLiteral("cloud_VegetationBaseMap.pgw")));
    ASSERT_TRUE(world.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(world.readAll()).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts),
              (QStringList{"2.000000000000", "0.000000000000", "0.000000000000", "-2.000000000000", "101.0000", "339.0000"}));
    const QString info = RasterMapTestRun("gdalinfo", {png});
    if (!info.isEmpty()) {
        EXPECT_TRUE(info.contains(QStringLiteral("Size is 50, 20"))) << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("Origin = (100.000000000000000,340.000000000000000)"))) << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("Pixel Size = (2.000000000000000,-2.000000000000000)")));
    }
    const QString check = RasterMapTestRun("pngcheck", {png});
    if (!check.isEmpty()) {
        EXPECT_TRUE(check.startsWith(QStringLiteral("OK:"))) << check.toStdString();
    }
    // The script's form: the output folder and the plain ".png".
    ZelkTest::TTempFolder out;
    ASSERT_TRUE(R::SaveImage(w, out.Path(), QString(), false));
    EXPECT_TRUE(QFile::exists(out.File(QStringLiteral("cloud.png"))));
    EXPECT_TRUE(QFile::exists(out.File(QStringLiteral("cloud.pgw"))));
    // The centre cell holds the ground point: Open.
    EXPECT_EQ(QImage(png).pixelColor(25, 10), QColor(255, 201, 15));
}

TEST(VegetationBaseMap, ManagerGetsPictureAndStatusLine)
{
    TLasCellCloud cloud(0, 0, 10, 10);
    cloud.Add(5, 5, 2, 0);
    TKmdLas& las = cloud.Index();
    las.CreateVegetationBaseMapParameter.CellSize = 2;
    QStringList statuses;
    QImage shown;
    R::RasterMapHooks().ManagerStatus = [&](const QString& s) { statuses << s; };
    R::RasterMapHooks().ManagerImage = [&](const QImage& i) { shown = i; };
    const bool made = R::Command(las, R::DisplayManager);
    R::RasterMapHooks() = R::TRasterMapHooks();
    ASSERT_TRUE(made);
    ASSERT_EQ(statuses.size(), 2);
    EXPECT_EQ(statuses[0], QString(122, QLatin1Char(' ')));
    EXPECT_TRUE(statuses[1].startsWith(QStringLiteral("1 points analyzed in "))) << statuses[1].toStdString();
    EXPECT_TRUE(statuses[1].endsWith(QStringLiteral(": 2m")));
    EXPECT_EQ(shown.size(), QSize(5, 5));
    las.Loaded = false;
    EXPECT_FALSE(R::Command(las, R::DisplayNone)) << "no cloud loaded";
}
