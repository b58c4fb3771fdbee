// Loading large PNG and JPEG background maps against bare libpng and
// libjpeg-turbo decoding of the same files (into one reused row), the peak
// memory of those loads, and a PDF page through the conversion against
// Ghostscript alone with the same arguments.
//
// bench_RasterReadersBench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// ZELK_BENCH_RASTER_SIZE sets the side in pixels (default 10,000: 300 MB rasters).
#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstdio>
#include <vector>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <jpeglib.h>
#include <png.h>

#include "background/BackgroundMapOptions.h"
#include "background/BackgroundMapPdf.h"
#include "background/BackgroundMapSys.h"
#include "background/Png.h"
#include "background/ZelkJpeg.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "settings/Settings.h"

namespace {

// An unset, non-numeric, zero or negative variable falls back to 10,000, so 10,000 × 10,000 × 3
// bytes make a raster of 300,000,000 bytes. The written files and the row buffer of BM_BarePng
// both take their size from here.
int32_t RasterReadersSide() {
    bool ok = false;
    const int v = qEnvironmentVariableIntValue("ZELK_BENCH_RASTER_SIZE", &ok);
    return ok && v > 0 ? v : 10000;
}

// Fills one RGB row from its coordinates alone, so both writers encode the same picture without
// holding it in memory. The mask wraps values that overflow or go negative: x = 10, y = 20 gives
// 30, 7, 10, and x = 0, y = 1 gives 255 in the third byte.
void Row(std::vector<uint8_t>& row, int32_t w, int32_t y) {
    for (int32_t x = 0; x < w; ++x) {
        row[size_t(x) * 3] = uint8_t((x + y) & 0xFF);
        row[size_t(x) * 3 + 1] = uint8_t((x / 8 + y / 3) & 0xFF);
        row[size_t(x) * 3 + 2] = uint8_t((x * 3 - y) & 0xFF);
    }
}

bool WritePng(const QString& name, int32_t w, int32_t h) {
    FILE* f = std::fopen(QFile::encodeName(name).constData(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error handlers given, libpng reports a failure by jumping back here with a non-zero
    // result, so this stands before the calls that write.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_compression_level(png, 3);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(size_t(w) * 3);
    for (int32_t y = 0; y < h; ++y) {
        Row(row, w, y);
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Closing flushes what stdio still buffers, so a full disk may show only here and must count
    // as a failure.
    return std::fclose(f) == 0;
}

bool WriteJpeg(const QString& name, int32_t w, int32_t h) {
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    ZelkJpeg::TJpegWriter writer;
    bool ok = writer.JpegWriteBegin(f, w, h, 90, 300);
    std::vector<uint8_t> row(size_t(w) * 3);
    // The first row that fails ends the loop, and ok carries the failure to the return.
    for (int32_t y = 0; ok && y < h; ++y) {
        Row(row, w, y);
        ok = writer.JpegWriteRow(row.data());
    }
    // JpegWriteEnd stands on the left so that it runs even after a failed row; the other way
    // round, && would skip it.
    return writer.JpegWriteEnd() && ok;
}

void WriteA4Pdf(const QString& name) {
    QPdfWriter pdf(name);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setResolution(600);
    // The painter is declared after the writer and so destroyed before it, which ends the painting
    // while the writer still exists. At 600 dpi the square below has sides of 2000 / 600 = 3.33
    // inches.
    QPainter p(&pdf);
    p.fillRect(QRectF(1000, 1000, 2000, 2000), Qt::black);
}

// The input files and the open map shared by all benchmarks here. They lie in one temporary
// directory, which goes with this object.
struct TRasterReadersFiles {
    QTemporaryDir Dir;
    QString Png, Jpeg, Pdf, Map;
    TKmd* Kmd = nullptr;
    bool Ok = false;
    TRasterReadersFiles() {
        Png = Dir.filePath(QStringLiteral("big.png"));
        Jpeg = Dir.filePath(QStringLiteral("big.jpg"));
        Pdf = Dir.filePath(QStringLiteral("a4.pdf"));
        Map = Dir.filePath(QStringLiteral("map.kmd"));
        WriteA4Pdf(Pdf);
        // The chain stops at the first failure, so Ok means that both images were written and the
        // map was created and opened.
        Ok = WritePng(Png, RasterReadersSide(), RasterReadersSide()) && WriteJpeg(Jpeg, RasterReadersSide(), RasterReadersSide()) && WriteNewMapFile(Map, false)
             && OpenKmd(Map, Map, false, false, Kmd, true);
        if (Ok)
            SetCurrentKmd(Kmd);
    }
};

// The files are made on the first call and kept until the program ends. Each benchmark calls this
// before its timed loop, so making them is not measured.
TRasterReadersFiles& RasterReadersFiles() {
    static TRasterReadersFiles files;
    return files;
}

// Reads one kB field of the process status as bytes: "VmRSS: 2048 kB" gives 2048 × 1024 =
// 2,097,152. Returns -1 if the status cannot be opened or has no such field.
int64_t RasterReadersStatusBytes(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// Writing 5 makes Linux set the peak (VmHWM) back to the present resident size. Without it the
// peak would still include earlier benchmarks and the making of the files.
void RasterReadersResetPeakRss() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

void BM_BarePng(benchmark::State& state) {
    TRasterReadersFiles& f = RasterReadersFiles();
    if (!f.Ok) {
        state.SkipWithError("no files");
        return;
    }
    // Made before the library's error frame, which a jump must not skip.
    std::vector<uint8_t> row(size_t(RasterReadersSide()) * 4);
    for (auto _ : state) {
        FILE* file = std::fopen(QFile::encodeName(f.Png).constData(), "rb");
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png))) {
            state.SkipWithError("libpng failed");
        } else {
            png_init_io(png, file);
            png_read_info(png, info);
            // Swaps the colours to BGR, the order BM_BareJpeg also asks for, so both bare decoders
            // do that work.
            png_set_bgr(png);
            for (png_uint_32 y = 0; y < png_get_image_height(png, info); ++y)
                png_read_row(png, row.data(), nullptr);
            benchmark::DoNotOptimize(row.data());
        }
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
    }
}
BENCHMARK(BM_BarePng)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_BareJpeg(benchmark::State& state) {
    TRasterReadersFiles& f = RasterReadersFiles();
    if (!f.Ok) {
        state.SkipWithError("no files");
        return;
    }
    for (auto _ : state) {
        FILE* file = std::fopen(QFile::encodeName(f.Jpeg).constData(), "rb");
        jpeg_decompress_struct info;
        jpeg_error_mgr err;
        info.err = jpeg_std_error(&err);
        jpeg_create_decompress(&info);
        jpeg_stdio_src(&info, file);
        jpeg_read_header(&info, TRUE);
        // Must come after jpeg_read_header, which sets the default output colours, and before
        // jpeg_start_decompress, which fixes them.
        info.out_color_space = JCS_EXT_BGR;
        info.do_block_smoothing = TRUE;
        jpeg_start_decompress(&info);
        // output_width is valid only once decompression has started.
        std::vector<uint8_t> row(size_t(info.output_width) * 3);
        JSAMPROW rows[1] = {row.data()};
        while (info.output_scanline < info.output_height)
            jpeg_read_scanlines(&info, rows, 1);
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        std::fclose(file);
        benchmark::DoNotOptimize(row.data());
    }
}
BENCHMARK(BM_BareJpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Times a load function and derives its memory use. The peak is reset and the resident size taken
// before the loop, so the counters cover only what loading adds.
template <class Load>
void LoadBench(benchmark::State& state, const QString& file, Load load) {
    RasterReadersResetPeakRss();
    const int64_t before = RasterReadersStatusBytes("VmRSS");
    int64_t raster = 0;
    for (auto _ : state) {
        TRaster r;
        // The loader gets its target through this global, which is cleared again below before r
        // goes out of scope.
        CurrentRaster = &r;
        QString record = file;
        if (!load(record, file))
            state.SkipWithError("not loaded");
        // Bits per row are rounded up to whole bytes: 10,000 pixels of 24 bits give 30,000 bytes,
        // and a 1-bit row of 3 pixels gives 1. The 64-bit casts keep large sides from overflowing.
        raster = int64_t(r.Height) * ((int64_t(r.Width) * r.BitCount + 7) / 8);
        CurrentRaster = nullptr;
    }
    state.counters["raster_MB"] = double(raster) / (1 << 20);
    // What the load needed beyond the raster itself: a peak of 400 MB, a start of 60 and a raster
    // of 286 leave 54. An unreadable start size (-1) counts as 0.
    state.counters["peak_rss_above_start_and_raster_MB"] =
        double(RasterReadersStatusBytes("VmHWM") - std::max<int64_t>(before, 0) - raster) / (1 << 20);
}

void BM_LoadPng(benchmark::State& state) {
    TRasterReadersFiles& f = RasterReadersFiles();
    if (!f.Ok) {
        state.SkipWithError("no files");
        return;
    }
    LoadBench(state, f.Png, [](QString& record, const QString& file) {
        return Png::LoadPngBackgroundMap(record, file, BackgroundMapOptions::lmReload);
    });
}
BENCHMARK(BM_LoadPng)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_LoadJpeg(benchmark::State& state) {
    TRasterReadersFiles& f = RasterReadersFiles();
    if (!f.Ok) {
        state.SkipWithError("no files");
        return;
    }
    LoadBench(state, f.Jpeg, [](QString& record, const QString& file) {
        return ZelkJpeg::LoadJpegBackgroundMap(record, file, BackgroundMapOptions::lmReload);
    });
}
BENCHMARK(BM_LoadJpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_GhostscriptAlone(benchmark::State& state) {
    TRasterReadersFiles& f = RasterReadersFiles();
    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    if (!f.Ok || gs.isEmpty()) {
        state.SkipWithError("no files or no gs");
        return;
    }
    const QString out = f.Dir.filePath(QStringLiteral("alone.jpg"));
    for (auto _ : state) {
        QProcess p;
        // Ghostscript's messages are dropped instead of being piped back and buffered here.
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(gs, BackgroundMapPdf::GhostScriptArguments(f.Pdf, out));
        // -1 waits without limit; the default would give up after 30 seconds.
        p.waitForFinished(-1);
    }
}
// Wall time is needed because Ghostscript works in a child process, whose CPU time is not counted
// for this thread.
BENCHMARK(BM_GhostscriptAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_ConvertPdfToJpg(benchmark::State& state) {
    TRasterReadersFiles& f = RasterReadersFiles();
    if (!f.Ok || BackgroundMapPdf::GhostScriptProgram().isEmpty()) {
        state.SkipWithError("no files or no gs");
        return;
    }
    for (auto _ : state) {
        // Built anew in each iteration, so a change made to the record cannot reach the next one.
        // The PDF is named without a folder and lies beside map.kmd.
        QString record = QStringLiteral("a4.pdf\ts1");
        if (!BackgroundMapPdf::ConvertPdfToJpg(*f.Kmd, record))
            state.SkipWithError("not converted");
    }
}
BENCHMARK(BM_ConvertPdfToJpg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}
