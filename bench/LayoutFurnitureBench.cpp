// Layout import and the map legend on the map of 200,000 objects, each beside
// the plain work it should stay within twice of: appending as many plain
// objects, and one pass over every object's index entry.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <QDir>
#include <QFile>

#include "document/Act.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/View.h"
#include "print/LayoutTransfer.h"
#include "print/MapLegend.h"
#include "support/WholeMap.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace {

constexpr int LayoutBenchElements = 2000;
constexpr int LegendBenchSymbols = 200;

// A copy of the shared map of its own, open and current, with an undo file.
struct TFurnitureMap {
    TKmd* Kmd = nullptr;
    std::unique_ptr<TAct> Ring = std::make_unique<TAct>();
    QString File = QDir::tempPath() + QStringLiteral("/zelk_bench_layout_furniture.kmd");
    explicit TFurnitureMap(benchmark::State& state) {
        QFile::remove(File);
        if (!QFile::copy(BenchMaps::WholeMap(), File) || !OpenKmd(File, File, false, false, Kmd, true)) {
            state.SkipWithError("open failed");
            return;
        }
        SetCurrentKmd(Kmd);
        Ring->FileLoaded = true;
        Act = Ring.get();
        if (!Undo::CreateUndoFile(QDir::tempPath() + QStringLiteral("/zelk_bench_layout_furniture_undo")))
            state.SkipWithError("no undo file");
        // The copy just made reaches the disk here, not in the first command
        // that flushes the work file (the import does, as the program's
        // commands do): that flush is to carry only the command's own writes.
        Kmd->FlushWork();
    }
    ~TFurnitureMap() {
        ObjectIteration::DeselectAllObjects();
        Undo::DeleteUndoFile();
        Act = nullptr;
        SetCurrentKmd(nullptr);
        if (Kmd) {
            Kmd->Usage = 1;
            ReleaseMap(Kmd);
        }
        QFile::remove(File);
    }
};

// A map with 2,000 layout lines, written once.
const QString& LayoutSource() {
    static const QString name = [] {
        const QString file = QDir::tempPath() + QStringLiteral("/zelk_bench_layout_source.kmd");
        QFile::remove(file);
        TKmd* kmd = nullptr;
        if (!WriteNewMapFile(file, false) || !OpenKmd(file, file, false, false, kmd, true))
            qFatal("cannot create the layout source");
        TKmd* before = CurrentKmd;
        SetCurrentKmd(kmd);
        for (int k = 0; k < LayoutBenchElements; ++k) {
            LMain.Init(symLayoutObject, 2, 0, 0);
            LMain.AddPoint({k * 2560, 0});
            LMain.AddPoint({k * 2560, 25600});
            kmd->AppendObject(0, 0, isNormal, true, false);
        }
        const bool open = MapIsOpen;
        MapIsOpen = true;
        Files::SaveFile(false);
        MapIsOpen = open;
        SetCurrentKmd(before);
        kmd->Usage = 1;
        ReleaseMap(kmd);
        return file;
    }();
    return name;
}

// range(0): 0 appends 2,000 plain lines, 1 imports the 2,000 layout elements.
void LayoutImportBesideAppend(benchmark::State& state) {
    const QString& source = LayoutSource();
    TFurnitureMap m(state);
    if (!m.Kmd)
        return;
    for (auto _ : state) {
        if (state.range(0) == 0) {
            for (int k = 0; k < LayoutBenchElements; ++k) {
                LMain.Init(-2, 2, 0, 0);
                LMain.AddPoint({k * 2560, 0});
                LMain.AddPoint({k * 2560, 25600});
                m.Kmd->AppendObject(0, 0, isNormal, true, false);
            }
        } else {
            m.Kmd->EditLayout = true;
            if (!LayoutTransfer::ImportFromFile(*m.Kmd, source))
                state.SkipWithError("import failed");
            m.Kmd->EditLayout = false;
        }
        state.PauseTiming();
        ObjectIteration::DeselectAllObjects();
        state.ResumeTiming();
    }
}
BENCHMARK(LayoutImportBesideAppend)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

// range(0): 0 one pass over every index entry, 1 a legend of 200 text symbols.
void LegendBesideObjectPass(benchmark::State& state) {
    TFurnitureMap m(state);
    if (!m.Kmd)
        return;
    if (state.range(0) == 1) {
        for (int k = 0; k < LegendBenchSymbols; ++k) {
            PBaseSym sm = NewSymbolRecord(stTextSym);
            if (!sm) {
                state.SkipWithError("no symbol");
                return;
            }
            sm->SymNum = (700 + k) * 1000;
            std::memcpy(sm->Description, u"Name", 8);
            Symbols::CheckSymbol(sm);
            Symbols::AppendSymbol(m.Kmd, sm);
        }
    }
    MapLegend::TMapLegend legend;
    for (auto _ : state) {
        if (state.range(0) == 0) {
            uint32_t live = 0;
            for (uint32_t l = 1; l <= m.Kmd->nIndex; ++l)
                if (m.Kmd->GetObjectIndex(l, false) && MainObjectIndex.IsLive())
                    ++live;
            benchmark::DoNotOptimize(live);
        } else {
            benchmark::DoNotOptimize(legend.DrawLegend(*m.Kmd, m.Kmd->View ? m.Kmd->View->Offset : TPoint{0, 0}));
        }
        state.PauseTiming();
        ObjectIteration::DeselectAllObjects();
        state.ResumeTiming();
    }
}
BENCHMARK(LegendBesideObjectPass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

}
