// StretchObject.cpp — the stretch of the selection at its frame marks.
#include "tools/StretchObject.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "coords/Scale.h"
#include "document/Check.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/ZelkObject.h"
#include "forms/Status.h"
#include "geometry/Calc.h"
#include "tools/DrawTool.h"
#include "tools/Edit.h"
#include "tools/EditFeedback.h"
#include "tools/EditUpdate.h"
#include "tools/SelectionChange.h"
#include "window/Work.h"

// Stretches the selection from press to release through four routines that Install hands to the
// edit tool. StretchInit decides what is stretched, copies a single object and sets the frame, so
// it has to run before the others. StretchUpdate derives the factors from the cursor and draws the
// result at each step; StretchLUp does this a last time and stores it. The frame, the factors and
// the kind of selection live in the variables below, so only one stretch can run at a time.
TZelkObject WorkCopyObject{TZelkObject::TGrowOnDemand{64}};

namespace StretchObject {

namespace {

// Strips the flag bits, because sums and differences of positions need the bare coordinates.
TPoint Pure(TPoint p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }

// The point that stays fixed. Reference is the cursor's distance from it at the press, 0 on an
// axis that does not stretch.
TPoint Origin{};
TPoint Reference{};
double Sx = 1, Sy = 1;
// The dragged mark: even numbers are corners, odd ones edges; -1 once a stretch has ended.
int32_t Mark = -1;
bool Single = false, Several = false, Images = false;
// The coordinates the single object's stretch changes: the worked-on hole, or all.
uint32_t From = 0, To = 0;

void ShowLength()
{
    if (LMain.Otp == otLine || LMain.Otp == otArea || LMain.Otp == otLineText)
        ShowLengthAndAreaOnStatusBar(false, LMain.Otp);
}

QPoint DevicePixel(const TPoint& p)
{
    const QPoint logical = Zelk2ScreenPoint(Pure(p));
    const TWorkWin* win = Work::EditDCWindow();
    const double dpr = win ? win->devicePixelRatioF() : 1.0;
    return {int(std::lround(logical.x() * dpr)), int(std::lround(logical.y() * dpr))};
}

// Computes from the copy taken at the press, not from the object's present coordinates, so that
// neither factors nor rounding pile up from move to move.
void StretchCoordinates(TZelkObject& o, const TZelkObject& from, uint32_t first, uint32_t end)
{
    for (uint32_t k = first; k < end && k < o.nItem; ++k)
        o.Poly[k] = {StretchX(from.Poly[k].x), StretchY(from.Poly[k].y)};
}

bool SelectedImagesExtent(LRect& r)
{
    return LayoutImageHooks().SelectedImagesExtent && LayoutImageHooks().SelectedImagesExtent(r);
}

}

TLayoutImageHooks& LayoutImageHooks()
{
    static TLayoutImageHooks hooks;
    return hooks;
}

double FactorX() { return Sx; }
double FactorY() { return Sy; }

// The reference is a distance, not a point: a cursor at origin plus reference gives the factor 1.
void SetStretchFrame(int32_t originX, int32_t originY, int32_t referenceX, int32_t referenceY)
{
    Origin = {originX, originY};
    Reference = {referenceX, referenceY};
}

// Example with origin 1024 and factor 1.3: x 2048 has the offset 1024, stretched 1331, masked down
// to 1280, so the result is 2304. The flag byte of x is then put back unchanged.
int32_t StretchX(int32_t x)
{
    const int64_t offset = Calc::RoundEven((double(x & CoordinateMask) - Origin.x) * Sx) & int64_t(CoordinateMask);
    return (Calc::Wrap32(offset + Origin.x) & CoordinateMask) | (x & FlagByteMask);
}

// With factor 1 and an origin on the grid the value comes back bit for bit, which is how an edge
// mark leaves the other axis alone.
int32_t StretchY(int32_t y)
{
    const int64_t offset = Calc::RoundEven((double(y & CoordinateMask) - Origin.y) * Sy) & int64_t(CoordinateMask);
    return (Calc::Wrap32(offset + Origin.y) & CoordinateMask) | (y & FlagByteMask);
}

// A negative factor mirrors the rectangle, so the sides are put in order again: with origin 0 and
// factor -1, 256 and 512 become -256 and -512 and are swapped.
void StretchRect(LRect& r)
{
    r.x1 = StretchX(r.x1) & CoordinateMask;
    r.x2 = StretchX(r.x2) & CoordinateMask;
    r.y1 = StretchY(r.y1) & CoordinateMask;
    r.y2 = StretchY(r.y2) & CoordinateMask;
    if (r.x1 > r.x2)
        std::swap(r.x1, r.x2);
    if (r.y1 > r.y2)
        std::swap(r.y1, r.y2);
}

void StretchInit()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return;
    LRect extent{};
    bool haveExtent = false;
    Single = Several = false;
    Images = false;
    if (ActObjIndex != 0) {
        Single = true;
        // StretchLUp sets ObjectChanged, so while that stands a further stretch of the same object
        // skips the reading and preparing.
        if (!ObjectChanged) {
            kmd->GetObjectIndex(ActObjIndex, false);
            PrepareObjectChange(ActObjIndex, 0);
        }
        // Has to come before the StretchUpdate below, which already overwrites LMain.
        WorkCopyObject.CopyFrom(LMain);
        EditSys::UnmarkObject();
        From = 0;
        To = LMain.nItem;
        // With 12 coordinates and holes starting at 5 and 9, working on the first hole gives From
        // 5 and To 9; the last hole runs to nItem.
        if (LMain.Otp == otArea && ActHoleStart > 0 && uint32_t(ActHoleStart) < LMain.nItem) {
            // Only the worked-on hole, up to the next hole's first coordinate.
            From = uint32_t(ActHoleStart);
            To = From + 1;
            while (To < LMain.nItem && !LMain.IsHoleFlag(To))
                ++To;
        }
        if (To > From) {
            const TPoint p = Pure(LMain.Poly[From]);
            extent = {p.x, p.y, p.x, p.y};
            // A point object counts with its first coordinate alone, so its extent has no width or
            // height.
            const uint32_t end = LMain.Otp == otPoint ? From + 1 : To;
            for (uint32_t k = From + 1; k < end; ++k)
                LRectIncludePoint(extent, LMain.Poly[k]);
            haveExtent = true;
        }
        ShowLength();
    } else if (SelectedObjectCount > 1) {
        Several = true;
        PrepareObjectChange(0, SelectedObjectCount);
        EditSys::UnmarkMulti();
        TZelkObject o{TZelkObject::TGrowOnDemand{64}};
        for (const uint32_t l : SelectionChange::SelectedIndexes()) {
            if (!kmd->GetObject(l, o, false) || o.nItem == 0)
                continue;
            LRect r;
            o.GetCoordinatesExtent(r, 0);
            // The first extent replaces the zero rectangle; a union with it would pull coordinate
            // 0, 0 into the frame.
            if (haveExtent)
                LRectUnion(extent, r);
            else
                extent = r;
            haveExtent = true;
        }
    }
    LRect images{};
    // Images may be stretched together with objects or on their own. StartMoveImages has to run
    // before the first UpdateImages, which StretchUpdate calls.
    if (SelectedImagesExtent(images)) {
        Images = true;
        EditSys::RunHook(LayoutImageHooks().HideImageMarks);
        if (haveExtent)
            LRectUnion(extent, images);
        else
            extent = images;
        haveExtent = true;
        EditSys::RunHook(LayoutImageHooks().StartMoveImages);
    }
    Mark = HitStretchMark;
    Sx = Sy = 1;
    if (haveExtent && Mark >= 0 && Mark <= 7) {
        // The fixed point lies on the coordinate grid, so that stretched coordinates keep their flag bytes.
        const int32_t cx = int32_t((int64_t(extent.x1) + extent.x2) / 2) & CoordinateMask;
        // Summed in 64 bits so that large coordinates cannot overflow. Sides at 256 and 1024 give
        // 640, masked to 512.
        const int32_t cy = int32_t((int64_t(extent.y1) + extent.y2) / 2) & CoordinateMask;
        const bool shift = ShiftDown;
        // Names the side that stays fixed for each mark. Mark 0 holds x2 and y2, mark 3 holds x1
        // and leaves y alone. StretchUpdate tells corners by even numbers, so the order of the
        // rows matters.
        static const struct {
            int8_t x, y;   // 1 x1 (y1), 2 x2 (y2), 0 the axis does not stretch
        } table[8] = {{2, 2}, {0, 2}, {1, 2}, {1, 0}, {1, 1}, {0, 1}, {2, 1}, {2, 0}};
        const auto pick = [&](int8_t which, int32_t low, int32_t high, int32_t centre) {
            return shift ? centre : which == 1 ? low : high;
        };
        const TPoint cur = Pure(CursorPosMap);
        int32_t ox = 0, oy = 0, rx = 0, ry = 0;
        if (table[Mark].x != 0) {
            ox = pick(table[Mark].x, extent.x1, extent.x2, cx) & CoordinateMask;
            // Measured to the cursor, not to the mark, so the factor at the press is exactly 1
            // wherever the mark was hit.
            rx = Calc::Wrap32(int64_t(cur.x) - ox);
        }
        if (table[Mark].y != 0) {
            oy = pick(table[Mark].y, extent.y1, extent.y2, cy) & CoordinateMask;
            ry = Calc::Wrap32(int64_t(cur.y) - oy);
        }
        SetStretchFrame(ox, oy, rx, ry);
    }
    EditSys::UnmarkStretch();
    StretchUpdate();
}

// For several objects only frames are drawn here; their stored coordinates stay untouched until
// StretchLUp.
void StretchUpdate()
{
    const TPoint cur = Pure(CursorPosMap);
    // With origin 0 and reference 5120, a cursor at 7680 gives 1.5 and one at -5120 gives -1, a
    // mirror image. A zero reference keeps 1 and avoids the division.
    Sx = Reference.x != 0 ? (double(cur.x) - Origin.x) / Reference.x : 1;
    Sy = Reference.y != 0 ? (double(cur.y) - Origin.y) / Reference.y : 1;
    // The factor smaller in magnitude wins: 1.5 and -1.2 give -1.2 on both axes, 0.5 and 0.9 give
    // 0.5.
    if (Mark >= 0 && Mark % 2 == 0) {
        // A corner keeps the proportions: the factor nearer 1 in size, its sign kept.
        const double f = std::fabs(Sx) < std::fabs(Sy) ? Sx : Sy;
        Sx = Sy = f;
    }
    TKmd* kmd = CurrentKmd;
    if (Single) {
        StretchCoordinates(LMain, WorkCopyObject, From, To);
        // Drawn as an unmarked object; stored later with its selection mark.
        const uint8_t mark = LMain.Mark;
        LMain.SetMarked(false);
        EditSys::MarkObjectOutline(LMain);
        LMain.Mark = mark;
    } else if (Several && kmd) {
        // Like the marks of a large selection, only every k-th frame is drawn.
        const uint32_t every = std::max<uint32_t>(1, SelectedObjectCount / EditSys::MultiFrameThinning);
        std::vector<std::vector<QPoint>> frames;
        // The extra place is for the remainder: 25 objects with every 10th drawn make three
        // frames, for 0, 10 and 20.
        frames.reserve(SelectedObjectCount / every + 1);
        uint32_t counter = 0;
        ObjectIteration::FirstSelectedObject();
        while (ObjectIteration::NextSelectedObject()) {
            if (counter++ % every != 0)
                continue;
            // The rectangle in the index is enough for a frame, so no object's coordinates are
            // read while the mouse moves.
            LRect r = MainObjectIndex.rc;
            StretchRect(r);
            const QPoint a = DevicePixel({r.x1, r.y1}), b = DevicePixel({r.x2, r.y2});
            frames.push_back({a, {b.x(), a.y()}, b, {a.x(), b.y()}, a});
        }
        EditSys::XorPolylines(frames);
    }
    if (Images) {
        EditSys::RunHook(LayoutImageHooks().UpdateImages);
        EditSys::RunHook(LayoutImageHooks().ShowImageMarks);
    }
}

void StretchMove1() { StretchUpdate(); }

void StretchMove2()
{
    StretchUpdate();
    if (Single)
        ShowLength();
}

void StretchLUp()
{
    TKmd* kmd = CurrentKmd;
    StretchUpdate();
    if (Images)
        EditSys::RunHook(LayoutImageHooks().FinishMoveImages);
    // The stretch ends here, whatever is stored below.
    struct TEnd {
        ~TEnd()
        {
            Single = Several = Images = false;
            Mark = -1;
        }
    } end;
    if (!kmd)
        return;
    LRect images{};
    // Asked again after FinishMoveImages, so that the extent is that of the stretched images.
    const bool withImages = Images && SelectedImagesExtent(images);
    if (Single) {
        kmd->SaveObject(ActObjIndex, true, true);
        ObjectChanged = true;
        EditSys::UpdateObject();
        if (withImages) {
            LRectUnion(SelectionExtent, images);
            EditSys::RunHook(LayoutImageHooks().ShowImageMarks);
            EditSys::UpdateMulti(true);
        }
        Check::GetSelectionExtent();
        EditSys::MarkObject();
        EditSys::MarkStretch();
    } else if (Several) {
        EditSys::SavedSelExtent = SelectionExtent;
        {
            // Undo is on again at every exit, a failed store included.
            struct TUndoBack {
                ~TUndoBack() { Undo::UndoEnabled = true; }
            } undoBack;
            // StretchInit has already called PrepareObjectChange for the whole selection; the
            // single stores must not add to undo. The batch is declared after undoBack and so ends
            // before undo comes back on.
            Undo::UndoEnabled = false;
            TKmd::TObjectBatch batch(*kmd);
            EditSys::TExtentUnion extent;
            for (const uint32_t l : SelectionChange::SelectedIndexes()) {
                if (!kmd->GetObject(l, LMain, false) || LMain.nItem == 0)
                    continue;
                const uint32_t end = LMain.Otp == otPoint ? 1 : LMain.nItem;
                // Each object is freshly read and stretched just once, so no copy from the press
                // is needed here.
                for (uint32_t k = 0; k < end; ++k)
                    LMain.Poly[k] = {StretchX(LMain.Poly[k].x), StretchY(LMain.Poly[k].y)};
                if (kmd->SaveObject(l, false, true))
                    extent.Add(MainObjectIndex.rc);
            }
            // If no object could be stored, the old extent stays.
            if (!extent.Empty)
                SelectionExtent = extent.Extent;
            if (withImages) {
                LRectUnion(SelectionExtent, images);
                EditSys::RunHook(LayoutImageHooks().ShowImageMarks);
            }
            EditSys::MarkMulti();
            EditSys::MarkStretch();
            EditSys::UpdateMulti(true);
        }
        // Stands outside the block because undo must be on again by then.
        Undo::SetUndoRect(SelectionExtent);
    } else if (withImages) {
        LRectUnion(SelectionExtent, images);
        Undo::SetUndoRect(SelectionExtent);
        EditSys::UpdateMulti(true);
        Check::GetSelectionExtent();
        EditSys::RunHook(LayoutImageHooks().ShowImageMarks);
        EditSys::MarkStretch();
    } else {
        // Nothing was stretched, so the undo buttons need no update.
        return;
    }
    EditSys::UpdateUndoRedoButtons();
}

void Install()
{
    Edit::TEditEntries& entries = Edit::Entries();
    entries.StretchInit = StretchInit;
    entries.StretchMove1 = StretchMove1;
    entries.StretchMove2 = StretchMove2;
    entries.StretchLUp = StretchLUp;
}

}
