// AreaObjects.cpp — drawing area objects: the fill, hatch lines anchored at
// the map origin, structures piece by piece inside clips, the unsymbolised
// and key-line views, and the border through the line drawer.
#include "render/AreaObjects.h"

#include <algorithm>
#include <cmath>

#include "coords/Scale.h"
#include "geometry/AreaCalc.h"
#include "geometry/AreaSplt.h"
#include "geometry/Bezier.h"
#include "geometry/Calc.h"
#include "render/AreaPatterns.h"
#include "render/AreaStructures.h"
#include "render/GraphSys.h"
#include "render/LineObjects.h"
#include "render/RasterBuffers.h"
#include "render/Redraw.h"
#include "foundation/StringX.h"
#include "render/RenderDocument.h"
#include "symbols/Config.h"
#include "document/WorkState.h"

using namespace GraphSys;

namespace AreaObjects {

namespace {

// Coordinates carry flag bits, such as those for holes and curves, in the same integers. They are
// masked off before any arithmetic or comparison, or a flagged corner would come out slightly
// displaced.
constexpr int32_t Mask = CoordinateMask;
// Hatch lines of one piece at most.
constexpr int64_t MaxHatchLines = 100000;

int32_t Round(double v) { return Calc::RoundToInt32(v); }

// The flag sits in y and marks the first point of a hole, so a ring ends just before the next
// flagged point.
bool IsHole(const TPoint& p) { return (p.y & HoleFlag) != 0; }
// The flag sits in x and marks the first control point of a curve; the curve itself starts one
// point earlier.
bool IsBez1(const TPoint& p) { return (p.x & Bez1Flag) != 0; }

// For these outputs hatch lines are cut to the outline by calculation in DrawCroppedLine.
bool IsObjectMakingDevice() {
    return OutputDevice == odGraphicObjects || OutputDevice == odLayoutObjects || OutputDevice == odImageObjects;
}

// The points are copied with their flags, so the clip made from this path still knows holes and
// curves. PathPoints may be longer than the path; PathCount alone says how much of it counts.
void SetPathFromPoints(const TDPoly& points, int32_t count) {
    GeoBuffers::EnsureCapacity(PathPoints, count);
    std::copy(points.begin(), points.begin() + count, PathPoints.begin());
    PathCount = count;
}

// The outline of one piece as straight edges (curves flattened), for cropping.
thread_local TDPoly FlatOutline;
// The buffer is kept and only grown as needed, so this count, not the vector's size, tells where
// the outline ends.
thread_local int32_t FlatOutlineCount = 0;

void FlattenOutline(const TDPoly& points, int32_t count) {
    FlatOutlineCount = 0;
    GeoBuffers::EnsureCapacity(FlatOutline, int64_t(count) + 1);
    TDPoly curve;
    for (int32_t i = 0; i < count; ++i) {
        // A curve takes four points: start, two controls and end. If the end would lie beyond
        // count, the points are taken as plain corners instead of reading past the piece.
        if (i + 3 < count && IsBez1(points[size_t(i + 1)])) {
            GeoBuffers::EnsureCapacity(FlatOutline, int64_t(FlatOutlineCount) + 1);
            FlatOutline[size_t(FlatOutlineCount++)] = TPoint{points[size_t(i)].x & Mask, points[size_t(i)].y & Mask};
            const int32_t n = Bezier::FlattenBezier(points, curve, i, 0, 6, 64, false);
            GeoBuffers::EnsureCapacity(FlatOutline, int64_t(FlatOutlineCount) + n + 1);
            // The last point of the flattened curve is left out because the next round of the loop
            // adds that corner itself.
            for (int32_t k = 0; k + 1 < n; ++k)
                FlatOutline[size_t(FlatOutlineCount++)] = TPoint{curve[size_t(k)].x & Mask, curve[size_t(k)].y & Mask};
            // Together with the loop's own step this lands on the curve's end point: from i = 5 it
            // goes to 7, then 8, which is 5 + 3. That point may begin another curve.
            i += 2;
            continue;
        }
        GeoBuffers::EnsureCapacity(FlatOutline, int64_t(FlatOutlineCount) + 1);
        FlatOutline[size_t(FlatOutlineCount++)] = TPoint{points[size_t(i)].x & Mask, points[size_t(i)].y & Mask};
    }
}

// The pieces of the straight line a-b inside the flattened outline, drawn one
// by one: the object-making devices keep only what lies inside the area.
void DrawCroppedLine(const TPoint& a, const TPoint& b, int32_t width) {
    if (FlatOutlineCount < 3)
        return;
    // Positions along a-b, 0 at a and 1 at b. Crossings with the outline are added, and between
    // two neighbouring ones the line is wholly inside or wholly outside.
    std::vector<double> ts{0.0, 1.0};
    const double ax = a.x, ay = a.y, bx = b.x, by = b.y;
    const double rx = bx - ax, ry = by - ay;
    for (int32_t i = 0; i < FlatOutlineCount; ++i) {
        const TPoint& p = FlatOutline[size_t(i)];
        // The remainder joins the last point to the first, which closes the outline.
        const TPoint& q = FlatOutline[size_t((i + 1) % FlatOutlineCount)];
        const double sx = double(q.x) - p.x, sy = double(q.y) - p.y;
        const double den = rx * sy - ry * sx;
        // Zero means the edge is parallel to the line or has no length, and dividing by it would
        // give no usable crossing.
        if (den == 0)
            continue;
        const double t = ((p.x - ax) * sy - (p.y - ay) * sx) / den;
        const double u = ((p.x - ax) * ry - (p.y - ay) * rx) / den;
        // Both ends of the edge count, so a crossing exactly at a corner is not missed. It may
        // then be found twice, and the empty span between the two is dropped below. The ends of
        // the line are left out because 0 and 1 are already listed.
        if (t > 0 && t < 1 && u >= 0 && u <= 1)
            ts.push_back(t);
    }
    // For a line from x = 0 to 100 across an outline from 20 to 60, the sorted list is 0, 0.2,
    // 0.6, 1. The middles at 10, 40 and 80 are tested, and only the span around 40 is drawn.
    std::sort(ts.begin(), ts.end());
    auto at = [&](double t) {
        return TPoint{Round(ax + rx * t) & Mask, Round(ay + ry * t) & Mask};
    };
    for (size_t k = 0; k + 1 < ts.size(); ++k) {
        if (ts[k + 1] - ts[k] <= 0)
            continue;
        const TPoint mid = at((ts[k] + ts[k + 1]) / 2);
        if (!AreaCalc::IsPointInsideArea(mid, FlatOutline, 0, FlatOutlineCount))
            continue;
        const TPoint p = at(ts[k]), q = at(ts[k + 1]);
        // Rounding can bring both ends of a very short span to the same point.
        if (p == q)
            continue;
        PathClear();
        PathLineTo(p);
        PathLineTo(q);
        DrawPath(width, 0);
    }
}

} // namespace

// A hook that may stay empty. DrawAreaObject tests it before the call, and thematic objects are
// then not drawn.
std::function<void(TRenderDocument& D, int32_t Part)> DrawThematicArea;

// Checks the record before it is used as a TAreaSym. The size must match the data count exactly,
// so 10 data units need AreaEltStart + 80 bytes; the product is taken in 64 bits so a damaged
// count cannot wrap into a match. DataSize is read only once Size has proved large enough.
bool IsValidAreaSymbol(const void* record) {
    if (!record)
        return false;
    const auto* a = static_cast<const TAreaSym*>(record);
    return a->Otp == stAreaSym && a->Size >= AreaEltStart && int64_t(a->Size) == AreaEltStart + 8 * int64_t(a->DataSize);
}

// Draws each ring as a path of its own and repeats its first point to close it. With 9 points and
// a hole starting at 5, the rings are 0 to 4 and 5 to 8.
void DrawClosedRingOutlines(int32_t width, int32_t style) {
    const TDPoly& poly = CurObject.Poly;
    const int32_t n = int32_t(CurObject.nItem);
    int32_t i = 0;
    while (i < n) {
        // Starting one further steps over the ring's own hole flag; otherwise the ring would end
        // where it begins and the loop would never advance.
        int32_t end = i + 1;
        while (end < n && !IsHole(poly[size_t(end)]))
            ++end;
        PathClear();
        for (int32_t k = i; k < end; ++k)
            PathLineTo(poly[size_t(k)]);
        PathLineTo(poly[size_t(i)]);
        DrawPath(width, style);
        i = end;
    }
}

// Unlike DrawClosedRingOutlines this does not repeat the first point, and it passes style 4 to
// DrawPath. A ring is drawn when the next one starts, so the last needs the call after the loop.
void DrawRingOutlines(int32_t width) {
    const TDPoly& poly = CurObject.Poly;
    const int32_t n = int32_t(CurObject.nItem);
    PathClear();
    for (int32_t i = 0; i < n; ++i) {
        if (i > 0 && IsHole(poly[size_t(i)])) {
            DrawPath(width, 4);
            PathClear();
        }
        PathLineTo(poly[size_t(i)]);
    }
    DrawPath(width, 4);
}

void DrawAreaFill(TRenderDocument& D) {
    // Only the screen has the hatched view; the same setting leaves printing and export with the
    // normal fill.
    if (D.HatchAreas() && OutputDevice == odScreen) {
        DrawClosedRingOutlines(1, 0);
        FillPoly(CurObject.Poly, int32_t(CurObject.nItem), true);
        return;
    }
    FillPoly(CurObject.Poly, int32_t(CurObject.nItem), false);
}

void DrawInvalidArea(TRenderDocument& D) {
    if (D.HideUnsymbolizedObjects())
        return;
    // CurColor is shared by all drawing, so it is put back afterwards for whatever comes next in
    // this pass.
    const TCmyk saved = CurColor;
    CurColor = InvalidSymbolColor;
    FillPoly(CurObject.Poly, int32_t(CurObject.nItem), false);
    if (OutputDevice == odScreen) {
        CurColor.black = 255;   // a darker outline
        DrawClosedRingOutlines(1, 0);
    }
    CurColor = saved;
}

void DrawKeyLineArea() {
    const TCmyk saved = CurColor;
    LineObjects::SetKeyLineColor();
    DrawClosedRingOutlines(3, 0);
    CurColor = saved;
}

// Turns the box of the piece into the hatch direction, lays level lines across it there and
// rotates each one back about the map origin. As rows are counted from the origin and not from the
// box, lines in neighbouring pieces of a split area meet without a step. The angle is in tenths of
// a degree, so 450 is 45 degrees.
void DrawHatchLines(const TDPoly& points, int32_t count, int32_t width, int32_t distance, int32_t angle) {
    // A distance of zero would otherwise be divided by below.
    if (count < 1 || distance <= 0)
        return;
    LRect box;
    LRectFromPoints(box, points, uint32_t(count));
    box = LRect{box.x1 & Mask, box.y1 & Mask, box.x2 & Mask, box.y2 & Mask};
    LRectRotateByAngle(box, angle);
    if (OutputDevice == odScreen) {
        // Closer lines than the eye can part are thinned to every k-th.
        const int32_t minimum = AntiAlias ? 7 : 3;
        // The spacing in device pixels. At 2.5 pixels with a minimum of 7 the factor is 2.8,
        // rounded to 3, which gives 7.5. The factor is a whole number so that the lines left stay
        // on the original grid and do not wander when zooming.
        const double onDevice = distance * 256.0 * std::fabs(ZoomX);
        if (onDevice > 0 && onDevice < minimum)
            distance *= std::max(1, Round(std::min(minimum / onDevice, 65536.0)));
    }
    // A damaged distance (0.01 mm over metres) is spread to a bounded number
    // of lines, as the screen thins lines closer than the eye can part.
    const int64_t span = int64_t(box.y2) / 256 - int64_t(box.y1) / 256 + width;
    // With a span of 1000000 and a distance of 1, the distance becomes 11, which leaves about
    // 91000 lines.
    if (span / distance > MaxHatchLines)
        distance = int32_t(std::min<int64_t>(span / MaxHatchLines + 1, INT32_MAX));
    // Half the line width is added on both sides because a line centred outside the box can still
    // reach into it. The extra row at each end makes up for the division cutting off fractions.
    // From 1000 to 2000 with width 20 and distance 300, the rows are 2 to 7, at 600 to 2100.
    const int64_t first = (int64_t(box.y1) / 256 - width / 2) / distance - 1;
    const int64_t last = (width / 2 + int64_t(box.y2) / 256) / distance + 1;
    if (last < first)
        return;
    const double r = angle / 1800.0 * M_PI;
    const double sn = std::sin(r), cs = std::cos(r);
    const bool crop = IsObjectMakingDevice();
    if (crop)
        FlattenOutline(points, count);
    const int32_t x1 = box.x1 & Mask, x2 = box.x2 & Mask;
    for (int64_t row = first; row <= last; ++row) {
        const int32_t y = int32_t(row * distance * 256);
        PathClear();
        PathMoveToXY(x1, y);
        PathLineToXY(x2, y);
        RotatePathSinCos(0, 0, sn, cs);
        if (crop) {
            // Copied out of the path first, because DrawCroppedLine clears and reuses it.
            const TPoint a{PathPoints[0].x & Mask, PathPoints[0].y & Mask};
            const TPoint b{PathPoints[1].x & Mask, PathPoints[1].y & Mask};
            DrawCroppedLine(a, b, width);
        } else {
            DrawPath(width, 0);
        }
        // Tested after each line, so a long hatch can be stopped part way.
        if (UserAbort)
            return;
    }
}

// The two switches let DrawAreaPart draw the hatch inside a clip and the structure outside it. The
// hatch is tested against the colour of the current pass here, while for the structure only mode
// and cell size are tested.
void DrawHatchAndStructure(const TAreaSym& a, int32_t structDraw, bool withHatch, bool withStructure,
                           const TDPoly& points, int32_t count) {
    if (withHatch && (a.HatchMode == 1 || a.HatchMode == 2) && a.HatchColor == ActColor && a.HatchLineWidth > 0 &&
        a.HatchDist > 0) {
        // The object's own angle is added, so the hatch turns with the object. Mode 2 repeats the
        // lines in the second direction with the same width and distance.
        DrawHatchLines(points, count, a.HatchLineWidth, a.HatchDist, a.HatchAngle1 + CurObject.Ang);
        if (a.HatchMode == 2)
            DrawHatchLines(points, count, a.HatchLineWidth, a.HatchDist, a.HatchAngle2 + CurObject.Ang);
    }
    if (withStructure && (a.StructMode == 1 || a.StructMode == 2) && a.StructWidth > 0 && a.StructHeight > 0)
        AreaStructures::DrawStructure(a, structDraw, points, count);
}

// Called for each piece by SplitAreaRecursively. False reports that no clip could be made for this
// piece; true means it is dealt with, even if nothing had to be drawn. False is returned before
// anything is drawn, so no part of the piece is drawn twice.
bool DrawAreaPart(const TAreaSym& a, TDPoly& points, int32_t count) {
    // Illustrator, SVG and PDF fill hatches and regular structures with named patterns.
    if (OutputDevice == odIllustrator || OutputDevice == odSvg || OutputDevice == odPdf)
        return AreaPatterns::DrawVectorAreaPart(a, points, count);
    const bool hatch = a.IsHatchWithLineWidthAndDistance() && a.HatchColor == ActColor;
    const bool structure = a.StructMode != 0 && AreaStructures::StructureUsesColor(a, ActColor);
    if (!hatch && !structure)
        return true;   // nothing of this colour: no clip needed
    // The placement in force for this piece; the symbol itself is not changed.
    int32_t structDraw = a.StructDraw;
    if (OutputDevice == odScreen)
        structDraw = AreaStructures::ThinStructuresOnScreen(a, structDraw);
    // Clipped structures need the outline just as the hatch does, so one clip serves both.
    if (a.StructMode != 0 && structDraw == AreaStructures::sdClipped) {
        SetPathFromPoints(points, count);
        switch (ClipToPath()) {
        case 0: return false;
        case 2: return true;   // outside the drawing rectangle
        default: break;
        }
        DrawHatchAndStructure(a, structDraw, true, true, points, count);
        EndClip();
        return true;
    }
    // With other placements only the hatch is clipped, and the clip is ended before the structure
    // is drawn. A result of 2 skips the hatch but still goes on to the structure.
    if (hatch) {
        SetPathFromPoints(points, count);
        switch (ClipToPath()) {
        case 0: return false;
        case 1:
            DrawHatchAndStructure(a, structDraw, true, false, points, count);
            EndClip();
            break;
        default: break;
        }
    }
    DrawHatchAndStructure(a, structDraw, false, true, points, count);
    return true;
}

// Runs once for the colour of the current pass, ActColor, so a symbol with several colours is put
// together over several calls.
void DrawAreaSymbol(TRenderDocument& D, const TAreaSym& a) {
    if (a.FillOn && a.FillColor == ActColor) {
        DrawAreaFill(D);
        return;   // hatch and structure have passes of their own colours
    }
    if (!D.HatchAreas() || OutputDevice != odScreen) {
        const int32_t n = int32_t(CurObject.nItem);
        // The split works on a copy, because it may change the points it is given, while
        // CurObject.Poly is still needed for the border.
        TDPoly work(CurObject.Poly.begin(), CurObject.Poly.begin() + n);
        const AreaStructures::TWorkBudget budget;
        AreaSplt::SplitAreaRecursively(
            work, n, [&a](TDPoly& p, int32_t count) { return DrawAreaPart(a, p, count); }, 0);
        return;
    }
    // In the hatched screen view an area without a fill colour would otherwise stay invisible, so
    // it gets the same outline and fill as the others. Its own hatch and structure are not drawn
    // in this view.
    if (!a.FillOn)
        DrawAreaFill(D);
}

} // namespace AreaObjects

using namespace AreaObjects;

void DrawAreaObject(TRenderDocument& D, int32_t Part) {
    // Fewer than three points enclose nothing.
    if (CurObject.nItem < 3)
        return;
    // The key-line view comes before the symbol is looked at, so objects of all kinds, even those
    // without a valid symbol, show their outline.
    if (D.ViewKeyLine()) {
        DrawKeyLineArea();
        return;
    }
    switch (CurObject.Sym) {
    case symThematicObject:
        if (DrawThematicArea)
            DrawThematicArea(D, Part);
        return;
    case symLayoutObject:
    case symImageObject: {
        const TCmyk saved = CurColor;
        // These objects carry their own colour and are drawn with it whatever ActColor is, whereas
        // a graphic object below waits for the pass of its colour.
        CurColor = IntAsCmyk(CurObject.Col);
        DrawAreaFill(D);
        CurColor = saved;
        return;
    }
    case symGraphicObject:
        if (CurObject.Col == ActColor)
            DrawAreaFill(D);
        return;
    default: break;
    }
    const void* record = CurSymbol ? CurSymbol->Record : nullptr;
    if (!IsValidAreaSymbol(record)) {
        DrawInvalidArea(D);
        return;
    }
    const TAreaSym& a = *static_cast<const TAreaSym*>(record);
    DrawAreaSymbol(D, a);
    // The border comes after the area, so within this call it lies on top. The line drawer works
    // on the same current object and is skipped when none is installed.
    if (a.BorderOn && Redraw::ObjectDrawers.DrawLineObject)
        Redraw::ObjectDrawers.DrawLineObject(D);
}
