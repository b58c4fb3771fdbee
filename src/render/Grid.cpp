// Grid.cpp — the coordinate grid on the screen, in the rulers and in print.
#include "render/Grid.h"

#include <cmath>

#include "coords/Scale.h"
#include "coords/ScaleAndCooSystem.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/WorkState.h"
#include "foundation/Messages.h"
#include "foundation/Misc.h"
#include "geometry/Calc.h"
#include "platform/PlatformDC.h"
#include "render/GlyphText.h"
#include "render/GraphFont.h"
#include "render/GraphSys.h"
#include "render/GraphSysVector.h"
#include "render/Redraw.h"
#include "settings/Settings.h"
#include "symbols/SymbolSys.h"

namespace Grid {

// S and C hold the sine and cosine of the current grid angle. ScreenGridTerms and PrintGridLayout
// both overwrite them, and BottomTopX and LeftRightY read them, so terms are valid only until the
// other layout is computed.
double S = 0;
double C = 1;
TScreenGridPens ScreenGridPens;
int32_t ScreenGridLinesDrawn = 0;

namespace {

// A colorRef keeps red in its low byte and blue in its third.
QRgb ToQRgb(uint32_t colorRef) { return qRgb(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF); }

// Moves each colour byte towards 255 by 1/divisor of the remaining distance. Byte 0 becomes 170 at
// divisor 1.5 and 85 at 3, while 255 stays 255.
uint32_t MapBytes(uint32_t k, double divisor) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t b = (k >> shift) & 0xFF;
        out |= uint32_t(std::floor(b + (255 - b) / divisor)) << shift;
    }
    return out;
}

void SetRotation(double angleDegrees) {
    const double theta = -angleDegrees * M_PI / 180;
    S = std::sin(theta);
    C = std::cos(theta);
}

bool IsSymbolEditor(const TKmd& kmd) { return kmd.Symbols && kmd.Symbols->SymEditor; }

// The label of line i of the family crossing the top edge (columns unless
// steep) or of the one crossing the left edge (rows unless steep).
QString LabelValue(const TScaleAndCooSystem& cs, const TGridTerms& t, int64_t i, bool topFamily) {
    // In a steep grid the families swap edges, so the one crossing the top edge counts rows and
    // takes the Y offset.
    const bool rows = topFamily ? t.Steep : !t.Steep;
    // The families of a steep grid cross the other edge: their labels keep their own axis.
    if (t.Steep)
        return QString::number(Calc::RoundToInt32(i * cs.RealWorldGridDistance + (rows ? cs.RealWorldOfsY : cs.RealWorldOfsX)));
    if (t.SymbolEditor)
        return QString::number(i) + QLatin1String("mm");
    if (cs.IsRealWorldCord)
        return QString::number(Calc::RoundToInt32(i * cs.RealWorldGridDistance + (rows ? cs.RealWorldOfsY : cs.RealWorldOfsX)));
    return QString::number(Calc::RoundToInt32(i * cs.GridDistance));
}

}

// Lines on each side of the origin, with d in mm and MaxCoordinate in map units, 25600 to the mm.
// The factor 1.5 exceeds the square root of 2, so a turned grid still reaches the corners.
int32_t LineCount(double d) { return d > 0 ? Calc::RoundToInt32(MaxCoordinate / 25600 / d * 1.5) : 0; }

// Works out the spacing D in mm on the map and sets S and C as a side effect. Without a ScaleCs
// the terms keep their defaults, and the angle counts only for real-world coordinates outside the
// symbol editor.
TGridTerms ScreenGridTerms(const TKmd& kmd, bool forRulers) {
    TGridTerms t;
    S = 0;
    C = 1;
    if (!kmd.ScaleCs)
        return t;
    const TScaleAndCooSystem& cs = *kmd.ScaleCs;
    t.SymbolEditor = IsSymbolEditor(kmd);
    if (t.SymbolEditor) {
        t.D = forRulers ? 1 : 0.2;
    } else if (cs.IsRealWorldCord) {
        // Ground metres to map mm: 500 at scale 10000 gives 50. A scale of zero or less gives 0,
        // which the callers test against MinGridDistance.
        t.D = cs.MapScale > 0 ? cs.RealWorldGridDistance / cs.MapScale * 1000 : 0;
        t.Rotated = cs.RealWorldAngle != 0;
    } else {
        t.D = cs.GridDistance;
    }
    if (t.Rotated)
        SetRotation(cs.RealWorldAngle);
    // Must follow SetRotation. Steep selects the formulas that divide by S instead of C.
    t.Steep = std::fabs(S) > std::fabs(C);
    t.N = LineCount(t.D);
    return t;
}

// The x at which line v crosses the height y, all in 0.01 mm. The flat case solves x*C - y*S = v,
// the steep one x*S + y*C = v. Dividing by the larger of S and C keeps the divisor's size above
// 0.7, so a grid turned by 90 degrees does not divide by zero.
double BottomTopX(const TGridTerms& t, double v, double y) {
    if (!t.Rotated)
        return v;
    return t.Steep ? v / S - y * C / S : v / C + y * S / C;
}

// The counterpart for the other family: the y at which line v crosses the given x. The two
// equations change places here, so together both functions cover both families at either
// steepness.
double LeftRightY(const TGridTerms& t, double v, double x) {
    if (!t.Rotated)
        return v;
    return t.Steep ? -v / S + x * C / S : v / C - x * S / C;
}

// From 0.01 mm to map units, 256 to each. The shift is done unsigned because the value may be
// negative: -3 becomes -768.
int32_t ToMap(double v) { return int32_t(uint32_t(Calc::RoundToInt32(v)) << 8); }

// Thins the labels as the line gap g shrinks against the label length L, both in the same unit.
// With L = 40 every line is labelled above 40, each fifth above 10, each tenth above 5, each
// fiftieth above 1. The fractions leave about a quarter of a label free between neighbours.
bool LabelPasses(int64_t i, int32_t g, int32_t L) {
    return g > L || (i % 5 == 0 && g > L / 4) || (i % 10 == 0 && g > L / 8) || (i % 50 == 0 && g > L / 40) ||
           (i % 100 == 0 && g > L / 80);
}

// ---- Screen grid ----

uint32_t FineGridColor(uint32_t k) { return MapBytes(k, 1.5); }
uint32_t MediumGridColor(uint32_t k) { return MapBytes(k, 3.0); }

// A grey has no hue to change, so its axis is red. Other colours have their channels rotated: pure
// red 0x0000FF gives blue 0xFF0000.
uint32_t AxisGridColor(uint32_t k) {
    const uint32_t r = k & 0xFF, g = (k >> 8) & 0xFF, b = (k >> 16) & 0xFF;
    if (r == g && g == b)
        return 0x0000FF;
    return g | (b << 8) | (r << 16);
}

// The colours are inverted because the grid is drawn with XorLine: over white, XOR with an
// inverted colour yields the colour itself. Created is set last, so after an exception the next
// DrawScreenGrid tries again.
void CreateScreenGridPens() {
    try {
        const uint32_t k = uint32_t(ScreenGridColor) & 0xFFFFFF;
        ScreenGridPens.Main = InvertColor(k);
        ScreenGridPens.Fine = InvertColor(FineGridColor(k));
        ScreenGridPens.Medium = InvertColor(MediumGridColor(k));
        ScreenGridPens.Axis = InvertColor(AxisGridColor(k));
        ScreenGridPens.Style = ScreenGridStyle;
        ScreenGridPens.Created = true;
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Grid.CreateScreenGridPens()"), QString::fromUtf8(e.what()));
    }
}

// The pens cache the colour and style settings, so a changed setting shows only once they are
// dropped and created anew.
void DeleteScreenGridPens() {
    try {
        ScreenGridPens = TScreenGridPens();
    } catch (const std::exception& e) {
        InternalErrorMessage(QStringLiteral("Grid.DeleteScreenGridPens()"), QString::fromUtf8(e.what()));
    }
}

// Distance between neighbouring lines in screen pixels for d in mm. Turning the grid does not
// alter it.
double ScreenGridSpacing(double d) { return d * 25600 * std::fabs(ZoomX); }

void DrawScreenGrid(const TKmd& kmd, Platform::TDeviceContext& dc, const LRect& visible, double devicePixelRatio) {
    ScreenGridLinesDrawn = 0;
    const TGridTerms t = ScreenGridTerms(kmd, false);
    if (t.D < MinGridDistance)
        return;
    // The symbol editor keeps its fifths and its axis where the fine lines stand too close.
    int64_t step = 1;
    // The step goes 1, 5, 25 until the lines stand far enough apart. At 5 the 0.2 mm grid shows
    // its 1 mm lines.
    if (t.SymbolEditor) {
        while (step < 25 && ScreenGridSpacing(t.D * double(step)) < MinScreenGridSpacing)
            step *= 5;
    } else if (ScreenGridSpacing(t.D) < MinScreenGridSpacing) {
        return;
    }
    if (!ScreenGridPens.Created)
        CreateScreenGridPens();
    const double left = visible.x1 / 256, right = visible.x2 / 256;
    const double bottom = visible.y1 / 256, top = visible.y2 / 256;
    // The top byte is set, unlike in a 24-bit colour, so the first call of pen reaches the device.
    // Later calls do so only when the colour changes.
    uint32_t selected = 0xFFFFFFFF;
    auto pen = [&](uint32_t colour) {
        if (colour == selected)
            return;
        dc.SetPen(ToQRgb(colour), 1, Platform::TPenShape::Round);
        dc.SetPenStyle(ScreenGridPens.Style);
        selected = colour;
    };
    if (!t.SymbolEditor)
        pen(ScreenGridPens.Main);
    auto line = [&](int64_t i, double x1, double y1, double x2, double y2) {
        if (t.SymbolEditor)
            pen(i == 0 ? ScreenGridPens.Axis : i % 5 == 0 ? ScreenGridPens.Medium : ScreenGridPens.Fine);
        // Screen points are scaled to device pixels here, each end rounded by itself.
        const auto device = [devicePixelRatio](QPoint p) {
            return devicePixelRatio == 1 ? p
                                         : QPoint(int(std::lround(p.x() * devicePixelRatio)),
                                                  int(std::lround(p.y() * devicePixelRatio)));
        };
        dc.XorLine(device(Zelk2ScreenPoint(TPoint{ToMap(x1), ToMap(y1)})),
                   device(Zelk2ScreenPoint(TPoint{ToMap(x2), ToMap(y2)})));
        ++ScreenGridLinesDrawn;
    };
    for (int64_t i = -t.N; i <= t.N; ++i) {
        // At a step of 25 even the fifths stand too close: the axis alone stays.
        if (i != 0 && (step == 25 || i % step != 0))
            continue;
        // Distance of line i from the origin in 0.01 mm, the unit of the edges above.
        const double v = t.D * double(i) * 100;
        const double x1 = BottomTopX(t, v, bottom), x2 = BottomTopX(t, v, top);
        if (BottomTopVisible(x1, x2, left, right))
            line(i, x1, bottom, x2, top);
        const double y1 = LeftRightY(t, v, left), y2 = LeftRightY(t, v, right);
        if (LeftRightVisible(y1, y2, bottom, top))
            line(i, left, y1, right, y2);
    }
    // Puts the pen style back so that later drawing does not inherit the grid's.
    dc.SetPenStyle(0);
}

// ---- Grid-coordinate rulers ----

std::vector<TRulerLabel> GridRulerLabels(const TKmd& kmd, bool horizontal, const LRect& visible,
                                         const std::function<int32_t(const QString&)>& textWidth,
                                         int32_t textHeight) {
    std::vector<TRulerLabel> labels;
    const TGridTerms t = ScreenGridTerms(kmd, true);
    if (t.D < MinGridDistance || !kmd.ScaleCs)
        return labels;
    const TScaleAndCooSystem& cs = *kmd.ScaleCs;
    // Labels need the gap along the ruler, not the one square to the lines: 100 pixels at 30
    // degrees become 115 along the edge.
    double g = t.D * 25600 * std::fabs(ZoomX);
    if (t.Rotated)
        g /= t.Steep ? std::fabs(S) : std::fabs(C);
    const int32_t gap = Calc::RoundToSmallInt(g);
    const double left = visible.x1 / 256, right = visible.x2 / 256;
    const double bottom = visible.y1 / 256, top = visible.y2 / 256;
    for (int64_t i = -t.N; i <= t.N; ++i) {
        const double v = t.D * double(i) * 100;
        if (horizontal) {
            const double x = BottomTopX(t, v, top);
            // Half-open range: a line exactly on the far edge gets no label.
            if (!(left <= x && x < right))
                continue;
            const QString value = LabelValue(cs, t, i, true);
            // Symbol editor labels end in "mm" and would not convert to a number, so they skip the
            // thousands format.
            const QString text = t.SymbolEditor ? value : IntToThousandsStr(value.toInt());
            const int32_t L = textWidth(text);
            if (!LabelPasses(i, gap, L))
                continue;
            const QPoint px = Zelk2ScreenPoint(TPoint{ToMap(x), ToMap(top)});
            labels.push_back(TRulerLabel{text, {QPoint(px.x() - L / 2, -1)}});
        } else {
            const double y = LeftRightY(t, v, left);
            if (!(bottom <= y && y < top))
                continue;
            const QString text = LabelValue(cs, t, i, false);
            // The vertical ruler stacks its characters, so the label's length is a height, and
            // each character gets a point of its own. With a text height of 14, four characters
            // sit at -10, 0, 10 and 20 pixels from the line.
            const int32_t n = int32_t(text.size()), step = textHeight - 4, L = n * step;
            if (!LabelPasses(i, gap, L))
                continue;
            const QPoint px = Zelk2ScreenPoint(TPoint{ToMap(left), ToMap(y)});
            TRulerLabel label{text, {}};
            for (int32_t k = 1; k <= n; ++k)
                label.At.push_back(QPoint(3, px.y() - L / 2 + step * k));
            labels.push_back(std::move(label));
        }
    }
    return labels;
}

// ---- Print grid ----

TPrintGridLayout PrintGridLayout(const TKmd& kmd, double outputScale) {
    TPrintGridLayout l;
    S = 0;
    C = 1;
    if (!kmd.ScaleCs || kmd.ScaleCs->MapScale <= 0)
        return l;
    const TScaleAndCooSystem& cs = *kmd.ScaleCs;
    // Without an output scale the map is taken to print at its own scale.
    const double R = outputScale > 0 ? outputScale : cs.MapScale;
    double spacing;
    if (cs.IsRealWorldCord) {
        SetRotation(cs.RealWorldAngle);
        l.D = cs.RealWorldGridDistance / cs.MapScale * 1000;
        spacing = l.D * 100 / (std::fabs(S) > std::fabs(C) ? std::fabs(S) : std::fabs(C));
    } else {
        l.D = cs.GridDistance;
        spacing = l.D * 100;
    }
    l.Spacing = int32_t(uint32_t(int32_t(Calc::RoundToSmallInt(spacing))) << 8);
    // Sizes follow R / MapScale: a map of 10000 put out at 5000 gets 45 here, which the twofold
    // enlargement brings back to the size of 90.
    l.FontSize = Calc::RoundToInt32(90 / cs.MapScale * R);
    // 9 points in 0.01 mm, then map units: at equal scales 318 * 256 = 81408.
    l.T = int32_t(uint32_t(Calc::RoundToInt32(9 / cs.MapScale * R / 72 * 2540)) << 8);
    // Masking the low byte keeps the band a whole number of 0.01 mm, so dividing it by 256 loses
    // nothing.
    l.Band = Calc::RoundToInt32(l.T * 1.3) & -256;
    return l;
}

int32_t PrintGridColorNumber() { return PrintGridColorNumberHook ? PrintGridColorNumberHook() : 0; }

void DrawPrintGrid() {
    using namespace GraphSys;
    TKmd* kmd = CurrentKmd;
    if (!MapIsOpen || !kmd || !kmd->ScaleCs)
        return;
    const TScaleAndCooSystem& cs = *kmd->ScaleCs;
    const TPrintGridLayout l = PrintGridLayout(*kmd, OutputScale);
    if (l.D < MinGridDistance)
        return;
    TGridTerms t;
    t.D = l.D;
    t.Rotated = cs.IsRealWorldCord && cs.RealWorldAngle != 0;
    // Relies on the S and C that PrintGridLayout has just set.
    t.Steep = std::fabs(S) > std::fabs(C);
    t.N = LineCount(t.D);
    // The search does not stop at a match, so the last entry with the wanted number decides. If
    // none matches, CurColor stays as it was.
    if (::ColorOutputMode == 0) {
        const int32_t wanted = PrintGridColorNumber();
        int32_t number;
        TCmyk cmyk;
        for (int position = 0; position < kmd->ColorList.Count() && kmd->GetColorInfo(position, number, cmyk); ++position) {
            if (number != wanted)
                continue;
            if (OutputDevice == odPostScript)
                GraphWriteLn(QStringLiteral("%1 %2 %3 %4 cmyk")
                                 .arg(cmyk.cyan)
                                 .arg(cmyk.magenta)
                                 .arg(cmyk.yellow)
                                 .arg(cmyk.black));
            CurColor = cmyk;
        }
    }
    SetGraphFont(QStringLiteral("Arial"), l.FontSize, 0, false);
    UpdateGlyphFont(true);
    UpdateGlyphFont(false);
    // Read after the font is set up. Label lengths count every character as one digit wide.
    const int32_t o = DigitWidth;
    const int32_t B = l.Band, T = l.T;
    const LRect& r = WindowRect;
    // Map units for the lines and labels, 0.01 mm for the line formulas.
    const double right = r.x2 / 256, bottom = r.y1 / 256;
    // The lines stop short of the left and top edges by the band, which holds the labels. The
    // 64-bit sums cannot overflow near the coordinate limits.
    const double bandLeft = (int64_t(r.x1) + B) / 256, bandTop = (int64_t(r.y2) - B) / 256;
    // Centres the text on the given point, along y when upward, otherwise along x. Only entries of
    // GlyphKind advance k, so the others leave no gap.
    auto label = [&](const QString& text, int64_t x, int64_t y, int32_t angle, bool upward) {
        const int32_t L = int32_t(text.size()) * o;
        PrepareString(text);
        int32_t k = 0;
        for (int32_t j = 0; j < PreparedCount; ++j) {
            if (CharKinds[size_t(j)] != GlyphKind)
                continue;
            const int64_t along = -L / 2 + int64_t(o) * k++;
            if (upward)
                DrawGlyph(int32_t(x), int32_t(y + along), angle, GlyphIndices[size_t(j)]);
            else
                DrawGlyph(int32_t(x + along), int32_t(y), angle, GlyphIndices[size_t(j)]);
        }
    };
    for (int64_t i = -t.N; i <= t.N; ++i) {
        // Checked once per index, so an abort leaves the lines already written in place.
        if (UserAbort)
            return;
        const double v = t.D * double(i) * 100;
        const double x1 = BottomTopX(t, v, bottom), x2 = BottomTopX(t, v, bandTop);
        if (BottomTopVisible(x1, x2, bandLeft, right)) {
            PathClear();
            PathMoveToXY(ToMap(x1), ToMap(bottom));
            PathLineToXY(ToMap(x2), ToMap(bandTop));
            DrawPath(3, 0);
            const QString text = LabelValue(cs, t, i, true);
            if (LabelPasses(i, l.Spacing, int32_t(text.size()) * o))
                label(text, ToMap(x2), int64_t(r.y2) - T, 0, false);
        }
        const double y1 = LeftRightY(t, v, bandLeft), y2 = LeftRightY(t, v, right);
        if (LeftRightVisible(y1, y2, bottom, bandTop)) {
            PathClear();
            PathMoveToXY(ToMap(bandLeft), ToMap(y1));
            PathLineToXY(ToMap(right), ToMap(y2));
            DrawPath(3, 0);
            const QString text = LabelValue(cs, t, i, false);
            if (LabelPasses(i, l.Spacing, int32_t(text.size()) * o))
                label(text, int64_t(r.x1) + T, ToMap(y1), 900, true);
        }
    }
}

}
