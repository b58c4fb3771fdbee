// Config.h — the program's folders, default and temporary file names, the
// version caption and the trace logs. Every folder name ends with "/".
#pragma once
#include <functional>
#include <memory>
#include <QString>

// Set once at start-up by Config::GetVersionCaption.
extern QString VersionText;
extern QString VersionBuild;
extern int VersionMinor;
extern int VersionRelease;
// Folder of the last image chosen for a layout image object; not stored.
extern QString LayoutImageObjectFolder;

namespace Config {

// File name of the current document's elevation model; the elevation-model
// subsystem installs it.
void SetDemFileNameHook(std::function<QString()> demFileName);

QString GetProgramPath();
QString GetZelkUserApplicationDataPath();
QString GetZelk12UserAppDataPath();
QString GetZelkTemporaryPath();
QString GetMapPath();
QString GetBackgroundMapPath();
QString GetLayoutImageObjectPath();
void SetExportFolder(const QString& fileName);

QString GetDefaultFileName(const QString& extension, bool dem, const QString& folder, bool temporary);
QString GetExportFileName(const QString& extension);
// A new file in the temporary folder, created empty and private to this user,
// so no other process can take the name between our choice and our use.
QString GetUniqueTemporaryFileName(const QString& extension);
// A new private subfolder prefix + "0000", "0001" ... of the temporary folder.
QString GetUniqueZelkTemporaryPathSubfolderName(const QString& prefix);
QString GetZelkTemporaryPathSubFolder(const QString& prefix, const QString& fileName);

// The version caption from the program's version: s_Version and the numbers.
void GetVersionCaption();
// Same, for a given version and its flags (1 debug, 2 pre-release, 32 special build).
void SetVersionCaption(int major, int minor, int release, int build, int flags);

void WriteDebugLog(const QString& text);

}

class TFileClass;

// A trace log is a file object whose name is set; it is open only while a
// line is written, so every line reaches the disk at once.
namespace Config {
// Makes a new log in the temporary folder (an existing file is overwritten)
// and writes "<name> created". Null when the file cannot be made.
std::unique_ptr<TFileClass> CreateLogFile(const QString& name);
}
// Appends the time of day, a tab, the text and CR LF.
void WriteLogFileLn(TFileClass& log, const QString& text);
