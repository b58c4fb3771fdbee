// AreaObjects.h — area objects: fills, hatching, structures and borders.
#pragma once
#include <cstdint>
#include <functional>

#include "document/MapCoordinate.h"

class TRenderDocument;
struct TAreaSym;

// Draws CurObject (an area object) in the current colour pass; Part 0 fills, 1 outlines.
void DrawAreaObject(TRenderDocument& D, int32_t Part);

namespace AreaObjects {

// Areas of thematic maps and layers (symbol -5) are drawn by the thematic
// layer with its theme's colours; none draws nothing. Part as DrawAreaObject's.
extern std::function<void(TRenderDocument& D, int32_t Part)> DrawThematicArea;
// The rings of CurObject as they stand (not closed back), each drawn with DrawPath(width, 4).
void DrawRingOutlines(int32_t width);

// The area symbol record is whole: at least its fixed part and exactly its element block.
bool IsValidAreaSymbol(const void* record);

// Solid fill of CurObject in the current colour (a hatch pattern with an
// outline in the hatch-areas view on the screen); holes stay empty.
void DrawAreaFill(TRenderDocument& D);
// Every ring of CurObject closed back to its first point, drawn with width.
void DrawClosedRingOutlines(int32_t width, int32_t style);
void DrawInvalidArea(TRenderDocument& D);
void DrawKeyLineArea();
// Fill, or hatch and structure piece by piece, of CurObject with symbol a.
void DrawAreaSymbol(TRenderDocument& D, const TAreaSym& a);
// One piece of the area (holes included); false asks the splitter for halves.
bool DrawAreaPart(const TAreaSym& a, TDPoly& points, int32_t count);
void DrawHatchAndStructure(const TAreaSym& a, int32_t structDraw, bool withHatch, bool withStructure,
                           const TDPoly& points, int32_t count);
// Hatch lines on a grid anchored at the map origin, at angle (0.1 degree).
void DrawHatchLines(const TDPoly& points, int32_t count, int32_t width, int32_t distance, int32_t angle);

}
