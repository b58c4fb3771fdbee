// FeatureMenuBench.cpp — opening the Symbol menu of a map with 2,000 line
// symbols, 1,000 of them selected (half of those favourites), with the
// symbol status of the selection set as the menu opens.
#include <benchmark/benchmark.h>

#include <cstring>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>

#include "app/MainFm.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace {

// Fills a new map with 2,000 line symbols, selects half of them and times the handlers that run
// when the Symbol menu is about to show. The main window supplies the menu and its actions, and
// the map has to be current and open before the signal is sent. Afterwards the state of two menu
// items goes into the counters, and the map is closed and its file removed.
void OpenSymbolMenu(benchmark::State& state)
{
    TMainFm fm;
    const QString name = QDir::tempPath() + QStringLiteral("/zelk_bench_symbol_menu.kmd");
    QFile::remove(name);
    TKmd* kmd = nullptr;
    if (!WriteNewMapFile(name, false) || !OpenKmd(name, name, false, false, kmd, true)) {
        state.SkipWithError("cannot create the map");
        return;
    }
    SetCurrentKmd(kmd);
    MapIsOpen = true;
    for (int i = 1; i <= 2000; ++i) {
        const int32_t size = FixedSymbolSize(stLineSym);
        PBaseSym sm = AllocSym(size);
        // Clears the whole record, so that fields not set below are 0. It has to come before Size
        // and the others are written.
        std::memset(sm, 0, size_t(size));
        sm->Size = size;
        sm->Otp = stLineSym;
        sm->SymNum = i * 1000;
        Symbols::CheckSymbol(sm);
        if (Symbols::AppendSymbol(kmd, sm) <= 0) {
            state.SkipWithError("cannot store a symbol");
            return;
        }
    }
    TSymList& list = kmd->Symbols->SymList;
    // Even indexes are selected, 0 to 1998, which makes 1,000. Those divisible by 4 also become
    // favourites, 500 in all: index 4 is both, index 6 only selected.
    for (int i = 0; i < list.Count(); i += 2) {
        list.GetSym(i)->Selected = 1;
        if (i % 4 == 0)
            list.GetSym(i)->AddToSymbolFavorites();
    }
    kmd->Symbols->SymIndex = -1;
    kmd->DisplayPar = QStringLiteral("Display\tf1\tt1");
    QMenu* menu = fm.Menu(QStringLiteral("SymbolMenu"));
    // The signal is sent by hand, so directly connected handlers run inside the measured time
    // while no menu window is opened or painted.
    for (auto _ : state)
        Q_EMIT menu->aboutToShow();
    state.counters["symbols"] = list.Count();
    // Some selected symbols are favourites, not all: both items are offered.
    state.counters["add"] = fm.Action(QStringLiteral("SymbolAddToFavorites"))->isEnabled();
    // The bool is stored as 1 or 0; a 1 in both counters shows that the handlers saw the mixed
    // selection.
    state.counters["remove"] = fm.Action(QStringLiteral("SymbolRemoveFromFavorites"))->isEnabled();
    MapIsOpen = false;
    SetCurrentKmd(nullptr);
    kmd->Usage = 1;
    ReleaseMap(kmd);
    QFile::remove(name);
}
BENCHMARK(OpenSymbolMenu)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}
