// A folder of 100 elevation tiles of 1,001 x 1,001 nodes at 1 m (10 x 10 km):
// merging into 5 km tiles beside gdal_merge.py on the same bytes (an ENVI
// header beside each tile file lets GDAL read it as it lies), matching with
// the peak memory it adds, and the headless smoothing of 48 tiles as four
// processes on four cores (GNU parallel, a folder of twelve tiles a process)
// beside one process on one core.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "document/Kmd.h"
#include "terrain/Dem.h"
#include "terrain/DemMatchingKmdDemTiles.h"
#include "terrain/DemMergingKmdDemTiles.h"
#include "support/ProcStatus.h"

namespace {

// Times the program's tile commands and rival runs on one shared set of elevation tiles.
// TilesFolder builds that input the first time a benchmark asks for it, and later callers get the
// same folder. Merging and matching call the commands in this process and write to folders that
// FreshTilesOutput has emptied, while gdal_merge.py and the smoothing run as child processes.
// SmoothJobs derives its links, templates and scripts from the first 48 of the same tiles. All of
// it lies below the single temporary directory of TilesBenchDir.
constexpr int TileNodes = 1001;

QTemporaryDir& TilesBenchDir()
{
    // Created at the first call and deleted with its contents when the static is destroyed at
    // normal program exit, so paths below it hold for the whole run.
    static QTemporaryDir dir;
    return dir;
}

// Rolling ground over the whole block, so neighbours agree but for a little noise.
const QString& TilesFolder()
{
    // The lambda runs once, at the first call; repetitions and other benchmarks then read the same
    // files.
    static const QString folder = [] {
        const QString in = TilesBenchDir().filePath(QStringLiteral("in"));
        QDir().mkpath(in);
        for (int ty = 0; ty < 10; ++ty)
            for (int tx = 0; tx < 10; ++tx) {
                std::vector<uint32_t> h(size_t(TileNodes) * TileNodes);
                for (int r = 0; r < TileNodes; ++r)
                    for (int c = 0; c < TileNodes; ++c) {
                        // Row 0 is the north edge, so y falls as r grows. Column 1000 of one tile
                        // and column 0 of its eastern neighbour have the same x. The 0 to 4 added
                        // below is also equal there, since 1000 and 7 * 1000 are multiples of 5.
                        // Heights stay between 35000 and 45004, so the cast to unsigned never
                        // meets a negative value.
                        const double x = tx * 1000 + c, y = ty * 1000 - r;
                        h[size_t(r) * TileNodes + size_t(c)] =
                            uint32_t(40000 + 3000 * std::sin(y * 0.003) + 2000 * std::cos(x * 0.004) + (r * 7 + c) % 5);
                    }
                TDem dem(nullptr);
                // Origins step by 1000 m while a tile has 1001 nodes, so neighbours share an edge
                // row or column. north is the northern row: for ty = 0 it is 201000, and the tile
                // reaches down to 200000.
                const int32_t west = 600000 + 1000 * tx, north = 201000 + 1000 * ty;
                // Position and spacing go in as hundredths of a metre: 600000 m becomes 60000000,
                // well within int32_t, and the 1 m step becomes 100.
                dem.SetGrid(west * 100, north * 100, 100, TileNodes, TileNodes, std::move(h));
                const QString base = in + QStringLiteral("/%1_%2").arg(tx).arg(ty);
                DemFile::Write(base + QStringLiteral(".kmdDem"), dem.Header, dem.Heights);
                // The header makes GDAL skip the first 52 bytes and read 32-bit signed integers
                // (data type 3), low byte first. Its map info places the outer corner of the first
                // pixel, not its centre, hence the half metre: a node at 600000 / 201000 gives
                // 599999.5 / 201000.5.
                QFile hdr(base + QStringLiteral(".hdr"));
                if (hdr.open(QIODevice::WriteOnly))
                    hdr.write(QStringLiteral("ENVI\nsamples = %1\nlines = %1\nbands = 1\nheader offset = 52\n"
                                             "file type = ENVI Standard\ndata type = 3\ninterleave = bsq\n"
                                             "byte order = 0\nmap info = {Arbitrary, 1, 1, %2, %3, 1, 1}\n")
                                  .arg(TileNodes)
                                  .arg(west - 0.5, 0, 'f', 1)
                                  .arg(north + 0.5, 0, 'f', 1)
                                  .toLatin1());
            }
        return in;
    }();
    return folder;
}

// Gives back an empty folder of that name; whatever an earlier repetition left in it is deleted
// first.
QString FreshTilesOutput(const char* name)
{
    const QString out = TilesBenchDir().filePath(QString::fromLatin1(name));
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    return out;
}

void BM_MergeTiles100Into5km(benchmark::State& state)
{
    // Fetched ahead of the loop, so that building the tiles is not timed.
    const QString& in = TilesFolder();
    for (auto _ : state) {
        // Deleting the previous output is kept out of the measured time.
        state.PauseTiming();
        const QString out = FreshTilesOutput("merged");
        state.ResumeTiming();
        if (!DemMergingKmdDemTiles::Command(in, out, 5000))
            state.SkipWithError("the merge failed");
    }
}
// One iteration per repetition makes each sample one complete merge; the five samples are reported
// just as mean, median and spread.
BENCHMARK(BM_MergeTiles100Into5km)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_GdalMergeTiles100(benchmark::State& state)
{
    // Checked before TilesFolder, so a machine without the program does not build the tiles for
    // nothing.
    const QString merge = QStandardPaths::findExecutable(QStringLiteral("gdal_merge.py"));
    if (merge.isEmpty()) {
        state.SkipWithError("gdal_merge.py (python3-gdal) is not installed");
        return;
    }
    const QString& in = TilesFolder();
    // The output starts filled with 0, and input pixels of 0 are not copied over it. Int32 matches
    // the data type in the tile headers. -o has to stay last, because the output path is the next
    // argument appended.
    QStringList args{QStringLiteral("-q"), QStringLiteral("-n"), QStringLiteral("0"), QStringLiteral("-init"),
                     QStringLiteral("0"), QStringLiteral("-ot"), QStringLiteral("Int32"), QStringLiteral("-o")};
    for (auto _ : state) {
        state.PauseTiming();
        const QString out = FreshTilesOutput("gdal") + QStringLiteral("/merged.tif");
        // A copy for each pass, so that output and tile names do not pile up in args.
        QStringList a = args;
        a << out;
        for (const QString& f : Dem::TileFiles(in))
            a << f;
        state.ResumeTiming();
        // Waits for the program to end. A failed start or a crash gives a negative number, so the
        // test against 0 covers these too. The work is done in a child process and therefore shows
        // in the wall time, not in this process's CPU time.
        if (QProcess::execute(merge, a) != 0)
            state.SkipWithError("gdal_merge.py failed");
    }
}
BENCHMARK(BM_GdalMergeTiles100)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// The peak resident memory the matching adds to the process, against the
// goal of three tiles and 32 MB.
void BM_MatchTiles100(benchmark::State& state)
{
    const QString& in = TilesFolder();
    double addedMb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString out = FreshTilesOutput("matched");
        {
            // Writing 5 here sets the kernel's peak mark VmHWM back to the present resident size;
            // otherwise a peak from an earlier benchmark would count. The inner block closes the
            // stream, so the write has happened before the size is read below.
            std::ofstream reset("/proc/self/clear_refs");
            reset << "5";
        }
        const int64_t before = ProcStatusBytes("VmRSS");
        state.ResumeTiming();
        if (!DemMatchingKmdDemTiles::Command(in, out))
            state.SkipWithError("the matching failed");
        state.PauseTiming();
        // The largest rise over the iterations. The division by 1 << 20 turns bytes into units of
        // 1,048,576.
        addedMb = std::max(addedMb, double(ProcStatusBytes("VmHWM") - before) / (1 << 20));
        state.ResumeTiming();
    }
    state.counters["peak_added_MB"] = addedMb;
    // Three tiles at 4 bytes a node: 3 * 4 * 1001 * 1001 = 12,024,012 bytes, about 11.5 MB, so the
    // goal comes to about 43.5 MB.
    state.counters["goal_MB"] = 3.0 * 4 * TileNodes * TileNodes / (1 << 20) + 32;
}
BENCHMARK(BM_MatchTiles100)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// 48 tiles in four folders of twelve, as links, with a script each, and one
// script for the folder of all 48. A process takes about a second to start
// and open its template, a tile about a quarter of a second at radius 6.
struct TSmoothJobs {
    // Template of the run over all 48 tiles, and the source of the copies for the four parts.
    QString Map;
    QString AllScript;
    // Holds one script path a line, the form in which parallel takes its arguments.
    QString ListFile;
};

QString SmoothScript(const QString& map, const QString& in, const QString& out)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZelkScript><Dem.Smooth><TemplateFile>") + map +
           QStringLiteral("</TemplateFile><InputFolder>") + in + QStringLiteral("</InputFolder><OutputFolder>") + out +
           QStringLiteral("</OutputFolder><FilterRadius>6</FilterRadius></Dem.Smooth></ZelkScript>\n");
}

void WriteTilesText(const QString& path, const QString& text)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(text.toUtf8());
}

const TSmoothJobs& SmoothJobs()
{
    static const TSmoothJobs jobs = [] {
        TSmoothJobs j;
        const QString root = TilesBenchDir().filePath(QStringLiteral("smooth"));
        const QString all = root + QStringLiteral("/all");
        QDir().mkpath(all);
        QDir().mkpath(root + QStringLiteral("/out"));
        j.Map = root + QStringLiteral("/template.kmd");
        // Has to come before the loop, which copies this map four times.
        WriteNewMapFile(j.Map, false);
        const QStringList files = Dem::TileFiles(TilesFolder()).mid(0, 48);
        QString list;
        for (int k = 0; k < 4; ++k) {
            const QString part = root + QStringLiteral("/part%1").arg(k);
            QDir().mkpath(part);
            // Slices of twelve that do not overlap: k = 3 takes files 36 to 47. Each tile is
            // linked twice, into all and into its part, so both ways of running read the same
            // bytes.
            for (const QString& f : files.mid(12 * k, 12)) {
                const QString name = QFileInfo(f).fileName();
                QFile::link(f, all + QLatin1Char('/') + name);
                QFile::link(f, part + QLatin1Char('/') + name);
            }
            // A template of its own for each part, so that processes running at once do not share
            // one map file.
            const QString map = root + QStringLiteral("/template%1.kmd").arg(k);
            QFile::copy(j.Map, map);
            const QString script = root + QStringLiteral("/part%1.xml").arg(k);
            WriteTilesText(script, SmoothScript(map, part, root + QStringLiteral("/out")));
            list += script + QLatin1Char('\n');
        }
        j.AllScript = root + QStringLiteral("/all.xml");
        WriteTilesText(j.AllScript, SmoothScript(j.Map, all, root + QStringLiteral("/out")));
        j.ListFile = root + QStringLiteral("/scripts.txt");
        WriteTilesText(j.ListFile, list);
        return j;
    }();
    return jobs;
}

// Returns the shell's exit code, or -1 when the shell crashed or was killed by a signal, so
// callers need to test just for 0.
int RunTilesShell(const QString& line)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Lets a Qt program run without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The shell function run reads the program's path from ZELK. ZELK_PROGRAM must be defined by
    // the build as a string literal.
    env.insert(QStringLiteral("ZELK"), QStringLiteral(ZELK_PROGRAM));
    // parallel starts its jobs with the shell named here, and a function exported by bash is known
    // only to bash.
    env.insert(QStringLiteral("SHELL"), QStringLiteral("/bin/bash"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("bash"), {QStringLiteral("-c"), line});
    p.waitForFinished(-1);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Each process a home and temporary folder of its own.
const char* const TilesRunOne =
    "run() { h=$(mktemp -d); mkdir -p \"$h/r\"; chmod 700 \"$h/r\"; XDG_CONFIG_HOME=\"$h\" XDG_DATA_HOME=\"$h\" "
    "XDG_RUNTIME_DIR=\"$h/r\" TMPDIR=\"$h\" \"$ZELK\" \"$1\" 2>/dev/null; e=$?; rm -rf \"$h\"; return $e; }; "
    "export -f run; ";

void BM_SmoothOneProcessOneCore48(benchmark::State& state)
{
    const TSmoothJobs& j = SmoothJobs();
    // taskset can start a program but not a shell function, hence the inner bash, which inherits
    // run through export -f and receives the script path as $0. run keeps the program's exit code
    // before it deletes the temporary home, so a failure reaches the test here.
    for (auto _ : state)
        if (RunTilesShell(QLatin1String(TilesRunOne) + QStringLiteral("taskset -c 0 bash -c 'run \"$0\"' \"") +
                          j.AllScript + QLatin1Char('"')) != 0)
            state.SkipWithError("the script failed");
}
BENCHMARK(BM_SmoothOneProcessOneCore48)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_SmoothFourProcessesFourCores48(benchmark::State& state)
{
    if (QStandardPaths::findExecutable(QStringLiteral("parallel")).isEmpty()) {
        state.SkipWithError("GNU parallel is not installed");
        return;
    }
    const TSmoothJobs& j = SmoothJobs();
    // The core limit passes from parallel to its jobs. :::: reads the list file and starts one run
    // per line, four at a time. parallel's exit code is not 0 as soon as one job fails.
    for (auto _ : state)
        if (RunTilesShell(QLatin1String(TilesRunOne) + QStringLiteral("taskset -c 0-3 parallel --will-cite -j 4 run :::: \"") +
                          j.ListFile + QLatin1Char('"')) != 0)
            state.SkipWithError("a script failed");
}
BENCHMARK(BM_SmoothFourProcessesFourCores48)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
