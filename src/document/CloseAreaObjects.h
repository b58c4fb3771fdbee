// CloseAreaObjects.h — closing the open rings of area objects: all of them,
// those of the selected symbols, or the selected ones, and the closing of
// each area the drawing tools finish.
#pragma once
#include <cstdint>
#include <vector>
#include <QString>

class TSymbols;

namespace CloseAreaObjects {

// Which areas the command closes (the dialog's items).
enum TChoice : int32_t { caAll = 0, caSelectedSymbols = 1, caSelectedObjects = 2 };

// A map is open, not a course preview nor the symbol editor, with objects.
bool IsFunctionEnabled();
// Whether the choice can be carried out; if not, why, for the user: item 1
// needs a selected area symbol, item 2 a selected area object.
bool CanCarryOut(int32_t choice, QString& reason);
// sym is the active symbol, or one of the selected symbols when none is active.
bool SymbolChosen(const TSymbols& s, int32_t sym);
// The selected area objects, in the selection's order.
std::vector<uint32_t> SelectedAreaObjects();
// Closes the chosen areas with one change-several undo step and returns how
// many were visited; each visited area is saved with a new modification date.
uint32_t CloseChosen(int32_t choice);
// LMain, when the preference is on, it is an area and has more than two coordinates.
void CloseAreasObjectsWhenDrawing();

}
