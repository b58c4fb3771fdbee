// CreateFileAssociation.h — makes the desktop open map files with this
// program, for the user who asks: a MIME type for "*.kmd" and a desktop
// entry named after the program's type name.
#pragma once
#include <QString>

namespace CreateFileAssociation {

// "ZELK2018.Ruzadidazazo.Map.64Bit": the name of the desktop entry.
QString ProgId();
// The MIME type of map files.
QString MapMimeType();
// The desktop entry that opens a file with the program; Exec quotes the path.
QString DesktopEntry(const QString& programPath, const QString& icon);
// One argument of an Exec line, quoted and escaped as desktop entries read it.
QString QuotedExecArgument(const QString& argument);
// The user's data folder of the desktop (XDG data home), with "/".
QString DataHome();

// Registers the extension for the user; the Preferences button runs it.
// Failures are reported; false when nothing could be registered.
bool Command();

}
