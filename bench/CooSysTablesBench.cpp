// Start-up of the coordinate tables: the fill of the ellipsoid, datum and 794
// grid rows, and the reading of a 10,000-line EPSG code list written here.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "coords/CooEpsg.h"
#include "coords/CooSys.h"

namespace {

// A data folder of our own whose list has 10,000 lines of the shipped form.
const QTemporaryDir& ListFolder() {
    static QTemporaryDir folder;
    static const bool written = [] {
        QDir().mkpath(folder.path() + "/System/CooSys");
        QFile file(folder.path() + "/System/CooSys/EPSG.txt");
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write("\xEF\xBB\xBF" "Code;Name;Area of use\r\n");
        for (int i = 1; i < 10000; ++i)
            file.write(QStringLiteral("%1;Réseau %1 / Zone %2 (ftUS);Area of use number %1 - onshore and offshore\r\n")
                           .arg(2000 + i).arg(i % 60).toUtf8());
        return true;
    }();
    (void)written;
    qputenv("ZELK_DATA_DIR", QFile::encodeName(folder.path()));
    return folder;
}

void BM_TablesAndEpsgListAtStart(benchmark::State& state) {
    ListFolder();
    for (auto _ : state) {
        CooSys::InitCooSysTables();
        CooEpsg::ImportEpsgDatabase();
        benchmark::DoNotOptimize(CooEpsg::EpsgDatabase.Count());
    }
    state.counters["grid rows"] = double(GridTable.size());
    state.counters["list lines"] = double(CooEpsg::EpsgDatabase.Count());
}

void BM_TablesAlone(benchmark::State& state) {
    for (auto _ : state) {
        CooSys::InitCooSysTables();
        benchmark::DoNotOptimize(GridTable.size());
    }
}

}

BENCHMARK(BM_TablesAndEpsgListAtStart)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TablesAlone)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
