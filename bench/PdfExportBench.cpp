// PdfExportBench.cpp — the render benchmark's 100,000-object map written as a
// compressed PDF of the whole sheet (400 × 300 mm at 1:15,000), against
// pdftoppm -r 150 turning that file into a picture; the size of the file
// against qpdf's level-9 recompression of it; the 1,000,000-object map the
// same way, with the peak memory the export adds to the open document.
// Argument 269500 of the comparison with gzip takes the tiled forest map
// (1000 × 800 mm, whole) drawn by the drawing units' own drawers.
#include <benchmark/benchmark.h>

#include <memory>
#include <sys/resource.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "RenderView.h"
#include "TiledForestMap.h"
#include "document/WorkState.h"
#include "exchange/ExpPdf.h"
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

// Side by side in one run: the compressed export, and gzip -6 of the same
// file written uncompressed (the content it deflates), each timed on its
// own; the counter "ratio" is export / gzip.
void PdfExportAgainstGzip(benchmark::State& state) {
    const int objects = int(state.range(0));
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
    double exportS = 0, gzipS = 0, plainS = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!Export(d, PdfOf(objects), objects))
            state.SkipWithError("the export failed");
        exportS = t.nsecsElapsed() / 1e9;
        state.PauseTiming();
        t.restart();
        Export(d, plain, objects, false);
        plainS = t.nsecsElapsed() / 1e9;
        state.ResumeTiming();
        t.restart();
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral("gzip"), {QStringLiteral("-6"), QStringLiteral("-c"), plain});
        p.waitForFinished(600000);
        gzipS = t.nsecsElapsed() / 1e9;
    }
    state.counters["export_s"] = exportS;
    state.counters["gzip6_s"] = gzipS;
    state.counters["uncompressed_export_s"] = plainS;
    state.counters["ratio"] = gzipS > 0 ? exportS / gzipS : 0;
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

}  // namespace

BENCHMARK(PdfExportAgainstGzip)->Arg(100000)->Arg(1000000)->Arg(PdfForestObjects)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(PdfExport)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(PdftoppmOfExport)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(SizeAgainstQpdf)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
