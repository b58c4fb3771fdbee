// Scale.cpp — map, paper, real-world and screen conversions.
#include "coords/Scale.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "foundation/StringX.h"
#include "coords/CooSys.h"
#include "coords/ScaleAndCooSystemSys.h"
#include "foundation/Messages.h"
#include "platform/PlatformRegistry.h"
#include "platform/PlatformScreen.h"
#include "document/View.h"

namespace {

// Map coordinates are integers with flags in the low 8 bits, so the coordinate step is 256 units
// or 0.01 mm on paper, and 25,600 units make a millimetre. Real-world points lose the origin
// offset, are scaled to paper and then turned by the map angle; the way back turns first and adds
// the offset last. Screen conversions use thread-local factors and offsets that ScaleWork derives
// from a view, so call it for that view, on the same thread, before converting.
constexpr double MapUnitsPerPaperMetre = 2.56e7;
constexpr double DegreesToRadians = 3.141592653589793 / 180;

using ScaleRounding::Nearest;
using ScaleRounding::Nearest64;
using ScaleRounding::Subtract32;

// The limit lies a little below 2^63, about 9.22e18, so the later rounding to a multiple of 256
// still fits. NaN and infinity fail.
bool FitsInt64(double v) { return std::isfinite(v) && std::fabs(v) < 9.2e18; }
bool FitsInt32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// Map units to the nearest 0.01 mm (256 units); masking after rounding to one unit
// would floor, moving every point up to 0.01 mm south-west.
int64_t NearestHundredthMm(double v) { return Nearest64(v / 256) * 256; }

// The map angle's sine and cosine, computed once per distinct angle.
thread_local double CachedAngle = 0;
// The starting values belong to angle 0, so the cache is valid before its first refresh.
thread_local double CachedSin = 0;
thread_local double CachedCos = 1;

void RefreshRotationCache(double angle) {
    if (angle == CachedAngle)
        return;
    CachedAngle = angle;
    CachedSin = std::sin(angle * DegreesToRadians);
    CachedCos = std::cos(angle * DegreesToRadians);
}

// Real world to map units, masked, in 64 bits; false when the value cannot be rounded.
// Real-world coordinates are in the grid's unit (feet on the feet grids), the
// paper's scale in ground metres.
bool RealWorldToMap64(const TScaleAndCooSystem& cs, double easting, double northing,
                      int64_t& x, int64_t& y) {
    const double unit = CooSys::GetGridUnitLength(cs.GridZone);
    // At 1:10,000 on a metre grid, 100 m east of the offset is 0.01 m on paper, which is 256,000
    // units or 10 mm.
    const double dx = (easting - cs.RealWorldOfsX) * unit / cs.MapScale * MapUnitsPerPaperMetre;
    const double dy = (northing - cs.RealWorldOfsY) * unit / cs.MapScale * MapUnitsPerPaperMetre;
    double vx = dx, vy = dy;
    if (cs.RealWorldAngle != 0) {
        RefreshRotationCache(cs.RealWorldAngle);
        // A positive angle turns the point counter-clockwise. Both lines need the unturned dx and
        // dy, hence the separate vx and vy.
        vx = dx * CachedCos - dy * CachedSin;
        vy = dy * CachedCos + dx * CachedSin;
    }
    // This also catches a map scale of 0, whose division gives infinity or NaN.
    if (!FitsInt64(vx) || !FitsInt64(vy))
        return false;
    x = NearestHundredthMm(vx);
    y = NearestHundredthMm(vy);
    return true;
}

}

int32_t Mm2Zelk(double mm) {
    // Rounds to whole hundredths first, so the flag byte is 0: -1.5 mm gives -150 and then
    // -38,400. The shift is done unsigned to keep negative values well defined; mm has to stay
    // within about ±83,886 to fit 32 bits.
    return int32_t(uint32_t(Nearest(mm * 100)) << 8);
}

// Flag bits are not cleared here and add just under 0.01 mm at most.
double Zelk2Mm(int32_t v) { return v / 25600.0; }

TPoint RealWorld2Zelk(double easting, double northing) {
    return RealWorld2Zelk(CurrentScaleCs(), easting, northing);
}

TPoint RealWorld2Zelk(const TScaleAndCooSystem& cs, double easting, double northing) {
    int64_t x = 0, y = 0;
    // Only the 32-bit range is checked, so the result may still lie outside the drawing area;
    // TestInOfBoundsRw answers that question.
    if (!RealWorldToMap64(cs, easting, northing, x, y) || !FitsInt32(x) || !FitsInt32(y)) {
        InternalErrorMessage("Scale.RealWorld2Zelk\r\nrX: " + FloatToPointStr(easting, 3)
                             + "rY: " + FloatToPointStr(northing, 3));
        return TPoint();
    }
    return TPoint{int32_t(x), int32_t(y)};
}

TPoint RealWorld2ZelkClamped(const TScaleAndCooSystem& cs, double easting, double northing) {
    const double unit = CooSys::GetGridUnitLength(cs.GridZone);
    double dx = (easting - cs.RealWorldOfsX) * unit / cs.MapScale * MapUnitsPerPaperMetre;
    double dy = (northing - cs.RealWorldOfsY) * unit / cs.MapScale * MapUnitsPerPaperMetre;
    if (cs.RealWorldAngle != 0) {
        RefreshRotationCache(cs.RealWorldAngle);
        // dx is still needed for the next line, so the turned x waits in vx.
        const double vx = dx * CachedCos - dy * CachedSin;
        dy = dy * CachedCos + dx * CachedSin;
        dx = vx;
    }
    const auto clamp = [](double v) {
        if (std::isnan(v))
            return int32_t(0);
        // Clamping happens before the cast, because a far point would not fit 32 bits. Each axis
        // is limited by itself, so a point off in both directions lands on a corner.
        return int32_t(std::clamp(std::nearbyint(v / 256) * 256, double(MinCoord), double(MaxCoord)))
               & CoordinateMask;
    };
    return TPoint{clamp(dx), clamp(dy)};
}

// p is written only when the result is true.
bool TryRealWorld2Zelk(const TScaleAndCooSystem& cs, double easting, double northing, TPoint& p) {
    int64_t x = 0, y = 0;
    if (!RealWorldToMap64(cs, easting, northing, x, y) || !FitsInt32(x) || !FitsInt32(y))
        return false;
    p = TPoint{int32_t(x), int32_t(y)};
    return true;
}

TRealWorldToMap::TRealWorldToMap(const TScaleAndCooSystem& cs)
    : OfsX(cs.RealWorldOfsX), OfsY(cs.RealWorldOfsY), Unit(CooSys::GetGridUnitLength(cs.GridZone)),
      MapScale(cs.MapScale), Rotated(cs.RealWorldAngle != 0) {
    // The object keeps its own sine and cosine, so converting with other settings in between does
    // not disturb it. Changes made to cs after construction have no effect on it.
    if (Rotated) {
        Sin = std::sin(cs.RealWorldAngle * DegreesToRadians);
        Cos = std::cos(cs.RealWorldAngle * DegreesToRadians);
    }
}

bool TRealWorldToMap::Map(double easting, double northing, TPoint& p) const {
    // The arithmetic of RealWorldToMap64, step for step.
    const double dx = (easting - OfsX) * Unit / MapScale * MapUnitsPerPaperMetre;
    const double dy = (northing - OfsY) * Unit / MapScale * MapUnitsPerPaperMetre;
    double vx = dx, vy = dy;
    if (Rotated) {
        vx = dx * Cos - dy * Sin;
        vy = dy * Cos + dx * Sin;
    }
    if (!FitsInt64(vx) || !FitsInt64(vy))
        return false;
    const int64_t x = NearestHundredthMm(vx), y = NearestHundredthMm(vy);
    if (!FitsInt32(x) || !FitsInt32(y))
        return false;
    // Reached only when both axes fit, so a failed call leaves p as it was.
    p = TPoint{int32_t(x), int32_t(y)};
    return true;
}

TFPoint Zelk2RealWorld(const TPoint& p) { return Zelk2RealWorld(CurrentScaleCs(), p); }

TFPoint Zelk2RealWorld(const TScaleAndCooSystem& cs, const TPoint& p) {
    TFPoint r;
    // The flag bytes are saved apart, since they are masked out of the coordinates below and would
    // otherwise shift the point.
    r.xFlags = uint8_t(p.x & FlagByteMask);
    r.yFlags = uint8_t(p.y & FlagByteMask);
    // Paper metres times the scale are ground metres; over the unit, grid units.
    const double perUnit = 1 / CooSys::GetGridUnitLength(cs.GridZone);
    const double d = (p.x & CoordinateMask) / MapUnitsPerPaperMetre * perUnit;
    const double e = (p.y & CoordinateMask) / MapUnitsPerPaperMetre * perUnit;
    if (cs.RealWorldAngle == 0) {
        r.x = d * cs.MapScale + cs.RealWorldOfsX;
        r.y = e * cs.MapScale + cs.RealWorldOfsY;
    } else {
        RefreshRotationCache(cs.RealWorldAngle);
        // The inverse of the turn in RealWorldToMap64: the sine terms have the opposite signs. The
        // offset comes after the turn because it was subtracted before it.
        r.x = (d * CachedCos + e * CachedSin) * cs.MapScale + cs.RealWorldOfsX;
        r.y = (e * CachedCos - d * CachedSin) * cs.MapScale + cs.RealWorldOfsY;
    }
    // After a failure the coordinates are 0 but the flags read above remain.
    if (!std::isfinite(r.x) || !std::isfinite(r.y)) {
        InternalErrorMessage("Scale.Zelk2RealWorld");
        r.x = 0;
        r.y = 0;
    }
    return r;
}

bool TestInOfBoundsRw(double easting, double northing) {
    return TestInOfBoundsRw(CurrentScaleCs(), easting, northing);
}

// The point is judged by its rounded map coordinate, and the edges of the drawing area count as
// inside.
bool TestInOfBoundsRw(const TScaleAndCooSystem& cs, double easting, double northing) {
    int64_t x = 0, y = 0;
    if (!RealWorldToMap64(cs, easting, northing, x, y)) {
        // Far-away points are simply outside; only arithmetic that fails is reported.
        if (cs.MapScale == 0 || std::isnan(easting) || std::isnan(northing))
            InternalErrorMessage("Scale.TestInOfBoundsRw");
        return false;
    }
    // Compared in 64 bits: a far point must not wrap into the drawing area.
    return x >= MinCoord && x <= MaxCoord && y >= MinCoord && y <= MaxCoord;
}

int32_t RealWorldDistance2Zelk(double metres) { return RealWorldDistance2Zelk(CurrentScaleCs(), metres); }

int32_t RealWorldDistance2Zelk(const TScaleAndCooSystem& cs, double metres) {
    const double v = metres / cs.MapScale * MapUnitsPerPaperMetre;
    // INT64_MAX stands for a value that cannot be rounded and is bound to fail the 32-bit test.
    // Unlike points, distances are masked after rounding to one unit and so go down: 0.15 m at
    // 1:10,000 is 384 units and becomes 256.
    const int64_t r = FitsInt64(v) ? (Nearest64(v) & CoordinateMask) : INT64_MAX;
    if (!FitsInt32(r)) {
        InternalErrorMessage("Scale.RealWorldDistance2Zelk");
        return 0;
    }
    return int32_t(r);
}

double Zelk2RealWorldDistance(int32_t v) { return Zelk2RealWorldDistance(CurrentScaleCs(), v); }

// The result is in ground metres on every grid, as the grid unit does not enter.
double Zelk2RealWorldDistance(const TScaleAndCooSystem& cs, int32_t v) {
    return (v & CoordinateMask) / MapUnitsPerPaperMetre * cs.MapScale;
}

TFRect RealWorldExtent(const LRect& mapExtent) { return RealWorldExtent(CurrentScaleCs(), mapExtent); }

TFRect RealWorldExtent(const TScaleAndCooSystem& cs, const LRect& mapExtent) {
    const TFPoint first = Zelk2RealWorld(cs, TPoint{mapExtent.x1, mapExtent.y1});
    TFRect r{first.x, first.y, first.x, first.y};
    // With a map angle, any of the four corners can be the outermost one on an axis, so two
    // opposite corners would not be enough.
    const TPoint corners[] = {{mapExtent.x2, mapExtent.y1}, {mapExtent.x2, mapExtent.y2},
                              {mapExtent.x1, mapExtent.y2}};
    for (const TPoint& corner : corners) {
        const TFPoint p = Zelk2RealWorld(cs, corner);
        r.x1 = std::min(r.x1, p.x);
        r.y1 = std::min(r.y1, p.y);
        r.x2 = std::max(r.x2, p.x);
        r.y2 = std::max(r.y2, p.y);
    }
    return r;
}

bool CheckPointInsideDrawingArea(const TPoint& p) {
    return p.x >= MinCoord && p.x <= MaxCoord && p.y >= MinCoord && p.y <= MaxCoord;
}

bool CheckRectangleInsideDrawingArea(const LRect& r) {
    // Expects an ordered rectangle, x1 <= x2 and y1 <= y2, because only the outer side is compared
    // with each limit.
    return r.x1 >= MinCoord && r.x2 <= MaxCoord && r.y1 >= MinCoord && r.y2 <= MaxCoord;
}

int GetRealWorldDecimals(double zoom) { return GetRealWorldDecimals(CurrentScaleCs(), zoom); }

int GetRealWorldDecimals(const TScaleAndCooSystem& cs, double zoom) {
    if (cs.MapScale == 0)
        return 0;
    // At 1:10,000, zoom 64 gives 0.0064 and two decimals, zoom 8 gives 0.0008 and one, zoom 1
    // gives 0.0001 and none.
    const double r = zoom / cs.MapScale;
    if (r > 0.0032)
        return 2;
    if (r > 0.00032)
        return 1;
    return 0;
}

// --- Screen ---

thread_local constinit double ZoomX = 1.0 / 8192;
// The starting factors are those of zoom 1, which is 1 / 256 / 32.
thread_local constinit double ZoomY = -1.0 / 8192;
thread_local constinit int32_t OffsetX = 0;
thread_local constinit int32_t OffsetY = 0;
thread_local constinit LRect VisibleMapRect;
thread_local constinit int32_t BezierTolerance = 0;
thread_local constinit int32_t MarkSizePx = 3;
thread_local constinit int32_t MarkSizeZelk = 0;
thread_local constinit int32_t SelectToleranceZelk = 0;
thread_local constinit int32_t MarkLineWidth = 1;
thread_local constinit double DevicePixelRatio = 1;

std::function<void(const TView&, int32_t, int32_t)> ScaleWorkSetScrollbarsHook;
std::function<void()> ScaleWorkUpdateStatusBarHook;

namespace {

// Zoom is limited first, because the half sizes that limit the centre depend on it. Both
// corrections are written back into the view.
void ScaleWorkValues(TView& v, const TWorkArea& w) {
    const double f = MonitorScalingFactor;
    // At the lower limit the work area spans the whole drawing area.
    const double minZoomX = w.WorkWidth / 51200000.0 * 4096 / f;
    // A work area 1,000 pixels wide has the limit 0.08, at which it covers 102,400,000 units.
    if (v.Zoom < minZoomX)
        v.Zoom = minZoomX;
    const double minZoomY = w.WorkHeight / 51200000.0 * 4096 / f;
    if (v.Zoom < minZoomY)
        v.Zoom = minZoomY;
    const double zoomX = v.Zoom / 256 / 32 * f;
    // Written as a negation so that NaN is caught too. The throw comes before the first assignment
    // to the shared values, which therefore keep their previous state.
    if (!(zoomX > 0) || !std::isfinite(zoomX))
        throw std::runtime_error("Invalid zoom");
    ZoomX = zoomX;
    ZoomY = -zoomX;
    // At zoom 1, 4 pixels are 32,768 units, giving 128 hundredths of a millimetre.
    BezierTolerance = Nearest(4 / ZoomX / 256);
    MarkSizePx = w.MarkSize;   // logical pixels need no monitor scaling
    const int32_t dpiAwarePx1 = 1;
    // Mark sizes 3, 5 and 7 give widths 1, 2 and 3. Halves round to even, so 4 still gives 1 while
    // 6 gives 3.
    MarkLineWidth = Nearest((w.MarkSize - 3) * 0.5) * dpiAwarePx1 + 1;
    // The added 128 units are half a coordinate step.
    SelectToleranceZelk = Nearest(w.SelectTolerance / ZoomX) + 128;
    MarkSizeZelk = Nearest(MarkSizePx / ZoomX) + 128;

    // Half the visible width and height, with the flag bits cleared so that adding them to the
    // centre leaves its flag byte alone.
    const int32_t hw = Nearest(w.WorkWidth / ZoomX / 2) & CoordinateMask;
    const int32_t hh = Nearest(w.WorkHeight / std::fabs(ZoomY) / 2) & CoordinateMask;
    // Keeps the visible rectangle inside the drawing area. The zoom limits above hold the half
    // sizes to at most half of that area, so the lower bound does not pass the upper one.
    if (v.Offset.x < MinCoord + hw)
        v.Offset.x = MinCoord + hw;
    else if (v.Offset.x > MaxCoord - hw)
        v.Offset.x = MaxCoord - hw;
    if (v.Offset.y > MaxCoord - hh)
        v.Offset.y = MaxCoord - hh;
    else if (v.Offset.y < MinCoord + hh)
        v.Offset.y = MinCoord + hh;

    VisibleMapRect.x1 = int32_t(int64_t(v.Offset.x) - hw);
    VisibleMapRect.y1 = int32_t(int64_t(v.Offset.y) - hh);
    VisibleMapRect.x2 = int32_t(int64_t(v.Offset.x) + hw);
    VisibleMapRect.y2 = int32_t(int64_t(v.Offset.y) + hh);
    // Pixel (0, 0) is the map point (x1, y2), because map y grows upwards. The offsets are taken
    // from the corrected centre.
    OffsetX = VisibleMapRect.x1;
    OffsetY = VisibleMapRect.y2;
}

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

}

void ScaleWork(TView& view, const TWorkArea& workArea) {
    try {
        // An exception here reaches the outer handler and skips all three steps below. Those have
        // handlers of their own, so when one fails the next still runs, with the shared values as
        // they stand.
        DevicePixelRatio = Platform::DevicePixelRatio(workArea.Window);
        try {
            ScaleWorkValues(view, workArea);
        } catch (const std::exception& e) {
            InternalErrorMessage("Scale.ScaleWork (1)\r\n" + What(e));
        }
        try {
            // Whole millimetres, truncated towards zero, downwards positive.
            if (ScaleWorkSetScrollbarsHook)
                ScaleWorkSetScrollbarsHook(view, view.Offset.x / 25600, -view.Offset.y / 25600);
        } catch (const std::exception& e) {
            InternalErrorMessage("Scale.ScaleWork.SetScrollbarPosition\r\n" + What(e));
        }
        try {
            if (ScaleWorkUpdateStatusBarHook)
                ScaleWorkUpdateStatusBarHook();
        } catch (const std::exception& e) {
            InternalErrorMessage("Scale.ScaleWork.UpdateStatusBar\r\n" + What(e));
        }
    } catch (const std::exception& e) {
        InternalErrorMessage("Scale.ScaleWork\r\n" + What(e));
    }
}

QRect Zelk2ScreenRect(const LRect& r) {
    const QPoint a = Zelk2ScreenPoint(TPoint{r.x1, r.y1});
    const QPoint b = Zelk2ScreenPoint(TPoint{r.x2, r.y2});
    // Map y and screen y run in opposite directions, so the corners are sorted again. QRect counts
    // both corner pixels as inside, which makes the width the difference plus one.
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

// pixels must have room for n entries.
void Zelk2ScreenPoly(const TPoint* points, QPoint* pixels, int n) {
    for (int i = 0; i < n; ++i)
        Zelk2Screen(points[i], pixels[i]);
}

QPoint* Zelk2ScreenPoly(QPoint* pixels, const TPoint* points, int n) {
    Zelk2ScreenPoly(points, pixels, n);
    // Handing the buffer back lets the call stand directly as an argument.
    return pixels;
}

// A length needs the zoom factor but no offset; its sign is kept.
int32_t Zelk2ScreenDistance(int32_t d) { return Nearest(d * ZoomX); }

void Screen2Zelk(const QPoint& pixel, TPoint& p) {
    p.x = Calc::RoundToCoordinate(pixel.x() / ZoomX + OffsetX) & CoordinateMask;
    // Dividing by the negative ZoomY turns the axis round again, so a pixel further down gets a
    // smaller map y.
    p.y = Calc::RoundToCoordinate(pixel.y() / ZoomY + OffsetY) & CoordinateMask;
}

TPoint Screen2Zelk(const QPoint& pixel) {
    TPoint p;
    Screen2Zelk(pixel, p);
    return p;
}

LRect Screen2ZelkRect(const QRect& r) {
    const TPoint a = Screen2Zelk(r.topLeft());
    // bottomRight is the last pixel inside the rectangle, matching how Zelk2ScreenRect builds one.
    const TPoint b = Screen2Zelk(r.bottomRight());
    return LRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

int32_t Screen2ZelkDistance(int32_t pixels) {
    const int32_t d = Nearest(pixels / ZoomX / 256) * 256;
    // One coordinate step is the least result, so a high zoom cannot turn a small distance into 0;
    // zero and negative input give 256 as well. At zoom 1, 3 pixels are 24,576 units.
    return d < 256 ? 256 : d;
}

// Independent of the current view: ZoomX and the offsets are not read.
int32_t Zelk2ScreenZoom1(int32_t d) { return Nearest(d / 8192.0 * MonitorScalingFactor); }

// y is not negated here, unlike in Zelk2Screen.
QPoint Zelk2ScreenPointZoom1(const TPoint& p) { return QPoint(Zelk2ScreenZoom1(p.x), Zelk2ScreenZoom1(p.y)); }

int32_t GetMonitorAppliedDpi() {
    try {
        Platform::TRegistry registry(Platform::TRegRoot::CurrentUser);
        if (registry.OpenKeyReadOnly("Control Panel\\Desktop\\WindowMetrics"))
            if (const auto dpi = registry.ReadInteger("AppliedDPI"))
                return *dpi;
    } catch (const std::exception& e) {
        InternalErrorMessage("Scale.GetMonitorAppliedDpi", What(e));
    }
    // Reached when the key does not open, the value is absent or the registry access throws.
    return 96;
}

QImage CreateWorkImage(int32_t workWidth, int32_t workHeight) {
    if (workWidth <= 0 || workHeight <= 0)
        return QImage();
    // Rounded up so that a fractional ratio leaves no logical pixel partly uncovered: 101 pixels
    // at 1.5 need 152. The ratio is the one ScaleWork last stored on this thread. QImage leaves
    // its pixels uninitialised, so the caller has to fill them before drawing.
    QImage image(int(std::ceil(workWidth * DevicePixelRatio)), int(std::ceil(workHeight * DevicePixelRatio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(DevicePixelRatio);
    return image;
}
