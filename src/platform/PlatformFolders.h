// PlatformFolders.h — where the program finds its data and keeps the user's.
#pragma once
#include <QString>

namespace Platform {

// The program's data: the build tree's data/ folder, or share/zelk beside an
// installed program; ZELK_DATA_DIR overrides both.
QString ProgramDataFolder();
QString SystemFolder();      // ProgramDataFolder()/System
QString LanguagesFolder();   // ProgramDataFolder()/Languages

// Per-user folders, created with mode 0700 when missing. Empty when the folder
// cannot be made private to this user (another owner, a link in its place).
QString UserDataFolder();    // XDG data home/Zelk
QString TempFolder();        // system temporary folder/zelk-<uid>
// The temporary folder's name, whether or not it can be used: for messages.
QString TempFolderPath();

// Makes a folder that only this user may enter; false when that cannot be had.
bool EnsurePrivateFolder(const QString& path);

}
