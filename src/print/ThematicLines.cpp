// ThematicLines.cpp — thematic value lines, arrows and layer lines.
#include "print/ThematicLines.h"

#include <cmath>
#include <stdexcept>

#include "geometry/Calc.h"
#include "print/Layers.h"
#include "print/ThematicMap.h"
#include "render/GraphSys.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"

using namespace GraphSys;

namespace ThematicLines {

namespace {

int32_t Round(double v) { return Calc::RoundToInt32(v); }

// The loop stops at the smaller of n and the size of Poly, so an nItem larger than the point list
// cannot read past its end. With n = 0 the path stays empty.
void PathThroughAll(uint32_t n) {
    PathClear();
    for (uint32_t i = 0; i < n && i < CurObject.Poly.size(); ++i)
        PathLineTo(CurObject.Poly[i]);
}

// Masks off the bits outside CoordinateMask before a point is used in arithmetic; left in, they
// would falsify the direction DrawArrow takes from two points.
TPoint Plain(const TPoint& p) { return TPoint{p.x & CoordinateMask, p.y & CoordinateMask}; }

// Draws the shaft as a shortened path and then the head as a filled triangle at the last point.
// The head's direction comes from the last segment alone. Fewer than two usable points leave no
// direction, so nothing is drawn.
void DrawArrow() {
    const uint32_t n = std::min<uint32_t>(CurObject.nItem, uint32_t(CurObject.Poly.size()));
    if (n < 2)
        return;
    const int32_t width = CurObject.LineWidth;
    const int32_t w = ArrowHeadSize(width);
    const TPoint tip = Plain(CurObject.Poly[n - 1]);
    const TPoint before = Plain(CurObject.Poly[n - 2]);
    const double angle = std::atan2(double(tip.y) - before.y, double(tip.x) - before.x);
    // The shaft ends 0.85 w before the tip, on the last segment.
    const double shortBy = Round(w * 217.6);
    PathClear();
    // The last point is left out here because the shortened end takes its place.
    for (uint32_t i = 0; i + 1 < n; ++i)
        PathLineTo(CurObject.Poly[i]);
    PathLineToXY(Round(tip.x - shortBy * std::cos(angle)) & CoordinateMask,
                 Round(tip.y - shortBy * std::sin(angle)) & CoordinateMask);
    DrawPath(width, 4);
    // The head: back along the line, 30 degrees either side.
    const double len = double(w) * 256;
    const double a1 = angle + 150.0 * M_PI / 180, a2 = angle + 210.0 * M_PI / 180;
    auto head = [&] {
        PathClear();
        PathMoveTo(tip);
        PathLineToXY(Round(tip.x + len * std::cos(a1)) & CoordinateMask, Round(tip.y + len * std::sin(a1)) & CoordinateMask);
        PathLineToXY(Round(tip.x + len * std::cos(a2)) & CoordinateMask, Round(tip.y + len * std::sin(a2)) & CoordinateMask);
        PathLineTo(tip);
    };
    head();
    FillPath(false);
    if (IsGdiDevice(OutputDevice)) {
        // The head's outline in the shaft's pen, as the polygon call draws it.
        head();
        DrawPath(width, 4);
    }
}

}

// The sum wins up to a width of 800 and the factor beyond it: 100 gives 500, 800 gives 1200 either
// way, 1000 gives 1500. Thin lines thus keep a visible head.
int32_t ArrowHeadSize(int32_t lineWidth) { return std::max(lineWidth + 400, Round(lineWidth * 1.5)); }

void DrawLayerStyleLine(TRenderDocument& D) {
    const TLayers* layers = D.Layers();
    if (!layers)
        return;
    CurColor = layers->DrawStyle.StrokeColor;
    CurObject.LineWidth = layers->DrawStyle.StrokeWidth;
    PathThroughAll(CurObject.nItem);
    DrawPath(CurObject.LineWidth, 4);
}

void DrawScaleBarLine(TRenderDocument& D) {
    const TThematicMap* tm = D.ThematicMap();
    if (!tm)
        return;
    CurColor = tm->ScaleBar.BarStyle.Color;
    CurObject.LineWidth = tm->ScaleBar.BarStyle.LineWidth;
    PathThroughAll(CurObject.nItem);
    DrawPath(CurObject.LineWidth, 4);
}

// Field t picks a plain line (16, 28) or an arrow (17, 29), and field b says where the colour
// comes from. Colour and width go into the globals CurColor and CurObject, which stay changed
// afterwards.
void DrawThematicLine(TRenderDocument& D) {
    const QString os = CurObject.ObjectString;
    if (os.isEmpty())
        return;
    const int32_t t = GetIntField(os, QLatin1Char('t'), 0);
    const int32_t b = GetIntField(os, QLatin1Char('b'), 0);
    const int32_t h = GetIntField(os, QLatin1Char('h'), 99);
    TThematicMap* tm = D.ThematicMap();
    static const TThemeVisualizationProperties none;
    const TThemeVisualizationProperties& vp = tm ? tm->Style : none;
    if (t == 16 || t == 17 || t == 28 || t == 29) {
        CurObject.LineWidth = GetIntField(os, QLatin1Char('s'), 1);
        bool noData = false, zero = false;
        const QString fill = vp.FillColor.isEmpty() ? QStringLiteral("0 0 0 100") : vp.FillColor.first();
        if (b == 1) {
            double value = 0;
            if (!TryTextToFloat(GetStrField(os, QLatin1Char('d')).section(QLatin1Char('|'), 0, 0), value)) {
                CurColor = ThematicCmyk(vp.NoDataFillColor);
                noData = true;
            } else if (t == 16 || t == 17) {
                // Only an exact 0 counts as zero for ShowZeroValue. A negative value shares the
                // zero colour but is still drawn when zero values are hidden.
                zero = value == 0;
                CurColor = ThematicCmyk(value > 0 ? fill : vp.ZeroValueFillColor);
            } else {
                CurColor = ThematicCmyk(GetIntField(os, QLatin1Char('e'), 0) < 1 ? vp.ZeroValueFillColor : fill);
            }
        }
        if (b == 4 && h == 5) {
            if (!tm || tm->ActTheme < 0 || size_t(tm->ActTheme) >= tm->Themes.size())
                throw std::out_of_range("ActTheme outside the theme list");
            CurColor = tm->Themes[size_t(tm->ActTheme)].VisualisedAttributes == 1
                           ? ThematicCmyk(GetStrField(os, QLatin1Char('r')))
                           : TCmyk{0, 0, 0, 255};
        }
        if ((noData && !vp.ShowNoData) || (zero && !vp.ShowZeroValue))
            return;
        if (t == 16 || t == 28) {
            PathThroughAll(CurObject.nItem);
            DrawPath(CurObject.LineWidth, 4);
        } else {
            DrawArrow();
        }
    }
    // These branches do not look at t. They take colour and width from the layers' style or the
    // scale bar and overwrite what was set above.
    if (b == 3) {
        DrawLayerStyleLine(D);
    } else if (b == 4 && h == 7) {
        TLayers* layers = D.Layers();
        const int32_t m = GetIntField(os, QLatin1Char('m'), 0);
        if (layers && layers->LayerList.InRange(m)) {
            // DrawLayerStyleLine reads its pen from DrawStyle, so the style of entry m has to be
            // selected before the call.
            layers->SetLayerStyle(layers->LayerList.Strings(m));
            DrawLayerStyleLine(D);
        }
    } else if (b == 4 && h == 9) {
        DrawScaleBarLine(D);
    }
}

}
