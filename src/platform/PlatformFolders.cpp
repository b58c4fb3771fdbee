/*
 * Finds the program's data folder from an environment variable, an installed layout or the build
 * tree, in that order, and builds the per-user folder paths. Both per-user folders pass through
 * one privacy check, and a failed check comes back as an empty string, which callers must test
 * before appending a file name.
 */
#include "platform/PlatformFolders.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Platform {

QString ProgramDataFolder() {
    const QString env = qEnvironmentVariable("ZELK_DATA_DIR");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    // applicationDirPath needs the application object; before it exists the installed layout is
    // not tried.
    if (QCoreApplication::instance()) {
        const QString installed =
            QCoreApplication::applicationDirPath() + QStringLiteral("/../share/zelk");
        if (QFileInfo(installed + QStringLiteral("/Languages")).isDir())
            return QDir::cleanPath(installed);
    }
    return QDir::cleanPath(QStringLiteral(ZELK_BUILD_DATA_DIR));
}

QString SystemFolder() { return ProgramDataFolder() + QStringLiteral("/System"); }
QString LanguagesFolder() { return ProgramDataFolder() + QStringLiteral("/Languages"); }

bool EnsurePrivateFolder(const QString& path) {
    const QByteArray p = QFile::encodeName(path);
    if (!QDir().mkpath(path))
        return false;
    struct stat st;
    // mkpath also succeeds on a folder that already exists, so its owner is checked here; lstat
    // reports a link itself, not its destination.
    if (lstat(p.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        return false;
    if ((st.st_mode & 0777) != 0700 && chmod(p.constData(), 0700) != 0)
        return false;
    return true;
}

QString UserDataFolder() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString path = base + QStringLiteral("/Zelk");
    return EnsurePrivateFolder(path) ? path : QString();
}

QString TempFolderPath() { return QDir::tempPath() + QStringLiteral("/zelk-") + QString::number(geteuid()); }

QString TempFolder() {
    const QString path = TempFolderPath();
    return EnsurePrivateFolder(path) ? path : QString();
}

}
