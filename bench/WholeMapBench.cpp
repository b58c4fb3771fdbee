// The whole-map commands and their Undo on a map of 200,000 objects and
// 5,000,000 vertices, beside a plain pass that reads and saves every object.
// The map is written by our own document code the first time and kept in the
// temporary folder for later runs.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <QDir>
#include <QFile>
#include <QProcess>

#include "coords/ScaleAndCooSystem.h"
#include "document/Act.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "foundation/StringX.h"
#include "support/WholeMap.h"
#include "wholemap/ChangeCoordinateSystem.h"
#include "wholemap/ChangeScale.h"
#include "wholemap/MapCenterMapToDrawingArea.h"
#include "wholemap/MoveMap.h"
#include "wholemap/RotateMap.h"
#include "wholemap/StretchMap.h"
#include "wholemap/TransformMap.h"

namespace {

using BenchMaps::WholeMap;

// An open copy of the map, current, in an active window with its undo file.
struct TMap {
    TKmd* Kmd = nullptr;
    // Act points here without owning it, so the ring lives as a member until the destructor has
    // cleared Act.
    std::unique_ptr<TAct> Ring = std::make_unique<TAct>();
    explicit TMap(benchmark::State& state)
    {
        const QString& name = WholeMap();
        if (!OpenKmd(name, name, false, false, Kmd, true)) {
            state.SkipWithError("open failed");
            return;
        }
        SetCurrentKmd(Kmd);
        // Fixes the scale whatever the file holds. The 2560 units per metre used for the vertex
        // file below hold at 1:10,000.
        Kmd->ScaleCs->MapScale = 10000;
        Ring->FileLoaded = true;
        Act = Ring.get();
        if (!Undo::CreateUndoFile(QDir::tempPath() + QStringLiteral("/zelk_bench_wholemap_undo")))
            state.SkipWithError("no undo file");
    }
    ~TMap()
    {
        // Undoes the constructor in reverse: the selection and undo file are dropped while the map
        // is current, then the globals are cleared, and only then is the map released.
        ObjectIteration::DeselectAllObjects();
        Undo::DeleteUndoFile();
        Act = nullptr;
        SetCurrentKmd(nullptr);
        if (Kmd)
            ReleaseMap(Kmd);
    }
    // Called before each command, so that the following MakeUndo meets the steps of that command
    // and no older ones.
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
        // The batch ends with the loop body, so its closing work is part of the measured time.
        TKmd::TObjectBatch batch(*m.Kmd);
        // Numbers run from 1 to nIndex inclusive. An object whose index entry or data cannot be
        // read is passed over without being saved.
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
    // The map is opened before the loop and released after it, so neither is timed.
    TMap m(state);
    const bool undo = state.range(0) == 1;
    for (auto _ : state) {
        // Both modes do the same work, the command and then its Undo, and differ only in which
        // half runs with the timer on. The Undo also puts the map back for a further iteration.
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
            // The timer has to be running when the iteration ends, because the library stops it
            // itself after the loop.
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
    // Prepare fills the proposal whose extent Centre then uses, so it has to come first. Both are
    // part of the measured command.
    CommandAndUndo(state, [](TKmd& k) {
        MapCenterMapToDrawingArea::TProposal p;
        MapCenterMapToDrawingArea::Prepare(k, p);
        MapCenterMapToDrawingArea::Centre(k, p.Extent, 100, 100);
    });
}
// Argument 0 times the command and 1 its Undo. Each repetition opens the map again, so none starts
// from the result of another.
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


// An affine fit of three pairs (a turn of 2°, 1 % larger, a shift) and its Undo.
void Affine(benchmark::State& state)
{
    TransformMap::TPassPoints p;
    const double a = 2 * M_PI / 180, f = 1.01;
    // Three pairs give six equations for the six unknowns of an affine fit. The points must not
    // lie on one line, and these form a right angle.
    for (const auto& q : {std::array<double, 2>{0, 0}, std::array<double, 2>{2560000, 0},
                          std::array<double, 2>{0, 2560000}}) {
        // Clicks go in pairs, first the point on the map and then its target. The second point,
        // 2560000, 0, is sent to about 2596825, 90236: enlarged to 2585600, turned by 2° and
        // shifted by 12800 in x.
        p.Click(q[0], q[1]);
        p.Click(12800 + f * (q[0] * std::cos(a) - q[1] * std::sin(a)), f * (q[0] * std::sin(a) + q[1] * std::cos(a)));
    }
    TransformMap::TTransformation t;
    // The fit is worked out once before the map is opened, so only applying it is timed.
    if (!p.Fit(t)) {
        state.SkipWithError("no fit");
        return;
    }
    CommandAndUndo(state, [&t](TKmd& k) { TransformMap::TransformationMap(k, t); });
}
BENCHMARK(Affine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

// UTM 32N to the Swiss LV95 and back, each way one timed run; the map is
// put back into paper coordinates afterwards.
void ChangeCoordinateSystemThereAndBack(benchmark::State& state)
{
    TMap m(state);
    // A reference into the open map, so the assignments below change the map's own settings.
    TScaleAndCooSystem& cs = *m.Kmd->ScaleCs;
    // Keeps the settings the map came with, which are put back after the loop.
    const bool wasRealWorld = cs.IsRealWorldCord;
    const int32_t wasGrid = cs.GridZone;
    const double wasX = cs.RealWorldOfsX, wasY = cs.RealWorldOfsY;
    cs.IsRealWorldCord = true;
    cs.GridZone = 2032;
    // The same offsets are written into the vertex file for cs2cs below. Change them in both
    // places, or the two benchmarks convert different ground.
    cs.RealWorldOfsX = 470000;
    cs.RealWorldOfsY = 5200000;
    ChangeCoordinateSystem::TTarget lv95;
    lv95.GridZone = 14002;
    // The proposal starts from the system held in cs, so it has to follow the UTM settings above.
    ChangeCoordinateSystem::ProposeOffsets(cs, 14002, lv95.EastingOffset, lv95.NorthingOffset);
    ChangeCoordinateSystem::TTarget utm;
    utm.GridZone = 2032;
    utm.EastingOffset = 470000;
    utm.NorthingOffset = 5200000;
    bool there = true;
    for (auto _ : state) {
        ChangeCoordinateSystem::GeographicTransformation(*m.Kmd, there ? lv95 : utm, false);
        there = !there;
    }
    cs.IsRealWorldCord = wasRealWorld;
    cs.GridZone = wasGrid;
    cs.RealWorldOfsX = wasX;
    cs.RealWorldOfsY = wasY;
    // Comes after the last assignment, so that the parameter strings are made from the restored
    // values.
    cs.SaveDataInParameterStrings();
}
BENCHMARK(ChangeCoordinateSystemThereAndBack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(6);

// PROJ's cs2cs converting the map's 5,000,000 vertices, as ground
// coordinates of UTM 32N, from a file into LV95: what the change of the
// coordinate system is measured beside.
void ProjCs2csOfTheVertices(benchmark::State& state)
{
    const QString input = QDir::tempPath() + QStringLiteral("/zelk_bench_200k_25_vertices.txt");
    // The vertex file is written on the first run and kept, and the map is opened only for that.
    // Delete the file after changing the map or the offsets, as it is not compared with them.
    if (!QFile::exists(input)) {
        TMap m(state);
        QFile f(input);
        if (!f.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the vertices");
            return;
        }
        TZelkObject o;
        QByteArray chunk;
        for (uint32_t l = 1; l <= m.Kmd->nIndex; ++l) {
            if (!m.Kmd->GetObjectIndex(l, false) || !m.Kmd->GetObject(l, o, false))
                continue;
            // Only the bits in CoordinateMask count as the coordinate. With 2560 units to the
            // metre a masked x of 25600 becomes 470010.000, one vertex to a line.
            for (uint32_t i = 0; i < o.nItem; ++i)
                chunk += QByteArray::number(470000 + (o.Poly[i].x & CoordinateMask) / 2560.0, 'f', 3) + ' '
                         + QByteArray::number(5200000 + (o.Poly[i].y & CoordinateMask) / 2560.0, 'f', 3) + '\n';
            // Writing whenever the text passes 1 MiB keeps memory small for millions of vertices.
            // The rest is written after the loop.
            if (chunk.size() > (1 << 20)) {
                f.write(chunk);
                chunk.clear();
            }
        }
        // The file is closed at the end of this block, so the text is complete on disk before
        // cs2cs reads it.
        f.write(chunk);
    }
    for (auto _ : state) {
        QProcess p;
        // cs2cs reads the file directly and its output is discarded, so no coordinates pass
        // through this process. The timed span still includes starting the program.
        p.setStandardInputFile(input);
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral("cs2cs"),
                {"-f", "%.3f", "+proj=utm", "+zone=32", "+datum=WGS84", "+to", "+proj=somerc",
                 "+lat_0=46.95240555555556", "+lon_0=7.439583333333333", "+k_0=1", "+x_0=2600000", "+y_0=1200000",
                 "+ellps=bessel", "+towgs84=674.374,15.056,405.346"});
        // Tells a missing program from a slow one: only the start has a limit, ten seconds.
        if (!p.waitForStarted(10000)) {
            state.SkipWithError("cs2cs (proj-bin) is not installed");
            return;
        }
        // -1 waits without a limit, so the iteration ends only when the conversion has.
        p.waitForFinished(-1);
    }
}
BENCHMARK(ProjCs2csOfTheVertices)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

}
