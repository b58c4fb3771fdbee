// SelectionCommands.h — the Select menu's commands in the main window, the
// boxes and status texts the selection asks for, and the edit object's
// feedback on the active work window.
#pragma once

namespace SelectionCommands {

// Installs the hooks of the selection and the feedback, the Select menu's
// commands and the pick and lasso tools. Run at start-up; running it again
// changes nothing.
void Install();
// Takes the hooks and commands out again (the tests that installed them).
void Uninstall();

}
