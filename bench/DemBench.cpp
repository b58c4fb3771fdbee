// The elevation grid: loading a 10,001 x 10,001 .kmdDem file (400 MB) next to
// `cat` of the same warm file, with the memory it holds beyond the grid; the
// ESRI ASCII grid export and resampling to the double cell of a 4,001 x
// 4,001 grid next to gdal_translate on a Float32 GeoTIFF of it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "terrain/Dem.h"
#include "terrain/DemExport.h"
#include "support/ProcStatus.h"

namespace {

// Measures loading, exporting and resampling elevation grids, each beside an external command
// doing comparable work. The inputs come from one formula and are built on first use, then kept
// for the whole process: a large grid as a file, a medium one in memory and as a GeoTIFF. The
// benchmarks call these builders before their loops or with the clock paused, so building is not
// timed. Files are written to one temporary folder, which is removed with its contents when the
// program ends.
QTemporaryDir& DemDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Rolling ground, every height set.
TDem Terrain(int32_t n)
{
    TDem dem(nullptr);
    // Row by row, 4 bytes a height: 10001 nodes a side make 400,080,004 bytes. The indices are
    // computed in size_t so that the product does not depend on the 32-bit range.
    std::vector<uint32_t> h(size_t(n) * size_t(n));
    // Heights stay between 35000 and 45049, so none is 0 by chance. Node (0, 0) gets 40000 + 0 +
    // 2000 + 0 = 42000; the last term adds a roughness of 0 to 49.
    for (int32_t r = 0; r < n; ++r)
        for (int32_t c = 0; c < n; ++c)
            h[size_t(r) * size_t(n) + size_t(c)] =
                uint32_t(40000 + 3000 * std::sin(r * 0.01) + 2000 * std::cos(c * 0.013) + (r * 7 + c * 13) % 50);
    dem.SetGrid(260000000, 121000000, 100, n, n, std::move(h));
    return dem;
}

const QString& BigFile()
{
    // The model is local to this lambda and gone once the file is written; only the name is kept.
    static const QString name = [] {
        const QString n = DemDir().filePath(QStringLiteral("big.kmdDem"));
        TDem dem = Terrain(10001);
        DemFile::Write(n, dem.Header, dem.Heights);
        return n;
    }();
    return name;
}

const TDem& Medium()
{
    static const TDem dem = Terrain(4001);
    return dem;
}

// The medium grid as a Float32 GeoTIFF, through our own ASCII grid.
const QString& MediumTiff()
{
    static const QString name = [] {
        const QString asc = DemDir().filePath(QStringLiteral("medium.asc"));
        DemExport::ExportEsriAsciiGrid(Medium(), asc);
        const QString tif = DemDir().filePath(QStringLiteral("medium.tif"));
        // Float32 is asked for by name, so that the type does not depend on what the tool reads
        // out of the text grid.
        QProcess::execute(QStringLiteral("gdal_translate"),
                          {QStringLiteral("-q"), QStringLiteral("-ot"), QStringLiteral("Float32"), asc, tif});
        QFile::remove(asc);
        return tif;
    }();
    return name;
}

void BM_DemLoad10001(benchmark::State& state)
{
    const QString& name = BigFile();
    double overMb = 0;
    for (auto _ : state) {
        TDemHeader h;
        // Declared inside the loop, so each load starts with an empty grid and the previous one is
        // released first.
        TDemHeights heights;
        const int64_t before = ProcStatusBytes("VmRSS");
        const QString fault = DemFile::Read(name, h, heights);
        const int64_t after = ProcStatusBytes("VmRSS");
        if (!fault.isEmpty())
            state.SkipWithError(fault.toStdString().c_str());
        // Resident growth less the grid itself, about 381.5 MB at 4 bytes a height. The cast keeps
        // the sum signed, since the result can drop below zero if memory was given back meanwhile.
        overMb = double(after - before - int64_t(heights.size() * 4)) / (1 << 20);
        benchmark::DoNotOptimize(heights.data());
    }
    state.counters["rss_beyond_grid_MB"] = overMb;
    // The size of the whole file, as in BM_CatDem10001, so that the two rates compare directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * QFile(name).size());
}
BENCHMARK(BM_DemLoad10001)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_CatDem10001(benchmark::State& state)
{
    const QString& name = BigFile();
    // The redirection needs a shell, as QProcess::execute starts a program without one. The quotes
    // keep a path with blanks in one piece.
    for (auto _ : state)
        QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("cat '%1' > /dev/null").arg(name)});
    state.SetBytesProcessed(int64_t(state.iterations()) * QFile(name).size());
}
BENCHMARK(BM_CatDem10001)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_DemExportAsciiGrid4001(benchmark::State& state)
{
    // Fetched before the loop, so that making the grid is not part of the export's time.
    const TDem& dem = Medium();
    const QString out = DemDir().filePath(QStringLiteral("ours.asc"));
    for (auto _ : state)
        DemExport::ExportEsriAsciiGrid(dem, out);
    QFile::remove(out);
}
BENCHMARK(BM_DemExportAsciiGrid4001)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_GdalAAIGrid4001(benchmark::State& state)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gdal_translate")).isEmpty()) {
        state.SkipWithError("gdal_translate is not installed");
        return;
    }
    // Only after the check above, because making this file needs gdal_translate itself.
    const QString& tif = MediumTiff();
    const QString out = DemDir().filePath(QStringLiteral("gdal.asc"));
    for (auto _ : state)
        QProcess::execute(QStringLiteral("gdal_translate"),
                          {QStringLiteral("-q"), QStringLiteral("-of"), QStringLiteral("AAIGrid"), tif, out});
    QFile::remove(out);
}
BENCHMARK(BM_GdalAAIGrid4001)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DemResampleDouble4001(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // Resample changes the model it is called on, and Medium() is shared, so each iteration
        // works on a model of its own. The clock is paused for this, which also covers building
        // the medium grid if this is its first use.
        TDem dem(nullptr);
        dem.Header = Medium().Header;
        dem.Heights = Medium().Heights;
        state.ResumeTiming();
        dem.Resample(200);
        benchmark::DoNotOptimize(dem.Heights.data());
    }
}
BENCHMARK(BM_DemResampleDouble4001)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_GdalOutsizeHalf4001(benchmark::State& state)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gdal_translate")).isEmpty()) {
        state.SkipWithError("gdal_translate is not installed");
        return;
    }
    const QString& tif = MediumTiff();
    const QString out = DemDir().filePath(QStringLiteral("half.tif"));
    // This time includes starting the tool, reading the GeoTIFF and writing the result, while
    // BM_DemResampleDouble4001 starts from heights in memory and writes no file.
    for (auto _ : state)
        QProcess::execute(QStringLiteral("gdal_translate"), {QStringLiteral("-q"), QStringLiteral("-outsize"),
                                                             QStringLiteral("50%"), QStringLiteral("50%"), tif, out});
    QFile::remove(out);
}
BENCHMARK(BM_GdalOutsizeHalf4001)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true);

}
