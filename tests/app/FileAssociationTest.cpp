/*
 * Covers the program's desktop entry in two halves: the text of its Exec line, compared as plain
 * strings, and a real registration into a temporary home. The second half points the XDG folders
 * at that home, runs the registration, then asks the desktop's own tools whether the entry is
 * valid, which type a .kmd file has and which entry opens it.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "app/CreateFileAssociation.h"
#include "support/TestSupport.h"

// A path is escaped twice, first as a quoted argument and then as a string value of the desktop
// file. So $ becomes \$ and then \\$, and a single backslash ends up as four. A percent sign is
// doubled because % starts a field code such as %f. The C++ literals double each backslash once
// more.
TEST(FileAssociation, ExecQuotesTheProgramPath) {
    struct Case { const char* path; const char* exec; };
    const Case cases[] = {
        {"/opt/zelk/zelk", "\"/opt/zelk/zelk\""},
        {"/home/a b/zelk", "\"/home/a b/zelk\""},
        {"/x/$HOME/`id`/zelk", "\"/x/\\\\$HOME/\\\\`id\\\\`/zelk\""},
        {"/x/100%/zelk", "\"/x/100%%/zelk\""},
        {"/x/\"q\"/z\\k", "\"/x/\\\\\"q\\\\\"/z\\\\\\\\k\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CreateFileAssociation::QuotedExecArgument(QString::fromUtf8(c.path)), QString::fromUtf8(c.exec)) << c.path;
    // The line break at the start of the search text makes Exec begin a line of its own, and %f
    // has to stay outside the quotes to be replaced by the file.
    EXPECT_TRUE(CreateFileAssociation::DesktopEntry(QStringLiteral("/a b/zelk"), QStringLiteral("zelk"))
                    .contains(QLatin1String("\nExec=\"/a b/zelk\" %f\n")));
}

TEST(FileAssociation, RegistersTheMapTypeForTheUser) {
    for (const char* tool : {"xdg-mime", "update-mime-database", "desktop-file-validate"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    ZelkTest::TTempFolder home;
    const QByteArray savedData = qgetenv("XDG_DATA_HOME"), savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.File(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.File(QStringLiteral("config"))));
    QDir().mkpath(home.File(QStringLiteral("config")));
    const bool done = CreateFileAssociation::Command();
    // Put back before the first ASSERT that follows: a failing one leaves the test at once, and
    // later tests would inherit the temporary folders.
    qputenv("XDG_DATA_HOME", savedData);
    qputenv("XDG_CONFIG_HOME", savedConfig);
    ASSERT_TRUE(done);

    const QString entry = home.File(QStringLiteral("data/applications/ZELK2018.Ruzadidazazo.Map.64Bit.desktop"));
    QProcess validate;
    validate.start(QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")), {entry});
    ASSERT_TRUE(validate.waitForFinished(ZelkTest::WaitMs));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().constData();

    QFile map(home.File(QStringLiteral("x.kmd")));
    ASSERT_TRUE(map.open(QIODevice::WriteOnly));
    map.write(QByteArray("\x1c\x0e", 2));
    map.close();
    // This process has its old variables again, so the tools get the temporary folders through an
    // environment of their own.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.File(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.File(QStringLiteral("config")));
    // The generic look-up of xdg-mime asks file(1), which knows no user types;
    // the GNOME one asks GIO, which reads the user's MIME database.
    if (!QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty())
        env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
    QProcess query;
    query.setProcessEnvironment(env);
    query.start(QStandardPaths::findExecutable(QStringLiteral("xdg-mime")),
                {QStringLiteral("query"), QStringLiteral("filetype"), home.File(QStringLiteral("x.kmd"))});
    ASSERT_TRUE(query.waitForFinished(ZelkTest::WaitMs));
    EXPECT_EQ(QString::fromUtf8(query.readAllStandardOutput()).trimmed(), QStringLiteral("application/x-zelk-map"));
    QProcess def;
    def.setProcessEnvironment(env);
    def.start(QStandardPaths::findExecutable(QStringLiteral("xdg-mime")),
              {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/x-zelk-map")});
    ASSERT_TRUE(def.waitForFinished(ZelkTest::WaitMs));
    EXPECT_EQ(QString::fromUtf8(def.readAllStandardOutput()).trimmed(),
              QStringLiteral("ZELK2018.Ruzadidazazo.Map.64Bit.desktop"));
}
