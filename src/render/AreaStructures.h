// AreaStructures.h — the structure pattern of area symbols: small element
// groups repeated on a grid anchored at the map origin, regular or placed
// irregularly, kept inside the area in one of four ways.
#pragma once
#include <cstdint>
#include <vector>

#include "document/MapCoordinate.h"
#include "symbols/Config.h"

namespace AreaStructures {

// Structure modes and placement tests (StructMode, StructDraw).
enum : int32_t { smNone = 0, smRectangular = 1, smOffsetRows = 2 };
enum : int32_t { sdClipped = 0, sdCompletelyInside = 1, sdCentreInside = 2, sdPartiallyInside = 3 };

// The fixed table the irregular shifts are read from, in hundredths.
constexpr int32_t JitterTableSize = 100;
extern const uint8_t JitterTable[JitterTableSize][JitterTableSize];

// One structure element, its coordinates relative to the element origin.
struct TStructElement {
    int16_t Type = 0;
    uint16_t Flags = 0;
    int16_t Color = 0;
    int16_t LineWidth = 0;
    int16_t Diameter = 0;
    std::vector<TPoint> Points;
};

// The element block of an area symbol as one piece draws it.
struct TStructElements {
    int32_t R = 0;               // 0.01 mm: the largest reach of an element from the origin
    int32_t Count = 0;
    int32_t CentreX = 0, CentreY = 0;   // mean of all coordinates, map units
    std::vector<TStructElement> Elements;
};

// The record holds its whole element block and the block is not oversized.
bool StructureBlockUsable(const TAreaSym& a);
// Reads the elements up to the first damaged record and measures them.
void MeasureStructureElements(const TAreaSym& a, TStructElements& e);
// True when an element of colour ActColor exists (nothing else would be drawn).
bool StructureUsesColor(const TAreaSym& a, int32_t colour);

// Shift of an irregular element at its nominal grid position (x, y), both
// results in -0.5 .. 0.5 of the width and height; the same at every call.
void IrregularOffset(int32_t x, int32_t y, int32_t mode, int32_t width, int32_t height, double limitX,
                     double limitY, int32_t varX, int32_t varY, double& dx, double& dy);

// The placement test to use for this piece on the screen: dense structures
// are clipped instead of tested element by element.
int32_t ThinStructuresOnScreen(const TAreaSym& a, int32_t structDraw);

// Draws the structure of CurObject for one area piece; structDraw is the
// placement in force for the piece.
void DrawStructure(const TAreaSym& a, int32_t structDraw, const TDPoly& points, int32_t count);

// The placement test of one element whose origin is at (x, y).
bool StructElementInside(int32_t x, int32_t y, const TStructElement& element, int32_t structDraw);

// Draws the elements of the colour being drawn with their origin at (x, y).
void DrawStructureElements(int32_t x, int32_t y, const TStructElements& e, int32_t structDraw, double scale);

// For the vector devices that write no pattern: a clipped structure inside a
// clip of its own; false when the clip cannot be set (the piece is split).
bool DrawStructureClipped(const TAreaSym& a, const TDPoly& points, int32_t count);

}
