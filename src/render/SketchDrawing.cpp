// SketchDrawing.cpp — sketch strokes: batches of one colour, parts split at
// their start flags, pieces of at most 256 points that share their ends.
#include "render/SketchDrawing.h"

#include <cmath>
#include <vector>
#include <QPoint>

#include "coords/Scale.h"
#include "geometry/Calc.h"
#include "platform/PlatformDC.h"
#include "render/GraphSys.h"
#include "render/RasterBuffers.h"
#include "render/Redraw.h"
#include "render/RenderDocument.h"
#include "sketch/SketchLayer.h"

using namespace GraphSys;

namespace Redraw {

// When set, it is called from Draw with each polyline about to go out, even when there is no
// OutputDC. The pointer is into the painter's Points, which are cleared and refilled afterwards,
// so a watcher must copy what it wants to keep.
std::function<void(const QPoint* points, int32_t count)> SketchPolylineWatch;

namespace {

constexpr int32_t PieceSize = 256;
constexpr uint32_t DefaultSketchColor = 4342338;   // RGB 66, 66, 66

// Moves a stroke of a map drawn as background map into the current map; false
// when a point leaves the drawing area.
bool AdjustToForegroundMapOffset(const TOffsetShift& s, TSketchFeature& f) {
    // The stroke is rotated by a1, shifted, then rotated by a2. With RealWorldAngle 30 and Angle
    // 10 that is -30 and then +20 degrees, so -10 in all, with the shift applied between the two.
    const double a1 = -s.RealWorldAngle * M_PI / 180, a2 = (s.RealWorldAngle - s.Angle) * M_PI / 180;
    const double s1 = std::sin(a1), c1 = std::cos(a1), s2 = std::sin(a2), c2 = std::cos(a2);
    bool first = true;
    for (TPoint& p : f.sketchpoints) {
        // The bits of x outside CoordinateMask are part flags, not position. They are taken off
        // before the arithmetic and put back after it, or the stroke would lose its part starts.
        const int32_t flags = p.x & ~CoordinateMask;
        double x = p.x & CoordinateMask, y = p.y & CoordinateMask;
        double nx = x * c1 - y * s1, ny = x * s1 + y * c1;
        nx += s.X;
        ny += s.Y;
        x = nx * c2 - ny * s2;
        y = nx * s2 + ny * c2;
        // On false the points before this one are already moved and f.rc covers only those, so f
        // must be a copy the caller can drop.
        if (x < DrawingAreaMin || x > DrawingAreaMax || y < DrawingAreaMin || y > DrawingAreaMax)
            return false;
        p.x = (int32_t(std::lround(x)) & CoordinateMask) | flags;
        p.y = int32_t(std::lround(y)) & CoordinateMask;
        const LRect r{p.x & CoordinateMask, p.y, p.x & CoordinateMask, p.y};
        // The rectangle is rebuilt from the moved points, since the caller tests it against
        // ViewRect next.
        if (first) {
            f.rc = r;
            first = false;
        } else {
            f.rc.x1 = std::min(f.rc.x1, r.x1);
            f.rc.y1 = std::min(f.rc.y1, r.y1);
            f.rc.x2 = std::max(f.rc.x2, r.x2);
            f.rc.y2 = std::max(f.rc.y2, r.y2);
        }
    }
    return true;
}

// Gathers one piece of a stroke at a time and sends it out as a polyline. Draw leaves Points
// filled; the caller clears them before the next piece.
struct TSketchPainter {
    TDrawContext& Ctx;
    int32_t BaseIndex, Opacity;
    std::vector<QPoint> Points;
    LRect Bounds;

    void SelectDrawingBuffer() {
        // Opaque strokes go straight into the base raster. Others go into the raster after it,
        // which Blend later lays over the base.
        if (Opacity == 100)
            GetRasterBuf(BaseIndex, 0);
        else
            GetRasterBuf(BaseIndex + 1, 253);
        SelectRaster(Ctx, CurRasterIndex);
    }
    void Blend() {
        DeselectRaster(Ctx);
        CopyTransparentV(Ctx.Width, Ctx.Height, RasterBuffers[BaseIndex + 1], RasterBuffers[BaseIndex], Opacity,
                         1.0);
    }
    void Add(const TPoint& map, const QPoint& screen) {
        const LRect r{map.x & CoordinateMask, map.y & CoordinateMask, map.x & CoordinateMask, map.y & CoordinateMask};
        // Bounds restart with the first point of a piece, so clearing Points is enough to reset
        // both. Bounds are in map coordinates, Points in screen coordinates.
        if (Points.empty()) {
            Bounds = r;
        } else {
            Bounds.x1 = std::min(Bounds.x1, r.x1);
            Bounds.y1 = std::min(Bounds.y1, r.y1);
            Bounds.x2 = std::max(Bounds.x2, r.x2);
            Bounds.y2 = std::max(Bounds.y2, r.y2);
        }
        Points.push_back(screen);
    }
    void Draw() {
        if (Points.empty())
            return;
        if (SketchEraserErasing && !LRectsIntersect(Bounds, ViewRect))
            return;
        if (Points.size() == 1)
            Points.push_back(Points.front());   // a single point is drawn too
        if (SketchPolylineWatch)
            SketchPolylineWatch(Points.data(), int32_t(Points.size()));
        if (OutputDC)
            OutputDC->Polyline(Points.data(), int32_t(Points.size()));
    }
};

}

void DrawSketchLayer(TDrawContext& ctx, TRenderDocument& D, int32_t BaseIndex, int32_t Opacity) {
    TSketchLayer* sketch = D.SketchLayer();
    if (!sketch || sketch->isHidden || D.SymbolEditorActive())
        return;
    if (!(OutputDevice == odScreen || (OutputDevice == odBitmap && ColorOutputMode == comSketchImage)))
        return;
    if (sketch->SketchLayers.empty())
        return;
    // The upper limit of 2 keeps BaseIndex + 1, the overlay, at 3 or below.
    Opacity = std::clamp(Opacity, 0, 100);
    BaseIndex = std::clamp(BaseIndex, 0, 2);
    // Without batching, all strokes share one overlay that is blended once at the end.
    const bool batch = SketchLayerTransparent && D.ViewZoom() >= 10;
    TSketchPainter painter{ctx, BaseIndex, Opacity, {}, {}};
    painter.SelectDrawingBuffer();
    const bool shifted = D.IsNewKmdMapOffset();
    TOffsetShift shift;
    if (shifted) {
        D.SetKmdBackgroundMapOffsetShift();
        shift = D.OffsetShift();
    }
    bool havePrevious = false;
    uint32_t previousColor = 0;
    TSketchFeature copy;
    for (size_t li = 0; li < sketch->SketchLayers.size(); ++li) {
        const TSketchLayerRecord& layer = sketch->SketchLayers[li];
        if (!layer.isVisible || layer.isDeleted)
            continue;
        const TSketchFeatureList& list = *layer.SketchFeaturesList;
        for (size_t j = 0; j < list.size(); ++j) {
            // Only a stroke moved into another map needs a working copy.
            const TSketchFeature* fp = &list[j];
            // The move comes before the ViewRect test below, which needs the moved rectangle.
            if (shifted) {
                TSketchLayer::CopyFeature(list[j], copy);
                if (!AdjustToForegroundMapOffset(shift, copy)) {
                    DeselectRaster(ctx);
                    return;   // the overlay is not blended
                }
                fp = &copy;
            }
            const TSketchFeature& f = *fp;
            // The smaller of the stored count and the real size, so that no index runs past
            // sketchpoints.
            const uint32_t n = std::min<uint32_t>(f.nPoints, uint32_t(f.sketchpoints.size()));
            if (f.Status != 1 || n == 0 || !LRectsIntersect(f.rc, ViewRect))
                continue;
            // With colours A, A, B the second stroke joins the first one's overlay, and B blends
            // that overlay before it is painted.
            if (batch && (j == 0 || !havePrevious || f.color != previousColor || j + 1 == list.size()) &&
                Opacity < 100) {
                // Strokes of one colour are painted opaque among themselves and blended together.
                painter.Blend();
                painter.SelectDrawingBuffer();
            }
            const int32_t width = std::max(1, Zelk2ScreenDistance(Mm2Zelk(f.width / 100.0)));
            // Colour 0 means the default dark grey. Red is in the lowest byte, so 255 gives pure
            // red.
            const uint32_t bgr = f.color == 0 ? DefaultSketchColor : f.color;
            const QRgb rgb = qRgb(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
            if (OutputDC)
                OutputDC->SetPen(rgb, width, Platform::TPenShape::Round);
            painter.Points.clear();
            QPoint last;
            for (uint32_t i = 0; i < n; ++i) {
                const TPoint& p = f.sketchpoints[i];
                QPoint screen;
                Zelk2Screen(TPoint{p.x & CoordinateMask, p.y & CoordinateMask}, screen);
                const bool lastOfFeature = i + 1 == n;
                // IsFirstPoint looks the point up by its indexes, while nextStarts reads the flag
                // from f, which may be the moved copy.
                const bool starts = sketch->IsFirstPoint(int32_t(li), int32_t(j), int32_t(i));
                const bool nextStarts = !lastOfFeature && (f.sketchpoints[i + 1].x & SketchPartStartFlag) != 0;
                if (starts && !painter.Points.empty()) {
                    painter.Draw();
                    painter.Points.clear();
                }
                // A point on the same pixel as the last one added is left out, unless it begins or
                // ends a part.
                if (lastOfFeature || starts || nextStarts || painter.Points.empty() || screen != last) {
                    painter.Add(p, screen);
                    last = screen;
                }
                if (lastOfFeature || nextStarts) {
                    painter.Draw();
                    // 600 points on differing pixels in one part give pieces 0-255, 255-510 and
                    // 510-599.
                    painter.Points.clear();
                } else if (painter.Points.size() == size_t(PieceSize)) {
                    // The next piece starts where this one ends.
                    painter.Draw();
                    const TPoint& keep = p;
                    const QPoint keepScreen = painter.Points.back();
                    painter.Points.clear();
                    painter.Add(keep, keepScreen);
                }
            }
            if (OutputDC)
                OutputDC->SetNullPen();
            previousColor = f.color;
            havePrevious = true;
            ctx.Drawn = true;
        }
    }
    // Brings in the strokes painted since the last Blend, which also deselects the raster.
    if (Opacity < 100)
        painter.Blend();
    else
        DeselectRaster(ctx);
}

}
