// GPX and KML of 100,000 selected objects (points and three-vertex lines,
// half each) in UTM 32N, beside ogr2ogr writing the same features from a
// GeoJSON of them to GPX and KML (goal: within 1.5 × ogr2ogr).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "coords/CooSys.h"
#include "coords/CooTransformation.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "exchange/ExpGpx.h"
#include "exchange/ExpKml.h"

namespace {

// Even indexes become points and odd ones lines, 50,000 of each. The map and the GeoJSON are built
// by separate loops over this count and have to place object i alike.
constexpr int WebExportObjects = 100000;

// The folder and what is written into it stay after the run, which lets the GeoJSON be reused.
QString WebExportFolder() {
    const QString folder = QDir::tempPath() + QStringLiteral("/zelk_bench_webexport");
    QDir().mkpath(folder);
    return folder;
}

// The map, made once: objects on a 1 km grid of 10 m cells, all selected.
TKmd* WebExportMap() {
    // Kept for the life of the process, so the exports and the ogr2ogr runs share one map and the
    // cost of building it stays outside their timed loops.
    static TKmd* kmd = nullptr;
    if (kmd)
        return kmd;
    const QString name = WebExportFolder() + QStringLiteral("/objects.kmd");
    if (!WriteNewMapFile(name, false) || !OpenKmd(name, name, false, false, kmd, true))
        return nullptr;
    SetCurrentKmd(kmd);
    MapIsOpen = true;
    int32_t key = 0;
    // EPSG 32632 is WGS 84 / UTM zone 32N. The map stores the key looked up here, not the EPSG
    // code.
    CooSys::GetGridZoneFromEpsgCode(32632, key);
    kmd->ScaleCs->MapScale = 10000;
    kmd->ScaleCs->IsRealWorldCord = true;
    kmd->ScaleCs->GridZone = key;
    // The ground position of map point 0, 0. Every object lies north and east of it, within about
    // 3.2 km.
    kmd->ScaleCs->RealWorldOfsX = 440000;
    kmd->ScaleCs->RealWorldOfsY = 5260000;
    for (int i = 0; i < WebExportObjects; ++i) {
        // Fills rows of 316 cells. At 1:10,000 a metre is 2560 map units, so 25600 is 10 m. Object
        // 317, for example, falls in column 1 of row 1 and, being odd, is a line from 25600, 25600
        // over 38400, 32000 to 51200, 25600.
        const int32_t x = (i % 316) * 25600, y = (i / 316) * 25600;
        if (i % 2 == 0) {
            LMain.Init(-2, 1, 0, 0);
            LMain.AddPoint({x, y});
        } else {
            LMain.Init(-2, 2, 0, 0);
            LMain.AddPoint({x, y});
            LMain.AddPoint({x + 12800, y + 6400});
            LMain.AddPoint({x + 25600, y});
        }
        // The new object is taken from LMain, which is why both branches above build it there.
        if (!kmd->AppendObject(0, 0, 1, false, false))
            return nullptr;
        // After the append nIndex is the number of the newest object. The exports below are handed
        // no list of objects, so they depend on this selection.
        ObjectIteration::ToggleObjectSelection(kmd->nIndex);
    }
    return kmd;
}

// The same features as GeoJSON in WGS84 for ogr2ogr: points and lines in a
// file each, joined by a VRT as the layers waypoints and routes, since GPX
// takes one geometry type per layer.
QString WebExportGeoJson(TKmd& kmd) {
    const QString folder = WebExportFolder();
    const QString vrt = folder + QStringLiteral("/objects.vrt");
    // The VRT is written last, so finding it means that both GeoJSON files were written before.
    // After a change to the count, the grid or the offsets the folder has to be emptied, or
    // ogr2ogr goes on reading the old features.
    if (QFile::exists(vrt))
        return vrt;
    // Both collections open with the same header, so lines starts as a copy of points.
    QByteArray points = "{\"type\":\"FeatureCollection\",\"features\":[\n", lines = points;
    const auto lonLat = [&kmd](int32_t x, int32_t y) {
        // Map units go to metres on the ground before the inverse projection: x = 12800 is 5 m,
        // easting 440005. Longitude comes first because GeoJSON orders it so, and eight decimals
        // of a degree are about a millimetre.
        double lat = 0, lon = 0, h = 0;
        TheCooTransformation().CalculateCooInverse(x / 2560.0 + kmd.ScaleCs->RealWorldOfsX,
                                                   y / 2560.0 + kmd.ScaleCs->RealWorldOfsY, 0, lat, lon, h,
                                                   kmd.ScaleCs->GridZone);
        return QByteArray::number(lon, 'f', 8) + ',' + QByteArray::number(lat, 'f', 8);
    };
    for (int i = 0; i < WebExportObjects; ++i) {
        const int32_t x = (i % 316) * 25600, y = (i / 316) * 25600;
        // The comma stands before each feature except the first of its file. The first point has
        // index 0 and the first line index 1, hence the two different comparisons. The names count
        // from 1, so they begin with wpt1 and rte2.
        if (i % 2 == 0)
            points += QByteArray(i > 0 ? ",\n" : "") + "{\"type\":\"Feature\",\"properties\":{\"name\":\"wpt" +
                      QByteArray::number(i + 1) + "\"},\"geometry\":{\"type\":\"Point\",\"coordinates\":[" +
                      lonLat(x, y) + "]}}";
        else
            lines += QByteArray(i > 1 ? ",\n" : "") + "{\"type\":\"Feature\",\"properties\":{\"name\":\"rte" +
                     QByteArray::number(i + 1) + "\"},\"geometry\":{\"type\":\"LineString\",\"coordinates\":[[" +
                     lonLat(x, y) + "],[" + lonLat(x + 12800, y + 6400) + "],[" + lonLat(x + 25600, y) + "]]}}";
    }
    // The closing brackets are added only here, as the text is written. Each file is closed at the
    // end of its pass.
    for (auto [name, bytes] : {std::pair{"/points.geojson", &points}, std::pair{"/lines.geojson", &lines}}) {
        QFile f(folder + QLatin1String(name));
        if (!f.open(QIODevice::WriteOnly))
            return QString();
        f.write(*bytes + "\n]}\n");
    }
    QFile f(vrt);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    // SrcLayer has to match the layer name GDAL derives from a GeoJSON file, which is its base
    // name.
    f.write("<OGRVRTDataSource>\n"
            "<OGRVRTLayer name=\"waypoints\"><SrcDataSource>" + (folder + "/points.geojson").toUtf8() +
            "</SrcDataSource><SrcLayer>points</SrcLayer><GeometryType>wkbPoint</GeometryType></OGRVRTLayer>\n"
            "<OGRVRTLayer name=\"routes\"><SrcDataSource>" + (folder + "/lines.geojson").toUtf8() +
            "</SrcDataSource><SrcLayer>lines</SrcLayer><GeometryType>wkbLineString</GeometryType></OGRVRTLayer>\n"
            "</OGRVRTDataSource>\n");
    return vrt;
}

void BM_GpxExport(benchmark::State& state) {
    TKmd* kmd = WebExportMap();
    if (!kmd) {
        state.SkipWithError("cannot make the map");
        return;
    }
    const QString file = WebExportFolder() + QStringLiteral("/objects.gpx");
    // Only the file name is passed: the map comes from SetCurrentKmd in WebExportMap.
    for (auto _ : state)
        if (!ExpGpx::ExpGpxFile(file))
            state.SkipWithError("export failed");
}
BENCHMARK(BM_GpxExport)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_KmlExport(benchmark::State& state) {
    TKmd* kmd = WebExportMap();
    if (!kmd) {
        state.SkipWithError("cannot make the map");
        return;
    }
    const QString file = WebExportFolder() + QStringLiteral("/objects.kml");
    for (auto _ : state)
        if (!ExpKml::PrintKml(file, false))
            state.SkipWithError("export failed");
}
BENCHMARK(BM_KmlExport)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

void WebExportOgr(benchmark::State& state, const char* driver, const char* extension) {
    TKmd* kmd = WebExportMap();
    const QString source = kmd ? WebExportGeoJson(*kmd) : QString();
    // An empty source means that either the map or one of the source files could not be made.
    if (source.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("ogr2ogr")).isEmpty()) {
        state.SkipWithError("ogr2ogr or the GeoJSON is missing");
        return;
    }
    const QString target = WebExportFolder() + QStringLiteral("/ogr") + QLatin1String(extension);
    for (auto _ : state) {
        // Removes the previous result so that ogr2ogr creates its output anew each time.
        QFile::remove(target);
        QProcess p;
        QStringList args = {QStringLiteral("-f"), QLatin1String(driver), target, source};
        // This is a layer creation option of the GPX driver, so the KML run goes without it.
        if (QLatin1String(driver) == QLatin1String("GPX"))
            args << QStringLiteral("-lco") << QStringLiteral("FORCE_GPX_ROUTE=YES");
        p.start(QStringLiteral("ogr2ogr"), args);
        // Waits up to ten minutes. A timeout and a non-zero exit code both count as failure.
        if (!p.waitForFinished(600000) || p.exitCode() != 0)
            state.SkipWithError("ogr2ogr failed");
    }
}
void BM_Ogr2OgrGpx(benchmark::State& state) { WebExportOgr(state, "GPX", ".gpx"); }
void BM_Ogr2OgrKml(benchmark::State& state) { WebExportOgr(state, "KML", ".kml"); }
// ogr2ogr works in a child process, whose processor time is not in this benchmark's CPU column.
// Compare the wall-clock times.
BENCHMARK(BM_Ogr2OgrGpx)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Ogr2OgrKml)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
