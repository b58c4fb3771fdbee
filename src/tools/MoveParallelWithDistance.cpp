// MoveParallelWithDistance.cpp — the ring a parallel move works on, its way
// back into the object, the distance at the cursor, and the typed-distance
// move or duplicate of the selection.
#include "tools/MoveParallelWithDistance.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "document/Check.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/ZelkObject.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "geometry/Bezier.h"
#include "geometry/Calc.h"
#include "geometry/LineSys.h"
#include "geometry/Parallel.h"
#include "languages/Strings.h"
#include "tools/DrawTool.h"
#include "tools/SelectionChange.h"

// Shifts lines, line texts and area rings sideways by a distance, and points and other texts
// according to their object angle. A parallel move has three steps: PrepareMovingAndAddVertexes
// saves the whole object in ScratchObject and cuts the object down to the affected ring, the
// caller offsets that ring, and TerminateMoving puts the saved vertices before and after it back
// around it. Start and End link the first step to the last, so no other object may be prepared in
// between. MoveOrDuplicateSelection runs this sequence for the selection, using LMain as the
// working object.
TZelkObject ScratchObject{TZelkObject::TGrowOnDemand{64}};

namespace MoveParallelWithDistance {

namespace {

// Clears the bits outside CoordinateMask, which would otherwise distort differences between
// coordinates; the vertex flags are lost in the result.
TPoint Pure(TPoint p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }

// First and last vertex of the ring, both inclusive, as indexes into the saved object and not into
// the cut-down one.
int32_t Start = 0, End = 0;
TPoint Direction{};
TPoint Reference{};

}

int32_t RingStart() { return Start; }
int32_t RingEnd() { return End; }
TPoint OffsetDirection() { return Direction; }
TPoint ReferenceVertex() { return Reference; }

namespace {

// Collects the results so that the shared values are assigned only after Prepare has finished; an
// exception leaves them as they were.
struct TPrepared {
    int32_t Start = 0, End = 0;
    TPoint Direction{}, Reference{};
};

void Prepare(TZelkObject& object, bool forDialog, TZelkObject& scratch, TPrepared& st)
{
    // The copy must come before the object is cut down, because the vertices outside the ring then
    // exist nowhere else.
    scratch.CopyFrom(object);
    const int32_t n = int32_t(object.nItem);
    if (n == 0)
        return;
    const int32_t v = std::clamp(HitVertexIndex, 0, n - 1);
    // A hole flag marks the first vertex of a hole, so the search goes back to a flag or 0 and
    // forward until just before the next flag. With 10 vertices and a flag at 6, vertex 7 gives 6
    // to 9 and vertex 2 gives 0 to 5.
    if (object.Otp == otArea) {
        st.Start = v;
        while (st.Start > 0 && !object.IsHoleFlag(uint32_t(st.Start)))
            --st.Start;
        st.End = v;
        while (st.End < n - 1 && !object.IsHoleFlag(uint32_t(st.End + 1)))
            ++st.End;
    } else {
        st.Start = 0;
        st.End = n - 1;
    }
    const uint32_t count = uint32_t(st.End - st.Start + 1);
    TDPoly ring(object.Poly.begin() + st.Start, object.Poly.begin() + st.End + 1);
    if (!forDialog) {
        // The ring on its own, so that its first corner is its own.
        const int32_t at = v - st.Start;
        // The last call, for the hit vertex, leaves its result in LineSys::ParallelPoint2, which
        // is read right after the loop.
        for (int32_t k = 0; k <= at; ++k)
            LineSys::GetParallelPoint(ring, k, 0, 256, int32_t(count));
        const TPoint vertex = Pure(object.Poly[size_t(v)]);
        const TPoint offset = Pure(LineSys::ParallelPoint2);
        st.Direction = {int32_t((int64_t(offset.x) - vertex.x) / 256), int32_t((int64_t(offset.y) - vertex.y) / 256)};
        st.Reference = object.Poly[size_t(v)];
    }
    TDPoly split;
    uint32_t used = count;
    // At most two rounds of splitting, ending early once a round adds no vertex. The swap makes
    // each result the input of the next round.
    for (int round = 0; round < 2; ++round) {
        const uint32_t added = Parallel::SplitSharpCurves(ring, used, split);
        ring.swap(split);
        used = uint32_t(ring.size());
        if (added == 0)
            break;
    }
    object.CopyPolyFromTDPoly(ring, used);
}

}

bool PrepareMovingAndAddVertexes(TZelkObject& object, bool forDialog)
{
    try {
        if (object.nItem == 0)
            return false;
        // Starts from the present values because the dialog path sets no direction or reference;
        // those two then stay unchanged.
        TPrepared st{Start, End, Direction, Reference};
        Prepare(object, forDialog, ScratchObject, st);
        Start = st.Start;
        End = st.End;
        Direction = st.Direction;
        Reference = st.Reference;
        FirstDrawIdx = 0;
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("MoveParallelWithDistance.PrepareMovingAndAddVertexes\r\n") + ExceptionText(e));
        return false;
    }
}

void TerminateMoving()
{
    try {
        const uint32_t moved = LMain.nItem;
        const uint32_t kept = ScratchObject.nItem;
        // Both bounds are limited to the saved vertex count. If 10 vertices were saved, the ring
        // was 0 to 5 and it now has 7 vertices, nothing precedes it, 4 follow from index 6 on, and
        // the result has 11.
        const uint32_t before = std::min(uint32_t(std::max(Start, 0)), kept);
        const uint32_t from = std::min(uint32_t(std::max(End, 0)) + 1, kept);
        TDPoly all;
        all.reserve(size_t(moved) + kept);
        all.insert(all.end(), ScratchObject.Poly.begin(), ScratchObject.Poly.begin() + before);
        all.insert(all.end(), LMain.Poly.begin(), LMain.Poly.begin() + moved);
        all.insert(all.end(), ScratchObject.Poly.begin() + from, ScratchObject.Poly.begin() + kept);
        LMain.CopyPolyFromTDPoly(all, uint32_t(all.size()));
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("MoveParallelWithDistance.TerminateMoving\r\n") + ExceptionText(e));
    }
}

int32_t ParallelDistanceAtCursor()
{
    const TPoint c = CursorPosMap, r = Pure(Reference);
    // Projects the way from the reference vertex to the cursor onto the offset direction, so
    // sideways movement does not count and the sign tells the side. With Direction {256, 0} and a
    // cursor 25600 to the right, the result is 100.
    const int64_t along = (int64_t(c.x) - r.x) * Direction.x / 256 + (int64_t(c.y) - r.y) * Direction.y / 256;
    return int32_t(along / 256);
}

namespace {

// One object of the selection, read into LMain: moved, and stored or appended.
// False when its offset failed (reported; the object stays as it was).
bool MoveOne(TKmd& kmd, uint32_t l, int32_t d, bool move, const QString& part, std::vector<uint32_t>& results)
{
    const QString where = QStringLiteral("TMoveDuplicateParallelBySpecifiedDistanceDlg.MoveOrDuplicateParallel");
    if (!kmd.GetObject(l, LMain, false))
        return false;
    TZelkObject moved{TZelkObject::TGrowOnDemand{64}};
    const uint8_t t = LMain.Otp;
    if (t == otPoint || t == otUnformattedText || t == otFormattedText) {
        if (!LMain.MoveAccordingObjectAngle(moved, d)) {
            InternalErrorMessage(where + part + QStringLiteral(".MoveAccordingObjectAngle"));
            return false;
        }
        LMain.CopyFrom(moved);
    } else if (t == otLine || t == otArea || t == otLineText) {
        // The order matters: LMain is reduced to its ring, the offset goes into a separate object,
        // and only after copying that back can TerminateMoving add the other rings.
        if (!PrepareMovingAndAddVertexes(LMain, true) || !LMain.MoveParallel(moved, d, false, 0)) {
            InternalErrorMessage(where + part + QStringLiteral(".MoveParallel"));
            return false;
        }
        LMain.CopyFrom(moved);
        TerminateMoving();
    } else {
        return false;
    }
    // A move is stored under its old index. A copy first drops the database text, so that it does
    // not share the original's, and takes the new last index.
    if (move) {
        if (kmd.SaveObject(l, true, true))
            results.push_back(l);
    } else {
        LMain.DatabaseString.clear();
        if (kmd.AppendObject(0, 0, 1, true, true))
            results.push_back(kmd.nIndex);
    }
    return true;
}

void UpdateUndoRedoButtons()
{
    if (Undo::UndoRedoButtonsHook)
        Undo::UndoRedoButtonsHook();
}

}

void MoveOrDuplicateSelection(int32_t d, bool move)
{
    TKmd* kmd = CurrentKmd;
    // A distance of 0 does nothing, for duplicates too, so no copy ends up exactly on its
    // original.
    if (!kmd || d == 0)
        return;
    bool progress = false;
    std::vector<uint32_t> results;
    try {
        if (ActObjIndex != 0) {
            const uint32_t l = ActObjIndex;
            if (kmd->GetObject(l, LMain, false)) {
                PrepareObjectChange(l, 0);
                MoveOne(*kmd, l, d, move, QStringLiteral(".SingleObject"), results);
            }
        } else if (SelectedObjectCount > 1) {
            // The indexes are collected before the loop, since storing and appending change the
            // document while it runs.
            std::vector<uint32_t> selected = SelectionChange::SelectedIndexes();
            ShowProgressOnStatusBar(QString(), s_ObjDone, int(kmd->nIndex), 10, false);
            progress = true;
            PrepareObjectChange(0, SelectedObjectCount);
            // The several-objects step holds every old state: the single stores record nothing.
            struct TUndoBack {
                // The destructor switches undo recording on again however the block is left, even
                // by an exception.
                ~TUndoBack() { Undo::UndoEnabled = true; }
            } undoBack;
            Undo::UndoEnabled = move ? false : Undo::UndoEnabled;
            for (const uint32_t l : selected) {
                MoveOne(*kmd, l, d, move, QStringLiteral(".MultipleObjects"), results);
                Progress(int(results.size()), int(l));
            }
        }
        // The results replace the old selection, so after duplicating the copies are selected and
        // not the originals.
        ObjectIteration::DeselectAllObjects();
        ObjectIteration::SelectObjectsFromList(results);
        UpdateUndoRedoButtons();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TMoveDuplicateParallelBySpecifiedDistanceDlg.MoveOrDuplicateParallel\r\n")
                             + ExceptionText(e));
    }
    // Placed after the try block so that the progress display is closed after an error as well.
    if (progress)
        CloseProgress();
    RedrawScreen();
}

}
