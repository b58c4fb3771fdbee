// ExtractFeaturesBench.cpp — feature extraction beside reference tools on the
// same data, both made here:
// - a 2,000 × 2,000 cliff raster (5 % black in short strokes) thinned and
//   traced into lines, beside skimage's skeletonize plus gdal_polygonize.py;
// - channels of a 2,000 × 2,000 model of 1 m cells with gullies (pit filling,
//   flow, starts, traces, the diagnostic rasters, thinning and lines), beside
//   GRASS r.fill.dir plus r.watershed, run with grass --tmp-location.
// The references' times are their commands' own work, measured inside the
// scripts after the data is read; the skimage import is not counted.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include "coords/ScaleAndCooSystemSys.h"
#include "course/ExtractFeaturesFromRaster.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "terrain/Dem.h"
#include "terrain/DemBmp2Tiff.h"

namespace {

namespace EFR = ExtractFeaturesFromRaster;
constexpr int32_t ExtractBenchSize = 2000;

// Holds the maps, rasters, scripts and results of all benchmarks here; Qt deletes the folder with
// its contents when the static object is destroyed at exit.
QTemporaryDir& ExtractBenchDir()
{
    static QTemporaryDir dir;
    return dir;
}

// A fresh map for each run: the traced lines go there.
TKmd* ExtractBenchMap()
{
    // Released maps stay in the folder until the end, so the counter gives each run a name not yet
    // taken.
    static int n = 0;
    const QString name = ExtractBenchDir().filePath(QStringLiteral("extract%1.kmd").arg(++n));
    TKmd* k = nullptr;
    if (!WriteNewMapFile(name, false) || !OpenKmd(name, name, false, false, k, true))
        return nullptr;
    SetCurrentKmd(k);
    MapIsOpen = true;
    // Real-world coordinates round the model's middle.
    TScaleAndCooSystem& cs = *k->ScaleCs;
    cs.MapScale = 10000;
    cs.IsRealWorldCord = true;
    // The gully model starts at x 500000 m and y 7000000 m, with rows running south, and measures
    // 2000 m each way: 500000 + 1000 and 7000000 - 1000 give its middle.
    cs.RealWorldOfsX = 501000;
    cs.RealWorldOfsY = 6999000;
    return k;
}

const Calc::TBooleanImageArray& CliffRaster()
{
    static const Calc::TBooleanImageArray img = [] {
        Calc::TBooleanImageArray a(ExtractBenchSize, std::vector<bool>(ExtractBenchSize, false));
        // A fixed seed, with plain remainders in place of library distributions, gives the same
        // strokes on each run and platform, so times stay comparable.
        std::mt19937 random(151);
        int64_t black = 0;
        // 2000 × 2000 / 20 = 200,000 black cells.
        const int64_t goal = int64_t(ExtractBenchSize) * ExtractBenchSize / 20;
        while (black < goal) {
            const double x = random() % ExtractBenchSize, y = random() % ExtractBenchSize;
            const double angle = (random() % 360) * M_PI / 180, length = 20 + random() % 60, width = 1 + random() % 3;
            // Half-cell steps along and across the stroke keep turned strokes free of holes. A
            // width of 3 runs from -1.5 to 1.5 in seven steps.
            for (double t = 0; t < length; t += 0.5)
                for (double w = -width / 2; w <= width / 2; w += 0.5) {
                    // Turns the stroke's own coordinates: t runs along the direction (cos, sin), w
                    // along its perpendicular (-sin, cos).
                    const int r = int(y + t * std::sin(angle) + w * std::cos(angle));
                    const int c = int(x + t * std::cos(angle) - w * std::sin(angle));
                    // Cells already black are passed over, so crossings do not count twice and
                    // black stays the true number of set cells. The goal is tested between
                    // strokes, so the last one may go somewhat past it.
                    if (r < 0 || c < 0 || r >= ExtractBenchSize || c >= ExtractBenchSize || a[size_t(r)][size_t(c)])
                        continue;
                    a[size_t(r)][size_t(c)] = true;
                    ++black;
                }
        }
        return a;
    }();
    return img;
}

// The tracer and the TIFF writer both get this string, so the two sides of the comparison share
// one position.
const QString CliffPosition = EFR::RasterPositionString(QStringLiteral("cliffs.tif"), 100, 100, 0.1, 0.1);

void BM_ThinningAndTracing2000(benchmark::State& state)
{
    const Calc::TBooleanImageArray& source = CliffRaster();
    for (auto _ : state) {
        state.PauseTiming();
        TKmd* kmd = ExtractBenchMap();
        if (!kmd) {
            state.SkipWithError("no map");
            return;
        }
        // Thinning changes the image in place, so each run needs its own copy of the shared
        // raster; the copy is not timed.
        Calc::TBooleanImageArray img = source;
        state.ResumeTiming();
        EFR::RasterThinning(img, true, true);
        // No map is passed: the lines go into the current one, which ExtractBenchMap has set.
        state.counters["lines"] = EFR::TraceLineVectors(img, CliffPosition, EFR::RasterLineSymbol, nullptr, {});
        state.PauseTiming();
        SetCurrentKmd(nullptr);
        ReleaseMap(kmd);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ThinningAndTracing2000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// Seconds printed by a command: its last line that is a number (grass
// prints its own lines after the script's); negative on failure.
double ReportedSeconds(const QString& program, const QStringList& arguments)
{
    QProcess p;
    // Error output is merged in, so messages may surround the number; the search below has to pass
    // over them.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    // Waits without a time limit. A program that could not be started also makes this false, and
    // so gives -1.
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return -1;
    const QList<QByteArray> lines = p.readAll().trimmed().split('\n');
    // Goes from the end: for "12.5" followed by a closing message, the message fails to convert
    // and 12.5 is returned.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        bool ok = false;
        const double s = it->trimmed().toDouble(&ok);
        if (ok)
            return s;
    }
    return -1;
}

QString CliffTiff()
{
    // Written once per process. A failed write leaves an empty name, which the caller takes as a
    // reason to skip.
    static const QString name = [] {
        Calc::TByteImageArray bytes;
        EFR::BooleanToByteArray(CliffRaster(), bytes);
        const QString tif = ExtractBenchDir().filePath(QStringLiteral("cliffs.tif"));
        return DemBmp2Tiff::CopyByteArrayTo8bitGrayscaleTiff(bytes, CliffPosition, tif) ? tif : QString();
    }();
    return name;
}

void BM_SkimageSkeletonizeAndGdalPolygonize2000(benchmark::State& state)
{
    const QString python = QStringLiteral("/usr/bin/python3");
    if (QStandardPaths::findExecutable(QStringLiteral("gdal_polygonize.py")).isEmpty() || CliffTiff().isEmpty()) {
        state.SkipWithError("gdal_polygonize.py is not installed");
        return;
    }
    // Black pixels are 0 in the TIFF, hence the comparison that makes them true for skeletonize.
    // Polygonizing works on the TIFF itself, not on the skeleton, and its time includes starting
    // its process. The two times are added into the one number that ReportedSeconds looks for.
    const QString script = QStringLiteral(
        "import sys, time, subprocess\n"
        "from osgeo import gdal\n"
        "from skimage.morphology import skeletonize\n"
        "a = gdal.Open(sys.argv[1]).ReadAsArray() == 0\n"
        "t = time.perf_counter()\n"
        "s = skeletonize(a)\n"
        "skel = time.perf_counter() - t\n"
        "t = time.perf_counter()\n"
        "subprocess.run(['gdal_polygonize.py', '-q', sys.argv[1], '-f', 'GPKG', sys.argv[2]], check=True)\n"
        "print(skel + time.perf_counter() - t)\n");
    const QString out = ExtractBenchDir().filePath(QStringLiteral("polygons.gpkg"));
    for (auto _ : state) {
        QFile::remove(out);
        const double s = ReportedSeconds(python, {QStringLiteral("-c"), script, CliffTiff(), out});
        if (s < 0) {
            state.SkipWithError("the reference failed (python3-skimage, python3-gdal)");
            return;
        }
        // The script's own figure replaces the measured clock, so starting Python and reading the
        // raster do not count. This needs UseManualTime in the registration.
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_SkimageSkeletonizeAndGdalPolygonize2000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Rolling ground with twenty winding gullies 1.5 m deep, 1 m cells.
TDem& GullyDem()
{
    static TDem dem = [] {
        TDem d(nullptr);
        const int32_t n = ExtractBenchSize;
        std::vector<uint32_t> h(size_t(n) * size_t(n));
        std::mt19937 random(165);
        for (int32_t r = 0; r < n; ++r)
            for (int32_t c = 0; c < n; ++c) {
                // Heights are in centimetres: a base of 200 m, a fall of 2 cm per row towards the
                // last row, waves of 15 m and 3 m, and noise of 0 to 4 cm that leaves small pits
                // to fill. The lowest possible value is still far above zero, so the cast to
                // unsigned below is harmless.
                double z = 20000 + 1500 * std::sin(c / 310.0) * std::cos(r / 270.0) + 2.0 * (n - r) +
                           300 * std::sin(c / 47.0 + r / 61.0) + double(random() % 5);
                for (int k = 0; k < 20; ++k) {
                    // The axes lie 100 columns apart, from 50 to 1950, and swing by 30, so they
                    // stay inside the grid.
                    const double axis = 50 + k * 100 + 30 * std::sin(r / 60.0 + k);
                    // A gully has a V section: 150 cm deep on its axis, 150 - 100 = 50 cm at four
                    // cells from it, nothing from six cells on.
                    z -= std::max(0.0, 150 - 25 * std::fabs(c - axis));
                }
                h[size_t(r) * size_t(n) + size_t(c)] = uint32_t(z);
            }
        d.SetGrid(50000000, 700000000, 100, n, n, std::move(h));
        d.SetMinMaxHeight();
        d.Filename = ExtractBenchDir().filePath(QStringLiteral("gullies.kmdDem"));
        return d;
    }();
    return dem;
}

void BM_ChannelsFromDem2000(benchmark::State& state)
{
    // Fetched before the loop, so that making the model is not timed; all repetitions share it.
    TDem& dem = GullyDem();
    for (auto _ : state) {
        state.PauseTiming();
        TKmd* kmd = ExtractBenchMap();
        if (!kmd) {
            state.SkipWithError("no map");
            return;
        }
        state.ResumeTiming();
        EFR::TChannelResult result;
        if (!EFR::CalculateChannels(*kmd, dem, 12, 107000, false, result))
            state.SkipWithError("the channels failed");
        state.counters["lines"] = result.Lines;
        state.counters["channel_cells"] = result.ChannelCells;
        state.PauseTiming();
        SetCurrentKmd(nullptr);
        ReleaseMap(kmd);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChannelsFromDem2000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// The model as an ESRI ASCII grid in metres, which r.in.gdal reads.
QString GullyGrid()
{
    static const QString name = [] {
        const TDem& dem = GullyDem();
        const QString file = ExtractBenchDir().filePath(QStringLiteral("gullies.asc"));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            return QString();
        QTextStream out(&f);
        out << "ncols " << dem.Columns() << "\nnrows " << dem.Rows() << "\nxllcorner 500000\nyllcorner 6000000\n"
            << "cellsize 1\n";
        for (int32_t r = 0; r < dem.Rows(); ++r) {
            // Centimetres become metres. The stream's default of six significant digits is enough
            // for these heights, such as 241.37.
            for (int32_t c = 0; c < dem.Columns(); ++c)
                out << (c ? " " : "") << dem.At(r, c) / 100.0;
            out << '\n';
        }
        // The stream and the file are destroyed, and so flushed and closed, before the static name
        // is set; a caller that gets the name finds the whole grid.
        return file;
    }();
    return name;
}

void BM_GrassFillDirAndWatershed2000(benchmark::State& state)
{
    if (QStandardPaths::findExecutable(QStringLiteral("grass")).isEmpty() || GullyGrid().isEmpty()) {
        state.SkipWithError("grass-core is not installed");
        return;
    }
    const QString script = ExtractBenchDir().filePath(QStringLiteral("grass.sh"));
    QFile f(script);
    if (f.open(QIODevice::WriteOnly)) {
        // The clock starts after the import and the region setting, so reading the grid is left
        // out. With set -e a failing command ends the script with an error code, which
        // ReportedSeconds turns into a negative time.
        f.write("set -e\n"
                "r.in.gdal -o --quiet input=\"$1\" output=dem\n"
                "g.region raster=dem\n"
                "t0=$(date +%s.%N)\n"
                "r.fill.dir --quiet input=dem output=filled direction=fdir\n"
                "r.watershed --quiet -s elevation=filled accumulation=acc drainage=drain stream=streams threshold=100\n"
                "t1=$(date +%s.%N)\n"
                "awk \"BEGIN { print $t1 - $t0 }\"\n");
        // Closed before the loop, as bash reads the script from disk.
        f.close();
    }
    for (auto _ : state) {
        // The script is passed to bash as an argument, so it needs no execute permission; the
        // grid's path arrives in it as $1.
        const double s = ReportedSeconds(QStringLiteral("grass"),
                                         {QStringLiteral("--tmp-location"), QStringLiteral("XY"), QStringLiteral("--exec"),
                                          QStringLiteral("bash"), script, GullyGrid()});
        if (s < 0) {
            state.SkipWithError("grass failed");
            return;
        }
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_GrassFillDirAndWatershed2000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
