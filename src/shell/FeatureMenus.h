// FeatureMenus.h — the Symbol, Map, Background Map, Course Setting, DEM,
// LiDAR and GPS menus' commands, each in its command frame, and the states
// of the feature menus written into the main window's items as they open.
#pragma once
#include <functional>
#include <map>
#include <QString>
#include <QVariantList>

class QMenu;
class TShellWindow;

namespace FeatureMenus {

// The features' routines by their name ("TDemWizardDlg.Command"), with the
// arguments the menu passes. A feature registers its routine here when it is
// built; until then its items show disabled and do nothing.
using TRoutine = std::function<void(const QVariantList& args)>;
std::map<QString, TRoutine>& Routines();
bool HasRoutine(const QString& routine);
// Runs the routine when it is there.
void CallRoutine(const QString& routine, const QVariantList& args = {});
// What the menus need of the main window's boxes and panels, installed with
// them: the symbol box laid out again after its favourites or tree change, the
// export panel told that the map was hidden or shown.
inline std::function<void()> ResizeSymbolBoxHook;
inline std::function<void()> MapVisibilityChangedHook;

// How a handler runs its action.
enum class TFrame {
    Command,        // busy test, working bracket
    SavedCommand,   // the work mode is kept for the tool to return to, then Command
    ShiftCommand,   // Shift is read at the click, then Command
    View,           // busy test, no bracket, no tool restart
    ViewMapOpen,    // View, only with a map open
    Direct,         // the action alone
    Own,            // the handler's own steps
    None,           // no action
};

struct TCommandRow {
    const char* Item;
    TFrame Frame;
    const char* Routine;   // nullptr: the action is the menu's own
    QVariantList Args;
};
const std::vector<TCommandRow>& CommandRows();
const TCommandRow* FindRow(const QString& item);

// Registers the commands and their frames with the main window and connects
// the feature menus' openings.
void Install(TShellWindow& fm);
void Uninstall();

// Writes the rules of that menu into the main window's items, as its opening does.
void MenuOpening(TShellWindow& fm, const QString& menu);
// The course-preview pop-up (Reset), made with the main window.
QMenu* CsPreviewPopUp();

}
