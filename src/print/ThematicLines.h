// ThematicLines.h — line objects of thematic maps and layers (symbol -5):
// value lines and arrows coloured by their value, layer-styled lines and
// the scale bar's lines.
#pragma once
#include <cstdint>

class TRenderDocument;

namespace ThematicLines {

// Draws CurObject by its object string.
void DrawThematicLine(TRenderDocument& D);
// The current object's path in the layers' stroke style.
void DrawLayerStyleLine(TRenderDocument& D);
void DrawScaleBarLine(TRenderDocument& D);

// The head of an arrow drawn with that line width (0.01 mm).
int32_t ArrowHeadSize(int32_t lineWidth);

}
