// Merge: MergeLine at tolerance 0 of 50,000 contour segments in shuffled
// order (500 contours of 100 segments, some segments drawn backwards), and
// MergeArea of 1,000 overlapping areas.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <QDir>
#include <QFile>

#include "document/Files.h"
#include "document/Kmd.h"
#include "document/Merge.h"
#include "document/ObjectIteration.h"
#include "BenchMap.h"

namespace {

constexpr int Contours = 500, Segments = 100;

void MergeContourSegments(benchmark::State& state)
{
    const QString name = QDir::tempPath() + QStringLiteral("/zelk_bench_merge.kmd");
    struct TSeg {
        TPoint a, b;
    };
    std::vector<TSeg> segs;
    for (int c = 0; c < Contours; ++c)
        for (int s = 0; s < Segments; ++s) {
            // An end is computed by the same formula as the next segment's start, so the two are
            // equal to the unit and can join at tolerance 0: for c = 0, segment 1 runs from
            // (25600, 2560) to (51200, 5120), where segment 2 begins. Contours are 51200 apart and
            // rise by 5120 at most, so no two of them touch.
            const TPoint a{s * 25600, c * 51200 + (s % 3) * 2560};
            const TPoint b{(s + 1) * 25600, c * 51200 + ((s + 1) % 3) * 2560};
            // Turns round 20 of the 100 segments of a contour; for c = 0 these are s = 0, 5, 10
            // and so on.
            segs.push_back((s * 7 + c) % 5 == 0 ? TSeg{b, a} : TSeg{a, b});
        }
    std::mt19937 rng(59);
    std::shuffle(segs.begin(), segs.end(), rng);
    size_t left = 0;
    for (auto _ : state) {
        // The merge changes the map, so it is built anew for each iteration with the timer
        // stopped.
        state.PauseTiming();
        QFile::remove(name);
        TKmd* kmd = nullptr;
        if (!WriteNewMapFile(name, false) || !OpenKmd(name, name, true, false, kmd, true))
            qFatal("cannot create the benchmark map");
        SetCurrentKmd(kmd);
        for (const TSeg& s : segs) {
            // AppendObject gets no points as arguments; it takes the object last built in LMain.
            LMain.Init(101000, otLine, 0, 0);
            LMain.AddPoint(s.a);
            LMain.AddPoint(s.b);
            if (!kmd->AppendObject(0, 0, 1, false, false))
                qFatal("append failed");
        }
        // Toggling would deselect an object that was already selected, so the selection is emptied
        // first.
        ObjectIteration::DeselectAllObjects();
        for (uint32_t l = 1; l <= kmd->nIndex; ++l)
            ObjectIteration::ToggleObjectSelection(l);
        state.ResumeTiming();
        Merge::MergeLine(0, false, false);
        state.PauseTiming();
        // Has to be read before the selection is emptied on the next line.
        left = SelectedObjectCount;
        ObjectIteration::DeselectAllObjects();
        SetCurrentKmd(nullptr);
        ReleaseMap(kmd);
        QFile::remove(name);
        // The timer must be running again when the iteration ends, as the library stops it itself
        // after the loop.
        state.ResumeTiming();
    }
    state.counters["lines_left"] = double(left);
}
BENCHMARK(MergeContourSegments)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// 40 x 25 sixteen-gons of 1.2 mm across, 1 mm apart: neighbours overlap, so
// the union is one outline with a hole between every four of them.
void MergeThousandAreas(benchmark::State& state)
{
    const QString name = QDir::tempPath() + QStringLiteral("/zelk_bench_merge_areas.kmd");
    size_t left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(name);
        TKmd* kmd = nullptr;
        if (!WriteNewMapFile(name, false) || !OpenKmd(name, name, true, false, kmd, true))
            qFatal("cannot create the benchmark map");
        SetCurrentKmd(kmd);
        for (int i = 0; i < 1000; ++i) {
            // Centres are 25600 apart and the radius is 15360, so side neighbours overlap (25600 <
            // 30720), while diagonal ones, about 36204 apart, do not meet. That leaves 39 x 24 =
            // 936 holes.
            const double cx = (i % 40) * 25600.0, cy = (i / 40) * 25600.0;
            LMain.Init(103000, otArea, 0, 0);
            for (int k = 0; k <= 16; ++k) {
                // k % 16 makes the last point, k = 16, equal to the first, so the outline of 17
                // points closes exactly.
                const double a = 2 * M_PI * (k % 16) / 16 + 0.1;
                LMain.AddPoint({int32_t(std::lround(cx + 15360 * std::cos(a))) & CoordinateMask,
                                int32_t(std::lround(cy + 15360 * std::sin(a))) & CoordinateMask});
            }
            if (!kmd->AppendObject(0, 0, 1, false, false))
                qFatal("append failed");
        }
        ObjectIteration::DeselectAllObjects();
        for (uint32_t l = 1; l <= kmd->nIndex; ++l)
            ObjectIteration::ToggleObjectSelection(l);
        state.ResumeTiming();
        if (!Merge::MergeArea(false, false))
            state.SkipWithError("merge failed");
        state.PauseTiming();
        left = SelectedObjectCount;
        ObjectIteration::DeselectAllObjects();
        // Unset before the release, so that the current map is not left pointing to a released
        // one.
        SetCurrentKmd(nullptr);
        ReleaseMap(kmd);
        QFile::remove(name);
        state.ResumeTiming();
    }
    state.counters["areas_left"] = double(left);
}
BENCHMARK(MergeThousandAreas)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}
