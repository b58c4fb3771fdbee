// FileFeaturesRunnabilityAreas.cpp — areas the runnability images draw for
// what has none of its own: triangles between neighbouring boulder and stony
// ground points, and the crossing-section lines joined into rings.
#include "course/FileFeaturesRunnability.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "course/Cs.h"
#include "course/FeaturesRunnability.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"
#include "symbols/Config.h"
#include "symbols/MapSymbolSemantics.h"

namespace {

// Cells of the point rasters, in millimetres on the map.
constexpr double RunAreaCellMm = 10.0;

// Without an offset the object is read straight into o. Otherwise it goes through the shared
// KmdBackgroundObject, whose earlier content is lost, and is copied out after the adjustment. On
// false, o must not be used.
bool RunAreaReadObject(TKmd* kmd, uint32_t l, TZelkObject& o)
{
    if (!kmd->IsNewKmdMapOffset())
        return kmd->GetObject(l, o, false);
    if (!kmd->GetObject(l, KmdBackgroundObject, false) || !kmd->KmdBackgroundMapAdjust())
        return false;
    o.CopyFrom(KmdBackgroundObject);
    return true;
}

// Every object of the document carrying symbol sym, placed in the current
// map; with an extent only those whose index rectangle touches it.
void RunAreaForEachObject(TKmd* kmd, int32_t sym, const LRect* extent,
                          const std::function<void(uint32_t l, TZelkObject& o)>& visit)
{
    // Object numbers start at 1, so the loop includes n. One object is reused for all visits: a
    // visitor has to copy what it wants to keep.
    const bool shifted = kmd->IsNewKmdMapOffset();
    const uint32_t n = uint32_t(std::max(0, kmd->ObjectCount()));
    TZelkObject o;
    for (uint32_t l = 1; l <= n; ++l) {
        // The lookup leaves its result in the global MainObjectIndex. Testing the symbol there
        // avoids reading the objects of other symbols.
        if (!kmd->GetObjectIndex(l, false) || MainObjectIndex.Sym != sym)
            continue;
        if (extent) {
            // A copy is shifted, so the shared index entry stays as it was. The extent is in the
            // current map's coordinates, and comparing it with an unshifted rectangle would pick
            // the wrong objects.
            LRect rc = MainObjectIndex.rc;
            if (shifted)
                kmd->AdjustMapExtent2OffsetShift(rc);
            if (!LRectsIntersect(rc, *extent))
                continue;
        }
        if (!RunAreaReadObject(kmd, l, o))
            continue;
        visit(l, o);
    }
}

// Sorting makes the same three objects compare equal in whatever order they are met: 12, 5, 9
// becomes 5, 9, 12.
TTriple RunAreaTriple(uint32_t a, uint32_t b, uint32_t c)
{
    int32_t v[3] = {int32_t(a), int32_t(b), int32_t(c)};
    std::sort(v, v + 3);
    return TTriple{v[0], v[1], v[2]};
}

// The angle is the change of direction at b, not the angle inside the triangle. A turn of 60° to
// 162° leaves 18° to 120° inside; an equilateral triangle turns by 120° at each corner and passes.
bool RunAreaTurnFits(TPoint a, TPoint b, TPoint c)
{
    const double t = std::fabs(Calc::NormalizeAngleRad(Calc::GetDeflectionAngle(a, b, c)));
    return t >= std::numbers::pi / 3 && t <= 0.9 * std::numbers::pi;
}

// Integer division accepts 208000 to 208999.
bool RunAreaIs208(const TPointToArea& p) { return p.Sym / 1000 == 208; }

}

void TFileFeaturesRunnability::InitPointToAreaObjectsRasterList()
{
    try {
        // Cleared before any early return, so a run without an extent leaves empty rasters, which
        // PreparePointObjectsList answers with false.
        BoulderFieldPointsObjectsRasterList.clear();
        StonyGroundPointObjectsRasterList.clear();
        const TKmd* main = oKmd ? oKmd : Kmd;
        if (!main || !main->Cs || !main->Cs->FeaturesRunnability)
            return;
        const LRect& rc = main->Cs->FeaturesRunnability->runRc;
        // A started cell counts in full: an extent 297 mm high and 210 mm wide gives 30 rows and
        // 21 columns.
        const double rows = std::ceil(Zelk2Mm(rc.y2 - rc.y1) / RunAreaCellMm);
        const double cols = std::ceil(Zelk2Mm(rc.x2 - rc.x1) / RunAreaCellMm);
        // The negated condition also catches NaN, for which every comparison is false. The upper
        // bound keeps a huge extent from allocating an enormous raster.
        if (!(rows > 0 && cols > 0 && rows * cols < 1e7))
            return;
        const std::vector<std::vector<TPointToArea>> row(static_cast<size_t>(cols));
        const TPointToAreaObjectsRasterArray empty(static_cast<size_t>(rows), row);
        BoulderFieldPointsObjectsRasterList = empty;
        StonyGroundPointObjectsRasterList = empty;
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("TFeaturesRunnability.InitPointToAreaObjectsRasterList ") + ExceptionText(e));
    }
}

// Adds to what the raster already holds, so symbols of several calls can share cells. After an
// exception the result still tells whether points were added before it.
bool TFileFeaturesRunnability::PreparePointObjectsList(const TBaseSym* s, TPointToAreaObjectsRasterArray& raster)
{
    bool added = false;
    try {
        const TKmd* main = oKmd ? oKmd : Kmd;
        if (!s || raster.empty() || !main || !main->Cs || !main->Cs->FeaturesRunnability)
            return false;
        const LRect rc = main->Cs->FeaturesRunnability->runRc;
        RunAreaForEachObject(Kmd, s->SymNum, &rc, [&](uint32_t l, TZelkObject& o) {
            if (o.nItem == 0 || o.Poly.empty())
                return;
            const TPoint first = o.Poly[0];
            // The flag bits are masked off for locating the point, while the cell stores the
            // coordinate with its flags.
            const TPoint pt{first.x & CoordinateMask, first.y & CoordinateMask};
            // This check also guards the index arithmetic below: a point outside the extent could
            // give a negative offset, which does not convert to a usable size_t.
            if (!IsPointInLRect(rc, pt))
                return;
            // A point on the lower or right edge goes into the last row or column.
            const size_t row = std::min(raster.size() - 1, size_t(std::floor(Zelk2Mm(rc.y2 - pt.y) / RunAreaCellMm)));
            const size_t col =
                std::min(raster[0].size() - 1, size_t(std::floor(Zelk2Mm(pt.x - rc.x1) / RunAreaCellMm)));
            // The object number identifies the point later, when triangles are compared.
            raster[row][col].push_back(TPointToArea{l, o.Sym, first});
            added = true;
        });
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("MapFeatursRunnability.PreparePointObjectsList ") + ExceptionText(e));
    }
    return added;
}

// Appends to list and doneTripleList without clearing either, so the caller decides which passes
// share their memory of finished triangles.
void TFileFeaturesRunnability::CreateTrianglesFromPointObjects(const TPointToAreaObjectsRasterArray& raster,
                                                               std::vector<TDPoly>& list, int32_t maximum,
                                                               int32_t minimum)
{
    try {
        const TKmd* main = oKmd ? oKmd : Kmd;
        const double scale = main && main->ScaleCs && main->ScaleCs->MapScale > 0 ? main->ScaleCs->MapScale : 15000;
        // The limits are ground distances: the constants hold at 1:15,000.
        const int64_t maxL = Calc::RoundEven(maximum * 15000.0 / scale);
        const int64_t minL = Calc::RoundEven(minimum * 15000.0 / scale);
        // Distances are compared in 256ths of the limits' unit. At 1:15,000 a maximum of 88 gives
        // plain = 22528 and wide = 33792, one and a half times as much; a minimum of 20 gives low
        // = 5120. At 1:10,000 the limits first become 132 and 30.
        const int64_t low = minL * 256, plain = maxL * 256, wide = Calc::RoundEven(double(maxL) * 384);
        const auto done = [this](const TTriple& t) {
            return std::find(doneTripleList.begin(), doneTripleList.end(), t) != doneTripleList.end() ||
                   std::find(doneImplicitTripleList.begin(), doneImplicitTripleList.end(), t) !=
                       doneImplicitTripleList.end();
        };
        // The lower limit is exclusive and the upper inclusive, so two points at the same place
        // never form a side.
        const auto within = [low](int64_t d, int64_t limit) { return low < d && d <= limit; };
        // Only points of the same cell are combined, which bounds the work; two close points on
        // either side of a cell edge make no triangle. With k < l < m each trio in a cell is met
        // once.
        for (const auto& cells : raster)
            for (const std::vector<TPointToArea>& cell : cells)
                for (size_t k = 0; k < cell.size(); ++k)
                    for (size_t l = k + 1; l < cell.size(); ++l) {
                        const TPointToArea &K = cell[k], &L = cell[l];
                        // A pair of which just one point is a 208 symbol may lie further apart.
                        // Testing this side first spares the inner loop for pairs that are too far
                        // apart.
                        const int64_t pairLimit = RunAreaIs208(K) != RunAreaIs208(L) ? wide : plain;
                        if (!within(Calc::GetPoint2PointDistance(K.Pt, L.Pt), pairLimit))
                            continue;
                        for (size_t m = l + 1; m < cell.size(); ++m) {
                            const TPointToArea& M = cell[m];
                            const TTriple t = RunAreaTriple(K.ObjIndex, L.ObjIndex, M.ObjIndex);
                            if (done(t))
                                continue;
                            const int n208 = int(RunAreaIs208(K)) + int(RunAreaIs208(L)) + int(RunAreaIs208(M));
                            // The two sides to M take their limit from the whole trio: one or two
                            // 208 points allow the wide limit for both, even where a side joins
                            // two points of the same kind.
                            const int64_t limit = n208 > 0 && n208 < 3 ? wide : plain;
                            if (!within(Calc::GetPoint2PointDistance(K.Pt, M.Pt), limit) ||
                                !within(Calc::GetPoint2PointDistance(L.Pt, M.Pt), limit))
                                continue;
                            // All three corners are tested, as a long thin triangle can pass at
                            // one corner and fail at another.
                            if (!RunAreaTurnFits(K.Pt, L.Pt, M.Pt) || !RunAreaTurnFits(L.Pt, M.Pt, K.Pt) ||
                                !RunAreaTurnFits(M.Pt, K.Pt, L.Pt))
                                continue;
                            // The triangle grown outwards by the minimum.
                            TZelkObject tri;
                            tri.Init(-1, otArea, 0, 0);
                            for (const TPointToArea* p : {&K, &L, &M})
                                tri.AddPoint(TPoint{p->Pt.x & CoordinateMask, p->Pt.y & CoordinateMask});
                            tri.Normalize();
                            TZelkObject grown;
                            // If the growing fails, the triangle is kept at its original size.
                            if (tri.MoveParallel(grown, int32_t(minL), true, 1))
                                tri.CopyFrom(grown);
                            tri.RemoveDuplicateVertices(0);
                            if (tri.nItem > 1) {
                                // The count is capped by the vector's real size, so the end
                                // iterator cannot run past it.
                                const uint32_t n = std::min<uint32_t>(tri.nItem, uint32_t(tri.Poly.size()));
                                list.emplace_back(tri.Poly.begin(), tri.Poly.begin() + n);
                            }
                            // Recorded only after all tests have passed. A trio too wide for this
                            // pass stays free for a later one with a larger maximum.
                            doneTripleList.push_back(t);
                        }
                    }
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("MapFeatursRunnability.CreateTrianglesFromPointObjects ") + ExceptionText(e));
    }
}

// Fills the triangle lists as a side effect. True means that points of the symbol were placed in a
// raster, not that a triangle came out of them.
bool TFileFeaturesRunnability::UpdatePointToAreaObjects(const TBaseSym* s)
{
    try {
        if (!s)
            return false;
        bool made = false;
        if (MapSymbolSemantics::IsBoulderField(Kmd, s)) {
            if (PreparePointObjectsList(s, BoulderFieldPointsObjectsRasterList)) {
                doneTripleList.clear();
                doneImplicitTripleList.clear();
                // At 1:15,000, 88 hundredths of a millimetre are 13.2 m on the ground and 20 are 3
                // m.
                CreateTrianglesFromPointObjects(BoulderFieldPointsObjectsRasterList, DenseBoulderFieldAreaObjList, 88,
                                                20);
                made = true;
            }
            // Boulders count among the stones of later stony ground too.
            PreparePointObjectsList(s, StonyGroundPointObjectsRasterList);
        } else if (MapSymbolSemantics::IsStonyGround(Kmd, s)) {
            if (PreparePointObjectsList(s, StonyGroundPointObjectsRasterList)) {
                // One done list for the four passes: a triangle goes to the closest kind only.
                doneTripleList.clear();
                doneImplicitTripleList.clear();
                // The maxima must rise from pass to pass. Sides of 40 at 1:15,000, with no 208
                // point mixed in, fail the limit of 35, are taken at 44 and are then skipped at 66
                // and 102. With the widest pass first, it would claim the close trios too.
                CreateTrianglesFromPointObjects(StonyGroundPointObjectsRasterList, StonyGroundFightAreaObjList, 35, 10);
                CreateTrianglesFromPointObjects(StonyGroundPointObjectsRasterList, StonyGroundWalkAreaObjList, 44, 10);
                CreateTrianglesFromPointObjects(StonyGroundPointObjectsRasterList, StonyGroundSlowRunningAreaObjList,
                                                66, 10);
                // This pass fills the same list as the one before, so both distances end up as the
                // same kind of area.
                CreateTrianglesFromPointObjects(StonyGroundPointObjectsRasterList, StonyGroundSlowRunningAreaObjList,
                                                102, 10);
                made = true;
            }
        }
        return made;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TFeaturesRunnability.UpdatePointToAreaObjects"), ExceptionText(e));
        return false;
    }
}

// Works in two stages: it chains the lines by their nearest ends, giving each a ring and a part
// number, and then reads them again in that order to build one area. It returns false if a chain
// breaks.
bool TFileFeaturesRunnability::UpdateLineToAreaObjects(const TBaseSym* s)
{
    try {
        LineToAreaObjects.clear();
        if (!s || !MapSymbolSemantics::IsOverprintCrossingSection(Kmd, s))
            return false;
        // No extent is passed, since a line left out would tear a gap into its ring.
        RunAreaForEachObject(Kmd, s->SymNum, nullptr, [this](uint32_t l, TZelkObject& o) {
            // Guards the access to point nItem - 1 below.
            if (o.nItem == 0 || o.Poly.size() < o.nItem)
                return;
            TLineToArea e;
            e.ObjIndex = l;
            e.StartPt = o.Poly[0];
            e.EndPt = o.Poly[o.nItem - 1];
            LineToAreaObjects.push_back(e);
        });
        std::vector<TLineToArea>& lines = LineToAreaObjects;
        if (lines.empty())
            return false;
        // The first line opens ring 1 in its own direction. From here r is the index of the ring's
        // first line, c that of the line last added, j the ring number and k the part number.
        lines[0].AreaIndex = lines[0].AreaPartIndex = 1;
        lines[0].Done1 = true;
        size_t r = 0, c = 0;
        int32_t j = 1, k = 1;
        const auto open = [&lines] {
            return std::find_if(lines.begin(), lines.end(), [](const TLineToArea& e) { return !e.Done1; });
        };
        // Each round chains a line, opens a new ring or returns, so the loop comes to an end.
        while (open() != lines.end()) {
            TLineToArea& cur = lines[c];
            // The gap to the next line must be smaller than the distance between the current
            // line's own ends: with ends 400 apart, a neighbour at 399 is accepted and one at 400
            // is not. A line whose ends coincide therefore finds no neighbour.
            const int32_t threshold = Calc::GetPoint2PointDistance(cur.StartPt, cur.EndPt);
            // A reversed line was entered at its end, so the chain leaves it at its start.
            const TPoint freeEnd = cur.Reverse ? cur.StartPt : cur.EndPt;
            size_t best = lines.size();
            int32_t bestDist = threshold;
            for (size_t i = 0; i < lines.size(); ++i) {
                // Without this skip a line could be joined to itself, its free end being at
                // distance 0.
                if (i == c)
                    continue;
                TLineToArea& e = lines[i];
                // Chained lines are measured too, because meeting the ring's first line is how a
                // closed ring is noticed. Both distances are kept for choosing the direction
                // below.
                e.tmpStartDist = Calc::GetPoint2PointDistance(freeEnd, e.StartPt);
                e.tmpEndDist = Calc::GetPoint2PointDistance(freeEnd, e.EndPt);
                const int32_t d = std::min(e.tmpStartDist, e.tmpEndDist);
                // The strict comparison lets the lower index win between equally near lines.
                if (d < bestDist) {
                    bestDist = d;
                    best = i;
                }
            }
            // No line is near enough. The whole result is dropped, including rings already closed,
            // and an empty area takes its place.
            if (best == lines.size()) {
                SilentErrorLog(QStringLiteral("TFeaturesRunnability.UpdateLineToAreaObjects - Loop DONE1"));
                *CrossingSectionArea = TZelkObject();
                return false;
            }
            // The nearest line is the ring's first one, so the ring is closed. The loop condition
            // has just found an open line, which makes it valid to dereference the result of
            // open().
            if (best == r) {
                ++j;
                k = 1;
                const auto next = open();
                next->AreaIndex = j;
                next->AreaPartIndex = 1;
                next->Done1 = true;
                r = c = size_t(next - lines.begin());
                continue;
            }
            TLineToArea& e = lines[best];
            // The nearest line is already chained but does not start this ring. Going on would
            // give it a second place, so the conversion stops.
            if (e.Done1) {
                SilentErrorLog(QStringLiteral("TFeaturesRunnability.UpdateLineToAreaObjects - Loop2"));
                *CrossingSectionArea = TZelkObject();
                return false;
            }
            e.AreaIndex = j;
            e.AreaPartIndex = ++k;
            // If the line's end is the nearer one, it is run backwards: distances of 300 to the
            // start and 12 to the end set Reverse. A tie keeps the drawn direction.
            e.Reverse = e.tmpEndDist < e.tmpStartDist;
            e.Done1 = true;
            c = best;
        }
        // Built in a local object, so CrossingSectionArea is replaced only once all rings are
        // assembled.
        TZelkObject area;
        area.Init(710900, otArea, 0, 0);
        TZelkObject o;
        for (int32_t ring = 1; ring <= j; ++ring) {
            bool first = true;
            // Part numbers were given without gaps from 1, so the first number not found ends the
            // ring.
            for (int32_t part = 1;; ++part) {
                const auto it = std::find_if(lines.begin(), lines.end(), [ring, part](const TLineToArea& e) {
                    return e.AreaIndex == ring && e.AreaPartIndex == part;
                });
                if (it == lines.end())
                    break;
                // An object that can no longer be read is left out, and the ring continues with
                // the next part.
                if (!RunAreaReadObject(Kmd, it->ObjIndex, o))
                    continue;
                const uint32_t n = std::min<uint32_t>(o.nItem, uint32_t(o.Poly.size()));
                for (uint32_t i = 0; i < n; ++i) {
                    // A reversed line of 4 points is read as 3, 2, 1, 0.
                    TPoint p = o.Poly[it->Reverse ? n - 1 - i : i];
                    // The first point added for each ring after the first carries the hole flag,
                    // which separates that ring from the one before. Ring 1 stays the outer
                    // boundary.
                    if (first && ring > 1)
                        p.y |= HoleFlag;
                    first = false;
                    area.AddPoint(p);
                }
                it->Done2 = true;
            }
        }
        *CrossingSectionArea = area;
        // False if no point could be read, so the caller does not list 710900 for an empty area.
        return CrossingSectionArea->nItem > 0;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TFeaturesRunnability.UpdateLineToAreaObjects"), ExceptionText(e));
        return false;
    }
}
