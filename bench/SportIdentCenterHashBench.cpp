// The fingerprints of an upload to SPORTident Center beside the system's
// tools: a 100 MB file's SHA-1 and MD5 against sha1sum plus md5sum (goal:
// within 1.3 times), and a 10,000 x 10,000 PNG's pixel fingerprint against
// ImageMagick's blue-green-red dump piped into sha1sum (goal: within 1.5 times).
//
// bench_SportIdentCenterHashBench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// ZELK_BENCH_PNG_SIZE sets the picture's side (default 10,000).
#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>

#include "online/CsCommunicationAPISportIdentCenter.h"
#include "online/CsSportIdentCenterHashFunctions.h"

namespace {

// Makes two input files once and times the program's fingerprints of them beside shell commands
// doing the like. The constructor writes a binary file and a patterned PNG into a temporary folder
// and records the success of each on its own, so a failed picture does not stop the digest
// benchmarks. The benchmarks get the shared static instance before their loops, which keeps the
// writing out of the times. The shell counterparts go through RunShell, so starting the processes
// is part of their time.
struct TSportIdentCenterHashFiles {
    QTemporaryDir Dir;
    QString Big, Png;
    bool BigOk = false, PngOk = false;
    TSportIdentCenterHashFiles() {
        Big = Dir.filePath(QStringLiteral("big.bin"));
        Png = Dir.filePath(QStringLiteral("map-1.png"));
        QFile f(Big);
        if (f.open(QIODevice::WriteOnly)) {
            // 100 chunks of 1 MiB give 104,857,600 bytes without holding the whole file in memory.
            QByteArray chunk(1 << 20, '\0');
            bool ok = true;
            for (int m = 0; m < 100 && ok; ++m) {
                // The pattern shifts with each chunk: byte 10 of chunk 2 is (310 + 14) & 0xFF =
                // 68.
                for (int i = 0; i < chunk.size(); ++i)
                    chunk[i] = char((i * 31 + m * 7) & 0xFF);
                // A short write ends the loop and leaves BigOk false.
                ok = f.write(chunk) == chunk.size();
            }
            BigOk = ok;
        }
        bool sized = false;
        int side = qEnvironmentVariableIntValue("ZELK_BENCH_PNG_SIZE", &sized);
        // An unset variable, text that is no number, zero and negative values all give 10,000.
        if (!sized || side <= 0)
            side = 10000;
        QImage image(side, side, QImage::Format_RGB888);
        // The default picture takes 300,000,000 bytes; if they cannot be allocated the image is
        // null and PngOk stays false.
        if (image.isNull())
            return;
        for (int y = 0; y < side; ++y) {
            // Fetched for each row because QImage pads rows to a multiple of four bytes.
            uchar* row = image.scanLine(y);
            // x counts bytes, three to a pixel. For x = 7, y = 2 this is pixel 2, channel 1: 2 + 6
            // + 80 = 88.
            for (int x = 0; x < side * 3; ++x)
                row[x] = uchar((x / 3 + y * 3 + (x % 3) * 80) & 0xFF);
        }
        QImageWriter w(Png, "png");
        w.setCompression(20);
        PngOk = w.write(image);
    }
};

TSportIdentCenterHashFiles& SportIdentCenterHashFiles() {
    static TSportIdentCenterHashFiles files;
    return files;
}

void RunShell(const QString& script, const QString& file) {
    QProcess p;
    // The file name is passed as $1 and not pasted into the script, so it needs no quoting.
    p.start(QStringLiteral("sh"), {QStringLiteral("-c"), script, QStringLiteral("sh"), file});
    p.waitForFinished(-1);
}

void BM_SportIdentCenterFileDigests(benchmark::State& state) {
    TSportIdentCenterHashFiles& f = SportIdentCenterHashFiles();
    if (!f.BigOk) {
        state.SkipWithError("no file");
        return;
    }
    for (auto _ : state) {
        QByteArray md5;
        // Both calls get the path, so the file is read for each digest, just as the two shell
        // commands read it one after the other.
        if (CsSportIdentCenterHashFunctions::GetHashFromBinaryFile(f.Big) == CsSportIdentCenterHashFunctions::FallbackHash ||
            !SportIdentCenter::FileMd5Base64(f.Big, md5))
            state.SkipWithError("not read");
    }
}
BENCHMARK(BM_SportIdentCenterFileDigests)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Sha1sumAndMd5sum(benchmark::State& state) {
    TSportIdentCenterHashFiles& f = SportIdentCenterHashFiles();
    if (!f.BigOk) {
        state.SkipWithError("no file");
        return;
    }
    for (auto _ : state)
        RunShell(QStringLiteral("sha1sum \"$1\" >/dev/null; md5sum \"$1\" >/dev/null"), f.Big);
}
BENCHMARK(BM_Sha1sumAndMd5sum)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SportIdentCenterPngFingerprint(benchmark::State& state) {
    TSportIdentCenterHashFiles& f = SportIdentCenterHashFiles();
    if (!f.PngOk) {
        state.SkipWithError("no picture");
        return;
    }
    // The fallback value stands for a picture that could not be read, and its time would mean
    // nothing.
    for (auto _ : state)
        if (CsSportIdentCenterHashFunctions::GetHashFromPng(f.Png) == CsSportIdentCenterHashFunctions::FallbackHash)
            state.SkipWithError("not read");
}
BENCHMARK(BM_SportIdentCenterPngFingerprint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_ConvertBgrIntoSha1sum(benchmark::State& state) {
    TSportIdentCenterHashFiles& f = SportIdentCenterHashFiles();
    if (!f.PngOk) {
        state.SkipWithError("no picture");
        return;
    }
    // The pipe lets both programs work at the same time, so elapsed time is less than the sum of
    // their work.
    for (auto _ : state)
        RunShell(QStringLiteral("convert \"$1\" bgr:- | sha1sum >/dev/null"), f.Png);
}
BENCHMARK(BM_ConvertBgrIntoSha1sum)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}
