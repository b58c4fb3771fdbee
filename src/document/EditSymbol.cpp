/*
 * Looks up a map symbol by number and records the result, even nullptr, as the edited symbol.
 */
#include "document/EditSymbol.h"

#include "document/Kmd.h"
#include "symbols/SymbolSys.h"

namespace EditSymbol {

const TBaseSym* Take(TKmd& kmd, int32_t n) {
    const TBaseSym* sym = nullptr;
    kmd.GetSymInfo(n, sym);
    if (kmd.Symbols)
        kmd.Symbols->EditSym = const_cast<PBaseSym>(sym);
    return sym;
}

}  // namespace EditSymbol
