// Join.h — snapping the end vertices of the edit object onto the ends of
// neighbouring lines of its symbol (or symbol group), and onto its own other
// end, so that lines meant to meet really meet. Only the two end vertices
// move; objects are never merged.
#pragma once
#include <cstdint>

struct TBaseSym;
class TZelkObject;

namespace Join {

// Both ends of LMain; self is its own index (0 while it is not stored).
void JoinMain(uint32_t self);
// Moves vertex e of LMain onto the nearest joinable end within the tolerance.
void JoinObject(uint32_t e, uint32_t self);
// The candidate may receive a join from an object of symbol s.
bool CanSymbolsJoin(const TBaseSym* s, const TZelkObject& candidate);
// The freshly drawn line or area, unless Shift is held.
void AutoJoin();

}
