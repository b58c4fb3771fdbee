// EditUpdate.h — the screen following an edited object or selection: the
// changed extents asked to be repainted.
#pragma once

#include "document/MatrixPolyRect.h"

namespace EditSys {

// The selection extent before a change of several objects.
inline LRect SavedSelExtent{};

// The edited object (SingleSelectedObject) was stored: its old and new
// extents are repainted, ObjectChanged cleared.
void UpdateObject();
// The union of SavedSelExtent and the selection extent is repainted.
void UpdateMulti(bool redraw);

}
