// Renumbering the 1,000,000 objects of the symbolised map by a cross-reference
// table: the line symbols swap numbers and the areas keep theirs, so every
// object is read and written back. Works on a copy of the shared map.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "document/Files.h"
#include "document/Kmd.h"
#include "symbols/CrtFile.h"
#include "BenchMap.h"

using namespace BenchMaps;

namespace {

void RenumberOneMillionObjects(benchmark::State& state)
{
    const QString copy = QDir::tempPath() + QStringLiteral("/zelk_bench_crt_%1.kmd").arg(QCoreApplication::applicationPid());
    QFile::remove(copy);
    if (!QFile::copy(SymbolizedBenchMap(), copy)) {
        state.SkipWithError("copy failed");
        return;
    }
    TKmd* kmd = nullptr;
    if (!OpenKmd(copy, copy, false, false, kmd, true)) {
        state.SkipWithError("open failed");
        return;
    }
    SetCurrentKmd(kmd);
    const QString table = copy + QStringLiteral(".crt");
    {
        QFile f(table);
        f.open(QIODevice::WriteOnly);
        f.write("102.000 199.000\r\n199.000 102.000\r\n103.000 103.000\r\n");
    }
    QString name = table;
    CrtFile::LoadCrtFile(name, true);
    int changed = 0;
    for (auto _ : state)
        changed = CrtFile::ChangeSymbolNumberByObjects();
    state.counters["changed"] = changed;
    CrtFile::CrtSymbolTable.clear();
    SetCurrentKmd(nullptr);
    ReleaseMap(kmd);
    QFile::remove(table);
    QFile::remove(copy);
}
BENCHMARK(RenumberOneMillionObjects)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

}
