// CutArea.cpp — an area split along a drawn line.
#include "tools/CutArea.h"

#include <algorithm>
#include <cmath>

#include "document/Check.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"
#include "geometry/Intersection.h"
#include "geometry/LineSys.h"
#include "languages/Strings.h"
#include "platform/PlatformMessages.h"
#include "render/EditObjectFeedback.h"
#include "tools/DrawServices.h"
#include "tools/DrawTool.h"
#include "tools/EditFeedback.h"
#include "tools/EditUpdate.h"

namespace CutArea {

namespace {

// Splits the current area in two along a line drawn over it. The start turns the outer ring so
// that it begins at the press point S, keeps that copy in CutObject and empties LMain, which then
// collects the cut line. The end finds Q, where the line meets the outline again, and builds the
// pieces in LMain one after the other, storing the first over the old object and appending the
// second. A line that ends off the outline is shortened to its last crossing and tried once more.
constexpr uint32_t MaxCutItems = 3997696;
constexpr uint32_t MaxPieceItems = 3999998;
bool CutMarked = false;

void MarkCut(bool on)
{
    // The same call both shows and removes the marks, so this test keeps the calls paired.
    // EndCutArea can run twice for one cut, through CutAtLastCrossing, and its second
    // MarkCut(false) must do nothing.
    if (CutMarked == on)
        return;
    EditSys::MarkObject2(CutObject(), true, true);
    CutMarked = on;
}

bool IsHoleStart(const TZelkObject& o, uint32_t i) { return i > 0 && i < o.nItem && (o.Poly[i].y & HoleFlag); }

// The segment of o starting at c: its last coordinate (c + 3 for a curve),
// or its ring's first for the closing segment of an unclosed ring.
bool SegmentEnd(const TZelkObject& o, uint32_t c, uint32_t ringStart, uint32_t& end, bool& curve)
{
    curve = c + 3 < o.nItem && (o.Poly[c + 1].x & Bez1Flag);
    if (curve) {
        end = c + 3;
        return true;
    }
    if (c + 1 < o.nItem && !IsHoleStart(o, c + 1)) {
        end = c + 1;
        return true;
    }
    // The ring ends at c: it closes back to its first coordinate unless it already does.
    if (Calc::GetPointWithoutFlags(o.Poly[c]) == Calc::GetPointWithoutFlags(o.Poly[ringStart]))
        return false;
    // For an unclosed ring with vertices 0 to 3, c = 3 gives end = 0, so a caller can't assume
    // that end lies after c.
    end = ringStart;
    return true;
}

// A crossing of the cut segment (a0, a1) of LMain with the outline segment
// starting at c of CutObject, with the routine matching the two kinds.
bool CrossAt(const TZelkObject& outline, uint32_t c, uint32_t end, bool outlineCurve, uint32_t a0, uint32_t a1,
             bool cutCurve, TPoint& x)
{
    if (outlineCurve && cutCurve)
        return Intersection::GetBezierCrossPoints(outline, &LMain, c, a0, x);
    if (outlineCurve)
        return Intersection::BezierLineCrossPoints(outline, &LMain, c, a0, x);
    if (cutCurve) {
        if (end != c + 1)
            return false;   // a ring's closing segment has no coordinates of its own to hand over
        return Intersection::LineBezierCrossPoints(outline, &LMain, c, a0, x, false);
    }
    // Straight segments are passed as points, not indexes, so this case also covers a ring's
    // closing segment.
    return Calc::GetLineSegmentCrossPoint(LMain.Poly[a0], LMain.Poly[a1], outline.Poly[c], outline.Poly[end], x, false);
}

// Walks the cut line's segments backwards and the outline's forwards (from
// firstC on); the first crossing found. a: the cut segment's last coordinate.
bool FindCrossing(uint32_t firstC, uint32_t& aFound, TPoint& xFound)
{
    const TZelkObject& o = CutObject();
    if (LMain.nItem < 2)
        return false;
    for (uint32_t a = LMain.nItem - 1; a > 0;) {
        // Bez2Flag just before a means that a ends a curve starting three back. For a straight
        // segment 0 to 1 and a curve 1 to 4, a goes 4, 1, 0.
        const bool cutCurve = a >= 3 && (LMain.Poly[a - 1].x & Bez2Flag);
        const uint32_t a0 = cutCurve ? a - 3 : a - 1;
        uint32_t ringStart = 0;
        // The walk starts at 0 even when firstC is larger, so that ringStart and the steps over
        // curves are right once c reaches firstC.
        for (uint32_t c = 0; c < o.nItem;) {
            if (IsHoleStart(o, c))
                ringStart = c;
            uint32_t end = 0;
            bool curve = false;
            const bool has = SegmentEnd(o, c, ringStart, end, curve);
            if (has && c >= firstC && CrossAt(o, c, end, curve, a0, a, cutCurve, xFound)) {
                aFound = a;
                return true;
            }
            c += curve ? 3 : 1;
        }
        a = a0;
    }
    return false;
}

// The cut line crosses a hole: one piece would take the whole hole and
// overlap the other.
bool CrossesHole()
{
    const uint32_t e = CutObject().CountPolyItemsUntilHole();
    if (e >= CutObject().nItem)
        return false;
    uint32_t a = 0;
    TPoint x{};
    // Starting at e leaves out the outer ring, which the cut line is meant to meet. Only whether a
    // hole is hit matters here, not where.
    return FindCrossing(e, a, x);
}

void RestoreArea()
{
    if (CurrentKmd && ActObjIndex != 0)
        CurrentKmd->GetObject(ActObjIndex, LMain, false);
    EditSys::MarkObject();
}

void ClearCorner(TZelkObject& o)
{
    if (o.nItem == 0)
        return;
    o.Poly[0].y &= ~CornerFlag;
    o.Poly[o.nItem - 1].y &= ~CornerFlag;
}

}

TZelkObject& CutObject()
{
    // One object is shared by the start, the end and the helpers between them; the next
    // StartCutArea overwrites it.
    static TZelkObject o;
    return o;
}

bool StartCutArea()
{
    TZelkObject& cut = CutObject();
    uint32_t room = TZelkObject::InitialCapacity;
    while (LMain.nItem > room) {
        room += 8192;
        if (room > 4000000) {
            SilentErrorLog(QStringLiteral("CutArea.StartCutArea.ObjectToBig.nItems (%1)").arg(room));
            return false;
        }
    }
    int32_t d = 0;
    // The hit test leaves the segment and the position on it in HitSegmentIndex and
    // HitSegmentParameter, which are read below. An index at or past the outer ring's count
    // belongs to a hole and is refused.
    if (!Check::CheckLineEx(CursorPosMap, LMain, true, d) || uint32_t(HitSegmentIndex) >= LMain.CountPolyItemsUntilHole()) {
        Platform::ErrorBeep();
        ErrorMessage(s_CutAreaMsg, QString(), 1184);
        return false;
    }
    EditSys::UnmarkObject();
    uint32_t s = uint32_t(HitSegmentIndex);
    LineSys::InsertPoint(LMain, s, HitSegmentParameter);
    // Counted after the insertion, because the ring now includes S.
    const uint32_t e = LMain.CountPolyItemsUntilHole();
    cut.CopyFrom(LMain);
    cut.Otp = otArea;
    // The copy above already placed the holes from e on, so only the outer ring is rewritten. With
    // e = 5 and s = 3 the order becomes 3, 4, 0, 1, 2.
    for (uint32_t k = 0; k < e; ++k)
        cut.Poly[k] = LMain.Poly[(s + k) % e];
    // A curve that ended a ring now ends in the air: it is completed back to S.
    const TPoint first = cut.Poly[0];
    // Going from the end down, an insertion shifts only entries that were already looked at.
    for (uint32_t l = cut.nItem; l-- > 0;)
        if ((cut.Poly[l].x & Bez2Flag) && (l + 1 == cut.nItem || IsHoleStart(cut, l + 1)))
            cut.InsertPointAtIndex(first, l + 1, 0, 0);
    CutMarked = false;
    MarkCut(true);
    LMain.nItem = 0;
    return true;
}

void AddHoles()
{
    const TZelkObject& cut = CutObject();
    TDPoly holes;
    bool inside = false;
    // The hit test leaves the hole it found in HitHoleIndex, which names the selected hole.
    const int32_t keepHole = HitHoleIndex;
    const uint32_t e = cut.CountPolyItemsUntilHole();
    try {
        for (uint32_t i = e; i < cut.nItem; ++i) {
            // The first vertex decides for the whole ring. That is enough because EndCutArea has
            // already refused a line that crosses a hole.
            if (IsHoleStart(cut, i))
                inside = Check::CheckArea(Calc::GetPointWithoutFlags(cut.Poly[i]), LMain);
            if (inside)
                holes.push_back(cut.Poly[i]);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CutArea.AddHoles"), QString::fromLocal8Bit(e.what()));
    }
    HitHoleIndex = keepHole;
    // Added only after the loop, since the hit test above runs against LMain and must see the same
    // shape for each hole.
    for (const TPoint& p : holes)
        LMain.AddPoint(p);
}

bool EndCutArea(bool forced)
{
    TKmd* kmd = CurrentKmd;
    TZelkObject& cut = CutObject();
    MarkCut(false);
    bool result = false;
    uint32_t d = 0, b = 0;
    try {
        int32_t dist = 0;
        // Taken before Q is inserted, to match the index the hit test returns; l below is the
        // count that includes Q.
        const uint32_t e = cut.CountPolyItemsUntilHole();
        if (LMain.nItem < 2 || !kmd) {
            result = false;
        } else if (Check::CheckLineEx(LMain.Poly[LMain.nItem - 1], cut, true, dist) && uint32_t(HitSegmentIndex) < e) {
            if (CrossesHole()) {
                ErrorMessage(s_CutAreaMsg, QString(), 1184);
                RestoreArea();
                return false;
            }
            uint32_t g = uint32_t(HitSegmentIndex);
            LineSys::InsertPoint(cut, g, HitSegmentParameter);
            if (LineMode == 8)
                cut.Poly[g].y |= CornerFlag;
            const uint32_t l = cut.CountPolyItemsUntilHole();
            const uint32_t m = LMain.nItem;
            const uint32_t n = cut.nItem;
            // Both bounds count all the holes. With m = 4, g = 6 and l = n = 10, the first piece
            // has 4 + 3 + 1 = 8 items, which is m + n - g, and the second 4 + 6 = 10. The sums are
            // 64-bit so that they can't wrap.
            if (uint64_t(m) + g + n - l >= MaxPieceItems || uint64_t(m) + n - g >= MaxPieceItems) {
                ErrorMessage(s_MaxPoints, QString(), 1361);
                RestoreArea();
                return false;
            }
            // First piece: S, the cut line, Q, the outline after Q, S.
            LMain.Poly[0] = cut.Poly[0];
            LMain.Poly[m - 1] = cut.Poly[g];
            for (uint32_t k = g + 1; k < l; ++k)
                LMain.AddPoint(cut.Poly[k]);
            LMain.AddPoint(cut.Poly[0]);
            AddHoles();
            ClearCorner(LMain);
            ObjectChanged = true;
            // Without a stored object d stays 0, and the choice between the pieces at the end is
            // skipped.
            if (ActObjIndex != 0 && kmd->GetObjectIndex(ActObjIndex, false)) {
                kmd->SaveObject(ActObjIndex, true, true);
                d = ActObjIndex;
            }
            EditSys::UpdateObject();
            // Second piece: the cut line, then the outline before Q walked backwards.
            if (g > 0) {
                // The cut line is still the first m entries, so setting the count back drops the
                // outline and the holes of the first piece.
                LMain.nItem = m;
                const uint32_t qAt = m - 1;
                for (uint32_t v = g; v-- > 0;) {
                    TPoint p = cut.Poly[v];
                    const int32_t bez = p.x & (Bez1Flag | Bez2Flag);
                    // Walked backwards, a curve's second control point comes first, so the two
                    // flags change places.
                    p.x = (p.x & ~(Bez1Flag | Bez2Flag)) | (bez == Bez1Flag ? Bez2Flag : bez == Bez2Flag ? Bez1Flag : 0);
                    if (v > 0) {
                        // Gap flags sit on the vertex that starts a segment, so v takes those of
                        // the segment's other end. For a curve ending at v = 5 with control points
                        // 3 and 4 that is k = 2; for a straight segment it is k = 4.
                        const uint32_t k = (v >= 3 && (cut.Poly[v - 1].x & Bez2Flag)) ? v - 3 : v - 1;
                        const TPoint& q = cut.Poly[k];
                        // The segment now runs the other way: left and right change places.
                        p.y = (p.y & ~RightSidelineGapFlag) | ((q.x & LeftSidelineGapFlag) ? RightSidelineGapFlag : 0);
                        p.x = (p.x & ~(LeftSidelineGapFlag | VirtualGapFlag))
                              | ((q.y & RightSidelineGapFlag) ? LeftSidelineGapFlag : 0) | (q.x & VirtualGapFlag);
                    }
                    LMain.AddPoint(p);
                }
                // Q starts the backward run too: it takes the flags of the segment ending at Q.
                {
                    const uint32_t k = (g >= 3 && (cut.Poly[g - 1].x & Bez2Flag)) ? g - 3 : g - 1;
                    const TPoint& q = cut.Poly[k];
                    TPoint& p = LMain.Poly[qAt];
                    p.y = (p.y & ~RightSidelineGapFlag) | ((q.x & LeftSidelineGapFlag) ? RightSidelineGapFlag : 0);
                    p.x = (p.x & ~(LeftSidelineGapFlag | VirtualGapFlag))
                          | ((q.y & RightSidelineGapFlag) ? LeftSidelineGapFlag : 0) | (q.x & VirtualGapFlag);
                }
                AddHoles();
                ClearCorner(LMain);
                LMain.RemoveDuplicateVertices(0);
                // LMain still holds the first piece's server id and database text, which the new
                // object must not share.
                LMain._ServerObjectId = -1;
                LMain.DatabaseString.clear();
                // Read before the append, which leaves MainObjectIndex on the new object.
                const uint8_t viewType = MainObjectIndex.ViewType;
                const int16_t layer = MainObjectIndex.ImpLayer;
                if (kmd->AppendObject(viewType, layer, isNormal, true, true)) {
                    b = MainObjectIndex.Index;
                    Redraw::DrawEditObject();
                }
                kmd->FlushWork();
            }
            result = true;
        } else if (forced) {
            // Reached when the line was already shortened; this branch keeps EndCutArea and
            // CutAtLastCrossing from calling each other again.
            ErrorMessage(s_CutAreaMsg, QString(), 1184);
            result = false;
        } else {
            CutAtLastCrossing();
            return false;
        }
    } catch (const std::exception& ex) {
        InternalErrorMessage(QStringLiteral("CutArea.EndCutArea"), QString::fromLocal8Bit(ex.what()));
        result = false;
    }
    if (!result) {
        RestoreArea();
        return false;
    }
    if (d != 0 && b != 0) {
        double areaD = 0, areaB = 0;
        if (kmd->GetObject(d, LMain, false))
            areaD = std::fabs(LMain.GetAreaSize());
        if (kmd->GetObject(b, LMain, false))
            areaB = std::fabs(LMain.GetAreaSize());
        ObjectIteration::DeselectAllObjects();
        // The smaller piece ends up loaded and selected: sizes of 400 for d and 900 for b pick d,
        // and equal sizes pick b.
        const uint32_t smaller = areaD < areaB ? d : b;
        kmd->GetObject(smaller, LMain, false);
        ObjectIteration::ToggleObjectSelection(smaller);
    }
    EditSys::MarkObject();
    return true;
}

void CutAtLastCrossing()
{
    uint32_t a = 0;
    TPoint x{};
    if (!FindCrossing(0, a, x)) {
        RestoreArea();
        return;
    }
    // Vertex a ends the crossed segment, so it moves to the crossing and whatever follows is
    // dropped. Six vertices crossed between 3 and 4 become five. The masks keep flag bits out of
    // the new vertex.
    LMain.Poly[a] = {x.x & CoordinateMask, x.y & CoordinateMask};
    LMain.nItem = a + 1;
    EndCutArea(true);
}

void CancelCutArea()
{
    MarkCut(false);
    RestoreArea();
}

void Install()
{
    auto& h = DrawServices::Hooks();
    h.StartCutArea = [] { return StartCutArea(); };
    // A nonzero mode counts as forced, so a line ending off the outline is reported instead of
    // shortened.
    h.EndCutArea = [](int32_t mode) { EndCutArea(mode != 0); };
    h.CancelCutArea = [] { CancelCutArea(); };
}

void Uninstall()
{
    auto& h = DrawServices::Hooks();
    h.StartCutArea = nullptr;
    h.EndCutArea = nullptr;
    h.CancelCutArea = nullptr;
}

}
