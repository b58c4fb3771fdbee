// SelectionChange.cpp — changing the current object or the selected objects.
#include "tools/SelectionChange.h"

#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/ZelkObject.h"
#include "foundation/VectorState.h"
#include "tools/DrawTool.h"
#include "tools/EditFeedback.h"
#include "tools/EditUpdate.h"

namespace SelectionChange {

bool ChangeCurrentObject(TKmd& kmd, const std::function<void()>& change)
{
    if (!kmd.GetObject(ActObjIndex, LMain, false))
        return false;
    if (!ObjectChanged)
        PrepareObjectChange(ActObjIndex, 0);
    EditSys::UnmarkObject();
    change();
    EditSys::MarkObject();
    EditSys::UpdateObject();
    return true;
}

void BeginSelectionChange(const std::vector<uint32_t>& list, const LRect& before)
{
    PrepareSelectionChangeAsRead(list);
    EditSys::UnmarkMulti();
    EditSys::SavedSelExtent = before;
}

void ChangeInOneStep(TKmd& kmd, const std::vector<uint32_t>& list,
                     const std::function<void(uint32_t index, bool read)>& change, const LRect& undoRect)
{
    // The prepared step holds every object: a save of its own could record
    // a copy already changed.
    struct TUndoBack {
        ~TUndoBack()
        {
            Undo::StoreUndoSaveAllEnd();
            Undo::UndoEnabled = true;
        }
    } undoBack;
    Undo::UndoEnabled = false;
    TKmd::TObjectBatch batch(kmd);
    VectorState::ClearUpperHalves();
    for (const uint32_t l : list) {
        const bool read = kmd.GetObject(l, LMain, false);
        if (read)
            Undo::StoreUndoSaveAllObject(kmd, l, LMain);
        change(l, read);
    }
    Undo::SetUndoRect(undoRect);
}

void ChangeSingleSelected(TKmd& kmd, uint32_t l, const std::function<void()>& change)
{
    EditSys::UnmarkObject();
    PrepareObjectChange(l, 0);
    change();
    ObjectChanged = true;
    kmd.SaveObject(l, true, true);
    EditSys::UpdateObject();
    EditSys::MarkObject();
}

void ChangeEachSelected(TKmd& kmd, const std::function<bool(uint32_t index)>& change)
{
    PrepareObjectChange(0, SelectedObjectCount);
    EditSys::SavedSelExtent = SelectionExtent;
    {
        struct TUndoOff {
            TUndoOff() { Undo::UndoEnabled = false; }
            ~TUndoOff() { Undo::UndoEnabled = true; }
        } undoOff;
        TKmd::TObjectBatch batch(kmd);
        for (const uint32_t l : SelectedIndexes()) {
            if (!kmd.GetObject(l, LMain, false))
                continue;
            if (change(l))
                kmd.SaveObject(l, false, true);
        }
    }
    EditSys::UpdateMulti(true);
}

void EndSelectionChange()
{
    EditSys::MultiExtent = SelectionExtent;
    // The window is drawn afresh at the end, the frames with it.
    EditSys::MarkMultiAtRepaint();
    EditSys::UpdateMulti(true);
}

}
