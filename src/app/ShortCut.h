// ShortCut.h — the keyboard shortcuts of the main menu.
#pragma once

class TMainFm;

namespace ShortCut {

// Cut, Copy and Paste of the Object menu take Ctrl+X, Ctrl+C and Ctrl+V
// (always these), or lose them while a text or number field edits.
void SetCutCopyPasteShortCuts();
void DeleteCutCopyPasteShortCuts();

}

// The shortcut dialog and its list of the commands' shortcuts are not built
// yet: the menu items keep the shortcuts of their design.
class TShortCutDlg {
public:
    static void LoadAllShortCutsFromRegistryInList() {}
    static void AssignAllShortcutsToMenuItems() {}
    static void SaveAllShortCutsFromListInRegistry() {}
};
