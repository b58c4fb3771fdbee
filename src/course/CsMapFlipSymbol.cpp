// CsMapFlipSymbol.cpp — the entry point of the map-flip description symbol.
#include "course/CsMapFlipSymbol.h"

#include "document/Kmd.h"
#include "foundation/Messages.h"

namespace CsMapFlipSymbol {

// Nothing happens without a current document, with symbol 15006 already present or with no hook
// installed. Exceptions are logged and give false too.
bool AddSymbol()
{
    try {
        if (!CurrentKmd || CurrentKmd->SymbolExists(15006) || !AddSymbolHook)
            return false;
        return AddSymbolHook();
    } catch (...) {
        SilentErrorLog(QStringLiteral("CsMapFlipSymbol.AddSymbol\r\n") + CurrentExceptionReason());
        return false;
    }
}

}
