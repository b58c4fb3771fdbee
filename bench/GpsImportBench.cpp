// GPS file import: a ten-hour track of 360,000 points read from GPX and made
// into one line object of a map at 1:10,000 on UTM zone 32, and a sketch-app
// log of 1,000,000 rows read into its tracks; beside them the sqlite3 shell
// reading the same log (and gpsbabel reading the GPX, where installed), for
// the goals of twice their time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <sqlite3.h>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "coords/ScaleAndCooSystemSys.h"
#include "devices/GpsImportFromFile.h"
#include "devices/GpsImportFromGpsTrack.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Undo.h"

namespace {

// Removed with both input files and the map when the program ends.
QTemporaryDir& Folder() {
    static QTemporaryDir dir;
    return dir;
}

double WalkLat(int i) { return 47.2854 + 0.004 * std::sin(i / 6000.0); }
// The small drift, 0.0036 degrees over 360,000 points, keeps the walk from running over exactly
// the same loop.
double WalkLon(int i) { return 8.5081 + 0.006 * std::cos(i / 9000.0) + i * 1e-8; }

// Written once, at the first call. The file object goes out of scope before the name is handed on,
// so a reader finds the text complete. The time and the elevation are the same at each point; only
// the position varies.
const QString& GpxFile() {
    static const QString file = [] {
        const QString name = Folder().filePath(QStringLiteral("walk.gpx"));
        QFile f(name);
        f.open(QIODevice::WriteOnly);
        f.write("<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"bench\"><trk><name>Walk</name><trkseg>\n");
        for (int i = 0; i < 360000; ++i)
            f.write(QByteArray("<trkpt lat=\"") + QByteArray::number(WalkLat(i), 'f', 7) + "\" lon=\"" +
                    QByteArray::number(WalkLon(i), 'f', 7) + "\"><ele>412.5</ele><time>2026-12-19T08:00:00Z</time></trkpt>\n");
        f.write("</trkseg></trk></gpx>\n");
        return name;
    }();
    return file;
}

// Written once: a million rows with positions as text, so a reader has to parse the numbers.
const QString& LogFile() {
    static const QString file = [] {
        const QString name = Folder().filePath(QStringLiteral("positions.db"));
        sqlite3* db = nullptr;
        sqlite3_open(name.toUtf8().constData(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN;"
                         "CREATE TABLE positions (id INTEGER, trackId INTEGER, latitude TEXT, longitude TEXT, time TEXT)",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO positions VALUES (?, ?, ?, ?, '2026-12-19 08:00:00')", -1, &st, nullptr);
        for (int i = 0; i < 1000000; ++i) {
            sqlite3_bind_int(st, 1, i);
            // Four tracks of 250,000 rows: row 249,999 still gets 1, row 250,000 gets 2 and the
            // last row gets 4.
            sqlite3_bind_int(st, 2, 1 + i / 250000);
            const QByteArray lat = QByteArray::number(WalkLat(i), 'f', 7), lon = QByteArray::number(WalkLon(i), 'f', 7);
            // SQLITE_TRANSIENT makes SQLite copy the text, so the statement doesn't depend on byte
            // arrays that end with this pass of the loop.
            sqlite3_bind_text(st, 3, lat.constData(), int(lat.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 4, lon.constData(), int(lon.size()), SQLITE_TRANSIENT);
            sqlite3_step(st);
            // A statement that has been stepped has to be reset before new values can be bound.
            sqlite3_reset(st);
        }
        // Before the close, since sqlite3_close refuses while a statement is still open.
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return name;
    }();
    return file;
}

// Made once and kept open as the current map for both import benchmarks. The offset lies close to
// the walk, so map coordinates stay small.
TKmd* GpsBenchMap() {
    static TKmd* kmd = [] {
        const QString file = Folder().filePath(QStringLiteral("map.kmd"));
        TKmd* k = nullptr;
        WriteNewMapFile(file, false);
        OpenKmd(file, file, false, false, k, true);
        SetCurrentKmd(k);
        TScaleAndCooSystem& cs = *k->ScaleCs;
        cs.GridZone = 2032;
        cs.MapScale = 10000;
        cs.IsRealWorldCord = true;
        cs.RealWorldOfsX = 462800;
        cs.RealWorldOfsY = 5237000;
        return k;
    }();
    return kmd;
}

void GpxTrackReadAndConverted(benchmark::State& state) {
    const QString& gpx = GpxFile();
    GpsBenchMap();
    // Without this, the conversions could also be recorded for undo, which isn't what is measured.
    Undo::UndoEnabled = false;
    auto& list = GpsImportFromFile::FileImport();
    size_t points = 0;
    uint32_t vertices = 0;
    for (auto _ : state) {
        // The list is shared and outlives the pass. Emptied first, it has this pass's track at
        // index 0.
        list.ClearList();
        list.LoadGpxFile(gpx);
        int32_t outside = 0;
        Track2ZelkObject(*list.DataLB.at(0).Track, outside, false, true, -1);
        points = list.DataLB.at(0).Track->Points.size();
        // The conversion leaves its line in LMain. The vertex count beside the point count shows
        // how many points became vertices.
        vertices = LMain.nItem;
    }
    state.counters["points"] = double(points);
    state.counters["vertices"] = double(vertices);
    // Frees the track, so the next benchmark doesn't start with 360,000 points in memory.
    list.ClearList();
}

void SketchLogRead(benchmark::State& state) {
    const QString& log = LogFile();
    GpsBenchMap();
    auto& list = GpsImportFromFile::FileImport();
    size_t tracks = 0;
    for (auto _ : state) {
        list.ClearList();
        list.LoadZelkAppGpsFile(log);
        tracks = list.DataLB.size();
    }
    // The log holds four track ids to compare this with.
    state.counters["tracks"] = double(tracks);
    list.ClearList();
}

// The reference tools, run as the goals name them.
void RunTool(benchmark::State& state, const QString& program, const QStringList& args) {
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        // A missing tool marks its benchmark as skipped with a message, and the others still run.
        state.SkipWithError((program + QStringLiteral(" is not installed")).toUtf8().constData());
        return;
    }
    for (auto _ : state) {
        QProcess p;
        // Output goes to the null device, so neither a pipe nor this process's memory adds to the
        // tool's time. Starting the process is part of what is measured.
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(path, args);
        // -1 waits without a limit; the default would give up after 30 seconds and record too
        // short a time.
        p.waitForFinished(-1);
    }
}

void Sqlite3SelectAll(benchmark::State& state) {
    // LogFile() is evaluated before RunTool starts its loop, so writing the log isn't timed even
    // when this benchmark runs alone.
    RunTool(state, QStringLiteral("sqlite3"), {LogFile(), QStringLiteral("SELECT * FROM positions")});
}

void GpsbabelGpxToUnicsv(benchmark::State& state) {
    RunTool(state, QStringLiteral("gpsbabel"),
            {QStringLiteral("-i"), QStringLiteral("gpx"), QStringLiteral("-f"), GpxFile(), QStringLiteral("-o"),
             QStringLiteral("unicsv"), QStringLiteral("-F"), QStringLiteral("/dev/null")});
}

}

// Real time is the measure for all four, because the tools work in child processes whose CPU time
// doesn't appear in this process's own.
BENCHMARK(GpxTrackReadAndConverted)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(GpsbabelGpxToUnicsv)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(SketchLogRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(Sqlite3SelectAll)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
