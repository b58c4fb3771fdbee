// The Spanish step's answer made into map objects: 200,000 features (areas
// with a hole, lines, points) in one GeoJSON text, read and appended to a
// map, beside ogr2ogr writing the same file into a GeoPackage.
//   build/bench/bench_SpanishGeodataBench --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "exchange/GeodataSpain.h"

namespace {

// Compares reading GeoJSON features into map objects with ogr2ogr converting the same text.
// SgbAnswer makes the text once, keeps it in memory for the first benchmark and writes it to the
// temporary folder for the second. The map benchmark opens a new georeferenced map with the clock
// stopped, then times ReadFeatures and AppendObjects together. The ogr2ogr benchmark times the
// whole command, including the start of the process.
constexpr int SgbFeatures = 200000;

QTemporaryDir& SgbDir()
{
    // One folder for the whole run; the static object removes it with its contents when the
    // program ends.
    static QTemporaryDir dir;
    return dir;
}

// The features on a 1 km square around 440,000 / 4,474,000, made once.
const QByteArray& SgbAnswer()
{
    static QByteArray json;
    // Later calls return here, so the text is built and the file written on the first call only.
    if (!json.isEmpty())
        return json;
    json.reserve(64 << 20);
    json += R"({"type":"FeatureCollection","features":[)";
    for (int i = 0; i < SgbFeatures; ++i) {
        // 400 columns of 2.5 m and 500 rows of 2 m fill the square. Feature 401 is column 1, row
        // 1, at 439502.5 / 4473502.
        const double x = 439500 + (i % 400) * 2.5, y = 4473500 + (i / 400) * 2.0;
        if (i)
            json += ',';
        const auto p = [](double a, double b) { return "[" + QByteArray::number(a, 'f', 2) + "," + QByteArray::number(b, 'f', 2) + "]"; };
        // The remainder picks the kind: 66,667 areas, 66,667 lines and 66,666 points.
        switch (i % 3) {
        case 0:
            // The outer ring is 2 m by 1.5 m, smaller than the grid cell, so areas do not overlap.
            // The hole is a triangle inside it, and both rings repeat their first point, as
            // GeoJSON requires.
            json += R"({"type":"Feature","properties":{"isom_code":"513.000"},"geometry":{"type":"Polygon","coordinates":[[)" +
                    p(x, y) + "," + p(x + 2, y) + "," + p(x + 2, y + 1.5) + "," + p(x, y + 1.5) + "," + p(x, y) + "],[" +
                    p(x + 0.5, y + 0.5) + "," + p(x + 1, y + 0.5) + "," + p(x + 1, y + 1) + "," + p(x + 0.5, y + 0.5) + "]]}}";
            break;
        case 1:
            json += R"({"type":"Feature","properties":{"isom_code":"201.100"},"geometry":{"type":"LineString","coordinates":[)" +
                    p(x, y) + "," + p(x + 1, y + 1) + "," + p(x + 2, y + 0.5) + "]}}";
            break;
        default:
            json += R"({"type":"Feature","properties":{"isom_code":"301.400"},"geometry":{"type":"Point","coordinates":)" +
                    p(x, y) + "}}";
        }
    }
    json += "]}";
    QFile f(SgbDir().filePath(QStringLiteral("answer.geojson")));
    if (f.open(QIODevice::WriteOnly))
        f.write(json);
    return json;
}

TKmd* SgbNewMap()
{
    const QString map = SgbDir().filePath(QStringLiteral("m.kmd"));
    QFile::remove(map);
    TKmd* kmd = nullptr;
    if (!WriteNewMapFile(map, false) || !OpenKmd(map, map, false, false, kmd, true))
        return nullptr;
    // AppendObjects is given no map, so the new one has to be current before the features are
    // added.
    SetCurrentKmd(kmd);
    MapIsOpen = true;
    TScaleAndCooSystem& cs = *kmd->ScaleCs;
    cs.MapScale = 10000;
    cs.GridZone = 2030;
    cs.IsRealWorldCord = true;
    // The offset is the middle of the square. At 1:10,000 its edges, 500 m away, lie 50 mm from
    // the map's origin.
    cs.RealWorldOfsX = 440000;
    cs.RealWorldOfsY = 4474000;
    // Comes after the assignments, so that the strings take up the new values.
    cs.SaveDataInParameterStrings();
    return kmd;
}

void BM_SpanishFeaturesToMapObjects(benchmark::State& state)
{
    // Fetched before the loop, so making the text is not timed.
    const QByteArray& json = SgbAnswer();
    for (auto _ : state) {
        state.PauseTiming();
        TKmd* kmd = SgbNewMap();
        state.ResumeTiming();
        std::vector<GeodataSpain::TFeatureObject> objects;
        qsizetype n = 0;
        QString reason;
        if (!kmd || !GeodataSpain::ReadFeatures(json, 60, spISOM2017, objects, n, reason)) {
            state.SkipWithError("not read");
            return;
        }
        benchmark::DoNotOptimize(GeodataSpain::AppendObjects(objects, n));
        // Releasing the map is left out of the time. The clock must run again before the iteration
        // ends.
        state.PauseTiming();
        SetCurrentKmd(nullptr);
        ReleaseMap(kmd);
        MapIsOpen = false;
        state.ResumeTiming();
    }
    state.counters["features"] = SgbFeatures;
}
BENCHMARK(BM_SpanishFeaturesToMapObjects)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

// The same file through ogr2ogr into a GeoPackage, as a command.
void BM_SpanishFeaturesOgr2ogrGpkg(benchmark::State& state)
{
    // Called for the file it writes; the returned text is not needed here.
    SgbAnswer();
    const QString in = SgbDir().filePath(QStringLiteral("answer.geojson"));
    const QString out = SgbDir().filePath(QStringLiteral("out.gpkg"));
    for (auto _ : state) {
        // Without this the output of the previous repetition would still be there and ogr2ogr
        // would meet an existing layer.
        QFile::remove(out);
        // execute waits for the end of the command and returns a negative value when it cannot
        // start or crashes, so one test covers every failure.
        if (QProcess::execute(QStringLiteral("ogr2ogr"), {"-f", "GPKG", out, in}) != 0) {
            state.SkipWithError("ogr2ogr (gdal-bin) failed or is missing");
            return;
        }
    }
}
// The work happens in a child process, whose processor time is not this thread's, so elapsed time
// is what counts.
BENCHMARK(BM_SpanishFeaturesOgr2ogrGpkg)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

}  // namespace
