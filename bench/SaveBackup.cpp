// Saving the 1,000,000-object map and its zipped automatic backup, against
// the same bytes copied by cp + sync and packed by gzip -6.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "BenchMap.h"
#include "document/Backup.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "settings/Settings.h"

using namespace BenchMaps;

namespace {

// Measures saving a large map and its zipped backup against cp with sync and gzip on the same
// source map. Each benchmark writes to its own names in the temporary folder and removes them at
// the end, so the source map is only read. The two that need an open document work on a copy of
// it, and the open and close helpers set and clear the global document state around the timed
// loop.
QString Target(const QString& name) { return QDir::tempPath() + QStringLiteral("/zelk_bench_save_") + name; }

// The benchmark map as the current, set-up document saved under target.
TKmd* SaveBackupOpenAs(const QString& target)
{
    const QString& name = BenchMap();
    // QFile::copy does not overwrite, so a file left by an interrupted run has to go first.
    QFile::remove(target);
    QFile::copy(name, target);
    TKmd* kmd = nullptr;
    if (!OpenKmd(target, target, false, false, kmd, true))
        return nullptr;
    SetCurrentKmd(kmd);
    MapIsOpen = true;
    return kmd;
}

// The global state is cleared before the map is released, so it does not point to a released map;
// the file is deleted last, when the document no longer needs it.
void SaveBackupClose(TKmd* kmd, const QString& target)
{
    MapIsOpen = false;
    SetCurrentKmd(nullptr);
    ReleaseMap(kmd);
    QFile::remove(target);
}

void SaveMap(benchmark::State& state)
{
    const QString target = Target(QStringLiteral("map.kmd"));
    TKmd* kmd = SaveBackupOpenAs(target);
    if (!kmd) {
        state.SkipWithError("open failed");
        return;
    }
    for (auto _ : state) {
        // Set again on each pass, so every save starts from a document marked as changed.
        kmd->FileChanged = true;
        if (!Files::SaveFile(false))
            state.SkipWithError("save failed");
    }
    SaveBackupClose(kmd, target);
}
BENCHMARK(SaveMap)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void CpAndSync(benchmark::State& state)
{
    const QString target = Target(QStringLiteral("cp.kmd"));
    // After sh -c and its command, the next arguments become $0 and $1; the quotes keep paths with
    // spaces whole. The sync makes the time include writing the copy to disk.
    for (auto _ : state)
        QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("cp \"$0\" \"$1\" && sync \"$1\""),
                                                 BenchMap(), target});
    QFile::remove(target);
}
// Wall-clock time, since cp and sync run in child processes.
BENCHMARK(CpAndSync)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void ZippedAutoBackup(benchmark::State& state)
{
    const QString target = Target(QStringLiteral("zip.kmd"));
    const QString folder = Target(QStringLiteral("backups"));
    // Starts with an empty folder, so backups of an earlier run play no part.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    TKmd* kmd = SaveBackupOpenAs(target);
    if (!kmd) {
        state.SkipWithError("open failed");
        return;
    }
    AutoBackup = true;
    AutoBackupCompressFile = true;
    AutoBackupFolder = folder + QLatin1Char('/');
    int n = 0;
    Backup::BackupHooks().Now = [&n] { return QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0)).addSecs(n++); };
    for (auto _ : state)
        if (!Backup::BackupFileZipped())
            state.SkipWithError("backup failed");
    SaveBackupClose(kmd, target);
    QDir(folder).removeRecursively();
}
BENCHMARK(ZippedAutoBackup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void Gzip6(benchmark::State& state)
{
    const QString target = Target(QStringLiteral("map.gz"));
    // With -c gzip writes to standard output and leaves the source map in place.
    for (auto _ : state)
        QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("gzip -6 -c \"$0\" > \"$1\""),
                                                 BenchMap(), target});
    QFile::remove(target);
}
BENCHMARK(Gzip6)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}
