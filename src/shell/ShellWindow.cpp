/*
 * Keeps the one shared pointer to the main window, without owning it.
 */
#include "shell/ShellWindow.h"

namespace {

TShellWindow* Current = nullptr;

}  // namespace

TShellWindow* ShellWindow() { return Current; }

void SetShellWindow(TShellWindow* window) { Current = window; }
