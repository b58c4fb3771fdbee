// Snapping.cpp — the snapping check, its candidates, the two search passes
// and the snapping mark.
#include "tools/Snapping.h"

#include <algorithm>
#include <exception>

#include "coords/Scale.h"
#include "course/Cs.h"
#include "course/RouteAnalyzer.h"
#include "document/Check.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ObjectIteration.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "geometry/Bezier.h"
#include "geometry/Calc.h"
#include "settings/Settings.h"
#include "symbols/SymbolSys.h"
#include "tools/DrPoint.h"
#include "tools/Edit.h"
#include "tools/EditFeedback.h"
#include "window/Work.h"

namespace Snapping {

namespace {

// Keeps only the bits of the coordinate mask in x and y. Points taken from an object's Poly go
// through this before they become the cursor position, so no other bits travel along with the
// position.
TPoint Pure(TPoint p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }

// The candidate being examined and the copy that carries the mark.
TZelkObject& SnappingObject()
{
    // One buffer serves all candidates, and each GetObject overwrites it. Nothing may hold on to
    // its contents beyond the current candidate; the mark therefore keeps its own pixel lines.
    static TZelkObject object{TZelkObject::TGrowOnDemand{64}};
    return object;
}

// The mark as drawn, kept so that its removal erases exactly that.
std::vector<std::vector<QPoint>> MarkLines;
// The mark is painted by XOR, so painting it twice removes it. This flag tells which of the two
// states the screen is in and must change together with the painting.
bool MarkShown = false;

// Where the last check started; a check runs only when the cursor moved.
TPoint LastCheckPoint{INT32_MIN, INT32_MIN};
// The view list is read anew when the view or the number of objects changed.
bool ViewStale = true;
LRect BuiltForView{};
uint32_t BuiltForObjects = 0;
// The snap tolerance of the last candidate, pixels.
int32_t CandidateTolerance = 0;

// What the view shows; the list is built for it.
LRect ViewKey()
{
    const TKmd* kmd = CurrentKmd;
    return kmd && kmd->View ? kmd->View->DrawingAreaZelk : VisibleMapRect;
}

// Converts the pixel setting to map units, with 256 as the least value. When zoomed in so far that
// the setting comes to 100 units, 256 is used; 900 stays 900.
int32_t ToleranceZelk() { return std::max(256, Screen2ZelkDistance(SnappingTolerance)); }

// Returns null unless the map is a course-setting map, so callers can test and use the result in
// one step. The map keeps ownership of the object.
const TCs* CourseSetting()
{
    const TKmd* kmd = CurrentKmd;
    return kmd && kmd->Cs && kmd->Cs->IsCourseSetting ? kmd->Cs.get() : nullptr;
}

// In a course-setting map the controls' own distances decide, not the setting.
int32_t CandidateTolerancePx()
{
    // Only the two work modes below use a control distance; a course-setting map in another mode
    // falls through to the ordinary setting. The distances are in map units and are converted to
    // pixels, the unit callers expect.
    if (const TCs* cs = CourseSetting()) {
        if (WorkMode == wmComposeCourse)
            return Zelk2ScreenDistance(cs->GetCsMinimumDistanceZelkBetweenControls(false));
        if (WorkMode == 49)
            return Zelk2ScreenDistance(cs->GetCsControlPointOuterRadius());
    }
    return SnappingTolerance;
}

void SetCursor(int16_t cursor)
{
    SnapCursor = cursor;
    Work::WorkCursor(cursor);
}

void PaintMark()
{
    EditSys::XorPolylines(MarkLines);
}

// The old lines must be painted once more before they are cleared, since that second XOR is what
// erases them. It can be called when no mark is shown.
void UnmarkSnapping()
{
    if (MarkShown)
        PaintMark();
    MarkLines.clear();
    MarkShown = false;
    MarkedIndex = 0;
}

void MarkSnapping(const TZelkObject& o)
{
    UnmarkSnapping();
    const uint32_t n = std::min<uint32_t>(o.nItem, uint32_t(o.Poly.size()));
    if (n > EditSys::MaxDraftVertices)
        return;   // too large to outline at every move
    uint32_t start = 0;
    // Cuts the outline into rings, with the end index exclusive. With 7 vertices and a hole flag
    // at 4, the rings are 0 to 3 and 4 to 6. Testing i == n first keeps the flag from being read
    // past the last vertex.
    for (uint32_t i = 1; i <= n; ++i)
        if (i == n || o.IsHoleFlag(i)) {
            std::vector<QPoint> ring = EditSys::ObjectPixels(o, start, i);
            // Areas and rectangles need not repeat their first point at the end, so the outline is
            // closed here. Lines stay open.
            if ((o.Otp == otArea || o.Otp == otRectangle) && ring.size() > 2 && ring.front() != ring.back())
                ring.push_back(ring.front());
            // A single pixel makes no line, so a second point one pixel to the right is added to
            // give a point object something to draw.
            if (ring.size() == 1)
                ring.push_back(ring.front() + QPoint(1, 0));
            MarkLines.push_back(std::move(ring));
            start = i;
        }
    PaintMark();
    MarkShown = true;
}

// The mark follows the snapped object.
void MoveMark(uint32_t index, const TZelkObject& o)
{
    // While the cursor stays on the same object the mark is left alone, which saves erasing and
    // repainting it at every move.
    if (MarkedIndex == index && MarkShown)
        return;
    MarkSnapping(o);
    // Must follow MarkSnapping, which first removes the old mark and in doing so sets MarkedIndex
    // to 0.
    MarkedIndex = index;
}

bool IsSelected() { return SelectedObjectCount > 0; }

bool IsDrawingTool() { return ActTool >= 2 && ActTool <= 8; }

// A vertex counts by distance alone on a line; elsewhere only from inside
// both of its segments. The candidate's own kind decides, beside the edited symbol.
bool VerticesByDistance(const TZelkObject& o)
{
    if (o.Otp == otLine || o.Otp == otLineText)
        return true;
    const TKmd* kmd = CurrentKmd;
    const TBaseSym* sym = kmd && kmd->Symbols ? kmd->Symbols->EditSym : nullptr;
    return sym && sym->IsLineSymbol();
}

}

// Decides from the work mode whether snapping is considered at all. Modes 7 to 17 always qualify,
// modes 20 and 21 need a drawing tool or a selection, and composing a course excludes the time a
// course object is being dragged.
bool SnappingApplies()
{
    if (WorkMode >= 7 && WorkMode <= 17)
        return true;
    if (WorkMode == 20 || WorkMode == 21) {
        const int32_t status = Edit::GetEditStatus();
        return IsDrawingTool() || (ActTool == 15 && IsSelected() && (status == 2 || status == 12)) || IsSelected();
    }
    if (WorkMode == wmComposeCourse)
        return IsCourseSettingSnapping() && !DrPoint::IsDraggingCsObject();
    return IsRouteLegSnapping() || IsRouteViaPointSnapping();
}

// Entry point for a cursor move. It first collects the objects near the cursor, then lets
// SnapToObject move CursorPosMap onto one of them. The pixel is changed only on a hit, to match
// the new map position. With force, a cursor that has not moved is checked too.
void CheckSnapping(QPoint& pixel, bool force)
{
    try {
        if (!SnappingApplies()) {
            if (SnapType != snNone)
                ResetSnapping();
            return;
        }
        if (!force && CursorPosMap == LastCheckPoint)
            return;
        // Stored before snapping, because a hit changes CursorPosMap. The value kept is the
        // position the check began with, not the one it snapped to.
        LastCheckPoint = CursorPosMap;
        if (StartSnapping() && SnapToObject(IsDrawingTool()))
            pixel = Zelk2ScreenPoint(CursorPosMap);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Snapping.CheckSnapping\r\n") + ExceptionText(e));
    }
}

void BuildSnappingObjectList(int32_t)
{
    Redraw::BuildSnappingObjectList(true);
    // The three notes are updated only after the list has been built. If building throws, they
    // keep their old values and the next check tries again.
    ViewStale = false;
    BuiltForView = ViewKey();
    BuiltForObjects = CurrentKmd ? CurrentKmd->nIndex : 0;
}

void ViewChanged() { ViewStale = true; }

// Narrows the objects in two steps: the list for the view is reused between moves, and from it
// only those whose extent meets a small box around the cursor go into SnapList. Returns false when
// none is left.
bool StartSnapping()
{
    TKmd* kmd = CurrentKmd;
    if (!MapIsOpen || !kmd)
        return false;
    // Emptied before anything can fail, so an early return never leaves candidates from an earlier
    // cursor position.
    SnapList.clear();
    try {
        InitLRectAroundPoint(SnapBox, Pure(CursorPosMap), ToleranceZelk());
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Snapping.StartSnapping (1)\r\n") + ExceptionText(e));
        return false;
    }
    std::vector<uint32_t>& view = SnappingCandidateList;
    if (ViewStale || kmd->nIndex < view.size() || kmd->nIndex != BuiltForObjects
        || !LRectsEqual(BuiltForView, ViewKey())) {
        try {
            BuildSnappingObjectList(0);
        } catch (const std::exception& e) {
            InternalErrorMessage(QStringLiteral("Snapping.StartSnapping (2): ActViewIndices=")
                                     + QString::number(view.size()) + QStringLiteral("\r\n") + ExceptionText(e));
            return false;
        }
    }
    for (const uint32_t k : view) {
        // A stale list is never read past the document's objects.
        if (k == 0 || k > kmd->nIndex) {
            view.clear();
            break;
        }
        // Object numbers start at 1 and the index is kept in blocks of 256. Number 256 is entry
        // 255 of block 0, and number 257 is entry 0 of block 1.
        const TObjectIndexBlock* block = kmd->Block((k - 1) / 256);
        if (!block) {
            view.clear();
            break;
        }
        const TObjectIndex& e = block->TableObjectIndex[(k - 1) % 256];
        if (e.Len != 0 && (e.Status == isNormal || e.Status == isHidden) && LRectsIntersect(e.rc, SnapBox))
            SnapList.push_back(k);
    }
    return !SnapList.empty();
}

// Searches in two passes. The first takes vertices and stops at the first hit, so a vertex of any
// candidate goes before a point along a line; only if it finds none does the second pass try the
// segments. Without a hit the mark is removed.
bool SnapToObject(bool drawingTool)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return false;
    bool found = false;
    int32_t best = 2 * SnappingTolerance;
    SnapType = snNone;
    // Loading candidates can change which entry MainObjectIndex holds. The number is noted here
    // and that entry is read again at the end, so the caller finds the same current object.
    const uint32_t remembered = MainObjectIndex.Index;
    try {
        const bool examine = drawingTool || IsCourseSettingSnapping() || IsRouteLegSnapping()
                          || IsRouteViaPointSnapping() || (IsSelected() && Edit::GetEditStatus() == 2);
        TZelkObject& o = SnappingObject();
        if (examine) {
            for (const uint32_t l : SnapList) {
                if (!kmd->GetObject(l, o, false) || !CheckSnapType(o, true))
                    continue;
                SnapObjectIndex = l;
                MoveMark(l, o);
                found = true;
                break;
            }
        }
        if (examine && !found) {
            // Each hit has moved CurPt onto its object; a later candidate that
            // does not win leaves it on the winner.
            for (const uint32_t l : SnapList) {
                if (!kmd->GetObject(l, o, false))
                    continue;
                const TPoint before = CursorPosMap;
                const int32_t type = SnapType;
                if (!CheckSnapType(o, false))
                    continue;
                if (CandidateTolerance < best) {
                    found = true;
                    best = CandidateTolerance;
                    SnapObjectIndex = l;
                    MoveMark(l, o);
                } else {
                    CursorPosMap = before;
                    SnapType = type;
                }
            }
        }
        if (!found) {
            SnapObjectIndex = 0;
            UnmarkSnapping();
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Snapping.SnapToObject\r\n") + ExceptionText(e));
    }
    if (remembered != 0 && remembered <= kmd->nIndex && remembered != MainObjectIndex.Index)
        kmd->GetObjectIndex(remembered, false);
    return found;
}

// Tests one object against the cursor. A hit moves CursorPosMap onto the object and sets SnapType
// and the cursor shape; a miss leaves these alone. Point objects and marked routes are handled
// before the vertices flag is looked at, so they can already win in the first pass.
bool CheckSnapType(const TZelkObject& o, bool vertices)
{
    try {
        if ((IsCourseSettingSnapping() || IsRouteLegSnapping()) && !o.IsCsObject())
            return false;
        if (IsRouteViaPointSnapping() && !o.IsCsRoute())
            return false;
        // The smaller of the two counts is used, so a vertex count larger than the stored array
        // cannot lead to reading past its end.
        const uint32_t n = std::min<uint32_t>(o.nItem, uint32_t(o.Poly.size()));
        if (n == 0)
            return false;
        CandidateTolerance = CandidateTolerancePx();
        const int32_t tolerance = std::max(256, Screen2ZelkDistance(CandidateTolerance));
        // A copy of the cursor position. Hits in the vertex loop overwrite CursorPosMap, while all
        // distances must still be measured from where the cursor really was.
        const TPoint P = Pure(CursorPosMap);
        if (o.Otp == otPoint) {
            if (Calc::GetPoint2PointDistance(P, o.Poly[0]) > tolerance)
                return false;
            CursorPosMap = Pure(o.Poly[0]);
            SnapType = snPointObject;
            SetCursor(crPointObject);
            return true;
        }
        // A marked route is taken at its start, where the leg joins it.
        if (const TCs* cs = CourseSetting(); cs && o.IsCsObject() && o.Sym == cs->SymbolNumbers.MarkedRoute) {
            int32_t d = 0;
            if (!Check::CheckLineEx(P, o, true, d))
                return false;
            CursorPosMap = Pure(o.Poly[0]);
            SnapType = snPointObject;
            SetCursor(crPointObject);
            return true;
        }
        if (vertices) {
            bool hit = false, tested = false, near = false;
            for (uint32_t k = 0; k < n; ++k) {
                const TPoint c = Pure(o.Poly[k]);
                if (o.IsBezFlag(k) || !IsPointInLRect(SnapBox, c))
                    continue;
                // The segment search is costly, so it waits until a vertex lies in the box and
                // then runs once per object. Its answer holds for the whole object: if no segment
                // is near, the loop ends.
                if (!tested) {
                    near = GetNearestSegment(P, o, CandidateTolerance);
                    tested = true;
                }
                if (!near)
                    break;
                if (Calc::GetPoint2PointDistance(P, c) > tolerance)
                    continue;
                // An end point replaces an inner vertex found before it. With 5 vertices and hits
                // at 2 and 4, vertex 4 wins; with hits at 1 and 2, vertex 1 stays.
                if (k == 0 || k + 1 == n) {
                    CursorPosMap = c;
                    SnapType = snEndPoint;
                    SetCursor(crEndPoint);
                    hit = true;
                } else if (!hit) {
                    // An inner vertex never takes the place of an end point.
                    CursorPosMap = c;
                    SnapType = snVertex;
                    SetCursor(crVertex);
                    hit = true;
                }
            }
            return hit;
        }
        if (!GetNearestSegment(P, o, CandidateTolerance))
            return false;
        const TPoint on = GetPointOnSegment(o, HitSegmentIndex, HitSegmentParameter);
        if (Calc::GetPoint2PointDistance(P, on) > tolerance)
            return false;
        CursorPosMap = on;
        SnapType = snLine;
        SetCursor(crLine);
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Snapping.CheckSnapType\r\n") + ExceptionText(e));
        return false;
    }
}

// Walks the outline and leaves the nearest place in HitSegmentIndex and HitSegmentParameter. These
// count only when the result is true: with a limit of 256 the search starts from 512, so a vertex
// at 300 may be recorded although the function returns false.
bool GetNearestSegment(TPoint P, const TZelkObject& o, int32_t tolerancePx)
{
    const uint32_t n = std::min<uint32_t>(o.nItem, uint32_t(o.Poly.size()));
    const int32_t a = std::max(256, Screen2ZelkDistance(tolerancePx));
    int32_t best = 2 * a;
    HitSegmentIndex = 0;
    HitSegmentParameter = 0;
    if (n == 0)
        return false;
    const bool lineSymbol = VerticesByDistance(o);
    const bool closes = o.Otp == otArea || o.Otp == otRectangle;
    const double px = P.x, py = P.y;
    uint32_t ringStart = 0;
    uint32_t i = 0;
    // Measures the vertex at the given index and the segment that starts there, and returns the
    // index where the next segment starts: 3 further after a Bezier curve, otherwise 1.
    const auto step = [&](uint32_t at) -> uint32_t {
        const uint32_t i = at;
        const int32_t d = Calc::GetPoint2PointDistance(P, o.Poly[i]);
        if (d < best) {
            bool take = lineSymbol;
            if (!take && i > 0 && i + 1 < n) {
                const TPoint V0 = o.Poly[i - 1], V = o.Poly[i], V1 = o.Poly[i + 1];
                // Both values are positive only if P lies on the same side of the two segments.
                // For (0,0), (10,0), (10,10), the point (5,5) gives 50 and 50 and is taken; (12,5)
                // gives 50 and -20 and is not. The products are formed in double because they can
                // exceed 32 bits.
                const double s1 = double(V0.y - V.y) * (px - V0.x) + double(V.x - V0.x) * (py - V0.y);
                const double s2 = double(V.y - V1.y) * (px - V.x) + double(V1.x - V.x) * (py - V.y);
                take = s1 > 0 && s2 > 0;
            }
            if (take) {
                HitSegmentIndex = int32_t(i);
                HitSegmentParameter = 0;
                best = d;
            }
        }
        if (i == 0 || o.IsHoleFlag(i))
            ringStart = i;
        double t = 0;
        int32_t side = 0;
        if (i + 3 < n && o.IsBez1Flag(i + 1)) {
            const int32_t e = Bezier::GetPoint2BezierDistance(P, o.Poly, i, a, t, side);
            if (e < best) {
                best = e;
                HitSegmentIndex = int32_t(i);
                HitSegmentParameter = t;
            }
            return i + 3;
        }
        // The last vertex of a ring is joined to the ring's first. With 7 vertices and a hole
        // starting at 4, the segment from 3 ends at 0 and the one from 6 ends at 4.
        const TPoint end = (i + 1 >= n || o.IsHoleFlag(i + 1)) ? o.Poly[ringStart] : o.Poly[i + 1];
        const int32_t e = Bezier::GetPoint2SegmentDistanceAndSide(P, o.Poly[i], end, a, t, side);
        if (e < best) {
            best = e;
            HitSegmentIndex = int32_t(i);
            HitSegmentParameter = t;
        }
        return i + 1;
    };
    while (i + 1 < n)
        i = step(i);
    // The loop stops at the last vertex, so the closing segment still has to be measured for areas
    // and rectangles. With 4 vertices the loop takes 0, 1 and 2, and this step takes 3 back to 0.
    if (closes && i + 1 == n)
        step(i);
    // For a line the last vertex starts no segment and was not measured as a vertex, so it is
    // tested here by distance alone.
    if (Calc::GetPoint2PointDistance(P, o.Poly[n - 1]) < best) {
        best = Calc::GetPoint2PointDistance(P, o.Poly[n - 1]);
        HitSegmentIndex = int32_t(n - 1);
        HitSegmentParameter = 0;
    }
    return best < a;
}

TPoint GetPointOnSegment(const TZelkObject& o, int32_t i, double t)
{
    return Pure(GetPointOnBezierOrStraightSegment(o, i, t));
}

void ResetSnapping()
{
    SnapType = snNone;
    SnapList.clear();
    SnapObjectIndex = 0;
    SnapCursor = 0;
    UnmarkSnapping();
    // An impossible position makes the next check run even if the cursor has not moved since.
    LastCheckPoint = TPoint{INT32_MIN, INT32_MIN};
}

bool IsMovingCourseObject()
{
    const int32_t status = Edit::GetEditStatus();
    return (WorkMode == wmSelectObjectAndEditVertex && status == Edit::esCourseInsert)
        || (WorkMode == wmComposeCourse && ActTool == 13 && status == Edit::esCourseInsert);
}

// Gives -1 when no route analysis is under way, so the hooks can compare the state without testing
// each pointer themselves.
int32_t RouteAnalysisState()
{
    if (!MapIsOpen || WorkMode != wmAnalyzeRoute || !CurrentKmd || !CurrentKmd->Cs || !CurrentKmd->Cs->RouteAnalyzer)
        return -1;
    return CurrentKmd->Cs->RouteAnalyzer->status;
}

void Install()
{
    // Composing a course and placing a course object snap whether the button is on or not.
    ForcedSnappingHook = [] { return MapIsOpen && (WorkMode == wmComposeCourse || IsMovingCourseObject()); };
    // A leg runs between course objects, a via point lies on a route.
    RouteLegSnappingHook = [] { return RouteAnalysisState() == st_AnalyzeRouteAddLeg; };
    RouteViaPointSnappingHook = [] { return RouteAnalysisState() == st_AnalyzeRouteAddViaPoint; };
    // Like the other hooks, this works out its answer at each call, so a change of tool or mode
    // needs no notice to be sent here.
    Redraw::SnappingForcedHook = [] {
        return TabSnapping || IsCourseSettingSnapping() || IsRouteLegSnapping() || IsRouteViaPointSnapping();
    };
    Work::PaintOverlays().Snapping = [] {
        // The paint drew the map afresh under the mark: it goes on again.
        if (MarkShown)
            PaintMark();
    };
}

// The reset comes first, so a mark still on the screen is erased before the hooks are cleared. The
// view list is declared stale, which makes the first check after another Install build it anew.
void Uninstall()
{
    ResetSnapping();
    ForcedSnappingHook = nullptr;
    RouteLegSnappingHook = nullptr;
    RouteViaPointSnappingHook = nullptr;
    Redraw::SnappingForcedHook = nullptr;
    Work::PaintOverlays().Snapping = nullptr;
    ViewStale = true;
}

}
