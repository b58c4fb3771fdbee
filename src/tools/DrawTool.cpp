// DrawTool.cpp — start, cancel and finish of a drawn object.
#include "tools/DrawTool.h"

#include <cstdlib>

#include "coords/Scale.h"
#include "document/Check.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/ZelkObject.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "render/EditObjectFeedback.h"
#include "settings/Settings.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "tools/EditFeedback.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace DrawTool {

int32_t MarkDistance() { return Check::MarkSizeDistance() + 128; }

bool Near(const TPoint& a, const TPoint& b, int32_t tolerance)
{
    return std::abs(int64_t(a.x) - b.x) <= tolerance && std::abs(int64_t(a.y) - b.y) <= tolerance;
}

uint8_t ActiveObjectType()
{
    const TKmd* kmd = CurrentKmd;
    const int otp = kmd && kmd->Symbols ? kmd->Symbols->GetActSymOtp() : 0;
    return otp > 0 ? uint8_t(otp) : uint8_t(otLine);
}

bool StartNewObject()
{
    IsAppending = false;
    PrepareObjectChange(0, 0);
    LMain.ClearObjectHeader();
    const TKmd* kmd = CurrentKmd;
    const TBaseSym* sym = kmd && kmd->Symbols ? kmd->Symbols->ActSym : nullptr;
    if (sym)
        LMain.Init(sym->SymNum, sym->Otp, 0, 0);
    else
        LMain.Init(symGraphicObject, otLine, 0, 0);
    ObjectIteration::DeselectAllObjects();
    EditSys::UnmarkObject();
    FirstDrawIdx = 0;
    if (LMain.nItem >= MaxDrawnPoints) {
        ErrorMessage(s_MaxPoints, QString(), 1361);
        return false;
    }
    LMain.CheckSize();
    return true;
}

void CancelObject(uint32_t startCount)
{
    LMain.nItem = startCount;
    if (DraftMarked)
        EditSys::MarkDraft();
    DraftMarked = false;
    ClearHintOnStatusBar();
    FirstDrawIdx = 0;
    ObjectFinished = true;
}

uint32_t FinishNewObject()
{
    // F1
    if (DraftMarked)
        EditSys::MarkDraft();
    DraftMarked = false;
    // F2: a direction given after the last vertex is no coordinate of the object.
    if (LMain.nItem > 0 && (LMain.Poly[LMain.nItem - 1].x & Bez1Flag))
        --LMain.nItem;
    // F3
    ClearHintOnStatusBar();
    // F4 joins and F7 closes areas once those editing services exist.
    const uint8_t otp = LMain.Otp;
    // F6: a line text carries an empty text.
    if (otp == otLineText) {
        LMain.CheckSize();
        LMain.Poly[LMain.nItem] = TPoint{0, 0};
        LMain.nText = 1;
    }
    uint32_t stored = 0;
    TKmd* kmd = CurrentKmd;
    // F8: an area needs three coordinates, a line two.
    const bool enough = (LMain.nItem > 1 && otp != otArea) || LMain.nItem > 2;
    // F9
    if (kmd && enough && kmd->AppendObject(0, 0, 1, true, true)) {
        stored = MainObjectIndex.Index;
        // F10
        ObjectIteration::SelectSingleObject(stored);
        ActObjIndex = stored;
        if (kmd->Symbols)
            kmd->Symbols->EditSym = kmd->Symbols->ActSym;
        if (RedrawBackground) {
            EditSys::UpdateRect(MainObjectIndex.rc);
        } else {
            // The object paints with its own painter: the XOR surface lets go of the image first.
            Work::ReleaseEditDC();
            Redraw::DrawEditObject();
        }
        EditSys::MarkObject();
        ActHoleStart = 0;
        // F11: the course-object check accepts until course setting draws here.
        // F12
        kmd->FlushWork();
        if (Work::UpdateToolBarHook)
            Work::UpdateToolBarHook();
    } else {
        ActObjIndex = 0;
    }
    if (otp == otLineText)
        LMain.nText = 0;
    if (Undo::UndoRedoButtonsHook)
        Undo::UndoRedoButtonsHook();
    FirstDrawIdx = 0;
    ObjectFinished = true;
    return stored;
}

}
