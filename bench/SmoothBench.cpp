// Smoothing: 100,000 lines of 200 vertices, and contour smoothing of 5,000
// closed contours of 400 vertices in one map, with the index of lines by
// height and without it (each ring then reads every line of the map).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include <QDir>
#include <QFile>

#include "document/ContourSmooth.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"

namespace {

// Times Smooth on open lines and on closed contours. The line case keeps its input in one flat
// array and copies each line into a reused object, so a pass never alters the source. The contour
// case builds a map for each iteration with the clock stopped, then loads, smooths and saves its
// objects one after another through the global LMain. Both count the vertices that remain, which
// shows whether two runs did the same work. SmoothMm is one millimetre: 100 whole map units of 256
// steps each.
constexpr int32_t SmoothMm = 25600;

void BM_SmoothLines(benchmark::State& state)
{
    constexpr int Lines = 100000, Vertices = 200;
    // The fixed seed gives every repetition the same lines.
    std::mt19937 rng(35);
    // Whole map units: the low byte of a coordinate holds its flags.
    std::uniform_int_distribution<int32_t> step(2, 40), wobble(-6, 6);
    std::vector<TPoint> all;
    all.reserve(size_t(Lines) * Vertices);
    for (int l = 0; l < Lines; ++l) {
        int32_t x = (l % 300) * 4 * SmoothMm - 600 * SmoothMm, y = (l / 300) * SmoothMm - 300 * SmoothMm;
        for (int v = 0; v < Vertices; ++v) {
            // A step is at least 2 units, so x grows strictly and no two neighbouring vertices
            // coincide; y strays at most 0.06 mm from the line's base.
            x += step(rng) * 256;
            all.push_back({x, y + wobble(rng) * 256});
        }
    }
    TZelkObject o(TZelkObject::TGrowOnDemand{512});
    SelectedHoleIndex = 0;
    size_t left = 0;
    for (auto _ : state) {
        // Cleared for each pass, so the counter holds the result of one pass and not a sum.
        left = 0;
        for (int l = 0; l < Lines; ++l) {
            o.Init(101000, otLine, 0, 0);
            o.CopyPolyPartFromTDPoly(all, uint32_t(l) * Vertices, Vertices);
            o.Smooth(5, 181, true, -1);
            left += o.nItem;
        }
    }
    state.counters["vertices_left"] = double(left);
}
BENCHMARK(BM_SmoothLines)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

// 100 hills of 50 wobbly rings each; ring k of every hill has the same
// height, so each ring has 99 neighbours of its height far away on other
// hills and its own hill's rings of other heights 0.5 mm on either side.
TKmd* ContourMap(const QString& name)
{
    QFile::remove(name);
    TKmd* kmd = nullptr;
    if (!WriteNewMapFile(name, false) || !OpenKmd(name, name, false, false, kmd, true))
        return nullptr;
    std::mt19937 rng(3504);
    std::uniform_real_distribution<double> jitter(-0.05 * SmoothMm, 0.05 * SmoothMm);
    for (int hill = 0; hill < 100; ++hill) {
        // Hill 37 is column 7, row 3, centred at 150 / -90 mm. The widest ring reaches about 25.15
        // mm, so hills 60 mm apart don't touch.
        const double cx = (hill % 10) * 60.0 * SmoothMm - 270.0 * SmoothMm, cy = (hill / 10) * 60.0 * SmoothMm - 270.0 * SmoothMm;
        for (int k = 0; k < 50; ++k) {
            LMain.Init(symGraphicObject, otLine, 0, 0);
            const double r = (k + 1) * 0.5 * SmoothMm;
            for (int j = 0; j < 400; ++j) {
                const double t = 2 * M_PI * j / 400;
                // The wave adds at most 0.1 mm and the jitter 0.05 mm. Two rings 0.5 mm apart
                // therefore stay at least about 0.2 mm from each other and do not cross.
                const double rr = r + 0.1 * SmoothMm * std::sin(7 * t + k) + jitter(rng);
                // The mask drops the low bits, which rounding would otherwise fill with accidental
                // flags.
                LMain.AddPoint({int32_t(std::lround(cx + rr * std::cos(t))) & CoordinateMask,
                                int32_t(std::lround(cy + rr * std::sin(t))) & CoordinateMask});
            }
            // Repeating the first vertex closes the ring, so 401 points are stored.
            LMain.AddPoint(LMain.Poly[0]);
            // Height falls outwards: 500 m for the innermost ring, 377.5 m for ring 49.
            LMain.SetHeightMeter(500 - k * 2.5);
            if (!kmd->AppendObject(0, 0, 1, false, false))
                return nullptr;
        }
    }
    return kmd;
}

void SmoothContours(benchmark::State& state, bool withIndex)
{
    const QString name = QDir::tempPath() + QStringLiteral("/zelk_bench_contours.kmd");
    size_t left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Smoothing overwrites the stored objects, so each iteration needs a newly built map.
        TKmd* kmd = ContourMap(name);
        if (!kmd) {
            state.SkipWithError("cannot build the map");
            return;
        }
        SetCurrentKmd(kmd);
        SelectedHoleIndex = 0;
        state.ResumeTiming();
        {
            // The index is made inside the timed part, so its cost counts. It lives until the
            // block closes, before the vertices are counted.
            std::unique_ptr<ContourSmooth::TContourLineIndexScope> index;
            if (withIndex)
                index = std::make_unique<ContourSmooth::TContourLineIndexScope>(*kmd);
            for (uint32_t l = 1; l <= kmd->nIndex; ++l) {
                kmd->GetObject(l, LMain, false);
                LMain.Smooth(100, 181, false, 50);
                kmd->SaveObject(l, false, false);
            }
        }
        state.PauseTiming();
        left = 0;
        TZelkObject o(TZelkObject::TGrowOnDemand{512});
        for (uint32_t l = 1; l <= kmd->nIndex; ++l)
            if (kmd->GetObject(l, o, false))
                left += o.nItem;
        // The map stops being the current one before it is released, so the global never refers to
        // a released map.
        SetCurrentKmd(nullptr);
        ReleaseMap(kmd);
        QFile::remove(name);
        state.ResumeTiming();
    }
    state.counters["vertices_left"] = double(left);
}

void BM_ContourSmoothIndexed(benchmark::State& state) { SmoothContours(state, true); }
void BM_ContourSmoothScanning(benchmark::State& state) { SmoothContours(state, false); }
BENCHMARK(BM_ContourSmoothIndexed)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
// A single run without repetitions, hence no aggregates to report.
BENCHMARK(BM_ContourSmoothScanning)->Unit(benchmark::kMillisecond)->Iterations(1);

}
