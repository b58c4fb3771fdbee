// EditUpdate.cpp — repainting what an edit changed.
#include "tools/EditUpdate.h"

#include <exception>

#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "foundation/Messages.h"
#include "tools/DrawTool.h"
#include "tools/EditFeedback.h"

namespace EditSys {

void UpdateObject()
{
    try {
        // Both flags must be set: without a prepared change the old extent read below need not
        // belong to this object.
        if (!ObjectChanged || !ObjectChangePrepared)
            return;
        // Cleared before the repaint, so a second call without a new change stops at the test
        // above.
        ObjectChanged = false;
        TKmd* kmd = CurrentKmd;
        LRect r = OldMainObjectIndex.rc;
        // GetObjectIndex leaves the stored entry in MainObjectIndex. When it fails, or nothing is
        // selected, r stays the old extent alone.
        if (kmd && SingleSelectedObject != 0 && kmd->GetObjectIndex(SingleSelectedObject, false))
            LRectUnion(r, MainObjectIndex.rc);
        // The old image goes with the new one drawn over it: one repaint of both extents.
        UpdateRect(r);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("EditSys.UpdateObject"), QString::fromUtf8(e.what()));
    }
}

void UpdateMulti(bool)
{
    try {
        // A copy takes the union, so SavedSelExtent itself keeps its value.
        LRect r = SavedSelExtent;
        LRectUnion(r, SelectionExtent);
        UpdateRect(r);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("EditSys.UpdateMulti"), QString::fromUtf8(e.what()));
    }
}

void RunHook(const std::function<void()>& hook)
{
    if (hook)
        hook();
}

void UpdateUndoRedoButtons()
{
    // The hook may be empty, and calling an empty std::function would throw.
    if (Undo::UndoRedoButtonsHook)
        Undo::UndoRedoButtonsHook();
}

}
