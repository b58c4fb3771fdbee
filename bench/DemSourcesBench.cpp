// The further elevation readers on full-size inputs: an SRTM tile of 3601 x
// 3601 samples read and interpolated into 30 m cells of UTM zone 32 beside
// gdalwarp's bilinear warp of the same tile, and a 10,000 x 10,000 LZW float
// GeoTIFF decoded beside gdal_translate of it to an uncompressed GeoTIFF,
// and the peak memory of reading a coverage of about 100 MB.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "FloatGeoTiff.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "terrain/Dem.h"
#include "terrain/DemImport.h"
#include "terrain/DemImportGml.h"
#include "terrain/DemImportHgt.h"
#include "terrain/DemImportRawData.h"
#include "terrain/DemImportTiff.h"

namespace {

// Times the elevation readers on generated files and sets them beside GDAL tools working on the
// same files. Each input is written on first use into one temporary directory and its name kept in
// a static, so repetitions share it. The tile and coverage benchmarks first set the grid zone in
// the shared CurrentScaleCs(), then let the reader fill a TDemAsciiData. The tile's points go on
// through the shared RawDataGrid() into a model. The coverage is read in a forked child, so that
// its peak memory can be taken separately from the parent's.
QTemporaryDir& SourcesBenchDir()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/zelk-sources-bench-XXXXXX"));
    return dir;
}

bool SourcesBenchTool(const char* name) { return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty(); }

// Yields 800 m to 2249 m, so the whole-metre value fits the signed 16 bits of an SRTM sample.
double SourcesBenchHeight(int64_t r, int64_t c)
{
    return 1500.0 + 400 * std::sin(double(r) * 0.004) + 300 * std::cos(double(c) * 0.003) + double((r * 7 + c * 13) % 50);
}

const QString& Hgt3601()
{
    static const QString name = [] {
        // The name matters: SRTM tiles carry no header, and N46E007 gives the south-west corner as
        // 46 degrees north, 7 degrees east.
        const QString file = SourcesBenchDir().filePath(QStringLiteral("N46E007.hgt"));
        QByteArray b(qsizetype(3601) * 3601 * 2, '\0');
        for (int r = 0; r < 3601; ++r)
            for (int c = 0; c < 3601; ++c) {
                // SRTM samples are big-endian, so the high byte goes first whatever the host's
                // order. The cast drops the fraction: 1500.7 becomes 1500, or 0x05DC, written as
                // 05 then DC.
                const uint16_t v = uint16_t(int16_t(SourcesBenchHeight(r, c)));
                b[(qsizetype(r) * 3601 + c) * 2] = char(v >> 8);
                b[(qsizetype(r) * 3601 + c) * 2 + 1] = char(v & 0xFF);
            }
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.write(b);
        return file;
    }();
    return name;
}

const QString& Tiff10000Lzw()
{
    static const QString name = [] {
        const QString file = SourcesBenchDir().filePath(QStringLiteral("lzw10000.tif"));
        // The callback supplies one sample by row and column. It adds 0 to 0.99 m that repeats
        // every 100 columns: column 137 gets 0.37.
        BenchFixture::WriteFloatGeoTiff(file, 10000, 500000, 5110000, true, {}, [](uint32_t r, uint32_t c) {
            return float(SourcesBenchHeight(r, c) + 0.01 * (c % 100));
        });
        return file;
    }();
    return name;
}

void BM_HgtTile3601IntoUtm32At30m(benchmark::State& state)
{
    // The zone must be set before the reader runs, because the reader projects its points into the
    // current zone. The tile starts at 7 degrees east, inside zone 32, which spans 6 to 12
    // degrees.
    CurrentScaleCs().GridZone = 2032;
    const QString file = Hgt3601();
    for (auto _ : state) {
        TDemAsciiData data;
        if (!DemImportHgt::CommandAnalyze(file, data, {})) {
            state.SkipWithError("the tile was not read");
            return;
        }
        TDem dem(nullptr);
        TDemHeader& h = dem.Header;
        // The limits start inverted so that the first point replaces all four. This relies on a
        // successful read giving at least one point.
        int64_t e0 = INT64_MAX, e1 = INT64_MIN, n0 = INT64_MAX, n1 = INT64_MIN;
        for (uint32_t i = 0; i < data.iImportedPoints; ++i) {
            e0 = std::min<int64_t>(e0, data.PointRecord[i].x);
            e1 = std::max<int64_t>(e1, data.PointRecord[i].x);
            n0 = std::min<int64_t>(n0, data.PointRecord[i].y);
            n1 = std::max<int64_t>(n1, data.PointRecord[i].y);
        }
        // Extents and cell size are in hundredths of a metre, so 3000 is 30 m. A northing of
        // 5,110,000 m becomes 511,000,000, which still fits in int32_t.
        h.Cellsize100 = 3000;
        h.EastingMin100 = int32_t(e0);
        h.EastingMax100 = int32_t(e1);
        h.NorthingMin100 = int32_t(n0);
        h.NorthingMax100 = int32_t(n1);
        // Has to follow the extents and the cell size and precede the allocation, since the row
        // and column counts that size Heights come from it.
        DemCreateKmdDem::AlignGrid(h, false);
        dem.Heights = TDemHeights(size_t(h.EastingCount) * size_t(h.NorthingCount), 0);
        dem.Loaded = true;
        TRawDataGrid& grid = RawDataGrid();
        // Sorts the points into the grid against the model's header, so the header must be final
        // by now.
        grid.Bin(dem, data);
        // The order counts: nodes are first interpolated from the points, then gaps are filled by
        // inverse distance, and the minimum height takes what is left. A failing pass skips the
        // later ones.
        const bool ok = DemImportRawData::InterpolateRawDataByIdw(dem, grid) && DemImportRawData::FillGapsByIdw(dem, true) &&
                        DemImportRawData::FillGapsWithMinimumHeight(dem, {});
        // The grid is shared between calls, so it is cleared before the result is tested, on
        // failure as well as on success.
        grid.Clear();
        if (!ok)
            state.SkipWithError("the passes failed");
        benchmark::DoNotOptimize(dem.Heights.data());
    }
}
BENCHMARK(BM_HgtTile3601IntoUtm32At30m)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// The reading and projection alone, the first half of the above.
void BM_HgtTile3601Read(benchmark::State& state)
{
    CurrentScaleCs().GridZone = 2032;
    const QString file = Hgt3601();
    for (auto _ : state) {
        TDemAsciiData data;
        // Subtracting this benchmark's time from the one above gives the share of binning,
        // interpolation and gap filling.
        if (!DemImportHgt::CommandAnalyze(file, data, {}))
            state.SkipWithError("the tile was not read");
        benchmark::DoNotOptimize(data.PointRecord.data());
    }
}
BENCHMARK(BM_HgtTile3601Read)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_GdalwarpHgt3601(benchmark::State& state)
{
    if (!SourcesBenchTool("gdalwarp")) {
        state.SkipWithError("gdalwarp is not installed");
        return;
    }
    const QString file = Hgt3601();
    const QString out = SourcesBenchDir().filePath(QStringLiteral("warped.tif"));
    for (auto _ : state) {
        // gdalwarp warps into an existing target instead of starting afresh, so the result of the
        // previous repetition has to go first.
        QFile::remove(out);
        // EPSG:32632 is WGS 84 in UTM zone 32 north, and -tr asks for the same 30 m cells as the
        // model above.
        QProcess::execute(QStringLiteral("gdalwarp"), {QStringLiteral("-q"), QStringLiteral("-t_srs"), QStringLiteral("EPSG:32632"),
                                                       QStringLiteral("-tr"), QStringLiteral("30"), QStringLiteral("30"),
                                                       QStringLiteral("-r"), QStringLiteral("bilinear"), file, out});
    }
}
BENCHMARK(BM_GdalwarpHgt3601)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DecodeLzwFloatTiff10000(benchmark::State& state)
{
    const QString file = Tiff10000Lzw();
    for (auto _ : state) {
        DemImportTiff::TFloatRaster r;
        // The reader returns a message, and an empty one means success.
        if (!DemImportTiff::ReadFloatTiff(file, r).isEmpty())
            state.SkipWithError("the raster was not read");
        benchmark::DoNotOptimize(r.Samples.data());
    }
}
BENCHMARK(BM_DecodeLzwFloatTiff10000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// Covers more than decoding: the process start and the writing of about 400 MB of plain floats are
// timed too, while BM_DecodeLzwFloatTiff10000 stops with the samples in memory.
void BM_GdalTranslateLzwTiff10000(benchmark::State& state)
{
    if (!SourcesBenchTool("gdal_translate")) {
        state.SkipWithError("gdal_translate is not installed");
        return;
    }
    const QString file = Tiff10000Lzw();
    const QString out = SourcesBenchDir().filePath(QStringLiteral("plain.tif"));
    for (auto _ : state) {
        QFile::remove(out);
        QProcess::execute(QStringLiteral("gdal_translate"),
                          {QStringLiteral("-q"), QStringLiteral("-co"), QStringLiteral("COMPRESS=NONE"), file, out});
    }
}
BENCHMARK(BM_GdalTranslateLzwTiff10000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// About 100 MB of coverage: 3,500 x 3,500 heights of "dddd.dd ".
const QString& Gml100Mb()
{
    static const QString name = [] {
        const QString file = SourcesBenchDir().filePath(QStringLiteral("coverage.gml"));
        std::FILE* f = std::fopen(QFile::encodeName(file).constData(), "wb");
        const int n = 3500;
        // The upper grid limit is inclusive, hence n - 1: 0 to 3499 makes 3,500 samples a side. It
        // must agree with the number of heights written below, 12,250,000 in all.
        std::fprintf(f, "<?xml version=\"1.0\"?>\n<Dataset xmlns:gml=\"http://www.opengis.net/gml\"><DEM><coverage>"
                        "<gml:boundedBy><gml:Envelope><gml:lowerCorner>46 7</gml:lowerCorner>"
                        "<gml:upperCorner>46.3 7.3</gml:upperCorner></gml:Envelope></gml:boundedBy>"
                        "<gml:gridDomain><gml:Grid><gml:limits><gml:GridEnvelope><gml:low>0 0</gml:low>"
                        "<gml:high>%d %d</gml:high></gml:GridEnvelope></gml:limits></gml:Grid></gml:gridDomain>"
                        "<gml:rangeSet><gml:DataBlock><gml:tupleList>",
                     n - 1, n - 1);
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < n; ++c)
                std::fprintf(f, "%.2f ", SourcesBenchHeight(r, c));
            std::fputc('\n', f);
        }
        std::fprintf(f, "</gml:tupleList></gml:DataBlock></gml:rangeSet></coverage></DEM></Dataset>\n");
        std::fclose(f);
        return file;
    }();
    return name;
}

// The peak resident memory of reading the coverage, in a child of its own,
// beside the memory its points take.
void BM_Gml100MbPeakMemory(benchmark::State& state)
{
    CurrentScaleCs().GridZone = 2032;
    // The file is written here, in the parent and before the fork, so its making is no part of the
    // child's work.
    const QString file = Gml100Mb();
    for (auto _ : state) {
        // After the fork the two processes no longer share memory, so the child sends its point
        // count through this pipe. It has to be created before the fork for both to hold its ends.
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return;
        const pid_t child = fork();
        if (child == 0) {
            TDemAsciiData data;
            const bool ok = DemImportGml::CommandAnalyze(file, data, {});
            const uint32_t points = data.iImportedPoints;
            // Four bytes fit in the pipe's buffer, so the child can write them without waiting for
            // the parent to read.
            if (write(pipeFds[1], &points, sizeof points) != sizeof points)
                _exit(2);
            // _exit rather than exit, because static destructors must not run in the child: that
            // of the temporary directory would delete the files the parent still uses.
            _exit(ok ? 0 : 1);
        }
        uint32_t points = 0;
        if (read(pipeFds[0], &points, sizeof points) != sizeof points)
            points = 0;
        close(pipeFds[0]);
        close(pipeFds[1]);
        int status = 0;
        rusage usage{};
        // wait4 both reaps the child and returns the resource usage of that child alone. Any exit
        // code but 0 discards the run: 1 for a failed read, 2 for a failed write to the pipe.
        if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the coverage was not read");
            return;
        }
        // Linux gives ru_maxrss in kilobytes, so 512000 becomes 500 MB.
        state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
        // The room the point records alone need. The gap between this and the peak shows what the
        // reader and the process take on top.
        state.counters["points_mb"] = double(points) * sizeof(TPointRecord) / 1048576.0;
        state.counters["file_mb"] = double(QFileInfo(file).size()) / 1048576.0;
    }
}
BENCHMARK(BM_Gml100MbPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
