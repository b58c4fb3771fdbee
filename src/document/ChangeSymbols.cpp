// ChangeSymbols.cpp — the run of Change Symbol over all objects.
#include "document/ChangeSymbols.h"

#include <exception>

#include "document/ChangeSymbolSelectedObjects.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "symbols/Config.h"

namespace ChangeSymbols {

namespace {

// Gives another symbol to the objects of one symbol, or to the unsymbolized objects of one import
// layer. Run picks candidates from the index entry alone, loads the fitting ones into LMain and
// leaves the conversion to ChangeSymbolSelectedObjects. Command wraps Run in an undo action: it
// opens the copy-all step, has Run add each object before changing it, and closes the step at the
// end. ChangeSymbols runs the same loop without storing copies.
bool IsUnsymbolized(int32_t sym) { return sym == -1 || sym == symImageObject || sym == symLayoutObject; }

// Closes the progress and clears the selection on every exit.
struct TRunEnd {
    ~TRunEnd()
    {
        LongWork::CloseProgress();
        ObjectIteration::DeselectAllObjects();
        UserAbort = false;
    }
};

TResult Run(const TChangeSymbolsParameter& p, bool recordUndo)
{
    TResult r;
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return r;
    TRunEnd end;
    // Read once, so entries added during the run are not visited.
    const uint32_t n = kmd->nIndex;
    LongWork::ShowProgressOnStatusBar(s_CheckingObj, s_ObjectsChanged, int(n), 1000, true);
    try {
        // The import layers are numbered by name: the objects carry the number.
        const int32_t layer = GetImpLayerNumber(p.FromImportedLayer, false);
        const bool bySymbol = p.FromSymbolNumber != 0;
        const TBaseSym* target = nullptr;
        // Without a target symbol nothing is touched. This early return, like the next one, still
        // passes through TRunEnd, so the progress closes and the selection is cleared.
        if (!kmd->GetSymInfo(p.ToSymbolNumber, target) || !target)
            return r;
        if (!bySymbol && layer <= 0)
            return r;
        UserAbort = false;
        // The saves reach the work file in few large writes.
        TKmd::TObjectBatch batch(*kmd);
        for (uint32_t j = 1; j <= n && !UserAbort; ++j) {
            if (!kmd->GetObjectIndex(j, false) || !MainObjectIndex.IsLive())
                continue;
            const bool candidate = bySymbol ? MainObjectIndex.Sym == p.FromSymbolNumber
                                            : IsUnsymbolized(MainObjectIndex.Sym) && MainObjectIndex.ImpLayer == layer;
            if (candidate && ChangeSymbolSelectedObjects::IsChangeAllowed(MainObjectIndex.ObjType, target->Otp)
                && kmd->GetObject(j, LMain, false)) {
                // Has to come before ChangeMain, which alters LMain in place; afterwards the old
                // state would be gone.
                if (recordUndo)
                    Undo::StoreUndoSaveAllObject(*kmd, j, LMain);
                if (ChangeSymbolSelectedObjects::ChangeMain(LMain, *target) && kmd->SaveObject(j, true, true))
                    ++r.Changed;
            }
            if (j % 100 == 0) {
                LongWork::Progress(int(r.Changed), int(j));
                LongWork::TestAbort();
            }
        }
        // Copied here because TRunEnd resets UserAbort when the function is left.
        r.Aborted = UserAbort;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("ChangeSymbols"), QString::fromUtf8(e.what()));
    }
    return r;
}

}

TResult ChangeSymbols(const TChangeSymbolsParameter& p) { return Run(p, false); }

TResult Command(const TChangeSymbolsParameter& p)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return {};
    Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
    // The copy-all step holds the objects the run changes, taken as it reads them.
    Undo::StoreUndoSaveAllBegin();
    // Closes the copy-all step first and only then turns recording on again, also when the run
    // throws.
    struct TRecordingBack {
        ~TRecordingBack()
        {
            Undo::StoreUndoSaveAllEnd();
            Undo::UndoEnabled = true;
        }
    } back;
    // From here the saves in Run record no steps of their own; the copies in the copy-all step
    // stand in for them.
    Undo::UndoEnabled = false;
    TResult r;
    try {
        r = Run(p, true);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Command"), QString::fromUtf8(e.what()));
    }
    return r;
}

}
