// The built program started with each road map, as a user starts it from
// the command line: it must still run once it has painted, and say nothing
// about painters or backing stores on standard error. Without a display the
// program answers its questions No, so the older versions stop at the
// question whether to convert them; their painting is the road test's.
#include <gtest/gtest.h>

#include <memory>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include "app/RoadMaps.h"
#include "support/TestSupport.h"

namespace {

struct TSmokeRun {
    RoadMaps::TMap Map;
    QString Home;
    std::unique_ptr<QProcess> Process;
    QString Errors;
};

// The program's work files under the temporary folder of a run.
QStringList WorkFiles(const QString& home)
{
    QStringList files;
    for (const QString& folder : QDir(home + QStringLiteral("/tmp")).entryList({QStringLiteral("zelk-*")}, QDir::Dirs))
        files += QDir(home + QStringLiteral("/tmp/") + folder).entryList({QStringLiteral("zelk_temp*.~cd")}, QDir::Files);
    return files;
}

}  // namespace

TEST(Smoke, TheBuiltProgramPaintsEveryRoadMapAndRunsOn)
{
    const RoadMaps::TRoadMaps& maps = RoadMaps::Maps();
    ASSERT_FALSE(maps.All.empty());
    ZelkTest::TTempFolder folder;
    // All at once, each with folders of its own: no instance hands over to
    // another or takes another's work file.
    std::vector<TSmokeRun> runs;
    for (const RoadMaps::TMap& m : maps.All) {
        TSmokeRun run;
        run.Map = m;
        run.Home = folder.File(m.Name);
        for (const char* sub : {"config", "data", "cache", "runtime", "tmp"})
            ASSERT_TRUE(QDir().mkpath(run.Home + QLatin1Char('/') + QLatin1String(sub)));
        QFile::setPermissions(run.Home + QStringLiteral("/runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), run.Home + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), run.Home + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), run.Home + QStringLiteral("/cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run.Home + QStringLiteral("/runtime"));
        env.insert(QStringLiteral("TMPDIR"), run.Home + QStringLiteral("/tmp"));
        run.Process = std::make_unique<QProcess>();
        run.Process->setProcessEnvironment(env);
        run.Process->start(QStringLiteral(ZELK_PROGRAM), {m.File});
        runs.push_back(std::move(run));
    }
    for (TSmokeRun& run : runs)
        ASSERT_TRUE(run.Process->waitForStarted(ZelkTest::WaitMs)) << run.Map.Name.toStdString();

    // A map is open once its work file is there (or, for an older version,
    // once the question was answered); then the window paints.
    QElapsedTimer clock;
    clock.start();
    auto settled = [&](TSmokeRun& run) {
        run.Errors += QString::fromUtf8(run.Process->readAllStandardError());
        return run.Process->state() != QProcess::Running || !WorkFiles(run.Home).isEmpty() ||
               run.Errors.contains(QLatin1String("Convert format"));
    };
    for (TSmokeRun& run : runs)
        while (!settled(run) && clock.elapsed() < ZelkTest::WaitMs)
            QTest::qWait(50);
    QTest::qWait(1500);

    for (TSmokeRun& run : runs) {
        SCOPED_TRACE(run.Map.Name.toStdString());
        run.Errors += QString::fromUtf8(run.Process->readAllStandardError());
        EXPECT_EQ(run.Process->state(), QProcess::Running)
            << "ended with " << run.Process->exitCode() << " (status " << int(run.Process->exitStatus()) << "): "
            << run.Errors.toStdString();
        if (run.Map.Version == 0) {
            EXPECT_FALSE(WorkFiles(run.Home).isEmpty()) << "the map did not open: " << run.Errors.toStdString();
        }
        for (const QString& line : run.Errors.split(QLatin1Char('\n')))
            EXPECT_FALSE(ZelkTest::IsPainterWarning(line)) << line.toStdString();
        EXPECT_FALSE(run.Errors.contains(QLatin1String("Internal error"))) << run.Errors.toStdString();
        run.Process->kill();
        run.Process->waitForFinished(ZelkTest::WaitMs);
    }
}
