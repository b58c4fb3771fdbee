// EditUpdate.h — the screen following an edited object or selection: the
// changed extents asked to be repainted.
#pragma once
#include <functional>

#include "document/MatrixPolyRect.h"

namespace EditSys {

// The selection extent before a change of several objects.
inline LRect SavedSelExtent{};

// The union of the extents of changed objects, gathered one by one.
struct TExtentUnion {
    bool Empty = true;
    LRect Extent{};
    void Add(const LRect& r)
    {
        if (Empty)
            Extent = r;
        else
            LRectUnion(Extent, r);
        Empty = false;
    }
};

// The edited object (SingleSelectedObject) was stored: its old and new
// extents are repainted, ObjectChanged cleared.
void UpdateObject();
// The union of SavedSelExtent and the selection extent is repainted.
void UpdateMulti(bool redraw);
// Runs a hook of the edit tools where one is installed.
void RunHook(const std::function<void()>& hook);
// The Undo and Redo buttons follow the undo list.
void UpdateUndoRedoButtons();

}
