// LayoutPasses.h — the layout (images and elements) and the thematic layers,
// drawn in their own lists' order with each object's own opacity.
#pragma once
#include <cstdint>
#include <QString>

class TRenderDocument;
struct TDrawContext;

namespace Redraw {

struct TPassState;

// Layout objects with list index From down to To.
void DrawLayoutObjects(TDrawContext& Context, TPassState& State, TRenderDocument& D, int32_t From, int32_t To);
// One layout raster image into the selected raster; false when it failed.
bool DrawLayoutImageObject(TDrawContext& Context, TRenderDocument& D, int32_t Index, double Factor);
// The layer list of a thematic map in place of the colour passes: colour
// layers as colour passes, thematic layers by their style. False when D is
// no thematic map with layers.
bool DrawThematicLayers(TDrawContext& Context, TPassState& State, TRenderDocument& D);
void DrawThematicLayer(TDrawContext& Context, TPassState& State, TRenderDocument& D, const QString& Layer);
void DrawThematicLayerObjects(TDrawContext& Context, TPassState& State, TRenderDocument& D, const QString& Name,
                              int32_t Type, int32_t Pass);

}
