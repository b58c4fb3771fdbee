/*
 * Bridges gaps in contours at kilometre lines by adding to an open piece the end point of a
 * matching piece. Command copies the contour lines of the document into pieces, JoinPieces lists
 * ends on kilometre lines and searches them through TEndIndex, and Command writes the added points
 * back through LMain. Pieces are extended, never merged. A listed end is taken as a target once,
 * marked by Used, so the result depends on the order of the pieces.
 */
#include "exchange/GeodataJoinContours.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/ZelkObject.h"

namespace GeodataJoinContours {

namespace {

constexpr int32_t ContourSymbols[] = {10050000, 10051000, 10052000, 101000, 102000, 103000};

// Only the bits in CoordinateMask are compared, so other bits carried by a point cannot hide a
// match.
bool OnBorder(const TPoint& p, const LRect& r)
{
    const int32_t x = p.x & CoordinateMask, y = p.y & CoordinateMask;
    return x == r.x1 || x == r.x2 || y == r.y1 || y == r.y2;
}

// A grid value on a whole kilometre. The conversion from map units cannot
// give whole metres exactly at every scale, so half a map unit is allowed.
bool OnKilometre(double metres, double tolerance)
{
    return std::fabs(std::nearbyint(metres / 1000.0) * 1000.0 - metres) <= tolerance;
}

// The ends of one (symbol, height) in buckets of the search limit, each in
// the order of collection; the search then looks at the nine buckets around
// a point, which hold every end closer than the limit on both axes.
class TEndIndex {
public:
    // Stores a reference to ends and positions in it: ends must outlive the index and must not
    // grow or be reordered. Used may change and is read at each search. A limit of 0 becomes 1, as
    // Cell divides by it.
    TEndIndex(std::vector<TTileBorderEnd>& ends, int32_t limit) : Ends(ends), Limit(std::max(1, limit))
    {
        for (uint32_t i = 0; i < Ends.size(); ++i)
            Buckets[Key(Ends[i].Sym, Ends[i].Height, Cell(Ends[i].X), Cell(Ends[i].Y))].push_back(i);
    }

    // The nearest unused end under the strict rules, or -1.
    int64_t Nearest(uint32_t piece, int32_t sym, int32_t height, const TPoint& p, bool atStart, int32_t band)
    {
        Candidates.clear();
        const int64_t cx = Cell(p.x), cy = Cell(p.y);
        for (int64_t i = cx - 1; i <= cx + 1; ++i)
            for (int64_t j = cy - 1; j <= cy + 1; ++j)
                if (auto it = Buckets.find(Key(sym, height, i, j)); it != Buckets.end())
                    Candidates.insert(Candidates.end(), it->second.begin(), it->second.end());
        // Equal distances go to the end collected first.
        std::sort(Candidates.begin(), Candidates.end());
        int64_t best = -1;
        int64_t bestDistance = Limit;
        for (uint32_t i : Candidates) {
            const TTileBorderEnd& e = Ends[i];
            // A first point joins only a last point and the reverse, so the direction runs on; a
            // piece never joins itself.
            if (e.Used || e.IsFirstPoint == uint8_t(atStart) || e.Piece == piece)
                continue;
            const int64_t dx = std::llabs(int64_t(e.X) - p.x);
            const int64_t dy = std::llabs(int64_t(e.Y) - p.y);
            // Distance counts along one axis. With band 200 and limit 1000, an end 600 away in x
            // and 50 in y counts as 600, one 150 away in x and 900 in y as 900, and one 600 away
            // in x and 300 in y is refused. Exactly 1000 is too far.
            if (dx > band) {
                // Beside the point along a northing line.
                if (dy < band && dx < bestDistance) {
                    best = i;
                    bestDistance = dx;
                }
            } else if (dy < bestDistance) {
                best = i;
                bestDistance = dy;
            }
        }
        return best;
    }

private:
    // Rounds down below zero too: with a limit of 1000, -1 falls in bucket -1. Truncation would
    // make bucket 0 twice as wide.
    int64_t Cell(int64_t v) const { return v >= 0 ? v / Limit : -((-v + Limit - 1) / Limit); }
    struct TKey {
        int32_t Sym, Height;
        int64_t X, Y;
        bool operator==(const TKey&) const = default;
    };
    struct THash {
        size_t operator()(const TKey& k) const
        {
            size_t h = std::hash<int64_t>()(k.X * 73856093LL ^ k.Y * 19349663LL);
            return h ^ (std::hash<int64_t>()((int64_t(k.Sym) << 32) ^ uint32_t(k.Height)) + 0x9e3779b97f4a7c15ULL + (h << 6));
        }
    };
    static TKey Key(int32_t sym, int32_t height, int64_t x, int64_t y) { return {sym, height, x, y}; }

    std::vector<TTileBorderEnd>& Ends;
    int32_t Limit;
    std::unordered_map<TKey, std::vector<uint32_t>, THash> Buckets;
    std::vector<uint32_t> Candidates;
};

bool IsOpenContour(const TPiece& p)
{
    if (!IsContourSymbol(p.Sym) || p.Points.size() < 2)
        return false;
    const TPoint& f = p.Points.front();
    const TPoint& l = p.Points.back();
    return f.x != l.x || f.y != l.y;
}

struct TDocumentGrid : TGrid {
    // Only a reference, so the coordinate system must outlive the grid.
    const TScaleAndCooSystem& Cs;
    explicit TDocumentGrid(const TScaleAndCooSystem& cs) : Cs(cs) {}
    void ToMetres(const TPoint& p, double& easting, double& northing) const override
    {
        const TFPoint m = Zelk2RealWorld(Cs, TPoint{p.x & CoordinateMask, p.y & CoordinateMask});
        easting = m.x;
        northing = m.y;
    }
};

}  // namespace

bool IsContourSymbol(int32_t sym)
{
    return std::find(std::begin(ContourSymbols), std::end(ContourSymbols), sym) != std::end(ContourSymbols);
}

uint32_t JoinPieces(std::vector<TPiece>& pieces, const LRect& border, int32_t cell, const TGrid& grid)
{
    const int32_t band = 2 * cell;
    const int32_t limit = 10 * cell;
    // Half a map unit in metres, measured along the easting axis.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    grid.ToMetres(TPoint{0, 0}, x0, y0);
    grid.ToMetres(TPoint{256 * 1000, 0}, x1, y1);
    // Measuring over 1000 map units spreads the rounding, and hypot allows for a map turned
    // against the grid. If they span 100 m, the tolerance is 0.05 m.
    const double tolerance = std::hypot(x1 - x0, y1 - y0) / 1000.0 / 2.0 + 1e-9;

    std::vector<TTileBorderEnd> ends;
    const auto collect = [&](uint32_t i, const TPoint& p, uint8_t first) {
        double e = 0, n = 0;
        grid.ToMetres(p, e, n);
        // An end where two kilometre lines cross is entered twice, once for each.
        if (OnKilometre(e, tolerance))
            ends.push_back({pieces[i].Sym, pieces[i].Height, p.x, p.y, 1, first, 0, i});
        if (OnKilometre(n, tolerance))
            ends.push_back({pieces[i].Sym, pieces[i].Height, p.x, p.y, 0, first, 0, i});
    };
    for (uint32_t i = 0; i < pieces.size(); ++i) {
        const TPiece& piece = pieces[i];
        // A piece starting on the border offers neither end as a target, yet its last point is
        // still extended below.
        if (!IsOpenContour(piece) || OnBorder(piece.Points.front(), border))
            continue;
        collect(i, piece.Points.front(), 1);
        collect(i, piece.Points.back(), 0);
    }

    TEndIndex index(ends, limit);
    uint32_t added = 0;
    const auto extend = [&](uint32_t i, const TPoint& p, bool atStart) {
        TPiece& piece = pieces[i];
        const int64_t best = index.Nearest(i, piece.Sym, piece.Height, p, atStart, band);
        if (best < 0)
            return;
        TTileBorderEnd& e = ends[size_t(best)];
        // The entry keeps its collected coordinates, so points added to pieces do not move the
        // targets of later searches.
        e.Used = 1;
        if (atStart)
            piece.Points.insert(piece.Points.begin(), TPoint{e.X, e.Y});
        else
            piece.Points.push_back(TPoint{e.X, e.Y});
        (atStart ? piece.AddedAtStart : piece.AddedAtEnd) = true;
        ++added;
    };
    for (uint32_t i = 0; i < pieces.size(); ++i) {
        if (!IsOpenContour(pieces[i]))
            continue;
        // Copies, since extend changes Points and both searches must start from the original ends.
        const TPoint f = pieces[i].Points.front(), l = pieces[i].Points.back();
        const bool fb = OnBorder(f, border), lb = OnBorder(l, border);
        if (fb && lb)
            continue;
        if (fb) {
            extend(i, l, false);
            continue;
        }
        if (!lb)
            extend(i, l, false);
        extend(i, f, true);
    }
    return added;
}

uint32_t Command(TKmd& kmd, const LRect& croppingRectangle, int32_t cellSize100)
{
    if (!kmd.ScaleCs)
        return 0;
    // The size comes in hundredths: 250 is passed on as 2.5.
    const int32_t cell = RealWorldDistance2Zelk(*kmd.ScaleCs, cellSize100 / 100.0);
    const uint32_t count = kmd.nIndex;
    std::vector<TPiece> pieces;
    // Runs parallel to pieces: indexes[i] is the object number of pieces[i].
    std::vector<uint32_t> indexes;
    TZelkObject o;
    for (uint32_t l = 1; l <= count; ++l) {
        const TObjectIndex* e = kmd.Entry(l);
        if (!e || !e->IsLive() || !IsContourSymbol(e->Sym) || e->ObjType != otLine)
            continue;
        if (!kmd.GetObject(l, o, false) || o.Otp != otLine)
            continue;
        TPiece p;
        p.Sym = o.Sym;
        p.Height = o.Height;
        p.Points.assign(o.Poly.begin(), o.Poly.begin() + o.nItem);
        pieces.push_back(std::move(p));
        indexes.push_back(l);
    }
    const uint32_t added = JoinPieces(pieces, croppingRectangle, cell, TDocumentGrid(*kmd.ScaleCs));
    for (size_t i = 0; i < pieces.size(); ++i) {
        const TPiece& p = pieces[i];
        // Only changed objects are loaded again. JoinPieces adds at most one point at each end, so
        // front and back are exactly the new points.
        if ((!p.AddedAtStart && !p.AddedAtEnd) || !kmd.GetLMainObject(indexes[i]))
            continue;
        if (p.AddedAtStart)
            LMain.InsertPointAtIndex(p.Points.front(), 0, 0, 0);
        if (p.AddedAtEnd)
            LMain.AddPoint(p.Points.back());
        kmd.SaveObject(indexes[i], true, true);
    }
    return added;
}

}  // namespace GeodataJoinContours
