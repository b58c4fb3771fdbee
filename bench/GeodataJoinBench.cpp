// The tile-border join over 100 tiles of 1 km (10 x 10) with 0.5 m cells:
// 250 contours a tile row cut at every border, about 50,000 ends, the two
// ends of a cut 0.4 cells apart. Beside it bench/geodata_linemerge.py times
// shapely's linemerge of the same pieces, their ends snapped together, read
// from the file the first run writes to the temporary folder:
//   build/bench/bench_GeodataJoinBench --benchmark_repetitions=9
//   /usr/bin/python3 bench/geodata_linemerge.py
#include <benchmark/benchmark.h>

#include <cmath>
#include <QDir>
#include <QFile>

#include "exchange/GeodataJoinContours.h"

namespace {

using namespace GeodataJoinContours;

// So 0.1 m on the ground is 256 units.
constexpr int32_t GjbUnitsPerMetre = 2560;   // 1:10,000
// 1280 units, the 0.5 m cell that JoinPieces gets as its measure.
constexpr int32_t GjbCell = GjbUnitsPerMetre / 2;
// 10 tile rows x 250 contours x 10 tiles give 25,000 pieces with 50,000 ends.
constexpr int GjbTiles = 10, GjbContours = 250;

// The inverse of GjbAt up to rounding, without offset or rotation. The mask takes off the bits
// that aren't coordinate before the division.
struct TGjbGrid : TGrid {
    void ToMetres(const TPoint& p, double& e, double& n) const override
    {
        e = double(p.x & CoordinateMask) / GjbUnitsPerMetre;
        n = double(p.y & CoordinateMask) / GjbUnitsPerMetre;
    }
};

// The largest value used, 10001 m x 2560, is about 25.6 million and fits well into 32 bits.
TPoint GjbAt(double e, double n)
{
    return TPoint{int32_t(std::lround(e * GjbUnitsPerMetre)) & CoordinateMask,
                  int32_t(std::lround(n * GjbUnitsPerMetre)) & CoordinateMask};
}

// Contours lie 996 / 250 = 3.984 m apart and stay inside their tile row. Odd tiles are shifted
// north by 0.2 m, and the zigzag of 0.7 m is zero at the even end points k = 0 and 20. The two
// ends of a cut therefore differ by 0.2 m, or 0.4 cells.
std::vector<TPiece> GjbPieces(bool snapped)
{
    std::vector<TPiece> pieces;
    for (int row = 0; row < GjbTiles; ++row)
        for (int c = 0; c < GjbContours; ++c) {
            const double n = row * 1000 + 2 + c * (996.0 / GjbContours);
            for (int t = 0; t < GjbTiles; ++t) {
                const double shift = (t % 2) * 0.2, next = ((t + 1) % 2) * 0.2;
                TPiece p;
                p.Sym = 101000;
                // Each contour has a height of its own, shared only by its ten pieces: row 1,
                // contour 0 gets 100000 + 250 x 100 = 125000.
                p.Height = 100000 + (row * GjbContours + c) * 100;
                for (int k = 0; k <= 20; ++k)
                    p.Points.push_back(GjbAt(t * 1000 + k * 50, n + shift + (k % 2) * 0.7));
                // The end takes the start point of the next tile's piece; the last tile has no
                // neighbour and keeps its end.
                if (snapped && t + 1 < GjbTiles)
                    p.Points.back() = GjbAt((t + 1) * 1000, n + next);
                pieces.push_back(std::move(p));
            }
        }
    return pieces;
}

// One line a piece: the height, then x and y of each point in metres. An existing file is kept, so
// it has to be deleted after a change to GjbPieces.
void WriteForShapely(const std::vector<TPiece>& pieces)
{
    QFile f(QDir::temp().filePath(QStringLiteral("zelk_bench_geodata_join_v1.txt")));
    if (f.exists() || !f.open(QIODevice::WriteOnly))
        return;
    for (const TPiece& p : pieces) {
        QByteArray line = QByteArray::number(p.Height);
        for (const TPoint& q : p.Points)
            line += ' ' + QByteArray::number(double(q.x) / GjbUnitsPerMetre, 'f', 3) + ' ' +
                    QByteArray::number(double(q.y) / GjbUnitsPerMetre, 'f', 3);
        f.write(line + '\n');
    }
}

void BM_JoinTileBorderContours(benchmark::State& state)
{
    const std::vector<TPiece> source = GjbPieces(false);
    WriteForShapely(GjbPieces(true));
    // The rectangle lies 1 m outside the 10 km square on each side.
    const LRect border{GjbAt(-1, -1).x, GjbAt(-1, -1).y, GjbAt(10001, 10001).x, GjbAt(10001, 10001).y};
    uint32_t added = 0;
    for (auto _ : state) {
        // JoinPieces works on the pieces in place, so each pass needs an uncut copy, made with the
        // clock stopped.
        state.PauseTiming();
        std::vector<TPiece> pieces = source;
        state.ResumeTiming();
        added = JoinPieces(pieces, border, GjbCell, TGjbGrid());
        benchmark::DoNotOptimize(pieces.data());
    }
    state.counters["pieces"] = double(source.size());
    state.counters["ends"] = 2.0 * double(source.size());
    state.counters["vertices_added"] = added;
}
BENCHMARK(BM_JoinTileBorderContours)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
