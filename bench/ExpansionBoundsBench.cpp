// Small hostile files against their refusal: a 20 MB .ai whose stream would
// inflate to 20 GB, and a PNG declaring 20,000² over a few bytes. Each gives
// the time to its refusal and the peak memory it took; the reference inflates
// the same stream with zlib alone, into a small buffer, as far as the bound.
//
// bench_ExpansionBoundsBench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <fstream>
#include <malloc.h>
#include <string>
#include <vector>
#include <zlib.h>

#include <QFile>
#include <QTemporaryDir>

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "background/Png.h"
#include "exchange/ImpMisc.h"
#include "foundation/Compress.h"
#include "support/ProcStatus.h"

namespace {

// The peak from here on.
int64_t ResetPeak()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    return ProcStatusBytes("VmRSS");
}

// A zlib stream of zeros of about packed bytes: the block that 1 MB of zeros
// gives once the window is all zeros, repeated (its checksum is never reached).
const QByteArray& ZeroStream(int64_t packed)
{
    static QByteArray stream;
    if (!stream.isEmpty())
        return stream;
    z_stream z{};
    deflateInit(&z, 9);
    std::vector<unsigned char> zeros(1 << 20, 0), out(1 << 20);
    QByteArray blocks[3];
    for (QByteArray& b : blocks) {
        z.next_in = zeros.data();
        z.avail_in = uInt(zeros.size());
        z.next_out = out.data();
        z.avail_out = uInt(out.size());
        deflate(&z, Z_FULL_FLUSH);
        b = QByteArray(reinterpret_cast<const char*>(out.data()), qsizetype(out.size() - z.avail_out));
    }
    deflateEnd(&z);
    stream = blocks[0] + blocks[1];
    while (stream.size() < packed)
        stream += blocks[2];
    return stream;
}

constexpr int64_t AiPacked = int64_t(20) << 20;

void BM_AiStreamPastTheContentBound(benchmark::State& state)
{
    const QByteArray& packed = ZeroStream(AiPacked);
    const int64_t before = ResetPeak();
    bool refused = false;
    for (auto _ : state) {
        QByteArray data = packed;
        try {
            ImpMisc::UnPackStream(data, QStringLiteral("bomb.ai"));
        } catch (const Compress::TTooLarge&) {
            refused = true;
        }
    }
    state.counters["refused"] = refused ? 1 : 0;
    state.counters["packed_MB"] = double(packed.size()) / (1 << 20);
    state.counters["peak_over_start_MB"] = double(ProcStatusBytes("VmHWM") - before) / (1 << 20);
}
BENCHMARK(BM_AiStreamPastTheContentBound)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// zlib alone up to the same bound, into one small buffer.
void BM_ZlibToTheContentBound(benchmark::State& state)
{
    const QByteArray& packed = ZeroStream(AiPacked);
    for (auto _ : state) {
        z_stream z{};
        inflateInit(&z);
        std::vector<unsigned char> out(1 << 16);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
        z.avail_in = uInt(packed.size());
        int64_t total = 0;
        while (total <= Compress::MaxContent) {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            if (inflate(&z, Z_NO_FLUSH) != Z_OK)
                break;
            total += int64_t(out.size() - z.avail_out);
        }
        inflateEnd(&z);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ZlibToTheContentBound)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_PngDeclaringMoreThanItHolds(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("bomb.png"));
    {
        const auto chunk = [](const char* type, const QByteArray& data) {
            QByteArray c;
            const auto be32 = [&c](uint32_t v) {
                for (int i = 3; i >= 0; --i)
                    c += char((v >> (8 * i)) & 0xFF);
            };
            be32(uint32_t(data.size()));
            const QByteArray body = QByteArray(type, 4) + data;
            c += body;
            be32(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))));
            return c;
        };
        QByteArray ihdr("\x00\x00\x4e\x20\x00\x00\x4e\x20\x08\x02\x00\x00\x00", 13);
        QFile f(name);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) +
                chunk("IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + chunk("IEND", {}));
    }
    const int64_t before = ResetPeak();
    bool loaded = false;
    for (auto _ : state) {
        TRaster raster;
        CurrentRaster = &raster;
        QString record = name;
        loaded = Png::LoadPngBackgroundMap(record, name, BackgroundMapOptions::lmReload);
        CurrentRaster = nullptr;
    }
    state.counters["refused"] = loaded ? 0 : 1;
    state.counters["peak_over_start_MB"] = double(ProcStatusBytes("VmHWM") - before) / (1 << 20);
}
BENCHMARK(BM_PngDeclaringMoreThanItHolds)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
