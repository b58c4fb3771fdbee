// EditSymbol.h — the symbol of the object in hand made the edited symbol.
#pragma once
#include <cstdint>

class TKmd;
struct TBaseSym;

namespace EditSymbol {

// Looks up symbol n of the map and makes it the symbols' edited one (when the
// map has symbols); returns it, nullptr for a number the map does not know.
const TBaseSym* Take(TKmd& kmd, int32_t n);

}  // namespace EditSymbol
