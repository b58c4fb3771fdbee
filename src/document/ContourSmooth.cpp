// ContourSmooth.cpp — contour mode of smoothing: neighbour pieces, crossing
// tests, the elevation-model check and the passes that take vertices back.
#include "document/ContourSmooth.h"

#include <algorithm>
#include <cmath>

#include "document/Index.h"
#include "document/Kmd.h"
#include "document/KmdElevation.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "geometry/AreaCalc.h"
#include "geometry/Calc.h"

namespace ContourSmooth {

namespace {

constexpr double Pi = M_PI;
// 45 degrees: only a sharper bend between kept vertices is worked on by the big-angle pass.
constexpr double BigBend = Pi / 4;
// 36 degrees: the limit below which CheckRun takes a bend as calm in its last case.
constexpr double SmallBend = Pi / 5;
// A way over vertices taken back must stay below 1.2 times the straight distance: for 1000 units,
// below 1200.
constexpr double DetourFactor = 1.2;
constexpr uint32_t BigAngleMinSpan = 6;
constexpr uint32_t BigAngleSteps = 4;

// Zero is a class of its own, so a straight run or a missing neighbour (angle 0) agrees with
// neither side.
int Sign(double v) { return (v > 0) - (v < 0); }

// The innermost live scope; the outer ones hang on it through Previous.
TContourLineIndexScope* ActiveIndex = nullptr;

void AddPointers(const std::vector<TSplittedZelkObject>& records, TNeighbours& neighbours)
{
    for (const TSplittedZelkObject& r : records)
        neighbours.Pieces.push_back(&r);
}

}

// MainObjectIndex must still stand on object when this is called, as CurrentIndex is taken from
// it. The pieces of object itself, if it is stored in the map with this height, are collected too:
// CrossesPieces tells them apart by that index.
void PrepareContourLinesFromSameHeightList(TKmd& kmd, const TZelkObject& object, TNeighbours& neighbours)
{
    neighbours.Pieces.clear();
    neighbours.Own.SplittedObjects.clear();
    neighbours.CurrentIndex = MainObjectIndex.Index;
    const int32_t heightCm = object.GetHeightCentiMeter();
    // A height of 0 counts as none: the neighbour list stays empty and the crossing tests find
    // nothing.
    if (heightCm == 0)
        return;
    if (TContourLineIndexScope* index = TContourLineIndexScope::For(kmd)) {
        index->Collect(object.Sym, heightCm, neighbours);
        return;
    }
    // The scan loads other objects, so the caller's current index entry is put back afterwards,
    // also when the scan fails.
    const TMainObjectIndex keep = MainObjectIndex;
    try {
        TZelkObject work(TZelkObject::TGrowOnDemand{1024});
        for (uint32_t l = 1; l <= kmd.nIndex; ++l) {
            const TObjectIndex* e = kmd.Entry(l);
            if (!e || e->ObjType != otLine || e->Sym != object.Sym)
                continue;
            if (kmd.GetObject(l, work, false) && work.GetHeightCentiMeter() == heightCm)
                work.SplitForFasterProcessing(neighbours.Own);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("PrepareContourLinesFromSameHeightList"), QString::fromLocal8Bit(e.what()));
    }
    MainObjectIndex = keep;
    // The pointers are taken only now that Own is complete; growing the vector could move its
    // records and leave earlier pointers dangling.
    for (const TSplittedZelkObject& r : neighbours.Own.SplittedObjects)
        neighbours.Pieces.push_back(&r);
}

// ---- the index of lines by symbol and height

TContourLineIndexScope::TContourLineIndexScope(TKmd& kmd)
    : Kmd(kmd), Previous(ActiveIndex), PreviousHook(ObjectEntryChangedHook)
{
    ActiveIndex = this;
    ObjectEntryChangedHook = &EntryChanged;
    const TMainObjectIndex keep = MainObjectIndex;
    try {
        for (uint32_t l = 1; l <= Kmd.nIndex; ++l)
            Read(l);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("PrepareContourLinesFromSameHeightList"), QString::fromLocal8Bit(e.what()));
    }
    MainObjectIndex = keep;
}

// Restores what the constructor replaced, so nested scopes must end in the reverse order of their
// creation.
TContourLineIndexScope::~TContourLineIndexScope()
{
    ActiveIndex = Previous;
    ObjectEntryChangedHook = PreviousHook;
}

TContourLineIndexScope* TContourLineIndexScope::For(const TKmd& kmd)
{
    for (TContourLineIndexScope* s = ActiveIndex; s; s = s->Previous)
        if (&s->Kmd == &kmd)
            return s;
    return nullptr;
}

// Files the pieces of object l under its symbol and height. An object that is no line, cannot be
// loaded or has no height gets no entry in KeyOfObject, so a later Forget has nothing to do for
// it.
void TContourLineIndexScope::Read(uint32_t l)
{
    const TObjectIndex* e = Kmd.Entry(l);
    if (!e || e->ObjType != otLine)
        return;
    TZelkObject work(TZelkObject::TGrowOnDemand{1024});
    if (!Kmd.GetObject(l, work, false))
        return;
    const int32_t heightCm = work.GetHeightCentiMeter();
    if (heightCm == 0)
        return;
    TSplittedObjectsList pieces;
    work.SplitForFasterProcessing(pieces);
    const TKey key{work.Sym, heightCm};
    std::vector<TSplittedZelkObject>& records = Lines[key];
    for (TSplittedZelkObject& r : pieces.SplittedObjects)
        records.push_back(std::move(r));
    KeyOfObject[l] = key;
}

void TContourLineIndexScope::Forget(uint32_t l)
{
    const auto it = KeyOfObject.find(l);
    if (it == KeyOfObject.end())
        return;
    // The key noted by Read is used, not the object's present one: its symbol or height may have
    // changed since, and its old pieces lie under the old key.
    std::vector<TSplittedZelkObject>& records = Lines[it->second];
    std::erase_if(records, [l](const TSplittedZelkObject& r) { return r.objIndexOriginal == l; });
    KeyOfObject.erase(it);
}

// Changes are only noted by EntryChanged and worked off here, on the next Collect, so an object
// changed many times in between is read once.
void TContourLineIndexScope::Refresh()
{
    if (Changed.empty())
        return;
    const TMainObjectIndex keep = MainObjectIndex;
    for (uint32_t l : Changed) {
        // Forget has to come first; Read only appends, and the old pieces would stay beside the
        // new ones.
        Forget(l);
        Read(l);
    }
    // Cleared only after the whole loop: if a read throws, the numbers stay noted and the next
    // Refresh tries them again.
    Changed.clear();
    MainObjectIndex = keep;
}

void TContourLineIndexScope::EntryChanged(TKmd& kmd, uint32_t l)
{
    if (TContourLineIndexScope* index = For(kmd))
        index->Changed.insert(l);
    // Only the outermost scope passes the call on to the hook found before it. In an inner scope
    // PreviousHook is this very function, put there by the scope around it, and calling it would
    // recurse without end.
    for (TContourLineIndexScope* s = ActiveIndex; s; s = s->Previous)
        if (!s->Previous && s->PreviousHook)
            s->PreviousHook(kmd, l);
}

// If the refresh fails, the error is reported and the lines as indexed so far are used. The
// pointers handed out lead into Lines, so they hold only until a later refresh changes that group.
void TContourLineIndexScope::Collect(int32_t sym, int32_t heightCm, TNeighbours& neighbours)
{
    try {
        Refresh();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("PrepareContourLinesFromSameHeightList"), QString::fromLocal8Bit(e.what()));
    }
    // find rather than [], so that asking for an unknown symbol and height does not create an
    // empty group.
    const auto it = Lines.find(TKey{sym, heightCm});
    if (it != Lines.end())
        AddPointers(it->second, neighbours);
}

// ---- one ring

TRing::TRing(const TZelkObject& object, uint32_t s, uint32_t e, std::vector<uint32_t>& list,
             const TNeighbours& neighbours, int32_t heightTolerance100, const TKmd* kmd)
    : O(object), S(s), E(e), List(list), N(neighbours), HeightTolerance(heightTolerance100),
      HeightCm(object.GetHeightCentiMeter()), Closed(AreaCalc::isPolyClosed(object, 0)),
      Dem(kmd ? KmdElevation::LoadedModel(*kmd) : nullptr)
{
    // Every segment of the ring lies inside the ring's extent: pieces outside
    // it can never be crossed, so they are left out at once.
    if (N.Pieces.empty() || e <= s)
        return;
    // Starts as the single point S and grows over every vertex up to and including E.
    LRect ring;
    InitLRect(ring, object.Poly[s].x & CoordinateMask, object.Poly[s].y & CoordinateMask,
              object.Poly[s].x & CoordinateMask, object.Poly[s].y & CoordinateMask);
    for (uint32_t i = s + 1; i <= e; ++i)
        LRectIncludePoint(ring, object.Poly[i]);
    Near.reserve(N.Pieces.size());
    for (const TSplittedZelkObject* p : N.Pieces)
        if (LRectsIntersect(p->rcSplitted, ring))
            Near.push_back(p);
}

// List holds the vertices to be removed and must stay in ascending order: this search, Unlist and
// the run checks rely on it.
bool TRing::Listed(uint32_t i) const { return std::binary_search(List.begin(), List.end(), i); }

void TRing::Unlist(uint32_t i)
{
    const auto it = std::lower_bound(List.begin(), List.end(), i);
    if (it != List.end() && *it == i)
        List.erase(it);
}

// The signed turn at b on the way from a over b to c, in radians. The callers compare signs to see
// whether two bends turn the same way, and absolute values to see which is sharper.
double TRing::Deflection(uint32_t a, uint32_t b, uint32_t c) const
{
    return Calc::NormalizeAngleRad(Calc::GetDeflectionAngle(O.Poly[a], O.Poly[b], O.Poly[c]));
}

double TRing::Distance(uint32_t a, uint32_t b) const { return Calc::GetPoint2PointDistance(O.Poly[a], O.Poly[b]); }

// Whether segment i-j crosses a segment of the near pieces: of this contour
// (own: only its parts before and after the ring's stretch) or of the others.
bool TRing::CrossesPieces(uint32_t i, uint32_t j, bool own) const
{
    const TPoint p = O.Poly[i], q = O.Poly[j];
    const LRect pq = Calc::GetRectFromPoints(p, q);
    for (const TSplittedZelkObject* piece : Near) {
        // own picks either the pieces of the contour being smoothed or those of all the others,
        // never both in one call.
        if ((piece->objIndexOriginal == N.CurrentIndex) != own || !LRectsIntersect(piece->rcSplitted, pq))
            continue;
        const TZelkObject& o = *piece->objSplitted;
        for (uint32_t k = 0; k + 1 < o.nItem; ++k) {
            if (own) {
                // k counts within the piece; adding itemOffset gives the vertex number in the
                // whole object, which can be compared with i, j, S and E. The sum is made in 64
                // bits so that it cannot wrap.
                const uint64_t w = uint64_t(k) + piece->itemOffset;
                // Leaves out the stretch that i-j replaces and the segments touching its ends,
                // which would meet it at a shared vertex. With S 0, E 20, i 5 and j 9, segments
                // 0-1 to 3-4 and 10-11 to 19-20 are tested.
                if (!((w >= S && w + 1 < i) || (w + 1 <= E && w > j)))
                    continue;
            }
            // A cheap test of the extents, made before the cross point is calculated.
            if (!LRectsIntersect(Calc::GetRectFromPoints(o.Poly[k], o.Poly[k + 1]), pq))
                continue;
            TPoint x;
            if (Calc::GetLineSegmentCrossPoint(p, q, o.Poly[k], o.Poly[k + 1], x, false))
                return true;
        }
    }
    return false;
}

bool TRing::CrossesItself(uint32_t i, uint32_t j) const
{
    try {
        // A segment spanning the whole ring leaves no part before or after it to cross.
        if (N.Pieces.empty() || (S >= i && j >= E))
            return false;
        return CrossesPieces(i, j, true);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("IsSegmentIntersectedWithPreviousOrFollowingPart"),
                             QString::fromLocal8Bit(e.what()));
    }
    return false;
}

bool TRing::OverlapsOtherContours(uint32_t i, uint32_t j) const
{
    try {
        return CrossesPieces(i, j, false);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("IsOverlappingContourLinesFromSameHeight"), QString::fromLocal8Bit(e.what()));
    }
    return false;
}

// Tests every link of a chain of kept vertices against this contour and the others. The elevation
// model is not asked here, unlike in SegmentPasses; a chain of fewer than two vertices passes.
bool TRing::ChainPasses(const std::vector<uint32_t>& chain) const
{
    for (size_t k = 0; k + 1 < chain.size(); ++k)
        if (CrossesItself(chain[k], chain[k + 1]) || OverlapsOtherContours(chain[k], chain[k + 1]))
            return false;
    return true;
}

bool TRing::SegmentPasses(uint32_t a, uint32_t b) const
{
    // Without an elevation model only the crossing tests decide.
    if (Dem && !KmdElevation::SegmentWithinHeight(*Dem, O.Poly[a], O.Poly[b], HeightCm, HeightTolerance))
        return false;
    return !OverlapsOtherContours(a, b) && !CrossesItself(a, b);
}

// Lists for removal the vertices between a and b wherever a straight segment passes, halving the
// stretch where it does not. If 0-10 fails, 5 is kept and 0-5 and 5-10 are tried; if 0-5 passes, 1
// to 4 are listed. An explicit stack replaces recursion.
void TRing::SegmentCheck(uint32_t a, uint32_t b)
{
    std::vector<std::pair<uint32_t, uint32_t>> stack{{a, b}};
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        if (SegmentPasses(x, y)) {
            for (uint32_t i = x + 1; i < y; ++i)
                List.push_back(i);
            continue;
        }
        // A stretch of two segments that fails is not divided: its one inner vertex simply stays.
        if (y - x < 3)
            continue;
        const uint32_t m = (x + y) / 2;
        // The right half is pushed first so that the left one is popped first; this appends the
        // vertices to List in ascending order. A half of a single segment has nothing to remove
        // and is not pushed.
        if (y - m > 1)
            stack.push_back({m, y});
        if (m - x > 1)
            stack.push_back({x, m});
    }
}

// ---- big-angle smoothing

bool TRing::KeepBack(uint32_t c, double bend, double candidateAngle, const std::vector<uint32_t>& chain, bool left,
                     std::vector<uint32_t>& G)
{
    // The candidate has to turn the same way as the bend, and less sharply. The result says that
    // the angle conditions held; c itself is taken back only if it is still listed and the chain
    // crosses nothing.
    if (Sign(candidateAngle) != Sign(bend) || !(std::fabs(candidateAngle) < std::fabs(bend)))
        return false;
    // A neighbouring bend to the other side must be weaker than this one: with a bend of 1.0, a
    // neighbour of -0.8 is accepted and one of -1.2 refuses the candidate. An angle of 0 stands
    // for no neighbour and sets no condition.
    if (LeftNeighbourAngle != 0 && Sign(LeftNeighbourAngle) != Sign(bend)
        && !(std::fabs(bend) > std::fabs(LeftNeighbourAngle)))
        return false;
    if (RightNeighbourAngle != 0 && Sign(RightNeighbourAngle) != Sign(bend)
        && !(std::fabs(bend) > std::fabs(RightNeighbourAngle)))
        return false;
    if (Listed(c) && ChainPasses(chain)) {
        Unlist(c);
        // On the left c goes right behind the first entry of G, on the right just before the last,
        // so the entries stay in the order of the line.
        if (left)
            G.insert(G.begin() + 1, c);
        else
            G.insert(G.end() - 1, c);
    }
    return true;
}

namespace {

// A candidate index counted from a group entry, when it lies inside the ring.
bool Candidate(int64_t c, uint32_t s, uint32_t e, uint32_t& out)
{
    // Signed 64-bit values let an entry minus k fall below zero without wrapping. S and E
    // themselves are refused, and out is set only on success.
    if (c <= int64_t(s) || c >= int64_t(e))
        return false;
    out = uint32_t(c);
    return true;
}

}

// The first side of the bend at G[1]: a vertex k steps before it is taken
// back when that keeps the bend smooth; L counts those taken.
void TRing::TakeBackBeforeBend(std::vector<uint32_t>& G, uint32_t k, size_t& L)
{
    // Measured anew on each call, because a vertex taken back in an earlier step has changed G[1].
    const double bend = Deflection(G[0], G[1], G[2]);
    uint32_t c;
    if (std::fabs(bend) > BigBend && 1 + L < G.size() && Candidate(int64_t(G[1 + L]) - k, S, E, c)) {
        const double g = Deflection(G[0], G[1] - k, G[1]);
        if (KeepBack(c, bend, g, {G[0], c, G[1]}, true, G))
            ++L;
    }
}

void TRing::BigAngleSmoothing()
{
    try {
        // The kept vertices as they are at the start. Vertices taken back later go into G and out
        // of List, but not into K, so every bend is judged with its original neighbours.
        std::vector<uint32_t> K;
        for (uint32_t i = S; i <= E; ++i)
            if (!Listed(i))
                K.push_back(i);
        for (size_t p = 1; p + 1 < K.size(); ++p) {
            // G is the bend with its two neighbours and grows as vertices come back. From {0, 10,
            // 20}, step 1 tries 9 on the left; once taken, G is {0, 9, 10, 20} and L is 1, so G[1
            // + L] is 10 again and the right side tries 11.
            std::vector<uint32_t> G{K[p - 1], K[p], K[p + 1]};
            if (!(K[p + 1] - K[p - 1] > BigAngleMinSpan && std::fabs(Deflection(G[0], G[1], G[2])) > BigBend))
                continue;
            size_t L = 0;
            for (uint32_t k = 1; k <= BigAngleSteps; ++k) {
                // The side must be at least 2k vertices long, which keeps the candidate in the
                // half nearer the bend: step 3 needs 6.
                if (G[1] - G[0] >= 2 * k) {
                    LeftNeighbourAngle = p > 1 ? Deflection(K[p - 2], G[0], G[1]) : 0;
                    TakeBackBeforeBend(G, k, L);
                }
                const size_t last = G.size() - 1;
                if (G[last] - G[last - 1] >= 2 * k) {
                    RightNeighbourAngle = p + 2 < K.size() ? Deflection(G[last - 2], G[last - 1], K[p + 2]) : 0;
                    const double bend = Deflection(G[last - 2], G[last - 1], G[last]);
                    uint32_t c;
                    if (std::fabs(bend) > BigBend && 1 + L < G.size() && Candidate(int64_t(G[1 + L]) + k, S, E, c)) {
                        const double g = Deflection(G[last - 1], G[last - 1] + k, G[last]);
                        KeepBack(c, bend, g, {G[last - 1], c, G[last]}, false, G);
                    }
                }
            }
        }
        // The loop above has no bend at the closing point, as it starts at the second kept vertex
        // and stops at the last but one.
        if (Closed && K.size() >= 4)
            TreatClosingBend(K);
    } catch (...) {
        // The pass ends; what it took back stays taken back.
    }
}

// Treats the bend at the closing point, which has two numbers: K[n - 1] at the end of the ring and
// K[0] at its start. Needs at least three kept vertices, as it reads K[n - 3] and K[2].
void TRing::TreatClosingBend(const std::vector<uint32_t>& K)
{
    const size_t n = K.size();
    // The span is added up across the closing point: with S 0, last vertex 100, K[n - 2] 96 and
    // K[1] 3 it is 3 + 100 - 96 = 7, just enough to go on.
    std::vector<uint32_t> G{K[n - 2], K[n - 1], K[1]};
    // Indices counted across the closing point, from the ring's start.
    if (!((G[2] - S) + G[1] - G[0] > BigAngleMinSpan && std::fabs(Deflection(G[0], G[1], G[2])) > BigBend))
        return;
    size_t L = 0;
    const auto neighbourAngles = [&] {
        LeftNeighbourAngle = Deflection(K[n - 3], G[0], G[1]);
        const size_t last = G.size() - 1;
        RightNeighbourAngle = Deflection(G[last - 2], G[last - 1], K[2]);
    };
    for (uint32_t k = 1; k <= BigAngleSteps; ++k) {
        // The closing point takes its end number here, as the left side counts backwards from it;
        // for the right side it is switched to K[0], from which counting forwards is possible.
        if (1 + L < G.size())
            G[1 + L] = K[n - 1];
        neighbourAngles();
        if (G[1] >= G[0] + 2 * k)
            TakeBackBeforeBend(G, k, L);
        if (G.back() >= S + 2 * k) {
            if (1 + L < G.size())
                G[1 + L] = K[0];
            neighbourAngles();
            const size_t last = G.size() - 1;
            const double bend = Deflection(G[last - 2], G[last - 1], G[last]);
            uint32_t c;
            if (Candidate(int64_t(K[0]) + k, S, E, c)) {
                const double g = Deflection(K[0], K[0] + k, K[1]);
                KeepBack(c, bend, g, {K[0], c, K[1]}, false, G);
            }
        }
    }
}

// ---- shortening long removed runs

void TRing::ShortenLongRemovedRuns()
{
    // Goes through the runs of consecutive numbers in List from the last to the first: CheckRun
    // deletes entries only within its own run, so the positions before it stay valid. In {4, 5, 6,
    // 9}, 9 is skipped as too short and 4 to 6 are checked.
    try {
        int64_t pos = int64_t(List.size()) - 1;
        while (pos >= 0) {
            int64_t i = pos;
            while (i > 0 && List[size_t(i - 1)] + 1 == List[size_t(i)])
                --i;
            if (pos - i + 1 >= 3)
                CheckRun(List[size_t(i)], List[size_t(pos)], true);
            pos = i - 1;
        }
    } catch (...) {
    }
    // The number of segments left, one less than the vertices kept: from 0 to 10 with 7 listed, 4
    // vertices and 3 segments remain.
    const int64_t kept = int64_t(E - S) - int64_t(List.size());
    // Thins List to every second entry: from {1, 2, 3, 4} only 2 and 4 are still removed, while 1
    // and 3 come back.
    const auto takeBackEvenPositions = [this] {
        std::vector<uint32_t> odd;
        for (size_t k = 1; k < List.size(); k += 2)
            odd.push_back(List[k]);
        List.swap(odd);
    };
    if (Closed) {
        if (kept < 5)
            takeBackEvenPositions();
    } else if (kept <= 2) {
        // An open line reduced to two segments or fewer gets all its vertices back if it had fewer
        // than 10 segments, otherwise every second one.
        if (E - S < 10)
            List.clear();
        else
            takeBackEvenPositions();
    }
}

void TRing::RecheckSubRun(uint32_t lo, uint32_t hi)
{
    // Skips empty runs and single vertices. The caller's w - 1 wraps to UINT32_MAX when w is 0,
    // which must not be taken for a long run.
    if (hi > lo && hi != UINT32_MAX)
        CheckRun(lo, hi, false);
}

bool TRing::TakeBackOnDetour(uint32_t A, uint32_t w, uint32_t B, double D, uint32_t lo, uint32_t hi)
{
    // Both links together must stay below the detour limit and cross nothing; otherwise List is
    // left untouched.
    if (!(Distance(A, w) + Distance(w, B) < Calc::RoundEven(DetourFactor * D)) || !ChainPasses({A, w, B}))
        return false;
    // w has to leave List before the rechecks, because it is now the kept end of the runs on
    // either side. These are shorter than the run just checked, so the recursion ends.
    Unlist(w);
    RecheckSubRun(lo, w - 1);
    RecheckSubRun(w + 1, hi);
    return true;
}

// Looks for vertices of the removed run lo to hi to take back, so that its bends get softer: two
// for a run whose ends turn opposite ways, one where they turn the same way, else one near the
// middle. lo - 1 must be a kept vertex.
void TRing::CheckRun(uint32_t lo, uint32_t hi, bool top)
{
    try {
        const auto first = std::lower_bound(List.begin(), List.end(), lo);
        if (first == List.end() || *first != lo)
            return;
        // List is ascending without duplicates, so finding hi exactly hi - lo places after lo
        // proves that the run has no gap. For lo 4 at position 2 and hi 8, position 6 must hold 8.
        const int64_t i = first - List.begin(), j = i + (hi - lo);
        if (j >= int64_t(List.size()) || List[size_t(j)] != hi)
            return;
        const uint32_t A = lo - 1, B = hi + 1, M = List[size_t((j - i) / 2 + i)];

        // The nearest kept vertex before A gives the direction in which the line arrives.
        int64_t before = int64_t(A) - 1;
        while (before >= int64_t(S) && Listed(uint32_t(before)))
            --before;
        bool beforeValid = before >= int64_t(S);
        // On a closed ring the search goes on from the other end. It starts at E - 1, as E is the
        // same place as S, and must not come back as far as B.
        if (!beforeValid && Closed) {
            before = int64_t(E) - 1;
            while (before > int64_t(B) && Listed(uint32_t(before)))
                --before;
            beforeValid = before > int64_t(B);
        }
        int64_t after = int64_t(B) + 1;
        while (after <= int64_t(E) && Listed(uint32_t(after)))
            ++after;
        bool afterValid = after <= int64_t(E);
        if (!afterValid && Closed) {
            after = int64_t(S) + 1;
            while (after < int64_t(A) && Listed(uint32_t(after)))
                ++after;
            afterValid = after < int64_t(A);
        }

        const double D = Distance(A, B);
        const double middle = Deflection(A, M, B);
        // Without a kept vertex beyond the end, the bend at the middle of the run stands in for
        // it.
        const double endStart = beforeValid ? Deflection(uint32_t(before), A, B) : middle;
        const double endEnd = afterValid ? Deflection(A, B, uint32_t(after)) : middle;
        // The ends of the whole run are remembered for its sub-runs, which come back here with top
        // false.
        if (top) {
            OuterBefore = before;
            OuterAfter = after;
            OuterBeforeValid = beforeValid;
            OuterAfterValid = afterValid;
            OuterA = A;
            OuterB = B;
        }
        const bool outer = top || (beforeValid && OuterBeforeValid && before == OuterBefore);
        // Left at 0 for a sub-run that does not share the outer run's vertex before A. With both
        // angles 0, neither of the first two cases below can take a vertex back, and only the last
        // one remains.
        const double outerStart = outer && beforeValid ? Deflection(uint32_t(before), A, B) : 0;
        const double outerEnd = outer && afterValid ? Deflection(A, B, uint32_t(after)) : 0;

        bool takenBack = false;
        if (Sign(outerStart) * Sign(outerEnd) < 0) {
            // Keeps the two vertices sought away from the ends of the run. With i 0 and j 12, b is
            // 3 and the pairs tried are (3, 10), (4, 9) and (5, 8), moving inwards.
            const int64_t b = j - i > 7 ? (j - i) / 4 : 2;
            int64_t u = i + b, v = j - b + 1, chosenU = u, chosenV = v;
            double minU = Pi, minV = Pi;
            while (u + 2 < v) {
                const double du = Deflection(A, List[size_t(u)], List[size_t(v)]);
                if (Sign(du) == Sign(endStart) && Sign(du) == Sign(outerStart)) {
                    chosenU = u;
                    minU = std::min(minU, std::fabs(du));
                }
                const double dv = Deflection(List[size_t(u)], List[size_t(v)], B);
                if (Sign(dv) == Sign(endEnd) && Sign(dv) == Sign(outerEnd)) {
                    chosenV = v;
                    minV = std::min(minV, std::fabs(dv));
                }
                ++u;
                --v;
            }
            if (std::fabs(endStart) > minU && std::fabs(outerStart) > minU && std::fabs(endEnd) > minV
                && std::fabs(outerEnd) > minV && chosenU >= i && chosenV <= j && chosenU < chosenV) {
                const uint32_t U = List[size_t(chosenU)], V = List[size_t(chosenV)];
                // The way over both vertices is held to the same detour limit as the way over one.
                if (Distance(A, U) + Distance(U, V) + Distance(V, B) < Calc::RoundEven(DetourFactor * D)
                    && ChainPasses({A, U, V, B})) {
                    Unlist(U);
                    Unlist(V);
                    takenBack = true;
                    // The two vertices divide the run into three, each checked again between its
                    // new kept ends.
                    RecheckSubRun(lo, U - 1);
                    RecheckSubRun(U + 1, V - 1);
                    RecheckSubRun(V + 1, hi);
                }
            }
        } else if (Sign(endStart) == Sign(endEnd)) {
            // Leaves out about a quarter of the run at each end: with i 0 and j 8, positions 2 to
            // 6 are tried and the flattest bend to the common side wins.
            const int64_t b = j - i > 3 ? (j - i) / 4 : 1;
            int64_t best = -1;
            double bestAbs = Pi;
            for (int64_t w = i + b; w <= j - b; ++w) {
                const double dw = Deflection(A, List[size_t(w)], B);
                const int sg = Sign(dw);
                if (sg == Sign(endStart) && sg == Sign(endEnd) && sg == Sign(outerStart) && sg == Sign(outerEnd)
                    && std::fabs(dw) < bestAbs) {
                    best = w;
                    bestAbs = std::fabs(dw);
                }
            }
            if (best >= 0 && std::fabs(endStart) > bestAbs && std::fabs(endEnd) > bestAbs
                && std::fabs(outerStart) > bestAbs && std::fabs(outerEnd) > bestAbs)
                takenBack = TakeBackOnDetour(A, List[size_t(best)], B, D, lo, hi);
        }
        // Tried only if nothing was taken back, since i and j are positions in List as it was on
        // entry and no longer fit after a deletion.
        if (!takenBack && j - i > 3
            && (Sign(outerStart) == Sign(outerEnd)
                || (std::fabs(outerStart) < SmallBend && std::fabs(outerEnd) < SmallBend))) {
            const int64_t mid = (i + j) / 2;
            int64_t best = -1;
            double bestAbs = 0;
            // At most two places either side of the middle, and at least two from the ends:
            // positions 3 to 7 for i 0 and j 10, only position 2 for j 4.
            for (int64_t w = std::max(i + 2, mid - 2); w <= std::min(j - 2, mid + 2); ++w) {
                const double dw = std::fabs(Deflection(A, List[size_t(w)], B));
                if (best < 0 || dw < bestAbs) {
                    best = w;
                    bestAbs = dw;
                }
            }
            if (best >= 0 && bestAbs < SmallBend) {
                const uint32_t W = List[size_t(best)];
                // W must also not sharpen the ends of the outer run: the turn there, measured
                // straight towards W, has to stay under 36 degrees. An end without a neighbour
                // counts as calm.
                const bool startCalm = !OuterBeforeValid
                                       || std::fabs(Deflection(uint32_t(OuterBefore), OuterA, W)) < SmallBend;
                const bool endCalm = !OuterAfterValid
                                     || std::fabs(Deflection(W, OuterB, uint32_t(OuterAfter))) < SmallBend;
                if (startCalm && endCalm)
                    TakeBackOnDetour(A, W, B, D, lo, hi);
            }
        }
    } catch (...) {
        // The check of this run ends.
    }
}

} // namespace ContourSmooth
