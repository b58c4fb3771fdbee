// CheckLegibilityBench.cpp — the legibility check of the 1:10,000 map of
// 30,000 objects (CourseBenchMap.h), entire map, with its steps beside what
// they are measured against:
//   what 0: the whole check, all three passes;
//   what 1: the copy the distance pass works on, 2: cp of the map file;
//   what 3: the black line-work image, 4: a PNG export of the same extent at
//           the same resolution (0.05 mm a pixel, 508 dpi);
//   what 5: the pairs of the prepared copy. Its first run writes the
//           flattened outlines to the temporary folder, for
//           bench/legibility_pairs.py (shapely's STRtree on the same):
//   build/bench/bench_CheckLegibilityBench
//   /usr/bin/python3 bench/legibility_pairs.py
#include <benchmark/benchmark.h>

#include "CourseBenchMap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "course/Cs.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "exchange/ExpPng.h"
#include "render/KmdRenderDocument.h"
#include "render/Redraw.h"
#include "reports/CheckLegibility.h"
#include "symbols/MapSymbolSemantics.h"

namespace {

constexpr int32_t LegBenchMm = 25600;
const LRect LegBenchExtent{0, 0, 400 * LegBenchMm, 250 * LegBenchMm};

QString LegBenchFile(const char* name) { return QDir::temp().filePath(QString::fromLatin1(name)); }

// The peak resident size of the process so far, in MB: the check holds every
// object it compares at once.
double LegBenchPeakMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
    return 0;
}

// The map as a plain map (not course setting), current; its file on disk.
TKmd* LegBenchMap(QString* file = nullptr)
{
    TKmd* kmd = CourseBench::RunnabilityMap();
    if (!kmd)
        return nullptr;
    SetCurrentKmd(kmd);
    if (kmd->Cs)
        kmd->Cs->IsCourseSetting = false;
    MapIsOpen = true;
    UserAbort = false;
    ScreenAreaHook = [] { return TScreenArea{QSize(1920, 1080), QSize(1920, 1080)}; };
    AntiAlias = false;
    static const QString saved = [kmd] {
        const QString name = LegBenchFile("zelk_legibility_bench.kmd");
        QFile::remove(name);
        kmd->FlushWork();
        return kmd->WorkFile.CopyTo(name) ? name : QString();
    }();
    if (file)
        *file = saved;
    return kmd;
}

CheckLegibility::TOptions LegBenchOptions()
{
    CheckLegibility::TOptions o;
    o.CheckDistance = true;
    o.MinDistanceMm = MapSymbolSemantics::GetMinimumDimensionScaleFactor() * 0.15;
    return o;
}

// The flattened outlines of the prepared copy, one object a line: type, then x y in mm.
void LegBenchWriteOutlines(TKmd& copy)
{
    QFile f(LegBenchFile("zelk_bench_legibility_v1.txt"));
    if (f.exists() || !f.open(QIODevice::WriteOnly))
        return;
    TZelkObject o;
    for (uint32_t l = 1; l <= copy.nIndex; ++l) {
        const TObjectIndex* e = copy.Entry(l);
        if (!e || !e->IsLive() || !copy.GetObject(l, o, false) || o.nItem == 0)
            continue;
        const std::vector<TPoint> pts = o.Otp == otPoint ? std::vector<TPoint>{o.Poly[0]}
                                                         : CheckLegibility::FlattenForDistanceCheck(o.Poly, o.nItem);
        QByteArray line = QByteArray::number(int(o.Otp));
        for (const TPoint& p : pts)
            line += ' ' + QByteArray::number(double(p.x & CoordinateMask) / LegBenchMm, 'f', 4) + ' '
                + QByteArray::number(double(p.y & CoordinateMask) / LegBenchMm, 'f', 4);
        f.write(line + '\n');
    }
}

void CheckLegibilityMap(benchmark::State& state)
{
    QString file;
    TKmd* kmd = LegBenchMap(&file);
    if (!kmd || file.isEmpty()) {
        state.SkipWithError("no map");
        return;
    }
    const int64_t what = state.range(0);
    const char* labels[] = {"whole check, all passes", "copy for the distance pass", "cp of the map file",
                            "black line-work image", "PNG export, same extent", "pairs of the prepared copy"};
    state.SetLabel(labels[what]);
    const CheckLegibility::TOptions options = LegBenchOptions();
    const QString out = LegBenchFile("zelk_legibility_bench_out.kmd");
    TKmdRenderDocument render(*kmd);
    TKmd* copy = nullptr;
    if (what == 5) {
        // The copy opened and prepared as the run does, untimed.
        QFile::remove(out);
        if (!CheckLegibility::WriteCheckCopy(*kmd, options, out) || !OpenKmd(out, out, true, false, copy, true)) {
            state.SkipWithError("no copy");
            return;
        }
        SetCurrentKmd(copy);
        CheckLegibility::PrepareCheckCopy(*copy, options);
        LegBenchWriteOutlines(*copy);
    }
    size_t points = 0;
    for (auto _ : state) {
        switch (what) {
        case 0: {
            const CheckLegibility::TResult r = CheckLegibility::Run(options);
            points = r.DistanceConflicts + r.ShortLines + r.SmallAreas;
            break;
        }
        case 1:
            QFile::remove(out);
            benchmark::DoNotOptimize(CheckLegibility::WriteCheckCopy(*kmd, options, out));
            break;
        case 2:
            QFile::remove(out);
            benchmark::DoNotOptimize(QProcess::execute(QStringLiteral("cp"), {file, out}));
            break;
        case 3:
            CheckLegibility::PrepareBlackRaster(*kmd, LegBenchExtent);
            points = CheckLegibility::BlackRaster.Pixels.size();
            break;
        case 4: {
            TRenderDocument* saved = CurrentRenderDocument;
            CurrentRenderDocument = &render;
            benchmark::DoNotOptimize(ExpPng::ExpPngFile(LegBenchExtent, 508, out, false, false, false, 0));
            CurrentRenderDocument = saved;
            break;
        }
        case 5:
            CheckLegibility::Conflicts.Clear();
            CheckLegibility::CheckCopyPairs(*copy, options);
            points = CheckLegibility::Conflicts.Points.size();
            break;
        }
    }
    state.counters["found"] = double(points);
    state.counters["peak_rss_mb"] = LegBenchPeakMb();
    CheckLegibility::Conflicts.Clear();
    CheckLegibility::BlackRaster = CheckLegibility::TBlackRaster{};
    if (copy) {
        SetCurrentKmd(kmd);
        ReleaseMap(copy);
    }
    // The whole check adds markers: the map is made afresh by the next program run.
    QFile::remove(out);
}

}

BENCHMARK(CheckLegibilityMap)
    ->ArgNames({"what"})
    ->DenseRange(0, 5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
