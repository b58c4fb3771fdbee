// EditFeedback.cpp — XOR feedback on the edit surface and screen updates.
#include "tools/EditFeedback.h"
#include "tools/ScreenWinMarks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>


#include "coords/Scale.h"
#include "course/Cs.h"
#include "course/CsPreview.h"
#include "document/Act.h"
#include "document/Check.h"
#include "document/Files.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "document/Marks.h"
#include "document/MatrixPolyRect.h"
#include "document/ObjectIteration.h"
#include "document/Undo.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "document/ZelkObject.h"
#include "foundation/Messages.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "platform/PlatformDC.h"
#include "print/LayoutMoveImage.h"
#include "render/GraphSys.h"
#include "render/EditObjectFeedback.h"
#include "render/TextObjects.h"
#include "settings/Settings.h"
#include "symbols/Config.h"
#include "symbols/SymbolSys.h"
#include "tools/DrawTool.h"
#include "tools/MarkPens.h"
#include "window/Work.h"

// Draws the editing marks, drafts and rubber lines over the map and takes them off again by XOR. A
// drawing call collects shapes in a TShapes, whose Render makes a mask of the pixels covered an
// odd number of times, and Put applies that mask to the edit surface. Masks of the object, draft,
// multiple and stretch marks are kept, so that a second Apply erases exactly what was drawn even
// if LMain has changed since. After a repaint Mark must build them anew for the current view.
// InstallFeedback connects these routines to the painters and repaint hooks.
LRect EditSys::MultiExtent{};

namespace {

QRgb EditPenColour()
{
    // The inverse of the mark colour: XOR with it turns white into the mark colour.
    const QColor mark = QColor::fromRgb(QRgb(MarkColor) & 0xFFFFFF);
    // Red and blue change places because MarkColor holds red in its lowest byte, while QRgb holds
    // blue there. A MarkColor of 0x0000FF becomes red, its inverse is 0x00FFFF, and white XOR
    // 0x00FFFF gives 0xFF0000, red again. The final mask drops the alpha byte.
    return MarkPens::InvertColor(QColor(mark.blue(), mark.green(), mark.red())).rgb() & 0xFFFFFF;
}

// The widest line a symbol draws (0.01 mm): main line, double line, framing.
int32_t LineSymbolWidth(const TBaseSym* sym)
{
    if (!sym || sym->Otp != otLine)
        return 0;
    const TLineSym& l = *static_cast<const TLineSym*>(sym);
    int32_t w = l.LineWidth;
    // Half of each side line lies outside the double line's width, hence half the sum is added: a
    // width of 50 with sides of 15 and 20 gives 50 + 17 = 67 in whole numbers.
    if (l.DblMode != 0)
        w = std::max(w, l.DblWidth + (l.DblLeftWidth + l.DblRightWidth) / 2);
    return std::max(w, int32_t(l.FrWidth));
}

// Screen pixels of the line the edit object's symbol (or the active one) draws.
int32_t PreviewWidth(bool fromObject)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || !kmd->Symbols)
        return 1;
    const TBaseSym* sym = fromObject ? kmd->Symbols->FindSymbol(LMain.Sym) : nullptr;
    // An object whose symbol isn't found is previewed with the active symbol. An area without a
    // border leaves w at 0, which the last line raises to one pixel.
    if (!sym)
        sym = kmd->Symbols->ActSym;
    int32_t w = 0;
    if (sym && sym->Otp == otArea) {
        const TAreaSym& a = *static_cast<const TAreaSym*>(sym);
        if (a.BorderOn)
            w = LineSymbolWidth(kmd->Symbols->FindSymbol(a.BorderSym));
    } else {
        w = LineSymbolWidth(sym);
    }
    return std::max(1, Zelk2ScreenDistance(w * 256));
}

// The pen of drafts and rubber lines: as wide as the symbol's line with the
// live preview, one pixel otherwise.
int32_t EditPenWidth(double dpr)
{
    if (!LivePreview)
        return 1;
    return std::max(1, int32_t(std::lround(GraphSys::GetPreviewLineWidth(true) * dpr)));
}

// A one-pixel segment from a to b without its last pixel, as the line of a
// polyline: its end is the next segment's start. Parts outside the box are
// cut off first. Dashes run on along the polyline (dash counts its pixels).
template <class F> void ThinSegment(QPoint a, QPoint b, const QRect& box, bool dashed, int32_t& dash, F&& toggle)
{
    double x0 = a.x(), y0 = a.y(), x1 = b.x(), y1 = b.y();
    bool endCut = false;
    if (!box.contains(a) || !box.contains(b)) {
        // Liang-Barsky against the box grown by a pixel.
        const double l = box.left() - 1, r = box.right() + 1, t = box.top() - 1, btm = box.bottom() + 1;
        // u0 and u1 bound the part of the segment that is kept, as fractions of its length. With a
        // box from 0 to 19 in x, the limits are -1 and 20; a segment from x = -10 to 30 enters at
        // 9/40 = 0.225 and leaves at 30/40 = 0.75, so it is walked from -1 to 20. The pixels just
        // outside the box are dropped later by Render's toggle.
        double u0 = 0, u1 = 1;
        const double dx = x1 - x0, dy = y1 - y0;
        const double p[4] = {-dx, dx, -dy, dy}, q[4] = {x0 - l, r - x0, y0 - t, btm - y0};
        for (int i = 0; i < 4; ++i) {
            // Parallel to this side: the segment is either wholly outside it, or the side puts no
            // limit on it. Dividing by p would fail here.
            if (p[i] == 0) {
                if (q[i] < 0)
                    return;
            } else {
                const double u = q[i] / p[i];
                if (p[i] < 0)
                    u0 = std::max(u0, u);
                else
                    u1 = std::min(u1, u);
            }
        }
        if (u0 > u1)
            return;
        endCut = u1 < 1;   // the end was cut off: the cut end is drawn
        const double nx0 = x0 + u0 * dx, ny0 = y0 + u0 * dy;
        x1 = x0 + u1 * dx;
        y1 = y0 + u1 * dy;
        x0 = nx0;
        y0 = ny0;
    }
    int32_t x = int32_t(std::lround(x0)), y = int32_t(std::lround(y0));
    const int32_t ex = int32_t(std::lround(x1)), ey = int32_t(std::lround(y1));
    const int32_t ddx = std::abs(ex - x), ddy = -std::abs(ey - y);
    const int32_t sx = x < ex ? 1 : -1, sy = y < ey ? 1 : -1;
    // Whole-number line walk: err tells whether the next step goes in x, in y or in both, so
    // neighbouring pixels touch at least at a corner.
    int32_t err = ddx + ddy;
    while (true) {
        const bool last = x == ex && y == ey;
        // From (0,0) to (3,0) the pixels 0, 1 and 2 are toggled, and the next segment begins with
        // 3. Toggling the joint in both segments would cancel it. A segment of length zero toggles
        // nothing.
        if (last && !endCut)
            break;
        // Four pixels on and two off; the count also advances in the gaps and is the caller's, so
        // the next segment carries on in the pattern.
        if (!dashed || dash % 6 < 4)
            toggle(x, y);
        ++dash;
        if (last)
            break;
        const int32_t e2 = 2 * err;
        if (e2 >= ddy) {
            err += ddy;
            x += sx;
        }
        if (e2 <= ddx) {
            err += ddx;
            y += sy;
        }
    }
}

// The rectangle from the smallest to the largest x and y of count points (one at least).
QRect PointBounds(const QPoint* pts, size_t count)
{
    // Reads the first point before the loop, so an empty list is not allowed.
    int32_t x1 = pts[0].x(), x2 = x1, y1 = pts[0].y(), y2 = y1;
    for (size_t i = 0; i < count; ++i) {
        x1 = std::min(x1, pts[i].x());
        x2 = std::max(x2, pts[i].x());
        y1 = std::min(y1, pts[i].y());
        y2 = std::max(y2, pts[i].y());
    }
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

// A polyline of a wide pen with round ends and joins: the pixels whose
// centres lie within half the width of one of its segments, each once.
template <class F> void WideRun(const QPoint* pts, size_t count, int32_t width, const QRect& box, F&& toggle)
{
    const double r = width / 2.0;
    // The reach of the pen rounded up, plus a spare pixel: a width of 5 gives a half width of 2.5
    // and a margin of 4.
    const int32_t g = int32_t(std::ceil(r)) + 1;
    const QRect area = PointBounds(pts, count).adjusted(-g, -g, g, g) & box;
    if (area.isEmpty())
        return;
    // Coverage is collected first and toggled at the end. Neighbouring segments overlap at their
    // joint, and toggling them one by one would cut holes into the line there.
    std::vector<uint8_t> covered(size_t(area.width()) * size_t(area.height()), 0);
    for (size_t i = 0; i + 1 < count; ++i) {
        const QPoint a = pts[i], b = pts[i + 1];
        const QRect seg = QRect(QPoint(std::min(a.x(), b.x()) - g, std::min(a.y(), b.y()) - g),
                                QPoint(std::max(a.x(), b.x()) + g, std::max(a.y(), b.y()) + g)) & area;
        const double dx = b.x() - a.x(), dy = b.y() - a.y(), len2 = dx * dx + dy * dy;
        for (int32_t y = seg.top(); y <= seg.bottom(); ++y)
            for (int32_t x = seg.left(); x <= seg.right(); ++x) {
                // t is the place along the segment nearest to the pixel, 0 at a and 1 at b.
                // Clamping it to that range makes the ends round, and a segment of length zero
                // becomes a disc.
                double t = len2 > 0 ? ((x - a.x()) * dx + (y - a.y()) * dy) / len2 : 0;
                t = std::clamp(t, 0.0, 1.0);
                const double px = a.x() + t * dx - x, py = a.y() + t * dy - y;
                if (px * px + py * py <= r * r)
                    covered[size_t(y - area.top()) * size_t(area.width()) + size_t(x - area.left())] = 1;
            }
    }
    for (int32_t y = area.top(); y <= area.bottom(); ++y)
        for (int32_t x = area.left(); x <= area.right(); ++x)
            if (covered[size_t(y - area.top()) * size_t(area.width()) + size_t(x - area.left())])
                toggle(x, y);
}

// The raster of the last mask given up, for the next one of its size: a new
// raster of a whole window costs more in fresh pages than the marks in it.
QImage SpareMask;

// A set of shapes put on the surface at once. Pixel coordinates are those of
// the surface (device pixels); each shape toggles its pixels.
class TShapes {
public:
    TShapes()
    {
        // The surface first: what lies off it is left out.
        Work::EditDC();
        const TWorkWin* win = Work::EditDCWindow();
        // Without a window the general ratio is used if it is positive, otherwise 1, so Dpr can
        // multiply sizes in both cases.
        Dpr = win ? win->devicePixelRatioF() : DevicePixelRatio > 0 ? DevicePixelRatio : 1.0;
    }
    double Dpr = 1;

    QPoint Pixel(const TPoint& p) const
    {
        // The low bits of a coordinate carry vertex flags. They are masked off here, so callers
        // can pass coordinates as stored.
        const QPoint logical = Zelk2ScreenPoint(TPoint{p.x & CoordinateMask, p.y & CoordinateMask});
        if (Dpr == 1.0)
            return logical;
        return {int(std::lround(logical.x() * Dpr)), int(std::lround(logical.y() * Dpr))};
    }
    // A filled rectangle, both corners included.
    void Fill(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    {
        // The corners may come in either order. A QRect made from two points includes both of
        // them, so equal corners give one pixel, not an empty rectangle.
        Fills.push_back(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2))));
        Grow(Fills.back(), 0);
    }
    // The outline of a rectangle, both corners included, each pixel once.
    void Frame(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    {
        Frames.push_back(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2))));
        Grow(Frames.back(), 0);
    }
    void Line(QPoint a, QPoint b, int32_t width, bool dashed = false)
    {
        const QPoint pts[2] = {a, b};
        Polyline(pts, 2, width, dashed);
    }
    void Polyline(const QPoint* pts, size_t count, int32_t width, bool dashed = false)
    {
        if (count < 2)
            return;
        // The run keeps the index of its first point, not a pointer, because Points may move in
        // memory when later runs are added.
        Runs.push_back(TRun{Points.size(), count, std::max(1, width), dashed});
        Points.insert(Points.end(), pts, pts + count);
        Grow(PointBounds(pts, count), width);
    }
    void Polyline(const std::vector<QPoint>& pts, int32_t width) { Polyline(pts.data(), pts.size(), width); }
    // The outline of the ellipse in a box with a pen of a width inside it.
    void Ellipse(const QRect& box, int32_t width)
    {
        Ellipses.push_back({box, std::max(1, width)});
        Grow(box, width);
    }
    bool Empty() const { return Fills.empty() && Frames.empty() && Runs.empty() && Ellipses.empty(); }

    // The mask of the set within the surface: one byte a pixel, not zero
    // where an odd number of shapes cover it; the pen colour goes there.
    struct TMask {
        QImage Image;
        QPoint At;
        QRgb Colour = 0;
    };
    // Clips the set to the surface and builds its mask without drawing anything. An empty set, or
    // one wholly off the surface, gives a null image, which Apply ignores. The result can be
    // applied twice: once to show the shapes and once to remove them.
    TMask Render(const QRect& surface) const
    {
        TMask m;
        if (Empty())
            return m;
        const QRect box = Bounds.adjusted(-2, -2, 2, 2) & surface;
        if (box.isEmpty())
            return m;
        m.At = box.topLeft();
        m.Colour = EditPenColour();
        // The spare raster is taken by a swap, so it can't serve two masks at once. It fits just
        // when size and format are the same.
        if (SpareMask.size() == box.size() && SpareMask.format() == QImage::Format_Grayscale8)
            std::swap(m.Image, SpareMask);
        else
            m.Image = QImage(box.size(), QImage::Format_Grayscale8);
        // Neither a new QImage nor a reused one starts at zero, and old values would show as stray
        // marks.
        std::memset(m.Image.bits(), 0, size_t(m.Image.sizeInBytes()));
        uchar* bits = m.Image.bits();
        const qsizetype stride = m.Image.bytesPerLine();
        // The pointer is shifted by the box's left edge, so a row is indexed with the surface's
        // own x. The caller must have clipped x and y to the box.
        const auto row = [&](int32_t y) { return bits + (y - box.top()) * stride - box.left(); };
        const auto span = [&](int32_t y, int32_t x1, int32_t x2) {
            if (y < box.top() || y > box.bottom())
                return;
            x1 = std::max(x1, box.left());
            x2 = std::min(x2, box.right());
            uchar* r = row(y);
            // Exclusive or with 1: a pixel covered by two shapes returns to 0 and stays unmarked,
            // and a third shape sets it again.
            for (int32_t x = x1; x <= x2; ++x)
                r[x] ^= 1;
        };
        for (const QRect& f : Fills)
            for (int32_t y = f.top(); y <= f.bottom(); ++y)
                span(y, f.left(), f.right());
        for (const QRect& f : Frames) {
            span(f.top(), f.left(), f.right());
            if (f.bottom() != f.top())
                span(f.bottom(), f.left(), f.right());
            // The vertical sides leave out the top and bottom rows, which already contain the
            // corners. Together with the tests for equal edges this toggles a frame one pixel wide
            // or high just once.
            for (int32_t y = f.top() + 1; y < f.bottom(); ++y) {
                span(y, f.left(), f.left());
                if (f.right() != f.left())
                    span(y, f.right(), f.right());
            }
        }
        const auto toggle = [&](int32_t x, int32_t y) {
            if (x >= box.left() && x <= box.right() && y >= box.top() && y <= box.bottom())
                row(y)[x] ^= 1;
        };
        for (const TRun& r : Runs) {
            // Dashes apply to thin runs alone; a wider run is solid whatever its Dashed flag says.
            // The dash count restarts with each run.
            const QPoint* pts = &Points[r.First];
            if (r.Width <= 1) {
                int32_t dash = 0;
                for (size_t i = 0; i + 1 < r.Count; ++i)
                    ThinSegment(pts[i], pts[i + 1], box, r.Dashed, dash, toggle);
            } else {
                WideRun(pts, r.Count, r.Width, box, toggle);
            }
        }
        for (const auto& [e, w] : Ellipses) {
            // The pixels whose centres lie in the ring of the pen's width inside the box.
            const double cx = e.left() + e.width() / 2.0, cy = e.top() + e.height() / 2.0;
            const double rx = e.width() / 2.0, ry = e.height() / 2.0;
            for (int32_t y = e.top(); y <= e.bottom(); ++y)
                for (int32_t x = e.left(); x <= e.right(); ++x) {
                    const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                    const double outer = (dx * dx) / (rx * rx) + (dy * dy) / (ry * ry);
                    // The hole of the ring has the outer radii less the pen's width. A 9 by 9 box
                    // with a pen of 2 has radii of 4.5 outside and 2.5 inside. When the pen is as
                    // wide as a radius there is no hole and the ellipse is filled.
                    const double ix = std::max(0.0, rx - w), iy = std::max(0.0, ry - w);
                    const bool inner = ix > 0 && iy > 0 && (dx * dx) / (ix * ix) + (dy * dy) / (iy * iy) <= 1.0;
                    if (outer <= 1.0 && !inner)
                        toggle(x, y);
                }
        }
        return m;
    }

private:
    struct TRun {
        size_t First, Count;
        int32_t Width;
        bool Dashed;
    };
    void Grow(const QRect& r, int32_t width)
    {
        // Half the pen's width rounded up plus one pixel: a width of 3 grows the rectangle by 3 on
        // each side. Shapes must go through here, since Render doesn't look beyond Bounds.
        const int32_t w = (width + 1) / 2 + 1;
        const QRect g = r.adjusted(-w, -w, w, w);
        Bounds = Bounds.isNull() ? g : Bounds.united(g);
    }
    std::vector<QRect> Fills, Frames;
    std::vector<QPoint> Points;
    std::vector<TRun> Runs;
    std::vector<std::pair<QRect, int32_t>> Ellipses;
    QRect Bounds;
};

using TMask = TShapes::TMask;

QRect SurfaceRect()
{
    const TWorkWin* win = Work::EditDCWindow();
    // The size is that of the window's image, in device pixels. Without a window the rectangle is
    // null; the callers that count or cull vertices then treat them as visible, while Render
    // produces no mask.
    return win ? QRect(QPoint(0, 0), win->Image.size()) : QRect();
}

void Recycle(TMask& m)
{
    // A raster whose pixels are shared with another QImage is not kept, since reusing it would
    // force a copy. The mask is emptied in either case, so applying it again draws nothing.
    if (!m.Image.isNull() && m.Image.isDetached())
        SpareMask = std::move(m.Image);
    m = {};
}

// XOR is its own inverse: the first call shows the mask and the second restores the pixels,
// provided the surface under it was not repainted in between.
void Apply(const TMask& m)
{
    if (m.Image.isNull())
        return;
    if (Platform::TDeviceContext* dc = Work::EditDC())
        dc->XorMask(m.Image, m.At, m.Colour);
}

// Renders a set and puts it on the surface; returns what it put there.
TMask Put(const TShapes& s)
{
    Platform::TDeviceContext* dc = Work::EditDC();
    if (!dc)
        return {};
    TMask m = s.Render(SurfaceRect());
    Apply(m);
    return m;
}

// Mark geometry in surface pixels.
struct TMarkSize {
    int32_t S, T, Px1, Px2;
};
TMarkSize MarkGeometry(double dpr)
{
    // S is the half size of a mark, T its line thickness. With MarkSizePx 5 at ratio 1.5, px1 is
    // 2, S is 8 (7.5 rounded) and T is 1 * 2 + 1 = 3. The lower limits keep small settings from
    // making a mark vanish.
    const int32_t px1 = std::max(1, int32_t(std::lround(dpr)));
    const int32_t s = std::max(1, int32_t(std::lround(MarkSizePx * dpr)));
    const int32_t t = int32_t(std::nearbyint((MarkSizePx - 3) * 0.5)) * px1 + 1;
    return {s, std::max(1, t), px1, 2 * px1};
}

// For each vertex of an object, whether an earlier one has the same position
// and flags; built once for all marks of one object.
class TDuplicates {
public:
    explicit TDuplicates(const TZelkObject& o) : O(o) {}
    // Large objects are compared with the preceding vertex alone, which avoids building the table.
    // Otherwise the table is filled at the first call and tells the first index of each position.
    // The object is held by reference, so it must not change while this helper is in use.
    bool EarlierSame(uint32_t i)
    {
        if (O.nItem >= EditSys::MaxMarkDuplicateTest)
            return i > 0 && O.Poly[i - 1] == O.Poly[i];
        if (!Built) {
            First.reserve(O.nItem);
            // emplace keeps the entry already there, so a repeated position stays with its lowest
            // index. For equal vertices 2 and 7, the test is false for 2 and true for 7.
            for (uint32_t k = 0; k < O.nItem; ++k)
                First.emplace(Key(O.Poly[k]), k);
            Built = true;
        }
        const auto it = First.find(Key(O.Poly[i]));
        return it != First.end() && it->second < i;
    }

private:
    // Both coordinates become unsigned before they are joined; a negative y would otherwise fill
    // the upper half with ones and spoil x.
    static uint64_t Key(const TPoint& p) { return (uint64_t(uint32_t(p.x)) << 32) | uint32_t(p.y); }
    const TZelkObject& O;
    std::unordered_map<uint64_t, uint32_t> First;
    bool Built = false;
};

int32_t SymbolExtent(const TZelkObject& o)
{
    const TKmd* kmd = CurrentKmd;
    if (!kmd || !kmd->Symbols)
        return 0;
    const TBaseSym* sym = kmd->Symbols->FindSymbol(o.Sym);
    return sym ? sym->Extent : 0;
}

bool IsPointType(uint8_t otp) { return otp == otPoint || otp == 11 || otp == 12; }

bool LastOfRing(const TZelkObject& o, uint32_t i)
{
    // A ring ends at the object's last coordinate or just before one with HoleFlag. With 7
    // coordinates and a hole starting at 4, these are 3 and 6.
    return i + 1 == o.nItem || (i + 1 < o.nItem && (o.Poly[i + 1].y & HoleFlag));
}

void NestedSquares(TShapes& sh, QPoint c, int32_t s, int32_t t)
{
    for (int32_t k = 0; k < t; ++k) {
        // An odd thickness extends the squares by a pixel to the right and below. With s = 4 and t
        // = 3 they reach from -4 to 5, -3 to 4 and -2 to 3 around the centre, so no two share a
        // pixel and cancel.
        const int32_t e = (t % 2 == 1) ? 1 : 0;
        sh.Frame(c.x() - s + k, c.y() - s + k, c.x() + s - k + e, c.y() + s - k + e);
    }
}

void Cross(TShapes& sh, QPoint c, int32_t reach, int32_t width)
{
    sh.Line({c.x() - reach, c.y() - reach}, {c.x() + reach, c.y() + reach}, width);
    sh.Line({c.x() - reach, c.y() + reach}, {c.x() + reach, c.y() - reach}, width);
}

// The mark of vertex i of an object into a set.
void AddVertexMark(TShapes& sh, const TZelkObject& o, uint32_t i, bool withDraft, TDuplicates* dup)
{
    if (i >= o.nItem || i >= o.Poly.size())
        return;
    const TPoint v = o.Poly[i];
    // A second mark at the same place would take the first away.
    if (i > 0 && i + 1 < o.nItem && dup && dup->EarlierSame(i))
        return;
    const TMarkSize ms = MarkGeometry(sh.Dpr);
    const int32_t s = ms.S, t = ms.T;
    const QPoint c = sh.Pixel(v);
    const QRect surface = SurfaceRect();
    const bool point = IsPointType(o.Otp);
    int32_t m = int32_t(std::lround(5 * sh.Dpr));
    if (point) {
        m = SymbolExtent(o);
    } else if (o.Otp == otLine || o.Otp == otArea || o.Otp == otLineText) {
        if ((v.x & Bez1Flag) && i > 0) {
            // The margin grows by the length of the handle line. A handle just off the surface can
            // still have part of its dashed line on it, and the test below would otherwise drop
            // the whole mark.
            const QPoint q = sh.Pixel(o.Poly[i - 1]);
            m += int32_t(std::hypot(q.x() - c.x(), q.y() - c.y()));
        }
        if ((v.x & Bez2Flag) && i + 1 < o.nItem) {
            const QPoint q = sh.Pixel(o.Poly[i + 1]);
            m += int32_t(std::hypot(q.x() - c.x(), q.y() - c.y()));
        }
    }
    if (!surface.isNull()
        && (std::min(c.x(), c.y()) < -m || c.x() > surface.width() + m || c.y() > surface.height() + m))
        return;
    const bool preview = LivePreview || ShowLegibilityHalo;
    // The frame shows the reach of a point symbol. It is left out for a point object marked
    // together with its draft while the live preview or the legibility halo is on.
    if (point && !(withDraft && o.Otp == otPoint && preview)) {
        const int32_t ext = SymbolExtent(o) * 256;
        const QPoint a = sh.Pixel(TPoint{(v.x & CoordinateMask) - ext, (v.y & CoordinateMask) + ext});
        const QPoint b = sh.Pixel(TPoint{(v.x & CoordinateMask) + ext, (v.y & CoordinateMask) - ext});
        sh.Frame(a.x(), a.y(), b.x(), b.y());
    }
    const bool bezier = v.x & (Bez1Flag | Bez2Flag);
    if (WorkMode == 18) {
        if (bezier)
            return;
        // The duplicate test above spares the last vertex, so a closed area needs its own. The
        // ring's start is searched backwards, and if the last vertex lies on it, flags aside, a
        // second frame would erase the first one.
        if (o.Otp == otArea && i + 1 == o.nItem) {
            uint32_t start = i;
            while (start > 0 && !(o.Poly[start].y & HoleFlag))
                --start;
            if (((o.Poly[start].x ^ v.x) & CoordinateMask) == 0 && ((o.Poly[start].y ^ v.y) & CoordinateMask) == 0)
                return;
        }
        sh.Frame(c.x() - s, c.y() - s, c.x() + s, c.y() + s);
        return;
    }
    if (bezier) {
        sh.Ellipse(QRect(c.x() - s, c.y() - s, 2 * s + 1, 2 * s + 1), t);
        if (!EditSys::SegmentMoveMarked && !WrTextActive) {
            // A first handle belongs to the vertex before it, a second handle to the one after it,
            // so the dashed line goes to that neighbour.
            if ((v.x & Bez1Flag) && i > 0)
                sh.Line(c, sh.Pixel(o.Poly[i - 1]), 1, true);
            else if ((v.x & Bez2Flag) && i + 1 < o.nItem)
                sh.Line(c, sh.Pixel(o.Poly[i + 1]), 1, true);
        }
        return;
    }
    if (v.y & DashFlag) {
        const int32_t a = int32_t(std::nearbyint(s * 1.42));
        // Nested diamonds, one pixel apart. The outline returns to its first corner, and since a
        // thin segment omits its last pixel, the corners are toggled once. With s = 5 the outer
        // reach is 7.
        for (int32_t k = 0; k < t; ++k) {
            const QPoint d[5] = {{c.x() - a + k, c.y()}, {c.x(), c.y() + a - k}, {c.x() + a - k, c.y()},
                                 {c.x(), c.y() - a + k}, {c.x() - a + k, c.y()}};
            sh.Polyline(d, 5, 1);
        }
    } else if (o.Otp == otFormattedText || (v.y & (CornerFlag | HoleFlag))) {
        // The order of these cases decides the shape: a corner or hole flag outranks the place in
        // the ring, so a flagged first or last vertex shows nested squares. After that come the
        // thick frame of the first vertex, the cross of a ring's last and the filled square of the
        // others.
        NestedSquares(sh, c, s, t);
    } else if (i == 0) {
        // With t = 3, k runs from 3 down to 0, giving four frames outside each other that read as
        // one thick border.
        for (int32_t k = (t + 1) / 2 + 1; k >= 1 - t / 2; --k)
            sh.Frame(c.x() - s - k, c.y() - s - k, c.x() + s + k, c.y() + s + k);
    } else if (LastOfRing(o, i)) {
        Cross(sh, c, s + (t + 1) / 2, t + 1);
    } else {
        sh.Fill(c.x() - s, c.y() - s, c.x() + s, c.y() + s);
    }
    if (v.x & VirtualGapFlag)
        Cross(sh, c, s + t / 2 + 2, t + 1);
}

// The mark of a coordinate on its own: the shape its flags give a middle vertex.
void AddLoneMark(TShapes& sh, const TPoint& p)
{
    TZelkObject o;
    o.Init(symGraphicObject, otLine, 0, 0);
    // The two neighbours at the origin put the coordinate in the middle of a line, so it gets
    // neither the first nor the last vertex's shape. No duplicate helper is passed, because a
    // coordinate at the origin would be taken for a repetition and not drawn.
    o.AddPoint(TPoint{0, 0});
    o.AddPoint(p);
    o.AddPoint(TPoint{0, 0});
    AddVertexMark(sh, o, 1, false, nullptr);
}

void Flatten(const TShapes& sh, std::vector<QPoint>& out, const TPoint& a, const TPoint& h1, const TPoint& h2,
             const TPoint& b)
{
    const auto m = [](int32_t v) { return double(v & CoordinateMask); };
    const QPoint pa = sh.Pixel(a), pb = sh.Pixel(b);
    const int32_t span = std::abs(pa.x() - pb.x()) + std::abs(pa.y() - pb.y());
    // About one step for 4 pixels between the end points, at least 2 and at most 32: ends 40
    // pixels apart in x and 20 in y give 15 steps. The loop starts at 1, so the caller must have
    // put the curve's first point into out already.
    const int steps = std::clamp(span / 4, 2, 32);
    for (int i = 1; i <= steps; ++i) {
        const double t = double(i) / steps, u = 1 - t;
        const double x = u * u * u * m(a.x) + 3 * u * u * t * m(h1.x) + 3 * u * t * t * m(h2.x) + t * t * t * m(b.x);
        const double y = u * u * u * m(a.y) + 3 * u * u * t * m(h1.y) + 3 * u * t * t * m(h2.y) + t * t * t * m(b.y);
        out.push_back(sh.Pixel(TPoint{int32_t(std::lround(x)), int32_t(std::lround(y))}));
    }
}

std::vector<QPoint> PathPixels(const TShapes& sh, const TZelkObject& o, uint32_t from, uint32_t to)
{
    std::vector<QPoint> px;
    to = std::min<uint32_t>(to, uint32_t(o.Poly.size()));
    if (from >= to)
        return px;
    px.reserve(to - from);
    px.push_back(sh.Pixel(o.Poly[from]));
    uint32_t i = from + 1;
    while (i < to) {
        // A curve takes its start from the coordinate before the first handle and then consumes
        // three: with vertices 0 and 3 and handles 1 and 2, the walk goes on at 4. from should
        // therefore be a vertex, not a handle.
        if ((o.Poly[i].x & Bez1Flag) && i + 2 < to) {
            Flatten(sh, px, o.Poly[i - 1], o.Poly[i], o.Poly[i + 1], o.Poly[i + 2]);
            i += 3;
        } else if (o.Poly[i].x & (Bez1Flag | Bez2Flag)) {
            ++i;   // a handle without its segment yet
        } else {
            px.push_back(sh.Pixel(o.Poly[i]));
            ++i;
        }
    }
    return px;
}

// The path of an object from a vertex on, ring by ring; areas closed.
// With a start other than 0 only that ring.
void AddPath(TShapes& sh, const TZelkObject& o, uint32_t start, uint32_t to, bool closeAreas)
{
    to = std::min<uint32_t>(to, std::min<uint32_t>(o.nItem, uint32_t(o.Poly.size())));
    uint32_t ringStart = start;
    // i runs up to and including to, so the last ring is closed off by the same code; Poly[to]
    // itself is not read. With 7 coordinates and a hole at 4, the rings are 0 to 3 and 4 to 6.
    for (uint32_t i = start + 1; i <= to; ++i) {
        if (i < to && !(o.Poly[i].y & HoleFlag))
            continue;
        std::vector<QPoint> ring = PathPixels(sh, o, ringStart, i);
        // Closing needs at least three coordinates; two would run back over their own line and
        // erase it.
        if (closeAreas && o.Otp == otArea && i - ringStart > 2 && !ring.empty())
            ring.push_back(ring.front());
        sh.Polyline(ring, EditPenWidth(sh.Dpr));
        // A start inside the object means that one ring, such as the hole being edited, was asked
        // for.
        if (start != 0)
            break;
        ringStart = i;
    }
}

uint32_t VisibleVertices(const TShapes& sh, const TZelkObject& o, uint32_t from, uint32_t to)
{
    const QRect area = SurfaceRect();
    if (area.isNull())
        return to - from;
    uint32_t count = 0;
    for (uint32_t i = from; i < to; ++i)
        if (area.contains(sh.Pixel(o.Poly[i])))
            ++count;
    return count;
}

// Keeps a handle's mark when the vertex it belongs to is on the surface, since the dashed line
// between them may then be seen. Without a surface everything counts as visible.
bool VertexOrHandleVisible(const TShapes& sh, const TZelkObject& o, uint32_t i, const QRect& area)
{
    if (area.isNull() || area.contains(sh.Pixel(o.Poly[i])))
        return true;
    if ((o.Poly[i].x & Bez1Flag) && i > 0)
        return area.contains(sh.Pixel(o.Poly[i - 1]));
    if ((o.Poly[i].x & Bez2Flag) && i + 1 < o.nItem)
        return area.contains(sh.Pixel(o.Poly[i + 1]));
    return false;
}

void AddClosedFrame(TShapes& sh, const TZelkObject& o, uint32_t first, uint32_t last)
{
    if (o.nItem <= last)
        return;
    std::vector<QPoint> px;
    for (uint32_t i = first; i <= last; ++i)
        px.push_back(sh.Pixel(o.Poly[i]));
    px.push_back(px.front());
    sh.Polyline(px, 1);
}

// The whole mark of an object into a set.
void AddObjectMark(TShapes& sh, const TZelkObject& o, bool withDraft, bool withVertices)
{
    const uint32_t n = std::min<uint32_t>(o.nItem, uint32_t(o.Poly.size()));
    if (n == 0)
        return;
    TDuplicates dup(o);
    switch (o.Otp) {
    case otPoint:
    case 11:
    case 12: AddVertexMark(sh, o, 0, withDraft, &dup); break;
    case otLine:
    case otArea: {
        const uint32_t limit = WorkMode == 18 ? EditSys::MarkThinningEditObject : EditSys::MarkThinningOther;
        uint32_t from = 0, to = n;
        // When vertex editing acts on a hole, the marks are confined to its ring: from its first
        // coordinate to just before the next one with HoleFlag.
        if (o.Otp == otArea && ActHoleStart > 0 && uint32_t(ActHoleStart) < n) {
            from = uint32_t(ActHoleStart);
            to = from + 1;
            while (to < n && !(o.Poly[to].y & HoleFlag))
                ++to;
        }
        const uint32_t visible = VisibleVertices(sh, o, 0, n);
        // Thins the marks of objects with many visible vertices. If the limit were 1000, 3500
        // visible vertices would give a step of 3, and those whose index divides by 3 are marked.
        // The division leaves the step at 1 or more.
        const uint32_t step = visible >= limit ? visible / limit : 1;
        if (withVertices) {
            const QRect area = SurfaceRect();
            for (uint32_t i = from; i < to; ++i)
                if ((step == 1 || i % step == 0) && VertexOrHandleVisible(sh, o, i, area))
                    AddVertexMark(sh, o, i, false, &dup);
        }
        // Remembered beyond this mark: the path below and later drafts from DraftOf start at the
        // same ring. Lines leave the value as it was.
        if (o.Otp == otArea)
            EditSys::DraftStartIndex = from;
        if (withDraft && visible < limit)
            AddPath(sh, o, EditSys::DraftStartIndex, n, true);
        break;
    }
    case otUnformattedText:
        // While text is being typed the frame and vertex marks stay away, and the caret or
        // selection below takes their place.
        if (!WrTextActive) {
            AddVertexMark(sh, o, 0, false, &dup);
            AddClosedFrame(sh, o, 1, 4);
        }
        break;
    case otFormattedText:
    case otRectangle:
        if (!WrTextActive) {
            AddClosedFrame(sh, o, 0, 3);
            for (uint32_t i = 0; i < std::min<uint32_t>(n, 4); ++i)
                AddVertexMark(sh, o, i, false, &dup);
        }
        break;
    case otLineText: {
        AddPath(sh, o, 0, n, false);
        const QRect area = SurfaceRect();
        for (uint32_t i = 0; i < n; ++i)
            if (VertexOrHandleVisible(sh, o, i, area))
                AddVertexMark(sh, o, i, false, &dup);
        break;
    }
    default: break;
    }
    // While typing, the caret or the selection the layout located.
    if (WrTextActive && (o.Otp == otUnformattedText || o.Otp == otFormattedText || o.Otp == otLineText)
        && Texts::CursorCount >= 2) {
        std::vector<QPoint> caret;
        for (int32_t i = 0; i < std::min<int32_t>(Texts::CursorCount, 8); ++i)
            caret.push_back(sh.Pixel(Texts::CursorPoints[i]));
        // Two points are a caret, a plain line. More of them outline a selection and are closed;
        // closing a caret would draw it back over itself and erase it.
        if (caret.size() > 2)
            caret.push_back(caret.front());
        sh.Polyline(caret, 1);
    }
}

// What a mark put on the surface, kept so the unmark erases exactly that,
// whatever LMain has become meanwhile.
TMask ObjectMask;
TMask DraftMask;
TMask MultiMask;
TMask StretchMask;
// Kept apart from the mask, because a draft can be on while its mask is empty, for example with a
// single vertex or everything off the surface.
bool DraftOn = false;

// Draws from LMain with the options kept in ObjectMarkDraft and ObjectMarkVertices, so these must
// be set before the call. The caller has to store the mask, or the mark can't be erased exactly.
TMask MarkTheObject()
{
    TShapes sh;
    AddObjectMark(sh, LMain, EditSys::ObjectMarkDraft, EditSys::ObjectMarkVertices);
    return Put(sh);
}

TMask DraftOf(uint32_t upTo)
{
    TShapes sh;
    // Three limits: the coordinates in use, the part asked for, and what Poly really holds. The
    // start is then held within that range, as it may come from a longer object.
    const uint32_t n = std::min({LMain.nItem, upTo, uint32_t(LMain.Poly.size())});
    const uint32_t start = std::min(EditSys::DraftStartIndex, n);
    // An object with too many visible vertices gets no draft; the empty mask returned makes the
    // later removal harmless. Areas stay open here, since they are still being drawn.
    if (n > start && VisibleVertices(sh, LMain, 0, n) <= EditSys::MaxDraftVertices)
        AddPath(sh, LMain, start, n, false);
    return Put(sh);
}
// The end given to MarkDraft, kept so that Mark can rebuild the same part after a repaint.
// UINT32_MAX means up to the end of LMain.
uint32_t DraftUpTo = UINT32_MAX;
// The pieces a growing draft added since it was drawn whole, and how many
// vertices they hold: the removal takes them off with the draft.
std::vector<TMask> DraftPieces;
uint32_t DraftPieceVertices = 0;
// False when a draft was left out although there was a line to draw. ExtendDraft then adds
// nothing, so no loose piece appears without the rest.
bool DraftDrawnWhole = false;
void RemoveDraftPieces()
{
    for (TMask& m : DraftPieces)
        Apply(m);
    DraftPieces.clear();
    DraftPieceVertices = 0;
}

// Frames of the visible selected objects and of their groups.
TMask MarkTheMulti()
{
    TShapes sh;
    TKmd* kmd = CurrentKmd;
    if (!kmd || !kmd->View || kmd->nIndex == 0)
        return {};
    const LRect& area = kmd->View->DrawingAreaZelk;
    // A drawing area of size zero sets no limit, and the selected objects are not filtered by it.
    const bool anyArea = area.x1 == area.x2 && area.y1 == area.y2;
    const TMainObjectIndex keep = MainObjectIndex;
    const uint32_t cursor = SelectionCursor;
    std::vector<uint32_t> visible = ObjectIteration::SelectedObjectNumbers();
    if (!anyArea)
        std::erase_if(visible, [&](uint32_t l) { return !LRectsIntersect(kmd->Entry(l)->rc, area); });
    // Computed after the filter, so the visible frames alone decide. Were the threshold 1000, 3500
    // objects would give a step of 3, framing about a third of the ungrouped ones; groups are not
    // thinned.
    const uint32_t step = visible.size() >= EditSys::MultiFrameThinning ? uint32_t(visible.size()) / EditSys::MultiFrameThinning : 1;
    std::vector<int32_t> groups;
    uint32_t count = 0;
    const auto frame = [&](const LRect& r, int32_t inset) {
        const QPoint a = sh.Pixel(TPoint{r.x1 + inset, r.y1 + inset});
        const QPoint b = sh.Pixel(TPoint{r.x2 - inset, r.y2 - inset});
        const QPoint pts[5] = {a, {a.x(), b.y()}, b, {b.x(), a.y()}, a};
        sh.Polyline(pts, 5, 1);
    };
    for (const uint32_t l : visible) {
        ++count;
        const TObjectIndex* e = kmd->Entry(l);
        if (!e)
            continue;
        if (e->Group == 0) {
            if (step > 1 && count % step != 0)
                continue;
            int32_t inset = 0;
            const TBaseSym* sym = kmd->Symbols ? kmd->Symbols->FindSymbol(e->Sym) : nullptr;
            // Draws the frame further in by the symbol's extent, less 1 pixel for areas and 3 for
            // other objects. For an extent of 50 that is 12800 map units minus those pixels. Where
            // the pixels outweigh the extent, the result is cut to 0 so the frame doesn't grow
            // beyond the index rectangle.
            if (e->ObjType != otPoint && sym)
                inset = sym->Extent * 256 - Screen2ZelkDistance(e->ObjType == otArea ? 1 : 3);
            frame(e->rc, std::max(0, inset));
            continue;
        }
        // Several selected members share one group frame. Drawing it for a second member would
        // erase it.
        if (std::find(groups.begin(), groups.end(), e->Group) != groups.end())
            continue;
        groups.push_back(e->Group);
        // The group's record names it by its number in field n.
        bool listed = false;
        for (int i = 0; i < kmd->GroupList.Count() && !listed; ++i)
            listed = GetIntField(kmd->GroupList.Strings(i), QLatin1Char('n'), -1) == e->Group;
        LRect rc;
        if (listed && EditSys::GroupExtent(e->Group, rc))
            frame(rc, 0);
    }
    // Puts back the current object and the selection cursor saved above, so that drawing marks
    // doesn't disturb a caller walking through the selection.
    MainObjectIndex = keep;
    SelectionCursor = cursor;
    return Put(sh);
}

// The eight handles of the stretch frame; false when there is none to show.
bool StretchRect(LRect& r)
{
    if (!ObjectStretch || WorkMode != 18)
        return false;
    if (SingleSelectedObject != 0) {
        const TZelkObject& o = LMain;
        if (o.nItem == 0 || o.Otp == otPoint || o.Otp == otUnformattedText)
            return false;
        uint32_t from = 0, to = o.nItem;
        if (o.Otp == otArea && ActHoleStart > 0 && uint32_t(ActHoleStart) < o.nItem) {
            from = uint32_t(ActHoleStart);
            to = from + 1;
            while (to < o.nItem && !(o.Poly[to].y & HoleFlag))
                ++to;
        }
        // Starts from inverted limits, so the first coordinate replaces all four. Objects without
        // coordinates have already been turned away above.
        r = LRect{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (uint32_t i = from; i < to; ++i) {
            const int32_t x = o.Poly[i].x & CoordinateMask, y = o.Poly[i].y & CoordinateMask;
            r.x1 = std::min(r.x1, x);
            r.y1 = std::min(r.y1, y);
            r.x2 = std::max(r.x2, x);
            r.y2 = std::max(r.y2, y);
        }
        int32_t extent = (o.Sym == -1000 && (o.Otp == otLine || o.Otp == otArea)) ? 1 : SymbolExtent(o);
        extent *= 256;
        r = LRect{r.x1 - extent, r.y1 - extent, r.x2 + extent, r.y2 + extent};
        // Also stored as MultiExtent, so the same rectangle is at hand outside this function. With
        // several objects selected the flow is reversed: the rectangle is read from there and must
        // have been set beforehand.
        EditSys::MultiExtent = r;
        return true;
    }
    if (SelectedObjectCount > 1) {
        r = EditSys::MultiExtent;
        return true;
    }
    return false;
}

TMask MarkTheStretch()
{
    LRect r;
    if (!StretchRect(r))
        return {};
    TShapes sh;
    const TMarkSize ms = MarkGeometry(sh.Dpr);
    // The handles stand 8 screen pixels outside the rectangle at the present zoom, which keeps
    // them clear of the object and apart from each other even if it is tiny.
    const int32_t d = Screen2ZelkDistance(8);
    const TPoint corners[8] = {{r.x1 - d, r.y1 - d}, {(r.x1 + r.x2) / 2, r.y1 - d}, {r.x2 + d, r.y1 - d},
                               {r.x2 + d, (r.y1 + r.y2) / 2}, {r.x2 + d, r.y2 + d}, {(r.x1 + r.x2) / 2, r.y2 + d},
                               {r.x1 - d, r.y2 + d}, {r.x1 - d, (r.y1 + r.y2) / 2}};
    for (const TPoint& p : corners) {
        const QPoint c = sh.Pixel(p);
        sh.Fill(c.x() - ms.S, c.y() - ms.S, c.x() + ms.S, c.y() + ms.S);
    }
    return Put(sh);
}

// A named function, not a lambda, so that UninstallFeedback can compare the hook with it and leave
// one set by others in place.
void UpdateRectHookFn(const LRect& rc) { EditSys::UpdateRect(rc); }

}

namespace EditSys {

std::vector<QPoint> ObjectPixels(const TZelkObject& o, uint32_t from, uint32_t to)
{
    return PathPixels(TShapes(), o, from, to);
}

// Keeps no mask: to remove the line, the caller draws it again with the same ends, view and pen
// width.
void DrawEditLine(const TPoint& a, const TPoint& b)
{
    ReportInternalErrors("EditSys.Line", [&] {
        TShapes sh;
        sh.Line(sh.Pixel(a), sh.Pixel(b), EditPenWidth(sh.Dpr));
        Put(sh);
    });
}

void DrawEditLineWithPen2(const TPoint& a, const TPoint& b)
{
    ReportInternalErrors("EditSys.Line", [&] {
        TShapes sh;
        sh.Line(sh.Pixel(a), sh.Pixel(b), 1, true);
        Put(sh);
    });
}

void DrawEditLines(const std::vector<std::pair<TPoint, TPoint>>& lines)
{
    ReportInternalErrors("EditSys.Lines", [&] {
        if (lines.empty())
            return;
        // The lines go into one set, so a pixel covered by two of them stays unmarked. To take
        // them off, pass the same list again.
        TShapes sh;
        const int32_t width = EditPenWidth(sh.Dpr);
        for (const auto& [a, b] : lines)
            sh.Line(sh.Pixel(a), sh.Pixel(b), width);
        Put(sh);
    });
}

void MarkLine(const TPoint& a, const TPoint& b)
{
    ReportInternalErrors("EditSys.MarkLine", [&] {
        TShapes sh;
        sh.Line(sh.Pixel(a), sh.Pixel(b), EditPenWidth(sh.Dpr));
        AddLoneMark(sh, a);
        // Equal ends get a single mark; a second one in the same place would cancel it.
        if (a != b)
            AddLoneMark(sh, b);
        Put(sh);
    });
}

// Puts the flattened curve, the dashed handle lines, squares at the ends and circles at the
// handles into one mask. Nothing is stored, so a second call with the same four points and the
// same view removes it.
void MarkBezier(const TPoint& a, const TPoint& h1, const TPoint& h2, const TPoint& b)
{
    ReportInternalErrors("EditSys.MarkBezier", [&] {
        TShapes sh;
        std::vector<QPoint> curve{sh.Pixel(a)};
        Flatten(sh, curve, a, h1, h2, b);
        sh.Polyline(curve, EditPenWidth(sh.Dpr));
        sh.Line(sh.Pixel(a), sh.Pixel(h1), 1, true);
        sh.Line(sh.Pixel(b), sh.Pixel(h2), 1, true);
        for (const TPoint& p : {a, b}) {
            const TMarkSize ms = MarkGeometry(sh.Dpr);
            const QPoint c = sh.Pixel(p);
            sh.Fill(c.x() - ms.S, c.y() - ms.S, c.x() + ms.S, c.y() + ms.S);
        }
        for (const TPoint& p : {h1, h2}) {
            const TMarkSize ms = MarkGeometry(sh.Dpr);
            const QPoint c = sh.Pixel(p);
            sh.Ellipse(QRect(c.x() - ms.S, c.y() - ms.S, 2 * ms.S + 1, 2 * ms.S + 1), ms.T);
        }
        Put(sh);
    });
}

void MarkPoint(const TPoint& p)
{
    ReportInternalErrors("EditSys.MarkPoint", [&] {
        TShapes sh;
        AddLoneMark(sh, p);
        Put(sh);
    });
}

void MarkPoint(const TZelkObject& o, uint32_t index, bool withDraft)
{
    ReportInternalErrors("EditSys.MarkPoint", [&] {
        TShapes sh;
        TDuplicates dup(o);
        AddVertexMark(sh, o, index, withDraft, &dup);
        Put(sh);
    });
}

void MarkPoints(const TZelkObject& o, uint32_t from, uint32_t to)
{
    ReportInternalErrors("EditSys.MarkPoint", [&] {
        TShapes sh;
        TDuplicates dup(o);
        to = std::min(to, o.nItem);
        for (uint32_t i = from; i < to; ++i)
            AddVertexMark(sh, o, i, false, &dup);
        Put(sh);
    });
}

void MarkObject2(const TZelkObject& o, bool withDraft, bool withVertices)
{
    ReportInternalErrors("EditSys.MarkObject2", [&] {
        TShapes sh;
        AddObjectMark(sh, o, withDraft, withVertices);
        Put(sh);
    });
}

void MarkObject(bool withDraft, bool withVertices)
{
    if (ObjectMarked && !WrTextActive)
        return;
    // Set before the painter runs, because MarkTheObject reads both options. A mark already shown
    // is left as it is, except while typing, when the caret has to be drawn anew.
    ObjectMarkDraft = withDraft;
    ObjectMarkVertices = withVertices;
    ObjectMarked = false;
    EditSys::MarkObject();
}

void UnmarkObject(bool withDraft, bool withVertices)
{
    // Erasing goes by the stored mask, not by the options, so these can change afterwards; the new
    // values apply to the next mark.
    if (ObjectMarked || WrTextActive)
        EditSys::UnmarkObject();
    ObjectMarked = false;
    ObjectMarkDraft = withDraft;
    ObjectMarkVertices = withVertices;
}

void XorPolylines(const std::vector<std::vector<QPoint>>& lines, int32_t width)
{
    ReportInternalErrors("EditSys.Line", [&] {
        TShapes sh;
        for (const std::vector<QPoint>& line : lines)
            sh.Polyline(line, width);
        Put(sh);
    });
}

QPoint SurfacePixel(const TPoint& p) { return TShapes().Pixel(p); }

double SurfacePixelRatio() { return TShapes().Dpr; }

void MarkObjectOutline(const TZelkObject& o) { MarkObject2(o, true, true); }

void MarkDraft(uint32_t upTo)
{
    ReportInternalErrors("EditSys.MarkDraft", [&] {
        // Works as a switch: with a draft on, the call removes it together with its added pieces
        // and ignores upTo. A caller that wants a new draft must call again.
        if (DraftOn) {
            Apply(DraftMask);
            Recycle(DraftMask);
            RemoveDraftPieces();
            DraftOn = false;
            return;
        }
        DraftUpTo = upTo;
        DraftMask = DraftOf(upTo);
        // An empty mask still counts as whole if there were too few coordinates for a line, so a
        // draft that begins with one vertex can grow through ExtendDraft.
        DraftDrawnWhole = !DraftMask.Image.isNull() || LMain.nItem <= DraftStartIndex + 1;
        DraftOn = true;
    });
}

// Draws the coordinates from the given index on as a separate piece, without touching the draft
// already shown. It needs a draft drawn whole and open to the end of LMain, and new coordinates
// after the draft's start. The vertex count of the pieces is limited, beyond which nothing is
// added.
void ExtendDraft(uint32_t from)
{
    ReportInternalErrors("EditSys.ExtendDraft", [&] {
        const uint32_t n = std::min<uint32_t>(LMain.nItem, uint32_t(LMain.Poly.size()));
        if (!DraftOn || DraftUpTo != UINT32_MAX || !DraftDrawnWhole || from == 0 || from >= n
            || from <= DraftStartIndex || DraftPieceVertices + (n - from) > MaxDraftVertices)
            return;
        TShapes sh;
        // Begins one coordinate earlier to join the piece to the draft: with 10 vertices drawn and
        // 3 added, from is 10 and the path runs from 9 to 12.
        const std::vector<QPoint> px = PathPixels(sh, LMain, from - 1, n);
        const int32_t width = EditPenWidth(sh.Dpr);
        sh.Polyline(px, width);
        // The joint pixel is the earlier part's already.
        if (width == 1 && !px.empty())
            sh.Fill(px.front().x(), px.front().y(), px.front().x(), px.front().y());
        DraftPieces.push_back(Put(sh));
        DraftPieceVertices += n - from;
    });
}

bool DraftShown() { return DraftOn; }

// The change runs with the draft off the surface, and the second call then draws it from the new
// LMain. change must not switch the draft itself, or that call would remove it. If change throws,
// the draft stays off.
void RedrawDraftAround(const std::function<void()>& change)
{
    const bool shown = DraftShown();
    if (shown)
        MarkDraft();
    change();
    if (shown)
        MarkDraft();
}

void MarkAnchor()
{
    ReportInternalErrors("EditSys.MarkAnchor", [] {
        TShapes sh;
        const QPoint c = sh.Pixel(RotationCentre);
        // Scales a length to the monitor's ratio but not below one pixel: 5 at ratio 1.5 becomes
        // 8.
        const auto px = [&sh](int32_t n) { return std::max(1, int32_t(std::lround(n * sh.Dpr))); };
        const int32_t arm = px(10), r = px(5);
        sh.Line({c.x() - arm, c.y()}, {c.x() + arm, c.y()}, 1);
        sh.Line({c.x(), c.y() - arm}, {c.x(), c.y() + arm}, 1);
        sh.Ellipse(QRect(c.x() - r, c.y() - r, 2 * r + 1, 2 * r + 1), px(1));
        Put(sh);
    });
}

namespace {

// The marks of the screen window, the print pages and the anchor, where shown,
// drawn once more; then the feature marks.
void ToggleWindowMarks()
{
    // Used both to show and to hide: these marks keep no flag change here, so after HideMark has
    // toggled them off their flags still say they belong on the screen.
    if (ScreenWinMarked)
        MarkScreenWin();
    if (PrintPagesMarked)
        MarkPrintPages();
    if (AnchorMarked)
        MarkAnchor();
    RedrawFeatureMarks();
}

}

void DrawEditFrame(const QPoint (&pts)[5])
{
    ReportInternalErrors("EditSys.DrawEditFrame", [&] {
        TShapes sh;
        sh.Polyline(pts, 5, 1);
        Put(sh);
    });
}

int32_t GetLineAngle10(const TPoint& a, const TPoint& b)
{
    if (Calc::IsPointWithinDistance(a, b, 3))
        return 0;
    // The factor is 1800 divided by pi and turns radians into tenths of a degree: 0.7854 becomes
    // 450. Points within a distance of 3 have no usable direction and give 0.
    return int32_t(Calc::RoundEven(Calc::GetLineAngle(a, b) * 572.9577951308232));
}

void Mark()
{
    ReportInternalErrors("EditSys.Mark", [&] {
        const TKmd* kmd = CurrentKmd;
        // The selected index is past the end of the object list, so the marks would describe an
        // object that isn't there; nothing is drawn.
        if (kmd && SingleSelectedObject > kmd->nIndex)
            return;
        // The screen was drawn afresh: each flagged mark is drawn anew for the
        // view of now, and that is what its unmark will erase.
        if (ObjectMarked)
            ObjectMask = MarkTheObject();
        if (MultiMarked)
            MultiMask = MarkTheMulti();
        if (DraftOn) {
            // The pieces are dropped without being applied, because the fresh surface doesn't
            // contain them. The new draft covers their vertices too.
            DraftPieces.clear();
            DraftPieceVertices = 0;
            DraftMask = DraftOf(DraftUpTo);
        }
        if (StretchMarked)
            StretchMask = MarkTheStretch();
        ToggleWindowMarks();
        if (ImageMarksShown)
            LayoutMoveImage::ShowImageMarks();
    });
}

void MarkMultiAtRepaint()
{
    if (MultiMarked)
        return;
    // Nothing of them is on the surface yet: an unmark before that paint
    // erases nothing.
    MultiMask = {};
    MultiMarked = true;
}

void HideMark()
{
    ReportInternalErrors("EditSys.HideMark", [&] {
        if (!MapIsOpen || !::Act || !::Act->FileLoaded)
            return;
        // Masks and flags stay as they are, so the next Mark brings these marks back. Applying a
        // mask is enough to erase it.
        if (ObjectMarked)
            Apply(ObjectMask);
        if (MultiMarked)
            Apply(MultiMask);
        if (DraftOn) {
            Apply(DraftMask);
            for (TMask& m : DraftPieces)
                Apply(m);
        }
        ToggleWindowMarks();
        // The stretch frame goes for good.
        EditSys::UnmarkStretch();
    });
}

void UpdateRect(const LRect& rc)
{
    ReportInternalErrors("EditSys.UpdateRect", [&] {
        TMdiChild* child = ::Act ? dynamic_cast<TMdiChild*>(::Act->Form) : nullptr;
        if (!child)
            return;
        // Map y grows upwards and screen y downwards, so y2 goes with the upper corner. The
        // rectangle is widened by the mark size and 10 pixels, because marks reach beyond the
        // object they belong to.
        const QPoint a = Zelk2ScreenPoint(TPoint{rc.x1, rc.y2});
        const QPoint b = Zelk2ScreenPoint(TPoint{rc.x2, rc.y1});
        const int32_t grow = MarkSizePx + 10;
        LRect px{std::min(a.x(), b.x()) - grow, std::min(a.y(), b.y()) - grow, std::max(a.x(), b.x()) + grow + 1,
                 std::max(a.y(), b.y()) + grow + 1};
        // A repaint is requested just when the merge reports that one is needed.
        if (Work::MergePaintRequest(child->Act, px))
            child->InvalidatePending();
    });
}

// Joins the index rectangles of a group's members, skipping entries of length 0. Index entries
// count from 1. When the group is 0 or has no members the result is false and rc is left
// untouched, so it must not be used then.
bool GroupExtent(int32_t group, LRect& rc)
{
    TKmd* kmd = CurrentKmd;
    if (!kmd || group == 0)
        return false;
    bool any = false;
    for (uint32_t l = 1; l <= kmd->nIndex; ++l) {
        const TObjectIndex* e = kmd->Entry(l);
        if (!e || e->Len == 0 || e->Group != group)
            continue;
        if (any)
            LRectUnion(rc, e->rc);
        else
            rc = e->rc;
        any = true;
    }
    return any;
}

// Connects the marks to the window: the painters draw a mark and store its mask, or apply the
// stored mask and empty it. Emptying matters, since a repeated unmark would otherwise draw the
// mark again.
void InstallFeedback()
{
    MarkPainters.MarkObject = [] {
        ObjectMask = MarkTheObject();
        // A marked control number shows which control it labels.
        if (LMain.Otp == otUnformattedText)
            CsPreview::DrawConnectionLineBetweenControlCircleAndControlNumber();
    };
    MarkPainters.UnmarkObject = [] {
        Apply(ObjectMask);
        Recycle(ObjectMask);
    };
    MarkPainters.MarkMulti = [] { MultiMask = MarkTheMulti(); };
    MarkPainters.UnmarkMulti = [] {
        Apply(MultiMask);
        MultiMask = {};
    };
    MarkPainters.MarkStretch = [] { StretchMask = MarkTheStretch(); };
    MarkPainters.UnmarkStretch = [] {
        Apply(StretchMask);
        StretchMask = {};
    };
    Undo::UpdateRectHook = UpdateRectHookFn;
    GraphSys::PreviewLineWidthHook = PreviewWidth;
    // A repaint drew the map afresh under the marks: they go on again where it painted.
    Work::PaintOverlays().Mark = [] { Mark(); };
}

void UninstallFeedback()
{
    MarkPainters = {};
    // Cleared just if the hook is still the one installed here. The same holds for the line width
    // hook below.
    if (Undo::UpdateRectHook == UpdateRectHookFn)
        Undo::UpdateRectHook = nullptr;
    if (GraphSys::PreviewLineWidthHook == PreviewWidth)
        GraphSys::PreviewLineWidthHook = nullptr;
    Work::PaintOverlays().Mark = nullptr;
    ForgetFeatureMarks();
    // The masks are dropped without being applied, so marks still on the surface remain until it
    // is repainted. The state returns to its initial values for the next installation.
    ObjectMask = {};
    DraftMask = {};
    MultiMask = {};
    StretchMask = {};
    SpareMask = QImage();
    DraftOn = false;
    DraftPieces.clear();
    DraftPieceVertices = 0;
    DraftUpTo = UINT32_MAX;
    DraftStartIndex = 0;
    AnchorMarked = false;
    RotationCentre = {};
    ObjectMarkDraft = ObjectMarkVertices = true;
    SegmentMoveMarked = false;
}

}
