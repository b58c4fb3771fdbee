// ExtractFeaturesFromRasterAreas.cpp — black pixels of a raster into area and
// line objects of the current document: a square per pixel, merged region by
// region, filtered and smoothed; narrow areas become lines oriented by the
// elevation model.
#include "course/ExtractFeaturesFromRaster.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include <QFile>
#include <QFileInfo>
#include "coords/Scale.h"
#include "course/ImpassableFeatures.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/LongWork.h"
#include "document/Merge.h"
#include "document/ObjectIteration.h"
#include "document/ZelkObject.h"
#include "document/ZelkObjectTools.h"
#include "exchange/ExpWorldFile.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "geometry/QuadTree.h"
#include "languages/Strings.h"
#include "symbols/SymbolSys.h"
#include "terrain/Dem.h"

using Calc::TBooleanImageArray;

namespace ExtractFeaturesFromRaster {

namespace {

// Line symbols that ConvertNarrowArea assigns: the first where the height difference inside the
// area is above 200, the second otherwise, which includes maps without an elevation model.
constexpr int32_t CliffLineHigh = 10081000, CliffLineLow = 10082000;

int32_t Rows(const TBooleanImageArray& img) { return int32_t(img.size()); }
// The width is taken from the first row, so the callers rely on all rows having the same length.
int32_t Cols(const TBooleanImageArray& img) { return img.empty() ? 0 : int32_t(img[0].size()); }

// Cells outside the raster read as unset, so pixels on the border can be tested for neighbours
// without bounds checks of their own.
bool At(const TBooleanImageArray& img, int32_t r, int32_t c)
{
    return r >= 0 && c >= 0 && r < Rows(img) && c < Cols(img) && img[size_t(r)][size_t(c)];
}

void ReportProgress(const TExtractFeaturesParameters& p, int32_t percent)
{
    if (p.Progress)
        p.Progress(percent);
}

// The new objects (after before) that still live become the selection.
void SelectNewObjects(TKmd& kmd, uint32_t before)
{
    // Selection is toggled below, so it has to start empty; an object still selected from before
    // would otherwise be switched off. GetObjectIndex comes first in the condition because it
    // fills MainObjectIndex, which IsLive then reads.
    ObjectIteration::DeselectAllObjects();
    for (uint32_t l = before + 1; l <= kmd.nIndex; ++l)
        if (kmd.GetObjectIndex(l, false) && MainObjectIndex.IsLive())
            ObjectIteration::ToggleObjectSelection(l);
}

// The selected objects, each read into the edit object before f sees it.
template <class F> void ForEachSelected(TKmd& kmd, F f)
{
    for (const uint32_t l : ObjectIteration::SelectedObjectNumbers())
        if (kmd.GetLMainObject(l))
            f(l);
}

// Nearest point of segment a-b to p.
TPoint NearestOnSegment(TPoint p, TPoint a, TPoint b)
{
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, len2 = dx * dx + dy * dy;
    // A segment of length zero gives t = 0 and so returns a. Clamping keeps the result on the
    // segment: for a = (0, 0), b = (100, 0), p = (130, 40), t is 1.3, becomes 1, and the answer is
    // b.
    double t = len2 > 0 ? ((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return TPoint{Calc::RoundToInt32(a.x + t * dx), Calc::RoundToInt32(a.y + t * dy)};
}

// Points are stripped of their flags before they are compared or measured, since two points at the
// same place can differ in flags alone.
TPoint Plain(TPoint p) { return Calc::GetPointWithoutFlags(p); }

int32_t Dist(TPoint a, TPoint b) { return Calc::GetPoint2PointDistance(Plain(a), Plain(b)); }

// Walking away from one end and towards the other, with 10 % slack per step.
bool Elongated(const TZelkObject& o, uint32_t i, uint32_t j)
{
    // Needs i < j < nItem. The ring is walked in two parts, i to j and j back to i, and both must
    // run steadily between the two ends; one turn back beyond the slack rejects the shape.
    const uint32_t n = o.nItem;
    const int64_t dij = Dist(o.Poly[i], o.Poly[j]);
    // Both tests compare with the previous point, not with the best value so far. After a distance
    // of 1000 the next may fall to 900 in atLeast or rise to 1100 in atMost, so small setbacks can
    // add up over several points.
    auto atLeast = [](int64_t d, int64_t prev) { return std::llround(10.0 * d) >= std::llround(9.0 * prev); };
    auto atMost = [](int64_t d, int64_t prev) { return std::llround(10.0 * d) <= std::llround(11.0 * prev); };
    int64_t prevI = 0, prevJ = dij;
    for (uint32_t k = i + 1; k < j; ++k) {
        const int64_t di = Dist(o.Poly[k], o.Poly[i]), dj = Dist(o.Poly[k], o.Poly[j]);
        if (!atLeast(di, prevI) || !atMost(dj, prevJ))
            return false;
        prevI = di;
        prevJ = dj;
    }
    // From j round past the ring's closing point back to i.
    const bool closed = n > 1 && Plain(o.Poly[0]) == Plain(o.Poly[n - 1]);
    // In a closed ring the last point repeats point 0. It is left out because the walk continues
    // with point 0 itself.
    const uint32_t last = closed ? n - 2 : n - 1;
    std::vector<uint32_t> walk;
    for (uint32_t k = j; k <= last; ++k)
        walk.push_back(k);
    for (uint32_t k = 0; k <= i; ++k)
        walk.push_back(k);
    // The walk begins at j, so the starting values are those of j: the full distance to i and zero
    // to j.
    prevI = dij;
    prevJ = 0;
    for (const uint32_t k : walk) {
        const int64_t di = Dist(o.Poly[k], o.Poly[i]), dj = Dist(o.Poly[k], o.Poly[j]);
        if (!atMost(di, prevI) || !atLeast(dj, prevJ))
            return false;
        prevI = di;
        prevJ = dj;
    }
    return true;
}

}  // namespace

// A block of n by n pixels is cleared when the surrounding band, m pixels wide, holds no set
// pixel. With n = 1 and m = 2 the window is 5 by 5: two lone pixels two columns apart keep each
// other, while three columns apart both go.
void RemoveIsolatedPixels(TBooleanImageArray& img, int32_t n, int32_t m)
{
    const int32_t h = Rows(img), w = Cols(img);
    // i0 is the half size of the block and i1 that of the whole window. The loops stay i1 away
    // from each edge, which keeps every window access inside the array; pixels in that margin are
    // not examined as centres.
    const int32_t i0 = n / 2, i1 = m + n / 2;
    for (int32_t r = i1; r < h - i1; ++r)
        for (int32_t c = i1; c < w - i1; ++c) {
            if (!img[size_t(r)][size_t(c)])
                continue;
            bool ring = false;
            for (int32_t dr = -i1; dr <= i1 && !ring; ++dr)
                for (int32_t dc = -i1; dc <= i1 && !ring; ++dc)
                    if ((std::abs(dr) > i0 || std::abs(dc) > i0) && img[size_t(r + dr)][size_t(c + dc)])
                        ring = true;
            if (ring)
                continue;
            for (int32_t dr = -i0; dr <= i0; ++dr)
                for (int32_t dc = -i0; dc <= i0; ++dc)
                    img[size_t(r + dr)][size_t(c + dc)] = false;
        }
}

// Works through the tree down to its undivided regions and merges, in each, the live objects of
// symbol sym numbered above before. Only the bounds and the division of the nodes are used, so
// merges in one region do not make the tree stale for the next. The selection is overwritten.
void SelectAndMergeObjectsByQuadTreeRegions(const TQuadtree* node, uint32_t before, int32_t sym)
{
    if (!node || !CurrentKmd)
        return;
    try {
        // Each recursive call catches its own exceptions, so a failure in one quarter is reported
        // and the remaining quarters are still merged.
        if (node->divided) {
            for (const TQuadtree* q : {node->nw.get(), node->ne.get(), node->sw.get(), node->se.get()})
                SelectAndMergeObjectsByQuadTreeRegions(q, before, sym);
            return;
        }
        TKmd& kmd = *CurrentKmd;
        // The margin makes neighbouring regions share the objects near their common border;
        // without it, shapes that only touch across the border could stay apart.
        constexpr int32_t grow = 51200;   // 2 mm
        const LRect region{node->rc.x1 - grow, node->rc.y1 - grow, node->rc.x2 + grow, node->rc.y2 + grow};
        ObjectIteration::DeselectAllObjects();
        uint32_t count = 0;
        // The upper bound is read on every pass and nIndex is not remembered from an earlier
        // region, so objects added by merges there are considered too.
        for (uint32_t l = before + 1; l <= kmd.nIndex; ++l)
            if (kmd.GetObjectIndex(l, false) && MainObjectIndex.IsLive() && MainObjectIndex.Sym == sym &&
                LRectsIntersect(MainObjectIndex.rc, region)) {
                ObjectIteration::ToggleObjectSelection(l);
                ++count;
            }
        if (count > 1)
            Merge::MergeArea(count > 500, false);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("SelectAndMergeObjectsByQuadTreeRegions\r\n") + QString::fromUtf8(e.what()));
    }
}

// Works on LMain and leaves saving to the caller. Rings are removed from the back, so the indexes
// of points not yet visited stay valid.
void DeleteSmallHoles()
{
    TZelkObject& o = LMain;
    try {
        if (!o.HasHoles() || o.nItem <= 5)
            return;
        // The walk ends at a, the distance from point 0 to the first hole, so it does not go on
        // into the outer ring.
        const uint32_t a = o.HowManyPointsToHoleOrEnd(0);
        uint32_t p = o.nItem - 1;
        while (p > a) {
            // p is the last point of a ring when it ends the object or when the next point starts
            // a hole.
            if (p == o.nItem - 1 || o.IsHoleFlag(p + 1)) {
                const uint32_t c = o.HowManyPointsBackToHoleOrStart(p);
                // c < p keeps the unsigned arithmetic from wrapping. With p = 30 and c = 4, points
                // 30 down to 26 are deleted and the walk goes on at p = 25, the end of the ring
                // before.
                if (c <= 10 && o.nItem >= a + c && c < p) {
                    for (uint32_t t = 0; t <= c; ++t)
                        o.DeleteItem(p - t);
                    p -= c + 1;
                    continue;
                }
            }
            --p;
        }
    } catch (const std::exception& e) {
        SilentErrorLog(QStringLiteral("ExtractFeaturesFromRaster.DeleteSmallHoles\r\n") + QString::fromUtf8(e.what()));
    }
}

// Expects object l in LMain and its index entry in MainObjectIndex. Finds the two points farthest
// apart, checks that the outline runs steadily between them, measures the width, and replaces a
// narrow area by a line along its middle under the same object number.
void ConvertNarrowArea(uint32_t l)
{
    TKmd* kmd = CurrentKmd;
    TZelkObject& o = LMain;
    if (!kmd || o.Otp != otArea)
        return;
    // An area with holes is not turned into a line here; it only loses its small holes and is
    // saved.
    if (o.HasHoles()) {
        DeleteSmallHoles();
        kmd->SaveObject(l, false, true);
        return;
    }
    // The pair search and the width search both grow with the square of n, so the upper limit
    // bounds the work per area.
    const uint32_t n = o.nItem;
    if (n <= 2 || n >= 250)
        return;
    // far starts at -1 so that the first pair is taken even when its distance is 0. On equal
    // distances the earlier pair stays, and i < j holds throughout.
    uint32_t i = 0, j = 0;
    int32_t far = -1;
    for (uint32_t a = 0; a < n; ++a)
        for (uint32_t b = a + 1; b < n; ++b) {
            const int32_t d = Dist(o.Poly[a], o.Poly[b]);
            if (d > far) {
                far = d;
                i = a;
                j = b;
            }
        }
    if (!Elongated(o, i, j))
        return;
    // Width: each point's distance to the far side of the ring.
    std::vector<TPoint> opposite(n);
    // Remembers which points found a partner across the area; the others keep their own position
    // when the line is built.
    std::vector<bool> hasOpposite(n, false);
    double width = 0;
    for (uint32_t k = i + 1; k < j; ++k) {
        const TPoint pk = Plain(o.Poly[k]);
        // Starting from far means a partner is accepted only if it is no farther away than the
        // length of the area.
        int64_t best = far;
        int64_t bestS = -1;
        for (uint32_t s = 0; s + 1 < n; ++s) {
            const uint32_t lo = std::min(s, k), hi = std::max(s, k);
            // A segment counts as the far side only if i or j lies strictly between s and k in the
            // point order. Without this the nearest segment would be a direct neighbour of k, at
            // distance 0.
            const bool across = (lo < i && i < hi) || (lo < j && j < hi);
            if (!across)
                continue;
            // The midpoint of the connection has to lie inside the area; otherwise the connection
            // may cross open ground in a bend, which is not a width.
            const TPoint q = NearestOnSegment(pk, Plain(o.Poly[s]), Plain(o.Poly[s + 1]));
            if (!o.IsPointInsidePoly(Calc::GetMidPoint(pk, q)))
                continue;
            const int64_t d = Calc::GetPoint2PointDistance(pk, q);
            const bool farther = bestS >= 0 && std::llabs(int64_t(s) - k) > std::llabs(bestS - int64_t(k));
            // At equal distance the segment farther from k in point order wins.
            if (d < best || (d == best && (bestS < 0 || farther))) {
                best = d;
                bestS = s;
                opposite[k] = q;
                hasOpposite[k] = true;
            }
        }
        if (hasOpposite[k])
            width = std::max(width, double(best));
    }
    // width / 256 is in 0.01 mm, so from 1 mm on the object stays an area. A width of 25344 gives
    // 99 and becomes a line, 25600 gives 100 and does not.
    if (std::lround(width / 256) >= 100)
        return;
    const TDem* dem = kmd->Dem.get();
    const uint32_t diff = dem ? dem->GetHeightDiffInsidePoly(MainObjectIndex.rc, o) : 0;
    // The line is built in an object of its own because the outline in o is still needed for the
    // inside tests below.
    TZelkObject line;
    line.Init(diff > 200 ? CliffLineHigh : CliffLineLow, otLine, 0, 0);
    // The ends i and j are kept as they are, so the line has the full length of the area. Points
    // between move to the middle of their connection, unless that middle falls outside the area.
    for (uint32_t k = i; k <= j; ++k) {
        const TPoint pk = Plain(o.Poly[k]);
        if (k == i || k == j || !hasOpposite[k]) {
            line.AddPoint(pk);
            continue;
        }
        const TPoint mid = Calc::GetPointWithoutFlags(Calc::GetMidPoint(pk, opposite[k]));
        line.AddPoint(o.IsPointInsidePoly(mid) ? mid : pk);
    }
    o.CopyFrom(line);
    kmd->SaveObject(l, false, true);
}

// Turns the line in LMain so that, summed over its segments, the higher ground lies to its left.
// Without usable heights the sum stays 0 and the direction is kept.
void OrientLineByTerrain(uint32_t l)
{
    TKmd* kmd = CurrentKmd;
    TZelkObject& o = LMain;
    if (!kmd || o.Otp != otLine)
        return;
    const TDem* dem = kmd->Dem.get();
    int64_t sum = 0;
    // Without a grid each height query would report a fault.
    if (dem && dem->GridMatchesHeader() && o.nItem >= 2)
        for (uint32_t s = 0; s + 1 < o.nItem; ++s) {
            const TPoint a = Plain(o.Poly[s]), b = Plain(o.Poly[s + 1]);
            const TPoint m = Calc::GetMidPoint(a, b);
            const double angle = std::atan2(double(b.y) - a.y, double(b.x) - a.x);
            // The offset is 0.1 mm at right angles to the segment. For a segment running east the
            // angle is 0, so left lies 2560 units north of the midpoint and right 2560 units
            // south.
            const double ox = -std::sin(angle) * 2560, oy = std::cos(angle) * 2560;
            const TPoint left{Calc::RoundToInt32(m.x + ox), Calc::RoundToInt32(m.y + oy)};
            const TPoint right{Calc::RoundToInt32(m.x - ox), Calc::RoundToInt32(m.y - oy)};
            const int32_t hm = dem->GetHeightKmd100(m), hl = dem->GetHeightKmd100(left),
                          hr = dem->GetHeightKmd100(right);
            // A segment counts only if all three heights are above 0, so a sample without a
            // positive height cannot tip the sum.
            if (hm > 0 && hl > 0 && hr > 0)
                sum += int64_t(hl) - hr;
        }
    if (sum < 0)
        ReversePolyPart(0);
    kmd->SaveObject(l, false, true);
}

namespace {

// An extraction on the current map, told the number of its last object
// before it; a failure is reported under where.
template <class F>
bool ExtractOnCurrentMap(const char* where, F&& extract)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd)
        return false;
    try {
        // The number is taken before any object is added, and the extraction tells its own objects
        // from older ones by it. On an exception nothing here takes back objects already stored.
        return extract(kmd, kmd->nIndex);
    } catch (const std::exception& e) {
        InternalErrorMessage(QLatin1String(where), QString::fromUtf8(e.what()));
        return false;
    }
}

}

bool ExtractAreaAndLineFeaturesFromBooleanArray(TBooleanImageArray& img, const QString& sTemp,
                                                const TExtractFeaturesParameters& p)
{
    return ExtractOnCurrentMap("ExtractAreaAndLineFeaturesFromBooleanArray", [&](TKmd* kmd, const uint32_t before) {
        RemoveIsolatedPixels(img, 1, 2);
        const TRasterPosition position(sTemp);
        // Half a pixel, rounded up to whole 0.01 mm so that neighbouring squares leave no gap:
        // with U = 0.05, 2.5 becomes 3, or 768 units.
        const int32_t hw = int32_t(std::ceil(position.U * 50)) * 256, hh = int32_t(std::ceil(position.V * 50)) * 256;
        const int32_t rows = Rows(img), cols = Cols(img);
        for (int32_t r = 0; r < rows; ++r) {
            for (int32_t c = 0; c < cols; ++c) {
                if (!img[size_t(r)][size_t(c)])
                    continue;
                const TPoint centre = position.PixelCentre(rows, cols, r, c);
                const bool N = At(img, r - 1, c), S = At(img, r + 1, c), W = At(img, r, c - 1), E = At(img, r, c + 1);
                // A corner reaches over a set neighbour by 0.01 mm so that neighbours' squares overlap.
                auto corner = [&](bool east, bool north) {
                    const bool side = east ? E : W, vertical = north ? N : S;
                    const bool diagonal = At(img, north ? r - 1 : r + 1, east ? c + 1 : c - 1);
                    const int32_t dx = side ? hw + 256 : hw;
                    // If both neighbours are set but the diagonal pixel is not, only the sideways
                    // reach is applied. Extending both ways would push the corner into the empty
                    // diagonal pixel.
                    const int32_t dy = vertical && (!side || diagonal) ? hh + 256 : hh;
                    return TPoint{centre.x + (east ? dx : -dx), centre.y + (north ? dy : -dy)};
                };
                LMain.Init(p.AreaSym, otArea, 0, 0);
                LMain.AddPoint(corner(false, false));
                LMain.AddPoint(corner(true, false));
                LMain.AddPoint(corner(true, true));
                LMain.AddPoint(corner(false, true));
                // The first corner is repeated to close the ring, which runs south west, south
                // east, north east, north west.
                LMain.AddPoint(corner(false, false));
                if (!kmd->AppendObject(0, 0, isNormal, true, true))
                    throw std::runtime_error("the pixel square could not be stored");
            }
            LongWork::Progress(r * cols, r * cols);
        }
        ReportProgress(p, 35);
        ObjectIteration::DeselectAllObjects();
        // A raster without set pixels counts as success with no new objects.
        if (kmd->nIndex == before)
            return true;
        LRect extent;
        kmd->MapExtent(extent, false);
        {
            TQuadtree tree(nullptr, 0, extent, 500);
            tree.AddObjects(int32_t(before + 1));
            SelectAndMergeObjectsByQuadTreeRegions(&tree, before, p.AreaSym);
        }
        SelectNewObjects(*kmd, before);
        // The steps after the merge count on a bar of their own.
        if (p.Progress)
            LongWork::ShowProgressOnStatusBar(s_ExtractFeatures + QStringLiteral("..."), QString(), 100, 10, true);
        ReportProgress(p, 65);
        if (p.MinArea >= 2) {
            // This first filter uses only half the limit, because a small area may still become a
            // line that is judged by its length. MinArea 40 and MinLength 30 give 15; without
            // lines the limit would be 20.
            const int32_t limit = p.MinLength >= 0 ? std::min(p.MinArea, p.MinLength) / 2 : p.MinArea / 2;
            ForEachSelected(*kmd, [&](uint32_t l) {
                if (LMain.GetAreaSize() < limit)
                    kmd->DeleteObject(l);
            });
            SelectNewObjects(*kmd, before);
        }
        LongWork::Progress(20, 20);
        ReportProgress(p, 70);
        auto smooth = [&](double factor) {
            LMain.Smooth(int32_t(std::lround(p.Tolerance * factor)), 181, false, -1);
        };
        // A light smoothing comes before the conversion, so that ConvertNarrowArea measures evened
        // outlines, not pixel steps. With Tolerance 10 it uses 3 here and later 7 for areas and 13
        // or 18 for lines.
        if (p.Tolerance >= 1)
            ForEachSelected(*kmd, [&](uint32_t l) {
                if (LMain.GetAreaSize() > 100) {
                    smooth(0.3);
                    kmd->SaveObject(l, false, true);
                }
            });
        LongWork::Progress(40, 40);
        ReportProgress(p, 80);
        // Judges whatever LMain holds now, by area or by length, so it has to be called again
        // after a conversion or smoothing has changed the shape.
        auto tooSmall = [&] {
            return (LMain.Otp == otArea && LMain.GetAreaSize() < p.MinArea) ||
                   (LMain.Otp == otLine && LMain.GetLineLength() < p.MinLength);
        };
        if (p.MinLength >= 0) {
            ForEachSelected(*kmd, [&](uint32_t l) { ConvertNarrowArea(l); });
            LongWork::Progress(60, 60);
            ReportProgress(p, 85);
            if (p.MinArea >= 2 || p.MinLength >= 2) {
                // After the conversion the full limits apply: lines by MinLength, remaining areas
                // by MinArea.
                ForEachSelected(*kmd, [&](uint32_t l) {
                    if (tooSmall())
                        kmd->DeleteObject(l);
                });
                SelectNewObjects(*kmd, before);
            }
            LongWork::Progress(80, 80);
            ReportProgress(p, 92);
        }
        if (p.Tolerance >= 1) {
            ForEachSelected(*kmd, [&](uint32_t l) {
                if (LMain.Otp == otLine)
                    smooth(LMain.GetLineLength() < 50 ? 1.8 : 1.3);
                else if (LMain.Otp == otArea && LMain.GetAreaSize() > 100)
                    smooth(0.7);
                if (tooSmall())
                    kmd->DeleteObject(l);
                else
                    kmd->SaveObject(l, false, true);
            });
            SelectNewObjects(*kmd, before);
            if (p.MinLength >= 0) {
                // Orientation follows the last smoothing because it samples the terrain at the
                // midpoints of the segments as they finally lie.
                ForEachSelected(*kmd, [&](uint32_t l) { OrientLineByTerrain(l); });
                SelectNewObjects(*kmd, before);
            }
        }
        return true;
    });
}

namespace {

// The outer ring only.
void RemoveHoles(TKmd& kmd, uint32_t l)
{
    uint32_t first = 0;
    if (LMain.Otp == otArea && LMain.HasHoles(first) && first > 0) {
        // The points of the outer ring come first, so cutting the count at the start of the first
        // hole drops all holes at once.
        LMain.nItem = first;
        kmd.SaveObject(l, false, true);
    }
}

// A smaller capacity divides the tree further, which gives more regions with fewer objects in each
// merge. The extent is read anew on each call, since earlier steps change the shapes.
void MergeByQuadtree(TKmd& kmd, uint32_t before, int32_t sym, int32_t capacity)
{
    LRect extent;
    kmd.MapExtent(extent, false);
    TQuadtree tree(nullptr, 0, extent, capacity);
    tree.AddObjects(int32_t(before + 1));
    SelectAndMergeObjectsByQuadTreeRegions(&tree, before, sym);
}

}  // namespace

bool ExtractAreaFeaturesFromBooleanArray(TBooleanImageArray& img, const QString& sTemp,
                                         const TExtractFeaturesParameters& p)
{
    return ExtractOnCurrentMap("ExtractAreaFeaturesFromBooleanArray", [&](TKmd* kmd, const uint32_t before) {
        Calc::LowPassFilterArray(img, 1);
        FillPixelGaps(img, 1, 1);
        const TRasterPosition position(sTemp);
        // Half a pixel and 0.6 of one, in whole 0.01 mm.
        const int32_t hx = int32_t(std::ceil(float(position.U) * 50.0f)) << 8;
        const int32_t vy = int32_t(std::ceil(float(position.V) * 50.0f)) << 8;
        // With V = 0.1 the two offsets are 1280 and 1536 units. Rows lie 2560 apart, so two
        // neighbouring runs overlap by 512 units, or 0.02 mm.
        const int32_t vy6 = int32_t(std::ceil(float(position.V) * 60.0f)) << 8;
        const int32_t rows = Rows(img), cols = Cols(img);
        // A side lies 0.6 pixel out where the neighbouring row is set in that
        // column, so that the runs of neighbouring rows overlap.
        auto addRun = [&](int32_t r, int32_t c0, int32_t c1) {
            LMain.Init(p.AreaSym, otArea, 0, 0);
            for (const int32_t side : {1, -1}) {   // south west to east, then north east to west
                const int32_t neighbour = side > 0 ? r + 1 : r - 1;
                const int32_t sign = side > 0 ? -1 : 1;
                const int32_t from = side > 0 ? c0 : c1, to = side > 0 ? c1 : c0;
                int32_t previous = 0;
                for (int32_t c = from;; c += side) {
                    const TPoint centre = position.PixelCentre(rows, cols, r, c);
                    const int32_t offset = At(img, neighbour, c) ? vy6 : vy;
                    // Points are written only where the offset changes, as a step at the centre of
                    // the column. For a run over columns 3 to 5 with only the pixel below 5 set,
                    // the south side has four points: the west end, two at the centre of 5, and
                    // the east end.
                    if (c == from)
                        LMain.AddPoint(TPoint{centre.x - side * hx, centre.y + sign * offset});
                    else if (offset != previous) {
                        LMain.AddPoint(TPoint{centre.x, centre.y + sign * previous});
                        LMain.AddPoint(TPoint{centre.x, centre.y + sign * offset});
                    }
                    previous = offset;
                    if (c == to) {
                        LMain.AddPoint(TPoint{centre.x + side * hx, centre.y + sign * offset});
                        break;
                    }
                }
            }
            LMain.CloseAreaPoly();
            if (!kmd->AppendObject(0, 0, isNormal, true, true))
                throw std::runtime_error("the run area could not be stored");
        };
        for (int32_t r = 0; r < rows; ++r) {
            for (int32_t c = 0; c < cols; ++c) {
                if (!img[size_t(r)][size_t(c)])
                    continue;
                int32_t c1 = c;
                while (c1 + 1 < cols && img[size_t(r)][size_t(c1 + 1)])
                    ++c1;
                addRun(r, c, c1);
                // Continues behind the run, so each set pixel belongs to exactly one run.
                c = c1;
            }
            ReportProgress(p, rows > 0 ? r * 100 / rows : 0);
        }
        ReportProgress(p, 35);
        if (kmd->nIndex == before)
            return true;
        MergeByQuadtree(*kmd, before, p.AreaSym, 500);
        for (uint32_t l = before + 1; l <= kmd->nIndex; ++l)
            if (kmd->GetObjectIndex(l, false) && MainObjectIndex.IsLive() && MainObjectIndex.ObjType == otArea &&
                kmd->GetLMainObject(l)) {
                RemoveHoles(*kmd, l);
                LMain.Smooth(10, 181, false, -1);
                kmd->SaveObject(l, false, true);
            }
        // Filling holes and smoothing can make areas overlap that were separate, such as one lying
        // in a former hole, so a second merge follows. With few live objects in the map one merge
        // takes them all; otherwise it goes by small regions.
        if (ObjectIteration::GetNumOfLiveObjects() <= 200) {
            ObjectIteration::DeselectAllObjects();
            uint32_t count = 0;
            for (uint32_t l = before + 1; l <= kmd->nIndex; ++l)
                if (kmd->GetObjectIndex(l, false) && MainObjectIndex.IsLive() && MainObjectIndex.ObjType == otArea) {
                    ObjectIteration::ToggleObjectSelection(l);
                    ++count;
                }
            if (count > 1)
                Merge::MergeArea(false, false);
        } else {
            MergeByQuadtree(*kmd, before, p.AreaSym, 10);
        }
        SelectNewObjects(*kmd, before);
        // The second merge can enclose new holes, so they are removed once more.
        ForEachSelected(*kmd, [&](uint32_t l) { RemoveHoles(*kmd, l); });
        SelectNewObjects(*kmd, before);
        ReportProgress(p, 65);
        if (p.Tolerance >= 1) {
            ForEachSelected(*kmd, [&](uint32_t l) {
                LMain.Smooth(p.Tolerance, 181, false, -1);
                if (LMain.Otp == otArea && LMain.GetAreaSize() < p.MinArea)
                    kmd->DeleteObject(l);
                else
                    kmd->SaveObject(l, false, true);
            });
            SelectNewObjects(*kmd, before);
        }
        return true;
    });
}

// Reads the raster, imports symbols if needed and runs one of the two extractions. The raster is
// used up: it is deleted with its world file on success and on failure alike, so callers must pass
// a file they can lose.
bool ExtractFeaturesFromBackgroundMap(const TExtractFeaturesParameters& p)
{
    bool ok = false;
    bool progress = false;
    try {
        TKmd* kmd = CurrentKmd;
        if (!kmd)
            throw std::runtime_error("no map");
        QString position;
        TBooleanImageArray img;
        if (ImpassableFeatures::CreateTempArrayFromRasterFile(p.RasterFile, position, img, false)) {
            LongWork::ShowProgressOnStatusBar(s_ExtractFeatures + QStringLiteral("..."), QString(),
                                              Rows(img) * Cols(img), 100, true);
            progress = true;
            const int32_t symbols[3] = {p.AreaSym, p.HighLineSym, p.LineSym};
            const bool missing = std::any_of(std::begin(symbols), std::end(symbols),
                                             [kmd](int32_t s) { return !kmd->SymbolExists(s); });
            // One missing symbol is enough to start the import, which then asks for all three.
            if (!p.TemplateFile.isEmpty() && missing && kmd->Symbols)
                kmd->Symbols->ImportColorsAndSymbolsFromTemplateFile(
                    p.TemplateFile, {QString::number(p.AreaSym), QString::number(p.HighLineSym),
                                     QString::number(p.LineSym)});
            ReportProgress(p, 20);
            // A negative MinLength selects the extraction without lines.
            ok = p.MinLength < 0 ? ExtractAreaFeaturesFromBooleanArray(img, position, p)
                                 : ExtractAreaAndLineFeaturesFromBooleanArray(img, position, p);
        } else {
            throw std::runtime_error("the raster could not be read");
        }
    } catch (const std::exception&) {
        InternalErrorMessage(QStringLiteral("ExtractFeaturesFromBackgroundMap\r\n") + p.RasterFile);
        ok = false;
    }
    if (!p.RasterFile.isEmpty()) {
        QFile::remove(p.RasterFile);
        QFile::remove(ExpWorldFile::WorldFileName(p.RasterFile, QStringLiteral(".tfw")));
    }
    // Closed only if it was opened above, which does not happen when the raster cannot be read.
    if (progress)
        LongWork::CloseProgress();
    return ok;
}

bool ExtractFeatures(const TExtractFeaturesParameters& parameters)
{
    return ExtractFeaturesFromBackgroundMap(parameters);
}

}  // namespace ExtractFeaturesFromRaster
