// CloseAreaObjects.cpp — open rings of area objects closed.
#include "document/CloseAreaObjects.h"

#include <vector>

#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/KmdFeatures.h"
#include "document/LongWork.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "document/ZelkObjectTools.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "settings/Settings.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

namespace CloseAreaObjects {

bool SymbolChosen(const TSymbols& s, int32_t sym)
{
    // A SymIndex of 0 or more settles it alone: the Selected flags are then ignored, and a null
    // ActSym means that no symbol is chosen.
    if (s.SymIndex >= 0)
        return s.ActSym && s.ActSym->SymNum == sym;
    for (int i = 0; i < s.SymList.Count(); ++i)
        if (s.SymList.GetSym(i)->Selected && s.SymList.GetSym(i)->SymNum == sym)
            return true;
    return false;
}

std::vector<uint32_t> SelectedAreaObjects()
{
    // The walk moves the global MainObjectIndex, so type and index are read right after each step.
    // Collecting the numbers first lets the caller change the selection afterwards.
    std::vector<uint32_t> list;
    ObjectIteration::FirstSelectedObject();
    while (ObjectIteration::NextSelectedObject())
        if (MainObjectIndex.ObjType == otArea)
            list.push_back(MainObjectIndex.Index);
    return list;
}

bool IsFunctionEnabled()
{
    TKmd* kmd = CurrentKmd;
    return MapIsOpen && kmd && !KmdFeatures::IsCoursePreview(*kmd) && !(kmd->Symbols && kmd->Symbols->SymEditor)
           && kmd->nIndex > 0;
}

bool CanCarryOut(int32_t choice, QString& reason)
{
    reason.clear();
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return false;
    // The same rule as in SymbolChosen: with an active symbol only that one counts, otherwise one
    // selected area symbol is enough.
    if (choice == caSelectedSymbols) {
        const TSymbols& s = *kmd->Symbols;
        bool ok = false;
        if (s.SymIndex >= 0)
            ok = s.ActSym && s.ActSym->Otp == stAreaSym;
        else
            for (int i = 0; i < s.SymList.Count() && !ok; ++i)
                ok = s.SymList.GetSym(i)->Selected && s.SymList.GetSym(i)->Otp == stAreaSym;
        if (!ok)
            reason = s_NoAreaSymbolIsSelected;
        return ok;
    }
    if (choice == caSelectedObjects) {
        bool ok = false;
        ObjectIteration::FirstSelectedObject();
        while (!ok && ObjectIteration::NextSelectedObject())
            ok = MainObjectIndex.ObjType == otArea;
        if (!ok)
            reason = s_NoAreaObjectIsSelected;
        return ok;
    }
    return true;
}

// Works in two passes: the object numbers are collected first, then the objects are loaded, closed
// and saved by number. An exception is reported, and the count reached so far is still returned
// after the clean-up.
uint32_t CloseChosen(int32_t choice)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return 0;
    uint32_t visited = 0;
    try {
        std::vector<uint32_t> list;
        if (choice == caSelectedObjects) {
            list = SelectedAreaObjects();
        } else {
            for (uint32_t l = 1; l <= kmd->nIndex; ++l) {
                if (!kmd->GetObjectIndex(l, false) || MainObjectIndex.ObjType != otArea)
                    continue;
                if (choice == caSelectedSymbols && !SymbolChosen(*kmd->Symbols, MainObjectIndex.Sym))
                    continue;
                list.push_back(l);
            }
        }
        // No area to close: no undo step that would undo nothing.
        if (list.empty())
            return 0;
        // The scale is the number of objects in the map because Progress is given object numbers:
        // among 1000 objects, number 900 is reported as 900 even if it is only the second area.
        LongWork::ShowProgressOnStatusBar(QString(), a_AreaObjectsClosed, int(kmd->nIndex), 10, false);
        Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
        // The change-several step records the objects it is told of: the selection.
        ObjectIteration::SelectObjectsFromList(list);
        Undo::StoreUndo(Undo::u_SaveMulti, 0, 0, 0);
        {
            // The destructor turns undo on again even when closing throws. undoBack is declared
            // before batch and so destroyed after it: the batch still ends with undo off.
            struct TUndoBack {
                ~TUndoBack() { Undo::UndoEnabled = true; }
            } undoBack;
            Undo::UndoEnabled = false;
            TKmd::TObjectBatch batch(*kmd);
            for (const uint32_t l : list) {
                if (!kmd->GetObject(l, LMain, false))
                    continue;
                CloseAreaObject(LMain);
                kmd->SaveObject(l, true, true);
                // Counts an area whose ring was closed already as well; one that cannot be loaded
                // is left out.
                ++visited;
                LongWork::Progress(int(l), int(l));
            }
        }
        if (Undo::UndoRedoButtonsHook)
            Undo::UndoRedoButtonsHook();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCloseAreaObjectsDlg.Command"), QString::fromLocal8Bit(e.what()));
    }
    // Reached after an exception too, but not on the return for an empty list, which leaves the
    // selection as it was.
    LongWork::CloseProgress();
    ObjectIteration::DeselectAllObjects();
    RedrawScreen();
    return visited;
}

void CloseAreasObjectsWhenDrawing()
{
    try {
        // The :: picks the global preference; without it the name would mean this function.
        if (::CloseAreasObjectsWhenDrawing && LMain.Otp == otArea && LMain.nItem > 2)
            CloseAreaObject(LMain);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TCloseAreaObjectsDlg.CloseAreasObjectsWhenDrawing"),
                             QString::fromLocal8Bit(e.what()));
    }
}

}
