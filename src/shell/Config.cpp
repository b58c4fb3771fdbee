/*
 * Turns folder settings, the current document's name and the platform's folders into the paths the
 * rest of the program reads and writes, and keeps the version caption. The getters work the name
 * out anew on each call, so a changed setting or document takes effect at once. Most fall back
 * step by step, from a setting to the document's folder to a folder of the user's. Private folders
 * are created on the way, and a failure goes to InternalErrorMessage. A log is made by
 * CreateLogFile and then filled by WriteLogFileLn, which opens and closes it for every line.
 */
#include "shell/Config.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTime>
#include <QUuid>

#include "shell/RegistryZelk.h"
#include "languages/Strings.h"
#include "document/Kmd.h"
#include "foundation/FileClass.h"
#include "foundation/Messages.h"
#include "platform/PlatformFolders.h"
#include "platform/PlatformUniqueFile.h"
#include "platform/PlatformVersion.h"

// Empty or zero until SetVersionCaption has run; a caption read earlier is blank.
QString VersionText;
QString VersionBuild;
int VersionMinor = 0;
int VersionRelease = 0;
QString LayoutImageObjectFolder;

namespace Config {
namespace {

// The static inside the function is built at the first call, so the hook can be installed at any
// point of start-up, whatever order the source files are initialised in.
std::function<QString()>& DemFileNameHook() {
    static std::function<QString()> hook;
    return hook;
}
// Empty both when no document is current and when the current one has no name yet; callers treat
// the two alike.
QString DocumentFileName() { return CurrentKmd ? CurrentKmd->FileName : QString(); }

// Leaves its argument unchanged, unlike SettingFolder. An empty name would come back as "/", the
// root, so settings and document names are tested for empty before they get here.
QString WithSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Drops one trailing separator from the setting itself, as the folder
// routines do, and returns the folder with its separator, or "".
QString SettingFolder(QString& setting) {
    // The caller's variable is changed too: "/maps/" is stored as "/maps" while "/maps/" is
    // returned.
    if (setting.endsWith(QLatin1Char('/')))
        setting.chop(1);
    return setting.isEmpty() ? QString() : setting + QLatin1Char('/');
}

QString ReplaceExtension(const QString& name, const QString& extension) {
    // A dot counts only after the last slash: "/a.b/run" with ".pdf" gives "/a.b/run.pdf", and
    // "/a/run.map" gives "/a/run.pdf". With neither slash nor dot both positions are -1 and the
    // whole name is kept. The extension must bring its own dot.
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return (dot > slash ? name.left(dot) : name) + extension;
}

// The per-user folder below the data home, made private to this user.
QString PrivateAppDataFolder(const QString& generation, const char* where) {
    const QString base = Platform::UserDataFolder();
    if (base.isEmpty()) {
        InternalErrorMessage(QLatin1String(where), QStringLiteral("\r\nNo private user data folder"));
        return QString();
    }
    const QString path = base + QLatin1Char('/') + generation;
    // A failure is reported but the path is still returned, so the caller meets the error again
    // when it opens a file there.
    if (!Platform::EnsurePrivateFolder(path))
        InternalErrorMessage(QLatin1String(where), QStringLiteral("\r\nCannot create ") + path);
    return path + QLatin1Char('/');
}

}  // namespace

void SetDemFileNameHook(std::function<QString()> demFileName) { DemFileNameHook() = std::move(demFileName); }

QString GetProgramPath() { return WithSlash(Platform::ProgramDataFolder()); }

QString GetZelkUserApplicationDataPath() {
    return PrivateAppDataFolder(QStringLiteral("ZELK 2018"), "Config.GetZelkUserApplicationDataPath");
}

QString GetZelk12UserAppDataPath() {
    return PrivateAppDataFolder(QStringLiteral("ZELK 12"), "Config.GetZelk12UserAppDataPath");
}

QString GetZelkTemporaryPath() {
    // A chosen folder is the user's and may hold anything: the program keeps
    // its scratch files (which it deletes by pattern) in a private folder of
    // its own inside it.
    const QString chosen = TemporaryZelkFolder.trimmed();
    // A setting of blanks only counts as none, and a chosen folder that does not exist is not
    // created. In both cases, or when the private subfolder cannot be made, the folder below the
    // user's data is used.
    if (!chosen.isEmpty() && QFileInfo(chosen).isDir()) {
        // cleanPath removes a trailing slash first, so "/data/tmp/" gives "/data/tmp/ZelkTemp"
        // without a double separator.
        const QString own = QDir::cleanPath(chosen) + QStringLiteral("/ZelkTemp");
        if (Platform::EnsurePrivateFolder(own))
            return own + QLatin1Char('/');
    }
    const QString tmp = GetZelkUserApplicationDataPath() + QStringLiteral("Tmp");
    if (!Platform::EnsurePrivateFolder(tmp))
        InternalErrorMessage(QStringLiteral("Config.GetZelkTemporaryPath"), QStringLiteral("\r\nCannot create ") + tmp);
    return tmp + QLatin1Char('/');
}

QString GetMapPath() {
    const QString folder = SettingFolder(MapFolder);
    // The user's maps do not belong in the program's folder (read-only once
    // installed): without a folder of theirs, their home.
    return folder.isEmpty() ? WithSlash(QDir::homePath()) : folder;
}

// A folder setting of the user's; else the current document's folder; else
// the maps' folder.
static QString SettingOrDocumentFolder(QString& setting) {
    const QString folder = SettingFolder(setting);
    if (!folder.isEmpty())
        return folder;
    const QString doc = DocumentFileName();
    if (!doc.isEmpty())
        return WithSlash(QFileInfo(doc).absolutePath());
    return GetMapPath();
}

QString GetBackgroundMapPath() { return SettingOrDocumentFolder(BackgroundMapFolder); }

QString GetLayoutImageObjectPath() { return SettingOrDocumentFolder(LayoutImageObjectFolder); }

// An empty ExportFolder means "beside the document". Storing that instead of the path lets exports
// follow when a document from another folder becomes current. Without a document the folder is
// always stored. It has no trailing slash; GetExportFileName adds it.
void SetExportFolder(const QString& fileName) {
    const QString folder = QFileInfo(fileName).absolutePath();
    const QString doc = DocumentFileName();
    const QString docFolder = doc.isEmpty() ? QString() : QFileInfo(doc).absolutePath();
    ExportFolder = folder == docFolder ? QString() : folder;
}

// The arguments folder and temporary count only when dem is false and there is no document name;
// folder then goes before temporary.
QString GetDefaultFileName(const QString& extension, bool dem, const QString& folder, bool temporary) {
    QString name;
    if (dem) {
        name = DemFileNameHook() ? DemFileNameHook()() : QString();
    } else {
        const QString doc = DocumentFileName();
        if (!doc.isEmpty())
            name = doc;
        else if (!folder.isEmpty())
            name = WithSlash(folder) + s_Untitled;
        else if (temporary)
            name = GetZelkTemporaryPath() + s_Untitled;
        else
            name = GetZelkUserApplicationDataPath() + s_Untitled;
    }
    return ReplaceExtension(name, extension);
}

// For "/maps/run.map", ExportFolder "/out" and ".pdf" the result is "/out/run.pdf"; with no export
// folder it is "/maps/run.pdf". The untitled names get the extension appended, with nothing
// replaced.
QString GetExportFileName(const QString& extension) {
    const QString doc = DocumentFileName();
    if (!doc.isEmpty()) {
        if (!ExportFolder.isEmpty())
            return ReplaceExtension(WithSlash(ExportFolder) + QFileInfo(doc).fileName(), extension);
        return ReplaceExtension(doc, extension);
    }
    if (!ExportFolder.isEmpty())
        return WithSlash(ExportFolder) + s_Untitled + extension;
    return GetMapPath() + s_Untitled + extension;
}

QString GetUniqueTemporaryFileName(const QString& extension) {
    const QString folder = GetZelkTemporaryPath();
    const QString name = Platform::CreateUniqueFile(folder, extension);
    if (!name.isEmpty())
        return name;
    InternalErrorMessage(QStringLiteral("Config.GetUniqueTemporaryFileName"),
                         QStringLiteral("\r\nCannot create a file in ") + folder);
    return QString();
}

QString GetUniqueZelkTemporaryPathSubfolderName(const QString& prefix) {
    const QString folder = GetZelkTemporaryPath();
    for (int n = 0; n < 1000000; ++n) {
        const QString name = folder + prefix + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
        // mkdir both tests the name and claims it in one step, so two running programs cannot get
        // the same folder. Only a name already taken leads to the next number; any other error
        // would repeat for each name, so it ends the search.
        if (::mkdir(QFile::encodeName(name).constData(), 0700) == 0)
            return name + QLatin1Char('/');
        if (errno != EEXIST) {
            InternalErrorMessage(QStringLiteral("Config.GetUniqueZelkTemporaryPathSubfolderName ") + prefix,
                                 QStringLiteral("\r\n") + QString::fromLocal8Bit(strerror(errno)));
            return QString();
        }
    }
    return QString();
}

// Only puts the name together: nothing is created and no slash follows. Just the last extension is
// dropped, so "run.v2.map" adds "run.v2" to the prefix.
QString GetZelkTemporaryPathSubFolder(const QString& prefix, const QString& fileName) {
    return GetZelkTemporaryPath() + prefix + QFileInfo(fileName).completeBaseName();
}

void SetVersionCaption(int major, int minor, int release, int build, int flags) {
    const QString numbers = QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(release);
    VersionMinor = minor;
    VersionRelease = release;
    if (flags & 1)
        VersionText = QStringLiteral("Test ") + numbers + QStringLiteral(" Test ") + QString::number(build);
    else if (flags & 2)
        VersionText = QStringLiteral("BETA ") + numbers + QStringLiteral(" Build ") + QString::number(build);
    else if (flags & 32)
        VersionText = s_Version + QLatin1Char(' ') + numbers + QStringLiteral("  Special Build ") + QString::number(build);
    else
        // With the build number, as the title of every message box gives it.
        VersionText = s_Version + QLatin1Char(' ') + numbers + QLatin1Char('.') + QString::number(build);
    VersionBuild = QString::number(build);
}

void GetVersionCaption() {
    const Platform::TFileVersion v = Platform::ProgramFileVersion();
    SetVersionCaption(v.Major, v.Minor, v.Release, v.Build, 0);
}

void WriteDebugLog(const QString&) {}

std::unique_ptr<TFileClass> CreateLogFile(const QString& name) {
    auto log = std::make_unique<TFileClass>();
    log->FileName = GetZelkTemporaryPath() + name;
    try {
        log->fCreate(log->FileName);
        // The file must be closed again here, because WriteLogFileLn opens it itself through
        // FileName.
        log->fClose();
    } catch (const EFileError&) {
        log->fClose();
        InternalErrorMessage(QStringLiteral("Could not create log file: ") + name);
        return nullptr;
    }
    WriteLogFileLn(*log, name + QStringLiteral(" created"));
    return log;
}

}  // namespace Config

void WriteLogFileLn(TFileClass& log, const QString& text) {
    const QString line = QLocale::system().toString(QTime::currentTime(), QLocale::LongFormat) + QLatin1Char('\t') + text;
    try {
        log.fOpen(log.FileName);
        // Moving to the end before writing is what makes this an append; otherwise the new line
        // would overwrite the start of the log.
        log.fSeek(log.fSize());
        log.fWriteLnAnsi(line);
        log.fClose();
    } catch (const EFileError&) {
        // Closed on failure as well, so that the next line can try to open the file afresh.
        log.fClose();
        InternalErrorMessage(QStringLiteral("WriteLogFileLn: ") + text);
    }
}
