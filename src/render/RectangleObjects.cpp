// RectangleObjects.cpp — frames, grids and cell numbers of rectangle objects.
#include "render/RectangleObjects.h"

#include <algorithm>
#include <cmath>

#include "document/ObjectLayout.h"
#include "geometry/Calc.h"
#include "render/GlyphText.h"
#include "render/GraphSys.h"
#include "render/LineObjects.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"
#include "render/TextObjects.h"
#include "symbols/Config.h"

using namespace GraphSys;

namespace {

// Draws the current rectangle object as a path and lends the document side the same outline
// calculation. The order is fixed: a usable symbol record is chosen, CalcRectangleGeometry turns
// the corners level and fills the outline, the frame is drawn, and then grid lines and cell
// numbers are worked out on the level corners and turned back about the centre. The default symbol
// and the outline buffer are thread-local because the bands of a view are drawn on several threads
// at once.
constexpr int32_t RectMask = CoordinateMask;
// Columns and rows of a grid at most, and the cells that still get numbers:
// a damaged cell size would ask for millions of lines and numbers.
constexpr int32_t MaxGridSide = 2000;
constexpr int64_t MaxNumberedCells = 10000;

// Sums and differences of coordinates wrap or saturate rather than overflow:
// a damaged rectangle may span the whole coordinate range.
int32_t Add(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
int32_t Sub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
// Saturates where Sub would wrap: from -2000000000 to 2000000000 gives 2147483647, while a wrapped
// difference would be -294967296 and the grid would fall to one column.
int32_t Span(int32_t from, int32_t to) { return int32_t(std::clamp<int64_t>(int64_t(to) - from, INT32_MIN, INT32_MAX)); }

// Radius and GridFlags stay zero, so an object drawn with this record has sharp corners, no grid
// and no numbers.
TRectSym MakeDefaultRectSym()
{
    TRectSym r;
    std::memset(&r, 0, sizeof r);
    r.Size = sizeof(TRectSym);
    r.LineWidth = 15;
    return r;
}

// Objects whose symbol is missing or damaged get a plain 0.15 mm frame.
thread_local TRectSym DefaultRectSym = MakeDefaultRectSym();
thread_local TRenderSymbol DefaultRectRender;

// Keeps its 17 points between objects; after a sharp-cornered frame only the first 5 belong to the
// current one.
thread_local TDPoly Outline(17);

// Takes the radius already cut to the rectangle, so a radius cut to 0 follows LineStyle again.
int32_t FrameStyle(const TRectSym& rs, int32_t radius)
{
    if (radius != 0)
        return 1;
    switch (rs.LineStyle) {
    case 1: return 0;
    case 4: return 4;
    default: return 1;
    }
}

} // namespace

void RectangleGridSize(const TRectSym& Sym, int32_t Width, int32_t Height, int32_t& Columns, int32_t& Rows)
{
    // Cell sizes count 256 map units each: width 28160 with CellWidth 40 gives 2.75, so 3 columns,
    // which then share the width evenly. A negative width ends up as 1 column.
    Columns = Sym.CellWidth > 0 ? std::clamp(Calc::RoundToInt32(Width / double(Sym.CellWidth) / 256), 1, MaxGridSide) : 1;
    Rows = Sym.CellHeight > 0 ? std::clamp(Calc::RoundToInt32(Height / double(Sym.CellHeight) / 256), 1, MaxGridSide) : 1;
}

QString RectangleCellText(const TRectSym& Sym, int32_t Columns, int32_t Rows, int32_t Row, int32_t Column)
{
    // With 3 columns and 2 rows, row 0, column 1 is number 2; with flag 4 the count starts at the
    // other end and the same cell is number 5.
    const int32_t fromTop = (Sym.GridFlags & 4) ? Rows - Row - 1 : Row;
    const int64_t number = Column + int64_t(fromTop) * Columns + 1;
    // The highest numbers give way to the symbol's text: with 6 cells and UnNumCells 2, cells 5
    // and 6 show it.
    if (int64_t(Columns) * Rows - Sym.UnNumCells < number)
        return ShortStringToText(Sym.UnNumText, 4);
    return QString::number(number);
}

void CalcRectangleGeometry(TDPoly& Outline, TDPoly& Poly, int32_t& Radius, TPoint& Centre, double& Angle,
                           double& Sin, double& Cos)
{
    if (Outline.size() < 17)
        Outline.resize(17);
    const int32_t ang = Calc::RoundToInt32(Angle);
    Sin = 0;
    Cos = 1;
    Centre = TPoint{};
    // A level first edge normally means no rotation, but a half turn leaves it level too. Only the
    // incoming angle tells them apart, and without that test the grid and numbers of such an
    // object would not be turned. Otherwise the angle is taken afresh from the corners.
    if (Poly[0].y == Poly[1].y && ang != 1800) {
        Angle = 0;
    } else {
        Angle = Calc::GetLineAngle(Poly[0], Poly[1]);
        Sin = std::sin(Angle);
        Cos = std::cos(Angle);
        int64_t cx = 0, cy = 0;
        for (int i = 0; i < 4; ++i) {
            cx += Poly[size_t(i)].x / 4;
            cy += Poly[size_t(i)].y / 4;
        }
        Centre = TPoint{int32_t(cx), int32_t(cy)};
        Calc::RotatePolyBack(Centre.x, Centre.y, Poly, Poly, Sin, Cos, 4);
    }
    const int32_t x0 = Poly[0].x, y0 = Poly[0].y, x1 = Poly[2].x, y1 = Poly[2].y;
    // Halving before subtracting keeps the result within 32 bits even for corners at opposite ends
    // of the range.
    const int32_t halfW = x1 / 2 - x0 / 2, halfH = y1 / 2 - y0 / 2;
    if (halfW >= 0 && halfH >= 0)
        Radius = std::min({Radius, halfW, halfH});
    const int32_t r = Radius;
    int32_t n;
    if (r == 0) {
        Outline[0] = Poly[0];
        Outline[1] = TPoint{x1, y0};
        Outline[2] = Poly[2];
        Outline[3] = TPoint{x0, y1};
        Outline[4] = Poly[0];
        n = 5;
    } else {
        // Bezier control points 0.55 r from the arc ends.
        const int32_t c = Calc::RoundToCoordinate(r * 0.45) & RectMask;
        // One start point, then four points a corner: arc start, two control points, arc end. That
        // makes 17, the last equal to the first. The curve flags travel in x, so x must reach the
        // path unmasked.
        const TPoint pts[17] = {
            {Add(x0, r), y0},           {Sub(x1, r), y0},           {Sub(x1, c) | Bez1Flag, y0}, {x1 | Bez2Flag, Add(y0, c)},
            {x1, Add(y0, r)},           {x1, Sub(y1, r)},           {x1 | Bez1Flag, Sub(y1, c)}, {Sub(x1, c) | Bez2Flag, y1},
            {Sub(x1, r), y1},           {Add(x0, r), y1},           {Add(x0, c) | Bez1Flag, y1}, {x0 | Bez2Flag, Sub(y1, c)},
            {x0, Sub(y1, r)},           {x0, Add(y0, r)},           {x0 | Bez1Flag, Add(y0, c)}, {Add(x0, c) | Bez2Flag, y0},
            {Add(x0, r), y0},
        };
        for (int i = 0; i < 17; ++i)
            Outline[size_t(i)] = pts[i];
        n = 17;
    }
    if (Angle != 0)
        Calc::RotatePolyPoints(Centre.x, Centre.y, Outline, Outline, Sin, Cos, n);
}

void DrawRectangleObject(TRenderDocument& D)
{
    TZelkObject& o = CurObject;
    const TBaseSym* rec = CurSymbol ? static_cast<const TBaseSym*>(CurSymbol->Record) : nullptr;
    // Saved before the colour can change and put back on both ways out: a colour pass sets
    // CurColor once for many objects.
    const TCmyk entryColor = CurColor;
    const TRectSym* rs;
    if (!rec || rec->Size != int32_t(sizeof(TRectSym)) || rec->Otp != stRectSym) {
        CurColor = InvalidSymbolColor;
        DefaultRectRender.Otp = stRectSym;
        DefaultRectRender.Record = &DefaultRectSym;
        CurSymbol = &DefaultRectRender;
        rs = &DefaultRectSym;
    } else {
        rs = static_cast<const TRectSym*>(rec);
    }
    const bool keyLine = D.ViewKeyLine();
    // Comes after the symbol check so that the key line colour also replaces the one for invalid
    // symbols.
    if (keyLine)
        LineObjects::SetKeyLineColor();
    auto done = [&] { CurColor = entryColor; };
    // Must precede the geometry call, which reads four corners without checking the count.
    if (o.nItem < 4 || Texts::HiddenUnsymbolised(D, o) || o.Poly[2] == o.Poly[0])
        return done();

    int32_t radius = rs->Radius * 256;
    TPoint centre;
    double angle = o.Ang, s, c;
    CalcRectangleGeometry(Outline, o.Poly, radius, centre, angle, s, c);
    // Uses the radius as the call cut it, to match the number of points written; the symbol's own
    // radius could pick up leftover points.
    const int32_t n = radius == 0 ? 5 : 17;
    PathClear();
    PathMoveToXY(Outline[0].x, Outline[0].y);
    for (int32_t i = 1; i < n; ++i)
        PathLineToXY(Outline[size_t(i)].x, Outline[size_t(i)].y);
    PathLineToXY(Outline[0].x, Outline[0].y);
    DrawPath(keyLine ? 3 : rs->LineWidth, FrameStyle(*rs, radius));

    // The corners are level by now, so x0 to x1 and y0 to y1 are the true sides.
    const int32_t x0 = o.Poly[0].x & RectMask, y0 = o.Poly[0].y & RectMask;
    const int32_t x1 = o.Poly[2].x & RectMask, y1 = o.Poly[2].y & RectMask;
    const int32_t angleTenths = Calc::RoundToInt32(angle / M_PI * 1800);
    int32_t nx = 1, ny = 1;
    // The cells count for the numbers also where no grid lines are drawn.
    if (rs->GridFlags & 3)
        RectangleGridSize(*rs, Span(x0, x1), Span(y0, y1), nx, ny);
    if (rs->GridFlags & 1) {
        for (int32_t i = 1; i < nx; ++i) {
            // Measured from x0 every time, so rounding does not add up: 0 to 3000 in 3 columns
            // gives lines at 1000 and 2000. The outer edges belong to the frame.
            const int32_t x = Calc::RoundToCoordinate(x0 + (double(x1) - x0) / nx * i) & RectMask;
            PathClear();
            PathMoveToXY(x, y0);
            PathLineToXY(x, y1);
            if (angle != 0)
                RotatePath(centre.x, centre.y, angleTenths);
            DrawPath(keyLine ? 3 : 13, 1);
        }
        for (int32_t j = 1; j < ny; ++j) {
            const int32_t y = Calc::RoundToCoordinate(y0 + (double(y1) - y0) / ny * j) & RectMask;
            PathClear();
            PathMoveToXY(x0, y);
            PathLineToXY(x1, y);
            if (angle != 0)
                RotatePath(centre.x, centre.y, angleTenths);
            DrawPath(keyLine ? 3 : 14, 1);
        }
    }
    PathClear();
    if ((rs->GridFlags & 2) && !keyLine && int64_t(nx) * ny <= MaxNumberedCells) {
        // An unset size is the default; the symbol check writes it into the
        // record, as bands on other threads read this record at once.
        SetGraphFont(QStringLiteral("Arial"), rs->NumberingFontSize(), 700, false);
        UpdateGlyphFont(true);
        UpdateGlyphFont(false);
        for (int32_t r = 0; r < ny; ++r) {
            for (int32_t k = 0; k < nx; ++k) {
                int32_t x = Calc::RoundToCoordinate(x0 + (double(x1) - x0) / nx * k + DigitWidth * 0.5);
                // Row 0 hangs from the y1 edge, and later rows step towards y0.
                const int32_t y = Calc::RoundToCoordinate(y1 - (double(y1) - y0) / ny * r - CapHeight * 1.5);
                const QString text = RectangleCellText(*rs, nx, ny, r, k);
                PrepareString(text);
                for (int32_t i = 0; i < PreparedCount; ++i) {
                    if (CharKinds[size_t(i)] == GlyphKind) {
                        GlyphAdvance = GlyphAdvances[size_t(i)];
                        if (angle != 0) {
                            // The pen moves along the level x, and only a turned copy is drawn;
                            // turning x itself would rotate later digits twice.
                            const double dx = double(x) - centre.x, dy = double(y) - centre.y;
                            const int32_t rx = Add(Calc::RoundToCoordinate(dx * c - dy * s), centre.x);
                            const int32_t ry = Add(Calc::RoundToCoordinate(dy * c + dx * s), centre.y);
                            DrawGlyph(rx, ry, angleTenths, GlyphIndices[size_t(i)]);
                        } else {
                            DrawGlyph(x, y, 0, GlyphIndices[size_t(i)]);
                        }
                    }
                    x = Add(x, GlyphAdvances[size_t(i)]);
                }
            }
        }
        DrawTextFast(x0, y0, angleTenths, 0, true);
    }
    done();
}

void InstallRectangleObjectsHooks()
{
    // Object commands run the same function as the drawing, so a change to its in-place results
    // affects both.
    ObjectLayout::RectangleOutlineHook = CalcRectangleGeometry;
}
