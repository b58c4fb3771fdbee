// Rectify of 10,000 buildings and the counter-clockwise pass over 300,000
// areas on a map of 1,000,000 objects, each beside what it is measured
// against: a copy of the work file (the snapshot rectify's undo takes is as
// much) and a plain pass that reads and saves the same objects. The map is
// written by our own document code the first time and kept in the temporary
// folder for later runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "coords/ScaleAndCooSystem.h"
#include "document/Act.h"
#include "document/DirectAreaObjectsCcw.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/RectifyObjects.h"
#include "document/Undo.h"

namespace {

constexpr uint32_t Objects = 1000000;
constexpr uint32_t Vertices = 20;
constexpr int32_t Cell = 25600;   // 1 mm

// 3 in 10 objects are areas, half of them clockwise; 1 in 100 is a building.
bool IsArea(uint32_t k) { return k % 10 < 3; }
bool IsBuilding(uint32_t k) { return k % 100 == 0; }

void MakeObject(uint32_t k)
{
    const int32_t x0 = int32_t(k % 1000) * Cell, y0 = int32_t(k / 1000) * Cell;
    std::vector<TPoint> ring;
    if (IsBuilding(k)) {
        // A rectangle of 0.8 by 0.5 mm turned by up to 90°, each corner off
        // by up to 3° so that rectify has all its work to do.
        const double turn = double(k % 9000) / 9000 * M_PI / 2, skew = double(k % 7 - 3) * M_PI / 180;
        const double cx = x0 + Cell / 2.0, cy = y0 + Cell / 2.0, w = 0.8 * Cell, h = 0.5 * Cell;
        const double a[4] = {turn, turn + skew, turn - skew, turn};
        const double corner[4][2] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
        for (int i = 0; i < 4; ++i)
            ring.push_back({int32_t(std::lround(cx + corner[i][0] * std::cos(a[i]) - corner[i][1] * std::sin(a[i]))),
                            int32_t(std::lround(cy + corner[i][0] * std::sin(a[i]) + corner[i][1] * std::cos(a[i])))});
    } else {
        // A zigzag: an open line, or an area closed on its first vertex.
        for (uint32_t i = 0; i < Vertices - (IsArea(k) ? 1 : 0); ++i)
            ring.push_back({x0 + int32_t(i * 1280), y0 + int32_t((i * 7 % 13) * 1280)});
        if (IsArea(k))
            ring.push_back({x0 + int32_t(Vertices / 2 * 1280), y0 + 20 * 1280});
    }
    if (IsArea(k) && (k / 10) % 2 == 1)
        std::reverse(ring.begin(), ring.end());
    if (IsArea(k))
        ring.push_back(ring.front());
    LMain.Init(IsArea(k) ? 103000 : 102000, IsArea(k) ? 3 : 2, 0, 0);
    for (const TPoint& p : ring)
        LMain.AddPoint(p);
}

const QString& BuildingsMap()
{
    static const QString name = [] {
        const QString fileName = QDir::tempPath() + QStringLiteral("/zelk_bench_1M_buildings_v1.kmd");
        if (QFileInfo(fileName).size() > int64_t(Objects) * (56 + 8 * 10))
            return fileName;
        const QString source = fileName + QStringLiteral(".new");
        TKmd* kmd = nullptr;
        if (!WriteNewMapFile(source, false) || !OpenKmd(source, source, true, false, kmd, true))
            qFatal("cannot create the benchmark map");
        for (uint32_t k = 0; k < Objects; ++k) {
            MakeObject(k);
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

// An open copy of the map, current, in an active window with its undo file;
// the object indices of its buildings and of its areas.
struct TMap {
    TKmd* Kmd = nullptr;
    std::unique_ptr<TAct> Ring = std::make_unique<TAct>();
    std::vector<uint32_t> Buildings, Areas;
    explicit TMap(benchmark::State& state)
    {
        const QString& name = BuildingsMap();
        if (!OpenKmd(name, name, false, false, Kmd, true)) {
            state.SkipWithError("open failed");
            return;
        }
        SetCurrentKmd(Kmd);
        Kmd->ScaleCs->MapScale = 10000;
        Ring->FileLoaded = true;
        Act = Ring.get();
        if (!Undo::CreateUndoFile(QDir::tempPath() + QStringLiteral("/zelk_bench_buildings_undo")))
            state.SkipWithError("no undo file");
        // Appended in order: object k has index k + 1.
        for (uint32_t k = 0; k < Objects && k < Kmd->nIndex; ++k) {
            if (IsBuilding(k))
                Buildings.push_back(k + 1);
            if (IsArea(k))
                Areas.push_back(k + 1);
        }
    }
    ~TMap()
    {
        RectifyObjects::objectsToRectifyList.clear();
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
    void PlainPass(const std::vector<uint32_t>& list)
    {
        TKmd::TObjectBatch batch(*Kmd);
        for (const uint32_t l : list)
            if (Kmd->GetObjectIndex(l, false) && Kmd->GetObject(l, LMain, false))
                Kmd->SaveObject(l, false, true);
    }
};

// What the snapshot in rectify's undo is measured against.
void CopyOfWorkFile(benchmark::State& state)
{
    TMap m(state);
    m.Kmd->FlushWork();
    const std::filesystem::path from = m.Kmd->WorkFile.FileName().toStdString();
    const std::filesystem::path to = (QDir::tempPath() + QStringLiteral("/zelk_bench_buildings_copy")).toStdString();
    for (auto _ : state) {
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
        state.PauseTiming();
        std::filesystem::remove(to);
        state.ResumeTiming();
    }
    state.counters["MB"] = double(std::filesystem::file_size(from)) / 1e6;
}

// state.range(0): 0 the 10,000 buildings, 1 the 300,000 areas.
void PlainReadAndSaveOf(benchmark::State& state)
{
    TMap m(state);
    const std::vector<uint32_t>& list = state.range(0) == 0 ? m.Buildings : m.Areas;
    for (auto _ : state)
        m.PlainPass(list);
    state.counters["objects"] = double(list.size());
}

// The command with its undo records; each run starts from the map as made.
template <typename F>
void CommandThenUndo(benchmark::State& state, F command)
{
    TMap m(state);
    for (auto _ : state) {
        state.PauseTiming();
        m.Fresh();
        state.ResumeTiming();
        const uint32_t done = command(m);
        state.PauseTiming();
        state.counters["changed"] = double(done);
        Undo::MakeUndo();
        state.ResumeTiming();
    }
}

void Rectify10000Buildings(benchmark::State& state)
{
    CommandThenUndo(state, [](TMap& m) {
        RectifyObjects::objectsToRectifyList = m.Buildings;
        return RectifyObjects::Rectify(150, false, false, 0);
    });
}

void CounterClockwiseAllAreas(benchmark::State& state)
{
    CommandThenUndo(state, [](TMap&) { return DirectAreaObjectsCcw::Direct(0); });
}

BENCHMARK(CopyOfWorkFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(PlainReadAndSaveOf)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(Rectify10000Buildings)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(CounterClockwiseAllAreas)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

}
