// PdfExportBench.cpp — the render benchmark's 100,000-object map written as a
// compressed PDF of the whole sheet (400 × 300 mm at 1:15,000), against
// pdftoppm -r 150 turning that file into a picture; the size of the file
// against qpdf's level-9 recompression of it; the 1,000,000-object map the
// same way, with the peak memory the export adds to the open document.
// Argument 269500 of the comparison with gzip takes the tiled forest map
// (1000 × 800 mm, whole) drawn by the drawing units' own drawers; the
// loaded case runs it five times beside one busy process per usable core:
//   taskset -c 2-14 bench_PdfExportBench --benchmark_filter=UnderLoad
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>
#include <sys/resource.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "BusyLoad.h"
#include "RenderView.h"
#include "TiledForestMap.h"
#include "document/WorkState.h"
#include "exchange/ExpPdf.h"
#include "platform/PlatformCores.h"
#include "render/KmdRenderDocument.h"
#include "render/Redraw.h"

namespace {

using namespace BenchRender;

double PdfExportPeakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

QString PdfOf(int objects) {
    return QDir::tempPath() + QStringLiteral("/zelk_bench_pdf_%1.pdf").arg(objects);
}

constexpr int PdfForestObjects = int(BenchMaps::ForestMapObjects);

TKmd* PdfForestMap() {
    static TKmd* kmd = [] {
        TKmd* k = nullptr;
        const QString& name = BenchMaps::TiledForestMap();
        if (!OpenKmd(name, name, false, false, k, true))
            qFatal("cannot open the forest map");
        return k;
    }();
    return kmd;
}

// The map's drawers: the stand-ins for the memory maps, the units' own for
// the forest map.
void PdfInstallDrawers(int objects) {
    if (objects == PdfForestObjects)
        Redraw::ObjectDrawers = Redraw::TObjectDrawers();
    else
        InstallStandInDrawers();
}

bool Export(TRenderDocument& d, const QString& file, int objects = 0, bool compress = true) {
    PdfInstallDrawers(objects);
    UserAbort = false;
    ExpPdf::TPdfJob job;
    job.Extent = objects == PdfForestObjects ? LRect{0, 0, BenchMaps::ForestMapW, BenchMaps::ForestMapH}
                                          : LRect{0, 0, MapW, MapH};
    job.FileName = file;
    job.Compress = compress;
    job.MapScale = job.OutputScale = 15000;
    return ExpPdf::PrintPdfDocument(d, job);
}

void PdfExport(benchmark::State& state) {
    const int objects = int(state.range(0));
    TMemoryRenderDocument& d = objects > 100000 ? MillionObjectMap() : HundredThousandObjectMap();
    const double before = PdfExportPeakRssMb();
    for (auto _ : state)
        if (!Export(d, PdfOf(objects)))
            state.SkipWithError("the export failed");
    state.counters["MB"] = double(QFileInfo(PdfOf(objects)).size()) / 1e6;
    state.counters["peak_rss_added_MB"] = PdfExportPeakRssMb() - before;
    state.SetLabel(objects > 100000 ? "1,000,000 objects" : "100,000 objects");
}

// pdftoppm -r 150 of the file the export wrote (run PdfExport first).
void PdftoppmOfExport(benchmark::State& state) {
    const QString file = PdfOf(int(state.range(0)));
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty() || !QFileInfo::exists(file)) {
        state.SkipWithError("pdftoppm or the exported file is missing");
        return;
    }
    const QString out = QDir::tempPath() + QStringLiteral("/zelk_bench_pdf_ppm");
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"),
                                             QStringLiteral("-singlefile"), file, out});
        if (!p.waitForFinished(600000) || p.exitCode() != 0)
            state.SkipWithError("pdftoppm failed");
    }
    QFile::remove(out + QStringLiteral(".png"));
}

// The file's size against qpdf's best recompression of the same streams.
void SizeAgainstQpdf(benchmark::State& state) {
    const QString file = PdfOf(int(state.range(0)));
    if (QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty() || !QFileInfo::exists(file)) {
        state.SkipWithError("qpdf or the exported file is missing");
        return;
    }
    const QString out = QDir::tempPath() + QStringLiteral("/zelk_bench_pdf_qpdf.pdf");
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral("qpdf"), {QStringLiteral("--recompress-flate"), QStringLiteral("--compression-level=9"),
                                         file, out});
        p.waitForFinished(600000);
    }
    state.counters["ratio"] = double(QFileInfo(file).size()) / double(std::max<qint64>(1, QFileInfo(out).size()));
    QFile::remove(out);
}

// The process's CPU time over every thread, and its waited children's.
double PdfSelfCpuS() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

double PdfChildrenCpuS() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double PdfMedian(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Side by side in one run: the compressed export, and gzip -6 of the same
// file written uncompressed (the content it deflates), each timed on its
// own, beside `busy` spinning processes of our own that both meet; the
// counter "ratio" is export / gzip of wall time, export_cpu_s the CPU time
// of the export's threads, gzip6_cpu_s gzip's; with several iterations each
// counter is the median of them.
void ExportAgainstGzip(benchmark::State& state, int objects, int busy) {
    if (QStandardPaths::findExecutable(QStringLiteral("gzip")).isEmpty()) {
        state.SkipWithError("gzip is missing");
        return;
    }
    std::unique_ptr<TKmdRenderDocument> forest;
    if (objects == PdfForestObjects) {
        SetCurrentKmd(PdfForestMap());
        forest = std::make_unique<TKmdRenderDocument>(*PdfForestMap());
    }
    TRenderDocument& d = forest                 ? static_cast<TRenderDocument&>(*forest)
                         : objects > 100000 ? MillionObjectMap()
                                            : HundredThousandObjectMap();
    const QString plain = QDir::tempPath() + QStringLiteral("/zelk_bench_pdf_plain.pdf");
    std::vector<double> exportS, exportCpuS, gzipS, gzipCpuS, plainS, ratio;
    state.counters["load_avg"] = BenchLoad::LoadAverage();
    const std::vector<pid_t> spinning = BenchLoad::StartBusy(busy, 3600);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const double cpu = PdfSelfCpuS();
        if (!Export(d, PdfOf(objects), objects))
            state.SkipWithError("the export failed");
        exportS.push_back(t.nsecsElapsed() / 1e9);
        exportCpuS.push_back(PdfSelfCpuS() - cpu);
        state.PauseTiming();
        t.restart();
        Export(d, plain, objects, false);
        plainS.push_back(t.nsecsElapsed() / 1e9);
        state.ResumeTiming();
        const double children = PdfChildrenCpuS();
        t.restart();
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral("gzip"), {QStringLiteral("-6"), QStringLiteral("-c"), plain});
        p.waitForFinished(600000);
        gzipS.push_back(t.nsecsElapsed() / 1e9);
        gzipCpuS.push_back(PdfChildrenCpuS() - children);
        ratio.push_back(gzipS.back() > 0 ? exportS.back() / gzipS.back() : 0);
    }
    BenchLoad::StopBusy(spinning);
    state.counters["busy"] = busy;
    state.counters["export_s"] = PdfMedian(exportS);
    state.counters["export_cpu_s"] = PdfMedian(exportCpuS);
    state.counters["gzip6_s"] = PdfMedian(gzipS);
    state.counters["gzip6_cpu_s"] = PdfMedian(gzipCpuS);
    state.counters["uncompressed_export_s"] = PdfMedian(plainS);
    state.counters["ratio"] = PdfMedian(ratio);
    state.counters["plain_MB"] = double(QFileInfo(plain).size()) / 1e6;
    state.counters["MB"] = double(QFileInfo(PdfOf(objects)).size()) / 1e6;
    if (forest) {
        state.SetLabel("forest map");
        Redraw::ObjectDrawers = Redraw::TObjectDrawers();
        forest.reset();
        SetCurrentKmd(nullptr);
    }
    if (!qEnvironmentVariableIsSet("ZELK_BENCH_KEEP_PLAIN_PDF"))
        QFile::remove(plain);
}

void PdfExportAgainstGzip(benchmark::State& state) { ExportAgainstGzip(state, int(state.range(0)), 0); }

// state.range(1): busy processes, one per usable core.
void PdfExportAgainstGzipUnderLoad(benchmark::State& state) {
    ExportAgainstGzip(state, int(state.range(0)), int(state.range(1)));
}

}  // namespace

BENCHMARK(PdfExportAgainstGzip)->Arg(100000)->Arg(1000000)->Arg(PdfForestObjects)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(PdfExportAgainstGzipUnderLoad)
    ->ArgNames({"objects", "load"})
    ->Apply([](benchmark::internal::Benchmark* b) { b->Args({PdfForestObjects, int64_t(Platform::UsableCores())}); })
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(PdfExport)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(PdftoppmOfExport)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(SizeAgainstQpdf)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
