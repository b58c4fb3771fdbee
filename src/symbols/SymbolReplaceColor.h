// SymbolReplaceColor.h — one colour number replaced by another in many symbols at once.
#pragma once

class TSymbolHost;

namespace SymbolReplaceColor {

// Option 0 all symbols, 1 the selected ones: each whose colour list holds
// oldColor (a negative count holds every colour) gets it replaced in the
// fields of its type and is stored. Returns the number of symbols stored.
int ReplaceColor(TSymbolHost* doc, int option, int oldColor, int newColor);

}
