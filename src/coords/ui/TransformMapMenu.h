// TransformMapMenu.h — the Map menu's whole-map commands (Change Scale and
// the Transform items) registered under the routine names the menu calls,
// and the OK, Cancel and Help row their dialogs share.
#pragma once

class QBoxLayout;
class QPushButton;
class TOForm;

namespace TransformMapMenu {

void Install();
void Uninstall();

// Makes the three buttons and adds them at the right of the row: OK accepts
// when check passes, Cancel rejects, Help opens the dialog's topic.
void AddButtons(TOForm* form, QBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel, QPushButton*& help,
                bool (*check)(TOForm*));

// The Undo and Redo buttons after a command's undo group.
void UpdateUndoRedoButtons();

// For the items that need real-world coordinates: true when the open map has
// them; otherwise says so, offers the coordinate system, and is true when a key
// chosen there switched them on. The items stay enabled so that the user learns why.
bool RealWorldCoordinatesOrOffer();

}
