// EnlargeSym.h — scaling every size of a symbol record by one factor: for a
// map of another scale, a set taken from one, or bolder or finer symbols.
#pragma once
#include <cstdint>

struct TBaseSym;
class TSymbolHost;

namespace EnlargeSym {

// Scales the record in place by x (1 = unchanged); Size and structure stay.
// A record shorter than its type and element counts need is left as it is.
void EnlargeSymbol(TBaseSym* sym, double x);

// The dialog's work once it closed with OK: with allSymbols, or when no
// single symbol is active, every symbol in scope (all, or those with
// Selected set); else the active one. Each is scaled and stored, and the
// objects of the scaled numbers follow. Returns the symbols scaled.
int EnlargeSymbols(TSymbolHost* doc, double x, bool allSymbols);

// The pieces, for the tests of the rules.
int16_t ScaleShort(int16_t value, double x);
int32_t ScaleLong(int32_t value, double x);
int32_t ScaleTab(int32_t value, double x);
int32_t ScaleCoordinate(int32_t value, double x);

}

namespace MapRenumberSymbols {

// The Map menu's Renumber Symbols stays in the menu and is never enabled.
inline bool IsEnabled() { return false; }
inline void Command() {}

}
