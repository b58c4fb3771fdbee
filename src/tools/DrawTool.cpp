// DrawTool.cpp — start, cancel and finish of a drawn object.
#include "tools/DrawTool.h"

#include <cmath>
#include <cstdlib>

#include "shell/ShellWindow.h"

#include "coords/Scale.h"
#include "document/Check.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/WorkState.h"
#include "document/Undo.h"
#include "document/ZelkObject.h"
#include "document/ZelkObjectTools.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "render/EditObjectFeedback.h"
#include "settings/Settings.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "tools/DrawServices.h"
#include "tools/EditFeedback.h"
#include "tools/WrText.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace DrawTool {

int32_t MarkDistance() { return Check::MarkSizeDistance() + 128; }

// Scales with DpiScale when that is set, for example 16 at 1.5 gives 24. Otherwise only the sizes
// the main window keeps ready are scaled; any other size comes back unchanged.
int32_t DpiAwarePx(int32_t n)
{
    if (DpiScale > 0)
        return int32_t(std::lround(n * DpiScale));
    const TShellWindow* fm = ShellWindow();
    if (!fm)
        return n;
    switch (n) {
    case 2: return fm->DpiAwarePx2;
    case 3: return fm->DpiAwarePx3;
    case 10: return fm->DpiAwarePx10;
    case 16: return fm->DpiAwarePx16;
    default: return n;
    }
}

// Tests a square, not a circle: with tolerance 10 an offset of 10 in both x and y is still near.
// The 64-bit difference keeps points far apart from overflowing.
bool Near(const TPoint& a, const TPoint& b, int32_t tolerance)
{
    return std::abs(int64_t(a.x) - b.x) <= tolerance && std::abs(int64_t(a.y) - b.y) <= tolerance;
}

void SetGraphicParameter()
{
    const TKmd* kmd = CurrentKmd;
    if (kmd && kmd->Symbols && kmd->Symbols->SymEditor && SetGraphicParameterHook)
        SetGraphicParameterHook();
}

// Without a symbol, or with one that gives no object type, drawing counts as a line.
uint8_t ActiveObjectType()
{
    const TKmd* kmd = CurrentKmd;
    const int otp = kmd && kmd->Symbols ? kmd->Symbols->GetActSymOtp() : 0;
    return otp > 0 ? uint8_t(otp) : uint8_t(otLine);
}

namespace {

// The undo step is opened before LMain is cleared. The object starts with no coordinates; the
// drawing tool adds them.
void NewObjectHeader()
{
    PrepareObjectChange(0, 0);
    LMain.ClearObjectHeader();
    const TKmd* kmd = CurrentKmd;
    const TBaseSym* sym = kmd && kmd->Symbols ? kmd->Symbols->ActSym : nullptr;
    if (sym)
        LMain.Init(sym->SymNum, sym->Otp, 0, 0);
    else
        LMain.Init(symGraphicObject, otLine, 0, 0);
    SetGraphicParameter();
    if (LMain.Sym == symLayoutObject && kmd && kmd->EditLayout && LayoutElementPropertiesHook)
        LayoutElementPropertiesHook(LMain);
    ObjectIteration::DeselectAllObjects();
    EditSys::UnmarkObject();
}

// The start began a new object, and with it an undo step of its own.
bool NewObjectStarted = false;

// A new object given up or too short to store: its bare undo begin goes,
// so Undo offers nothing that was not done.
void WithdrawNewObject()
{
    // Cancel comes here for every purpose; the flag keeps it from withdrawing the step of an
    // existing object that is being cut or reshaped.
    if (NewObjectStarted)
        Undo::WithdrawEmptyAction();
    NewObjectStarted = false;
    if (Undo::UndoRedoButtonsHook)
        Undo::UndoRedoButtonsHook();
}

// Counts what LMain holds now, so an existing object that is already full refuses a hole or an
// appended part before a point is drawn.
bool Refused()
{
    if (LMain.nItem < MaxDrawnPoints)
        return false;
    if (IsAppending)
        EditSys::UnmarkObject();
    ErrorMessage(s_MaxPoints, QString(), 1361);
    return true;
}

// The end of every finish: the work file flushed, the buttons brought up to date.
void Conclude(TKmd* kmd, int32_t& step)
{
    if (kmd)
        kmd->FlushWork();
    if (Work::UpdateToolBarHook)
        Work::UpdateToolBarHook();
    // For a line text, typing follows at once, in the object just stored and selected. With
    // nothing selected it is skipped.
    if (SingleSelectedObject != 0 && ActiveObjectType() == otLineText) {
        step = 40;
        WrText::WrTextInit();
    }
    step = 70;
    if (Undo::UndoRedoButtonsHook)
        Undo::UndoRedoButtonsHook();
    // Back to 0, so the next draft does not begin at an index that belonged to this object.
    FirstDrawIdx = 0;
    EditSys::DraftStartIndex = 0;
    ObjectFinished = true;
}

// A hole or an appended part goes into the existing object.
uint32_t FinishExisting(int32_t purpose, uint32_t startCount, int32_t& step)
{
    TKmd* kmd = CurrentKmd;
    step = 10;
    EditSys::UnmarkObject();
    // The first new coordinate starts the hole: with 5 coordinates before drawing, Poly[5] gets
    // the flag. The test guards against an empty drawing, where that element is not part of the
    // object.
    if (purpose == pCutHole && startCount < LMain.nItem)
        LMain.Poly[startCount].y |= HoleFlag;
    step = 11;
    if (IsAppending) {
        // The holes come back before the points are turned round again. Clearing AppendReversed
        // keeps the next finish from reversing a second time.
        Follow::RestoreHoles();
        if (AppendReversed) {
            ReversePolyPart(0);
            AppendReversed = false;
        }
    }
    step = 12;
    uint32_t stored = 0;
    // startCount is the length before drawing. An appended part needs one new coordinate, a hole
    // three: from 5 coordinates a hole is stored at 8 but not at 7.
    const bool added = IsAppending ? startCount < LMain.nItem : LMain.nItem > startCount + 2;
    if (kmd && added) {
        DrawServices::CloseAreasObjectsWhenDrawing();
        step = 13;
        // If saving fails, stored stays 0 and the caller learns that nothing was kept.
        if (kmd->SaveObject(ActObjIndex, true, true)) {
            stored = ActObjIndex;
            const TBaseSym* sym = nullptr;
            if (kmd->GetSymInfo(LMain.Sym, sym) && kmd->Symbols)
                kmd->Symbols->EditSym = const_cast<TBaseSym*>(sym);
            ActHoleStart = 0;
            ObjectChanged = true;
            step = 14;
            EditSys::UpdateObject();
        }
    } else if (kmd) {
        // Too little was drawn: the object stays as it was.
        kmd->GetObject(ActObjIndex, LMain, false);
    }
    step = 15;
    if (purpose == pCutHole)
        EditSys::MarkObject();
    IsAppending = false;
    return stored;
}

}

bool LoadSelectedObject()
{
    TKmd* kmd = CurrentKmd;
    // Set even when loading fails, so ActObjIndex becomes 0 when there is no single selected
    // object.
    ActObjIndex = SingleSelectedObject;
    if (!kmd || ActObjIndex == 0 || !kmd->GetObject(ActObjIndex, LMain, false))
        return false;
    const TBaseSym* sym = nullptr;
    if (kmd->GetSymInfo(LMain.Sym, sym) && kmd->Symbols)
        kmd->Symbols->EditSym = const_cast<TBaseSym*>(sym);
    EditSys::MarkObject();
    return true;
}

// Unlike LoadSelectedObject this neither marks the object nor changes the edit symbol. True only
// means that the object was read; sym can still be null, so callers must test it.
bool ReadActiveObject(const TBaseSym*& sym)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || ActObjIndex == 0 || !kmd->GetObject(ActObjIndex, LMain, false))
        return false;
    sym = nullptr;
    kmd->GetSymInfo(LMain.Sym, sym);
    return true;
}

// True means the text writer took the press and the caller must not use it. Otherwise typing is
// closed and the press is free to start a drawing.
bool PressToText()
{
    if (!IsTextWriting)
        return false;
    if (Check::CheckLine(CursorPosMap, LMain)) {
        WrText::WrTextLdown();
        return true;
    }
    WrText::WrTextClose();
    return false;
}

// MarkDraft toggles the draft: the first call removes one that is showing, the second draws it
// from the current state. Without the test, a hidden draft would be drawn and erased at once.
void RefreshDraft()
{
    if (EditSys::DraftShown())
        EditSys::MarkDraft();
    EditSys::MarkDraft();
    DraftMarked = true;
}

void RemoveDraft()
{
    if (EditSys::DraftShown())
        EditSys::MarkDraft();
    DraftMarked = false;
}

void DrawStoredObject()
{
    if (RedrawBackground) {
        EditSys::UpdateRect(MainObjectIndex.rc);
    } else {
        // The object paints with its own painter: the XOR surface lets go of the image first.
        Work::ReleaseEditDC();
        Redraw::DrawEditObject();
    }
    // The mark comes last so that it lies on top of the freshly painted object.
    EditSys::MarkObject();
}

// Sets where the new points begin. For an object of 5 coordinates a hole gives startCount 5 and
// FirstDrawIdx 5. Appending gives 5 and 4, so the draft starts at the existing last point and
// connects to it. Cut, reshape and new objects use 0 for both.
bool StartObject(int32_t purpose, bool shift, uint32_t& startCount)
{
    IsAppending = false;
    NewObjectStarted = false;
    if (purpose == pCutArea || purpose == pCutHole || purpose == pReshape) {
        // ObjectChanged tells that an undo step for this object is already open, so several edits
        // in a row share it.
        if (!ObjectChanged)
            PrepareObjectChange(ActObjIndex, 0);
        ObjectChanged = true;
        startCount = purpose == pCutHole ? LMain.nItem : 0;
        FirstDrawIdx = startCount;
        if (purpose == pCutArea && !DrawServices::StartCutArea())
            return false;
        if (purpose == pReshape && !DrawServices::StartReshape())
            return false;
    } else if (shift && Follow::CheckAppend()) {
        IsAppending = true;
        startCount = LMain.nItem;
        FirstDrawIdx = LMain.nItem > 0 ? LMain.nItem - 1 : 0;
    } else {
        NewObjectHeader();
        NewObjectStarted = true;
        startCount = 0;
        FirstDrawIdx = 0;
    }
    // Tested only after LMain holds its starting content, because the limit applies to the whole
    // object.
    if (Refused())
        return false;
    EditSys::DraftStartIndex = FirstDrawIdx;
    LMain.CheckSize();
    return true;
}

// The caller's startCount is written only on success; a refused start leaves it as it was.
bool BeginObject(int32_t purpose, bool shift, uint32_t& startCount)
{
    uint32_t count = 0;
    if (!StartObject(purpose, shift, count))
        return false;
    startCount = count;
    LMain.CheckSize();
    return true;
}

bool StartNewObject()
{
    uint32_t startCount = 0;
    return StartObject(pDraw, false, startCount);
}

void CancelObject(int32_t purpose, uint32_t startCount)
{
    if (purpose == pCutArea)
        DrawServices::EndCutArea(0);
    else if (purpose == pReshape)
        DrawServices::EndReshape();
    else
        LMain.nItem = startCount;
    // Cutting LMain back to startCount drops just the new points; the stored object was never
    // written, so it needs no restoring.
    if (IsAppending)
        EditSys::UnmarkObject();
    if (DraftMarked || EditSys::DraftShown())
        EditSys::MarkDraft();
    DraftMarked = false;
    WithdrawNewObject();
    ClearHintOnStatusBar();
    FirstDrawIdx = 0;
    EditSys::DraftStartIndex = 0;
    ObjectFinished = true;
}

void CancelObject(uint32_t startCount) { CancelObject(pDraw, startCount); }

// Returns the index of the stored object, or 0 when nothing was stored. step reports the stage
// reached: 10 to 15 for an existing object, 20 to 31 for a new one, 50 when it was not stored, 60
// and 70 at the end.
uint32_t Finish(int32_t purpose, uint32_t startCount, int32_t& step)
{
    // F1
    step = 0;
    // The draft must go before the steps below change LMain, or the second drawing would not match
    // the first and leave lines behind.
    if (DraftMarked || EditSys::DraftShown())
        EditSys::MarkDraft();
    DraftMarked = false;
    // F2: a direction given after the last vertex is no coordinate of the object.
    step = 1;
    if (LMain.nItem > 0 && (LMain.Poly[LMain.nItem - 1].x & Bez1Flag))
        --LMain.nItem;
    // F3
    step = 2;
    ClearHintOnStatusBar();
    // F4
    step = 3;
    // A cut or reshape line is no object of its own: joining it to line ends
    // (or closing it onto itself) would move the ends that lie on the area.
    if (AutoJoin && purpose != pCutArea && purpose != pReshape)
        DrawServices::AutoJoin();
    TKmd* kmd = CurrentKmd;
    // F5
    step = 4;
    if (purpose == pCutArea || purpose == pReshape) {
        if (purpose == pCutArea)
            DrawServices::EndCutArea(0);
        else
            DrawServices::EndReshape();
        // The end hook has stored the result itself, so 0 is returned here even after a successful
        // cut or reshape.
        Conclude(kmd, step);
        return 0;
    }
    if (purpose == pCutHole || IsAppending) {
        const uint32_t stored = FinishExisting(purpose, startCount, step);
        Conclude(kmd, step);
        return stored;
    }
    step = 20;
    // Noted before closing, which can turn LMain into an area; the clean-up of nText further down
    // needs the type as drawn.
    const uint8_t otp = LMain.Otp;
    // F6: a line text carries an empty text.
    if (ActiveObjectType() == otLineText) {
        LMain.CheckSize();
        // The zero element behind the last coordinate is the empty text, and nText = 1 counts it
        // as part of the object. CheckSize makes room for it first.
        LMain.Poly[LMain.nItem] = TPoint{0, 0};
        LMain.nText = 1;
    }
    // F7
    step = 21;
    DrawServices::CloseAreasObjectsWhenDrawing();
    uint32_t stored = 0;
    // F8: an area needs three coordinates, a line two.
    step = 22;
    // With 2 coordinates a line passes and an area does not; with 3 both pass. If this fails,
    // AppendObject is not called and the else branch withdraws the undo step.
    const bool enough = (LMain.nItem > 1 && ActiveObjectType() != otArea) || LMain.nItem > 2;
    // F9
    if (kmd && enough && kmd->AppendObject(0, 0, 1, true, true)) {
        step = 30;
        stored = MainObjectIndex.Index;
        // F10
        ObjectIteration::SelectSingleObject(stored);
        ActObjIndex = stored;
        if (kmd->Symbols)
            kmd->Symbols->EditSym = kmd->Symbols->ActSym;
        DrawStoredObject();
        ActHoleStart = 0;
        // F11: a course symbol's object whose course-object dialog was not confirmed goes again.
        step = 31;
        if (!DrawServices::CheckAndAddCsObjectCommand(!ShiftDown)) {
            // Copied first, because the area still has to be repainted after the object and its
            // index entry are deleted.
            const LRect rc = MainObjectIndex.rc;
            EditSys::UnmarkObject();
            ObjectIteration::DeselectAllObjects();
            kmd->DeleteObject(stored);
            EditSys::UpdateRect(rc);
            stored = 0;
            ActObjIndex = 0;
        }
    } else {
        step = 50;
        ActObjIndex = 0;
        WithdrawNewObject();
    }
    // A stored object keeps its undo step; with the flag left set, a later cancel would try to
    // withdraw it.
    NewObjectStarted = false;
    if (otp == otLineText && !stored)
        LMain.nText = 0;
    // F12
    step = 60;
    Conclude(kmd, step);
    return stored;
}

uint32_t FinishNewObject()
{
    int32_t step = 0;
    return Finish(pDraw, 0, step);
}

// Typing is closed first, while the text is still the current object. The mark is removed only
// where drawing worked on an existing object, that is for the purposes above pDraw and for
// appending.
void CloseCommon(int32_t purpose)
{
    if (IsTextWriting)
        WrText::WrTextClose();
    if (purpose > pDraw || IsAppending)
        EditSys::UnmarkObject();
    IsAppending = false;
}

}
