/*
 * Checks how the program starts: handing its command line to an instance already running, refusing
 * to start, and filling the splash's progress bar. In the hand-over tests this process plays the
 * running instance: it holds a TInstanceServer whose callback collects the text, and the built
 * program or a direct call to FindRunningInstance looks for it through the socket at SocketName().
 * The callback runs in this process, so a test that expects text has to serve events while it
 * waits. The refusal tests use RunZelk instead, which blocks until the program ends and reports
 * its exit code and standard error.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include "app/CheckZelkResources.h"
#include "shell/Config.h"
#include "app/SingleInstance.h"
#include "app/Splash.h"
#include "platform/PlatformFolders.h"
#include "support/TestSupport.h"

namespace {

// Runs the built program with the test's own folders and waits for its end.
struct TStartupRun {
    // Stays -1 for a run that crashed or was killed; read it only after Finished is known to be
    // true.
    int ExitCode = -1;
    // True only if the program started and ended by itself in time.
    bool Finished = false;
    QString Errors;
};

// Blocks without running this thread's event loop, so it does not suit a test whose child has to
// talk to a server in this process.
TStartupRun RunZelk(const QStringList& arguments, const QString& dataDir = QString(), int timeoutMs = ZelkTest::WaitMs) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // With an empty dataDir the child keeps whatever ZELK_DATA_DIR it inherits.
    if (!dataDir.isEmpty())
        env.insert(QStringLiteral("ZELK_DATA_DIR"), dataDir);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZELK_PROGRAM), arguments);
    TStartupRun run;
    // Starting and ending have a limit each, so a call can take up to WaitMs plus timeoutMs.
    run.Finished = p.waitForStarted(ZelkTest::WaitMs) && p.waitForFinished(timeoutMs);
    // The second wait collects the killed process, so that its exit status and last error output
    // can be read below.
    if (!run.Finished) {
        p.kill();
        p.waitForFinished(ZelkTest::WaitMs);
    }
    run.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.Errors = QString::fromUtf8(p.readAllStandardError());
    return run;
}

// Waits, serving events, until the condition holds or the time is up.
template <typename F>
bool StartupWaitFor(F condition, int ms = ZelkTest::WaitMs) {
    QElapsedTimer t;
    t.start();
    // The condition is tested before any event is served, so one that already holds costs no time.
    // It is called again and again and must not change anything itself.
    while (!condition() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Asked once more, so a condition that came true in the last round still counts after the time
    // is up.
    return condition();
}

}  // namespace

TEST(HandOver, SecondProcessHandsItsWholeCommandLineOverAndEnds) {
    QStringList received;
    // The server has to listen before the child starts; otherwise the child finds no instance and
    // goes on as a program of its own.
    SingleInstance::TInstanceServer server([&](const QString& text) { received << text; });
    ASSERT_TRUE(server.IsListening());
    // Longer than the 255 characters a global atom could hold.
    const QString longName = QStringLiteral("/maps/") + QString(300, QLatin1Char('a')) + QStringLiteral(" b.kmd");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZELK_PROGRAM), {QStringLiteral("-c"), QStringLiteral("1000,2000"), longName});
    ASSERT_TRUE(p.waitForStarted(ZelkTest::WaitMs));
    // Waits with events served, unlike RunZelk, because the server the child talks to lives in
    // this thread.
    ASSERT_TRUE(StartupWaitFor([&] { return p.state() == QProcess::NotRunning; }, ZelkTest::WaitMs)) << "second process did not end";
    // Exit code 2 tells that the command line was handed over.
    EXPECT_EQ(p.exitCode(), 2) << p.readAllStandardError().constData();
    // The child may be gone before its text has been read here, hence a second wait.
    ASSERT_TRUE(StartupWaitFor([&] { return !received.isEmpty(); }));
    // The arguments arrive joined by single spaces, without the program's name and without quotes
    // around the file name, although that name holds a space itself.
    EXPECT_EQ(received.front(), QStringLiteral("-c 1000,2000 ") + longName);
}

TEST(HandOver, OnlyThisUserReachesTheSocket) {
    SingleInstance::TInstanceServer server([](const QString&) {});
    ASSERT_TRUE(server.IsListening());
    const QFileInfo socket(SingleInstance::SocketName());
    // On Linux connecting to a socket file needs write permission on it, so group and others must
    // have none.
    EXPECT_EQ(socket.permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup |
                                      QFileDevice::WriteGroup),
              QFileDevice::Permissions());
    // Execute permission on a folder is the right to pass through it; without it no path inside
    // can be reached, whatever the socket's own mode.
    const QFileInfo folder(socket.absolutePath());
    EXPECT_EQ(folder.permissions() & (QFileDevice::ExeOther | QFileDevice::ExeGroup), QFileDevice::Permissions());
}

// A local socket's address holds 107 bytes of path, less what the server
// binds beside the name first: a runtime folder deeper than that leaves room
// for still reaches the instance, and the socket goes with the server.
TEST(HandOver, SocketInADeepFolderStillHandsOver) {
    // The socket's path is the folder's and "/zelk-instance" (14 more
    // characters): 91 and 92 bytes, around where the address gets too long,
    // 107 and 108 around the address's own limit, and far beyond.
    for (const int length : {77, 78, 93, 94, 200}) {
        SCOPED_TRACE(length);
        ZelkTest::TTempFolder inside;
        QString folder;
        // Runs at the end of each round, also when an ASSERT leaves the test. It holds folder by
        // reference because the path is filled in later. The test for empty matters: QDir of an
        // empty path is the current directory, which removeRecursively would delete.
        const auto gone = qScopeGuard([&folder] {
            if (!folder.isEmpty())
                QDir(folder).removeRecursively();
        });
        ASSERT_TRUE(ZelkTest::MakeFolderOfLength(inside.Path(), length, folder));
        ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner));
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        // Declared after the other guard and so run before it: the variable is put back before the
        // folder it names is deleted.
        const auto back = qScopeGuard([&runtime] { qputenv("XDG_RUNTIME_DIR", runtime); });
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
        // SocketName has to follow the variable at each call, since all rounds run in one process.
        ASSERT_EQ(SingleInstance::SocketName(), folder + QStringLiteral("/zelk-instance"));
        QStringList received;
        {
            // The inner block ends the server's life before the checks that its socket is gone.
            SingleInstance::TInstanceServer server([&](const QString& text) { received << text; });
            ASSERT_TRUE(server.IsListening());
            EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/zelk-instance")));
            // The search returns HandedOver before the callback has to have run; the text is
            // waited for below.
            EXPECT_EQ(SingleInstance::FindRunningInstance(QStringLiteral("a.kmd")), SingleInstance::TSearch::HandedOver);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, ZelkTest::WaitMs));
            EXPECT_EQ(received, QStringList{QStringLiteral("a.kmd")});
        }
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/zelk-instance")));
        EXPECT_EQ(SingleInstance::FindRunningInstance(QString()), SingleInstance::TSearch::NoInstance);
    }
}

TEST(HandOver, SearchWithoutParametersFindsButSendsNothing) {
    QStringList received;
    SingleInstance::TInstanceServer server([&](const QString& text) { received << text; });
    EXPECT_EQ(SingleInstance::FindRunningInstance(QString()), SingleInstance::TSearch::Found);
    // Gives a text sent by mistake the chance to arrive before the list is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(received.isEmpty());
    EXPECT_EQ(Splash::HandOverText({QStringLiteral("zelk"), QStringLiteral("a.kmd"), QStringLiteral("b")}),
              QStringLiteral("a.kmd b"));
}

// Two refusals told apart by exit code: 4 for missing resource files, 3 for a language file that
// fails its check.
TEST(RefusedStart, MissingResourcesAndBrokenLanguageFilesEndWithAnError) {
    ZelkTest::TTempFolder empty;
    const TStartupRun missing = RunZelk({}, empty.Path());
    ASSERT_TRUE(missing.Finished);
    EXPECT_EQ(missing.ExitCode, 4);
    EXPECT_TRUE(missing.Errors.contains(QLatin1String("The following resource files are missing:")));

    ZelkTest::TTempFolder broken;
    QDir().mkpath(broken.File(QStringLiteral("Languages")));
    QFile original(Platform::LanguagesFolder() + QStringLiteral("/English.ini"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QByteArray bytes = original.readAll();
    // Changes the case of one letter and leaves the key alone. If English.ini no longer holds
    // exactly this text, replace does nothing, the copy is intact and the expected refusal has no
    // cause.
    bytes.replace("s_Ok=OK", "s_Ok=Ok");
    QFile copy(broken.File(QStringLiteral("Languages/English.ini")));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(bytes);
    // Closing writes out buffered bytes before the child reads the file.
    copy.close();
    // Every other resource is there.
    const QDir data(Platform::ProgramDataFolder());
    for (const QString& entry : data.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (entry != QLatin1String("Languages")) {
            // Linked, so that this run cannot end for missing folders as the first one did;
            // Languages is left out because the changed copy stands there.
            ASSERT_TRUE(QFile::link(data.filePath(entry), broken.File(entry))) << entry.toStdString();
        }
    const TStartupRun invalid = RunZelk({}, broken.Path());
    ASSERT_TRUE(invalid.Finished);
    EXPECT_EQ(invalid.ExitCode, 3);
    EXPECT_TRUE(invalid.Errors.contains(QLatin1String("Error in string resource. Invalid translation (English")));
    EXPECT_TRUE(invalid.Errors.contains(QLatin1String("Error code (208)")));
}

TEST(Progress, ReachesFullAtTheFixedCountAndStays) {
    // The position belongs to the process, not to an object; calls beyond the full count must
    // leave it at 100.
    for (int i = 0; i < 300; ++i)
        Splash::UpdateProgressbar();
    EXPECT_EQ(Splash::ProgressPosition(), 100);
}

TEST(HandOver, SocketLeftByAnEndedInstanceIsTakenOver) {
    const QString name = SingleInstance::SocketName();
    // An ordinary file stands in for the leftover socket: binding to a path that exists fails, so
    // the server has to clear it first.
    QFile stale(name);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    SingleInstance::TInstanceServer server([](const QString&) {});
    EXPECT_TRUE(server.IsListening());
}

TEST(HandOver, NewInstanceSwitchSkipsTheHandOver) {
    QStringList received;
    SingleInstance::TInstanceServer server([&](const QString& text) { received << text; });
    ASSERT_TRUE(server.IsListening());
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZELK_PROGRAM), {QStringLiteral("/NewInstance"), QStringLiteral("/maps/a.kmd")});
    ASSERT_TRUE(p.waitForStarted(ZelkTest::WaitMs));
    // It starts as a program of its own: still running after a while, and
    // nothing reached the running instance.
    StartupWaitFor([&] { return p.state() == QProcess::NotRunning; }, 3000);
    // Here the wait above is expected to run its full three seconds. It also served events, so a
    // text handed over would be in the list by now.
    EXPECT_EQ(p.state(), QProcess::Running) << p.readAllStandardError().constData();
    EXPECT_TRUE(received.isEmpty());
    p.kill();
    p.waitForFinished(ZelkTest::WaitMs);
}

// The file name is whatever follows the recognised switches, with inner spaces kept and outer
// blanks and line ends dropped. Switches are taken in the order -c, -s: in "-s 5000 -c 1000,2000
// /maps/a.kmd" the scale is 5000, but "-c 1000,2000 /maps/a.kmd" remains as the file name. The
// ending decides the kind regardless of case, and an unknown one leaves the name empty.
TEST(HandOver, TextIsTakenApartAsTheRunningInstanceReadsIt) {
    using Splash::THandOver;
    struct Case { const char* text; THandOver::TKind kind; const char* file; const char* center; const char* scale; };
    const Case cases[] = {
        {"-c 1000,2000 -s 5000 /maps/my map.kmd", THandOver::Map, "/maps/my map.kmd", "1000,2000", "5000"},
        {"  /maps/plain.KMD \r\n", THandOver::Map, "/maps/plain.KMD", "", ""},
        {"-s 5000 -c 1000,2000 /maps/a.kmd", THandOver::Map, "-c 1000,2000 /maps/a.kmd", "", "5000"},
        {"/scripts/run.xml", THandOver::Script, "/scripts/run.xml", "", ""},
        {"/images/photo.jpg", THandOver::Nothing, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const THandOver h = Splash::ParseHandOver(QString::fromUtf8(c.text));
        EXPECT_EQ(h.Kind, c.kind);
        EXPECT_EQ(h.FileName, QString::fromUtf8(c.file));
        EXPECT_EQ(h.CenterText, QString::fromUtf8(c.center));
        EXPECT_EQ(h.ScaleText, QString::fromUtf8(c.scale));
    }
}

TEST(RefusedStart, ResourceMessageListsTenFilesAtMost) {
    QStringList eleven;
    for (int i = 1; i <= 11; ++i)
        eleven << QStringLiteral("/zelk/file%1").arg(i);
    // Eleven names give ten lines and the closing remark in place of file11; exactly ten, checked
    // last, give no remark.
    const QString message = CheckZelkResources::MissingFilesMessage(eleven);
    EXPECT_TRUE(message.contains(QLatin1String("/zelk/file10\r\nand more files...")));
    EXPECT_FALSE(message.contains(QLatin1String("file11")));
    EXPECT_FALSE(CheckZelkResources::MissingFilesMessage(eleven.mid(0, 10)).contains(QLatin1String("more")));
}
