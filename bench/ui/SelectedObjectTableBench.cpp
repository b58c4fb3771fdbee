// Select All of 100,000 objects while the selected-objects table is open: each
// selected object reaches the table as it is selected, and the table shows them
// once the command is done.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>

#include "document/Files.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Selection.h"
#include "support/ui/BenchWorkWindow.h"
#include "window/ObjectInformationDlg.h"
#include "window/SelectedObjectTableDlg.h"

namespace {

void SelectAllWithTheTableOpen(benchmark::State& state)
{
    TKmd* kmd = BenchWork::EightColourMap(QDir::tempPath() + QStringLiteral("/zelk_bench_table_100k.kmd"));
    if (!kmd) {
        state.SkipWithError("map failed");
        return;
    }
    MapIsOpen = true;
    TObjectInformationDlg::Install();
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ObjectIteration::DeselectAllObjects();
        SelectedObjectTableDlg().show();
        QApplication::processEvents();
        state.ResumeTiming();
        Selection::SelectAllObjectsCommand();
        ObjectInformationDlg().Flush();
        QApplication::processEvents();
        rows = SelectedObjectTableDlg().RowCount() - 1;
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
    TObjectInformationDlg::Uninstall();
    ObjectIteration::DeselectAllObjects();
    MapIsOpen = false;
    SetCurrentKmd(nullptr);
    ReleaseMap(kmd);
}
BENCHMARK(SelectAllWithTheTableOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

}
