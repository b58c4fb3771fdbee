// WktPasteBench.cpp — a Well-Known Text paste of 500,000 WGS 84 points into a
// map in UTM 32N: once as 500 lines of 1,000 points each, once as 500,000
// POINT lines, with LF line ends as the clipboard of a Linux desktop holds
// them. The goal: under 3 s.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QString>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "exchange/ImportWellKnownText.h"

namespace {

// Has to stay a multiple of 1000: a line is closed only at i % 1000 == 999, and the expected
// number of lines is this count divided by 1000.
constexpr int WktBenchPoints = 500000;

// Lays the points out as a grid of 1000 longitudes by 500 latitudes, 0.0002° apart. Point 1234,
// for example, has column 234 and row 1 and becomes "8.9468000 54.0502000".
QString WktBenchText(bool asPoints) {
    QString text;
    // The longer form, a POINT line, takes 29 characters, so 40 per point lets the text grow
    // without being reallocated.
    text.reserve(WktBenchPoints * 40);
    for (int i = 0; i < WktBenchPoints; ++i) {
        const QString pair = QString::number(8.9 + (i % 1000) * 0.0002, 'f', 7) + QLatin1Char(' ')
                             + QString::number(54.05 + (i / 1000) * 0.0002, 'f', 7);
        if (asPoints)
            text += QStringLiteral("POINT (") + pair + QStringLiteral(")\n");
        else
            text += (i % 1000 == 0 ? QStringLiteral("LINESTRING (") : QStringLiteral(", ")) + pair
                    + (i % 1000 == 999 ? QStringLiteral(")\n") : QString());
    }
    return text;
}

// Only the paste and the flush after it are timed; making, checking and removing the map happen
// while the timer is paused.
void WktBenchPaste(benchmark::State& state, bool asPoints) {
    const QString text = WktBenchText(asPoints);
    const uint32_t expected = asPoints ? WktBenchPoints : WktBenchPoints / 1000;
    for (auto _ : state) {
        state.PauseTiming();
        const QString map = QDir::tempPath() + QStringLiteral("/zelk_bench_wkt.kmd");
        TKmd* kmd = nullptr;
        if (!WriteNewMapFile(map, false) || !OpenKmd(map, map, false, false, kmd, true))
            qFatal("cannot create the map");
        SetCurrentKmd(kmd);
        MapIsOpen = true;
        TScaleAndCooSystem& cs = *kmd->ScaleCs;
        cs.MapScale = 10000;
        cs.GridZone = 2032;
        cs.IsRealWorldCord = true;
        cs.RealWorldOfsX = 500000;
        cs.RealWorldOfsY = 6000000;
        cs.SaveDataInParameterStrings();
        state.ResumeTiming();
        if (!ImportWellKnownText::Command(text))
            state.SkipWithError("the paste failed");
        // Inside the timed part, so that the cost of flushing the new objects counts towards the
        // paste.
        kmd->FlushWork();
        state.PauseTiming();
        // Uses the selection as the object count, so it relies on the paste leaving exactly its
        // own objects selected: 500,000 points or 500 lines.
        if (SelectedObjectCount != expected)
            state.SkipWithError("the paste did not make every object");
        // Runs while the map is still current. The current document is then cleared before
        // ReleaseMap, so that it does not refer to a released map.
        ObjectIteration::DeselectAllObjects();
        SetCurrentKmd(nullptr);
        MapIsOpen = false;
        ReleaseMap(kmd);
        QFile::remove(map);
        // The library stops the timer itself when the loop ends, so a pass has to leave it
        // running.
        state.ResumeTiming();
    }
}

void BM_WktPaste500kInLines(benchmark::State& state) { WktBenchPaste(state, false); }
void BM_WktPaste500kPoints(benchmark::State& state) { WktBenchPaste(state, true); }
BENCHMARK(BM_WktPaste500kInLines)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_WktPaste500kPoints)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
