// PointObjects.cpp — point symbols element by element (circles broken into
// arcs at the object's gaps), graphic circles and dots, the placeholder
// cross and the key-line view of points.
#include "render/PointObjects.h"

#include <algorithm>
#include <cmath>

#include "geometry/Calc.h"
#include "render/GraphSys.h"
#include "render/LineObjects.h"
#include "render/Redraw.h"
#include "foundation/StringX.h"
#include "render/RenderDocument.h"
#include "symbols/Config.h"

using namespace GraphSys;

namespace PointObjects {

// Point symbols are drawn element by element through the shared path buffer, with crosses for
// key-line view and for unusable symbols. DrawPointObject picks the kind of drawing, and
// DrawTextPointSymbol swaps CurSymbol to place a point symbol on a text; both can lead to
// DrawPointSymbol, which finds the origin, then shifts, rotates and draws the elements. The input
// is CurObject, CurSymbol, ActColor and CurColor, so these must be set beforehand, and a symbol of
// several colours needs one call for each.
std::function<void(TRenderDocument& D, int32_t Part, int32_t ValueIndex)> DrawThematicChart;

namespace {

constexpr int32_t Mask = CoordinateMask;
constexpr int32_t MaxElementUnits = 32768;

// Coordinate plus offset, kept in 32 bits for points at the very edge of the range.
int32_t Shifted(int32_t v, int64_t d) { return int32_t(std::clamp<int64_t>(v + d, INT32_MIN, INT32_MAX) & Mask); }

void Cross(int32_t x, int32_t y, int32_t reach, int32_t width) {
    PathClear();
    PathLineToXY(Shifted(x, reach), y);
    PathLineToXY(Shifted(x, -reach), y);
    DrawPath(width, 0);
    PathClear();
    PathLineToXY(x, Shifted(y, -reach));
    PathLineToXY(x, Shifted(y, reach));
    DrawPath(width, 0);
}

bool IsTextObject() { return CurObject.Otp == otUnformattedText || CurObject.Otp == otFormattedText; }

// The symbol's origin: the middle of a text's box, else the first coordinate.
bool SymbolOrigin(TPoint& origin) {
    const TDPoly& p = CurObject.Poly;
    if (IsTextObject()) {
        // Unformatted texts keep their anchor before the four box corners.
        const uint32_t b = CurObject.Otp == otUnformattedText ? 1 : 0;
        // An unformatted text therefore needs five points and a formatted one four; with fewer
        // there is no box to centre on and the symbol is left out.
        if (CurObject.nItem < b + 4)
            return false;
        // The x comes from one pair of opposite corners and the y from the other. The sum is taken
        // in 64 bits because two large coordinates could overflow 32.
        origin.x = int32_t((int64_t(p[b].x & Mask) + (p[b + 2].x & Mask)) / 2) & Mask;
        origin.y = int32_t((int64_t(p[b + 1].y & Mask) + (p[b + 3].y & Mask)) / 2) & Mask;
        return true;
    }
    if (CurObject.nItem < 1)
        return false;
    origin = TPoint{p[0].x & Mask, p[0].y & Mask};
    return true;
}

// Only the coordinate bits are added; the element point's own flag bits are put back afterwards.
// Adding the raw values would let flags carry into the coordinate.
TPoint Added(const TPoint& origin, const TPoint& c) {
    return TPoint{Shifted(origin.x, c.x & Mask) | (c.x & FlagByteMask), Shifted(origin.y, c.y & Mask) | (c.y & FlagByteMask)};
}

// A circle element of a point with gaps: the arcs between the gaps. The
// coordinates after the first hold each gap's start (x) and end (y) angle.
void DrawCircleArcs(const TSymElt& e, const TPoint& origin, double sn, double cs) {
    TPoint centre = Added(origin, e.Coord(0));
    if (CurObject.Ang != 0)
        Calc::RotatePoint(origin.x, origin.y, centre, centre, sn, cs);
    centre = TPoint{centre.x & Mask, centre.y & Mask};
    // Diameters are in whole units and path coordinates in 1/256 of them: a diameter of 200 gives
    // a radius of 100 * 256 = 25600.
    const double radius = e.stDiameter / 2.0 * 256;
    const int32_t gaps = int32_t(CurObject.nItem) - 1;
    // Gap angles are tenths of a degree; damaged ones are brought into one turn
    // first, or the arc would wind round millions of times.
    auto angle = [](int32_t a) { return double((int64_t(a) + CurObject.Ang) % 3600) * M_PI / 1800.0; };
    for (int32_t i = 1; i <= gaps; ++i) {
        // Each arc runs from the end of one gap to the start of the next, the last one back to the
        // first gap. Unrotated gaps 100 to 200 and 900 to 1000 give arcs from 20 to 90 degrees and
        // from 100 round to 10. With a single gap, next is that same gap and the arc is the rest
        // of the circle.
        const int32_t next = i == gaps ? 1 : i + 1;
        const double from = angle(CurObject.Poly[size_t(i)].y);
        const double to = angle(CurObject.Poly[size_t(next)].x);
        PathCount = Calc::BezierArc(centre, radius, from, to, PathPoints);
        DrawPath(e.stLineWidth, 0);
    }
}

} // namespace

// The element size is multiplied in 64 bits, so a huge DataSize cannot wrap round to a matching
// size. DrawPointSymbol makes its own, looser test, which accepts a record longer than its
// elements need.
bool IsValidPointSymbol(const void* record) {
    if (!record)
        return false;
    const auto* s = static_cast<const TPointSym*>(record);
    return s->Otp == stPointSym && s->Size >= PointEltStart && int64_t(s->Size) == PointEltStart + 8 * int64_t(s->DataSize);
}

void DrawGraphicPoint() {
    if (CurObject.nItem < 1)
        return;
    PathMoveTo(TPoint{CurObject.Poly[0].x & Mask, CurObject.Poly[0].y & Mask});
    if (CurObject.Otp == otCircle)
        DrawCircle(CurObject.LineWidth, CurObject.DiamFlags);
    else if (CurObject.Otp == otDot)
        DrawDot(CurObject.DiamFlags);
}

// Reads Poly[0] without a test, so the object must have at least one point; DrawPointObject
// ensures that before it calls.
void DrawInvalidPoint(TRenderDocument& D) {
    if (D.HideUnsymbolizedObjects())
        return;
    const TCmyk saved = CurColor;
    CurColor = InvalidSymbolColor;
    Cross(CurObject.Poly[0].x & Mask, CurObject.Poly[0].y & Mask, 7680, 15);
    CurColor = saved;
}

void DrawKeyLinePoint() {
    const TCmyk saved = CurColor;
    LineObjects::SetKeyLineColor();
    Cross(CurObject.Poly[0].x & Mask, CurObject.Poly[0].y & Mask, 3840, 5);
    CurColor = saved;
}

} // namespace PointObjects

using namespace PointObjects;

void DrawPointSymbol() {
    if (!CurSymbol || !CurSymbol->Record)
        return;
    const auto* s = static_cast<const TPointSym*>(CurSymbol->Record);
    if (s->Size < PointEltStart || s->DataSize > MaxElementUnits ||
        int64_t(s->Size) < PointEltStart + 8 * int64_t(s->DataSize))
        return;
    TPoint origin;
    if (!SymbolOrigin(origin))
        return;
    // Ang is in tenths of a degree. A full turn of 3600 becomes 0 and skips the rotation; 900
    // gives 900 / 1800 * pi, a quarter turn. The reduced angle is stored in CurObject, where
    // DrawCircleArcs reads it too.
    CurObject.Ang = int16_t(CurObject.Ang % 3600);
    double sn = 0, cs = 1;
    if (CurObject.Ang != 0) {
        const double r = CurObject.Ang / 1800.0 * M_PI;
        sn = std::sin(r);
        cs = std::cos(r);
    }
    // Only a point object keeps gap angles after its first coordinate. A text also has several
    // points, but they are its box, so its circles are drawn whole.
    const bool withGaps = CurObject.Otp == otPoint && CurObject.nItem > 1;
    TOSym walk;
    walk.Data = const_cast<TPointSym*>(s);
    walk.FirstSymElt();
    while (walk.NextSymElt()) {
        // Must come before SymElt is used: the element's fields and coordinates may be read only
        // once it is known to fit in the record.
        if (!walk.CurrentEltFits())
            return;   // a damaged record ends the symbol
        const TSymElt& e = *walk.SymElt;
        // Elements of other colours wait for their own pass, in which ActColor holds their colour.
        if (e.stColor != ActColor || e.stnPoly == 0)
            continue;
        PathClear();
        for (int i = 0; i < e.stnPoly; ++i) {
            GeoBuffers::EnsureCapacity(PathPoints, PathCount + 1);
            PathPoints[size_t(PathCount++)] = Added(origin, e.Coord(i));
        }
        if (CurObject.Ang != 0)
            RotatePathSinCos(origin.x, origin.y, sn, cs);
        switch (e.stType) {
        case seLine:
            if (e.stnPoly >= 2)
                DrawPath(e.stLineWidth, e.stFlags);
            break;
        case seArea:
            if (e.stnPoly >= 3)
                FillPath(false);
            break;
        case seCircle:
            if (withGaps) {
                // The arcs work out their centre from the element itself and overwrite the path
                // built above, so that path's rotation is not applied twice.
                DrawCircleArcs(e, origin, sn, cs);
                break;
            }
            // Only the first point, already shifted and rotated, is kept as the centre; further
            // points of the element are ignored.
            PathCount = 1;
            DrawCircle(e.stLineWidth, e.stDiameter);
            break;
        case seDot:
            PathCount = 1;
            DrawDot(e.stDiameter);
            break;
        default: break;
        }
    }
}

// The order of the tests matters: key-line view wins over everything, and graphic objects leave
// before the symbol is looked at. Circles and dots are drawn only by those two branches, since
// other types than otPoint are dropped before the symbol test.
void DrawPointObject(TRenderDocument& D, int32_t Pass, int32_t ValueIndex) {
    if (CurObject.nItem < 1)
        return;
    if (D.ViewKeyLine()) {
        DrawKeyLinePoint();
        return;
    }
    if (D.SymbolEditorActive() || CurObject.Sym == symGraphicObject) {
        DrawGraphicPoint();
        return;
    }
    if (CurObject.Otp == otPoint && CurObject.Sym == symThematicObject) {
        // Calling an empty std::function throws, so an unset drawer has to be tested for.
        if (PointObjects::DrawThematicChart)
            PointObjects::DrawThematicChart(D, Pass, ValueIndex);
        return;
    }
    if (CurObject.Otp != otPoint)
        return;
    if (CurSymbol && IsValidPointSymbol(CurSymbol->Record))
        DrawPointSymbol();
    else
        DrawInvalidPoint(D);
}

void DrawTextPointSymbol(TRenderDocument& D) {
    if (CurObject.Otp != otUnformattedText && CurObject.Otp != otFormattedText)
        return;
    const TRenderSymbol* text = D.GetSymInfo(CurObject.Sym);
    if (!text || !text->Record)
        return;
    const auto* ts = static_cast<const TTextSym*>(text->Record);
    if ((ts->Otp != stTextSym && ts->Otp != stMultiTextSym) || ts->Size < int32_t(sizeof(TTextSym)) || !ts->PointSymOn)
        return;
    // Copied out before the second look-up, which may rebuild what the text pointer points into;
    // text is not used after this.
    const int32_t number = ts->PointSymNumber;
    const TRenderSymbol* point = D.GetSymInfo(number);
    if (!point || !point->Record || static_cast<const TBaseSym*>(point->Record)->Otp != stPointSym)
        return;
    // CurObject stays the text, which is how SymbolOrigin comes to use its box. CurSymbol is put
    // back so that later drawing of the text finds its own symbol.
    const TRenderSymbol* saved = CurSymbol;
    CurSymbol = point;
    DrawPointSymbol();
    CurSymbol = saved;
}
