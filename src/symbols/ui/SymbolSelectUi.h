// SymbolSelectUi.h — the small symbol-wide dialogs of the Symbol menu and the
// symbol box's pop-up menu: their shared button row, and their registration
// under the routine names the menus call.
#pragma once
#include <functional>

class QBoxLayout;
class QPushButton;
class TOForm;

namespace SymbolSelectUi {

// OK (the default button, closing only when canClose allows), Cancel and
// Help at the bottom right of the layout.
void AddButtons(TOForm* form, QBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel, QPushButton*& help,
                std::function<bool()> canClose = {});
// Ends a selection command: the box takes the new selection, and a drawing
// tool gives way to edit point (edit object stays).
void EndSelection();

void Install();
void Uninstall();

}
