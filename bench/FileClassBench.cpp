// Line reading and the checked copy of the file class on files made here.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "foundation/FileClass.h"

namespace {

QTemporaryDir& FileClassDir() {
    static QTemporaryDir dir;
    return dir;
}

QString TextFile(int lines) {
    const QString name = FileClassDir().filePath(QStringLiteral("lines%1.txt").arg(lines));
    // The line count is part of the name, so each size has its own file, written at the first call
    // and shared by both reading benchmarks.
    if (!QFile::exists(name)) {
        QFile f(name);
        f.open(QIODevice::WriteOnly);
        for (int i = 0; i < lines; ++i)
            f.write("Line " + QByteArray::number(i) + " of a text file with some words\r\n");
    }
    return name;
}

void BM_ReadLnAnsi(benchmark::State& state) {
    const QString name = TextFile(int(state.range(0)));
    int64_t bytes = 0;
    for (auto _ : state) {
        // A new object for each pass starts again at the beginning of the file; opening it is part
        // of the time.
        TFileClass f;
        f.fOpenReadOnly(name);
        QByteArray s;
        while (!f.fEof())
            f.fReadLnAnsi(s);
        // At the end of the file the position equals its size, so the sum is the number of bytes
        // read.
        bytes += f.fPos();
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ReadLnAnsi)->Arg(100000)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ReadLnUtf8(benchmark::State& state) {
    const QString name = TextFile(int(state.range(0)));
    int64_t bytes = 0;
    for (auto _ : state) {
        TFileClass f;
        f.fOpenReadOnly(name);
        QString s;
        // The text is plain ASCII, the same bytes as in the ANSI benchmark, so the two rates can
        // be compared directly.
        while (!f.fEof())
            f.fReadLnUtf8(s);
        bytes += f.fPos();
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ReadLnUtf8)->Arg(100000)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CopyOpenFile(benchmark::State& state) {
    const QString source = FileClassDir().filePath(QStringLiteral("work.~cd"));
    {
        QFile f(source);
        f.open(QIODevice::WriteOnly);
        // The argument is in MiB: 32 << 20 = 33,554,432 bytes. The enclosing block closes the file
        // before the file class opens it.
        f.write(QByteArray(int(state.range(0)) << 20, 'x'));
    }
    TFileClass f;
    // Opened once and kept open through all iterations, as the copy is made from an open file.
    f.fOpen(source);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.CopyOpenFile(FileClassDir().filePath(QStringLiteral("map.kmd"))));
    // Every iteration copies the whole file, so the bytes are the iterations times its size.
    state.SetBytesProcessed(int64_t(state.iterations()) * (state.range(0) << 20));
}
BENCHMARK(BM_CopyOpenFile)->Arg(32)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
