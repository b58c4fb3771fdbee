// Scale.h — conversions between map coordinates, paper millimetres, real-world
// metres and screen pixels, and the drawing area every map coordinate lies in.
#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <QImage>
#include <QPoint>
#include <QRect>

#include "document/MapCoordinate.h"
#include "document/MatrixPolyRect.h"
#include "geometry/Calc.h"

class QWindow;
class TScaleAndCooSystem;
class TView;

// The drawing area, ±2,000 mm around the map origin.
constexpr int32_t MinCoord = DrawingAreaMin;
constexpr int32_t MaxCoord = DrawingAreaMax;

// A rectangle in real-world coordinates (metres).
struct TFRect {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// --- Map, paper and real world ---
// The forms without a settings argument read the current document's.

int32_t Mm2Zelk(double mm);
double Zelk2Mm(int32_t v);
// Easting and northing to a map point (flags 0); (0, 0) after a reported failure.
TPoint RealWorld2Zelk(double easting, double northing);
TPoint RealWorld2Zelk(const TScaleAndCooSystem& cs, double easting, double northing);
// The same without a report: a point beyond the drawing area is moved onto
// its edge, for outlines of things that may lie far off the map.
TPoint RealWorld2ZelkClamped(const TScaleAndCooSystem& cs, double easting, double northing);
// The same without a report: false when the point has no map coordinate.
bool TryRealWorld2Zelk(const TScaleAndCooSystem& cs, double easting, double northing, TPoint& p);
// TryRealWorld2Zelk for many points of one document, the settings read once;
// the same results.
class TRealWorldToMap {
public:
    explicit TRealWorldToMap(const TScaleAndCooSystem& cs);
    bool Map(double easting, double northing, TPoint& p) const;

private:
    double OfsX = 0, OfsY = 0, Unit = 1, MapScale = 1, Sin = 0, Cos = 1;
    bool Rotated = false;
};
// A map point to easting and northing, with the point's flag bytes.
TFPoint Zelk2RealWorld(const TPoint& p);
TFPoint Zelk2RealWorld(const TScaleAndCooSystem& cs, const TPoint& p);
bool TestInOfBoundsRw(double easting, double northing);
bool TestInOfBoundsRw(const TScaleAndCooSystem& cs, double easting, double northing);
int32_t RealWorldDistance2Zelk(double metres);
int32_t RealWorldDistance2Zelk(const TScaleAndCooSystem& cs, double metres);
double Zelk2RealWorldDistance(int32_t v);
double Zelk2RealWorldDistance(const TScaleAndCooSystem& cs, int32_t v);
// The real-world bounding rectangle of a map extent, turned by the map angle.
TFRect RealWorldExtent(const LRect& mapExtent);
TFRect RealWorldExtent(const TScaleAndCooSystem& cs, const LRect& mapExtent);
bool CheckPointInsideDrawingArea(const TPoint& p);
bool CheckRectangleInsideDrawingArea(const LRect& r);
// Decimals (0, 1 or 2) with which real-world lengths are shown at a zoom.
int GetRealWorldDecimals(double zoom);
int GetRealWorldDecimals(const TScaleAndCooSystem& cs, double zoom);

// --- Screen ---
// A pixel is a logical pixel. Qt makes it about 1/96 inch on every screen, so
// the monitor factor of the formulas is 1; the device-pixel ratio only sizes
// the backing image (CreateWorkImage).
constexpr double MonitorScalingFactor = 1.0;

// Valid for the view that ScaleWork last processed. Printing and export may
// save them, set their own and restore them.
extern thread_local constinit double ZoomX;                 // pixels per map unit, horizontal
extern thread_local constinit double ZoomY;                 // negative: screen y grows downwards
extern thread_local constinit int32_t OffsetX;              // map x of the work area's left edge
extern thread_local constinit int32_t OffsetY;              // map y of its top edge
extern thread_local constinit LRect VisibleMapRect;
extern thread_local constinit int32_t BezierTolerance;      // 4 pixels in hundredths of a millimetre
extern thread_local constinit int32_t MarkSizePx;
extern thread_local constinit int32_t MarkSizeZelk;
extern thread_local constinit int32_t SelectToleranceZelk;
extern thread_local constinit int32_t MarkLineWidth;
extern thread_local constinit double DevicePixelRatio;      // of the window last scaled

// What ScaleWork reads besides the view: the work area of the window showing
// it, in logical pixels, the mark and select settings (pixels at 96 per
// inch), and the window, whose screen gives the device-pixel ratio.
struct TWorkArea {
    int32_t WorkWidth = 0;
    int32_t WorkHeight = 0;
    int32_t MarkSize = 3;
    int32_t SelectTolerance = 3;
    const QWindow* Window = nullptr;
};

// Keeps the view's zoom and centre inside the drawing area and sets the values above.
void ScaleWork(TView& view, const TWorkArea& workArea);
// The document window installs these: it sets its scroll bars (whole
// millimetres, downwards positive) when it shows the view, and the status bar.
extern std::function<void(const TView& view, int32_t hScroll, int32_t vScroll)> ScaleWorkSetScrollbarsHook;
extern std::function<void()> ScaleWorkUpdateStatusBarHook;

namespace ScaleRounding {
// The processor's rounding: to nearest, halves to even, as llrint gives it
// (the same instruction, without the library call every drawn point paid).
inline int64_t Nearest64(double v) {
#if defined(__SSE2__) && defined(__x86_64__)
    return _mm_cvtsd_si64(_mm_set_sd(v));
#else
    return std::llrint(v);
#endif
}
// As the conversions keep it: the low 32 bits of the 64-bit value.
inline int32_t Nearest(double v) { return int32_t(uint32_t(uint64_t(Nearest64(v)))); }
inline int32_t Subtract32(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
}

// Inline: the drawers convert every point of every object.
inline void Zelk2Screen(const TPoint& p, QPoint& pixel) {
    pixel.setX(ScaleRounding::Nearest(ZoomX * ScaleRounding::Subtract32(p.x, OffsetX)));
    pixel.setY(ScaleRounding::Nearest(ZoomY * ScaleRounding::Subtract32(p.y, OffsetY)));
}
inline QPoint Zelk2ScreenPoint(const TPoint& p) {
    QPoint pixel;
    Zelk2Screen(p, pixel);
    return pixel;
}
// Zelk2ScreenPoint with the view read once, for loops over many points (the
// view stays in registers instead of being loaded again for every point).
struct TScreenTransform {
    double ZX = ZoomX, ZY = ZoomY;
    int32_t OX = OffsetX, OY = OffsetY;
    QPoint operator()(const TPoint& p) const {
        return QPoint(ScaleRounding::Nearest(ZX * ScaleRounding::Subtract32(p.x, OX)),
                      ScaleRounding::Nearest(ZY * ScaleRounding::Subtract32(p.y, OY)));
    }
};
// Corners as left, top, right, bottom; the top is the map rectangle's y2.
QRect Zelk2ScreenRect(const LRect& r);
void Zelk2ScreenPoly(const TPoint* points, QPoint* pixels, int n);
QPoint* Zelk2ScreenPoly(QPoint* pixels, const TPoint* points, int n);
int32_t Zelk2ScreenDistance(int32_t d);
void Screen2Zelk(const QPoint& pixel, TPoint& p);
TPoint Screen2Zelk(const QPoint& pixel);
LRect Screen2ZelkRect(const QRect& r);
int32_t Screen2ZelkDistance(int32_t pixels);
// For drawing into a bitmap at zoom 1 with the map origin at pixel (0, 0).
int32_t Zelk2ScreenZoom1(int32_t d);
QPoint Zelk2ScreenPointZoom1(const TPoint& p);
int32_t GetMonitorAppliedDpi();

// The backing image of a work area: device pixels, drawn on in logical ones.
QImage CreateWorkImage(int32_t workWidth, int32_t workHeight);
