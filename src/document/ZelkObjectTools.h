// ZelkObjectTools.h — the editing operations on whole objects that the map
// object's geometry builds on: closing area rings, reversing the edit object
// ring by ring, and the parallel of a line.
#pragma once
#include <cstdint>

class TZelkObject;

// Closes every ring of an area in place: a ring whose last coordinate is not
// its first gets a copy of the first (without flags) at its end.
void CloseAreaObject(TZelkObject& object);

// Reverses the edit object LMain ring by ring from start on: the order,
// Bez1 and Bez2 exchanged, segment flags moved to the new segment starts with
// left and right exchanged, hole flags on the new ring starts.
void ReversePolyPart(uint32_t start);

// The parallel of source at distance (1/100 mm, positive to the left) into
// parallel, which holds a copy of source. Corners are mitred; styled corners
// are not built, so the options are accepted and have no effect.
bool MoveParallelCommand(const TZelkObject& source, TZelkObject& parallel, int32_t distance, bool styledCorners,
                         int32_t cornerStyle);
