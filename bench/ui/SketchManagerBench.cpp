// The sketch manager's refresh after a new stroke while it lists 10,000
// strokes: reload of every row and the selection of the last one, which must
// stay within six frames at 60 Hz (100 ms).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <QApplication>
#include <QDir>

#include "document/Files.h"
#include "document/Kmd.h"
#include "sketch/SketchLayerSys.h"
#include "sketch/ui/SketchLayerManageDlg.h"
#include "support/ui/BenchWorkWindow.h"

namespace {

// Fills the current sketch layer directly with generated strokes, shows the manager, and times its
// refresh together with the event processing that follows. The strokes go in before the dialog is
// shown, so the first showing falls outside the timing. The map, the installed interface and the
// strokes are made anew on each call and taken down at the end.
void SketchManagerRefresh(benchmark::State& state)
{
    TKmd* kmd = BenchWork::NewMap(QDir::tempPath() + QStringLiteral("/zelk_bench_sketch_manager.kmd"));
    if (!kmd) {
        state.SkipWithError("map failed");
        return;
    }
    MapIsOpen = true;
    TSketchLayer& s = *kmd->SketchLayer;
    s.CheckLayer();
    TSketchFeatureList& list = *s.CurrentLayer()->SketchFeaturesList;
    for (int i = 0; i < int(state.range(0)); ++i) {
        TSketchFeature f;
        f.width = 50;
        f.Status = skNormal;
        f.creationDate = f.modificationDate = SketchDateNow();
        // Strokes start on a grid of 100 columns, 2 mm apart: i = 250 starts at column 50, row 2,
        // so at x = 100 mm, y = 4 mm. The 20 points then run along x.
        for (int j = 0; j < 20; ++j)
            f.sketchpoints.push_back({(i % 100) * 2 * MapUnitsPerMm + j * 25600, (i / 100) * 2 * MapUnitsPerMm});
        // The count and the rectangle depend on the points, so both are set after the last point
        // is added.
        f.nPoints = uint32_t(f.sketchpoints.size());
        f.UpdateRect();
        list.push_back(std::move(f));
    }
    InstallSketchLayerUi();
    TSketchLayerManageDlg& dlg = SketchLayerManageDlg();
    dlg.show();
    QApplication::processEvents();
    for (auto _ : state) {
        dlg.UpdateFeatures(-1);
        QApplication::processEvents();
        benchmark::DoNotOptimize(dlg.CurrentRow());
    }
    state.counters["rows"] = dlg.RowCount() - 1;
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Linux gives ru_maxrss in kilobytes. It is the peak of the whole process so far, so a later
    // repetition can't report less than an earlier one.
    state.counters["peak_rss_mb"] = u.ru_maxrss / 1024.0;
    dlg.hide();
    UninstallSketchLayerUi();
    MapIsOpen = false;
    SetCurrentKmd(nullptr);
    ReleaseMap(kmd);
}
BENCHMARK(SketchManagerRefresh)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true);

}
