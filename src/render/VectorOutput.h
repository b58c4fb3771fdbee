// VectorOutput.h — what the drawing layer shares with the vector exports while
// they write their files: the output file, the fill colour of the colour pass,
// the flip switch of SVG patterns and the names of the patterns defined; and
// the writers of the PDF content and DXF entities, which the exports install
// (while they are not installed, the drawing layer writes no such output).
#pragma once
#include <cstddef>
#include <cstdint>
#include <QString>
#include <QStringList>

#include "foundation/StringX.h"

class TFileClass;
class TKmd;

namespace VectorExport {

// The text file of the running EPS, SVG or DXF export; none while no export runs.
extern TFileClass* OutputFile;
// The fill colour of the current SVG colour pass (fills and dots take theirs
// from it); each thread drawing a share of an export has its own.
extern thread_local TCmyk VectorColor;
// Set by the SVG export while it writes symbol patterns: y is written unflipped.
extern bool SvgUnflipped;
// The pattern names the running vector export has defined; the PostScript
// structure procedures add their own names. Cleared by each export.
extern QStringList PatternNameList;
// The PDF patterns of overprinting colours, drawn as clipped strokes instead
// of tiling patterns (separators knock out the colours under a tiling
// pattern whatever overprint it sets). Cleared with PatternNameList.
extern QStringList StrokedPatternNameList;
// The two integers of the running export that go into every pattern name:
// the dim percentage of the map file being written and its nesting depth.
extern int32_t BackgroundMapDim;
extern int32_t BackgroundMapDepth;
// The spot-colour index a PDF separation's patterns are named with, -1 none.
extern int32_t PdfSpotPatternIndex;

// "H" (hatch) or "P" (structure), the symbol number / 10 with one decimal,
// "c" colour, "ang" angle, "dim" dim, "t" depth.
QString PatternName(bool isHatch, int32_t symbolNumber, int32_t colourNumber, int32_t angle, int32_t dim,
                    int32_t depth);

// The format writers the drawing layer hands its output to.
struct TWriters {
    // One line of PDF page content (CR LF ended), and the same for ASCII bytes.
    void (*PdfContentLine)(const QString& text) = nullptr;
    void (*PdfContentBytes)(const char* data, size_t size) = nullptr;
    // The DXF groups of an entity: its handle, its layer, its colour, a
    // vertex count, a constant width, a point and a second point.
    void (*DxfHandle)() = nullptr;
    void (*DxfEntityLayer)() = nullptr;
    void (*DxfColor)(const TCmyk& colour) = nullptr;
    void (*DxfVertexCount)(const char* groupCode, int32_t count) = nullptr;
    void (*DxfConstantWidth)(int32_t width) = nullptr;
    void (*DxfPoint)(int32_t x, int32_t y, double z) = nullptr;
    void (*DxfSecondPoint)(int32_t x, int32_t y) = nullptr;
    // A document's export writes spot colours: the selected one's index
    // (its patterns are named apart). False for process colours.
    bool (*ExportedSpotColor)(const TKmd& kmd, int32_t& index) = nullptr;
};
inline TWriters Writers;

}
