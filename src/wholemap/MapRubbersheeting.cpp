// MapRubbersheeting.cpp — the rubbersheet transformation of the map inside
// the perimeter.
#include "wholemap/MapRubbersheeting.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "coords/Scale.h"
#include "course/Cs.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"
#include "languages/Strings.h"
#include "symbols/Config.h"
#include "wholemap/RotateMap.h"

namespace MapRubbersheeting {

namespace {

// The low byte of a raw coordinate holds flag bits, so it is cleared before the comparison; both
// limits still count as inside.
bool RubbersheetInsideDrawingArea(TPoint p)
{
    const int32_t x = p.x & -256, y = p.y & -256;
    return x >= MinCoord && x <= MaxCoord && y >= MinCoord && y <= MaxCoord;
}

// The flags are stripped first, so the extent can be compared with the extents of objects. An
// empty perimeter gives the zero rectangle; both callers turn away fewer than three vertices
// before they ask.
LRect PerimeterExtent(const TZelkObject& perimeter)
{
    LRect rc{};
    const uint32_t n = perimeter.nItem;
    for (uint32_t i = 0; i < n; ++i) {
        const TPoint p = Calc::GetPointWithoutFlags(perimeter.Poly[i]);
        // The first vertex seeds all four sides. Starting from the zero rectangle would stretch
        // the extent to the origin.
        if (i == 0) {
            rc = LRect{p.x, p.y, p.x, p.y};
            continue;
        }
        rc.x1 = std::min(rc.x1, p.x);
        rc.y1 = std::min(rc.y1, p.y);
        rc.x2 = std::max(rc.x2, p.x);
        rc.y2 = std::max(rc.y2, p.y);
    }
    return rc;
}

// The entry the caller had current comes back after a scan.
struct TRubbersheetEntryBack {
    TKmd& Kmd;
    uint32_t Index;
    explicit TRubbersheetEntryBack(TKmd& kmd) : Kmd(kmd), Index(MainObjectIndex.Index) {}
    ~TRubbersheetEntryBack()
    {
        // Index 0 means that no entry was current, and a number beyond nIndex has no entry to
        // load.
        if (Index >= 1 && Index <= Kmd.nIndex)
            Kmd.GetObjectIndex(Index, false);
    }
};

// Recording off and the progress shown for the run; both back on every exit.
struct TRubbersheetRunGuard {
    // Batch is built before recording goes off and, as a member, ends only after the destructor
    // body has switched recording on and closed the progress.
    explicit TRubbersheetRunGuard(TKmd& kmd) : Batch(kmd) { Undo::UndoEnabled = false; }
    ~TRubbersheetRunGuard()
    {
        Undo::UndoEnabled = true;
        LongWork::CloseProgress();
    }
    TKmd::TObjectBatch Batch;
};

}

TMapRubbersheeting::TMapRubbersheeting() : PerimeterObject(std::make_unique<TZelkObject>())
{
    ClearPerimeter();
}

// Defined here because the header only declares TZelkObject, and unique_ptr needs the complete
// type to delete it.
TMapRubbersheeting::~TMapRubbersheeting() = default;

uint32_t TMapRubbersheeting::PerimeterCount() const { return PerimeterObject->nItem; }

bool TMapRubbersheeting::AddPerimeterVertex(TPoint p)
{
    if (PerimeterObject->nItem >= MaxPerimeterVertices)
        return false;
    PerimeterObject->AddPoint(p);
    // Without this, the inside test and the border distance would go on answering for the
    // perimeter as it was before the new vertex.
    Prepared = false;
    return true;
}

void TMapRubbersheeting::ClearPerimeter()
{
    PerimeterObject->Init(-1, otArea, 0, 0);
    Prepared = false;
}

// Builds the inside test and the edge table once per state of the perimeter, since both are asked
// for each vertex of the map. A reference kept from the non-const Perimeter() must not be written
// through after this has run: only fetching it again clears Prepared. The caches are shared
// scratch, so one record cannot serve two threads at once.
void TMapRubbersheeting::Prepare() const
{
    if (Prepared)
        return;
    InsideTest.Build(*PerimeterObject);
    EdgeLines.clear();
    const uint32_t n = PerimeterObject->nItem;
    for (uint32_t k = 0; k < n; ++k) {
        // The last vertex is joined to the first: four vertices give the edges 0-1, 1-2, 2-3 and
        // 3-0.
        const TPoint a = PerimeterObject->Poly[k], b = PerimeterObject->Poly[k + 1 < n ? k + 1 : 0];
        TEdgeLine e{a, b, double(a.x & -256), double(a.y & -256), 0, 0, 0};
        e.Ex = double(b.x & -256) - e.Ax;
        e.Ey = double(b.y & -256) - e.Ay;
        e.Length = std::hypot(e.Ex, e.Ey);
        EdgeLines.push_back(e);
    }
    EdgeScratch.resize(n);
    Prepared = true;
}

// Measures to the infinite line through each edge, not to the edge itself. For an edge from (0,0)
// to (2560,0) and p at (5120,256) the first pass finds 256, although p lies beyond the edge's end.
// Without edges the result is INT32_MAX.
int32_t TMapRubbersheeting::BorderDistance(TPoint p) const
{
    Prepare();
    // The exact distances find the few edges worth the rounded measure: the
    // rounding of the foot and of the flag bytes moves a distance by less
    // than the margin.
    constexpr double Margin = 2048;
    const double px = double(p.x & -256), py = double(p.y & -256);
    double best = INFINITY;
    for (size_t k = 0; k < EdgeLines.size(); ++k) {
        const TEdgeLine& e = EdgeLines[k];
        const double dx = px - e.Ax, dy = py - e.Ay;
        // The cross product divided by the length is the distance to the line; two equal
        // neighbouring vertices have no line, so the distance to the point is taken.
        const double d = e.Length > 0 ? std::fabs(dx * e.Ey - dy * e.Ex) / e.Length : std::hypot(dx, dy);
        EdgeScratch[k] = d;
        best = std::min(best, d);
    }
    int32_t b = INT32_MAX;
    // The nearest edge of the first pass always qualifies. With best at 10000, edges up to 12048
    // are measured again and the smallest rounded value wins.
    for (size_t k = 0; k < EdgeLines.size(); ++k)
        if (EdgeScratch[k] <= best + Margin)
            b = std::min(b, Calc::GetPoint2LineDistanceAndCrossPt(p, EdgeLines[k].A, EdgeLines[k].B));
    return b;
}

void TMapRubbersheeting::Clear()
{
    ClearPerimeter();
    RefPointList.clear();
    Status = TMapRubbersheetStatus::st_Init;
}

bool TMapRubbersheeting::IsInsidePerimeter(TPoint p) const
{
    // Two vertices enclose no area, so nothing is built for them.
    if (PerimeterObject->nItem <= 2)
        return false;
    Prepare();
    return InsideTest.Inside(p);
}

bool TMapRubbersheeting::HasUsedPair() const
{
    return std::any_of(RefPointList.begin(), RefPointList.end(), [](const TMapRubbersheetPoint& p) { return p.used; });
}

TMapRubbersheeting& Rubbersheeting()
{
    static TMapRubbersheeting rs;
    return rs;
}

// Must run after the pairs change and before a transformation: ShiftAt reads dx and dy, not the
// points, and the run does not refresh them itself.
bool CalcTransformationVectors(TMapRubbersheeting& rs)
{
    try {
        for (TMapRubbersheetPoint& p : rs.RefPointList) {
            // Subtracted in 64 bits, because the difference of two far apart 32-bit coordinates
            // can overflow.
            p.dx = Calc::Wrap32(int64_t(p.refPoint.x) - p.mapPoint.x);
            p.dy = Calc::Wrap32(int64_t(p.refPoint.y) - p.mapPoint.y);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CalcTransformationVectors"), ExceptionText(e));
    }
    return true;
}

bool SkipBySymbol(TKmd& kmd, int32_t sym, bool transformProtected, bool transformLayout)
{
    const TBaseSym* record = nullptr;
    const bool found = kmd.GetSymInfo(sym, record);
    // An object without a symbol (-1) has no record to find and may still change; any other
    // unknown number stays.
    if (!found && sym != -1)
        return true;
    if (record && record->IsStatusProtected() && !transformProtected)
        return true;
    return sym == symLayoutObject && !transformLayout;
}

std::vector<uint32_t> CollectObjectsInPerimeter(TKmd& kmd, const TMapRubbersheeting& rs, bool transformProtected,
                                                bool transformLayout)
{
    std::vector<uint32_t> list;
    if (rs.PerimeterCount() < 3)
        return list;
    // The scan moves MainObjectIndex, so the guard has to exist before it starts.
    const TRubbersheetEntryBack back(kmd);
    const LRect extent = PerimeterExtent(rs.Perimeter());
    TZelkObject o(TZelkObject::TGrowOnDemand{});
    ObjectIteration::FirstObject(kmd, 0);
    while (ObjectIteration::GetNextObjectInViewRectangle(kmd, extent)) {
        const uint32_t l = MainObjectIndex.Index;
        if (SkipBySymbol(kmd, MainObjectIndex.Sym, transformProtected, transformLayout))
            continue;
        if (!kmd.GetObject(l, o, false))
            continue;
        const uint32_t n = o.GetNumberOfCoordinates();
        // One coordinate inside is enough, and the break keeps an object from being listed twice.
        // Control points count here too, although RubbersheetCoords moves nothing when only they
        // are inside.
        for (uint32_t i = 0; i < n; ++i)
            if (rs.IsInsidePerimeter(o.Poly[i])) {
                list.push_back(l);
                break;
            }
    }
    std::sort(list.begin(), list.end());
    return list;
}

// The shift is the weighted mean of the used pairs' vectors. Two pairs at distances 1000 and 2000
// weigh 25.6 and 6.4; with dx 2560 and 0 the sum 65536 over 32 gives 2048. The distance is the
// mean of those to the old and the new position. The weight and distance left in each pair belong
// to the last p.
bool ShiftAt(TMapRubbersheeting& rs, TPoint p, bool decreaseTowardsBorder, int32_t& sx, int32_t& sy)
{
    constexpr double K = WeightScale;
    double Sx = 0, Sy = 0, W = 0;
    for (TMapRubbersheetPoint& pair : rs.RefPointList) {
        if (!pair.used)
            continue;
        const double d = (Calc::GetPointDistance(p, pair.mapPoint) + Calc::GetPointDistance(p, pair.refPoint)) / 2;
        pair.distance = d;
        // Up to a distance of 1 the weight stays at K, which avoids a division by zero on the pair
        // itself.
        const double w = d > 1.0 ? K / (d * d) : K;
        pair.weight = w;
        Sx += w * pair.dx;
        Sy += w * pair.dy;
        W += w;
    }
    // The border acts as a further weight with no shift of its own: it adds to W only and so pulls
    // the result towards zero. In the example above, a border distance of 1000 adds 25.6 * 2, W
    // becomes 83.2 and the shift falls from 2048 to 768. N counts unused pairs as well.
    if (decreaseTowardsBorder && !rs.RefPointList.empty()) {
        const int32_t b = rs.BorderDistance(p);
        const double N = double(rs.RefPointList.size());
        const double bd = double(b);
        W += bd > 1.0 ? K / (bd * bd) * N : N * K;
    }
    if (!(W > 0))
        return false;
    // A shift that is a multiple of 256 leaves the flag byte of the coordinate alone when it is
    // added. The mask rounds downwards: 300 becomes 256, -300 becomes -512.
    sx = int32_t(Calc::RoundToInt32(Sx / W) & -256);
    sy = int32_t(Calc::RoundToInt32(Sy / W) & -256);
    return true;
}

bool RubbersheetCoords(TMapRubbersheeting& rs, TZelkObject& o, bool decreaseTowardsBorder)
{
    bool result = true;
    try {
        const uint32_t n = o.GetNumberOfCoordinates();
        // The new place of one coordinate, its flag bits kept; refused outside the drawing area.
        const auto moveBy = [&o, &result](uint32_t i, int32_t sx, int32_t sy) {
            const TPoint moved{Calc::Wrap32(int64_t(o.Poly[i].x) + sx), Calc::Wrap32(int64_t(o.Poly[i].y) + sy)};
            if (RubbersheetInsideDrawingArea(moved))
                o.Poly[i] = moved;
            else
                result = false;
        };
        for (uint32_t i = 0; i < n; ++i) {
            const TPoint p = o.Poly[i];
            // Only vertices are tested against the perimeter. A control point follows its vertex
            // wherever it lies itself, so the curve keeps its direction there.
            if (!o.IsNotBezFlag(i) || !rs.IsInsidePerimeter(p))
                continue;
            int32_t sx = 0, sy = 0;
            if (!ShiftAt(rs, p, decreaseTowardsBorder, sx, sy))
                continue;
            moveBy(i, sx, sy);
            // In a run of vertex, first control point, second control point, vertex, the first
            // vertex takes the point after it and the last one the point before it, so none moves
            // twice.
            if (i > 0 && o.IsBez2Flag(i - 1))
                moveBy(i - 1, sx, sy);
            if (i + 1 < n && o.IsBez1Flag(i + 1))
                moveBy(i + 1, sx, sy);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TransformMap.RubbersheetCoords"), ExceptionText(e));
    }
    return result;
}

bool MapRubbersheetingTransformation(TKmd& kmd, TMapRubbersheeting& rs, bool transformProtected, bool transformLayout,
                                     bool decreaseTowardsBorder)
{
    // With the border option one unused pair is enough to start, though each shift then comes out
    // as zero.
    if (rs.PerimeterCount() < 3 || (!rs.HasUsedPair() && !(decreaseTowardsBorder && !rs.RefPointList.empty())))
        return false;
    try {
        const std::vector<uint32_t> list = CollectObjectsInPerimeter(kmd, rs, transformProtected, transformLayout);
        const LRect extent = PerimeterExtent(rs.Perimeter());
        Undo::StoreUndo(Undo::u_Begin, 0, 0, 0);
        // The selection serves the u_SaveMulti step, which has to come before the first object
        // changes; the loop below records nothing.
        ObjectIteration::SelectObjectsFromCardinalList(list);
        Undo::StoreUndo(Undo::u_SaveMulti, 0, 0, 0);
        ObjectIteration::DeselectAllObjects();
        {
            TRubbersheetRunGuard guard(kmd);
            LongWork::ShowProgressOnStatusBar(s_ObjTransformed, s_ObjTransformed, int(list.size()), 10, false);
            int counter = 0;
            for (const uint32_t l : list) {
                ++counter;
                LongWork::Progress(counter, counter);
                // Makes l the current entry, which the tests below read through MainObjectIndex;
                // they are repeated so that each entry is judged as it stands now.
                if (!kmd.GetObjectIndex(l, false) || MainObjectIndex.Status != isNormal)
                    continue;
                if (SkipBySymbol(kmd, MainObjectIndex.Sym, transformProtected, transformLayout)
                    || !LRectsIntersect(MainObjectIndex.rc, extent))
                    continue;
                if (!kmd.GetObject(l, LMain, false))
                    continue;
                // One refused coordinate keeps the whole object as it was in the document, because
                // the partly shifted copy in LMain is not saved.
                if (RubbersheetCoords(rs, LMain, decreaseTowardsBorder))
                    kmd.SaveObject(l, false, true);
            }
        }
        RotateMap::AfterWholeMapChange(kmd);
        RedrawScreen();
    } catch (const std::exception& e) {
        Undo::UndoEnabled = true;
        InternalErrorMessage(QStringLiteral("MapRubbersheetingTransformation"), ExceptionText(e));
    }
    return true;
}

}
