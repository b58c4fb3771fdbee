// ObjectListDrawing.h — a given set of objects drawn through the drawing
// layer's current output device, in the order a view draws them, without the
// renderer's rasters: what the copy command puts on the clipboard as symbol
// elements and as a picture.
#pragma once
#include <vector>

struct TRenderEntry;
class TRenderDocument;

namespace Redraw {

// Image objects first, then colour by colour from the last colour of the
// table to the first; an object is read once for each colour it uses. With
// drawMissing an object whose symbol is missing is drawn once (its
// placeholder), else it is left out. Hidden symbols are left out.
void DrawObjectList(TRenderDocument& D, const std::vector<TRenderEntry>& objects, bool drawMissing);

}
