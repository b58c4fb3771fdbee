// PrintBench.cpp — the 100,000-object map of the render benchmark printed on
// A3 at 600 dpi into a PDF file, against the same bands drawn by DrawMap
// alone (a printer that keeps nothing); 40 A4 pages of it printed into a PDF
// file beside the PDF export of the same area at the same scale; and the
// peak memory of printing on A4 and on A0, which must not grow with the
// paper; the whole 269,500-object forest map printed into a PDF file beside
// its PDF export.
#include <benchmark/benchmark.h>

#include <memory>
#include <sys/resource.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>

#include "BenchMap.h"
#include "RenderView.h"
#include "TiledForestMap.h"
#include "document/WorkState.h"
#include "exchange/ExpPdf.h"
#include "exchange/Export.h"
#include "print/Print.h"
#include "render/KmdRenderDocument.h"
#include "print/PrintDlg.h"
#include "print/PrinterSys.h"

namespace {

// The PDF-file printer on a chosen paper at a chosen resolution.
class TPaperPdf : public Platform::TPdfFilePrinter {
public:
    TPaperPdf(QPageSize::PageSizeId paper, int32_t dpi) : Paper(paper), Dpi(dpi) {}
    bool DeviceMode(Platform::TDeviceMode& mode) override {
        mode.Layout = QPageLayout(QPageSize(Paper), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0),
                                  QPageLayout::Millimeter);
        mode.Resolution = Dpi;
        return true;
    }
    QPageSize::PageSizeId Paper;
    int32_t Dpi;
};

// A printer on the same paper whose bands go nowhere: DrawMap's share alone.
class TNullPrinter : public TPaperPdf {
public:
    using TPaperPdf::TPaperPdf;
    bool IsPdfFile() const override { return false; }
    std::unique_ptr<Platform::TPrintJob> Start(const Platform::TDeviceMode&, const QString&, const QString&,
                                               QString&) override {
        struct TJob : Platform::TPrintJob {
            bool StartPage() override { return true; }
            void DrawBand(const QImage&, const QRect&, const QRect&) override {}
            void SetClip(const QRect*) override {}
            bool EndPage() override { return true; }
            bool End() override { return true; }
            void Abort() override {}
        };
        return std::make_unique<TJob>();
    }
};

template <class P>
void UsePrinter(QPageSize::PageSizeId paper, int32_t dpi) {
    PrinterSys::FreePrinters();
    PrinterSys::EnumPrintersHook = [paper, dpi] {
        std::vector<std::unique_ptr<Platform::TPrinter>> v;
        v.push_back(std::make_unique<P>(paper, dpi));
        return v;
    };
    PrinterSys::GetPrinters();
}

// Prints the map once on one page whose lower left corner is the map's; the
// print rectangle (the map sheet unless given) clips the page.
bool PrintMap(TRenderDocument& d, LRect rect = LRect{0, 0, BenchRender::MapW, BenchRender::MapH},
              double mapScale = 10000, double printScale = 10000, bool onePage = true) {
    using namespace BenchRender;
    ScreenAreaHook = [] { return TScreenArea{QSize(ViewW, ViewH), QSize(ViewW, ViewH)}; };
    AntiAlias = false;
    TPrintState& s = PrintState();
    s.MapScale = mapScale;
    s.PrintScale = printScale;
    s.HorOverlap = s.VerOverlap = 0;
    s.PrintRect = rect;
    TExport exp(nullptr);
    PrintDlg::TJobDocument job;
    job.Document = &d;
    job.FileName = QStringLiteral("Bench.kmd");
    job.Export = &exp;
    PrintDlg::TPrintChoice choice;
    choice.PrinterIndex = 0;
    choice.OnePage = onePage;
    UserAbort = false;
    return PrintDlg::PrintAll(job, choice);
}

double PrintPeakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

void PrintA3(benchmark::State& state) {
    TMemoryRenderDocument& d = BenchRender::HundredThousandObjectMap();
    BenchRender::InstallStandInDrawers();
    const bool pdf = state.range(0) != 0;
    if (pdf)
        UsePrinter<TPaperPdf>(QPageSize::A3, 600);
    else
        UsePrinter<TNullPrinter>(QPageSize::A3, 600);
    PrinterSys::PdfFileName = QDir::temp().filePath(QStringLiteral("zelk_print_bench.pdf"));
    state.SetLabel(pdf ? "into a PDF file" : "DrawMap of the bands alone");
    for (auto _ : state)
        benchmark::DoNotOptimize(PrintMap(d));
    state.counters["bands"] = PrintState().PrintProgressCount;
    QFile::remove(PrinterSys::PdfFileName);
}

// Side by side in one run: 40 landscape A4 pages (8 across, 5 down, no
// overlap) at 600 dpi printed into a PDF file, and the compressed PDF export
// of the same area at the same scale (1:15,000 printed at 1:2,500), each
// timed on its own; the counter "ratio" is print / export (its median over
// the repetitions is the figure), "print_draw_s" the same pages drawn in
// bands for a printer that keeps nothing, once per map (what a system
// printer's job draws; the PDF file's pages are vectors). Argument "map" 0
// is the memory map with the stand-in drawers (which the bands do not take:
// the print draws on one thread), 1 the symbolised map file with the units'
// own drawers (the print's bands on every core), 2 the tiled forest map of
// 269,500 objects with the units' own drawers.
void PrintFortyA4PagesAgainstPdfExport(benchmark::State& state) {
    using namespace BenchRender;
    const bool file = state.range(0) != 0;
    static TKmd* kmds[3] = {};
    TKmd*& kmd = kmds[state.range(0)];
    if (file && !kmd) {
        const QString& name = state.range(0) == 2 ? BenchMaps::TiledForestMap() : BenchMaps::SymbolizedBenchMap();
        if (!OpenKmd(name, name, false, false, kmd, true))
            qFatal("cannot open the benchmark map");
    }
    std::unique_ptr<TKmdRenderDocument> mapFile;
    if (file) {
        SetCurrentKmd(kmd);
        mapFile = std::make_unique<TKmdRenderDocument>(*kmd);
    }
    TRenderDocument& d = file ? static_cast<TRenderDocument&>(*mapFile) : HundredThousandObjectMap();
    auto drawers = [file] {
        if (file)
            Redraw::ObjectDrawers = Redraw::TObjectDrawers();
        else
            InstallStandInDrawers();
    };
    drawers();
    UsePrinter<TPaperPdf>(QPageSize::A4, 600);
    PrinterSys::PdfFileName = QDir::temp().filePath(QStringLiteral("zelk_print_bench_40.pdf"));
    const QString exported = QDir::temp().filePath(QStringLiteral("zelk_print_bench_40_export.pdf"));
    // 8 x 297 by 5 x 210 mm of paper at six times the map's size.
    const LRect area{0, 0, 396 * MapUnitsPerMm, 175 * MapUnitsPerMm};
    double printS = 0, exportS = 0;
    // The same pages whose bands go nowhere, the drawing's share: once per
    // map (on the forest map it takes half a minute), not in every repetition.
    static double drawSOf[3] = {-1, -1, -1};
    double& drawS = drawSOf[state.range(0)];
    int32_t pages = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        if (drawS < 0) {
            state.PauseTiming();
            UsePrinter<TNullPrinter>(QPageSize::A4, 600);
            t.start();
            if (!PrintMap(d, area, 15000, 2500, false))
                state.SkipWithError("the print failed");
            drawS = t.nsecsElapsed() / 1e9;
            drawers();
            UsePrinter<TPaperPdf>(QPageSize::A4, 600);
            state.ResumeTiming();
        }
        t.start();
        if (!PrintMap(d, area, 15000, 2500, false))
            state.SkipWithError("the print failed");
        printS = t.nsecsElapsed() / 1e9;
        pages = PrintState().PagesAcross * PrintState().PagesDown;
        drawers();
        UserAbort = false;
        ExpPdf::TPdfJob job;
        job.Extent = area;
        job.FileName = exported;
        job.Compress = true;
        job.MapScale = 15000;
        job.OutputScale = 2500;
        t.restart();
        if (!ExpPdf::PrintPdfDocument(d, job))
            state.SkipWithError("the export failed");
        exportS = t.nsecsElapsed() / 1e9;
    }
    state.counters["pages"] = pages;
    state.counters["print_s"] = printS;
    state.counters["print_draw_s"] = drawS;
    state.counters["pdf_export_s"] = exportS;
    state.counters["ratio"] = exportS > 0 ? printS / exportS : 0;
    state.counters["print_MB"] = double(QFileInfo(PrinterSys::PdfFileName).size()) / 1e6;
    state.counters["export_MB"] = double(QFileInfo(exported).size()) / 1e6;
    state.SetLabel(state.range(0) == 2 ? "forest map" : file ? "map file" : "memory map");
    QFile::remove(PrinterSys::PdfFileName);
    QFile::remove(exported);
    Redraw::ObjectDrawers = Redraw::TObjectDrawers();
    if (file)
        SetCurrentKmd(nullptr);
}

// The whole tiled forest map of 269,500 objects (1000 x 800 mm) printed into
// a PDF file at the map's scale, on landscape A4 pages (16 of them) or on one
// A0 sheet, beside the compressed PDF export of the same area at the same
// scale; "ratio" is print / export, each timed on its own in one run.
void PrintWholeForestMapAgainstPdfExport(benchmark::State& state) {
    static TKmd* kmd = nullptr;
    if (!kmd && !OpenKmd(BenchMaps::TiledForestMap(), BenchMaps::TiledForestMap(), false, false, kmd, true))
        qFatal("cannot open the forest map");
    SetCurrentKmd(kmd);
    TKmdRenderDocument d(*kmd);
    Redraw::ObjectDrawers = Redraw::TObjectDrawers();
    const bool a0 = state.range(0) != 0;
    UsePrinter<TPaperPdf>(a0 ? QPageSize::A0 : QPageSize::A4, 600);
    PrinterSys::PdfFileName = QDir::temp().filePath(QStringLiteral("zelk_print_bench_forest.pdf"));
    const QString exported = QDir::temp().filePath(QStringLiteral("zelk_print_bench_forest_export.pdf"));
    const LRect area{0, 0, BenchMaps::ForestMapW, BenchMaps::ForestMapH};
    double printS = 0, exportS = 0;
    int32_t pages = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!PrintMap(d, area, 15000, 15000, a0))
            state.SkipWithError("the print failed");
        printS = t.nsecsElapsed() / 1e9;
        pages = PrintState().PagesAcross * PrintState().PagesDown;
        UserAbort = false;
        ExpPdf::TPdfJob job;
        job.Extent = area;
        job.FileName = exported;
        job.Compress = true;
        job.MapScale = job.OutputScale = 15000;
        t.restart();
        if (!ExpPdf::PrintPdfDocument(d, job))
            state.SkipWithError("the export failed");
        exportS = t.nsecsElapsed() / 1e9;
    }
    state.counters["pages"] = pages;
    state.counters["print_s"] = printS;
    state.counters["pdf_export_s"] = exportS;
    state.counters["ratio"] = exportS > 0 ? printS / exportS : 0;
    state.counters["print_MB"] = double(QFileInfo(PrinterSys::PdfFileName).size()) / 1e6;
    state.counters["export_MB"] = double(QFileInfo(exported).size()) / 1e6;
    state.SetLabel(a0 ? "one A0 sheet" : "A4 pages");
    QFile::remove(PrinterSys::PdfFileName);
    QFile::remove(exported);
    SetCurrentKmd(nullptr);
}

// Peak memory of one A4 or A0 page at 600 dpi into a PDF file; run each in a
// process of its own (--benchmark_filter) to compare them.
void PrintPaperMemory(benchmark::State& state) {
    TMemoryRenderDocument& d = BenchRender::HundredThousandObjectMap();
    BenchRender::InstallStandInDrawers();
    const bool a0 = state.range(0) != 0;
    UsePrinter<TPaperPdf>(a0 ? QPageSize::A0 : QPageSize::A4, 600);
    PrinterSys::PdfFileName = QDir::temp().filePath(QStringLiteral("zelk_print_bench_mem.pdf"));
    state.SetLabel(a0 ? "A0" : "A4");
    const double before = PrintPeakRssMb();
    // A rectangle larger than A0, so the whole page is drawn on either paper.
    const LRect all{0, 0, 1200 * MapUnitsPerMm, 900 * MapUnitsPerMm};
    for (auto _ : state)
        benchmark::DoNotOptimize(PrintMap(d, all));
    state.counters["bands"] = PrintState().PrintProgressCount;
    state.counters["peak_rss_MB"] = PrintPeakRssMb();
    state.counters["rss_growth_MB"] = PrintPeakRssMb() - before;
    QFile::remove(PrinterSys::PdfFileName);
}

}

BENCHMARK(PrintA3)
    ->ArgName("pdf")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(PrintFortyA4PagesAgainstPdfExport)
    ->ArgName("map")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(11);
BENCHMARK(PrintWholeForestMapAgainstPdfExport)
    ->ArgName("a0")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5);
BENCHMARK(PrintPaperMemory)
    ->ArgName("a0")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(1);
