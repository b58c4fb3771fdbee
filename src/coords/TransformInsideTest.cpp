// TransformInsideTest.cpp — the prepared inside test of one area ring.
#include "coords/TransformInsideTest.h"

#include <algorithm>

#include "document/ZelkObject.h"
#include "geometry/Bezier.h"
#include "geometry/Calc.h"

namespace {

// Answers whether points lie inside an area ring by counting edge crossings, odd meaning inside.
// Build must run first: it cuts the ring into straight edges and flattened curves with the low
// byte of each coordinate cleared (517 becomes 512), and gathers their box. SetInnerDisc comes
// after Build, which resets the disc. Inside then tries the cheap answers before it counts.
inline TPoint InsideClean(TPoint p) { return TPoint{p.x & -256, p.y & -256}; }

void IncludeInBox(LRect& box, bool& empty, TPoint p)
{
    // The first point replaces the box, so neither a box from an earlier Build nor the zero origin
    // stretches it.
    if (empty) {
        box = LRect{p.x, p.y, p.x, p.y};
        empty = false;
        return;
    }
    box.x1 = std::min(box.x1, p.x);
    box.y1 = std::min(box.y1, p.y);
    box.x2 = std::max(box.x2, p.x);
    box.y2 = std::max(box.y2, p.y);
}

// The crossing rule of the area test: the edge crosses the horizontal ray to
// the left of pt.
inline bool InsideCrosses(TPoint pt, TPoint a, TPoint b)
{
    // Strict comparison on both ends counts a shared vertex once: for pt.y 256, an edge from 0 to
    // 256 crosses and the next one from 256 to 512 does not. A level edge fails the first test, so
    // its X is never asked for.
    return (a.y < pt.y) != (b.y < pt.y) && Calc::GetLineXAtY(a, b, pt.y) <= pt.x;
}

}

void TAreaInsideTest::Build(const TZelkObject& area)
{
    Pieces.clear();
    // Returning below with Empty still set makes Inside answer false, which is the result for
    // other object types and for no points.
    Fallback = nullptr;
    Empty = true;
    DiscRadius2 = -1;
    const int32_t n = int32_t(area.nItem);
    if (area.Otp < otLine || area.Otp > otRectangle || n == 0)
        return;
    const TDPoly& poly = area.Poly;
    for (int32_t i = 1; i < n; ++i)
        if (poly[size_t(i)].y & HoleFlag) {
            Fallback = &area;
            return;
        }
    TDPoly flat;
    int32_t i = 0;
    while (i < n) {
        TPiece piece;
        int32_t next = i + 1;
        if (i + 3 < n && (poly[size_t(i + 1)].x & Bez1Flag)) {
            piece.Curve = true;
            piece.Extent = Bezier::GetBezierExtent(poly, i);
            flat.assign(1, poly[size_t(i)]);
            // The result plus one is taken as the number of points: a result of 4 gives five
            // points and so four edges.
            const int32_t count = Bezier::FlattenBezier(poly, flat, i, 1, 4, 4, false) + 1;
            for (int32_t k = 0; k + 1 < count; ++k)
                piece.Flat.push_back({InsideClean(flat[size_t(k)]), InsideClean(flat[size_t(k + 1)])});
            piece.Chord = {InsideClean(poly[size_t(i)]), InsideClean(poly[size_t(i + 3)])};
            // The curve's end point also starts the next piece. With five points and a curve at 0,
            // the pieces start at 0, 3 and 4, the last one closing the ring.
            next = i + 3;
        } else {
            const TPoint far = i + 1 >= n ? poly[0] : poly[size_t(i + 1)];
            if (Calc::GetPoint2PointDistance(far, poly[size_t(i)]) != 0)
                piece.Flat.push_back({InsideClean(poly[size_t(i)]), InsideClean(far)});
        }
        for (const TEdge& e : piece.Flat) {
            IncludeInBox(Box, Empty, e.A);
            IncludeInBox(Box, Empty, e.B);
        }
        if (piece.Curve) {
            // Inside may count the chord in place of the curve, so its ends must lie in the box
            // too.
            IncludeInBox(Box, Empty, piece.Chord.A);
            IncludeInBox(Box, Empty, piece.Chord.B);
        }
        Pieces.push_back(std::move(piece));
        i = next;
    }
}

void TAreaInsideTest::SetInnerDisc(TPoint centre, double radius)
{
    DiscCentre = centre;
    // Squared here so that Inside needs no root; -1 means no disc.
    DiscRadius2 = radius > 0 ? radius * radius : -1;
}

bool TAreaInsideTest::Inside(TPoint pt) const
{
    if (Fallback)
        return Fallback->IsPointInsidePoly(pt);
    // Off the edges' box on three sides nothing crosses; to the right every
    // edge of the closed ring at that height does, an even number.
    if (Empty || pt.y < Box.y1 || pt.y > Box.y2 || pt.x < Box.x1 || pt.x > Box.x2)
        return false;
    if (DiscRadius2 > 0) {
        const double dx = double(pt.x) - DiscCentre.x, dy = double(pt.y) - DiscCentre.y;
        if (dx * dx + dy * dy < DiscRadius2)
            return true;
    }
    int32_t crossings = 0;
    for (const TPiece& piece : Pieces) {
        // Off the curve's extent a single edge stands in for the whole flattening, which saves
        // most of the work for distant points.
        if (piece.Curve && !IsPointInLRect(piece.Extent, pt)) {
            crossings += InsideCrosses(pt, piece.Chord.A, piece.Chord.B);
            continue;
        }
        for (const TEdge& e : piece.Flat)
            crossings += InsideCrosses(pt, e.A, e.B);
    }
    return (crossings & 1) != 0;
}
