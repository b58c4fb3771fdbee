// ViewMenuCommands.h — the View menu's display switches, redraw, screen
// grid, rulers and guides, the user-defined zoom and finding the selection.
#pragma once

namespace ViewMenuCommands {

// Registers the commands with the main window's feature commands.
void Install();
// Takes them out again (tests).
void Uninstall();

}
