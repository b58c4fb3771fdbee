// SaveSelection.h — saved selections: named lists of object indices kept in
// the map (record type 19), saved, reloaded, renamed and deleted. The three
// dialogs in src/window ask for names and list the objects; the rules live here.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include <QString>

class TKmd;
class TNumStringList;

namespace SaveSelection {

// The most objects a saved selection may hold.
constexpr uint32_t MaxObjects = 50000;
constexpr int32_t RecType = 19;

// The save dialog and the reload window, installed by the interface.
struct THooks {
    // Shows the save dialog with the name offered; false unless OK. name gets the edit text.
    std::function<bool(QString& name)> AskName;
    // Lists the objects of the saved selection reloaded (TReloadSelectionDlg.Command).
    std::function<void(int32_t selection)> Reload;
};
THooks& Hooks();

bool IsFunctionEnabled();
// Lowest index from 1 that no saved selection uses.
int32_t GetNextFreeSelectionIndex(const TKmd& kmd);
// s, or s 2, s 3 … whichever no saved selection is named yet.
QString GetNextFreeSelectionName(const TKmd& kmd, const QString& s);
// The stored form: name, n index, o ";12;15;20;".
QString MakeSelectionString(const QString& name, int32_t selection, const std::vector<uint32_t>& indices);
// Saves the current selection; the index it got, 0 when nothing was saved.
int32_t Command(bool reload, bool showDialog, const QString& proposedName);

}

namespace ReloadSelection {

bool IsFunctionEnabled();
// The saved selection numbered selection replaces the current selection;
// listed gets the objects selected, in list order, name its name. False when
// there is no such saved selection.
bool SelectSaved(int32_t selection, QString& name, std::vector<uint32_t>& listed);

}

namespace EditSelection {

bool IsFunctionEnabled();
// The list-box row of a saved selection: name, count of existing objects.
QString RowText(const QString& savedSelection);
// Renames entry position of list; an empty name gives s_Selection and the index.
void Rename(TNumStringList& list, int position, const QString& name);
// Stores list as the document's saved selections.
bool Store(TKmd& kmd, const TNumStringList& list);

}
