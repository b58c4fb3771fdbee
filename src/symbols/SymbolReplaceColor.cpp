// SymbolReplaceColor.cpp — replacing a colour in many symbols.
#include "symbols/SymbolReplaceColor.h"

#include "symbols/Config.h"
#include "symbols/SymbolHost.h"
#include "symbols/SymbolReplaceFont.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace SymbolReplaceColor {

// Any option other than 1 takes all symbols, and a null document gives 0.
int ReplaceColor(TSymbolHost* doc, int option, int oldColor, int newColor)
{
    if (!doc)
        return 0;
    TSymList& list = doc->HostSymbols().SymList;
    int stored = 0;
    for (int i = 0; i < list.Count(); ++i) {
        PBaseSym sm = list.GetSym(i);
        if (option == 1 && !SymbolReplaceFont::CountsAsSelected(doc, i))
            continue;
        if (!Symbols::IsColorInSymbolColorList(sm, oldColor))
            continue;
        // The record is changed in memory first and then stored from its list position. It counts
        // once, however many of its fields used the colour.
        Symbols::ChangeColorInSymbol(sm, oldColor, newColor);
        Symbols::SaveSymbol(doc, i, true);
        ++stored;
    }
    return stored;
}

}
