// Loading large TIFF background maps against a bare libtiff strip loop on
// the same file, the peak memory above the raster, and our LZW decoder
// against libtiff's on the same strips.
//
// bench_TiffBench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// ZELK_BENCH_TIFF_SCALE divides the sides (default 1: a 10,000 × 10,000 RGB
// LZW file of 300 MB of pixels and a 13,000 × 18,000 group 4 scan).
#include <benchmark/benchmark.h>

#include <tiffio.h>

#include <sys/resource.h>
#include <memory>
#include <vector>
#include <QTemporaryDir>

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapSys.h"
#include "background/Tiff.h"
#include "document/Kmd.h"
#include "foundation/Lzw.h"

namespace {

// Times the loading of two generated TIFF files by Tiff::LoadTiffBackgroundMap against a plain
// libtiff loop over the same strips, and TLzwDecoder on compressed strips held in memory. The
// files are written on first use into one temporary directory and kept in function-local statics,
// so later benchmarks and repetitions share them. Each benchmark asks for its file before its loop
// begins, which keeps the writing out of the measured time. LoadOurs and BareLoop do the work for
// whichever file they are given. The scan's generator also decodes its own file, so it needs the
// strip loop declared ahead of it.
void DecodeAllStrips(const QString& file);

// Unset, non-numeric, zero and negative values all give 1. A value of 4 makes the RGB file 2,500 ×
// 2,500. The sides are fixed when a file is first written, and the LZW benchmark derives its strip
// size from this value again, so it must not change during a run.
int Scale() {
    bool ok = false;
    const int v = qEnvironmentVariableIntValue("ZELK_BENCH_TIFF_SCALE", &ok);
    return ok && v > 0 ? v : 1;
}

// Created on first use and removed with its files when the program ends.
QTemporaryDir& TiffDir() {
    static QTemporaryDir dir;
    return dir;
}

// Photograph-like rows: smooth ramps with a little noise, as LZW meets them.
QString RgbFile() {
    static const QString name = [] {
        const QString file = TiffDir().filePath(QStringLiteral("rgb.tif"));
        // 10,000 rows make 625 full strips of 16. With a scale of 3 the 3,333 rows make 208 full
        // strips and a last one of 5 rows.
        const uint32_t w = 10000 / Scale(), h = 10000 / Scale(), rps = 16;
        // The 8 in the mode asks libtiff for a BigTIFF file, with 64-bit offsets.
        TIFF* t = TIFFOpen(file.toUtf8().constData(), "w8");
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rps);
        std::vector<uint8_t> strip(size_t(w) * 3 * rps);
        uint32_t seed = 1;
        for (uint32_t y = 0, s = 0; y < h; y += rps, ++s) {
            const uint32_t rows = std::min(rps, h - y);
            for (uint32_t r = 0; r < rows; ++r)
                for (uint32_t x = 0; x < w; ++x) {
                    // Unsigned overflow wraps, and the top two bits give noise of 0 to 3. At x =
                    // 400 in row 120 the first sample is 10 + 2 plus noise, so 12 to 15; larger
                    // sums wrap at 256.
                    seed = seed * 1103515245 + 12345;
                    uint8_t* p = strip.data() + (size_t(r) * w + x) * 3;
                    p[0] = uint8_t((x / 40 + (y + r) / 60) + (seed >> 30));
                    p[1] = uint8_t(x / 25);
                    p[2] = uint8_t((y + r) / 30);
                }
            // The size counts only the rows filled in this round, so a short last strip does not
            // take along rows left from the one before.
            TIFFWriteEncodedStrip(t, s, strip.data(), tmsize_t(size_t(rows) * w * 3));
        }
        // Closing writes the directory, so the file can be read only after this.
        TIFFClose(t);
        return file;
    }();
    return name;
}

// A scanned page: text-like dashes on white, group 4.
QString FaxFile() {
    static const QString name = [] {
        const QString file = TiffDir().filePath(QStringLiteral("g4.tif"));
        const uint32_t w = 13000 / Scale(), h = 18000 / Scale(), rps = 64;
        // Rounds up to whole bytes: 13,000 pixels take 1,625 bytes, 4,333 take 542.
        const uint32_t rowBytes = (w + 7) / 8;
        TIFF* t = TIFFOpen(file.toUtf8().constData(), "w");
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
        // Zero bits are white here, so a cleared strip is blank paper.
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rps);
        std::vector<uint8_t> strip(size_t(rowBytes) * rps);
        for (uint32_t y = 0, s = 0; y < h; y += rps, ++s) {
            const uint32_t rows = std::min(rps, h - y);
            // The buffer is reused, and the loop below writes only the dashes; without clearing,
            // those of the previous strip would show through.
            std::fill(strip.begin(), strip.end(), 0);
            // The upper 12 of every 40 rows form a line of text, with three of every five bytes
            // inked. In the first line these are bytes 0, 1 and 3, and the pattern shifts from
            // line to line.
            for (uint32_t r = 0; r < rows; ++r)
                if ((y + r) % 40 < 12)
                    for (uint32_t b = 0; b < rowBytes; ++b)
                        if ((b * 7 + (y + r) / 40) % 5 < 3)
                            strip[size_t(r) * rowBytes + b] = uint8_t(0x3C ^ ((b + y) & 0x18));
            TIFFWriteEncodedStrip(t, s, strip.data(), tmsize_t(size_t(rows) * rowBytes));
        }
        TIFFClose(t);
        // A raster under 32 MB comes from fresh pages in the first two loads
        // (page faults, four times the decoding here) and from memory the
        // allocator kept afterwards, so whichever reader ran first paid twice:
        // both are timed after two loads.
        DecodeAllStrips(file);
        DecodeAllStrips(file);
        return file;
    }();
    return name;
}

// Each iteration loads into a fresh raster, which is freed when the iteration ends.
void LoadOurs(benchmark::State& state, const QString& file) {
    double peakAbove = 0;
    for (auto _ : state) {
        TRaster raster;
        // The loader is handed no raster; the global is set for the call and cleared right after
        // it, so it never points to a destroyed raster.
        CurrentRaster = &raster;
        QString record = QStringLiteral("bench.tif\ti2");
        const bool ok = Tiff::LoadTiffBackgroundMap(record, file, BackgroundMapOptions::lmReload, false);
        CurrentRaster = nullptr;
        if (!ok)
            state.SkipWithError("not loaded");
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        // Computed in double, because 10,000 × 10,000 × 24 bits would overflow a 32-bit integer.
        const double rasterBytes = double(raster.Width) * raster.Height * raster.BitCount / 8;
        // ru_maxrss is in kilobytes on Linux and is the high-water mark of the whole process,
        // which never falls. Benchmarks that ran earlier therefore count too; filter for a single
        // load to get its own peak.
        peakAbove = double(u.ru_maxrss) * 1024 - rasterBytes;
        benchmark::DoNotOptimize(raster.Bits.get());
    }
    state.counters["peak_rss_above_raster_MB"] = peakAbove / 1e6;
}

// Decodes every strip of the file with libtiff alone.
void DecodeAllStrips(const QString& file) {
    TIFF* t = TIFFOpen(file.toUtf8().constData(), "r");
    const tmsize_t size = TIFFStripSize(t);
    uint32_t h = 0;
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
    const uint32_t strips = TIFFNumberOfStrips(t);
    // Every strip gets a full-size slot, even a short last one. The full-size scan has 282 strips
    // of 104,000 bytes, about 29 MB.
    const size_t total = size_t(size) * strips;
    // Left uninitialised on purpose of cost: clearing it would add a pass over the whole raster to
    // the time.
    std::unique_ptr<uint8_t[]> out(new uint8_t[total]);
    for (uint32_t s = 0; s < strips; ++s)
        TIFFReadEncodedStrip(t, s, out.get() + size_t(s) * size, size);
    TIFFClose(t);
    benchmark::DoNotOptimize(out.get());
}

// Opening, allocating and closing are timed with the decoding in each iteration.
void BareLoop(benchmark::State& state, const QString& file) {
    for (auto _ : state)
        DecodeAllStrips(file);
}

void BM_LoadRgbLzw(benchmark::State& state) { LoadOurs(state, RgbFile()); }
void BM_BareLibtiffRgbLzw(benchmark::State& state) { BareLoop(state, RgbFile()); }
void BM_LoadG4Scan(benchmark::State& state) { LoadOurs(state, FaxFile()); }
void BM_BareLibtiffG4Scan(benchmark::State& state) { BareLoop(state, FaxFile()); }

// The raw LZW strips of the RGB file, decoded by ours and by libtiff.
std::vector<std::vector<uint8_t>>& RawStrips() {
    static std::vector<std::vector<uint8_t>> strips = [] {
        std::vector<std::vector<uint8_t>> v;
        TIFF* t = TIFFOpen(RgbFile().toUtf8().constData(), "r");
        const uint64_t* counts = nullptr;
        // The array belongs to libtiff and is valid only until the file is closed.
        TIFFGetField(t, TIFFTAG_STRIPBYTECOUNTS, &counts);
        for (uint32_t s = 0; s < TIFFNumberOfStrips(t); ++s) {
            v.emplace_back(size_t(counts[s]));
            // Copies the strip's bytes still compressed, into a vector of exactly that size.
            TIFFReadRawStrip(t, s, v.back().data(), tmsize_t(counts[s]));
        }
        TIFFClose(t);
        return v;
    }();
    return strips;
}

void BM_LzwDecodeOurs(benchmark::State& state) {
    const auto& strips = RawStrips();
    size_t bytes = 0;
    // Must agree with the width, the three samples and the 16 rows per strip in RgbFile: 480,000
    // bytes at full size.
    const size_t stripBytes = size_t(10000 / Scale()) * 3 * 16;
    std::unique_ptr<uint8_t[]> out(new uint8_t[stripBytes * strips.size()]);
    for (auto _ : state) {
        bytes = 0;
        TLzwDecoder d;
        for (const auto& s : strips) {
            // Each TIFF strip is an LZW stream of its own, so the decoder starts anew for each
            // one, writing where the previous strip ended.
            d.LzwDecodeInit(8, out.get() + bytes, stripBytes);
            d.LzwDecodeBytesTiff(s.data(), s.size());
            // The cap keeps the next strip's start inside the buffer even if the decoder counts
            // more than one strip's bytes.
            bytes += std::min(d.LzwDecodedCount(), stripBytes);
        }
        benchmark::DoNotOptimize(out.get());
    }
    state.counters["MB"] = double(bytes) / 1e6;
}

// Runs the same loop as BM_BareLibtiffRgbLzw, so opening the file and reading its strips are part
// of the time.
void BM_LzwDecodeLibtiff(benchmark::State& state) { BareLoop(state, RgbFile()); }

}

// One iteration is one whole load; the spread comes from the repetitions given on the command
// line.
BENCHMARK(BM_LoadRgbLzw)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_BareLibtiffRgbLzw)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_LoadG4Scan)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_BareLibtiffG4Scan)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_LzwDecodeOurs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_LzwDecodeLibtiff)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
