// DirectAreaObjectsCcw.h — Topology > Direct Area Objects CCW without its
// dialog: the rings of area objects brought into the standard direction
// (outer rings counter-clockwise, holes clockwise): all areas, those of the
// selected symbols, or the selected ones.
#pragma once
#include <cstdint>
#include <QString>

namespace DirectAreaObjectsCcw {

// Which areas (the dialog's items).
enum TChoice : int32_t { caAll = 0, caSelectedSymbols = 1, caSelectedObjects = 2 };

// A map is open, not a course preview nor the symbol editor, with objects.
bool IsFunctionEnabled();
// Whether the choice can be carried out; if not, why, for the user: item 1
// needs a selected area symbol, item 2 a selected area object.
bool CanCarryOut(int32_t choice, QString& reason);
// Normalises the chosen areas (visible and hidden) as one change-several
// undo step; nothing is selected afterwards. Returns how many were saved.
uint32_t Direct(int32_t choice);

}
