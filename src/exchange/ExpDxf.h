// ExpDxf.h — the group writers of the DXF export that the drawing layer calls
// while its output device is DXF: handles, layers, vertex counts, colours,
// widths and points.
#pragma once
#include <cstdint>
#include <QString>

#include "document/MapCoordinate.h"
#include "foundation/StringX.h"

namespace ExpDxf {

// The next entity handle; the export sets its start.
extern int32_t HandleCounter;
// Hundredths of a millimetre on the map into the file's unit, and its decimals.
extern double UnitFactor;
extern int32_t Decimals;
// Real-world coordinates (metres, easting and northing) instead of paper millimetres.
extern bool RealWorldMode;
// The layer name of the symbol being drawn; the export sets it per symbol.
extern QString LayerName;

// " 5" and the next handle in hexadecimal.
void WriteHandle();
// "100" "AcDbEntity" "  8" and the layer name.
void WriteEntityLayer();
// A blank and the code, then the count right-aligned in 9 characters.
void WriteVertexCount(const char* groupCode, int32_t count);
// " 62" and the nearest colour index.
void WriteColor(const TCmyk& colour);
// "  43" and the width (0.01 mm on the map) in the file's unit.
void WriteConstantWidth(int32_t width);
// Groups 10 and 20 (30 in real-world mode when z, metres, is not 0).
void WritePoint(int32_t x, int32_t y, double z);
// Groups 11 and 21, never a z.
void WriteSecondPoint(int32_t x, int32_t y);

// The colour index 1 to 255 nearest to an RGB colour (sum of absolute differences).
int32_t GetNearestAciColor(uint8_t red, uint8_t green, uint8_t blue);

}
