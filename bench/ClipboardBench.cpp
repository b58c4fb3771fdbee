// Clipboard and joining: copying 50,000 selected objects into the clipboard
// blocks, pasting them into an empty map, and joining a freshly drawn line's
// ends on the map of 1,000,000 objects.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "document/Files.h"
#include "document/Index.h"
#include "document/Join.h"
#include "document/Kmd.h"
#include "document/ObjectClipboard.h"
#include "document/ObjectIteration.h"
#include "document/Paste.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "settings/Settings.h"
#include "BenchMap.h"

using namespace BenchMaps;

namespace {

// Times three editing steps on large maps: building copy blocks from a full selection, pasting
// such blocks, and joining the ends of a new line. ClipboardOpen and ClipboardClose bracket the
// work on a map, because the functions under test take no map argument and act on the current one.
// The copy and paste runs share a source map that CopyMap builds once and keeps in the temporary
// folder for later runs.
constexpr uint32_t CopyCount = 50000;

const QString& CopyMap()
{
    static const QString name = [] {
        const QString fileName = QDir::tempPath() + QStringLiteral("/zelk_bench_50k_v1.kmd");
        // A file from an earlier run is reused if it is larger than 56 bytes plus 8 a vertex for
        // all the objects. A missing file has size 0 and a cut-off one falls short, so both are
        // built again.
        if (QFileInfo(fileName).size() > int64_t(CopyCount) * (56 + 8 * BenchMaps::Vertices))
            return fileName;
        // Built under another name and copied to the final one after the last append, so a run
        // that stops midway leaves no half-filled map under the name looked up above.
        const QString source = fileName + QStringLiteral(".new");
        TKmd* kmd = nullptr;
        if (!WriteNewMapFile(source, false) || !OpenKmd(source, source, true, false, kmd, true))
            qFatal("cannot create the benchmark map");
        for (uint32_t k = 0; k < CopyCount; ++k) {
            BenchMaps::MakeObject(k);
            if (!kmd->AppendObject(0, 0, 1, false, false))
                qFatal("append failed");
        }
        kmd->WorkFile.CopyTo(fileName);
        ReleaseMap(kmd);
        QFile::remove(source);
        return fileName;
    }();
    return name;
}

TKmd* ClipboardOpen(const QString& name)
{
    TKmd* kmd = nullptr;
    if (!OpenKmd(name, name, false, false, kmd, true))
        return nullptr;
    SetCurrentKmd(kmd);
    MapIsOpen = true;
    return kmd;
}

void ClipboardClose(TKmd* kmd)
{
    // Deselecting needs the map still current. The globals are cleared before the release so that
    // they do not point at a map that is gone.
    ObjectIteration::DeselectAllObjects();
    MapIsOpen = false;
    SetCurrentKmd(nullptr);
    ReleaseMap(kmd);
}

void SelectAll(TKmd& kmd)
{
    // The loop toggles, so an object already selected would end up deselected without this. Index
    // entries count from 1 up to and including nIndex.
    ObjectIteration::DeselectAllObjects();
    for (uint32_t l = 1; l <= kmd.nIndex; ++l)
        ObjectIteration::ToggleObjectSelection(l);
}

void CopyFiftyThousand(benchmark::State& state)
{
    TKmd* kmd = ClipboardOpen(CopyMap());
    if (!kmd) {
        state.SkipWithError("open failed");
        return;
    }
    SelectAll(*kmd);
    Func::TCopyBlocks blocks;
    for (auto _ : state) {
        if (Func::BuildCopyBlocks(blocks) != Func::TCopyResult::Done)
            state.SkipWithError("copy failed");
        benchmark::DoNotOptimize(blocks.Objects.size());
    }
    state.counters["objects"] = double(blocks.Count);
    state.counters["MB"] = double(blocks.Objects.size()) / 1e6;
    ClipboardClose(kmd);
}
BENCHMARK(CopyFiftyThousand)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void PasteFiftyThousand(benchmark::State& state)
{
    TKmd* source = ClipboardOpen(CopyMap());
    if (!source) {
        state.SkipWithError("open failed");
        return;
    }
    SelectAll(*source);
    Func::TCopyBlocks blocks;
    Func::BuildCopyBlocks(blocks);
    // The paste works from the blocks alone, so the source map can be closed before the target is
    // opened.
    ClipboardClose(source);
    const QString target = QDir::tempPath() + QStringLiteral("/zelk_bench_paste.kmd");
    uint32_t pasted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        TKmd* kmd = nullptr;
        // A new empty map for each iteration keeps earlier pastes from piling up; making and
        // closing it stay off the clock.
        if (!WriteNewMapFile(target, false) || !(kmd = ClipboardOpen(target))) {
            state.SkipWithError("cannot make the target map");
            break;
        }
        state.ResumeTiming();
        Paste::PasteObjects(blocks.Objects, &blocks.Symbols, blocks.Origin, &pasted);
        state.PauseTiming();
        ClipboardClose(kmd);
        state.ResumeTiming();
    }
    QFile::remove(target);
    state.counters["objects"] = double(pasted);
}
BENCHMARK(PasteFiftyThousand)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

// A line of the map's line symbol drawn between two rows, its ends near other lines' ends.
void AutoJoinOnOneMillion(benchmark::State& state)
{
    TKmd* kmd = ClipboardOpen(SymbolizedBenchMap());
    if (!kmd) {
        state.SkipWithError("open failed");
        return;
    }
    // The state of the Shift key is a global, so it is cleared for the run and put back afterwards
    // to keep a leftover value from affecting the join.
    const bool keepShift = ShiftDown;
    ShiftDown = false;
    const int32_t row = 500 * 25600, col = 400 * 25600;
    TPoint last{};
    for (auto _ : state) {
        // The line is drawn again in each iteration because AutoJoin may move its ends, and a line
        // already joined would be a different case.
        LMain.Init(102000, otLine, 0, 0);
        LMain.AddPoint({col + 30, row + 20});
        LMain.AddPoint({col + 12800, row + 12800});
        LMain.AddPoint({col + 25600 - 40, row + 25600 + 30});
        Join::AutoJoin();
        last = LMain.Poly[2];
        benchmark::DoNotOptimize(last);
    }
    ShiftDown = keepShift;
    // 1 when the join changed the x of the last vertex, which was drawn 40 units short of the grid
    // point at col + 25600.
    state.counters["moved"] = double(last.x != col + 25600 - 40);
    ClipboardClose(kmd);
}
BENCHMARK(AutoJoinOnOneMillion)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}
