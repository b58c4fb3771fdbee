// ImportSelection.cpp — the undo step and the selection an import ends with.
#include "exchange/ImportSelection.h"

#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"

namespace ImportSelection {

void StoreAppendUndo() {
    Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
    Undo::StoreUndo(Undo::u_AppendMulti, 0, 0, 0);
    // The hook may be unset, so it is tested before the call.
    if (Undo::UndoRedoButtonsHook)
        Undo::UndoRedoButtonsHook();
}

void KeepSelection(uint32_t maxKept) {
    // The limit itself still counts as few: with maxKept 100, 100 objects stay selected and 101
    // are deselected. With none selected the work mode changes too.
    if (SelectedObjectCount <= maxKept) {
        if (Undo::UpdateRectHook)
            Undo::UpdateRectHook(SelectionExtent);
        WorkMode = wmSelectAndEditObjects;
    } else {
        ObjectIteration::DeselectAllObjects();
        RedrawScreen();
    }
}

}
