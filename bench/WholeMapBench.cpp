// The whole-map commands and their Undo on a map of 200,000 objects and
// 5,000,000 vertices, beside a plain pass that reads and saves every object.
// The map is written by our own document code the first time and kept in the
// temporary folder for later runs.
#include <benchmark/benchmark.h>

#include <memory>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "coords/ChangeScale.h"
#include "coords/MapCenterMapToDrawingArea.h"
#include "coords/MoveMap.h"
#include "coords/RotateMap.h"
#include "coords/ScaleAndCooSystem.h"
#include "coords/StretchMap.h"
#include "document/Act.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"

namespace {

constexpr uint32_t WholeMapObjects = 200000;
constexpr uint32_t WholeMapVertices = 25;

const QString& WholeMap()
{
    static const QString name = [] {
        const QString fileName = QDir::tempPath() + QStringLiteral("/zelk_bench_200k_25_v1.kmd");
        if (QFileInfo(fileName).size() > int64_t(WholeMapObjects) * (56 + 8 * WholeMapVertices))
            return fileName;
        const QString source = fileName + QStringLiteral(".new");
        TKmd* kmd = nullptr;
        if (!WriteNewMapFile(source, false) || !OpenKmd(source, source, true, false, kmd, true))
            qFatal("cannot create the benchmark map");
        for (uint32_t k = 0; k < WholeMapObjects; ++k) {
            // A 500 by 400 grid of 2 mm cells about the origin: ±500 mm by ±400 mm.
            const int32_t x0 = (int32_t(k % 500) - 250) * 51200, y0 = (int32_t(k / 500) - 200) * 51200;
            LMain.Init(-2, 2, 0, 0);
            for (uint32_t i = 0; i < WholeMapVertices; ++i)
                LMain.AddPoint({x0 + int32_t(i * 1280), y0 + int32_t((i * 7 % 13) * 2560)});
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

// An open copy of the map, current, in an active window with its undo file.
struct TMap {
    TKmd* Kmd = nullptr;
    std::unique_ptr<TAct> Ring = std::make_unique<TAct>();
    explicit TMap(benchmark::State& state)
    {
        const QString& name = WholeMap();
        if (!OpenKmd(name, name, false, false, Kmd, true)) {
            state.SkipWithError("open failed");
            return;
        }
        SetCurrentKmd(Kmd);
        Kmd->ScaleCs->MapScale = 10000;
        Ring->FileLoaded = true;
        Act = Ring.get();
        if (!Undo::CreateUndoFile(QDir::tempPath() + QStringLiteral("/zelk_bench_wholemap_undo")))
            state.SkipWithError("no undo file");
    }
    ~TMap()
    {
        ObjectIteration::DeselectAllObjects();
        Undo::DeleteUndoFile();
        Act = nullptr;
        SetCurrentKmd(nullptr);
        if (Kmd)
            ReleaseMap(Kmd);
    }
    void Fresh()
    {
        Undo::ClearUndo();
        Undo::TruncateUndoFile();
    }
};

void PlainReadAndSave(benchmark::State& state)
{
    TMap m(state);
    for (auto _ : state) {
        TKmd::TObjectBatch batch(*m.Kmd);
        for (uint32_t l = 1; l <= m.Kmd->nIndex; ++l)
            if (m.Kmd->GetObjectIndex(l, false) && m.Kmd->GetObject(l, LMain, false))
                m.Kmd->SaveObject(l, false, true);
    }
}
BENCHMARK(PlainReadAndSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

// state.range(0): 0 times the command, 1 its Undo.
template <typename F>
void CommandAndUndo(benchmark::State& state, F command)
{
    TMap m(state);
    const bool undo = state.range(0) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        m.Fresh();
        if (undo) {
            command(*m.Kmd);
            state.ResumeTiming();
            Undo::MakeUndo();
        } else {
            state.ResumeTiming();
            command(*m.Kmd);
            state.PauseTiming();
            Undo::MakeUndo();
            state.ResumeTiming();
        }
    }
}

void Rotate(benchmark::State& state)
{
    CommandAndUndo(state, [](TKmd& k) { RotateMap::Rotate(k, 90, true, false); });
}
void Move(benchmark::State& state)
{
    CommandAndUndo(state, [](TKmd& k) { MoveMap::Move(k, MoveMap::ShiftFromValue(k, 1), 0, true); });
}
void Stretch(benchmark::State& state)
{
    CommandAndUndo(state, [](TKmd& k) { StretchMap::Stretch(k, -1.5, 1.5); });
}
void Centre(benchmark::State& state)
{
    CommandAndUndo(state, [](TKmd& k) {
        MapCenterMapToDrawingArea::TProposal p;
        MapCenterMapToDrawingArea::Prepare(k, p);
        MapCenterMapToDrawingArea::Centre(k, p.Extent, 100, 100);
    });
}
BENCHMARK(Rotate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(Move)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(Stretch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(Centre)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

// There and back: 1:10,000 to 1:9,000 and again; no Undo after it.
void ChangeScaleThereAndBack(benchmark::State& state)
{
    TMap m(state);
    bool there = true;
    for (auto _ : state) {
        ChangeScale::Apply(*m.Kmd, there ? 9000 : 10000, true, true);
        there = !there;
    }
}
BENCHMARK(ChangeScaleThereAndBack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(6);

}
