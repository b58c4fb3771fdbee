// LayoutMarks.h — trim and bleed marks for the print shop: eight short layout
// lines at the corners of the trimmed sheet or of its bleed box, and a named
// print and export rectangle around them.
#pragma once
#include <utility>
#include <vector>

#include "foundation/StringX.h"

class TKmd;

namespace LayoutMarks {

// Millimetres from the ruler origin, y upwards.
struct TBox {
    double Top = 0, Bottom = 0, Left = 0, Right = 0;
};
struct TPointMm {
    double X = 0, Y = 0;
};
using TLine = std::pair<TPointMm, TPointMm>;

// The largest and smallest horizontal and vertical ruler guides; 0 for a kind without guides.
TBox RulerGuidesExtremes(const TKmd& kmd);
int RulerGuideCount(const TKmd& kmd);

struct TEnabling {
    bool GetGuides = false, Trim = false, Bleed = false;
};
TEnabling Enabling(int guideCount, const TBox& trim, const TBox& bleedMargins);

// The bleed box: the sheet grown by the margins.
TBox BleedBox(const TBox& trim, const TBox& margins);
// The eight lines of the marks at the corners of a box; trim marks start
// 2 mm from the corner outside, bleed marks 1 mm; inside marks run 4 mm along the edges.
std::vector<TLine> MarkLines(const TBox& box, bool inside, bool bleed);

// Appends the marks as layout lines (width 0.1 mm, colour cmyk) and their
// rectangle (6 mm outside the sheet, 5 mm outside the bleed box); the
// rectangle's name is numbered after the ones already there. True when done.
bool AddTrimMarks(TKmd& kmd, const TBox& trim, bool inside, TCmyk cmyk);
bool AddBleedMarks(TKmd& kmd, const TBox& trim, const TBox& margins, bool inside, TCmyk cmyk);

}
