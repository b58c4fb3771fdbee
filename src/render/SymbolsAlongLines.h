// SymbolsAlongLines.h — the small symbols a line symbol carries: start and end
// symbols, primary symbols in the gaps of the dash pattern, secondary symbols
// between them, corner symbols; all turned to the line's direction.
#pragma once
#include <cstdint>

namespace SymbolsAlongLines {

// Factor on element coordinates: 1, the decrease of a decreasing symbol, or
// the stretch of a corner symbol.
extern thread_local constinit double SymbolScale;

void DrawSymbolsAlongLine();
void DrawCornerSymbols();
// Draws the element records of a block (size in 8-byte units) at the walk point,
// turned to the walk direction; only elements of the colour being drawn.
void DrawSymbolElements(const uint8_t* block, int32_t size, bool scaleSizes, bool scaleWidths);
int32_t ScaleSymbolCoordinate(int32_t value);

} // namespace SymbolsAlongLines
