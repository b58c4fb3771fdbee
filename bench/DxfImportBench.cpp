// The DXF import on a large drawing: 1,000,000 entities (polylines, lines,
// arcs, texts) and 10,000 inserts of ten blocks, about 200 MB written by our
// own writer below, imported into a new map beside ogrinfo reading every
// feature of the same file. Peak memory: run the import alone under
// /usr/bin/time -v (bench_DxfImportBench --benchmark_filter=BM_DxfImport) and
// subtract the program's own (--benchmark_filter=none).
#include <benchmark/benchmark.h>

#include <cmath>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "exchange/ImpDxf.h"

namespace {

// Compares the program's DXF import with ogrinfo on one large generated drawing. DxbFile produces
// the drawing through TDxbWriter, or reuses the one already on disk, and hands both benchmarks the
// same path. The import runs inside this process into a new map for each iteration, with just the
// import call on the clock; ogrinfo runs as a child process whose start is timed as well.
constexpr int DxbEntities = 1000000;
constexpr int DxbInserts = 10000;

// A fixed folder in the system's temporary directory, so the drawing outlives the process. DxbFile
// accepts an existing file by its size alone, so a change to what it writes needs a new folder
// name here.
QString DxbFolder() { return QDir::tempPath() + QStringLiteral("/zelk_bench_dxf_v2"); }

// Writes DXF as pairs of a group code line and a value line, collected in memory to avoid a file
// write for each pair. There is no destructor that writes the rest, so the user must end with
// Flush(true) while the file is still open.
class TDxbWriter {
public:
    explicit TDxbWriter(QFile& f) : F(f) {}
    // The code is padded to three places: Pair(0, "LINE") gives two blanks and 0 on one line, then
    // LINE on the next.
    void Pair(int code, const char* v) {
        B += QByteArray::number(code).rightJustified(3, ' ');
        B += "\r\n";
        B += v;
        B += "\r\n";
        Flush();
    }
    // Three decimals, so 600000 becomes 600000.000. Zero has to be passed as 0.0: a plain 0 would
    // fit the text overload as a null pointer just as well, and the call would not compile.
    void Pair(int code, double v) { Pair(code, QByteArray::number(v, 'f', 3).constData()); }
    // x, y and z take codes ten apart: 10, 20, 30 for a first point, and 11, 21, 31 with at = 11
    // for the end of a line.
    void Xy(double x, double y, int at = 10) {
        Pair(at, x);
        Pair(at + 10, y);
        Pair(at + 20, 0.0);
    }
    void Flush(bool all = false) {
        // Writes once more than 1 MiB has collected; all forces out a smaller rest.
        if (all || B.size() > (1 << 20)) {
            F.write(B);
            B.clear();
        }
    }

private:
    QFile& F;
    QByteArray B;
};

// Entities on a 10 km square in metres, 20 layers; made once and kept.
const QString& DxbFile() {
    static const QString file = [] {
        const QString dir = DxbFolder();
        const QString name = dir + QStringLiteral("/drawing.dxf");
        // A missing file has size 0 and a partial one below this limit is refused; both are
        // written from the start.
        if (QFileInfo(name).size() > 150LL * 1000 * 1000)
            return name;
        QDir().mkpath(dir);
        QFile f(name);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write the benchmark drawing");
        TDxbWriter w(f);
        w.Pair(0, "SECTION");
        w.Pair(2, "HEADER");
        w.Pair(9, "$ACADVER");
        w.Pair(1, "AC1015");
        w.Pair(9, "$EXTMIN");
        w.Xy(600000, 200000);
        w.Pair(9, "$EXTMAX");
        w.Xy(610000, 210000);
        w.Pair(0, "ENDSEC");
        w.Pair(0, "SECTION");
        w.Pair(2, "BLOCKS");
        // Blocks B0 to B9 have the same content: five upright lines, 5 m long and 1 m apart.
        for (int b = 0; b < 10; ++b) {
            w.Pair(0, "BLOCK");
            w.Pair(8, "0");
            w.Pair(2, QByteArray("B") .append(QByteArray::number(b)).constData());
            w.Pair(70, 0.0);
            w.Xy(0, 0);
            for (int e = 0; e < 5; ++e) {
                w.Pair(0, "LINE");
                w.Pair(8, "Blocks");
                w.Xy(e, 0);
                w.Xy(e, 5, 11);
            }
            w.Pair(0, "ENDBLK");
        }
        w.Pair(0, "ENDSEC");
        w.Pair(0, "SECTION");
        w.Pair(2, "ENTITIES");
        char layer[16];
        for (int k = 0; k < DxbEntities; ++k) {
            // A grid of 1000 by 1000 places, 10 m apart, filled row by row. The integer division
            // gives the row: k = 12345 lies at 603450 / 200120.
            const double x = 600000 + (k % 1000) * 10.0, y = 200000 + (k / 1000) * 10.0;
            std::snprintf(layer, sizeof layer, "Layer%d", k % 20);
            // The last digit of k picks the type, which gives 400,000 polylines, 300,000 lines,
            // 200,000 arcs and 100,000 texts.
            switch (k % 10) {
            case 0: case 1: case 2: case 3:
                w.Pair(0, "LWPOLYLINE");
                w.Pair(8, layer);
                w.Pair(90, 8.0);
                w.Pair(70, 0.0);
                for (int v = 0; v < 8; ++v) {
                    w.Pair(10, x + v * 0.7);
                    w.Pair(20, y + (v % 3) * 0.9);
                    // A bulge belongs to the vertex written just before it, so it bends the
                    // segment from vertex 4 to vertex 5. It is the tangent of a quarter of the
                    // arc's angle: 0.4 makes about 87 degrees.
                    if (v == 4)
                        w.Pair(42, 0.4);
                }
                break;
            case 4: case 5: case 6:
                w.Pair(0, "LINE");
                w.Pair(8, layer);
                w.Xy(x, y);
                w.Xy(x + 8, y + 3, 11);
                break;
            case 7: case 8:
                w.Pair(0, "ARC");
                w.Pair(8, layer);
                w.Xy(x, y);
                w.Pair(40, 4.0);
                // Start and end angle in degrees, counter-clockwise, so the arc spans 240 degrees.
                w.Pair(50, 10.0);
                w.Pair(51, 250.0);
                break;
            default:
                w.Pair(0, "TEXT");
                w.Pair(8, layer);
                w.Xy(x, y);
                w.Pair(40, 2.0);
                w.Pair(1, "Label");
                w.Pair(50, 30.0);
                break;
            }
            // 1,000,000 / 10,000 = 100, so an insert follows each hundredth entity, starting with
            // k = 0.
            if (k % (DxbEntities / DxbInserts) == 0) {
                w.Pair(0, "INSERT");
                w.Pair(8, "Blocks");
                w.Pair(2, QByteArray("B").append(QByteArray::number(k % 10)).constData());
                w.Xy(x + 2, y + 2);
            }
        }
        w.Pair(0, "ENDSEC");
        w.Pair(0, "EOF");
        // Writes what is left in the buffer; without it the end of the drawing, including EOF,
        // would be lost.
        w.Flush(true);
        return name;
    }();
    return file;
}

void BM_DxfImport(benchmark::State& state) {
    const QString dxf = DxbFile();
    state.counters["MB"] = double(QFileInfo(dxf).size()) / 1e6;
    ImpDxf::TPlacement placement;
    // The middle of the 10 km square: halfway between 600000 and 610000, and between 200000 and
    // 210000.
    placement.OffsetX = 605000;
    placement.OffsetY = 205000;
    placement.Factor = 10;   // GIS metres at 1:10,000
    for (auto _ : state) {
        // Creating and opening the map stay out of the time, as does releasing it below.
        state.PauseTiming();
        const QString name = DxbFolder() + QStringLiteral("/import.kmd");
        QFile::remove(name);
        TKmd* kmd = nullptr;
        if (!WriteNewMapFile(name, false) || !OpenKmd(name, name, false, false, kmd, true))
            qFatal("cannot create the benchmark map");
        SetCurrentKmd(kmd);
        // Has to agree with placement.Factor, which is worked out for this scale.
        kmd->ScaleCs->MapScale = 10000;
        state.ResumeTiming();
        ImpDxf::ImportDxfFile(dxf, *kmd, placement, ImpDxf::TTextOptions{});
        state.PauseTiming();
        // The count is read before the map is released, and the current map is unset first so that
        // it does not point to a released one.
        state.counters["objects"] = double(kmd->nIndex);
        SetCurrentKmd(nullptr);
        ReleaseMap(kmd);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DxfImport)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_OgrinfoReadsTheSameDrawing(benchmark::State& state) {
    const QString dxf = DxbFile();
    for (auto _ : state) {
        QProcess p;
        // ogrinfo prints each feature it reads; the text is thrown away, so no time goes into
        // passing it to this process.
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral("ogrinfo"), {QStringLiteral("-al"), QStringLiteral("-q"), dxf});
        // waitForFinished also returns false when the program could not be started, so a missing
        // ogrinfo is reported here too.
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            state.SkipWithError("ogrinfo failed");
    }
}
BENCHMARK(BM_OgrinfoReadsTheSameDrawing)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
