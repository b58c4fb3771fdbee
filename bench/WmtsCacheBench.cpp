// The WMTS tile cache's count and size over 100,000 tiles, beside the
// shell's find | wc -l and du -sb over the same folder.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "background/WmsWmts.h"

namespace {

// 10 layers, each with 20 zoom folders of 500 tiles of 100 bytes.
const QString& CacheFolder()
{
    // Shared by both benchmarks and removed with all its tiles when the statics are destroyed at
    // program exit.
    static QTemporaryDir dir;
    // The initializer of a static runs once, so the 10 × 20 × 500 = 100,000 files are written on
    // the first call only.
    static const bool made = [] {
        const QByteArray tile(100, 'x');
        for (int layer = 0; layer < 10; ++layer)
            for (int zoom = 0; zoom < 20; ++zoom) {
                const QString folder = dir.filePath(QStringLiteral("layer%1/TileCache/%2").arg(layer).arg(zoom));
                QDir().mkpath(folder);
                for (int i = 0; i < 500; ++i) {
                    // Gives names of the form quotient_remainder by 25: i = 137 becomes 5_12.png.
                    QFile f(QStringLiteral("%1/%2_%3.png").arg(folder).arg(i / 25).arg(i % 25));
                    if (f.open(QIODevice::WriteOnly))
                        f.write(tile);
                }
            }
        return true;
    }();
    (void)made;
    static const QString path = dir.path();
    return path;
}

void BM_WmtsCacheCountAndSize100k(benchmark::State& state)
{
    // Fetched before the loop, so that writing the tiles is not timed.
    const QString& folder = CacheFolder();
    for (auto _ : state) {
        benchmark::DoNotOptimize(TWmts::CountTiles(folder));
        benchmark::DoNotOptimize(TWmts::CacheSize(folder));
    }
    // Counted once more outside the timed loop; a value other than 100,000 shows that the folder
    // is not as intended.
    state.counters["tiles"] = double(TWmts::CountTiles(folder));
}
BENCHMARK(BM_WmtsCacheCountAndSize100k)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_FindWcAndDu100k(benchmark::State& state)
{
    // The one arg call below fills both %1 places. execute waits for the shell to end, so starting
    // the processes is part of the measured time.
    const QString& folder = CacheFolder();
    for (auto _ : state)
        QProcess::execute(QStringLiteral("sh"),
                          {QStringLiteral("-c"), QStringLiteral("find '%1' -name '*.png' | wc -l > /dev/null; "
                                                                "du -sb '%1' > /dev/null").arg(folder)});
}
BENCHMARK(BM_FindWcAndDu100k)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true);

}
