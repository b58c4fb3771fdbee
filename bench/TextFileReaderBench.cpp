// The block-wise text reader on a 500 MB file of XYZ points in the 32 MB
// blocks of the point-file imports, as strings and as views, next to
// `wc -l` on the same warm file.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "foundation/TextFileReader.h"

namespace {

constexpr qint64 kFileBytes = 500LL * 1024 * 1024;
constexpr uint32_t kBlock = 32u * 1024 * 1024;

// "easting northing height" lines with CR LF, made once per run.
const QString& XyzFile() {
    static QTemporaryDir dir;
    static const QString name = [] {
        const QString n = dir.filePath(QStringLiteral("points.xyz"));
        QFile f(n);
        f.open(QIODevice::WriteOnly);
        QByteArray chunk;
        uint32_t seed = 12345;
        qint64 written = 0;
        while (written < kFileBytes) {
            chunk.clear();
            for (int i = 0; i < 100000; ++i) {
                seed = seed * 1664525u + 1013904223u;
                chunk += QByteArray::number(2600000 + (seed >> 12) % 100000) + '.' +
                         QByteArray::number(seed % 100) + ' ' +
                         QByteArray::number(1200000 + (seed >> 8) % 100000) + '.' +
                         QByteArray::number((seed >> 3) % 100) + ' ' +
                         QByteArray::number(400 + (seed >> 16) % 1500) + '.' +
                         QByteArray::number((seed >> 5) % 10) + "\r\n";
            }
            f.write(chunk);
            written += chunk.size();
        }
        return n;
    }();
    return name;
}

void BM_TextFileReaderXyz(benchmark::State& state) {
    const QString& name = XyzFile();
    int64_t lines = 0;
    for (auto _ : state) {
        TTextFileReader reader(name, kBlock);
        QStringList list;
        lines = 0;
        while (!reader.isEndOfFile()) {
            if (!reader.GetNextBlock(list))
                break;
            lines += list.size();
        }
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = double(lines);
    state.SetBytesProcessed(int64_t(state.iterations()) * QFile(name).size());
}
BENCHMARK(BM_TextFileReaderXyz)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// The same file with the lines as views into the block, as the point-file
// parsers read it.
void BM_TextFileReaderXyzViews(benchmark::State& state) {
    const QString& name = XyzFile();
    int64_t lines = 0;
    for (auto _ : state) {
        TTextFileReader reader(name, kBlock);
        TTextLines list;
        lines = 0;
        while (!reader.isEndOfFile()) {
            if (!reader.GetNextBlock(list))
                break;
            lines += list.count();
        }
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = double(lines);
    state.SetBytesProcessed(int64_t(state.iterations()) * QFile(name).size());
}
BENCHMARK(BM_TextFileReaderXyzViews)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// The yardstick: counting the same file's lines with wc.
void BM_WcLinesXyz(benchmark::State& state) {
    const QString& name = XyzFile();
    for (auto _ : state) {
        QProcess wc;
        wc.start(QStringLiteral("wc"), {QStringLiteral("-l"), name});
        wc.waitForFinished(-1);
        benchmark::DoNotOptimize(wc.readAllStandardOutput());
    }
}
BENCHMARK(BM_WcLinesXyz)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
