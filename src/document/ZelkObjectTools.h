// ZelkObjectTools.h — the editing operations on whole objects that the map
// object's geometry builds on: closing area rings, reversing the edit object
// ring by ring.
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
