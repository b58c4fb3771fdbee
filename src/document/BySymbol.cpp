// BySymbol.cpp — the classes of objects and their selection.
#include "document/BySymbol.h"

#include <exception>

#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/KmdFeatures.h"
#include "document/ObjectIteration.h"
#include "document/Selection.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "platform/PlatformAbort.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

using namespace ObjectIteration;

namespace BySymbol {

namespace {

// Decides when selecting by symbol is offered, and replaces the selection by the live index
// entries of one class. SelectObjects clears the old selection, walks the index from 1 to nIndex,
// asks IsInClass about each live entry and toggles the matches on. Escape empties the selection
// again, while a completed run goes on to edit mode; in both cases the find state is then brought
// in line with the active symbol. The document, the selection and UserAbort are shared globals.
bool BaseEnabled(const TKmd*& kmd)
{
    kmd = CurrentKmd;
    return MapIsOpen && kmd && !KmdFeatures::IsCoursePreview(*kmd) && !(kmd->Symbols && kmd->Symbols->SymEditor)
        && !kmd->EditLayout && kmd->nIndex > 0;
}

bool SymbolSelected(TKmd& kmd, int32_t sym)
{
    const TBaseSym* record = nullptr;
    return sym >= 0 && kmd.GetSymInfo(sym, record) && record && record->Selected;
}

}

bool IsFunctionSelectObjectsBySymbolEnabled()
{
    const TKmd* kmd = nullptr;
    return BaseEnabled(kmd) && kmd->Symbols->SymList.IsNotEmpty();
}

bool IsFunctionSelectObjectsBySymbolNumberEnabled()
{
    const TKmd* kmd = nullptr;
    return BaseEnabled(kmd);
}

// The caller checks that the entry is live; only the class is judged here. In the layer class an
// entry needs symbol -1 or symImageObject, and a layer of 0 or less matches nothing.
bool IsInClass(TKmd& kmd, const TObjectIndex& e, int selectClass, int32_t layer)
{
    const TBaseSym* record = nullptr;
    switch (selectClass) {
    case scSelectedSymbols:
        return !e.IsPreviewObject() && SymbolSelected(kmd, e.Sym);
    case scObjectsInLayer:
        return layer > 0 && (e.Sym == -1 || e.Sym == symImageObject) && e.ImpLayer == layer;
    case scUnsymbolized:
        return e.Sym == -1;
    case scUnknownSymbol:
        return e.HasUnknownSymbol();
    case scInvalidSymbolType:
        return e.HasInvalidSymbolType();
    case scGraphic:
        return e.Sym == symGraphicObject && kmd.GetSymInfo(e.Sym, record);
    case scImage:
        return e.Sym == symImageObject && kmd.GetSymInfo(e.Sym, record);
    default:
        return false;
    }
}

void SelectActiveSymbolOnly(TKmd& kmd)
{
    if (kmd.Symbols && kmd.Symbols->IsOneSymbolSelected())
        kmd.Symbols->SymList.SelectOneSymbol(kmd.Symbols->SymIndex);
}

// The remembered number moves in steps. From 0 with symbol 101000 active it becomes 101000; a call
// with 102000 active then sets it back to 0, and only the call after that stores 102000. While
// both numbers agree, FindObjectIndex is kept.
void UpdateFindState(TKmd& kmd)
{
    TSymbols& s = *kmd.Symbols;
    if (!s.IsOneSymbolSelected() || !s.ActSym) {
        kmd.FindObjectIndex = 0;
        kmd.FindLastSymbolNumber = 0;
    } else if (kmd.FindLastSymbolNumber == 0) {
        kmd.FindObjectIndex = 0;
        kmd.FindLastSymbolNumber = s.ActSym->SymNum;
    } else if (kmd.FindLastSymbolNumber != s.ActSym->SymNum) {
        kmd.FindObjectIndex = 0;
        kmd.FindLastSymbolNumber = 0;
    }
}

uint32_t SelectObjects(int selectClass, const QString& layerName)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return 0;
    UserAbort = false;
    Selection::BusyCursor(true);
    try {
        // Has to come before the loop: ToggleObjectSelection flips an object's state, so one that
        // was still selected would drop out.
        DeselectAllObjects();
        SelectActiveSymbolOnly(*kmd);
        if (selectClass < scSelectedSymbols || selectClass > scImage) {
            FormInternalErrorMessage(QStringLiteral("TBySymbolDlg"),
                                     QStringLiteral("SelectBySymbol: unexpected SelectGrp.Itemindex"));
        } else {
            const int32_t layer = selectClass == scObjectsInLayer ? GetImpLayerNumber(layerName, false) : 0;
            Platform::TUserAbortWatch watch(UserAbort, Platform::TAbortKeys::EscapeOnly);
            for (uint32_t l = 1; l <= kmd->nIndex; ++l) {
                const TObjectIndex* e = kmd->Entry(l);
                if (e && e->IsLive() && IsInClass(*kmd, *e, selectClass, layer)) {
                    ToggleObjectSelection(l);
                    const TBaseSym* record = nullptr;
                    if (kmd->GetSymInfo(e->Sym, record))
                        kmd->Symbols->EditSym = const_cast<TBaseSym*>(record);
                }
                // Escape is looked for once per 1000 entries, so a run can go on for up to 999
                // more entries before it stops.
                if (l % 1000 == 0) {
                    Platform::TUserAbortWatch::Poll();
                    if (UserAbort)
                        break;
                }
            }
        }
        // A run that was broken off leaves nothing selected rather than the part found so far.
        if (UserAbort)
            DeselectAllObjects();
        else
            Selection::EnterEditMode();
        UpdateFindState(*kmd);
    } catch (const std::exception& e) {
        FormInternalErrorMessage(QStringLiteral("TBySymbolDlg"), QStringLiteral("SelectObjectsBySymbol"),
                                 QString::fromUtf8(e.what()));
    }
    // Stands after the catch, so that the normal cursor comes back after an exception too.
    Selection::BusyCursor(false);
    Selection::ShowSelectedCountHint();
    return SelectedObjectCount;
}

}
