// DoubleLines.cpp — side lines and fill of double lines, offset from the
// object stroke by stroke.
#include "render/DoubleLines.h"

#include "document/ZelkObject.h"
#include "geometry/GeoBuffers.h"
#include "geometry/LineSys.h"
#include "render/GraphSys.h"
#include "render/LineObjects.h"
#include "render/MainLine.h"
#include "render/Redraw.h"
#include "symbols/Config.h"

using namespace GraphSys;
namespace LS = LineSys;

namespace DoubleLines {

namespace {

TPoint Clean(TPoint p) { return TPoint{p.x & CoordinateMask, p.y & CoordinateMask}; }

// The walk keeps its curves as control points: they go into the path with
// their curve flags (and may repeat a neighbour), so that the side line
// follows the curve the fill is drawn along.
void PathToWalkPoint(const TPoint& p) {
    const int32_t control = p.x & (Bez1Flag | Bez2Flag);
    if (!control) {
        PathLineTo(Clean(p));
        return;
    }
    GeoBuffers::EnsureCapacity(PathPoints, PathCount + 1);
    PathPoints[size_t(PathCount++)] = TPoint{(p.x & CoordinateMask) | control, p.y & CoordinateMask};
}

void StrokeOffset(int32_t offset, int32_t width, int32_t style) {
    LS::OffsetPointsParallel(offset);
    DrawPath(width, style);
}

} // namespace

void DrawDoubleLine() {
    const TLineSym& s = *LineObjects::CurLineSym;
    if (s.DblLeftWidth > 0 && s.DblLeftColor == ActColor) {
        const int32_t offset = -((s.DblWidth + s.DblLeftWidth) / 2);
        if (s.DblMode == 1)
            DrawDoubleLineSide(1, offset, s.DblLeftWidth, s.LineStyle);
        else
            DrawDashedParallelLine(1, offset, s.DblLength, s.DblGap, s.DblLeftWidth);
    }
    if (s.DblRightWidth > 0 && s.DblRightColor == ActColor) {
        const int32_t offset = (s.DblWidth + s.DblRightWidth) / 2;
        if (s.DblMode == 1 || s.DblMode == 2)
            DrawDoubleLineSide(2, offset, s.DblRightWidth, s.LineStyle);
        else
            DrawDashedParallelLine(2, offset, s.DblLength, s.DblGap, s.DblRightWidth);
    }
    if (s.DblWidth > 0 && s.DblFillColor == ActColor && (s.DblFlags & 1)) {
        if (s.DblMode == 4)
            DrawDashedParallelLine(0, 0, s.DblLength, s.DblGap, s.DblWidth);
        else
            MainLine::DrawSolidLine(s.DblWidth, 4);
    }
}

void DrawDoubleLineSide(int32_t side, int32_t offset, int32_t width, int32_t style) {
    if (width <= 0)
        return;
    LS::FlattenCurrentObject(true);
    const int32_t n = nWalkPoly;
    auto gapAt = [side](int32_t i) {
        const TPoint& p = WalkPoly[size_t(i)];
        return side == 1 ? (p.x & LeftSidelineGapFlag) != 0 : (p.y & RightSidelineGapFlag) != 0;
    };
    auto point = [](int32_t i) { return Clean(WalkPoly[size_t(i)]); };
    // The segments from..to (and back to from for a ring), each left out when
    // its start point carries the side's gap flag.
    auto drawRun = [&](int32_t from, int32_t to, bool ring) {
        const int32_t segments = to - from + (ring ? 1 : 0);
        bool open = false;
        for (int32_t k = 0; k < segments; ++k) {
            const int32_t i = from + k;
            if (gapAt(i)) {
                if (open)
                    StrokeOffset(offset, width, style);
                open = false;
                continue;
            }
            if (!open)
                PathMoveTo(point(i));
            open = true;
            PathToWalkPoint(WalkPoly[size_t(i == to ? from : i + 1)]);
        }
        if (open)
            StrokeOffset(offset, width, style);
    };
    if (CurObject.Otp != otArea) {
        drawRun(0, n - 1, false);
        return;
    }
    // Each ring of an area gets its own closed side line.
    int32_t first = 0;
    for (int32_t i = 1; i <= n; ++i)
        if (i == n || (WalkPoly[size_t(i)].y & HoleFlag)) {
            drawRun(first, i - 1, true);
            first = i;
        }
}

void DrawDashedParallelLine(int32_t side, int32_t offset, int32_t dashLength, int32_t gap, int32_t width) {
    MainLine::TDashPattern p;
    p.Side = side;
    p.SplitAtSideGaps = true;
    p.MainLength = dashLength;
    p.Gap = gap;
    p.EndLength = dashLength;
    p.LongSectionRule = false;
    p.JoinsAlways = true;
    p.Offset = offset;
    p.Width = width;
    p.Style = 0;
    MainLine::DrawDashes(p);
}

} // namespace DoubleLines
