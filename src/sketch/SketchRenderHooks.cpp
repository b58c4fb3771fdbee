// SketchRenderHooks.cpp — the renderer draws the sketch layer through these,
// and a memory document gets a sketch layer of its own.
#include "sketch/SketchRenderHooks.h"

#include "render/Redraw.h"
#include "render/RenderDocument.h"
#include "sketch/SketchDrawing.h"
#include "sketch/SketchLayer.h"

void InstallSketchRenderHooks()
{
    MemoryDocumentParts.MakeSketchLayer = [] { return new TSketchLayer(nullptr); };
    Redraw::FeatureLayers.DrawSketchLayer = &Redraw::DrawSketchLayer;
    Redraw::FeatureLayers.SketchShown = [](const TRenderDocument& D) {
        const TSketchLayer* sketch = D.SketchLayer();
        return sketch && !sketch->isHidden && !sketch->SketchLayers.empty();
    };
    Redraw::UseFeatureDrawers();
}
