// MoveSegment.h — dragging one segment of the edit object: both its vertices
// move by the same offset with their handles, the neighbour segments stretch;
// between parallel neighbours, or square to one of them, the drag keeps to one
// direction. Afterwards the coinciding segments and vertices of other objects
// follow (Tab).
#pragma once
#include <cstdint>

#include "document/MapCoordinate.h"

class TZelkObject;

// The unit's routines sit in a namespace of their own: the setting that
// switches segment moves on is called MoveSegment.
namespace MoveSegmentUnit {

// At the press on segment HitSegmentIndex of LMain (CursorPosMap the press point).
void MoveSegmentInit();
// Before CursorPosMap moves: the marks of the last Move2 go.
void MoveSegmentMove1();
// After it moved: the segment moves and the marks are drawn.
void MoveSegmentMove2();
// The release, before the object is stored: the marks go.
void MoveSegmentLUp();
// The moved segment and its neighbours in XOR.
void MarkMovingSegment();
// The first and last coordinates of the ring of index s of the object must
// move together (the setting LetLineAndAreaObjectsClosedWhenEditing).
bool IsRingClosureFollowing(const TZelkObject& object, int32_t s);
bool IsRingClosureFollowing(int32_t s);
// Distance from the press point to CursorPosMap; below 1 the segment did not move.
int32_t MoveSegmentDistance();
// Coordinate k of the object lies exactly on the segment's start or end as
// they were at the press.
bool IsAtOldSegmentEnd(const TZelkObject& object, uint32_t k);
// After the edited object was stored: the collected objects' coinciding
// segments and vertices move along; the selection is restored on every path.
void UpdateOverlappingSegments();
// A segment of LMain (another object) from i (on the old start) to j (on the
// old end) moves with the edited one.
void MoveSharedSegment(int32_t i, int32_t j, bool reverse);

// The drag's state, for the tests.
bool Constrained();
double Direction();

// Puts the routines into the edit tool's entries.
void Install();

}
