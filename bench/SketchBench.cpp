// The sketch layer at its large sizes: loading 100,000 strokes of 200 points
// from a map file, one eraser move over 10,000 strokes, and the compact copy
// of 100,000 strokes into a new file.
#include <benchmark/benchmark.h>

#include <random>
#include <QDir>
#include <QFile>

#include "coords/Scale.h"
#include "document/Kmd.h"
#include "document/WorkFile.h"
#include "sketch/SketchLayerSys.h"

namespace {

// Strokes of points random-walking over ±1,000 mm in a fresh layer.
void FillLayer(TSketchLayer& s, int strokes, int points, uint32_t seed)
{
    // The seed is fixed, so every run builds the same strokes and timings stay comparable. Each
    // call adds its own layer and fills that one.
    std::mt19937 rnd(seed);
    s.AddLayer(QStringLiteral("bench"));
    TSketchFeatureList& list = *s.SketchLayers.back().SketchFeaturesList;
    list.reserve(size_t(strokes));
    for (int i = 0; i < strokes; ++i) {
        TSketchFeature f;
        f.width = 50;
        f.Status = skNormal;
        f.nPoints = uint32_t(points);
        // The cast to signed comes before the subtraction, so the start lies between -25,000,000
        // and 24,999,999, about 977 mm either way at 25,600 units per mm.
        TPoint p{int32_t(rnd() % 50000000) - 25000000, int32_t(rnd() % 50000000) - 25000000};
        p.x &= CoordinateMask;
        p.y &= CoordinateMask;
        for (int j = 0; j < points; ++j) {
            f.sketchpoints.push_back(p);
            // A step is -10 to 10 times 2,560, at most 1 mm per axis, so 200 points drift no more
            // than 199 mm from the start and stay far from the 32-bit limits.
            p.x += (int32_t(rnd() % 21) - 10) * 2560;
            p.y += (int32_t(rnd() % 21) - 10) * 2560;
        }
        // Called once all points are in, and before the move below empties f.
        f.UpdateRect();
        list.push_back(std::move(f));
    }
}

// A map file's head followed by the sketch area of the document's layer.
QByteArray WriteArea(TKmd& kmd)
{
    kmd.FileHeader.Init();
    kmd.FileHeader.SketchLayerHeaderPosition = 0;
    TSketchMemoryIo io(QByteArray(128, '\0'));
    // The head is taken while the position is still 0 and written ahead of the area, so whatever
    // WriteWholeArea puts into the head through io is not overwritten.
    const QByteArray head = kmd.FileHeader.ToBytes();
    io.WriteAt(0, head.constData(), uint32_t(head.size()));
    kmd.SketchLayer->FileAccess->PrepareToSaveOptimizedFile();
    kmd.SketchLayer->FileAccess->WriteWholeArea(io);
    return io.Bytes;
}

const QString& LoadFile()
{
    // Built on the first call in each process and written anew then; f closes as the lambda
    // returns, so the data is on file before a caller opens it.
    static const QString file = [] {
        const QString name = QDir::tempPath() + QStringLiteral("/zelk_bench_sketch.kmd");
        auto kmd = std::make_unique<TKmd>();
        FillLayer(*kmd->SketchLayer, 50000, 200, 1);
        FillLayer(*kmd->SketchLayer, 50000, 200, 2);
        QFile f(name);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(WriteArea(*kmd));
        return name;
    }();
    return file;
}

void LoadHundredThousandStrokes(benchmark::State& state)
{
    const QString& name = LoadFile();
    for (auto _ : state) {
        // Building the map and reading its header stay outside the measured time; only
        // LoadFromFile is timed.
        state.PauseTiming();
        auto kmd = std::make_unique<TKmd>();
        TWorkFile file;
        if (!file.OpenReadOnly(name) || !kmd->FileHeader.Read(file)) {
            state.SkipWithError("the bench file cannot be read");
            return;
        }
        TSketchWorkFileIo io(file);
        state.ResumeTiming();
        const bool ok = kmd->SketchLayer->FileAccess->LoadFromFile(io);
        state.PauseTiming();
        size_t strokes = 0;
        for (const TSketchLayerRecord& l : kmd->SketchLayer->SketchLayers)
            strokes += l.SketchFeaturesList->size();
        // Two layers of 50,000 strokes each; a short load must not pass as a fast one.
        if (!ok || strokes != 100000)
            state.SkipWithError("not every stroke was read");
        state.counters["MB"] = double(file.Size()) / 1e6;
        // Freed while the clock is stopped, or releasing 100,000 strokes would count as loading.
        kmd.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(LoadHundredThousandStrokes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)
    ->ReportAggregatesOnly(true);

void EraserMoveOverTenThousandStrokes(benchmark::State& state)
{
    auto kmd = std::make_unique<TKmd>();
    TSketchLayer& s = *kmd->SketchLayer;
    FillLayer(s, 10000, 100, 3);
    // ZoomX is global and other benchmarks set it too, so it is put back at the end.
    const double savedZoom = ZoomX;
    ZoomX = 1.0 / 8192;
    // Needs the zoom set above: 25 pixels at 8,192 units each are 204,800 units, or 8 mm.
    const int32_t reach = Screen2ZelkDistance(25);
    int32_t x = -25000000 & CoordinateMask;
    for (auto _ : state) {
        // Emptied before each move so that the list does not grow from one iteration to the next.
        s.modifiedFeaturesList.clear();
        const TPoint last{x, 0};
        // With a reach of 204,800 the eraser advances 512,000 units, 20 mm, and crosses the
        // strokes' range in about 98 moves.
        x += (reach * 5 / 2) & CoordinateMask;
        if (x > 25000000)
            x = -25000000 & CoordinateMask;
        benchmark::DoNotOptimize(s.Erase({x, 0}, last));
    }
    ZoomX = savedZoom;
}
BENCHMARK(EraserMoveOverTenThousandStrokes)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void CompactCopyOfHundredThousandStrokes(benchmark::State& state)
{
    auto kmd = std::make_unique<TKmd>();
    kmd->FileHeader.Init();
    FillLayer(*kmd->SketchLayer, 100000, 200, 4);
    const QByteArray head = kmd->FileHeader.ToBytes();
    for (auto _ : state) {
        state.PauseTiming();
        TSketchMemoryIo dest(head);
        // 20,000,000 points of two 32-bit coordinates take 160,000,000 bytes; reserving more than
        // that up front keeps regrowth of the buffer out of the timing.
        dest.Bytes.reserve(170000000);
        state.ResumeTiming();
        if (!kmd->SketchLayer->OptimizeAndSaveToFile(dest))
            state.SkipWithError("the compact copy failed");
        state.counters["MB"] = double(dest.Size()) / 1e6;
    }
}
BENCHMARK(CompactCopyOfHundredThousandStrokes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)
    ->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
