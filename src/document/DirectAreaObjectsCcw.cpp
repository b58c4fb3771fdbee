// DirectAreaObjectsCcw.cpp — every chosen area normalised and saved in one pass.
#include "document/DirectAreaObjectsCcw.h"

#include <exception>
#include <vector>

#include "document/CloseAreaObjects.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "symbols/SymbolSys.h"

namespace DirectAreaObjectsCcw {

using CloseAreaObjects::SymbolChosen;

bool IsFunctionEnabled()
{
    // Enabled where closing the areas' rings is.
    return CloseAreaObjects::IsFunctionEnabled();
}

bool CanCarryOut(int32_t choice, QString& reason)
{
    // The same choices and refusals as closing the areas' rings.
    static_assert(int32_t(caSelectedSymbols) == int32_t(CloseAreaObjects::caSelectedSymbols)
                  && int32_t(caSelectedObjects) == int32_t(CloseAreaObjects::caSelectedObjects));
    return CloseAreaObjects::CanCarryOut(choice, reason);
}

// Collects the index numbers of the chosen areas first, then opens the undo step, then normalises
// and saves them one by one. An exception ends the pass and is reported; the count reached so far
// is still returned, and the closing steps after the try run either way.
uint32_t Direct(int32_t choice)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return 0;
    uint32_t done = 0;
    try {
        std::vector<uint32_t> list;
        if (choice == caSelectedObjects) {
            list = CloseAreaObjects::SelectedAreaObjects();
        } else {
            for (uint32_t l = 1; l <= kmd->nIndex; ++l) {
                const TObjectIndex* e = kmd->Entry(l);
                // The index entry alone decides here, so no object has to be read to build the
                // list.
                if (!e || e->Len == 0 || (e->Status != isNormal && e->Status != isHidden) || e->ObjType != otArea)
                    continue;
                if (choice == caSelectedSymbols && !SymbolChosen(*kmd->Symbols, e->Sym))
                    continue;
                list.push_back(l);
            }
        }
        LongWork::ShowProgressOnStatusBar(QString(), a_AreaObjectsClosed, int(kmd->nIndex), 10, false);
        Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
        LRect extent{};
        for (size_t k = 0; k < list.size(); ++k) {
            // The first rectangle is copied, not united, or the zeroed start value would count as
            // an area at the origin. With no area chosen the extent stays zero and the undo step
            // is opened all the same.
            const LRect& r = kmd->Entry(list[k])->rc;
            if (k == 0)
                extent = r;
            else
                LRectUnion(extent, r);
        }
        // The change-several step takes each area as the pass reads it.
        Undo::StoreUndoSaveMultiBegin(extent);
        {
            // The destructor runs on an exception too, so undo does not stay switched off.
            // Declared before the batch, it is destroyed after it: the batch ends first, then the
            // undo step is closed.
            struct TBack {
                ~TBack()
                {
                    Undo::StoreUndoSaveAllEnd();
                    Undo::UndoEnabled = true;
                }
            } back;
            Undo::UndoEnabled = false;
            TKmd::TObjectBatch batch(*kmd);
            for (const uint32_t l : list) {
                if (!kmd->GetObject(l, LMain, false))
                    continue;
                const bool hidden = MainObjectIndex.Status == isHidden;
                // Must come before Normalize, while LMain still holds the rings as they were.
                Undo::StoreUndoSaveAllObject(*kmd, l, LMain);
                LMain.Normalize();
                if (!kmd->SaveObject(l, true, true))
                    continue;
                ++done;
                // Saving shows an object; a hidden area stays hidden.
                if (hidden && kmd->GetObjectIndex(l, false)) {
                    MainObjectIndex.Status = isHidden;
                    kmd->SaveObjectIndex(l);
                }
                // Progress goes by index number, not by place in the list, to fit the nIndex total
                // given above: areas 20 and 480 of 500 move it to 20, then to 480.
                LongWork::Progress(int(l), int(l));
            }
        }
        if (Undo::UndoRedoButtonsHook)
            Undo::UndoRedoButtonsHook();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDirectAreaObjectsCcwDlg.Command"), QString::fromLocal8Bit(e.what()));
    }
    LongWork::CloseProgress();
    ObjectIteration::DeselectAllObjects();
    RedrawScreen();
    return done;
}

}
