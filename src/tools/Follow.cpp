// Follow.cpp — follow mode, continuing objects and the direction under the cursor.
#include "tools/Follow.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "document/Check.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "document/ZelkObjectTools.h"
#include "foundation/Messages.h"
#include "geometry/AreaCalc.h"
#include "geometry/Calc.h"
#include "geometry/LineSys.h"
#include "settings/Settings.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "tools/DrawTool.h"
#include "tools/EditFeedback.h"

namespace {

using Follow::FollowStart;

// Scratch object for the side line of a double line, kept between calls so its buffer is reused.
// It must be separate from the follow object, which is tested against and then overwritten from
// it.
TZelkObject& SideObject()
{
    static TZelkObject side(TZelkObject::TGrowOnDemand{1024});
    return side;
}

// The symbol of the follow object, for the tolerance of the hit tests.
const TBaseSym* FollowSym = nullptr;
// Tells whether the mark is on the screen now. Since a second drawing erases it, this flag decides
// if one more is due.
bool FollowMarked = false;

int32_t SelectDistance() { return Check::SelectToleranceDistance() + 128; }

// Coordinates carry flags in the bits outside the mask; without them two points compare by
// position alone.
TPoint Pure(const TPoint& p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }

// EditSym steers the hit tests' tolerance; the drawing goes on with its own.
class TEditSymScope {
public:
    TEditSymScope() : Saved(CurrentKmd && CurrentKmd->Symbols ? CurrentKmd->Symbols->EditSym : nullptr) {}
    // Runs on every way out, an exception included, so the drawing never keeps the symbol of a hit
    // test.
    ~TEditSymScope()
    {
        if (CurrentKmd && CurrentKmd->Symbols)
            CurrentKmd->Symbols->EditSym = Saved;
    }
    static void Use(const TBaseSym* sym)
    {
        if (CurrentKmd && CurrentKmd->Symbols)
            CurrentKmd->Symbols->EditSym = const_cast<TBaseSym*>(sym);
    }
    TEditSymScope(const TEditSymScope&) = delete;
    TEditSymScope& operator=(const TEditSymScope&) = delete;

private:
    TBaseSym* Saved;
};

const TBaseSym* SymbolOf(int32_t sym)
{
    // Symbol numbers of 0 or less, an absent map and an unknown symbol all give nullptr.
    const TBaseSym* record = nullptr;
    if (CurrentKmd && sym > 0 && CurrentKmd->GetSymInfo(sym, record))
        return record;
    return nullptr;
}

// Objects without a symbol record (graphic objects) count as visible.
bool SymbolVisible(int32_t sym)
{
    const TBaseSym* record = SymbolOf(sym);
    return !record || record->IsStatusVisible();
}

// The objects whose extent meets r, after SearchStartIndex and round to it;
// the first the test accepts ends the walk. The last visited stays in
// SearchStartIndex.
template <class Test> bool Search(const LRect& r, Test test)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || kmd->nIndex == 0)
        return false;
    // The search is for whole objects, so a hole chosen earlier no longer applies.
    ActHoleStart = 0;
    // With 10 objects and a start index of 4 the walk takes 5 to 10, then 1 to 4. An index of 0,
    // or one beyond the count, becomes 10, so the walk begins at object 1.
    if (Follow::SearchStartIndex == 0 || Follow::SearchStartIndex > kmd->nIndex)
        Follow::SearchStartIndex = kmd->nIndex;
    bool found = false;
    // When no extent meets r, the start index keeps its value.
    uint32_t last = Follow::SearchStartIndex;
    ObjectIteration::FirstObject(*kmd, Follow::SearchStartIndex);
    while (ObjectIteration::NextObject(*kmd, r, -1)) {
        // Noted before the tests, so hidden and refused objects move the start on too. After a hit
        // on object 7 the next search begins behind it, which reaches overlapping objects in turn.
        last = MainObjectIndex.Index;
        if (!SymbolVisible(MainObjectIndex.Sym))
            continue;
        if (test(last)) {
            found = true;
            break;
        }
    }
    Follow::SearchStartIndex = last;
    return found;
}

bool Followable(uint8_t otp) { return otp == otLine || otp == otArea || otp == otRectangle; }

// The hit of p on the follow object; with FollowingSideLine a nearer side
// line of a double line takes its place.
bool HitFollowObject(const TPoint& p, int32_t& index, double& parameter, bool sideLineNeedsDouble,
                     bool sideLines = true)
{
    TZelkObject& o = Follow::FollowObject();
    TEditSymScope scope;
    // FollowSym must belong to the object now in FollowObject, or the tolerance would be that of
    // another symbol.
    TEditSymScope::Use(FollowSym);
    int32_t d = 32000;
    const bool centre = Check::CheckLineEx(p, o, true, d);
    // The hit is read from the globals at once, because the side line test below sets them again.
    index = HitSegmentIndex;
    parameter = HitSegmentParameter;
    bool hit = centre;
    bool mayFollowSide = sideLines && FollowingSideLine;
    if (sideLineNeedsDouble) {
        // Only a line symbol with DblMode set qualifies here; the cast is made after IsLineSymbol
        // has confirmed the type.
        const TLineSym* line =
            FollowSym && FollowSym->IsLineSymbol() ? static_cast<const TLineSym*>(FollowSym) : nullptr;
        mayFollowSide = mayFollowSide && line && line->DblMode != 0;
    }
    if (mayFollowSide) {
        int32_t ds = 32000;
        TZelkObject& side = SideObject();
        // The side line wins when the centre was missed or lies farther away: d = 300 and ds = 200
        // choose the side. It needs at least two points to have a segment.
        if (Check::CheckSideOfDoublelines(p, o, side, ds, true, false) && (!centre || ds < d) && side.nItem > 1) {
            // From here on the follow object is the side line itself, so index and parameter refer
            // to its points and not to the stored object's.
            o.CopyPolyFromTDPoly(side.Poly, side.nItem);
            index = HitSegmentIndex;
            parameter = HitSegmentParameter;
            hit = true;
        }
    }
    return hit;
}

// Reads object l into the follow object when it is a line, area or rectangle
// and the point hits it.
bool LoadAndHit(uint32_t l, const TPoint& p, int32_t& index, double& parameter)
{
    TZelkObject& o = Follow::FollowObject();
    // The index entry is tested first, which saves reading objects of other types. MainObjectIndex
    // must be the entry of l, as it is when Search calls this. The follow object is overwritten
    // even when the point then misses.
    if (!Followable(MainObjectIndex.ObjType) || !CurrentKmd->GetObject(l, o, false) || !Followable(o.Otp))
        return false;
    FollowSym = SymbolOf(o.Sym);
    // CheckFollow refuses rectangles, so one is turned into a line before the hit test.
    if (o.Otp == otRectangle && !o.ConvertRectangleToLineOrArea(o.Sym, otLine))
        return false;
    return Follow::CheckFollow(p, index, parameter);
}

// The mark of the follow object: drawn once more to take it off.
void ToggleFollowMark()
{
    // The points must be the same at both drawings, so the mark has to come off before the follow
    // object is changed.
    EditSys::MarkObject2(Follow::FollowObject(), true, true);
    FollowMarked = !FollowMarked;
}

bool IsVertex(const TPoint& p) { return !(p.x & (Bez1Flag | Bez2Flag)); }

int64_t Length(const TPoint& a, const TPoint& b)
{
    // The flag bits are masked off and the distance is divided by 256: differences of 768 and 1024
    // give 1280 / 256 = 5.
    return std::llround(std::hypot(double((a.x & CoordinateMask) - (b.x & CoordinateMask)),
                                   double((a.y & CoordinateMask) - (b.y & CoordinateMask))) / 256.0);
}

}

namespace Follow {

TZelkObject& FollowObject()
{
    static TZelkObject follow(TZelkObject::TGrowOnDemand{1024});
    return follow;
}

void UnmarkFollowObject()
{
    if (FollowMarked)
        ToggleFollowMark();
}

void Reset()
{
    FollowStart = 0;
    HoleSplit = 0;
    SearchStartIndex = 0;
    FollowSym = nullptr;
    // Only the flag is cleared, nothing is drawn. A mark still on the screen has to be removed
    // with UnmarkFollowObject first.
    FollowMarked = false;
    FollowObject().nItem = 0;
}

bool CheckFollow(const TPoint& p, int32_t& index, double& parameter)
{
    try {
        const TZelkObject& o = FollowObject();
        // A rectangle must have been converted by the caller, as LoadAndHit does.
        if (!Followable(o.Otp) || o.Otp == otRectangle)
            return false;
        return HitFollowObject(p, index, parameter, false);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Follow.CheckFollow: \n") + QString::fromUtf8(e.what()));
        return false;
    }
}

bool StartFollow()
{
    try {
        TKmd* kmd = CurrentKmd;
        if (!kmd)
            return false;
        const TPoint p = CursorPosMap;
        LRect r;
        InitLRectAroundPoint(r, Pure(p), SelectDistance());
        int32_t index = 0;
        double parameter = 0;
        // An accepted object stays in FollowObject, with index and parameter telling where on it
        // the cursor lies.
        if (!Search(r, [&](uint32_t l) { return LoadAndHit(l, p, index, parameter); }))
            return false;
        TZelkObject& o = FollowObject();
        uint32_t at = uint32_t(std::max(index, 0));
        // Makes the place hit a point of the object, so following can begin exactly there and not
        // at the nearest vertex.
        LineSys::InsertPoint(o, at, parameter);
        // Keeps the start within the object: with 5 points it is at most 4.
        FollowStart = std::min(at, o.nItem > 0 ? o.nItem - 1 : 0);
        const TPoint start = o.Poly[FollowStart];
        EditSys::RedrawDraftAround([&] {
            LMain.CheckSize();
            // A first curve handle waiting at the end of the draft is dropped, as the draft goes
            // on from the follow start instead.
            if (FirstDrawIdx < LMain.nItem && (LMain.Poly[LMain.nItem - 1].x & Bez1Flag))
                --LMain.nItem;
            // A draft that ends close to the start is moved onto it, which avoids a tiny extra
            // segment.
            if (FirstDrawIdx < LMain.nItem
                && DrawTool::Near(start, LMain.Poly[LMain.nItem - 1], DrawTool::MarkDistance())) {
                TPoint& last = LMain.Poly[LMain.nItem - 1];
                last = {start.x & CoordinateMask, (start.y & CoordinateMask) | CornerFlag};
            } else {
                LMain.AddPoint(start);
                const uint32_t k = LMain.nItem - 1;
                // The copied point brings along flags of the followed object; gaps and curve
                // handles there mean nothing in the draft.
                LMain.DeleteBorderGapAndSideLineGapFlags(k);
                LMain.Poly[k].x &= ~(Bez1Flag | Bez2Flag);
                // A corner needs a point before it, so the first point of a draft gets no flag.
                if (LMain.nItem > 1)
                    LMain.Poly[k].y |= CornerFlag;
            }
            LMain.CheckSize();
        });
        if (o.Otp == otArea || AreaCalc::isPolyClosed(o, 0))
            RotateObject();
        // Drawn after the rotation, so that the later drawing which erases it uses the same
        // points.
        ToggleFollowMark();
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Follow.StartFollow"), QString::fromUtf8(e.what()));
        return false;
    }
}

// EndFollow walks the points by index and does not cross the ends of the array. The ring is
// therefore turned until its ends lie about half-way round from the start, which leaves room to
// follow in both directions.
void RotateObject()
{
    try {
        TZelkObject& o = FollowObject();
        if (o.nItem < 2)
            return;
        FollowStart = std::min(FollowStart, o.nItem - 1);
        // The ring that holds the start; a hole goes to the front alone.
        uint32_t first = 0;
        // Looks back from the start to the nearest hole beginning; finding none means the start is
        // on the outer ring, which begins at 0.
        for (uint32_t i = FollowStart + 1; i-- > 1;)
            if (o.Poly[i].y & HoleFlag) {
                first = i;
                break;
            }
        if (first > 0) {
            // Moves the hole to the front and shifts the start with it: a hole from 6 and a start
            // of 9 give a start of 3. The target lies before the source, so the overlapping copy
            // is sound.
            std::copy(o.Poly.begin() + first, o.Poly.begin() + o.nItem, o.Poly.begin());
            o.nItem -= first;
            FollowStart -= first;
            o.Poly[0].y &= ~HoleFlag;
        }
        uint32_t end = o.nItem;
        // The next hole beginning ends the ring; everything from there on is cut off.
        for (uint32_t i = FollowStart + 1; i < o.nItem; ++i)
            if (o.Poly[i].y & HoleFlag) {
                end = i;
                break;
            }
        o.nItem = end;
        // The cycle of the ring without its closing coordinate.
        uint32_t m = o.nItem;
        // Left in, the closing coordinate would appear twice when the indexes wrap round.
        if (m > 1 && Pure(o.Poly[m - 1]) == Pure(o.Poly[0]))
            --m;
        if (m < 2 || FollowStart >= m)
            return;
        std::vector<TPoint> ring;
        ring.reserve(m + 1);
        // The ring is copied so that it begins at the start point, ring[0], and is then closed
        // again.
        for (uint32_t k = 0; k < m; ++k)
            ring.push_back(o.Poly[(FollowStart + k) % m]);
        ring.push_back(ring.front());
        // The length by vertices, then the vertex half-way round.
        std::vector<int64_t> segment(ring.size(), 0);
        int64_t total = 0;
        for (uint32_t i = 0; i + 1 < ring.size(); ++i) {
            if (!IsVertex(ring[i]))
                continue;
            // A vertex followed by a first handle starts a curve, whose end vertex is three points
            // on. The curve is measured by its chord.
            const uint32_t next = (ring[i + 1].x & Bez1Flag) && i + 3 < ring.size() ? i + 3 : i + 1;
            segment[i] = Length(ring[i], ring[next]);
            total += segment[i];
        }
        uint32_t begin = 0;
        int64_t run = 0;
        for (uint32_t i = 0; i + 1 < ring.size(); ++i) {
            if (!IsVertex(ring[i]))
                continue;
            // Finds the vertex whose segment has its middle beyond half the length. In a square
            // with sides of 10 the total is 40: vertex 1 gives 20 + 10, vertex 2 gives 40 + 10 and
            // is taken, the corner opposite the start.
            if (2 * run + segment[i] > total) {
                begin = i;
                break;
            }
            run += segment[i];
        }
        for (uint32_t k = 0; k < m; ++k)
            o.Poly[k] = ring[(begin + k) % m];
        o.Poly[0].y &= ~HoleFlag;
        o.nItem = m;
        // Closes the ring again with the bare position, without the flags of the first point.
        o.AddPoint({o.Poly[0].x & CoordinateMask, o.Poly[0].y & CoordinateMask});
        // The start was ring[0] and has moved by begin: m = 4 and begin = 2 put it at 2, and begin
        // = 0 leaves it at 0.
        FollowStart = (m - begin) % m;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Follow.RotateObject: \n") + QString::fromUtf8(e.what()));
    }
}

// Copies the stretch between the start and the cursor into the draft. False from the normal path
// means that the point limit cut it short; when the cursor misses the object or stands at the
// draft's end, nothing is added and the result is true.
bool EndFollow()
{
    bool passedTest = false;
    try {
        // The mark comes off before InsertPoint alters the points it was drawn from.
        if (FollowMarked)
            ToggleFollowMark();
        TZelkObject& o = FollowObject();
        const TPoint p = CursorPosMap;
        int32_t index = 0;
        double parameter = 0;
        // The follow object already is the side line that was pressed.
        if (!HitFollowObject(p, index, parameter, false, false) || o.nItem == 0
            || (LMain.nItem > 0 && DrawTool::Near(p, LMain.Poly[LMain.nItem - 1], SelectDistance())))
            return true;
        passedTest = true;
        // The count before and after shows whether InsertPoint really added a point, which matters
        // for the backward walk.
        const uint32_t before = o.nItem;
        uint32_t n = uint32_t(std::max(index, 0));
        LineSys::InsertPoint(o, n, parameter);
        const uint32_t inserted = o.nItem - before;
        uint32_t a = FollowStart;
        bool complete = true;
        const uint32_t from = LMain.nItem;
        auto take = [&](uint32_t k, bool backward) {
            TPoint q = o.Poly[k];
            // Walking backward meets a curve's handles in reverse order, so their flags are
            // exchanged to keep the first handle first.
            if (backward) {
                if (q.x & Bez1Flag)
                    q.x = (q.x & ~Bez1Flag) | Bez2Flag;
                else if (q.x & Bez2Flag)
                    q.x = (q.x & ~Bez2Flag) | Bez1Flag;
            }
            const bool firstHandle = q.x & Bez1Flag;
            // A first handle is refused two points earlier than other points. At MaxDrawnPoints -
            // 1 it still passes, and the second handle and end vertex then fit as well.
            if (LMain.nItem > DrawTool::MaxDrawnPoints + 1 || (LMain.nItem > DrawTool::MaxDrawnPoints - 1 && firstHandle))
                return false;
            LMain.AddPoint(q);
            // Gap and hole flags describe the followed object and must not reach the draft.
            LMain.DeleteBorderGapAndSideLineGapFlags(LMain.nItem - 1);
            LMain.Poly[LMain.nItem - 1].y &= ~HoleFlag;
            return true;
        };
        EditSys::RedrawDraftAround([&] {
            if (n > a) {
                // The start is in the draft already, so a start of 2 and an end of 5 copy points
                // 3, 4 and 5.
                for (uint32_t k = a + 1; k <= n && k < o.nItem && complete; ++k)
                    complete = take(k, false);
            } else {
                // The vertex inserted before the start moved it on.
                if (inserted > 0 && n <= a)
                    a += inserted;
                // With a = 5, n = 2 and one point inserted, a becomes 6 and points 5 down to 2 are
                // copied. The counter is signed because it reaches -1 when n is 0.
                for (int64_t k = int64_t(a) - 1; k >= int64_t(n) && complete; --k)
                    complete = take(uint32_t(k), true);
            }
            // A curve cut at the limit would leave a dangling handle.
            while (LMain.nItem > from && !IsVertex(LMain.Poly[LMain.nItem - 1]))
                --LMain.nItem;
            if (LMain.nItem > 0)
                LMain.Poly[LMain.nItem - 1].y |= CornerFlag;
            LMain.CheckSize();
        });
        return complete;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Follow.EndFollow: \n") + QString::fromUtf8(e.what()));
        return passedTest;
    }
}

bool CheckAppend()
{
    try {
        // Reset first, so it does not keep the value of an earlier call when nothing is found.
        AppendReversed = false;
        TKmd* kmd = CurrentKmd;
        if (!kmd || !kmd->Symbols)
            return false;
        const TBaseSym* active = kmd->Symbols->ActSym;
        int32_t tolerance = DrawTool::MarkDistance();
        // A wide line is continued within its own width.
        if (active && active->IsLineSymbol() && active->Size > 871) {
            const auto* line = static_cast<const TLineSym*>(active);
            int32_t width = int32_t(line->LineWidth) * 256;
            if (line->DblMode != 0)
                width = std::max(width, int32_t(line->DblWidth) * 256);
            // The symbol's width can only enlarge the tolerance, never reduce it.
            tolerance = std::max(tolerance, width);
        }
        // Without an active symbol the search is for graphic objects.
        const int32_t sym = active ? active->SymNum : symGraphicObject;
        const uint8_t otp = DrawTool::ActiveObjectType();
        const TPoint p = Pure(CursorPosMap);
        LRect r;
        InitLRectAroundPoint(r, p, tolerance);
        // Called only once an end has been hit, and before any reversing, so objects merely looked
        // at are not prepared for a change.
        auto prepare = [&](uint32_t l) {
            // The undo step keeps the continued object as it was.
            PrepareObjectChange(l, 0);
            ObjectChanged = true;
        };
        const bool found = Search(r, [&](uint32_t l) {
            if (MainObjectIndex.ObjType != otp || MainObjectIndex.Sym != sym)
                return false;
            if (!kmd->GetObject(l, LMain, false) || LMain.Otp != otp || LMain.Sym != sym)
                return false;
            const uint32_t n = LMain.nItem;
            if (otp == otLine && n > 0) {
                // The last point is preferred: when both ends are near, as in a closed line,
                // nothing is reversed.
                const bool atLast = DrawTool::Near(p, Pure(LMain.Poly[n - 1]), tolerance);
                if (!atLast && !DrawTool::Near(p, Pure(LMain.Poly[0]), tolerance))
                    return false;
                prepare(l);
                if (!atLast) {
                    // New points are added at the end, so a line caught at its first point is
                    // turned round; AppendReversed records that.
                    ReversePolyPart(0);
                    AppendReversed = true;
                }
            } else if (otp == otArea && n >= 2) {
                // i becomes the end of the outer ring: the first hole's index, or n without holes.
                uint32_t i = n, hole = 0;
                if (LMain.HasHoles(hole) && hole > 0)
                    i = hole;
                const bool atEnd = DrawTool::Near(p, Pure(LMain.Poly[i - 1]), tolerance);
                if (!atEnd && !DrawTool::Near(p, Pure(LMain.Poly[0]), tolerance))
                    return false;
                prepare(l);
                if (!atEnd) {
                    // The outer ring alone.
                    LMain.nItem = i;
                    ReversePolyPart(0);
                    LMain.nItem = n;
                }
                HoleSplit = 0;
                if (i < n) {
                    // The holes go to the front so that the outer ring ends the array and can
                    // grow. With n = 10 and i = 6 the 4 hole points come first and HoleSplit is 4.
                    std::rotate(LMain.Poly.begin(), LMain.Poly.begin() + i, LMain.Poly.begin() + n);
                    HoleSplit = n - i;
                }
            } else {
                return false;
            }
            ObjectIteration::SelectSingleObject(l);
            // Set before MarkObject, which marks the object now active and held in LMain.
            ActObjIndex = l;
            EditSys::MarkObject();
            return true;
        });
        return found;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Follow.CheckAppend"), QString::fromUtf8(e.what()));
        return false;
    }
}

void RestoreHoles()
{
    try {
        const uint32_t n = LMain.nItem;
        // Brings the outer ring, with the points added since, back to the front: a HoleSplit of 4
        // and 13 points give 9 ring points, then the 4 of the holes. Clearing HoleSplit afterwards
        // keeps a second call from rotating again.
        if (LMain.Otp == otArea && n > 0 && HoleSplit > 0 && HoleSplit < n)
            std::rotate(LMain.Poly.begin(), LMain.Poly.begin() + HoleSplit, LMain.Poly.begin() + n);
        HoleSplit = 0;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Follow.RestoreHoles"), QString::fromUtf8(e.what()));
    }
}

bool CheckAngleRectObject(double& angle, TPoint& point)
{
    try {
        TKmd* kmd = CurrentKmd;
        if (!kmd)
            return false;
        const TPoint p = CursorPosMap;
        LRect r;
        InitLRectAroundPoint(r, Pure(p), SelectDistance());
        int32_t index = 0;
        double parameter = 0;
        const bool found = Search(r, [&](uint32_t l) {
            TZelkObject& o = FollowObject();
            if (!Followable(MainObjectIndex.ObjType) || !kmd->GetObject(l, o, false) || !Followable(o.Otp))
                return false;
            FollowSym = SymbolOf(o.Sym);
            if (o.Otp == otRectangle && !o.ConvertRectangleToLineOrArea(o.Sym, otLine))
                return false;
            // Here a side line counts only for a symbol with DblMode set, unlike in CheckFollow.
            return HitFollowObject(p, index, parameter, true);
        });
        if (!found)
            return false;
        TZelkObject& o = FollowObject();
        const uint32_t n = o.nItem;
        const uint32_t i = uint32_t(std::max(index, 0));
        // Measured before InsertPoint, which would shift the indexes. A hit at the last point uses
        // the segment before it: with 5 points and index 4 that is 3 to 4. A single point leaves
        // the angle at 0.
        angle = 0;
        if (n > 1 && i + 1 < n)
            angle = Calc::GetLineAngle(o.Poly[i], o.Poly[i + 1]);
        else if (n > 1 && i > 0)
            angle = Calc::GetLineAngle(o.Poly[i - 1], o.Poly[i]);
        uint32_t at = i;
        LineSys::InsertPoint(o, at, parameter);
        // Falls back to the cursor position when the index lies beyond the points.
        point = at < o.nItem ? o.Poly[at] : p;
        ToggleFollowMark();
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Follow.CheckAngleRectObject"), QString::fromUtf8(e.what()));
        return false;
    }
}

}
