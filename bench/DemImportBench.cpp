// The elevation import chain on large inputs: reading a 30 M-point text file
// of points beside mawk summing its third column, a 20 M-point lattice beside
// mawk summing its three columns, 20 M scattered points imported into a
// model beside mawk on the same file, a regular 5,000 x 5,000
// point file into a model beside gdal_translate of it to GeoTIFF, and the
// node and gap passes over scattered points with 30 % of the cells empty
// beside gdal_grid's inverse distance on the same points. The peak memory of
// each run is measured in a child process of its own.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "document/Files.h"
#include "document/Kmd.h"
#include "terrain/Dem.h"
#include "terrain/DemAnalyzeFiles.h"
#include "terrain/DemImport.h"
#include "terrain/DemImportAscii.h"
#include "terrain/DemImportRawData.h"

namespace {

QTemporaryDir& ImportBenchDir()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/zelk-import-bench-XXXXXX"));
    return dir;
}

double ImportBenchHeight(int64_t x, int64_t y)
{
    return 400.0 + 30 * std::sin(double(x) * 0.003) + 20 * std::cos(double(y) * 0.002) + double((x * 7 + y * 13) % 50) / 100;
}

// Writes lines "easting northing height" with two decimals, fast.
class TPointWriter {
public:
    explicit TPointWriter(const QString& name) : File(std::fopen(name.toLocal8Bit().constData(), "wb")) {}
    ~TPointWriter() { std::fclose(File); }
    void Add(double x, double y, double z)
    {
        const int n = std::snprintf(Line, sizeof Line, "%.2f %.2f %.2f\n", x, y, z);
        std::fwrite(Line, 1, size_t(n), File);
    }

private:
    std::FILE* File;
    char Line[96];
};

// 30 M scattered points over 5.5 km x 5.5 km, about 1 GB.
const QString& ScatteredFile30M()
{
    static const QString name = [] {
        const QString file = ImportBenchDir().filePath(QStringLiteral("scattered.xyz"));
        TPointWriter w(file);
        std::mt19937 random(5);
        std::uniform_real_distribution<double> u(0, 5500);
        for (int i = 0; i < 30000000; ++i) {
            const double x = 2600000 + u(random), y = 1200000 + u(random);
            w.Add(x, y, ImportBenchHeight(int64_t(x), int64_t(y)));
        }
        return file;
    }();
    return name;
}

// A regular grid of n x n points at 1 m, north row first, west to east.
QString RegularFile(int32_t n)
{
    const QString file = ImportBenchDir().filePath(QStringLiteral("regular-%1.xyz").arg(n));
    if (QFile::exists(file))
        return file;
    TPointWriter w(file);
    for (int32_t r = 0; r < n; ++r)
        for (int32_t c = 0; c < n; ++c)
            w.Add(2600000 + c, 1200000 + n - 1 - r, ImportBenchHeight(c, r));
    return file;
}

// Points inside 70 % of the 1 m cells of an n x n grid, off the nodes.
QString GappedFile(int32_t n)
{
    const QString file = ImportBenchDir().filePath(QStringLiteral("gapped-%1.xyz").arg(n));
    if (QFile::exists(file))
        return file;
    TPointWriter w(file);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_real_distribution<double> offset(0.1, 0.9);
    for (int32_t r = 0; r < n; ++r)
        for (int32_t c = 0; c < n; ++c)
            if (percent(random) >= 30) {
                const double x = 2600000 + c + offset(random), y = 1200000 + n - 1 - r - offset(random);
                w.Add(x, y, ImportBenchHeight(c, r));
            }
    return file;
}

bool HaveTool(const char* name) { return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty(); }

// Runs work in a child and returns its peak resident set in MB (-1 on failure).
template <class F>
double PeakRssMbOf(F work)
{
    const pid_t child = fork();
    if (child == 0) {
        const bool ok = work();
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return double(usage.ru_maxrss) / 1024.0;
}

bool ReadPoints(const QString& file, bool regular, TDemAsciiData& data)
{
    DemImportAscii::ClearAsciiData();
    return DemImportAscii::CommandAnalyze(regular, file, data, {});
}

// The model header over the points' extent at 1 m, as the analysis leaves it.
void PlaceModel(TDem& dem, const TDemAsciiData& data, bool widen)
{
    int64_t e0 = INT64_MAX, e1 = INT64_MIN, n0 = INT64_MAX, n1 = INT64_MIN;
    for (uint32_t i = 0; i < data.iImportedPoints; ++i) {
        const TPointRecord& p = data.PointRecord[i];
        e0 = std::min<int64_t>(e0, p.x);
        e1 = std::max<int64_t>(e1, p.x);
        n0 = std::min<int64_t>(n0, p.y);
        n1 = std::max<int64_t>(n1, p.y);
    }
    TDemHeader& h = dem.Header;
    h.Cellsize100 = 100;
    h.EastingMin100 = int32_t(e0);
    h.EastingMax100 = int32_t(e1);
    h.NorthingMin100 = int32_t(n0);
    h.NorthingMax100 = int32_t(n1);
    h.HeightMin100 = 30000;
    DemCreateKmdDem::AlignGrid(h, !widen);
    dem.Heights = TDemHeights(size_t(h.EastingCount) * size_t(h.NorthingCount), 0);
    dem.Loaded = true;
}

bool IdwPasses(TDem& dem, const TDemAsciiData& data)
{
    TRawDataGrid& grid = RawDataGrid();
    grid.Bin(dem, data);
    const bool ok = DemImportRawData::InterpolateRawDataByIdw(dem, grid) &&
                    DemImportRawData::FillGapsByIdw(dem, false) && DemImportRawData::FillGapsWithMinimumHeight(dem, {});
    grid.Clear();
    return ok;
}

// ------------------------------------------------------------ 30 M points

void BM_ReadXyz30M(benchmark::State& state)
{
    const QString& file = ScatteredFile30M();
    for (auto _ : state) {
        TDemAsciiData data;
        if (!ReadPoints(file, false, data) || data.iImportedPoints != 30000000)
            state.SkipWithError("the points were not read");
    }
    state.counters["peak_rss_mb"] = PeakRssMbOf([&] {
        TDemAsciiData data;
        return ReadPoints(file, false, data);
    });
}
BENCHMARK(BM_ReadXyz30M)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_MawkSum30M(benchmark::State& state)
{
    const QString& file = ScatteredFile30M();
    const QString script = QStringLiteral("{z += $3} END {print z}");
    for (auto _ : state) {
        QProcess awk;
        awk.setStandardOutputFile(QProcess::nullDevice());
        awk.start(QStringLiteral("mawk"), {script, file});
        awk.waitForFinished(-1);
    }
}
BENCHMARK(BM_MawkSum30M)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// ----------------------------------------------- 20 M points of a lattice

// A lattice of 4,472 x 4,472 points (20 M, about 540 MB), read as the wizard
// reads a regular file: the lattice test, then every point. Beside it mawk
// summing the file's three columns; the reading's goal is 1.5 x mawk.
void BM_ReadRegularXyz20M(benchmark::State& state)
{
    const QString file = RegularFile(4472);
    for (auto _ : state) {
        TDemAsciiData data;
        if (!DemImportAscii::IsAsciiGridRegular(file) || !ReadPoints(file, true, data) ||
            data.iImportedPoints != 4472u * 4472u)
            state.SkipWithError("the points were not read");
    }
    state.counters["peak_rss_mb"] = PeakRssMbOf([&] {
        TDemAsciiData data;
        return ReadPoints(file, true, data);
    });
}
BENCHMARK(BM_ReadRegularXyz20M)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_MawkSumColumns20M(benchmark::State& state)
{
    const QString file = RegularFile(4472);
    if (!HaveTool("mawk")) {
        state.SkipWithError("mawk is not installed");
        return;
    }
    const QString script = QStringLiteral("{x += $1; y += $2; z += $3} END {print x, y, z}");
    for (auto _ : state) {
        QProcess awk;
        awk.setStandardOutputFile(QProcess::nullDevice());
        awk.start(QStringLiteral("mawk"), {script, file});
        awk.waitForFinished(-1);
    }
}
BENCHMARK(BM_MawkSumColumns20M)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// 20 M scattered points over 4.5 km x 4.5 km (about 580 MB), imported as
// the wizard does it: analysis, then the model built by interpolation and
// written. Beside it mawk summing the same file's three columns; the goal
// of the whole import is 1.5 x mawk.
const QString& ScatteredFile20M()
{
    static const QString name = [] {
        const QString file = ImportBenchDir().filePath(QStringLiteral("scattered-20m.xyz"));
        TPointWriter w(file);
        std::mt19937 random(11);
        std::uniform_real_distribution<double> u(0, 4472);
        for (int i = 0; i < 20000000; ++i) {
            const double x = 2600000 + u(random), y = 1200000 + u(random);
            w.Add(x, y, ImportBenchHeight(int64_t(x), int64_t(y)));
        }
        return file;
    }();
    return name;
}

bool ImportIntoModel(const QString& xyz)
{
    const QString map = ImportBenchDir().filePath(QStringLiteral("import.kmd"));
    QFile::remove(map);
    TKmd* kmd = nullptr;
    if (!WriteNewMapFile(map, false) || !OpenKmd(map, map, false, false, kmd, true))
        return false;
    SetCurrentKmd(kmd);
    MapIsOpen = true;
    kmd->ScaleCs->MapScale = 10000;
    bool ok = false;
    {
        TDemCreateKmdDem b;
        if (DemAnalyzeFiles::AnalyzeDemFiles(b, {xyz}, {})) {
            b.IsGrid = b.Wizard.DataTypeItem == 0;
            b.KmdDemFileName = ImportBenchDir().filePath(QStringLiteral("import.kmdDem"));
            b.SetFileNames(true, false, false);
            ok = DemCreateKmdDem::Command(b);
        }
    }
    DemImportAscii::ClearAsciiData();
    SetCurrentKmd(nullptr);
    ReleaseMap(kmd);
    MapIsOpen = false;
    return ok;
}

void BM_ImportScatteredXyz20M(benchmark::State& state)
{
    const QString& file = ScatteredFile20M();
    for (auto _ : state)
        if (!ImportIntoModel(file))
            state.SkipWithError("the model was not made");
    state.counters["peak_rss_mb"] = PeakRssMbOf([&] { return ImportIntoModel(file); });
}
BENCHMARK(BM_ImportScatteredXyz20M)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_MawkSumColumnsScattered20M(benchmark::State& state)
{
    const QString& file = ScatteredFile20M();
    if (!HaveTool("mawk")) {
        state.SkipWithError("mawk is not installed");
        return;
    }
    const QString script = QStringLiteral("{x += $1; y += $2; z += $3} END {print x, y, z}");
    for (auto _ : state) {
        QProcess awk;
        awk.setStandardOutputFile(QProcess::nullDevice());
        awk.start(QStringLiteral("mawk"), {script, file});
        awk.waitForFinished(-1);
    }
}
BENCHMARK(BM_MawkSumColumnsScattered20M)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// ------------------------------------------------- regular grid into a model

void BM_RegularXyzIntoDem5000(benchmark::State& state)
{
    const QString file = RegularFile(5000);
    const auto run = [&] {
        TDemAsciiData data;
        TDem dem(nullptr);
        return ReadPoints(file, true, data) && (PlaceModel(dem, data, false), true) &&
               DemImportAscii::CommandImportGrid(true, dem, data) && dem.Columns() == 5000;
    };
    for (auto _ : state)
        if (!run())
            state.SkipWithError("the grid was not built");
    state.counters["peak_rss_mb"] = PeakRssMbOf(run);
}
BENCHMARK(BM_RegularXyzIntoDem5000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_GdalTranslateXyz5000(benchmark::State& state)
{
    if (!HaveTool("gdal_translate")) {
        state.SkipWithError("gdal_translate is not installed");
        return;
    }
    const QString file = RegularFile(5000);
    const QString out = ImportBenchDir().filePath(QStringLiteral("regular.tif"));
    for (auto _ : state)
        QProcess::execute(QStringLiteral("gdal_translate"),
                          {QStringLiteral("-q"), QStringLiteral("-of"), QStringLiteral("GTiff"), file, out});
    QFile::remove(out);
}
BENCHMARK(BM_GdalTranslateXyz5000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// ------------------------------------------------------ node and gap passes

void BM_IdwPasses(benchmark::State& state)
{
    const auto n = int32_t(state.range(0));
    DemImportAscii::ClearAsciiData();
    TDemAsciiData data;
    if (!ReadPoints(GappedFile(n), false, data)) {
        state.SkipWithError("the points were not read");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        TDem dem(nullptr);
        PlaceModel(dem, data, true);
        state.ResumeTiming();
        if (!IdwPasses(dem, data))
            state.SkipWithError("the passes failed");
    }
    state.counters["points"] = double(data.iImportedPoints);
    state.counters["peak_rss_mb"] = PeakRssMbOf([&] {
        TDem dem(nullptr);
        PlaceModel(dem, data, true);
        return IdwPasses(dem, data);
    });
}
BENCHMARK(BM_IdwPasses)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

// gdal_grid's inverse distance (power 1, as ours) within the gap pass's reach.
void BM_GdalGridInvdist(benchmark::State& state)
{
    if (!HaveTool("gdal_grid")) {
        state.SkipWithError("gdal_grid is not installed");
        return;
    }
    const auto n = int32_t(state.range(0));
    const QString csv = ImportBenchDir().filePath(QStringLiteral("gapped-%1.csv").arg(n));
    const QString vrt = ImportBenchDir().filePath(QStringLiteral("gapped-%1.vrt").arg(n));
    if (!QFile::exists(vrt)) {
        QFile in(GappedFile(n)), out(csv);
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly);
        out.write("x,y,z\n");
        while (!in.atEnd())
            out.write(in.readLine().replace(' ', ','));
        out.close();
        QFile v(vrt);
        v.open(QIODevice::WriteOnly);
        v.write(QStringLiteral("<OGRVRTDataSource><OGRVRTLayer name=\"gapped-%1\"><SrcDataSource>%2</SrcDataSource>"
                               "<GeometryType>wkbPoint</GeometryType><GeometryField encoding=\"PointFromColumns\" "
                               "x=\"x\" y=\"y\" z=\"z\"/></OGRVRTLayer></OGRVRTDataSource>")
                    .arg(n)
                    .arg(csv)
                    .toUtf8());
    }
    const QString out = ImportBenchDir().filePath(QStringLiteral("gdal-grid.tif"));
    const QString extent = QStringLiteral("%1").arg(n);
    for (auto _ : state)
        QProcess::execute(QStringLiteral("gdal_grid"),
                          {QStringLiteral("-q"), QStringLiteral("-a"),
                           QStringLiteral("invdist:power=1:radius1=50:radius2=50:max_points=16"), QStringLiteral("-txe"),
                           QStringLiteral("2600000"), QString::number(2600000 + n), QStringLiteral("-tye"),
                           QString::number(1200000 + n), QStringLiteral("1200000"), QStringLiteral("-outsize"), extent,
                           extent, QStringLiteral("-ot"), QStringLiteral("Float32"), QStringLiteral("-l"),
                           QStringLiteral("gapped-%1").arg(n), vrt, out});
    QFile::remove(out);
}
BENCHMARK(BM_GdalGridInvdist)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
