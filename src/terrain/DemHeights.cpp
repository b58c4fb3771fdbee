// DemHeights.cpp — the height of the ground at a point of the grid and the
// statistics over the nodes around a node or inside an object.
#include <algorithm>
#include <cmath>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystem.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "geometry/Calc.h"
#include "symbols/SymbolSys.h"
#include "terrain/Dem.h"

namespace {

// The north-west node of the cell holding a point: integer division towards
// zero, so up to a cell less 1 cm north or west of the grid still falls in.
int32_t NodeLookup(const TDemHeader& h, const TDemHeights& heights, double x, double y)
{
    const int64_t c = h.Cellsize100;
    if (c == 0)
        throw std::runtime_error("cell size 0");
    const int64_t y100 = Calc::RoundEven(100 * y), x100 = Calc::RoundEven(100 * x);
    // With NorthingMax100 = 100000 and c = 1000, a y of 1009.99 gives -999 / 1000 = 0 and still
    // finds row 0, while 1010.00 gives -1 and is outside.
    const int64_t r = (int64_t(h.NorthingMax100) - y100) / c;
    const int64_t col = (x100 - int64_t(h.EastingMin100)) / c;
    if (r < 0 || r >= h.NorthingCount || col < 0 || col >= h.EastingCount)
        return 0;
    const size_t at = size_t(r) * size_t(h.EastingCount) + size_t(col);
    // Rows lie one after another from the north. The size is tested as well because Heights may
    // hold fewer values than the header's counts promise.
    return at < heights.size() ? int32_t(heights[at]) : 0;
}

// A visit of the ring: offsets north to south, west to east, within the
// grid, with a height.
template <class F>
void ForRing(const TDem& dem, int32_t iRow, int32_t iCol, int32_t inner, int32_t outer, F&& f)
{
    if (outer < 0)
        return;
    for (int32_t di = -outer; di <= outer; ++di)
        for (int32_t dj = -outer; dj <= outer; ++dj) {
            if (di == 0 && dj == 0)
                continue;
            if (!Calc::IsDistanceInRange(di, dj, inner, outer))
                continue;
            // Added in 64 bits and checked before narrowing, so an offset near the limits of
            // int32_t cannot wrap round into a valid cell.
            const int64_t r = int64_t(iRow) + di, c = int64_t(iCol) + dj;
            if (r < 0 || c < 0 || r > INT32_MAX || c > INT32_MAX || !dem.CheckCellRange(int32_t(r), int32_t(c)))
                continue;
            // A stored 0 means no height. Leaving it out here lets the folds keep 0 as their own
            // mark for nothing found.
            const uint32_t h = dem.At(int32_t(r), int32_t(c));
            if (h != 0)
                f(di, dj, h);
        }
}

// In v a 0 stands for nothing found yet, so the first height replaces it instead of losing to it:
// 0 then 500 gives 500, and 300 after that gives 300.
void FoldMin(uint32_t& v, uint32_t h) { v = v == 0 ? h : std::min(v, h); }
void FoldMax(uint32_t& v, uint32_t h) { v = v == 0 ? h : std::max(v, h); }

// Indices 0-3: N, E, S, W; 4-7: NW, NE, SE, SW; -1 when none.
int MainSector(int32_t di, int32_t dj)
{
    // Each main sector is a quarter circle around its axis without the diagonals: (-2, 1) is north
    // since 1 < 2, (-2, 2) belongs to none. A negative di points north.
    const int32_t a = std::abs(di), b = std::abs(dj);
    if (di < 0 && b < a)
        return 0;
    if (dj > 0 && a < b)
        return 1;
    if (di > 0 && b < a)
        return 2;
    if (dj < 0 && a < b)
        return 3;
    return -1;
}
int DiagonalSector(int32_t di, int32_t dj)
{
    // Each diagonal sector is the open quarter between two axes and overlaps two main ones: (-2,
    // 1) is north there and NE here. Offsets on an axis belong to none.
    if (di < 0 && dj < 0)
        return 4;
    if (di < 0 && dj > 0)
        return 5;
    if (di > 0 && dj > 0)
        return 6;
    if (di > 0 && dj < 0)
        return 7;
    return -1;
}
// NW, NE, SE, SW: every offset but (0, 0) in exactly one.
int Quadrant(int32_t di, int32_t dj)
{
    // Each quarter takes one of its two axes, so that none is counted twice: west goes to NW,
    // north to NE, east to SE and south to SW.
    if (di <= 0 && dj < 0)
        return 0;
    if (di < 0 && dj >= 0)
        return 1;
    if (di >= 0 && dj > 0)
        return 2;
    return 3;
}

// Gathers the lowest or the highest height of each of the eight overlapping sectors. A sector
// without any height keeps 0, which callers must allow for.
void Sectors(const TDem& dem, int32_t iRow, int32_t iCol, int32_t inner, int32_t outer, bool min, uint32_t (&v)[8])
{
    std::fill(std::begin(v), std::end(v), 0u);
    ForRing(dem, iRow, iCol, inner, outer, [&](int32_t di, int32_t dj, uint32_t h) {
        for (int s : {MainSector(di, dj), DiagonalSector(di, dj)})
            if (s >= 0)
                (min ? FoldMin : FoldMax)(v[s], h);
    });
}

}

// Takes the height of the one node NodeLookup finds, in centimetres; GetHeightRealWorld blends the
// surrounding nodes instead. 0 also comes back after an error.
int32_t TDem::GetHeightRealWorld100(const TFPoint& pt) const
{
    try {
        return NodeLookup(Header, Heights, pt.x, pt.y);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDem.GetHeightRealWorld100"), QString::fromUtf8(e.what()));
        return 0;
    }
}

int32_t TDem::GetHeightKmd100(const TPoint& pt) const
{
    const TKmd* kmd = Kmd ? Kmd : CurrentKmd;
    if (!kmd || !kmd->ScaleCs)
        return 0;
    return GetHeightRealWorld100(Zelk2RealWorld(*kmd->ScaleCs, pt));
}

bool TDem::GetHeightKmd100(const TPoint& pt, int32_t& height) const
{
    height = GetHeightKmd100(pt);
    return true;
}

// Interpolates the height in metres from the nodes around pt, each weighted by the inverse square
// of its distance. If a node it needs has no height, the result is 0.
double TDem::GetHeightRealWorld(const TFPoint& pt) const
{
    try {
        // The owning document's settings; a DEM of its own (a temporary one)
        // asks the current document.
        const TKmd* kmd = Kmd ? Kmd : CurrentKmd;
        if (!kmd || !kmd->ScaleCs || !kmd->ScaleCs->IsRealWorldCord)
            return 0;
        if (kmd->Symbols && kmd->Symbols->SymEditor)
            return 0;
        const TDemHeader& h = Header;
        const int64_t C = h.Cellsize100;
        if (!Loaded || !GridMatchesHeader() || h.EastingMax100 <= h.EastingMin100 ||
            h.NorthingMax100 <= h.NorthingMin100)
            return 0;
        // Written as a negated test so that a NaN coordinate, for which every comparison is false,
        // leaves here too and never reaches the rounding.
        if (!(h.EastingMin100 / 100.0 <= pt.x && pt.x <= h.EastingMax100 / 100.0 &&
              h.NorthingMin100 / 100.0 <= pt.y && pt.y <= h.NorthingMax100 / 100.0))
            return 0;
        // U counts centimetres south from the north edge, V east from the west edge. With
        // NorthingMax100 = 500000, y = 4987.40 and C = 1000, U is 1260, so r = 1 and dy = 260.
        const int64_t U = Calc::RoundEven(h.NorthingMax100 - 100 * pt.y);
        const int64_t V = Calc::RoundEven(100 * pt.x - h.EastingMin100);
        const int64_t r = U / C, c = V / C, dy = U % C, dx = V % C;
        const int64_t columns = h.EastingCount, rows = h.NorthingCount;
        // A point exactly on the last column or row needs no node beyond it and is accepted; any
        // remainder there would need a neighbour outside the grid.
        if (c + 1 > columns || (dx > 0 && c + 1 == columns) || r + 1 > rows || (dy > 0 && r + 1 == rows))
            return 0;
        if (r < 0 || c < 0)
            return 0;
        const auto H = [&](int64_t rr, int64_t cc) -> uint64_t { return At(int32_t(rr), int32_t(cc)); };
        const uint64_t tl = H(r, c);
        uint64_t sum = 0, weights = 0;
        // Weights are rounded to whole numbers; the factor 10 in the calls keeps one more digit of
        // each ratio. Weight times height can exceed 32 bits.
        const auto add = [&](double w, uint64_t height) {
            const uint64_t wi = uint64_t(Calc::RoundEven(w));
            sum += wi * height;
            weights += wi;
        };
        const double Cd = double(C);
        // On a node the distance is 0 and the weight formula would divide by it, so the node's own
        // height is taken.
        if (dx == 0 && dy == 0) {
            sum = tl;
            weights = 1;
        } else if (dy == 0) {
            // On a grid row two nodes are enough, and row r + 1 may not exist. With C = 1000, dx =
            // 200 and heights 10000 and 11000 the weights are 170 and 11, and 1821000 / 181 rounds
            // to 10061, or 100.61 m.
            const uint64_t tr = H(r, c + 1);
            if (tl == 0 || tr == 0)
                return 0;
            const double a = double(Calc::RoundEven(double(dx * dx))), b = double(Calc::RoundEven((Cd - dx) * (Cd - dx)));
            const double S = a + b;
            add(10 * S / a, tl);
            add(10 * S / b, tr);
        } else if (dx == 0) {
            const uint64_t bl = H(r + 1, c);
            if (tl == 0 || bl == 0)
                return 0;
            const double a = double(Calc::RoundEven(double(dy * dy))), b = double(Calc::RoundEven((Cd - dy) * (Cd - dy)));
            const double S = a + b;
            add(10 * S / a, tl);
            add(10 * S / b, bl);
        } else {
            // In the middle of a cell the four squared distances are equal, each weight is 40 and
            // the result is the plain mean.
            const uint64_t tr = H(r, c + 1), br = H(r + 1, c + 1), bl = H(r + 1, c);
            if (tl == 0 || tr == 0 || br == 0 || bl == 0)
                return 0;
            const double x = double(dx), y = double(dy);
            const double dTL = double(Calc::RoundEven(x * x + y * y));
            const double dTR = double(Calc::RoundEven((Cd - x) * (Cd - x) + y * y));
            const double dBR = double(Calc::RoundEven((Cd - x) * (Cd - x) + (Cd - y) * (Cd - y)));
            const double dBL = double(Calc::RoundEven(x * x + (Cd - y) * (Cd - y)));
            const double S = dTL + dTR + dBR + dBL;
            add(10 * S / dTL, tl);
            add(10 * S / dTR, tr);
            add(10 * S / dBR, br);
            add(10 * S / dBL, bl);
        }
        if (weights == 0)
            return 0;
        int64_t v = Calc::RoundEven(double(sum) / double(weights));
        if (v == 1)
            v = 0;
        return double(v) / 100;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TDem.GetHeightRealWorld"), QString::fromUtf8(e.what()));
        return 0;
    }
}

void TDem::GetHeightMin(int32_t iRow, int32_t iCol, uint32_t& hMin) const
{
    if (CheckCellRange(iRow, iCol))
        FoldMin(hMin, At(iRow, iCol));
}

void TDem::GetHeightMax(int32_t iRow, int32_t iCol, uint32_t& hMax) const
{
    if (CheckCellRange(iRow, iCol))
        FoldMax(hMax, At(iRow, iCol));
}

// The centre takes no part in the mean: without a height there the result is 0, and it stands in
// when the ring has none. Neighbours of 1000, 1100 and 1300 give 3400 / 3, rounded to 1133.
uint32_t TDem::GetHeightNeighborsMean100(int32_t iRow, int32_t iCol, int32_t inner, int32_t outer) const
{
    if (!CheckCellRange(iRow, iCol))
        return 0;
    const uint32_t centre = At(iRow, iCol);
    if (centre == 0)
        return 0;
    uint64_t sum = 0, count = 0;
    ForRing(*this, iRow, iCol, inner, outer, [&](int32_t, int32_t, uint32_t h) {
        sum += h;
        ++count;
    });
    return count == 0 ? centre : uint32_t(Calc::RoundEven(double(sum) / double(count)));
}

uint32_t TDem::GetHeightNeighborsMax100(int32_t iRow, int32_t iCol, int32_t inner, int32_t outer) const
{
    uint32_t v = 0;
    ForRing(*this, iRow, iCol, inner, outer, [&](int32_t, int32_t, uint32_t h) { FoldMax(v, h); });
    return v;
}

uint32_t TDem::GetHeightNeighborsMin100(int32_t iRow, int32_t iCol, int32_t inner, int32_t outer) const
{
    uint32_t v = 0;
    ForRing(*this, iRow, iCol, inner, outer, [&](int32_t, int32_t, uint32_t h) { FoldMin(v, h); });
    return v;
}

void TDem::GetHeightBy8SectorsMin100(int32_t iRow, int32_t iCol, int32_t inner, int32_t outer, uint32_t& N,
                                     uint32_t& E, uint32_t& S, uint32_t& W, uint32_t& NW, uint32_t& NE, uint32_t& SE,
                                     uint32_t& SW) const
{
    uint32_t v[8];
    Sectors(*this, iRow, iCol, inner, outer, true, v);
    N = v[0], E = v[1], S = v[2], W = v[3], NW = v[4], NE = v[5], SE = v[6], SW = v[7];
}

void TDem::GetHeightBy8SectorsMax100(int32_t iRow, int32_t iCol, int32_t inner, int32_t outer, uint32_t& N,
                                     uint32_t& E, uint32_t& S, uint32_t& W, uint32_t& NW, uint32_t& NE, uint32_t& SE,
                                     uint32_t& SW) const
{
    uint32_t v[8];
    Sectors(*this, iRow, iCol, inner, outer, false, v);
    N = v[0], E = v[1], S = v[2], W = v[3], NW = v[4], NE = v[5], SE = v[6], SW = v[7];
}

void TDem::GetHeightBy8SectorsMin100Array(int32_t iRow, int32_t iCol, int32_t inner, int32_t outer,
                                          uint32_t (&hArray)[8]) const
{
    Sectors(*this, iRow, iCol, inner, outer, true, hArray);
    // Sorting gives up which sector a value came from. Sectors without a height hold 0 and so come
    // first.
    std::sort(std::begin(hArray), std::end(hArray));
}

void TDem::GetHeightBy8SectorsMax100Array(int32_t iRow, int32_t iCol, int32_t inner, int32_t outer,
                                          uint32_t (&hArray)[8]) const
{
    Sectors(*this, iRow, iCol, inner, outer, false, hArray);
    std::sort(std::begin(hArray), std::end(hArray));
}

uint32_t TDem::GetHeightBy8SectorsHighestMin100(int32_t iRow, int32_t iCol, int32_t inner, int32_t outer) const
{
    uint32_t v[8];
    Sectors(*this, iRow, iCol, inner, outer, true, v);
    // An empty sector holds 0 and cannot win here, so the result is 0 only when all eight are
    // empty.
    return *std::max_element(std::begin(v), std::end(v));
}

uint32_t TDem::GetHeightBy8SectorsLowestMax100(int32_t iRow, int32_t iCol, int32_t inner, int32_t outer) const
{
    uint32_t v[8];
    Sectors(*this, iRow, iCol, inner, outer, false, v);
    // Here one empty sector, as can happen at the edge of the grid, is enough to make the result
    // 0.
    return *std::min_element(std::begin(v), std::end(v));
}

void TDem::GetHeightBy4SectorsMax100(int32_t iRow, int32_t iCol, int32_t inner, int32_t outer, uint32_t& hNW,
                                     uint32_t& hNE, uint32_t& hSE, uint32_t& hSW) const
{
    uint32_t v[4] = {};
    ForRing(*this, iRow, iCol, inner, outer, [&](int32_t di, int32_t dj, uint32_t h) { FoldMax(v[Quadrant(di, dj)], h); });
    hNW = v[0], hNE = v[1], hSE = v[2], hSW = v[3];
}

uint32_t TDem::GetNeighborSectorsLowerThan(int32_t iRow, int32_t iCol, int32_t inner, int32_t outer,
                                           int32_t tolerance100) const
{
    // -1 marks a quarter without any height. With lowest values of -1, 50, 100 and 90 and a
    // tolerance of 100 the result is 2: the empty quarter and the equal one do not count.
    int64_t lowest[4] = {-1, -1, -1, -1};
    ForRing(*this, iRow, iCol, inner, outer, [&](int32_t di, int32_t dj, uint32_t h) {
        int64_t& v = lowest[Quadrant(di, dj)];
        if (v == -1 || v >= int64_t(h))
            v = h;
    });
    uint32_t n = 0;
    for (int64_t v : lowest)
        if (v >= 0 && v < tolerance100)
            ++n;
    return n;
}

namespace {

template <class Fold>
uint32_t InsidePoly(const TDem& dem, const LRect& extent, const TZelkObject& obj, const char* where, Fold fold)
{
    // The fold starts from the object's own height, a negative one taken as 0, so that height is
    // what comes back when no node lies inside.
    uint32_t v = uint32_t(std::max(0, obj.GetHeightCentiMeter()));
    try {
        int32_t r0 = 0, r1 = -1, c0 = 0, c1 = -1;
        dem.GetCellRangeFromZelkRect(extent, r0, r1, c0, c1);
        for (int32_t r = r0; r <= r1; ++r)
            for (int32_t c = c0; c <= c1; ++c)
                if (dem.CheckCellRange(r, c) && obj.IsPointInsidePoly(dem.GetZelkCoordFromCell(r, c)))
                    fold(r, c, v);
    } catch (const std::exception& e) {
        SilentErrorLog(QString::fromLatin1(where) + QStringLiteral("\r\n") + QString::fromUtf8(e.what()));
    }
    return v;
}

}

uint32_t TDem::GetHeightMinInsidePoly(const LRect& extent, const TZelkObject& obj) const
{
    return InsidePoly(*this, extent, obj, "TDem.GetHeightMinInsidePoly",
                      [this](int32_t r, int32_t c, uint32_t& v) { GetHeightMin(r, c, v); });
}

uint32_t TDem::GetHeightMaxInsidePoly(const LRect& extent, const TZelkObject& obj) const
{
    return InsidePoly(*this, extent, obj, "TDem.GetHeightMaxInsidePoly",
                      [this](int32_t r, int32_t c, uint32_t& v) { GetHeightMax(r, c, v); });
}

uint32_t TDem::GetHeightDiffToMinInsidePoly(const LRect& extent, const TZelkObject& obj) const
{
    return uint32_t(obj.GetHeightCentiMeter()) - GetHeightMinInsidePoly(extent, obj);
}

uint32_t TDem::GetHeightDiffToMaxInsidePoly(const LRect& extent, const TZelkObject& obj) const
{
    return GetHeightMaxInsidePoly(extent, obj) - uint32_t(obj.GetHeightCentiMeter());
}

// The object's own height enters both values and can widen the span: nodes from 12000 to 12300 and
// an object at 12500 give 500.
uint32_t TDem::GetHeightDiffInsidePoly(const LRect& extent, const TZelkObject& obj) const
{
    return GetHeightMaxInsidePoly(extent, obj) - GetHeightMinInsidePoly(extent, obj);
}

bool TDem::IsMinMaxHeightAlongSegmentWithinThreshold(const TPoint& linePt1, const TPoint& linePt2, uint32_t hObj,
                                                     uint32_t iThreshold) const
{
    const TKmd* kmd = Kmd ? Kmd : CurrentKmd;
    if (!kmd || !kmd->ScaleCs)
        return false;
    const int32_t L = Calc::GetPoint2PointDistance(linePt1, linePt2);
    // The step below is at least 256, so a segment this short would get no sample; it counts as
    // not within.
    if (L <= 256)
        return false;
    // A tenth of a cell, in document units: a cell of 10000 gives 1000, one of 1500 the floor of
    // 256.
    const int32_t step = std::max(256, RealWorldDistance2Zelk(*kmd->ScaleCs, Header.Cellsize100 / 100.0) / 10);
    int64_t lo = hObj, hi = hObj;
    const int64_t h0 = hObj, t = iThreshold;
    const auto within = [&] {
        return Calc::RoundEven(double(std::abs(h0 - lo))) <= t && Calc::RoundEven(double(std::abs(h0 - hi))) <= t;
    };
    for (int64_t d = step; d < L && within(); d += step) {
        const TPoint p = Calc::GetPointOnLineAtDistance(linePt1, linePt2, int32_t(d));
        // A sample without a height comes as 0 and pulls lo down to 0, which fails the test
        // whenever hObj is above the threshold.
        const int64_t h = Calc::RoundEven(100 * GetHeightRealWorld(Zelk2RealWorld(*kmd->ScaleCs, p)));
        if (lo >= h)
            lo = h;
        if (hi <= h)
            hi = h;
    }
    // Judges the last sample, because the loop ends on d < L before testing it. With hObj = 12000
    // and a threshold of 300, samples of 11800 and 12250 pass and 12301 fails.
    return within();
}
