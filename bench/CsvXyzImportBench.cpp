// CsvXyzImportBench.cpp — a point list of 1,000,000 lines into point objects
// of a new map, beside ogr2ogr reading the same file into a GeoPackage
// (-f GPKG -oo X_POSSIBLE_NAMES=x -oo Y_POSSIBLE_NAMES=y). The goal: within
// 1.5 times ogr2ogr. The counter "rss_growth_mb" shows the resident memory
// the import added: the file is read as a stream, so it stays far below the
// file's size whatever that is (the map's index grows with the objects).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "exchange/ImportCsvAndXyzFiles.h"

namespace {

// Times the import of one generated point list into a fresh map and, for comparison, the
// conversion of the same list by an external tool. Both benchmarks get the list from CsvBenchFile,
// which writes it at most once per process and reuses one already in the temporary folder. The
// import side opens a map, makes it the current one, imports and takes the map down again in each
// iteration, with only the import and the flush on the clock.
constexpr int CsvBenchLines = 1000000;

const QString& CsvBenchFile() {
    static const QString name = [] {
        const QString f = QDir::tempPath() + QStringLiteral("/zelk_bench_points_1M_v1.csv");
        // A full list has 29 bytes a line, 29,000,006 with the header, so a size over 10,000,000
        // counts as present. A missing file has size 0 and is written.
        if (QFileInfo(f).size() > CsvBenchLines * 10)
            return f;
        QFile out(f);
        if (!out.open(QIODevice::WriteOnly))
            qFatal("cannot write the point list");
        QByteArray chunk = "x,y,z\n";
        for (int i = 0; i < CsvBenchLines; ++i) {
            // The points form a grid of 1000 x 1000: i = 2500 is column 500 of row 2, which gives
            // 500125.00,5995021.00,109.375.
            chunk += QByteArray::number(495000 + (i % 1000) * 10.25, 'f', 2) + ',' +
                     QByteArray::number(5995000 + (i / 1000) * 10.5, 'f', 2) + ',' +
                     QByteArray::number(100 + (i % 97) * 0.125, 'f', 3) + '\n';
            if (chunk.size() > (1 << 20)) {
                out.write(chunk);
                chunk.clear();
            }
        }
        out.write(chunk);
        return f;
    }();
    return name;
}

long CsvRssKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // The line reads like "VmRSS:   123456 kB": the label is cut off, the blanks trimmed, and the
    // first word is the number.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

void BM_CsvImport1M(benchmark::State& state) {
    const QString file = CsvBenchFile();
    ImportCsvAndXyzFiles::TSettings s;
    s.isFirstLineHeader = true;
    s.PointSymbolNumber = 101000;
    s.HeightField = 3;
    double growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString map = QDir::tempPath() + QStringLiteral("/zelk_bench_points.kmd");
        TKmd* kmd = nullptr;
        if (!WriteNewMapFile(map, false) || !OpenKmd(map, map, false, false, kmd, true))
            qFatal("cannot create the map");
        SetCurrentKmd(kmd);
        MapIsOpen = true;
        // The offset lies amid the points, so they stay within about 5.5 km of it on both axes.
        TScaleAndCooSystem& cs = *kmd->ScaleCs;
        cs.MapScale = 10000;
        cs.GridZone = 2032;
        cs.IsRealWorldCord = true;
        cs.RealWorldOfsX = 500000;
        cs.RealWorldOfsY = 6000000;
        // Read after the map is open, so that only what the import adds is counted.
        const long before = CsvRssKb();
        state.ResumeTiming();
        ImportCsvAndXyzFiles::TCounts counts;
        if (!ImportCsvAndXyzFiles::ImportFile(file, s, QLatin1Char(','), counts) || counts.iPointUsed != CsvBenchLines)
            state.SkipWithError("the import did not take every line");
        // Inside the measured time, so that work still pending after the import is paid for too.
        kmd->FlushWork();
        state.PauseTiming();
        // Taken while the map is still open; after the release its objects and index would be
        // missing from the figure.
        growth = (CsvRssKb() - before) / 1024.0;
        SetCurrentKmd(nullptr);
        MapIsOpen = false;
        ReleaseMap(kmd);
        QFile::remove(map);
        state.ResumeTiming();
    }
    state.counters["rss_growth_mb"] = growth;
    state.counters["file_mb"] = QFileInfo(file).size() / 1048576.0;
}
BENCHMARK(BM_CsvImport1M)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_Ogr2ogrCsvToGpkg1M(benchmark::State& state) {
    if (QStandardPaths::findExecutable(QStringLiteral("ogr2ogr")).isEmpty()) {
        state.SkipWithError("ogr2ogr (gdal-bin) is not installed");
        return;
    }
    const QString file = CsvBenchFile();
    const QString out = QDir::tempPath() + QStringLiteral("/zelk_bench_points.gpkg");
    for (auto _ : state) {
        QFile::remove(out);
        // The call waits for the tool to end, so real time covers its start-up as well. Its CPU
        // time belongs to another process: compare real times.
        QProcess::execute(QStringLiteral("ogr2ogr"), {QStringLiteral("-f"), QStringLiteral("GPKG"), out, file,
                                                      QStringLiteral("-oo"), QStringLiteral("X_POSSIBLE_NAMES=x"),
                                                      QStringLiteral("-oo"), QStringLiteral("Y_POSSIBLE_NAMES=y")});
    }
    QFile::remove(out);
}
BENCHMARK(BM_Ogr2ogrCsvToGpkg1M)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
