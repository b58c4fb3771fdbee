// The course-setting model: converting a 10,000 x 6,000 grid at 1 m (coarsened
// to 2 m) and compressing its stream, next to gdal_translate halving a GeoTIFF
// of the same grid plus gzip -6 of the same stream; and the figures of a
// profile along a 10 km line on a 1 m model.
#include <benchmark/benchmark.h>

#include <cmath>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "terrain/CsDem.h"
#include "terrain/Dem.h"
#include "terrain/DemProfile.h"

namespace {

// Sets the terrain model of course setting against outside tools on the same heights, and times a
// profile on a second, smaller grid. The large grid, the files for the tools and the folder they
// lie in are each made on first use and kept until the program ends, so repetitions do not pay for
// them again. The conversion benchmark works in memory from the grid; the one with the tools works
// from the files, which come from that same grid. The profile benchmark keeps its own map with its
// own model.
QTemporaryDir& CsBenchDir()
{
    // The folder is deleted with this object when the program ends, together with the files in it.
    static QTemporaryDir dir;
    return dir;
}

const TDem& CsBenchGrid()
{
    static const TDem dem = [] {
        TDem d(nullptr);
        const int32_t columns = 10000, rows = 6000;
        // 60,000,000 heights of 4 bytes are 240 MB, so the vector is moved into the grid below
        // rather than copied.
        std::vector<uint32_t> h(size_t(columns) * rows);
        // The heights are in hundredths of a metre and lie between 35000 and 45049, so the
        // conversion to an unsigned number never meets a negative value. The last term adds a fine
        // pattern to the smooth waves, which gives the compression more to do.
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < columns; ++c)
                h[size_t(r) * columns + c] =
                    uint32_t(40000 + 3000 * std::sin(r * 0.01) + 2000 * std::cos(c * 0.013) + (r * 7 + c * 13) % 50);
        // Position and cell size are in hundredths of a metre too: 100 is 1 m, and 20599900 is
        // 20000000 plus 5,999 rows of 100, the northing of row 0.
        d.SetGrid(60000000, 20599900, 100, columns, rows, std::move(h));
        return d;
    }();
    return dem;
}

// The grid as a Float32 GeoTIFF (made once through an ENVI raw file), and the
// course-setting stream uncompressed, for the outside tools.
struct TCsBenchFiles {
    QString Tiff, Stream;
};
const TCsBenchFiles& CsBenchFilesMade()
{
    static const TCsBenchFiles files = [] {
        const TDem& dem = CsBenchGrid();
        TCsBenchFiles f;
        const QString raw = CsBenchDir().filePath(QStringLiteral("grid.bil"));
        {
            // Both files are closed at the end of this block. Without it, gdal_translate could
            // start while the last data still sits in their buffers.
            QFile out(raw);
            out.open(QIODevice::WriteOnly);
            std::vector<float> row(size_t(dem.Columns()));
            for (int32_t r = 0; r < dem.Rows(); ++r) {
                // Hundredths become metres, so a stored 40000 is written as 400.0.
                for (int32_t c = 0; c < dem.Columns(); ++c)
                    row[size_t(c)] = float(dem.At(r, c)) / 100.0f;
                out.write(reinterpret_cast<const char*>(row.data()), qint64(row.size() * sizeof(float)));
            }
            QFile hdr(CsBenchDir().filePath(QStringLiteral("grid.hdr")));
            hdr.open(QIODevice::WriteOnly);
            // Data type 4 is a 32-bit float and byte order 0 puts the low byte first. The rows are
            // written as they lie in memory, so this header suits a little-endian machine.
            hdr.write(QStringLiteral("ENVI\nsamples = %1\nlines = %2\nbands = 1\nheader offset = 0\nfile type = ENVI "
                                     "Standard\ndata type = 4\ninterleave = bsq\nbyte order = 0\n")
                          .arg(dem.Columns())
                          .arg(dem.Rows())
                          .toLatin1());
        }
        f.Tiff = CsBenchDir().filePath(QStringLiteral("grid.tif"));
        QProcess::execute(QStringLiteral("gdal_translate"), {QStringLiteral("-q"), raw, f.Tiff});
        // Converted from the same grid, so that gzip gets the very stream the conversion benchmark
        // compresses.
        TCsDem cs;
        cs.ConvertFromKmdDem(dem);
        f.Stream = CsBenchDir().filePath(QStringLiteral("grid.csstream"));
        QFile s(f.Stream);
        s.open(QIODevice::WriteOnly);
        s.write(cs.Stream());
        return f;
    }();
    return files;
}

void BM_CsDemConvertAndCompress10000x6000(benchmark::State& state)
{
    // The grid is built here at the latest, before the timing starts.
    const TDem& dem = CsBenchGrid();
    for (auto _ : state) {
        TCsDem cs;
        cs.ConvertFromKmdDem(dem);
        const QByteArray block = cs.CompressedStream();
        benchmark::DoNotOptimize(block.size());
        // Shows whether the grid was coarsened: 10,000 columns at 1 m become about 5,000 at 2 m.
        state.counters["columns"] = cs.Header.EastingCount;
        state.counters["compressed_MB"] = block.size() / 1048576.0;
    }
}
BENCHMARK(BM_CsDemConvertAndCompress10000x6000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_GdalHalveAndGzip10000x6000(benchmark::State& state)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gdal_translate")).isEmpty()) {
        state.SkipWithError("gdal_translate is not installed");
        return;
    }
    // Fetched after the test for the tool, as making the files needs it, and before the loop, so
    // that it is not timed.
    const TCsBenchFiles& f = CsBenchFilesMade();
    const QString half = CsBenchDir().filePath(QStringLiteral("half.tif"));
    for (auto _ : state) {
        // execute waits for the tool to end, so the two run one after the other. The work is done
        // in child processes: the wall time shows it, the CPU time of this process does not.
        QProcess::execute(QStringLiteral("gdal_translate"),
                          {QStringLiteral("-q"), QStringLiteral("-outsize"), QStringLiteral("50%"),
                           QStringLiteral("50%"), f.Tiff, half});
        // The shell is needed for the redirection, which QProcess does not do itself. Writing to
        // /dev/null keeps the disk out of the gzip part.
        QProcess::execute(QStringLiteral("sh"),
                          {QStringLiteral("-c"), QStringLiteral("gzip -6 -c '%1' > /dev/null").arg(f.Stream)});
    }
}
BENCHMARK(BM_GdalHalveAndGzip10000x6000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// The profile's figures along 10 km (a zigzag over a 5 km square at 1 m):
// sampling every cell, heights, hysteresis, range and length.
void BM_CsDemProfile10km(benchmark::State& state)
{
    // The function is called several times, so the map and its 25,010,001 heights are kept from
    // the first call on.
    static TKmd kmd;
    static bool made = false;
    if (!made) {
        TScaleAndCooSystem& cs = *kmd.ScaleCs;
        cs.MapScale = 10000;
        cs.IsRealWorldCord = true;
        cs.RealWorldOfsX = 600000;
        cs.RealWorldOfsY = 200000;
        const int32_t n = 5001;
        std::vector<uint32_t> h(size_t(n) * n);
        for (int32_t r = 0; r < n; ++r)
            for (int32_t c = 0; c < n; ++c)
                h[size_t(r) * n + c] = uint32_t(40000 + 3000 * std::sin(r * 0.01) + 2000 * std::cos(c * 0.013));
        // Row 0 lies at 205,000 m, 5,000 rows above the map's offset of 200,000 m, so points from
        // 0 to 5,000 m in both directions fall on the grid.
        kmd.Dem->SetGrid(60000000, 20500000, 100, n, n, std::move(h));
        made = true;
    }
    // Metres to map points at 1:10,000.
    const auto at = [](double e, double n) { return TPoint{int32_t(e / 10 * 25600), int32_t(n / 10 * 25600)}; };
    // The three legs are about 5,608, 5,070 and 2,200 m long. A point at 4,900 m gets the map
    // coordinate 490 * 25600 = 12,544,000, well within 32 bits.
    const std::vector<TPoint> line{at(100, 100), at(3000, 4900), at(4900, 200), at(4900, 2400)};
    for (auto _ : state) {
        // The steps build on each other: the samples are placed along the line, then given heights
        // from the model, and the figures are worked out from both.
        std::vector<DemProfile::TSample> s = DemProfile::SamplePolyline(*kmd.ScaleCs, line, 5000, 100);
        DemProfile::AssignHeights(*kmd.Dem, s);
        const DemProfile::TFigures f = DemProfile::Figures(s, 2500);
        benchmark::DoNotOptimize(f.Ascent);
        state.counters["samples"] = double(s.size());
        state.counters["length_m"] = f.Length / 1000.0;
    }
}
BENCHMARK(BM_CsDemProfile10km)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

}
