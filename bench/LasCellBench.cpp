// The vegetation base map of 1 km² at 8 points/m² (8 million points made
// here, in scan-line file order), 2 m cells and the default kernels, on 1, 2
// and 8 threads; beside it
// bench/lascell_numpy.py counts the same cells' height slots with
// np.bincount over the points the first run writes to the temporary folder.
// Peak memory is reported over the cloud's own bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <malloc.h>
#include <QDir>
#include <QFile>
#include <QThreadPool>

#include "terrain/DemLidarPointCloudRasterMap.h"
#include "support/ProcStatus.h"

namespace {

constexpr int32_t LasCellBenchE0 = 600000, LasCellBenchN0 = 200000, LasCellBenchSide = 1000;

// Ground everywhere, forest of 2-25 m on the west half, undergrowth thickets
// on the east half, a few buildings; the index built as loading does.
TKmdLas& LasCellBenchCloud()
{
    static TKmdLas las(nullptr);
    static bool made = false;
    if (made)
        return las;
    made = true;
    las.Init();
    const int64_t count = int64_t(LasCellBenchSide) * LasCellBenchSide * 8;
    las.Points.resize(size_t(count));
    uint64_t seed = 88172645463325252ull;
    const auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    for (TLasPointRecord& p : las.Points) {
        const uint64_t r = next();
        const int32_t e = int32_t(r % (LasCellBenchSide * 100)), n = int32_t((r >> 20) % (LasCellBenchSide * 100));
        p.x = LasCellBenchE0 * 100 + e;
        p.y = LasCellBenchN0 * 100 + n;
        const uint32_t kind = uint32_t((r >> 40) % 100);
        const bool west = e < LasCellBenchSide * 50;
        if (kind < 40) {
            p.Classification = 2;
            p.HeightAboveGound = 0;
        } else if ((e / 5000 + n / 5000) % 9 == 0 && kind < 70) {
            p.Classification = 6;
            p.HeightAboveGound = 700;
        } else {
            p.Classification = uint8_t(3 + kind % 3);
            p.HeightAboveGound = uint16_t(west ? 200 + (r >> 48) % 2300 : 20 + (r >> 48) % 200);
        }
        p.Intensity = uint16_t((r >> 32) & 1023);
        p.ReturnNumber = p.NumberOfReturns = 1;
    }
    // File order as a scanner gives it: scan lines across the strip, here
    // of 0.5 m, west to east; ZELK_LASCELL_BENCH_RANDOM keeps the points in
    // random order (the worst case for the index's lookups).
    if (qEnvironmentVariableIsEmpty("ZELK_LASCELL_BENCH_RANDOM"))
        std::sort(las.Points.begin(), las.Points.end(), [](const TLasPointRecord& a, const TLasPointRecord& b) {
            return a.y / 50 != b.y / 50 ? a.y / 50 < b.y / 50 : a.x < b.x;
        });
    las.Header.EastingMin100 = LasCellBenchE0 * 100;
    las.Header.EastingMax100 = (LasCellBenchE0 + LasCellBenchSide) * 100;
    las.Header.NorthingMin100 = LasCellBenchN0 * 100;
    las.Header.NorthingMax100 = (LasCellBenchN0 + LasCellBenchSide) * 100;
    TSpatialIndex& ix = las.SpatialIndex;
    ix.EastingMin = LasCellBenchE0;
    ix.NorthingMin = LasCellBenchN0;
    ix.EastingMax = LasCellBenchE0 + LasCellBenchSide;
    ix.NorthingMax = LasCellBenchN0 + LasCellBenchSide;
    ix.Width = ix.Height = LasCellBenchSide;
    const size_t cells = size_t(ix.Width) * size_t(ix.Height);
    ix.CellStart.assign(cells + 1, 0);
    std::vector<int32_t> cellOf(las.Points.size());
    for (size_t i = 0; i < las.Points.size(); ++i) {
        ix.GetTileIndex(las.Points[i].x / 100, las.Points[i].y / 100, cellOf[i]);
        ++ix.CellStart[size_t(cellOf[i]) + 1];
    }
    for (size_t c = 0; c < cells; ++c)
        ix.CellStart[c + 1] += ix.CellStart[c];
    ix.PointIndex.resize(las.Points.size());
    std::vector<uint32_t> at(ix.CellStart.begin(), ix.CellStart.end() - 1);
    for (size_t i = 0; i < las.Points.size(); ++i)
        ix.PointIndex[at[size_t(cellOf[i])]++] = uint32_t(i);
    las.Loaded = true;
    las.CreateVegetationBaseMapParameter.Init();
    las.CreateVegetationBaseMapParameter.CellSize = 2;
    // The same points for the numpy side: x, y (cm), height above ground, class.
    QFile f(QDir::temp().filePath(QStringLiteral("zelk_bench_lascell_v1.bin")));
    if (f.open(QIODevice::WriteOnly)) {
        std::vector<int32_t> xs, ys;
        std::vector<uint16_t> hs;
        std::vector<uint8_t> cs;
        for (const TLasPointRecord& p : las.Points) {
            xs.push_back(p.x - LasCellBenchE0 * 100);
            ys.push_back(p.y - LasCellBenchN0 * 100);
            hs.push_back(p.HeightAboveGound);
            cs.push_back(p.Classification);
        }
        f.write(reinterpret_cast<const char*>(xs.data()), qint64(xs.size() * 4));
        f.write(reinterpret_cast<const char*>(ys.data()), qint64(ys.size() * 4));
        f.write(reinterpret_cast<const char*>(hs.data()), qint64(hs.size() * 2));
        f.write(reinterpret_cast<const char*>(cs.data()), qint64(cs.size()));
    }
    return las;
}

void BM_VegetationBaseMap(benchmark::State& state)
{
    TKmdLas& las = LasCellBenchCloud();
    // The peak from here on: the making of the cloud does not count.
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const int64_t before = ProcStatusBytes("VmRSS");
    QThreadPool pool;
    pool.setMaxThreadCount(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(DemLidarPointCloudRasterMap::Command(las, 0, &pool));
    state.counters["cells"] = double(las.VegetationBaseMap.width()) * las.VegetationBaseMap.height();
    state.counters["cloud_MB"] = double(las.Points.size() * sizeof(TLasPointRecord) +
                                        las.SpatialIndex.PointIndex.size() * 4 + las.SpatialIndex.CellStart.size() * 4) /
                                 1e6;
    state.counters["peak_over_start_MB"] = double(ProcStatusBytes("VmHWM") - before) / 1e6;
}
BENCHMARK(BM_VegetationBaseMap)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
