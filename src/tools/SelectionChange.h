// SelectionChange.h — a change made to the current object or to each of the
// selected objects: prepared for undo as one step, with the objects' marks
// taken off before and shown again after.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "document/MapCoordinate.h"
#include "document/ObjectIteration.h"

class TKmd;

namespace SelectionChange {

// The current object read into LMain, its change prepared (once) and its
// marks off; change runs; then the marks are back and the object is drawn
// afresh. False, and nothing done, when the object cannot be read.
bool ChangeCurrentObject(TKmd& kmd, const std::function<void()>& change);

using ObjectIteration::SelectedIndexes;

// Prepares the change-several step for list (it takes each object as the
// pass reads it) and takes the selection's marks off; before is the
// selection's extent as it was.
void BeginSelectionChange(const std::vector<uint32_t>& list, const LRect& before);

// Runs change over list as one undo step: each save records nothing, and
// each object read goes into the step before change sees it in LMain. change
// gets every index with whether it could be read. The step's rectangle is
// undoRect as it stands after the pass; recording is back at every exit.
void ChangeInOneStep(TKmd& kmd, const std::vector<uint32_t>& list,
                     const std::function<void(uint32_t index, bool read)>& change, const LRect& undoRect);

// Changes object l, read into LMain, as one change-one step: its marks off,
// change runs, the object is saved and drawn afresh with its marks.
void ChangeSingleSelected(TKmd& kmd, uint32_t l, const std::function<void()>& change);

// Changes each selected object within one prepared several-objects step:
// each one read into LMain goes to change, and is saved where change says
// so; recording is off meanwhile (back at every exit); then the selection is
// drawn afresh.
void ChangeEachSelected(TKmd& kmd, const std::function<bool(uint32_t index)>& change);

// The selection's frames over SelectionExtent again, drawn with the window's
// repaint that follows.
void EndSelectionChange();

}
