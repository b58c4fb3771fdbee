// Loading a large BMP background map against copying its file with dd, the
// peak memory of that load, and a load/unload pair on a cached raster (what
// every draw of a background map costs).
//
// bench_BackgroundMapBench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// ZELK_BENCH_BMP_SIZE sets the side in pixels (default 20,000: 1.2 GB).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "background/Bmp.h"
#include "document/Files.h"
#include "document/Kmd.h"

namespace {

// Writes two bitmaps and a new map into a temporary directory, then times dd reading the large
// bitmap, its load as a background raster, and a load and unload of the small one while another
// use holds it. The side of the large one comes from the environment when that is a positive
// number, else it is 20,000. The files are made by the first benchmark that asks for them and
// shared by the rest. If making them fails, Ok stays false and the benchmarks skip.
int32_t BackgroundMapSide() {
    bool ok = false;
    const int v = qEnvironmentVariableIntValue("ZELK_BENCH_BMP_SIZE", &ok);
    return ok && v > 0 ? v : 20000;
}

// Lowest byte first, as the bitmap header wants it: 54 becomes 36 00 00 00 in hex.
void Put32(char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xFF);
}

// A 24-bit bitmap written row by row, so that making it takes little memory.
bool WriteBmp(const QString& name, int32_t w, int32_t h) {
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Bitmap rows are padded to a multiple of four bytes: a width of 3 gives 9 bytes, stored as
    // 12.
    const int64_t row = (int64_t(w) * 3 + 3) / 4 * 4;
    char head[54] = {};
    head[0] = 'B';
    head[1] = 'M';
    Put32(head + 2, uint32_t(54 + row * h));
    // The pixels start after the 14 bytes of file header and the 40 bytes of info header.
    Put32(head + 10, 54);
    Put32(head + 14, 40);
    Put32(head + 18, uint32_t(w));
    Put32(head + 22, uint32_t(h));
    // One plane of 24 bits. The fields left at zero include the compression, which means plain
    // pixels.
    head[26] = 1;
    head[28] = 24;
    if (f.write(head, 54) != 54)
        return false;
    QByteArray bytes(int(row), '\0');
    for (int32_t y = 0; y < h; ++y) {
        for (int64_t i = 0; i < row; ++i)
            bytes[int(i)] = char((i * 7 + y) & 0xFF);
        if (f.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

struct TBackgroundMapFiles {
    // Removes the directory and the files in it when the static object is destroyed at the end of
    // the program.
    QTemporaryDir Dir;
    QString Big, Small, Map;
    TKmd* Kmd = nullptr;
    bool Ok = false;
    TBackgroundMapFiles() {
        Big = Dir.filePath(QStringLiteral("big.bmp"));
        Small = Dir.filePath(QStringLiteral("small.bmp"));
        Map = Dir.filePath(QStringLiteral("map.kmd"));
        // The order matters: the map has to be written before it is opened, and the first failure
        // stops the rest.
        Ok = WriteBmp(Big, BackgroundMapSide(), BackgroundMapSide()) && WriteBmp(Small, 256, 256) && WriteNewMapFile(Map, false)
             && OpenKmd(Map, Map, false, false, Kmd, true);
        if (Ok)
            SetCurrentKmd(Kmd);
    }
};

TBackgroundMapFiles& BackgroundMapFiles() {
    static TBackgroundMapFiles files;
    return files;
}

// A field of /proc/self/status in bytes ("VmHWM", "VmRSS"); -1 when unreadable.
int64_t BackgroundMapStatusBytes(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray name = QByteArray(field) + ':';
    // A line such as "VmRSS:   2048 kB" gives 2048 * 1024 = 2,097,152.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// Sets the peak to what the process holds now, so each repetition counts its own.
void BackgroundMapResetPeakRss() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    // When the file cannot be opened, the peak stays that of the process so far.
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

void BM_DdOfFile(benchmark::State& state) {
    TBackgroundMapFiles& f = BackgroundMapFiles();
    if (!f.Ok) {
        state.SkipWithError("no files");
        return;
    }
    for (auto _ : state) {
        QProcess dd;
        dd.start(QStringLiteral("dd"), {QStringLiteral("if=") + f.Big, QStringLiteral("of=/dev/null"),
                                        QStringLiteral("bs=1M")});
        // No time limit. The measured time includes starting the process, and wall time is used
        // because dd's work is not in our own CPU time.
        dd.waitForFinished(-1);
    }
}
BENCHMARK(BM_DdOfFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_LoadBmp(benchmark::State& state) {
    TBackgroundMapFiles& f = BackgroundMapFiles();
    if (!f.Ok) {
        state.SkipWithError("no files");
        return;
    }
    BackgroundMapResetPeakRss();
    const int64_t before = BackgroundMapStatusBytes("VmRSS");
    int64_t raster = 0;
    for (auto _ : state) {
        TRaster r;
        // The loader is given its target through this global. It points at a local of the loop
        // body, so it is cleared before the raster goes out of scope.
        CurrentRaster = &r;
        QString record = QStringLiteral("big.bmp\ts1");
        if (!Bmp::LoadBmpBackgroundMap(record, f.Big, BackgroundMapOptions::lmReload))
            state.SkipWithError("not loaded");
        // Three bytes per pixel: a side of 20,000 gives 1.2 billion bytes, shown as about 1,144
        // MB.
        raster = int64_t(r.Height) * r.Width * 3;
        CurrentRaster = nullptr;
    }
    state.counters["raster_MB"] = double(raster) / (1 << 20);
    // What the load needed at its peak beyond the finished raster and the memory held before. An
    // unreadable start value of -1 counts as 0.
    state.counters["peak_rss_above_start_and_raster_MB"] =
        double(BackgroundMapStatusBytes("VmHWM") - std::max<int64_t>(before, 0) - raster) / (1 << 20);
}
BENCHMARK(BM_LoadBmp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_LoadUnloadCached(benchmark::State& state) {
    TBackgroundMapFiles& f = BackgroundMapFiles();
    if (!f.Ok) {
        state.SkipWithError("no files");
        return;
    }
    QString record = QStringLiteral("small.bmp\ts1");
    // The use the document's opening holds.
    if (!BackgroundMapOptions::LoadBackgroundMap(*f.Kmd, record, BackgroundMapOptions::lmReload)) {
        state.SkipWithError("not loaded");
        return;
    }
    for (auto _ : state) {
        // The load before the loop keeps one use open, so this pair measures the cached case and
        // not reading the file. The unload after the loop gives that use back.
        BackgroundMapOptions::LoadBackgroundMap(*f.Kmd, record, BackgroundMapOptions::lmReload);
        benchmark::DoNotOptimize(CurrentRaster);
        BackgroundMapOptions::UnloadBackgroundMap(*f.Kmd, record);
    }
    BackgroundMapOptions::UnloadBackgroundMap(*f.Kmd, record);
}
BENCHMARK(BM_LoadUnloadCached)->Unit(benchmark::kNanosecond);

}
