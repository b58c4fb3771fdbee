// CsMapFlipSymbol.h — adding the map-flip description symbol 15.006 to the
// current document's symbol set. The symbol's record belongs to the control
// descriptions; until they install the routine, nothing is added.
#pragma once

namespace CsMapFlipSymbol {

// Installed by the control-description code; true when it added the symbol.
inline bool (*AddSymbolHook)() = nullptr;

// True when the symbol was added; false when it exists, the addition failed
// or no routine is installed.
bool AddSymbol();

}
