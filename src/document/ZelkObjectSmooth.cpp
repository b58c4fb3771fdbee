// ZelkObjectSmooth.cpp — simplifying a map object's outline (Douglas-Peucker
// with vertex rules, contour mode), generalising almost straight vertices and
// small offsets away, and the validity checks with their repairs.
#include "document/ZelkObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "document/ContourSmooth.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/MatrixPolyRect.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "geometry/AreaCalc.h"
#include "geometry/Calc.h"
#include "settings/Settings.h"

namespace {

// A closed contour left with fewer positions than this is smoothed again at half the tolerance.
constexpr uint32_t ContourMinKept = 5;
constexpr int32_t ContourHalvingFloor = 12801;   // about 0.5 mm in map units
constexpr int32_t OffsetMinStep = 512;           // 0.02 mm
constexpr double OffsetAngleTolerance = 3 * M_PI / 180;

bool SmoothableType(uint8_t otp) { return otp == otLine || otp == otArea || otp == otLineText; }

QString ObjectIndexText() { return QStringLiteral("\nObject:") + QString::number(MainObjectIndex.Index); }

QString Join(const QString& s, const QString& finding) { return s.isEmpty() ? finding : s + QLatin1Char('\n') + finding; }

// Flags are stored inside the coordinates. This joins the three gap flags, two from x and one from
// y, so that two vertices can be compared at once.
int32_t GapFlags(const TPoint& p) { return (p.x & (LeftSidelineGapFlag | VirtualGapFlag)) | ((p.y & RightSidelineGapFlag) << 8); }

// Vertex i may go unless a flag needs it; the corner and dash parts are
// optional so that generalising can drop such vertices on request.
bool PassesFlagRule(const TZelkObject& o, uint32_t i, bool cornerAndDash)
{
    if (cornerAndDash && (o.IsCornerFlag(i) || o.IsDashFlag(i)))
        return false;
    // Looking at i + 1 and i - 1 as well keeps the last vertex of a ring and the start and end
    // vertices of a curve, not only the flagged vertices themselves.
    if (o.IsHoleFlag(i) || o.IsHoleFlag(i + 1) || o.IsBez1Flag(i) || o.IsBez1Flag(i + 1) || o.IsBez2Flag(i)
        || (i > 0 && o.IsBez2Flag(i - 1)))
        return false;
    // Dropping i makes the segment after it part of the segment from i - 1, so both must carry the
    // same gaps. Vertex 0 has no predecessor and always stays.
    return i > 0 && GapFlags(o.Poly[i - 1]) == GapFlags(o.Poly[i]);
}

// A vertex listed by generalising, unless its corner or dash is to be kept.
bool MayDropMarked(const TZelkObject& o, uint32_t i, bool keepCorner, bool keepDash)
{
    const bool corner = o.IsCornerFlag(i), dash = o.IsDashFlag(i);
    return (!corner && !dash) || (corner && !keepCorner) || (dash && !keepDash);
}

void DeleteListed(TZelkObject& o, const std::vector<uint32_t>& list)
{
    // Deleting from the back keeps the remaining indices valid: with 2 and 5 listed, 5 goes first
    // and 2 still names the same vertex. The list must therefore be ascending and free of
    // duplicates.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        o.DeleteItem(*it);
}

// The end of the ring that starts at s (its last coordinate).
uint32_t RingLast(const TZelkObject& o, uint32_t s)
{
    uint32_t e = s;
    while (e + 1 < o.nItem && !o.IsHoleFlag(e + 1))
        ++e;
    return e;
}

// The distance of p from the line through a and b (from a when they
// coincide), flags ignored, rounded: the same measure as the geometry's
// point-to-line distance, without rounding the foot of the perpendicular to
// whole map units first.
class TLineDistance {
public:
    TLineDistance(const TPoint& a, const TPoint& b)
        : Ax(a.x & CoordinateMask), Ay(a.y & CoordinateMask), Dx(double(b.x & CoordinateMask) - Ax),
          Dy(double(b.y & CoordinateMask) - Ay), A(a)
    {
        const double length = std::sqrt(Dx * Dx + Dy * Dy);
        // A closed ring begins with both ends in the same place, so its first split is chosen by
        // distance from that point.
        Coincide = length == 0;
        InverseLength = Coincide ? 0 : 1 / length;
    }
    // x and y: p without its flags.
    double Unrounded(double x, double y, const TPoint& p) const
    {
        if (Coincide)
            return Calc::GetPoint2PointDistance(p, A);
        // The cross product divided by the length of a-b: for a (0,0), b (10,0) and p (5,3) it is
        // 30 * 0.1 = 3.
        return std::fabs(Dx * (y - Ay) - Dy * (x - Ax)) * InverseLength;
    }

private:
    // Ax and Ay must stay declared before Dx and Dy, because members are initialised in this order
    // and the latter two read the former.
    double Ax, Ay, Dx, Dy, InverseLength = 0;
    TPoint A;
    bool Coincide = false;
};

// One instance serves all rings of an object in turn; each Smooth call resets the list and the
// caches. The vertex rules only list indices and the deletion comes last, so indices and cached
// directions stay valid while in use.
class TRingSmoother {
public:
    // A height tolerance of -1 turns contour mode off; any other value, 0 included, turns it on.
    TRingSmoother(TZelkObject& o, int32_t tolerance100, int32_t angleTolerance, bool keepCurvatureDirChange,
                  int32_t heightTolerance100)
        : O(o), Tolerance100(tolerance100), AngleTolerance(angleTolerance), KeepCurvature(keepCurvatureDirChange),
          HeightTolerance(heightTolerance100), Contour(heightTolerance100 != -1)
    {
    }

    // Smooths s..e; returns the number of coordinates removed.
    uint32_t Smooth(uint32_t s, uint32_t e);

private:
    TZelkObject& O;
    int32_t Tolerance100;
    int32_t AngleTolerance;
    bool KeepCurvature;
    int32_t HeightTolerance;
    bool Contour;
    std::vector<uint32_t> List;
    ContourSmooth::TNeighbours Neighbours;
    // Points to a local of Smooth and is valid only while that call runs, so both the normal and
    // the exception path reset it.
    ContourSmooth::TRing* Ring = nullptr;

    std::vector<std::pair<uint32_t, uint32_t>> Stack;
    // Directions of the segments from each vertex, computed when first asked.
    std::vector<double> Direction;
    // Vertex index of the ring's start; the cached vectors are indexed by vertex minus this.
    uint32_t DirectionBase = 0;
    // The ring's coordinates without flags, from DirectionBase on.
    std::vector<double> Xs, Ys;

    void DouglasPeucker(uint32_t a, uint32_t b, int64_t T);
    void ListByVertexRules(uint32_t a, uint32_t b, int64_t T);
    bool SameBendSign(uint32_t i);
    double SegmentDirection(uint32_t i);
    int32_t Deflection(uint32_t i);
};

double TRingSmoother::SegmentDirection(uint32_t i)
{
    double& d = Direction[i - DirectionBase];
    // NaN marks a direction not computed yet. Vertex i needs a successor in the ring.
    if (std::isnan(d))
        d = Calc::GetLineAngle(O.Poly[i], O.Poly[i + 1]);
    return d;
}

// The deflection at vertex i in whole degrees within -180..180.
int32_t TRingSmoother::Deflection(uint32_t i)
{
    // The raw difference can leave the half circle: 170 minus -170 degrees gives 340, which
    // normalises to -20.
    const double rad = SegmentDirection(i - 1) - SegmentDirection(i);
    return int32_t(Calc::RoundEven(Calc::NormalizeAngleDeg180(rad * 180 / M_PI)));
}

uint32_t TRingSmoother::Smooth(uint32_t s, uint32_t e)
{
    if (e <= s + 1)
        return 0;
    List.clear();
    Direction.assign(e - s + 1, std::numeric_limits<double>::quiet_NaN());
    DirectionBase = s;
    Xs.resize(e - s + 1);
    Ys.resize(e - s + 1);
    for (uint32_t i = s; i <= e; ++i) {
        Xs[i - s] = O.Poly[i].x & CoordinateMask;
        Ys[i - s] = O.Poly[i].y & CoordinateMask;
    }
    try {
        if (Contour && CurrentKmd)
            ContourSmooth::PrepareContourLinesFromSameHeightList(*CurrentKmd, O, Neighbours);
        ContourSmooth::TRing ring(O, s, e, List, Neighbours, HeightTolerance, CurrentKmd);
        Ring = &ring;
        // One unit of Tolerance100 is 256 map units, or 0.01 mm, so a tolerance of 10 gives 2560.
        const int64_t T0 = int64_t(Tolerance100) * 256;
        DouglasPeucker(s, e, T0);
        if (Contour && AreaCalc::isPolyClosed(O, 0)) {
            int64_t T = T0, f = 10000;
            // e - s less the listed vertices is the number of distinct positions left in a closed
            // ring. Each retry starts from an empty list and halves the factor f, held in
            // ten-thousandths. With Tolerance100 = 100, T starts at 25600; one retry uses 12800,
            // which is below the floor and ends the loop even if too few remain.
            while (T >= ContourHalvingFloor && int64_t(e - s) - int64_t(List.size()) < int64_t(ContourMinKept)) {
                f = Calc::RoundEven(f / 2.0);
                T = Calc::RoundEven(double(f) * double(Tolerance100) * 256 / 10000);
                List.clear();
                DouglasPeucker(s, e, T);
            }
        }
        if (Contour) {
            ring.BigAngleSmoothing();
            ring.ShortenLongRemovedRuns();
            ring.BigAngleSmoothing();
        }
        Ring = nullptr;
    } catch (const std::exception& ex) {
        Ring = nullptr;
        InternalErrorMessage(QStringLiteral("TZelkObject.Smooth.SmoothLineDouglasPeucker"), QString::fromLocal8Bit(ex.what()));
        // Nothing from the list has been deleted at this point, so reporting zero keeps the
        // caller's next ring start correct.
        return 0;
    }
    DeleteListed(O, List);
    return uint32_t(List.size());
}

void TRingSmoother::DouglasPeucker(uint32_t a0, uint32_t b0, int64_t T)
{
    // Depth first, left before right, so the list comes out ascending.
    Stack.assign(1, {a0, b0});
    // Each stack entry is a stretch whose two ends stay while the vertices between them are
    // judged.
    while (!Stack.empty()) {
        const auto [a, b] = Stack.back();
        Stack.pop_back();
        int64_t largest = -1;
        uint32_t f = a;
        const TLineDistance distance(O.Poly[a], O.Poly[b]);
        const double* xs = Xs.data();
        const double* ys = Ys.data();
        for (uint32_t k = a + 1; k < b; ++k) {
            // Only a value of at least largest + 0.5 can round above largest.
            const double raw = distance.Unrounded(xs[k - DirectionBase], ys[k - DirectionBase], O.Poly[k]);
            if (raw < double(largest) + 0.5)
                continue;
            const int64_t d = Calc::RoundEven(raw);
            // A raw value exactly on the half may round back down to largest, so the rounded
            // values decide. On a tie the earlier vertex remains the split point.
            if (d > largest) {
                largest = d;
                f = k;
            }
        }
        if (largest >= T) {
            // A part without inner vertices has nothing to judge and is not pushed: for a = 0, b =
            // 10 and f = 9 only 0..9 follows.
            if (b - f > 1)
                Stack.push_back({f, b});
            if (f - a > 1)
                Stack.push_back({a, f});
            continue;
        }
        // A flat stretch is not dropped outright. Contours with a positive height go through the
        // ring's own check, while all other objects, contour mode with no height included, have
        // each inner vertex tested by the vertex rules.
        if (Contour && O.GetHeightCentiMeter() > 0)
            Ring->SegmentCheck(a, b);
        else
            ListByVertexRules(a, b, T);
    }
    // DeleteListed depends on this: an index listed twice would take a neighbouring vertex with
    // it.
    std::sort(List.begin(), List.end());
    List.erase(std::unique(List.begin(), List.end()), List.end());
}

bool TRingSmoother::SameBendSign(uint32_t i)
{
    // Reads the vertices from i - 2 to i + 2, so the caller must make sure that they exist. A
    // deflection of zero fits either bend.
    const int32_t d0 = Deflection(i - 1), d1 = Deflection(i), d2 = Deflection(i + 1);
    return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
}

void TRingSmoother::ListByVertexRules(uint32_t a, uint32_t b, int64_t T)
{
    for (uint32_t i = a + 1; i < b; ++i) {
        // The comparison is strict and a deflection is at most 180, so a tolerance of 181, as
        // generalising passes it, lets every angle through.
        if (!PassesFlagRule(O, i, true) || !(std::abs(Deflection(i)) < AngleTolerance))
            continue;
        if (KeepCurvature) {
            // With curvature kept, a vertex goes only inside a steady bend or next to a side of at
            // most 2 * T. The index tests also keep SameBendSign within a..b, so vertices next to
            // an end can go only by the short side rule.
            const bool bending = i > a + 1 && i < b - 1 && SameBendSign(i);
            const bool shortSide = Calc::GetPoint2PointDistance(O.Poly[i - 1], O.Poly[i]) <= 2 * T
                                   || Calc::GetPoint2PointDistance(O.Poly[i], O.Poly[i + 1]) <= 2 * T;
            if (!bending && !shortSide)
                continue;
        }
        List.push_back(i);
    }
}

}

namespace {

// Removing repeated vertices compares each vertex with the one after it, or
// with a curve's end vertex; when no such pair shares its place, there is
// nothing to remove and the distances need not be measured.
bool MayHaveRepeatedVertex(const TZelkObject& o)
{
    for (uint32_t i = 0; i + 1 < o.nItem; ++i) {
        if (IsSamePoint(o.Poly[i], o.Poly[i + 1]))
            return true;
        // A first control point at i + 1 puts the curve's end at i + 3, hence the separate range
        // test.
        if (i + 3 < o.nItem && (o.Poly[i + 1].x & Bez1Flag) && IsSamePoint(o.Poly[i], o.Poly[i + 3]))
            return true;
    }
    return false;
}

}

// True means that the type can be smoothed and the pass ran, not that a vertex was removed. An
// exception caught inside the ring smoother also still ends in true.
bool TZelkObject::Smooth(int32_t iSmoothTolerance100, int32_t iAngleDiffTolerance, bool bKeepCurvatureDirChange,
                         int32_t iHeightTolerance100)
{
    if (!SmoothableType(Otp))
        return false;
    try {
        if (MayHaveRepeatedVertex(*this))
            RemoveDuplicateVertices(0);
        // A tolerance of -1 stands for SmoothDouglasPeuckerTolerance.
        if (iSmoothTolerance100 == -1)
            iSmoothTolerance100 = SmoothDouglasPeuckerTolerance;
        TRingSmoother smoother(*this, iSmoothTolerance100, iAngleDiffTolerance, bKeepCurvatureDirChange,
                               iHeightTolerance100);
        // With a hole selected only that ring is smoothed; a negative or out of range index
        // changes nothing and still returns true.
        if (SelectedHoleIndex != 0) {
            const uint32_t hole = uint32_t(SelectedHoleIndex);
            if (SelectedHoleIndex > 0 && hole < nItem)
                smoother.Smooth(hole, RingLast(*this, hole));
            return true;
        }
        uint32_t s = 0;
        const bool allRings = Otp == otArea;
        while (s < nItem) {
            const uint32_t e = RingLast(*this, s);
            const uint32_t lost = smoother.Smooth(s, e);
            if (!allRings)
                break;
            // The next ring has moved forward by the vertices just lost: a ring 0..9 that loses 3
            // is followed by one starting at 7.
            s = e + 1 - lost;
        }
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TZelkObject.Smooth") + ObjectIndexText(), QString::fromLocal8Bit(e.what()));
        return false;
    }
}

// ---- generalising

namespace {

uint32_t VerticesByAngle(TZelkObject& o, uint32_t a, uint32_t b, int32_t angleTolerance, bool keepCorner,
                         bool keepDash)
{
    std::vector<uint32_t> list;
    try {
        for (uint32_t i = a + 1; i < b; ++i) {
            // Corner and dash flags are left out here, as MayDropMarked weighs them against the
            // caller's keep options.
            if (!PassesFlagRule(o, i, false))
                continue;
            // Angles are taken from the outline before any deletion, so listing one vertex does
            // not alter the angle seen at the next.
            const double rad = Calc::GetDeflectionAngle(o.Poly[i - 1], o.Poly[i], o.Poly[i + 1]);
            // The fraction is cut off and the limit itself is accepted: a tolerance of 5 still
            // lists a vertex at 5.9 degrees.
            const int32_t degrees = int32_t(std::trunc(Calc::NormalizeAngleDeg180(rad * 180 / M_PI)));
            if (std::abs(degrees) <= angleTolerance && MayDropMarked(o, i, keepCorner, keepDash))
                list.push_back(i);
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TZelkObject.EliminateVerticesByAngle.CheckVerticesByAngle"),
                             QString::fromLocal8Bit(e.what()));
        return 0;
    }
    DeleteListed(o, list);
    return uint32_t(list.size());
}

bool AlongOrAgainst(double direction, double reference)
{
    // Accepts directions within three degrees of the reference or of its opposite; 178 degrees
    // passes, being two short of a half turn.
    const double d = std::fabs(Calc::NormalizeAngleRad(direction - reference));
    return d < OffsetAngleTolerance || std::fabs(d - M_PI) < OffsetAngleTolerance;
}

// Lists p..q when all lie within O of the line B-D and none is a control point.
void OffsetRun(const TZelkObject& o, int64_t p, int64_t q, uint32_t B, uint32_t D, int64_t O, bool keepCorner,
               bool keepDash, std::vector<uint32_t>& list)
{
    if (p > q)
        return;
    for (int64_t k = p; k <= q; ++k)
        if (o.IsBezFlag(uint32_t(k))
            || Calc::GetPoint2LineDistanceAndCrossPt(o.Poly[size_t(k)], o.Poly[B], o.Poly[D]) > O)
            return;
    for (int64_t k = p; k <= q; ++k)
        if (MayDropMarked(o, uint32_t(k), keepCorner, keepDash))
            list.push_back(uint32_t(k));
}

// In each run of consecutive listed vertices the one farthest from the line
// between the run's neighbours stays when it stands out by O or more.
void PruneRuns(const TZelkObject& o, std::vector<uint32_t>& list, int64_t O)
{
    // Runs are taken from the back, so an erase does not shift those still to come. The index is
    // signed because end becomes -1 after a run at the front.
    int64_t end = int64_t(list.size()) - 1;
    while (end > 0) {
        int64_t start = end;
        while (start > 0 && list[size_t(start - 1)] + 1 == list[size_t(start)])
            --start;
        if (end > start) {
            // For the list 4, 5, 6, 9 the run 4..6 is measured against the line from 3 to 7. With
            // distances 100, 700, 300 and O = 512, vertex 5 leaves the list and stays in the
            // outline. A single listed vertex such as 9 is not tested.
            const uint32_t P = list[size_t(start)] - 1, N = list[size_t(end)] + 1;
            int64_t farthest = -1, best = -1;
            for (int64_t k = start; k <= end; ++k) {
                const int64_t d = Calc::GetPoint2LineDistanceAndCrossPt(o.Poly[list[size_t(k)]], o.Poly[P], o.Poly[N]);
                // On equal distances the later vertex is the one that stays.
                if (d >= best) {
                    best = d;
                    farthest = k;
                }
            }
            if (farthest >= 0 && best >= O)
                list.erase(list.begin() + farthest);
        }
        end = start - 1;
    }
}

// Looks for a segment A-B and a later segment D-E in line with it, then drops the small bulge
// between B and D. Take A (0,0), B (25600,0), C (28160,256), D (30720,0), E (56320,0) and a
// tolerance of 2: the limit is 512, C lies 256 off the line and goes. Vertices a and b are never
// listed.
void VerticesByOffset(TZelkObject& o, uint32_t a, uint32_t b, int32_t offsetTolerance100, bool keepCorner,
                      bool keepDash)
{
    const bool area = o.Otp == otArea;
    // b - a counts segments: a line needs three, an area five, or six when it is reported as
    // closed.
    if ((!area && b - a < 3) || (area && b - a < 5) || (area && b - a == 5 && AreaCalc::isPolyClosed(o, 0)))
        return;
    const int64_t O = int64_t(offsetTolerance100) * 256;
    try {
        // Deletions create new neighbours, so passes repeat until one lists nothing. PruneRuns
        // never empties a filled list, so each repeated pass has removed at least one vertex and
        // the loop ends.
        for (;;) {
            std::vector<uint32_t> list;
            for (uint32_t i = a + 1; i + 2 <= b; ++i) {
                const TPoint &A = o.Poly[i - 1], &B = o.Poly[i];
                // A-B must be a straight segment with the same sideline gaps at both vertices, and
                // longer than the minimum step to give a usable direction.
                if (o.IsHoleFlag(i + 1) || o.IsHoleFlag(i) || o.IsBez1Flag(i + 1) || o.IsBez1Flag(i)
                    || o.IsBez2Flag(i) || o.IsBez2Flag(i - 1)
                    || (A.x & LeftSidelineGapFlag) != (B.x & LeftSidelineGapFlag)
                    || (A.y & RightSidelineGapFlag) != (B.y & RightSidelineGapFlag)
                    || !(Calc::GetPoint2PointDistance(A, B) > OffsetMinStep))
                    continue;
                const double direction = Calc::GetLineAngle(A, B);
                for (uint32_t j = i + 2; j + 1 <= b; ++j) {
                    const TPoint &D = o.Poly[j], &E = o.Poly[j + 1];
                    if (o.IsHoleFlag(j + 1) || o.IsHoleFlag(j) || o.IsBez1Flag(j + 1) || o.IsBez1Flag(j)
                        || o.IsBez2Flag(j) || Calc::GetPoint2PointDistance(D, E) < OffsetMinStep)
                        continue;
                    if (!AlongOrAgainst(Calc::GetLineAngle(B, D), direction)
                        || !AlongOrAgainst(Calc::GetLineAngle(B, E), direction))
                        continue;
                    // A and E must lie farther apart than B and D by the minimum step, which shuts
                    // out an outline whose outer ends come back together. With B-D at 5120, A-E
                    // needs at least 5632.
                    if (int64_t(Calc::GetPoint2PointDistance(A, E))
                        < int64_t(Calc::GetPoint2PointDistance(B, D)) + OffsetMinStep)
                        continue;
                    OffsetRun(o, i + 1, int64_t(j) - 1, i, j, O, keepCorner, keepDash, list);
                    // When D-E is the last segment, the vertices before A are tested against the
                    // same line; when A-B is the first, those after E are. With a = 0, b = 10, i =
                    // 4 and j = 9 that is 1..2.
                    if (j + 1 == b && i > a + 2)
                        OffsetRun(o, a + 1, int64_t(i) - 2, i, j, O, keepCorner, keepDash, list);
                    else if (i == a + 1 && j + 2 < b)
                        OffsetRun(o, j + 2, int64_t(b) - 1, i, j, O, keepCorner, keepDash, list);
                }
            }
            // Several pairs i, j can list the same vertex, and both PruneRuns and DeleteListed
            // need ascending, unique indices.
            std::sort(list.begin(), list.end());
            list.erase(std::unique(list.begin(), list.end()), list.end());
            PruneRuns(o, list, O);
            if (list.empty())
                return;
            DeleteListed(o, list);
            // All deleted vertices lay between a and b, so the end moves down by their number.
            b -= uint32_t(list.size());
        }
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TZelkObject.EliminateVerticesByAngle.CheckVerticesByOffset"),
                             QString::fromLocal8Bit(e.what()));
    }
}

}

uint32_t TZelkObject::EliminateVerticesByAngle(int32_t iOffsetTolerance100, int32_t iAngleDiffTolerance,
                                                bool bGenByAngle, bool bKeepCornerVertex, bool bKeepDashVertex)
{
    if (Otp != otLine && Otp != otArea)
        return 0;
    const uint32_t before = nItem;
    try {
        // Tolerance 1 is 0.01 mm and 181 admits every angle, so this removes vertices that hardly
        // leave a straight line, outside contour mode. Corner and dash vertices survive it
        // whatever the keep options say.
        Smooth(1, 181, false, -1);
        uint32_t a = 0, b = CountPolyItemsUntilHole();
        // The angle and offset steps treat one ring only: the selected hole, or else the stretch
        // before the first hole.
        if (SelectedHoleIndex > 0 && uint32_t(SelectedHoleIndex) < nItem) {
            a = uint32_t(SelectedHoleIndex);
            b = RingLast(*this, a);
        } else if (b > 0) {
            --b;
        }
        if (nItem > 0 && b > a) {
            // Only vertices strictly between a and b are removed, so b stays above a and the
            // unsigned b - a in the next step cannot wrap.
            if (bGenByAngle)
                b -= VerticesByAngle(*this, a, b, iAngleDiffTolerance, bKeepCornerVertex, bKeepDashVertex);
            VerticesByOffset(*this, a, b, iOffsetTolerance100, bKeepCornerVertex, bKeepDashVertex);
        }
        // Catches vertices that became nearly straight through the deletions above.
        Smooth(1, 181, false, -1);
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("TZelkObject.EliminateVerticesByAngle") + ObjectIndexText(),
                             QString::fromLocal8Bit(e.what()));
    }
    // The count includes what both Smooth passes removed, and the comparison keeps the unsigned
    // difference from wrapping.
    return before >= nItem ? before - nItem : 0;
}

// ---- validity checks

namespace {

uint32_t CheckedCount(const TZelkObject& o) { return std::min(o.GetNumberOfCoordinates(), o.nItem); }

}

bool TZelkObject::CheckDamagedBezier(bool DoRepair, QString& s)
{
    s.clear();
    const uint32_t n = CheckedCount(*this);
    bool found = false;
    for (uint32_t i = 0; i < n; ++i) {
        // An intact curve is a plain vertex, a first and a second control point, and a plain
        // vertex, so with n = 4 only i = 1 can pass. The index tests come first because they guard
        // the reads at i - 1 and i + 2.
        if (IsBez1Flag(i)
            && (i == 0 || n < i + 3 || IsBezFlag(i - 1) || IsBez2Flag(i) || IsBez1Flag(i + 1) || !IsBez2Flag(i + 1)
                || IsBezFlag(i + 2))) {
            s = Join(s, QStringLiteral("Damaged Bezier 1, Item: %1!").arg(i));
            found = true;
            // Only the flag goes; the coordinate stays as an ordinary vertex. The change takes
            // effect at once, so a second control point left behind is found and cleared in the
            // next step.
            if (DoRepair)
                Poly[i].x &= ~Bez1Flag;
        }
        if (IsBez2Flag(i)
            && (i < 2 || i + 1 == n || IsBezFlag(i - 2) || IsBez2Flag(i - 1) || !IsBez1Flag(i - 1) || IsBez1Flag(i)
                || IsBezFlag(i + 1))) {
            s = Join(s, QStringLiteral("Damaged Bezier 2, Item: %1!").arg(i));
            found = true;
            if (DoRepair)
                Poly[i].x &= ~Bez2Flag;
        }
    }
    // True reports a finding, even one just repaired; the other repairing checks do the same.
    return found;
}

bool TZelkObject::CheckObjectStartsWithHole(bool DoRepair, QString& s)
{
    // A hole flag opens a further ring, so vertex 0 cannot carry one. On false, s keeps its
    // earlier text.
    if (CheckedCount(*this) == 0 || !IsHoleFlag(0))
        return false;
    s = QStringLiteral("Object Starts with Hole: Hole flsg at first vertex!");
    if (DoRepair)
        Poly[0].y &= ~HoleFlag;
    return true;
}

bool TZelkObject::CheckLineObjectWithInvalidHoleFlag(bool DoRepair, QString& s)
{
    s.clear();
    if (Otp != otLine)
        return false;
    bool found = false;
    for (uint32_t i = 0; i < nItem; ++i)
        if (IsHoleFlag(i)) {
            s = Join(s, QStringLiteral("Line Object with Invalid Hole Flag: Item %1!").arg(i));
            found = true;
            if (DoRepair)
                Poly[i].y &= ~HoleFlag;
        }
    return found;
}

bool TZelkObject::CheckObjectWithInvalidCornerOrDashFlag(bool DoRepair, QString& s)
{
    s.clear();
    const uint32_t n = CheckedCount(*this);
    bool found = false;
    for (uint32_t i = 0; i < n; ++i)
        if (IsBezFlag(i) && (IsCornerFlag(i) || IsDashFlag(i))) {
            s = Join(s, QStringLiteral("Object with Invalid Dash or Corner Flag: Item %1!").arg(i));
            found = true;
            if (DoRepair)
                Poly[i].y &= ~(CornerFlag | DashFlag);
        }
    return found;
}

bool TZelkObject::CheckAreaObjectWithInvalidGeometry(QString& s) const
{
    s.clear();
    const uint32_t n = nItem;
    if (Otp != otArea || n < 2)
        return false;
    // Compares the outline with its own reverse: A B C B A runs out and back on the same path and
    // encloses nothing. One differing pair clears the object, and an odd middle vertex is not
    // compared.
    for (uint32_t i = 0; i < n / 2; ++i)
        if (!IsSamePoint(Poly[i], Poly[n - 1 - i]))
            return false;
    s = QStringLiteral("Area Object with Invalid Geometry: Number of vertexes is %1!").arg(n);
    return true;
}

bool TZelkObject::CheckLineObjectWithSameStartAndEndPoint(QString& s) const
{
    s.clear();
    if (Otp != otLine || nItem < 2)
        return false;
    // All vertices must share one place; a closed line with a single vertex elsewhere is not
    // reported.
    for (uint32_t i = 1; i < nItem; ++i)
        if (!IsSamePoint(Poly[i], Poly[0]))
            return false;
    s = QStringLiteral("Line Object with Same Start and End Point: Object has %1 vertexes.").arg(nItem);
    return true;
}

bool TZelkObject::CheckLineOrAreaObjectWithSameAfterNextPoint(QString& s) const
{
    s.clear();
    if ((Otp != otLine && Otp != otArea) || nItem < 3)
        return false;
    // Finds outlines that only swing between two places, such as A B A B; one vertex that differs
    // from the next but one clears the object.
    for (uint32_t i = 0; i + 2 < nItem; ++i)
        if (!IsSamePoint(Poly[i], Poly[i + 2]))
            return false;
    s = QStringLiteral("Line or Area Object with same after next Point: Object has %1 vertexes.").arg(nItem);
    return true;
}

bool TZelkObject::CheckAreaObjectWithInvalidHole(QString& s) const
{
    s.clear();
    if (Otp != otArea)
        return false;
    const auto report = [&s](uint32_t a, uint32_t count) {
        s = QStringLiteral("Area Object with Invalid Hole: Hole startes at vertex %1 has only %2 vertexes!")
                .arg(a + 1)
                .arg(count);
        return true;
    };
    int64_t previous = -1;
    for (uint32_t i = 1; i < nItem; ++i) {
        if (!IsHoleFlag(i))
            continue;
        // A hole needs at least three vertices. Flags at 5 and 7 give a count of 2, reported as
        // starting at vertex 6 because the text counts from one. Only the first such hole is
        // reported.
        if (previous >= 0 && i - previous <= 2)
            return report(uint32_t(previous), uint32_t(i - previous));
        previous = i;
    }
    // No flag follows the last hole, so it is measured against the end of the list.
    if (previous >= 0 && nItem - previous <= 2)
        return report(uint32_t(previous), uint32_t(nItem - previous));
    return false;
}

bool TZelkObject::CheckAreaObjectWithBezierStartingHole(QString& s) const
{
    s.clear();
    if (Otp != otArea)
        return false;
    bool found = false;
    for (uint32_t i = 1; i < nItem; ++i) {
        if (!IsHoleFlag(i))
            continue;
        if (IsBezFlag(i)) {
            s = QStringLiteral("Area Object with Invalid Hole: Hole starts with a bezier vertex (vertex %1).").arg(i + 1);
            found = true;
        }
        // Vertex i - 1 ends the ring before this hole; rings must both start and end on a plain
        // vertex. s holds the last finding.
        if (IsBezFlag(i - 1)) {
            s = QStringLiteral("Area Object with Invalid Hole: Hole ends with a bezier vertex (vertex %1).").arg(i);
            found = true;
        }
    }
    return found;
}

bool TZelkObject::CheckAreaObjectWithInvalidExteriorRing(QString& s) const
{
    s.clear();
    uint32_t first;
    // first has a value only once HasHoles has run, so the order of the tests matters. It is read
    // as the number of vertices before the first hole, of which three are enough.
    if (Otp != otArea || !HasHoles(first) || first > 2)
        return false;
    s = QStringLiteral("Area Object with Invalid Exterior Ring: Exterior ring ends at vertex %1!").arg(first);
    return true;
}

bool TZelkObject::CheckGraphicObjectWithInvalidObjectType(QString& s) const
{
    s.clear();
    if (Sym != symGraphicObject || Otp == otLine || Otp == otArea)
        return false;
    s = QStringLiteral("Graphic Object with Invalid Object Type: ") + GetObjectTypeText(Otp, false) + QLatin1Char('!');
    return true;
}

bool TZelkObject::CheckObjectWithInvalidNumberOfVertexes(QString& s) const
{
    s.clear();
    const uint32_t n = GetNumberOfCoordinates();
    bool invalid = false;
    switch (Otp) {
    case otLine: invalid = n < 2; break;
    case otArea: invalid = n < 3; break;
    case otUnformattedText: invalid = n < 5 || Text.isEmpty(); break;
    // The count is tested before Poly[2] is read; equal first and third corners mean a text box
    // without extent.
    case otFormattedText: invalid = n < 4 || Text.isEmpty() || Poly[2] == Poly[0]; break;
    case otLineText: invalid = Text.isEmpty(); break;
    case otRectangle: invalid = n != 4; break;
    default: break;
    }
    if (!invalid)
        return false;
    // The text speaks of the number of vertexes even when an empty text or a collapsed box was the
    // cause.
    s = QStringLiteral("Object with Invalid Number of Vertexes: Object type: %1, number of vertexes: %2.")
            .arg(GetObjectTypeText(Otp, false))
            .arg(n);
    return true;
}
