// AlignObjects.cpp — lining up and spreading the selected objects.
#include "tools/AlignObjects.h"

#include <algorithm>
#include <exception>
#include <vector>
#include <QApplication>

#include "shell/Commands.h"
#include "shell/MenuState.h"
#include "course/Cs.h"
#include "course/ui/CsBoxDlg.h"
#include "document/Check.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/ObjectTransform.h"
#include "document/Undo.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "tools/DrawTool.h"
#include "tools/EditFeedback.h"
#include "tools/EditUpdate.h"
#include "tools/SelectionChange.h"

namespace AlignObjects {

namespace {

// Lines up the selected objects on the first one or spreads them between the outermost centres.
// Both commands list the selected indexes, open a TRun and an object batch, then load each object
// into the global LMain, shift it along one axis and store it with TRun::Save. Save widens
// EditSys::MultiExtent, from which the TRun destructor sets the undo rectangle and refreshes the
// selection. Enabled guards the commands as well as their menu state.
bool Enabled()
{
    TKmd* kmd = CurrentKmd;
    if (!MapIsOpen || !kmd)
        return false;
    // Course setting alone does not block the commands; a preview does, and so does a selected
    // temporary object during course setting.
    if (kmd->Cs && (kmd->Cs->IsPreview || (kmd->Cs->IsCourseSetting && kmd->Cs->IsTemporaryObjectSelected())))
        return false;
    return SelectedObjectCount > 1;
}

// The bracket of one command: one undo step for the selection, recording
// per object off, the marks off; all back at every exit, the cursor too.
class TRun {
public:
    TRun()
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Kept before the marks are removed, then used as the starting value of MultiExtent, so
        // that the extent covers the old positions as well as the new ones that Save adds.
        Before = SelectionExtent;
        // The undo step for the whole selection has to be prepared while recording is still on;
        // the next line switches it off for the single saves.
        PrepareObjectChange(0, SelectedObjectCount);
        Undo::UndoEnabled = false;
        EditSys::UnmarkMulti();
        EditSys::SavedSelExtent = Before;
        EditSys::MultiExtent = Before;
    }
    ~TRun()
    {
        // Stands outside the try block so that recording is on again even if a later step throws.
        Undo::UndoEnabled = true;
        // An exception leaving a destructor would end the program, so it is reported here, and the
        // cursor is still restored afterwards.
        try {
            Undo::SetUndoRect(EditSys::MultiExtent);
            SelectionExtent = EditSys::MultiExtent;
            Check::GetSelectionExtent();
            EditSys::MarkMulti();
            EditSys::UpdateMulti(true);
            if (TCs* cs = CurrentKmd ? CurrentKmd->Cs.get() : nullptr; cs && cs->IsCourseSetting)
                if (TCsBoxDlg* box = CsBoxDlg())
                    box->UpdateCourseLengthAndClimb(0);
            if (Undo::UndoRedoButtonsHook)
                Undo::UndoRedoButtonsHook();
        } catch (const std::exception& e) {
            InternalErrorMessage(QStringLiteral("AlignObjects.AlignObjectsClose"), ExceptionText(e));
        }
        QApplication::restoreOverrideCursor();
    }
    // Stores the shifted LMain as object l.
    void Save(TKmd& kmd, uint32_t l)
    {
        // An object that could not be stored neither informs the course nor widens the extent.
        if (!kmd.SaveObject(l, true, true))
            return;
        if (kmd.Cs)
            kmd.Cs->CsObjectEdited(l);
        LRectUnion(EditSys::MultiExtent, MainObjectIndex.rc);
    }

private:
    LRect Before{};
};

}

bool IsAlignEnabled() { return Enabled(); }
bool IsDistributeEnabled() { return Enabled(); }

// With vertical set, the y of the first point counts and centred has no effect. Otherwise the x of
// the first point is compared, or with centred the x of the extent's centre.
void AlignSelectedObjects(bool vertical, bool centred)
{
    try {
        TKmd* kmd = CurrentKmd;
        if (!kmd || !Enabled())
            return;
        const std::vector<uint32_t> list = SelectionChange::SelectedIndexes();
        TRun run;
        // Declared after run and therefore destroyed before it: the batch has ended when TRun's
        // destructor refreshes the selection.
        TKmd::TObjectBatch batch(*kmd);
        int32_t reference = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            if (!kmd->GetObject(list[i], LMain, false) || LMain.nItem == 0)
                continue;
            const TPoint centre = LMain.GetCentroidFromCoordinatesExtent();
            const int32_t own = vertical ? LMain.Poly[0].y : centred ? centre.x : LMain.Poly[0].x;
            // The first object only supplies the reference; it is neither moved nor saved.
            if (i == 0) {
                reference = own;
                continue;
            }
            // With a reference of 1000 and an own value of 1300, d is -300. The subtraction runs
            // in 64 bits so that far apart coordinates do not overflow in it.
            const int32_t d = int32_t(int64_t(reference) - own);
            LMain.Shift(vertical ? 0 : d, vertical ? d : 0, false);
            run.Save(*kmd, list[i]);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("AlignObjects.AlignSelectedObjects"), ExceptionText(e));
    }
}

void DistributeObjectsEquidistant(bool vertical)
{
    try {
        TKmd* kmd = CurrentKmd;
        if (!kmd || !Enabled())
            return;
        const std::vector<uint32_t> all = SelectionChange::SelectedIndexes();
        std::vector<uint32_t> list;
        std::vector<int32_t> centres;
        // This pass only measures. Skipped objects enter neither vector, so list and centres stay
        // parallel and one index serves both.
        for (const uint32_t l : all) {
            if (!kmd->GetObject(l, LMain, false) || LMain.nItem == 0)
                continue;
            const TPoint c = LMain.GetCentroidFromCoordinatesExtent();
            list.push_back(l);
            centres.push_back(vertical ? c.y : c.x);
        }
        // Tested before TRun is created, so that nothing is prepared for undo when fewer than two
        // usable objects remain.
        if (list.size() < 2)
            return;
        const int32_t low = *std::min_element(centres.begin(), centres.end());
        const int32_t high = *std::max_element(centres.begin(), centres.end());
        const std::vector<uint32_t> order = ObjectTransform::DistributeOrder(centres);
        TRun run;
        TKmd::TObjectBatch batch(*kmd);
        const uint32_t n = uint32_t(order.size());
        for (uint32_t i = 0; i < n; ++i) {
            // i is the place in the row, k the object's position in list and centres.
            const uint32_t k = order[i];
            const int32_t d = int32_t(int64_t(ObjectTransform::DistributeTarget(i, n, low, high)) - centres[k]);
            // LMain still holds whichever object was loaded last, so each one must be loaded again
            // before it is shifted.
            if (!kmd->GetObject(list[k], LMain, false))
                continue;
            LMain.Shift(vertical ? 0 : d, vertical ? d : 0, false);
            run.Save(*kmd, list[k]);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("AlignObjects.DistributeObjectsEquidistant"), ExceptionText(e));
    }
}

void Install()
{
    auto& c = Commands::FeatureCommands();
    // The first argument is vertical, the second centred.
    c[QStringLiteral("ObjectAlignObjectsHorizontalCoordinate")] = [] { AlignSelectedObjects(false, false); };
    c[QStringLiteral("ObjectAlignObjectsHorizontalCoordinateCentered")] = [] { AlignSelectedObjects(false, true); };
    c[QStringLiteral("ObjectAlignObjectsVerticalCoordinate")] = [] { AlignSelectedObjects(true, false); };
    c[QStringLiteral("ObjectDistributeObjectsHorizontalCoordinate")] = [] { DistributeObjectsEquidistant(false); };
    c[QStringLiteral("ObjectDistributeObjectsVerticalCoordinate")] = [] { DistributeObjectsEquidistant(true); };
    auto& q = MenuState::FeatureQueries();
    // The menu asks the same test that the commands repeat when they run.
    q[QStringLiteral("AlignObjects.IsAlignEnabled")] = IsAlignEnabled;
    q[QStringLiteral("AlignObjects.IsDistributeEnabled")] = IsDistributeEnabled;
}

}
