// ShortCut.h — the keyboard shortcuts of the main menu: the commands the user
// may give a key, their defaults, the stored choice and the text form of keys.
#pragma once
#include <functional>
#include <vector>
#include <QKeySequence>
#include <QString>

class QAction;

namespace ShortCut {

// Shortcut texts keep the menu form "Shift+Ctrl+Alt+Key" (modifiers in that
// order), which is also how they are stored. An empty or unreadable text is
// no shortcut.
QKeySequence TextToShortCut(const QString& text);
QString ShortCutToText(const QKeySequence& key);

// Display form and back: the words of the current language for Shift, Ctrl
// (and for the display's Alt and None).
QString ScToLocal(const QString& text);
QString LocalToSc(const QString& text);

// Cut, Copy and Paste of the Object menu take Ctrl+X, Ctrl+C and Ctrl+V
// (always these), or lose them while a text or number field edits.
void SetCutCopyPasteShortCuts();
void DeleteCutCopyPasteShortCuts();

// One command that takes a user's shortcut.
struct TCommand {
    QString Name;            // registry value name
    const QString* Menu;     // the menu's interface string
    const QString* Submenu;  // nullptr outside a submenu
    QString Default;         // standard form; empty none
};
// The 252 commands in list order.
const std::vector<TCommand>& CommandTable();
// The main-menu item a command drives.
QString MenuItemName(const QString& command);

// One entry of the shortcut list.
struct TEntry {
    QString Name;
    QString l;       // display name
    QString v;       // current shortcut, standard form; empty none
    QString d;       // default; empty none
    QAction* Item = nullptr;
};
using TShortCutList = std::vector<TEntry>;

// The program's list, as the dialog and the main window share it.
TShortCutList& ShortcutList();

// True when some entry holds exactly this text.
bool ShortCutExists(const TShortCutList& list, const QString& text);
// Rebuilds the list from the store (the current key, else the older one); a
// command without a stored value takes its default unless an earlier entry
// holds it. itemOf finds the menu item of a name (nullptr: command left out).
void LoadAllShortCutsFromRegistryInList(TShortCutList& list, const std::function<QAction*(const QString&)>& itemOf);
void SaveAllShortCutsFromListInRegistry(const TShortCutList& list);
// Puts every entry's key onto its item and the symbol box's pop-up copies.
void AssignShortcuts(const TShortCutList& list, const std::function<QAction*(const QString&)>& itemOf);
// The keys the drop-down offers for an entry holding `current`, display form,
// after "None".
QStringList OfferedShortCuts(const TShortCutList& list, const QString& current);
// All standard: every entry takes its default (none without one).
void SetAllStandard(TShortCutList& list);

}
