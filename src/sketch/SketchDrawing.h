// SketchDrawing.h — the sketch layer's pen strokes drawn as polylines into
// the renderer's rasters, behind or above the map, with an opacity.
#pragma once
#include <cstdint>
#include <functional>

class QPoint;
class TRenderDocument;
struct TDrawContext;

namespace Redraw {

// Draws the visible strokes of D's sketch layer that touch ViewRect into
// raster BaseIndex; below opacity 100 through the overlay above it.
void DrawSketchLayer(TDrawContext& Context, TRenderDocument& D, int32_t BaseIndex, int32_t Opacity);

// Sees every polyline the sketch drawing hands to the device (tests count
// the pieces); none by default.
extern std::function<void(const QPoint* points, int32_t count)> SketchPolylineWatch;

}
