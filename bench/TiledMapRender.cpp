// A full repaint of a tiled map into a 1400 × 870 view with anti-aliasing,
// read through the map-document adapter and drawn by the real drawers: the
// whole map, and zoomed in ×5.66 and ×16 about its centre, on 1, 2, 4, 8 and
// 16 threads. The map is the forest map (269,500 symbolised objects) or the
// town map at 1:4,000 (270,000, its lines and areas curves, with texts). The
// CPU column counts every thread of the process; peak_rss_mb is the
// process's peak resident size since it started, the map opened and drawn.
// Run one case per process for its own peak:
//   bench_TiledMapRender --benchmark_filter='TiledMapRender/sprint/zoom:566/threads:16$'
// TiledMapRenderUnderLoad draws the zoomed view on one thread and on every
// usable core by turns, picture after picture, idle and beside one busy
// process of our own per usable core (load:N): both meet the same busy
// processes where the scheduler has put them, so a share of a core that one
// case happens to get does not decide the ratio. Its counters are medians of
// the pictures of a repetition: one_ms and all_ms their wall time, one_cpu_ms
// and all_cpu_ms the process's CPU time for each, speedup one_ms / all_ms and
// cpu_ratio all_cpu_ms / one_cpu_ms; load_avg is the machine's one-minute
// load when the case began. After each picture on every core, the same
// bands are drawn one after another on one thread (bands_one_cpu_ms):
// cpu_ratio is band_cost_ratio (those bands against the one-thread picture:
// the work that drawing in bands adds) times at_once_cost_ratio (the
// picture on every core against those bands: what running them at once
// costs). Beside each pair of pictures, the same
// alternation compresses 4 MB of the map's file with zlib at level 6, in one
// thread and split over as many threads as the drawing takes (threads of
// their own, not the drawing's workers): ref_cpu_ratio is what running on
// every core costs this machine in CPU for work that has nothing to share
// (a lone thread here sometimes runs much faster than each of many), and
// own_cpu_ratio = cpu_ratio / ref_cpu_ratio what the drawing adds to that.
// raster_ref_cpu_ratio is the same for writing a raster of the drawing's size
// over eight times and reading it back, split by rows as the bands split
// theirs: what this machine charges many threads for the memory a drawing
// streams through.
// scripts/bench-render-threads runs it.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

#include "BusyLoad.h"
#include "TiledForestMap.h"
#include "TiledSprintMap.h"
#include "platform/PlatformCores.h"
#include "coords/Scale.h"
#include "platform/PlatformDC.h"
#include "render/GraphSys.h"
#include "render/KmdRenderDocument.h"
#include "render/RasterBuffers.h"
#include "render/Redraw.h"
#include "render/RenderWorkers.h"

namespace {

constexpr int32_t ViewW = 1400, ViewH = 870;

// A size of the process in MB from its status: VmHWM the peak resident
// size, RssAnon and RssFile what is resident now of its memory and its files.
double StatusMb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double Median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// The wall and CPU times of the pictures drawn with one thread count.
struct TPictureTimes {
    std::vector<double> Wall, Cpu;
    int32_t Bands = 1;
    // On threads threads (0 every usable core), in as many bands as the
    // renderer chooses, or, bands above 0, in that many on one thread.
    void Draw(int32_t threads, int32_t bands = 0) {
        RenderThreads = bands > 0 ? 1 : threads;
        const auto start = std::chrono::steady_clock::now();
        const double cpu = ProcessCpuMs();
        const QRect view(0, 0, ViewW, ViewH);
        const bool drawn = bands > 0 ? Redraw::DrawMapInBands(view, true, true, 1, nullptr, nullptr, false, -1, bands)
                                     : Redraw::DrawMap(view, true, true, 1, nullptr, nullptr, false, -1);
        benchmark::DoNotOptimize(drawn);
        Bands = Redraw::LastBandCount;
        Cpu.push_back(ProcessCpuMs() - cpu);
        Wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
};

// The CPU of compressing the same bytes in one thread and split over many.
struct TReferenceTimes {
    QByteArray Bytes;
    std::vector<double> Cpu[2];   // one thread, many
    void Compress(int32_t threads) {
        const double cpu = ProcessCpuMs();
        const qsizetype share = Bytes.size() / threads;
        std::vector<std::thread> workers;
        std::vector<qsizetype> sizes(size_t(threads), 0);
        for (int32_t t = 1; t < threads; ++t)
            workers.emplace_back(
                [this, &sizes, share, t] { sizes[size_t(t)] = qCompress(Bytes.mid(t * share, share), 6).size(); });
        sizes[0] = qCompress(Bytes.first(share), 6).size();
        for (std::thread& w : workers)
            w.join();
        benchmark::DoNotOptimize(sizes.data());
        Cpu[threads > 1 ? 1 : 0].push_back(ProcessCpuMs() - cpu);
    }
};

// The CPU of writing and reading a raster of the drawing's size (the double
// size of the view) in one thread and split over many by rows, as the bands
// share it: work whose cost is the memory's, nothing of the drawing's.
struct TRasterReference {
    std::vector<uint32_t> Pixels = std::vector<uint32_t>(size_t(4) * ViewW * ViewH);
    std::vector<double> Cpu[2];   // one thread, many
    void Stream(int32_t threads) {
        constexpr int32_t Passes = 8;   // each pixel written over, as areas lie on areas
        const double cpu = ProcessCpuMs();
        const size_t rows = size_t(2 * ViewH), width = size_t(2 * ViewW);
        std::vector<uint64_t> sums(size_t(threads), 0);
        const auto share = [this, &sums, rows, width, threads](int32_t t) {
            uint32_t* first = Pixels.data() + rows * size_t(t) / size_t(threads) * width;
            uint32_t* end = Pixels.data() + rows * size_t(t + 1) / size_t(threads) * width;
            for (int32_t pass = 0; pass < Passes; ++pass)
                std::fill(first, end, 0xFF000000u | uint32_t(pass * 0x10101));
            uint64_t sum = 0;
            for (const uint32_t* p = first; p < end; ++p)
                sum += *p;
            sums[size_t(t)] = sum;
        };
        std::vector<std::thread> workers;
        for (int32_t t = 1; t < threads; ++t)
            workers.emplace_back(share, t);
        share(0);
        for (std::thread& w : workers)
            w.join();
        benchmark::DoNotOptimize(sums.data());
        Cpu[threads > 1 ? 1 : 0].push_back(ProcessCpuMs() - cpu);
    }
};

enum class TTiledMap { Forest, Sprint };

// zoom: × 100 (100 the whole map); threads: 0 for every usable core, -1 for
// one thread and every core by turns; load: busy processes of our own for
// the length of the case. Both maps cover the same ground.
void DrawTiledMap(benchmark::State& state, TTiledMap map, int64_t zoom, int64_t threads, int load) {
    using namespace GraphSys;
    const QString& name = map == TTiledMap::Sprint ? BenchMaps::TiledSprintMap() : BenchMaps::TiledForestMap();
    TKmd* kmd = nullptr;
    if (!OpenKmd(name, name, false, false, kmd, true)) {
        state.SkipWithError("open failed");
        return;
    }
    SetCurrentKmd(kmd);
    {
        TKmdRenderDocument d(*kmd);
        Redraw::ObjectDrawers = Redraw::TObjectDrawers();
        const int32_t savedThreads = RenderThreads;
        RenderThreads = int32_t(std::max<int64_t>(threads, 0));
        ScreenAreaHook = [] { return TScreenArea{QSize(ViewW, ViewH), QSize(ViewW, ViewH)}; };
        AntiAlias = true;
        const double fit = std::min(double(ViewW) / BenchMaps::ForestMapW, double(ViewH) / BenchMaps::ForestMapH);
        ZoomX = fit * double(zoom) / 100;
        ZoomY = -ZoomX;
        OffsetX = int32_t(BenchMaps::ForestMapW / 2 - ViewW / 2 / ZoomX);
        OffsetY = int32_t(BenchMaps::ForestMapH / 2 + ViewH / 2 / ZoomX);
        QImage window(ViewW, ViewH, QImage::Format_RGB32);
        Platform::TDeviceContext windowDC(&window);
        OutputDevice = odScreen;
        OutputDC = &windowDC;
        MinFlattenTolerance = int32_t(std::nearbyint(4 / (ZoomX * 256)));
        SetLineWidthAndIntensity(100, 100, true);
        CurrentRenderDocument = &d;
        state.counters["load_avg"] = BenchLoad::LoadAverage();
        const std::vector<pid_t> busy = BenchLoad::StartBusy(load, 600);
        if (threads >= 0) {
            for (auto _ : state) {
                const bool drawn = Redraw::DrawMap(QRect(0, 0, ViewW, ViewH), true, true, 1, nullptr, nullptr, false, -1);
                benchmark::DoNotOptimize(drawn);
            }
        } else {
            // One thread and every core by turns, each first every other time.
            TPictureTimes one, all, bandsOnOne;
            TReferenceTimes ref;
            TRasterReference raster;
            QFile file(name);
            if (file.open(QIODevice::ReadOnly))
                ref.Bytes = file.read(4 << 20);
            RenderThreads = 0;
            const int32_t many = std::max(1, RenderWorkers::ThreadCount());
            bool oneFirst = true;
            for (auto _ : state) {
                if (oneFirst) {
                    one.Draw(1);
                    ref.Compress(1);
                    raster.Stream(1);
                }
                all.Draw(0);
                bandsOnOne.Draw(1, all.Bands);
                ref.Compress(many);
                raster.Stream(many);
                if (!oneFirst) {
                    one.Draw(1);
                    ref.Compress(1);
                    raster.Stream(1);
                }
                oneFirst = !oneFirst;
            }
            const double oneMs = Median(one.Wall), allMs = Median(all.Wall);
            const double oneCpu = Median(one.Cpu), allCpu = Median(all.Cpu);
            state.counters["one_ms"] = oneMs;
            state.counters["all_ms"] = allMs;
            state.counters["one_cpu_ms"] = oneCpu;
            state.counters["all_cpu_ms"] = allCpu;
            state.counters["bands"] = all.Bands;
            state.counters["speedup"] = allMs > 0 ? oneMs / allMs : 0;
            state.counters["cpu_ratio"] = oneCpu > 0 ? allCpu / oneCpu : 0;
            const double bandsCpu = Median(bandsOnOne.Cpu);
            state.counters["bands_one_cpu_ms"] = bandsCpu;
            state.counters["band_cost_ratio"] = oneCpu > 0 ? bandsCpu / oneCpu : 0;
            state.counters["at_once_cost_ratio"] = bandsCpu > 0 ? allCpu / bandsCpu : 0;
            const double refOne = Median(ref.Cpu[0]), refMany = Median(ref.Cpu[1]);
            const double refRatio = refOne > 0 ? refMany / refOne : 0;
            state.counters["ref_cpu_ratio"] = refRatio;
            state.counters["own_cpu_ratio"] = oneCpu > 0 && refRatio > 0 ? allCpu / oneCpu / refRatio : 0;
            const double rasterOne = Median(raster.Cpu[0]), rasterMany = Median(raster.Cpu[1]);
            state.counters["raster_ref_cpu_ratio"] = rasterOne > 0 ? rasterMany / rasterOne : 0;
            RenderThreads = 0;
            state.counters["threads"] = RenderWorkers::ThreadCount();
        }
        BenchLoad::StopBusy(busy);
        if (threads >= 0)
            state.counters["bands"] = Redraw::LastBandCount;
        // The picture's bytes, to see a change to the renderer leaves them as they were.
        uint32_t sum = 2166136261u;
        for (qsizetype i = 0; i < window.sizeInBytes(); ++i)
            sum = (sum ^ window.constBits()[i]) * 16777619u;
        state.counters["picture_hi"] = double(sum >> 16);   // halves: the reports print six digits
        state.counters["picture_lo"] = double(sum & 0xffff);
        state.counters["anon_mb"] = StatusMb("RssAnon");
        state.counters["file_mb"] = StatusMb("RssFile");
        OutputDC = nullptr;
        CurrentRenderDocument = nullptr;
        ScreenAreaHook = nullptr;
        RenderThreads = savedThreads;
    }
    state.counters["objects"] = double(kmd->nIndex);
    state.counters["peak_rss_mb"] = StatusMb("VmHWM");
    SetCurrentKmd(nullptr);
    ReleaseMap(kmd);
}

// state.range(0): the zoom × 100 (100 the whole map); range(1): threads.
void TiledMapRender(benchmark::State& state, TTiledMap map) { DrawTiledMap(state, map, state.range(0), state.range(1), 0); }

// state.range(0): the zoom × 100; range(1): busy processes.
void TiledMapRenderUnderLoad(benchmark::State& state, TTiledMap map) {
    DrawTiledMap(state, map, state.range(0), -1, int(state.range(1)));
}

void RenderCases(benchmark::internal::Benchmark* b) {
    b->ArgNames({"zoom", "threads"})
        ->ArgsProduct({{100, 566, 1600}, {1, 2, 4, 8, 16}})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()->MeasureProcessCPUTime()
        ->Iterations(2)->Repetitions(5)->ReportAggregatesOnly(true);
}

void UnderLoadCases(benchmark::internal::Benchmark* b) {
    b->ArgNames({"zoom", "load"});
    for (int64_t load : {int64_t(0), int64_t(Platform::UsableCores())})
        b->Args({566, load});
    b->Unit(benchmark::kMillisecond)
        ->UseRealTime()->MeasureProcessCPUTime()
        ->Iterations(6)->Repetitions(7)->ReportAggregatesOnly(true);
}

}

BENCHMARK_CAPTURE(TiledMapRender, forest, TTiledMap::Forest)->Apply(RenderCases);
BENCHMARK_CAPTURE(TiledMapRender, sprint, TTiledMap::Sprint)->Apply(RenderCases);
BENCHMARK_CAPTURE(TiledMapRenderUnderLoad, forest, TTiledMap::Forest)->Apply(UnderLoadCases);
BENCHMARK_CAPTURE(TiledMapRenderUnderLoad, sprint, TTiledMap::Sprint)->Apply(UnderLoadCases);
