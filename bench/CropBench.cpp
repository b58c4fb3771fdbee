// Crop objects on a map of 500,000 objects (the first half of the shared
// benchmark map's objects) to a rectangle over the middle of it, with the
// undo step that saves every object first; against one copy of the work
// file. Goal: the undo step within twice the copy.
#include <benchmark/benchmark.h>

#include <memory>

#include "document/Act.h"
#include "document/CropObjects.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkFile.h"
#include "exchange/ExpGlobal.h"
#include "BenchMap.h"

namespace {

constexpr uint32_t CropObjects = 500000;

const QString& HalfMap()
{
    static const QString name = [] {
        const QString fileName = QDir::tempPath() + QStringLiteral("/zelk_bench_500k_v1.kmd");
        if (QFileInfo(fileName).size() > int64_t(CropObjects) * (56 + 8 * BenchMaps::Vertices))
            return fileName;
        const QString source = fileName + QStringLiteral(".new");
        TKmd* kmd = nullptr;
        if (!WriteNewMapFile(source, false) || !OpenKmd(source, source, true, false, kmd, true))
            qFatal("cannot create the benchmark map");
        for (uint32_t k = 0; k < CropObjects; ++k) {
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

// An open copy of the map in an active window with its ring and the undo file.
struct TCropBench {
    TKmd* Kmd = nullptr;
    std::unique_ptr<TAct> Ring = std::make_unique<TAct>();
    explicit TCropBench(benchmark::State& state)
    {
        const QString& name = HalfMap();
        if (!OpenKmd(name, name, false, false, Kmd, true)) {
            state.SkipWithError("open failed");
            return;
        }
        // A map opened a while ago: the copy made at opening is on the disk.
        Kmd->FlushWork();
        SetCurrentKmd(Kmd);
        MapIsOpen = true;
        Ring->FileLoaded = true;
        Act = Ring.get();
        if (!Undo::CreateUndoFile(QDir::tempPath() + QStringLiteral("/zelk_bench_crop_undo")))
            state.SkipWithError("no undo file");
    }
    ~TCropBench()
    {
        ObjectIteration::DeselectAllObjects();
        Undo::DeleteUndoFile();
        Act = nullptr;
        MapIsOpen = false;
        SetCurrentKmd(nullptr);
        if (Kmd)
            ReleaseMap(Kmd);
    }
};

void CropCopyWorkFileOnce(benchmark::State& state)
{
    const QString& name = HalfMap();
    for (auto _ : state) {
        TWorkFile work;
        if (!CreateWorkFile(work) || !work.CopyFrom(name))
            state.SkipWithError("copy failed");
        work.Delete();
    }
}
BENCHMARK(CropCopyWorkFileOnce)->Name("CopyWorkFileOnce")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

void RecordCropUndoStep(benchmark::State& state)
{
    TCropBench b(state);
    for (auto _ : state) {
        Undo::TruncateUndoFile();
        Undo::ClearUndo();
        Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
        Undo::StoreUndo(Undo::u_SaveAll, 0, 0, 0);
    }
    state.counters["undo_file_MB"] = double(Undo::UndoFileSize()) / 1e6;
}
BENCHMARK(RecordCropUndoStep)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

// The objects lie on a grid of 1,000 x 500 mm; the rectangle takes 500 x 250
// mm from the middle, so a quarter stays whole, most others go and the
// objects on its sides are cut.
void CropToRectangle(benchmark::State& state)
{
    CropObjects::TCropResult r;
    for (auto _ : state) {
        state.PauseTiming();
        auto b = std::make_unique<TCropBench>(state);
        ExpGlobal::PartOfMapRectangle = {250 * MapUnitsPerMm + 128 * 256, 125 * MapUnitsPerMm + 64 * 256,
                                         750 * MapUnitsPerMm + 128 * 256, 375 * MapUnitsPerMm + 64 * 256};
        state.ResumeTiming();
        r = CropObjects::Crop(CropObjects::TCropSettings{});
        state.PauseTiming();
        b.reset();
        state.ResumeTiming();
    }
    state.counters["appended"] = r.Appended;
    state.counters["deleted"] = r.Deleted;
    state.counters["kept_whole"] = r.KeptWhole;
}
BENCHMARK(CropToRectangle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

}
