// TiffExportBench.cpp — the render benchmark's 100,000-object map as an A3
// TIFF at 300 dpi: full colour with LZW against the uncompressed export plus
// tiffcp -c lzw of its file; the four CMYK plates against one grey image; the
// halftone screen of the same strips against their rendering; and the peak
// memory of an A0 CMYK TIFF, which must stay within two strips, the raster
// buffers and 32 MB.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "RenderView.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "exchange/ExpRaster.h"
#include "exchange/ExpTiff.h"
#include "exchange/HalftoneScreen.h"
#include "geometry/Calc.h"

namespace {

using namespace BenchRender;

constexpr double TiffExportDpi = 300;
const LRect A3{0, 0, 420 * MapUnitsPerMm, 297 * MapUnitsPerMm};
const LRect A0{0, 0, 1189 * MapUnitsPerMm, 841 * MapUnitsPerMm};

QString TempFile(const char* name) { return QDir::temp().filePath(QString::fromLatin1(name)); }

// An empty map document carries the TIFF settings; the objects come from the
// render benchmark's map.
TKmd* SettingsDocument() {
    static TKmd* kmd = [] {
        const QString name = TempFile("zelk_tiff_bench_settings.kmd");
        TKmd* k = nullptr;
        if (!WriteNewMapFile(name, false) || !OpenKmd(name, name, true, false, k, true))
            return static_cast<TKmd*>(nullptr);
        return k;
    }();
    return kmd;
}

bool TiffExportUseMap(int32_t compression) {
    ScreenAreaHook = [] { return TScreenArea{QSize(ViewW, ViewH), QSize(ViewW, ViewH)}; };
    AntiAlias = false;
    InstallStandInDrawers();
    CurrentRenderDocument = &HundredThousandObjectMap();
    UserAbort = false;
    TKmd* kmd = SettingsDocument();
    if (!kmd)
        return false;
    kmd->TiffPar = QStringLiteral("\tc%1").arg(compression);
    kmd->ExportPar = QStringLiteral("TIFF\tw0");
    CurrentKmd = kmd;
    return true;
}

void Done() {
    CurrentKmd = nullptr;
    CurrentRenderDocument = nullptr;
}

double TiffExportPeakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

// arg 0: 0 uncompressed, 1 LZW, 2 tiffcp -c lzw of the uncompressed file.
void TiffA3(benchmark::State& state) {
    const int64_t what = state.range(0);
    if (!TiffExportUseMap(what == 1 ? 5 : 0)) {
        state.SkipWithError("no settings document");
        return;
    }
    const QString file = TempFile("zelk_tiff_bench.tif"), lzw = TempFile("zelk_tiff_bench_lzw.tif");
    if (what == 2) {
        if (QStandardPaths::findExecutable(QStringLiteral("tiffcp")).isEmpty()) {
            state.SkipWithError("tiffcp is not installed");
            return;
        }
        ExpTiff::ExpTiffFile(A3, TiffExportDpi, ExpTiff::tmFull24, file, false, false, false);
    }
    state.SetLabel(what == 0 ? "full colour, uncompressed" : what == 1 ? "full colour, LZW" : "tiffcp -c lzw");
    for (auto _ : state) {
        if (what == 2) {
            QProcess p;
            p.start(QStringLiteral("tiffcp"), {QStringLiteral("-c"), QStringLiteral("lzw"), file, lzw});
            benchmark::DoNotOptimize(p.waitForFinished(600000));
        } else {
            benchmark::DoNotOptimize(ExpTiff::ExpTiffFile(A3, TiffExportDpi, ExpTiff::tmFull24, file, false, false, false));
        }
    }
    state.counters["file_MB"] = double(QFileInfo(what == 2 ? lzw : file).size()) / 1048576;
    QFile::remove(file);
    QFile::remove(lzw);
    Done();
}

// arg 0: the colour mode (3 grey, 4 the CMYK plates).
void TiffPlatesA3(benchmark::State& state) {
    if (!TiffExportUseMap(5)) {
        state.SkipWithError("no settings document");
        return;
    }
    const int32_t mode = int32_t(state.range(0));
    const QString file = TempFile("zelk_tiff_bench_plates.tif");
    state.SetLabel(mode == ExpTiff::tmCmykPlates ? "four CMYK plates, LZW" : "grey, LZW");
    for (auto _ : state)
        benchmark::DoNotOptimize(ExpTiff::ExpTiffFile(A3, TiffExportDpi, mode, file, false, false, false));
    for (int p = 1; p <= 4; ++p)
        QFile::remove(ExpTiff::PlateFileName(file, p));
    QFile::remove(file);
    Done();
}

// arg 0: 0 the A3 tiles drawn, 1 the same strips screened (150 lpi at 300 dpi
// is too fine to print: 60 lpi, cells of 5 pixels, at 45°).
void HalftoneA3(benchmark::State& state) {
    if (!TiffExportUseMap(0)) {
        state.SkipWithError("no settings document");
        return;
    }
    const bool screen = state.range(0) != 0;
    ExpRaster::TDrawingStateScope scope;
    ExpRaster::SetBitmapDrawingState(A3, TiffExportDpi, false);
    ExpRaster::TTileRun run;
    run.W = Calc::RoundToInt32(TiffExportDpi * A3.x2 / 650240.0);
    run.H = Calc::RoundToInt32(TiffExportDpi * A3.y2 / 650240.0);
    run.RowBytes = 3 * run.W;
    // The rendered strips, kept once, as grey shades of one ink.
    std::vector<std::vector<uint8_t>> strips;
    std::vector<int32_t> tops;
    run.StripDone = [&](const ExpRaster::TStrip& s) {
        std::vector<uint8_t> bytes(s.Bits, s.Bits + size_t(s.Rows) * size_t(s.RowBytes));
        for (size_t i = 0; i + 2 < bytes.size(); i += 3)
            bytes[i] = bytes[i + 1] = bytes[i + 2] = uint8_t((bytes[i] * 11 + bytes[i + 1] * 59 + bytes[i + 2] * 30) / 100);
        strips.push_back(std::move(bytes));
        tops.push_back(s.Top);
        return true;
    };
    ExpRaster::RunTiles(run, 0);
    HalftoneScreen::SetHalftoneScreen(TiffExportDpi / 60, 45);
    state.SetLabel(screen ? "the strips screened" : "the strips drawn");
    std::vector<uint8_t> work;
    for (auto _ : state) {
        if (!screen) {
            run.Copy = false;
            run.StripDone = nullptr;
            benchmark::DoNotOptimize(ExpRaster::RunTiles(run, 0));
            continue;
        }
        for (size_t k = 0; k < strips.size(); ++k) {
            state.PauseTiming();
            work = strips[k];
            state.ResumeTiming();
            HalftoneScreen::ApplyHalftoneScreen(work.data(), run.W, int32_t(work.size() / size_t(run.RowBytes)), tops[k]);
            benchmark::DoNotOptimize(work.data());
        }
    }
    HalftoneScreen::SetHalftoneScreen(0, 0);
    Done();
}

// Peak memory of an A0 CMYK TIFF at 300 dpi: run alone (--benchmark_filter=TiffA0Memory).
void TiffA0Memory(benchmark::State& state) {
    if (!TiffExportUseMap(0)) {
        state.SkipWithError("no settings document");
        return;
    }
    const QString file = TempFile("zelk_tiff_bench_a0.tif");
    const QSize buffer = ExpRaster::RasterBufferSize();
    const double before = TiffExportPeakRssMb();
    for (auto _ : state)
        benchmark::DoNotOptimize(ExpTiff::ExpTiffFile(A0, TiffExportDpi, ExpTiff::tmCmyk32, file, false, false, false));
    const int32_t W = Calc::RoundToInt32(TiffExportDpi * A0.x2 / 650240.0);
    state.counters["width"] = W;
    state.counters["height"] = Calc::RoundToInt32(TiffExportDpi * A0.y2 / 650240.0);
    state.counters["strip_MB"] = double(buffer.height() / 2) * 3 * W / 1048576;
    state.counters["raster_buffer_MB"] = double(buffer.width()) * buffer.height() * 4 / 1048576;
    state.counters["rss_growth_MB"] = TiffExportPeakRssMb() - before;
    QFile::remove(file);
    Done();
}

}

BENCHMARK(TiffA3)
    ->ArgNames({"what"})
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(TiffPlatesA3)
    ->ArgNames({"mode"})
    ->Arg(3)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(HalftoneA3)
    ->ArgNames({"screen"})
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(TiffA0Memory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(1);
