// CheckColors.cpp — which colours of the symbols and graphic objects are
// missing, and by whom they are used.
#include "reports/CheckColors.h"

#include <algorithm>

#include "document/Kmd.h"
#include "document/Index.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "languages/Strings.h"
#include "symbols/Colors.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

namespace CheckColors {

namespace {

// Collects the colour numbers that a map's symbols and graphic objects use but its colour table
// lacks, and turns the result into a report tree. The check goes through the symbol list first and
// then, on request, the object index. Both passes feed one table whose entries hold the colour at
// the front and its users behind it, so a colour missing in both places still gets a single entry.
// The tree step reads that table and counts the live objects per symbol in the same map.
void AddColorUser(TColorsNotFound& missing, int32_t color, int32_t user)
{
    for (std::vector<int32_t>& entry : missing)
        if (entry.front() == color) {
            entry.push_back(user);
            return;
        }
    missing.push_back({color, user});
}

// Whether a symbol draws with colour c (one of its listed colours).
bool SymbolUsesColor(const TBaseSym* sm, int c)
{
    switch (sm->Otp) {
    case stPointSym:
    case stTextSym:
    case stLineTextSym:
    case stRectSym:
        return true;
    case stLineSym: {
        const auto* l = static_cast<const TLineSym*>(sm);
        if (c == l->LineColor)
            return true;
        // A double line is decided by this return alone, so FrColor and the symbol sizes below
        // count only when DblMode is 0.
        if (l->DblMode != 0)
            return c == l->DblLeftColor || c == l->DblRightColor || (l->DblFlags != 0 && c == l->DblFillColor);
        if (l->FrWidth > 0 && c == l->FrColor)
            return true;
        // The colour is taken to be one of the line's symbols'.
        return l->PrimDSize != 0 || l->SecDSize != 0 || l->CornerDSize != 0 || l->StartDSize != 0
               || l->EndDSize != 0;
    }
    case stAreaSym: {
        const auto* a = static_cast<const TAreaSym*>(sm);
        if (c == a->FillColor)
            return true;
        // Without hatching, HatchColor is ignored, and a structure of whatever kind makes the
        // listed colour count as used.
        if (a->HatchMode < 1)
            return a->StructMode != 0;
        return c == a->HatchColor || a->StructMode != 0;
    }
    default:
        return false;
    }
}

// Counted in the map checked, which need not be the current one yet.
uint32_t LiveObjectsOfSymbol(TKmd& kmd, int32_t sym)
{
    uint32_t n = 0;
    for (uint32_t l = 1; l <= kmd.nIndex; ++l)
        if (const TObjectIndex* e = kmd.Entry(l); e && e->IsLive() && e->Sym == sym)
            ++n;
    return n;
}

}

TColorsNotFound FindColorsNotFound(TKmd& kmd, int first, int last, bool graphicObjects)
{
    TColorsNotFound missing;
    if (!kmd.Symbols || !kmd.Colors || kmd.Symbols->SymList.Count() == 0)
        return missing;
    TColors& colors = *kmd.Colors;
    try {
        const int high = kmd.Symbols->SymList.Count() - 1;
        // The range is cut to the list: first -5 and last 999 with 200 symbols checks indices 0 to
        // 199.
        for (int i = std::max(first, 0); i <= std::min(last, high); ++i) {
            const TBaseSym* sm = kmd.Symbols->SymList.GetSym(i);
            // The clamp keeps the loop within the first 14 entries of Colors, whatever count the
            // record holds.
            const int n = std::clamp<int>(sm->nColors, 0, 14);
            for (int k = 0; k < n; ++k) {
                const int c = sm->Colors[k];
                if (!colors.ColorNumberExists(c) && SymbolUsesColor(sm, c))
                    AddColorUser(missing, c, sm->SymNum);
            }
        }
    } catch (...) {
        // What was found before the exception stays in the table, and the graphic objects are
        // still checked.
        InternalErrorMessage(QStringLiteral("CheckColorsDlg.CheckColors"), CurrentExceptionReason());
    }
    if (!graphicObjects)
        return missing;
    try {
        const int n = kmd.ObjectCount();
        for (int l = 1; l <= n; ++l) {
            TSymbolObjectEntry e;
            if (!kmd.GetObjectEntry(l, e) || (e.Status != 1 && e.Status != 2) || e.Sym != symGraphicObject)
                continue;
            // One entry per object, without merging: three graphic objects in missing colour 7
            // give {7, -2, -2, -2}.
            if (!colors.ColorNumberExists(e.Color))
                AddColorUser(missing, e.Color, symGraphicObject);
        }
    } catch (...) {
        InternalErrorMessage(QStringLiteral("CheckColorsDlg.CheckColorsInGraphicObjects"), CurrentExceptionReason());
    }
    return missing;
}

Reports::TReportTree ColorsNotFoundTree(TKmd& kmd, const TColorsNotFound& missing)
{
    Reports::TReportTree tree;
    try {
        // The entry {7, 101000, -2} becomes a root "7" at level 0 followed by two children at
        // level 1.
        for (const std::vector<int32_t>& entry : missing) {
            tree.push_back({QString::number(entry.front()), 0});
            for (size_t u = 1; u < entry.size(); ++u) {
                const int32_t user = entry[u];
                if (user == symGraphicObject) {
                    tree.push_back({QStringLiteral("1 ") + s_GraphicObjects, 1});
                    continue;
                }
                const TBaseSym* sm = nullptr;
                // A symbol that cannot be found leaves the description empty; its number and
                // object count are still shown.
                const QString description = kmd.GetSymInfo(user, sm) && sm ? sm->GetDescription() : QString();
                tree.push_back({SymToStr(user) + u' ' + description + QStringLiteral(" (")
                                    + QString::number(LiveObjectsOfSymbol(kmd, user)) + u' '
                                    + s_Objects + u')',
                                1});
            }
        }
    } catch (...) {
        InternalErrorMessage(QStringLiteral("CheckColorsDlg.UpdateColorsNotFoundTree"), CurrentExceptionReason());
    }
    return tree;
}

}
