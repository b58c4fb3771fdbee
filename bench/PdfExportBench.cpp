// PdfExportBench.cpp — the render benchmark's 100,000-object map written as a
// compressed PDF of the whole sheet (400 × 300 mm at 1:15,000), against
// pdftoppm -r 150 turning that file into a picture; the size of the file
// against qpdf's level-9 recompression of it; the 1,000,000-object map the
// same way, with the peak memory the export adds to the open document.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "RenderView.h"
#include "document/WorkState.h"
#include "exchange/ExpPdf.h"

namespace {

using namespace BenchRender;

double PeakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

QString PdfOf(int objects) {
    return QDir::tempPath() + QStringLiteral("/zelk_bench_pdf_%1.pdf").arg(objects);
}

bool Export(TMemoryRenderDocument& d, const QString& file) {
    InstallStandInDrawers();
    UserAbort = false;
    ExpPdf::TPdfJob job;
    job.Extent = LRect{0, 0, MapW, MapH};
    job.FileName = file;
    job.Compress = true;
    job.MapScale = job.OutputScale = 15000;
    return ExpPdf::PrintPdfDocument(d, job);
}

void PdfExport(benchmark::State& state) {
    const int objects = int(state.range(0));
    TMemoryRenderDocument& d = objects > 100000 ? MillionObjectMap() : HundredThousandObjectMap();
    const double before = PeakRssMb();
    for (auto _ : state)
        if (!Export(d, PdfOf(objects)))
            state.SkipWithError("the export failed");
    state.counters["MB"] = double(QFileInfo(PdfOf(objects)).size()) / 1e6;
    state.counters["peak_rss_added_MB"] = PeakRssMb() - before;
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

}  // namespace

BENCHMARK(PdfExport)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(PdftoppmOfExport)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(SizeAgainstQpdf)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
