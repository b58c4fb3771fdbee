// MenuStateBench.cpp — opening the Select menu of the 1,000,000-object map
// with 50 saved selections of 50,000 objects each (every saved selection is
// counted at each opening), and the File menu with its 50 recent files.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>

#include "app/MainFm.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/WorkState.h"
#include "settings/Settings.h"
#include "BenchMap.h"

namespace {

// Both benchmarks build a main window, fill the state a menu reads, then time the menu's opening
// handlers without popping the menu up. The first puts saved selections into an opened map and
// calls the opening handler directly; the second fills the global recent-file list and emits the
// menus' signals. Each clears the globals it filled once its loop ends.
void SelectMenuWithSavedSelections(benchmark::State& state)
{
    TMainFm fm;
    TKmd* kmd = nullptr;
    const QString& name = BenchMaps::BenchMap();
    if (!OpenKmd(name, name, false, false, kmd, true)) {
        state.SkipWithError("open failed");
        return;
    }
    SetCurrentKmd(kmd);
    MapIsOpen = true;
    for (int s = 0; s < 50; ++s) {
        QString o = QStringLiteral(";");
        // Saved selections keep their indices ascending; each spreads over the whole map.
        for (uint32_t k = 0; k < 50000; ++k)
            o += QString::number(1 + uint32_t(s) + k * 19) + QLatin1Char(';');
        // The number is filled in before the long index string is joined on, so arg() need not
        // scan that string. The first entry's last field begins o;1;20;39;
        kmd->SelectionList.Add(QStringLiteral("Selection %1\tn%1\to").arg(s + 1) + o);
    }
    QAction* reload = fm.Action(QStringLiteral("SelectReloadSelection"));
    for (auto _ : state) {
        fm.MenuOpening(QStringLiteral("SelectMenu"));
        benchmark::DoNotOptimize(reload->menu());
    }
    state.counters["entries"] = reload && reload->menu() ? double(reload->menu()->actions().size()) : 0;
    kmd->SelectionList.Clear();
    // The globals let go of the map before it is released, so they don't point at a freed one.
    MapIsOpen = false;
    SetCurrentKmd(nullptr);
    ReleaseMap(kmd);
}
BENCHMARK(SelectMenuWithSavedSelections)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void FileMenuWithFiftyRecentFiles(benchmark::State& state)
{
    TMainFm fm;
    const QString folder = QDir::tempPath() + QStringLiteral("/zelk_bench_recent");
    QDir().mkpath(folder);
    for (int i = 0; i < 50; ++i) {
        Cfg.HistFile[i] = folder + QStringLiteral("/map %1 of the recently used files list.kmd").arg(i);
        // Only even entries get a file on disk, so the list mixes 25 existing paths with 25
        // missing ones.
        if (i % 2 == 0) {
            QFile f(Cfg.HistFile[i]);
            f.open(QIODevice::WriteOnly);
        }
    }
    QMenu* file = fm.Menu(QStringLiteral("FileMenu"));
    QMenu* recent = fm.Action(QStringLiteral("FileOpenRecentlyUsedZelkFiles"))->menu();
    for (auto _ : state) {
        Q_EMIT file->aboutToShow();
        Q_EMIT recent->aboutToShow();
    }
    for (QString& f : Cfg.HistFile)
        f.clear();
    QDir(folder).removeRecursively();
}
BENCHMARK(FileMenuWithFiftyRecentFiles)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}
