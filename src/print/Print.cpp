/*
 * Tiles a print rectangle with pages and sends each page to the open printer job as raster bands.
 * The shared print state brings in the scale, page size and resolution, and takes back the layout,
 * the page clip and the progress count. A tiled job computes the layout first, derives the zoom
 * from it, then asks for page centres and prints them; every page is placed before its bands are
 * drawn. Map coordinates run at 256 units per 0.01 mm, so 25600 per millimetre.
 */
#include "print/Print.h"

#include <algorithm>
#include <cmath>
#include <QPicture>

#include "coords/Scale.h"
#include "document/Kmd.h"
#include "document/KmdParts.h"
#include "document/LongWork.h"
#include "document/WorkState.h"
#include "foundation/StringX.h"
#include "geometry/Calc.h"
#include "platform/PlatformDC.h"
#include "platform/PlatformPrinter.h"
#include "render/BackgroundMapDrawing.h"
#include "render/GraphSys.h"
#include "render/Grid.h"
#include "render/RasterBuffers.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"

TPrintState& PrintState() {
    static TPrintState state;
    return state;
}

LRect TPrint::GetPrintRectangle() const {
    const QString& s = Kmd->PrintPar;
    auto edge = [&s](char code, double def) {
        return Calc::RoundToInt32(GetFloatField(s, QLatin1Char(code), def) * 25600);
    };
    // The fields are millimetres: the default of 10 becomes 256000, the value the next test
    // compares with, so a stored default counts as unset too.
    LRect r{edge('L', -10), edge('B', -10), edge('R', 10), edge('T', 10)};
    if (s.isEmpty() || r == LRect{-256000, -256000, 256000, 256000})
        r = Kmd->GetCurrentView(5);
    LRectNormalize(r);
    return r;
}

namespace Print {

TRenderDocument* PrintDocument = nullptr;

namespace {

using Calc::RoundToInt32;

// n pages of size s overlapping by o cover at least width.
int32_t PagesFor(int64_t width, int32_t size, int32_t overlap) {
    // Each page after the first adds one step. Width 50000, size 20000 and overlap 1000 give step
    // 19000 and 67999 / 19000 = 3 pages. An overlap as large as the page would leave no step to
    // divide by, hence the single page.
    const int64_t step = int64_t(size) - overlap;
    if (width <= size || step <= 0)
        return 1;
    // n × size − (n − 1) × overlap ≥ width  ⇔  n ≥ (width − overlap) / step
    return int32_t((width - overlap + step - 1) / step);
}

// Half the renderer's screen-sized bitmap: the band size of printing.
QSize BandSize() {
    return QSize(std::max(1, ZelkScreenWidth() / 2), std::max(1, ZelkScreenHeight() / 2));
}

// Integer division truncates towards zero, so the signs need separate forms to round up: 7 / 2
// gives 4, -7 / 2 gives -3.
int32_t CeilDiv(int32_t v, int32_t f) { return v >= 0 ? (v + f - 1) / f : -((-v) / f); }

// The grid goes over the page's bands as vector drawing at the printer's full
// resolution, with the page clip as the area printed.
void DrawGridOverPage(const QSize& page) {
    using namespace GraphSys;
    TPrintState& s = PrintState();
    QPicture picture;
    {
        Platform::TDeviceContext dc;
        dc.SelectDevice(&picture, QRect(QPoint(0, 0), page));
        Platform::TDeviceContext* savedDC = OutputDC;
        const LRect savedWindow = WindowRect;
        // The grid code draws through these two globals, so they are swapped for the recording and
        // put back before the picture is used.
        OutputDC = &dc;
        WindowRect = s.PageClip;
        SetupDC();
        Grid::DrawPrintGrid();
        FreeDC();
        OutputDC = savedDC;
        WindowRect = savedWindow;
        // A QPicture is complete once painting on it has ended, so the device is detached before
        // the picture goes to the printer.
        dc.SelectDevice(nullptr, QRect());
    }
    s.PrinterDC->DrawPicture(picture);
}

}

// Above 1 the print is an enlargement: a 1:15000 map printed at 1:10000 gives 1.5. With no usable
// scale the result is 1, so callers can divide by it.
double Ratio() {
    const TPrintState& s = PrintState();
    const double printScale = s.PrintScale > 0 ? s.PrintScale : s.MapScale;
    return printScale > 0 ? s.MapScale / printScale : 1;
}

// 2400 dpi gives 4, because 1200 is still above 1000 and 600 is not; exactly 1000 dpi stays at 1.
int32_t ResolutionFactor(int32_t dpi) {
    int32_t f = 1;
    while (dpi / f > 1000)
        f *= 2;
    return f;
}

void CalculatePageLayout() {
    TPrintState& s = PrintState();
    const double ratio = Ratio();
    s.PixelsPerMapUnitX = ratio * s.PrinterDpiX / 2540;
    s.PixelsPerMapUnitY = ratio * s.PrinterDpiY / 2540;
    // Paper size divided by the ratio is the map area covered: 210 mm at ratio 1.5 is 14000, or
    // 140 mm of map.
    s.PageWidthMap = std::min(400000, RoundToInt32(s.PageWidthMm * 100 / ratio));
    s.PageHeightMap = std::min(400000, RoundToInt32(s.PageHeightMm * 100 / ratio));
    // Capping the overlap at half a page keeps the step between pages positive for any page with a
    // size.
    s.OverlapXMap = std::min(s.PageWidthMap / 2, RoundToInt32(s.HorOverlap / ratio));
    s.OverlapYMap = std::min(s.PageHeightMap / 2, RoundToInt32(s.VerOverlap / ratio));
    // 0.5 mm of map: a rectangle that much larger than the pages still fits.
    const int64_t width = (int64_t(s.PrintRect.x2) - s.PrintRect.x1) / 256 - 50;
    const int64_t height = (int64_t(s.PrintRect.y2) - s.PrintRect.y1) / 256 - 50;
    s.PagesAcross = PagesFor(width, s.PageWidthMap, s.OverlapXMap);
    s.PagesDown = PagesFor(height, s.PageHeightMap, s.OverlapYMap);
}

// Needs the page counts and sizes from CalculatePageLayout. The factor 128 is half of 256,
// matching the doubled index: of three pages the first lies one full step left of the middle, the
// second on it. Map y points up, so rows counted from the top are subtracted.
TPoint PageCentre(int32_t i, int32_t j) {
    const TPrintState& s = PrintState();
    const double cx = (double(s.PrintArea.x1) + s.PrintArea.x2) / 2;
    const double cy = (double(s.PrintArea.y1) + s.PrintArea.y2) / 2;
    const double x = cx + double(2 * i - s.PagesAcross + 1) * (s.PageWidthMap - s.OverlapXMap) * 128;
    const double y = cy - double(2 * j - s.PagesDown + 1) * (s.PageHeightMap - s.OverlapYMap) * 128;
    return TPoint{Calc::RoundToCoordinate(x), Calc::RoundToCoordinate(y)};
}

// Serves as the progress total per page. It is an upper limit, since PrintPage cuts only the
// clipped part of the page into bands.
int32_t BandsPerPage() {
    const TPrintState& s = PrintState();
    const int32_t f = ResolutionFactor(s.PrinterDpiX);
    const int32_t w = CeilDiv(int32_t(std::ceil(s.PageWidthMm / 25.4 * s.PrinterDpiX)), f);
    const int32_t h = CeilDiv(int32_t(std::ceil(s.PageHeightMm / 25.4 * s.PrinterDpiY)), f);
    const QSize band = BandSize();
    return std::max(1, CeilDiv(w, band.width())) * std::max(1, CeilDiv(h, band.height()));
}

bool PlacePage(int32_t x, int32_t y, QRect& clip) {
    TPrintState& s = PrintState();
    // Clearing the low eight bits rounds the half size down to a whole 0.01 mm.
    const int32_t hw = RoundToInt32(s.PageWidthMm / 25.4 * s.PrinterDpiX / ZoomX / 2) & ~0xFF;
    const int32_t hh = RoundToInt32(s.PageHeightMm / 25.4 * s.PrinterDpiY / std::fabs(ZoomY) / 2) & ~0xFF;
    OffsetX = x - hw;
    // The offset is the map point at device y = 0: the page's top edge when ZoomY is negative, the
    // bottom edge when the page is mirrored.
    OffsetY = ZoomY > 0 ? y - hh : y + hh;
    GraphSys::SetZoomTolerances();
    const LRect page{x - hw, y - hh, x + hw, y + hh};
    if (!LRectsIntersect(page, s.PrintArea))
        return false;
    LRectIntersection(s.PageClip, page, s.PrintArea);
    // The clip in printer pixels, the device y axis pointing down.
    auto px = [](int32_t v) { return RoundToInt32(ZoomX * (double(v) - OffsetX)); };
    auto py = [](int32_t v) { return RoundToInt32(ZoomY * (double(v) - OffsetY)); };
    const int32_t pageW = int32_t(std::ceil(s.PageWidthMm / 25.4 * s.PrinterDpiX));
    const int32_t pageH = int32_t(std::ceil(s.PageHeightMm / 25.4 * s.PrinterDpiY));
    // A negative ZoomY swaps the order of the y edges, so minimum and maximum sort them before
    // they are limited to the page.
    const int32_t l = std::max(0, std::min(px(s.PageClip.x1), px(s.PageClip.x2)));
    const int32_t r = std::min(pageW, std::max(px(s.PageClip.x1), px(s.PageClip.x2)));
    const int32_t t = std::max(0, std::min(py(s.PageClip.y1), py(s.PageClip.y2)));
    const int32_t b = std::min(pageH, std::max(py(s.PageClip.y1), py(s.PageClip.y2)));
    clip = QRect(l, t, std::max(0, r - l), std::max(0, b - t));
    return true;
}

bool PrintPage(int32_t x, int32_t y) {
    using namespace GraphSys;
    const TDrawingRun run;
    TPrintState& s = PrintState();
    if (!s.PrinterDC || !(ZoomX > 0) || ZoomY == 0)
        return !UserAbort;
    QRect clip;
    // A page outside the print area returns true before StartPage, so the job goes on without an
    // empty sheet.
    if (!PlacePage(x, y, clip))
        return true;
    if (!s.PrinterDC->StartPage())
        return false;

    SetLineWidthAndIntensity(s.PrintLineWidth, s.PrintIntensity, false);
    SetHatchAreas(false);
    OutputDevice = odPrinter;
    Redraw::PrepareBackgroundMapSpotColors(false);

    const int32_t pageW = int32_t(std::ceil(s.PageWidthMm / 25.4 * s.PrinterDpiX));
    const int32_t pageH = int32_t(std::ceil(s.PageHeightMm / 25.4 * s.PrinterDpiY));
    // QRect::right() and bottom() lie one pixel inside, so the exclusive edges are built from the
    // size.
    const int32_t l = clip.left(), t = clip.top(), r = clip.left() + clip.width(), b = clip.top() + clip.height();
    s.PrinterDC->SetClip(&clip);

    // Above 1000 dpi the map is drawn at half, a quarter ... and stretched when copied.
    const int32_t f = ResolutionFactor(s.PrinterDpiX);
    const double zoomX = ZoomX, zoomY = ZoomY;
    const int32_t tolerance = MinFlattenTolerance;
    ZoomX /= f;
    ZoomY /= f;
    SetZoomTolerances();
    // Rounding outwards makes the reduced bands cover the whole clip; the printer clip trims what
    // sticks out.
    const int32_t rl = l / f, rt = t / f, rr = CeilDiv(r, f), rb = CeilDiv(b, f);

    const QSize band = BandSize();
    const std::function<void()> poll = [] { LongWork::TestAbort(); };
    for (int32_t top = rt; top < rb && !UserAbort; top += band.height()) {
        for (int32_t left = rl; left < rr && !UserAbort; left += band.width()) {
            const QRect rect(left, top, std::min(band.width(), rr - left), std::min(band.height(), rb - top));
            poll();
            if (UserAbort)
                break;
            Redraw::DrawMap(rect, false, false, 1, poll, nullptr, false, -1);
            // DrawMap clears the stop flag when it starts; an Escape during the band stays set.
            const bool stopped = UserAbort;
            if (GetRasterBuf(0, 0))
                s.PrinterDC->DrawBand(RasterBuffers[0].Image, QRect(0, 0, rect.width(), rect.height()),
                                      QRect(left * f, top * f, rect.width() * f, rect.height() * f));
            UserAbort = stopped;
            ++s.PrintProgressCount;
            LongWork::Progress(s.PrintProgressCount, s.PrintProgressCount);
        }
    }

    // The grid that follows and the next page need the full-resolution zoom again.
    ZoomX = zoomX;
    ZoomY = zoomY;
    BezierTolerance = MinFlattenTolerance = tolerance;
    if (s.PrintScreenGrid && !UserAbort)
        DrawGridOverPage(QSize(pageW, pageH));
    s.PrinterDC->SetClip(nullptr);
    s.PrinterDC->EndPage();
    return !UserAbort;
}

}

// Defined here because delete needs the complete TPrint type.
void TKmdPartDelete::operator()(TPrint* part) const { delete part; }

void InstallPrintPart()
{
    KmdParts::TRoutines r;
    r.Create = [](TKmd& kmd) { kmd.Print = std::make_unique<TPrint>(&kmd); };
    KmdParts::Install(KmdParts::pPrint, r);
}
