// DrSketch.cpp — the sketch pen tool, and the tool-table entries of pen and eraser.
#include "tools/DrSketch.h"

#include <cstdlib>

#include "shell/ShellWindow.h"
#include "coords/Scale.h"
#include "document/Files.h"
#include "document/Kmd.h"
#include "document/View.h"
#include "document/WorkState.h"
#include "forms/DpiSys.h"
#include "forms/Status.h"
#include "foundation/Messages.h"
#include "platform/PlatformDC.h"
#include "sketch/SketchLayerSys.h"
#include "tools/DrSketchEraser.h"
#include "tools/DrawTool.h"
#include "tools/EditFeedback.h"
#include "window/ViewCommands.h"
#include "window/Work.h"
#include "window/WorkModes.h"

namespace {

// Mouse events become free-hand strokes in the current map's sketch layer. A press starts a
// feature with its first point, moves append the points that pass two distance tests and paint
// each new segment straight to the screen, and the release appends the finished feature to the
// layer. Drawing, LastPoint and the segment pair carry the stroke between these calls, so nothing
// is taken without a press first. Install connects the handlers, and those of the eraser, to the
// tool table.
TSketchLayer* Sketch() { return MapIsOpen && CurrentKmd ? CurrentKmd->SketchLayer.get() : nullptr; }

// Keeps a standard exception inside the handler: it is reported under the handler's name and the
// caller goes on. Other exception types pass through.
template <class F>
void SketchGuarded(const char* where, F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        InternalErrorMessage(QString::fromLatin1(where), QString::fromLocal8Bit(e.what()));
    }
}

// The lowest byte of the stored colour is red, so 0xFF8000 gives red 0, green 128 and blue 255.
QRgb PenColour(int32_t bgr) { return qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

}  // namespace

namespace DrSketch {

int32_t GetMinimumMoveDistanceByZoomFactor(double zoom)
{
    // Each test has only a lower bound, so the highest must come first: zoom 20 fails the first
    // test, passes the second and gives 768.
    if (zoom >= 32)
        return 512;
    if (zoom >= 16)
        return 768;
    if (zoom >= 8)
        return 1024;
    if (zoom >= 4)
        return 1536;
    return 2048;
}

void DrSketchInit()
{
    SketchGuarded("DrSketch.DrSketchInit", [] {
        ActTool = 50;
        Work::WorkCursor(42);
        if (TSketchLayer* s = Sketch())
            s->CheckLayer();
    });
}

void DrSketchClose()
{
    SketchGuarded("DrSketch.DrSketchClose", [] {
        ActTool = 0;
        Work::WorkCursor(0);
    });
}

void DrSketchLdown()
{
    SketchGuarded("DrSketch.DrSketchLdown", [] {
        Drawing = true;
        LastPoint = CursorPosMap;
        // The threshold is fixed at the press for the whole stroke; without a view, zoom 1 gives
        // 2,048.
        MinimumTravel = GetMinimumMoveDistanceByZoomFactor(CurrentKmd && CurrentKmd->View ? CurrentKmd->View->Zoom : 1);
        // Both ends start at the press point, so the first accepted move paints a segment from
        // there.
        SegmentA = SegmentB = CursorPosMap;
        SegmentToggle = false;
        if (TSketchLayer* s = Sketch()) {
            s->SetDpiAwarePenWidth();
            // The feature must be started before its first point is appended. A click without an
            // accepted move appends just this point.
            s->InitCurrentFeature();
            s->AppendPoint(CursorPosMap);
        }
    });
}

void DrSketchMove1() {}

void DrSketchMove2()
{
    SketchGuarded("DrSketch.DrSketchMove2", [] {
        if (!Drawing)
            return;
        const TPoint p = CursorPosMap;
        // The point is dropped only when both axes are within the limit; a long move along one
        // axis is enough. The difference is taken in 64 bits because two far 32-bit coordinates
        // could overflow.
        if (std::abs(int64_t(p.x) - LastPoint.x) <= MinimumTravel && std::abs(int64_t(p.y) - LastPoint.y) <= MinimumTravel)
            return;
        const QPoint a = Zelk2ScreenPoint(p), b = Zelk2ScreenPoint(LastPoint);
        // The second test is in screen pixels, so a move that passes in map units is still dropped
        // while it is hardly visible.
        const int32_t px2 = DrawTool::DpiAwarePx(2);
        if (std::abs(a.x() - b.x()) <= px2 && std::abs(a.y() - b.y()) <= px2)
            return;
        TSketchLayer* s = Sketch();
        if (!s)
            return;
        // The ends are replaced in turn, so the one kept is always the previous point. From press
        // p0, p1 goes into SegmentB, p2 into SegmentA, p3 into SegmentB, which paints p0-p1, p2-p1
        // and p2-p3.
        if (!SegmentToggle)
            SegmentB = p;
        else
            SegmentA = p;
        SegmentToggle = !SegmentToggle;
        s->AppendPoint(p);
        // The new segment is painted at once in the pen's colour, not inverted;
        // the stroke's own picture comes with the redraw at the release.
        if (Platform::TDeviceContext* dc = Work::EditDC()) {
            dc->SetXorMode(false);
            dc->SetPen(PenColour(s->currentColor), s->currentDpiAwarePenWidth, Platform::TPenShape::Round);
            try {
                const QPoint line[2] = {Zelk2ScreenPoint(SegmentA), Zelk2ScreenPoint(SegmentB)};
                dc->Polyline(line, 2);
            } catch (...) {
                // The white pen and XOR mode are put back on the error path too, as the context
                // outlives this call; the exception then goes on to SketchGuarded.
                dc->SetPen(qRgb(255, 255, 255), 0, Platform::TPenShape::Round);
                dc->SetXorMode(true);
                throw;
            }
            dc->SetPen(qRgb(255, 255, 255), 0, Platform::TPenShape::Round);
            dc->SetXorMode(true);
        }
        LastPoint = p;
    });
}

void DrSketchLUp()
{
    if (!Drawing)
        return;
    SketchGuarded("DrSketch.DrSketchLUp", [] {
        if (TSketchLayer* s = Sketch()) {
            s->AppendFeature();
            if (!s->SketchLayers.empty())
                s->SketchLayerToZelkObj();
        }
    });
    // Stands outside the guarded part, so a reported error while storing cannot leave the stroke
    // open.
    Drawing = false;
}

void Install()
{
    Work::TTool& pen = Work::Tools()[50];
    pen.Init = [](int32_t, bool) { DrSketchInit(); };
    pen.Close = DrSketchClose;
    pen.LDown = DrSketchLdown;
    pen.Move1 = DrSketchMove1;
    pen.Move2 = DrSketchMove2;
    pen.LUp = DrSketchLUp;
    Work::TTool& eraser = Work::Tools()[51];
    eraser.Init = [](int32_t, bool) { DrSketchEraser::DrSketchEraserInit(); };
    eraser.Close = DrSketchEraser::DrSketchEraserClose;
    eraser.LDown = DrSketchEraser::DrSketchEraserLdown;
    eraser.Move1 = DrSketchEraser::DrSketchEraserMove1;
    eraser.Move2 = DrSketchEraser::DrSketchEraserMove2;
    eraser.LUp = DrSketchEraser::DrSketchEraserLUp;
    TSketchHooks& h = SketchHooks();
    h.UpdateRect = [](const LRect& rc) { EditSys::UpdateRect(rc); };
    h.UpdateToolBar = [] {
        // The hook is looked up at each call, so one set after Install is still used.
        if (Work::UpdateToolBarHook)
            Work::UpdateToolBarHook();
    };
    h.ScaledPixelsByMonitor = [](int pixels) { return TDpiAware::GetScaledPixelsByMonitor(pixels, ShellWindow()); };
    SketchZoomToRectHook = [](const LRect& rc, double maxZoom) { View::ZoomToRectangle(rc, true, maxZoom); };
}

void Reset()
{
    Drawing = false;
    LastPoint = SegmentA = SegmentB = TPoint{};
    SegmentToggle = false;
    MinimumTravel = 2048;
}

}  // namespace DrSketch

