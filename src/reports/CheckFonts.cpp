// CheckFonts.cpp — which fonts of a map's text symbols and layout texts are
// not installed.
#include "reports/CheckFonts.h"

#include <algorithm>

#include "document/Kmd.h"
#include "reports/CheckColors.h"
#include "document/KmdParts.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "render/GraphFont.h"
#include "symbols/Config.h"
#include "symbols/Symbols.h"

namespace CheckFonts {

namespace {

// The font a symbol names, or empty when it names none: records of older,
// shorter layouts (up to 1035 bytes for texts, 887 for line texts) hold none.
QString SymbolFont(const TBaseSym* sm)
{
    if (sm->Size < FixedSymbolSize(sm->Otp))
        return QString();
    if (sm->Otp == stTextSym || sm->Otp == stMultiTextSym)
        return ShortStringToText(static_cast<const TTextSym*>(sm)->FontName, 32);
    if (sm->Otp == stLineTextSym)
        return ShortStringToText(static_cast<const TLTextSym*>(sm)->FontName, 32);
    return QString();
}

}

bool IsFontInstalled(const QString& faceName)
{
    return GraphSys::InstalledFontNames().contains(faceName, Qt::CaseInsensitive);
}

QStringList FontsNotFound(TKmd& kmd, int firstSymbol, int lastSymbol)
{
    QStringList lines;
    // Read once: every look-up would ask the font database again.
    const QStringList installed = GraphSys::InstalledFontNames();
    auto missing = [&](const QString& font) { return !installed.contains(font, Qt::CaseInsensitive); };
    if (kmd.Symbols) {
        const TSymList& list = kmd.Symbols->SymList;
        for (int i = std::max(firstSymbol, 0); i <= std::min(lastSymbol, list.Count() - 1); ++i) {
            const TBaseSym* sm = list.GetSym(i);
            const QString font = SymbolFont(sm);
            if (!font.isEmpty() && missing(font))
                lines << font + QStringLiteral(" (") + SymToStr(sm->SymNum) + u' ' + sm->GetDescription() + u')';
        }
    }
    for (uint32_t l = 1; l <= kmd.nIndex; ++l) {
        const TObjectIndex* e = kmd.Entry(l);
        if (!e || !e->IsLive() || e->Sym != symLayoutObject || e->ObjType != otUnformattedText)
            continue;
        const QString s = kmd.GetObjectString(l);
        const QString font = GetFirstField(s);
        if (missing(font))
            lines << s_LayoutFont + QStringLiteral(": ") + font + QStringLiteral(" (")
                         + FloatToPointStr(GetFloatField(s, u's', 12.0), 1) + u')';
    }
    return lines;
}

}

void CheckFonts::InstallOpeningChecks()
{
    // The fonts of every opened map; the colours of one the user works on.
    KmdParts::CheckOpenedMapHook = [](TKmd* kmd, bool AsSecondary, bool AsTemplate, bool Quiet) {
        Command(kmd, 0, kmd->Symbols->SymList.High());
        if (!AsSecondary && !AsTemplate && !Quiet && !bSkipCheckFonts)
            CheckColors::Command(kmd, 0, kmd->Symbols->SymList.High(), true);
    };
}
