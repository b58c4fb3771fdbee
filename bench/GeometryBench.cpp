// Flattening and walking 100,000 curved lines of 50 vertices.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "document/ZelkObject.h"
#include "geometry/Bezier.h"
#include "geometry/GeoBuffers.h"
#include "geometry/LineSys.h"

namespace {

constexpr int LineCount = 100000;
// Cycling through 1000 lines keeps the memory small while 100,000 are processed.
constexpr int Distinct = 1000;  // lines made, each used 100 times
constexpr int GeometryVertices = 50;

// A meandering line of 50 vertices joined by Bezier curves, in map coordinates.
const std::vector<TDPoly>& Lines() {
    // Built once, at the first call, which both benchmarks make before their timed loop. The fixed
    // seed gives the same lines in each run, so times stay comparable.
    static const std::vector<TDPoly> lines = [] {
        std::mt19937 rng(20261215);
        std::uniform_real_distribution<double> turn(-0.8, 0.8), step(500, 3000);
        std::vector<TDPoly> out;
        for (int l = 0; l < Distinct; ++l) {
            TDPoly poly;
            double x = 0, y = 0, a = 0;
            poly.push_back(TPoint{0, 0});
            for (int v = 1; v < GeometryVertices; ++v) {
                a += turn(rng);
                const double s = step(rng);
                const double nx = x + s * std::cos(a), ny = y + s * std::sin(a);
                // Coordinates are multiplied by 256, which leaves the low eight bits free; the
                // curve flags go into those of x.
                auto at = [](double px, double py, int flags) {
                    return TPoint{int32_t(std::lround(px)) * 256 + flags, int32_t(std::lround(py)) * 256};
                };
                // Each step adds two control points and the vertex, so a line holds 1 + 49 x 3 =
                // 148 points. The controls lie a third of the step from their ends, turned by 0.4
                // rad to either side, which bends the curve.
                poly.push_back(at(x + s / 3 * std::cos(a - 0.4), y + s / 3 * std::sin(a - 0.4), Bez1Flag));
                poly.push_back(at(nx - s / 3 * std::cos(a + 0.4), ny - s / 3 * std::sin(a + 0.4), Bez2Flag));
                poly.push_back(at(nx, ny, 0));
                x = nx;
                y = ny;
            }
            out.push_back(std::move(poly));
        }
        return out;
    }();
    return lines;
}

void BM_FlattenCurvedLines(benchmark::State& state) {
    const auto& lines = Lines();
    for (auto _ : state) {
        int64_t points = 0;
        for (int l = 0; l < LineCount; ++l) {
            const TDPoly& poly = lines[l % Distinct];
            // The start point is put in by hand, and each call then appends its curve from index
            // out and returns how many points it added. Curves share their end vertex, hence the
            // step of 3: i runs from 0 to 144, which is 49 curves. FlatPoly is a shared buffer,
            // overwritten by each line.
            int32_t out = 1;
            FlatPoly[0] = poly[0];
            for (size_t i = 0; i + 3 < poly.size(); i += 3)
                out += Bezier::FlattenBezier(poly, FlatPoly, int32_t(i), out, 4, 4, false);
            points += out;
        }
        benchmark::DoNotOptimize(points);
        state.counters["points"] = double(points);
    }
    state.SetItemsProcessed(state.iterations() * LineCount);
}
BENCHMARK(BM_FlattenCurvedLines)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);

// The line-symbol layout: sections, lengths and a position and direction
// every 1 mm along each section.
void BM_WalkCurvedLines(benchmark::State& state) {
    const auto& lines = Lines();
    TZelkObject obj;
    obj.Otp = otLine;
    // LineSys takes its line from this global rather than from an argument, so it is set before
    // the first split; the loop then only changes the contents of obj.
    LineSys::DrawObj = &obj;
    for (auto _ : state) {
        int64_t positions = 0;
        for (int l = 0; l < LineCount; ++l) {
            const TDPoly& poly = lines[l % Distinct];
            std::copy(poly.begin(), poly.end(), obj.Poly.begin());
            obj.nItem = uint32_t(poly.size());
            // The order matters: the split prepares the sections, GetNextSegment moves to the next
            // until none is left, and CalcNextLength comes before SectionLength is read.
            LineSys::SplitIntoSegments(0, false);
            while (LineSys::GetNextSegment()) {
                LineSys::CalcNextLength(200, 100, 200, 0, 0, 0, true);
                // Distances are in 0.01 mm, so 100 is 1 mm. The start counts as well: a section of
                // 250 gives positions at 0, 100 and 200.
                for (int32_t d = 0; d <= LineSys::SectionLength; d += 100) {
                    LineSys::WalkToDistance(d, true);
                    // Refers to the place WalkToDistance has just reached, so it has to follow it.
                    LineSys::GetWalkDirection();
                    ++positions;
                }
            }
        }
        benchmark::DoNotOptimize(positions);
        state.counters["positions"] = double(positions);
    }
    // The rate is in lines per second, not points or positions.
    state.SetItemsProcessed(state.iterations() * LineCount);
}
BENCHMARK(BM_WalkCurvedLines)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
