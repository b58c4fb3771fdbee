// SymbolElements.h — the outlines of a point symbol's graphic elements and
// the legibility halo around point objects built from them.
#pragma once
#include <cstdint>

#include "document/MapCoordinate.h"
#include "document/MatrixPolyRect.h"

class TZelkObject;
struct TSymElt;

// The halo of one symbol at one distance, relative to the symbol's origin.
struct TSymbolElementsHalo {
    int32_t sym = -1;              // symbol number × 1000; -1 none
    int32_t maxSymDataSize = -1;   // element data limit of the point symbol walk
    int32_t dist = 0;              // 0.01 mm
    TDPoly Poly;                   // rings after the first carry the hole flag
    uint32_t polyItems = 0;        // drawn when at least 3

    void Init(int32_t iHaloSymNum, int32_t iHaloDist, int32_t iMaxSymDataSize);
    // Builds Poly from symbol sym of the current document.
    void PreparePointSymbolElementsHalo();
};

// The program's one halo; writing any symbol drops it (sym -1).
extern TSymbolElementsHalo SymbolElementsHalo;

// The halo for the symbol and distance, rebuilt when either differs from the
// one held (the drawing code's rule; maxSymDataSize 1000).
const TSymbolElementsHalo& RequestPointSymbolElementsHalo(int32_t sym, int32_t dist);

namespace SymbolElements {

// The grown outline of one element placed at pt (angle in tenths of a degree).
bool GetSymbolElementGraphicOutline(TPoint pt, int32_t angle, int32_t distance, const TSymElt& elt, TDPoly& out,
                                    uint32_t& count);
// Grows an element's plain path (a stroke outline first, for lines and circles) by distance (0.01 mm).
void GetElementBufferHull(TDPoly& poly, uint32_t& count, const TSymElt& elt, int32_t distance);
// Replaces a line or circle path by the outline of its stroke; a path of
// fewer than 2 distinct coordinates is left as it is.
void GetLineOrCircleElementGraphicOutline(TDPoly& poly, uint32_t& count, const TSymElt& elt);
// The half circle ahead of a line end, radius in coordinate units.
void GetLineElementRoundEndArc(TPoint end, TPoint before, int32_t radius, TDPoly& out, uint32_t& count);
// The element's path placed at the point object's first coordinate.
void GetPointSymbolEltPoly(const TZelkObject& point, const TSymElt& elt, TDPoly& out, uint32_t& count);
// Curves flattened, every flag removed.
void ConvertPolyToPolylineWithoutFlags(const TDPoly& source, uint32_t n, TDPoly& out, uint32_t& count);
// Merges one outline into the accumulated area object (the first becomes it).
void MergeSymbolElement(bool notFirst, const TDPoly& poly, uint32_t count, const LRect& rect,
                        TZelkObject& accumulated);

}
