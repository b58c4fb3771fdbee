// The PDF import on a large page: 500,000 CMYK paths (strokes, fills and
// curves in 20 colours), written by our own writer below with a Flate
// content stream, imported into a new map beside mutool trace walking every
// painting operator of the same page.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "document/Kmd.h"
#include "exchange/ImpMisc.h"
#include "exchange/ImpPdf.h"
#include "foundation/StringX.h"
#include "platform/PlatformMessages.h"

#include <zlib.h>

namespace {

// Generates a large one-page PDF, keeps it in a temporary folder, and times ImpPdf::ImportPdf on
// it next to an external mutool process reading the same file. PdbContent writes the painting
// operators, and PdbFile compresses them and wraps them in a minimal PDF. Both benchmarks call
// PdbFile before their loops, so generating the page is not part of the timing.
constexpr int PdbPaths = 500000;

QString PdbFolder() { return QDir::tempPath() + QStringLiteral("/zelk_bench_pdf_v1"); }

QByteArray PdbContent() {
    QByteArray c;
    // Reserves 40 MiB up front so that half a million appends need not keep regrowing the buffer.
    c.reserve(40 << 20);
    char buf[256];
    for (int k = 0; k < PdbPaths; ++k) {
        // Lays the paths on a grid of 700 columns; the integer division gives the row. Path 1401
        // is in column 1, row 2, at x 10.8 and y 12.2. The last row is 714, at y 795.4, well
        // inside the page.
        const double x = (k % 700) * 0.8 + 10, y = (k / 700) * 1.1 + 10;
        const int col = k % 20;
        // Of every 40 paths, 20 are stroked lines, 14 filled rectangles and 6 curves, which makes
        // 250,000, 175,000 and 75,000 in all.
        if (k % 40 < 20) {
            std::snprintf(buf, sizeof buf, "%.2f 0 %.2f 0.1 K 0.3 w %.2f %.2f m %.2f %.2f l %.2f %.2f l S\n",
                          col / 20.0, 1 - col / 20.0, x, y, x + 0.5, y + 0.6, x + 0.7, y);
        } else if (k % 40 < 34) {
            std::snprintf(buf, sizeof buf, "0 %.2f 0.5 0 k %.2f %.2f 0.6 0.8 re f\n", col / 20.0, x, y);
        } else {
            std::snprintf(buf, sizeof buf, "0 0 0 %.2f K %.2f %.2f m %.2f %.2f %.2f %.2f %.2f %.2f c S\n", col / 20.0,
                          x, y, x + 0.2, y + 0.8, x + 0.5, y + 0.8, x + 0.7, y);
        }
        c += buf;
    }
    return c;
}

// One page of A0 size, its content compressed; made once and kept.
const QString& PdbFile() {
    static const QString file = [] {
        const QString dir = PdbFolder();
        const QString name = dir + QStringLiteral("/page.pdf");
        // A file over 1,000,000 bytes counts as a finished page from an earlier run and is reused.
        // After changing PdbContent, delete it or change the folder name, or the old page is still
        // measured.
        if (QFileInfo(name).size() > 1000000)
            return name;
        QDir().mkpath(dir);
        const QByteArray content = PdbContent();
        // compress2 takes the buffer's capacity in n and puts the real compressed size back there.
        // The truncate below relies on that, so that the stream and its Length entry agree.
        uLongf n = compressBound(uLong(content.size()));
        QByteArray z(qsizetype(n), '\0');
        compress2(reinterpret_cast<Bytef*>(z.data()), &n, reinterpret_cast<const Bytef*>(content.constData()),
                  uLong(content.size()), 6);
        z.truncate(qsizetype(n));
        // Position matters: the entry at index i becomes object i + 1, and the references such as
        // 2 0 R are written by hand to match.
        QList<QByteArray> objs = {
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 2384 3370] /Contents 4 0 R /Resources << >> >>",
            "<< /Length " + QByteArray::number(z.size()) + " /Filter /FlateDecode >>\nstream\n" + z + "\nendstream",
        };
        QByteArray out = "%PDF-1.4\n";
        QList<qsizetype> offsets;
        for (int i = 0; i < objs.size(); ++i) {
            // The offset is taken before the object is appended, because the cross-reference table
            // needs the byte where the object starts.
            offsets << out.size();
            out += QByteArray::number(i + 1) + " 0 obj\n" + objs[i] + "\nendobj\n";
        }
        const qsizetype xref = out.size();
        // Four objects plus the free entry 0 give a count of 5. Each entry must be exactly 20
        // bytes, so the zero padding and the space before the newline have to stay.
        out += "xref\n0 " + QByteArray::number(objs.size() + 1) + "\n0000000000 65535 f \n";
        for (qsizetype o : offsets)
            out += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
        out += "trailer\n<< /Size " + QByteArray::number(objs.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
               + QByteArray::number(xref) + "\n%%EOF\n";
        QFile f(name);
        if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size())
            qFatal("cannot write the benchmark page");
        return name;
    }();
    return file;
}

void BM_PdfImport(benchmark::State& state) {
    const QString pdf = PdbFile();
    state.counters["MB"] = double(QFileInfo(pdf).size()) / 1e6;
    // Answers any message box with OK, so the import cannot stop to wait for a user.
    Platform::SetMessageBoxAnswerer([](const Platform::TMessageBoxRequest&) { return Platform::IDOK; });
    for (auto _ : state) {
        state.PauseTiming();
        const QString name = PdbFolder() + QStringLiteral("/import.kmd");
        // Each repetition starts from an empty map; objects from an earlier import would otherwise
        // distort the time and the object count.
        QFile::remove(name);
        QFile::remove(PdbFolder() + QStringLiteral("/import.kmdCrt"));
        TKmd* kmd = nullptr;
        if (!WriteNewMapFile(name, false) || !OpenKmd(name, name, false, false, kmd, true))
            qFatal("cannot create the benchmark map");
        SetCurrentKmd(kmd);
        state.ResumeTiming();
        ImpPdf::ImportPdf(pdf);
        state.PauseTiming();
        state.counters["objects"] = double(kmd->nIndex);
        // Clears the current map before releasing it, so the global does not keep pointing at a
        // released map.
        SetCurrentKmd(nullptr);
        ReleaseMap(kmd);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PdfImport)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_MutoolTracesTheSamePage(benchmark::State& state) {
    const QString pdf = PdbFile();
    for (auto _ : state) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral("mutool"), {QStringLiteral("trace"), pdf});
        // The -1 waits without a time limit. A mutool that cannot be started also ends up here, as
        // waitForFinished then returns false.
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            state.SkipWithError("mutool trace failed");
    }
}
BENCHMARK(BM_MutoolTracesTheSamePage)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
