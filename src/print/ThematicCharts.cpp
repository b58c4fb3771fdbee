// ThematicCharts.cpp — chart shapes from the values and sizes a thematic map
// wrote into each chart object's string.
#include "print/ThematicCharts.h"

#include <cmath>

#include "geometry/Calc.h"
#include "print/ThematicMap.h"
#include "render/GraphSys.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"

using namespace GraphSys;

namespace ThematicCharts {

namespace {

int32_t Round(double v) { return Calc::RoundToInt32(v); }

// Fails for an index outside the list and for text that is not a whole number, such as "-", an
// empty entry or "12.5". An index outside the list leaves value untouched, so callers must test
// the result first.
bool IntAt(const QStringList& list, int32_t i, int32_t& value) {
    if (i < 0 || i >= list.size())
        return false;
    bool ok = false;
    value = list[i].trimmed().toInt(&ok);
    return ok;
}

bool NumberAt(const QStringList& list, int32_t i, double& value) {
    return i >= 0 && i < list.size() && TryTextToFloat(list[i].trimmed(), value);
}

int32_t IntOr(const QStringList& list, int32_t i, int32_t def) {
    int32_t v;
    return IntAt(list, i, v) ? v : def;
}

// One chart being drawn.
struct TChart {
    TChart(const TThemeVisualizationProperties& p, int32_t part, int32_t valueIndex)
        : P(p), Part(part), ValueIndex(valueIndex) {}
    // Held by reference, so the style must outlive the chart; DrawThematicChart passes the map's
    // style or a static default.
    const TThemeVisualizationProperties& P;
    int32_t Part, ValueIndex;
    int32_t Type = 0, Kind = 0, Groups = 1, Valid = 0, Sample = 0;
    QString DText;
    // Lists split from the object string, with entries matched by index. U holds sector angles in
    // 0.01 degree for pies, but radii for roses and heights for grouped bars. V holds percentages
    // that scale pen widths and group distances.
    QStringList C, Values, Sizes, U, V;
    TPoint Centre;
    int32_t Angle = 0;   // 0.1 degree

    bool Gdi() const { return IsGdiDevice(OutputDevice); }
    // A GDI device gets fills and outlines in one call. Other devices are drawn in passes: Part 0
    // fills the shapes of one ValueIndex, Part 1 draws the outlines.
    bool FillOf(int32_t i) const { return Gdi() || (Part == 0 && i == ValueIndex); }
    bool Outline() const { return Gdi() || Part == 1; }
    // As many "-" in the whole d text as there are groups: every entry is "-".
    bool AllNoData() const { return DText.count(QLatin1Char('-')) == Groups; }
    // An index without a colour in the style falls back to full black.
    TCmyk Fill(int32_t i) const {
        return ThematicCmyk(i >= 0 && i < P.FillColor.size() ? P.FillColor[i] : QStringLiteral("0 0 0 100"));
    }
    TCmyk Stroke() const { return ThematicCmyk(P.StrokeColor); }
    // Map points carry flags in their low byte: offsets are whole map positions.
    TPoint Offset(double dx, double dy) const {
        return TPoint{Round(Centre.x + dx) & CoordinateMask, Round(Centre.y + dy) & CoordinateMask};
    }
    TCmyk ValueColor(int32_t i) const;
};

// An entry that is not a number takes the no-data colour, whatever Valid says. Types 8, 9 and 10
// choose the zero colour by the entry's own value, the other types by Valid.
TCmyk TChart::ValueColor(int32_t i) const {
    double value = 0;
    if (!NumberAt(Values, i, value))
        return ThematicCmyk(P.NoDataFillColor);
    if (Type == 8 || Type == 9 || Type == 10)
        return value != 0 ? Fill(i) : ThematicCmyk(P.ZeroValueFillColor);
    return Valid < 1 ? ThematicCmyk(P.ZeroValueFillColor) : Fill(i);
}

// Builds the path again for each use: fills and outlines both consume it.
template <typename PathF>
void FillThen(bool fill, const TCmyk& colour, PathF path, bool smallArea) {
    if (!fill)
        return;
    CurColor = colour;
    path();
    if (smallArea)
        FillSmallArea();
    else
        FillPath(false);
}

template <typename PathF>
void OutlineWith(const TChart& c, int32_t width, int32_t style, PathF path) {
    if (!c.Outline())
        return;
    CurColor = c.Stroke();
    path();
    DrawPath(width, style);
}

// Drawn through OutlineWith, so on devices that work in passes the triangle appears with the
// outlines and not once for each value.
void NoDataTriangle(const TChart& c, const TPoint& at, int32_t width) {
    OutlineWith(c, width, 1, [&] {
        PathClear();
        PathTriangle(at, 15360);
    });
}

void NoDataTriangleIfShown(const TChart& c, const TPoint& at, int32_t width) {
    if (c.P.ShowNoData)
        NoDataTriangle(c, at, width);
}

void Line(const TPoint& a, const TPoint& b) {
    PathClear();
    PathMoveTo(a);
    PathLineTo(b);
}

void ChartBaseline(const TChart& c) {
    if (c.Kind != 1)
        return;
    // Half the length of the line: half the bars plus 0.15 of a bar sticking out at each end. Four
    // entries of width 100 give 2.15 * 100 * 256 = 55040 map units.
    const double h = (c.C.size() / 2.0 + 0.15) * c.P.BarWidth * 256;
    OutlineWith(c, c.P.StrokeMinWidth, 1, [&] { Line(c.Offset(-h, 0), c.Offset(h, 0)); });
}

void PieBaseline(const TChart& c, int32_t groups, int32_t r) {
    if (c.Kind != 1)
        return;
    const double rr = double(r) * 256;
    if (groups == 2) {
        OutlineWith(c, c.P.StrokeMinWidth, 1, [&] { Line(c.Offset(0, -rr), c.Offset(0, rr)); });
        return;
    }
    // Spokes run along the borders between groups, clockwise from straight up. Three groups give
    // -30, -150 and -270 degrees, the last being straight up again. Two groups need just the one
    // vertical line above.
    for (int32_t k = 1; k <= groups; ++k) {
        const double a = (9000 - k * (36000 / groups)) * M_PI / 18000;
        OutlineWith(c, c.P.StrokeMinWidth, 1, [&] { Line(c.Centre, c.Offset(rr * std::cos(a), rr * std::sin(a))); });
    }
}

// Starts from MinSize, so an empty or unreadable list still gives a usable baseline length.
int32_t MaxListValue(const TChart& c, const QStringList& list) {
    int32_t best = c.P.MinSize;
    for (int32_t i = 0; i < list.size(); ++i) {
        int32_t v;
        if (IntAt(list, i, v))
            best = std::max(best, v);
    }
    return best;
}

// The first largest integer entry of a..b; -1 when there is none.
int32_t IndexOfMaxValue(const QStringList& list, int32_t a, int32_t b) {
    int32_t best = -1, bestValue = 0;
    for (int32_t i = a; i <= b; ++i) {
        int32_t v;
        if (IntAt(list, i, v) && (best < 0 || v > bestValue)) {
            best = i;
            bestValue = v;
        }
    }
    return best;
}

// Zeros are passed over because MergeSmallSectors writes 0 into the entries it has merged away;
// counting them would keep it from ever reaching the next small sector.
int32_t IndexOfMinPositiveValue(const QStringList& list, int32_t a, int32_t b) {
    int32_t best = -1, bestValue = 0;
    for (int32_t i = a; i <= b; ++i) {
        int32_t v;
        if (IntAt(list, i, v) && v > 0 && (best < 0 || v < bestValue)) {
            best = i;
            bestValue = v;
        }
    }
    return best;
}

bool HasNonZeroValue(const QStringList& list, int32_t a, int32_t b) {
    for (int32_t i = a; i <= b; ++i) {
        int32_t v;
        if (IntAt(list, i, v) && v != 0)
            return true;
    }
    return false;
}

// A sector of radius r (0.01 mm) about centre from angle a1 to a2 (0.01
// degree, either order); a whole circle has no centre point.
void SectorPath(const TPoint& centre, int32_t r, int32_t a1, int32_t a2, bool whole) {
    // Groups that run clockwise pass an end angle below the start, so the two are put in rising
    // order here.
    PathArc(centre, r, std::min(a1, a2), std::max(a1, a2), !whole);
}

void SectorShape(const TChart& c, int32_t i, const TCmyk& colour, const std::function<void()>& path) {
    FillThen(c.FillOf(i), colour, path, true);
    OutlineWith(c, c.P.StrokeMinWidth, 1, path);
}

void ChartOutline(const TChart& c, const std::function<void()>& path) {
    OutlineWith(c, ChartStrokeWidth(c.P, c.V, 0), 1, path);
}

// PathCircle takes a diameter, hence twice the radius.
void CirclePath(const TPoint& centre, int32_t r) {
    PathClear();
    PathMoveTo(centre);
    PathCircle(2 * r);
}

// ---- Bars, squares, circles ----

void BarsAndSquares(TChart& c) {
    const int32_t n = int32_t(c.Sizes.size());
    int64_t sum = 0;
    for (int32_t i = 0; i < n; ++i)
        sum += IntOr(c.Sizes, i, 0);
    const bool bars = c.Type == 8 || c.Type == 19;
    bool missing = false;
    for (int32_t i = 0; i < n; ++i) {
        int32_t S;
        // An entry without a readable size draws nothing but keeps its place, since positions come
        // from the index.
        if (!IntAt(c.Sizes, i, S))
            continue;
        std::function<void()> path;
        TPoint at;
        if (bars) {
            // The row is centred on the chart point. Three bars of width 100 with distance 20
            // stand at -30720, 0 and 30720 map units.
            at = c.Offset(Round((i - (n - 1) / 2.0) * (c.P.BarWidth + c.P.DistBetweenShapes) * 256), 0);
            // The minimum size applies to the length and keeps the sign: with MinSize 10, a size
            // of -3 becomes -10.
            const int32_t height = S >= 0 ? std::max(S, c.P.MinSize) : -std::max(-S, c.P.MinSize);
            path = [at, height, &c] {
                PathClear();
                PathRectangleOnBase(at, c.P.BarWidth * 256, height * 256);
            };
        } else {
            // Squares differ in width, so the step is the average size plus the distance: sizes
            // 100, 200 and 300 with distance 20 step by 220.
            at = c.Offset(Round((i - (n - 1) / 2.0) * (double(sum) / std::max(n, 1) + c.P.DistBetweenShapes) * 256), 0);
            const int32_t side = std::max(S, c.P.MinSize);
            path = [at, side] {
                PathClear();
                PathSquare(at, side * 256);
            };
        }
        double value = 0;
        const bool number = NumberAt(c.Values, i, value);
        // A missing value gets the triangle only while Valid is below 1. From 1 on, the shape is
        // drawn from its size and takes the no-data colour.
        if (!number && c.Valid < 1) {
            missing = true;
            NoDataTriangleIfShown(c, at, ChartStrokeWidth(c.P, c.V, i));
            continue;
        }
        // A zero value with Valid below 1 is left unfilled and shows as an outline.
        if (c.Kind == 1 && (value != 0 || c.Valid >= 1) && c.FillOf(i)) {
            CurColor = c.ValueColor(i);
            path();
            FillPath(false);
            if (c.Gdi()) {
                path();
                DrawPathRectangle();
            }
        }
        OutlineWith(c, ChartStrokeWidth(c.P, c.V, i), 1, path);
    }
    // One missing value is enough to drop the baseline of the whole chart, and squares have none.
    if (c.Kind == 1 && !missing && c.P.ShowBaseline && bars)
        ChartBaseline(c);
}

void ProportionalCircles(TChart& c) {
    const int32_t n = int32_t(c.Sizes.size());
    int64_t sum = 0;
    for (int32_t i = 0; i < n; ++i)
        sum += IntOr(c.Sizes, i, 0);
    for (int32_t i = 0; i < n; ++i) {
        int32_t S;
        if (!IntAt(c.Sizes, i, S))
            continue;
        // Sizes are radii here, so the step between centres is twice their average plus the
        // distance: radii 100, 200 and 300 step by 400 plus the distance.
        const TPoint at =
            c.Offset(Round((i - (n - 1) / 2.0) * (2.0 * double(sum) / std::max(n, 1) + c.P.DistBetweenShapes) * 256), 0);
        double value = 0;
        // Kind 4 tests the first value for each circle, however many sizes there are.
        const bool number = NumberAt(c.Values, c.Kind == 4 ? 0 : i, value);
        if (!number && c.Valid < 1) {
            NoDataTriangleIfShown(c, at, ChartStrokeWidth(c.P, c.V, i));
            continue;
        }
        const bool positive = value > 0 || c.Valid >= 1;
        // Outside GDI the circles are filled together in the pass for ValueIndex 0, unlike bars
        // and squares, which take one pass per index.
        if (c.Kind == 1 && positive && (c.Gdi() || (c.Part == 0 && c.ValueIndex == 0))) {
            CurColor = c.ValueColor(i);
            PathClear();
            PathMoveTo(at);
            DrawDot(std::max(2 * S, c.P.MinSize));
        }
        if (c.Outline()) {
            CurColor = c.Stroke();
            PathClear();
            PathMoveTo(at);
            // Without a positive value the outline shrinks to the minimum radius.
            DrawCircle(ChartStrokeWidth(c.P, c.V, i), positive ? 2 * S : 2 * c.P.MinSize);
        }
    }
}

// ---- Pies ----

// Group k's centre, start angle and direction (+1 counter-clockwise).
struct TGroup {
    TPoint Centre;
    // Angles are in 0.01 degree, counter-clockwise from the right, so 9000 is straight up.
    int32_t Start = 9000;
    int32_t Direction = -1;
};

TGroup GroupOf(const TChart& c, int32_t k) {
    TGroup g;
    const int32_t n = c.Groups;
    if (n <= 1) {
        g.Centre = c.Centre;
        return g;
    }
    // The angle to the middle of the group's share, clockwise from straight up. With four groups,
    // group 0 lies at 45 degrees and group 1 at 135. With two, the mirrored x puts group 0 on the
    // left, which is why it runs counter-clockwise from the top and group 1 clockwise.
    const double a = M_PI / n + k * 2 * M_PI / n;
    const double half = ChartGroupDistance(c.P, c.V) / 2.0 * 256;
    // Clockwise from straight up; two groups mirror their x side.
    const double x = (n == 2 ? -1 : 1) * std::sin(a) * half, y = std::cos(a) * half;
    g.Centre = c.Offset(x, y);
    if (n == 2) {
        g.Start = 9000;
        g.Direction = k == 0 ? 1 : -1;
    } else {
        g.Start = 9000 - k * (36000 / n);
    }
    return g;
}

void PieGroup(TChart& c, int32_t k, int32_t r, int32_t a, int32_t b, int32_t share) {
    const TGroup g = GroupOf(c, k);
    // A pie too small to divide becomes one sector over the group's whole share, in the colour of
    // its largest value.
    if (r < c.P.ThresholdSubdivideChart) {
        const int32_t big = IndexOfMaxValue(c.U, a, b);
        const int32_t i = big < 0 ? 0 : big - a;
        const bool whole = c.Groups <= 1;
        SectorShape(c, i, c.Fill(i), [&] { SectorPath(g.Centre, r, g.Start, g.Start + g.Direction * share, whole); });
    } else {
        // Rewrites this group's part of U. That is harmless to later passes, because
        // DrawThematicChart reads the lists anew from the object string on each call.
        MergeSmallSectors(c.U, a, b, c.Groups, r, c.P.ThresholdDrawSingleValue);
        int32_t angle = g.Start;
        for (int32_t e = a; e <= b; ++e) {
            int32_t v;
            if (!IntAt(c.U, e, v) || v <= 0)
                continue;
            // The index restarts in each group, so equal positions share a colour and are filled
            // in the same pass.
            const int32_t i = e - a;
            const bool whole = Round(v / 100.0) == 360 / std::max(c.Groups, 1);
            const int32_t from = angle, to = angle + g.Direction * v;
            SectorShape(c, i, c.Fill(i), [&] { SectorPath(g.Centre, r, from, to, whole); });
            // The next sector starts exactly where this one ended, so neighbours share an edge;
            // skipped entries do not move the angle.
            angle = to;
        }
    }
}

void Pies(TChart& c) {
    const int32_t g = std::max(1, c.Groups);
    if (c.Kind == 4) {
        if (g == 1) {
            ProportionalCircles(c);
            return;
        }
        if (c.DText.trimmed() == QLatin1String("-")) {
            NoDataTriangleIfShown(c, c.Centre, c.P.StrokeMinWidth);
            return;
        }
        const int32_t share = 36000 / g;
        // Sample 13 shows one sector for each group at its place. Other samples show a single
        // sector at the chart centre, counter-clockwise from the top: with three groups, from 9000
        // to 21000.
        if (c.Sample == 13) {
            const int32_t r = IntOr(c.Sizes, 0, 100);
            for (int32_t k = 0; k < g; ++k) {
                const TGroup gr = GroupOf(c, k);
                ChartOutline(c, [&] { SectorPath(gr.Centre, r, gr.Start, gr.Start + gr.Direction * share, false); });
            }
        } else {
            const int32_t r = IntOr(c.Sizes, 0, 1);
            ChartOutline(c, [&] { SectorPath(c.Centre, r, 9000, 9000 + share, false); });
        }
        if (!c.AllNoData() && c.P.ShowBaseline)
            PieBaseline(c, g, MaxListValue(c, c.Sizes));
        return;
    }
    if (c.AllNoData()) {
        NoDataTriangleIfShown(c, c.Centre, c.P.StrokeMinWidth);
        return;
    }
    if (g == 1) {
        int32_t r;
        if (!IntAt(c.Sizes, 0, r))
            return;
        // When U has nothing but zeros or unreadable entries, no sectors are drawn and the circle
        // alone remains.
        if (HasNonZeroValue(c.U, 0, int32_t(c.U.size()) - 1))
            PieGroup(c, 0, r, 0, int32_t(c.U.size()) - 1, 36000);
        ChartOutline(c, [&] { CirclePath(c.Centre, r); });
        return;
    }
    // U holds the groups one after another: six entries in two groups give length 3, and group 1
    // takes entries 3 to 5.
    const int32_t length = int32_t(c.U.size()) / g;
    const int32_t share = Round(36000.0 / g);
    for (int32_t k = 0; k < g; ++k) {
        int32_t r;
        const int32_t a = k * length, b = a + length - 1;
        if (!IntAt(c.Sizes, k, r) || length < 1 || !HasNonZeroValue(c.U, a, b))
            continue;
        PieGroup(c, k, r, a, b, share);
        const TGroup gr = GroupOf(c, k);
        // The group's outline follows its sectors, so that it lies on top of them.
        ChartOutline(c, [&] { SectorPath(gr.Centre, r, gr.Start, gr.Start + gr.Direction * share, false); });
    }
    if (c.P.ShowBaseline)
        PieBaseline(c, g, MaxListValue(c, c.Sizes));
}

// ---- Roses ----

void ValueShape(const TChart& c, double value, int32_t i, const TCmyk& colour, const std::function<void()>& path) {
    // The zero rule matters for kind 4, where the size is passed as the value; the loop over U in
    // Roses has already skipped values of 0 or less. Kind 4 is never filled here.
    if (value == 0 && !c.P.ShowZeroValue)
        return;
    if (value > 0 && c.Kind == 1)
        FillThen(c.FillOf(i), colour, path, true);
    OutlineWith(c, ChartStrokeWidth(c.P, c.V, 0), 1, path);
}

void Roses(TChart& c) {
    const int32_t g = std::max(1, c.Groups);
    if (c.Kind == 4) {
        int32_t r;
        if (c.DText.trimmed() != QLatin1String("-") && IntAt(c.Sizes, 0, r)) {
            if (g > 1 && c.Sample == 13) {
                const int32_t share = Round(36000.0 / g);
                for (int32_t k = 0; k < g; ++k) {
                    const TGroup gr = GroupOf(c, k);
                    ValueShape(c, r, k, c.Fill(k), [&] {
                        SectorPath(gr.Centre, r, gr.Start, gr.Start + gr.Direction * share, false);
                    });
                }
                if (c.P.ShowBaseline && !c.AllNoData())
                    PieBaseline(c, g, MaxListValue(c, c.U));
            } else {
                // One sector as wide as a single entry of C: eight entries give 4500, drawn from
                // 9000 to 13500.
                const int32_t span = 36000 / std::max<int32_t>(1, int32_t(c.C.size()));
                ValueShape(c, r, 0, c.Fill(0), [&] { SectorPath(c.Centre, r, 9000, 9000 + span, false); });
            }
        } else if (c.DText.trimmed() == QLatin1String("-") && (g == 1 || c.P.ShowNoData)) {
            NoDataTriangle(c, c.Centre, c.P.StrokeMinWidth);
        }
        return;
    }
    const int32_t count = int32_t(c.U.size());
    if (count < 1)
        return;
    // Rose sectors have equal angles and show the value as the radius. The circle is divided by
    // the count over all groups: twelve values give 3000 each, so with three groups the four
    // sectors of one fill its 12000.
    const int32_t sector = Round(36000.0 / count);
    const int32_t length = count / g;
    for (int32_t k = 0; k < g; ++k) {
        const TGroup gr = GroupOf(c, k);
        for (int32_t j = 0; j < length; ++j) {
            int32_t v;
            if (!IntAt(c.U, k * length + j, v) || v <= 0)
                continue;
            const int32_t r = std::max(v, c.P.MinSize);
            const int32_t from = gr.Start + gr.Direction * j * sector, to = from + gr.Direction * sector;
            // A position without a colour in the style takes InvalidSymbolColor here, not the
            // black that Fill would give.
            const TCmyk colour = j < c.P.FillColor.size() ? c.Fill(j) : InvalidSymbolColor;
            ValueShape(c, v, j, colour, [&] {
                SectorPath(gr.Centre, r, from, to, false);
                // Turning about the chart's centre, not the group's, keeps the groups together. It
                // belongs inside the path function because each use builds the path anew.
                RotatePath(c.Centre.x, c.Centre.y, c.Angle);
            });
        }
    }
    if (g > 1 && c.P.ShowBaseline)
        PieBaseline(c, g, MaxListValue(c, c.U));
}

// ---- Bar charts of groups ----

void BarShape(const TChart& c, int32_t value, int32_t i, const std::function<void()>& path) {
    // A value of 0 is not filled, though its outline is still drawn at the minimum height.
    if (value != 0 && c.FillOf(i)) {
        CurColor = c.Fill(i);
        path();
        FillPath(false);
        if (c.Gdi()) {
            path();
            DrawPathRectangle();
        }
    }
    OutlineWith(c, ChartStrokeWidth(c.P, c.V, 0), 1, path);
}

void GroupedBars(TChart& c) {
    const int32_t g = std::max(1, c.Groups);
    const double bw = double(c.P.BarWidth) * 256;
    if (c.Kind == 4) {
        const bool noData = c.DText.trimmed() == QLatin1String("-");
        const int32_t width = (c.P.StrokeMaxWidth + c.P.StrokeMinWidth) / 2;
        auto bar = [&](const TPoint& at, int32_t height) {
            OutlineWith(c, width, 1, [&] {
                PathClear();
                PathRectangleOnBase(at, c.P.BarWidth * 256, height * 256);
            });
        };
        if (g == 1 || c.Sample == 3 || c.Sample == 5) {
            bar(c.Centre, IntOr(c.Sizes, 0, 100));
        } else if (c.Sample == 13) {
            int32_t H;
            // An unreadable height leaves just the triangle; returning here keeps the one at the
            // end from being drawn as well.
            if (!IntAt(c.Sizes, 0, H)) {
                NoDataTriangle(c, c.Centre, c.P.StrokeMinWidth);
                return;
            }
            const int32_t per = int32_t(c.C.size()) / g;
            for (int32_t k = 0; k < g; ++k)
                for (int32_t j = 0; j < per; ++j) {
                    const int32_t n = k * per + j;
                    // Bars touch within a group, and the group distance is added between groups.
                    // Two groups of two bars, with width and distance 100, stand at -51200,
                    // -25600, 25600 and 51200.
                    const double dx = (n - (g * per - 1) / 2.0) * bw + (k - (g - 1) / 2.0) * ChartGroupDistance(c.P, c.V) * 256;
                    // Every second bar is drawn at three quarters of the height: 200 and 150 for H
                    // = 200.
                    bar(c.Offset(Round(dx), 0), j % 2 ? Round(0.75 * H) : H);
                }
            if (c.P.ShowBaseline && !c.AllNoData())
                ChartBaseline(c);
        }
        if (noData)
            NoDataTriangle(c, c.Centre, c.P.StrokeMinWidth);
        return;
    }
    const int32_t count = int32_t(c.U.size());
    // At least 1, since the loop divides by it even when there are fewer values than groups.
    const int32_t length = std::max(1, count / g);
    for (int32_t k = 0; k < count; ++k) {
        int32_t v;
        if (!IntAt(c.U, k, v))
            continue;
        const int32_t group = k / length;
        double dx = Round((k - (count - 1) / 2.0) * bw);
        if (g > 1)
            dx += Round((group - (g - 1) / 2.0) * ChartGroupDistance(c.P, c.V) * 256);
        // Zero takes the minimum height, and a negative value keeps its sign: with MinSize 10, -4
        // becomes -10.
        const int32_t height = v > 0 ? std::max(v, c.P.MinSize) : v < 0 ? -std::max(-v, c.P.MinSize) : c.P.MinSize;
        const TPoint at = c.Offset(dx, 0);
        BarShape(c, v, k % length, [&] {
            PathClear();
            PathRectangleOnBase(at, c.P.BarWidth * 256, height * 256);
            RotatePath(c.Centre.x, c.Centre.y, c.Angle);
        });
    }
    if (c.P.ShowBaseline && !c.AllNoData())
        ChartBaseline(c);
}

}

// Splitting an empty text would give one empty entry, so it is caught first. Empty entries between
// bars are kept, which holds the indices of the lists in step.
QStringList ListOf(const QString& text) {
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('|'));
}

// Twice the radius times the sine of half the angle, given in 0.01 degree: r = 1000 and 6000 (60
// degrees) give 1000.
int32_t SectorChordLength(int32_t r, int32_t angle) {
    return Round(2.0 * r * std::sin(angle * M_PI / 36000.0));
}

void MergeSmallSectors(QStringList& list, int32_t a, int32_t b, int32_t groups, int32_t r, int32_t Threshold) {
    const int32_t whole = 36000 / std::max(1, groups);
    for (;;) {
        const int32_t e = IndexOfMinPositiveValue(list, a, b);
        // Stops when no positive entry is left, or when the smallest is also the largest, so the
        // last sector is never merged away.
        if (e < 0 || e == IndexOfMaxValue(list, a, b))
            return;
        int32_t d;
        IntAt(list, e, d);
        // The second test keeps the division below from dividing by zero.
        if (SectorChordLength(r, d) >= Threshold || whole - d == 0)
            return;
        list[e] = QStringLiteral("0");
        for (int32_t i = a; i <= b; ++i) {
            int32_t v;
            // Shares the removed angle among larger entries in proportion to their size. With one
            // group, r = 500 and Threshold 50, the list 500, 11500, 24000 has a chord of 44 for
            // the first entry; it becomes 0, 11662, 24338, which still adds up to 36000.
            if (IntAt(list, i, v) && v > d)
                list[i] = QString::number(Round(v + double(d) * v / (whole - d)));
        }
    }
}

int32_t ChartStrokeWidth(const TThemeVisualizationProperties& p, const QStringList& v, int32_t i) {
    if (!p.DecreaseStroke)
        return p.StrokeMaxWidth;
    double share = 0;
    if (!NumberAt(v, i, share))
        return p.StrokeMinWidth;
    // The entry is a percentage of the maximum width, held up by the minimum: with a maximum of 40
    // and a minimum of 10, 50 gives 20 and 5 gives 10. An unreadable entry gets the minimum.
    return std::max(p.StrokeMinWidth, Round(share * p.StrokeMaxWidth / 100));
}

// Works like the pen width, but takes its percentage from the first entry, so one distance holds
// for the whole chart.
int32_t ChartGroupDistance(const TThemeVisualizationProperties& p, const QStringList& v) {
    if (!p.DecreaseDistBetweenGroups)
        return p.DistMaxBetweenGroups;
    double share = 0;
    if (!NumberAt(v, 0, share))
        return p.DistMinBetweenGroups;
    return std::max(p.DistMinBetweenGroups, Round(share * p.DistMaxBetweenGroups / 100));
}

// An upper bound, in map units, for how far a pie chart's drawing extends from its centre. For
// other types it returns false and leaves Reach as it was.
bool PieReach(const QString& os, const TThemeVisualizationProperties& p, double& Reach) {
    const int32_t type = GetIntField(os, QLatin1Char('t'), 0);
    if (type != 34 && type != 54)
        return false;
    const QStringList sizes = ListOf(GetStrField(os, QLatin1Char('s'))), v = ListOf(GetStrField(os, QLatin1Char('v')));
    // Radii (0.01 mm): the largest size, the defaults and the minimum.
    double r = std::max({100, p.MinSize, 1});
    for (int32_t i = 0; i < sizes.size(); ++i) {
        int32_t s;
        if (IntAt(sizes, i, s))
            r = std::max(r, std::fabs(double(s)));
    }
    double stroke = std::max(std::abs(p.StrokeMaxWidth), std::abs(p.StrokeMinWidth));
    // Goes one past the end on purpose: that index takes the path for an unreadable entry, and an
    // empty list is still tested once.
    for (int32_t i = 0; i <= v.size(); ++i)
        stroke = std::max(stroke, std::fabs(double(ChartStrokeWidth(p, v, i))));
    const double groups = GetIntField(os, QLatin1Char('g'), 1) > 1 ? std::fabs(double(ChartGroupDistance(p, v))) / 2 : 0;
    // Arc control points lie outside the arc (a tenth of the radius at most),
    // pens are drawn up to 150 %, the no-data triangle's corners at 17,737.
    Reach = (1.5 * r + groups + 1.5 * stroke) * 256 + 18000;
    return true;
}

void DrawThematicChart(TRenderDocument& D, int32_t Part, int32_t ValueIndex) {
    const QString& os = CurObject.ObjectString;
    if (os.isEmpty() || CurObject.nItem < 1)
        return;
    const TThematicMap* tm = D.ThematicMap();
    // Static because the chart keeps a reference to it; it serves when the document has no
    // thematic map.
    static const TThemeVisualizationProperties none;
    TChart c(tm ? tm->Style : none, Part, ValueIndex);
    c.Type = GetIntField(os, QLatin1Char('t'), 0);
    c.Kind = GetIntField(os, QLatin1Char('b'), 0);
    // At least 1, since the drawing functions divide by the number of groups.
    c.Groups = std::max(1, GetIntField(os, QLatin1Char('g'), 1));
    c.Valid = GetIntField(os, QLatin1Char('e'), 0);
    c.Sample = GetIntField(os, QLatin1Char('h'), 0);
    c.DText = GetStrField(os, QLatin1Char('d'));
    c.C = ListOf(GetStrField(os, QLatin1Char('c')));
    c.Values = ListOf(c.DText);
    c.Sizes = ListOf(GetStrField(os, QLatin1Char('s')));
    c.U = ListOf(GetStrField(os, QLatin1Char('u')));
    c.V = ListOf(GetStrField(os, QLatin1Char('v')));
    c.Centre = TPoint{CurObject.Poly[0].x & CoordinateMask, CurObject.Poly[0].y & CoordinateMask};
    // The reduced angle is written back into the shared CurObject. It is in 0.1 degree, so 3600 is
    // a full turn, and a negative angle stays negative.
    CurObject.Ang = int16_t(CurObject.Ang % 3600);
    c.Angle = c.Kind == 1 ? CurObject.Ang : 0;
    switch (c.Type) {
    case 8: case 19: case 10: case 21: BarsAndSquares(c); break;
    case 9: case 20: ProportionalCircles(c); break;
    case 34: case 54: Pies(c); break;
    case 36: case 55: Roses(c); break;
    case 45: case 46: case 56: GroupedBars(c); break;
    default: break;   // no chart of a known type
    }
}

}
