// GraphSys.h — the drawing layer: every map primitive passes through it,
// whatever the output device is.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>
#include <QPoint>
#include <QRect>

#include "document/MapCoordinate.h"
#include "document/MatrixPolyRect.h"
#include "document/ZelkObject.h"
#include "foundation/StringX.h"
#include "symbols/Config.h"

namespace Platform { class TDeviceContext; }

namespace GraphSys {

// ---- Output devices ---------------------------------------------------------
enum : int32_t {
    odScreen = 0, odPrinter = 1, odBitmap = 2, odPostScript = 4, odIllustrator = 5, odSvg = 6,
    odSymbolElements = 7, odGraphicObjects = 8, odPdf = 9, odKml = 10, odLayoutObjects = 11,
    odImageObjects = 12, odDxf = 20, odCountPaths = 30, odCountSymbolElements = 31,
};
inline bool IsGdiDevice(int32_t d) { return d >= odScreen && d <= odBitmap; }
inline bool IsFileDevice(int32_t d) {
    return d == odPostScript || d == odIllustrator || d == odSvg || d == odPdf || d == odDxf;
}
inline bool IsObjectDevice(int32_t d) {
    return d == odSymbolElements || d == odGraphicObjects || d == odLayoutObjects || d == odImageObjects;
}
// Printer and vector files: the short-end threshold is scaled on them.
inline bool IsScaledOutputDevice(int32_t d) { return d == odPrinter || IsFileDevice(d); }

// ---- Drawing state (one for the program; nested drawing saves and restores) --
// The transformation (ZoomX, ZoomY, OffsetX, OffsetY) is the process-wide one
// of the coordinate unit.
extern thread_local constinit int32_t OutputDevice;
extern thread_local constinit Platform::TDeviceContext* OutputDC;
extern thread_local constinit TCmyk CurColor;
extern thread_local constinit int32_t ActColor;
extern thread_local constinit LRect ViewRect;
// While a band of a parallel drawing is drawn: the part of the view whose
// drawing can reach the band's rows (with a margin for rounding). False
// outside a band.
bool BandMapRect(LRect& r);
extern thread_local constinit LRect WindowRect;
extern thread_local constinit double OutputScale;
extern thread_local constinit int32_t MinFlattenTolerance;
// The curve tolerance of a drawing at the current ZoomX, 4 of its pixels in
// map units: what print and export draw with, and every drawing on the screen.
int32_t ZoomTolerance();
// BezierTolerance and MinFlattenTolerance set to ZoomTolerance().
void SetZoomTolerances();
extern thread_local constinit int32_t LineWidthPercent;
extern thread_local constinit int32_t IntensityPercent;
extern thread_local constinit bool ColorCorrection;
extern thread_local constinit bool HatchAreasOn;
extern thread_local constinit bool TrimShortEnds;
// Set while the strokes drawn are known to come near the band's rows (a
// dashed section whose points all do): they are not checked against it. A
// stroke that does miss them is drawn all the same, to no effect.
extern thread_local constinit bool StrokesNearBand;
// The clip EndClip goes back to: none after SetupDC; printing sets its page.
extern thread_local constinit std::optional<QRect> ClipRegion;
// The map scale the short-end threshold compares OutputScale with; the
// document sets it for the job.
extern thread_local constinit double MapScale;

// The current path (map coordinates with flags) is the geometry's shared path buffer.
extern thread_local TDPoly& PathPoints;
extern thread_local int32_t& PathCount;
extern thread_local std::vector<QPoint> DevicePoints;
extern thread_local constinit int32_t DeviceCount;
extern thread_local TDPoly FlatPoints;
extern thread_local constinit int32_t FlatCount;

// Screen colour correction, from the settings "ScreenGamma" and "ScreenColor"
// (-100..100; the settings unit keeps them, these name the same values). The
// curve has zero and 255 margins so that every index from -512 to +511 around
// 512 is valid; mix and keep share red into green and blue.
extern int32_t& ScreenGamma;
extern int32_t& ScreenColor;
extern uint8_t ColorCurveTable[1024];
extern int16_t ColorMixTable[256];
extern int16_t ColorKeepTable[256];
// Rebuilds the three tables from ScreenGamma and ScreenColor. The tables hold
// the defaults' values from start-up on.
void InitColorCurveTables();
// Rebuilds them when the settings changed since they were built.
void UpdateColorCurveTables();
// An RGB colour through the three tables.
int32_t ApplyColorCurve(int32_t rgb);

// Drawing runs under way on this thread. A drawing the event loop may start
// at any time (a clipboard request) declines while one runs: the run's pens,
// paths and object would not survive it.
extern thread_local constinit int32_t DrawingRuns;
struct TDrawingRun {
    TDrawingRun() { ++DrawingRuns; }
    ~TDrawingRun() { --DrawingRuns; }
    TDrawingRun(const TDrawingRun&) = delete;
    TDrawingRun& operator=(const TDrawingRun&) = delete;
};

// ---- Set-up --------------------------------------------------------------------
void SetupDC();
void FreeDC();
// The pen and brush last set are no longer known to be the output context's
// (another context was drawn through, or it was set behind the cache): the
// next SetPen and SetBrush set theirs on it whatever they are.
void ForgetDeviceState();
void SetLineWidthAndIntensity(int32_t widthPercent, int32_t intensityPercent, bool colorCorrection);
void SetHatchAreas(bool on);

// ---- Current path ----------------------------------------------------------------
void PathClear();
void PathMoveTo(const TPoint& p);
void PathMoveToXY(int32_t x, int32_t y);
void PathLineTo(const TPoint& p);
void PathLineToXY(int32_t x, int32_t y);
void RotatePath(int32_t cx, int32_t cy, int32_t angle);
void RotatePathSinCos(int32_t cx, int32_t cy, double sinA, double cosA);
void PathTriangle(const TPoint& centre, double a);
void PathRectangleOnBase(const TPoint& p, int32_t width, int32_t height);
void PathSquare(const TPoint& centre, int32_t side);
void PathCircle(int32_t diameter);
void PathArc(const TPoint& centre, int32_t radius, int32_t startAngle, int32_t endAngle, bool withCentre);

// ---- Drawing ----------------------------------------------------------------------
// Widths and diameters in 0.01 mm; style 1 round, 4 mitred, else bevelled.
void DrawPath(int32_t width, int32_t style);
// In a band of a raster device: on which side of the band's rows a point
// lies for a stroke of the width (0.01 mm) and style, -1 and 1 the two
// sides, 0 near or in them, with room for the stroke's joins, rounding and
// flag bits. DrawPath of such a stroke whose points (control points too)
// all lie on one side leaves the band as it was. Outside a band or on other
// devices inactive.
struct TBandSides {
    bool Active = false;
    // By the point's distance d from the view's origin row in map units:
    // under Low one side, over High the other, near beyond Wrap either way
    // (the conversion to rows wraps there).
    uint32_t OY = 0;
    int64_t Low = 0, High = -1, Wrap = 0;
    int64_t Distance(TPoint p) const { return int32_t(uint32_t(p.y & CoordinateMask) - OY); }
    int32_t Side(TPoint p) const {
        const int64_t d = Distance(p);
        if (!Active || d < -Wrap || d > Wrap)
            return 0;
        return d < Low ? -1 : (d > High ? 1 : 0);
    }
    // Every distance from d1 to d2 is near.
    bool Near(int64_t d1, int64_t d2) const { return !Active || (d1 >= Low && d2 <= High); }
};
TBandSides BandSidesOfStroke(int32_t width, int32_t style);
void FillPath(bool hatchAllowed);
void FillPoly(const TDPoly& poly, int32_t count, bool hatchAllowed);
// 0 refused (draw unclipped), 1 clipping set (draw, then EndClip), 2 nothing to draw.
int32_t ClipToPath();
void EndClip();
void DrawDot(int32_t diameter);
void DrawCircle(int32_t width, int32_t diameter);
void FillSmallArea();
void DrawPathRectangle();
// Filled box over an extent (texts too small to read on screen).
void DrawObjectExtentBox(const LRect& extent);

// ---- Steps the other drawing units reuse ------------------------------------------
void SetPen(int32_t width, int32_t style, bool on);
void SetBrush(bool on);
void PathToDevice(const TDPoly& poly, int32_t n, int32_t tolerance, bool minDistanceOne);
void AddDeviceSegment(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
void StrokePath(int32_t width, int32_t style);
void TrimShortEndPieces(int32_t threshold);
void CutRepeatedFirstSegment();
bool FillRing(TDPoly& poly, int32_t count);
// The QRgb of a CMYK colour, plain or screen-corrected. While raster inks
// are set, a plain colour drawn into a bitmap is painted in its inks instead.
uint32_t CmykToQRgb(const TCmyk& c, bool correct);
// A drawing in the map's own inks: red, green and blue each carry one ink
// (0 cyan, 1 magenta, 2 yellow, 3 black) as 255 minus the ink, so that the
// paper stays white and every blend the drawing makes (anti-aliasing,
// opacity, halving) blends the inks themselves, of any number of colours.
struct TRasterInks {
    int8_t Red = 0, Green = 1, Blue = 2;
    bool operator==(const TRasterInks&) const = default;
};
// Set for the drawing of a CMYK export, nullopt for RGB again.
void SetRasterInks(std::optional<TRasterInks> inks);
std::optional<TRasterInks> RasterInks();
// The QRgb a pixel of an RGB picture (a background image) is painted in: its
// own, or while raster inks are set, the inks it converts to.
uint32_t PictureQRgb(uint8_t red, uint8_t green, uint8_t blue);
// Sets raster inks for its lifetime, then puts back what was set before.
class TRasterInksScope {
public:
    explicit TRasterInksScope(std::optional<TRasterInks> inks) : Saved(RasterInks()) { SetRasterInks(inks); }
    ~TRasterInksScope() { SetRasterInks(Saved); }
    TRasterInksScope(const TRasterInksScope&) = delete;
    TRasterInksScope& operator=(const TRasterInksScope&) = delete;

private:
    std::optional<TRasterInks> Saved;
};
int32_t CmykAsInt(const TCmyk& c);
// The CMYK bytes of a colour kept as one integer (cyan in the low byte).
TCmyk IntAsCmyk(int32_t v);

// ---- Vector file devices ------------------------------------------------------------
// Another vector output may be installed (tests record with one); without
// one the built-in file writers of GraphSysVector write the formats.
class TVectorOutput {
public:
    virtual ~TVectorOutput() = default;
    virtual void SetPen(int32_t width, int32_t style, bool on) = 0;
    virtual void StrokePath(const TDPoly& path, int32_t count, int32_t width, int32_t style) = 0;
    // False when the piece is to be split.
    virtual bool FillRing(const TDPoly& poly, int32_t count) = 0;
    virtual void FillSmallArea(const TDPoly& path, int32_t count) = 0;
    virtual bool ClipToPath(const TDPoly& path, int32_t count) = 0;
    virtual void EndClip() = 0;
    virtual void DrawDot(const TPoint& centre, int32_t diameter) = 0;
    virtual void DrawCircle(const TPoint& centre, int32_t width, int32_t diameter) = 0;
};
extern TVectorOutput* VectorOutput;

// ---- Object-making and counting devices ---------------------------------------------
// The element device writes symbol-element records (TSymElt): a head, then
// its points, 8 bytes each, relative to (OffsetX, OffsetY).
constexpr int32_t SymElementBufferUnits = 32768;
// 8-byte units; a head takes two, a point one.
extern thread_local std::vector<int64_t> SymElementBuffer;
extern thread_local constinit int32_t SymElementCount;
extern thread_local constinit int32_t DrawPathCount;
extern thread_local constinit int32_t SymbolElementCount;

// Devices 8, 11 and 12 build each new object here; it is appended to the
// current document through the edit object (ViewType 0, ImpLayer 0, Status 1,
// optimize and modification date set), or handed to the hook when one is set.
extern thread_local TZelkObject NewObject;
extern std::function<bool(TZelkObject& object)> AppendObjectHook;

// ---- Preview width of the drawing tools ------------------------------------------------
// The tools' owner answers; without it 1.
extern int32_t (*PreviewLineWidthHook)(bool fromObject);
int32_t GetPreviewLineWidth(bool fromObject);

// ---- Colour of objects whose symbol is missing or damaged ----------------------------
// The CMYK of the setting "ColorUnsymbolizedObjects" (full red until the settings are read).
extern TCmyk InvalidSymbolColor;

} // namespace GraphSys

// Gives the core the screen colour curve (geometry/CalcColors.h).
void InstallGraphSysHooks();
