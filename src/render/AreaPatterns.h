// AreaPatterns.h — hatches and regular clipped structures on the vector
// devices: a PostScript pattern procedure stamped in loops, and named
// pattern fills on Illustrator, SVG and PDF.
#pragma once
#include <cstdint>
#include <QString>

#include "document/MapCoordinate.h"

struct TAreaSym;
namespace AreaStructures { struct TStructElements; }

namespace AreaPatterns {

// The PostScript procedure name after "Pat": the symbol number (at least 4
// digits) and the colour number (at least 3).
QString PostScriptPatternName(int32_t symbolNumber, int32_t colourNumber);
// Angles of PDF pattern names lie in -900..900 (0.1 degree).
int32_t WrapPdfAngle(int32_t angle);

// The PostScript branch of a regular structure drawn clipped: the pattern
// procedure (once per symbol and colour), the angle line and the loops over
// rows firstRow..lastRow and columns firstCol..lastCol of a W x H grid (0.01 mm).
// elements are unturned (neither the object's angle nor the structure's).
void WriteStructurePattern(const TAreaSym& a, const AreaStructures::TStructElements& elements, int64_t firstRow,
                           int64_t lastRow, int64_t firstCol, int64_t lastCol, int32_t W, int32_t H);

// One area piece on the Illustrator, SVG or PDF device; false when the piece
// is to be split.
bool DrawVectorAreaPart(const TAreaSym& a, TDPoly& points, int32_t count);

}
