// Backup.h — copies of the open map under time-stamped names: the manual
// backup into a folder the map remembers, and the automatic backup after each
// open, optionally packed as a ZIP archive. A backup is a copy of the work
// file as it stands, unsaved changes included. Backups are never deleted.
#pragma once
#include <functional>
#include <QDateTime>
#include <QString>

class TKmd;

namespace Backup {

// What the interface does for backups; an empty hook does nothing.
struct TBackupHooks {
    // The clock of the backup names (tests fix it).
    std::function<QDateTime()> Now;
    // A folder chooser starting at StartFolder (empty: none); false on Cancel.
    std::function<bool(const QString& StartFolder, QString& Folder)> ChooseFolder;
    // The status bar's hint; an empty text clears it.
    std::function<void(const QString& text)> StatusHint;
    // Writes all program settings (after the last manual backup's name changed).
    std::function<void()> SaveSettings;
};
TBackupHooks& BackupHooks();

// File > Create Backup.
bool BackupFile();
// After a successful open; false and nothing asked when AutoBackup is off.
bool AutoBackupCommand();
// One automatic backup into AutoBackupFolder.
bool BackupFileZipped();
// Deletes the copies a zipped backup makes on its way (a GUID named .kmd in
// the program's private temporary folder) that a killed run left behind.
// Only while no other instance runs, as one may be packing its copy.
void RemoveLeftoverBackupCopies();

// The names of the Data model, for a map FileName at time Now.
QString ManualBackupName(const QString& Folder, const QString& FileName, const QDateTime& Now);
QString AutoBackupName(const QString& Folder, const QString& FileName, const QDateTime& Now, bool Zipped);

}
