// CheckLegibilityPairs.cpp — where two drawn geometries come closer than the
// minimum distance, and the conflict points that record it.
#include "reports/CheckLegibility.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <functional>
#include <optional>
#include <unordered_map>

#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "symbols/Config.h"
#include "symbols/MapSymbolSemantics.h"
#include "symbols/SymbolSys.h"
#include "document/Kmd.h"
#include "symbols/Colors.h"

namespace CheckLegibility {

// Measures how close two map objects are drawn and records each place that is too close.
// GetDistanceBetweenObjects chooses the colour passes for a pair, turns each symbol element or
// drawn piece into a flattened TDistanceGeometry, and gets a threshold from GetMinDistanceForPair.
// CheckSegmentDistanceConflict then looks for crossings and near vertices, and AddConflictPoint
// appends what it finds to the global Conflicts, which RemoveNearDuplicateConflictPoints thins at
// the end of the pair. ActColorGroup and BlackRaster decide which points are kept, so the pass
// must be set before measuring. Coordinates and half widths are in map units, 256 to 0.01 mm.
int32_t iMinDistance100 = 15;
int32_t iMinLineDistance100 = 15;
// At cgUndefined AddConflictPoint leaves BlackRaster out of account, so a point is not hidden by
// black line work.
TColorGroup ActColorGroup = cgUndefined;
TBlackRaster BlackRaster;
TConflictBuffer Conflicts;

namespace {

using namespace MapSymbolSemantics;

constexpr double Pi = std::numbers::pi;

double Dist(const TPoint& a, const TPoint& b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

// The nearest point of segment a-b to p; atEnd when the foot lies outside the segment.
TPoint Nearest(const TPoint& p, const TPoint& a, const TPoint& b, bool& atEnd)
{
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double len2 = dx * dx + dy * dy;
    // t is the position of the foot along a-b, 0 at a and 1 at b. For p (30,40) and the segment
    // (0,0)-(100,0) it is 3000 / 10000 = 0.3, so the nearest point is (30,0). A segment of zero
    // length gives 0 and therefore a, which lets callers pass the same vertex twice to measure
    // against a point.
    const double t = len2 > 0 ? ((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / len2 : 0;
    // A foot exactly on an endpoint counts as at the end too, and so does every foot on a segment
    // of zero length.
    atEnd = t <= 0 || t >= 1;
    if (t <= 0)
        return a;
    if (t >= 1)
        return b;
    return {int32_t(std::lround(a.x + t * dx)), int32_t(std::lround(a.y + t * dy))};
}

// The crossing of a-b and c-d within both; one at an end of both does not count.
std::optional<TPoint> Crossing(const TPoint& a, const TPoint& b, const TPoint& c, const TPoint& d)
{
    const double rx = double(b.x) - a.x, ry = double(b.y) - a.y;
    const double sx = double(d.x) - c.x, sy = double(d.y) - c.y;
    const double den = rx * sy - ry * sx;
    // Parallel segments have no single crossing, so collinear ones that overlap give nothing here;
    // their closeness has to be found by the vertex tests.
    if (den == 0)
        return std::nullopt;
    // t and u are the positions of the crossing along a-b and c-d. For (0,0)-(10,0) and
    // (5,-5)-(5,5), den is 100 and both come to 0.5, which gives (5,0).
    const double qx = double(c.x) - a.x, qy = double(c.y) - a.y;
    const double t = (qx * sy - qy * sx) / den;
    const double u = (qx * ry - qy * rx) / den;
    if (t < 0 || t > 1 || u < 0 || u > 1)
        return std::nullopt;
    // Two lines joined end to end are a continuation and no crossing. An end that lies on the
    // inside of the other segment still counts, because then only one of t and u is 0 or 1.
    if ((t == 0 || t == 1) && (u == 0 || u == 1))
        return std::nullopt;
    return TPoint{int32_t(std::lround(a.x + t * rx)), int32_t(std::lround(a.y + t * ry))};
}

struct TBox {
    // 64 bits, so that growing a box by the threshold cannot overflow near the limits of the
    // 32-bit coordinates.
    int64_t x1, y1, x2, y2;
    bool Meets(const TBox& o) const { return x1 <= o.x2 && o.x1 <= x2 && y1 <= o.y2 && o.y1 <= y2; }
};
TBox SegmentBox(const std::vector<TPoint>& pts, size_t i, int64_t grow)
{
    const TPoint& a = pts[i];
    // The last index has no following point and yields the box of that vertex alone, so loops over
    // all vertices need no special case.
    const TPoint& b = i + 1 < pts.size() ? pts[i + 1] : pts[i];
    return {std::min<int64_t>(a.x, b.x) - grow, std::min<int64_t>(a.y, b.y) - grow, std::max<int64_t>(a.x, b.x) + grow,
            std::max<int64_t>(a.y, b.y) + grow};
}

// Even-odd test: counts the edges to the right of p at its height, and an odd count means inside.
// j starts at the last point, so the ring is closed whether or not its first point is repeated. An
// empty ring contains nothing.
bool Inside(const TPoint& p, const std::vector<TPoint>& ring)
{
    bool in = false;
    const size_t n = ring.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const TPoint& a = ring[i];
        const TPoint& b = ring[j];
        // The comparison is half open: a vertex exactly at the height of p belongs to one side
        // only and is not counted twice. Horizontal edges never pass it, so the division below
        // cannot be by zero.
        if ((a.y > p.y) != (b.y > p.y)) {
            const double x = a.x + (double(p.y) - a.y) * (double(b.x) - a.x) / (double(b.y) - a.y);
            if (p.x < x)
                in = !in;
        }
    }
    return in;
}

// Brings an angle in radians into -Pi to Pi. The difference of two atan2 results is at most 2 Pi
// in size, so one turn is enough for the callers here.
double Normalised(double a)
{
    while (a > Pi)
        a -= 2 * Pi;
    while (a < -Pi)
        a += 2 * Pi;
    return a;
}

// 0 to 90 degrees between the directions of two segments.
double SegmentAngle(const TPoint& a, const TPoint& b, const TPoint& c, const TPoint& d)
{
    double t = std::fabs(Normalised(std::atan2(double(b.y) - a.y, double(b.x) - a.x)
                                    - std::atan2(double(d.y) - c.y, double(d.x) - c.x)));
    // Segments have no direction for this purpose: headings of 170 and 10 degrees differ by 160,
    // which folds to 20. The result is in radians.
    if (t > Pi / 2)
        t = Pi - t;
    return t;
}

// The middle of the gap between X's edge at v and Y's edge at nearest.
TPoint GapMidpoint(const TPoint& v, const TPoint& nearest, double d, int32_t halfX, int32_t halfY)
{
    if (d <= 0)
        return v;
    // Distance from v to the middle of the free gap, which is off the middle of the centre line
    // when the widths differ. With d 2560, halfX 1024 and halfY 512 the gap runs from 1024 to
    // 2048, and (2560 + 1024 - 512) / 2 gives 1536.
    const double along = (d + halfX - halfY) / 2;
    const double x = v.x + (double(nearest.x) - v.x) * along / d;
    const double y = v.y + (double(nearest.y) - v.y) * along / d;
    // Whole 0.01 mm.
    return {int32_t(std::lround(x / 256) * 256), int32_t(std::lround(y / 256) * 256)};
}

struct TTest {
    const TDistanceGeometry& P;
    const TDistanceGeometry& Q;
    double T;
    int Mode;
    // Distance of the latest conflict found. In mode 1 a further one must be closer than this.
    double Best;

    // Vertex v of X against segment a-b of Y. angle < 0: no angle test.
    // The conflict's midpoint when d falls below the limit.
    std::optional<std::pair<TPoint, double>> Vertex(const TPoint& v, const TDistanceGeometry& X, const TPoint& a,
                                                    const TPoint& b, const TDistanceGeometry& Y, double angle) const
    {
        bool atEnd = false;
        const TPoint n = Nearest(v, a, b, atEnd);
        const double d = Dist(v, n);
        // Line to line, each vertex closer than T counts, so that a row of points marks the whole
        // narrow stretch. With a point object only an improvement on Best counts, which leads to
        // the closest place.
        double limit = Mode == 2 ? T : std::min(T, Best);
        // T contains both half widths, but a stroke end that is not round does not reach that far
        // ahead of its last point. With a minimum of 3840 and halves of 1280, T is 6400; a small
        // angle lowers the limit to 5120, and a foot at the end of an equally unrounded Y to 3840.
        if (X.Style != 1 && angle >= 0 && angle < Pi / 4)
            limit -= X.Half;
        if (Y.Style != 1 && atEnd)
            limit -= Y.Half;
        // A distance equal to the limit is allowed and makes no conflict.
        if (!(d < limit))
            return std::nullopt;
        return std::pair{GapMidpoint(v, n, d, X.Half, Y.Half), d};
    }
    bool Add(const std::optional<std::pair<TPoint, double>>& found)
    {
        if (!found)
            return false;
        AddConflictPoint(found->first, Mode);
        // Best follows the found distance even when AddConflictPoint drops the point, for example
        // because black line work hides it.
        Best = found->second;
        return true;
    }
};

// The turn from neighbour->vertex to vertex->nearest point of segment a-b.
double TurnAngle(const std::vector<TPoint>& pts, size_t i, const TPoint& a, const TPoint& b)
{
    const TPoint& v = pts[i];
    // The last vertex has no successor and takes its predecessor instead, so pts must hold at
    // least two points. One-point geometries are handled before this is called.
    const TPoint& neighbour = i + 1 < pts.size() ? pts[i + 1] : pts[i - 1];
    bool atEnd = false;
    const TPoint n = Nearest(v, a, b, atEnd);
    // Without a direction to compare the turn is taken as 0, which Vertex treats as straight
    // ahead.
    if (n == v || neighbour == v)
        return 0;
    return std::fabs(Normalised(std::atan2(double(n.y) - v.y, double(n.x) - v.x)
                                - std::atan2(double(v.y) - neighbour.y, double(v.x) - neighbour.x)));
}

} // namespace

bool TBlackRaster::BlackNear(const TPoint& p) const
{
    if (!Loaded())
        return false;
    // Integer division rounds towards zero, so a point slightly left of the raster would land in
    // column 0; the sign is therefore tested first. With Left 0 and 1280 units a pixel, x 3000
    // falls in column 2. Rows count down from Top, against the direction of y.
    const int64_t c = (int64_t(p.x) - Left) >= 0 ? (int64_t(p.x) - Left) / PixelUnits : -1;
    const int64_t r = (int64_t(Top) - p.y) >= 0 ? (int64_t(Top) - p.y) / PixelUnits : -1;
    if (c < 0 || r < 0 || c >= Width || r >= Height)
        return false;
    // The neighbours allow for the pixel grid, so black up to a pixel beside the point still hides
    // it. Neighbours beyond the border are skipped.
    for (int64_t y = r - 1; y <= r + 1; ++y)
        for (int64_t x = c - 1; x <= c + 1; ++x)
            if (x >= 0 && y >= 0 && x < Width && y < Height && Pixels[size_t(y) * size_t(Width) + size_t(x)] == 1)
                return true;
    return false;
}

void AddConflictPoint(const TPoint& p, int mode)
{
    TConflictBuffer& b = Conflicts;
    // Black line work hides a conflict of another colour at the same place.
    if (ActColorGroup != cgUndefined && ActColorGroup != cgBlack && BlackRaster.BlackNear(p))
        return;
    // Looks only at points from PairStart on, so earlier pairs never suppress a conflict of this
    // one. PairStart must already be set for the pair, since nothing here moves it.
    auto anyWithin = [&](double limit) {
        for (size_t i = size_t(b.PairStart); i < b.Points.size(); ++i)
            if (Dist(b.Points[i], p) <= limit)
                return true;
        return false;
    };
    if (mode == 1) {
        // Within 0.5 mm of a point of the same pair no new marker is made; the pair's last point
        // moves to p instead. As the distances found in mode 1 keep falling during a call, the
        // later point is the closer conflict.
        if (anyWithin(12800)) {
            b.Points.back() = p;
            return;
        }
        // Each point kept in mode 1 opens its own marker object, unlike mode 2, where neighbouring
        // points are strung into one.
        b.SegmentStarts.push_back(int(b.Points.size()));
        b.Points.push_back(p);
        return;
    }
    const size_t n = b.Points.size();
    if (b.RunCounter != 0) {
        // Points within 0.05 mm of an existing one add nothing to the marker line.
        if (anyWithin(1280))
            return;
        // Once two points of the run exist, a new one must lie nearer to the last than to the one
        // before it. This keeps the marker line going forwards: after x 0 and 5000, a point at
        // 8000 is taken and one at 2000 is dropped.
        if (n >= 2 && b.RunCounter >= 2 && !(Dist(p, b.Points[n - 1]) < Dist(p, b.Points[n - 2])))
            return;
    }
    // A new marker object begins with the first point of a distance call and after a jump of more
    // than 2 mm. With the last point at x 0, one at 40000 continues the line and one at 60000
    // starts another.
    if (b.RunCounter == 0 || n == 0 || Dist(p, b.Points[n - 1]) > 51200)
        b.SegmentStarts.push_back(int(n));
    ++b.RunCounter;
    b.Points.push_back(p);
}

void RemoveNearDuplicateConflictPoints()
{
    TConflictBuffer& b = Conflicts;
    // Starts at 1 at the lowest, because each point is compared with its predecessor. For a later
    // pair that means its first point is also compared with the last point of the pair before.
    size_t i = std::max<size_t>(size_t(std::max(b.PairStart, 0)), 1);
    while (i < b.Points.size()) {
        if (Dist(b.Points[i], b.Points[i - 1]) >= 1024) {
            ++i;
            continue;
        }
        // i stays where it is, so the next point is compared with the same surviving predecessor.
        b.Points.erase(b.Points.begin() + std::ptrdiff_t(i));
        // Starts behind the erased point move down with their points: erasing point 1 turns starts
        // 0 and 3 into 0 and 2. A start equal to i stays and now names the point that moved up.
        for (int& s : b.SegmentStarts)
            if (s > int(i))
                --s;
        // A start that now lies past the last point begins nothing.
        while (!b.SegmentStarts.empty() && b.SegmentStarts.back() >= int(b.Points.size()))
            b.SegmentStarts.pop_back();
    }
}


// ---- the memo of symbol and colour facts ----

namespace {

struct TMemo {
    TKmd* Doc = nullptr;
    std::unordered_map<uint64_t, bool> Facts;
    std::unordered_map<const TBaseSym*, std::vector<TColorGroup>> Groups;
    std::unordered_map<int, TColorGroup> Colours;
    std::unordered_map<int32_t, const TBaseSym*> Symbols;
    // The memo that was active before this one; nested memos form a stack through it.
    TMemo* Outer = nullptr;
};
TMemo* Memo = nullptr;

// Only the innermost memo is consulted. For another document, or a null one, the answer is null
// and callers work the fact out directly.
TMemo* MemoFor(TKmd* doc) { return Memo && Memo->Doc == doc && doc ? Memo : nullptr; }

// Each number stands for one test. Using a number for two different tests would return the
// remembered answer of the first, and MemoizedFact needs them below 64.
enum : int {
    fImpassable = 1, fImpassableCliff, fCliffOrImpassable, fStony, fBroken, fContourSolid, fContourFamily, fSlope,
    fCrossingPoint,
};

bool Fact(TKmd* doc, const TBaseSym* sm, int id, bool (*test)(TKmd*, const TBaseSym*))
{
    return MemoizedFact(doc, sm, id, test);
}

const TBaseSym* FindSymbolOf(TKmd* doc, int32_t number)
{
    if (!doc || !doc->Symbols)
        return nullptr;
    TMemo* m = MemoFor(doc);
    if (!m)
        return doc->Symbols->FindSymbol(number);
    const auto it = m->Symbols.find(number);
    if (it != m->Symbols.end())
        return it->second;
    // A number without a symbol is remembered as null too, so it is not searched for again.
    return m->Symbols[number] = doc->Symbols->FindSymbol(number);
}

} // namespace

TPairTestMemo::TPairTestMemo(TKmd* doc)
{
    auto* m = new TMemo;
    m->Doc = doc;
    m->Outer = Memo;
    Memo = m;
}

// Removes whichever memo is on top, so memos must end in the reverse order of their creation, as
// local variables do.
TPairTestMemo::~TPairTestMemo()
{
    TMemo* m = Memo;
    Memo = m->Outer;
    delete m;
}

bool MemoizedFact(TKmd* doc, const TBaseSym* sm, int id, bool (*test)(TKmd*, const TBaseSym*))
{
    TMemo* m = MemoFor(doc);
    // A null symbol is not remembered; the test itself decides what it means.
    if (!m || !sm)
        return test(doc, sm);
    // Symbols lie far above 64 bytes apart; the low bits take the test.
    const uint64_t key = (uint64_t(reinterpret_cast<uintptr_t>(sm)) << 6) ^ uint64_t(id);
    const auto it = m->Facts.find(key);
    if (it != m->Facts.end())
        return it->second;
    // The test runs before the entry is made, so one that throws leaves no false answer behind.
    return m->Facts[key] = test(doc, sm);
}

// Chooses the gap in 0.01 mm by what both symbols are, then converts it to units and adds the half
// widths, because distances are measured between centre lines. The first matching case wins. Two
// impassable features that are not both cliffs take 40: with halves of 512 each this gives 40 *
// 256 + 1024 = 11264. The 5 for stony or broken ground and this 40 ignore the set minimum, while
// the cliff cases only raise it. A null symbol gets the set minimum.
int32_t GetMinDistanceForPair(TKmd* doc, const TBaseSym* first, const TBaseSym* second, int32_t firstHalf,
                              int32_t secondHalf)
{
    auto both = [&](int id, bool (*test)(TKmd*, const TBaseSym*)) {
        return first && second && Fact(doc, first, id, test) && Fact(doc, second, id, test);
    };
    // These lambdas must stay without captures, since they are passed on as plain function
    // pointers.
    auto stony = [](TKmd* d, const TBaseSym* s) { return IsStonyGroundArea(d, s) || IsStonyGround(d, s); };
    auto broken = [](TKmd* d, const TBaseSym* s) { return IsBrokenGroundArea(d, s) || IsBrokenGround(d, s); };
    int32_t g = iMinLineDistance100;
    if (both(fStony, stony) || both(fBroken, broken))
        g = 5;
    else if (both(fImpassable, IsImpassableFeature))
        g = both(fImpassableCliff, IsImpassableCliff) ? std::max(iMinLineDistance100, 25) : 40;
    else if (both(fCliffOrImpassable, IsCliffOrImpassableCliff))
        g = std::max(iMinLineDistance100, 15);
    return g * 256 + firstHalf + secondHalf;
}

void CheckSegmentDistanceConflict(TDistanceGeometry P, TDistanceGeometry Q, int32_t threshold)
{
    if (P.Points.empty() || Q.Points.empty()) {
        SilentErrorLog(QStringLiteral("CheckSegmentDistanceConflict: nP1 or nP2 = 0"));
        return;
    }
    // From here P has at least as many points as Q, so one point in P means one in Q, and the
    // cases below need no mirrored versions. Half, Style and Type travel with the points. The swap
    // has to come before TTest binds its references.
    if (P.Points.size() < Q.Points.size())
        std::swap(P, Q);
    // Restarts the mode 2 run, so the first point of this call opens a new marker object.
    Conflicts.RunCounter = 0;
    const double T = threshold;
    // Best begins at twice T, so the first find is limited by T alone.
    TTest t{P, Q, T, P.Type == 1 || Q.Type == 1 ? 1 : 2, 2 * T};
    const std::vector<TPoint>& p = P.Points;
    const std::vector<TPoint>& q = Q.Points;
    const size_t np = p.size(), nq = q.size();

    if (np == 1) {
        const double d = Dist(p[0], q[0]);
        if (d < T)
            AddConflictPoint(GapMidpoint(p[0], q[0], d, P.Half, Q.Half), 1);
        return;
    }
    if (np == 2 && nq == 1) {
        t.Add(t.Vertex(q[0], Q, p[0], p[1], P, -1));
        return;
    }
    if (np == 2 && nq == 2) {
        // Crossing segments have no gap to measure; the crossing is the one conflict. Otherwise
        // the shortest distance lies at one of the four ends, and all of them are tried.
        if (const auto x = Crossing(p[0], p[1], q[0], q[1])) {
            AddConflictPoint(*x, 1);
            return;
        }
        const double angle = SegmentAngle(p[0], p[1], q[0], q[1]);
        t.Add(t.Vertex(p[0], P, q[0], q[1], Q, angle));
        t.Add(t.Vertex(p[1], P, q[0], q[1], Q, angle));
        t.Add(t.Vertex(q[0], Q, p[0], p[1], P, angle));
        t.Add(t.Vertex(q[1], Q, p[0], p[1], P, angle));
        return;
    }
    const bool areas = P.Type == 3 && Q.Type == 3;
    auto areaFind = [&](const std::optional<std::pair<TPoint, double>>& found) {
        // Touching areas: no gap at all, or one whose middle is covered.
        if (found && areas && (found->second < 1280 || Inside(found->first, p) || Inside(found->first, q)))
            return;
        t.Add(found);
    };
    const int64_t grow = int64_t(std::ceil(T));
    for (size_t i = 0; i < np; ++i) {
        // Both boxes are grown by T, so this is a coarse filter that passes pairs up to about 2 T
        // apart but loses none within T. It spares the costly tests for distant segments.
        const TBox bp = SegmentBox(p, i, grow);
        const bool lastI = i + 1 == np;
        for (size_t j = 0; j < nq; ++j) {
            if (!bp.Meets(SegmentBox(q, j, grow)))
                continue;
            const bool lastJ = j + 1 == nq;
            // A dot is measured against the vertex and then the segment after it. Inside is not
            // asked, so a dot within an area conflicts only near its outline.
            if (nq == 1) {
                t.Add(t.Vertex(q[0], Q, p[i], p[i], P, -1));
                if (!lastI)
                    t.Add(t.Vertex(q[0], Q, p[i], p[i + 1], P, -1));
                continue;
            }
            if (!lastI && !lastJ) {
                if (const auto x = Crossing(p[i], p[i + 1], q[j], q[j + 1])) {
                    AddConflictPoint(*x, 1);
                    // With a point object involved this ends the search for near vertices, as no
                    // distance is below 0. Line to line, Best does not limit anything and the
                    // vertices go on being tested.
                    t.Best = 0;
                    continue;
                }
            }
            // A vertex inside the other area has no gap to that area's outline. The last index of
            // either side has a vertex but no segment, hence the two separate conditions.
            if (!lastJ && !(Q.Type == 3 && Inside(p[i], q)))
                areaFind(t.Vertex(p[i], P, q[j], q[j + 1], Q, TurnAngle(p, i, q[j], q[j + 1])));
            if (!lastI && !(P.Type == 3 && Inside(q[j], p)))
                areaFind(t.Vertex(q[j], Q, p[i], p[i + 1], P, TurnAngle(q, j, p[i], p[i + 1])));
        }
    }
}

void CheckLineOpeningsConflictBySymbol(TKmd* doc, const TZelkObject& first, const TZelkObject& second,
                                       int32_t limit100)
{
    try {
        if (!doc || !doc->Symbols || !doc->Symbols->IsSymbolSetIssprom2019() || first.nItem < 2 || second.nItem < 2)
            return;
        const TBaseSym* a = doc->Symbols->FindSymbol(first.Sym);
        const TBaseSym* b = doc->Symbols->FindSymbol(second.Sym);
        auto wallOrFence = [&](const TBaseSym* s) {
            return s && s->IsLineSymbol() && (IsImpassableWall(doc, s) || IsImpassableFence(doc, s));
        };
        if (!wallOrFence(a) || !wallOrFence(b))
            return;
        // Removes the flag bits from the stored coordinates, which would otherwise distort the
        // distances.
        auto plain = [](const TPoint& p) { return TPoint{p.x & CoordinateMask, p.y & CoordinateMask}; };
        const TPoint a0 = plain(first.Poly[0]), a1 = plain(first.Poly[first.nItem - 1]);
        const TPoint b0 = plain(second.Poly[0]), b1 = plain(second.Poly[second.nItem - 1]);
        // s and e are the gaps from the start and the end of the first line to the nearer end of
        // the second, and c is the span of the first line itself.
        const double s = std::min(Dist(a0, b0), Dist(a0, b1));
        const double e = std::min(Dist(a1, b0), Dist(a1, b1));
        const double c = Dist(a0, a1);
        const double limit = double(limit100) * 256;
        auto halfway = [](const TPoint& p, const TPoint& n) {
            return TPoint{int32_t((int64_t(p.x) + n.x) / 2), int32_t((int64_t(p.y) + n.y) / 2)};
        };
        // An opening counts at the nearer end only when the far end is farther from the second
        // line than c, so the second leads away. First from x 0 to 100000, second from -10000 to
        // -80000, limit 25600: s is 10000, e is 110000, c is 100000, and the point goes to -5000.
        if (s < e) {
            if (e > c && s < limit)
                AddConflictPoint(halfway(a0, Dist(a0, b0) <= Dist(a0, b1) ? b0 : b1), 1);
        } else if (s > c && e < limit) {
            AddConflictPoint(halfway(a1, Dist(a1, b0) <= Dist(a1, b1) ? b0 : b1), 1);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("CheckLegibility.CheckLineOpeningsConflictBySymbol"),
                             QString::fromUtf8(e.what()));
    }
}

// Keeps the order of first. Repeated entries would multiply and make the same pass run twice, so
// the lists should hold each group once, as GetColorGroupsOfSymbol returns them.
std::vector<TColorGroup> GetCommonColorGroups(const std::vector<TColorGroup>& first,
                                              const std::vector<TColorGroup>& second)
{
    std::vector<TColorGroup> common;
    for (const TColorGroup g : first)
        for (const TColorGroup h : second)
            if (g == h)
                common.push_back(h);
    return common;
}

std::vector<TPoint> FlattenForDistanceCheck(const TDPoly& poly, uint32_t n)
{
    std::vector<TPoint> out;
    auto plain = [&](uint32_t i) { return TPoint{poly[i].x & CoordinateMask, poly[i].y & CoordinateMask}; };
    auto isControl = [&](uint32_t i) { return (poly[i].x & (Bez1Flag | Bez2Flag)) != 0; };
    // Halves the curve until its chord is at most 0.1 mm (from depth 2 on), at most 6 deep.
    std::function<void(double, double, double, double, double, double, double, double, int)> split =
        [&](double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3, int depth) {
            // Two halvings are made in any case, because a looped or S-shaped curve can have a
            // short chord and still swing wide. An evenly spaced straight curve of 20480 units
            // stops at depth 3 with eight pieces of 2560. The depth limit caps a curve at 64
            // pieces. Only end points are added, as the start is already there.
            if (depth >= 6 || (depth >= 2 && std::hypot(x3 - x0, y3 - y0) <= 2560)) {
                out.push_back({int32_t(std::lround(x3)), int32_t(std::lround(y3))});
                return;
            }
            const double ax = (x0 + x1) / 2, ay = (y0 + y1) / 2, bx = (x1 + x2) / 2, by = (y1 + y2) / 2;
            const double cx = (x2 + x3) / 2, cy = (y2 + y3) / 2, dx = (ax + bx) / 2, dy = (ay + by) / 2;
            const double ex = (bx + cx) / 2, ey = (by + cy) / 2, mx = (dx + ex) / 2, my = (dy + ey) / 2;
            split(x0, y0, ax, ay, dx, dy, mx, my, depth + 1);
            split(mx, my, ex, ey, cx, cy, x3, y3, depth + 1);
        };
    if (n == 0)
        return out;
    out.push_back(plain(0));
    for (uint32_t i = 0; i + 1 < n; ++i) {
        // Control points begin no segment. After a curve from i to i + 3 the loop passes over both
        // of them and goes on at its end point.
        if (isControl(i))
            continue;
        // The test for i + 3 keeps a curve cut off at the end of the data from reading beyond n.
        if ((poly[i + 1].x & Bez1Flag) && i + 3 < n) {
            const TPoint a = plain(i), b = plain(i + 1), c = plain(i + 2), d = plain(i + 3);
            split(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y, 0);
        } else {
            out.push_back(plain(i + 1));
        }
    }
    return out;
}

// ---- one pair of objects ----

namespace {

TPoint Plain(const TPoint& p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }

// The elements of a point symbol whose data is sound (at most 200 units).
template <class F> void ForEachElement(const TBaseSym* sm, F f)
{
    TOSym walk;
    if (!sm || !sm->IsPointSymbol() || !walk.FirstSymEltFromPointSymbol(const_cast<PBaseSym>(sm), 200))
        return;
    while (walk.NextSymElt()) {
        // The walk ends at the first element that does not fit, since the position of the next one
        // depends on it.
        if (!walk.CurrentEltFits())
            return;
        f(*walk.SymElt);
    }
}

// cgUndefined also stands for a document without colours, and GetColorGroupsOfSymbol leaves it
// out.
TColorGroup GroupOfColor(TKmd* doc, int colour)
{
    if (!doc || !doc->Colors)
        return cgUndefined;
    TMemo* m = MemoFor(doc);
    if (!m)
        return doc->Colors->GetColorGroup(colour);
    const auto it = m->Colours.find(colour);
    if (it != m->Colours.end())
        return it->second;
    return m->Colours[colour] = doc->Colors->GetColorGroup(colour);
}

bool IsDoubleLine(const TBaseSym* sm) { return sm && sm->IsLineSymbol() && static_cast<const TLineSym*>(sm)->IsDblLine(); }

// A line with a main line and symbols along it: its junctions end the piece loops.
bool IsLineWithSymbols(const TBaseSym* sm)
{
    const auto* ls = sm && sm->IsLineSymbol() ? static_cast<const TLineSym*>(sm) : nullptr;
    return ls && ls->HasMainLine() && !ls->HasNoSymbol();
}

bool AnyCrossing(const std::vector<TPoint>& p, const std::vector<TPoint>& q)
{
    for (size_t i = 0; i + 1 < p.size(); ++i)
        for (size_t j = 0; j + 1 < q.size(); ++j)
            if (Crossing(p[i], p[i + 1], q[j], q[j + 1]))
                return true;
    return false;
}

// The strokes of P and Q overlap somewhere (a junction or a touch).
bool StrokesTouch(const TDistanceGeometry& P, const TDistanceGeometry& Q)
{
    // Strokes overlap when their centre lines are closer than the two half widths together. With
    // 512 and 768 the limit is 1280: 1200 apart touches, exactly 1280 does not. A distance of 0
    // counts separately, for lines without width.
    const double limit = double(P.Half) + Q.Half;
    auto near = [&](const TDistanceGeometry& X, const TDistanceGeometry& Y) {
        for (const TPoint& v : X.Points)
            for (size_t j = 0; j + 1 < Y.Points.size() || (Y.Points.size() == 1 && j == 0); ++j) {
                bool atEnd = false;
                const TPoint n = Y.Points.size() == 1 ? Y.Points[0] : Nearest(v, Y.Points[j], Y.Points[j + 1], atEnd);
                const double f = Dist(v, n);
                if (f == 0 || f < limit)
                    return true;
                if (Y.Points.size() == 1)
                    break;
            }
        return false;
    };
    // Unless two segments cross, their shortest distance is at an end of one of them, so vertices
    // are tried from both sides. Crossings are left to AnyCrossing.
    return near(P, Q) || near(Q, P);
}

// Tests the vertices only, and an empty list is not inside anything.
bool AllInside(const std::vector<TPoint>& pts, const std::vector<TPoint>& ring)
{
    for (const TPoint& p : pts)
        if (!Inside(p, ring))
            return false;
    return !pts.empty();
}

LRect Grown(LRect rc, int32_t by)
{
    rc.x1 -= by;
    rc.y1 -= by;
    rc.x2 += by;
    rc.y2 += by;
    return rc;
}

} // namespace

bool PrepareSymbolElementForDistanceCheck(TKmd* doc, const TZelkObject& obj, const TSymElt& e, TColorGroup pass,
                                          TDistanceGeometry& g)
{
    try {
        if (pass != cgUndefined && GroupOfColor(doc, e.stColor) != pass)
            return false;
        if (obj.nItem < 1)
            return false;
        const TPoint o = Plain(obj.Poly[0]);
        g = TDistanceGeometry{};
        // Stays 1 for every element, whatever its shape, so CheckSegmentDistanceConflict handles
        // it in mode 1.
        g.Type = 1;
        auto at = [&](int i) {
            const TPoint c = Plain(e.Coord(i));
            return TPoint{o.x + c.x, o.y + c.y};
        };
        switch (e.stType) {
        case 4:
            if (e.stnPoly < 1)
                return false;
            g.Points = {at(0)};
            // Half the diameter in units: 128 is half of the 256 units in 0.01 mm, so a diameter
            // of 50 gives 6400, or 0.25 mm.
            g.Half = int32_t(e.stDiameter) * 128;
            return true;
        case 3: {
            // 48 chords keep the circle within 0.01 mm of its arc up to 2 mm radius.
            const double r = double(e.stDiameter) * 128;
            // Step 48 comes back to the angle of step 0, so the ring closes with 49 points.
            for (int k = 0; k <= 48; ++k)
                g.Points.push_back({int32_t(std::lround(o.x + r * std::cos(k * Pi / 24))),
                                    int32_t(std::lround(o.y + r * std::sin(k * Pi / 24)))});
            g.Half = int32_t(e.stLineWidth) * 128;
            return true;
        }
        case 1:
        case 2: {
            if (e.stnPoly < 1)
                return false;
            TDPoly poly(size_t(e.stnPoly));
            // Ang is in tenths of a degree and may be negative; -900 becomes 2700, or 270 degrees.
            // The second addition is needed because % keeps the sign.
            const int32_t a = ((obj.Ang % 3600) + 3600) % 3600;
            const double sn = std::round(std::sin(a * Pi / 1800) * 10000) / 10000;
            const double cs = std::round(std::cos(a * Pi / 1800) * 10000) / 10000;
            for (int i = 0; i < e.stnPoly; ++i) {
                const TPoint c = e.Coord(i);
                const double dx = c.x & CoordinateMask, dy = c.y & CoordinateMask;
                poly[size_t(i)] = {int32_t(std::lround(o.x + dx * cs - dy * sn)) | (c.x & ~CoordinateMask),
                                   int32_t(std::lround(o.y + dx * sn + dy * cs)) | (c.y & ~CoordinateMask)};
            }
            g.Points = FlattenForDistanceCheck(poly, uint32_t(e.stnPoly));
            // Only the line element has a stroke width; for the other type the outline itself is
            // the drawn edge.
            g.Half = e.stType == 1 ? int32_t(e.stLineWidth) * 128 : 0;
            g.Style = e.stType == 1 ? int32_t(e.stFlags) : 0;
            return !g.Points.empty();
        }
        default: return false;
        }
    } catch (const std::exception& ex) {
        InternalErrorMessage(QStringLiteral("PrepareSymbolElementForDistanceCheck"), QString::fromUtf8(ex.what()));
        return false;
    }
}

bool PrepareLineObjectForDistanceCheck(TKmd* doc, const TZelkObject& obj, TColorGroup pass, TDistanceGeometry& g)
{
    try {
        if (obj.nItem < 2)
            return false;
        g = TDistanceGeometry{};
        g.Type = obj.Otp == otArea ? 3 : 2;
        // Only graphic objects are compared with pass here. An object with a symbol goes through
        // for any pass, its groups having been matched by GetDistanceBetweenObjects.
        if (obj.IsGraphicObject()) {
            if (pass != cgUndefined && GroupOfColor(doc, obj.Col) != pass)
                return false;
            g.Half = int32_t(obj.LineWidth) * 128;
            g.Style = obj.DiamFlags;
        } else {
            const TBaseSym* sm = FindSymbolOf(doc, obj.Sym);
            // Area symbols and missing symbols keep a half width of 0, so the outline alone is
            // measured.
            if (sm && sm->IsLineSymbol()) {
                const auto* ls = static_cast<const TLineSym*>(sm);
                g.Half = ls->GetLineExtentZelk();
                g.Style = ls->LineStyle;
            }
        }
        g.Points = FlattenForDistanceCheck(obj.Poly, obj.nItem);
        return g.Points.size() >= 2;
    } catch (const std::exception& ex) {
        InternalErrorMessage(QStringLiteral("PrepareLineObjectForDistanceCheck"), QString::fromUtf8(ex.what()));
        return false;
    }
}

std::vector<TColorGroup> GetColorGroupsOfSymbol(TKmd* doc, const TBaseSym* sm)
{
    if (TMemo* m = MemoFor(doc); m && sm) {
        const auto it = m->Groups.find(sm);
        if (it != m->Groups.end())
            return it->second;
        TMemo* keep = Memo;
        // With the memo switched off the inner call takes the direct path below; otherwise it
        // would find no entry and call itself without end.
        Memo = nullptr;
        std::vector<TColorGroup> groups = GetColorGroupsOfSymbol(doc, sm);
        Memo = keep;
        return m->Groups[sm] = groups;
    }
    std::vector<TColorGroup> out;
    auto add = [&](TColorGroup g) {
        if (g != cgUndefined && std::find(out.begin(), out.end(), g) == out.end())
            out.push_back(g);
    };
    if (!sm)
        return out;
    if (sm->IsPointSymbol()) {
        ForEachElement(sm, [&](const TSymElt& e) { add(GroupOfColor(doc, e.stColor)); });
        return out;
    }
    TColorGroup main = cgUndefined, prim = cgUndefined, fill = cgUndefined, hatch = cgUndefined, st = cgUndefined;
    GetSymbolColorGroups(doc, sm, main, prim, fill, hatch, st);
    for (const TColorGroup g : {main, prim, fill, hatch, st})
        add(g);
    return out;
}

void GetDistanceBetweenObjects(TKmd* doc, const TZelkObject& A, const TZelkObject& B, const TBaseSym* symA,
                               const TBaseSym* symB, const TDistanceOptions& options,
                               const TPieces* piecesA, const TPieces* piecesB)
{
    try {
        if (!symA || !symB)
            return;
        // Without pieces the object is its own one piece, always near.
        const TPieces wholeA{{}, {&A}, {}}, wholeB{{}, {&B}, {}};
        // An empty piece list is treated like none, so the object is still measured as a whole.
        const TPieces& PA = piecesA && !piecesA->List.empty() ? *piecesA : wholeA;
        const TPieces& PB = piecesB && !piecesB->List.empty() ? *piecesB : wholeB;
        const std::vector<const TZelkObject*>& pa = PA.List;
        const std::vector<const TZelkObject*>& pb = PB.List;
        auto near = [](const TPieces& p, size_t k, const LRect& box) {
            // Pieces without an extent count as near, which covers the whole-object case with its
            // empty Extents.
            return k >= p.Extents.size() || LRectsIntersect(box, p.Extents[k]);
        };
        std::vector<TColorGroup> passes;
        if (options.SameColorGroupOnly) {
            passes = GetCommonColorGroups(GetColorGroupsOfSymbol(doc, symA), GetColorGroupsOfSymbol(doc, symB));
            if (passes.empty()) {
                // Objects without a common colour group are not compared, except two impassable
                // features, which get a single pass without a colour filter.
                if (!(Fact(doc, symA, fImpassable, IsImpassableFeature) && Fact(doc, symB, fImpassable, IsImpassableFeature)))
                    return;
                passes.push_back(cgUndefined);
            }
        } else {
            passes.push_back(cgUndefined);
        }
        const uint8_t a = A.Otp, b = B.Otp;
        const bool lineOrArea[2] = {a == otLine || a == otArea, b == otLine || b == otArea};
        const bool impA = Fact(doc, symA, fImpassable, IsImpassableFeature);
        const bool impB = Fact(doc, symB, fImpassable, IsImpassableFeature);
        // Two lines are always measured. A line and an area only when the area is impassable and
        // the line is not double, and two areas only when both are impassable. Other pairs without
        // a point object are not measured at all.
        const bool lineArea = (a == otLine && b == otLine)
            || (a == otLine && !IsDoubleLine(symA) && b == otArea && impB)
            || (a == otArea && impA && b == otLine && !IsDoubleLine(symB))
            || (a == otArea && b == otArea && impA && impB);
        // Sorts out pairs that belong together on the map, such as a slope line on its contour or
        // a crossing point on a man-made line, where closeness is intended.
        auto elementPairFilter = [&] {
            auto contourSlope = [&](const TBaseSym* x, const TBaseSym* y) {
                return Fact(doc, x, fContourFamily, IsContourFamilyLineSymbol) && Fact(doc, y, fSlope, IsSlopeLine);
            };
            auto manMadeCrossing = [&](const TBaseSym* x, const TBaseSym* y) {
                return IsManMadeFeaturesSymbolNumber(x->SymNum) && IsLineWithSymbols(x) && Fact(doc, y, fCrossingPoint, IsCrossingPoint);
            };
            return !contourSlope(symA, symB) && !contourSlope(symB, symA) && !manMadeCrossing(symA, symB)
                && !manMadeCrossing(symB, symA);
        };
        const bool contours = Fact(doc, symA, fContourSolid, IsContourOrIndexContourSolidLine)
            && Fact(doc, symB, fContourSolid, IsContourOrIndexContourSolidLine);
        for (const TColorGroup pass : passes) {
            // Must be set before any measuring in this pass, because AddConflictPoint reads it to
            // decide whether black line work hides the point.
            ActColorGroup = pass;
            if (a == otPoint && b == otPoint) {
                ForEachElement(symA, [&](const TSymElt& ea) {
                    TDistanceGeometry P;
                    if (!PrepareSymbolElementForDistanceCheck(doc, A, ea, pass, P))
                        return;
                    ForEachElement(symB, [&](const TSymElt& eb) {
                        TDistanceGeometry Q;
                        if (PrepareSymbolElementForDistanceCheck(doc, B, eb, pass, Q))
                            CheckSegmentDistanceConflict(P, Q, GetMinDistanceForPair(doc, symA, symB, P.Half, Q.Half));
                    });
                });
            } else if (lineArea) {
                CheckLineOpeningsConflictBySymbol(doc, A, B, 100);
                // A crossing near the start of a line with symbols (or of two
                // single pieces) ends the pass: the rest would only find the junction.
                bool stop = false;
                for (size_t ia = 0; ia < pa.size() && !stop; ++ia) {
                    TDistanceGeometry P;
                    if (!PrepareLineObjectForDistanceCheck(doc, *pa[ia], pass, P))
                        continue;
                    const bool boxed = ia < PA.Extents.size();
                    const LRect box = boxed ? Grown(PA.Extents[ia], MapUnitsPerMm) : LRect{};
                    for (size_t ib = 0; ib < pb.size() && !stop; ++ib) {
                        if (boxed && !near(PB, ib, box))
                            continue;
                        TDistanceGeometry Q;
                        if (!PrepareLineObjectForDistanceCheck(doc, *pb[ib], pass, Q))
                            continue;
                        const int32_t t = GetMinDistanceForPair(doc, symA, symB, P.Half, Q.Half);
                        if (contours) {
                            // The end of one piece on the start of the other is the same contour
                            // going on, so the pair is left out.
                            if (P.Points.back() == Q.Points.front() || P.Points.front() == Q.Points.back())
                                continue;
                            if (options.BetweenContours)
                                CheckSegmentDistanceConflict(P, Q, t);
                            // Crossing contours are reported whether or not BetweenContours is
                            // set; the option governs the distance alone.
                            for (size_t i = 0; i + 1 < P.Points.size(); ++i)
                                for (size_t j = 0; j + 1 < Q.Points.size(); ++j)
                                    if (const auto x = Crossing(P.Points[i], P.Points[i + 1], Q.Points[j], Q.Points[j + 1]))
                                        AddConflictPoint(*x, 1);
                            continue;
                        }
                        const bool inside = P.Type == 3 && Q.Type == 3
                            && (AllInside(P.Points, Q.Points) || AllInside(Q.Points, P.Points));
                        // Pieces that cross, overlap or lie one within the other are joined rather
                        // than too close, so no distance is measured for them.
                        if (AnyCrossing(P.Points, Q.Points) || StrokesTouch(P, Q) || inside) {
                            // With symbols on B only, a touch at ia 2 and ib 0 ends the pass,
                            // while one at ia 2 and ib 3 skips just that pair of pieces.
                            stop = (ia == 0 && (IsLineWithSymbols(symA) || ib == 0)) || (ib == 0 && IsLineWithSymbols(symB));
                            continue;
                        }
                        CheckSegmentDistanceConflict(P, Q, t);
                    }
                }
            } else if ((a == otPoint && lineOrArea[1]) || (lineOrArea[0] && b == otPoint)) {
                if (!elementPairFilter())
                    continue;
                const bool pointFirst = a == otPoint;
                const TZelkObject& pt = pointFirst ? A : B;
                const TPieces& lines = pointFirst ? PB : PA;
                const TPieces* point = pointFirst ? piecesA : piecesB;
                const TBaseSym* symPt = pointFirst ? symA : symB;
                const TBaseSym* symLn = pointFirst ? symB : symA;
                // Only the pieces of the line near the point are measured.
                const bool boxed = point != nullptr;
                const LRect box = boxed ? Grown(point->Extent, pointFirst ? MapUnitsPerMm : (iMinDistance100 + 5) * 256)
                                        : LRect{};
                for (size_t k = 0; k < lines.List.size(); ++k) {
                    TDistanceGeometry L;
                    if ((boxed && !near(lines, k, box)) || !PrepareLineObjectForDistanceCheck(doc, *lines.List[k], pass, L))
                        continue;
                    ForEachElement(symPt, [&](const TSymElt& e) {
                        TDistanceGeometry P;
                        if (PrepareSymbolElementForDistanceCheck(doc, pt, e, pass, P))
                            CheckSegmentDistanceConflict(P, L, GetMinDistanceForPair(doc, symPt, symLn, P.Half, L.Half));
                    });
                }
            }
        }
        // Reset in the error path as well, so that no later conflict point is judged by the colour
        // of this pair.
        ActColorGroup = cgUndefined;
        // Runs after all passes, because different colour groups can record nearly the same place.
        RemoveNearDuplicateConflictPoints();
    } catch (const std::exception& e) {
        ActColorGroup = cgUndefined;
        InternalErrorMessage(QStringLiteral("CheckLegibility.GetDistanceBetweenObjects"), QString::fromUtf8(e.what()));
    }
}

}
