// SymEditBench.cpp — the symbol element editor on a map of 1,000,000 objects
// in a 1920 × 1080 document window: its start (the map hidden, the elements
// shown, the view fitted) and its close (the elements taken back, the map
// shown, the symbol saved through its dialog).
#include <benchmark/benchmark.h>

#include <cstring>
#include <QDialog>
#include <QPushButton>

#include "BenchMap.h"
#include "document/Kmd.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "platform/PlatformModal.h"
#include "platform/PlatformMessages.h"
#include "support/ui/BenchWorkWindow.h"
#include "symbols/Config.h"
#include "symbols/SymbolEditors.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"
#include "symbols/ui/PointSymDlg.h"
#include "symbols/ui/SymEditDlg.h"
#include "window/Work.h"

namespace {

// The number the symbol is stored under in the map and later looked up by; both uses must agree.
constexpr int32_t Symbol = 501000;

TKmd* SymEditMap()
{
    // Opened and extended once, at the first call. Both benchmarks and all their repetitions then
    // share this map, including the symbol saved by each close.
    static TKmd* kmd = [] {
        TKmd* k = nullptr;
        const QString& name = BenchMaps::SymbolizedBenchMap();
        if (!OpenKmd(name, name, false, false, k, true))
            qFatal("cannot open the benchmark map");
        SetCurrentKmd(k);
        // A point symbol of a circle and a cross.
        auto* sm = static_cast<TPointSym*>(AllocSym(800 + 8 * (3 + 4 + 4)));
        sm->Otp = stPointSym;
        sm->SymNum = Symbol;
        uint8_t* at = sm->Bytes() + 800;
        // Appends one element at the write position and moves that position on, so the calls below
        // fix the element order. Nothing checks the room left: a further element needs a larger
        // AllocSym size and DataSize.
        auto element = [&at](int16_t type, int16_t width, int16_t diameter, std::vector<TPoint> points) {
            TSymElt e{type, uint16_t(type == seCircle ? diameter : 0), 1, width, diameter, int16_t(points.size()), 0, 0};
            std::memcpy(at, &e, sizeof e);
            for (size_t i = 0; i < points.size(); ++i)
                std::memcpy(at + 16 + 8 * i, &points[i], 8);
            at += 16 + 8 * points.size();
        };
        element(seCircle, 20, 150, {{0, 0}});
        element(seLine, 10, 0, {{-25600, 0}, {25600, 0}});
        element(seLine, 10, 0, {{0, -25600}, {0, 25600}});
        // Counted in 8-byte units, not bytes or elements: 3 + 4 + 4 = 11, which is 88 bytes.
        sm->DataSize = 11;
        Symbols::CheckSymbol(sm);
        // Any other number returned would make the lookup by number in TEditorWindow miss this
        // symbol.
        if (Symbols::AppendSymbol(k, sm) != Symbol)
            qFatal("cannot store the benchmark symbol");
        return k;
    }();
    return kmd;
}

// Holds the open window and the installed editor for one benchmark run. Start and Close must
// alternate, since each checks the state the other leaves behind.
struct TEditorWindow {
    BenchWork::TWorkWindow Window;
    TEditorWindow()
    {
        SetCurrentKmd(SymEditMap());
        // A later run finds the undo file already named and keeps using it; the destructor leaves
        // it in place.
        if (Undo::UndoFileName().isEmpty() && !Undo::CreateUndoFile(QDir::tempPath()))
            qFatal("no undo file");
        BenchWork::FitView(SymEditMap(), 1);
        Window.Open(SymEditMap());
        Window.Repaint();
        SymEditUi::Install();
        InstallPointSymDlg();
        TSymbols& s = *SymEditMap()->Symbols;
        s.BuildSymTable();
        // The symbol is selected by hand here, after the table is rebuilt, as no user picks it
        // from a list.
        s.SymIndex = s.SymList.GetSymbolIndexBySymbolNumber(Symbol);
        s.ActSym = s.SymList.GetSym(s.SymIndex);
    }
    ~TEditorWindow()
    {
        Platform::SetModalAnswerer(nullptr);
        UninstallPointSymDlg();
        SymEditUi::Uninstall();
        FreePointSymDlg();
        FreeSymEditDlg();
        Window.Close();
    }
    // The point symbol dialog, left by Edit...: the editor starts.
    void Start()
    {
        // Stands in for the user: it clicks the button and hands back the result that the click
        // left. The cast is unchecked, so a point symbol dialog must be the one that comes up.
        Platform::SetModalAnswerer([](QDialog& d) {
            static_cast<TPointSymDlg&>(d).EditBtn->click();
            return d.result();
        });
        SymbolEditors::Command(stPointSym, false);
        if (!SymEditMap()->Symbols->SymEditor)
            qFatal("the editor did not start");
    }
    // Close, and OK in the dialog shown again.
    void Close()
    {
        // Replaces the answer set by Start before the editor closes, because the dialog returns
        // during that click and now needs OK instead of Edit.
        Platform::SetModalAnswerer([](QDialog& d) {
            static_cast<TPointSymDlg&>(d).OkBtn->click();
            return d.result();
        });
        SymEditDlg().CloseBtnClick();
        if (SymEditMap()->Symbols->SymEditor)
            qFatal("the editor did not close");
    }
};

void ElementEditorStart(benchmark::State& state)
{
    TEditorWindow w;
    for (auto _ : state) {
        w.Start();
        // The close is needed so that the next pass can start the editor again, but its time is
        // left out.
        state.PauseTiming();
        w.Close();
        state.ResumeTiming();
    }
}
// Five repetitions of five starts, each repetition with a new window; only the aggregates are
// reported.
BENCHMARK(ElementEditorStart)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);

void ElementEditorClose(benchmark::State& state)
{
    TEditorWindow w;
    for (auto _ : state) {
        // The mirror of ElementEditorStart: here the start is the untimed preparation.
        state.PauseTiming();
        w.Start();
        state.ResumeTiming();
        w.Close();
    }
}
BENCHMARK(ElementEditorClose)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);

}
