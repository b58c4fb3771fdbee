// Knolls from an elevation model: the whole landform run (temporary map,
// 20 cm contours of the smoothed model, thinning, enclosure, points; with
// argument 1 the smoothed model is first made by combining filters)
// on a 2,001 x 2,001 grid of 1 m cells with 141 x 141 small knolls, about
// 20,000 of them, each giving a few nested rings. Counters: candidate rings
// of the thinned map per second of the whole run, and points placed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include <QFile>
#include <QTemporaryDir>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "terrain/Dem.h"
#include "terrain/DemExtractFeatures.h"

namespace {

constexpr int32_t FeatureBenchNodes = 2001;

QTemporaryDir& FeatureBenchDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Gently tilted ground with a knoll of 0.9..1.5 m every 14 m.
const QString& FeatureBenchDemFile()
{
    static const QString name = [] {
        const int32_t n = FeatureBenchNodes;
        std::vector<uint32_t> h(size_t(n) * size_t(n));
        for (int32_t r = 0; r < n; ++r)
            for (int32_t c = 0; c < n; ++c) {
                const double cx = std::round((c - 7) / 14.0) * 14 + 7, cy = std::round((r - 7) / 14.0) * 14 + 7;
                const double d = std::hypot(c - cx, r - cy);
                const double top = 90 + int(cx * 7 + cy * 3) % 60;
                const double knoll = d < 4 ? top * (1 - d / 4) : 0;
                h[size_t(r) * size_t(n) + size_t(c)] = uint32_t(std::lround(30005 + r * 0.3 + c * 0.2 + knoll));
            }
        TDem dem(nullptr);
        dem.SetGrid(60000000, 21000000, 100, n, n, std::move(h));
        const QString file = FeatureBenchDir().filePath(QStringLiteral("knolls.kmdDem"));
        DemFile::Write(file, dem.Header, dem.Heights);
        return file;
    }();
    return name;
}

void BM_LandformFeatures2001(benchmark::State& state)
{
    const QString demFile = FeatureBenchDemFile();
    uint32_t points = 0;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString name = FeatureBenchDir().filePath(QStringLiteral("features.kmd"));
        QFile::remove(name);
        TKmd* kmd = nullptr;
        if (!WriteNewMapFile(name, false) || !OpenKmd(name, name, false, false, kmd, true)) {
            state.SkipWithError("no map");
            return;
        }
        SetCurrentKmd(kmd);
        kmd->ScaleCs->IsRealWorldCord = true;
        kmd->ScaleCs->MapScale = 10000;
        kmd->ScaleCs->RealWorldOfsX = 600000;
        kmd->ScaleCs->RealWorldOfsY = 205000;
        kmd->Dem->Filename = demFile;
        kmd->Dem->LoadKmdDem(false, true);
        TDemExtractFeaturesRecord r;
        r.ExtractLandformFeatures = true;
        r.FileNameDtm = demFile;
        r.FileNameDtmTpiSmoothed = state.range(0) == 1 ? QString() : demFile;
        r.SmallRisingSymbolNumber = 112000;
        r.SmallDepressionSymbolNumber = 113000;
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        DemExtractFeatures::Command(r);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        points = 0;
        for (uint32_t l = 1; l <= kmd->nIndex; ++l)
            if (const TObjectIndex* e = kmd->Entry(l); e && e->IsLive())
                ++points;
        SetCurrentKmd(nullptr);
        ReleaseMap(kmd);
        QFile::remove(name);
        state.ResumeTiming();
    }
    state.counters["points"] = points;
    state.counters["candidates_per_s"] = DemExtractFeatures::LastCandidateCount() / std::max(seconds, 1e-9);
    state.counters["candidates"] = DemExtractFeatures::LastCandidateCount();
}
BENCHMARK(BM_LandformFeatures2001)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
