// PrintOnePageDlg.h — one page placed by its lower left corner: the page
// keeps the printer's size at the print scale.
#pragma once

class TKmd;

namespace PrintOnePage {

// The print rectangle from the corner (metres with real-world coordinates,
// else paper mm) and the page size measured last; stored in the print string.
void Apply(TKmd& kmd, double left, double bottom, bool realWorld);

}
