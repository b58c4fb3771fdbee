// The elevation model's derived rasters: the slope product of a 10,000 x
// 10,000 grid (raster and GeoTIFF) next to gdaldem slope on a Float32 GeoTIFF
// of the same grid, the low-pass filter of radius 4 and 12 on a 5,001 x 5,001
// grid with a fifth of its nodes empty, and that grid's radius array alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "terrain/Dem.h"
#include "terrain/DemBmp2Tiff.h"
#include "terrain/DemCalculateSlope.h"

namespace {

// Times slope rasters, low-pass filtering and the radius array on generated elevation grids, with
// an external tool as the yardstick for the slope. Two grids are built on first use and shared
// read-only: a full one for both slope benchmarks and a gapped one for the filter and the radius
// array. The full grid also goes out as a GeoTIFF, so that the tool works on the same heights.
// Benchmarks that change a model fill one of their own from the shared grid first.
QTemporaryDir& FilterBenchDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Rolling ground of 1 m cells; gapPercent of the nodes without height.
TDem FilterBenchTerrain(int32_t n, int gapPercent)
{
    TDem dem(nullptr);
    std::vector<uint32_t> h(size_t(n) * size_t(n));
    // A fixed seed puts the gaps at the same nodes in every run, so that times from different runs
    // can be compared.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> percent(0, 99);
    // A draw of 0 to 99 below gapPercent leaves the node empty: at 20 that is 20 values of 100.
    // With gapPercent 0 nothing is drawn. Real heights stay between 35000 and 45049, so 0 can only
    // mean a gap.
    for (int32_t r = 0; r < n; ++r)
        for (int32_t c = 0; c < n; ++c)
            h[size_t(r) * size_t(n) + size_t(c)] =
                gapPercent > 0 && percent(random) < gapPercent
                    ? 0
                    : uint32_t(40000 + 3000 * std::sin(r * 0.01) + 2000 * std::cos(c * 0.013) + (r * 7 + c * 13) % 50);
    dem.SetGrid(260000000, 121000000, 100, n, n, std::move(h));
    return dem;
}

const TDem& SlopeBenchDem()
{
    static const TDem dem = FilterBenchTerrain(10000, 0);
    return dem;
}

// The same grid as a Float32 GeoTIFF, through a raw grid with its header.
const QString& SlopeBenchTiff()
{
    static const QString name = [] {
        const TDem& dem = SlopeBenchDem();
        const QString bil = FilterBenchDir().filePath(QStringLiteral("grid.bil"));
        {
            // The inner block closes both files at its end. Without it, rows still buffered could
            // be absent when gdal_translate reads them.
            QFile raw(bil);
            raw.open(QIODevice::WriteOnly);
            std::vector<float> row(size_t(dem.Columns()));
            for (int32_t r = 0; r < dem.Rows(); ++r) {
                // Heights are whole hundredths and the GeoTIFF holds metres: 42000 becomes 420.0.
                // A factor left out here would make the tool's slopes far too steep.
                for (int32_t c = 0; c < dem.Columns(); ++c)
                    row[size_t(c)] = float(dem.At(r, c) / 100.0);
                raw.write(reinterpret_cast<const char*>(row.data()), qint64(row.size() * sizeof(float)));
            }
            // The header has the raster's base name, which is how GDAL finds it.
            QFile hdr(FilterBenchDir().filePath(QStringLiteral("grid.hdr")));
            hdr.open(QIODevice::WriteOnly);
            hdr.write(QStringLiteral("NROWS %1\nNCOLS %2\nNBANDS 1\nNBITS 32\nPIXELTYPE FLOAT\nBYTEORDER I\n"
                                     "ULXMAP 2600000.5\nULYMAP 1210000.5\nXDIM 1\nYDIM 1\n")
                          .arg(dem.Rows())
                          .arg(dem.Columns())
                          .toLatin1());
        }
        const QString tif = FilterBenchDir().filePath(QStringLiteral("grid.tif"));
        QProcess::execute(QStringLiteral("gdal_translate"),
                          {QStringLiteral("-q"), QStringLiteral("-ot"), QStringLiteral("Float32"), bil, tif});
        QFile::remove(bil);
        return tif;
    }();
    return name;
}

void BM_DemSlopeProduct10000(benchmark::State& state)
{
    const TDem& dem = SlopeBenchDem();
    const QString out = FilterBenchDir().filePath(QStringLiteral("slope.tif"));
    for (auto _ : state) {
        // A new raster for each iteration, so that its allocation is measured too.
        Calc::TByteImageArray raster;
        DemCalculateSlope::GetSlopeGradientArray(dem, true, 45, 45, raster);
        // Writing the file belongs to the measured time, because gdaldem writes its result as
        // well.
        if (!DemBmp2Tiff::CopyByteArrayTo8bitGrayscaleTiff(raster, dem, out))
            state.SkipWithError("the raster was not written");
    }
    QFile::remove(out);
}
BENCHMARK(BM_DemSlopeProduct10000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_GdaldemSlope10000(benchmark::State& state)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gdaldem")).isEmpty()) {
        state.SkipWithError("gdaldem is not installed");
        return;
    }
    const QString& tif = SlopeBenchTiff();
    const QString out = FilterBenchDir().filePath(QStringLiteral("gdal-slope.tif"));
    // Unlike our side, which has the grid in memory, the tool also has to start and read its input
    // within this time.
    for (auto _ : state)
        QProcess::execute(QStringLiteral("gdaldem"), {QStringLiteral("slope"), QStringLiteral("-q"), QStringLiteral("-alg"),
                                                      QStringLiteral("Horn"), tif, out});
    QFile::remove(out);
}
BENCHMARK(BM_GdaldemSlope10000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

const TDem& GappedBenchDem()
{
    // About 5 million of the 25,010,001 nodes are empty.
    static const TDem dem = FilterBenchTerrain(5001, 20);
    return dem;
}

void BM_DemLowPass5001(benchmark::State& state)
{
    // 4 or 12, from the Arg calls at the registration.
    const uint32_t radius = uint32_t(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // The filter replaces heights in the model it is called on; run on the result of an
        // earlier pass, it would meet ground already smoothed. The refill happens with the clock
        // paused.
        TDem dem(nullptr);
        dem.Header = GappedBenchDem().Header;
        dem.Heights = GappedBenchDem().Heights;
        state.ResumeTiming();
        dem.CreateLowPassFilterDem(radius, false, false, QString());
        benchmark::DoNotOptimize(dem.Heights.data());
    }
}
BENCHMARK(BM_DemLowPass5001)->Arg(4)->Arg(12)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DemRadiusArray5001(benchmark::State& state)
{
    // Filled once before the loop, so only the array is timed.
    TDem dem(nullptr);
    dem.Header = GappedBenchDem().Header;
    dem.Heights = GappedBenchDem().Heights;
    for (auto _ : state) {
        // 12 is the larger radius of BM_DemLowPass5001, so this time can be set beside that filter
        // run on the same grid.
        dem.UpdateDistFromBorderOrZeroHeightArray(12);
        benchmark::DoNotOptimize(dem.DistFromBorderOrZeroHeight.data());
    }
}
BENCHMARK(BM_DemRadiusArray5001)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
