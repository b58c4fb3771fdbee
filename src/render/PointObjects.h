// PointObjects.h — point objects and point symbols.
#pragma once
#include <cstdint>
#include <functional>

class TRenderDocument;

// Draws CurObject (a point, circle or dot object) in the current colour pass.
void DrawPointObject(TRenderDocument& D, int32_t Pass, int32_t ValueIndex);
// Draws the current point symbol at the current object.
void DrawPointSymbol();
// Draws a text object's point symbol at the middle of its text box.
void DrawTextPointSymbol(TRenderDocument& D);

namespace PointObjects {

// Charts of thematic maps (symbol -5 points): the print part's chart drawer
// (Redraw::FeatureLayers) unless another is put in; none draws nothing. Part and value index as the
// vector exports ask (Part 0 fills of that value, 1 outlines).
extern std::function<void(TRenderDocument& D, int32_t Part, int32_t ValueIndex)> DrawThematicChart;

// The record is a point symbol whose size is exactly its fixed part and its elements.
bool IsValidPointSymbol(const void* record);
// Graphic circles and dots of the symbol element editor and converted drawings.
void DrawGraphicPoint();
// The placeholder cross of a point whose symbol is missing or damaged.
void DrawInvalidPoint(TRenderDocument& D);
void DrawKeyLinePoint();

}
