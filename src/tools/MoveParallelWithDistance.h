// MoveParallelWithDistance.h — moving a line or area part parallel: the
// preparation of the ring to move (sharp curves halved), its return into the
// whole object, the signed distance of the cursor across the object, and the
// command that moves or duplicates the selection by a typed distance.
#pragma once
#include <cstdint>

#include "document/MapCoordinate.h"

class TZelkObject;

// The copy of the object before a parallel move (and the other scratch uses of the tools).
extern TZelkObject ScratchObject;

namespace MoveParallelWithDistance {

// ScratchObject := object; the ring of HitVertexIndex (an area's) or the whole
// object becomes the object's coordinates, its sharp curves halved. Not for
// the dialog: the offset direction at the vertex is taken for
// ParallelDistanceAtCursor. False (reported) on a failure.
bool PrepareMovingAndAddVertexes(TZelkObject& object, bool forDialog);
// LMain holds the moved ring: the other rings of ScratchObject go round it again.
void TerminateMoving();
// The cursor's signed distance (0.01 mm) from the grabbed vertex along its offset direction.
int32_t ParallelDistanceAtCursor();

// The state PrepareMovingAndAddVertexes leaves, for the tests.
int32_t RingStart();
int32_t RingEnd();
TPoint OffsetDirection();
TPoint ReferenceVertex();

// Moves (or, with move false, duplicates) the selected objects by distance
// (0.01 mm): points and texts along their direction, lines, areas and line
// texts parallel; one undo step; the results selected. Nothing with 0.
void MoveOrDuplicateSelection(int32_t distance, bool move);

}
