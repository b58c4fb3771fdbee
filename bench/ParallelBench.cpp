// The parallel offset of one line of 100,000 vertices, straight and curved.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "document/ZelkObject.h"
#include "geometry/Parallel.h"

namespace {

// Measures Parallel::MoveParallelCommand on a generated line that ParallelLine builds on first use
// and then shares by reference. Offset runs it on the straight or the curved line, chosen by its
// argument, and OffsetStyled runs the straight line with different last arguments. The output
// object is reused from one iteration to the next.
constexpr int ParallelVertices = 100000;

// A meandering line: segments of 0.5 to 3 mm, turns up to about 45°; with
// curves, every third segment a Bezier curve.
const TZelkObject& ParallelLine(bool curves)
{
    static TZelkObject lines[2];
    TZelkObject& line = lines[curves ? 1 : 0];
    // A filled line marks itself as built, so generation happens once for each shape.
    if (line.nItem != 0)
        return line;
    // The fixed seed gives the same line in every run, which keeps timings comparable.
    std::mt19937 rng(55);
    std::uniform_real_distribution<double> turn(-0.8, 0.8), step(50, 300);
    line.Init(symGraphicObject, otLine, 0, 0);
    double x = 0, y = 0, a = 0;
    const auto at = [](double px, double py, int32_t flags) {
        // Multiplying by 256 after rounding leaves the low eight bits of x clear for the point
        // flags.
        return TPoint{int32_t(std::lround(px)) * 256 | flags, int32_t(std::lround(py)) * 256};
    };
    line.AddPoint(at(0, 0, 0));
    for (int v = 1; v < ParallelVertices; ++v) {
        a += turn(rng);
        const double s = step(rng);
        const double nx = x + s * std::cos(a), ny = y + s * std::sin(a);
        if (curves && v % 3 == 0) {
            // Both control points lie a third of the segment from their end, 0.3 rad off the
            // heading and on the same side, so the curve is a plain arch. With 33,333 curved
            // segments the line takes 166,666 AddPoint calls instead of 100,000.
            line.AddPoint(at(x + s / 3 * std::cos(a - 0.3), y + s / 3 * std::sin(a - 0.3), Bez1Flag));
            line.AddPoint(at(nx - s / 3 * std::cos(a + 0.3), ny - s / 3 * std::sin(a + 0.3), Bez2Flag));
        }
        line.AddPoint(at(nx, ny, 0));
        x = nx;
        y = ny;
    }
    return line;
}

void Offset(benchmark::State& state)
{
    const TZelkObject& source = ParallelLine(state.range(0) != 0);
    TZelkObject out;
    for (auto _ : state) {
        if (!Parallel::MoveParallelCommand(source, out, 150, false, 0))
            state.SkipWithError("offset failed");
        benchmark::DoNotOptimize(out.nItem);
    }
    state.counters["coordinates"] = double(source.nItem);
    state.counters["offset"] = double(out.nItem);
}
BENCHMARK(Offset)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void OffsetStyled(benchmark::State& state)
{
    const TZelkObject& source = ParallelLine(false);
    TZelkObject out;
    for (auto _ : state) {
        Parallel::MoveParallelCommand(source, out, 150, true, 1);
        benchmark::DoNotOptimize(out.nItem);
    }
    state.counters["offset"] = double(out.nItem);
}
BENCHMARK(OffsetStyled)->Unit(benchmark::kMillisecond);

}
