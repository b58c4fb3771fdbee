/*
 * Registers the .kmd map type and this program as its default for the current user of a
 * freedesktop desktop. Command writes a MIME package and a desktop entry below the user's data
 * folder, both named by ProgId, and then runs the desktop's own tools so that the files take
 * effect. A failure is reported in a message and returned as false.
 */
#include "app/CreateFileAssociation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include "foundation/Messages.h"
#include "platform/PlatformFolders.h"

namespace CreateFileAssociation {
namespace {

const QString CrLf = QStringLiteral("\r\n");

bool WriteFile(const QString& name, const QByteArray& bytes) {
    if (!QDir().mkpath(QFileInfo(name).absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // write leaves an existing file as it was.
    QSaveFile f(name);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

// Runs a desktop tool with an argument list; false with its output when it
// is missing or fails.
bool RunTool(const QString& program, const QStringList& arguments, QString& error) {
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        error = program + QStringLiteral(" not found");
        return false;
    }
    // The arguments go to the tool as a list without a shell, so blanks in a path need no quoting.
    QProcess p;
    p.start(path, arguments);
    // Waits at most 30 seconds. A tool that does not start, times out, crashes or returns a code
    // other than 0 counts as failed, and its standard error becomes the message.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        error = program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        return false;
    }
    return true;
}

// The type name here must stay the same as in MapMimeType and in the MimeType line of
// DesktopEntry. If they differ, the default is set for a type that no file pattern leads to.
QByteArray MimePackage() {
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                             "  <mime-type type=\"application/x-zelk-map\">\n"
                             "    <comment>Zelk map</comment>\n"
                             "    <icon name=\"application-x-zelk-map\"/>\n"
                             "    <glob pattern=\"*.kmd\"/>\n"
                             "  </mime-type>\n"
                             "</mime-info>\n");
}

}  // namespace

// Gives "ZELK2018.Ruzadidazazo.Map.64Bit". Both written files carry this name, so after a change
// new files would appear beside those already installed.
QString ProgId() {
    return QStringLiteral("ZELK") + QStringLiteral("2018") + QStringLiteral(".") + QStringLiteral("Ruzadidazazo") +
           QStringLiteral(".Map.64Bit");
}

QString MapMimeType() { return QStringLiteral("application/x-zelk-map"); }

// Escapes in two passes whose order matters, since the second must also double the backslashes
// added by the first. A dollar sign becomes \$ and then \\$, and a single backslash ends up as
// four. A percent sign is doubled, so that "50%" in a path is not read as the start of a field
// code.
QString QuotedExecArgument(const QString& argument) {
    QString quoted = QStringLiteral("\"");
    for (QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    // Then the escapes of every string value, and field codes kept literal.
    QString value;
    for (QChar c : quoted) {
        if (c == QLatin1Char('\\'))
            value += QStringLiteral("\\\\");
        else if (c == QLatin1Char('%'))
            value += QStringLiteral("%%");
        else if (c == QLatin1Char('\n'))
            value += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            value += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            value += QStringLiteral("\\r");
        else
            value += c;
    }
    return value;
}

QString DesktopEntry(const QString& programPath, const QString& icon) {
    QString e = QStringLiteral("[Desktop Entry]\n"
                               "Type=Application\n"
                               "Name=Zelk\n"
                               "Comment=Draw and edit ruzadidazazo and other maps\n");
    // The field code %f, which the launcher replaces with one file, is added after the quoting.
    // Inside it the percent sign would be doubled and lose its meaning.
    e += QStringLiteral("Exec=") + QuotedExecArgument(programPath) + QStringLiteral(" %f\n");
    if (!icon.isEmpty())
        e += QStringLiteral("Icon=") + icon + QLatin1Char('\n');
    // NoDisplay keeps the entry out of the menus while it can still open files of the type.
    e += QStringLiteral("Terminal=false\n"
                        "NoDisplay=true\n"
                        "MimeType=application/x-zelk-map;\n");
    return e;
}

QString DataHome() {
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is treated like an unset one, and both fall back to .local/share in
    // the home folder. The result ends with a slash, which Command relies on when it appends
    // names.
    if (home.isEmpty() || !QDir::isAbsolutePath(home))
        home = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(home) + QLatin1Char('/');
}

bool Command() {
    try {
        const QString data = DataHome();
        const QString package = data + QStringLiteral("mime/packages/") + ProgId() + QStringLiteral(".xml");
        const QString entry = data + QStringLiteral("applications/") + ProgId() + QStringLiteral(".desktop");
        const QString iconFile = Platform::ProgramDataFolder() + QStringLiteral("/Desktop/hicolor/128x128/apps/zelk.png");
        // Without the picture file the entry names the icon "zelk" and leaves it to the icon theme
        // to find one.
        const QString icon = QFileInfo(iconFile).isFile() ? QFileInfo(iconFile).absoluteFilePath() : QStringLiteral("zelk");
        // Both files must be on disk before the tools run, because the tools read these folders.
        // If either write fails, no tool is started.
        if (!WriteFile(package, MimePackage())) {
            InternalErrorMessage(QStringLiteral("RegisterFileType: Cannot create key !") + CrLf + package);
            return false;
        }
        if (!WriteFile(entry, DesktopEntry(QCoreApplication::applicationFilePath(), icon).toUtf8())) {
            InternalErrorMessage(QStringLiteral("RegisterFileType: Cannot create key !") + CrLf + entry);
            return false;
        }
        QString error;
        // The desktop learns of the new type and of its default program.
        const bool registered =
            RunTool(QStringLiteral("update-mime-database"), {data + QStringLiteral("mime")}, error) &&
            RunTool(QStringLiteral("xdg-mime"), {QStringLiteral("default"), ProgId() + QStringLiteral(".desktop"), MapMimeType()},
                    error);
        QString ignored;
        // This step runs whatever the outcome above, and its own failure does not change the
        // result.
        RunTool(QStringLiteral("update-desktop-database"), {data + QStringLiteral("applications")}, ignored);
        if (!registered) {
            InternalErrorMessage(QStringLiteral("CreateFileAssociation.Command") + CrLf + error);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CreateFileAssociation.Command") + CrLf + QString::fromUtf8(e.what()));
        return false;
    }
}

}  // namespace CreateFileAssociation
