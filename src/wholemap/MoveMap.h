// MoveMap.h — Map > Transform > Move: every object and the sketch layer
// shift by an easting and northing (metres) or x and y (paper millimetres);
// on request the raster background maps, layout images, zoom history and
// bookmarks follow. The map's offset setting stays.
#pragma once
#include <cstdint>

#include "document/MatrixPolyRect.h"

class TKmd;

namespace MoveMap {

// The shift in map units of a typed value: metres on the ground for a
// georeferenced map, else millimetres on paper.
int32_t ShiftFromValue(const TKmd& kmd, double value);
// The shift as the objects take it: turned by the real-world angle of a
// georeferenced map (as TZelkObject::MoveObject turns it), unrounded.
void TurnedShift(const TKmd& kmd, int32_t dx, int32_t dy, double& tx, double& ty);

// Asks the out-of-area question when rc moved by (dx, dy) leaves the drawing
// area, then moves all objects (one undo group) and the sketch layer (its own
// step in the group). False when the user cancelled: nothing changed.
bool MoveAllObjects(TKmd& kmd, int32_t dx, int32_t dy, const LRect& rc);

// Adds the paper shift (mm) to the raster background maps (map files stay),
// the layout images and the bookmarks, each list with its undo step, and
// clears the zoom history.
void ShiftLists(TKmd& kmd, double mmX, double mmY);

// The command once the dialog closed with OK; false on a cancelled question.
bool Move(TKmd& kmd, int32_t dx, int32_t dy, bool moveAlsoLists);

}
