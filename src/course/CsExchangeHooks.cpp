/*
 * Fills the function hooks through which the KML export and the map import reach the course
 * setting. The KML hooks work on the map passed in and do nothing or answer false when it has no
 * course setting; their answers compare with its SymbolNumbers, which Refresh sets up anew. The
 * import hook takes the object from LMain and changes the active symbol of the destination map.
 */
#include "course/CsExchangeHooks.h"

#include "course/Cs.h"
#include "course/CsObject.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "exchange/ExpKml.h"
#include "exchange/ImpZelkMap.h"
#include "foundation/StringX.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "symbols/Symbols.h"

void InstallCsExchangeHooks()
{
    ExpKml::TCourseSymbolHooks& kml = ExpKml::CourseSymbolHooks;
    kml.Refresh = [](TKmd& kmd) {
        if (kmd.Cs)
            kmd.Cs->InitIsomSymbolNumbers();
    };
    kml.IsCourseSymbol = [](const TKmd& kmd, int32_t sym) {
        if (!kmd.Cs)
            return false;
        const TSymbolNumbers& n = kmd.Cs->SymbolNumbers;
        return sym >= n.Start && sym <= n.LastCourseSettingSymbol;
    };
    kml.IsRestrictedArea = [](const TKmd& kmd, int32_t sym) {
        if (!kmd.Cs)
            return false;
        const TSymbolNumbers& n = kmd.Cs->SymbolNumbers;
        // A number of 0 means that the set has no such symbol; without the tests symbol 0 would
        // count as restricted.
        return (n.OutOfBoundsArea != 0 && sym == n.OutOfBoundsArea) || (n.DangerousArea != 0 && sym == n.DangerousArea);
    };
    // The imported object is taken as drawn with its symbol made the active one.
    ImpZelkMap::FeatureHooks.CourseObjectImported = [](TKmd& dest) {
        TSymbols& sy = *dest.Symbols;
        const int k = sy.SymList.GetSymbolIndexBySymbolNumber(LMain.Sym);
        if (k < 0)
            return;
        sy.SymIndex = k;
        sy.ActSym = sy.SymList.GetSym(k);
        sy.SymList.SelectOneSymbol(k);
        const int32_t a = GetIntField(LMain.ObjectString, QLatin1Char('a'), 0);
        // The code less one is stored: an imported 45 leaves 44. Codes below 1 change nothing.
        if (sy.ActSym->CsObjType == 1 && a >= 1)
            dest.Cs->LastUsedControlCode = a - 1;
        CsObject::CheckAndAddCsObjectCommand(false);
    };
}
