// CheckSymbols.cpp — listing the symbols other symbols name but the set lacks.
#include "symbols/CheckSymbols.h"

#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "symbols/Config.h"
#include "symbols/SymbolHost.h"
#include "symbols/SymbolSys.h"

namespace CheckSymbols {

// Looks up the two kinds of reference and collects text only; a null document gives an empty list,
// just as a complete set does.
QStringList MissingSymbolLines(TSymbolHost* doc)
{
    QStringList lines;
    if (!doc)
        return lines;
    TSymbols& symbols = doc->HostSymbols();
    const TSymList& list = symbols.SymList;
    for (int i = 0; i < list.Count(); ++i) {
        const TBaseSym* sm = list.GetSym(i);
        // A record shorter than the fixed part of its type is passed over, because the casts below
        // read fields it might not hold.
        if (sm->Size < FixedSymbolSize(sm->Otp))
            continue;
        const QString user = SymToStr(sm->SymNum) + QStringLiteral(" '") + sm->GetDescription() + QLatin1Char('\'');
        if (sm->Otp == stTextSym) {
            const auto* ts = static_cast<const TTextSym*>(sm);
            // The switch is tested before the number, so a symbol number left in the record while
            // the option is off is not reported. The same holds for the border below.
            if (ts->PointSymOn && !symbols.FindSymbol(ts->PointSymNumber))
                lines << FillSemicolonPlaceholders(s_PointSymbolUsedInTextSymbolNotFound, SymToStr(ts->PointSymNumber), user);
        } else if (sm->Otp == stAreaSym) {
            const auto* as = static_cast<const TAreaSym*>(sm);
            if (as->BorderOn && !symbols.FindSymbol(as->BorderSym))
                lines << FillSemicolonPlaceholders(s_BorderlineSymbolUsedInAreaSymbolNotFound, SymToStr(as->BorderSym), user);
        }
    }
    return lines;
}

}
