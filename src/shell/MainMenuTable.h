// MainMenuTable.h — the texts of the main menu and its tool buttons: which
// string gives each item its caption, whether it opens a dialog, its help
// topic, and the tool button that shares its command.
#pragma once
#include <cstdint>
#include <vector>
#include <QString>

namespace MainMenu {

struct TMenuRow {
    int Level;              // 0 a top-level menu, 1 its item, 2 a submenu's item ...
    const char* Item;       // object name of the menu item
    const QString* Caption; // none: the caption is set elsewhere
    bool Dots;              // the item opens a dialog: "..." follows the caption
    int Help;               // help topic; -1 leaves it as it is
    const char* Button;     // tool button sharing the command, "" none
    const QString* Hint;    // button hint when it is not the caption
    const QString* Hint2;   // second part of a joined hint ("first: second")
};

struct TButtonRow {
    const char* Button;
    const QString* Hint;
    int Help;
};

const std::vector<TMenuRow>& Rows();
// Tool buttons that no menu item carries.
const std::vector<TButtonRow>& ButtonsWithoutItem();

}  // namespace MainMenu

class QAction;
#include <functional>

namespace MenuText {

// The hint of a row: the text, or both parts joined by ": ".
QString JoinHint(const QString* hint, const QString* hint2);
// Caption and help topic of a menu item, hint and help topic of its tool
// button; the button's hint drops every "..." and repeats the item's
// shortcut in parentheses. help < 0 leaves the help topics alone.
void SetMenuItemText(QAction* item, const QString& caption, QAction* button, const QString& hint, int help,
                     const std::function<QString(QAction*)>& shortcutText);
// The help topic stored with an item or button; 0 none.
int HelpContext(const QAction* action);

}  // namespace MenuText
