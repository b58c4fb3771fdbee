// SymbolSelectUi.h — the small symbol-wide dialogs of the Symbol menu and the
// symbol box's pop-up menu: their shared button row, and their registration
// under the routine names the menus call.
#pragma once
#include <functional>

#include <vector>
#include <QString>
#include "forms/QtClassDeclarations.h"

class TNumStringList;
class TOForm;

namespace SymbolSelectUi {

// OK (the default button, closing only when canClose allows), Cancel and
// Help at the bottom right of the layout.
void AddButtons(TOForm* form, QBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel, QPushButton*& help,
                std::function<bool()> canClose = {});
// A label and a drop-down list in one row of the layout.
QComboBox* AddListRow(QWidget* form, QBoxLayout* layout, QLabel*& label, const QString& name);
// Buttons that check or clear every box, in one row of the layout.
void AddAllNoneButtons(QWidget* form, QBoxLayout* layout, QPushButton*& all, QPushButton*& none,
                       std::vector<QCheckBox*> boxes);
// A map is open and has symbols.
bool MapHasSymbols();
// Only the symbols named (field n) by the entries whose first field is
// chosen, compared without regard to case, become selected.
void SelectNamedSymbols(const TNumStringList& entries, const QString& chosen);
// Ends a selection command: the box takes the new selection, and a drawing
// tool gives way to edit point (edit object stays).
void EndSelection();

void Install();
void Uninstall();

}
