// Contour lines of a 10,001 x 10,001 grid of 1 m cells with 300 m of relief
// at a 1 m interval: the tracing into a map and the merge of the tile pieces,
// each step timed on its own with the peak resident size, next to
// gdal_contour -i 1 on a Float32 GeoTIFF of the same grid writing GeoPackage.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/Undo.h"
#include "terrain/Dem.h"
#include "terrain/DemCreateContourLines.h"
#include "terrain/DemMergeContourLines.h"

namespace {

// Times contour tracing and merging on a computed height grid and runs gdal_contour on the same
// heights for comparison. ContourBenchDem builds the grid once and keeps it for the whole process;
// one benchmark hands it to the tracer directly, while the other reads it from a GeoTIFF written
// by ContourBenchTiff. Heights are held as whole hundredths of a metre and become metres in the
// exported file. Both benchmarks write into one temporary directory that is deleted when the
// program ends.
constexpr int32_t ContourBenchNodes = 10001;

QTemporaryDir& ContourBenchDir()
{
    static QTemporaryDir dir;
    return dir;
}

// 150 m .. 450 m: broad hills and valleys with small knolls on them.
uint32_t ContourBenchHeight(int32_t r, int32_t c)
{
    // Hundredths of a metre: 30000 ± 14000 ± 800 stays within 15200 and 44800, so the value is
    // never negative and the cast to unsigned cannot wrap. Row 0 is flat at 30000, since both
    // sines are 0 there.
    return uint32_t(std::lround(30000 + 14000 * std::sin(r / 1300.0) * std::cos(c / 1700.0) +
                                800 * std::sin(r / 61.0) * std::cos(c / 47.0)));
}

TDem& ContourBenchDem()
{
    static TDem dem = [] {
        TDem d(nullptr);
        const int32_t n = ContourBenchNodes;
        // About 100 million heights of 4 bytes, some 400 MB, stored row by row. The vector is
        // moved into the grid below rather than copied, which would double that.
        std::vector<uint32_t> h(size_t(n) * size_t(n));
        for (int32_t r = 0; r < n; ++r)
            for (int32_t c = 0; c < n; ++c)
                h[size_t(r) * size_t(n) + size_t(c)] = ContourBenchHeight(r, c);
        // Origin and cell size are in hundredths of a metre too: 600000 m, 210000 m and 1 m, the
        // same figures as in the header written for GDAL.
        d.SetGrid(60000000, 21000000, 100, n, n, std::move(h));
        // The minimum and maximum have to be set here because the contour range is later taken
        // from Header.HeightMax100.
        d.SetMinMaxHeight();
        return d;
    }();
    return dem;
}

double ContourBenchPeakRssMb(int who)
{
    rusage u{};
    getrusage(who, &u);
    // Linux gives ru_maxrss in kilobytes. It is a high-water mark that does not fall again, so the
    // figure for this process includes the height grid and whatever earlier benchmarks needed.
    return u.ru_maxrss / 1024.0;
}

using ContourBenchClock = std::chrono::steady_clock;
double ContourBenchSeconds(ContourBenchClock::time_point since)
{
    return std::chrono::duration<double>(ContourBenchClock::now() - since).count();
}

void BM_ContourTraceAndMerge10001(benchmark::State& state)
{
    TDem& dem = ContourBenchDem();
    double trace = 0, merge = 0;
    uint32_t pieces = 0, lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString name = ContourBenchDir().filePath(QStringLiteral("contours.kmd"));
        QFile::remove(name);
        TKmd* kmd = nullptr;
        if (!WriteNewMapFile(name, false) || !OpenKmd(name, name, false, false, kmd, true)) {
            state.SkipWithError("no map");
            return;
        }
        // Neither the tracing nor the merge is given a map; both work on the current one.
        SetCurrentKmd(kmd);
        kmd->ScaleCs->IsRealWorldCord = true;
        kmd->ScaleCs->MapScale = 10000;
        kmd->ScaleCs->RealWorldOfsX = 600000;
        // The grid runs from 210000 m down to 200000 m, so this offset lies halfway down it, while
        // the x offset is its west edge.
        kmd->ScaleCs->RealWorldOfsY = 205000;
        TDemCreateContourLinesRecord r;
        r.UseDem(&dem);
        // Contours every 1 m, 5 m and 25 m, in hundredths, with one symbol for each level. The
        // merge must be given the same three symbol numbers to find the lines.
        r.EquidistanceLevel1 = 100;
        r.EquidistanceLevel2 = 500;
        r.EquidistanceLevel3 = 2500;
        r.SymbolNumberLevel1 = 101000;
        r.SymbolNumberLevel2 = 102000;
        r.SymbolNumberLevel3 = 103000;
        r.MinimumContourValue = 0;
        r.MaximumContourValue = uint32_t(dem.Header.HeightMax100);
        state.ResumeTiming();
        auto t0 = ContourBenchClock::now();
        DemCreateContourLines::CreateContourLines(r);
        trace = ContourBenchSeconds(t0);
        // The map started out empty, so the index count is the number of traced pieces. It is read
        // before the merge changes the objects.
        pieces = kmd->nIndex;
        t0 = ContourBenchClock::now();
        TDemMergeContourLines m;
        m.MinimalContour = 0;
        // Whole metres here, unlike the interval. The division drops the fraction, and adding 1
        // keeps the top contour in range: 44790 gives 448.
        m.MaximalContour = dem.Header.HeightMax100 / 100 + 1;
        m.ContourInterval100 = 100;
        m.symbolNumberArray = {101000, 102000, 103000};
        m.UpdateContourLineProgressBar = false;
        DemMergeContourLines::MergeContourLines(m);
        merge = ContourBenchSeconds(t0);
        state.PauseTiming();
        lines = 0;
        // Counts live entries, because entries of deleted objects can remain in the index and
        // nIndex alone would be too high.
        for (uint32_t l = 1; l <= kmd->nIndex; ++l)
            if (const TObjectIndex* e = kmd->Entry(l); e && e->IsLive())
                ++lines;
        SetCurrentKmd(nullptr);
        ReleaseMap(kmd);
        QFile::remove(name);
        state.ResumeTiming();
    }
    state.counters["trace_s"] = trace;
    state.counters["merge_s"] = merge;
    state.counters["pieces"] = pieces;
    state.counters["lines"] = lines;
    state.counters["peak_rss_mb"] = ContourBenchPeakRssMb(RUSAGE_SELF);
}
BENCHMARK(BM_ContourTraceAndMerge10001)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

// The grid as a Float32 GeoTIFF, through a raw grid with its header.
const QString& ContourBenchTiff()
{
    static const QString name = [] {
        const TDem& dem = ContourBenchDem();
        const QString bil = ContourBenchDir().filePath(QStringLiteral("grid.bil"));
        {
            // Both files live in an inner block, so they are closed and fully written before
            // gdal_translate opens them.
            QFile raw(bil);
            raw.open(QIODevice::WriteOnly);
            std::vector<float> row(size_t(dem.Columns()));
            for (int32_t r = 0; r < dem.Rows(); ++r) {
                for (int32_t c = 0; c < dem.Columns(); ++c)
                    row[size_t(c)] = float(dem.At(r, c) / 100.0);
                raw.write(reinterpret_cast<const char*>(row.data()), qint64(row.size() * sizeof(float)));
            }
            QFile hdr(ContourBenchDir().filePath(QStringLiteral("grid.hdr")));
            hdr.open(QIODevice::WriteOnly);
            hdr.write(QStringLiteral("NROWS %1\nNCOLS %2\nNBANDS 1\nNBITS 32\nPIXELTYPE FLOAT\nBYTEORDER I\n"
                                     "ULXMAP 600000\nULYMAP 210000\nXDIM 1\nYDIM 1\n")
                          .arg(dem.Rows())
                          .arg(dem.Columns())
                          .toLatin1());
        }
        const QString tif = ContourBenchDir().filePath(QStringLiteral("grid.tif"));
        QProcess::execute(QStringLiteral("gdal_translate"),
                          {QStringLiteral("-q"), QStringLiteral("-ot"), QStringLiteral("Float32"), bil, tif});
        QFile::remove(bil);
        return tif;
    }();
    return name;
}

void BM_GdalContour10001(benchmark::State& state)
{
    // Checked before the GeoTIFF is made, so a machine without the tool skips at once instead of
    // first writing the grid.
    if (QStandardPaths::findExecutable(QStringLiteral("gdal_contour")).isEmpty()) {
        state.SkipWithError("gdal_contour is not installed");
        return;
    }
    // Fetched outside the loop to keep the conversion off the clock; starting gdal_contour and
    // reading the file are part of the time.
    const QString& tif = ContourBenchTiff();
    const QString out = ContourBenchDir().filePath(QStringLiteral("contours.gpkg"));
    for (auto _ : state) {
        QFile::remove(out);
        QProcess::execute(QStringLiteral("gdal_contour"), {QStringLiteral("-q"), QStringLiteral("-i"), QStringLiteral("1"),
                                                           QStringLiteral("-a"), QStringLiteral("elev"), QStringLiteral("-f"),
                                                           QStringLiteral("GPKG"), tif, out});
    }
    // The largest child waited for so far, which takes in gdal_translate as well as gdal_contour.
    state.counters["child_peak_rss_mb"] = ContourBenchPeakRssMb(RUSAGE_CHILDREN);
    QFile::remove(out);
}
BENCHMARK(BM_GdalContour10001)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
