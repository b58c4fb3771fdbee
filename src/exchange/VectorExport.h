// VectorExport.h — what the vector exports share with the drawing layer while
// it writes their files: the output file, the fill colour of the colour pass,
// the flip switch of SVG patterns and the names of the patterns defined.
#pragma once
#include <cstdint>
#include <QString>
#include <QStringList>

#include "foundation/StringX.h"

class TFileClass;

namespace VectorExport {

// The text file of the running EPS, SVG or DXF export; none while no export runs.
extern TFileClass* OutputFile;
// The fill colour of the current SVG colour pass (fills and dots take theirs from it).
extern TCmyk VectorColor;
// Set by the SVG export while it writes symbol patterns: y is written unflipped.
extern bool SvgUnflipped;
// The pattern names the running vector export has defined; the PostScript
// structure procedures add their own names. Cleared by each export.
extern QStringList PatternNameList;
// The two integers of the running export that go into every pattern name:
// the dim percentage of the map file being written and its nesting depth.
extern int32_t BackgroundMapDim;
extern int32_t BackgroundMapDepth;

// "H" (hatch) or "P" (structure), the symbol number / 10 with one decimal,
// "c" colour, "ang" angle, "dim" dim, "t" depth.
QString PatternName(bool isHatch, int32_t symbolNumber, int32_t colourNumber, int32_t angle, int32_t dim,
                    int32_t depth);

}
