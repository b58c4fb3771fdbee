// Sixteen LiDAR tiles of 1 km² at 4 points/m² (LAS files made here), each
// turned into its elevation model, point-cloud file and vegetation base map
// by a script of its own (Dem.DemImport, then Dem.CreateVegetationBaseMap)
// in a headless process of its own: the sixteen processes one after another
// on one core, and eight at a time on eight cores by GNU parallel (the eight
// sharing cores 0-7, or each on the core of its slot). The goal is the
// eight-core run within 1.3 x the serial time / 8. Each process's
// wall time and peak memory are measured by GNU time and reported as the
// median and the largest over the tiles.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "document/Kmd.h"

namespace {

constexpr int LasTilesCount = 16, LasTilesSide = 1000, LasTilesPerSquareMetre = 4;
constexpr int32_t LasTilesEast = 600000, LasTilesNorth = 200000;

QTemporaryDir& LasTilesDir()
{
    static QTemporaryDir dir;
    return dir;
}

template <typename T>
void LasTilesPut(QByteArray& b, int at, T v)
{
    std::memcpy(b.data() + at, &v, sizeof v);
}

// A LAS 1.2 file of point format 0 over one tile, in scan lines of 0.5 m:
// rolling ground, forest of 2-25 m and low thickets in patches, some houses.
bool LasTilesWrite(const QString& path, int tx, int ty)
{
    const int32_t west = LasTilesEast + LasTilesSide * tx, south = LasTilesNorth + LasTilesSide * ty;
    const int64_t count = int64_t(LasTilesSide) * LasTilesSide * LasTilesPerSquareMetre;
    QByteArray b(227, '\0');
    std::memcpy(b.data(), "LASF", 4);
    b[24] = 1;
    b[25] = 2;
    std::memcpy(b.data() + 26, "ZELK BENCH", 10);
    LasTilesPut<uint16_t>(b, 90, 1);
    LasTilesPut<uint16_t>(b, 92, 2026);
    LasTilesPut<uint16_t>(b, 94, 227);
    LasTilesPut<uint32_t>(b, 96, 227);
    b[104] = 0;
    LasTilesPut<uint16_t>(b, 105, 20);
    LasTilesPut<uint32_t>(b, 107, uint32_t(count));
    const double header[] = {0.01, 0.01, 0.01, 0, 0, 0, double(west + LasTilesSide), double(west),
                             double(south + LasTilesSide), double(south), 700, 300};
    for (int k = 0; k < 12; ++k)
        LasTilesPut<double>(b, 131 + 8 * k, header[k]);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(b) != b.size())
        return false;
    uint64_t seed = 0x9E3779B97F4A7C15ull * uint64_t(tx * 7 + ty + 1);
    const auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    const int strips = LasTilesSide * 2, perStrip = LasTilesSide * LasTilesPerSquareMetre / 2;
    std::vector<int32_t> xs(static_cast<size_t>(perStrip));
    QByteArray records(perStrip * 20, '\0');
    for (int s = 0; s < strips; ++s) {
        for (int32_t& x : xs)
            x = int32_t(next() % uint64_t(LasTilesSide * 100));
        std::sort(xs.begin(), xs.end());
        for (int i = 0; i < perStrip; ++i) {
            const uint64_t r = next();
            const int32_t x = west * 100 + xs[size_t(i)], y = south * 100 + s * 50 + int32_t(r % 50);
            const double e = x / 100.0, n = y / 100.0;
            const int32_t ground = int32_t(std::lround(100 * (450 + 30 * std::sin(e * 0.004) + 20 * std::cos(n * 0.003))));
            const int patch = int((int64_t(e) / 50 + int64_t(n) / 50) % 7);
            const uint32_t kind = uint32_t((r >> 8) % 100);
            uint8_t cls = 2;
            int32_t above = 0;
            if (patch == 0 && kind < 60) {
                cls = 6;
                above = 600;
            } else if (kind >= 40) {
                cls = uint8_t(3 + kind % 3);
                above = patch < 4 ? int32_t(200 + (r >> 20) % 2300) : int32_t(20 + (r >> 20) % 200);
            }
            char* p = records.data() + 20 * i;
            const int32_t z = ground + above;
            std::memcpy(p, &x, 4);
            std::memcpy(p + 4, &y, 4);
            std::memcpy(p + 8, &z, 4);
            const uint16_t intensity = uint16_t((r >> 40) & 1023);
            std::memcpy(p + 12, &intensity, 2);
            p[14] = 0x09;   // return 1 of 1
            p[15] = char(cls);
        }
        if (f.write(records) != records.size())
            return false;
    }
    return true;
}

struct TLasTilesJobs {
    QString Root, AllList, Stats;
    bool Ok = false;
};

QString LasTilesScript(const QString& map, const QString& las, const QString& own, const QString& out)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZelkScript><File.Open><File>") + map +
           QStringLiteral("</File></File.Open><Dem.DemImport><LasImport><File>") + las +
           QStringLiteral("</File></LasImport><CreateKmdDem><Enabled>true</Enabled><Cellsize100>100</Cellsize100>"
                          "<LasDtm><Enabled>true</Enabled><Classification><Ground>true</Ground></Classification>"
                          "</LasDtm></CreateKmdDem><CreateKmdLas><Enabled>true</Enabled></CreateKmdLas></Dem.DemImport>"
                          "<Dem.CreateVegetationBaseMap><InputFolder>") +
           own + QStringLiteral("</InputFolder><OutputFolder>") + out +
           QStringLiteral("</OutputFolder><CellSize>2</CellSize><UseFilter>true</UseFilter><LasClassification>"
                          "<Ground>true</Ground><LowVegetation>true</LowVegetation><MediumVegetation>true"
                          "</MediumVegetation><HighVegetation>true</HighVegetation><Building>true</Building>"
                          "</LasClassification></Dem.CreateVegetationBaseMap></ZelkScript>\n");
}

// Each tile's map in a folder of its own: its outputs go beside it, and its
// vegetation base map reads that folder only.
const TLasTilesJobs& LasTilesJobs()
{
    static const TLasTilesJobs jobs = [] {
        TLasTilesJobs j;
        j.Root = LasTilesDir().path();
        const QString las = j.Root + QStringLiteral("/las"), out = j.Root + QStringLiteral("/out/");
        QDir().mkpath(las);
        QDir().mkpath(out);
        j.Stats = j.Root + QStringLiteral("/stats");
        const QString templ = j.Root + QStringLiteral("/template.kmd");
        if (!WriteNewMapFile(templ, false))
            return j;
        QString list;
        for (int t = 0; t < LasTilesCount; ++t) {
            const QString tile = las + QStringLiteral("/t%1.las").arg(t, 2, 10, QLatin1Char('0'));
            if (!LasTilesWrite(tile, t % 4, t / 4))
                return j;
            const QString own = j.Root + QStringLiteral("/p%1").arg(t, 2, 10, QLatin1Char('0'));
            QDir().mkpath(own);
            const QString script = j.Root + QStringLiteral("/t%1.xml").arg(t, 2, 10, QLatin1Char('0'));
            QFile f(script);
            if (!QFile::copy(templ, own + QStringLiteral("/map.kmd")) || !f.open(QIODevice::WriteOnly))
                return j;
            f.write(LasTilesScript(own + QStringLiteral("/map.kmd"), tile, own, out).toUtf8());
            list += script + QLatin1Char('\n');
        }
        j.AllList = j.Root + QStringLiteral("/scripts.txt");
        QFile f(j.AllList);
        j.Ok = f.open(QIODevice::WriteOnly) && f.write(list.toUtf8()) == list.toUtf8().size();
        return j;
    }();
    return jobs;
}

int LasTilesShell(const QString& line)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ZELK"), QStringLiteral(ZELK_PROGRAM));
    env.insert(QStringLiteral("STATS"), LasTilesJobs().Stats);
    env.insert(QStringLiteral("SHELL"), QStringLiteral("/bin/bash"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("bash"), {QStringLiteral("-c"), line});
    p.waitForFinished(-1);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Each process a home and temporary folder of its own; GNU time writes its
// wall seconds, peak resident kilobytes and processor seconds (user, system).
const char* const LasTilesRunOne =
    "run() { h=$(mktemp -d); mkdir -p \"$h/r\"; chmod 700 \"$h/r\"; XDG_CONFIG_HOME=\"$h\" XDG_DATA_HOME=\"$h\" "
    "XDG_RUNTIME_DIR=\"$h/r\" TMPDIR=\"$h\" /usr/bin/time -f '%e %M %U %S' -o \"$STATS/$(basename \"$1\").txt\" "
    "\"$ZELK\" \"$1\" 2>/dev/null; e=$?; rm -rf \"$h\"; return $e; }; export -f run; "
    // A job on the core of its slot of GNU parallel (1 to 8).
    "slot() { taskset -c $(( $1 - 1 )) bash -c 'run \"$0\"' \"$2\"; }; export -f slot; ";

// The median wall and processor time and the largest peak memory of the
// tiles' processes.
void LasTilesCounters(benchmark::State& state)
{
    std::vector<double> seconds, cpu;
    double peakMb = 0;
    for (const QFileInfo& f : QDir(LasTilesJobs().Stats).entryInfoList({QStringLiteral("*.txt")}, QDir::Files)) {
        QFile in(f.filePath());
        if (!in.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> fields = in.readAll().trimmed().split(' ');
        if (fields.size() != 4)
            continue;
        seconds.push_back(fields[0].toDouble());
        peakMb = std::max(peakMb, fields[1].toDouble() / 1024);
        cpu.push_back(fields[2].toDouble() + fields[3].toDouble());
    }
    const auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + ptrdiff_t(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    if (!seconds.empty()) {
        state.counters["tile_s"] = median(seconds);
        state.counters["tile_cpu_s"] = median(cpu);
    }
    state.counters["tile_peak_MB"] = peakMb;
}

bool LasTilesReady(benchmark::State& state)
{
    if (QStandardPaths::findExecutable(QStringLiteral("parallel")).isEmpty() || !QFile::exists(QStringLiteral("/usr/bin/time"))) {
        state.SkipWithError("GNU parallel or GNU time is not installed");
        return false;
    }
    if (!LasTilesJobs().Ok) {
        state.SkipWithError("the tiles cannot be written");
        return false;
    }
    QDir(LasTilesJobs().Stats).removeRecursively();
    QDir().mkpath(LasTilesJobs().Stats);
    return true;
}

void BM_LasTilesSerialOneCore16(benchmark::State& state)
{
    if (!LasTilesReady(state))
        return;
    for (auto _ : state)
        if (LasTilesShell(QLatin1String(LasTilesRunOne) + QStringLiteral("taskset -c 0 parallel --will-cite -j 1 run :::: \"") +
                          LasTilesJobs().AllList + QLatin1Char('"')) != 0)
            state.SkipWithError("a script failed");
    LasTilesCounters(state);
}
BENCHMARK(BM_LasTilesSerialOneCore16)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_LasTilesEightAtATimeEightCores16(benchmark::State& state)
{
    if (!LasTilesReady(state))
        return;
    for (auto _ : state)
        if (LasTilesShell(QLatin1String(LasTilesRunOne) + QStringLiteral("taskset -c 0-7 parallel --will-cite -j 8 run :::: \"") +
                          LasTilesJobs().AllList + QLatin1Char('"')) != 0)
            state.SkipWithError("a script failed");
    LasTilesCounters(state);
}
BENCHMARK(BM_LasTilesEightAtATimeEightCores16)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// The same with each job on a core of its own: its thread pools then start
// one thread, as in the serial run.
void BM_LasTilesEightAtATimeEachOnACore16(benchmark::State& state)
{
    if (!LasTilesReady(state))
        return;
    for (auto _ : state)
        if (LasTilesShell(QLatin1String(LasTilesRunOne) + QStringLiteral("parallel --will-cite -j 8 slot {%} {} :::: \"") +
                          LasTilesJobs().AllList + QLatin1Char('"')) != 0)
            state.SkipWithError("a script failed");
    LasTilesCounters(state);
}
BENCHMARK(BM_LasTilesEightAtATimeEachOnACore16)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
