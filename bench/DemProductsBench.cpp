// The elevation model's products on a 10,000 x 10,000 grid of 1 m cells, each
// computed and written as a GeoTIFF, next to gdaldem on a Float32 GeoTIFF of
// the same grid: hill shading against gdaldem hillshade, the hypsometric map
// and the vegetation classes against gdaldem color-relief; the hill shading
// resampled to 2 m (through its JPEG step) is reported alone.
#include <benchmark/benchmark.h>

#include <cmath>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "background/WorldFile.h"
#include "terrain/Dem.h"
#include "terrain/DemBmp2Tiff.h"
#include "terrain/DemClassifyVegetationHeight.h"
#include "terrain/DemColorTable.h"
#include "terrain/DemCreateHillshading.h"
#include "terrain/DemCreateHypsometricMap.h"
#include "terrain/DemWorldFile.h"

namespace {

// Times our own raster products against gdaldem on one synthetic grid built in memory. The grids
// and their GeoTIFF copies are function-local statics, so the first benchmark that asks for one
// builds it and later runs reuse it. Our benchmarks read the TDem directly and write GeoTIFFs into
// the shared temporary directory, while the gdaldem ones start a process on the converted GeoTIFF.
// Each benchmark fetches its input before the timing loop, which keeps building and converting out
// of the measured time.
QTemporaryDir& ProductBenchDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Side in cells. Its square, 100,000,000, still fits in int32_t, so the r * c term of the
// vegetation heights cannot overflow.
constexpr int32_t ProductBenchSide = 10000;

// Rolling ground, or (vegetation) heights of 0 to about 25 m.
TDem ProductBenchGrid(bool vegetation)
{
    TDem dem(nullptr);
    const int32_t n = ProductBenchSide;
    std::vector<uint32_t> h(size_t(n) * size_t(n));
    for (int32_t r = 0; r < n; ++r)
        for (int32_t c = 0; c < n; ++c) {
            // Heights are in hundredths of a metre. The waves span 35000 to 45000 and the last
            // term adds 0 to 49, so the ground lies between 350 m and 450.49 m.
            const double ground = 40000 + 3000 * std::sin(r * 0.01) + 2000 * std::cos(c * 0.013) + (r * 7 + c * 13) % 50;
            // The wave can fall to 1200 - 1300 = -100. The clamp to 0 is needed because converting
            // a negative double to uint32_t is undefined. The top is 1300 + 1200 + 89 = 2589, or
            // 25.89 m.
            h[size_t(r) * size_t(n) + size_t(c)] =
                vegetation ? uint32_t(std::max(0.0, 1300 * std::sin(r * 0.05) * std::cos(c * 0.031) + 1200 + (r * c) % 90))
                           : uint32_t(ground);
        }
    // Position and cell size are in hundredths too: 260000000 is 2,600,000 m and 100 is 1 m. The
    // 400 MB of heights are moved, so h must not be used afterwards.
    dem.SetGrid(260000000, 121000000, 100, n, n, std::move(h));
    return dem;
}

const TDem& ProductTerrain()
{
    static const TDem dem = ProductBenchGrid(false);
    return dem;
}

const TDem& ProductVegetation()
{
    static const TDem dem = ProductBenchGrid(true);
    return dem;
}

// The grid as a Float32 GeoTIFF, through a raw grid with its header.
QString ProductBenchTiff(const TDem& dem, const QString& name)
{
    const QString bil = ProductBenchDir().filePath(name + QStringLiteral(".bil"));
    {
        // The block ends before gdal_translate starts, so both QFile objects are closed and their
        // buffered data is on disk when the tool reads them.
        QFile raw(bil);
        raw.open(QIODevice::WriteOnly);
        std::vector<float> row(size_t(dem.Columns()));
        // Rows go out one at a time through a 40,000-byte buffer, so no second full grid is held
        // in memory. Row 0 comes first and so becomes the north row of the raster. The division
        // turns hundredths into metres, 40000 into 400.0.
        for (int32_t r = 0; r < dem.Rows(); ++r) {
            for (int32_t c = 0; c < dem.Columns(); ++c)
                row[size_t(c)] = float(dem.At(r, c) / 100.0);
            raw.write(reinterpret_cast<const char*>(row.data()), qint64(row.size() * sizeof(float)));
        }
        QFile hdr(ProductBenchDir().filePath(name + QStringLiteral(".hdr")));
        hdr.open(QIODevice::WriteOnly);
        hdr.write(QStringLiteral("NROWS %1\nNCOLS %2\nNBANDS 1\nNBITS 32\nPIXELTYPE FLOAT\nBYTEORDER I\n"
                                 "ULXMAP 2600000.5\nULYMAP 1210000.5\nXDIM 1\nYDIM 1\n")
                      .arg(dem.Rows())
                      .arg(dem.Columns())
                      .toLatin1());
    }
    const QString tif = ProductBenchDir().filePath(name + QStringLiteral(".tif"));
    QProcess::execute(QStringLiteral("gdal_translate"), {QStringLiteral("-q"), QStringLiteral("-ot"), QStringLiteral("Float32"), bil, tif});
    // The raw grid takes as much room as 10^8 floats, and only the GeoTIFF is needed from here on.
    QFile::remove(bil);
    return tif;
}

const QString& TerrainTiff()
{
    static const QString name = ProductBenchTiff(ProductTerrain(), QStringLiteral("terrain"));
    return name;
}

const QString& VegetationTiff()
{
    static const QString name = ProductBenchTiff(ProductVegetation(), QStringLiteral("vegetation"));
    return name;
}

// Returns true after marking the run as skipped. The caller must then return at once, before it
// asks for a GeoTIFF, so that no grid is built for a missing tool.
bool NoGdaldem(benchmark::State& state)
{
    if (!QStandardPaths::findExecutable(QStringLiteral("gdaldem")).isEmpty())
        return false;
    state.SkipWithError("gdaldem is not installed");
    return true;
}

void BM_DemHillShading10000(benchmark::State& state)
{
    TDemCreateHillShadingRecord r;
    // The record takes a non-const pointer, but the grid is a const object shared by the
    // benchmarks, so the calculation must only read it.
    r.Dem = const_cast<TDem*>(&ProductTerrain());
    // Argument 0 shades at the cell size of 1 m, argument 1 at 2 m, which has a quarter as many
    // pixels.
    r.IsResolutionCellSize = state.range(0) == 0;
    r.Resolution = r.IsResolutionCellSize ? 1.0 : 2.0;
    const QString out = ProductBenchDir().filePath(QStringLiteral("shade.tif"));
    for (auto _ : state) {
        QImage bitmap;
        // The steps are chained, so a failed one stops those after it. At 1 m pixels the two
        // positions differ by half a pixel: a world file names the centre of the top left pixel,
        // 2600000, half a metre east of the 2599999.5 given to the GeoTIFF. The negative size
        // makes rows run south.
        if (!r.CalculateHillshading(bitmap) || !DemBmp2Tiff::WriteGeoTiff(out, bitmap, r.PixelSize(), 2599999.5, 1210000.5) ||
            !WorldFile::WriteWorldFile(out, QStringLiteral(".tfw"), r.PixelSize(), 0, 0, -r.PixelSize(), 2600000, 1210000))
            state.SkipWithError("the image was not written");
    }
    QFile::remove(out);
}
// One pass per run is timed and the whole function runs five times, with only the aggregates
// reported. Grids held in statics survive between these runs.
BENCHMARK(BM_DemHillShading10000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// The shading alone, into the bitmap, without the file.
void BM_DemHillShadingNoFile10000(benchmark::State& state)
{
    TDemCreateHillShadingRecord r;
    r.Dem = const_cast<TDem*>(&ProductTerrain());
    for (auto _ : state) {
        QImage bitmap;
        if (!r.CalculateHillshading(bitmap))
            state.SkipWithError("no image");
        // Nothing else reads the pixels here, so this keeps the compiler from treating the result
        // as unused.
        benchmark::DoNotOptimize(bitmap.constBits());
    }
}
BENCHMARK(BM_DemHillShadingNoFile10000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_GdaldemHillshade10000(benchmark::State& state)
{
    if (NoGdaldem(state))
        return;
    const QString& tif = TerrainTiff();
    const QString out = ProductBenchDir().filePath(QStringLiteral("gdal-shade.tif"));
    // The call blocks until gdaldem ends, so the time includes starting the process, reading the
    // GeoTIFF and writing the result.
    for (auto _ : state)
        QProcess::execute(QStringLiteral("gdaldem"), {QStringLiteral("hillshade"), QStringLiteral("-q"), tif, out});
    QFile::remove(out);
}
BENCHMARK(BM_GdaldemHillshade10000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DemHypsometricMap10000(benchmark::State& state)
{
    const TDem& dem = ProductTerrain();
    const QString out = ProductBenchDir().filePath(QStringLiteral("hypso.tif"));
    for (auto _ : state) {
        QImage image;
        QString fault;
        // Uses the same colour table, crtRedYellowBlue, from which BM_GdaldemColorRelief10000
        // takes its stops.
        if (!DemCreateHypsometricMap::BuildHypsometricImage(dem, crtRedYellowBlue, 100, false, image, fault) ||
            !DemBmp2Tiff::SaveGeoTiffForDem(out, image, dem) ||
            !DemWorldFile::WriteDemWorldFile(out, QStringLiteral(".tfw"), dem))
            state.SkipWithError("the raster was not written");
    }
    QFile::remove(out);
}
BENCHMARK(BM_DemHypsometricMap10000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DemVegetationClasses10000(benchmark::State& state)
{
    TDemClassifyVegetationHeightRecord r;
    r.Dem = const_cast<TDem*>(&ProductVegetation());
    // The class list is set once, before the loop, so only classifying and writing are timed.
    r.ClassList = DemClassifyVegetationHeight::DefaultClasses();
    const QString out = ProductBenchDir().filePath(QStringLiteral("veg.tif"));
    for (auto _ : state) {
        QImage image;
        QString fault;
        if (!DemClassifyVegetationHeight::BuildClassifiedImage(r, image, fault) ||
            !DemBmp2Tiff::SaveGeoTiffForDem(out, image, *r.Dem) ||
            !DemWorldFile::WriteDemWorldFile(out, QStringLiteral(".tfw"), *r.Dem))
            state.SkipWithError("the raster was not written");
    }
    QFile::remove(out);
}
BENCHMARK(BM_DemVegetationClasses10000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// gdaldem color-relief with five stops over the terrain (the hypsometric
// ramp) or with the four classes' gradients over the vegetation heights.
void BM_GdaldemColorRelief10000(benchmark::State& state)
{
    if (NoGdaldem(state))
        return;
    const bool vegetation = state.range(0) == 1;
    const QString& tif = vegetation ? VegetationTiff() : TerrainTiff();
    const QString colours = ProductBenchDir().filePath(QStringLiteral("colours.txt"));
    {
        // The colour file must be complete before gdaldem opens it, which the end of this block
        // ensures by closing it.
        QFile f(colours);
        f.open(QIODevice::WriteOnly);
        if (vegetation) {
            // Each line is a height in metres and a colour, and gdaldem blends between
            // neighbouring lines. The close pairs 1.99 and 2, and 11.99 and 12, therefore act as
            // near steps between classes. The last stop, 30, lies above the highest vegetation of
            // 25.89 m.
            f.write("0 255 255 55\n0.1 255 215 0\n1.99 255 45 55\n2 0 255 0\n11.99 255 255 255\n12 255 255 255\n30 255 255 255\n");
        } else {
            const TDem& dem = ProductTerrain();
            const double min = dem.Header.HeightMin100 / 100.0, max = dem.Header.HeightMax100 / 100.0;
            DemColorTable::InitColorTable(crtRedYellowBlue);
            // The table has to be initialised before these entries are read. Entry i is placed at
            // its share of the height range: between 350 m and 450 m, entry 510 lands at 350 + 100
            // * 510 / 1021, about 399.95 m.
            for (int32_t i : {0, 255, 510, 765, 1020}) {
                const Calc::TRgb& e = DemColorTable::ColorTable()[size_t(i)];
                f.write(QStringLiteral("%1 %2 %3 %4\n").arg(min + (max - min) * i / 1021.0).arg(e.red).arg(e.green).arg(e.blue).toLatin1());
            }
        }
    }
    const QString out = ProductBenchDir().filePath(QStringLiteral("gdal-relief.tif"));
    for (auto _ : state)
        QProcess::execute(QStringLiteral("gdaldem"), {QStringLiteral("color-relief"), QStringLiteral("-q"), tif, colours, out});
    QFile::remove(out);
}
BENCHMARK(BM_GdaldemColorRelief10000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
