// SymbolReplaceFont.cpp — replacing a font in many symbols.
#include "symbols/SymbolReplaceFont.h"

#include <algorithm>
#include <climits>

#include "symbols/Config.h"
#include "symbols/SymbolHost.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace SymbolReplaceFont {

// The cast is needed only because HostSymbols is not const; nothing is changed here.
bool CountsAsSelected(const TSymbolHost* doc, int i)
{
    TSymbols& s = const_cast<TSymbolHost*>(doc)->HostSymbols();
    return s.SymList.GetSym(i)->Selected || i == s.SymIndex;
}

int ReplaceFont(TSymbolHost* doc, int option, const QString& oldFont, const QString& newFont)
{
    if (!doc)
        return 0;
    TSymList& list = doc->HostSymbols().SymList;
    int changed = 0;
    // The reversed extremes let the first changed symbol set both ends: 101000 and 512000 give the
    // range 101000 to 512000.
    int32_t first = INT32_MAX, last = INT32_MIN;
    for (int i = 0; i < list.Count(); ++i) {
        PBaseSym sm = list.GetSym(i);
        // The second text kind keeps its font.
        if (sm->Otp != stTextSym && sm->Otp != stLineTextSym)
            continue;
        // A record shorter than the fixed part of its type may not reach as far as FontName, so it
        // is passed over before the cast.
        if (sm->Size < FixedSymbolSize(sm->Otp))
            continue;
        uint8_t* font = sm->Otp == stTextSym ? static_cast<PTextSym>(sm)->FontName : static_cast<PLTextSym>(sm)->FontName;
        if (option == 0 ? ShortStringToText(font, 32) != oldFont : !CountsAsSelected(doc, i))
            continue;
        TextToShortString(font, 32, newFont);
        // The text's extent follows the new font, and so do its objects.
        Symbols::CheckSymbol(sm);
        Symbols::SaveSymbol(doc, i, true);
        first = std::min(first, sm->SymNum);
        last = std::max(last, sm->SymNum);
        ++changed;
    }
    // With no change the range would still be reversed, so the extents are updated only after at
    // least one.
    if (changed)
        doc->UpdateSymInfo(first, last);
    return changed;
}

}
