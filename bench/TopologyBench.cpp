// Insert Intersection and Remove Overshoots and Undershoots on 2,000 closed
// contours of 500 vertices that do not cross, lying on a grid, and 200 paths
// of 40 vertices that wander across them, all selected, with the command's
// undo steps in an active window's ring. Goal: each command under 20 s.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

#include "document/Act.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "geometry/Intersection.h"
#include "geometry/Overshoot.h"
#include "settings/Settings.h"
#include "BenchMap.h"

namespace {

// Times two topology commands on a generated map of contours and paths. TopologyMap writes that
// map once and later runs reuse the file; TTopologyBench opens it and sets up the global state the
// commands work through: current map, active window, undo file and selection. Command builds a new
// TTopologyBench for each iteration with the clock stopped, so that only the command itself is
// timed, and then counts what is left in the map.
constexpr int32_t TopologyMm = 25600;
constexpr int Columns = 50, Rows = 40, ContourVertices = 500, Paths = 200, PathVertices = 40;

const QString& TopologyMap()
{
    static const QString name = [] {
        const QString fileName = QDir::tempPath() + QStringLiteral("/zelk_bench_topology_v1.kmd");
        // An existing file is taken as it is, without a look at its contents: after a change to
        // the generator below, the name must change too, or the old map is measured.
        if (QFileInfo::exists(fileName))
            return fileName;
        const QString source = fileName + QStringLiteral(".new");
        TKmd* kmd = nullptr;
        if (!WriteNewMapFile(source, false) || !OpenKmd(source, source, true, false, kmd, true))
            qFatal("cannot create the benchmark map");
        std::mt19937 rng(76);
        std::uniform_real_distribution<double> wobble(-0.3, 0.3);
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Columns; ++c) {
                LMain.Init(101000, otLine, 0, 0);
                // Cells are 20 mm wide and a contour reaches at most 8 × 1.1 = 8.8 mm from its
                // cell's centre, less than the 10 mm to the edge, so neighbours never touch.
                const double cx = (c + 0.5) * 20 * TopologyMm, cy = (r + 0.5) * 20 * TopologyMm;
                for (int j = 0; j < ContourVertices; ++j) {
                    const double t = 2 * M_PI * j / ContourVertices;
                    const double rr = 8 * TopologyMm * (1 + 0.1 * std::sin(7 * t));
                    LMain.AddPoint({int32_t(std::lround(cx + rr * std::cos(t))) & CoordinateMask,
                                    int32_t(std::lround(cy + rr * std::sin(t))) & CoordinateMask});
                }
                LMain.AddPoint(LMain.Poly[0]);
                // The object is handed over through the global LMain, which must be complete
                // before this call.
                if (!kmd->AppendObject(0, 0, 1, false, false))
                    qFatal("append failed");
            }
        std::uniform_real_distribution<double> y0(0, Rows * 20.0);
        for (int p = 0; p < Paths; ++p) {
            LMain.Init(102000, otLine, 0, 0);
            double y = y0(rng);
            for (int j = 0; j < PathVertices; ++j) {
                // Each step moves the path up or down by at most 0.3 × 20 = 6 mm, while x advances
                // by 1000 / 39, about 25.6 mm, so that the last vertex lies on the grid's right
                // edge.
                y += wobble(rng) * 20;
                LMain.AddPoint({int32_t(std::lround(j * Columns * 20.0 / (PathVertices - 1) * TopologyMm)) & CoordinateMask,
                                int32_t(std::lround(y * TopologyMm)) & CoordinateMask});
            }
            if (!kmd->AppendObject(0, 0, 1, false, false))
                qFatal("append failed");
        }
        // Only a finished map gets the final name; a build that stops earlier leaves just the .new
        // file, which the check above ignores.
        kmd->WorkFile.CopyTo(fileName);
        ReleaseMap(kmd);
        QFile::remove(source);
        return fileName;
    }();
    return name;
}

// An open copy of the map, everything selected, in an active window's ring.
struct TTopologyBench {
    TKmd* Kmd = nullptr;
    std::unique_ptr<TAct> Ring = std::make_unique<TAct>();
    explicit TTopologyBench(benchmark::State& state)
    {
        const QString& name = TopologyMap();
        if (!OpenKmd(name, name, false, false, Kmd, true)) {
            state.SkipWithError("open failed");
            return;
        }
        SetCurrentKmd(Kmd);
        MapIsOpen = true;
        Ring->FileLoaded = true;
        Act = Ring.get();
        if (!Undo::CreateUndoFile(QDir::tempPath() + QStringLiteral("/zelk_bench_topology_undo")))
            state.SkipWithError("no undo file");
        // Object numbers start at 1 and include nIndex. This toggles, so it selects everything
        // only because nothing is selected in the map just opened.
        for (uint32_t l = 1; l <= Kmd->nIndex; ++l)
            ObjectIteration::ToggleObjectSelection(l);
    }
    ~TTopologyBench()
    {
        ObjectIteration::DeselectAllObjects();
        Undo::DeleteUndoFile();
        // Act points into Ring without owning it, so it is cleared here, before the members are
        // destroyed.
        Act = nullptr;
        MapIsOpen = false;
        SetCurrentKmd(nullptr);
        if (Kmd)
            ReleaseMap(Kmd);
    }
};

template <typename Run>
void Command(benchmark::State& state, Run run)
{
    uint32_t objects = 0;
    uint64_t vertices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto b = std::make_unique<TTopologyBench>(state);
        state.ResumeTiming();
        run(*b->Kmd);
        state.PauseTiming();
        objects = b->Kmd->nIndex;
        vertices = 0;
        for (uint32_t l = 1; l <= objects; ++l)
            if (b->Kmd->GetObject(l, LMain, false))
                vertices += LMain.nItem;
        // Destroyed explicitly while the clock is stopped; left to the end of the scope, the
        // clean-up would run after ResumeTiming and be counted.
        b.reset();
        state.ResumeTiming();
    }
    state.counters["objects_after"] = objects;
    state.counters["vertices_after"] = double(vertices);
}

void InsertIntersections(benchmark::State& state)
{
    Command(state, [](TKmd& kmd) {
        kmd.IntersectionPar = QStringLiteral("\ta0\tv1\tt1");
        Intersection::InsertIntersectionsCommand([] { return true; });
    });
}
BENCHMARK(InsertIntersections)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

void RemoveOvershootsAndUndershoots(benchmark::State& state)
{
    Command(state, [](TKmd&) {
        // These settings are globals and the command finds its map through SetCurrentKmd, so the
        // map passed in is not needed.
        RemoveOvershoots = RemoveUndershoots = true;
        OvershootTolerance = 20;
        Overshoot::RemoveOvershootsCommand([] { return true; });
    });
}
BENCHMARK(RemoveOvershootsAndUndershoots)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

}
