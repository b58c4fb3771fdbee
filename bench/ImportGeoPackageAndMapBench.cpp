// ImportGeoPackageAndMapBench.cpp — the GeoPackage import of 10 tables of
// 100,000 features (made by ogr2ogr once, kept in the temporary folder),
// listed and imported, beside 20 copies of the file by cp and one ogrinfo
// -al -q over it; and the import of a map of 300,000 objects and 700 symbols
// beside opening that map.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/XmlScriptLog.h"
#include "exchange/GeoPackage.h"
#include "exchange/GeoPackageSys.h"
#include "exchange/ImpZelkMap.h"
#include "symbols/Config.h"
#include "symbols/Symbols.h"

namespace {

// Times two imports, each beside a yardstick that reads the same data. BenchGpkg and BenchSource
// make the input files once and leave them in the temporary folder, where later runs find them
// again. Each file is built under another name and renamed at the end, so an interrupted build is
// not taken for a finished one. An empty name from either means failure, and the benchmark is then
// skipped with an error. The imports go into a TEmptyMap created for each iteration, so creating
// and releasing that map is part of the measured time.
constexpr int Tables = 10;
constexpr int Features = 100000;

bool Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // Waits without a time limit and gives false when the program cannot be started. The exit
    // status is tested before the code, which has a meaning only after a normal exit.
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

const QString& BenchGpkg() {
    static const QString name = [] {
        const QString file = QDir::tempPath() + QStringLiteral("/zelk_bench_gpkg_10x100k_v1.gpkg");
        // A missing file has size 0, so this one test covers both a missing and an incomplete
        // file.
        if (QFileInfo(file).size() > 10'000'000)
            return file;
        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("lines.csv"));
        QFile f(csv);
        if (!f.open(QIODevice::WriteOnly))
            return QString();
        QTextStream out(&f);
        out << "WKT,objekttyp\n";
        for (int i = 0; i < Features; ++i) {
            const double x = 500000 + (i % 1000) * 10.0, y = 6500000 + (i / 1000) * 10.0;
            out << "\"LINESTRING (" << x << ' ' << y << ',' << x + 3 << ' ' << y + 4 << ',' << x + 6 << ' ' << y
                << ',' << x + 9 << ' ' << y + 4 << ")\",type" << i % 20 << '\n';
        }
        // The CSV must be complete on disk before ogr2ogr reads it.
        f.close();
        const QString part = file + QStringLiteral(".new");
        QFile::remove(part);
        for (int t = 0; t < Tables; ++t) {
            QStringList args = {QStringLiteral("-f"), QStringLiteral("GPKG"), part, csv, QStringLiteral("-nln"),
                                QStringLiteral("t%1").arg(t), QStringLiteral("-a_srs"), QStringLiteral("EPSG:3006"),
                                QStringLiteral("-oo"), QStringLiteral("GEOM_POSSIBLE_NAMES=WKT"),
                                QStringLiteral("-oo"), QStringLiteral("KEEP_GEOM_COLUMNS=NO")};
            // The first call creates the file; t1 to t9 are added to it, which ogr2ogr does only
            // with -update.
            if (t > 0)
                args.prepend(QStringLiteral("-update"));
            if (!Run(QStringLiteral("ogr2ogr"), args))
                return QString();
        }
        // QFile::rename does not replace an existing file, so a rejected older one has to go
        // first.
        QFile::remove(file);
        return QFile::rename(part, file) ? file : QString();
    }();
    return name;
}

// An empty map, current, for one run.
struct TEmptyMap {
    // Members are destroyed after the destructor's body, so the map is released before its folder
    // is deleted.
    QTemporaryDir Dir;
    TKmd* Kmd = nullptr;
    TEmptyMap() {
        const QString name = Dir.filePath(QStringLiteral("bench.kmd"));
        // When either step fails, the globals stay untouched.
        if (WriteNewMapFile(name, false) && OpenKmd(name, name, false, false, Kmd, true)) {
            SetCurrentKmd(Kmd);
            MapIsOpen = true;
            Kmd->ScaleCs->MapScale = 10000;
            Kmd->ScaleCs->SaveDataInParameterStrings();
        }
    }
    ~TEmptyMap() {
        // The global pointer is cleared before the release, so it does not point to a map that is
        // gone.
        SetCurrentKmd(nullptr);
        MapIsOpen = false;
        if (Kmd)
            ReleaseMap(Kmd);
    }
};

void BM_GpkgListAndImport(benchmark::State& state) {
    const QString file = BenchGpkg();
    if (file.isEmpty()) {
        state.SkipWithError("ogr2ogr could not make the file");
        return;
    }
    for (auto _ : state) {
        // A new map for each iteration keeps the objects of one import from adding to the next.
        TEmptyMap map;
        std::vector<TGeoPackageDataset> sets;
        GeoPackageSys::GetDatsets(file, sets);
        int64_t objects = 0;
        // The limits and the reference system of each import are those the listing found for that
        // table; the counter adds up the objects of all tables.
        for (const TGeoPackageDataset& d : sets) {
            TGeoPackageImport r;
            r.GpkgFilename = file;
            r.TableName = d.TableName;
            r.EastingMin = d.EastingMin, r.EastingMax = d.EastingMax;
            r.NorthingMin = d.NorthingMin, r.NorthingMax = d.NorthingMax;
            r.SrsId = d.SrsId;
            // This is the column written to the CSV, with the twenty values type0 to type19.
            r.Layer = QStringLiteral("objekttyp");
            GeoPackage::Command(r);
            objects += r.ObjectsImported;
        }
        state.counters["objects"] = double(objects);
    }
}
BENCHMARK(BM_GpkgListAndImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

// The yardstick: the file copied 20 times by cp, then read whole by ogrinfo.
void BM_GpkgCopiesAndOgrinfo(benchmark::State& state) {
    const QString file = BenchGpkg();
    if (file.isEmpty()) {
        state.SkipWithError("ogr2ogr could not make the file");
        return;
    }
    for (auto _ : state) {
        // The copies exist side by side until the iteration ends, so the temporary folder needs
        // room for twenty times the file; deleting them is timed too.
        QTemporaryDir dir;
        for (int i = 0; i < 2 * Tables; ++i)
            Run(QStringLiteral("cp"), {file, dir.filePath(QStringLiteral("copy%1.gpkg").arg(i))});
        Run(QStringLiteral("ogrinfo"), {QStringLiteral("-al"), QStringLiteral("-q"), file});
    }
}
BENCHMARK(BM_GpkgCopiesAndOgrinfo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

// A map of 300,000 lines over 700 symbols.
const QString& BenchSource() {
    static const QString name = [] {
        const QString file = QDir::tempPath() + QStringLiteral("/zelk_bench_300k_700sym_v1.kmd");
        if (QFileInfo(file).size() > 300000 * 56)
            return file;
        const QString part = file + QStringLiteral(".new.kmd");
        QFile::remove(part);
        TKmd* kmd = nullptr;
        if (!WriteNewMapFile(part, false) || !OpenKmd(part, part, false, false, kmd, true))
            return QString();
        SetCurrentKmd(kmd);
        for (int s = 0; s < 700; ++s) {
            PBaseSym sm = NewSymbolRecord(stLineSym);
            // The numbers run from 101000 to 800000 in steps of 1000; the objects below compute
            // theirs by the same rule and so refer to an existing symbol.
            sm->SymNum = (101 + s) * 1000;
            Symbols::CheckSymbol(sm);
            Symbols::AppendSymbol(kmd, sm);
        }
        {
            // The braces end the batch before the map is saved.
            TKmd::TObjectBatch batch(*kmd);
            for (int i = 0; i < 300000; ++i) {
                LMain.Init((101 + i % 700) * 1000, 2, 0, 0);
                // Lines lie in 300 rows of 1000. Object 1234 uses symbol 635000 and starts at x =
                // 234 * 25600 = 5,990,400 and y = 2560. Its eight points span 7 * 2560 = 17,920
                // units, less than the column width of 25,600, so neighbours in a row do not
                // touch.
                const int32_t x = (i % 1000) * 25600, y = (i / 1000) * 2560;
                for (int k = 0; k < 8; ++k)
                    LMain.AddPoint({x + k * 2560, y + (k % 2) * 2560});
                kmd->AppendObject(0, 0, isNormal, false, false);
            }
        }
        const bool saved = Files::SaveFileWithName(part);
        // The map is released before its file gets the final name, on the failed path as well.
        SetCurrentKmd(nullptr);
        ReleaseMap(kmd);
        QFile::remove(file);
        return saved && QFile::rename(part, file) ? file : QString();
    }();
    return name;
}

void BM_OpenSourceMap(benchmark::State& state) {
    const QString file = BenchSource();
    if (file.isEmpty()) {
        state.SkipWithError("the map could not be written");
        return;
    }
    for (auto _ : state) {
        TKmd* kmd = nullptr;
        if (!OpenKmd(file, file, true, true, kmd, true))
            state.SkipWithError("cannot open");
        // Releasing the map is inside the loop and counts in the time.
        ReleaseMap(kmd);
    }
}
BENCHMARK(BM_OpenSourceMap)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

void BM_ImportSourceMap(benchmark::State& state) {
    const QString file = BenchSource();
    if (file.isEmpty()) {
        state.SkipWithError("the map could not be written");
        return;
    }
    // Set around the loop and cleared after it, so it does not stay on for benchmarks that follow.
    XmlScriptRunning = true;
    ImpZelkMap::Settings().Placement = ImpZelkMap::plOffset;
    ImpZelkMap::Settings().SymbolOption = 2;
    for (auto _ : state) {
        TEmptyMap map;
        ImpZelkMap::Command(file, 1000);
        state.counters["objects"] = double(ImpZelkMap::LastResult().Imported);
    }
    XmlScriptRunning = false;
}
BENCHMARK(BM_ImportSourceMap)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

}  // namespace
