// FillCommand.cpp — the run of Fill over the single or multiple selection.
#include "tools/FillCommand.h"

#include <exception>
#include <vector>

#include "document/Fill.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "settings/Settings.h"
#include "shell/Commands.h"
#include "shell/MenuState.h"
#include "tools/DrawTool.h"
#include "tools/EditFeedback.h"
#include "tools/EditUpdate.h"

namespace FillCommand {

namespace {

// Passed to Fill::CreateFromObject as a callback. A missing hook counts as success, otherwise the
// hook's answer is handed on.
bool Prepare()
{
    return !DrawTool::SetGraphicParameterHook || DrawTool::SetGraphicParameterHook();
}

}

void Command()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || !Fill::IsFunctionEnabled())
        return;
    try {
        // Objects appended from here on get indexes above this count, which lets the multiple
        // branch tell sources from results.
        const uint32_t oldCount = kmd->nIndex;
        std::vector<uint32_t> created;
        if (ActObjIndex != 0) {
            // Comes before GetObject and the clearing of the string, so the change is prepared
            // while the object is still untouched.
            PrepareObjectChange(ActObjIndex, 0);
            ObjectChanged = true;
            if (!kmd->GetObject(ActObjIndex, LMain, false))
                return;
            // Only the copy in LMain loses its string; the stored source object is not written
            // here.
            LMain.DatabaseString.clear();
            // A zero or negative ActHoleStart means the whole object: -1 gives 0, while 12 stays
            // 12.
            const uint32_t hole = ActHoleStart > 0 ? uint32_t(ActHoleStart) : 0;
            Fill::CreateFromObject(hole, Prepare, created);
            if (!created.empty()) {
                // The mark has to go while the old object is still the active one, before the
                // selection moves to the new objects.
                EditSys::UnmarkObject();
                ObjectIteration::SelectObjectsFromCardinalList(created);
                ActHoleStart = 0;
                for (uint32_t l : created)
                    if (kmd->GetObjectIndex(l, false))
                        EditSys::UpdateRect(MainObjectIndex.rc);
                // The selection may have changed ActObjIndex, so LMain is loaded again before the
                // mark is drawn from it.
                if (ActObjIndex != 0 && kmd->GetObject(ActObjIndex, LMain, false))
                    EditSys::MarkObject();
            }
        } else if (SelectedObjectCount > 1) {
            // The sources are listed first, because the appends and GetObject calls below would
            // disturb a running walk over the selection.
            std::vector<uint32_t> sources;
            ObjectIteration::FirstSelectedObject();
            while (ObjectIteration::NextSelectedObject())
                if (MainObjectIndex.Index <= oldCount)
                    sources.push_back(MainObjectIndex.Index);
            // Taken before the selection changes; UpdateMulti later joins it with the extent of
            // the new objects.
            EditSys::SavedSelExtent = SelectionExtent;
            // The appended objects become one step: the per-object recording is off meanwhile.
            const bool undo = Undo::UndoEnabled;
            Undo::UndoEnabled = false;
            // The batch lives only inside this block, so it has ended before the selection and the
            // undo records are made.
            try {
                // The appends' writes go out together, each index block measured once.
                TKmd::TObjectBatch batch(*kmd);
                for (uint32_t l : sources) {
                    if (!kmd->GetObject(l, LMain, false))
                        continue;
                    LMain.DatabaseString.clear();
                    // The list created grows over all sources, so one selection afterwards covers
                    // every new object.
                    Fill::CreateFromObject(0, Prepare, created);
                }
            } catch (...) {
                // Without this an exception would leave undo recording switched off for the rest
                // of the session.
                Undo::UndoEnabled = undo;
                throw;
            }
            Undo::UndoEnabled = undo;
            EditSys::UnmarkMulti();
            ObjectIteration::SelectObjectsFromCardinalList(created);
            // Recording is on again and the new objects are already selected, so SelectionExtent
            // below is their extent.
            Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
            Undo::StoreUndo(Undo::u_AppendMulti, 0, 0, 0);
            Undo::SetUndoRect(SelectionExtent);
            EditSys::UpdateMulti(RedrawBackground);
        }
        kmd->FlushWork();
        if (Undo::UndoRedoButtonsHook)
            Undo::UndoRedoButtonsHook();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Fill.Command"), QString::fromUtf8(e.what()));
    }
}

void Install()
{
    Commands::FeatureCommands()[QStringLiteral("ObjectFillMakeBorderDuplicateIdentically")] = [] { Command(); };
    auto& q = MenuState::FeatureQueries();
    // Both names answer with the same function, so the menu item and the button are enabled
    // together.
    q[QStringLiteral("Fill.IsFunctionEnabled")] = q[QStringLiteral("FillBtn")] = Fill::IsFunctionEnabled;
}

}
