// ChangeSymbols.h — Object > Change Symbol (All Objects with Corresponding
// Symbol): every object of a symbol, or of an imported layer without a
// symbol, takes another symbol.
#pragma once
#include <cstdint>
#include <QString>

namespace ChangeSymbols {

struct TChangeSymbolsParameter {
    // 0: by imported layer; -1: objects without a symbol; else a symbol number × 1000.
    int32_t FromSymbolNumber = 0;
    QString FromImportedLayer;
    int32_t ToSymbolNumber = 0;
};

struct TResult {
    uint32_t Changed = 0;
    bool Aborted = false;
};

// The run over all objects of the current document, hidden ones too. The
// caller records the undo steps; the selection is cleared at the end.
TResult ChangeSymbols(const TChangeSymbolsParameter& p);

// The whole command after the dialog: an action boundary and one copy-all
// step holding the objects as they were, the run with the per-object
// recording off, and the recording back on at every exit.
TResult Command(const TChangeSymbolsParameter& p);

}
