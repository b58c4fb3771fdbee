// Language.h — the interface side of the language switch: the Options >
// Language menu, and every open window taking the new language's texts.
#pragma once

class QAction;
class TShellWindow;

namespace Language {

// Gives the Options > Language items their fixed captions and file names,
// registers their commands and installs the reload of the windows' texts.
// Runs while the main window is being made, before its handlers connect.
void InstallInterface(TShellWindow* mainFm);
void UninstallInterface();

// A language item was clicked: switches to the language its hint names.
void OptionsLanguageChangeClick(const QAction* item);
// The submenu opens: the item of the current language number carries the
// check mark (none for 0); items whose file is not installed are disabled.
void OptionsLanguageChangeClic(TShellWindow& mainFm);

// After a switch: the main menu and tool buttons, the docked panels in their
// order, then the non-modal windows.
void ReloadInterfaceTexts();

}
