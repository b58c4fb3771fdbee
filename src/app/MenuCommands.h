// MenuCommands.h — commands of the File and View menus that have no unit of their own:
// closing a map, the display switches, redraw, screen grid, rulers and guides, the
// user-defined zoom and finding the selection.
#pragma once

namespace MenuCommands {

// Registers the commands with the main window's feature commands.
void Install();
// Takes them out again (tests).
void Uninstall();

}
