// DialogDump.h — with ZELK_DIALOG_DUMP naming a folder, every dialog a test
// opens is written there: a picture, its widget tree and its focus order, so a
// dialog can be compared before and after a change of its code.
#pragma once

namespace ZelkTest {

// Watches the dialogs run modally and those shown by themselves; does nothing
// while the variable is unset.
void InstallDialogDump();

}
