// HeadlessScriptBench.cpp — the program run as a server job: start without a
// display, run a script, end. Real time of the whole process, as a job sees it.
#include <benchmark/benchmark.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "BenchMap.h"

namespace {

// Writes a small XML script into a temporary folder and times the program from process start to
// exit while it runs that script. Both benchmarks prepare the script first, so writing it costs no
// measured time, and then pass its path to RunScript, which holds the timed loop. The folder is a
// local of the benchmark, so the script stays on disk until RunScript has returned.
bool WriteScript(const QString& name, const QByteArray& body) {
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZelkScript>\n" + body + "</ZelkScript>\n");
    return true;
}

void RunScript(benchmark::State& state, const QString& script) {
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Settings and data go to a temporary folder, so the user's own neither influence the run nor
    // are changed by it.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    for (auto _ : state) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ZELK_PROGRAM), {script});
        // The limit is 600,000 ms, ten minutes. The program's error output becomes part of the
        // benchmark's message.
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            state.SkipWithError(("the run failed: " + p.readAllStandardError()).constData());
            return;
        }
    }
}

void BM_HeadlessEmptyScript(benchmark::State& state) {
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("empty.xml"));
    if (!WriteScript(script, QByteArray())) {
        state.SkipWithError("no script");
        return;
    }
    RunScript(state, script);
}
BENCHMARK(BM_HeadlessEmptyScript)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_HeadlessOpenSaveAsClose1M(benchmark::State& state) {
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("saveas.xml"));
    // The copy goes into the temporary folder and disappears with it; the source map is shared and
    // is not the target of the save.
    const QByteArray body = "<File.Open><File>" + QFile::encodeName(BenchMaps::BenchMap()) +
                            "</File></File.Open>\n<File.SaveAs><File>" +
                            QFile::encodeName(dir.filePath(QStringLiteral("copy.kmd"))) +
                            "</File></File.SaveAs>\n<File.Close><Enabled>true</Enabled></File.Close>\n";
    if (!WriteScript(script, body)) {
        state.SkipWithError("no script");
        return;
    }
    RunScript(state, script);
}
BENCHMARK(BM_HeadlessOpenSaveAsClose1M)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
