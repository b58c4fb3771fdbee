// Report files beside the tools that do the least of their work: the
// symbol-set workbook of 1,000 line symbols (42 columns) against zip of its
// own unpacked parts, and a 100,000-row grid report against gzip -1 of the
// written file (goal: each within 1.5 ×).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <QDir>
#include <QFile>

#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "reports/Reports.h"
#include "reports/SymbolListReport.h"
#include "symbols/Colors.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace {

// A map of 1,000 line symbols in a folder of its own, built anew for each run of BM_Reports and
// removed with it.
struct TReportsBenchMap {
    QString Folder = QDir::tempPath() + QStringLiteral("/zelk_bench_reports");
    TKmd* Kmd = nullptr;

    TReportsBenchMap()
    {
        // Clears what an interrupted run may have left behind.
        QDir(Folder).removeRecursively();
        QDir().mkpath(Folder);
        const QString name = Folder + QStringLiteral("/set.kmd");
        if (!WriteNewMapFile(name, true) || !OpenKmd(name, name, false, false, Kmd, true))
            return;
        SetCurrentKmd(Kmd);
        MapIsOpen = true;
        Kmd->Colors->InsertColor(0, MakeColorString(QStringLiteral("Black"), 1, 0, 0, 0, 100, false, 100));
        for (int i = 0; i < 1000; ++i) {
            // Allocated at the fixed size of a line symbol, which the cast to TLineSym below
            // relies on.
            PBaseSym sm = AllocSym(FixedSymbolSize(stLineSym));
            sm->Otp = stLineSym;
            sm->SymNum = (100 + i) * 1000;
            auto* l = reinterpret_cast<TLineSym*>(sm);
            l->LineColor = 1;
            // Widths repeat every 50 symbols: i = 73 gets number 173000 and width 10 + 23 = 33.
            l->LineWidth = int16_t(10 + i % 50);
            sm->SetDescription(QStringLiteral("Line symbol %1").arg(i));
            Symbols::CheckSymbol(sm);
            Symbols::AppendSymbol(Kmd, sm);
        }
        // Built once, after the last symbol is appended.
        Kmd->BuildSymTable();
    }
    ~TReportsBenchMap()
    {
        if (Kmd) {
            // The map stops being the current one before it is released, so the global does not
            // point to a released map. The folder goes last.
            MapIsOpen = false;
            SetCurrentKmd(nullptr);
            ReleaseMap(Kmd);
        }
        QDir(Folder).removeRecursively();
    }
};

int ReportsBenchShell(const QString& command) { return std::system(command.toLocal8Bit().constData()); }

void BM_Reports(benchmark::State& state)
{
    TReportsBenchMap map;
    if (!map.Kmd) {
        state.SkipWithError("cannot create the map");
        return;
    }
    const int what = int(state.range(0));   // 0 workbook, 1 zip of its parts, 2 grid report, 3 gzip -1 of it
    const QString book = map.Folder + QStringLiteral("/set.xlsx"), parts = map.Folder + QStringLiteral("/parts");
    const QString grid = map.Folder + QStringLiteral("/grid.txt");
    Reports::TReportGrid cells;
    cells.ColumnCount = 6;
    cells.FixedRows = 1;
    // Runs to 100,000 inclusive: row 0 is the fixed row, which leaves 100,000 data rows.
    for (int r = 0; r <= 100000; ++r)
        cells.Cells.push_back({QString::number(r), QStringLiteral("Name %1").arg(r), QStringLiteral("12.50"),
                               QStringLiteral("3(Blue)"), QStringLiteral("x"), QString::number(r * 7)});
    // Every case gets both reports and the unpacked parts before timing starts, since zip needs
    // the parts and gzip the grid file.
    if (!SymbolListReport::CommandFile(book, false) || !Reports::SaveGridReport(grid, Reports::rkText, cells, QStringLiteral("Grid"))
        || ReportsBenchShell(QStringLiteral("mkdir -p '%1' && cd '%1' && unzip -q -o '%2'").arg(parts, book)) != 0) {
        state.SkipWithError("setting up failed");
        return;
    }
    for (auto _ : state) {
        switch (what) {
        case 0: SymbolListReport::CommandFile(book, false); break;
        // The old archive is deleted first, as zip would otherwise update it. The new one goes to
        // the parent folder, outside the tree being packed.
        case 1: ReportsBenchShell(QStringLiteral("cd '%1' && rm -f ../z.zip && zip -q -r ../z.zip .").arg(parts)); break;
        case 2: Reports::SaveGridReport(grid, Reports::rkText, cells, QStringLiteral("Grid")); break;
        // Writing to /dev/null leaves grid.txt in place for the next iteration and keeps disk
        // output out of the time.
        default: ReportsBenchShell(QStringLiteral("gzip -1 -c '%1' > /dev/null").arg(grid)); break;
        }
    }
    // Cases 0 and 1 show the size of the workbook, 2 and 3 that of the grid file; the size of the
    // zip or gzip output is not reported.
    state.counters["kB"] = double(QFileInfo(what < 2 ? book : grid).size()) / 1024;
}
BENCHMARK(BM_Reports)->ArgName("what")->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}
