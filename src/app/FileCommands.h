// FileCommands.h — the File menu's open, save and backup commands, the
// start-up recovery and the exit clean-up, joined to the main window.
#pragma once
#include <QStringList>

class QMainWindow;
class QMdiArea;

namespace FileCommands {

// Installs the dialogs, the document windows and the commands.
void Install(QMainWindow* mainWindow, QMdiArea* area);

// The box for a map named on the command line in bytes that are not UTF-8.
QString FileNameNotUtf8Text(const QString& shownName);
// At the first paint: left-over work, then the map or script of the command
// line, and its view centre and scale.
void OpenStartupFiles();

// A command line handed over by a second start: its map opens (centred and
// scaled when it says so) or its script runs; any other file is left alone.
void OpenHandedOver(const QString& text);

// The map file named on the command line: its last argument that is not a switch.
QString CommandLineFileName(const QStringList& arguments);

}
