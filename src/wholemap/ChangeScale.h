// ChangeScale.h — Map > Change Scale: every map coordinate multiplied by
// old scale / new scale about the map origin, so objects keep their place on
// the ground; symbols, line widths, sketch layer, placements, print and
// export settings and the view follow. The undo history is emptied.
#pragma once

class TKmd;

namespace ChangeScale {

// New scales within 0.1 × .. 10 × the current one, bounds included.
bool IsScaleAccepted(double current, double newScale);

// Carries the change out; false when it stopped before changing anything
// (out of area: the question cancelled, or a running script, which gets an
// error line in its log).
bool ChangeMapScale(TKmd& kmd, double newScale, bool enlargeSymbols, bool enlargeLineWidths);

// Background-map placements, layout images, print and export rectangles and
// the print window scaled by f.
void ScalePararameterStrings(TKmd& kmd, double f);

// The dialog's work on OK: an unchanged scale does nothing; else the change,
// then the undo history emptied. True when the map changed.
bool Apply(TKmd& kmd, double newScale, bool enlargeSymbols, bool enlargeLineWidths);

}
