// Colour table: the usage columns of 100 colours on the map of 1,000,000
// objects (what opening the editor computes, and what Shift skips), and
// renumbering a colour that every object of a map of 1,000,000 graphic
// objects is drawn in.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Undo.h"
#include "symbols/ColorTable.h"
#include "symbols/Colors.h"
#include "BenchMap.h"

using namespace BenchMaps;

namespace {

// Every object a graphic line in colour 5.
const QString& GraphicMap()
{
    static const QString name = [] {
        const QString fileName = QDir::tempPath() + QStringLiteral("/zelk_bench_1M_graphic_v1.kmd");
        // At 56 + 8 × 4 = 88 bytes an object, a finished file is larger than 88 MB. A missing file
        // reports size 0 and is built.
        if (QFileInfo(fileName).size() > int64_t(ObjectCount) * (56 + 8 * 4))
            return fileName;
        const QString source = fileName + QStringLiteral(".new");
        TKmd* kmd = nullptr;
        if (!WriteNewMapFile(source, false) || !OpenKmd(source, source, true, false, kmd, true))
            qFatal("cannot create the benchmark map");
        kmd->Colors->InsertColor(0, MakeColorString(QStringLiteral("Five"), 5, 0, 0, 0, 100, false, 100));
        // Undo is a global switch: off so that the appends are not recorded, and back on before
        // the map is saved.
        Undo::UndoEnabled = false;
        for (uint32_t k = 0; k < ObjectCount; ++k) {
            LMain.Init(symGraphicObject, 2, 0, 0);
            LMain.Col = 5;
            // A grid 1000 objects wide: k = 1234 starts at x 234 × 25600, y 25600. The zigzag
            // spans 3 × 1280 = 3840 units, well inside its 25600 cell, so neighbours do not
            // overlap.
            const int32_t x0 = int32_t(k % 1000) * 25600, y0 = int32_t(k / 1000) * 25600;
            for (int32_t i = 0; i < 4; ++i)
                LMain.AddPoint({x0 + i * 1280, y0 + (i % 2) * 1280});
            if (!kmd->AppendObject(0, 0, 1, false, false))
                qFatal("append failed");
        }
        Undo::UndoEnabled = true;
        // Work still pending has to reach the work file before that file is copied.
        kmd->FlushWork();
        kmd->WorkFile.CopyTo(fileName);
        ReleaseMap(kmd);
        QFile::remove(source);
        return fileName;
    }();
    return name;
}

void UsageOfOneHundredColours(benchmark::State& state)
{
    TKmd* kmd = nullptr;
    if (!OpenKmd(SymbolizedBenchMap(), SymbolizedBenchMap(), false, false, kmd, true))
        qFatal("cannot open the benchmark map");
    // Adds 97 colours, numbers 4 to 100, to the list of the opened map; no object is changed to
    // use them.
    for (int n = 4; n <= 100; ++n)
        kmd->ColorList.AddNum(MakeColorString(QStringLiteral("C%1").arg(n), n, 0, 0, 0, n, false, 100), 0);
    for (auto _ : state) {
        ColorTable::TColorUsage u = ColorTable::ColorUsage(*kmd);
        benchmark::DoNotOptimize(u);
    }
    ReleaseMap(kmd);
}
BENCHMARK(UsageOfOneHundredColours)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void RenumberAColourEveryObjectUses(benchmark::State& state)
{
    TKmd* kmd = nullptr;
    if (!OpenKmd(GraphicMap(), GraphicMap(), false, false, kmd, true))
        qFatal("cannot open the benchmark map");
    // The objects start in colour 5, so the first pass stores 7 and the next one 5 again. Storing
    // the same number twice would leave nothing to renumber, and the pass would measure no work.
    bool toSeven = true;
    for (auto _ : state) {
        ColorTable::StoreCell(*kmd, 0, ColorTable::colNumber, toSeven ? QStringLiteral("7") : QStringLiteral("5"), {});
        toSeven = !toSeven;
    }
    ReleaseMap(kmd);
}
BENCHMARK(RenumberAColourEveryObjectUses)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}
