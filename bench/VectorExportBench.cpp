// VectorExportBench.cpp — the render benchmark's 100,000-object map written
// as EPS, SVG and DXF (the whole sheet, 400 × 300 mm at 1:15,000), against
// Ghostscript reading the EPS (nullpage), rsvg-convert drawing the SVG at
// 96 dpi and ogrinfo reading the DXF, with the peak memory each export adds
// to the open document. Argument "map" 1 takes the symbolised
// million-object map file instead, whole (1000 × 1000 mm; the DXF export
// always writes the whole map), drawn by the drawing units' own drawers;
// "map" 2 the tiled forest map of 269,500 objects (1000 × 800 mm), whole,
// drawn by the units' own drawers too. Run with WholeMapRedrawOneCore of
// the same map, the DXF export reports its time against that redraw
// ("x_one_core_redraw").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "BenchMap.h"
#include "RenderView.h"
#include "TiledForestMap.h"
#include "render/KmdRenderDocument.h"
#include "render/Redraw.h"
#include "document/WorkState.h"
#include "exchange/ExpDxf.h"
#include "exchange/ExpEps.h"
#include "exchange/ExpSvg.h"

namespace {

using namespace BenchRender;

// A field of /proc/self/status in megabytes ("VmRSS", "VmHWM").
double VectorExportStatusMb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// The memory the document holds now, with the peak reset to it: the peak
// of building the map lies above it and would hide what an export adds.
double ResidentMbWithPeakReset() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
    return VectorExportStatusMb("VmRSS");
}
double PeakRssMb() { return VectorExportStatusMb("VmHWM"); }

QString FileOf(const char* extension) { return QDir::tempPath() + QStringLiteral("/zelk_bench_vector.") + extension; }

TKmd* SymbolisedMap() {
    static TKmd* kmd = [] {
        TKmd* k = nullptr;
        const QString& name = BenchMaps::SymbolizedBenchMap();
        if (!OpenKmd(name, name, false, false, k, true))
            qFatal("cannot open the benchmark map");
        return k;
    }();
    return kmd;
}

TKmd* ForestMap() {
    static TKmd* kmd = [] {
        TKmd* k = nullptr;
        const QString& name = BenchMaps::TiledForestMap();
        if (!OpenKmd(name, name, false, false, k, true))
            qFatal("cannot open the forest map");
        return k;
    }();
    return kmd;
}

// The sheet that is drawn and exported of each map.
int32_t SheetW = MapW, SheetH = MapH;

// Runs a measurement on the map the argument names: 0 the memory map with
// the stand-in drawers, 1 the symbolised map file with the units' own, 2
// the tiled forest map with the units' own.
template <class F>
void OnMap(benchmark::State& state, int64_t map, F run) {
    if (map == 0) {
        SheetW = MapW;
        SheetH = MapH;
        TMemoryRenderDocument& d = HundredThousandObjectMap();
        run(d, [] { InstallStandInDrawers(); });
        return;
    }
    TKmd* kmd = map == 2 ? ForestMap() : SymbolisedMap();
    SetCurrentKmd(kmd);
    SheetW = map == 2 ? BenchMaps::ForestMapW : 1000 * MapUnitsPerMm;
    SheetH = map == 2 ? BenchMaps::ForestMapH : 1000 * MapUnitsPerMm;
    TKmdRenderDocument d(*kmd);
    run(d, [] { Redraw::ObjectDrawers = Redraw::TObjectDrawers(); });
    Redraw::ObjectDrawers = Redraw::TObjectDrawers();
    SetCurrentKmd(nullptr);
    state.SetLabel(map == 2 ? "forest map" : "map file");
}

void EpsExport(benchmark::State& state) {
    OnMap(state, state.range(0), [&state](TRenderDocument& d, auto drawers) {
        const double before = ResidentMbWithPeakReset();
        for (auto _ : state) {
            drawers();
            UserAbort = false;
            ExpEps::TEpsJob job;
            job.Extent = LRect{0, 0, SheetW, SheetH};
            job.FileName = FileOf("eps");
            job.MapScale = job.OutputScale = 15000;
            if (!ExpEps::ExpEpsDocument(d, job))
                state.SkipWithError("the export failed");
        }
        state.counters["MB"] = double(QFileInfo(FileOf("eps")).size()) / 1e6;
        state.counters["peak_rss_added_MB"] = PeakRssMb() - before;
    });
}

void SvgExport(benchmark::State& state) {
    OnMap(state, state.range(0), [&state](TRenderDocument& d, auto drawers) {
        const double before = ResidentMbWithPeakReset();
        for (auto _ : state) {
            drawers();
            UserAbort = false;
            ExpSvg::TSvgJob job;
            job.Extent = LRect{0, 0, SheetW, SheetH};
            job.FileName = FileOf("svg");
            job.MapScale = job.OutputScale = 15000;
            if (!ExpSvg::ExpSvgDocument(d, job))
                state.SkipWithError("the export failed");
        }
        state.counters["MB"] = double(QFileInfo(FileOf("svg")).size()) / 1e6;
        state.counters["peak_rss_added_MB"] = PeakRssMb() - before;
    });
}

// The one-core redraws of each map in milliseconds, as they ran in this
// process: the DXF export reports itself against their median, so that with
// repetitions it is not held against whichever redraw happened to run last.
std::vector<double> RedrawMs[3];

double MedianRedrawMs(int64_t map) {
    std::vector<double> v = RedrawMs[map];
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double MsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// Argument 0: plain form, 1: spline form.
const char* DxfExtension(int64_t form) { return form ? "spline.dxf" : "dxf"; }

void DxfExport(benchmark::State& state) {
    OnMap(state, state.range(1), [&state](TRenderDocument& d, auto) {
        const double before = ResidentMbWithPeakReset();
        double ms = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            UserAbort = false;
            ExpDxf::TDxfJob job;
            job.Extent = LRect{0, 0, SheetW, SheetH};
            job.FileName = FileOf(DxfExtension(state.range(0)));
            job.MapScale = job.OutputScale = 15000;
            job.Options.Init();
            job.Options.IsExportingOnlySelectedSymbole = false;
            job.Options.ExportAsSplines = state.range(0) != 0;
            if (!ExpDxf::ExpDxfDocument(d, job))
                state.SkipWithError("the export failed");
            ms += MsSince(start);
        }
        // Run with WholeMapRedrawOneCore of the same map: the goal is at most 1.
        if (const double redraw = MedianRedrawMs(state.range(1)); redraw > 0 && state.iterations() > 0)
            state.counters["x_one_core_redraw"] = ms / double(state.iterations()) / redraw;
        state.counters["MB"] = double(QFileInfo(FileOf(DxfExtension(state.range(0)))).size()) / 1e6;
        state.counters["peak_rss_added_MB"] = PeakRssMb() - before;
    });
}

// The reader of a file the export wrote (run the export first).
void Reader(benchmark::State& state, const char* program, QStringList args, const char* extension) {
    const QString file = FileOf(extension);
    if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty() || !QFileInfo::exists(file)) {
        state.SkipWithError("the program or the exported file is missing");
        return;
    }
    args << file;
    for (auto _ : state) {
        QProcess p;
        p.start(QLatin1String(program), args);
        if (!p.waitForFinished(600000) || p.exitCode() != 0)
            state.SkipWithError("the reader failed");
    }
}

void GhostscriptOfEps(benchmark::State& state) {
    Reader(state, "gs",
           {QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dQUIET"),
            QStringLiteral("-sDEVICE=nullpage")},
           "eps");
}

void RsvgOfSvg(benchmark::State& state) {
    Reader(state, "rsvg-convert",
           {QStringLiteral("-d"), QStringLiteral("96"), QStringLiteral("-p"), QStringLiteral("96"), QStringLiteral("-o"),
            QDir::tempPath() + QStringLiteral("/zelk_bench_vector_rsvg.png")},
           "svg");
    QFile::remove(QDir::tempPath() + QStringLiteral("/zelk_bench_vector_rsvg.png"));
}

void OgrinfoOfDxf(benchmark::State& state) {
    Reader(state, "ogrinfo", {QStringLiteral("-al"), QStringLiteral("-q")}, DxfExtension(state.range(0)));
}

// The reference of the vector exports: one redraw of the whole sheet on
// one drawing thread, fitted in the 1920 x 1080 view, with the same drawers.
void WholeMapRedrawOneCore(benchmark::State& state) {
    OnMap(state, state.range(0), [&state](TRenderDocument& d, auto drawers) {
        drawers();
        const int32_t saved = RenderThreads;
        RenderThreads = 1;
        const auto start = std::chrono::steady_clock::now();
        RepaintView(state, d, SheetW, SheetH, 1, false);
        if (state.iterations() > 0)
            RedrawMs[state.range(0)].push_back(MsSince(start) / double(state.iterations()));
        RenderThreads = saved;
    });
}

}  // namespace

BENCHMARK(WholeMapRedrawOneCore)->ArgName("map")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(EpsExport)->ArgName("map")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(GhostscriptOfEps)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(SvgExport)->ArgName("map")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(RsvgOfSvg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(DxfExport)
    ->ArgNames({"spline", "map"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(OgrinfoOfDxf)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
