// SymBoxBench.cpp — the symbol box with 2,000 symbols: laying it out and
// painting every cell at 96 and 192 dpi, and a click on a symbol up to the
// running drawing tool.
#include <benchmark/benchmark.h>

#include <cstring>
#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QPixmap>
#include <QMouseEvent>

#include "document/Files.h"
#include "document/Kmd.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "symbols/Config.h"
#include "symbols/SymBox.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"
#include "symbols/ui/SymBoxDlg.h"
#include "tools/DrCurve.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace {

// Builds a map of 2,000 generated line symbols, a document window on it and the symbol box, which
// both benchmarks share through Box(). One benchmark renders the whole box into a pixmap, the
// other sends mouse events to it and checks which tool is active. Since they share one dialog,
// each sets the resolution and size it needs before its loop.
struct TBox {
    QMdiArea Area;
    TMdiChild* Child = nullptr;
    TKmd* Kmd = nullptr;
    TBox()
    {
        const QString name = QDir::tempPath() + QStringLiteral("/zelk_bench_symbox.kmd");
        QFile::remove(name);
        if (!WriteNewMapFile(name, false) || !OpenKmd(name, name, false, false, Kmd, true))
            qFatal("cannot create the benchmark map");
        SetCurrentKmd(Kmd);
        for (int i = 1; i <= 2000; ++i) {
            const int32_t size = FixedSymbolSize(stLineSym);
            PBaseSym sm = AllocSym(size);
            std::memset(sm, 0, size_t(size));
            // Size must follow the memset, which would clear it.
            sm->Size = size;
            sm->Otp = stLineSym;
            sm->SymNum = i * 1000;
            sm->PreferredDrawingTool = 1;
            // The pattern shifts by one per symbol, so neighbours differ: symbol 1 starts 1, 2, 3
            // and symbol 2 starts 2, 3, 4. Values stay within 0 to 124.
            for (int b = 0; b < 484; ++b)
                sm->IconBits[b] = uint8_t((b + i) % 125);
            Symbols::CheckSymbol(sm);
            if (Symbols::AppendSymbol(Kmd, sm) <= 0)
                qFatal("cannot store a symbol");
        }
        Kmd->View->Zoom = 1;
        // Set before CreateNewChild, so the hook can supply this area. The lambda holds this, so
        // the destructor must clear the hook.
        Work::MdiAreaHook = [this] { return &Area; };
        Area.resize(800, 600);
        Area.show();
        if (!Work::CreateNewChild(name, Child))
            qFatal("no window");
        Child->Act.FileLoaded = true;
        Child->FormActivate();
        QApplication::processEvents();
        Child->FinishPaint();
        DrCurve::Install();
        InstallSymBox(nullptr);
        SymBoxDlg().resize(260, 900);
        SymBoxDlg().show();
        QApplication::processEvents();
    }
    ~TBox()
    {
        Work::CloseWorkMode();
        UninstallSymBox();
        // Deleted here, while Area still exists: members are destroyed only after the destructor's
        // body.
        delete Child;
        Work::MdiAreaHook = nullptr;
        ::Act = nullptr;
    }
};

TBox& Box()
{
    static TBox box;
    return box;
}

void LayOutAndPaint(benchmark::State& state)
{
    TBox& b = Box();
    TSymBoxDlg& dlg = SymBoxDlg();
    dlg.PpiOverride = int(state.range(0));
    // Tall enough to show every symbol at once: every cell is painted.
    const int step = SymBox::Scaled(22, dlg.PpiOverride) + 1;
    const int columns = (260 - 3) / step;
    // Rows are rounded up so the last, partly filled one fits. With a step of 23, 257 / 23 gives
    // 11 columns, 2010 / 11 gives 182 rows, and the height is 182 * 23 + 10 = 4196.
    dlg.resize(260, (2000 + columns - 1) / columns * step + 10);
    QApplication::processEvents();
    QPixmap target(dlg.size());
    for (auto _ : state) {
        dlg.SetPixelByDpi();
        dlg.ResizeSymbolBox();
        dlg.SymbolsB->render(&target);
    }
    state.counters["cells"] = double(dlg.SymbolsB->ColCount * dlg.SymbolsB->RowCount);
    (void)b;
}
BENCHMARK(LayOutAndPaint)->Arg(96)->Arg(192)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void ClickUpToTheRunningTool(benchmark::State& state)
{
    Box();
    TSymBoxDlg& dlg = SymBoxDlg();
    // Undoes the resolution and the tall size that LayOutAndPaint leaves on the shared dialog.
    dlg.PpiOverride = 96;
    dlg.resize(260, 900);
    QApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        // Ends the tool started by the previous click, so each pass has to start it again. This is
        // part of the measured time.
        Work::CloseWorkMode();
        WorkMode = 17;
        // Cycles through the first 20 symbols, so consecutive clicks land on different cells.
        const QPoint cell = SymBox::GetSymbolsBRectBySymIndex(i++ % 20).center();
        const QPoint global = dlg.SymbolsB->mapToGlobal(cell);
        QMouseEvent press(QEvent::MouseButtonPress, cell, global, Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(dlg.SymbolsB, &press);
        // The button that changed is the left one, but none is held any more, hence NoButton for
        // the state. sendEvent delivers at once; processEvents then handles whatever the click
        // posted.
        QMouseEvent release(QEvent::MouseButtonRelease, cell, global, Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(dlg.SymbolsB, &release);
        QApplication::processEvents();
        if (ActTool != 8)
            state.SkipWithError("the curve tool did not start");
    }
}
BENCHMARK(ClickUpToTheRunningTool)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}
