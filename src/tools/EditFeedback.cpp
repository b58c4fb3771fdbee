// EditFeedback.cpp — XOR feedback on the edit surface and screen updates.
#include "tools/EditFeedback.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "coords/Scale.h"
#include "document/Act.h"
#include "document/Index.h"
#include "document/Marks.h"
#include "document/MatrixPolyRect.h"
#include "document/Undo.h"
#include "document/ZelkObject.h"
#include "platform/PlatformDC.h"
#include "settings/Settings.h"
#include "tools/DrawTool.h"
#include "tools/MarkPens.h"
#include "window/Work.h"

namespace {

// Pixels of the edit surface: the window's image at ratio 1.
QPoint DevicePixel(const TPoint& p)
{
    const QPoint logical = Zelk2ScreenPoint(TPoint{p.x & CoordinateMask, p.y & CoordinateMask});
    const TWorkWin* win = Work::EditDCWindow();
    const double dpr = win ? win->devicePixelRatioF() : 1.0;
    return {int(std::lround(logical.x() * dpr)), int(std::lround(logical.y() * dpr))};
}

QRgb EditPenColour()
{
    // The inverse of the mark colour: XOR with it turns white into the mark colour.
    const QColor mark = QColor::fromRgb(QRgb(MarkColor) & 0xFFFFFF);
    return MarkPens::InvertColor(QColor(mark.blue(), mark.green(), mark.red())).rgb();
}

Platform::TDeviceContext* Surface(bool dashed)
{
    Platform::TDeviceContext* dc = Work::EditDC();
    if (dc) {
        dc->SetPen(EditPenColour(), 0, Platform::TPenShape::Round);
        dc->SetNullBrush();
        (void)dashed;
    }
    return dc;
}

void Polyline(Platform::TDeviceContext* dc, const std::vector<QPoint>& px)
{
    if (dc && px.size() >= 2)
        dc->Polyline(px.data(), int32_t(px.size()));
}

int32_t MarkHalf()
{
    const TWorkWin* win = Work::EditDCWindow();
    const double dpr = win ? win->devicePixelRatioF() : 1.0;
    return std::max(1, int(std::lround(MarkSizePx * dpr)));
}

void DrawMarkShape(Platform::TDeviceContext* dc, const TPoint& p)
{
    const QPoint c = DevicePixel(p);
    const int32_t h = MarkHalf();
    if (p.x & Bez1Flag) {
        dc->Ellipse(QRect(c.x() - h, c.y() - h, 2 * h + 1, 2 * h + 1));
    } else if (p.x & Bez2Flag) {
        const int32_t k = std::max(1, h - 1);
        dc->Ellipse(QRect(c.x() - k, c.y() - k, 2 * k + 1, 2 * k + 1));
    } else if (p.y & HoleFlag) {
        const QPoint d[5] = {{c.x() - h - 1, c.y()}, {c.x(), c.y() - h - 1}, {c.x() + h + 1, c.y()},
                             {c.x(), c.y() + h + 1}, {c.x() - h - 1, c.y()}};
        dc->Polyline(d, 5);
    } else if (p.y & CornerFlag) {
        dc->Rectangle(QRect(c.x() - h - 1, c.y() - h - 1, 2 * h + 3, 2 * h + 3));
    } else {
        dc->Rectangle(QRect(c.x() - h, c.y() - h, 2 * h + 1, 2 * h + 1));
    }
}

void Flatten(std::vector<QPoint>& out, const TPoint& a, const TPoint& h1, const TPoint& h2, const TPoint& b)
{
    const auto m = [](int32_t v) { return double(v & CoordinateMask); };
    const QPoint pa = DevicePixel(a), pb = DevicePixel(b);
    const int32_t span = std::abs(pa.x() - pb.x()) + std::abs(pa.y() - pb.y());
    const int steps = std::clamp(span / 4, 2, 32);
    for (int i = 1; i <= steps; ++i) {
        const double t = double(i) / steps, u = 1 - t;
        const double x = u * u * u * m(a.x) + 3 * u * u * t * m(h1.x) + 3 * u * t * t * m(h2.x) + t * t * t * m(b.x);
        const double y = u * u * u * m(a.y) + 3 * u * u * t * m(h1.y) + 3 * u * t * t * m(h2.y) + t * t * t * m(b.y);
        out.push_back(DevicePixel(TPoint{int32_t(std::lround(x)), int32_t(std::lround(y))}));
    }
}

// What a mark painted, kept so the unmark erases exactly that, whatever
// LMain has become meanwhile.
struct TDrawnMark {
    std::vector<std::vector<QPoint>> Lines;
    std::vector<TPoint> Points;
};
TDrawnMark ObjectMark;
TDrawnMark Draft;
bool DraftOn = false;

void Paint(const TDrawnMark& m)
{
    Platform::TDeviceContext* dc = Surface(false);
    if (!dc)
        return;
    for (const std::vector<QPoint>& line : m.Lines)
        Polyline(dc, line);
    for (const TPoint& p : m.Points)
        DrawMarkShape(dc, p);
}

// Rings of an object as pixel polylines; each hole starts a ring.
std::vector<std::vector<QPoint>> Rings(const TZelkObject& o, uint32_t from, uint32_t to)
{
    std::vector<std::vector<QPoint>> rings;
    uint32_t start = from;
    for (uint32_t i = from + 1; i <= to; ++i) {
        if (i == to || (o.Poly[i].y & HoleFlag)) {
            rings.push_back(EditSys::ObjectPixels(o, start, i));
            start = i;
        }
    }
    return rings;
}

std::vector<TPoint> UniqueMarks(const TZelkObject& o, uint32_t from, uint32_t to)
{
    std::vector<TPoint> out;
    to = std::min<uint32_t>(to, uint32_t(o.Poly.size()));
    if (from >= to)
        return out;
    out.reserve(to - from);
    if (to - from > EditSys::MaxMarkDuplicateTest) {
        out.assign(o.Poly.begin() + from, o.Poly.begin() + to);
        return out;
    }
    // One mark per position and flags: a second XOR would take the first away.
    struct Hash {
        size_t operator()(const TPoint& p) const { return std::hash<uint64_t>()((uint64_t(uint32_t(p.x)) << 32) | uint32_t(p.y)); }
    };
    std::unordered_set<TPoint, Hash> seen;
    seen.reserve(to - from);
    for (uint32_t i = from; i < to; ++i)
        if (seen.insert(o.Poly[i]).second)
            out.push_back(o.Poly[i]);
    return out;
}

TDrawnMark OutlineOf(const TZelkObject& o)
{
    TDrawnMark m;
    if (o.nItem == 0)
        return m;
    const uint32_t n = std::min<uint32_t>(o.nItem, uint32_t(o.Poly.size()));
    if (o.Otp == otLine || o.Otp == otArea || o.Otp == otLineText || o.Otp == otRectangle) {
        m.Lines = Rings(o, 0, n);
        if (o.Otp == otArea)
            for (std::vector<QPoint>& r : m.Lines)
                if (r.size() > 2 && r.front() != r.back())
                    r.push_back(r.front());
    }
    m.Points = UniqueMarks(o, 0, n);
    return m;
}

uint32_t VisibleVertices(const TZelkObject& o, uint32_t from, uint32_t to)
{
    const TWorkWin* win = Work::EditDCWindow();
    const QRect area = win ? QRect(QPoint(0, 0), win->Image.size()) : QRect();
    uint32_t count = 0;
    for (uint32_t i = from; i < to; ++i)
        if (!win || area.contains(DevicePixel(o.Poly[i])))
            ++count;
    return count;
}

void UpdateRectHookFn(const LRect& rc) { EditSys::UpdateRect(rc); }

}

namespace EditSys {

std::vector<QPoint> ObjectPixels(const TZelkObject& o, uint32_t from, uint32_t to)
{
    std::vector<QPoint> px;
    to = std::min<uint32_t>(to, uint32_t(o.Poly.size()));
    if (from >= to)
        return px;
    px.reserve(to - from);
    px.push_back(DevicePixel(o.Poly[from]));
    uint32_t i = from + 1;
    while (i < to) {
        if ((o.Poly[i].x & Bez1Flag) && i + 2 < to) {
            Flatten(px, o.Poly[i - 1], o.Poly[i], o.Poly[i + 1], o.Poly[i + 2]);
            i += 3;
        } else if (o.Poly[i].x & (Bez1Flag | Bez2Flag)) {
            ++i;   // a handle without its segment yet
        } else {
            px.push_back(DevicePixel(o.Poly[i]));
            ++i;
        }
    }
    return px;
}

void DrawEditLine(const TPoint& a, const TPoint& b)
{
    Polyline(Surface(false), {DevicePixel(a), DevicePixel(b)});
}

void DrawEditLineWithPen2(const TPoint& a, const TPoint& b)
{
    Platform::TDeviceContext* dc = Work::EditDC();
    if (!dc)
        return;
    // The second pen: the closing line of an area, two pixels wide.
    dc->SetPen(EditPenColour(), 2, Platform::TPenShape::Round);
    Polyline(dc, {DevicePixel(a), DevicePixel(b)});
}

void MarkLine(const TPoint& a, const TPoint& b)
{
    Platform::TDeviceContext* dc = Surface(false);
    if (!dc)
        return;
    Polyline(dc, {DevicePixel(a), DevicePixel(b)});
    DrawMarkShape(dc, a);
    if (a != b)
        DrawMarkShape(dc, b);
}

void MarkBezier(const TPoint& a, const TPoint& h1, const TPoint& h2, const TPoint& b)
{
    Platform::TDeviceContext* dc = Surface(false);
    if (!dc)
        return;
    std::vector<QPoint> curve{DevicePixel(a)};
    Flatten(curve, a, h1, h2, b);
    Polyline(dc, curve);
    Polyline(dc, {DevicePixel(a), DevicePixel(h1)});
    Polyline(dc, {DevicePixel(b), DevicePixel(h2)});
    for (const TPoint& p : {a, h1, h2, b})
        DrawMarkShape(dc, p);
}

void MarkPoint(const TPoint& p)
{
    if (Platform::TDeviceContext* dc = Surface(false))
        DrawMarkShape(dc, p);
}

void MarkPoints(const TZelkObject& o, uint32_t from, uint32_t to)
{
    Platform::TDeviceContext* dc = Surface(false);
    if (!dc)
        return;
    for (const TPoint& p : UniqueMarks(o, from, to))
        DrawMarkShape(dc, p);
}

void XorPolylines(const std::vector<std::vector<QPoint>>& lines)
{
    Platform::TDeviceContext* dc = Surface(false);
    for (const std::vector<QPoint>& line : lines)
        Polyline(dc, line);
}

void MarkObjectOutline(const TZelkObject& o) { Paint(OutlineOf(o)); }

void MarkDraft(uint32_t upTo)
{
    if (DraftOn) {
        Paint(Draft);
        Draft = {};
        DraftOn = false;
        return;
    }
    const uint32_t n = std::min({LMain.nItem, upTo, uint32_t(LMain.Poly.size())});
    Draft = {};
    if (n > 0 && VisibleVertices(LMain, 0, n) <= MaxDraftVertices)
        Draft.Lines.push_back(ObjectPixels(LMain, 0, n));
    Paint(Draft);
    DraftOn = true;
}

bool DraftShown() { return DraftOn; }

void UpdateRect(const LRect& rc)
{
    TMdiChild* child = ::Act ? dynamic_cast<TMdiChild*>(::Act->Form) : nullptr;
    if (!child)
        return;
    const QPoint a = Zelk2ScreenPoint(TPoint{rc.x1, rc.y2});
    const QPoint b = Zelk2ScreenPoint(TPoint{rc.x2, rc.y1});
    const int32_t grow = MarkSizePx + 2;
    LRect px{std::min(a.x(), b.x()) - grow, std::min(a.y(), b.y()) - grow, std::max(a.x(), b.x()) + grow + 1,
             std::max(a.y(), b.y()) + grow + 1};
    if (Work::MergePaintRequest(child->Act, px))
        child->InvalidatePending();
}

void InstallFeedback()
{
    MarkPainters.MarkObject = [] {
        ObjectMark = OutlineOf(LMain);
        Paint(ObjectMark);
    };
    MarkPainters.UnmarkObject = [] {
        Paint(ObjectMark);
        ObjectMark = {};
    };
    Undo::UpdateRectHook = UpdateRectHookFn;
    // A repaint drew the map afresh under the marks: they go on again where it painted.
    Work::PaintOverlays().Mark = [] {
        if (ObjectMarked)
            Paint(ObjectMark);
        if (DraftOn)
            Paint(Draft);
    };
}

void UninstallFeedback()
{
    MarkPainters.MarkObject = nullptr;
    MarkPainters.UnmarkObject = nullptr;
    if (Undo::UpdateRectHook == UpdateRectHookFn)
        Undo::UpdateRectHook = nullptr;
    Work::PaintOverlays().Mark = nullptr;
    ObjectMark = {};
    Draft = {};
    DraftOn = false;
}

}
