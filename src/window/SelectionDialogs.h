// SelectionDialogs.h — the saved selections, the object information and the
// selecting searches in the main window: their menu commands, the Reload
// Selection submenu and the boxes the model's commands ask for.
#pragma once

namespace SelectionDialogs {

// Run by the selection commands' installation; again changes nothing.
void Install();
void Uninstall();

}
