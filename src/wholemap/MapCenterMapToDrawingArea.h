// MapCenterMapToDrawingArea.h — Map > Transform > Center Map to Drawing
// Area: the content moves about the map origin; a georeferenced map gets the
// chosen offset so every object keeps its real-world place.
#pragma once
#include <cstdint>
#include <QRect>
#include <QString>

#include "document/MatrixPolyRect.h"

class TKmd;

namespace MapCenterMapToDrawingArea {

// A map is open, not the symbol editor, no course preview.
bool IsFunctionEnabled();

// What the dialog shows before it opens.
struct TProposal {
    LRect Extent{};            // objects, layout images and visible background maps
    bool Georeferenced = false;
    QString ExistingEasting, ExistingNorthing;   // with their units
    QString NewEasting, NewNorthing;             // the proposed values
};
// False when no extent could be had (reported).
bool Prepare(TKmd& kmd, TProposal& proposal);

// The shift in map units of the new values: the offset difference of a
// georeferenced map, else the content centre to (e, n) millimetres.
void Shift(const TKmd& kmd, const LRect& extent, int32_t e, int32_t n, int32_t& dx, int32_t& dy);

// Moves the map by the shift (objects, sketch layer, offset, lists and
// print rectangles, all in one undo group). False when the user cancelled
// the out-of-area question (nothing changed).
bool Centre(TKmd& kmd, const LRect& extent, int32_t e, int32_t n);

// The preview's pixel rectangle of a map rectangle about centre c, one
// pixel at 96 dpi for 100 mm; scaled turns 96-dpi pixels into the monitor's.
QRect PreviewRect(const LRect& r, int c, int (*scaled)(int), int px4, int px8);

}
