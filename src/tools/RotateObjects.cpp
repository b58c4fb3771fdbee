// RotateObjects.cpp — turning the selection about a centre set with the mouse.
#include "tools/RotateObjects.h"

#include <algorithm>
#include <exception>
#include <vector>
#include <QPoint>

#include "shell/ShellWindow.h"
#include "coords/Scale.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/ObjectTransform.h"
#include "document/Undo.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "languages/Strings.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "tools/DrawTool.h"
#include "tools/EditFeedback.h"
#include "tools/EditUpdate.h"
#include "tools/SelectionChange.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace RotateObjects {

namespace {

// Turns the selected object or objects in two mouse strokes: the first sets the centre, the second
// drags the angle. State goes from 0 to 1 on the first press, to 2 on its release, to 3 on the
// second press and back to 0 when that release has saved. A single object is turned in LMain from
// the copy in OriginalObject, while several are shown as drafts and turned in the document only at
// the end. StartAngle, LastAngle, SinA and CosA carry the turn between the mouse handlers.
constexpr int32_t ToolNumber = 14;

int32_t State = 0;
int32_t StartAngle = 0, LastAngle = 0;
double SinA = 0, CosA = 1;
// The drafts of a multiple selection on the screen, kept so that taking
// them off needs no second pass over the objects.
std::vector<std::vector<QPoint>> Drafts;
bool DraftsShown = false;

// Holds the single object as it was at the second press. Each move turns this copy afresh, so
// turns do not add up: moves to 100 and then 200 give 200, not 300, and rounding does not build
// up.
TZelkObject& OriginalObject()
{
    static TZelkObject o{TZelkObject::TGrowOnDemand{64}};
    return o;
}
// A separate object for the drafts, so that building them leaves LMain alone. Being static, it is
// reused from one move to the next.
TZelkObject& Scratch()
{
    static TZelkObject o{TZelkObject::TGrowOnDemand{64}};
    return o;
}

bool Single() { return ActObjIndex != 0; }

void UpdateUndoRedoButtons()
{
    if (Undo::UndoRedoButtonsHook)
        Undo::UndoRedoButtonsHook();
}

// The outlines are drawn by XOR, so the same call shows them and takes them off. Drafts must not
// change while DraftsShown is set, or the old outlines could no longer be removed.
void ToggleDrafts()
{
    EditSys::XorPolylines(Drafts);
    DraftsShown = !DraftsShown;
}

// The turned outline of every selected object: the path of lines and areas
// of fewer than 15,000 vertices, the turned frame of the others.
void BuildDrafts(int32_t turn10)
{
    Drafts.clear();
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return;
    const TPoint c = EditSys::RotationCentre;
    const int32_t pixel = Screen2ZelkDistance(1) & CoordinateMask;
    // Large selections are thinned to keep moves quick. A selection three times MultiFrameThinning
    // gives 3, so objects 0, 3, 6 and so on are drawn; smaller selections divide to 0 and max
    // makes that 1, which also keeps the remainder below from dividing by zero.
    const uint32_t every = std::max<uint32_t>(1, SelectedObjectCount / EditSys::MultiFrameThinning);
    // The pass over the selection moves these two globals, so both are put back at the end.
    const TMainObjectIndex keep = MainObjectIndex;
    const uint32_t cursor = SelectionCursor;
    uint32_t counter = 0;
    TZelkObject& o = Scratch();
    ObjectIteration::FirstSelectedObject();
    while (ObjectIteration::NextSelectedObject()) {
        if (counter++ % every != 0)
            continue;
        const LRect r = MainObjectIndex.rc;
        if (!kmd->GetObject(MainObjectIndex.Index, o, false) || o.nItem == 0)
            continue;
        ObjectTransform::TurnObject(o, o, c, SinA, CosA, turn10, 0);
        if ((o.Otp == otLine || o.Otp == otArea) && o.nItem < EditSys::MaxDraftVertices) {
            uint32_t ring = 0;
            // The loop runs to nItem itself so that the last ring is written too; the bound is
            // tested before the vertex is read. With 9 vertices and HoleFlag at 5 the rings are 0
            // to 4 and 5 to 8.
            for (uint32_t i = 1; i <= o.nItem; ++i) {
                if (i < o.nItem && !(o.Poly[i].y & HoleFlag))
                    continue;
                std::vector<QPoint> px = EditSys::ObjectPixels(o, ring, i);
                // The ring of an area is closed by repeating its first pixel.
                if (o.Otp == otArea && i - ring > 2 && !px.empty())
                    px.push_back(px.front());
                if (px.size() > 1)
                    Drafts.push_back(std::move(px));
                ring = i;
            }
            continue;
        }
        int32_t m = 0;
        const TBaseSym* sym = kmd->Symbols ? kmd->Symbols->FindSymbol(o.Sym) : nullptr;
        // The frame is drawn in from the extent by the symbol's own Extent, one pixel more for
        // area symbols and one less for the others. With an Extent of 10 and a pixel of 40 that is
        // 2600 or 2520. Point symbols and missing symbols leave it at 0.
        if (sym && !sym->IsPointSymbol())
            m = sym->Extent * 256 + (sym->IsAreaSymbol() ? pixel : -pixel);
        // The first corner is repeated to close the frame, and the corners are turned one by one
        // because the turned frame no longer lies along the axes.
        const TPoint corners[5] = {{r.x1 + m, r.y1 + m}, {r.x1 + m, r.y2 - m}, {r.x2 - m, r.y2 - m},
                                   {r.x2 - m, r.y1 + m}, {r.x1 + m, r.y1 + m}};
        std::vector<QPoint> frame;
        for (const TPoint& p : corners) {
            TPoint t;
            Calc::RotatePoint(c.x, c.y, p, t, SinA, CosA);
            frame.push_back(EditSys::SurfacePixel(t));
        }
        Drafts.push_back(std::move(frame));
    }
    MainObjectIndex = keep;
    SelectionCursor = cursor;
}

void SaveSingle()
{
    TKmd* kmd = CurrentKmd;
    EditSys::UnmarkObject(false, true);
    if (kmd && kmd->SaveObject(ActObjIndex, true, true)) {
        ObjectChanged = true;
        EditSys::UpdateObject();
    }
    UpdateUndoRedoButtons();
    EditSys::MarkObject(false, true);
}

void SaveSeveral()
{
    TKmd* kmd = CurrentKmd;
    // The drafts come off before the objects change, while the list still matches what is on the
    // screen.
    if (DraftsShown)
        ToggleDrafts();
    EditSys::UnmarkMulti();
    if (!kmd)
        return;
    // Keeps the extent from before the turn, since SelectionExtent is replaced below.
    EditSys::SavedSelExtent = SelectionExtent;
    const int32_t turn = LastAngle - StartAngle;
    LRect u{};
    bool any = false;
    {
        // Undo records again at every exit: the prepared step holds the objects.
        struct TUndoBack {
            ~TUndoBack() { Undo::UndoEnabled = true; }
        } undoBack;
        Undo::UndoEnabled = false;
        // Declared after undoBack, the batch is destroyed before it, so it ends while recording is
        // still off.
        TKmd::TObjectBatch batch(*kmd);
        std::vector<uint32_t> list = SelectionChange::SelectedIndexes();
        for (const uint32_t l : list) {
            if (!kmd->GetObject(l, LMain, false) || LMain.nItem == 0)
                continue;
            ObjectTransform::TurnObject(LMain, LMain, EditSys::RotationCentre, SinA, CosA, turn, 0);
            if (!kmd->SaveObject(l, false, true))
                continue;
            // The first saved object sets the extent instead of being joined to it; joining with
            // the empty u would draw the point 0, 0 into the result.
            if (any)
                LRectUnion(u, MainObjectIndex.rc);
            else
                u = MainObjectIndex.rc;
            any = true;
        }
    }
    // If no object was saved, the extents stay as they were.
    if (any) {
        SelectionExtent = u;
        EditSys::MultiExtent = u;
        Undo::SetUndoRect(u);
    }
    EditSys::MarkMulti();
    EditSys::UpdateMulti(true);
    UpdateUndoRedoButtons();
}

}

int32_t RotateState() { return State; }

void RotateInit()
{
    try {
        TKmd* kmd = CurrentKmd;
        // Needs an edit object or at least two selected ones. On a refusal ActTool is not set
        // here, and RotateClose checks it before touching any marks.
        if (!kmd || (ActObjIndex == 0 && SelectedObjectCount <= 1))
            return;
        ActTool = ToolNumber;
        State = 0;
        Drafts.clear();
        DraftsShown = false;
        Work::WorkCursor(8);
        ShowHintOnStatusBar(s_MarkCenter);
        if (TShellWindow* m = ShellWindow())
            m->SetHelpContext(1179);
        if (Single()) {
            kmd->GetObject(ActObjIndex, LMain, false);
            EditSys::MarkObject(false, true);
        } else {
            EditSys::MarkMulti();
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("RotateObjects.RotateInit"), ExceptionText(e));
    }
}

void RotateLDown()
{
    try {
        TKmd* kmd = CurrentKmd;
        if (!kmd)
            return;
        if (State == 0) {
            EditSys::RotationCentre = CursorPosMap;
            if (Single()) {
                EditSys::UnmarkObject(false, true);
                EditSys::MarkObject(true, true);
            }
            EditSys::MarkAnchor();
            // Records that the anchor is on the screen; RotateLUp or RotateClose calls MarkAnchor
            // once more to take it off and then clears the flag.
            EditSys::AnchorMarked = true;
            State = 1;
        } else if (State == 2) {
            if (Single()) {
                // If the object cannot be found, State stays 2 and the next press tries again.
                if (!kmd->GetObjectIndex(ActObjIndex, false))
                    return;
                // The undo step is prepared before the first change. For several objects it is the
                // step SaveSeveral relies on when it switches recording off.
                PrepareObjectChange(ActObjIndex, 0);
                OriginalObject().CopyFrom(LMain);
            } else {
                PrepareObjectChange(0, SelectedObjectCount);
            }
            State = 3;
            SinA = 0;
            CosA = 1;
            // Both angles start equal, so the turn begins at 0 wherever the second press lies
            // around the centre.
            StartAngle = LastAngle = EditSys::GetLineAngle10(EditSys::RotationCentre, CursorPosMap);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("RotateObjects.RotateLDown"), ExceptionText(e));
    }
}

// Draws the selection turned by the difference between the angle and StartAngle: 750 after a start
// at 300 is a turn of 450. Comparing with LastAngle tells taking off from drawing, so the caller
// must update LastAngle only afterwards.
void DrawRotation(int32_t angle)
{
    try {
        const int32_t turn = angle - StartAngle;
        ObjectTransform::SinCos(turn, SinA, CosA);
        if (Single()) {
            if (angle == LastAngle)
                EditSys::UnmarkObject(true, true);
            ObjectTransform::TurnObject(LMain, OriginalObject(), EditSys::RotationCentre, SinA, CosA, turn,
                                        ActHoleStart);
            if (angle != LastAngle)
                EditSys::MarkObject(true, true);
            return;
        }
        // The same angle again takes its drafts off.
        if (DraftsShown && angle == LastAngle) {
            ToggleDrafts();
            return;
        }
        // The old drafts go before BuildDrafts clears the list they are drawn from.
        if (DraftsShown)
            ToggleDrafts();
        BuildDrafts(turn);
        ToggleDrafts();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("RotateObjects.DrawRotation"), ExceptionText(e));
    }
}

void RotateMove1()
{
    if (State == 3)
        DrawRotation(LastAngle);
}

// Works from the cursor's current position; LastAngle is set after the drawing because
// DrawRotation still compares with the previous one.
void RotateMove2()
{
    if (State != 3)
        return;
    const int32_t angle = EditSys::GetLineAngle10(EditSys::RotationCentre, CursorPosMap);
    DrawRotation(angle);
    LastAngle = angle;
}

void RotateLUp()
{
    try {
        if (State == 1) {
            State = 2;
            Work::WorkCursor(9);
            ShowHintOnStatusBar(s_RotateObj);
            return;
        }
        if (State != 3)
            return;
        if (EditSys::AnchorMarked) {
            EditSys::MarkAnchor();
            EditSys::AnchorMarked = false;
        }
        Work::WorkCursor(8);
        // The turn as the last move drew it.
        ObjectTransform::SinCos(LastAngle - StartAngle, SinA, CosA);
        if (Single()) {
            ObjectTransform::TurnObject(LMain, OriginalObject(), EditSys::RotationCentre, SinA, CosA,
                                        LastAngle - StartAngle, ActHoleStart);
            SaveSingle();
        } else {
            SaveSeveral();
        }
        State = 0;
        ShowHintOnStatusBar(s_MarkCenter);
    } catch (const std::exception& e) {
        // A failure ends the turn and makes sure that undo records again, and the tool waits for a
        // new centre.
        State = 0;
        Undo::UndoEnabled = true;
        InternalErrorMessage(QStringLiteral("RotateObjects.RotateLUp"), ExceptionText(e));
    }
}

void RotateClose()
{
    try {
        // Without this test, closing after a refused start would take off marks that this tool
        // never set.
        if (ActTool != ToolNumber)
            return;
        if (EditSys::AnchorMarked) {
            EditSys::MarkAnchor();
            EditSys::AnchorMarked = false;
        }
        ClearHintOnStatusBar();
        if (DraftsShown)
            ToggleDrafts();
        Drafts.clear();
        if (Single()) {
            EditSys::UnmarkObject(false, true);
            // An unfinished turn is dropped: the edit object is the stored one again.
            if (State == 3)
                LMain.CopyFrom(OriginalObject());
        } else {
            // Several objects need no restoring, since up to the release only their drafts were
            // turned.
            EditSys::UnmarkMulti();
        }
        EditSys::UpdateObject();
        State = 0;
        ActTool = 0;
        Work::WorkCursor(0);
    } catch (const std::exception& e) {
        ActTool = 0;
        InternalErrorMessage(QStringLiteral("RotateObjects.RotateClose"), ExceptionText(e));
    }
}

void Install()
{
    Work::TTool& t = Work::Tools()[ToolNumber];
    t.Init = [](int32_t, bool) { RotateInit(); };
    t.Close = RotateClose;
    t.LDown = RotateLDown;
    t.Move1 = RotateMove1;
    t.Move2 = RotateMove2;
    t.LUp = RotateLUp;
    // States 1 and 3 are those in which the button is held down, between a press and its release.
    Work::RotateHoldsWheelHook = [] { return State == 1 || State == 3; };
}

}
