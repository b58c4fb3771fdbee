// LiDAR point clouds: reading a LAS tile of 20 million points (format 1,
// 560 MB) next to `cat` of the same warm file, with the memory held per
// point; saving and loading the point-cloud file with its 1 m index next to
// `cp`; the point-cloud picture of a 1920 x 1080 window with the whole cloud
// in view next to `cat` of the point-cloud file, and with 1 % of it in view;
// the cross profile of a 500 m line (bench/lasprofile_numpy.py selects the
// same strip from the whole file with a boolean mask).
// ZELK_LAS_BENCH_POINTS sets another count; with ZELK_LAS_BENCH_DIR the
// files are written there and kept (a tile to try the program with), and
// ZELK_LAS_BENCH_ORIGIN "east,north" moves the tile's south-west corner.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "coords/ScaleAndCooSystemSys.h"
#include "terrain/DemKmdLasPointCloud.h"
#include "terrain/DemLasClassificationProfile.h"
#include "terrain/DemLasSys.h"
#include "terrain/KmdLas.h"
#include "support/ProcStatus.h"

namespace {

// An unset or empty variable gives the default of 20 million points.
int64_t LasBenchPoints()
{
    const QByteArray n = qgetenv("ZELK_LAS_BENCH_POINTS");
    return n.isEmpty() ? 20000000 : n.toLongLong();
}

// The directory is chosen once, on the first call. The temporary one is static because it deletes
// itself and its contents when destroyed, so it has to outlive every benchmark that uses the
// files.
QString LasBenchDir()
{
    static QTemporaryDir temp;
    static const QString dir = [] {
        const QString kept = QString::fromLocal8Bit(qgetenv("ZELK_LAS_BENCH_DIR"));
        if (kept.isEmpty())
            return temp.path();
        QDir().mkpath(kept);
        return kept;
    }();
    return dir;
}

// A 1 km tile at 600 / 200 km: ground on a rolling surface, trees on part of
// it with first and last returns, a few buildings.
const QString& LasBenchTile()
{
    // The tile is written on the first call and its name kept, so callers fetch the name before
    // their timed loop. Truncate means that a tile kept from an earlier run is overwritten.
    static const QString name = [] {
        const QString n = QDir(LasBenchDir()).filePath(QStringLiteral("tile.las"));
        const int64_t count = LasBenchPoints();
        QByteArray header(227, '\0');
        // The type of the argument decides how many bytes are written, hence the explicit casts at
        // the calls. The bytes go out in the machine's own order, which must be little-endian for
        // a LAS file.
        const auto put = [&header](int at, auto v) { std::memcpy(header.data() + at, &v, sizeof v); };
        std::memcpy(header.data(), "LASF", 4);
        header[24] = 1;
        header[25] = 2;
        // Header size and offset to the points are both 227: the points follow the header
        // directly, with no variable length records between.
        put(94, uint16_t(227));
        put(96, uint32_t(227));
        header[104] = 1;
        put(105, uint16_t(28));
        put(107, uint32_t(count));
        const QList<QByteArray> origin = qgetenv("ZELK_LAS_BENCH_ORIGIN").split(',');
        const double e0 = origin.size() == 2 ? origin[0].toDouble() : 600000;
        const double n0 = origin.size() == 2 ? origin[1].toDouble() : 200000;
        // In LAS order: three scales, three offsets, then maximum before minimum for x, y and z.
        // With a scale of 0.01 the records below hold centimetres from the corner. The twelve
        // doubles start at byte 131 and end exactly at 227.
        const double doubles[] = {0.01, 0.01, 0.01, e0, n0, 0, e0 + 1000, e0, n0 + 1000, n0, 480, 380};
        for (int k = 0; k < 12; ++k)
            put(131 + 8 * k, doubles[k]);
        QFile f(n);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(header);
        // Rounded up so that the square grid holds every point: 20 million points give 4473, and
        // 4473 squared is 20,007,729.
        const int64_t side = int64_t(std::sqrt(double(count))) + 1;
        QByteArray block;
        block.reserve(28 * 100000);
        uint32_t seed = 12345;
        for (int64_t i = 0; i < count; ++i) {
            // A fixed start value and wrapping unsigned arithmetic produce the same tile on every
            // run, so that timings stay comparable.
            seed = seed * 1664525u + 1013904223u;
            // The grid position is spread over 100,000 cm, a step of about 22 cm at the default
            // count, then shifted by 0 to 96 cm. The multiplication is done in 64 bits, before the
            // division, to keep the fraction of a step.
            const int32_t x = int32_t((i % side) * 100000 / side) + int32_t(seed % 97);
            const int32_t y = int32_t((i / side) * 100000 / side) + int32_t((seed >> 8) % 97);
            const double ground = 40000 + 3000 * std::sin(x * 0.0001) + 2000 * std::cos(y * 0.00013);
            // A chessboard of 200 m by 250 m patches: x = 25000, y = 10000 gives 1 + 0, which is
            // odd and therefore open ground.
            const bool forest = (x / 20000 + y / 25000) % 2 == 0;
            // Buildings of 15 m by 12 m repeat every 300 m both ways. They are tested before
            // forest, so a building inside a forest patch wins.
            const bool building = (x % 30000) < 1500 && (y % 30000) < 1200;
            // The low three bits are the return number and the next three the number of returns,
            // so 0x09 is 1 + 1 * 8, a single return.
            uint8_t cls = 2, returns = 0x09;
            double z = ground;
            if (building) {
                cls = 6;
                z += 900;
            } else if (forest && seed % 3 != 0) {
                // Two thirds of the points in a forest patch become vegetation, the rest stay
                // ground. Class 3 lies 80 cm above the ground, class 5 between 6 m and just under
                // 24 m.
                cls = seed % 5 == 0 ? 3 : 5;
                z += cls == 3 ? 80 : 600 + (seed >> 12) % 1800;
                returns = 0x11;   // return 1 of 2
            }
            char r[28] = {};
            const int32_t zi = int32_t(z);
            const uint16_t intensity = uint16_t(cls == 2 ? 800 + seed % 200 : 300 + seed % 300);
            // Fields are copied one by one to their offsets in the 28-byte record. The bytes from
            // 16 on, which include the GPS time, stay zero.
            std::memcpy(r, &x, 4);
            std::memcpy(r + 4, &y, 4);
            std::memcpy(r + 8, &zi, 4);
            std::memcpy(r + 12, &intensity, 2);
            r[14] = char(returns);
            r[15] = char(cls);
            block.append(r, 28);
            // Points are written in blocks of 100,000, which is what the reserve above allows for.
            if (block.size() >= 28 * 100000) {
                f.write(block);
                block.clear();
            }
        }
        // Writes the remainder when the count isn't a multiple of 100,000.
        f.write(block);
        return n;
    }();
    return name;
}

// Leaves the tile in the shared LAS data of DemLasSys; the callers reset it when they are done.
void LasBenchRead()
{
    DemLasSys::ResetLasData();
    DemLasSys::ReadLasFile(LasBenchTile(), {});
}

// Made once, from the tile. Save is handed only a file name, so the tile has to be loaded before
// it. The reset afterwards drops the shared LAS data, so a caller that needs it must load the tile
// again.
const QString& LasBenchCloudFile()
{
    static const QString name = [] {
        const QString n = QDir(LasBenchDir()).filePath(QStringLiteral("tile.kmdLas"));
        LasBenchRead();
        TKmdLas las(nullptr);
        las.Init();
        las.Save(n);
        DemLasSys::ResetLasData();
        return n;
    }();
    return name;
}

// Waits for the command to end, so the measured time includes starting the shell and the program.
// The shell is needed for the redirection.
void LasBenchShell(const QString& command)
{
    QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), command});
}

void BM_LoadLasFile(benchmark::State& state)
{
    const QString& name = LasBenchTile();
    double perPoint = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DemLasSys::ResetLasData();
        // Taken after the reset, so that the difference below is what this load added and not data
        // left from before.
        const int64_t before = ProcStatusBytes("VmRSS");
        state.ResumeTiming();
        const QString fault = DemLasSys::ReadLasFile(name, {});
        state.PauseTiming();
        if (!fault.isEmpty())
            state.SkipWithError(fault.toStdString().c_str());
        // Read right after the load: the block buffer is freed by then.
        perPoint = double(ProcStatusBytes("VmRSS") - before) / double(LasData().PointRecord.size());
        // Freed while the timer is paused, so the release isn't counted as loading. The timer is
        // then resumed, because the loop has to end with it running.
        DemLasSys::ResetLasData();
        state.ResumeTiming();
    }
    state.counters["bytes_per_point"] = perPoint;
    state.SetBytesProcessed(int64_t(state.iterations()) * QFile(name).size());
}
BENCHMARK(BM_LoadLasFile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CatLasFile(benchmark::State& state)
{
    const QString& name = LasBenchTile();
    for (auto _ : state)
        LasBenchShell(QStringLiteral("cat '%1' > /dev/null").arg(name));
    state.SetBytesProcessed(int64_t(state.iterations()) * QFile(name).size());
}
BENCHMARK(BM_CatLasFile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_KmdLasSave(benchmark::State& state)
{
    // This call must come before LasBenchRead: when it makes the file it resets the shared LAS
    // data at the end, and the saves below would then have no points loaded.
    LasBenchCloudFile();
    LasBenchRead();
    const QString out = QDir(LasBenchDir()).filePath(QStringLiteral("saved.kmdLas"));
    TKmdLas las(nullptr);
    for (auto _ : state) {
        las.Init();
        las.Save(out);
    }
    DemLasSys::ResetLasData();
    QFile::remove(out);
}
BENCHMARK(BM_KmdLasSave)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_KmdLasLoadWithIndex(benchmark::State& state)
{
    const QString& name = LasBenchCloudFile();
    TScaleAndCooSystem cs;
    cs.IsRealWorldCord = true;
    cs.MapScale = 10000;
    // The default corner of the tile, so that the map's origin falls on the cloud.
    cs.RealWorldOfsX = 600000;
    cs.RealWorldOfsY = 200000;
    for (auto _ : state) {
        // Declared inside the loop, so each iteration starts from empty vectors, and allocating
        // and freeing them is part of the time.
        TKmdLasHeader h;
        uint32_t classes[32];
        std::vector<TLasPointRecord> points;
        TSpatialIndex index;
        // An empty string means success, so the index is built only from points that were read
        // without a fault. BM_KmdLasLoadOnly times the reading alone; the difference between the
        // two is the cost of the index.
        QString fault = KmdLasFile::Read(name, h, classes, points);
        if (fault.isEmpty())
            fault = KmdLasFile::BuildIndex(h, points, index, cs);
        if (!fault.isEmpty())
            state.SkipWithError(fault.toStdString().c_str());
        benchmark::DoNotOptimize(index.PointIndex.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * QFile(name).size());
}
BENCHMARK(BM_KmdLasLoadWithIndex)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_KmdLasLoadOnly(benchmark::State& state)
{
    const QString& name = LasBenchCloudFile();
    for (auto _ : state) {
        TKmdLasHeader h;
        uint32_t classes[32];
        std::vector<TLasPointRecord> points;
        const QString fault = KmdLasFile::Read(name, h, classes, points);
        if (!fault.isEmpty())
            state.SkipWithError(fault.toStdString().c_str());
        benchmark::DoNotOptimize(points.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * QFile(name).size());
}
BENCHMARK(BM_KmdLasLoadOnly)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CpKmdLas(benchmark::State& state)
{
    const QString& name = LasBenchCloudFile();
    const QString out = QDir(LasBenchDir()).filePath(QStringLiteral("copy.kmdLas"));
    for (auto _ : state)
        LasBenchShell(QStringLiteral("cp '%1' '%2'").arg(name, out));
    QFile::remove(out);
}
BENCHMARK(BM_CpKmdLas)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// The tile's point-cloud file loaded once, on a 1:10,000 map at its corner.
struct TLasBenchCloud {
    TScaleAndCooSystem Cs;
    TKmdLas Las{nullptr};
    TLasBenchCloud()
    {
        Cs.IsRealWorldCord = true;
        Cs.MapScale = 10000;
        Cs.RealWorldOfsX = 600000;
        Cs.RealWorldOfsY = 200000;
        Las.Init();
        QString fault = KmdLasFile::Read(LasBenchCloudFile(), Las.Header, Las.ClassificationArray, Las.Points);
        if (fault.isEmpty())
            fault = KmdLasFile::BuildIndex(Las.Header, Las.Points, Las.SpatialIndex, Cs);
        // True only when both reading and indexing succeeded; LasBenchDraw skips its benchmark
        // otherwise.
        Las.Loaded = fault.isEmpty();
    }
    // A 1920 x 1080 view centred on (east, north) metres from the tile's corner.
    DemKmdLasPointCloud::TDrawView View(double metresPerPixel, double east, double north) const
    {
        DemKmdLasPointCloud::TDrawView v;
        v.Width = 1920;
        v.Height = 1080;
        // At 1:10,000 this is 2560 map units per metre.
        const double unitsPerMetre = 2.56e7 / Cs.MapScale;
        v.Transform.ZX = 1 / (unitsPerMetre * metresPerPixel);
        // Negative because rows of the picture count downwards while northing grows upwards.
        v.Transform.ZY = -v.Transform.ZX;
        // The origin is the top left corner of the window, half its width west and half its height
        // north of the centre. For 1 m pixels around (500, 500), OX is (500 - 960) * 2560 =
        // -1,177,600 and OY is (500 + 540) * 2560 = 2,662,400.
        v.Transform.OX = int32_t(std::lround((east - 960 * metresPerPixel) * unitsPerMetre));
        v.Transform.OY = int32_t(std::lround((north + 540 * metresPerPixel) * unitsPerMetre));
        v.PixelSize = metresPerPixel;
        // The view points at this object's own coordinate system and must not outlive it.
        v.Cs = &Cs;
        return v;
    }
};

// Loaded on the first call and shared by the drawing and profile benchmarks, which therefore call
// it before their loops. It stays in memory until the program ends, and a failed load isn't tried
// again.
TLasBenchCloud& LasBenchLoadedCloud()
{
    static TLasBenchCloud cloud;
    return cloud;
}

void LasBenchDraw(benchmark::State& state, double metresPerPixel)
{
    TLasBenchCloud& cloud = LasBenchLoadedCloud();
    if (!cloud.Las.Loaded) {
        state.SkipWithError("the point-cloud file did not load");
        return;
    }
    // The centre is given in metres from the corner, so (500, 500) is the middle of the tile.
    const DemKmdLasPointCloud::TDrawView view = cloud.View(metresPerPixel, 500, 500);
    uint64_t drawn = 0;
    for (auto _ : state) {
        const DemKmdLasPointCloud::TDrawResult r = DemKmdLasPointCloud::Draw(cloud.Las, {}, view);
        drawn = r.Drawn;
        benchmark::DoNotOptimize(r.Image.constBits());
    }
    state.counters["points_drawn"] = double(drawn);
}

// The whole 1 km in view: 1 m pixels.
void BM_KmdLasDrawWholeCloud(benchmark::State& state) { LasBenchDraw(state, 1.0); }
BENCHMARK(BM_KmdLasDrawWholeCloud)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true);

// 1 % of the cloud: 10,000 m² over the window's pixels.
void BM_KmdLasDrawOnePercent(benchmark::State& state) { LasBenchDraw(state, std::sqrt(10000.0 / (1920.0 * 1080.0))); }
// A pixel is sqrt(10000 / 2073600), about 0.069 m, so the window covers roughly 133 m by 75 m.
BENCHMARK(BM_KmdLasDrawOnePercent)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_CatKmdLasFile(benchmark::State& state)
{
    const QString& name = LasBenchCloudFile();
    for (auto _ : state)
        LasBenchShell(QStringLiteral("cat '%1' > /dev/null").arg(name));
    state.SetBytesProcessed(int64_t(state.iterations()) * QFile(name).size());
}
BENCHMARK(BM_CatKmdLasFile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true);

// A 500 m line west to east through the middle, 25 m wide on its left
// (north), drawn into 1200 x 400 pixels.
void BM_KmdLasProfile500m(benchmark::State& state)
{
    TLasBenchCloud& cloud = LasBenchLoadedCloud();
    TFPoint p1, p2;
    // World coordinates, unlike the corner-relative metres that View takes: the line runs from 250
    // m to 750 m east of the default corner. Its length is passed to Render as 500 and has to
    // change along with these points.
    p1.x = 600250;
    p1.y = 200500;
    p2.x = 600750;
    p2.y = 200500;
    size_t used = 0;
    for (auto _ : state) {
        const auto points = DemLasClassificationProfile::Collect(cloud.Las, cloud.Cs, p1, p2, 25);
        DemLasClassificationProfile::TProfilePicture picture;
        DemLasClassificationProfile::Render(cloud.Las, points, 500, 1200, 400, picture);
        used = points.size();
        benchmark::DoNotOptimize(picture.Image.constBits());
    }
    state.counters["points_used"] = double(used);
}
BENCHMARK(BM_KmdLasProfile500m)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true);

}
