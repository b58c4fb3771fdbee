// SelectByProperties.cpp — property tests and the selection pass.
#include "document/SelectByProperties.h"

#include <exception>

#include "coords/ScaleAndCooSystemSys.h"
#include "document/BySymbol.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/KmdFeatures.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/Selection.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "platform/PlatformAbort.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

using namespace ObjectIteration;

namespace SelectByProperties {

namespace {

// Equality is exact, without a tolerance, which matters for computed lengths and areas. An unknown
// operator matches nothing.
bool Compare(double x, int op, double v)
{
    switch (op) {
    case opEqual: return x == v;
    case opLess: return x < v;
    case opGreater: return x > v;
    case opLessEqual: return x <= v;
    case opGreaterEqual: return x >= v;
    case opNotEqual: return x != v;
    default: return false;
    }
}

bool IsText(const TZelkObject& o) { return o.Otp == otUnformattedText || o.Otp == otFormattedText; }

// Decides from the index entry and its symbol, so objects of other classes are turned down without
// being loaded.
bool ModeTakes(TKmd& kmd, const TObjectIndex& e, TSelectFromMode mode, int32_t layer)
{
    switch (mode) {
    case smAllObjects: return true;
    case smObjectsWithSelectedSymbol: {
        const TBaseSym* record = nullptr;
        return e.Sym >= 0 && kmd.GetSymInfo(e.Sym, record) && record && record->Selected;
    }
    // A layer number of 0 or below takes nothing; without this test, objects whose ImpLayer is 0
    // would match it.
    case smObjectsWithSelectedLayer: return layer > 0 && e.ImpLayer == layer;
    case smUnsymbolizedObjects: return e.Sym == -1;
    case smGraphicObjects: return e.Sym == symGraphicObject;
    case smImageObjects: return e.Sym == symImageObject;
    }
    return false;
}

}

bool IsFunctionEnabled()
{
    const TKmd* kmd = CurrentKmd;
    return MapIsOpen && kmd && !KmdFeatures::IsCoursePreview(*kmd) && !(kmd->Symbols && kmd->Symbols->SymEditor)
        && !kmd->EditLayout && kmd->nIndex > 0;
}

bool Matches(const TZelkObject& o, double mapScale, int property, int op, double value)
{
    double x = 0;
    switch (property) {
    case pVertices:
        if (IsText(o))
            return false;
        x = o.nItem;
        break;
    case pElevation:
        if (IsText(o))
            return false;
        x = o.GetHeightMeter();
        break;
    case pLength:
        if (o.Otp != otLine && o.Otp != otLineText)
            return false;
        // At map scale 10000 a line length of 2500 becomes 2500 * 10000 / 100000 = 250, the number
        // compared with the value.
        x = o.GetLineLength() * mapScale / 100000;
        break;
    case pArea:
        if (o.Otp != otArea)
            return false;
        // Both the scale and the divisor are squared for an area: at scale 10000 a size of 1000000
        // becomes 10000.
        x = o.GetAreaSize() * mapScale * mapScale / 10000000000.0;
        break;
    case pObjectType:
        // Type codes have no meaningful order, so the operators for less and greater match
        // nothing.
        if (op != opEqual && op != opNotEqual)
            return false;
        x = o.Otp;
        break;
    default:
        return false;
    }
    return Compare(x, op, value);
}

// Marks are removed and the old selection dropped before the pass starts. Each object tested is
// loaded into LMain, which therefore doesn't keep its former content. Escape ends the pass early,
// but the objects selected up to then stay selected and are counted in the result.
uint32_t SelectObjects(const TQuery& q)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return 0;
    const Selection::TSelectionHooks& hooks = Selection::Hooks();
    UserAbort = false;
    Selection::BusyCursor(true);
    try {
        if (EditSys::ObjectMarked)
            EditSys::UnmarkObject();
        if (EditSys::MultiMarked)
            EditSys::UnmarkMulti();
        DeselectAllObjects();
        // This has to run before the loop, because ModeTakes reads the Selected flag of the
        // symbols.
        if (q.Mode == smObjectsWithSelectedSymbol)
            BySymbol::SelectActiveSymbolOnly(*kmd);
        const int32_t layer = q.Mode == smObjectsWithSelectedLayer ? GetImpLayerNumber(q.LayerName, false) : 0;
        // Without a scale object the scale is 0, so lengths and areas all compare as 0.
        const double scale = kmd->ScaleCs ? kmd->ScaleCs->MapScale : 0;
        Platform::TUserAbortWatch watch(UserAbort, Platform::TAbortKeys::EscapeOnly);
        for (uint32_t l = 1; l <= kmd->nIndex; ++l) {
            const TObjectIndex* e = kmd->Entry(l);
            if (e && e->IsLive() && !e->IsPreviewObject() && e->Sym != symLayoutObject) {
                const TBaseSym* record = nullptr;
                // The tests run from cheap to costly, and the object is loaded only once its entry
                // has passed. Sym -1 has no symbol to look up and skips GetSymInfo; other objects
                // whose symbol isn't found are left out.
                if ((e->Sym == -1 || kmd->GetSymInfo(e->Sym, record)) && ModeTakes(*kmd, *e, q.Mode, layer)
                    && kmd->GetObject(l, LMain, false) && Matches(LMain, scale, q.Property, q.Operator, q.Value))
                    ToggleObjectSelection(l);
            }
            // The watch sees arrived input cheaply; looking at every entry keeps Escape prompt.
            if ((l & 0xFF) == 0) {
                // Input is polled at entries 256, 512 and so on, so Escape takes effect at the
                // next multiple of 256.
                Platform::TUserAbortWatch::Poll();
                if (UserAbort)
                    break;
            }
        }
        Selection::EndSearch(*kmd);
        if (hooks.UpdateToolBar)
            hooks.UpdateToolBar();
        // The information hook runs for a single object or for up to 1999 of them.
        if ((SingleSelectedObject != 0 || (SelectedObjectCount >= 1 && SelectedObjectCount < MaxInformationObjects))
            && hooks.ObjectInformation)
            hooks.ObjectInformation();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SelectByPropertiesDlg.SelectBtnClick"), QString::fromUtf8(e.what()));
    }
    Selection::BusyCursor(false);
    if (hooks.FocusWorkWindow)
        hooks.FocusWorkWindow();
    Selection::ShowSelectedCountHint();
    return SelectedObjectCount;
}

}
