// RasterExportBench.cpp — the render benchmark's 100,000-object map exported
// as an A4 PNG at 300 dpi, against the bare DrawMap calls of the same tiles
// and against pdftoppm turning a PDF of the same extent (printed to a PDF
// file) into a PNG; the 1,000,000-object map the same way; and the peak memory
// of an A0 PNG, which must stay within one strip, the raster buffers and 32 MB.
#include <benchmark/benchmark.h>

#include <random>
#include <sys/resource.h>
#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QProcess>
#include <QStandardPaths>

#include "RenderView.h"
#include "document/WorkState.h"
#include "exchange/ExpPng.h"
#include "exchange/ExpRaster.h"
#include "exchange/Export.h"
#include "print/Print.h"
#include "print/PrintDlg.h"
#include "print/PrinterSys.h"

namespace {

using namespace BenchRender;

constexpr double RasterExportDpi = 300;
const LRect A4{0, 0, 297 * MapUnitsPerMm, 210 * MapUnitsPerMm};
const LRect A0{0, 0, 1189 * MapUnitsPerMm, 841 * MapUnitsPerMm};

void RasterExportUseMap(TRenderDocument& d) {
    ScreenAreaHook = [] { return TScreenArea{QSize(ViewW, ViewH), QSize(ViewW, ViewH)}; };
    AntiAlias = false;
    InstallStandInDrawers();
    CurrentRenderDocument = &d;
    UserAbort = false;
}

double RasterExportPeakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

QString TempFile(const char* name) { return QDir::temp().filePath(QString::fromLatin1(name)); }

// The tiles of the export drawn by DrawMap alone, nothing copied or coded.
bool DrawTilesOnly(const LRect& extent) {
    ExpRaster::TDrawingStateScope scope;
    ExpRaster::SetBitmapDrawingState(extent, RasterExportDpi, false);
    ExpRaster::TTileRun run;
    run.W = ExpRaster::ExportPixels(extent.x2 - extent.x1, RasterExportDpi);
    run.H = ExpRaster::ExportPixels(extent.y2 - extent.y1, RasterExportDpi);
    run.Copy = false;
    return ExpRaster::RunTiles(run, 0) == ExpRaster::TRunEnd::Done;
}

// arg 0: the PNG export, 1: its DrawMap calls alone; arg 1: objects.
void PngA4(benchmark::State& state) {
    const bool million = state.range(1) != 0;
    RasterExportUseMap(million ? static_cast<TRenderDocument&>(MillionObjectMap()) : HundredThousandObjectMap());
    const bool bare = state.range(0) != 0;
    const QString file = TempFile("zelk_raster_bench.png");
    state.SetLabel(std::string(bare ? "DrawMap of the tiles alone" : "PNG export") +
                   (million ? ", 1,000,000 objects" : ", 100,000 objects"));
    for (auto _ : state)
        benchmark::DoNotOptimize(bare ? DrawTilesOnly(A4) : ExpPng::ExpPngFile(A4, RasterExportDpi, file, false, false, false, 0));
    QFile::remove(file);
    CurrentRenderDocument = nullptr;
}

// The PDF-file printer on A4 at 300 dpi.
class TA4Pdf : public Platform::TPdfFilePrinter {
public:
    bool DeviceMode(Platform::TDeviceMode& mode) override {
        mode.Layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0),
                                  QPageLayout::Millimeter);
        mode.Resolution = int32_t(RasterExportDpi);
        return true;
    }
};

// pdftoppm -r 300 -png of a PDF of the A4 extent (printed once beforehand).
void PdftoppmA4(benchmark::State& state) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) {
        state.SkipWithError("pdftoppm is not installed");
        return;
    }
    RasterExportUseMap(HundredThousandObjectMap());
    PrinterSys::FreePrinters();
    PrinterSys::EnumPrintersHook = [] {
        std::vector<std::unique_ptr<Platform::TPrinter>> v;
        v.push_back(std::make_unique<TA4Pdf>());
        return v;
    };
    PrinterSys::GetPrinters();
    const QString pdf = TempFile("zelk_raster_bench.pdf");
    PrinterSys::PdfFileName = pdf;
    TPrintState& s = PrintState();
    s.MapScale = s.PrintScale = 10000;
    s.HorOverlap = s.VerOverlap = 0;
    s.PrintRect = A4;
    TExport exp(nullptr);
    PrintDlg::TJobDocument job;
    job.Document = CurrentRenderDocument;
    job.FileName = QStringLiteral("Bench.kmd");
    job.Export = &exp;
    PrintDlg::TPrintChoice choice;
    choice.PrinterIndex = 0;
    choice.OnePage = true;
    if (!PrintDlg::PrintAll(job, choice)) {
        state.SkipWithError("printing the PDF failed");
        return;
    }
    const QString out = TempFile("zelk_raster_bench_ppm");
    state.SetLabel("pdftoppm -r 300 -png of the printed PDF");
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                             QStringLiteral("-singlefile"), pdf, out});
        benchmark::DoNotOptimize(p.waitForFinished(600000));
    }
    QFile::remove(pdf);
    QFile::remove(out + QStringLiteral(".png"));
    PrinterSys::FreePrinters();
    PrinterSys::EnumPrintersHook = nullptr;
    CurrentRenderDocument = nullptr;
}

// Peak memory of an A0 PNG at 300 dpi: run alone (--benchmark_filter=PngA0Memory).
void PngA0Memory(benchmark::State& state) {
    RasterExportUseMap(HundredThousandObjectMap());
    const QString file = TempFile("zelk_raster_bench_a0.png");
    // The raster buffer exists before the export, as it does after any drawing.
    const QSize buffer = ExpRaster::RasterBufferSize();
    const double before = RasterExportPeakRssMb();
    for (auto _ : state)
        benchmark::DoNotOptimize(ExpPng::ExpPngFile(A0, RasterExportDpi, file, false, false, false, 0));
    const int32_t W = ExpRaster::ExportPixels(A0.x2 - A0.x1, RasterExportDpi);
    state.counters["width"] = W;
    state.counters["height"] = ExpRaster::ExportPixels(A0.y2 - A0.y1, RasterExportDpi);
    state.counters["strip_MB"] = double(buffer.height() / 2) * 3 * W / 1048576;
    state.counters["raster_buffer_MB"] = double(buffer.width()) * buffer.height() * 4 / 1048576;
    state.counters["rss_growth_MB"] = RasterExportPeakRssMb() - before;
    QFile::remove(file);
    CurrentRenderDocument = nullptr;
}

}

BENCHMARK(PngA4)
    ->ArgNames({"bare", "million"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(PdftoppmA4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(PngA0Memory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(1);
