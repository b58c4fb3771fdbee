// ChangeCreationDate.cpp — the creation date of the selected objects.
#include "document/ChangeCreationDate.h"

#include <exception>
#include <vector>

#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/KmdFeatures.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "symbols/SymbolSys.h"

namespace ChangeCreationDate {

// Sets one creation date on the selected objects and says when that is possible. SetCreationDate
// has a path for one object and one for several; both load the object into the global LMain,
// change it there and save it under its index. With several objects the undo step is prepared for
// the whole group first, and recording is then off during the single saves.
bool IsFunctionEnabled()
{
    TKmd* kmd = CurrentKmd;
    return MapIsOpen && kmd && !KmdFeatures::IsCoursePreview(*kmd) && !(kmd->Symbols && kmd->Symbols->SymEditor)
           && kmd->nIndex > 0;
}

void SetCreationDate(double date)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || !IsFunctionEnabled())
        return;
    try {
        if (SingleSelectedObject != 0) {
            const uint32_t l = SingleSelectedObject;
            if (!kmd->GetLMainObject(l))
                return;
            // The save is an undo step of its own: the old date comes back.
            PrepareObjectChange(l, 0);
            LMain.SetCreationDate(date);
            kmd->SaveObject(l, false, true);
        } else if (SelectedObjectCount >= 2) {
            // The indexes are gathered before the first save, as the walk runs on the shared
            // MainObjectIndex.
            std::vector<uint32_t> selected;
            ObjectIteration::FirstSelectedObject();
            while (ObjectIteration::NextSelectedObject())
                selected.push_back(MainObjectIndex.Index);
            PrepareObjectChange(0, SelectedObjectCount);
            // Turns recording back on when the block is left, also by an exception.
            struct TRecordingBack {
                ~TRecordingBack() { Undo::UndoEnabled = true; }
            } back;
            Undo::UndoEnabled = false;
            for (const uint32_t l : selected) {
                if (!kmd->GetLMainObject(l))
                    continue;
                LMain.SetCreationDate(date);
                kmd->SaveObject(l, false, false);
            }
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TChangeCreationDateDlg.Command"), QString::fromUtf8(e.what()));
    }
}

}
