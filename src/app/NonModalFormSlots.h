// NonModalFormSlots.h — the program's own tool windows put into the shell's
// list of non-modal windows, so the shell hides, shows and relabels them
// without knowing the dialogs.
#pragma once

// Fills the slots of the tool windows the program has; a slot a test has
// filled with a stand-in is replaced too.
void InstallNonModalFormSlots();
