// TransformInsideTest.h — the even-odd inside test of one area ring, prepared
// once and asked for many points: the same answers as the area object's own
// test (its curves flattened the same way, the chord where the point lies off
// a curve's extent), without flattening anything again per point. Used by the
// transformations that test every vertex of many objects against one shape.
#pragma once
#include <cstdint>
#include <vector>

#include "document/MapCoordinate.h"
#include "document/MatrixPolyRect.h"

class TZelkObject;

class TAreaInsideTest {
public:
    // The shape is read now; it must stay unchanged while the test is used.
    void Build(const TZelkObject& area);
    // Points within radius of centre are inside without counting crossings;
    // the caller knows every edge lies farther out (a circle's inner disc).
    void SetInnerDisc(TPoint centre, double radius);
    bool Inside(TPoint pt) const;

private:
    struct TEdge {
        TPoint A, B;   // flag bytes removed
    };
    struct TPiece {
        std::vector<TEdge> Flat;   // the straight edge, or a curve's flattening
        bool Curve = false;
        LRect Extent{};            // of the curve
        TEdge Chord{};             // the curve's ends joined
        bool ChordCounts = false;  // the chord is not of zero length
    };
    std::vector<TPiece> Pieces;
    const TZelkObject* Fallback = nullptr;   // rings with holes are asked directly
    LRect Box{};
    bool Empty = true;
    TPoint DiscCentre{};
    double DiscRadius2 = -1;
};
