// Backup.cpp — manual and automatic backups of the current map.
#include "document/Backup.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>
#include <QUuid>

#include "document/Files.h"
#include "document/Kmd.h"
#include "foundation/Compress.h"
#include "foundation/FileClass.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "platform/PlatformFolders.h"
#include "platform/PlatformMessages.h"
#include "platform/PlatformUniqueFile.h"
#include "settings/Settings.h"

namespace {

// Copies the open map to a backup, either under a name the user confirms or automatically into the
// configured folder, there optionally as a zip. Both ways start from CurrentKmd, copy its WorkFile
// rather than the file on disk, and refuse a target that is the locked map itself. Folder,
// compression and on/off choices come from the global settings, and the window parts (file
// chooser, hourglass, status line, clock) are reached through hooks that may be unset. Temporary
// copies left by an interrupted zip run are swept up by a separate routine.
constexpr int BackupParRecType = 1043;
// Compared with the length of the whole path in QString characters, folder and stamp included.
constexpr int LongNameLimit = 256;

// An empty folder stays empty; adding the slash would turn "not set" into the root of the file
// system.
QString WithSlash(const QString& folder)
{
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QDateTime Now()
{
    return Backup::BackupHooks().Now ? Backup::BackupHooks().Now() : QDateTime::currentDateTime();
}

void HourGlass(bool on)
{
    if (Files::FilesHooks().HourGlass)
        Files::FilesHooks().HourGlass(on);
}

void StatusHint(const QString& text)
{
    if (Backup::BackupHooks().StatusHint)
        Backup::BackupHooks().StatusHint(text);
}

// Cuts the last suffix with its dot: for "town.kmd" the suffix has 3 characters, 4 are removed,
// and ".zip" gives "town.zip".
QString ReplaceExtension(const QString& name, const QString& extension)
{
    const QFileInfo info(name);
    const QString suffix = info.suffix();
    const QString stem = suffix.isEmpty() ? name : name.left(name.size() - suffix.size() - 1);
    return stem + extension;
}

// A new empty file named by a GUID in the program's private temporary
// folder, created exclusively so nobody else can take the name.
QString UniqueTemporaryFileName(const QString& extension)
{
    const QString folder = WithSlash(Platform::TempFolder());
    // With no temporary folder nothing is created, and the empty name leads to the message below.
    // Callers must test for an empty result.
    const QString name = folder.isEmpty() ? QString() : Platform::CreateUniqueFile(folder, extension);
    if (!name.isEmpty())
        return name;
    InternalErrorMessage(QStringLiteral("Backup.BackupFileZipped"), QStringLiteral("\r\nCannot create a file in ") + folder);
    return QString();
}

// The locked-map refusal: a backup never replaces the map it copies.
bool RefusedAsOwnLockedMap(const QString& name)
{
    // All three conditions must hold, and the names are compared as plain strings. True means the
    // user has already been told, so callers just stop.
    if (!CurrentKmd || name != CurrentKmd->FileName || !IsFileLocked(name))
        return false;
    ErrorMessage(s_NotPossibleToOverwriteTheReadOnlyFile, QLatin1Char('"') + name + QLatin1Char('"'), 0);
    return true;
}

}  // namespace

namespace Backup {

TBackupHooks& BackupHooks()
{
    // Created at the first call, so hooks can be set whatever the order in which other static
    // objects are initialised.
    static TBackupHooks hooks;
    return hooks;
}

// Qt's format letters depend on case: MM is the month and mm the minute. The stamp ends at the
// minute, so two backups of a map within one minute are offered the same name.
QString ManualBackupName(const QString& Folder, const QString& FileName, const QDateTime& Now)
{
    return WithSlash(Folder) + Now.toString(QStringLiteral("yyyy-MM-dd_hh.mm")) + QLatin1Char('_') +
           QFileInfo(FileName).fileName();
}

QString AutoBackupName(const QString& Folder, const QString& FileName, const QDateTime& Now, bool Zipped)
{
    const QString stamp = Now.toString(QStringLiteral("yyyy-MM-dd_hh.mm.ss")) + QLatin1Char('_');
    // Puts the full FileName, cleaned by ValidFileNameFromText, behind the stamp. If the path
    // reaches 256 characters, the branch below uses only the last part of FileName.
    QString name = WithSlash(Folder) + stamp + ValidFileNameFromText(FileName);
    if (name.size() >= LongNameLimit) {
        // The parameter Now hides the helper Now() in this function, so the clock hook is asked
        // directly.
        const QDateTime again = Backup::BackupHooks().Now ? Backup::BackupHooks().Now() : QDateTime::currentDateTime();
        name = WithSlash(Folder) + again.toString(QStringLiteral("yyyy-MM-dd_hh.mm.ss")) + QLatin1Char('_') +
               QFileInfo(FileName).fileName();
    }
    return Zipped ? ReplaceExtension(name, QStringLiteral(".zip")) : name;
}

bool BackupFile()
{
    if (!CurrentKmd)
        return false;
    TKmd& kmd = *CurrentKmd;
    HourGlass(true);
    bool result = false;
    try {
        const QString defaultFolder = Files::GetMapPath() + s_Backup + QLatin1Char('/');
        // Field p holds the folder of the map's last successful manual backup, written near the
        // end of this function.
        QString folder = GetStrField(kmd.BackupPar, QLatin1Char('p'));
        if (folder.isEmpty())
            folder = defaultFolder;
        // Remembers a folder made by this call, so that cancelling can remove it again.
        QString created;
        if (!QFileInfo(folder).isDir()) {
            // mkdir makes one level only. If the parent is missing too, say after a drive was
            // unmounted, it fails and the default folder beside the map is used.
            if (QDir().mkdir(folder)) {
                created = folder;
            } else {
                folder = defaultFolder;
                if (!QFileInfo(folder).isDir() && QDir().mkdir(folder))
                    created = folder;
            }
        }
        folder = WithSlash(folder);
        QString chosen = ManualBackupName(folder, kmd.FileName, Now());
        // Must come before the copy, so that the backup carries the current view.
        kmd.SaveViewInParameterStrings();
        if (kmd.FileName.isEmpty()) {
            ErrorMessage(s_SaveFileBeforeBackup, QString(), 0);
        } else {
            Files::TFileChoice choice;
            choice.Title = s_Backup;
            choice.FileName = chosen;
            choice.DefaultExtension = QStringLiteral("*.kmd");
            choice.Types = {{s_Zelk2018Map + QStringLiteral(" (*.kmd)"), QStringLiteral("*.kmd")}};
            // An unset chooser counts as a cancelled one.
            const bool ok = Files::FilesHooks().ChooseSaveFile && Files::FilesHooks().ChooseSaveFile(choice);
            if (!ok) {
                // Only the folder this command made, and only while it is empty.
                if (!created.isEmpty())
                    QDir().rmdir(created);
            } else if (!RefusedAsOwnLockedMap(choice.FileName)) {
                chosen = choice.FileName;
                result = kmd.WorkFile.CopyTo(chosen);
                ::BackupFile = chosen;
                if (BackupHooks().SaveSettings)
                    BackupHooks().SaveSettings();
            }
        }
        // Only a successful copy changes the remembered folder. The record is saved after copying,
        // so the backup itself still holds the previous value.
        if (result) {
            kmd.BackupPar = QStringLiteral("\tp") + QFileInfo(chosen).absolutePath();
            kmd.SavePStringType(kmd.BackupPar, BackupParRecType);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Backup.BackupFile"), QLatin1Char('\n') + QString::fromLocal8Bit(e.what()));
        result = false;
    }
    // Reached after the handler as well, which is why the steps above set result instead of
    // returning: a return inside the try block would leave the hourglass on.
    HourGlass(false);
    return result;
}

bool AutoBackupCommand()
{
    if (!AutoBackup)
        return false;
    HourGlass(true);
    bool result = false;
    try {
        // The setting itself is rewritten with its closing slash, not just a local copy.
        AutoBackupFolder = WithSlash(AutoBackupFolder);
        if (!AutoBackupFolder.isEmpty() && QFileInfo(AutoBackupFolder).isDir()) {
            result = BackupFileZipped();
        } else if (AskYesNo(s_AutoBackupFolderWasNotFoundChange, QLatin1Char('\n') + AutoBackupFolder, 0) ==
                   Platform::IDYES) {
            QString folder;
            // The root of the folder's drive: here the file system's root.
            const QString start = AutoBackupFolder.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
            // The newly chosen folder replaces the setting, so later automatic backups go there
            // without asking again.
            if (BackupHooks().ChooseFolder && BackupHooks().ChooseFolder(start, folder)) {
                AutoBackupFolder = WithSlash(folder);
                if (QFileInfo(AutoBackupFolder).isDir())
                    result = BackupFileZipped();
            }
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Backup.AutoBackupCommand"), QLatin1Char('\n') + QString::fromLocal8Bit(e.what()));
        result = false;
    }
    HourGlass(false);
    return result;
}

// Also serves the uncompressed case, despite its name. Expects AutoBackupFolder to exist;
// AutoBackupCommand checks that first.
bool BackupFileZipped()
{
    if (!CurrentKmd)
        return false;
    TKmd& kmd = *CurrentKmd;
    StatusHint(s_CreateAutoBackup + QStringLiteral("..."));
    bool result = false;
    const QString name = AutoBackupName(AutoBackupFolder, kmd.FileName, Now(), AutoBackupCompressFile);
    if (RefusedAsOwnLockedMap(name)) {
        // The hint has to be cleared on this early way out too, or it would stay in the status
        // line.
        StatusHint(QString());
        return false;
    }
    if (AutoBackupCompressFile) {
        const QString temp = UniqueTemporaryFileName(QStringLiteral(".kmd"));
        if (!temp.isEmpty()) {
            // The copy replaces the empty name reserved for it.
            result = kmd.WorkFile.CopyTo(temp) && Compress::CompressFileToZip(temp, name);
            // Removed whether or not copying and zipping worked, as the temporary copy is a full
            // copy of the map.
            QFile::remove(temp);
        }
    } else {
        result = kmd.WorkFile.CopyTo(name);
    }
    StatusHint(QString());
    return result;
}

// Must not run while BackupFileZipped is at work, since its copy in progress matches the same
// pattern.
void RemoveLeftoverBackupCopies()
{
    const QString folder = Platform::TempFolder();
    // QDir takes an empty path as the current directory, so without this test the sweep would run
    // there.
    if (folder.isEmpty())
        return;
    // The copy's name is a GUID's 32 hexadecimal digits; nothing else in the
    // folder is named so.
    static const QRegularExpression copyName(QStringLiteral("^[0-9A-F]{32}\\.kmd$"));
    const QDir dir(folder);
    for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("*.kmd")}, QDir::Files | QDir::NoSymLinks | QDir::Hidden))
        if (copyName.match(f.fileName()).hasMatch())
            QFile::remove(f.absoluteFilePath());
}

}
