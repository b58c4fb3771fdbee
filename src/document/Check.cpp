// Check.cpp — hit tests of map objects and the point pick.
#include "document/Check.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "coords/Scale.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/KmdCourse.h"
#include "document/KmdFeatures.h"
#include "document/KmdLayout.h"
#include "document/Marks.h"
#include "document/ObjectIteration.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/AreaCalc.h"
#include "geometry/Bezier.h"
#include "geometry/Calc.h"
#include "geometry/Parallel.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"

namespace {

// Finds what lies under a map position and reports it through shared hit variables. CheckObject is
// the pick: it walks the index, loads candidates into LMain, sets EditSym and lets HitByType
// choose the point, line or area test. The line tests end in CheckNearestSegment, which leaves the
// segment and the parameter on it, while CheckArea leaves the hole. In layout editing the pick
// goes through the layout list instead. The tests take their reach from EditSym, so it has to be
// set for the object before they run.
QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

const TBaseSym* EditSymbol()
{
    return CurrentKmd && CurrentKmd->Symbols ? CurrentKmd->Symbols->EditSym : nullptr;
}

void SetEditSymbol(const TBaseSym* record)
{
    if (CurrentKmd && CurrentKmd->Symbols)
        CurrentKmd->Symbols->EditSym = const_cast<PBaseSym>(record);
}

// The low bits of x and y carry vertex flags, which would otherwise shift the position slightly.
TPoint Pure(TPoint p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }

int32_t Distance(TPoint p, TPoint q) { return Calc::GetPoint2PointDistance(p, q); }

// Strictly left of the direction a→b (map y points up).
bool IsLeftOf(TPoint a, TPoint b, TPoint p)
{
    // The sign of the cross product gives the side: for a (0,0), b (10,0) and P (0,5) it is 50, so
    // P is left. A point on the line gives 0 and is not left. The products are taken in double, as
    // they can exceed 32 bits.
    const TPoint A = Pure(a), B = Pure(b), P = Pure(p);
    const double c = double(B.x - A.x) * double(P.y - A.y) - double(B.y - A.y) * double(P.x - A.x);
    return c > 0;
}

bool IsHole(const TZelkObject& o, uint32_t i) { return o.IsHoleFlag(i); }

// A line symbol record of the document, or null.
// A symbol record read as a line or area symbol only when it holds the whole
// fixed part: the stand-in for a missing symbol says "line" in fewer bytes.
const TLineSym* AsLineSymbol(const TBaseSym* r)
{
    return r && r->IsLineSymbol() && r->Size >= int32_t(sizeof(TLineSym)) ? static_cast<const TLineSym*>(r) : nullptr;
}

const TAreaSym* AsAreaSymbol(const TBaseSym* r)
{
    return r && r->IsAreaSymbol() && r->Size >= int32_t(sizeof(TAreaSym)) ? static_cast<const TAreaSym*>(r) : nullptr;
}

// A number of 0 or less stands for no symbol, and a record that is missing, of another type or too
// short gives null as well.
const TLineSym* LineSymbol(int32_t n)
{
    const TBaseSym* r = nullptr;
    if (!CurrentKmd || n <= 0 || !CurrentKmd->GetSymInfo(n, r))
        return nullptr;
    return AsLineSymbol(r);
}

}

namespace Check {

TSelectionFeedback& Feedback()
{
    static TSelectionFeedback feedback;
    return feedback;
}

int32_t SelectToleranceDistance() { return SelectToleranceZelk; }
int32_t MarkSizeDistance() { return MarkSizeZelk; }

// Depends on the type of the object in LMain. Types picked by a single position get the larger of
// the two tolerances, the others the mark size.
int32_t GetVertexTolerance()
{
    switch (LMain.Otp) {
    case otPoint: case otUnformattedText: case otCircle: case otDot:
        return std::max(MarkSizeDistance(), SelectToleranceDistance());
    default:
        return MarkSizeDistance();
    }
}

// Works on LMain, and only while the object is marked as a whole. The first vertex in index order
// within reach wins, not the nearest one. An early false leaves HitVertexIndex as it was;
// otherwise a miss sets it to -1.
bool CheckVertex(TPoint P, int32_t factor)
{
    if (!EditSys::ObjectMarked || EditSys::VertexMarked)
        return false;
    HitVertexIndex = -1;
    const int32_t d = factor * GetVertexTolerance();
    const TZelkObject& o = LMain;
    uint32_t from = 0, to = 0;
    switch (o.Otp) {
    case otPoint: case otUnformattedText: case otCircle: case otDot:
        // Only the first coordinate is the object's position; the minimum keeps an empty object
        // from being read.
        to = std::min<uint32_t>(1, o.nItem);
        break;
    case otLine: case otLineText:
        to = o.nItem;
        break;
    case otArea: case otFormattedText:
        to = o.nItem;
        // With a hole selected only its own vertices can be hit: for holes starting at 4 and 7 and
        // HitHoleIndex 4, the range is 4 to 6.
        if (HitHoleIndex > 0 && uint32_t(HitHoleIndex) < o.nItem) {
            from = uint32_t(HitHoleIndex);
            to = from + 1;
            while (to < o.nItem && !IsHole(o, to))
                ++to;
        }
        break;
    case otRectangle:
        // A rectangle is tested by its edges, and the index of the edge hit, which is that of its
        // start corner, serves as the vertex.
        if (CheckLine(P, o))
            HitVertexIndex = HitSegmentIndex;
        return HitVertexIndex >= 0;
    default:
        break;
    }
    for (uint32_t i = from; i < to; ++i)
        if (ArePointsNear(Pure(o.Poly[i]), Pure(P), d)) {
            HitVertexIndex = int32_t(i);
            break;
        }
    return HitVertexIndex >= 0;
}

bool CheckPoint(TPoint P)
{
    if (LMain.nItem == 0)
        return false;
    int32_t r = 0;
    const TBaseSym* sym = EditSymbol();
    // In the symbol editor the size comes from the object itself, elsewhere from its symbol: an
    // extent of 50 reaches 6400. The vertex tolerance is the lower limit, so that a small or
    // missing symbol can still be hit.
    if (CurrentKmd && CurrentKmd->Symbols && CurrentKmd->Symbols->SymEditor)
        r = int32_t(LMain.DiamFlags) * 128;
    else if (sym)
        r = sym->Extent * 128;
    return Distance(P, LMain.Poly[0]) <= std::max(r, GetVertexTolerance());
}

// Returns whether P is closer than t, with the distance in D and the place in HitSegmentIndex and
// HitSegmentParameter. Vertices and segments are compared in one pass, and only a strictly smaller
// distance replaces the best so far, so on a tie the vertex tested first stays.
bool CheckNearestSegment(TPoint P, const TZelkObject& O, int32_t t, int32_t& D)
{
    if (O.nItem == 0)
        return false;
    const uint32_t n = O.nItem;
    HitSegmentIndex = 0;
    int32_t s = 0;
    // Places farther off than twice the tolerance are not recorded; D then stays at 2t, which
    // counts as a miss.
    D = 2 * t;
    const bool closes = O.Otp == otArea || O.Otp == otFormattedText || O.Otp == otRectangle;
    uint32_t ringStart = 0;
    uint32_t i = 0;
    // A closed type also visits its last vertex, whose segment leads back to the start; an open
    // one stops a vertex earlier.
    while (closes ? i < n : i + 1 < n) {
        const int32_t d = Distance(P, O.Poly[i]);
        if (d < D) {
            D = d;
            HitSegmentIndex = int32_t(i);
            HitSegmentParameter = 0;
            s = 0;
            // At a bend of a line text, P is on the text's side only when it lies left of both
            // adjoining segments.
            if (O.Otp == otLineText && i > 0 && i + 1 < n && IsLeftOf(O.Poly[i - 1], O.Poly[i], P)
                && IsLeftOf(O.Poly[i], O.Poly[i + 1], P))
                s = 1;
        }
        if (i == 0 || IsHole(O, i))
            ringStart = i;
        double param = 0;
        int32_t side = 0;
        // A curve takes four coordinates: start, two handles and end. Stepping on by 3 lands on
        // the end, which starts the next segment.
        if (i + 3 < n && O.IsBez1Flag(i + 1)) {
            const int32_t dc = Bezier::GetPoint2BezierDistance(P, O.Poly, i, t, param, side);
            if (dc < D) {
                D = dc;
                HitSegmentIndex = int32_t(i);
                HitSegmentParameter = param;
                s = side;
            }
            i += 3;
        } else {
            // The last vertex of a ring joins the ring's own start. With 8 coordinates and a hole
            // from 4, segment 3 ends at point 0 and segment 7 at point 4.
            const TPoint end = (i + 1 == n || IsHole(O, i + 1)) ? O.Poly[ringStart] : O.Poly[i + 1];
            const int32_t ds = Bezier::GetPoint2SegmentDistanceAndSide(P, O.Poly[i], end, t, param, side);
            if (ds < D) {
                D = ds;
                HitSegmentIndex = int32_t(i);
                HitSegmentParameter = param;
                s = side;
            }
            i += 1;
        }
    }
    // The loop never reaches the last vertex of an open line, so it is tested here.
    const int32_t dl = Distance(P, O.Poly[n - 1]);
    if (dl < D) {
        D = dl;
        HitSegmentIndex = int32_t(n - 1);
        HitSegmentParameter = 0;
    }
    // The text stands on the left of its line, so the wide reach t holds on that side only;
    // elsewhere P must be within the select tolerance.
    if (O.Otp == otLineText)
        return D < SelectToleranceDistance() || (s == 1 && D < t);
    return D < t;
}

// Chooses the reach and hands over to CheckNearestSegment. With fromSymbol the reach follows the
// drawn width taken from EditSym, which must therefore belong to O; without it, it is a fixed
// 1024. An exception is reported and counts as a miss.
bool CheckLineEx(TPoint P, const TZelkObject& O, bool fromSymbol, int32_t& D)
{
    try {
        int32_t t = 1024;
        if (fromSymbol) {
            t = SelectToleranceDistance();
            const TBaseSym* sym = EditSymbol();
            switch (O.Otp) {
            case otLine:
                // Objects in this range of symbol numbers carry their own line width, and half of
                // it becomes the reach: a width of 10 gives 1280.
                if (O.Sym >= symThematicObject && O.Sym <= symGraphicObject && O.LineWidth > 0)
                    t = int32_t(O.LineWidth) * 128;
                else if (const TLineSym* line = AsLineSymbol(sym))
                    t = std::max(t, line->GetLineExtentZelk());
                break;
            case otArea:
                // An area is drawn wider than its outline only by a border line, so the border's
                // symbol is looked up.
                if (const TAreaSym* area = O.Sym > 0 ? AsAreaSymbol(sym) : nullptr) {
                    if (area->BorderOn)
                        if (const TLineSym* border = LineSymbol(area->BorderSym))
                            t = std::max(t, border->GetLineExtentZelk());
                }
                break;
            case otLineText: {
                // Used when no complete line text symbol is at hand; a FontSize of 80 gives the
                // same height. A FontSize of 100 gives 247, and so a reach of 63232.
                int32_t h = 198;
                if (sym && sym->Size == int32_t(sizeof(TLTextSym)))
                    h = Calc::RoundToInt32(static_cast<const TLTextSym*>(sym)->FontSize / 720.0 * 1778);
                t = std::max(t, h * 256);
                break;
            }
            case otRectangle:
                if (sym && sym->Size >= int32_t(sizeof(TRectSym)))
                    t = std::max(t, int32_t(static_cast<const TRectSym*>(sym)->LineWidth) * 128);
                break;
            default:
                break;
            }
        }
        return CheckNearestSegment(P, O, t, D);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Check.CheckLineEx\r\n") + What(e));
        return false;
    }
}

bool CheckLine(TPoint P, const TZelkObject& O)
{
    int32_t D = 32000;
    return CheckLineEx(P, O, true, D);
}

// True when P is within the line's reach but farther from it than the mark size, so a hit close to
// the line itself does not count.
bool CheckLineBody(TPoint P, const TZelkObject& O)
{
    int32_t D = 32000;
    return CheckLineEx(P, O, true, D) && D > MarkSizeDistance();
}

namespace {

// A segment's box (a curve's control points) meets the square round P.
bool AnySegmentNear(const TZelkObject& C, TPoint P, int32_t reach)
{
    // A cheap test ahead of the costly parallel line. A curve lies within the box of its control
    // points, so the box cannot miss a curve that passes through the square.
    LRect square;
    InitLRectAroundPoint(square, Pure(P), reach);
    for (uint32_t i = 0; i + 1 < C.nItem; ++i) {
        if (C.IsBezFlag(i))
            continue;
        if (i + 3 < C.nItem && C.IsBez1Flag(i + 1)) {
            if (LRectsIntersect(Bezier::GetBezierExtent(C.Poly, int32_t(i)), square))
                return true;
            continue;
        }
        if (Distance(C.Poly[i], C.Poly[i + 1]) == 0)
            continue;
        if (LRectsIntersect(Calc::GetSegmentRect(C.Poly, int32_t(i)), square))
            return true;
    }
    return false;
}

// The parallel walk of a side: vertices and segments, no holes, no closing segment.
void WalkMoved(TPoint P, const TZelkObject& M, int32_t t, int32_t& D)
{
    // Expects D to be preset by the caller and only ever lowers it. The hit indexes refer to M,
    // the moved line, not to the original object.
    const uint32_t n = M.nItem;
    uint32_t i = 0;
    while (i < n) {
        const int32_t d = Distance(P, M.Poly[i]);
        if (d < D) {
            D = d;
            HitSegmentIndex = int32_t(i);
            HitSegmentParameter = 0;
        }
        if (i + 1 >= n)
            break;
        double param = 0;
        int32_t side = 0;
        if (i + 3 < n && M.IsBez1Flag(i + 1)) {
            const int32_t dc = Bezier::GetPoint2BezierDistance(P, M.Poly, i, t, param, side);
            if (dc < D) {
                D = dc;
                HitSegmentIndex = int32_t(i);
                HitSegmentParameter = param;
            }
            i += 3;
        } else {
            const int32_t ds = Bezier::GetPoint2SegmentDistanceAndSide(P, M.Poly[i], M.Poly[i + 1], t, param, side);
            if (ds < D) {
                D = ds;
                HitSegmentIndex = int32_t(i);
                HitSegmentParameter = param;
            }
            i += 1;
        }
    }
}

}

// Tries the left side line (1), then the right (2), by moving a copy of O sideways and measuring P
// against it. On a hit DoubleLineSide names the side and M holds its moved line; after both sides
// missed, DoubleLineSide is 0.
bool CheckSideOfDoublelines(TPoint P, const TZelkObject& O, TZelkObject& M, int32_t& D, bool addVertices,
                            bool mapBack)
{
    HitSegmentIndex = 0;
    try {
        const TBaseSym* sym = EditSymbol();
        if (O.nItem < 2 || !sym)
            return false;
        const TLineSym* line = nullptr;
        if (sym->IsLineSymbol()) {
            line = AsLineSymbol(sym);
            if (!line || line->DblMode == 0)
                return false;
        } else if (sym->IsAreaSymbol()) {
            const TAreaSym* area = AsAreaSymbol(sym);
            line = area && area->BorderOn ? LineSymbol(area->BorderSym) : nullptr;
            if (!line || line->DblMode == 0)
                return false;
        }
        // Line is null here for a symbol that is neither line nor area. The widths are then 0, no
        // side is walked and the result is false.
        const int32_t dblWidth = line ? line->DblWidth : 0;
        const int32_t leftWidth = line ? line->DblLeftWidth : 0;
        const int32_t rightWidth = line ? line->DblRightWidth : 0;
        TZelkObject C;
        C.CopyFrom(O);
        const int32_t half = std::max(dblWidth + leftWidth, dblWidth + rightWidth) * 128;
        const int32_t margin = std::max(half, MarkSizeDistance());
        // Below 100 coordinates the exact test is run at once; longer objects must first have a
        // segment near P.
        const bool nearP = C.nItem < 100 || (half > 0 && AnySegmentNear(C, P, half + margin));
        for (int32_t side = 1; side <= 2; ++side) {
            DoubleLineSide = side;
            // The offset runs to the middle of the side line. With DblWidth 50, left width 10 and
            // right width 20 the sides lie at -30 and 35.
            const int32_t offset = side == 1 ? -((dblWidth + leftWidth) / 2) : (dblWidth + rightWidth) / 2;
            const int32_t t = std::max(MarkSizeDistance(), (side == 1 ? leftWidth : rightWidth) * 128);
            // Stands for a miss: if the side is not walked, D stays above t.
            D = 2 * t;
            if (nearP && offset != 0) {
                // Sharp curves halved first, so that the offset follows them.
                if (addVertices)
                    Parallel::PrepareMovingAndAddVertexes(C);
                if (C.MoveParallel(M, offset, false, 0))
                    WalkMoved(P, M, t, D);
            }
            // M can have fewer coordinates than O, so an index in M may belong k places further on
            // in O. With 12 and 10 coordinates and index 5, segments 7 and 5 of O are compared and
            // the one nearer to P is taken.
            if (mapBack && D < t && O.nItem > M.nItem) {
                const int32_t k = int32_t(O.nItem - M.nItem);
                if (HitSegmentIndex > k) {
                    const TPoint a = GetPointOnBezierOrStraightSegment(O, HitSegmentIndex + k, HitSegmentParameter);
                    const TPoint b = GetPointOnBezierOrStraightSegment(O, HitSegmentIndex, HitSegmentParameter);
                    if (Distance(P, a) < Distance(P, b))
                        HitSegmentIndex += k;
                }
            }
            if (D < t)
                return true;
        }
        DoubleLineSide = 0;
        return false;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Check.CheckSideOfDoublelines: \r\n") + What(e));
        DoubleLineSide = 0;
        return false;
    }
}

// A point inside a hole is a hit too, and HitHoleIndex then holds the hole's first coordinate; 0
// means the area itself or a miss.
bool CheckArea(TPoint P, const TZelkObject& O)
{
    if (O.nItem == 0)
        return false;
    HitHoleIndex = 0;
    const int32_t n = int32_t(O.nItem);
    bool hit = false;
    if (O.Otp == otArea) {
        double smallest = 0;
        for (int32_t i = 0; i + 1 < n; ++i) {
            if (!IsHole(O, uint32_t(i)))
                continue;
            if (!AreaCalc::IsPointInsideAreaEx(P, O.Poly, 0, n, i, true))
                continue;
            const double a = std::fabs(AreaCalc::GetPolyArea(O.Poly, n, i));
            // Of several holes round P the smallest wins: with areas of 900 and 400 the second is
            // taken.
            if (HitHoleIndex == 0 || a < smallest) {
                HitHoleIndex = i;
                smallest = a;
            }
            hit = true;
        }
        if (hit)
            return true;
    }
    // Fewer than three points enclose nothing, so being near the first one is enough.
    if (n < 3 && ArePointsNear(Pure(P), Pure(O.Poly[0]), SelectToleranceDistance()))
        return true;
    // Coordinate 0 of an unformatted text is its anchor; the box begins at 1.
    const int32_t first = O.Otp == otUnformattedText ? 1 : 0;
    return first < n && AreaCalc::IsPointInsideArea(P, O.Poly, first, n);
}

// Looks at LMain and MainObjectIndex, so the object must be loaded first. In a course preview only
// the objects in the preview list can be picked, and without a list none can.
bool IsSelectableInPreview()
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || !KmdFeatures::IsCoursePreview(*kmd))
        return true;
    if (LMain.IsCsObject())
        return false;
    const uint32_t l = MainObjectIndex.Index;
    const TNumStringList* list = KmdCourse::PreviewList(*kmd);
    for (int i = 0; list && i < list->Count(); ++i)
        if (uint32_t(list->GetNum(i)) == l)
            return true;
    return false;
}

namespace {

bool HitByType(TPoint P, bool areaLike, const TBaseSym* sym)
{
    switch (LMain.Otp) {
    case otPoint: case otCircle: case otDot:
        return CheckPoint(P);
    case otLine: case otLineText:
        return CheckLine(P, LMain);
    case otArea: case otUnformattedText: case otFormattedText:
        return areaLike && CheckArea(P, LMain);
    case otRectangle: {
        // A rectangle with a grid is hit over its whole face, one without only along its line.
        const bool grid = sym && sym->Size >= int32_t(sizeof(TRectSym))
                       && (static_cast<const TRectSym*>(sym)->GridFlags & 1) != 0;
        if (grid)
            return areaLike && CheckArea(P, LMain);
        return CheckLine(P, LMain);
    }
    default:
        return false;
    }
}

bool IsAreaLikeType(uint8_t t)
{
    return t == otArea || t == otUnformattedText || t == otFormattedText || t == otRectangle;
}

// A layout image under P is added to the image selection.
bool CheckLayoutImageAt(TKmd& kmd, const TNumStringList& list, int position, TPoint P)
{
    LRect extent;
    if (!KmdLayout::ImageExtent(kmd, list.Strings(position), extent) || !IsPointInLRect(extent, Pure(P)))
        return false;
    // Images are held in a selection of their own, so the single selected object is given up.
    SingleSelectedObject = 0;
    KmdLayout::AddImageToSelection(kmd, position);
    return true;
}

// Layout editing: the shown entries of the layout list, images and map objects.
bool CheckLayoutObjects(TKmd& kmd, const TNumStringList& list, TPoint P)
{
    if (KmdLayout::IsHidden(kmd))
        return false;
    for (int i = 0; i < list.Count(); ++i) {
        const QString& s = list.Strings(i);
        // An entry without this field counts as shown.
        if (!GetBoolField(s, QLatin1Char('s'), true))
            continue;
        if (KmdLayout::IsRasterImageObject(s)) {
            if (CheckLayoutImageAt(kmd, list, i, P))
                return true;
            continue;
        }
        if (!kmd.GetObjectIndexFromParStringIndex(list.GetNum(i)))
            continue;
        const uint32_t l = MainObjectIndex.Index;
        if (!kmd.GetObject(l, LMain, false) || LMain.nItem == 0 || LMain.Sym != symLayoutObject)
            continue;
        const TBaseSym* sym = nullptr;
        kmd.GetSymInfo(LMain.Sym, sym);
        // Set before HitByType, whose point and line tests read their reach from EditSym.
        SetEditSymbol(sym);
        if (HitByType(P, true, sym)) {
            SingleSelectedObject = l;
            return true;
        }
    }
    return false;
}

}

// Points and lines are tried in a first pass and area-like objects in a second, so that a line on
// top of an area can be picked. With Alt down the first pass takes both kinds in the order of the
// walk. On a hit SingleSelectedObject is set and LMain holds the object.
bool CheckObject(TPoint P)
{
    TKmd* kmd = CurrentKmd;
    // A layout may hold images without any object.
    if (kmd && kmd->EditLayout)
        if (const TNumStringList* layout = KmdLayout::ObjectList(*kmd))
            return CheckLayoutObjects(*kmd, *layout, P);
    if (!kmd || kmd->nIndex == 0)
        return false;
    // A start of 0, or one beyond the end of the index, begins the walk at the last entry.
    if (PickStartIndex == 0 || PickStartIndex > kmd->nIndex)
        PickStartIndex = kmd->nIndex;
    LRect square;
    InitLRectAroundPoint(square, Pure(P), SelectToleranceDistance());
    bool found = false;
    for (int pass = 1; pass <= 2 && !found; ++pass) {
        ObjectIteration::FirstObject(*kmd, PickStartIndex);
        while (ObjectIteration::NextObject(*kmd, square, -1)) {
            const uint8_t type = MainObjectIndex.ObjType;
            const bool areaLike = IsAreaLikeType(type);
            if (pass == 1 ? (areaLike && !AltDown) : !areaLike)
                continue;
            if (MainObjectIndex.Sym == symLayoutObject)
                continue;
            const uint32_t l = MainObjectIndex.Index;
            if (!kmd->GetObject(l, LMain, false))
                continue;
            const TBaseSym* sym = nullptr;
            kmd->GetSymInfo(LMain.Sym, sym);
            SetEditSymbol(sym);
            bool eligible;
            // A thematic object is not judged by its symbol's status but by its own object string.
            if (LMain.Sym != symThematicObject)
                eligible = LMain.nItem > 0 && sym && sym->IsStatusSelectable();
            else
                eligible = KmdLayout::IsThematicObjectSelectable(*kmd, LMain.ObjectString);
            if (!eligible)
                continue;
            // In pass 1 the area-like tests run only with Alt.
            if (!HitByType(P, pass == 2 || AltDown, sym))
                continue;
            if (!IsSelectableInPreview())
                continue;
            SingleSelectedObject = l;
            found = true;
            break;
        }
    }
    // Keeps the place where the walk ended as the start of the next pick.
    PickStartIndex = MainObjectIndex.Index;
    return found;
}

}

// Gives the point at parameter t on the segment that starts at coordinate i, with the gap flags of
// that start. An index out of range gives the last coordinate, or a zero point for an empty
// object.
TPoint GetPointOnBezierOrStraightSegment(const TZelkObject& O, int32_t i, double t)
{
    const uint32_t n = O.nItem;
    if (i < 0 || uint32_t(i) >= n)
        return n > 0 ? O.Poly[n - 1] : TPoint{};
    const uint32_t u = uint32_t(i);
    TPoint result = O.Poly[u];
    try {
        // An open object needs a following coordinate, while an area's last one can still close
        // its ring.
        if ((O.Otp != otArea && n < u + 2) || n < u + 1)
            return result;
        int32_t gx = 0, gy = 0;
        Calc::GetPointGapFlags(O.Poly[u], gx, gy);
        auto lerp = [t](int32_t a, int32_t b) { return double(a) + t * (double(b) - double(a)); };
        if (u + 3 < n && O.IsBez1Flag(u + 1)) {
            // de Casteljau with every intermediate point rounded.
            double px[4], py[4];
            for (int k = 0; k < 4; ++k) {
                px[k] = O.Poly[u + uint32_t(k)].x;
                py[k] = O.Poly[u + uint32_t(k)].y;
            }
            for (int level = 3; level > 0; --level)
                for (int k = 0; k < level; ++k) {
                    // Works in place: k rises, so px[k + 1] still holds the value of the level
                    // before. For t = 0.5 and x values 0, 0, 100, 100 the levels give 0, 50, 100,
                    // then 25, 75, then 50.
                    px[k] = double(Calc::RoundEven(t * px[k + 1] + (1 - t) * px[k]));
                    py[k] = double(Calc::RoundEven(t * py[k + 1] + (1 - t) * py[k]));
                }
            result.x = (Calc::RoundToCoordinate(px[0]) & CoordinateMask) | gx;
            result.y = (Calc::RoundToCoordinate(py[0]) & CoordinateMask) | gy;
            return result;
        }
        TPoint end;
        if (u + 1 < n && !O.IsHoleFlag(u + 1)) {
            end = O.Poly[u + 1];
        } else {
            // At the end of a ring the segment closes it, so the search goes back to the ring's
            // start: with a hole from 4 and u = 7 it ends at 4, and in the outer ring at 0.
            uint32_t k = u;
            while (k > 0 && !O.IsHoleFlag(k))
                --k;
            end = O.Poly[k];
        }
        const TPoint a = Pure(O.Poly[u]), b = Pure(end);
        // Interpolation can fill the flag bits with stray values, so they are cleared before the
        // gap flags go in.
        result.x = (Calc::RoundToCoordinate(lerp(a.x, b.x)) & CoordinateMask) | gx;
        result.y = (Calc::RoundToCoordinate(lerp(a.y, b.y)) & CoordinateMask) | gy;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("GetPointOnBezierOrStraightSegment: \r\n") + What(e));
    }
    return result;
}
