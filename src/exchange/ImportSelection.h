// ImportSelection.h — what an import leaves behind: one undo step for the
// objects it appended, and those objects selected while few enough to edit.
#pragma once
#include <cstdint>

namespace ImportSelection {

// One undo step for the objects just appended; the undo buttons follow.
void StoreAppendUndo();

// The selected objects stay selected for editing while there are at most
// maxKept of them; more are deselected and the map redrawn.
void KeepSelection(uint32_t maxKept);

}
