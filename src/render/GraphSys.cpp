// GraphSys.cpp — the drawing layer: state, path, strokes, fills, clips, dots
// and circles on the raster devices, and the object-making devices.
#include "render/GraphSys.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "coords/Scale.h"
#include "document/Index.h"
#include "document/Kmd.h"
#include "foundation/Messages.h"
#include "geometry/AreaSplt.h"
#include "geometry/Bezier.h"
#include "geometry/Calc.h"
#include "geometry/CalcColors.h"
#include "geometry/GeoBuffers.h"
#include "platform/PlatformDC.h"
#include "render/GraphSysVector.h"
#include "render/RasterBuffers.h"
#include "render/RenderWorkers.h"

// The settings unit's values.
extern int32_t ScreenGamma;
extern int32_t ScreenColor;

namespace GraphSys {

thread_local constinit int32_t OutputDevice = odScreen;
thread_local constinit int32_t DrawingRuns = 0;
thread_local constinit Platform::TDeviceContext* OutputDC = nullptr;
thread_local constinit TCmyk CurColor{0, 0, 0, 255};
thread_local constinit int32_t ActColor = 0;
thread_local constinit LRect ViewRect{DrawingAreaMin, DrawingAreaMin, DrawingAreaMax, DrawingAreaMax};
thread_local constinit LRect WindowRect;
thread_local constinit double OutputScale = 0;
thread_local constinit int32_t MinFlattenTolerance = 0;

int32_t ZoomTolerance() { return Calc::RoundToInt32(4 / ZoomX / 256); }

void SetZoomTolerances() { BezierTolerance = MinFlattenTolerance = ZoomTolerance(); }

thread_local constinit int32_t LineWidthPercent = 100;
thread_local constinit int32_t IntensityPercent = 100;
thread_local constinit bool ColorCorrection = false;
thread_local constinit bool HatchAreasOn = false;
thread_local constinit bool TrimShortEnds = false;
thread_local constinit bool StrokesNearBand = false;
thread_local constinit std::optional<QRect> ClipRegion;
thread_local constinit double MapScale = 15000;

thread_local TDPoly& PathPoints = PathPoly;
thread_local int32_t& PathCount = nPathPoly;
thread_local std::vector<QPoint> DevicePoints(4096);
thread_local constinit int32_t DeviceCount = 0;
thread_local TDPoly FlatPoints(GeoBuffers::InitialPoints);
thread_local constinit int32_t FlatCount = 0;

int32_t& ScreenGamma = ::ScreenGamma;
int32_t& ScreenColor = ::ScreenColor;
uint8_t ColorCurveTable[1024];
int16_t ColorMixTable[256];
int16_t ColorKeepTable[256];

TVectorOutput* VectorOutput = nullptr;

namespace {
// The installed vector output, else the built-in file writers.
TVectorOutput& FileOutput() { return VectorOutput ? *VectorOutput : VectorFileDevices(); }
}

thread_local std::vector<int64_t> SymElementBuffer;   // grows as elements come, up to SymElementBufferUnits
thread_local constinit int32_t SymElementCount = 0;
thread_local constinit int32_t DrawPathCount = 0;
thread_local constinit int32_t SymbolElementCount = 0;
thread_local TZelkObject NewObject{TZelkObject::TGrowOnDemand{256}};
std::function<bool(TZelkObject& object)> AppendObjectHook;
int32_t (*PreviewLineWidthHook)(bool fromObject) = nullptr;

namespace {

// Pen and brush caches: repeated requests with unchanged values cost nothing.
thread_local int32_t PenColor = 0;
thread_local int32_t PenWidth = 1;
thread_local int32_t PenStyle = -1;
thread_local bool PenCreated = false;
thread_local int32_t BrushColor = 0;
thread_local bool BrushCreated = false;
// False once the context's pen or brush may be other than the cache says.
thread_local bool PenKnown = true, BrushKnown = true;

thread_local TDPoly PiecePoly(GeoBuffers::InitialPoints);

constexpr int32_t Mask = CoordinateMask;

int32_t Round(double v) { return Calc::RoundToInt32(v); }

TPoint Masked(const TPoint& p) { return TPoint{p.x & Mask, p.y & Mask}; }

bool IsBez1(const TPoint& p) { return (p.x & Bez1Flag) != 0; }
bool IsBez2(const TPoint& p) { return (p.x & Bez2Flag) != 0; }
bool IsHole(const TPoint& p) { return (p.y & HoleFlag) != 0; }

// The pixel rectangle of the view, worked out again only when the view or
// its scale changed (every stroke asks for it).
struct TViewPixels {
    LRect View{};
    double ZX = 0, ZY = 0;
    int32_t OX = 0, OY = 0;
    QRect Pixels;
};
thread_local TViewPixels ViewPixels;

QRect ViewPixelRect() {
    TViewPixels& v = ViewPixels;
    const LRect view = ViewRect;
    const double zx = ZoomX, zy = ZoomY;
    const int32_t ox = OffsetX, oy = OffsetY;
    if (view.x1 == v.View.x1 && view.y1 == v.View.y1 && view.x2 == v.View.x2 && view.y2 == v.View.y2 && zx == v.ZX &&
        zy == v.ZY && ox == v.OX && oy == v.OY)
        return v.Pixels;
    const QPoint a = Zelk2ScreenPoint(TPoint{view.x1, view.y1});
    const QPoint b = Zelk2ScreenPoint(TPoint{view.x2, view.y2});
    v = TViewPixels{view, zx, zy, ox, oy,
                    QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                          QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())))};
    return v.Pixels;
}

bool BoxMeets(const QRect& box, const QRect& r) {
    return box.left() <= r.right() && box.right() >= r.left() && box.top() <= r.bottom() && box.bottom() >= r.top();
}

QRect DeviceBox() {
    const std::vector<QPoint>& device = DevicePoints;
    const int32_t count = DeviceCount;
    int32_t x1 = device[0].x(), x2 = x1, y1 = device[0].y(), y2 = y1;
    for (int32_t i = 1; i < count; ++i) {
        x1 = std::min(x1, device[size_t(i)].x());
        x2 = std::max(x2, device[size_t(i)].x());
        y1 = std::min(y1, device[size_t(i)].y());
        y2 = std::max(y2, device[size_t(i)].y());
    }
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

// The buffers are thread-local with a dynamic start: every naming of one
// costs a call, so the per-point routines take them as arguments.
void AppendDevicePoint(std::vector<QPoint>& device, int32_t x, int32_t y) {
    if (size_t(DeviceCount) >= device.size())
        device.resize(device.size() * 2);
    device[DeviceCount++] = QPoint(x, y);
}

void AppendDevicePoint(int32_t x, int32_t y) { AppendDevicePoint(DevicePoints, x, y); }

// ---- A band's rows ----
// A band of a parallel drawing owns some rows of the raster; drawing that
// cannot reach them (a dash, a hatch line, a piece of an area elsewhere in
// the object) is dropped before it is converted and stroked. Outside a band
// nothing is dropped. Clip pieces are all made as one thread makes them: the
// structures drawn in them share a budget from piece to piece.

// Pixels left for rounding between the map and the device rows.
constexpr int64_t BandRowSlack = 3;

// How far in pixels past its points a stroke of w pixels can reach, with two
// pixels for rounding: mitred joins up to five widths from their corner (the
// printer's own mitres up to ten), bevelled and round joins and flat and
// round ends half a width.
int64_t StrokeReach(int64_t w, int32_t style) {
    if (OutputDevice == odPrinter)
        return 11 * w + 2;
    return (style == 4 ? 6 * w : w) + 2;
}

// The device rows y1..y2, grown by reach pixels, miss the band's rows.
bool RowsMissBand(int64_t y1, int64_t y2, int64_t reach) {
    const TRasterRows rows = BandRows;
    return y2 + reach + BandRowSlack < rows.First || y1 - reach - BandRowSlack >= rows.End;
}

// The device rows y1..y2, grown by grow rows, miss the band's rows.
bool GrownRowsMissBand(TRasterRows rows, int64_t y1, int64_t y2, int64_t grow) {
    return y2 + grow < rows.First || y1 - grow >= rows.End;
}

// The distances from the view's origin row (in map units) whose rows, grown
// by grow rows, meet the band's rows and do not wrap: a run of distances, as
// a row is monotone in its distance. Found by the check's own conversion
// once per band, zoom and reach. Lo > Hi when there are none.
struct TBandNear {
    TRasterRows Rows;
    double ZY = 0;
    uint32_t Origin = 0;
    int64_t Grow = -1;
    int64_t Lo = 1, Hi = 0;
};
thread_local constinit TBandNear BandNears[4];
thread_local constinit uint32_t NextBandNear = 0;
thread_local constinit uint32_t LastBandNear = 0;

TBandNear MakeBandNear(TRasterRows rows, double zy, uint32_t origin, int64_t grow) {
    TBandNear b{rows, zy, origin, grow};
    auto near = [&](int64_t d) {
        if (std::fabs(zy) * std::fabs(double(d)) >= 1073741824.0)
            return false;
        const int64_t row = ScaleRounding::Nearest(zy * double(d));
        return !GrownRowsMissBand(rows, row, row, grow);
    };
    if (zy == 0 || !std::isfinite(zy))
        return b;
    // A distance on the band's middle row, then each end of the run by halving.
    const double middle = (double(rows.First) + std::min<double>(rows.End, rows.First + 65536.0)) / 2;
    const int64_t inside = int64_t(std::clamp(std::nearbyint(middle / zy), double(INT32_MIN), double(INT32_MAX)));
    if (!near(inside))
        return b;
    int64_t out = int64_t(INT32_MIN) - 1, in = inside;   // near(in), not near(out) or out of range
    while (in - out > 1) {
        const int64_t mid = out + (in - out) / 2;
        (near(mid) ? in : out) = mid;
    }
    b.Lo = in;
    in = inside;
    out = int64_t(INT32_MAX) + 1;
    while (out - in > 1) {
        const int64_t mid = in + (out - in) / 2;
        (near(mid) ? in : out) = mid;
    }
    b.Hi = in;
    return b;
}

inline bool IsBandNearOf(const TBandNear& b, TRasterRows rows, double zy, uint32_t origin, int64_t grow) {
    return b.Grow == grow && b.Origin == origin && b.ZY == zy && b.Rows.First == rows.First && b.Rows.End == rows.End;
}

[[gnu::noinline]] const TBandNear& FindBandNear(TRasterRows rows, double zy, uint32_t origin, int64_t grow) {
    auto is = [&](const TBandNear& b) { return IsBandNearOf(b, rows, zy, origin, grow); };
    TBandNear* nears = BandNears;   // named once, as the walk does
    for (uint32_t i = 0; i < 4; ++i)
        if (is(nears[i]))
            return nears[LastBandNear = i];
    LastBandNear = NextBandNear++ % 4;
    return nears[LastBandNear] = MakeBandNear(rows, zy, origin, grow);
}

// PointsMissBand over every point, once neither end is near the band.
[[gnu::noinline]] bool AllPointsMissBand(const TDPoly& poly, int32_t n, int64_t grow, TRasterRows rows) {
    // A device row grows with the point's distance from the view's origin
    // (or falls, as the zoom's sign says): the extreme distances give the
    // extreme rows, two conversions instead of one a point.
    const TScreenTransform toScreen;
    const TPoint* points = poly.data();
    const uint32_t origin = uint32_t(toScreen.OY);
    int32_t d1 = int32_t(uint32_t(points[0].y) - origin), d2 = d1;
    for (int32_t i = 1; i < n; ++i) {
        const int32_t d = int32_t(uint32_t(points[i].y) - origin);
        d1 = std::min(d1, d);
        d2 = std::max(d2, d);
    }
    // Rows past 2^30 wrap in the conversion: such a piece is kept.
    if (std::fabs(toScreen.ZY) * std::max(std::fabs(double(d1)), std::fabs(double(d2))) >= 1073741824.0)
        return false;
    const int32_t a = ScaleRounding::Nearest(toScreen.ZY * d1), b = ScaleRounding::Nearest(toScreen.ZY * d2);
    return GrownRowsMissBand(rows, std::min(a, b), std::max(a, b), grow);
}

// The points (control points too: a curve stays within their rows), grown by
// grow rows, miss the band's rows. Inline: every stroke in a band asks.
[[gnu::always_inline]] inline bool PointsMissBand(const TDPoly& poly, int32_t n, int64_t grow) {
    const TRasterRows rows = BandRows;
    if (n < 1 || (rows.First == 0 && rows.End == INT32_MAX))
        return false;
    const double zy = ZoomY;
    const uint32_t origin = uint32_t(OffsetY);
    const TBandNear& last = BandNears[LastBandNear];
    const TBandNear& near = IsBandNearOf(last, rows, zy, origin, grow) ? last : FindBandNear(rows, zy, origin, grow);
    // Most strokes drawn start or end near the band: the extremes then reach it too.
    const TPoint* points = poly.data();
    const int32_t d0 = int32_t(uint32_t(points[0].y) - origin), dn = int32_t(uint32_t(points[n - 1].y) - origin);
    if ((d0 >= near.Lo && d0 <= near.Hi) || (dn >= near.Lo && dn <= near.Hi))
        return false;
    return AllPointsMissBand(poly, n, grow, rows);
}

// The dot or circle square reaching d map units from the first path point meets the view.
bool SquareMeetsView(int64_t d) {
    const TPoint p = PathPoints[0];
    const int64_t x = p.x & Mask, y = p.y & Mask;
    if (!(x + d >= ViewRect.x1 && x - d <= ViewRect.x2 && y + d >= ViewRect.y1 && y - d <= ViewRect.y2))
        return false;
    if (!InRasterBand())
        return true;
    const int64_t py = Zelk2ScreenPoint(p).y();
    return !RowsMissBand(py, py, int64_t(std::ceil(std::fabs(ZoomY) * double(d))));
}

void CloseDeviceRing() {
    if (DeviceCount > 0 && DevicePoints[DeviceCount - 1] != DevicePoints[0])
        AppendDevicePoint(DevicePoints[0].x(), DevicePoints[0].y());
}

// ---- Object-making devices ----

bool RecordSymElement(int16_t type, int16_t flags, int16_t width, int16_t diameter, const TPoint* points,
                      int32_t n) {
    if (n < 0 || SymElementCount + n + 2 > SymElementBufferUnits)
        return false;
    std::vector<int64_t>& buffer = SymElementBuffer;
    if (buffer.size() < size_t(SymElementCount + n + 2))
        buffer.resize(std::min<size_t>(std::max<size_t>(size_t(SymElementCount + n + 2), 2 * buffer.size()),
                                       SymElementBufferUnits));
    TSymElt head{};
    head.stType = type;
    head.stFlags = uint16_t(flags);
    head.stColor = int16_t(ActColor);
    head.stLineWidth = width;
    head.stDiameter = diameter;
    head.stnPoly = int16_t(n);
    std::memcpy(&SymElementBuffer[size_t(SymElementCount)], &head, sizeof head);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t xy[2] = {int32_t(int64_t(points[i].x) - OffsetX), int32_t(int64_t(points[i].y) - OffsetY)};
        std::memcpy(&SymElementBuffer[size_t(SymElementCount + 2 + i)], xy, 8);
    }
    SymElementCount += n + 2;
    return true;
}

int32_t ObjectDeviceSymbol() {
    switch (OutputDevice) {
    case odGraphicObjects: return symGraphicObject;
    case odLayoutObjects: return symLayoutObject;
    default: return symImageObject;
    }
}

void AppendNewObject(uint8_t otp, const TDPoly& poly, int32_t n, int16_t width, int16_t style) {
    TZelkObject& o = NewObject;
    o.Header() = TZelkObjectHeader();
    o.Text.clear();
    o.ObjectString.clear();
    o.DatabaseString.clear();
    o.Sym = ObjectDeviceSymbol();
    o.Otp = otp;
    o.Ang = 0;
    o.Col = OutputDevice == odGraphicObjects ? ActColor : CmykAsInt(CurColor);
    o.LineWidth = width;
    o.DiamFlags = style;
    if (o.Poly.size() < size_t(std::max(n, 0)) + 32)
        o.Poly.resize(std::max(size_t(std::max(n, 0)) + 32, 2 * o.Poly.size()));
    std::copy(poly.begin(), poly.begin() + n, o.Poly.begin());
    o.nItem = uint32_t(n);
    if (AppendObjectHook) {
        AppendObjectHook(o);
        return;
    }
    // The new object goes through the edit object into the current document.
    if (!CurrentKmd)
        return;
    LMain.Header() = o.Header();
    LMain.Text.clear();
    LMain.ObjectString.clear();
    LMain.DatabaseString.clear();
    if (LMain.Poly.size() < size_t(n))
        LMain.Poly.resize(size_t(n));
    std::copy(poly.begin(), poly.begin() + n, LMain.Poly.begin());
    CurrentKmd->AppendObject(0, 0, 1, true, true);
}

// ---- Printer strokes: wide lines as polygons ----

void PrinterQuad(const QPoint& a, const QPoint& b, const QPoint& c, const QPoint& d) {
    const QPoint q[4] = {a, b, c, d};
    OutputDC->Polygon(q, 4);
}

void PrinterStrokeFlat(int32_t w) {
    QPoint prevC, prevD;
    for (int32_t i = 0; i + 1 < DeviceCount; ++i) {
        const QPoint p = DevicePoints[i], q = DevicePoints[i + 1];
        const double dx = q.x() - p.x(), dy = q.y() - p.y(), L = std::hypot(dx, dy);
        if (L == 0)
            continue;
        const int32_t ox = Round(dx * w / L), oy = Round(dy * w / L);
        const QPoint a(p.x() + oy / 2, p.y() - ox / 2);
        const QPoint b(a.x() - oy, a.y() + ox);
        const QPoint c(q.x() + oy / 2 - oy, q.y() - ox / 2 + ox);
        const QPoint d(q.x() + oy / 2, q.y() - ox / 2);
        if (i > 0)
            PrinterQuad(a, b, prevC, prevD);   // the wedge at the joint
        PrinterQuad(a, b, c, d);
        prevC = c;
        prevD = d;
    }
}

void PrinterStrokeMitred(int32_t w) {
    auto perpendicular = [w](const QPoint& at, double dx, double dy, double L, QPoint& e0, QPoint& e1) {
        const int32_t ox = Round(dx * w / L), oy = Round(dy * w / L);
        e0 = QPoint(at.x() + oy / 2, at.y() - ox / 2);
        e1 = QPoint(e0.x() - oy, e0.y() + ox);
    };
    // Drop repeated device points: a zero-length segment has no direction.
    std::vector<QPoint> pts;
    pts.reserve(size_t(DeviceCount));
    for (int32_t i = 0; i < DeviceCount; ++i)
        if (pts.empty() || pts.back() != DevicePoints[i])
            pts.push_back(DevicePoints[i]);
    if (pts.size() < 2)
        return;
    QPoint s0, s1;
    {
        const double dx = pts[1].x() - pts[0].x(), dy = pts[1].y() - pts[0].y();
        perpendicular(pts[0], dx, dy, std::hypot(dx, dy), s0, s1);
    }
    for (size_t i = 1; i < pts.size(); ++i) {
        QPoint e0, e1;
        const double dx1 = pts[i].x() - pts[i - 1].x(), dy1 = pts[i].y() - pts[i - 1].y();
        const double L1 = std::hypot(dx1, dy1);
        if (i + 1 == pts.size()) {
            perpendicular(pts[i], dx1, dy1, L1, e0, e1);
        } else {
            const double dx2 = pts[i + 1].x() - pts[i].x(), dy2 = pts[i + 1].y() - pts[i].y();
            const double L2 = std::hypot(dx2, dy2);
            double s = (dx2 * dy1 - dy2 * dx1) / (L1 * L2);
            if (s >= 0 && s < 0.1)
                s = 0.1;
            else if (s < 0 && s > -0.1)
                s = -0.1;
            int32_t F, G;
            if (std::fabs(s) > 0.11 || dx2 * dx1 + dy2 * dy1 < 0) {
                F = Round((w / (L1 * s)) * dx1 - (w / (L2 * s)) * dx2);
                G = Round((w / (L1 * s)) * dy1 - (w / (L2 * s)) * dy2);
            } else {
                F = -Round(dy2 * w / L2);
                G = Round(dx2 * w / L2);
            }
            e0 = QPoint(pts[i].x() - F / 2, pts[i].y() - G / 2);
            e1 = QPoint(e0.x() + F, e0.y() + G);
        }
        PrinterQuad(s0, s1, e1, e0);
        s0 = e0;
        s1 = e1;
    }
}

void StrokeOnGdi(int32_t w, int32_t style) {
    if (!OutputDC)
        return;
    if (OutputDevice == odPrinter) {
        if (style == 1 || w < 4) {
            SetPen(w, style, true);
            OutputDC->Polyline(DevicePoints.data(), DeviceCount);
            return;
        }
        SetPen(w, style, false);
        SetBrush(true);
        if (style == 0)
            PrinterStrokeFlat(w);
        else
            PrinterStrokeMitred(w);
        return;
    }
    SetPen(w, style, true);
    const QRect r = ViewPixelRect().adjusted(-w, -w, w, w);
    // In a band, a segment far enough above or below its rows is left out
    // too: the joins and ends where the stroke is cut stay outside the rows.
    int32_t top = r.top(), bottom = r.bottom();
    if (InRasterBand()) {
        const TRasterRows rows = BandRows;
        const int64_t reach = StrokeReach(w, style) + BandRowSlack;
        top = int32_t(std::max<int64_t>(top, rows.First - reach));
        bottom = int32_t(std::min<int64_t>(bottom, rows.End + reach));
    }
    const bool direct = style == 1 || w < 4;
    // Named once: each naming of a thread-local buffer runs its start-up check.
    const QPoint* device = DevicePoints.data();
    const int32_t count = DeviceCount;
    Platform::TDeviceContext* dc = OutputDC;
    int32_t runStart = -1;
    auto flush = [&](int32_t end) {   // points runStart..end
        if (runStart < 0)
            return;
        if (direct)
            dc->Polyline(device + runStart, end - runStart + 1);
        else
            dc->StrokePath(device + runStart, end - runStart + 1);
        runStart = -1;
    };
    for (int32_t i = 0; i + 1 < count; ++i) {
        const QPoint p = device[i], q = device[i + 1];
        const bool hidden = (p.x() < r.left() && q.x() < r.left()) || (p.x() > r.right() && q.x() > r.right()) ||
                            (p.y() < top && q.y() < top) || (p.y() > bottom && q.y() > bottom);
        if (hidden) {
            flush(i);
        } else if (runStart < 0) {
            runStart = i;
        }
    }
    flush(count - 1);
}

// Strokes the first n points of a path on the current device (the path buffer is used in place).
void StrokePoints(TDPoly& poly, int32_t& n, int32_t width, int32_t style);

} // namespace

bool BandMapRect(LRect& r) {
    if (!InRasterBand())
        return false;
    const TRasterRows rows = BandRows;
    const int64_t top = int64_t(rows.First) - BandRowSlack - 1;
    const int64_t bottom = std::min<int64_t>(rows.End, INT32_MAX / 2) + BandRowSlack + 1;
    const TPoint a = Screen2Zelk(QPoint(0, int32_t(top))), b = Screen2Zelk(QPoint(0, int32_t(bottom)));
    r = ViewRect;
    r.y1 = std::max(r.y1, std::min(a.y, b.y));
    r.y2 = std::min(r.y2, std::max(a.y, b.y));
    return true;
}

// ---- Colour ----

namespace {
int32_t TablesGamma = 0, TablesColor = 0;
}

void InitColorCurveTables() {
    TablesGamma = ScreenGamma;
    TablesColor = ScreenColor;
    const double e = std::exp(ScreenGamma / 255.0);
    const double k = -ScreenColor / 255.0;
    for (int i = 0; i <= 512; ++i)
        ColorCurveTable[i] = 0;
    for (int j = 1; j <= 255; ++j) {
        const double v = std::nearbyint(255.0 * std::exp(std::log(j / 255.0) / e));
        ColorCurveTable[512 + j] = uint8_t(std::clamp(v, 0.0, 255.0));
    }
    for (int i = 768; i < 1024; ++i)
        ColorCurveTable[i] = 255;
    for (int i = 0; i < 256; ++i) {
        ColorMixTable[i] = int16_t(std::nearbyint(i * k));
        ColorKeepTable[i] = int16_t(std::nearbyint(i * (1 - k)));
    }
}

int32_t ApplyColorCurve(int32_t rgb) {
    const int r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
    const int red = ColorCurveTable[512 + r];
    const int green = ColorCurveTable[512 + ColorMixTable[r] + ColorKeepTable[g]];
    const int blue = ColorCurveTable[512 + ColorMixTable[r] + ColorKeepTable[b]];
    return red | (green << 8) | (blue << 16);
}

void UpdateColorCurveTables() {
    if (TablesGamma != ScreenGamma || TablesColor != ScreenColor)
        InitColorCurveTables();
}

namespace {
// The tables are usable before the settings are read.
const bool TablesReady = (InitColorCurveTables(), true);
}

int32_t CmykAsInt(const TCmyk& c) {
    int32_t v;
    std::memcpy(&v, &c, 4);
    return v;
}

TCmyk IntAsCmyk(int32_t v) {
    TCmyk c;
    std::memcpy(&c, &v, 4);
    return c;
}

namespace {
// Bit 31 set while inks are set; the channels' inks in bits 0-1, 8-9 and 16-17.
std::atomic<uint32_t> InstalledRasterInks{0};

uint32_t InkQRgb(uint32_t inks, uint32_t cmyk) {
    auto grey = [cmyk](uint32_t ink) { return 255 - int((cmyk >> (8 * ink)) & 0xFF); };
    return qRgb(grey(inks & 3), grey((inks >> 8) & 3), grey((inks >> 16) & 3));
}
}

void SetRasterInks(std::optional<TRasterInks> inks) {
    if (!inks) {
        InstalledRasterInks.store(0);
        return;
    }
    auto ink = [](int8_t i) { return uint32_t(std::clamp<int>(i, 0, 3)); };
    InstalledRasterInks.store(0x80000000u | ink(inks->Red) | ink(inks->Green) << 8 | ink(inks->Blue) << 16);
}

std::optional<TRasterInks> RasterInks() {
    const uint32_t v = InstalledRasterInks.load();
    if (!(v & 0x80000000u))
        return std::nullopt;
    return TRasterInks{int8_t(v & 3), int8_t((v >> 8) & 3), int8_t((v >> 16) & 3)};
}

uint32_t PictureQRgb(uint8_t red, uint8_t green, uint8_t blue) {
    const uint32_t inks = InstalledRasterInks.load(std::memory_order_relaxed);
    if (!(inks & 0x80000000u))
        return qRgb(red, green, blue);
    const int32_t rgb = int32_t(uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16);
    return InkQRgb(inks, uint32_t(Calc::RgbToCmyk(rgb, false)));
}

uint32_t CmykToQRgb(const TCmyk& c, bool correct) {
    if (const uint32_t inks = InstalledRasterInks.load(std::memory_order_relaxed);
        (inks & 0x80000000u) && !correct && OutputDevice == odBitmap)
        return InkQRgb(inks, uint32_t(CmykAsInt(c)));
    const int32_t rgb = Calc::CmykToRgb(CmykAsInt(c), correct);
    return qRgb(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// ---- Set-up ----

void SetupDC() {
    try {
        PenWidth = 1;
        PenStyle = -1;
        // The vector files' state is the calling thread's: bands write none.
        if (!RenderWorkers::OnWorkerThread())
            ResetVectorPenCache();
        PenColor = CmykAsInt(TCmyk{0, 0, 0, 255});
        BrushColor = PenColor;
        if (OutputDC && IsGdiDevice(OutputDevice)) {
            // In the colour the pen cache records, also while drawing in inks.
            const uint32_t black = CmykToQRgb(IntAsCmyk(PenColor), false);
            OutputDC->SetPen(black, 1, Platform::TPenShape::Round);
            OutputDC->SetSolidBrush(black);
            OutputDC->SetClipRect(nullptr);
        }
        ClipRegion.reset();
        PenCreated = true;
        BrushCreated = true;
        PenKnown = true;
        BrushKnown = true;
    } catch (const std::exception& e) {
        InternalErrorMessage("GraphSys.SetupDC()", QString::fromUtf8(e.what()));
    }
}

void FreeDC() {
    if (!RenderWorkers::OnWorkerThread())
        FlushGraphOutput();
    if (OutputDC && IsGdiDevice(OutputDevice)) {
        OutputDC->SetNullPen();
        OutputDC->SetNullBrush();
    }
    PenCreated = false;
    BrushCreated = false;
}

void ForgetDeviceState() {
    PenKnown = false;
    BrushKnown = false;
}

void SetLineWidthAndIntensity(int32_t widthPercent, int32_t intensityPercent, bool colorCorrection) {
    LineWidthPercent = widthPercent < 10 || widthPercent > 150 ? 100 : widthPercent;
    IntensityPercent = intensityPercent < 10 || intensityPercent > 100 ? 100 : intensityPercent;
    ColorCorrection = colorCorrection;
}

void SetHatchAreas(bool on) { HatchAreasOn = on; }

void SetPen(int32_t width, int32_t style, bool on) {
    if (IsFileDevice(OutputDevice)) {
        FileOutput().SetPen(width, style, on);
        return;
    }
    if (!IsGdiDevice(OutputDevice) || !OutputDC)
        return;
    const int32_t colour = CmykAsInt(CurColor);
    if (PenKnown && colour == PenColor && width == PenWidth && style == PenStyle && PenCreated == on)
        return;
    PenKnown = true;
    PenStyle = style;
    if (on) {
        const Platform::TPenShape shape = style == 1   ? Platform::TPenShape::Round
                                          : style == 4 ? Platform::TPenShape::MiterFlat
                                                       : Platform::TPenShape::BevelFlat;
        OutputDC->SetPen(CmykToQRgb(CurColor, false), width, shape);
    } else {
        OutputDC->SetNullPen();
    }
    PenCreated = on;
    PenColor = colour;
    PenWidth = width;
}

void SetBrush(bool on) {
    if (!IsGdiDevice(OutputDevice) || !OutputDC)
        return;
    const int32_t colour = CmykAsInt(CurColor);
    if (BrushKnown && colour == BrushColor && BrushCreated == on)
        return;
    BrushKnown = true;
    if (on)
        OutputDC->SetSolidBrush(CmykToQRgb(CurColor, false));
    else
        OutputDC->SetNullBrush();
    BrushCreated = on;
    BrushColor = colour;
}

// ---- Current path ----

void PathClear() { PathCount = 0; }

void PathMoveTo(const TPoint& p) {
    GeoBuffers::EnsureCapacity(PathPoints, 1);
    PathPoints[0] = p;
    PathCount = 1;
}

void PathMoveToXY(int32_t x, int32_t y) { PathMoveTo(TPoint{x, y}); }

namespace {
// The thread's path and its count, found once: naming them runs their
// start-up checks, two calls for every point a path gets.
thread_local TDPoly* PathBuffer = nullptr;
thread_local int32_t* PathBufferCount = nullptr;
}

void PathLineTo(const TPoint& p) {
    if (!PathBuffer) {
        PathBuffer = &PathPoints;
        PathBufferCount = &PathCount;
    }
    TDPoly& points = *PathBuffer;
    int32_t& count = *PathBufferCount;
    if (count > 0 && points[size_t(count - 1)] == p)
        return;
    GeoBuffers::EnsureCapacity(points, count + 1);
    points[size_t(count++)] = p;
}

void PathLineToXY(int32_t x, int32_t y) { PathLineTo(TPoint{x, y}); }

void RotatePathSinCos(int32_t cx, int32_t cy, double sinA, double cosA) {
    Calc::RotatePolyPoints(cx, cy, PathPoints, PathPoints, sinA, cosA, PathCount);
}

void RotatePath(int32_t cx, int32_t cy, int32_t angle) {
    const double a = angle / 1800.0 * M_PI;
    RotatePathSinCos(cx, cy, std::sin(a), std::cos(a));
}

void PathTriangle(const TPoint& centre, double a) {
    const double x = centre.x, y = centre.y, s3 = std::sqrt(3.0);
    auto P = [](double px, double py) { return TPoint{Round(px) & Mask, Round(py) & Mask}; };
    PathMoveTo(P(x - a, y - a / s3));
    PathLineTo(P(x + a, y - a / s3));
    PathLineTo(P(x, y + 2 * a / s3));
    PathLineTo(P(x - a, y - a / s3));
}

void PathRectangleOnBase(const TPoint& p, int32_t width, int32_t height) {
    const int32_t h2 = width / 2;
    const int32_t x = p.x, y = p.y;
    PathMoveTo(TPoint{(x - h2) & Mask, y & Mask});
    PathLineTo(TPoint{(x + h2) & Mask, y & Mask});
    PathLineTo(TPoint{(x + h2) & Mask, (y + height) & Mask});
    PathLineTo(TPoint{(x - h2) & Mask, (y + height) & Mask});
    PathLineTo(TPoint{(x - h2) & Mask, y & Mask});
}

void PathSquare(const TPoint& centre, int32_t side) {
    const int32_t h = side / 2;
    const int32_t x = centre.x & Mask, y = centre.y & Mask;
    PathMoveTo(TPoint{(x - h) & Mask, (y - h) & Mask});
    PathLineTo(TPoint{(x - h + side) & Mask, (y - h) & Mask});
    PathLineTo(TPoint{(x - h + side) & Mask, (y - h + side) & Mask});
    PathLineTo(TPoint{(x - h) & Mask, (y - h + side) & Mask});
    PathLineTo(TPoint{(x - h) & Mask, (y - h) & Mask});
}

void PathCircle(int32_t diameter) {
    if (PathCount < 1)
        return;
    const TPoint centre = PathPoints[0];
    int32_t n = 0;
    Calc::BezierCircle(centre, (diameter / 2) << 8, PathPoints, n);
    PathCount = n;
}

void PathArc(const TPoint& centre, int32_t radius, int32_t startAngle, int32_t endAngle, bool withCentre) {
    PathClear();
    if (withCentre)
        PathMoveTo(centre);
    const double toRad = M_PI / 18000.0;
    PathCount = Calc::BezierArcPie(centre, double(radius) * 256, startAngle * toRad, endAngle * toRad, PathPoints,
                                   PathCount);
    if (withCentre)
        PathLineTo(centre);
}

// ---- Transformation ----

namespace {

void AddDeviceSegment(std::vector<QPoint>& device, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const double dx = double(x1) - x0, dy = double(y1) - y0;
    if (dx * dx + dy * dy > 4000.0 * 4000.0) {
        const int32_t mx = int32_t((int64_t(x0) + x1) / 2), my = int32_t((int64_t(y0) + y1) / 2);
        AddDeviceSegment(device, x0, y0, mx, my);
        AddDeviceSegment(device, mx, my, x1, y1);
        return;
    }
    AppendDevicePoint(device, x1, y1);
}

}

void AddDeviceSegment(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    AddDeviceSegment(DevicePoints, x0, y0, x1, y1);
}

void PathToDevice(const TDPoly& poly, int32_t n, int32_t tolerance, bool minDistanceOne) {
    DeviceCount = 0;
    if (n < 1)
        return;
    std::vector<QPoint>& device = DevicePoints;
    const TScreenTransform toScreen;
    const QPoint first = toScreen(poly[0]);
    AppendDevicePoint(device, first.x(), first.y());
    auto farEnough = [&device](const QPoint& q, int32_t minimum) {
        const QPoint& last = device[size_t(DeviceCount - 1)];
        const double dx = q.x() - last.x(), dy = q.y() - last.y();
        return dx * dx + dy * dy >= double(minimum) * minimum;
    };
    // The count, the last point counted and the buffer are kept here while
    // straight points are appended (the thread's own count is written back
    // around curves and long segments, which may also grow the buffer).
    int32_t count = DeviceCount;
    QPoint last = first;
    QPoint* out = device.data();
    size_t capacity = device.size();
    auto reload = [&] {
        count = DeviceCount;
        last = device[size_t(count - 1)];
        out = device.data();
        capacity = device.size();
    };
    for (int32_t i = 1; i < n; ++i) {
        if (n > 3 && i < n - 2 && IsBez1(poly[size_t(i)])) {
            DeviceCount = count;
            TDPoly& flat = FlatPoints;
            FlatCount = Bezier::FlattenBezier(poly, flat, i - 1, 0, 5, tolerance, false);
            for (int32_t j = 0; j < FlatCount; ++j) {
                const QPoint q = toScreen(flat[size_t(j)]);
                const bool lastFlat = j == FlatCount - 1;
                const int32_t minimum = minDistanceOne || (lastFlat && DeviceCount == 1) ? 1 : 2;
                if (farEnough(q, minimum))
                    AppendDevicePoint(device, q.x(), q.y());
                else if (lastFlat && i == n - 3 && DeviceCount > 1)
                    device[size_t(DeviceCount - 1)] = q;   // keep the true end
            }
            i += 2;
            reload();
            continue;
        }
        const QPoint q = toScreen(poly[size_t(i)]);
        const double minimum = minDistanceOne || (i == n - 1 && count == 1) ? 1.0 : 4.0;
        const double dx = double(q.x()) - last.x(), dy = double(q.y()) - last.y();
        const double squared = dx * dx + dy * dy;
        if (squared > 4000.0 * 4000.0) {
            DeviceCount = count;
            AddDeviceSegment(device, last.x(), last.y(), q.x(), q.y());
            reload();
            continue;
        }
        // The point is written in any case and counted only when it lies far
        // enough from the last: at small scales whether it does is a toss-up,
        // which a branch would guess wrong half the time.
        if (size_t(count) >= capacity) {
            device.resize(capacity * 2);
            out = device.data();
            capacity = device.size();
        }
        out[count] = q;
        const bool counted = squared >= minimum;
        count += counted ? 1 : 0;
        last = counted ? q : last;
    }
    DeviceCount = count;
}

// ---- Strokes ----

void TrimShortEndPieces(int32_t T) {
    // Named once: each naming of the thread-local path runs its start-up check.
    TDPoly& points = PathPoints;
    int32_t& n = PathCount;
    auto decide = [&n](int32_t firstLen, int32_t lastLen, int32_t T, int32_t bothLimit, bool& dropFirst,
                     bool& dropLast) {
        dropFirst = dropLast = false;
        if (std::min(firstLen, lastLen) >= T)
            return;
        if (firstLen < T && lastLen < T) {
            if (n >= bothLimit) {
                dropLast = dropFirst = true;
            } else if (firstLen < lastLen) {
                dropFirst = true;
            } else {
                dropLast = true;   // the last one on a tie
            }
        } else if (firstLen < T) {
            dropFirst = true;
        } else {
            dropLast = true;
        }
    };
    auto erase = [&points, &n](int32_t from, int32_t count) {
        std::move(points.begin() + from + count, points.begin() + n, points.begin() + from);
        n -= count;
    };
    if (n >= 5) {
        const bool firstCurve = IsBez1(points[1]);
        const bool lastCurve = IsBez2(points[size_t(n - 2)]);
        if (firstCurve || lastCurve) {
            const int32_t f = firstCurve ? Calc::GetPoint2PointDistance(points[0], points[3]) : 2 * T;
            const int32_t l = lastCurve ? Calc::GetPoint2PointDistance(points[size_t(n - 1)],
                                                                       points[size_t(n - 4)])
                                        : 2 * T;
            bool dropFirst, dropLast;
            decide(f, l, T, 8, dropFirst, dropLast);
            if (dropLast && lastCurve)
                erase(n - 4, 3);
            if (dropFirst && firstCurve && n >= 5)
                erase(1, 3);
        }
    }
    if (n >= 3) {
        const bool firstStraight = !IsBez1(points[1]);
        const bool lastStraight = !IsBez2(points[size_t(n - 2)]);
        if (firstStraight || lastStraight) {
            const int32_t f = firstStraight ? Calc::GetPoint2PointDistance(points[0], points[1]) : 2 * T;
            const int32_t l = lastStraight ? Calc::GetPoint2PointDistance(points[size_t(n - 2)],
                                                                          points[size_t(n - 1)])
                                           : 2 * T;
            bool dropFirst, dropLast;
            decide(f, l, T, 4, dropFirst, dropLast);
            if (dropLast && lastStraight)
                erase(n - 2, 1);
            if (dropFirst && firstStraight && n >= 3)
                erase(1, 1);
        }
    }
}

namespace {

// The pen width in pixels of the last stroke's width, zoom and percentage:
// the strokes of one line all ask for the same, and working it out takes a
// division.
struct TStrokeWidth {
    int32_t Width = 0, Percent = 0;
    double Zoom = 0;
    int32_t Pixels = 1;
};
thread_local constinit TStrokeWidth LastStrokeWidth;

[[gnu::always_inline]] inline int32_t StrokeWidthPixels(int32_t width) {
    TStrokeWidth& last = LastStrokeWidth;
    const double zoom = ZoomX;
    const int32_t percent = LineWidthPercent;
    if (width != last.Width || zoom != last.Zoom || percent != last.Percent)
        last = TStrokeWidth{width, percent, zoom, std::max(Round(width * zoom * 256 * percent / 100), 1)};
    return last.Pixels;
}

void StrokePoints(TDPoly& poly, int32_t& n, int32_t width, int32_t style) {
    const int32_t w = StrokeWidthPixels(width);
    if (TrimShortEnds && &poly == &PathPoints) {
        const double e = IsScaledOutputDevice(OutputDevice) && MapScale > 0 ? OutputScale / MapScale : 1;
        TrimShortEndPieces(std::max(4, Round(w / 2.5 * 256 * e)));
    }
    const int32_t tolerance = std::max(std::min(w / 2, 50), MinFlattenTolerance);
    if (IsGdiDevice(OutputDevice)) {
        if (!StrokesNearBand && PointsMissBand(poly, n, StrokeReach(w, style) + BandRowSlack))
            return;
        PathToDevice(poly, n, tolerance, false);
        if (DeviceCount < 2)
            return;
        StrokeOnGdi(w, style);
    } else if (IsFileDevice(OutputDevice)) {
        // PostScript and a print into a PDF file take the print's line width.
        const bool scaled = OutputDevice == odPostScript || (OutputDevice == odPdf && LineWidthPercent != 100);
        const int32_t fw = scaled ? std::max(1, Round(width * LineWidthPercent / 100.0)) : width;
        FileOutput().SetPen(fw, style, true);
        FileOutput().StrokePath(poly, n, fw, style);
    }
}

}

void StrokePath(int32_t width, int32_t style) { StrokePoints(PathPoints, PathCount, width, style); }

namespace {
// The sides worked out last, by what they were worked out from: the lines of
// one symbol follow each other in a band.
struct TBandSidesKey {
    int64_t W = -1;
    int32_t Style = 0, Device = 0, OY = 0;
    double ZY = 0;
    int32_t First = 0, End = 0;
    bool operator==(const TBandSidesKey&) const = default;
};
thread_local constinit TBandSidesKey LastSidesKey;
thread_local constinit TBandSides LastSides;
}

TBandSides BandSidesOfStroke(int32_t width, int32_t style) {
    TBandSides sides;
    const TScreenTransform toScreen;
    if (!InRasterBand() || !IsGdiDevice(OutputDevice) || width == 0 || toScreen.ZY == 0)
        return sides;
    const int64_t w = StrokeWidthPixels(width);
    const TRasterRows rows = BandRows;
    const TBandSidesKey key{w, style, OutputDevice, toScreen.OY, toScreen.ZY, rows.First, rows.End};
    if (key == LastSidesKey)
        return LastSides;
    // The stroke's own check, grown by two map units (a point's flag bits,
    // the walk's rounding) and a pixel.
    const double zy = toScreen.ZY;
    const int64_t reach = StrokeReach(w, style) + BandRowSlack + 1 +
                          int64_t(std::ceil(std::fabs(zy) * 512));
    // Rows v = zy * d round under above or from below on; a pixel more
    // either way for the division.
    const double above = double(int64_t(rows.First) - reach) - 2, below = double(int64_t(rows.End) + reach) + 1;
    const double a = above / zy, b = below / zy;
    // Distances are 32-bit: limits past them are kept as far as they fit.
    auto distance = [](double v) { return int64_t(std::clamp(v, -8e9, 8e9)); };
    sides.Active = true;
    sides.OY = uint32_t(toScreen.OY);
    sides.Low = distance(std::floor(std::min(a, b))) - 1;
    sides.High = distance(std::ceil(std::max(a, b))) + 1;
    // Rows past 2^30 wrap in the conversion: such a point is near.
    sides.Wrap = distance(std::floor(1073741823.0 / std::fabs(zy))) - 1024;
    LastSidesKey = key;
    LastSides = sides;
    return sides;
}

void CutRepeatedFirstSegment() {
    for (int32_t j = 1; j < PathCount - 1; ++j)
        if (PathPoints[size_t(j)] == PathPoints[0] && PathPoints[size_t(j + 1)] == PathPoints[1]) {
            PathCount = j + 1;
            return;
        }
}

void DrawPath(int32_t width, int32_t style) {
    TDPoly& points = PathPoints;   // named once, as above
    int32_t& n = PathCount;
    if (n < 2 || width == 0)
        return;
    for (int32_t i = 0; i < n; ++i)
        points[size_t(i)].y &= ~HoleFlag;
    switch (OutputDevice) {
    case odSymbolElements:
        RecordSymElement(1, int16_t(style), int16_t(width), 0, points.data(), n);
        return;
    case odGraphicObjects:
    case odLayoutObjects:
    case odImageObjects:
        CutRepeatedFirstSegment();
        AppendNewObject(otLine, points, n, int16_t(width), int16_t(style));
        return;
    case odCountPaths:
        ++DrawPathCount;
        return;
    default:
        break;
    }
    if (!IsGdiDevice(OutputDevice) && !IsFileDevice(OutputDevice))
        return;
    // A closed ring gets its first segment again so its start is a join, not two ends.
    if (Masked(points[size_t(n - 1)]) == Masked(points[0])) {
        const int32_t extra = IsBez1(points[1]) && n > 3 ? 3 : 1;
        GeoBuffers::EnsureCapacity(points, n + extra);
        for (int32_t k = 1; k <= extra; ++k)
            points[size_t(n++)] = points[size_t(k)];
    }
    // Long strokes go in overlapping pieces that never end inside a curve.
    while (n > 127) {
        int32_t L = 64;
        if (IsBez1(points[63]))
            L = 65;
        if (IsBez2(points[size_t(L - 1)]))
            ++L;
        GeoBuffers::EnsureCapacity(PiecePoly, L);
        std::copy(points.begin(), points.begin() + L, PiecePoly.begin());
        int32_t pieceCount = L;
        StrokePoints(PiecePoly, pieceCount, width, style);
        int32_t s = L - 2;
        if (IsBez2(points[size_t(s)]))
            --s;
        if (IsBez1(points[size_t(s)]))
            --s;
        std::move(points.begin() + s, points.begin() + n, points.begin());
        n -= s;
    }
    bool noLength = true;
    for (int32_t i = 1; i < n && noLength; ++i)
        noLength = points[size_t(i)] == points[size_t(i - 1)];
    StrokePath(width, noLength ? 0 : style);
}

// ---- Fills ----

namespace {
thread_local bool HatchAllowedNow = false;
}

bool FillRing(TDPoly& poly, int32_t n) {
    if (IsObjectDevice(OutputDevice)) {
        if (n < 3)
            return true;
        if (OutputDevice == odSymbolElements)
            RecordSymElement(2, 0, 0, 0, poly.data(), n);
        else
            AppendNewObject(otArea, poly, n, 0, 0);
        return true;
    }
    if (IsFileDevice(OutputDevice))
        return FileOutput().FillRing(poly, n);
    if (!IsGdiDevice(OutputDevice) || !OutputDC)
        return true;
    if (n > 128)
        return false;
    for (int32_t i = 1; i < n; ++i)
        if (IsHole(poly[size_t(i)]))
            return false;
    // Only once the piece is as small as one drawing makes it: the pieces an
    // area is split into, and so what the splitter's budget leaves, stay
    // those of one thread.
    if (PointsMissBand(poly, n, 2 + BandRowSlack))
        return true;
    if (n < 3)
        return true;
    PathToDevice(poly, n, MinFlattenTolerance, true);
    CloseDeviceRing();
    if (DeviceCount < 4)
        return true;
    const QRect box = DeviceBox();
    if (!BoxMeets(box, ViewPixelRect()))
        return true;
    if (box.width() - 1 > 4000 || box.height() - 1 > 4000)
        return false;
    if (HatchAreasOn && HatchAllowedNow) {
        // Each colour hatches in its own direction and phase, so overlaps stay apart.
        const int32_t origin = (ActColor >> 2) & 7;
        const QPoint o = (ActColor & 1) ? QPoint(origin, 0) : QPoint(0, origin);
        OutputDC->SetHatchBrush(CmykToQRgb(CurColor, false), Platform::THatch(((ActColor % 4) + 4) % 4), o);
        BrushColor = -1;   // the cache no longer describes the selected brush
        const bool penWas = PenCreated;
        SetPen(1, 0, false);
        const bool ok = OutputDC->Polygon(DevicePoints.data(), DeviceCount);
        if (penWas)
            SetPen(1, 0, true);
        return ok;
    }
    SetBrush(true);
    SetPen(1, 0, false);
    OutputDC->Polygon(DevicePoints.data(), DeviceCount);
    SetPen(1, 0, true);
    return true;
}

void FillPoly(const TDPoly& poly, int32_t count, bool hatchAllowed) {
    if (count < 3)
        return;
    if (OutputDevice == odCountPaths || OutputDevice == odCountSymbolElements)
        return;
    HatchAllowedNow = hatchAllowed;
    // The object devices take every ring in one piece.
    if (IsObjectDevice(OutputDevice)) {
        TDPoly copy(poly.begin(), poly.begin() + count);
        FillRing(copy, count);
        return;
    }
    if (!IsGdiDevice(OutputDevice) && !IsFileDevice(OutputDevice))
        return;
    // The splitter works on a copy; the thread keeps its storage from one fill to the next.
    thread_local TDPoly kept;
    TDPoly& copy = kept;
    copy.assign(poly.begin(), poly.begin() + count);
    AreaSplt::SplitAreaRecursively(copy, count, [](TDPoly& p, int32_t n) { return FillRing(p, n); }, 0);
}

void FillPath(bool hatchAllowed) { FillPoly(PathPoints, PathCount, hatchAllowed); }

// ---- Clipping ----

int32_t ClipToPath() {
    if (PathCount < 3)
        return 2;
    if (PathCount > 64)
        return 0;
    for (int32_t i = 1; i < PathCount; ++i)
        if (IsHole(PathPoints[size_t(i)]))
            return 0;
    if (IsObjectDevice(OutputDevice) || OutputDevice == odDxf)
        return 1;
    if (OutputDevice == odPostScript || OutputDevice == odIllustrator || OutputDevice == odSvg ||
        OutputDevice == odPdf)
        return FileOutput().ClipToPath(PathPoints, PathCount) ? 1 : 2;
    if (!IsGdiDevice(OutputDevice) || !OutputDC)
        return 2;
    PathToDevice(PathPoints, PathCount, MinFlattenTolerance, true);
    CloseDeviceRing();
    // A ring that runs out and back over its start is shortened at both ends.
    while (DeviceCount >= 4 && DevicePoints[1] == DevicePoints[size_t(DeviceCount - 2)]) {
        std::move(DevicePoints.begin() + 1, DevicePoints.begin() + DeviceCount - 1, DevicePoints.begin());
        DeviceCount -= 2;
    }
    if (DeviceCount <= 3)
        return 2;
    const QRect box = DeviceBox();
    if (!BoxMeets(box, ViewPixelRect()))
        return 2;
    if (box.width() - 1 > 4000 || box.height() - 1 > 4000)
        return 0;
    // A piece that covers no pixel has nothing to draw; refusing it would make
    // the area splitter halve its slivers down to the last level.
    if (!OutputDC->IntersectClipPolygon(DevicePoints.data(), DeviceCount)) {
        OutputDC->SetClipRect(nullptr);
        return 2;
    }
    return 1;
}

void EndClip() {
    if (IsGdiDevice(OutputDevice)) {
        if (OutputDC)
            OutputDC->SetClipRect(ClipRegion ? &*ClipRegion : nullptr);
    } else if (OutputDevice == odPostScript || OutputDevice == odIllustrator || OutputDevice == odPdf) {
        FileOutput().EndClip();
    }
}

// ---- Dots and circles ----

void DrawDot(int32_t diameter) {
    if (diameter <= 0 || PathCount < 1)
        return;
    switch (OutputDevice) {
    case odSymbolElements:
        RecordSymElement(4, 0, 0, int16_t(diameter), PathPoints.data(), 1);
        return;
    case odGraphicObjects:
    case odLayoutObjects:
    case odImageObjects:
        PathCircle(diameter);
        FillPath(false);
        return;
    default:
        break;
    }
    if (IsFileDevice(OutputDevice)) {
        FileOutput().DrawDot(PathPoints[0], diameter);
        return;
    }
    if (!IsGdiDevice(OutputDevice) || !OutputDC)
        return;
    if (!SquareMeetsView(int64_t(diameter) * 256))
        return;
    const int32_t h = Round(std::fabs(ZoomX * diameter * 256));
    const int32_t v = Round(std::fabs(ZoomY * diameter * 256));
    const QPoint c = Zelk2ScreenPoint(PathPoints[0]);
    if (h >= 3) {
        SetPen(0, 0, true);
        SetBrush(true);
        const int32_t left = c.x() - h / 2, top = c.y() - v / 2;
        OutputDC->Ellipse(QRect(left, top, h, v));
    } else if (h == 2) {
        OutputDC->SetPixel(c.x(), c.y(), CmykToQRgb(CurColor, false));
    }
}

void DrawCircle(int32_t width, int32_t diameter) {
    if (diameter <= 0 || PathCount < 1)
        return;
    if (width >= diameter) {
        DrawDot(diameter);
        return;
    }
    switch (OutputDevice) {
    case odSymbolElements:
        RecordSymElement(3, 0, int16_t(width), int16_t(diameter), PathPoints.data(), 1);
        return;
    case odGraphicObjects:
    case odLayoutObjects:
    case odImageObjects:
        PathCircle(diameter);
        DrawPath(width, 0);
        return;
    default:
        break;
    }
    if (IsFileDevice(OutputDevice)) {
        FileOutput().DrawCircle(PathPoints[0], width, diameter);
        return;
    }
    if (!IsGdiDevice(OutputDevice) || !OutputDC)
        return;
    if (!SquareMeetsView((int64_t(width) + diameter) * 256))
        return;
    const int32_t pw = Round(std::fabs(ZoomX * width * 256));
    SetPen(pw, 0, true);
    SetBrush(false);
    const int32_t h = Round(std::fabs(ZoomX * (width + diameter) * 256));
    const int32_t v = Round(std::fabs(ZoomY * (width + diameter) * 256));
    const QPoint c = Zelk2ScreenPoint(PathPoints[0]);
    OutputDC->Ellipse(QRect(c.x() - h / 2, c.y() - v / 2, h, v));
}

void FillSmallArea() {
    if (PathCount < 1)
        return;
    if (IsObjectDevice(OutputDevice)) {
        if (OutputDevice != odSymbolElements)
            FillPath(false);
        return;
    }
    if (IsFileDevice(OutputDevice)) {
        FileOutput().FillSmallArea(PathPoints, PathCount);
        return;
    }
    if (!IsGdiDevice(OutputDevice) || !OutputDC)
        return;
    LRect box;
    LRectFromPoints(box, PathPoints, uint32_t(PathCount));
    LRect masked{box.x1 & Mask, box.y1 & Mask, box.x2 & Mask, box.y2 & Mask};
    if (!LRectsIntersect(masked, ViewRect))
        return;
    const int32_t dw = Zelk2ScreenDistance(masked.x2 - masked.x1);
    const int32_t dh = Zelk2ScreenDistance(masked.y2 - masked.y1);
    if (dw >= 2 || dh >= 2) {
        FillPath(false);
        const int32_t k = std::min(PathCount, 4);
        QPoint q[4];
        for (int32_t i = 0; i < k; ++i)
            q[i] = Zelk2ScreenPoint(PathPoints[size_t(i)]);
        OutputDC->Polygon(q, k);
    } else if (dw >= 1 || dh >= 1) {
        const QPoint c = Zelk2ScreenPoint(PathPoints[0]);
        OutputDC->SetPixel(c.x(), c.y(), CmykToQRgb(CurColor, false));
    }
}

void DrawPathRectangle() {
    if (PathCount < 3 || !OutputDC || !IsGdiDevice(OutputDevice))
        return;
    OutputDC->Rectangle(QRect(Zelk2ScreenPoint(PathPoints[0]), Zelk2ScreenPoint(PathPoints[2])));
}

void DrawObjectExtentBox(const LRect& extent) {
    if (!OutputDC || !IsGdiDevice(OutputDevice))
        return;
    SetPen(0, 0, true);
    SetBrush(true);
    const QPoint a = Zelk2ScreenPoint(TPoint{extent.x1, extent.y1});
    const QPoint b = Zelk2ScreenPoint(TPoint{extent.x2, extent.y2});
    OutputDC->Rectangle(QRect(a, b));
}

int32_t GetPreviewLineWidth(bool fromObject) { return PreviewLineWidthHook ? PreviewLineWidthHook(fromObject) : 1; }

TCmyk InvalidSymbolColor{0, 255, 255, 0};

} // namespace GraphSys

void InstallGraphSysHooks() { Calc::ScreenColorCurveHook = GraphSys::ApplyColorCurve; }
