// The OpenStreetMap import on a file of about 50 MB (600,000 nodes, 80,000
// ways, 2,000 multipolygon relations with a hole each) written by our own
// generator, beside ogr2ogr turning the same file into a GeoPackage (GDAL's
// OSM driver builds the same points, lines and multipolygons). The import's
// counters: first_peak_MB the process's peak memory after its first import,
// peak_MB after the last, base_MB what it held before an import, file_MB the
// file's size.
#include <benchmark/benchmark.h>

#include <cmath>
#include <sys/resource.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "exchange/ImportOsm.h"

namespace {

// Generates one OSM file, keeps it in the temporary folder and times two conversions of it, the
// program's own import and ogr2ogr. The import goes into a fresh map on each iteration, and the
// clock is paused while that map is made and released. Undo is switched off for the loop and on
// again after it. If the file or the map cannot be created, qFatal ends the whole process instead
// of skipping the benchmark.
constexpr int OsmBenchNodes = 600000;
constexpr int OsmBenchWays = 80000;
constexpr int OsmBenchRelations = 2000;

QString OsmBenchFolder() { return QDir::tempPath() + QStringLiteral("/zelk_bench_osm_v1"); }

// Each way has its own cluster of nodes on a grid of 300 columns around
// 54.14° N 9° E: rings of five nodes (closed by the first again) or lines of
// six. The first 4,000 ways are the outer and inner rings of the relations;
// the nodes left over are tagged trees.
const QString& OsmBenchFile() {
    static const QString file = [] {
        const QString dir = OsmBenchFolder();
        const QString name = dir + QStringLiteral("/map.osm");
        // A missing file has size 0 and is built like one that is too small.
        if (QFileInfo(name).size() > 45LL * 1000 * 1000)
            return name;
        QDir().mkpath(dir);
        QFile f(name + QStringLiteral(".new"));
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write the benchmark file");
        f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<osm version=\"0.6\" generator=\"zelk bench\">\n"
                " <bounds minlat=\"54.05\" minlon=\"8.87\" maxlat=\"54.23\" maxlon=\"9.13\"/>\n");
        // Ways are gathered in memory while their nodes go straight to the file, because an OSM
        // file lists the nodes before the ways. They are written once the last tree is out.
        QByteArray ways, line;
        int64_t node = 1;
        auto put = [&](double lat, double lon, const char* tags) {
            line = QStringLiteral(" <node id=\"%1\" lat=\"%2\" lon=\"%3\"")
                       .arg(node)
                       .arg(lat, 0, 'f', 7)
                       .arg(lon, 0, 'f', 7)
                       .toLatin1();
            line += tags ? QByteArray(">") + tags + "</node>\n" : QByteArray("/>\n");
            f.write(line);
            // Returns the number just written and moves on to the next, so numbers run from 1
            // without gaps.
            return node++;
        };
        for (int k = 0; k < OsmBenchWays; ++k) {
            const bool relation = k < 2 * OsmBenchRelations;
            // The inner ring of a relation shares its outer ring's centre.
            const int c = relation ? k & ~1 : k;
            // Cluster 4001 is in row 13, column 101, at 54.0678 N 8.9608 E. A line reaches 0.0005
            // degrees east and a ring 0.0002 to each side, so clusters 0.0008 apart do not
            // overlap.
            const double lat = 54.06 + (c / 300) * 0.0006, lon = 8.88 + (c % 300) * 0.0008;
            const int kind = k % 4;
            // Way 4001 has kind 1 and is a building ring; kinds 0 and 3 are the open lines. The
            // same number picks the tags below, so the two must stay in step.
            const bool ring = relation || kind == 1 || kind == 2;
            // The odd way of a pair is the hole, with half the radius, and lies wholly inside the
            // outer ring.
            const double r = relation && k % 2 == 1 ? 0.0001 : 0.0002;
            ways += QStringLiteral(" <way id=\"%1\" version=\"1\">\n").arg(k + 1).toLatin1();
            int64_t first = 0;
            for (int i = 0; i < (ring ? 5 : 6); ++i) {
                const double a = i * 2 * M_PI / 5;
                const int64_t id = ring ? put(lat + r * std::sin(a), lon + r * std::cos(a), nullptr)
                                        : put(lat + (i % 2) * 0.0001, lon + i * 0.0001, nullptr);
                first = i == 0 ? id : first;
                ways += QStringLiteral("  <nd ref=\"%1\"/>\n").arg(id).toLatin1();
            }
            // A way is closed when its last reference repeats its first, so a ring has six
            // references to five nodes.
            if (ring)
                ways += QStringLiteral("  <nd ref=\"%1\"/>\n").arg(first).toLatin1();
            // Rings of a relation stay untagged; the relation carries their tags.
            if (!relation) {
                static const char* tags[4] = {
                    "  <tag k=\"highway\" v=\"residential\"/>\n  <tag k=\"name\" v=\"Street\"/>\n",
                    "  <tag k=\"building\" v=\"yes\"/>\n", "  <tag k=\"landuse\" v=\"grass\"/>\n",
                    "  <tag k=\"waterway\" v=\"stream\"/>\n"};
                ways += tags[kind];
            }
            ways += " </way>\n";
        }
        // The ways use 20,000 + 190,000 + 228,000 = 438,000 nodes, so 162,000 trees fill up the
        // total.
        for (int k = 0; node <= OsmBenchNodes; ++k)
            put(54.06 + (k / 400) * 0.0004 + 0.0003, 8.88 + (k % 400) * 0.0006 + 0.0003,
                "<tag k=\"natural\" v=\"tree\"/>");
        f.write(ways);
        // Way numbers start at 1, so relation 1 takes way 1 as outer and way 2 as inner ring,
        // matching the even and odd k above.
        for (int k = 0; k < OsmBenchRelations; ++k)
            f.write(QStringLiteral(" <relation id=\"%1\" version=\"1\">\n  <member type=\"way\" ref=\"%2\" role=\"outer\"/>\n"
                                   "  <member type=\"way\" ref=\"%3\" role=\"inner\"/>\n"
                                   "  <tag k=\"type\" v=\"multipolygon\"/>\n  <tag k=\"landuse\" v=\"meadow\"/>\n"
                                   "  <tag k=\"name\" v=\"Meadow %1\"/>\n </relation>\n")
                        .arg(k + 1)
                        .arg(2 * k + 1)
                        .arg(2 * k + 2)
                        .toLatin1());
        f.write("</osm>\n");
        f.close();
        // The old file is removed first, as QFile::rename does not overwrite.
        QFile::remove(name);
        QFile::rename(name + QStringLiteral(".new"), name);
        return name;
    }();
    return file;
}

TKmd* OsmBenchNewMap(const QString& name) {
    TKmd* kmd = nullptr;
    QFile::remove(name);
    if (!WriteNewMapFile(name, false) || !OpenKmd(name, name, false, false, kmd, true))
        qFatal("cannot create the benchmark map");
    SetCurrentKmd(kmd);
    TScaleAndCooSystem& cs = *kmd->ScaleCs;
    cs.MapScale = 10000;
    cs.GridZone = 2032;
    cs.IsRealWorldCord = true;
    // In UTM metres 9° E is a central meridian with easting 500,000, and 54.14° N is close to
    // northing 6,000,000, so the generated data falls near the map's origin.
    cs.RealWorldOfsX = 500000;
    cs.RealWorldOfsY = 6000000;
    cs.SaveDataInParameterStrings();
    return kmd;
}

// The resident memory now, in MB.
double OsmBenchResidentMB() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> v = f.readAll().split(' ');
    // The second field counts pages of 4096 bytes: 51,200 pages are 200 MB. Fewer fields give 0.
    return v.size() > 1 ? v[1].toDouble() * 4096 / (1024 * 1024) : 0;
}

void BM_OsmImport(benchmark::State& state) {
    const QString osm = OsmBenchFile();
    // Taken after the file exists, so a first-time build is already over.
    const double base = OsmBenchResidentMB();
    int64_t objects = 0;
    Undo::UndoEnabled = false;
    for (auto _ : state) {
        state.PauseTiming();
        TKmd* kmd = OsmBenchNewMap(OsmBenchFolder() + QStringLiteral("/import.kmd"));
        state.ResumeTiming();
        objects = ImportOsm::ImportFile(osm, false).ObjectsCreated;
        // Initialised once in the process, after the first import has returned; later repetitions
        // report the same figure. It must stay behind the ImportFile call.
        static const double firstPeak = [] {
            rusage u{};
            getrusage(RUSAGE_SELF, &u);
            // On Linux ru_maxrss is in kilobytes. It is a high-water mark that does not fall when
            // memory is freed.
            return double(u.ru_maxrss) / 1024;
        }();
        state.counters["first_peak_MB"] = firstPeak;
        state.PauseTiming();
        // The selection is dropped while the map is still current, and the map is released last.
        ObjectIteration::DeselectAllObjects();
        SetCurrentKmd(nullptr);
        ReleaseMap(kmd);
        state.ResumeTiming();
    }
    Undo::UndoEnabled = true;
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["objects"] = double(objects);
    state.counters["peak_MB"] = double(u.ru_maxrss) / 1024;
    state.counters["base_MB"] = base;
    // Counted in millions of bytes, whereas the memory figures divide by 1024 * 1024.
    state.counters["file_MB"] = double(QFileInfo(osm).size()) / 1e6;
}
BENCHMARK(BM_OsmImport)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Ogr2ogrGpkgOfTheSameFile(benchmark::State& state) {
    const QString osm = OsmBenchFile();
    const QString gpkg = OsmBenchFolder() + QStringLiteral("/map.gpkg");
    for (auto _ : state) {
        // Each round starts without the output, so ogr2ogr creates the file anew.
        QFile::remove(gpkg);
        QProcess p;
        p.start(QStringLiteral("ogr2ogr"), {QStringLiteral("-f"), QStringLiteral("GPKG"), gpkg, osm});
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            state.SkipWithError("ogr2ogr failed");
    }
}
BENCHMARK(BM_Ogr2ogrGpkgOfTheSameFile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
