// Parallel.cpp — the parallel offset of a coordinate list, vertex by vertex.
#include "geometry/Parallel.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "geometry/AreaCalc.h"
#include "geometry/Bezier.h"
#include "geometry/Calc.h"

namespace Parallel {

namespace {

// Shifts a coordinate list sideways into a second list, and halves sharp curves so that their
// handles can follow such a shift. One TWalk passes over the source once: at each vertex it finds
// the distinct neighbours, then makes a styled corner or a mitred point, which between the two
// ends is kept only if the offset still runs the way of the source. Handles are written together
// with the vertex that ends their curve. Flags sit in the low byte of a coordinate, so it is
// masked before arithmetic. The walk does not halve curves; PrepareMovingAndAddVertexes has to run
// before it.
constexpr double Pi = M_PI;
// Coordinates this close (0.05 mm) are one vertex.
constexpr int32_t SameVertexDistance = 5;
// A crossing further than 4 mm from the coordinate it would replace is refused.
constexpr int32_t MaxCrossingShift = 102400;

TPoint Pure(TPoint p) { return {p.x & CoordinateMask, p.y & CoordinateMask}; }
TPoint WithFlags(TPoint position, TPoint flags)
{
    return {(position.x & CoordinateMask) | (flags.x & FlagByteMask), (position.y & CoordinateMask) | (flags.y & FlagByteMask)};
}
TPoint Rounded(double x, double y, TPoint flags)
{
    return WithFlags({Calc::RoundToCoordinate(x), Calc::RoundToCoordinate(y)}, flags);
}

constexpr double SharpCurve = 1.6022122533307945;   // 1.02 × π/2
// The curve from vertex j − 1 over j and j + 1 to j + 2 turns so far from its
// chord that an offset of its control points would not follow it.
bool IsSharp(const TDPoly& p, uint32_t j)
{
    // Needs j ≥ 1 and j + 2 inside the list. A quarter circle leaves its chord by 45° at each end,
    // 90° together, and stays whole under the limit of 91.8°; a half circle gives 90° + 90° and is
    // split.
    const double chord = Calc::GetLineAngle(p[j - 1], p[j + 2]);
    const double startTangent = Calc::GetLineAngle(p[j - 1], p[j]);
    const double endTangent = Calc::GetLineAngle(p[j + 1], p[j + 2]);
    return std::fabs(Calc::NormalizeAngleRadHalf(chord - startTangent))
             + std::fabs(Calc::NormalizeAngleRadHalf(chord - endTangent))
         > SharpCurve;
}

class TWalk {
public:
    TWalk(const TZelkObject& source, TZelkObject& destination, int32_t distance, bool styled, int32_t style)
        : S(source), D(destination), n(int32_t(source.nItem)), d(distance), Styled(styled), Style(style)
    {
        // An area counts as a ring even if its last coordinate does not repeat the first.
        Closed = S.Otp == otArea || AreaCalc::isPolyClosed(S, 0);
    }

    void Run()
    {
        for (i = 0; i < n; ++i) {
            // A handle can be placed only when the offset of its curve's end vertex is known, so
            // Accept writes it then.
            if (S.IsBezFlag(uint32_t(i)))
                continue;
            V = Pure(S.Poly[size_t(i)]);
            if (HasP && Within(V, P))
                continue;
            Neighbours();
            const double deflection = a1 - a2;
            const bool inner = i > 0 && i < n - 1;
            // Heading 0° and then 90° is a left turn: a1 − a2 is −90°, so for a positive distance,
            // on the right, the corner is outside. Inside corners are mitred even with styled
            // corners on.
            const bool outside = d > 0 ? Calc::NormalizeAngleRad(deflection) < 0 : Calc::NormalizeAngleRad(deflection) > 0;
            if ((Closed || inner) && Styled && !InCurve && !OutCurve && outside) {
                StyledCorner();
                continue;
            }
            const TPoint M = MiterPoint();
            // Must come before Accept, which clears k and appends M behind the coordinate to be
            // corrected.
            PendingCrossing(M);
            Accept(M);
        }
        // A closed source gives a closed result, whatever the dropped segments did.
        if (Closed && D.nItem >= 2 && AreaCalc::isPolyClosed(S, 0)
            && Pure(D.Poly[D.nItem - 1]) != Pure(D.Poly[0]) && !D.IsBezFlag(D.nItem - 1))
            D.Poly[D.nItem - 1] = WithFlags(D.Poly[0], D.Poly[D.nItem - 1]);
    }

private:
    const TZelkObject& S;
    TZelkObject& D;
    const int32_t n;
    const int32_t d;
    const bool Styled;
    const int32_t Style;
    bool Closed = false;

    // The walk: source index, the last processed vertex, the pending destination index.
    int32_t i = 0;
    // Stays where it is when Accept refuses a vertex, so the next test covers the whole stretch
    // since the last kept one.
    TPoint P{};
    bool HasP = false;
    // Zero means nothing is pending; index 0 cannot be pending because the crossing needs the
    // coordinate before it.
    uint32_t k = 0;
    // The vertex, its distinct neighbours and the segments to them.
    TPoint V{}, A{}, B{};
    int32_t AIndex = -1;
    bool InCurve = false, OutCurve = false;
    double a1 = 0, a2 = 0;

    static bool Within(TPoint p, TPoint q) { return Calc::IsPointWithinDistance(p, q, SameVertexDistance); }

    // A curve is vertex, two handles, vertex, so one step over it is three indices: from 6 with a
    // second handle at 5 to vertex 3.
    void StepBackOnce(int32_t& j, bool& curve) const
    {
        curve = j >= 1 && S.IsBez2Flag(uint32_t(j - 1));
        j -= curve ? 3 : 1;
    }
    void StepForwardOnce(int32_t& j, bool& curve) const
    {
        curve = j + 1 < n && S.IsBez1Flag(uint32_t(j + 1));
        j += curve ? 3 : 1;
    }
    // The previous distinct vertex; a closed source's first vertex looks at its end.
    int32_t StepBack(bool& curve) const
    {
        // For the first vertex the search starts at n − 1, which in a closed list lies on the
        // vertex itself and is passed over; stop = 1 keeps it from arriving back at vertex 0. The
        // final max catches a step of three that overshoots.
        int32_t j = i, stop = 0;
        curve = false;
        if (i == 0) {
            j = n - 1;
            stop = 1;
        } else {
            StepBackOnce(j, curve);
        }
        while (j > stop && Within(S.Poly[size_t(j)], V))
            StepBackOnce(j, curve);
        return std::max(j, stop);
    }
    int32_t StepForward(bool& curve) const
    {
        int32_t j = i;
        const int32_t stop = n - 1;
        curve = false;
        if (i == n - 1)
            j = 0;
        else
            StepForwardOnce(j, curve);
        while (j < stop && Within(S.Poly[size_t(j)], V))
            StepForwardOnce(j, curve);
        return std::min(j, stop);
    }

    void Neighbours()
    {
        AIndex = -1;
        InCurve = OutCurve = false;
        const bool first = i == 0, last = i == n - 1;
        if (!first || Closed) {
            AIndex = StepBack(InCurve);
            A = Pure(S.Poly[size_t(AIndex)]);
        }
        if (!last || Closed) {
            const int32_t j = StepForward(OutCurve);
            B = Pure(S.Poly[size_t(j)]);
        }
        if (first && !Closed) {
            // The open start: the incoming segment runs like the outgoing one,
            // along the first coordinate after the vertex (the curve's tangent).
            TPoint next = Pure(S.Poly[1]);
            if (Within(next, V))
                next = B;
            a1 = a2 = Calc::GetLineAngle(V, next);
            // The missing neighbour is the next point mirrored in V: V.x = 100 and next.x = 300
            // give −100. The doubling may exceed 32 bits, hence the 64-bit sum.
            A = {Calc::Wrap32(int64_t(V.x) * 2 - next.x), Calc::Wrap32(int64_t(V.y) * 2 - next.y)};
            return;
        }
        if (last && !Closed) {
            TPoint before = Pure(S.Poly[size_t(n - 2)]);
            if (Within(before, V))
                before = A;
            a1 = a2 = Calc::GetLineAngle(before, V);
            B = {Calc::Wrap32(int64_t(V.x) * 2 - before.x), Calc::Wrap32(int64_t(V.y) * 2 - before.y)};
            return;
        }
        // Both angles run between vertices, so beside a curve they follow its chord, not its
        // handle.
        a1 = Calc::GetLineAngle(A, V);
        a2 = Calc::GetLineAngle(V, B);
    }

    TPoint MiterPoint() const
    {
        const double delta = Calc::NormalizeAngleRad(a2 - a1);
        // The ends of a closed ring join the curves at its other end too.
        const bool joinsCurve = S.IsBez1Flag(uint32_t(i + 1)) || (i >= 1 && S.IsBez2Flag(uint32_t(i - 1)))
                             || (Closed && i == 0 && InCurve) || (Closed && i == n - 1 && OutCurve);
        double factor = 256;
        if (!joinsCurve) {
            // For a right angle c is cos 45° = 0.707 and the factor 362 instead of 256, which
            // keeps both sides at the full distance. As the turn nears 180° c goes to zero, so
            // from c = 0.1 down the mitre is held at ten times the distance.
            const double c = std::cos(delta / 2);
            factor = c > 0.1 ? 256 / c : 2560;
        }
        // The normal of the halved turn, pointing left; the minus signs below send a positive
        // distance to the right. With a1 = a2 = 0, theta is 90° and only y changes, by −256·d.
        const double theta = a2 - delta / 2 + Pi / 2;
        const TPoint src = S.Poly[size_t(i)];
        return Rounded(V.x - d * factor * std::cos(theta), V.y - d * factor * std::sin(theta), src);
    }

    // The coordinate left behind a dropped segment goes to the crossing of its
    // offset line with the offset of the incoming segment.
    void PendingCrossing(TPoint M)
    {
        if (k == 0 || i >= n - 1 || k >= D.nItem)
            return;
        // A second point on the offset of the incoming segment, one source length on from M.
        const TPoint M2 = Calc::GetPointByDistanceAndAngle(M, Calc::GetPointDistance(A, V), a1, 0);
        const TPoint old = D.Poly[k];
        TPoint x{};
        if (!Calc::GetLineCrossPoint(Pure(D.Poly[k - 1]), Pure(old), Pure(M), M2, x))
            return;
        // Nearly parallel lines cross far away; the old coordinate is then the better one.
        if (Calc::GetPoint2PointDistance(x, old) > MaxCrossingShift)
            return;
        D.Poly[k] = WithFlags(x, old);
    }

    void Accept(TPoint M)
    {
        // The first and last vertices skip the direction test, so the result keeps both ends.
        bool accept = D.nItem == 0 || i == n - 1;
        if (!accept) {
            const TPoint last = Pure(D.Poly[D.nItem - 1]);
            accept = Calc::GetDotProduct(P, V, last, Pure(M)) > 0;
        }
        // A curve just written is taken back whole: two handles and its end. After a straight
        // piece the last coordinate stays, and k marks it for the next crossing.
        if (!accept) {
            // The offset reverses a segment too short for the distance.
            if (D.nItem > 2 && D.IsBez2Flag(D.nItem - 2))
                D.nItem -= 3;
            else if (D.nItem > 1 && k == 0)
                k = D.nItem - 1;
            return;
        }
        // The first vertex of a ring may have an incoming curve, but no start for it exists yet;
        // that curve is written when the walk reaches the end.
        if (InCurve && AIndex >= 0 && AIndex + 2 < n && D.nItem > 0) {
            const TPoint last = Pure(D.Poly[D.nItem - 1]);
            const double chord = Calc::GetPointDistance(A, V);
            // Handles grow with the chord: a source chord of 10000 and an offset chord of 12000
            // give 1.2, so a handle 3000 from A lies 3600 from last. Very short chords would make
            // the ratio erratic and use 1.
            const double r = chord <= 1024 ? 1 : Calc::GetPointDistance(last, Pure(M)) / chord;
            const TPoint c1 = S.Poly[size_t(AIndex + 1)], c2 = S.Poly[size_t(AIndex + 2)];
            D.AddPoint(Rounded(last.x + r * (double(c1.x & CoordinateMask) - A.x),
                               last.y + r * (double(c1.y & CoordinateMask) - A.y), c1));
            D.AddPoint(Rounded(double(M.x & CoordinateMask) + r * (double(c2.x & CoordinateMask) - V.x),
                               double(M.y & CoordinateMask) + r * (double(c2.y & CoordinateMask) - V.y), c2));
        }
        D.AddPoint(M);
        P = V;
        HasP = true;
        k = 0;
    }

    void StyledCorner()
    {
        // The last coordinate of a closed ring repeats the first, whose corner is made.
        const bool repeatsFirst = i == n - 1 && Closed && Within(V, Pure(S.Poly[0]));
        if (!repeatsFirst) {
            // Keeps the sign of d, so the bevel below can use the same two angles for either side.
            const double r = double(d) * 256;
            if (Style == 1 || Style == 4) {
                // One buffer for every corner: the arc routine reserves room in large steps.
                static thread_local TDPoly arc;
                int32_t count = 0;
                if (d > 0) {
                    count = Calc::BezierArc(V, r, Calc::NormalizeAngleRad(a1 - Pi / 2),
                                            Calc::NormalizeAngleRad(a2 - Pi / 2), arc);
                } else {
                    // Left of the line the arc turns clockwise: built the other way and reversed.
                    count = Calc::BezierArc(V, -r, Calc::NormalizeAngleRad(a2 + Pi / 2),
                                            Calc::NormalizeAngleRad(a1 + Pi / 2), arc);
                    std::reverse(arc.begin(), arc.begin() + count);
                    for (int32_t c = 0; c < count; ++c) {
                        int32_t& x = arc[size_t(c)].x;
                        const int32_t f = x & (Bez1Flag | Bez2Flag);
                        // After the reversal the second handle of each curve comes first, so the
                        // two handle flags change places; other bits stay.
                        x = (x & ~(Bez1Flag | Bez2Flag)) | (f == Bez1Flag ? Bez2Flag : f == Bez2Flag ? Bez1Flag : 0);
                    }
                }
                // The buffer can be longer than this arc, so count rules, not its size.
                for (int32_t c = 0; c < count; ++c)
                    D.AddPoint(arc[size_t(c)]);
            } else {
                D.AddPoint(Calc::GetPointByDistanceAndAngle(V, r, a1 - Pi / 2, 0));
                D.AddPoint(Calc::GetPointByDistanceAndAngle(V, r, a2 - Pi / 2, 0));
            }
        }
        if (i == n - 1 && D.nItem > 0 && !AreaCalc::isPolyClosed(D, 0))
            D.AddPoint(Pure(D.Poly[0]));
        P = V;
        HasP = true;
        k = 0;
    }
};

}

bool MoveParallelCommand(const TZelkObject& source, TZelkObject& destination, int32_t distance,
                         bool bStyledCorners, int32_t iCornerStyle)
{
    try {
        // The walk reads the source while it writes, and emptying the destination would empty the
        // source as well.
        if (&source == &destination) {
            TZelkObject copy;
            copy.CopyFrom(source);
            return MoveParallelCommand(copy, destination, distance, bStyledCorners, iCornerStyle);
        }
        destination.nItem = 0;
        if (source.nItem <= 1)
            return false;
        TWalk(source, destination, distance, bStyledCorners, iCornerStyle).Run();
        if (destination.nItem < 2)
            destination.CopyPolyFrom(source, false);
        return true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Parallel.MoveParallelCommand"), QString::fromUtf8(e.what()));
        return false;
    }
}

uint32_t SplitSharpCurves(const TDPoly& in, uint32_t count, TDPoly& out)
{
    // Cleared before in is read, so in and out must be two different lists.
    out.clear();
    out.reserve(count + 64);
    uint32_t added = 0;
    for (uint32_t j = 0; j < count; ++j) {
        const TPoint c = in[j];
        if ((c.x & Bez1Flag) && j > 0 && j + 2 < count && IsSharp(in, j)) {
            TPoint c1, c2, m, d1, d2;
            Bezier::SplitBezierStart(in[j - 1], in[j], in[j + 1], in[j + 2], 0.5, c1, c2, m);
            Bezier::SplitBezierEnd(in[j - 1], in[j], in[j + 1], in[j + 2], 0.5, m, d1, d2);
            // The handles keep their own flags (gaps), the new vertex none.
            const auto flags = [](TPoint at, TPoint of) {
                return TPoint{(at.x & CoordinateMask) | (of.x & FlagByteMask), (at.y & CoordinateMask) | (of.y & FlagByteMask)};
            };
            out.push_back(flags(c1, in[j]));
            out.push_back(flags(c2, in[j + 1]));
            out.push_back(Pure(m));
            out.push_back(flags(d1, in[j]));
            out.push_back(flags(d2, in[j + 1]));
            // Skips the second handle; the loop then copies the end vertex as usual. Five
            // coordinates replace two, so a lone curve of 4 becomes 7.
            j += 1;
            added += 3;
            continue;
        }
        out.push_back(c);
    }
    return added;
}


void PrepareMovingAndAddVertexes(TZelkObject& object)
{
    if (object.nItem < 4)
        return;
    // Poly may be longer than nItem; only the first nItem coordinates count.
    TDPoly ring(object.Poly.begin(), object.Poly.begin() + object.nItem);
    TDPoly split;
    uint32_t used = object.nItem;
    // The second round halves pieces that are still sharp, so one curve ends as four at most.
    for (int round = 0; round < 2; ++round) {
        const uint32_t added = SplitSharpCurves(ring, used, split);
        ring.swap(split);
        used = uint32_t(ring.size());
        if (added == 0)
            break;
    }
    // Splitting only adds coordinates, so an equal count means nothing changed.
    if (used != object.nItem)
        object.CopyPolyFromTDPoly(ring, used);
}

}
